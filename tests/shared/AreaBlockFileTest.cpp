/*
 * Tests AreaResource, which reads the text format of area blocks, answers tile and edge queries,
 * picks fitting blocks, applies editor changes and writes the text back. Plain tests get their
 * input from the small.ara fixture, from inline text or from makeFile, and pass it through parse,
 * which hands back a resource or null for refused input. Round-trip tests feed writeText into
 * parse again and compare both sides with expectSameContent. The fixture class at the end starts
 * an engine, so that loading, saving, reference counts and ground detail run through the resource
 * manager and the database.
 */
#include "shared/AreaBlockFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"

#include "../support/LogCapture.h"
#include "../support/WorldTestSystems.h"
#include "../support/TestPaths.h"

namespace {

// Reads the bytes in binary mode, so line ends stay as stored and can be compared byte for byte. A
// file that does not open gives an empty string, not an error, so a caller that needs the file
// must check for that.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fixtureText()
{
    return readFile(std::string(VOIDWAKE_FIXTURES) + "/areas/small.ara");
}

// Reads text from a buffer of exactly its size, so a read past the end is
// caught by the sanitizers.
std::unique_ptr<AreaResource> parse(const std::string& text, int width = 16, int height = 16)
{
    // The block size is not part of the text: the reader takes it from the AreaResource
    // constructor. A caller whose text is not 16 x 16 must pass its own width and height, or the
    // reader would count tiles wrongly and take connection numbers for tiles.
    std::vector<unsigned char> bytes(text.begin(), text.end());
    auto resource = std::make_unique<AreaResource>(width, height);
    // Empty text is handed over as a null pointer with size 0, which the reader has to refuse
    // without touching the pointer. The cut at 0 in EveryCutInsideABlockIsRefused takes this path.
    if (!resource->read(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size())))
        return nullptr;
    return resource;
}

// Compares field by field, not by text. The ASSERT lines on sizes come before the loops that index
// both sides. A failed ASSERT only leaves this helper; the calling test carries on after it.
void expectSameContent(const AreaResource& a, const AreaResource& b)
{
    ASSERT_EQ(a.getShaders().size(), b.getShaders().size());
    for (size_t i = 0; i < a.getShaders().size(); ++i)
        EXPECT_EQ(a.getShaders()[i].name, b.getShaders()[i].name);
    ASSERT_EQ(a.getObjects().size(), b.getObjects().size());
    for (size_t i = 0; i < a.getObjects().size(); ++i)
        EXPECT_EQ(a.getObjects()[i].name, b.getObjects()[i].name);
    EXPECT_EQ(a.getConnectionNames(), b.getConnectionNames());
    ASSERT_EQ(a.getBlockCount(), b.getBlockCount());
    for (int i = 0; i < a.getBlockCount(); ++i) {
        const AreaBlock& x = *a.getBlock(i);
        const AreaBlock& y = *b.getBlock(i);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.weight, y.weight);
        EXPECT_EQ(x.openEdges, y.openEdges);
        EXPECT_EQ(x.maxUse, y.maxUse);
        EXPECT_EQ(x.alwaysHasMonsters, y.alwaysHasMonsters);
        EXPECT_EQ(x.alwaysHasChest, y.alwaysHasChest);
        EXPECT_EQ(x.isSpecialRoom, y.isSpecialRoom);
        EXPECT_EQ(x.hasHouse, y.hasHouse);
        EXPECT_EQ(x.tiles, y.tiles);
        for (int e = 0; e < BlockEdgeCount; ++e)
            EXPECT_EQ(x.connections[e], y.connections[e]);
        ASSERT_EQ(x.objects.size(), y.objects.size());
        for (size_t t = 0; t < x.objects.size(); ++t) {
            EXPECT_EQ(x.objects[t].objectIndex, y.objects[t].objectIndex) << "block " << i << " tile " << t;
            EXPECT_EQ(x.objects[t].direction, y.objects[t].direction) << "block " << i << " tile " << t;
        }
    }
}

// Every index a loaded resource holds lies inside its list.
void expectIndicesInRange(const AreaResource& resource)
{
    const int shaders = static_cast<int>(resource.getShaders().size());
    const int objects = static_cast<int>(resource.getObjects().size());
    const int kinds = static_cast<int>(resource.getConnectionNames().size());
    for (int i = 0; i < resource.getBlockCount(); ++i) {
        const AreaBlock& block = *resource.getBlock(i);
        // One entry per tile, where -1 stands for an empty tile. Blocks do not store a shorter
        // list when tiles are empty.
        ASSERT_EQ(block.tiles.size(), size_t(resource.getBlockWidth() * resource.getBlockHeight()));
        for (int tile : block.tiles)
            ASSERT_TRUE(tile >= -1 && tile < shaders);
        for (const AreaBlockObject& object : block.objects) {
            ASSERT_TRUE(object.objectIndex >= -1 && object.objectIndex < objects);
            ASSERT_TRUE(object.direction >= 0 && object.direction < 8);
        }
        // Connections have no "none" value, so -1 is not allowed here. Index 0 is accepted even
        // when the kind list is empty: a file with no kinds at all still reads as long as its
        // edges are 0.
        for (int connection : block.connections)
            ASSERT_TRUE(connection == 0 || (connection > 0 && connection < kinds));
    }
}

// A 2 x 2 file with the given kinds and blocks "name weight maxUse e0 e1 e2 e3".
struct TestBlock {
    // Points at the literal in the test and owns nothing. It goes into the file unquoted, so it
    // has to be a single word.
    const char* name;
    float weight;
    // 0 means no limit; a positive number is how often one count list lets the block be picked.
    int maxUse;
    // Indices into the kinds given to makeFile, in the order top, left, right, bottom, the same
    // order in which pickBlock takes its requirements.
    int edges[4];
};

