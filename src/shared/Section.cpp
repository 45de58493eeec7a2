/*
 * Builds one stretch of the world's layout grid and the levels in it. Loading turns a database
 * entry into pools of Areas; layout then draws from them to place blocks of levels: the main path
 * row upon row, side blocks beside it, and fillers for the gaps. Each placed block may grow
 * further Areas and dungeons from its last level. The steps share the world's layout grid, the
 * section's row range, the level count and the Areas' used marks, so monster levels and jump gates
 * have to come after layout.
 */
#include "shared/Section.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "shared/Area.h"

namespace {

// The random draws made directly in this file share this stream, so adding, dropping or reordering
// one changes what the later draws give.
const int generationStream = 1;
// Stands for a row without levels. Columns start at 0, so -1 cannot be mistaken for one, and it
// loses to any column in std::max.
const int untouched = -1;

// Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2. NaN and infinity give level 1.
int roundMonsterLevel(float value)
{
    if (!std::isfinite(value))
        return 1;
    const float rounded = std::floor(value + 0.5f);
    // The limits are applied before the cast, because converting a float that does not fit an int
    // is undefined.
    if (rounded > 1.0e9f)
        return 1000000000;
    if (rounded < -1.0e9f)
        return -1000000000;
    return static_cast<int>(rounded);
}

// A block size drawn from an Area's range. No block is wider or higher than
// the largest grid, so anything past that (or below zero) is cut there
// before it enters position arithmetic.
int clampBlockSide(int value)
{
    return std::min(std::max(value, 0), Section::maxBlockSide);
}

// A dungeon length drawn from the data; logged when cut.
int clampDungeonLength(int value, const Area* area)
{
    // Only the upper end is cut. Zero and negative lengths pass through, and the callers' loops
    // then make no level.
    if (value <= Section::maxDungeonLength)
        return value;
    logWarning(formatString("Section: Area %s asks for %d dungeon levels; it gets %d\n",
                            area->entry ? area->entry->getName().c_str() : area->name.c_str(), value,
                            Section::maxDungeonLength));
    return Section::maxDungeonLength;
}

} // namespace

// ---- TempWorldData ----

TempWorldData::TempWorldData(int width, int height)
    : width(std::max(width, 0)), height(std::max(height, 0))
{
    // Stored row by row: cell (c, r) is element c + r * width.
    grid.assign(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), nullptr);
    rowLeft.assign(this->height, untouched);
    rowRight.assign(this->height, untouched);
    mainMin.assign(this->height, untouched);
    mainMax.assign(this->height, untouched);
}

bool TempWorldData::isInside(int column, int row) const
{
    return column >= 0 && column < width && row >= 0 && row < height;
}

Level* TempWorldData::getLevel(int column, int row) const
{
    if (!isInside(column, row))
        return nullptr;
    return grid[column + row * width];
}

// Enters a level at its own grid position and widens the row's recorded ranges. On false nothing
// has changed: the level was null, its cell lies outside the grid, or the cell is taken.
bool TempWorldData::enterLevel(Level* level, bool mainPath)
{
    if (!level)
        return false;
    const int c = level->gridColumn;
    const int r = level->gridRow;
    if (!isInside(c, r)) {
        logWarning(formatString("Layout grid: cell (%d, %d) lies outside the %d x %d grid\n", c, r,
                                width, height));
        return false;
    }
    if (grid[c + r * width]) {
        logWarning(formatString("Layout grid: cell (%d, %d) is already taken\n", c, r));
        return false;
    }
    grid[c + r * width] = level;
    // One past the highest row in use; layout takes it as the first row of the next section.
    rowCount = std::max(rowCount, r + 1);

    // The borders name the column just outside the placed levels, not the outermost level itself:
    // levels at columns 5 to 7 give 4 and 8. At the edge of the grid there is no such column, so
    // the marker is stored instead.
    const int left = c == 0 ? edgeMarker : c - 1;
    if (rowLeft[r] == untouched || left < rowLeft[r])
        rowLeft[r] = left;
    const int right = c == width - 1 ? edgeMarker : c + 1;
    // The marker would not survive std::max against a column, so the right edge is tested for by
    // itself and stays once it is set.
    if (rowRight[r] == untouched || right == edgeMarker)
        rowRight[r] = right;
    else if (rowRight[r] != edgeMarker)
        rowRight[r] = std::max(rowRight[r], right);

    // Only main path levels widen this range; side blocks widen just the borders above. Side
    // placement and hole tests depend on that difference. The minimum needs a case for an
    // untouched row, since -1 would win every std::min.
    if (mainPath) {
        mainMin[r] = mainMin[r] == untouched ? c : std::min(mainMin[r], c);
        mainMax[r] = std::max(mainMax[r], c);
    }
    return true;
}

