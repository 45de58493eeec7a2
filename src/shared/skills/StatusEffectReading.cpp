// Reading a status effect from its entry: one key table, the per-level
// getters, and the few keys whose reading depends on another (PerLevel
// first, the strength left, the model lists, the aura and the end effect).
#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

using Effect = StatusEffectBase;
using Row = EntryField<Effect>;

// Key names with a name part, built once: effects are made in fights, many
// a second.
struct SuffixedKeys {
    // Each array is indexed by the same number as the effect's own array or statistic it fills, so
    // a key and its value share one index. Statistics, dynamic statistics and damage types have
    // separate number ranges, which must not be mixed.
    String statChange[StatNum];
    String statMult[StatNum];
    String dynamicChange[DynamicCharacterStatCount];
    String dynamicMult[DynamicCharacterStatCount];
    String defendingChange[DynamicCharacterStatCount];
    String defendingMult[DynamicCharacterStatCount];
    String extraMin[DamageTypeCount];
    String extraMax[DamageTypeCount];
    String damageMult[DamageTypeCount];
    // Joins each prefix with a name once. The statistic names are asked for with false here and
    // with true where the description is built: these strings are looked up in entries, not shown
    // to players.
    SuffixedKeys()
    {
        for (int i = 0; i < StatNum; ++i) {
            const String name = characterStatNumToName(i, false);
            statChange[i] = "StatChange" + name;
            statMult[i] = "StatMult" + name;
        }
        for (int i = 0; i < DynamicCharacterStatCount; ++i) {
            const String name = dynamicCharacterStatNumToName(i, false);
            dynamicChange[i] = "DynamicStatChange" + name;
            dynamicMult[i] = "DynamicStatMult" + name;
            defendingChange[i] = "DefendingDynamicStatChange" + name;
            defendingMult[i] = "DefendingDynamicStatMult" + name;
        }
        for (int i = 0; i < DamageTypeCount; ++i) {
            const String name = damageTypeNumToName(i);
            extraMin[i] = "ExtraMinDamagePercent" + name;
            extraMax[i] = "ExtraMaxDamagePercent" + name;
            damageMult[i] = "DamageMult" + name;
        }
    }
};

// The set is built on the first call, not at program start, so the name functions do not run
// during static initialization. Later calls return the same constant object, and callers may keep
// the reference.
const SuffixedKeys& suffixedKeys()
{
    static const SuffixedKeys keys;
    return keys;
}

// A value that goes into an int: NaN, infinities and values beyond the int
// range (bad data) give 0.
int toIntTruncated(float value)
{
    int out = 0;
    // Converting a float outside the int range is undefined in C++, so the checked conversion has
    // to decide first. On failure 0 is returned whatever may have been written to the local.
    return floatToIntChecked(static_cast<double>(value), out) ? out : 0;
}

// Readers of the keys marked as growing with the level.
template <float Effect::*M> void levelledFloat(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    // The entry argument only chooses between reading and clearing. The value itself comes through
    // getFloat, which takes the entry from the effect and adds the growth of the per-level entry.
    // The member is a template argument so that each instance is a plain function the key table
    // can hold.
    effect.*M = entry ? effect.getFloat(key) : 0.0f;
}

// The int counterpart, for values that must stay whole; the sum is clamped in getInt, so very high
// levels cannot wrap around.
template <int Effect::*M> void levelledInt(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    effect.*M = entry ? effect.getInt(key) : 0;
}

// Enumerations by name: an absent or unknown name is reported by the table
// and gives its default.
void readEffectType(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    // Enumerations are read straight from the entry and not through the levelled getters, since a
    // name cannot grow with the level.
    effect.effectType = entry
                            ? static_cast<StatusEffectType>(statusEffectTypeNameToNum(entry->getString(key)))
                            : StatusEffectTypeNormal;
}

// The cast relies on the name table returning numbers of this very enumeration, so the two have to
// be changed together.
void readStatusType(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    effect.statusType =
        entry ? static_cast<StatusType>(statusTypeNameToNum(entry->getString(key))) : StatusTypeNormal;
}

