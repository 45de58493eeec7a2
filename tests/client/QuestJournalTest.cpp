// The quest journal as the player's client sees it: what happens to a world
// quest (a kill toward its goals, its failure, its solution) reaches the
// player's copy, and with it the state record the client reads.
#include <gtest/gtest.h>

#include <memory>

#include "../support/ServerTestWorld.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_journal_test {

namespace {

class QuestJournalTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        gGame->getBaselines().createBaselines();
        PackedData joined;
        gGame->getBaselines().writeBaselines(joined);
        joined.resetPosition();
        ASSERT_TRUE(game->readBaselines(joined));
        client = std::make_unique<PlayerClient>();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 5);
        ASSERT_NE(player, nullptr);
        // The players' covenant hears the quests' news.
        auto* players = new Covenant;
        players->playerControlled = true;
        world.addCovenant(players);
        player->setCovenantIndex(players->covenantIndex);
        moth = gGameRules->findMonsterType("MonsterMothDrifter");
        drone = gGameRules->findMonsterType("MonsterDroneCutter");
        ASSERT_NE(moth, nullptr);
        ASSERT_NE(drone, nullptr);

        // A band of a moth and a drone to hunt, accepted by the player.
        DatabaseEntry* entry = gDatabase->findEntry("QuestKillMonsterGroup");
        ASSERT_NE(entry, nullptr);
        quest = new Quest;
        quest->setUp(entry, 5, 7, gameClock()->getGameTime(), nullptr);
        gGame->getQuestBoard().addQuest(quest, nullptr);
        quest->refused = quest->failed = quest->completed = false;
        quest->goals.assign(2, QuestGoal());
        for (QuestGoal& goal : quest->goals)
            goal.required = 1;
        quest->goals[0].monsterType = moth;
        quest->goals[1].monsterType = drone;
        ASSERT_TRUE(player->addQuest(quest->index));
        slot = player->findQuestSlot(quest->index);
        ASSERT_NE(slot, -1);
    }
    void TearDown() override
    {
        client.reset();
        if (game)
            removeGameClientHooks(*game);
        game.reset();
    }

    // The client reads one whole record of the player's state; its copy of
    // the quest in the journal slot.
    const QuestClient* clientCopy()
    {
        PackedData data;
        player->writeState(data);
        data.resetPosition();
        EXPECT_TRUE(client->readPlayerState(data));
        return client->questSlots[slot];
    }

    // A member of the band, killed by the player; then five steps of the
    // world.
    void kill(MonsterType* type)
    {
        auto* victim = new Actor;
        victim->setMonsterType(type, 5, false);
        victim->setQuestMonster(true);
        victim->setPosition(Position(quest->getLevelIndex(false), Vector2(120.0f, 100.0f)));
        ASSERT_NE(entityTable()->addEntity(victim), -1);
        gCombatSystem->killEntity(victim, player, true, nullptr);
        for (int step = 0; step < 5; ++step)
            world.tick();
    }

    ServerTestWorld world;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<PlayerClient> client;
    ::TestPlayer* player = nullptr;
    MonsterType* moth = nullptr;
    MonsterType* drone = nullptr;
    Quest* quest = nullptr;
    int slot = -1;
};

} // namespace

TEST_F(QuestJournalTest, AKillTowardAGoalShowsInTheJournal)
{
    const QuestClient* copy = clientCopy();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isValid());
    ASSERT_EQ(copy->goals.size(), 2u);
    EXPECT_EQ(copy->goals[0].count, 0);

    kill(moth);
    ASSERT_EQ(quest->goals[0].count, 1) << "the world's goal";
    int announced = 0;
    for (const String& line : world.connection.linesOf(player))
        announced += line.find("$$QuestKilledMonster") != String::npos ? 1 : 0;
    EXPECT_EQ(announced, 1);
    copy = clientCopy();
    ASSERT_EQ(copy->goals.size(), 2u);
    EXPECT_EQ(copy->goals[0].count, 1);
    EXPECT_EQ(copy->goals[1].count, 0);
    EXPECT_FALSE(copy->completed);

    kill(drone);
    copy = clientCopy();
    EXPECT_EQ(copy->goals[1].count, 1);
    EXPECT_TRUE(copy->completed);
}

TEST_F(QuestJournalTest, AFailedQuestShowsFailedWithItsReason)
{
    quest->fail(false);
    quest->failReason = QuestFailNpcDied;
    gGame->getQuestBoard().failQuestForPlayers(quest->index);

    const QuestClient* copy = clientCopy();
    ASSERT_TRUE(copy->isValid()) << "the journal keeps a failed quest";
    EXPECT_TRUE(copy->failed);
    EXPECT_FALSE(copy->obsolete);
    EXPECT_EQ(copy->failReason, QuestFailNpcDied);
}

TEST_F(QuestJournalTest, ASolvedQuestLeavesTheJournal)
{
    // Solving deletes the server's quest: its index is read first.
    const int index = quest->index;
    quest->complete();
    gGame->getQuestBoard().solveQuest(player, index);

    const QuestClient* copy = clientCopy();
    EXPECT_FALSE(copy->isValid());
    EXPECT_FALSE(player->holdsQuest(index));
}

}  // namespace quest_journal_test
