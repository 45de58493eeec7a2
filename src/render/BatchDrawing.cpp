/*
 * Turns the filled vertex batch into GL draw calls. A begin call picks the current shader, or the
 * built-in textureShader plus a bare texture; drawBatch then deforms the positions, sets the state
 * shared by the stages and runs drawStage for each one. The facing, light and depth flags are
 * reset at the start of a draw and hold for that draw only, so its stages can share results. State
 * set through the cache is left as it is afterwards, since the next draw sets what it needs;
 * polygon mode bypasses the cache and is put back by hand.
 */
#include "render/BatchDrawing.h"

#include <algorithm>

#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "platform/GraphicsSystem.h"
#include "render/Draw2D.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/RenderSettings.h"
#include "render/RenderSurface.h"
#include "render/StandardResources.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "render/VertexBatch.h"

namespace batchdrawing {

// GL's filter constants as the stages choose them.
const int Nearest = 9728;
const int Linear = 9729;
const int LinearMipmapNearest = 9985;
const int LinearMipmapLinear = 9987;

// The stencil mask pass marks what it covers with this value.
const int stencilMaskValue = 4;

// Magnification is only ever nearest or linear; the quality setting changes minification alone,
// and only for a shader that both filters and uses mipmaps. With both flags set, quality 2 gives
// 9987 for minFilter and 9729 for magFilter, while a quality other than 1 or 2 leaves both at
// 9729.
void chooseFilter(const Shader& shader, int filteringQuality, int& minFilter, int& magFilter)
{
    minFilter = magFilter = Linear;
    if (!shader.useFiltering) {
        minFilter = magFilter = Nearest;
        return;
    }
    if (!shader.useMipMaps)
        return;
    if (filteringQuality == 1)
        minFilter = LinearMipmapNearest;
    else if (filteringQuality == 2)
        minFilter = LinearMipmapLinear;
}

} // namespace batchdrawing

// Keeps references to everything passed in, so those objects must outlive this one. The body
// builds textureShader with exactly one stage, and stageTexture later recognises that shader by
// its address.
BatchDrawing::BatchDrawing(GraphicsSystem& window, const GLApi& gl, GLStateCache& cache,
                           TextureNames& textures, VertexBatch& batch, RenderSettings& settings,
                           StandardResources& resources)
    : window(window), gl(gl), cache(cache), textures(textures), batch(batch), settings(settings),
      resources(resources)
{
    // A bare texture is drawn as an interface image.
    auto stage = std::make_unique<ShaderStage>();
    stage->colorGen = ColorGen::CodeGenerated;
    stage->alphaGen = AlphaGen::CodeGenerated;
    stage->colorMode = computeColorMode(stage->colorGen, stage->alphaGen, false, false);
    stage->blendEnabled = true;
    stage->srcBlend = ShaderGL::SrcAlpha;
    stage->destBlend = ShaderGL::OneMinusSrcAlpha;
    stage->clampU = stage->clampV = ShaderGL::Repeat;
    textureShader.stages.push_back(std::move(stage));
    // With culling off, a quad is drawn whichever way its corners wind.
    textureShader.cullEnabled = false;
    textureShader.depthTest = false;
    textureShader.depthWrite = false;
    textureShader.useMipMaps = false;
}

void BatchDrawing::registerUserVars()
{
    // These defaults agree with what the getters return while a variable is not valid, so drawing
    // behaves the same before registration.
    emissive.setup("r_emissive", "1");
    specular.setup("r_specular", "1");
    detailModelMovement.setup("r_detailModelMovement", "1");
    showNormals.setup("showNormals", "0");
    showTris.setup("showTris", "0");
}

Resource* BatchDrawing::getShader(const ResourceHandle& shader)
{
    if (shader.isEmpty() || !gResourceSystem)
        return nullptr;
    return gResourceSystem->getResource(shader);
}

TextureResource* BatchDrawing::getShaderTexture(const ResourceHandle& shader)
{
    // The handle may name a shader or a texture directly. A shader is followed one step, to its
    // first stage's texture; a texture passes through unchanged, and anything else ends as null in
    // the last cast.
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
    Resource* resource = getShader(shader);
    if (auto* script = dynamic_cast<Shader*>(resource))
        return beginBatch(script);
    auto* texture = dynamic_cast<TextureResource*>(resource);
    if (!texture)
        return false;
    beginBatch(&textureShader);
    // Must follow the call above, which clears bareTexture for the sake of ordinary shaders.
    bareTexture = texture;
    return true;
}

