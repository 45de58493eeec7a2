/*
 * Sends freighters, cruise liners and diplomats to planets and applies what they bring. The ship's
 * covenantRole decides everything: shouldRun accepts the delivery roles, pickDestination asks the
 * covenant view for that role's goal, and deliver applies that role's effect. think and the ship's
 * simple events can both lead to arrive, which finds the planet at the destination and hands it to
 * deliver. A completed delivery is reported to the covenant and the ship fades away; a refused one
 * leaves the ship in place.
 */
#include "server/creatures/BehaviorDeliver.h"

#include <algorithm>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

namespace {

const float deliveredFadeTime = 5.0f;
const int diplomacyCause = 9;

// The tourists' money a cruise liner brings at the covenant's level.
int touristMoney(int level)
{
    if (!gGameRules)
        return 0;
    // Level 1 or below earns just the base. With a base of 100 and 10 per level, level 3 brings
    // 100 + 2 * 10 = 120.
    const float perLevel =
        level > 1 ? static_cast<float>(level - 1) * gGameRules->moneyPerCruiseLinerPerLevel : 0.0f;
    return static_cast<int>(std::floor(gGameRules->moneyPerCruiseLinerBase + perLevel));
}

void addCovenantMoney(CovenantView& covenant, int amount)
{
    int money = covenant.getStat(CovenantStatMoney) + amount;
    // The cap applies only when maxMoney is above 0; otherwise money grows without this limit.
    if (gGameRules && gGameRules->maxMoney > 0)
        money = std::min(money, gGameRules->maxMoney);
    covenant.setStat(CovenantStatMoney, money);
}

// A floating text over the planet for the players who can see it.
void showOverPlanet(Actor& planet, const String& text)
{
    if (!gEntityWorld || !gGameRules)
        return;
    gEntityWorld->sendToPlayersNear(formatString("dmg %d ^c000%s", planet.getEntityNumber(), text.c_str()),
                             planet.getPosition(), gGameRules->onScreenDistance, nullptr);
}

} // namespace

void BehaviorDeliver::copyFrom(const BehaviorBase* prototype)
{
    copyTravelSettings(prototype);
}

void BehaviorDeliver::processBehaviorData(DatabaseEntry* entry)
{
    readSuccessDistance(entry, "SuccessDistance");
}

bool BehaviorDeliver::shouldRun()
{
    Actor* ship = getShip();
    // The range test relies on the delivery roles lying side by side in the enum, from food
    // freighter to diplomat. A new delivery role must fall inside it and get a case in both
    // switches below.
    return ship && getShipCovenant() && ship->covenantRole >= ShipRoleFoodFreighter &&
           ship->covenantRole <= ShipRoleDiplomat;
}

void BehaviorDeliver::pickDestination()
{
    Actor* ship = getShip();
    CovenantView* covenant = covenantView(getShipCovenant());
    if (!ship || !covenant)
        return;
    // Null when the ship has no leader or the leader is not an Actor; the goal searches receive it
    // as it is.
    auto* home = dynamic_cast<Actor*>(ship->getLeader(false));
    Position goal;
    switch (ship->covenantRole) {
    case ShipRoleFoodFreighter:
        goal = covenant->getFoodFreighterGoal(ship, home);
        break;
    case ShipRoleMineralsFreighter:
        goal = covenant->getMineralsFreighterGoal(ship, home);
        break;
    case ShipRoleGoodsFreighter:
        goal = covenant->getGoodsFreighterGoal(ship, home);
        break;
    case ShipRoleCruiseLiner:
        goal = covenant->getCruiseLinerGoal(ship, home);
        break;
    case ShipRoleDiplomat:
        goal = covenant->getDiplomatGoal(ship, home);
        break;
    default:
        // Any other role keeps its present destination.
        return;
    }
    setDestination(goal, true);
}

void BehaviorDeliver::think(float)
{
    if (shipGone())
        return;
    travelThink([this] { arrive(); }, [this] { pickDestination(); });
}

void BehaviorDeliver::processSimpleEvent(SimpleEvent event, Entity*)
{
    if (!shipGone())
        travelEvent(event, [this] { arrive(); });
}

