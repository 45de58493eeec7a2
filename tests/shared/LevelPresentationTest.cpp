/*
 * Checks what a client needs to draw a level: blended ground tiles, backgrounds, screen layers and
 * the cached look of placed objects. The corner weight conversion is tested as a plain function,
 * and the other tests run on a fixture whose hooks answer ground and blend questions from two maps
 * in this file. A test fills those maps or names an area entry, makes a level, takes a client hold
 * with acquire(-1), calls prepare() and then reads the results. The hold has to come before
 * prepare(), and the ground has to be set before a tile is first asked for, because a built tile
 * is kept. The object cache test goes another way and hands the level a block directly, without a
 * hold.
 */
#include "shared/LevelPresentation.h"

#include <map>
#include <utility>

#include "LevelTestEnvironment.h"
#include "assets/Model.h"
#include "rules/BackgroundDefinition.h"

namespace {

// ---- Corner weights ----

TEST(LevelPresentationWeightsTest, CornerCountsBecomeDrawingAlphas)
{
    // The conversion works in place, so one list serves as input and the other as the expected
    // result. Both have one entry per drawn layer.
    struct Case {
        Array<unsigned char> counts;
        Array<unsigned char> weights;
    };
    // Layers are drawn over one another, so each weight is the layer's share of the counts up to
    // and including itself, rounded to 0..255. For {1, 1, 1, 1} that is 1/1, 1/2, 1/3 and 1/4,
    // giving 255, 128, 85 and 64, and after drawing each layer shows at about a quarter. A leading
    // zero has nothing to divide by and stays 0, as in {0, 4}.
    const Case cases[] = {
        {{4, 0}, {255, 0}},
        {{3, 0, 1}, {255, 0, 64}},
        {{3, 1, 0}, {255, 64, 0}},
        {{2, 2}, {255, 128}},
        {{0, 4}, {0, 255}},
        {{1, 1, 1, 1}, {255, 128, 85, 64}},
        {{4}, {255}},
    };
    for (const Case& c : cases) {
        // A copy is converted so that the original counts are still there for the failure message.
        Array<unsigned char> weights = c.counts;
        convertCornerCountsToWeights(weights);
        // The cast makes the count print as a number; an unsigned char would be streamed as a
        // character.
        EXPECT_EQ(weights, c.weights) << "counts " << int(c.counts[0]) << " ... (" << c.counts.size() << ")";
    }
}

// ---- Tiles ----

// The ground the blending sees, and what the shader scripts say about
// blending, both set by the test.
std::map<std::pair<int, int>, ResourceHandle> groundShaders;
// Keyed by the shader's slot index, not its name, because the blend query is given only a handle.
std::map<int, TileShaderBlendFlags> shaderFlags;

// Looks at the position alone; the first and last arguments play no part. A position the test has
// not set has no shader, so tiles beyond the 3 x 3 ground are bare.
ResourceHandle fakeTileShader(int, int x, int y, bool)
{
    auto found = groundShaders.find({x, y});
    return found == groundShaders.end() ? ResourceHandle() : found->second;
}

// Returns false and leaves flags untouched for a shader without an entry, which is how a shader
// with nothing to say about blending looks to the caller.
bool fakeBlendFlags(const ResourceHandle& shader, TileShaderBlendFlags& flags)
{
    auto found = shaderFlags.find(shader.getIndex());
    if (found == shaderFlags.end())
        return false;
    flags = found->second;
    return true;
}

class LevelPresentationTest : public LevelEnvironment {
  protected:
    void SetUp() override
    {
        // A fatal failure in the base setup ends this function here, before the hooks are
        // installed.
        ASSERT_NO_FATAL_FAILURE(LevelEnvironment::SetUp());
        setLevelTileShaderSource(fakeTileShader);
        setTileShaderBlendQuery(fakeBlendFlags);
    }

    void TearDown() override
    {
        // The hooks are set through free functions and not on a level, so they would outlast this
        // test if they were not reset. The handles in the maps are dropped before the base class
        // takes down its own part.
        setLevelTileShaderSource(nullptr);
        setTileShaderBlendQuery(nullptr);
        groundShaders.clear();
        shaderFlags.clear();
        shaders.clear();
        LevelEnvironment::TearDown();
    }

