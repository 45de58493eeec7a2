/*
 * Reads, edits and writes the text files that describe area blocks, and picks blocks by weight to
 * fit the edges a level layout asks for. Tiles, edges and objects are stored as indices into three
 * name lists, so the lists are parsed before the blocks, and removing a list entry means
 * renumbering every block. The block size comes from the game rules and is not stored in the file.
 * acquire requests the resources behind the names and release drops them with the last user;
 * between the two, applyGroundDetail decides which shader a tile is really drawn with.
 */
#include "shared/AreaBlockFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"

namespace {

// The random stream pickBlock draws from.
const int layoutStream = 2;
// An object's direction runs from 0 to 7; readBlock refuses other values and setTileObject wraps
// them.
const int directionCount = 8;
// Larger blocks than this would only come from broken rules.
const int maxBlockSide = 1024;
// The fallback side when no game rules are loaded.
const int shippedBlockSide = 16;

// Indexed by r_groundDetail, and used as the last part of the database entry name in
// applyGroundDetail.
const char* const groundDetailNames[] = {"Low", "Normal", "High"};

// atoi with the value clamped to int instead of overflowing.
int parseInt(const String& token)
{
    errno = 0;
    // A token that does not start with a number gives 0, so text in place of a number is not
    // reported here; the callers' range checks have to catch what matters.
    long long value = strtoll(token.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// With acrossLines false the read stops at the end of the line. On failure value keeps what the
// caller put there, which readBlock relies on for its defaults.
bool readIntToken(Tokenizer& tokenizer, int& value, bool acrossLines)
{
    String token;
    if (!tokenizer.readToken(token, acrossLines))
        return false;
    value = parseInt(token);
    return true;
}

// Keeps a side within 1 to maxBlockSide, so a block has at least one tile and at most 1024 * 1024
// = 1048576.
int clampSide(int side)
{
    if (side < 1)
        return 1;
    return side > maxBlockSide ? maxBlockSide : side;
}

// A name list: count, then that many single-token names. The count cannot
// exceed the bytes of the file, since every name takes at least one.
bool readNameList(Tokenizer& tokenizer, int fileLength, Array<String>& names)
{
    int count = 0;
    if (!readIntToken(tokenizer, count, true))
        return false;
    // Checked before the reserve, so a damaged count cannot ask for a huge allocation.
    if (count < 0 || count > fileLength)
        return false;
    names.clear();
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        String name;
        if (!tokenizer.readToken(name, true))
            return false;
        names.push_back(name);
    }
    return true;
}

// A name that would not read back as the same single token (empty, with
// blanks, quotes or comment marks) is written quoted; every other name is
// written as it is.
void appendName(String& text, const String& name)
{
    bool plain = !name.empty() && name.find_first_of(" \t\r\n\"") == String::npos &&
                 name.find("//") == String::npos && name.find("/*") == String::npos;
    if (plain) {
        text += name;
        return;
    }
    text += '"';
    for (char c : name) {
        if (c == '"')
            text += '\\';
        // A line break becomes a blank, because a block's name and its header numbers must stay on
        // one line.
        text += (c == '\n' || c == '\r') ? ' ' : c;
    }
    text += '"';
}

// Writes the form readNameList reads: the count, then one name per line. The blank line at the end
// is only for the eye.
void appendNameList(String& text, const Array<String>& names)
{
    text.appendFormatted("%d\n", static_cast<int>(names.size()));
    for (const String& name : names) {
        appendName(text, name);
        text += "\n";
    }
    text += "\n";
}

// Two empty handles do not count as the same resource. Otherwise entries whose resource was never
// requested would all match each other in the lookups by handle.
bool sameResource(const ResourceHandle& a, const ResourceHandle& b)
{
    return !a.isEmpty() && a == b;
}

} // namespace

// ---- AreaBlock ----

AreaBlock::AreaBlock(int width, int height)
    : tiles(size_t(clampSide(width)) * size_t(clampSide(height)), -1),
      objects(tiles.size()),
      width(clampSide(width)),
      height(clampSide(height))
{
}

// One character per edge, lowest bit first: openEdges 5 (bits 0 and 2) gives "1010".
String AreaBlock::getOpenEdgesText() const
{
    String text;
    for (int bit = 0; bit < BlockEdgeCount; ++bit)
        text += (openEdges & (1 << bit)) ? "1" : "0";
    return text;
}

// The reverse of getOpenEdgesText: "0110" gives 2 + 4 = 6. Text of another length is ignored and
// leaves the edges as they were; any character other than '1' means closed.
void AreaBlock::setOpenEdgesText(const String& text)
{
    if (text.size() != BlockEdgeCount)
        return;
    int value = 0;
    for (int bit = 0; bit < BlockEdgeCount; ++bit)
        if (text[bit] == '1')
            value += 1 << bit;
    openEdges = value;
}

// y counts upwards from the bottom while the arrays hold the top row first, so the row is flipped.
// In a 16 by 16 block (0, 0) is index 15 * 16 = 240 and (3, 15) is index 3. A position outside the
// block gives -1.
int AreaBlock::tileIndex(int x, int y) const
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return -1;
    return x + (height - 1 - y) * width;
}

