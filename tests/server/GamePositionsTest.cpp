// Free positions, ring search, line tests, main gates and start positions.
#include <gtest/gtest.h>

#include "../support/ServerTestWorld.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

namespace {

// Sets up a world with collision on and forced sight off, then asks the entity table and the world
// services where things may stand, what blocks a line and where players start. Blockers are real
// table entries, while most movers are locals that are only passed in. The rule settings are
// global, so they are saved before each test and put back afterwards; tests may change them freely
// in between.
class GamePositionsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        savedCollision = gGameRules->useCollision;
        savedSeeInLevel = gGameRules->canAlwaysSeeInSameLevel;
        gGameRules->useCollision = true;
        gGameRules->canAlwaysSeeInSameLevel = false;
        // Expected offsets and line lengths are multiples of these sizes. With zero they would all
        // collapse onto the start point and the cases would prove nothing.
        ASSERT_GT(gGameRules->tileSize, 0.0f);
        ASSERT_GT(gGameRules->gridSize, 0.0f);
        // Puts centre in the middle of level 1, away from the edges, so a search one tile out
        // stays inside the level.
        const float width = gGameRules->levelTileWidth * gGameRules->tileSize;
        centre = Position(1, Vector2(0.5f * width, 0.5f * width));
    }
    void TearDown() override
    {
        gGameRules->useCollision = savedCollision;
        gGameRules->canAlwaysSeeInSameLevel = savedSeeInLevel;
        // The hook may hold a lambda that refers to locals of the finished test, so it is cleared.
        // This has to come before the reset, while game() still reaches the world the test used.
        game().getHooks().gateTypeOf = nullptr;
        world.reset();
    }
    Game& game() { return world.game(); }

    // A small solid entity of the Gate solid type (mask bit 1, so no map
    // cell is involved) entered into the table at position.
    Entity* addBlocker(const Position& position)
    {
        // The entity is handed to the table, and the tests never delete it themselves. To take one
        // away again they go through removeEntity.
        auto* entity = new Entity;
        entity->setSolid(true);
        entity->setSolidType("Gate");
        // The movers that meet blockers have radius 1 too, so two hulls touch when their centres
        // are 2 apart.
        entity->setRadius(1.0f);
        entity->setPosition(position);
        // The table answers -1 when it does not take an entity in.
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }

    ServerTestWorld world;
    Position centre;
    bool savedCollision = false;
    bool savedSeeInLevel = false;
    // Matches the solid type "Gate" given by addBlocker. A mask without this bit does not see the
    // blockers.
    static constexpr int GateBit = 0x2;
};

TEST_F(GamePositionsTest, PositionClearDependsOnCollisionFlagAndEntity)
{
    addBlocker(centre);
    // Never entered into the table, so it cannot be found as an obstacle to itself. The place to
    // test is passed separately.
    Entity mover;
    mover.setRadius(1.0f);

    struct Case {
        const char* name;
        bool collision;
        bool ignoresBlocking;
        bool withEntity;
        bool clear;
    } cases[] = {
        {"blocked by a solid entity", true, false, true, false},
        {"collision off clears everything", false, false, true, true},
        {"ignoring blocking clears", true, true, true, true},
        {"no entity is never clear", true, false, false, false},
    };
    for (const Case& c : cases) {
        gGameRules->useCollision = c.collision;
        // Bit 7 is the flag that lets an entity ignore blocking. The whole flag word is written
        // each round, so nothing carries over from the case before.
        mover.setFlags(c.ignoresBlocking ? (1u << 7) : 0u);
        EXPECT_EQ(
            game().getEntityTable().isPositionClear(centre, c.withEntity ? &mover : nullptr, GateBit, false),
            c.clear)
            << c.name;
    }
}

