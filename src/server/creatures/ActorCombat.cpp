// Actor: combat values, reactions to hits, the credit for a death, corpse
// life, loot and money.
#include <algorithm>
#include <cmath>

#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/Money.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/CovenantView.h"
#include "server/entities/Damage.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/LootSpawner.h"
#include "shared/World.h"

namespace {

Event* eventTypeNamed(const char* name)
{
    return gEventSystem ? gEventSystem->findEvent(name) : nullptr;
}

// Without a world the difficulty reads as 0, and that 0 goes to the entity world's difficulty
// multipliers below.
int worldDifficulty()
{
    return gWorld ? gWorld->getDifficulty() : 0;
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundToInt(float value)
{
    return static_cast<int>(std::lround(value));
}

// Level 1 adds no per-level damage, and a level of 0 or less is treated the same way. Level 5
// gives 4 steps.
int levelSteps(const Actor& actor)
{
    return std::max(actor.getStat(StatLevel) - 1, 0);
}

// A computer-run covenant's hero farther than this from the dead has no
// claim to the kill.
const float heroCreditRange = 250.0f;

// One side holding the ceasefire is enough. If either view is null the answer is false, so that
// covenant's damage keeps its claim in getCreditedEntity.
bool inCeasefire(const Actor& actor, int covenantIndex)
{
    CovenantView* own = covenantView(actor.getCovenant());
    CovenantView* other = covenantView(gEntityWorld ? gEntityWorld->getCovenant(covenantIndex) : nullptr);
    if (!own || !other)
        return false;
    return own->getTreaty(other) == CovenantTreatyCeasefire ||
           other->getTreaty(own) == CovenantTreatyCeasefire;
}

// The world's own story hears of every death.
void onActorKilledHook(Actor* actor, Entity* killer)
{
    if (gEntityWorld)
        gEntityWorld->onActorKilled(actor, killer);
}

void announceDeathHook(Actor* actor, Entity* killer)
{
    if (gEntityWorld)
        gEntityWorld->announceDeath(actor, killer, false);
}

} // namespace

// ---- Base values ----

int Actor::getBaseArmor() const
{
    if (!baseInfo)
        return 0;
    const float m = gEntityWorld ? gEntityWorld->getDifficultyArmorMult(this, worldDifficulty()) : 1.0f;
    const float mult = archetype ? archetype->armorMult : 1.0f;
    // The cast drops the fraction, where defense and attack round to nearest: a product of 24.75
    // gives 24 armor, but would give 25 defense.
    return static_cast<int>(static_cast<float>(baseInfo->getArmor(getStat(StatLevel))) * mult * m);
}

int Actor::getBaseDefense() const
{
    // The archetype is required here: without one the result is 0, even when the sentient's own
    // base value is not.
    if (!archetype)
        return 0;
    const float m = gEntityWorld ? gEntityWorld->getDifficultyDefenseMult(this, worldDifficulty()) : 1.0f;
    return roundToInt(static_cast<float>(Sentient::getBaseDefense()) * archetype->defenseMult * m);
}

int Actor::getBaseAttack() const
{
    if (!archetype)
        return 0;
    const float m = gEntityWorld ? gEntityWorld->getDifficultyAttackMult(this, worldDifficulty()) : 1.0f;
    return roundToInt(static_cast<float>(Sentient::getBaseAttack()) * archetype->attackMult * m);
}

int Actor::getBaseMaxHealth() const
{
    // A planet's health follows its population; a station under
    // construction has the share of its health that is built.
    if (isPlanet())
        return getPlanetMaxHealth();
    int value = Sentient::getBaseMaxHealth();
    if (archetype) {
        const float m = gEntityWorld ? gEntityWorld->getDifficultyHealthMult(this, worldDifficulty()) : 1.0f;
        value = roundToInt(static_cast<float>(value) * archetype->healthMult * m);
    }
    // The built share is taken after the archetype and difficulty factors. Rounding up keeps a
    // barely started station above zero health: 500 at a fraction of 0.001 is 0.5, which becomes
    // 1.
    if (!hasBeenCompleted())
        value = static_cast<int>(std::ceil(static_cast<float>(value) * getBuildFraction()));
    return value;
}

int Actor::getBaseResistance(CharacterStat stat) const
{
    // Without base info the sentient's own resistance is used, and the difficulty factor is not
    // applied to it.
    if (!baseInfo)
        return Sentient::getBaseResistance(stat);
    const float m = gEntityWorld ? gEntityWorld->getDifficultyResistanceMult(this, worldDifficulty()) : 1.0f;
    return roundToInt(static_cast<float>(baseInfo->getResistance(stat, getStat(StatLevel))) * m);
}

int Actor::getBaseECM() const
{
    // This starts from the actor's finished base defense, so the archetype's defense factor and
    // the difficulty are already in it. getBaseECCM builds on the base attack in the same way.
    return archetype ? roundToInt(static_cast<float>(getBaseDefense()) * archetype->ecmMult) : 0;
}

int Actor::getBaseECCM() const
{
    return archetype ? roundToInt(static_cast<float>(getBaseAttack()) * archetype->eccmMult) : 0;
}

void Actor::updateStatSpecific(CharacterStat stat, int& value, int phase)
{
    Sentient::updateStatSpecific(stat, value, phase);
    // The additions below belong to the base phase alone. Without this return they would be added
    // again in each later phase of the same calculation.
    if (phase != StatCalcBase)
        return;
    if (stat == StatMinDamage) {
        value += getBaseMinDamage();
    } else if (stat == StatMaxDamage) {
        value += getBaseMaxDamage();
    } else if (stat == StatMovement) {
        // Movement is assigned, not added, so it replaces what the sentient worked out. The
        // maximum keeps a sprint from being slower than the normal speed.
        value = sprinting ? std::max(sprintSpeed, getBaseSpeed()) : getBaseSpeed();
    } else if (stat >= StatResistancePhysical && stat <= StatResistanceMagic) {
        // resistanceBonus is indexed from the physical resistance, so the resistance statistics
        // must stay contiguous and in the same order as that array.
        value += resistanceBonus[stat - StatResistancePhysical];
    }
}

void Actor::getBaseDamage(Damage& damage) const
{
    const int high = getBaseMaxDamage();
    // A maximum of 0 or less adds no damage entry at all, which covers an actor without base info.
    if (high > 0)
        damage.addDamage(getBaseMinDamage(), high, DamageTypePhysical);
}

void Actor::applyDamagePercentages(Damage& damage) const
{
    if (!archetype)
        return;
    int low = 0;
    int high = 0;
    // The physical range is read before it is scaled, so the other types are shares of the
    // unscaled hit. With 10 to 20 physical, a share of 0.5 adds 5 to 10 of that type, whatever
    // factor the physical part gets.
    damage.getRange(DamageTypePhysical, low, high);
    damage.scaleType(archetype->damagePercent[DamageTypePhysical], DamageTypePhysical);
    if (monsterType)
        damage.scaleType(monsterType->damagePercent[DamageTypePhysical], DamageTypePhysical);
    // For physical damage the archetype and monster type factors are applied one after the other,
    // but here their shares are summed: 0.25 and 0.25 make 0.5. A sum of 0 or less adds nothing.
    // The loop relies on physical being numbered before the other types.
    for (int type = DamageTypePhysical + 1; type < DamageTypeCount; ++type) {
        float share = archetype->damagePercent[type];
        if (monsterType)
            share += monsterType->damagePercent[type];
        if (share > 0.0f)
            damage.addDamage(truncateDamageBound(static_cast<double>(share) * low),
                             truncateDamageBound(static_cast<double>(share) * high),
                             static_cast<DamageType>(type));
    }
}

float Actor::getXpGainMult() const
{
    Covenant* covenant = getCovenant();
    auto* hero = dynamic_cast<Sentient*>(covenant ? getCovenantHero(covenant) : nullptr);
    if (!hero || hero == this || !gGameRules)
        return 1.0f;
    const int own = getStat(StatLevel);
    const int theirs = hero->getStat(StatLevel);
    // The bonus goes to a member weaker than its covenant's hero: a lower level, or the same level
    // with less experience. A level 5 member under a level 6 hero gets it; one equal in both level
    // and experience gets 1.
    if (theirs > own || (theirs == own && hero->getStat(StatXp) > getStat(StatXp)))
        return gGameRules->xpBonusWeakRecruits;
    return 1.0f;
}

int Actor::getBaseMinDamage() const
{
    if (!baseInfo)
        return 0;
    const float m = gEntityWorld ? gEntityWorld->getDifficultyDamageMult(this, worldDifficulty()) : 1.0f;
    // The per-level part counts from level 2. A minimum of 4 with 1.5 per level gives 4 + 4 * 1.5
    // = 10 at level 5, before the difficulty factor and the rounding.
    const float v =
        (baseInfo->minDamage + static_cast<float>(levelSteps(*this)) * baseInfo->minDamagePerLevel) * m;
    return static_cast<int>(std::lround(v));
}

int Actor::getBaseMaxDamage() const
{
    if (!baseInfo)
        return 0;
    const float m = gEntityWorld ? gEntityWorld->getDifficultyDamageMult(this, worldDifficulty()) : 1.0f;
    const float v =
        (baseInfo->maxDamage + static_cast<float>(levelSteps(*this)) * baseInfo->maxDamagePerLevel) * m;
    return static_cast<int>(std::lround(v));
}

float Actor::getXpValueMult() const
{
    // rarity indexes the rules' table, so a value outside it must be refused before the lookup.
    // Such an actor is worth no experience.
    if (!gGameRules || !archetype || rarity < 0 || rarity >= MonsterRarityCount)
        return 0.0f;
    return gGameRules->xpMultMonster[rarity] * archetype->xpMult;
}

int Actor::getScoreForKill() const
{
    // The score falls to 0 once processDeath has finished, so a later question about the same
    // corpse earns nothing. The hooks that processDeath calls still see the full score, because
    // the flag is set after them.
    if (deathProcessed || !gGameRules || !archetype || rarity < 0 || rarity >= MonsterRarityCount)
        return 0;
    return static_cast<int>(
        std::lround(static_cast<float>(archetype->scoreForKill) * gGameRules->scoreMultMonster[rarity]));
}

int Actor::getReputationForKill() const
{
    return archetype ? archetype->reputationChangeForKill : 0;
}

bool Actor::canLifeBeStolen() const
{
    if (gargoyleStatue)
        return false;
    return archetype && archetype->canLifeBeStolen;
}

bool Actor::shouldSpawnFancyDeathEffect() const
{
    if (rarity == MonsterRarityUnique || rarity == MonsterRarityLegend || rarity == MonsterRarityBoss)
        return true;
    if (archetype && archetype->useFancyExplosion)
        return true;
    return isQuestMonster() && !allowedToSleep() && canWander();
}

void Actor::printDebugInfo() const
{
    Entity::printDebugInfo();
    if (currentBehavior)
        currentBehavior->printDebugInfo();
    else
        logPrint("Current behavior: None\n");
    logPrint(formatString("Physical resist: %d\n", getStat(StatResistancePhysical)));
    logPrint(formatString("Fire resist: %d\n", getStat(StatResistanceFire)));
    logPrint(formatString("Cold resist: %d\n", getStat(StatResistanceCold)));
    logPrint(formatString("Poison resist: %d\n", getStat(StatResistancePoison)));
    logPrint(formatString("Lightning resist: %d\n", getStat(StatResistanceLightning)));
    logPrint(formatString("Magic resist: %d\n", getStat(StatResistanceMagic)));
}

// ---- Hits ----

void Actor::takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                       bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                       bool bypassShields)
{
    // Extra players make a monster tougher by shrinking each hit, while its health stays as it is.
    // With three players and an increase of 0.5 the divisor is 2 * 0.5 + 1 = 2, so a hit of 15
    // becomes 7.5 and then 8.
    const int players = gEntityWorld ? gEntityWorld->getNumPlayers() : 0;
    if (players > 1 && gGameRules) {
        const float divisor =
            static_cast<float>(players - 1) * gGameRules->monsterHealthIncreasePerExtraPlayer + 1.0f;
        // A tuning that makes the divisor 0 or less would flip or blow up
        // the hit; it is left as it is.
        if (divisor > 0.0f) {
            // Rounding up keeps a hit of 1 or more from shrinking to 0, however many players there
            // are.
            amount = static_cast<int>(std::ceil(static_cast<float>(amount) / divisor));
        } else {
            if (logFirstTime("MonsterHealthIncreasePerExtraPlayer divisor"))
                logWarning("MonsterHealthIncreasePerExtraPlayer makes the damage divisor 0 or less; ignored");
        }
    }
    // Both values must be read before the base call, which can change the health and kill the
    // actor.
    const bool wasAlive = !isDead();
    const int before = getHealth();
    Sentient::takeDamage(amount, attacker, damageOverTime, reflected, critical, crushing, stunning, deepWound,
                         reachesStructure, bypassShields);
    // What counts from here on is the health really lost, not the amount asked for. Hate, covenant
    // credit and morale all follow this figure.
    const int taken = before - getHealth();
    // A planet's health is derived from its population, so the loss is written back as population;
    // otherwise getPlanetMaxHealth would go on using the old figure.
    if (isPlanet())
        setPopulation(populationForHealth(getHealth()), false);
    // Hits on a corpse stop here. If they went on, they could name a new killer after the death
    // was already credited.
    if (wasAlive && taken > 0)
        afterDamageTaken(taken, attacker, damageOverTime, reflected);
}