void readRemoveOnEvent(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    effect.removeOnEvent =
        entry ? static_cast<SimpleEvent>(simpleEventNameToNum(entry->getString(key))) : SimpleEventNone;
}

void readDamageType(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    effect.damageType =
        entry ? static_cast<DamageType>(damageTypeNameToNum(entry->getString(key))) : DamageTypePhysical;
}

// Packs the listed states into one mask, one bit per state number, which the description later
// tests bit by bit. A name listed twice sets the same bit again and changes nothing.
void readEntityStates(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    // Cleared before the list is read, because the loop only ever adds bits; without this, states
    // of an earlier entry would remain.
    effect.entityStates = 0;
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    // The cast to unsigned and the remainder keep the shift between 0 and 31, since a negative
    // shift or one of 32 and more is undefined. State 5 sets the bit worth 32; a number of -1
    // would become 4294967295 and land on bit 31.
    for (const String& stateName : names)
        effect.entityStates |= 1u << (static_cast<unsigned int>(entityStateNameToNum(stateName)) % 32u);
}

void readStrength(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    effect.strength = entry ? effect.getInt(key) : 0;
    // Reading the entry also refills the strength left, so a reread discards whatever had been
    // used up. It must follow the line above, which works out the full strength including its
    // growth.
    effect.currentStrength = effect.strength;
}

void readLifeSteal(Effect& effect, const DatabaseEntry* entry, const char* key)
{
    // Entries give a percentage while the member holds a fraction. With 5 in the entry, 2 per
    // level and level 3, getFloat returns 5 + 2 * 2 = 9 and 0.09 is stored. The description
    // multiplies by 100 again.
    effect.lifeSteal = entry ? effect.getFloat(key) / 100.0f : 0.0f;
}

// One table row stands for the whole family of statistic keys, so the row's own key is ignored and
// the suffixed ones are used. Without an entry there is nothing to do, because clearReadValues has
// already zeroed both sets.
void readStatistics(Effect& effect, const DatabaseEntry* entry, const char*)
{
    if (!entry)
        return;
    const SuffixedKeys& keys = suffixedKeys();
    for (int i = 0; i < StatNum; ++i) {
        // These calls add to what is there instead of replacing it, so the sets must be zeroed
        // before each reading; otherwise a second reading would double every bonus.
        effect.statChange.add(i, effect.getInt(keys.statChange[i]));
        // Multipliers are kept as whole thousandths: 0.25 becomes 250, and the description divides
        // by 1000 again. The growth per level is already in the float, so it is scaled along with
        // the base value.
        effect.statMult.add(i, toIntTruncated(effect.getFloat(keys.statMult[i]) * 1000.0f));
    }
}

// Works like the reader above, but the values stay floats and are assigned rather than added. The
// plain and the defending arrays share one index.
void readDynamicStatistics(Effect& effect, const DatabaseEntry* entry, const char*)
{
    if (!entry)
        return;
    const SuffixedKeys& keys = suffixedKeys();
    for (int i = 0; i < DynamicCharacterStatCount; ++i) {
        effect.dynamicStatChange[i] = effect.getFloat(keys.dynamicChange[i]);
        effect.dynamicStatMult[i] = effect.getFloat(keys.dynamicMult[i]);
        effect.defendingDynamicStatChange[i] = effect.getFloat(keys.defendingChange[i]);
        effect.defendingDynamicStatMult[i] = effect.getFloat(keys.defendingMult[i]);
    }
}

// Fills the three arrays that hold one value per damage type. The extra damage percentages are
// whole numbers, while the multipliers are signed fractions around 0, where 0 means no change.
void readDamageTerms(Effect& effect, const DatabaseEntry* entry, const char*)
{
    if (!entry)
        return;
    const SuffixedKeys& keys = suffixedKeys();
    for (int i = 0; i < DamageTypeCount; ++i) {
        effect.extraMinDamagePercent[i] = effect.getInt(keys.extraMin[i]);
        effect.extraMaxDamagePercent[i] = effect.getInt(keys.extraMax[i]);
        effect.damageMult[i] = effect.getFloat(keys.damageMult[i]);
    }
}

