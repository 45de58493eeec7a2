#include "server/creatures/BehaviorScout.h"

#include "assets/Database.h"
#include "server/creatures/Actor.h"
#include "server/game/Covenant.h"

void BehaviorScout::copyFrom(const BehaviorBase* prototype)
{
    if (const auto* other = dynamic_cast<const BehaviorScout*>(prototype))
        successDistance = other->successDistance;
}

void BehaviorScout::processBehaviorData(DatabaseEntry* entry)
{
    if (entry)
        successDistance = entry->getFloat("ScoutSuccessDistance", 0.0f);
}

void BehaviorScout::arrive()
{
    if (Covenant* covenant = getShipCovenant())
        covenant->onPositionVisited(destination);
}

void BehaviorScout::think(float)
{
    Actor* ship = getShip();
    if (!ship)
        return;
    testStuck();
    if (testArrival())
        arrive();
    if (!travelling) {
        if (Covenant* covenant = getShipCovenant())
            setDestination(covenant->getExplorationGoal(ship, ship->getPosition()), true);
        if (!travelling)
            done = true;
    }
    issuePendingMove();
}

void BehaviorScout::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (event == SimpleEventPathFindingFailed) {
        travelling = false;
    } else if (event == SimpleEventPathFindingSuccess) {
        if (testArrival())
            arrive();
        travelling = false;
    }
}
