// Routes between levels: the route cache filled from the path finder's level
// search, jump distances, route exits and the connector queries built on
// the same data, and the pick of a level for a monster level.
#include <cmath>

#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/PathFinder.h"
#include "shared/World.h"

namespace {

// Doubles as the step limit in getJumpDistance, so a route of 100 or more steps reads the same as
// no route.
const int unreachableJumps = 100;

} // namespace

// ---- Route cache ----

static_assert(World::maxLevels - 1 <= LevelRouteCache::maxLevel, "every level index fits the route cache");

// A result of -1 is what getRouteStep takes as "not cached yet".
int World::getCachedRouteStep(int fromLevel, int toLevel)
{
    return routeCache.get(fromLevel, toLevel);
}

// Pairs outside the current level count are dropped silently; next itself is not checked.
void World::setCachedRouteStep(int fromLevel, int toLevel, int next)
{
    if (fromLevel < 0 || toLevel < 0 || fromLevel >= numLevels || toLevel >= numLevels)
        return;
    routeCache.set(fromLevel, toLevel, next);
}

// The list holds the step count in route[0] and the levels entered from route[2] on, the
// destination last; route[1] is not read. Each level on the way learns its next step to every
// later one. From level 3, {2, x, 5, 7} stores 3 to 5 via 5, 3 to 7 via 5, and 5 to 7 via 7.
void World::storeRoute(int fromLevel, int toLevel, const Array<int>& route, bool bothDirections)
{
    const int count = route.empty() ? 0 : route[0];
    // The last step is read at index count + 1, so a shorter list would be read past its end.
    if (count < 1 || static_cast<int>(route.size()) < count + 2)
        return;
    int current = fromLevel;
    for (int k = 1; k <= count; ++k) {
        const int step = route[k + 1];
        for (int later = k; later <= count; ++later)
            setCachedRouteStep(current, route[later + 1], step);
        current = step;
    }
    if (!bothDirections)
        return;
    // The same levels in reverse, ending at fromLevel: the example above becomes {2, 0, 5, 3},
    // stored from level 7. Passing false below ends the recursion after this one extra pass.
    Array<int> back(route.size(), 0);
    back[0] = count;
    for (int k = 1; k < count; ++k)
        back[k + 1] = route[count - k + 1];
    back[count + 1] = fromLevel;
    storeRoute(toLevel, fromLevel, back, false);
}

// ---- Routes ----

int World::getRouteStep(int fromLevel, int toLevel)
{
    const Level* from = getLevel(fromLevel);
    if (!from || !getLevel(toLevel))
        return -1;
    if (fromLevel == toLevel)
        return toLevel;
    // Only successes are cached, so a pair without a route is searched again at each call.
    const int cached = getCachedRouteStep(fromLevel, toLevel);
    if (cached != -1)
        return cached;
    // A direct connector settles the step without a search. Only this direction is stored, since
    // the test says nothing about a connector back.
    if (from->hasConnectorTo(toLevel)) {
        setCachedRouteStep(fromLevel, toLevel, toLevel);
        return toLevel;
    }
    Array<int> route;
    // At least three entries are needed because the first step is read from route[2].
    if (!gPathFinder ||
        !gPathFinder->findLevelRoute(Position(fromLevel, Vector2()), Position(toLevel, Vector2()), &route) ||
        route.size() < 3)
        return -1;
    storeRoute(fromLevel, toLevel, route, true);
    return route[2];
}

// Follows getRouteStep level by level, which fills the cache on the way. The same level gives 0
// and a direct neighbour 1; the step limit also ends a walk whose cached steps run in a circle.
int World::getJumpDistance(int fromLevel, int toLevel)
{
    int count = 0;
    int current = fromLevel;
    while (current != toLevel) {
        current = getRouteStep(current, toLevel);
        ++count;
        if (current == -1 || count >= unreachableJumps)
            return unreachableJumps;
    }
    return count;
}

