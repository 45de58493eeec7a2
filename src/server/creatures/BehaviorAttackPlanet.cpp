/*
 * Sends a ship toward its covenant's attack goal and announces the attack once the ship is close
 * to it. think picks a destination whenever the ship is not travelling, path events end the
 * current leg, and the announced flag keeps the message from repeating while the goal stays the
 * same.
 */
#include "server/creatures/BehaviorAttackPlanet.h"

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "shared/World.h"

namespace {

bool isAtWarWithAnyone(const CovenantView& covenant)
{
    if (!gEntityWorld)
        return false;
    for (int i = 0; i < gEntityWorld->getNumCovenants(); ++i) {
        // Covenants without a view and the covenant itself are skipped; one enemy is enough.
        const CovenantView* other = covenantView(gEntityWorld->getCovenant(i));
        if (other && other != &covenant && covenant.isEnemy(other))
            return true;
    }
    return false;
}

bool samePlace(const Position& a, const Position& b)
{
    return a.level == b.level && a.x == b.x && a.y == b.y;
}

} // namespace

bool BehaviorAttackPlanet::shouldRun()
{
    Covenant* covenant = getShipCovenant();
    return covenant && isAtWarWithAnyone(*covenantView(covenant)) && canLaunch(ShipRoleAttackShip);
}

void BehaviorAttackPlanet::pickDestination()
{
    Actor* ship = getShip();
    Covenant* covenant = getShipCovenant();
    if (!ship || !covenant)
        return;
    // The old destination must be saved before setDestination replaces it, since the comparison
    // below needs both.
    if (destination.level != -1)
        previousDestination = destination;
    const Position goal = covenantView(covenant)->getAttackGoal(ship, ship->getPosition());
    // Only a changed goal allows a new announcement. Picking x 5, y 5 on level 2 again after a
    // path event keeps announced as it was, while x 9, y 5 clears it.
    if (previousDestination.level != -1 && !samePlace(previousDestination, goal))
        announced = false;
    setDestination(goal, true);
}

void BehaviorAttackPlanet::think(float)
{
    Actor* ship = getShip();
    if (!ship)
        return;
    testStuck();
    if (!travelling) {
        // If no journey results from picking, there is nowhere to go and the behavior marks itself
        // done.
        pickDestination();
        if (!travelling)
            done = true;
    }
    issuePendingMove();
    // Without game rules the range is 0, and as no distance is below 0, nothing is announced.
    const float sight = gGameRules ? gGameRules->onScreenDistance : 0.0f;
    if (travelling && !announced && ship->getPosition().getDistanceTo(destination) < sight)
        announce();
}

void BehaviorAttackPlanet::announce()
{
    Actor* ship = getShip();
    Covenant* attacker = getShipCovenant();
    Actor* planet = gEntityWorld ? gEntityWorld->getPlanetAt(destination) : nullptr;
    if (!planet) {
        // No planet stands at the destination, so the covenant forgets what it knew of that place
        // and the run ends without an announcement.
        if (attacker)
            covenantView(attacker)->forgetPlanetKnowledge(destination);
        done = true;
        return;
    }
    Covenant* defender = planet->getCovenant();
    if (ship && attacker && defender) {
        const String attackerName = gEntityWorld->getCovenantName(covenantView(attacker)->covenantIndex);
        const String levelName = gWorld ? gWorld->getLevelName(destination.level) : String();
        gEntityWorld->broadcastRelationMessage(
            attacker, defender, nullptr,
            LocalizationSystem::makeKey("RaceXAttackPlanetYinZ", "%s %s %s", attackerName.c_str(),
                                        gEntityWorld->getEntityDisplayName(planet, true).c_str(), levelName.c_str()),
            CovenantTreatyNone, 0);
        Covenant* players = gEntityWorld->getCovenant(gEntityWorld->getPlayerCovenantIndex());
        // The defender speaks to the players' covenant only when a player is on that level, the
        // defender is computer run and the two are not enemies.
        if (players && gEntityWorld->isPlayerOnLevel(destination.level) &&
            covenantView(defender)->isComputerRun() &&
            !covenantView(defender)->isEnemy(covenantView(players)))
            covenantView(defender)->sayStatement(
                players, "DiplomacyTextEnemyAttackingPlanet",
                formatString("%s %s", attackerName.c_str(),
                             gEntityWorld->getEntityDisplayName(planet).c_str()));
    }
    // Set even when no message could be sent for lack of a defender, so think does not try again
    // each tick.
    announced = true;
}

void BehaviorAttackPlanet::processSimpleEvent(SimpleEvent event, Entity*)
{
    // Success and failure are treated alike: the leg is over, and the next think asks for the
    // attack goal again.
    if (event == SimpleEventPathFindingFailed || event == SimpleEventPathFindingSuccess)
        travelling = false;
}
