/*
 * Sends a ship with the spare guard role to a planet chosen through the covenant's guard goal and
 * makes it that planet's guard on arrival. think and processSimpleEvent both hand arrive to the
 * inherited travel code, and arrive checks ownership and the guard limit again, because either may
 * have changed during the flight. The new role makes shouldRun false, and that ends the behaviour.
 */
#include "server/creatures/BehaviorTransfer.h"

#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

void BehaviorTransfer::copyFrom(const BehaviorBase* prototype)
{
    copyTravelSettings(prototype);
}

void BehaviorTransfer::processBehaviorData(DatabaseEntry* entry)
{
    readSuccessDistance(entry, "SuccessDistance");
}

bool BehaviorTransfer::shouldRun()
{
    Actor* ship = getShip();
    return ship && getShipCovenant() && ship->covenantRole == ShipRoleGuardTransfer;
}

void BehaviorTransfer::think(float)
{
    if (shipGone())
        return;
    // Becoming a guard on arrival ends the search.
    travelThink([this] { arrive(); },
                [this] {
                    if (shouldRun())
                        seekGoal(&CovenantView::getGuardGoal, false);
                });
}

void BehaviorTransfer::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (!shipGone())
        travelEvent(event, [this] { arrive(); });
}

void BehaviorTransfer::arrive()
{
    Actor* ship = getShip();
    Covenant* covenant = getShipCovenant();
    Actor* planet = gEntityWorld ? gEntityWorld->getPlanetAt(destination) : nullptr;
    if (!ship || !covenant || !planet || planet->getCovenant() != covenant || !gGameRules)
        return;
    const int guards = gEntityWorld->countGroupMembersOfType(planet, ShipRoleGuard);
    // With a limit of 3, a planet that already has 3 guards turns the ship away with its role
    // unchanged.
    if (guards >= gGameRules->getMaxShipGuards(covenantView(covenant)->getShipCount()))
        return;
    ship->setCovenantRole(ShipRoleGuard);
    planet->addFollower(ship, -1);
    ship->setHomePosition(planet->getPosition());
}
