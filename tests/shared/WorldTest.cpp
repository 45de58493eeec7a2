// World generation from the fixture pack (tests/fixtures/worldgen): entry
// and preset selection, seeds, determinism, monster levels, names, links,
// secret levels and the town layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/NameGeneratorSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/Section.h"
#include "shared/StarLanes.h"
#include "shared/World.h"

#include "../support/LogCapture.h"
#include "../support/WorldSettings.h"
#include "../support/WorldTestSystems.h"

namespace {

// What a world is generated with, for tests that make their own World.
const TestSystem worldServices = TestSystem::Rules | TestSystem::NameGenerator | TestSystem::Commands |
                                 TestSystem::UserVars;

// Everything two generations of one world must agree on, as text.
String describe(World& world)
{
    String text;
    for (int i = 0; i < world.getNumLevels(); ++i) {
        Level* level = world.getLevel(i);
        text += formatString("%d %s c%d r%d d%d s%d m%d %s gp%.3f,%.3f n", i,
                             level->getAreaName().c_str(), level->gridColumn, level->gridRow,
                             level->depth, level->seed, level->monsterLevel,
                             world.getLevelName(i).c_str(), level->galaxyPosition.x,
                             level->galaxyPosition.y);
        for (int n : level->neighbors)
            text += formatString(" %d", n);
        text += " e";
        for (int e = 0; e < BlockEdgeCount; ++e)
            text += formatString(" %d/%d", level->edgeTypes[e], level->edgeOpenings[e]);
        text += " k";
        for (const LevelPointConnector& c : level->connectors)
            text += formatString(" %d.%d.%d.%d", c.targetLevel, c.targetConnector, c.type, c.down);
        text += formatString(" g%d\n", level->hasJumpGate);
    }
    return text;
}

uint64_t digest(const String& text)
{
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::World, fixturePack("worldgen")));
        setRandomSeed(0, 99);
    }
    void TearDown() override
    {
        engine.stop();
        EXPECT_EQ(gLevelWorldLink, nullptr);
    }

    // A new game: fresh seeds from stream 0.
    void newGame(const String& name, int difficulty = 0, int offset = 0, const String& size = String())
    {
        ASSERT_TRUE(gWorld->create(worldsettings::of(name, std::nullopt, size, difficulty, offset)));
    }

    TestEngine engine;
};

TEST_F(WorldTest, FixedSeedGivesTheSameWorldOnEveryNewGame)
{
    newGame("GridWorld");
    EXPECT_EQ(gWorld->getSeed(), 4242u);
    EXPECT_FALSE(gWorld->isRandomSeed());
    const uint32_t firstInstance = gWorld->getInstanceNumber();
    const String first = describe(*gWorld);
    ASSERT_GT(gWorld->getNumLevels(), 6);

    newGame("GridWorld");
    EXPECT_EQ(describe(*gWorld), first);
    EXPECT_NE(gWorld->getInstanceNumber(), firstInstance);

    // A client rebuilding it from the join numbers gets the same levels.
    World client;
    client.ensureCreated(gWorld->getWorldSizeEntryId(), gWorld->getSeed(),
                         gWorld->getInstanceNumber(), "GridWorld", 0, 0, 0);
    gLevelWorldLink = gWorld;
    EXPECT_EQ(describe(client), first);

    // Stored so an unnoticed change of the draw order shows up. Last changed
    // when stairs without an Area place took a random open place (stream 1)
    // and the Areas' jump gates began to be placed.
    EXPECT_EQ(digest(first), 10023562972197188485ull) << first;
}

// A rebuilt world (a save, the client's copy) keeps the seeds it brings,
// 0 as well as any other, whatever was drawn before.
TEST_F(WorldTest, ARebuiltWorldKeepsTheSeedsItBringsZeroIncluded)
{
    AdventureSettings saved = worldsettings::of("GalaxyWorld");
    saved.worldSeeds = WorldSeeds{0u, 5u};
    ASSERT_TRUE(gWorld->create(saved));
    EXPECT_EQ(gWorld->getSeed(), 0u);
    EXPECT_EQ(gWorld->getInstanceNumber(), 5u);
    const String first = describe(*gWorld);

    randomNext(0);
    ASSERT_TRUE(gWorld->create(saved));
    EXPECT_EQ(gWorld->getSeed(), 0u);
    EXPECT_EQ(describe(*gWorld), first);
}

