/*
 * Fills a menu list with rows, tracks which are selected, passes the choice on and draws the rows
 * that fit. Keywords read by parseParm set the fields, and addedToMenu builds a scroll bar from
 * them, so the layout keywords have to be read before the list joins its menu. Showing the list
 * fills the rows and clears the selection, while a refresh fills them again and keeps the row
 * number. Clicks, highlight queries and drawing find the row under a point with rowAt. Selected
 * rows are known by number, because each fill throws the old row objects away.
 */
#include "ui/widgets/UIList.h"

#include <map>
#include <vector>

#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIScrollBar.h"

namespace {

const int UsageInterface = 6;
// The location kind of the user folder (settings, saves).
const int UserFileType = 4;
// The palette colours of selected and disabled rows.
const int SelectedRowColor = 1;
const int DisabledRowColor = 4;

using Reader = void (*)(UIList& l, Tokenizer& t);

// Pairs a keyword with a function that takes its value from the tokenizer and stores it in the
// list. The lambdas capture nothing, which is what lets them convert to the plain Reader pointer.
// A reader has to consume exactly its own value, or the next keyword would be read from the wrong
// token.
const struct {
    const char* keyword;
    Reader read;
} listKeywords[] = {
    {"directory", [](UIList& l, Tokenizer& t) { l.directory = t.readString(false); }},
    {"extension", [](UIList& l, Tokenizer& t) { l.extension = t.readString(false); }},
    {"fileType",
     [](UIList& l, Tokenizer& t) { l.fileType = t.readString(false).compareNoCase("user") == 0 ? UserFileType : 0; }},
    {"itemHeight",
     [](UIList& l, Tokenizer& t) {
         // Other methods divide by the row height, so zero or a negative number falls back to the
         // default: 14 stays 14, while -5 becomes 10.
         const int height = t.readInt(false);
         l.itemHeight = height > 0 ? height : UIList::defaultItemHeight;
     }},
    {"directoryVar", [](UIList& l, Tokenizer& t) { l.bindDirectoryVar(t.readString(false)); }},
    {"ItemSelectedUserVar", [](UIList& l, Tokenizer& t) { l.bindItemSelectedVar(t.readString(false)); }},
    {"infoProc", [](UIList& l, Tokenizer& t) { l.infoProc = t.readString(false); }},
    {"refreshEachFrame", [](UIList& l, Tokenizer& t) { l.refreshEachFrame = t.readBool(false); }},
    {"canSelectMultiple", [](UIList& l, Tokenizer& t) { l.canSelectMultiple = t.readBool(false); }},
    {"runCommandOnSelect", [](UIList& l, Tokenizer& t) { l.runCommandOnSelect = t.readBool(false); }},
    {"scrollBarOffset", [](UIList& l, Tokenizer& t) { l.scrollBarOffset = t.readVector2(); }},
    {"scrollBarSize", [](UIList& l, Tokenizer& t) { l.scrollBarSize = t.readVector2(); }},
    {"userVarHoldsName", [](UIList& l, Tokenizer& t) { l.userVarHoldsName = t.readBool(false); }},
    {"doubleClickRedirect", [](UIList& l, Tokenizer& t) { l.doubleClickRedirect = t.readString(false); }},
    {"selectFirstItem", [](UIList& l, Tokenizer& t) { l.selectFirstItem = t.readBool(false); }},
    {"resetOnChange", [](UIList& l, Tokenizer& t) { l.resetOnChange = t.readBool(false); }},
    {"resetOnShow", [](UIList& l, Tokenizer& t) { l.resetOnShow = t.readBool(false); }},
    {"SelectedTexture",
     [](UIList& l, Tokenizer& t) { loadShaderResource(t.readString(false), UsageInterface, l.selectedTexture); }},
    {"SelectedTextureOffset", [](UIList& l, Tokenizer& t) { l.selectedTextureOffset = t.readVector2(); }},
    {"SelectedTextureSize", [](UIList& l, Tokenizer& t) { l.selectedTextureSize = t.readVector2(); }},
};

// Gives null for an unknown keyword, which parseParm takes as the sign to ask the base widget.
Reader findReader(const String& keyword)
{
    // Built from the table on the first call and kept for later ones. Should a keyword stand twice
    // in the table, emplace keeps the first.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : listKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

UIList::UIList() = default;

// The scroll bar is the menu's widget and goes with it.
UIList::~UIList() = default;

// Takes over the state as well as the settings: selection, marks and click history come along. A
// field added to the class has to be added here by hand, or copies would not receive it.
void UIList::copyListFrom(const UIList& other)
{
    copyBaseFrom(other);
    rows.clear();
    // An empty slot is copied as an empty slot, so the row numbers in selectedIndex and
    // multiSelected still mean the same rows.
    for (const auto& row : other.rows) {
        std::unique_ptr<UIListBaseItem> copied;
        if (row)
            copied = std::make_unique<UIListBaseItem>(*row);
        rows.push_back(std::move(copied));
    }
    directory = other.directory;
    extension = other.extension;
    fileType = other.fileType;
    itemHeight = other.itemHeight;
    selectedIndex = other.selectedIndex;
    multiSelected = other.multiSelected;
    lastClickedIndex = other.lastClickedIndex;
    lastClickTime = other.lastClickTime;
    directoryVar = other.directoryVar;
    itemSelectedVar = other.itemSelectedVar;
    infoProc = other.infoProc;
    refreshEachFrame = other.refreshEachFrame;
    canSelectMultiple = other.canSelectMultiple;
    runCommandOnSelect = other.runCommandOnSelect;
    // A pointer to the template menu's bar would outlive that menu.
    scrollBar = nullptr;
    scrollBarOffset = other.scrollBarOffset;
    scrollBarSize = other.scrollBarSize;
    userVarHoldsName = other.userVarHoldsName;
    doubleClickRedirect = other.doubleClickRedirect;
    selectFirstItem = other.selectFirstItem;
    resetOnChange = other.resetOnChange;
    resetOnShow = other.resetOnShow;
    selectedTexture = other.selectedTexture;
    selectedTextureOffset = other.selectedTextureOffset;
    selectedTextureSize = other.selectedTextureSize;
}

// The list's own keywords are tried first, so one of them would hide a base keyword of the same
// name. False is the answer once a keyword has been read here; for others the base widget's answer
// is passed on.
bool UIList::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIList::bindDirectoryVar(const String& name)
{
    directoryVar.setup(name, "");
}

void UIList::bindItemSelectedVar(const String& name)
{
    itemSelectedVar.setup(name, "");
}

// ---- Rows ----

int UIList::visibleRowCount() const
{
    // Only whole rows count, since the division below drops the remainder: a height of 95 with
    // rows of 10 gives 9. The guard is needed because itemHeight is public and can be set without
    // the keyword's check.
    if (itemHeight <= 0)
        return 0;
    return static_cast<int>(getSize().y) / itemHeight;
}

int UIList::getScrollPosition() const
{
    return scrollBar ? scrollBar->getScrollPosition() : 0;
}

// Counts whole rows from the list's top edge and adds the scroll position. With the top at 100,
// rows of 10 and a scroll position of 3, a point at y 125 gives 25 / 10 + 3 = 5. The result can
// still name an empty slot, so callers that use the row test its pointer too.
int UIList::rowAt(int x, int y) const
{
    if (!containsPoint(x, y) || itemHeight <= 0)
        return -1;
    const int top = static_cast<int>(getScreenPosition(false).y);
    const int index = (y - top) / itemHeight + getScrollPosition();
    return index >= 0 && index < getRowCount() ? index : -1;
}

// Builds the rows anew from one of two sources: the provider named by infoProc if there is one,
// otherwise the files of the directory. It leaves selectedIndex alone, so the caller has to bring
// the selection in line afterwards, as onShow and refreshContents do.
void UIList::fillRows()
{
    rows.clear();
    if (!infoProc.empty()) {
        std::vector<Info> infos;
        if (gCommandSystem)
            gCommandSystem->getInfoList(infoProc, infos);
        for (const Info& info : infos) {
            auto row = std::make_unique<UIListBaseItem>();
            row->text = info.text;
            row->value = info.value;
            row->helpText = info.help;
            row->extraText = info.secondText;
            row->enabled = info.enabled;
            rows.push_back(std::move(row));
        }
    } else {
        // A valid bound variable overwrites the directory at each fill, so a change to it shows at
        // the next one.
        if (directoryVar.isValid(false))
            directory = directoryVar.getString();
        std::vector<String> names;
        if (gFileSystem)
            gFileSystem->findFiles(directory, extension, names, fileType, false, false, true);
        for (const String& name : names) {
            // A file row gets a text but no value. The user variable therefore receives the file's
            // name only while userVarHoldsName is on, as it is by default, and getSelectedValue
            // gives an empty string for such a row.
            auto row = std::make_unique<UIListBaseItem>();
            row->text = FileSystem::removeExtension(name);
            rows.push_back(std::move(row));
        }
    }
    // There is one mark per row, kept by row number, for the toggle in activate to work on.
    if (canSelectMultiple)
        multiSelected.resize(rows.size(), false);
    if (scrollBar) {
        // Set before the range, so that setRange already works with the current choice.
        scrollBar->resetOnRangeChange = resetOnChange;
        scrollBar->setRange(getRowCount(), visibleRowCount());
    }
}

// ---- Selection ----

void UIList::select(int index)
{
    if (index < 0 || index >= getRowCount() || !rows[static_cast<size_t>(index)])
        return;
    selectedIndex = index;
    const UIListBaseItem& row = *rows[static_cast<size_t>(index)];
    // The bound variable gets either the shown text or the row's value. The second variable is a
    // plain flag for whether something is selected: "1" here, "0" in clearSelection.
    setUserVarValue(userVarHoldsName ? row.text : row.value);
    if (itemSelectedVar.isValid(false))
        itemSelectedVar.setString("1");
}

// Empties the user variable along with the index, so a reader of it does not see the last choice.
// The marks of a multiple selection are not touched.
void UIList::clearSelection()
{
    selectedIndex = -1;
    setUserVarValue(String());
    if (itemSelectedVar.isValid(false))
        itemSelectedVar.setString("0");
}

// On false, out keeps what it held, so the caller has to test the result or start from an empty
// string.
bool UIList::getSelectedValue(String& out) const
{
    if (selectedIndex < 0 || selectedIndex >= getRowCount() || !rows[static_cast<size_t>(selectedIndex)])
        return false;
    out = rows[static_cast<size_t>(selectedIndex)]->value;
    return true;
}

// In single mode the result holds exactly one string, which is empty when nothing is selected. In
// multiple mode it comes from the marks alone, in row order, and may have no entries.
void UIList::getSelectedValues(Array<String>& out) const
{
    out.clear();
    if (!canSelectMultiple) {
        String value;
        getSelectedValue(value);
        out.push_back(value);
        return;
    }
    // Both sizes bound the loop, because the marks are brought in line with the rows only by
    // fillRows, and only while multiple selection is on.
    for (size_t i = 0; i < rows.size() && i < multiSelected.size(); ++i)
        if (multiSelected[i] && rows[i])
            out.push_back(rows[i]->value);
}

bool UIList::isRowSelected(int index) const
{
    // selectedIndex counts in both modes, since onShow can select the first row even in a multiple
    // selection.
    if (index == selectedIndex)
        return true;
    return canSelectMultiple && index >= 0 && index < static_cast<int>(multiSelected.size()) &&
           multiSelected[static_cast<size_t>(index)];
}

// ---- Input ----

void UIList::activate(int button, bool pressed, int x, int y)
{
    // Only the press counts: acting on the release as well would undo a toggle at once.
    if (button != 0 || !pressed)
        return;
    const int index = rowAt(x, y);
    if (index == -1 || !rows[static_cast<size_t>(index)] || !rows[static_cast<size_t>(index)]->enabled)
        return;
    // The modes are tested in a fixed order and exclude each other. A command row runs its value
    // and leaves selection and variables alone, and a toggle flips its mark without calling
    // select.
    if (runCommandOnSelect) {
        runCommand(rows[static_cast<size_t>(index)]->value);
        return;
    }
    if (canSelectMultiple) {
        if (index < static_cast<int>(multiSelected.size()))
            multiSelected[static_cast<size_t>(index)] = !multiSelected[static_cast<size_t>(index)];
        return;
    }
    select(index);
    const Time now = gTimerSystem ? gTimerSystem->getTime() : Time();
    // A double click needs two clicks on the same row. The first click on row 3 finds
    // lastClickedIndex at -1 and only stores 3; the second finds 3 and, if it came soon enough,
    // clicks the target. The row was selected above, so the target already finds it in the user
    // variable.
    if (!doubleClickRedirect.empty() && lastClickedIndex == selectedIndex && gUISystem &&
        gUISystem->isDoubleClick(now, lastClickTime))
        if (UIWidget* target = gUISystem->findWidget(doubleClickRedirect)) {
            target->clickAtCenter(0, true);
            target->clickAtCenter(0, false);
        }
    lastClickTime = now;
    lastClickedIndex = selectedIndex;
}

bool UIList::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    // The bar may lie over the rows, so a point on it is not taken for the row beneath.
    if (scrollBar && scrollBar->isNeeded() && scrollBar->containsPoint(x, y))
        return false;
    const int index = rowAt(x, y);
    if (index == -1 || !rows[static_cast<size_t>(index)])
        return false;
    // Disabled rows give their help as well, since enabled is not tested here.
    text = rows[static_cast<size_t>(index)]->helpText;
    secondText = rows[static_cast<size_t>(index)]->extraText;
    return true;
}

// ---- Life cycle ----

void UIList::addedToMenu()
{
    if (!menu)
        return;
    // Only a raw pointer is kept here, and the bar is fully set up before addWidget hands it to
    // the menu.
    scrollBar = new UIScrollBar;
    scrollBar->ownedByWidget = true;
    // One nonzero part of offset or size is enough to count as a placement. With the list at (50,
    // 40) and an offset of (180, 0) the bar stands at (230, 40); with all four at zero it is
    // fitted to the list's own rectangle.
    const bool placed = scrollBarOffset.x != 0.0f || scrollBarOffset.y != 0.0f || scrollBarSize.x != 0.0f ||
                        scrollBarSize.y != 0.0f;
    if (placed) {
        scrollBar->settings.position = settings.position + scrollBarOffset;
        scrollBar->settings.size = scrollBarSize;
    } else {
        scrollBar->fitTo(settings.position, getSize());
    }
    scrollBar->settings.drawOrder = settings.drawOrder + 1.0f;
    scrollBar->hideIfNotNeeded = true;
    scrollBar->settings.parentWidget = this;
    scrollBar->resetOnShow = resetOnShow;
    scrollBar->resetOnRangeChange = resetOnChange;
    menu->addWidget(scrollBar);
}

void UIList::onShow(bool firstTime)
{
    (void)firstTime;
    // Clearing comes after the fill and before the first row is selected; done last, it would wipe
    // out the new choice.
    fillRows();
    clearSelection();
    if (selectFirstItem)
        select(0);
}

void UIList::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (refreshEachFrame)
        refreshContents();
}

