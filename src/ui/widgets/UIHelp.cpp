/*
 * Draws two kinds of help box: the popup for the topic the UI system reports, and labels for
 * entities in the world. For both, measureText wraps and measures, placeBox leaves the text area
 * in settings.position and settings.size, and then the frame, icon and text are drawn there, in
 * that order. layOutLabels records the rectangles it places so that later labels move clear of
 * earlier ones, and a click repeats that layout without drawing to find the entity under the
 * mouse. update runs the popup delay and the label toggle.
 */
#include "ui/widgets/UIHelp.h"

#include <algorithm>
#include <map>

#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/TextDrawing.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIText.h"

namespace uihelp {

constexpr float screenWidth = 640.0f;
constexpr float screenHeight = 480.0f;
// Boxes keep this far from the screen's sides.
constexpr float edge = 5.0f;
// Wider than any text asks for: measured without wrapping.
constexpr float unwrapped = 2000.0f;
constexpr float widenFactor = 1.25f;
constexpr float widestText = 640.0f;
constexpr float secondTextWidth = 315.0f;
constexpr float labelAlpha = 0.75f;
constexpr int entityCount = 4000;
const Vector2 labelAnchorSize(32.0f, 32.0f);

using Reader = void (*)(UIHelp&, Tokenizer&);

const struct {
    const char* keyword;
    Reader read;
} helpKeywords[] = {
    {"basePosition", [](UIHelp& w, Tokenizer& t) { w.basePosition = t.readVector2(); }},
    {"baseSize", [](UIHelp& w, Tokenizer& t) { w.baseSize = t.readVector2(); }},
    {"showPopupHelp", [](UIHelp& w, Tokenizer& t) { w.showPopupHelp = t.readBool(false); }},
    {"showItemsHelp", [](UIHelp& w, Tokenizer& t) { w.showItemsHelp = t.readBool(false); }},
};

Reader findReader(const String& keyword)
{
    // Built on the first call and kept for later ones; the lookup ignores case.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : helpKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

// Rectangles touch unless one lies wholly beyond the other; shared edges
// touch.
bool touches(const Vector2& topLeft, const Vector2& bottomRight, const Vector2& otherTopLeft,
             const Vector2& otherBottomRight)
{
    return !(bottomRight.x < otherTopLeft.x || otherBottomRight.x < topLeft.x || bottomRight.y < otherTopLeft.y ||
             otherBottomRight.y < topLeft.y);
}

bool holds(const Vector2& topLeft, const Vector2& bottomRight, const Vector2& point)
{
    return point.x >= topLeft.x && point.x <= bottomRight.x && point.y >= topLeft.y && point.y <= bottomRight.y;
}

} // namespace uihelp

using namespace uihelp;

UIHelp::UIHelp() : measureWidget(std::make_unique<UIText>()), outline(std::make_unique<UIOutline>())
{
    settings.useTextBackdrop = true;
    settings.hoverable = false;
}

// Defaulted here, where UIText and UIOutline are complete types, as deleting the two helper
// widgets requires.
UIHelp::~UIHelp() = default;

void UIHelp::copyHelpFrom(const UIHelp& other)
{
    copyBaseFrom(other);
    basePosition = other.basePosition;
    baseSize = other.baseSize;
    textMargin = other.textMargin;
    anchorGap = other.anchorGap;
    labelTopLeft = other.labelTopLeft;
    labelBottomRight = other.labelBottomRight;
    labelEntities = other.labelEntities;
    showItems = other.showItems;
    showPopupHelp = other.showPopupHelp;
    showItemsHelp = other.showItemsHelp;
    // Run-time state travels with the copy, as for every widget kind.
    lastTopic = other.lastTopic;
    popupDelay = other.popupDelay;
    // The helper widgets are filled from the other's and not shared, since each panel writes to
    // its own while measuring and drawing.
    measureWidget->copyTextFrom(*other.measureWidget);
    outline->copyOutlineFrom(*other.outline);
}

bool UIHelp::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

// ---- Settings and keys ----

bool UIHelp::isShowItemsKeyDown(bool justPressed)
{
    return gClient && (gClient->isActionKeyDown("VirtualShowItems1", justPressed) ||
                       gClient->isActionKeyDown("VirtualShowItems2", justPressed));
}

bool UIHelp::isToggleMode()
{
    return gUserVarSystem && gUserVarSystem->getBoolVar("ui_useShowItemsToggle");
}

float UIHelp::getPopupDelaySetting()
{
    // Without user variables the delay is 0 and a popup shows at once.
    return gUserVarSystem ? gUserVarSystem->getFloatVar("ui_toolTipDelay") : 0.0f;
}

void UIHelp::getMousePosition(int& x, int& y)
{
    x = y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
}

void UIHelp::getPopup(String& text, String& secondText, Vector2& anchor, Vector2& anchorSize, float& alpha,
                      float& width, ResourceHandle& firstIcon, ResourceHandle& secondIcon)
{
    // The arguments then keep the values draw gave them, and its empty text makes drawHelp return
    // at once.
    if (!gUISystem)
        return;
    gUISystem->getToolTip(text, secondText, anchor, anchorSize, alpha, width);
    gUISystem->getToolTipImages(firstIcon, secondIcon);
}

bool UIHelp::showingItemLabels()
{
    if (!showItemsHelp)
        return false;
    // In toggle mode the labels follow showItems but hide while a full-screen menu is visible.
    // Otherwise they last as long as one of the keys is held.
    if (isToggleMode())
        return showItems && !(gUISystem && gUISystem->isFullScreenMenuVisible());
    return isShowItemsKeyDown(false);
}

void UIHelp::update(float elapsedSeconds)
{
    // Asks for a fresh press, so that holding the key does not flip the state again in the next
    // update.
    if (isToggleMode() && isShowItemsKeyDown(true))
        showItems = !showItems;
    // The last step can take the delay below zero, which is why draw tests for zero or less.
    if (popupDelay > 0.0f)
        popupDelay -= elapsedSeconds;
}

// ---- Measuring and placing ----

void UIHelp::measureText(const String& text, float width, UCString& wrapped, Vector2& size)
{
    // A width of 0 or less means no wrapping. Size and font have to be set before refreshText,
    // which works out the lines from them.
    measureWidget->settings.size = width > 0.0f ? Vector2(width, unwrapped) : Vector2(unwrapped, unwrapped);
    measureWidget->settings.font = settings.font;
    measureWidget->setWrappedText(text);
    measureWidget->refreshText();
    wrapped = measureWidget->wideText;
    // Each line ends in a line break; the last adds no line.
    if (!wrapped.empty() && wrapped.back() == U'\n')
        wrapped.pop_back();
    // Without a renderer the size stays 0 by 0.
    size = Vector2();
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textDrawing().getTextSizeWide(settings.font, wrapped, size.x, size.y);
}

void UIHelp::placeBox(const Vector2& anchor, const Vector2& anchorSize, const Vector2& textSize, bool avoidOverlap,
                      bool clamp)
{
    const float boxWidth = textSize.x + 2.0f * textMargin.x;
    const float boxHeight = textSize.y + 2.0f * textMargin.y;
    Vector2 textPosition;
    // An anchor without a size stands for the panel's fixed place. basePosition is then the corner
    // of the text itself, and no label rectangle is recorded.
    if (anchorSize.x == 0.0f && anchorSize.y == 0.0f) {
        textPosition = basePosition;
        if (clamp && boxWidth + textPosition.x > screenWidth - edge)
            textPosition.x = screenWidth - edge - boxWidth;
    } else {
        // The places are tried in turn: above the anchor, below it, then beside it at mid height.
        // Without clamp the box stays above even when that is off the screen.
        float y = anchor.y - (boxHeight + anchorGap.y);
        bool beside = false;
        if (y < 0.0f && clamp) {
            // With an anchor at y 20 and 32 high, a gap of 4 and a box 60 high, above would be 20
            // - 64 = -44, so the box goes to 20 + 32 + 4 = 56.
            y = anchor.y + anchorSize.y + anchorGap.y;
            if (y + boxHeight >= screenHeight) {
                y = screenHeight * 0.5f - boxHeight * 0.5f;
                beside = true;
            }
        }
        bool centred = true;
        float x = 0.0f;
        if (beside) {
            // Left of the anchor is tried first, then right. If the right side has no room either,
            // the box is centred on the anchor and may cover it.
            x = anchor.x - (boxWidth + anchorGap.x);
            if (x < 0.0f)
                x = anchor.x + anchorSize.x + anchorGap.x;
            centred = x + boxWidth >= screenWidth;
        }
        if (centred) {
            x = anchor.x - boxWidth * 0.5f;
            // The outer max lets the left side win: a box 700 wide has a right limit of 640 - 5 -
            // 700 = -65 and ends up at 5.
            if (clamp)
                x = std::max(edge, std::min(x, screenWidth - edge - boxWidth));
        }
        textPosition = Vector2(x + textMargin.x, y + textMargin.y);
        if (avoidOverlap) {
            Vector2 corner(x, y);
            const Vector2 boxSize(boxWidth, boxHeight);
            // The corner is settled before its rectangle is recorded; the other way round, the box
            // would collide with itself.
            findFreeSpot(boxSize, corner, false, false);
            labelTopLeft.push_back(corner);
            labelBottomRight.push_back(corner + boxSize);
            textPosition = corner + textMargin;
        }
    }
    settings.position = textPosition;
    settings.size = textSize;
}

void UIHelp::findFreeSpot(const Vector2& size, Vector2& position, bool up, bool down)
{
    // The first call passes neither flag and looks both ways; the recursive calls keep to one
    // direction, so they can't bounce between two labels. Each starts again at the first label,
    // because a move may run into one already passed. position is unchanged when nothing touches.
    for (size_t i = 0; i < labelTopLeft.size(); ++i) {
        if (!touches(position, position + size, labelTopLeft[i], labelBottomRight[i]))
            continue;
        // The gap of 1 is needed because shared edges touch: without it the new place would hit
        // the same label and the recursion would not end.
        Vector2 above(position.x, labelTopLeft[i].y - size.y - 1.0f);
        Vector2 below(position.x, labelBottomRight[i].y + 1.0f);
        if (!down) {
            if (above.y + size.y < 0.0f) {
                position = above;
                return;
            }
            findFreeSpot(size, above, true, false);
            if (up) {
                position = above;
                return;
            }
        }
        if (!up) {
            if (below.y >= screenHeight) {
                position = below;
                return;
            }
            findFreeSpot(size, below, false, true);
            if (down) {
                position = below;
                return;
            }
        }
        // The first call: the nearer side, above on a tie.
        const float upDistance = position.y - above.y;
        const float downDistance = below.y - position.y;
        // For a box 12 high at y 100 that hits a label from 95 to 107, above is 82 and below is
        // 108. With no other labels near, the distances are 18 and 8, so it goes below, since 120
        // is still on the screen.
        if (upDistance < downDistance + 0.1f)
            position = above;
        else if (below.y + size.y < screenHeight)
            position = below;
        else
            position = above;
        return;
    }
}

void UIHelp::placeSecondBox(const Vector2& mainPosition, const Vector2& mainSize, const Vector2& secondSize)
{
    const float boxWidth = secondSize.x + 2.0f * textMargin.x;
    const float boxHeight = secondSize.y + 2.0f * textMargin.y;
    // With the main text at x 100 and 200 wide and a margin of 8, this is 308. A second text 315
    // wide makes a box of 331, ending at 639 and past 635, so the left side is tried: 100 - 24 -
    // 315 = -239, raised to 5. drawHelp moves the main box if the two texts then overlap.
    float x = mainPosition.x + mainSize.x + textMargin.x;
    if (boxWidth + x > screenWidth - edge)
        x = mainPosition.x - 3.0f * textMargin.x - secondSize.x;
    x = std::max(edge, x);
    float y = mainPosition.y + 32.0f;
    if (boxHeight + y > screenHeight)
        y = screenHeight * 0.5f - boxHeight * 0.5f;
    settings.position = Vector2(x + textMargin.x, y + textMargin.y);
    settings.size = secondSize;
}

// ---- Drawing ----

void UIHelp::drawFrame(const Vector2& position, const Vector2& size, float alpha, const Color& background)
{
    // The frame reaches 4 past the text at the sides and 1.5 above and below, so the size grows by
    // twice those amounts.
    outline->settings.position = Vector2(position.x - 4.0f, position.y - 1.5f);
    outline->settings.size = Vector2(size.x + 8.0f, size.y + 3.0f);
    outline->backgroundAlpha = alpha;
    outline->backgroundColor = background;
    outline->outlineWidth = 4.0f;
    outline->backgroundOffset = 1.5f;
    outline->draw();
}

void UIHelp::drawIcon(const ResourceHandle& icon, const Vector2& position, const Vector2& size)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (icon.isEmpty() || !renderer)
        return;
    // The icon is 32 square at the top right, reaching 2 past the text: a text at x 100 and 200
    // wide puts it from 270 to 302.
    const float right = position.x + size.x + 2.0f;
    renderer->draw2D().draw2DQuad(icon, right - 32.0f, position.y, right, position.y + 32.0f, getPaletteColor(0),
                                  1.0f, false, false, false, false);
}

