/*
 * Checks how an Area is filled from a database entry, how its rolls stay inside the limits that
 * entry gives, and how areas link to each other and place gates. Before each AreaTest case the
 * fixture starts the Rules systems on a small pack; load() then turns a named entry into an Area
 * whose fields and roll methods the case inspects. Cases that roll random numbers set a fixed seed
 * first, so their results repeat. The AreaLinks cases need no engine: they build areas and levels
 * by hand, and one of them swaps a fake world into the global gLevelWorldLink.
 */
#include "shared/Area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "shared/Level.h"

#include "../support/LogCapture.h"
#include "../support/RulesTestSystems.h"

namespace {

// The fixture pack: archetypes with and without an init chance, monster
// types of several rarities and level ranges, and Area entries.
class AreaTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Rules, fixturePack("areas/pack"))); }

    // The caller owns the returned Area. The entry comes from gDatabase, so this works only once
    // SetUp has started the engine. The check is an EXPECT because the ASSERT macros return
    // without a value and can't be used in a function that returns one.
    std::unique_ptr<Area> load(const char* entryName)
    {
        DatabaseEntry* entry = gDatabase->findEntry(entryName);
        EXPECT_NE(entry, nullptr) << entryName;
        auto area = std::make_unique<Area>();
        area->load(entry);
        return area;
    }

    // Turns the pointers into names in list order, so a comparison checks the order as well as the
    // content, and a failure prints readable text.
    static std::vector<String> names(const Array<MonsterArchetype*>& list)
    {
        std::vector<String> out;
        for (const MonsterArchetype* archetype : list)
            out.push_back(archetype->getName());
        return out;
    }

    // Declared before the engine, so it is constructed first and destroyed last and exists while
    // the engine starts and shuts down.
    LogCapture log;
    TestEngine engine;
};

