// A skill's texts for the interface: title and description, targets and
// range, what it does at the current and the next level, and what raising or
// lowering it costs. Everything is written as localization tokens and colour
// codes that the text renderer resolves; every number comes from the
// definition's formulas at the level in question.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Money.h"
#include "core/Time.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/skills/SkillBase.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

using Loc = LocalizationSystem;

// Used for a requirement or a price the character does not meet; colourMet marks one that is met.
const int colourNotMet = 1;
const int colourMet = 2;
const int colourMaxed = 61;
const int colourPassive = 121;
// The coloured pieces below end by switching back to this colour, so the text after them does not
// keep theirs.
const int colourNormal = 145;
// World units to the foot.
const float feetPerUnit = 0.0625f;

String colour(int index)
{
    return getColorCode(index);
}

// Turns a signed bonus into a factor that stays above 0 however negative the bonus is: 0.5 gives
// 1.5, -0.5 gives 1 / 1.5 = 0.667 and -1 gives 0.5.
float mult(float bonus)
{
    return bonus >= 0.0f ? 1.0f + bonus : 1.0f / (1.0f - bonus);
}

// The change the player really gets, after mult: 0.25 reads as +25, but -0.5 reads as about -33,
// not -50.
double percentOf(float bonus)
{
    return static_cast<double>((mult(bonus) - 1.0f) * 100.0f);
}

float itemFactor(const ItemBase* item, SkillItemFactor factor)
{
    // Without an item or an installed hook the bonus is 0, which mult turns into a factor of 1.
    return item && gSkillDefinitionHooks.getItemFactor ? gSkillDefinitionHooks.getItemFactor(item, factor) : 0.0f;
}

// The data names texts by their localization keys; a text that already
// holds tokens stays as it is.
String localizedWord(const String& key)
{
    // "Fireball" becomes "$$Fireball$$". An empty key stays empty, so no token without a name is
    // written.
    return key.empty() || key.findFirst("$$") >= 0 ? key : String("$$" + key + "$$");
}

String powerName(const CharacterClass* characterClass)
{
    // Without a class the name is empty and the lines that use it show just the number.
    return characterClass ? localizedWord(characterClass->powerName) : String();
}

String timeText(float seconds)
{
    return formatSeconds(seconds, false, 0.05f, 0.0f);
}

bool showDetails()
{
    // Without the game rules the details stay hidden.
    return gGameRules && gGameRules->showSkillDetails;
}

int levelOf(const Stats& statistics)
{
    return statistics.get(StatLevel);
}

// The states of "RequiredEntityState-One"; a milder distraction stands for
// the stronger ones.
void appendRequiredStates(uint32_t mask, String& text)
{
    // The states are gathered first because the wording depends on how many remain: the heading,
    // the commas and the "or" before the last one.
    Array<int> listed;
    for (int state = 0; state < EntityStateCount; ++state) {
        if (!(mask & (1u << state)))
            continue;
        // Minor is written as "at least minor" and so already covers decent and major. A mask with
        // all three distractions lists one entry.
        if (state == EntityStateEnemyDecentDistraction && (mask & (1u << EntityStateEnemyMinorDistraction)))
            continue;
        if (state == EntityStateEnemyMajorDistraction &&
            (mask & ((1u << EntityStateEnemyMinorDistraction) | (1u << EntityStateEnemyDecentDistraction))))
            continue;
        listed.push_back(state);
    }
    text += listed.size() > 1 ? "$$RequiresOne$$:" : "$$Requires$$:";
    int onLine = 0;
    const int count = static_cast<int>(listed.size());
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            text += ",";
        // Two states fit on a line. Three states A, B and C come out as "A, B," and then, indented
        // on the next line, "or C".
        if (onLine >= 2) {
            text += "\n  ";
            onLine = 0;
        } else {
            text += " ";
        }
        if (k > 0 && k == count - 1)
            text += "$$or$$ ";
        // Major gets no "at least", since no stronger distraction follows it.
        if (listed[k] == EntityStateEnemyMinorDistraction || listed[k] == EntityStateEnemyDecentDistraction)
            text += "$$AtLeast$$ ";
        text += entityStateNumToName(listed[k], true);
        ++onLine;
    }
    text += "\n";
}