void UIHelp::drawBoxText(const UCString& text)
{
    wideText = text;
    // The base is named because a plain draw() would come back to UIHelp::draw. Position and size
    // must already be those of this box.
    UIWidget::draw();
}

void UIHelp::drawHelp(const String& text, const String& secondText, const Vector2& anchor, const Vector2& anchorSize,
                      float alpha, float width, bool avoidOverlap, bool highlightUnderMouse, bool autoWiden,
                      const ResourceHandle& firstIcon, const ResourceHandle& secondIcon)
{
    if (text.empty())
        return;
    float w = width;
    // A width of 400 drops to 315, and the second text is wrapped to the same width; two such
    // texts take 630 of the 640 across.
    if (!secondText.empty() && w > 310.0f)
        w = secondTextWidth;
    UCString mainText;
    Vector2 mainSize;
    measureText(text, w, mainText, mainSize);
    // From 300 the width goes to 375, 468.75, about 586 and 640, where it stops even if the text
    // is still too tall. A width of 0 means unwrapped and is not widened.
    while (autoWiden && mainSize.y > screenHeight && w > 0.0f && w < widestText) {
        w = std::min(widestText, w * widenFactor);
        measureText(text, w, mainText, mainSize);
    }
    placeBox(anchor, anchorSize, mainSize, avoidOverlap, autoWiden);
    // Kept aside, because placeSecondBox writes its own result into the same settings.
    Vector2 mainPosition = settings.position;

    if (!secondText.empty()) {
        UCString second;
        Vector2 secondSize;
        measureText(secondText, w, second, secondSize);
        placeSecondBox(mainPosition, mainSize, secondSize);
        const Vector2 secondPosition = settings.position;
        drawFrame(secondPosition, secondSize, alpha, Color(0.15f, 0.15f, 0.15f));
        drawIcon(secondIcon, secondPosition, secondSize);
        // Drawn before the main box is placed again, while settings still hold the second box's
        // place.
        drawBoxText(second);
        if (touches(secondPosition, secondPosition + secondSize, mainPosition, mainPosition + mainSize)) {
            if (GraphicsRenderer* renderer = graphicsRenderer())
                renderer->textDrawing().getTextSizeWide(settings.font, mainText, mainSize.x, mainSize.y);
            // The main box now takes the second text as its anchor, which puts it above, below or
            // beside that text where there is room.
            placeBox(secondPosition, secondSize, mainSize, avoidOverlap, autoWiden);
            mainPosition = settings.position;
        }
    }

    Color background = getPaletteColor(10);
    if (highlightUnderMouse) {
        int x = 0, y = 0;
        getMousePosition(x, y);
        // The margins count as part of the box, so it lights up slightly before the mouse reaches
        // the text.
        if (holds(mainPosition - textMargin, mainPosition + mainSize + textMargin,
                  Vector2(static_cast<float>(x), static_cast<float>(y))))
            background = Color(0.2f, 0.2f, 0.2f);
    }
    // Restored here because settings may still hold the second box's place.
    settings.position = mainPosition;
    settings.size = mainSize;
    drawFrame(mainPosition, mainSize, alpha, background);
    drawIcon(firstIcon, mainPosition, mainSize);
    drawBoxText(mainText);
}

