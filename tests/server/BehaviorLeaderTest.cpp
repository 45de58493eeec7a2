// The leader, home and roaming behaviours: following a leader (by range or
// by formation slot, never off level 0 on a raid), stepping out of its
// way, walking home in legs and giving up (teleport or remembered spot),
// and roaming toward a final goal in steps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assets/Database.h"
#include "core/Direction.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorAdventure.h"
#include "server/creatures/BehaviorLeader.h"
#include "server/creatures/BehaviorReturnHome.h"
#include "server/game/Game.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "BehaviorTestSupport.h"
#include "CreatureTestPack.h"
#include "OpenFloor.h"

namespace {

using behaviortests::cloneFromData;
using behaviortests::own;

// The other archetypes build on LeadArchetypeWalker and change only the trait their test is about,
// so a different result can be put down to that trait. SetUp appends the text to the shared
// creature entries, which hold the bases that are not defined here.
const char* const leaderEntries = R"(
LeadArchetypeWalker
{
    Base                TestArchetypeBase
    BehaviorStack       TestStackEmpty
    CanMove             1
    CanTurn             1
    MaxLookAtDistance   50
}
LeadArchetypeRooted
{
    Base        LeadArchetypeWalker
    CanMove     0
}
LeadArchetypeWedge
{
    Base        LeadArchetypeWalker
    Formation   FormationWedge
}
LeadArchetypeRescue
{
    Base            LeadArchetypeWalker
    CanBeRescued    1
}
LeadArchetypeTownNpc
{
    Base        LeadArchetypeWalker
    Npc         1
    NpcType     Steward
}
LeadArchetypeWanderer
{
    Base            LeadArchetypeWalker
    AlwaysWander    1
}
LeadDataFollow
{
    Type                BehaviorData
    MaxOptimalRange     7
    MaxRange            21
}
LeadDataAvoid
{
    Type        BehaviorData
    MinRange    9
}
LeadDataHome
{
    Type            BehaviorData
    StartDistance   30
    EndDistance     4
}
LeadDataAdventure
{
    Type                            BehaviorData
    StepDistance                    55
    MaxRandomOffset                 12
    MaxFailuresToChangeFinalGoal    3
}
LeadMonsterWalker
{
    Type        MonsterType
    Archetype   LeadArchetypeWalker
    MinLevel    1
    MaxLevel    10
}
LeadMonsterRooted
{
    Type        MonsterType
    Archetype   LeadArchetypeRooted
    MinLevel    1
    MaxLevel    10
}
LeadMonsterWedge
{
    Type        MonsterType
    Archetype   LeadArchetypeWedge
    MinLevel    1
    MaxLevel    10
}
LeadMonsterRescue
{
    Type        MonsterType
    Archetype   LeadArchetypeRescue
    MinLevel    1
    MaxLevel    10
}
LeadMonsterTownNpc
{
    Type        MonsterType
    Archetype   LeadArchetypeTownNpc
    MinLevel    1
    MaxLevel    10
}
LeadMonsterWanderer
{
    Type        MonsterType
    Archetype   LeadArchetypeWanderer
    MinLevel    1
    MaxLevel    10
}
)";

// An actor that records its move orders, stops and warps instead of
// planning paths, and that may be told which spots it cannot stand on.
class RecordingActor : public Actor {
  public:
    // The order is only noted and the actor stays where it is. The tests therefore move actors
    // with setPosition and send the path finding events themselves, which decides exactly when a
    // walk succeeds or fails.
    void moveTo(const Position& target) override { moves.push_back(target); }
    void stopMoving(bool) override { ++stops; }
    // Unlike moveTo, a warp is noted and also carried out, so tests can check where the actor came
    // down.
    void warp(const Position& target, bool travel) override
    {
        warps.push_back(target);
        Actor::warp(target, travel);
    }
    // A spot counts as blocked when it is on the same level and within 0.01 of a listed one, which
    // allows for rounding in computed tile positions. All other spots go by the real rule.
    bool canStandAt(const Position& where) const override
    {
        for (const Position& spot : blocked)
            if (spot.level == where.level && spot.getDistanceTo(where) < 0.01f)
                return false;
        return Actor::canStandAt(where);
    }
    // Orders are kept in the sequence they were given: back() is the latest one, and the size
    // tells how often the behaviour asked to move.
    std::vector<Position> moves;
    int stops = 0;
    std::vector<Position> warps;
    std::vector<Position> blocked;
};