void appendStatChangePerAttribute(const SkillDefinition& d, String& text)
{
    // For maximum damage the change is a fraction and is shown times 100, so 0.05 reads +5.0.
    // Other statistics show the plain number, and a small gain of up to 0.1 gets two decimals:
    // 0.04 would otherwise read +0.0.
    const float change = d.statChangePerAttributeChange;
    const String stat = characterStatNumToName(d.statChangePerAttributeStat, true);
    const String attribute = characterStatNumToName(d.statChangePerAttributeAttribute, true);
    if (d.statChangePerAttributeStat == StatMaxDamage)
        text += Loc::makeKey("MaxDamagePerAttribute", "%+.1f %s %s", static_cast<double>(change * 100.0f),
                             stat.c_str(), attribute.c_str());
    else if (change > 0.1f || change <= 0.0f)
        text += Loc::makeKey("StatChangePerAttribute", "%+.1f %s %s", static_cast<double>(change), stat.c_str(),
                             attribute.c_str());
    else
        text += Loc::makeKey("StatChangePerAttribute", "%+.2f %s %s", static_cast<double>(change), stat.c_str(),
                             attribute.c_str());
    text += "\n";
}

void appendTargetLine(const SkillDefinition& d, String& text)
{
    // The first match wins, so the order matters: a skill with both allEnemies and needsEnemy is
    // described as hitting all enemies. A skill with none of these flags gets no line.
    if (d.allEnemies)
        text += "$$TargetAllEnemiesInRange$$\n";
    else if (d.needsEnemy)
        text += "$$TargetCurrentEnemy$$\n";
    else if (d.needsDeadBody)
        text += "$$TargetDeadBody$$\n";
    else if (d.allAllies)
        text += "$$TargetAllAllies$$\n";
    else if (d.allPets)
        text += "$$TargetAllPets$$\n";
    else if (d.self)
        text += d.needsFriend ? "$$TargetSelfOrFriend$$\n" : "$$TargetSelf$$\n";
    else if (d.needsLockAbleObject)
        text += "$$TargetLockableObject$$\n";
}