TEST_F(AreaTest, LoadReadsEveryKindOfKey)
{
    // A second capture, created after SetUp, so the error count at the end starts with this load
    // and not with the engine's start.
    LogCapture loading;
    auto area = load("AreaFull");
    EXPECT_EQ(area->entry, gDatabase->findEntry("AreaFull"));
    EXPECT_EQ(area->name, "Full Area");
    EXPECT_EQ(area->areaFileName, "Levels/small.ara");
    EXPECT_EQ(area->soundFileName, "Sounds/hum.ogg");
    EXPECT_EQ(area->minDepth, 2);
    EXPECT_EQ(area->maxDepth, 5);
    EXPECT_EQ(area->maxBlockHeight, 2);
    EXPECT_EQ(area->minBlocks, 4);
    EXPECT_FLOAT_EQ(area->trapChancePerBlock, 0.125f);
    EXPECT_FLOAT_EQ(area->additionalObjectPerBlockChance, 0.5f);
    EXPECT_EQ(area->maxQuestItemsPerBlock, 2);
    EXPECT_EQ(area->minDesiredMonsterLevelOffset, 15);
    EXPECT_FLOAT_EQ(area->spawnChance, 2.5f);
    EXPECT_TRUE(area->spawnGate);
    EXPECT_TRUE(area->dayAndNightSameColor);
    EXPECT_FLOAT_EQ(area->desiredChanceMult, 3.0f);
    EXPECT_EQ(area->randomLevelGenerator, RandomLevelGeneratorCave); // names ignore case
    EXPECT_EQ(area->downGateName, "Down");
    EXPECT_EQ(area->maxLevelFailures, 7);
    EXPECT_TRUE(area->secretLevel);
    EXPECT_EQ(area->areaDown, "AreaPlain");
    EXPECT_EQ(area->areaEast, "E");
    EXPECT_EQ(area->musicName, "Music/calm");
    EXPECT_EQ(area->maxPlanets, 4);

    // Sun colours come multiplied by their intensity.
    EXPECT_FLOAT_EQ(area->daySunColor.r, 1.0f);
    EXPECT_FLOAT_EQ(area->daySunColor.g, 0.5f);
    EXPECT_FLOAT_EQ(area->daySunColor.b, 2.0f);
    EXPECT_FLOAT_EQ(area->nightSunColor.b, 0.2f);
    EXPECT_FLOAT_EQ(area->colorVariation.r, 0.1f);

    EXPECT_FLOAT_EQ(area->startPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(area->upPosition.y, 60.0f);
    EXPECT_FLOAT_EQ(area->getMonsterChance(MonsterRarityRare, false), 0.25f);
    // The flag picks between separate chances for the same rarity: the boss chance is 0.5 with
    // true and stays 0 with false.
    EXPECT_FLOAT_EQ(area->getMonsterChance(MonsterRarityBoss, true), 0.5f);
    EXPECT_FLOAT_EQ(area->getMonsterChance(MonsterRarityBoss, false), 0.0f);
    EXPECT_FLOAT_EQ(area->getPlanetChance(MonsterRarityCommon), 0.75f);

    // Unknown names and non-archetypes are skipped; "InitChance" 0 is left out.
    EXPECT_EQ(names(area->monsterSpawn), (std::vector<String>{"Pirates", "Raiders"}));
    // Raiders stand in both spawn lists and Pirates only in the ordinary one, so
    // isDesiredArchetype has to look at the desired list alone.
    EXPECT_EQ(names(area->desiredMonsterSpawn), (std::vector<String>{"Raiders"}));
    EXPECT_TRUE(area->isDesiredArchetype(gGameRules->findMonsterArchetype("Raiders")));
    EXPECT_FALSE(area->isDesiredArchetype(gGameRules->findMonsterArchetype("Pirates")));

    EXPECT_EQ(area->questItemEntry, gDatabase->findEntry("StarChart"));
    ASSERT_EQ(area->questItems.size(), 2u);
    EXPECT_EQ(area->questItems[1], gDatabase->findEntry("DataCore"));

    // Names and entries are parallel lists. A name that finds no entry keeps a null slot, so index
    // 1 still means the same object in both. The sizes are asserted first because the lines below
    // index into the lists.
    ASSERT_EQ(area->ambientObjects.size(), 2u);
    ASSERT_EQ(area->ambientObjectEntries.size(), 2u);
    EXPECT_EQ(area->ambientObjectEntries[0], gDatabase->findEntry("Comet"));
    EXPECT_EQ(area->ambientObjectEntries[1], nullptr); // no "Fireball" entry; the name stays
    EXPECT_EQ(area->ambientObjects[1], "Fireball");
    // Skipped archetype names and the unresolved "Fireball" are not errors; loading such an entry
    // logs nothing at error level.
    EXPECT_EQ(loading.count(LogErrorLevel), 0);
}

TEST_F(AreaTest, MissingKeysTakeTheirDefaults)
{
    // A fresh Area spans depth 1 to 1, but load() overwrites both with 0 when the keys are
    // missing. The two sets of defaults differ, so an Area that was never loaded can't stand in
    // for one loaded from an empty entry.
    Area fresh;
    EXPECT_EQ(fresh.minDepth, 1);
    EXPECT_EQ(fresh.maxDepth, 1);

    LogCapture loading;
    auto area = load("AreaPlain");
    // Without "MinDepth" and "MaxDepth" chains have no levels.
    EXPECT_EQ(area->minDepth, 0);
    EXPECT_EQ(area->maxDepth, 0);
    EXPECT_TRUE(area->name.empty());
    EXPECT_EQ(area->questItemEntry, nullptr);
    EXPECT_TRUE(area->monsterSpawn.empty());
    EXPECT_TRUE(area->defaultShader.isEmpty());
    // A colour without intensity is black.
    EXPECT_TRUE(area->daySunColor.isBlack());
    EXPECT_TRUE(area->nightSunColor.isBlack());
    EXPECT_FLOAT_EQ(area->startPosition.x, 0.0f);
    EXPECT_FALSE(area->hasMonsters());
    // With no quest items there is nothing to pick from, and the answer is null, so callers have
    // to test the result.
    EXPECT_EQ(area->getRandomQuestItem(), nullptr);
    EXPECT_EQ(area->generateLevelName(3), "");
    EXPECT_EQ(loading.count(LogErrorLevel), 0);
}

TEST_F(AreaTest, UnknownOrMissingGeneratorIsReportedAndGivesNormal)
{
    struct Case {
        const char* entry;
        const char* message;
    };
    // A missing key is looked up as an empty name, which is why the first message ends in a space
    // and the line break. The whole list of texts is compared below, so exactly one error may be
    // logged for each load.
    const Case cases[] = {{"AreaNoGenerator", "Unknown RandomGenerator name \n"},
                          {"AreaBadGenerator", "Unknown RandomGenerator name Spiral\n"}};
    for (const Case& c : cases) {
        LogCapture captured;
        auto area = load(c.entry);
        EXPECT_EQ(area->randomLevelGenerator, RandomLevelGeneratorNormal) << c.entry;
        EXPECT_EQ(captured.texts(LogErrorLevel), (std::vector<String>{c.message})) << c.entry;
    }
    // The counterpart: a known name resolves to its own generator, so Normal above really comes
    // from the fallback.
    EXPECT_EQ(load("AreaSureObjects")->randomLevelGenerator, RandomLevelGeneratorDungeon);
}

TEST_F(AreaTest, CertainFurtherObjectChanceIsStoredAsZero)
{
    // With the further-object chance stored as 0, no roll can add an object to the basic 2, and
    // all 200 counts are the same.
    auto area = load("AreaSureObjects");
    EXPECT_FLOAT_EQ(area->additionalObjectPerBlockChance, 0.0f);
    setRandomSeed(0, 99);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(area->getNumObjects(1.0f), 2);
}

TEST_F(AreaTest, AlwaysMonstersSkipTheChanceAndRoundAtRandom)
{
    // 2 monsters times 1.25 is 2.5, which is rounded up or down at random, so the count is 2 or 3
    // about equally often. Passing true skips the entry's chance of 0, which would otherwise give
    // no monsters.
    auto area = load("AreaSureObjects"); // monster chance 0, range [2, 2]
    setRandomSeed(0, 4242);
    int threes = 0;
    const int rolls = 4000;
    for (int i = 0; i < rolls; ++i) {
        int count = area->getNumMonsters(true, 1.25f);
        ASSERT_TRUE(count == 2 || count == 3) << count;
        threes += count == 3;
    }
    // Over 4000 even rolls the share of threes has a standard deviation of about 0.008, so the
    // tolerance of 0.04 is five times that. A rule that rounded one way would give 0 or 1.
    EXPECT_NEAR(threes / double(rolls), 0.5, 0.04);
    // Without the flag the chance of 0 applies, and the multiplier can't lift it: 1.25 x 0 is
    // still 0.
    EXPECT_EQ(area->getNumMonsters(false, 1.25f), 0);
}

TEST_F(AreaTest, ChestCountIsNotScaledByTheMultiplier)
{
    // The multiplier acts on the chance and not on the amount. Scaling the amount by 10 would give
    // 20 chests in the first check, but it stays 2. In the last check 0 x 0.25 leaves no chance at
    // all.
    auto area = load("AreaFull"); // chests [2, 2], chance 0.25
    setRandomSeed(0, 7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(area->getNumChests(true, 10.0f), 2);
        EXPECT_EQ(area->getNumChests(false, 4.0f), 2); // 4 x 0.25 always succeeds
        EXPECT_EQ(area->getNumChests(false, 0.0f), 0);
    }
}

TEST_F(AreaTest, SunColourVariation)
{
    // No "ColorVariation": only the brightness varies, so the hue stays.
    auto plain = load("AreaSureObjects"); // (0.5, 0.25, 0.125), intensity variation 0.5
    // Each channel is half the one before, so both ratios below have to stay 2 however bright the
    // colour is. With a variation of 0.5, red moves between 0.5 x 0.5 = 0.25 and 0.5 x 1.5 = 0.75;
    // the small margins allow for float rounding.
    setRandomSeed(2, 11);
    bool varied = false;
    for (int i = 0; i < 100; ++i) {
        Color color = plain->getDaySunColor();
        EXPECT_NEAR(color.r / color.g, 2.0f, 1e-4f);
        EXPECT_NEAR(color.g / color.b, 2.0f, 1e-4f);
        EXPECT_GE(color.r, 0.25f - 1e-5f);
        EXPECT_LT(color.r, 0.75f + 1e-5f);
        varied |= std::fabs(color.r - 0.5f) > 0.01f;
    }
    // Without this check a sun colour that never changed would pass the ratio and range checks
    // above.
    EXPECT_TRUE(varied);

    // Bright colours are scaled down to a largest channel of 1.
    auto full = load("AreaFull"); // day (1, 0.5, 2), red varies by 0.1
    // Blue, at 2, is the largest channel, so scaling brings it to 1 and green from 0.5 to 0.25.
    // Scaling keeps the ratio of green to blue; red is left out of the ratio check because it
    // varies on its own.
    for (int i = 0; i < 100; ++i) {
        Color color = full->getDaySunColor();
        EXPECT_FLOAT_EQ(std::max(color.r, std::max(color.g, color.b)), 1.0f);
        EXPECT_NEAR(color.g / color.b, 0.25f, 1e-4f);
    }
}

TEST_F(AreaTest, MonsterLevelOffsets)
{
    // The area is not loaded from an entry; the level methods need only the two offsets set in the
    // loop and the game rules.
    Area area;
    struct Case {
        int base;
        int offset;
        int expected;
    };
    // "MinLevelForHigherLevelMonsters" is 5 in the pack.
    const Case cases[] = {{3, -5, 1}, {3, 2, 3}, {4, 2, 4}, {5, 2, 7}, {9, -2, 7}, {1, -1, 1}, {3, 0, 3}};
    // Negative offsets apply at any base level, with the result held at 1 or more: 3 - 5 = -2
    // becomes 1, while 9 - 2 = 7. Positive offsets count only from base level 5: 4 + 2 stays 4,
    // but 5 + 2 gives 7. Minimum and maximum get the same offset, so both methods have to follow
    // the same rule.
    for (const Case& c : cases) {
        area.minMonsterLevelOffset = c.offset;
        area.maxMonsterLevelOffset = c.offset;
        EXPECT_EQ(area.getMinMonsterLevel(c.base), c.expected) << c.base << " " << c.offset;
        EXPECT_EQ(area.getMaxMonsterLevel(c.base), c.expected) << c.base << " " << c.offset;
    }
}

TEST_F(AreaTest, CollectMonsterTypesTakesNormalTypesOrTheirParents)
{
    auto area = load("AreaFull");
    MonsterType* keep = gGameRules->findMonsterType("RaiderGrunt");
    // The loop below calls getEntryName on each element, so a null here has to end the test first.
    ASSERT_NE(keep, nullptr);
    Array<MonsterType*> out = {keep};
    // The desired range starts at 6 plus the entry's minimum desired offset of 15, which makes 21.
    // Desired types are appended after the ordinary ones.
    area->collectMonsterTypes(6, out); // ordinary 5..7, desired (Raiders) 21..22
    std::vector<String> got;
    for (const MonsterType* type : out)
        got.push_back(type->getEntryName());
    // The list is not cleared; the recruit stands for its rare parent; the
    // uncommon elite is never taken; the raiders come from the desired range.
    EXPECT_EQ(got, (std::vector<String>{"RaiderGrunt", "PirateAce", "PirateScout", "RaiderVeteran"}));
}

TEST_F(AreaTest, MismatchedAmbientListsAreEmptied)
{
    LogCapture loading;
    auto area = load("AreaMismatch");
    // One message covers the whole mismatch. All four parallel lists are emptied together, so no
    // index can point into one list and past the end of another.
    EXPECT_EQ(loading.countContaining("AmbientObject parms don't match"), 1);
    EXPECT_TRUE(area->ambientObjects.empty());
    EXPECT_TRUE(area->ambientObjectChance.empty());
    EXPECT_TRUE(area->ambientObjectScaleRangePercent.empty());
    EXPECT_TRUE(area->ambientObjectEntries.empty());
    AmbientObjectRoll roll;
    // A chance factor of 1 can't produce an object from empty lists; the empty name in the roll
    // says that nothing was chosen.
    area->rollAmbientObject(1.0f, 3, nullptr, 0, roll);
    EXPECT_TRUE(roll.name.empty());
}

TEST_F(AreaTest, AmbientObjectRoll)
{
    auto area = load("AreaFull");
    setRandomSeed(0, 31);
    for (int i = 0; i < 50; ++i) {
        AmbientObjectRoll roll;
        area->rollAmbientObject(1.0f, 3, nullptr, 0, roll);
        ASSERT_FALSE(roll.name.empty());
        // 100 + 2 x 10, varied by up to 10 % and rounded up.
        EXPECT_GE(roll.damage, 108);
        // The unvaried damage is 120, so a tenth either way gives 108 to 132.
        EXPECT_LE(roll.damage, 132);
        EXPECT_FLOAT_EQ(roll.maxDistance, 9.0f);
        EXPECT_GE(roll.count, 2);
        EXPECT_LE(roll.count, 4);
        EXPECT_FLOAT_EQ(roll.scalePercent, 20.0f);
    }
    AmbientObjectRoll none;
    // The -7 is a marker. A roll that picks nothing leaves the damage as it was, so callers have
    // to look at the name before they use the other fields.
    none.damage = -7;
    area->rollAmbientObject(0.0f, 3, nullptr, 0, none);
    EXPECT_TRUE(none.name.empty());
    EXPECT_EQ(none.damage, -7);
    // This switch comes before the chance: even the factor of 1 that succeeded in each roll above
    // now gives nothing.
    area->canSpawnAmbientObjects = false;
    area->rollAmbientObject(1.0f, 3, nullptr, 0, none);
    EXPECT_TRUE(none.name.empty());
}

TEST_F(AreaTest, StartPositionsAndSizes)
{
    auto area = load("AreaFull");
    // An empty name asks for the area's own start position, and "Boss" for a named one. An unknown
    // name gives zero and does not fall back to the area's own start.
    EXPECT_FLOAT_EQ(area->getStartPosition("").x, 10.0f);
    EXPECT_FLOAT_EQ(area->getStartPosition("Boss").y, 6.0f);
    EXPECT_FLOAT_EQ(area->getStartPosition("Nowhere").x, 0.0f);
    EXPECT_EQ(area->generateLevelName(12), "Full Area");
    setRandomSeed(1, 5);
    // Both ends of each range are allowed. Width and height start at 0, outside their ranges, so a
    // call that left one unset would fail.
    for (int i = 0; i < 50; ++i) {
        int width = 0;
        int height = 0;
        area->getRandomSize(width, height);
        EXPECT_TRUE(width >= 2 && width <= 3);
        EXPECT_TRUE(height >= 1 && height <= 4);
    }
}

// Every shipped Area entry loads without a warning or an error and names a
// block file that ships with it.
TEST_F(AreaTest, ShippedAreasLoadCleanly)
{
    // Replaces the fixture pack that SetUp loaded. This has to come before the loop, which walks
    // whatever gDatabase then holds.
    ASSERT_TRUE(engine.restart(shippedPack()));

    LogCapture loading;
    int count = 0;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeArea); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        Area area;
        area.load(entry);
        ++count;
        EXPECT_FALSE(area.name.empty()) << entry->getName();
        EXPECT_TRUE(gFileSystem->fileExists(area.areaFileName)) << entry->getName();
        EXPECT_GE(area.maxBlockFailures, 1) << entry->getName();
        Array<String> spawns;
        // load() skips unknown archetypes without logging an error, so a misspelt name shows only
        // as a resolved list that is shorter than the list of names in the entry.
        entry->getStringList("MonsterSpawn", spawns);
        EXPECT_EQ(area.monsterSpawn.size(), spawns.size()) << entry->getName() << ": every archetype resolves";
    }
    // Guards against an empty run: with no Area entries the loop would check nothing and the test
    // would still pass.
    EXPECT_GE(count, 4);
    EXPECT_EQ(loading.count(LogWarningLevel), 0);
    EXPECT_EQ(loading.count(LogErrorLevel), 0);
    auto station = load("AreaDerelictStation");
    EXPECT_EQ(station->randomLevelGenerator, RandomLevelGeneratorDungeon);
}

