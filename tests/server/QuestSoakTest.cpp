// The shipped quests left to run on their own for ten minutes with every
// event likely: nothing crashes and every entity a quest holds is one the
// world's entity table holds. scripts/quest-soak runs it for two hours under
// AddressSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "rules/QuestDefinition.h"
#include "server/game/SpawnSystem.h"

#include "../support/SpawnWorld.h"
#include "QuestTestWorld.h"

namespace {

// Every chance a quest's event pass rolls.
float QuestDefinition::* const eventChances[] = {
    &QuestDefinition::escalateOtherQuestTryChance, &QuestDefinition::covenantSplitChance,
    &QuestDefinition::subraceSplitChance, &QuestDefinition::covenantOverthrowChance,
    &QuestDefinition::planetLeavesCovenantChance, &QuestDefinition::uprisingChance,
    &QuestDefinition::winWarChance, &QuestDefinition::npcDeathChance, &QuestDefinition::formGroupChance,
    &QuestDefinition::splitChance, &QuestDefinition::addFollowerChance, &QuestDefinition::spreadChance,
    &QuestDefinition::spawnChance, &QuestDefinition::gateInChance, &QuestDefinition::gateOutChance,
    &QuestDefinition::stealItemChance, &QuestDefinition::showThiefChance, &QuestDefinition::thiefLeaveChance,
    &QuestDefinition::townAttackChance, &QuestDefinition::kidnapChance, &QuestDefinition::siegeAttackChance,
    &QuestDefinition::groupAttackChance, &QuestDefinition::supplyChangeChance, &QuestDefinition::bossChance,
    &QuestDefinition::overthrowAttemptChance, &QuestDefinition::overthrowFailureWarChance,
    &QuestDefinition::rescueChance, &QuestDefinition::deathChance, &QuestDefinition::npcGatherSuccessChance,
    &QuestDefinition::npcGatherFailureChance, &QuestDefinition::npcGatherRescueChance,
    &QuestDefinition::npcEscapeRescueChance, &QuestDefinition::recruitChance, &QuestDefinition::projectileChance,
    &QuestDefinition::stealChance, &QuestDefinition::destroyShipChance, &QuestDefinition::zombieChance,
    &QuestDefinition::technologyDestructionChance, &QuestDefinition::endChance,
};

class QuestSoakTest : public QuestTestWorld {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    // Events come often and each is likely.
    void raiseEventChances(QuestDefinition& definition)
    {
        if (!raised.insert(&definition).second)
            return;
        for (float QuestDefinition::*chance : eventChances)
            definition.*chance = std::max(definition.*chance, 0.2f);
        definition.noEventChance = 0.0f;
        definition.minEventTime = 2.0f;
        definition.maxEventTime = 6.0f;
        definition.minEventLevelDiff = -1000;
        definition.maxEventLevelDiff = 1000;
    }
    // A listed quest holds only entities of the world's table.
    void expectEntitiesInTable(const Quest& q, float time)
    {
        auto inTable = [&](const Entity* entity) {
            const int number = entity->getEntityNumber();
            return number >= 0 && number < MaxGameEntities &&
                   game().getEntityTable().getEntity(number) == entity;
        };
        for (const SafePtr<Entity>* held : {&q.npc1, &q.npc2, &q.npc3, &q.chest, &q.triggerObject})
            if (const Entity* entity = held->get()) {
                EXPECT_TRUE(inTable(entity)) << "quest " << q.index << " at " << time << " s";
            }
        for (const SafePtr<Entity>& held : q.entities)
            if (const Entity* entity = held.get()) {
                EXPECT_TRUE(inTable(entity)) << "quest " << q.index << " entity at " << time << " s";
            }
        EXPECT_LE(q.entityCount, static_cast<int>(q.entities.size()));
    }

    SpawnSystem spawns;
    std::set<QuestDefinition*> raised;
};

TEST_F(QuestSoakTest, TenMinutesOfEveryLikelyEventKeepQuestEntitiesInTheTable)
{
    setRandomSeed(0, 4242);
    Covenant* players = addCovenant();
    TestPlayer* player = world.addPlayer(Position(0, Vector2(300.0f, 300.0f)));
    ASSERT_NE(player, nullptr);
    player->setCovenant(players);
    settingsOf(game()).createQuestTries = 5;

    // A quest of every kind the pack offers; ended ones are replaced every
    // half minute.
    auto startQuests = [&] {
        for (int kind = 1; kind < QuestTypeCount; ++kind)
            game().getQuestBoard().createRandomQuestOfType(static_cast<QuestType>(kind), nullptr, -1);
    };
    startQuests();
    int listed = 0;
    for (const Quest* quest : game().getQuestBoard().quests)
        listed += quest ? 1 : 0;
    ASSERT_GT(listed, 10) << "the shipped pack starts quests of many kinds";

    const float step = 0.25f;
    // VOIDWAKE_QUEST_SOAK_MINUTES makes the run longer (scripts/quest-soak).
    const char* longer = std::getenv("VOIDWAKE_QUEST_SOAK_MINUTES");
    const float minutes = longer ? std::max(1.0f, static_cast<float>(std::atof(longer))) : 10.0f;
    int passes = 0;
    int ended = 0;
    for (float time = 0.0f; time < minutes * 60.0f; time += step) {
        for (Quest* quest : game().getQuestBoard().quests)
            if (quest && quest->definition)
                raiseEventChances(*quest->definition);
        world.tick(step);
        // The world's frame for its quests (the list may grow meanwhile).
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            if (Quest* quest = game().getQuestBoard().quests[i]) {
                const bool wasFailed = quest->failed;
                quest->update(step);
                if (game().getQuestBoard().getQuest(static_cast<int>(i)) != quest ||
                    (!wasFailed && quest->failed))
                    ++ended;
            }
        if (++passes % 120 == 0)
            startQuests();
        if (passes % 40 == 0)
            for (Quest* quest : game().getQuestBoard().quests)
                if (quest)
                    expectEntitiesInTable(*quest, time);
        if (HasFailure())
            break;
    }
    for (Quest* quest : game().getQuestBoard().quests)
        if (quest)
            expectEntitiesInTable(*quest, minutes * 60.0f);
    EXPECT_GT(ended, 0) << "the events ended quests";
}

} // namespace