TEST_F(GamePositionsTest, RingSearchWidensOnlyAsFarAsAllowed)
{
    addBlocker(centre);
    Entity mover;
    mover.setRadius(1.0f);
    const float tile = gGameRules->tileSize;

    // With 0 rings only the blocked centre is tried, so the result depends on fallBack alone. With
    // 1 ring the eight cells around it are open to the search, and the first one, a tile lower on
    // both axes, is taken.
    struct Case {
        int rings;
        bool fallBack;
        bool found;
        Vector2 offset; // from the centre, when found
    } cases[] = {
        {0, false, false, {}},            // ring 0 is the blocked cell alone
        {0, true, true, {}},              // falls back to the position itself
        {1, false, true, {-tile, -tile}}, // ring 1 starts at its low corner
    };
    for (const Case& c : cases) {
        Position out;
        const bool found = game().getEntityTable().findOpenPosition(centre, c.rings, out, &mover, false, true,
                                                                    c.fallBack, GateBit);
        EXPECT_EQ(found, c.found) << c.rings << " " << c.fallBack;
        // The position is compared only after a successful search; a failed one makes no promise
        // about out.
        if (found) {
            EXPECT_EQ(out.level, centre.level);
            EXPECT_NEAR(out.x - centre.x, c.offset.x, 0.01f) << c.rings;
            EXPECT_NEAR(out.y - centre.y, c.offset.y, 0.01f) << c.rings;
        }
    }
}

// A ship placed for a player must fit whole, as its own client tests it:
// an object its centre is clear of may still touch its hull.
TEST_F(GamePositionsTest, ARoomySpotHoldsTheWholeEntityAndTheRingSearchFindsOne)
{
    Entity mover;
    mover.setRadius(1.0f);
    struct Case {
        const char* name;
        float gap; // between the blocker's and the spot's centres
        bool clear;
        bool roomy;
    } cases[] = {
        {"on the spot", 0.5f, false, false},
        {"touching the hull", 1.9f, true, false},
        {"exactly both radii off", 2.0f, true, false},
        {"clear of the hull", 2.1f, true, true},
    };
    for (const Case& c : cases) {
        // The blocker is moved instead of the spot, and removed at the end of each round.
        // Otherwise the one at 0.5 would still block the later cases.
        Entity* blocker = addBlocker(centre + Vector2(c.gap, 0.0f));
        // The clear test sets the mover's centre against the blocker's radius of 1, so a gap of
        // 0.5 fails and 1.9 passes. The roomy test needs more than both radii together: 2.0 still
        // fails and 2.1 passes.
        EXPECT_EQ(game().getEntityTable().isPositionClear(centre, &mover, GateBit, false), c.clear) << c.name;
        EXPECT_EQ(game().getEntityTable().isPositionRoomy(centre, &mover, GateBit), c.roomy) << c.name;
        game().getEntityTable().removeEntity(blocker, true);
    }

    // The ring search takes the first roomy cell of the nearest ring.
    addBlocker(centre + Vector2(1.5f, 0.0f));
    const float tile = gGameRules->tileSize;
    Position out;
    // At a gap of 1.5 the centre is clear but not roomy, since 1.5 is below 2. With 0 rings there
    // is no other cell to try, and this search has no fallback.
    EXPECT_FALSE(game().getEntityTable().findRoomyPosition(centre, 0, out, &mover, GateBit));
    ASSERT_TRUE(game().getEntityTable().findRoomyPosition(centre, 1, out, &mover, GateBit));
    EXPECT_EQ(out.level, centre.level);
    // The blocker lies on the high x side, so the low corner of ring 1, tried first, is already
    // roomy.
    EXPECT_NEAR(out.x - centre.x, -tile, 0.01f);
    EXPECT_NEAR(out.y - centre.y, -tile, 0.01f);
}

TEST_F(GamePositionsTest, UnlaidLevelFallsBackToThePositionAsGiven)
{
    const int level = 1;
    // The fallback is only reached on a level that has not been laid out, so the test stops here
    // if that is no longer so.
    ASSERT_FALSE(gWorld->isLevelLoaded(level));
    // Past the level's edge: snapping would move it into the neighbour.
    const float width = gGameRules->levelTileWidth * gGameRules->tileSize;
    // Lies half a tile beyond the high x edge and halfway along y.
    const Position outside(level, Vector2(width + 0.5f * gGameRules->tileSize, 0.5f * width));
    Entity mover;

    Position out;
    // Three rings are allowed, yet the result must be the given point itself, neither snapped to a
    // cell nor pulled back inside.
    ASSERT_TRUE(game().getEntityTable().findOpenPosition(outside, 3, out, &mover, false, false, true, 0));
    EXPECT_EQ(out.level, level);
    EXPECT_FLOAT_EQ(out.x, outside.x);
    EXPECT_FLOAT_EQ(out.y, outside.y);
    // The same search without the fallback fails, which shows that the success above came from the
    // fallback and not from a free cell.
    EXPECT_FALSE(game().getEntityTable().findOpenPosition(outside, 3, out, &mover, false, false, false, 0));
}