void Actor::onDamageTaken(Entity* attacker, int amount, DamageType type)
{
    // This morale change weighs the size and type of the damage against maximum health. The flat
    // change for being hurt is separate and made in afterDamageTaken.
    Sentient::onDamageTaken(attacker, amount, type);
    if (archetype)
        changeMorale(archetype->getMoraleChangeWhenDamaged(amount, type, getMaxHealth()));
}

void Actor::handleBeingAttacked(Entity* attacker)
{
    if (!attacker || attacker == this)
        return;
    // A gargoyle that cannot move does not react at all: no group alert, no new enemy and no cry.
    if (gargoyle && getStat(StatMovement) == 0)
        return;
    // The sentient tells the group head and each follower.
    Sentient::handleBeingAttacked(attacker);
    // This only puts the attacker on the hate list. The amount of hate comes from addHate, called
    // by afterDamageTaken with the health lost.
    if (!ignoresAttackers())
        addEnemy(attacker);
    // Its cry brings the others near that would fight the attacker.
    if (gEntityWorld && archetype && archetype->painNoiseRange > 0.0f)
        gEntityWorld->sendHeardSoundEvent(this, attacker, archetype->painNoiseRange);
    if (gEntityWorld && isQuestMonster())
        gEntityWorld->onActorAttacked(this, attacker);
}

