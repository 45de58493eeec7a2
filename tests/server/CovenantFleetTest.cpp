// A computer-run covenant's ships: the warship type by level, the price
// memory and payment, the weapon choice, the building decision of a planet,
// free freighters, race enhancements, defence and the planet memory.
#include <cmath>

#include "rules/Hull.h"
#include "rules/ItemStatNames.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Inventory.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"

#include "CovenantFleetTestWorld.h"

namespace {

using fleettests::FleetWorld;

class CovenantFleetTest : public FleetWorld {
  protected:
    // The planet both pays and leads, so the guard counts among its followers. With pay false the
    // guard is built whatever the planet and the covenant hold.
    Actor* buildGuard(bool pay, bool cheaper = false)
    {
        return covenant->createShip(planet, planet, CovenantShipRolePlanetGuard, pay, false, true, false,
                                    cheaper);
    }
    // Rounded up as the charge is, so one mineral less than this is too little.
    int mineralsFor(int price)
    {
        return static_cast<int>(std::ceil(price * gGameRules->raceShipMineralCostMult));
    }
};

TEST_F(CovenantFleetTest, TheWarshipTypeAndHullFollowTheCovenantLevel)
{
    struct Case {
        int level;
        bool cheaper;
        int index;
    };
    // Three types share the levels up to 100: 50 still gives the first, 67 the second and 100 the
    // third. The cheaper choice goes one type down, from 2 to 1 at level 100, and stays at the
    // first where there is nothing below.
    const Case cases[] = {{50, false, 0}, {100, false, 2}, {100, true, 1}, {10, true, 0}, {67, false, 1}};
    for (const Case& c : cases) {
        covenant->level = c.level;
        Actor* ship = buildGuard(false, c.cheaper);
        ASSERT_NE(ship, nullptr) << c.level;
        EXPECT_EQ(ship->getMonsterType(), def.monsterType[c.index]) << c.level << " " << c.cheaper;
        ASSERT_NE(ship->getHull(), nullptr);
        EXPECT_EQ(ship->getHull()->getIndex(), c.index) << c.level << " " << c.cheaper;
        EXPECT_EQ(ship->getCovenantIndex(), covenant->covenantIndex);
        EXPECT_EQ(ship->covenantRole, CovenantShipRolePlanetGuard);
        EXPECT_EQ(ship->getLeader(), planet);
    }
}

TEST_F(CovenantFleetTest, WithoutWarshipTypesNoWarshipIsBuilt)
{
    def.monsterType.clear();
    EXPECT_EQ(buildGuard(false), nullptr);
    // A scout is drawn from the same list of warship types, so it fails in the same way as a
    // guard.
    EXPECT_EQ(covenant->createShip(planet, nullptr, CovenantShipRoleScout, false, false, true, false, false),
              nullptr);
}

TEST_F(CovenantFleetTest, TheFirstShipOfAClassPassesTheCheckAndTheNextIsTestedAgainstItsPrice)
{
    // Nothing to pay with: the first guard passes the check at price 0, is
    // priced, and only then refused.
    planet->setStat(StatMinerals, 0);
    covenant->setStat(CovenantStatMoney, 0);
    EXPECT_EQ(buildGuard(true), nullptr);
    const int price = covenant->guardShipCost;
    ASSERT_GT(price, 0) << "the refused guard was still priced";
    EXPECT_EQ(countFollowers(planet, CovenantShipRolePlanetGuard), 0) << "and removed";

    // Rich enough: built and paid in minerals and money.
    makeRich(planet);
    Actor* guard = buildGuard(true);
    ASSERT_NE(guard, nullptr);
    // The worth is asked for after the build because it depends on what the ship was equipped
    // with; the charge follows the real ship, not an estimate made before it.
    const int worth = game().getCovenantRelations().getShipValue(guard);
    EXPECT_EQ(planet->getStat(StatMinerals), 1000000 - mineralsFor(worth));
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 1000000 - worth);

    // One mineral short of the remembered price: refused before anything is
    // made, so the memory keeps what the test put there.
    covenant->guardShipCost = 5000;
    planet->setStat(StatMinerals, mineralsFor(5000) - 1);
    EXPECT_EQ(buildGuard(true), nullptr);
    EXPECT_EQ(covenant->guardShipCost, 5000);
    // Still the one guard paid for above: a refusal leaves no ship behind.
    EXPECT_EQ(countFollowers(planet, CovenantShipRolePlanetGuard), 1);

