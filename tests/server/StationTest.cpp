// Space stations: building in stages, the health that grows with the
// building, and the announcement and quest notice of a finished starbase;
// the starbase and guard queries of its planet.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include "PlanetTestPack.h"

namespace {

using planettests::PlanetFixture;

// Keeps each reported station in order, so a test can check both which one was reported and how
// often.
class BuildRecordingQuest : public Quest {
  public:
    void onStarbaseBuilt(Entity* sentient) override { built.push_back(sentient); }
    std::vector<Entity*> built;
};

// Sets up an owner covenant, its planet with a station following it, and both receivers of the
// news: a recording quest and a player at peace with the owner.
class StationTest : public PlanetFixture {
  protected:
    void arrange() override
    {
        owner = makeCovenant("TestRace", 3);
        planet = makePlanet();
        planet->setCovenantIndex(owner->covenantIndex);
        station = makeActor("TestStation", planet->getPosition() + Vector2(10.0f, 0.0f));
        planet->addFollower(station, -1);
        ASSERT_EQ(station->getLeader(), planet);
        // Announcements reach a player whose covenant is at peace with the
        // owner.
        players = addPlayerAtPeaceWith(owner, planet->getPosition().level);
        ASSERT_NE(players, nullptr);
        players->setTreaty(owner->covenantIndex, CovenantTreatyPeace);
        quest = new BuildRecordingQuest;
        // Taken before the push, so the size is the slot the quest is about to fill.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        // Comes last, so that lines sent during the setup are not counted when a test expects
        // exactly one.
        world.connection.clear();
    }
    // Leaves the station in the finished state, stage -1, as a side effect. A test that wants it
    // under construction has to call startBuilding afterwards.
    int fullHealth()
    {
        station->buildStage = -1;
        station->recalculateStats(false);
        const int value = station->getMaxHealth();
        return value;
    }

    Covenant* owner = nullptr;
    Covenant* players = nullptr;
    Actor* planet = nullptr;
    Actor* station = nullptr;
    BuildRecordingQuest* quest = nullptr;
};

// Construction passes through stages 0 and 1 and then -1 for finished, with one third, two thirds
// and all of the full health. The thirds round up: a full health of 100 would give 34, then 67,
// then 100.
TEST_F(StationTest, AStationGoesUpOneStagePerStageTimeAndKeepsItsShares)
{
    const int full = fullHealth();
    ASSERT_GT(full, 0);
    station->startBuilding();
    EXPECT_EQ(station->buildStage, 0);
    EXPECT_FALSE(station->hasBeenCompleted());
    EXPECT_EQ(station->getModelName(), "Models/Station/stationFrame");
    EXPECT_FLOAT_EQ(station->getBuildFraction(), 1.0f / 3.0f);
    station->recalculateStats(true);
    EXPECT_EQ(station->getMaxHealth(), (full + 2) / 3);
    // Half its health and a quarter of its plating left.
    station->setHealth(station->getMaxHealth() / 2);
    station->setStat(StatArmorPlating, station->getStat(StatMaxArmorPlating) / 4);
    // Read back rather than taken as one half, because halving an odd maximum in integers gives a
    // little less.
    float healthShare = station->getHealthFraction();
    const float platingShare =
        static_cast<float>(station->getStat(StatArmorPlating)) / station->getStat(StatMaxArmorPlating);

    // 9.9 stays short of the stage time of 10, and 0.2 more passes it. The build time then
    // restarts at zero instead of keeping the surplus 0.1.
    station->updateConstruction(9.9f);
    EXPECT_EQ(station->buildStage, 0);
    station->updateConstruction(0.2f);
    EXPECT_EQ(station->buildStage, 1);
    EXPECT_FLOAT_EQ(station->buildTime, 0.0f);
    EXPECT_EQ(station->getModelName(), "Models/Station/stationHull");
    EXPECT_EQ(station->getMaxHealth(), (2 * full + 2) / 3);
    EXPECT_EQ(station->getHealth(), static_cast<int>(0.5f + station->getMaxHealth() * healthShare));
    EXPECT_EQ(station->getStat(StatArmorPlating),
              static_cast<int>(0.5f + station->getStat(StatMaxArmorPlating) * platingShare));
    EXPECT_TRUE(quest->built.empty());
    EXPECT_TRUE(world.connection.linesOf(player).empty());

    // Measured again because rounding has moved it. With a full health of 100, 17 of 34 became 34
    // of 67, about 0.507, which gives 51 at the end where the old share of 0.5 would give 50.
    healthShare = station->getHealthFraction();
    station->updateConstruction(10.0f);
    EXPECT_EQ(station->buildStage, -1);
    EXPECT_TRUE(station->hasBeenCompleted());
    EXPECT_EQ(station->getModelName(), "Models/Station/station");
    EXPECT_EQ(station->getMaxHealth(), full);
    EXPECT_EQ(station->getHealth(), static_cast<int>(0.5f + full * healthShare));
    EXPECT_EQ(quest->built, std::vector<Entity*>{station});
    // Built from the same key and names the announcement should use, then searched for within the
    // line, which may hold more text around it.
    const String news = LocalizationSystem::makeKey(
        "XInYBuiltZStation", "%s %s %s", game().getNews().getEntityDisplayName(planet).c_str(),
        gWorld->getLevelName(planet->getPosition().level).c_str(), "TestStationName");
    const std::vector<String>& lines = world.connection.linesOf(player);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(news), String::npos) << lines[0].c_str();

    // Finished, it builds no more.
    station->updateConstruction(100.0f);
    EXPECT_EQ(quest->built.size(), 1u);
}

// A planet ignores the request: it stays at the finished stage and reports a full build fraction.
TEST_F(StationTest, OnlyAStarbaseWithBuildingModelsIsBuilt)
{
    planet->startBuilding();
    EXPECT_EQ(planet->buildStage, -1);
    EXPECT_FLOAT_EQ(planet->getBuildFraction(), 1.0f);
}

TEST_F(StationTest, StarbaseAndGuardQueriesOfThePlanet)
{
    // Fixes the guard range for the checks below, so they do not depend on the pack's own value.
    gGameRules->starbaseDistanceFromPlanet = 10.0f;
    station->startBuilding();
    EXPECT_EQ(planet->getFirstStarbase(), station);
    // A null entry accepts any starbase, and the second argument demands a finished one.
    EXPECT_TRUE(planet->hasStarbase(nullptr, false));
    EXPECT_FALSE(planet->hasStarbase(nullptr, true)) << "still being built";
    station->buildStage = -1;
    EXPECT_TRUE(planet->hasStarbase(station->getDatabaseEntry(), true));
    EXPECT_FALSE(planet->hasStarbase(planet->getDatabaseEntry(), false));
    // Within 1.5 x the starbase distance (15) a live starbase guards.
    EXPECT_TRUE(planet->isGuarded());
    // 40 is outside the range of 15, so the station no longer guards, although it still follows
    // the planet.
    station->setPosition(planet->getPosition() + Vector2(40.0f, 0.0f));
    EXPECT_FALSE(planet->isGuarded());
    // Placed 80 away, farther than the station that has just stopped counting, so it is the guard
    // role and not nearness that protects the planet.
    Actor* guard = makeActor("TestGuard", planet->getPosition() + Vector2(80.0f, 0.0f));
    guard->setCovenantRole(CovenantRolePlanetGuard);
    planet->addFollower(guard, -1);
    EXPECT_TRUE(planet->isGuarded());
    // With the station still out of range, the dead guard leaves nothing to protect the planet.
    guard->setHealth(0);
    EXPECT_FALSE(planet->isGuarded());
}

} // namespace
