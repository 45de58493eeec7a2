/*
 * Holds the renderer's user variables, clocks, cursor and screenshot key. Binding gives each
 * variable its default, and accessors then read it live, so a changed setting shows at the next
 * read. Some answers also depend on the window or on the current hooks, which are the neutral ones
 * until others are installed. A per-frame update advances the clocks, and the cursor keeps its own
 * count between calls.
 */
#include "render/RenderSettings.h"

#include "core/VirtualKeys.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "render/RenderHooks.h"

RenderSettings::RenderSettings(GraphicsSystem& window, RenderHooks& neutralHooks)
    : window(window), neutral(neutralHooks), current(&neutralHooks)
{
}

void RenderSettings::registerUserVars()
{
    drawTiles.setup("r_drawTiles", "1");
    collisionGrid.setup("showCollisionGrid", "0");
    sightCollisionGrid.setup("showSightCollisionGrid", "0");
    perspectiveView.setup("r_perspectiveView", "0");
    blendedTiles.setup("blendedTiles", "1");
    flares.setup("r_flares", "1");
    tags.setup("showTags", "0");
    drawPlayer.setup("drawPlayer", "1");
    groundDetail.setup("r_groundDetail", "2");
    betterLighting.setup("r_betterLighting", "0");
    effectsDetail.setup("r_effectsDetail", "1.0");
    compressionQualityLevel.setup("compressionQualityLevel", "1");
    measureOverdraw.setup("r_measureOverdraw", "0");
    textureUsage.setup("r_textureUsage", "0");
    textEventsTime.setup("ui_textEventsTime", "30.0");
    compressedTextures.setup("compressedTextures", "1");
    textureQuality.setup("textureQuality", "0");
    filteringQuality.setup("filteringQuality", "1");
    anisotropic.setup("r_anisotropic", "0");
    anisotropicValue.setup("r_anisotropicValue", "0");
    zoomMin.setup("zoomMin", "0.6");
    zoomMax.setup("zoomMax", "1.4");
    // The interface's own setting; bound here with its default so the
    // drawing can read it before the interface exists.
    centerWidescreenUI.setup("ui_centerWidescreenUI", "0");
    // Without a key table the screenshot key keeps its initial -1.
    if (gVirtualKeys)
        screenshotKey = gVirtualKeys->findByName("VirtualTakeScreenshot", true);
}

void RenderSettings::setHooks(RenderHooks* installed) { current = installed ? installed : &neutral; }

bool RenderSettings::canUseCompressedTextures() const
{
    return compressedTextures.getInt() != 0 && window.glCompressedTexImage2D != nullptr;
}

int RenderSettings::getShadowMode() const { return current->isModelEditorActive() ? 0 : shadowMode; }

float RenderSettings::getZoomFraction() const
{
    // Linear and not clamped: with the default 0.6 and 1.4, a zoom of 1.0 gives 0.4 / 0.8 = 0.5,
    // and a zoom outside the limits gives a value outside 0..1.
    const float low = zoomMin.getFloat();
    const float span = zoomMax.getFloat() - low;
    return span > 0.0f ? (zoom - low) / span : 1.0f;
}

bool RenderSettings::isWidescreenCentered() const
{
    // The height test also keeps the division below from dividing by zero.
    if (!centerWidescreenUI.isValid(false) || !centerWidescreenUI.getBool() || window.height <= 0)
        return false;
    // Strictly wider: 1024x768 is exactly 4:3 and gives false, 1920x1080 (about 1.78) gives true.
    return static_cast<float>(window.width) / static_cast<float>(window.height) > 1.3333334f;
}

void RenderSettings::update(float dt)
{
    // Stored before the pause test, so the frame time stays current while the shader clock stands
    // still.
    frameTime = dt;
    if (current->isGamePaused())
        return;
    shaderClock += dt;
    // Subtracting keeps the remainder: 59.99 plus a step of 0.03 becomes 0.02, not 0.
    if (shaderClock > 60.0f)
        shaderClock -= 60.0f;
}

bool RenderSettings::isScreenshotKeyPressed() const
{
    if (!gVirtualKeys || !gInputSystem)
        return false;
    const int key = gVirtualKeys->getKeyCode(screenshotKey);
    return key >= 0 && gInputSystem->isKeyDown(key, true);
}

void RenderSettings::setCursor(int kind, bool countFrame)
{
    // Every busy request restarts the count. With a minimum of 2, the first two counted requests
    // for another kind are dropped and the third goes through; requests with countFrame false are
    // tested but do not advance it.
    if (kind == BusyCursor) {
        busyCount = 0;
    } else if (cursorKind == BusyCursor) {
        if (countFrame)
            ++busyCount;
        if (busyCount <= current->getMinBusyFrames())
            return;
    }
    cursorKind = kind;
    window.setCursor(kind);
}

bool RenderSettings::isCursorHidden() const { return window.cursorHidden; }
