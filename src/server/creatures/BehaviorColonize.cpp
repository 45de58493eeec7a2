#include "server/creatures/BehaviorColonize.h"

#include "assets/Database.h"
#include "server/creatures/Actor.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"

namespace {

const float colonyShipFadeTime = 5.0f;

} // namespace

void BehaviorColonize::copyFrom(const BehaviorBase* prototype)
{
    if (const auto* other = dynamic_cast<const BehaviorColonize*>(prototype))
        successDistance = other->successDistance;
}

void BehaviorColonize::processBehaviorData(DatabaseEntry* entry)
{
    if (entry)
        successDistance = entry->getFloat("ColonizeSuccessDistance", 0.0f);
}

void BehaviorColonize::arrive()
{
    Actor* ship = getShip();
    Covenant* covenant = getShipCovenant();
    if (!ship || !covenant || !gGame)
        return;
    Actor* planet = gGame->getPlanetAt(destination);
    if (!planet) {
        covenant->forgetPlanetKnowledge(destination);
        return;
    }
    if (gGame->colonizePlanet(planet, covenant, false)) {
        gGame->transferPlanetGuards(ship, planet);
        planet->checkProtected();
        ship->fadeRemove(colonyShipFadeTime);
        return;
    }
    covenant->onEntitySeen(planet);
    covenant->onPlanetConquered(ship, planet);
}

void BehaviorColonize::think(float)
{
    Actor* ship = getShip();
    if (!ship || ship->isBeingRemoved())
        return;
    testStuck();
    if (testArrival())
        arrive();
    // The arrival may have started the ship's fade.
    if (ship->isBeingRemoved())
        return;
    if (!travelling) {
        if (Covenant* covenant = getShipCovenant())
            setDestination(covenant->getColonizeGoal(ship, ship->getPosition()), true);
        if (!travelling)
            done = true;
    }
    issuePendingMove();
}

void BehaviorColonize::processSimpleEvent(SimpleEvent event, Entity*)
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