std::string makeFile(const std::vector<const char*>& kinds, const std::vector<TestBlock>& blocks)
{
    // The file starts with three counted lists: shaders, connection kinds, objects. Shaders and
    // objects stay empty here, so -1 is the only tile value the blocks can hold, and no object
    // lines follow the edges.
    std::string text = "0\n" + std::to_string(kinds.size()) + "\n";
    for (const char* kind : kinds)
        text += std::string(kind) + "\n";
    text += "0\n";
    for (const TestBlock& block : blocks) {
        // The fixed 15 sets all four open-edge bits. The text holds two rows of two tiles, so it
        // must be parsed with width 2 and height 2.
        text += "block " + std::string(block.name) + " " + std::to_string(block.weight) + " 15 " +
                std::to_string(block.maxUse) + "\n{\n-1 -1\n-1 -1\n";
        for (int edge : block.edges)
            text += std::to_string(edge) + " ";
        text += "\n}\n";
    }
    return text;
}

// ---- Reading ----

TEST(AreaBlockFileRead, FixtureHasItsListsBlocksAndTiles)
{
    auto resource = parse(fixtureText());
    ASSERT_TRUE(resource);
    ASSERT_EQ(resource->getShaders().size(), 3u);
    EXPECT_EQ(resource->getShaders()[2].name, "Shaders/Ground/fixtureDoor");
    ASSERT_EQ(resource->getConnectionNames().size(), 5u);
    EXPECT_EQ(resource->getDoorIndex(), 0);
    EXPECT_EQ(resource->getClosedIndex(), 1);
    EXPECT_EQ(resource->getLevelEdgeClosedIndex(), 2);
    EXPECT_EQ(resource->getLevelBottleneckIndex(), 3);
    EXPECT_EQ(resource->getWallIndex(), 4);
    // A well-known kind that the file does not list has index -1, unlike a listed one, whose index
    // is its place in the list.
    EXPECT_EQ(resource->getLevelEdgeOpenIndex(), -1);
    EXPECT_EQ(resource->getCornerOnlyIndex(), -1);
    ASSERT_EQ(resource->getBlockCount(), 3);

    // The header carries 9 as its open edges: 1 + 8, so bits 0 (top) and 3 (bottom) are set and
    // left and right are closed.
    const AreaBlock& gate = *resource->getBlock(1);
    EXPECT_EQ(gate.name, "gate");
    EXPECT_FLOAT_EQ(gate.weight, 0.5f);
    EXPECT_EQ(gate.openEdges, 9);
    EXPECT_EQ(gate.maxUse, 2);
    EXPECT_TRUE(gate.alwaysHasMonsters);
    EXPECT_FALSE(gate.alwaysHasChest);
    EXPECT_TRUE(gate.isSpecialRoom);
    EXPECT_TRUE(gate.hasHouse);
    EXPECT_EQ(resource->getBlockConnection(1, BlockEdgeTop), 3);
    EXPECT_EQ(resource->getBlockConnection(1, BlockEdgeLeft), 1);
    EXPECT_EQ(resource->getBlockConnection(1, BlockEdgeBottom), 4);

    // Storage row 0 is the top row (y = 15); the object at column 0, row 0.
    EXPECT_EQ(resource->getBlock(0)->tiles[gate.tileIndex(0, 15)], 1);
    // tileIndex depends on the block size alone, so the gate block can compute the index for block
    // 0. With 16 columns, (0, 15) is index 0 and (0, 14) is index 16, the start of the second
    // stored row.
    EXPECT_EQ(resource->getBlock(0)->tiles[gate.tileIndex(0, 14)], 0);
    ResourceHandle handle;
    int direction = -1;
    // The return value is the index in the object list; the direction comes back through the last
    // argument. It starts at -1 so that a call that writes nothing would show up.
    EXPECT_EQ(resource->getTileObject(0, 0, 15, handle, direction), 0);
    EXPECT_EQ(direction, 3);
    EXPECT_EQ(resource->getTileObject(0, 5, 8, handle, direction), 1);
    EXPECT_EQ(direction, 4);
    EXPECT_EQ(resource->getTileObject(1, 15, 0, handle, direction), 0);
    EXPECT_EQ(direction, 7);
}

TEST(AreaBlockFileRead, EmptyFileIsAnEmptyResource)
{
    // Three zero counts are the smallest valid file. Without blocks the count list has nothing to
    // grow to, so pickBlock must leave it empty and report -1.
    auto resource = parse("0\n0\n0\n");
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->getBlockCount(), 0);
    EXPECT_EQ(resource->getBlock(0), nullptr);
    Array<int> uses;
    EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, uses), -1);
    EXPECT_TRUE(uses.empty());
}

TEST(AreaBlockFileRead, HeaderWithOnlyNameAndWeightKeepsTheDefaults)
{
    // Line breaks carry no meaning here: "0 1 door 0" is no shaders, one kind named door and no
    // objects. The opening brace right after the weight ends the header, and each field after it
    // keeps the value of a new block.
    auto resource = parse("0 1 door 0\nblock lonely 2.5\n{\n-1 -1\n-1 -1\n0 0 0 0\n}\n", 2, 2);
    ASSERT_TRUE(resource);
    ASSERT_EQ(resource->getBlockCount(), 1);
    const AreaBlock& block = *resource->getBlock(0);
    EXPECT_EQ(block.name, "lonely");
    EXPECT_FLOAT_EQ(block.weight, 2.5f);
    EXPECT_EQ(block.openEdges, 15);
    EXPECT_EQ(block.maxUse, 0);
    EXPECT_FALSE(block.alwaysHasMonsters);
    EXPECT_FALSE(block.alwaysHasChest);
    EXPECT_FALSE(block.isSpecialRoom);
    EXPECT_FALSE(block.hasHouse);
}

TEST(AreaBlockFileRead, ObjectLinesOutsideTheBlockAreIgnored)
{
    // W = 4: column 7 lies outside, the second line lands.
    auto resource = parse("0\n0\n2 a b\nblock b 1\n{\n"
                          "-1 -1 -1 -1\n-1 -1 -1 -1\n-1 -1 -1 -1\n-1 -1 -1 -1\n0 0 0 0\n"
                          "7 0 1 2\n3 0 1 6\n}\n",
                          4, 4);
    ASSERT_TRUE(resource);
    const AreaBlock& block = *resource->getBlock(0);
    // Counts the tiles with an object over the whole block, so a line with column 7 that wrapped
    // into the next row (index 7 in a block 4 wide) would be noticed.
    int placed = 0;
    for (const AreaBlockObject& object : block.objects)
        placed += object.objectIndex != -1;
    EXPECT_EQ(placed, 1);
    // An object line holds column, stored row, object index and direction. "3 0 1 6" therefore
    // lands at 0 * 4 + 3 = 3 with object 1 and direction 6.
    EXPECT_EQ(block.objects[3].objectIndex, 1);
    EXPECT_EQ(block.objects[3].direction, 6);
}

