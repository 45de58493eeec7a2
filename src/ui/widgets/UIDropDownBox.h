#pragma once
// A small box showing the chosen value of a user variable; a click opens
// the list a named list provider fills under it, with its own scroll bar,
// and a click on a row stores the row's value, runs the select lines and
// plays the select sound. While open the box holds the mouse (it is the
// mouse-repeat widget), so the next press anywhere comes to it and closes it.
#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "core/Vector2.h"
#include "ui/UIWidget.h"

class UIScrollBar;

class UIDropDownBox : public UIWidget {
  public:
    UIDropDownBox();
    ~UIDropDownBox() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    void refreshContents() override;
    bool mouseButton(int button, bool pressed, int x, int y) override;
    void activate(int button, bool pressed, int x, int y) override;
    void onShow(bool firstTime) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // Rows shown at once: (max height - row height) / row height.
    int visibleRowCount() const;
    int firstVisibleRow() const;
    // The last entry shown; -1 without entries.
    int lastVisibleRow() const;
    // The entry under a screen point while open; -1 outside the rows.
    int rowAt(int x, int y) const;
    // The text of the entry whose value the variable holds, ignoring case;
    // "" when none or without a variable.
    String getShownText() const;
    void open();
    void close();
    bool isOpen() const { return opened; }
    // The entries and select lines are copied; the scroll bar is not: the
    // copy makes its own when it joins a menu.
    void copyDropDownBoxFrom(const UIDropDownBox& other);

    ResourceHandle arrowTexture;
    ResourceHandle closedBackground;
    ResourceHandle openBackground;
    ResourceHandle rowSeparator;
    Vector2 baseSize;
    Vector2 maxSize;
    Vector2 arrowSize;
    String infoProc;
    Array<Info> entries;
    // Owned by the menu, like any of its widgets.
    UIScrollBar* scrollBar = nullptr;
    bool refreshEachFrame = false;
    Array<String> selectCommands;
    ResourceHandle selectSound;

  private:
    bool opened = false;
};
