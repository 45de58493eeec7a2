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

const char* const questEntries = R"(
QuestKindFerry
{
    Type                     Quest
    QuestType                Ferry
    DuplicatesAllowed        1
    HasWorldLevel            1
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
    EXPECT_EQ(game().getQuest(quest->index), quest);
}

} // namespace

} // namespace quest_kind_row_test