// The raw value: untouched for a row that is empty or outside the grid. getRowLeft replaces that
// by the middle column, while an edge marker comes through both unchanged.
int TempWorldData::getStoredRowLeft(int row) const
{
    return row >= 0 && row < height ? rowLeft[row] : untouched;
}

int TempWorldData::getStoredRowRight(int row) const
{
    return row >= 0 && row < height ? rowRight[row] : untouched;
}

int TempWorldData::getRowLeft(int row) const
{
    const int value = getStoredRowLeft(row);
    return value == untouched ? width / 2 : value;
}

int TempWorldData::getRowRight(int row) const
{
    const int value = getStoredRowRight(row);
    return value == untouched ? width / 2 : value;
}

int TempWorldData::getMainMin(int row) const
{
    // The row below the grid counts as a main path of one cell in the middle column, 25 in a grid
    // 51 wide. That lets findMainPosition place the very first block by its ordinary rule.
    if (row == -1)
        return width / 2;
    return row >= 0 && row < height ? mainMin[row] : untouched;
}

int TempWorldData::getMainMax(int row) const
{
    if (row == -1)
        return width / 2;
    return row >= 0 && row < height ? mainMax[row] : untouched;
}

// ---- Section ----

Section::Section() = default;

// The section owns every Area that createArea made for it, and each sits in exactly one of these
// five places. A new caller of createArea has to store its result in one of them.
Section::~Section()
{
    areas.areas.deleteMembers();
    dungeons.areas.deleteMembers();
    extraAreas.deleteMembers();
    delete startArea;
    delete endArea;
}

void Section::load(DatabaseEntry* entry, int mask)
{
    // Has to be set before the first createArea, which tests each Area's map requirement against
    // it.
    mapRequirementMask = mask;
    if (!entry)
        return;
    lockedSize = entry->getInt("LockedSize", 0);
    baseSize = entry->getInt("BaseSize", 0);
    // Monster levels are ints made from these: finite and far inside the range.
    const FloatRange step{-1.0e6f, 1.0e6f};
    monsterLevelsFromDepth = readBoundedFloat(entry, "MonsterLevelsFromDepth", 0.0f, step);
    monsterLevelsFromWidth = readBoundedFloat(entry, "MonsterLevelsFromWidth", 0.0f, step);
    monsterLevelsFromLength = readBoundedFloat(entry, "MonsterLevelsFromLength", 0.0f, step);

    startArea = createArea(entry->getString("StartArea"));
    if (startArea)
        startArea->crossSection = true;
    endArea = createArea(entry->getString("EndArea"));
    if (endArea)
        endArea->crossSection = true;

    Array<String> names;
    entry->getStringList("Area", names);
    // Names that createArea turns down are left out. The order of the list is kept, and it
    // matters: getStartArea falls back to the first Area.
    for (const String& name : names)
        addAreaOption(name, false);
    entry->getStringList("Dungeon", names);
    for (const String& name : names)
        addAreaOption(name, true);

    minLevels = readBoundedInt(entry, "MinLevels", 0, IntRange{INT_MIN, maxMinLevels});
    needExtraStartArea = entry->getBool("NeedExtraStartArea");
    uniqueAreas = entry->getBool("UniqueAreas");
}

Area* Section::getStartArea() const
{
    if (startArea)
        return startArea;
    return areas.areas.empty() ? nullptr : areas.areas[0];
}

// The product is rounded up, so 10 levels at a multiplier of 1.25 become 13. Without a world the
// multiplier is 1; a product that is not finite or is above a million becomes a million.
int Section::getMinLevels() const
{
    const float mult = world ? world->getSectionMinLevelsMult() : 1.0f;
    const float wanted = std::ceil(static_cast<float>(minLevels) * mult);
    if (!std::isfinite(wanted) || wanted > 1.0e6f)
        return 1000000;
    return static_cast<int>(wanted);
}

