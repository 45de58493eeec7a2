// Movies on a real window (Xvfb): the picture upright with its proportions
// kept, black bars beside a narrow picture and above and below a wide one,
// and a branding splash faded in from black.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "movie/MovieTestKit.h"
#include "render/ImageFiles.h"
#include "sound/MoviePlayer.h"
#include "support/AssetTestSystems.h"

namespace moviedisplaytest {

using movietest::quadrantMovie;
using movietest::smallMovie;

struct Rgb {
    int r, g, b;
};
const Rgb black{0, 0, 0}, red{230, 30, 30}, green{30, 200, 40}, blue{40, 50, 230}, white{235, 235, 235};

class MovieDisplayTest : public testing::Test {
  protected:
    void start(int width, int height)
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {width, height};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log |
                                 TestSystem::UserVars | TestSystem::Commands));
        ASSERT_TRUE(graphicsRenderer() && graphicsRenderer()->getGLApi().live);
        // The renderer's start-up state, texturing on, as the program has it.
        graphicsRenderer()->init(0);
        timer = new soundtest::StepTimer;
        setTimerSystem(timer);
        timer->update();
        player = std::make_unique<MoviePlayer>();
    }
    void TearDown() override
    {
        player.reset();
        engine.stop();
        destroyTimerSystem();
    }

    // The first frame of a movie of the picture size, drawn.
    void showMovie(int width, int height)
    {
        soundtest::writeFile(engine.dataFolder() + "/Movies/test.ogv", quadrantMovie(smallMovie(width, height, 3, false)));
        player->playMovie("Movies/test.ogv");
        ASSERT_TRUE(player->isPlaying());
        player->update(0.0f);
        ASSERT_EQ(player->getFramesDrawn(), 1);
    }

    // What the window shows, read while holding the context.
    std::vector<uint8_t> shown(int x, int y, int width, int height)
    {
        gGraphicsSystem->lockContext(false);
        std::vector<uint8_t> rgb = displaytest::readRgb(x, y, width, height);
        gGraphicsSystem->unlockContext();
        return rgb;
    }
    void expectColour(int x, int y, const Rgb& want, const char* what)
    {
        const std::vector<uint8_t> rgb = shown(x, y, 1, 1);
        EXPECT_NEAR(rgb[0], want.r, 12) << what << " at " << x << ", " << y;
        EXPECT_NEAR(rgb[1], want.g, 12) << what << " at " << x << ", " << y;
        EXPECT_NEAR(rgb[2], want.b, 12) << what << " at " << x << ", " << y;
    }
    void expectCrop(const char* name, int x, int y)
    {
        goldenimage::Image crop;
        crop.width = crop.height = 64;
        crop.rgb = shown(x, y, 64, 64);
        goldenimage::expectMatches(name, crop);
    }

    TestEngine engine;
    soundtest::StepTimer* timer = nullptr;
    std::unique_ptr<MoviePlayer> player;
};

TEST_F(MovieDisplayTest, AFourByThreeMovieOnASixteenByTenScreenHasBarsLeftAndRight)
{
    start(800, 500);
    if (IsSkipped() || HasFatalFailure())
        return;
    showMovie(64, 48);
    // The picture is 666.7 pixels wide, from x 66.7 to 733.3.
    struct Spot {
        int x, y;
        Rgb colour;
        const char* what;
    } spots[] = {
        {20, 250, black, "left bar"}, {780, 250, black, "right bar"}, {55, 20, black, "left bar's top"},
        {150, 80, red, "top left"},   {650, 80, green, "top right"},  {150, 420, blue, "bottom left"},
        {650, 420, white, "bottom right"},
    };
    for (const Spot& spot : spots)
        expectColour(spot.x, spot.y, spot.colour, spot.what);
    expectCrop("movie_narrow_edge", 34, 40);
    expectCrop("movie_narrow_middle", 368, 218);
}

TEST_F(MovieDisplayTest, AWideMovieOnAFourByThreeScreenHasBarsAboveAndBelow)
{
    start(640, 480);
    if (IsSkipped() || HasFatalFailure())
        return;
    // 94 x 40 is 2.35:1: the picture is 272.3 pixels high, from y 103.8 to 376.2.
    showMovie(94, 40);
    struct Spot {
        int x, y;
        Rgb colour;
        const char* what;
    } spots[] = {
        {320, 40, black, "bar above"},   {320, 440, black, "bar below"}, {5, 95, black, "bar above's end"},
        {100, 150, red, "top left"},     {540, 150, green, "top right"}, {100, 330, blue, "bottom left"},
        {540, 330, white, "bottom right"},
    };
    for (const Spot& spot : spots)
        expectColour(spot.x, spot.y, spot.colour, spot.what);
    expectCrop("movie_wide_edge", 100, 72);
    expectCrop("movie_wide_middle", 288, 208);
}

TEST_F(MovieDisplayTest, ASplashFadesInFromBlack)
{
    start(640, 480);
    if (IsSkipped() || HasFatalFailure())
        return;
    std::vector<unsigned char> rgb(16 * 16 * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 220, rgb[i + 1] = 180, rgb[i + 2] = 40;
    std::vector<unsigned char> jpeg;
    String why;
    ASSERT_TRUE(encodeJpeg(rgb.data(), 16, 16, 95, jpeg, why)) << why;
    soundtest::writeFile(engine.root() + "/branding/splash1.jpg", jpeg);
    gUserVarSystem->setVar("build_brandingLogos", "1");
    gUserVarSystem->setVar("build_brandingFadeTime", "1");
    gUserVarSystem->setVar("build_brandingShowTime", "2");
    player->startBranding();
    ASSERT_TRUE(player->isBrandingActive());
    player->update(0.5f);
    // The splash is tinted and blended by the brightness both: a quarter
    // of its colour half way in.
    expectColour(320, 240, {55, 45, 10}, "half way in");
    player->update(0.75f);
    player->update(0.25f);
    expectColour(320, 240, {220, 180, 40}, "shown");
}

} // namespace moviedisplaytest