TEST(AreaBlockFileRead, TokensBetweenBlocksAreSkipped)
{
    // The capitalised "Block" belongs to the noise to be skipped, since the keyword is matched
    // with its case. Both blocks are written on one line after the brace, which the reader accepts
    // because it goes by tokens.
    auto resource = parse("0 0 0\nnoise Block 12\nblock a 1\n{ -1 -1 -1 -1 0 0 0 0 }\nstray\n"
                          "block b 1\n{ -1 -1 -1 -1 0 0 0 0 }\n",
                          2, 2);
    ASSERT_TRUE(resource);
    ASSERT_EQ(resource->getBlockCount(), 2);
    EXPECT_EQ(resource->getBlock(1)->name, "b");
}

TEST(AreaBlockFileRead, ObjectIndexAbove127SurvivesTheRoundTrip)
{
    // The three indices are above 127 and would turn negative in a signed byte: 150 would become
    // 150 - 256 = -106, and 128 is the first value to wrap. The other 197 entries get a block
    // each, so the file has 198 blocks.
    AreaResource resource(2, 2);
    for (int i = 0; i < 200; ++i)
        resource.addObjectName("Models/obj" + std::to_string(i));
    resource.addConnectionKind("door");
    AreaBlock& block = *resource.addBlock();
    block.setName("many");
    block.objects[0].objectIndex = 150;
    block.objects[1].objectIndex = 199;
    block.objects[2].objectIndex = 128;
    for (int i = 0; i < 200; ++i)
        if (i != 150 && i != 199 && i != 128)
            resource.addBlock()->objects[3].objectIndex = i; // keep every entry in use

    auto again = parse(resource.writeText(), 2, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getBlock(0)->objects[0].objectIndex, 150);
    EXPECT_EQ(again->getBlock(0)->objects[1].objectIndex, 199);
    EXPECT_EQ(again->getBlock(0)->objects[2].objectIndex, 128);
    expectSameContent(resource, *again);
}

// ---- Damaged files ----

struct DamagedCase {
    const char* what;
    // Owned, because the cases are joined from pieces and the temporaries are gone by the time the
    // loop runs.
    std::string text;
};

TEST(AreaBlockFileDamage, DamagedFilesAreRefused)
{
    // One shader, two kinds and one object make the limits tight: a tile may be -1 or 0, an edge 0
    // or 1, and an object index only 0. Each index case below goes just one step beyond these
    // limits, except the huge one, which does not fit in 64 bits either.
    const std::string header = "1 s\n2 door wall\n1 o\n";
    const std::string tiles = "0 0\n0 -1\n";
    const std::vector<DamagedCase> cases = {
        {"negative count", "-1\n0\n0\n"},
        {"count larger than the file", "99999 a b\n0\n0\n"},
        {"shader list cut short", "3 a b\n"},
        {"object list missing", "1 s\n2 door wall\n"},
        {"block without a name", header + "block"},
        {"block without brace", header + "block b 1"},
        {"tiles cut short", header + "block b 1\n{\n0 0\n"},
        {"connections cut short", header + "block b 1\n{\n" + tiles + "0 1\n"},
        {"no closing brace", header + "block b 1\n{\n" + tiles + "0 0 0 0\n0 0 0 4\n"},
        {"shader index too large", header + "block b 1\n{\n0 1\n0 0\n0 0 0 0\n}\n"},
        {"shader index below -1", header + "block b 1\n{\n0 -2\n0 0\n0 0 0 0\n}\n"},
        {"connection index too large", header + "block b 1\n{\n" + tiles + "0 2 0 0\n}\n"},
        {"negative connection", header + "block b 1\n{\n" + tiles + "0 -1 0 0\n}\n"},
        {"object index too large", header + "block b 1\n{\n" + tiles + "0 0 0 0\n1 1 1 4\n}\n"},
        {"direction out of range", header + "block b 1\n{\n" + tiles + "0 0 0 0\n1 1 0 8\n}\n"},
        {"huge index", header + "block b 1\n{\n99999999999999999999 0\n0 0\n0 0 0 0\n}\n"},
    };
    for (const DamagedCase& c : cases)
        EXPECT_FALSE(parse(c.text, 2, 2)) << c.what;
    // The undamaged form of the same file reads.
    EXPECT_TRUE(parse(header + "block b 1\n{\n" + tiles + "1 0 1 0\n1 1 0 4\n}\n", 2, 2));
}

TEST(AreaBlockFileDamage, EveryCutInsideABlockIsRefused)
{
    const std::string text = fixtureText();
    const size_t firstBlock = text.find("block ");
    // Without a block in the fixture no cut would count as inside one, and the loop below would
    // pass without checking a refusal.
    ASSERT_NE(firstBlock, std::string::npos);
    // Tries each proper prefix of the file. Cuts outside a block, for example within the lists at
    // the top, may be refused or accepted; what is accepted must still hold valid indices.
    for (size_t cut = 0; cut < text.size(); ++cut) {
        auto resource = parse(text.substr(0, cut));
        // A cut between "block" and its closing brace always damages the file.
        size_t lastBlock = text.rfind("block ", cut == 0 ? 0 : cut - 1);
        // Searching from cut - 1 finds only a brace that is still part of the prefix. Cut 0 needs
        // its own case, since 0 - 1 would wrap to the largest size_t and search the whole text.
        size_t lastClose = text.rfind("}", cut == 0 ? 0 : cut - 1);
        // The + 5 asks for the complete word "block". With a block starting at offset 100, cut 104
        // leaves "bloc", a stray token that is skipped, while cut 105 leaves the keyword without a
        // name, which must be refused. A cut just after the closing brace has lastClose above
        // lastBlock and so is not inside.
        bool insideBlock = lastBlock != std::string::npos && lastBlock >= firstBlock &&
                           lastBlock + 5 <= cut && (lastClose == std::string::npos || lastClose < lastBlock);
        if (insideBlock) {
            EXPECT_FALSE(resource) << "cut at " << cut;
        } else if (resource) {
            expectIndicesInRange(*resource);
        }
    }
}

