/*
 * Builds a shader's stages in one of three ways and picks the texture a stage shows at a given
 * time. fillFromName() chooses the way: a composite of other shaders' textures for blended tiles,
 * a copy of a written definition if the manager has one, or else a single implicit stage shaped by
 * the texture usage. Stage textures are requested from the resource system, except in composites,
 * which take the handles of their layers' first stages. Layers therefore have to be loaded before
 * the composite that uses them.
 */
#include "render/shader/Shader.h"

#include <cmath>

#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimerSystem.h"
#include "render/TextureUsage.h"
#include "render/shader/ShaderDefinition.h"
#include "render/shader/ShaderManager.h"

namespace {

// Without a resource system the handle is left as it is.
void requestTexture(const String& name, ResourceHandle& handle, int usage)
{
    if (gResourceSystem)
        gResourceSystem->requestResource(name, handle, usage);
}

// The stage and shader settings of an implicit shader, by the usage it was
// requested with.
struct ImplicitUsage {
    TextureUsage usage;
    void (*shape)(ShaderStage& stage, Shader& shader);
};

// Settings for interface images: alpha blended, with colour and alpha given by code, and without
// culling, depth or mipmaps. Only the clamping differs between callers: tiled images repeat, the
// others clamp to the edge.
void interfaceShape(ShaderStage& stage, Shader& shader, int clamp)
{
    stage.colorGen = ColorGen::CodeGenerated;
    stage.alphaGen = AlphaGen::CodeGenerated;
    stage.clampU = stage.clampV = clamp;
    stage.blendEnabled = true;
    stage.srcBlend = ShaderGL::SrcAlpha;
    stage.destBlend = ShaderGL::OneMinusSrcAlpha;
    shader.cullEnabled = false;
    shader.depthTest = false;
    shader.depthWrite = false;
    shader.useMipMaps = false;
    shader.sort = SortType::Transparent;
}

// Settings shared by effect textures, with blend factors and sort type from the caller. Unlike
// interfaceShape() it leaves the depth test and mipmaps alone and only turns depth writing off.
void effectShape(ShaderStage& stage, Shader& shader, int srcBlend, int destBlend, SortType sort)
{
    stage.colorGen = ColorGen::CodeGenerated;
    stage.alphaGen = AlphaGen::CodeGenerated;
    stage.clampU = stage.clampV = ShaderGL::Clamp;
    stage.blendEnabled = true;
    stage.srcBlend = srcBlend;
    stage.destBlend = destBlend;
    shader.cullEnabled = false;
    shader.depthWrite = false;
    shader.sort = sort;
}

// A usage without a row keeps the default stage and shader settings.
const ImplicitUsage implicitUsages[] = {
    {TextureUsage::LitSurface,
     [](ShaderStage& stage, Shader& shader) {
         stage.colorGen = ColorGen::Vertex;
         stage.clampU = stage.clampV = ShaderGL::Repeat;
         shader.cullEnabled = false;
     }},
    {TextureUsage::SphereLit,
     [](ShaderStage& stage, Shader& shader) {
         stage.colorGen = ColorGen::Sphere;
         stage.clampU = stage.clampV = ShaderGL::Repeat;
         shader.sphereLit = true;
     }},
    {TextureUsage::Interface,
     [](ShaderStage& stage, Shader& shader) { interfaceShape(stage, shader, ShaderGL::ClampToEdge); }},
    {TextureUsage::InterfaceUncompressed,
     [](ShaderStage& stage, Shader& shader) { interfaceShape(stage, shader, ShaderGL::ClampToEdge); }},
    {TextureUsage::InterfaceTiled,
     [](ShaderStage& stage, Shader& shader) { interfaceShape(stage, shader, ShaderGL::Repeat); }},
    {TextureUsage::AdditiveEffect,
     [](ShaderStage& stage, Shader& shader) {
         effectShape(stage, shader, ShaderGL::One, ShaderGL::One, SortType::Additive);
     }},
    {TextureUsage::TransparentEffect,
     [](ShaderStage& stage, Shader& shader) {
         effectShape(stage, shader, ShaderGL::SrcAlpha, ShaderGL::OneMinusSrcAlpha, SortType::Transparent);
     }},
};

// getStageTexture() returns a reference, so it needs an empty handle that outlives the call.
const ResourceHandle emptyHandle;

} // namespace

