// The computer-run covenant's fleet: the building decision of a planet,
// ship creation with its price memory, equipment from the best technology,
// upgrades and repairs, and the queries ships and planets ask.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "assets/Database.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Money may run into debt this far, never further.
constexpr int MoneyFloor = -2000000000;
// A ship built away from its leader starts this far from it.
constexpr float ShipSpawnDistance = 125.0f;
// Levels are measured on this scale for the choice of hull and type.
constexpr float LevelScale = 100.0f;

// The position in this list is the key shared by the arrays in upgradeShipEquipment. There an item
// belongs to the first base it derives from, so the order decides if an item could match two.
const char* const UpgradeBases[] = {
    "BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile", "BaseEngine",    "BasePowerPlant",
    "BaseArmor",      "BaseShield",           "BaseComputer",      "BaseStructure", "BaseJammer"};
constexpr int UpgradeBaseCount = static_cast<int>(sizeof(UpgradeBases) / sizeof(UpgradeBases[0]));

// createShip indexes this list directly with the world difficulty, so the order must follow that
// enum and the length must cover its range from normal to ultimate.
const char* const RaceShipEnhancements[] = {"EnhancementRaceShip", "EnhancementRaceShipChampion",
                                            "EnhancementRaceShipElite", "EnhancementRaceShipLegendary",
                                            "EnhancementRaceShipUltimate"};

