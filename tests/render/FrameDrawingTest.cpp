// The frame without a display, on a clock moved by hand: the fps overlay's
// instant and averaged rates, the bloom texture's size and its write-back,
// the in-way rule and fading of placed objects, and what the tile pass hands
// to a recording render queue on a small level: each tile once, only within
// the draw distance, the object with its shadow at shadow mode 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/Model.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/LevelPresentation.h"

#include "../support/ScopedValue.h"
#include "../support/ShaderTestSystems.h"
#include "../support/WorldTestSystems.h"

namespace framedrawingtest {

// A clock that moves only when told.
class HandClock : public TimerSystem {
  public:
    uint32_t now() override { return milliseconds; }
    void advance(uint32_t ms)
    {
        milliseconds += ms;
        update();
    }
    uint32_t milliseconds = 0;
};

// What the frame hands to the queue, in order.
class RecordingQueue : public RenderQueueSeam {
  public:
    struct Model {
        Position3 position{-1, Vector3()};
        float alpha;
        bool shadow;
    };
    void addTileRenderSurface(const Vector3& corner1, const Vector3&, const ResourceHandle& shader, bool, bool,
                              const Color&, float) override
    {
        ops.push_back("tile");
        tiles[{corner1.x, corner1.y}].push_back(shader.getIndex());
    }
    void addBlendedTileRenderSurface(const Vector3& corner1, const Vector3&, const TileBlend* blend, bool) override
    {
        ops.push_back("blended");
        tiles[{corner1.x, corner1.y}].push_back(blend ? blend->shader.getIndex() : -2);
    }
    void addParticleRenderSurface(const Position3&, float, float, float, const Color&, float,
                                  const ResourceHandle&, float, int, const Matrix3x3*) override
    {
        ops.push_back("particle");
    }
    int addModelRenderSurfaces(EntityClient*, const ResourceHandle&, Skin*, int, float, const Position3& position,
                               const Matrix3x3&, float, bool, float alpha, bool projectedShadow, const Position3&,
                               const ResourceHandle&, const Array<bool>*) override
    {
        ops.push_back("model");
        models.push_back({position, alpha, projectedShadow});
        return 0;
    }
    void clearRenderSurfaces() override { ops.push_back("clear"); }
    void drawRenderSurfaces(bool sort) override { ops.push_back(sort ? "draw sorted" : "draw unsorted"); }

    void reset()
    {
        ops.clear();
        tiles.clear();
        models.clear();
    }

    std::vector<std::string> ops;
    // Shader indexes queued per tile corner.
    std::map<std::pair<float, float>, std::vector<int>> tiles;
    std::vector<Model> models;
};

// The client as the frame asks it: a player on a level, a game shown.
class FrameHooks : public RenderHooks {
  public:
    Position getPlayerPosition() override { return player; }
    bool isGameShown() override { return gameShown; }
    Level* getCurrentLevel() override { return level; }
    // The client's passes, noted among the queue's calls.
    void drawClientEntities() override { calls->push_back("entities"); }
    void drawClientEntityOverlays() override { calls->push_back("overlays"); }

    Position player{0, Vector2(16.0f, 16.0f)};
    bool gameShown = true;
    Level* level = nullptr;
    std::vector<std::string>* calls = nullptr;
};

// The renderer on a window without a context.
class FrameRenderer {
  public:
    FrameRenderer()
    {
        window.width = 640;
        window.height = 480;
        window.registerCommands();
        renderer = std::make_unique<GraphicsRenderer>(window);
        renderer->registerCommands();
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, 640.0f, 480.0f, true);
        renderer->setRenderQueue(&queue);
        renderer->setHooks(&hooks);
        hooks.calls = &queue.ops;
    }
    ~FrameRenderer()
    {
        renderer->setRenderQueue(nullptr);
        renderer->setHooks(nullptr);
    }
    FrameDrawing& frame() { return renderer->frame(); }

    NullGraphicsSystem window;
    std::unique_ptr<GraphicsRenderer> renderer;
    RecordingQueue queue;
    FrameHooks hooks;
};

class FrameDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Commands | TestSystem::Log,
                                 shippedPack()));
        clock = new HandClock;
        setTimerSystem(clock);
        clock->update();
        view = std::make_unique<FrameRenderer>();
    }
    void TearDown() override
    {
        view.reset();
        destroyTimerSystem();
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }

    TestEngine engine;
    HandClock* clock = nullptr;
    std::unique_ptr<FrameRenderer> view;
    ScopedValue<uint32_t> tickMs{gFrameClock.elapsed, 0u};
};

