#pragma once
// A vertical list of text rows with its own scroll bar: the entries a named
// list provider gives, or the files of a folder. A click selects a row and
// writes it into the bound user variable; or runs the row's value as a
// command; or toggles it in a multiple selection. A double click may click
// another widget.
#include <memory>

#include "core/Containers.h"
#include "core/Time.h"
#include "ui/UIWidget.h"

class UIScrollBar;

// One row.
struct UIListBaseItem {
    String text;
    // The row's value, or the command it runs.
    String value;
    String helpText;
    String extraText;
    bool enabled = true;
};

class UIList : public UIWidget {
  public:
    static constexpr int defaultItemHeight = 10;

    UIList();
    ~UIList() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    void refreshContents() override;
    void setShown(bool value) override;
    void activate(int button, bool pressed, int x, int y) override;
    void onShow(bool firstTime) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    int visibleRowCount() const;
    // The row under a point; -1 outside the list or past the last row.
    int rowAt(int x, int y) const;
    void fillRows();
    // Nothing for an index that names no row.
    void select(int index);
    void clearSelection();
    bool getSelectedValue(String& out) const;
    void getSelectedValues(Array<String>& out) const;
    void bindDirectoryVar(const String& name);
    void bindItemSelectedVar(const String& name);
    // 0 without a scroll bar.
    int getScrollPosition() const;
    int getRowCount() const { return static_cast<int>(rows.size()); }
    // The rows are copied, never shared; the scroll bar is not: the copy
    // makes its own when it joins a menu.
    void copyListFrom(const UIList& other);

    Array<std::unique_ptr<UIListBaseItem>> rows;
    String directory;
    String extension;
    // The file system's location kind: the user folder, or the assets.
    int fileType = 0;
    int itemHeight = defaultItemHeight;
    int selectedIndex = -1;
    Array<bool> multiSelected;
    int lastClickedIndex = -1;
    Time lastClickTime;
    UserVarRef directoryVar;
    UserVarRef itemSelectedVar;
    String infoProc;
    bool refreshEachFrame = false;
    bool canSelectMultiple = false;
    bool runCommandOnSelect = false;
    // Owned by the menu, like any of its widgets.
    UIScrollBar* scrollBar = nullptr;
    Vector2 scrollBarOffset;
    Vector2 scrollBarSize;
    bool userVarHoldsName = true;
    String doubleClickRedirect;
    bool selectFirstItem = false;
    bool resetOnChange = true;
    bool resetOnShow = false;
    ResourceHandle selectedTexture;
    Vector2 selectedTextureOffset;
    Vector2 selectedTextureSize;

  private:
    bool isRowSelected(int index) const;
};
