// Player slots, the nearest-player questions, the per-player record that
// outlives a player object, sharing with a joining player, planet guards and
// the win confirmation.
#include <gtest/gtest.h>

#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Builds a fresh server world for each test, puts players and actors into it, calls the roster and
// compares what it returns or changes. World players take roster slots in the order they are
// added, and many expectations rest on that order, so moving an addPlayer line changes what a test
// means. The rule settings are global, and tests that depend on one pin it through a ScopedValue
// first.
class GamePlayersTest : public testing::Test {
  protected:
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use game()
    // without checking the world again.
    void SetUp() override { ASSERT_TRUE(world.make()); }
    Game& game() { return world.game(); }

    // Uses EXPECT_NE because ASSERT macros return void and cannot stand in a function with a
    // result. The test goes on after a failed EXPECT, hence the separate null check before the
    // health is set.
    Player* addLiving(const Position& position)
    {
        Player* player = world.addPlayer(position);
        EXPECT_NE(player, nullptr);
        if (player) {
            player->setMaxHealth(10);
            player->setHealth(10);
        }
        return player;
    }
    // The level is fixed at 0, so players placed through this helper differ only in their
    // coordinates.
    static Position at(float x, float y) { return Position(0, Vector2(x, y)); }

    ServerTestWorld world;
};

TEST_F(GamePlayersTest, ALeftSlotIsTakenByTheNextPlayer)
{
    Player* first = world.addPlayer(at(10, 10));
    Player* second = world.addPlayer(at(20, 10));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(game().getPlayerRoster().getPlayer(0), first);

    // Only the entity table is told about the removal; the roster has to give up slot 0 as a
    // result. The pointer first is not used again after this.
    game().getEntityTable().removeEntity(first, true);
    EXPECT_EQ(game().getPlayerRoster().getPlayer(0), nullptr);
    EXPECT_EQ(game().getPlayerRoster().getPlayer(1), second);

    // The new player fills the hole at slot 0 instead of opening slot 2. The second player keeps
    // index 1, and the slot count stays at 2.
    Player* third = world.addPlayer(at(30, 10));
    EXPECT_EQ(game().getPlayerRoster().getPlayer(0), third);
    EXPECT_EQ(game().getPlayerRoster().getPlayer(1), second);
    EXPECT_EQ(game().getPlayerRoster().getNumPlayerSlots(), 2);

    // Entering twice does not take a second slot.
    game().getPlayerRoster().addPlayer(third);
    EXPECT_EQ(game().getPlayerRoster().getNumPlayerSlots(), 2);

    Array<Player*> others;
    // With third already in the array, a call that only appended would give {third, third} and
    // fail the comparison below.
    others.push_back(third); // cleared first
    game().getPlayerRoster().getOtherPlayers(second, others);
    EXPECT_EQ(others, Array<Player*>{third});
}

TEST_F(GamePlayersTest, WithoutPlayersNothingIsNear)
{
    // With nobody to measure against, the answer is a large distance, not zero, so code comparing
    // distances sees "far away".
    EXPECT_FLOAT_EQ(game().getPlayerRoster().getDistanceToNearestPlayer(at(5, 5)), 10000.0f);
    EXPECT_FALSE(game().getPlayerRoster().isNearPlayer(at(5, 5)));
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayer(at(5, 5), false), nullptr);
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayerByJumps(at(5, 5), false), nullptr);
    EXPECT_EQ(game().getPlayerRoster().getRandomPlayer(), nullptr);
    EXPECT_FALSE(game().getPlayerRoster().isAnyPlayerOnLevel(0));
}

