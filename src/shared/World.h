#pragma once
// World: the one generated galaxy. It owns every level (a level's index is
// its place in the list), the sections they were laid out in and the secret
// Areas, and reads its settings from a "World" database entry.
//
// Server and client generate the same world from the same inputs (entry,
// seed, size preset, difficulty, monster level offset, map requirement
// mask): every draw comes from random stream 1 (stream 3 for secret levels
// and the galaxy shape choices), always in the same order. Nothing of a
// level is sent over the network.
//
// The layout grid exists only while create runs; sections write levels into
// it through addLevel. Link building (grid neighbours, openings between
// Areas, dungeon stairs, star lanes) lives in StarLanes.cpp.
#include <cstdint>
#include <functional>
#include <map>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Vector2.h"
#include "platform/AdventureSettings.h"
#include "shared/GalaxyShape.h"
#include "shared/Level.h"
#include "shared/LevelRouteCache.h"
#include "shared/Section.h"
#include "shared/Systems.h"

class Area;
class DatabaseEntry;
class MonsterType;
class WorldModifier;

// A world-size preset ("WorldSize" entry), copied by value.
struct WorldSize {
    String name;
    int sectionLevelDepth = 0;
    float sectionMinLevelsMult = 0.0f;
    float numSecretLevelsMult = 0.0f;
    int width = 0;
    int height = 0;
    float depthMult = 1.0f;
    int entryId = -1;
    float questTimeMult = 1.0f;

    // False (logged, naming the entry) when a value that sizes the layout
    // grid or a generation loop lies outside what any real world uses.
    bool read(DatabaseEntry* entry);
};

// One entity that keeps levels loaded: it holds the level it is anchored in
// (and usually that level's eight neighbours). Negative ids are client
// anchors (-1 the local view) and permanent anchors (-2, -3, ...); their
// holds are client holds, which want the presentation too.
struct EntityLevelInfo {
    int level = -1;
    int anchorLevel = -1; // the level whose neighbourhood is held, -1 none
    int id = 0;
    // Every hold this record took, in order, the anchor's own ones first:
    // it gives back exactly these, whatever flags a later move uses.
    Array<int> heldLevels;
    int anchorHolds = 0;
};

// Called with a level index.
using LevelCallback = std::function<void(int)>;

// Positions' view of the world's levels (the LevelLayout seam); it asks
// gWorld on every call, so it outlives any one world.
class WorldLevelLayout : public LevelLayout {
  public:
    float getLevelWidth() const override;
    float getLevelHeight() const override;
    bool usesCollision() const override;
    int getNeighborLevel(int level, int code) const override;
    bool getLevelGridPosition(int level, int& column, int& row, int& depth) const override;
    bool hasStarLanes() const override;
};

// Two levels whose shared side joins two Areas and is not decided yet.
struct PotentialConnection {
    Level* a = nullptr;
    Level* b = nullptr;
};

class World : public LevelWorldLink, public SectionWorld {
  public:
    // Bounds on loops the data could otherwise keep running.
    static constexpr int maxNameRetries = 64;
    static constexpr int maxDungeonChainDepth = 32;
    // Bounds on sizes read from data, far above any real world: the layout
    // grid's sides and cells, the level list and the secret levels.
    static constexpr int maxGridSide = 1024;
    static constexpr int maxGridCells = 65536;
    static constexpr int maxLevels = 20000;
    static constexpr int maxSecretLevels = 1024;
    static constexpr int systemPositionTriesLimit = 10000;

    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static void createWorld();
    static void destroyWorld();

    // ---- Generation ----
    // From the settings' world name, seeds, size preset, difficulty, monster
    // level offset and map requirement mask. Without the named entry and
    // without "World" the program ends with "Invalid World!".
    bool create(const AdventureSettings& settings);
    void ensureCreated(int worldSizeEntryId, uint32_t seed, uint32_t instanceNumber,
                       const String& worldName, int monsterLevelOffset, int difficulty,
                       int mapRequirementMask);
    void reset();

    void setSecretSeed(uint32_t value);
    void setWorldName(const String& name);

    void selectWorldSize(const String& name);
    void selectWorldSizeById(int entryId);
    String getWorldSizeName() const;
    const WorldSize* getWorldSize() const;

