// The world map's explored data: the exploration step, revealing, the
// smoothed explored amount, whole-level reveal, clearing, and the
// explored-map file read as hostile input.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/FileSystem.h"
#include "core/Systems.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"
#include "ui/maps/ExploredMapFile.h"
#include "ui/maps/ExploredStore.h"

namespace {

// A world of a few loaded levels without neighbours; the fog hides what
// a test lists; tiles have a flat colour, some a world object's texture.
class FakeMapSources : public MapSources {
  public:
    int getLevelCount() override { return levels; }
    // Any tile carried over a level's edge comes back as level -1, so nothing that follows
    // neighbours can reach a second level here.
    void carryTile(int& level, int& column, int& row) override { (void)column, (void)row, level = -1; }
    bool isLevelLoaded(int level) override { return level >= 0 && level < levels; }
    bool isOutOfLevel(const Position&) override { return false; }
    bool isRevealed(const Position& p) override
    {
        // The divisor is the tileSize that rulesOf sets and must change with it. The entries of
        // hidden are column and row pairs: a point at x 441, y 521 falls on {110, 130}. They name
        // no level, so a hidden tile is hidden on every level.
        return !hidden.count({static_cast<int>(p.x / 4.0f), static_cast<int>(p.y / 4.0f)});
    }
    const uint8_t* getTileMip(int, int column, int row, int side, bool& fromObject) override
    {
        // Set before the size check, so the caller learns whether the tile is an object's even
        // when it gets no texels.
        fromObject = objectTiles.count({column, row}) != 0;
        if (side != 1)
            return nullptr;
        // One RGBA texel is the tile's whole 1x1 mip; any other side gets null. The pointer is
        // into this object, so it is good only while the sources live.
        return whiteTiles.count({column, row}) ? white : ground;
    }

