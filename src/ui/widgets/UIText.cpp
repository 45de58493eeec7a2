/*
 * Shows a long text in a panel with a scroll bar. The text comes from a menu keyword, a text file
 * or the widget's text sources; update fetches it and wrapText breaks it into lines and works out
 * how many fit. refreshText then joins the lines in view, starting at the bar's position, into
 * wideText. Wrapping and showing are tied by two marks: shownFirstLine set to -1 forces the
 * visible text to be rebuilt, and rangeStale makes the bar learn the new line count. The bar is
 * created in addedToMenu, so the other methods must cope with having none.
 */
#include "ui/widgets/UIText.h"

#include <map>

#include "assets/LocalizationSystem.h"
#include "assets/Resource.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "render/TextDrawing.h"
#include "ui/UIMenu.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/WidgetSettings.h"

namespace {

enum Key { KeyHome = 199, KeyUp = 200, KeyPageUp = 201, KeyEnd = 207, KeyDown = 208, KeyPageDown = 209 };

using Reader = void (*)(UIText& w, Tokenizer& t);

const struct {
    const char* keyword;
    Reader read;
} textKeywords[] = {
    {"scrollBarOffset", [](UIText& w, Tokenizer& t) { w.scrollBarOffset = t.readVector2(); }},
    {"scrollBarSize", [](UIText& w, Tokenizer& t) { w.scrollBarSize = t.readVector2(); }},
    // Replaces the base keyword: no narrow text, no hover colour.
    {"text", [](UIText& w, Tokenizer& t) { w.setWrappedText(t.readString(false)); }},
    {"keyboardControl", [](UIText& w, Tokenizer& t) { w.keyboardControl = t.readBool(false); }},
    {"resetOnShow", [](UIText& w, Tokenizer& t) { w.resetOnShow = t.readBool(false); }},
    {"onlyUpdateOnShow", [](UIText& w, Tokenizer& t) { w.onlyUpdateOnShow = t.readBool(false); }},
};

// Since this table is asked before the base class, its "text" row hides the base keyword of that
// name. Null sends the keyword on to parseBaseParm.
Reader findReader(const String& keyword)
{
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : textKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

// The file sources by name: the enumeration spells out only what the base
// names.
UITextSource sourceNamed(const char* name)
{
    return getUITextSourceNames().nameToNum(name, true);
}

UCString translated(const UCString& text)
{
    UCString out = gLocalizationSystem ? gLocalizationSystem->translate(text) : text;
    // Turns a backslash followed by the letter n into a real line feed. This has to happen before
    // wrapping, which breaks lines at the line feed character.
    out.replaceAll(UCString(U"\\n"), UCString(U"\n"));
    return out;
}

} // namespace

UIText::UIText()
{
    // Held keys repeat.
    settings.ignoreRepeatedKeys = false;
}

// The lines are copied as already wrapped. The scroll bar is not copied: a copy gets its own when
// it is added to a menu.
void UIText::copyTextFrom(const UIText& other)
{
    copyBaseFrom(other);
    fileName = other.fileName;
    lines = other.lines;
    visibleLines = other.visibleLines;
    scrollBarOffset = other.scrollBarOffset;
    scrollBarSize = other.scrollBarSize;
    keyboardControl = other.keyboardControl;
    resetOnShow = other.resetOnShow;
    onlyUpdateOnShow = other.onlyUpdateOnShow;
}

bool UIText::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

// ---- Wrapping ----

float UIText::measureWidth(const UCString& text) const
{
    // A width of 0 without a renderer means that no line is ever found too wide, so wrapText then
    // breaks at line feeds alone.
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer || text.empty())
        return 0.0f;
    float width = 0.0f, height = 0.0f;
    renderer->textDrawing().getTextSizeWide(settings.font, text, width, height);
    return width;
}

void UIText::setWrappedText(const String& text)
{
    UCString wide;
    wide.setFromString(text);
    wrapText(translated(wide));
}

