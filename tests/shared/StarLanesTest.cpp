// Links between levels: direction tables, grid-neighbour edge kinds, the one
// opening between two Areas, dungeon stairs and star lanes, on small
// hand-built worlds (no sections, no database worlds).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "LevelTestEnvironment.h"
#include "rules/GameEnums.h"
#include "shared/GalaxyShape.h"
#include "shared/StarLanes.h"
#include "shared/World.h"

namespace {

// Gives each test an empty World that it fills by hand. Levels are added either as cells of a grid
// or as systems at a galaxy position, and the linking methods of World are then called on them
// directly. Tests that try many seeds empty the same World with reset() instead of creating
// another.
class StarLanesTest : public LevelEnvironment {
  protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp would return from that function alone. The wrapper
        // passes it on, so this one stops as well.
        ASSERT_NO_FATAL_FAILURE(LevelEnvironment::SetUp());
        // Points the global at the fixture's own World, so code that goes through the global sees
        // the same levels as the test.
        gLevelWorldLink = &links;
    }
    void TearDown() override
    {
        // Done before the base teardown, while the environment that the levels were made in still
        // exists.
        links.reset(); // the world owns its levels
        LevelEnvironment::TearDown();
    }

    Level* addLevel(Area* area, int column, int row)
    {
        Level* level = new Level;
        level->area = area;
        level->gridColumn = column;
        level->gridRow = row;
        // Appending gives the level its index and hands over ownership, so tests keep the returned
        // pointer just until the next reset() and do not delete it.
        links.appendLevel(level);
        return level;
    }

    Level* addSystem(float x, float y, Area* area = nullptr)
    {
        // Column and row -1 keep the system off the grid; its place is given by galaxyPosition
        // alone.
        Level* level = addLevel(area, -1, -1);
        level->galaxyPosition = Vector2(x, y);
        return level;
    }

    // Every level reaches every other through its connectors.
    bool connectorsJoinAll() const
    {
        // An empty world counts as joined. The search below starts at level 0, which must exist.
        if (links.getNumLevels() == 0)
            return true;
        std::set<int> seen{0};
        Array<int> stack{0};
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            for (const LevelPointConnector& c : links.getLevel(i)->connectors)
                if (seen.insert(c.targetLevel).second)
                    stack.push_back(c.targetLevel);
        }
        // One start is enough because connectors are made in pairs, one at each end: if level 0
        // reaches all others, they also reach each other.
        return static_cast<int>(seen.size()) == links.getNumLevels();
    }

    World links;
};

TEST(StarLanesTables, ComposeSlotsMatchesTheGridOffsets)
{
    const int dash = LevelNoSlot;
    // Slots run clockwise from north-west: 0 is column -1, row +1, then 1 is north and 3 east. An
    // entry is the slot of both offsets added together. North-west then east is (-1, 1) + (1, 0) =
    // (0, 1), so [0][3] is 1. A sum of zero, or one that leads two cells away, has no slot.
    const int expected[8][8] = {
        {dash, dash, dash, 1, dash, 7, dash, dash}, {dash, dash, dash, 2, 3, dash, 7, 0},
        {dash, dash, dash, dash, dash, 3, dash, 1}, {1, 2, dash, dash, dash, 4, 5, dash},
        {dash, 3, dash, dash, dash, dash, dash, 5}, {7, dash, 3, 4, dash, dash, dash, 6},
        {dash, 7, dash, 5, dash, dash, dash, dash}, {dash, 0, 1, dash, 5, 6, dash, dash},
    };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(World::composeSlotsOf(i, j), expected[i][j]) << i << "," << j;
    // Indexes just outside 0 to 7 must give no slot rather than read past the table.
    EXPECT_EQ(World::composeSlotsOf(-1, 3), dash);
    EXPECT_EQ(World::composeSlotsOf(3, 8), dash);
}