TEST_F(GamePlayersTest, NearestPlayerSkipsTheDeadWhenAskedAndTakesTheLowerSlotOnATie)
{
    // Seen from x = 200, west and east are both 100 away and close is 10 away. They hold slots 0,
    // 1 and 2.
    Player* west = addLiving(at(100, 200));
    Player* east = addLiving(at(300, 200));
    Player* close = addLiving(at(210, 200));
    close->setHealth(0); // dead
    const Position middle = at(200, 200);

    // The second argument asks to skip the dead. With false, the dead player at distance 10 still
    // wins.
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayer(middle, false), close);
    // Both living players are 100 away. A search that replaced its best result on an equal
    // distance would return east here.
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayer(middle, true), west)
        << "equal distances: the lower slot";
    // From x = 290, east is 10 away and west 190, so a lower slot matters only on a tie.
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayer(at(290, 200), true), east);
    EXPECT_FLOAT_EQ(game().getPlayerRoster().getDistanceToNearestPlayer(middle), 10.0f)
        << "the dead count for the distance";

    west->setHealth(0);
    east->setHealth(0);
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayer(middle, true), nullptr);
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayerByJumps(middle, true), nullptr);
    // Straight distance does not decide here: close is 10 away and west 100, yet west is returned.
    // All three stand on level 0, and west has the lowest slot.
    EXPECT_EQ(game().getPlayerRoster().getNearestPlayerByJumps(middle, false), west);
}

TEST_F(GamePlayersTest, NearMeansStrictlyWithinTheOnScreenDistance)
{
    // Pinned so that the boundary cases below do not depend on the loaded rules.
    ScopedValue<float> onScreen(gGameRules->onScreenDistance, 400.0f);
    addLiving(at(100, 100));
    // The player stands at x = 100 and the question is asked at 100 + dx. An offset of 399 is
    // below the limit of 400 and counts as near; exactly 400 does not.
    struct Case {
        float dx;
        bool near;
    } cases[] = {{0.0f, true}, {399.0f, true}, {400.0f, false}, {600.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(game().getPlayerRoster().isNearPlayer(at(100 + c.dx, 100)), c.near) << c.dx;
}

TEST_F(GamePlayersTest, BoundToLevelNeverMatchesTheNoLevelValue)
{
    Player* player = world.addPlayer(at(10, 10));
    ASSERT_EQ(player->boundGateLevel, -1) << "a new player is bound nowhere";
    // The player's field holds -1 at this point, so a bare comparison would match. The roster must
    // reject -1 before comparing.
    EXPECT_FALSE(game().getPlayerRoster().isPlayerBoundToLevel(-1));
    EXPECT_FALSE(game().getPlayerRoster().isPlayerBoundToLevel(2));
    player->boundGateLevel = 2;
    EXPECT_TRUE(game().getPlayerRoster().isPlayerBoundToLevel(2));
    EXPECT_FALSE(game().getPlayerRoster().isPlayerBoundToLevel(0));
}

TEST_F(GamePlayersTest, TheRecordOfAPlayerOutlivesItsPlayerObject)
{
    Player* first = world.addPlayer(at(10, 10));
    // The id is what ties a record to a person, so it has to be set before the first lookup.
    first->uniqueId = 77;
    // With false the call only looks up. It returns null and leaves no record behind.
    EXPECT_EQ(game().getPlayerRoster().getUniquePlayer(first, false), nullptr);
    UniquePlayer* record = game().getPlayerRoster().getUniquePlayer(first, true);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->playerId, 77u);
    EXPECT_TRUE(record->teleportStone);
    // A new record starts at level 0, while the player's own boundGateLevel starts at -1. The two
    // fields have different defaults.
    EXPECT_EQ(record->boundGateLevel, 0);
    // Both values are moved away from their defaults, so a record made anew after the rejoin could
    // not pass for the old one.
    record->teleportStone = false;
    record->boundGateLevel = 3;

    // The player leaves; the object is gone. The same person joins again.
    game().getEntityTable().removeEntity(first, true);
    Player* again = world.addPlayer(at(10, 10));
    again->uniqueId = 77;
    // Compares addresses: the record must stay where it was while its player is removed and
    // another object with id 77 joins.
    EXPECT_EQ(game().getPlayerRoster().getUniquePlayer(again, false), record);
    EXPECT_FALSE(record->teleportStone);
    EXPECT_EQ(record->boundGateLevel, 3);
    EXPECT_EQ(game().getPlayerRoster().getUniquePlayer(again, true), record) << "found, not made twice";
    EXPECT_EQ(game().getPlayerRoster().uniquePlayers.size(), 1u);

    game().getPlayerRoster().restoreTeleportStone(again);
    EXPECT_TRUE(record->teleportStone);

    // Restoring for someone without a record makes one.
    Player* stranger = world.addPlayer(at(20, 10));
    stranger->uniqueId = 78;
    game().getPlayerRoster().restoreTeleportStone(stranger);
    UniquePlayer* made = game().getPlayerRoster().getUniquePlayer(stranger, false);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->teleportStone);
    // A null player gets no record even when creation is asked for, and restoring for null adds
    // none either. The size stays at 2, for ids 77 and 78.
    EXPECT_EQ(game().getPlayerRoster().getUniquePlayer(nullptr, true), nullptr);
    game().getPlayerRoster().restoreTeleportStone(nullptr);
    EXPECT_EQ(game().getPlayerRoster().uniquePlayers.size(), 2u);
}