void Actor::afterDamageTaken(int amount, Entity* attacker, bool damageOverTime, bool reflected)
{
    active = true;
    if (gGameRules && gGameRules->usingStatusEffectRecentlyHurt)
        addStatusEffectByName("StatusEffectRecentlyHurt", attacker, 1, false);
    // The hate gained equals the health lost. The last argument, 1, is the kind that ActorHate.cpp
    // calls hateFromDamage.
    if (attacker && attacker != this && attacker->isSentient() && !ignoresAttackers())
        addHate(attacker, static_cast<float>(amount), 1);

    // A hit by its own hand (its explosion) must not hide who hurt it
    // before, who then gets the credit.
    if (attacker && attacker != this) {
        lastAttacker = attacker;
        const int covenant = attacker->getCovenantIndex();
        // damagingCovenants and damageByCovenant are parallel: the same index means the same
        // covenant, so they must grow and be cleared together. Hits of 30 and 20 from covenant 2
        // and 40 from covenant 5 leave totals of 50 and 40. An attacker without a covenant (-1) is
        // remembered only as lastAttacker.
        if (covenant != -1) {
            int found = -1;
            for (int i = 0; i < static_cast<int>(damagingCovenants.size()); ++i)
                if (damagingCovenants[i] == covenant)
                    found = i;
            if (found == -1) {
                damagingCovenants.push_back(covenant);
                damageByCovenant.push_back(amount);
            } else {
                damageByCovenant[found] += amount;
            }
        }
    }
    // The order matters: the killing hit is already in the totals, and getCreditedEntity reads
    // them before they are cleared. processDeath and dropLoot later work from the killer stored
    // here.
    if (isDead()) {
        killer = getCreditedEntity(attacker);
        damagingCovenants.clear();
        damageByCovenant.clear();
    }

    // Damage over time skips the flat morale change and the cry, which would otherwise repeat with
    // every tick. A reflected hit may still bring the cry but does not touch morale.
    if (!damageOverTime && archetype) {
        if (!reflected)
            changeMorale(archetype->moraleChangeWhenHurt);
        if (!isDead() && !archetype->painSound.empty() && !gargoyle)
            playSound(archetype->painSound, 500.0f, 0);
    }
    // With nobody to fight, an enemy is picked from the hate list at once. The zero time step
    // leaves the reach timers where they are. If no one qualifies, being hurt by something it
    // cannot answer moves morale once more.
    if (!enemy.get()) {
        chooseEnemy(0.0f);
        if (!enemy.get() && archetype)
            changeMorale(archetype->moraleChangeWhenHurtNoEnemy);
    }

    auto* other = dynamic_cast<Actor*>(attacker);
    // A fight between two town NPCs moves the victim's happiness and the standing of the two
    // factions by the share of health lost: 25 out of 100 is 0.25, times the factor from the
    // rules.
    if (isNpc() && other && other->isNpc() && getMaxHealth() > 0 && gGameRules) {
        const float share = static_cast<float>(amount) / static_cast<float>(getMaxHealth());
        changeHappiness(share * gGameRules->fightHappinessChangeMult);
        if (gFactionSystem)
            gFactionSystem->changeReputation(getFaction(), other->getFaction(),
                                             share * gGameRules->fightReputationChangeMult);
    }
}