// On the same level the destination itself is the exit and entry stays default. Without a route
// both stay default, and entry also does when the next level has no connector back.
void World::getRouteExits(const Position& position, const Position& destination, Position& exit,
                          Position& entry)
{
    exit = Position();
    entry = Position();
    if (position.level == destination.level) {
        exit = destination;
        return;
    }
    const int next = getRouteStep(position.level, destination.level);
    if (next == -1)
        return;
    exit = getConnectorPosition(position.level, next);
    entry = getConnectorPosition(next, position.level);
}

// ---- Connectors ----

const LevelPointConnector* World::findConnectorTo(int level, int target) const
{
    const Level* found = getLevel(level);
    if (!found)
        return nullptr;
    // The first match in list order wins. The result points into the level's own list, so it must
    // not be kept across changes to that list.
    for (const LevelPointConnector& connector : found->connectors)
        if (connector.targetLevel == target)
            return &connector;
    return nullptr;
}

Position World::getConnectorPosition(int level, int target) const
{
    const LevelPointConnector* connector = findConnectorTo(level, target);
    return connector ? connector->position : Position();
}

int World::getConnectorType(int level, int target) const
{
    const LevelPointConnector* connector = findConnectorTo(level, target);
    return connector ? connector->type : 0;
}

void World::findNearestConnector(const Position& position, Position& exit, Position& arrival) const
{
    exit = Position();
    arrival = Position();
    const Level* level = getLevel(position.level);
    if (!level)
        return;
    bool chosen = false;
    float chosenDistance = 0.0f;
    for (const LevelPointConnector& connector : level->connectors) {
        const float distance = position.getDistanceTo(connector.position);
        // The first usable connector is taken at any distance; on a tie the earlier one stays.
        if (chosen && !(distance < chosenDistance))
            continue;
        // Skipped before chosenDistance is set, so a near connector to a missing level cannot shut
        // out a farther usable one.
        const Level* target = getLevel(connector.targetLevel);
        if (!target)
            continue;
        exit = connector.position;
        // targetConnector indexes the target level's list; outside that list the exit still
        // counts, but arrival stays default.
        const int back = connector.targetConnector;
        arrival =
            back >= 0 && back < target->getNumConnectors() ? target->connectors[back].position : Position();
        chosenDistance = distance;
        chosen = true;
    }
}

// ---- Levels for a monster level ----

Level* World::pickLevelForMonsterLevel(int monsterLevel, float fraction, bool skipDungeons, int fromLevel,
                                       int maxJumps)
{
    Array<Level*> suitable;
    Array<Level*> exact;
    for (int i = 0; i < numLevels; ++i) {
        Level* level = levels[i];
        const Area* area = level ? level->area : nullptr;
        if (!area || !area->hasMonsters() || (skipDungeons && level->isDungeon) || area->secretLevel)
            continue;
        if (monsterLevel < area->getMinMonsterLevel(level->monsterLevel) ||
            monsterLevel > area->getMaxMonsterLevel(level->monsterLevel))
            continue;
        // Needs both a start level and a positive limit. Standing last, it spares levels already
        // ruled out a possible path search.
        if (fromLevel >= 0 && maxJumps > 0 && getJumpDistance(fromLevel, i) > maxJumps)
            continue;
        suitable.push_back(level);
        if (level->monsterLevel == monsterLevel)
            exact.push_back(level);
    }
    const Array<Level*>& pool = exact.empty() ? suitable : exact;
    if (pool.empty())
        return nullptr;
    const float pick = std::floor(static_cast<float>(pool.size()) * fraction);
    // Compared as a float: a fraction outside [0, 1) (or NaN) is clamped.
    const int last = static_cast<int>(pool.size()) - 1;
    // With 3 levels, 0.5 gives floor(1.5) = 1, while 1.0 gives 3 and is cut to 2. The cast comes
    // after the comparisons because converting a float outside the int range is undefined.
    const int index = pick >= 0.0f ? (pick < static_cast<float>(last) ? static_cast<int>(pick) : last) : 0;
    return pool[index];
}