// Writes what holds at every level first, then the effects at the current level. Costs that vary
// with the level are left to buildEffectsText, which uses the opposite test.
void appendDetails(const SkillDefinition& d, const Stats& statistics, const CharacterClass* characterClass,
                   int level, bool hideNextLevel, const ItemBase* item, String& text)
{
    buildRequiredLevelText(&d, true, level, statistics, text);
    const int power = d.getPowerNeeded(level, item);
    // Equal costs at levels 1 and 2 are taken to mean a constant cost. An active skill shows even
    // a cost of 0; a passive one shows it only if it is not 0.
    if (d.getPowerNeeded(1, item) == d.getPowerNeeded(2, item) && (power != 0 || !d.passive))
        text += Loc::makeKey("PowerNeededX", "%s %d", powerName(characterClass).c_str(), power) + "\n";
    const int stamina = d.getStaminaNeeded(level);
    // Unlike power, a stamina cost of 0 is left out for active skills too.
    if (d.getStaminaNeeded(1) == d.getStaminaNeeded(2) && stamina != 0)
        text += Loc::makeKey("StaminaNeededX", "%d", stamina) + "\n";
    appendTargetLine(d, text);
    float far = d.maxRange;
    // The item stretches the far end of the range only. 480 units with a bonus of 0.2 become 576,
    // shown as 576 x 0.0625 = 36 feet.
    if (item)
        far *= mult(itemFactor(item, SkillItemFactor::RangeMult));
    if (d.minRange > 0.0f || far > 0.0f) {
        text += Loc::makeKey("RangeInFeet", "%.0f %.0f", static_cast<double>(d.minRange * feetPerUnit),
                             static_cast<double>(far * feetPerUnit));
        if (d.useMousePosition)
            text += " ($$CenteredAtMouseCurser$$)";
        text += "\n";
    }
    // A factor of 1 or more means no loss over distance and gets no line. 0.6 is written as 60,
    // the share that remains.
    if (d.maxRangeDamageMult < 1.0f)
        text += Loc::makeKey("DamageLessOverDistance", "%.0f ", static_cast<double>(d.maxRangeDamageMult * 100.0f)) +
                "\n";
    if (!d.compactText)
        text += "\n";
    // A single extra enemy has its own text, so the counted form is used from 2 upwards.
    if (d.extraEnemies == 1)
        text += "$$HitsOneExtraNearbyEnemy$$\n";
    else if (d.extraEnemies > 1)
        text += Loc::makeKey("HitsXExtraNearbyEnemies", "%d", d.extraEnemies) + "\n";
    if (d.interrupt)
        text += "$$InterruptsSpells$$\n";
    // This comes from the character's statistics, not from the skill. The value is in thousandths,
    // so 1500 reads 1.50.
    if (d.showAttackTime)
        text += formatString("$$AttackTime$$: %0.2f\n", static_cast<double>(statistics.get(StatAttackSpeed) * 0.001f));
    if (d.requiredEntityStatesOne != 0)
        appendRequiredStates(d.requiredEntityStatesOne, text);
    if (d.requiredEntityStatesAll != 0) {
        text += "$$RequiresAll$$:";
        // All of these states must hold, so each one is listed and none may stand for another.
        for (int state = 0; state < EntityStateCount; ++state)
            if (d.requiredEntityStatesAll & (1u << state))
                text += " " + entityStateNumToName(state, true);
        text += "\n";
    }
    if (d.statChangePerAttributeChange != 0.0f)
        appendStatChangePerAttribute(d, text);
    if (level > 0) {
        // The heading tells the current level from the next one, so it is left out when just one
        // level is shown.
        if (!hideNextLevel)
            text += formatString("$$AtCurrentSkillLevel$$ (%d)\n", level);
        buildEffectsText(&d, level, statistics, characterClass, item, text);
    } else {
        // Level 0 has no effects to list. buildSkillText can still describe level 1 as the next
        // level.
        text += colour(colourNotMet) + "$$DontHaveThisSkill$$\n" + colour(colourNormal);
    }
}

void appendStatLines(const SkillDefinition& d, int level, int playerLevel, String& text)
{
    for (int stat = 0; stat < StatNum; ++stat) {
        const String name = characterStatNumToName(stat, true);
        // Flat changes are listed only when positive, while the multiplier further down is listed
        // with either sign.
        const int v = d.getStatChange(level, stat);
        if (v > 0) {
            // The two regeneration statistics are kept in hundredths: 250 reads +2.50.
            if (stat == StatHealthRegen || stat == StatArmorRegen)
                text += formatString("+%0.2f %s\n", v / 100.0, name.c_str());
            else
                text += formatString("+%d %s\n", v, name.c_str());
            // The chance is worked out from this skill's bonus and the player's level, not from
            // the player's whole value of the statistic. The level is printed along with it
            // because the figure holds for that level only.
            if (stat == StatDisarmTrap && gGameRules)
                text += "  " +
                        Loc::makeKey("ChanceToDisarmTrap", "%.1f%% %d",
                                     static_cast<double>(gGameRules->getOpposedCheckChance(playerLevel, v) * 100.0f),
                                     playerLevel) +
                        "\n";
            // As with traps, the figure reflects the bonus of this skill alone.
            if (stat == StatLockPicking && gGameRules)
                text += "  " +
                        Loc::makeKey("ChanceToPickLock", "%.1f%% %d",
                                     static_cast<double>(gGameRules->getLockPickChance(playerLevel, v) * 100.0f),
                                     playerLevel) +
                        "\n";
        }
        // A multiplier is stored as a bonus, so 0 means no change and gets no line.
        const float m = d.getStatMult(level, stat);
        if (m != 0.0f)
            text += formatString("%+.0f%% %s\n", percentOf(m), name.c_str());
    }
}