    // The level rules, plus backgrounds, Areas and the model kinds.
    String packPath() const override { return fixturePack("presentation"); }
    // Adds the model kinds to what the base environment starts, because the object cache test
    // places .mdl files.
    TestSystem systems() const override { return LevelEnvironment::systems() | TestSystem::Models; }

    // A shader slot of its own; the slots are numbered in request order.
    ResourceHandle shader(const String& name)
    {
        // The reference goes into the map, so a request fills the stored handle and a later call
        // with the same name returns it. Expected names built from slot ids therefore match the
        // ids on the ground.
        ResourceHandle& handle = shaders[name];
        if (handle.isEmpty())
            gResourceSystem->requestResource("Shaders/" + name + ".sdr", handle);
        return handle;
    }

    // Every tile around (0..2, 0..2) gets centre, then the listed changes.
    void setGround(const String& centre, const std::vector<std::pair<std::pair<int, int>, String>>& others)
    {
        // Clearing first keeps tiles of the previous case from leaking into this one. An empty
        // name, for the centre or for a change, becomes an empty handle, meaning ground without a
        // shader.
        groundShaders.clear();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                groundShaders[{x, y}] = centre.empty() ? ResourceHandle() : shader(centre);
        for (const auto& other : others)
            groundShaders[other.first] = other.second.empty() ? ResourceHandle() : shader(other.second);
    }

    // A client-held level without an Area.
    Level* makeHeldLevel()
    {
        // The acquire has to come first: it creates the loaded data that prepare() then works on.
        Level* level = makeLevel(nullptr, 1);
        level->acquire(-1);
        level->prepare();
        return level;
    }

    Level* makeAreaLevel(const char* entryName)
    {
        // The area has no block file, so only its database entry shapes the result. The level
        // comes back without a hold; the caller acquires and prepares it.
        Area* area = makeArea("");
        area->name = entryName;
        area->entry = gDatabase->findEntry(entryName);
        // An ASSERT cannot be used in a function that returns a value, so a missing entry is
        // reported here and the function carries on.
        EXPECT_NE(area->entry, nullptr) << entryName;
        return makeLevel(area, 5);
    }

