// The graphics system on SDL2: settings, frame-rate cap, gamma curve, the
// context lock, and (with a display) the window, its context, full screen,
// display modes, anti-aliasing and cursors.
#include "platform/sdl/SdlGraphicsSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"

namespace {

// Reading settings does nothing here, so the tests alone decide when the program counts as active.
class ActiveFlagInfo : public SystemInfo {
  public:
    void readSettings() override {}
};

// The cast holds because the fixture's SetUp installs an SdlGraphicsSystem as the global. It
// reaches members that the tests use through the derived type.
SdlGraphicsSystem* sdlGraphics() { return static_cast<SdlGraphicsSystem*>(gGraphicsSystem); }

// Holds one reference on SDL's video, as the platform system does for the
// whole run. Xvfb now and then refuses a new connection, and SDL then falls
// back to its invisible driver, so a start that did not reach the display
// is tried again.
bool holdVideo()
{
    // Ten attempts with 50 ms after each failed one add at most about half a second of waiting.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0)
                return true;
            // SDL counts references per subsystem. Without giving this one back, the next attempt
            // would find video already running and stay on the invisible driver.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        SDL_Delay(50);
    }
    return false;
}

// Settings and graphics system, no window.
class GraphicsSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The settings come first because registerCommands() puts the display variables into them.
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        setGraphicsSystem(new SdlGraphicsSystem);
        gGraphicsSystem->registerCommands();
    }
    void TearDown() override
    {
        // Taken down in the reverse order, so the settings outlive the graphics system that uses
        // them.
        destroyGraphicsSystem();
        destroyUserVarSystem();
        // The frame clock is a global, and the frame-wait test leaves its last elapsed time in it.
        gFrameClock = FrameClock();
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
};

TEST_F(GraphicsSettingsTest, RegistersDisplayVariablesWithDefaults)
{
    const struct {
        const char* name;
        const char* value;
    } defaults[] = {{"r_fullscreen", "0"}, {"r_width", "800"}, {"r_height", "600"}, {"r_freq", "0"},
                    {"maxFps", "0"},       {"monitorSync", "1"}, {"r_antiAliasingSamples", "0"},
                    {"r_windowPosX", "0"}, {"r_windowPosY", "0"}};
    for (const auto& d : defaults)
        EXPECT_EQ(gUserVarSystem->getStringVar(d.name), d.value) << d.name;
}

TEST_F(GraphicsSettingsTest, FrameWaitFollowsMaxFpsAndRemembersItsLastWait)
{
    // The rows run in order on one graphics system and each depends on the wait before it. With a
    // cap of 50 the budget is 1000 / 50 = 20 ms. The second row waits 20 - 5 = 15; the third takes
    // those 15 from its 20 elapsed, finds 5 of work and waits 15 again; the fourth has 30 - 15 =
    // 15 of work and waits 5.
    const struct {
        const char* maxFps;
        uint32_t elapsed;
        int wait;
    } frames[] = {
        {"0", 5, 0},     // no cap
        {"50", 5, 15},   // budget 20, work 5
        {"50", 20, 15},  // the 15 ms slept last time is not work
        {"50", 30, 5},   // work 15
        {"50", 100, 0},  // over budget
        {"-1", 5, 0},    // negative means no cap
        {"60", 10, 6},   // budget 16.67, work 10: integer part
    };
    for (const auto& f : frames) {
        setVar("maxFps", f.maxFps);
        gFrameClock.elapsed = f.elapsed;
        EXPECT_EQ(gGraphicsSystem->getFrameWait(), f.wait) << f.maxFps << " " << f.elapsed;
    }
}

