// Actor senses and reactions: the enemy scan and its aggression ranges, the
// town-NPC fight rule, followers, hearing, hate
// from heals and buffs, kills, calls for help, knowledge, facing, hunger and
// donations; then the actor's answers to the queries and slot operations the
// rest of the world asks of it.
//
// Services of subsystems not built yet are hooks that do the neutral thing,
// each named where it is called: visibility, planets and stations, corpse
// life, skills and the covenants' own rules.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/Formation.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/Personality.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "shared/World.h"

namespace {

// Kind masks of EntityWorld::findEntitiesNear: everything but the searcher, and
// the liked ones but the searcher.
const int kindOthers = EntitySearchFlags::SearchAll | EntitySearchFlags::SearchNotSource;
const int kindLikedOthers = EntitySearchFlags::SearchLiked | EntitySearchFlags::SearchNotSource;
// Lower levels are worse relations, so the code compares by order: at or above neutral is passed
// over by the scan, above dislike is ignored by hearing.
const int relationHate = 0;
const int relationDislike = 1;
const int relationNeutral = 2;
// Widens the radius handed to the entity search beyond the base range: a base of 200 searches 300.
// The per-candidate range is worked out afterwards and can only narrow what the search returned.
const float scanRangeMult = 1.5f;
const float usingEntityRangeMult = 1.5f;
const float hatedRangeMult = 1.25f;
const float breakableSearchRadius = 400.0f;
const float onSightSoundRange = 500.0f;
const float sensesSpread = 0.25f;
// Hate source kinds of the hate list.
const int hateFromCall = 1;
const int hateFromHeal = 2;
const int hateFromBuff = 4;
const float slowWalkMult = 0.33f;
// Beyond this an actor no player controls drops its loot nowhere.
const float farFromPlayers = 1000.0f;
const char* const starvingQuest = "QuestStarving";

// Roles 0, 3, 4 and 10, and numbers outside the listed ones, give false.
bool isWorldRole(int role)
{
    switch (role) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
        return true;
    default:
        return false;
    }
}

float relationLevel(const Entity* a, const Entity* b)
{
    // With no world every pair counts as neutral, so callers find no hate or dislike. The level
    // comes back as a float; the scan and the range lookup cast it to int before comparing.
    return gEntityWorld ? static_cast<float>(gEntityWorld->getFactionRelationLevel(a, b)) : relationNeutral;
}

// A town NPC: an actor of an NPC archetype that can be hurt.
const Actor* hurtableTownNpc(const Entity* entity)
{
    // The cast gives null for a null entity as well as for one that is no Actor, so callers may
    // pass either.
    const Actor* actor = dynamic_cast<const Actor*>(entity);
    return actor && actor->isNpc() && actor->archetype && actor->archetype->canBeHurt ? actor : nullptr;
}

} // namespace

// ---- Senses ----

bool Actor::cannotAttack() const
{
    return hasStatusEffectFlag("CantAttack");
}

// Returns true only when a scan really ran. A false may mean that the timer is still running or
// that the actor's state rules out looking.
bool Actor::updateSenses()
{
    // The timer first: it is the cheap test that fails on most frames.
    if (sensesTimer.isActive() && !sensesTimer.isDone())
        return false;
    // An actor that has an enemy stops looking only if it can move and is not hidden; a rooted or
    // hiding one keeps scanning for others. This exit leaves the timer alone, so the first call
    // after the state clears scans at once.
    if ((enemy.get() && canMove() && !isHiddenFlagSet()) || cantSee() || (cannotAttack() && !gargoyle))
        return false;
    // Without an archetype the base time is 0.
    sensesTimer.setTimeRange(archetype ? archetype->sensesTime : 0.0f, sensesSpread);
    sensesTimer.start();
    scanForEnemies();
    recruitFollowers();
    return true;
}

float Actor::getBaseAggressionRange() const
{
    const float base = archetype ? archetype->baseAggressionRange : 0.0f;
    // The world may alter the archetype's range for the level the actor stands on; without a world
    // the raw value is used.
    return gEntityWorld ? gEntityWorld->getModifiedValue(ModifiedNumberBaseAggressionRange, getPosition().level, base)
                 : base;
}

float Actor::getAggressionRange(const Entity* target) const
{
    // The relation is taken from the faction entity, which may be the leader, while the range
    // itself is worked out from this actor's own stats.
    return target ? getAggressionRange(target, static_cast<int>(relationLevel(getFactionEntity(), target)))
                  : 0.0f;
}

// The target must not be null here; the one-argument overload does that check. The two widenings
// multiply: a core range of 200 becomes 300 for a target using an entity, and 375 if it is hated
// too.
float Actor::getAggressionRange(const Entity* target, int relation) const
{
    float range = getCoreAggressionRange(target, getBaseAggressionRange());
    if (target->isUsingEntity())
        range *= usingEntityRangeMult;
    if (relation == relationHate)
        range *= hatedRangeMult;
    return range;
}

float Actor::getCoreAggressionRange(const Entity* target, float base) const
{
    // Fetches the multiplier on each call. The enemy scan calls the longer overload instead, with
    // a value it keeps across candidates.
    return getCoreAggressionRange(target, base, getDynamicStat(DynamicCharacterStatAggressionMult));
}

