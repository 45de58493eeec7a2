/*
 * Passes the client game's lighting and texture requests to the renderer. Lighting calls do
 * nothing while gLightingSystem is null.
 */
#include "app/client/AppClientGraphics.h"

#include "core/Color.h"
#include "core/Position.h"
#include "render/LightingSystem.h"
#include "render/ShaderLoading.h"
#include "rules/GameEnums.h"

void AppClientGraphics::clearLights()
{
    if (gLightingSystem)
        gLightingSystem->clearLights(false);
}

void AppClientGraphics::addAmbientLight(float red, float green, float blue)
{
    // The ambient light has no place: level -1.
    if (gLightingSystem)
        gLightingSystem->addLight(Position(), Color(red, green, blue), 0.0f, LightTypeSun, false);
}

void AppClientGraphics::setEntityLightMultiplier(float value)
{
    if (gLightingSystem)
        gLightingSystem->lightRadiusMultiplier = value;
}

// The returned texture is dropped; the call is made only for what getShaderTexture does on the
// way.
void AppClientGraphics::fetchShaderTexture(const ResourceHandle& shader)
{
    getShaderTexture(shader);
}
