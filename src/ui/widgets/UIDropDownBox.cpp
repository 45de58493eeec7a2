/*
 * Lets the player pick a user variable's value from a list that drops down below a closed row. A
 * named info procedure fills the entries, and the variable's value decides which entry's text the
 * closed row shows. Opening enlarges the widget, shows a scroll bar owned by the menu and starts
 * the mouse repeat, which sends mouse events here until the box closes. Drawing and hit testing
 * share the same row arithmetic, so the two must change together.
 */
#include "ui/widgets/UIDropDownBox.h"

#include <vector>

#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/FormControlSupport.h"
#include "ui/widgets/UIScrollBar.h"

using namespace formcontrols;

UIDropDownBox::UIDropDownBox()
{
    loadPicture("Textures/UI/scrollbar_downarrow.tga", arrowTexture);
    loadPicture("Textures/UI/dropdown_bg.tga", closedBackground);
    loadPicture("Textures/UI/dropdown_menu.tga", openBackground);
    loadPicture("Textures/UI/rows01.tga", rowSeparator);
    loadSelectSound(selectSound);
    settings.canClick = true;
    setHoverColor(gUISystem ? gUISystem->getDefaultHoverColor() : white());
}

// The scroll bar is the menu's widget and goes with it.
UIDropDownBox::~UIDropDownBox()
{
    // An open box has a mouse repeat running, which must not outlive the box.
    if (opened)
        stopMouseRepeat();
}

void UIDropDownBox::copyDropDownBoxFrom(const UIDropDownBox& other)
{
    copyBaseFrom(other);
    arrowTexture = other.arrowTexture;
    closedBackground = other.closedBackground;
    openBackground = other.openBackground;
    rowSeparator = other.rowSeparator;
    baseSize = other.baseSize;
    maxSize = other.maxSize;
    arrowSize = other.arrowSize;
    infoProc = other.infoProc;
    entries = other.entries;
    // The other box's scroll bar belongs to its own menu. The copy starts closed and without one,
    // and gets its own in addedToMenu.
    scrollBar = nullptr;
    refreshEachFrame = other.refreshEachFrame;
    selectCommands = other.selectCommands;
    selectSound = other.selectSound;
    opened = false;
    selected = false;
}

// Returns false for the keywords handled here. addSelectCommand may be repeated, and each one adds
// a command.
bool UIDropDownBox::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("baseSize") == 0)
        baseSize = tokens.readVector2();
    else if (keyword.compareNoCase("maxSize") == 0)
        maxSize = tokens.readVector2();
    else if (keyword.compareNoCase("infoProc") == 0)
        infoProc = tokens.readString(false);
    else if (keyword.compareNoCase("refreshEachFrame") == 0)
        refreshEachFrame = tokens.readBool(false);
    else if (keyword.compareNoCase("addSelectCommand") == 0)
        selectCommands.push_back(tokens.readString(false));
    else
        return parseBaseParm(keyword, tokens);
    return false;
}

// ---- Rows ----

int UIDropDownBox::visibleRowCount() const
{
    const float rowHeight = baseSize.y;
    if (rowHeight <= 0.0f)
        return 0;
    // The closed row takes the first row's height out of maxSize. With maxSize.y 110 and rows of
    // 20, (110 - 20) / 20 is 4.5, so 4 whole rows fit.
    const int rows = static_cast<int>((maxSize.y - rowHeight) / rowHeight);
    return rows > 0 ? rows : 0;
}

int UIDropDownBox::firstVisibleRow() const
{
    return scrollBar ? scrollBar->getScrollPosition() : 0;
}

int UIDropDownBox::lastVisibleRow() const
{
    const int last = firstVisibleRow() + visibleRowCount() - 1;
    const int lastEntry = static_cast<int>(entries.size()) - 1;
    // Limits the row to the entries that exist. From row 3 with 4 rows visible the last is 6, but
    // with 5 entries it is 4; an empty list gives -1, so loops over the rows do nothing.
    return last < lastEntry ? last : lastEntry;
}

int UIDropDownBox::rowAt(int x, int y) const
{
    const float rowHeight = baseSize.y;
    if (rowHeight <= 0.0f)
        return -1;
    const Vector2 at = getScreenPosition(false);
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    if (px < at.x || px > at.x + baseSize.x || py < at.y + rowHeight || py > at.y + rowHeight + maxSize.y)
        return -1;
    // With the box at y 50, rows of 20 and the list scrolled to row 3, a pointer at y 95 gives 25
    // / 20, cut to 1, and so row 4. A result past the last visible row becomes -1, so any row
    // returned is a valid index into entries.
    const int row = firstVisibleRow() + static_cast<int>((py - at.y - rowHeight) / rowHeight);
    return row <= lastVisibleRow() ? row : -1;
}

// Matches the variable against the entries' values ignoring case and gives the first match's text;
// a value not in the list shows as empty.
String UIDropDownBox::getShownText() const
{
    if (!settings.userVar.isValid(false))
        return String();
    const String value = settings.userVar.getString();
    for (const Info& entry : entries)
        if (entry.value.compareNoCase(value) == 0)
            return entry.text;
    return String();
}

// ---- Filling ----

void UIDropDownBox::refreshContents()
{
    // Cleared before the tests, so a box without a procedure or a command system ends up with an
    // empty list.
    entries.clear();
    if (!infoProc.empty() && gCommandSystem) {
        std::vector<Info> filled;
        gCommandSystem->getInfoList(infoProc, filled);
        for (Info& entry : filled) {
            // An entry with only a text uses that text as its value too, so choosing it still
            // stores something.
            if (entry.value.empty())
                entry.value = entry.text;
            entries.push_back(entry);
        }
    }
    // The scroll range has to follow the new entry count, since firstVisibleRow comes from the
    // bar.
    if (scrollBar)
        scrollBar->setRange(static_cast<int>(entries.size()), visibleRowCount());
}