TEST(AreaBlockFileDamage, SeededCorruptionsNeverReadOutsideTheBuffer)
{
    const std::string original = fixtureText();
    // The fixed seed makes each run produce the same 1500 texts, so a round number in a failure
    // message leads back to the same input.
    RandomGenerator random(20261216u);
    // A braced list of characters gets no extra terminator, so sizeof is the number of entries,
    // 13. The '\0' in it is a deliberate entry that puts a zero byte into the middle of the text.
    const char replacements[] = {'0', '9', '-', ' ', '\n', '"', '/', '*', '}', '{', '\xff', '\0', 'x'};
    int refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string text = original;
        // Gives 1 to 4 edits. An erase takes at most 20 characters, so a round removes at most 80,
        // and the fixture with its three 16 x 16 blocks is far longer; text.size() therefore stays
        // above 0 for the modulo.
        int edits = 1 + static_cast<int>(random.next(0) % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = random.next(0) % text.size();
            switch (random.next(0) % 4) {
            case 0:
                text[at] = replacements[random.next(0) % sizeof(replacements)];
                break;
            case 1:
                text[at] = static_cast<char>(random.next(0) & 0xff);
                break;
            case 2:
                // erase stops at the end of the string, so a length that reaches past it is
                // harmless.
                text.erase(at, 1 + random.next(0) % 20);
                break;
            default:
                // Puts the largest 32-bit int in front of whatever stood there. Within a list this
                // shifts the numbers after it; inside a number it joins the digits before it and
                // overflows.
                text.insert(at, "2147483647 ");
                break;
            }
        }
        // About a third of the rounds are also cut at a random length, which combines a changed
        // byte with a missing end.
        if (random.next(0) % 3 == 0)
            text.resize(random.next(0) % text.size());
        auto resource = parse(text);
        if (!resource) {
            ++refused;
            continue;
        }
        expectIndicesInRange(*resource);
        // Whatever was accepted can be written out again.
        EXPECT_FALSE(resource->writeText().empty()) << "round " << round;
    }
    // Makes sure the edits really reach the reader's checks; with no refusal the loop would say
    // little about damaged input.
    EXPECT_GT(refused, 0);
}

// ---- Edge matching and picking ----

TEST(AreaBlockFileMatch, ConnectionMatchesFollowsTheKindRules)
{
    auto resource = parse(makeFile({"door", "wall", "closed", "levelEdgeClosed", "levelEdgeOpen", "levelBottleneck",
                                    "bottomOpen", "leftOpen", "cornerOnly", "pipe", "vent"},
                                   {}),
                          2, 2);
    ASSERT_TRUE(resource);
    // The enumerators stand for indices in the kind list above, so both must keep the same order:
    // door is 0 and vent is 10.
    enum { door, wall, closed, edgeClosed, edgeOpen, bottleneck, bottomOpen, leftOpen, cornerOnly, pipe, vent };
    struct Case {
        // Either one of the BlockRequire codes, which are negative, or the index of the kind a
        // neighbouring block already shows.
        int required;
        std::vector<int> accepted; // every other kind is refused
    };
    // The rule is not symmetric, so the order of the arguments matters. An edge that asks for door
    // accepts cornerOnly, but one that asks for cornerOnly accepts only bottomOpen and leftOpen,
    // not even cornerOnly itself. The kinds pipe and vent have no special rule: asking for pipe
    // accepts pipe, door and wall.
    const std::vector<Case> cases = {
        {BlockRequireClosedBorder, {edgeClosed, closed}},
        {BlockRequireOpenBorder, {edgeOpen}},
        {BlockRequireBottleneck, {bottleneck}},
        {BlockRequireInterior, {door, wall, closed, bottomOpen, leftOpen, cornerOnly, pipe, vent}},
        {door, {door, wall, closed, bottomOpen, leftOpen, cornerOnly, pipe, vent}},
        {wall, {door, wall, closed, bottomOpen, leftOpen, cornerOnly, pipe, vent}},
        {bottomOpen, {bottomOpen, cornerOnly, door, wall}},
        {leftOpen, {leftOpen, cornerOnly, door, wall}},
        {cornerOnly, {bottomOpen, leftOpen}},
        {pipe, {pipe, door, wall}},
        {closed, {closed, door, wall}},
        {edgeClosed, {edgeClosed, door, wall}},
    };
    // Checks each pair, so a kind that is accepted without being listed fails just like a listed
    // one that is refused.
    for (const Case& c : cases)
        for (int kind = 0; kind <= vent; ++kind) {
            bool expected = std::find(c.accepted.begin(), c.accepted.end(), kind) != c.accepted.end();
            EXPECT_EQ(resource->connectionMatches(c.required, kind), expected)
                << "required " << c.required << " kind " << kind;
        }
    EXPECT_TRUE(resource->isClosedKind(closed));
    EXPECT_TRUE(resource->isClosedKind(edgeClosed));
    EXPECT_FALSE(resource->isClosedKind(wall));
}

TEST(AreaBlockFileMatch, WithoutDoorKindAnyEdgeStillFitsAnInteriorEdge)
{
    // The file has no door kind, and its indices are plain 0, levelEdgeClosed 1, levelBottleneck 2
    // and Closed 3. An interior edge only shuts out the border kinds, so 0 and 3 fit while 1 and 2
    // do not.
    auto resource = parse(makeFile({"plain", "levelEdgeClosed", "levelBottleneck", "Closed"}, {}), 2, 2);
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->getDoorIndex(), -1);
    EXPECT_EQ(resource->getClosedIndex(), 3); // names compare ignoring case
    EXPECT_TRUE(resource->connectionMatches(BlockRequireInterior, 0));
    EXPECT_TRUE(resource->connectionMatches(BlockRequireInterior, 3));
    EXPECT_FALSE(resource->connectionMatches(BlockRequireInterior, 1));
    EXPECT_FALSE(resource->connectionMatches(BlockRequireInterior, 2));
    // A well-known kind the file lacks matches no edge.
    EXPECT_FALSE(resource->connectionMatches(BlockRequireOpenBorder, 0));
}

