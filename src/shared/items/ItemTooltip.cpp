// The item tooltip from its first line to the statistics and skill lines:
// the gamble and unidentified forms, the name block, the guard preview,
// durability and crew state, the combat values, the statistic lines and the
// skills. ItemTooltipSets.cpp continues the same text.
//
// Names, descriptions and other texts of any length are appended whole;
// only numbers go through the formatted append, whose result stops at 1,023
// characters.
#include <cmath>
#include <cstddef>
#include <utility>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Money.h"
#include "rules/CharacterClass.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "shared/items/ItemBase.h"
#include "shared/items/ItemTooltipInternal.h"
#include "shared/items/TooltipViewer.h"
#include "shared/skills/SkillBase.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

using namespace itemtooltip;

// A summed bonus as a multiplier, minus 1: -0.5 gives -1/3.
float bonusToMultMinusOne(float bonus)
{
    // The rules own the conversion once they are loaded. The line below stands in when gGameRules
    // is null, so the tooltip can still be built without them.
    if (gGameRules)
        return gGameRules->convertBonusToMult(bonus, true);
    // A bonus of zero or more passes unchanged, while a malus becomes a divisor: -1.0 gives 1 / 2
    // - 1 = -0.5, shown as -50%. However large the malus, the result stays above -1, and the
    // divisor is greater than 1 in that branch, so it cannot be zero.
    return bonus >= 0.0f ? bonus : 1.0f / (1.0f - bonus) - 1.0f;
}

// Starts with its own line break and ends by switching back to the plain colour, so the caller can
// append the type name to the same line. Without rules the rarity is still named, just not
// coloured.
String rarityLine(int rarity)
{
    String line = "\n$$Rarity$$: ";
    if (gGameRules)
        line += gGameRules->getItemRarityColorCode(rarity);
    line += "$$Rarity" + itemRarityNumToName(rarity, false) + "$$";
    line += colorCode(PlainText);
    return line;
}

// Describes an effect at the effect's own level; a null effect gives an empty text, so callers can
// append the result unchecked. perLevel and powerClass may be null and are handed on as they are.
String statusEffectText(const StatusEffectBase* effect, const StatusEffectBase* perLevel,
                        const CharacterClass* powerClass)
{
    if (!effect)
        return String();
    return effect->buildDescription(perLevel, effect->getLevel(), 0, powerClass, nullptr);
}

// The item's skills are opaque here (each side has its own skill object),
// so the text is built from the definition at the level the item gives its
// skills: its effective level, the on-use skill knowing its item.
String skillText(const String& name, const ItemBase* sourceItem, int level, const TooltipViewer& viewer)
{
    // An unknown skill name or absent rules give an empty text rather than an error.
    const SkillDefinition* definition = gGameRules ? gGameRules->findSkillDefinition(name) : nullptr;
    if (!definition)
        return String();
    String text;
    // The viewer's stats are dereferenced here, so the caller must have checked getStats() first;
    // appendSkillLines does so before either call.
    buildSkillText(definition, *viewer.getStats(), viewer.getCharacterClass(), StatNone, false, level, true,
                   sourceItem, text);
    return text;
}

// The class whose power an item of this requirement restores or uses:
// "Mage" for Mana, "Priest" for Faith, none otherwise.
const CharacterClass* powerClassOf(int requirement)
{
    // A null result is a normal answer here: powerNameOf turns it into the generic power name, and
    // appendSkillLines passes it straight on to the effect description.
    if (!gGameRules)
        return nullptr;
    if (requirement == ItemRequirementMana)
        return gGameRules->findCharacterClass("Mage");
    if (requirement == ItemRequirementFaith)
        return gGameRules->findCharacterClass("Priest");
    return nullptr;
}

// Class powers and monster types are named in the data by localization
// key; a name already holding a token is kept as it is.
String asToken(const String& key)
{
    // findFirst gives a negative number when nothing is found, so a token at position 0 also
    // counts as present. Wrapping such a name again would double its markers. An empty key stays
    // empty instead of turning into a bare "$$$$".
    if (key.empty() || key.findFirst("$$") >= 0)
        return key;
    return "$$" + key + "$$";
}

// Falls back to the generic $$PowerName$$ token when the requirement has no power class or that
// class has no name for its power, so the text built from it does not end in a gap.
String powerNameOf(int requirement)
{
    const CharacterClass* owner = powerClassOf(requirement);
    if (!owner || owner->powerName.empty())
        return "$$PowerName$$";
    return asToken(owner->powerName);
}

