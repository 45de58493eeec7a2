// The local player's owned parts: the hot-bar and its automatic filling,
// the use hints' fading, the waypoints with the level marks and the gate
// list, and the path helpers' free-place and step tests.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/CommandSystem.h"
#include "core/Direction.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/SkillDefinition.h"
#include "client/skills/SkillClient.h"
#include "shared/CollisionMap.h"
#include "shared/GateInfoList.h"

namespace player_parts_test {

// The interface as the player's parts ask it: its waypoint colours, and how
// often it heard that the player changed.
class InterfaceHooks : public ClientHooks {
  public:
    // The count follows the vector, so a test changes how many waypoints a level may hold by
    // changing colors.
    int getWaypointColorCount() override { return static_cast<int>(colors.size()); }
    int getWaypointColor(int i) override
    {
        return i >= 0 && i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : 0;
    }
    void playerChanged() override { ++changes; }

    std::vector<int> colors{12, 34, 56};
    // Tests set this back to 0 before the step they want to count.
    int changes = 0;
};

// Serves as the host that entity lookups go through, registered for as long as it lives. It does
// not own its entities.
class Table : public EntityClientHost {
  public:
    // Registered in the body, after the slots exist and are all null.
    Table() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~Table() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    // The same number SetUp gives the player.
    int getPlayerEntityIndex() override { return 3999; }
    // One switch for every place, so a test can darken the whole map at once.
    bool isRevealed(const Position&) override { return revealed; }
    // Tests enter entities from their own stack and set the slot back to null before those go.
    Array<EntityClient*> table;
    bool revealed = true;
};

// A player whose free-place answers a test chooses by place.
class SpotPlayer : public PlayerClient {
  public:
    // The mask is ignored and places are compared within 0.01, so that rounding in a computed tile
    // position does not make a blocked tile look free.
    bool isPositionFree(const Position& position, int mask) override
    {
        (void)mask;
        for (const Position& blocked : blockedSpots)
            if (blocked.isWithinSquare(position, 0.01f))
                return false;
        return true;
    }
    std::vector<Position> blockedSpots;
};

// The y is 10 throughout, so level and x tell the waypoints apart; removal by position needs both
// to match.
Waypoint at(int level, float x)
{
    return Waypoint{Position(level, Vector2(x, 10.0f)), String(), 0, -1};
}

// The client owns the player and the fixture keeps a plain pointer to it. A test that replaces
// client.player has to fetch that pointer again.
class PlayerPartsTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Log, shippedPack()));
        // gClient has to lead to this client before the player is made, and the hooks are set by
        // then too.
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
        client.setHooks(&hooks);
        client.player = std::make_unique<SpotPlayer>();
        player = static_cast<SpotPlayer*>(client.player.get());
        player->setEntityNumber(3999);
    }
    // The player is freed while gClient still leads to its client; only then is the old pointer
    // put back.
    void TearDown() override
    {
        client.player.reset();
        ownClient.reset();
    }

    // Grows the equipment group only when the slot is missing, so an earlier, larger size is kept.
    // The inventory takes the new item over; the returned pointer is borrowed.
    ItemClient* equip(int slot, bool weapon, bool usable)
    {
        InventoryClient& inventory = *player->getClientInventory();
        if (inventory.getInventorySize(InventoryGroupIndexEquipment) <= slot)
            inventory.setInventorySize(InventoryGroupIndexEquipment, slot + 1);
        auto* item = new ItemClient();
        item->weapon = weapon;
        item->canBeUsed = usable;
        inventory.setItem(InventoryGroupIndexEquipment, slot, item, false, true);
        return item;
    }
    // Looking at a slot through this grows the hot-bar up to it, just as the player's own reading
    // does.
    UseSlotInfo slot(int i) { return player->hotBar.getUseSlot(i); }

    // Members are destroyed from last to first, so the client goes before the table and the hooks
    // it uses, and the engine goes last.
    TestEngine engine;
    InterfaceHooks hooks;
    Table table;
    Client client;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    SpotPlayer* player = nullptr;
};

// ---- Hot-bar ----

