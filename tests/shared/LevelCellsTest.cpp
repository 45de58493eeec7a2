// Movement and sight cells of a level: border walls by edge kind, model
// masks turned by their facing, ground shader flags, solid places, the map
// shader of a tile and recomputation after the caches are cleared.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "shared/LevelCells.h"

#include "../support/WorldTestSystems.h"

namespace {

// Shader flags by file name: "rock" blocks movement, "fog" blocks sight.
class FakeGraphics : public LevelGraphics {
  public:
    // Keeps the address and not the value, so a test can flip its bool between two queries on the
    // same level. The bool has to outlive this object.
    explicit FakeGraphics(bool* mapTiles) : mapTiles(mapTiles) {}
    bool shaderBlocksCollision(const ResourceHandle& shader) const override { return named(shader, "rock"); }
    bool shaderBlocksSight(const ResourceHandle& shader) const override { return named(shader, "fog"); }
    bool isMapTileShaderOn() const override { return *mapTiles; }
    // Puts the kind into the name, so that expectations can tell which one was asked for: kind 1
    // becomes Textures/standard1.tga.
    ResourceHandle getStandardTexture(int kind) const override
    {
        ResourceHandle handle;
        gResourceSystem->requestResource(formatString("Textures/standard%d.tga", kind), handle);
        return handle;
    }

  private:
    // Matches anywhere in the resource name, so Shaders/rock.sdr counts as blocking movement.
    static bool named(const ResourceHandle& shader, const char* part)
    {
        return gResourceSystem->getResourceName(shader).find(part) != String::npos;
    }
    bool* mapTiles;
};

struct Cell {
    // Cells inside the level run from 0 to 31 on both axes. The type is signed so that a case can
    // name a place outside, such as -1.
    int x;
    int y;
};

// The fixture pack (tests/fixtures/cells): 4 x 4 block slots of 8 x 8
// cells, two cells per tile; Levels/objects.ara puts one block of placed
// models and ground shaders in every slot.
class LevelCellsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Comes first, because gGameRules and the resource system used afterwards depend on it.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::AreaFiles | TestSystem::Models,
                                 fixturePack("cells")));
        ASSERT_EQ(gGameRules->gridCellsPerTile, 2);
        // Tile size and grid size: 2 / 1 gives the two cells per tile checked above.
        setModelTileGeometry(2.0f, 1.0f);
        graphics = std::make_unique<FakeGraphics>(&mapTiles);
        setLevelGraphics(graphics.get());
    }

    void TearDown() override
    {
        // Levels go before the Areas they point to, and both before the engine stops, since they
        // hold resource handles.
        levels.clear();
        areas.clear();
        setLevelGraphics(nullptr);
        engine.stop();
        // The setting is global and outlives the fixture, so it goes back to 4 and 1 for the tests
        // that follow.
        setModelTileGeometry(4.0f, 1.0f);
    }

    Area* makeArea(const String& file)
    {
        areas.push_back(std::make_unique<Area>());
        Area* area = areas.back().get();
        // An empty name leaves the Area without a block file, so its levels have no models or
        // ground shaders.
        area->areaFileName = file.empty() ? String() : "Levels/" + file;
        return area;
    }

    // Held and laid out; every edge passable unless the case says otherwise.
    Level* makeLevel(Area* area, LevelEdgeType edges = LevelEdgeTypeSameArea, bool hold = true)
    {
        levels.push_back(std::make_unique<Level>());
        Level* level = levels.back().get();
        level->index = static_cast<int>(levels.size()) - 1;
        level->area = area;
        level->edgeTypes.assign(BlockEdgeCount, edges);
        // Without the hold loadedData stays null, which the tests for solid places and cleared
        // caches rely on. With it, acquire provides the data and prepare then lays out the grid,
        // after the edges above are set.
        if (hold) {
            level->acquire(0);
            level->prepare();
        }
        return level;
    }

    Level* makeObjectLevel() { return makeLevel(makeArea("objects.ara")); }

    static String nameOf(const ResourceHandle& handle)
    {
        // The text for an empty handle lets the case tables expect "no shader" like a name.
        return handle.isEmpty() ? String("(none)") : gResourceSystem->getResourceName(handle);
    }

    // Declared first and so destroyed last, after the levels, Areas and graphics that use it.
    TestEngine engine;
    // Read by graphics through its address at each query.
    bool mapTiles = true;
    std::unique_ptr<FakeGraphics> graphics;
    std::vector<std::unique_ptr<Area>> areas;
    std::vector<std::unique_ptr<Level>> levels;
};

