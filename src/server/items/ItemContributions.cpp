// What a server item adds to its holder: statistics in the holder's
// recalculation, percent and dynamic bonuses, damage, set bonuses, defence,
// and its reactions to the holder's combat events.
#include <cmath>

#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"

namespace {

// Answers the holder's questions about what an item adds, and pays out its rewards when combat
// events arrive. The statistic methods add the item's own values first and then let the passive
// skill add to them; an inactive item gives them nothing. Results go into a reference the caller
// passes in or come back as a number, so several items can be summed. processEvent changes the
// holder directly, through healing, power, hit skills and ego level-ups.
const int PlayStream = 0;

bool chanceSucceeds(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, PlayStream);
}

// An index outside the table reads as 0, so a table shorter than the list of dynamic statistics is
// allowed.
float dynamicAt(const Array<float>& values, int index)
{
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

// The sum is made in 64 bits and cut to the maximum: 95 of 100 power plus 10 is stored as 100. A
// holder already above the maximum is brought down to it.
void addPowerCapped(Sentient* holder, float amount)
{
    const int most = holder->getStat(StatMaxPower);
    const long long raised = holder->getStat(StatPower) + static_cast<long long>(randomRound(amount));
    holder->setStat(StatPower, raised < most ? static_cast<int>(raised) : most);
}

// Archetypes are compared by address, so two separate objects with equal contents do not match.
bool listsArchetype(const Array<const MonsterArchetype*>& list, const MonsterArchetype* archetype)
{
    for (const MonsterArchetype* listed : list)
        if (listed == archetype)
            return true;
    return false;
}

} // namespace

// The attribute phase adds the plain stat change and nothing else, the base phase adds the item's
// computed values and its passive skill, and other phases add nothing. value is a running total,
// so each branch must add to it and not assign it.
void Item::addStatContribution(int stat, int& value, int phase, Sentient* holder) const
{
    if (isInactive())
        return;
    // Escape pod items count while the holder is in the pod, and other items while the holder is
    // outside it.
    if (holder && holder->inEscapePod() != escapePod)
        return;
    if (phase == StatCalcAttributes) {
        value += statChanges.get(stat);
        return;
    }
    if (phase != StatCalcBase)
        return;
    switch (stat) {
    case StatArmor:
        value += getArmor();
        break;
    case StatDefense:
        value += getDefense();
        break;
    // A shield's defense thus counts twice, once for StatDefense and once for StatBlock.
    case StatBlock:
        if (isShield())
            value += getDefense();
        break;
    case StatMaxShields:
        value += getMaxShields();
        break;
    case StatMaxPowerLoad:
        value += getMaxPowerLoad();
        break;
    case StatMaxPower:
        value += getMaxPower();
        break;
    case StatMinDamage:
        value += getMinDamage(damageTypeTotal);
        break;
    case StatMaxDamage:
        value += getMaxDamage(damageTypeTotal);
        break;
    case StatPowerLoad: {
        int load = powerLoad;
        const CharacterClass* characterClass = holder ? holder->getCharacterClass() : nullptr;
        // The slot factor touches positive loads only, so zero and negative loads pass unchanged.
        // Halves round up: a load of 5 with a factor of 0.5 is 2.5 and becomes 3.
        if (load > 0 && characterClass && gGameRules &&
            characterClass->getRaceSpecificEquipEntry(InventoryGroupIndexEquipment, inventorySlot))
            load = static_cast<int>(std::floor(load * gGameRules->raceSpecificSlotPowerLoadMult + 0.5f));
        value += load;
        break;
    }
    default:
        // A statistic tied to durability gets the current durability in place of its stat change.
        // Tied to StatArmorPlating, an item at 40 of 60 adds 40 to the plating and 60 to its
        // maximum.
        if (stat == durabilityTiedToStat)
            value += durability;
        else if (stat == StatMaxArmorPlating && durabilityTiedToStat == StatArmorPlating)
            value += getMaxDurability();
        else
            value += statChanges.get(stat);
        break;
    }
    // The skill gets the total by reference after the item's own part is in, so it may build on
    // that. The attribute phase has returned by now.
    if (passiveSkill && gItemSkillProvider)
        gItemSkillProvider->addStatContribution(passiveSkill, stat, value, holder);
}

float Item::getStatPercentBonus(int stat, Sentient* holder) const
{
    if (isInactive() || (holder && holder->inEscapePod() != escapePod))
        return 0.0f;
    // Attack speed comes from weaponSpeed with its sign turned, so 0.2 gives -0.2. Other
    // statistics are stored as whole percents: 15 gives 0.15.
    float bonus = stat == StatAttackSpeed ? -weaponSpeed : statPercentChanges.get(stat) / 100.0f;
    if (passiveSkill && gItemSkillProvider)
        bonus += gItemSkillProvider->getStatPercent(passiveSkill, stat, holder);
    return bonus;
}

float Item::getDynamicStatPercent(int dynamicStat, Sentient* holder) const
{
    if (isInactive())
        return 0.0f;
    float percent = dynamicAt(dynamicStatMultipliers, dynamicStat);
    if (passiveSkill && gItemSkillProvider)
        percent += gItemSkillProvider->getDynamicStatPercent(passiveSkill, dynamicStat, holder);
    return percent;
}

void Item::addDynamicStatValue(int mode, int dynamicStat, Sentient* holder, float& value) const
{
    if (isInactive())
        return;
    // The item's own table counts in mode 0 alone, while the passive skill is asked in every mode.
    if (mode == 0)
        value += dynamicAt(dynamicStatChanges, dynamicStat);
    if (passiveSkill && gItemSkillProvider)
        gItemSkillProvider->addDynamicStatValue(passiveSkill, mode, dynamicStat, holder, value);
}