TEST(StarLanesTables, SlotsAndEdges)
{
    struct Case {
        int slot, opposite, edge;
    };
    // Opposites lie four apart, modulo 8. Odd slots are sides and have an edge, while even slots
    // are corners and have none.
    const Case cases[] = {{0, 4, LevelNoEdge}, {1, 5, BlockEdgeTop},   {2, 6, LevelNoEdge},
                          {3, 7, BlockEdgeRight}, {4, 0, LevelNoEdge}, {5, 1, BlockEdgeBottom},
                          {6, 2, LevelNoEdge}, {7, 3, BlockEdgeLeft}};
    for (const Case& c : cases) {
        EXPECT_EQ(World::getOppositeSlot(c.slot), c.opposite) << c.slot;
        EXPECT_EQ(World::getSlotEdgeOf(c.slot), c.edge) << c.slot;
        // The way back from edge to slot exists for the four sides alone. The last check ties the
        // two tables together: the edge of the opposite slot must be the opposite of the edge.
        if (c.edge != LevelNoEdge) {
            EXPECT_EQ(World::getEdgeSlot(c.edge), c.slot);
            EXPECT_EQ(World::getSlotEdgeOf(World::getOppositeSlot(c.slot)),
                      World::getOppositeEdge(c.edge));
        }
    }
    // Pins the answers for values that are not edges. They differ: the opposite is LevelNoEdge,
    // while the slot falls back to 1, the one for the top edge.
    EXPECT_EQ(World::getOppositeEdge(7), LevelNoEdge);
    EXPECT_EQ(World::getEdgeSlot(9), 1);
}

TEST_F(StarLanesTest, SlotBetweenFollowsColumnsAndRowsNorthwards)
{
    Level* centre = addLevel(nullptr, 5, 5);
    // One column less and one row more gives slot 0, so rows grow northwards. The cases after it
    // follow the same numbering.
    EXPECT_EQ(World::getSlotBetween(centre, addLevel(nullptr, 4, 6)), 0);
    EXPECT_EQ(World::getSlotBetween(centre, addLevel(nullptr, 5, 6)), 1);
    EXPECT_EQ(World::getSlotBetween(centre, addLevel(nullptr, 6, 4)), 4);
    EXPECT_EQ(World::getSlotBetween(centre, addLevel(nullptr, 4, 5)), 7);
    // Two columns apart is no neighbour, and neither is the level itself.
    EXPECT_EQ(World::getSlotBetween(centre, addLevel(nullptr, 7, 5)), LevelNoSlot);
    EXPECT_EQ(World::getSlotBetween(centre, centre), LevelNoSlot);
}

TEST_F(StarLanesTest, LinkingLevelsThatAreNotNeighboursDoesNothing)
{
    Area* a = makeArea("");
    Level* x = addLevel(a, 0, 0);
    // Two columns from the first level, so they share neither an edge nor a corner.
    Level* y = addLevel(makeArea(""), 2, 0);
    links.linkNeighbors(x, y, LevelEdgeTypeBottleneck);
    // A missing neighbour is accepted and ignored, so callers may pass the result of a failed
    // lookup.
    links.linkNeighbors(x, nullptr, LevelEdgeTypeBottleneck);
    for (int slot = 0; slot < LevelNeighborCount; ++slot)
        EXPECT_EQ(x->neighbors[slot], -1);
    // The edge keeps its initial closed state and the areas stay unlinked, so the refused call has
    // left nothing half done.
    EXPECT_EQ(x->edgeTypes[BlockEdgeRight], LevelEdgeTypeClosed);
    EXPECT_TRUE(a->linkedAreas.empty());
}

TEST_F(StarLanesTest, SameAreaSidesWhateverKindIsAsked)
{
    Area* area = makeArea("");
    // The requested kind is ignored inside one area: even a request for a closed edge gives
    // LevelEdgeTypeSameArea on both sides. The area itself outlives each reset, which lets the
    // last check cover all four rounds.
    for (LevelEdgeType kind : {LevelEdgeTypeBottleneck, LevelEdgeTypeClosed, LevelEdgeTypePotential,
                               LevelEdgeTypeSameArea}) {
        links.reset();
        Level* west = addLevel(area, 3, 2);
        Level* east = addLevel(area, 4, 2);
        links.linkNeighbors(west, east, kind);
        EXPECT_EQ(west->neighbors[3], east->index);
        EXPECT_EQ(east->neighbors[7], west->index);
        EXPECT_EQ(west->edgeTypes[BlockEdgeRight], LevelEdgeTypeSameArea) << kind;
        EXPECT_EQ(east->edgeTypes[BlockEdgeLeft], LevelEdgeTypeSameArea) << kind;
    }
    // An area is not listed as linked to itself.
    EXPECT_TRUE(area->linkedAreas.empty());
}

