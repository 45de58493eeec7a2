/*
 * Keeps timed on-screen messages in the order they were added and draws them through TextDrawing.
 * Log messages outlive their time on screen: expiry hides them, and they can be browsed and saved
 * until the cap drops the oldest, while other messages are erased. logTotal, logVisible and
 * browseOffset must change together with the list, since drawing works out from them which log
 * entries to skip. Drawing has a pass before the interface and one after it, and the log belongs
 * to just one of the two.
 */
#include "render/TextMessages.h"

#include <algorithm>
#include <vector>

#include "core/Color.h"
#include "core/TimerSystem.h"
#include "render/InterfaceSpace.h"
#include "render/RenderHooks.h"
#include "render/RenderSettings.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "render/TextOrientation.h"

namespace {

// drawTextMessages lowers alpha by the elapsed seconds without dividing by this value, so the fade
// ends at fadeEnd only while this is 1.
const float fadeSeconds = 1.0f;
const float centerTextSeconds = 1.5f;
const int pausedTextKind = 6;
const int centerTextKind = 8;
const float frozenPausedX = 540.0f;
const float frozenPausedY = 5.0f;

bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

float secondsBetween(const Time& from, const Time& to)
{
    return static_cast<float>(to.totalSeconds() - from.totalSeconds());
}

} // namespace

TextMessages::TextMessages(TextDrawing& text, StandardResources& resources, RenderSettings& settings,
                           const InterfaceSpace& space)
    : text(text), resources(resources), settings(settings), space(space)
{
}

TextMessages::~TextMessages() = default;

void TextMessages::bindUserVars()
{
    maxTextEventsSaved.setup("ui_maxTextEventsSaved", "100");
    textEventsTimeVar.setup("ui_textEventsTime", "30.0");
    fullUseSlots.setup("fullUseSlots", "0");
}

void TextMessages::setClock(std::function<Time()> value) { clock = std::move(value); }

Time TextMessages::now() const
{
    if (clock)
        return clock();
    return gTimerSystem ? gTimerSystem->getTime() : Time();
}

float TextMessages::textEventsTime() const
{
    return textEventsTimeVar.isValid(false) ? textEventsTimeVar.getFloat() : 30.0f;
}

// A break counts once a non-blank character follows it, so trailing breaks add no line:
// "one\n\ntwo\n" gives 2.
int TextMessages::countInnerBreaks(const UCString& text)
{
    int breaks = 0;
    int pending = 0;
    for (char32_t c : text) {
        if (c == U'\n') {
            ++pending;
        } else if (!isBlank(c)) {
            breaks += pending;
            pending = 0;
        }
    }
    return breaks;
}

// Scales the distance from the centre, 320, which stays put: with a factor of 1.25, x = 20 becomes
// 320 - 300 * 1.25 = -55.
float TextMessages::widescreenX(float x) const
{
    if (!settings.isWidescreenCentered())
        return x;
    return 320.0f + (x - 320.0f) * space.getWidescreenFactor();
}

// ---- Adding and finding ----

void TextMessages::addTextMessage(const String& message, float x, float y, float duration, int kind,
                                  int orientation, bool stacked)
{
    // An unstacked message of a non-zero kind overwrites the first entry of that kind, which keeps
    // its place in the list. Kind 0 and stacked messages are appended.
    TextMessage* entry = kind != 0 && !stacked ? findTextMessage(kind) : nullptr;
    if (!entry) {
        messages.push_back(std::make_unique<TextMessage>());
        entry = messages.back().get();
    }
    entry->text = message;
    UCString wide;
    wide.setFromString(message);
    entry->wideText = TextDrawing::prepare(wide);
    entry->kind = kind;
    entry->stacked = stacked;
    const Time at = now();
    entry->showUntil = at + duration;
    entry->fadeEnd = at + (duration + fadeSeconds);
    entry->orientation = orientation;
    // Here (x, y) is the centre, but entries store the top-left corner: a 100 by 20 text at (320,
    // 240) is stored at (270, 230). The font must be the one drawTextMessages uses outside the
    // log.
    if (orientation == TextCenter) {
        float width = 0.0f;
        float height = 0.0f;
        text.getTextSize(resources.get(StandardResources::Default), message, width, height);
        x -= width / 2.0f;
        y -= height / 2.0f;
    }
    entry->x = x;
    entry->y = y;
    if (kind == LogKind) {
        ++logTotal;
        ++logVisible;
    }
    entry->visible = true;
}

void TextMessages::addCenterTextMessage(const String& message)
{
    const Vector2 at = settings.hooks().getCenterTextPosition();
    addTextMessage(message, at.x, at.y, centerTextSeconds, centerTextKind, TextCenter, false);
}

// The first match is the oldest entry of the kind. The list owns it, so the pointer ends when
// expiry or a clear removes the entry.
TextMessage* TextMessages::findTextMessage(int kind)
{
    if (kind == 0)
        return nullptr;
    for (const std::unique_ptr<TextMessage>& message : messages)
        if (message->kind == kind)
            return message.get();
    return nullptr;
}

void TextMessages::clearTextMessages()
{
    messages.clear();
    logTotal = 0;
    logVisible = 0;
    browseOffset = 0;
}

