/*
 * Passes the form controls' loading, sound, mouse and drawing requests on to the engine's systems,
 * keeping no state of its own and doing without the rules, input system or renderer when one is
 * absent.
 */
#include "ui/widgets/FormControlSupport.h"

#include "client/ClientSoundHooks.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/UIHooks.h"

namespace formcontrols {

void loadPicture(const String& name, ResourceHandle& handle)
{
    loadShaderResource(name, UsageInterface, handle);
}

void loadSelectSound(ResourceHandle& handle)
{
    // Without rules the caller's handle is left as it was.
    if (!gGameRules)
        return;
    const String name = gGameRules->getEntryString("SoundNameUISelect");
    if (!name.empty())
        getClientSoundHooks().loadSound(name, handle);
}

void playSound(const ResourceHandle& sound)
{
    // An empty handle plays nothing, so callers need not check it.
    if (!sound.isEmpty())
        getClientSoundHooks().playSound(sound, getUIHooks().getPlayerEntityIndex(), 0, false, noSoundPosition(),
                                        0.0f, 0.0f);
}

void getMouse(int& x, int& y)
{
    // Set first so that the caller has defined values even when no input system writes them.
    x = 0;
    y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
}

void drawQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2, const Color& color)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->draw2D().draw2DQuad(shader, x1, y1, x2, y2, color, 1.0f, false, false, false, false);
}

Color white()
{
    return Color(1.0f, 1.0f, 1.0f);
}

} // namespace formcontrols