TEST_F(GamePositionsTest, LineTestWalksCellsAfterTheStartOnly)
{
    // A level the world does not have: every cell of it reads as blocked.
    const int missing = gWorld->getNumLevels() + 5;
    const Position from(missing, Vector2(100.0f, 100.0f));
    // Three grid cells along x, so the line leaves its start cell and has others to test.
    const Position further(missing, Vector2(100.0f + 3.0f * gGameRules->gridSize, 100.0f));
    // Gives found a non-null address to begin with; a call that left the pointer alone would be
    // noticed.
    Entity stale;

    struct Case {
        const char* name;
        Position to;
        int mask;
        bool seeInLevel;
        bool blocked;
    } cases[] = {
        {"equal positions test no cell", from, CollisionMaskSight, false, false},
        {"a step onto a blocked cell", further, CollisionMaskSight, false, true},
        {"movement cells too", further, CollisionMaskTeleport, false, true},
        {"sight within a level may be forced clear", further, CollisionMaskSight, true, false},
        {"the forced sight is for sight only", further, CollisionMaskTeleport, true, true},
    };
    for (const Case& c : cases) {
        // Set anew for every case. TearDown puts the saved value back even when an expectation
        // fails.
        gGameRules->canAlwaysSeeInSameLevel = c.seeInLevel;
        Entity* found = &stale; // must be cleared: only entities are reported
        // No source is passed, so entities stay out of the test and the cells alone decide.
        EXPECT_EQ(game().getWorldServices().isLineBlocked(from, c.to, c.mask, nullptr, nullptr, &found),
                  c.blocked)
            << c.name;
        EXPECT_EQ(found, nullptr) << c.name;
    }
}

TEST_F(GamePositionsTest, LineBlockedBySolidEntityOnIt)
{
    // The test world's levels have no layout, so every cell reads as
    // blocked; a line that stays on its start tests no cell and leaves the
    // entities alone to decide.
    const Position at = centre;
    // Half a unit away with radius 1, so it covers the point being tested.
    Entity* onLine = addBlocker(centre + Vector2(0.5f, 0.0f));
    Entity* source = addBlocker(at);
    // The source stands on the same point. With its solidity off, onLine is the only solid entity
    // there, and a reported hit can mean nothing else.
    source->setSolid(false);

    struct Case {
        const char* name;
        Entity* source;
        Entity* ignored;
        // A mask of 0x4 shares no bit with the blocker's 0x2, so the entity does not count as
        // solid for it.
        int mask;
        bool blocked;
    } cases[] = {
        {"blocked and reported", source, nullptr, GateBit, true},
        {"the ignored entity lets it through", source, onLine, GateBit, false},
        {"not solid for the mask", source, nullptr, 0x4, false},
        {"without a source no entity is tested", nullptr, nullptr, GateBit, false},
    };
    for (const Case& c : cases) {
        Entity* found = nullptr;
        const bool blocked =
            game().getWorldServices().isLineBlocked(at, at, c.mask, c.source, c.ignored, &found);
        EXPECT_EQ(blocked, c.blocked) << c.name;
        // The hit is reported only when the line is blocked; otherwise the pointer stays null.
        EXPECT_EQ(found, c.blocked ? onLine : nullptr) << c.name;
    }
}