    // ---- Layout grid (only during generation; SectionWorld) ----
    void createLayoutGrid();
    TempWorldData* getLayoutGrid() override { return layoutGrid; }
    int getSectionLevelDepth() const override;
    float getSectionMinLevelsMult() const override;
    float getDepthMult() const override;
    bool usesStarLanes() const override { return addStarLanesFlag; }
    int getNumLevels() const override { return numLevels; }
    // The grid's row bounds as the layout reads them (0 without a grid).
    int getRowLeft(int row) const;
    int getRowRight(int row) const;
    int getMainMin(int row) const;
    int getMainMax(int row) const;
    // Enters the level into the grid and appends it; false (level not
    // appended, still the caller's) when the grid refuses the cell.
    bool addLevel(Level* level, bool mainPath) override;
    // Appends a level made off the grid (side, dungeon, secret levels);
    // false (not appended, still the caller's) once the world holds
    // maxLevels levels.
    bool appendLevel(Level* level) override;

    // ---- Links (StarLanes.cpp) ----
    static int getOppositeSlot(int slot);
    static int getSlotEdgeOf(int slot);
    static int getOppositeEdge(int edge);
    static int getEdgeSlot(int edge);
    static int composeSlotsOf(int i, int j);
    static int getSlotBetween(const Level* a, const Level* b);

    void linkLevels();
    void linkGridNeighbors();
    void addPotentialConnection(Level* a, Level* b);
    void getPotentialConnections(const Area* areaA, const Area* areaB,
                                 Array<PotentialConnection>& out) const;
    void resolvePotentialConnections();
    bool linkDungeonLevel(Level* parent, Level* child, Section* section) override;
    void addStarLanes();
    // Adds both connectors of one lane and merges the two components.
    void addStarLane(Level* a, Level* b, int type);
    // The nearest searches ask the system index while one is built (from
    // the start of addStarLanes, when positions are final, to its end) and
    // scan every level otherwise; both give the same answer.
    Level* findNearestSystem(const Vector2& position, const Level* skip1, const Level* skip2) const;
    Level* findNearestSystemOf(const Level* level, const Level* skip) const;
    Level* findNearestOtherComponent(const Level* level) const;
    // Indexes the levels' current galaxy positions; they must not move
    // until clearSystemIndex. Does nothing while useSystemIndex is off.
    void buildSystemIndex();
    void clearSystemIndex();
    bool hasSystemIndex() const { return systemIndexBuilt; }
    int getComponentCount() const { return componentCount; }
    int getComponentOf(int levelIndex) const;
    static String getConnectorObjectName(const Level* target, const Level* level, bool down,
                                         int type);

    // ---- Levels ----
    const Array<Section*>& getSections() const { return sections; }
    // The level's name, derived from its seed and cached on the level.
    String getLevelName(int index) const;
    void makeLevelNamesUnique();
    void assignMonsterLevels(int base);
    void placeJumpGates();
    void readTownLayout();
    void createSecretLevels();

    // ---- Settings read by others ----
    bool isGenerated() const { return generated; }
    uint32_t getSeed() const { return seed; }
    uint32_t getInstanceNumber() const { return instanceNumber; }
    uint32_t getSecretSeed() const { return secretSeed; }
    const String& getWorldName() const { return worldName; }
    int getWorldSizeEntryId() const { return worldSizeEntryId; }
    int getMonsterLevelOffset() const { return monsterLevelOffset; }
    int getMaxMonsterLevel() const { return maxMonsterLevel; }
    int getMinMonsterLevel() const { return minMonsterLevel; }
    int getFirstSecretLevel() const { return firstSecretLevel; }
    int getTreasureLevel() const { return treasureLevel; }
    bool isRandomSeed() const { return randomSeed; }
    String getBeginningQuest(int i) const;
    String getBeginningQuestCovenant(int i) const;
    String getPlayerStatusEffect(int i) const;
    String getUnlockOnWin(int i) const;
    int getNumBeginningQuests() const { return static_cast<int>(beginningQuests.size()); }
    int getNumBeginningQuestCovenants() const
    {
        return static_cast<int>(beginningQuestCovenants.size());
    }
    int getNumPlayerStatusEffects() const { return static_cast<int>(playerStatusEffects.size()); }
    int getNumUnlockOnWin() const { return static_cast<int>(unlockOnWin.size()); }
    void getStartingCovenants(Array<String>& names, Array<int>& planets) const;
    void getModifiers(Array<String>& names) const;
    void getStartingRelations(Array<String>& covenants1, Array<String>& covenants2,
                              Array<float>& values, Array<String>& treaties) const;
    int getPlayerLives() const;
    bool isWithinGreatTime(const Time& t) const { return greatTimeInSeconds > t.totalSeconds(); }
    bool isWithinGoodTime(const Time& t) const { return goodTimeInSeconds > t.totalSeconds(); }
    float getTimeScoreMult(const Time& t) const;
    // The current time and the two time goals as marked-up text, each goal
    // coloured by whether t is still within it.
    String getTimeText(const Time& t) const;
    // The level's Area music, else the world's.
    String getLevelMusic(const Level* level) const;