void Actor::attackTarget(Entity* target)
{
    if (!target || target->isDead())
        return;
    faceEntity(target, false);
    playAnimation("attack", 9, AnimationEndStop, false, false);
    if (gCombatSystem)
        gCombatSystem->attackWithSkill(this, target, nullptr, false, 1.0f);
}

void Actor::onHitTarget(int, Entity*, bool lastFlag)
{
    // lastFlag carries the noPowerGain value from handleSuccessfulHit, so a hit that earns no
    // power does not move morale either.
    if (!lastFlag && archetype)
        changeMorale(archetype->moraleChangeOnHit);
}

void Actor::handleSuccessfulHit(int damage, Entity* target, bool hit, bool critical, bool crushing,
                                bool deepWounds, bool noPowerGain)
{
    Sentient::handleSuccessfulHit(damage, target, hit, critical, crushing, deepWounds, noPowerGain);
    onHitTarget(damage, target, noPowerGain);
}

bool Actor::stealGold(Sentient* victim, int amount)
{
    if (!Sentient::stealGold(victim, amount))
        return false;
    if (archetype)
        changeMorale(archetype->moraleChangeOnSteal);
    return true;
}

void Actor::nearbyLightningStrike()
{
    if (archetype)
        changeMorale(archetype->moraleChangeOnNearbyLightningStrike);
}