TEST_F(GamePlayersTest, AJoiningPlayerSharesScoreAndGatesWithTheLowerSlotOnly)
{
    ScopedValue<bool> score(gGameRules->shouldShareScore, true);
    ScopedValue<bool> gates(gGameRules->shouldShareGates, true);
    // Gates up to level 4 are activated below, which takes levels 0 to 4.
    ASSERT_GE(gWorld->getNumLevels(), 5);
    Player* lower = world.addPlayer(at(10, 10));
    Player* higher = world.addPlayer(at(20, 10));
    // The values show where a result came from. Taking the best of both slots would give 9
    // secrets, and adding them up would give a score of 150; only copying slot 0 gives 100 and 3.
    lower->setStat(StatScore, 100);
    lower->setStat(StatSecretsFound, 3);
    lower->activateGate(2, true);
    higher->setStat(StatScore, 50);
    higher->setStat(StatSecretsFound, 9);
    higher->activateGate(4, true);
    Player* joining = world.addPlayer(at(30, 10));
    // The joining player brings a gate of its own, so the test can see that gates travel in both
    // directions.
    joining->activateGate(1, true);

    game().getPlayerRoster().shareWithJoiningPlayer(joining);
    EXPECT_EQ(joining->getStat(StatScore), 100);
    EXPECT_EQ(joining->getStat(StatSecretsFound), 3);
    EXPECT_TRUE(joining->isGateKnown(1));
    EXPECT_TRUE(joining->isGateKnown(2));
    EXPECT_FALSE(joining->isGateKnown(4)) << "the higher slot is not consulted";
    EXPECT_TRUE(lower->isGateKnown(1)) << "gates are activated for the players";
    // Unlike the gates, the score goes one way: the joining player's score is not written back.
    EXPECT_EQ(lower->getStat(StatScore), 100);
}

TEST_F(GamePlayersTest, NothingIsSharedWhileTheSettingsAreOff)
{
    // All four settings are pinned to false, so the test holds whatever the loaded rules say.
    ScopedValue<bool> score(gGameRules->shouldShareScore, false);
    ScopedValue<bool> gates(gGameRules->shouldShareGates, false);
    ScopedValue<bool> keys(gGameRules->shouldShareKeys, false);
    ScopedValue<bool> xp(gGameRules->shouldShareXP, false);
    Player* other = world.addPlayer(at(10, 10));
    other->setStat(StatScore, 100);
    other->activateGate(2, true);
    other->keyItems.push_back(gDatabase->getEntryAt(0));
    TestPlayer* joining = world.addPlayer(at(30, 10));

    game().getPlayerRoster().shareWithJoiningPlayer(joining);
    game().getPlayerRoster().shareKeysWithJoiningPlayer(joining);
    // The source is the other player, which leaves the joining player as the one who would receive
    // something if the setting were ignored.
    game().getPlayerRoster().shareScore(other, 5);
    game().getPlayerRoster().shareExperience(other, 3, 1, 10.0f);
    EXPECT_EQ(joining->getStat(StatScore), 0);
    EXPECT_FALSE(joining->isGateKnown(2));
    EXPECT_TRUE(joining->keyItems.empty());
    EXPECT_TRUE(joining->experienceAwards.empty());
}