// The range is base times level factor times multiplier, but a hidden actor swaps the base and
// skips the target's stealth and notice modifiers. The target must not be null.
float Actor::getCoreAggressionRange(const Entity* target, float base, float aggressionMult) const
{
    const bool hidden = isHiddenFlagSet();
    if (hidden) {
        // The cast may fail for a target that is no Actor; the rarity test is then skipped and the
        // other tests decide.
        const Actor* other = dynamic_cast<const Actor*>(target);
        const bool important = target->getCovenantIndex() != -1 || target->asPlayer() ||
                               (other && other->rarity != MonsterRarityNormal) || target->isPet();
        // The base passed in is discarded while hiding. Covenant members, players, pets and actors
        // of other than normal rarity get the hiding range; the rest get 0, so ordinary creatures
        // passing by do not draw the actor out.
        base = important && archetype ? archetype->baseHidingAggressionRange : 0.0f;
    }
    float factor = getAggressionLevelFactor(target) * aggressionMult;
    if (!hidden) {
        // Without an archetype the factor drops to 0, so a stealthed target has no range at which
        // it is noticed.
        if (target->isStateBitSet(EntityStateStealthed))
            factor *= archetype ? archetype->enemyStealthedAggressionMultiplier : 0.0f;
        // This stat belongs to the target, not to the actor doing the looking: a value of 0.5
        // halves the distance at which it is noticed.
        if (const Sentient* sentient = target->asSentient())
            factor *= sentient->getDynamicStat(DynamicCharacterStatEscapeNotice);
    }
    return base * factor;
}

// Filters the nearby entities by state, relation, range, stealth roll and line of sight, in that
// order, and makes an enemy of each one that passes them all, not just the nearest.
void Actor::scanForEnemies()
{
    if (!gEntityWorld)
        return;
    const float baseRange = getBaseAggressionRange();
    // A hidden actor goes on even with no base range, because its range comes from the hiding
    // value instead. Written as a negated comparison so that a NaN range also stops here.
    if (!(baseRange > 0.0f) && !isHiddenFlagSet())
        return;
    Array<Entity*> near;
    // The clamp matters for the hidden actor let through above, whose base range may be zero or
    // less.
    gEntityWorld->findEntitiesNear(this, scanRangeMult * std::max(baseRange, 0.0f), kindOthers, false, near);
    Entity* factionEntity = getFactionEntity();
    // The own multiplier is the same for every candidate until an enemy is
    // added (which might change it).
    float aggressionMult = getDynamicStat(DynamicCharacterStatAggressionMult);
    // Every skip comes before the noticing roll and none changes anything,
    // so their order does not change the draws: the cheap ones go first. A
    // friend is passed over before its range is worked out (most of a
    // crowd is of the own kind, and the scan reaches about the widest range).
    for (Entity* candidate : near) {
        if (!candidate || candidate->isDead() ||
            (candidate->getFlags() & (EntityFlagSpectator | EntityFlagHidden)))
            continue;
        // Measured from the faction entity, so a follower that uses its leader's faction judges
        // candidates by the leader's relations.
        const int relation = static_cast<int>(relationLevel(factionEntity, candidate));
        // Neutral and friendly candidates normally end here. The exception is a town NPC whose
        // standing with this one is bad enough to start a fight, even though both may share a
        // faction.
        if (relation >= relationNeutral && !wouldStartNpcFight(candidate))
            continue;
        // Being busy and being hated only widen the range.
        const float distance = getDistanceTo(candidate, false);
        float range = getCoreAggressionRange(candidate, baseRange, aggressionMult);
        // Rejects with the widest possible range first, 1.875 times the core range. With a core
        // range of 100, a candidate at 190 is dropped here; one at 180 goes on, but passes the
        // exact test below only if it is both busy and hated.
        if (!(distance <= range * usingEntityRangeMult * hatedRangeMult))
            continue;
        if (candidate->isUsingEntity())
            range *= usingEntityRangeMult;
        if (relation == relationHate)
            range *= hatedRangeMult;
        // The exact test, now with only the widenings that apply to this candidate.
        if (!(distance <= range))
            continue;
        const Sentient* candidateSentient = candidate->asSentient();
        const Sentient* candidateLeader = candidateSentient ? candidateSentient->getLeader(false) : nullptr;
        // A follower of a spectator is left alone just as the spectator itself is.
        if (candidateLeader && (candidateLeader->getFlags() & EntityFlagSpectator))
            continue;
        // A hidden actor skips this roll. For others the chance is flat in the inner half of the
        // range and falls to 0 at the edge: at range 200, a distance of 50 gives 0.5, 150 gives
        // 0.25 and 200 gives 0, each times the archetype's chance.
        if ((candidate->isStateBitSet(EntityStateStealthed) || gargoyle) && !isHiddenFlagSet()) {
            const float chance = (1.0f - std::max(range / 2.0f, distance) / range) *
                                 (archetype ? archetype->enemyStealthedAggressionChance : 0.0f);
            // No random number is drawn when the chance is 0. A range of 0 makes the division NaN,
            // which the negated test also turns away.
            if (!(chance > 0.0f) || !(chance > randomFloat(1.0f, 0)))
                continue;
        }
        // Checked after the roll, so a candidate behind a wall can still use up a random draw.
        if (hasLineOfSight(candidate)) {
            addEnemy(candidate);
            aggressionMult = getDynamicStat(DynamicCharacterStatAggressionMult);
        }
    }
}