// Gives a new Area that the caller must store, or null when the name is empty, has no entry, or
// asks for a map bit that the mask lacks.
Area* Section::createArea(const String& name)
{
    if (name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name) : nullptr;
    if (!entry) {
        logDeveloper(formatString("Section: no Area entry named %s\n", name.c_str()));
        return nullptr;
    }
    const int requirement = entry->getInt("MapRequirement", 0);
    if (requirement != 0) {
        // Requirement n stands for bit n - 1, wrapped into 0 to 31: 1 gives bit 0, 32 gives bit
        // 31, 33 gives bit 0 again. The second modulo lifts negative remainders, so -1 gives bit
        // 30. Requirement 0 is not tested at all.
        const int bit = ((requirement - 1) % 32 + 32) % 32;
        if ((static_cast<uint32_t>(mapRequirementMask) & (1u << bit)) == 0)
            return nullptr;
    }
    Area* area = new Area();
    area->load(entry);
    area->section = this;
    return area;
}

void Section::addAreaOption(const String& name, bool dungeon)
{
    Area* area = createArea(name);
    if (!area)
        return;
    SectionAreaPool& pool = dungeon ? dungeons : areas;
    pool.areas.push_back(area);
    pool.available++;
}

// Weighted draw: with chances 1 and 3 the sum is 4, so a draw of 0.5 takes the first Area and 2
// the second. Null when the pool is empty, its Areas are used up or their chances add up to
// nothing.
Area* Section::pickArea(bool dungeon)
{
    SectionAreaPool& pool = dungeon ? dungeons : areas;
    float sum = 0.0f;
    for (const Area* area : pool.areas)
        if (!uniqueAreas || !area->used)
            sum += area->spawnChance;
    const float r = randomFloat(sum, generationStream);
    float running = 0.0f;
    for (Area* area : pool.areas) {
        // Must skip the same Areas as the sum above, or the draw would no longer match the
        // weights.
        if (uniqueAreas && area->used)
            continue;
        running += area->spawnChance;
        if (running > r) {
            // Being picked already counts as use, even if the caller then finds no room. available
            // only falls with uniqueAreas; otherwise it stays at the size of the pool.
            area->used = true;
            if (uniqueAreas)
                pool.available--;
            return area;
        }
    }
    return nullptr;
}

// Finds a place on the row after lastRow where the block shares at least one column with the main
// path below it. With main columns 24 to 26 and width 3 the left column is drawn from 22 to 26: at
// 22 the block covers 22 to 24, at 26 it covers 26 to 28.
bool Section::findMainPosition(int width, int& column, int& row) const
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid)
        return false;
    const int w = grid->getWidth();
    int lo = grid->getMainMin(lastRow) - width + 1;
    if (lo < 0)
        lo = 0;
    int hi = grid->getMainMax(lastRow);
    // Keeps the block's right side inside the grid: width 3 in a grid of 51 starts at column 48 at
    // the latest.
    if (hi + width - 1 >= w)
        hi = w - width;
    column = randomIntRange(lo, hi, generationStream);
    row = lastRow + 1;
    if (row >= grid->getHeight()) {
        logWarning(formatString("Section: the main path reaches row %d of a %d-row grid; the "
                                "section stops there\n",
                                row, grid->getHeight()));
        return false;
    }
    return true;
}

// Cells in rows outside this section count as not free, which keeps side blocks and hole fillers
// off the rows of other sections.
bool Section::isCellFree(int column, int row) const
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid || !grid->isInside(column, row))
        return false;
    if (row < firstRow || row > lastRow)
        return false;
    return grid->getLevel(column, row) == nullptr;
}

// Walks outwards from the main path on both sides of each row, notes the first spot on each side
// where the whole block fits, and draws evenly among the spots found. The main path must be laid
// first, since the row range and main columns come from it.
bool Section::findSidePosition(int width, int height, int& column, int& row) const
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid || width <= 0 || height <= 0)
        return false;
    // Such a block never fits; no need to walk its cells.
    if (width > grid->getWidth() || height > grid->getHeight())
        return false;
    auto blockFree = [&](int left, int bottom) {
        for (int r = bottom; r < bottom + height; r++)
            for (int c = left; c < left + width; c++)
                if (!isCellFree(c, r))
                    return false;
        return true;
    };
    Array<LevelPosition> candidates;
    // The top of the block must stay within lastRow, so a block higher than the section gets no
    // turn here and the search fails.
    for (int r = firstRow; r <= lastRow - height + 1; r++) {
        for (int right = grid->getMainMin(r) - 1; right >= grid->getRowLeft(r); right--) {
            if (blockFree(right - width + 1, r)) {
                candidates.push_back(LevelPosition{right - width + 1, r});
                break;
            }
        }
        for (int left = grid->getMainMax(r) + 1; left <= grid->getRowRight(r); left++) {
            if (blockFree(left, r)) {
                candidates.push_back(LevelPosition{left, r});
                break;
            }
        }
    }
    if (candidates.empty())
        return false;
    const LevelPosition& chosen = candidates[randomInt(static_cast<int>(candidates.size()), generationStream)];
    column = chosen.column;
    row = chosen.row;
    return true;
}