    // The same count as the 3 that the file tests hand to read and load, which makes 0 to 2 the
    // valid levels.
    int levels = 3;
    std::set<std::pair<int, int>> hidden, objectTiles, whiteTiles;
    uint8_t ground[4] = {90, 60, 30, 255};
    uint8_t white[4] = {255, 255, 255, 255};
};

// Makes a square level; a test that needs an oblong one changes a side afterwards. The two greys
// differ so that a blank texel's colour tells which side of the level's disc it lies on.
MapRules rulesOf(int tiles)
{
    MapRules rules;
    rules.tileSize = 4.0f;
    rules.levelTileWidth = rules.levelTileHeight = tiles;
    rules.unexploredGrey = 40;
    rules.outOfLevelGrey = 72;
    return rules;
}

int alphaAt(const ExploredStore& store, int level, int column, int row)
{
    // The lookup works on a const store. A missing map or texel gives -1, which no stored alpha of
    // 0 to 255 can equal, so "no data" never passes for "unexplored".
    const LevelMap* map = store.findLevelMap(level);
    const uint8_t* t = map ? map->texel(column, row) : nullptr;
    return t ? t[3] : -1;
}

void setAlpha(ExploredStore& store, int level, int column, int row, int alpha)
{
    // Creates the level's map if there is none, and dereferences the result unchecked: level,
    // column and row must be in range. Only the alpha changes; the colour stays as it was.
    store.getLevelMap(level, true)->texel(column, row)[3] = static_cast<uint8_t>(alpha);
}

TEST(ExploredStoreTest, ExplorationRevealsByDistanceFromTheEnteredTile)
{
    // A level of 256 tiles, so 400 units fit on one side of the player.
    FakeMapSources sources;
    ExploredStore store(rulesOf(256), &sources);
    const int px = 100, py = 128; // the player's tile
    // About 320 units away, where the fade alone would give some 127, so a 200 that survives shows
    // that exploring keeps the higher value.
    setAlpha(store, 0, px + 80, py + 1, 200);
    // Only some 41 units away, well within full reach, so nothing but the fog can keep this tile
    // at 0.
    sources.hidden.insert({px + 10, py + 2});
    // x 401 and y 513 divided by 4 give tile 100, 128. The last check of this test moves to 403,
    // 514, which is still that tile, and so expects false.
    EXPECT_TRUE(store.explore(Position(0, Vector2(px * 4.0f + 1.0f, py * 4.0f + 1.0f))));
    const struct {
        int dx, dy;
        int alpha;
        const char* what;
    } cases[] = {
        {57, 0, 255, "228 units: fully within reach"},
        {80, 0, 127, "320 units: half way through the fade"},
        {99, 0, 6, "396 units: the last sample"},
        {100, 0, 0, "400 units: untouched"},
        {120, 0, 0, "beyond: untouched"},
        {80, 1, 200, "a higher alpha is never lowered"},
        {10, 2, 0, "hidden by the fog"},
        {0, 0, 255, "the tile itself"},
    };
    // The expected alphas fit a straight fade from 255 at 240 units to 0 at 400: at 320 units 80 /
    // 160 * 255 is 127.5, cut to 127, and at 396 units 4 / 160 * 255 is 6.4, cut to 6.
    for (const auto& c : cases)
        EXPECT_EQ(alphaAt(store, 0, px + c.dx, py + c.dy), c.alpha) << c.what;
    // A texel takes the tile's colour as it is revealed.
    const uint8_t* t = store.findLevelMap(0)->texel(px, py);
    // Red and blue differ in the ground colour, so these two checks would catch swapped channels.
    EXPECT_EQ(t[0], 90);
    EXPECT_EQ(t[2], 30);
    // The same tile again explores nothing.
    EXPECT_FALSE(store.explore(Position(0, Vector2(px * 4.0f + 3.0f, py * 4.0f + 2.0f))));
}

TEST(ExploredStoreTest, ExplorationStaysInsideTheImageOfAnOblongLevel)
{
    // Rows up to LevelTileHeight - 1 are written: the image is as large as
    // the longer side.
    FakeMapSources sources;
    MapRules rules = rulesOf(16);
    rules.levelTileHeight = 64;
    ExploredStore store(rules, &sources);
    EXPECT_EQ(store.getGridSize(), 64);
    // x 30 and y 250 give column 7, row 62, a row that exists only because the image follows the
    // longer side.
    store.explore(Position(0, Vector2(30.0f, 250.0f)));
    EXPECT_EQ(alphaAt(store, 0, 7, 62), 255);
    // Column 20 is just 52 units from the player, within full reach, but the level has 16 columns.
    // The 254 is the blank image's mark for texels outside the level.
    EXPECT_EQ(alphaAt(store, 0, 20, 62), 254) << "columns past LevelTileWidth are not tiles: left blank";
}

TEST(ExploredStoreTest, AWorldObjectsTextureMarksTheTileOutsideTheLevel)
{
    FakeMapSources sources;
    sources.objectTiles.insert({5, 6});
    ExploredStore store(rulesOf(64), &sources);
    store.revealTile(0, 5, 6, 255);
    store.revealTile(0, 7, 6, 255);
    store.revealTile(0, 8, 6, 200);
    // Asked for 255, the object's tile gets 254. That value is a mark and not an amount, so code
    // that compares alphas must tell 254 from 255.
    EXPECT_EQ(alphaAt(store, 0, 5, 6), 254);
    EXPECT_TRUE(store.isOutOfLevelTile(0, 5, 6, true));
    EXPECT_EQ(alphaAt(store, 0, 7, 6), 255);
    EXPECT_EQ(alphaAt(store, 0, 8, 6), 200);
    // Out-of-range texels are never written.
    store.revealTile(0, 64, 6, 255);
    // 64 and -1 are the first columns past either end of the valid range 0 to 63.
    store.revealTile(0, -1, 6, 255);
    EXPECT_EQ(store.getTileExplored(0, 64, 6, true), 0.0f);
}

TEST(ExploredStoreTest, ExploredAmountSmoothsOverTheBestCorner)
{
    const struct {
        int centre;
        int neighbours;
        float amount;
        const char* what;
    } cases[] = {
        {255, 255, 1.0f, "all explored"},
        {255, 230, 1.0f, "0.95 and more count as whole"},
        {255, 225, (3.0f * 225.0f / 255.0f + 3.0f) / 6.0f, "just below 0.95"},
        {255, 0, 0.5f, "alone: (0 + 3) / 6"},
        {0, 0, 0.0f, "nothing"},
    };
    // The centre weighs 3 and the three neighbours of a corner 1 each, over 6. With neighbours at
    // 230 that is (2.706 + 3) / 6 = 0.951, which counts as 1; with 225 it is 0.941 and stays.
    for (const auto& c : cases) {
        FakeMapSources sources;
        ExploredStore store(rulesOf(64), &sources);
        // All eight neighbours get the same alpha, so each corner gives the same sum and the table
        // tests the weights and the cut-off alone.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                setAlpha(store, 1, 20 + dx, 20 + dy, dx || dy ? c.neighbours : c.centre);
        EXPECT_NEAR(store.getExploredAmount(1, 20, 20, false), c.amount, 1e-5f) << c.what;
    }
    FakeMapSources sources;
    ExploredStore store(rulesOf(64), &sources);
    EXPECT_EQ(store.getExploredAmount(2, 3, 3, false), 0.0f) << "no data";
    EXPECT_FALSE(store.hasLevelMap(2)) << "asking creates nothing";
    // Even with creation asked for, a negative level yields null, so callers that pass an
    // unchecked level must test the result.
    EXPECT_EQ(store.getLevelMap(-1, true), nullptr);
}

TEST(ExploredStoreTest, BlankImageIsTheLevelsDiscInUnexploredGrey)
{
    // No sources are needed: the blank image comes from the rules alone.
    ExploredStore store(rulesOf(64), nullptr);
    LevelMap* map = store.getLevelMap(0, true);
    const uint8_t* centre = map->texel(32, 32);
    const uint8_t* corner = map->texel(0, 0);
    EXPECT_EQ(centre[0], 40);
    // Alpha 0 is unexplored ground inside the disc; the corner's 254 marks a texel that is not
    // part of it.
    EXPECT_EQ(centre[3], 0);
    EXPECT_EQ(corner[0], 72);
    EXPECT_EQ(corner[3], 254);
    EXPECT_TRUE(store.isOutOfLevelTile(0, 0, 0, true));
}

TEST(ExploredStoreTest, WholeLevelRevealAndClear)
{
    FakeMapSources sources;
    // A white tile alone among plain ones is blacked out; one next to the
    // coloured ground keeps its colour.
    sources.whiteTiles = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {30, 30}};
    ExploredStore store(rulesOf(64), &sources);
    store.revealWholeLevel(0);
    EXPECT_FALSE(store.hasLevelMap(0)) << "no world identity: nothing";
    // Setting the size preset is enough to give the world an identity; the same call then fills
    // the map.
    store.identity.sizePreset = 3;
    store.revealWholeLevel(0);
    EXPECT_EQ(alphaAt(store, 0, 0, 0), 255);
    // This corner is 254 in a blank image. The whole-level reveal covers the full square, not just
    // the disc.
    EXPECT_EQ(alphaAt(store, 0, 63, 63), 255);
    EXPECT_EQ(store.findLevelMap(0)->texel(0, 0)[0], 0) << "white among white and black";
    EXPECT_EQ(store.findLevelMap(0)->texel(30, 30)[0], 255) << "white next to ground";
    EXPECT_EQ(store.findLevelMap(0)->texel(10, 10)[0], 90);