// A chance of zero or less is refused before the draw, so a switched-off ship type uses up no
// random number. A chance of 0.25 fires when the draw falls below 0.25.
bool chanceFires(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

// Prices round up, so 10.2 becomes 11 and a small fraction is never free. The limits are tested
// first because casting a double outside the range of int is undefined.
int ceilToInt(double value)
{
    const double rounded = std::ceil(value);
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

float mineralCostMult()
{
    return gGameRules ? gGameRules->raceShipMineralCostMult : 0.0f;
}

// Zero is a possible result, also when there are no rules. The upgrade and repair methods divide
// by this value and therefore leave early unless it is positive.
float creditsCostMult()
{
    return gGameRules ? gGameRules->raceShipCreditsCostMult : 0.0f;
}

DatabaseEntry* findItemEntry(const String& name)
{
    return gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
}

Position noDestination()
{
    return Position();
}

Actor* asPlanet(Entity* entity)
{
    auto* actor = dynamic_cast<Actor*>(entity);
    return actor && actor->isPlanet() ? actor : nullptr;
}

} // namespace

// ---- Paying ----

bool ActorCovenant::canAffordShip(const Actor* payer, int price, bool ignoreMoney) const
{
    // A ship is paid from two purses: minerals from the payer and money from the covenant. A price
    // of 1000 with multipliers of 0.25 and 0.5 asks for 250 minerals and 500 money. Ignoring money
    // lifts only the second test; the minerals must be there in every case.
    if (!payer)
        return false;
    if (payer->getStat(StatMinerals) < ceilToInt(static_cast<double>(price) * mineralCostMult()))
        return false;
    return ignoreMoney ||
           getStat(CovenantStatMoney) >= ceilToInt(static_cast<double>(price) * creditsCostMult());
}

void ActorCovenant::payForShip(Actor* payer, int price)
{
    // The amounts are rounded as in canAffordShip, so a price that passed the test is charged in
    // the same size. Money is subtracted in 64 bits, since a debt of 1.5 billion less another
    // billion would overflow an int before the floor could catch it.
    const int minerals = ceilToInt(static_cast<double>(price) * mineralCostMult());
    payer->setStat(StatMinerals, std::max(0, payer->getStat(StatMinerals) - minerals));
    // A ship built while money is ignored is charged all the same: only the
    // test is skipped, and the debt shows.
    const int64_t money = static_cast<int64_t>(getStat(CovenantStatMoney)) -
                          ceilToInt(static_cast<double>(price) * creditsCostMult());
    setStat(CovenantStatMoney, static_cast<int>(std::max<int64_t>(money, MoneyFloor)));
}

int ActorCovenant::countGuardsOf(const Entity* leader) const
{
    return gGame ? gEntityWorld->countGroupMembersOfType(leader, CovenantShipRolePlanetGuard) : 0;
}

// ---- Ships ----

Actor* ActorCovenant::createShip(Actor* payer, Entity* leader, int role, bool pay, bool skipCheck,
                                 bool atLeader, bool ignoreMoney, bool cheaper)
{
    // The true price is known only when the ship stands equipped. So the method tests with the
    // remembered price, builds the ship, values it, remembers that value and only then tests again
    // and charges. Null means that no ship was kept.
    if (!payer || !leader || !gGame || !gSpawnSystem || !gGameRules || !definition)
        return nullptr;
    const bool colony = role == CovenantShipRoleColonyShip;
    // The civilian roles are taken as one unbroken range of the enum, from the food freighter to
    // the diplomat ship. A role inserted between them would be treated as civilian, here and in
    // the count of civilianAllowed.
    const bool civilian = role >= CovenantShipRoleFoodFreighter && role <= CovenantShipRoleDiplomatShip;
    // This is a reference, not a copy: the assignment further down updates the remembered price of
    // this kind of ship. The cheaper flag matters only for ships that are neither colony nor
    // civilian.
    int& price = colony     ? colonyShipCost
                 : civilian ? civilianShipCost
                 : cheaper  ? cheapGuardShipCost
                            : guardShipCost;
    // This early test spares the work of building a ship that can't be paid for. A kind not yet
    // priced has a remembered price of zero and costs nothing here, so the real decision falls
    // after the build. Skipping the check skips this test alone, not the later one.
    if (pay && !skipCheck && !canAffordShip(payer, price, ignoreMoney))
        return nullptr;

    Position at = leader->getPosition();
    Position facing;
    bool faceAway = false;
    // A ship at its leader shares its position and looks in a random direction. Otherwise it
    // starts at a distance and takes the leader's position as the point to face away from, so it
    // looks outward.
    if (atLeader) {
        facing = at + randomUnitVector2(0);
    } else {
        at = at + randomUnitVector2(0) * ShipSpawnDistance;
        facing = leader->getPosition();
        faceAway = true;
    }

    MonsterType* type = nullptr;
    int hullIndex = 0;
    if (colony) {
        type = definition->shipColony;
    } else if (civilian) {
        if (role == CovenantShipRoleCruiseLiner)
            type = definition->shipCruise;
        else if (role == CovenantShipRoleDiplomatShip)
            type = definition->shipDiplomat;
        else
            type = definition->shipFreighter;
    } else {
        const int n = static_cast<int>(definition->monsterType.size());
        if (n == 0)
            return nullptr;
        // The level is spread over the list of types. With 8 types, level 50 gives 0.5 * 8 - 1 = 3
        // and level 100 gives 7, the last. Level 5 gives -1 after rounding down and is clamped to
        // 0. The cheaper step down comes before the clamp, so the lowest type stays reachable and
        // the index valid.
        int index = static_cast<int>(std::floor(static_cast<float>(level) / LevelScale * n - 1.0f));
        if (cheaper)
            --index;
        index = std::clamp(index, 0, n - 1);
        type = definition->monsterType[index];
        // Warships use the same index for type and hull, so both lists must grow in step. Colony
        // and civilian ships keep hull 0.
        hullIndex = index;
    }
    if (!type)
        return nullptr;
    auto* ship = dynamic_cast<Actor*>(
        gSpawnSystem->spawnMonster(at, type, level, MonsterRarityNormal, MonsterRarityNormal));
    if (!ship)
        return nullptr;

    // The hull has to be in place before the equipment, since equipShip is handed the ship's
    // current hull and counts its equip locations.
    if (const Hull* hull = gGameRules->getHull(hullIndex))
        ship->setHull(hull, false);
    if (colony) {
        ship->receiveItem(getBestTechnologyFor(findItemEntry("BaseEngine")), true, level, false);
        ship->receiveItem(getBestTechnologyFor(findItemEntry("BaseShield")), true, level, false);
        ship->receiveItem(findItemEntry("BaseColony"), true, level, false);
    } else if (civilian) {
        for (const char* base : {"BaseEngine", "BaseArmor", "BaseWeaponBeam"})
            ship->receiveItem(getBestTechnologyFor(findItemEntry(base)), true, level, false);
    } else {
        equipShip(ship, ship->getHull(), type);
    }

    ship->faceTowards(facing, faceAway);
    applyTraitEffects(ship);
    // Only a guard that the home planet builds for itself gets this enhancement. An escort is paid
    // by the planet too but has another leader, so it goes without.
    if (payer == leader && payer == getHomePlanet() && role == CovenantShipRolePlanetGuard)
        ship->addEnhancement(findItemEntry("EnhancementRaceEliteGuard"));
    // Without a world the difficulty counts as normal. The range test protects the array access
    // below it.
    const int difficulty = gWorld ? gWorld->getDifficulty() : WorldDifficultyLevelNormal;
    if (difficulty >= WorldDifficultyLevelNormal && difficulty <= WorldDifficultyLevelUltimate)
        ship->addEnhancement(findItemEntry(RaceShipEnhancements[difficulty]));

    // The stats are brought up to date after the last item and enhancement, so that the value
    // taken next belongs to the finished ship.
    ship->recalculateStats(true);
    const int worth = covenantRelations()->getShipValue(ship);
    // The price is remembered before the payment is tested. Even a ship that turns out too dear
    // and is removed leaves its price behind, and the next early test can refuse without building.
    if (colony)
        price = ceilToInt(static_cast<double>(worth) *
                          getCovenantMultiplier(CovenantMultiplierTypeColonyShipCost));
    else
        price = worth;

    if (pay) {
        // The remembered price may have been too low, for instance zero or from a lower level, so
        // the real worth is tested again. By now the ship has been spawned and must be taken out
        // of the world on refusal.
        if (!canAffordShip(payer, worth, ignoreMoney)) {
            gEntityWorld->removeEntity(ship, true);
            return nullptr;
        }
        payForShip(payer, worth);
    }
    // Covenant, role and leader are set only after payment, so a ship that was refused never shows
    // up in the leader's group or in the counts made from it.
    ship->setCovenantIndex(covenantIndex);
    ship->setCovenantRole(role);
    if (auto* head = dynamic_cast<Sentient*>(leader))
        head->addFollower(ship, -1);
    return ship;
}

// The weapon kind with the highest known ItemLevel wins, and a draw decides only among equals.
String ActorCovenant::chooseWeaponBase()
{
    const char* const names[] = {"BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile"};
    int levels[3];
    for (int i = 0; i < 3; ++i) {
        const DatabaseEntry* best = getBestTechnologyFor(findItemEntry(names[i]));
        // A kind without technology counts as level 0. If none of the three has any, all tie and
        // the choice is random.
        levels[i] = best ? best->getInt("ItemLevel", 0) : 0;
    }
    const int top = std::max({levels[0], levels[1], levels[2]});
    int tied[3];
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (levels[i] == top)
            tied[count++] = i;
    if (count == 1)
        return names[tied[0]];
    if (count == 2)
        return names[randomFloat(1.0f, 0) < 0.5f ? tied[0] : tied[1]];
    // The first name takes about a third, and a second draw splits the remaining 0.67 in halves of
    // 0.335, so the three come out nearly even.
    if (randomFloat(1.0f, 0) < 0.33f)
        return names[0];
    return names[randomFloat(1.0f, 0) < 0.5f ? 1 : 2];
}

void ActorCovenant::equipSlotType(Actor* ship, const Hull* hull, const MonsterType* monsterType, int slotType)
{
    if (!ship || !hull || !monsterType)
        return;
    const int locations = hull->countEquipLocationsOfSlotType(slotType, ship->getCharacterClass(), false);
    for (int i = 0; i < locations; ++i) {
        // The type names a base for each location. The general weapon base is resolved anew each
        // time, so a ship may carry mixed weapons when technologies tie. The general crew base is
        // replaced by the covenant's own crew if it has one.
        String base = monsterType->getAutoBuildItem(slotType, i);
        if (base == "BaseWeapon")
            base = chooseWeaponBase();
        else if (base == "BaseCrew" && definition && definition->crew)
            base = definition->crew->getName();
        DatabaseEntry* best = getBestTechnologyFor(findItemEntry(base));
        ship->receiveItem(best, true, level, false);
    }
}

void ActorCovenant::equipShip(Actor* ship, const Hull* hull, const MonsterType* monsterType)
{
    if (!ship)
        return;
    constexpr int attributes = 6;
    // The ship's own base attributes are set aside and both base and current values raised to the
    // cap while it receives its items. The restore must stay before the final recalculation, or
    // the ship's stats would be worked out from the caps. The six attributes are addressed as
    // consecutive enum values.
    int own[attributes];
    for (int i = 0; i < attributes; ++i) {
        own[i] = ship->getStat(static_cast<CharacterStat>(StatBaseStrength + i));
        const int cap = gGameRules ? gGameRules->getMaxBaseAttribute(i) : 0;
        ship->setStat(static_cast<CharacterStat>(StatBaseStrength + i), cap);
        ship->setStat(static_cast<CharacterStat>(StatStrength + i), cap);
    }
    // Heavy slots are filled first and light ones last.
    for (int slotType : {ItemSlotTypeHeavy, ItemSlotTypeMedium, ItemSlotTypeLight})
        equipSlotType(ship, hull, monsterType, slotType);
    for (int i = 0; i < attributes; ++i)
        ship->setStat(static_cast<CharacterStat>(StatBaseStrength + i), own[i]);
    ship->recalculateStats(false);
}

// ---- The building decision ----

void ActorCovenant::onPlanetProductionRound(Entity* planet)
{
    // Anything that is not a planet is passed over in silence, so the caller may hand in any
    // entity, null included.
    if (Actor* actor = asPlanet(planet))
        managePlanet(actor);
}

void ActorCovenant::managePlanet(Actor* planet)
{
    // The rest is a list of priorities: the first builder that answers true ends the round, so the
    // order of the calls is the covenant's policy. The status flag stops the whole round, repairs
    // and upgrades included.
    if (!planet || planet->hasStatusEffectFlag("StopsConstruction"))
        return;
    planet->recruitSubraceMonster();
    // The guard need is looked at twice with different multipliers: the initial one here, ahead of
    // everything else, and the ordinary one after starbase and colony ship.
    if (buildPlanetGuard(planet, getCovenantMultiplier(CovenantMultiplierTypeInitialPlanetGuardPowerDesired),
                         true))
        return;
    // War or a beacon whose fleet is not full moves attack ships and their escorts forward. If
    // neither can be built, the round carries on with the peaceful list.
    if (isAtWar() || (getBeacon() && !beaconFleetFull)) {
        if (buildEscort(planet, CovenantShipRoleAttackShip, true) || buildAttackShip(planet, true))
            return;
    }
    // The chain stops at its first success, so the builders behind it neither test nor draw their
    // chances in this round.
    if (buildFoodFreighter(planet) || buildMineralsFreighter(planet) || buildGoodsFreighter(planet) ||
        buildCruiseLiner(planet) || buildDiplomat(planet) ||
        buildEscort(planet, CovenantShipRoleScout, true) ||
        buildEscort(planet, CovenantShipRoleColonyShip, true) || buildScout(planet, true))
        return;
    if (buildStarbase(planet) || buildColonyShip(planet, true) ||
        buildPlanetGuard(planet, getCovenantMultiplier(CovenantMultiplierTypePlanetGuardPowerDesired), true))
        return;
    // Upkeep is reached only when nothing above was built. It spends the planet's minerals before
    // the last builders see them, so repairs come before upgrades and both before further
    // warships.
    repairShips(planet);
    upgradeShipEquipment(planet);
    if (!buildReinforcement(planet) && !buildEscort(planet, CovenantShipRoleAttackShip, true))
        buildAttackShip(planet, true);
}

bool ActorCovenant::buildFreeShip(Actor* planet)
{
    if (!planet || planet->hasStatusEffectFlag("StopsConstruction"))
        return false;
    // The priorities follow managePlanet, but nothing is charged. Civilian ships, starbases,
    // reinforcements and the second guard test are left out, as is the upkeep. A true answer from
    // the guard step means that a need was found, even if no guard came of it.
    if (buildPlanetGuard(planet, getCovenantMultiplier(CovenantMultiplierTypeInitialPlanetGuardPowerDesired),
                         false))
        return true;
    if (isAtWar() || (getBeacon() && !beaconFleetFull)) {
        if (buildEscort(planet, CovenantShipRoleAttackShip, false) || buildAttackShip(planet, false))
            return true;
    }
    return buildEscort(planet, CovenantShipRoleScout, false) ||
           buildEscort(planet, CovenantShipRoleColonyShip, false) || buildScout(planet, false) ||
           buildColonyShip(planet, false) || buildEscort(planet, CovenantShipRoleAttackShip, false) ||
           buildAttackShip(planet, false);
}

bool ActorCovenant::buildPlanetGuard(Actor* planet, float mult, bool pay)
{
    if (!planet || !gGameRules)
        return false;
    const float defense = getPlanetDefense(planet);
    // Two limits end the building: the summed value of the guards and their number. With a need of
    // 1000 and a multiplier of 0.5, a defense of 500 is enough. The number also depends on how
    // many members are active.
    if (defense >= getPlanetDefenseNeeded(planet) * mult ||
        countGuardsOf(planet) >= gGameRules->getMaxPlanetGuards(countActiveMembers(true)))
        return false;
    // A planet without any defense may build while money is ignored, so its first guard can push
    // the covenant into debt, though the minerals are still required. If the regular guard fails
    // and there is no other, a cheaper one is tried.
    if (!createShip(planet, planet, CovenantShipRolePlanetGuard, pay, false, true, defense == 0.0f, false) &&
        countGuardsOf(planet) == 0)
        createShip(planet, planet, CovenantShipRolePlanetGuard, pay, false, true, defense == 0.0f, true);
    // The need was found: the decision ends whether or not a guard came.
    return true;
}

bool ActorCovenant::buildEscort(Actor* planet, int role, bool pay)
{
    if (!planet || !gGameRules)
        return false;
    Array<Entity*> followers;
    planet->getFollowers(followers);
    const int maxGuards = gGameRules->getMaxShipGuards(countActiveMembers(true));
    for (Entity* follower : followers) {
        auto* ship = dynamic_cast<Actor*>(follower);
        if (!ship || ship->covenantRole != role)
            continue;
        // The guard functions accept any leader, so a ship with followers is measured just like a
        // planet. Both limits apply to the ship's own group, not to the planet's.
        if (getPlanetDefense(ship) >= getPlanetDefenseNeeded(ship) || countGuardsOf(ship) >= maxGuards)
            continue;
        // The planet pays and the ship leads. The first ship in need decides the answer: if its
        // escort can't be built, the others are not tried in this call.
        return createShip(planet, ship, CovenantShipRolePlanetGuard, pay, false, true, false, false) !=
               nullptr;
    }
    return false;
}

bool ActorCovenant::buildAttackShip(Actor* planet, bool pay)
{
    // A planet leads at most one attack ship at a time. The next can be built once that one has
    // left its group.
    if (!planet || !gGame || gEntityWorld->countGroupMembersOfType(planet, CovenantShipRoleAttackShip) > 0)
        return false;
    return createShip(planet, planet, CovenantShipRoleAttackShip, pay, false, true, false, false) != nullptr;
}

bool ActorCovenant::buildScout(Actor* planet, bool pay)
{
    if (!planet || !definition)
        return false;
    // The wanted number is rounded down: 3 scouts times 1.5 gives 4. It is compared with the
    // scouts of the whole covenant, so planets share one quota.
    const int wanted = static_cast<int>(std::floor(static_cast<float>(definition->desiredNumScouts) *
                                                   getCovenantMultiplier(CovenantMultiplierTypeNumScouts)));
    if (countMembersWithRole(CovenantShipRoleScout) >= wanted)
        return false;
    return createShip(planet, planet, CovenantShipRoleScout, pay, false, true, false, false) != nullptr;
}

bool ActorCovenant::buildColonyShip(Actor* planet, bool pay)
{
    if (!planet || !gGame || gEntityWorld->countGroupMembersOfType(planet, CovenantShipRoleColonyShip) > 0)
        return false;
    // Without a place to settle no colony ship is built, so none is paid for that would have
    // nowhere to go. The query gets the planet's position because there is no ship yet.
    if (getColonizeGoal(nullptr, planet->getPosition()).level < 0)
        return false;
    return createShip(planet, planet, CovenantShipRoleColonyShip, pay, false, true, false, false) != nullptr;
}

bool ActorCovenant::buildReinforcement(Actor* planet)
{
    // Reinforcements always have to be paid, which is why this method takes no pay flag and
    // buildFreeShip doesn't call it.
    if (!planet || getGuardGoal(nullptr, planet->getPosition()).level < 0)
        return false;
    return createShip(planet, planet, CovenantShipRoleGuardReinforcement, true, false, true, false, false) !=
           nullptr;
}

bool ActorCovenant::buildCivilianShip(Actor* planet, int role, const Position& goal, int& trips)
{
    // A goal with a negative level means there is none.
    if (goal.level < 0)
        return false;
    // While trips are credited the ship costs nothing. The counter is a reference to a member of
    // the covenant and drops only after a ship was really made, so a failed attempt keeps the
    // credit.
    const bool free = trips > 0;
    if (!createShip(planet, planet, role, !free, false, true, false, false))
        return false;
    if (free)
        --trips;
    return true;
}

namespace {

// The chance and the civilian limit come before the goal: the goal queries
// may draw and look far. The limit counts the civilian ships themselves:
// its ships are no town people, and counted so the fleet of liners and
// freighters grew without end.
bool civilianAllowed(const ActorCovenant& covenant, float chance)
{
    if (!covenant.definition || !chanceFires(chance))
        return false;
    int civilians = 0;
    for (int role = CovenantShipRoleFoodFreighter; role <= CovenantShipRoleDiplomatShip; ++role)
        civilians += covenant.countMembersWithRole(role);
    return civilians < covenant.definition->maxNumCivilianShips;
}

} // namespace

bool ActorCovenant::buildFoodFreighter(Actor* planet)
{
    // A missing definition gives a chance of zero, which civilianAllowed refuses.
    if (!planet || !civilianAllowed(*this, definition ? definition->shipChanceFreighterFood : 0.0f))
        return false;
    if (!buildCivilianShip(planet, CovenantShipRoleFoodFreighter, getFoodFreighterGoal(nullptr, planet),
                           freighterTrips))
        return false;
    // The cargo leaves the planet only when the freighter exists. A planet with 30 food and a load
    // of 50 ends at 0, not below.
    const int food = gGameRules ? gGameRules->foodPerFreighter : 0;
    planet->setStat(StatFood, std::max(0, planet->getStat(StatFood) - food));
    return true;
}

bool ActorCovenant::buildMineralsFreighter(Actor* planet)
{
    if (!planet || !civilianAllowed(*this, definition ? definition->shipChanceFreighterMinerals : 0.0f))
        return false;
    if (!buildCivilianShip(planet, CovenantShipRoleMineralsFreighter,
                           getMineralsFreighterGoal(nullptr, planet), freighterTrips))
        return false;
    // The load grows or shrinks with the covenant's level through the rules, and comes on top of
    // any minerals already paid for the ship itself.
    const int minerals = gGameRules ? gGameRules->getMineralsPerFreighter(level) : 0;
    planet->setStat(StatMinerals, std::max(0, planet->getStat(StatMinerals) - minerals));
    return true;
}

bool ActorCovenant::buildGoodsFreighter(Actor* planet)
{
    if (!planet || !civilianAllowed(*this, definition ? definition->shipChanceFreighterQuestGood : 0.0f))
        return false;
    // Goods take nothing from the planet's stock. The free trips come from the same counter as for
    // food and minerals, so the three kinds of freighter compete for them.
    return buildCivilianShip(planet, CovenantShipRoleGoodsFreighter, getGoodsFreighterGoal(nullptr, planet),
                             freighterTrips);
}

bool ActorCovenant::buildCruiseLiner(Actor* planet)
{
    if (!planet || !civilianAllowed(*this, definition ? definition->shipChanceCruiseLiner : 0.0f))
        return false;
    // Liners count their free trips apart from the freighters, and so do the diplomats below.
    return buildCivilianShip(planet, CovenantShipRoleCruiseLiner, getCruiseLinerGoal(nullptr, planet),
                             cruiseTrips);
}

bool ActorCovenant::buildDiplomat(Actor* planet)
{
    if (!planet || !civilianAllowed(*this, definition ? definition->shipChanceDiplomat : 0.0f))
        return false;
    return buildCivilianShip(planet, CovenantShipRoleDiplomatShip, getDiplomatGoal(nullptr, planet),
                             diplomatTrips);
}

// ---- Defence ----

float ActorCovenant::getPlanetDefense(const Entity* planet) const
{
    const auto* leader = dynamic_cast<const Sentient*>(planet);
    if (!leader || !gGame)
        return 0.0f;
    // Defense is the summed value of the direct followers with the guard role, in the same measure
    // as ship prices. Attack ships and scouts in the group don't count, nor do the escorts that
    // follow them.
    Array<Entity*> followers;
    leader->getFollowers(followers);
    float defense = 0.0f;
    for (Entity* follower : followers) {
        const auto* ship = dynamic_cast<const Actor*>(follower);
        if (ship && ship->covenantRole == CovenantShipRolePlanetGuard)
            defense += static_cast<float>(covenantRelations()->getShipValue(ship));
    }
    return defense;
}

float ActorCovenant::getTimeUntilGuardAffordable(const Entity* entity) const
{
    auto* planet = asPlanet(const_cast<Entity*>(entity));
    if (!planet || !gGameRules || !gGame)
        return 0.0f;
    // The need is judged as in the first guard test of managePlanet. Zero comes back if that need
    // is met or the guard limit is reached, so zero here doesn't mean that a guard is about to be
    // built.
    const float defense = getPlanetDefense(planet);
    const int guards = countGuardsOf(planet);
    if (defense >= getPlanetDefenseNeeded(planet) *
                       getCovenantMultiplier(CovenantMultiplierTypeInitialPlanetGuardPowerDesired) ||
        guards >= gGameRules->getMaxPlanetGuards(countActiveMembers(true)))
        return 0.0f;
    // A planet without guards is measured by the cheaper price, because buildPlanetGuard falls
    // back to that one when no guard is there.
    const bool cheaper = guards == 0;
    int price = cheaper ? cheapGuardShipCost : guardShipCost;
    if (price == 0) {
        // Only the price memory changes: a probe guard is made and taken
        // away at once to learn what a guard costs.
        auto* self = const_cast<ActorCovenant*>(this);
        if (Actor* probe = self->createShip(planet, planet, CovenantShipRolePlanetGuard, false, false, true,
                                            false, cheaper))
            gEntityWorld->removeEntity(probe, true);
        price = cheaper ? cheapGuardShipCost : guardShipCost;
    }
    const int minerals = ceilToInt(static_cast<double>(price) * mineralCostMult());
    const int have = planet->getStat(StatMinerals);
    float wait = 0.0f;
    const float roundTime = gGameRules->planetResourcesTime;
    // Production per round is turned into a rate per minute: 20 minerals in a round of 30 seconds
    // make 40. A lack of 100 then takes 100 / 40 * 60 = 150 seconds.
    const float perMinute =
        roundTime > 0.0f ? planet->getMineralsProduction(planet->getPopulation(), true) * 60.0f / roundTime
                         : 0.0f;
    if (have < minerals && perMinute > 0.0f)
        wait = static_cast<float>(minerals - have) / perMinute * 60.0f;
    // Minerals arrive in rounds, so the answer is never shorter than the time left in the current
    // one. The covenant's money plays no part in the estimate.
    return std::max(wait, planet->getResourcesTimeLeft());
}

// ---- Upkeep of the fleet ----

void ActorCovenant::upgradeShipEquipment(Actor* planet)
{
    if (!planet || creditsCostMult() <= 0.0f || !gDatabase)
        return;
    // The best technology of each line is looked up at most once per call, and only if a ship
    // carries such an item. The separate looked flag is needed because null is a valid answer and
    // must be remembered as well.
    DatabaseEntry* bases[UpgradeBaseCount];
    DatabaseEntry* best[UpgradeBaseCount];
    bool looked[UpgradeBaseCount] = {};
    for (int i = 0; i < UpgradeBaseCount; ++i) {
        bases[i] = findItemEntry(UpgradeBases[i]);
        best[i] = nullptr;
    }
    Array<Entity*> followers;
    planet->getFollowers(followers);
    for (Entity* follower : followers) {
        auto* ship = dynamic_cast<Actor*>(follower);
        Inventory* inventory = ship && !ship->isStarbase() ? ship->getInventory() : nullptr;
        if (!inventory)
            continue;
        bool changed = false;
        const int slots = inventory->getInventorySize(Hull::equipmentInventory);
        for (int slot = 0; slot < slots; ++slot) {
            ItemBase* item = inventory->getItem(Hull::equipmentInventory, slot);
            const DatabaseEntry* entry = item ? item->getDatabaseEntry() : nullptr;
            if (!entry)
                continue;
            int line = -1;
            for (int i = 0; i < UpgradeBaseCount && line < 0; ++i)
                if (bases[i] && entry->isDerivedFrom(bases[i]))
                    line = i;
            if (line < 0)
                continue;
            if (!looked[line]) {
                best[line] = getBestTechnologyFor(bases[line]);
                looked[line] = true;
            }
            // Only a strictly higher ItemLevel counts. Equal items stay, or the planet would pay
            // again each round for the same equipment.
            if (!best[line] || best[line]->getInt("ItemLevel", 0) <= entry->getInt("ItemLevel", 0))
                continue;
            // The new item belongs to this loop until it is put into the slot. It is finished with
            // its modifiers before it is priced, since the price comes from its value.
            ItemBase* better = SpawnSystem::newItem(best[line]);
            if (!better)
                continue;
            better->applyModifiers();
            better->validate();
            // The value is converted into minerals by the ratio of the two ship cost multipliers:
            // 1000 with 0.2 for minerals and 0.5 for credits costs 400. The early return keeps the
            // divisor above zero.
            const int price =
                ceilToInt(static_cast<double>(better->getValue()) * mineralCostMult() / creditsCostMult());
            // The loop goes on after a refusal, as a later slot or ship may need something
            // cheaper.
            if (planet->getStat(StatMinerals) < price) {
                delete better;
                continue;
            }
            planet->setStat(StatMinerals, planet->getStat(StatMinerals) - price);
            // The old item is taken out and destroyed before the new one goes in, so the slot is
            // empty at that moment and nothing is left without an owner.
            delete inventory->removeItem(Hull::equipmentInventory, slot);
            inventory->setItem(Hull::equipmentInventory, slot, better);
            changed = true;
        }
        // One recalculation per ship is enough, after its last exchange.
        if (changed)
            ship->recalculateStats(false);
    }
}

void ActorCovenant::repairShips(Actor* planet)
{
    auto* vendor = dynamic_cast<Vendor*>(planet);
    if (!vendor || creditsCostMult() <= 0.0f)
        return;
    // The vendor's item serves as a price tag and names the effect. It isn't taken from stock, so
    // one item is enough for the whole group.
    const Item* repair = vendor->getStockItemOfType(VendorSlotHealthBoost);
    if (!repair)
        return;
    const int price =
        ceilToInt(static_cast<double>(repair->getValue(false)) * mineralCostMult() / creditsCostMult());
    Array<Entity*> followers;
    planet->getFollowers(followers);
    for (Entity* follower : followers) {
        // The price is the same for every ship, so once the planet can't pay there is no point in
        // looking further.
        if (planet->getStat(StatMinerals) < price)
            break;
        auto* ship = dynamic_cast<Actor*>(follower);
        if (!ship)
            continue;
        // Both health and armor plating must be full. A ship with whole health but damaged plating
        // is still repaired and pays the full price.
        const bool whole = ship->getHealth() >= ship->getMaxHealth() &&
                           ship->getStat(StatArmorPlating) >= ship->getStat(StatMaxArmorPlating);
        bool fighting = false;
        // A hate list may hold enemies that are gone or dead. Only a living one counts as a fight,
        // otherwise old entries would keep a ship from repairs.
        for (const EnemyInfo& info : ship->getHateList())
            if (info.enemy.get() && info.enemy->isAlive())
                fighting = true;
        if (whole || fighting)
            continue;
        planet->setStat(StatMinerals, planet->getStat(StatMinerals) - price);
        ship->addStatusEffectByName(repair->useEffectName, ship, repair->level, false);
    }
}

bool ActorCovenant::removeOneShip(Entity* planet)
{
    Actor* owner = asPlanet(planet);
    if (!owner)
        return false;
    Array<Entity*> followers;
    owner->getFollowers(followers);
    for (Entity* follower : followers) {
        auto* ship = dynamic_cast<Actor*>(follower);
        if (!ship || ship->isStarbase())
            continue;
        Array<Entity*> escorts;
        ship->getFollowers(escorts);
        // If the chosen ship leads others, its first escort goes in its place. Repeated calls thus
        // empty a group before its leader, and no escort is left without one.
        Entity* leaving = escorts.empty() ? ship : escorts[0];
        leaving->fadeRemove(1.0f);
        return true;
    }
    return false;
}

// ---- Destinations ----

namespace {

// The destination of a goods freighter or cruise liner: a random planet of
// this covenant (with the chance to stay at home) or of another.
Entity* pickTripPlanet(ActorCovenant& covenant, Entity* ship, Entity* home, float ownChance)
{
    Covenant* target = nullptr;
    const Entity* exclude = nullptr;
    // On a trip within the covenant the starting planet is excluded, or the ship could be sent to
    // where it already is. A planet that is still deciding passes itself as home; a ship under way
    // passes none and its leader is used. A trip abroad needs no exclusion.
    if (ownChance > 0.0f && chanceFires(ownChance)) {
        target = &covenant;
        const auto* sentient = dynamic_cast<const Sentient*>(ship);
        exclude = home ? home : sentient ? sentient->getLeader() : nullptr;
    } else if (gGame) {
        target = covenantRelations()->getRandomCovenant(false, &covenant, false, false, false, false, Position(), false,
                                          false, false, false);
    }
    return target ? target->getRandomPlanet(exclude) : nullptr;
}

} // namespace

Position ActorCovenant::getGoodsFreighterGoal(Entity* ship, Entity* home)
{
    const float own = definition ? definition->chanceQuestGoodFreighterToOwnCovenant : 0.0f;
    Entity* planet = pickTripPlanet(*this, ship, home, own);
    // One planet is drawn and not replaced. If it doesn't ask for an item the trip is dropped for
    // now, so a goods freighter may fail to find a goal although another planet would have suited.
    if (!planet || !gGame || !questBoard()->isNeededItemQuestGiver(planet))
        return noDestination();
    return planet->getPosition();
}

Position ActorCovenant::getCruiseLinerGoal(Entity* ship, Entity* home)
{
    const float own = definition ? definition->chanceCruiseToOwnCovenant : 0.0f;
    Entity* planet = pickTripPlanet(*this, ship, home, own);
    return planet ? planet->getPosition() : noDestination();
}

void ActorCovenant::forgetPlanetKnowledge(const Position& position)
{
    for (size_t i = 0; i < planetKnowledge.size(); ++i) {
        // Positions match within a tolerance of 0.5, and empty entries are skipped. At most one
        // entry is forgotten per call, and the return right after the erase keeps the loop from
        // going on over shifted elements.
        if (planetKnowledge[i] && planetKnowledge[i]->position.isWithinSquare(position, 0.5f)) {
            planetKnowledge.erase(planetKnowledge.begin() + static_cast<long>(i));
            return;
        }
    }
}