void UIText::wrapText(const UCString& text)
{
    if (scrollBar)
        rangeStale = true;
    // No line has this index, so the next refreshText rebuilds the shown text even if the bar has
    // not moved.
    shownFirstLine = -1;
    lines.clear();
    // The bar takes its width plus a gap of 2 from the panel: 200 with a bar of 16 leaves 182 for
    // the text.
    float available = getSize().x;
    if (scrollBar)
        available -= 2.0f + scrollBar->getSize().x;

    // The line holds finished words with their spaces, and word holds the letters since the last
    // space. In a panel ten equal letters wide, "hello brave" overflows at the final e: "hello "
    // is stored and "brave" goes on as the start of the next line.
    UCString line, word;
    for (char32_t c : text) {
        if (c == U' ' || c == U'\t') {
            line += word;
            line += c;
            word.clear();
        } else if (c == U'\r') {
            // Dropped so that a carriage return with a line feed makes one break.
            continue;
        } else if (c == U'\n') {
            line += word;
            word.clear();
            // Stored even when empty, which keeps blank lines in the text.
            lines.push_back(line);
            line.clear();
        } else {
            word += c;
            // Without a width yet (a text read before the size) nothing
            // is broken but at line feeds.
            if (available > 0.0f && measureWidth(line + word) > available) {
                if (!line.empty()) {
                    lines.push_back(line);
                    line.clear();
                }
                // A word wider than the panel is broken at its width.
                if (word.size() > 1 && measureWidth(word) > available) {
                    // The width is checked at each letter, so only the last one overflows and the
                    // part before it is stored. In a panel ten equal letters wide, a word of
                    // twelve gives ten letters and then two. The size test keeps a single letter
                    // that is too wide from storing empty lines.
                    lines.push_back(word.substr(0, word.size() - 1));
                    word.erase(0, word.size() - 1);
                }
            }
        }
    }
    // Stores the rest of a text that does not end in a line feed; one that does gets no extra
    // empty line.
    if (!word.empty() || !line.empty()) {
        line += word;
        lines.push_back(line);
    }

    visibleLines = 0;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    float width = 0.0f, height = 0.0f;
    renderer->textDrawing().getTextSize(settings.font, "Test", width, height);
    const float lineHeight = height + widgetsettings::getSpaceBetweenTextLines();
    // Counts whole lines only: a height of 100 with lines of 18 gives 5. Without a renderer the
    // count stays 0 and refreshText shows nothing.
    if (lineHeight > 0.0f)
        visibleLines = static_cast<int>(getSize().y / lineHeight);
}

void UIText::loadTextFile(const String& name)
{
    if (name.empty())
        return;
    // Remembered before the checks below, so a name that fails is not tried again on each update
    // by the sources that compare names.
    fileName = name;
    if (!gResourceSystem)
        return;
    // The name may come from a menu file or a user variable: a kind the
    // resources cannot stand in for when missing would end the program.
    if (!gResourceSystem->hasFileProcessor(FileSystem::getExtension(name))) {
        logWarning(formatString("%s is no text file\n", name.c_str()));
        return;
    }
    ResourceHandle handle;
    gResourceSystem->requestResource(name, handle);
    // A resource of another type fails the cast, and the lines wrapped before stay in place.
    if (auto* text = dynamic_cast<TextResource*>(gResourceSystem->getResource(handle))) {
        UCString wide;
        wide.setFromText(text->getData(), text->getSize(), true);
        // A terminator kept with the bytes is no character of the text.
        while (!wide.empty() && wide.back() == 0)
            wide.pop_back();
        wrapText(translated(wide));
    }
}

// ---- Per frame ----