void Item::addDamageRanges(int kind, Damage& damage) const
{
    if (isInactive() || kind != 1)
        return;
    // Adding type by type keeps the damage types apart, unlike StatMinDamage and StatMaxDamage
    // above, which take the total.
    for (int type = 0; type < DamageTypeCount; ++type)
        damage.addDamage(getMinDamage(type), getMaxDamage(type), static_cast<DamageType>(type));
}

float Item::getArchetypeDamageMult(const Entity* victim) const
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    if (!actor || (enemyArchetypes.empty() && friendArchetypes.empty()))
        return 0.0f;
    // The enemy list is searched first, so an archetype on both lists gets enemyDamageMult.
    if (listsArchetype(enemyArchetypes, actor->archetype))
        return enemyDamageMult;
    if (listsArchetype(friendArchetypes, actor->archetype))
        return friendDamageMult;
    return 0.0f;
}

float Item::getPassiveValue(int which) const
{
    if (isInactive() || !passiveSkill || !gItemSkillProvider)
        return 0.0f;
    return gItemSkillProvider->getPassiveValue(passiveSkill, which);
}

bool Item::applySetBonuses(Sentient* holder)
{
    if (!holder)
        return false;
    bool added[3] = {false, false, false};
    const StatusEffectBase* bonuses[3] = {partialBonusEffect.get(), partialBonusEffect2.get(),
                                          fullBonusEffect.get()};
    for (int i = 0; i < 3; ++i) {
        const StatusEffectBase* bonus = bonuses[i];
        // The three bonuses are judged separately, so a holder may gain a partial and the full one
        // in the same call. An unset effect or an incomplete set is passed over.
        if (!bonus || !bonus->getDatabaseEntry() || !holder->hasFullSet(bonus))
            continue;
        DatabaseEntry* definition = bonus->getDatabaseEntry();
        if (!holder->canAddStatusEffect(definition, holder))
            continue;
        holder->addStatusEffect(definition, holder, 1, 0);
        added[i] = true;
    }
    return added[1] || added[2] || added[0];
}

bool Item::canDefendWith(int kind) const
{
    if (isInactive())
        return false;
    // The shield test comes first, so an item that is both shield and weapon does not defend
    // against kind 2.
    if (isShield())
        return kind == 1 || kind == 3;
    if (isWeapon())
        return kind >= 1 && kind <= 3;
    return false;
}

void Item::processEvent(Event* event, Sentient* holder)
{
    if (!event || !holder || isInactive())
        return;
    // Reading moves a position inside the event, so it is rewound in case another reader went
    // before. From here each branch must read the values in their stored order, including those it
    // does not use.
    event->resetPosition();
    const String& name = event->getName();
    if (name == "SuccessfulHit") {
        auto* target = dynamic_cast<Sentient*>(event->readObject());
        event->readInt(32);
        const bool hit = event->readBool();
        const bool noPowerGain = event->readBool();
        // This return drops the hit skill as well as the life and power rewards.
        if (!target || !hit || noPowerGain)
            return;
        // The chance is tested last, so an item without a hit skill takes no random number.
        if (onHitSkill && gItemSkillProvider && chanceSucceeds(onHitChance))
            gItemSkillProvider->tryToUse(onHitSkill, holder, target, nullptr);
        if (rewards[ItemRewardLifeStealPerHit] > 0.0f)
            holder->heal(randomRound(rewards[ItemRewardLifeStealPerHit]), holder, true);
        if (rewards[ItemRewardManaStealPerHit] > 0.0f)
            addPowerCapped(holder, rewards[ItemRewardManaStealPerHit]);
    } else if (name == "WhenHit") {
        auto* attacker = dynamic_cast<Entity*>(event->readObject());
        const bool flag = event->readBool();
        if (!flag && whenHitSkill && gItemSkillProvider && chanceSucceeds(whenHitChance))
            gItemSkillProvider->tryToUse(whenHitSkill, holder, attacker, nullptr);
    } else if (name == "SuccessfulKill") {
        auto* killer = dynamic_cast<Entity*>(event->readObject());
        auto* victim = dynamic_cast<Entity*>(event->readObject());
        const bool skipSkillCheck = event->readBool();
        const int skillIndex = event->readInt(32);
        // All four values are read before any reward is paid. The rewards do not depend on who the
        // killer is; that matters to canEgoLevelUp alone.
        if (rewards[ItemRewardLifeStealPerKill] > 0.0f)
            holder->heal(randomRound(rewards[ItemRewardLifeStealPerKill]), holder, true);
        if (rewards[ItemRewardArmorPlatingRepairPerKill] > 0.0f)
            holder->repairArmorPlating(randomRound(rewards[ItemRewardArmorPlatingRepairPerKill]));
        if (rewards[ItemRewardManaStealPerKill] > 0.0f)
            addPowerCapped(holder, rewards[ItemRewardManaStealPerKill]);
        if (canEgoLevelUp(killer, victim, holder, skipSkillCheck, skillIndex))
            egoLevelUp(holder);
    } else if (name == "WhenMissed") {
        // The object is read and dropped to reach the kind behind it.
        event->readObject();
        const int kind = event->readInt(32);
        if (kind == 1 && rewards[ItemRewardManaStealPerBlock] > 0.0f)
            addPowerCapped(holder, rewards[ItemRewardManaStealPerBlock]);
    }
}