TEST(AreaBlockFilePick, PicksOnlyFittingBlocksAndHonoursMaxUse)
{
    // kinds: 0 door, 1 levelEdgeClosed
    auto resource = parse(makeFile({"door", "levelEdgeClosed"}, {{"corner", 1, 0, {0, 1, 0, 1}},
                                                                 {"middle", 1, 2, {0, 0, 0, 0}},
                                                                 {"other", 1, 0, {1, 1, 1, 1}}}),
                          2, 2);
    ASSERT_TRUE(resource);
    // The seed does not decide anything here: each request below leaves at most one fitting block.
    setRandomSeed(2, 77);
    Array<int> uses;
    // -1 asks for an interior edge and -3 for a closed border. "corner" has 0, 1, 0, 1 and fits;
    // "middle" fails on the left, where door is no border, and "other" fails on top, where a
    // border kind faces inwards. The empty list grows to three counts.
    EXPECT_EQ(resource->pickBlock(-1, -3, -1, -3, uses), 0);
    EXPECT_EQ(uses, (Array<int>{1, 0, 0}));
    // Only "middle" fits an all-interior slot, and only twice.
    EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, uses), 1);
    EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, uses), 1);
    // Once the limit is reached, a failed pick returns -1 and must not raise a count, which the
    // check after the loop confirms.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, uses), -1);
    EXPECT_EQ(uses, (Array<int>{1, 2, 0}));
    // A fresh count list allows it again.
    Array<int> fresh;
    EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, fresh), 1);
}

TEST(AreaBlockFilePick, UseCountListIsResizedKeepingItsCounts)
{
    auto resource = parse(makeFile({"door"}, {{"a", 1, 3, {0, 0, 0, 0}}, {"b", 0, 0, {0, 0, 0, 0}}}), 2, 2);
    ASSERT_TRUE(resource);
    // Shorter than the block list: it becomes {3, 0} before the pick. If growing it cleared the 3,
    // "a" would be a candidate again, and as the only block with weight it would win.
    Array<int> uses = {3};
    // "a" is used up, so "b" (weight 0) is the only candidate.
    EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, uses), 1);
    EXPECT_EQ(uses, (Array<int>{3, 1}));
    // Longer than the block list: the counts past the second belong to no block and are dropped.
    Array<int> tooLong = {0, 0, 5, 5};
    resource->pickBlock(-1, -1, -1, -1, tooLong);
    EXPECT_EQ(tooLong.size(), 2u);
}

TEST(AreaBlockFilePick, WeightZeroCandidatesGiveTheFirst)
{
    // "border" comes first in the file but does not fit an interior slot, so the first candidate
    // is index 1. With no weight to draw by, the seed must have no influence on the result.
    auto resource = parse(makeFile({"door", "levelEdgeClosed"}, {{"border", 0, 0, {1, 1, 1, 1}},
                                                                 {"first", 0, 0, {0, 0, 0, 0}},
                                                                 {"second", 0, 0, {0, 0, 0, 0}}}),
                          2, 2);
    ASSERT_TRUE(resource);
    for (uint32_t seed = 1; seed < 20; ++seed) {
        setRandomSeed(2, seed);
        Array<int> uses;
        EXPECT_EQ(resource->pickBlock(-1, -1, -1, -1, uses), 1);
    }
}

TEST(AreaBlockFilePick, WeightsSteerThePickAndTheSeedRepeatsIt)
{
    auto resource = parse(makeFile({"door"}, {{"rare", 1, 0, {0, 0, 0, 0}}, {"common", 3, 0, {0, 0, 0, 0}}}), 2, 2);
    ASSERT_TRUE(resource);
    // Each run sets the seed and starts with an empty count list, so the second run(5) depends on
    // nothing left over from the first. Both blocks have no use limit, which is what allows 4000
    // picks.
    auto run = [&](uint32_t seed) {
        setRandomSeed(2, seed);
        Array<int> picks;
        Array<int> uses;
        for (int i = 0; i < 4000; ++i)
            picks.push_back(resource->pickBlock(-1, -1, -1, -1, uses));
        return picks;
    };
    Array<int> picks = run(5);
    EXPECT_EQ(picks, run(5));
    int common = static_cast<int>(std::count(picks.begin(), picks.end(), 1));
    // The weights 1 and 3 give "common" a share of 3 / 4. Over 4000 picks the standard deviation
    // is about 0.007, so a tolerance of 0.04 leaves ample room without hiding a wrong weight.
    EXPECT_NEAR(common / 4000.0, 0.75, 0.04);
}

// ---- Tile queries ----

TEST(AreaBlockFileTiles, NoBlockGivesEmptyAnswers)
{
    auto resource = parse(fixtureText());
    ASSERT_TRUE(resource);
    EXPECT_TRUE(resource->getTileShader(-1, 0, 0).isEmpty());
    ResourceHandle handle;
    // An arbitrary start value: when there is no block or no object, the call returns -1 and must
    // leave the caller's direction as it was.
    int direction = 5;
    EXPECT_EQ(resource->getTileObject(-1, 0, 0, handle, direction), -1);
    EXPECT_EQ(direction, 5);
    EXPECT_EQ(resource->getTileObject(0, 3, 3, handle, direction), -1); // a tile without object
    EXPECT_EQ(direction, 5);
    EXPECT_TRUE(resource->getObjectResource(-1).isEmpty());
    EXPECT_FALSE(resource->isEdgeOpen(-1, 0));
    EXPECT_TRUE(resource->isEdgeOpen(1, BlockEdgeTop));    // 9 = bits 0 and 3
    EXPECT_FALSE(resource->isEdgeOpen(1, BlockEdgeLeft));
    EXPECT_TRUE(resource->isEdgeOpen(1, BlockEdgeBottom));
}

// ---- Editor operations ----

TEST(AreaBlockFileEditor, OpenEdgesText)
{
    AreaBlock block(2, 2);
    EXPECT_EQ(block.getOpenEdgesText(), "1111");
    // Text that is not exactly four characters long is ignored, so the edges keep the 15 of a new
    // block here and in the next step.
    block.setOpenEdgesText("101");
    EXPECT_EQ(block.openEdges, 15);
    block.setOpenEdgesText("10100");
    EXPECT_EQ(block.openEdges, 15);
    // The first character is bit 0, so the text runs top, left, right, bottom: "1010" is 1 + 4 =
    // 5. Read as an ordinary binary number it would be 10, with the edges reversed.
    block.setOpenEdgesText("1010");
    EXPECT_EQ(block.openEdges, 5);
    EXPECT_EQ(block.getOpenEdgesText(), "1010");
}