// Judges from this NPC's side only: the other may hold a different view, so the answer can differ
// when the two are swapped. Both must be NPCs that can be hurt.
bool Actor::wouldStartNpcFight(const Entity* other) const
{
    if (!npc || !gGameRules || !gFactionSystem || !hurtableTownNpc(this) || !hurtableTownNpc(other))
        return false;
    // Own weakness or the blocking effect wins over everything below, even a hatred to the death.
    if (getHealthFraction() < gGameRules->minHealthToStartFight || hasStatusEffectFlag("CantFightNpcs"))
        return false;
    const float value = gFactionSystem->getNpcRelationshipValue(this, other);
    // Below this value the fight starts whatever the other's health or this NPC's mood.
    if (value < gGameRules->reputationFightToDeath)
        return true;
    // Ordinary quarrels spare an opponent who is already weak; only the fight to the death above
    // ignores that.
    if (other->getHealthFraction() < gGameRules->minHealthToStartFight)
        return false;
    // Happiness shifts the relationship value. With a value of -20, happiness 50 and a multiplier
    // of 0.1 the mood is -15; a drunk change of -10 makes it -25, which starts a fight under a
    // threshold of -20.
    float mood = value + static_cast<float>(getHappiness()) * gGameRules->happinessFightMult;
    if (hasStatusEffectFlag("Drunk"))
        mood += gGameRules->drunkFightChange;
    float threshold = gGameRules->reputationFight;
    // The level the NPC stands on may move the threshold, so the same two NPCs can quarrel in one
    // place and not in another.
    if (gEntityWorld)
        threshold = gEntityWorld->getModifiedValue(ModifiedNumberReputationFight, getPosition().level, threshold);
    return mood < threshold;
}

bool Actor::shouldStopNpcFight(const Actor* other) const
{
    // Only quarrels inside one faction can be called off; between factions this gives false.
    if (!gGameRules || !gFactionSystem || !other || !isNpc() || !other->isNpc() ||
        getOwnFaction() != other->getOwnFaction())
        return false;
    // An NPC barred from fighting gives up at once, unless the other would start the fight again
    // from its own side.
    if (hasStatusEffectFlag("CantFightNpcs") && !other->wouldStartNpcFight(this))
        return true;
    // Read in both directions, since each NPC has its own value for the other.
    const float mine = gFactionSystem->getNpcRelationshipValue(this, other);
    const float theirs = gFactionSystem->getNpcRelationshipValue(other, this);
    // Neither may want a fight to the death, no status effect from one may still be on the other,
    // and at least one of them must have dropped below the health limit. Two healthy fighters
    // therefore carry on.
    return mine >= gGameRules->reputationFightToDeath && theirs >= gGameRules->reputationFightToDeath &&
           !hasStatusEffectFrom(other) && !other->hasStatusEffectFrom(this) &&
           (getHealthFraction() < gGameRules->maxHealthToStopFight ||
            other->getHealthFraction() < gGameRules->maxHealthToStopFight);
}

void Actor::recruitFollowers()
{
    // Groups are one level deep: a follower leads no one.
    if (!archetype || !gEntityWorld || archetype->maxFollowers <= 0 || getLeader(false) || !canAddFollowerRoom())
        return;
    Array<Entity*> near;
    gEntityWorld->findEntitiesNear(this, archetype->followerRange, kindOthers, false, near);
    for (Entity* candidate : near) {
        // Asked again for each candidate, because every follower added uses up room.
        if (!canAddFollowerRoom())
            return;
        auto* other = dynamic_cast<Actor*>(candidate);
        // Skips actors that already follow someone, so recruiting does not take followers from
        // another leader.
        if (!other || !other->archetype || other->getLeader(false) ||
            !archetype->isFollower(other->archetype) || !canAddFollower(other, archetype->maxFollowers))
            continue;
        addFollower(other, archetype->maxFollowers);
        // Drops the enemies the recruit had before it joined, when the archetype asks for it.
        if (archetype->clearFollowerEnemies)
            other->clearEnemies();
        other->addStatusEffectByName(archetype->followerStatusEffect, this, 1, false);
    }
}

bool Actor::canAddFollowerRoom() const
{
    // Without an archetype there is no limit to compare with, so the answer is no room.
    if (!archetype)
        return false;
    Array<Sentient*> current;
    getFollowers(current);
    return static_cast<int>(current.size()) < archetype->maxFollowers;
}

void Actor::playOnSightSound()
{
    if (archetype && !archetype->onSightSound.empty())
        playSound(archetype->onSightSound, onSightSoundRange, 0);
}

void Actor::attackObjectInWay()
{
    if (!gEntityWorld)
        return;
    Entity* object = gEntityWorld->getNearestBreakableObject(getPosition(), breakableSearchRadius, true);
    // The search is given a position and not the searcher, so the nearest object could be this
    // actor itself.
    if (object && object != this)
        addEnemy(object);
}