// ---- ShaderStage ----

const ResourceHandle& ShaderStage::getCurrentTexture(bool useShaderTime, float shaderTime) const
{
    if (animFrames.empty())
        return texture;
    const float t = useShaderTime ? shaderTime : (gTimerSystem ? gTimerSystem->getTime().seconds : 0.0f);
    const int count = static_cast<int>(animFrames.size());
    int index = static_cast<int>(std::floor(t * animRate));
    // Wraps the index into 0 to count - 1, for negative times as well, where % would give a
    // negative result. With 4 frames, index 10 becomes 10 - 4 * 2 = 2, and index -1 becomes -1 - 4
    // * -1 = 3.
    index -= count * static_cast<int>(std::floor(static_cast<float>(index) / static_cast<float>(count)));
    return animFrames[index];
}

void ShaderStage::fillFromDefinition(const ShaderDefinitionStage& definition, const ShaderManager& manager)
{
    const String extension = manager.getTextureExtension(static_cast<int>(TextureUsage::Default));
    const int usage = static_cast<int>(TextureUsage::Default);
    // Animation frames take precedence: when there are some, the single texture is not requested.
    if (!definition.animFrames.empty()) {
        animRate = definition.animRate;
        for (const String& frame : definition.animFrames) {
            animFrames.emplace_back();
            requestTexture(FileSystem::replaceExtension(extension, frame), animFrames.back(), usage);
        }
    } else if (!definition.texture.empty()) {
        // A stage without a texture asks for none (not for ".rtx").
        requestTexture(FileSystem::replaceExtension(extension, definition.texture), texture, usage);
    }
    // Copies only the settings that the stage and its definition share; the texture handles
    // requested above are not part of them.
    static_cast<ShaderStageSettings&>(*this) = definition;
}

// ---- Shader ----

Shader::~Shader() = default;

bool Shader::needsNormals() const
{
    // Without a shader manager, better lighting counts as off.
    return needsNormals(gShaderManager && gShaderManager->useBetterLighting());
}

const ResourceHandle& Shader::getStageTexture(int index) const
{
    // An index out of range, such as 0 on a shader without stages, gives the empty handle.
    if (index < 0 || index >= static_cast<int>(stages.size()))
        return emptyHandle;
    return stages[index]->getCurrentTexture(false, 0.0f);
}

// Returns false when a definition supplied the shader, and true when it was composed or made up
// from the name and usage.
bool Shader::fillFromName(const String& name, int usage, ShaderManager& manager)
{
    const String bare = FileSystem::removeExtension(name);
    // Tested before the definitions, so a definition of the same name is not used for a blended
    // tile.
    if (usage == static_cast<int>(TextureUsage::BlendedTile)) {
        buildBlended(bare, manager);
        return true;
    }
    if (const ShaderDefinition* definition = manager.findDefinition(bare)) {
        static_cast<ShaderSettings&>(*this) = *definition;
        for (const std::unique_ptr<ShaderDefinitionStage>& source : definition->stages) {
            stages.push_back(std::make_unique<ShaderStage>());
            stages.back()->fillFromDefinition(*source, manager);
        }
        return false;
    }
    fillImplicit(bare, usage, manager);
    return true;
}

