/*
 * Generates area block files from a table of specs and writes them as text. buildAreaFile seeds
 * the decoration stream, registers the shader, connection and object names, then lets buildOpen or
 * buildDeck create the blocks. Both go through addBlock, which turns four edge states into a name,
 * connections and painted tiles, and then through scatter for the objects. Blocks refer to names
 * by index, so the registration order must match the enums. The random stream is shared by
 * painting and scattering, so adding, removing or reordering a draw changes everything generated
 * after it in that file.
 */
#include "tools/AreaGenerator.h"

#include <filesystem>
#include <fstream>

#include "core/RandomGenerator.h"
#include "shared/AreaBlockFile.h"

namespace areagen {

namespace {

const int side = 16;
const int decorationStream = 3;

// Connection kinds, in the same order in every file; kind 0 is also what
// a new block starts with.
enum Kind { Door, Wall, Closed, LevelEdgeClosed, LevelEdgeOpen, LevelBottleneck, BottomOpen, LeftOpen, CornerOnly };
// Connections store the Kind number and buildAreaFile registers these strings in array order, so a
// new kind must take the same position in both lists.
const char* const kindNames[] = {"door",          "wall",            "closed",     "levelEdgeClosed", "levelEdgeOpen",
                                 "levelBottleneck", "bottomOpen",    "leftOpen",   "cornerOnly"};

// What lies beyond one edge of a block.
enum Beyond { Inner, InnerClosed, Border, Bottleneck };

enum Style {
    OpenStyle, // open ground: every inner edge passable, level borders closed
    DeckStyle  // rooms and corridors: inner edges open (door) or shut (closed)
};

// Shader slots every file lists in this order.
enum ShaderSlot { Ground, GroundAlt, Rim, Path, Feature };

// One output file. The shaders follow the ShaderSlot order. A DeckStyle entry needs two objects,
// because buildDeck places object 1 without checking the list, while buildOpen checks first.
struct FileSpec {
    const char* name;
    Style style;
    const char* shaders[5];
    Array<String> objects;  // object 0 decorates, object 1 (if any) is a building
    const char* blockPrefix;
    uint32_t seed;
};

// The list is built on the first call and then lives until the program ends, so findSpec can hand
// out pointers into it.
const Array<FileSpec>& specs()
{
    static const Array<FileSpec> list = {
        {"Town", OpenStyle,
         {"Shaders/Ground/townPlating", "Shaders/Ground/townPlatingWorn", "Shaders/Ground/townRim",
          "Shaders/Ground/townStreet", "Shaders/Ground/townPlaza"},
         {"Models/Crate/crate.mdl", "Models/Station/station.mdl"}, "town", 1201},
        {"OpenSpace", OpenStyle,
         {"Shaders/Ground/spaceDeep", "Shaders/Ground/spaceDust", "Shaders/Ground/spaceRim",
          "Shaders/Ground/spaceLane", "Shaders/Ground/spaceGlow"},
         {"Models/Sphere/sphere.mdl", "Models/Station/station.mdl"}, "space", 1202},
        {"Nebula", OpenStyle,
         {"Shaders/Ground/nebulaHaze", "Shaders/Ground/nebulaCloud", "Shaders/Ground/nebulaRim",
          "Shaders/Ground/nebulaLane", "Shaders/Ground/nebulaCore"},
         {"Models/Sphere/sphere.mdl"}, "nebula", 1203},
        {"DerelictStation", DeckStyle,
         {"Shaders/Ground/deckVoid", "Shaders/Ground/deckPlate", "Shaders/Ground/deckBulkhead",
          "Shaders/Ground/deckGrate", "Shaders/Ground/deckReactor"},
         {"Models/Crate/crate.mdl", "Models/Station/station.mdl"}, "deck", 1204},
    };
    return list;
}

// Only a level border depends on the style. On a deck it gives the same Closed kind as a shut
// inner edge, which is why buildDeck needs no Border choice.
int edgeKind(Style style, Beyond beyond)
{
    switch (beyond) {
    case Inner:
        return Door;
    case InnerClosed:
        return Closed;
    case Border:
        return style == OpenStyle ? LevelEdgeClosed : Closed;
    case Bottleneck:
        return LevelBottleneck;
    }
    return Door;
}

bool passable(Beyond beyond)
{
    return beyond == Inner || beyond == Bottleneck;
}

// The letters become part of the block name, one per edge in array order. They must differ from
// each other, or two combinations would get the same name.
char beyondLetter(Beyond beyond)
{
    switch (beyond) {
    case Inner:
        return 'o';
    case InnerClosed:
        return 'c';
    case Border:
        return 'b';
    case Bottleneck:
        return 'n';
    }
    return '?';
}

// Tiles are stored row by row from the top: column 3 of row 2 is entry 3 + 2 * 16 = 35.
void setTile(AreaBlock& block, int column, int row, int shader)
{
    block.tiles[size_t(column + row * side)] = shader;
}

// Storage rows and columns of the strip along one edge, depth tiles deep.
bool inEdgeStrip(int edge, int column, int row, int depth)
{
    switch (edge) {
    case BlockEdgeTop:
        return row < depth;
    case BlockEdgeLeft:
        return column < depth;
    case BlockEdgeRight:
        return column >= side - depth;
    default:
        return row >= side - depth;
    }
}

// The lane from the centre out through an edge, 4 tiles wide.
bool inLane(int edge, int column, int row)
{
    // Each lane runs from its edge to the far side of the middle 4 x 4 square (6 to 9 both ways),
    // so lanes from different edges overlap there and join up.
    bool midColumn = column >= 6 && column <= 9;
    bool midRow = row >= 6 && row <= 9;
    switch (edge) {
    case BlockEdgeTop:
        return midColumn && row <= 9;
    case BlockEdgeLeft:
        return midRow && column <= 9;
    case BlockEdgeRight:
        return midRow && column >= 6;
    default:
        return midColumn && row >= 6;
    }
}

// Paints in layers, later ones winning: random ground, the lanes of bottlenecks, then a one-tile
// rim along closed borders. Ordinary inner edges get no lane, since the ground there is open
// anyway.
void paintOpen(AreaBlock& block, const Beyond beyond[BlockEdgeCount])
{
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            // The draw is made for each tile, even one that is painted over below, so a block uses
            // 256 draws here whatever its edges are.
            int shader = randomInt(5, decorationStream) == 0 ? GroundAlt : Ground;
            for (int edge = 0; edge < BlockEdgeCount; ++edge)
                if (beyond[edge] == Bottleneck && inLane(edge, column, row))
                    shader = Path;
            for (int edge = 0; edge < BlockEdgeCount; ++edge)
                if (beyond[edge] == Border && inEdgeStrip(edge, column, row, 1))
                    shader = Rim;
            setTile(block, column, row, shader);
        }
}

// Paints a room of 10 x 10 tiles (3 to 12 both ways) with lanes leading out through the passable
// edges. It draws no random numbers.
void paintDeck(AreaBlock& block, const Beyond beyond[BlockEdgeCount])
{
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            bool room = column >= 3 && column <= 12 && row >= 3 && row <= 12;
            int shader = room ? GroundAlt : Ground;
            for (int edge = 0; edge < BlockEdgeCount; ++edge)
                if (passable(beyond[edge]) && inLane(edge, column, row))
                    shader = Path;
            // The room's outer ring becomes wall except where a lane crosses it. Those gaps are
            // the doorways: an open top edge leaves columns 6 to 9 of row 3 as Path.
            if (room && (column == 3 || column == 12 || row == 3 || row == 12) && shader != Path)
                shader = Rim;
            setTile(block, column, row, shader);
        }
}