TEST_F(PlayerPartsTest, TheHotBarGrowsOnDemandButNotPastItsBound)
{
    // The values start out unlike an empty slot, so the check shows that the read really wrote the
    // kind.
    int kind = -1, first = 0, second = 0, third = 0;
    bool flag = true;
    // Even a read grows the bar: asking for index 5 leaves six slots.
    player->getUseSlot(5, kind, first, second, third, flag);
    EXPECT_EQ(kind, UseSlotInfo::KindEmpty);
    EXPECT_EQ(player->hotBar.useSlots.size(), 6u);

    // The second call stores the same values, so the interface hears of one change and not two.
    player->setUseSlot(3, UseSlotInfo::KindItem, 1, 2, -1, true);
    player->setUseSlot(3, UseSlotInfo::KindItem, 1, 2, -1, true);
    EXPECT_EQ(hooks.changes, 1) << "only a change is told";

    // An index from a menu file far past the bar.
    player->setUseSlot(5000000, UseSlotInfo::KindSkill, 0, 0, -1, true);
    // Indexes outside the bounds read as empty, and the bar stays at six slots with no further
    // change reported.
    player->getUseSlot(5000000, kind, first, second, third, flag);
    player->getUseSlot(-3, kind, first, second, third, flag);
    EXPECT_EQ(kind, UseSlotInfo::KindEmpty);
    EXPECT_EQ(player->hotBar.useSlots.size(), 6u);
    EXPECT_EQ(hooks.changes, 1);
    // Index 99 is still accepted and grows the bar to 100.
    player->setUseSlot(99, UseSlotInfo::KindSkill, 0, 0, -1, true);
    EXPECT_EQ(player->hotBar.useSlots.size(), 100u);
}

