#pragma once
// A button that runs its command with the value of a list's selected row:
// "listCommand value"; nothing while the list has no selection.
#include "ui/widgets/UIButton.h"

class UIList;

class UIListButton : public UIButton {
  public:
    // Only its own keywords and the base widget's: the button's own are
    // not read.
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    void activate(int button, bool pressed, int x, int y) override;

    void copyListButtonFrom(const UIListButton& other);

    // Not owned; null when the named widget is missing or no list.
    UIList* list = nullptr;
    String listCommand;
};