Entity* Actor::getCreditedEntity(Entity* attacker) const
{
    // The covenant that did the most damage; one in a ceasefire with the
    // actor's, or a computer-run one whose hero is far away, has no claim.
    int best = -1;
    // A covenant that is skipped here loses its claim completely; its damage is not passed on to
    // another one.
    for (int i = 0; i < static_cast<int>(damagingCovenants.size()); ++i) {
        if (inCeasefire(*this, damagingCovenants[i]))
            continue;
        Covenant* covenant = gEntityWorld ? gEntityWorld->getCovenant(damagingCovenants[i]) : nullptr;
        Entity* hero = covenant ? getCovenantHero(covenant) : nullptr;
        if (covenant && covenantView(covenant)->isComputerRun() && hero &&
            hero->getPosition().getDistanceTo(getPosition()) > heroCreditRange)
            continue;
        // The comparison is strict, so on equal totals the covenant that was recorded first keeps
        // the lead.
        if (best == -1 || damageByCovenant[i] > damageByCovenant[best])
            best = i;
    }
    // The attacker stays the candidate when no covenant has a valid claim, and also when it
    // belongs to the leading covenant itself. Otherwise the leading covenant's hero takes its
    // place, even if someone else struck the last blow.
    Entity* candidate = attacker;
    if (best != -1) {
        Covenant* covenant = gEntityWorld ? gEntityWorld->getCovenant(damagingCovenants[best]) : nullptr;
        Entity* hero = covenant ? getCovenantHero(covenant) : nullptr;
        if (hero && !(attacker && attacker->getCovenantIndex() == damagingCovenants[best]))
            candidate = hero;
    }
    // The creator comes before the leader, so credit can climb two steps: from a created entity to
    // the one who made it, and from there to that one's leader.
    if (candidate && candidate->getCreator())
        candidate = candidate->getCreator();
    if (auto* sentient = dynamic_cast<Sentient*>(candidate))
        if (Sentient* leader = sentient->getLeader(false))
            candidate = leader;
    // The result can be null when there was no attacker and no covenant with a claim, so callers
    // have to test it.
    if (candidate != this)
        return candidate;
    // The actor itself came out as the candidate, as with its own explosion. The last other entity
    // that hurt it takes the credit, unless a ceasefire with that entity's covenant rules it out.
    // afterDamageTaken never stores the actor in lastAttacker.
    Entity* last = lastAttacker.get();
    if (last && last != candidate &&
        !(last->getCovenantIndex() != -1 && inCeasefire(*this, last->getCovenantIndex())))
        return last;
    return attacker;
}

