// The mini-map's picture and marker rules: zoom steps, the texture levels
// each cell reads, the greys, rim pinning and culling, hover.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "ui/maps/GateBlips.h"
#include "ui/maps/MiniMapBlips.h"
#include "ui/maps/MiniMapImage.h"

namespace {

// Every tile has a texture with 4 x 4 and 2 x 2 levels; those in the
// list have a 1 x 1 level too.
class MipSources : public MapSources {
  public:
    int getLevelCount() override { return 1; }
    // A level of -1 says that no neighbouring level takes over a tile that lies off this one.
    void carryTile(int& level, int&, int&) override { level = -1; }
    bool isLevelLoaded(int) override { return true; }
    bool isOutOfLevel(const Position&) override { return false; }
    bool isRevealed(const Position&) override { return true; }
    // A null return means the tile has no level of that size, which is how the tests take the 1 x
    // 1 level away.
    const uint8_t* getTileMip(int, int, int, int side, bool&) override
    {
        ++reads;
        if (side == 1 && !withSmallest)
            return nullptr;
        return side == 4 ? big : side == 2 ? mid : small;
    }

    bool withSmallest = true;
    int reads = 0;
    // Four bytes per texel: 4 x 4, 2 x 2 and 1 x 1. The larger levels are all zero and the
    // smallest has 200 in red, so a pixel's red shows which level was read.
    uint8_t big[64] = {}, mid[16] = {}, small[4] = {200, 100, 50, 255};
};

MapRules rules()
{
    MapRules r;
    // The two greys differ so that a test can tell an unexplored cell from one outside the level.
    r.unexploredGrey = 40;
    r.outOfLevelGrey = 72;
    return r;
}

TEST(MiniMapImageTest, ZoomStepsAndCellSizes)
{
    // Cells are four times the zoom and cell pixels are 32 divided by it, so their product stays
    // at 128, the picture's width: 32 x 4, 64 x 2, 128 x 1. Requests other than 8, 16 or 32, here
    // 12, 0 and -16, fall back to 8.
    const struct {
        int asked, zoom, cells, pixels;
    } cases[] = {{8, 8, 32, 4},  {16, 16, 64, 2}, {32, 32, 128, 1},
                 {12, 8, 32, 4}, {0, 8, 32, 4},   {-16, 8, 32, 4}};
    for (const auto& c : cases) {
        MiniMapImage image;
        image.place(Position(0, Vector2(128.0f, 128.0f)), c.asked, 4.0f);
        EXPECT_EQ(image.getZoom(), c.zoom) << c.asked;
        EXPECT_EQ(image.getCells(), c.cells) << c.asked;
        EXPECT_EQ(image.getCellPixels(), c.pixels) << c.asked;
    }
}

TEST(MiniMapImageTest, ZoomThirtyTwoReadsTheSmallestLevel)
{
    MipSources sources;
    ExploredStore store(rules(), &sources);
    store.identity.sizePreset = 1;
    // With the whole level explored, no unexplored grey is mixed into the colours checked below.
    store.revealWholeLevel(0);
    MiniMapImage image;
    image.place(Position(0, Vector2(128.0f, 128.0f)), 32, 4.0f);
    image.fill(store);
    // The camera's tile, explored: the 1 x 1 level's colour.
    const uint8_t* middle = image.pixel(64, 64);
    EXPECT_EQ(middle[0], 200);
    EXPECT_EQ(middle[1], 100);
    // Without that level the cell is the out-of-level grey.
    sources.withSmallest = false;
    // The place is unchanged, so filling again differs just by the level now withheld.
    image.fill(store);
    EXPECT_EQ(image.pixel(64, 64)[0], 72);
    EXPECT_EQ(image.pixel(64, 64)[3], 255);
}

TEST(MiniMapImageTest, UnexploredAndOutsideCellsAreGrey)
{
    MipSources sources;
    // Nothing is revealed in this store, so even a tile with a texture shows the unexplored grey.
    ExploredStore store(rules(), &sources);
    MiniMapImage image;
    image.place(Position(0, Vector2(128.0f, 128.0f)), 8, 4.0f);
    image.fill(store);
    EXPECT_EQ(image.pixel(64, 64)[0], 40) << "no data: unexplored";
    // Near the level's edge the image's corner lies off it, with no
    // neighbour to carry it into.
    MiniMapImage edge;
    // With 4-unit tiles the camera stands one tile in from the level's edge, so the picture
    // reaches past it.
    edge.place(Position(0, Vector2(4.0f, 4.0f)), 8, 4.0f);
    edge.fill(store);
    EXPECT_EQ(edge.pixel(0, 0)[0], 72);
    // Half explored: between the texture and the unexplored grey.
    store.getLevelMap(0, true);
    // The camera's tile is (32, 32), from 128 / 4. Its texel is fully explored and its eight
    // neighbours are not, so the explored amount falls off across the tile.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            store.getLevelMap(0, false)->texel(32 + dx, 32 + dy)[3] = dx || dy ? 0 : 255;
    image.fill(store);
    // Cells are 4 pixels wide at this zoom, and rows are counted from the opposite edge: 32 - 1 -
    // 17 is 14, giving pixel (68, 56). The texture's red is 0, so the 20 comes from the grey
    // alone.
    const uint8_t* cell = image.pixel(4 * 17, 4 * (32 - 1 - (32 - 15)));
    EXPECT_EQ(cell[0], 20) << "(0 x 0.5 + 40 x 0.5)";
}

TEST(MiniMapImageTest, RefillOnlyOnAnotherTileLevelOrZoom)
{
    MiniMapImage image;
    // An image that has not been placed yet needs filling wherever the camera is.
    EXPECT_TRUE(image.needsRefill(Position(0, Vector2(10.0f, 10.0f)), 4.0f, 16));
    image.place(Position(0, Vector2(10.0f, 10.0f)), 16, 4.0f);
    // Tiles are 4 units wide: x = 10 and 11.5 are both in tile 2, as are y = 10 and 8.2, while x =
    // 12.5 is in tile 3.
    EXPECT_FALSE(image.needsRefill(Position(0, Vector2(11.5f, 8.2f)), 4.0f, 16));
    EXPECT_TRUE(image.needsRefill(Position(0, Vector2(12.5f, 10.0f)), 4.0f, 16));
    EXPECT_TRUE(image.needsRefill(Position(1, Vector2(10.0f, 10.0f)), 4.0f, 16));
    // A changed "miniMapZoom" is seen at once, not when the ship next moves;
    // a value that falls back to the zoom already shown changes nothing.
    EXPECT_TRUE(image.needsRefill(Position(0, Vector2(10.0f, 10.0f)), 4.0f, 32));
    image.place(Position(0, Vector2(10.0f, 10.0f)), 8, 4.0f);
    EXPECT_FALSE(image.needsRefill(Position(0, Vector2(10.0f, 10.0f)), 4.0f, 12));
    // After this the same tile, level and zoom no longer count as up to date.
    image.invalidate();
    EXPECT_TRUE(image.needsRefill(Position(0, Vector2(10.0f, 10.0f)), 4.0f, 8));
}

MapBlip blipAt(MapBlipKind kind, float x, float y, int level = 0)
{
    MapBlip blip;
    blip.kind = kind;
    blip.position = Position(level, Vector2(x, y));
    return blip;
}

TEST(MiniMapBlipsTest, RimKindsArePinnedAndOthersCulled)
{
    const Position camera(0, Vector2(2000.0f, 2000.0f));
    Array<MapBlip> blips;
    // The waypoint is 1,600 units away, beyond 45 x 16 = 720, so it is pulled in along its own
    // direction to 2000 + 720. The stored blip carries the pinned position.
    EXPECT_TRUE(minimapblips::add(blips, blipAt(MapBlipKind::Waypoint, 2000.0f, 3600.0f), camera, 16));
    ASSERT_EQ(blips.size(), 1u);
    EXPECT_FLOAT_EQ(blips[0].position.y, 2720.0f) << "pinned 45 x 16 units away";
    EXPECT_FLOAT_EQ(blips[0].position.x, 2000.0f);
    EXPECT_FALSE(minimapblips::add(blips, blipAt(MapBlipKind::EntityBlip, 3280.0f, 2000.0f), camera, 16))
        << "1,280 units along x is past 75 x 16";
    // At 1,100 units it is past the 720 of the rim but short of 75 x 16 = 1,200, so a kind that is
    // not pinned is still kept.
    EXPECT_TRUE(minimapblips::add(blips, blipAt(MapBlipKind::EntityBlip, 3100.0f, 2000.0f), camera, 16));
    EXPECT_FALSE(minimapblips::add(blips, blipAt(MapBlipKind::Waypoint, 2000.0f, 3600.0f, 1), camera, 16))
        << "a waypoint on another level is culled";
    // These lie 7,000 units off, far past the culling distance, so being accepted means they were
    // pinned. The same place is refused for the kinds in the next loop.
    for (MapBlipKind kind :
         {MapBlipKind::JumpGate, MapBlipKind::StarLane, MapBlipKind::Wormhole, MapBlipKind::PlayerBlip})
        EXPECT_TRUE(minimapblips::add(blips, blipAt(kind, 9000.0f, 2000.0f), camera, 16));
    for (MapBlipKind kind :
         {MapBlipKind::QuestAvailable, MapBlipKind::StairsUp, MapBlipKind::LevelConnection})
        EXPECT_FALSE(minimapblips::add(blips, blipAt(kind, 9000.0f, 2000.0f), camera, 16));
}

TEST(MiniMapBlipsTest, HoverTakesTheNearestAndTheFirstOnTies)
{
    const std::vector<Vector2> points = {{100.0f, 100.0f}, {106.0f, 100.0f}, {94.0f, 100.0f}};
    // The result is an index into the points, or -1 for none. From (103, 100) the first two points
    // are both 3 away, and from (105, 100) they are 5 and 1 away.
    EXPECT_EQ(minimapblips::findHovered(points, Vector2(100.0f, 100.0f)), 0);
    EXPECT_EQ(minimapblips::findHovered(points, Vector2(103.0f, 100.0f)), 0) << "a tie: the earlier";
    EXPECT_EQ(minimapblips::findHovered(points, Vector2(105.0f, 100.0f)), 1);
    EXPECT_EQ(minimapblips::findHovered(points, Vector2(100.0f, 120.0f)), -1) << "10 or farther";
    EXPECT_EQ(minimapblips::findHovered({}, Vector2(0.0f, 0.0f)), -1);
}

TEST(MiniMapBlipsTest, HoveredMarkersGrow)
{
    // A size of 16 doubles to 32, but 4 gives 16 and not 8, so small markers grow to a minimum
    // size.
    EXPECT_FLOAT_EQ(mapblip::miniMapHoverSize(16.0f), 32.0f);
    EXPECT_FLOAT_EQ(mapblip::miniMapHoverSize(4.0f), 16.0f);
    EXPECT_FLOAT_EQ(mapblip::worldMapHoverSize(8.0f), 16.0f);
}

} // namespace

