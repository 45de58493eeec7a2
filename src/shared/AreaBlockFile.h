#pragma once
// Area block files ("ara"): the prefabricated pieces of ground that levels
// are laid out from. A file lists the shaders, connection kinds and object
// resources its blocks refer to by index, then the blocks: a W x H grid of
// tiles (shader and placed object per tile), a connection kind on each of the
// four edges, a pick weight, a use limit and a few flags.
//
// AreaResource is the loaded form. The resource manager's loader thread
// builds it from the file's bytes (registerAreaResourceType); afterwards the
// main thread owns it: the level layout picks blocks whose edges fit their
// neighbours, the level presentation asks for tile shaders and objects, and
// the area editor edits it and writes it back (save).
//
// Block geometry: every block has the game rules' "BlockTileWidth" x
// "BlockTileHeight" tiles. x runs left to right, y bottom to top; tiles are
// stored row by row from the top row down, so tile (x, y) lives at
// x + (H - 1 - y) * W. The file uses storage order and storage rows.
//
// Files come from users too (an edited pack), so the reader refuses a file
// that is cut short or that names an index outside its lists; such a file
// never becomes a resource.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/String.h"

class Tokenizer;

// The four edges of a block, in file order.
enum BlockEdge : int {
    BlockEdgeTop = 0, // the side of storage row 0; neighbour one row up
    BlockEdgeLeft = 1,
    BlockEdgeRight = 2,
    BlockEdgeBottom = 3,
    BlockEdgeCount = 4
};

// Requirements the level layout passes to pickBlock besides a kind index
// taken from a neighbouring block's facing edge.
const int BlockRequireInterior = -1;      // any interior edge
const int BlockRequireOpenBorder = -2;    // an open level border
const int BlockRequireClosedBorder = -3;  // a closed level border
const int BlockRequireBottleneck = -4;    // a bottleneck level border

// One shader of the file. Copies take further references on both handles.
struct AreaShaderInfo {
    String name;
    ResourceHandle shader;     // requested on acquire
    ResourceHandle drawShader; // shader, or its ground-detail replacement
    int useCount = 0;          // tiles using it; computed while saving only
};

// One object resource of the file.
struct AreaObjectInfo {
    String name;
    ResourceHandle resource; // requested on acquire
    int useCount = 0;        // tiles using it; computed while saving only
};

// The object placed on one tile.
struct AreaBlockObject {
    int objectIndex = -1; // index into the object list, -1 for none
    int direction = 4;    // one of the eight directions 0..7
};

class AreaBlock {
  public:
    AreaBlock(int width, int height);

    const String& getName() const { return name; }
    void setName(const String& text) { name = text; }
    // The four bits of openEdges as "1"/"0", bit 0 first.
    String getOpenEdgesText() const;
    // Only a text of exactly four characters changes anything.
    void setOpenEdgesText(const String& text);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Storage index of tile (x, y); -1 outside the block.
    int tileIndex(int x, int y) const;

    Array<int> tiles;              // shader index per tile in storage order, -1 none
    Array<AreaBlockObject> objects; // per tile in storage order
    int connections[BlockEdgeCount] = {0, 0, 0, 0};
    String name;
    float weight = 1.0f;
    int maxUse = 0; // 0 or less: no limit
    bool alwaysHasMonsters = false;
    bool alwaysHasChest = false;
    bool hasHouse = false;
    bool isSpecialRoom = false;
    int openEdges = 15; // bit e: the level may pass through edge e

  private:
    int width;
    int height;
};

class AreaResource : public Resource {
  public:
    // Block size in tiles; both are at least 1.
    AreaResource(int blockWidth, int blockHeight);
    ~AreaResource() override;

    // Reads a whole file. False when the file is damaged (cut short inside
    // its lists or a block, a count larger than the file, an index outside
    // its list); the resource is then not to be used.
    bool read(const unsigned char* bytes, int length);

    // ---- Level code ----
    // Counts a use; the first one requests every shader and object and
    // applies the ground detail.
    void acquire();
    // The last release frees the shaders and objects again.
    void release();
    bool isLoaded() const { return loaded; }
    int getUseCount() const { return useCount; }

