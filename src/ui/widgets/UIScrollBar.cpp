/*
 * Keeps a scroll position between 0 and count - visible and turns arrow, track, thumb and wheel
 * input into changes of it. The counts must come in through setRange first, since they size the
 * thumb and limit the position. A press goes through activate, which acts once and records the
 * part hit; update then repeats that action or follows the mouse until the release. update also
 * derives thumbPosition from position, and both hitTest and draw read the result, so they work
 * with the state of the last update.
 */
#include "ui/widgets/UIScrollBar.h"

#include <map>

#include "core/Color.h"
#include "core/Tokenizer.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "ui/UISettings.h"
#include "ui/widgets/WidgetSettings.h"

namespace {

const int UsageInterface = 6;
// A held arrow or track acts at once, again after about 0.25 s and then about every 0.05 s, so a
// short click moves only one step.
const float FirstRepeatSeconds = 0.25f;
const float OtherRepeatSeconds = 0.05f;
const float FittedThickness = 16.0f;

using Reader = void (*)(UIScrollBar& b, Tokenizer& t);

// fitTo reads vertical, so a horizontal bar needs its vertical keyword ahead of basicSetup; in the
// other order it is placed along the right edge.
const struct {
    const char* keyword;
    Reader read;
} scrollBarKeywords[] = {
    {"basicSetup",
     [](UIScrollBar& b, Tokenizer& t) {
         const Vector2 at = t.readVector2();
         const Vector2 size = t.readVector2();
         b.fitTo(at, size);
     }},
    {"hideIfNotNeeded", [](UIScrollBar& b, Tokenizer& t) { b.hideIfNotNeeded = t.readBool(false); }},
    {"vertical", [](UIScrollBar& b, Tokenizer& t) { b.vertical = t.readBool(false); }},
};

Reader findReader(const String& keyword)
{
    // Built on the first call and kept. emplace skips a key already present, so of two keywords
    // differing only in case the first row would win.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : scrollBarKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

Color palette(int index, const Color& fallback)
{
    return paletteExists() ? getPaletteColor(index) : fallback;
}

} // namespace

UIScrollBar::UIScrollBar()
{
    const UISettings& ui = widgetsettings::current();
    // Indexed by the Texture enum, so the order here must match it. An empty name skips the load
    // and leaves that handle as constructed.
    const String* const names[TextureCount] = {&ui.scrollbarUp,         &ui.scrollbarDown,
                                               &ui.scrollbarLeft,       &ui.scrollbarRight,
                                               &ui.scrollbarBackground, &ui.scrollbarBar,
                                               &ui.scrollbarBackgroundHoriz, &ui.scrollbarBarHoriz};
    for (int texture = 0; texture < TextureCount; ++texture)
        if (!names[texture]->empty())
            loadShaderResource(*names[texture], UsageInterface, textures[texture]);
    settings.canClick = true;
}

// Fields are carried over one by one, so a new one must be added here too. The state of a press
// (pressedPart, dragAnchor, repeatTimer) and ownedByWidget are left as they are in this bar.
void UIScrollBar::copyScrollBarFrom(const UIScrollBar& other)
{
    copyBaseFrom(other);
    for (int texture = 0; texture < TextureCount; ++texture)
        textures[texture] = other.textures[texture];
    trackStart = other.trackStart;
    trackEnd = other.trackEnd;
    thumbPosition = other.thumbPosition;
    thumbLength = other.thumbLength;
    position = other.position;
    buttonWidth = other.buttonWidth;
    buttonHeight = other.buttonHeight;
    count = other.count;
    visible = other.visible;
    step = other.step;
    hideIfNotNeeded = other.hideIfNotNeeded;
    notNeeded = other.notNeeded;
    vertical = other.vertical;
    resetOnShow = other.resetOnShow;
    resetOnRangeChange = other.resetOnRangeChange;
}

bool UIScrollBar::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

// ---- Geometry ----

float UIScrollBar::barStart() const
{
    const Vector2 p = getScreenPosition(true);
    return vertical ? p.y : p.x;
}

float UIScrollBar::barEnd() const
{
    const Vector2 p = getScreenPosition(true);
    const Vector2 s = getSize();
    return vertical ? p.y + s.y : p.x + s.x;
}

// The buttons are as long as the bar is thick, so the track begins one thickness in. trackEnd also
// depends on thumbLength, so callers set it afterwards.
void UIScrollBar::measure()
{
    const Vector2 s = getSize();
    const float thickness = vertical ? s.x : s.y;
    buttonWidth = thickness;
    buttonHeight = thickness;
    trackStart = barStart() + thickness;
}

// For a vertical bar, a rectangle at (100, 50) of 200 by 300 gives x = 100 + 200 - 16 = 284, y =
// 50 and a size of 16 by 300.
void UIScrollBar::fitTo(const Vector2& at, const Vector2& size)
{
    if (vertical) {
        settings.position = Vector2(at.x + size.x - FittedThickness, at.y);
        settings.size = Vector2(FittedThickness, size.y);
    } else {
        settings.position = Vector2(at.x, at.y + size.y - FittedThickness);
        settings.size = Vector2(size.x, FittedThickness);
    }
}

void UIScrollBar::addedToMenu()
{
    measure();
    // With no counts yet the thumb fills the track, so its length is zeroed first to make trackEnd
    // the full end of the track.
    thumbLength = 0.0f;
    trackEnd = barEnd() - buttonHeight - thumbLength;
    thumbPosition = trackStart;
    thumbLength = trackEnd - trackStart;
}

void UIScrollBar::setRange(int newCount, int newVisible)
{
    // Repeating the same counts changes nothing, so a caller can do it often without
    // resetOnRangeChange losing the position.
    if (newCount == count && newVisible == visible)
        return;
    measure();
    const float button = vertical ? buttonHeight : buttonWidth;
    const float trackLength = barEnd() - barStart() - 2.0f * button;
    // The thumb takes the share of the track that the visible entries take of all: a bar of 200
    // with buttons of 16 has a track of 168, so 10 of 40 entries give 168 * 10 / 40 = 42.
    if (newVisible < newCount && newCount != 0)
        thumbLength = trackLength * static_cast<float>(newVisible) / static_cast<float>(newCount);
    else
        thumbLength = trackLength;
    // The furthest place the thumb can start, not the end of the track: 200 - 16 - 42 = 142 for a
    // bar starting at 0.
    trackEnd = barEnd() - button - thumbLength;
    // Stored before the position is touched, because setScrollPosition clamps against both.
    count = newCount;
    visible = newVisible;
    notNeeded = visible >= count;
    if (resetOnRangeChange)
        position = 0;
    else
        setScrollPosition(position);
    // No entries, no steps: a drag over an empty bar moves nothing.
    step = count > 0 ? (trackEnd - trackStart) / static_cast<float>(count) : 0.0f;
}

// ---- Position ----

void UIScrollBar::setScrollPosition(int value)
{
    // max holds the limit at 0 when everything fits: 5 entries with room for 10 would otherwise
    // give -5.
    const int last = std::max(0, count - visible);
    position = std::min(std::max(value, 0), last);
}

void UIScrollBar::scrollBy(int steps)
{
    setScrollPosition(position + steps);
}

void UIScrollBar::scrollToEnd()
{
    // Overshoots on purpose and lets the clamp settle it: position 5 of 40 entries with 10 visible
    // asks for 45 and gets 30.
    setScrollPosition(position + count);
}

bool UIScrollBar::isNeeded() const
{
    // A bar scrolled away from the start stays needed even when everything fits, so the user can
    // still get back.
    return !(hideIfNotNeeded && notNeeded && position <= 0);
}

void UIScrollBar::dragBy(float pixels, bool moveAnchor)
{
    float& anchor = vertical ? dragAnchor.y : dragAnchor.x;
    if (moveAnchor)
        anchor -= pixels;
    if (pixels == 0.0f || step <= 0.0f)
        return;
    // Only whole steps count, and the anchor advances by just those, so the rest is kept for the
    // next call. With a step of 4, 10 pixels scroll by 2 and move the anchor by 8, leaving 2.
    const int steps = static_cast<int>(pixels / step);
    if (steps == 0)
        return;
    scrollBy(steps);
    anchor += static_cast<float>(steps) * step;
}

UIScrollBar::Part UIScrollBar::hitTest(int x, int y) const
{
    if (!containsPoint(x, y))
        return None;
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    const float along = static_cast<float>(vertical ? y : x);
    const float start = vertical ? p.y : p.x;
    const float end = vertical ? p.y + s.y : p.x + s.x;
    const float button = vertical ? buttonHeight : buttonWidth;
    // The arrows are tested before the thumb and own their border pixels; what is left is split
    // around the thumb.
    if (along <= start + button)
        return FirstArrow;
    if (along >= end - button)
        return SecondArrow;
    if (along < thumbPosition)
        return TrackBefore;
    if (along > thumbPosition + thumbLength)
        return TrackAfter;
    return ThumbPart;
}

void UIScrollBar::doPartAction(Part part)
{
    switch (part) {
    case FirstArrow:
        scrollBy(-1);
        break;
    case SecondArrow:
        scrollBy(1);
        break;
    case TrackBefore:
        scrollBy(-visible);
        break;
    case TrackAfter:
        scrollBy(visible);
        break;
    default:
        break;
    }
}

// ---- Input ----

void UIScrollBar::activate(int button, bool pressed, int x, int y)
{
    if (button != 0)
        return;
    // A held bar always lets go on the release, even when it has just
    // stopped being needed: otherwise it would keep the mouse.
    if (!pressed) {
        stopMouseRepeat();
        return;
    }
    if (!isVisible(false) || !isNeeded() || mouseRepeating)
        return;
    pressedPart = hitTest(x, y);
    doPartAction(pressedPart);
    startMouseRepeat(false);
    dragAnchor = Vector2(static_cast<float>(x), static_cast<float>(y));
    repeatTimer.start(FirstRepeatSeconds);
}

bool UIScrollBar::mouseButton(int button, bool pressed, int x, int y)
{
    // A held bar takes button events directly, without the base class deciding first, so the
    // release reaches activate. Other buttons are swallowed meanwhile.
    if (mouseRepeating) {
        activate(button, pressed, x, y);
        return true;
    }
    return UIWidget::mouseButton(button, pressed, x, y);
}

void UIScrollBar::clickAtCenter(int button, bool pressed)
{
    int x = 0, y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
    activate(button, pressed, x, y);
}

bool UIScrollBar::mouseWheel(bool up)
{
    if (!isVisible(false))
        return false;
    const bool overParent = settings.parentWidget && settings.parentWidget->isMouseOver();
    if (!isMouseOver() && !overParent)
        return false;
    scrollBy(up ? -1 : 1);
    return true;
}

void UIScrollBar::update(float elapsedSeconds)
{
    if (mouseRepeating) {
        if (pressedPart == ThumbPart) {
            int x = 0, y = 0;
            if (gInputSystem)
                gInputSystem->getMousePosition(x, y);
            dragBy(vertical ? y - dragAnchor.y : x - dragAnchor.x, false);
        } else if (pressedPart != None) {
            repeatTimer.update(elapsedSeconds);
            if (repeatTimer.isDone()) {
                doPartAction(pressedPart);
                repeatTimer.start(OtherRepeatSeconds);
            }
        }
    }
    // Done after the input above, so the thumb shows this frame's scrolling. Position 15 of 40
    // entries with 10 visible is 15 / 30, half of the way from trackStart to trackEnd. The test
    // also keeps the divisor above zero.
    thumbPosition = trackStart;
    if (count > 0 && visible < count)
        thumbPosition +=
            static_cast<float>(position) / static_cast<float>(count - visible) * (trackEnd - trackStart);
}

void UIScrollBar::onShow(bool firstTime)
{
    UIWidget::onShow(firstTime);
    if (resetOnShow)
        position = 0;
}

bool UIScrollBar::isVisible(bool checkMenu)
{
    if (!UIWidget::isVisible(checkMenu) || !isNeeded())
        return false;
    return !settings.parentWidget || settings.parentWidget->isVisible(false);
}

// ---- Drawing ----

void UIScrollBar::draw()
{
    if (!isNeeded() || !isVisible(true))
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    Draw2D& flat = renderer->draw2D();
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    const Color white = palette(0, Color(1.0f, 1.0f, 1.0f));
    // While there is more to scroll to, the far button flashes grey.
    const bool atEnd = position + visible >= count;
    const Color farColor =
        atEnd || widgetsettings::isBlinkOn(1.0f) ? white : palette(4, Color(0.5f, 0.5f, 0.5f));
    auto quad = [&](Texture texture, float x1, float y1, float x2, float y2, const Color& color) {
        flat.draw2DQuad(textures[texture], x1, y1, x2, y2, color, 1.0f, false, false, false, false);
    };
    const float bw = buttonWidth, bh = buttonHeight;
    if (vertical) {
        quad(Up, p.x, p.y, p.x + bw, p.y + bh, white);
        quad(Background, p.x, p.y + bh, p.x + s.x, p.y + s.y - bh, white);
        // thumbPosition already contains the bar's own place, as trackStart is measured from
        // barStart, so p.y is not added.
        quad(Thumb, p.x, thumbPosition, p.x + s.x, thumbPosition + thumbLength, white);
        quad(DownArrow, p.x, p.y + s.y - bh, p.x + bw, p.y + s.y, farColor);
    } else {
        quad(LeftArrow, p.x, p.y, p.x + bw, p.y + bh, white);
        quad(BackgroundHoriz, p.x + bw, p.y, p.x + s.x - bw, p.y + s.y, white);
        quad(ThumbHoriz, thumbPosition, p.y, thumbPosition + thumbLength, p.y + s.y, white);
        quad(RightArrow, p.x + s.x - bw, p.y, p.x + s.x, p.y + bh, farColor);
    }
}