// ---- AreaResource: reading ----

AreaResource::AreaResource(int width, int height) : blockWidth(clampSide(width)), blockHeight(clampSide(height))
{
}

// The resource owns its blocks, which are held as plain pointers.
AreaResource::~AreaResource()
{
    clearBlocks();
}

void AreaResource::clearBlocks()
{
    blocks.deleteMembers();
}

// Missing data is treated as an empty text, which then fails at the first name count, so the
// result is false.
bool AreaResource::read(const unsigned char* bytes, int length)
{
    if (!bytes || length < 0)
        length = 0;
    Tokenizer tokenizer;
    tokenizer.setBuffer(bytes, length, false);
    return readFrom(tokenizer, length);
}

// The order of the three lists is fixed by the format: shaders, connection kinds, objects. On
// failure the resource is left partly filled, so the caller should discard it, as loadAreaResource
// does.
bool AreaResource::readFrom(Tokenizer& tokenizer, int fileLength)
{
    Array<String> shaderNames;
    Array<String> objectNames;
    if (!readNameList(tokenizer, fileLength, shaderNames))
        return false;
    shaders.clear();
    shaders.resize(shaderNames.size());
    for (size_t i = 0; i < shaderNames.size(); ++i)
        shaders[i].name = shaderNames[i];

    if (!readNameList(tokenizer, fileLength, connectionNames))
        return false;
    locateWellKnownKinds();

    if (!readNameList(tokenizer, fileLength, objectNames))
        return false;
    objects.clear();
    objects.resize(objectNames.size());
    for (size_t i = 0; i < objectNames.size(); ++i)
        objects[i].name = objectNames[i];

    clearBlocks();
    String token;
    // Tokens between blocks other than "block" are skipped. A text without any block is still
    // valid.
    while (tokenizer.readToken(token, true)) {
        if (token == "block" && !readBlock(tokenizer))
            return false;
    }
    return true;
}

