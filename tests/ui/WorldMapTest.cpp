// The world map's commands, zooms, mouse and jump-gate clicks, and the
// galaxy view's hover, against a game a test sets up.
#include "ui/maps/WorldMap.h"
#include "UiTestSupport.h"
#include "ui/maps/GalaxyView.h"
#include "ui/maps/MiniMap.h"

namespace {

// Stands in for the running game: a test sets the answers in the plain fields below, and the calls
// the map makes are kept there as counts, positions and lists of lines to check afterwards.
class FakeMapGame : public MapGame {
  public:
    WorldIdentity getWorldIdentity() override { return identity; }
    int getLevelCount() override { return levels; }
    bool isGameRunning() override { return true; }
    bool getGalaxyPosition(int level, Vector2& out) override
    {
        // Levels 0 to levels - 1 lie on the x axis 100 apart, so level 3 is at (300, 0). Outside
        // that range the answer is false and out keeps its old value.
        if (level < 0 || level >= levels)
            return false;
        out = Vector2(100.0f * static_cast<float>(level), 0.0f);
        return true;
    }
    float getGalaxyWidth() override { return 1000.0f; }
    bool isSecretLevel(int) override { return false; }
    bool hasPlayer() override { return true; }
    Position getPlayerPosition() override { return player; }
    bool isUsingJumpGate() override { return jumping; }
    void endJumpGateUse() override { jumping = false, ++jumpsEnded; }
    bool isExplorationPaused() override { return false; }
    bool isLevelKnownToPlayer(int level) override { return level < levels; }
    bool canAddWaypoint(int) override { return waypoints < maxWaypoints; }
    // Counts without a limit of its own, so a map that did not ask canAddWaypoint first would show
    // up as more than maxWaypoints.
    void addWaypoint(const Position& at) override { ++waypoints, lastWaypoint = at; }
    void removeWaypointAt(const Position& at) override { --waypoints, removedAt = at; }
    bool canJumpTo(int level) override { return level != unreachable; }
    void sendToServer(const String& line) override { sent.push_back(line); }
    void showMessage(const String& text) override { messages.push_back(text); }
    void setMouseHandler(bool installed) override { handler = installed; }

    WorldIdentity identity{1, 5u, 0u};
    int levels = 6;
    Position player{2, Vector2(128.0f, 128.0f)};
    bool jumping = false;
    int jumpsEnded = 0;
    int waypoints = 0, maxWaypoints = 2;
    Position lastWaypoint, removedAt;
    // No level has the number -1, so each real level can be jumped to until a test names one here.
    int unreachable = -1;
    std::vector<String> sent, messages;
    bool handler = false;
};

// Sources with no world behind them: no level has a neighbour to carry a tile into, each level
// counts as loaded and revealed, and there are no tile pictures to draw.
class NoSources : public MapSources {
  public:
    int getLevelCount() override { return 6; }
    void carryTile(int& level, int&, int&) override { level = -1; }
    bool isLevelLoaded(int) override { return true; }
    bool isOutOfLevel(const Position&) override { return false; }
    bool isRevealed(const Position&) override { return true; }
    const uint8_t* getTileMip(int, int, int, int, bool&) override { return nullptr; }
};

class WorldMapTest : public uitest::UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        map = std::make_unique<WorldMap>(&game, &sources);
        map->setup();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the map goes while what UiTest set up is still there.
        map.reset();
        UiTest::TearDown();
    }
    // A failed ASSERT leaves just this helper, so the test that called it carries on with its next
    // line.
    void run(const char* line) { ASSERT_TRUE(gCommandSystem->execute(line, true)); }
    // Only sets the variable. Mouse input follows it at once, but the menu is pushed or popped by
    // the next update().
    void show(bool on) { gUserVarSystem->setVar("drawWorldMap", on ? "1" : "0"); }

    FakeMapGame game;
    NoSources sources;
    std::unique_ptr<WorldMap> map;
};

TEST_F(WorldMapTest, ZoomsStopAtTheirEnds)
{
    // Zooming out raises the number. Ten steps end at the level view's upper limit of 1.0, and the
    // one wheel step at the end takes it to 0.9. The commands work on the view being shown, so the
    // galaxy steps in between leave levelZoom alone.
    for (int i = 0; i < 10; ++i)
        run("ZoomOutMap");
    EXPECT_FLOAT_EQ(map->getState().levelZoom, 1.0f);
    run("showGalaxyMap");
    for (int i = 0; i < 10; ++i)
        run("ZoomOutMap");
    EXPECT_NEAR(map->getState().galaxyZoom, 2.0f, 1e-5f);
    for (int i = 0; i < 20; ++i)
        run("ZoomOutMap");
    EXPECT_NEAR(map->getState().galaxyZoom, 3.0f, 1e-5f);
    for (int i = 0; i < 40; ++i)
        run("ZoomInMap");
    EXPECT_NEAR(map->getState().galaxyZoom, 0.5f, 1e-5f);
    run("hideGalaxyMap");
    EXPECT_FALSE(map->isGalaxyShown());
    // The wheel zooms only while the map is shown.
    EXPECT_FALSE(map->mouseWheel(true));
    show(true);
    EXPECT_TRUE(map->mouseWheel(true));
    EXPECT_NEAR(map->getState().levelZoom, 0.9f, 1e-5f);
}