    // The position 41, 81 lies on tile 10, 20. Clearing keeps what is explored there and returns
    // the centre and the corner to their blank values, 0 and 254.
    store.clearLevel(0, {Position(0, Vector2(41.0f, 81.0f))});
    EXPECT_EQ(alphaAt(store, 0, 10, 20), 255) << "the kept gate's tile";
    EXPECT_EQ(alphaAt(store, 0, 32, 32), 0);
    EXPECT_EQ(alphaAt(store, 0, 0, 0), 254);
}

// ---- The explored-map file ----

ExploredStore sampleStore(MapSources* sources)
{
    // The store keeps the sources pointer, so the caller's sources must outlive the returned
    // store. The damage offsets further down rest on this sample: 8 by 8 tiles, one level record,
    // three gate places.
    ExploredStore store(rulesOf(8), sources);
    store.identity = {2, 12345u, 77u};
    LevelMap* map = store.getLevelMap(1, true);
    uint8_t* t = map->texel(3, 2);
    t[0] = 48, t[1] = 32, t[2] = 16, t[3] = 255;
    map->jumpGatePlace = Position(1, Vector2(10.0f, 12.0f));
    // The linked level is the index into gatePlaces, so learning gate 2 makes three entries, and
    // those not yet learned hold level -1.
    map->learnConnectingGate(2, Position(1, Vector2(20.0f, 2.0f)));
    map->storeObject(Position(1, Vector2(5.0f, 6.0f)), "Old station", "ObjectStation", ResourceHandle(),
                     0.0f);
    // Some 0.2 units from the first object, near enough to count as the same place: the name is
    // replaced and no second entry is added.
    map->storeObject(Position(1, Vector2(5.2f, 6.1f)), "Station", "ObjectStation", ResourceHandle(), 0.0f);
    return store;
}

PackedData written(const ExploredStore& store)
{
    PackedData data;
    exploredmap::write(store, data);
    return data;
}