// OpenFloor's open level, but never level 0: there a failed way home is
// tried again instead of ending.
bool makeFloorAwayFromTown(OpenFloor& floor)
{
    return floor.make(1);
}

// The world is built from the pack for each test. As with the corpse tests, the behaviours are
// driven by hand through shouldRun, activate, think and end, here with events sent in between.
class BehaviorLeaderTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("leaders", "LeaderTests.gdb", "MonsterType",
                                                 std::string(creaturetests::entries) + leaderEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
    }
    Game& game() { return world.game(); }
    // Level 1 is the default because several of these behaviours act differently on level 0. Tests
    // of level 0 pass it explicitly.
    static Position at(float x, float y = 40.0f, int level = 1) { return Position(level, Vector2(x, y)); }
    // The home position is set to the starting spot, so an actor is at home until a test moves it
    // or gives it another home.
    RecordingActor* add(const char* typeName, const Position& where)
    {
        auto* actor = new RecordingActor;
        actor->setMonsterType(gGameRules->findMonsterType(typeName), 1, false);
        EXPECT_NE(actor->getMonsterType(), nullptr) << typeName;
        actor->setPosition(where);
        actor->setHomePosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    Covenant* addCovenant() { return world.addCovenant(); }

    ServerTestWorld world;
};

// ---- The factory and the settings ----

TEST_F(BehaviorLeaderTest, TheFactoryMakesEachAndItsClonesKeepEverySetting)
{
    for (ActorBehavior type : {ActorBehaviorFollowLeader, ActorBehaviorAvoidLeader, ActorBehaviorReturnHome,
                               ActorBehaviorAdventure}) {
        std::unique_ptr<BehaviorBase> made(createBehavior(type));
        EXPECT_EQ(made->getType(), type);
    }
    // Every number in the data entries is different from the others in this test, so two settings
    // that were swapped would be noticed.
    auto follow = cloneFromData<BehaviorFollowLeader>("LeadDataFollow");
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->settings.maxOptimalRange, 7.0f);
    EXPECT_EQ(follow->settings.maxRange, 21.0f);
    auto avoid = cloneFromData<BehaviorAvoidLeader>("LeadDataAvoid");
    ASSERT_NE(avoid, nullptr);
    EXPECT_EQ(avoid->settings.minRange, 9.0f);
    auto home = cloneFromData<BehaviorReturnHome>("LeadDataHome");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->settings.startDistance, 30.0f);
    EXPECT_EQ(home->settings.endDistance, 4.0f);
    auto roam = cloneFromData<BehaviorAdventure>("LeadDataAdventure");
    ASSERT_NE(roam, nullptr);
    EXPECT_EQ(roam->settings.stepDistance, 55.0f);
    EXPECT_EQ(roam->settings.maxRandomOffset, 12.0f);
    EXPECT_EQ(roam->settings.maxFailuresToChangeFinalGoal, 3);
}

// ---- FollowLeader ----

