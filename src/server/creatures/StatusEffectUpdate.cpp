// The status effect's frame: the conditions that end it, its ticks, the raid
// test, and the damage to others and aura pulse of a tick.
#include "server/creatures/StatusEffect.h"

#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Projectile.h"
#include "server/items/Item.h"
#include "server/entities/EntityWorld.h"

namespace {

// Drives a carried effect from frame to frame and tells the creature when it is over. update
// counts the timers down, asks conditionEnds, and runs a tick when one is due, so an effect that
// has just ended does not tick again. A tick changes the carrier's health or hurts enemies around
// it, moves its other pools, pulses the aura, rolls for its equipment and starts the tick timer
// again. The raid test gates much of this, and contributes uses the same test for statistics.
// Inflicter and owner are safe pointers, so they are tested before use.
const float viewOfEnemiesRange = 300.0f;
const int equipmentSlots = 35;
const int messageTypeFailure = 5;

// Adds delta to the statistic within 0 and its maximum.
void changeWithin(Sentient& carrier, CharacterStat stat, CharacterStat maxStat, int delta)
{
    if (delta == 0)
        return;
    // A gain is held to the maximum and a loss to 0: 90 plus 20 under a maximum of 100 gives 100,
    // and 10 minus 25 gives 0. A loss ignores the maximum, so 120 minus 5 stays at 115. The 64-bit
    // sum cannot overflow.
    const long long value = static_cast<long long>(carrier.getStat(stat)) + delta;
    const long long cap = carrier.getStat(maxStat);
    carrier.setStat(stat, static_cast<int>(delta > 0 ? std::min(value, std::max(cap, 0LL)) : std::max(value, 0LL)));
}

float inflate(float value, float rate)
{
    // A rate of 0.5 turns 10 into 15, and -0.5 turns it into about 6.7. Dividing for negative
    // rates keeps the sign of the value, however low the rate goes.
    return rate >= 0.0f ? value * (1.0f + rate) : value / (1.0f - rate);
}

} // namespace

// ---- Frame ----

bool StatusEffect::update(Sentient* carrier, float dt)
{
    timers.list.update(dt);
    // Removal marks set by events or absorption between frames are picked up here.
    if (isRemoved() || conditionEnds(carrier))
        return true;
    // A dead carrier gets no ticks, and the lifetime test is skipped too. The timers have still
    // counted down, so a lifetime that ran out meanwhile ends the effect once the carrier lives
    // again.
    if (!carrier || carrier->isDead())
        return false;
    // The tick comes before the lifetime test, so one that falls due in the last frame still
    // happens.
    if (timers.tick.isDone())
        tick(carrier);
    return !forever && timers.lifetime.isDone();
}

bool StatusEffect::conditionEnds(Sentient* carrier) const
{
    // Death is tested on the carrier passed in, and the conditions below on the stored owner.
    // Without an owner none of those can end the effect.
    if (removeOnDeath && carrier && carrier->isDead())
        return true;
    const Sentient* self = owner.get();
    if (!self)
        return false;
    if (mustRemainUnknown && self->hasAttacker(false, false, true, viewOfEnemiesRange, false)) {
        // An effect with checkSuccess that has not yet finished a tick reports enemies in view.
        // After its first tick, or without that flag, the carrier reads that it was spotted.
        if (printFailure && carrier)
            carrier->showMessage(checkSuccess && !succeeded ? "$$InViewOfEnemies$$" : "$$SpottedByEnemy$$",
                                 messageTypeFailure);
        return true;
    }
    if (mustHavePower && self->getStat(StatPower) <= 0)
        return true;
    // The limit itself is still allowed: with 0.5 and a maximum of 200 the effect ends at 101
    // health, not at 100.
    if (maxHealthPercent > 0.0f &&
        static_cast<float>(self->getHealth()) > static_cast<float>(self->getMaxHealth()) * maxHealthPercent)
        return true;
    if (mustHaveNoEnemy && self->getEnemy())
        return true;
    if (mustHaveLeader) {
        const Sentient* leader = self->getLeader();
        if (!leader || leader->isDead())
            return true;
    }
    // Attacking is polled here, while moving and skill use reach processSimpleEvent as events.
    if ((mustFocus || mustPartiallyFocus) && self->isAttacking())
        return true;
    // The safe pointer is empty once the inflicter no longer exists.
    if (mustHaveInflicter && !inflicter)
        return true;
    return itemSetEffect && !self->hasFullSet(this);
}

