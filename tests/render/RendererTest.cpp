// The renderer without a display: texture names, the standard resource
// look-ups, interface space arithmetic, the settings and their accessors,
// the cursor's busy rule, the clocks, and that nothing reaches GL without
// a context.
#include <gtest/gtest.h>

#include <functional>

#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextOrientation.h"

#include "../support/GLCallRecorder.h"

namespace renderertest {

// Notes the cursors the window half is asked for.
class CursorWindow : public NullGraphicsSystem {
  public:
    // Keeps every request in the order it arrives and drops no repeats, so a test can tell a
    // cursor that was held back from one that was passed on.
    void setCursor(int kind) override { shown.push_back(kind); }
    std::vector<int> shown;
};

// Answers the renderer's questions from plain fields. A test can change a field between two calls,
// and the new answer holds from the next time the renderer asks.
class TestRenderHooks : public RenderHooks {
  public:
    int getMinBusyFrames() override { return minBusyFrames; }
    bool isModelEditorActive() override { return modelEditor; }
    bool isGamePaused() override { return paused; }
    int minBusyFrames = 0;
    bool modelEditor = false;
    bool paused = false;
};

// Gives each test a fresh variable system, command system, window and renderer, so a variable set
// in one test can't leak into the next.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Both systems have to exist before the two registerCommands calls, which put commands and
        // variables into them. Tests that run a command by name or count on a default value depend
        // on this step.
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        createCommandSystem();
        window.registerCommands();
        renderer.registerCommands();
        renderer.setHooks(&hooks);
        resize(640, 480);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, so hooks goes before renderer.
        // Detaching it here keeps the renderer from holding a pointer to a dead object.
        renderer.setHooks(nullptr);
        destroyCommandSystem();
        destroyUserVarSystem();
    }
    // Changes only the size the window reports. No resize event is sent, so the tests rely on the
    // renderer reading the size again when it is asked.
    void resize(int width, int height)
    {
        window.width = width;
        window.height = height;
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }

    // Must stay declared ahead of renderer, which is constructed from it and has to be destroyed
    // first.
    CursorWindow window;
    GraphicsRenderer renderer{window};
    TestRenderHooks hooks;
};

TEST_F(RendererTest, TextureNamesStartAt1024AndReuseTheLastFreedFirst)
{
    TextureNames& names = renderer.textureNames();
    EXPECT_EQ(names.allocateTextureName(), 1024);
    EXPECT_EQ(names.allocateTextureName(), 1025);
    EXPECT_EQ(names.allocateTextureName(), 1026);
    // Freed names act as a stack: 1024 and then 1025 go in, so 1025 comes out first. Once the
    // stack is empty, counting resumes at 1027, because frees don't turn the counter back.
    names.freeTextureName(1024);
    names.freeTextureName(1025);
    EXPECT_EQ(names.allocateTextureName(), 1025);
    EXPECT_EQ(names.allocateTextureName(), 1024);
    EXPECT_EQ(names.allocateTextureName(), 1027);
}

