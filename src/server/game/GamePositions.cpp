// Free positions, ring search, line tests, relocation off blocked spots and
// the dead body left behind.
#include <cmath>

#include "core/ClassInfo.h"
#include "rules/GameRules.h"
#include "server/creatures/Player.h"
#include "server/game/EntityTable.h"
#include "server/game/PlayerRoster.h"
#include "shared/World.h"

namespace {

// Every entity whose centre lies within radius of position (plus its own
// radius in edge mode), found through the level trees around position, that
// passes keep (a test of the entity alone, made before the distance).
template <typename Keep, typename Visit>
bool anyEntityNearIf(const EntityTable& table, const Position& position, float radius, bool edgeMode,
                     Keep keep, Visit visit)
{
    // The table query only narrows the field to candidate numbers. Each one is measured again
    // below, so the exact reach is decided here and not by the trees.
    Array<int> numbers;
    table.getEntityNumbersInRadius(position, radius, edgeMode, numbers);
    for (int number : numbers) {
        Entity* entity = table.getSlots()[number].entity;
        // Empty slots and entities on a negative level never reach keep or visit.
        if (!entity || entity->getPosition().level < 0 || !keep(entity))
            continue;
        const float reach = radius + (edgeMode ? entity->getRadius() : 0.0f);
        // visit runs only for entities within reach, and its false lets the search go on. In edge
        // mode a radius of 0.1 and an entity radius of 0.4 give a reach of 0.5.
        if (entity->getPosition().getDistanceTo(position) <= reach && visit(entity))
            return true;
    }
    return false;
}

template <typename Visit>
bool anyEntityNear(const EntityTable& table, const Position& position, float radius, bool edgeMode,
                   Visit visit)
{
    const auto anyEntity = [](Entity*) { return true; };
    return anyEntityNearIf(table, position, radius, edgeMode, anyEntity, visit);
}

bool isOfClass(const Entity* entity, const char* name)
{
    // Climbs from the entity's own class through its bases, so entities of derived classes match
    // too.
    for (const ClassInfo* info = entity->getClassInfo(); info; info = info->getBase())
        if (info->getName() == name)
            return true;
    return false;
}

bool usesCollision()
{
    // Without game rules there is no collision, which makes isClearFor accept every position for a
    // non-null entity.
    return gGameRules && gGameRules->useCollision;
}

} // namespace

namespace {

// Free of the map's blocking (unless skipped) and of every other solid
// entity within 0.1 units; with a room, also within the entity's own radius.
bool isClearFor(EntityTable& table, const Position& position, Entity* entity, int mask, bool skipMapTest,
                bool room)
{
    // This test comes first: without an entity the answer is false even when collision is switched
    // off.
    if (!entity)
        return false;
    // Bit 7: the entity ignores blocking.
    if (entity->isFlagSet(EntityFlagBitIgnoresBlocking) || !usesCollision())
        return true;
    // A mask of 0 stands for the entity's own collision mask; any other value replaces it for both
    // the map and the entity tests.
    if (mask == 0)
        mask = entity->getCollisionMask();
    Position snapped(position);
    snapped.snapToGrid();
    // The map is asked only when bit 0 of the mask is set, and then for the entity's whole radius
    // rather than for a point.
    if (!skipMapTest && (mask & 1) && gWorld && gWorld->isAreaBlocked(snapped, entity->getRadius()))
        return false;
    const auto solid = [&](Entity* other) { return other != entity && other->isSolidFor(mask); };
    if (anyEntityNear(table, snapped, 0.1f, true, solid))
        return false;
    // The wider pass keeps whole bodies apart. With an entity radius of 0.5 and a neighbour of
    // radius 0.3, the first pass refuses centres up to 0.4 apart, this one up to 0.8.
    return !room || !anyEntityNear(table, snapped, entity->getRadius(), true, solid);
}

} // namespace

bool EntityTable::isPositionClear(const Position& position, Entity* entity, int mask, bool skipMapTest)
{
    return isClearFor(*this, position, entity, mask, skipMapTest, false);
}

