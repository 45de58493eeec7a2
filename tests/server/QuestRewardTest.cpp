// What a solved quest pays and how the computer-run covenants react: the
// solver requirement, the item once per solved bit, the faction truce, the
// relation changes and statements, the town defence, the town's new gear
// and the experience award.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rules/CovenantDefinition.h"
#include "rules/QuestDefinition.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/ItemGround.h"
#include "shared/items/ItemBase.h"

#include "../support/SpawnWorld.h"
#include "OpenFloor.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_reward_test {

namespace {

const char* const questEntries = R"(
RewardMoney
{
    Type                     Quest
    QuestType                KillMonsters
}
RewardItemOnce
{
    Type                     Quest
    QuestType                KillMonsters
    ItemReward               Bag1
    QuestSolvedBit           41
}
RewardTruce
{
    Type                     Quest
    QuestType                MonsterQuest
    ReputationChange         20
}
RewardDiplomacy
{
    Type                     Quest
    QuestType                KillMonsters
    RelationChangeSolvedForFriend 10
    RelationChangeSolvedForEnemy  -10
}
RewardDefenseMonster
{
    Type                     Quest
    QuestType                KillMonsters
    TownDefenseReward        MonsterPirateSkiff
}
RewardDefenseObject
{
    Type                     Quest
    QuestType                KillMonsters
    TownDefenseReward        ObjectCrate
}
RewardOutfit
{
    Type                     Quest
    QuestType                KillMonsters
    OutfitTown               3
}
)";

class QuestRewardTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-rewards", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        // Rewards land on free floor near the solver.
        ASSERT_TRUE(floor.make(1));
        solver = world.addPlayer(floor.centre, 5);
        ASSERT_NE(solver, nullptr);
    }
    void TearDown() override { spawnworld::unmake(world); }

    // A world quest of the entry in the list; the test wires the rest.
    Quest* place(const char* name) { return world.placeQuest(name); }
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    int linesWith(const std::vector<String>& lines, const char* text) { return countLinesWith(lines, text); }
    int groundItemsNear(const Position& position)
    {
        Array<Entity*> found;
        game().getEntityTable().getEntitiesInRadius(position, 200.0f, false, found);
        return static_cast<int>(std::count_if(found.begin(), found.end(), [](Entity* entity) {
            return dynamic_cast<ItemGround*>(entity) != nullptr;
        }));
    }

    SpawnSystem spawns;
    OpenFloor floor;
    TestPlayer* solver = nullptr;
};

} // namespace

// The money reward reaches the players only when someone solved the quest.
TEST_F(QuestRewardTest, NoSolverGetsNothingPaid)
{
    Quest* quest = place("RewardMoney");
    quest->moneyReward = 100;
    ASSERT_GT(quest->getMoneyReward(true), 0);
    const int before = solver->getStat(StatMoney);

    quest->giveRewards(nullptr);
    EXPECT_EQ(solver->getStat(StatMoney), before);

    quest->giveRewards(solver);
    EXPECT_GT(solver->getStat(StatMoney), before);
}

