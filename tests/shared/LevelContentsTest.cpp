// Level contents: spawn tables, monster types, quest spawns, places, the
// jump gate, connectors and the display name.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/LevelContents.h"

#include "../support/LogCapture.h"
#include "../support/RulesTestSystems.h"

namespace {

// Fixture that owns the areas, levels and monster types a test builds. The make helpers return raw
// pointers into these stores, so a test can link objects freely and never deletes them. GoogleTest
// builds a new fixture for each test, so nothing in these vectors carries over.
class LevelContentsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so no
        // test goes on without the rules and the "contents" fixture pack.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Commands | TestSystem::UserVars,
                                 fixturePack("contents")));
        // Fixed seeds make the random tests repeat exactly. The trap draws below use stream 0 and
        // the random positions use stream 1, so both are set.
        setRandomSeed(0, 7);
        setRandomSeed(1, 11);
    }

    // Levels go first because each keeps a raw pointer to its area, and both go while the engine
    // is still running.
    void TearDown() override
    {
        levels.clear();
        areas.clear();
        engine.stop();
    }

    // An Area read from the fixture entry, or a bare one for an empty name.
    Area* makeArea(const String& entryName = String())
    {
        areas.push_back(std::make_unique<Area>());
        Area* area = areas.back().get();
        if (!entryName.empty()) {
            DatabaseEntry* entry = gDatabase->findEntry(entryName);
            // A missing entry is recorded as a failure and a bare area is still returned.
            // ASSERT_NE can't be used here, since it needs a function that returns void.
            EXPECT_NE(entry, nullptr) << entryName;
            if (entry)
                area->load(entry);
        }
        return area;
    }

    // The index is the level's place in the store, so the first level of a test has index 0 and
    // the next has 1. A null area is allowed; the name test uses one.
    Level* makeLevel(Area* area, int monsterLevel = 1)
    {
        levels.push_back(std::make_unique<Level>());
        Level* level = levels.back().get();
        level->index = static_cast<int>(levels.size()) - 1;
        level->area = area;
        level->monsterLevel = monsterLevel;
        return level;
    }

    // The type starts without links that a test could rely on; tests set parent and child
    // themselves after the call.
    MonsterType* makeType(float spawnChance, MonsterRarity rarity = MonsterRarityNormal)
    {
        types.push_back(std::make_unique<MonsterType>());
        MonsterType* type = types.back().get();
        type->spawnChance = spawnChance;
        type->rarity = rarity;
        return type;
    }

    // Keeps the order of the records, so comparing the result checks the order as well as the
    // contents. A record without an entry shows as "-" instead of being dropped.
    static std::vector<String> names(const SpawnList& list)
    {
        std::vector<String> out;
        for (const SimpleSpawnInfo* info : list.records)
            out.push_back(info->entry ? info->entry->getName() : String("-"));
        return out;
    }

    // Uses x and y alone. The level number is ignored, so callers check that separately.
    static float distanceFromCentre(const Position& p)
    {
        return (Vector2(p.x, p.y) - Vector2(gGameRules->levelWidth * 0.5f, gGameRules->levelHeight * 0.5f))
            .length();
    }

    // The bounds are half open: 0 is inside, while a coordinate equal to the level width or height
    // is already outside.
    static bool inLevel(const Position& p, int index)
    {
        return p.level == index && p.x >= 0.0f && p.y >= 0.0f && p.x < gGameRules->levelWidth &&
               p.y < gGameRules->levelHeight;
    }

    TestEngine engine;
    // Each object has its own heap allocation, so a growing vector moves just the owning pointers
    // and the raw pointers handed out earlier stay valid.
    std::vector<std::unique_ptr<Area>> areas;
    std::vector<std::unique_ptr<Level>> levels;
    std::vector<std::unique_ptr<MonsterType>> types;
};

// ---- Spawn tables ----