TEST_F(BehaviorLeaderTest, AFollowerBeyondMaxRangeFollowsAndStopsInsideMaxOptimalRange)
{
    RecordingActor* leader = add("LeadMonsterWalker", at(100.0f));
    RecordingActor* follower = add("LeadMonsterWalker", at(120.0f));
    // Starting and stopping use separate limits. Following starts beyond 20 and goes on until the
    // distance is below 10, so a follower near either limit does not switch back and forth.
    leader->addFollower(follower, -1);
    ASSERT_EQ(follower->getLeader(false), leader);
    std::unique_ptr<BehaviorFollowLeader> slot;
    BehaviorFollowLeader& follow = own(slot, follower);
    follow.settings.maxRange = 20.0f;
    follow.settings.maxOptimalRange = 10.0f;

    EXPECT_FALSE(follow.shouldRun()); // exactly MaxRange away
    follower->setPosition(at(121.0f));
    ASSERT_TRUE(follow.shouldRun());
    // activate gives the first move order and turns sprinting on. The next think gives the order
    // again, since the leader may have moved in the meantime.
    follow.activate();
    ASSERT_EQ(follower->moves.size(), 1u);
    EXPECT_TRUE(follower->sprinting);
    follow.think(0.05f);
    EXPECT_EQ(follower->moves.size(), 2u);

    follower->setPosition(at(110.0f)); // MaxOptimalRange itself: still going
    EXPECT_TRUE(follow.shouldContinue());
    follower->setPosition(at(109.5f));
    EXPECT_FALSE(follow.shouldContinue());
    // end is what undoes activate: it stops the walk once and turns sprinting off.
    follow.end();
    EXPECT_EQ(follower->stops, 1);
    EXPECT_FALSE(follower->sprinting);
}

TEST_F(BehaviorLeaderTest, AFollowerInItsSlotBehindAStillLeaderStaysPut)
{
    // The formation comes from the leader's archetype; the follower is a plain walker and still
    // has one after addFollower.
    RecordingActor* leader = add("LeadMonsterWedge", at(100.0f, 100.0f));
    RecordingActor* follower = add("LeadMonsterWalker", at(200.0f, 100.0f));
    leader->addFollower(follower, -1);
    ASSERT_TRUE(follower->hasFormation());
    std::unique_ptr<BehaviorFollowLeader> slot;
    BehaviorFollowLeader& follow = own(slot, follower);
    // The range rule would say go: the formation decides.
    follow.settings.maxRange = 1.0f;

    follower->setPosition(follower->getFormationPosition());
    EXPECT_FALSE(follow.shouldRun());

    // Now 100 away from the leader and out of its slot, the follower starts. The order must lead
    // to the slot and not to the leader's own position, which the last check confirms to within
    // 0.01.
    follower->setPosition(at(200.0f, 100.0f));
    ASSERT_TRUE(follower->isOutOfFormation());
    ASSERT_TRUE(follow.shouldRun());
    follow.activate();
    ASSERT_EQ(follower->moves.size(), 1u);
    EXPECT_LT(follower->moves[0].getDistanceTo(follower->getFormationPosition()), 0.01f);
}

TEST_F(BehaviorLeaderTest, ARaiderDoesNotFollowItsLeaderOffLevelZero)
{
    // The same pair is checked three times: followed on level 1, refused there once
    // raidTargetIndex is set, and followed again on level 0 with the raid still on. The distance
    // is 50 each time, beyond the range of 20, so it is not what decides.
    Covenant* covenant = addCovenant();
    RecordingActor* leader = add("LeadMonsterWalker", at(100.0f, 40.0f, 1));
    RecordingActor* follower = add("LeadMonsterWalker", at(150.0f, 40.0f, 1));
    leader->addFollower(follower, -1);
    follower->setCovenantIndex(covenant->covenantIndex);
    std::unique_ptr<BehaviorFollowLeader> slot;
    BehaviorFollowLeader& follow = own(slot, follower);
    follow.settings.maxRange = 20.0f;

    EXPECT_TRUE(follow.shouldRun());
    covenant->raidTargetIndex = 0;
    EXPECT_FALSE(follow.shouldRun());
    // The raid also breaks off a follow that is already under way, not just a new start.
    EXPECT_FALSE(follow.shouldContinue());

    leader->setPosition(at(100.0f, 40.0f, 0));
    follower->setPosition(at(150.0f, 40.0f, 0));
    EXPECT_TRUE(follow.shouldRun());
}

TEST_F(BehaviorLeaderTest, AFollowerThatCannotMoveOrHasNoLeaderNeverFollows)
{
    // One actor has a leader but cannot move, the other can move but has no leader. Each lacks
    // exactly one of the two conditions.
    RecordingActor* leader = add("LeadMonsterWalker", at(100.0f));
    RecordingActor* rooted = add("LeadMonsterRooted", at(200.0f));
    RecordingActor* loner = add("LeadMonsterWalker", at(200.0f, 60.0f));
    leader->addFollower(rooted, -1);
    std::unique_ptr<BehaviorFollowLeader> rootedSlot;
    std::unique_ptr<BehaviorFollowLeader> lonerSlot;
    EXPECT_FALSE(own(rootedSlot, rooted).shouldRun());
    EXPECT_FALSE(own(lonerSlot, loner).shouldRun());
}

