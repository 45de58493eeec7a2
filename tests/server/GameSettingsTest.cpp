// The server world's settings from the "GameSystem" entry and the number of
// quests a new world starts with.
#include <gtest/gtest.h>

#include <string>

#include "assets/Database.h"
#include "core/DebugSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

namespace {

// Checks how the GameSystem entry of the pack becomes the server world's settings. SetUp makes a
// world from the pack; a test then lays override entries over it with parse or overrideSettings
// and has loadSettings read the database again. Results are looked up in the settings themselves
// and in the parts filled from them, such as the quest board timers, the town lists, the item
// effects and the count of remaining home positions. The order is fixed: parse only adds text, so
// loadSettings has to follow before a changed key can show.
class GameSettingsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }

    // Entry text on top of the shipped pack; an "overrides" entry replaces
    // the keys it names.
    void parse(const std::string& text)
    {
        gDatabase->loadSubDatabase("settings-test.gdb", DbTypeNone, 90, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
    }
    // Wraps the key lines in an entry overriding GameSystem and reloads at once. The entry name is
    // fixed, so a test calls this once; a chain of overrides needs names of its own through parse.
    void overrideSettings(const std::string& keys)
    {
        parse("GameSystemTest overrides GameSystem\n{\n" + keys + "\n}\n");
        game().loadSettings();
    }
    void addCovenants(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* covenant = new Covenant;
            // The size is taken before push_back, so the index equals the list position: 0, 1, 2
            // on an empty list.
            covenant->covenantIndex = game().getCovenants().size();
            game().getCovenants().push_back(covenant);
        }
        game().getCovenants().markWorldCovenants();
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
};

TEST_F(GameSettingsTest, ShippedSettingsLoadWithoutErrorsAndFillTheTownSlots)
{
    // Making the world may already have logged, so the log is emptied to count only the errors of
    // this load.
    world.log().clear();
    game().loadSettings();
    EXPECT_EQ(world.log().count(LogErrorLevel), 0) << "the shipped pack reads cleanly";
    EXPECT_FALSE(settingsOf(game()).covenantStartPositions.empty());
    EXPECT_EQ(game().getWorldState().remainingStartCount,
              static_cast<int>(settingsOf(game()).covenantStartPositions.size()));
    EXPECT_GT(settingsOf(game()).createQuestTries, 0);
    EXPECT_GT(game().getQuestBoard().newQuestTimer.getMaxTime(),
              game().getQuestBoard().newQuestTimer.getMinTime());
    // The new quest timer needs a real span between its limits, but the old quest timer gets one
    // value at both ends and so runs for a fixed time.
    EXPECT_FLOAT_EQ(game().getQuestBoard().oldQuestTimer.getMinTime(),
                    settingsOf(game()).deleteOldQuestsTime);
    EXPECT_FLOAT_EQ(game().getQuestBoard().oldQuestTimer.getMaxTime(),
                    settingsOf(game()).deleteOldQuestsTime);
    ASSERT_FALSE(game().getTown().townNpcTypes.empty());
    // The three town lists are read by a shared index, so a role without its chance or house flag
    // would shift the rest.
    EXPECT_EQ(game().getTown().townNpcTypes.size(), game().getTown().townNpcChances.size());
    EXPECT_EQ(game().getTown().townNpcTypes.size(), game().getTown().townNpcNeedsHouse.size());
    for (const String& role : game().getTown().townNpcTypes)
        EXPECT_NE(gNpcTypeNames.nameToNum(role), NpcTypeNone) << role;
}

TEST_F(GameSettingsTest, ThePurgeThresholdIsAShareOfTheTableAndOtherValuesAreRefused)
{
    struct Case {
        const char* value;
        float expected;
        // A refused value and a plain "0" both end at 0, so only the log line tells them apart.
        // The bounds 0 and 1 are themselves accepted.
        bool refused;
    } cases[] = {{"0.9", 0.9f, false}, {"1", 1.0f, false}, {"0", 0.0f, false},
                 {"3000", 0.0f, true}, {"-0.25", 0.0f, true}, {"nan", 0.0f, true}};
    // Each case overrides the one before (the first overrider's key wins).
    std::string previous = "GameSystem";
    for (const Case& c : cases) {
        world.log().clear();
        // The names grow by one letter, GameSystemX over GameSystem, then GameSystemXX over
        // GameSystemX, so each case sits on top of the last.
        const std::string name = previous + "X";
        parse(name + " overrides " + previous + "\n{\nPurgeEntitiesThreshold " + c.value + "\n}\n");
        previous = name;
        game().loadSettings();
        EXPECT_FLOAT_EQ(settingsOf(game()).purgeThreshold, c.expected) << c.value;
        EXPECT_EQ(world.log().countContaining("PurgeEntitiesThreshold"), c.refused ? 1 : 0) << c.value;
    }
}

