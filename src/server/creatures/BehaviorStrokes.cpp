/*
 * Holds behaviours that do their work in start, once shouldRun has found the right moment. Suicide
 * and the teleports compare distances with ranges read from the database, and the two raid-aware
 * ones ask about raids through gRaidQueries and getRaidedCovenant. The teleports end after one
 * stroke, while skill use carries on until its queued event and its animations are over. No target
 * is handed from shouldRun to start, so start looks up the enemy, leader or raid again; the chosen
 * skill is the exception, as it stays on the actor.
 */
#include "server/creatures/BehaviorStrokes.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterArchetype.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

float distanceTo(const Entity* a, const Entity* b)
{
    // A missing side counts as extremely far away, so a test for being closer than some range
    // fails without a null check of its own.
    return a && b ? a->getDistanceTo(b, false) : 1e10f;
}

Actor* ownerActor(Sentient* owner)
{
    return dynamic_cast<Actor*>(owner);
}

bool homeOf(const Covenant& covenant, Position& out)
{
    Entity* home = covenantView(&covenant)->getHomePlanet();
    if (!home)
        return false;
    out = home->getPosition();
    return true;
}

bool arrivalOf(const Covenant& covenant, Position& out)
{
    if (!homeOf(covenant, out))
        return false;
    // Raiders land 200 units along x from the home planet rather than on top of it, then on the
    // grid.
    out += Vector2(200.0f, 0.0f);
    out.snapToGrid();
    return true;
}

bool raiding(const Covenant& covenant)
{
    return covenantView(&covenant)->isRaiding();
}

bool raider(const Covenant& covenant, const Entity& entity)
{
    return covenantView(&covenant)->isRaidingMember(&entity);
}

bool raidStarted(const Covenant& covenant)
{
    return covenantView(&covenant)->hasRaidStarted();
}

void raidParty(const Covenant& covenant, int& alive, int& dead)
{
    covenantView(&covenant)->countRaidParty(alive, dead);
}

} // namespace

// The order must match the members of RaidQueries. Several share a signature, such as homeOf and
// arrivalOf, so swapping those two would still compile and send raiders onto the planet itself.
RaidQueries gRaidQueries = {raiding, raider, raidStarted, raidParty, homeOf, arrivalOf};

Covenant* getRaidedCovenant(const Entity& entity)
{
    CovenantView* covenant = covenantView(entity.getCovenant());
    // An index of -1 means no raid target. It is read from the covenant directly, not through
    // gRaidQueries, so replaced queries do not change which covenant is raided.
    if (!covenant || covenant->raidTargetIndex == -1 || !gEntityWorld)
        return nullptr;
    return gEntityWorld->getCovenant(covenant->raidTargetIndex);
}

bool isNearRaidTarget(const Entity& entity)
{
    Covenant* covenant = entity.getCovenant();
    Covenant* raided = getRaidedCovenant(entity);
    // Having a target is not enough: the raid must be on and this entity must belong to the party,
    // so other members near the target do not count.
    if (!covenant || !raided || !gRaidQueries.isRaiding(*covenant) ||
        !gRaidQueries.isRaider(*covenant, entity))
        return false;
    Position home;
    if (!gRaidQueries.getHomePosition(*raided, home))
        return false;
    return (entity.getPosition() - home).length() < 750.0f;
}

// ---- Suicide ----

void BehaviorSuicide::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorSuicide*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

void BehaviorSuicide::processActorData(DatabaseEntry* entry)
{
    if (entry)
        settings.maxSuicideRange = entry->getFloat("MaxSuicideRange", 0.0f);
}

bool BehaviorSuicide::shouldRun()
{
    // The comparison is strict: with a range of 50, an enemy at 49 sets it off and one at 50 does
    // not. The default range of 0 never does.
    return owner && owner->getEnemy() && settings.maxSuicideRange > distanceTo(owner, owner->getEnemy());
}

void BehaviorSuicide::start()
{
    // Only the health goes: the death is the actor's own, with no killer.
    // (Actor::commitedSuicide credits one; it serves other callers.)
    if (owner)
        owner->clearHealth();
    done = true;
}

// ---- Teleport ----

BehaviorTeleport::BehaviorTeleport()
{
    timers.add(&teleportTimer);
}

void BehaviorTeleport::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorTeleport*>(prototype);
    if (!other)
        return;
    settings = other->settings;
    teleportTimer.copyTimeRange(other->teleportTimer);
}

namespace {

const EntryField<BehaviorTeleport::Settings> teleportActorFields[] = {
    field::real("MinRange", &BehaviorTeleport::Settings::minRange),
    field::real("TeleportTime", &BehaviorTeleport::Settings::teleportTime),
};

} // namespace

