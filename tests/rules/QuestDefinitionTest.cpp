// Quest definitions read from a small pack through the game rules: the
// defaults that are not zero, the name conversions, the answer tables and
// the excluded covenants.
#include <vector>

#include "rules/GameRules.h"
#include "rules/PlanetType.h"
#include "rules/QuestDefinition.h"

#include "RulesPackFixture.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_definition_test {

namespace {

// withType adds the Type line by looking for a "{" alone on its line, so every entry in these
// texts keeps that layout. With the brace on the name's line an entry would get no type from its
// file.
const char* const covenantsText = "Rangers\n{\n    Name Rangers\n}\nTraders\n{\n    Name Traders\n}\n";

const char* const crimesText = "Smuggling\n{\n    Name Smuggling\n}\n";

const char* const planetsText = "Garden\n{\n    Name Garden\n}\n";

// Each test loads this whole text, not just the entry it looks at. Two tests expect exactly one
// "Unknown" message in the log, so a second misspelled type name in any entry would break them
// both.
const char* const questsText = R"(KillOnly
{
    QuestType KillMonsters
}
EmptyDifficulty
{
    QuestType KillMonsters
    RequiredDifficulty ""
}
Excluding
{
    QuestType War
    ExcludeCovenant Rangers
    ExcludeCovenant Nobody
    ExcludeCovenant Traders
}
SecondAnswer
{
    QuestType Meeting
    OnAnswer2QuestName Follow
}
Mistyped
{
    QuestType Dragonslaying
}
Spread
{
    QuestType Delivery
    Count 4
    MinCountMult 1.5
    XpMaxRewardPerMonster 30
    ArmorReward 1
    NpcReward Warmaster
    MinItemRarity Rare
    ScoreBase 7
    ScorePerCount 2
    MaxTime 600.5
    CovenantStat People
    CharStat Strength
    RequiredDifficulty Elite
    MinPlanetType Garden
    RequiredPlanetType Nowhere
    ReturnNpcType Apothecary
    SpecificCovenant Traders
    Crime Smuggling
    DefaultItem Smuggling
    TitleList TitleA
    TitleList TitleB
    TextList TextA
    OnFailQuestChance 0.25
    OnFailQuestChance 0.75
    OnAnswer0QuestChance 0.5
    OnAnswer3QuestAlwaysOne 1
    RequiredCovenantAttribute Seafaring
    QuestSolvedBit -1
    QuestSolvedBitExact 12
    PreventsWinLegend 1
    RandomQuestChance 2
    AnswerFormat AnswerA
    AnswerFormat AnswerB
}
)";

class QuestDefinitionTest : public RulesPackFixture {
  protected:
    void SetUp() override
    {
        // Must come first: it sets root and starts the platform, and createRules writes the pack
        // below root.
        RulesPackFixture::SetUp();
        // The link targets are listed ahead of the quests, so a name that stays unresolved, such
        // as Nowhere, can't be blamed on load order.
        createRules({{"Covenants.gdb", "Covenant", covenantsText},
                     {"Crimes.gdb", "Crime", crimesText},
                     {"Planets.gdb", "PlanetType", planetsText},
                     {"Quests.gdb", "Quest", questsText}});
    }

    // A missing name is recorded as a failure but still returns null, so each test stops with
    // ASSERT_NE before it reads a field.
    const QuestDefinition* quest(const char* name) { return record(gGameRules->questDefinitions, name); }
};