// count objects of the list entry on free tiles away from the lanes.
void scatter(AreaBlock& block, int objectIndex, int count)
{
    // The limit of 100 tries ends the loop when free tiles are scarce, so fewer than count objects
    // may be placed.
    for (int placed = 0, tries = 0; placed < count && tries < 100; ++tries) {
        // Offset 2 with a span of 12 gives columns and rows 2 to 13, which keeps objects two tiles
        // away from the block's edges.
        int column = 2 + randomInt(side - 4, decorationStream);
        int row = 2 + randomInt(side - 4, decorationStream);
        // Drawn before the tile is tested, so a rejected try uses as many draws as a successful
        // one.
        int direction = randomInt(8, decorationStream);
        bool lane = false;
        // All four lanes are kept free, even those toward closed edges, so the cross through the
        // centre stays clear in every block.
        for (int edge = 0; edge < BlockEdgeCount; ++edge)
            lane |= inLane(edge, column, row);
        AreaBlockObject& object = block.objects[size_t(column + row * side)];
        // An index of -1 marks a tile without an object. Objects placed earlier, such as the
        // building of a house block, are therefore not overwritten.
        if (lane || object.objectIndex != -1)
            continue;
        object.objectIndex = objectIndex;
        object.direction = direction;
        ++placed;
    }
}

