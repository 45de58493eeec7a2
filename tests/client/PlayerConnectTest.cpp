// The character part of the Connect message, read by the server's join
// reader as a real server reads it: a loaded character in its own world
// and in another, where a position counts as one, and a new character's
// class, name and challenge options.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/quests/Quest.h"
#include "shared/GateInfoList.h"
#include "shared/quests/QuestRecord.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace player_connect_test {

namespace {

// Sends a character through one buffer and compares both ends: a PlayerClient writes it, and the
// server player held in joiner reads it back. SetUp builds the server world, a game client with
// its hooks, and that joiner; TearDown clears the user variables and takes the hooks out again.
// Tests call join with a client either filled by makeLoaded or left fresh, in which case class,
// name and options come from the user variables. The joiner outlives the clients, so loops put
// back the position or flags an earlier pass could have left, where their checks depend on them.
class PlayerConnectTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, with game still null.
        ASSERT_TRUE(world.make());
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        joiner = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(joiner, nullptr);
    }
    void TearDown() override
    {
        // User variables are reached through a global, so a name or option left set would leak
        // into the next test. An empty value is how these tests say an option is off.
        for (const char* name : {"PlayerClass", "PlayerName", "PlayerHardcore", "PlayerLost"})
            gUserVarSystem->setVar(name, "");
        // The hooks refer to the game client, so they come out before it is destroyed. The null
        // check covers a SetUp that stopped before making it.
        if (game)
            removeGameClientHooks(*game);
        game.reset();
    }

    // A character as its file left it, last played in the test world.
    void makeLoaded(PlayerClient& client)
    {
        client.loaded = true;
        client.setEntityName("Ada");
        client.stats.set(StatLevel, 3);
        client.stats.set(StatMoney, 250);
        // These three values are what join passes for the current world, so a character filled
        // here counts as being at home until join is given another seed.
        client.worldIdentity1 = gWorld->getWorldSizeEntryId();
        client.worldIdentity2 = gWorld->getSeed();
        client.worldIdentity3 = gWorld->getInstanceNumber();
        DatabaseEntry* quest = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
        ASSERT_NE(quest, nullptr);
        client.questSlots[0]->start(2, 5u, quest, Time(), 0, nullptr);
        client.loadedGates->build();
        ASSERT_GT(client.loadedGates->getCount(), 0);
        // Record 0 is the one the tests look up on both sides, hence the check above that the
        // built list is not empty.
        client.loadedGates->records[0]->known = true;
        // Sized by the world's level count before index 2 is set, so the test world needs at least
        // three levels.
        client.levelsVisited.assign(static_cast<size_t>(gWorld->getNumLevels()), false);
        client.levelsVisited[2] = true;
        Waypoint waypoint;
        waypoint.position = Position(1, Vector2(5.0f, 5.0f));
        client.waypointList.waypoints.push_back(waypoint);
        // Differs from the 300, 300 where the joiner stands, so its x afterwards shows whether a
        // position was sent.
        client.setPosition(Position(1, Vector2(200.0f, 250.0f)));
    }

    // The part as the client writes it for that world, read by the server's
    // player; true when the join reader accepted it and read it to its end.
    bool join(PlayerClient& client, unsigned seed)
    {
        // Writer and reader share this one buffer. Bit mode is set before the first write, and the
        // position goes back to the start before reading.
        PackedData data;
        data.bitMode = true;
        client.writeConnectData(data, gWorld->getWorldSizeEntryId(), seed, gWorld->getInstanceNumber());
        data.resetPosition();
        const bool accepted = joiner->readJoinRecord(data);
        // Fewer than 8 bits may remain, since the last byte can be partly filled. A whole unread
        // byte would mean that writer and reader disagree on the layout.
        return accepted && !data.hasFailed() && data.getRemainingBits() < 8;
    }

    ServerTestWorld world;
    std::unique_ptr<GameClient> game;
    ::TestPlayer* joiner = nullptr;
};

