/*
 * Lists the folders and files below a base folder, or a provider's entries, and turns a click or a
 * typed name into a result. addedToMenu creates the buttons, text box and scroll bar; the buttons
 * carry widgetCommand lines whose words runCommand turns into back, cancel or ok. refreshEntries
 * rebuilds entries, and selectedEntry is an index into that list, so a change of folder refreshes
 * and then clears the selection. With a text box, tempUserVar links the typed text to the selected
 * row. finish stores the result, runs the success line, resets and hides the menu.
 */
#include "ui/widgets/UIFilePicker.h"

#include <algorithm>
#include <vector>

#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "render/StandardResources.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/FormControlSupport.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextInput.h"

using namespace formcontrols;

namespace {

// The location kind of the assets.
const int AssetFileType = 0;

void sortNoCase(std::vector<String>& names)
{
    std::sort(names.begin(), names.end(), NonCaseStringCompare());
}

Time now()
{
    return gTimerSystem ? gTimerSystem->getTime() : Time();
}

} // namespace

UIFilePicker::UIFilePicker()
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        if (ResourceHandle* black = renderer->standardResources().getStandardTexture(1))
            background = *black;
    settings.canClick = true;
    // makeButton builds the button commands from this name, so it must be set before the picker
    // joins a menu.
    settings.internalName = "FilePicker";
}

void UIFilePicker::copyFilePickerFrom(const UIFilePicker& other)
{
    copyBaseFrom(other);
    baseDirectory = other.baseDirectory;
    currentDirectory = other.currentDirectory;
    extensions = other.extensions;
    background = other.background;
    entries = other.entries;
    selectedEntry = other.selectedEntry;
    lastClickTime = other.lastClickTime;
    // While these are null, getScrollPosition gives 0 and refreshEntries skips the scroll bar;
    // both work before addedToMenu has run.
    cancelButton = okButton = backButton = fileNameLabel = nullptr;
    fileNameInput = nullptr;
    scrollBar = nullptr;
    pickingFile = other.pickingFile;
    successCommand = other.successCommand;
    infoProc = other.infoProc;
    hasTextBox = other.hasTextBox;
    tempUserVar = other.tempUserVar;
    useIdentifier = other.useIdentifier;
}

bool UIFilePicker::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("baseDirectory") == 0)
        baseDirectory = tokens.readString(false);
    else if (keyword.compareNoCase("addExtension") == 0)
        extensions.push_back(tokens.readString(false));
    else if (keyword.compareNoCase("pickingFile") == 0)
        pickingFile = tokens.readBool(false);
    else if (keyword.compareNoCase("successCommand") == 0)
        successCommand = tokens.readString(false);
    else if (keyword.compareNoCase("tempUserVar") == 0)
        tempUserVar.setup(tokens.readString(false), "");
    else if (keyword.compareNoCase("textBox") == 0)
        hasTextBox = tokens.readBool(false);
    else if (keyword.compareNoCase("infoProc") == 0)
        infoProc = tokens.readString(false);
    else if (keyword.compareNoCase("useIdentifier") == 0)
        useIdentifier = true;
    else
        return parseBaseParm(keyword, tokens);
    // A keyword handled above gives false; parseBaseParm answers for the rest. useIdentifier is a
    // bare word and reads no value after it.
    return false;
}

bool UIFilePicker::isPlainName(const String& name)
{
    if (name.empty() || name.find('/') != String::npos || name.find('\\') != String::npos)
        return false;
    return FileSystem::checkRelativeName(name);
}

bool UIFilePicker::madeChild(const UIWidget* widget) const
{
    // The null test is needed because children that were not made are null too and would compare
    // equal to a null widget.
    return widget && (widget == cancelButton || widget == okButton || widget == backButton ||
                      widget == fileNameLabel || widget == static_cast<const UIWidget*>(fileNameInput) ||
                      widget == static_cast<const UIWidget*>(scrollBar));
}

// ---- Geometry ----

int UIFilePicker::visibleRowCount() const
{
    // A picker 300 high has (300 - 30 - 30) / 15 = 16 rows, or 18 with a provider, which has no
    // heading. One too low for its margins gives 0 instead of a negative count.
    const int rows = static_cast<int>((getSize().y - headerHeight() - buttonRowHeight) / rowHeight);
    return rows > 0 ? rows : 0;
}

int UIFilePicker::getScrollPosition() const
{
    return scrollBar ? scrollBar->getScrollPosition() : 0;
}

