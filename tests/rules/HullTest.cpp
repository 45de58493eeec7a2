/*
 * Builds hulls and formations from small packs written in the test and checks what the rules make
 * of them. The hull tests share one pack, whose entry order matters because hulls are fetched by
 * index and compared with the one after them. The formation tests turn follower offsets into
 * stations around a leader. One test loads the shipped data instead, to check that its hulls form
 * a single upgrade chain and that the formations it lists exist.
 */
#include "rules/Hull.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/Formation.h"
#include "rules/StatNames.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

using Strings = std::vector<String>;

// Entry order gives the indices: Skiff 0, Frigate 1, Wreck 2, Shuttle 3. Repeated keys form lists,
// and the first SlotIndex pairs with the first SlotPosition and so on, whether the keys alternate
// as in Skiff or stand in two blocks as in Frigate. Inserting or moving an entry shifts the
// numbers the tests use.
const char* const hulls = R"(
Skiff
{
    Type Hull
    Name          $$HullSkiff$$
    ModelName     skiff
    BaseStructure 120
    Weight        40
    Defense       5
    MinCaptain    0
    Scale         0.8
    BonusDexterity    3
    BonusIntelligence 2
    SlotIndex     3
    SlotPosition  "10 -4"
    SlotIndex     40
    SlotPosition  "7 7"
    SlotIndex     20
    SlotPosition  "1.5 2"
    SlotIndex     -1
    SlotPosition  "9 9"
}

Frigate
{
    Type Hull
    MinCaptain 10
    SlotIndex  0
    SlotIndex  11
    SlotIndex  30
    SlotIndex  34
    SlotPosition "0 0"
    SlotPosition "1 0"
    SlotPosition "2 0"
    SlotPosition "3 0"
}

// Three places for two positions: nothing pairs up.
Wreck
{
    Type Hull
    MinCaptain 20
    SlotIndex  1
    SlotIndex  2
    SlotIndex  3
    SlotPosition "1 1"
    SlotPosition "2 2"
}

// Asks for less than the hull before it.
Shuttle
{
    Type Hull
    MinCaptain 5
    SlotIndex  1
}
)";

class HullTest : public RulesPackFixture {
  protected:
    void createHulls() { createRules({{"Hulls.gdb", "Hull", hulls}}); }
    Hull* hull(int index) { return gGameRules->getHull(index); }
};

TEST_F(HullTest, HullsReadTheirKeysAndKnowTheirPlace)
{
    createHulls();
    ASSERT_EQ(gGameRules->hulls.size(), 4u);
    const Hull* skiff = hull(0);
    EXPECT_EQ(skiff->getName(), "Skiff");
    EXPECT_EQ(skiff->name, "$$HullSkiff$$");
    EXPECT_EQ(skiff->modelName, "skiff");
    EXPECT_EQ(skiff->baseStructure, 120);
    EXPECT_EQ(skiff->weight, 40);
    EXPECT_EQ(skiff->defense, 5);
    // The text is parsed straight to the nearest float with no arithmetic after it, so an exact
    // comparison holds.
    EXPECT_EQ(skiff->scale, 0.8f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hull(i)->index, i);
    // The pack has slot indices out of range and a list with too few positions. Both are dropped
    // without an error line.
    EXPECT_EQ(log.texts(LogErrorLevel), Strings{});
}

// Walks the whole range of slots rather than the listed ones, so a slot placed by mistake shows up
// too.
TEST_F(HullTest, OnlySlotIndicesInsideTheLocationsArePlaced)
{
    createHulls();
    const Hull* skiff = hull(0);
    // 3 and 20 pair with their positions; 40 and -1 are ignored.
    for (int slot = 0; slot < EquipedLocationCount; ++slot)
        EXPECT_EQ(skiff->hasEquipLocation(Hull::equipmentInventory, slot), slot == 3 || slot == 20) << slot;
    EXPECT_EQ(skiff->getSlotPosition(1, 3), Vector2(10.0f, -4.0f));
    EXPECT_EQ(skiff->getSlotPosition(1, 20), Vector2(1.5f, 2.0f));

    const Hull* wreck = hull(2);
    for (int slot = 0; slot < EquipedLocationCount; ++slot)
        EXPECT_FALSE(wreck->hasEquipLocation(Hull::equipmentInventory, slot)) << slot;
    // Index 1 would pair with (1, 1) if lists were matched as far as they go. With three indices
    // and two positions the whole lot is dropped, and an unplaced slot reads as the zero position.
    EXPECT_EQ(wreck->getSlotPosition(1, 1), Vector2());
    // A place without a position pairs with nothing either.
    EXPECT_FALSE(hull(3)->hasEquipLocation(Hull::equipmentInventory, 1));
}

