// A computer-run covenant's stations: the kind by the planets'
// production, the military limit and planet, the price, the placement and
// the announcement.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "shared/Level.h"

#include "CovenantFleetTestWorld.h"

namespace {

using fleettests::FleetWorld;

// Serves both as the rule for how far a station stands from its planet and as the yardstick for
// the distance checks.
constexpr float Reach = 100.0f;

// Fixture that adds station prices, limits and a listening player to the fleet world. Only a
// military station entry is set at first, so a test that wants the production kinds calls
// withProductionStations.
class CovenantStationTest : public FleetWorld {
  protected:
    void SetUp() override
    {
        FleetWorld::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before its members are used.
        if (HasFatalFailure())
            return;
        gGameRules->starbaseDistanceFromPlanet = Reach;
        // setSizeMult writes through worldSizeIndex, so there must be an entry and the index must
        // not be negative.
        if (gWorld->worldSizes.empty())
            gWorld->worldSizes.push_back(WorldSize());
        if (gWorld->worldSizeIndex < 0)
            gWorld->worldSizeIndex = 0;
        setSizeMult(1.0f);
        def.starbaseMilitary = {entry("StationMeravinMilitary1")};
        def.maxMilitaryStarbases = 3;
        def.starbaseCostNonMilitaryBase = 100.0f;
        def.starbaseCostNonMilitaryPerLevel = 10.0f;
        def.starbaseCostMilitaryBase = 300.0f;
        def.starbaseCostMilitaryPerLevel = 30.0f;
        // Announcements reach a player whose covenant is at peace with it.
        players = new Covenant;
        players->playerControlled = true;
        world.addCovenant(players);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenant(players);
        // Peace is set from both sides, as each covenant keeps its own treaties.
        covenant->setTreaty(players->covenantIndex, CovenantTreatyPeace);
        players->setTreaty(covenant->covenantIndex, CovenantTreatyPeace);
        // Messages from the setup are dropped, so the counts in the tests start at 0.
        world.connection.clear();
    }
    void setSizeMult(float mult) { gWorld->worldSizes[gWorld->worldSizeIndex].sectionMinLevelsMult = mult; }
    void withProductionStations()
    {
        def.starbaseFood = entry("StationMeravinFood");
        def.starbaseMinerals = entry("StationMeravinMinerals");
        def.starbaseTech = entry("StationMeravinTech");
        def.starbaseMoney = entry("StationMeravinMoney");
    }
    // A finished station of the entry beside leader.
    Actor* addStation(Actor* leader, const char* entryName)
    {
        // The station is put in place directly, around buildStarbase: nothing is paid, no limit is
        // checked and nothing is announced. It counts as the leader's once it is added as a
        // follower.
        auto* station = new Actor;
        station->setMonsterType(type(entryName), 1, false);
        station->setPosition(leader->getPosition() + Vector2(0.0f, 30.0f));
        EXPECT_NE(game().getEntityTable().addEntity(station), -1);
        station->setCovenantIndex(covenant->covenantIndex);
        leader->addFollower(station, -1);
        return station;
    }
    Actor* stationOf(const Actor* leader) { return leader->getFirstStarbase(); }
    String stationEntryOf(const Actor* leader)
    {
        const Actor* station = stationOf(leader);
        // Without a station, or with one that has no entry, the name is empty, so a comparison
        // fails instead of following a null pointer.
        return station && station->getDatabaseEntry() ? station->getDatabaseEntry()->getName() : String();
    }
    int announcementsWith(const char* key)
    {
        int count = 0;
        // Counts lines that contain the key, once per line. The prefix XInYBuildingZ finds both
        // kinds of announcement, while the two full keys do not match each other.
        for (const String& line : world.connection.linesOf(player))
            if (line.find(key) != String::npos)
                ++count;
        return count;
    }
    void clearConnectors(int level)
    {
        if (Level* at = gWorld->getLevel(level))
            at->connectors.clear();
    }

    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
};

TEST_F(CovenantStationTest, TheMilitaryLimitGrowsWithTheWorldSize)
{
    struct Case {
        int max;
        float mult;
        int limit;
    };
    // The limit is the maximum times the size factor, and a half goes up: 3 * 0.5 = 1.5 gives 2,
    // as does 5 * 0.3. A factor of 0 leaves no stations at all.
    const Case cases[] = {{3, 0.5f, 2}, {3, 1.0f, 3}, {5, 0.3f, 2}, {0, 1.0f, 0}, {4, 0.0f, 0}};
    for (const Case& c : cases) {
        def.maxMilitaryStarbases = c.max;
        setSizeMult(c.mult);
        EXPECT_EQ(covenant->getMaxMilitaryStarbases(), c.limit) << c.max << " x " << c.mult;
    }
}

TEST_F(CovenantStationTest, TheMostValuablePlanetIsChosenForAMilitaryStationOncePerTurn)
{
    Actor* richer = addPlanet(Vector2(900.0f, 900.0f), "PlanetTerranHuge");
    ASSERT_NE(richer, nullptr);
    ASSERT_GT(covenant->getPlanetValue(richer, true, nullptr, false),
              covenant->getPlanetValue(planet, true, nullptr, false));
    // Asking about the poorer planet already makes the choice for the turn. It falls on richer, so
    // this planet is refused.
    EXPECT_FALSE(covenant->mayBuildMilitaryStarbase(planet));
    EXPECT_TRUE(covenant->mayBuildMilitaryStarbase(richer));
    EXPECT_TRUE(covenant->militaryStarbasePlanetChosen);

    // Within the turn the choice stands, though that planet has a station now.
    addStation(richer, "StationMeravinFood");
    EXPECT_TRUE(covenant->mayBuildMilitaryStarbase(richer));
    EXPECT_FALSE(covenant->mayBuildMilitaryStarbase(planet));
    // The next turn passes it over.
    covenant->militaryStarbasePlanetChosen = false;
    EXPECT_TRUE(covenant->mayBuildMilitaryStarbase(planet));

    // At the limit no planet may.
    addStation(richer, "StationMeravinMilitary1");
    // planet is the chosen one at this point, so the refusal comes from the limit alone: one
    // military station exists and one is allowed.
    def.maxMilitaryStarbases = 1;
    EXPECT_FALSE(covenant->mayBuildMilitaryStarbase(planet));
    EXPECT_FALSE(covenant->mayBuildMilitaryStarbase(nullptr));
}

TEST_F(CovenantStationTest, TheFoodStationElsewhereSendsTheBestFoodPlanetToTheNextKind)
{
    withProductionStations();
    Actor* other = addPlanet(Vector2(900.0f, 900.0f));
    ASSERT_NE(other, nullptr);
    other->setPopulation(10.0f, false);
    // Food is now covered by the other planet, so the choice for planet moves on from food to
    // minerals.
    addStation(other, "StationMeravinFood");
    makeRich(planet);
    ASSERT_TRUE(covenant->buildStarbase(planet));
    EXPECT_EQ(stationEntryOf(planet), "StationMeravinMinerals");
    EXPECT_FALSE(covenant->buildStarbase(planet)) << "one station a planet";
}

TEST_F(CovenantStationTest, TheNonMilitaryPriceIsTheBaseAloneAtLevelOne)
{
    withProductionStations();
    struct Case {
        int level;
        int price;
    };
    // The price is 100 plus 10 for each level above the first: 100 at level 1 and 100 + 3 * 10 =
    // 130 at level 4. It is due twice, in the planet's minerals and in the covenant's money.
    for (const Case& c : {Case{1, 100}, Case{4, 130}}) {
        covenant->level = c.level;
        // One short of either half: nothing.
        planet->setStat(StatMinerals, c.price - 1);
        covenant->setStat(CovenantStatMoney, c.price);
        EXPECT_FALSE(covenant->buildStarbase(planet)) << c.level;
        planet->setStat(StatMinerals, c.price);
        covenant->setStat(CovenantStatMoney, c.price - 1);
        EXPECT_FALSE(covenant->buildStarbase(planet)) << c.level;
        // Just enough: built, and both are spent.
        covenant->setStat(CovenantStatMoney, c.price);
        ASSERT_TRUE(covenant->buildStarbase(planet)) << c.level;
        EXPECT_EQ(planet->getStat(StatMinerals), 0) << c.level;
        EXPECT_EQ(covenant->getStat(CovenantStatMoney), 0) << c.level;
        Actor* station = stationOf(planet);
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->getCovenantIndex(), covenant->covenantIndex);
        // The planet takes one station, so it is removed before the next level is tried.
        game().getEntityTable().removeEntity(station, true);
    }
}

