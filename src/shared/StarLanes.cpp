// How world generation links levels: grid neighbours and their edge kinds,
// the one opening between two adjacent Areas, dungeon stairs, and the star
// lanes and wormholes that join a galaxy into one connected whole.
// Every draw is on stream 1, in a fixed order.
#include "shared/StarLanes.h"

#include <cmath>

#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Section.h"
#include "shared/World.h"

namespace {

const int worldStream = 1;

// The slots run in a ring round the cell, starting at the upper left: slot 0 is (-1, +1), slot 1
// is (0, +1), slot 3 is (+1, 0). Slots four apart point opposite ways, which getOppositeSlot
// relies on, so the order of both tables must stay.
const int slotColumn[LevelNeighborCount] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int slotRow[LevelNeighborCount] = {1, 1, 1, 0, -1, -1, -1, 0};

// targetConnector is the index the matching end has, or is about to get, in the target's connector
// list. Callers therefore read both connector counts before they add either end.
void addConnector(Level* level, const Position& position, int target, int targetConnector,
                  bool down, int type)
{
    LevelPointConnector connector;
    connector.position = position;
    connector.targetLevel = target;
    connector.targetConnector = targetConnector;
    connector.down = down;
    connector.type = type;
    level->connectors.push_back(connector);
}

float galaxyDistance(const Vector2& a, const Vector2& b)
{
    return (a - b).length();
}

} // namespace

void getSlotOffset(int slot, int& dColumn, int& dRow)
{
    dColumn = 0;
    dRow = 0;
    if (slot < 0 || slot >= LevelNeighborCount)
        return;
    dColumn = slotColumn[slot];
    dRow = slotRow[slot];
}

// Searches the tables, so (0, 0) and offsets of two or more cells match nothing and give
// LevelNoSlot.
int getOffsetSlot(int dColumn, int dRow)
{
    for (int slot = 0; slot < LevelNeighborCount; ++slot)
        if (slotColumn[slot] == dColumn && slotRow[slot] == dRow)
            return slot;
    return LevelNoSlot;
}

// ---- Direction tables ----

int World::getOppositeSlot(int slot)
{
    // Half a turn round the ring: slot 6 gives 10 % 8 = 2. The second step lifts a negative
    // remainder back into 0 .. 7.
    return ((slot + 4) % 8 + 8) % 8;
}

// Corner slots share no edge and give LevelNoEdge, on which linkNeighbors stops after storing the
// neighbour pointers.
int World::getSlotEdgeOf(int slot)
{
    switch (slot) {
    case 1: return BlockEdgeTop;
    case 7: return BlockEdgeLeft;
    case 3: return BlockEdgeRight;
    case 5: return BlockEdgeBottom;
    default: return LevelNoEdge;
    }
}

int World::getOppositeEdge(int edge)
{
    switch (edge) {
    case BlockEdgeTop: return BlockEdgeBottom;
    case BlockEdgeBottom: return BlockEdgeTop;
    case BlockEdgeLeft: return BlockEdgeRight;
    case BlockEdgeRight: return BlockEdgeLeft;
    default: return LevelNoEdge;
    }
}

// An unknown edge gives 1, the same answer as the top edge, so the result cannot be used to tell
// whether the edge was valid.
int World::getEdgeSlot(int edge)
{
    switch (edge) {
    case BlockEdgeTop: return 1;
    case BlockEdgeLeft: return 7;
    case BlockEdgeRight: return 3;
    case BlockEdgeBottom: return 5;
    default: return 1;
    }
}

// Adds the two steps as offsets: slots 1 and 3 give (0, 1) + (1, 0) = (1, 1), slot 2. Steps that
// cancel out, such as 1 and 5, or that lead two cells away give LevelNoSlot.
int World::composeSlotsOf(int i, int j)
{
    if (i < 0 || i >= LevelNeighborCount || j < 0 || j >= LevelNeighborCount)
        return LevelNoSlot;
    return getOffsetSlot(slotColumn[i] + slotColumn[j], slotRow[i] + slotRow[j]);
}

int World::getSlotBetween(const Level* a, const Level* b)
{
    if (!a || !b)
        return LevelNoSlot;
    return getOffsetSlot(b->gridColumn - a->gridColumn, b->gridRow - a->gridRow);
}

// ---- Grid neighbours ----

