#pragma once
// What the debug console needs of the layers above the engine core. The
// console itself (a one-line editor over the scroll-back, with Tab completion
// and a history kept in "console.his") lives in DebugSystem; these are the
// narrow seams through which the input system, the renderer and the client
// reach it, so that core never includes them.
#include "core/String.h"

// Key codes the console reacts to, in the input system's scan-code numbering.
namespace ConsoleKey {
constexpr int escape = 1;
constexpr int backspace = 14;
constexpr int tab = 15;
constexpr int enter = 28;
constexpr int leftControl = 29;
constexpr int grave = 41;
constexpr int v = 47;
constexpr int rightControl = 157;
constexpr int pause = 197;
constexpr int home = 199;
constexpr int up = 200;
constexpr int pageUp = 201;
constexpr int end = 207;
constexpr int down = 208;
constexpr int pageDown = 209;
} // namespace ConsoleKey

// What the console reads of the input system.
class ConsoleInput {
  public:
    virtual ~ConsoleInput() = default;
    // justPressed: the key went down during this frame; otherwise held now.
    virtual bool isKeyDown(int key, bool justPressed) const = 0;
    // The key's character, shifted while a Shift key is held; 0 for none.
    virtual int getKeyChar(int key) const = 0;
    // The pointer in the 640x480 interface space.
    virtual void getMousePosition(int& x, int& y) const = 0;
};

// Forwards to the input system behind a global pointer, read at each call;
// installed as
//   gDebugSystem->setConsoleInput(std::make_unique<ConsoleInputOf<InputSystem>>(gInputSystem));
template <class T> class ConsoleInputOf : public ConsoleInput {
  public:
    explicit ConsoleInputOf(T*& system) : system(system) {}
    bool isKeyDown(int key, bool justPressed) const override
    {
        return system && system->isKeyDown(key, justPressed);
    }
    int getKeyChar(int key) const override { return system ? system->getKeyChar(key, false) : 0; }
    void getMousePosition(int& x, int& y) const override
    {
        x = -1;
        y = -1;
        if (system)
            system->getMousePosition(x, y);
    }

  private:
    T*& system;
};

// The drawing primitives of the renderer, in the 640x480 interface screen.
class ConsoleDrawer {
  public:
    virtual ~ConsoleDrawer() = default;
    // White quad with the graphics system's standard background texture.
    virtual void drawBackground(int x, int y, int width, int height) = 0;
    // White text in the standard font; markup codes colour it.
    virtual void drawText(int x, int y, const String& text) = 0;
    // The blinking cursor: "_" or "" by the half second.
    virtual String getCursorText() = 0;
};
