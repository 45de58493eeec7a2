/*
 * Brings a strayed creature home by a chain of move orders that path events drive. start looks up
 * the home position and marks an order as pending, and think issues it. Each path event then marks
 * the next leg, repeats the order or finishes the run. Giving up only records what is to happen:
 * the warp itself waits for end, while a remembered spot is checked by the next shouldRun.
 */
#include "server/creatures/BehaviorReturnHome.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "rules/MonsterArchetype.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"

namespace {

// Longest leg walked at once on level 0, and the rings searched for an open
// spot at its end.
const float legLength = 250.0f;
const int legSearchRings = 8;
const int homeSearchRings = 4;
// Half the side of the square around the spot where it gave up; the creature has to be moved out
// of it before it tries again.
const float giveUpSpotSize = 0.5f;

Actor* ownerActor(Sentient* owner)
{
    return dynamic_cast<Actor*>(owner);
}

// A negative level marks a position that has not been set, as the constructor does for both of
// them.
bool isKnown(const Position& position)
{
    return position.level >= 0;
}

} // namespace

BehaviorReturnHome::BehaviorReturnHome()
{
    home.level = -1;
    giveUpSpot.level = -1;
}

void BehaviorReturnHome::copyFrom(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorReturnHome*>(prototype);
    if (!other)
        return;
    settings = other->settings;
}

namespace {

const EntryField<BehaviorReturnHome::Settings> returnHomeDataFields[] = {
    field::real("StartDistance", &BehaviorReturnHome::Settings::startDistance),
    field::real("EndDistance", &BehaviorReturnHome::Settings::endDistance),
};

} // namespace

void BehaviorReturnHome::processBehaviorData(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, returnHomeDataFields);
}

bool BehaviorReturnHome::shouldRun()
{
    Actor* actor = ownerActor(owner);
    // A creature that follows a leader in formation is left to that leader.
    if (!actor || (actor->getLeader(false) && actor->hasFormation()) || !actor->canReturnHome())
        return false;
    const Position& here = actor->getPosition();
    // Before the first start home is unknown and this test is skipped. A run begun at home then
    // ends in shouldContinue, once start has looked the position up. With distances of 200 and 50,
    // a creature sets off outside 200 and walks until it is within 50.
    if (isKnown(home) && here.isWithinSquare(home, settings.startDistance))
        return false;
    if (isKnown(giveUpSpot) && here.isWithinSquare(giveUpSpot, giveUpSpotSize))
        return false;
    return actor->getPlayerLookingAtMe() == nullptr;
}

bool BehaviorReturnHome::shouldContinue()
{
    Actor* actor = ownerActor(owner);
    if (!actor || done || actor->getPosition().isWithinSquare(home, settings.endDistance))
        return false;
    return actor->getPlayerLookingAtMe() == nullptr;
}

void BehaviorReturnHome::start()
{
    // Looked up at each start, so a home that has changed since the last run is used.
    if (Actor* actor = ownerActor(owner))
        home = actor->getHomePosition();
    giveUpSpot.level = -1;
    failures = 0;
    moveOrderPending = true;
}

void BehaviorReturnHome::think(float)
{
    Actor* actor = ownerActor(owner);
    if (actor && moveOrderPending)
        issueMove(*actor);
}

void BehaviorReturnHome::issueMove(Actor& actor)
{
    Position target = home;
    const Position& here = actor.getPosition();
    // From 600 units away on level 0 the legs end at about 250 and 500, and the last order goes
    // straight home. On other levels the whole way is one order.
    if (here.level == 0 && here.getDistanceTo(home) >= legLength) {
        Vector2 way = home - here;
        way.normalize();
        target = here + way * legLength;
        Position open;
        // If no open spot is found, the end of the leg is used as it was calculated.
        if (gEntityWorld && gEntityWorld->findOpenPosition(target, legSearchRings, open, &actor, false, false,
                                                     false, actor.getCollisionMask()))
            target = open;
    }
    actor.moveTo(target);
    // Cleared so that think does not repeat the order each tick; a successful leg sets it again.
    moveOrderPending = false;
}

bool BehaviorReturnHome::mustGoHome(const Actor& actor) const
{
    if (actor.facesCovenantHome())
        return true;
    // This case decides alone: an NPC that matches it never reaches the archetype test below, even
    // if its rescue flag makes the answer false.
    if (actor.isNpc() && !actor.getCovenant() && actor.getNpcType() != NpcTypeNone)
        return !actor.isFlagSet(EntityFlagBitRescue);
    return actor.archetype && (actor.archetype->canBeRescued || actor.archetype->canReceiveDelivery);
}

void BehaviorReturnHome::giveUp(Actor& actor)
{
    done = true;
    if (mustGoHome(actor))
        teleportHome = true;
    else
        giveUpSpot = actor.getPosition();
}

void BehaviorReturnHome::processSimpleEvent(SimpleEvent event, Entity*)
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    if (event == SimpleEventPathFindingFailed) {
        // On level 0 the first eight failures in a row each repeat the order, and the ninth gives
        // up.
        ++failures;
        // Level 0 is open ground: a failure there is usually a crowd in the
        // way, so it is tried again until it keeps failing.
        if (actor->getPosition().level != 0 || failures >= maxFailuresInARow)
            giveUp(*actor);
        else
            issueMove(*actor);
    } else if (event == SimpleEventPathFindingSuccess) {
        failures = 0;
        // On level 0 a success may only mean the end of a leg, so the distance decides between
        // another leg and the end of the run. Elsewhere the single order covered the whole way.
        if (actor->getPosition().level == 0 &&
            actor->getPosition().getDistanceTo(home) >= settings.endDistance)
            moveOrderPending = true;
        else
            done = true;
    }
}

void BehaviorReturnHome::end()
{
    Actor* actor = ownerActor(owner);
    if (!actor)
        return;
    // The look is tested again here because a player's gaze may itself have ended the run.
    if (teleportHome && !actor->getPlayerLookingAtMe()) {
        teleportHome = false;
        Position open;
        if (gEntityWorld && gEntityWorld->findOpenPosition(home, homeSearchRings, open, actor, false, false, false,
                                                     actor->getCollisionMask()))
            actor->warp(open, true);
    }
    // Undoes the blindness that Melee sets when it gives up a chase, so the creature can notice
    // enemies again.
    actor->blind = false;
    actor->stopMoving(false);
}