std::vector<char> bytesOf(const PackedData& data)
{
    return std::vector<char>(data.begin(), data.end());
}

TEST(ExploredMapFileTest, EmptyMapIsHeaderAndEndFlag)
{
    ExploredStore store(rulesOf(8), nullptr);
    store.identity = {1, 2u, 3u};
    // Four header fields of 4 bytes (version, size preset, seed, creation number) and a 4-byte
    // flag that says no record follows.
    EXPECT_EQ(written(store).getSize(), 20);
}

TEST(ExploredMapFileTest, WriteReadWriteGivesTheSameBytes)
{
    FakeMapSources sources;
    ExploredStore store = sampleStore(&sources);
    PackedData first = written(store);
    // Writing leaves the position at the end, so the data must be rewound before it is read.
    first.resetPosition();
    ExploredStore read(rulesOf(8), &sources);
    String reason;
    ASSERT_TRUE(exploredmap::read(first, read, 3, nullptr, reason)) << reason.c_str();
    // Comparing the bytes covers every field that is written, including those not checked one by
    // one below.
    EXPECT_EQ(bytesOf(written(read)), bytesOf(first));
    EXPECT_TRUE(read.identity == store.identity);
    const LevelMap* map = read.findLevelMap(1);
    ASSERT_NE(map, nullptr);
    const uint8_t* t = map->texel(3, 2);
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2], t[3]}), (std::vector<int>{48, 32, 16, 255}));
    ASSERT_EQ(map->objects.size(), 1u) << "a second object at the same place renamed the first";
    EXPECT_EQ(map->objects[0].name, "Station");
    ASSERT_EQ(map->gatePlaces.size(), 3u);
    EXPECT_EQ(map->gatePlaces[0].level, -1);
    EXPECT_EQ(map->gatePlaces[2].x, 20.0f);
    EXPECT_FALSE(read.hasLevelMap(0));
}

TEST(ExploredMapFileTest, TexelBytesAreRedGreenBlueAlphaInFileOrder)
{
    FakeMapSources sources;
    PackedData data = written(sampleStore(&sources));
    // Header 16, record flag 4, level 4, then row 2, column 3 of 8.
    const int at = 24 + (2 * 8 + 3) * 4;
    // The offset is 24 + 19 * 4 = 100. The casts matter where char is signed, as 255 would
    // otherwise read as -1.
    EXPECT_EQ((std::vector<int>{static_cast<uint8_t>(data[at]), static_cast<uint8_t>(data[at + 1]),
                                static_cast<uint8_t>(data[at + 2]), static_cast<uint8_t>(data[at + 3])}),
              (std::vector<int>{48, 32, 16, 255}));
}

TEST(ExploredMapFileTest, Version147HasNoCreationNumber)
{
    PackedData data;
    data.writeInt(147, 32);
    data.writeInt(2, 32);
    data.writeUnsigned(99u, 32);
    // Follows the seed directly, where later versions hold the creation number. A reader that took
    // it for that number would then run out of data.
    data.writeBool(false);
    data.resetPosition();
    ExploredStore store(rulesOf(8), nullptr);
    String reason;
    ASSERT_TRUE(exploredmap::read(data, store, 3, nullptr, reason)) << reason.c_str();
    EXPECT_EQ(store.identity.seed, 99u);
    EXPECT_EQ(store.identity.creationNumber, 0u);
}

TEST(ExploredMapFileTest, FileSitsBesideItsCharacter)
{
    const String map = exploredmap::filePath("a/b:c");
    const String character = FileSystem::makeFilePath("chars", "a/b:c", "chr", true);
    // Both paths must replace the characters a file name can't hold in the same way, or a map
    // would lose its character.
    EXPECT_EQ(FileSystem::removeExtension(map), FileSystem::removeExtension(character));
    EXPECT_EQ(FileSystem::getExtension(map), "map");
    EXPECT_EQ(exploredmap::filePath(""), "");
    // A name with nothing usable left gives an empty path, just like an empty name.
    EXPECT_EQ(exploredmap::filePath("/:?"), "");
}