void BehaviorTeleport::processActorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, teleportActorFields);
    // A TeleportTime of 10 gives a wait between 10 and 11. The timer starts in end, so the wait
    // runs from the end of one teleport.
    teleportTimer.setMinMaxTime(settings.teleportTime, 1.1f * settings.teleportTime);
}

bool BehaviorTeleport::shouldRun()
{
    if (!owner || !owner->getEnemy())
        return false;
    if (teleportTimer.isActive() && !teleportTimer.isDone())
        return false;
    // minRange is the distance the owner wants to keep: it jumps only when the enemy is closer
    // than this.
    return settings.minRange > distanceTo(owner, owner->getEnemy());
}

void BehaviorTeleport::start()
{
    if (!owner)
        return;
    Position p = owner->getPosition();
    if (Entity* enemy = owner->getEnemy()) {
        Vector2 away = owner->getPosition() - enemy->getPosition();
        away.normalize();
        // With the enemy at (0, 0) and the owner at (30, 40), the direction becomes (0.6, 0.8) and
        // the jump adds (120, 160), landing at (150, 200).
        p += away * 200.0f;
    }
    owner->warp(p, true);
}

// ---- Teleport to the raid ----

void BehaviorTeleportRaid::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorTeleportRaid*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

const EntryField<BehaviorTeleportRaid::Settings> teleportRaidDataFields[] = {
    field::real("MaxRange", &BehaviorTeleportRaid::Settings::maxRange),
    field::real("MaxRangeWithEnemy", &BehaviorTeleportRaid::Settings::maxRangeWithEnemy),
};

} // namespace

void BehaviorTeleportRaid::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, teleportRaidDataFields);
}

bool BehaviorTeleportRaid::shouldRun()
{
    Covenant* covenant = owner ? owner->getCovenant() : nullptr;
    if (!covenant || !gRaidQueries.isRaiding(*covenant) || !gRaidQueries.isRaider(*covenant, *owner) ||
        !gRaidQueries.hasRaidStarted(*covenant))
        return false;
    int alive = 0;
    int dead = 0;
    gRaidQueries.countRaiders(*covenant, alive, dead);
    // A party that has lost more than it has left gets no more arrivals: 3 alive and 3 dead still
    // go, 2 alive and 3 dead do not.
    if (dead > alive)
        return false;
    Covenant* raided = getRaidedCovenant(*owner);
    Position home;
    if (!raided || !gRaidQueries.getHomePosition(*raided, home))
        return false;
    // maxRange works as a lower bound here: with 1000, a raider 900 from the target's home stays
    // and walks, while one at 1000 or more may teleport.
    if (settings.maxRange > owner->getPosition().getDistanceTo(home))
        return false;
    Entity* enemy = owner->getEnemy();
    // An enemy closer than maxRangeWithEnemy keeps the raider where it is, so it does not vanish
    // out of a fight at hand.
    return !enemy || !(settings.maxRangeWithEnemy > owner->getPosition().getDistanceTo(enemy->getPosition()));
}

void BehaviorTeleportRaid::start()
{
    Actor* actor = ownerActor(owner);
    Covenant* raided = actor ? getRaidedCovenant(*actor) : nullptr;
    Position arrival;
    if (!raided || !gRaidQueries.getArrivalPosition(*raided, arrival))
        return;
    actor->warp(arrival, true);
    // The enemies belonged to the place it left; keeping them could draw the raider back from the
    // raid.
    actor->clearEnemies();
}

// ---- Teleport to the leader ----

void BehaviorTeleportToLeader::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorTeleportToLeader*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

const EntryField<BehaviorTeleportToLeader::Settings> teleportToLeaderDataFields[] = {
    field::real("MaxOptimalRange", &BehaviorTeleportToLeader::Settings::maxOptimalRange),
    field::real("MaxRange", &BehaviorTeleportToLeader::Settings::maxRange),
};

} // namespace

void BehaviorTeleportToLeader::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, teleportToLeaderDataFields);
}

bool BehaviorTeleportToLeader::shouldRun()
{
    Actor* actor = ownerActor(owner);
    Sentient* leader = actor ? actor->getLeader(false) : nullptr;
    // Only a living player is followed this way; an actor led by another creature never teleports
    // to it.
    if (!leader || leader->isDead() || !dynamic_cast<Player*>(leader))
        return false;
    Covenant* covenant = actor->getCovenant();
    // While the covenant has a raid target, a leader on any level other than 0 is not followed.
    if (covenant && covenantView(covenant)->raidTargetIndex != -1 && leader->getPosition().level != 0)
        return false;
    if (actor->archetype && !actor->archetype->canMove)
        return false;
    // A raider already at the target stays in the raid when its leader is elsewhere.
    if (isNearRaidTarget(*actor) && !isNearRaidTarget(*leader))
        return false;
    return distanceTo(actor, leader) > settings.maxRange;
}