TEST_F(RendererTest, StandardLookUpsFallBackToWhiteAndWhiteOutline)
{
    StandardResources& resources = renderer.standardResources();
    using R = StandardResources;
    // Covers both ends of each index range as well as ordinary entries. Standard textures outside
    // the range, such as -1 and 23, give White, while outline 4 and glow 9 give OutlineWhite. In
    // getOutlineTexture the second argument asks for the planet set and the third for the starbase
    // set; with both true, as in "planet cyan", the planet set wins.
    const struct {
        const char* what;
        ResourceHandle* got;
        R::Handle expected;
    } cases[] = {
        {"texture 0", resources.getStandardTexture(0), R::White},
        {"texture 23", resources.getStandardTexture(23), R::White},
        {"texture -1", resources.getStandardTexture(-1), R::White},
        {"texture 1", resources.getStandardTexture(1), R::UIBlack},
        {"texture 3", resources.getStandardTexture(3), R::Default},
        {"texture 5", resources.getStandardTexture(5), R::Shadow},
        {"texture 21", resources.getStandardTexture(21), R::BagOpen},
        {"texture 22", resources.getStandardTexture(22), R::OutlineHorizontalSplitter},
        {"outline red", resources.getOutlineTexture(1, false, false), R::OutlineRed},
        {"outline 4", resources.getOutlineTexture(4, false, false), R::OutlineWhite},
        {"planet cyan", resources.getOutlineTexture(8, true, true), R::PlanetOutlineCyan},
        {"starbase red", resources.getOutlineTexture(1, false, true), R::StarbaseOutlineRed},
        {"starbase green", resources.getOutlineTexture(2, false, true), R::StarbaseOutlineOrange},
        {"planet orange", resources.getPlanetOutlineTexture(6), R::PlanetOutlineOrange},
        {"glow 6", resources.getGlowTexture(6), R::EffectGlowUnique},
        {"glow 9", resources.getGlowTexture(9), R::OutlineWhite},
    };
    // Compares addresses, not contents: a look-up must return the very handle stored in the
    // resource table, not a copy or another handle that looks alike.
    for (const auto& c : cases)
        EXPECT_EQ(c.got, &resources.get(c.expected)) << c.what;
    EXPECT_STREQ(StandardResources::getName(R::LoadingScreen), "LoadingScreen");
    EXPECT_EQ(StandardResources::getShader(resources.get(R::White)), nullptr);
}