TEST_F(GraphicsSettingsTest, WindowPositionIsZeroInFullScreenAndSavedUnlessMarkedUnset)
{
    // The first pair is the position reported back by getWindowPosition(); the second pair is what
    // goes into the settings.
    gGraphicsSystem->setWindowPosition(40, 50, 7, 8);
    int x = -1, y = -1;
    gGraphicsSystem->getWindowPosition(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(gUserVarSystem->getIntVar("r_windowPosX"), 7);
    EXPECT_EQ(gUserVarSystem->getIntVar("r_windowPosY"), 8);

    // -32000 in either saved coordinate leaves the settings alone.
    gGraphicsSystem->setWindowPosition(60, 70, -32000, 9);
    // One marked coordinate is enough to hold back both, so the 9 is not saved either. The
    // reported position still moves to 60, 70, as the last checks show.
    gGraphicsSystem->setWindowPosition(60, 70, 9, -32000);
    EXPECT_EQ(gUserVarSystem->getIntVar("r_windowPosX"), 7);
    EXPECT_EQ(gUserVarSystem->getIntVar("r_windowPosY"), 8);

    // The flag is set directly, which lets the full-screen rule be tested without a window.
    gGraphicsSystem->fullScreen = true;
    gGraphicsSystem->setWindowPosition(90, 95, -32000, -32000);
    gGraphicsSystem->getWindowPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    gGraphicsSystem->fullScreen = false;
    gGraphicsSystem->getWindowPosition(x, y);
    EXPECT_EQ(x, 60); // the full-screen call stored nothing
    EXPECT_EQ(y, 70);
}

TEST(GraphicsGamma, ExponentIsInverseOfValueWithinLimits)
{
    // The exponent is 1 / value with the value held between 0.5 and 3. So 0.25 counts as 0.5 and
    // gives 2, while 100 counts as 3 and gives a third.
    const struct {
        float value;
        float exponent;
    } cases[] = {{0.25f, 2.0f}, {0.49f, 2.0f}, {0.5f, 2.0f},         {1.0f, 1.0f},
                 {2.0f, 0.5f},  {3.0f, 1.0f / 3.0f}, {4.0f, 0.33333334f}, {100.0f, 0.33333334f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GraphicsSystem::gammaExponent(c.value), c.exponent) << c.value;
}

TEST(GraphicsGamma, RampRunsFromMinimumToMaximumAlongTheCurve)
{
    uint16_t ramp[256];
    // With exponent 1 the ramp is a straight line, and 65535 / 255 = 257 is the step between
    // entries.
    SdlGraphicsSystem::buildGammaRamp(0, 65535, 1.0f, ramp);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(ramp[i], i * 257) << i;

    // Entry 128 comes to about 1000 + 49000 * 0.252 = 13346, where a straight line would give
    // about 25596. The tolerance of 1 leaves room for rounding either way.
    SdlGraphicsSystem::buildGammaRamp(1000, 50000, 2.0f, ramp);
    EXPECT_EQ(ramp[0], 1000);
    EXPECT_EQ(ramp[255], 50000);
    // (128/255)^2 of the span: darker than the straight line.
    EXPECT_NEAR(ramp[128], 1000 + 49000 * (128.0 / 255) * (128.0 / 255), 1.0);

    // An exponent below 1 brightens: entry 64 lies at about 0.63 of the span instead of 0.25.
    SdlGraphicsSystem::buildGammaRamp(0, 65535, 0.33333334f, ramp);
    EXPECT_GT(ramp[64], 64 * 257);
}

TEST(GraphicsGamma, SetGammaAppliesClampedExponentAndSkipsAnUntouchedOne)
{
    SdlGraphicsSystem graphics; // no window: only the bookkeeping runs
    // A neutral value on a gamma that was never changed is skipped, so the flag stays clear.
    graphics.setGamma(1.0f);
    EXPECT_FALSE(graphics.gammaSet);
    EXPECT_FLOAT_EQ(graphics.getAppliedGamma(), 1.0f);

    graphics.setGamma(0.25f);
    EXPECT_TRUE(graphics.gammaSet);
    EXPECT_FLOAT_EQ(graphics.getAppliedGamma(), 2.0f);
    graphics.setGamma(4.0f);
    EXPECT_FLOAT_EQ(graphics.getAppliedGamma(), 0.33333334f);
    graphics.setGamma(2.0f);
    EXPECT_FLOAT_EQ(graphics.getAppliedGamma(), 0.5f);
    // Back to neutral once changed: 1 is applied, not skipped.
    graphics.setGamma(1.0f);
    // The flag stays set because the skip applies only while gamma is untouched. Otherwise a
    // return to 1 would leave the previous curve in force.
    EXPECT_TRUE(graphics.gammaSet);
    EXPECT_FLOAT_EQ(graphics.getAppliedGamma(), 1.0f);
}

TEST(GraphicsCursors, TextureTableNamesEveryKindButTheEmptyOnes)
{
    // The loop steps one past each end of the table, to -1 and to CursorKindCount, so out-of-range
    // kinds are covered too.
    for (int kind = -1; kind <= CursorKindCount; ++kind) {
        const bool empty = kind <= 0 || kind == 8 || kind >= CursorKindCount;
        EXPECT_EQ(GraphicsSystem::cursorTextureName(kind) == nullptr, empty) << kind;
    }
    EXPECT_STREQ(GraphicsSystem::cursorTextureName(1), "Textures/cursors/normalCursor.tga");
    EXPECT_STREQ(GraphicsSystem::cursorTextureName(11), "Textures/cursors/throwCursor.tga");
    EXPECT_STREQ(GraphicsSystem::cursorTextureName(13), "Textures/cursors/repairCursor.tga");
}

TEST(GraphicsContextLock, NestsAndOnlyTheHolderMayRelease)
{
    SdlGraphicsSystem graphics; // no context: the lock alone
    EXPECT_FALSE(graphics.ownsContext());
    graphics.lockContext(false);
    graphics.lockContext(false);
    EXPECT_TRUE(graphics.ownsContext());

    // Starts as true so that the check fails if the thread never writes its answer.
    bool otherOwns = true;
    std::thread([&] {
        otherOwns = graphics.ownsContext();
        // Had this call counted, one of the two levels would be gone and the holder's first unlock
        // below would already release the lock.
        graphics.unlockContext(); // refused: not the holder
    }).join();
    EXPECT_FALSE(otherOwns);
    EXPECT_TRUE(graphics.ownsContext());

    // Two locks need two unlocks: after this one a level is still held.
    graphics.unlockContext();
    EXPECT_TRUE(graphics.ownsContext());
    graphics.unlockContext();
    EXPECT_FALSE(graphics.ownsContext());

    // Fully released: another thread can take it.
    bool taken = false;
    std::thread([&] {
        graphics.lockContext(false);
        taken = graphics.ownsContext();
        graphics.unlockContext();
    }).join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(graphics.ownsContext());
}

// With a display (Xvfb in the test script).
class SdlGraphicsTest : public GraphicsSettingsTest {
  protected:
    // Holds one video reference across the whole suite, so that a graphics system shutting down in
    // one test does not close SDL's video before the next.
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            videoHeld = holdVideo();
    }
    static void TearDownTestSuite()
    {
        if (videoHeld)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoHeld = false;
    }
    void SetUp() override
    {
        // Skipping here also skips the test body, but GoogleTest still runs TearDown, which
        // therefore makes the same check.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(videoHeld) << SDL_GetError();
        // The base set-up must run first, since setVar() below needs the settings it creates. The
        // small size set afterwards is what init() then uses.
        GraphicsSettingsTest::SetUp();
        setSystemInfo(new ActiveFlagInfo);
        setVar("r_width", "320");
        setVar("r_height", "240");
    }
    void TearDown() override
    {
        if (!std::getenv("DISPLAY"))
            return;
        // The graphics system goes before the system info, whose active flag it reads in
        // applyActivation().
        GraphicsSettingsTest::TearDown();
        destroySystemInfo();
    }

    static bool videoHeld;

    // Clears the drawing buffer and reads one pixel back, so the calling thread must hold the
    // context. Adding 0.5 before the cast rounds to the nearest byte; the callers pass only 0 and
    // 1, which become 0 and 255.
    static void expectClearColour(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {0, 0, 0, 0};
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], static_cast<int>(r * 255 + 0.5f));
        EXPECT_EQ(pixel[1], static_cast<int>(g * 255 + 0.5f));
        EXPECT_EQ(pixel[2], static_cast<int>(b * 255 + 0.5f));
    }
};

