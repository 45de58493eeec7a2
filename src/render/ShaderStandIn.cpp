/*
 * Requests an image as a texture, under an extension chosen from its usage and the renderer's
 * compression setting, and later resolves the handle to that texture.
 */
#include "render/ShaderStandIn.h"

#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"

void loadShaderStandIn(const String& name, int usage, ResourceHandle& handle)
{
    // Without a resource system the handle keeps what it held, unlike the empty name below, which
    // clears it.
    if (!gResourceSystem)
        return;
    if (name.empty()) {
        handle.clear();
        return;
    }
    // Without the image the name is a shader script, which only the shader
    // manager reads: the handle stays empty until then.
    const String bare = FileSystem::removeExtension(name);
    if (gFileSystem && !gFileSystem->fileExists(bare + ".tga") && !gFileSystem->fileExists(bare + ".rtx") &&
        !gFileSystem->fileExists(bare + ".ctx")) {
        handle.clear();
        return;
    }
    String extension = "rtx";
    if (usage == int(TextureUsage::InterfaceUncompressed))
        extension = "tga";
    else if (graphicsRenderer() && graphicsRenderer()->renderSettings().canUseCompressedTextures())
        extension = "ctx";
    gResourceSystem->requestResource(bare + "." + extension, handle, usage);
}

TextureResource* getShaderTexture(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    // A resource of another type fails the cast, so it gives null just as an empty handle does.
    return dynamic_cast<TextureResource*>(gResourceSystem->getResource(handle));
}