// ---- AvoidLeader ----

TEST_F(BehaviorLeaderTest, WithoutPathfindingAFollowerStepsToExactlyOneAndAQuarterMinRange)
{
    // With path finding off, the target is computed straight from the range: 1.25 times minRange 8
    // is 10 from the leader. The follower starts 3 away, which is inside the 8 that makes it step
    // aside.
    ScopedValue<bool> noPaths(gGameRules->usePathfinding, false);
    RecordingActor* leader = add("LeadMonsterWalker", at(100.0f));
    RecordingActor* follower = add("LeadMonsterWalker", at(103.0f));
    leader->addFollower(follower, -1);
    std::unique_ptr<BehaviorAvoidLeader> slot;
    BehaviorAvoidLeader& avoid = own(slot, follower);
    avoid.settings.minRange = 8.0f;

    // The recording actor does not really move, so every round starts from the same spot, and the
    // distance of 10 must come out each time. The success event ends the behaviour, and the next
    // activate has to begin afresh.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(avoid.shouldRun());
        avoid.activate();
        ASSERT_EQ(follower->moves.size(), static_cast<size_t>(i + 1));
        EXPECT_NEAR(follower->moves.back().getDistanceTo(leader->getPosition()), 10.0f, 1e-3f);
        EXPECT_TRUE(avoid.shouldContinue());
        avoid.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
        EXPECT_FALSE(avoid.shouldContinue());
    }
    // At 8.5 the follower is outside minRange 8 and has no reason to move, though it is still
    // nearer than the 10 it would step to.
    follower->setPosition(at(108.5f));
    EXPECT_FALSE(avoid.shouldRun());
}

TEST_F(BehaviorLeaderTest, APlayerTalkingToItsFollowerKeepsItInPlace)
{
    Player* player = world.addPlayer(at(100.0f));
    ASSERT_NE(player, nullptr);
    RecordingActor* follower = add("LeadMonsterWalker", at(103.0f));
    player->addFollower(follower, -1);
    ASSERT_EQ(follower->getLeader(false), player);
    std::unique_ptr<BehaviorAvoidLeader> slot;
    BehaviorAvoidLeader& avoid = own(slot, follower);
    avoid.settings.minRange = 8.0f;
    EXPECT_TRUE(avoid.shouldRun());
    // The distance stays at 3, which was enough to start a moment ago. Being the player's current
    // target is the only change.
    player->currentTarget = follower;
    EXPECT_FALSE(avoid.shouldRun());
}