EntityClient* UIHelp::layOutLabels(bool drawThem, const Vector2* point)
{
    // The layout starts from nothing on each call and goes in entity order, because a label's
    // place depends on those before it. Drawing and hit testing must walk the entities alike to
    // agree on the boxes.
    labelTopLeft.clear();
    labelBottomRight.clear();
    labelEntities.clear();
    if (!gGameClient || !gClient)
        return nullptr;
    const bool centred = gUISystem && gUISystem->isWidescreenCentered() && gGraphicsSystem &&
                         gGraphicsSystem->width > 0;
    // At 1920 by 1080 this is 0.5625 / 0.75 = 0.75, so an x of -100 shows at 320 - 420 * 0.75 = 5
    // and counts as on the screen. A 4:3 window gives 1.
    const float squeeze =
        centred ? static_cast<float>(gGraphicsSystem->height) / static_cast<float>(gGraphicsSystem->width) / 0.75f
                : 1.0f;
    const ResourceHandle none;
    for (int index = 0; index < entityCount; ++index) {
        EntityClient* entity = gGameClient->getEntity(index);
        if (!entity || !entity->showsItemLabel() || entity->level == -1)
            continue;
        const String text = entity->getTooltipText(false, true, true, false);
        if (text.empty())
            continue;
        const Vector2 screen = gClient->worldToScreen(entity->getPosition(), true, false);
        const float shownX = centred ? 320.0f + (screen.x - 320.0f) * squeeze : screen.x;
        if (shownX < 0.0f || shownX >= screenWidth || screen.y < 0.0f || screen.y >= screenHeight)
            continue;
        if (drawThem) {
            drawHelp(text, String(), screen, labelAnchorSize, labelAlpha, 0.0f, true, true, false, none, none);
            // Keeps labelEntities in step with the rectangles: the slot added for the new box gets
            // this entity's number.
            labelEntities.resize(labelTopLeft.size(), entity->getEntityNumber());
            continue;
        }
        UCString wrapped;
        Vector2 size;
        measureText(text, 0.0f, wrapped, size);
        // These arguments match what drawHelp passes on for a label, so the box lands where it is
        // drawn.
        placeBox(screen, labelAnchorSize, size, true, false);
        labelEntities.resize(labelTopLeft.size(), entity->getEntityNumber());
        // The last rectangle is this entity's. Returning here leaves later entities unplaced, and
        // the next call starts over anyway.
        if (point && holds(labelTopLeft.back(), labelBottomRight.back(), *point))
            return entity;
    }
    return nullptr;
}

