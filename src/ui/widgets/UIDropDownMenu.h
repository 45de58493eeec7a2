#pragma once
// A fixed menu of choices written in the menu file, each a text and a menu
// line: a click opens it under the widget's text, the next press runs the
// choice under the mouse (if any) and closes it.
#include <memory>

#include "core/Containers.h"
#include "core/Vector2.h"
#include "ui/UIWidget.h"

struct DropDownChoice {
    String text;
    String commandLine;
};

class UIDropDownMenu : public UIWidget {
  public:
    UIDropDownMenu();
    ~UIDropDownMenu() override;

    void draw() override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    void activate(int button, bool pressed, int x, int y) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // The closed size, plus a row per choice while open.
    void applySize();
    // The choice under a screen point; -1 when none (x is not tested).
    int choiceAt(int x, int y) const;
    bool isOpen() const { return selected; }
    // The choices are copied, never shared.
    void copyDropDownMenuFrom(const UIDropDownMenu& other);

    Vector2 baseSize;
    Vector2 choiceSize;
    Array<std::unique_ptr<DropDownChoice>> choices;
    ResourceHandle background;
    ResourceHandle selectSound;
};