TEST_F(QuestDefinitionTest, ABareKillEntryReadsZerosAndTheThreeOddDefaults)
{
    const QuestDefinition* q = quest("KillOnly");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->questType, QuestTypeKillMonsters);
    EXPECT_EQ(q->count, 0);
    EXPECT_EQ(q->minCount, 0);
    EXPECT_EQ(q->maxCount, 0);
    EXPECT_EQ(q->minCountMult, 0.0f);
    EXPECT_EQ(q->maxCountMult, 0.0f);
    EXPECT_EQ(q->dungeonCountMult, 0.0f);
    // These three don't use 0 for an absent key, so a check against 0 would not tell whether the
    // key was given. For comparison, Strength reads as 6 and Elite as 2 in the Spread entry.
    EXPECT_EQ(q->covenantStat, 17);
    EXPECT_EQ(q->charStat, 159);
    EXPECT_EQ(q->requiredDifficulty, 8);
    EXPECT_EQ(q->questSolvedBit, 0);
    EXPECT_EQ(q->specificCovenant, nullptr);
    EXPECT_EQ(q->minPlanetType, nullptr);
    EXPECT_TRUE(q->excludeCovenant.empty());
    EXPECT_FALSE(q->requiredCovenantAttribute.hasText());
    // The four rows exist even when no OnAnswer key is given, so rows 0 to 3 can be indexed
    // without a size check.
    EXPECT_EQ(q->onAnswerQuestName.size(), 4u);
}

TEST_F(QuestDefinitionTest, AnEmptyRequiredDifficultyIsAnyDifficulty)
{
    const QuestDefinition* q = quest("EmptyDifficulty");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->requiredDifficulty, 8);
}

TEST_F(QuestDefinitionTest, ExcludedCovenantsDropNamesThatMatchNothing)
{
    const QuestDefinition* q = quest("Excluding");
    ASSERT_NE(q, nullptr);
    // Three keys give two elements: Nobody is left out without a hole and Traders moves up from
    // position 2 to 1. An index here is therefore not the position of the key in the entry.
    ASSERT_EQ(q->excludeCovenant.size(), 2u);
    EXPECT_EQ(q->excludeCovenant[0], entry("Rangers"));
    EXPECT_EQ(q->excludeCovenant[1], entry("Traders"));
}

TEST_F(QuestDefinitionTest, OneAnswerKeyFillsOnlyItsRow)
{
    const QuestDefinition* q = quest("SecondAnswer");
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->onAnswerQuestName.size(), 4u);
    ASSERT_EQ(q->onAnswerQuestChance.size(), 4u);
    ASSERT_EQ(q->onAnswerQuestOnlyOne.size(), 4u);
    ASSERT_EQ(q->onAnswerQuestAlwaysOne.size(), 4u);
    // The digit in the key is the zero-based row, so OnAnswer2QuestName fills row 2, the third
    // one. The other rows are checked as well, to catch a value written to a neighbour.
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        if (n == 2)
            EXPECT_EQ(q->onAnswerQuestName[n], Array<String>({"Follow"}));
        else
            EXPECT_TRUE(q->onAnswerQuestName[n].empty());
        // Holds for row 2 too: a quest name without a chance key leaves that row's chance list
        // empty, so the two lists of a row can differ in length.
        EXPECT_TRUE(q->onAnswerQuestChance[n].empty());
        EXPECT_FALSE(q->onAnswerQuestOnlyOne[n]);
        EXPECT_FALSE(q->onAnswerQuestAlwaysOne[n]);
    }
}

TEST_F(QuestDefinitionTest, AnUnknownTypeNameIsNoneAndLogged)
{
    const QuestDefinition* q = quest("Mistyped");
    ASSERT_NE(q, nullptr);
    // A bad type name doesn't discard the definition; it stays in the list under its name with the
    // type None.
    EXPECT_EQ(q->questType, QuestTypeNone);
    // The message comes from the loading in SetUp. It is seen here because log is a fixture member
    // and so exists before SetUp runs.
    EXPECT_EQ(log.countContaining("Unknown QuestType name Dragonslaying"), 1);
}

// Counts over the log of the whole load, so it also shows that the unmatched links Nobody and
// Nowhere cause no "Unknown" message.
TEST_F(QuestDefinitionTest, AbsentNamesAreNotReportedAsUnknown)
{
    // Every definition lacks most named keys; only the mistyped name is an
    // error.
    EXPECT_EQ(log.countContaining("Unknown"), 1);
}

