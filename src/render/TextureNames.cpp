#include "render/TextureNames.h"

#include "render/GLApi.h"
#include "render/GLStateCache.h"

TextureNames::TextureNames(const GLApi& gl, GLStateCache& cache) : gl(gl), cache(cache) {}

int TextureNames::allocateTextureName()
{
    if (!freedTextureNames.empty()) {
        const int name = freedTextureNames.back();
        freedTextureNames.pop_back();
        return name;
    }
    return nextTextureName++;
}

void TextureNames::freeTextureName(int name)
{
    if (boundTexture == name)
        boundTexture = -1;
    freedTextureNames.push_back(name);
}

void TextureNames::bindTexture(int name)
{
    if (!gl.live || name == boundTexture)
        return;
    boundTexture = name;
    gl.bindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
    // A failed bind leaves nothing to act on.
    gl.getError();
    cache.forgetTextureWrap();
    cache.forgetTextureFilter();
}