TEST_F(BehaviorLeaderTest, WithThreeTilesBlockedItTriesThreeTilesAwayAndEndsWhenThatFails)
{
    ScopedValue<bool> paths(gGameRules->usePathfinding, true);
    OpenFloor floor;
    ASSERT_TRUE(floor.make());
    const Position leaderSpot = floor.centre;
    // Placing the follower one tile to the right of its leader makes East the direction away,
    // which the blocked tiles below rely on.
    const Position followerSpot = floor.centre + Vector2(gGridWidth, 0.0f);
    RecordingActor* leader = add("LeadMonsterWalker", leaderSpot);
    RecordingActor* follower = add("LeadMonsterWalker", followerSpot);
    leader->addFollower(follower, -1);
    std::unique_ptr<BehaviorAvoidLeader> slot;
    BehaviorAvoidLeader& avoid = own(slot, follower);
    avoid.settings.minRange = 8.0f;

    // Away from the leader is East; its neighbours NorthEast and SouthEast.
    const Direction away(East);
    // These three neighbours are the first choice of the search. Blocking all of them forces the
    // fallback to a spot around three tiles away.
    for (const Direction d : {away.previous(), away, away.next()})
        follower->blocked.push_back(followerSpot + d.getGridOffset());
    Position found;
    ASSERT_TRUE(avoid.findAvoidPoint(found));
    const Position far = followerSpot + away.getGridOffset() * 3.0f;
    // The limit is 3 * 1.5 = 4.5 tiles from the point three tiles out. That leaves room for a spot
    // three tiles off on both axes, which is about 4.24 tiles away. The next check rules out that
    // the follower's own tile was returned.
    EXPECT_LE(found.getDistanceTo(far), 3.0f * gGridWidth * 1.5f);
    EXPECT_GT(found.getDistanceTo(followerSpot), gGridWidth * 0.5f);

    // On a level that is not loaded no open spot is found: it ends at once.
    int unloaded = 0;
    // Looks for the first level that is not loaded. If all were loaded, the loop would stop at
    // getNumLevels, which is not a valid level, and the ASSERT catches that.
    while (unloaded < gWorld->getNumLevels() && gWorld->isLevelLoaded(unloaded))
        ++unloaded;
    ASSERT_LT(unloaded, gWorld->getNumLevels());
    RecordingActor* stranded = add("LeadMonsterWalker", at(103.0f, 40.0f, unloaded));
    // The chief stands 3 to the left, so away is East again and the same three directions have to
    // be blocked.
    RecordingActor* chief = add("LeadMonsterWalker", at(100.0f, 40.0f, unloaded));
    chief->addFollower(stranded, -1);
    for (const Direction d : {away.previous(), away, away.next()})
        stranded->blocked.push_back(stranded->getPosition() + d.getGridOffset());
    std::unique_ptr<BehaviorAvoidLeader> strandedSlot;
    BehaviorAvoidLeader& stuck = own(strandedSlot, stranded);
    stuck.settings.minRange = 8.0f;
    // shouldRun still says yes, since the leader is too near. That there is nowhere to go only
    // turns out in activate, which gives no move order and leaves the behaviour finished.
    ASSERT_TRUE(stuck.shouldRun());
    stuck.activate();
    EXPECT_TRUE(stranded->moves.empty());
    EXPECT_FALSE(stuck.shouldContinue());
}

// ---- ReturnHome ----

TEST_F(BehaviorLeaderTest, OnLevelZeroTheWayHomeIsWalkedInLegsOfAtMost250)
{
    ASSERT_FALSE(gWorld->isLevelLoaded(0));
    // The walker starts near one corner of the level and has its home near the opposite one, which
    // gives the longest way. The ASSERT makes sure that one leg of 250 is not enough for it.
    const float far = gGameRules->levelWidth - 10.0f;
    ASSERT_GT(far * std::sqrt(2.0f) - 10.0f, 250.0f);
    const Position home = at(10.0f, 10.0f, 0);
    RecordingActor* walker = add("LeadMonsterWalker", at(far, far, 0));
    walker->setHomePosition(home);
    std::unique_ptr<BehaviorReturnHome> slot;
    BehaviorReturnHome& back = own(slot, walker);
    back.settings.startDistance = 20.0f;
    back.settings.endDistance = 5.0f;

    ASSERT_TRUE(back.shouldRun());
    back.activate();
    // The first leg is a full 250 and the second is what remains. If levelWidth were 300, far
    // would be 290 and the way 280 * 1.414 = 396, so the legs would be 250 and 146. Two entries
    // are enough only while the whole way is at most 500.
    const float expected[] = {250.0f, (far - 10.0f) * std::sqrt(2.0f) - 250.0f};
    for (float leg : expected) {
        // Each round plays one leg: think gives the order, the test puts the walker on the target,
        // and the success event lets the next think order the following leg.
        back.think(0.05f);
        ASSERT_FALSE(walker->moves.empty());
        const Position target = walker->moves.back();
        EXPECT_NEAR(target.getDistanceTo(walker->getPosition()), leg, 1.0f);
        EXPECT_LE(target.getDistanceTo(walker->getPosition()), 250.0f + 1.0f);
        walker->setPosition(target);
        back.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
    }
    EXPECT_EQ(walker->moves.size(), 2u);
    EXPECT_LT(walker->getPosition().getDistanceTo(home), 0.01f);
    // The walker now stands at home, well within endDistance 5, so the return is over after
    // exactly two orders.
    EXPECT_FALSE(back.shouldContinue());
}