int UIFilePicker::entryAt(int x, int y) const
{
    (void)x;
    const float dy = static_cast<float>(y) - (getScreenPosition(false).y + headerHeight());
    // Tested before the cast, which rounds toward zero and would turn a point 5 above the list
    // into row 0.
    if (dy < 0.0f)
        return -1;
    const int row = static_cast<int>(dy / rowHeight);
    if (row >= visibleRowCount())
        return -1;
    // With 10 entries scrolled off, a point 32 below the top of the list is in row 2 and means
    // entry 12.
    const int index = row + getScrollPosition();
    return index < static_cast<int>(entries.size()) ? index : -1;
}

// ---- Children ----

UIWidget* UIFilePicker::makeButton(const Vector2& at, const String& text, const String& word)
{
    auto* button = new UIWidget;
    button->settings.position = at;
    button->settings.size = Vector2(50.0f, 15.0f);
    button->setText(text);
    // In a menu named "load", with the default widget name, this gives "widgetCommand
    // load::FilePicker back". The word must be one that runCommand compares against.
    button->addCommand(formatString("widgetCommand %s::%s %s", getMenuName().c_str(),
                                    settings.internalName.c_str(), word.c_str()));
    button->settings.canClick = true;
    button->setHoverColor(getPaletteColor(2));
    loadSelectSound(button->settings.clickSound);
    button->settings.drawOrder = settings.drawOrder + 1.0f;
    button->settings.parentWidget = this;
    menu->addWidget(button);
    return button;
}

void UIFilePicker::addedToMenu()
{
    if (!menu)
        return;
    const Vector2 extent = getSize();
    // For a picker at (100, 50), 300 by 300 in size, the buttons are at y 335 and at x 110, 180
    // and 250. The file name label goes 15 higher, at y 320.
    Vector2 row(settings.position.x + 10.0f, settings.position.y + extent.y - 15.0f);
    if (hasTextBox) {
        row.y -= 15.0f;
        fileNameLabel = new UIWidget;
        fileNameLabel->settings.position = row;
        fileNameLabel->settings.size = Vector2(50.0f, 15.0f);
        fileNameLabel->setText("$$FileName$$:");
        fileNameLabel->settings.drawOrder = settings.drawOrder + 1.0f;
        fileNameLabel->settings.parentWidget = this;
        menu->addWidget(fileNameLabel);
        fileNameInput = new UITextInput;
        fileNameInput->settings.position = Vector2(row.x + 70.0f, row.y);
        fileNameInput->settings.size = Vector2(50.0f, 20.0f);
        // Sharing tempUserVar lets typedName read the box and lets a click on a row fill it.
        if (tempUserVar.isValid(false))
            fileNameInput->setUserVar(tempUserVar.getName(), String());
        fileNameInput->settings.drawOrder = settings.drawOrder + 1.0f;
        fileNameInput->settings.parentWidget = this;
        menu->addWidget(fileNameInput);
        row.y += 15.0f;
    }
    // A provider's entries contain no folders to go back from. The x step below is taken either
    // way, so Cancel and Ok keep their places.
    if (infoProc.empty())
        backButton = makeButton(row, "$$Back$$", "back");
    row.x += 70.0f;
    cancelButton = makeButton(row, "$$Cancel$$", "cancel");
    row.x += 70.0f;
    okButton = makeButton(row, "$$Ok$$", "ok");
    scrollBar = new UIScrollBar;
    scrollBar->ownedByWidget = true;
    scrollBar->settings.position = Vector2(settings.position.x + extent.x - 16.0f, settings.position.y);
    scrollBar->settings.size = Vector2(16.0f, extent.y);
    scrollBar->settings.drawOrder = settings.drawOrder + 1.0f;
    scrollBar->settings.parentWidget = this;
    scrollBar->hideIfNotNeeded = true;
    menu->addWidget(scrollBar);
}

// ---- Listing ----

void UIFilePicker::refreshEntries()
{
    // Cleared first, so that without a command system or file system the list is empty and not
    // stale.
    entries.clear();
    if (!infoProc.empty()) {
        std::vector<Info> infos;
        if (gCommandSystem)
            gCommandSystem->getInfoList(infoProc, infos);
        for (const Info& info : infos)
            entries.push_back(FileDesc{info.text, info.value, false});
    } else if (gFileSystem) {
        // Nothing is put between the two parts, so baseDirectory must end in its own separator for
        // a subfolder to be found.
        const String directory = baseDirectory + currentDirectory;
        std::vector<String> folders;
        gFileSystem->listDirectories(directory, folders, AssetFileType);
        // Folders an archive names come with a trailing "/".
        for (String& folder : folders)
            folder = FileSystem::removeTrailingSlash(folder);
        // Folders and files are sorted apart, which keeps the folders on top.
        sortNoCase(folders);
        for (const String& folder : folders)
            entries.push_back(FileDesc{folder, String(), true});
        std::vector<String> files;
        // With no extensions set this search does not run and the list holds folders only.
        for (const String& extension : extensions)
            gFileSystem->findFiles(directory, extension, files, AssetFileType, false, false, true);
        sortNoCase(files);
        for (const String& file : files)
            entries.push_back(FileDesc{file, String(), false});
    }
    // The bar exists only after addedToMenu; its range has to follow the new number of entries.
    if (scrollBar)
        scrollBar->setRange(static_cast<int>(entries.size()), visibleRowCount());
}

