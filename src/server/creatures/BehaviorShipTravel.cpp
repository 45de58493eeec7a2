/*
 * Runs a ship's trip as a small state machine held in travelling, movePending and stuckCount.
 * travelThink tests for a stall, then for arrival, asks the concrete behaviour for a goal once no
 * trip is under way, and sends the move last. Path events reach the same arrival test through
 * travelEvent. The ship is looked up from the owner on each call and may be absent.
 */
#include "server/creatures/BehaviorShipTravel.h"

#include <cmath>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

const float stillSquare = 0.5f;
const int maxStuckThinks = 20;

} // namespace

Actor* BehaviorShipTravel::getShip() const
{
    return dynamic_cast<Actor*>(owner);
}

Covenant* BehaviorShipTravel::getShipCovenant() const
{
    Actor* ship = getShip();
    return ship ? ship->getCovenant() : nullptr;
}

bool BehaviorShipTravel::canLaunch(int role) const
{
    Actor* ship = getShip();
    CovenantView* covenant = covenantView(getShipCovenant());
    if (!ship || !covenant || ship->covenantRole != role)
        return false;
    // A ship without a leader passes at once, and setDestination clears the leader at departure,
    // so the defence and guard counts hold back only ships still waiting.
    Sentient* leader = ship->getLeader(false);
    if (!leader)
        return true;
    if (covenant->getPlanetDefense(ship) >= covenant->getPlanetDefenseNeeded(ship))
        return true;
    const int guards = gEntityWorld ? gEntityWorld->countGroupMembersOfType(ship, ShipRoleGuard) : 0;
    return gGameRules && guards >= gGameRules->getMaxShipGuards(covenant->getShipCount());
}

void BehaviorShipTravel::end()
{
    if (Actor* ship = getShip())
        ship->stopMoving(false);
    travelling = false;
    movePending = false;
}

void BehaviorShipTravel::testStuck()
{
    Actor* ship = getShip();
    if (!ship)
        return;
    // lastPosition changes only once the ship has left this square, so slow drift adds up: at 0.2
    // units a think along one axis, the third think, at 0.6, counts as movement.
    if (ship->getPosition().isWithinSquare(lastPosition, stillSquare)) {
        if (!ship->isMovingToActiveLevel() && ++stuckCount > maxStuckThinks) {
            travelling = false;
            stuckCount = 0;
        }
        return;
    }
    lastPosition = ship->getPosition();
    stuckCount = 0;
}

bool BehaviorShipTravel::testArrival()
{
    Actor* ship = getShip();
    if (!ship || !travelling || !ship->getPosition().isWithinSquare(destination, settings.successDistance))
        return false;
    ship->stopMoving(false);
    travelling = false;
    return true;
}

void BehaviorShipTravel::setDestination(const Position& goal, bool recordStrength)
{
    destination = goal;
    // The destination is already overwritten here, but travelling stays as it was, which is how
    // seekGoal learns that there was no goal.
    if (goal.level == -1)
        return;
    travelling = true;
    movePending = true;
    Actor* ship = getShip();
    if (!ship || !ship->getLeader(false))
        return;
    ship->setLeader(nullptr);
    if (!recordStrength)
        return;
    Covenant* covenant = getShipCovenant();
    const float strength = covenant ? covenantView(covenant)->getPlanetDefense(ship) : 0.0f;
    ship->setStat(StatInitialGroupStrength, static_cast<int>(std::floor(strength)));
}

void BehaviorShipTravel::issuePendingMove()
{
    if (!movePending)
        return;
    if (Actor* ship = getShip())
        ship->moveTo(destination);
    movePending = false;
}

bool BehaviorShipTravel::shipGone() const
{
    Actor* ship = getShip();
    return !ship || ship->isBeingRemoved();
}

void BehaviorShipTravel::copyTravelSettings(const BehaviorBase* prototype)
{
    const auto* other = dynamic_cast<const BehaviorShipTravel*>(prototype);
    // The cast accepts any ship behaviour, so the type comparison keeps a scout from taking
    // another role's distance.
    if (other && other->getType() == getType())
        settings = other->settings;
}

void BehaviorShipTravel::readSuccessDistance(DatabaseEntry* entry, const char* key)
{
    if (entry)
        settings.successDistance = entry->getFloat(key, 0.0f);
}

void BehaviorShipTravel::travelThink(const std::function<void()>& arrive, const std::function<void()>& pick)
{
    Actor* ship = getShip();
    if (!ship)
        return;
    // testArrival clears travelling, so without the stop below pick would send a ship that has
    // just begun to fade on a new trip. A ship already being removed at this point carries on.
    const bool wasRemoved = ship->isBeingRemoved();
    testStuck();
    if (testArrival())
        arrive();
    // The arrival may have started the ship's fade.
    if (!wasRemoved && ship->isBeingRemoved())
        return;
    if (!travelling)
        pick();
    issuePendingMove();
}

void BehaviorShipTravel::travelEvent(SimpleEvent event, const std::function<void()>& arrive)
{
    if (event == SimpleEventPathFindingFailed) {
        travelling = false;
    } else if (event == SimpleEventPathFindingSuccess) {
        // The test must come before travelling is cleared, because testArrival refuses a ship that
        // is not travelling.
        if (testArrival())
            arrive();
        travelling = false;
    }
}

void BehaviorShipTravel::seekGoal(Position (CovenantView::*goal)(Entity*, const Position&),
                                  bool recordStrength)
{
    Actor* ship = getShip();
    CovenantView* covenant = covenantView(getShipCovenant());
    if (ship && covenant)
        setDestination((covenant->*goal)(ship, ship->getPosition()), recordStrength);
    if (!travelling)
        done = true;
}