TEST_F(StarLanesTest, DiagonalNeighboursGetSlotsButNoEdges)
{
    Level* a = addLevel(makeArea(""), 0, 0);
    Level* b = addLevel(makeArea(""), 1, 1);
    links.linkNeighbors(a, b, LevelEdgeTypeBottleneck);
    // One column east and one row north is slot 2, and the way back is slot 6. Slots are filled
    // for corners too, but there is no shared edge that could take the requested bottleneck.
    EXPECT_EQ(a->neighbors[2], b->index);
    EXPECT_EQ(b->neighbors[6], a->index);
    for (int edge = 0; edge < BlockEdgeCount; ++edge) {
        EXPECT_EQ(a->edgeTypes[edge], LevelEdgeTypeClosed);
        EXPECT_EQ(b->edgeTypes[edge], LevelEdgeTypeClosed);
    }
}

TEST_F(StarLanesTest, TownOpensAtBlockThreeOthersNeverAtACorner)
{
    // The fixture's levels are 4 blocks wide: inner blocks 1 and 2.
    ASSERT_EQ(Level::getBlocksPerRow(), 4);
    std::set<int> openings;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        links.reset();
        setRandomSeed(1, seed);
        // New areas in each round, so no link from an earlier seed is left in them.
        Level* town = addLevel(makeArea(""), 5, 0);
        Level* north = addLevel(makeArea(""), 5, 1);
        // Beside the north level but diagonal to the town, so its opening follows the general
        // rule.
        Level* east = addLevel(makeArea(""), 6, 1);
        links.linkNeighbors(town, north, LevelEdgeTypeBottleneck);
        EXPECT_EQ(town->edgeTypes[BlockEdgeTop], LevelEdgeTypeBottleneck);
        // The opening is fixed at 3 whatever the seed is, and both sides store the same block
        // number, since they describe the same gap.
        EXPECT_EQ(town->edgeOpenings[BlockEdgeTop], 3);
        EXPECT_EQ(north->edgeOpenings[BlockEdgeBottom], 3);
        EXPECT_TRUE(town->area->isLinkedTo(north->area));
        EXPECT_TRUE(north->area->isLinkedTo(town->area));

        links.linkNeighbors(north, east, LevelEdgeTypeBottleneck);
        const int opening = north->edgeOpenings[BlockEdgeRight];
        // Both sides must agree on the block, or a passage would lead into a wall. The block
        // itself is drawn from the inner ones.
        EXPECT_EQ(east->edgeOpenings[BlockEdgeLeft], opening);
        EXPECT_GE(opening, 1);
        EXPECT_LE(opening, 2);
        openings.insert(opening);
    }
    // The openings are gathered over all 200 seeds. A generator that kept giving the same block
    // would satisfy the range check above but fail here.
    EXPECT_EQ(openings.size(), 2u); // both inner blocks occur
}