namespace {

TEST(GateBlipsTest, KindWordAndDestinationOfAConnectingGate)
{
    // In a dungeon the direction decides: 2 to 5 leads down and 5 to 2 leads up, with the same
    // type. Elsewhere the type decides, 2 for a star lane and 3 for a wormhole.
    const struct {
        int level, destination, type;
        bool dungeon;
        MapBlipKind kind;
    } kinds[] = {
        {2, 5, 2, true, MapBlipKind::StairsDown},
        {5, 2, 2, true, MapBlipKind::StairsUp},
        {2, 5, 2, false, MapBlipKind::StarLane},
        {2, 5, 3, false, MapBlipKind::Wormhole},
    };
    for (const auto& k : kinds)
        EXPECT_EQ(gateblips::kindOf(k.level, k.destination, k.type, k.dungeon), k.kind);

    GateBlipSource source;
    source.place = Position(1, Vector2(30.0f, 40.0f));
    source.level = 1;
    source.destination = 4;
    source.type = 2;
    source.destinationName = "Vega";
    // The destination has a name, but while it is unmapped the text shows "?" in its place.
    const MapBlip unknown = gateblips::make(source, 12.0f);
    EXPECT_EQ(unknown.target, -1) << "an unmapped destination offers no click";
    EXPECT_EQ(unknown.text, LocalizationSystem::makeKey("WorldMapTo", "%s %s", "$$GateTypeDungeon$$", "?"));
    EXPECT_EQ(unknown.kind, MapBlipKind::StarLane);
    // Nothing but this flag changes, and it both reveals the name and makes the marker a click
    // target.
    source.destinationMapped = true;
    const MapBlip known = gateblips::make(source, 12.0f);
    EXPECT_EQ(known.target, 4);
    EXPECT_EQ(known.text, LocalizationSystem::makeKey("WorldMapTo", "%s %s", "$$GateTypeDungeon$$", "Vega"));
    // Destination 0 switches the text to the GateToHome key, and type 3 switches the gate word,
    // independently of each other.
    source.destination = 0;
    source.type = 3;
    EXPECT_EQ(gateblips::make(source, 12.0f).text,
              LocalizationSystem::makeKey("GateToHome", "%s %s", "$$GateTypeDungeon2$$", "Vega"));
}

} // namespace
