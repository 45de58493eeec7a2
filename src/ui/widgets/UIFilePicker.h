#pragma once
// A scrolling list of the folders and files of an asset folder (or of the
// entries of a named list provider) with a heading, Back, Cancel and Ok
// buttons, an optional file-name box and a scroll bar, all made when the
// picker joins its menu. A double click enters a folder or picks a file;
// a confirmed choice is stored in the picker's user variable (relative to
// the base folder), the success line runs and the menu hides.
//
// Every name that becomes part of a result, typed or listed, must be a
// plain name: no separator, no "..", not absolute. So a result always
// names something below the base folder.
#include "core/Containers.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"
#include "ui/UIWidget.h"

class UIScrollBar;
class UITextInput;

struct FileDesc {
    String name;
    // The list provider entry's value; empty for folder listings.
    String identifier;
    bool isDirectory = false;
};

class UIFilePicker : public UIWidget {
  public:
    static constexpr float rowHeight = 15.0f;
    static constexpr float buttonRowHeight = 30.0f;

    UIFilePicker();

    void draw() override;
    void update(float elapsedSeconds) override;
    void activate(int button, bool pressed, int x, int y) override;
    void onShow(bool firstTime) override;
    void addedToMenu() override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    void runCommand(const String& line) override;

    // 30 above the rows for the heading, none with a list provider.
    float headerHeight() const { return infoProc.empty() ? 30.0f : 0.0f; }
    int visibleRowCount() const;
    // The entry under a screen point; -1 above or below the rows or past
    // the last entry (x is not tested).
    int entryAt(int x, int y) const;
    void refreshEntries();
    void enterDirectory(const String& name);
    void goBack();
    String getResult() const;
    void storeResult();
    bool hasValidChoice() const;
    void finish();
    void reset();
    // A name that may join a path below the base: not empty, no "/" or
    // "\", no "..", not absolute.
    static bool isPlainName(const String& name);
    // One of the widgets the picker made for itself in its menu.
    bool madeChild(const UIWidget* widget) const;
    int getScrollPosition() const;
    // The settings are copied; the children are not: the copy makes its
    // own when it joins a menu.
    void copyFilePickerFrom(const UIFilePicker& other);

    String baseDirectory;
    String currentDirectory;
    Array<String> extensions;
    ResourceHandle background;
    Array<FileDesc> entries;
    int selectedEntry = -1;
    Time lastClickTime;
    // Owned by the menu, like any of its widgets.
    UIWidget* cancelButton = nullptr;
    UIWidget* okButton = nullptr;
    UIWidget* backButton = nullptr;
    UIWidget* fileNameLabel = nullptr;
    UITextInput* fileNameInput = nullptr;
    UIScrollBar* scrollBar = nullptr;
    bool pickingFile = true;
    String successCommand;
    String infoProc;
    bool hasTextBox = false;
    UserVarRef tempUserVar;
    bool useIdentifier = false;

  private:
    UIWidget* makeButton(const Vector2& at, const String& text, const String& word);
    // The text an entry puts into a result.
    String resultName(const FileDesc& entry) const;
    void clearSelection();
    String typedName() const;
};
