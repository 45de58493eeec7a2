/*
 * Keeps one image per level, four bytes a texel: three of colour and an alpha that tells how far
 * the tile is explored. The exploration step, the whole-level reveal and the clearing all set
 * tiles through revealTile, and the queries read the alpha back. A level's index is its slot in
 * the list, and slots stay empty until something asks for the map with create. The grid size and
 * the blank image follow from the rules, so a change of rules throws all maps away.
 */
#include "ui/maps/ExploredStore.h"

#include <algorithm>
#include <cmath>

namespace {

// The exploration reaches this far from the entered tile's centre; fully
// within the first part, fading out over the rest.
const float RevealFull = 240.0f;
const float RevealReach = 400.0f;

// Rounds down instead of towards zero: with tiles of 100, -20 gives -1. A plain cast would give 0
// and put a place outside the level into its first column.
int tileOf(float coordinate, float tileSize)
{
    return static_cast<int>(std::floor(coordinate / tileSize));
}

uint8_t clampByte(int value)
{
    return static_cast<uint8_t>(std::min(255, std::max(0, value)));
}

} // namespace

// A grid of at least 1 keeps the blank image from having no texels, which getBlankImage would take
// for not yet made.
ExploredStore::ExploredStore(const MapRules& rules, MapSources* sources)
    : rules(rules), sources(sources), gridSize(std::max(1, rules.gridSize()))
{
}

void ExploredStore::setRules(const MapRules& value)
{
    rules = value;
    gridSize = std::max(1, rules.gridSize());
    // The blank image depends on the grid size and both greys, so the old one must go before a new
    // map is made from it.
    blank.clear();
    reset();
}

void ExploredStore::reset()
{
    identity = WorldIdentity();
    levels.clear();
    lastLevel = lastColumn = lastRow = -1;
}

void ExploredStore::takeFrom(ExploredStore& other)
{
    identity = other.identity;
    levels = std::move(other.levels);
    other.levels.clear();
    other.identity = WorldIdentity();
    // Forgetting the last place makes the next explore run even if the player has not moved. The
    // rules are not taken over, so both stores must have the same grid size.
    lastLevel = lastColumn = lastRow = -1;
}

const std::vector<uint8_t>& ExploredStore::getBlankImage()
{
    if (!blank.empty())
        return blank;
    const int n = gridSize;
    blank.resize(static_cast<size_t>(n) * static_cast<size_t>(n) * 4u);
    const float c = static_cast<float>(n - 1) / 2.0f;
    const uint8_t u = clampByte(rules.unexploredGrey);
    const uint8_t o = clampByte(rules.outOfLevelGrey);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            // The comparison is strict, so the rim counts as outside. For n = 5 the centre is 2:
            // texel (1,1) lies 1.41 away and is inside, (2,0) lies exactly 2 away and is outside.
            const bool inside = std::sqrt(dx * dx + dy * dy) < c;
            uint8_t* t =
                &blank[(static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)) * 4u];
            t[0] = t[1] = t[2] = inside ? u : o;
            t[3] = inside ? 0 : LevelMap::OutsideLevel;
        }
    return blank;
}

LevelMap* ExploredStore::getLevelMap(int level, bool create)
{
    if (level < 0)
        return nullptr;
    if (level < static_cast<int>(levels.size()) && levels[static_cast<size_t>(level)])
        return levels[static_cast<size_t>(level)].get();
    if (!create)
        return nullptr;
    // Growing the list moves only the owning pointers, so LevelMap pointers handed out earlier
    // stay valid.
    if (level >= static_cast<int>(levels.size()))
        levels.resize(static_cast<size_t>(level) + 1);
    levels[static_cast<size_t>(level)] = std::make_unique<LevelMap>(gridSize, getBlankImage());
    return levels[static_cast<size_t>(level)].get();
}

const LevelMap* ExploredStore::findLevelMap(int level) const
{
    if (level < 0 || level >= static_cast<int>(levels.size()))
        return nullptr;
    return levels[static_cast<size_t>(level)].get();
}

