// The kill statistics: who gains a kill, a death or a destroyed planet from
// each kill the combat rules report, and the one system per world.
#include <gtest/gtest.h>

#include "server/game/StatSystem.h"

#include "../support/ServerTestWorld.h"

namespace {

// A creature whose death counts as a kill or not, as the test says.
template <bool counted> class TestCreature : public Actor {
  public:
    // Fixed by the template argument, so counted and uncounted creatures differ in this answer
    // alone.
    bool countAsKill() const override { return counted; }
};

// Counts as a kill as well, so destroying one should raise two of the killer's figures, kills and
// planets.
class TestPlanet : public TestCreature<true> {
  public:
    bool isPlanet() const override { return true; }
};

// The tests fill this by position, as in {2, 0, 1} for two kills, no deaths and one planet, so the
// order of the fields matters.
struct Tally {
    int kills;
    int deaths;
    int planets;
};

// The stats are read in the field order of Tally; changing one order means changing the other.
Tally tallyOf(const Player* player)
{
    return {player->getGameStat(CharacterFunStatKills), player->getGameStat(CharacterFunStatDeaths),
            player->getGameStat(CharacterFunStatPlanetsDestroyed)};
}

} // namespace

class StatSystemTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        hunter = world.addPlayer(at(100.0f));
        prey = world.addPlayer(at(200.0f));
        ASSERT_NE(hunter, nullptr);
        ASSERT_NE(prey, nullptr);
    }
    // Puts a new creature on level 1 and hands the raw pointer to the entity table; nothing here
    // deletes it.
    template <class T = TestCreature<true>> T* add(float x)
    {
        auto* actor = new T;
        actor->setPosition(at(x));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(world.game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    static Position at(float x) { return Position(1, Vector2(x, 100.0f)); }
    // The label names the failing case, since the line reported is the same for every caller.
    static void expectTally(const Player* player, Tally expected, const char* what)
    {
        const Tally got = tallyOf(player);
        EXPECT_EQ(got.kills, expected.kills) << what;
        EXPECT_EQ(got.deaths, expected.deaths) << what;
        EXPECT_EQ(got.planets, expected.planets) << what;
    }

    ServerTestWorld world;
    TestPlayer* hunter = nullptr;
    TestPlayer* prey = nullptr;
};

TEST_F(StatSystemTest, EachKillCountsForThePlayersConcerned)
{
    ASSERT_NE(gStatSystem, nullptr) << "the world makes the system";
    Actor* monster = add(300.0f);
    Actor* otherMonster = add(400.0f);
    Actor* planet = add<TestPlanet>(500.0f);
    Actor* uncounted = add<TestCreature<false>>(600.0f);

    // Victim stands before killer, as reportKill takes them. Because totals run on, a new row
    // changes the expected figures of the rows after it. The planet row, for example, takes the
    // hunter from {1, 0, 0} to {2, 0, 1}.
    const struct {
        const char* what;
        Entity* victim;
        Entity* killer;
        Tally hunter;
        Tally prey;
    } cases[] = {
        // Running totals, case after case.
        {"a player kills a player", prey, hunter, {1, 0, 0}, {0, 1, 0}},
        {"a player destroys a planet", planet, hunter, {2, 0, 1}, {0, 1, 0}},
        {"a monster kills a monster", otherMonster, monster, {2, 0, 1}, {0, 1, 0}},
        {"a monster kills a player", prey, monster, {2, 0, 1}, {0, 2, 0}},
        {"a player kills a monster", monster, prey, {2, 0, 1}, {1, 2, 0}},
        {"an uncounted creature", uncounted, hunter, {2, 0, 1}, {1, 2, 0}},
        {"no victim", nullptr, hunter, {2, 0, 1}, {1, 2, 0}},
        {"a trap's kill", prey, nullptr, {2, 0, 1}, {1, 3, 0}},
    };
    // Both players are checked after each report, so a gain credited to the wrong one shows up at
    // once.
    for (const auto& c : cases) {
        world.game().getWorldStory().reportKill(c.victim, c.killer);
        expectTally(hunter, c.hunter, c.what);
        expectTally(prey, c.prey, c.what);
    }
}

TEST_F(StatSystemTest, OnlyTheKillEventCounts)
{
    // Goes straight to the handler with an event number one past the kill, using two players who
    // would otherwise be counted.
    gStatSystem->handleGameEvent(hunter, prey, GameEventKill + 1);
    expectTally(hunter, {0, 0, 0}, "another event");
    expectTally(prey, {0, 0, 0}, "another event");
}

// Comparing pointers shows that the first system stays. The kill then shows that it is counted
// once: a second listener would make it {2, 0, 0}.
TEST_F(StatSystemTest, ASecondCreationKeepsTheFirstSystem)
{
    StatSystem* first = gStatSystem;
    StatSystem::create();
    EXPECT_EQ(gStatSystem, first);
    world.game().getWorldStory().reportKill(prey, hunter);
    expectTally(hunter, {1, 0, 0}, "told once");
}
