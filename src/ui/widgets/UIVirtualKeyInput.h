#pragma once
// The controls screen's capture of one binding: while its menu shows it (a
// condition on the show variable), the next key, mouse button or joystick
// button is bound to the virtual key that the key variable names, the
// configuration is written, and the capture ends by setting the show
// variable to "0". A binding another virtual key already holds opens the
// duplicate warning menu.
#include "core/UserVarSystem.h"
#include "ui/UIWidget.h"

class UIVirtualKeyInput : public UIWidget {
  public:
    // Keyboard codes the capture treats apart.
    static constexpr int keyEscape = 1;
    static constexpr int keyBackspace = 14;
    static constexpr int keyConsole = 41;
    static constexpr int keyDelete = 211;

    UIVirtualKeyInput();

    bool haveFocus() override { return true; }
    bool keyInput(int key, bool pressed) override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    bool joystickButton(int button, bool pressed, bool repeated) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    void copyVirtualKeyInputFrom(const UIVirtualKeyInput& other);

    UserVarRef showVar;
    UserVarRef keyVar;
    String duplicateMenuName;
    bool joystick = false;

  private:
    // Binds the named virtual key; a name no virtual key has binds nothing
    // (one log line) rather than reporting a collision that is not there.
    void bindCaptured(int code, int inputType, bool warnOnDuplicate);
    void endCapture();
};
