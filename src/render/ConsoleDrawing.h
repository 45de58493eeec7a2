#pragma once
// The debug console drawn by the renderer: the standard interface black
// under it, its lines in the Default font, the caret blinking by the half
// second. It reaches the current renderer at each call, so it may outlive one.
#include "core/DebugConsole.h"

class RendererConsoleDrawer : public ConsoleDrawer {
  public:
    void drawBackground(int x, int y, int width, int height) override;
    void drawText(int x, int y, const String& text) override;
    String getCursorText() override;

    // "_" while the half second of the timer's time is even, else "".
    static String getBlinkingCursorText(double seconds);
};