void appendDynamicStatLines(const SkillDefinition& d, int level, const CharacterClass* characterClass, String& text)
{
    for (int stat = 0; stat < DynamicCharacterStatCount; ++stat) {
        const String name = dynamicCharacterStatNumToName(stat, true);
        const float v = d.getDynamicStatChange(level, stat);
        if (v > 0.0f) {
            // The power's own name replaces the general one in this flat line only; the lines
            // below keep the plain name.
            const String label =
                stat == DynamicCharacterStatExtraPowerGainChance && characterClass
                    ? Loc::makeKey("ExtraPowerGainChanceFormat", "%s", powerName(characterClass).c_str())
                    : name;
            // The units differ by statistic. Extra damage is a plain amount, the in-combat power
            // gain is a fraction shown times 100 (0.15 reads +15.0%), and the others already hold
            // percent.
            if (stat == DynamicCharacterStatExtraDamage)
                text += formatString("+%.0f %s\n", static_cast<double>(v), label.c_str());
            else if (stat == DynamicCharacterStatInCombatPowerGainMult)
                text += formatString("+%.1f%% %s\n", static_cast<double>(v * 100.0f), label.c_str());
            else
                text += formatString("+%.1f%% %s\n", static_cast<double>(v), label.c_str());
        }
        const float m = d.getDynamicStatMult(level, stat);
        if (m != 0.0f)
            text += formatString("%+.0f%% %s\n", percentOf(m), name.c_str());
        // Defending values act on the enemy's chance, so they are worded from that side and only a
        // positive one is shown.
        const float defending = d.getDefendingDynamicStatChange(level, stat);
        if (defending > 0.0f)
            text += Loc::makeKey("XPercentLessChanceOfEnemyStat", "%.1f %s", static_cast<double>(defending),
                                 name.c_str()) +
                    "\n";
        const float defendingMult = d.getDefendingDynamicStatMult(level, stat);
        if (defendingMult != 0.0f)
            text += Loc::makeKey("XChanceOfEnemyStat", "%+.0f%% %s", percentOf(defendingMult), name.c_str()) + "\n";
    }
}

void appendDamageLines(const SkillDefinition& d, int level, String& text)
{
    const float all = d.getDamageMultAll(level);
    // A multiplier for all damage replaces the list by type: if it is not 0, bonuses for single
    // types are not written.
    if (all != 0.0f) {
        text += formatString("%+.0f%% $$damage$$\n", percentOf(all));
    } else {
        for (int type = 0; type < DamageTypeCount; ++type) {
            const float m = d.getDamageMult(type, level);
            if (m != 0.0f)
                text += Loc::makeKey("PercentDamageType", "%+.0f%% $$%s$$", percentOf(m),
                                     damageTypeNumToName(type).c_str()) +
                        "\n";
        }
    }
    const float perRage = d.getDamagePerExtraRage(level);
    if (perRage > 0.0f)
        text += formatString("%+.1f $$ExtraDamagePerRage$$\n", static_cast<double>(perRage));
    // These gains are tested for being other than 0, so a negative one is shown as well.
    if (const float gain = d.getPowerGainWhenHit(level))
        text += formatString("%.1f $$PowerGainWhenHit$$\n", static_cast<double>(gain));
    if (const float gain = d.getPowerGainOnKill(level))
        text += formatString("%.1f $$PowerGainOnKill$$\n", static_cast<double>(gain));
    if (const float gain = d.getPowerGainOnHit(level))
        text += formatString("%.1f $$PowerGainOnHit$$\n", static_cast<double>(gain));
}

