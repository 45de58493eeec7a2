// Planet types and space background definitions, read from small packs
// through the game rules.
#include <vector>

#include "assets/Skin.h"
#include "core/RandomGenerator.h"
#include "rules/BackgroundDefinition.h"
#include "rules/GameRules.h"
#include "rules/PlanetType.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

// Loads short definition texts into new game rules and checks the records that come out: parsed
// keys, links between planet types, production formulas and randomly placed backgrounds. A test
// calls loadRules first and then fetches records by name through planet() or background(), which
// read the global gGameRules. Tests that compare two random instances set the same seed before
// creating each one, so that a difference can only come from the definitions. The last test loads
// the shipped data instead and checks rules that must hold for its records.
class PlanetTypeTest : public RulesPackFixture {
  protected:
    // Set in the constructor so the keys are in place before a test calls loadRules. The position
    // bounds in the background tests follow from them: half a level beyond either side, so x runs
    // from -640 to 1280 + 640 = 1920 and y from -480 to 960 + 480 = 1440. Changing the tile counts
    // or the tile size means changing those bounds too.
    PlanetTypeTest()
    {
        // Levels are 40 x 30 tiles of 32 units: 1280 x 960.
        gameSystemKeys = "    Version 1.030\n"
                         "    TileSize 32\n"
                         "    GridSize 8\n"
                         "    LevelTileWidth 40\n"
                         "    LevelTileHeight 30\n"
                         "    BlockTileWidth 10\n"
                         "    BlockTileHeight 10\n";
    }

    void TearDown() override
    {
        // The loader is set outside the fixture object and would outlive the test that installed
        // it. Clearing it here also covers a test that left early on a failed ASSERT.
        setModelShaderLoader(nullptr);
        RulesPackFixture::TearDown();
    }

    // A pack of a GameSystem entry and one file of the type, loaded into new
    // rules.
    void loadRules(const char* type, const char* text) { createRules({{"Defs.gdb", type, text}}); }

    // A missing name is recorded as a failure but does not stop the test, and the null pointer is
    // still returned. A caller that goes on to read fields should assert on the result first.
    const PlanetType* planet(const char* name)
    {
        const PlanetType* type = gGameRules->findPlanetType(name);
        EXPECT_NE(type, nullptr) << name;
        return type;
    }
    // Searches the list by name, because findBackground is keyed by database entry instead.
    const BackgroundDefinition* background(const char* name) { return record(gGameRules->backgrounds, name); }
};

// ---- Planet types ----

const char* const planetsText =
    "Garden { Type PlanetType Name \"$$PlanetTypeGarden$$\" MaxPopulationMult 2\n"
    "    BaseFoodProduced 10 FoodProducedPerPop 0.5\n"
    "    BaseMineralsProduced 4 MineralsProducedPerPop 0.25 MineralsMultPerLevel 0.1\n"
    "    BaseTechnologyProduced 2 TechnologyProducedPerPop 0.125 TechnologyMultPerLevel -0.5\n"
    "    BaseMoneyProduced 6 MoneyProducedPerPop 0.5 MoneyMultPerLevel 0.25\n"
    "    DegradePlanetType Desert MinLevel 3 }\n"
    "Desert { Type PlanetType Name Desert DegradePlanetType Rock }\n"
    "Rock { Type PlanetType }\n";

