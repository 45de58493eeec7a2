// Quests between the real server and the real client in one process, in
// the single-player game's world (the program's client side, the shipped
// rules): a quest the server completes for the player is announced once on
// the client, and the server's answer to the player's enemy search puts one
// waypoint into the quest's level.
#include <gtest/gtest.h>

#include <cstdio>

#include "ProgramClientWorld.h"
#include "client/game/QuestSearchCommands.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

namespace quest_play_test {

const float frameSeconds = 0.05f;
const int framesPerSecond = 20;

// The program's hooks, with the interface's three waypoint colours and a
// record of the texts shown.
class ShowingHooks : public AppClientHooks {
  public:
    int getWaypointColorCount() override { return 3; }
    int getWaypointColor(int i) override { return 100 + i; }
    void addTextMessage(const String& text, int, int, float, int kind, bool, bool) override
    {
        shown.push_back({text, kind});
    }
    int count(const String& needle) const
    {
        int n = 0;
        for (const auto& s : shown)
            n += s.first.find(needle) != String::npos ? 1 : 0;
        return n;
    }
    std::vector<std::pair<String, int>> shown;
};

class QuestPlayTest : public ::testing::Test, protected ProgramClientWorld {
  protected:
    void SetUp() override
    {
        const char* why = makeProgramClient();
        ASSERT_EQ(why, nullptr) << why;
        w.setVar("PlayerName", "Vega");
        showing.setClient(w.client.get());
        w.client->setHooks(&showing);
        w.startServer(false);
        ASSERT_TRUE(shell.loadCharacter(false));
        shell.startConnection(false, false, false);
        for (int i = 0; i < 40 && w.client->getState() < Client::Connected; ++i)
            tick();
        ASSERT_EQ(w.client->getState(), Client::Connected);
        record = w.server->getClient(0);
        ASSERT_NE(record, nullptr);
        serverPlayer = record->player;
        ASSERT_NE(serverPlayer, nullptr);
        player()->setPosition(serverPlayer->getPosition());
        for (int i = 0; i < 40 && w.client->getState() != Client::InGame; ++i)
            tick();
        ASSERT_EQ(w.client->getState(), Client::InGame);
    }
    void TearDown() override
    {
        if (w.client)
            w.client->setHooks(&hooks);
    }

    PlayerClient* player() { return dynamic_cast<PlayerClient*>(w.client->getPlayer()); }
    // One frame of the program; the quest slots' check runs as the
    // player's per-frame update runs it.
    void tick()
    {
        w.server->receive(frameSeconds * 1000.0f, false);
        w.client->receive();
        w.client->update(frameSeconds);
        w.server->update(frameSeconds);
        w.server->sendOutgoing();
        if (PlayerClient* own = player())
            for (QuestClient* quest : own->questSlots)
                quest->think();
    }
    // A world quest held by the server's player.
    Quest* giveQuest()
    {
        DatabaseEntry* entry = gDatabase->findEntry("QuestKillMonsterGroup");
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        auto* quest = new Quest;
        quest->setUp(entry, 5, 7, gameClock()->getGameTime(), nullptr);
        gGame->getQuestBoard().addQuest(quest, nullptr);
        quest->refused = quest->failed = quest->completed = false;
        EXPECT_TRUE(serverPlayer->addQuest(quest->index));
        return quest;
    }

    ShowingHooks showing;
    ClientData* record = nullptr;
    Player* serverPlayer = nullptr;
};

TEST_F(QuestPlayTest, AQuestTheServerCompletesIsAnnouncedOnceOnTheClient)
{
    Quest* quest = giveQuest();
    ASSERT_NE(quest, nullptr);
    for (int i = 0; i < framesPerSecond; ++i)
        tick();
    ASSERT_NE(player()->findQuest(quest->index), nullptr) << "the client holds the quest";
    EXPECT_EQ(showing.count("$$AnnounceQuestCompleted$$"), 0);

    quest->completeByWorld();
    for (int i = 0; i < 3 * framesPerSecond; ++i)
        tick();
    EXPECT_EQ(showing.count("$$AnnounceQuestCompleted$$"), 1);
}

TEST_F(QuestPlayTest, TheServersEnemySearchAnswerPlacesOneWaypointInTheQuestsLevel)
{
    Quest* quest = giveQuest();
    ASSERT_NE(quest, nullptr);
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(type, nullptr);
    const int level = quest->getLevelIndex(false);
    ASSERT_GE(level, 0);
    Actor* enemy = spawns.spawnMonsterOfType(Position(level, Vector2(60.0f, 70.0f)), type, 1, 0, 0);
    ASSERT_NE(enemy, nullptr);
    quest->npc2 = enemy;
    serverPlayer->setStat(StatMoney, 1000000);
    for (int i = 0; i < framesPerSecond; ++i)
        tick();
    const int slot = player()->getQuestSlot(quest->index);
    ASSERT_NE(slot, -1);

    game_client_commands::clientSearchForEnemy({formatString("%d", slot)});
    // The server's answer runs on the client as its command table runs it.
    int answers = 0;
    for (int i = 0; i < framesPerSecond && answers == 0; ++i) {
        tick();
        for (const SavedCommand& line : record->commands) {
            if (line.command.find("enemySearch ") != 0)
                continue;
            CommandArgs args;
            String name;
            gCommandSystem->parseCommandLine(line.command, name, args);
            game_client_commands::enemySearch(args);
            ++answers;
            break;
        }
    }
    ASSERT_EQ(answers, 1);
    int inLevel = 0;
    for (const Waypoint& waypoint : player()->waypointList.waypoints)
        inLevel += waypoint.position.level == enemy->getPosition().level && waypoint.questIndex == quest->index;
    EXPECT_EQ(inLevel, 1);
    EXPECT_EQ(showing.count("AnnounceEnemySearchWaypoint"), 1);
}

} // namespace quest_play_test