    // Money is tested too, unless it is ignored; the debt is still charged.
    planet->setStat(StatMinerals, 1000000);
    // One short of the remembered 5000 while minerals are plentiful, so money alone decides.
    covenant->setStat(CovenantStatMoney, 4999);
    EXPECT_EQ(buildGuard(true), nullptr);
    ASSERT_NE(
        covenant->createShip(planet, planet, CovenantShipRolePlanetGuard, true, false, true, true, false),
        nullptr);
    // Ignoring money lifts the test, not the charge: the price still goes off the covenant's
    // money.
    EXPECT_LT(covenant->getStat(CovenantStatMoney), 4999);
}

TEST_F(CovenantFleetTest, AColonyShipRemembersItsWorthTimesTheColonyCostMultiplier)
{
    covenant->multipliers[CovenantMultiplierTypeColonyShipCost] = 2.5f;
    makeRich(planet);
    Actor* colony =
        covenant->createShip(planet, planet, CovenantShipRoleColonyShip, true, false, true, false, false);
    ASSERT_NE(colony, nullptr);
    EXPECT_EQ(colony->getMonsterType(), def.shipColony);
    const int worth = game().getCovenantRelations().getShipValue(colony);
    // The multiplier enters the remembered price, rounded up, and not the worth of the ship
    // itself. A ship worth 101 would be remembered as 253, from 252.5.
    EXPECT_EQ(covenant->colonyShipCost, static_cast<int>(std::ceil(worth * 2.5f)));
    EXPECT_EQ(covenant->guardShipCost, 0) << "each class keeps its own price";

    // The next colony ship is checked against that price.
    const int remembered = covenant->colonyShipCost;
    // One mineral below what the remembered price asks. The refusal comes before a ship is made,
    // which is why the memory stays unchanged.
    planet->setStat(StatMinerals, mineralsFor(remembered) - 1);
    EXPECT_EQ(
        covenant->createShip(planet, planet, CovenantShipRoleColonyShip, true, false, true, false, false),
        nullptr);
    EXPECT_EQ(covenant->colonyShipCost, remembered);
}

TEST_F(CovenantFleetTest, AShipIsWorthItsHullLevelAndEverythingItHasEquipped)
{
    Actor* guard = buildGuard(false);
    ASSERT_NE(guard, nullptr);
    const int hullWorth = static_cast<int>(
        std::floor(gGameRules->getItemStatValue(ItemStatHullLevel, guard->getStat(StatLevel))));
    int worn = 0;
    // Keeps the first empty slot, so the blade added later displaces nothing and its value is the
    // whole difference.
    int freeSlot = -1;
    for (int slot = 0; slot < EquipedLocationCount; ++slot) {
        if (const ItemBase* item = guard->getItem(Hull::equipmentInventory, slot))
            worn += item->getValue(true);
        else if (freeSlot < 0)
            freeSlot = slot;
    }
    EXPECT_EQ(game().getCovenantRelations().getShipValue(guard), hullWorth + worn);

    // Whatever it is given to wear adds its value.
    ASSERT_GE(freeSlot, 0);
    ItemBase* blade = SpawnSystem::newItem(entry("WeaponDagger12"));
    ASSERT_NE(blade, nullptr);
    const int bladeWorth = blade->getValue(true);
    ASSERT_GT(bladeWorth, 0);
    // A null result shows that no item was pushed out of the slot; a displaced one would have
    // changed the sum.
    ASSERT_EQ(guard->getInventory()->setItem(Hull::equipmentInventory, freeSlot, blade), nullptr);
    EXPECT_EQ(game().getCovenantRelations().getShipValue(guard), hullWorth + worn + bladeWorth);
    EXPECT_EQ(game().getCovenantRelations().getShipValue(nullptr), 0);
}

TEST_F(CovenantFleetTest, CivilianShipsTakeTheirRacesTypes)
{
    struct Case {
        int role;
        MonsterType* type;
    };
    const Case cases[] = {{CovenantShipRoleFoodFreighter, def.shipFreighter},
                          {CovenantShipRoleMineralsFreighter, def.shipFreighter},
                          {CovenantShipRoleGoodsFreighter, def.shipFreighter},
                          {CovenantShipRoleCruiseLiner, def.shipCruise},
                          {CovenantShipRoleDiplomatShip, def.shipDiplomat}};
    for (const Case& c : cases) {
        Actor* ship = covenant->createShip(planet, planet, c.role, false, false, false, false, false);
        ASSERT_NE(ship, nullptr) << c.role;
        EXPECT_EQ(ship->getMonsterType(), c.type) << c.role;
        EXPECT_EQ(ship->covenantRole, c.role);
        // The price is remembered even though these ships were not paid for, and the civilian
        // roles share one memory, so it holds the worth of the latest.
        EXPECT_EQ(covenant->civilianShipCost, game().getCovenantRelations().getShipValue(ship)) << c.role;
    }
}