bool EntityTable::isPositionFreeOfLoot(const Position& position)
{
    Position snapped(position);
    snapped.snapToGrid();
    // Loot is tested as a point against the map, and only ground items and chests count as
    // occupants; other entities may stand there.
    if (gWorld && gWorld->isPositionBlocked(snapped))
        return false;
    return !anyEntityNear(*this, snapped, 0.05f, false, [](Entity* other) {
        return isOfClass(other, "ItemGround") || isOfClass(other, "Chest");
    });
}

bool EntityTable::isPositionRoomy(const Position& position, Entity* entity, int mask)
{
    return isClearFor(*this, position, entity, mask, false, true);
}

namespace {

// The border cells of ring n of tiles around position, row by row; the
// first that accept takes gives out.
template <typename Accept>
bool searchRing(const Position& position, int ring, bool otherLevels, Position& out, Accept accept)
{
    // The tile size comes from the game rules, so without them no ring has any cells.
    if (ring < 0 || !gGameRules)
        return false;
    const float tile = gGameRules->tileSize;
    for (int row = -ring; row <= ring; ++row) {
        for (int column = -ring; column <= ring; ++column) {
            // Skipping the inside leaves cells of smaller rings to earlier calls: ring 1 tests 8
            // of its 9 cells, ring 2 tests 16 of 25. Ring 0 is the centre cell alone.
            if (column != -ring && column != ring && row != -ring && row != ring)
                continue;
            const Position candidate =
                position + Vector2(static_cast<float>(column) * tile, static_cast<float>(row) * tile);
            if (candidate.level == -1 || (!otherLevels && candidate.level != position.level))
                continue;
            if (accept(candidate)) {
                // out is written only on success, so a failed search leaves the caller's value as
                // it was.
                out = candidate;
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool EntityTable::findOpenPositionInRing(const Position& position, int ring, Position& out, Entity* entity,
                                         bool lootMode, bool otherLevels, int mask)
{
    // In loot mode entity and mask play no part. Otherwise a null entity makes every candidate
    // fail, because isPositionClear refuses it.
    return searchRing(position, ring, otherLevels, out, [&](const Position& candidate) {
        return lootMode ? isPositionFreeOfLoot(candidate) : isPositionClear(candidate, entity, mask, false);
    });
}

bool EntityTable::findRoomyPosition(const Position& position, int rings, Position& out, Entity* entity,
                                    int mask)
{
    Position snapped(position);
    snapped.snapToGrid();
    // Rings grow outward, so a nearer ring wins, but within a ring the order is by row: ring 1
    // tries its corner, 1.41 tiles away, before the edge cell 1 tile away. A negative rings
    // searches nothing.
    for (int ring = 0; ring <= rings; ++ring)
        if (searchRing(snapped, ring, false, out,
                       [&](const Position& candidate) { return isPositionRoomy(candidate, entity, mask); }))
            return true;
    return false;
}

bool EntityTable::findOpenPosition(const Position& position, int rings, Position& out, Entity* entity,
                                   bool lootMode, bool otherLevels, bool fallBack, int mask)
{
    if (!otherLevels && !(gWorld && gWorld->isLevelLoaded(position.level))) {
        // Nothing to test against yet: the caller's spot stands as given.
        if (fallBack)
            out = position;
        return fallBack;
    }
    Position snapped(position);
    snapped.snapToGrid();
    for (int ring = 0; ring <= rings; ++ring)
        if (findOpenPositionInRing(snapped, ring, out, entity, lootMode, otherLevels, mask))
            return true;
    // With fallBack the result is true even when every cell failed, so true alone does not prove
    // that out is free. Callers that need a tested spot pass false, as relocateBlockedEntities
    // does.
    if (fallBack)
        out = snapped;
    return fallBack;
}

bool EntityTable::isLineBlocked(const Position& from, const Position& to, int mask, Entity* self,
                                Entity* ignored, Entity** blocker)
{
    // Cleared before any return, so a line stopped by the map reports true with a null blocker;
    // only an entity fills it in.
    if (blocker)
        *blocker = nullptr;
    if (!gGameRules)
        return false;
    const bool sight = mask == CollisionMaskSight;
    if (gGameRules->canAlwaysSeeInSameLevel && sight && from.level == to.level)
        return false;

    const Vector2 d = to - from;
    const float cell = gGameRules->gridSize;
    float steps = 0.0f;
    // Steps are counted along the longer axis so that no step exceeds one cell on either axis. For
    // d = (3, 1) and a cell of 0.5 that is 6 steps of about (0.5, 0.17).
    if (cell > 0.0f)
        steps = std::fabs(d.x) >= std::fabs(d.y) ? std::fabs(d.x) / cell : std::fabs(d.y) / cell;
    const Vector2 step = steps > 0.0f ? Vector2(d.x / steps, d.y / steps) : d;
    // Rounding up covers a partial last step: 1.3 units at a cell of 0.5 give 2.6 steps, so points
    // at 0.5, 1.0 and then the end. A line of no length has no points, and the start itself is not
    // sampled.
    const int count = static_cast<int>(std::ceil(steps));
    if (gWorld) {
        Position point(from);
        for (int i = 0; i < count; ++i) {
            // The last step lands exactly on the end so rounding never skips it.
            point = i == count - 1 ? to : point + step;
            Position snapped(point);
            snapped.snapToGrid();
            if (sight ? gWorld->isPositionSightBlocked(snapped) : gWorld->isAreaBlocked(snapped, 0.0f))
                return true;
        }
    }
    // Entities are considered only on behalf of self; without it the map alone decides.
    if (!self)
        return false;
    Entity* found = nullptr;
    // The cheap tests of the candidate first: most do not block at all.
    auto blocks = [&](Entity* other) {
        return other != self && other != ignored && other->isSolidFor(mask) &&
               (!sight || other->blocksSight(false));
    };
    // The circle is centred on self and as wide as the line is long, which covers the line when
    // self stands at from. The first entity found touching the segment ends the search and need
    // not be the one closest to from.
    anyEntityNearIf(*this, self->getPosition(), d.length(), true, blocks, [&](Entity* other) {
        if (!isNearSegment(from, to, other->getPosition(), other->getRadius()))
            return false;
        found = other;
        return true;
    });
    if (!found)
        return false;
    if (blocker)
        *blocker = found;
    return true;
}

void EntityTable::relocateBlockedEntities(int level)
{
    if (!gGameRules || !gWorld || level < 0 || level >= gWorld->getNumLevels())
        return;
    const int widthInCells =
        gGameRules->gridSize > 0.0f ? static_cast<int>(gGameRules->levelWidth / gGameRules->gridSize) : 0;
    auto relocate = [&](Entity* entity, int rings) {
        // Clearness is judged with the teleport mask instead of the entity's own, here and in the
        // search, so a spot that passes one passes the other.
        if (isPositionClear(entity->getPosition(), entity, CollisionMaskTeleport, false))
            return;
        Position found;
        // fallBack is false, so an entity with no free spot in range stays where it is instead of
        // being warped to an untested one.
        if (findOpenPosition(entity->getPosition(), rings, found, entity, false, false, false,
                             CollisionMaskTeleport))
            entity->warp(found, true);
    };
    for (Player* player : links.roster.players)
        if (player && player->getPosition().level == level)
            relocate(player, widthInCells);
    // A copy of the level's numbers: relocation moves entities in the tree.
    Array<int> numbers;
    getEntityNumbersOnLevel(level, numbers);
    for (int number : numbers) {
        // The slot is looked up afresh for each number, and the level tested again, because
        // earlier warps may have changed what the copied list describes.
        Entity* entity = getSlots()[number].entity;
        if (entity && entity->isMovable() && entity->getPosition().level == level)
            relocate(entity, widthInCells * 2);
    }
}

void EntityTable::leaveDeadBody(Entity* entity)
{
    if (!entity)
        return;
    // The body is made first, while the entity and its position can still be read.
    entity->createDeadBody(entity->getPosition());
    removeEntity(entity, false);
}
