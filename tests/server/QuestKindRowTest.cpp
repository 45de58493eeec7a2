// A quest type that exists only as rows of the kind tables: a pack's
// definition names it and the world starts it through its own handlers.
#include <gtest/gtest.h>

#include "rules/QuestDefinition.h"
#include "server/quests/QuestServerKind.h"
#include "shared/quests/QuestKind.h"

#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_kind_row_test {

namespace {

const QuestType ferryType = static_cast<QuestType>(QuestTypeCount + 17);
// Like the ferry, but its row names a second NPC.
const QuestType courierType = static_cast<QuestType>(QuestTypeCount + 18);

const char* const questEntries = R"(
QuestKindFerry
{
    Type                     Quest
    QuestType                Ferry
    DuplicatesAllowed        1
    HasWorldLevel            1
}
QuestKindFerryNamed
{
    Type                     Quest
    QuestType                Ferry
    DuplicatesAllowed        1
    HasWorldLevel            1
    NeedRandomNpcName        1
}
QuestKindCourier
{
    Type                     Quest
    QuestType                Courier
    DuplicatesAllowed        1
    HasWorldLevel            1
    NeedRandomNpcName        1
}
)";

int ferryStarts = 0;

bool startFerry(QuestStarter&)
{
    ++ferryStarts;
    return true;
}

class QuestKindRowTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        QuestKind& shown = addQuestKind(ferryType, "Ferry");
        shown.buildGoals = &QuestBase::goalsSingleDeed;
        QuestServerKind& rules = addQuestServerKind(ferryType);
        rules.start = startFerry;
        addQuestKind(courierType, "Courier").buildGoals = &QuestBase::goalsSingleDeed;
        QuestServerKind& courier = addQuestServerKind(courierType);
        courier.start = startFerry;
        courier.namesSecondNpc = true;
        ferryStarts = 0;
        makeWorld("quest-kind-row", questEntries);
    }
};

TEST_F(QuestKindRowTest, APackNamesTheAddedTypeAndTheWorldStartsItThroughItsRows)
{
    Quest* quest = addQuest("QuestKindFerry");
    ASSERT_NE(quest, nullptr);
    ASSERT_NE(quest->definition, nullptr);
    EXPECT_EQ(quest->definition->questType, ferryType);
    EXPECT_EQ(quest->questType, ferryType);
    EXPECT_EQ(ferryStarts, 1);
    // The goal builder of its shared row: one deed to do.
    EXPECT_EQ(quest->required, 1);
    EXPECT_EQ(game().getQuestBoard().getQuest(quest->index), quest);
}

// A definition that wants a random NPC name names the second NPC too only
// where the type's row says so.
TEST_F(QuestKindRowTest, TheSecondNpcIsNamedOnlyWhereTheRowSaysSo)
{
    Quest* ferry = addQuest("QuestKindFerryNamed");
    Quest* courier = addQuest("QuestKindCourier");
    ASSERT_NE(ferry, nullptr);
    ASSERT_NE(courier, nullptr);
    EXPECT_EQ(courier->questType, courierType);
    EXPECT_NE(ferry->nameSeeds[0], 0u);
    EXPECT_EQ(ferry->nameSeeds[1], 0u);
    EXPECT_NE(courier->nameSeeds[0], 0u);
    EXPECT_NE(courier->nameSeeds[1], 0u);
    EXPECT_EQ(ferryStarts, 2);
}

} // namespace

} // namespace quest_kind_row_test