// ---- Border walls ----

struct WallCase {
    const char* name;
    int edge; // BlockEdge
    LevelEdgeType type;
    // Slot along the edge that stays open; -1 when there is none.
    int opening;
    // One cell on the border in each of the four slots along the edge, in
    // slot order, and whether each is walled.
    std::vector<Cell> cells;
    std::vector<bool> walled;
};

TEST_F(LevelCellsTest, BorderWallsFollowTheEdgeKinds)
{
    // A slot is 8 cells long, so slot i is probed at 8 * i + 3: 3, 11, 19 and 27. The other
    // coordinate is 0 or 31, the outermost cells of the level.
    const std::vector<Cell> left = {{0, 3}, {0, 11}, {0, 19}, {0, 27}};
    const std::vector<Cell> right = {{31, 3}, {31, 11}, {31, 19}, {31, 27}};
    const std::vector<Cell> bottom = {{3, 0}, {11, 0}, {19, 0}, {27, 0}};
    const std::vector<Cell> top = {{3, 31}, {11, 31}, {19, 31}, {27, 31}};
    const WallCase cases[] = {
        {"same area: no wall", BlockEdgeLeft, LevelEdgeTypeSameArea, -1, left, {false, false, false, false}},
        {"closed: every slot", BlockEdgeLeft, LevelEdgeTypeClosed, -1, left, {true, true, true, true}},
        {"bottleneck: open at its opening", BlockEdgeLeft, LevelEdgeTypeBottleneck, 3, left,
         {true, true, true, false}},
        {"potential: every slot", BlockEdgeLeft, LevelEdgeTypePotential, -1, left, {true, true, true, true}},
        {"right edge", BlockEdgeRight, LevelEdgeTypeBottleneck, 1, right, {true, false, true, true}},
        {"bottom edge", BlockEdgeBottom, LevelEdgeTypeBottleneck, 0, bottom, {false, true, true, true}},
        {"top edge", BlockEdgeTop, LevelEdgeTypeClosed, -1, top, {true, true, true, true}},
        {"top edge, same area", BlockEdgeTop, LevelEdgeTypeSameArea, -1, top, {false, false, false, false}},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No block file: only the walls can block.
        Level* level = makeLevel(makeArea(""));
        // Changed after the layout but before the first cell query. A slot's cells are computed
        // when first asked for and then kept, so a later change would need clearCellCaches to
        // show.
        level->edgeTypes[c.edge] = c.type;
        level->edgeOpenings[c.edge] = c.opening;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const Cell cell = c.cells[i];
            SCOPED_TRACE(formatString("cell %d %d", cell.x, cell.y));
            // Opening 3 on the left edge, for example, leaves (0, 27) free, since 27 / 8 is slot
            // 3, while (0, 3), (0, 11) and (0, 19) are walled.
            EXPECT_EQ(level->isCellBlocked(cell.x, cell.y), c.walled[i]);
            // A wall hides what is behind it too.
            EXPECT_EQ(level->isCellSightBlocked(cell.x, cell.y), c.walled[i]);
        }
        // One cell thick.
        EXPECT_FALSE(level->isCellBlocked(1, 12));
        EXPECT_FALSE(level->isCellBlocked(30, 12));
        EXPECT_FALSE(level->isCellBlocked(12, 1));
        EXPECT_FALSE(level->isCellBlocked(12, 30));
    }
}

// ---- Placed models and ground shaders ----

struct CellCase {
    const char* name;
    // A level cell; halving it gives the tile, so (1, 5) lies in tile (0, 2).
    Cell cell;
    // Kept apart from sight because the causes differ: in the cases below masks and rock ground
    // block only movement, fog ground only sight, and a model without a mask both.
    bool move;
    bool sight;
};

