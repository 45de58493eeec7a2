// The movie player without a window or sound, on a clock that moves only
// when told: pictures on the wall clock with late frames dropped, key
// presses, the intro chain, the movies it refuses, a soundtrack it cannot
// decode, and the branding splashes' fades.
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <cerrno>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "movie/MovieTestKit.h"
#include "render/ImageFiles.h"
#include "sound/MoviePlayer.h"
#include "support/AssetTestSystems.h"

namespace movieplayertest {

using movietest::Bytes;
using movietest::quadrantMovie;
using movietest::smallMovie;

void writeZip(const std::string& path, const std::string& member, const Bytes& bytes)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
    zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
}

// The process's address space capped a little above what it holds now,
// for as long as it lives: an attempt at a huge buffer fails instead of
// taking the machine's memory.
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(size_t headroom)
    {
        getrlimit(RLIMIT_AS, &saved);
        std::ifstream status("/proc/self/status");
        std::string word;
        size_t kilobytes = 0;
        while (status >> word)
            if (word == "VmSize:" && status >> kilobytes)
                break;
        rlimit capped = saved;
        capped.rlim_cur = static_cast<rlim_t>(kilobytes * 1024 + headroom);
        active = kilobytes > 0 && setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap()
    {
        if (active)
            setrlimit(RLIMIT_AS, &saved);
    }
    bool active = false;

  private:
    rlimit saved{};
};

class MoviePlayerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        movietest::writeIntroList(engine.dataFolder(), {"Movies/first.ogv", "Movies/second.ogv"});
        addMovie("Movies/first.ogv", quadrantMovie(smallMovie(32, 24, 3, false)));
        addMovie("Movies/second.ogv", quadrantMovie(smallMovie(32, 24, 2, false)));
        // Archives are opened as the file system starts.
        writeZip((engine.dataFolder() + "/movies.zip").c_str(), "Movies/packed.ogv",
                 quadrantMovie(smallMovie(32, 24, 3, false)));
        ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log | TestSystem::UserVars |
                                 TestSystem::Commands | TestSystem::Database));
        timer = new soundtest::StepTimer;
        setTimerSystem(timer);
        timer->update();
        setVar("ui_playIntroMovie", "1");
        newPlayer();
        player->registerCommands();
    }
    void TearDown() override
    {
        MoviePlayer::destroy();
        engine.stop();
        destroyTimerSystem();
    }
    // The one player, made afresh.
    void newPlayer()
    {
        MoviePlayer::destroy();
        MoviePlayer::create();
        player = gMoviePlayer;
    }

    void addMovie(const String& name, const Bytes& bytes)
    {
        ASSERT_FALSE(bytes.empty()) << name;
        soundtest::writeFile(engine.dataFolder() + "/" + name, bytes);
    }
    static void setVar(const char* name, const char* value)
    {
        UserVarRef var;
        var.setup(name, value);
        var.setString(value);
    }
    // The clock moves on by seconds and the player gets its frame.
    void step(float seconds)
    {
        timer->advance(seconds);
        player->update(seconds);
    }
    // Frames of step seconds until nothing plays; false when it still
    // plays after most of them.
    bool playOut(float seconds = 0.05f, int most = 400)
    {
        for (int i = 0; i < most && player->isPlaying(); ++i)
            step(seconds);
        return !player->isPlaying();
    }

    TestEngine engine;
    soundtest::StepTimer* timer = nullptr;
    MoviePlayer* player = nullptr;
};