// ---- Links and levels ----

class FakeWorld : public LevelWorldLink {
  public:
    void notifyLevelPrepared(Level&, bool) override {}
    void notifyLevelUnloaded(Level&, bool) override {}
    int getDifficulty() const override { return 0; }
    // The index is the position in the vector, so a test has to give its levels matching index
    // values. Anything outside the vector gives null, which stands for a level that does not
    // exist.
    Level* getLevel(int index) const override
    {
        return index >= 0 && index < static_cast<int>(levels.size()) ? levels[index] : nullptr;
    }
    int composeSlots(int, int) const override { return -1; }
    int getSlotEdge(int) const override { return -1; }
    void linkNeighbors(Level*, Level*, LevelEdgeType) override {}

    std::vector<Level*> levels;
};

TEST(AreaLinks, CanLinkToFollowsSectionsAndExistingLinks)
{
    // Only the addresses of these two ints matter. They serve as two distinct section identities
    // that are compared as pointers and are not real Section objects.
    int sectionA = 0;
    int sectionB = 0;
    Area a, b, c;
    a.section = reinterpret_cast<Section*>(&sectionA);
    b.section = reinterpret_cast<Section*>(&sectionA);
    c.section = reinterpret_cast<Section*>(&sectionB);
    EXPECT_TRUE(a.canLinkTo(&b));
    EXPECT_FALSE(a.canLinkTo(&c));
    // The flag on the asking area is enough to cross into another section; c itself is unchanged.
    a.crossSection = true;
    EXPECT_TRUE(a.canLinkTo(&c));
    // The link is one-way: a now knows b, but b does not know a, as the last check shows.
    a.addLinkedArea(&b);
    EXPECT_TRUE(a.isLinkedTo(&b));
    EXPECT_FALSE(a.canLinkTo(&b)); // already linked, even within one section
    EXPECT_FALSE(b.isLinkedTo(&a));
}