TEST_F(LevelContentsTest, SpawnListsFollowTheAreaEntryAndMinLevel)
{
    // The name lists are the expected records in order; the two totals are the sums of their
    // chances. In the first case the traps weigh 3 for TrapMine and 1 for TrapSpark, which gives
    // 4.
    struct Case {
        const char* area;
        int monsterLevel;
        std::vector<String> chests, traps, objects, stars, planets;
        float chestTotal, trapTotal;
    };
    const std::vector<Case> cases = {
        // Chests come from the entry alone when it lists any; the other
        // tables gather the whole Base chain; missing entries are skipped.
        {"AreaSpawnOwn", 10, {"ChestRich"}, {"TrapMine", "TrapSpark"}, {}, {"StarYellow"}, {"TrapSpark"}, 1, 4},
        // MinLevel 10 is above monster level 9.
        {"AreaSpawnOwn", 9, {}, {"TrapMine", "TrapSpark"}, {}, {"StarYellow"}, {"TrapSpark"}, 0, 4},
        // Without own chests the nearest Base that lists some gives them.
        {"AreaSpawnInherited", 1, {"ChestPlain"}, {"TrapSpark"}, {}, {"StarYellow"}, {}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.area) + " level " + std::to_string(c.monsterLevel));
        Level* level = makeLevel(makeArea(c.area), c.monsterLevel);
        level->initSpawnLists();
        EXPECT_EQ(names(level->chestSpawns), c.chests);
        EXPECT_EQ(names(level->trapSpawns), c.traps);
        EXPECT_EQ(names(level->objectSpawns), c.objects);
        EXPECT_EQ(names(level->starSpawns), c.stars);
        EXPECT_EQ(names(level->planetSpawns), c.planets);
        EXPECT_FLOAT_EQ(level->chestSpawns.totalChance, c.chestTotal);
        EXPECT_FLOAT_EQ(level->trapSpawns.totalChance, c.trapTotal);
        // Fatal on null, because the next check reads the star's name through this pointer.
        ASSERT_NE(level->star, nullptr);
        EXPECT_EQ(level->star->getName(), "StarYellow");

        // Building again empties the lists first.
        level->initSpawnLists();
        EXPECT_EQ(names(level->trapSpawns), c.traps);
        EXPECT_FLOAT_EQ(level->trapSpawns.totalChance, c.trapTotal);
    }
}