TEST_F(GamePlayersTest, KeysComeFromEveryOtherPlayerWhileTheKeySlotsLast)
{
    ScopedValue<bool> keys(gGameRules->shouldShareKeys, true);
    // Four keys are on offer for three places, so the limit is reached in the middle of the higher
    // slot's keys.
    ScopedValue<int> numKeys(gGameRules->inventoryNumKeys, 3);
    ASSERT_GE(gDatabase->getEntryCount(), 4);
    DatabaseEntry* a = gDatabase->getEntryAt(0);
    DatabaseEntry* b = gDatabase->getEntryAt(1);
    DatabaseEntry* c = gDatabase->getEntryAt(2);
    DatabaseEntry* d = gDatabase->getEntryAt(3);
    Player* lower = world.addPlayer(at(10, 10));
    Player* higher = world.addPlayer(at(20, 10));
    lower->keyItems = {a, b};
    higher->keyItems = {c, d};
    Player* joining = world.addPlayer(at(30, 10));

    game().getPlayerRoster().shareKeysWithJoiningPlayer(joining);
    // Keys are taken in slot order: a and b from slot 0, then c from slot 1 fills the last place
    // and d is left out.
    EXPECT_EQ(joining->keyItems, (Array<DatabaseEntry*>{a, b, c})) << "no room for the fourth";
    // The givers keep their keys; sharing copies and does not move them.
    EXPECT_EQ(lower->keyItems, (Array<DatabaseEntry*>{a, b}));
    EXPECT_EQ(higher->keyItems, (Array<DatabaseEntry*>{c, d}));
}

TEST_F(GamePlayersTest, ScoreAndExperienceReachEveryoneButTheSource)
{
    ScopedValue<bool> score(gGameRules->shouldShareScore, true);
    ScopedValue<bool> xp(gGameRules->shouldShareXP, true);
    TestPlayer* source = world.addPlayer(at(10, 10));
    TestPlayer* other = world.addPlayer(at(20, 10));
    source->setStat(StatScore, 10);
    other->setStat(StatScore, 10);

    game().getPlayerRoster().shareScore(source, 5);
    EXPECT_EQ(source->getStat(StatScore), 10);
    EXPECT_EQ(other->getStat(StatScore), 15);
    game().getPlayerRoster().shareScore(nullptr, 2); // a source that is no player: everyone
    // A null source excludes nobody, so both players gain 2: 10 becomes 12 and 15 becomes 17.
    EXPECT_EQ(source->getStat(StatScore), 12);
    EXPECT_EQ(other->getStat(StatScore), 17);

    game().getPlayerRoster().shareExperience(source, 4, 2, 30.0f);
    EXPECT_TRUE(source->experienceAwards.empty());
    ASSERT_EQ(other->experienceAwards.size(), 1u);
    EXPECT_EQ(other->experienceAwards[0].level, 4);
    EXPECT_EQ(other->experienceAwards[0].kind, 2);
    EXPECT_FLOAT_EQ(other->experienceAwards[0].amount, 30.0f);

    // Only a player's experience is shared.
    Actor pet;
    // An actor that is not a player shares nothing, so the count stays at the one award from the
    // call before. Score sharing differs: there a null source reached everyone.
    game().getPlayerRoster().shareExperience(&pet, 4, 2, 30.0f);
    EXPECT_EQ(other->experienceAwards.size(), 1u);
}

