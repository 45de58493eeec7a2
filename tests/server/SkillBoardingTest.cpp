// Ship boarding by a crew item's skill: shields and unboardable ships turn
// a party away, parties on one ship take numbers 1 and 2, a recall needs
// the shields down, no fight happens at chance 0, and a taken ship sends
// every party aboard home with its crew unharmed.
#include <gtest/gtest.h>

#include "core/RandomGenerator.h"
#include "server/creatures/Inventory.h"
#include "server/items/Item.h"

#include "../support/ScopedValue.h"
#include "PlayerTestHelpers.h"
#include "SkillUseTestWorld.h"

using playertests::countLinesWith;

namespace {

// Tests boarding through a crew item's on-use skill, which holds the boarding state, while each
// party aboard shows as a status effect on the ship. The fixture makes both ends: a player with an
// equipped crew, whose skill it returns, and a ship that is open unless a test raises its shields
// or clears its boardable flag. Tests start the boarding with the ship, the player and the crew,
// and those that need a fight call updateBoarding themselves. The outcome is read from the skill,
// the ship's party count and the crew's durability.
class TestShip : public skilltests::SteeredActor {
  public:
    bool canBeBoarded() const override { return boardable; }
    bool boardable = true;
};

} // namespace

class SkillBoardingTest : public SkillUseTest {
  protected:
    // The ship starts open, with its shields at 0, so a test that needs them raises them
    // afterwards. Tests that want the ship taken pass a health of 1 instead of the default 1000.
    TestShip* addShip(int health = 1000)
    {
        auto* ship = new TestShip;
        ship->setMaxHealth(health);
        ship->setHealth(health);
        ship->setStat(StatShields, 0);
        ship->setPosition(Position(1, Vector2(200.0f, 100.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(ship), -1);
        return ship;
    }
    // A player with a marine crew equipped; its on-use skill boards.
    Skill* addBoarder(TestPlayer*& player, Item*& crew, float x)
    {
        player = addPlayer(Position(1, Vector2(x, 100.0f)));
        crew = playertests::makeItem("SkillUseTestBoardingCrew");
        // Null tells the caller that the player or the crew could not be made, so each test
        // asserts on the returned skill before it uses the two references.
        if (!player || !crew)
            return nullptr;
        player->getInventory()->setItem(InventoryGroupIndexEquipment, 0, crew);
        return crew->getOnUseSkill();
    }
    // Counts from the ship's side, so a party that ended its boarding but left its effect behind
    // would be noticed; the skill's own state would not show that.
    int partiesOn(const Sentient& ship) { return ship.countBoarderEffects(); }
};

TEST_F(SkillBoardingTest, ShieldsAndUnboardableShipsTurnThePartyAway)
{
    struct Case {
        const char* what;
        int shields;
        bool boardable;
        const char* message; // null: the party goes aboard
    };
    const Case cases[] = {
        {"shields up", 1, true, "BoardingShields"},
        {"cannot be boarded", 0, false, "BoardingFail"},
        {"open", 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestPlayer* player = nullptr;
        Item* crew = nullptr;
        Skill* skill = addBoarder(player, crew, 100.0f);
        ASSERT_NE(skill, nullptr);
        TestShip* ship = addShip();
        ship->setStat(StatShields, c.shields);
        ship->boardable = c.boardable;
        // Clears what was sent while the case was set up, so the count of exactly 1 below comes
        // from this attempt alone.
        world.connection.clear();
        skill->startBoarding(ship, player, crew);
        // The message column decides both checks: null means a boarding skill and 1 party on the
        // ship, a text means no boarding, 0 parties and one line to the player.
        EXPECT_EQ(skill->isBoarding(), c.message == nullptr);
        EXPECT_EQ(partiesOn(*ship), c.message ? 0 : 1);
        if (c.message)
            EXPECT_EQ(countLinesWith(linesOf(player), c.message), 1);
        else
            EXPECT_EQ(skill->getSkillLevel(), 2) << "the crew's level";
        // The ships of all cases stand on the same spot, so each case starts again from a fresh
        // world.
        restart();
    }
}

TEST_F(SkillBoardingTest, TwoPartiesTakeNumbersOneAndTwo)
{
    TestPlayer* first = nullptr;
    TestPlayer* second = nullptr;
    Item* firstCrew = nullptr;
    Item* secondCrew = nullptr;
    Skill* a = addBoarder(first, firstCrew, 100.0f);
    Skill* b = addBoarder(second, secondCrew, 150.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    TestShip* ship = addShip();
    a->startBoarding(ship, first, firstCrew);
    b->startBoarding(ship, second, secondCrew);
    // The number also tags the party's effects on the ship. If two parties shared one, removing
    // the effects of the first by tag would take the second's away as well.
    EXPECT_EQ(a->getBoardingId(), 1);
    EXPECT_EQ(b->getBoardingId(), 2);
    EXPECT_EQ(partiesOn(*ship), 2) << "each counts the other for the boost";
}

TEST_F(SkillBoardingTest, ARecallNeedsTheShieldsDown)
{
    TestPlayer* player = nullptr;
    Item* crew = nullptr;
    Skill* skill = addBoarder(player, crew, 100.0f);
    ASSERT_NE(skill, nullptr);
    TestShip* ship = addShip();
    skill->startBoarding(ship, player, crew);
    ASSERT_TRUE(skill->isBoarding());

    // Shields raised after the boarding hold the party aboard. The refused recall must change
    // nothing: the skill still boards and its effect stays on the ship.
    ship->setStat(StatShields, 5);
    world.connection.clear();
    EXPECT_FALSE(skill->endBoarding(player, false));
    EXPECT_TRUE(skill->isBoarding());
    EXPECT_EQ(partiesOn(*ship), 1);
    EXPECT_EQ(countLinesWith(linesOf(player), "UnboardingShields"), 1);

    // The same call succeeds once the shields are at 0, and the skill must then let go of the ship
    // it left.
    ship->setStat(StatShields, 0);
    EXPECT_TRUE(skill->endBoarding(player, false));
    EXPECT_FALSE(skill->isBoarding());
    EXPECT_EQ(partiesOn(*ship), 0);
    EXPECT_EQ(skill->getBoardedShip(), nullptr);
}

TEST_F(SkillBoardingTest, AtChanceZeroTheSidesNeverStrike)
{
    ScopedValue<float> chance(gGameRules->boardingAttackChance, 0.0f);
    TestPlayer* player = nullptr;
    Item* crew = nullptr;
    Skill* skill = addBoarder(player, crew, 100.0f);
    ASSERT_NE(skill, nullptr);
    TestShip* ship = addShip();
    skill->startBoarding(ship, player, crew);
    const int durability = crew->durability;
    const int health = ship->getHealth();
    // Many updates are run because a single one without a strike would prove little. Both sides
    // are checked: the ship's health and the crew's durability.
    for (int i = 0; i < 200; ++i)
        skill->updateBoarding(crew);
    EXPECT_TRUE(skill->isBoarding());
    EXPECT_EQ(ship->getHealth(), health);
    EXPECT_EQ(crew->durability, durability);
}

TEST_F(SkillBoardingTest, ATakenShipSendsEveryPartyHomeUnharmedButALostOneCostsCrew)
{
    ScopedValue<float> chance(gGameRules->boardingAttackChance, 1.0f);
    ScopedValue<float> attack(gGameRules->boardingBoarderAttackPerLevel, 1000.0f);
    TestPlayer* first = nullptr;
    TestPlayer* second = nullptr;
    Item* firstCrew = nullptr;
    Item* secondCrew = nullptr;
    Skill* a = addBoarder(first, firstCrew, 100.0f);
    Skill* b = addBoarder(second, secondCrew, 150.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    TestShip* ship = addShip(1);
    a->startBoarding(ship, first, firstCrew);
    b->startBoarding(ship, second, secondCrew);
    const int firstDurability = firstCrew->durability;
    const int secondDurability = secondCrew->durability;
    setRandomSeed(0, 9);
    // Only the first party is updated, so the second can come home only through the taking of the
    // ship. The limit of 50 ends a fight that gets nowhere, and the assertion after the loop then
    // fails.
    for (int i = 0; i < 50 && ship->isAlive(); ++i)
        a->updateBoarding(firstCrew);
    ASSERT_TRUE(ship->isDead());
    EXPECT_FALSE(a->isBoarding());
    EXPECT_FALSE(b->isBoarding());
    EXPECT_EQ(firstCrew->durability, firstDurability);
    EXPECT_EQ(secondCrew->durability, secondDurability);

    // A party whose ship went some other way pays for it.
    TestShip* other = addShip();
    a->startBoarding(other, first, firstCrew);
    ASSERT_TRUE(a->isBoarding());
    // Takes the party's effects off a ship that is still alive and was not taken. The next update
    // finds the party gone, ends the boarding and lowers the crew's durability, which the taken
    // ship above left as it was.
    other->removeStatusEffectsWithTag(a->getBoardingId());
    a->updateBoarding(firstCrew);
    EXPECT_FALSE(a->isBoarding());
    EXPECT_LT(firstCrew->durability, firstDurability);
}

TEST_F(SkillBoardingTest, TheEgoCrewThatTakesAShipGainsFromTheKill)
{
    ScopedValue<float> chance(gGameRules->boardingAttackChance, 1.0f);
    ScopedValue<float> attack(gGameRules->boardingBoarderAttackPerLevel, 1000.0f);
    // With the least chance of an ego level at 1, the gain does not depend on a lucky roll.
    ScopedValue<float> sureEgo(gGameRules->minEgoLevelChance, 1.0f);
    TestPlayer* player = nullptr;
    Item* crew = nullptr;
    Skill* skill = addBoarder(player, crew, 100.0f);
    ASSERT_NE(skill, nullptr);
    player->setStat(StatLevel, 20);
    crew->ego = true;
    crew->crewHappiness = gGameRules->crewHappinessStart;
    const int egoBefore = crew->egoLevel;
    TestShip* ship = addShip(1);
    skill->startBoarding(ship, player, crew);
    setRandomSeed(0, 9);
    for (int i = 0; i < 50 && ship->isAlive(); ++i)
        skill->updateBoarding(crew);
    ASSERT_TRUE(ship->isDead());
    EXPECT_GT(crew->egoLevel, egoBefore);
}

TEST_F(SkillBoardingTest, EveryShippedRaceCrewBoardsAnOpenShip)
{
    for (int race = 0; race <= 6; ++race) {
        const String name = formatString("Crew%d", race);
        SCOPED_TRACE(name.c_str());
        TestPlayer* player = addPlayer(Position(1, Vector2(198.0f, 100.0f))); // within reach
        ASSERT_NE(player, nullptr);
        Item* crew = playertests::makeItem(name.c_str());
        ASSERT_NE(crew, nullptr);
        player->getInventory()->setItem(InventoryGroupIndexEquipment, 0, crew);
        Skill* skill = crew->getOnUseSkill();
        ASSERT_NE(skill, nullptr);
        TestShip* ship = addShip();
        // Goes through the whole use of the skill rather than calling startBoarding directly, so
        // the conditions for using it must hold too. The player at 198 is 2 units from the ship at
        // 200.
        EXPECT_TRUE(skill->tryToUse(player, ship, 2, true, crew));
        EXPECT_TRUE(skill->isBoarding());
        EXPECT_EQ(skill->getBoardedShip(), ship);
        EXPECT_EQ(partiesOn(*ship), 1) << "the race's own party effect";
        EXPECT_TRUE(crew->isBoarding());
        restart();
    }
}