void World::linkNeighbors(Level* a, Level* b, LevelEdgeType kind)
{
    if (!a || !b || a == b)
        return;
    const int slot = getSlotBetween(a, b);
    if (slot == LevelNoSlot)
        return; // not grid neighbours: there is no slot to write
    // Both sides are written together to keep the link mutual: with b in a's slot 2, a goes into
    // b's slot 6.
    a->setNeighbor(slot, b);
    b->setNeighbor(getOppositeSlot(slot), a);
    const int ea = getSlotEdgeOf(slot);
    if (ea == LevelNoEdge)
        return;
    const int eb = getOppositeEdge(ea);
    // A shared Area overrides the requested kind, so the edge between its levels stays
    // LevelEdgeTypeSameArea even when Closed or Bottleneck is asked for. Two levels without an
    // Area also count as sharing one.
    if (a->area == b->area || kind == LevelEdgeTypeSameArea) {
        a->edgeTypes[ea] = LevelEdgeTypeSameArea;
        b->edgeTypes[eb] = LevelEdgeTypeSameArea;
    } else if (kind == LevelEdgeTypePotential) {
        a->edgeTypes[ea] = LevelEdgeTypePotential;
        b->edgeTypes[eb] = LevelEdgeTypePotential;
        addPotentialConnection(a, b);
    } else if (kind == LevelEdgeTypeBottleneck) {
        a->edgeTypes[ea] = LevelEdgeTypeBottleneck;
        b->edgeTypes[eb] = LevelEdgeTypeBottleneck;
        // When a is level 0 the opening stays 3 and nothing is drawn. Otherwise, with 8 blocks per
        // row, inner is 6 and the result lies in 1 .. 6. Swapping a and b can therefore change how
        // far the random stream moves.
        int opening = 3;
        if (a->index != 0) {
            // Never a corner block: 1 .. blocks per row - 2.
            const int inner = Level::getBlocksPerRow() - 2;
            opening = inner > 0 ? 1 + randomInt(inner, worldStream) : 1;
        }
        // Both levels store the same number, so the two halves of the opening line up across the
        // shared edge.
        a->edgeOpenings[ea] = opening;
        b->edgeOpenings[eb] = opening;
        if (a->area && b->area) {
            if (!a->area->isLinkedTo(b->area))
                a->area->addLinkedArea(b->area);
            if (!b->area->isLinkedTo(a->area))
                b->area->addLinkedArea(a->area);
        }
    } else {
        a->edgeTypes[ea] = LevelEdgeTypeClosed;
        b->edgeTypes[eb] = LevelEdgeTypeClosed;
    }
}

void World::addPotentialConnection(Level* a, Level* b)
{
    // The pair matches in either order, because linkGridNeighbors meets side-by-side levels twice,
    // once from each of them. A duplicate would give that pair a double chance in
    // resolvePotentialConnections.
    for (const PotentialConnection& c : potentialConnections)
        if ((c.a == a && c.b == b) || (c.a == b && c.b == a))
            return;
    potentialConnections.push_back(PotentialConnection{a, b});
}

void World::getPotentialConnections(const Area* areaA, const Area* areaB,
                                    Array<PotentialConnection>& out) const
{
    out.clear();
    for (const PotentialConnection& c : potentialConnections) {
        const Area* x = c.a->area;
        const Area* y = c.b->area;
        if ((x == areaA && y == areaB) || (x == areaB && y == areaA))
            out.push_back(c);
    }
}

void World::linkLevels()
{
    if (connectNeighborLevels)
        linkGridNeighbors();
    if (addStarLanesFlag)
        addStarLanes();
}

