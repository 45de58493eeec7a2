// The spawn system's settings and weighted tables: ranges as inserted, the
// weights per level, the pick, which table each definition joins, derived
// tables and the world-modifier tables.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/WorldModifier.h"
#include "server/game/SpawnSystem.h"
#include "server/game/WorldModifiers.h"

#include "../support/ServerTestWorld.h"
#include "SpawnTestPack.h"

using spawntests::entry;
using spawntests::findInfo;
using spawntests::SpawnTest;

namespace {

// The entry is not set here, so tests that use this helper tell candidates apart by pointer.
SpawnInfo* info(int minLevel, int maxLevel, float chance)
{
    auto* made = new SpawnInfo;
    made->minLevel = minLevel;
    made->maxLevel = maxLevel;
    made->chance = chance;
    return made;
}

} // namespace

TEST(SpawnTableTest, InsertionClampsTheRangeAndAddsFadingWeights)
{
    struct Case {
        int minLevel, maxLevel;
        int storedMin, storedMax;
    };
    // Both ends are brought into 1 to 105. When the range is reversed, as in 9 to 4, the minimum
    // comes down to the maximum and leaves the single level 4.
    const Case cases[] = {
        {0, 0, 1, 1}, {7, 10, 7, 10}, {150, 300, 105, 105}, {50, 300, 50, 105}, {-5, 3, 1, 3}, {9, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SpawnTable table;
        SpawnInfo* added = info(c.minLevel, c.maxLevel, 1.0f);
        table.addSpawnInfo(added);
        // The clamped range is written back into the info that was passed in, so it can be read
        // from there.
        EXPECT_EQ(added->minLevel, c.storedMin) << c.minLevel << ".." << c.maxLevel;
        EXPECT_EQ(added->maxLevel, c.storedMax) << c.minLevel << ".." << c.maxLevel;
    }

    SpawnTable table;
    table.addSpawnInfo(info(7, 10, 4.0f));
    // The full chance counts at the lowest level and fades evenly towards the top. Four levels
    // share a chance of 4, so each level takes off 1: 4 at level 7, 3 at 8, 1 at 10. Outside the
    // range the weight is 0.
    const float expected[] = {0.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f};
    for (int level = 6; level <= 11; ++level)
        EXPECT_FLOAT_EQ(table.getLevelWeight(level), expected[level - 6]) << "level " << level;
    table.addSpawnInfo(nullptr);
    // The null was ignored and did not take a place in the list.
    EXPECT_EQ(table.getInfos().size(), 1u);
}

TEST(SpawnTableTest, APickBeyondTheTopIsMadeAtTheTopAndSkipsWeightlessCandidates)
{
    setRandomSeed(0, 99);
    SpawnTable table;
    // The range ends one short of the top, so this candidate has no weight at 105 despite its
    // higher chance.
    SpawnInfo* low = info(1, 104, 5.0f);
    SpawnInfo* never = info(1, 105, 0.0f);
    // Stored as 100 to 105. At 105 its weight has faded to 1/6, but it is the only one left with
    // any.
    SpawnInfo* top = info(100, 300, 1.0f);
    table.addSpawnInfo(low);
    table.addSpawnInfo(never);
    table.addSpawnInfo(top);
    for (int i = 0; i < 50; ++i) {
        // Level 150 is treated as 105, where just one candidate has weight, so the result is
        // certain.
        EXPECT_EQ(table.pickSpawnInfo(150), top);
        // The weightless candidate covers level 1 too, and must not be returned merely because it
        // is in range.
        EXPECT_NE(table.pickSpawnInfo(1), never);
    }
    SpawnTable empty;
    EXPECT_EQ(empty.pickSpawnInfo(10), nullptr);
    SpawnTable weightless;
    weightless.addSpawnInfo(info(1, 10, 0.0f));
    // A table with candidates but no weight in total behaves like an empty one.
    EXPECT_EQ(weightless.pickSpawnInfo(1), nullptr);
}

TEST(SpawnTableTest, PicksFollowTheWeights)
{
    setRandomSeed(0, 7);
    SpawnTable table;
    // A range of one level has no fading, so the weights are exactly 3 and 1 and the expected
    // share is 3 / 4.
    SpawnInfo* heavy = info(1, 1, 3.0f);
    SpawnInfo* light = info(1, 1, 1.0f);
    table.addSpawnInfo(heavy);
    table.addSpawnInfo(light);
    int heavyPicks = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i)
        heavyPicks += table.pickSpawnInfo(1) == heavy ? 1 : 0;
    // The standard deviation of the share over 4000 draws is about 0.007, so 0.03 leaves more than
    // four of them on either side. The seed makes the outcome repeatable.
    EXPECT_NEAR(heavyPicks / static_cast<double>(draws), 0.75, 0.03);
}