TEST_F(LevelContentsTest, WeightedDrawNeedsTheSumToExceedR)
{
    SpawnList list;
    DatabaseEntry* first = gDatabase->findEntry("TrapSpark");
    DatabaseEntry* second = gDatabase->findEntry("TrapMine");
    list.records.push_back(new SimpleSpawnInfo{1.0f, first});
    list.records.push_back(new SimpleSpawnInfo{3.0f, second});
    // The records were pushed by hand, so the total has to be set by hand too: 1 + 3 = 4.
    list.totalChance = 4.0f;

    // The running sum is 1 after the first record and 4 after the second. With r = 0.5 the first
    // sum already exceeds it; with r = 1.0 the sum of 1 is not greater, so the second record wins;
    // with r = 4.0 no sum exceeds it and the result is null.
    const struct {
        float r;
        DatabaseEntry* expected;
    } cases[] = {{0.0f, first}, {0.5f, first}, {1.0f, second}, {3.5f, second}, {4.0f, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(pickSpawnEntryAt(list, c.r), c.expected) << "r = " << c.r;

    // Whatever the stream gives, a draw lands on one of the two.
    for (int i = 0; i < 50; ++i) {
        DatabaseEntry* drawn = pickSpawnEntry(list, 0);
        EXPECT_TRUE(drawn == first || drawn == second);
    }
}

TEST_F(LevelContentsTest, DrawsFromEmptyOrWeightlessListsGiveNothing)
{
    // initSpawnLists is not called, so all five lists are still empty and each draw has to answer
    // null.
    Level* level = makeLevel(makeArea());
    EXPECT_EQ(level->pickChestSpawn(), nullptr);
    EXPECT_EQ(level->pickTrapSpawn(), nullptr);
    EXPECT_EQ(level->pickObjectSpawn(), nullptr);
    EXPECT_EQ(level->pickPlanetSpawn(), nullptr);
    EXPECT_EQ(level->pickStarSpawn(), nullptr);

    // A weightless list makes no draw at all: the stream stays where it was.
    level->trapSpawns.records.push_back(new SimpleSpawnInfo{0.0f, gDatabase->findEntry("TrapSpark")});
    // Had the draw above used up a number, next would be the second value after seed 5 and would
    // not match the first value read after seeding again.
    setRandomSeed(0, 5);
    EXPECT_EQ(level->pickTrapSpawn(), nullptr);
    const uint32_t next = randomNext(0);
    setRandomSeed(0, 5);
    EXPECT_EQ(randomNext(0), next);
}

TEST_F(LevelContentsTest, ScalingChangesTheTotalAndKeepsTheRecord)
{
    Level* level = makeLevel(makeArea("AreaSpawnOwn"), 10);
    level->initSpawnLists();
    DatabaseEntry* spark = gDatabase->findEntry("TrapSpark");

    // A factor of 0 takes TrapSpark's chance of 1 off the total, 4 - 1 = 3, but leaves its record
    // listed. The draws that follow must therefore skip a record that is still there.
    level->scaleSpawnChances(spark, 0.0f);
    EXPECT_EQ(names(level->trapSpawns), (std::vector<String>{"TrapMine", "TrapSpark"}));
    EXPECT_FLOAT_EQ(level->trapSpawns.totalChance, 3.0f);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(level->pickTrapSpawn()->getName(), "TrapMine");
    // The planet list is its own.
    EXPECT_FLOAT_EQ(level->planetSpawns.totalChance, 1.0f);

    // The planet list has its own scaling call: its total goes from 1 to 2.5, while the traps,
    // which hold the same entry, stay at 3.
    level->scalePlanetSpawnChance(spark, 2.5f);
    EXPECT_FLOAT_EQ(level->planetSpawns.totalChance, 2.5f);
    EXPECT_FLOAT_EQ(level->trapSpawns.totalChance, 3.0f);

    // The factor multiplies the current chance: TrapMine goes from 3 to 6. TrapSpark was scaled to
    // 0 before and adds nothing.
    level->scaleSpawnChances(gDatabase->findEntry("TrapMine"), 2.0f);
    EXPECT_FLOAT_EQ(level->trapSpawns.totalChance, 6.0f);
}

TEST_F(LevelContentsTest, PlanetEnhancementComesFromTheStar)
{
    Level* level = makeLevel(makeArea());
    EXPECT_EQ(level->pickPlanetEnhancement(), nullptr); // no star

    // Chance 0 never succeeds, chance 1 always does.
    level->star = gDatabase->findEntry("StarYellow");
    // Repeated so that an entry with chance 0 coming through now and then would show up.
    for (int i = 0; i < 20; ++i) {
        DatabaseEntry* enhancement = level->pickPlanetEnhancement();
        ASSERT_NE(enhancement, nullptr);
        EXPECT_EQ(enhancement->getName(), "EnhancementRings");
    }

    // Names and chances of different lengths give nothing.
    level->star = gDatabase->findEntry("StarLopsided");
    EXPECT_EQ(level->pickPlanetEnhancement(), nullptr);
}

// ---- Monster types ----

TEST_F(LevelContentsTest, AddingATypeBringsItsParentAndChildOnce)
{
    Level* level = makeLevel(makeArea());
    MonsterType* type = makeType(2.0f);
    MonsterType* parent = makeType(3.0f);
    MonsterType* child = makeType(5.0f);
    type->parent = parent;
    type->child = child;
    parent->child = type; // a loop must not run away

    // The result is a position counted from 1. The type itself comes first, then its parent, then
    // its child, and the chances add up to 2 + 3 + 5 = 10.
    EXPECT_EQ(level->addMonsterType(type), 1);
    EXPECT_EQ(level->monsterTypes, (Array<MonsterType*>{type, parent, child}));
    EXPECT_FLOAT_EQ(level->monsterTypeChanceTotal, 10.0f);

    // Adding a type that is already listed returns its existing position, 3 for the child, and
    // leaves the total alone. Zero is kept for "not added", as with null.
    EXPECT_EQ(level->addMonsterType(child), 3);
    EXPECT_EQ(level->addMonsterType(type), 1);
    EXPECT_FLOAT_EQ(level->monsterTypeChanceTotal, 10.0f);
    EXPECT_EQ(level->addMonsterType(nullptr), 0);
}

TEST_F(LevelContentsTest, OnlyNormalTypesAreAdded)
{
    for (MonsterRarity rarity : {MonsterRarityCommon, MonsterRarityUnique}) {
        SCOPED_TRACE(static_cast<int>(rarity));
        Level* level = makeLevel(makeArea());
        MonsterType* type = makeType(1.0f, rarity);
        // Both relatives are Normal and could be added by themselves, so the empty list shows that
        // a refused type does not bring them in either.
        type->parent = makeType(1.0f);
        type->child = makeType(1.0f);
        EXPECT_EQ(level->addMonsterType(type), 0);
        EXPECT_TRUE(level->monsterTypes.empty());
        EXPECT_FLOAT_EQ(level->monsterTypeChanceTotal, 0.0f);
    }
}

TEST_F(LevelContentsTest, UsesMonsterTypeLooksAtTheParent)
{
    Level* level = makeLevel(makeArea());
    MonsterType* parent = makeType(1.0f);
    MonsterType* child = makeType(1.0f);
    MonsterType* chosen = makeType(1.0f);
    // The child is in neither list itself; it counts as used solely because its parent is a
    // candidate.
    child->parent = parent;
    level->candidateMonsterTypes.push_back(parent);
    // This one goes into the chosen types, not the candidates, so the checks below cover both
    // lists.
    level->addMonsterType(chosen);

    EXPECT_TRUE(level->usesMonsterType(parent));
    EXPECT_TRUE(level->usesMonsterType(child));
    EXPECT_TRUE(level->usesMonsterType(chosen));
    EXPECT_FALSE(level->usesMonsterType(makeType(1.0f)));
    EXPECT_FALSE(level->usesMonsterType(nullptr));
}

TEST_F(LevelContentsTest, ChoosingRoundsTheLevelAndHappensOnce)
{
    Level* level = makeLevel(makeArea());
    // Rounds to the nearest whole level with the half going up: 4.5 becomes 5, and 7.4 further
    // down becomes 7.
    level->chooseMonsterTypes(4.5f);
    EXPECT_EQ(level->monsterLevel, 5);
    // The flag is set even though the bare area yields no types, so an empty list does not mean
    // that choosing is still to be done.
    EXPECT_TRUE(level->monsterTypesChosen);

    // A later call still sets the level but draws nothing new.
    level->area->numMonsterTypesToUse = 3;
    level->chooseMonsterTypes(7.4f);
    EXPECT_EQ(level->monsterLevel, 7);
    EXPECT_TRUE(level->monsterTypes.empty());
}

TEST_F(LevelContentsTest, QuestSpawnsAreKeyedBySourceAndReuseFreedRecords)
{
    Level* level = makeLevel(makeArea());
    // Made-up addresses that serve as keys. They point to no object, so the quest spawn code may
    // compare them but must not read through them.
    auto* questA = reinterpret_cast<WorldModifier*>(0x10);
    auto* questB = reinterpret_cast<WorldModifier*>(0x20);
    MonsterType* wolf = makeType(2.0f);
    MonsterType* pup = makeType(1.0f);
    wolf->child = pup;

    level->addQuestSpawn(wolf, 2.0f, questA);
    // The wolf brings its child along, and the factor applies to both: 2 * 2 + 1 * 2 = 6.
    ASSERT_EQ(level->questSpawns.size(), 2u);
    EXPECT_FLOAT_EQ(level->questSpawnChanceTotal, 6.0f);
    level->addQuestSpawn(wolf, 2.0f, questA); // same type and source: nothing new
    EXPECT_EQ(level->questSpawns.size(), 2u);
    level->addQuestSpawn(nullptr, 1.0f, questA);
    EXPECT_EQ(level->questSpawns.size(), 2u);

    MonsterType* bat = makeType(4.0f);
    // Chance 4 times factor 0.5 adds 2, so the total goes from 6 to 8.
    level->addQuestSpawn(bat, 0.5f, questB);
    EXPECT_EQ(level->questSpawns.size(), 3u);
    EXPECT_FLOAT_EQ(level->questSpawnChanceTotal, 8.0f);

    // Removal clears the records in place and takes their 6 off the total. Nothing is shifted, so
    // the bat stays at index 2 behind two free records.
    level->removeQuestSpawns(questA);
    EXPECT_FLOAT_EQ(level->questSpawnChanceTotal, 2.0f);
    EXPECT_EQ(level->questSpawns[0].monsterType, nullptr);
    EXPECT_EQ(level->questSpawns[1].monsterType, nullptr);
    EXPECT_EQ(level->questSpawns[2].monsterType, bat);

    // The freed first record is taken again; the array does not grow.
    MonsterType* crab = makeType(1.0f);
    level->addQuestSpawn(crab, 1.0f, questA);
    EXPECT_EQ(level->questSpawns.size(), 3u);
    EXPECT_EQ(level->questSpawns[0].monsterType, crab);
    EXPECT_EQ(level->questSpawns[0].source, questA);
    EXPECT_FLOAT_EQ(level->questSpawnChanceTotal, 3.0f);
}

TEST_F(LevelContentsTest, QuestSpawnIfUsedNeedsTheLevelToUseTheType)
{
    Level* level = makeLevel(makeArea());
    auto* quest = reinterpret_cast<WorldModifier*>(0x10);
    MonsterType* used = makeType(1.0f);
    MonsterType* unused = makeType(1.0f);
    level->addMonsterType(used);

    // The type is neither chosen nor a candidate and has no parent that is, so the call adds
    // nothing.
    level->addQuestSpawnIfUsed(unused, 1.0f, quest);
    EXPECT_TRUE(level->questSpawns.empty());
    level->addQuestSpawnIfUsed(used, 1.0f, quest);
    ASSERT_EQ(level->questSpawns.size(), 1u);
    EXPECT_EQ(level->questSpawns[0].monsterType, used);

    level->addQuestSpawnsOfArchetype(nullptr, 1.0f, quest);
    EXPECT_EQ(level->questSpawns.size(), 1u);
}

TEST_F(LevelContentsTest, SpawnMonsterDrawCoversTypesAndQuestSpawns)
{
    Level* level = makeLevel(makeArea(), 6);
    int outLevel = 0;
    // The out level is written even when there is no monster to return.
    EXPECT_EQ(level->pickSpawnMonster(outLevel), nullptr);
    EXPECT_EQ(outLevel, 6);

    // Only quest spawns, one of them freed: always the live one.
    auto* quest = reinterpret_cast<WorldModifier*>(0x10);
    auto* other = reinterpret_cast<WorldModifier*>(0x20);
    MonsterType* gone = makeType(5.0f);
    MonsterType* live = makeType(1.0f);
    // The type that is removed has the larger chance, 5 against 1. A draw that still counted the
    // freed record would soon return something other than the live type.
    level->addQuestSpawn(gone, 1.0f, other);
    level->addQuestSpawn(live, 1.0f, quest);
    level->removeQuestSpawns(other);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(level->pickSpawnMonsterType(), live);

    // With ordinary types too, both kinds come up and nothing else.
    MonsterType* ordinary = makeType(1.0f);
    level->addMonsterType(ordinary);
    // A comparison adds 1 or 0 to its counter. The two counts reaching 200 together proves that no
    // draw gave null or the removed type.
    int ordinaryCount = 0, liveCount = 0;
    for (int i = 0; i < 200; ++i) {
        MonsterType* drawn = level->pickSpawnMonsterType();
        ordinaryCount += drawn == ordinary;
        liveCount += drawn == live;
    }
    EXPECT_EQ(ordinaryCount + liveCount, 200);
    EXPECT_GT(ordinaryCount, 0);
    EXPECT_GT(liveCount, 0);
}

// ---- Places ----

TEST_F(LevelContentsTest, RandomPositionStaysInTheLaidOutColumns)
{
    Area* area = makeArea();
    area->maxBlockWidth = 3;
    Level* level = makeLevel(area);
    // At zero the ring around the star is not used, so positions spread over the laid-out columns;
    // the next test sets a distance and gets the ring.
    gGameRules->outOfLevelDistance = 0.0f;
    for (int i = 0; i < 300; ++i) {
        const Position p = level->getRandomPosition();
        ASSERT_TRUE(inLevel(p, level->index)) << p.x << " " << p.y;
        // Three blocks are the columns 0 to 2, so x stays below the left edge of column 3. The
        // setting limits x alone; y may use the whole height.
        EXPECT_LT(p.x, 3 * gGameRules->blockWidth);
    }
}

TEST_F(LevelContentsTest, RandomPositionAndGateUseTheRingAroundTheStar)
{
    Level* level = makeLevel(makeArea());
    gGameRules->outOfStarDistance = 10.0f;
    gGameRules->outOfLevelDistance = 20.0f;
    for (int i = 0; i < 100; ++i) {
        const float d = distanceFromCentre(level->getRandomPosition());
        // The small margin allows for float rounding when a position lies right on the edge of the
        // ring.
        EXPECT_GE(d, 10.0f - 1e-3f);
        EXPECT_LE(d, 20.0f + 1e-3f);
    }

    // The gate has a ring of its own, 2 to 16 from the centre with these settings, so it may stand
    // closer to the star than a random position can.
    level->placeJumpGate();
    EXPECT_TRUE(level->hasJumpGate);
    EXPECT_EQ(level->jumpGatePosition.level, level->index);
    const float d = distanceFromCentre(level->jumpGatePosition);
    EXPECT_GE(d, 2.0f - 1e-3f);
    EXPECT_LE(d, 16.0f + 1e-3f);
}

TEST_F(LevelContentsTest, RandomPositionGivesUpWithALogLine)
{
    Level* level = makeLevel(makeArea());
    // A star distance beyond the level distance puts the whole ring outside
    // the level.
    gGameRules->outOfStarDistance = 300.0f;
    gGameRules->outOfLevelDistance = 20.0f;
    // Must exist before the call, so that the line is caught. One line is expected for the whole
    // search, not one for each try.
    LogCapture log;
    const Position p = level->getRandomPosition();
    EXPECT_EQ(log.countContaining("no open random position"), 1);
    EXPECT_EQ(p.level, level->index);
    // After giving up, the result is the centre of this level, still a usable position with the
    // right level number.
    EXPECT_FLOAT_EQ(p.x, gGameRules->levelWidth * 0.5f);
    EXPECT_FLOAT_EQ(p.y, gGameRules->levelHeight * 0.5f);
}

TEST_F(LevelContentsTest, RandomPositionInBlockStaysInThatBlock)
{
    Level* level = makeLevel(makeArea());
    const float w = gGameRules->blockTileWidth * gGameRules->tileWidth;
    const float h = gGameRules->blockTileHeight * gGameRules->tileHeight;
    for (int i = 0; i < 100; ++i) {
        // The arguments are column, then row: block 1 2 covers x from w up to 2w and y from 2h up
        // to 3h, with the upper edges excluded.
        const Position p = level->getRandomPositionInBlock(1, 2);
        ASSERT_TRUE(inLevel(p, level->index));
        EXPECT_GE(p.x, w);
        EXPECT_LT(p.x, 2 * w);
        EXPECT_GE(p.y, 2 * h);
        EXPECT_LT(p.y, 3 * h);
    }

    // A block outside the level has no place: give up, say so.
    LogCapture log;
    const Position p = level->getRandomPositionInBlock(9, 0);
    EXPECT_EQ(log.countContaining("no random position found in block 9 0"), 1);
    EXPECT_EQ(p.level, level->index);
}

TEST_F(LevelContentsTest, StairsUseTheAreaPlacesWhenGiven)
{
    Area* area = makeArea();
    // One coordinate that isn't zero is enough for a place to count as given. Exactly (0, 0), as
    // for the way down, means that the area has none.
    area->upPosition = Vector2(5.0f, 0.0f);
    area->downPosition = Vector2(0.0f, 0.0f);
    Level* level = makeLevel(area);

    const Position up = level->getUpPosition();
    EXPECT_EQ(up.level, level->index);
    EXPECT_FLOAT_EQ(up.x, 5.0f);
    EXPECT_FLOAT_EQ(up.y, 0.0f);

    // No down place: a random open one, which draws on stream 1.
    setRandomSeed(1, 3);
    const Position down = level->getDownPosition();
    // Seeding again replays the same numbers, so equal positions show that the way down is the
    // plain random position, with no extra draw on stream 1 before it.
    setRandomSeed(1, 3);
    const Position again = level->getRandomPosition();
    EXPECT_FLOAT_EQ(down.x, again.x);
    EXPECT_FLOAT_EQ(down.y, again.y);
    EXPECT_TRUE(inLevel(down, level->index));
}

TEST_F(LevelContentsTest, ConnectorsKeepWhatTheyAreGiven)
{
    Level* level = makeLevel(makeArea());
    level->addConnector(Position(0, Vector2(1.0f, 2.0f)), 4, 1, true, 2);
    level->addConnector(Position(0, Vector2(3.0f, 4.0f)), 5, 0, false, 3);
    ASSERT_EQ(level->getNumConnectors(), 2);
    Position position;
    int target = 0, targetConnector = 0, type = 0;
    // Despite its name, the call takes the connector's index and hands the type back: index 1 is
    // the second connector, whose type is 3. The down flag is not among the results, so it is read
    // from the array below.
    level->getConnectorWithType(1, position, target, targetConnector, type);
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_EQ(target, 5);
    EXPECT_EQ(targetConnector, 0);
    EXPECT_EQ(type, 3);
    EXPECT_TRUE(level->connectors[0].down);
    EXPECT_FALSE(level->connectors[1].down);
}

// ---- Name ----

TEST_F(LevelContentsTest, NameComesFromTheAreaAndTheDepth)
{
    Area* area = makeArea();
    area->name = "Rift";
    // At depth 0 the area name stands alone; at depth 2 it goes through the localized pattern
    // together with the number. The expected text is built by the same makeKey call, so the test
    // does not depend on a translation.
    const struct {
        int depth;
        String expected;
    } cases[] = {
        {0, "Rift"},
        {2, LocalizationSystem::makeKey("DungeonLevelName", "%s %d", "Rift", 2)},
    };
    for (const auto& c : cases) {
        Level* level = makeLevel(area);
        level->depth = c.depth;
        EXPECT_EQ(level->getName(), c.expected) << "depth " << c.depth;
        // Made once and kept.
        area->name = "Other";
        EXPECT_EQ(level->getName(), c.expected);
        // Both cases share the area, and the next level builds its name from it, so the name must
        // be put back.
        area->name = "Rift";
    }

    // Without an area there is nothing to build from, and the name is empty.
    EXPECT_EQ(makeLevel(nullptr)->getName(), "");
    Level* named = makeLevel(area);
    // A name that is already set wins over the area's.
    named->name = "Harbour";
    EXPECT_EQ(named->getName(), "Harbour");
}

TEST_F(LevelContentsTest, StarLevelsUseTheStarName)
{
    Area* area = makeArea();
    area->name = "Rift";
    Level* level = makeLevel(area);
    // Has to come before the star name is set, because setting a seed clears it.
    level->setSeed(1);
    level->star = gDatabase->findEntry("StarYellow");
    level->starName = "Vela";
    EXPECT_EQ(level->getName(), "Vela");
    // The star name is returned without being stored as the level's own name. If it were stored,
    // it would outlive the change of seed below.
    EXPECT_TRUE(level->name.empty());

    // A new seed forgets the star name; without a name generator none is made.
    level->setSeed(2);
    // The area is still called "Rift", yet a level with a star does not fall back to that name.
    EXPECT_EQ(level->getName(), "");
}

} // namespace