// ---- The fps overlay ----

TEST_F(FrameDrawingTest, FpsShowsTheTicksRateOrTheAverageOfItsWindow)
{
    setVar("fps", "1");
    // Without smoothing: 1000 over this tick's milliseconds, nothing for a
    // tick of 0 ms.
    setVar("smoothFps", "0");
    const struct {
        uint32_t ms;
        const char* text;
    } instant[] = {{20, "50.0 fps"}, {40, "25.0 fps"}, {0, ""}, {3, "333.3 fps"}};
    for (const auto& c : instant) {
        gFrameClock.elapsed = c.ms;
        clock->advance(c.ms);
        EXPECT_EQ(view->frame().updateFpsStat(), c.text) << c.ms;
    }

    // Averaged over one second: the text holds until the window has passed,
    // then shows frames over seconds.
    setVar("smoothFps", "1");
    gFrameClock.elapsed = 100;
    std::vector<std::string> shown;
    for (int i = 0; i < 25; ++i) {
        clock->advance(100);
        shown.push_back(view->frame().updateFpsStat());
    }
    // The first window ends once a second has passed (the tenth or eleventh
    // frame): until then the last average stays, then ten frames a second.
    for (size_t i = 1; i < 9; ++i)
        EXPECT_EQ(shown[i], shown[0]) << i;
    EXPECT_NE(shown[0], "10.0 fps");
    for (size_t i = 10; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], "10.0 fps") << i;

    setVar("fps", "0");
    EXPECT_EQ(view->frame().updateFpsStat(), "");
}

// ---- Bloom ----

TEST_F(FrameDrawingTest, BloomSizeIsThePowerOfTwoInUseAndIsWrittenBack)
{
    setVar("r_bloom", "1");
    const struct {
        const char* requested;
        int used;
    } cases[] = {
        {"300", 512},
        {"256", 256},
        {"1", 1},
        // Bounded by the largest texture the driver makes (without a
        // context, the least GL promises).
        {"2000000000", 1024},
        {"-40", 1},
    };
    for (const auto& c : cases) {
        setVar("r_bloomTextureSize", c.requested);
        view->frame().applyBloom();
        EXPECT_EQ(view->frame().getBloomTextureSize(), c.used) << c.requested;
        EXPECT_EQ(gUserVarSystem->getIntVar("r_bloomTextureSize"), c.used) << c.requested;
    }
    // A driver limit caps any size; a size within it is the next power of two.
    EXPECT_EQ(FrameDrawing::bloomTextureSizeFor(1 << 30, 4096), 4096);
    EXPECT_EQ(FrameDrawing::bloomTextureSizeFor(4097, 8192), 8192);
}

// ---- Placed objects in the way ----

std::unique_ptr<ModelResource> inWayModel(int type)
{
    auto model = std::make_unique<ModelResource>();
    model->inWayAlphaType = type;
    model->inWayMinFade = 0.4f;
    model->inWayMinOffset = Vector2(-10.0f, -10.0f);
    model->inWayMaxOffset = Vector2(10.0f, 30.0f);
    return model;
}

TEST_F(FrameDrawingTest, InWayRulesSayWhenAnObjectHidesThePlayer)
{
    const Position player(0, Vector2(100.0f, 100.0f));
    const struct {
        const char* name;
        int type;
        int rotation;
        Vector2 offset; // object minus player
        bool hides;
    } cases[] = {
        {"south, rotation 0, object south", InWaySouth, 0, {0.0f, -20.0f}, true},
        {"south, rotation 0, object south-east", InWaySouth, 0, {30.0f, -5.0f}, true},
        {"south, rotation 0, object north-east", InWaySouth, 0, {30.0f, 5.0f}, false},
        {"south, rotation 0, behind the player", InWaySouth, 0, {-5.0f, 20.0f}, false},
        {"south, rotation 4 as rotation 0", InWaySouth, 4, {0.0f, -20.0f}, true},
        {"south, rotation 2: east of the player", InWaySouth, 2, {20.0f, 5.0f}, true},
        {"south, rotation 2: south-west", InWaySouth, 2, {-20.0f, -5.0f}, false},
        {"east, rotation 0: east of the player", InWayEast, 0, {20.0f, 5.0f}, true},
        {"east, rotation 2: south", InWayEast, 2, {-5.0f, -20.0f}, true},
        {"never", InWayNever, 0, {0.0f, -20.0f}, false},
        {"below, inside the box", InWayBelow, 0, {-5.0f, -20.0f}, true},
        {"below, outside the box", InWayBelow, 0, {-5.0f, 20.0f}, false},
        // Normal without the player's bounds cannot overlap.
        {"normal, bounds unknown", InWayNormal, 0, {0.0f, -20.0f}, false},
    };
    for (const auto& c : cases) {
        const auto model = inWayModel(c.type);
        const Position at(0, Vector2(player.x + c.offset.x, player.y + c.offset.y));
        EXPECT_EQ(view->frame().isOccludingPlayer(model.get(), at, c.rotation, 1.0f, player, nullptr), c.hides)
            << c.name;
    }
    // Without a local player nothing is in the way.
    const auto south = inWayModel(InWaySouth);
    EXPECT_FALSE(view->frame().isOccludingPlayer(south.get(), Position(0, Vector2(100.0f, 80.0f)), 0, 1.0f,
                                                 Position(), nullptr));
}

