// The local ship's orders and movement in flight and path mode, and its
// mouse buttons: clicks, held buttons and the client's mouse handler.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "PlayerFrameSupport.h"
#include "client/Client.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "core/Direction.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/PathFinder.h"

namespace player_movement_test {

using player_frame_support::FramePlayer;
using player_frame_support::FrameTable;

// Base speed 10: top speed 10, acceleration 20, deceleration 30 and a turn
// rate of 50 degrees a second under the shipped multipliers.
const int baseSpeed = 10;
// At base speed 10 one such frame is worth 1 unit of travel, 2 of speed gained, 3 of speed lost
// and 5 degrees of turn; most expected numbers below are built from these steps.
const float frame = 0.1f;

// Runs the ship in path mode unless a test calls fly(), since the shipped rules have pathfinding
// on. The tests drive the player frame by frame through updateMovement and write its speed, roll
// and held keys directly.
class PlayerMovementTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The engine has to be up before the player is made, and the multipliers are asserted
        // because the expected numbers rest on them: a changed pack then stops the test here
        // instead of failing somewhere in the arithmetic.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars, shippedPack()));
        ASSERT_EQ(gGameRules->maxSpeedAccelMult, 2.0f);
        ASSERT_EQ(gGameRules->maxSpeedDecelMult, 3.0f);
        ASSERT_EQ(gGameRules->maxSpeedTurnMult, 5.0f);
        player = std::make_unique<FramePlayer>();
        player->stats.set(StatMovement, baseSpeed);
        place(here);
    }
    // The player goes while the engine, the entity table and the mode override still exist.
    void TearDown() override { player.reset(); }

    // Resets place and heading between cases. Tests that depend on a speed or a roll set it
    // themselves after this call.
    void place(const Position& at, float yaw = 0.0f)
    {
        player->warpTo(at);
        player->setDirection(yaw, false);
    }
    // The override holds until pathfinding is reset or the fixture is destroyed, so a test can go
    // back to path mode halfway through.
    void fly() { pathfinding.emplace(gGameRules->usePathfinding, false); }
    // Measured from the fixed start point, not from where the ship is now. Zero degrees points
    // along +x, so ahead(1) is x 51, and positive angles lie to the left.
    Position ahead(float distance, float degrees = 0.0f) const
    {
        Vector2 v;
        v.setFromAngle(degrees);
        Position at = here;
        at += v * distance;
        return at;
    }

    // Declared first and so destroyed last, after the mode override has put its rule back.
    TestEngine engine;
    FrameTable table;
    std::unique_ptr<FramePlayer> player;
    const Position here{0, Vector2(50.0f, 50.0f)};
    std::optional<ScopedValue<bool>> pathfinding;
};

TEST_F(PlayerMovementTest, AClickOneFramesTravelAwayArrivesAndEndsTheOrderInThatFrame)
{
    fly();
    // Already at top speed, the ship covers 10 * 0.1 = 1 unit in the frame, exactly the distance
    // ordered.
    player->movement.speed = 10.0f;
    player->moveTo(ahead(1.0f));
    ASSERT_TRUE(player->pathPlan.moving);
    // The frame still reports movement, although the order is over when it returns.
    EXPECT_TRUE(player->updateMovement(frame));
    EXPECT_FALSE(player->pathPlan.moving);
    EXPECT_NEAR(player->getPosition().x, 51.0f, 1e-4f);
    // The previous x is 51 as well, not the 50 the frame began at.
    EXPECT_EQ(player->getPreviousPosition().x, player->getPosition().x);
}