Row custom(const char* key, Row::CustomReader reader)
{
    return field::custom<Effect>(key, reader);
}

// Every key but PerLevel (read first) and those read only under another
// key (the aura's and the end effect's).
const Row effectFields[] = {
    field::text("Name", &Effect::name),
    field::text("Desc", &Effect::description),
    custom("TickTime", levelledFloat<&Effect::tickTime>),
    custom("RandomizeTickTime", levelledFloat<&Effect::randomizeTickTime>),
    custom("TotalTime", levelledFloat<&Effect::totalTime>),
    custom("HealthChange", levelledFloat<&Effect::healthChange>),
    custom("HealthChangeInflation", levelledFloat<&Effect::healthChangeInflation>),
    custom("HealthChangePercent", levelledFloat<&Effect::healthChangePercent>),
    custom("DamageType", readDamageType),
    custom("DamageOthersRange", levelledFloat<&Effect::damageOthersRange>),
    custom("PowerChange", levelledFloat<&Effect::powerChange>),
    custom("PowerChangePercent", levelledFloat<&Effect::powerChangePercent>),
    field::flag("isPowerRegen", &Effect::isPowerRegen),
    custom("ShieldsChangePercent", levelledFloat<&Effect::shieldsChangePercent>),
    custom("ArmorPlatingChangePercent", levelledFloat<&Effect::armorPlatingChangePercent>),
    custom("StaminaChange", levelledFloat<&Effect::staminaChange>),
    field::flag("BasicRegen", &Effect::basicRegen),
    field::flag("Public", &Effect::publicEffect),
    field::flag("Forever", &Effect::forever),
    custom("StatChange", readStatistics),
    custom("DynamicStatChange", readDynamicStatistics),
    custom("EffectType", readEffectType),
    field::text("CombinedStatusEffect", &Effect::combinedStatusEffect),
    field::text("GroupName", &Effect::groupName),
    custom("StatusType", readStatusType),
    custom("RemoveOnEvent", readRemoveOnEvent),
    field::flag("MustFocus", &Effect::mustFocus),
    field::flag("MustPartiallyFocus", &Effect::mustPartiallyFocus),
    field::flag("MustRemainUnknown", &Effect::mustRemainUnknown),
    field::flag("MustHaveNoEnemy", &Effect::mustHaveNoEnemy),
    field::flag("MustHaveLeader", &Effect::mustHaveLeader),
    field::flag("MustHavePower", &Effect::mustHavePower),
    field::flag("MustHaveInflicter", &Effect::mustHaveInflicter),
    field::flag("PrintFailure", &Effect::printFailure),
    custom("DamageOnHit", levelledInt<&Effect::damageOnHit>),
    custom("DamageOnHitPercent", levelledFloat<&Effect::damageOnHitPercent>),
    custom("DamageOnHitRange", levelledFloat<&Effect::damageOnHitRange>),
    field::flag("CantAttack", &Effect::cantAttack),
    field::flag("CantSee", &Effect::cantSee),
    field::flag("CantUseSkills", &Effect::cantUseSkills),
    field::flag("CantUseSpells", &Effect::cantUseSpells),
    field::flag("CantMove", &Effect::cantMove),
    field::flag("CantFightNpcs", &Effect::cantFightNpcs),
    custom("EntityState", readEntityStates),
    field::flag("DamageBreaks", &Effect::damageBreaks),
    field::flag("SkillUseBreaks", &Effect::skillUseBreaks),
    field::flag("AttackedBreaks", &Effect::attackedBreaks),
    custom("PowerLeechPerHit", levelledInt<&Effect::powerLeechPerHit>),
    custom("PowerBurnPerHitPercent", levelledFloat<&Effect::powerBurnPerHitPercent>),
    custom("StaminaBurnPerHitPercent", levelledFloat<&Effect::staminaBurnPerHitPercent>),
    custom("Strength", readStrength),
    custom("AbsorbDamage", levelledInt<&Effect::absorbDamage>),
    field::flag("AbsorbAllDamage", &Effect::absorbAllDamage),
    custom("AbsorbDamageAwayFromPlayer", levelledFloat<&Effect::absorbDamageAwayFromPlayer>),
    custom("AbsorbDamagePercent", levelledFloat<&Effect::absorbDamagePercent>),
    field::flag("AbsorbTrapDamageOnly", &Effect::absorbTrapDamageOnly),
    custom("ExtraMinDamagePercent", readDamageTerms),
    custom("ExtraMinDamagePercentElemental", levelledInt<&Effect::extraMinDamagePercentElemental>),
    custom("ExtraMaxDamagePercentElemental", levelledInt<&Effect::extraMaxDamagePercentElemental>),
    custom("LifeSteal", readLifeSteal),
    field::flag("RemoveOnDeath", &Effect::removeOnDeath),
    field::flag("Aura", &Effect::aura),
    field::flag("AuraOffensive", &Effect::auraOffensive),
    field::flag("AuraFriends", &Effect::auraFriends),
    field::flag("AuraPets", &Effect::auraPets),
    field::flag("AuraSentientsOnly", &Effect::auraSentientsOnly),
    field::flag("AuraAll", &Effect::auraAll),
    field::flag("AuraOnlyNearPlayer", &Effect::auraOnlyNearPlayer),
    field::real("AuraProjectileSpeedMult", &Effect::auraProjectileSpeedMult),
    field::real("AuraChance", &Effect::auraChance),
    field::list("EffectModelName", &Effect::effectModelNames),
    field::list("EffectTagName", &Effect::effectTagNames),
    field::text("OnHitEffectModelName", &Effect::onHitEffectModelName),
    field::text("WhenHitEffectModelName", &Effect::whenHitEffectModelName),
    field::real("EffectTime", &Effect::effectTime),
    // Absent, the carrier stays fully visible.
    field::real("Alpha", &Effect::alpha, 1.0f),
    field::flag("ItemSetEffect", &Effect::itemSetEffect),
    field::flag("OnlyWhenRaiding", &Effect::onlyWhenRaiding),
    field::flag("OnlyWhenBeingRaided", &Effect::onlyWhenBeingRaided),
    field::flag("InformOthers", &Effect::informOthers),
    field::text("OnHitSkill", &Effect::onHitSkill),
    field::text("WhenHitSkill", &Effect::whenHitSkill),
    field::text("WhenMissedSkill", &Effect::whenMissedSkill),
    field::text("WhenKilledSkill", &Effect::whenKilledSkill),
    custom("SkillChance", levelledFloat<&Effect::skillChance>),
    custom("StrengthTime", levelledFloat<&Effect::strengthTime>),
    field::real("StrengthEffectEasy", &Effect::strengthEffectEasy),
    field::real("StrengthEffectHard", &Effect::strengthEffectHard),
    field::flag("CheckSuccess", &Effect::checkSuccess),
    field::real("ItemDamageChance", &Effect::itemDamageChance),
    field::real("ItemHealChance", &Effect::itemHealChance),
    field::flag("CanAddToDead", &Effect::canAddToDead),
    field::text("FactionChange", &Effect::factionChange),
    field::text("ModelChange", &Effect::modelChange),
    field::text("StartSound", &Effect::startSound),
    field::text("EndSound", &Effect::endSound),
    field::flag("Save", &Effect::save),
    field::flag("Hide", &Effect::hide),
    field::text("EntityName", &Effect::entityName),
    field::text("EntityNamePrefix", &Effect::entityNamePrefix),
    field::text("EntityNameSuffix", &Effect::entityNameSuffix),
    field::flag("CanEat", &Effect::canEat),
    field::integer("MaxCount", &Effect::maxCount),
    field::list("ShowSurface", &Effect::showSurface),
    field::flag("AllowsPlayerToAttack", &Effect::allowsPlayerToAttack),
    field::flag("DisallowsPlayerToAttack", &Effect::disallowsPlayerToAttack),
    field::flag("GroundMovementOnly", &Effect::groundMovementOnly),
    field::flag("AnimateOnly", &Effect::animateOnly),
    field::flag("Pet", &Effect::pet),
    field::flag("HideFromMiniMap", &Effect::hideFromMiniMap),
    field::flag("Drunk", &Effect::drunk),
    field::flag("InCivilWar", &Effect::inCivilWar),
    field::real("MaxHealthPercent", &Effect::maxHealthPercent),
    field::real("AutoCalcMovementMult", &Effect::autoCalcMovementMult),
    field::flag("Boarder", &Effect::boarder),
    field::flag("Genocide", &Effect::genocide),
    field::flag("StopsConstruction", &Effect::stopsConstruction),
};