TEST_F(LevelCellsTest, ModelsAndGroundShadersBlockTheirCells)
{
    // The 2 x 1 mask lies along x when its model faces North, covering (4, 0) and (5, 0), and
    // along y when it faces East, covering (0, 0) and (0, 1). Ground shaders fill their tile: rock
    // on tile (1, 3) covers cells 2 to 3 across and 6 to 7 up. Cell (8, 1) is (0, 1) moved by one
    // slot of 8 cells.
    const CellCase cases[] = {
        {"East-facing 2 x 1 mask, first cell", {0, 0}, true, false},
        {"East-facing 2 x 1 mask covers the cell above", {0, 1}, true, false},
        {"East-facing 2 x 1 mask leaves the cell beside it", {1, 0}, false, false},
        {"North-facing 2 x 1 mask, first cell", {4, 0}, true, false},
        {"North-facing 2 x 1 mask covers the cell beside it", {5, 0}, true, false},
        {"North-facing 2 x 1 mask leaves the cell above", {4, 1}, false, false},
        {"no mask: only the tile's last cell", {1, 5}, true, true},
        {"no mask: the tile's first cell is free", {0, 4}, false, false},
        {"mask moved by its offset", {5, 5}, true, false},
        {"offset mask leaves the tile's first cell", {4, 4}, false, false},
        {"model with an object type adds nothing", {6, 6}, false, false},
        {"blocking ground shader, movement only", {2, 6}, true, false},
        {"blocking ground shader, whole tile", {3, 7}, true, false},
        {"sight-only ground shader", {6, 2}, false, true},
        {"sight-only ground shader, whole tile", {7, 3}, false, true},
        {"free ground", {2, 2}, false, false},
        {"the same block in the next slot", {8, 1}, true, false},
    };
    Level* level = makeObjectLevel();
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(level->isCellBlocked(c.cell.x, c.cell.y), c.move);
        EXPECT_EQ(level->isCellSightBlocked(c.cell.x, c.cell.y), c.sight);
    }
}

TEST_F(LevelCellsTest, MaskReachingIntoTheNextSlotStaysSet)
{
    Level* level = makeObjectLevel();
    // The long model on tile (3, 2) of slot 0 covers cells 6..8 of row 4;
    // cell 8 belongs to slot 1, which is computed only afterwards.
    EXPECT_TRUE(level->isCellBlocked(7, 4));
    // Writing into cell 8 must not mark slot 1 as computed, or the cells of its own block would be
    // left out.
    EXPECT_FALSE(level->loadedData->cellsComputed[1]);
    // This query computes slot 1. Its own block leaves (8, 4) free, just as (0, 4) is free in slot
    // 0, so the answer can only come from slot 0's mask. Computing a slot therefore has to add to
    // the bits already set and not reset them.
    EXPECT_TRUE(level->isCellBlocked(8, 4));
    EXPECT_TRUE(level->loadedData->cellsComputed[1]);
    // In the last slot column the mask's third cell lies outside the level.
    EXPECT_TRUE(level->isCellBlocked(30, 4));
    // Tile 15 starts at cell 30, so the mask would cover 30, 31 and 32. The part at 32 is dropped
    // and the other two cells stay blocked.
    EXPECT_TRUE(level->isCellBlocked(31, 4));
}

TEST_F(LevelCellsTest, OnlyTheAskedSlotIsComputed)
{
    Level* level = makeObjectLevel();
    // 20 / 8 = 2 on both axes, and 2 + 2 * 4 = 10 is the slot number the loop expects.
    level->isCellBlocked(20, 20); // slot (2, 2)
    const BitArray& computed = level->loadedData->cellsComputed;
    for (int slot = 0; slot < static_cast<int>(computed.size()); ++slot)
        EXPECT_EQ(computed[slot], slot == 10) << "slot " << slot;
}

// ---- Solid places ----