TEST_F(WorldTest, EnsureCreatedKeepsAnUnchangedWorld)
{
    newGame("GalaxyWorld");
    Level* town = gWorld->getLevel(0);
    gWorld->ensureCreated(gWorld->getWorldSizeEntryId(), gWorld->getSeed(),
                          gWorld->getInstanceNumber(), "GalaxyWorld", 0, 0, 0);
    EXPECT_EQ(gWorld->getLevel(0), town);

    const String before = describe(*gWorld);
    gWorld->ensureCreated(gWorld->getWorldSizeEntryId(), gWorld->getSeed(),
                          gWorld->getInstanceNumber() + 1, "GalaxyWorld", 0, 0, 0);
    EXPECT_NE(gWorld->getLevel(0), nullptr);
    EXPECT_EQ(describe(*gWorld), before); // same seed, same galaxy
}

TEST_F(WorldTest, UnknownNameFallsBackToWorldAndMissingWorldIsFatal)
{
    newGame("NoSuchWorld");
    EXPECT_EQ(gWorld->getWorldName(), "World");
    EXPECT_EQ(gUserVarSystem->getStringVar("WorldName"), "World");
    EXPECT_TRUE(gWorld->isGenerated());
    EXPECT_GT(gWorld->getNumLevels(), 0);
}

TEST(WorldFatalTest, NoWorldEntryEndsWithInvalidWorld)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(worldServices, fixturePack("levels"))); // a pack without worlds
    World world;
    EXPECT_EXIT(world.create(worldsettings::of("Anything")), ::testing::ExitedWithCode(1), "Invalid World!");
}

TEST_F(WorldTest, PresetSelection)
{
    struct Case {
        const char* world;
        const char* requested;
        const char* selected;
    };
    const Case cases[] = {
        {"GridWorld", "", "Standard"},
        {"GridWorld", "Tiny", "Tiny"},
        {"LevelledWorld", "Standard", "Tiny"}, // SetWorldSize wins
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(gWorld->create(worldsettings::of(c.world, std::nullopt, c.requested)));
        EXPECT_EQ(gWorld->getWorldSizeName(), c.selected) << c.world << " " << c.requested;
    }
    // A stored preset id decides when no name is given.
    const int tinyId = gWorld->getWorldSizeEntryId();
    AdventureSettings byId = worldsettings::of("GridWorld", std::nullopt, "Standard");
    byId.worldSizeEntryId = tinyId;
    ASSERT_TRUE(gWorld->create(byId));
    EXPECT_EQ(gWorld->getWorldSizeEntryId(), tinyId);
    EXPECT_EQ(gWorld->getWorldSizeName(), "Tiny");
    ASSERT_NE(gWorld->getWorldSize(), nullptr);
    EXPECT_EQ(gWorld->getWorldSize()->questTimeMult, 0.5f);

    // A name no preset has falls back to the first preset, with a line.
    LogCapture log;
    ASSERT_TRUE(gWorld->create(worldsettings::of("GridWorld", std::nullopt, "Huge")));
    EXPECT_EQ(gWorld->getWorldSizeName(), "Standard");
    EXPECT_EQ(log.countContaining("unknown world size"), 1);
    EXPECT_EQ(gWorld->getWorldSize()->depthMult, 1.0f); // 0 reads as 1
}

TEST_F(WorldTest, MonsterLevelEntryAndUltimateTiers)
{
    // "MonsterLevel" 1 with tier starts 1, 10, 30 ... gives tier 0, offset 0.
    newGame("LevelledWorld", 3, 7);
    EXPECT_EQ(gWorld->getDifficulty(), 0);
    EXPECT_EQ(gWorld->getMonsterLevelOffset(), 0);

    struct Case {
        int difficulty, offset, tier, finalOffset;
    };
    const Case cases[] = {
        {4, 60, 6, 10}, {4, 24, 4, 24}, {4, 80, 7, 5}, {4, 30, 5, 5},
        {1, 50, 1, 10}, // tiers up to 2 cap the offset at tier 1's start
        {3, 50, 3, 50}, {9, 5, 0, 5}, // an out-of-range difficulty is refused
    };
    for (const Case& c : cases) {
        newGame("GridWorld", c.difficulty, c.offset);
        EXPECT_EQ(gWorld->getDifficulty(), c.tier) << c.difficulty << "/" << c.offset;
        EXPECT_EQ(gWorld->getMonsterLevelOffset(), c.finalOffset) << c.difficulty << "/" << c.offset;
    }
}

TEST_F(WorldTest, GalaxyStartsAtTheEdgeWithTheLowestMonsterLevel)
{
    gGameRules->startingLevelOnGalaxyEdge = true;
    newGame("GalaxyWorld");
    ASSERT_GT(gWorld->getNumLevels(), 1);
    Level* town = gWorld->getLevel(0);
    EXPECT_NEAR(town->galaxyPosition.length(), 500.0f, 0.5f);
    EXPECT_EQ(town->monsterLevel, gWorld->getMinMonsterLevel());
    EXPECT_EQ(town->monsterLevel, 1); // base 1 + 6 - 6 at the rim
    for (int i = 0; i < gWorld->getNumLevels(); ++i) {
        Level* level = gWorld->getLevel(i);
        const float expected = 1 + 6 - level->galaxyPosition.length() / 500.0f * 6;
        EXPECT_EQ(level->monsterLevel, std::max(1, static_cast<int>(std::floor(expected + 0.5f))));
    }
    EXPECT_EQ(gWorld->getComponentCount(), 1);
}