bool AreaResource::readBlock(Tokenizer& tokenizer)
{
    // The block joins the list before it is parsed, so the resource already owns it, and frees it,
    // when a later read fails.
    AreaBlock* block = addBlock();
    if (!tokenizer.readToken(block->name, true))
        return false;
    // The header's numbers come only from the name's line; once one is
    // missing the line has ended and the rest keep their defaults.
    float weight = 0.0f;
    int number = 0;
    if (tokenizer.readFloat(weight, false)) {
        block->weight = weight;
        if (readIntToken(tokenizer, number, false)) {
            block->openEdges = number;
            if (readIntToken(tokenizer, number, false)) {
                block->maxUse = number;
                bool* flags[] = {&block->alwaysHasMonsters, &block->alwaysHasChest, &block->isSpecialRoom,
                                 &block->hasHouse};
                for (bool* flag : flags) {
                    if (!readIntToken(tokenizer, number, false))
                        break;
                    *flag = number != 0;
                }
            }
        }
    }

    // The opening brace: consumed whatever it holds.
    String brace;
    if (!tokenizer.readToken(brace, true))
        return false;

    const int shaderCount = static_cast<int>(shaders.size());
    // Tiles come in stored order, top row first. -1 means no shader; any other value must be an
    // index into the shader list read before.
    for (int& tile : block->tiles) {
        if (!readIntToken(tokenizer, tile, true))
            return false;
        if (tile < -1 || tile >= shaderCount)
            return false;
    }
    const int kindCount = static_cast<int>(connectionNames.size());
    // The values fill the edges in index order; how they are spread over lines does not matter,
    // since the read crosses line ends.
    for (int& connection : block->connections) {
        if (!readIntToken(tokenizer, connection, true))
            return false;
        // Kind 0 is what every new block starts with, listed or not.
        if (connection < 0 || (connection != 0 && connection >= kindCount))
            return false;
    }

    const int objectCount = static_cast<int>(objects.size());
    String token;
    // One object per line until the closing brace: x, stored row, object index, direction. The row
    // counts from the top, so it is used as an array row directly and not passed through
    // tileIndex.
    while (tokenizer.readToken(token, true)) {
        if (token == "}")
            return true;
        int x = parseInt(token);
        int row = 0;
        int objectIndex = 0;
        int direction = 0;
        // Numbers missing from the line stay 0: a line "5 2" places object 0 with direction 0 at x
        // 5, row 2.
        readIntToken(tokenizer, row, false);
        readIntToken(tokenizer, objectIndex, false);
        readIntToken(tokenizer, direction, false);
        // A position outside the block only drops that object, while a bad index or direction
        // below refuses the whole file. If two lines name the same cell, the later one wins.
        if (x < 0 || x >= blockWidth || row < 0 || row >= blockHeight)
            continue;
        if (objectIndex < -1 || objectIndex >= objectCount || direction < 0 || direction >= directionCount)
            return false;
        AreaBlockObject& object = block->objects[size_t(x) + size_t(row) * size_t(blockWidth)];
        object.objectIndex = objectIndex;
        object.direction = direction;
    }
    // The text ended inside the block.
    return false;
}

// Finds the kinds that connectionMatches has rules for, ignoring case. If a name is listed twice
// the last one counts. Indices of names not found are left as they are, so code that removes names
// must reset them first.
void AreaResource::locateWellKnownKinds()
{
    struct Known {
        const char* name;
        int* index;
    };
    const Known known[] = {
        {"levelEdgeClosed", &levelEdgeClosedIndex}, {"levelEdgeOpen", &levelEdgeOpenIndex},
        {"levelBottleneck", &levelBottleneckIndex}, {"closed", &closedIndex},
        {"door", &doorIndex},                       {"wall", &wallIndex},
        {"bottomOpen", &bottomOpenIndex},           {"leftOpen", &leftOpenIndex},
        {"cornerOnly", &cornerOnlyIndex},
    };
    for (size_t i = 0; i < connectionNames.size(); ++i)
        for (const Known& kind : known)
            if (connectionNames[i].compareNoCase(kind.name) == 0)
                *kind.index = static_cast<int>(i);
}

// ---- AreaResource: level code ----

void AreaResource::acquire()
{
    // Every call counts as a user, but only the first one requests the resources; each acquire
    // needs its own release.
    ++useCount;
    if (loaded)
        return;
    for (AreaShaderInfo& info : shaders)
        loadModelShader(info.name, info.shader, ShaderUsageMap);
    for (AreaObjectInfo& info : objects) {
        if (gResourceSystem)
            gResourceSystem->requestResource(info.name, info.resource, 0);
    }
    // Must follow the shader loads, because it copies their handles into drawShader.
    applyGroundDetail();
    loaded = true;
}