TEST_F(MoviePlayerTest, WithoutASoundtrackThePicturesFollowTheWallClockAndLateOnesAreDropped)
{
    addMovie("Movies/silent.ogv", quadrantMovie(smallMovie(32, 24, 10, false)));
    player->playMovie("Movies/silent.ogv");
    ASSERT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->hasTheora());
    EXPECT_FALSE(player->hasVorbis());
    // Ten frames a second; each is due from the end of the one before.
    struct Moment {
        uint32_t milliseconds;
        int drawn;
    } moments[] = {
        {0, 1},    // the first frame at once
        {50, 1},   // the second is not due yet
        {120, 2},  // it is now
        {250, 3},
        {630, 4},  // frames ending at 0.4, 0.5 and 0.6 s are late: only the one showing at 0.63 s is drawn
        {950, 5},
    };
    for (const Moment& moment : moments) {
        timer->milliseconds = moment.milliseconds;
        timer->update();
        player->update(0.01f);
        EXPECT_EQ(player->getFramesDrawn(), moment.drawn) << moment.milliseconds << " ms";
        EXPECT_NEAR(player->getCurrentTime(), moment.milliseconds / 1000.0f, 0.001f);
    }
    // The picture drawn is the movie's, upright: red at the top left.
    const unsigned char* topLeft = player->getFrame().pixels() + (4 * 32 + 4) * 4;
    EXPECT_GT(topLeft[0], 180);
    EXPECT_LT(topLeft[2], 80);
    int drawn = 0;
    for (int i = 0; i < 100 && player->isPlaying() && player->getMovieName() == "Movies/silent.ogv"; ++i) {
        drawn = player->getFramesDrawn();
        step(0.05f);
    }
    EXPECT_EQ(drawn, 5);
    // Ended by itself: the intro list goes on after it.
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv");
}

TEST_F(MoviePlayerTest, EveryChromaLayoutShowsItsPictureAsEncoded)
{
    struct Layout {
        const char* name;
        int format;
    } layouts[] = {{"4:2:0", 0}, {"4:2:2", 2}, {"4:4:4", 3}};
    // The picture is 32 x 24 at (0, 4) of a 32 x 32 frame; a point well
    // inside each quadrant.
    struct Spot {
        int x, y;
        int r, g, b;
    } spots[] = {{6, 8, 230, 30, 30}, {26, 8, 30, 200, 40}, {6, 24, 40, 50, 230}, {26, 24, 235, 235, 235}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        MovieGenerator::Settings settings = smallMovie(32, 24, 2, false);
        settings.pixelFormat = layout.format;
        addMovie("Movies/layout.ogv", quadrantMovie(settings));
        player->playMovie("Movies/layout.ogv");
        ASSERT_TRUE(player->isPlaying());
        step(0.0f);
        ASSERT_EQ(player->getFramesDrawn(), 1);
        for (const Spot& spot : spots) {
            const unsigned char* p = player->getFrame().pixels() + (spot.y * 32 + spot.x) * 4;
            EXPECT_NEAR(p[0], spot.r, 24) << spot.x << ", " << spot.y;
            EXPECT_NEAR(p[1], spot.g, 24) << spot.x << ", " << spot.y;
            EXPECT_NEAR(p[2], spot.b, 24) << spot.x << ", " << spot.y;
        }
        player->stopMovie();
    }
}

TEST_F(MoviePlayerTest, APressInTheFirstFrameIsNotTakenALaterOneStopsTheMovie)
{
    player->playMovie("Movies/first.ogv");
    ASSERT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->skip(true)) << "both times are still 0";
    EXPECT_TRUE(player->isPlaying());
    step(0.0f);
    EXPECT_GT(player->getFrameTime(), 0.0);
    EXPECT_FALSE(player->skip(false)) << "a release is not a press";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->skip(true));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->skip(true)) << "nothing plays";
}