TEST(SpawnSettingsTest, AMissingEntryLogsAndLeavesEverythingEmpty)
{
    TestEngine engine;
    // This pack has no SpawnSystem entry, which is why the test starts its own engine and does not
    // use the fixture.
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Commands | TestSystem::Log, fixturePack("rules/pack")));
    SpawnSystem spawns;
    spawns.loadSettings();
    EXPECT_EQ(engine.log().countContaining("SpawnSystem database entry not found!"), 1);
    EXPECT_FALSE(spawns.isLoaded());
    for (int t = 0; t < SpawnTableCount; ++t)
        EXPECT_TRUE(spawns.getTable(static_cast<SpawnTableIndex>(t)).isEmpty()) << "table " << t;
    // The console commands are registered only when the settings were found.
    EXPECT_EQ(gCommandSystem->findCommand("randomModifier"), nullptr);
    // Without settings the step chances are 0, and even a magic find of 1000 cannot raise a chance
    // of 0.
    EXPECT_EQ(spawns.rollItemRarity(1000, ItemRarityCommon, ItemRarityLegendary), ItemRarityCommon);
}

TEST_F(SpawnTest, TheShippedSettingsAreRead)
{
    EXPECT_EQ(world.log().countContaining("SpawnSystem"), 0);
    EXPECT_GE(spawns->maxNormalItemLevel, 1);
    EXPECT_NE(spawns->moneyEntry, nullptr);
    // Starts at Common, because Normal is where a roll begins and has no chance of its own.
    for (int r = ItemRarityCommon; r < ItemRarityCount; ++r)
        EXPECT_GT(spawns->itemRarityChance[r], 0) << r;
    // The number of drops is drawn between these two, so the range must not be reversed.
    for (int r = 0; r < MonsterRarityCount; ++r)
        EXPECT_GE(spawns->monsterDrops[r].maxItems, spawns->monsterDrops[r].minItems) << r;
    EXPECT_NE(gCommandSystem->findCommand("randomModifier"), nullptr);
    EXPECT_NE(gCommandSystem->findCommand("randomEnchantment"), nullptr);
}

TEST(SpawnSettingsTest, AMaximumNormalItemLevelBelowOneCountsAsOne)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Commands | TestSystem::Log, fixturePack("rules/pack")));
    // MaxNormalItemLevel is left out on purpose. The modifier gives only an ItemLevel, so its
    // upper level has to be worked out from the spread.
    const char* text = R"(
SpawnSystem
{
    Type                Info
    MinLevelSpread      3
    MaxLevelSpread      12
}
TestOpenModifier
{
    Type                MagicModifier
    ItemLevel           20
    SpawnChance         1
}
)";
    gDatabase->parseText(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
    // The added text has to be finished before loadSettings looks up the entries and fills the
    // tables.
    gDatabase->finishLoading();
    SpawnSystem spawns;
    spawns.loadSettings();
    // The value divides the spread of an open range, so a missing one counted as 0 would mean a
    // division by zero.
    EXPECT_EQ(spawns.maxNormalItemLevel, 1);
    EXPECT_EQ(engine.log().countContaining("MaxNormalItemLevel"), 1);
    // The open range stays finite: 20 + 3 + (12 - 3) x 20 / 1, within the top.
    const SpawnInfo* open = findInfo(spawns.getTable(SpawnSuffixModifiers), "TestOpenModifier");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->minLevel, 20);
    // The sum is 20 + 3 + 180 = 203, which insertion cuts to the highest level of a table.
    EXPECT_EQ(open->maxLevel, SpawnTable::maxLevel);
    EXPECT_GE(spawns.rollItemLevel(50, 2, 10, ItemRarityRare, 0.0f, 0, false), 1);
}

