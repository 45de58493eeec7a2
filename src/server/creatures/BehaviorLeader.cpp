/*
 * Moves a follower relative to its leader in two opposite ways. FollowLeader compares the
 * distance, or the formation slot, with its settings and renews its move order at every think,
 * sprinting until end() stops it. AvoidLeader sends a single order from start() and then waits: a
 * path event, or the leader being out of range, finishes it. Both look the leader up afresh on
 * each call, so losing it ends them at the next check.
 */
#include "server/creatures/BehaviorLeader.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Direction.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

// Interaction kind of a player that merely has the actor targeted.
const int plainInteraction = 4;
// How far beyond MinRange the leader's way is left without pathfinding.
const float avoidDistanceFactor = 1.25f;
// Used when the three cells next to the actor are blocked: the search is centred this many grid
// offsets away and widened by this many rings.
const int farAvoidSteps = 3;
const int farAvoidRings = 2;

Actor* ownerActor(Sentient* owner)
{
    return dynamic_cast<Actor*>(owner);
}

// Accepts a null actor, so a leader that is not null proves the actor is not null either. The
// callers below rely on this when they test only the leader and then dereference the actor.
Sentient* leaderOf(const Actor* actor)
{
    return actor ? actor->getLeader(false) : nullptr;
}

// An actor without an archetype counts as able to move.
bool archetypeForbidsMoving(const Actor& actor)
{
    return actor.archetype && !actor.archetype->canMove;
}

} // namespace

// ---- FollowLeader ----

void BehaviorFollowLeader::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorFollowLeader*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

const EntryField<BehaviorFollowLeader::Settings> followLeaderDataFields[] = {
    field::real("MaxOptimalRange", &BehaviorFollowLeader::Settings::maxOptimalRange),
    field::real("MaxRange", &BehaviorFollowLeader::Settings::maxRange),
};

} // namespace

void BehaviorFollowLeader::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, followLeaderDataFields);
}

bool BehaviorFollowLeader::mayFollow(const Actor& actor, const Sentient& leader) const
{
    const Covenant* covenant = actor.getCovenant();
    return !(covenant && covenantView(covenant)->raidTargetIndex != -1 && leader.getPosition().level != 0);
}

// In a formation the distances and the starting flag play no part. Without one, the two ranges
// keep the follower from stopping and starting at every step: with maxOptimalRange 100 and
// maxRange 300, a follower at 200 stays put if it stands but walks on if it is already following,
// until it is nearer than 100.
bool BehaviorFollowLeader::wantsToMove(const Actor& actor, const Sentient& leader, bool starting) const
{
    if (actor.hasFormation())
        return actor.isOutOfFormation() || leader.isAnimationPlaying("walk");
    const float distance = actor.getDistanceTo(&leader, false);
    return starting ? distance > settings.maxRange : !(distance < settings.maxOptimalRange);
}

bool BehaviorFollowLeader::shouldRun()
{
    Actor* actor = ownerActor(owner);
    Sentient* leader = leaderOf(actor);
    if (!leader || !mayFollow(*actor, *leader) || archetypeForbidsMoving(*actor))
        return false;
    return wantsToMove(*actor, *leader, true);
}

bool BehaviorFollowLeader::shouldContinue()
{
    Actor* actor = ownerActor(owner);
    Sentient* leader = leaderOf(actor);
    if (!leader || !mayFollow(*actor, *leader))
        return false;
    return wantsToMove(*actor, *leader, false);
}

// Called again at each think because both the leader and the formation slot may have moved since
// the last order.
void BehaviorFollowLeader::moveOn(Actor& actor, Sentient& leader)
{
    if (actor.hasFormation())
        actor.moveTo(actor.getFormationPosition());
    else
        actor.moveToEntity(&leader);
}

void BehaviorFollowLeader::start()
{
    Actor* actor = ownerActor(owner);
    Sentient* leader = leaderOf(actor);
    if (!leader)
        return;
    moveOn(*actor, *leader);
    actor->setSprinting(true);
}