// Creates and paints one block. The name is the prefix, four edge letters and the suffix: a town
// block with a border above, a bottleneck on the left and inner edges elsewhere is "town_bnoo".
// Callers adjust the result afterwards, so their connections and tiles replace the ones set here.
AreaBlock& addBlock(AreaResource& resource, const FileSpec& spec, const Beyond beyond[BlockEdgeCount],
                    const String& suffix)
{
    AreaBlock& block = *resource.addBlock();
    String name = String(spec.blockPrefix) + "_";
    int openEdges = 0;
    for (int edge = 0; edge < BlockEdgeCount; ++edge) {
        name += beyondLetter(beyond[edge]);
        block.connections[edge] = edgeKind(spec.style, beyond[edge]);
        // One bit per edge: with entries 0 and 2 passable the mask is 1 + 4 = 5.
        if (passable(beyond[edge]))
            openEdges |= 1 << edge;
    }
    block.setName(name + suffix);
    // Open ground sets all four bits, even toward a border. There the LevelEdgeClosed connection
    // and the rim mark the end of the level.
    block.openEdges = spec.style == OpenStyle ? 15 : openEdges;
    if (spec.style == OpenStyle)
        paintOpen(block, beyond);
    else
        paintDeck(block, beyond);
    return block;
}

// Town and space: borders, bottlenecks and open inner edges in every
// combination, and decorated inner blocks.
void buildOpen(AreaResource& resource, const FileSpec& spec)
{
    // Three choices on four edges give 81 blocks. The variants below add four more, or five with a
    // building, so a file holds 85 or 86.
    const Beyond choices[] = {Inner, Border, Bottleneck};
    const bool hasBuilding = spec.objects.size() > 1;
    for (Beyond top : choices)
        for (Beyond left : choices)
            for (Beyond right : choices)
                for (Beyond bottom : choices) {
                    // The order must be that of the BlockEdge constants, because addBlock and the
                    // painters index this array by edge.
                    const Beyond beyond[BlockEdgeCount] = {top, left, right, bottom};
                    AreaBlock& block = addBlock(resource, spec, beyond, "");
                    scatter(block, 0, randomInt(3, decorationStream));
                }

    const Beyond inner[BlockEdgeCount] = {Inner, Inner, Inner, Inner};
    // Partly open seams: they fit the door edges of every other block.
    AreaBlock& seams = addBlock(resource, spec, inner, "_seams");
    // Replaces three of the Door connections that addBlock has set; the bottom edge stays a Door.
    // The tiles are left as painted.
    seams.connections[BlockEdgeTop] = BottomOpen;
    seams.connections[BlockEdgeLeft] = LeftOpen;
    seams.connections[BlockEdgeRight] = Wall;
    seams.weight = 0.5f;
    scatter(seams, 0, 4);

    AreaBlock& crowded = addBlock(resource, spec, inner, "_crowded");
    crowded.alwaysHasMonsters = true;
    crowded.weight = 0.5f;
    scatter(crowded, 0, 8);

    AreaBlock& cache = addBlock(resource, spec, inner, "_cache");
    cache.alwaysHasChest = true;
    cache.weight = 0.3f;
    scatter(cache, 0, 2);

    AreaBlock& plaza = addBlock(resource, spec, inner, "_plaza");
    plaza.isSpecialRoom = true;
    plaza.maxUse = 1;
    // Paints an 8 x 8 square (4 to 11 both ways) over the finished ground. Nothing is scattered
    // here, so the square stays empty.
    for (int row = 4; row < 12; ++row)
        for (int column = 4; column < 12; ++column)
            setTile(plaza, column, row, Feature);

    if (hasBuilding) {
        AreaBlock& house = addBlock(resource, spec, inner, "_house");
        house.hasHouse = true;
        house.weight = 2.0f;
        // Tile 3,3 lies outside the lanes. The building goes in before scatter runs, so that
        // scatter sees the tile as taken.
        AreaBlockObject& building = house.objects[size_t(3 + 3 * side)];
        building.objectIndex = 1;
        building.direction = 4;
        scatter(house, 0, 2);
    }
}