TEST_F(FrameDrawingTest, ASouthObjectFadesOnlyWhileSouthOfThePlayerAndWithinAQuarterSecond)
{
    const auto model = inWayModel(InWaySouth);
    const Position object(0, Vector2(100.0f, 100.0f));
    LevelObjectCache cache;
    const float dt = 1.0f / 60.0f;
    auto run = [&](const Position& player, int frames) {
        for (int i = 0; i < frames; ++i)
            FrameDrawing::stepObjectFade(
                cache, view->frame().isOccludingPlayer(model.get(), object, 0, 1.0f, player, nullptr),
                model->inWayMinFade, dt);
    };
    const Position north(0, Vector2(100.0f, 80.0f)); // the object lies north of the player
    const Position south(0, Vector2(100.0f, 120.0f));

    run(north, 30);
    EXPECT_FLOAT_EQ(cache.fade, 1.0f);
    run(south, 7);
    EXPECT_GT(cache.fade, 0.4f);
    EXPECT_LT(cache.fade, 1.0f);
    run(south, 8); // 15 frames: a quarter second
    EXPECT_NEAR(cache.fade, 0.4f, 1e-4f);
    run(south, 30);
    EXPECT_NEAR(cache.fade, 0.4f, 1e-4f);
    run(north, 15);
    EXPECT_NEAR(cache.fade, 1.0f, 1e-4f);
}

// ---- The tile pass ----

// The client's player, where the camera looks.
class PlayerAt : public ClientGameLink {
  public:
    Position getPlayerPosition() override { return position; }
    Position position{0, Vector2(0.0f, 0.0f)};
};

// The shipped town's level: 64 x 64 tiles of 4 units, every tile with a
// ground, objects placed here and there.
class TilePassTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::AreaFiles | TestSystem::Models |
                                     TestSystem::UserVars | TestSystem::Commands | TestSystem::Log,
                                 shippedPack()));
        shaders.start();
        area = std::make_unique<Area>();
        area->areaFileName = "Levels/Town.ara";
        level = std::make_unique<Level>();
        level->index = 0;
        level->area = area.get();
        level->edgeTypes.assign(BlockEdgeCount, LevelEdgeTypeSameArea);
        level->acquire(-1);
        level->prepare();
        view = std::make_unique<FrameRenderer>();
        view->hooks.level = level.get();
        client.setHooks(&clientHooks);
        client.setGameLink(&link);
        client.gameStarted = true;
    }
    void TearDown() override
    {
        view.reset();
        level.reset();
        area.reset();
        engine.stop();
        shaders.stop();
    }

    void lookAt(float x, float y)
    {
        view->hooks.player = Position(0, Vector2(x, y));
        link.position = view->hooks.player;
        view->renderer->camera().setCamera(view->hooks.player, Position3(0, Vector3(x + 500.0f, y - 500.0f, 707.0f)),
                                           1.0f, false);
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }

    ShaderManagerScope shaders;
    TestEngine engine;
    std::unique_ptr<Area> area;
    std::unique_ptr<Level> level;
    std::unique_ptr<FrameRenderer> view;
    ClientHooks clientHooks;
    PlayerAt link;
    Client client;
    ScopedValue<Client*> current{gClient, &client};
};

