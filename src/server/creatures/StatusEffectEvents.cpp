// The status effect's answers to its carrier: simple and combat events,
// absorption of incoming damage, and its part of statistics and damage.
#include "server/creatures/StatusEffect.h"

#include <cmath>

#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/skills/Skill.h"
#include "server/entities/EntityWorld.h"

namespace {

// Answers the carrier's calls about one effect: events can end it, strike back or use a skill,
// incoming damage is soaked, and statistics and outgoing damage are added to. Ending is just a
// mark set by markRemoved, which the next update reports to the creature. Statistics and damage
// pass through contributes first, while events and absorption do not. In its third pass addDamage
// leaves the element it rolled in explosionElement, and onSuccessfulHit reads it to pick the
// explosion. The numbers of this enum index eventSkills, so their order must follow that array.
enum EventSkill { SkillOnHit = 0, SkillWhenHit = 1, SkillWhenMissed = 2, SkillWhenKilled = 3 };

// Indexed by explosionElement, where 0 means no explosion. addDamage casts the same number to a
// DamageType, so the order here is tied to that enum.
const char* const explosionModels[5] = {
    nullptr,
    "Models/Effects/fireExplosion.mdl",
    "Models/Effects/iceExplosion.mdl",
    "Models/Effects/poisonExplosion.mdl",
    "Models/Effects/lightningExplosion.mdl",
};

const float lifeStealSoundRange = 100.0f;

// Takes floor(max x percent) from the statistic, down to 0, when both the
// maximum and the part are above 0.
void burn(Sentient& victim, CharacterStat stat, CharacterStat maxStat, float percent)
{
    // The percent is a fraction: a maximum of 200 at 0.25 burns 50, and a victim with 30 left
    // drops to 0. A maximum of 3 gives 0.75, floored to nothing.
    const int maximum = victim.getStat(maxStat);
    if (maximum <= 0)
        return;
    const int part = static_cast<int>(std::floor(static_cast<float>(maximum) * percent));
    if (part > 0)
        victim.setStat(stat, std::max(victim.getStat(stat) - part, 0));
}

} // namespace

// ---- Simple events ----

void StatusEffect::processSimpleEvent(SimpleEvent event, Entity* other)
{
    Sentient* carrier = owner.get();
    if (!carrier)
        return;
    // The first test keeps an event of SimpleEventNone from matching an effect whose removeOnEvent
    // is SimpleEventNone. Marking does not leave the method, so the same event can still strike
    // back below.
    if (event != SimpleEventNone && event == removeOnEvent)
        markRemoved();
    // Full focus is broken by moving or using a skill, partial focus by a skill alone. With both
    // flags set the full rule applies.
    if (mustFocus) {
        if (event == SimpleEventMove || event == SimpleEventUseSkill)
            markRemoved();
    } else if (mustPartiallyFocus && event == SimpleEventUseSkill) {
        markRemoved();
        return;
    }
    // Null when there is no other entity or it is not a creature. The strike back is then skipped,
    // but the break flags still work.
    auto* attacker = dynamic_cast<Sentient*>(other);
    switch (event) {
    case SimpleEventSkillFinished:
        if (skillUseBreaks)
            markRemoved();
        break;
    case SimpleEventHit:
        if (attacker && damageOnHit != 0 && gCombatSystem)
            gCombatSystem->applyDamage(carrier, attacker, damageOnHit, damageType, false, true, false);
        // A damageOnHitRange of 0 or less means no limit on distance.
        if (attacker && damageOnHitPercent > 0.0f && gCombatSystem &&
            (damageOnHitRange <= 0.0f || carrier->getDistanceTo(attacker, false) <= damageOnHitRange)) {
            // The strike back is built from the carrier's own damage against this attacker, so it
            // does not depend on how hard the carrier was hit.
            Damage damage;
            carrier->getDamage(nullptr, attacker, damage);
            damage.scale(damageOnHitPercent);
            gCombatSystem->applyDamageList(carrier, attacker, damage, false, true, nullptr, false);
        }
        if (damageBreaks)
            markRemoved();
        break;
    case SimpleEventDamageOverTime:
        if (damageBreaks)
            markRemoved();
        break;
    case SimpleEventAttacked:
        if (attackedBreaks)
            markRemoved();
        break;
    default:
        break;
    }
}

// ---- Combat events ----

void StatusEffect::fireSkill(int which, Entity* target)
{
    // One skillChance serves all four event skills, and a chance of 0 or less blocks them without
    // a draw.
    Skill* skill = eventSkills[which].get();
    Sentient* carrier = owner.get();
    if (!skill || !carrier || !(skillChance > 0.0f) || !(randomFloat(1.0f, 0) < skillChance))
        return;
    // Step 2 carries the use out at once; the carrier need not hold it.
    skill->tryToUse(carrier, target, 2, true, nullptr);
}

