// Crew morale: the same-race factors, the ten-second drop, wear, pay, and
// the two thresholds that make a crew sulk or leave for good.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/items/Item.h"

#include "../support/ScopedValue.h"
#include "SpawnTestPack.h"

using spawntests::entry;
using spawntests::SpawnTest;

namespace {

class CrewMoraleTest : public SpawnTest {
  protected:
    void SetUp() override
    {
        // The base fixture goes first because addPlayer and entry need what it starts.
        SpawnTest::SetUp();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        ownRace = entry("RaceBase");
        ASSERT_NE(ownRace, nullptr);
        // Race is a matter of which database entry is pointed to. The class and a crew item count
        // as the same race when both hold this pointer.
        raceClass.covenantEntry = ownRace;
        // The shipped classes name no race; the tests give the player one.
        previousClass = player->getCharacterClass();
        player->useClass(&raceClass);
        // The crew's own item entry doubles as a foreign race. Any entry would do as long as its
        // pointer differs from ownRace, which is checked below.
        otherRace = entry("Crew15");
        ASSERT_NE(otherRace, nullptr);
        ASSERT_NE(otherRace, ownRace);
    }

    // Builds a crew item with a chosen race and morale. The morale is written straight to the
    // field, so no threshold is handled and no message sent until a test changes it. The result is
    // null if the item could not be made, and the caller owns it otherwise.
    std::unique_ptr<Item> crewOf(DatabaseEntry* race, float happiness)
    {
        std::unique_ptr<Item> item(static_cast<Item*>(SpawnSystem::newItem(entry("Crew15"))));
        if (item) {
            item->covenant = race;
            item->crewHappiness = happiness;
        }
        return item;
    }

    int linesWith(const char* text) { return world.connection.linesWith(player, text); }

    void TearDown() override
    {
        // The player was given a pointer to raceClass, a member of this fixture, so the old class
        // goes back before the base tears the world down and the member dies. The player is null
        // if SetUp stopped early.
        if (player)
            player->useClass(previousClass);
        SpawnTest::TearDown();
    }

