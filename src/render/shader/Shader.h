#pragma once
// The shader resource every drawn surface names: fixed-function state and
// up to nine stages, each one pass of one (possibly animated) texture. Made
// on the loader thread by the shader manager in one of three ways: a copy
// of the script definition of its name; an implicit one-stage shader around
// the texture of its name, shaped by the usage it was requested with; or,
// for a "BT" name, a composite layering the first textures of other
// shaders for a blended ground tile. Built once and not changed afterwards.
#include <memory>

#include "assets/Resource.h"
#include "render/shader/ShaderTypes.h"

struct ShaderDefinitionStage;
class ShaderManager;

class ShaderStage : public ShaderStageSettings {
  public:
    // This stage's colours are kept per vertex for later Saved stages.
    bool saveColors = false;
    ResourceHandle texture;
    Array<ResourceHandle> animFrames;
    float animRate = 0.0f;

    // The stage's texture, or the animation frame shown at the shader time
    // (useShaderTime) or at the running clock's seconds.
    const ResourceHandle& getCurrentTexture(bool useShaderTime, float shaderTime) const;

    // Requests the script's textures (always usage Default, whatever the
    // script's extension) and copies its settings.
    void fillFromDefinition(const ShaderDefinitionStage& definition, const ShaderManager& manager);
};

class Shader : public Resource, public ShaderSettings {
  public:
    Shader() = default;
    ~Shader() override;

    int getSubType() const override { return composite ? 1 : 0; }

    // Fills the shader from its resource name and the usage it was asked
    // for; true when it needs a new id (it has no definition of its own).
    // The caller holds the manager's lock.
    bool fillFromName(const String& name, int usage, ShaderManager& manager);

    // The current texture of stage index (by the running clock); an empty
    // handle outside the stages.
    const ResourceHandle& getStageTexture(int index) const;
    // Surfaces of a shader with its own time cannot share a batch.
    bool canMergeSurfaces() const { return !useShaderTime; }
    // Needs normals, or is sphere-lit while lighting is per vertex.
    bool needsNormals(bool betterLighting) const { return requiresNormals || (sphereLit && betterLighting); }
    bool needsNormals() const;

    Array<std::unique_ptr<ShaderStage>> stages;
    bool composite = false;

  private:
    void fillImplicit(const String& name, int usage, const ShaderManager& manager);
    void buildBlended(const String& name, const ShaderManager& manager);
};