// The index is the number of levels the world holds now, so a level must be handed to the world
// before the next is created. Until the world accepts it, the caller owns it and must delete it on
// refusal.
Level* Section::createLevel(Area* area, int column, int row)
{
    Level* level = new Level();
    level->index = world ? world->getNumLevels() : 0;
    level->gridColumn = column;
    level->gridRow = row;
    level->area = area;
    level->section = this;
    return level;
}

// Creates one level for each free cell of the block and leaves out cells that are taken, outside
// the grid or refused by the world. Only the last level placed gets an Area chain and a chance of
// a dungeon: for a 3 x 2 block at (24, 5) with nothing left out, that is (26, 6).
void Section::placeBlock(Area* area, int width, int height, int column, int row, bool mainPath)
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid || !area)
        return;
    Level* last = nullptr;
    // Only the part inside the grid is walked: the rest is clipped anyway,
    // and the size may come from the data.
    const long long rowEnd = static_cast<long long>(row) + std::max(height, 0);
    const long long columnEnd = static_cast<long long>(column) + std::max(width, 0);
    const int firstI = std::max(row, 0);
    const int endI = static_cast<int>(std::min<long long>(rowEnd, grid->getHeight()));
    const int firstJ = std::max(column, 0);
    const int endJ = static_cast<int>(std::min<long long>(columnEnd, grid->getWidth()));
    bool clipped = width > 0 && height > 0 &&
                   (firstI != row || endI != rowEnd || firstJ != column || endJ != columnEnd);
    for (int i = firstI; i < endI; i++) {
        for (int j = firstJ; j < endJ; j++) {
            // Blocks are kept inside the grid and off placed levels.
            if (!grid->isInside(j, i) || grid->getLevel(j, i)) {
                clipped = true;
                continue;
            }
            Level* level = createLevel(area, j, i);
            if (!world->addLevel(level, mainPath)) {
                delete level;
                clipped = true;
                continue;
            }
            area->levels.push_back(level);
            area->used = true;
            // Counts levels placed on the grid, here and in addSideArea. Levels below ground are
            // not counted, so they do not help to reach getMinLevels.
            levelCount++;
            last = level;
        }
        // Rises for each walked row, even one where no level was placed, because findMainPosition
        // puts the next block on the row after it.
        if (i >= 0 && i < grid->getHeight())
            lastRow = std::max(lastRow, i);
    }
    if (clipped)
        logDeveloper(formatString("Section: block of %s at (%d, %d) size %d x %d was clipped\n",
                                  area->name.c_str(), column, row, width, height));
    if (last) {
        addAreaChain(last);
        addRandomDungeon(last);
    }
}

// A hole is a free cell between the main path and a row's outer border. With main columns 24 to 26
// and a side level at 21 the left border is 20, so 22 and 23 are holes.
bool Section::isHole(int column, int row) const
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid || !isCellFree(column, row))
        return false;
    const int left = grid->getRowLeft(row);
    const int right = grid->getRowRight(row);
    const int lo = grid->getMainMin(row);
    const int hi = grid->getMainMax(row);
    if (left < column && column < lo)
        return true;
    return right != TempWorldData::edgeMarker && hi < column && column < right;
}

int Section::countHoles() const
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid)
        return 0;
    int count = 0;
    for (int r = firstRow; r <= lastRow; r++) {
        // A row that touches an edge is scanned up to that edge.
        const int left = grid->getRowLeft(r);
        const int right = grid->getRowRight(r);
        // Borders lie one column outside the levels, so the scan starts one further in.
        const int from = left == TempWorldData::edgeMarker ? 0 : left + 1;
        const int to = right == TempWorldData::edgeMarker ? grid->getWidth() - 1 : right - 1;
        for (int c = from; c <= to; c++)
            if (isHole(c, r))
                count++;
    }
    return count;
}

