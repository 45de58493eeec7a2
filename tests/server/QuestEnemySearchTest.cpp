// The paid enemy search: the line a player gets, the enemy placed on the
// first search, and a fee taken only when an answer goes out.
#include <gtest/gtest.h>

#include <cstdio>

#include "rules/GameRulesFormulas.h"
#include "rules/QuestDefinition.h"
#include "server/game/SpawnSystem.h"

#include "../support/SpawnWorld.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_enemy_search_test {

namespace {

// The entries differ in one field, MaxSearchEstimateDistance: SearchBoss has none and must be
// answered with the exact place, while the answer for SearchBossRough may be off by up to 40
// units.
const char* const questEntries = R"(
SearchBoss
{
    Type                     Quest
    QuestType                Boss
    HasWorldLevel            1
}
SearchBossRough
{
    Type                     Quest
    QuestType                Boss
    HasWorldLevel            1
    MaxSearchEstimateDistance 40
}
)";

const int startingMoney = 100000;

class QuestEnemySearchTest : public QuestTestWorld {
  protected:
    // Placing a missing enemy needs the spawn system.
    void SetUp() override
    {
        // The world is built from the pack, so the pack comes first. A fatal failure in SetUp
        // makes gtest skip the test body, so the tests can use player and cutter without checking
        // them.
        const String pack = packWithDatabaseFile("quest-enemy-search", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)));
        ASSERT_NE(player, nullptr);
        player->setStat(StatMoney, startingMoney);
        cutter = gGameRules->findMonsterType("MonsterDroneCutter");
        ASSERT_NE(cutter, nullptr);
    }
    // gtest calls this even when SetUp stopped at a failed assertion.
    void TearDown() override { spawnworld::unmake(world); }

    // A world quest of the entry hunting a cutter, held by the player.
    Quest* place(const char* name, bool held = true)
    {
        // With held set to false the quest is on the board but not on the player's list.
        Quest* quest = world.makeQuest(name);
        quest->setTargetMonsterType(cutter);
        game().getQuestBoard().addQuest(quest, nullptr);
        if (held)
            player->addQuest(quest->index);
        return quest;
    }
    Actor* addEnemy(const Position& position)
    {
        Actor* enemy = addActor(position);
        enemy->setMonsterType(cutter, 5, false);
        return enemy;
    }

    // The player's enemy-search lines, parsed.
    struct Answer {
        int index = -1;
        int level = -1;
        float x = 0.0f;
        float y = 0.0f;
    };
    // sscanf returns the number of fields it filled, so a line of another kind or a shortened one
    // gives less than 4 and is dropped. Lines gather until the connection is cleared, so a later
    // call returns the earlier answers too.
    std::vector<Answer> answers()
    {
        std::vector<Answer> found;
        for (const String& line : world.connection.linesOf(player)) {
            Answer a;
            if (std::sscanf(line.c_str(), "enemySearch %d %d %f %f", &a.index, &a.level, &a.x, &a.y) == 4)
                found.push_back(a);
        }
        return found;
    }
    // Read from the rules at the quest's level, so the expected balance follows the prices in the
    // pack.
    int fee(const Quest& quest) const { return gGameRules->getSearchForEnemyPrice(quest.level); }

    TestPlayer* player = nullptr;
    MonsterType* cutter = nullptr;
    SpawnSystem spawns;
};

} // namespace

TEST_F(QuestEnemySearchTest, WithoutAnEstimateDistanceThePositionIsExact)
{
    Quest* quest = place("SearchBoss");
    // The enemy is on level 2 and the player on level 1, so a reported level of 2 can't be the
    // player's own.
    quest->npc2 = addEnemy(Position(2, Vector2(123.5f, 67.0f)));

    game().getItemSearches().searchForEnemy(player, quest->index);
    const std::vector<Answer> got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].index, quest->index);
    EXPECT_EQ(got[0].level, 2);
    EXPECT_FLOAT_EQ(got[0].x, 123.5f);
    EXPECT_FLOAT_EQ(got[0].y, 67.0f);
    EXPECT_EQ(player->getStat(StatMoney), startingMoney - fee(*quest));
}

TEST_F(QuestEnemySearchTest, AnEstimateStaysOnTheEnemysLevelWithinItsDistance)
{
    Quest* quest = place("SearchBossRough");
    const Vector2 at(500.0f, 400.0f);
    quest->npc2 = addEnemy(Position(1, at));
    bool moved = false;
    // A single random offset could be close to zero, so twenty are drawn. The quest is asked
    // directly here, so this test says nothing about the fee.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(quest->sendEnemySearch(player));
    for (const Answer& a : answers()) {
        EXPECT_EQ(a.level, 1);
        // Squared distances are compared. Rounding to one decimal moves each coordinate by at most
        // 0.05 and the distance by about 0.07, which the extra 0.1 in the limit covers.
        const float dx = a.x - at.x;
        const float dy = a.y - at.y;
        // One decimal in the line.
        EXPECT_LE(dx * dx + dy * dy, 40.1f * 40.1f);
        moved = moved || dx * dx + dy * dy > 1.0f;
    }
    EXPECT_EQ(answers().size(), 20u);
    EXPECT_TRUE(moved) << "the estimate is off by a random distance";
}

TEST_F(QuestEnemySearchTest, AMissingEnemyIsPlacedByTheFirstSearchAndAnsweredAtOnce)
{
    Quest* quest = place("SearchBoss");
    ASSERT_EQ(quest->npc2.get(), nullptr);
    ASSERT_GE(quest->getLevelIndex(true), 0);

    game().getItemSearches().searchForEnemy(player, quest->index);
    // The cast gives null both for an empty npc2 and for an entity that is no Actor, so one check
    // covers both.
    const auto* enemy = dynamic_cast<const Actor*>(quest->npc2.get());
    ASSERT_NE(enemy, nullptr) << "the search placed the enemy";
    EXPECT_EQ(enemy->getMonsterType(), cutter);
    const std::vector<Answer> got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].level, enemy->getPosition().level);
    EXPECT_EQ(player->getStat(StatMoney), startingMoney - fee(*quest));
}

TEST_F(QuestEnemySearchTest, NoAnswerMeansNoFee)
{
    struct Case {
        const char* name;
        bool failed;
        bool completed;
        bool held;
    };
    // Each row breaks one condition: the first two quests are held but closed, the third is open
    // but not held.
    const Case cases[] = {
        {"a failed quest", true, false, true},
        {"a complete quest", false, true, true},
        {"a quest the player does not hold", false, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All cases share one world, so the lines and the money of the case before must go first.
        world.connection.clear();
        player->setStat(StatMoney, startingMoney);
        Quest* quest = place("SearchBoss", test.held);
        // The enemy exists in every case, so a missing enemy can't be the reason for the silence.
        quest->npc2 = addEnemy(Position(1, Vector2(300.0f, 300.0f)));
        quest->failed = test.failed;
        quest->completed = test.completed;

        game().getItemSearches().searchForEnemy(player, quest->index);
        EXPECT_TRUE(answers().empty());
        EXPECT_EQ(player->getStat(StatMoney), startingMoney);
    }
}

}  // namespace quest_enemy_search_test