TEST(AreaBlockFileEditor, RemovingAKindMovesTheEdgesDown)
{
    auto resource = parse(makeFile({"door", "closed", "pipe", "levelEdgeClosed"}, {{"a", 1, 0, {1, 2, 3, 0}}}), 2, 2);
    ASSERT_TRUE(resource);
    // Removes index 1. Edges above it drop by one (2 to 1, 3 to 2), and an edge that used the
    // removed kind falls back to 0. The stored indices of the well-known kinds have to be renewed
    // too, or levelEdgeClosed would still say 3.
    resource->removeConnectionKind("closed");
    const AreaBlock& block = *resource->getBlock(0);
    EXPECT_EQ(block.connections[0], 0); // was closed
    EXPECT_EQ(block.connections[1], 1); // pipe moved down
    EXPECT_EQ(block.connections[2], 2); // levelEdgeClosed moved down
    EXPECT_EQ(resource->getClosedIndex(), -1);
    EXPECT_EQ(resource->getLevelEdgeClosedIndex(), 2);
    resource->removeConnectionKind("Pipe"); // exact name only
    EXPECT_EQ(resource->getConnectionNames().size(), 3u);

    // Adding a kind that is already there changes nothing, so two calls take the list from 3 to 4
    // entries. The lookup by name needs the exact case, unlike the recognition of well-known kinds
    // while reading.
    resource->addConnectionKind("cornerOnly");
    resource->addConnectionKind("cornerOnly");
    EXPECT_EQ(resource->getConnectionNames().size(), 4u);
    EXPECT_EQ(resource->getCornerOnlyIndex(), 3);
    EXPECT_EQ(resource->findConnectionKind("cornerOnly"), 3);
    EXPECT_EQ(resource->findConnectionKind("corneronly"), -1);
}

TEST(AreaBlockFileEditor, SavingPrunesUnusedShadersAndRenumbersTiles)
{
    AreaResource resource(2, 2);
    resource.addShaderName("unused");
    resource.addShaderName("floor");
    resource.addShaderName("spare");
    resource.addShaderName("wall");
    resource.addObjectName("Models/gone.mdl");
    resource.addObjectName("Models/kept.mdl");
    resource.addConnectionKind("door");
    AreaBlock& block = *resource.addBlock();
    block.setName("room");
    // Uses shaders 1 and 3 and leaves 0 and 2 without a tile, so pruning has to remove entries
    // both before and between the used ones.
    block.tiles = {1, 3, -1, 1};
    block.objects[2].objectIndex = 1;
    block.objects[2].direction = 6;

    // Keeps the order of the used entries and renumbers in place: 1 becomes 0 and 3 becomes 1, so
    // the tiles 1, 3, -1, 1 turn into 0, 1, -1, 0. The empty tile must stay -1. Objects go the
    // same way, with "kept" moving from 1 to 0.
    resource.pruneEntries();
    ASSERT_EQ(resource.getShaders().size(), 2u);
    EXPECT_EQ(resource.getShaders()[0].name, "floor");
    EXPECT_EQ(resource.getShaders()[1].name, "wall");
    EXPECT_EQ(block.tiles, (Array<int>{0, 1, -1, 0}));
    ASSERT_EQ(resource.getObjects().size(), 1u);
    EXPECT_EQ(block.objects[2].objectIndex, 0);

    auto again = parse(resource.writeText(), 2, 2);
    ASSERT_TRUE(again);
    expectSameContent(resource, *again);
}

// Names that would not read back as one token (blanks, quotes, comment
// marks, the empty name of a new block) are written quoted, so a save never
// shifts the numbers after them.
TEST(AreaBlockFileEditor, NamesThatAreNotOneWordSurviveTheRoundTrip)
{
    AreaResource resource(2, 2);
    resource.addShaderName("two words");
    resource.addShaderName("say \"hi\"");
    resource.addConnectionKind("door");
    resource.addConnectionKind("a//b");
    resource.addObjectName("Models/x.mdl");
    AreaBlock& unnamed = *resource.addBlock();
    unnamed.tiles = {0, 1, 0, 1};
    unnamed.weight = 3.0f;
    unnamed.objects[0].objectIndex = 0;
    AreaBlock& spaced = *resource.addBlock();
    spaced.setName("big room");
    spaced.tiles = {1, 1, -1, 0};
    spaced.maxUse = 4;
    spaced.connections[2] = 1;

    const String text = resource.writeText();
    // Without the quotes the line would begin "block 3.000000 15", and the reader would take the
    // weight as the name and 15 as the weight.
    EXPECT_NE(text.find("block \"\" 3.000000"), String::npos);
    EXPECT_NE(text.find("block \"big room\" 1.000000 15 4"), String::npos);
    auto again = parse(text, 2, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getShaders()[0].name, "two words");
    EXPECT_EQ(again->getShaders()[1].name, "say \"hi\"");
    expectSameContent(resource, *again);
}

TEST(AreaBlockFileEditor, WriterLayoutMatchesTheFixtureByteForByte)
{
    // Pins spacing, line ends and number format, not just the content. A change to the writer's
    // layout therefore also needs a new fixture file.
    const std::string text = fixtureText();
    auto resource = parse(text);
    ASSERT_TRUE(resource);
    EXPECT_EQ(std::string(resource->writeText()), text);
}

// ---- Shipped files ----