    // ---- Queries (WorldQueries.cpp) ----
    // Out-of-range indexes answer a neutral value and log nothing.
    Section* getSection(int i) const;
    int getNumSections() const { return static_cast<int>(sections.size()); }
    int getNeighborLevel(int index, int slot) const;
    int getLevelMonsterLevel(int index) const;
    String getLevelNameOf(const int* index) const;
    // The first level whose Area was read from entry.
    Level* findLevelOfAreaEntry(const DatabaseEntry* areaEntry) const;
    // Once per frame: lays out and presents what the holds asked for.
    void prepareAllLevels();

    int getLevelSeed(int index) const;
    DatabaseEntry* getLevelQuestItem(int index) const;
    ResourceHandle getLevelMapShader(int index) const;
    bool areTrapsAllowed(int index) const;
    bool canLevelBePurged(int index) const;
    int getLevelBelow(int index) const;
    Position getRandomPositionInBlock(int index, int column, int row) const;
    Position getRandomLevelPosition(int index) const;
    Vector2 getLevelStartPosition(int index, const String& suffix) const;
    bool isSecretLevel(int index) const;
    bool areUniqueMonstersAllowed(int index) const;
    // Both Area-name queries check the index (the empty text outside).
    String getLevelAreaName(int index) const;
    String getLevelAreaNameChecked(int index) const;
    String getTreasureMapChestName(int index) const;
    float getLevelPlanetChance(int index, int rarity) const;
    float getLevelMonsterChance(int index, int rarity, bool night) const;
    float getColorTransitionTime(int index) const;
    // The level's ambience bank (its area's "SoundFileName"); "" for a bad
    // index or an area without one.
    String getLevelSoundBankName(int index) const;
    Color getLevelSunColor(int index, float timeOfDay) const;
    Level* getDungeonRoot(int index) const;
    bool isDungeonLevel(int index) const;
    bool isBlockSlotConnected(int index, int column, int row) const;
    bool isBlockSlotEmpty(int index, int column, int row) const;
    bool isBlockSlotUsable(int index, int column, int row) const;
    bool levelUsesMonsterType(const MonsterType* type, int index) const;
    void removeQuestSpawns(int index, const WorldModifier* modifier) const;
    void addQuestSpawnIfUsed(MonsterType* type, int index, float chance, WorldModifier* modifier) const;
    bool levelNeedsPreparation(int index) const;
    bool isLevelLoaded(int index) const;
    void getLevelGridPosition(int index, int& column, int& row, int& depth) const;
    int getNumObjectsInBlock(int index, float multiplier) const;
    int getNumTrapsInBlock(int index, float multiplier) const;
    int getNumChestsInBlock(int index, int slot, float multiplier) const;
    // forced: the block counts as always having monsters.
    int getNumMonstersInBlock(int index, int slot, bool forced, float multiplier) const;
    bool getBlockSlotFlag(int index, int slot) const;
    bool hasJumpGate(int index) const;
    Position getJumpGatePosition(int index) const;
    float getNpcSpawnChance(int index) const;
    DatabaseEntry* pickObjectSpawn(int index) const;
    DatabaseEntry* pickTrapSpawn(int index) const;
    DatabaseEntry* pickChestSpawn(int index) const;
    MonsterType* pickSpawnMonster(int index, int& monsterLevelOut) const;