TEST_F(MoviePlayerTest, TheIntroMoviesPlayInTurnUntilOneIsSkipped)
{
    player->startBranding();
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv");
    for (int i = 0; i < 400 && player->getMovieName() == "Movies/first.ogv"; ++i)
        step(0.05f);
    EXPECT_EQ(player->getMovieName(), "Movies/second.ogv") << "a natural end starts the next";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(playOut());
    EXPECT_EQ(player->getMovieName(), "") << "after the last nothing more";

    // Skipped: the chain ends there.
    newPlayer();
    player->startBranding();
    step(0.05f);
    ASSERT_TRUE(player->skip(true));
    for (int i = 0; i < 20; ++i)
        step(0.05f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv");

    // A movie from the console that ends by itself goes on with the list.
    ASSERT_TRUE(gCommandSystem->execute("playMovie Movies/first.ogv", false));
    EXPECT_TRUE(player->isPlaying());
    for (int i = 0; i < 400 && player->getMovieName() == "Movies/first.ogv"; ++i)
        step(0.05f);
    EXPECT_EQ(player->getMovieName(), "Movies/second.ogv");

    // Without ui_playIntroMovie nothing starts.
    setVar("ui_playIntroMovie", "0");
    newPlayer();
    player->startBranding();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MoviePlayerTest, MoviesItCannotShowDoNotStartAndThePlayerGoesOn)
{
    Bytes huge = quadrantMovie(smallMovie(32, 24, 2, false));
    ASSERT_TRUE(movietest::claimFrameSize(huge, 65536));
    addMovie("Movies/huge.ogv", huge);
    Bytes reserved = quadrantMovie(smallMovie(32, 24, 2, false));
    ASSERT_TRUE(movietest::setPixelFormat(reserved, 1));
    addMovie("Movies/reserved.ogv", reserved);
    Bytes cut = quadrantMovie(smallMovie(32, 24, 2, false));
    cut.resize(120);
    addMovie("Movies/cut.ogv", cut);
    soundtest::writeText(engine.dataFolder() + "/Movies/notes.ogv", "not a movie at all\n");

    const char* names[] = {
        "",                   // no name
        "Movies/missing.ogv", // no file
        "Movies/packed.ogv",  // inside an archive
        "Movies/notes.ogv",   // no Ogg pages
        "Movies/cut.ogv",     // the headers end early
        "Movies/reserved.ogv",
        "Movies/huge.ogv",    // a 65,536 x 65,536 frame
    };
    ASSERT_TRUE(gFileSystem->fileExists("Movies/packed.ogv")) << "the archive member is there";
    for (const char* name : names) {
        // Refused before its frame buffer or decoder exists: well within
        // the 256 MB the process may still take.
        AddressSpaceCap cap(size_t(256) << 20);
        EXPECT_TRUE(cap.active);
        errno = 0;
        player->playMovie(name);
        EXPECT_NE(errno, ENOMEM) << name << ": an allocation beyond the cap was tried";
        EXPECT_FALSE(player->isPlaying()) << name;
        EXPECT_EQ(player->getTextureSize(), 0) << name;
    }
    player->playMovie("Movies/first.ogv");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(MoviePlayerTest, ASoundtrackWithARefusedHeaderPlaysTheMovieSilent)
{
    Bytes movie = quadrantMovie(smallMovie(32, 24, 4, true));
    addMovie("Movies/sound.ogv", movie);
    player->playMovie("Movies/sound.ogv");
    ASSERT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->hasVorbis()) << "the unbroken movie has its soundtrack";
    player->stopMovie();

    ASSERT_TRUE(movietest::breakSoundtrackHeader(movie));
    addMovie("Movies/broken.ogv", movie);
    player->playMovie("Movies/broken.ogv");
    ASSERT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->hasTheora());
    EXPECT_FALSE(player->hasVorbis());
    step(0.0f);
    EXPECT_EQ(player->getFramesDrawn(), 1);
    step(0.15f);
    EXPECT_EQ(player->getFramesDrawn(), 2) << "on the wall clock";
    EXPECT_TRUE(playOut());
}

// ---- Branding ----

class BrandingTest : public MoviePlayerTest {
  protected:
    void SetUp() override
    {
        MoviePlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        setVar("build_brandingLogos", "1");
        setVar("build_brandingFadeTime", "0.5");
        setVar("build_brandingShowTime", "2");
        // Long enough to be still playing when the timelines end.
        addMovie("Movies/first.ogv", quadrantMovie(smallMovie(32, 24, 40, false)));
    }
    void addSplash(int number, const Bytes& bytes)
    {
        soundtest::writeFile(engine.root() + formatString("/branding/splash%d.jpg", number), bytes);
    }
    static Bytes jpeg()
    {
        const std::vector<unsigned char> rgb(8 * 8 * 3, 200);
        Bytes out;
        String why;
        EXPECT_TRUE(encodeJpeg(rgb.data(), 8, 8, 90, out, why)) << why;
        return out;
    }