TEST_F(CovenantStationTest, AGateChanceWithoutJumpGatesBuildsBesideThePlanet)
{
    // A chance of 1 makes the covenant want a gate every time. With the connectors cleared there
    // is none, and it falls back to the planet.
    def.starbaseGateChance = 1.0f;
    clearConnectors(planet->getPosition().level);
    makeRich(planet);
    ASSERT_TRUE(covenant->buildStarbase(planet));
    Actor* station = stationOf(planet);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(stationEntryOf(planet), "StationMeravinMilitary1");
    // Anything from 50 to 150 away is accepted, which leaves room for the placement to vary around
    // the rule's distance.
    EXPECT_NEAR(planet->getDistanceTo(station, false), Reach, 0.5f * Reach);
    EXPECT_EQ(announcementsWith("XInYBuildingZStation"), 1);
    EXPECT_EQ(announcementsWith("XInYBuildingZGateStation"), 0);
    // The whole line is rebuilt from the planet, the level and the station's name key, so the
    // arguments and their order are checked and not just the key.
    const String news = LocalizationSystem::makeKey(
        "XInYBuildingZStation", "%s %s %s", game().getNews().getEntityDisplayName(planet, true).c_str(),
        gWorld->getLevelName(planet->getPosition().level).c_str(), "$$StationMeravinMilitary1Name$$");
    EXPECT_EQ(announcementsWith(news.c_str()), 1);
}