// Garden names Desert and Desert names Rock, each before the named type appears in the text, so
// the links can only be right if they are resolved after all three are read.
TEST_F(PlanetTypeTest, PlanetTypeReadsItsKeysAndLinksLaterTypes)
{
    loadRules("PlanetType", planetsText);
    ASSERT_EQ(gGameRules->planetTypes.size(), 3u);
    const PlanetType* garden = planet("Garden");
    ASSERT_NE(garden, nullptr);
    // The text token is kept as written; reading the record does not translate it.
    EXPECT_EQ(garden->name, "$$PlanetTypeGarden$$");
    EXPECT_FLOAT_EQ(garden->maxPopulationMult, 2.0f);
    EXPECT_FLOAT_EQ(garden->baseFoodProduced, 10.0f);
    EXPECT_FLOAT_EQ(garden->foodProducedPerPop, 0.5f);
    EXPECT_FLOAT_EQ(garden->baseMineralsProduced, 4.0f);
    EXPECT_FLOAT_EQ(garden->mineralsProducedPerPop, 0.25f);
    EXPECT_FLOAT_EQ(garden->mineralsMultPerLevel, 0.1f);
    EXPECT_FLOAT_EQ(garden->baseTechnologyProduced, 2.0f);
    EXPECT_FLOAT_EQ(garden->technologyProducedPerPop, 0.125f);
    EXPECT_FLOAT_EQ(garden->technologyMultPerLevel, -0.5f);
    EXPECT_FLOAT_EQ(garden->baseMoneyProduced, 6.0f);
    EXPECT_FLOAT_EQ(garden->moneyProducedPerPop, 0.5f);
    EXPECT_FLOAT_EQ(garden->moneyMultPerLevel, 0.25f);
    EXPECT_EQ(garden->degradePlanetType, "Desert");
    EXPECT_EQ(garden->minLevel, 3);

    // Degrade links reach types read after them and end at a type without one.
    EXPECT_EQ(garden->degradeType, planet("Desert"));
    EXPECT_EQ(planet("Desert")->degradeType, planet("Rock"));
    const PlanetType* rock = planet("Rock");
    EXPECT_EQ(rock->degradeType, nullptr);
    // Rock has no key but its type, so these are the defaults. A missing name stays empty and does
    // not fall back to the entry name.
    EXPECT_EQ(rock->name, "");
    EXPECT_FLOAT_EQ(rock->maxPopulationMult, 0.0f);
    EXPECT_EQ(rock->minLevel, 0);

    // Look-up by exact entry name.
    EXPECT_EQ(gGameRules->findPlanetType(""), nullptr);
    // Differs from an existing entry only in case, which is enough to miss.
    EXPECT_EQ(gGameRules->findPlanetType("garden"), nullptr);
    EXPECT_EQ(gGameRules->findPlanetType("Moon"), nullptr);
    // Counted after the failed look-ups above, so this also shows that asking for an unknown type
    // logs neither a warning nor an error.
    EXPECT_EQ(log.count(LogWarningLevel) + log.count(LogErrorLevel), 0);
}