void UIFilePicker::clearSelection()
{
    // Both are reset together, so the next click on a row counts as a first click.
    selectedEntry = -1;
    lastClickTime = Time();
}

void UIFilePicker::enterDirectory(const String& name)
{
    // A listed name that would climb out of the base is never entered.
    if (!isPlainName(name))
        return;
    // name may refer into entries, as it does from the Ok button, so it has to be used before
    // refreshEntries clears that list. "maps" and "cave" join to "maps/cave"; the first level gets
    // no leading slash.
    currentDirectory = (currentDirectory.empty() ? String() : FileSystem::addTrailingSlash(currentDirectory)) + name;
    refreshEntries();
    clearSelection();
    // activate may have set "Open" for the folder that has just been entered.
    if (okButton)
        okButton->setText("Ok");
}

void UIFilePicker::goBack()
{
    // One level up; from the first level below the base, the base itself.
    const String trimmed = FileSystem::removeTrailingSlash(currentDirectory);
    const size_t slash = trimmed.rfind('/');
    // "maps/cave" becomes "maps", and "maps" becomes "".
    currentDirectory = slash == String::npos ? String() : String(trimmed.substr(0, slash));
    refreshEntries();
    clearSelection();
}

// ---- The choice ----

String UIFilePicker::typedName() const
{
    return tempUserVar.isValid(false) ? tempUserVar.getString() : String();
}

String UIFilePicker::resultName(const FileDesc& entry) const
{
    return useIdentifier ? entry.identifier : entry.name;
}

String UIFilePicker::getResult() const
{
    // A text box needs no selected row; without one the selected row must be a file. In folder
    // "maps/cave" the entry "a.map" gives "maps/cave/a.map", without baseDirectory in front.
    const bool entryChosen = selectedEntry >= 0 && selectedEntry < static_cast<int>(entries.size()) &&
                             !entries[static_cast<size_t>(selectedEntry)].isDirectory;
    if (!hasTextBox && !entryChosen)
        return String();
    String result = currentDirectory;
    if (!currentDirectory.empty())
        result += "/";
    if (hasTextBox)
        result += typedName();
    else
        result += resultName(entries[static_cast<size_t>(selectedEntry)]);
    return result;
}

void UIFilePicker::storeResult()
{
    if (!settings.userVar.isValid(false))
        return;
    // When a folder is being picked, the one on display is the result, so the base folder itself
    // is stored as "".
    settings.userVar.setString(pickingFile ? getResult() : currentDirectory);
}

bool UIFilePicker::hasValidChoice() const
{
    if (hasTextBox) {
        const String typed = typedName();
        // A typed name decides alone: a bad one is not rescued by a selected row. It needs an
        // extension from the list, so with no extensions set every typed name is refused.
        if (!typed.empty()) {
            if (!isPlainName(typed))
                return false;
            const String extension = FileSystem::getExtension(typed);
            for (const String& wanted : extensions)
                if (wanted.compareNoCase(extension) == 0)
                    return true;
            return false;
        }
    }
    if (selectedEntry < 0 || selectedEntry >= static_cast<int>(entries.size()))
        return false;
    const FileDesc& entry = entries[static_cast<size_t>(selectedEntry)];
    // The check is on the text that would be stored, so with useIdentifier it is the provider's
    // value that must be a plain name.
    return !entry.isDirectory && isPlainName(resultName(entry));
}

void UIFilePicker::reset()
{
    // entries keeps the old folder's list after this; onShow rebuilds it the next time the menu
    // appears.
    clearSelection();
    currentDirectory.clear();
}

void UIFilePicker::finish()
{
    // The order matters: storeResult reads the selection and folder that reset clears, and the
    // success line may read the stored variable.
    storeResult();
    if (!successCommand.empty())
        runCommand(successCommand);
    reset();
    runCommand("menuCommand hide");
}

// ---- Input ----