// A sum kept inside the int range.
int clampToInt(long long value)
{
    // Both comparisons are made in long long, before the cast, so the cast cannot change the
    // value: 2147483650 comes out as 2147483647.
    return static_cast<int>(std::min<long long>(std::max<long long>(value, std::numeric_limits<int>::min()),
                                                std::numeric_limits<int>::max()));
}

// An empty name or a database that does not exist yet gives null, so callers can pass an optional
// key's text directly. The result is not owned by the effect: it is kept in raw pointers that are
// merely set to null later.
DatabaseEntry* findInWholeDatabase(const String& entryName)
{
    return entryName.empty() || !gDatabase ? nullptr : gDatabase->findEntry(entryName);
}

} // namespace

// Level 1 gives the entry's own value, and each further level adds the per-level entry's value
// once. With 10 in the entry, 3 per level and level 4 the result is 10 + 3 * 3 = 19. The level and
// the per-level entry must be set before this is called.
int StatusEffectBase::getInt(const String& key)
{
    DatabaseEntry* entry = getDatabaseEntry();
    if (!entry)
        return 0;
    // The sum is built in 64 bits because the product can leave the int range: 2000000 per level
    // at level 2001 adds 4000000000. It is clamped only at the end.
    long long value = entry->getInt(key, 0);
    if (perLevelEntry && level > 1)
        value += static_cast<long long>(perLevelEntry->getInt(key, 0)) * (level - 1);
    return clampToInt(value);
}

