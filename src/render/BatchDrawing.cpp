#include "render/BatchDrawing.h"

#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/RenderSurface.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "render/VertexBatch.h"
#include "render/shader/Shader.h"

BatchDrawing::BatchDrawing(const GLApi& gl, GLStateCache& cache, TextureNames& textures, VertexBatch& batch)
    : gl(gl), cache(cache), textures(textures), batch(batch)
{
}

Resource* BatchDrawing::getShader(const ResourceHandle& shader)
{
    if (shader.isEmpty() || !gResourceSystem)
        return nullptr;
    return gResourceSystem->getResource(shader);
}

TextureResource* BatchDrawing::getShaderTexture(const ResourceHandle& shader)
{
    Resource* resource = getShader(shader);
    if (const auto* script = dynamic_cast<const Shader*>(resource))
        resource = getShader(script->getStageTexture(0));
    return dynamic_cast<TextureResource*>(resource);
}

Vector2 BatchDrawing::getShaderTextureSize(const ResourceHandle& shader)
{
    const TextureResource* texture = getShaderTexture(shader);
    if (!texture)
        return Vector2();
    return Vector2(static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight()));
}

bool BatchDrawing::beginBatch(const ResourceHandle& shader)
{
    if (!getShader(shader))
        return false;
    const TextureResource* texture = getShaderTexture(shader);
    currentTexture = texture ? texture->glName : -1;
    batch.beginBatch(1);
    return true;
}

void BatchDrawing::drawBatch(bool fullBright)
{
    // Interface stages take their colours from the vertices: lighting plays no part.
    (void)fullBright;
    if (batch.batchIndices.empty() || currentTexture < 0 || !gl.live)
        return;
    cache.setCull(false, cache.cullFace);
    cache.setDepthTest(false);
    cache.setDepthWrite(false);
    cache.setAlphaTest(false, cache.alphaFunc, cache.alphaRef);
    cache.setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    cache.setTextureAlpha(true);
    textures.bindTexture(currentTexture);
    if (cache.wrapS != GL_REPEAT || cache.wrapT != GL_REPEAT)
        cache.setTextureWrap(GL_REPEAT, GL_REPEAT);
    if (cache.minFilter != GL_LINEAR || cache.magFilter != GL_LINEAR)
        cache.setTextureFilter(GL_LINEAR, GL_LINEAR);

    cache.setVertexArray(true);
    cache.setTexCoordArray(true);
    cache.setColorArray(true);
    gl.vertexPointer(3, GL_FLOAT, sizeof(Vector3), batch.batchPositions.data());
    gl.texCoordPointer(2, GL_FLOAT, sizeof(TexCoords), batch.batchTexCoords.data());
    gl.colorPointer(4, GL_UNSIGNED_BYTE, 0, batch.batchVertexColors.data());
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.batchIndices.size()), GL_UNSIGNED_INT,
                    batch.batchIndices.data());
}

bool BatchDrawing::beginBatch(Shader* shader)
{
    if (!shader)
        return false;
    const auto* texture = dynamic_cast<TextureResource*>(getShader(shader->getStageTexture(0)));
    currentTexture = texture ? texture->glName : -1;
    batch.beginBatch(static_cast<int>(shader->stages.size()));
    return true;
}

void BatchDrawing::drawBatch(RenderSurface* surface, bool fullBright)
{
    const size_t vertices = batch.batchPositions.size();
    if (batch.batchVertexColors.size() < vertices)
        batch.batchVertexColors.resize(vertices, packColor(Color(1.0f, 1.0f, 1.0f), surface ? surface->alpha : 1.0f));
    if (batch.batchTexCoords.size() < vertices)
        batch.batchTexCoords.resize(vertices);
    drawBatch(fullBright);
    if (surface)
        surface->end();
}
