// The player's frame and movement: play time, dying, power overload, the
// automatic target, moving with level discovery and money pick-up, warps.
#include <gtest/gtest.h>

#include <memory>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/AssetTestSystems.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"
#include "PlayerTestHelpers.h"

namespace {

// A slot quest that counts its frames.
class FramedQuest : public Quest {
  public:
    // Counts and does nothing else, so a frame that reaches the slot quests can be seen without
    // side effects of a real quest.
    void updateForPlayer(float, Player*) override { ++frames; }
    int frames = 0;
};

class PlayerFrameTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        spawns = std::make_unique<SpawnSystem>();
        ASSERT_TRUE(spawnworld::make(world, shippedPack(), *spawns));
        // A fixed seed makes the random choices the same in each run.
        setRandomSeed(0, 5);
        player = world.addPlayer(here, 7);
        ASSERT_NE(player, nullptr);
        // One mark per level, all cleared, so tests can index by level number and see which marks
        // their own moves set.
        player->visitedLevels.assign(gWorld->getNumLevels(), false);
    }
    // The global spawn system points to a member of this fixture. It is cleared before the member
    // is destroyed, so the next test does not find a dangling pointer.
    void TearDown() override { setSpawnSystem(nullptr); }

    // A pile of money lying at the position; its entity number.
    int layMoney(int amount, const Position& at)
    {
        auto* item = SpawnSystem::newItem(gSpawnSystem->moneyEntry);
        item->setStackCount(amount);
        auto* ground = new ItemGround(item);
        ground->setDatabaseEntry(item->getDatabaseEntry());
        ground->setPosition(at);
        EXPECT_NE(game().getEntityTable().addEntity(ground), -1);
        // The number is returned instead of the pointer because picking up the money removes the
        // entity. Looking the number up then gives null, while a kept pointer would dangle.
        return ground->getEntityNumber();
    }
    int penalties()
    {
        DatabaseEntry* penalty = gDatabase->findEntry("StatusEffectOverloadPenalty");
        int count = 0;
        // Effects already marked as removed may still be in the list, so they are skipped.
        // Penalties are recognised by their definition entry.
        for (const StatusEffect* effect : player->getStatusEffectList())
            count += !effect->isRemoved() && effect->getDefinition() == penalty ? 1 : 0;
        return count;
    }
    int countLines(const String& text)
    {
        return playertests::countLinesWith(world.connection.linesOf(player), text);
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    std::unique_ptr<SpawnSystem> spawns;
    const Position here = Position(1, Vector2(100.0f, 100.0f));
    TestPlayer* player = nullptr;
};

} // namespace

