#include "server/creatures/BehaviorTransfer.h"

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"

void BehaviorTransfer::copyFrom(const BehaviorBase* prototype)
{
    if (const auto* other = dynamic_cast<const BehaviorTransfer*>(prototype))
        successDistance = other->successDistance;
}

void BehaviorTransfer::processBehaviorData(DatabaseEntry* entry)
{
    if (entry)
        successDistance = entry->getFloat("SuccessDistance", 0.0f);
}

bool BehaviorTransfer::shouldRun()
{
    Actor* ship = getShip();
    return ship && getShipCovenant() && ship->covenantRole == ShipRoleGuardTransfer;
}

void BehaviorTransfer::think(float)
{
    Actor* ship = getShip();
    if (!ship || ship->isBeingRemoved())
        return;
    testStuck();
    if (testArrival())
        arrive();
    if (!travelling && shouldRun()) {
        if (Covenant* covenant = getShipCovenant())
            setDestination(covenant->getGuardGoal(ship, ship->getPosition()), false);
        if (!travelling)
            done = true;
    }
    issuePendingMove();
}

void BehaviorTransfer::processSimpleEvent(SimpleEvent event, Entity*)
{
    Actor* ship = getShip();
    if (!ship || ship->isBeingRemoved())
        return;
    if (event == SimpleEventPathFindingFailed) {
        travelling = false;
    } else if (event == SimpleEventPathFindingSuccess) {
        if (testArrival())
            arrive();
        travelling = false;
    }
}

void BehaviorTransfer::arrive()
{
    Actor* ship = getShip();
    Covenant* covenant = getShipCovenant();
    Actor* planet = gGame ? gGame->getPlanetAt(destination) : nullptr;
    if (!ship || !covenant || !planet || planet->getCovenant() != covenant || !gGameRules)
        return;
    const int guards = gGame->countGroupMembersOfType(planet, ShipRoleGuard);
    if (guards >= gGameRules->getMaxShipGuards(covenant->getShipCount()))
        return;
    ship->setCovenantRole(ShipRoleGuard);
    planet->addFollower(ship, -1);
    ship->setHomePosition(planet->getPosition());
}