bool StatusEffect::isActiveForRaid() const
{
    const Sentient* self = owner.get();
    // The two raid flags are independent, and with both set both states must hold. Without an
    // owner an effect that has either flag is inactive.
    if (onlyWhenRaiding && !(self && self->isCovenantRaiding()))
        return false;
    return !(onlyWhenBeingRaided && !(self && self->isCovenantBeingRaided()));
}

// ---- Tick ----

void StatusEffect::tick(Sentient* carrier)
{
    // Asked once, so the gated parts of one tick agree. Stamina, basicRegen, the success mark and
    // the item rolls run whatever the raid state.
    const bool raidActive = isActiveForRaid();
    if (raidActive && (healthChange != 0.0f || healthChangePercent != 0.0f)) {
        // A range above 0 turns the health change on nearby enemies in place of the carrier.
        if (damageOthersRange > 0.0f)
            damageOthers(carrier);
        else
            changeCarrierHealth(carrier);
    }
    if (raidActive && (powerChange != 0.0f || powerChangePercent != 0.0f)) {
        const CharacterClass* cls = carrier->getCharacterClass();
        // Just effects marked isPowerRegen are held back by a class that cannot regenerate power.
        // Other power changes reach it, as they do a carrier without a class.
        if (!(isPowerRegen && cls && !cls->canRegenPower)) {
            // The percent is a fraction of the maximum: a change of 5 plus 0.25 of 200 gives 55.
            const float p = powerChange + static_cast<float>(carrier->getStat(StatMaxPower)) * powerChangePercent;
            changeWithin(*carrier, StatPower, StatMaxPower, randomRound(p));
        }
    }
    if (raidActive && shieldsChangePercent != 0.0f)
        changeWithin(*carrier, StatShields, StatMaxShields,
                     randomRound(static_cast<float>(carrier->getStat(StatMaxShields)) * shieldsChangePercent));
    if (raidActive && armorPlatingChangePercent != 0.0f)
        changeWithin(*carrier, StatArmorPlating, StatMaxArmorPlating,
                     randomRound(static_cast<float>(carrier->getStat(StatMaxArmorPlating)) *
                                 armorPlatingChangePercent));
    if (staminaChange != 0.0f)
        changeWithin(*carrier, StatStamina, StatMaxStamina, randomRound(staminaChange));
    if (basicRegen)
        carrier->regenerate();
    if (raidActive && aura)
        pulseAura();
    // Set at the end of the first tick, which is what conditionEnds looks at when it picks its
    // message.
    if (checkSuccess)
        succeeded = true;
    if (itemDamageChance > 0.0f && randomFloat(1.0f, 0) < itemDamageChance) {
        // The slot is drawn without looking at what it holds. If no Item is there the cast gives
        // null and the roll is spent without effect.
        const int slot = randomInt(equipmentSlots, 0);
        if (auto* item = dynamic_cast<Item*>(carrier->getItem(InventoryGroupIndexEquipment, slot)))
            item->damageDurability(1, carrier, false);
    }
    // Separate from the wear roll and with its own slot, so one tick can wear one item and repair
    // another.
    if (itemHealChance > 0.0f && randomFloat(1.0f, 0) < itemHealChance) {
        const int slot = randomInt(equipmentSlots, 0);
        if (auto* item = dynamic_cast<Item*>(carrier->getItem(InventoryGroupIndexEquipment, slot)))
            item->repairFully(carrier);
    }
    // Without this the timer would stay done and the effect would tick every frame.
    startTickTimer();
}

void StatusEffect::changeCarrierHealth(Sentient* carrier)
{
    // Strength scales the flat part alone, and the inflation applies to the sum of both parts. For
    // example no flat change and -0.25 of 40 health give -10, which an inflation of 0.5 makes -15,
    // dealt as 15 damage.
    float a = healthChange != 0.0f ? scaleByStrength(healthChange) : 0.0f;
    a += static_cast<float>(carrier->getStat(StatMaxHealth)) * healthChangePercent;
    const int n = randomRound(inflate(a, healthChangeInflation));
    Entity* credited = getInflicterOrOwner();
    if (n < 0) {
        if (gCombatSystem)
            gCombatSystem->applyDamage(credited, carrier, -n, damageType, true, false, false);
    } else if (n > 0) {
        carrier->heal(n, credited, informOthers);
    }
}