TEST_F(BehaviorLeaderTest, OnLevelZeroNineFailuresInARowEndTheReturn)
{
    RecordingActor* walker = add("LeadMonsterWalker", at(300.0f, 40.0f, 0));
    walker->setHomePosition(at(40.0f, 40.0f, 0));
    std::unique_ptr<BehaviorReturnHome> slot;
    BehaviorReturnHome& back = own(slot, walker);
    back.settings.startDistance = 20.0f;
    back.activate();
    back.think(0.05f);

    // A success between failures starts the count again.
    for (int i = 0; i < 5; ++i)
        back.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    // Thirteen failures have been sent by the end of the next loop, but only the last eight came
    // in a row, so the return is still going.
    back.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
    back.think(0.05f);
    for (int i = 0; i < 8; ++i)
        back.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    EXPECT_TRUE(back.shouldContinue());
    // Each failure issued the move again at once.
    EXPECT_EQ(walker->moves.size(), 1u + 5u + 1u + 8u);

    // The ninth failure in a row ends the return and gives no further order, so the count stays at
    // 1 + 5 + 1 + 8 = 15.
    back.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    EXPECT_FALSE(back.shouldContinue());
    EXPECT_EQ(walker->moves.size(), 15u);
    // A plain monster remembers where it gave up and does not start there.
    EXPECT_LT(back.giveUpSpot.getDistanceTo(walker->getPosition()), 0.01f);
    back.end();
    EXPECT_FALSE(back.shouldRun());
    // Standing on the remembered spot kept it from starting. Ten units away from it, with home
    // still 250 off, it may try again.
    walker->setPosition(at(290.0f, 40.0f, 0));
    EXPECT_TRUE(back.shouldRun());
}

TEST_F(BehaviorLeaderTest, ElsewhereAFailureTeleportsThoseWhoMustGoHomeAndOthersRememberTheSpot)
{
    OpenFloor floor;
    ASSERT_TRUE(makeFloorAwayFromTown(floor));
    struct Case {
        const char* type;
        bool guard;
        bool stayAway;
        bool teleports;
    };
    // Guards, town NPCs and those that can be rescued are teleported; the plain walker is not. The
    // first and last rows differ only in the guard setting, the second and third only in the flag.
    const Case cases[] = {
        {"LeadMonsterWalker", true, false, true},   {"LeadMonsterTownNpc", false, false, true},
        {"LeadMonsterTownNpc", false, true, false}, {"LeadMonsterRescue", false, false, true},
        {"LeadMonsterWalker", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << (c.guard ? " guard" : "") << (c.stayAway ? " away" : ""));
        const Position home = floor.centre;
        const Position away = floor.centre + Vector2(60.0f, 0.0f);
        RecordingActor* actor = add(c.type, away);
        actor->setHomePosition(home);
        actor->setGuard(c.guard);
        // Bit 9 cancels the teleport of a town NPC, which then only remembers where it gave up,
        // like a plain monster.
        actor->setFlag(1u << 9, c.stayAway);
        actor->covenantRole = 0;
        std::unique_ptr<BehaviorReturnHome> slot;
        BehaviorReturnHome& back = own(slot, actor);
        back.settings.startDistance = 10.0f;
        back.settings.endDistance = 2.0f;
        back.activate();
        back.think(0.05f);
        // Away from level 0 a single failure ends the return, where level 0 allows eight in a row.
        // The failure only decides on the teleport by setting teleportHome; the warp itself
        // happens in end.
        back.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
        EXPECT_TRUE(back.isDone());
        EXPECT_EQ(back.teleportHome, c.teleports);
        back.end();
        if (c.teleports) {
            ASSERT_EQ(actor->warps.size(), 1u);
            // The landing spot need not be home itself. Anything within 4 * 1.5 = 6 tile sizes of
            // it passes.
            EXPECT_LE(actor->getPosition().getDistanceTo(home), 4.0f * gGameRules->tileSize * 1.5f);
            // Level -1 means that no spot is remembered. An actor that was teleported has no place
            // to avoid.
            EXPECT_EQ(back.giveUpSpot.level, -1);
        } else {
            EXPECT_TRUE(actor->warps.empty());
            EXPECT_LT(back.giveUpSpot.getDistanceTo(away), 0.01f);
        }
        // All cases use the same two positions, so each actor is removed before the next one is
        // added.
        game().getEntityTable().removeEntity(actor, true);
    }
}