TEST_F(CovenantStationTest, AJumpGateWithoutAStationTakesTheGateStation)
{
    def.starbaseGateChance = 1.0f;
    Level* level = gWorld->getLevel(planet->getPosition().level);
    ASSERT_NE(level, nullptr);
    LevelPointConnector gate;
    gate.position = Position(planet->getPosition().level, Vector2(900.0f, 500.0f));
    gate.targetLevel = 0;
    // Replaces the level's connectors with this single gate, so there is no doubt which one the
    // station belongs to.
    level->connectors = {gate};
    makeRich(planet);
    ASSERT_TRUE(covenant->buildStarbase(planet));
    Actor* station = stationOf(planet);
    ASSERT_NE(station, nullptr);
    // The distance is measured from the gate and not from the planet, and must stay under 150.
    EXPECT_LT(station->getPosition().getDistanceTo(gate.position), 1.5f * Reach);
    EXPECT_EQ(announcementsWith("XInYBuildingZGateStation"), 1);
}

TEST_F(CovenantStationTest, ACrowdedOrbitStillGetsItsStation)
{
    withProductionStations();
    clearConnectors(planet->getPosition().level);
    // Planets all round the orbit: every try is blocked.
    const int blockers = 16;
    for (int i = 0; i < blockers; ++i) {
        Vector2 offset;
        // Sixteen blockers stand 22.5 degrees apart, which at a distance of 100 puts neighbours
        // about 39 from each other. The float factor comes first, so the division keeps its
        // fraction.
        offset.setFromAngle(360.0f * i / blockers);
        auto* rock = new Actor;
        rock->setMonsterType(type("PlanetBarrenTiny"), 1, false);
        rock->setPosition(planet->getPosition() + offset * Reach);
        ASSERT_NE(game().getEntityTable().addEntity(rock), -1);
    }
    makeRich(planet);
    // Blocked places must not cancel the order: a station is still expected after the tries run
    // out.
    EXPECT_TRUE(covenant->buildStarbase(planet));
    EXPECT_NE(stationOf(planet), nullptr);
}

TEST_F(CovenantStationTest, NoMilitaryEntriesMeansNoMilitaryStation)
{
    // The production kinds are not set in this test either, so no entry is left to build, however
    // rich the planet is.
    def.starbaseMilitary.clear();
    makeRich(planet);
    EXPECT_FALSE(covenant->buildStarbase(planet));
    EXPECT_EQ(stationOf(planet), nullptr);
    EXPECT_EQ(announcementsWith("XInYBuildingZ"), 0);
}

} // namespace
