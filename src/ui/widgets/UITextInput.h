#pragma once
// A one-line text box editing its user variable from the keyboard: a click
// gives it the focus; typed characters are appended (digits only, within a
// length, Tab only when allowed), Backspace removes the last, Return clicks
// the enter redirect and Tab moves the focus to the tab redirect. The text
// is reloaded from the variable every frame; a secret variable shows one
// "*" per character.
#include "ui/UIWidget.h"

class UITextInput : public UIWidget {
  public:
    static constexpr int keyEscape = 1;
    static constexpr int keyBackspace = 14;
    static constexpr int keyTab = 15;
    static constexpr int keyReturn = 28;
    static constexpr int keyLeftShift = 42;
    static constexpr int keyRightShift = 54;
    static constexpr int keyPadEnter = 156;

    UITextInput();

    void update(float elapsedSeconds) override;
    bool capturingKeyboardInput() override { return true; }
    bool keyInput(int key, bool pressed) override;
    void activate(int button, bool pressed, int x, int y) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // What the box shows for text: one "*" a character for a secret
    // variable.
    String shownText() const;
    void copyTextInputFrom(const UITextInput& other);

    String text;
    bool onlyAllowNumbers = false;
    bool allowTabs = false;
    String enterRedirect;
    String tabRedirect;
    // 0 or less: no limit.
    int maxCharacters = -1;

  private:
    bool isSecret() const;
};