    struct State {
        float at;
        int splash; // -1: the branding has ended
        bool fadingIn;
        bool fadingOut;
        float brightness;
    };
    // Steps of an eighth of a second; each state is checked at its time.
    // Phases end on the first step past their time, so brightness is
    // allowed a step's worth.
    void expectTimeline(const std::vector<State>& states)
    {
        float now = 0.0f;
        for (const State& state : states) {
            while (now + 0.0625f < state.at) {
                step(0.125f);
                now += 0.125f;
            }
            SCOPED_TRACE(testing::Message() << "at " << state.at << " s");
            if (state.splash < 0) {
                EXPECT_FALSE(player->isBrandingActive());
                continue;
            }
            ASSERT_TRUE(player->isBrandingActive());
            EXPECT_EQ(player->getSplashIndex(), state.splash);
            EXPECT_EQ(player->isFadingIn(), state.fadingIn);
            EXPECT_EQ(player->isFadingOut(), state.fadingOut);
            EXPECT_NEAR(player->getBrightness(), state.brightness, 0.26f);
        }
    }
};

TEST_F(BrandingTest, EachSplashFadesInStaysAndFadesOutThenTheIntroStarts)
{
    addSplash(1, jpeg());
    addSplash(2, jpeg());
    player->startBranding();
    ASSERT_TRUE(player->isPlaying());
    EXPECT_FALSE(player->skip(false));
    expectTimeline({
        {0.0f, 0, true, false, 0.0f},
        {0.25f, 0, true, false, 0.5f},
        {1.5f, 0, false, false, 1.0f},
        {3.0f, 0, false, true, 0.5f},
        {3.75f, 1, true, false, 0.5f},
        {5.0f, 1, false, false, 1.0f},
        {6.5f, 1, false, true, 0.5f},
        {7.5f, -1, false, false, 0.0f},
    });
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv") << "after the last numbered splash";
}

TEST_F(BrandingTest, WithoutFadingTheSplashesChangeEveryShowTime)
{
    setVar("build_brandingFadeTime", "0");
    addSplash(1, jpeg());
    addSplash(2, jpeg());
    player->startBranding();
    expectTimeline({
        {0.0f, 0, false, false, 1.0f},
        {1.75f, 0, false, false, 1.0f},
        {2.5f, 1, false, false, 1.0f},
        {3.75f, 1, false, false, 1.0f},
        {4.75f, -1, false, false, 0.0f},
    });
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv");
}

TEST_F(BrandingTest, ASplashThatDoesNotDecodeLeavesTheStateAndTheProgramGoesOn)
{
    addSplash(1, jpeg());
    addSplash(2, Bytes(64, 0x5a));
    addSplash(3, jpeg());
    player->startBranding();
    // Splash 1 as usual; the damaged one keeps splash 1's end state until
    // its timer runs out, then splash 3 shows.
    expectTimeline({
        {1.5f, 0, false, false, 1.0f},
        {4.375f, 2, true, false, 0.5f},
        {6.0f, 2, false, false, 1.0f},
        {9.0f, -1, false, false, 0.0f},
    });
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv");
    EXPECT_EQ(engine.log().countContaining("branding/splash2.jpg"), 1);
}

TEST_F(BrandingTest, APressDuringTheBrandingGoesStraightToTheIntro)
{
    addSplash(1, jpeg());
    player->startBranding();
    step(0.125f);
    ASSERT_TRUE(player->isBrandingActive());
    EXPECT_TRUE(player->skip(true));
    EXPECT_FALSE(player->isBrandingActive());
    EXPECT_EQ(player->getMovieName(), "Movies/first.ogv");
    EXPECT_TRUE(player->isPlaying());
}

} // namespace movieplayertest