    // Keeps each handle for the whole test, so the slot ids that tests remember stay taken.
    std::map<String, ResourceHandle> shaders;
};

String nameOf(const ResourceHandle& handle)
{
    return handle.isEmpty() ? String("(none)") : gResourceSystem->getResourceName(handle);
}

String blendName(std::initializer_list<int> ids)
{
    // The first id is the centre's own shader, followed by the shaders that take part, in rising
    // slot order. A centre of low beside high gives {low, low, high}, and the reverse gives {high,
    // low, high}.
    return makeBlendedTileShaderName(Array<int>(ids)) + ".sdr";
}

using Weights = Array<unsigned char>;

// Four tiles meet at a corner, and each is counted for the shader it shows. A neighbour that does
// not blend counts as the centre, so its corner looks like plain ground.
TEST_F(LevelPresentationTest, TileBlendsWithItsNeighbours)
{
    // "low" is requested before "high", so its slot id is smaller.
    const int low = shader("low").getIndex();
    const int high = shader("high").getIndex();
    shaderFlags[shader("lowStill").getIndex()].dontBlend = true;
    // This group matters only when the centre belongs to it too. In the cases with high the other
    // shader has no flags, so low still blends there.
    shaderFlags[shader("low").getIndex()].blendGroup = "sand";
    shaderFlags[shader("lowSand").getIndex()].blendGroup = "sand";
    // The entries exist but name an empty group. Two empty names are equal as text, yet must not
    // count as a shared group, or these two shaders would stop blending.
    shaderFlags[shader("lowPlain").getIndex()].blendGroup = "";
    shaderFlags[shader("highPlain").getIndex()].blendGroup = "";
    shaderFlags[shader("highStill").getIndex()].dontBlend = true;
    const int highStill = shader("highStill").getIndex();
    const int lowPlain = shader("lowPlain").getIndex();
    const int highPlain = shader("highPlain").getIndex();

    struct Case {
        const char* name;
        String centre;
        std::vector<std::pair<std::pair<int, int>, String>> others;
        String shaderSet;
        Weights corners[TileCornerCount]; // (-x,+y), (+x,+y), (+x,-y), (-x,-y)
    };
    // The centre's tiles are counted in the first entry, so its second appearance in the sorted
    // part of the list stays at 0.
    const Weights same{255, 0};
    const Weights centreOnly3{255, 0, 0};
    // In the second case the tile at (2, 2) touches only the (+x, +y) corner of the tile at (1,
    // 1). That corner counts three low tiles for the centre and one high, {3, 0, 1}, hence {255,
    // 0, 64}. With the shaders swapped, low sorts ahead of high, so the count becomes {3, 1, 0}
    // and the 64 moves to the middle.
    const Case cases[] = {
        {"neighbours share the shader", "high", {}, blendName({high, high}), {same, same, same, same}},
        {"one higher neighbour at (+1, +1)",
         "low",
         {{{2, 2}, "high"}},
         blendName({low, low, high}),
         {centreOnly3, {255, 0, 64}, centreOnly3, centreOnly3}},
        {"one lower neighbour at (+1, +1)",
         "high",
         {{{2, 2}, "low"}},
         blendName({high, low, high}),
         {centreOnly3, {255, 64, 0}, centreOnly3, centreOnly3}},
        {"no shader anywhere", "", {}, "(none)", {{255}, {255}, {255}, {255}}},
        {"no shader in the centre", "", {{{0, 0}, "low"}, {{2, 1}, "high"}}, "(none)", {{255}, {255}, {255}, {255}}},
        {"a neighbour without a shader", "high", {{{2, 2}, ""}}, blendName({high, high}), {same, same, same, same}},
        {"a dontBlend neighbour", "high", {{{2, 2}, "lowStill"}}, blendName({high, high}), {same, same, same, same}},
        {"a neighbour of the centre's blend group",
         "lowSand",
         {{{0, 0}, "low"}},
         blendName({shader("lowSand").getIndex(), shader("lowSand").getIndex()}),
         {same, same, same, same}},
        {"an empty blend group is no group",
         "highPlain",
         {{{0, 0}, "lowPlain"}},
         blendName({highPlain, lowPlain, highPlain}),
         {centreOnly3, centreOnly3, centreOnly3, {255, 64, 0}}},
        {"a dontBlend centre", "highStill", {{{0, 2}, "low"}, {{2, 0}, "high"}},
         blendName({highStill, highStill}), {same, same, same, same}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGround(c.centre, c.others);
        // A new level for each case, since a tile built on the previous ground would be kept.
        Level* level = makeHeldLevel();
        // The middle of the 3 x 3 ground, so its eight neighbours are the ones the case has set.
        Tile* tile = level->getTile(1, 1);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->built);
        EXPECT_EQ(nameOf(tile->shaderSet), c.shaderSet);
        for (int corner = 0; corner < TileCornerCount; ++corner)
            EXPECT_EQ(tile->cornerWeights[corner], c.corners[corner]) << "corner " << corner;
    }
}

TEST_F(LevelPresentationTest, TilesAreBuiltOnceUntilInvalidated)
{
    setGround("low", {});
    Level* level = makeHeldLevel();
    EXPECT_EQ(level->getTile(-1, 0), nullptr);
    // The tile count covers the whole level, so as a row number it lies past the last row.
    EXPECT_EQ(level->getTile(0, Level::getTileCount()), nullptr);
    Tile* tile = level->getTile(1, 1);
    ASSERT_NE(tile, nullptr);
    const int low = shader("low").getIndex();
    EXPECT_EQ(nameOf(tile->shaderSet), blendName({low, low}));

    // A changed neighbour shows only after the tiles around it are invalidated.
    groundShaders[{2, 2}] = shader("high");
    const int high = shader("high").getIndex();
    // The tile was built while the neighbour was still low, and asking again returns that result
    // without looking at the ground.
    EXPECT_EQ(nameOf(level->getTile(1, 1)->shaderSet), blendName({low, low}));
    // Too far from (2, 2) to be its neighbour, so it has to survive the invalidation. It has no
    // ground shader, yet it counts as built.
    Tile* far = level->getTile(5, 5);
    level->invalidateTiles(2, 2);
    // The tile is reset in place, so the old pointer shows the emptied state until the next
    // getTile() builds it again.
    EXPECT_FALSE(tile->built);
    EXPECT_TRUE(tile->shaderSet.isEmpty());
    EXPECT_TRUE(tile->cornerWeights[0].empty());
    EXPECT_TRUE(far->built);
    EXPECT_EQ(nameOf(level->getTile(1, 1)->shaderSet), blendName({low, low, high}));

    level->clearTiles();
    EXPECT_TRUE(level->loadedData->tiles.empty());
}

// ---- Backgrounds and screen layers ----

TEST_F(LevelPresentationTest, BackgroundsComeFromTheAreaEntry)
{
    struct Case {
        const char* area;
        int baseCount;
        int randomCount;
        int screenLayers;
    };
    // Each name is an entry in the fixture pack. The counts are exact, so a change to an entry has
    // to be matched here.
    const Case cases[] = {
        // Nothing at all when no elements are drawn, screen layers included.
        {"NoElements", 0, 0, 0},
        // Limited to three: 25 places on the grid, three of them used.
        {"LimitedBase", 3, 0, 0},
        // Missing and non-Background names are skipped.
        {"RandomElements", 0, 6, 0},
        {"ZeroSpacing", 0, 0, 0},
        {"ScreenLayers", 0, 0, 2},
        // Lists of different lengths: no screen layers, silently.
        {"UnevenScreenLayers", 0, 0, 0},
        {"Everything", 25, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        Level* level = makeAreaLevel(c.area);
        level->acquire(-1);
        level->prepare();
        // The presentation counts as loaded even when the entry yields nothing to draw, so this
        // holds for NoElements as well.
        ASSERT_TRUE(level->loadedData->presentationLoaded);
        int base = 0;
        int random = 0;
        for (int i = 0; i < level->getNumBackgrounds(); ++i) {
            const Background* background = level->getBackground(i);
            ASSERT_NE(background, nullptr);
            (background->base ? base : random) += 1;
            // Compares each background with the one before it; distances may repeat but not rise,
            // which base elements sharing distance 1 rely on.
            if (i > 0) {
                EXPECT_GE(level->getBackground(i - 1)->distance, background->distance) << "farthest first";
            }
            if (background->base) {
                EXPECT_FLOAT_EQ(background->size, 128.0f);
                EXPECT_FLOAT_EQ(background->distance, 1.0f);
            }
        }
        EXPECT_EQ(base, c.baseCount);
        EXPECT_EQ(random, c.randomCount);
        EXPECT_EQ(level->getNumScreenLayers(), c.screenLayers);
        // The count is one past the last valid index, which gives null and not a stale entry.
        EXPECT_EQ(level->getBackground(level->getNumBackgrounds()), nullptr);
    }
}

TEST_F(LevelPresentationTest, ZeroBaseSpacingIsReportedInsteadOfLooping)
{
    // Capturing starts before the level is prepared, as that is when the message is written. A
    // step of zero would never reach the end of the grid, so the area must be reported once and
    // left without backgrounds.
    LogCapture log;
    Level* level = makeAreaLevel("ZeroSpacing");
    level->acquire(-1);
    level->prepare();
    EXPECT_EQ(log.countContaining("ZeroSpacing"), 1);
    EXPECT_EQ(level->getNumBackgrounds(), 0);
}

TEST_F(LevelPresentationTest, ScreenLayersKeepTheirParameters)
{
    // A layer's values sit in separate lists under a shared index, so the checks read both layers
    // to catch values that slipped to the wrong one.
    Level* level = makeAreaLevel("ScreenLayers");
    level->acquire(-1);
    level->prepare();
    ASSERT_EQ(level->getNumScreenLayers(), 2);
    EXPECT_EQ(nameOf(level->getScreenLayerTexture(0)), "Textures/Dust.sdr");
    EXPECT_EQ(nameOf(level->getScreenLayerTexture(1)), "Textures/Haze.sdr");
    EXPECT_TRUE(level->isScreenLayerForeground(0));
    EXPECT_FALSE(level->isScreenLayerForeground(1));
    EXPECT_FLOAT_EQ(level->getScreenLayerSize(1), 4.0f);
    EXPECT_FLOAT_EQ(level->getScreenLayerAlpha(1), 0.75f);
    EXPECT_FLOAT_EQ(level->getScreenLayerScrollSpeed(0), 0.25f);
    // Out of range: neutral answers.
    EXPECT_TRUE(level->getScreenLayerTexture(2).isEmpty());
    EXPECT_FALSE(level->isScreenLayerForeground(-1));
    EXPECT_FLOAT_EQ(level->getScreenLayerSize(2), 0.0f);
}

TEST_F(LevelPresentationTest, BackgroundsAreTheSameForTheSameStream)
{
    auto positions = [this]() {
        // Puts stream 2 back to the same starting point for each build. The second build would
        // otherwise carry on from wherever the first had left that stream.
        setRandomSeed(2, 77);
        Level* level = makeAreaLevel("RandomElements");
        level->acquire(-1);
        level->prepare();
        std::vector<std::pair<float, float>> out;
        for (int i = 0; i < level->getNumBackgrounds(); ++i)
            out.push_back({level->getBackground(i)->x, level->getBackground(i)->y});
        return out;
    };
    // The order in which the two calls run does not matter, since each one reseeds. The floats are
    // compared exactly: equal draws through equal arithmetic give equal bits.
    EXPECT_EQ(positions(), positions());
}

TEST_F(LevelPresentationTest, UnloadingThePresentationFreesEverything)
{
    Area* area = makeArea("plains.ara");
    // Built by hand because makeAreaLevel() names no block file, and this test needs both a file
    // and an entry.
    area->name = "Everything";
    area->entry = gDatabase->findEntry("Everything");
    setGround("low", {{{2, 2}, "high"}});
    Level* level = makeLevel(area, 3);
    level->acquire(0);  // keeps the loaded data after the client goes
    level->acquire(-1);
    level->prepare();
    ASSERT_TRUE(level->loadedData->presentationLoaded);
    AreaResource* file = level->getLayoutFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getUseCount(), 1);
    ASSERT_GT(level->getNumBackgrounds(), 0);
    ASSERT_EQ(level->getNumScreenLayers(), 1);
    // Plain slot indices are kept in place of handles. A copied handle would itself count as a
    // reference and hold the counts checked below above 0.
    const int texture = level->getScreenLayerTexture(0).getIndex();
    const int backgroundTexture = level->getBackground(0)->texture.getIndex();
    // Tiles are built on request, so one is asked for here to have a blended shader that the
    // unload must give back.
    Tile* tile = level->getTile(1, 1);
    ASSERT_NE(tile, nullptr);
    const int blended = tile->shaderSet.getIndex();
    ASSERT_NE(blended, -1);

    // The server's hold keeps the loaded data and its layout, so what disappears now is the
    // presentation alone.
    level->release(-1);
    ASSERT_NE(level->loadedData, nullptr);
    EXPECT_FALSE(level->loadedData->presentationLoaded);
    EXPECT_EQ(file->getUseCount(), 0);
    EXPECT_EQ(level->getNumBackgrounds(), 0);
    EXPECT_EQ(level->getNumScreenLayers(), 0);
    EXPECT_TRUE(level->loadedData->screenLayerForeground.empty());
    EXPECT_TRUE(level->loadedData->screenLayerSize.empty());
    EXPECT_TRUE(level->loadedData->screenLayerAlpha.empty());
    EXPECT_TRUE(level->loadedData->screenLayerScrollSpeed.empty());
    EXPECT_TRUE(level->loadedData->tiles.empty());
    EXPECT_EQ(gResourceSystem->getReferenceCount(texture), 0);
    EXPECT_EQ(gResourceSystem->getReferenceCount(backgroundTexture), 0);
    EXPECT_EQ(gResourceSystem->getReferenceCount(blended), 0);

    // A new client builds it all again.
    level->acquire(-1);
    level->prepare();
    EXPECT_TRUE(level->loadedData->presentationLoaded);
    EXPECT_EQ(file->getUseCount(), 1);
    EXPECT_GT(level->getNumBackgrounds(), 0);
    EXPECT_EQ(level->getNumScreenLayers(), 1);
    // The client goes first and takes the presentation with it; the server's release is then the
    // last one and frees the loaded data.
    level->release(-1);
    level->release(0);
    EXPECT_EQ(level->loadedData, nullptr);
}

// ---- Placed objects ----

TEST_F(LevelPresentationTest, ObjectCacheIsFilledOnce)
{
    struct Case {
        const char* model;
        bool randomFacing;
        float minScale, maxScale;
    };
    // The rock may face any way and varies in scale from 0.5 to 2. The post keeps its placed
    // direction, and its equal limits pin the scale to 1.5.
    const Case cases[] = {
        {"Models/rock.mdl", true, 0.5f, 2.0f},
        {"Models/post.mdl", false, 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        AreaResource file(getAreaBlockTileWidth(), getAreaBlockTileHeight());
        file.addObjectName(c.model);
        file.addBlock();
        file.acquire();
        // Puts the object into block 0 at tile (1, 2) with direction 6. The name and the block
        // have to be added first, because this call refers to both.
        file.setTileObject(0, 1, 2, file.getObjects()[0].resource, 6);
        Level* level = makeLevel(nullptr, 1);
        // Gives the level a block to read directly, so no hold or layout is needed.
        level->setEditorBlock(&file, 0);

        ResourceHandle model;
        LevelObjectCache* cache = nullptr;
        // A tile without an object yields neither a model nor a cache entry.
        level->getTileObjectCached(0, 0, model, cache);
        EXPECT_TRUE(model.isEmpty());
        EXPECT_EQ(cache, nullptr);

        level->getTileObjectCached(1, 2, model, cache);
        ASSERT_NE(cache, nullptr);
        EXPECT_FALSE(model.isEmpty());
        EXPECT_TRUE(cache->filled);
        EXPECT_FLOAT_EQ(cache->fade, 1.0f);
        EXPECT_GE(cache->scale, c.minScale);
        EXPECT_LE(cache->scale, c.maxScale);
        if (!c.randomFacing) {
            EXPECT_EQ(cache->direction, 6);
        }
        const int direction = cache->direction;
        const float scale = cache->scale;
        // Random values could come out the same twice, so the fade is changed by hand: a second
        // filling would set it back to 1.
        cache->fade = 0.5f;

        LevelObjectCache* again = nullptr;
        level->getTileObjectCached(1, 2, model, again);
        EXPECT_EQ(again, cache);
        EXPECT_EQ(again->direction, direction);
        EXPECT_FLOAT_EQ(again->scale, scale);
        EXPECT_FLOAT_EQ(again->fade, 0.5f);
        // The level refers to the file, a local of this loop, so it has to go before the file is
        // released and leaves scope.
        levels.clear();
        file.release();
    }
}

// ---- The shipped pack ----

class LevelPresentationShippedTest : public LevelPresentationTest {
  protected:
    // Only the pack differs; the fake ground and blend hooks of the base fixture are still in
    // place.
    String packPath() const override { return shippedPack(); }
};

TEST_F(LevelPresentationShippedTest, ShippedAreasBuildTheirPresentationCleanly)
{
    struct Case {
        const char* area;
        int minBackgrounds;
        int screenLayers;
        const char* lowDetailShader; // drawn as withShader at low ground detail
        const char* withShader;
    };
    const Case cases[] = {
        {"AreaTown", 1, 0, "Shaders/Ground/townPlatingWorn", "Shaders/Ground/townPlating"},
        {"AreaOpenSpace", 3, 0, "Shaders/Ground/spaceGlow", "Shaders/Ground/spaceDeep"},
        {"AreaNebula", 3, 1, "Shaders/Ground/nebulaCloud", "Shaders/Ground/nebulaHaze"},
        {"AreaDerelictStation", 0, 0, "Shaders/Ground/deckGrate", "Shaders/Ground/deckPlate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // A capture for each area, so that a message from one does not fail the next.
        LogCapture log;
        Level* level = makeAreaLevel(c.area);
        // makeAreaLevel() leaves the file name empty, so it is taken from the entry, and before
        // the acquire, because the layout asks for that file.
        level->area->areaFileName = level->area->entry->getString("AreaFileName");
        level->acquire(-1);
        level->prepare();
        // The message is evaluated only on failure, when there is a first line to read.
        EXPECT_TRUE(log.empty()) << log.lines().front().second;
        EXPECT_GE(level->getNumBackgrounds(), c.minBackgrounds);
        EXPECT_EQ(level->getNumScreenLayers(), c.screenLayers);
        AreaResource* file = level->getLayoutFile();
        ASSERT_NE(file, nullptr);
        const int from = file->findShader(c.lowDetailShader);
        const int to = file->findShader(c.withShader);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        // Compares the shader the first entry is drawn with to the second entry's own shader, so
        // the replacement has to be resolved within the same file.
        EXPECT_EQ(file->getShaders()[from].drawShader, file->getShaders()[to].shader);
        level->release(-1);
    }
}

} // namespace