// Damaged files, each made from a whole one.
std::vector<char> damaged(const std::vector<char>& whole, const char* how)
{
    std::vector<char> bytes = whole;
    // Writes the low byte first, as the file does: -2 becomes FE FF FF FF. The cast to unsigned
    // comes before the shift so that negative values shift in zeros.
    auto putInt = [&](size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] =
                static_cast<char>(static_cast<uint32_t>(value) >> (8 * i) & 0xFF);
    };
    // The record flag is at 16, the level at 20 and the texels run from 24 to 280. The jump gate's
    // place takes 12 bytes, so the gate count is at 292; three places of 12 bytes follow it, which
    // puts the object count at 332. A change to the format or to sampleStore moves these.
    const size_t record = 20, texels = 24, afterTexels = 24 + 8 * 8 * 4;
    const std::string kind = how;
    if (kind == "truncated")
        bytes.resize(bytes.size() - 1);
    else if (kind == "cut in its texels")
        bytes.resize(texels + 100);
    else if (kind == "oversized gate count")
        putInt(afterTexels + 12, 0x10000000);
    else if (kind == "negative gate count")
        putInt(afterTexels + 12, -2);
    else if (kind == "oversized object count")
        putInt(afterTexels + 16 + 3 * 12, 0x7FFFFFFF);
    else if (kind == "negative level")
        putInt(record, -1);
    else if (kind == "level beyond the world")
        putInt(record, 3);
    else if (kind == "version 151")
        putInt(0, 151);
    else if (kind == "version 0")
        putInt(0, 0);
    // A kind that matches no branch comes back whole and would load, so the names here and in the
    // test's list must agree.
    return bytes;
}

class ExploredMapLoadTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running without a file system. The log is
    // started because a test counts its lines.
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log)); }

    void putFile(const std::vector<char>& bytes)
    {
        // Writes to the very path that load builds for "Kay". A failed assertion here returns from
        // this helper only, not from the test that called it.
        ASSERT_TRUE(gFileSystem->saveFileSafely(exploredmap::filePath("Kay"), DirWritableUser, bytes.data(),
                                                static_cast<int>(bytes.size())));
    }

    TestEngine engine;
    FakeMapSources sources;
};

TEST_F(ExploredMapLoadTest, SavedMapLoadsBack)
{
    ASSERT_TRUE(exploredmap::save(sampleStore(&sources), "Kay"));
    ExploredStore loaded(rulesOf(8), &sources);
    EXPECT_TRUE(exploredmap::load(loaded, "Kay", 3, nullptr));
    EXPECT_EQ(loaded.identity.seed, 12345u);
    EXPECT_TRUE(loaded.hasLevelMap(1));
    // No file: the map stays.
    EXPECT_TRUE(exploredmap::load(loaded, "Nobody", 3, nullptr));
    EXPECT_TRUE(loaded.hasLevelMap(1));
    // An empty name has no path to write to, so saving reports failure, unlike loading a file that
    // isn't there.
    EXPECT_FALSE(exploredmap::save(loaded, ""));
}

TEST_F(ExploredMapLoadTest, RefusedFilesLeaveTheLoadedMapAndTheFile)
{
    const std::vector<char> whole = bytesOf(written(sampleStore(&sources)));
    const char* kinds[] = {"truncated",
                           "cut in its texels",
                           "oversized gate count",
                           "negative gate count",
                           "oversized object count",
                           "negative level",
                           "level beyond the world",
                           "version 151",
                           "version 0"};
    for (const char* kind : kinds) {
        const std::vector<char> bytes = damaged(whole, kind);
        putFile(bytes);
        // A fresh store for each kind, with an identity and a level the file doesn't have, so that
        // any part taken over from a refused file would show.
        ExploredStore loaded(rulesOf(8), &sources);
        loaded.identity = {9, 9u, 9u};
        loaded.getLevelMap(2, true)->texel(1, 1)[3] = 123;
        // Made anew in each round before the load, so the count of 1 belongs to this kind alone.
        LogCapture log;
        EXPECT_FALSE(exploredmap::load(loaded, "Kay", 3, nullptr)) << kind;
        EXPECT_EQ(loaded.identity.seed, 9u) << kind;
        EXPECT_EQ(alphaAt(loaded, 2, 1, 1), 123) << kind;
        // The file's only record is level 1. Several kinds break after its texels or in the end
        // flag, so this shows that nothing read earlier is kept.
        EXPECT_FALSE(loaded.hasLevelMap(1)) << kind;
        EXPECT_EQ(log.countContaining("is refused"), 1) << kind;
        PackedData onDisk;
        ASSERT_TRUE(gFileSystem->readFileToBuffer(exploredmap::filePath("Kay"), DirWritableUser, onDisk));
        EXPECT_EQ(bytesOf(onDisk), bytes) << kind << ": the file is left as it is";
    }
}

} // namespace
