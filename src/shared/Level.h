#pragma once
// Level: one map of the generated world (a star system, a planet surface,
// the town, a dungeon floor). The world creates every level while it
// generates, numbers them and keeps them for the whole game; a level is
// cheap while nobody is in it.
//
// The heavy part, the block layout and the per-cell bits, lives in
// LevelLoadedData, which exists only while at least one hold is taken on the
// level: the first acquire requests the Area's block file and marks the level
// for layout, prepare lays it out once the file is loaded, and the release
// that drops the last hold deletes it again. The layout depends only on the
// seed and the block file (random stream 2 is reseeded from the level's seed
// for every layout), so a level laid out again after an unload gets the same
// blocks and sun colours.
//
// Grids (sizes from the game rules): block slots, tiles and collision cells,
// all row-major; x grows with the column, y with the row, row + 1 is north.
//
// Main thread only. prepare waits for the resource loader thread, but never
// longer than the wait limit: a block file that does not arrive leaves the
// layout pending for the next prepare.
#include <cstdint>
#include <functional>

#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "shared/AreaBlockFile.h"
#include "shared/LevelPresentation.h"
#include "shared/Systems.h"

class Area;
struct Background;
class DatabaseEntry;
class Level;
class MonsterArchetype;
class MonsterType;
class Section;
class WorldModifier;

// The kind of one edge of a level, set by world generation.
enum LevelEdgeType : int {
    LevelEdgeTypeBottleneck = 0, // one opening block on this edge
    LevelEdgeTypeClosed = 1,
    LevelEdgeTypeSameArea = 2, // closed blocks, but the border cells stay passable
    LevelEdgeTypePotential = 3,
    LevelEdgeTypeCount = 4
};

// One weighted record of a spawn table.
struct SimpleSpawnInfo {
    float chance = 0.0f;
    DatabaseEntry* entry = nullptr;
};

// A weighted spawn table; owns its records.
struct SpawnList {
    SpawnList() = default;
    SpawnList(const SpawnList&) = delete;
    SpawnList& operator=(const SpawnList&) = delete;
    ~SpawnList() { records.deleteMembers(); }

    Array<SimpleSpawnInfo*> records;
    float totalChance = 0.0f; // sum over the records that have an entry
};

// An extra monster type added by a quest or world modifier.
struct QuestSpawnInfo {
    float chance = 0.0f;
    MonsterType* monsterType = nullptr; // null marks a free record
    WorldModifier* source = nullptr;
};

// A link to another level; connectors are always added in pairs, each
// naming the other's index in its level's connector list.
struct LevelPointConnector {
    Position position;
    int targetLevel = -1;
    int targetConnector = -1;
    bool down = false; // leads one floor down a dungeon chain
    int type = 0;      // 1 gate object, 2 star lane or stairs, 3 wormhole, 4 secret gate
};

// The part of a level that exists only while it is held.
struct LevelLoadedData {
    bool laidOut = false;
    bool presentationLoaded = false;
    bool wantsPresentation = true;
    ResourceHandle areaFile;                // the Area's block file
    AreaResource* editorResource = nullptr; // set by the area editor, not owned
    int editorBlock = -1;
    bool editorFullLayout = false;
    Array<int> blocks;       // AreaBlock index per slot, -1 empty
    BitArray connectedSlots; // reachable from the layout's start slot
    Array<int> blockUseCounts;
    int holds = 0;
    int clientHolds = 0;
    Array<int> tileObjects; // AreaObjectInfo index per tile, -1 none (a file can hold more than 127)
    BitArray moveBlocked;           // per cell
    BitArray sightBlocked;          // per cell
    BitArray cellsComputed;         // per slot
    // Presentation (LevelPresentation.cpp): tiles and object caches are
    // built on first use, the rest between load and unload of the
    // presentation.
    Array<Tile> tiles;                    // per tile, empty until first asked
    Array<LevelObjectCache> objectCaches; // per tile, empty until first asked
    Array<Background*> backgrounds;       // owned, farthest first
    Array<ResourceHandle> screenLayerTextures;
    Array<bool> screenLayerForeground;
    Array<float> screenLayerSize;
    Array<float> screenLayerAlpha;
    Array<float> screenLayerScrollSpeed;
};