TEST_F(StarLanesTest, EachPairOfAreasGetsExactlyOneOpening)
{
    // A spans three cells of row 0 and B the three above; C sits east of A.
    Area* a = makeArea("");
    Area* b = makeArea("");
    Area* c = makeArea("");
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        links.reset();
        // The areas are made once and outlive the reset of the World, so their links must be
        // emptied by hand. Otherwise the pairs would already count as linked when the next seed
        // starts.
        a->linkedAreas.clear();
        b->linkedAreas.clear();
        c->linkedAreas.clear();
        setRandomSeed(1, seed);
        Level* lower[3];
        Level* upper[3];
        for (int i = 0; i < 3; ++i) {
            lower[i] = addLevel(a, i, 0);
            upper[i] = addLevel(b, i, 1);
        }
        Level* side = addLevel(c, 3, 0);
        for (int i = 0; i < 3; ++i) {
            links.linkNeighbors(lower[i], upper[i], LevelEdgeTypePotential);
            // The same pair in the other order must not add a second candidate. Three pairs
            // between A and B and one between A and C make the 4 expected below.
            links.linkNeighbors(upper[i], lower[i], LevelEdgeTypePotential); // listed once
        }
        links.linkNeighbors(lower[2], side, LevelEdgeTypePotential);
        ASSERT_EQ(links.potentialConnections.size(), 4u);
        // Asking for a potential edge decides nothing yet. It is marked and listed until all
        // candidates are known, and resolvePotentialConnections() then chooses.
        EXPECT_EQ(lower[0]->edgeTypes[BlockEdgeTop], LevelEdgeTypePotential);

        links.resolvePotentialConnections();
        int bottlenecks = 0, closed = 0;
        for (int i = 0; i < 3; ++i) {
            const LevelEdgeType kind = lower[i]->edgeTypes[BlockEdgeTop];
            EXPECT_EQ(upper[i]->edgeTypes[BlockEdgeBottom], kind);
            // The comparison counts as 0 or 1, so the sums give how many of the three edges ended
            // as each kind.
            bottlenecks += kind == LevelEdgeTypeBottleneck;
            closed += kind == LevelEdgeTypeClosed;
        }
        // Of three candidates between A and B, one opens and the other two close. None may remain
        // potential.
        EXPECT_EQ(bottlenecks, 1);
        EXPECT_EQ(closed, 2);
        // A and C have a single candidate, so it must be the one that opens, whatever the seed.
        EXPECT_EQ(lower[2]->edgeTypes[BlockEdgeRight], LevelEdgeTypeBottleneck);
        EXPECT_EQ(side->edgeTypes[BlockEdgeLeft], LevelEdgeTypeBottleneck);
        // A is linked to B and C, once each, although it touches B in three places.
        EXPECT_EQ(a->linkedAreas.size(), 2u);
    }
}

TEST_F(StarLanesTest, AreasOfDifferentSectionsOpenOnlyAcrossStartOrEndAreas)
{
    Area* a = makeArea("");
    Area* b = makeArea("");
    // The pointer serves as a section that differs from null and must not be dereferenced: it does
    // not point to a Section.
    a->section = reinterpret_cast<Section*>(&links); // any two distinct owners
    b->section = nullptr;
    Level* x = addLevel(a, 0, 0);
    Level* y = addLevel(b, 0, 1);
    links.linkNeighbors(x, y, LevelEdgeTypePotential);
    links.resolvePotentialConnections();
    // The candidate is neither opened nor closed while the sections differ. It stays pending,
    // which is why a second resolve can still open it.
    EXPECT_EQ(x->edgeTypes[BlockEdgeTop], LevelEdgeTypePotential);

    // With both areas marked, the same candidate is accepted on the second call without linking
    // the levels again.
    a->crossSection = true;
    b->crossSection = true;
    links.resolvePotentialConnections();
    EXPECT_EQ(x->edgeTypes[BlockEdgeTop], LevelEdgeTypeBottleneck);
}

