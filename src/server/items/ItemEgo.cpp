// Ego items and crew grow with their holder's kills; chips go into empty
// sockets.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"

namespace {

const int PlayStream = 0;
const float SoundRange = 100.0f;
// The record layout a rebuild reads (the current one).
const int RecordVersion = 150;

// A chance of zero or less fails without drawing a number. Otherwise it succeeds when the draw
// lies below it, so 0.25 wins on a draw of 0.1 and loses on 0.6.
bool chanceSucceeds(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, PlayStream);
}

// A missing entry, or an ItemLevel of zero or below, counts as level 1, so the upgrade search in
// upgradeCrew starts at level 2 for it.
int modifierLevel(const DatabaseEntry* modifier)
{
    const int level = modifier ? modifier->getInt("ItemLevel", 0) : 0;
    return level > 0 ? level : 1;
}

// Equipped crew items in the slots that count (0-34).
int countEquippedCrew(const Sentient& holder)
{
    const Inventory* inventory = holder.getInventory();
    int count = 0;
    for (int slot = 0; inventory && slot <= 34; ++slot)
        if (const ItemBase* item = holder.getItem(InventoryGroupIndexEquipment, slot); item && item->crew)
            ++count;
    return count;
}

} // namespace

// Rejects unsuitable items first, then builds up a chance factor by factor and rolls once at the
// end. The item is not changed here. Each call that reaches the end is a fresh roll, so asking
// twice for one kill gives two chances.
bool Item::canEgoLevelUp(Entity* killer, Entity* victim, Sentient* holder, bool skipSkillCheck, int skillIndex)
{
    if (!killer || !victim || !holder || !gGameRules)
        return false;
    // The ego level must be strictly below the holder's: at holder level 10 an item of ego level 9
    // may still rise and one of 10 may not. Only the holder's own kills count.
    if (!ego || drone || egoLevel >= holder->getStat(StatLevel) || killer != holder)
        return false;
    if (!dynamic_cast<Actor*>(victim))
        return false;
    const bool weaponItem = isWeapon();
    if (!weaponItem && !crew)
        return false;
    // The skill must be in the holder's list and suit the weapon's requirement. Without a provider
    // the answer is no, like the provider's default. Crew are not asked for a skill.
    if (weaponItem && !skipSkillCheck) {
        const Skill* skill = holder->getSkillList() ? holder->getSkillList()->getSkill(skillIndex) : nullptr;
        if (!skill || !gItemSkillProvider || !gItemSkillProvider->acceptsItemRequirement(skill, requirement))
            return false;
    }
    const GameRules& rules = *gGameRules;
    float chance = 0.0f;
    // Guards the division. With no XP needed the base chance stays 0 and the minimum below takes
    // over.
    const int needed = holder->getStat(StatXpNeeded);
    if (needed > 0)
        chance = rules.getLevelDifferenceXpPercent(egoLevel, victim->getStat(StatLevel), true) /
                 static_cast<float>(needed);
    // The minimum is applied before the factors that follow, so the final chance can still end up
    // lower: a minimum of 0.02 halved by the archetype gives 0.01.
    float g = std::max(rules.minEgoLevelChance, chance * rules.egoChanceMult);
    const float archetype = getArchetypeDamageMult(victim);
    if (archetype > 0.0f)
        g *= 2.0f;
    else if (archetype < 0.0f)
        g *= 0.5f;
    // Happiness scales the chance along two straight lines that meet at factor 1 at the starting
    // happiness. With start 50, maximum 100 and happy factor 2, happiness 75 gives 25 / 50 * 1 + 1
    // = 1.5. With minimum 0 and mad factor 0.5, happiness 25 gives 25 / 50 * 0.5 + 0.5 = 0.75.
    if (crew) {
        const float start = rules.crewHappinessStart;
        float mult = 0.0f;
        if (crewHappiness >= start) {
            const float span = rules.crewHappinessMax - start;
            if (span != 0.0f)
                mult = (crewHappiness - start) / span * (rules.happyEgoChanceMult - 1.0f) + 1.0f;
        } else {
            const float span = start - rules.crewHappinessMin;
            if (span != 0.0f)
                mult = (crewHappiness - rules.crewHappinessMin) / span * (1.0f - rules.madEgoChanceMult) +
                       rules.madEgoChanceMult;
        }
        g *= mult;
        // Crew share the credit for a kill.
        const int crewCount = countEquippedCrew(*holder);
        // With three crew equipped each rolls with a third of its chance. The test also keeps a
        // count of zero out of the division.
        if (crewCount > 1)
            g /= static_cast<float>(crewCount);
    }
    return chanceSucceeds(g);
}

