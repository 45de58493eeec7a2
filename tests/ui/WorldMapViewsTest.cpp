// The world map's views on a world whose levels the test lays out in a
// grid: the level view's scroll range across the grid and its level names
// in single-level mode, and the galaxy view's jump cost the player cannot
// pay.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "client/ClientWorldQueryWorld.h"
#include "client/game/GameClientLink.h"
#include "assets/Database.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/maps/CovenantKey.h"
#include "ui/maps/GalaxyView.h"
#include "ui/maps/LevelView.h"
#include "ui/maps/WorldMap.h"

namespace {

// The running game's answers, with a jump-gate use the test switches on.
class JumpingGame : public GameMapGame {
  public:
    bool isUsingJumpGate() override { return jumping; }
    // Each level can be reached, so the cost test depends on the player's money and not on the
    // game's own rules for jumps.
    bool canJumpTo(int) override { return true; }
    bool jumping = false;
};

// The base class makes the world, the client, the player and the covenant mirrors; this adds an
// interface system and a map that asks the running game through mapGame. World values a test
// changes are held in ScopedValues, so that they do not reach the next test.
class WorldMapViewsTest : public ::testing::Test, protected client_world_query::ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        // make() returns null when it worked and otherwise the reason. A failed ASSERT here skips
        // the test body but not TearDown, which copes with pointers that were never filled.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        ASSERT_GE(gWorld->getNumLevels(), 5);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        map = std::make_unique<WorldMap>(&mapGame);
        map->setup();
        // Levels 0..4 at depth 0 in a grid whose corner is level 0.
        for (int level = 0; level < 5; ++level)
            place(level, 10, 20, 0);
        // With neighbours connected the level view lays out the whole grid; the single-level test
        // switches this off again.
        connect = std::make_unique<ScopedValue<bool>>(gWorld->connectNeighborLevels, true);
        player().setPosition(Position(0, Vector2(100.0f, 100.0f)));
    }
    void TearDown() override
    {
        // The map goes first, while the interface system it was set up with still exists, and the
        // global pointer is cleared before its object is deleted.
        map.reset();
        gUISystem = nullptr;
        ui.reset();
        connect.reset();
        kept.clear();
    }
    // SetUp puts all five levels on the same cell, so they add no span until a test moves one by
    // calling this again.
    void place(int level, int column, int row, int depth)
    {
        Level* found = gWorld->getLevel(level);
        kept.push_back(std::make_unique<ScopedValue<int>>(found->gridColumn, column));
        kept.push_back(std::make_unique<ScopedValue<int>>(found->gridRow, row));
        kept.push_back(std::make_unique<ScopedValue<int>>(found->depth, depth));
    }
    // An entry in the store is what makes a level count as known to the layout, even with no tile
    // explored.
    void mapLevel(int level) { map->getStore().getLevelMap(level, true); }

    JumpingGame mapGame;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<WorldMap> map;
    std::unique_ptr<ScopedValue<bool>> connect;
    std::vector<std::unique_ptr<ScopedValue<int>>> kept;
};

TEST_F(WorldMapViewsTest, TheScrollRangeGrowsByNinetySixPerColumnOrRowOfKnownLevels)
{
    LevelView view(*map);
    mapLevel(0);
    ASSERT_TRUE(view.layout());
    EXPECT_FALSE(map->getState().singleLevel);
    EXPECT_EQ(map->getState().verticalRange, 192) << "one level: no span";
    EXPECT_EQ(map->getState().horizontalRange, 192);

    // Each step further along a column or a row of the grid adds 96.
    const struct {
        int level, column, row, range;
    } steps[] = {
        {1, 11, 20, 288}, // one column across
        {2, 11, 21, 384}, // and one row down
        {3, 13, 20, 576}, // three columns across, with the row down already counted
    };
    // Both ranges take the sum of the two spans rather than one each. After the last step the
    // known levels cover columns 10 to 13 and rows 20 to 21, which gives 192 + (3 + 1) x 96 = 576.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.level);
        place(step.level, step.column, step.row, 0);
        mapLevel(step.level);
        view.layout();
        EXPECT_EQ(map->getState().verticalRange, step.range);
        EXPECT_EQ(map->getState().horizontalRange, step.range);
        EXPECT_TRUE(view.isLevelDisplayable(step.level));
    }
    // A level at another depth neither widens the map nor shows.
    place(4, 30, 30, 1);
    // Had level 4 been counted, the spans would be 20 columns and 10 rows, and the range 192 + 30
    // x 96 = 3072.
    mapLevel(4);
    view.layout();
    EXPECT_EQ(map->getState().verticalRange, 576);
    EXPECT_FALSE(view.isLevelDisplayable(4));

    // Each level is 256 map units from its neighbour along the grid.
    const Vector2 first = view.getLevelViewPoint(0, Vector2(0.0f, 0.0f), false, false);
    const Vector2 across = view.getLevelViewPoint(1, Vector2(0.0f, 0.0f), false, false);
    const Vector2 down = view.getLevelViewPoint(2, Vector2(0.0f, 0.0f), false, false);
    EXPECT_FLOAT_EQ(across.x - first.x, 256.0f);
    EXPECT_FLOAT_EQ(across.y - first.y, 0.0f);
    // Level 2 is at column 11, row 21 against level 0's 10 and 20, one step each way, so both
    // coordinates move by 256.
    EXPECT_FLOAT_EQ(down.x - first.x, 256.0f);
    EXPECT_FLOAT_EQ(down.y - first.y, 256.0f);
}