TEST_F(CovenantFleetTest, EqualWeaponLevelsAreDrawnBeamAboutOneTimeInThree)
{
    // The names and the priority multipliers are matched by position. Equal multipliers and equal
    // levels leave the draw alone to decide.
    def.researchTechName = {"BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile"};
    def.researchTechPriorityMult = {1.0f, 1.0f, 1.0f};
    covenant->level = 1;
    covenant->technologies = {entry("TestBeam20"), entry("TestBallistics20"), entry("TestMissile20")};
    const int draws = 3000;
    int beams = 0;
    int ballistics = 0;
    for (int i = 0; i < draws; ++i) {
        const String base = covenant->chooseWeaponBase();
        beams += base == "BaseWeaponBeam";
        ballistics += base == "BaseWeaponBallistics";
    }
    // Beam takes 0.33 and the other two split the remaining 0.67, which is 0.335 each. Over 3000
    // draws the spread of such a share is below 0.01, so the tolerance of 0.04 hardly ever fails
    // by chance.
    EXPECT_NEAR(static_cast<float>(beams) / draws, 0.33f, 0.04f);
    EXPECT_NEAR(static_cast<float>(ballistics) / draws, 0.335f, 0.04f);

    // A higher level wins outright.
    covenant->technologies.push_back(entry("TestBallistics30"));
    // The best technologies found by the earlier draws are kept here; without clearing them the
    // new level 30 entry could go unnoticed.
    covenant->bestTechnologies.clear();
    // Twenty draws in a row could not plausibly all agree if the choice were still a draw among
    // three.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(covenant->chooseWeaponBase(), "BaseWeaponBallistics");
}

TEST_F(CovenantFleetTest, TheRaceEnhancementFollowsTheWorldDifficultyUpToUltimate)
{
    // Indexed by difficulty. Above the fifth level the entry is null, which means none of the five
    // enhancements, not a repeat of the last one.
    const char* const expected[WorldDifficultyLevelCount] = {"EnhancementRaceShip",
                                                             "EnhancementRaceShipChampion",
                                                             "EnhancementRaceShipElite",
                                                             "EnhancementRaceShipLegendary",
                                                             "EnhancementRaceShipUltimate",
                                                             nullptr,
                                                             nullptr,
                                                             nullptr};
    const char* const all[] = {"EnhancementRaceShip", "EnhancementRaceShipChampion",
                               "EnhancementRaceShipElite", "EnhancementRaceShipLegendary",
                               "EnhancementRaceShipUltimate"};
    for (int difficulty = 0; difficulty < WorldDifficultyLevelCount; ++difficulty) {
        gWorld->difficulty = difficulty;
        Actor* ship =
            covenant->createShip(planet, planet, CovenantShipRoleScout, false, false, false, false, false);
        ASSERT_NE(ship, nullptr);
        // Tests all five names, so a ship that also carried a lower enhancement would fail. A null
        // entry is caught before it is made into a String.
        for (const char* name : all)
            EXPECT_EQ(ship->hasStatusEffect(name),
                      expected[difficulty] && String(name) == expected[difficulty])
                << difficulty << " " << name;
    }
}

TEST_F(CovenantFleetTest, OnlyAGuardOfTheHomePlanetBuiltThereIsElite)
{
    covenant->homePlanet = planet;
    Actor* other = addPlanet(Vector2(900.0f, 900.0f));
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        Actor* payer;
        Entity* leader;
        int role;
        bool elite;
    };
    // The second case changes the role alone and the third the planet alone, so each shows that
    // its condition is needed.
    const Case cases[] = {{"home guard", planet, planet, CovenantShipRolePlanetGuard, true},
                          {"home attack ship", planet, planet, CovenantShipRoleAttackShip, false},
                          {"guard of another planet", other, other, CovenantShipRolePlanetGuard, false}};
    for (const Case& c : cases) {
        Actor* ship = covenant->createShip(c.payer, c.leader, c.role, false, false, true, false, false);
        ASSERT_NE(ship, nullptr) << c.name;
        EXPECT_EQ(ship->hasStatusEffect("EnhancementRaceEliteGuard"), c.elite) << c.name;
    }
}