TEST_F(HullTest, EquipLocationsAndPositionsDependOnTheInventoryKind)
{
    createHulls();
    const Hull* skiff = hull(0);
    // Kind 1 has only the placed slots. Kind 15 knows their positions as well, but says yes to
    // slots 35 and -1 too. Kinds 0 and 2 accept even -5 and 99 and give no position, shown here as
    // {}.
    struct Case {
        int kind, slot;
        bool has;
        Vector2 position;
    } cases[] = {
        {1, 3, true, {10.0f, -4.0f}}, {15, 3, true, {10.0f, -4.0f}}, {2, 3, true, {}},
        {2, 99, true, {}},            {0, -5, true, {}},              {1, 35, false, {}},
        {1, 99, false, {}},           {1, -1, false, {}},             {15, 35, true, {}},
        {15, -1, true, {}},           {1, 4, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skiff->hasEquipLocation(c.kind, c.slot), c.has) << c.kind << " " << c.slot;
        EXPECT_EQ(skiff->getSlotPosition(c.kind, c.slot), c.position) << c.kind << " " << c.slot;
    }
}

TEST_F(HullTest, BonusesCoverTheSixAttributesOnly)
{
    createHulls();
    const Hull* skiff = hull(0);
    // A bonus the entry leaves out reads 0, as for Strength. Statistics beyond the six, StatNone
    // and -1 must also give 0 rather than index past the bonuses.
    struct Case {
        int stat, bonus;
    } cases[] = {
        {StatStrength, 0}, {StatDexterity, 3}, {StatIntelligence, 2}, {StatCaptain, 0},
        {StatBaseCaptain, 0}, {StatSkill1, 0}, {-1, 0}, {StatNone, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skiff->getBonus(c.stat), c.bonus) << c.stat;
}

// Only the hull directly after is considered. Wreck gets none because Shuttle asks for 5 after 20;
// the search does not skip ahead.
TEST_F(HullTest, NextHullMustAskForAtLeastTheSameCaptain)
{
    createHulls();
    EXPECT_EQ(hull(0)->getNextHull(), hull(1)); // 0 -> 10
    EXPECT_EQ(hull(1)->getNextHull(), hull(2)); // 10 -> 20
    EXPECT_EQ(hull(2)->getNextHull(), nullptr); // 20 -> 5
    EXPECT_EQ(hull(3)->getNextHull(), nullptr); // the last
    // This hull belongs to no rules list, so it has no neighbour to offer.
    Hull loose;
    EXPECT_EQ(loose.getNextHull(), nullptr);
}

TEST_F(HullTest, EquipLocationsCountBySlotType)
{
    createHulls();
    const Hull* frigate = hull(1);
    // Frigate's places are 0, 11, 30 and 34. The counts add up to four, so each place falls under
    // one type, and 34 counts as having none.
    struct Case {
        int slotType, count;
    } cases[] = {
        {ItemSlotTypeHeavy, 2}, // 0 and 30
        {ItemSlotTypeMedium, 1},
        {ItemSlotTypeLight, 0},
        {ItemSlotTypeNone, 1}, // 34
    };
    for (const Case& c : cases)
        EXPECT_EQ(frigate->countEquipLocationsOfSlotType(c.slotType, nullptr, true), c.count) << c.slotType;
    EXPECT_EQ(hull(0)->countEquipLocationsOfSlotType(ItemSlotTypeLight, nullptr, false), 1);
}

TEST_F(HullTest, ShippedHullsUpgradeInOrderAndOfferSlots)
{
    // Loads the pack from the source tree and creates the rules directly, without the small
    // GameSystem entry of the other tests.
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_GE(gGameRules->hulls.size(), 2u);
    for (const Hull* shipped : gGameRules->hulls) {
        EXPECT_GT(shipped->countEquipLocationsOfSlotType(ItemSlotTypeHeavy, nullptr, false), 0) << shipped->getName();
        EXPECT_FALSE(shipped->name.empty()) << shipped->getName();
    }
    // The shipped hulls form one upgrade chain.
    int chain = 1;
    // Starts at 1 for the first hull and adds one per upgrade. A shipped hull that asks for less
    // Captain than the one before it would end the walk early and leave the chain shorter than the
    // list.
    for (const Hull* at = gGameRules->getHull(0); at->getNextHull(); at = at->getNextHull())
        ++chain;
    EXPECT_EQ(chain, static_cast<int>(gGameRules->hulls.size()));
    for (const char* name : {"FormationWedge", "FormationLine", "FormationRing", "FormationColumn"})
        EXPECT_NE(gGameRules->findFormation(name), nullptr) << name;
}

// ---- Formations ----

class FormationTest : public RulesPackFixture {
  protected:
    const Formation* createFormation()
    {
        // Followers are numbered in the order of the offsets. The last offset has a single number,
        // and its missing second one reads as 0.
        createRules({{"Formations.gdb", "Formation", R"(
Wedge
{
    Type Formation
    OutOfFormationRange 12
    FormationOffset "2 0"
    FormationOffset "4 2"
    FormationOffset "-3"
}
)"}});
        return gGameRules->findFormation("Wedge");
    }
};

TEST_F(FormationTest, StationsTurnWithTheLeadersFacing)
{
    const Formation* wedge = createFormation();
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->outOfFormationRange, 12.0f);
    ASSERT_EQ(wedge->offsets.size(), 3u);
    EXPECT_EQ(wedge->offsets[2], Vector2(-3.0f, 0.0f));

    Position leader(4, Vector2(10.0f, 20.0f));
    // Facing 90 looks along +x, 180 along +y and 0 along -y. At 90 the offset (2, 0) applies as it
    // stands, giving (12, 20); at 180 it turns into (0, 2), giving (10, 22). An index outside the
    // three offsets gives the leader's own place.
    struct Case {
        float facing, speed, timeStep;
        int index;
        bool halve;
        float x, y;
    } cases[] = {
        {90.0f, 0.0f, 0.0f, 0, false, 12.0f, 20.0f},
        {180.0f, 0.0f, 0.0f, 0, false, 10.0f, 22.0f},
        {450.0f, 0.0f, 0.0f, 0, false, 12.0f, 20.0f},  // a full turn more
        {-270.0f, 0.0f, 0.0f, 0, false, 12.0f, 20.0f}, // a full turn less
        {0.0f, 0.0f, 0.0f, 0, false, 10.0f, 18.0f},
        {90.0f, 0.0f, 0.0f, 1, false, 14.0f, 22.0f},
        {90.0f, 0.0f, 0.0f, 1, true, 12.0f, 21.0f},     // (4, 2) counts as (2, 1)
        {90.0f, 5.0f, 2.0f, 0, false, 22.0f, 20.0f},    // the leader moves 10 ahead first
        {90.0f, 5.0f, 0.0f, 0, false, 12.0f, 20.0f},    // no time step, no movement
        {90.0f, 0.0f, 0.0f, 3, false, 10.0f, 20.0f},    // no such follower
        {90.0f, 0.0f, 0.0f, -1, false, 10.0f, 20.0f},
    };
    for (const Case& c : cases) {
        Position station = wedge->getFormationPosition(leader, c.facing, c.speed, c.timeStep, c.index, c.halve);
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " index " << c.index);
        EXPECT_EQ(station.level, 4);
        // The turn goes through sines and cosines, so a right angle comes out only nearly exact.
        EXPECT_NEAR(station.x, c.x, 1e-4);
        EXPECT_NEAR(station.y, c.y, 1e-4);
    }
}

TEST_F(FormationTest, StationKeepsTheLeadersLevelFlag)
{
    const Formation* wedge = createFormation();
    Position leader(2, Vector2(1.0f, 1.0f));
    leader.neighborLevelFlag = false;
    // The flag must come along both for a real follower and for index 7, which has no offset.
    EXPECT_FALSE(wedge->getFormationPosition(leader, 90.0f, 0.0f, 0.0f, 0, false).neighborLevelFlag);
    EXPECT_FALSE(wedge->getFormationPosition(leader, 90.0f, 0.0f, 0.0f, 7, false).neighborLevelFlag);
}

// Case counts here, unlike for character classes, and an empty name finds nothing.
TEST_F(FormationTest, FormationsAreFoundByExactName)
{
    createFormation();
    EXPECT_NE(gGameRules->findFormation("Wedge"), nullptr);
    EXPECT_EQ(gGameRules->findFormation("wedge"), nullptr);
    EXPECT_EQ(gGameRules->findFormation(""), nullptr);
}

} // namespace