void World::linkGridNeighbors()
{
    TempWorldData* grid = layoutGrid;
    if (!grid)
        return;
    const int width = grid->getWidth();
    for (int row = 0; row < grid->rowCount; ++row) {
        // The stored bounds are the cells just outside the occupied span, hence the + 1 and - 1
        // below. An untouched row stores -1 on both sides, giving first 0 and last -2, so the
        // column loop does not run. The edge marker must be tested first, as it is no column.
        const int left = grid->getStoredRowLeft(row);
        const int right = grid->getStoredRowRight(row);
        const int first = left == TempWorldData::edgeMarker ? 0 : left + 1;
        const int last = right == TempWorldData::edgeMarker ? width - 1 : right - 1;
        for (int column = first; column <= last; ++column) {
            Level* level = grid->getLevel(column, row);
            if (!level)
                continue;
            // Left, right and the three cells of the row above are enough: linkNeighbors writes
            // both sides, so the links to the row below were made when that row was visited. Empty
            // cells arrive as null and are ignored there.
            static const int offsets[5][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
            for (const auto& offset : offsets)
                linkNeighbors(level, grid->getLevel(column + offset[0], row + offset[1]),
                              LevelEdgeTypePotential);
        }
    }
    // Complete the corners: each pass can only fill empty slots, so the
    // passes end; the bound guards against a level that keeps reporting a
    // link it cannot make.
    const int maxPasses = numLevels * LevelNeighborCount + 1;
    for (int pass = 0;; ++pass) {
        if (pass >= maxPasses) {
            logWarning(formatString("World: neighbour completion stopped after %d passes", pass));
            break;
        }
        bool linked = false;
        for (Level* level : levels)
            if (level && level->linkIndirectNeighbors())
                linked = true;
        if (!linked)
            break;
    }
}

void World::resolvePotentialConnections()
{
    Array<PotentialConnection> pairs;
    // The list does not grow during this loop, since linkNeighbors adds to it for the Potential
    // kind alone and the calls here pass Closed and Bottleneck.
    for (size_t i = 0; i < potentialConnections.size(); ++i) {
        Area* areaA = potentialConnections[i].a->area;
        Area* areaB = potentialConnections[i].b->area;
        // Areas that refuse each other are passed over without a draw, and their edges keep the
        // Potential kind.
        if (!areaA || !areaB || !areaA->canLinkTo(areaB) || !areaB->canLinkTo(areaA))
            continue;
        getPotentialConnections(areaA, areaB, pairs);
        if (pairs.empty())
            continue;
        // Chosen before any edge changes. With three touching pairs and open = 1, all three are
        // closed first and then pair 1 becomes the bottleneck; the other order would close the
        // opening again. The bottleneck may make a second draw, for its position.
        const int open = randomInt(static_cast<int>(pairs.size()), worldStream);
        for (const PotentialConnection& c : pairs)
            linkNeighbors(c.a, c.b, LevelEdgeTypeClosed);
        linkNeighbors(pairs[open].a, pairs[open].b, LevelEdgeTypeBottleneck);
    }
}

// ---- Dungeon stairs ----

bool World::linkDungeonLevel(Level* parent, Level* child, Section* section)
{
    // Appending comes first, so a full world leaves both levels unchanged and the child with the
    // caller.
    if (!parent || !child || !appendLevel(child))
        return false;
    // Both counts are taken before either stair is added. With 2 connectors on the parent and none
    // on the child, the parent's new connector 2 points at the child's connector 0, which points
    // back at 2.
    const int parentCount = parent->getNumConnectors();
    const int childCount = child->getNumConnectors();
    addConnector(parent, parent->getDownPosition(), child->index, childCount, true,
                 LevelConnectorLane);
    addConnector(child, child->getUpPosition(), parent->index, parentCount, false,
                 LevelConnectorLane);
    child->isDungeon = true;
    child->parentLevel = parent;
    // This step can hang further levels below the child, so it runs after the child's own stairs
    // and parent are set. Its outcome does not affect the result returned here.
    if (section)
        section->addAreaChain(child);
    return true;
}

// ---- Star lanes ----

void World::resetComponents()
{
    // Each level starts as its own component, whose id is the level's index. Later merges reuse
    // these ids, so componentMembers keeps numLevels entries and merged ones are left empty.
    componentOf.clear();
    componentMembers.clear();
    for (int i = 0; i < numLevels; ++i) {
        componentOf.push_back(i);
        Array<int> members;
        members.push_back(i);
        componentMembers.push_back(members);
    }
    componentCount = numLevels;
}

// Gives -1 for an index unknown to the last reset, which mergeComponents ignores.
int World::getComponentOf(int levelIndex) const
{
    if (levelIndex < 0 || levelIndex >= static_cast<int>(componentOf.size()))
        return -1;
    return componentOf[levelIndex];
}

// With useSystemIndex off the flag stays false and the searches scan the level list instead.
void World::buildSystemIndex()
{
    systemIndexBuilt = false;
    if (!useSystemIndex)
        return;
    systemIndex.buildFromLevels(levels);
    systemIndexBuilt = true;
}

void World::clearSystemIndex()
{
    systemIndex = SystemIndex();
    systemIndexBuilt = false;
}

Level* World::findNearestSystem(const Vector2& position, const Level* skip1,
                                const Level* skip2) const
{
    auto eligible = [&](const Level* level) {
        return level && level != skip1 && level != skip2 && !level->isSecretLevel();
    };
    // Levels appended after the index was built are not in it: scan then.
    if (systemIndexBuilt && systemIndex.size() == static_cast<int>(levels.size())) {
        const int found = systemIndex.findNearest(position, [&](int i) { return eligible(levels[i]); });
        return found < 0 ? nullptr : levels[found];
    }
    Level* best = nullptr;
    float bestDistance = 0.0f;
    for (Level* level : levels) {
        if (!eligible(level))
            continue;
        const float distance = galaxyDistance(position, level->galaxyPosition);
        // The strict comparison keeps the earlier level when two are equally far away.
        if (!best || distance < bestDistance) {
            best = level;
            bestDistance = distance;
        }
    }
    return best;
}

Level* World::findNearestSystemOf(const Level* level, const Level* skip) const
{
    if (!level)
        return nullptr;
    return findNearestSystem(level->galaxyPosition, level, skip);
}

// Unlike findNearestSystem, this accepts secret levels, so the joining loop in addStarLanes can
// reach them too.
Level* World::findNearestOtherComponent(const Level* level) const
{
    if (!level)
        return nullptr;
    const int own = getComponentOf(level->index);
    auto eligible = [&](const Level* other) {
        return other && getComponentOf(other->index) != own;
    };
    if (systemIndexBuilt && systemIndex.size() == static_cast<int>(levels.size())) {
        const int found = systemIndex.findNearest(level->galaxyPosition,
                                                  [&](int i) { return eligible(levels[i]); });
        return found < 0 ? nullptr : levels[found];
    }
    Level* best = nullptr;
    float bestDistance = 0.0f;
    for (Level* other : levels) {
        if (!eligible(other))
            continue;
        const float distance = galaxyDistance(level->galaxyPosition, other->galaxyPosition);
        if (!best || distance < bestDistance) {
            best = other;
            bestDistance = distance;
        }
    }
    return best;
}

namespace {

// How far along direction from the centre a lane's gate may stand: its
// distance, shortened where the line would leave the level's cells, a tile
// short of the edge. Past the edge every cell is solid, so a gate there is
// one no ship can reach, and a system whose lanes all lie there is a trap.
float reachableDistance(const Vector2& centre, const Vector2& direction, float distance)
{
    if (!gGameRules)
        return distance;
    const float margin = gGameRules->tileSize;
    const float limits[2] = {gGameRules->levelWidth, gGameRules->levelHeight};
    const float from[2] = {centre.x, centre.y};
    const float along[2] = {direction.x, direction.y};
    for (int axis = 0; axis < 2; ++axis) {
        // Skips an axis with no room between its margins, and one the line does not move along,
        // which would divide by zero.
        if (limits[axis] <= 2.0f * margin || along[axis] == 0.0f)
            continue;
        // With a width of 100, a margin of 2, a centre at 50 and a direction of 0.5, the edge is
        // 98 and the room 48 / 0.5 = 96. A direction of -0.5 gives (2 - 50) / -0.5 = 96 as well.
        const float edge = along[axis] > 0.0f ? limits[axis] - margin : margin;
        const float room = (edge - from[axis]) / along[axis];
        // The smaller room of the two axes wins. A negative room means the start already lies
        // beyond that edge, and it is ignored.
        if (room >= 0.0f && room < distance)
            distance = room;
    }
    return distance;
}

} // namespace

void World::addStarLane(Level* a, Level* b, int type)
{
    // A refused lane returns before the draws below, so whether two levels are already joined
    // affects every later draw on the stream.
    if (!a || !b || a == b || a->hasConnectorTo(b->index))
        return;
    const int countA = a->getNumConnectors();
    const int countB = b->getNumConnectors();

    // Turned 45 degrees so the ends of different lanes rarely meet.
    Vector2 direction = b->galaxyPosition - a->galaxyPosition;
    direction.normalize();
    direction.rotate(45.0f);
    direction.normalize();

    const float outDistance = gGameRules ? gGameRules->outOfLevelDistance : 0.0f;
    const Vector2 centre = gGameRules ? Vector2(gGameRules->levelWidth * 0.5f,
                                                 gGameRules->levelHeight * 0.5f)
                                       : Vector2();
    // The gate stands at 85 to 95 percent of outOfLevelDistance, cut to the level's cells. End b
    // draws its own distance and uses the reversed direction, so the order of these two draws must
    // stay.
    const float distanceA =
        reachableDistance(centre, direction, outDistance * randomRange(0.85f, 0.95f, worldStream));
    Position positionA(a->index, centre + direction * distanceA);
    positionA.snapToGrid();
    const float distanceB =
        reachableDistance(centre, -direction, outDistance * randomRange(0.85f, 0.95f, worldStream));
    Position positionB(b->index, centre - direction * distanceB);
    positionB.snapToGrid();

    addConnector(a, positionA, b->index, countB, false, type);
    addConnector(b, positionB, a->index, countA, false, type);

    mergeComponents(getComponentOf(a->index), getComponentOf(b->index));
}

void World::mergeComponents(int componentA, int componentB)
{
    if (componentA < 0 || componentB < 0 || componentA == componentB)
        return;
    // Component B is emptied into A, and A's id survives. The equality check above matters here:
    // with one id for both, the loop would append to the list it is walking.
    for (int member : componentMembers[componentB]) {
        componentOf[member] = componentA;
        componentMembers[componentA].push_back(member);
    }
    componentMembers[componentB].clear();
    --componentCount;
}

void World::addStarLanes()
{
    resetComponents();
    // Every search below is a nearest-system question over fixed positions.
    buildSystemIndex();
    for (int r = 0; r < numLevels; ++r) {
        Level* level = levels[r];
        Level* nearest = findNearestSystemOf(level, nullptr);
        addStarLane(level, nearest, LevelConnectorLane);
        // This chance is drawn even if no nearest system was found; addStarLane ignores a null
        // level.
        if (randomFloat(1.0f, worldStream) < extraShortStarLaneChance)
            addStarLane(level, findNearestSystem(level->galaxyPosition, level, nearest),
                        LevelConnectorLane);
        // The random pick may be the level itself or one already joined to it, in which case
        // addStarLane adds nothing.
        if (randomFloat(1.0f, worldStream) < extraRandomStarLaneChance)
            addStarLane(level, getLevel(randomInt(numLevels, worldStream)),
                        LevelConnectorWormhole);
    }

    // Join what is left with wormholes, one component at a time.
    int stalled = 0;
    // c walks round the component ids, skipping those emptied by merges. A successful round lowers
    // componentCount by one, so four components need three joins.
    for (int c = 0; componentCount > 1 && numLevels > 0; ++c) {
        const Array<int>& members = componentMembers[c % numLevels];
        if (members.empty())
            continue;
        Level* member = levels[members[randomInt(static_cast<int>(members.size()), worldStream)]];
        Level* target = findNearestOtherComponent(member);
        const int before = componentCount;
        if (target && member->hasConnectorTo(target->index)) {
            // Joined already (dungeon stairs): a lane would be refused and
            // the loop would never end, so count them as one component.
            mergeComponents(getComponentOf(member->index), getComponentOf(target->index));
        } else {
            addStarLane(member, target, LevelConnectorWormhole);
        }
        // Any join resets the counter, so the loop gives up only after more than numLevels failed
        // attempts in a row.
        if (componentCount < before) {
            stalled = 0;
        } else if (++stalled > numLevels) {
            logWarning(formatString("World: star lanes left %d unjoined clusters", componentCount));
            break;
        }
    }
    // Positions or levels may change after this, so later searches must not use the old index.
    clearSystemIndex();
}

// Gates, wormholes and secret gates have fixed object names; other connectors take theirs from the
// Area of the level they stand in. Star lanes are added with down false, so a plain lane uses
// upGateName just as stairs leading up do.
String World::getConnectorObjectName(const Level* target, const Level* level, bool down, int type)
{
    switch (type) {
    case LevelConnectorGate: return "ObjectGate";
    case LevelConnectorWormhole: return "ObjectWormhole";
    case LevelConnectorSecretGate: return "ObjectSecretGate";
    default: break;
    }
    if (!level || !level->area)
        return String();
    if (!down)
        return level->area->upGateName;
    // Stairs down within one Area use its downGateName. A different Area below, or a null target,
    // gives the entrance gate.
    if (target && target->area == level->area)
        return level->area->downGateName;
    return level->area->entranceGateName;
}