TEST_F(PlayerMovementTest, HeldTurningKeysTurnAtTheTurnRateAndCancelEveryOrder)
{
    fly();
    // Left adds to the yaw and right takes from it. The order at 45 degrees would turn the ship
    // left by itself, so the right key's case shows that the keys outrank it.
    const struct {
        const char* key;
        float perFrame;
    } cases[] = {{"VirtualThrusterLeft", 5.0f}, {"VirtualThrusterRight", -5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        place(here, 0.0f);
        player->heldKeys = {c.key};
        for (int i = 1; i <= 3; ++i) {
            // The order is given anew in each pass, because the frame before cancelled it;
            // otherwise the check on moving would prove nothing after the first pass.
            player->moveTo(ahead(30.0f, 45.0f));
            player->updateMovement(frame);
            EXPECT_FALSE(player->pathPlan.moving);
            EXPECT_NEAR(player->getDirection(), c.perFrame * static_cast<float>(i), 1e-3f);
        }
        // Typing into the console is no steering.
        player->captured = true;
        player->updateMovement(frame);
        // The key is still held, yet the heading stays at the 15 degrees (or -15) of the third
        // frame.
        EXPECT_NEAR(player->getDirection(), c.perFrame * 3.0f, 1e-3f);
        player->captured = false;
    }
}

TEST_F(PlayerMovementTest, AThrusterWithoutToggleLetsGoWithItsKeyAndTheShipCoasts)
{
    fly();
    gUserVarSystem->setVar("ui_usingThrusterToggle", "0");
    // The flag is set by hand; without toggling it survives a frame only because the key is held
    // too. From rest the speed gains 20 * 0.1 = 2.
    player->thrusterOn = true;
    player->heldKeys = {"VirtualThrusterOn"};
    player->updateMovement(frame);
    EXPECT_TRUE(player->thrusterOn);
    EXPECT_FLOAT_EQ(player->getSpeed(), 2.0f);

    player->heldKeys.clear();
    // The thruster is let go during this frame, but the frame still speeds up. With 3 lost per
    // frame, the speed of 1 found after the next update means 4 here: 2 + 2 = 4, then 4 - 3 = 1.
    player->updateMovement(frame);
    EXPECT_FALSE(player->thrusterOn);
    const float before = player->getPosition().x;
    EXPECT_TRUE(player->updateMovement(frame)) << "still gliding";
    EXPECT_FLOAT_EQ(player->getSpeed(), 1.0f);
    EXPECT_GT(player->getPosition().x, before) << "moves on as it slows";
    // Only 1 is left to lose where a frame could take 3, so the speed stops at 0 instead of going
    // negative; the update after that reports no movement.
    player->updateMovement(frame);
    EXPECT_FLOAT_EQ(player->getSpeed(), 0.0f);
    EXPECT_FALSE(player->updateMovement(frame));

    // No key is held from here on, so toggling alone keeps the thruster engaged.
    gUserVarSystem->setVar("ui_usingThrusterToggle", "1");
    player->thrusterOn = true;
    player->updateMovement(frame);
    EXPECT_TRUE(player->thrusterOn) << "a toggled thruster stays on";
}

TEST_F(PlayerMovementTest, FollowingAnEntityBehindBrakesWhenTheTurnOutlastsHalfTheWay)
{
    fly();
    // The angle left after this frame's 5 degrees, at 50 a second, is weighed against half the
    // travel time at speed 10. For the last case about 103 degrees take 2.1 s, while 63 units take
    // 6.3 s, half of which is 3.2 s, so the ship keeps its speed.
    const struct {
        Vector2 offset;
        bool brakes;
    } cases[] = {
        {{-20.0f, 0.0f}, true},  // 175 degrees to turn: 3.5 s against 2 s to get there
        {{20.0f, 2.0f}, false},  // almost ahead
        {{-20.0f, 60.0f}, false}, // far enough to turn on the way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        place(here, 0.0f);
        // Starting at top speed makes the two outcomes plain: braking gives 10 - 3 = 7, and not
        // braking stays capped at 10.
        player->movement.speed = 10.0f;
        Position at = here;
        at += c.offset;
        EntityClient& followed = table.add(7, at);
        player->followEntity(&followed);
        ASSERT_TRUE(player->movement.following);
        EXPECT_TRUE(player->updateMovement(frame));
        if (c.brakes)
            EXPECT_FLOAT_EQ(player->getSpeed(), 7.0f);
        else
            EXPECT_FLOAT_EQ(player->getSpeed(), 10.0f);
        // The slot is emptied before its entity is freed, so the table never points at a dead one;
        // the next case uses slot 7 again.
        table.table[7] = nullptr;
        table.owned.clear();
    }
}

TEST_F(PlayerMovementTest, AHeadingWithinATenthOfADegreeDoesNotTurn)
{
    fly();
    // Below a tenth of a degree the heading is left alone. At 0.2 the turn is completed in the
    // frame, since it is less than the 5 degrees a frame allows, and at 30 it is cut to those 5.
    const struct {
        float degrees;
        float yawAfter;
    } cases[] = {{0.05f, 0.0f}, {-0.09f, 0.0f}, {0.2f, 0.2f}, {30.0f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        place(here, 0.0f);
        player->moveTo(ahead(100.0f, c.degrees));
        player->updateMovement(frame);
        EXPECT_NEAR(player->getDirection(), c.yawAfter, 1e-3f);
    }
}

TEST_F(PlayerMovementTest, RollFollowsTheTurnAtARateThatTheTopSpeedScales)
{
    fly();
    // These values make the roll easy to follow: 90 degrees a second is 9 a frame, and the limit
    // is 30. A left turn rolls to the negative side.
    ScopedValue<float> rollMin(gGameRules->shipRollMin, 0.0f);
    ScopedValue<float> rollMax(gGameRules->shipRollMax, 30.0f);
    ScopedValue<float> rollMult(gGameRules->shipRollMult, 1.0f);
    ScopedValue<float> rollSpeed(gGameRules->shipRollSpeed, 90.0f);
    const struct {
        float maxSpeed;
        float firstFrame;
    } cases[] = {
        {0.0f, -9.0f}, // no top speed: the plain roll speed
        {30.0f, -3.0f}, // top speed 10 of 30: a third of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxSpeed);
        // Scoped to the case, so the rule is back before the next one sets its own value.
        ScopedValue<float> maxSpeed(gGameRules->maxSpeed, c.maxSpeed);
        place(here, 0.0f);
        player->movement.roll = 0.0f;
        player->movement.speed = 10.0f;
        player->moveTo(ahead(200.0f, 90.0f));
        player->updateMovement(frame);
        EXPECT_NEAR(player->getRoll(), c.firstFrame, 1e-3f);
        // A 90 degree turn at 5 a frame takes about 18 frames, and 30 degrees of roll at the
        // slower 3 a frame take ten, so the roll has time to reach its limit in both cases.
        for (int i = 0; i < 30; ++i)
            player->updateMovement(frame);
        EXPECT_GE(player->getRoll(), -30.0f) << "never past the maximum roll";
        // The order gone and the ship stopped, the roll eases back to level.
        player->stopMove();
        player->movement.speed = 0.0f;
        for (int i = 0; i < 50; ++i)
            player->updateMovement(frame);
        // Compared exactly: the roll has to land on 0 and not swing around it. Even at 3 a frame,
        // 30 degrees need ten of the 50 frames.
        EXPECT_EQ(player->getRoll(), 0.0f);
    }
}

TEST_F(PlayerMovementTest, ALongFrameMovesAsAQuarterSecondInBothModes)
{
    // Flight at top speed: 2.5 units instead of 10.
    fly();
    player->movement.speed = 10.0f;
    player->moveTo(ahead(100.0f));
    // A whole second is cut to 0.25 s before it is used, so a stall cannot throw the ship 10 units
    // in one step.
    player->updateMovement(1.0f);
    EXPECT_NEAR(player->getPosition().x, 52.5f, 1e-3f);
    pathfinding.reset();

    // Path mode: 2.5 grid steps of 1 unit.
    ASSERT_TRUE(gGameRules->usePathfinding);
    ASSERT_EQ(gGameRules->gridSize, 1.0f);
    ASSERT_EQ(gPathFinder, nullptr) << "the steps are the test's own";
    place(here);
    // The order comes first and the steps are written into it afterwards. The count has to match
    // the number of directions.
    player->moveTo(ahead(10.0f));
    player->pathPlan.pathSteps.count = 10;
    player->pathPlan.pathSteps.directions.assign(10, East);
    player->updateMovement(1.0f);
    // Two whole steps and half of the third are covered in one update, so a frame can pass several
    // grid points and stop between two.
    EXPECT_NEAR(player->getPosition().x, 52.5f, 1e-3f);
    EXPECT_TRUE(player->pathPlan.moving);
}

TEST_F(PlayerMovementTest, AStepTakenByAnotherEntityEndsTheOrderAtTheLastGridPoint)
{
    place(here);
    Position taken = here;
    taken += Vector2(3.0f, 0.0f);
    // The steps would lead over x 51, 52 and 53; the third is taken, so 52 is the last point the
    // ship may reach.
    player->blocked.push_back(taken);
    player->moveTo(ahead(5.0f));
    player->pathPlan.pathSteps.count = 5;
    player->pathPlan.pathSteps.directions.assign(5, East);
    // Ten frames would be enough for all five steps at a unit a frame, so it is the blocked place
    // that stops the ship and not a lack of time.
    for (int i = 0; i < 10; ++i)
        player->updateMovement(frame);
    EXPECT_FALSE(player->pathPlan.moving);
    EXPECT_EQ(player->pathPlan.pathSteps.count, 0) << "the steps after it are dropped";
    EXPECT_NEAR(player->getPosition().x, 52.0f, 1e-4f);
    EXPECT_FLOAT_EQ(player->getDirection(), 0.0f) << "facing east, the last step's way";
}

TEST_F(PlayerMovementTest, AnOrderToAPointThatIsNoNumberIsRefusedAndTheShipStays)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (bool flight : {false, true}) {
        SCOPED_TRACE(flight);
        // Both modes are run through this override, so fly() is not called here.
        ScopedValue<bool> mode(gGameRules->usePathfinding, !flight);
        place(here);
        player->moveTo(ahead(5.0f));
        // Given on top of a valid order, so that the refusal is seen to cancel what was under way
        // and not just to ignore the new point.
        player->moveTo(Position(0, Vector2(nan, 50.0f)));
        EXPECT_FALSE(player->pathPlan.moving) << "the old order ends too";
        player->updateMovement(frame);
        // An exact comparison also catches a position that became NaN, because NaN equals nothing.
        EXPECT_EQ(player->getPosition().x, 50.0f);
        EXPECT_TRUE(std::isfinite(player->getSpeed()));
    }
}

TEST_F(PlayerMovementTest, ADeadShipAndAZeroStepStayPut)
{
    fly();
    // The player's health is read from the entity at its own index, so the test needs one there.
    // With speed 10 the ship would move a unit if its death were not noticed.
    EntityClient& own = table.add(12, here);
    own.setMaxHealth(10);
    own.setHealth(0);
    player->setEntityIndex(12);
    player->movement.speed = 10.0f;
    player->moveTo(ahead(50.0f));
    EXPECT_FALSE(player->updateMovement(frame));
    EXPECT_FALSE(player->pathPlan.moving);
    EXPECT_EQ(player->getPosition().x, 50.0f);

    // Alive again, the ship keeps its order through a step of no time; it merely reports that
    // nothing moved.
    own.setHealth(10);
    player->moveTo(ahead(50.0f));
    EXPECT_FALSE(player->updateMovement(0.0f));
    EXPECT_TRUE(player->pathPlan.moving);
    EXPECT_EQ(player->getPosition().x, 50.0f);
}

// ---- Mouse buttons ----

class PlayerMouseTest : public PlayerMovementTest {
  protected:
    // The base fixture starts the engine first; the client is then made and published through
    // gClient, where the player's mouse code looks for it.
    void SetUp() override
    {
        PlayerMovementTest::SetUp();
        createVirtualKeys();
        client = std::make_unique<Client>();
        clientPointer.emplace(gClient, client.get());
    }
    // The player goes first, because its teardown removes its mouse handler through gClient. The
    // pointer is put back before the client is freed, so gClient never refers to a dead client.
    void TearDown() override
    {
        player.reset();
        clientPointer.reset();
        client.reset();
        destroyVirtualKeys();
    }
    // The screen point does not matter here: what a click hits is chosen through mouseWorld and
    // underMouse. Button 0 is the left one and 1 the right.
    void click(int button, bool pressed) { player->handleMouseButton(button, pressed, 100, 100); }

    std::unique_ptr<Client> client;
    std::optional<ScopedValue<Client*>> clientPointer;
};

TEST_F(PlayerMouseTest, AThrusterOnAMouseButtonTogglesByClickOrHoldsWhileDown)
{
    fly();
    // Button 2 is neither of the two buttons the player can hold, so the click reaches the
    // thruster through its key mapping.
    VirtualKeyMapping* thruster = gVirtualKeys->findOrCreate("VirtualThrusterOn", true);
    thruster->inputType = InputMouseButton;
    thruster->keyCode = 2;
    gUserVarSystem->setVar("ui_usingThrusterToggle", "1");
    click(2, true);
    click(2, false);
    // No key is held in this frame, so the thruster stays on by its toggle alone.
    player->updateMovement(frame);
    EXPECT_TRUE(player->thrusterOn) << "one click engages";
    click(2, true);
    click(2, false);
    EXPECT_FALSE(player->thrusterOn) << "the next disengages";

    gUserVarSystem->setVar("ui_usingThrusterToggle", "0");
    click(2, true);
    // The click goes through the handler while the frame looks at heldKeys, so the test sets both
    // to agree.
    player->heldKeys = {"VirtualThrusterOn"};
    player->updateMovement(frame);
    EXPECT_TRUE(player->thrusterOn) << "on while held";
    click(2, false);
    player->heldKeys.clear();
    player->updateMovement(frame);
    EXPECT_FALSE(player->thrusterOn);
}

TEST_F(PlayerMouseTest, ALeftClickOnEmptySpaceMovesOnlyWhenBasicMovesAreAllowed)
{
    player->mouseWorld = ahead(20.0f);
    for (const char* allowed : {"0", "1"}) {
        SCOPED_TRACE(allowed);
        gUserVarSystem->setVar("ui_allowBasicMouseMove", allowed);
        // Clears the order so that each case starts without one.
        player->stopMove();
        click(0, true);
        const bool moves = allowed[0] == '1';
        EXPECT_EQ(player->pathPlan.moving, moves);
        EXPECT_EQ(player->leftButtonHeld, moves);
        // The client's mouse handler is claimed only when the click became a held button; a
        // refused click leaves it unset.
        EXPECT_EQ(client->getMouseHandler() == playerMouseHandler, moves);
        click(0, false);
        EXPECT_EQ(client->getMouseHandler(), nullptr);
    }
}

TEST_F(PlayerMouseTest, AHeldRepeatingButtonStaysOnItsLiveTargetWhenTheMouseLeavesIt)
{
    EntityClient& enemy = table.add(20, ahead(10.0f));
    enemy.setMaxHealth(10);
    enemy.setHealth(10);
    player->target = &enemy;
    // The second argument asks to keep the target while the button is down; repeating is switched
    // on in either case.
    player->holdMouseButton(0, true);
    EXPECT_EQ(client->getMouseHandler(), playerMouseHandler);
    // With nothing under the mouse, a fresh pick would lose the enemy. The counter is cleared so
    // that only picks from here on are seen.
    player->underMouse = nullptr;
    player->picks = 0;
    click(0, true);
    EXPECT_EQ(player->picks, 0) << "the held target is used, nothing is picked";
    EXPECT_EQ(player->target.get(), &enemy);
    EXPECT_FALSE(player->pathPlan.moving);

    enemy.setHealth(0);
    click(0, true);
    EXPECT_EQ(player->picks, 0) << "keeping the target, nothing new is picked even when it died";
    // Without the keep flag a dead target no longer holds the button, so the next repeat looks
    // under the mouse again.
    player->leftButtonKeepTarget = false;
    click(0, true);
    EXPECT_EQ(player->picks, 1) << "a dead target is let go";
}

TEST_F(PlayerMouseTest, RightClickSelectsAnEntityAndOnEmptySpaceFallsThroughToTheUse)
{
    ScopedValue<bool> selects(gGameRules->rightClickSelects, true);
    ScopedValue<bool> uses(gGameRules->rightClickUsesSkill, true);
    ScopedValue<int> slot(gGameRules->rightClickSkillSlotIndex, 3);
    EntityClient& ship = table.add(21, ahead(10.0f));
    player->underMouse = &ship;
    player->handleMouseButton(1, true, 100, 100);
    EXPECT_EQ(player->target.get(), &ship);
    // Reading slot 3 would have grown the bar to four slots, so its size tells whether the use was
    // tried.
    EXPECT_LT(player->hotBar.useSlots.size(), 4u) << "no hot-bar slot is looked at";
    EXPECT_FALSE(player->rightButtonHeld);

    // Empty space: the slot's use runs; an empty slot clears the target.
    player->underMouse = nullptr;
    EXPECT_TRUE(player->handleMouseButton(1, true, 100, 100));
    EXPECT_EQ(player->target.get(), nullptr);
    EXPECT_GE(player->hotBar.useSlots.size(), 4u);

    // A second override of the same rule; the two are undone in reverse order, which restores the
    // first value. Selecting is still allowed, but there is nothing under the mouse.
    ScopedValue<bool> noUse(gGameRules->rightClickUsesSkill, false);
    EXPECT_FALSE(player->handleMouseButton(1, true, 100, 100)) << "nothing takes it";
}

TEST_F(PlayerMouseTest, PointAndClickDirectionOnlyEndsTheOrderWithTheButton)
{
    gUserVarSystem->setVar("ui_allowBasicMouseMove", "1");
    player->mouseWorld = ahead(20.0f);
    for (bool directionOnly : {false, true}) {
        SCOPED_TRACE(directionOnly);
        ScopedValue<bool> rule(gGameRules->pointAndClickDirectionOnly, directionOnly);
        click(0, true);
        // Without this check the direction-only case would pass even if the press had given no
        // order.
        ASSERT_TRUE(player->pathPlan.moving);
        click(0, false);
        EXPECT_EQ(player->pathPlan.moving, !directionOnly);
    }
}

TEST_F(PlayerMouseTest, OnlyTheTwoPlayerButtonsCanBeHeldOrReleased)
{
    for (int button : {-1, 2, 7}) {
        player->holdMouseButton(button, true);
        EXPECT_EQ(client->getMouseHandler(), nullptr) << button;
    }
    player->holdMouseButton(1, false);
    EXPECT_TRUE(player->rightButtonHeld && player->rightButtonRepeat && !player->rightButtonKeepTarget);
    // Neither button is held, so releasing them must not take the handler away from the right one.
    player->releaseMouseButton(2);
    player->releaseMouseButton(0);
    EXPECT_EQ(client->getMouseHandler(), playerMouseHandler) << "the right button is still down";
    player->releaseMouseButton(1);
    EXPECT_EQ(client->getMouseHandler(), nullptr);

    // Another layer's handler is not the player's to remove.
    player->holdMouseButton(0, false);
    // Takes the handler's place while the left button is down. The release removes the handler
    // only while it is still the player's own.
    client->setMouseHandler([](int, bool, int, int) { return true; });
    player->releaseMouseButton(0);
    EXPECT_NE(client->getMouseHandler(), nullptr);
    client->clearMouseHandler();
}

// An item that notes, as the player frees it, whether the client still
// routed the mouse to that player.
class WitnessItem : public ItemClient {
  public:
    // The flag is kept by reference and written in the destructor, so it has to outlive the item.
    explicit WitnessItem(bool& handlerLeft) : handlerLeft(handlerLeft) {}
    ~WitnessItem() override { handlerLeft = gClient && gClient->getMouseHandler() != nullptr; }
    bool& handlerLeft;
};

TEST_F(PlayerMouseTest, ADestroyedPlayerWithTheButtonDownRemovesTheHandlerFirst)
{
    gUserVarSystem->setVar("ui_allowBasicMouseMove", "1");
    // Starts as true, so the test also fails if the item is never freed.
    bool handlerLeft = true;
    InventoryClient& inventory = *player->getClientInventory();
    inventory.setInventorySize(0, 1);
    // The inventory takes the item over, so its destructor runs in the midst of the player's
    // teardown and sees whether the handler was already gone.
    inventory.setItem(0, 0, new WitnessItem(handlerLeft), false, true);
    click(0, true);
    ASSERT_EQ(client->getMouseHandler(), playerMouseHandler);
    player.reset();
    EXPECT_EQ(client->getMouseHandler(), nullptr);
    EXPECT_FALSE(handlerLeft) << "the handler outlived the start of the teardown";
}

} // namespace player_movement_test