// A solver who already has the quest's solved bit gets neither the item
// nor a word about it.
TEST_F(QuestRewardTest, TheItemComesOncePerSolvedBit)
{
    Quest* quest = place("RewardItemOnce");
    const int bit = quest->QuestBase::getQuestSolvedBit(gWorld->getDifficulty());
    ASSERT_NE(bit, -1);
    struct Case {
        const char* name;
        bool hasBit;
        int items;
        int rewardLines;
    } cases[] = {
        {"first solution", false, 1, 1},
        {"solved before", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solver->setStateFlag(bit, c.hasBit);
        world.connection.clear();
        const int before = groundItemsNear(solver->getPosition());

        quest->giveRewards(solver);

        EXPECT_EQ(groundItemsNear(solver->getPosition()) - before, c.items);
        EXPECT_EQ(linesWith(linesOf(solver), "$$QuestItemReward$$"), c.rewardLines);
        EXPECT_EQ(linesWith(linesOf(solver), "QuestItemRewardNone"), 0);
    }
}

// The truce is announced only when the giver's faction moves from dislike
// or hate into neutral or better.
TEST_F(QuestRewardTest, ATruceIsAnnouncedOnlyOnCrossingIntoNeutral)
{
    ASSERT_NE(gFactionSystem, nullptr);
    FactionSystem& factions = *gFactionSystem;
    const int monsters = factions.getOrCreateFactionIndex("RewardTestRaiders");
    ASSERT_NE(factions.playerFaction, -1);
    Actor* giver = addActor(Position(1, Vector2(60.0f, 60.0f)));
    giver->setFactionByName("RewardTestRaiders");
    const float neutral = factions.maxDislikeReputation;
    struct Case {
        const char* name;
        float start; // the change is +20
        bool truce;
    } cases[] = {
        {"dislike to neutral", neutral - 10.0f, true},
        {"neutral to better", neutral + 1.0f, false},
        {"still disliked", neutral - 30.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        factions.setReputation(monsters, factions.playerFaction, c.start);
        Quest* quest = place("RewardTruce");
        quest->npc1 = giver;
        world.connection.clear();

        quest->giveRewards(solver);

        EXPECT_FLOAT_EQ(factions.getReputation(monsters, factions.playerFaction),
                        std::min(100.0f, c.start + 20.0f));
        EXPECT_EQ(linesWith(linesOf(solver), "QuestMonsterQuestTruce") == 1, c.truce);
    }
}

// Every computer-run covenant changes its relation toward the solver's
// covenant by how it feels about the giver's, and may complain or praise.
TEST_F(QuestRewardTest, CovenantsReactToTheSolutionByTheirFeelingForTheGiver)
{
    Covenant* players = addCovenant();
    players->playerControlled = true;
    solver->setCovenantIndex(players->covenantIndex);
    Covenant* giverCovenant = addCovenant();
    Actor* giver = addActor(Position(1, Vector2(60.0f, 60.0f)));
    giver->setCovenantIndex(giverCovenant->covenantIndex);
    CovenantDefinition talkative;
    talkative.complainStatementChance = 1.0f;
    talkative.praiseStatementChance = 1.0f;

    struct Case {
        const char* name;
        float relation; // toward the giver's covenant
        bool met;
        float change;          // toward the solver's covenant; 0: no change
        const char* statement; // null: none
    } cases[] = {
        {"indifferent", 50.0f, true, 0.0f, nullptr},
        {"a friend", 75.0f, true, 5.0f, "DiplomacyTextQuestForFriend"},
        {"a friend never met", 75.0f, false, 0.0f, nullptr},
        {"an enemy", 20.0f, true, -6.0f, "DiplomacyTextQuestForEnemy"},
        {"complains at 45", 45.0f, true, -1.0f, "DiplomacyTextQuestForEnemy"},
        {"silent at 46", 46.0f, true, -0.8f, nullptr},
        {"silent at 54", 54.0f, true, 0.8f, nullptr},
        {"praises at 55", 55.0f, true, 1.0f, "DiplomacyTextQuestForFriend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* other = addCovenant();
        other->definition = &talkative;
        other->setRelation(giverCovenant->covenantIndex, c.relation);
        if (c.met)
            other->setTreaty(giverCovenant->covenantIndex, CovenantTreatyNone);
        Quest* quest = place("RewardDiplomacy");
        quest->npc1 = giver;

        quest->applyDiplomacyReactions(solver);

        const auto toSolver =
            std::find_if(other->relationChanges.begin(), other->relationChanges.end(),
                         [&](const RelationChange& r) { return r.toward == players->covenantIndex; });
        if (c.change == 0.0f) {
            EXPECT_EQ(toSolver, other->relationChanges.end());
        } else {
            ASSERT_NE(toSolver, other->relationChanges.end());
            EXPECT_NEAR(toSolver->amount, c.change, 1e-4f);
            EXPECT_EQ(toSolver->improving, c.change > 0.0f);
        }
        const bool said = std::any_of(other->diplomacyNotes.begin(), other->diplomacyNotes.end(),
                                      [](const String& note) { return note.find("statement") == 0; });
        EXPECT_EQ(said, c.statement != nullptr);
        if (c.statement && said) {
            EXPECT_NE(other->diplomacyNotes.back().find(c.statement), String::npos)
                << other->diplomacyNotes.back();
        }
        other->definition = nullptr;
    }
}

// A change that computes to 0 is no reaction: no statement either, even
// from a covenant that always complains.
TEST_F(QuestRewardTest, AZeroChangeMakesNoStatement)
{
    Covenant* players = addCovenant();
    players->playerControlled = true;
    solver->setCovenantIndex(players->covenantIndex);
    Covenant* giverCovenant = addCovenant();
    Actor* giver = addActor(Position(1, Vector2(60.0f, 60.0f)));
    giver->setCovenantIndex(giverCovenant->covenantIndex);
    CovenantDefinition grumpy;
    grumpy.complainStatementChance = 1.0f;
    auto* other = addCovenant();
    other->definition = &grumpy;
    other->setRelation(giverCovenant->covenantIndex, 10.0f);
    other->setTreaty(giverCovenant->covenantIndex, CovenantTreatyNone);
    Quest* quest = place("RewardMoney"); // no enemy change set
    quest->npc1 = giver;

    quest->applyDiplomacyReactions(solver);

    EXPECT_TRUE(other->relationChanges.empty());
    EXPECT_TRUE(std::none_of(other->diplomacyNotes.begin(), other->diplomacyNotes.end(),
                             [](const String& note) { return note.find("statement") == 0; }));
    other->definition = nullptr;
}

// A monster type's name raises a monster; any other name the object.
TEST_F(QuestRewardTest, TheTownDefenceIsAMonsterOrAnObject)
{
    struct Case {
        const char* quest;
        bool monster;
    } cases[] = {
        {"RewardDefenseMonster", true},
        {"RewardDefenseObject", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        Quest* quest = place(c.quest);
        world.connection.clear();
        Array<Entity*> before;
        game().getEntityTable().getEntitiesInRadius(solver->getPosition(), 400.0f, false, before);

        quest->giveRewards(solver);

        Array<Entity*> after;
        game().getEntityTable().getEntitiesInRadius(solver->getPosition(), 400.0f, false, after);
        Entity* defence = nullptr;
        for (Entity* entity : after)
            if (std::find(before.begin(), before.end(), entity) == before.end() && entity != solver)
                defence = entity;
        ASSERT_NE(defence, nullptr);
        EXPECT_EQ(dynamic_cast<Actor*>(defence) != nullptr, c.monster);
        EXPECT_EQ(linesWith(linesOf(solver), "DefenseAddedToTown"), 1);
        game().getEntityTable().removeEntity(defence, true);
    }
}

// Three pieces of gear go to the town (here, with no NPC to wear them, to
// its lottery), then one announcement with the count.
TEST_F(QuestRewardTest, OutfittingTheTownDonatesEachPieceThenAnnouncesTheCount)
{
    world.setTownSlots({"Avatar"});
    world.addTownNpc(0, NpcTypeAvatar, Position(0, Vector2(100.0f, 100.0f)));
    // Every roll stays common: a rarer piece needs modifiers, and a roll
    // that finds none makes no piece.
    spawns.itemRarityChance[ItemRarityUncommon] = 0;
    Quest* quest = place("RewardOutfit");
    world.connection.clear();

    quest->giveRewards(solver);

    const std::vector<String>& lines = linesOf(solver);
    EXPECT_EQ(linesWith(lines, "LotteryIncreased"), 3);
    ASSERT_EQ(linesWith(lines, "TownOutfitted"), 1);
    const auto announced = std::find_if(lines.begin(), lines.end(), [](const String& line) {
        return line.find("TownOutfitted") != String::npos;
    });
    EXPECT_NE(announced->find("3"), String::npos) << *announced;
    const auto lastDonation = std::find_if(lines.rbegin(), lines.rend(), [](const String& line) {
        return line.find("LotteryIncreased") != String::npos;
    });
    EXPECT_LT(lastDonation.base() - lines.begin(), announced - lines.begin() + 1) << "the count comes last";
}

// A solver at the quest level gains exactly the quest's experience
// reward; at another level it is scaled by the level difference.
TEST_F(QuestRewardTest, ExperienceIsExactAtTheQuestLevelAndScaledElsewhere)
{
    const int reward = 37;
    struct Case {
        const char* name;
        int level;
    } cases[] = {
        {"at the quest level", 5},
        {"above it", 9},
        {"below it", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor* hero = addActor(floor.centre);
        hero->npc = true;
        hero->setStat(StatLevel, c.level);
        hero->setStat(StatXp, 0);
        hero->setStat(StatXpNeeded, 1000000);
        Quest* quest = place("RewardMoney");
        quest->xpReward = reward;

        quest->giveRewards(hero);

        const float mult = gGameRules->getLevelDifferenceXpMult(c.level, 5, true);
        EXPECT_NEAR(hero->getStat(StatXp), static_cast<float>(reward) * mult, 1.0f);
        if (c.level == 5) {
            EXPECT_EQ(hero->getStat(StatXp), reward) << "exactly the reward at the quest level";
        }
    }
}

}  // namespace quest_reward_test
