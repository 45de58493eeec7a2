#pragma once
// GL texture names and the bound texture. Names come from our own counter
// and free list rather than the driver, so choosing one takes no GL call:
// they start at 1024, and freed names are reused first, the most recently
// freed first. The bound name is remembered so that binding it again costs
// nothing, and each texture's wrap and filter so that setting them again
// costs nothing either.
#include <unordered_map>

#include "core/Containers.h"
#include "render/GLStateCache.h"

struct GLApi;
class GLStateCache;

class TextureNames {
  public:
    TextureNames(const GLApi& gl, GLStateCache& cache);

    int allocateTextureName();
    // A deleted texture's name goes back for reuse.
    void freeTextureName(int name);
    // Binds a 2D texture unless it is the one bound last. Wrap and filter
    // are the texture's own state: the state cache gets this texture's.
    void bindTexture(int name);
    int getBoundTexture() const { return boundTexture; }
    // A new context holds no texture bound and none of the old parameters.
    void forgetBoundTexture()
    {
        boundTexture = -1;
        textureParams.clear();
    }

  private:
    const GLApi& gl;
    GLStateCache& cache;
    int nextTextureName = 1024;
    Array<int> freedTextureNames; // the most recently freed last
    int boundTexture = -1;
    // The parameters of textures bound before, by name.
    std::unordered_map<int, GLStateCache::TextureParams> textureParams;
};
