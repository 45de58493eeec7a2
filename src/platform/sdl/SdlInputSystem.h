#pragma once
// The input system on SDL2: the event loop hands every SDL event to
// handleEvent, which turns keyboard and mouse events into the input system's
// events. SDL scancodes name physical key positions; one table turns them
// into the game's DirectInput-style key codes, so a binding means the same
// key on every machine, and the language's keyboard mapping then applies as
// for any other backend. Joysticks are not opened: no joystick is ever in
// use.
#include <SDL2/SDL.h>

#include "platform/InputSystem.h"

class SdlInputSystem : public InputSystem {
  public:
    static constexpr int keyLeftWindows = 219;
    static constexpr int keyRightWindows = 220;

    // The game's key code at a scancode's position; 0 for keys the game
    // does not know.
    static int keyFromScancode(SDL_Scancode scancode);
    // The game's mouse button of an SDL button; -1 for others.
    static int mouseButtonFromSdl(int sdlButton);

    bool platformInit(void* window) override;
    void setCursorPosition(int x, int y) override;
    void clearSpecific() override;

    // True when the event was keyboard or mouse input (taken or ignored).
    // Window focus events resynchronise the modifier keys and are not
    // counted as input.
    bool handleEvent(const SDL_Event& event);
    // Brings the held modifier keys in line with a modifier state read from
    // the system, as when the window regains focus after modifiers changed
    // in the background.
    void syncModifiers(unsigned modifiers);

  private:
    void onSdlKey(const SDL_KeyboardEvent& key, bool down);
    void onSdlMouseButton(const SDL_MouseButtonEvent& button, bool down);
    // SDL reports positions relative to the window; the input system works
    // in the drawing area's coordinates.
    void setMouseFromSdl(int x, int y);

    SDL_Window* window = nullptr;
    // Which game button each SDL button's press was reported as, so that the
    // release matches it even when the Command key changed in between.
    int reportedButton[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};