// Gives the object the current enemy has targeted, if this actor already counts it as an enemy too
// and the archetype's chance comes up. Null means leave it alone.
Entity* Actor::getEnemyUsedObject() const
{
    Entity* hated = enemy.get();
    Entity* target = hated ? hated->getCurrentTarget() : nullptr;
    if (!target || !target->isAlive() || !target->getDatabaseEntry() || !countsAsEnemy(target) || !archetype)
        return nullptr;
    const float chance = archetype->chanceToAttackEnemyUseObjects;
    // The roll comes before the database lookup, so it uses a random draw even when the target
    // turns out not to be a usable object.
    if (!(chance > 0.0f) || !(chance > randomFloat(1.0f, 0)))
        return nullptr;
    return target->getDatabaseEntry()->getBool("UsableObject") ? target : nullptr;
}

// ---- Named events ----

void Actor::onHeardSoundEvent(Event* event)
{
    // A source that is no Sentient, such as a plain object, casts to null and is ignored.
    auto* source = dynamic_cast<Sentient*>(event->readObject());
    if (!source || source == this || deaf || cannotAttack())
        return;
    // Hated and disliked sources get through; neutral and better ones do not. The relation is that
    // of the faction entity, as in the scan.
    if (relationLevel(getFactionEntity(), source) > relationDislike)
        return;
    if (hearingTimer.isActive() && !hearingTimer.isDone())
        return;
    // This timer is separate from the one for sight, and starts only once a hostile sound has
    // passed the tests above. Friendly noise therefore does not make the actor miss a later
    // hostile one.
    hearingTimer.setTimeRange(archetype ? archetype->sensesTime : 0.0f, sensesSpread);
    hearingTimer.start();
    if (!countsAsEnemy(source))
        addEnemy(source);
}

void Actor::onEnemyHealedEvent(Event* event)
{
    // The reads must keep the order in which the event was written: healed, healer, then a 32-bit
    // amount. All three are read before any test, so a short event shows up in hasFailed.
    auto* healed = dynamic_cast<Entity*>(event->readObject());
    auto* healer = dynamic_cast<Entity*>(event->readObject());
    const int amount = event->readInt(32);
    // An enemy healing itself earns no extra hate, and healing someone this actor does not fight
    // is ignored.
    if (event->hasFailed() || !healed || !healer || healed == healer || !countsAsEnemy(healed))
        return;
    // Hate grows with the amount healed: 40 points at a multiplier of 0.5 add 20.
    addHate(healer, static_cast<float>(amount) * (gGameRules ? gGameRules->healHateMult : 0.0f),
            hateFromHeal);
}

void Actor::onEnemyBuffedEvent(Event* event)
{
    auto* target = dynamic_cast<Sentient*>(event->readObject());
    auto* user = dynamic_cast<Sentient*>(event->readObject());
    auto* skill = event->readObject();
    if (!target || !user || !skill || !countsAsEnemy(target))
        return;
    // The skill's hate value for its user comes with the skills subsystem;
    // until then a buff adds none.
    const float hate = 0.0f;
    if (hate > 0.0f)
        addHate(user, hate, hateFromBuff);
}

void Actor::onEnemyKilledEvent(Event* event)
{
    if (auto* victim = dynamic_cast<Entity*>(event->readObject()))
        removeEnemy(victim);
}

void Actor::onSuccessfulKillEvent(Event* event)
{
    auto* victim = dynamic_cast<Entity*>(event->readObject());
    if (gEntityWorld)
        gEntityWorld->upgradeKiller(this, victim);
    // Happiness changes only for kills made on level 0.
    if (getPosition().level == 0 && gGameRules)
        changeHappiness(gGameRules->npcSuccessfullKillHappinessChange);
    // The cast limits the reward effect to Sentient victims, so breaking an object does not grant
    // it.
    if (archetype && !archetype->successfullKillStatusEffect.empty() && dynamic_cast<Sentient*>(victim))
        addStatusEffectByName(archetype->successfullKillStatusEffect, this, 1, false);
}

// ---- Calls for help ----

void Actor::groupMemberAttacked(Entity* attacker, Sentient* member)
{
    // A protected quest NPC takes up no fight, not even its own.
    if (!attacker || attacker == this || (cantSee() && deaf) || ignoresAttackers())
        return;
    // When a planet of the actor's own covenant is attacked, its attacker is first put forward as
    // top enemy; for other members it is only added.
    if (member && member->isPlanet() && getCovenant() && member->getCovenant() == getCovenant())
        makeTopEnemy(attacker, hateFromCall);
    addEnemy(attacker);
}

// Being blind or deaf alone does not keep a follower out; only both together do.
void Actor::assistLeader(Entity* target)
{
    if (!target || target == this || (cantSee() && deaf))
        return;
    Sentient* leaderSentient = getLeader(false);
    if (!dynamic_cast<Sentient*>(target)) {
        // Doors and chests are fought only as the leader's own enemy.
        const bool object = target->isLockable();
        if (!leaderSentient || leaderSentient->getEnemy() != target || !object)
            return;
    }
    // The same rule as for an attacked group member: a planet of the own covenant as leader makes
    // its target the top enemy.
    if (leaderSentient && leaderSentient->isPlanet() && getCovenant() &&
        leaderSentient->getCovenant() == getCovenant())
        makeTopEnemy(target, hateFromCall);
    addEnemy(target);
}