// Keeps the row number through a refill, not the row's text. The variable is written again because
// the row now at that number may be a different one. If row 7 was selected and 5 rows are left,
// row 4 is taken. With no selection, select(-1) does nothing, so none is made.
void UIList::refreshContents()
{
    fillRows();
    if (rows.empty()) {
        // Nothing is left to name.
        if (selectedIndex != -1)
            clearSelection();
        return;
    }
    if (selectedIndex < getRowCount())
        select(selectedIndex);
    else
        select(getRowCount() - 1);
}

// The bar is a separate widget of the menu, so it has to be shown and hidden along with the list.
void UIList::setShown(bool value)
{
    UIWidget::setShown(value);
    if (scrollBar)
        scrollBar->setShown(value);
}

// ---- Drawing ----

void UIList::draw()
{
    if (!isVisible(false))
        return;
    int mouseX = 0, mouseY = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(mouseX, mouseY);
    // This is -1 when the mouse is over no row, which no drawn row can match.
    const int hovered = rowAt(mouseX, mouseY);
    const Vector2 origin = getScreenPosition(false);
    const float height = getSize().y;
    const int visibleRows = visibleRowCount();
    GraphicsRenderer* renderer = graphicsRenderer();
    // i is the row's number in the list and starts at the scroll position, while j counts from the
    // top of the visible part.
    int i = getScrollPosition();
    float rowOffset = 0.0f;
    for (int j = 0; j < visibleRows && rowOffset + static_cast<float>(itemHeight) <= height && i < getRowCount();
         ++i, ++j) {
        const UIListBaseItem* row = rows[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        const Vector2 place(origin.x, origin.y + rowOffset);
        const bool rowSelected = isRowSelected(i);
        if (rowSelected && !selectedTexture.isEmpty() && renderer) {
            // The quad is given by two corners: with the row at (20, 50), an offset of (-2, 0) and
            // a size of (100, 10) it runs from (18, 50) to (118, 60).
            const Vector2 corner = place + selectedTextureOffset;
            const Vector2 far = corner + selectedTextureSize;
            renderer->draw2D().draw2DQuad(selectedTexture, corner.x, corner.y, far.x, far.y, getPaletteColor(0),
                                          1.0f, false, false, false, false);
        }
        // The lock after the colour makes the row's own colour codes inert.
        String text;
        // A row that is both selected and disabled gets the selected look.
        if (rowSelected)
            text = getColorCode(SelectedRowColor) + "^l" + row->text;
        else if (!row->enabled)
            text = getColorCode(DisabledRowColor) + row->text;
        else
            text = row->text;
        // Bold is switched on for the hovered row's text alone and off again after it, as settings
        // outlives this call.
        settings.textBold = i == hovered;
        drawText(place, text, settings.color, settings.useTextBackdrop, 0.0f);
        settings.textBold = false;
        rowOffset += static_cast<float>(itemHeight);
    }
}