void appendCureAndHitLines(const SkillDefinition& d, int level, const CharacterClass* characterClass,
                           int playerLevel, String& text)
{
    const float cure = d.getCureEffectStrength(level);
    // Both the base strength and the strength at this level must be positive, so a skill that
    // cures only through its per-level part gets no line.
    if (d.cureEffectStrength > 0.0f && cure > 0.0f) {
        // A named effect gets one line. Otherwise each damage type gets its own line with the full
        // strength; it is not split between them.
        if (!d.cureEffectName.empty())
            text += Loc::makeKey("CuresXDamageTypePerSec", "%.1f $$%s$$", static_cast<double>(cure),
                                 d.cureEffectName.c_str()) +
                    "\n";
        else
            for (int type : d.cureEffectDamageTypes)
                text += Loc::makeKey("CuresXDamageTypePerSec", "%.1f $$%s$$", static_cast<double>(cure),
                                     damageTypeNumToName(type).c_str()) +
                        "\n";
    }
    // The chance is worked out against the player's own level and names that level: 0.85 at level
    // 20 is written as 85.0 and 20.
    if (d.hitStrength > 0.0f)
        text += Loc::makeKey("HitStrengthChanceToHit", "%.1f%% %d",
                             static_cast<double>(d.getHitStrengthChance(level, static_cast<float>(playerLevel)) * 100.0f),
                             playerLevel) +
                "\n";
    if (const float hate = d.getHateChange(level))
        text += formatString("%+.0f $$EnemyHate$$\n", static_cast<double>(hate));
    // The base value decides whether there is a line, and the amount printed is the one at this
    // level. The key changes if the power comes only with a killing blow.
    if (d.powerAdded != 0)
        text += Loc::makeKey(d.powerAddedOnKill ? "AddsPowerIfKillingBlow" : "AddsPower", "%d %s", d.getPowerAdded(level),
                             powerName(characterClass).c_str()) +
                "\n";
    if (d.haltsPowerDrop)
        text += "$$HaltsMomentumDrop$$\n";
}

// For damage, healing, hate reduction, duration and reuse the base field decides whether the line
// appears, while the number printed is worked out for the level. Extra projectiles, damage per
// second and success chance are tested on the worked-out value instead.
void appendAttackLines(const SkillDefinition& d, int level, const ItemBase* item, String& text)
{
    const String projType = damageTypeNumToName(d.projDamageType);
    if (d.projMinDamage > 0.0f || d.projMaxDamage > 0.0f)
        text += Loc::makeKey("SkillXToYDamageType", "%d %d $$%s$$", d.getProjMinDamage(level, item),
                             d.getProjMaxDamage(level, item), projType.c_str()) +
                "\n";
    // The radius line belongs to the radius damage and appears only with it.
    if (d.projRadiusMinDamage > 0.0f || d.projRadiusMaxDamage > 0.0f) {
        text += Loc::makeKey("SkillXToYDamageTypeWithinRadius", "%d %d $$%s$$", d.getRadiusMinDamage(level, item),
                             d.getRadiusMaxDamage(level, item), projType.c_str()) +
                "\n";
        text += Loc::makeKey("SkillProjectileRadius", "%.0f", static_cast<double>(d.getProjRadius(level))) + "\n";
    }
    if (d.minDamage > 0.0f || d.maxDamage > 0.0f)
        text += Loc::makeKey("SkillXToYDamageType", "%d %d $$%s$$", d.getMinDamage(level, item),
                             d.getMaxDamage(level, item), damageTypeNumToName(d.damageType).c_str()) +
                "\n";
    if (const int extras = d.getProjExtras(level); extras > 0)
        text += formatString("$$ExtraProjectiles$$: %d\n", extras);
    if (d.heal > 0)
        text += formatString("$$Healing$$: %d\n", d.getHealAmount(level, nullptr));
    // Kept as a fraction: 0.3 reads 30%.
    if (d.reduceAllHate > 0.0f)
        text += formatString("$$ReducesHate$$ %.0f%%\n", static_cast<double>(d.getReduceAllHate(level) * 100.0f));
    if (d.totalTime > 0.0f)
        text += "$$Time$$: " + timeText(d.getTotalTime(level)) + "\n";
    if (d.reuseTime > 0.0f)
        text += "$$ReuseTime$$: " + timeText(d.getReuseTime(level, item)) + "\n";
    // The codes are written into the string here. 061 and 145 match colourMaxed and colourNormal,
    // so a change of those constants must be repeated in this line.
    if (const float dps = d.getDamagePerSecond(level, item); dps > 0.0f)
        text += formatString("^f001^c061%.1f $$DamagePerSecond$$^c145^f002\n", static_cast<double>(dps));
    if (const float chance = d.getSuccessChance(level); chance > 0.0f)
        text += Loc::makeKey("SkillSuccessChanceX", "%.1f", static_cast<double>(chance * 100.0f)) + "\n";
}