// ---- Knowledge, facing, hunger, donations ----

void Actor::updateKnowledge()
{
    if (!getCovenant())
        return;
    if (knowledgeTimer.isActive() && !knowledgeTimer.isDone())
        return;
    // Restarted for every covenant member, also when the covenant turns out below not to be
    // computer-run, so that check is repeated only once per interval.
    knowledgeTimer.setTimeRange(archetype ? archetype->knowledgeTime : 0.0f, sensesSpread);
    knowledgeTimer.start();
    // What its members pass is what a computer-run covenant knows of the
    // galaxy; the players' covenant keeps no such memory.
    CovenantView* covenant = covenantView(Entity::getCovenant());
    if (covenant && covenant->isComputerRun())
        covenant->onPositionVisited(getPosition());
}

// Only the nearest player is considered. If that one targets something else the answer is null,
// even if a player farther off has this actor targeted.
Player* Actor::getPlayerLookingAtMe() const
{
    if (!gEntityWorld || !archetype)
        return nullptr;
    Player* nearest = gEntityWorld->getNearestPlayer(getPosition(), false);
    if (!nearest || nearest->getCurrentTarget() != this || !canTurn())
        return nullptr;
    // A player at exactly the maximum distance is already too far.
    return getDistanceTo(nearest, false) < archetype->maxLookAtDistance ? nearest : nullptr;
}

bool Actor::facesCovenantHome() const
{
    // Guards qualify with or without a covenant; other NPCs need a covenant and must not be in a
    // group.
    return guard || (isNpc() && getCovenant() && !isInGroup());
}

// Tries three things in order and stops at the first that applies: a player looking at a quest
// giver, the covenant's home, then the town centre.
void Actor::updateFacing()
{
    const bool resting = isCurrentBehaviorIdle(true);
    if (isNpc() && archetype && archetype->givesQuests && resting) {
        // With no player looking, a quest giver falls through to the cases below.
        if (Player* looking = getPlayerLookingAtMe()) {
            faceEntity(looking, false);
            return;
        }
    }
    if (facesCovenantHome() && resting && getCovenant()) {
        // The covenant's home entity comes with the covenant AI; the home
        // planet stands for it.
        if (Entity* home = covenantView(getCovenant())->getHomePlanet())
            faceEntity(home, !guard);
        // Returns even when there was no home planet to face, so a covenant's guard or NPC does
        // not turn to the town centre instead.
        return;
    }
    if (isNpc() && getPosition().level == 0 && isCurrentBehaviorIdle(false) && canTurn() && gGameRules &&
        gGameRules->canEverChangeDirectionInstantly && gWorld) {
        // The town event's position comes with the town events; the town
        // centre stands for it.
        const Position& centre = gWorld->townCenterPosition;
        // The actor is on level 0 here, so a centre on another level is no direction to face.
        if (centre.level == 0)
            faceTowards(centre, false);
    }
}

void Actor::updateHunger(float dt)
{
    // Hunger applies only to NPCs on level 0 that can be hurt; anywhere else it stands still.
    if (!gGameRules || !isNpc() || getPosition().level != 0 || !archetype || !archetype->canBeHurt)
        return;
    const int before = getStat(StatHunger);
    const float factor = randomRange(0.8f, 1.2f, 0);
    // Hunger is a whole number but grows by tiny steps: 0.02 seconds at 0.5 per second is 0.01.
    // Ordinary rounding would turn each such step into 0.
    setStat(StatHunger, before + randomRound(dt * gGameRules->npcHungerPerSecond * factor));
    if (getStat(StatHunger) < gGameRules->maxHunger)
        return;
    // Without a world food costs nothing, so an NPC that is not in debt simply eats.
    const int cost = gEntityWorld ? gEntityWorld->getNpcFoodCost(getStat(StatLevel)) : 0;
    if (getStat(StatMoney) >= cost) {
        setStat(StatHunger, 0);
        setStat(StatMoney, getStat(StatMoney) - cost);
        return;
    }
    // Asked once, when hunger first reaches the limit: it does not ask for
    // food again every frame while it waits.
    if (before >= gGameRules->maxHunger)
        return;
    const float credit = gGameRules->foodOnCreditChance;
    if (credit > 0.0f && credit > randomFloat(1.0f, 0)) {
        setStat(StatHunger, 0);
        // Credit lets the cost exceed the money held: 3 in hand and a cost of 10 sets the stat to
        // -7.
        setStat(StatMoney, getStat(StatMoney) - cost);
        return;
    }
    // A vendor never asks for food by quest; it stays at the limit until it can pay.
    if (isVendor() || !gEntityWorld || !gDatabase)
        return;
    if (DatabaseEntry* quest = gDatabase->findEntry(starvingQuest))
        gEntityWorld->createQuest(quest, this, nullptr, nullptr, false, nullptr);
}

