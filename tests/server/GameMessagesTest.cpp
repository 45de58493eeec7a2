// The lines the server world sends its players: the msg line, who receives
// each kind, the drop rule, covenant retyping, lifestone warnings, reputation
// lines, covenant statements, the game summary and the win text.
#include <gtest/gtest.h>

#include "core/Tokenizer.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Reads a line back as the client's command table does: its tokens.
std::vector<String> tokensOf(const String& line)
{
    // A quoted text comes back as one token with its escapes undone, so tests can compare the text
    // a client would see and count tokens to show that nothing broke out of the quotes.
    Tokenizer tokenizer;
    tokenizer.setBuffer(line.c_str(), static_cast<int>(line.size()), false);
    std::vector<String> tokens;
    String token;
    while (tokenizer.readToken(token, false))
        tokens.push_back(token);
    return tokens;
}

// Each test acts on the world's news, victory or story object and then looks at the lines the test
// connection recorded per player. Lines pile up until the connection is cleared, so tests that
// check several calls clear it between them.
class GameMessagesTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        savedSendOnlyChat = gGameRules->sendOnlyChatMessages;
    }
    // The rules object is global and outlives the fixture, so a changed switch would carry over
    // into the tests that follow.
    void TearDown() override { gGameRules->sendOnlyChatMessages = savedSendOnlyChat; }

    // Covenants are numbered in the order they are added, starting at 0. The expected lines below
    // rely on this: the first covenant added appears as 0, the second as 1.
    Covenant* addCovenant(const String& name)
    {
        auto* covenant = new Covenant;
        covenant->name = name;
        return world.addCovenant(covenant);
    }
    // A player in slot 0 whose covenant is the players' covenant.
    Player* addPlayerOf(Covenant* covenant, const Position& position = Position())
    {
        // The player can come back null, in which case no covenant is set and the calling test's
        // assertion reports it.
        Player* player = world.addPlayer(position);
        if (player && covenant)
            player->setCovenantIndex(covenant->covenantIndex);
        return player;
    }
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    bool savedSendOnlyChat = false;
};

TEST_F(GameMessagesTest, MessageLineIsExactAndEscapesPlayerText)
{
    // The type moves in front of the text, the flag is written as 1 or 0, and the remaining
    // numbers follow in argument order. -1 stands where no value applies.
    EXPECT_EQ(WorldNews::makeMessageLine("$$X$$", 3, true, 0, -1, -1), "msg 3 \"$$X$$\" 1 0 -1 -1");
    EXPECT_EQ(WorldNews::makeMessageLine("", 7, false, 2, 4, 5), "msg 7 \"\" 0 2 4 5");

    // A chat text that tries to end the quote and add a command.
    String hostile = "hi\" 1 0 -1 -1\nkick \\all";
    Player* player = world.addPlayer(Position());
    ASSERT_NE(player, nullptr);
    // The line break has to be dropped and the inner quotes escaped. If either came through raw,
    // the client would read the rest of the text as further arguments or as a command of its own.
    ASSERT_TRUE(game().getNews().broadcastMessage(hostile, WorldNews::MessageChat, false, 0, -1, -1));
    ASSERT_EQ(linesOf(player).size(), 1u);
    std::vector<String> tokens = tokensOf(linesOf(player)[0]);
    // Seven tokens: the command, the type, the whole text, the flag and three numbers. An
    // unescaped quote would split the text and raise the count.
    ASSERT_EQ(tokens.size(), 7u) << linesOf(player)[0];
    EXPECT_EQ(tokens[0], "msg");
    EXPECT_EQ(tokens[2], "hi\" 1 0 -1 -1kick \\all");
    EXPECT_EQ(tokens[6], "-1");
}