void StatusEffect::processEvent(Event* event)
{
    if (!event || !owner)
        return;
    // Values are read in sequence, so the event is rewound in case an earlier reader has already
    // moved through it.
    event->resetPosition();
    const String& name = event->getName();
    if (name == "SuccessfulHit") {
        onSuccessfulHit(event);
    } else if (name == "WhenHit") {
        auto* attacker = dynamic_cast<Entity*>(event->readObject());
        // This value follows the object and must be read after it. When it is true the hit sets
        // off neither the skill nor the effect model.
        if (event->readBool())
            return;
        fireSkill(SkillWhenHit, attacker);
        // The skill is tried even without an attacker, but the model needs the attacker's
        // position.
        if (attacker && !whenHitEffectModelName.empty() && gEntityWorld)
            gEntityWorld->spawnEffect(whenHitEffectModelName, attacker->getPosition(), effectTime);
    } else if (name == "WhenMissed") {
        fireSkill(SkillWhenMissed, dynamic_cast<Entity*>(event->readObject()));
    } else if (name == "WhenKilled") {
        fireSkill(SkillWhenKilled, dynamic_cast<Entity*>(event->readObject()));
    }
}

// Relies on processEvent having checked owner and rewound the event. All four values are read in
// their stored order before the first test.
void StatusEffect::onSuccessfulHit(Event* event)
{
    Sentient* carrier = owner.get();
    auto* victim = dynamic_cast<Sentient*>(event->readObject());
    const int damage = event->readInt(32);
    const bool fromAttack = event->readBool();
    const bool overTime = event->readBool();
    if (!victim)
        return;
    if (!overTime) {
        // The sum is made in 64 bits so that it cannot overflow, then capped: power 95 with a
        // leech of 10 and a maximum of 100 becomes 100.
        if (powerLeechPerHit > 0)
            carrier->setStat(StatPower, static_cast<int>(std::min<long long>(
                                            static_cast<long long>(carrier->getStat(StatPower)) + powerLeechPerHit,
                                            carrier->getStat(StatMaxPower))));
        if (powerBurnPerHitPercent > 0.0f)
            burn(*victim, StatPower, StatMaxPower, powerBurnPerHitPercent);
        if (staminaBurnPerHitPercent > 0.0f)
            burn(*victim, StatStamina, StatMaxStamina, staminaBurnPerHitPercent);
        // Life steal is a fraction of the damage dealt: 0.5 of 45 is 22.5, which randomRound turns
        // into a whole number. No entity is credited with the heal.
        if (lifeSteal > 0.0f && victim->canLifeBeStolen()) {
            carrier->heal(randomRound(static_cast<float>(damage) * lifeSteal), nullptr, true);
            carrier->playSound("Sounds/Magic/lifesteal.wav", lifeStealSoundRange, 0);
        }
        if (fromAttack) {
            fireSkill(SkillOnHit, victim);
            if (!onHitEffectModelName.empty() && gEntityWorld)
                gEntityWorld->spawnEffect(onHitEffectModelName, victim->getPosition(), effectTime, carrier);
        }
    }
    // The element stays 0 until addDamage has rolled one, and the range test also keeps the index
    // inside explosionModels.
    if (fromAttack && extraMaxDamagePercentElemental > 0 && gEntityWorld && explosionElement >= 1 &&
        explosionElement <= 4)
        gEntityWorld->spawnEffect(explosionModels[explosionElement], victim->getPosition(), effectTime);
}

// ---- Absorption ----

void StatusEffect::absorbDamage(Entity* attacker, int& damage)
{
    if (absorbTrapDamageOnly && !(attacker && attacker->isTrap()))
        return;
    // The stages run in a fixed order, each on what the one before left. For example 100 damage at
    // absorbDamagePercent 0.5 becomes 50, a distant player makes it 5, and a pool of 20 takes that
    // and keeps 15.
    if (absorbAllDamage) {
        damage = 0;
        return;
    }
    if (absorbDamagePercent > 0.0f) {
        damage -= randomRound(static_cast<float>(damage) * absorbDamagePercent);
        // A fraction above 1 would turn the damage negative: 1.5 of 100 leaves -50. It becomes 0
        // here and the pool is not touched.
        if (damage < 0) {
            damage = 0;
            return;
        }
    }
    if (absorbDamageAwayFromPlayer > 0.0f && owner && gEntityWorld) {
        // With no player in the world every player is far away.
        const Player* nearest = gEntityWorld->getNearestPlayer(owner->getPosition(), false);
        // Integer division, so damage below 10 vanishes entirely.
        if (!nearest || owner->getDistanceTo(nearest, false) > absorbDamageAwayFromPlayer)
            damage /= 10;
    }
    // The pool is the base's field, hidden here by this operation's name.
    int& pool = StatusEffectBase::absorbDamage;
    // Using up the pool ends the effect, also when the damage equals it exactly. A pool of 30
    // against 50 lets 20 through. An effect that has no pool skips this and is not ended by it.
    if (pool > 0 && damage > 0) {
        if (pool > damage) {
            pool -= damage;
            damage = 0;
        } else {
            damage -= pool;
            pool = 0;
            markRemoved();
        }
    }
}