TEST_F(RendererTest, InterfaceSpaceKeeps4To3WhenCentredOnAWideScreen)
{
    InterfaceSpace& space = renderer.interfaceSpace();
    float x = 0, y = 0;
    resize(1280, 720);
    setVar("ui_centerWidescreenUI", "1");
    // At 1280x720 a 4:3 area is 960 wide, leaving 160 pixels on each side. That is an eighth of
    // the width, or 0.25 in clip units, so the left edge lands at -1 + 0.25 = -0.75. Interface y
    // runs downwards and clip y upwards, so 0 becomes 1.
    space.uiToClip(0, 0, x, y, false);
    EXPECT_NEAR(x, -0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    // The last argument turns centring off for this one call: x reaches the true screen edge at -1
    // although the variable is still 1.
    space.uiToClip(0, 480, x, y, true);
    EXPECT_FLOAT_EQ(x, -1.0f);
    EXPECT_FLOAT_EQ(y, -1.0f);
    setVar("ui_centerWidescreenUI", "0");
    space.uiToClip(0, 0, x, y, false);
    EXPECT_FLOAT_EQ(x, -1.0f);

    // Centring needs a screen wider than 4:3.
    setVar("ui_centerWidescreenUI", "1");
    resize(640, 480);
    space.uiToClip(0, 0, x, y, false);
    EXPECT_FLOAT_EQ(x, -1.0f);

    // The factor is the screen's aspect ratio over 4:3, so 1600x1000 gives 1.6 / 1.333 = 1.2. Up
    // to and including a ratio of 1.4 it stays at 1, although 1.4 / 1.333 would be 1.05. A height
    // of zero also gives 1 and must not be divided by.
    const struct {
        int width, height;
        float factor;
    } factors[] = {{1390, 1000, 1.0f}, {1400, 1000, 1.0f}, {1600, 1000, 1.2f}, {640, 480, 1.0f}, {800, 0, 1.0f}};
    for (const auto& f : factors) {
        resize(f.width, f.height);
        EXPECT_NEAR(space.getWidescreenFactor(), f.factor, 1e-5f) << f.width << "x" << f.height;
    }
}

TEST_F(RendererTest, ViewportCentreMovesTheStoredViewportOntoAnInterfacePoint)
{
    InterfaceSpace& space = renderer.interfaceSpace();
    resize(800, 600);
    space.setViewport(0, 0, 800, 600, true);
    float x = 0, y = 0, w = 0, h = 0;
    space.getViewport(x, y, w, h);
    EXPECT_EQ(w, 800.0f);
    EXPECT_EQ(space.getScreenWidth(), 800);
    // Unstored calls leave it.
    space.setViewport(10, 10, 100, 100, false);
    // (320, 240) is the middle of the 640x480 interface, which is pixel (400, 300) here. An
    // 800x600 viewport centred there starts at 0. Had the unstored 100x100 viewport been used, the
    // position and height read back would differ.
    space.setViewportCentre(Vector2(320, 240));
    space.getViewport(x, y, w, h);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(h, 600.0f);
    window.fullScreen = true;
    // Stored while full screen, yet it shows only after leaving that mode: the windowed size comes
    // from the stored viewport, rounded to the nearest pixel, so 10.4 gives 10 and 20.6 gives 21.
    space.setViewport(0, 0, 10.4f, 20.6f, true);
    EXPECT_EQ(space.getScreenWidth(), 800); // full screen: the display's size
    window.fullScreen = false;
    EXPECT_EQ(space.getScreenWidth(), 10);
    EXPECT_EQ(space.getScreenHeight(), 21);
}

TEST_F(RendererTest, HighestResolutionIsTheWidestThenTallestMode)
{
    // The winner is neither first nor last, and 1280x800 comes ahead of it with the same width, so
    // height has to settle the tie.
    window.displayModes = {{32, 1024, 768, 60}, {32, 1280, 800, 60}, {32, 1280, 1024, 60}, {32, 1152, 864, 60}};
    EXPECT_TRUE(gCommandSystem->execute("setHighestResolution", false));
    EXPECT_EQ(gUserVarSystem->getIntVar("r_width"), 1280);
    EXPECT_EQ(gUserVarSystem->getIntVar("r_height"), 1024);

    window.antiAliasingModes = {{0, 2}, {0, 8}, {0, 4}};
    EXPECT_TRUE(gCommandSystem->execute("setHighestAntiAliasingMode", false));
    EXPECT_EQ(gUserVarSystem->getIntVar("r_antiAliasingSamples"), 8);
    // With no modes to choose from, 0 is written; the 8 from the previous search must not survive.
    window.antiAliasingModes.clear();
    renderer.setHighestAntiAliasingMode();
    EXPECT_EQ(gUserVarSystem->getIntVar("r_antiAliasingSamples"), 0);
}

TEST_F(RendererTest, BusyCursorOutlivesTheConfiguredNumberOfCountedRequests)
{
    RenderSettings& settings = renderer.renderSettings();
    hooks.minBusyFrames = 3;
    settings.setCursor(1, false);
    settings.setCursor(RenderSettings::BusyCursor, false);
    settings.setCursor(2, false); // not counted: ignored
    // With a minimum of 3, three counted requests are swallowed and the fourth gets through. The
    // swallowed ones never reach the window, which is why its list still ends with the busy
    // cursor.
    for (int frame = 0; frame < 3; ++frame)
        settings.setCursor(2, true);
    EXPECT_EQ(settings.getCursorKind(), RenderSettings::BusyCursor);
    EXPECT_EQ(window.shown, (std::vector<int>{1, RenderSettings::BusyCursor}));
    settings.setCursor(2, true);
    EXPECT_EQ(settings.getCursorKind(), 2);
    EXPECT_EQ(window.shown.back(), 2);

    // Showing it again starts the count afresh.
    settings.setCursor(RenderSettings::BusyCursor, false);
    // A single counted request is not enough again. If the old count had carried over, this one
    // would have replaced the busy cursor.
    settings.setCursor(3, true);
    EXPECT_EQ(settings.getCursorKind(), RenderSettings::BusyCursor);
}

TEST_F(RendererTest, ShaderClockRunsWithinAMinuteAndStandsWhilePaused)
{
    RenderSettings& settings = renderer.renderSettings();
    renderer.update(0.5f);
    EXPECT_FLOAT_EQ(settings.getFrameTime(), 0.5f);
    EXPECT_FLOAT_EQ(settings.getShaderClock(), 0.5f);
    // Starting from 0.5, 120 steps of one second add up to 120.5. The clock wraps at 60 twice and
    // ends at 0.5 again.
    for (int i = 0; i < 120; ++i)
        renderer.update(1.0f);
    EXPECT_GE(settings.getShaderClock(), 0.0f);
    EXPECT_LE(settings.getShaderClock(), 60.0f);
    EXPECT_NEAR(settings.getShaderClock(), 60.5f - 60.0f, 1e-4f);
    hooks.paused = true;
    // Pausing holds only the shader clock. The frame time still follows the value passed to
    // update.
    renderer.update(0.25f);
    EXPECT_FLOAT_EQ(settings.getFrameTime(), 0.25f);
    EXPECT_NEAR(settings.getShaderClock(), 0.5f, 1e-4f);
}

TEST_F(RendererTest, AccessorsReadTheirVariables)
{
    RenderSettings& settings = renderer.renderSettings();
    // Each reader returns a float so that flags, integers and fractions fit one table. The lambdas
    // run after the variable is set, so they prove that accessors see the current value. The "2"
    // for showCollisionGrid shows that a flag is true for a nonzero value, not just for 1.
    const struct {
        const char* variable;
        const char* value;
        std::function<float()> read;
        float expected;
    } cases[] = {
        {"r_drawTiles", "0", [&] { return settings.shouldDrawTiles() ? 1.0f : 0.0f; }, 0},
        {"showCollisionGrid", "2", [&] { return settings.showCollisionGrid() ? 1.0f : 0.0f; }, 1},
        {"blendedTiles", "0", [&] { return settings.useBlendedTiles() ? 1.0f : 0.0f; }, 0},
        {"r_groundDetail", "1", [&] { return static_cast<float>(settings.getGroundDetail()); }, 1},
        {"r_effectsDetail", "0.25", [&] { return settings.getEffectsDetail(); }, 0.25f},
        {"ui_textEventsTime", "12.5", [&] { return settings.getTextEventsTime(); }, 12.5f},
        {"r_betterLighting", "1", [&] { return settings.useBetterLighting() ? 1.0f : 0.0f; }, 1},
        {"r_measureOverdraw", "1", [&] { return settings.isMeasuringOverdraw() ? 1.0f : 0.0f; }, 1},
    };
    for (const auto& c : cases) {
        setVar(c.variable, c.value);
        EXPECT_EQ(c.read(), c.expected) << c.variable;
    }
    // Defaults as registered.
    EXPECT_TRUE(settings.shouldDrawPlayer());
    EXPECT_TRUE(settings.shouldDrawFlares());
    EXPECT_EQ(settings.getCompressionQualityLevel(), 1);
    // No compressed upload without the driver's entry point.
    EXPECT_FALSE(settings.canUseCompressedTextures());

    settings.zoom = 1.0f;
    EXPECT_NEAR(settings.getZoomFraction(), 0.5f, 1e-5f);
    // The zoom of 1.0 now lies beyond the maximum, and the fraction stops at 1 instead of growing
    // past it.
    setVar("zoomMax", "0.6");
    EXPECT_EQ(settings.getZoomFraction(), 1.0f);

    settings.shadowMode = 3;
    EXPECT_EQ(settings.getShadowMode(), 3);
    // The model editor overrides the answer only: the stored shadowMode remains 3, and the hook is
    // asked on each call.
    hooks.modelEditor = true;
    EXPECT_EQ(settings.getShadowMode(), 0);
}

// Uses TEST rather than the fixture, so nothing is registered and no hooks are set. Both accessors
// have to answer false without a variable behind them.
TEST(RendererUnbound, BetterLightingIsOffUntilItsVariableExists)
{
    NullGraphicsSystem window;
    GraphicsRenderer renderer(window);
    EXPECT_FALSE(renderer.renderSettings().useBetterLighting());
    EXPECT_FALSE(renderer.renderSettings().isWidescreenCentered());
}

TEST_F(RendererTest, ExtensionsMatchWholeWordsOnly)
{
    // The first word begins with a name that is asked for below but is longer, so a plain
    // substring search would wrongly accept it. The last word has no space after it and must still
    // match. An empty name, which a substring search finds anywhere, must be refused.
    window.glExtensions = "GL_ARB_texture_env_combine_extra GL_EXT_compiled_vertex_array GL_ARB_multitexture";
    EXPECT_TRUE(window.hasExtension("GL_EXT_compiled_vertex_array"));
    EXPECT_TRUE(window.hasExtension("GL_ARB_multitexture"));
    EXPECT_FALSE(window.hasExtension("GL_ARB_texture_env_combine"));
    EXPECT_FALSE(window.hasExtension("GL_ARB_multi"));
    EXPECT_FALSE(window.hasExtension(""));
}

TEST_F(RendererTest, TextOrientationNamesTheFivePlacements)
{
    const EnumNames<TextOrientation>& names = getTextOrientationNames();
    // Indexed by the enum's value, so it needs TextOrientationCount entries in enum order.
    const char* expected[] = {"BottomLeft", "Center", "CenterLeft", "CenterRight", "CenterX"};
    for (int i = 0; i < TextOrientationCount; ++i)
        EXPECT_EQ(names.numToName(static_cast<TextOrientation>(i)), expected[i]);
    // Looking up a name ignores case: "centerx" finds the entry written "CenterX".
    EXPECT_EQ(names.nameToNum("centerx"), TextCenterX);
}

TEST_F(RendererTest, ShadowProjectionFlattensAPointAlongTheLightRay)
{
    // The projection works on z-flipped points: a light 10 above the ground
    // plane casts a point 5 above it, 1 to the side, twice as far out.
    Matrix4x4 projection;
    GraphicsRenderer::buildShadowProjection(Vector3(0, 0, 10), Plane(Vector3(0, 0, 1), 0.0f), projection);
    // The light at height 10 and the point at height 5 make the ray cover half its way by x = 1,
    // so it meets the ground at x = 2. The result is homogeneous and means nothing until divided
    // by w, hence the ASSERT that stops the test when w is zero.
    const Vector4 shadow = projection.multiplyVectorTransposed(Vector4(1, 0, -5, 1));
    ASSERT_NE(shadow.w, 0.0f);
    EXPECT_FLOAT_EQ(shadow.x / shadow.w, 2.0f);
    EXPECT_FLOAT_EQ(shadow.y / shadow.w, 0.0f);
    EXPECT_FLOAT_EQ(shadow.z / shadow.w, 0.0f);
}

TEST_F(RendererTest, WithoutAContextNothingReachesGL)
{
    // Set up before any of the calls below, so its total covers all of them, including the forced
    // state update.
    GLCallRecorder recorder(renderer.getGLApi(), false);
    GLStateCache& cache = renderer.stateCache();
    InterfaceSpace& space = renderer.interfaceSpace();
    renderer.textureNames().bindTexture(1030);
    cache.force();
    cache.setBlend(true, 770, 771);
    cache.setCull(true, GL_BACK);
    cache.setStencilFunc(true, GL_ALWAYS, 1);
    cache.setStencilOp(GL_KEEP, GL_INCR, GL_INCR);
    cache.setTextureWrap(GL_CLAMP, GL_CLAMP);
    cache.setTextureAlpha(false);
    space.begin2D();
    space.set2DRenderState();
    space.setViewport(0, 0, 10, 10, true);
    space.setViewportCentre(Vector2(10, 10));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    space.loadMatrix(GL_MODELVIEW, identity);
    space.loadIdentity(GL_PROJECTION);
    space.clearBuffers();
    space.clearDepthBuffer();
    space.setClearColor(0, 0, 0, 1);
    EXPECT_EQ(recorder.totalCalls(), 0);
    // The cache still records, so it is right once a context comes.
    EXPECT_TRUE(cache.blend);
    // Unlike the state cache, the texture binding isn't remembered without a context: 1030 was
    // requested above, yet the bound name is still -1.
    EXPECT_EQ(renderer.textureNames().getBoundTexture(), -1);
}

} // namespace renderertest