// One key of each kind and conversion lands in its own field.
TEST_F(QuestDefinitionTest, EveryKindOfKeyReachesItsField)
{
    const QuestDefinition* q = quest("Spread");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->questType, QuestTypeDelivery);
    EXPECT_EQ(q->count, 4);
    EXPECT_EQ(q->minCountMult, 1.5f);
    EXPECT_EQ(q->xpMaxRewardPerMonster, 30);
    EXPECT_TRUE(q->armorReward);
    EXPECT_FALSE(q->weaponReward);
    EXPECT_EQ(q->npcReward, NpcTypeWarmaster);
    EXPECT_EQ(q->minItemRarity, itemRarityNameToNum("Rare"));
    EXPECT_EQ(q->scoreBase, 7);
    EXPECT_EQ(q->scorePerCount, 2);
    EXPECT_EQ(q->maxTime, 600.5f);
    EXPECT_EQ(q->covenantStat, covenantStatNameToNum("People"));
    EXPECT_EQ(q->charStat, 6);
    EXPECT_EQ(q->requiredDifficulty, 2);
    EXPECT_EQ(q->minPlanetType, gGameRules->findPlanetType("Garden"));
    // Needed beside the line above, which would also hold if both sides were null.
    EXPECT_NE(q->minPlanetType, nullptr);
    // An unmatched planet name gives null, the same as an absent key.
    EXPECT_EQ(q->requiredPlanetType, nullptr);
    EXPECT_EQ(q->returnNpcType, NpcTypeApothecary);
    EXPECT_EQ(q->specificCovenant, entry("Traders"));
    EXPECT_EQ(q->crime, entry("Smuggling"));
    // DefaultItem accepts an entry of type Crime, so this link isn't limited to one kind of item
    // entry, unlike the crime and covenant links.
    EXPECT_EQ(q->defaultItem, entry("Smuggling"));
    EXPECT_EQ(q->titleList, Array<String>({"TitleA", "TitleB"}));
    EXPECT_EQ(q->textList, Array<String>({"TextA"}));
    // A repeated key adds an element each time, in the order of the entry.
    EXPECT_EQ(q->onFailQuestChance, Array<float>({0.25f, 0.75f}));
    EXPECT_EQ(q->onAnswerQuestChance[0], Array<float>({0.5f}));
    EXPECT_TRUE(q->onAnswerQuestAlwaysOne[3]);
    EXPECT_EQ(q->requiredCovenantAttribute.getText(), "Seafaring");
    EXPECT_FALSE(q->requiredCovenantAttribute.isCaseInsensitive());
    EXPECT_EQ(q->questSolvedBit, -1);
    EXPECT_EQ(q->questSolvedBitExact, 12);
    EXPECT_TRUE(q->preventsWinLegend);
    EXPECT_EQ(q->answerFormat, Array<String>({"AnswerA", "AnswerB"}));
    // The total runs over all definitions; only Spread has a RandomQuestChance, so its 2 is the
    // whole sum.
    EXPECT_FLOAT_EQ(gGameRules->totalRandomQuestChance, 2.0f);
}

TEST_F(QuestDefinitionTest, CrimeAndCovenantLinksRefuseEntriesOfOtherTypes)
{
    // "Garden" exists, but as a planet type.
    DatabaseEntry* garden = entry("Garden");
    // Makes sure the entry can be found, so that the nulls below mean it was refused for its type
    // and not that the name was unknown.
    ASSERT_NE(garden, nullptr);
    QuestDefinition definition;
    entry("KillOnly")->setKey("SpecificCovenant", "Garden");
    entry("KillOnly")->setKey("Crime", "Garden");
    // This call reads the keys into the definition, so both must be set on the entry before it. A
    // separate definition is used because the one made in SetUp has already been read.
    definition.setDatabaseEntry(entry("KillOnly"));
    EXPECT_EQ(definition.specificCovenant, nullptr);
    EXPECT_EQ(definition.crime, nullptr);
}

} // namespace

}  // namespace quest_definition_test