void UIFilePicker::activate(int button, bool pressed, int x, int y)
{
    if (button != 0 || !pressed)
        return;
    const int index = entryAt(x, y);
    const Time clickTime = now();
    // -1 is ruled out first, because it would equal a selectedEntry of -1 and pass for a second
    // click on the same row.
    if (index != -1 && index == selectedEntry && gUISystem && gUISystem->isDoubleClick(clickTime, lastClickTime)) {
        // A copy and not a reference, since enterDirectory rebuilds entries.
        const FileDesc entry = entries[static_cast<size_t>(index)];
        if (entry.isDirectory) {
            enterDirectory(entry.name);
            return;
        }
        // When folders are being picked, a double click on a file falls through and merely selects
        // it.
        if (pickingFile) {
            if (hasValidChoice())
                finish();
            return;
        }
    }
    // A click off the rows gives -1 here and so drops the selection.
    selectedEntry = index;
    lastClickTime = clickTime;
    if (index == -1)
        return;
    const FileDesc& entry = entries[static_cast<size_t>(index)];
    // A folder's name is put in the box as well, because update clears a selection whose name
    // differs from the typed text.
    if (hasTextBox && tempUserVar.isValid(false))
        tempUserVar.setString(entry.name);
    if (entry.isDirectory && okButton)
        okButton->setText("Open");
}

void UIFilePicker::runCommand(const String& line)
{
    String command;
    CommandArgs args;
    if (gCommandSystem)
        gCommandSystem->parseCommandLine(line, command, args);
    // Without a command system, command stays empty and the line goes to the base widget like an
    // ordinary menu line.
    if (command.compareNoCase("widgetCommand") != 0) {
        UIWidget::runCommand(line);
        return;
    }
    if (args.empty())
        return;
    const String& word = args[0];
    if (word.compareNoCase("back") == 0) {
        goBack();
    } else if (word.compareNoCase("cancel") == 0) {
        // The user variable keeps its value and the success line is not run.
        reset();
        UIWidget::runCommand("menuCommand hide");
    } else if (word.compareNoCase("ok") == 0) {
        // A selected folder is entered before anything is confirmed. With none selected, folder
        // picking confirms the current folder without a check, while file picking needs a valid
        // choice.
        const bool folderSelected = selectedEntry >= 0 && selectedEntry < static_cast<int>(entries.size()) &&
                                    entries[static_cast<size_t>(selectedEntry)].isDirectory;
        // The button reads "Open" over a folder, whatever is being picked.
        if (folderSelected)
            enterDirectory(entries[static_cast<size_t>(selectedEntry)].name);
        else if (!pickingFile || hasValidChoice())
            finish();
        else if (gGameClient)
            gGameClient->showInvalidActionMessage("$$NothingSelected$$", false);
    }
}

void UIFilePicker::onShow(bool firstTime)
{
    // The base applies the menu file's first value of the variable, which
    // the listing below reads.
    UIWidget::onShow(firstTime);
    refreshEntries();
}

void UIFilePicker::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (!hasTextBox || selectedEntry < 0 || selectedEntry >= static_cast<int>(entries.size()))
        return;
    // Typing over the name ends the selection, and the typed name alone counts from then on.
    if (entries[static_cast<size_t>(selectedEntry)].name != typedName())
        clearSelection();
}

// ---- Drawing ----

void UIFilePicker::draw()
{
    if (!isVisible(false))
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getSize();
    drawQuad(background, at.x, at.y, at.x + extent.x, at.y + extent.y, getPaletteColor(0));
    if (infoProc.empty())
        drawText(at, baseDirectory + currentDirectory, getPaletteColor(0), settings.useTextBackdrop,
                 settings.textBackgroundAlpha);
    int mouseX = 0, mouseY = 0;
    getMouse(mouseX, mouseY);
    // The same test as for a click, so the hovered row is the one a press would select.
    const int hovered = entryAt(mouseX, mouseY);
    const int first = getScrollPosition();
    // With 20 entries, 16 rows and first at 10, this is min(25, 19) = 19. An empty list gives -1
    // and the loop does not run.
    const int last = std::min(first + visibleRowCount() - 1, static_cast<int>(entries.size()) - 1);
    for (int i = first; i <= last; ++i) {
        const FileDesc& entry = entries[static_cast<size_t>(i)];
        // The order of the tests sets the precedence: selected, then hovered, then folder.
        int color = 0;
        if (i == selectedEntry)
            color = 1;
        else if (i == hovered)
            color = 2;
        else if (entry.isDirectory)
            color = 5;
        const Vector2 place(at.x, at.y + static_cast<float>(i - first) * rowHeight + headerHeight());
        drawText(place, entry.name, getPaletteColor(color), settings.useTextBackdrop, settings.textBackgroundAlpha);
    }
}