TEST_F(GameSettingsTest, HomePointsScaleByTheGalaxyOrElseByTheLevel)
{
    const float levelWidth = gGameRules->levelTileWidth * gGameRules->tileSize;
    const float levelHeight = gGameRules->levelTileHeight * gGameRules->tileSize;
    ASSERT_GT(levelWidth, 0.0f);
    overrideSettings("CovenantPosition \"0.5 0.25\"\nPedestalOffset \"3 -2\"");
    ASSERT_EQ(settingsOf(game()).covenantStartPositions.size(), 1u);
    const float galaxyWidth = gDatabase->findEntry("BaseWorld")->getFloat("GalaxyWidth", 0.0f);
    ASSERT_GT(galaxyWidth, 0.0f) << "the shipped worlds have a galaxy";
    EXPECT_FLOAT_EQ(settingsOf(game()).covenantStartPositions[0].x, 0.5f * galaxyWidth);
    // Both axes scale by the galaxy's width, so y is 0.25 of the width and not of some height.
    EXPECT_FLOAT_EQ(settingsOf(game()).covenantStartPositions[0].y, 0.25f * galaxyWidth);
    EXPECT_FLOAT_EQ(game().getSettings().getPedestalOffset(0).x, 3.0f) << "pedestal offsets are not scaled";
    EXPECT_FLOAT_EQ(game().getSettings().getPedestalOffset(0).y, -2.0f);

    // A width of 0 means no galaxy, and x and y then scale by the level's own width and height.
    // The override of GameSystem stays in force, so the position is still 0.5 0.25.
    parse("BaseWorldFlat overrides BaseWorld\n{\nGalaxyWidth 0\n}\n");
    game().loadSettings();
    ASSERT_EQ(settingsOf(game()).covenantStartPositions.size(), 1u) << "a second read replaces the list";
    EXPECT_FLOAT_EQ(settingsOf(game()).covenantStartPositions[0].x, 0.5f * levelWidth);
    EXPECT_FLOAT_EQ(settingsOf(game()).covenantStartPositions[0].y, 0.25f * levelHeight);
    EXPECT_EQ(game().getWorldState().remainingStartCount, 1);
}