// What a level needs of the world that owns it. The world points
// gLevelWorldLink at itself while it exists (the pointer does not own it);
// without one, levels work alone: no callbacks, difficulty 0, no links.
class LevelWorldLink {
  public:
    virtual ~LevelWorldLink() = default;
    virtual void notifyLevelPrepared(Level& level, bool presentationWanted) = 0;
    virtual void notifyLevelUnloaded(Level& level, bool presentation) = 0;
    // The world's WorldDifficultyLevel.
    virtual int getDifficulty() const = 0;
    // Null out of range.
    virtual Level* getLevel(int index) const = 0;
    // The neighbour slot reached by slot i then slot j; outside 0..7 for none.
    virtual int composeSlots(int i, int j) const = 0;
    // The BlockEdge that neighbour slot faces; outside 0..3 for a corner.
    virtual int getSlotEdge(int slot) const = 0;
    virtual void linkNeighbors(Level* a, Level* b, LevelEdgeType kind) = 0;
};

class Level {
  public:
    // A clock in milliseconds for the bounded wait on the block file.
    using WaitClock = std::function<int64_t()>;
    static constexpr int defaultAreaFileWaitMs = 30000;

    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // ---- Lifecycle ----
    // kind < 0 is a client hold (the presentation is wanted).
    void acquire(int kind);
    void release(int kind);
    bool needsPreparation() const;
    // Runs a pending layout and builds a wanted presentation. When the block
    // file is still loading after the wait limit, logs and returns with the
    // layout still pending.
    void prepare();
    void layout();
    bool isLaidOut() const;
    bool isAreaFileReady() const;
    // Area editor: lay the level out from file / show one block everywhere.
    void setEditorResource(AreaResource* file);
    void setEditorBlock(AreaResource* file, int block);
    // Presentation (ground detail, backgrounds) of the held level.
    void loadPresentation();
    void unloadPresentation();

    // ---- Presentation (LevelPresentation.cpp) ----
    // The tile's blended ground, built on first use; null without loaded
    // data or outside the level.
    Tile* getTile(int tileColumn, int tileRow);
    // The 3 x 3 tiles around the tile are built again when next asked.
    void invalidateTiles(int tileColumn, int tileRow);
    void clearTiles();
    // Clears the tiles and re-applies the block file's ground detail.
    void reloadGroundDetail();
    // The tile's placed model (empty without one) and its cache (null
    // without a model).
    void getTileObjectCached(int tileColumn, int tileRow, ResourceHandle& model, LevelObjectCache*& cache);
    // Backgrounds in drawing order (farthest first).
    int getNumBackgrounds() const;
    const Background* getBackground(int i) const;
    int getNumScreenLayers() const;
    ResourceHandle getScreenLayerTexture(int i) const;
    bool isScreenLayerForeground(int i) const;
    float getScreenLayerSize(int i) const;
    float getScreenLayerAlpha(int i) const;
    float getScreenLayerScrollSpeed(int i) const;

    // The wait limit of prepare and the clock it is measured with (an empty
    // clock restores the steady clock). For start-up settings and tests.
    static void setAreaFileWait(int limitMs, WaitClock clock = WaitClock());

    // ---- Set by world generation ----
    void setSeed(int value);
    void setMonsterLevel(int value);
    // Stores the level's index, -1 for null.
    void setNeighbor(int slot, Level* level);

    // ---- Neighbours and connectors ----
    void getConnector(int i, Position& position, int& targetLevel, int& targetConnector) const;
    void getConnectorWithType(int i, Position& position, int& targetLevel, int& targetConnector,
                              int& type) const;
    int getNumConnectors() const { return static_cast<int>(connectors.size()); }
    int getLevelBelow() const;
    bool hasConnectorTo(int levelIndex) const;
    Level* getDungeonRoot();
    bool linkIndirectNeighbors();

