// The maps through the program's client hooks: waypoint colours of the
// shipped interface, which levels are mapped (and so which gate
// destinations a tooltip may name), the wheel over the shown map, and the
// AutoMap reveal when a game's first snapshot is in.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "app/client/InterfaceHooks.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/ClientWorldQueryWorld.h"
#include "client/entities/EntityClient.h"
#include "core/UserVarSystem.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "shared/GateInfoList.h"
#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"

namespace {

// Exercises the client hooks that join the game to the world map, either by calling them directly
// or by letting game and gate code reach them. The fixture builds a client world, then the
// interface and the map, and installs interfaceHooks in the client last. Each test changes some
// state, such as the map's store, a user variable or a gate's destination, and reads the effect
// back from the hooks, the map or a mini-map. GateEntry and GateMirror provide hand-made gates, so
// no server has to send one.
struct GateEntry {
    GateEntry() : entry(gDatabase, "MapHooksGate")
    {
        entry.setKey("Type", "Object");
        entry.setKey("Gate", "1");
        entry.setKey("Name", "JumpGate");
        // With this key the tooltip shows "?" for the destination until that level is mapped.
        entry.setKey("HideUnknownDest", "1");
    }
    DatabaseEntry entry;
};

struct GateMirror : EntityClient {
    GateMirror() { setEntityNumber(42); }
};

// The shipped "UISystem" entry's WayPointColor lines.
int shippedWaypointColours()
{
    // Counting from the file keeps the test in step with edits to the list. If the file cannot be
    // opened, the loop never runs and the count is 0, which the caller's lower bound catches.
    std::ifstream file(std::string(VOIDWAKE_SOURCE_DATA) + "/Database/GameSystem.gdb");
    std::string line;
    int count = 0;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string first;
        // Extraction skips leading blanks, so indented lines count; an empty line leaves the word
        // empty and adds nothing.
        words >> first;
        count += first == "WayPointColor" ? 1 : 0;
    }
    return count;
}

class MapHooksTest : public ::testing::Test, protected client_world_query::ClientWorldQueryWorld {
  protected:
    void SetUp() override
    {
        // make() returns null on success and otherwise the reason, which becomes the failure
        // message.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        ui->loadSettings();
        map = std::make_unique<WorldMap>();
        gWorldMap = map.get();
        map->setup();
        client->setHooks(&interfaceHooks);
        interfaceHooks.setClient(client.get());
    }
    void TearDown() override
    {
        // The client belongs to the base class and outlives interfaceHooks, so it must be given
        // the base's hooks again before this fixture's members are destroyed. It may be null if
        // make() failed.
        if (client)
            client->setHooks(&hooks);
        // The map goes first, while the interface it was set up with still exists.
        map.reset();
        gUISystem = nullptr;
        ui.reset();
    }

    InterfaceClientHooks interfaceHooks;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<WorldMap> map;
};

TEST_F(MapHooksTest, WaypointColoursAreTheShippedList)
{
    // Without this bound, a list missing on both sides would pass as 0 equal to 0.
    ASSERT_GE(shippedWaypointColours(), 3);
    EXPECT_EQ(interfaceHooks.getWaypointColorCount(), shippedWaypointColours());
}

TEST_F(MapHooksTest, MappedLevelsAndTheGateTooltipsThatNameThem)
{
    // Level 2 is used below, and indices start at 0, so three levels are the least that will do.
    ASSERT_GE(gWorld->getNumLevels(), 3);
    GateEntry entry;
    GateMirror gate;
    gate.setDatabaseEntry(&entry.entry);
    gate.gateDestination = Position(2, Vector2(10.0f, 10.0f));
    EXPECT_FALSE(interfaceHooks.isLevelMapped(2));
    EXPECT_EQ(gate.getTooltipText(true, true, true, false),
              LocalizationSystem::makeKey("GateXToY", "%s %s", "JumpGate", "?"));
    // Asking the store for the level's map is enough to make the level count as mapped; level 1
    // stays unmapped, so the answer is given per level.
    map->getStore().getLevelMap(2, true);
    EXPECT_TRUE(interfaceHooks.isLevelMapped(2));
    EXPECT_FALSE(interfaceHooks.isLevelMapped(1));
    EXPECT_NE(gate.getTooltipText(true, true, true, false).find(gWorld->getLevelName(2)), String::npos);
}

TEST_F(MapHooksTest, AWheelStepOverTheShownMapZoomsIt)
{
    EXPECT_FALSE(interfaceHooks.worldMapHandleScroll(false)) << "hidden: the camera's";
    gUserVarSystem->setVar("drawWorldMap", "1");
    EXPECT_TRUE(interfaceHooks.worldMapHandleScroll(false));
    EXPECT_NEAR(map->getState().levelZoom, 0.9f, 1e-5f);
    // Hides the map again, so the shown state does not outlast this test.
    gUserVarSystem->setVar("drawWorldMap", "0");
}

