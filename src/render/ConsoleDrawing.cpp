/*
 * Draws the console's background and text through the current renderer, doing nothing while there
 * is none, and works out the caret from the timer.
 */
#include "render/ConsoleDrawing.h"

#include <cmath>

#include "core/TimerSystem.h"
#include "render/GraphicsRenderer.h"

void RendererConsoleDrawer::drawBackground(int x, int y, int width, int height)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->draw2D().draw2DQuad(*renderer->standardResources().getStandardTexture(1), float(x), float(y),
                                      float(x + width), float(y + height), Color(1.0f, 1.0f, 1.0f), 1.0f, false,
                                      false, false, false);
}

void RendererConsoleDrawer::drawText(int x, int y, const String& text)
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textDrawing().drawText(*renderer->standardResources().getStandardTexture(3), text, float(x),
                                         float(y), Color(1.0f, 1.0f, 1.0f), false, 1.0f, 0.0f);
}

String RendererConsoleDrawer::getCursorText()
{
    // Without a timer the time is 0, an even half second, so the caret stays visible.
    return getBlinkingCursorText(gTimerSystem ? gTimerSystem->getTime().totalSeconds() : 0.0);
}

String RendererConsoleDrawer::getBlinkingCursorText(double seconds)
{
    // 1.2 seconds is half second 2, which shows the caret; 1.7 is half second 3, which hides it.
    const long long halves = static_cast<long long>(std::floor(seconds / 0.5));
    return halves % 2 == 0 ? String("_") : String();
}