TEST_F(WorldTest, GridWorldOpensEachPairOfLinkableAreasOnce)
{
    for (uint32_t seed : {4242u, 7u, 1234567u}) {
        ASSERT_TRUE(gWorld->create(worldsettings::of("GridWorld", seed)));
        // Side levels ("AreaNorth" ...) are linked as one Area and sit off
        // the grid: pairs with such a side are not decided by the openings.
        std::map<std::pair<const Area*, const Area*>, int> openings;
        std::set<std::pair<const Area*, const Area*>> sideLinked;
        for (int i = 0; i < gWorld->getNumLevels(); ++i) {
            Level* level = gWorld->getLevel(i);
            for (int slot : {1, 3}) { // north and east: each side once
                Level* other = gWorld->getLevel(level->neighbors[slot]);
                if (!other || other->area == level->area)
                    continue;
                const std::pair<const Area*, const Area*> key(std::min(level->area, other->area),
                                                              std::max(level->area, other->area));
                const int edge = World::getSlotEdgeOf(slot);
                openings[key] += level->edgeTypes[edge] == LevelEdgeTypeBottleneck;
                if (level->edgeTypes[edge] == LevelEdgeTypeSameArea)
                    sideLinked.insert(key);
                if (level->index == 0 && level->edgeTypes[edge] == LevelEdgeTypeBottleneck) {
                    EXPECT_EQ(level->edgeOpenings[edge], 3);
                }
            }
        }
        for (const auto& key : sideLinked)
            openings.erase(key);
        ASSERT_FALSE(openings.empty());
        for (const auto& pair : openings) {
            const Area* a = pair.first.first;
            const Area* b = pair.first.second;
            const bool linkable = a->section == b->section || (a->crossSection && b->crossSection);
            EXPECT_EQ(pair.second, linkable ? 1 : 0) << seed << " " << a->name << " " << b->name;
        }
    }
}

TEST_F(WorldTest, AreasNeedingAMapRequirementAreLeftOut)
{
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        ASSERT_TRUE(gWorld->create(worldsettings::of("GridWorld", seed)));
        for (int i = 0; i < gWorld->getNumLevels(); ++i)
            EXPECT_NE(gWorld->getLevel(i)->getAreaName(), "$$AreaVault$$");
    }
}

TEST_F(WorldTest, NamesAreUniqueUpToTheSecretLevels)
{
    newGame("GridWorld");
    gWorld->setSecretSeed(77);
    std::set<String> names;
    for (int i = 0; i < gWorld->getFirstSecretLevel(); ++i)
        EXPECT_TRUE(names.insert(gWorld->getLevelName(i)).second) << gWorld->getLevelName(i);
}

TEST_F(WorldTest, SecretLevelsAreAddedPerNewSecretSeed)
{
    newGame("GridWorld");
    const int surface = gWorld->getNumLevels();
    gWorld->setSecretSeed(77);
    // Two drawn hideouts (the treasure Area has no spawn chance), then the treasure.
    ASSERT_EQ(gWorld->getNumLevels(), surface + 3);
    EXPECT_EQ(gWorld->getFirstSecretLevel(), surface);
    EXPECT_EQ(gWorld->getTreasureLevel(), surface + 2);
    Level* treasure = gWorld->getLevel(surface + 2);
    EXPECT_EQ(treasure->getAreaName(), "$$QuillonsTreasure$$");
    EXPECT_EQ(treasure->gridColumn, -1);
    EXPECT_EQ(treasure->section, nullptr);
    EXPECT_EQ(treasure->monsterLevel, gWorld->getMaxMonsterLevel());
    const int firstSeed = gWorld->getLevel(surface)->seed;

    gWorld->setSecretSeed(77);
    EXPECT_EQ(gWorld->getNumLevels(), surface + 3);
    gWorld->setSecretSeed(78);
    EXPECT_EQ(gWorld->getNumLevels(), surface + 6);
    EXPECT_EQ(gWorld->getFirstSecretLevel(), surface + 3);
    EXPECT_EQ(gWorld->getLevel(surface)->seed, firstSeed);

    // A regenerated world given the same secret seed gets its secret levels back.
    gWorld->ensureCreated(gWorld->getWorldSizeEntryId(), gWorld->getSeed(),
                          gWorld->getInstanceNumber() + 1, "GridWorld", 0, 0, 0);
    ASSERT_EQ(gWorld->getNumLevels(), surface);
    gWorld->setSecretSeed(78);
    EXPECT_EQ(gWorld->getNumLevels(), surface + 3);
}