TEST_F(PlayerPartsTest, AutomaticFillingPutsAWeaponFirstAndUsableEquipmentAfter)
{
    // The weapon sits in equipment slot 2 and the usable item in 5. With no weapon the usable item
    // moves up to hot-bar slot 0.
    const struct {
        const char* name;
        bool weapon;
        bool autoFill;
        int slot0Kind;
        int usableShown; // hot-bar slot of the usable item, -1 none
    } cases[] = {
        {"a weapon and a usable item", true, true, UseSlotInfo::KindItem, 1},
        {"no weapon", false, true, UseSlotInfo::KindItem, 0},
        {"filling off: only slot 0", true, false, UseSlotInfo::KindItem, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player gives each case an empty bar and inventory; the borrowed pointer has to
        // follow.
        client.player = std::make_unique<SpotPlayer>();
        player = static_cast<SpotPlayer*>(client.player.get());
        gUserVarSystem->setVar("ui_autoFillUseSlots", c.autoFill ? "1" : "0");
        hooks.changes = 0;
        if (c.weapon)
            equip(2, true, false);
        equip(5, false, true);
        player->autoFillUseSlots();
        const UseSlotInfo first = slot(0);
        if (c.weapon) {
            // For an item, the first number is the inventory group and the second the slot within
            // it: group 1 is the equipment.
            EXPECT_EQ(first, (UseSlotInfo{UseSlotInfo::KindItem, 1, 2, -1, true}));
        } else if (c.usableShown == 0) {
            EXPECT_EQ(first, (UseSlotInfo{UseSlotInfo::KindItem, 1, 5, -1, true}));
        }
        int shownAt = -1;
        for (int i = 0; i < 10; ++i)
            if (slot(i).kind == UseSlotInfo::KindItem && slot(i).second == 5)
                shownAt = i;
        EXPECT_EQ(shownAt, c.usableShown);
        // One report per slot filled: two in the first case, one in each of the others. Equipping
        // itself is not reported.
        EXPECT_EQ(hooks.changes, (c.weapon ? 1 : 0) + (c.usableShown != -1 ? 1 : 0));
    }
    gUserVarSystem->setVar("ui_autoFillUseSlots", "1");

    // Slot 0 with nothing to hold becomes empty.
    client.player = std::make_unique<SpotPlayer>();
    player = static_cast<SpotPlayer*>(client.player.get());
    // Points at equipment slot 7 of a player who wears nothing, so the filling finds no item
    // behind it.
    player->setUseSlot(0, UseSlotInfo::KindItem, 1, 7, -1, true);
    player->autoFillUseSlots();
    EXPECT_EQ(slot(0), UseSlotInfo());
}

TEST_F(PlayerPartsTest, AnActiveFirstSkillTakesSlotZeroBeforeAWeapon)
{
    // The definition comes from the shipped rules and is shared, which is why its passive flag is
    // changed through a scoped override.
    SkillDefinition* definition = gGameRules->findSkillDefinition("SkillPilotGunBurst");
    ASSERT_NE(definition, nullptr);
    player->skills->addSkill(definition, player, 0, 0, true, 1);
    equip(2, true, false);
    player->autoFillUseSlots();
    EXPECT_EQ(slot(0), (UseSlotInfo{UseSlotInfo::KindSkill, 0, 0, -1, true}));
    // A passive skill cannot take the slot. The second filling replaces the skill that is already
    // there, so slot 0 is chosen afresh on every call.
    ScopedValue<bool> passive(definition->passive, true);
    player->autoFillUseSlots();
    EXPECT_EQ(slot(0), (UseSlotInfo{UseSlotInfo::KindItem, 1, 2, -1, true}));
}

TEST_F(PlayerPartsTest, AFullHotBarLeavesTheNextUsableItemOutAndAGoneItemIsEmptied)
{
    equip(2, true, false);
    player->autoFillUseSlots();
    ASSERT_EQ(slot(0), (UseSlotInfo{UseSlotInfo::KindItem, 1, 2, -1, true}));
    // Takes the nine slots after the weapon. The filling uses only the first ten, although the bar
    // itself could grow further.
    for (int i = 1; i < 10; ++i)
        player->setUseSlot(i, UseSlotInfo::KindSkill, 1, i, -1, true);
    equip(4, false, true);
    hooks.changes = 0;
    player->autoFillUseSlots();
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(slot(i).kind, UseSlotInfo::KindSkill) << i;
    EXPECT_EQ(hooks.changes, 0) << "every slot taken: the usable item is left out";

    // A filled item slot whose item went is emptied, and the usable item
    // takes it as the first empty slot.
    player->setUseSlot(3, UseSlotInfo::KindItem, 1, 9, -1, true);
    hooks.changes = 0;
    player->autoFillUseSlots();
    EXPECT_EQ(slot(3), (UseSlotInfo{UseSlotInfo::KindItem, 1, 4, -1, true}));
    // Both happen in one call: one report for emptying slot 3 and one for putting the item from
    // equipment slot 4 there.
    EXPECT_EQ(hooks.changes, 2);
}

// ---- Use hints ----

TEST_F(PlayerPartsTest, AHintFadesInHoldsAtOneFadesOutAndIsFreed)
{
    // At these speeds 0.3 s adds 0.6, and 0.1 s takes 0.4 away.
    ScopedValue<float> in(gGameRules->useHintFadeInSpeed, 2.0f);
    ScopedValue<float> out(gGameRules->useHintFadeOutSpeed, 4.0f);
    PlayerUseHints hints;
    // The size is the number of hints that can show at once; adding does not extend it.
    hints.useHints.resize(2);
    auto* widget = reinterpret_cast<UIWidget*>(&hints);
    hints.addHint(widget);
    // The reference stays valid because the list is not resized again.
    UseHint& hint = hints.useHints[0];
    ASSERT_EQ(hint.widget, widget);
    EXPECT_TRUE(hint.fadingIn);
    hints.updateHints(0.3f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.6f);
    // 0.6 + 0.6 would be 1.2; the alpha is cut to 1 and the direction turns in the same update.
    // The excess is not carried into fading out, so the next 0.2 s leaves 1 - 0.8 = 0.2.
    hints.updateHints(0.3f);
    EXPECT_FLOAT_EQ(hint.alpha, 1.0f);
    EXPECT_FALSE(hint.fadingIn);
    hints.updateHints(0.2f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.2f);
    EXPECT_EQ(hint.widget, widget);
    // 0.2 - 0.4 is cut to 0, which also frees the slot for another hint.
    hints.updateHints(0.1f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.0f);
    EXPECT_EQ(hint.widget, nullptr);

    gUserVarSystem->setVar("ui_showUseHints", "0");
    hints.addHint(widget);
    EXPECT_EQ(hints.useHints[0].widget, nullptr) << "hints switched off";
    gUserVarSystem->setVar("ui_showUseHints", "1");
    // The same widget may take several slots: the first two calls fill both, and the third finds
    // none.
    hints.addHint(widget);
    hints.addHint(widget);
    hints.addHint(widget);
    EXPECT_EQ(hints.useHints[1].widget, widget) << "every hint taken: the third is refused";
    // Removing clears every slot that holds the widget, not just the first.
    hints.removeHint(widget);
    EXPECT_EQ(hints.useHints[0].widget, nullptr);
    EXPECT_EQ(hints.useHints[1].widget, nullptr);
}

// ---- Waypoints ----

TEST_F(PlayerPartsTest, ALevelHoldsAsManyWaypointsAsThereAreColoursAndAFreedSlotIsReused)
{
    // Three waypoints lie on level 2, as many as there are colours; the one on level 5 does not
    // count towards them.
    player->waypointList.waypoints = {at(2, 1.0f), at(2, 2.0f), at(5, 3.0f), at(2, 4.0f)};
    EXPECT_EQ(player->findWaypointSlot(2), -1);
    EXPECT_FALSE(player->canAddWaypoint(2));
    // Clearing marks the slot as free and leaves the list's length alone, so the indexes of later
    // waypoints still hold.
    player->clearWaypoint(1);
    EXPECT_EQ(player->findWaypointSlot(2), 1);
    EXPECT_EQ(player->waypointList.waypoints.size(), 4u);
    EXPECT_EQ(player->findWaypointSlot(7), 1) << "the freed slot first";
    player->waypointList.waypoints[1] = at(7, 1.0f);
    // With no free slot left, the search itself appends one: the list grows from four to five and
    // the new index is returned.
    EXPECT_EQ(player->findWaypointSlot(7), 4);
    EXPECT_EQ(player->waypointList.waypoints.size(), 5u);
    hooks.colors.clear();
    EXPECT_FALSE(player->canAddWaypoint(9)) << "no colours: no waypoint";

    // An index outside the list gives level -1, the same mark a cleared waypoint carries, so
    // callers test one value for both.
    EXPECT_EQ(player->getWaypointPosition(42).level, -1);
    EXPECT_EQ(player->getWaypointColor(-1), -1);
    // Matches the waypoint at index 2, on level 5 at x 3.
    player->removeWaypointAt(Position(5, Vector2(3.0f, 10.0f)));
    EXPECT_EQ(player->getWaypointPosition(2).level, -1);
}

TEST_F(PlayerPartsTest, LevelMarksNameTheBoundGateTheQuestAndTheWaypointColourOfTheListPosition)
{
    QuestDefinition definition;
    QuestClient& quest = *player->questSlots[0];
    quest.definition = &definition;
    quest.questLevel = 1;
    quest.questIndex = 4;
    quest.levelIndex = 2;
    player->boundGateLevel = 2;
    player->waypointList.waypoints = {at(5, 1.0f), at(2, 2.0f)};
    // The waypoint's own colour is set apart on purpose: by position 1 the list gives 34, while
    // colour 2 would give 56. The title has to show 034, padded to three digits.
    player->waypointList.waypoints[1].color = 2;
    String title;
    player->appendLevelMarks(2, title);
    EXPECT_EQ(title, "$$BoundToJumpGateInLevel$$$$QuestTitlePlayerInQuestLevel$$^c034$$WayPointInLevel$$^c145");
    String other;
    player->appendLevelMarks(3, other);
    EXPECT_EQ(other, "");

    // A quest waypoint goes once its quest is done.
    player->waypointList.waypoints[0].questIndex = 4;
    player->waypointList.waypoints[1].questIndex = 8;
    player->removeFinishedQuestWaypoints();
    EXPECT_EQ(player->getWaypointPosition(0).level, 5);
    EXPECT_EQ(player->getWaypointPosition(1).level, -1) << "a quest the player does not hold";
    // A failed quest counts as finished, so its waypoint goes as well.
    quest.failed = true;
    player->removeFinishedQuestWaypoints();
    EXPECT_EQ(player->getWaypointPosition(0).level, -1);
}

// ---- Paths ----

TEST_F(PlayerPartsTest, TheStepListNeverReadsPastItsDirections)
{
    // The grid is fixed at 10 units so that the step length does not depend on the loaded rules.
    ScopedValue<float> width(gGridWidth, 10.0f);
    ScopedValue<float> height(gGridHeight, 10.0f);
    const float step = gGridWidth;
    PlayerPathSteps steps;
    // The count claims one step more than the list has, which is the mismatch the walk has to
    // survive.
    steps.count = 3;
    steps.directions = {int(East), int(North)};
    int direction = -1;
    const Position from(1, Vector2(100.0f, 100.0f));
    Position next = player->nextPathStep(from, steps, direction);
    EXPECT_EQ(direction, int(East));
    EXPECT_FLOAT_EQ(next.x, 100.0f + step);
    next = player->nextPathStep(next, steps, direction);
    EXPECT_EQ(direction, int(North));
    // The count is the length of the path and not what is left of it: it stays 3 while steps are
    // taken and drops to 0 when the path ends.
    EXPECT_EQ(steps.count, 3);
    // The count claims a third step the list lacks: the path ends there.
    const Position last = player->nextPathStep(next, steps, direction);
    // The position comes back unchanged, so a caller that moves to it stays where it is.
    EXPECT_EQ(steps.count, 0);
    EXPECT_FLOAT_EQ(last.x, next.x);
    EXPECT_FLOAT_EQ(last.y, next.y);

    // A fresh list also drops the progress kept in the old one.
    steps = PlayerPathSteps();
    steps.count = 1;
    steps.directions = {int(South)};
    player->nextPathStep(from, steps, direction);
    EXPECT_EQ(steps.count, 0) << "used up";
}

TEST_F(PlayerPartsTest, AFreeOwnTileWinsOverANearerNeighbour)
{
    ScopedValue<float> width(gGridWidth, 10.0f);
    ScopedValue<float> height(gGridHeight, 10.0f);
    // The search starts from the player's own position.
    player->setPosition(Position(1, Vector2(100.0f, 100.0f)));
    Position spot;
    int direction = -1;
    ASSERT_TRUE(player->findFreeSpotNear(spot, direction, 1));
    EXPECT_FLOAT_EQ(spot.x, 100.0f);
    EXPECT_FLOAT_EQ(spot.y, 100.0f);

    // Own tile and the first neighbours taken: the nearest free one wins.
    player->blockedSpots = {Position(1, Vector2(100.0f, 100.0f)),
                            Position(1, Vector2(100.0f, 100.0f)) + Direction(North).getGridOffset()};
    ASSERT_TRUE(player->findFreeSpotNear(spot, direction, 1));
    // North is blocked and the own tile too, so the next straight neighbour is taken and its
    // direction is returned with the spot.
    EXPECT_EQ(direction, int(East)) << "the first of the straight neighbours left";
    // With the eight neighbours blocked besides the own tile, the search has nothing left and says
    // so instead of giving a spot.
    for (int d = 0; d < 8; ++d)
        player->blockedSpots.push_back(Position(1, Vector2(100.0f, 100.0f)) +
                                       Direction(static_cast<SimpleDirection>(d)).getGridOffset());
    EXPECT_FALSE(player->findFreeSpotNear(spot, direction, 1));
}

TEST_F(PlayerPartsTest, APlaceIsTakenByASolidEntityWithinBothRadii)
{
    PlayerClient& plain = *player;
    plain.setRadius(5.0f);
    EntityClient other;
    other.setEntityNumber(12);
    other.setRadius(5.0f);
    // The current position is put on another level and the previous one at x 200. The results
    // follow the previous one, so that is the position the check measures from.
    other.setPosition(Position(-1, Vector2(0.0f, 0.0f)));
    other.setPreviousPosition(Position(1, Vector2(200.0f, 200.0f)));
    table.table[12] = &other;
    // Two radii of 5 reach 10 units. At 209 the distance is 9 and the place is taken; at 210 it is
    // exactly 10 and still taken; at 211 it is free. At 205 the player's own flag lets it pass.
    const struct {
        float x;
        bool ignoresBlocking;
        bool free;
    } cases[] = {{209.0f, false, false}, {210.0f, false, false}, {211.0f, false, true}, {205.0f, true, true}};
    for (const auto& c : cases) {
        plain.setFlags(c.ignoresBlocking ? 1u << EntityFlagBitIgnoresBlocking : 0u);
        // Named with its class to get past SpotPlayer's override and reach the real check.
        EXPECT_EQ(plain.PlayerClient::isPositionFree(Position(1, Vector2(c.x, 200.0f)), 0xffff), c.free) << c.x;
    }
    table.table[12] = nullptr;
}

TEST_F(PlayerPartsTest, NextToTheTargetOnlyAtRestOnATile)
{
    EntityClient target;
    target.setEntityNumber(30);
    target.setPreviousPosition(Position(1, Vector2(100.0f, 100.0f)));
    target.setPosition(Position(1, Vector2(100.0f, 100.0f)));
    table.table[30] = &target;
    // Half the allowed distance, so that nearness is never what makes a check below fail.
    player->setPosition(Position(1, Vector2(100.0f + gGameRules->nextToDistance * 0.5f, 100.0f)));
    EXPECT_FALSE(player->isNextToTarget()) << "no target";
    player->setTarget(&target, false);
    EXPECT_TRUE(player->isNextToTarget());
    // Between two tiles the player does not count as next to anything, however near the target is.
    player->pathPlan.stepReached = false;
    EXPECT_FALSE(player->isNextToTarget());
    player->pathPlan.stepReached = true;
    // The player is at rest on its tile again, so the darkness alone decides this check.
    table.revealed = false;
    EXPECT_FALSE(player->isNextToTarget()) << "the target in the dark";
    table.table[30] = nullptr;
}

} // namespace player_parts_test