TEST_F(GamePositionsTest, MainGateAndStartPositionFollowTheGateType)
{
    // An ordinary blocker serves as the gate. What kind of gate it is comes only from the hook, so
    // one entity can play every case.
    Entity* gate = addBlocker(Position(0, Vector2(300.0f, 400.0f)));
    const Position rulesStart = gGameRules->getStartPosition();

    // A jump gate counts for all three questions, a world gate only as the level's entry, and a
    // dungeon gate for none of them.
    struct Case {
        int gateType; // -1: not a gate
        bool mainGateValid;
        bool entryAtGate;
        bool startBelowGate;
    } cases[] = {
        {-1, false, false, false},
        {GateTypeWorld, false, true, false},
        {GateTypeDungeon, false, false, false},
        {GateTypeJumpGate, true, true, true},
    };
    for (const Case& c : cases) {
        // The lambda refers to c and gate by reference, so it is valid only during this round and
        // is replaced in the next. Every other entity is reported as no gate.
        game().getHooks().gateTypeOf = [&](const Entity& e) { return &e == gate ? c.gateType : -1; };
        const Position mainGate = game().getWorldServices().getMainGatePosition(0);
        // A level of -1 in the returned position means that no main gate was found.
        EXPECT_EQ(mainGate.level, c.mainGateValid ? 0 : -1) << c.gateType;

        const Position entry = game().getWorldServices().getLevelEntryPosition(0);
        EXPECT_EQ(entry.getDistanceTo(gate->getPosition()) < 0.01f, c.entryAtGate) << c.gateType;

        const Position start = game().getWorldServices().getStartPosition();
        if (c.startBelowGate) {
            EXPECT_EQ(start.level, 0);
            EXPECT_FLOAT_EQ(start.x, 300.0f);
            // The start keeps the gate's x and lies 200 lower in y: 400 - 200 = 200.
            EXPECT_FLOAT_EQ(start.y, 200.0f);
        } else {
            // Without a main gate the start is the one from the rules, unchanged.
            EXPECT_EQ(start.level, rulesStart.level) << c.gateType;
            EXPECT_FLOAT_EQ(start.x, rulesStart.x) << c.gateType;
            EXPECT_FLOAT_EQ(start.y, rulesStart.y) << c.gateType;
        }
    }
}

TEST_F(GamePositionsTest, ACovenantStartIsTheHomePlanetOfASurvivingComputerRunCovenant)
{
    // Only the covenants made here survive.
    for (int i = 0; i < game().getCovenants().size(); ++i)
        if (Covenant* covenant = game().getCovenants().getCovenant(i))
            covenant->destroyed = true;
    auto makePlanet = [&](const Position& where) {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
        planet->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        return planet;
    };
    auto makeCovenant = [&](bool playerControlled) {
        auto* covenant = new Covenant;
        covenant->playerControlled = playerControlled;
        game().getCovenants().addCovenant(covenant);
        return covenant;
    };
    // The two homes are on different levels, so the level of the start already tells which
    // covenant it came from.
    const Position home(2, Vector2(50.0f, 60.0f));
    const Position playersHome(3, Vector2(70.0f, 80.0f));
    Covenant* players = makeCovenant(true);
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(makePlanet(playersHome), players, true));
    Covenant* homeless = makeCovenant(false);
    const Position rulesStart = gGameRules->getStartPosition();
    // If the rules started on one of these levels, the level checks below could pass for the wrong
    // reason.
    ASSERT_NE(rulesStart.level, home.level);
    ASSERT_NE(rulesStart.level, playersHome.level);

    // The players' home never counts; a drawn covenant without a home
    // leaves the start to the gate or the rules.
    game().getWorldState().covenantStart = true;
    // The homeless covenant is the only surviving computer-run one, so it is the one drawn. There
    // is no gate in this test either, which leaves the rules.
    EXPECT_EQ(game().getWorldServices().getStartPosition().level, rulesStart.level);

    // Taken out of the draw so that the housed covenant is the only candidate. With both alive the
    // result could depend on which one was drawn.
    homeless->destroyed = true;
    Covenant* housed = makeCovenant(false);
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(makePlanet(home), housed, true));
    const Position start = game().getWorldServices().getStartPosition();
    EXPECT_EQ(start.level, home.level);
    EXPECT_FLOAT_EQ(start.x, home.x);
    EXPECT_FLOAT_EQ(start.y, home.y);

    // The housed covenant still has its home, so the return to the rules' start is due to the
    // switch alone.
    game().getWorldState().covenantStart = false;
    EXPECT_EQ(game().getWorldServices().getStartPosition().level, rulesStart.level);
}

} // namespace