// Same growth rule as getInt, but without a clamp, so a caller that turns the result into an int
// has to check the range, as toIntTruncated does.
float StatusEffectBase::getFloat(const String& key)
{
    DatabaseEntry* entry = getDatabaseEntry();
    if (!entry)
        return 0.0f;
    float value = entry->getFloat(key, 0.0f);
    if (perLevelEntry && level > 1)
        value += perLevelEntry->getFloat(key, 0.0f) * static_cast<float>(level - 1);
    return value;
}

void StatusEffectBase::setup(DatabaseEntry* entry, int newLevel, EntityBase*)
{
    // The level is stored before the entry because the getters multiply by it while the entry is
    // read. The other way round, the values would be worked out for the previous level.
    level = newLevel;
    setDatabaseEntry(entry);
}

// Reads the running timer, not the total time from the entry; the description adds a line for it
// when it is above zero.
float StatusEffectBase::getTimeLeft() const
{
    return timers.lifetime.getTimeLeft();
}

// Covers what the key table does not simply overwrite: sets that are added to, arrays, lists, and
// pointers filled outside the table. A new member of that kind has to be cleared here as well, or
// it will survive a change of entry.
void StatusEffectBase::clearReadValues()
{
    // The size is set before the zeros, so that there is a slot for each statistic when the
    // readers add to it.
    statChange.setSize(StatNum);
    statChange.setAll(0);
    statMult.setSize(StatNum);
    statMult.setAll(0);
    std::fill(std::begin(dynamicStatChange), std::end(dynamicStatChange), 0.0f);
    std::fill(std::begin(dynamicStatMult), std::end(dynamicStatMult), 0.0f);
    std::fill(std::begin(defendingDynamicStatChange), std::end(defendingDynamicStatChange), 0.0f);
    std::fill(std::begin(defendingDynamicStatMult), std::end(defendingDynamicStatMult), 0.0f);
    std::fill(std::begin(extraMinDamagePercent), std::end(extraMinDamagePercent), 0);
    std::fill(std::begin(extraMaxDamagePercent), std::end(extraMaxDamagePercent), 0);
    std::fill(std::begin(damageMult), std::end(damageMult), 0.0f);
    effectModelNames.clear();
    effectTagNames.clear();
    showSurface.clear();
    entityStates = 0;
    // Until the new entry's own PerLevel is looked up this stays null, so no getter can add growth
    // belonging to the previous entry.
    perLevelEntry = nullptr;
    auraDistance = 0.0f;
    auraStatusEffect = nullptr;
    // These two are owned, and resetting them destroys the effects built for the previous aura's
    // description. The entry pointers around them are only forgotten.
    auraEffect.reset();
    auraEffectPerLevel.reset();
    successEndEffect = nullptr;
}