// The one place the status effects' own texts come in.
void appendStatusEffect(const SimpleData* effect, const SimpleData* perLevel, int level, int playerLevel,
                        const CharacterClass* characterClass, const ItemBase* item, String& text)
{
    // No text is written if the record is null or not a status effect. A per-level record of
    // another type is passed on as null.
    const auto* own = dynamic_cast<const StatusEffectBase*>(effect);
    if (own)
        text += own->buildDescription(dynamic_cast<const StatusEffectBase*>(perLevel), level, playerLevel,
                                      characterClass, item);
}

} // namespace

void buildRequiredLevelText(const SkillDefinition* definition, bool onlyWhenConstant, int level,
                            const Stats& statistics, String& text)
{
    if (!definition)
        return;
    const int minimum = definition->getMinCharLevel(level);
    // A minimum of 0 or less means no requirement. With onlyWhenConstant the line is written only
    // if levels 1 and 2 ask for the same character level.
    if (minimum <= 0 || (onlyWhenConstant && definition->getMinCharLevel(1) != definition->getMinCharLevel(2)))
        return;
    // Only an unmet requirement is coloured, so the switch back to the normal colour hangs on the
    // same test.
    const bool below = levelOf(statistics) < minimum;
    if (below)
        text += colour(colourNotMet);
    text += formatString("\n$$RequiresLevel$$ %d", minimum);
    text += "\n";
    if (below)
        text += colour(colourNormal);
}

// Writes one level's effects and is used for both the current and the next level, so what depends
// on the level must use the level passed in, not the one in the statistics. The order of the calls
// is the order of the lines the player reads.
void buildEffectsText(const SkillDefinition* definition, int level, const Stats& statistics,
                      const CharacterClass* characterClass, const ItemBase* item, String& text)
{
    if (!definition)
        return;
    const SkillDefinition& d = *definition;
    const int playerLevel = levelOf(statistics);
    buildRequiredLevelText(definition, false, level, statistics, text);
    // Only costs that differ between levels 1 and 2 appear here; appendDetails has already written
    // the constant ones. Passive skills show no cost in this part.
    if (!d.passive) {
        if (d.getPowerNeeded(1, item) != d.getPowerNeeded(2, item))
            text += Loc::makeKey("PowerNeededX", "%s %d", powerName(characterClass).c_str(),
                                 d.getPowerNeeded(level, item)) +
                    "\n";
        if (d.getStaminaNeeded(1) != d.getStaminaNeeded(2))
            text += Loc::makeKey("StaminaNeededX", "%d", d.getStaminaNeeded(level)) + "\n";
    }
    appendStatLines(d, level, playerLevel, text);
    appendDynamicStatLines(d, level, characterClass, text);
    appendDamageLines(d, level, text);
    appendCureAndHitLines(d, level, characterClass, playerLevel, text);
    appendAttackLines(d, level, item, text);
    appendStatusEffect(d.statusEffect.get(), d.statusEffectPerLevel.get(), level, playerLevel, characterClass, item,
                       text);
    // The effect for monsters follows the skill's own, with its own per-level record, and goes
    // through the same text builder.
    appendStatusEffect(d.monsterStatusEffect.get(), d.monsterStatusEffectPerLevel.get(), level, playerLevel,
                       characterClass, item, text);
    // The monster's level may depend on the player's level as well as the skill's, so both are
    // passed. Zero leaves the line out.
    if (const int monsterLevel = d.getMonsterLevel(level, playerLevel); monsterLevel > 0)
        text += formatString("$$SkillMonsterLevel$$: %d\n", monsterLevel);
    if (const int count = d.getMonsterMaxCount(level); count > 0)
        text += formatString("$$SkillMonsterMaxCount$$: %d\n", count);
    if (const float limit = d.getMonsterTimeLimit(level); limit > 0.0f)
        text += formatString("$$SkillMonsterTimeLimit$$: %.1f\n", static_cast<double>(limit));
}