TEST_F(WorldMapTest, ShownLevelStopsAtTheFirstAndTheLastMappedLevel)
{
    game.player.level = 0;
    run("showMapAbove");
    EXPECT_EQ(map->getShownLevel(), 0);
    // Makes an entry for level 2, which puts the lower end there: the five steps go 0, 1, 2 and
    // then stay. Level 1 is passed through although nothing was stored for it here.
    map->getStore().getLevelMap(2, true);
    for (int i = 0; i < 5; ++i)
        run("showMapBelow");
    EXPECT_EQ(map->getShownLevel(), 2) << "the last level with a list entry";
    run("showMapAbove");
    EXPECT_EQ(map->getShownLevel(), 1);
}

TEST_F(WorldMapTest, CommandsAreInterfaceCommands)
{
    // run() gives no origin, so the commands are executed here as coming from the interface, and
    // the name is printed to tell which one was refused.
    for (const char* name : {"clearMap", "showMapAbove", "showMapBelow", "showGalaxyMap", "hideGalaxyMap",
                             "ZoomInMap", "ZoomOutMap"})
        EXPECT_TRUE(gCommandSystem->execute(name, true, CommandOrigin::Interface)) << name;
}

TEST_F(WorldMapTest, ShowingPushesTheMenuAndClosingEndsAJumpGateUse)
{
    // The menu has to exist before menusReloaded(), which gives the map the chance to find it.
    UIMenu* menu = readMenu("name WorldMap\n");
    map->menusReloaded();
    show(true);
    map->update();
    EXPECT_TRUE(menu->isVisible());
    game.jumping = true;
    // Moved off its resting value so that the check for 0 below proves that closing resets it.
    map->getState().levelOffset = 2;
    show(false);
    map->update();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(game.jumpsEnded, 1);
    EXPECT_EQ(map->getState().levelOffset, 0);
    EXPECT_TRUE(map->getState().recentre);
}

TEST_F(WorldMapTest, RightClicksInTheLevelViewPlaceAndRemoveWaypoints)
{
    show(true);
    EXPECT_TRUE(map->mouseButton(1, true, 300, 200));
    EXPECT_EQ(game.waypoints, 1);
    EXPECT_EQ(game.lastWaypoint.level, 2);
    EXPECT_TRUE(map->mouseButton(1, true, 310, 200));
    // The third click meets a full list (2 < 2 is false): the count stays at 2 and the message is
    // shown, yet the click still counts as taken by the map.
    EXPECT_TRUE(map->mouseButton(1, true, 320, 200));
    EXPECT_EQ(game.waypoints, 2);
    EXPECT_EQ(game.messages, std::vector<String>{"$$MaxWayPoints$$"});
    // On a waypoint's marker the waypoint goes.
    WorldMapState& s = map->getState();
    MapBlip waypoint;
    waypoint.kind = MapBlipKind::Waypoint;
    waypoint.position = Position(2, Vector2(40.0f, 50.0f));
    s.blips.push_back(waypoint);
    // An index into blips. The click goes by this and not by the pointer's place, which is why it
    // can be sent at 0, 0.
    s.hoveredBlip = 0;
    EXPECT_TRUE(map->mouseButton(1, true, 0, 0));
    EXPECT_EQ(game.waypoints, 1);
    EXPECT_EQ(game.removedAt.x, 40.0f);
    // A star-lane gate to an unmapped level ("?", target -1) opens nothing;
    // a known one opens its destination.
    s.blips[0].kind = MapBlipKind::StarLane;
    s.blips[0].target = -1;
    map->mouseButton(1, true, 0, 0);
    EXPECT_EQ(map->getShownLevel(), 2);
    // The click on the gate must not fall through to placing a waypoint either, so the count is
    // unchanged.
    EXPECT_EQ(game.waypoints, 1);
    s.blips[0].target = 4;
    map->mouseButton(1, true, 0, 0);
    EXPECT_EQ(map->getShownLevel(), 4);
    // Released buttons and a hidden map do nothing.
    EXPECT_TRUE(map->mouseButton(1, false, 0, 0));
    show(false);
    EXPECT_FALSE(map->mouseButton(1, true, 0, 0));
}

TEST_F(WorldMapTest, LeftDragHoldsTheMouseUntilReleased)
{
    show(true);
    // The press installs the game's mouse handler and starts the drag; the release has to undo
    // both.
    EXPECT_TRUE(map->mouseButton(0, true, 100, 100));
    EXPECT_TRUE(game.handler);
    EXPECT_TRUE(map->isDragging());
    EXPECT_TRUE(map->mouseButton(0, false, 120, 100));
    EXPECT_FALSE(game.handler);
    EXPECT_FALSE(map->isDragging());
}

