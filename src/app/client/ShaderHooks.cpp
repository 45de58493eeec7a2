/*
 * Answers the lower layers' shader questions from the loaded Shader objects. One helper turns a
 * handle into a Shader, and the collision, sight and blend queries read their flags from it, while
 * load requests go on to the shader manager. The two hook tables are built anew on each call, so
 * installing and removing pass tables with the same contents.
 */
#include "app/client/ShaderHooks.h"

#include "assets/AssetHooks.h"
#include "assets/ResourceManager.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/shader/Shader.h"
#include "render/shader/ShaderManager.h"
#include "shared/SharedHooks.h"

namespace {

void loadShaderByName(const String& name, ResourceHandle& handle, int usage)
{
    // Without a manager an empty name still clears the handle, while any other name leaves the
    // handle as it was.
    if (gShaderManager)
        gShaderManager->loadShader(name, handle, usage);
    else if (name.empty())
        handle.clear();
}

// Waits for the shader: the level's cells and blending must not depend on
// how far the loader has come.
const Shader* shaderOf(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    // A resource of another type comes out as null, like an empty handle, so callers need only one
    // test.
    return dynamic_cast<const Shader*>(gResourceSystem->getResource(handle));
}

class ShaderLevelGraphics : public LevelGraphics {
  public:
    bool shaderBlocksCollision(const ResourceHandle& shader) const override
    {
        const Shader* loaded = shaderOf(shader);
        return loaded && loaded->blocksCollision;
    }
    bool shaderBlocksSight(const ResourceHandle& shader) const override
    {
        const Shader* loaded = shaderOf(shader);
        return loaded && loaded->blocksSight;
    }
    // The map shows the ground where the world draws it.
    bool isMapTileShaderOn() const override { return gUserVarSystem && gUserVarSystem->getBoolVar("r_drawTiles"); }
    ResourceHandle getStandardTexture(int kind) const override
    {
        GraphicsRenderer* renderer = graphicsRenderer();
        return renderer ? *renderer->standardResources().getStandardTexture(kind) : ResourceHandle();
    }
};

// On false, flags is left untouched. The script's permission is inverted here: tileBlendingAllowed
// true gives dontBlend false.
bool shaderBlendFlags(const ResourceHandle& shader, TileShaderBlendFlags& flags)
{
    const Shader* loaded = shaderOf(shader);
    if (!loaded)
        return false;
    flags.blendGroup = loaded->blendGroup;
    flags.dontBlend = !loaded->tileBlendingAllowed;
    return true;
}

// Lent out by address, so it must outlive the installed hooks.
ShaderLevelGraphics levelGraphics;

AssetHooks shaderAssetHooks()
{
    AssetHooks hooks;
    hooks.modelShaderLoader = loadShaderByName;
    return hooks;
}

SharedHooks shaderSharedHooks()
{
    SharedHooks hooks;
    hooks.levelGraphics = &levelGraphics;
    hooks.tileShaderBlendQuery = shaderBlendFlags;
    return hooks;
}

} // namespace

void installShaderHooks()
{
    installAssetHooks(shaderAssetHooks());
    installSharedHooks(shaderSharedHooks());
}

void removeShaderHooks()
{
    removeSharedHooks(shaderSharedHooks());
    removeAssetHooks(shaderAssetHooks());
}