TEST_F(GameSettingsTest, InitialQuestCountsFollowTheLevelTable)
{
    overrideSettings("InitialQuestsMaxLevel 5\nInitialQuestsMaxLevel 10\nInitialQuestsMaxLevel 20\n"
                     "MinInitialQuests 2\nMinInitialQuests 3\nMinInitialQuests 4\n"
                     "MaxInitialQuests 7\nMaxInitialQuests 8\nMaxInitialQuests 9\n"
                     "InitialQuestsPerCovenant 0");
    struct Case {
        // A row's level limit is inclusive: 5 still reads the first row and 6 moves to the second.
        // Level 21 is past the last limit and falls back to the first values, 2 and 7.
        int level, min, max;
    } cases[] = {{1, 2, 7}, {5, 2, 7}, {6, 3, 8}, {20, 4, 9}, {21, 2, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(game().getSettings().getMinInitialQuests(c.level, 0), c.min) << "level " << c.level;
        EXPECT_EQ(game().getSettings().getMaxInitialQuests(c.level, 0), c.max) << "level " << c.level;
    }
}

TEST_F(GameSettingsTest, InitialQuestListsOfUnequalLengthGiveTheScalar)
{
    // Three level limits face only two minimums, so the table is not used for any level. Matched
    // row by row, level 6 would give 3 instead of 6.
    overrideSettings("InitialQuestsMaxLevel 5\nInitialQuestsMaxLevel 10\nInitialQuestsMaxLevel 20\n"
                     "MinInitialQuests 6\nMinInitialQuests 3\nInitialQuestsPerCovenant 0");
    for (int level : {1, 6, 20, 50})
        EXPECT_EQ(game().getSettings().getMinInitialQuests(level, 0), 6) << "level " << level;
}

TEST_F(GameSettingsTest, InitialQuestsPerCovenantCountTheOthers)
{
    overrideSettings("InitialQuestsMaxLevel 100\nMinInitialQuests 2\nInitialQuestsPerCovenant 1");
    struct Case {
        // The count is 2 for each surviving covenant but one: 4 give 2 * 3 = 6, and 5 with one
        // destroyed give 6 as well. No covenants give 0, not -2.
        int covenants, destroyed, expected;
    } cases[] = {{4, 0, 6}, {1, 0, 0}, {5, 1, 6}, {0, 0, 0}};
    for (const Case& c : cases) {
        // Clearing the list first keeps the covenants of one case from adding to the next.
        game().getCovenants().destroyAll();
        addCovenants(c.covenants);
        for (int i = 0; i < c.destroyed; ++i)
            game().getCovenants()[i]->destroyed = true;
        const int surviving = game().getCovenantRelations().countSurvivingCovenants(true);
        EXPECT_EQ(game().getSettings().getMinInitialQuests(10, surviving), c.expected) << c.covenants << " covenants";
    }
}

TEST_F(GameSettingsTest, ItemEffectListsKeepUnknownNamesInPlace)
{
    // The four lists are matched by position. Dropping an unknown name would move later names to
    // the wrong effect, so it must hold its place.
    overrideSettings("ItemEffectItemSlot Head\nItemEffectItemSlot NoSuchSlot\n"
                     "ItemEffectModifier NoSuchEntry\nItemEffectModifier BaseWorld\n"
                     "ItemEffectStatusEffect BaseWorld\nItemEffectStatusEffect NoSuchEntry\n"
                     "ItemEffectBatch 1\nItemEffectBatch 2");
    ASSERT_EQ(game().getItemEffects().size(), 2);
    int slot = -1, batch = -1;
    DatabaseEntry* modifier = nullptr;
    DatabaseEntry* effect = nullptr;
    ASSERT_TRUE(game().getItemEffects().get(1, slot, modifier, effect, batch));
    EXPECT_EQ(slot, 34) << "an unknown slot name";
    EXPECT_EQ(modifier, gDatabase->findEntry("BaseWorld"));
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(batch, 2);
    // The second read reuses the same variables. The modifier still holds BaseWorld from the first
    // read, so a null afterwards shows it was overwritten.
    ASSERT_TRUE(game().getItemEffects().get(0, slot, modifier, effect, batch));
    EXPECT_EQ(slot, equipedLocationNameToNum("Head"));
    EXPECT_EQ(modifier, nullptr);
}

TEST_F(GameSettingsTest, ResetRestoresHomePointsAndKeepsSettings)
{
    overrideSettings("CovenantPosition \"0.1 0.1\"\nCovenantPosition \"0.2 0.2\"\nCreateQuestTries 17");
    // Two draws use up both positions, which gives the reset something to restore.
    game().getCovenantPlanets().chooseHomePosition(false, nullptr);
    game().getCovenantPlanets().chooseHomePosition(true, nullptr);
    EXPECT_EQ(game().getWorldState().remainingStartCount, 0);
    world.reset();
    EXPECT_EQ(settingsOf(game()).createQuestTries, 17);
    EXPECT_EQ(game().getWorldState().remainingStartCount, 2);
    EXPECT_EQ(game().getWorldState().remainingStartPositions.size(), 2u);
}

TEST_F(GameSettingsTest, OversizedLoopCountsAreClamped)
{
    // 100000 steps are cut to 64 at most, and a negative number of tries becomes 0.
    overrideSettings("SpawnSteps 100000\nCreateQuestTries -5");
    EXPECT_LE(settingsOf(game()).spawnSteps, 64);
    EXPECT_EQ(settingsOf(game()).createQuestTries, 0);
}

} // namespace