TEST_F(BehaviorLeaderTest, NoReturnNorTeleportWhileAPlayerLooksAtTheActor)
{
    OpenFloor floor;
    ASSERT_TRUE(makeFloorAwayFromTown(floor));
    const Position away = floor.centre + Vector2(60.0f, 0.0f);
    RecordingActor* guard = add("LeadMonsterWalker", away);
    guard->setHomePosition(floor.centre);
    guard->setGuard(true);
    Player* player = world.addPlayer(away + Vector2(10.0f, 0.0f));
    ASSERT_NE(player, nullptr);
    std::unique_ptr<BehaviorReturnHome> slot;
    BehaviorReturnHome& back = own(slot, guard);
    back.settings.startDistance = 10.0f;

    EXPECT_TRUE(back.shouldRun());
    // The guard is 60 from home, well beyond startDistance 10, and was ready to go just before.
    // Only the player's target changes.
    player->currentTarget = guard;
    ASSERT_EQ(guard->getPlayerLookingAtMe(), player);
    EXPECT_FALSE(back.shouldRun());

    // activate is called although shouldRun refuses, to bring about a failed path while the player
    // is looking. The failure sets teleportHome, but end leaves the guard in place and keeps the
    // flag.
    back.activate();
    back.think(0.05f);
    back.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    EXPECT_FALSE(back.shouldContinue());
    back.end();
    EXPECT_TRUE(guard->warps.empty());
    EXPECT_TRUE(back.teleportHome);

    // The teleport waits for the next end nobody watches.
    player->currentTarget = nullptr;
    // Calling end a second time carries out the teleport that was held back, and clears the flag
    // so that it happens only once.
    back.end();
    EXPECT_EQ(guard->warps.size(), 1u);
    EXPECT_FALSE(back.teleportHome);
}

// ---- Adventure ----

class BehaviorAdventureTest : public BehaviorLeaderTest {
  protected:
    // The wanderer stands at (200, 200), the point from which the step distances below are
    // measured. canWander is checked first because the tests rest on it, and the archetype grants
    // it through AlwaysWander.
    void SetUp() override
    {
        BehaviorLeaderTest::SetUp();
        wanderer = add("LeadMonsterWanderer", at(200.0f, 200.0f));
        ASSERT_TRUE(wanderer->canWander());
        adventure = &own(slot, wanderer);
        adventure->settings.stepDistance = 50.0f;
        adventure->settings.maxRandomOffset = 10.0f;
    }
    RecordingActor* wanderer = nullptr;
    std::unique_ptr<BehaviorAdventure> slot;
    BehaviorAdventure* adventure = nullptr;
};

TEST_F(BehaviorAdventureTest, TwentyOneStillTicksInTotalDropBothGoals)
{
    // Of the thinks that follow, the first chooses the goal and does not count as still. The next
    // ten bring the count to 10, the one after the move adds nothing, and ten more make 20. The
    // 21st still tick drops the goals and sets the count back to 0.
    ASSERT_TRUE(adventure->shouldRun());
    adventure->activate();
    adventure->think(0.05f);
    ASSERT_TRUE(adventure->hasFinalGoal);
    ASSERT_EQ(wanderer->moves.size(), 1u);
    for (int i = 0; i < 10; ++i)
        adventure->think(0.05f);
    // Moving on does not reset the count.
    wanderer->setPosition(at(205.0f, 200.0f));
    adventure->think(0.05f);
    for (int i = 0; i < 10; ++i)
        adventure->think(0.05f);
    EXPECT_EQ(adventure->stillTicks, 20);
    EXPECT_EQ(wanderer->moves.size(), 1u);

    adventure->think(0.05f);
    EXPECT_EQ(adventure->stillTicks, 0);
    // A new final goal at once, and the walk toward it.
    EXPECT_TRUE(adventure->hasFinalGoal);
    EXPECT_EQ(wanderer->moves.size(), 2u);
}