TEST_F(LevelCellsTest, SolidWhereNothingIsKnown)
{
    struct Solid {
        const char* name;
        Cell cell;
    };
    Level* unheld = makeLevel(makeArea(""), LevelEdgeTypeSameArea, false);
    EXPECT_TRUE(unheld->isCellBlocked(12, 12)) << "no loaded data";
    EXPECT_TRUE(unheld->isCellSightBlocked(12, 12)) << "no loaded data";

    // Passes through both solid states: no loaded data before acquire, then data without a layout
    // until prepare.
    Level* pending = makeLevel(makeArea(""), LevelEdgeTypeSameArea, false);
    pending->acquire(0);
    EXPECT_TRUE(pending->isCellBlocked(12, 12)) << "not laid out";
    pending->prepare();
    // The solid answer given before the layout must not have been cached, or this cell would stay
    // blocked.
    EXPECT_FALSE(pending->isCellBlocked(12, 12)) << "laid out";

    // Edges are passable here, so -1 and 32 are solid only because they lie outside 0 to 31.
    const Solid outside[] = {
        {"left of the level", {-1, 12}},
        {"below the level", {12, -1}},
        {"right of the level", {32, 12}},
        {"above the level", {12, 32}},
    };
    for (const Solid& c : outside) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(pending->isCellBlocked(c.cell.x, c.cell.y));
        EXPECT_TRUE(pending->isCellSightBlocked(c.cell.x, c.cell.y));
    }
}

TEST_F(LevelCellsTest, SlotsOutsideTheAreasBlockWidthAreSolid)
{
    Area* area = makeArea("");
    // Both limits are set before makeLevel lays the level out. They leave block columns 0 and 1
    // and rows 0 to 2. Cell 18 is in column 18 / 8 = 2 and cell 26 in row 26 / 8 = 3, the first
    // ones past each limit, while (12, 12) is in slot (1, 1), inside both.
    area->maxBlockWidth = 2;
    area->maxBlockHeight = 3;
    Level* level = makeLevel(area);
    EXPECT_FALSE(level->isCellBlocked(12, 12));
    EXPECT_TRUE(level->isCellBlocked(18, 12)) << "block column 2";
    EXPECT_TRUE(level->isCellBlocked(12, 26)) << "block row 3";
}

TEST_F(LevelCellsTest, UnreachableSlotOfAGrownLayoutIsSolid)
{
    Level* level = makeObjectLevel();
    // As a grown layout leaves it: slot 5 holds a block but cannot be reached.
    ASSERT_NE(level->getBlockAt(5), -1);
    // With the other slots marked reachable, slot 5 alone differs. This has to precede the first
    // query, since computed cells are kept.
    level->loadedData->connectedSlots.assign(level->loadedData->connectedSlots.size(), true);
    level->loadedData->connectedSlots[5] = false;
    // Slot 5 is column 1, row 1, and starts at cell (8, 8). So (10, 10) is the block's cell (2,
    // 2), which would be free in a reachable slot.
    EXPECT_TRUE(level->isCellBlocked(10, 10)) << "free ground of slot 5";
    EXPECT_TRUE(level->isCellSightBlocked(10, 10));
    EXPECT_FALSE(level->isCellBlocked(2, 2)) << "the same ground in slot 0";
}

// ---- Recomputation ----

TEST_F(LevelCellsTest, ClearedCachesGiveTheSameAnswers)
{
    Level* level = makeObjectLevel();
    // Adds a wall, so that the 64 cells compared below take in walls, masks and ground shaders
    // together.
    level->edgeTypes[BlockEdgeLeft] = LevelEdgeTypeClosed;
    // Each entry packs both answers: 0 free, 1 movement blocked, 2 sight blocked, 3 both.
    std::vector<int> before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            before.push_back(level->isCellBlocked(x, y) + 2 * level->isCellSightBlocked(x, y));
    level->clearCellCaches();
    EXPECT_FALSE(level->loadedData->cellsComputed[0]);
    // Cell (0, 0) was blocked by the wall and by a mask. Its bit has to go along with the computed
    // flag, because computing a slot keeps bits that are already set.
    EXPECT_FALSE(level->loadedData->moveBlocked[0]);
    std::vector<int> after;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            after.push_back(level->isCellBlocked(x, y) + 2 * level->isCellSightBlocked(x, y));
    EXPECT_EQ(after, before);

    // Without loaded data there is nothing to clear.
    Level* unheld = makeLevel(makeArea(""), LevelEdgeTypeSameArea, false);
    unheld->clearCellCaches();
    EXPECT_EQ(unheld->loadedData, nullptr);
}