// Derelict decks: each edge a door, a shut bulkhead or the level's bottleneck,
// in every combination. Blocks with more doors weigh more, so the growth
// reaches further before it closes off.
void buildDeck(AreaResource& resource, const FileSpec& spec)
{
    // InnerClosed also serves for level borders, as both give the Closed kind on a deck. The 81
    // combinations plus the two rooms below make 83 blocks.
    const Beyond choices[] = {Inner, InnerClosed, Bottleneck};
    for (Beyond top : choices)
        for (Beyond left : choices)
            for (Beyond right : choices)
                for (Beyond bottom : choices) {
                    const Beyond beyond[BlockEdgeCount] = {top, left, right, bottom};
                    AreaBlock& block = addBlock(resource, spec, beyond, "");
                    int doors = 0;
                    for (Beyond each : beyond)
                        doors += each == Inner ? 1 : 0;
                    // Four doors weigh 0.25 * 16 = 4, one door 0.25. A bottleneck is not counted
                    // as a door, so a block with nothing but bottlenecks and shut edges gets 0.1
                    // and can still be chosen.
                    block.weight = doors == 0 ? 0.1f : 0.25f * float(doors * doors);
                    scatter(block, 0, randomInt(4, decorationStream));
                }

    const Beyond inner[BlockEdgeCount] = {Inner, Inner, Inner, Inner};
    AreaBlock& reactor = addBlock(resource, spec, inner, "_reactor");
    reactor.isSpecialRoom = true;
    reactor.maxUse = 1;
    reactor.alwaysHasMonsters = true;
    reactor.weight = 2.0f;
    // Covers exactly the middle square where the four lanes meet, replacing their Path tiles.
    for (int row = 6; row < 10; ++row)
        for (int column = 6; column < 10; ++column)
            setTile(reactor, column, row, Feature);
    // Set directly, because scatter refuses tiles in a lane and this one lies in the middle
    // square.
    AreaBlockObject& core = reactor.objects[size_t(7 + 7 * side)];
    core.objectIndex = 1;
    core.direction = 0;

    AreaBlock& hold = addBlock(resource, spec, inner, "_hold");
    hold.alwaysHasChest = true;
    hold.maxUse = 2;
    hold.weight = 1.0f;
    scatter(hold, 0, 10);
}

const FileSpec* findSpec(const String& fileName)
{
    for (const FileSpec& spec : specs())
        if (fileName == spec.name)
            return &spec;
    return nullptr;
}

} // namespace

const Array<String>& getAreaFileNames()
{
    static const Array<String> names = [] {
        Array<String> list;
        for (const FileSpec& spec : specs())
            list.push_back(spec.name);
        return list;
    }();
    return names;
}

bool buildAreaFile(const String& fileName, AreaResource& resource)
{
    const FileSpec* spec = findSpec(fileName);
    // Checked before anything is added, so a refused resource is left unchanged. The size matters
    // because tile and object indexes are computed with side, not with the resource's own width.
    if (!spec || resource.getBlockWidth() != side || resource.getBlockHeight() != side)
        return false;
    // Must come before the first draw. Reseeding for each file makes its content independent of
    // which files were built before it.
    setRandomSeed(decorationStream, spec->seed);
    for (const char* shader : spec->shaders)
        resource.addShaderName(shader);
    for (const char* kind : kindNames)
        resource.addConnectionKind(kind);
    for (const String& object : spec->objects)
        resource.addObjectName(object);
    if (spec->style == OpenStyle)
        buildOpen(resource, *spec);
    else
        buildDeck(resource, *spec);
    return true;
}

bool writeAreaFiles(const String& dataFolder)
{
    // The error code overload does not throw, and its result is not examined: a folder that could
    // not be made shows up below as a file that cannot be written.
    std::filesystem::path folder = std::filesystem::path(dataFolder.c_str()) / "Levels";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const String& fileName : getAreaFileNames()) {
        // A fresh resource for each file keeps the name indexes starting at 0, as the enums
        // expect.
        AreaResource resource(side, side);
        if (!buildAreaFile(fileName, resource))
            return false;
        String text = resource.writeText();
        std::ofstream out(folder / (fileName + ".ara").c_str(), std::ios::binary);
        out << text;
        // Closing flushes the buffer, so a write that fails late is still seen by the test. Files
        // finished before a failure stay on disk.
        out.close();
        if (!out)
            return false;
    }
    return true;
}

} // namespace areagen