    // ---- Tiles, cells and blocks across level borders ----
    // Moves a coordinate that left its level by less than a level into the
    // neighbour it reached (level -1 when there is none).
    void normalizeTile(int& level, int& x, int& y) const;
    void normalizeCell(int& level, int& x, int& y) const;
    ResourceHandle getTileMapShader(int level, int x, int y, bool normalized = false);
    ResourceHandle getTileShader(int level, int x, int y, bool fallBack);
    // Off every level the handle is emptied and the cache is null.
    void getTileObject(int level, int x, int y, ResourceHandle& model, LevelObjectCache*& cache);
    Tile* getTile(int level, int x, int y);
    Tile* getTileAndObject(int level, int x, int y, ResourceHandle& model, LevelObjectCache*& cache);
    static int makeBlockIndex(int column, int row);
    static void splitBlockIndex(int blockIndex, int& column, int& row);
    static void getTileCoordinates(const Position& position, int& x, int& y);
    // The level and the block under the position (clamped into the level).
    void getGridCell(const Position& position, int& level, int& blockIndex) const;
    bool getBlockFlagAt(const Position& position);
    Position getBlockCentre(int level, int blockIndex) const;

    // ---- Movement and sight ----
    bool isPositionBlocked(const Position& position);
    bool isPositionSightBlocked(const Position& position);
    bool isAreaBlocked(const Position& position, float radius);

    // ---- Routes between levels (WorldRoutes.cpp) ----
    // The next level on the way from fromLevel to toLevel (toLevel itself
    // when a connector leads straight there), -1 when there is no way.
    // Found routes are cached in both directions; a failed search caches
    // nothing and runs again next time.
    int getRouteStep(int fromLevel, int toLevel);
    // Level-to-level steps; 0 for the same level, 100 when unreachable or
    // 100 steps or more away.
    int getJumpDistance(int fromLevel, int toLevel);
    // The level a quest of that monster level takes place in
    // (WorldQuestLevels.cpp): candidate floor(n x fraction) of the usable
    // levels whose monster-level range holds it, within maxSteps of
    // sourceLevel when both are given; null without candidates.
    Level* findLevelForQuest(int monsterLevel, float fraction, bool aboveGroundOnly, int sourceLevel,
                             int maxSteps);
    // Where to leave the position's level towards the destination (the
    // destination itself on its own level) and where one arrives on the
    // next level; both invalid when there is no way.
    void getRouteExits(const Position& position, const Position& destination, Position& exit, Position& entry);
    // The first connector of level that leads to target; null when none.
    const LevelPointConnector* findConnectorTo(int level, int target) const;
    // Invalid when there is none.
    Position getConnectorPosition(int level, int target) const;
    // 0 when there is none.
    int getConnectorType(int level, int target) const;
    // The connector of the position's level nearest to it (the earlier one
    // on equal distance) and where it arrives; both invalid when none.
    void findNearestConnector(const Position& position, Position& exit, Position& arrival) const;
    // A level whose monster range holds monsterLevel, preferring those whose
    // own monster level equals it; fraction in [0, 1) picks among them in
    // index order. Levels more than maxJumps from fromLevel are left out
    // when both are set. Null when none suits.
    Level* pickLevelForMonsterLevel(int monsterLevel, float fraction, bool skipDungeons, int fromLevel,
                                    int maxJumps);
    // The cached next step, -1 when none is stored.
    int getCachedRouteStep(int fromLevel, int toLevel);

    // ---- Town ----
    Position getTownGatePosition(int i) const;
    int getNumTownGates() const { return static_cast<int>(townGatePositions.size()); }
    Position getNpcPosition(int i) const;
    bool hasNpcPosition(int i) const;
    int getNpcDirection(int i) const;

    // ---- Activation ----
    void setEntityLevel(int id, int level, bool withConnectors, bool withNeighbors);
    // On every move of a player; anchorOut is the anchor afterwards (-1
    // when nothing was done).
    void updateEntityLevel(int id, const Position& position, int& anchorOut);
    void updateActorLevel(int id, int level);
    // Drops the record and the holds it took.
    void removeEntityLevel(int id);
    void addPermanentAnchor(int level);
    // Null when id has no record.
    const EntityLevelInfo* findEntityLevel(int id) const;
    // Holds the new anchor's neighbourhood before the old one is let go,
    // so levels in both stay loaded.
    void moveActivation(EntityLevelInfo& record, int anchor, bool withConnectors, bool withNeighbors);
    void addLevelCallbacks(LevelCallback prepared, LevelCallback unloaded, bool presentation);

    // ---- LevelWorldLink ----
    void notifyLevelPrepared(Level& level, bool presentationWanted) override;
    void notifyLevelUnloaded(Level& level, bool presentation) override;
    int getDifficulty() const override { return difficulty; }
    Level* getLevel(int index) const override;
    int composeSlots(int i, int j) const override { return composeSlotsOf(i, j); }
    int getSlotEdge(int slot) const override { return getSlotEdgeOf(slot); }
    void linkNeighbors(Level* a, Level* b, LevelEdgeType kind) override;