TEST_F(MapHooksTest, AutoMapRevealsTheWholeFirstLevel)
{
    const Level* first = gWorld->getLevel(0);
    ASSERT_NE(first, nullptr);
    if (!first->hasAutoMap())
        GTEST_SKIP() << "the test world's first level has no AutoMap";
    game->onConnect();
    const LevelMap* level = map->getStore().findLevelMap(0);
    ASSERT_NE(level, nullptr);
    const int n = level->getGridSize();
    // Samples every seventh texel in both directions to keep the check short: a grid of 64 would
    // be read at 0, 7, up to 63, which is 100 texels.
    for (int row = 0; row < n; row += 7)
        for (int column = 0; column < n; column += 7)
            EXPECT_GE(level->texel(column, row)[3], 254) << column << "," << row;
    EXPECT_TRUE(map->getStore().identity.isSet());
}

TEST_F(MapHooksTest, AFakeGameShowsNoGatesOnTheMiniMap)
{
    int gateLevel = -1;
    // The search skips level 0 and stops at the first level with a jump gate; -1 means none was
    // found.
    for (int level = 1; level < gWorld->getNumLevels() && gateLevel == -1; ++level)
        if (gWorld->hasJumpGate(level))
            gateLevel = level;
    ASSERT_NE(gateLevel, -1) << "the test world has no jump gate";
    // The gate is made known to the player first, so that it can be marked at all.
    player().knownGates->setKnownByLevel(gateLevel, 0, true, true);
    const Position gate = map->getJumpGatePosition(gateLevel);
    ASSERT_EQ(gate.level, gateLevel);
    MiniMap mini;
    mini.setup();
    const Position camera(gateLevel, Vector2(gate.x + 10.0f, gate.y));
    auto gates = [&] {
        int n = 0;
        for (const MapBlip& blip : mini.getBlips())
            n += blip.kind == MapBlipKind::JumpGate ? 1 : 0;
        return n;
    };
    mini.buildBlips(camera, false);
    EXPECT_EQ(gates(), 1);
    // Camera and known gates are the same as in the call before, so the drop from 1 marker to 0
    // comes from the flag alone.
    mini.buildBlips(camera, true);
    EXPECT_EQ(gates(), 0);
}

// A gate's destination in a snapshot teaches the world map where the gate
// stands: a jump gate's place on its level, a connecting gate's place for
// the connectors that lead where it leads; an unknown destination nothing.
TEST_F(MapHooksTest, AGatesArrivingDestinationTeachesTheMapItsPlace)
{
    int level = -1, connector = -1, destination = -1;
    for (int l = 1; l < gWorld->getNumLevels() && level == -1; ++l)
        for (int j = 0; j < gWorld->getLevel(l)->getNumConnectors() && level == -1; ++j) {
            Position place;
            // Preset to -1, so a connector that leads to no level fails the test below and the
            // search goes on.
            int target = -1, targetConnector = -1;
            gWorld->getLevel(l)->getConnector(j, place, target, targetConnector);
            if (target >= 0)
                level = l, connector = j, destination = target;
        }
    ASSERT_NE(level, -1) << "the test world has no connecting gate";
    // The two places differ in both coordinates, so a position stored for the wrong kind of gate
    // shows up in the numbers.
    const Position jumpPlace(level, Vector2(40.0f, 50.0f));
    const Position lanePlace(level, Vector2(70.0f, 80.0f));

    GateMirror jump;
    jump.gateType = GateTypeJumpGate;
    jump.setPosition(jumpPlace);
    // A jump gate teaches its place even with a default destination, unlike the connecting gate
    // below.
    game->onGateDestination(jump, Position());
    EXPECT_EQ(map->getJumpGatePosition(level).x, 40.0f);
    EXPECT_EQ(map->getJumpGatePosition(level).y, 50.0f);

    GateMirror lane;
    lane.setPosition(lanePlace);
    // The map may already hold some place for this connector, so the old value is remembered
    // instead of assuming one.
    const Position before = map->getConnectingGatePosition(level, connector);
    game->onGateDestination(lane, Position());
    EXPECT_EQ(map->getConnectingGatePosition(level, connector).x, before.x) << "destination unknown: nothing";
    EXPECT_EQ(map->getJumpGatePosition(level).x, 40.0f) << "and not taken for a jump gate";
    // Now the destination names the level the connector leads to, and the remembered place gives
    // way to (70, 80).
    game->onGateDestination(lane, Position(destination, Vector2(1.0f, 1.0f)));
    EXPECT_EQ(map->getConnectingGatePosition(level, connector).x, 70.0f);
    EXPECT_EQ(map->getConnectingGatePosition(level, connector).y, 80.0f);
}

} // namespace