// Every shipped block file is in the writer's own layout (so the editor
// writes it back unchanged), lists the nine well-known kinds, and has a block
// for every combination of level border, bottleneck opening, empty neighbour
// or neighbouring block edge a layout can ask for.
TEST(AreaBlockFileShipped, ShippedFilesFitEveryLayoutRequest)
{
    const char* const files[] = {"Town", "OpenSpace", "Nebula", "DerelictStation"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string text = readFile(std::string(VOIDWAKE_SOURCE_DATA) + "/Levels/" + file + ".ara");
        // Catches a missing file as well, since readFile returns an empty string for it.
        ASSERT_FALSE(text.empty());
        auto resource = parse(text);
        ASSERT_TRUE(resource);
        EXPECT_EQ(std::string(resource->writeText()), text);
        // A second copy, because pruneEntries changes the resource in place and the checks below
        // go on with the unpruned one. Equal text after pruning means that no entry was removed or
        // moved.
        AreaResource pruned(16, 16);
        ASSERT_TRUE(pruned.read(reinterpret_cast<const unsigned char*>(text.data()), int(text.size())));
        pruned.pruneEntries();
        EXPECT_EQ(std::string(pruned.writeText()), text) << "every listed entry is used";

        const int known[] = {resource->getLevelEdgeClosedIndex(), resource->getLevelEdgeOpenIndex(),
                             resource->getLevelBottleneckIndex(),  resource->getClosedIndex(),
                             resource->getDoorIndex(),            resource->getWallIndex(),
                             resource->getBottomOpenIndex(),      resource->getLeftOpenIndex(),
                             resource->getCornerOnlyIndex()};
        for (int index : known)
            EXPECT_GE(index, 0);

        // Requirements: the three codes, plus every kind a placed block can
        // turn towards a neighbour (level border kinds only face outwards).
        std::vector<int> requests = {BlockRequireInterior, BlockRequireClosedBorder, BlockRequireBottleneck};
        // Each kind is added once, since the loops below run over the fourth power of the number
        // of requests. Kinds that no block uses are left out: no neighbour could ever ask for
        // them.
        for (int i = 0; i < resource->getBlockCount(); ++i)
            for (int kind : resource->getBlock(i)->connections)
                if (kind != resource->getLevelEdgeClosedIndex() && kind != resource->getLevelBottleneckIndex() &&
                    std::find(requests.begin(), requests.end(), kind) == requests.end())
                    requests.push_back(kind);
        int misses = 0;
        for (int top : requests)
            for (int left : requests)
                for (int right : requests)
                    for (int bottom : requests) {
                        // A new list for each request, so no block is ruled out by its use limit.
                        // Only whether a block was found counts; which of the candidates is drawn
                        // does not matter.
                        Array<int> uses;
                        if (resource->pickBlock(top, left, right, bottom, uses) < 0)
                            ++misses;
                    }
        EXPECT_EQ(misses, 0);
    }
}

// ---- Through the resource manager ----

class AreaBlockFileLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // rely on a running engine. The root folder is asked for only after the start.
        ASSERT_TRUE(engine.start(TestSystem::AreaFiles | TestSystem::LoaderThread));
        root = engine.root();
        std::filesystem::create_directories(root + "/data/Levels");
    }

    // Creates the file but no folders: SetUp makes Levels, and a test that writes elsewhere has to
    // create its folder first. The temporary stream is closed at the end of the statement, so the
    // bytes are on disk before a request can read them.
    void write(const std::string& relative, const std::string& bytes)
    {
        std::ofstream(root + "/data/" + relative, std::ios::binary) << bytes;
    }

    // Members are built in this order and destroyed in reverse, so the log exists before the
    // engine and outlives it. Keep it first.
    LogCapture log;
    TestEngine engine;
    std::string root;
};

TEST_F(AreaBlockFileLoaderTest, LoadsOnTheLoaderSavesUnchangedAndReloadsEqual)
{
    const std::string text = fixtureText();
    write("Levels/small.ara", text);
    ASSERT_TRUE(gResourceSystem->hasFileProcessor("ara"));

    ResourceHandle handle;
    // The request only fills in the handle; getResource must then hand over the finished resource,
    // with no further wait in the test. The cast also gives null if the "ara" processor built some
    // other type.
    gResourceSystem->requestResource("Levels/small.ara", handle);
    auto* resource = dynamic_cast<AreaResource*>(gResourceSystem->getResource(handle));
    ASSERT_NE(resource, nullptr);
    // The raw bytes are not kept once they have been parsed, so getData is null although the
    // blocks are there.
    EXPECT_FALSE(resource->getKeepsFileData());
    EXPECT_EQ(resource->getData(), nullptr);
    EXPECT_EQ(resource->getBlockCount(), 3);

    // The path is relative to the data folder, as for a request. This overwrites the file just
    // loaded, and the parse below reads it directly from disk, so no resource already held by the
    // manager can stand in for it.
    ASSERT_TRUE(resource->save("Levels/small.ara"));
    EXPECT_EQ(readFile(root + "/data/Levels/small.ara"), text);
    auto reloaded = parse(readFile(root + "/data/Levels/small.ara"));
    ASSERT_TRUE(reloaded);
    expectSameContent(*resource, *reloaded);
    EXPECT_EQ(log.count(LogWarningLevel), 0);
}

TEST_F(AreaBlockFileLoaderTest, DamagedFileBecomesNoResource)
{
    std::string text = fixtureText();
    write("Levels/cut.ara", text.substr(0, text.size() / 2));
    ResourceHandle handle;
    // The handle is still filled in for a damaged file; the failure shows as a null resource and a
    // single log message that names the file.
    gResourceSystem->requestResource("Levels/cut.ara", handle);
    EXPECT_EQ(gResourceSystem->getResource(handle), nullptr);
    EXPECT_EQ(log.countContaining("Damaged area block file Levels/cut.ara"), 1);
}

TEST_F(AreaBlockFileLoaderTest, SaveThatCannotWriteWarns)
{
    auto resource = parse(fixtureText());
    ASSERT_TRUE(resource);
    std::filesystem::create_directories(root + "/data/Levels/blocked.ara"); // a folder in the way
    EXPECT_FALSE(resource->save("Levels/blocked.ara"));
    EXPECT_EQ(log.countContaining("Levels/blocked.ara not saved correctly"), 1);
}