TEST(AreaLinks, GateNamesAndGateLevels)
{
    Area area, other;
    area.entranceGateName = "Entrance";
    area.downGateName = "Down";
    area.upGateName = "Up";
    Level own, foreign;
    own.area = &area;
    own.index = 0;
    foreign.area = &other;
    foreign.index = 1;
    area.levels.push_back(&own);

    FakeWorld world;
    world.levels = {&own, &foreign};
    // The fake world is a local object, so the previous link is saved here and put back before the
    // test ends; otherwise the global would point to a destroyed object.
    LevelWorldLink* previous = gLevelWorldLink;
    gLevelWorldLink = &world;
    // The level index is looked up through the world. Level 0 belongs to this area and gives the
    // down gate. Level 1 belongs to another area and level 7 does not exist, so both give the
    // entrance gate. With false, level 0 gives the up gate.
    EXPECT_EQ(area.getGateName(0, true), "Down");
    EXPECT_EQ(area.getGateName(1, true), "Entrance");
    EXPECT_EQ(area.getGateName(7, true), "Entrance");
    EXPECT_EQ(area.getGateName(0, false), "Up");
    gLevelWorldLink = previous;

    EXPECT_FALSE(area.hasGateLevel());
    EXPECT_EQ(area.getGateLevelIndex(), -1);
    // spawnGate alone is not enough: placeJumpGate acts only when the area is also used. The area
    // has a single level, so the gate has to land on that one.
    area.spawnGate = true;
    area.placeJumpGate(); // not used yet: nothing
    EXPECT_FALSE(own.hasJumpGate);
    area.used = true;
    area.placeJumpGate();
    EXPECT_TRUE(own.hasJumpGate);
    EXPECT_EQ(area.findGateLevel(), &own);
    EXPECT_EQ(area.getGateLevelIndex(), 0);
}

} // namespace