void ExploredStore::carry(int& level, int& column, int& row) const
{
    if (column >= 0 && row >= 0 && column < rules.levelTileWidth && row < rules.levelTileHeight)
        return;
    if (sources)
        sources->carryTile(level, column, row);
}

float ExploredStore::getTileExplored(int level, int column, int row, bool resolved) const
{
    if (!resolved)
        carry(level, column, row);
    const LevelMap* map = findLevelMap(level);
    const uint8_t* t = map ? map->texel(column, row) : nullptr;
    // An alpha of 51 gives 0.2. The out-of-level mark is not singled out: its 254 reads as about
    // 0.996, practically explored.
    return t ? static_cast<float>(t[3]) / 255.0f : 0.0f;
}

bool ExploredStore::isOutOfLevelTile(int level, int column, int row, bool resolved) const
{
    if (!resolved)
        carry(level, column, row);
    const LevelMap* map = findLevelMap(level);
    const uint8_t* t = map ? map->texel(column, row) : nullptr;
    return t && t[3] == LevelMap::OutsideLevel;
}

float ExploredStore::smoothedExplored(int level, int column, int row) const
{
    // Passed as unresolved, so a neighbour beyond the level's edge is looked up in the level it is
    // carried into.
    return getTileExplored(level, column, row, false);
}

float ExploredStore::getExploredAmount(int level, int column, int row, bool resolved) const
{
    if (!resolved)
        carry(level, column, row);
    const int x = column, y = row;
    auto at = [&](int dx, int dy) { return smoothedExplored(level, x + dx, y + dy); };
    const float e = getTileExplored(level, x, y, true);
    const float f = at(-1, 0) + at(-1, 1) + at(0, 1);
    const float g = at(0, 1) + at(1, 1) + at(1, 0);
    const float h = at(1, 0) + at(1, -1) + at(0, -1);
    const float k = at(0, -1) + at(-1, -1) + at(-1, 0);
    // Each sum takes the three neighbours round one corner; the best corner weighs as much as the
    // tile itself. A tile at 1 among zeros gives 3 / 6 = 0.5, and so does a tile at 0 beside a
    // fully explored corner. The step at 0.95 lets ground made of 254 texels count as fully
    // explored.
    const float r = (std::max(std::max(f, g), std::max(h, k)) + 3.0f * e) / 6.0f;
    return r >= 0.95f ? 1.0f : r;
}

float ExploredStore::getExploredAmountAt(const Position& position) const
{
    const float t = rules.tileSize > 0.0f ? rules.tileSize : 1.0f;
    return getExploredAmount(position.level, static_cast<int>(position.x / t),
                             static_cast<int>(position.y / t), false);
}

// Overwrites the texel whatever it held, even with a lower alpha, so a caller that must not lose
// progress compares first, as explore does. Without a source pixel the colour becomes black. Only
// a full reveal can turn into the out-of-level mark; a partial alpha is kept even over an object.
void ExploredStore::revealTile(int level, int column, int row, int alpha)
{
    LevelMap* map = getLevelMap(level, true);
    uint8_t* t = map ? map->texel(column, row) : nullptr;
    if (!t)
        return;
    bool fromObject = false;
    const uint8_t* pixel = sources ? sources->getTileMip(level, column, row, 1, fromObject) : nullptr;
    for (int i = 0; i < 3; ++i)
        t[i] = pixel ? pixel[i] : 0;
    const uint8_t m = clampByte(alpha);
    t[3] = m == LevelMap::Explored && fromObject ? LevelMap::OutsideLevel : m;
}