// ---- Money ----

void Actor::changeMoney(int amount)
{
    // The sum is made in a wider type and then clamped, so a purse of 2147483647 that gains 10
    // stays at 2147483647 and does not overflow.
    const long long total = static_cast<long long>(getStat(StatMoney)) + amount;
    setStat(StatMoney, static_cast<int>(std::clamp<long long>(total, INT32_MIN, INT32_MAX)));
    if (amount == 0 || !gEntityWorld || !gGameRules)
        return;
    // INT32_MIN has no positive counterpart in an int, so std::abs could not return it. The text
    // then shows INT32_MAX.
    const String money = formatMoney(amount == INT32_MIN ? INT32_MAX : std::abs(amount));
    const String line = amount > 0 ? formatString("dmg %d ^c002+%s", getEntityNumber(), money.c_str())
                                   : formatString("dmg %d ^c001-%s", getEntityNumber(), money.c_str());
    gEntityWorld->sendToPlayersNear(line, getPosition(), gGameRules->onScreenDistance, nullptr);
}

void Actor::giveMoneyReward(float factor)
{
    if (!gGameRules)
        return;
    const int level = getStat(StatLevel);
    // The reward is built from averages. A base of 10 to 20 gives 15, and 2 to 4 per level gives 3
    // for each level above the first, so level 6 makes 15 + 3 * 5 = 30 before the two factors.
    float average = (gGameRules->minMoneyBase + gGameRules->maxMoneyBase) / 2.0f;
    if (level > 1)
        average += (gGameRules->minMoneyPerLevel + gGameRules->maxMoneyPerLevel) / 2.0f *
                   static_cast<float>(level - 1);
    changeMoney(randomRound(average * gGameRules->moneyChance * factor));
}

void Actor::dropMoney()
{
    const int money = getStat(StatMoney);
    if (money == 0)
        return;
    // A negative purse is a fault of whoever set it: nothing drops.
    if (money > 0 && lootSpawner()) {
        // A purse above 50 is split into five equal piles, and what the division leaves over
        // becomes one more: 53 makes five piles of 10 and one of 3. A purse of 50 or less, or an
        // NPC's, falls as one pile.
        const int piles = (money <= 50 || isNpc()) ? 1 : 5;
        const int share = money / piles;
        if (share > 0)
            for (int i = 0; i < piles; ++i)
                lootSpawner()->spawnMoney(getPosition(), share);
        const int rest = money - share * piles;
        if (rest > 0)
            lootSpawner()->spawnMoney(getPosition(), rest);
    }
    // The purse is emptied even when nothing could be spawned, so calling this again drops no
    // money twice.
    setStat(StatMoney, 0);
}

