/*
 * Turns a resource name into a handle, through the shader manager when there is one and otherwise
 * as a plain texture request, and turns such a handle back into a texture through BatchDrawing.
 */
#include "render/ShaderLoading.h"

#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "render/BatchDrawing.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"
#include "render/shader/ShaderManager.h"

void loadShaderResource(const String& name, int usage, ResourceHandle& handle)
{
    if (!gResourceSystem)
        return;
    if (name.empty()) {
        handle.clear();
        return;
    }
    if (gShaderManager) {
        gShaderManager->loadShader(name, handle, usage);
        return;
    }
    // Without the image the name is a shader script, which only the shader
    // manager reads: the handle stays empty.
    const String bare = FileSystem::removeExtension(name);
    // Any one of the three files is enough, whichever extension is requested below. Without a file
    // system the test is skipped and the request still goes out.
    if (gFileSystem && !gFileSystem->fileExists(bare + ".tga") && !gFileSystem->fileExists(bare + ".rtx") &&
        !gFileSystem->fileExists(bare + ".ctx")) {
        handle.clear();
        return;
    }
    // This choice stands when no renderer exists to ask about compressed textures.
    String extension = "rtx";
    if (usage == int(TextureUsage::InterfaceUncompressed))
        extension = "tga";
    else if (graphicsRenderer() && graphicsRenderer()->renderSettings().canUseCompressedTextures())
        extension = "ctx";
    gResourceSystem->requestResource(bare + "." + extension, handle, usage);
}

TextureResource* getShaderTexture(const ResourceHandle& handle)
{
    return BatchDrawing::getShaderTexture(handle);
}