bool ExploredStore::explore(const Position& player)
{
    const float T = rules.tileSize;
    if (player.level < 0 || T <= 0.0f)
        return false;
    const int tx = tileOf(player.x, T), ty = tileOf(player.y, T);
    if (player.level == lastLevel && tx == lastColumn && ty == lastRow)
        return false;
    // Noted before the work, so the same tile is not tried again even if this step revealed
    // nothing.
    lastLevel = player.level, lastColumn = tx, lastRow = ty;
    // Measured from the tile's centre, so the outcome does not depend on where the player stands
    // within the tile.
    const Position centre(player.level,
                          Vector2((static_cast<float>(tx) + 0.5f) * T, (static_cast<float>(ty) + 0.5f) * T));
    // With tiles of 100 this is 4, a square of 9 by 9. Its corners lie beyond the reach and get 0,
    // which leaves a round area.
    const int steps = static_cast<int>(RevealReach / T);
    for (int j = -steps; j <= steps; ++j)
        for (int i = -steps; i <= steps; ++i) {
            const float dx = static_cast<float>(i) * T, dy = static_cast<float>(j) * T;
            const Position q = centre + Vector2(dx, dy);
            if (q.level < 0 || (sources && sources->isOutOfLevel(q)))
                continue;
            const int column = tileOf(q.x, T), row = tileOf(q.y, T);
            if (column < 0 || row < 0 || column >= rules.levelTileWidth || row >= rules.levelTileHeight)
                continue;
            if (!sources || !sources->isLevelLoaded(q.level))
                continue;
            LevelMap* map = getLevelMap(q.level, true);
            const uint8_t* t = map ? map->texel(column, row) : nullptr;
            if (!t || t[3] == LevelMap::Explored)
                continue;
            const float d = std::sqrt(dx * dx + dy * dy);
            int m = 0;
            if (d <= RevealFull)
                m = sources->isRevealed(q) ? 255 : 0;
            else if (d < RevealReach) {
                // Falls linearly from 255 at 240 units to 0 at 400: at 320 it is 0.5 * 255, cut to
                // 127. isRevealed is asked only when something would be shown.
                m = static_cast<int>((1.0f - (d - RevealFull) / (RevealReach - RevealFull)) * 255.0f);
                if (m > 0 && !sources->isRevealed(q))
                    m = 0;
            }
            // Alpha only rises here, so a tile seen well from nearby is not dimmed when the player
            // walks off.
            if (m > t[3])
                revealTile(q.level, column, row, m);
        }
    if (sources)
        sources->releaseCache();
    return true;
}

void ExploredStore::revealWholeLevel(int level)
{
    if (!identity.isSet() || level < 0)
        return;
    // Not null: the level is at least 0 and a missing map is made.
    LevelMap* map = getLevelMap(level, true);
    const int n = gridSize;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            revealTile(level, column, row, 255);
    // Edge clean-up: a bright texel alone among black and white ones is the
    // rim of a texture, not ground.
    const std::vector<uint8_t> before = map->getTexels();
    auto plain = [&](int x, int y) {
        const uint8_t* t =
            &before[(static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)) * 4u];
        const bool black = t[0] == 0 && t[1] == 0 && t[2] == 0;
        const bool white = t[0] == 255 && t[1] == 255 && t[2] == 255;
        return black || white;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* t = map->texel(x, y);
            // Only texels with a channel at 255 are candidates. One with a coloured neighbour
            // stays; the others lose their colour but keep their alpha.
            if (t[0] != 255 && t[1] != 255 && t[2] != 255)
                continue;
            bool coloured = false;
            for (int j = -1; j <= 1 && !coloured; ++j)
                for (int i = -1; i <= 1 && !coloured; ++i) {
                    if ((i || j) && x + i >= 0 && y + j >= 0 && x + i < n && y + j < n)
                        coloured = !plain(x + i, y + j);
                }
            if (!coloured)
                t[0] = t[1] = t[2] = 0;
        }
}

void ExploredStore::clearLevel(int level, const std::vector<Position>& keep)
{
    LevelMap* map = getLevelMap(level, false);
    if (!map || !map->hasTexels())
        return;
    // A copy, so the cached blank image stays intact when the kept tiles are revealed. The level
    // of each place is not looked at: they must all belong to this one.
    map->getTexels() = getBlankImage();
    const float T = rules.tileSize > 0.0f ? rules.tileSize : 1.0f;
    for (const Position& place : keep)
        revealTile(level, static_cast<int>(place.x / T), static_cast<int>(place.y / T), 255);
}