// Takes the lowest row first and its leftmost hole, which suits growHole: that one grows only to
// the right and upwards.
bool Section::findHole(int& column, int& row) const
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid)
        return false;
    for (int r = firstRow; r <= lastRow; r++) {
        const int left = grid->getRowLeft(r);
        const int from = left == TempWorldData::edgeMarker ? 0 : left + 1;
        for (int c = from; c < grid->getWidth(); c++) {
            if (isHole(c, r)) {
                column = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

// Expects (column, row) to be a hole and grows it to a rectangle made of holes only. It comes to
// an end because isHole is false outside the grid and the section's rows.
void Section::growHole(int column, int row, int& width, int& height) const
{
    width = 1;
    height = 1;
    auto allHoles = [&](int w, int h) {
        for (int r = row; r < row + h; r++)
            for (int c = column; c < column + w; c++)
                if (!isHole(c, r))
                    return false;
        return true;
    };
    for (;;) {
        bool grew = false;
        // Width is tried first. If the cells to the right and above are holes but the diagonal one
        // is not, the result is 2 x 1, and the upper cell is left for a later block.
        if (allHoles(width + 1, height)) {
            width++;
            grew = true;
        }
        if (allHoles(width, height + 1)) {
            height++;
            grew = true;
        }
        if (!grew)
            break;
    }
}

// Places the start block, the main path, the end block, side blocks until there are enough levels,
// and last the hole fillers. Each phase needs the rows and ranges that the earlier ones recorded.
void Section::layout()
{
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid) {
        logWarning("Section: layout without a layout grid\n");
        return;
    }
    firstRow = grid->rowCount;
    // Marks the section as empty, so that the first main block lands on firstRow.
    lastRow = firstRow - 1;
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;

    int startHeight = 0;
    if (startArea) {
        startArea->getRandomSize(width, height);
        width = clampBlockSide(width);
        height = clampBlockSide(height);
        startHeight = height;
        if (findMainPosition(width, column, row))
            placeBlock(startArea, width, height, column, row, true);
    }

    int endWidth = 0;
    int endHeight = 0;
    // The end block is placed after the main path, but its size is drawn now because its height
    // comes off the budget.
    if (endArea) {
        endArea->getRandomSize(endWidth, endHeight);
        endWidth = clampBlockSide(endWidth);
        endHeight = clampBlockSide(endHeight);
    }

    bool stopped = false;
    // Rows left for the main path: a depth of 10 with a start height of 1 and an end height of 2
    // leaves 7. Areas of heights 3 and 5 then fill it, the second cut to 4.
    int budget = world->getSectionLevelDepth() - startHeight - endHeight;
    while (budget > 0) {
        Area* area = pickArea(false);
        if (!area)
            break;
        mainPathAreas.insert(area);
        area->getRandomSize(width, height);
        width = clampBlockSide(width);
        height = std::min(budget, clampBlockSide(height));
        if (height <= 0) {
            // An Area without height would never use up the budget.
            logWarning(formatString("Section: Area %s has no height; the main path stops\n",
                                    area->name.c_str()));
            break;
        }
        // Out of rows: the end block is skipped as well, but side blocks and hole fillers still
        // get their turn.
        if (!findMainPosition(width, column, row)) {
            stopped = true;
            break;
        }
        placeBlock(area, width, height, column, row, true);
        budget -= height;
    }

    if (endArea && !stopped && findMainPosition(endWidth, column, row))
        placeBlock(endArea, endWidth, endHeight, column, row, true);

    bool firstPlacement = true;
    while (levelCount < getMinLevels()) {
        Area* area = pickArea(false);
        if (!area)
            break;
        // Without uniqueAreas the same Area can be picked for the main path and again here.
        // Erasing it leaves in the set only Areas not reused beside the path.
        mainPathAreas.erase(area);
        area->getRandomSize(width, height);
        width = clampBlockSide(width);
        height = clampBlockSide(height);
        // The first side block goes to the left or right border of the first row with even
        // chances. No fit is tested here, so placeBlock may clip it.
        if (needExtraStartArea && firstPlacement) {
            row = firstRow;
            const float x = randomFloat(1.0f, generationStream);
            column = x < 0.5f ? grid->getRowLeft(firstRow) : grid->getRowRight(firstRow);
        } else if (!findSidePosition(width, height, column, row)) {
            break;
        }
        firstPlacement = false;
        const int before = levelCount;
        placeBlock(area, width, height, column, row, false);
        // Without this stop a block that adds nothing would leave the count as it was, and the
        // loop might not end.
        if (levelCount == before) {
            logWarning(formatString("Section: Area %s placed no level; the side loop stops\n",
                                    area->name.c_str()));
            break;
        }
    }

    fillHoles();
}

// Picks Areas as the side loop does, but ignores their own sizes: each block takes the size of the
// hole it fills.
void Section::fillHoles()
{
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    int holes = countHoles();
    while (holes > 0 && areas.available > 0) {
        Area* area = pickArea(false);
        if (!area)
            break;
        mainPathAreas.erase(area);
        if (!findHole(column, row))
            break;
        growHole(column, row, width, height);
        placeBlock(area, width, height, column, row, false);
        // Reduced by the size of the rectangle, not by the levels placed, so the loop ends even if
        // the world refuses some.
        holes -= width * height;
    }
}

// Follows the Areas that the level's Area names: a stack of levels below it, and one level on each
// named side. Side levels bring their own chains through addSideArea, so Areas that name each
// other in a circle would recurse on and on; chainDepth stops that and must be lowered again on
// the way out.
void Section::addAreaChain(Level* level)
{
    if (!level || !level->area || !world)
        return;
    if (chainDepth >= maxAreaChainDepth) {
        logWarning(formatString("Section: Area chain below %s is deeper than %d; it stops there\n",
                                level->area->name.c_str(), maxAreaChainDepth));
        return;
    }
    chainDepth++;
    Area* area = level->area;
    const String areaDown = area->areaDown;
    if (!areaDown.empty()) {
        Area* down = createArea(areaDown);
        if (down) {
            // Stored before any level is made, so the destructor frees the Area even if its count
            // is zero or the world refuses the first link.
            extraAreas.push_back(down);
            const int count =
                clampDungeonLength(randomIntRange(down->minDepth, down->maxDepth, generationStream), down);
            Level* parent = level;
            for (int k = 0; k < count; k++) {
                // Each level hangs below the one before, so depths run 1, 2, 3 under a level of
                // depth 0. They carry the grid position of the level above them.
                Level* child = createLevel(down, level->gridColumn, level->gridRow);
                child->depth = parent->depth + 1;
                if (!world->linkDungeonLevel(parent, child, this)) {
                    delete child;
                    break;
                }
                down->levels.push_back(child);
                down->used = true;
                parent = child;
            }
        }
    }
    const String north = area->areaNorth;
    const String south = area->areaSouth;
    const String west = area->areaWest;
    const String east = area->areaEast;
    // North is the next higher row.
    addSideArea(north, level, 0, 1);
    addSideArea(south, level, 0, -1);
    addSideArea(west, level, -1, 0);
    addSideArea(east, level, 1, 0);
    chainDepth--;
}

// Adds a single level next to the given one, whatever size its Area has. If the world refuses it
// only the level is deleted; the Area stays in extraAreas.
void Section::addSideArea(const String& areaName, Level* level, int dx, int dy)
{
    if (areaName.empty() || !level || !world)
        return;
    TempWorldData* grid = world->getLayoutGrid();
    if (!grid)
        return;
    const int column = level->gridColumn + dx;
    const int row = level->gridRow + dy;
    if (!grid->isInside(column, row))
        return;
    Area* area = createArea(areaName);
    if (!area)
        return;
    extraAreas.push_back(area);
    Level* side = createLevel(area, column, row);
    if (!world->appendLevel(side)) {
        delete side;
        return;
    }
    world->linkNeighbors(level, side, LevelEdgeTypeSameArea);
    area->levels.push_back(side);
    area->used = true;
    levelCount++;
    addAreaChain(side);
    addRandomDungeon(side);
}

// Rolls the Area's dungeon chance and hangs a dungeon from the dungeon pool below the level.
void Section::addRandomDungeon(Level* level)
{
    if (!level || !level->area || !world)
        return;
    const float x = randomFloat(1.0f, generationStream);
    // Written as a negation so that a chance of NaN gives no dungeon.
    if (!(x < level->area->dungeonChance))
        return;
    Area* dungeon = pickArea(true);
    if (!dungeon)
        return;
    const int drawn = randomIntRange(dungeon->minDepth, dungeon->maxDepth, generationStream);
    // Rounded up after scaling: a draw of 3 at a multiplier of 1.5 gives 5 levels. The product is
    // limited before the cast, and one that is not finite gives no levels.
    const float scaled = std::ceil(static_cast<float>(drawn) * world->getDepthMult());
    const int count =
        std::isfinite(scaled) ? clampDungeonLength(static_cast<int>(std::min(scaled, 1.0e6f)), dungeon) : 0;
    Level* parent = level;
    for (int k = 0; k < count; k++) {
        // These levels have no grid cell, unlike those below an areaDown link.
        Level* child = createLevel(dungeon, -1, -1);
        child->depth = parent->depth + 1;
        if (!world->linkDungeonLevel(parent, child, this)) {
            delete child;
            break;
        }
        dungeon->levels.push_back(child);
        dungeon->used = true;
        parent = child;
    }
    // Only the deepest level goes on with a chain. From position (-1, -1) all four sides fall
    // outside the grid, so just its Area's areaDown can add levels.
    if (parent != level)
        addAreaChain(parent);
}

// A level's value grows with its distance from the middle column and its row in the section. With
// base 10, 0.5 per column and 0.5 per row, a level 3 columns out in the fifth row gets 10 + 1.5 +
// 2 = 13.5, rounded to 14. It needs the finished layout and the same grid.
void Section::assignMonsterLevels(int base)
{
    baseMonsterLevel = base;
    highestMonsterLevel = base;
    TempWorldData* grid = world ? world->getLayoutGrid() : nullptr;
    if (!grid)
        return;
    const int w = grid->getWidth();
    const int depth = world->getSectionLevelDepth();
    const float perRow = depth != 0 ? monsterLevelsFromLength / static_cast<float>(depth) : 0.0f;
    for (int i = firstRow; i <= lastRow; i++) {
        const int left = grid->getRowLeft(i);
        const int right = grid->getRowRight(i);
        const int from = left == TempWorldData::edgeMarker ? 0 : left + 1;
        const int to = right == TempWorldData::edgeMarker ? w - 1 : right - 1;
        for (int j = from; j <= to; j++) {
            Level* level = grid->getLevel(j, i);
            if (!level)
                continue;
            const float value = static_cast<float>(std::abs(j - w / 2)) * monsterLevelsFromWidth +
                                static_cast<float>(base) + perRow * static_cast<float>(i - firstRow);
            level->setMonsterLevel(roundMonsterLevel(value));
            spreadMonsterLevel(level, value, -1);
            if (value > static_cast<float>(highestMonsterLevel))
                highestMonsterLevel = static_cast<int>(value);
        }
    }
}

// Passes a value along connectors. Levels linked directly to the starting one get its value
// unchanged, and each link after that adds monsterLevelsFromDepth. The unrounded value is passed
// on so that fractions add up: from 10 with a step of 0.4 the levels get 10, 10 and 11.
void Section::spreadMonsterLevel(Level* level, float value, int cameFrom)
{
    if (!level || !world || world->usesStarLanes())
        return;
    if (spreadDepth >= maxSpreadDepth) {
        logWarning("Section: monster levels spread deeper than the limit; the rest keep theirs\n");
        return;
    }
    spreadDepth++;
    for (int i = 0; i < level->getNumConnectors(); i++) {
        const int target = level->connectors[i].targetLevel;
        // Only the way back is barred and visited levels are not remembered, so on a ring of
        // connectors it is the depth limit that ends the walk.
        if (target == cameFrom)
            continue;
        Level* next = world->getLevel(target);
        if (!next)
            continue;
        const float v = cameFrom == -1 ? value : value + monsterLevelsFromDepth;
        next->setMonsterLevel(roundMonsterLevel(v));
        spreadMonsterLevel(next, v, level->index);
    }
    spreadDepth--;
}

// Asks the used Areas of the main pool, and the start and end Areas whether used or not. Dungeon
// Areas and those in extraAreas are not asked.
void Section::placeJumpGates()
{
    for (Area* area : areas.areas)
        if (area->used)
            area->placeJumpGate();
    if (startArea)
        startArea->placeJumpGate();
    if (endArea)
        endArea->placeJumpGate();
}