EntityClient* UIHelp::getLabelledEntityAt(int x, int y)
{
    if (!showingItemLabels())
        return nullptr;
    const Vector2 point(static_cast<float>(x), static_cast<float>(y));
    return layOutLabels(false, &point);
}

void UIHelp::draw()
{
    // A panel marked not drawn only answers for its labels.
    if (!settings.draw)
        return;
    if (showingItemLabels())
        layOutLabels(true, nullptr);
    if (!showPopupHelp)
        return;
    String text, secondText;
    Vector2 anchor, anchorSize;
    float alpha = 0.75f;
    float width = 0.0f;
    ResourceHandle firstIcon, secondIcon;
    getPopup(text, secondText, anchor, anchorSize, alpha, width, firstIcon, secondIcon);
    // Leaving a topic counts as a change to empty text, so coming back to the same one waits out
    // the delay again.
    if (text != lastTopic) {
        lastTopic = text;
        popupDelay = getPopupDelaySetting();
    }
    if (popupDelay <= 0.0f)
        drawHelp(text, secondText, anchor, anchorSize, alpha, width, false, false, true, firstIcon, secondIcon);
    // The icon handles go with this frame.
}

bool UIHelp::mouseButton(int button, bool pressed, int x, int y)
{
    if (button != 0 || !pressed || !isVisible(false))
        return false;
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return false;
    EntityClient* entity = getLabelledEntityAt(x, y);
    if (!entity)
        return false;
    // The button is held only when the skill use succeeds, but a hit on a label takes the press
    // either way.
    if (player->useSkillOn(0, 0, entity, false, true))
        player->holdMouseButton(0, true);
    return true;
}