TEST_F(CovenantFleetTest, APlanetGuardNeedEndsTheDecisionEvenWhenNoGuardCouldBeBuilt)
{
    def.planetGuardPowerMult = 1000.0f;
    gGameRules->maxPlanetGuards = 3;
    // Makes sure the need really exists; otherwise the true result below would prove nothing.
    ASSERT_GT(covenant->getPlanetDefenseNeeded(planet), 0.0f);
    planet->setStat(StatMinerals, 0);
    covenant->setStat(CovenantStatMoney, 0);
    // True means that the decision is taken, not that a ship was made. A caller that took it for a
    // ship built would go wrong here, where nothing can be paid.
    EXPECT_TRUE(covenant->buildPlanetGuard(planet, 1.0f, true));
    EXPECT_EQ(countFollowers(planet, CovenantShipRolePlanetGuard), 0);

    // Its defence met, there is no need.
    def.planetGuardPowerMult = 0.0f;
    EXPECT_FALSE(covenant->buildPlanetGuard(planet, 1.0f, true));
}

TEST_F(CovenantFleetTest, APlanetsDefenseIsTheWorthOfItsGuards)
{
    EXPECT_FLOAT_EQ(covenant->getPlanetDefense(nullptr), 0.0f);
    EXPECT_FLOAT_EQ(covenant->getPlanetDefense(planet), 0.0f);
    Actor* first = buildGuard(false);
    Actor* second = buildGuard(false, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The scout follows the planet too but is no guard, so its worth must stay out of the sum.
    ASSERT_NE(covenant->createShip(planet, planet, CovenantShipRoleScout, false, false, true, false, false),
              nullptr);
    // Both guards are summed at their own worth, the cheaper one included, so this is not a count
    // times one price.
    EXPECT_FLOAT_EQ(covenant->getPlanetDefense(planet),
                    static_cast<float>(game().getCovenantRelations().getShipValue(first) + game().getCovenantRelations().getShipValue(second)));
}

TEST_F(CovenantFleetTest, AFreighterBuiltOnAFreeTripCostsNothing)
{
    Actor* hungry = addPlanet(Vector2(900.0f, 900.0f));
    ASSERT_NE(hungry, nullptr);
    // A chance of 1, room for five ships, food to spare here and none on the other planet remove
    // every reason to refuse except the price.
    def.shipChanceFreighterFood = 1.0f;
    def.maxNumCivilianShips = 5;
    gGameRules->foodPerFreighter = 10;
    planet->setStat(StatFood, 1000);
    hungry->setStat(StatFood, 0);
    // With nothing to pay with, the build can succeed only through a free trip.
    planet->setStat(StatMinerals, 0);
    covenant->setStat(CovenantStatMoney, 0);
    covenant->freighterTrips = 2;
    ASSERT_TRUE(covenant->buildFoodFreighter(planet));
    EXPECT_EQ(covenant->freighterTrips, 1);
    EXPECT_EQ(countFollowers(planet, CovenantShipRoleFoodFreighter), 1);
    EXPECT_EQ(planet->getStat(StatMinerals), 0);
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 0);
    // The load leaves the planet's store when the ship is built: 1000 - 10 = 990. A free trip
    // spares the price, not the food.
    EXPECT_EQ(planet->getStat(StatFood), 990) << "the freighter's load";

    // Without a free trip it must be paid for.
    covenant->freighterTrips = 0;
    EXPECT_FALSE(covenant->buildFoodFreighter(planet));
    EXPECT_EQ(countFollowers(planet, CovenantShipRoleFoodFreighter), 1);
}