bool BatchDrawing::beginBatch(Shader* shader)
{
    currentShader = shader;
    bareTexture = nullptr;
    // The batch is told how many stages to prepare for, capped like the loop in drawBatch; a null
    // shader asks for none.
    const int stages = shader ? std::min(static_cast<int>(shader->stages.size()), MaxShaderStages) : 0;
    batch.beginBatch(stages);
    return shader != nullptr;
}

void BatchDrawing::drawTextureBatch(TextureResource* texture)
{
    // Unlike beginBatch, this swaps the shader without emptying the batch, so the vertices already
    // built are the ones drawn.
    currentShader = &textureShader;
    bareTexture = texture;
    drawBatch(nullptr, false);
}

size_t BatchDrawing::vertexCount() const
{
    return batch.batchPositions.size();
}

void BatchDrawing::drawBatch(RenderSurface* surface, bool fullBright)
{
    // Without indices, a shader or a live GL nothing is drawn, but the surface is still ended so
    // that its begin and end stay paired.
    if (batch.batchIndices.empty() || !currentShader || !gl.live) {
        if (surface)
            surface->end();
        return;
    }
    const Shader& shader = *currentShader;
    currentSurface = surface;
    // These flags describe the previous draw's vertices and state; one left set would let this
    // batch reuse another batch's lights or triangle list.
    batchLightKnown = false;
    batchDepthWritten = false;
    facingKnown = false;
    // Deformation has to come before applyShaderState, which hands the positions to GL and locks
    // them.
    applyDeformations();
    const int pass = surface ? surface->pass : 0;
    applyShaderState(pass);

    // A geometry that left its texture coordinates short gets zeros, never
    // a read past the array.
    if (batch.batchTexCoords.size() < vertexCount())
        batch.batchTexCoords.resize(vertexCount());

    const int shaderStages = static_cast<int>(shader.stages.size());
    // Stage alpha arrays exist for the first nine stages only: later ones are not drawn.
    int stageCount = std::min(shaderStages, MaxShaderStages);
    // Pass 1 writes no colour, so the first stage is enough to lay down depth.
    if (pass == 1)
        stageCount = std::min(stageCount, 1);
    for (int s = 0; s < stageCount; ++s)
        drawStage(*shader.stages[static_cast<size_t>(s)], s, surface, fullBright);
    // Unlocked before the overlays, because the wireframe locks the arrays again and GL rejects a
    // lock while one is held.
    unlockArrays();

    if (getShowNormals() != 0)
        drawBatchNormals();
    if (getShowTris() != 0)
        drawBatchWireframe();

    const int triangles = static_cast<int>(batch.batchIndices.size() / 3);
    settings.trianglesRendered += triangles;
    settings.trianglePasses += shaderStages * triangles;

    if (surface)
        surface->end();
    currentSurface = nullptr;
}

// The pass overrides parts of the shader's state: 1 writes no colour, 2 writes no depth, and 3
// writes neither, draws both faces and marks the stencil. Other passes use the shader's own
// values. Cull state must be set here, before the first stage, because facingTriangles reads it
// back from the cache.
void BatchDrawing::applyShaderState(int pass)
{
    const Shader& shader = *currentShader;
    if (pass == 3)
        cache.setCull(false, cache.cullFace);
    else
        cache.setCull(shader.cullEnabled, shader.cullFace);
    cache.setDepthFunc(shader.depthFunc);
    cache.setDepthTest(shader.depthTest);
    cache.setDepthWrite(pass == 2 || pass == 3 ? false : shader.depthWrite);
    cache.setDepthRange(shader.depthRangeNear, shader.depthRangeFar);
    cache.setColorWrite(pass == 1 || pass == 3 ? false : shader.colorWrite);
    if (pass == 3) {
        cache.setStencilFunc(true, ShaderGL::Always, batchdrawing::stencilMaskValue);
        cache.setStencilOp(ShaderGL::Keep, ShaderGL::Keep, ShaderGL::Replace);
    } else {
        cache.setStencilFunc(shader.stencilTest, shader.stencilFunc, shader.stencilRef);
        cache.setStencilOp(shader.stencilFail, shader.stencilDepthFail, shader.stencilDepthPass);
    }
    setVertexPointer();
    lockArrays();
}