TEST_F(StarLanesTest, DungeonStairsPairUpAndDown)
{
    Area* surface = makeArea("");
    Area* deck = makeArea("");
    surface->entranceGateName = "Entrance";
    deck->downGateName = "Down";
    deck->upGateName = "Up";
    Level* top = addLevel(surface, 2, 2);
    // Created directly instead of through addLevel, because linkDungeonLevel appends the new level
    // to the World itself. Adding it beforehand would list it twice.
    Level* first = new Level;
    first->area = deck;
    // Area and depth are set before linking, so they are already known when the stairs are made.
    first->depth = 1;
    links.linkDungeonLevel(top, first, nullptr);
    Level* second = new Level;
    second->area = deck;
    second->depth = 2;
    links.linkDungeonLevel(first, second, nullptr);

    ASSERT_EQ(links.getNumLevels(), 3);
    EXPECT_EQ(first->index, 1);
    // The level below is found by index. The surface leads to 1, and that one to 2, so stairs down
    // form a chain.
    EXPECT_EQ(top->getLevelBelow(), 1);
    EXPECT_EQ(first->getLevelBelow(), 2);
    EXPECT_TRUE(first->isDungeon);
    EXPECT_EQ(second->parentLevel, first);
    // The root is found through more than one parent: from the second deck over the first to the
    // surface level.
    EXPECT_EQ(second->getDungeonRoot(), top);
    // Each connector names its partner's index in the other level's list.
    for (Level* level : {top, first, second})
        for (const LevelPointConnector& c : level->connectors) {
            EXPECT_EQ(c.type, LevelConnectorLane);
            // Follows a connector to its partner and checks that it leads back. One end goes down
            // and the other up, so the pair cannot have the same direction.
            const LevelPointConnector& back = links.getLevel(c.targetLevel)->connectors[c.targetConnector];
            EXPECT_EQ(back.targetLevel, level->index);
            EXPECT_NE(back.down, c.down);
        }

    // The gate stands in the level given second, and its area supplies the name: the surface uses
    // its entrance gate, a deck its down or up gate. The first argument is the level it leads to.
    EXPECT_EQ(World::getConnectorObjectName(first, top, true, 2), "Entrance");
    EXPECT_EQ(World::getConnectorObjectName(second, first, true, 2), "Down");
    EXPECT_EQ(World::getConnectorObjectName(first, second, false, 2), "Up");
    // Kinds 1, 3 and 4 have fixed object names that do not depend on the area, while the unlisted
    // kind 7 falls back to the area's gate just as 2 does. Without a level to stand in, the name
    // is empty.
    EXPECT_EQ(World::getConnectorObjectName(first, top, false, 1), "ObjectGate");
    EXPECT_EQ(World::getConnectorObjectName(first, top, false, 3), "ObjectWormhole");
    EXPECT_EQ(World::getConnectorObjectName(first, top, false, 4), "ObjectSecretGate");
    EXPECT_EQ(World::getConnectorObjectName(first, second, true, 7), "Down");
    EXPECT_EQ(World::getConnectorObjectName(first, nullptr, true, 2), "");
}

TEST_F(StarLanesTest, OneSystemGalaxyHasNoLanes)
{
    Level* only = addSystem(0, 0);
    // Both chances are at certainty, so any attempt at an extra lane would show. With no second
    // system there is nothing to join, and the single system is already one component.
    links.extraShortStarLaneChance = 1.0f;
    links.extraRandomStarLaneChance = 1.0f;
    links.addStarLanes();
    EXPECT_EQ(only->getNumConnectors(), 0);
    EXPECT_EQ(links.getComponentCount(), 1);
}

TEST_F(StarLanesTest, WithoutExtrasEverySystemLinksItsNearestAndWormholesJoinClusters)
{
    Area* space = makeArea("");
    Area* secret = makeArea("");
    secret->secretLevel = true;
    // Two tight clusters far apart, and a secret system next to the first.
    Level* a = addSystem(0, 0, space);
    Level* b = addSystem(10, 0, space);
    Level* c = addSystem(0, 12, space);
    // About 1.4 from a, so nearer to it than b is. That makes a the test for whether secret
    // systems are passed over.
    Level* hidden = addSystem(1, 1, secret);
    Level* d = addSystem(1000, 0, space);
    Level* e = addSystem(1011, 0, space);
    links.addStarLanes();

    EXPECT_EQ(links.getComponentCount(), 1);
    EXPECT_TRUE(connectorsJoinAll());
    // Each pair is a system and its nearest ordinary one. Where two systems choose each other, one
    // lane serves both.
    const std::pair<Level*, Level*> nearest[] = {{a, b}, {b, a}, {c, a}, {d, e}, {e, d}};
    for (const auto& pair : nearest) {
        bool found = false;
        for (const LevelPointConnector& lane : pair.first->connectors)
            found |= lane.targetLevel == pair.second->index && lane.type == LevelConnectorLane;
        EXPECT_TRUE(found) << pair.first->index << " -> " << pair.second->index;
    }
    // The secret system links to its own nearest, but nobody picks it.
    ASSERT_FALSE(hidden->connectors.empty());
    // The first connector is its own choice. Any further one may come from joining clusters, which
    // is why a wormhole is accepted below.
    EXPECT_EQ(hidden->connectors[0].targetLevel, a->index);
    for (const LevelPointConnector& lane : hidden->connectors)
        EXPECT_TRUE(lane.targetLevel == a->index || lane.type == LevelConnectorWormhole);
    int wormholes = 0;
    for (Level* level : {a, b, c, hidden, d, e})
        for (const LevelPointConnector& lane : level->connectors)
            wormholes += lane.type == LevelConnectorWormhole;
    // Every lane is seen from both ends, so one wormhole counts twice. More than two would mean
    // that clusters were joined after they were already connected.
    EXPECT_EQ(wormholes, 2); // one join between the clusters, two ends
}