TEST_F(CovenantFleetTest, TheCivilianLimitAndAZeroChanceBuildNoFreighter)
{
    Actor* hungry = addPlanet(Vector2(900.0f, 900.0f));
    ASSERT_NE(hungry, nullptr);
    gGameRules->foodPerFreighter = 10;
    planet->setStat(StatFood, 1000);
    // Free trips rule out the price as the reason for a refusal. They are still 5 afterwards, so a
    // build that is refused uses none.
    covenant->freighterTrips = 5;
    struct Case {
        float chance;
        int limit;
    };
    // One reason at a time: a chance of 0 with room for five ships, then a certain chance with no
    // room at all.
    for (const Case& c : {Case{0.0f, 5}, Case{1.0f, 0}}) {
        def.shipChanceFreighterFood = c.chance;
        def.maxNumCivilianShips = c.limit;
        EXPECT_FALSE(covenant->buildFoodFreighter(planet)) << c.chance << " " << c.limit;
    }
    EXPECT_EQ(covenant->freighterTrips, 5);

    // The limit counts the civilian ships it has: up to it and no further.
    def.shipChanceFreighterFood = 1.0f;
    // Two are built and the third is refused, although three free trips remain.
    def.maxNumCivilianShips = 2;
    hungry->setStat(StatFood, 0);
    EXPECT_TRUE(covenant->buildFoodFreighter(planet));
    EXPECT_TRUE(covenant->buildFoodFreighter(planet));
    EXPECT_FALSE(covenant->buildFoodFreighter(planet));
    EXPECT_EQ(countFollowers(planet, CovenantShipRoleFoodFreighter), 2);
}

TEST_F(CovenantFleetTest, ARemovedShipIsTheFirstShipOrTheEscortItLeads)
{
    EXPECT_FALSE(covenant->removeOneShip(planet)) << "no ship yet";
    EXPECT_FALSE(covenant->removeOneShip(nullptr));
    Actor* scout =
        covenant->createShip(planet, planet, CovenantShipRoleScout, false, false, true, false, false);
    ASSERT_NE(scout, nullptr);
    // Led by the scout rather than the planet, so it is not among the planet's own followers.
    Actor* escort =
        covenant->createShip(planet, scout, CovenantShipRolePlanetGuard, false, false, true, false, false);
    ASSERT_NE(escort, nullptr);
    ASSERT_EQ(escort->getLeader(), scout);
    // The scout is the first ship found, but its escort goes in its place. Both pointers can still
    // be read afterwards, because removal only marks the ship at this point.
    EXPECT_TRUE(covenant->removeOneShip(planet));
    EXPECT_TRUE(escort->isBeingRemoved());
    EXPECT_FALSE(scout->isBeingRemoved());
}

TEST_F(CovenantFleetTest, ForgettingAPlanetDropsTheFirstEntryWithinHalfAUnit)
{
    // Appends, so the calls below fix the order of the entries, on which the search depends.
    auto know = [&](float x) {
        auto knowledge = std::make_unique<PlanetKnowledge>();
        knowledge->position = Position(1, Vector2(x, 100.0f));
        covenant->planetKnowledge.push_back(std::move(knowledge));
    };
    know(100.0f);
    know(100.3f);
    know(300.0f);
    // The distances are 0.4 to the first entry and 0.1 to the second. Both are within half a unit,
    // and the first goes although the second is nearer.
    covenant->forgetPlanetKnowledge(Position(1, Vector2(100.4f, 100.0f)));
    ASSERT_EQ(covenant->planetKnowledge.size(), 2u);
    EXPECT_FLOAT_EQ(covenant->planetKnowledge[0]->position.x, 100.3f) << "the first within reach went";
    covenant->forgetPlanetKnowledge(Position(1, Vector2(200.0f, 100.0f)));
    EXPECT_EQ(covenant->planetKnowledge.size(), 2u) << "nothing near";
    covenant->forgetPlanetKnowledge(Position(2, Vector2(300.0f, 100.0f)));
    EXPECT_EQ(covenant->planetKnowledge.size(), 2u) << "another level";
}

TEST_F(CovenantFleetTest, ACruiseLinerGoesToAnotherOfItsOwnPlanetsOrToAnotherCovenant)
{
    def.chanceCruiseToOwnCovenant = 1.0f;
    // A negative level is how a goal says that there is no destination, so callers have to test it
    // before using the position.
    EXPECT_LT(covenant->getCruiseLinerGoal(nullptr, planet).level, 0) << "its only planet is the home";
    Actor* other = addPlanet(Vector2(900.0f, 900.0f));
    ASSERT_NE(other, nullptr);
    // With the home left out, the new planet is the one possible goal, and the result does not
    // depend on a draw.
    const Position goal = covenant->getCruiseLinerGoal(nullptr, planet);
    EXPECT_EQ(goal.level, other->getPosition().level);
    EXPECT_FLOAT_EQ(goal.x, other->getPosition().x);

    // No other covenant stands: no destination.
    def.chanceCruiseToOwnCovenant = 0.0f;
    EXPECT_LT(covenant->getCruiseLinerGoal(nullptr, planet).level, 0);
    // Goods go only where a quest waits for them.
    def.chanceQuestGoodFreighterToOwnCovenant = 1.0f;
    EXPECT_LT(covenant->getGoodsFreighterGoal(nullptr, planet).level, 0);
}

