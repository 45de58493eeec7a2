// Every shipped quest definition rolled at fixed levels and seeds, compared
// with a stored table: a change of the order or number of draws on the quest
// stream, or of a shipped definition's numbers, shows here line by line.
// After an intended change, regenerate the table (tests/support/GoldenText.h)
// and review the difference.
#include <gtest/gtest.h>

#include <string>

#include "../support/GoldenText.h"
#include "../support/RulesTestSystems.h"
#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/quests/QuestBase.h"

namespace {

// Stands in for the server's set-up: the quest's target is given after the
// seed roll, and the kinds that hunt a group get two goals of it.
class DigestQuest : public QuestBase {
  public:
    explicit DigestQuest(MonsterType* target) : target(target) {}
    ~DigestQuest() = default;

    void afterSetUp(bool fromRecord, QuestBase*, EntityBase*, EntityBase*, DatabaseEntry*) override
    {
        if (fromRecord || !target)
            return;
        setTargetMonsterType(target);
        if (questType == QuestTypeKillMonsterGroup || questType == QuestTypeMeeting ||
            questType == QuestTypeMonsterQuest) {
            goals.resize(2);
            for (QuestGoal& goal : goals)
                goal.monsterType = target;
        }
    }
    GameBase* getGame() override { return nullptr; }
    int getNpcCount() override { return 5; }
    String getNpcName(int) override { return String(); }
    int getNpcType(int) override { return 0; }

    MonsterType* target;
};

const int levels[] = {3, 25};
const uint32_t seeds[] = {1u, 2654435769u};

std::string line(const DatabaseEntry* entry, int level, uint32_t seed, const char* target, const QuestBase& q)
{
    std::string goals;
    for (const QuestGoal& goal : q.goals)
        goals += (goals.empty() ? "" : ",") + std::to_string(goal.required);
    return std::string(formatString("%s L%d S%u %s: level %d subject %d text %d position %.9g recruit %d "
                                    "required %d goals [%s] xp %d money %d cost %d end %d:%d:%d:%.4f%s\n",
                                    entry->getName().c_str(), level, seed, target, q.questLevel,
                                    q.subjectIndex, q.textIndex, static_cast<double>(q.positionFraction),
                                    q.recruitLevel, q.required, goals.c_str(), q.xpReward, q.moneyReward,
                                    q.cost, q.endTime.days, q.endTime.hours, q.endTime.minutes,
                                    static_cast<double>(q.endTime.seconds), q.needsRebuild ? " rebuild" : "")
                           .c_str());
}

class QuestDigestTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack()));
        start.set(1, 2, 3, 4.0f);
        // A spawning monster of the shipped pack, the same on every run.
        drifter = gGameRules->findMonsterType("MonsterMothDrifter");
        ASSERT_NE(drifter, nullptr);
        ASSERT_GT(drifter->getSpawnChance(), 0.0f);
    }

    TestEngine engine;
    Time start;
    MonsterType* drifter = nullptr;
};

TEST_F(QuestDigestTest, EveryShippedDefinitionRollsAsRecorded)
{
    std::string table;
    int definitions = 0;
    const int foreignDraws = QuestBase::foreignDrawCount();
    for (const QuestDefinition* definition : gGameRules->questDefinitions) {
        DatabaseEntry* entry = definition->getDatabaseEntry();
        ASSERT_NE(entry, nullptr);
        ++definitions;
        for (int level : levels) {
            for (uint32_t seed : seeds) {
                for (MonsterType* target : {static_cast<MonsterType*>(nullptr), drifter}) {
                    DigestQuest quest(target);
                    quest.start(level, seed, entry, start, 0, nullptr);
                    EXPECT_TRUE(quest.isValid()) << entry->getName();
                    table += line(entry, level, seed, target ? "drifter" : "no target", quest);
                }
            }
        }
    }
    EXPECT_GT(definitions, 0);
    EXPECT_EQ(QuestBase::foreignDrawCount(), foreignDraws);
    goldentext::expectMatches("quests", "QuestDigest", table);
}

// The reader rolls what the writer rolled, for every shipped definition.
TEST_F(QuestDigestTest, EveryShippedDefinitionRollsTheSameAfterItsRecord)
{
    for (const QuestDefinition* definition : gGameRules->questDefinitions) {
        DatabaseEntry* entry = definition->getDatabaseEntry();
        for (bool byName : {true, false}) {
            SCOPED_TRACE(testing::Message() << entry->getName() << (byName ? " by name" : " by id"));
            DigestQuest sent(drifter);
            sent.start(12, 777u, entry, start, 0, nullptr);
            PackedData data;
            data.bitMode = !byName;
            sent.writePackedData(data, byName);
            data.resetPosition();
            DigestQuest read(nullptr);
            EXPECT_TRUE(read.readPackedData(data, true, byName, byName ? GameRules::saveVersion : 0));
            EXPECT_EQ(line(entry, 12, 777u, "", read), line(entry, 12, 777u, "", sent));
        }
    }
}

using ShippedQuestTest = QuestDigestTest;

// The reader's default for a solved bit is 0, a real bit: a definition
// without one says -1; and a kill count multiplied by a dungeon factor of 0
// would ask for no kills at all in a dungeon.
TEST_F(ShippedQuestTest, EveryDefinitionStatesItsSolvedBitsAndKeepsItsDungeonCount)
{
    const QuestType countedKinds[] = {QuestTypeKillMonsters, QuestTypeRecruit, QuestTypeUprising,
                                      QuestTypeInfestation, QuestTypeKillCovenantMember};
    for (const QuestDefinition* definition : gGameRules->questDefinitions) {
        const DatabaseEntry* entry = definition->getDatabaseEntry();
        SCOPED_TRACE(entry->getName().c_str());
        EXPECT_TRUE(entry->hasKey("QuestSolvedBit"));
        EXPECT_TRUE(entry->hasKey("QuestSolvedBitExact"));
        for (QuestType kind : countedKinds) {
            if (definition->questType == kind) {
                EXPECT_GT(entry->getFloat("DungeonCountMult", 0.0f), 0.0f);
            }
        }
    }
}

// A station of a race that sells new crew starts that race's timed recruit
// quest by name.
TEST_F(ShippedQuestTest, EveryRaceThatSellsCrewHasItsRecruitQuest)
{
    int races = 0;
    for (const CovenantDefinition* covenant : gGameRules->covenantDefinitions) {
        const DatabaseEntry* entry = covenant->getDatabaseEntry();
        if (!covenant->canOrderNewCrew || !entry || entry->getName().substr(0, 4) != "Race")
            continue;
        ++races;
        const String name = "QuestRecruit" + entry->getName().substr(4) + "Timed";
        const DatabaseEntry* quest = gDatabase->findEntry(name, String(), DbTypeQuest);
        ASSERT_NE(quest, nullptr) << name;
        const QuestDefinition* definition = gGameRules->findQuestDefinition(quest);
        ASSERT_NE(definition, nullptr) << name;
        EXPECT_EQ(definition->questType, QuestTypeRecruit) << name;
    }
    EXPECT_GT(races, 0);
}

} // namespace
