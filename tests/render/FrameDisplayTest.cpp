// The frame on a real window (Xvfb): the bloom blur's taps and their
// weights as drawn, screen layers covering the screen and scrolling with
// the focus, the loading image kept on screen while the busy cursor lasts,
// the open console, and a shipped level's tiles in their grounds' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "core/FileSystem.h"
#include "core/DebugSystem.h"
#include "render/ConsoleDrawing.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureResource.h"
#include "render/shader/Shader.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/ShaderTestSystems.h"
#include "../support/WorldTestSystems.h"

namespace framedisplaytest {

// Draws into a 640 by 480 window and checks the outcome by reading pixels back, or by recording GL
// calls where the bloom weights are wanted. FrameDisplayTest starts the engine, then gives the
// renderer hooks that answer its questions and a queue that only notes clears and draws. The
// shipped-level fixture replaces that setup with the real pack and the renderer's own queue, since
// its tiles must reach the screen. Each test is skipped when there is no display. Hooks, level and
// console parts are taken away again before the engine goes.
struct Rgb {
    uint8_t r, g, b;
};

const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};

// An uncompressed 32-bit TGA, bottom row first, of colour(x, yFromTop).
std::vector<unsigned char> makeTga(int width, int height, const std::function<Rgb(int, int)>& colour)
{
    // The header is 18 bytes; the zeros left in it mean no image ID and no colour map. Type 2 is
    // uncompressed true colour.
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = 2;
    // Sizes are stored low byte first: a width of 640 would be 128 and 2, as 2 * 256 + 128 = 640.
    bytes[12] = static_cast<unsigned char>(width & 0xFF);
    bytes[13] = static_cast<unsigned char>(width >> 8);
    bytes[14] = static_cast<unsigned char>(height & 0xFF);
    bytes[15] = static_cast<unsigned char>(height >> 8);
    bytes[16] = 32;
    // Eight alpha bits, with the origin bits left at 0, which puts the first stored row at the
    // bottom. The loop below therefore starts with the last row.
    bytes[17] = 8;
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, row);
            // Pixels are stored blue, green, red, alpha; the alpha is fully opaque.
            bytes.insert(bytes.end(), {c.b, c.g, c.r, 255});
        }
    return bytes;
}

// The frame's questions, answered by the test.
class FrameHooks : public RenderHooks {
  public:
    Position getPlayerPosition() override { return player; }
    bool isGameShown() override { return gameShown; }
    Level* getCurrentLevel() override { return level; }
    bool isBusy() override { return busy; }
    void drawCursor() override { ++cursorsDrawn; }
    float getLoadingScreenScale() override { return 1.0f; }

    Position player{0, Vector2(0.0f, 0.0f)};
    bool gameShown = true;
    bool busy = false;
    int cursorsDrawn = 0;
    Level* level = nullptr;
};

// Notes the order of clears and draws and leaves the other queue calls to the base class, so a
// test can tell whether a frame touched the queue at all.
class OpsQueue : public RenderQueueSeam {
  public:
    void clearRenderSurfaces() override { ops.push_back("clear"); }
    void drawRenderSurfaces(bool) override { ops.push_back("draw"); }
    std::vector<std::string> ops;
};

class FrameDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // The window size has to be requested before the engine starts, because the start opens
        // the display.
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log));
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        // This setup does not call the renderer's init. Texturing is off in a new GL context, and
        // without it the images would be drawn as plain colour.
        glEnable(GL_TEXTURE_2D);
        renderer->setHooks(&hooks);
        renderer->setRenderQueue(&queue);
    }
    void TearDown() override
    {
        // The hooks and the queue are members of the fixture and are destroyed before the engine,
        // so the renderer must let go of them here. TearDown also runs after a skipped SetUp, when
        // renderer is still null.
        if (renderer) {
            renderer->setHooks(nullptr);
            renderer->setRenderQueue(nullptr);
        }
    }

    // A 64 x 64 texture of the pack, requested as an interface image.
    ResourceHandle texture(const char* name, const std::function<Rgb(int, int)>& colour)
    {
        const std::filesystem::path path =
            std::filesystem::path(engine.dataFolder().c_str()) / "Textures" / (std::string(name) + ".tga");
        std::filesystem::create_directories(path.parent_path());
        const std::vector<unsigned char> bytes = makeTga(64, 64, colour);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the request below reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ResourceHandle handle;
        gResourceSystem->requestResource(String("Textures/") + name + ".tga", handle, 6);
        EXPECT_NE(dynamic_cast<TextureResource*>(gResourceSystem->getResource(handle)), nullptr) << name;
        return handle;
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
    // Allows 2 steps per channel, enough for rounding on the way through the driver.
    static bool is(int x, int y, const Rgb& expected)
    {
        const displaytest::Rgba p = displaytest::readPixel(x, y);
        return std::abs(p.r - expected.r) <= 2 && std::abs(p.g - expected.g) <= 2 && std::abs(p.b - expected.b) <= 2;
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    FrameHooks hooks;
    OpsQueue queue;
};

// With intensity 1.4 the centre tap fits 1.4 / (2 * blur + 1): 0.28 at blur 2 and 0.4667 at blur
// 1. At blur 2 the taps beside it are three quarters of that, 0.21. Blur 0 has no tinted quad.
TEST_F(FrameDisplayTest, BloomBlursWithTheTapsThatWeighAtLeastOneHundredth)
{
    setVar("r_bloom", "1");
    setVar("r_bloomIntensity", "1.4");
    const struct {
        const char* blur;
        std::vector<float> greys; // per tinted quad, the vertical pass then the horizontal one
    } cases[] = {
        // Taps -2 and 2 weigh 0 and are left out.
        {"2", {0.21f, 0.28f, 0.21f, 0.21f, 0.28f, 0.21f}},
        {"1", {0.4667f, 0.4667f}},
        {"0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blur);
        setVar("r_bloomBlur", c.blur);
        // Made anew for each case, so colours and call counts start from nothing.
        GLCallRecorder recorder(renderer->getGLApi());
        renderer->frame().applyBloom();
        // Six vertices a quad; the untinted quads are the copies.
        std::vector<float> greys;
        // One colour is recorded per vertex, so the first of each six stands for its quad. The i +
        // 5 bound skips an incomplete last group.
        for (size_t i = 0; i + 5 < recorder.colors.size(); i += 6)
            if (recorder.colors[i].r < 0.999f)
                greys.push_back(recorder.colors[i].r);
        ASSERT_EQ(greys.size(), c.greys.size());
        for (size_t i = 0; i < greys.size(); ++i)
            EXPECT_NEAR(greys[i], c.greys[i], 0.001f) << i;
        // Each quad has its own glBegin and four of them are untinted copies: 6 + 4 = 10 calls at
        // blur 2, 2 + 4 = 6 at blur 1 and 4 at blur 0.
        EXPECT_EQ(recorder.count("glBegin"), static_cast<int>(c.greys.size()) + 4);
    }
}

TEST_F(FrameDisplayTest, LayersCoverTheScreenAndScrollWithTheFocus)
{
    // Left half red, right half green, repeated every 64 pixels.
    const ResourceHandle stripes = texture("Stripes", [](int x, int) { return x < 32 ? red : green; });
    // The layer lists run in parallel: entry 0 of each describes the same layer, so every list
    // needs its entry. The size of 64 makes the image repeat every 64 pixels.
    Level level;
    level.loadedData = new LevelLoadedData;
    level.loadedData->screenLayerTextures.push_back(stripes);
    level.loadedData->screenLayerForeground.push_back(false);
    level.loadedData->screenLayerSize.push_back(64.0f);
    level.loadedData->screenLayerAlpha.push_back(1.0f);
    level.loadedData->screenLayerScrollSpeed.push_back(1.0f);
    hooks.level = &level;

    InterfaceSpace& space = renderer->interfaceSpace();
    // Clears to black before drawing, so a pixel the layer missed matches neither red nor green.
    auto draw = [&](float focusX) {
        hooks.player = Position(0, Vector2(focusX, 0.0f));
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        renderer->frame().drawLayers(false);
    };
    // The red samples are 16 past a multiple of 64 and the green ones 48 past it, as 336 = 5 * 64
    // + 16 and 624 = 9 * 64 + 48. Both are stripe centres, away from the filtered edges.
    draw(0.0f);
    for (int x : {16, 80, 336, 592})
        EXPECT_TRUE(is(x, 240, red)) << x;
    for (int x : {48, 112, 368, 624})
        EXPECT_TRUE(is(x, 240, green)) << x;
    // The front layers leave a back layer alone.
    space.clearBuffers();
    renderer->frame().drawLayers(true);
    EXPECT_TRUE(is(16, 240, Rgb{0, 0, 0}));

    // Half a repeat along the ground: the stripes swap places.
    const Vector3 d = renderer->camera().defaultDirection;
    // The share of a step along x that counts across the view, taken from the ground part of the
    // camera direction. If x and y were equal it would be 0.7071, and the focus would move 0.5 /
    // 0.7071 = 0.7071. Half a repeat is 32 pixels, so pixel 16 shows what was at 48, whichever way
    // the layer scrolls.
    const float across = std::abs(d.x) / std::sqrt(d.x * d.x + d.y * d.y);
    draw(0.5f / across);
    EXPECT_TRUE(is(16, 240, green));
    EXPECT_TRUE(is(48, 240, red));
}

// The counts are totals for the test: the single cursor after the busy frame means that drawing
// the loading image drew none, and the second comes from the normal frame.
TEST_F(FrameDisplayTest, TheLoadingImageStaysWhileTheBusyCursorLasts)
{
    renderer->standardResources().get(StandardResources::LoadingScreen) =
        texture("Loading", [](int, int) { return white; });
    hooks.busy = true;
    renderer->frame().drawLoadingScreen();
    EXPECT_TRUE(renderer->renderSettings().loadingScreenShown);

    // Busy: only the cursor, nothing cleared or queued.
    queue.ops.clear();
    renderer->frame().drawFrame(0.02f);
    EXPECT_EQ(hooks.cursorsDrawn, 1);
    EXPECT_TRUE(queue.ops.empty());

    // The first normal frame draws the world again and forgets the image.
    hooks.busy = false;
    renderer->frame().drawFrame(0.02f);
    EXPECT_FALSE(renderer->renderSettings().loadingScreenShown);
    EXPECT_EQ(queue.ops.front(), "clear");
    EXPECT_EQ(hooks.cursorsDrawn, 2);
}

// ---- The console ----

// The grave key, pressed once.
class GraveOnce : public ConsoleInput {
  public:
    // The count goes up only when the grave key is asked about, because && stops earlier for other
    // keys. The first such question is answered yes and later ones no; used is mutable because the
    // method is const.
    bool isKeyDown(int key, bool) const override { return key == ConsoleKey::grave && !used++; }
    int getKeyChar(int) const override { return 0; }
    // Outside the window, so the mouse rests on nothing.
    void getMousePosition(int& x, int& y) const override { x = y = -1; }
    mutable int used = 0;
};

// Opens the console through its own key handling, then draws it over a grey screen so that covered
// and uncovered rows can be told apart.
TEST(ConsoleDisplayTest, TheOpenConsoleDrawsItsBackgroundAndCaretOverTheTopHalf)
{
    if (!displaytest::hasDisplay())
        GTEST_SKIP() << "no display";
    displaytest::request() = {640, 480};
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log,
                             shippedPack()));
    GraphicsRenderer* renderer = graphicsRenderer();
    ASSERT_TRUE(renderer && renderer->getGLApi().live);
    renderer->init(0);
    gGraphicsSystem->lockContext(true);
    gUserVarSystem->setVar("ui_enableConsole", "1");
    gDebugSystem->setConsoleInput(std::make_unique<GraveOnce>());
    gDebugSystem->setConsoleDrawer(std::make_unique<RendererConsoleDrawer>());
    // This update uses up the one key press, and later updates would not see another that could
    // close the console.
    gDebugSystem->update(0.0f);
    ASSERT_TRUE(gDebugSystem->isOpen());

    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    space.clearBuffers();
    space.begin2D();
    space.set2DRenderState();
    gDebugSystem->draw();
    // The interface black covers the top half; the rest keeps the clear colour.
    for (int y : {2, 120, 200})
        EXPECT_LT(displaytest::readPixel(600, y).r, 40) << y;
    // A clear value of 0.5 is 127.5 of 255, hence 128 give or take 3.
    EXPECT_NEAR(displaytest::readPixel(600, 400).r, 128, 3);
    // The caret blinks on at time 0, on the input line.
    const std::vector<uint8_t> caret = displaytest::readRgb(5, 219, 16, 20);
    // One bright channel in the block is enough; the exact shape of the glyph is not tested.
    EXPECT_GT(*std::max_element(caret.begin(), caret.end()), 100);
    // The time is an argument, so the off and on phases are checked without waiting for the clock.
    EXPECT_EQ(RendererConsoleDrawer::getBlinkingCursorText(0.7), "");
    EXPECT_EQ(RendererConsoleDrawer::getBlinkingCursorText(1.2), "_");
    // Both objects are released while the engine still runs; it is a local and ends with the test.
    gDebugSystem->setConsoleDrawer(nullptr);
    gDebugSystem->setConsoleInput(nullptr);
}

