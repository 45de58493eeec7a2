#include "render/TextureNames.h"

#include "render/GLApi.h"
#include "render/GLStateCache.h"

TextureNames::TextureNames(const GLApi& gl, GLStateCache& cache) : gl(gl), cache(cache) {}

int TextureNames::allocateTextureName()
{
    int name = nextTextureName;
    if (!freedTextureNames.empty()) {
        name = freedTextureNames.back();
        freedTextureNames.pop_back();
    } else {
        ++nextTextureName;
    }
    // GL makes the texture at its first bind, with GL's own parameters.
    textureParams[name] = {GL_REPEAT, GL_REPEAT, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR};
    return name;
}

void TextureNames::freeTextureName(int name)
{
    if (boundTexture == name) {
        boundTexture = -1;
        cache.setTextureParams({});
    }
    // A reused name is a new texture with GL's defaults.
    textureParams.erase(name);
    freedTextureNames.push_back(name);
}

void TextureNames::bindTexture(int name)
{
    if (!gl.live || name == boundTexture)
        return;
    if (boundTexture >= 0)
        textureParams[boundTexture] = cache.getTextureParams();
    boundTexture = name;
    gl.bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    // A failed bind leaves nothing to act on.
    gl.getError();
    auto known = textureParams.find(name);
    cache.setTextureParams(known == textureParams.end() ? GLStateCache::TextureParams() : known->second);
}
