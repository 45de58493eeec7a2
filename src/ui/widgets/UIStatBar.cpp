/*
 * Turns a statistic and its maximum into a partly filled rectangle and a tip with the amount. Both
 * numbers come from UIStatValue; getFill makes two corners of them, and draw paints between these
 * with the normal or the glow texture. The tip is built here on top of UIWidget's answer and
 * bypasses the one of UIStatValue.
 */
#include "ui/widgets/UIStatBar.h"

#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "client/player/PlayerClient.h"
#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "ui/widgets/StatKinds.h"

namespace {

using L = LocalizationSystem;

constexpr int red = 1;
constexpr int green = 2;
constexpr int yellow = 5;

} // namespace

void UIStatBar::copyStatBarFrom(const UIStatBar& other)
{
    copyStatValueFrom(other);
    vertical = other.vertical;
    reversed = other.reversed;
}

bool UIStatBar::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("vertical") == 0) {
        vertical = tokens.readBool(false);
        return false;
    }
    if (keyword.compareNoCase("reversed") == 0) {
        reversed = tokens.readBool(false);
        return false;
    }
    return UIStatValue::parseParm(keyword, tokens);
}

bool UIStatBar::getFill(Fill& fill) const
{
    const int value = getValue(0);
    const int maximum = getMaxValue();
    // getMaxValue gives 0 when no maximum was set, so such a bar has no fill; the test also keeps
    // the division below from a zero divisor.
    if (maximum <= 0)
        return false;
    // No lower bound: a negative value has a fill of negative extent.
    const float f = std::min(1.0f, static_cast<float>(value) / static_cast<float>(maximum));
    const Vector2 p = getScreenPosition(false);
    const Vector2 s = getSize();
    // A value of 30 out of 120 on a bar 200 by 10 gives f = 0.25 and an extent of 50 by 10.
    const Vector2 extent = vertical ? Vector2(s.x, f * s.y) : Vector2(f * s.x, s.y);
    if (!reversed) {
        fill.from = p;
        fill.to = p + extent;
    } else {
        // The far corner first, so the texture starts at the full end.
        fill.from = p + s;
        // With the same numbers the corners are p + (200, 10) and p + (150, 0), so the fill grows
        // from the right edge, or from the bottom when vertical.
        fill.to = p + s - extent;
    }
    return true;
}

void UIStatBar::draw()
{
    if (!isVisible(false))
        return;
    Fill fill;
    if (!getFill(fill))
        return;
    Color color = settings.color;
    if (isBlinkOff()) {
        // In the off phase of a blink, an intensity of 0 or less hides the fill, and a higher one
        // scales its colour.
        if (settings.blinkIntensity <= 0.0f)
            return;
        color = color * settings.blinkIntensity;
    }
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const ResourceHandle& texture = isGlowing() ? settings.glowTexture : settings.texture;
    renderer->draw2D().draw2DQuad(texture, fill.from.x, fill.from.y, fill.to.x, fill.to.y, color, 1.0f, false,
                                  false, false, false);
}

bool UIStatBar::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    text = String();
    UIWidget::getHighlightInfo(x, y, text, secondText);
    // A redirected tip stays as UIWidget left it, without the amount.
    if (hasHighlightRedirect())
        return true;
    const int value = getValue(0);
    const int maximum = getMaxValue();
    if (conversion != StatConversionNone)
        text += getConvertedText();
    else
        text += L::formatNumber(value) + " / " + L::formatNumber(maximum);
    PlayerClient* player = statLocalPlayer();
    if (settings.entityType == UIEntity::PlayerClient && statKind == StatTypeNormal && statIndex == StatPowerLoad) {
        // With a maximum of 200, a value of 150 leaves 50 in green, 185 leaves 15 in yellow
        // because it exceeds 180, and 210 shows an excess of 10 in red. The %03d pads the colour
        // number to three digits, as in ^c002.
        const int free = maximum - value;
        if (free < 0)
            text += formatString(" (^c%03d%s $$PowerLoadOver$$^c145)", red, L::formatNumber(-free).c_str());
        else if (value > maximum * 0.9f)
            text += formatString(" (^c%03d%s $$PowerLoadAvailable$$^c145)", yellow, L::formatNumber(free).c_str());
        else
            text += formatString(" (^c%03d%s $$PowerLoadAvailable$$^c145)", green, L::formatNumber(free).c_str());
        const CharacterClass* cls = player ? player->getCharacterClass() : nullptr;
        // Only a remainder of at least 1 earns regeneration; a full or exceeded load shows 0.00.
        // With 15 free and 0.1 per unit the line shows 1.50.
        const float rate = free >= 1 && cls ? free * cls->powerRegenFromUnusedPowerLoad : 0.0f;
        text += "\n\n" + L::makeKey("PowerRegenFromUnusedPowerLoad", "%.2f", rate);
        return true;
    }
    const char* key = nullptr;
    int stat = StatNone;
    if (settings.entityType == UIEntity::PlayerServer && statKind == StatTypeOther) {
        if (statIndex == StatOtherIndexShields)
            key = "RegeneratesShieldsPerSecond", stat = StatTempShieldsRegen;
        else if (statIndex == StatOtherIndexArmorPlating)
            key = "RegeneratesArmorPlatingPerSecond", stat = StatTempArmorPlatingRegen;
        else if (statIndex == StatOtherIndexHealth)
            key = "RegeneratesXHealthPerSecond", stat = StatTempHealthRegen;
    } else if (settings.entityType == UIEntity::PlayerClient && statKind == StatTypeNormal &&
               statIndex == StatPower) {
        key = "RegeneratesPowerPerSecond", stat = StatTempPowerRegen;
    }
    // The regeneration statistics count in hundredths: 250 is shown as 2.50. Without a local
    // player the rate is 0.00.
    if (key)
        text += "\n\n" + L::makeKey(key, "%.2f", (player ? player->stats.get(stat) : 0) / 100.0f);
    return true;
}
