#pragma once
// Section: one stretch of the generated world, read from a "Section" entry.
// It names the Areas that may appear in it (start, end, an ordinary pool and
// a dungeon pool) and, while the world generates, lays its levels out on the
// layout grid in the rows after the sections before it: a main path row
// after row from the start Area to the end Area, further Areas beside the
// main path, filler Areas in the holes, and dungeon chains and single side
// levels hanging off levels. Afterwards it gives its levels their monster
// levels and its Areas their jump gates.
//
// Every draw here is on random stream 1, in a fixed order: client and server
// build the same world only when they draw alike.
//
// The section owns its Area instances; the Levels belong to the world. The
// world is reached through SectionWorld, which the World implements.
//
// Main thread only, during world generation.
#include <set>

#include "core/Containers.h"
#include "core/String.h"
#include "shared/Level.h"

class Area;
class DatabaseEntry;
class Section;

// The layout grid: which level sits in which cell while the world generates,
// and per row the occupied span and the main-path span. W x H cells, cell
// (column c, row r) at c + r x W.
class TempWorldData {
  public:
    // Marker stored in rowLeft / rowRight once the row touches the grid edge.
    static constexpr int edgeMarker = -2;

    TempWorldData(int width, int height);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isInside(int column, int row) const;
    // Null for an empty cell or a cell outside the grid.
    Level* getLevel(int column, int row) const;

    // Enters a level at its grid column and row, updating rowCount, the
    // row's occupied span and, with mainPath, its main-path span. A cell
    // outside the grid or already taken is refused (false, logged).
    bool enterLevel(Level* level, bool mainPath);

    // Reads as the world gives them to the layout: an untouched row (-1)
    // reads as W / 2, the edge marker stays; mainMin/mainMax read row -1 as
    // W / 2 and give the stored value (maybe -1) for every other row. A row
    // outside 0 .. H - 1 reads as an untouched row.
    int getRowLeft(int row) const;
    int getRowRight(int row) const;
    int getMainMin(int row) const;
    int getMainMax(int row) const;
    // Stored values, without the reading rules above (-1 outside the grid).
    int getStoredRowLeft(int row) const;
    int getStoredRowRight(int row) const;

    int rowCount = 0;

  private:
    int width;
    int height;
    Array<Level*> grid; // not owned
    Array<int> rowLeft;
    Array<int> rowRight;
    Array<int> mainMin;
    Array<int> mainMax;
};

// What a section needs of the world that generates it.
class SectionWorld {
  public:
    virtual ~SectionWorld() = default;
    // The layout grid (null outside generation).
    virtual TempWorldData* getLayoutGrid() = 0;
    // Fields of the selected world size.
    virtual int getSectionLevelDepth() const = 0;
    virtual float getSectionMinLevelsMult() const = 0;
    virtual float getDepthMult() const = 0;
    // "AddStarLanes" of the World entry.
    virtual bool usesStarLanes() const = 0;
    virtual int getNumLevels() const = 0;
    // Null out of range.
    virtual Level* getLevel(int index) const = 0;
    // Enters the level into the layout grid (with the main-path flag), then
    // appends it to the level list; false when the grid refused it (the
    // level is then not appended and the caller still owns it).
    virtual bool addLevel(Level* level, bool mainPath) = 0;
    // Appends the level to the level list without entering it into the grid;
    // false when the world is full (the level is then the caller's).
    virtual bool appendLevel(Level* level) = 0;
    virtual void linkNeighbors(Level* a, Level* b, LevelEdgeType kind) = 0;
    // Appends child to the level list, adds the stair pair and runs the
    // section's area-chain step on the child; false when the world is full
    // (child is then not appended and still the caller's).
    virtual bool linkDungeonLevel(Level* parent, Level* child, Section* section) = 0;
};

// A candidate (column, row) of the side search.
struct LevelPosition {
    int column = 0;
    int row = 0;
};

// One pool of Areas with its available count.
struct SectionAreaPool {
    Array<Area*> areas; // owned by the section
    int available = 0;
};

class Section {
  public:
    // Dungeon chains reached through "AreaDown" stop this deep below the
    // level that started them (an Area that names itself would never end).
    static constexpr int maxAreaChainDepth = 64;
    // Monster levels spread down dungeon chains at most this many floors.
    static constexpr int maxSpreadDepth = 4096;
    // Sizes from the data are cut to these, far above any real world: a
    // block's side (no grid is wider), one dungeon's floors and a section's
    // "MinLevels".
    static constexpr int maxBlockSide = 1025;
    static constexpr int maxDungeonLength = 256;
    static constexpr int maxMinLevels = 100000;

    Section();
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // The world to lay out into; set before layout (not owned).
    void setWorld(SectionWorld* world) { this->world = world; }
    SectionWorld* getWorld() const { return world; }

    void load(DatabaseEntry* entry, int mapRequirementMask);
    void layout();
    void assignMonsterLevels(int base);
    void placeJumpGates();

    // The start Area, else the first Area of the pool, else null.
    Area* getStartArea() const;
    int getMonsterLevelsFromLength() const { return static_cast<int>(monsterLevelsFromLength); }
    // ceil("MinLevels" x the world size's "SectionMinLevelsMult").
    int getMinLevels() const;

    // ---- Layout steps (public for the world and for tests) ----
    Area* createArea(const String& name);
    void addAreaOption(const String& name, bool dungeon);
    Area* pickArea(bool dungeon);
    // False when the main position cannot be found inside the grid.
    bool findMainPosition(int width, int& column, int& row) const;
    bool findSidePosition(int width, int height, int& column, int& row) const;
    bool isCellFree(int column, int row) const;
    void placeBlock(Area* area, int width, int height, int column, int row, bool mainPath);
    bool isHole(int column, int row) const;
    int countHoles() const;
    bool findHole(int& column, int& row) const;
    void growHole(int column, int row, int& width, int& height) const;
    // The hole loop of the layout: pool Areas fill the holes of the rows.
    void fillHoles();
    void addAreaChain(Level* level);
    void addSideArea(const String& areaName, Level* level, int dx, int dy);
    void addRandomDungeon(Level* level);
    void spreadMonsterLevel(Level* level, float value, int cameFrom);
    bool isOnMainPath(const Area* area) const { return mainPathAreas.count(area) != 0; }

    // Fields in declared order.
    int lockedSize = 0;
    int baseSize = 0;
    int levelCount = 0;
    int firstRow = 0;
    int lastRow = -1;
    Area* startArea = nullptr; // owned
    Area* endArea = nullptr;   // owned
    SectionAreaPool areas;
    SectionAreaPool dungeons;
    float monsterLevelsFromDepth = 0.0f;
    float monsterLevelsFromWidth = 0.0f;
    float monsterLevelsFromLength = 0.0f;
    int baseMonsterLevel = 0;
    int highestMonsterLevel = 0;
    int minLevels = 0;
    bool needExtraStartArea = false;
    int mapRequirementMask = 0;
    bool uniqueAreas = false;

  private:
    Level* createLevel(Area* area, int column, int row);
    // Nesting of area-chain steps (bounded by maxAreaChainDepth).
    int chainDepth = 0;
    int spreadDepth = 0;
    SectionWorld* world = nullptr;
    std::set<const Area*> mainPathAreas;
    // Areas made for "AreaDown" chains and side levels (owned).
    Array<Area*> extraAreas;
};