TEST_F(PlanetTypeTest, PopulationAndProductionFollowTheirFormulas)
{
    loadRules("PlanetType", planetsText);
    const PlanetType* garden = planet("Garden");
    ASSERT_NE(garden, nullptr);

    // The bonus is added to the type's multiplier before the size is applied: 5 x (2 + 0.5) =
    // 12.5. Scaling the multiplier by the bonus would give 5 x 2 x 1.5 = 15.
    EXPECT_FLOAT_EQ(garden->getMaxPopulation(5, 0.5f), 12.5f);
    EXPECT_FLOAT_EQ(garden->getMaxPopulation(0, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(garden->getFoodProduction(100.0f, 0.0f), 60.0f);  // 0.5 x 100 + 10
    EXPECT_FLOAT_EQ(garden->getFoodProduction(100.0f, 0.25f), 85.0f); // 0.75 x 100 + 10

    // The three production methods share one signature, so a member pointer lets one table drive
    // them all. The level bonus is (level - 1) x the per-level value, and levels below 1 count as
    // no bonus. A positive bonus multiplies by 1 + bonus: minerals at level 6 give 14 x (1 + 5 x
    // 0.1) = 21. A negative one divides by 1 + its size: technology at level 3 has 2 x -0.5 = -1,
    // so 4 / 2 = 2, where multiplying by 1 - 1 would wipe out the output.
    struct Case {
        const char* what;
        float (PlanetType::*production)(float, int) const;
        float population;
        int level;
        float expected;
    } cases[] = {
        // Money: 0.5 x 100 + 6 = 56; per level 0.25.
        {"money, level 1: no factor", &PlanetType::getMoneyProduction, 100.0f, 1, 56.0f},
        {"money, level 0: no factor", &PlanetType::getMoneyProduction, 100.0f, 0, 56.0f},
        {"money, level -4: no factor", &PlanetType::getMoneyProduction, 100.0f, -4, 56.0f},
        {"money, level 2: 1 + 0.25", &PlanetType::getMoneyProduction, 100.0f, 2, 70.0f},
        {"money, level 3: 1 + 0.5", &PlanetType::getMoneyProduction, 100.0f, 3, 84.0f},
        {"money, no people", &PlanetType::getMoneyProduction, 0.0f, 3, 9.0f},
        // Minerals: 0.25 x 40 + 4 = 14; per level 0.1.
        {"minerals, level 1", &PlanetType::getMineralsProduction, 40.0f, 1, 14.0f},
        {"minerals, level 6: 1 + 0.5", &PlanetType::getMineralsProduction, 40.0f, 6, 21.0f},
        // Technology: 0.125 x 16 + 2 = 4; a negative bonus divides.
        {"technology, level 1", &PlanetType::getTechnologyProduction, 16.0f, 1, 4.0f},
        {"technology, level 3: 1 / (1 + 1)", &PlanetType::getTechnologyProduction, 16.0f, 3, 2.0f},
    };
    // The inner parentheses are required, since a call binds tighter than the ->* operator.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ((garden->*c.production)(c.population, c.level), c.expected) << c.what;
}

// The text is a token with two arguments, each closed by @@: the size name, then the type name.
// For a size of 0 or less the first argument is empty but its @@ stays, so the type name remains
// the second argument.
TEST_F(PlanetTypeTest, SizeTypeNameCarriesTheSizeTokenAndTheTypeName)
{
    loadRules("PlanetType", planetsText);
    const PlanetType* garden = planet("Garden");
    const PlanetType* desert = planet("Desert");
    struct Case {
        const PlanetType* type;
        int size;
        const char* text;
    } cases[] = {
        {garden, 3, "$$PlanetSizeTypeName~<$$PlanetSizeName3$$@@$$PlanetTypeGarden$$@@>~$$"},
        {desert, 12, "$$PlanetSizeTypeName~<$$PlanetSizeName12$$@@Desert@@>~$$"},
        // No size: an empty size name.
        {desert, 0, "$$PlanetSizeTypeName~<@@Desert@@>~$$"},
        {desert, -2, "$$PlanetSizeTypeName~<@@Desert@@>~$$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type->getSizeTypeName(c.size), c.text) << c.size;
}

TEST_F(PlanetTypeTest, DegradeLoopsAreCutWithALogLine)
{
    // Four situations in one pack: a type that names itself, a loop of three (Ash, Cinder, Slag),
    // a type that leads into that loop from outside (Lava), and a name that matches no entry
    // (Ghost).
    loadRules("PlanetType", "Ouroboros { Type PlanetType DegradePlanetType Ouroboros }\n"
                            "Ash { Type PlanetType DegradePlanetType Cinder }\n"
                            "Cinder { Type PlanetType DegradePlanetType Slag }\n"
                            "Slag { Type PlanetType DegradePlanetType Ash }\n"
                            "Lava { Type PlanetType DegradePlanetType Ash }\n"
                            "Ghost { Type PlanetType DegradePlanetType Nowhere }\n");
    EXPECT_EQ(planet("Ouroboros")->degradeType, nullptr);
    EXPECT_EQ(planet("Ghost")->degradeType, nullptr); // unmatched: nothing to cut, nothing said
    // Lava is not part of the loop, so its link must survive. Cutting it would leave the loop
    // behind it intact.
    EXPECT_EQ(planet("Lava")->degradeType, planet("Ash"));

    // Every chain now ends, and the three-step loop lost one link.
    int cut = 0;
    for (const PlanetType* type : gGameRules->planetTypes) {
        int steps = 0;
        // The step limit turns a surviving loop into a failure instead of an endless test. With
        // six types a chain that ends has at most 6 steps, while a loop runs on until steps
        // reaches 11 and fails the check below.
        for (const PlanetType* at = type; at && steps <= 10; at = at->degradeType)
            ++steps;
        EXPECT_LE(steps, 10) << type->getName();
        // Counts types that name a successor but have no link to one, whether the link was cut or
        // never found.
        if (!type->degradePlanetType.empty() && !type->degradeType)
            ++cut;
    }
    EXPECT_EQ(cut, 3); // Ouroboros, one of the loop, Ghost
    EXPECT_EQ(log.countContaining("Planet type Ouroboros degrades back into Ouroboros"), 1);
    // One line per loop, not per member. Which of Ash, Cinder and Slag loses its link is
    // deliberately left open.
    EXPECT_EQ(log.countContaining("degrades back into"), 2);
    EXPECT_EQ(log.count(LogWarningLevel), 2);
}

// ---- Backgrounds ----

const char* const backgroundsText =
    "Nebula { Type Background Texture \"Textures/Nebula\" MinSize 5 MaxSize 5 MaxUses 2 Weight 3\n"
    "    MinDist 0 MaxDist 0 Rotation 45 MaxOffset \"0 0\" ZoomFactor 0.5 }\n"
    "FarNebula { Type Background Texture \"Textures/Nebula\" MinSize 5 MaxSize 5 MinDist 2 MaxDist 2\n"
    "    Rotation 45 }\n"
    "Spinning { Type Background MinSize 1 MaxSize 9 MinDist 1 MaxDist 3 RotationRandom 1 Rotation 45\n"
    "    MaxOffset \"3 4\" }\n"
    "Bare { Type Background }\n"
    "Backwards { Type Background MinSize 5 MaxSize 5 MinDist -2 MaxDist -1 Rotation 45 }\n";

TEST_F(PlanetTypeTest, BackgroundReadsItsKeys)
{
    loadRules("Background", backgroundsText);
    ASSERT_EQ(gGameRules->backgrounds.size(), 5u);
    const BackgroundDefinition* nebula = background("Nebula");
    ASSERT_NE(nebula, nullptr);
    EXPECT_EQ(nebula->texture, "Textures/Nebula");
    EXPECT_FLOAT_EQ(nebula->minSize, 5.0f);
    EXPECT_FLOAT_EQ(nebula->maxSize, 5.0f);
    EXPECT_EQ(nebula->maxUses, 2);
    EXPECT_FLOAT_EQ(nebula->weight, 3.0f);
    EXPECT_FALSE(nebula->rotationRandom);
    EXPECT_FLOAT_EQ(nebula->rotation, 45.0f);
    EXPECT_FLOAT_EQ(nebula->zoomFactor, 0.5f);
    const BackgroundDefinition* spinning = background("Spinning");
    EXPECT_TRUE(spinning->rotationRandom);
    EXPECT_EQ(spinning->maxOffset, Vector2(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(spinning->minDist, 1.0f);
    EXPECT_FLOAT_EQ(spinning->maxDist, 3.0f);
    const BackgroundDefinition* bare = background("Bare");
    EXPECT_EQ(bare->texture, "");
    EXPECT_EQ(bare->maxUses, 0);
    EXPECT_EQ(bare->maxOffset, Vector2());
    // Compares pointers: the look-up by entry must return the very record held in the list.
    EXPECT_EQ(gGameRules->findBackground(spinning->getDatabaseEntry()), spinning);

    Background fresh;
    EXPECT_EQ(fresh.definition, nullptr);
    EXPECT_EQ(fresh.texture.getIndex(), -1);
    EXPECT_FLOAT_EQ(fresh.size + fresh.distance + fresh.rotation + fresh.x + fresh.y, 0.0f);
    EXPECT_FALSE(fresh.base);
}

// The defaults describe "no request yet", so a test can tell a loader that was never called from
// one called with an empty name.
struct ShaderRequest {
    String name;
    int usage = -1;
    int calls = 0;
};
// Kept outside the fixture because the recording function is a free function with no test object
// to write to. It keeps its contents between tests, so a test must reset it before use.
ShaderRequest lastShaderRequest;

// Stands in for the shader loader: it notes the latest request, counts the calls and loads
// nothing. The handle is cleared so that the caller gets a defined, empty result.
void recordShaderRequest(const String& name, ResourceHandle& handle, int usage)
{
    lastShaderRequest.name = name;
    lastShaderRequest.usage = usage;
    ++lastShaderRequest.calls;
    handle.clear();
}

TEST_F(PlanetTypeTest, InstanceSizeDistanceAndRotationComeFromTheDefinition)
{
    loadRules("Background", backgroundsText);
    lastShaderRequest = ShaderRequest();
    setModelShaderLoader(recordShaderRequest);

    Background nebula;
    background("Nebula")->createInstance(nebula);
    EXPECT_EQ(nebula.definition, background("Nebula"));
    EXPECT_EQ(lastShaderRequest.calls, 1);
    EXPECT_EQ(lastShaderRequest.name, "Textures/Nebula");
    EXPECT_EQ(lastShaderRequest.usage, 5); // screen layer textures
    // Nebula's minimum and maximum are equal for both size and distance, so the results are exact
    // whatever the generator returns.
    EXPECT_FLOAT_EQ(nebula.size, 5.0f);
    EXPECT_FLOAT_EQ(nebula.distance, 0.0f);
    EXPECT_FLOAT_EQ(nebula.rotation, 45.0f);
    EXPECT_FALSE(nebula.base);

    // Random rotation ignores "Rotation"; the other draws stay in range.
    const BackgroundDefinition* spinning = background("Spinning");
    // A fixed seed makes the 50 draws below the same on each run.
    setRandomSeed(2, 31337);
    bool turned = false;
    for (int i = 0; i < 50; ++i) {
        Background element;
        spinning->createInstance(element);
        EXPECT_GE(element.rotation, 0.0f);
        EXPECT_LE(element.rotation, 360.0f);
        // One angle other than 45 among the 50 is enough to show that the fixed "Rotation" value
        // is not used.
        turned = turned || element.rotation != 45.0f;
        EXPECT_GE(element.size, 1.0f);
        EXPECT_LE(element.size, 9.0f);
        EXPECT_GE(element.distance, 1.0f);
        EXPECT_LE(element.distance, 3.0f);
        // Around the 1280 x 960 level, divided by at least 1, shifted by at most (3, 4).
        EXPECT_GE(element.x, -640.0f - 3.0f);
        EXPECT_LE(element.x, 1920.0f + 3.0f);
        EXPECT_GE(element.y, -480.0f - 4.0f);
        EXPECT_LE(element.y, 1440.0f + 4.0f);
    }
    EXPECT_TRUE(turned);
}

TEST_F(PlanetTypeTest, InstancePositionIsDividedByAPositiveDistanceOnly)
{
    loadRules("Background", backgroundsText);
    // Same draws in the same order for both: only the distance differs.
    setRandomSeed(2, 2024);
    // Distance 0 is the case without division, so this instance gives the raw position the others
    // are compared with.
    Background near;
    background("Nebula")->createInstance(near);
    setRandomSeed(2, 2024);
    Background far;
    background("FarNebula")->createInstance(far);

    EXPECT_FLOAT_EQ(near.distance, 0.0f);
    EXPECT_FLOAT_EQ(far.distance, 2.0f);
    // Halving holds exactly because neither definition has an offset: a raw x of 1000 becomes 500.
    // An offset added after the division would break the ratio.
    EXPECT_FLOAT_EQ(far.x, near.x / 2.0f);
    EXPECT_FLOAT_EQ(far.y, near.y / 2.0f);
    // The undivided position lies around the level.
    EXPECT_GE(near.x, -640.0f);
    EXPECT_LE(near.x, 1920.0f);
    EXPECT_GE(near.y, -480.0f);
    EXPECT_LE(near.y, 1440.0f);
    // Without a renderer or resource system the texture stays empty.
    EXPECT_TRUE(near.texture.isEmpty());

    // A negative distance (a bad range) is not a divisor either.
    setRandomSeed(2, 2024);
    Background backwards;
    background("Backwards")->createInstance(backwards);
    // The range is -2 to -1, so the distance is negative whatever is drawn. Dividing by it would
    // mirror and shrink the position, but the coordinates must equal the undivided ones.
    EXPECT_LT(backwards.distance, 0.0f);
    EXPECT_FLOAT_EQ(backwards.x, near.x);
    EXPECT_FLOAT_EQ(backwards.y, near.y);
}

TEST_F(PlanetTypeTest, OffsetIsAddedAfterTheDivision)
{
    loadRules("Background", "Plain { Type Background MinDist 2 MaxDist 2 }\n"
                            "Shifted { Type Background MinDist 2 MaxDist 2 MaxOffset \"3 4\" }\n");
    setRandomSeed(2, 555);
    Background plain;
    background("Plain")->createInstance(plain);
    setRandomSeed(2, 555);
    Background shifted;
    background("Shifted")->createInstance(shifted);
    // Seed and distance are the same for both instances, so the divided positions cancel out and
    // only the random offset remains.
    float dx = shifted.x - plain.x;
    float dy = shifted.y - plain.y;
    EXPECT_GE(dx, -3.0f);
    EXPECT_LE(dx, 3.0f);
    EXPECT_GE(dy, -4.0f);
    EXPECT_LE(dy, 4.0f);
    // The bounds above would also pass if no offset were applied; this check rules that out.
    EXPECT_TRUE(dx != 0.0f || dy != 0.0f);

    const BackgroundDefinition* definition = background("Shifted");
    for (int i = 0; i < 100; ++i) {
        // Drawn directly, without an instance, to check the range of each axis: "3 4" allows -3 to
        // 3 in x and -4 to 4 in y.
        Vector2 offset = definition->getRandomOffset();
        EXPECT_GE(offset.x, -3.0f);
        EXPECT_LE(offset.x, 3.0f);
        EXPECT_GE(offset.y, -4.0f);
        EXPECT_LE(offset.y, 4.0f);
    }
    EXPECT_EQ(background("Plain")->getRandomOffset(), Vector2());
}

// ---- The shipped pack ----

TEST_F(PlanetTypeTest, ShippedPlanetTypesAndBackgroundsAreComplete)
{
    // The database must be loaded before the rules are created, since the rules take their records
    // from it.
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    EXPECT_EQ(log.countContaining("degrades back into"), 0);

    // An empty list would let the loop below pass without checking anything; the same goes for the
    // backgrounds further down.
    ASSERT_FALSE(gGameRules->planetTypes.empty());
    for (const PlanetType* type : gGameRules->planetTypes) {
        SCOPED_TRACE(type->getName());
        EXPECT_FALSE(type->name.empty());
        EXPECT_GT(type->maxPopulationMult, 0.0f);
        // No successor is a valid end of a chain, but a name that is given must resolve. Loading
        // says nothing about an unmatched name, as the Ghost entry above shows, so a misspelling
        // in the data surfaces here.
        if (!type->degradePlanetType.empty()) {
            EXPECT_NE(type->degradeType, nullptr);
        }
    }
    ASSERT_FALSE(gGameRules->backgrounds.empty());
    for (const BackgroundDefinition* definition : gGameRules->backgrounds) {
        SCOPED_TRACE(definition->getName());
        EXPECT_FALSE(definition->texture.empty());
        EXPECT_GT(definition->weight, 0.0f);
        EXPECT_LE(definition->minSize, definition->maxSize);
        // Stricter than the code that creates instances, which accepts zero or negative distances
        // but then leaves the position undivided.
        EXPECT_GT(definition->minDist, 0.0f);
        EXPECT_LE(definition->minDist, definition->maxDist);
    }
}

} // namespace