TEST_F(WorldMapViewsTest, WithoutConnectedNeighboursOnlyTheShownLevelShowsAndItsNameSitsHigher)
{
    LevelView view(*map);
    place(1, 11, 20, 0);
    mapLevel(0);
    mapLevel(1);
    // Any size will do for the text; half of it, 20 and 6, is what moves the corner away from the
    // centre.
    const float width = 40.0f, height = 12.0f;
    view.layout();
    ASSERT_FALSE(map->getState().singleLevel);
    const Vector2 centre = view.getLevelViewPoint(0, Vector2(0.0f, 0.0f), true, true);
    Vector2 corner = view.getNameCorner(0, width, height);
    EXPECT_FLOAT_EQ(corner.x, centre.x - width / 2.0f);
    EXPECT_FLOAT_EQ(corner.y, centre.y - height / 2.0f);

    gWorld->connectNeighborLevels = false;
    // layout() is what reads the switch and works out singleLevel and the ranges, so it has to run
    // again. While connected, the mapped levels 0 and 1 would give a range of 288.
    view.layout();
    EXPECT_TRUE(map->getState().singleLevel);
    EXPECT_EQ(map->getState().verticalRange, 192) << "no span in single-level mode";
    EXPECT_TRUE(view.isLevelDisplayable(0));
    EXPECT_FALSE(view.isLevelDisplayable(1));
    // At grid offset (0, 0) whatever its place in the grid.
    EXPECT_FLOAT_EQ(view.getLevelViewPoint(1, Vector2(0.0f, 0.0f), false, false).x,
                    view.getLevelViewPoint(0, Vector2(0.0f, 0.0f), false, false).x);
    const Vector2 single = view.getLevelViewPoint(0, Vector2(0.0f, 0.0f), true, true);
    corner = view.getNameCorner(0, width, height);
    EXPECT_FLOAT_EQ(corner.x, single.x - width / 2.0f);
    // For a height of 12 the corner is 6 + 70 = 76 above the level's point, where the connected
    // view has it 6 above.
    EXPECT_FLOAT_EQ(corner.y, single.y - height / 2.0f - 70.0f);
}

TEST_F(WorldMapViewsTest, AJumpThePlayerCannotPayForShowsItsCostInRed)
{
    // One entry for each level, so that looking up an owner by level number stays in range.
    game->levelOwners.resize(static_cast<size_t>(gWorld->getNumLevels()));
    mapGame.jumping = true;
    player().setPosition(Position(0, Vector2(100.0f, 100.0f)));
    mapLevel(3);
    GalaxyView galaxy(*map);
    const int cost = game->getJumpGatePrice(3);
    // With a price of 0 there would be no smaller sum of money to try, and the second round would
    // prove nothing.
    ASSERT_GT(cost, 0);
    const String costText = LocalizationSystem::formatNumber(cost);
    for (bool afford : {true, false}) {
        SCOPED_TRACE(afford);
        // The two sides of the limit: exactly the price is enough, one less is not.
        player().stats.set(StatMoney, afford ? cost : cost - 1);
        const Vector2 star = galaxy.getGalaxyScreenPosition(3);
        // hover() writes tooltipText, so it has to come after the money is set for the colour to
        // match this round.
        galaxy.hover(star.x, star.y);
        ASSERT_NE(map->getState().hovered(), nullptr);
        const String& text = map->getState().tooltipText;
        // The colour codes must surround the cost just when it cannot be paid; the next check
        // wants the number itself in both rounds.
        EXPECT_EQ(text.find("^c001" + costText + "^c145") != String::npos, !afford) << text;
        EXPECT_NE(text.find(costText), String::npos) << text;
    }
}