TEST_F(GameMessagesTest, CovenantStatementIsOneArgument)
{
    Covenant* own = addCovenant("Ours");
    Covenant* speaker = addCovenant("Theirs");
    // Statements go to the players of a covenant only while this is set, so it must be switched on
    // before sending.
    own->playerControlled = true;
    Player* first = addPlayerOf(own);
    Player* second = addPlayerOf(own);
    ASSERT_TRUE(first && second);

    game().getNews().sendCovenantStatementToPlayers(own, speaker, "We \"mean\" it\\\nnow");
    for (Player* player : {first, second}) {
        ASSERT_EQ(linesOf(player).size(), 1u);
        std::vector<String> tokens = tokensOf(linesOf(player)[0]);
        ASSERT_EQ(tokens.size(), 3u) << linesOf(player)[0];
        EXPECT_EQ(tokens[0], "covenantStatement");
        // The index of the speaking covenant, which was added second.
        EXPECT_EQ(tokens[1], "1");
        // Quotes and the backslash survive the round trip, while the line break between the
        // backslash and "now" is gone.
        EXPECT_EQ(tokens[2], "We \"mean\" it\\now");
    }

    world.connection.clear();
    // An empty statement produces no line at all, not a line with an empty argument.
    game().getNews().sendCovenantStatement(first, speaker, "");
    // The second call swaps the roles, so the covenant that receives the statement is the one with
    // the switch turned off.
    speaker->playerControlled = false;
    game().getNews().sendCovenantStatementToPlayers(speaker, own, "To a computer-run covenant");
    EXPECT_TRUE(linesOf(first).empty());
    EXPECT_TRUE(linesOf(second).empty());
}

TEST_F(GameMessagesTest, DropRuleAndRetyping)
{
    Covenant* own = addCovenant("Ours");
    Covenant* foreign = addCovenant("Theirs");
    Player* player = addPlayerOf(own);
    ASSERT_NE(player, nullptr);

    struct Case {
        bool onlyChat;
        int type;
        Covenant* covenant;
        bool sent;
        const char* line; // what the player receives, when sent
    } cases[] = {
        {false, 3, nullptr, true, "msg 3 \"t\" 1 0 -1 -1"},
        {true, 3, nullptr, false, nullptr},
        {true, 2, nullptr, true, "msg 2 \"t\" 1 0 -1 -1"},
        {true, 7, nullptr, true, "msg 7 \"t\" 1 0 -1 -1"},
    };
    for (const Case& c : cases) {
        world.connection.clear();
        // With the switch on, type 3 is dropped while types 2 and 7 still go out. The return value
        // reports whether the message was sent.
        gGameRules->sendOnlyChatMessages = c.onlyChat;
        EXPECT_EQ(game().getNews().broadcastMessage("t", c.type, true, 0, -1, -1), c.sent) << c.type << c.onlyChat;
        if (c.sent) {
            ASSERT_EQ(linesOf(player).size(), 1u);
            EXPECT_EQ(linesOf(player)[0], c.line);
        } else {
            EXPECT_TRUE(linesOf(player).empty());
        }
    }

    // The index order is own 0, foreign 1, stranger 2, met 3, and these numbers appear as the
    // covenant in the expected lines. The alliance is set on both sides, whereas met alone holds
    // its peace with own.
    foreign->setTreaty(own->covenantIndex, CovenantTreatyAlliance);
    own->setTreaty(foreign->covenantIndex, CovenantTreatyAlliance);
    Covenant* stranger = addCovenant("Far");
    Covenant* met = addCovenant("Met");
    met->setTreaty(own->covenantIndex, CovenantTreatyPeace);
    // Type 0 becomes 2 for the players' own covenant and 3 for another one, even an ally. Type 1
    // becomes 2 for an ally and 3 for a covenant without a treaty. Type 8 becomes 3 when there is
    // no covenant or one that holds a treaty, and is not sent for a stranger. Type 5 passes
    // through unchanged.
    Case retypes[] = {
        {false, 0, own, true, "msg 2 \"t\" 1 0 0 -1"},
        {false, 0, foreign, true, "msg 3 \"t\" 1 0 1 -1"},
        {true, 0, foreign, false, nullptr}, // retyped to 3, then dropped
        {false, 1, foreign, true, "msg 2 \"t\" 1 0 1 -1"},
        {false, 1, stranger, true, "msg 3 \"t\" 1 0 2 -1"},
        {false, 8, nullptr, true, "msg 3 \"t\" 1 0 -1 -1"},
        {false, 8, met, true, "msg 3 \"t\" 1 0 3 -1"},
        {false, 8, stranger, false, nullptr},
        {false, 5, stranger, true, "msg 5 \"t\" 1 0 2 -1"},
    };
    for (const Case& c : retypes) {
        world.connection.clear();
        // Retyping comes before the drop rule, so it is the new type that decides whether the
        // message is dropped.
        gGameRules->sendOnlyChatMessages = c.onlyChat;
        EXPECT_EQ(game().getNews().sendCovenantMessage("t", c.type, c.covenant, 0), c.sent) << c.type;
        if (c.sent) {
            ASSERT_EQ(linesOf(player).size(), 1u) << c.type;
            EXPECT_EQ(linesOf(player)[0], c.line);
        } else {
            EXPECT_TRUE(linesOf(player).empty()) << c.type;
        }
    }
}