TEST_F(SpawnTest, EachDefinitionJoinsItsTable)
{
    struct Case {
        const char* name;
        SpawnTableIndex table; // SpawnTableCount: in no item table
    };
    const Case cases[] = {
        {"TestUniqueLegendary", SpawnLegendaryItems},
        {"TestNoDrop", SpawnTableCount},
        {"TestZeroChance", SpawnTableCount},
        {"TestOpenRange", SpawnNormalItems},
        {"SetVoidwalkerHelm", SpawnSetItems},
        {"UniqueStarbreaker", SpawnUniqueItems},
        {"TestModifierRange", SpawnPrefixModifiers},
        {"TestEnhancementMajor", SpawnMajorEnhancements},
        {"EnhancementMinorTough", SpawnMinorEnhancements},
        {"EnhancementShielded", SpawnNormalEnhancements},
        {"EnhancementNpcVeteran", SpawnNpcEnhancements},
        {"EnhancementPlanetFortified", SpawnPlanetEnhancements},
        {"TestTrapHigh", SpawnTraps},
        {"SpecialRoomVault", SpawnSpecialRooms},
    };
    for (const Case& c : cases) {
        // Every table is searched, not just the expected one, so a definition that joined a second
        // table would be noticed.
        for (int t = 0; t < SpawnTableCount; ++t) {
            const bool inTable = findInfo(spawns->getTable(static_cast<SpawnTableIndex>(t)), c.name) != nullptr;
            // SpawnTableCount equals no index of the loop, so those definitions are expected to be
            // absent everywhere.
            EXPECT_EQ(inTable, t == c.table) << c.name << " in table " << t;
        }
    }

    const SpawnInfo* open = findInfo(spawns->getTable(SpawnNormalItems), "TestOpenRange");
    ASSERT_NE(open, nullptr);
    // ItemLevel + MinLevelSpread + round((Max - Min) x 20 / MaxNormalItemLevel).
    const int spread = spawns->minLevelSpread +
                       static_cast<int>((spawns->maxLevelSpread - spawns->minLevelSpread) * 20.0f /
                                            spawns->maxNormalItemLevel +
                                        0.5f);
    EXPECT_EQ(open->minLevel, 20);
    // Adding 0.5 before the cut to a whole number rounds to the nearest. With spreads of 3 and 12
    // and a maximum of 100, 9 x 20 / 100 = 1.8 becomes 2, the spread is 5 and the range ends at
    // 25.
    EXPECT_EQ(open->maxLevel, 20 + spread);
    const SpawnInfo* major = findInfo(spawns->getTable(SpawnMajorEnhancements), "TestEnhancementMajor");
    ASSERT_NE(major, nullptr);
    EXPECT_EQ(major->minLevel, 1);
    EXPECT_EQ(major->maxLevel, 1);
    const SpawnInfo* trap = findInfo(spawns->getTable(SpawnTraps), "TestTrapHigh");
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->maxLevel, 105);
    // The level is limited to 105 before the pick, and this trap reaches that level.
    EXPECT_EQ(spawns->pickTrapEntry(150), trap->entry);
}

