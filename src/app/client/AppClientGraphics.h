#pragma once
// The renderer's lighting and textures as the client game's frame uses
// them: the lighting system's list and entity-light multiplier, and a
// shader's first texture.
#include "client/ClientHooks.h"

class AppClientGraphics : public ClientGraphics {
  public:
    void clearLights() override;
    void addAmbientLight(float red, float green, float blue) override;
    void setEntityLightMultiplier(float value) override;
    void fetchShaderTexture(const ResourceHandle& shader) override;
};