// The dynamic stat arrays may be shorter than the number of stats. An index beyond the end reads
// as 0, which for both arrays means no change, so short arrays need no padding.
float elementOr0(const Array<float>& values, int index)
{
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

void appendGambleForm(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    out += item.baseItemName;
    out += colorCode(Hint) + "\n$$RightClickToGambleOn$$" + colorCode(PlainText);
    const int price = item.getGamblePrice();
    // The same comparison decides both colour switches below. Money equal to the price is enough:
    // with a price of 500, 499 marks the label and 500 does not.
    const bool tooExpensive = viewer.getStat(StatMoney) < price;
    if (tooExpensive)
        out += colorCode(Lacking);
    out += "\n$$GamblePrice$$: ";
    // The plain colour returns before the amount, so the warning colour covers the label and not
    // the price.
    if (tooExpensive)
        out += colorCode(PlainText);
    out += formatMoney(price, true);
}

void appendUnidentifiedForm(const ItemBase& item, const TooltipFlags& flags, String& out)
{
    if (gGameRules)
        out += gGameRules->getItemColorCode(item.rarity, item.itemType, item.entry);
    if (item.rarity == ItemRarityNormal && !item.qualityName.empty())
        out += "$$" + item.qualityName + "$$ ";
    // Set items, uniques and items with a random name file show their base name here, which keeps
    // their display name out of the text until they are identified.
    if (item.isSetOrUnique() || !item.randomNameFile.empty())
        out += item.baseItemName;
    else
        out += item.getDisplayName(false);
    // Technologies are left out of the numeral; other items get one from version 1 upwards.
    if (item.techVersion > 0 && item.itemType != ItemTypeTechnology)
        out += " " + LocalizationSystem::getRomanNumeral(item.techVersion);
    out += colorCode(PlainText);
    out += rarityLine(item.rarity);
    const String basicType = item.getBasicTypeName();
    if (!basicType.empty())
        out += "    $$Type$$: " + basicType;
    out += colorCode(Hint);
    // An item lying in loot, stash or crafting has to be taken first, so that hint comes before
    // the one for identifying. When the item is not the viewer's own, the test fails and the
    // second branch is used; there the plain flag swaps the click hint for a bare statement.
    if (item.isInLootStashOrCrafting() && !flags.notOwn)
        out += "\n$$RightClickToLoot$$";
    else
        out += flags.plain ? "\n$$Unidentified$$" : "\n$$RightClickToIdentify$$";
    out += colorCode(PlainText);
}

// The guard an item stands for, at the level it would have in this world.
// It replaces what the tooltip has appended so far (from start on); the
// caller's text before it stays.
void appendGuardPreview(const ItemBase& item, size_t tooltipStart, String& out)
{
    out.resize(tooltipStart);
    // Both sourceEntry and sourceArchetype must be set in this function. The one call sits behind
    // hasSourceArchetype().
    out += asToken(item.sourceEntry->getString("Name")) + " $$Guard$$";
    const int difficulty = gWorldDifficultySource ? gWorldDifficultySource->getWorldDifficulty() : 0;
    const int start = gGameRules ? gGameRules->getDifficultyMonsterLevelStart(difficulty) : 0;
    // The sum is made in 64 bits so that a large level in the data cannot overflow before it is
    // checked and capped. An entry level of 5 in a world whose monsters start at 20 gives 5 + 20 -
    // 1 = 24.
    const long long wide = static_cast<long long>(item.sourceEntry->getInt("Level", 0)) + start - 1;
    // A level of zero or less leaves the preview at the guard's name. The rules are tested here as
    // well, because the lines below use gGameRules without further checks.
    if (wide <= 0 || !gGameRules)
        return;
    const int level = wide > 1000000 ? 1000000 : static_cast<int>(wide);
    out.appendFormatted(" ($$LevelAbrev$$ %d)", level);
    out += "\n$$GuardDesc$$";

    const MonsterArchetype* archetype = item.sourceArchetype;
    // The class supplies the formulas and the base info the attributes per level. If either is
    // missing the preview ends after the description, without numbers.
    const CharacterClass* guardClass = gGameRules->getCharacterClass(archetype->characterClass);
    const MonsterBaseInfo* base = gGameRules->getMonsterBaseInfo(archetype->characterClass);
    if (!guardClass || !base)
        return;
    // The difficulty indexes three arrays of the rules, so a value outside their range must not
    // reach them; it counts as a multiplier of 1 instead.
    const bool known = difficulty >= 0 && difficulty < WorldDifficultyLevelCount;
    const float armorMult = known ? gGameRules->difficultyArmorMult[difficulty] : 1.0f;
    const float defenseMult = known ? gGameRules->difficultyDefenseMult[difficulty] : 1.0f;
    const float healthMult = known ? gGameRules->difficultyHealthMult[difficulty] : 1.0f;
    const int dexterity = base->getAttribute(1, level);
    const int vitality = base->getAttribute(2, level);

    // The factors 1.4 and 6.0 belong to this preview and are applied on top of the archetype's
    // multipliers. Attack takes neither an archetype nor a difficulty multiplier. The results are
    // rounded down when printed, so 99.9 armour shows as 99.
    const float armor = archetype->armorMult * 1.4f * base->getArmor(level) * armorMult;
    const float attack = guardClass->getAttackFromDexterity(dexterity, 0.0f) * 1.4f;
    const float defense =
        guardClass->getDefenseFromDexterity(dexterity, 0.0f) * (1.4f * archetype->defenseMult) * defenseMult;
    const float health =
        guardClass->getHealthFromVitality(vitality, 0.0f) * (6.0f * archetype->healthMult) * healthMult;
    out.appendFormatted("\n\n$$Armor$$: %d", static_cast<int>(std::floor(armor)));
    out.appendFormatted("\n$$Attack$$: %d", static_cast<int>(std::floor(attack)));
    out.appendFormatted("\n$$Defense$$: %d", static_cast<int>(std::floor(defense)));
    out.appendFormatted("\n$$MaxHealth$$: %d\n", static_cast<int>(std::floor(health)));
}

// Name, base name, description, type, socket requirement and the source
// block (steps 5 to 10).
void appendHeader(const ItemBase& item, const TooltipFlags& flags, size_t start, String& out)
{
    if (flags.questItem)
        out += colorCode(Highlight) + item.getDisplayName(true, false) + colorCode(PlainText);
    else
        out += item.getDisplayName(true, true);
    // The base name goes on its own line below the display name and takes the rarity colour, which
    // is why the rules must exist before the line is built.
    if (item.isSetOrUnique() && gGameRules && gGameRules->showUniqueItemBaseName)
        out +=
            "\n" + gGameRules->getItemRarityColorCode(item.rarity) + item.baseItemName + colorCode(PlainText);
    if (!item.desc.empty())
        out += "\n" + item.desc;
    if (item.itemType != ItemTypeQuestStart && item.itemType != ItemTypeTechnology &&
        item.itemType != ItemTypeOther)
        out += "\n$$ItemType" + itemTypeNumToName(item.itemType) + "$$";
    // The requirement is read from the first modifier alone. The size test has to come before the
    // index, since a socketable item may have no modifiers.
    if (item.fitsIntoSocket && !item.modifiers.empty() && item.modifiers[0].entry)
        out += "\n$$SocketRequirement" + item.modifiers[0].entry->getString("MagicRequirement") + "$$";

    // The order of these branches matters. A guard item has a source entry too, as the preview
    // reads it, so testing sourceEntry first would show the component level and skip the preview.
    // Items used on pickup get neither a rarity nor a type line.
    if (item.hasSourceArchetype()) {
        appendGuardPreview(item, start, out);
    } else if (item.sourceEntry) {
        out += "\n" + LocalizationSystem::makeKey("LevelXComponent", "%s",
                                                  item.sourceEntry->getString("ItemLevel").c_str());
    } else if (!item.useOnPickup) {
        if (gGameRules && gGameRules->showItemRarities)
            out += rarityLine(item.rarity);
        const String basicType = item.getBasicTypeName();
        if (!basicType.empty())
            out += "    $$BasicType$$: " + basicType;
    }
}

// Writes at most one line, from one of four states: unbreakable, healthy, worn, or used up at a
// durability of zero or less. An item whose maximum is zero or less has no durability to show and
// gets nothing. Crew members use the same numbers with other words.
void appendDurability(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    // This test comes first, so an unbreakable item shows no numbers even if it has some.
    if (item.unbreakable) {
        out += colorCode(Highlight) + "\n$$Unbreakable$$" + colorCode(PlainText);
        return;
    }
    const int most = item.getMaxDurability();
    if (most <= 0)
        return;
    const char* word = item.crew ? "\n$$CrewHealth$$" : "\n$$Durability$$";
    if (item.durability > 0) {
        if (!item.isDurabilityLow()) {
            out += word;
            out.appendFormatted(" %d / %d", item.durability, most);
            return;
        }
        out += colorCode(Warning) + word;
        out.appendFormatted(" %d / %d ", item.durability, most);
        out += item.crew ? "($$CrewCritical$$)" : "($$ItemWorn$$)";
        out += colorCode(PlainText);
        return;
    }
    // A loss is permanent for hardcore viewers, except where the durability stands for armour
    // plating; such an item is reported as merely broken. appendRepairCost applies the same
    // exception, so the two must be changed together.
    const bool permanent = viewer.isHardcore() && item.durabilityTiedToStat != StatArmorPlating;
    out += colorCode(Lacking) + word;
    out.appendFormatted(" %d / %d ", item.durability, most);
    if (permanent)
        out += item.crew ? "($$CrewPermanentlyDead$$)" : "($$ItemPermanentlyBroken$$)";
    else
        out += item.crew ? "($$CrewDead$$)" : "($$ItemBroken$$)";
    out += colorCode(PlainText);
}

void appendCrewHappiness(const ItemBase& item, String& out)
{
    if (!item.crew)
        return;
    const double happiness = item.crewHappiness;
    // Leaving is tested before unhappy, so a crew member who meets both conditions gets the graver
    // message. In these two states the whole line is coloured; otherwise the label stays plain and
    // just the number is coloured.
    if (item.isCrewLeaving()) {
        out += colorCode(Lacking);
        out.appendFormatted("\n$$CrewHappiness$$: %.1f ($$CrewLeftShort$$)", happiness);
        out += colorCode(PlainText);
    } else if (item.isCrewUnhappy()) {
        out += colorCode(Warning);
        out.appendFormatted("\n$$CrewHappiness$$: %.1f ($$CrewUnhappyShort$$)", happiness);
        out += colorCode(PlainText);
    } else {
        out += "\n$$CrewHappiness$$: ";
        // The limit itself counts as good: 49.9 is shown in the warning colour and 50.0 in the
        // good one.
        out += colorCode(item.crewHappiness < 50.0f ? Warning : Good);
        out.appendFormatted("%.1f", happiness);
        out += colorCode(PlainText);
    }
}

// Damage, armour and defense are independent blocks, and a value of zero or less drops its line.
// The highlight calls come in pairs around a line with the same stat and kind, so a line added
// here needs both.
void appendCombatValues(const ItemBase& item, String& out)
{
    if (item.itemType == ItemTypeHandBoth)
        out += "\n$$Twohanded$$";

    int low = item.getMinDamage(ItemBase::damageTypeTotal);
    int high = item.getMaxDamage(ItemBase::damageTypeTotal);
    const float time = item.getAttackTime();
    // The attack time is the divisor of the damage per second below, so it must be above zero
    // before anything is written.
    if (time > 0.0f && (low > 0 || high > 0)) {
        // Minimum and maximum can arrive crossed; the range is then turned round so that it reads
        // from low to high. The average below is the same either way.
        if (low > high)
            std::swap(low, high);
        out += "\n" + LocalizationSystem::makeKey("XtoYDamage", "%d %d", low, high);
        out.appendFormatted("     $$Speed$$ %.2f", static_cast<double>(time));
        // The damage per second depends on both ends of the range, so the line is bracketed for
        // the minimum and the maximum damage stat.
        item.appendHighlightStart(StatMinDamage, out, ItemBase::HighlightStat);
        item.appendHighlightStart(StatMaxDamage, out, ItemBase::HighlightStat);
        // The average hit divided by the attack time: 10 to 20 damage every 1.5 seconds gives 30 /
        // 3.0 = 10.0. Dividing by a float keeps the fraction of an odd sum.
        out.appendFormatted("\n%.1f $$DamagePerSecond$$", static_cast<double>((low + high) / (time * 2.0f)));
        item.appendHighlightEnd(StatMinDamage, out, ItemBase::HighlightStat);
        item.appendHighlightEnd(StatMaxDamage, out, ItemBase::HighlightStat);
    }

    const int armor = item.getArmor();
    if (armor > 0) {
        item.appendHighlightStart(StatArmor, out, ItemBase::HighlightStat);
        out.appendFormatted("\n%d $$armor$$", armor);
        item.appendHighlightEnd(StatArmor, out, ItemBase::HighlightStat);
    }
    const int defense = item.getDefense();
    // When the defense comes wholly from the stat change, appendStatLines shows that same number,
    // so it is left out here. With a defense of 12 and a stat change of 12 the value appears once,
    // as "+12" among the statistics.
    if (defense > 0 && defense != item.getStatChange(StatDefense)) {
        item.appendHighlightStart(StatDefense, out, ItemBase::HighlightStat);
        out.appendFormatted("\n%d $$defense$$", defense);
        item.appendHighlightEnd(StatDefense, out, ItemBase::HighlightStat);
    }
}

// Takes a fraction and hands the localized text a signed whole percentage: 0.25 becomes "+25" and
// -0.1 becomes "-10". The percent sign is not part of the argument.
String percentKey(const char* key, float fraction)
{
    return LocalizationSystem::makeKey(key, "%+.0f", static_cast<double>(fraction * 100.0f));
}

// The cursed, ego, crystal and obsidian lines (steps 19 and 20).
void appendMaterialLines(const ItemBase& item, String& out)
{
    if (!gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    // The cursed value is a full multiplier, so 1 is subtracted to get the change: 0.75 shows as
    // -25. The ego, crystal and obsidian values below are already fractions to add and are passed
    // on directly, so 0.25 there shows as +25.
    if (item.cursed)
        out += "\n" + percentKey("ItemCursedBonus", rules.cursedItemRequirementsMult - 1.0f);
    if (item.ego) {
        out += "\n";
        // Armour, weapon and shield are tried in that order and the first match decides, so an
        // item gets one ego line at most.
        if (item.isArmor())
            out += percentKey("ItemEgoBonusArmor", rules.egoArmorMult);
        else if (item.isWeapon())
            out += percentKey("ItemEgoBonusWeapon", rules.egoDamageMult);
        else if (item.isShield())
            out += percentKey("ItemEgoBonusShield", rules.egoDefenseMult);
    }
    if (item.crystal) {
        out += "\n";
        if (item.isArmor())
            out += percentKey("ItemCrystalBonusArmor", rules.crystalArmorMult);
        else if (item.isWeapon())
            out += percentKey("ItemCrystalBonusWeapon", rules.crystalDamageMult);
    }
    if (item.obsidian) {
        out += "\n";
        if (item.isArmor())
            out += percentKey("ItemObsidianBonusArmor", rules.obsidianArmorMult);
        else if (item.isWeapon())
            out += percentKey("ItemObsidianBonusWeapon", rules.obsidianDamageMult);
    }
}

// One line for each archetype in the list, with the same percentage for all of them, so the
// conversion is done once ahead of the loop. Null entries are skipped. The key selects the
// wording, which lets the enemy and the friend list share this code.
void appendArchetypeLines(const Array<const MonsterArchetype*>& archetypes, float damageMult, const char* key,
                          String& out)
{
    const double percent = bonusToMultMinusOne(damageMult) * 100.0f;
    for (const MonsterArchetype* archetype : archetypes)
        if (archetype)
            out += "\n" +
                   LocalizationSystem::makeKey(key, "%+.0f %s", percent, archetype->archetypeName.c_str());
}

void appendRestorations(const ItemBase& item, String& out)
{
    // The minimum alone decides whether the range is shown; the maximum is printed as it stands.
    if (item.healthGainMin > 0)
        out += "\n" + LocalizationSystem::makeKey("RegainXtoYHealth", "%d %d", item.healthGainMin,
                                                  item.healthGainMax);
    if (item.healthGainPercent > 0.0f)
        out.appendFormatted("\nRegain %.0f%% health", static_cast<double>(100.0f * item.healthGainPercent));

    // The power name is looked up only once it is known that a line will need it. The test must
    // cover both conditions used below, or one of them could no longer be reached.
    if (item.powerGainPercent <= 0.0f && item.powerGainMin <= 0)
        return;
    const String powerName = powerNameOf(item.requirement);
    if (item.powerGainMin > 0)
        out += "\n" + LocalizationSystem::makeKey("RegainXtoYPower", "%d %d %s", item.powerGainMin,
                                                  item.powerGainMax, powerName.c_str());
    if (item.powerGainPercent > 0.0f) {
        // The percentage is stored as a fraction, so 0.25 prints as 25%. The name follows in a
        // separate append, because the formatted append is cut at its length limit.
        out.appendFormatted("\nRegain %.0f%% ", static_cast<double>(100.0f * item.powerGainPercent));
        out += powerName;
    }
}

// Walks a fixed table, whose order is the order of the lines in the tooltip. A new reward of this
// kind needs just a new row: the index into item.rewards, the localization key and the attribute
// to highlight.
void appendStealLines(const ItemBase& item, String& out)
{
    struct StealLine {
        int reward;
        const char* key;
        int attribute; // highlighted ItemAttribute, -1 for none
    };
    static const StealLine lines[] = {
        {ItemRewardLifeStealPerHit, "LifeStealPerHitX", -1},
        {ItemRewardLifeStealPerKill, "LifeStealPerKillX", 78},
        {ItemRewardArmorPlatingRepairPerKill, "ArmorPlatingRepairPerKillX", 79},
        {ItemRewardManaStealPerHit, "ManaStealPerHitX", -1},
        {ItemRewardManaStealPerKill, "ManaStealPerKillX", -1},
        {ItemRewardManaStealPerBlock, "ManaStealPerBlockX", -1},
    };
    for (const StealLine& line : lines) {
        const float value = item.rewards[line.reward];
        if (value <= 0.0f)
            continue;
        out += "\n";
        // The start and end of the highlight hang on the same test, so rows with -1 get neither
        // call and the pairs stay balanced.
        if (line.attribute >= 0)
            item.appendHighlightStart(line.attribute, out, ItemBase::HighlightItemAttribute);
        out += LocalizationSystem::makeKey(line.key, "%.1f", static_cast<double>(value));
        if (line.attribute >= 0)
            item.appendHighlightEnd(line.attribute, out, ItemBase::HighlightItemAttribute);
    }
}

// The flat value a statistic line shows: the durability or the multiplied
// maximum where the item keeps those apart from its stat change.
int flatStatValue(const ItemBase& item, int stat)
{
    switch (stat) {
    case StatMaxArmorPlating:
        // The maximum durability stands in for the plating maximum only on items whose durability
        // is tied to plating; on other items it would be an unrelated number.
        return item.durabilityTiedToStat == StatArmorPlating ? item.getMaxDurability()
                                                             : item.getStatChange(stat);
    case StatMaxShields:
        return item.getMaxShields();
    case StatMaxPowerLoad:
        return item.getMaxPowerLoad();
    case StatMaxPower:
        return item.getMaxPower();
    default:
        return item.getStatChange(stat);
    }
}

void appendFlatStatLine(const ItemBase& item, int stat, int value, const String& name, String& out)
{
    // Picks the number format by statistic. The formats differ in scale as well as in looks, so a
    // statistic stored in hundredths must have its own case, or it would show a hundred times too
    // large.
    switch (stat) {
    case StatExtraMoney:
    case StatItemsChance:
    case StatMagicChance:
        out.appendFormatted("\n%+d%% ", value);
        break;
    case StatHealthRegen:
    case StatArmorRegen:
        // The stored value is in hundredths: 150 prints as "+1.50" here and as "+1.5" for the
        // shields below. Dividing by 100.0 rather than 100 keeps the decimals.
        out.appendFormatted("\n%+.2f ", value / 100.0);
        break;
    case StatShieldsRegen:
        out.appendFormatted("\n%+.1f ", value / 100.0);
        break;
    case StatPowerLoad:
        // This line prints the item's own powerLoad. The value passed in decides in the caller
        // whether the line appears and whether it counts as negative.
        out.appendFormatted("\n%+d ", item.powerLoad);
        break;
    default:
        out.appendFormatted("\n%+d ", value);
        break;
    }
    out += name;
}

// Goes through the statistics in the order of their numbers and writes up to two lines for each,
// first the flat value and then the percentage. A statistic with neither is skipped before its
// name is built.
void appendStatLines(const ItemBase& item, const TooltipViewer& viewer, const TooltipFlags& flags,
                     String& out)
{
    for (int stat = 0; stat < StatNum; ++stat) {
        const int value = flatStatValue(item, stat);
        // Percent changes are stored as whole percentages. A stored -50 becomes -0.5 here, and
        // with the fallback conversion the line then reads -33%.
        const float percent = item.statPercentChanges.get(stat) / 100.0f;
        if (value == 0 && percent == 0.0f)
            continue;
        const String name = "$$" + characterStatNumToName(stat, false) + "$$";
        if (value != 0) {
            // Power load has its own colour, set before the highlight and returned to plain only
            // after the note on race slots below, so the note belongs to the same coloured
            // stretch.
            if (stat == StatPowerLoad)
                out += colorCode(PowerLoadColor);
            item.appendHighlightStart(stat, out, ItemBase::HighlightStat);
            if (value < 0)
                out += colorCode(Warning);
            appendFlatStatLine(item, stat, value, name, out);
            if (value < 0)
                out += colorCode(PlainText);
            item.appendHighlightEnd(stat, out, ItemBase::HighlightStat);
            if (stat == StatPowerLoad) {
                const CharacterClass* viewerClass = viewer.getCharacterClass();
                // The note applies when the viewer's class has a race-specific entry for the very
                // group and slot the item lies in. An item on offer is not in such a place yet, so
                // buying suppresses it.
                if (!flags.buy && viewerClass && gGameRules &&
                    viewerClass->getRaceSpecificEquipEntry(item.inventoryGroup, item.inventorySlot))
                    out += LocalizationSystem::makeKey(
                        "PowerLoadInRaceSlot", "%d",
                        static_cast<int>(
                            std::floor(item.powerLoad * gGameRules->raceSpecificSlotPowerLoadMult + 0.5f)));
                out += colorCode(PlainText);
            }
        }
        if (percent != 0.0f) {
            item.appendHighlightStart(stat, out, ItemBase::HighlightStat);
            if (value < 0)
                out += colorCode(Warning);
            out.appendFormatted("\n%+.0f%% ", static_cast<double>(bonusToMultMinusOne(percent) * 100.0f));
            out += name + "\n";
            if (value < 0)
                out += colorCode(PlainText);
            item.appendHighlightEnd(stat, out, ItemBase::HighlightStat);
        }
    }
}

// The two arrays are filtered differently: a flat change shows only when positive, while a
// multiplier shows for any value but zero, so penalties appear too. Both lines can appear for one
// stat.
void appendDynamicStatLines(const ItemBase& item, String& out)
{
    for (int stat = 0; stat < DynamicCharacterStatCount; ++stat) {
        const float change = elementOr0(item.dynamicStatChanges, stat);
        const float mult = elementOr0(item.dynamicStatMultipliers, stat);
        if (change <= 0.0f && mult == 0.0f)
            continue;
        const String name = "$$" + dynamicCharacterStatNumToName(stat, false) + "$$";
        if (change > 0.0f) {
            item.appendHighlightStart(stat, out, ItemBase::HighlightDynamicStat);
            out += "\n";
            // The shield regeneration is an amount and gets a signed number; the other dynamic
            // stats are worded as a chance in percent.
            if (stat == DynamicCharacterStatShieldsRegen) {
                out.appendFormatted("%+.2f ", static_cast<double>(change));
                out += name;
            } else {
                out += LocalizationSystem::makeKey("XChanceOfDynamicStat", "%.1f%% %s",
                                                   static_cast<double>(change), name.c_str());
            }
            item.appendHighlightEnd(stat, out, ItemBase::HighlightDynamicStat);
        }
        if (mult != 0.0f) {
            item.appendHighlightStart(stat, out, ItemBase::HighlightDynamicStat);
            out.appendFormatted("\n%+.0f%% ", static_cast<double>(bonusToMultMinusOne(mult) * 100.0f));
            out += name;
            item.appendHighlightEnd(stat, out, ItemBase::HighlightDynamicStat);
        }
    }
}

void appendCovenantLines(const ItemBase& item, String& out)
{
    for (int type = 0; type < CovenantMultiplierTypeCount; ++type) {
        const float mult = item.getCovenantMultiplier(type);
        // A factor of exactly 1 means no effect. Others show their distance from 1, so 1.5 gives
        // +50.0% and 0.75 gives -25.0%.
        if (mult == 1.0f)
            continue;
        out.appendFormatted("\n%+.1f%% ", static_cast<double>((mult - 1.0f) * 100.0f));
        out +=
            "$$" + gCovenantMultiplierTypeNames.numToName(static_cast<CovenantMultiplierType>(type)) + "$$";
    }
}

// Expects a value already in percent, so callers multiply their fractions by 100. The tail is
// appended separately and may therefore be of any length.
void appendPercentLine(const char* tail, float percent, String& out)
{
    out.appendFormatted("\n%+.0f%% ", static_cast<double>(percent));
    out += tail;
}

// Two kinds of multiplier are shown here. Damage, range, power needed and projectile speed go
// through bonusToMultMinusOne; armour, shields, power load, power, weapon speed and durability are
// printed as stored, times 100.
void appendMultiplierLines(const ItemBase& item, String& out)
{
    const float* m = item.multipliers;
    if (m[ItemMultDamage] > 0.0f)
        appendPercentLine("$$damage$$", bonusToMultMinusOne(m[ItemMultDamage]) * 100.0f, out);
    if (m[ItemMultMinDamage] > 0.0f)
        appendPercentLine("$$MinimumDamage$$", bonusToMultMinusOne(m[ItemMultMinDamage]) * 100.0f, out);
    if (m[ItemMultMaxDamage] > 0.0f)
        appendPercentLine("$$MaximumDamage$$", bonusToMultMinusOne(m[ItemMultMaxDamage]) * 100.0f, out);
    // Runs from fire to magic inclusive and relies on the damage types between them being numbered
    // without gaps. One end above zero is enough to show the range.
    for (int type = DamageTypeFire; type <= DamageTypeMagic; ++type) {
        const int low = item.getMinDamage(type);
        const int high = item.getMaxDamage(type);
        if (low > 0 || high > 0)
            out += "\n+" + LocalizationSystem::makeKey("XtoYDamageType", "%d %d $$%s$$", low, high,
                                                       damageTypeNumToName(type).c_str());
    }
    if (m[ItemMultRange] > 0.0f)
        appendPercentLine("$$Range$$", bonusToMultMinusOne(m[ItemMultRange]) * 100.0f, out);
    // Power needed and projectile speed are compared with zero for inequality, since a reduction
    // is worth showing as well. A stored -0.5 reads as -33% with the fallback conversion.
    if (m[ItemMultPowerNeeded] != 0.0f)
        appendPercentLine("$$PowerNeeded$$", bonusToMultMinusOne(m[ItemMultPowerNeeded]) * 100.0f, out);
    if (m[ItemMultProjSpeed] != 0.0f)
        appendPercentLine("$$ProjSpeed$$", bonusToMultMinusOne(m[ItemMultProjSpeed]) * 100.0f, out);
    if (m[ItemMultArmor] > 0.0f)
        appendPercentLine("$$armor$$", m[ItemMultArmor] * 100.0f, out);
    if (m[ItemMultMaxShields] > 0.0f)
        appendPercentLine("$$MaxShields$$", m[ItemMultMaxShields] * 100.0f, out);
    if (m[ItemMultMaxPowerLoad] > 0.0f)
        appendPercentLine("$$MaxPowerLoad$$", m[ItemMultMaxPowerLoad] * 100.0f, out);
    if (m[ItemMultMaxPower] > 0.0f)
        appendPercentLine("$$MaxPower$$", m[ItemMultMaxPower] * 100.0f, out);
    if (item.weaponSpeed > 0.0f) {
        item.appendHighlightStart(70, out, ItemBase::HighlightItemAttribute);
        appendPercentLine("$$WeaponSpeed$$", item.weaponSpeed * 100.0f, out);
        item.appendHighlightEnd(70, out, ItemBase::HighlightItemAttribute);
    }
    if (m[ItemMultDurability] > 0.0f)
        appendPercentLine("$$durability$$", m[ItemMultDurability] * 100.0f, out);
}

// Adds the boarding bonuses of the covenant named by the item. Without a covenant, rules or a
// matching definition nothing is added. Each line ends with a break instead of starting with one,
// unlike most lines of the tooltip.
void appendBoardingLines(const ItemBase& item, String& out)
{
    if (!item.covenant || !gGameRules)
        return;
    const CovenantDefinition* definition = gGameRules->findCovenantDefinition(item.covenant);
    if (!definition)
        return;
    const std::pair<const char*, float> bonuses[] = {
        {"BoardingDefenseBonus", definition->boardingDefenseBonus},
        {"BoardingAttackBonus", definition->boardingAttackBonus},
        {"BoardingDamageBonus", definition->boardingDamageBonus},
        {"BoardingDamageTakenBonus", definition->boardingDamageTakenBonus},
    };
    for (const auto& bonus : bonuses) {
        const float conv = bonusToMultMinusOne(bonus.second);
        // The test is made on the converted value, so a bonus that changes nothing leaves no line
        // behind.
        if (conv != 0.0f)
            out += percentKey(bonus.first, conv) + "\n";
    }
}

void appendSkillLines(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    if (item.hasUseEffect() && item.useEffect) {
        out += "\n";
        // An effect that uses its level is described by itself, with the power class of the item's
        // requirement. Otherwise the per-level effect is passed along and no class is given.
        if (item.statusEffectUseLevel)
            out += statusEffectText(item.useEffect.get(), nullptr, powerClassOf(item.requirement));
        else
            out += statusEffectText(item.useEffect.get(), item.usePerLevelEffect.get(), nullptr);
    }
    // The skill name is wrapped as a token inside the format, and the chance is stored as a
    // fraction: 0.15 is shown as 15.0. These lines need no skill definition, so they appear even
    // where the longer descriptions below cannot.
    if (!item.onHitSkillName.empty())
        out += "\n" +
               LocalizationSystem::makeKey("OnHitProcText", "$$%s$$ %.1f %d", item.onHitSkillName.c_str(),
                                           static_cast<double>(item.onHitChance * 100.0f), item.onHitLevel);
    if (!item.whenHitSkillName.empty())
        out += "\n" + LocalizationSystem::makeKey(
                          "WhenHitProcText", "$$%s$$ %.1f %d", item.whenHitSkillName.c_str(),
                          static_cast<double>(item.whenHitChance * 100.0f), item.whenHitLevel);
    // Both skill texts need the viewer's stats and class. buildTooltip has already made sure of
    // the stats, but the class may still be missing, and then the skills are left out.
    const bool describable = viewer.getStats() && viewer.getCharacterClass();
    if (!item.onUseSkillName.empty() && describable) {
        // The name alone is not enough: the item must also have its skill object, or the
        // description is skipped.
        if (item.getOnUseSkill()) {
            out += "\n" + skillText(item.onUseSkillName, &item, item.getEffectiveLevel(), viewer);
            const SkillDefinition* definition =
                gGameRules ? gGameRules->findSkillDefinition(item.onUseSkillName) : nullptr;
            if (definition && definition->boardEnemy)
                appendBoardingLines(item, out);
        }
    }
    // The passive skill gets no source item, while the on-use skill above is given this one. The
    // level is the item's effective level in both cases.
    if (!item.passiveSkillName.empty() && describable && item.getPassiveSkill())
        out += "\n" + skillText(item.passiveSkillName, nullptr, item.getEffectiveLevel(), viewer);
}

} // namespace

// Appends to out and leaves the caller's text in place. The gamble and unidentified forms are
// complete by themselves and return early; the full form goes from the header through the value
// blocks to appendTooltipTail. The blocks share nothing but out, so the order of the calls is the
// order on screen, and each must leave the colour plain for the next.
void ItemBase::buildTooltip(const TooltipViewer* viewer, const TooltipCovenant* covenant,
                            const TooltipFlags& flags, String& out) const
{
    // The test comes before the first append, so a viewer without stats or inventory leaves out
    // untouched.
    if (!viewer || !viewer->getStats() || !viewer->getInventory())
        return;
    // Must be taken before anything is appended, as appendGuardPreview cuts the text back to this
    // length.
    const size_t start = out.size();
    out += fontCode(TooltipFont);
    // The gamble form is tested before identification, so an offered gamble shows its base name
    // and price whatever its state. It takes both flags; gamble without buy falls through to the
    // normal forms.
    if (flags.buy && flags.gamble) {
        appendGambleForm(*this, *viewer, out);
        return;
    }
    if (!isIdentified()) {
        appendUnidentifiedForm(*this, flags, out);
        return;
    }
    appendHeader(*this, flags, start, out);
    out += "\n^g000";
    if (emptySocketCount > 0) {
        out += "\n" + fontCode(BoldFont) + colorCode(Highlight);
        // The ending of the plural depends on the language, so it comes from the localization
        // system and is passed in as an argument. Without that system it is empty.
        const String ending =
            gLocalizationSystem ? gLocalizationSystem->getPluralEnding(emptySocketCount) : String();
        out += LocalizationSystem::makeKey("XEmptySockets", "%d %s", emptySocketCount, ending.c_str());
        out += colorCode(PlainText) + fontCode(TooltipFont);
    }
    appendDurability(*this, *viewer, out);
    appendCrewHappiness(*this, out);
    appendCombatValues(*this, out);
    appendMaterialLines(*this, out);
    appendArchetypeLines(enemyArchetypes, enemyDamageMult, "EgoEnemyFormat", out);
    appendArchetypeLines(friendArchetypes, friendDamageMult, "EgoFriendFormat", out);
    appendRestorations(*this, out);
    appendStealLines(*this, out);
    appendStatLines(*this, *viewer, flags, out);
    appendDynamicStatLines(*this, out);
    appendCovenantLines(*this, out);
    appendMultiplierLines(*this, out);
    appendSkillLines(*this, *viewer, out);
    appendTooltipTail(*viewer, covenant, flags, out);
}
