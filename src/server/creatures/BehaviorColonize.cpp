/*
 * Flies a colony ship to the goal its covenant view picks and tries to settle the planet there,
 * with both think and the ship's simple events able to trigger the arrival.
 */
#include "server/creatures/BehaviorColonize.h"

#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

const float colonyShipFadeTime = 5.0f;

} // namespace

void BehaviorColonize::copyFrom(const BehaviorBase* prototype)
{
    copyTravelSettings(prototype);
}

void BehaviorColonize::processBehaviorData(DatabaseEntry* entry)
{
    readSuccessDistance(entry, "ColonizeSuccessDistance");
}

void BehaviorColonize::arrive()
{
    Actor* ship = getShip();
    Covenant* covenant = getShipCovenant();
    if (!ship || !covenant || !gEntityWorld)
        return;
    Actor* planet = gEntityWorld->getPlanetAt(destination);
    if (!planet) {
        covenantView(covenant)->forgetPlanetKnowledge(destination);
        return;
    }
    // On success the guards move to the planet before the ship starts to fade away.
    if (gEntityWorld->colonizePlanet(planet, covenant, false)) {
        gEntityWorld->transferPlanetGuards(ship, planet);
        planet->checkProtected();
        ship->fadeRemove(colonyShipFadeTime);
        return;
    }
    // The planet could not be settled: the covenant is told what its ship found, and the ship is
    // not removed, so it can seek another goal.
    covenantView(covenant)->onEntitySeen(planet);
    covenantView(covenant)->onPlanetConquered(ship, planet);
}

void BehaviorColonize::think(float)
{
    if (shipGone())
        return;
    travelThink([this] { arrive(); }, [this] { seekGoal(&CovenantView::getColonizeGoal, true); });
}

void BehaviorColonize::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (!shipGone())
        travelEvent(event, [this] { arrive(); });
}