TEST_F(GameMessagesTest, CovenantNewsNeedsThePlayersCovenant)
{
    Covenant* covenant = addCovenant("Lone");
    Player* player = world.addPlayer(Position());
    ASSERT_NE(player, nullptr);
    // Type 2 gets past the drop rule in either setting, so the refusal comes from the player
    // belonging to no covenant.
    EXPECT_FALSE(game().getNews().sendCovenantMessage("t", 2, covenant, 0));
    game().getNews().broadcastRelationMessage(covenant, nullptr, nullptr, "t", CovenantTreatyNone, 0);
    EXPECT_TRUE(linesOf(player).empty());
}

TEST_F(GameMessagesTest, ChatReachesClientsWithoutPlayersNewsDoesNot)
{
    // Success does not mean that somebody received the line: with no player in the world the news
    // call still returns true.
    ASSERT_TRUE(game().getNews().broadcastMessage("news", WorldNews::MessageOwnNews, true, 0, -1, -1));
    EXPECT_TRUE(world.connection.toAllClients.empty());
    ASSERT_TRUE(game().getNews().broadcastMessage("chat", WorldNews::MessageChat, false, 0, -1, -1));
    ASSERT_EQ(world.connection.toAllClients.size(), 1u);
    // Chat goes out once to all clients instead of player by player, which is how a client that
    // has no player yet can read it.
    EXPECT_EQ(world.connection.toAllClients[0], "msg 7 \"chat\" 0 0 -1 -1");
}

TEST_F(GameMessagesTest, NearMeansStrictlyCloserOrTheAlwaysPlayer)
{
    Player* here = world.addPlayer(Position(0, Vector2(10.0f, 10.0f)));
    Player* always = world.addPlayer(Position(0, Vector2(500.0f, 500.0f)));
    ASSERT_TRUE(here && always);

    // Distance 0 is not less than a radius of 0, so even a player standing on the spot is left
    // out. The player passed as the last argument gets the line from far away.
    game().getNews().sendToPlayersNear("line", Position(0, Vector2(10.0f, 10.0f)), 0.0f, always);
    EXPECT_TRUE(linesOf(here).empty());
    EXPECT_EQ(linesOf(always).size(), 1u);

    world.connection.clear();
    // From (10, 10) to (10, 13) is exactly 3, so a radius of 3 misses the player and 3.5 reaches
    // him. The call returns true in both cases.
    ASSERT_TRUE(game().getNews().sendMessageNear("t", 2, Position(0, Vector2(10.0f, 13.0f)), 3.0f, true, 0, -1, -1));
    EXPECT_TRUE(linesOf(here).empty()); // exactly at the distance
    ASSERT_TRUE(game().getNews().sendMessageNear("t", 2, Position(0, Vector2(10.0f, 13.0f)), 3.5f, true, 0, -1, -1));
    EXPECT_EQ(linesOf(here).size(), 1u);
    // This call names no player to include regardless of distance, so the far one hears nothing.
    EXPECT_TRUE(linesOf(always).empty());
}