TEST_F(CovenantFleetTest, AFinishedProductionRoundIsThePlanetsBuildingDecision)
{
    def.planetGuardPowerMult = 1000.0f;
    gGameRules->maxPlanetGuards = 3;
    makeRich(planet);
    // One round builds one guard, although a need this large is far from met and there is money
    // for more.
    covenant->onPlanetProductionRound(planet);
    EXPECT_EQ(countFollowers(planet, CovenantShipRolePlanetGuard), 1) << "the round is the planet's decision";
}

} // namespace

namespace {

// The shipped races can build every ship and station the code asks for,
// and every entry the fleet code names exists.
class ShippedFleetTest : public ::testing::Test {
  protected:
    void TearDown() override { spawnworld::unmake(world); }
    // Declared before world, so it is destroyed after the world that was made with it.
    SpawnSystem spawns;
    ServerTestWorld world;
};

TEST_F(ShippedFleetTest, EveryRaceCarriesAFullFleetAndTheNamedEntriesExist)
{
    ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns));
    int races = 0;
    for (const CovenantDefinition* definition : gGameRules->covenantDefinitions) {
        // The player's race and entries that serve only as a base for others are not expected to
        // carry a fleet.
        if (definition->getName() == "RacePlayer" || definition->getDatabaseEntry()->isBaseOnly())
            continue;
        SCOPED_TRACE(definition->getName());
        ++races;
        // The warship index reaches 2 at full level, so a shorter list would not cover it.
        ASSERT_GE(definition->monsterType.size(), 3u);
        // Warships fill their hulls from the auto-build lists.
        for (const MonsterType* type : definition->monsterType)
            EXPECT_FALSE(type->autoBuildLightItem.empty()) << type->getEntryName();
        EXPECT_NE(definition->shipFreighter, nullptr);
        EXPECT_NE(definition->shipCruise, nullptr);
        EXPECT_NE(definition->shipColony, nullptr);
        EXPECT_NE(definition->shipDiplomat, nullptr);
        EXPECT_NE(definition->crew, nullptr);
        for (const DatabaseEntry* station : {definition->starbaseFood, definition->starbaseMinerals,
                                             definition->starbaseTech, definition->starbaseMoney}) {
            // Has to stop the test, since the next line reads the station's name. The entry alone
            // is not enough: a monster type must exist under that name.
            ASSERT_NE(station, nullptr);
            EXPECT_NE(gGameRules->findMonsterType(station->getName()), nullptr) << station->getName();
        }
        ASSERT_FALSE(definition->starbaseMilitary.empty());
        for (const DatabaseEntry* station : definition->starbaseMilitary) {
            const MonsterType* type = gGameRules->findMonsterType(station->getName());
            ASSERT_NE(type, nullptr) << station->getName();
            ASSERT_NE(type->archetype, nullptr);
            EXPECT_TRUE(type->archetype->starbaseMilitary) << station->getName();
        }
        EXPECT_GT(definition->shipChanceFreighterFood, 0.0f);
        EXPECT_LT(definition->shipChanceFreighterFood, 1.0f) << "a chance, not a percentage";
        EXPECT_LT(definition->starbaseGateChance, 1.0f) << "a chance, not a percentage";
    }
    // Without a minimum the test would pass even if the loop had skipped every definition.
    EXPECT_GE(races, 6);
    for (const char* name :
         {"BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile", "BaseEngine", "BasePowerPlant",
          "BaseArmor", "BaseShield", "BaseComputer", "BaseStructure", "BaseJammer", "BaseColony",
          "EnhancementRaceEliteGuard", "EnhancementRaceShip", "EnhancementRaceShipChampion",
          "EnhancementRaceShipElite", "EnhancementRaceShipLegendary", "EnhancementRaceShipUltimate"})
        EXPECT_NE(gDatabase->findEntry(name), nullptr) << name;
    // A colony ship gets its pod from the spawn lists.
    Item* pod =
        dynamic_cast<Item*>(gSpawnSystem->createItemFromSpawnList(20, gDatabase->findEntry("BaseColony"), 0));
    EXPECT_NE(pod, nullptr);
    // The item was not placed in an inventory, so it is freed here; deleting null does nothing if
    // the check above failed.
    delete pod;
}

} // namespace
