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

#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Vector2.h"
#include "shared/GalaxyShape.h"
#include "shared/Level.h"
#include "shared/Section.h"

class Area;
class DatabaseEntry;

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

    void read(DatabaseEntry* entry);
};

// Two levels whose shared side joins two Areas and is not decided yet.
struct PotentialConnection {
    Level* a = nullptr;
    Level* b = nullptr;
};

class World : public LevelWorldLink, public SectionWorld {
  public:
    // Bounds on loops the data could otherwise keep running.
    static const int maxNameRetries = 64;
    static const int maxDungeonChainDepth = 32;

    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static void createWorld();
    static void destroyWorld();

    // ---- Generation ----
    // Without the named entry and without "World" the program ends with
    // "Invalid World!".
    bool create(const String& worldName, int difficulty, int monsterLevelOffset,
                const String& worldSizeName, int mapRequirementMask);
    void ensureCreated(int worldSizeEntryId, uint32_t seed, uint32_t instanceNumber,
                       const String& worldName, int monsterLevelOffset, int difficulty,
                       int mapRequirementMask);
    void reset();

    void setSeed(uint32_t value) { seed = value; }
    void setInstanceNumber(uint32_t value) { instanceNumber = value; }
    void clearSeeds();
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
    // Appends a level made off the grid (side, dungeon, secret levels).
    void appendLevel(Level* level) override;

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
    void linkDungeonLevel(Level* parent, Level* child, Section* section) override;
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
    // The level's Area music, else the world's.
    String getLevelMusic(const Level* level) const;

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
    Array<int> routeCache;
    bool allowRandomStartingQuests = false;
    int winPlayerFlag = -1;
    String firstWinRewardChest;
    int shape = 0; // WorldShape
    bool randomSeed = true;
    // Off: the nearest searches always scan (to check the index against).
    bool useSystemIndex = true;

  private:
    void readSettings();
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
    SystemIndex systemIndex; // position i is level i
    bool systemIndexBuilt = false;
};

extern World* gWorld;
