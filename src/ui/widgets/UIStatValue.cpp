/*
 * Shows one statistic as text and supplies the values, comparisons and tip behind it. The stat
 * keyword is resolved by setStat into a kind and two indices; readStat then uses the reader
 * functions of that kind to fetch the number from the source that settings.entityType selects.
 * Nothing read is cached, so draw composes the text again each time through getDisplayText. The
 * attribute comparisons measure against the local player's base attributes, whichever entity the
 * widget is set to.
 */
#include "ui/widgets/UIStatValue.h"

#include <cmath>
#include <map>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/RecruitClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/SavedPlayerStats.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/Money.h"
#include "core/Tokenizer.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/covenants/CovenantBase.h"
#include "ui/widgets/StatKinds.h"

namespace {

using L = LocalizationSystem;

constexpr int red = 1;
constexpr int green = 2;
constexpr int pop = 145;
constexpr int skillTrees = 3;
constexpr int skillsPerTree = 20;
// The text source "DecreaseAttributeMoney".
constexpr int decreaseAttributeMoneySource = 170;

using Reader = void (*)(UIStatValue& w, Tokenizer& t);

// Layouts give colours by name while the fields hold numbers; getDisplayText takes a field of 0 as
// no colour.
int readColor(Tokenizer& t)
{
    return colorTypeNameToNum(t.readString(false));
}

// Each row pairs a keyword with the function that consumes its value, so a further keyword needs
// only a row here. A lambda must stay without captures to convert to the plain function pointer
// Reader.
const struct {
    const char* keyword;
    Reader read;
} statValueKeywords[] = {
    {"stat",
     [](UIStatValue& w, Tokenizer& t) {
         // Each string is read in a statement of its own, because C++ does not fix the order in
         // which call arguments are evaluated and the three tokens could change places.
         const String kind = t.readString(false);
         const String stat = t.readString(false);
         const String maximum = t.readString(false);
         w.setStat(kind, stat, maximum);
     }},
    {"showName", [](UIStatValue& w, Tokenizer& t) { w.showName = t.readBool(false); }},
    {"divider", [](UIStatValue& w, Tokenizer& t) { w.divider = t.readString(false); }},
    {"conversionType",
     [](UIStatValue& w, Tokenizer& t) { w.conversion = stat_kinds::statConversionTypeNameToNum(t.readString(false)); }},
    {"showStringValue", [](UIStatValue& w, Tokenizer& t) { w.showStringValue = t.readBool(false); }},
    {"showStat", [](UIStatValue& w, Tokenizer& t) { w.showStat = t.readBool(false); }},
    {"maxedColor", [](UIStatValue& w, Tokenizer& t) { w.maxedColor = readColor(t); }},
    {"increasedColor", [](UIStatValue& w, Tokenizer& t) { w.increasedColor = readColor(t); }},
    {"decreasedColor", [](UIStatValue& w, Tokenizer& t) { w.decreasedColor = readColor(t); }},
};

Reader findReader(const String& keyword)
{
    // The map is built from the table on the first call and kept for later ones. If two rows had
    // equal keywords, emplace would keep the first.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : statValueKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

const CharacterClass* playerClass(const PlayerClient* player)
{
    return player ? player->getCharacterClass() : nullptr;
}

} // namespace

PlayerClient* statLocalPlayer()
{
    // Null comes back without a client, without a player, and for a player object that is not a
    // PlayerClient.
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

void UIStatValue::copyStatValueFrom(const UIStatValue& other)
{
    copyBaseFrom(other);
    statName = other.statName;
    divider = other.divider;
    showName = other.showName;
    showStringValue = other.showStringValue;
    statKind = other.statKind;
    statIndex = other.statIndex;
    maxIndex = other.maxIndex;
    conversion = other.conversion;
    showStat = other.showStat;
    maxedColor = other.maxedColor;
    increasedColor = other.increasedColor;
    decreasedColor = other.decreasedColor;
}

bool UIStatValue::parseParm(const String& keyword, Tokenizer& tokens)
{
    // The table is asked first, so a keyword listed there hides one of the same name in the base.
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIStatValue::setStat(const String& kindName, const String& name, const String& maxName)
{
    // The kind comes first, since both names are looked up in its own table.
    statKind = stat_kinds::statTypeNameToNum(kindName);
    const StatKind* kind = stat_kinds::getStatKind(statKind);
    statIndex = kind->nameToIndex(name);
    // An empty maximum name leaves -1, which turns the display into a single number and makes
    // isStatMaxed test the attribute cap instead.
    maxIndex = maxName.empty() ? -1 : kind->nameToIndex(maxName);
    statName = name;
}

// ---- Values ----

namespace {

// Picks the source by entity type. PlayerClient and Client are settled inside the switch, even
// when the kind has no reader for them; other types try the covenant, then the targeted recruit or
// the widget's entity. A missing source, a missing reader or a negative index gives 0, which
// callers cannot tell from a real 0.
int readStat(const UIStatValue& w, int index)
{
    const StatKind* kind = stat_kinds::getStatKind(w.statKind);
    if (!kind || index < 0)
        return 0;
    switch (w.settings.entityType) {
    case UIEntity::PlayerClient: {
        PlayerClient* player = statLocalPlayer();
        return player && kind->fromPlayer ? kind->fromPlayer(*player, index) : 0;
    }
    case UIEntity::Client:
        return kind->fromSlot ? kind->fromSlot(w.settings.entityIndex, index) : 0;
    default:
        break;
    }
    if (CovenantBase* covenant = w.getCovenant(true); covenant && kind->fromCovenant) {
        int value = 0;
        // A false result means that the covenant has no answer for this index, and the search goes
        // on with the recruit or entity.
        if (kind->fromCovenant(*covenant, index, value))
            return value;
    }
    if (w.settings.entityType == UIEntity::SelectedRecruit) {
        RecruitClient* recruit = gGameClient ? gGameClient->getTargetRecruit() : nullptr;
        return recruit && kind->fromRecruit ? kind->fromRecruit(*recruit, index) : 0;
    }
    EntityClient* entity = w.getEntityClient();
    return entity && kind->fromEntity ? kind->fromEntity(*entity, index) : 0;
}

} // namespace

int UIStatValue::getValue(int offset) const
{
    // The offset reaches a neighbouring statistic of the same kind: index 12 with offset 2 reads
    // 14. The unset index is tested before adding, since -1 plus an offset could look valid.
    return statIndex < 0 ? 0 : readStat(*this, statIndex + offset);
}

int UIStatValue::getMaxValue() const
{
    // Without a maximum the index is -1 and readStat answers 0.
    return readStat(*this, maxIndex);
}

bool UIStatValue::showsAttribute() const
{
    // Relies on the attributes being numbered without gaps from StatStrength to StatCaptain. The
    // kind is not tested here, although an index has a meaning only within its kind.
    return statIndex >= StatStrength && statIndex <= StatCaptain;
}

bool UIStatValue::isStatMaxed()
{
    // Without a maximum, only a base attribute at the cap of the game rules counts as maxed.
    if (maxIndex < 0)
        return isBaseAttributeAtCap();
    return getValue(0) >= getMaxValue();
}

bool UIStatValue::isBaseStatAtMin()
{
    const PlayerClient* player = statLocalPlayer();
    const CharacterClass* cls = playerClass(player);
    if (statKind != StatTypeNormal || !cls || !showsAttribute())
        return false;
    const int attribute = statIndex - StatStrength;
    // The offset from StatStrength also serves as the offset from StatBaseStrength, so both groups
    // must keep the same order. With a class base of 10, a player's 10 is at the minimum and 11 is
    // not. A non-null class implies a non-null player.
    return cls->getBaseStat(attribute) >= player->stats.get(StatBaseStrength + attribute);
}

bool UIStatValue::isBaseAttributeAtCap() const
{
    const PlayerClient* player = statLocalPlayer();
    if (statKind != StatTypeNormal || !playerClass(player) || !showsAttribute() || !gGameRules)
        return false;
    const int attribute = statIndex - StatStrength;
    // The unmodified attribute is compared, so bonuses in the current value do not count towards
    // the cap.
    return player->stats.get(StatBaseStrength + attribute) >= gGameRules->getMaxBaseAttribute(attribute);
}

int UIStatValue::getBaseAttribute() const
{
    const PlayerClient* player = statLocalPlayer();
    if (settings.entityType != UIEntity::PlayerClient || statKind != StatTypeNormal || !showsAttribute() ||
        !player)
        return 0;
    return player->stats.get(StatBaseStrength + statIndex - StatStrength);
}

// Adds up what the learnt passive skills give to this attribute, so that isIncreased and
// isDecreased can treat it as part of the normal value and not as a temporary change.
int UIStatValue::getPassiveSkillBonus() const
{
    const PlayerClient* player = statLocalPlayer();
    if (settings.entityType != UIEntity::PlayerClient || statKind != StatTypeNormal || !showsAttribute() ||
        !player)
        return 0;
    int total = 0;
    for (int tree = 0; tree < skillTrees; ++tree)
        for (int index = 0; index < skillsPerTree; ++index) {
            if (!player->hasSkill(tree, index))
                continue;
            const SkillClient* skill = player->getSkill(tree, index);
            const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
            if (!definition || !definition->passive || definition->statReq != StatLevel)
                continue;
            // A change of 2 at skill level 3 adds 6. Negative changes are left out of the sum, so
            // they do not lower the value that the comparisons expect.
            const int change = definition->statChange.get(statIndex);
            if (change > 0)
                total += change * skill->getSkillLevel();
        }
    return total;
}

bool UIStatValue::isIncreased() const
{
    if (settings.entityType != UIEntity::PlayerClient || statKind != StatTypeNormal || !showsAttribute())
        return false;
    // With a base of 20 and a passive bonus of 6 the expected value is 26: 27 counts as increased,
    // 25 as decreased, and 26 as neither.
    return getValue(0) > getBaseAttribute() + getPassiveSkillBonus();
}

bool UIStatValue::isDecreased() const
{
    // The speed test comes before the entity type check, so it holds for a widget of any entity
    // type. A speed of exactly 100 is not decreased.
    if (statKind == StatTypeOther && statIndex == StatOtherIndexMaxSpeed) {
        const PlayerClient* player = statLocalPlayer();
        return player && player->getMoveSpeed() < 100.0f;
    }
    if (settings.entityType != UIEntity::PlayerClient || statKind != StatTypeNormal || !showsAttribute())
        return false;
    return getValue(0) < getBaseAttribute() + getPassiveSkillBonus();
}

// ---- Texts ----

String UIStatValue::getStringValue() const
{
    // Only the three global kinds have a record holder to name; for the others the text is empty.
    if (statKind != StatTypeGlobalNormal && statKind != StatTypeGlobalFun && statKind != StatTypeGlobalOther)
        return String();
    if (!gSavedPlayerStats)
        return String();
    String holder;
    int value = 0;
    // The search hands back both holder and value, but only the holder's name is used here.
    gSavedPlayerStats->findBestSavedPlayerStat(statKind, statIndex, nullptr, nullptr, holder, value);
    return holder;
}

String UIStatValue::getConvertedText() const
{
    const StatConversion* row = stat_kinds::getConversion(conversion);
    return row ? row->convert(*this) : String();
}

String UIStatValue::getDisplayText(bool full, bool markMaxed)
{
    String colour;
    // The first match wins: a fixed text colour, then maxed, increased and decreased. A colour of
    // 0 switches its case off, so a statistic that is both maxed and increased takes maxedColor
    // when that is set.
    if (settings.textColor != 0)
        colour = getColorCode(settings.textColor);
    else if (maxedColor != 0 && markMaxed && isStatMaxed())
        colour = getColorCode(maxedColor);
    else if (increasedColor != 0 && isIncreased())
        colour = getColorCode(increasedColor);
    else if (decreasedColor != 0 && isDecreased())
        colour = getColorCode(decreasedColor);
    String body;
    // The order decides which setting wins: name, holder, conversion, then numbers. A full text
    // never stops at the name. With value 30, maximum 50 and the divider \"/\" the last branch
    // gives \"30 / 50\".
    if (showName && !full)
        body = L::makeKey(statName);
    else if (showStringValue)
        body = getStringValue();
    else if (conversion != StatConversionNone)
        body = getConvertedText();
    else if (maxIndex < 0)
        body = L::formatNumber(getValue(0));
    else
        body = L::formatNumber(getValue(0)) + " " + divider + " " + L::formatNumber(getMaxValue());
    if (full && markMaxed && isStatMaxed())
        body += " (maxed)";
    // The closing colour code is added only when one was opened, so an uncoloured body keeps the
    // colour around it.
    if (colour.empty())
        return body;
    return colour + body + getColorCode(pop);
}

String UIStatValue::getBaseAttributeText() const
{
    const bool capped = isBaseAttributeAtCap();
    String text = formatString("%d", getBaseAttribute());
    if (capped)
        text += " (maxed)";
    // The colour is wrapped around the finished text, so the suffix is coloured together with the
    // number.
    if (maxedColor != 0 && capped)
        text = getColorCode(maxedColor) + text + getColorCode(pop);
    return text;
}

String UIStatValue::getDecreaseAttributeMoneyText() const
{
    const PlayerClient* player = statLocalPlayer();
    const CharacterClass* cls = playerClass(player);
    // Only the six attributes have a price to lower.
    if (!cls || !showsAttribute() || !gGameRules)
        return String();
    const int attribute = statIndex - StatStrength;
    // The price depends on the points above the class's starting value: a base attribute of 18 in
    // a class that starts at 10 gives 8. The result is rounded down, so 12.9 becomes 12.
    const int amount = player->stats.get(StatBaseStrength + attribute) - cls->getBaseStat(attribute);
    const int price = static_cast<int>(std::floor(gGameRules->getItemStatValue(ItemStatAttributeBuyBack, amount)));
    String text = "$$CostToDecrease$$:";
    // Money equal to the price is enough and shows green; one less shows red.
    text += getColorCode(player->stats.get(StatMoney) < price ? red : green);
    text += "\n  $$Money$$: " + formatMoney(price, true);
    text += getColorCode(pop);
    return text;
}

String UIStatValue::getText(UITextSource source, int intParam, const String& stringParam)
{
    if (source == UITextSource::None)
        return String();
    // Only this source is answered here; the others, apart from None, go on to UIWidget.
    if (static_cast<int>(source) == decreaseAttributeMoneySource)
        return getDecreaseAttributeMoneyText();
    return UIWidget::getText(source, intParam, stringParam);
}

void UIStatValue::draw()
{
    // The text has to be set before the base draws. With showStat off it is emptied, yet
    // UIWidget::draw still runs.
    setText(showStat ? getDisplayText(false, true) : String());
    UIWidget::draw();
}

// ---- Tool-tip ----

void UIStatValue::appendClosingLines(String& text)
{
    if (!settings.highlightText.empty())
        text += settings.highlightText;
    if (hasHighlightTextSource())
        text += getHighlightSourceText();
    // A statName of Power looks for PowerIncreaseHint. The translation is checked first, so a
    // statistic without a hint adds no line.
    const String hintKey = statName + "IncreaseHint";
    if (gLocalizationSystem && gLocalizationSystem->hasTranslation(hintKey))
        text += L::makeKey(hintKey);
    const PlayerClient* player = statLocalPlayer();
    if (!player)
        return;
    const char* key = nullptr;
    int rate = 0;
    if (settings.entityType == UIEntity::PlayerServer && statKind == StatTypeOther) {
        if (statIndex == StatOtherIndexShields)
            key = "RegeneratesShieldsPerSecond", rate = player->stats.get(StatTempShieldsRegen);
        else if (statIndex == StatOtherIndexArmorPlating)
            key = "RegeneratesArmorPlatingPerSecond", rate = player->stats.get(StatTempArmorPlatingRegen);
        else if (statIndex == StatOtherIndexHealth)
            key = "RegeneratesXHealthPerSecond", rate = player->stats.get(StatTempHealthRegen);
    } else if (settings.entityType == UIEntity::PlayerClient && statKind == StatTypeNormal &&
               statIndex == StatPower) {
        key = "RegeneratesPowerPerSecond", rate = player->stats.get(StatTempPowerRegen);
    }
    // Rates are held in hundredths, so 250 is shown as 2.50.
    if (key)
        text += "\n\n" + L::makeKey(key, "%.2f", rate / 100.0f);
}

bool UIStatValue::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    // A redirect that yields no text falls through to the tip built below.
    if (hasHighlightRedirect() && getRedirectedHighlightText(x, y, text, secondText))
        return true;
    PlayerClient* player = statLocalPlayer();
    if (!player)
        return false;
    text = L::makeKey(statName) + "\n" + getDisplayText(false, true);
    const int level = player->stats.get(StatLevel);
    const CharacterClass* cls = nullptr;
    if (statKind == StatTypeNormal) {
        // A normal statistic needs the character class of the widget's entity, and without one
        // there is no tip. For other kinds the class stays null and is passed on as such, so their
        // page writers must allow for it.
        EntityClient* entity = getEntityClient();
        cls = entity ? entity->getCharacterClass() : nullptr;
        if (!cls)
            return false;
    }
    if (const StatPage* page = stat_kinds::findPage(statKind, statIndex); page && gGameRules) {
        StatPageContext context{*this, *player, cls, getValue(0), level, text};
        // A page that returns false cancels the whole tip, before the closing lines are added. A
        // statistic without a page still gets its name, value and closing lines.
        if (!page->write(context))
            return false;
    }
    appendClosingLines(text);
    return true;
}