// Rolls and, on success, applies the rise at once. The holder is passed as the killer too, and the
// skill check is skipped, so the index -1 is not looked up.
void Item::checkEgoLevelUp(Sentient* holder, Entity* victim)
{
    if (holder && victim && canEgoLevelUp(holder, victim, holder, true, -1))
        egoLevelUp(holder);
}

// Applies one rise without asking whether the item is entitled to it; canEgoLevelUp has to be
// asked first. Skill levels and the holder's statistics are refreshed afterwards for weapons and
// crew alike.
void Item::egoLevelUp(Sentient* holder)
{
    if (!holder)
        return;
    if (isWeapon()) {
        const DatabaseEntry* definition = getDatabaseEntry();
        const float perLevel = definition ? definition->getFloat("MinDamagePerLevel", 0.0f) +
                                                definition->getFloat("MaxDamagePerLevel", 0.0f)
                                          : 0.0f;
        // Rounded once into a variable, so that the damage added and the number in the message are
        // the same.
        const int gain = randomRound(perLevel);
        addPhysicalDamage(0, gain);
        cachedValue = -1;
        sendToHolder(holder, LocalizationSystem::makeKey("EgoWeaponLevelUp", "%d", gain), 3);
        ++egoLevel;
    } else if (crew) {
        upgradeCrew(holder);
    }
    if (gItemSkillProvider) {
        // Read after the branches above because both may have raised egoLevel. An item of level 12
        // with ego level 10 keeps its skills at 12.
        const int skillLevel = std::max(egoLevel, level);
        for (Skill* skill : {onUseSkill, passiveSkill})
            if (skill)
                gItemSkillProvider->setLevel(skill, skillLevel);
    }
    holder->recalculateStats(false);
}

// Tries to replace one modifier with a higher one of the same base; if none qualifies, the ego
// level alone may rise by one. The holder must not be null, which egoLevelUp has checked.
void Item::upgradeCrew(Sentient* holder)
{
    const int holderLevel = holder->getStat(StatLevel);
    int raisedAttribute = StatNone;
    int rise = 0;
    bool upgraded = false;
    // Stops at the first replacement, so one rise improves at most one modifier, the earliest that
    // qualifies.
    for (size_t i = 0; i < modifiers.size() && !upgraded && gSpawnSystem; ++i) {
        DatabaseEntry* current = modifiers[i].entry;
        if (!current || !current->getBase())
            continue;
        const int n = modifierLevel(current);
        DatabaseEntry* next = gSpawnSystem->findUpgradeModifier(n + 1, current->getBase());
        if (!next || next == current)
            continue;
        const int k = next->getInt("ItemLevel", 0);
        // The level found may be more than one step up, so it is checked against both sides. From
        // level 5 to a found level 8, a holder of level 7 is turned down and one of level 8 gets
        // it.
        if (holderLevel < k || n >= k)
            continue;
        upgraded = true;
        // Taken before the modifier is swapped, since the rebuild changes the values that the gain
        // is measured against.
        int before[ItemBase::attributeCount];
        for (int a = 0; a < ItemBase::attributeCount; ++a)
            before[a] = getStatChange(StatStrength + a);
        const int oldMaxDurability = maxDurability;
        modifiers[i].entry = next;
        // The rebuild through the record applies the modifiers again, as
        // every reader of this item will.
        PackedData data;
        writeRecord(data, false);
        // Writing leaves the position at the end; reading has to start from the front again.
        data.resetPosition();
        readRecord(data, false, RecordVersion, true);
        // The larger value is kept so that an upgrade cannot lower the maximum. It must be set
        // before the repair, which fills durability up to the maximum.
        maxDurability = std::max(oldMaxDurability, rebuiltMaxDurability());
        repairFully(holder);
        // Only a gain is noted, and a later attribute replaces an earlier one: if two rise, the
        // message names the second.
        for (int a = 0; a < ItemBase::attributeCount; ++a) {
            const int difference = getStatChange(StatStrength + a) - before[a];
            if (difference > 0) {
                raisedAttribute = StatStrength + a;
                rise = difference;
            }
        }
        egoLevel = std::max(egoLevel, level);
    }
    if (!upgraded) {
        // Without a replacement only crew that can board go on, and only below the holder's level.
        // Returning here also skips the cheer, the message and the sound.
        if (!canBoard() || holderLevel <= egoLevel)
            return;
        ++egoLevel;
    }
    const float cheer = changeCrewHappiness(gGameRules ? gGameRules->crewHappinessChangeLevelUp : 0.0f, holder);
    const String name = getDisplayName(true, true);
    if (raisedAttribute != StatNone && rise > 0)
        sendToHolder(holder,
                     LocalizationSystem::makeKey("EgoCrewLevelUpDetail", "%s %d %s %.1f", name.c_str(), rise,
                                                 characterStatNumToName(raisedAttribute, true).c_str(),
                                                 static_cast<double>(cheer)),
                     3);
    else
        sendToHolder(holder,
                     LocalizationSystem::makeKey("EgoCrewLevelUp", "%s %.1f", name.c_str(), static_cast<double>(cheer)),
                     3);
    holder->playSound("Sounds/crewLevelUp.ogg", SoundRange, 0);
}

