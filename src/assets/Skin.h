#pragma once
// Skins ("skn" files): per mesh surface, the shader to draw it with and
// whether it may be highlighted. A model has the skin its description
// names; an entity may carry its own, built with the operations below, and
// the renderer takes each surface's shader from the entity's skin first and
// from the model's skin otherwise.
//
// Shaders belong to the renderer's shader manager. Until it installs itself
// through setModelShaderLoader, loadModelShader requests the shader file
// directly: the name without its extension, plus ".sdr".
#include "assets/ResourceManager.h"
#include "core/Containers.h"
#include "core/String.h"

using ModelShaderLoader = void (*)(const String& name, ResourceHandle& handle, int userValue);
// Null puts the built-in request back.
void setModelShaderLoader(ModelShaderLoader loader);
// Makes handle refer to the named shader; an empty name empties it.
void loadModelShader(const String& name, ResourceHandle& handle, int userValue);

// Shader usage kinds passed to the shader loader.
const int ShaderUsageMap = 1;
// A blended ground tile: the "BT" name lists the resource slots of its layers.
const int ShaderUsageBlendedTile = 2;
const int ShaderUsageSurface = 3;

struct ModelSurface {
    int surfaceId = 0;
    ResourceHandle shader;
    bool highlight = true;
};

class Skin : public Resource {
  public:
    Skin() = default;

    // Appends the entries of a skin file.
    void parse(const unsigned char* bytes, int length);

    // Null when the skin has no entry for the surface.
    ModelSurface* findSurface(int surfaceId);
    const ModelSurface* findSurface(int surfaceId) const;
    bool allowsHighlight(int surfaceId) const;
    // A new reference to the surface's shader; empty without an entry.
    ResourceHandle getSurfaceShader(int surfaceId) const;
    // Replaces the entries by copies of other's (none for null).
    void copyFrom(const Skin* other);
    void setSurfaceShader(int surfaceId, const ResourceHandle& shader);
    void setSurfaceShaderByName(int surfaceId, const String& shaderName);

    const Array<ModelSurface>& getSurfaces() const { return surfaces; }

  private:
    ModelSurface& findOrAdd(int surfaceId);

    Array<ModelSurface> surfaces;
};

Resource* loadSkin(const String& name, unsigned char* data, int length, int userValue);