void buildRaiseCostText(const SkillDefinition* definition, const Stats& statistics, int levelStat, bool hideMoney,
                        String& text)
{
    if (!definition)
        return;
    const SkillDefinition& d = *definition;
    const int level = d.getLevelFromStats(statistics, levelStat);
    const int maximum = d.getMaxSkillLevel();
    // At the maximum there is no next point to price, so nothing is written, not even the heading.
    // A maximum of 0 means no limit.
    if (maximum != 0 && level >= maximum)
        return;
    String part;
    if (d.statReq == StatNone) {
        // The same formula as SkillBase::getSkillPointCost; the two must stay alike, or the text
        // shows another price than that method returns.
        const int cost = d.baseCost + level * d.costIncreasePerLevel;
        part += colour(statistics.get(StatSkillPointsLeft) < cost ? colourNotMet : colourMet);
        part += "\n  $$SkillPoints$$: " + formatString("%d", cost);
        part += colour(colourNormal);
        if (!hideMoney && gGameRules) {
            // The training price follows from the skill points and is rounded down, so 12.7
            // becomes 12. A price that rounds to 0 gets no line.
            const int money = static_cast<int>(std::floor(gGameRules->getItemStatValue(ItemStatTraining, cost)));
            if (money > 0) {
                part += colour(statistics.get(StatMoney) < money ? colourNotMet : colourMet);
                part += "\n  $$Money$$: " + formatMoney(money);
                part += colour(colourNormal);
            }
        }
    } else {
        // A skill earned through a statistic is not bought, so the text names the points of that
        // statistic still needed instead of a price.
        const int need = d.getStatPointsStillNeeded(statistics, level);
        part += colour(colourNotMet);
        part += Loc::makeKey("XMoreStatRequired", "%d %s", need, characterStatNumToName(d.statReq, true).c_str());
        // Only the character level is counted in a way that needs a plural ending, which must
        // follow the name directly.
        if (d.statReq == StatLevel && gLocalizationSystem)
            part += gLocalizationSystem->getPluralEnding(need);
        part += colour(colourNormal);
    }
    if (!part.empty())
        text += "$$CostForNextPoint$$: " + part;
}