    int getBlockCount() const { return static_cast<int>(blocks.size()); }
    // Null outside the list.
    AreaBlock* getBlock(int index) const;
    int getBlockConnection(int block, BlockEdge edge) const;
    // Whether a block edge of kind may go where required asks for one.
    bool connectionMatches(int required, int kind) const;
    // The "levelEdgeClosed" or the "closed" kind.
    bool isClosedKind(int kind) const;
    // False for block -1.
    bool isEdgeOpen(int block, int edge) const;
    // A random fitting block (weights, random stream 2) or -1; required in
    // BlockEdge order. useCounts grows to one entry per block; the picked
    // block's count goes up by one.
    int pickBlock(const int required[BlockEdgeCount], Array<int>& useCounts) const;
    int pickBlock(int top, int left, int right, int bottom, Array<int>& useCounts) const;

    // A new reference to the tile's drawn shader; empty for block -1 or no
    // shader.
    ResourceHandle getTileShader(int block, int x, int y) const;
    // The tile's object index. Without one (or for block -1) handle is
    // emptied, -1 returned and direction left alone.
    int getTileObject(int block, int x, int y, ResourceHandle& handle, int& direction) const;
    ResourceHandle getObjectResource(int objectIndex) const;
    // Re-chooses every drawn shader from "r_groundDetail".
    void applyGroundDetail();

    // ---- Area editor (memory only until saved) ----
    AreaBlock* addBlock();
    void deleteBlock(int index);
    void setTileShader(int block, int x, int y, const ResourceHandle& shaderHandle);
    void setTileObject(int block, int x, int y, const ResourceHandle& objectHandle, int direction);
    void clearTileObject(int block, int x, int y);
    int findShader(const String& name) const;
    int findShaderByHandle(const ResourceHandle& handle) const;
    int findObjectByHandle(const ResourceHandle& handle) const;
    int findConnectionKind(const String& name) const;
    void addConnectionKind(const String& name);
    void removeConnectionKind(const String& name);
    // Drops shader entries, then object entries, that no tile uses.
    void pruneEntries();
    // Prunes and writes the file (expansion folder when the file exists
    // there, else the asset folder). False, with a warning, when it cannot
    // be written.
    bool save(const String& path);
    // The file's text as save writes it (without pruning first).
    String writeText() const;

    // ---- Lists ----
    int getBlockWidth() const { return blockWidth; }
    int getBlockHeight() const { return blockHeight; }
    const Array<AreaShaderInfo>& getShaders() const { return shaders; }
    const Array<AreaObjectInfo>& getObjects() const { return objects; }
    const Array<String>& getConnectionNames() const { return connectionNames; }
    // Appends list entries by name (generators and tests build files this way).
    int addShaderName(const String& name);
    int addObjectName(const String& name);

    // Index of each well-known kind in the connection list, -1 when absent.
    int getLevelEdgeClosedIndex() const { return levelEdgeClosedIndex; }
    int getLevelEdgeOpenIndex() const { return levelEdgeOpenIndex; }
    int getLevelBottleneckIndex() const { return levelBottleneckIndex; }
    int getClosedIndex() const { return closedIndex; }
    int getDoorIndex() const { return doorIndex; }
    int getWallIndex() const { return wallIndex; }
    int getBottomOpenIndex() const { return bottomOpenIndex; }
    int getLeftOpenIndex() const { return leftOpenIndex; }
    int getCornerOnlyIndex() const { return cornerOnlyIndex; }

  private:
    void clearBlocks();
    bool readFrom(Tokenizer& tokenizer, int fileLength);
    bool readBlock(Tokenizer& tokenizer);
    void locateWellKnownKinds();
    bool validTile(int block, int x, int y) const;

    int blockWidth;
    int blockHeight;
    bool loaded = false;
    int useCount = 0;
    Array<AreaShaderInfo> shaders;
    Array<AreaObjectInfo> objects;
    Array<String> connectionNames;
    int levelEdgeClosedIndex = -1;
    int levelEdgeOpenIndex = -1;
    int levelBottleneckIndex = -1;
    int closedIndex = -1;
    int doorIndex = -1;
    int wallIndex = -1;
    int bottomOpenIndex = -1;
    int leftOpenIndex = -1;
    int cornerOnlyIndex = -1;
    Array<AreaBlock*> blocks; // owned
};

// The block size the game rules give (16 x 16 before the rules exist).
int getAreaBlockTileWidth();
int getAreaBlockTileHeight();

// The loader-thread callback of the "ara" processor: a new AreaResource
// read from the bytes, or null (with a log line) for a damaged file.
Resource* loadAreaResource(const String& name, unsigned char* data, int length, int userValue);
// Registers the "ara" processor with gResourceSystem; once at start-up.
void registerAreaResourceType();