// ---- Statistics and damage ----

bool StatusEffect::contributes() const
{
    if (isRemoved() || !isActiveForRaid())
        return false;
    // The set is asked for last, after the cheaper tests. A set bonus without an owner contributes
    // nothing.
    return !itemSetEffect || (owner && owner->hasFullSet(this));
}

void StatusEffect::addStatChange(CharacterStat stat, int& value, int phase) const
{
    if (!contributes())
        return;
    if (anyStatChange) {
        // Phase 0 is limited to the range from StatStrength to StatCaptain, but phase 1 has no
        // such limit. Asking both phases for a statistic in that range adds the change twice.
        if (phase == 0 && stat >= StatStrength && stat <= StatCaptain)
            value += statChange.get(stat);
        else if (phase == 1 && !(stat == StatThrust && autoCalcMovementMult != 0.0f))
            value += statChange.get(stat);
    }
    // Stands outside the anyStatChange test, so an effect that does nothing but root its carrier
    // still works.
    if (stat == StatMovement && cantMove)
        value = 0;
}

float StatusEffect::getStatMult(CharacterStat stat) const
{
    if (!contributes())
        return 0.0f;
    // The multiplier is this effect's thrust as a share of the owner's, capped by
    // autoCalcMovementMult: 30 of 120 gives 0.25, or 0.2 under a cap of 0.2. addStatChange leaves
    // that thrust out in phase 1. An owner without thrust falls through to the plain multiplier,
    // which avoids dividing by 0.
    if (stat == StatMovement && owner && autoCalcMovementMult != 0.0f) {
        const int thrust = owner->getStat(StatThrust);
        if (thrust > 0)
            return std::min(autoCalcMovementMult,
                            static_cast<float>(statChange.get(StatThrust)) / static_cast<float>(thrust));
    }
    // Multipliers are stored in thousandths, so 250 gives 0.25.
    return static_cast<float>(statMult.get(stat)) / 1000.0f;
}

void StatusEffect::addDamage(int pass, Damage& damage)
{
    if (!contributes())
        return;
    // Pass 1 adds the flat physical range and pass 3 the percentage parts. Other passes add
    // nothing.
    if (pass == 1) {
        const int minDamage = statChange.get(StatMinDamage);
        const int maxDamage = statChange.get(StatMaxDamage);
        if (minDamage != 0 || maxDamage != 0)
            damage.addDamage(minDamage, maxDamage, DamageTypePhysical);
        return;
    }
    if (pass != 3 || !owner)
        return;
    // Looks for a percentage first, so that effects without one do not make the owner work out its
    // base damage.
    bool any = extraMinDamagePercentElemental > 0 || extraMaxDamagePercentElemental > 0;
    for (int t = 0; t < DamageTypeCount && !any; ++t)
        any = extraMinDamagePercent[t] > 0 || extraMaxDamagePercent[t] > 0;
    if (!any)
        return;
    // Percentages are taken from the owner's base damage, not from the damage passed in, so what
    // was added to that earlier does not enlarge this part.
    Damage base;
    owner->getBaseDamage(base);
    int baseMin = 0;
    int baseMax = 0;
    base.getTotals(baseMin, baseMax);
    auto part = [](int percent, int value) {
        // These percentages are whole numbers, unlike the fractions used elsewhere: 15 percent of
        // 50 is 7.5, floored to 7.
        return static_cast<int>(std::floor(static_cast<float>(percent) * static_cast<float>(value) * 0.01f));
    };
    for (int t = 0; t < DamageTypeCount; ++t)
        if (extraMinDamagePercent[t] > 0 || extraMaxDamagePercent[t] > 0)
            damage.addDamage(part(extraMinDamagePercent[t], baseMin), part(extraMaxDamagePercent[t], baseMax),
                             static_cast<DamageType>(t));
    if (extraMinDamagePercentElemental > 0 || extraMaxDamagePercentElemental > 0) {
        // Rolled anew on each such call and kept in the field, so that the explosion of a later
        // hit shows the element last added.
        explosionElement = randomIntRange(1, 4, 0);
        damage.addDamage(part(extraMinDamagePercentElemental, baseMin), part(extraMaxDamagePercentElemental, baseMax),
                         static_cast<DamageType>(explosionElement));
    }
}
