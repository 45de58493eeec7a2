// Kill quests of the shipped pack through real kills: a player kills a
// shipped monster with the combat rules, the world runs a few steps, and the
// quest, and the player's copy of it, count the kill; the last kill
// completes both. Kinds bound to a level count only kills there.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace kill_quest_test {

namespace {

class KillQuestTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }

    // A world quest of the shipped entry after its own start, then aimed at
    // the moth with two kills to go, and held by the player.
    Quest* startQuest(const char* name)
    {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        auto* quest = new Quest;
        quest->setUp(entry, 5, 7, world.game().getClock().getGameTime(), nullptr);
        world.game().getQuestBoard().addQuest(quest, nullptr);
        quest->refused = false;
        quest->failed = false;
        quest->completed = false;
        quest->progress = 0;
        quest->targetMonsterType = moth;
        if (quest->questType == QuestTypeMonsterQuest) {
            quest->goals.assign(1, QuestGoal());
            quest->goals[0].required = 2;
            quest->goals[0].monsterType = moth;
        } else if (quest->questType == QuestTypeKillMonsterGroup) {
            // A band with two moths in it.
            quest->goals.assign(2, QuestGoal());
            for (QuestGoal& goal : quest->goals) {
                goal.required = 1;
                goal.monsterType = moth;
            }
        } else {
            quest->goals.clear();
            quest->required = 2;
        }
        EXPECT_TRUE(player->addQuest(quest->index));
        return quest;
    }

    // A moth on the level, killed by the player; then five steps of the world.
    void killMoth(int level)
    {
        auto* victim = new Actor;
        victim->setMonsterType(moth, 5, false);
        victim->setPosition(Position(level, Vector2(120.0f, 100.0f)));
        ASSERT_NE(world.game().getEntityTable().addEntity(victim), -1);
        gCombatSystem->killEntity(victim, player, true, nullptr);
        for (int step = 0; step < 5; ++step)
            world.tick();
    }

    static int kills(const Quest& quest)
    {
        if (quest.goals.empty())
            return quest.progress;
        int count = 0;
        for (const QuestGoal& goal : quest.goals)
            count += goal.count;
        return count;
    }

    ServerTestWorld world;
    MonsterType* moth = nullptr;
    TestPlayer* player = nullptr;
};

} // namespace

TEST_F(KillQuestTest, EachKillQuestCountsARealKillAndCompletes)
{
    struct Case {
        const char* entry;
        bool levelBound; // only kills in the quest's level count
    };
    const Case cases[] = {
        {"QuestKillMonsters", false}, {"QuestClearLevel", true},       {"QuestMonsterQuest", false},
        {"QuestInfestation", true},   {"QuestUprising", true},         {"QuestRecruit", false},
        {"QuestKillMonsterGroup", false},
    };
    moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        world.reset();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 5);
        ASSERT_NE(player, nullptr);
        Quest* quest = startQuest(c.entry);
        const int index = quest->index;
        // A kind bound to no level may have none.
        const int level = c.levelBound ? quest->getLevelIndex(false) : 1;
        ASSERT_GE(level, 0);
        ASSERT_LT(level, gWorld->getNumLevels());

        if (c.levelBound) {
            killMoth(level == 1 ? 2 : 1);
            EXPECT_EQ(kills(*quest), 0) << "a kill elsewhere";
        }
        killMoth(level);
        ASSERT_EQ(world.game().getQuestBoard().getQuest(index), quest);
        EXPECT_EQ(kills(*quest), 1);
        EXPECT_FALSE(quest->completed);
        const Quest* copy = player->findQuestCopy(index);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(kills(*copy), 1) << "the journal follows";

        killMoth(level);
        EXPECT_TRUE(quest->completed);
        EXPECT_TRUE(player->isQuestCompleteInJournal(index));
    }
}

TEST_F(KillQuestTest, ACovenantsShipCountsForNoKillQuest)
{
    moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 5);
    ASSERT_NE(player, nullptr);
    Quest* quest = startQuest("QuestKillMonsters");
    auto* owners = new Covenant;
    world.addCovenant(owners);

    auto* member = new Actor;
    member->setMonsterType(moth, 5, false);
    member->setPosition(Position(1, Vector2(120.0f, 100.0f)));
    member->setCovenantIndex(owners->covenantIndex);
    ASSERT_NE(world.game().getEntityTable().addEntity(member), -1);
    gCombatSystem->killEntity(member, player, true, nullptr);
    for (int step = 0; step < 5; ++step)
        world.tick();
    EXPECT_EQ(quest->progress, 0);
}

// The world's record keeps the toughest monster the players brought down.
TEST_F(KillQuestTest, ARealKillEntersTheWorldsRecord)
{
    moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 5);
    ASSERT_NE(player, nullptr);
    world.game().getVictory().toughestKillValue = -1;
    world.game().getVictory().toughestKillName.clear();
    killMoth(1);
    EXPECT_GE(world.game().getVictory().toughestKillValue, 0);
    EXPECT_EQ(world.game().getVictory().toughestKillName, moth->name);
}

}  // namespace kill_quest_test