// ---- A shipped level ----

// The mean colour of an uncompressed 24- or 32-bit TGA file of the pack.
bool meanColour(const String& name, float out[3])
{
    std::ifstream in((shippedPack() + "/" + name).c_str(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 18 || bytes[2] != 2)
        return false;
    const int width = bytes[12] | (bytes[13] << 8);
    const int height = bytes[14] | (bytes[15] << 8);
    const int step = bytes[16] / 8;
    // Byte 0 is the length of an image ID that sits between the header and the pixels.
    const size_t start = 18 + bytes[0];
    // Checked before the sum below, which reads step bytes for each pixel and would otherwise run
    // past the end of a cut-off file.
    if (step < 3 || bytes.size() < start + size_t(width) * height * step)
        return false;
    double sum[3] = {0, 0, 0};
    for (size_t p = 0; p < size_t(width) * height; ++p)
        for (int k = 0; k < 3; ++k)
            sum[k] += bytes[start + p * step + (2 - k)];
    for (int k = 0; k < 3; ++k)
        out[k] = float(sum[k] / (double(width) * height));
    return true;
}

// Does its own setup without calling the base one, which would start the engine on an empty pack
// and install the recording queue. The base members are reused, and the renderer keeps its own
// queue so that tiles are really drawn.
class ShippedLevelDisplayTest : public FrameDisplayTest {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules |
                                     TestSystem::AreaFiles | TestSystem::Models | TestSystem::Log,
                                 shippedPack()));
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        renderer->setHooks(&hooks);
        area = std::make_unique<Area>();
        area->areaFileName = "Levels/Town.ara";
        level = std::make_unique<Level>();
        // Index and area tell the level what to load, and the edge list needs one entry per block
        // edge, so all three are set before acquire and prepare.
        level->index = 0;
        level->area = area.get();
        level->edgeTypes.assign(BlockEdgeCount, LevelEdgeTypeClosed);
        level->acquire(-1);
        level->prepare();
        hooks.level = level.get();
    }
    void TearDown() override
    {
        if (renderer)
            renderer->setHooks(nullptr);
        // The level holds a plain pointer to the area and so goes first. The engine is a base
        // member and outlives both.
        level.reset();
        area.reset();
        shaders.stop();
    }

    ShaderManagerScope shaders;
    std::unique_ptr<Area> area;
    std::unique_ptr<Level> level;
};

