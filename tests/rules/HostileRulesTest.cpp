// Entries from a hostile pack: sizes and numbers far outside what a real
// pack uses must be bounded where they are read (logged by key) or saturate
// where they are used, and leave the rest of the rules usable.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"

#include "RulesPackFixture.h"

namespace {

class HostileRulesTest : public RulesPackFixture {
  protected:
    // The tests point the rules at a world that lives on their own stack. A failed ASSERT leaves a
    // test before its own reset line, so the pointer is dropped here too, before the fixture takes
    // the rest down.
    void TearDown() override
    {
        setWorldDifficultySource(nullptr);
        RulesPackFixture::TearDown();
    }
};

class FixedDifficulty : public WorldDifficultySource {
  public:
    FixedDifficulty(int difficulty, int offset) : difficulty(difficulty), offset(offset) {}
    int getWorldDifficulty() const override { return difficulty; }
    int getMonsterLevelOffset() const override { return offset; }
    int difficulty;
    int offset;
};

struct HostileCase {
    const char* keys;   // added to a playable GameSystem entry
    const char* logged; // part of the one line the value must produce
    std::function<void(const GameRules&)> check;
};

// Builds the rules anew for each case from a complete GameSystem entry whose geometry is usable
// except for the value under test. A case needs a bounded result, one log line and an ordinary
// class that still loads.
TEST_F(HostileRulesTest, HugeAndNonFiniteValuesAreBoundedWhereRead)
{
    const char* const playable = "    Version 1.030\n    InventorySize 10\n";
    const char* const geometry = "    LevelTileWidth 64\n    LevelTileHeight 64\n    BlockTileWidth 16\n"
                                 "    BlockTileHeight 16\n";
    const HostileCase cases[] = {
        {"    TileSize 4\n    GridSize 1\n    MaxLevel 2147483647\n", "MaxLevel",
         [](const GameRules& rules) {
             // 2147483647 is cut to 10000. The table is indexed by level and has a place for level
             // 0 as well, hence 10001 entries; a MaxLevel of -7 leaves just that one.
             EXPECT_EQ(rules.maxLevel, 10000);
             EXPECT_EQ(rules.xpMultEachLevel.size(), 10001u);
         }},
        {"    TileSize 4\n    GridSize 1\n    MaxReputationLevel 99999999999\n", "MaxReputationLevel",
         [](const GameRules& rules) { EXPECT_EQ(rules.reputationMultEachLevel.size(), 10001u); }},
        {"    TileSize 4\n    GridSize 1\n    MaxLevel -7\n", "MaxLevel",
         [](const GameRules& rules) { EXPECT_EQ(rules.xpMultEachLevel.size(), 1u); }},
        {"    TileSize nan\n    GridSize 1\n", "TileSize nan",
         [](const GameRules& rules) {
             // A value that is not a number reads as 0, and without a tile size there are no cells
             // to count.
             EXPECT_EQ(rules.tileSize, 0.0f);
             EXPECT_EQ(rules.gridCellsPerTile, 0);
         }},
        {"    TileSize 4\n    GridSize 1e-30\n", "grid cells per tile",
         [](const GameRules& rules) { EXPECT_EQ(rules.gridCellsPerTile, 0); }},
        {"    TileSize 100000\n    GridSize 0.001\n", "grid cells per tile",
         [](const GameRules& rules) { EXPECT_EQ(rules.blocksPerLevel, 0); }},
        {"    TileSize 4\n    GridSize 1\n    StartPosition \"nan 0.5\"\n", "StartPosition x",
         [](const GameRules& rules) {
             // The two coordinates are bounded apart from each other: nan gives tile 0, while 0.5
             // of the 64 tiles still gives 32.
             EXPECT_EQ(rules.startTileX, 0);
             EXPECT_EQ(rules.startTileY, 32);
         }},
        {"    TileSize 4\n    GridSize 1\n    StartPosition \"1e30 0\"\n", "StartPosition x",
         [](const GameRules& rules) { EXPECT_EQ(rules.startTileX, 0); }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.keys);
        gameSystemKeys = String(playable) + geometry + c.keys;
        // Several cases look for the same key, so lines left from the case before would be counted
        // again.
        log.clear();
        createRules({{"Classes.gdb", "Class", "PilotClass\n{\n    Name Pilot\n    MaxPower 30\n}\n"}});

        int naming = 0;
        for (const String& text : log.texts())
            naming += text.find(c.logged) != String::npos ? 1 : 0;
        // None would mean the value was changed silently, two or more that it was reported again
        // further on.
        EXPECT_EQ(naming, 1) << "no single line names " << c.logged;
        c.check(*gGameRules);
        // The rest of the pack still loaded.
        EXPECT_EQ(gGameRules->inventorySize, 10);
        // Class names are found whatever their case, as the two spellings show. The ASSERT guards
        // the dereference below it.
        ASSERT_NE(gGameRules->findCharacterClass("pilotclass"), nullptr);
        EXPECT_EQ(gGameRules->findCharacterClass("PilotClass")->maxPower, 30);

        // The rules go while the engine still runs, then the engine is restarted so that the next
        // case begins afresh and the last one leaves a started engine to TearDown.
        GameRules::destroy();
        engine.stop();
        ASSERT_TRUE(engine.start(TestSystem::Platform));
    }
}

// With blocks one tile wide, this width would ask for 2147483647 blocks across. It reads as 0
// instead, and no blocks are laid out.
TEST_F(HostileRulesTest, HugeLevelSizesAreRefusedAsUnusableGeometry)
{
    gameSystemKeys = "    Version 1.030\n    TileSize 4\n    GridSize 1\n    LevelTileWidth 2147483647\n"
                     "    LevelTileHeight 64\n    BlockTileWidth 1\n    BlockTileHeight 16\n";
    createRules({});
    EXPECT_EQ(gGameRules->levelTileWidth, 0);
    EXPECT_EQ(gGameRules->blocksPerLevel, 0);
    EXPECT_EQ(log.count(LogWarningLevel), 1);
    EXPECT_EQ(log.count(LogErrorLevel), 1);
}

TEST_F(HostileRulesTest, FormulasOverHugeValuesSaturateInsteadOfOverflowing)
{
    createRules({}, "    BaseSkillPointsPerLevel 5\n    LevelsBetweenSkillPointRaises 1\n"
                    "    SkillPointRaise 2147483647\n    StructureDamageCompareMult 1e30\n"
                    "    ComponentMaxDamagePercent 1\n");
    EXPECT_EQ(gGameRules->getSkillPointsForLevel(0), 5);
    // One raise per level makes this 5 plus 100 times 2147483647, far past an int. The total over
    // the levels must stop at the same end instead of wrapping round.
    EXPECT_EQ(gGameRules->getSkillPointsForLevel(100), INT_MAX);
    EXPECT_EQ(gGameRules->getTotalSkillPoints(100), INT_MAX);
    // The compared structure saturates: the component's share is tiny, not
    // a division by an overflowed sum.
    const float share = gGameRules->getComponentDamagePercent(1000, 50);
    EXPECT_GE(share, 0.0f);
    EXPECT_LE(share, 1.0f);
}

TEST_F(HostileRulesTest, MonsterLevelsAndAttributeCurvesSaturateAtIntsEnds)
{
    createRules({{"Archetypes.gdb", "MonsterArchetype", "\nSwarm\n{\n    LightType Normal\n}\n"},
                 {"Monsters.gdb", "MonsterType",
                  "\nTop\n{\n    Archetype Swarm\n    MinLevel 1\n    MaxLevel 2147483647\n}\n"
                  "Bottom\n{\n    Archetype Swarm\n    MinLevel -2147483648\n    MaxLevel 5\n}\n"},
                 {"Attributes.gdb", "Info",
                  "\nMonsterAttributesHuge\n{\n    BaseStrength 2147483647\n    StrengthPerLevel 1e30\n"
                  "    BaseCaptain -2147483648\n    CaptainPerLevel -3\n}\n"}},
                "    DifficultyMonsterLevelStartChampion 2147483647\n"
                "    DifficultyMonsterLevelStartElite -2147483648\n");
    // A raised bound is the level plus the tier's start minus 1. Elite starts at INT_MIN, so
    // Bottom's maximum is 5 + INT_MIN - 1, or INT_MIN + 4, and needs no saturation, while its
    // minimum does. For Ultimate, offset 80 counts as 75 and the start is 175: Bottom's maximum
    // becomes 5 + 175 - 1 = 179.
    struct LevelCase {
        int difficulty, offset;
        const char* type;
        int min, max;
    } cases[] = {
        {WorldDifficultyLevelChampion, 0, "Top", INT_MAX, INT_MAX},
        {WorldDifficultyLevelElite, 0, "Bottom", INT_MIN, INT_MIN + 4},
        {WorldDifficultyLevelUltimate, 80, "Top", 175, INT_MAX},
        {WorldDifficultyLevelUltimate, 80, "Bottom", INT_MIN + 174, 179},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.difficulty << "/" << c.offset);
        const MonsterType* type = gGameRules->findMonsterType(c.type);
        ASSERT_NE(type, nullptr);
        FixedDifficulty world(c.difficulty, c.offset);
        setWorldDifficultySource(&world);
        EXPECT_EQ(type->getMinLevel(true), c.min);
        EXPECT_EQ(type->getMaxLevel(), c.max);
        setWorldDifficultySource(nullptr);
    }

    MonsterBaseInfo huge;
    huge.load("Huge");
    // Attribute 0 is Strength and 5 is Captain. Level 10 adds nine steps: 1e30 each on top of
    // INT_MAX, and -3 each below INT_MIN.
    EXPECT_EQ(huge.getAttribute(0, 10), INT_MAX);
    EXPECT_EQ(huge.getAttribute(5, 10), INT_MIN);
}

} // namespace