void buildLowerCostText(const SkillDefinition* definition, const Stats& statistics, int levelStat, String& text)
{
    if (!definition)
        return;
    const SkillDefinition& d = *definition;
    const int level = d.getLevelFromStats(statistics, levelStat);
    // Gives back what the last step cost. With baseCost 1 and costIncreasePerLevel 2, level 4
    // returns 1 + 3 x 2 = 7, the price of going from 3 to 4. A skill earned through a statistic
    // returns no points.
    const int refund = d.statReq == StatNone ? d.baseCost + (level - 1) * d.costIncreasePerLevel : 0;
    // Lowering costs three times the training price of the refunded points. Rounding down comes
    // before the tripling: 10.9 becomes 10 and then 30, not 32. Without the game rules the cost is
    // 0.
    const int cost =
        3 * static_cast<int>(std::floor(gGameRules ? gGameRules->getItemStatValue(ItemStatTraining, refund) : 0.0f));
    text += "$$CostToDecrease$$:";
    text += colour(statistics.get(StatMoney) < cost ? colourNotMet : colourMet);
    text += "\n  $$Money$$: " + formatMoney(cost);
    text += colour(colourNormal);
    text += "\n  $$SkillPointsRegained$$: " + formatString("%d", refund);
}

// Puts the whole text together: title, description, passive mark, details at the current and the
// next level, then the cost of raising. Text is appended, so whatever the caller already put into
// text stays in front.
void buildSkillText(const SkillDefinition* definition, const Stats& statistics, const CharacterClass* characterClass,
                    int levelStat, bool hideMoney, int level, bool hideNextLevel, const ItemBase* item, String& text)
{
    if (!definition)
        return;
    const SkillDefinition& d = *definition;
    // -1 asks for the level held in the statistics; another value is taken as it is, which lets a
    // caller show a level the character does not have.
    if (level == -1)
        level = d.getLevelFromStats(statistics, levelStat);
    text += makeTextCode('f', 7);
    // baseName decides whether there is a title, while the words come from name.
    const bool named = !d.baseName.empty();
    if (named) {
        text += localizedWord(d.name);
        // The level is added only to a skill that has a per-level record and that the character
        // already holds.
        if (d.perLevel && level > 0)
            text += " - " + Loc::makeKey("SkillLevel", "%d", level);
        text += "\n";
    }
    const bool described = !d.desc.empty();
    if (described) {
        if (!d.compactText)
            text += "\n";
        text += localizedWord(d.desc) + "\n";
    }
    // The blank line separates title and description from what follows, so it is left out when
    // neither was written.
    if (!d.compactText && (named || described))
        text += "\n";
    if (d.passive)
        text += colour(colourPassive) + "$$PassiveSkill$$\n" + colour(colourNormal);
    if (showDetails()) {
        appendDetails(d, statistics, characterClass, level, hideNextLevel, item, text);
        // Leaving here skips the next level and the cost of raising as well.
        if (hideNextLevel)
            return;
        const int maximum = d.getMaxSkillLevel();
        // A maximum of 0 means no limit, so such a skill always shows a next level.
        if (maximum != 0 && level >= maximum) {
            text += colour(colourMaxed) + "\n$$SkillMaxed$$" + colour(colourNormal);
        } else {
            // At level 0 this describes level 1, so a player can see what the first point brings.
            text += formatString("\n$$AtNextSkillLevel$$ (%d)\n", level + 1);
            buildEffectsText(definition, level + 1, statistics, characterClass, item, text);
            if (d.basicSkill)
                text += "$$MaxSkillLevel$$: 1\n";
            else if (d.maxSkillLevel > 0)
                text += formatString("$$MaxSkillLevel$$: %d\n", d.maxSkillLevel);
        }
    }
    // Reads the level from the statistics again, so a level passed in by the caller does not
    // change the price shown.
    buildRaiseCostText(definition, statistics, levelStat, hideMoney, text);
}

void SkillBase::buildText(const Stats& statistics, const CharacterClass* characterClass, int level,
                          bool hideNextLevel, String& text) const
{
    // Uses the level statistic at the end of the chain of links, so a linked skill shows the level
    // it shares. A fixed level is not consulted: the caller must pass it as level to have it
    // shown. The money price is never hidden on this path.
    buildSkillText(definition, statistics, characterClass, getLevelStat(), false, level, hideNextLevel, item, text);
}