void AreaResource::release()
{
    --useCount;
    if (!loaded || useCount > 0)
        return;
    // Only the handles are dropped. The names and blocks stay, so a later acquire can request
    // everything again without reading the file.
    for (AreaShaderInfo& info : shaders) {
        info.shader.clear();
        info.drawShader.clear();
    }
    for (AreaObjectInfo& info : objects)
        info.resource.clear();
    loaded = false;
}

AreaBlock* AreaResource::getBlock(int index) const
{
    if (index < 0 || index >= getBlockCount())
        return nullptr;
    return blocks[index];
}

// An invalid block or edge gives 0, which cannot be told apart from a real kind 0.
int AreaResource::getBlockConnection(int block, BlockEdge edge) const
{
    const AreaBlock* found = getBlock(block);
    if (!found || edge < 0 || edge >= BlockEdgeCount)
        return 0;
    return found->connections[edge];
}

// Tells whether a block edge of the given kind may go where required is asked for. required is
// either one of the BlockRequire codes or the kind index of a neighbour's edge; the first rule
// that applies decides, so the order of the tests matters.
bool AreaResource::connectionMatches(int required, int kind) const
{
    // A well-known kind the file does not list has index -1; kind is always
    // a listed index (or 0), so such a kind matches nothing.
    auto is = [](int kindIndex, int known) { return known >= 0 && kindIndex == known; };
    if (required == BlockRequireClosedBorder)
        return is(kind, levelEdgeClosedIndex) || is(kind, closedIndex);
    if (required == BlockRequireOpenBorder)
        return is(kind, levelEdgeOpenIndex);
    if (required == BlockRequireBottleneck)
        return is(kind, levelBottleneckIndex);
    // A door or wall is as undemanding as an interior edge: it accepts every kind except the level
    // edges and the bottleneck.
    if (required == BlockRequireInterior || is(required, doorIndex) || is(required, wallIndex))
        return !is(kind, levelEdgeClosedIndex) && !is(kind, levelEdgeOpenIndex) &&
               !is(kind, levelBottleneckIndex);
    if (is(required, bottomOpenIndex) || is(required, leftOpenIndex))
        return kind == required || is(kind, cornerOnlyIndex) || is(kind, doorIndex) || is(kind, wallIndex);
    // Not symmetric: a required cornerOnly accepts only bottomOpen and leftOpen, not a door, a
    // wall or another cornerOnly, while a required door accepts cornerOnly.
    if (is(required, cornerOnlyIndex))
        return is(kind, bottomOpenIndex) || is(kind, leftOpenIndex);
    return is(kind, doorIndex) || is(kind, wallIndex) || kind == required;
}

// The same two kinds that satisfy BlockRequireClosedBorder. The tests for >= 0 keep an unlisted
// kind from matching a kind of -1.
bool AreaResource::isClosedKind(int kind) const
{
    return (levelEdgeClosedIndex >= 0 && kind == levelEdgeClosedIndex) || (closedIndex >= 0 && kind == closedIndex);
}

// Reads the openEdges bits of the block header, which are independent of the connection kinds.
bool AreaResource::isEdgeOpen(int block, int edge) const
{
    const AreaBlock* found = getBlock(block);
    if (!found || edge < 0 || edge >= BlockEdgeCount)
        return false;
    return (found->openEdges & (1 << edge)) != 0;
}

int AreaResource::pickBlock(int top, int left, int right, int bottom, Array<int>& useCounts) const
{
    const int required[BlockEdgeCount] = {top, left, right, bottom};
    return pickBlock(required, useCounts);
}