void BatchDrawing::setVertexPointer()
{
    cache.setVertexArray(true);
    // GL keeps this raw pointer, so batchPositions must not grow or be reallocated until the
    // batch's draw calls are done.
    gl.vertexPointer(3, GL_FLOAT, sizeof(Vector3), batch.batchPositions.data());
}

void BatchDrawing::lockArrays()
{
    // The lock functions are optional; without them the arrays are simply drawn unlocked.
    if (window.glLockArrays)
        window.glLockArrays(0, static_cast<int>(vertexCount()));
}

void BatchDrawing::unlockArrays()
{
    if (window.glUnlockArrays)
        window.glUnlockArrays();
}

void BatchDrawing::drawStage(const ShaderStage& stage, int stageIndex, RenderSurface* surface,
                             bool fullBright)
{
    const Shader& shader = *currentShader;
    // With emissive off, the stages left out are those with identity colour, blended by source
    // alpha over what is there, in a shader that writes colour.
    if (!isEmissiveOn() && stage.colorGen == ColorGen::Identity && stage.blendEnabled &&
        stage.srcBlend == ShaderGL::SrcAlpha && stage.destBlend == ShaderGL::OneMinusSrcAlpha &&
        shader.colorWrite)
        return;
    if (!isSpecularOn() && stage.alphaGen == AlphaGen::Specular)
        return;

    cache.setTexCoordArray(true);
    if (!stage.uvMods.empty()) {
        // The modifiers write to a separate array, so the next stage starts again from the
        // unmodified coordinates.
        applyUVMods(stage.uvMods);
        gl.texCoordPointer(2, GL_FLOAT, sizeof(TexCoords), batch.batchModifiedTexCoords.data());
    } else {
        gl.texCoordPointer(2, GL_FLOAT, sizeof(TexCoords), batch.batchTexCoords.data());
    }

    // A surface that is partly faded replaces the stage's own blending, even for a stage that is
    // normally opaque or additive.
    if (surface && surface->alpha != 1.0f)
        cache.setBlend(true, ShaderGL::SrcAlpha, ShaderGL::OneMinusSrcAlpha);
    else
        cache.setBlend(stage.blendEnabled, stage.srcBlend, stage.destBlend);

    // The mode decides how colour reaches GL: 0 is per-vertex RGB, 1 per-vertex RGBA, 2 one
    // constant RGB, and anything else one constant RGBA.
    const int mode = getStageColorMode(stage);
    generateColors(mode, stage.colorGen, stage.colorGenData, surface, fullBright, stage.saveColors);
    generateAlphas(mode, stage.alphaGen, stage, surface, stageIndex);

    if (mode == 0 || mode == 1) {
        // Every vertex GL reads has a colour: one no generator reached is black.
        if (batch.batchColors.size() < vertexCount())
            batch.batchColors.resize(vertexCount());
        cache.setColorArray(true);
        // Both modes step by the whole packed colour; mode 0 reads three of its bytes and passes
        // over the alpha.
        gl.colorPointer(mode == 0 ? 3 : 4, GL_UNSIGNED_BYTE, sizeof(PackedRGBAColor),
                        batch.batchColors.data());
    } else {
        cache.setColorArray(false);
        const Color& c = batch.batchColor;
        if (mode == 2)
            gl.color3f(c.r, c.g, c.b);
        else
            gl.color4f(c.r, c.g, c.b, batch.batchAlpha);
    }

    // In the stencil pass, texels with alpha of 0.1 or less are rejected, so the mask follows the
    // visible shape and not the whole triangle.
    if (surface && surface->pass == 3)
        cache.setAlphaTest(true, ShaderGL::Greater, 0.1f);
    else
        cache.setAlphaTest(stage.alphaTestEnabled, stage.alphaTestFunc, stage.alphaTestRef);

    TextureResource* texture = stageTexture(stage);
    // Binding comes before the wrap and filter checks below, since those settings are stored in
    // the bound texture.
    bindTextureResource(texture);
    cache.setTextureAlpha(!usesVertexAlphaOnly(surface, stage, texture));

    // Wrap and filter belong to the bound texture: the cache forgets them
    // when another is bound, so asking only on a difference is safe.
    if (cache.wrapS != stage.clampU || cache.wrapT != stage.clampV)
        cache.setTextureWrap(stage.clampU, stage.clampV);
    int minFilter = 0, magFilter = 0;
    batchdrawing::chooseFilter(shader, settings.getFilteringQuality(), minFilter, magFilter);
    // GL treats a texture without its mipmap levels as incomplete under a mipmap filter and does
    // not sample it, so such a texture falls back to linear.
    if ((minFilter == batchdrawing::LinearMipmapNearest || minFilter == batchdrawing::LinearMipmapLinear) &&
        texture && !texture->mipMapped)
        minFilter = batchdrawing::Linear;
    if (cache.minFilter != minFilter || cache.magFilter != magFilter)
        cache.setTextureFilter(minFilter, magFilter);

    const Array<int>& facing = facingTriangles();
    const Array<int>* drawn = stageTriangles(stage, stageIndex, mode, surface, facing);
    // Null and empty differ here: null means the stage needs the full facing list, while an empty
    // list means it changes nothing and the draw call is skipped.
    if (!drawn) {
        drawn = &facing;
        batchDepthWritten = batchDepthWritten || !cache.alphaTest;
    }
    if (!drawn->empty())
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(drawn->size()), GL_UNSIGNED_INT, drawn->data());
}