TEST_F(WorldMapViewsTest, CovenantHomesAndTheTownsPeopleAreMarkedByTheirRules)
{
    LevelView view(*map);
    mirror(0).position = Position(0, Vector2(10.0f, 20.0f));
    mirror(2).destroyed = true;
    // Pairs with npcPositions by index. Entry 0 is an ordinary townsman and entry 2 has an empty
    // position, which leaves types 7 and 4 to be marked, in that order.
    game->levelNpcTypes = {NpcTypeNormal, 7, 2, 4};
    ScopedValue<Array<Position>> people(gWorld->npcPositions,
                                        Array<Position>{Position(0, Vector2(1.0f, 1.0f)),
                                                        Position(0, Vector2(2.0f, 2.0f)), Position(),
                                                        Position(0, Vector2(4.0f, 4.0f))});
    // Returns copies, so a result stays valid when buildBlips() changes the list.
    auto ofKind = [&](MapBlipKind kind) {
        std::vector<MapBlip> found;
        for (const MapBlip& blip : map->getState().blips)
            if (blip.kind == kind)
                found.push_back(blip);
        return found;
    };
    {
        // The inner block ends this setting before the next ScopedValue turns the rule on for the
        // rest of the test.
        ScopedValue<bool> off(gGameRules->showCovenantLocations, false);
        view.buildBlips();
        EXPECT_TRUE(ofKind(MapBlipKind::CovenantLocation).empty()) << "only where the rules show them";
    }
    ScopedValue<bool> on(gGameRules->showCovenantLocations, true);
    view.buildBlips();
    const std::vector<MapBlip> homes = ofKind(MapBlipKind::CovenantLocation);
    ASSERT_EQ(homes.size(), 3u) << "the destroyed covenant has no home";
    EXPECT_EQ(homes[0].target, 0);
    EXPECT_EQ(homes[1].target, 1);
    EXPECT_EQ(homes[2].target, 3);
    EXPECT_EQ(homes[0].text, mirror(0).getName() + " $$WorldMapCovenantLocation$$");
    EXPECT_FLOAT_EQ(homes[0].position.y, 20.0f);

    // An ordinary townsman has none; one without a place neither.
    std::vector<String> people_;
    for (const MapBlip& blip : ofKind(MapBlipKind::EntityBlip))
        if (blip.text.find("$$WorldMapArea$$") != String::npos)
            people_.push_back(blip.text);
    ASSERT_EQ(people_.size(), 2u);
    EXPECT_EQ(people_[0], "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(7)) + "$$ $$WorldMapArea$$");
    EXPECT_EQ(people_[1], "$$NpcType" + gNpcTypeNames.numToName(static_cast<NpcType>(4)) + "$$ $$WorldMapArea$$");
}

TEST_F(WorldMapViewsTest, TheKeyListsTheMetCovenantsAndTheOwnOneOnlyAsAFullCovenant)
{
    // Reads the listed covenants as numbers, which is why the mirrors are given their indexes
    // below. The comparisons check the order as well as the members.
    auto indexes = [] {
        std::vector<int> out;
        for (const CovenantBase* covenant : covenantkey::listed())
            out.push_back(covenant->covenantIndex);
        return out;
    };
    // Covenant 2 has not met the player's (1); 3 is the last, the own slot.
    for (int i = 0; i < 4; ++i)
        mirror(i).covenantIndex = i;
    // Also puts the rule back at the end of the test, although it is assigned directly in between.
    ScopedValue<bool> full(gGameRules->playerCovenantAFullCovenant, false);
    EXPECT_EQ(indexes(), (std::vector<int>{0, 1}));
    gGameRules->playerCovenantAFullCovenant = true;
    EXPECT_EQ(indexes(), (std::vector<int>{0, 1, 3}));
    // Being destroyed takes a covenant off the list even though it was met, while the own slot
    // stays.
    mirror(0).destroyed = true;
    EXPECT_EQ(indexes(), (std::vector<int>{1, 3}));
}

TEST_F(WorldMapViewsTest, ACrossingIsMarkedOnceItsTileIsExplored)
{
    Level* first = gWorld->getLevel(0);
    const int edge = BlockEdgeLeft;
    // neighbors is indexed by the slot that getEdgeSlot() gives, but edgeTypes and edgeOpenings by
    // the edge itself. The three together make a crossing to level 1 on the left side.
    ScopedValue<int> neighbour(first->neighbors[static_cast<size_t>(World::getEdgeSlot(edge))], 1);
    ScopedValue<LevelEdgeType> type(first->edgeTypes[edge], LevelEdgeTypeBottleneck);
    ScopedValue<int> opening(first->edgeOpenings[edge], 2);
    Array<MapBlip> out;
    map->addConnectionBlips(0, out);
    // A blip on the left edge has x exactly 0. The level's other edges may add blips of their own,
    // so the list need not be empty.
    for (const MapBlip& blip : out)
        EXPECT_NE(blip.position.x, 0.0f) << "nothing on the unexplored left edge";
    // update() drops the stored maps when the world's identity has changed, so it runs before the
    // reveal and not after it.
    map->update();
    map->revealWholeLevel(0);
    out.clear();
    map->addConnectionBlips(0, out);
    const MapRules& rules = map->getStore().getRules();
    const MapBlip* left = nullptr;
    for (const MapBlip& blip : out)
        if (blip.position.x == 0.0f)
            left = &blip;
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->kind, MapBlipKind::LevelConnection);
    // The middle of block 2, counted from 0. With 16 tiles to a block, for example, that is 2 x 16
    // + 8 + 0.5 = 40.5 tiles down, times the tile size.
    EXPECT_FLOAT_EQ(left->position.y, (2 * rules.blockTileHeight + rules.blockTileHeight / 2 + 0.5f) * rules.tileSize);
    EXPECT_NE(left->text.find("WorldMapConnectionFromXToY"), String::npos) << left->text;
}