// Collects the blocks whose four edges all fit, then draws one in proportion to its weight and
// counts the use. Returns -1 when no block fits. The caller must pass the same useCounts for the
// whole layout, or maxUse has no effect across picks.
int AreaResource::pickBlock(const int required[BlockEdgeCount], Array<int>& useCounts) const
{
    const int count = getBlockCount();
    // A new or outdated array is brought to one counter per block; added counters start at 0.
    if (static_cast<int>(useCounts.size()) != count)
        useCounts.resize(count, 0);

    Array<int> candidates;
    float total = 0.0f;
    for (int i = 0; i < count; ++i) {
        const AreaBlock* block = blocks[i];
        // A maxUse of 0 or less means no limit.
        if (block->maxUse > 0 && useCounts[i] >= block->maxUse)
            continue;
        bool fits = true;
        for (int edge = 0; edge < BlockEdgeCount && fits; ++edge)
            fits = connectionMatches(required[edge], block->connections[edge]);
        if (!fits)
            continue;
        candidates.push_back(i);
        total += block->weight;
    }
    // Returns before the draw, so a failed pick takes nothing from the random stream.
    if (candidates.empty())
        return -1;

    // Walks the running sum until it reaches the draw. With candidate weights 1 and 3 the total is
    // 4; a draw of 2.5 passes the first (sum 1) and takes the second (sum 4).
    float draw = randomFloat(total, layoutStream);
    float sum = 0.0f;
    for (int i : candidates) {
        sum += blocks[i]->weight;
        if (sum >= draw) {
            ++useCounts[i];
            return i;
        }
    }
    return -1;
}

// Covers the block index as well as the position, so callers may index blocks directly once it
// returns true.
bool AreaResource::validTile(int block, int x, int y) const
{
    const AreaBlock* found = getBlock(block);
    return found && found->tileIndex(x, y) >= 0;
}

ResourceHandle AreaResource::getTileShader(int block, int x, int y) const
{
    if (!validTile(block, x, y))
        return ResourceHandle();
    const AreaBlock* found = blocks[block];
    int shader = found->tiles[found->tileIndex(x, y)];
    if (shader < 0 || shader >= static_cast<int>(shaders.size()))
        return ResourceHandle();
    // drawShader, not shader, so the ground detail replacements show.
    return shaders[shader].drawShader;
}

// Returns the index into the object list, or -1 with an empty handle for an empty cell or a
// position outside. In that case direction is not written.
int AreaResource::getTileObject(int block, int x, int y, ResourceHandle& handle, int& direction) const
{
    int objectIndex = -1;
    const AreaBlockObject* object = nullptr;
    if (validTile(block, x, y)) {
        object = &blocks[block]->objects[blocks[block]->tileIndex(x, y)];
        objectIndex = object->objectIndex;
    }
    if (objectIndex < 0 || objectIndex >= static_cast<int>(objects.size())) {
        handle.clear();
        return -1;
    }
    handle = objects[objectIndex].resource;
    direction = object->direction;
    return objectIndex;
}

ResourceHandle AreaResource::getObjectResource(int objectIndex) const
{
    if (objectIndex < 0 || objectIndex >= static_cast<int>(objects.size()))
        return ResourceHandle();
    return objects[objectIndex].resource;
}

// May be called again when the setting changes: it starts over from the loaded shaders, so
// replacements from an earlier call do not pile up.
void AreaResource::applyGroundDetail()
{
    for (AreaShaderInfo& info : shaders)
        info.drawShader = info.shader;

    int detail = gUserVarSystem ? gUserVarSystem->getIntVar("r_groundDetail") : 0;
    // For a file Cave.ara and detail 0 the entry is "GroundDetailCaveLow"; a setting outside 0 to
    // 2 leaves "GroundDetailCave". Without such an entry every tile keeps its own shader.
    String entryName = "GroundDetail" + FileSystem::removeExtension(FileSystem::stripDirectory(getName()));
    if (detail >= 0 && detail < 3)
        entryName += groundDetailNames[detail];
    DatabaseEntry* detailEntry = gDatabase ? gDatabase->findEntry(entryName) : nullptr;
    if (!detailEntry)
        return;

    Array<String> replace;
    Array<String> with;
    detailEntry->getStringList("Replace", replace);
    detailEntry->getStringList("With", with);
    // Replace and With are paired by position and surplus names are ignored. Both shaders must be
    // in this file's list, otherwise the pair is skipped.
    for (size_t j = 0; j < replace.size() && j < with.size(); ++j) {
        int from = findShader(replace[j]);
        int to = findShader(with[j]);
        if (from < 0 || to < 0)
            continue;
        // Copy: the loop may replace the very handle it compares with.
        ResourceHandle fromShader = shaders[from].shader;
        // Compares what is drawn now, so pairs chain: A to B followed by B to C leaves A drawn as
        // C.
        for (AreaShaderInfo& info : shaders)
            if (sameResource(info.drawShader, fromShader))
                info.drawShader = shaders[to].shader;
    }
}