TEST_F(GameMessagesTest, RelationMessagesPassTheTreatyFilter)
{
    Covenant* own = addCovenant("Ours");
    Covenant* other = addCovenant("Theirs");
    Covenant* third = addCovenant("Third");
    Player* player = addPlayerOf(own);
    ASSERT_NE(player, nullptr);

    struct Case {
        int treaty;
        int filter;
        bool passes;
    } cases[] = {
        {CovenantTreatyUnknown, CovenantTreatyNone, false},
        {CovenantTreatyCeasefire, CovenantTreatyNone, true},
        {CovenantTreatyAlliance, CovenantTreatyPeace, true},
        {CovenantTreatyWar, CovenantTreatyPeace, false},
        {CovenantTreatyPeace, CovenantTreatyWar, true},
        {CovenantTreatyRaid, CovenantTreatyWar, false},
        {CovenantTreatyRaid, CovenantTreatyRaid, true},
        {CovenantTreatyPeace, CovenantTreatyNonAggressionPact, false},
        {CovenantTreatyMutualProtectionPact, CovenantTreatyNonAggressionPact, true},
        {CovenantTreatyAlliance, CovenantTreatyAlliance, true},
        {CovenantTreatyPeace, CovenantTreatyCeasefire, false},
        {CovenantTreatyAlliance, CovenantTreatyUnknown, false},
        {CovenantTreatyAlliance, 9, false},
    };
    // The filter is more than an equality test. Peace passes the war filter but neither the
    // non-aggression nor the ceasefire one, and mutual protection passes the non-aggression
    // filter. With an unknown filter, or a value such as 9, not even an alliance gets through.
    for (const Case& c : cases) {
        world.connection.clear();
        // Only the third covenant, which takes part in the test alone, holds it.
        third->setTreaty(own->covenantIndex, c.treaty);
        // The treaty of the third covenant alone can let the message pass, although the message is
        // about the other one.
        game().getNews().broadcastRelationMessage(other, nullptr, third, "t", c.filter, 4);
        if (c.passes) {
            ASSERT_EQ(linesOf(player).size(), 1u) << c.treaty << " " << c.filter;
            // The 4 is the last argument of the call, and the 1 is the index of the other
            // covenant, not of the third.
            EXPECT_EQ(linesOf(player)[0], "msg 3 \"t\" 1 4 1 -1");
        } else {
            EXPECT_TRUE(linesOf(player).empty()) << c.treaty << " " << c.filter;
        }
    }
}

TEST_F(GameMessagesTest, LifestoneWarningsByFraction)
{
    Covenant* covenant = addCovenant("Ours");
    // The player joins no covenant and still hears the warnings, so they are not limited to the
    // members of the threatened covenant.
    Player* player = world.addPlayer(Position());
    ASSERT_NE(player, nullptr);
    String name = game().getCovenantName(covenant->covenantIndex);
    // The values sit on the edges of the bands: below 0.25 is danger, from 0.25 to just under 0.5
    // is a threat, and from 0.5 on nothing is said.
    struct Case {
        float fraction;
        const char* key; // null: nothing said
    } cases[] = {{0.24f, "$$CovenantsLifestoneInDanger$$"},
                 {0.25f, "$$CovenantsLifestoneIsThreatened$$"},
                 {0.49f, "$$CovenantsLifestoneIsThreatened$$"},
                 {0.5f, nullptr}};
    for (const Case& c : cases) {
        world.connection.clear();
        // The covenant is returned even when the fraction is too high for a warning, so the result
        // tells that the index was valid, not that a line was sent.
        EXPECT_EQ(game().getNews().announceLifestoneDanger(covenant->covenantIndex, c.fraction), covenant);
        if (c.key) {
            ASSERT_EQ(linesOf(player).size(), 1u) << c.fraction;
            EXPECT_EQ(linesOf(player)[0], WorldNews::makeMessageLine(name + " " + c.key, 3, true, 0, -1, -1));
        } else {
            EXPECT_TRUE(linesOf(player).empty()) << c.fraction;
        }
    }
    world.connection.clear();
    // 0.1 would normally give the danger line. A destroyed covenant stays silent, and index 99,
    // which belongs to no covenant, gives null.
    covenant->destroyed = true;
    game().getNews().announceLifestoneDanger(covenant->covenantIndex, 0.1f);
    EXPECT_EQ(game().getNews().announceLifestoneDanger(99, 0.1f), nullptr);
    EXPECT_TRUE(linesOf(player).empty());
}