void StatusEffect::damageOthers(Sentient* carrier)
{
    // Uses the flat change alone, without the percent or the inflation. A result of 0 or more
    // stops here, so a positive change does not heal the enemies found. The carrier is credited,
    // not the inflicter.
    const int n = randomRound(scaleByStrength(healthChange));
    if (n >= 0 || !gEntityWorld || !gCombatSystem)
        return;
    Array<Entity*> found;
    gEntityWorld->findEntitiesNear(carrier, damageOthersRange,
                            EntitySearchFlags::SearchAll | EntitySearchFlags::SearchNotSource | EntitySearchFlags::SearchOnlyLiving |
                                EntitySearchFlags::SearchOnlyEnemies | EntitySearchFlags::SearchNotLiked,
                            true, found);
    // Damage can remove entities; each is looked up again by a safe pointer.
    Array<SafePtr<Entity>> victims(found.begin(), found.end());
    for (const SafePtr<Entity>& victim : victims)
        if (victim)
            gCombatSystem->applyDamage(carrier, victim.get(), -n, damageType, true, false, false);
}

// ---- Aura ----

void StatusEffect::pulseAura()
{
    Sentient* self = owner.get();
    if (!self || !gEntityWorld)
        return;
    // A chance of 0 or less means no roll, so the aura pulses on every tick. This is the reverse
    // of skillChance, where 0 blocks the skill.
    if (auraChance > 0.0f && !(randomFloat(1.0f, 0) < auraChance))
        return;
    if (auraOnlyNearPlayer) {
        const Player* nearest = gEntityWorld->getNearestPlayer(self->getPosition(), false);
        // Without game rules the view distance is 0, so a player at any distance above that does
        // not count.
        const float inView = gGameRules ? gGameRules->npcInViewDistance : 0.0f;
        if (!nearest || self->getDistanceTo(nearest, false) > inView)
            return;
    }
    Array<Entity*> found;
    // Projectiles are handled apart from the aura's effect, so an aura may have this part alone
    // and leave at the test below.
    if (auraProjectileSpeedMult > 0.0f) {
        gEntityWorld->findEntitiesNear(self, auraDistance, EntitySearchFlags::SearchProjectiles, false, found);
        for (Entity* entity : found)
            if (auto* projectile = dynamic_cast<Projectile*>(entity))
                projectile->setSpeedMultiplier(auraProjectileSpeedMult, auraProjectileSpeedMult > 1.0f);
    }
    if (!auraStatusEffect)
        return;
    // The first flag set wins, in the order offensive, friends, pets, all: with both auraFriends
    // and auraPets set, the search is not narrowed to pets. auraSentientsOnly has no influence on
    // the offensive mask or on the last one.
    int mask;
    const int sentients = auraSentientsOnly ? EntitySearchFlags::SearchOnlySentients : 0;
    const int friends = EntitySearchFlags::SearchNotSource | EntitySearchFlags::SearchOnlyLiving | EntitySearchFlags::SearchLiked;
    if (auraOffensive)
        mask = EntitySearchFlags::SearchHostileTargets | EntitySearchFlags::SearchOnlyLiving;
    else if (auraFriends)
        mask = friends | sentients;
    else if (auraPets)
        mask = friends | sentients | EntitySearchFlags::SearchOnlyPets;
    else if (auraAll)
        mask = EntitySearchFlags::SearchAll | sentients;
    else
        mask = EntitySearchFlags::SearchNotSource | EntitySearchFlags::SearchNeutralOrBetter;
    // The list may still hold the projectiles from the search above.
    found.clear();
    gEntityWorld->findEntitiesNear(self, auraDistance, mask, false, found);
    Array<SafePtr<Entity>> targets(found.begin(), found.end());
    for (const SafePtr<Entity>& target : targets) {
        auto* creature = dynamic_cast<Sentient*>(target.get());
        // The carrier is passed as the source, with this effect's level, so the new effect is put
        // down to the carrier and not to whoever inflicted the aura.
        if (creature && !creature->isStar())
            creature->addStatusEffect(auraStatusEffect, self, level, 0);
    }
}