void Actor::dropLoot(bool useKillerChance, bool force, int extraItemsChance)
{
    // A guard leaves before dropMoney, so it drops no money either.
    if (guard)
        return;
    // Money falls before the checks below, so it also comes from an NPC without a covenant and
    // from an archetype that has no loot.
    dropMoney();
    if (isNpc() && !getCovenant())
        return;
    // processDeath sets deathProcessed only at its end, so its own call passes here. After that a
    // caller must use force to get loot from the same actor.
    if ((deathProcessed && !force) || !archetype || archetype->noLoot)
        return;
    Entity* by = killer.get();
    const float chance = by && useKillerChance ? by->getSpawnLootInWorldChance() : 0.0f;
    // A planet gives loot only at a full chance of 1, so it gives none without a killer or when
    // useKillerChance is off.
    if (isPlanet() && chance < 1.0f)
        return;
    int money = archetype->lootExtraMoney;
    int items = archetype->lootExtraItemsChance + extraItemsChance;
    int magic = archetype->lootExtraMagicChance;
    // An archetype worth extra experience also drops better magic: a factor of 1.5 with 100 points
    // per unit adds 50. A factor of 1 or less takes nothing away.
    if (archetype->xpMult > 1.0f && gGameRules)
        magic += static_cast<int>(std::lround((archetype->xpMult - 1.0f) * gGameRules->magicChancePerXpMult));
    if (by) {
        money += by->getStat(StatExtraMoney);
        items += by->getStat(StatItemsChance);
        magic += by->getStat(StatMagicChance);
        if (auto* sentient = dynamic_cast<Sentient*>(by)) {
            Array<Sentient*> followers;
            sentient->getFollowers(followers);
            for (Sentient* follower : followers)
                if (follower && !follower->isDead()) {
                    money += follower->getStat(StatExtraMoney) / 2;
                    items += follower->getStat(StatItemsChance) / 2;
                    magic += follower->getStat(StatMagicChance) / 2;
                    // Only the first living follower helps, with half its bonuses in whole
                    // numbers, so 15 adds 7. Without the break, each further follower would raise
                    // the loot.
                    break;
                }
        }
    }
    if (lootSpawner())
        lootSpawner()->dropLoot(*this, chance, money, items, magic);
    if (by)
        by->reportToCovenant(this);
}

// ---- Death and corpse life ----

void Actor::processDeath()
{
    // Loot comes first, while deathProcessed is still false and the killer's followers can still
    // add their bonuses.
    dropLoot(true, false, 0);
    setDeathState(CorpseDying);
    Event* identify = eventTypeNamed("IdentifyItem");
    Event* useSkill = eventTypeNamed("UseSkill");
    Event* attack = eventTypeNamed("Attack");
    bool skillCut = false;
    if (identify)
        cancelQueuedEvents(identify);
    // Queued events that would still let the dead actor act are cancelled. Only a skill that was
    // really cut short returns it to the idle animation.
    if (useSkill)
        skillCut = cancelQueuedEvents(useSkill);
    if (skillCut)
        playIdleAnimation(0);
    if (attack)
        cancelQueuedEvents(attack);

    // This also takes the actor off the engaged lists of those it hated, so they no longer count
    // it as fighting them.
    clearEnemies();
    setLeader(nullptr);
    Array<Sentient*> followers;
    // The followers are gathered in a local array first, so removeFollower can change the actor's
    // own list while the loop runs.
    getFollowers(followers);
    for (Sentient* follower : followers)
        removeFollower(follower);
    setBehavior(nullptr);

    Entity* by = killer.get();
    // An actor that matters to a quest is reported as lost and is not announced as a dead NPC. The
    // hook after this block runs in both cases.
    if (archetype && (archetype->canBeRescued || archetype->canReceiveDelivery || archetype->canBeEscorted ||
                      isQuestMonster())) {
        if (gEntityWorld)
            gEntityWorld->onActorLost(this, by);
    } else if (isNpc() && !getCovenant()) {
        announceDeathHook(this, by);
    }
    onActorKilledHook(this, by);
    // The record of the world: its toughest kill and the townsfolk lost.
    if (gEntityWorld)
        gEntityWorld->recordActorDeath(this);
    if (monsterType && !monsterType->triggerOnDeath.empty() && gEntityWorld)
        gEntityWorld->fireTrigger(this, this, monsterType->triggerOnDeath);
    // This is set last because dropLoot and getScoreForKill treat the death as new until then.
    deathProcessed = true;
}