TEST_F(SpawnTest, ABaseHasOneDerivedTable)
{
    DatabaseEntry* swords = entry("BaseWeaponSword");
    ASSERT_NE(swords, nullptr);
    // The last argument decides whether a missing table is built. With false this is only a
    // lookup, and nothing has been built for the base yet.
    SpawnTable* derived = spawns->getDerivedSpawnTable(swords, spawns->getTable(SpawnNormalItems), false);
    EXPECT_EQ(derived, nullptr);
    derived = spawns->getDerivedSpawnTable(swords, spawns->getTable(SpawnNormalItems), true);
    ASSERT_NE(derived, nullptr);
    EXPECT_FALSE(derived->isEmpty());
    // Everything that does not derive from the base must have been filtered out of the source
    // table.
    for (const SpawnInfo* candidate : derived->getInfos())
        EXPECT_TRUE(candidate->entry->isDerivedFrom(swords)) << candidate->entry->getName();
    // The finished table is found by its base alone. Asking again with another source table
    // returns the first one and does not build from the new source.
    EXPECT_EQ(spawns->getDerivedSpawnTable(swords, spawns->getTable(SpawnUniqueItems), true), derived);
}

TEST_F(SpawnTest, WorldModifierEnhancementsAreTakenBackBySource)
{
    DatabaseEntry* minor = entry("EnhancementMinorTough");
    DatabaseEntry* major = entry("EnhancementMajorJuggernaut");
    ASSERT_TRUE(minor && major);
    // The two modifiers stay empty: only their addresses matter, as the key by which enhancements
    // are taken back.
    WorldModifier first;
    WorldModifier second;
    spawns->addWorldModifierEnhancement(minor, 2.0f, &first);
    spawns->addWorldModifierEnhancement(major, 1.0f, &first);
    spawns->addWorldModifierEnhancement(minor, 1.0f, &second);
    // A null entry adds nothing, so the count below stays at 2.
    spawns->addWorldModifierEnhancement(nullptr, 1.0f, &second);
    // References, so the checks after each removal see the current tables.
    const SpawnTable& minors = spawns->getTable(SpawnWorldMinorEnhancements);
    const SpawnTable& majors = spawns->getTable(SpawnWorldMajorEnhancements);
    EXPECT_EQ(minors.getInfos().size(), 2u);
    // The same definition may be present once per source, and its weights add up: 2 + 1 = 3.
    EXPECT_FLOAT_EQ(minors.getLevelWeight(1), 3.0f);
    EXPECT_FALSE(majors.isEmpty());

    // One call takes back what this source added to every tier, here one minor and one major, and
    // leaves the entry of the other source.
    spawns->removeWorldModifierEnhancements(&first);
    EXPECT_EQ(minors.getInfos().size(), 1u);
    EXPECT_FLOAT_EQ(minors.getLevelWeight(1), 1.0f);
    EXPECT_TRUE(majors.isEmpty());
    // The weights per level are stored apart from the list of candidates, so they have to go down
    // with it.
    EXPECT_FLOAT_EQ(majors.getLevelWeight(20), 0.0f);

    spawns->clearWorldModifierEnhancements();
    EXPECT_TRUE(minors.isEmpty());
    EXPECT_FLOAT_EQ(minors.getLevelWeight(1), 0.0f);
}

TEST_F(SpawnTest, TheWorldsModifiersReachTheSpawnTables)
{
    // The recorder is not told which spawn system to use, yet its entries have to appear in the
    // one of the fixture.
    EnhancementChanceRecorder recorder;
    WorldModifier source;
    EnhancementChance chance;
    chance.entry = entry("EnhancementShielded");
    chance.chance = 2.0f;
    chance.minLevel = 5;
    chance.maxLevel = 50;
    chance.source = &source;
    recorder.addEnhancement(chance);
    const SpawnTable& normals = spawns->getTable(SpawnWorldNormalEnhancements);
    ASSERT_EQ(normals.getInfos().size(), 1u);
    // Level 5 is the start of the range, so the chance of 2 counts there in full.
    EXPECT_FLOAT_EQ(normals.getLevelWeight(5), 2.0f);
    recorder.removeEnhancements(&source);
    EXPECT_TRUE(normals.isEmpty());
    recorder.addEnhancement(chance);
    // Added once more because clear has to empty the tables without being told a source.
    recorder.clear();
    EXPECT_TRUE(normals.isEmpty());
}