bool SdlGraphicsTest::videoHeld = false;

TEST_F(SdlGraphicsTest, WindowedContextDrawsAndShutdownReleasesEverything)
{
    // Set before init() so that the swap interval checked below is 0.
    setVar("monitorSync", "0");
    ASSERT_TRUE(gGraphicsSystem->init(0));
    EXPECT_TRUE(gGraphicsSystem->isInitialised());
    EXPECT_FALSE(gGraphicsSystem->isFullScreen());

    auto* window = static_cast<SDL_Window*>(gGraphicsSystem->getWindow());
    ASSERT_NE(window, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(gGraphicsSystem->getScreenWidth(), 320);
    EXPECT_EQ(gGraphicsSystem->getScreenHeight(), 240);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN);

    // The main thread holds the context from start-up on.
    EXPECT_TRUE(gGraphicsSystem->ownsContext());
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    // The immediate-mode calls and matrix stacks used below do not exist in a core profile, so the
    // context must be a compatibility one.
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    EXPECT_FALSE(gGraphicsSystem->glExtensions.empty());
    int x = -1, y = -1;
    gGraphicsSystem->getWindowPosition(x, y);
    EXPECT_EQ(x, 0); // mouse events are relative to the drawing area
    EXPECT_EQ(y, 0);

    expectClearColour(0.0f, 1.0f, 0.0f);
    // Fixed-function drawing works in this context.
    glClearColor(0, 0, 0, 1);
    // Black replaces the green of the check before, so red in the middle can only come from the
    // quad.
    glClear(GL_COLOR_BUFFER_BIT);
    // With both matrices at identity, corners from -1 to 1 cover the whole viewport, so the pixel
    // at 160, 120 in the middle of 320 by 240 must be red.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    unsigned char pixel[4] = {0, 0, 0, 0};
    glReadPixels(160, 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    // An OpenGL error stays recorded until it is asked for, so this answers for the drawing calls
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gGraphicsSystem->beginFrame();
    gGraphicsSystem->endFrame();

    // TearDown destroys the system after this, so destruction also runs on one that is already
    // shut down.
    gGraphicsSystem->shutdown();
    EXPECT_FALSE(gGraphicsSystem->isInitialised());
    EXPECT_EQ(gGraphicsSystem->getWindow(), nullptr);
    EXPECT_FALSE(gGraphicsSystem->ownsContext());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

TEST_F(SdlGraphicsTest, LoaderThreadTakesTheContextWhileTheMainThreadWaits)
{
    ASSERT_TRUE(gGraphicsSystem->init(0));
    // init() leaves the main thread with a single level of the lock, so one unlock gives it up and
    // detaches the context. A context can be current on only one thread at a time.
    gGraphicsSystem->unlockContext();
    EXPECT_FALSE(gGraphicsSystem->ownsContext());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

    bool owned = false;
    bool drew = false;
    // The thread only records what it sees; the checks run on the main thread once it has joined.
    std::thread loader([&] {
        gGraphicsSystem->lockContext(false);
        owned = gGraphicsSystem->ownsContext();
        // A version string comes back only if the context really is current on this thread.
        drew = SDL_GL_GetCurrentContext() != nullptr && glGetString(GL_VERSION) != nullptr;
        gGraphicsSystem->unlockContext();
    });
    loader.join();
    EXPECT_TRUE(owned);
    EXPECT_TRUE(drew);

    gGraphicsSystem->lockContext(false);
    EXPECT_TRUE(gGraphicsSystem->ownsContext());
    expectClearColour(0.0f, 0.0f, 1.0f);
}

TEST_F(SdlGraphicsTest, DisplayModesAreListedOnce)
{
    // No init() comes before this: the list needs SDL's video but no window.
    gGraphicsSystem->enumerateDisplayModes();
    ASSERT_FALSE(gGraphicsSystem->displayModes.empty());
    for (const DisplayModeInfo& mode : gGraphicsSystem->displayModes) {
        EXPECT_GT(mode.bitsPerPixel, 0);
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
    }

    // A second call keeps the first list.
    gGraphicsSystem->displayModes[0].width = 12345;
    // The odd width marks the first list. Building it again would overwrite the mark, and
    // appending to it would change the count.
    const size_t count = gGraphicsSystem->displayModes.size();
    gGraphicsSystem->enumerateDisplayModes();
    EXPECT_EQ(gGraphicsSystem->displayModes.size(), count);
    EXPECT_EQ(gGraphicsSystem->displayModes[0].width, 12345);
}

TEST_F(SdlGraphicsTest, AntiAliasingOffersExactSampleCountsAndUsesAChosenOne)
{
    gGraphicsSystem->enumerateAntiAliasingModes();
    EXPECT_EQ(gGraphicsSystem->antiAliasingAvailable, !gGraphicsSystem->antiAliasingModes.empty());
    for (const AntiAliasingMode& mode : gGraphicsSystem->antiAliasingModes) {
        EXPECT_EQ(mode.reserved, 0);
        EXPECT_GE(mode.samples, 2);
        EXPECT_LE(mode.samples, 32);
    }
    // A count that is not offered gives a plain context rather than none.
    setVar("r_antiAliasingSamples", "31");
    // The modes depend on the driver, so the test first looks whether 31 happens to be offered and
    // leaves this part out if it is.
    const bool offered31 = [] {
        for (const AntiAliasingMode& mode : gGraphicsSystem->antiAliasingModes)
            if (mode.samples == 31)
                return true;
        return false;
    }();
    if (!offered31) {
        ASSERT_TRUE(gGraphicsSystem->init(0));
        EXPECT_FALSE(gGraphicsSystem->antiAliasingOn);
        // Ends the plain run, because init() is called again on the same object below.
        gGraphicsSystem->shutdown();
    }
    if (gGraphicsSystem->antiAliasingModes.empty())
        return;
    const int samples = gGraphicsSystem->antiAliasingModes[0].samples;
    setVar("r_antiAliasingSamples", formatString("%d", samples).c_str());
    ASSERT_TRUE(gGraphicsSystem->init(0));
    EXPECT_TRUE(gGraphicsSystem->antiAliasingOn);
    GLint got = 0;
    // Asks the context itself, so a driver that quietly gave another count would be noticed.
    glGetIntegerv(GL_SAMPLES, &got);
    EXPECT_EQ(got, samples);
}

TEST_F(SdlGraphicsTest, GammaSetAndRestoreKeepTheProgramRunning)
{
    ASSERT_TRUE(gGraphicsSystem->init(0));
    gGraphicsSystem->setGamma(2.0f);
    EXPECT_TRUE(gGraphicsSystem->gammaSet);
    EXPECT_FLOAT_EQ(sdlGraphics()->getAppliedGamma(), 0.5f);
    gGraphicsSystem->restoreGamma();
    // Only a host where the original ramp was saved can have it put back, so the checks depend on
    // that flag.
    if (gGraphicsSystem->gammaSaved) {
        EXPECT_FALSE(gGraphicsSystem->gammaSet);
        Uint16 ramp[3][256];
        // Only the success of the call is checked; the values in the three colour ramps are not
        // compared.
        ASSERT_EQ(SDL_GetWindowGammaRamp(static_cast<SDL_Window*>(gGraphicsSystem->getWindow()), ramp[0],
                                         ramp[1], ramp[2]),
                  0);
    }
    // Changes gamma once more so that shutdown() starts from a changed one.
    gGraphicsSystem->setGamma(0.25f);
    gGraphicsSystem->shutdown(); // restores again on the way out
    EXPECT_FALSE(gGraphicsSystem->isInitialised());
}

TEST_F(SdlGraphicsTest, CursorFollowsKindAndHardwareSetting)
{
    ASSERT_TRUE(gGraphicsSystem->init(0));
    gGraphicsSystem->loadCursors();
    // Kinds 0 and 8 have no texture name either, so the loaded cursors and the name table agree on
    // the gaps.
    for (int kind = 0; kind < CursorKindCount; ++kind)
        EXPECT_EQ(sdlGraphics()->getSystemCursor(kind) == nullptr, kind == 0 || kind == 8) << kind;

    setVar("ui_hardwareCursor", "1");
    gGraphicsSystem->setCursor(4);
    EXPECT_EQ(SDL_GetCursor(), sdlGraphics()->getSystemCursor(4));
    // SDL_QUERY reports whether the cursor is shown without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    // A kind without a cursor leaves the current one.
    gGraphicsSystem->setCursor(8);
    EXPECT_EQ(SDL_GetCursor(), sdlGraphics()->getSystemCursor(4));
    gGraphicsSystem->setCursor(7);
    EXPECT_EQ(SDL_GetCursor(), sdlGraphics()->getSystemCursor(7));

    // Software cursor: the system one goes away.
    setVar("ui_hardwareCursor", "0");
    gGraphicsSystem->setCursor(1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    // Hidden on request stays hidden.
    setVar("ui_hardwareCursor", "1");
    // The request to hide outranks the hardware setting. Once the flag is cleared, the next
    // setCursor() shows the cursor again.
    gGraphicsSystem->cursorHidden = true;
    gGraphicsSystem->setCursor(1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    gGraphicsSystem->cursorHidden = false;
    gGraphicsSystem->setCursor(1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    gGraphicsSystem->hideCursor();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(SdlGraphicsTest, FullScreenSurvivesTwoDeactivations)
{
    setVar("r_fullscreen", "1");
    setVar("r_width", "1024");
    setVar("r_height", "768");
    ASSERT_TRUE(gGraphicsSystem->init(0));
    ASSERT_TRUE(gGraphicsSystem->isFullScreen());
    auto* window = static_cast<SDL_Window*>(gGraphicsSystem->getWindow());
    ASSERT_NE(window, nullptr);
    // The display may offer no exact 1024 by 768, so the mode actually chosen is kept and compared
    // later instead of the requested size.
    SDL_DisplayMode gameMode;
    ASSERT_EQ(SDL_GetWindowDisplayMode(window, &gameMode), 0);
    int x = -1, y = -1;
    gGraphicsSystem->setWindowPosition(30, 40, -32000, -32000);
    gGraphicsSystem->getWindowPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // The second round shows that a return to full screen leaves the system ready to let go again.
    for (int round = 0; round < 2; ++round) {
        // The test plays the part of a focus change: it sets the flag, and applyActivation()
        // brings the window in line with it.
        gSystemInfo->active = false;
        gGraphicsSystem->applyActivation();
        EXPECT_TRUE(gGraphicsSystem->released) << round;
        EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) << round;
        gGraphicsSystem->applyActivation(); // still inactive: nothing more
        EXPECT_TRUE(gGraphicsSystem->released) << round;

        gSystemInfo->active = true;
        gGraphicsSystem->applyActivation();
        EXPECT_FALSE(gGraphicsSystem->released) << round;
    }
    // The released flag alone would not show that the window itself went back, so its state, mode
    // and context are checked as well.
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetWindowDisplayMode(window, &mode), 0);
    EXPECT_EQ(mode.w, gameMode.w);
    EXPECT_EQ(mode.h, gameMode.h);
    EXPECT_TRUE(gGraphicsSystem->ownsContext());
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    expectClearColour(1.0f, 0.0f, 1.0f);
}

TEST_F(SdlGraphicsTest, VideoStaysUpWhileThePlatformStillUsesIt)
{
    ASSERT_TRUE(gGraphicsSystem->init(0));
    // TearDown calls this a second time, when the graphics system is already gone.
    destroyGraphicsSystem();
    // init() took a video reference of its own and destruction gave it back, which leaves the
    // suite's.
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    // The suite's reference stands for the platform's: once it goes, nothing
    // of the graphics system's is left holding the video.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    // Takes the suite's reference anew for later tests. If that fails, videoHeld is false: their
    // SetUp stops at its check, and the suite's end releases nothing it does not hold.
    videoHeld = holdVideo();
}

} // namespace