TEST_F(GamePlayersTest, PlanetGuardsFollowTheNewLeaderAndTakeItsPlaceAsHome)
{
    // These are locals that never enter the entity table; the follower lists alone connect them.
    Actor oldPlanet, newPlanet, worker;
    // Two guards, because a transfer that removed followers while walking the same list could skip
    // one, which a single guard would not show.
    Actor guards[2];
    Entity crate;
    // Level 1 and these coordinates are set on the new leader alone, so a guard's home can only
    // match them by being taken from it.
    newPlanet.setPosition(Position(1, Vector2(500, 600)));
    for (Actor& guard : guards) {
        guard.covenantRole = CovenantRolePlanetGuard;
        oldPlanet.addFollower(&guard, -1);
    }
    worker.covenantRole = 1;
    oldPlanet.addFollower(&worker, -1);
    oldPlanet.addFollower(&crate, -1); // no creature: refused
    EXPECT_EQ(game().getPlayerRoster().countGroupMembersOfType(&oldPlanet, CovenantRolePlanetGuard), 2);
    EXPECT_EQ(game().getPlayerRoster().countGroupMembersOfType(nullptr, CovenantRolePlanetGuard), 0);

    game().getPlayerRoster().transferPlanetGuards(&oldPlanet, nullptr); // nothing without a new leader
    EXPECT_EQ(game().getPlayerRoster().countGroupMembersOfType(&oldPlanet, CovenantRolePlanetGuard), 2);

    game().getPlayerRoster().transferPlanetGuards(&oldPlanet, &newPlanet);
    EXPECT_EQ(game().getPlayerRoster().countGroupMembersOfType(&oldPlanet, CovenantRolePlanetGuard), 0);
    EXPECT_EQ(game().getPlayerRoster().countGroupMembersOfType(&newPlanet, CovenantRolePlanetGuard), 2);
    for (Actor& guard : guards) {
        EXPECT_EQ(guard.getLeader(), &newPlanet);
        EXPECT_EQ(guard.getHomePosition().level, 1);
        EXPECT_FLOAT_EQ(guard.getHomePosition().x, 500.0f);
        EXPECT_FLOAT_EQ(guard.getHomePosition().y, 600.0f);
    }
    EXPECT_EQ(worker.getLeader(), &oldPlanet);
    // The worker is not moved, and its home level still has the unset value -1.
    EXPECT_EQ(worker.getHomePosition().level, -1);
    Array<Entity*> stayed;
    oldPlanet.getFollowers(stayed);
    EXPECT_EQ(stayed, (Array<Entity*>{&worker}));
}

TEST_F(GamePlayersTest, WinIsConfirmedByEveryPlayerOrByTheTimer)
{
    struct Case {
        const char* name;
        bool reached;
        bool timerDone;
        // The length also sets how many players join, so {} is a game without players.
        std::vector<bool> confirmed; // one per player
        bool expected;
    } cases[] = {
        {"not reached", false, true, {true}, false},
        {"timer ran out", true, true, {false}, true},
        {"timer ran out without players", true, true, {}, true},
        {"no players", true, false, {}, false},
        {"all confirmed", true, false, {true, true}, true},
        {"one still to confirm", true, false, {true, false}, false},
    };
    for (const Case& c : cases) {
        // Starts each case from a clean world, so players from the case before cannot count. The
        // game is fetched through game() again afterwards, not kept in a reference across the
        // reset.
        world.reset();
        for (bool confirmed : c.confirmed)
            world.addPlayer(at(10, 10))->winConfirmed = confirmed;
        game().getVictory().winReached = c.reached;
        // A timer started with 0 seconds has run out at once; one started with 30 is still running
        // when the check is made.
        if (c.timerDone)
            game().getVictory().winConfirmTimer.start(0.0f);
        else
            game().getVictory().winConfirmTimer.start(30.0f);
        // With no players and a running timer the answer must be false. A bare loop looking for an
        // unconfirmed player would find none and report a win.
        EXPECT_EQ(game().getPlayerRoster().isWinConfirmed(game().getVictory()), c.expected) << c.name;
    }
}

} // namespace