// Builds a temporary item from the same identity, seed and base values and reads the maximum it
// arrives at. A failed build gives 0, which loses to the old maximum in upgradeCrew.
int Item::rebuiltMaxDurability() const
{
    // The modifiers a record carries: those added after the definition's.
    const int carried = std::min(gGameRules ? gGameRules->getItemRandomMagicModifiers(rarity) : 0,
                                 getNumModifiers());
    // Takes the tail of the list: with five modifiers and two carried, the last two. The cap on
    // carried keeps the start from running off the front.
    Array<ItemModifier> list(modifiers.end() - carried, modifiers.end());
    Item probe;
    if (!probe.setFromRecord(getDatabaseId(), randomSeed, list, baseArmor, baseDefense,
                             minDamage[DamageTypePhysical], maxDamage[DamageTypePhysical], powerLoad))
        return 0;
    return probe.maxDurability;
}

// Checks the chip, the socket and the level, then adds the chip's first modifier and applies its
// effect. The chip is only read, so disposing of it after a true result is up to the caller.
bool Item::insertChip(const ItemBase* chip, Sentient* holder, bool quiet)
{
    if (!chip || !chip->fitsIntoSocket || chip->getNumModifiers() == 0)
        return false;
    // Returns false in every case, so a check can report and leave in one statement; quiet drops
    // only the message.
    const auto refuse = [&](const char* key) {
        if (!quiet)
            sendToHolder(holder, key, 4);
        return false;
    };
    if (emptySocketCount <= 0)
        return refuse("$$NoSocketsWarning$$");
    if (holder && chip->egoLevel > holder->getLevel())
        return refuse("$$CouldntAddChipWarningLevel$$");
    const ItemModifier carried = chip->getModifier(0);
    if (!addModifier(carried.entry, carried.quality, false)) {
        // The modifier has already been refused; these questions only choose the message that
        // explains why.
        if (!acceptsMagicRequirementOf(carried.entry))
            return refuse("$$CouldntAddChipWarningRequirement$$");
        if (canAddModifierType(carried.entry))
            return refuse("$$CouldntAddChipWarning$$");
        return refuse("$$CouldntAddChipWarningDuplicate$$");
    }
    // The chip takes the place of one modifier that provides a socket. The break leaves further
    // sockets in place and ends the walk over a list that has just changed.
    for (int i = 0; i < getNumModifiers(); ++i) {
        const DatabaseEntry* held = getModifier(i).entry;
        if (held && held->getBool("AddsSocket")) {
            removeModifier(i);
            break;
        }
    }
    const int loadBefore = getStatChange(StatPowerLoad);
    // Looked up only now, because the removal above may have moved the new modifier to another
    // position.
    applyModifier(findModifier(carried.entry, carried.quality), false, true);
    // Adds just what this modifier contributed: a statistic going from 3 to 5 raises the load by
    // 2.
    powerLoad += getStatChange(StatPowerLoad) - loadBefore;
    cachedValue = -1;
    return true;
}