void UIText::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    if (!needsRefresh)
        return;
    const TextSourceData* first = settings.textSources.empty() ? nullptr : &settings.textSources[0];
    const UITextSource source = first ? first->source : UITextSource::None;
    // The names are looked up once, at the first update that gets this far, and the results are
    // kept for all text widgets.
    static const UITextSource textFile = sourceNamed("TextFile");
    static const UITextSource textFileDirect = sourceNamed("TextFileDirect");
    static const UITextSource textFileUserVar = sourceNamed("TextFileUserVar");
    if (source == textFile) {
        if (widgetsettings::getCurrentTextFile() != fileName)
            loadTextFile(widgetsettings::getCurrentTextFile());
    } else if (source == textFileDirect) {
        loadTextFile(first->stringParam);
    } else if (source == textFileUserVar) {
        // An invalid variable gives an empty name, which loadTextFile ignores, so the current text
        // stays.
        const String wanted = settings.userVar.isValid(false) ? settings.userVar.getString() : String();
        if (wanted != fileName)
            loadTextFile(wanted);
    } else if (source != UITextSource::None) {
        // The first source decides whether a file is read; otherwise the whole list is evaluated
        // together and wrapped anew.
        setWrappedText(evaluateTextSources(settings.textSources));
    }
    // With this option the text is fetched once after each onShow; without it needsRefresh stays
    // set and the sources are looked at on every update.
    if (onlyUpdateOnShow)
        needsRefresh = false;
}

void UIText::refreshText()
{
    // The range is set before the position is read, so that the position belongs to the new lines.
    if (rangeStale && scrollBar) {
        scrollBar->setRange(static_cast<int>(lines.size()), visibleLines);
        rangeStale = false;
    }
    const int first = scrollBar ? scrollBar->getScrollPosition() : 0;
    // Comparing the first line is enough, because wrapText resets shownFirstLine whenever the
    // lines change.
    if (first == shownFirstLine)
        return;
    UCString shown;
    for (int at = first; at < static_cast<int>(lines.size()) && at < first + visibleLines; ++at) {
        shown += lines[at];
        shown += U'\n';
    }
    wideText = shown;
    shownFirstLine = first;
}

void UIText::onShow(bool firstTime)
{
    (void)firstTime;
    needsRefresh = true;
}

void UIText::setShown(bool value)
{
    // The bar is a widget of its own in the menu, so it has to be shown and hidden along with the
    // text.
    UIWidget::setShown(value);
    if (scrollBar)
        scrollBar->setShown(value);
}

void UIText::addedToMenu()
{
    if (!menu)
        return;
    scrollBar = new UIScrollBar;
    scrollBar->ownedByWidget = true;
    // Four zeros count as no placement given, and the bar is then fitted to the text panel. One
    // value other than zero is enough to use the given offset and size as they are.
    const bool placed = scrollBarOffset.x != 0.0f || scrollBarOffset.y != 0.0f || scrollBarSize.x != 0.0f ||
                        scrollBarSize.y != 0.0f;
    if (placed) {
        scrollBar->settings.position = scrollBarOffset;
        scrollBar->settings.size = scrollBarSize;
    } else {
        scrollBar->fitTo(settings.position, getSize());
    }
    scrollBar->settings.drawOrder = settings.drawOrder + 1.0f;
    scrollBar->hideIfNotNeeded = true;
    scrollBar->settings.parentWidget = this;
    scrollBar->resetOnShow = resetOnShow;
    // Lines wrapped before the bar existed are measured for it again.
    rangeStale = true;
    // Added last, when the bar's position, draw order and parent are already set.
    menu->addWidget(scrollBar);
}

bool UIText::keyInput(int key, bool pressed)
{
    // Key releases are left unhandled, as is any key while there is no bar to move.
    if (!keyboardControl || !pressed || !scrollBar)
        return false;
    const int count = static_cast<int>(lines.size());
    switch (key) {
    case KeyHome:
        scrollBar->setScrollPosition(0);
        return true;
    case KeyUp:
        scrollBar->scrollBy(-1);
        return true;
    case KeyPageUp:
        // A page moves one line less than the panel holds, so one line stays in view as a link:
        // with 10 visible lines the step is 9.
        scrollBar->scrollBy(1 - visibleLines);
        return true;
    case KeyEnd:
        scrollBar->setScrollPosition(count);
        return true;
    case KeyDown:
        scrollBar->scrollBy(1);
        return true;
    case KeyPageDown:
        scrollBar->scrollBy(visibleLines - 1);
        return true;
    default:
        return false;
    }
}
