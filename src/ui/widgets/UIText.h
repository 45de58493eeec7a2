#pragma once
// A multi-line text panel: the text of its keyword, of its text sources or
// of a text file, word-wrapped to its width, as many lines as fit shown at
// once, scrolled by its own scroll bar (and by keys while it has the focus).
#include "core/Containers.h"
#include "ui/UIWidget.h"

class UIScrollBar;

class UIText : public UIWidget {
  public:
    UIText();

    void update(float elapsedSeconds) override;
    void setShown(bool value) override;
    bool keyInput(int key, bool pressed) override;
    void refreshText() override;
    void onShow(bool firstTime) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // "$$" keys translated, written "\n" made line breaks, then wrapped.
    void setWrappedText(const String& text);
    void wrapText(const UCString& text);
    void loadTextFile(const String& name);
    // The fields a menu file sets; the lines and the bar are the copy's own.
    void copyTextFrom(const UIText& other);

    String fileName;
    Array<UCString> lines;
    int visibleLines = 0;
    int shownFirstLine = -1;
    // Owned by the menu, like any of its widgets.
    UIScrollBar* scrollBar = nullptr;
    bool rangeStale = false;
    Vector2 scrollBarOffset;
    Vector2 scrollBarSize;
    bool keyboardControl = false;
    bool resetOnShow = false;
    bool onlyUpdateOnShow = false;
    bool needsRefresh = true;

  private:
    float measureWidth(const UCString& text) const;
};