// A planet is remembered where the player explored, or anywhere when its
// covenant has a pact with the player's.
TEST_F(WorldMapViewsTest, PlanetsAreStoredWhenSeenOrWhenTheirCovenantHasAPact)
{
    GameClientLink link(*game);
    client->setGameLink(&link);
    client_world_query::PlanetMirror body;
    EntityClient* planet = &body;
    // The table holds a pointer to a local object, so slot 60 is emptied at the end of the test,
    // and the client's link is cleared for the same reason.
    game->entityTable.setEntity(planet, 60);
    planet->setDatabaseEntry(gDatabase->findEntry("PlanetRocky"));
    ASSERT_NE(planet->getDatabaseEntry(), nullptr);
    planet->storeInWorldMap = true;
    // The player is on level 0 and has explored nothing on level 3, so the treaty alone decides
    // whether the planet is stored.
    planet->setPosition(Position(3, Vector2(30.0f, 30.0f)));
    planet->setCovenantIndex(0);
    auto stored = [&] {
        // findLevelMap() does not make an entry, so a level where nothing was stored may give
        // null, which counts as 0.
        const LevelMap* level = map->getStore().findLevelMap(3);
        return level ? level->objects.size() : 0u;
    };
    const struct {
        CovenantTreaty treaty;
        size_t stored;
    } cases[] = {{CovenantTreatyCeasefire, 0u}, {CovenantTreatyNonAggressionPact, 1u}};
    // Both rounds share one store, so the treaty that is not enough goes first: a planet stored by
    // an earlier round could still be counted.
    for (const auto& c : cases) {
        mirror(0).setTreaty(own->index, c.treaty);
        map->storeObjects();
        EXPECT_EQ(stored(), c.stored) << c.treaty;
    }
    game->entityTable.setEntity(nullptr, 60);
    client->setGameLink(nullptr);
}

// A level an allied covenant holds is known without a visit; a captain on
// the lost challenge keeps no map, so nothing is explored.
TEST_F(WorldMapViewsTest, AnAlliesLevelIsKnownAndALostCaptainExploresNothing)
{
    game->levelOwners.assign(static_cast<size_t>(gWorld->getNumLevels()), 0);
    // Owners are kept as bits, one for each covenant: bit 0 set means that covenant 0 holds level
    // 4.
    game->levelOwners[4] = 1 << 0;
    const int ownIndex = game->getCovenant(own->index, false) ? own->index : -1;
    ASSERT_NE(ownIndex, -1);
    EXPECT_FALSE(mapGame.isLevelKnownToPlayer(4));
    // The treaty is set on the mirror of the player's own covenant, towards covenant 0; the planet
    // test sets it on the other side. mapGame does not override this question, so the answer is
    // that of GameMapGame.
    mirror(ownIndex).setTreaty(0, CovenantTreatyAlliance);
    EXPECT_TRUE(mapGame.isLevelKnownToPlayer(4));
    mirror(0).destroyed = true;
    EXPECT_FALSE(mapGame.isLevelKnownToPlayer(4)) << "a destroyed ally holds nothing";

    EXPECT_FALSE(mapGame.isExplorationPaused());
    // The flag is used as an index, so the list needs one entry more than its number. The rest
    // stay false, which leaves the lost flag as the one reason for the pause.
    player().playerFlags.assign(PlayerFlagLost + 1, false);
    player().playerFlags[PlayerFlagLost] = true;
    EXPECT_TRUE(mapGame.isExplorationPaused());
}

} // namespace