TEST_F(AreaBlockFileLoaderTest, AcquireRequestsOnceAndLastReleaseFrees)
{
    auto resource = parse(fixtureText());
    ASSERT_TRUE(resource);
    // A parsed resource knows only names. The first acquire requests the shaders and objects
    // behind them, which is why this test needs the engine.
    resource->acquire();
    EXPECT_TRUE(resource->isLoaded());
    // Kept as plain numbers, because the handles themselves are emptied by the last release.
    const int shaderSlot = resource->getShaders()[0].shader.getIndex();
    const int objectSlot = resource->getObjects()[1].resource.getIndex();
    ASSERT_NE(shaderSlot, -1);
    ASSERT_NE(objectSlot, -1);
    EXPECT_EQ(resource->getShaders()[0].drawShader, resource->getShaders()[0].shader);
    EXPECT_EQ(gResourceSystem->getSlotName(objectSlot), "Models/Station/station.mdl");

    // The second acquire only raises the count; the slot staying the same shows that the handles
    // were not replaced.
    resource->acquire();
    EXPECT_EQ(resource->getShaders()[0].shader.getIndex(), shaderSlot);
    // The hall's top row uses shader 1.
    EXPECT_EQ(resource->getTileShader(0, 4, 15), resource->getShaders()[1].drawShader);
    ResourceHandle object;
    int direction = 0;
    EXPECT_EQ(resource->getTileObject(0, 5, 8, object, direction), 1);
    EXPECT_EQ(object.getIndex(), objectSlot);

    // Two acquires need two releases: the first leaves everything loaded, the second empties the
    // shader, draw shader and object handles.
    resource->release();
    EXPECT_TRUE(resource->isLoaded());
    resource->release();
    EXPECT_FALSE(resource->isLoaded());
    EXPECT_TRUE(resource->getShaders()[0].shader.isEmpty());
    EXPECT_TRUE(resource->getShaders()[0].drawShader.isEmpty());
    EXPECT_TRUE(resource->getObjects()[1].resource.isEmpty());
}

TEST_F(AreaBlockFileLoaderTest, GroundDetailReplacesDrawnShadersInOrder)
{
    write("Levels/small.ara", fixtureText());
    std::filesystem::create_directories(root + "/data/Database");
    // The entry name is built from "GroundDetail", the file name "small" and the detail level
    // "Normal", which goes with the value 1 set below. Pairs run in order over the draw shaders:
    // floor becomes wall, then wall, matched without regard to case, becomes door, so both end as
    // door. The last pair names a shader that is not listed and changes nothing.
    write("Database/database.dbl", "Detail.gdb Info 0\n");
    // The second pair also replaces what the first one put in.
    write("Database/Detail.gdb", "GroundDetailsmallNormal\n{\n"
                                 "    Replace Shaders/Ground/fixtureFloor\n    With Shaders/Ground/fixtureWall\n"
                                 "    Replace shaders/ground/FIXTUREWALL\n    With Shaders/Ground/fixtureDoor\n"
                                 "    Replace Shaders/Ground/none\n    With Shaders/Ground/fixtureFloor\n}\n");
    // The database has to be loaded and the variable set before acquire, because acquire is what
    // applies the replacements.
    createDatabase();
    gDatabase->load();
    gUserVarSystem->setIntVar("r_groundDetail", 1);

    ResourceHandle handle;
    gResourceSystem->requestResource("Levels/small.ara", handle);
    auto* resource = dynamic_cast<AreaResource*>(gResourceSystem->getResource(handle));
    ASSERT_NE(resource, nullptr);
    resource->acquire();
    // A reference into the resource, so the checks after applyGroundDetail see the new draw
    // shaders. The shader field itself is never replaced, which is what lets a lower detail go
    // back to it.
    const Array<AreaShaderInfo>& shaders = resource->getShaders();
    EXPECT_EQ(shaders[0].drawShader, shaders[2].shader);
    EXPECT_EQ(shaders[1].drawShader, shaders[2].shader);
    EXPECT_EQ(shaders[2].drawShader, shaders[2].shader);
    EXPECT_EQ(resource->getTileShader(0, 4, 14), shaders[2].shader); // a floor tile

    // No entry for the low detail: every entry draws its own shader again.
    gUserVarSystem->setIntVar("r_groundDetail", 0);
    resource->applyGroundDetail();
    for (const AreaShaderInfo& info : shaders)
        EXPECT_EQ(info.drawShader, info.shader);
    resource->release();
    destroyDatabase();
}

TEST_F(AreaBlockFileLoaderTest, EditorTileOperationsShareEntriesByResource)
{
    AreaResource resource(2, 2);
    resource.addConnectionKind("door");
    resource.addBlock();
    ResourceHandle shader;
    ResourceHandle model;
    // No shader or model file is written for this test: it uses only the handles and the names of
    // their slots.
    gResourceSystem->requestResource("Shaders/Ground/a.sdr", shader);
    gResourceSystem->requestResource("Models/Crate/crate.mdl", model);

    // The first call adds a list entry named after the resource; the second finds that entry by
    // its handle and shares it. In a 2 x 2 block the tile index is (1 - y) * 2 + x, so (0, 0) is
    // stored at 2 and (1, 1) at 1.
    resource.setTileShader(0, 0, 0, shader);
    resource.setTileShader(0, 1, 1, shader);
    ASSERT_EQ(resource.getShaders().size(), 1u);
    EXPECT_EQ(resource.getShaders()[0].name, "Shaders/Ground/a.sdr");
    EXPECT_EQ(resource.findShaderByHandle(shader), 0);
    EXPECT_EQ(resource.findShader("shaders/ground/A.SDR"), 0);
    EXPECT_EQ(resource.getBlock(0)->tiles, (Array<int>{-1, 0, 0, -1})); // (0,0) is storage row 1

    resource.setTileObject(0, 1, 0, model, 2);
    resource.setTileObject(0, 0, 1, model, 5);
    ASSERT_EQ(resource.getObjects().size(), 1u);
    EXPECT_EQ(resource.findObjectByHandle(model), 0);
    EXPECT_EQ(resource.getBlock(0)->objects[3].direction, 2);
    // Clearing resets only the object index and leaves the old direction behind, so a direction
    // means something only where the index is not -1.
    resource.clearTileObject(0, 1, 0);
    EXPECT_EQ(resource.getBlock(0)->objects[3].objectIndex, -1);
    EXPECT_EQ(resource.getBlock(0)->objects[3].direction, 2);

    resource.deleteBlock(0);
    EXPECT_EQ(resource.getBlockCount(), 0);
}

} // namespace