// ---- AreaResource: editor ----

AreaBlock* AreaResource::addBlock()
{
    AreaBlock* block = new AreaBlock(blockWidth, blockHeight);
    blocks.push_back(block);
    return block;
}

// Blocks after the deleted one move down by one, so block indices and use counts held elsewhere no
// longer fit.
void AreaResource::deleteBlock(int index)
{
    AreaBlock* block = getBlock(index);
    if (!block)
        return;
    blocks.removeAtIndex(index);
    delete block;
}

void AreaResource::setTileShader(int block, int x, int y, const ResourceHandle& shaderHandle)
{
    if (!validTile(block, x, y))
        return;
    int index = -1;
    // An empty handle clears the tile to -1. A shader not yet listed is appended at the end, which
    // leaves the indices in the other tiles valid.
    if (!shaderHandle.isEmpty()) {
        index = findShaderByHandle(shaderHandle);
        if (index < 0) {
            AreaShaderInfo info;
            info.name = gResourceSystem ? gResourceSystem->getResourceName(shaderHandle) : String();
            info.shader = shaderHandle;
            info.drawShader = shaderHandle;
            shaders.push_back(info);
            index = static_cast<int>(shaders.size()) - 1;
        }
    }
    AreaBlock* found = blocks[block];
    found->tiles[found->tileIndex(x, y)] = index;
}

void AreaResource::setTileObject(int block, int x, int y, const ResourceHandle& objectHandle, int direction)
{
    // An empty handle changes nothing here; clearTileObject is the way to remove an object.
    if (!validTile(block, x, y) || objectHandle.isEmpty())
        return;
    int index = findObjectByHandle(objectHandle);
    if (index < 0) {
        AreaObjectInfo info;
        info.name = gResourceSystem ? gResourceSystem->getResourceName(objectHandle) : String();
        info.resource = objectHandle;
        objects.push_back(info);
        index = static_cast<int>(objects.size()) - 1;
    }
    AreaBlock* found = blocks[block];
    AreaBlockObject& object = found->objects[found->tileIndex(x, y)];
    object.objectIndex = index;
    // The remainder of a negative number is negative in C++, hence the second step: -1 becomes (-1
    // + 8) % 8 = 7, and 9 becomes 1.
    object.direction = ((direction % directionCount) + directionCount) % directionCount;
}

void AreaResource::clearTileObject(int block, int x, int y)
{
    if (!validTile(block, x, y))
        return;
    AreaBlock* found = blocks[block];
    // An index of -1 alone marks the cell as empty; the direction stays behind but is neither
    // returned nor written.
    found->objects[found->tileIndex(x, y)].objectIndex = -1;
}

int AreaResource::findShader(const String& shaderName) const
{
    for (size_t i = 0; i < shaders.size(); ++i)
        if (shaders[i].name.compareNoCase(shaderName) == 0)
            return static_cast<int>(i);
    return -1;
}

// Searches by the loaded shader, not by drawShader, so a ground detail replacement does not change
// which entry is found.
int AreaResource::findShaderByHandle(const ResourceHandle& handle) const
{
    for (size_t i = 0; i < shaders.size(); ++i)
        if (sameResource(shaders[i].shader, handle))
            return static_cast<int>(i);
    return -1;
}