// ---- Tile queries ----

TEST_F(LevelCellsTest, TileObjectAndShaderComeFromTheSlotsBlock)
{
    // Held as new levels are, with the presentation: the file's objects
    // are loaded.
    Level* level = makeObjectLevel();
    // Filled by getTileObject along with facing; a tile without an object returns -1 and empties
    // the handle.
    ResourceHandle model;
    int facing = -1;
    // Tile (4, 0) is tile (0, 0) of slot 1.
    EXPECT_EQ(level->getTileObject(4, 0, model, facing), 0);
    EXPECT_EQ(nameOf(model), "Models/wide.mdl");
    EXPECT_EQ(facing, East);
    EXPECT_EQ(level->getTileObject(5, 0, model, facing), -1);
    EXPECT_TRUE(model.isEmpty());
    // Slots are 4 tiles wide, so tile (5, 7) is tile (1, 3) of slot 5, the rock ground that also
    // covers cells (2, 6) to (3, 7) of slot 0.
    EXPECT_EQ(nameOf(level->getTileShader(5, 7)), "Shaders/rock.sdr");
    EXPECT_EQ(nameOf(level->getTileShader(6, 7)), "(none)");

    Level* unheld = makeLevel(makeArea("objects.ara"), LevelEdgeTypeSameArea, false);
    // Filled beforehand, so that the check below can see the handle being emptied.
    gResourceSystem->requestResource("Models/crate.mdl", model);
    EXPECT_EQ(unheld->getTileObject(4, 0, model, facing), -1);
    EXPECT_TRUE(model.isEmpty()) << "without loaded data the handle is emptied";
}

struct MapCase {
    const char* name;
    int tileX;
    int tileY;
    bool mapTiles;
    const char* shader;
};

TEST_F(LevelCellsTest, MapShaderOfATile)
{
    // An object decides before the ground does. Tile (1, 3) gives its rock shader with map tiles
    // on and standard texture 1 with them off. Tile (6, 6) is tile (2, 2) of slot 5, the same
    // object as in the first case, but the slot is unreachable and the Area's map shader takes its
    // place.
    const MapCase cases[] = {
        {"object with its own map shader", 2, 2, true, "Shaders/crate.sdr"},
        {"object using the Area's map shader", 0, 2, true, "Shaders/areamap.sdr"},
        {"blocked by ground: the ground shader", 1, 3, true, "Shaders/rock.sdr"},
        {"blocked by ground, map tiles off", 1, 3, false, "Textures/standard1.tga"},
        {"free tile without a ground shader", 2, 0, true, "(none)"},
        {"free tile, map tiles off", 2, 0, false, "Textures/standard1.tga"},
        {"unreachable slot", 6, 6, true, "Shaders/areamap.sdr"},
    };
    Area* area = makeArea("objects.ara");
    gResourceSystem->requestResource("Shaders/areamap.sdr", area->defaultMapShader);
    Level* level = makeLevel(area);
    level->loadedData->connectedSlots[5] = false;
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The graphics object reads this through its pointer, so one level answers for both
        // settings.
        mapTiles = c.mapTiles;
        EXPECT_EQ(nameOf(level->getTileMapShader(c.tileX, c.tileY)), c.shader);
    }
}

} // namespace