    // ---- Grids ----
    int getBlockSlotOfCell(int cellColumn, int cellRow, int& blockColumn, int& blockRow) const;
    void getBlockSlotOfTile(int tileColumn, int tileRow, int& slot, int& columnInBlock,
                            int& rowInBlock) const;
    int getBlockSlotOfPoint(float x, float y, int& column, int& row) const;
    // The laid-out part: the Area's MaxBlockWidth / MaxBlockHeight, else the
    // whole grid.
    int getBlockColumns() const;
    int getBlockRows() const;
    int getBlockAt(int slot) const;
    // The block the level presents at the slot: the laid-out one, or in
    // the editor's one-block view that block everywhere; -1 for none.
    int getSlotBlock(int slot) const;
    // The slot of a level tile and the tile's place inside that block.
    void mapTileToBlock(int tileColumn, int tileRow, int& slot, int& columnInBlock, int& rowInBlock) const
    {
        getBlockSlotOfTile(tileColumn, tileRow, slot, columnInBlock, rowInBlock);
    }
    bool isEmptySlot(int column, int row) const;
    bool isSlotConnected(int column, int row) const;
    // The whole grid, from the game rules.
    static int getBlocksPerRow();
    static int getBlocksPerColumn();
    static int getSlotCount();
    static int getTileCount();
    static int getCellCount();

    // ---- Block layout ----
    bool isSlotUsable(int column, int row) const;
    // Kind of that edge of the block in the slot; -1 for an empty slot or a
    // slot outside the grid.
    int getSlotConnection(const AreaResource& file, int column, int row, BlockEdge edge) const;
    int getEdgeRequirement(int edge, int position) const;
    // In BlockEdge order.
    void getSlotRequirements(const AreaResource& file, int column, int row,
                             int requirements[BlockEdgeCount]) const;
    void layoutByScan();
    void layoutByGrowth(int attempt);
    // The block file the layout uses: the editor's, else the loaded areaFile
    // (null when there is none or it did not load).
    AreaResource* getLayoutFile() const;

    // ---- Forwarded to the Area (neutral values without one) ----
    String getAreaName() const;
    ResourceHandle getDefaultShader() const;
    ResourceHandle getDefaultMapShader() const;
    String getTreasureMapChestName() const;
    float getWeatherIntensityMult() const;
    bool playerCanCreateGate() const;
    bool uniqueMonstersAllowed() const;
    bool isSecretLevel() const;
    String getAreaDown() const;
    String getAreaNorth() const;
    String getAreaSouth() const;
    String getAreaWest() const;
    String getAreaEast() const;
    bool canBePurged() const;
    bool hasAutoMap() const;
    bool trapsAllowed() const;
    String getMusicName() const;
    int getMinPlanets() const;
    int getMaxPlanets() const;
    Vector2 getStartPosition(const String& suffix) const;
    String getGateName(int targetLevel, bool onward) const;
    float getMonsterChance(int rarity, bool day) const;
    float getPlanetChance(int rarity) const;
    DatabaseEntry* getRandomQuestItem() const;
    bool hasMonstersPerBlock() const;
    int getMinMonsterLevel() const;
    int getMaxMonsterLevel() const;
    int getNumTraps(float multiplier) const;
    int getNumObjects(float multiplier) const;
    int getNumMonsters(int slot, float multiplier) const;
    int getNumChests(int slot, float multiplier) const;
    // Flags of the block in the slot; false for a negative or empty slot or
    // without a block file. isSpecialRoom prepares the level first.
    bool isSpecialRoom(int slot);
    bool hasHouse(int slot) const;

    // ---- Cells (LevelCells.cpp) ----
    // Solid without loaded data, before the layout, outside the laid-out
    // blocks and outside the reachable part of a grown layout. A slot's bits
    // are computed the first time one of its cells is asked about.
    bool isCellBlocked(int cellColumn, int cellRow);
    bool isCellSightBlocked(int cellColumn, int cellRow);
    void computeBlockCells(int slot, int blockColumn, int blockRow);
    // Forgets every computed slot (models or shaders were reloaded).
    void clearCellCaches();
    // The object placed on a tile (-1 none), its model and its facing.
    // Without loaded data only empties model.
    int getTileObject(int tileColumn, int tileRow, ResourceHandle& model, int& facing);
    ResourceHandle getTileShader(int tileColumn, int tileRow);
    ResourceHandle getTileMapShader(int tileColumn, int tileRow);

