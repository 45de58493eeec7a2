// The rows of the statistic kinds, the conversions and the tool-tip pages.
#include "ui/widgets/StatKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/covenants/RecruitClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/SavedPlayerStats.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "rules/SkillDefinition.h"
#include "core/Color.h"
#include "core/LogSystem.h"
#include "core/Money.h"
#include "core/Time.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/covenants/CovenantBase.h"
#include "ui/TextFormats.h"
#include "ui/widgets/UIStatValue.h"

namespace {

using L = LocalizationSystem;

constexpr int pop = 145;

// Reading outside the array gives 0 instead of touching memory, so a negative index or one past
// the end shows as an empty amount. The player and recruit sources rely on this and pass their
// index unchecked.
int statAt(const Stats& stats, int index)
{
    return index >= 0 && index < stats.getSize() ? stats.get(index) : 0;
}

// The cast drops the fraction toward zero. Callers scale by 100 first to keep two decimals in an
// int: 2.567 becomes 256, which the Float2 conversion prints as 2.56. The scaled value must fit an
// int, since an out-of-range cast is undefined.
int truncated(float value)
{
    return static_cast<int>(value);
}

// ---- Name tables ----

int characterStatIndex(const String& name)
{
    return characterStatNameToNum(name);
}

int characterFunStatIndex(const String& name)
{
    return characterFunStatNameToNum(name);
}

int covenantStatIndex(const String& name)
{
    return covenantStatNameToNum(name);
}

int covenantFunStatIndex(const String& name)
{
    return covenantFunStatNameToNum(name);
}

int otherIndex(const String& name)
{
    return statOtherIndexNameToNum(name);
}

// ---- Sources ----

int playerNormal(PlayerClient& player, int index)
{
    return statAt(player.stats, index);
}

int playerFun(PlayerClient& player, int index)
{
    return statAt(player.funStats, index);
}

// Null without a client, and also when the client's covenant is not a PlayerCovenantClient, since
// the dynamic_cast then fails. Callers must test the result before use.
PlayerCovenantClient* playerCovenant()
{
    return gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
}

// The unnamed player parameter is there to match the player column of statKinds. The amount comes
// from the covenant's fun totals, and is 0 while the player has no covenant.
int playerCovenantFun(PlayerClient&, int index)
{
    PlayerCovenantClient* covenant = playerCovenant();
    return covenant ? statAt(covenant->funStatTotals, index) : 0;
}

// The range test comes before getStat, so getStat is reached only with an index from 0 to
// CovenantStatCount - 1. Anything else, or no covenant, gives 0.
int playerCovenantStat(PlayerClient&, int index)
{
    PlayerCovenantClient* covenant = playerCovenant();
    return covenant && index >= 0 && index < CovenantStatCount ? covenant->getStat(index) : 0;
}

// The kind is a template argument because the table holds plain function pointers, which cannot
// carry a kind of their own. Each instantiation is thus a separate source for one row.
template <int Kind> int bestSaved(PlayerClient&, int index)
{
    if (!gSavedPlayerStats)
        return 0;
    // The search also hands back who holds the best value. That name is dropped here, and value
    // starts at 0 so that a search which writes nothing still returns a defined amount.
    String holder;
    int value = 0;
    gSavedPlayerStats->findBestSavedPlayerStat(Kind, index, nullptr, nullptr, holder, value);
    return value;
}

// The summed counterpart of bestSaved, bound to its kind in the same way. Without saved statistics
// it gives 0.
template <int Kind> int totalSaved(PlayerClient&, int index)
{
    return gSavedPlayerStats ? gSavedPlayerStats->getSavedPlayerStatTotal(Kind, index) : 0;
}

// Health and timers are read from the player's entity, which may be absent and then counts as 0.
// Damage per second, worth and speed come from the player object and need no entity.
int playerOther(PlayerClient& player, int index)
{
    EntityClient* entity = gClient ? gClient->getPlayerEntity() : nullptr;
    switch (index) {
    case StatOtherIndexHealth:
        return entity ? entity->getHealth() : 0;
    case StatOtherIndexMaxHealth:
        return entity ? entity->getMaxHealth() : 0;
    case StatOtherIndexTimedEvent:
        // Timers travel as hundredths, so 2.5 becomes 250. The elapsed and the full time use the
        // same scale, which keeps their ratio right when one is shown against the other.
        return entity ? truncated(entity->getTimerElapsed() * 100.0f) : 0;
    case StatOtherIndexMaxTimedEvent:
        return entity ? truncated(entity->getTimerDuration() * 100.0f) : 0;
    case StatOtherIndexDps:
        return truncated(player.getDamagePerSecond() * 100.0f);
    case StatOtherIndexEquipmentWorth:
        return player.getEquipmentWorth();
    case StatOtherIndexInventoryWorth:
        return player.getInventoryWorth();
    case StatOtherIndexMaxSpeed:
        if (!gGameRules)
            return 0;
        // Adding 0.5 before floor rounds to the nearest whole number: 12.4 gives 12 and 12.5 gives
        // 13. A bare cast would turn 12.9 into 12.
        return static_cast<int>(std::floor(gGameRules->getShipSpeed(player.stats.get(StatThrust),
                                                                     player.stats.get(StatWeight),
                                                                     player.getMoveSpeed(), 100.0f, true) +
                                           0.5f));
    default:
        return 0;
    }
}

// Answers true even for an index out of range, with the value set to 0. covenantOther differs: it
// returns false for an index it does not handle and leaves value untouched.
bool covenantStats(CovenantBase& covenant, int index, int& value)
{
    value = index >= 0 && index < CovenantStatCount ? covenant.getStat(index) : 0;
    return true;
}

bool covenantOther(CovenantBase& covenant, int index, int& value)
{
    switch (index) {
    case StatOtherIndexCovenantHealth:
        value = covenant.getHealth();
        return true;
    case StatOtherIndexCovenantMaxHealth:
        value = covenant.getMaxHealth();
        return true;
    case StatOtherIndexCovenantPower:
        value = covenant.getTotalPower();
        return true;
    // The maximum is not this covenant's own: it is the total power of the covenant at place 0 of
    // the known list, so covenants are measured against one common amount. If that covenant cannot
    // be found the maximum is 0, which the Percent conversion prints as 0%.
    case StatOtherIndexCovenantMaxPower: {
        CovenantClient* first =
            gGameClient ? gGameClient->getCovenant(gGameClient->getKnownCovenantIndex(0), false) : nullptr;
        value = first ? first->getTotalPower() : 0;
        return true;
    }
    default:
        return false;
    }
}

int recruitNormal(RecruitClient& recruit, int index)
{
    return statAt(recruit.stats, index);
}

// Damage per second is the one entry of this kind a recruit supplies, in hundredths like the
// player's. Other indices give 0.
int recruitOther(RecruitClient& recruit, int index)
{
    return index == StatOtherIndexDps ? truncated(recruit.getDps() * 100.0f) : 0;
}

// Works on whichever entity is passed in, not just the player's. It covers power, shields and
// plating, which playerOther leaves at 0, but has no entries for damage per second, worth or
// speed.
int entityOther(EntityClient& entity, int index)
{
    switch (index) {
    case StatOtherIndexHealth:
        return entity.getHealth();
    case StatOtherIndexMaxHealth:
        return entity.getMaxHealth();
    case StatOtherIndexPower:
        return entity.getPower();
    case StatOtherIndexMaxPower:
        return entity.getMaxPower();
    case StatOtherIndexTimedEvent:
        return truncated(entity.getTimerElapsed() * 100.0f);
    case StatOtherIndexMaxTimedEvent:
        return truncated(entity.getTimerDuration() * 100.0f);
    case StatOtherIndexShields:
        return entity.shields;
    case StatOtherIndexMaxShields:
        return entity.maxShields;
    case StatOtherIndexArmorPlating:
        return entity.armorPlating;
    case StatOtherIndexMaxArmorPlating:
        return entity.maxArmorPlating;
    default:
        return 0;
    }
}

int slotOther(int slot, int index)
{
    if (!gClient || slot < 0)
        return 0;
    // The last operand is a temporary empty array, so the whole conditional yields a temporary.
    // Binding it to a const reference keeps it alive until the function returns. An index that is
    // neither health nor maximum health gets the empty array and so ends as 0 below.
    const Array<int>& list = index == StatOtherIndexHealth      ? gClient->slotHealth
                             : index == StatOtherIndexMaxHealth ? gClient->slotMaxHealth
                                                                : Array<int>();
    return slot < static_cast<int>(list.size()) ? list[slot] : 0;
}

// A row's position is its kind number: getStatKind indexes by it and statTypeNameToNum returns it,
// so rows must stay in the order of the StatType values. After the name come the index lookup and
// then the sources for player, covenant, recruit, entity and slot. A null source means the kind
// has no value there and must be tested before the call.
const StatKind statKinds[] = {
    {"Normal", characterStatIndex, playerNormal, nullptr, recruitNormal, nullptr, nullptr},
    {"Fun", characterFunStatIndex, playerFun, nullptr, nullptr, nullptr, nullptr},
    {"Covenant", covenantStatIndex, nullptr, covenantStats, nullptr, nullptr, nullptr},
    {"CovenantFun", covenantFunStatIndex, playerCovenantFun, nullptr, nullptr, nullptr, nullptr},
    {"PlayerCovenant", covenantStatIndex, playerCovenantStat, nullptr, nullptr, nullptr, nullptr},
    {"GlobalNormal", characterStatIndex, bestSaved<StatTypeGlobalNormal>, nullptr, nullptr, nullptr, nullptr},
    {"GlobalFun", characterFunStatIndex, bestSaved<StatTypeGlobalFun>, nullptr, nullptr, nullptr, nullptr},
    {"GlobalOther", otherIndex, bestSaved<StatTypeGlobalOther>, nullptr, nullptr, nullptr, nullptr},
    {"TotalNormal", characterStatIndex, totalSaved<StatTypeTotalNormal>, nullptr, nullptr, nullptr, nullptr},
    {"TotalFun", characterFunStatIndex, totalSaved<StatTypeTotalFun>, nullptr, nullptr, nullptr, nullptr},
    {"TotalOther", otherIndex, totalSaved<StatTypeTotalOther>, nullptr, nullptr, nullptr, nullptr},
    {"Other", otherIndex, playerOther, covenantOther, recruitOther, entityOther, slotOther},
};
constexpr int statKindCount = static_cast<int>(sizeof statKinds / sizeof statKinds[0]);
// Catches a row added or removed without its enum value, but not two rows that have changed
// places. The order has to be kept by hand.
static_assert(statKindCount == StatTypeCount, "one row per statistic kind");

// ---- Conversions ----

String formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Output is cut at 255 characters plus the terminator, so this suits single lines. Longer pages
// are built by appending several results. String arguments must be passed through c_str(), as a
// String object cannot go through the variable arguments.
String formatted(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

int v0(const UIStatValue& w)
{
    return w.getValue(0);
}

String noConversion(const UIStatValue&)
{
    return String();
}

const StatConversion conversions[] = {
    {"None", noConversion},
    {"Money", [](const UIStatValue& w) { return formatMoney(v0(w), true); }},
    {"MoneyShort", [](const UIStatValue& w) { return formatMoneyShort(v0(w)); }},
    {"CovenantMoney", [](const UIStatValue& w) { return formatted("%d $$Crystals$$", v0(w)); }},
    {"Float", [](const UIStatValue& w) { return formatted("%.1f", v0(w) / 100.0f); }},
    {"Float2", [](const UIStatValue& w) { return formatted("%.2f", v0(w) / 100.0f); }},
    {"LargeFloat", [](const UIStatValue& w) { return text_formats::formatDecimal(v0(w) / 100.0f, 1); }},
    {"TimeInTwoStats", [](const UIStatValue& w) { return formatDuration(w.getValue(1), v0(w), false); }},
    {"MonsterType",
     [](const UIStatValue& w) {
         return gGameClient ? gGameClient->getSavedMonsterText(v0(w), w.getValue(1), false) : String();
     }},
    {"MonsterTypeAtPlayerLevel",
     [](const UIStatValue& w) {
         return gGameClient ? gGameClient->getSavedMonsterText(v0(w), w.getValue(1), true) : String();
     }},
    {"Percent",
     [](const UIStatValue& w) {
         const int maximum = w.getMaxValue();
         // The guard keeps a maximum of 0 or less out of the division and shows 0%. The cast makes
         // the division a float one: 30 of 120 gives 25, where integer division would give 0.
         const float percent = maximum > 0 ? static_cast<float>(v0(w)) / maximum * 100.0f : 0.0f;
         return formatted("%.0f%%", percent);
     }},
    {"FloatPercent", [](const UIStatValue& w) { return formatted("%.02f%%", v0(w) / 100.0f); }},
    {"Level", [](const UIStatValue& w) { return formatted("$$LevelAbrev$$ %d", v0(w)); }},
    {"LargeNumber", [](const UIStatValue& w) { return L::formatNumber(v0(w)); }},
    {"SimplePlusAndPercent", [](const UIStatValue& w) { return formatted("%+d%%", v0(w)); }},
};
constexpr int conversionCount = static_cast<int>(sizeof conversions / sizeof conversions[0]);
// As for the kinds, this checks the number of rows and not their order.
static_assert(conversionCount == StatConversionCount, "one row per conversion");

// Takes the first row whose name matches, ignoring case. The table size N is deduced from the
// array, so the loop follows the table as it grows. Both name lookups of stat_kinds go through
// here.
template <class Row, int N> int lookupRow(const Row (&rows)[N], const String& name, const char* typeName)
{
    for (int i = 0; i < N; ++i)
        if (name.compareNoCase(rows[i].name) == 0)
            return i;
    // An unknown name is logged and then treated as row 0, which is a real row: "Normal" for kinds
    // and "None" for conversions. A caller cannot tell this from a genuine match, and the log line
    // is the only sign.
    logError(formatString("Unknown %s name %s\n", typeName, name.c_str()));
    return 0;
}

// ---- Tool-tip pages ----

String current(UIStatValue& w)
{
    // Ends with its own line break, so a page can append its next line directly.
    return "$$CurrentAmount$$: " + w.getDisplayText(true, true) + "\n";
}

// How much the player's stat changes per point of the attribute, handed on to the class formulas
// below. The stat comes first and the attribute second; both are ints, so swapping them would
// still compile.
float bonus(const StatPageContext& c, int stat, int attribute)
{
    return c.player.getStatChangePerAttribute(static_cast<CharacterStat>(stat),
                                              static_cast<CharacterStat>(attribute));
}

// The class's power name is a key; a name that already holds a token stays.
String powerName(const CharacterClass& cls)
{
    const String& key = cls.powerName;
    return key.empty() || key.findFirst("$$") >= 0 ? key : L::makeKey(key);
}

// The effect lines of one attribute at a value.
using EffectLines = String (*)(const StatPageContext& c, int v);

// Depends on v and not on the widget's amount, so attributePage can call it for the current value
// and again for the next one. The class must be present, as it is dereferenced at once. The damage
// line is always written, with a factor of 0.25 shown as +25.0%; crushing blow appears only when
// the class gains it.
String strengthLines(const StatPageContext& c, int v)
{
    const CharacterClass& cls = *c.characterClass;
    String out = formatted("  +%.1f%% $$Damage$$\n",
                           cls.getDamageMultFromStrength(v, bonus(c, StatMaxDamage, StatStrength)) * 100.0f);
    const float crushing = v * cls.crushingBlowPerStr;
    if (crushing > 0.0f)
        out += formatted("  +%.1f%% $$CrushingBlowChance$$\n", crushing);
    return out;
}

// Lines whose gain is 0 are left out, so a class that gets nothing from dexterity returns no text
// at all.
String dexterityLines(const StatPageContext& c, int v)
{
    const CharacterClass& cls = *c.characterClass;
    String out;
    const int defense = cls.getDefenseFromDexterity(v, bonus(c, StatDefense, StatDexterity));
    const int attack = cls.getAttackFromDexterity(v, bonus(c, StatAttack, StatDexterity));
    const float deep = v * cls.deepWoundsPerDex;
    const float magic = v * cls.magicCrushingBlowPerDex;
    if (defense != 0)
        out += formatted("  +%d $$Defense$$\n", defense);
    if (attack != 0)
        out += formatted("  +%d $$Attack$$\n", attack);
    if (deep > 0.0f)
        out += formatted("  +%.1f%% $$DeepWoundsChance$$\n", deep);
    if (magic > 0.0f)
        out += formatted("  +%.1f%% $$MagicCrushingBlowChance$$\n", magic);
    return out;
}

String vitalityLines(const StatPageContext& c, int v)
{
    const CharacterClass& cls = *c.characterClass;
    String out = formatted("  +%d $$Health$$\n",
                           cls.getHealthFromVitality(v, bonus(c, StatMaxHealth, StatVitality)));
    // The health rate is divided by 100 for printing, so 25 shows as +0.250. The power rates in
    // intelligenceLines and spiritLines are printed undivided.
    const float regen = cls.getHealthRegenFromVitality(v);
    const float stamina = v * cls.staminaPerVit;
    if (regen > 0.0f)
        out += formatted("  +%.3f $$HealthRegen$$\n", regen / 100.0f);
    if (stamina > 0.0f)
        out += formatted("  +%.1f $$Stamina$$\n", stamina);
    return out;
}

String intelligenceLines(const StatPageContext& c, int v)
{
    const CharacterClass& cls = *c.characterClass;
    String out;
    const int power = cls.getPowerFromIntelligence(v, bonus(c, StatMaxPower, StatIntelligence));
    const float critical = v * cls.criticalPerInt;
    const float perception = v * cls.perceptionPerInt;
    const float regen = cls.getPowerRegenFromIntelligence(v, bonus(c, StatPowerRegen, StatIntelligence));
    // The String made by powerName is a temporary that lives until the end of the full expression,
    // so its c_str() stays valid while the line is formatted. Storing that pointer for later use
    // would leave it dangling.
    if (power > 0)
        out += formatted("  +%d %s\n", power, powerName(cls).c_str());
    if (regen > 0.0f)
        out += formatted("  +%.2f %s $$RegenEverySecond$$\n", regen, powerName(cls).c_str());
    if (critical > 0.0f)
        out += formatted("  +%.1f%% $$CriticalHitSpellChance$$\n", critical);
    if (perception > 0.0f)
        out += formatted("  +%.1f $$Perception$$\n", perception);
    return out;
}

String spiritLines(const StatPageContext& c, int v)
{
    const CharacterClass& cls = *c.characterClass;
    String out;
    const float regen = cls.getPowerRegenFromSpirit(v, bonus(c, StatPowerRegen, StatSpirit));
    // No bonus per attribute is passed here, unlike the other gains on this page, so the amount
    // rests on the class formula alone.
    const int attack = cls.getAttackFromSpirit(v, 0.0f);
    // The line speaks for four resistances at once, so it quotes the smallest gain: 3, 2, 5 and 4
    // print as 2. The first gain seeds the minimum; starting from 0 would hold the result at 0
    // whenever all four are positive.
    float resistance = 0.0f;
    bool first = true;
    for (int r : {StatResistanceFire, StatResistanceCold, StatResistancePoison, StatResistanceLightning}) {
        const float gain = cls.getResistanceFromSpirit(v, bonus(c, r, StatSpirit));
        resistance = first ? gain : std::min(resistance, gain);
        first = false;
    }
    const int power = cls.getPowerFromSpirit(v, bonus(c, StatMaxPower, StatSpirit));
    if (regen > 0.0f)
        out += formatted("  +%.2f %s $$RegenEverySecond$$\n", regen, powerName(cls).c_str());
    if (resistance > 0.0f)
        out += formatted("  +%.2f $$ToElementalResistances$$\n", resistance);
    if (power != 0)
        out += formatted("  +%d %s\n", power, powerName(cls).c_str());
    if (attack != 0)
        out += formatted("  +%d $$Attack$$\n", attack);
    return out;
}

// The heading and the two amounts of every attribute page.
void attributeHeading(StatPageContext& c)
{
    // Assigns c.text instead of appending, so it has to run before anything else on the page. A
    // highlight text replaces both the name and the description.
    UIStatValue& w = c.widget;
    if (w.hasHighlightText())
        c.text = formatted("%s\n\n", w.settings.highlightText.c_str());
    else
        c.text = formatted("$$%s$$\n$$%sDesc$$\n\n", w.statName.c_str(), w.statName.c_str());
    c.text += "$$BaseAmount$$: " + w.getBaseAttributeText() + "\n";
    c.text += "$$CurrentAmount$$: " + w.getDisplayText(true, false) + "\n";
}

void appendNextBonusSkill(StatPageContext& c)
{
    // The attribute's distance from StatStrength is reused from StatBaseStrength, so the base
    // attributes must be listed in the same order as the attributes. The skill search and the base
    // amount both use this offset.
    const int attribute = c.widget.statIndex - StatStrength;
    SkillClient* skill = c.player.getNextBonusSkill(static_cast<CharacterStat>(StatBaseStrength + attribute));
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    // With no further skill to gain, or one without a definition, the page simply ends without
    // this section.
    if (!definition)
        return;
    const int base = c.player.stats.get(StatBaseStrength + attribute);
    const int level = skill->getSkillLevel();
    c.text += "\n$$NextBonusSkill$$:\n";
    // Names the next level and the attribute amount it takes. With skill level 2, a base of 20 and
    // 5 points still needed, the numbers are 3 and 25. The needed points are added to the base
    // amount, not to the current one that includes bonuses.
    c.text += L::makeKey("SkillLevelXAtYAttribute", "%s %d %d $$%s$$", definition->baseName.c_str(), level + 1,
                         base + definition->getStatPointsStillNeeded(c.player.stats, level),
                         c.widget.statName.c_str());
    c.text += "\n";
}

// The effect lines are a template argument so that each attribute gets a plain function for
// statPages. The same lines are written for the current value and for one point more, which lets
// the player compare: at 10 the second block is headed 11.
template <EffectLines Lines> bool attributePage(StatPageContext& c)
{
    attributeHeading(c);
    c.text += Lines(c, c.value);
    c.text += "\n";
    c.text += formatted("$$StatAt$$ %d $$%s$$:\n", c.value + 1, c.widget.statName.c_str());
    c.text += Lines(c, c.value + 1);
    appendNextBonusSkill(c);
    return true;
}

// Used for both the current and the next hull. Without a hull it still prints the slots and
// figures, all as 0, and stops before the bonuses. The slot counts depend on the class passed in.
void appendHullBlock(String& text, const Hull* hull, const CharacterClass* cls)
{
    const int heavy = hull ? hull->countEquipLocationsOfSlotType(ItemSlotTypeHeavy, cls, true) : 0;
    const int medium = hull ? hull->countEquipLocationsOfSlotType(ItemSlotTypeMedium, cls, true) : 0;
    const int light = hull ? hull->countEquipLocationsOfSlotType(ItemSlotTypeLight, cls, true) : 0;
    text += L::makeKey("HullSlotsPrint", "%d %d %d", heavy, medium, light);
    text += "\n";
    text += formatted("  $$BaseStructure$$: %d\n", hull ? hull->baseStructure : 0);
    text += formatted("  $$HullWeight$$: %d\n", hull ? hull->weight : 0);
    text += formatted("  $$HullDefense$$: %d\n", hull ? hull->defense : 0);
    if (!hull)
        return;
    // Walks the attributes from strength to captain inclusive, so these must be consecutive enum
    // values. Zero bonuses are skipped and %+d prints the sign, giving +3 or -2.
    for (int stat = StatStrength; stat <= StatCaptain; ++stat)
        if (const int amount = hull->getBonus(stat))
            text += formatted("  %+d %s\n", amount, characterStatNumToName(stat, true).c_str());
}

bool captainPage(StatPageContext& c)
{
    attributeHeading(c);
    const Hull* hull = c.player.hull;
    appendHullBlock(c.text, hull, c.player.getCharacterClass());
    c.text += "\n";
    // A player without a hull has no next hull either, and so gets the closing line for that case.
    const Hull* next = hull ? hull->getNextHull() : nullptr;
    if (next) {
        c.text += L::makeKey("NextHullCaptainAmount", "%d", next->minCaptain);
        c.text += "\n";
        appendHullBlock(c.text, next, c.player.getCharacterClass());
    } else {
        c.text += L::makeKey("NoNextHull");
    }
    appendNextBonusSkill(c);
    return true;
}

// The generic monster of the player's level: its defense and attack.
struct MonsterRatings {
    int defense = 0;
    int attack = 0;
    // Used by armorPiercingPage; the attack and defense pages read the other two.
    int armor = 0;
};

// All ratings stay 0 when the rules, the monster info or its class are missing, so callers get a
// defined result in every case. Both defense and attack are derived from the one dexterity value
// for the level.
MonsterRatings genericMonster(int level)
{
    MonsterRatings out;
    if (!gGameRules)
        return out;
    const int classIndex = gGameRules->getGenericMonsterClassIndex();
    const MonsterBaseInfo* info = gGameRules->getMonsterBaseInfo(classIndex);
    const CharacterClass* cls = gGameRules->getCharacterClass(classIndex);
    if (!info || !cls)
        return out;
    int difficulty = gWorldDifficultySource ? gWorldDifficultySource->getWorldDifficulty() : 0;
    // The difficulty indexes the multiplier tables below, so it is forced into 0 to
    // WorldDifficultyLevelCount - 1. Without a source it is 0.
    difficulty = std::clamp(difficulty, 0, WorldDifficultyLevelCount - 1);
    // getAttribute counts attributes from strength as 0, hence the subtraction.
    const int dexterity = info->getAttribute(StatDexterity - StatStrength, level);
    // The multiplier is applied before rounding down: a defense of 50 at 1.25 is 62.5 and becomes
    // 62.
    out.defense = static_cast<int>(
        std::floor(cls->getDefenseFromDexterity(dexterity, 0.0f) * gGameRules->difficultyDefenseMult[difficulty]));
    out.attack = static_cast<int>(
        std::floor(cls->getAttackFromDexterity(dexterity, 0.0f) * gGameRules->difficultyAttackMult[difficulty]));
    out.armor = info->getArmor(level);
    return out;
}

bool powerPage(StatPageContext& c)
{
    c.text = powerName(*c.characterClass) + "\n" + c.widget.getDisplayText(false, true);
    return true;
}

// The player is the attacker here: the player's attack goes in first and the monster's defense
// second. Chances come as fractions, so 0.85 at level 12 passes "85% 12" to the text key.
bool attackPage(StatPageContext& c)
{
    const MonsterRatings monster = genericMonster(c.playerLevel);
    c.text = formatted("$$%s$$\n\n", c.widget.statName.c_str()) + current(c.widget);
    c.text += L::makeKey("XChanceToHitLevelYMonster", "%.0f%% %d",
                         gGameRules->getChanceToHit(c.value, monster.defense) * 100.0f, c.playerLevel);
    c.text += "\n";
    c.text += L::makeKey("XCriticalHitBonusFromAttack", "+%.1f%% %d",
                         gGameRules->getCriticalHitBonusFromAttack(c.value, monster.defense) * 100.0f,
                         c.playerLevel);
    return true;
}

bool defensePage(StatPageContext& c)
{
    const MonsterRatings monster = genericMonster(c.playerLevel);
    c.text = formatted("$$%s$$\n\n", c.widget.statName.c_str()) + current(c.widget);
    // The roles are turned round from attackPage: the monster's attack is set against the player's
    // defense, which is c.value.
    c.text += L::makeKey("XChanceLevelYMonsterWillHitYou", "%.0f%% %d",
                         gGameRules->getChanceToHit(monster.attack, c.value) * 100.0f, c.playerLevel);
    c.text += "\n";
    // The factor is negative, so a bonus of -0.03 to the attacker prints as +3.0% in the player's
    // favour.
    c.text += L::makeKey("XCriticalHitBonusFromDefense", "+%.1f%% %d",
                         -100.0f * gGameRules->getCriticalHitBonusFromDefense(monster.attack, c.value),
                         c.playerLevel);
    // The text above ends without a line break, so each format brings its own in front. Amounts of
    // 0 or less are left out.
    const struct {
        int stat;
        const char* format;
    } avoidances[] = {{StatBlock, "\n\n$$Block$$: %d"},
                      {StatParry, "\n$$Parry$$: %d"},
                      {StatDeflection, "\n$$Deflection$$: %d"},
                      {StatEvade, "\n$$Evade$$: %d"},
                      {StatDodge, "\n$$Dodge$$: %d"}};
    for (const auto& avoidance : avoidances)
        if (const int amount = c.player.stats.get(avoidance.stat); amount > 0)
            c.text += formatted(avoidance.format, amount);
    return true;
}

bool armorPage(StatPageContext& c)
{
    c.text = formatted("$$%s$$\n\n", c.widget.statName.c_str()) + current(c.widget);
    c.text += L::makeKey("AbsorbXDamageFromLevelYMonster", "%.0f%% %d",
                         gGameRules->getArmorPercent(c.value, c.playerLevel) * 100.0f, c.playerLevel);
    return true;
}

// Listed under StatMinDamage, so c.value is the low end and the widget's maximum the high end.
// With 5, a divider of "-" and 12 the line starts "5 - 12".
bool damagePage(StatPageContext& c)
{
    c.text = "$$Damage$$\n\n";
    c.text += formatted("%d %s %d $$DamagePerSuccessulHit$$", c.value, c.widget.divider.c_str(),
                        c.widget.getMaxValue());
    return true;
}

bool moneyPage(StatPageContext& c)
{
    c.text = "$$Money$$\n\n" + formatMoneyLong(c.value) + "\n\n" + formatExchangeRates();
    return true;
}

// One page serves the whole range of resistances: the widget's stat index picks the damage type to
// name. A fraction of 0.125 prints as 12.5%.
bool resistancePage(StatPageContext& c)
{
    const int stat = c.widget.statIndex;
    c.text = L::makeKey(c.widget.statName) + "\n\n" + current(c.widget);
    c.text += L::makeKey("AbsorbXYDamageFromLevelZMonster", "%.1f%% $$%s$$ %d",
                         gGameRules->getResistancePercent(c.value, c.playerLevel) * 100.0f,
                         damageTypeNumToName(statToDamageType(stat)).c_str(), c.playerLevel);
    return true;
}

// The chance pages print their percent sign: the format is "%.0f%% %d".
template <float (GameRulesFormulas::*Chance)(int, int) const> bool chancePage(StatPageContext& c, const char* key)
{
    c.text = L::makeKey(c.widget.statName) + "\n\n" + current(c.widget);
    // The formula is a member pointer called on the rules, with the level first and the stat
    // second. getArmorPercent and getResistancePercent take them the other way round, and as both
    // are ints a swap would compile.
    c.text += L::makeKey(key, "%.0f%% %d", (gGameRules->*Chance)(c.playerLevel, c.value) * 100.0f, c.playerLevel);
    return true;
}

// A page in the table takes the context alone, so this and the next two functions exist to bind a
// formula and its text key to chancePage.
bool perceptionPage(StatPageContext& c)
{
    return chancePage<&GameRulesFormulas::getPerceptionChance>(c, "PerceptionTrapText");
}

bool disarmPage(StatPageContext& c)
{
    return chancePage<&GameRulesFormulas::getOpposedCheckChance>(c, "DisarmTrapText");
}

bool lockPickingPage(StatPageContext& c)
{
    return chancePage<&GameRulesFormulas::getLockPickChance>(c, "LockPickingText");
}

bool armorPiercingPage(StatPageContext& c)
{
    const int armor = genericMonster(c.playerLevel).armor;
    // Armor 200 against a piercing of 50 gives 25%. Once piercing reaches the armor the result is
    // fixed at 100%, which also keeps a monster with 0 armor out of the division when piercing is
    // 0 or more.
    const float percent = armor > c.value ? static_cast<float>(c.value) / armor * 100.0f : 100.0f;
    c.text = L::makeKey(c.widget.statName) + "\n\n" + current(c.widget);
    c.text += L::makeKey("ArmorPiercingText", "%.0f%% %d", percent, c.playerLevel);
    return true;
}

// Shared by several rows of statPages. Three of the statistics get a description line; the rest
// show the name and the current amount.
bool namedCurrentPage(StatPageContext& c)
{
    const int stat = c.widget.statIndex;
    c.text = L::makeKey(c.widget.statName);
    if (stat == StatTempCriticalHit)
        c.text += "\n$$CriticalHitDesc$$";
    else if (stat == StatTempCrushingBlow)
        c.text += "\n$$CrushingBlowDesc$$";
    else if (stat == StatMagicChance)
        c.text += "\n$$MagicChanceDesc$$";
    c.text += "\n\n" + current(c.widget);
    return true;
}

// The key is a template argument so that one body gives a separate page function for each
// regeneration statistic. The widget's display text fills the %s of the key.
template <const char* Key> bool regenerationPage(StatPageContext& c)
{
    c.text = L::makeKey(c.widget.statName) + "\n\n";
    c.text += L::makeKey(Key, "%s", c.widget.getDisplayText(true, true).c_str());
    return true;
}

// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can.
constexpr char healthRegenKey[] = "RegeneratesXHealthPerSecond";
constexpr char powerRegenKey[] = "RegeneratesPowerPerSecond";
constexpr char platingRegenKey[] = "RegeneratesArmorPlatingPerSecond";
constexpr char shieldsRegenKey[] = "RegeneratesShieldsPerSecond";

bool radarPage(StatPageContext& c)
{
    c.text = formatted("$$%s$$\n$$%sDesc$$\n\n", c.widget.statName.c_str(), c.widget.statName.c_str()) +
             current(c.widget);
    const float maximum = gGameRules->maxRadarRange;
    // Range as a share of the largest possible one: 300 of 400 gives 75%. A maximum of 0 or less
    // would break the division and is shown as 100%.
    const float percent =
        maximum > 0.0f ? gGameRules->getRadarRange(c.value, c.playerLevel) / maximum * 100.0f : 100.0f;
    c.text += L::makeKey("XMaxRadarWithLevelYMonster", "%.0f%% %d", percent, c.playerLevel);
    c.text += "\n";
    return true;
}

bool describedPage(StatPageContext& c)
{
    c.text = formatted("$$%s$$\n$$%sDesc$$\n\n", c.widget.statName.c_str(), c.widget.statName.c_str()) +
             current(c.widget);
    return true;
}

bool itemDpsPage(StatPageContext& c)
{
    c.text = formatted("$$%s$$\n\n", c.widget.statName.c_str());
    c.text += c.widget.getDisplayText(true, true) + " $$DamagePerSecond$$";
    return true;
}

// ---- Pages of the other kinds (the start's text is in c.text) ----

bool covenantMoneyPage(StatPageContext& c)
{
    c.text = formatted("$$Money$$\n\n%d $$Crystals$$", c.value);
    return true;
}

// Adds to the text already in c.text. Without an entity or rules it still returns true and leaves
// that text alone.
bool healthPage(StatPageContext& c)
{
    EntityClient* entity = c.widget.getEntityClient();
    if (!entity || !gGameRules)
        return true;
    const float share =
        gGameRules->getComponentDamagePercent(entity->getMaxHealth(), entity->getTotalEquippedMaxDurability());
    // The formula gives the components' share, and the line shows what remains for the structure:
    // 0.3 prints as 70.
    c.text += "\n\n" + L::makeKey("StructureDamagePercent", "%.0f", (1.0f - share) * 100.0f);
    c.text += "\n\n$$StructureDamageTypeDesc$$";
    return true;
}

// Replaces the starting text with the entity's own damage per second. When the widget has no
// entity the starting text stays.
bool dpsPage(StatPageContext& c)
{
    EntityClient* entity = c.widget.getEntityClient();
    if (!entity)
        return true;
    c.text = formatted("$$DPS$$\n\n%.1f $$DamagePerSecond$$", entity->getDamagePerSecond());
    return true;
}

bool maxSpeedPage(StatPageContext& c)
{
    PlayerClient& player = c.player;
    c.text = formatted("$$%s$$\n", c.widget.statName.c_str());
    // A thrust of 1000000 against a weight of 1 asks the formula for the speed at an extreme
    // ratio. The player's own figures come further down.
    c.text += L::makeKey("MaxSpeedDesc", "%.0f", gGameRules->getShipSpeed(1000000, 1, 1.0f, 1.0f, true));
    c.text += "\n\n$$CurrentAmount$$: " + c.widget.getDisplayText(true, true);
    const int thrust = player.stats.get(StatThrust);
    const int weight = player.stats.get(StatWeight);
    // While the move speed is below 100, the speed at a full 100 is added in brackets, rounded to
    // the nearest whole number as in playerOther. At 100 or more the line would add nothing new.
    if (player.getMoveSpeed() < 100.0f)
        c.text += formatted(" ($$MaxSpeedUsually$$ %d)",
                            static_cast<int>(std::floor(gGameRules->getShipSpeed(thrust, weight, 100.0f, 100.0f, true) +
                                                        0.5f)));
    c.text += "\n";
    if (thrust > 0 && weight != 0)
        c.text += formatted("  $$Thrust$$: %d\n  $$Weight$$: %d\n", thrust, weight);
    return true;
}

// This page and shieldsPage append one paragraph and depend on the starting text for the name and
// amounts.
bool platingPage(StatPageContext& c)
{
    c.text += "\n\n$$ArmorPlatingDamageTypeDesc$$";
    return true;
}

bool shieldsPage(StatPageContext& c)
{
    c.text += "\n\n$$ShieldsDamageTypeDesc$$";
    return true;
}

// Each row gives a kind, a first and last statistic, both included, and the page for them. The
// ranges follow enum order, so a value inserted between two ends of a range gets that page too.
// The kind is part of the match because the same index means different things in different kinds.
const StatPage statPages[] = {
    {StatTypeNormal, StatStrength, StatStrength, attributePage<strengthLines>},
    {StatTypeNormal, StatDexterity, StatDexterity, attributePage<dexterityLines>},
    {StatTypeNormal, StatVitality, StatVitality, attributePage<vitalityLines>},
    {StatTypeNormal, StatIntelligence, StatIntelligence, attributePage<intelligenceLines>},
    {StatTypeNormal, StatSpirit, StatSpirit, attributePage<spiritLines>},
    {StatTypeNormal, StatCaptain, StatCaptain, captainPage},
    {StatTypeNormal, StatPower, StatPower, powerPage},
    {StatTypeNormal, StatAttack, StatAttack, attackPage},
    {StatTypeNormal, StatDefense, StatDefense, defensePage},
    {StatTypeNormal, StatArmor, StatArmor, armorPage},
    {StatTypeNormal, StatMinDamage, StatMinDamage, damagePage},
    {StatTypeNormal, StatMoney, StatMoney, moneyPage},
    {StatTypeNormal, StatResistancePhysical, StatResistanceMagic, resistancePage},
    {StatTypeNormal, StatPerception, StatPerception, perceptionPage},
    {StatTypeNormal, StatDisarmTrap, StatDisarmTrap, disarmPage},
    {StatTypeNormal, StatLockPicking, StatLockPicking, lockPickingPage},
    {StatTypeNormal, StatArmorPiercing, StatArmorPiercing, armorPiercingPage},
    {StatTypeNormal, StatLightIntensity, StatLightIntensity, namedCurrentPage},
    {StatTypeNormal, StatTempCriticalHit, StatTempMagicCrushingBlow, namedCurrentPage},
    {StatTypeNormal, StatExtraMoney, StatMagicChance, namedCurrentPage},
    {StatTypeNormal, StatTempHealthRegen, StatTempHealthRegen, regenerationPage<healthRegenKey>},
    {StatTypeNormal, StatTempPowerRegen, StatTempPowerRegen, regenerationPage<powerRegenKey>},
    {StatTypeNormal, StatTempArmorPlatingRegen, StatTempArmorPlatingRegen, regenerationPage<platingRegenKey>},
    {StatTypeNormal, StatTempShieldsRegen, StatTempShieldsRegen, regenerationPage<shieldsRegenKey>},
    {StatTypeNormal, StatRadar, StatRadar, radarPage},
    {StatTypeNormal, StatECM, StatECCM, describedPage},
    {StatTypeNormal, StatItemDps, StatItemDps, itemDpsPage},
    {StatTypeCovenant, CovenantStatMoney, CovenantStatMoney, covenantMoneyPage},
    {StatTypeOther, StatOtherIndexHealth, StatOtherIndexHealth, healthPage},
    {StatTypeOther, StatOtherIndexDps, StatOtherIndexDps, dpsPage},
    {StatTypeOther, StatOtherIndexMaxSpeed, StatOtherIndexMaxSpeed, maxSpeedPage},
    {StatTypeOther, StatOtherIndexArmorPlating, StatOtherIndexArmorPlating, platingPage},
    {StatTypeOther, StatOtherIndexShields, StatOtherIndexShields, shieldsPage},
};

} // namespace

namespace stat_kinds {

// The pointer refers to the static table, so callers never free it. A number outside the table
// gives null.
const StatKind* getStatKind(int kind)
{
    return kind >= 0 && kind < statKindCount ? &statKinds[kind] : nullptr;
}

int statTypeNameToNum(const String& name)
{
    return lookupRow(statKinds, name, "StatType");
}

// Null for a number outside the table, as with getStatKind.
const StatConversion* getConversion(int conversion)
{
    return conversion >= 0 && conversion < conversionCount ? &conversions[conversion] : nullptr;
}

int statConversionTypeNameToNum(const String& name)
{
    return lookupRow(conversions, name, "StatConversionType");
}

// The first matching row wins, so a narrower range would have to stand before a wider one that
// contains it. Null means the statistic has no page of its own.
const StatPage* findPage(int kind, int statistic)
{
    for (const StatPage& page : statPages)
        if (page.kind == kind && statistic >= page.first && statistic <= page.last)
            return &page;
    return nullptr;
}

int getStatKindCount()
{
    return statKindCount;
}

int getConversionCount()
{
    return conversionCount;
}

} // namespace stat_kinds