TEST_F(WorldTest, TownLayoutAndSettingsAreRead)
{
    newGame("GridWorld", 0, 0, "");
    ASSERT_EQ(gWorld->townGatePositions.size(), 2u);
    EXPECT_EQ(gWorld->townGatePositions[1].x, 30.0f);
    EXPECT_EQ(gWorld->townGatePositions[1].level, 0);
    EXPECT_EQ(gWorld->playerGatePosition.x, 5.0f);
    EXPECT_EQ(gWorld->playerGatePosition.y, 6.0f);
    EXPECT_EQ(gWorld->townCenterPosition.level, 0);
    EXPECT_TRUE(gWorld->faceNpcsTowardsTownCenter);
    ASSERT_EQ(gWorld->npcPositions.size(), 2u);
    ASSERT_EQ(gWorld->npcDirections.size(), 1u);
    EXPECT_EQ(gWorld->npcDirections[0], 2); // East

    EXPECT_EQ(gWorld->getNumBeginningQuests(), 2);
    EXPECT_EQ(gWorld->getBeginningQuest(1), "QuestTwo");
    EXPECT_EQ(gWorld->getBeginningQuest(2), "");
    EXPECT_EQ(gWorld->getBeginningQuest(-1), "");
    EXPECT_EQ(gWorld->textFile, "GridText");
    EXPECT_EQ(gWorld->winPlayerFlag, 3);
    EXPECT_EQ(gWorld->getPlayerLives(), 2);
    // Great within 100 s; no good time set: 1 after that.
    struct TimeCase {
        float seconds, mult;
    };
    gWorld->greatTimeScoreMult = 3.0f;
    for (const TimeCase& c : {TimeCase{99.0f, 3.0f}, TimeCase{100.0f, 1.0f}, TimeCase{4000.0f, 1.0f}}) {
        Time t;
        t.setSeconds(c.seconds);
        EXPECT_EQ(gWorld->getTimeScoreMult(t), c.mult) << c.seconds;
    }
    EXPECT_EQ(gWorld->getLevelMusic(gWorld->getLevel(0)), gWorld->musicName);

    Array<String> names;
    Array<int> planets;
    gWorld->getStartingCovenants(names, planets);
    EXPECT_EQ(names.size(), 1u);
    EXPECT_EQ(planets.size(), 1u);
    // No "StartingTreaty": the four lists differ in length and are all emptied.
    Array<String> c1, c2, treaties;
    Array<float> values;
    gWorld->getStartingRelations(c1, c2, values, treaties);
    EXPECT_TRUE(c1.empty() && c2.empty() && values.empty() && treaties.empty());

    newGame("GalaxyWorld");
    EXPECT_EQ(gWorld->winPlayerFlag, -1);
    EXPECT_EQ(gWorld->getPlayerLives(), 1); // at least one
}

TEST_F(WorldTest, ManySeedsGenerateWithoutAnErrorLine)
{
    struct Case {
        const char* world;
        const char* size;
    };
    const Case cases[] = {{"GridWorld", "Standard"}, {"GridWorld", "Tiny"},
                          {"GalaxyWorld", "Standard"}, {"GalaxyWorld", "Tiny"}};
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            LogCapture log;
            ASSERT_TRUE(gWorld->create(worldsettings::of(
                c.world, seed * 7919u, c.size, static_cast<int>(seed % 8), static_cast<int>(seed % 90))));
            gWorld->setSecretSeed(seed);
            EXPECT_GT(gWorld->getNumLevels(), 0);
            EXPECT_EQ(gWorld->getLevel(0)->getAreaName(), "$$AreaTown$$");
            EXPECT_TRUE(log.empty()) << c.world << " " << c.size << " seed " << seed << ": "
                                     << (log.empty() ? String() : log.texts()[0]);
            if (gWorld->usesStarLanes()) {
                EXPECT_EQ(gWorld->getComponentCount(), 1);
            }
        }
    }
}

TEST(WorldShippedPackTest, NewGamesGenerateCleanlyFromTheShippedData)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(worldServices, shippedPack()));
    {
        World world;
        gLevelWorldLink = &world;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            LogCapture log;
            ASSERT_TRUE(world.create(worldsettings::of("World", seed)));
            world.setSecretSeed(seed);
            EXPECT_EQ(world.getWorldSizeName(), "Standard");
            ASSERT_GT(world.getNumLevels(), 1) << seed;
            EXPECT_EQ(world.getLevel(0)->getAreaName(), "$$AreaTown$$");
            EXPECT_EQ(world.getComponentCount(), 1) << seed;
            EXPECT_TRUE(log.empty()) << seed << ": " << (log.empty() ? String() : log.texts()[0]);
        }
    }
}

} // namespace