void Actor::onDonation(Entity* donor)
{
    if (!archetype)
        return;
    // Zero means not set yet, so the first donation loads the archetype's chance. From then on the
    // field holds this actor's own changed chance.
    if (donationChance == 0.0f)
        donationChance = archetype->donationRewardChance;
    if (!(donationChance > 0.0f) || !(donationChance > randomFloat(1.0f, 0)))
        return;
    const String effect = archetype->getRandomDonationRewardStatusEffect();
    Entity* receiver = archetype->donationRewardOnSelf ? this : donor;
    // The donor may be null; then only an archetype that rewards itself has a receiver.
    if (receiver)
        receiver->addStatusEffectByName(effect, this, getStat(StatLevel), false);
    // Reached only after a successful roll, so a failed donation leaves the chance as it was. With
    // a chance of 0.5 and a multiplier of 0.5 the next two steps are 0.25 and 0.125; a multiplier
    // of 0 or less changes nothing.
    if (archetype->donationRewardChanceSuccessMult > 0.0f)
        donationChance *= archetype->donationRewardChanceSuccessMult;
}

bool Actor::activatesWorld() const
{
    if (!getCovenant())
        return false;
    // A follower leaves this to its leader, unless the leader is a planet. A leader that is no
    // Actor casts to null and does not block either.
    const auto* leaderActor = dynamic_cast<const Actor*>(getLeader(false));
    if (leaderActor && !leaderActor->isPlanet())
        return false;
    return hasWorldRole();
}

bool Actor::hasWorldRole() const { return isWorldRole(covenantRole); }

bool Actor::isKeptByFighterBay() const
{
    // Without a leader nothing keeps it; the leader's fighter-bay skills and
    // their launch counts come with the skills subsystem, and until then a
    // leader keeps its craft.
    return getLeader(false) != nullptr;
}

// ---- Queries ----

bool Actor::isLeaderPlayer() const
{
    return dynamic_cast<const Player*>(getLeader(false)) != nullptr;
}

bool Actor::canWander() const
{
    // The first group is for the opening screen only. Either always-wander flag overrides it
    // entirely, including the test for being able to move.
    return (isOpeningScreenWorld() && !getCovenant() && !isPlanet() && !isStar() && canMove()) ||
           alwaysWander || (archetype && archetype->alwaysWander);
}

Formation* Actor::getFormation(bool want) const
{
    if (!want)
        return nullptr;
    const Actor* top = this;
    // A leader loop in the data ends the climb.
    for (int depth = 0; depth < 64; ++depth) {
        // Stops below a planet, so ships grouped around one keep the formation of their own
        // topmost leader. Meeting this actor again also ends the climb; the depth limit covers
        // loops that do not pass through it.
        const auto* next = dynamic_cast<const Actor*>(top->getLeader(false));
        if (!next || next == this || next->isPlanet())
            break;
        top = next;
    }
    return top->archetype ? top->archetype->formation : nullptr;
}

Position Actor::getFormationPosition() const
{
    // The formation's data comes from the topmost leader, but the place is worked out around the
    // direct leader's position and direction.
    const Formation* formation = getFormation(true);
    const Sentient* leaderSentient = getLeader(false);
    // With no formation or no leader the actor's own position is returned, which means there is
    // nowhere to go.
    if (!formation || !leaderSentient)
        return getPosition();
    Array<Sentient*> members;
    leaderSentient->getFollowers(members);
    // The slot is the actor's place in the leader's follower list, so it can shift when others
    // join or leave. The clamp keeps a negative search result from being used as a slot.
    const int index = std::max(0, members.find(static_cast<Sentient*>(const_cast<Actor*>(this))));
    const float speed = leaderSentient->getVelocity().length();
    // The last time step is passed on only when the leader's entity number is not below this
    // actor's own; otherwise the formation gets 0.
    const float timeStep =
        gEntityWorld && leaderSentient->getEntityNumber() >= getEntityNumber() ? gEntityWorld->getLastTimeStep() : 0.0f;
    const auto* leaderActor = dynamic_cast<const Actor*>(leaderSentient);
    // True also one level further down, when the leader itself follows a planet.
    const bool planetGroup = leaderSentient->isPlanet() || (leaderActor && leaderActor->getLeader(false) &&
                                                            leaderActor->getLeader(false)->isPlanet());
    return formation->getFormationPosition(leaderSentient->getPosition(), leaderSentient->getDirection(),
                                           speed, timeStep, index, planetGroup);
}

bool Actor::isOutOfFormation() const
{
    const Formation* formation = getFormation(true);
    // An actor without a leader or formation can never be out of it.
    if (!formation || !getLeader(false))
        return false;
    return getPosition().getDistanceTo(getFormationPosition()) > formation->outOfFormationRange;
}

bool Actor::canReturnHome() const
{
    // Any covenant role other than 0 keeps the actor from going home, as does following a player
    // or being up for rescue.
    return covenantRole == 0 && !isLeaderPlayer() && !isFlagSet(EntityFlagBitRescue);
}

bool Actor::walksSlowly() const
{
    if (!isNpc() || !gGameRules || !gGameRules->usePathfinding || !currentBehavior)
        return false;
    // Only walking to an activity or back home is slowed; in any other behavior the NPC moves at
    // full speed.
    const ActorBehavior type = currentBehavior->getType();
    return type == ActorBehaviorActivity || type == ActorBehaviorReturnHome;
}