// ---- The log in the character file ----

void TextMessages::saveTextEvents(PackedData& data) const
{
    // The count must equal the number of strings written after it, as loadTextEvents reads that
    // many; this holds only while logTotal follows the list.
    data.writeInt(logTotal, 32);
    for (const std::unique_ptr<TextMessage>& message : messages)
        if (message->kind == LogKind)
            data.writeString(message->text);
}

void TextMessages::loadTextEvents(PackedData& data)
{
    clearTextMessages();
    const int count = data.readInt(32);
    if (data.hasFailed())
        return;
    // A negative setting keeps none. With 100 kept and 150 stored, the first 50 are dropped as
    // later ones arrive.
    const int kept = maxTextEventsSaved.isValid(false) ? std::max(maxTextEventsSaved.getInt(), 0) : 100;
    std::vector<String> texts;
    // The count comes from the file: each string is read until one fails,
    // and only the newest that the log keeps are held.
    for (int i = 0; i < count; ++i) {
        String entry = data.readString();
        if (data.hasFailed())
            break;
        texts.push_back(std::move(entry));
        if (static_cast<int>(texts.size()) > kept)
            texts.erase(texts.begin());
    }
    const Vector2 at = settings.hooks().getEventsTextPosition();
    // A duration of 0 starts the fade at once, so after a second loaded messages are reached by
    // browsing only. Stacking gives each its own entry.
    for (const String& entry : texts)
        addTextMessage(entry, at.x, at.y, 0.0f, LogKind, TextBottomLeft, true);
}

// ---- Expiry ----

void TextMessages::expireTextMessages()
{
    const Time at = now();
    const int cap = maxTextEventsSaved.isValid(false) ? maxTextEventsSaved.getInt() : 100;
    for (auto it = messages.begin(); it != messages.end();) {
        TextMessage& message = **it;
        if (message.visible && message.fadeEnd < at) {
            if (message.kind != LogKind) {
                it = messages.erase(it);
                continue;
            }
            message.visible = false;
            // With 10 logged, 3 visible and an offset of 2, drawing skips 10 - 3 - 2 = 5; after
            // this, 10 - 2 - 3 is still 5.
            --logVisible;
            // The view stays on the same messages.
            if (browseOffset > 0)
                ++browseOffset;
        }
        // The list runs from the oldest, so with 103 logged and a cap of 100 the first three log
        // entries go and the rest stay.
        if (message.kind == LogKind && logTotal > cap) {
            // A message still shown leaves the shown count too.
            if (message.visible)
                --logVisible;
            --logTotal;
            if (browseOffset != 0 && browseOffset > logTotal - logVisible)
                browseOffset = logTotal - logVisible;
            it = messages.erase(it);
            continue;
        }
        ++it;
    }
}

// ---- Browsing ----

void TextMessages::prevTextEvent()
{
    // The offset can reach back over hidden messages only: 10 logged with 3 visible allows up to
    // 7.
    browseOffset = std::min(browseOffset + 1, logTotal - logVisible);
    browseOffset = std::max(browseOffset, 0);
    browseDeadline = now() + textEventsTime();
}

void TextMessages::nextTextEvent()
{
    if (browseOffset > 0) {
        --browseOffset;
    } else {
        // At the newest already: the oldest shown message is dismissed.
        for (const std::unique_ptr<TextMessage>& message : messages) {
            if (message->kind != LogKind || !message->visible)
                continue;
            message->visible = false;
            --logVisible;
            if (browseOffset > 0)
                ++browseOffset;
            break;
        }
    }
    browseDeadline = now() + textEventsTime();
}

// The messages stay in the list and in logTotal, so browsing still reaches them.
void TextMessages::hideTextEvents()
{
    for (const std::unique_ptr<TextMessage>& message : messages)
        if (message->kind == LogKind)
            message->visible = false;
    logVisible = 0;
    browseOffset = 0;
}

// ---- Drawing ----

void TextMessages::drawLogBox(int shown, float smallLine)
{
    const ResourceHandle& small = resources.get(StandardResources::SmallDefault);
    // With 10 logged, 3 shown and an offset of 2, the first 5 log entries are skipped and the last
    // 5 measured. drawTextMessages must use the same sum, or the box would not fit its text.
    const int skipped = logTotal - shown - browseOffset;
    float widest = 0.0f;
    int innerBreaks = 0;
    int index = 0;
    for (const std::unique_ptr<TextMessage>& message : messages) {
        if (message->kind != LogKind)
            continue;
        if (index++ < skipped)
            continue;
        float width = 0.0f;
        float height = 0.0f;
        text.getTextSizeWide(small, message->wideText, width, height);
        widest = std::max(widest, width);
        innerBreaks += countInnerBreaks(message->wideText);
    }
    RenderHooks& hooks = settings.hooks();
    if (widest <= 0.0f || !hooks.isGameShown())
        return;
    Vector2 at = hooks.getEventsTextPosition();
    at.x = widescreenX(at.x);
    if (fullUseSlots.isValid(false) && fullUseSlots.getBool()) {
        const Vector2 offset = hooks.getFullUseSlotsOffset();
        at.x += offset.x;
        at.y += offset.y;
    }
    const float lines = static_cast<float>(shown + browseOffset + innerBreaks);
    const float left = at.x - 2.0f;
    // Lines stack upwards, so the bottom edge stays one line below at.y: 5 lines of 12 at y = 400
    // span 352 to 412.
    const float top = smallLine - smallLine * lines + at.y;
    text.drawQuad(resources.get(StandardResources::UIBlack), left, top, left + widest + 4.0f, top + smallLine * lines,
                  Color(1.0f, 1.0f, 1.0f), 0.5f * hooks.getEventTextAlpha(), false);
}