TEST_F(PlayerFrameTest, PlayTimeRollsOverOnlyPastAFullDay)
{
    // A day has 86400000 milliseconds. Adding 50 to 86399950 lands exactly on it and does not roll
    // over; one more millisecond leaves 1 and adds a day. A frame of 50.4 milliseconds counts as
    // 50.
    struct Case {
        int before;
        float dt;
        int after;
        int days;
    };
    const Case cases[] = {
        {86399950, 0.05f, 86400000, 0},
        {86400000, 0.001f, 1, 1},
        {0, 0.0504f, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        player->funStats.set(CharacterFunStatTimePlayedMilliSeconds, c.before);
        player->funStats.set(CharacterFunStatTimePlayedDays, 0);
        player->think(c.dt);
        EXPECT_EQ(player->getGameStat(CharacterFunStatTimePlayedMilliSeconds), c.after);
        EXPECT_EQ(player->getGameStat(CharacterFunStatTimePlayedDays), c.days);
    }
}

TEST_F(PlayerFrameTest, ADeadPlayerPlaysDyingOnceThenDeadAndNothingElse)
{
    ASSERT_TRUE(world.engine.start(TestSystem::Models, shippedPack()));
    player->setModel("Ship/ship.mdl");
    // Both animations must exist in the model, or the name checks below would fail for a reason
    // that has nothing to do with dying.
    ASSERT_GE(player->getAnimationIndex("dying"), 0);
    ASSERT_GE(player->getAnimationIndex("dead"), 0);
    // The slot quest's frame stands for the rest of the update.
    auto* copy = new FramedQuest;
    // The slot's own quest object is deleted and the counting one takes its place before a quest
    // is accepted. The count of 1 at the end shows that the accepted slot really runs through it.
    delete player->quests[0];
    player->quests[0] = copy;
    auto* quest = new Quest;
    game().getQuestBoard().addQuest(quest, nullptr);
    ASSERT_NE(player->acceptQuest(quest->index), nullptr);
    player->setHealth(0);

    player->think(0.05f);
    EXPECT_EQ(player->getCurrentAnimationName(), "dying");
    EXPECT_EQ(player->getDeathState(), CorpseDying);
    EXPECT_TRUE(player->getFlags() & 1u);
    // Taken after the first dying frame. A restart would keep the same animation name, so only
    // this count can reveal it.
    const int starts = player->getAnimationStartCount();
    // The limit of 400 frames, 20 seconds of play, keeps a death that never finishes from hanging
    // the test. The check after the loop then reports it.
    for (int frame = 0; frame < 400 && player->getDeathState() != CorpseDead; ++frame) {
        player->think(0.05f);
        if (player->getDeathState() == CorpseDying) {
            EXPECT_EQ(player->getCurrentAnimationName(), "dying");
            EXPECT_EQ(player->getAnimationStartCount(), starts) << "dying starts once";
        }
    }
    EXPECT_EQ(player->getDeathState(), CorpseDead);
    EXPECT_EQ(player->getCurrentAnimationName(), "dead");
    player->think(0.05f);
    EXPECT_EQ(player->getCurrentAnimationName(), "dead");
    EXPECT_EQ(copy->frames, 0) << "the rest of the update does not run";

    // Giving health back is enough to leave the dead state. A single frame then runs the slot
    // quest once, which also proves that the zero before was not caused by an inactive slot.
    player->setHealth(player->getMaxHealth());
    player->think(0.05f);
    EXPECT_EQ(copy->frames, 1) << "alive, it runs";
}

TEST_F(PlayerFrameTest, PowerOverloadKeepsOnePenaltyPerStepUpToTheCap)
{
    ASSERT_NE(gDatabase->findEntry("StatusEffectOverloadPenalty"), nullptr);
    // The rules are global, so the scoped values put the old settings back when the test ends,
    // even after the loop has changed the cap.
    ScopedValue<float> step(gGameRules->powerOverloadPenaltyPercent, 0.1f);
    ScopedValue<int> cap(gGameRules->powerOverloadMaxPenalties, 5);
    struct Case {
        int load;
        int cap;
        int penalties;
    };
    // With a step of 10 percent of 100, each started 10 points of excess cost one penalty: 5 over
    // gives 1, 25 over gives 3. The huge load must stop at the cap without overflowing. Player and
    // effects carry over between rows, so 115 after it also shows penalties being taken away, and
    // a cap of 0 clears them.
    const Case cases[] = {
        {100, 5, 0}, {105, 5, 1}, {125, 5, 3}, {1000, 5, 5}, {2000000000, 5, 5}, {115, 5, 2}, {1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        gGameRules->powerOverloadMaxPenalties = c.cap;
        player->setStat(StatMaxPowerLoad, 100);
        player->setStat(StatPowerLoad, c.load);
        player->updatePowerOverload();
        EXPECT_EQ(penalties(), c.penalties);
    }
}

TEST_F(PlayerFrameTest, TheAutomaticTargetIsTheNearestAttacker)
{
    // Actors stand on the player's own line, so distance is the difference from x = 100: far 30,
    // near 10, the follower's foe 10.
    auto add = [&](float x) {
        auto* actor = new Actor;
        actor->setMaxHealth(10);
        actor->setHealth(10);
        actor->setPosition(Position(1, Vector2(x, 100.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    };
    Actor* far = add(130.0f);
    Actor* near = add(110.0f);
    Actor* followerFoe = add(90.0f);
    Actor* follower = add(95.0f);
    player->addFollower(follower, -1);
    follower->addEngagedBy(followerFoe);
    EXPECT_EQ(player->chooseAutoTarget(), followerFoe)
        << "a follower's attacker when none is after the player";
    player->addEngagedBy(far);
    player->addEngagedBy(near);
    EXPECT_EQ(player->chooseAutoTarget(), near);
    near->setHealth(0);
    // The far attacker wins at distance 30 although the follower's foe is only 10 away. Foes of
    // followers count only when no living attacker is after the player.
    EXPECT_EQ(player->chooseAutoTarget(), far);
    ScopedValue<bool> off(gGameRules->autoTarget, false);
    EXPECT_EQ(player->chooseAutoTarget(), nullptr);
}

TEST_F(PlayerFrameTest, APositionWithinAHundredthTriggersNothing)
{
    player->visitedLevels.assign(gWorld->getNumLevels(), false);
    const int number = layMoney(40, Position(1, Vector2(100.5f, 100.0f)));
    // The step is 0.005 on each axis, about 0.007 in all. The pile lies half a unit away, so it is
    // the tiny move and not the distance that prevents the pick-up. The later step of 0.2 does
    // everything at once.
    player->setPosition(Position(1, Vector2(100.005f, 100.005f)));
    EXPECT_NE(game().getEntityTable().getEntity(number), nullptr);
    EXPECT_FALSE(player->visitedLevels[1]);
    EXPECT_EQ(player->getStat(StatMoney), 0);

    player->setPosition(Position(1, Vector2(100.2f, 100.0f)));
    EXPECT_EQ(game().getEntityTable().getEntity(number), nullptr);
    EXPECT_EQ(player->getStat(StatMoney), 40);
    EXPECT_TRUE(player->visitedLevels[1]);
}

TEST_F(PlayerFrameTest, MoneyIsPickedUpOnTheWayUnlessOthersPlayOverTheNetwork)
{
    struct Case {
        bool network;
        bool secondPlayer;
        bool picked;
    };
    // Only a network game with a second player leaves the money lying; either condition alone does
    // not.
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << c.secondPlayer);
        world.connection.multiplayer = c.network;
        TestPlayer* second = c.secondPlayer ? world.addPlayer(Position(1, Vector2(300.0f, 300.0f))) : nullptr;
        // The player goes back to the start before the pile is laid, so this return move can't
        // collect it. The pile then lies half a unit beyond the end of the real move.
        player->setPosition(here);
        const int number = layMoney(25, Position(1, Vector2(110.5f, 100.0f)));
        player->setStat(StatMoney, 0);
        player->setPosition(Position(1, Vector2(110.0f, 100.0f)));
        EXPECT_EQ(game().getEntityTable().getEntity(number) == nullptr, c.picked);
        EXPECT_EQ(player->getStat(StatMoney), c.picked ? 25 : 0);
        // A pile left over from the first row would be picked up in the next one and double its
        // 25, so it is removed together with the second player.
        if (Entity* left = game().getEntityTable().getEntity(number))
            game().getEntityTable().removeEntity(left, true);
        if (second)
            game().getEntityTable().removeEntity(second, true);
    }
}

TEST_F(PlayerFrameTest, LeavingTownWithoutAWeaponIsNoted)
{
    ScopedValue<bool> town(gGameRules->townIsFirstLevel, true);
    player->setPosition(Position(0, Vector2(100.0f, 100.0f)));
    // Entering town may send lines of its own, so they are dropped before the move that is tested.
    // They are not cleared again, so the count of 1 after level 2 means that nothing was added.
    world.connection.clear();
    player->setPosition(Position(1, Vector2(100.0f, 100.0f)));
    EXPECT_EQ(countLines("$$NoWeaponEquipped$$"), 1);
    player->setPosition(Position(2, Vector2(100.0f, 100.0f)));
    EXPECT_EQ(countLines("$$NoWeaponEquipped$$"), 1) << "only when leaving town";
}

TEST_F(PlayerFrameTest, AWarpTellsTheClientAndWaitsForItsConfirmation)
{
    world.connection.clear();
    player->warp(Position(1, Vector2(150.25f, 120.0f)), true);
    // The position is read back after the warp, so the checks follow where the player really ended
    // up. The line to the client has one decimal, while the pending position must equal the full
    // value.
    const Position at = player->getPosition();
    EXPECT_EQ(countLines(formatString("warp %d %.1f %.1f", at.level, at.x, at.y)), 1);
    EXPECT_TRUE(player->warpPending);
    EXPECT_EQ(player->pendingWarpPosition.level, at.level);
    EXPECT_EQ(player->pendingWarpPosition.x, at.x);
    EXPECT_EQ(player->pendingWarpPosition.y, at.y);
}