// The list is built on the first stage's request and reused by the later ones, which is valid
// because drawStage leaves the cull state alone. The reference points at a member or at the
// batch's own indices, so it holds only while the batch is unchanged.
const Array<int>& BatchDrawing::facingTriangles()
{
    if (facingKnown)
        return facingFiltered ? facingIndices : batch.batchIndices;
    facingKnown = true;
    facingFiltered = batch.bakedInstances && batch.camera.orthographic && cache.cullEnabled &&
                     (cache.cullFace == ShaderGL::Back || cache.cullFace == ShaderGL::Front);
    if (!facingFiltered)
        return batch.batchIndices;
    // For front-face culling the direction is flipped, so one sign test below serves both cases.
    const Vector3 kept =
        cache.cullFace == ShaderGL::Back ? batch.camera.screenFacing : batch.camera.screenFacing * -1.0f;
    const float keptSquared = kept.dot(kept);
    // A triangle within about three degrees of edge-on is left to GL,
    // which finds its facing from positions snapped to its sub-pixel grid.
    constexpr float edgeOn = 0.05f;
    const Array<Vector3>& p = batch.batchPositions;
    const Array<int>& all = batch.batchIndices;
    facingIndices.clear();
    for (size_t i = 0; i + 2 < all.size(); i += 3) {
        const size_t a = size_t(all[i]), b = size_t(all[i + 1]), c = size_t(all[i + 2]);
        bool away = false;
        if (a < p.size() && b < p.size() && c < p.size()) {
            // The cross product points along the face normal, with a length of twice the area.
            // Comparing squares avoids a square root: with area (0, 0, 2) and kept (0, 0, -1),
            // along is -2, and 4 exceeds 0.0025 * 4 * 1 = 0.01, so the triangle goes. A triangle
            // of zero area gives 0 and stays, as does one with an index out of range.
            const Vector3 area = crossProduct(p[b] - p[a], p[c] - p[a]);
            const float along = area.dot(kept);
            away = along < 0.0f && along * along > edgeOn * edgeOn * area.dot(area) * keptSquared;
        }
        if (!away)
            facingIndices.insert(facingIndices.end(), all.begin() + std::ptrdiff_t(i),
                                 all.begin() + std::ptrdiff_t(i + 3));
    }
    return facingIndices;
}