TEST_F(StarLanesTest, RandomGalaxiesEndAsOneComponent)
{
    Area* space = makeArea("");
    Area* secret = makeArea("");
    secret->secretLevel = true;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        links.reset();
        setRandomSeed(1, seed);
        // Gives 1 to 40 systems: seed 39 makes 40 and seed 40 makes a single one, so the smallest
        // galaxy is included.
        const int count = 1 + static_cast<int>(seed % 40);
        for (int i = 0; i < count; ++i)
            addSystem(randomRange(-500, 500, 0), randomRange(-500, 500, 0),
                      i % 7 == 3 ? secret : space);
        // The two chances cycle with periods 3 and 2, so six successive seeds cover each
        // combination, including no extra lanes at all.
        links.extraShortStarLaneChance = (seed % 3) * 0.3f;
        links.extraRandomStarLaneChance = (seed % 2) * 0.1f;
        // Captures from here on, so the check below concerns messages from building the lanes.
        LogCapture log;
        links.addStarLanes();
        EXPECT_EQ(links.getComponentCount(), 1) << seed;
        EXPECT_TRUE(connectorsJoinAll()) << seed;
        EXPECT_TRUE(log.lines().empty()) << seed;
    }
}

// The system index must not change one answer or one lane: on galaxies of
// every shape, with crowded, coincident (all ties) and secret systems, the
// nearest searches and the lanes built are those of a full scan.
TEST_F(StarLanesTest, IndexedSearchesMatchTheFullScanOnGeneratedGalaxies)
{
    Area* space = makeArea("");
    Area* secret = makeArea("");
    secret->secretLevel = true;
    auto generate = [&](uint32_t seed, int shape) {
        links.reset();
        links.useSystemIndex = true;
        // Spreads the sizes between 1 and 250. For seed 31 it is 31 * 37 = 1147, modulo 250 is
        // 147, so 148 systems.
        const int count = 1 + static_cast<int>(seed * 37 % 250);
        for (int i = 0; i < count; ++i)
            addSystem(0, 0, i % 11 == 5 ? secret : space);
        GalaxySettings settings;
        settings.shape = shape;
        settings.galaxyWidth = 1000.0f;
        // Every third seed drops the minimum distance, which lets systems crowd together.
        settings.minDistanceBetweenSystems = seed % 3 == 0 ? 0.0f : 40.0f;
        // No tries: every system stays at the centre.
        settings.maxSystemPositionTries = seed % 5 == 0 ? 0 : 30;
        settings.seed = seed;
        setRandomSeed(1, seed);
        GalaxyShape::placeSystems(links.levels, settings);
        // Systems 13, 26 and so on take the exact position of the one before them. Equal distances
        // then force both searches to break ties in the same way.
        for (int i = 13; i < count; i += 13) // exact duplicates
            links.getLevel(i)->galaxyPosition = links.getLevel(i - 1)->galaxyPosition;
        links.extraShortStarLaneChance = 0.3f;
        links.extraRandomStarLaneChance = 0.05f;
    };
    // Writes the results of all searches into one string, so a single comparison covers a whole
    // galaxy. For each system it records the nearest, the next one with the nearest excluded, and
    // the nearest to a point beside it; -1 stands for none found.
    auto answers = [&]() {
        String out;
        auto id = [](const Level* level) { return level ? level->index : -1; };
        for (int i = 0; i < links.getNumLevels(); ++i) {
            Level* level = links.getLevel(i);
            Level* nearest = links.findNearestSystemOf(level, nullptr);
            Level* second = links.findNearestSystemOf(level, nearest);
            Level* atOffset = links.findNearestSystem(level->galaxyPosition + Vector2(25.0f, -7.0f),
                                                      nullptr, nullptr);
            out += formatString("%d:%d,%d,%d ", i, id(nearest), id(second), id(atOffset));
        }
        return out;
    };
    auto lanes = [&](uint32_t seed, int shape, bool indexed) {
        // The galaxy is rebuilt from the same seed for each run, as the lanes of the previous run
        // would otherwise still be there.
        generate(seed, shape);
        // Must follow generate(), which switches the index on again.
        links.useSystemIndex = indexed;
        // Seeded anew so that both runs draw the same random numbers while building lanes, and any
        // difference comes from the searches.
        setRandomSeed(1, seed + 1000);
        links.addStarLanes();
        // The index is temporary: addStarLanes() must have dropped it by the time it returns,
        // since levels may be moved or added later.
        EXPECT_FALSE(links.hasSystemIndex());
        EXPECT_EQ(links.getComponentCount(), 1);
        String out;
        for (int i = 0; i < links.getNumLevels(); ++i)
            for (const LevelPointConnector& c : links.getLevel(i)->connectors)
                out += formatString("%d>%d.%d.%d ", i, c.targetLevel, c.targetConnector, c.type);
        return out;
    };

    for (int shape = 0; shape < WorldShapeCount; ++shape) {
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            // Factor 31 keeps the seeds of different rounds apart, so each shape gets its own
            // layouts.
            generate(seed * 31 + static_cast<uint32_t>(shape), shape);
            links.buildSystemIndex();
            ASSERT_TRUE(links.hasSystemIndex());
            const String indexed = answers();
            // Same galaxy, now without the index, so the second call to answers() takes the full
            // scan.
            links.clearSystemIndex();
            ASSERT_EQ(indexed, answers()) << "shape " << shape << " seed " << seed;

            const uint32_t laneSeed = seed * 31 + static_cast<uint32_t>(shape);
            const String withIndex = lanes(laneSeed, shape, true);
            ASSERT_EQ(withIndex, lanes(laneSeed, shape, false)) << "shape " << shape << " seed " << seed;
        }
    }

    // Levels appended after the index was built fall back to the scan.
    generate(7, 0);
    links.buildSystemIndex();
    // Far outside the 1000 wide galaxy and unknown to the index built just before. A search that
    // trusted the old index would return one of the earlier systems instead.
    Level* late = addSystem(5000.0f, 5000.0f, space);
    EXPECT_EQ(links.findNearestSystem(Vector2(4999.0f, 4999.0f), nullptr, nullptr), late);
    links.clearSystemIndex();
}