bool Actor::isSecret() const
{
    return (archetype && archetype->secretMonster) || (monsterType && monsterType->secretMonster);
}

bool Actor::isPlainMonster() const
{
    const int type = getNpcType();
    if (type != NpcTypeNone && type != NpcTypeRecruit)
        return false;
    if (archetype && (archetype->canBeRescued || archetype->canReceiveDelivery || archetype->canBeEscorted))
        return false;
    // A recruit counts as plain only once it belongs to a covenant; an actor with no NPC type has
    // already passed.
    return type != NpcTypeRecruit || getCovenant();
}

bool Actor::canBeSpawned() const
{
    return archetype && archetype->canBeSpawned;
}

bool Actor::canGoRenegade() const
{
    return archetype && archetype->canGoRenegade;
}

String Actor::getNpcTitle() const
{
    return monsterType ? monsterType->npcTitle : String();
}

int Actor::getLootRarity() const
{
    // The archetype sets a lower bound: an actor of rarity 1 with a loot rarity of 3 drops as 3,
    // while one of rarity 4 keeps its 4.
    return std::max(rarity, archetype ? static_cast<int>(archetype->lootRarity) : 0);
}

int Actor::getSkillPointCount() const
{
    return archetype && archetype->useSkillPoints ? getSkillCount() : 0;
}

NpcChat* Actor::getNpcChat(int index) const
{
    // An index outside the list gives null instead of reading past its end.
    return index >= 0 && index < static_cast<int>(npcChats.size()) ? npcChats[index] : nullptr;
}

float Actor::applyPersonalities(const String& name, float value) const
{
    const DatabaseEntry* activity = gDatabase ? gDatabase->findEntry(name) : nullptr;
    // An activity the database does not know leaves the value as it was given.
    if (!activity)
        return value;
    for (const Personality* personality : personalities)
        if (personality)
            personality->modifyActivityChance(activity, value);
    return value;
}

bool Actor::canRepairItems() const
{
    return archetype && archetype->canRepairItems;
}

bool Actor::isQuestMonster() const
{
    return questMonster || rarity == MonsterRarityUnique || rarity == MonsterRarityLegend ||
           rarity == MonsterRarityBoss;
}

Entity* Actor::getFactionEntity() const
{
    Sentient* leaderSentient = getLeader(false);
    // Sight, hearing and range all ask this entity for relations, so this one flag makes a
    // follower share its leader's friends and foes.
    if (archetype && archetype->useLeaderFaction && leaderSentient)
        return leaderSentient;
    return const_cast<Actor*>(this);
}

float Actor::getKillUpgradeChance() const
{
    if (isInanimate() || !gGameRules)
        return 0.0f;
    return isNpc() ? gGameRules->monsterKillNpcUpgradeChance : gGameRules->monsterKillMonsterUpgradeChance;
}

void Actor::setSprinting(bool value)
{
    // Setting the same value again skips the recalculation of stats; setRarity below has no such
    // shortcut.
    if (sprinting == value)
        return;
    sprinting = value;
    recalculateStats(false);
}

void Actor::setRarity(int value)
{
    rarity = value;
    recalculateStats(false);
}

// ---- Slot overrides ----

bool Actor::canUseItemType(int itemType) const
{
    // Recruits and NPCs may use every item type; other actors only the five listed.
    if (isRecruit || isNpc())
        return true;
    switch (itemType) {
    case 4:
    case 12:
    case 13:
    case 14:
    case 19:
        return true;
    default:
        return false;
    }
}

bool Actor::canTurn() const
{
    // Turning also needs a movement stat above 0, while canMove looks at the archetype alone. An
    // actor slowed to 0 thus still reports that it can move.
    return archetype && archetype->canTurn && getStat(StatMovement) > 0;
}

bool Actor::canMove() const
{
    return archetype && archetype->canMove;
}

bool Actor::canFly() const
{
    return archetype && archetype->canFly;
}

float Actor::getMoveSpeed() const
{
    const float speed = Sentient::getMoveSpeed();
    // A speed of 100 becomes 33 while walking slowly.
    return walksSlowly() ? speed * slowWalkMult : speed;
}

void Actor::playIdleAnimation(int variant)
{
    const bool hidden = isHiddenFlagSet();
    // Any nonzero variant gets priority 1, below the normal idle's 2 and the hiding idle's 3.
    const int priority = variant ? 1 : (hidden ? 3 : 2);
    playAnimation(hidden ? "idleHiding" : "idle", priority, AnimationEndLoop, false, false);
}

bool Actor::isInanimate() const
{
    return archetype && archetype->inanimate;
}

bool Actor::isPet() const
{
    return pet || Sentient::isPet();
}

bool Actor::canBeStunned() const
{
    return archetype && archetype->canBeStunned;
}

float Actor::getBaseAttackSpeed() const
{
    return archetype ? archetype->getBaseAttackSpeed() : 1.5f;
}

bool Actor::isStar() const
{
    return lightType == LightTypeStar;
}

Position Actor::getAimPosition() const
{
    const Entity* hated = enemy.get();
    // With no enemy the actor aims at its own position, so callers get a valid point in either
    // case.
    return hated ? hated->getPosition() : getPosition();
}