int AreaResource::findObjectByHandle(const ResourceHandle& handle) const
{
    for (size_t i = 0; i < objects.size(); ++i)
        if (sameResource(objects[i].resource, handle))
            return static_cast<int>(i);
    return -1;
}

int AreaResource::findConnectionKind(const String& kindName) const
{
    return connectionNames.find(kindName);
}

// A name already listed is not added twice. The search for well-known kinds runs again because the
// new name may be one of them.
void AreaResource::addConnectionKind(const String& kindName)
{
    if (findConnectionKind(kindName) < 0)
        connectionNames.push_back(kindName);
    locateWellKnownKinds();
}

// Edges of the removed kind fall back to kind 0 and higher indices close the gap: removing kind 2
// turns 2 into 0 and 5 into 4, while 1 stays.
void AreaResource::removeConnectionKind(const String& kindName)
{
    int removed = findConnectionKind(kindName);
    if (removed < 0)
        return;
    for (AreaBlock* block : blocks)
        for (int& connection : block->connections) {
            if (connection == removed)
                connection = 0;
            else if (connection > removed)
                --connection;
        }
    connectionNames.removeAtIndex(removed);
    // Reset before the new search, since locateWellKnownKinds only sets what it finds and would
    // leave the removed kind at its old index.
    levelEdgeClosedIndex = levelEdgeOpenIndex = levelBottleneckIndex = -1;
    closedIndex = doorIndex = wallIndex = -1;
    bottomOpenIndex = leftOpenIndex = cornerOnlyIndex = -1;
    locateWellKnownKinds();
}

// Appends without looking for an equal name and without requesting the shader.
int AreaResource::addShaderName(const String& shaderName)
{
    AreaShaderInfo info;
    info.name = shaderName;
    shaders.push_back(info);
    return static_cast<int>(shaders.size()) - 1;
}

int AreaResource::addObjectName(const String& objectName)
{
    AreaObjectInfo info;
    info.name = objectName;
    objects.push_back(info);
    return static_cast<int>(objects.size()) - 1;
}

// Drops shaders and objects that no block uses and renumbers the blocks. The counts are taken
// afresh from the cells first; these useCount fields belong to the list entries and have nothing
// to do with acquire and release.
void AreaResource::pruneEntries()
{
    for (AreaShaderInfo& info : shaders)
        info.useCount = 0;
    for (const AreaBlock* block : blocks)
        for (int tile : block->tiles)
            if (tile >= 0 && tile < static_cast<int>(shaders.size()))
                ++shaders[tile].useCount;
    // Goes from the end, so an erase does not move entries still to be visited. No tile can hold
    // the erased index, as its count is 0; only higher ones shift. With entry 1 of four unused,
    // tiles 2 and 3 become 1 and 2.
    for (int i = static_cast<int>(shaders.size()) - 1; i >= 0; --i) {
        if (shaders[i].useCount > 0)
            continue;
        shaders.erase(shaders.begin() + i);
        for (AreaBlock* block : blocks)
            for (int& tile : block->tiles)
                if (tile > i)
                    --tile;
    }

    for (AreaObjectInfo& info : objects)
        info.useCount = 0;
    for (const AreaBlock* block : blocks)
        for (const AreaBlockObject& object : block->objects)
            if (object.objectIndex >= 0 && object.objectIndex < static_cast<int>(objects.size()))
                ++objects[object.objectIndex].useCount;
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i) {
        if (objects[i].useCount > 0)
            continue;
        objects.erase(objects.begin() + i);
        for (AreaBlock* block : blocks)
            for (AreaBlockObject& object : block->objects)
                if (object.objectIndex > i)
                    --object.objectIndex;
    }
}