TEST_F(StarLanesTest, StairsAlreadyJoiningTwoLevelsDoNotStallTheJoin)
{
    Level* top = addSystem(0, 0);
    Level* below = new Level;
    below->galaxyPosition = Vector2(1, 0);
    // The two levels are each other's nearest and are already joined by stairs, so a second
    // connector between them is not added. The joining step must see the stairs as a connection,
    // or it would try the same pair again without progress.
    links.linkDungeonLevel(top, below, nullptr);
    LogCapture log;
    links.addStarLanes();
    EXPECT_EQ(links.getComponentCount(), 1);
    // One connector at the top shows that no lane was laid beside the stairs, and the empty log
    // that this was not reported as a problem.
    EXPECT_EQ(top->getNumConnectors(), 1); // only the stairs
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StarLanesTest, LaneGatesStandTurnedOnTheWayToTheOtherSystem)
{
    gGameRules->outOfLevelDistance = 20.0f; // the fixture level is 64 units wide
    Level* a = addSystem(0, 0);
    Level* b = addSystem(500, 0);
    links.addStarLane(a, b, LevelConnectorLane);
    // The order of the two systems does not matter for the refusal, so each level keeps a single
    // gate.
    links.addStarLane(b, a, LevelConnectorLane); // refused: already joined
    ASSERT_EQ(a->getNumConnectors(), 1);
    ASSERT_EQ(b->getNumConnectors(), 1);
    const Vector2 centre(gGameRules->levelWidth * 0.5f, gGameRules->levelHeight * 0.5f);
    const LevelPointConnector& gateA = a->connectors[0];
    const LevelPointConnector& gateB = b->connectors[0];
    EXPECT_EQ(gateA.targetLevel, b->index);
    // Each gate is the first in its level's list, so the partner index is 0.
    EXPECT_EQ(gateA.targetConnector, 0);
    EXPECT_EQ(gateA.position.level, a->index);
    // Measured from the middle of the level, because the direction to the other system is applied
    // there.
    const Vector2 offsetA = Vector2(gateA.position.x, gateA.position.y) - centre;
    const Vector2 offsetB = Vector2(gateB.position.x, gateB.position.y) - centre;
    // With a distance of 20 the gate lies 17 to 19 from the centre, 0.85 to 0.95 of it, and 0.1 is
    // left for rounding. The centre is 32 from each edge, so the gate fits inside without being
    // moved.
    EXPECT_GE(offsetA.length(), 16.9f);
    EXPECT_LE(offsetA.length(), 19.1f);
    // Towards +x turned 45 degrees: up and right in a, down and left in b.
    EXPECT_GT(offsetA.x, 0.0f);
    EXPECT_GT(offsetA.y, 0.0f);
    EXPECT_NEAR(offsetA.x, offsetA.y, 0.5f);
    // From b the other system lies towards -x. The same turn then points down and left, so the two
    // gates are on opposite sides of their levels.
    EXPECT_LT(offsetB.x, 0.0f);
    EXPECT_LT(offsetB.y, 0.0f);
}

