/*
 * Places a marker on the straight line between startPosition and endPosition according to a
 * statistic that the base class reads. Menu keywords fill the fields first; then each update
 * writes the computed point into settings.position when statControlsPosition is set, and draw
 * shows the widget there. Keywords not found in the table here, and the binding to the statistic,
 * are left to UIStatValue.
 */
#include "ui/widgets/UIStatWidget.h"

#include <map>

#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"

namespace {

using Reader = void (*)(UIStatWidget& w, Tokenizer& t);

const struct {
    const char* keyword;
    Reader read;
} statWidgetKeywords[] = {
    {"startPosition", [](UIStatWidget& w, Tokenizer& t) { w.startPosition = t.readVector2(); }},
    {"endPosition", [](UIStatWidget& w, Tokenizer& t) { w.endPosition = t.readVector2(); }},
    {"statControlsPosition", [](UIStatWidget& w, Tokenizer& t) { w.statControlsPosition = t.readBool(false); }},
    {"statMultiplier", [](UIStatWidget& w, Tokenizer& t) { w.statMultiplier = t.readFloat(false); }},
    {"statWraps", [](UIStatWidget& w, Tokenizer& t) { w.statWraps = t.readBool(false); }},
    {"dontDrawValue",
     [](UIStatWidget& w, Tokenizer& t) {
         w.hasDontDrawValue = true;
         w.dontDrawValue = t.readInt(false);
     }},
};

// Returns null for a keyword outside the table, which parseParm takes as the sign to ask the base
// class. The map is built once, on the first call, and ignores case.
Reader findReader(const String& keyword)
{
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : statWidgetKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

void UIStatWidget::copyStatWidgetFrom(const UIStatWidget& other)
{
    copyStatValueFrom(other);
    statControlsPosition = other.statControlsPosition;
    startPosition = other.startPosition;
    endPosition = other.endPosition;
    statMultiplier = other.statMultiplier;
    statWraps = other.statWraps;
    hasDontDrawValue = other.hasDontDrawValue;
    dontDrawValue = other.dontDrawValue;
}

bool UIStatWidget::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return UIStatValue::parseParm(keyword, tokens);
}

void UIStatWidget::addedToMenu()
{
    // The marker would divide by zero: it stays at its start instead. The
    // experience marker moves by the debt, not by the multiplier.
    const bool debtMarker = statKind == StatTypeNormal && statIndex == StatXpDebt;
    if (statControlsPosition && statMultiplier == 0.0f && !debtMarker)
        logWarning(formatString("StatWidget %s: statControlsPosition needs a statMultiplier other than 0\n",
                                settings.internalName.c_str()));
}

Vector2 UIStatWidget::getMarkerPosition() const
{
    float f = 0.0f;
    // Experience and debt are added before dividing: 300 experience, 200 debt and 1000 needed give
    // 0.5. Without a player, with no debt or with nothing needed, f stays 0 and the marker rests
    // at its start.
    if (statKind == StatTypeNormal && statIndex == StatXpDebt) {
        const PlayerClient* player = statLocalPlayer();
        const int debt = player ? player->stats.get(StatXpDebt) : 0;
        const int needed = player ? player->stats.get(StatXpNeeded) : 0;
        if (debt >= 1 && needed != 0)
            f = static_cast<float>(player->stats.get(StatXp) + debt) / static_cast<float>(needed);
    } else if (statMultiplier != 0.0f) {
        f = static_cast<float>(getValue(0)) / statMultiplier;
    }
    // A value of 250 with a multiplier of 100 gives 2.5, which wraps to 0.5 or is held at 1.
    // Exactly 1 is not wrapped, so the marker can reach the end point, whereas 2 wraps back to the
    // start.
    if (f > 1.0f)
        f = statWraps ? f - static_cast<float>(static_cast<long long>(f)) : 1.0f;
    Vector2 position = startPosition + (endPosition - startPosition) * f;
    position.x -= getSize().x * 0.5f;
    return position;
}

void UIStatWidget::update(float)
{
    if (statControlsPosition)
        settings.position = getMarkerPosition();
}

void UIStatWidget::draw()
{
    // The separate flag is needed because 0 is itself a value that can be hidden.
    if (hasDontDrawValue && getValue(0) == dontDrawValue)
        return;
    // Goes straight to the plain widget, so UIStatValue's own drawing is skipped.
    UIWidget::draw();
}