    CharacterClass raceClass;
    const CharacterClass* previousClass = nullptr;
    TestPlayer* player = nullptr;
    DatabaseEntry* ownRace = nullptr;
    DatabaseEntry* otherRace = nullptr;
};

TEST_F(CrewMoraleTest, SameRaceCrewLoseHalfOnTheTenSecondDrop)
{
    // A chance of 1 makes the drop certain, so the test does not depend on the random generator.
    ScopedValue<float> drop(gGameRules->crewHappinessDropChance, 1.0f);
    ScopedValue<float> normalDrop(gGameRules->crewHappinessChangeNormalDrop, -4.0f);
    // Isolate the halving from the same-race factor of every loss.
    ScopedValue<float> sameRace(gGameRules->crewSameRaceUnhappyMult, 1.0f);
    std::unique_ptr<Item> own = crewOf(ownRace, 50.0f);
    std::unique_ptr<Item> other = crewOf(otherRace, 50.0f);
    ASSERT_TRUE(own && other);
    EXPECT_TRUE(own->isSameRaceCrew(player));
    EXPECT_FALSE(other->isSameRaceCrew(player));
    // The first aging runs at once.
    own->think(0.1f, player);
    other->think(0.1f, player);
    // The drop of -4 is halved to -2 for the same race, giving 48 from 50. The other crew takes it
    // whole and lands on 46.
    EXPECT_FLOAT_EQ(own->crewHappiness, 48.0f);
    EXPECT_FLOAT_EQ(other->crewHappiness, 46.0f);
    // Not again before the rhythm comes round.
    own->think(0.1f, player);
    // Only another 0.1 seconds have passed, so the ten-second timer has not run out and the value
    // must stand.
    EXPECT_FLOAT_EQ(own->crewHappiness, 48.0f);
}

TEST_F(CrewMoraleTest, SameRaceFactorsScaleGainsAndLosses)
{
    // The expected value is the change really applied, which changeCrewHappiness returns, and not
    // the new morale. A gain of 10 times 1.25 is 12.5 for the same race, and a loss of 10 times
    // 0.75 is 7.5. The gain of 80 from 50 is cut to 50 by the maximum of 100.
    struct Case {
        bool sameRace;
        float amount;
        float expected;
    } cases[] = {
        {true, 10.0f, 12.5f}, {true, -10.0f, -7.5f}, {false, 10.0f, 10.0f}, {false, -10.0f, -10.0f},
        // A gain stops at the maximum.
        {false, 80.0f, 50.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Item> item = crewOf(c.sameRace ? ownRace : otherRace, 50.0f);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->changeCrewHappiness(c.amount, player), c.expected)
            << c.sameRace << " " << c.amount;
    }
    // No holder, no change.
    std::unique_ptr<Item> item = crewOf(otherRace, 50.0f);
    EXPECT_FLOAT_EQ(item->changeCrewHappiness(-10.0f, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(item->crewHappiness, 50.0f);
}

TEST_F(CrewMoraleTest, UnhappyIsToldOnceAndLeavingIsFinal)
{
    std::unique_ptr<Item> item = crewOf(otherRace, 30.0f);
    ASSERT_NE(item, nullptr);
    // Morale goes from 30 to 20, across the sulking threshold. The next loss, to 18, stays below
    // it and must not repeat the message.
    item->changeCrewHappiness(-10.0f, player);
    EXPECT_TRUE(item->isCrewUnhappy());
    EXPECT_TRUE(item->isInactive());
    EXPECT_EQ(linesWith("CrewUnhappy"), 1);
    item->changeCrewHappiness(-2.0f, player);
    EXPECT_EQ(linesWith("CrewUnhappy"), 1);
    EXPECT_EQ(linesWith("CrewLeft"), 0);

    // 18 less 15 is 3, which is still above the minimum, yet the crew leaves and its morale is set
    // to the minimum.
    item->changeCrewHappiness(-15.0f, player);
    EXPECT_EQ(linesWith("CrewLeft"), 1);
    EXPECT_FLOAT_EQ(item->crewHappiness, gGameRules->crewHappinessMin);
    // Once a crew has left, neither a gain nor pay brings it back. The gain reports that nothing
    // was applied.
    EXPECT_EQ(item->changeCrewHappiness(50.0f, player), 0.0f);
    item->payCrew(player);
    EXPECT_FLOAT_EQ(item->crewHappiness, gGameRules->crewHappinessMin);
}

TEST_F(CrewMoraleTest, TheHolderHearsWhichCrewLeft)
{
    // A player may lose an escape pod to a crew that leaves.
    struct PodHolder : Actor {
        void escapePodStolen(ItemBase* crew) override { left.push_back(crew); }
        std::vector<ItemBase*> left;
    } holder;
    std::unique_ptr<Item> item = crewOf(otherRace, 30.0f);
    ASSERT_NE(item, nullptr);
    item->changeCrewHappiness(-10.0f, &holder);
    EXPECT_TRUE(holder.left.empty()) << "sulking is not leaving";
    item->changeCrewHappiness(-25.0f, &holder);
    ASSERT_EQ(holder.left.size(), 1u);
    EXPECT_EQ(holder.left[0], item.get());
    // The crew already left on the call before, so the holder must not be told a second time.
    item->changeCrewHappiness(-25.0f, &holder);
    EXPECT_EQ(holder.left.size(), 1u) << "it leaves once";
}

TEST_F(CrewMoraleTest, PayRisesMoreTheUnhappierTheCrew)
{
    // Shipped values: pay 2, multiplier 1 at the start (50), 2 at the
    // minimum (0), 0.5 at the maximum (100).
    struct Case {
        float happiness;
        float expected;
    } cases[] = {{50.0f, 52.0f}, {20.0f, 23.2f}, {100.0f, 100.0f}, {75.0f, 76.5f}};
    for (const Case& c : cases) {
        std::unique_ptr<Item> item = crewOf(otherRace, c.happiness);
        ASSERT_NE(item, nullptr);
        item->payCrew(player);
        EXPECT_NEAR(item->crewHappiness, c.expected, 1e-4f) << c.happiness;
    }
    // Pay that lifts the crew out of sulking puts it back to work.
    std::unique_ptr<Item> item = crewOf(otherRace, 24.0f);
    // At 24 the multiplier is 1.52, so pay adds 3.04. The 27.04 that results is enough to end the
    // sulking.
    ASSERT_TRUE(item->isCrewUnhappy());
    item->payCrew(player);
    EXPECT_FALSE(item->isCrewUnhappy());
}

TEST_F(CrewMoraleTest, RaceRelationsMoveOnlyThatRacesCrew)
{
    std::unique_ptr<Item> item = crewOf(otherRace, 50.0f);
    ASSERT_NE(item, nullptr);
    // The relation changes for a race this crew does not belong to. It is the player's own race,
    // which shows that the crew's race decides and not the holder's.
    item->changeCrewRaceRelation(ownRace, player, -10.0f);
    EXPECT_FLOAT_EQ(item->crewHappiness, 50.0f);
    item->changeCrewRaceRelation(otherRace, player, -10.0f);
    EXPECT_FLOAT_EQ(item->crewHappiness, 40.0f);
}

TEST_F(CrewMoraleTest, WearAndBreakingCostMorale)
{
    ScopedValue<bool> durability(gGameRules->useDurability, true);
    std::unique_ptr<Item> item = crewOf(otherRace, 50.0f);
    ASSERT_NE(item, nullptr);
    const int max = item->getMaxDurability();
    ASSERT_GT(max, 1);
    ASSERT_FALSE(item->unbreakable);
    // Shipped: -1 over the whole durability, -5 when the crew dies.
    item->damageDurability(max, player, false);
    EXPECT_NEAR(item->crewHappiness, 44.0f, 1e-4f);
}

} // namespace