TEST_F(PlayerConnectTest, ALoadedCharacterTakesItsWorldsStateOnlyIntoThatWorld)
{
    struct Case {
        const char* what;
        bool sameWorld;
        bool carryGates;
    };
    // The carry rule enters none of the expectations below, so the third row must come out exactly
    // like the second.
    const Case cases[] = {
        {"its own world again", true, false},
        {"another world", false, false},
        {"another world, gates carried", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedValue<bool> carry(gGameRules->carryGatesToNextWorld, c.carryGates);
        // The first row moves the joiner to x 200; without this reset the later rows could not
        // show that no position arrived.
        joiner->setPosition(Position(1, Vector2(300.0f, 300.0f)));
        // Writing the connect data can clear the client's own quests and waypoints, so a fresh
        // client is filled for each row.
        PlayerClient client;
        makeLoaded(client);
        // One changed part of the identity is enough to make it another world: size entry and
        // instance number stay equal, only the seed is one higher.
        const unsigned seed = gWorld->getSeed() + (c.sameWorld ? 0u : 1u);
        ASSERT_TRUE(join(client, seed));

        EXPECT_EQ(joiner->getEntityName(), "Ada");
        EXPECT_EQ(joiner->getStat(StatMoney), 250);
        // Quests, levels visited, known gates and the place are the old
        // world's: sent only into it.
        ASSERT_NE(joiner->getQuestCopy(0), nullptr);
        EXPECT_EQ(joiner->getQuestCopy(0)->isValid(), c.sameWorld);
        EXPECT_EQ(client.questSlots[0]->isValid(), c.sameWorld) << "the client's own quests are cleared too";
        ASSERT_GT(joiner->visitedLevels.size(), 2u);
        EXPECT_EQ(joiner->visitedLevels[2], c.sameWorld);
        ASSERT_GT(joiner->knownGates.getCount(), 0);
        EXPECT_EQ(joiner->knownGates.records[0]->known, c.sameWorld);
        EXPECT_EQ(joiner->getPosition().level, 1);
        // The level is 1 whether or not a position was sent, so x is what tells the two apart: 200
        // from the client, 300 from the reset.
        EXPECT_FLOAT_EQ(joiner->getPosition().x, c.sameWorld ? 200.0f : 300.0f);
        // Another world: the waypoints go and the known gates are the new
        // world's.
        EXPECT_EQ(client.waypointList.waypoints.empty(), !c.sameWorld);
        EXPECT_EQ(client.knownGates->records[0]->known, c.sameWorld);
    }
}

TEST_F(PlayerConnectTest, APositionAtTheOriginOfLevelZeroIsNoPosition)
{
    struct Case {
        Position at;
        bool sent;
    };
    // Level and both coordinates must all be zero to mean no position. Either x 5 on level 0 or
    // level 2 at its origin is enough to make it a real one.
    const Case cases[] = {
        {Position(0, Vector2(0.0f, 0.0f)), false},
        {Position(0, Vector2(5.0f, 0.0f)), true},
        {Position(2, Vector2(0.0f, 0.0f)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.level << " (" << c.at.x << ", " << c.at.y << ")");
        joiner->setPosition(Position(1, Vector2(300.0f, 300.0f)));
        PlayerClient client;
        makeLoaded(client);
        client.setPosition(c.at);
        ASSERT_TRUE(join(client, gWorld->getSeed()));
        // Comparing the level is enough, as the sent rows use levels 0 and 2 while the joiner
        // waits on level 1.
        EXPECT_EQ(joiner->getPosition().level, c.sent ? c.at.level : 1);
    }
}

TEST_F(PlayerConnectTest, ANewCharacterSendsItsClassNameAndChallengeOptions)
{
    struct Case {
        const char* what;
        const char* hardcore;
        const char* lost;
        bool skillBonuses;
    };
    const Case cases[] = {
        {"no option", "", "", false},
        {"hardcore alone", "1", "", false},
        {"hardcore and lost", "1", "1", false},
        {"with the new-character skill bonuses", "", "", true},
    };
    const int classIndex = gGameRules->getCharacterClassIndex("ClassEngineer");
    // Index 0 is also what an unknown class falls back to, so a class at 0 could not prove that
    // the name was found.
    ASSERT_GT(classIndex, 0) << "a class other than the first";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the bonuses on, the message must still be read to its end, which join checks; the
        // levels themselves are tested separately.
        ScopedValue<bool> bonuses(gGameRules->useNewCharSkillBonuses, c.skillBonuses);
        gUserVarSystem->setVar("PlayerClass", "ClassEngineer");
        gUserVarSystem->setVar("PlayerName", "Nova");
        gUserVarSystem->setVar("PlayerHardcore", c.hardcore);
        gUserVarSystem->setVar("PlayerLost", c.lost);
        // Clears the flags from the previous row, so one found set below was set by this join.
        for (int flag = PlayerFlagHardcore; flag < PlayerFlagCount; ++flag)
            joiner->playerFlags[static_cast<size_t>(flag)] = false;
        // Not passed through makeLoaded, so the client writes a new character from the user
        // variables.
        PlayerClient client;
        ASSERT_TRUE(join(client, gWorld->getSeed()));

        EXPECT_EQ(joiner->getEntityName(), "Nova");
        EXPECT_EQ(joiner->characterId, client.characterId);
        ASSERT_NE(joiner->getCharacterClass(), nullptr);
        EXPECT_EQ(joiner->getCharacterClass()->index, classIndex);
        const bool hardcore = c.hardcore[0] != '\0';
        const bool lost = c.lost[0] != '\0';
        // Only two of these nine can be expected; the other seven must stay false in every row,
        // which catches a flag written or read in the wrong place.
        for (int flag : {PlayerFlagHardcore, PlayerFlagLoner, PlayerFlagCursed, PlayerFlagEgo, PlayerFlagLost,
                         PlayerFlagSemiHardcore, PlayerFlagHunger, PlayerFlagBareBones, PlayerFlagNoLife}) {
            SCOPED_TRACE(flag);
            const bool expected =
                (flag == PlayerFlagHardcore && hardcore) || (flag == PlayerFlagLost && lost);
            EXPECT_EQ(static_cast<bool>(joiner->playerFlags[static_cast<size_t>(flag)]), expected);
        }
    }
}

TEST_F(PlayerConnectTest, ANewCharacterTakesTheCurrentProfilesSkillLevels)
{
    ScopedValue<bool> bonuses(gGameRules->useNewCharSkillBonuses, true);
    gUserVarSystem->setVar("PlayerClass", "ClassEngineer");
    gUserVarSystem->setVar("PlayerName", "Nova");
    auto profile = std::make_unique<UserProfile>();
    // Offsets 2 and 39 are looked for below as stats 14 and 51, both 12 higher. Different levels,
    // 2 and 1, would show up a swapped pair.
    profile->stats.set(StatSkill1 + 2, 2);
    profile->stats.set(StatSkill1 + 39, 1);
    // Ownership moves to the game client, so the local pointer is empty from here on.
    game->setCurrentUser(std::move(profile));
    // Taken before the join because the checks compare the gain, whatever level the joiner starts
    // with.
    const int before14 = joiner->getStat(static_cast<CharacterStat>(14));
    const int before51 = joiner->getStat(static_cast<CharacterStat>(51));

    // The server's reader adds each pair to the new character's level.
    PlayerClient client;
    ASSERT_TRUE(join(client, gWorld->getSeed()));
    EXPECT_EQ(joiner->getStat(static_cast<CharacterStat>(14)), before14 + 2);
    EXPECT_EQ(joiner->getStat(static_cast<CharacterStat>(51)), before51 + 1);
    game->deleteCurrentUser();
}

// Falling back to index 0 keeps the join valid: the reader still accepts the message and the
// player ends up with a class.
TEST_F(PlayerConnectTest, AClassNotFoundGoesAsTheFirstClass)
{
    gUserVarSystem->setVar("PlayerClass", "NoSuchClass");
    gUserVarSystem->setVar("PlayerName", "Nova");
    PlayerClient client;
    ASSERT_TRUE(join(client, gWorld->getSeed()));
    ASSERT_NE(joiner->getCharacterClass(), nullptr);
    EXPECT_EQ(joiner->getCharacterClass()->index, 0);
}

TEST_F(PlayerConnectTest, ARandomClassEntryDrawsAClassThePlayerMayTake)
{
    // The preview class asks for a random class; the engineer names its players.
    gDatabase->findEntry("ClassFake")->setKey("RandomClass", "1");
    gDatabase->findEntry("ClassEngineer")->setKey("PlayerName", "Fixed Fenna");
    gUserVarSystem->setVar("PlayerClass", "ClassFake");
    gUserVarSystem->setVar("PlayerName", "Nova");
    std::set<String> sentNames;
    // Many seeds are tried so that the draw lands both on the engineer and on some other class;
    // the name count after the loop confirms it.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        PlayerClient client;
        setRandomSeed(0, seed);
        // Draws once to learn the answer, then the same seed is set again so that the draw inside
        // join repeats it. This holds only while join takes no other number from that generator
        // before picking the class.
        const DatabaseEntry* expected = game->pickRandomClass(true, false);
        ASSERT_NE(expected, nullptr);
        // The entry asking for a random class must not be drawn itself.
        ASSERT_NE(expected->getName(), "ClassFake");
        setRandomSeed(0, seed);
        ASSERT_TRUE(join(client, gWorld->getSeed()));
        ASSERT_NE(joiner->getCharacterClass(), nullptr);
        EXPECT_EQ(joiner->getCharacterClass()->index, gGameRules->getCharacterClassIndex(expected->getName()));
        // A PlayerName on the drawn class wins over the player's own, so the engineer arrives as
        // Fixed Fenna and other classes as Nova.
        const String name = expected->getName() == "ClassEngineer" ? "Fixed Fenna" : "Nova";
        EXPECT_EQ(joiner->getEntityName(), name);
        sentNames.insert(name);
    }
    EXPECT_EQ(sentNames.size(), 2u) << "both a class's own name and the player's were drawn";

    // No class a player may take without unlocking it: the first class, and
    // no name from an entry.
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeClass); entry;
         entry = gDatabase->getNextEntryOfType(entry))
        entry->setKey("Unlocks", "1");
    // PlayerClass still names the entry that asks for a random class, but the draw now has no
    // candidates. The engineer keeps its fixed name, so Nova below shows that the entry was not
    // used.
    PlayerClient client;
    ASSERT_TRUE(join(client, gWorld->getSeed()));
    ASSERT_NE(joiner->getCharacterClass(), nullptr);
    EXPECT_EQ(joiner->getCharacterClass()->index, 0);
    EXPECT_EQ(joiner->getEntityName(), "Nova");
}

} // namespace

}  // namespace player_connect_test