TEST_F(TilePassTest, EachTileWithinTheDrawDistanceIsQueuedOnce)
{
    // Columns floor((x - 12) / 4) .. ceil((x + 12) / 4) - 1, rows likewise.
    gGameRules->drawDistance = Vector2(12.0f, 12.0f);
    const struct {
        const char* name;
        const char* blended;
        float x, y;
        int firstColumn, firstRow, across;
    } cases[] = {
        {"inside the level, plain ground", "0", 128.0f, 128.0f, 29, 29, 6},
        {"inside the level, blended ground", "1", 128.0f, 128.0f, 29, 29, 6},
        {"off a tile corner", "0", 130.0f, 126.0f, 29, 28, 7},
        // Beyond the edge the tile (0, 0) ground stands in.
        {"at the level's corner", "0", 0.0f, 0.0f, -3, -3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setVar("blendedTiles", c.blended);
        lookAt(c.x, c.y);
        view->queue.reset();
        view->frame().drawLevelTiles(*level, 0.0f);
        std::map<std::pair<float, float>, std::vector<int>> expected;
        for (int column = c.firstColumn; column < c.firstColumn + c.across; ++column)
            for (int row = c.firstRow; row < c.firstRow + c.across; ++row)
                expected[{column * 4.0f, row * 4.0f}];
        ASSERT_EQ(view->queue.tiles.size(), expected.size());
        for (const auto& tile : view->queue.tiles) {
            EXPECT_EQ(expected.count(tile.first), 1u) << tile.first.first << ", " << tile.first.second;
            ASSERT_EQ(tile.second.size(), 1u) << tile.first.first << ", " << tile.first.second;
            EXPECT_GE(tile.second[0], 0) << tile.first.first << ", " << tile.first.second;
        }
    }
    // Off the level every tile takes the ground of tile (0, 0).
    setVar("blendedTiles", "0");
    lookAt(0.0f, 0.0f);
    view->queue.reset();
    view->frame().drawLevelTiles(*level, 0.0f);
    const int corner = level->getTileShader(0, 0).getIndex();
    const std::vector<int> cornerGround{corner};
    EXPECT_EQ(view->queue.tiles[std::make_pair(-12.0f, -12.0f)], cornerGround);
    EXPECT_EQ(view->queue.tiles[std::make_pair(-4.0f, 4.0f)], cornerGround);
}

TEST_F(TilePassTest, PlacedObjectsAreQueuedAtTheirTileCentreWithAShadowOnlyAtModeFour)
{
    gGameRules->drawDistance = Vector2(128.0f, 128.0f);
    lookAt(128.0f, 128.0f);
    int plain = 0;
    for (const char* mode : {"1", "4"}) {
        SCOPED_TRACE(mode);
        setVar("r_shadows", mode);
        view->renderer->graphicsStartup().updateShadowMode();
        view->queue.reset();
        view->frame().drawLevelTiles(*level, 0.0f);
        int objects = 0, shadows = 0;
        for (const auto& model : view->queue.models) {
            (model.shadow ? shadows : objects) += 1;
            const float column = model.position.x / 4.0f - 0.5f;
            const float row = model.position.y / 4.0f - 0.5f;
            EXPECT_FLOAT_EQ(column, std::floor(column));
            EXPECT_FLOAT_EQ(row, std::floor(row));
            EXPECT_FLOAT_EQ(model.alpha, 1.0f);
        }
        EXPECT_GT(objects, 0);
        EXPECT_EQ(shadows, std::string(mode) == "4" ? objects : 0);
        if (plain == 0)
            plain = objects;
        EXPECT_EQ(objects, plain);
    }
}

TEST_F(TilePassTest, AFrameWithoutBackgroundOrLayersQueuesTheTilesStraightAfterClearing)
{
    gGameRules->drawDistance = Vector2(12.0f, 12.0f);
    lookAt(128.0f, 128.0f);
    view->queue.reset();
    view->frame().drawFrame(0.02f);
    const std::vector<std::string>& ops = view->queue.ops;
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), "clear");
    // No background queue of its own, one sorted draw of the world.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "draw unsorted"), 0);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "draw sorted"), 1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "clear"), 1);
    const auto firstTile =
        std::find_if(ops.begin(), ops.end(), [](const std::string& op) { return op == "tile" || op == "blended"; });
    const auto sorted = std::find(ops.begin(), ops.end(), "draw sorted");
    EXPECT_LT(firstTile, sorted);
    EXPECT_EQ(view->queue.tiles.size(), 36u);
    // The entities queue after the tiles, before the sorted draw; their
    // overlays come with the 2D passes.
    const auto entities = std::find(ops.begin(), ops.end(), "entities");
    EXPECT_LT(firstTile, entities);
    EXPECT_LT(entities, sorted);
    EXPECT_EQ(ops.back(), "overlays");

    // Without a game on the client the world is not drawn at all.
    view->hooks.gameShown = false;
    view->queue.reset();
    view->frame().drawFrame(0.02f);
    const std::vector<std::string> noWorld{"clear", "overlays"};
    EXPECT_EQ(view->queue.ops, noWorld);
}

} // namespace framedrawingtest