    // ---- Contents (LevelContents.cpp) ----
    // Spawn lists from the Area's entry, then the star; run once after the
    // monster level is set.
    void initSpawnLists();
    // Weighted draws; null when the list has no weight. Stream 0, the star 1.
    DatabaseEntry* pickChestSpawn();
    DatabaseEntry* pickTrapSpawn();
    DatabaseEntry* pickObjectSpawn();
    DatabaseEntry* pickPlanetSpawn();
    DatabaseEntry* pickStarSpawn();
    // Chest, trap and object lists.
    void scaleSpawnChances(const DatabaseEntry* spawnEntry, float factor);
    void scalePlanetSpawnChance(const DatabaseEntry* spawnEntry, float factor);
    DatabaseEntry* pickPlanetEnhancement();
    void chooseMonsterTypes(float level);
    // Position + 1 in monsterTypes; 0 when nothing was added.
    int addMonsterType(MonsterType* type);
    bool usesMonsterType(const MonsterType* type) const;
    void addQuestSpawn(MonsterType* type, float factor, WorldModifier* source);
    void addQuestSpawnIfUsed(MonsterType* type, float factor, WorldModifier* source);
    void addQuestSpawnsOfArchetype(const MonsterArchetype* archetype, float factor, WorldModifier* source);
    void removeQuestSpawns(const WorldModifier* source);
    MonsterType* pickSpawnMonsterType();
    MonsterType* pickSpawnMonster(int& level);
    // Bounded retries: after too many misses, logs and falls back to the
    // level's (or block's) centre.
    Position getRandomPosition();
    Position getRandomPositionInBlock(int column, int row);
    Position getUpPosition();
    Position getDownPosition();
    void placeJumpGate();
    void addConnector(const Position& position, int targetLevel, int targetConnector, bool down, int type);
    // Made once and kept (starName again after a new seed).
    String getName();

    // Fields in declaration order.
    bool needsLayout = false;
    LevelLoadedData* loadedData = nullptr; // owned
    Array<int> neighbors;                  // 8 slots, -1 none
    Array<LevelEdgeType> edgeTypes;        // by BlockEdge
    Array<int> edgeOpenings;               // by BlockEdge, opening of a Bottleneck edge
    int seed = 0;
    Area* area = nullptr;       // not owned
    Section* section = nullptr; // not owned
    int index = -1;
    int gridColumn = -1;
    int gridRow = -1;
    int depth = 0;
    Vector2 galaxyPosition;
    int monsterLevel = 1;
    bool monsterTypesChosen = false;
    Array<MonsterType*> candidateMonsterTypes;
    Array<MonsterType*> monsterTypes;
    float monsterTypeChanceTotal = 0.0f;
    float questSpawnChanceTotal = 0.0f;
    Array<QuestSpawnInfo> questSpawns;
    bool hasJumpGate = false;
    Position jumpGatePosition;
    Array<LevelPointConnector> connectors;
    bool isDungeon = false;
    Level* parentLevel = nullptr;
    String name;
    Color dayColor;
    Color nightColor;
    SpawnList chestSpawns;
    SpawnList trapSpawns;
    SpawnList objectSpawns;
    SpawnList starSpawns;
    SpawnList planetSpawns;
    DatabaseEntry* star = nullptr;
    String starName;

  private:
    void buildTile(int tileColumn, int tileRow, Tile& tile);
    // The shader a tile blends with: see setLevelTileShaderSource.
    ResourceHandle getBlendSourceShader(int tileColumn, int tileRow);
    void buildBackgrounds();
    void freeBackgrounds();
    // Sizes the cell and slot bit arrays of new loaded data.
    static LevelLoadedData* createLoadedData();
    // Waits (bounded) until the block file is loaded; false on timeout.
    bool waitForAreaFile();
    const AreaBlock* getBlockInSlot(int slot) const;
};