TEST_F(StarLanesTest, LaneGatesStayOnTheirLineInsideTheLevelWhereAShipCanReachThem)
{
    // As shipped: the lane distance reaches past the level's edge (outside
    // it every cell is solid), here 50 on a level of 64.
    gGameRules->outOfLevelDistance = 50.0f;
    // One tile is kept free along the edge, so the gate is on a cell inside the level and not on
    // its border.
    const float margin = gGameRules->tileSize;
    const float width = gGameRules->levelWidth, height = gGameRules->levelHeight;
    const Vector2 centre(width * 0.5f, height * 0.5f);
    // The other system along the axes, the diagonals and in between: the
    // turned line then meets an edge, a corner or lies on a diagonal.
    const Vector2 others[] = {{500, 0}, {0, 500}, {-500, 0}, {0, -500}, {500, 500},
                              {-500, 500}, {500, 200}, {-100, -500}, {300, -450}};
    for (const Vector2& other : others) {
        SCOPED_TRACE(testing::Message() << "other system at " << other.x << " " << other.y);
        // The World is emptied for each direction, so both levels start without connectors and the
        // first one is the gate under test.
        links.reset();
        Level* a = addSystem(0, 0);
        Level* b = addSystem(other.x, other.y);
        links.addStarLane(a, b, LevelConnectorLane);
        ASSERT_EQ(a->getNumConnectors(), 1);
        ASSERT_EQ(b->getNumConnectors(), 1);
        Vector2 way = other;
        way.normalize();
        // The expected direction, worked out separately: the unit vector to the other system,
        // turned by 45 degrees. For (500, 500) this points straight along +y, so the line meets
        // the middle of an edge; for (500, 0) it runs into a corner.
        way.rotate(45.0f);
        for (const LevelPointConnector* gate : {&a->connectors[0], &b->connectors[0]}) {
            const float x = gate->position.x, y = gate->position.y;
            EXPECT_GE(x, margin - 0.01f);
            EXPECT_LE(x, width - margin + 0.01f);
            EXPECT_GE(y, margin - 0.01f);
            EXPECT_LE(y, height - margin + 0.01f);
            // Still on the turned line through the centre, on its own side,
            // and no farther out than the lane distance asks.
            const Vector2 offset = Vector2(x, y) - centre;
            // The gate in b looks the opposite way, so its offset must point against the turned
            // direction.
            const float side = gate == &a->connectors[0] ? 1.0f : -1.0f;
            // The cross product with a unit vector is the distance from the line. Limiting x and y
            // separately would move a gate off the line and fail here, so it has to be pulled in
            // along the line.
            EXPECT_NEAR(offset.x * way.y - offset.y * way.x, 0.0f, 0.05f);
            // The dot product gives the side of the centre. It must not be zero either: a gate in
            // the middle would lie on the line but show no direction.
            EXPECT_GT((offset.x * way.x + offset.y * way.y) * side, 0.0f);
            // 0.95 of 50 is 47.5. Pulling a gate inside may shorten its distance but not lengthen
            // it.
            EXPECT_LE(offset.length(), 0.95f * 50.0f + 0.01f);
        }
    }
}

} // namespace