void Actor::startDeath()
{
    setDeathState(CorpseDead);
    // The corpse time is settled by override: the archetype's fade time, then the covenant's time
    // if above 0, then 0 for a gargoyle statue. With 5 from the archetype and 60 from the
    // covenant, the corpse waits 60.
    float time = archetype ? archetype->deathFadeTime : 0.0f;
    if (getCorpseTime() > 0.0f)
        time = getCorpseTime();
    if (gargoyleStatue)
        time = 0.0f;
    corpseTimer.start(time);
    // Rising is tested first, so an NPC that comes back as undead leaves no body chest and is not
    // removed.
    if (shouldRiseAsUndead()) {
        riseAsUndead();
    } else if (isNpc() && !getCovenant()) {
        Chest::createDeadBodyChest(this, getPosition(), true);
        if (gEntityWorld)
            gEntityWorld->removeEntity(this, false);
    }
    // The actor may already be up for removal at this point. Removal is queued, so it can still
    // use its death skill here.
    if (deathSkill && !gargoyleStatue)
        tryToUseSkill(deathSkill, nullptr);
}

void Actor::updateCorpse()
{
    if (isPlanet())
        return;
    if (archetype && archetype->hiddenWhenDead)
        setHidden(true);
    // The state moves forward from alive through dying, dead and fading to removal. processDeath
    // runs once per death because it leaves CorpseAlive itself.
    switch (getDeathState()) {
    case CorpseAlive:
        processDeath();
        // If the dying animation cannot play, there is no last frame to wait for, so death starts
        // at once.
        if (!playAnimation("dying", 13, AnimationEndHold, false, false))
            startDeath();
        break;
    case CorpseDying:
        if (isHoldingLastFrame()) {
            startDeath();
            playAnimation("dead", 12, AnimationEndLoop, true, false);
        }
        break;
    case CorpseDead:
        if (!corpseTimer.isDone())
            break;
        // A corpse its covenant keeps, or one that rises, waits here until
        // it can be raised.
        if (getCorpseTime() > 0.0f || shouldRiseAsUndead()) {
            raiseFromDead();
        } else {
            const float fade = archetype ? archetype->removeFadeTime : 0.0f;
            setDeathState(CorpseFading);
            // The timer outlasts the fade by 0.5, so a fade of 2 waits 2.5 and the corpse has
            // vanished from sight before it is removed.
            corpseTimer.start(0.5f + fade);
            fadeTo(0.0f, fade);
        }
        break;
    case CorpseFading:
        playAnimation("dead", 12, AnimationEndLoop, false, false);
        if (corpseTimer.isDone())
            setDeathState(CorpseRemove);
        break;
    case CorpseRemove:
        // This state can be met on several updates before the queued removal happens. The test
        // keeps the actor from being queued again.
        if (gEntityWorld && !isBeingRemoved())
            gEntityWorld->removeEntity(this, false);
        break;
    default:
        break;
    }
}

void Actor::commitedSuicide()
{
    // The actor is its own attacker here, so the credit goes to the covenant with the most damage,
    // to its own creator or leader, or to whoever hurt it last. It keeps the credit itself only if
    // none of these exist. Unlike processDeath, this path drops no loot and leaves no corpse.
    killer = getCreditedEntity(this);
    Entity* by = killer.get();
    if (archetype && (archetype->canBeRescued || archetype->canReceiveDelivery || archetype->canBeEscorted ||
                      isQuestMonster())) {
        if (gEntityWorld)
            gEntityWorld->onActorLost(this, by);
    } else if (isNpc() && !getCovenant()) {
        announceDeathHook(this, by);
    }
    onActorKilledHook(this, by);
    // Queued, not deleted: the caller is still inside the actor.
    if (gEntityWorld)
        gEntityWorld->removeEntity(this, false);
}