namespace {

// The shipped pack: the objects placed in each Area's layout are painted
// on the maps in their own colours, not as the ground under them; a model
// that names no map texture takes its Area's default one.
struct ShippedArea {
    const char* entry;
    // Only the start of the resource name: the checks ask for a match at position 0 and leave open
    // what follows.
    const char* defaultMapTexture;
};

const ShippedArea shippedAreas[] = {
    {"AreaTown", "Textures/Maps/bulkhead"},
    {"AreaOpenSpace", "Textures/Maps/debris"},
    {"AreaNebula", "Textures/Maps/debris"},
    {"AreaDerelictStation", "Textures/Maps/bulkhead"},
};

TEST(ShippedLevelMapShaderTest, PlacedModelsPaintTheirOwnMapTexture)
{
    // The program's loader takes a texture's name as its map shader; the
    // request by name stands in for it.
    setModelShaderLoader([](const String& name, ResourceHandle& handle, int usage) {
        gResourceSystem->requestResource(name, handle, usage);
    });
    TestEngine engine;
    // Follows the loader, which has to be in place before models are loaded, and precedes the
    // first use of gGameRules.
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::AreaFiles | TestSystem::Models, shippedPack()));
    // As the program's start-up copies them from the rules.
    setModelTileGeometry(gGameRules->tileSize, gGameRules->gridSize);
    bool mapTiles = true;
    FakeGraphics graphics(&mapTiles);
    setLevelGraphics(&graphics);
    // Tally for one model in one Area: the tiles that hold it, and those among them whose map
    // shader is the expected one.
    struct Found {
        const char* model;
        const char* mapTexture; // null: the Area's default
        int placed;
        int painted;
    };
    for (const ShippedArea& shipped : shippedAreas) {
        SCOPED_TRACE(shipped.entry);
        DatabaseEntry* entry = gDatabase->findEntry(shipped.entry);
        ASSERT_NE(entry, nullptr);
        // Declared before the level that points to it, and so destroyed after it.
        Area area;
        area.load(entry);
        const String defaultName = gResourceSystem->getResourceName(area.defaultMapShader);
        EXPECT_EQ(defaultName.find(shipped.defaultMapTexture), 0u) << defaultName;
        Level level;
        level.index = 0;
        level.area = &area;
        level.edgeTypes.assign(BlockEdgeCount, LevelEdgeTypeSameArea);
        level.acquire(0);
        level.prepare();
        ASSERT_NE(level.loadedData, nullptr);
        // Built anew for each Area, so that counts do not carry over.
        Found found[] = {{"Models/Station/station.mdl", "Textures/Maps/station", 0, 0},
                         {"Models/Crate/crate.mdl", "Textures/Maps/crate", 0, 0},
                         {"Models/Sphere/sphere.mdl", nullptr, 0, 0}};
        int placed = 0;
        for (int row = 0; row < gGameRules->levelTileHeight; ++row)
            for (int column = 0; column < gGameRules->levelTileWidth; ++column) {
                ResourceHandle model;
                int facing = -1;
                if (level.getTileObject(column, row, model, facing) < 0)
                    continue;
                const String name = gResourceSystem->getResourceName(model);
                for (Found& f : found) {
                    // Models other than these three count nowhere, not even in the total.
                    if (name != f.model)
                        continue;
                    ++placed;
                    ++f.placed;
                    const String shader = gResourceSystem->getResourceName(level.getTileMapShader(column, row));
                    const char* expected = f.mapTexture ? f.mapTexture : shipped.defaultMapTexture;
                    // find gives 0 only when the name begins with the expected texture.
                    f.painted += shader.find(expected) == 0 ? 1 : 0;
                }
            }
        EXPECT_GT(placed, 0) << "the layout places a station, a crate or a sphere";
        // One matching tile per model is enough, and a model this layout does not place passes.
        // The total checked above keeps an Area with none of the three from passing unnoticed.
        for (const Found& f : found)
            if (f.placed > 0 && f.painted == 0)
                ADD_FAILURE() << "no tile of " << f.model << " paints "
                              << (f.mapTexture ? f.mapTexture : shipped.defaultMapTexture) << " (" << f.placed
                              << " placed)";
        // Gives up the hold taken by acquire while the Area still exists.
        level.release(0);
    }
    // The graphics object is a local, so the global pointer to it is cleared before it goes out of
    // scope. The loader is removed last, after the engine has stopped.
    setLevelGraphics(nullptr);
    setModelTileGeometry(4.0f, 1.0f);
    engine.stop();
    setModelShaderLoader(nullptr);
}

} // namespace