TEST_F(BehaviorAdventureTest, PathFailuresDropTheStepGoalUntilThereAreTooManyThenTheFinalGoal)
{
    struct Case {
        int maxFailures;
        int failures;
        bool keepsFinalGoal;
    };
    // The final goal is dropped only when the failures exceed the limit: with a limit of 0 the
    // first one is enough, with 2 the second is still allowed and the third is not.
    const Case cases[] = {{0, 1, false}, {2, 2, true}, {2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxFailures << " " << c.failures);
        adventure->settings.maxFailuresToChangeFinalGoal = c.maxFailures;
        // All rows share one behaviour, so the count and both goals are set anew each time. After
        // the failures a move order must be pending in every case, so that a later think sends the
        // wanderer on.
        adventure->failures = 0;
        adventure->hasFinalGoal = true;
        adventure->finalGoal = at(600.0f, 200.0f);
        adventure->hasStepGoal = true;
        for (int i = 0; i < c.failures; ++i)
            adventure->processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
        EXPECT_EQ(adventure->hasFinalGoal, c.keepsFinalGoal);
        EXPECT_TRUE(adventure->moveOrderPending);
    }
}

TEST_F(BehaviorAdventureTest, AFinalGoalNearerThanAStepIsWalkedToStraight)
{
    // The goal is 30 away and a step is 50, so no step goal is made and the only order leads to
    // the goal itself.
    const Position near = at(230.0f, 200.0f);
    adventure->hasFinalGoal = true;
    adventure->finalGoal = near;
    adventure->moveOrderPending = true;
    adventure->think(0.05f);
    EXPECT_FALSE(adventure->hasStepGoal);
    ASSERT_EQ(wanderer->moves.size(), 1u);
    EXPECT_LT(wanderer->moves[0].getDistanceTo(near), 0.01f);

    // Farther away, a step of StepDistance bent aside by at most the offset.
    adventure->finalGoal = at(600.0f, 200.0f);
    // The goal flag is set again after the event, so the next think heads for the goal at x = 600,
    // whatever the event did to it.
    adventure->processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
    adventure->hasFinalGoal = true;
    adventure->think(0.05f);
    ASSERT_TRUE(adventure->hasStepGoal);
    const float step = adventure->stepGoal.getDistanceTo(wanderer->getPosition());
    // The step is 50 long with an offset of up to 10, so its distance must lie between 40 and 60;
    // 1 more is allowed on either side for rounding. The goal is 400 away, too far to be walked to
    // straight.
    EXPECT_GE(step, 50.0f - 10.0f - 1.0f);
    EXPECT_LE(step, 50.0f + 10.0f + 1.0f);
    EXPECT_LT(wanderer->moves.back().getDistanceTo(adventure->stepGoal), 0.01f);
}

TEST_F(BehaviorAdventureTest, TheSameSeedGivesTheSameSteps)
{
    // Each call seeds the generator again and uses a new behaviour, while the wanderer stays where
    // it is. Nothing is left over from the first call, so the second must give the same step.
    auto step = [&] {
        setRandomSeed(0, 99);
        BehaviorAdventure roam;
        roam.setOwner(wanderer);
        roam.settings.stepDistance = 50.0f;
        roam.settings.maxRandomOffset = 10.0f;
        roam.hasFinalGoal = true;
        roam.finalGoal = at(600.0f, 200.0f);
        roam.think(0.05f);
        EXPECT_TRUE(roam.hasStepGoal);
        return roam.stepGoal;
    };
    const Position first = step();
    const Position second = step();
    // The comparison is exact: the same seed has to give the identical position, not just a near
    // one.
    EXPECT_EQ(first.getDistanceTo(second), 0.0f);
}

} // namespace