bool BehaviorTeleportToLeader::findArrivalSpot(Position& out) const
{
    Sentient* leader = owner ? owner->getLeader(false) : nullptr;
    if (!leader || !gEntityWorld)
        return false;
    const Position anchor = leader->getPosition();
    for (int attempt = 0; attempt < 10; ++attempt) {
        Position p = anchor;
        // Both offsets are drawn independently, so the spot lies in a square, not a circle: with a
        // maxOptimalRange of 100 a corner is about 141 units from the leader. A maxRange below
        // that could make the actor want to teleport again right after arriving.
        const float dy = randomRange(-settings.maxOptimalRange, settings.maxOptimalRange, 0);
        const float dx = randomRange(-settings.maxOptimalRange, settings.maxOptimalRange, 0);
        p += Vector2(dx, dy);
        p.snapToGrid();
        // The spot must be on the leader's own level and free for the owner. After ten misses out
        // is left untouched, and start then does nothing.
        if (p.level == anchor.level && gEntityWorld->isPositionClear(p, owner, 0, false)) {
            out = p;
            return true;
        }
    }
    return false;
}

void BehaviorTeleportToLeader::start()
{
    Actor* actor = ownerActor(owner);
    Position spot;
    if (!actor || !findArrivalSpot(spot))
        return;
    actor->warp(spot, true);
    actor->clearEnemies();
}

// ---- Skill use ----

BehaviorUseSkill::BehaviorUseSkill()
{
    timers.add(&waitTimer);
}

bool BehaviorUseSkill::shouldRun()
{
    Actor* actor = ownerActor(owner);
    // The choice is made afresh against the situation each time it is asked.
    if (actor)
        actor->chooseBestSkill();
    Skill* skill = actor ? actor->getChosenSkill() : nullptr;
    if (!skill)
        return false;
    if (waitTimer.isActive() && !waitTimer.isDone())
        return false;
    // canUseSkill answers 0 when the skill can be used; other values are refusals.
    return actor->hasBeenCompleted() && actor->canUseSkill(skill, actor->getEnemy()) == 0;
}

void BehaviorUseSkill::start()
{
    Actor* actor = ownerActor(owner);
    Skill* skill = actor ? actor->getChosenSkill() : nullptr;
    if (!skill) {
        done = true;
        return;
    }
    Entity* target = actor->chooseSkillTarget(skill);
    // Checked again because start does not rely on the answer shouldRun got. The check is made
    // against the enemy, although the skill is used on target, which may be another entity or
    // null.
    if (actor->canUseSkill(skill, actor->getEnemy()) != 0) {
        done = true;
        return;
    }
    actor->tryToUseSkill(skill, target);
    if (target && actor->canTurn())
        actor->faceEntity(target, false);
    const float wait =
        actor->archetype ? actor->archetype->getSkillWaitTime(actor->getHealthFraction()) : 0.0f;
    // Without a positive wait the timer is not started, so an archetype with no wait time adds no
    // pause between skills.
    if (wait > 0.0f)
        waitTimer.start(wait);
    const String casting = actor->getSkillAnimationName(skill, true);
    const String animation = actor->getSkillAnimationName(skill, false);
    // The indices are kept so that shouldContinue can recognise this skill's animations; -1 marks
    // one the skill does not have.
    castingAnimation = casting.empty() ? -1 : actor->getAnimationIndex(casting);
    skillAnimation = animation.empty() ? -1 : actor->getAnimationIndex(animation);
    actor->stopMoving(false);
}

bool BehaviorUseSkill::shouldContinue()
{
    if (!owner)
        return false;
    Event* useSkill = gEventSystem ? gEventSystem->findEvent("UseSkill") : nullptr;
    // The first phase lasts while the use is still queued. The finished event ends only this
    // phase, so an animation still playing holds the behaviour below.
    if (!done && useSkill && owner->findQueuedEvent(useSkill))
        return true;
    const int current = owner->getCurrentAnimation();
    // The test for -1 is needed because a missing animation is also stored as -1: with no
    // animation playing, the two would match and the behaviour would never end.
    return current != -1 && (current == castingAnimation || current == skillAnimation);
}

void BehaviorUseSkill::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventSkillFinished)
        done = true;
}

void BehaviorUseSkill::end()
{
    // Replaces the skill's animation with the looping idle one, so the actor does not stay in its
    // casting pose.
    if (owner)
        owner->playAnimation("idle", 1, AnimationEndLoop, false, false);
}