TEST_F(GameMessagesTest, ReputationLinesOnlyForAnAppliedChange)
{
    Player* full = world.addPlayer(Position());
    Player* scaledAway = world.addPlayer(Position());
    ASSERT_TRUE(full && scaledAway);
    // A change from far below the player shrinks with each level between.
    ScopedValue<float> easy(gGameRules->easyGoalEachLevel, 0.1f);
    ScopedValue<float> hard(gGameRules->hardGoalEachLevel, 1.0f);
    full->setStat(StatLevel, 3);
    // Two levels above the 3 passed to the calls below. At that distance a change of 5 shrinks to
    // nothing and leaves no line, while -1500 is large enough for something to remain.
    scaledAway->setStat(StatLevel, 5);

    game().getNews().changeReputationOfPlayers(-1500, 3);
    ASSERT_EQ(linesOf(full).size(), 1u);
    // The amount is written with a thousands separator. A loss keeps its minus sign, and a gain,
    // as in the second call, gets no plus sign.
    EXPECT_EQ(linesOf(full)[0], formatString("dmg %d -1,500$$rp$$", full->getEntityNumber()));
    ASSERT_EQ(linesOf(scaledAway).size(), 1u);

    world.connection.clear();
    game().getNews().changeReputationOfPlayers(5, 3);
    ASSERT_EQ(linesOf(full).size(), 1u);
    EXPECT_EQ(linesOf(full)[0], formatString("dmg %d 5$$rp$$", full->getEntityNumber()));
    EXPECT_TRUE(linesOf(scaledAway).empty());
}

TEST_F(GameMessagesTest, SummaryKeepsTheLaterOfEqualQuestsAndTheWinTextIsEscaped)
{
    // A quest's score is its level plus its bonus: 4 + 6 = 10 for the first two and 1 + 6 = 7 for
    // the lower one.
    Quest first;
    first.level = 4;
    first.bestQuestBonus = 6;
    first.titleText = "First";
    Quest later;
    later.level = first.level;
    later.bestQuestBonus = first.bestQuestBonus;
    later.titleText = "Later \"one\"";
    Quest lower;
    lower.bestQuestBonus = first.bestQuestBonus;
    lower.level = 1;
    lower.titleText = "Lower";

    // A null quest is ignored and not counted, which is why the total below is 3.
    game().getVictory().recordQuestSolved(nullptr);
    // The order matters. The second quest ties with the first and replaces it, and the weaker one
    // after it shows that the last quest does not simply win.
    for (const Quest* quest : {&first, &later, &lower})
        game().getVictory().recordQuestSolved(quest);
    EXPECT_EQ(game().getVictory().questsSolved, 3);
    EXPECT_EQ(game().getVictory().bestQuestScore, 10);
    EXPECT_EQ(game().getVictory().bestQuestTitle, "Later \"one\"");

    Player* player = world.addPlayer(Position());
    ASSERT_NE(player, nullptr);
    // Confirming acts on this pending mark: it sets the three end flags and clears the mark again.
    // The player has to be in the world by then to get the text and the statistic.
    game().getVictory().winReached = true;
    game().getWorldStory().confirmPendingWin();
    EXPECT_TRUE(game().getVictory().gameWon && game().getVictory().gameOver && game().getVictory().winConfirmed);
    EXPECT_FALSE(game().getVictory().winReached);
    ASSERT_EQ(linesOf(player).size(), 1u);
    std::vector<String> tokens = tokensOf(linesOf(player)[0]);
    // The title contains quotes, so exactly two tokens show that the whole win text stayed one
    // argument.
    ASSERT_EQ(tokens.size(), 2u) << linesOf(player)[0];
    EXPECT_EQ(tokens[0], "wonGameText");
    EXPECT_NE(tokens[1].find("Later \"one\""), String::npos) << tokens[1];
    EXPECT_EQ(player->getGameStat(CharacterFunStatGamesWon), 1);

    // Passing false credits the player with a partial win.
    game().getWorldStory().winGame(false);
    EXPECT_EQ(player->getGameStat(CharacterFunStatGamesPartiallyWon), 1);

    // The next world starts neither over nor won.
    game().reset();
    EXPECT_FALSE(game().getVictory().gameWon || game().getVictory().gameOver || game().getVictory().winConfirmed);
}

} // namespace