TEST_F(WorldMapTest, JumpGateClicksSendTheirLinesAndCloseTheMap)
{
    show(true);
    game.jumping = true;
    game.unreachable = 5;
    const struct {
        MapBlipKind kind;
        int target;
        const char* line;
    } cases[] = {
        {MapBlipKind::JumpGate, 3, "gate 3"},
        {MapBlipKind::CovenantLocation, 1, "gateToCovenant 1"},
        {MapBlipKind::TownGate, 0, "gateTown 0"},
    };
    // The kind of the hovered blip picks the command and its target is the number sent. A
    // successful click closes the map, so each round shows it again, and the list is cleared so
    // that index 0 is this round's blip.
    for (const auto& c : cases) {
        show(true);
        game.sent.clear();
        WorldMapState& s = map->getState();
        s.blips.clear();
        MapBlip blip;
        blip.kind = c.kind;
        blip.target = c.target;
        s.blips.push_back(blip);
        s.hoveredBlip = 0;
        map->mouseButton(1, true, 0, 0);
        EXPECT_EQ(game.sent, std::vector<String>{c.line});
        EXPECT_FALSE(map->isVisible()) << c.line;
    }
    show(true);
    game.sent.clear();
    // The last round's blip is still first in the list and still the hovered one, so changing its
    // kind and target is enough for the refused jump.
    map->getState().blips[0].kind = MapBlipKind::JumpGate;
    map->getState().blips[0].target = 5;
    map->mouseButton(1, true, 0, 0);
    EXPECT_TRUE(game.sent.empty());
    EXPECT_EQ(game.messages.back(), "$$CantJumpToThatLocation$$");
    EXPECT_TRUE(map->isVisible());
}

TEST_F(WorldMapTest, RightClickOnAKnownStarDuringAJumpGateUse)
{
    show(true);
    game.jumping = true;
    // A view made on the same map shares its WorldMapState: hover() leaves the blip there, and the
    // map's own click handler reads it.
    GalaxyView galaxy(*map);
    // Level 3 sits 100 x 3 x 200 / 1000 = 60 units right of the centre.
    const Vector2 star = galaxy.getGalaxyScreenPosition(3);
    EXPECT_FLOAT_EQ(star.x, 380.0f);
    // The star is still caught 3 units to the side; the pointer need not be exactly on it.
    galaxy.hover(star.x + 3.0f, star.y);
    ASSERT_NE(map->getState().hovered(), nullptr);
    map->mouseButton(1, true, static_cast<int>(star.x), static_cast<int>(star.y));
    EXPECT_EQ(game.sent, std::vector<String>{"gate 3"});
    EXPECT_FALSE(map->isVisible());
}

TEST_F(WorldMapTest, OwnLevelIsNotHoverableDuringAJumpGateUse)
{
    GalaxyView galaxy(*map);
    const Vector2 own = galaxy.getGalaxyScreenPosition(2);
    galaxy.hover(own.x, own.y);
    ASSERT_NE(map->getState().hovered(), nullptr);
    EXPECT_EQ(map->getState().hovered()->target, 2);
    game.jumping = true;
    galaxy.hover(own.x, own.y);
    EXPECT_EQ(map->getState().hovered(), nullptr);
    // Stars are 20 units apart here, level 2 at 360, 3 at 380 and 4 at 400. At 390 the pointer is
    // exactly 10 from two of them, so a distance of 10 is already too far.
    galaxy.hover(own.x + 30.0f, own.y);
    EXPECT_EQ(map->getState().hovered(), nullptr) << "nothing within 10";
}

TEST_F(WorldMapTest, AWorldOfAnotherIdentityResetsTheData)
{
    // The same as the fake game's identity, or the first update() would take this for another
    // world and drop the level made on the next line.
    map->getStore().identity = {1, 5u, 0u};
    map->getStore().getLevelMap(1, true);
    map->update();
    EXPECT_TRUE(map->hasLevelMap(1));
    game.identity.seed = 6u;
    map->update();
    EXPECT_FALSE(map->hasLevelMap(1));
    EXPECT_EQ(map->getStore().identity.seed, 6u);
}

TEST_F(WorldMapTest, MiniMapWithoutTheInterfaceNeitherDrawsNorTakesClicks)
{
    MiniMap mini;
    mini.setup();
    gUserVarSystem->setVar("drawUI", "1");
    EXPECT_TRUE(mini.isOn());
    gUserVarSystem->setVar("drawUI", "0");
    EXPECT_FALSE(mini.isOn()) << "miniMapOn is 1, but the interface is hidden";
    EXPECT_FALSE(mini.mouseButton(1, true, 570, 70));
    // draw() must stop before it collects blips, so the list is still empty afterwards.
    mini.draw();
    EXPECT_TRUE(mini.getBlips().empty());
    String text;
    Vector2 at, size;
    float alpha = 0.0f;
    EXPECT_FALSE(mini.getHighlightInfo(text, at, size, alpha));
}

} // namespace