    // Fields in declared order.
    DatabaseEntry* entry = nullptr;
    bool generated = false;
    int numLevels = 0;
    Array<Level*> levels; // owned
    uint32_t seed = 0;
    uint32_t instanceNumber = 0;
    uint32_t secretSeed = 0;
    String worldName;
    String epilogText;
    Array<Section*> sections; // owned
    TempWorldData* layoutGrid = nullptr;
    Array<PotentialConnection> potentialConnections;
    Array<WorldSize> worldSizes;
    int worldSizeIndex = -1;
    int worldSizeEntryId = -1;
    bool callbacksEnabled = true;
    int firstSecretLevel = 0;
    int numSecretLevels = 0;
    int treasureLevel = -1;
    Array<Area*> secretAreas; // owned
    float secretAreasTotal = 0.0f;
    int difficulty = 0;
    int maxMonsterLevel = 0;
    int minMonsterLevel = 0;
    int monsterLevelOffset = 0;
    String textFile;
    Array<String> beginningQuests;
    Array<String> beginningQuestCovenants;
    Array<String> playerStatusEffects;
    Array<String> unlockOnWin;
    int playerLives = 0;
    int numSecrets = 0;
    int greatTimeInSeconds = 0;
    float greatTimeScoreMult = 0.0f;
    int goodTimeInSeconds = 0;
    float goodTimeScoreMult = 0.0f;
    String musicName;
    Array<Position> townGatePositions;
    Position playerGatePosition;
    Position playerStashPosition;
    Position sharedStashPosition;
    Position townCenterPosition;
    Position townFrontGatePosition;
    bool faceNpcsTowardsTownCenter = false;
    Array<Position> npcPositions;
    Array<int> npcDirections; // SimpleDirection values
    int mapRequirementMask = 0;
    bool connectNeighborLevels = false;
    bool addStarLanesFlag = false; // "AddStarLanes"
    float extraShortStarLaneChance = 0.0f;
    float extraRandomStarLaneChance = 0.0f;
    float galaxyWidth = 0.0f;
    float minDistanceBetweenSystems = 0.0f;
    int maxSystemPositionTries = 0;
    LevelRouteCache routeCache;
    bool allowRandomStartingQuests = false;
    int winPlayerFlag = -1;
    String firstWinRewardChest;
    int shape = 0; // WorldShape
    bool randomSeed = true;
    // Off: the nearest searches always scan (to check the index against).
    bool useSystemIndex = true;
    std::map<int, EntityLevelInfo> entityLevels; // by id
    Array<LevelCallback> levelPreparedCallbacks;
    Array<LevelCallback> levelUnloadedCallbacks;
    Array<LevelCallback> presentationPreparedCallbacks;
    Array<LevelCallback> presentationUnloadedCallbacks;

  private:
    // One hold on level (and with connectors on every level it links to).
    void acquireLevel(EntityLevelInfo& record, int level, bool withConnectors);
    // Gives back the record's holds: the neighbours' first, then the anchor's.
    void releaseHolds(EntityLevelInfo& record);
    void normalizeIn(int& level, int& x, int& y, int width, int height) const;
    bool isPositionBlockedIn(const Position& position, bool sight);
    void setCachedRouteStep(int fromLevel, int toLevel, int next);
    // Caches every step of route ({n, 0, s1 .. sn}) towards every later level.
    void storeRoute(int fromLevel, int toLevel, const Array<int>& route, bool bothDirections);

    void readSettings();
    void readWorldSizes();
    // Spawn lists and monster types of every level, in index order.
    void fillLevelContents();
    void applyMonsterLevelEntry(int& tier, int& offset) const;
    Level* makeSecretLevel(Area* area);
    void resetComponents();
    // Moves every member of componentB into componentA.
    void mergeComponents(int componentA, int componentB);

    // Star-lane components: component of each level and each component's members.
    Array<int> componentOf;
    Array<Array<int>> componentMembers;
    int componentCount = 0;
    // Secret levels exist for this generation (a regenerated world needs
    // them again even when the secret seed it is given is the old one).
    bool secretLevelsMade = false;
    // The level limit was met in this generation (logged once).
    bool levelLimitLogged = false;
    SystemIndex systemIndex; // position i is level i
    bool systemIndexBuilt = false;
};