void TextMessages::drawTextMessages(bool beforeInterface)
{
    RenderHooks& hooks = settings.hooks();
    if (!hooks.getDrawUI() || hooks.isOpeningScreenRunning())
        return;
    const bool frozen = hooks.isFullScreenMenuVisible();
    const ResourceHandle& smallFont = resources.get(StandardResources::SmallDefault);
    const ResourceHandle& defaultFont = resources.get(StandardResources::Default);
    float ignored = 0.0f;
    float smallLine = 0.0f;
    float defaultLine = 0.0f;
    text.getTextSize(smallFont, "T", ignored, smallLine);
    text.getTextSize(defaultFont, "T", ignored, defaultLine);
    const Time at = now();

    // Done before the box and the lines are worked out, so that both use the same offset.
    if (browseOffset > 0 && browseDeadline < at)
        browseOffset = 0;
    const int maxShown = hooks.getMaxTextEventsShown();
    // A limit of 0 or less means no limit; a limit of 4 with 6 visible shows 4.
    const int shown = maxShown > 0 && maxShown < logVisible ? maxShown : logVisible;
    // True in one of the two passes: the later one when the log lies on top of the interface, else
    // the earlier one.
    const bool logHere = beforeInterface != hooks.isEventTextOnTopOfUI();
    if (logHere && !frozen)
        drawLogBox(shown, smallLine);

    const float frameTime = settings.getFrameTime();
    const bool paused = hooks.isGamePaused();
    const bool gameShown = hooks.isGameShown();
    const float eventAlpha = hooks.getEventTextAlpha();
    const bool slotsMoved = fullUseSlots.isValid(false) && fullUseSlots.getBool();
    const int skipped = logTotal - shown - browseOffset;
    std::map<int, int> linesDrawn;
    int logIndex = 0;
    for (const std::unique_ptr<TextMessage>& entry : messages) {
        TextMessage& message = *entry;
        const bool isLog = message.kind == LogKind;
        if (isLog ? !logHere : beforeInterface)
            continue;
        if (isLog) {
            // Moving both times on by the frame time stops the message from ageing. This comes
            // before the skips below, so log entries out of view are held too. The log pass must
            // run once a frame, or the time would be added twice.
            if (frozen || paused || browseOffset > 0) {
                message.showUntil = message.showUntil + frameTime;
                message.fadeEnd = message.fadeEnd + frameTime;
            }
            if (frozen)
                continue;
        }
        if (!gameShown)
            continue;
        if (isLog && logIndex++ < skipped)
            continue;

        const ResourceHandle& font = isLog ? smallFont : defaultFont;
        const float lineHeight = isLog ? smallLine : defaultLine;
        float alpha = eventAlpha;
        // At 0.25 seconds past showUntil, an event alpha of 0.8 gives 0.8 * 0.75 = 0.6. While
        // browsing, log entries keep the full event alpha however old they are.
        if (!(message.showUntil > at || (browseOffset > 0 && isLog)))
            alpha = std::max(eventAlpha * (1.0f - secondsBetween(message.showUntil, at)), 0.0f);

        float x = message.x;
        float y = message.y;
        if (message.kind == pausedTextKind && frozen) {
            x = frozenPausedX;
            y = frozenPausedY;
        }
        const int innerBreaks = countInnerBreaks(message.wideText);
        // The message's last line takes the next free slot: with 2 lines drawn, 1 inner break and
        // a line height of 12, y rises by 36, and the count for this kind then becomes 4.
        if (message.stacked)
            y -= static_cast<float>(linesDrawn[message.kind] + innerBreaks) * lineHeight;
        if (isLog) {
            x = widescreenX(x);
            if (slotsMoved) {
                const Vector2 offset = hooks.getFullUseSlotsOffset();
                x += offset.x;
                y += offset.y;
            }
        }
        // The box goes first so that the text covers it, and its alpha follows the message's, so
        // both fade together.
        if (message.kind == centerTextKind) {
            float width = 0.0f;
            float height = 0.0f;
            text.getTextSizeWide(font, message.wideText, width, height);
            text.drawQuad(resources.get(StandardResources::UIBlack), x, y, x + width, y + height,
                          Color(1.0f, 1.0f, 1.0f), 0.75f * alpha, false);
        }
        text.drawTextWide(font, message.wideText, x, y, Color(1.0f, 1.0f, 1.0f), true, alpha, 0.0f);
        if (message.stacked)
            linesDrawn[message.kind] += 1 + innerBreaks;
    }
}