const Array<int>* BatchDrawing::stageTriangles(const ShaderStage& stage, int stageIndex, int mode,
                                               const RenderSurface* surface, const Array<int>& all)
{
    // Only mode 1 sends per-vertex alpha to GL; in other modes the stage's bytes say nothing about
    // what gets drawn.
    if (stage.alphaGen != AlphaGen::StageGenerated || mode != 1 || stageIndex < 0 ||
        stageIndex >= VertexBatch::MaxBlendStages)
        return nullptr;
    // Source times its alpha, the destination kept whole where that is 0.
    if (!cache.blend || cache.blendSource != ShaderGL::SrcAlpha ||
        (cache.blendDest != ShaderGL::OneMinusSrcAlpha && cache.blendDest != ShaderGL::One))
        return nullptr;
    // Stencil writes and the depth of a triangle no stage drew yet would change.
    if (cache.stencilTest || settings.isMeasuringOverdraw() || (surface && surface->pass == 3) ||
        (cache.depthWrite && !batchDepthWritten))
        return nullptr;
    const Array<uint8_t>& bytes = batch.batchStageAlphas[stageIndex];
    // A vertex beyond the end of the stage's alphas counts as zero. One nonzero corner keeps the
    // triangle, since alpha is interpolated across it: corners 0, 0, 1 stay and 0, 0, 0 go.
    auto opaqueAt = [&bytes](int vertex) {
        return size_t(vertex) < bytes.size() && bytes[size_t(vertex)] != 0;
    };
    stageIndices.clear();
    for (size_t i = 0; i + 2 < all.size(); i += 3)
        if (opaqueAt(all[i]) || opaqueAt(all[i + 1]) || opaqueAt(all[i + 2]))
            stageIndices.insert(stageIndices.end(), all.begin() + std::ptrdiff_t(i),
                                all.begin() + std::ptrdiff_t(i + 3));
    // The list is overwritten by the next stage that filters, so it must be drawn before then.
    return &stageIndices;
}

TextureResource* BatchDrawing::stageTexture(const ShaderStage& stage)
{
    if (currentShader == &textureShader)
        return bareTexture;
    // The handle is looked up on each draw because the stage's texture can depend on the batch's
    // shader time.
    const ResourceHandle& handle =
        stage.getCurrentTexture(currentShader->useShaderTime, batch.batchShaderTime);
    return dynamic_cast<TextureResource*>(getShader(handle));
}

void BatchDrawing::bindStageTexture(const ResourceHandle& texture)
{
    bindTextureResource(getShaderTexture(texture));
}

void BatchDrawing::bindTextureResource(TextureResource* texture)
{
    // A missing texture binds -1, so the stage does not pick up whatever was bound before it.
    textures.bindTexture(texture ? texture->glName : -1);
    if (texture && settings.isTextureUsageOn())
        texture->lastUsedFrame = settings.frameNumber;
}

bool BatchDrawing::usesVertexAlphaOnly(const RenderSurface* surface, const ShaderStage& stage,
                                       const TextureResource* texture) const
{
    // True only for an opaque, identity-alpha stage in pass 2 whose texture has 32 bits per pixel;
    // drawStage then switches the texture's alpha off.
    return surface && surface->pass == 2 && stage.alphaGen == AlphaGen::Identity && !stage.blendEnabled &&
           texture && texture->getBitsPerPixel() == 32;
}

// Redraws the whole index list as white lines over the stages just drawn. It skips the facing
// filter, though GL's own cull state still applies. A setting of 2 also turns the depth test off,
// which shows edges hidden behind other geometry.
void BatchDrawing::drawBatchWireframe()
{
    bindStageTexture(resources.get(StandardResources::White));
    gl.color3f(1.0f, 1.0f, 1.0f);
    if (getShowTris() == 2)
        cache.setDepthTest(false);
    gl.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
    cache.setColorArray(false);
    cache.setTexCoordArray(false);
    setVertexPointer();
    lockArrays();
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.batchIndices.size()), GL_UNSIGNED_INT,
                    batch.batchIndices.data());
    unlockArrays();
    // Polygon mode is not tracked by the cache, so leaving it on lines would turn later batches
    // into wireframes.
    gl.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void BatchDrawing::drawBatchNormals()
{
    if (!lineDrawing)
        return;
    // Geometry may supply fewer normals than positions; the vertices without one get no line.
    const size_t count = std::min(vertexCount(), batch.batchNormals.size());
    const Color color(0);
    for (size_t i = 0; i < count; ++i) {
        const Vector3& n = batch.batchNormals[i];
        // For a unit normal the line starts 0.25 behind the vertex and ends 4.75 in front of it,
        // so it visibly passes through the surface.
        const Vector3 from = batch.batchPositions[i] - n * 0.25f;
        lineDrawing->draw3DLine(from, from + n * 5.0f, 1.0f, color, 0xffff);
    }
}