// The shipped grounds are single-level images: a mipmap filter must not
// leave them untextured (white).
TEST_F(ShippedLevelDisplayTest, TilePixelsShowTheirGroundsColours)
{
    setVar("r_overheadView", "1");
    // Blending off, so a tile shows one ground and can be compared with one image.
    setVar("blendedTiles", "0");
    const float tile = gGameRules->tileSize;
    // Tile centres near the level's middle, looked at from straight above.
    const int middle = gGameRules->levelTileWidth / 2;
    int compared = 0;
    for (int column = middle - 2; column <= middle + 2; ++column) {
        // Adding 0.5 aims at the tile's centre. With 64 tiles of 4 units, middle is 32 and the
        // first target is column 30, at (122, 130).
        const Position target(0, Vector2((column + 0.5f) * tile, (middle + 0.5f) * tile));
        hooks.player = target;
        Camera& camera = renderer->camera();
        camera.setCamera(target, Position3(target) + camera.overheadOffset, 1.0f, false);
        renderer->interfaceSpace().setClearColor(0, 0, 0, 1);
        renderer->interfaceSpace().clearBuffers();
        renderer->frame().drawLevelTiles(*level, 0.0f);
        // Drawing must come before the clear, and the clear keeps this column's tiles out of the
        // next pass.
        renderer->renderQueue().drawRenderSurfaces(true);
        renderer->renderQueue().clearRenderSurfaces();

        const auto* shader =
            dynamic_cast<Shader*>(gResourceSystem->getResource(level->getTileShader(column, middle)));
        ASSERT_NE(shader, nullptr) << column;
        // The built texture's source image.
        String file = gResourceSystem->getResourceName(shader->getStageTexture(0));
        // Swaps whatever extension the texture's name has for .tga, the only kind meanColour
        // reads.
        file = file.substr(0, file.rfind('.')) + ".tga";
        float mean[3];
        ASSERT_TRUE(meanColour(file, mean)) << file;
        const displaytest::Rgba p = displaytest::readPixel(320, 240);
        // The margin is wide because one pixel is held against the mean of a whole image. A white
        // pixel still fails on any channel whose mean is below 255 - 48 = 207.
        EXPECT_NEAR(p.r, mean[0], 48.0f) << file;
        EXPECT_NEAR(p.g, mean[1], 48.0f) << file;
        EXPECT_NEAR(p.b, mean[2], 48.0f) << file;
        ++compared;
    }
    // Keeps the test from passing without a single comparison.
    EXPECT_GT(compared, 0);
}

} // namespace framedisplaytest