void Shader::fillImplicit(const String& name, int usage, const ShaderManager& manager)
{
    stages.push_back(std::make_unique<ShaderStage>());
    ShaderStage& stage = *stages.back();
    // The extension depends on the usage here, whereas stages from a definition use the default
    // one.
    requestTexture(name + "." + manager.getTextureExtension(usage), stage.texture, usage);
    for (const ImplicitUsage& row : implicitUsages)
        if (static_cast<int>(row.usage) == usage)
            row.shape(stage, *this);
    // Has to follow the table row, which may change the colour and alpha generation this is
    // computed from.
    stage.colorMode = computeColorMode(stage.colorGen, stage.alphaGen, false, manager.useBetterLighting());
    blendGroup = name;
    blendGroupKey = blendGroupKeyOf(name);
}

// Stacks one stage per layer: the first is the base, and each later one is blended over it by a
// generated alpha. The layers' shaders supply their first texture and, where they have one, a
// constant colour. A layer that is not available is left out and the rest still build.
void Shader::buildBlended(const String& name, const ShaderManager& manager)
{
    const bool betterLighting = manager.useBetterLighting();
    bool constantUsed = false;
    for (int index : manager.getBlendedLayers(name, true)) {
        // Waiting here would be the loader waiting for itself. While shaders
        // reload, the composites are built again once their layers are back.
        if (gResourceSystem->isRunning() && !gResourceSystem->getSlotResource(index)) {
            if (!manager.isReloading())
                logError(formatString("Blended shader %s leaves out layer %d: not loaded before it\n",
                                      name.c_str(), index));
            continue;
        }
        ResourceHandle layer;
        layer.unsafeSetIndex(index);
        const Shader* part = dynamic_cast<const Shader*>(gResourceSystem->getResource(layer));
        if (!part) {
            logError(formatString("Blended shader %s leaves out layer %d: not a shader\n", name.c_str(), index));
            continue;
        }
        // Asks for the first stage built, not the first layer listed: if the leading layer is left
        // out, the next one becomes the unblended base.
        const bool first = stages.empty();
        stages.push_back(std::make_unique<ShaderStage>());
        ShaderStage& stage = *stages.back();
        // For an animated layer this is the frame current at build time, and the composite keeps
        // that one. A layer without stages gives the empty handle.
        stage.texture = part->getStageTexture(0);
        stage.colorGen = ColorGen::Vertex;
        stage.clampU = stage.clampV = ShaderGL::Repeat;
        if (!first) {
            stage.alphaGen = AlphaGen::StageGenerated;
            stage.blendEnabled = true;
            stage.srcBlend = ShaderGL::SrcAlpha;
            stage.destBlend = ShaderGL::OneMinusSrcAlpha;
            // Replaces the vertex colour set above; later stages carry on the base's colour unless
            // the layer has a constant one.
            stage.colorGen = ColorGen::SameAsPreviousStage;
        }
        if (!part->stages.empty()) {
            const ShaderStage& source = *part->stages.front();
            if (source.colorGen == ColorGen::VertexAndConstant || source.colorGen == ColorGen::Constant) {
                // The base multiplies in its constant straight from the vertex colour, while later
                // stages start from the colour saved by the first.
                stage.colorGen = first ? ColorGen::VertexAndConstant : ColorGen::SavedAndConstant;
                stage.colorGenData.color = source.colorGenData.color;
                constantUsed = true;
            }
        }
        stage.colorMode = computeColorMode(stage.colorGen, stage.alphaGen, false, betterLighting);
    }
    // One constant colour changes the whole stack. With layers A, B and C where only B has a
    // constant, C can no longer take the colour of the stage before it, as that is B's tinted one.
    // So A saves its colours, B uses Saved with its constant, and C becomes plain Saved.
    if (constantUsed && !stages.empty()) {
        stages.front()->saveColors = true;
        stages.front()->colorMode = 0;
        for (size_t i = 1; i < stages.size(); ++i) {
            if (stages[i]->colorGen == ColorGen::SameAsPreviousStage)
                stages[i]->colorGen = ColorGen::Saved;
            // Overrides the mode computed in the loop: 0 for the first stage, 1 for all the later
            // ones, including those with a constant.
            stages[i]->colorMode = 1;
        }
    }
    cullEnabled = false;
    composite = true;
}