void BehaviorFollowLeader::think(float)
{
    Actor* actor = ownerActor(owner);
    if (Sentient* leader = leaderOf(actor))
        moveOn(*actor, *leader);
}

// Needs no leader, so the sprint that start() switched on is also taken back when the leader is
// gone.
void BehaviorFollowLeader::end()
{
    if (Actor* actor = ownerActor(owner)) {
        actor->stopMoving(false);
        actor->setSprinting(false);
    }
}

// ---- AvoidLeader ----

void BehaviorAvoidLeader::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorAvoidLeader*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

void BehaviorAvoidLeader::processBehaviorData(DatabaseEntry* entry)
{
    if (entry)
        settings.minRange = entry->getFloat("MinRange", 0.0f);
}

bool BehaviorAvoidLeader::shouldRun()
{
    Actor* actor = ownerActor(owner);
    Sentient* leader = leaderOf(actor);
    if (!leader || archetypeForbidsMoving(*actor))
        return false;
    // A leader at exactly minRange still triggers the step. Members of a formation are left out
    // because their slot decides where they stand.
    if (actor->getDistanceTo(leader, false) > settings.minRange || actor->hasFormation())
        return false;
    // A player talking to its follower keeps it where it is.
    const auto* player = dynamic_cast<const Player*>(leader);
    return !(player && player->getCurrentTarget() == actor &&
             actor->getPlayerInteractionKind(player) == plainInteraction);
}

// done ends the run even if the leader is still too near, once the path has succeeded or failed or
// start() has found no spot.
bool BehaviorAvoidLeader::shouldContinue()
{
    return !done && shouldRun();
}

// Prefers a neighbouring cell on the side facing away from the leader, then an open place farther
// off in the same direction. out is written only when the result is true.
bool BehaviorAvoidLeader::findAvoidPoint(Position& out) const
{
    Actor* actor = ownerActor(owner);
    Sentient* leader = leaderOf(actor);
    if (!leader)
        return false;
    if (!gGameRules || !gGameRules->usePathfinding) {
        // The point is measured from the leader, not the actor: with minRange 80 it lies 100 away
        // in a random direction, which is outside the range that triggers the behaviour. Whether
        // the actor can stand there is not tested.
        out = leader->getPosition() + randomUnitVector2(0) * (avoidDistanceFactor * settings.minRange);
        return true;
    }
    const Position here = actor->getPosition();
    // The angle runs from the leader to the actor, so this direction continues straight away from
    // the leader; its two neighbours let the actor slip past an obstacle.
    const Direction away = angleToDirection((here - leader->getPosition()).getAngle());
    Array<Position> candidates;
    for (const Direction d : {away.previous(), away, away.next()}) {
        const Position p = here + d.getGridOffset();
        if (actor->canStandAt(p))
            candidates.push_back(p);
    }
    if (candidates.empty() && gEntityWorld) {
        const Position far = here + away.getGridOffset() * static_cast<float>(farAvoidSteps);
        Position open;
        if (gEntityWorld->findOpenPosition(far, farAvoidRings, open, actor, false, false, false,
                                            actor->getCollisionMask()))
            candidates.push_back(open);
    }
    if (candidates.empty())
        return false;
    // Choosing at random among the open cells varies the side to which the follower steps.
    out = candidates[randomInt(static_cast<int>(candidates.size()), 0)];
    return true;
}

// The only move order of the run, as think() does nothing; without a target the run is marked as
// finished at once.
void BehaviorAvoidLeader::start()
{
    Position target;
    Actor* actor = ownerActor(owner);
    if (actor && findAvoidPoint(target))
        actor->moveTo(target);
    else
        done = true;
}

// Success and failure are treated alike: the order is over and no second spot is tried.
void BehaviorAvoidLeader::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventPathFindingFailed || event == SimpleEventPathFindingSuccess)
        done = true;
}

void BehaviorAvoidLeader::end()
{
    if (Actor* actor = ownerActor(owner))
        actor->stopMoving(false);
}
