/*
 * Draws a three-slice push button and turns a press and release into a single click. The press
 * only starts the mouse repeat, and the release hands the click to the base widget if the pointer
 * is still over the button. That same repeat state, together with the highlight, selects which
 * slice set is drawn. Keywords can recolour the button or replace its normal slices.
 */
#include "ui/widgets/UIButton.h"

#include <map>

#include "core/Color.h"
#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/WidgetSettings.h"

namespace {

const int UsageInterface = 6;

const char* const sliceNames[UIButton::SliceCount] = {"Left", "Middle", "Right"};

// For example, the Left slice with suffix "Down" gives "Textures/UI/buttonLeftDown.tga"; an empty
// suffix gives the normal picture.
String slicePath(int slice, const char* suffix)
{
    return String("Textures/UI/button") + sliceNames[slice] + suffix + ".tga";
}

using Reader = void (*)(UIButton& b, Tokenizer& t);

// Rows take effect as the file is read, so of ImportantButton and DisabledButton the later one
// decides the normal slices. Neither of these two reads a value after its keyword.
const struct {
    const char* keyword;
    Reader read;
} buttonKeywords[] = {
    {"ButtonColor", [](UIButton& b, Tokenizer& t) { b.buttonColor = getColorByName(t.readString(false)); }},
    {"ImportantButton", [](UIButton& b, Tokenizer&) { b.loadNormalSlices("Important"); }},
    {"DisabledButton",
     [](UIButton& b, Tokenizer&) {
         b.loadNormalSlices("Disabled");
         b.settings.canClick = false;
         b.settings.hoverSound.clear();
     }},
};

// Ignores case and gives null for a keyword the table lacks; the map is built once, on first use.
Reader findReader(const String& keyword)
{
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : buttonKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

UIButton::UIButton()
{
    const char* const setSuffixes[SetCount] = {"", "Highlighted", "Down"};
    for (int set = 0; set < SetCount; ++set)
        for (int slice = 0; slice < SliceCount; ++slice)
            loadShaderResource(slicePath(slice, setSuffixes[set]), UsageInterface, slices[set][slice]);
    // The palette, the UI system and the game rules are each tested before use, so a button can be
    // constructed before they exist; it then gets white colours and sets no sounds.
    buttonColor = paletteExists() ? getPaletteColor(0) : Color(1.0f, 1.0f, 1.0f);
    settings.canClick = true;
    setHoverColor(gUISystem ? gUISystem->getDefaultHoverColor() : Color(1.0f, 1.0f, 1.0f));
    settings.selectedColor = widgetsettings::getDefaultSelectedColor();
    if (gGameRules) {
        setClickSound(gGameRules->getEntryString("SoundNameUISelect"));
        setHoverSound(gGameRules->getEntryString("SoundNameUIHover"));
    }
    settings.useTextBackdrop = true;
    settings.textAlignment = TextCenter;
}

// Replaces only the Normal set; the Highlighted and Down slices stay as the constructor loaded
// them.
void UIButton::loadNormalSlices(const char* suffix)
{
    for (int slice = 0; slice < SliceCount; ++slice)
        loadShaderResource(slicePath(slice, suffix), UsageInterface, slices[Normal][slice]);
}

void UIButton::copyButtonFrom(const UIButton& other)
{
    copyBaseFrom(other);
    for (int set = 0; set < SetCount; ++set)
        for (int slice = 0; slice < SliceCount; ++slice)
            slices[set][slice] = other.slices[set][slice];
    buttonColor = other.buttonColor;
}

bool UIButton::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

bool UIButton::mouseButton(int button, bool pressed, int x, int y)
{
    if (!isVisible(false)) {
        // Ends a press that was under way when the button was hidden, so a later release cannot
        // count as a click.
        stopMouseRepeat();
        return false;
    }
    // No right clicks and no mouse-button hot keys.
    if (button != 0)
        return false;
    if (pressed) {
        if (!containsPoint(x, y))
            return false;
        startMouseRepeat(false);
        return true;
    }
    // A release counts only if this button took the press; otherwise it is left to others.
    if (!mouseRepeating)
        return false;
    // Must come before the base call, and also runs for a release outside, so the button never
    // stays held down.
    stopMouseRepeat();
    // Only a release over the button that was pressed on acts.
    return containsPoint(x, y) && UIWidget::mouseButton(0, true, x, y);
}

void UIButton::draw()
{
    if (!isVisible(false))
        return;
    refreshText();
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    const bool hovered = gUISystem && gUISystem->isHighlightedWidget(this);
    // Dragging off a held button shows Normal again, matching the fact that a release there does
    // nothing.
    const SliceSet set = hovered && mouseRepeating ? Down : hovered ? Highlighted : Normal;
    const float h = s.y;
    // The caps are as wide as the button is high. At x 100 with size 200 by 32 the edges are 100,
    // 132, 268 and 300, so only the middle stretches.
    const float edges[SliceCount + 1] = {p.x, p.x + h, p.x + s.x - h, p.x + s.x};
    Draw2D& flat = renderer->draw2D();
    for (int slice = 0; slice < SliceCount; ++slice)
        flat.draw2DQuad(slices[set][slice], edges[slice], p.y, edges[slice + 1], p.y + h, buttonColor,
                        settings.alpha, false, false, false, false);
    drawTextAt(p);
}
