// A movie's soundtrack heard through OpenAL Soft's wave writer: fed to an
// external stream of the sound system, clocking the pictures, and the
// pictures shown to the last even though the soundtrack is read ahead to
// the end of the file. Each test needs the writer as its process's device,
// so it runs alone (as ctest runs it).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "movie/MovieTestKit.h"
#include "sound/MoviePlayer.h"

namespace moviesoundtest {

class MovieSoundTest : public soundtest::SoundTest {
  protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        if (HasFatalFailure())
            return;
        const String conf = engine.root() + "/alsoft.conf";
        output = engine.root() + "/heard.wav";
        soundtest::writeText(conf, "[wave]\nfile = " + output + "\n");
        if (!soundtest::useOpenALDriver("wave", conf))
            GTEST_SKIP() << "another OpenAL device already runs in this process";
    }
    String output;
};

TEST_F(MovieSoundTest, TheSoundtrackIsHeardAndClocksThePicturesToTheLast)
{
    // Three seconds of a tone under 30 pictures.
    MovieGenerator::Settings settings = movietest::smallMovie(32, 24, 30, true);
    soundtest::writeFile(packPath("Movies/sound.ogv"), movietest::quadrantMovie(settings));
    ASSERT_TRUE(gSoundSystem->init(new OpenALDriver) && gSoundSystem->isSoundOn()) << "the wave writer did not open";
    MoviePlayer player;
    player.playMovie("Movies/sound.ogv");
    ASSERT_TRUE(player.isPlaying());
    ASSERT_TRUE(player.hasVorbis());

    bool streamed = false;
    double lastFrame = 0.0;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&start] { return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(); };
    while (player.isPlaying() && elapsed() < 10.0f) {
        timer->advance(0.01f);
        player.update(0.01f);
        streamed = streamed || player.getSoundChannel() != -1;
        lastFrame = std::max(lastFrame, player.getFrameTime());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(player.isPlaying()) << "the movie ends by itself";
    EXPECT_TRUE(streamed) << "the soundtrack went to an external stream";
    EXPECT_GE(lastFrame, 2.9) << "the last pictures were shown";
    EXPECT_GE(player.getFramesDrawn(), 20);
    EXPECT_GE(elapsed(), 2.5f) << "the pictures followed the sound, not a faster clock";

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gSoundSystem->shutdown();
    soundtest::WaveOutput heard;
    ASSERT_TRUE(heard.read(output));
    EXPECT_GT(heard.loudFrames(0.05f), heard.rate * 2) << "most of the three seconds of tone";
}

} // namespace moviesoundtest