void BehaviorDeliver::arrive()
{
    Covenant* covenant = getShipCovenant();
    Actor* planet = gEntityWorld ? gEntityWorld->getPlanetAt(destination) : nullptr;
    if (!planet) {
        // Nothing stands at the destination, so the covenant drops what it believed about that
        // place.
        if (covenant)
            covenantView(covenant)->forgetPlanetKnowledge(destination);
        return;
    }
    deliver(*planet);
}

bool BehaviorDeliver::deliver(Actor& planet)
{
    Actor* ship = getShip();
    Covenant* covenant = getShipCovenant();
    Covenant* planetCovenant = planet.getCovenant();
    // A planet without a covenant accepts no delivery, whatever the role.
    if (!ship || !covenant || !planetCovenant || !gGameRules)
        return false;
    covenantView(covenant)->onEntitySeen(&planet);
    const bool own = planetCovenant == covenant;
    const int role = ship->covenantRole;
    switch (role) {
    case ShipRoleFoodFreighter: {
        // Food and minerals count only on the covenant's own planets; elsewhere the ship keeps its
        // load and is not removed.
        if (!own)
            return false;
        const int amount = gGameRules->foodPerFreighter;
        planet.setStat(StatFood, planet.getStat(StatFood) + amount);
        showOverPlanet(planet, LocalizationSystem::makeKey("FoodFreighterPrint", "%d", amount));
        break;
    }
    case ShipRoleMineralsFreighter: {
        if (!own)
            return false;
        const int amount = gGameRules->getMineralsPerFreighter(covenantView(covenant)->level);
        planet.setStat(StatMinerals, planet.getStat(StatMinerals) + amount);
        showOverPlanet(planet, LocalizationSystem::makeKey("MineralsFreighterPrint", "%d", amount));
        break;
    }
    case ShipRoleGoodsFreighter:
        showOverPlanet(planet, LocalizationSystem::makeKey("GoodsFreighterPrint"));
        break;
    case ShipRoleCruiseLiner: {
        const int amount = touristMoney(covenantView(covenant)->level);
        // Both sides earn, so a liner at home pays its covenant twice.
        addCovenantMoney(*covenantView(covenant), amount);
        // The balance is read afresh for each payment, so at home the second adds to the first:
        // 500 with an amount of 120 becomes 620, then 740, unless the cap stops it.
        addCovenantMoney(*covenantView(planetCovenant), amount);
        showOverPlanet(planet, LocalizationSystem::makeKey("TouristPrint", "%d", amount));
        break;
    }
    case ShipRoleDiplomat: {
        // A diplomat has no effect at home, as it changes the relation between two different
        // covenants.
        if (own)
            return false;
        // Each covenant changes its view of the other by the value in its own definition, so the
        // two changes can differ; a side without a definition changes by 0. The text over the
        // planet shows the planet's side.
        const float ours = covenantView(covenant)->definition
                               ? covenantView(covenant)->definition->relationChangeDiplomatShip
                               : 0.0f;
        const float theirs = covenantView(planetCovenant)->definition
                                 ? covenantView(planetCovenant)->definition->relationChangeDiplomatShip
                                 : 0.0f;
        covenantView(covenant)->changeRelationSigned(covenantView(planetCovenant)->covenantIndex, ours,
                                                     diplomacyCause);
        covenantView(planetCovenant)
            ->changeRelationSigned(covenantView(covenant)->covenantIndex, theirs, diplomacyCause);
        showOverPlanet(planet, LocalizationSystem::makeKey("DiplomatPrint", "%.1f", theirs));
        break;
    }
    default:
        return false;
    }
    // Seen a second time, now that the delivery may have changed the planet.
    covenantView(covenant)->onEntitySeen(&planet);
    // Goods freighters use a chance of 1 on any covenant's planet. The other roles use the rules'
    // chance at home and 0 abroad, so a diplomat, or a liner at a foreign planet, never brings a
    // needed item.
    float chance = 0.0f;
    if (role == ShipRoleGoodsFreighter)
        chance = 1.0f;
    else if (own)
        chance = gGameRules->deliveryNeededItemChance;
    if (chance > 0.0f && randomFloat(1.0f, 0) < chance && gEntityWorld)
        gEntityWorld->deliverNeededItem(&planet, covenant, gGameRules->chanceToDeliveryIfPlayerHasQuest);
    // Reached only after a delivery that counted; every refusal above returns first, so those
    // trips are not reported as completed.
    covenantView(covenant)->onTripCompleted(role);
    ship->fadeRemove(deliveredFadeTime);
    return true;
}