// Writes exactly the order readFrom and readBlock expect; a change to one side needs the same
// change on the other.
String AreaResource::writeText() const
{
    String text;
    Array<String> names;
    for (const AreaShaderInfo& info : shaders)
        names.push_back(info.name);
    appendNameList(text, names);
    appendNameList(text, connectionNames);
    names.clear();
    for (const AreaObjectInfo& info : objects)
        names.push_back(info.name);
    appendNameList(text, names);

    for (const AreaBlock* block : blocks) {
        text += "block ";
        appendName(text, block->name);
        // All header numbers must share the line with the name, because readBlock looks for them
        // only there. %f keeps six decimals of the weight.
        text.appendFormatted(" %f %d %d %d %d %d %d\n", block->weight, block->openEdges, block->maxUse,
                             block->alwaysHasMonsters ? 1 : 0, block->alwaysHasChest ? 1 : 0,
                             block->isSpecialRoom ? 1 : 0, block->hasHouse ? 1 : 0);
        text += "{\n";
        for (int row = 0; row < blockHeight; ++row) {
            for (int x = 0; x < blockWidth; ++x)
                text.appendFormatted("%d ", block->tiles[size_t(x) + size_t(row) * size_t(blockWidth)]);
            text += "\n";
        }
        // Laid out like the block's four sides, but for the reader only the order counts: top,
        // left, right, bottom.
        text.appendFormatted("\t%d\n", block->connections[BlockEdgeTop]);
        text.appendFormatted("%d\t\t%d\n", block->connections[BlockEdgeLeft], block->connections[BlockEdgeRight]);
        text.appendFormatted("\t%d\n", block->connections[BlockEdgeBottom]);
        for (int row = 0; row < blockHeight; ++row)
            for (int x = 0; x < blockWidth; ++x) {
                const AreaBlockObject& object = block->objects[size_t(x) + size_t(row) * size_t(blockWidth)];
                // Empty cells get no line; on reading they keep the empty object a new block
                // starts with.
                if (object.objectIndex != -1)
                    text.appendFormatted("%d %d %d %d\n", x, row, object.objectIndex, object.direction);
            }
        text += "}\n\n";
    }
    return text;
}

// Changes the resource as well as the file: pruning renumbers shaders and objects, so indices
// taken before a save may be out of date, even when the write fails.
bool AreaResource::save(const String& path)
{
    pruneEntries();
    String text = writeText();
    bool written = false;
    if (gFileSystem)
        written = gFileSystem->writeTextFile(path, gFileSystem->getAssetKind(path), text);
    if (!written) {
        if (gDebugSystem) {
            gDebugSystem->playBeep();
            gDebugSystem->printWarning(formatString("%s not saved correctly\n", path.c_str()));
        } else {
            logWarning(formatString("%s not saved correctly\n", path.c_str()));
        }
        return false;
    }
    return true;
}

// ---- Loading through the resource manager ----

int getAreaBlockTileWidth()
{
    // Clamped like the sizes in the constructors, so callers see the side that blocks really have.
    return clampSide(gGameRules ? gGameRules->blockTileWidth : shippedBlockSide);
}

int getAreaBlockTileHeight()
{
    return clampSide(gGameRules ? gGameRules->blockTileHeight : shippedBlockSide);
}

// Returns a new resource for the caller to own, or null when the text is damaged. A file laid out
// for another block size is not recognised as such; its numbers are simply read in the current
// size.
Resource* loadAreaResource(const String& name, unsigned char* data, int length, int userValue)
{
    (void)userValue;
    AreaResource* resource = new AreaResource(getAreaBlockTileWidth(), getAreaBlockTileHeight());
    // read copies everything into the resource's own lists, so the raw bytes are not needed
    // afterwards.
    resource->setKeepsFileData(false);
    if (!resource->read(data, length)) {
        logWarning(formatString("Damaged area block file %s refused\n", name.c_str()));
        delete resource;
        return nullptr;
    }
    return resource;
}

// Ties the extension "ara" to loadAreaResource. The resource system must exist before this call;
// without it nothing is registered.
void registerAreaResourceType()
{
    if (!gResourceSystem)
        return;
    gResourceSystem->registerFileProcessor("ara", loadAreaResource, nullptr, MemoryGeneral, true, String(), true);
}