void UIDropDownBox::onShow(bool firstTime)
{
    // The base applies the menu file's first value of the variable, which
    // the listing below reads.
    UIWidget::onShow(firstTime);
    refreshContents();
}

void UIDropDownBox::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (refreshEachFrame)
        refreshContents();
}

// Needs baseSize, maxSize and the position to be set already, since the bar is laid out from them
// once, here.
void UIDropDownBox::addedToMenu()
{
    if (!menu)
        return;
    settings.size = baseSize;
    arrowSize = Vector2(baseSize.y, baseSize.y);
    scrollBar = new UIScrollBar;
    scrollBar->ownedByWidget = true;
    // The bar sits inside the right edge of the opened list, below the closed row. At position
    // (10, 20) with baseSize.y 20 and maxSize (200, 120), it starts at (194, 40) and is 100 high.
    scrollBar->settings.position = Vector2(settings.position.x + maxSize.x - 16.0f, settings.position.y + baseSize.y);
    scrollBar->settings.size = Vector2(16.0f, maxSize.y - baseSize.y);
    scrollBar->settings.drawOrder = settings.drawOrder + 1.0f;
    scrollBar->hideIfNotNeeded = true;
    scrollBar->setShown(false);
    scrollBar->settings.parentWidget = this;
    menu->addWidget(scrollBar);
}

// ---- Opening and choosing ----

void UIDropDownBox::open()
{
    settings.size = maxSize;
    selected = true;
    if (scrollBar)
        scrollBar->setShown(true);
    opened = true;
    // Makes mouseButton take the events while the list is open, including clicks outside it; close
    // must undo this.
    startMouseRepeat(false);
}

void UIDropDownBox::close()
{
    settings.size = baseSize;
    selected = false;
    if (scrollBar)
        scrollBar->setShown(false);
    opened = false;
    stopMouseRepeat();
}

// The first left press opens the list. A later one goes to the scroll bar if the bar takes it, and
// otherwise chooses the row under the mouse and closes; a press on no row closes without changing
// the variable.
void UIDropDownBox::activate(int button, bool pressed, int x, int y)
{
    (void)x, (void)y;
    if (button != 0 || !pressed)
        return;
    if (!opened) {
        open();
        return;
    }
    int mouseX = 0, mouseY = 0;
    getMouse(mouseX, mouseY);
    // The bar is asked first because it lies over the rows; a press it takes leaves the list open.
    if (scrollBar && scrollBar->mouseButton(0, true, mouseX, mouseY))
        return;
    const int row = rowAt(mouseX, mouseY);
    if (row != -1) {
        // The value is stored before the commands run, so they find the new choice in the
        // variable.
        setUserVarValue(entries[static_cast<size_t>(row)].value);
        runCommands(selectCommands);
        playSound(selectSound);
    }
    close();
}

bool UIDropDownBox::mouseButton(int button, bool pressed, int x, int y)
{
    if (!mouseRepeating)
        return UIWidget::mouseButton(button, pressed, x, y);
    if (isVisible(false)) {
        // While open, the box claims every event. Releases and other buttons do nothing in
        // activate, so letting go after the opening press neither chooses nor closes.
        activate(button, pressed, x, y);
        return true;
    }
    // A box hidden while open gives up the mouse instead of holding on to it.
    close();
    return false;
}

// ---- Drawing ----

void UIDropDownBox::draw()
{
    if (!isVisible(false))
        return;
    const Vector2 at = getScreenPosition(false);
    const Vector2 extent = getSize();
    const Color white = formcontrols::white();
    drawQuad(opened ? openBackground : closedBackground, at.x, at.y, at.x + extent.x, at.y + extent.y, white);
    drawText(Vector2(at.x + 2.0f, at.y), getShownText(), white, settings.useTextBackdrop,
             settings.textBackgroundAlpha);
    drawQuad(arrowTexture, at.x + extent.x - arrowSize.x, at.y, at.x + extent.x, at.y + arrowSize.y, white);
    if (!selected)
        return;
    const float rowHeight = baseSize.y;
    if (opened)
        drawQuad(rowSeparator, at.x, at.y + rowHeight - 1.0f, at.x + baseSize.x, at.y + rowHeight + 0.5f, white);
    // Stays -1, which no drawn row matches, unless the box is highlighted and has a hover colour.
    int hovered = -1;
    if (settings.hasHoverColor && gUISystem && gUISystem->isHighlightedWidget(this)) {
        int mouseX = 0, mouseY = 0;
        getMouse(mouseX, mouseY);
        hovered = rowAt(mouseX, mouseY);
    }
    const int first = firstVisibleRow();
    const int last = lastVisibleRow();
    for (int i = first; i <= last; ++i) {
        // Rows are placed relative to the first visible one: with first at 3, row 4 is drawn two
        // row heights below the top of the box.
        const Vector2 place(at.x, at.y + rowHeight + static_cast<float>(i - first) * rowHeight);
        const String& text = entries[static_cast<size_t>(i)].text;
        if (i == hovered) {
            // The bold flag belongs to the whole widget, so it is switched off again before the
            // next row is drawn.
            settings.textBold = true;
            drawText(place, text, settings.hoverColor, settings.useTextBackdrop, settings.textBackgroundAlpha);
            settings.textBold = false;
        } else {
            drawText(place, text, white, settings.useTextBackdrop, settings.textBackgroundAlpha);
        }
    }
}