bool Actor::isTrap() const
{
    return archetype && archetype->trap;
}

bool Actor::canPurge() const
{
    return !questMonster && !isNpc() && !isPet() && archetype && archetype->canBePurged;
}

void Actor::trigger(Entity* source, const String& how)
{
    // An empty trigger name is ruled out first, or it would match an empty event name. A match
    // adds just 1 point of hate toward the source.
    if (monsterType && !monsterType->triggerName.empty() && monsterType->triggerName == how)
        addHate(source, 1.0f, 0);
}

bool Actor::isSentient() const
{
    // Decided by the archetype, not the class: a trap is still a Sentient to the casts used above,
    // yet answers false here.
    return !isTrap() && !isInanimate();
}

bool Actor::canBeCriticallyHit() const
{
    return archetype && archetype->canBeCriticallyHit;
}

bool Actor::canGetDeepWounds() const
{
    return archetype && archetype->canGetDeepWounds;
}

bool Actor::isEdible() const
{
    return archetype && archetype->canBeEaten;
}

float Actor::getHitDurabilityMult() const
{
    return archetype ? archetype->hitDurabilityMult : 0.0f;
}

bool Actor::isUsing(const Entity* other) const
{
    return currentBehavior && currentBehavior->usesObject(const_cast<Entity*>(other));
}

bool Actor::isRequiredLevelObject() const
{
    return isPlanet() || isStar() || (archetype && archetype->requiredLevelObject);
}

float Actor::getBaseSize() const
{
    // A scale of 0 means not set, so the monster type comes first, then the archetype, then 1.
    if (monsterType && monsterType->scale > 0.0f)
        return monsterType->scale;
    if (archetype && archetype->scale > 0.0f)
        return archetype->scale;
    return 1.0f;
}

void Actor::getAttackSound(AttackSoundType type, String& out) const
{
    out = archetype ? archetype->getAttackSound(type) : String();
    // An empty archetype sound falls back to the base class; combat effects below have no such
    // fallback and stay empty.
    if (out.empty())
        Sentient::getAttackSound(type, out);
}

void Actor::getCombatEffect(AttackSoundType type, String& out) const
{
    out = archetype ? archetype->getCombatEffect(type) : String();
}

DatabaseEntry* Actor::getMusicDatabaseEntry() const
{
    if (monsterType && monsterType->music)
        return monsterType->music;
    return archetype ? archetype->music : nullptr;
}

float Actor::getSpawnLootInWorldChance() const
{
    // A computer-run covenant is settled here, before distance to players matters: 0.5 if it has
    // an adventure partner, otherwise no loot in the world.
    if (const CovenantView* covenant = covenantView(getCovenant()))
        if (covenant->isComputerRun())
            return covenant->getAdventurePartnerIndex() != -1 ? 0.5f : 0.0f;
    if (!gEntityWorld)
        return 1.0f;
    // Both conditions must hold: an actor under a player's control keeps its drops at any
    // distance, and any other keeps them up to 1000 from the nearest player.
    if (!gEntityWorld->isPlayerControlled(this) && gEntityWorld->getDistanceToNearestPlayer(getPosition()) > farFromPlayers)
        return 0.0f;
    return 1.0f;
}

void Actor::reportToCovenant(Entity* killed)
{
    if (CovenantView* covenant = covenantView(getCovenant()))
        covenant->takeLoot(killed);
}

int Actor::getLevel() const
{
    // A planet in a covenant reports the covenant's level, so it follows that level instead of its
    // own.
    if (isPlanet() && getCovenant())
        return getCovenantLevel();
    return Sentient::getLevel();
}

bool Actor::countAsKill() const
{
    // An actor without a monster type does not count as a kill.
    return monsterType && monsterType->countAsKill;
}

bool Actor::hasSimpleDefenseOnly() const
{
    return archetype && archetype->simpleDefenseOnly;
}

float Actor::getHealthToShieldsMult() const
{
    return archetype ? archetype->healthToShieldsMult : 0.0f;
}

float Actor::getHealthToArmorPlatingMult() const
{
    return archetype ? archetype->healthToArmorPlatingMult : 0.0f;
}

bool Actor::isStarbase() const
{
    return archetype && archetype->starbase;
}

bool Actor::isMilitaryStarbase() const
{
    return archetype && archetype->starbaseMilitary;
}

bool Actor::canBeBoarded() const
{
    return archetype && archetype->canBeBoarded;
}

float Actor::getUpgradeChanceMult() const
{
    // Without an archetype the multiplier is 0, so a chance multiplied by it vanishes.
    return archetype ? archetype->upgradeChanceMult : 0.0f;
}

String Actor::getSubraceName() const
{
    return archetype ? archetype->subraceName : String();
}

float Actor::getSubracePlanetDestroyedChance() const
{
    return archetype ? archetype->subracePlanetDestroyedChance : 0.0f;
}

bool Actor::changesEnemyEveryHateChange() const
{
    return archetype && archetype->changeEnemyEveryHateChange;
}

bool Actor::neverChangesEnemies() const
{
    return archetype && archetype->neverChangeEnemies;
}

float Actor::getSavedRelationMult() const
{
    return monsterType ? monsterType->savedRelationMult : 0.0f;
}