void StatusEffectBase::processDatabaseEntry(DatabaseEntry* entry)
{
    // An effect that switches entries (a Combine that turns into another
    // effect) must not keep the first entry's statistics on top.
    clearReadValues();
    // With no entry the table is run in its resetting form, which takes the plain fields back to
    // their defaults. Nothing below runs, so the aura and end effect stay empty as cleared.
    if (!entry) {
        resetEntryFields(*this, effectFields);
        return;
    }
    // Every key that grows with the level needs it.
    perLevelEntry = findInWholeDatabase(entry->getString("PerLevel"));
    // From here on the levelled readers call getInt and getFloat, which need the per-level entry
    // found just above.
    readEntryFields(entry, *this, effectFields);

    // Models and tags belong together one to one. If the counts differ, both lists are dropped,
    // while the rest of the effect stays usable: three names with two tags leave neither. Two
    // empty lists pass.
    if (effectModelNames.size() != effectTagNames.size()) {
        logError(formatString("Effect name count doesn't match tag count in %s\n", entry->getName().c_str()));
        effectModelNames.clear();
        effectTagNames.clear();
    }
    // The flags tested here and below were filled by the table, so these readings have to come
    // after it. For an effect that is not an aura the distance stays 0 and no inner effect is
    // built.
    if (aura)
        readAura(entry);
    if (checkSuccess)
        successEndEffect = findInWholeDatabase(entry->getString("SuccessEndEffect"));
}

// Finds the effect an aura hands out and builds a private copy of it, plus one of its per-level
// entry, for use in descriptions. Building the copy reads its entry, which may come back here for
// another aura.
void StatusEffectBase::readAura(DatabaseEntry* entry)
{
    // Goes through getFloat, so the distance grows with the level like the other levelled values.
    auraDistance = getFloat("AuraDistance");
    // The entry found is kept even when the checks below stop the reading. In that case only the
    // description copy is missing and auraEffect stays null.
    auraStatusEffect = findInWholeDatabase(entry->getString("AuraStatusEffect"));
    // An aura that hands out itself would describe itself without end.
    if (!auraStatusEffect || auraStatusEffect == entry)
        return;
    // Auras handing out each other in a ring would do the same one step
    // removed: past a few levels of descriptions within descriptions the
    // chain is cut.
    static int nesting = 0;
    // The counter is shared by all effects, because each step down the chain is a different
    // object. With a limit of 3 and two auras A and B naming each other, A builds B, B builds A,
    // that A builds B, and this last B stops here.
    if (nesting >= maxAuraNesting) {
        logError(formatString("Aura status effects nest deeper than %d at %s\n", maxAuraNesting,
                              entry->getName().c_str()));
        return;
    }
    // Raised before the setups that may come back here and lowered after both. A return added in
    // between would have to lower it too, or later auras would be cut too early.
    ++nesting;
    auraEffect.reset(new StatusEffectBase);
    // The copy is set up at level 1, so it holds base values only. The viewer's level is applied
    // when the description is built.
    auraEffect->setup(auraStatusEffect, 1, nullptr);
    // The per-level entry is read as an effect of its own, also at level 1, so its members hold
    // the plain growth of one step. Any higher level could count growth twice.
    if (DatabaseEntry* perLevel = auraEffect->getPerLevelEntry()) {
        auraEffectPerLevel.reset(new StatusEffectBase);
        auraEffectPerLevel->setup(perLevel, 1, nullptr);
    }
    --nesting;
}
