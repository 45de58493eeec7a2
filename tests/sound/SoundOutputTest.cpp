// What is heard: sounds played through OpenAL Soft's wave-file writer and
// read back from the file it wrote. Each test needs the writer as its
// process's OpenAL device, so it runs alone (as ctest runs it); the start
// without any usable device is here for the same reason.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/client/AppSoundHooks.h"
#include "app/client/SoundSteps.h"
#include "sound/SoundTestKit.h"

namespace soundoutputtest {

using soundtest::SoundTest;
using soundtest::WaveOutput;

// Each case puts sound files into the test's pack, runs one play callback against the wave-file
// device and measures the recording. SetUp points OpenAL Soft at a configuration it has just
// written; listen then opens the device, drives the game clock beside real time, closes the device
// and only then parses the file. The checks compare peaks and loud durations with margins, since
// the mixing runs in real time. The last test stands outside the fixture because it needs a device
// name that cannot open.
const Position3 nowhere(-1, Vector3(0.0f, 0.0f, 0.0f));

class SoundOutputTest : public SoundTest {
  protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // ask before it uses the engine.
        if (HasFatalFailure())
            return;
        const String conf = engine.root() + "/alsoft.conf";
        output = engine.root() + "/heard.wav";
        // OpenAL Soft reads its configuration when it starts up, so the file has to be in place
        // before the driver is chosen.
        soundtest::writeText(conf, "[wave]\nfile = " + output + "\n");
        if (!soundtest::useOpenALDriver("wave", conf))
            GTEST_SKIP() << "another OpenAL device already runs in this process";
    }

    // Starts sound on the writer, runs play, updates until every effect has
    // ended (or for holdSeconds), closes the device and reads the file.
    WaveOutput listen(const std::function<void()>& play, float holdSeconds = 0.0f)
    {
        WaveOutput heard;
        // init can return true with sound left off, so both are checked before anything is played.
        if (!gSoundSystem->init(new OpenALDriver) || !gSoundSystem->isSoundOn()) {
            ADD_FAILURE() << "the wave writer did not open";
            return heard;
        }
        play();
        const auto start = std::chrono::steady_clock::now();
        auto elapsed = [&start] {
            return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        };
        // Five real seconds cap the wait if an effect never ends. A positive holdSeconds replaces
        // the wait for silence, which a looping sound would never reach.
        while (elapsed() < 5.0f && (holdSeconds > 0.0f ? elapsed() < holdSeconds : activeEffects() > 0)) {
            // The game clock gets 10 ms a pass while the sleep lets the mixer run; a sleep may
            // overrun, so the two clocks agree only roughly.
            timer->advance(0.01f);
            gSoundSystem->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        gSoundSystem->stopAllSounds();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gSoundSystem->shutdown();
        EXPECT_TRUE(heard.read(output));
        return heard;
    }

    float seconds(const WaveOutput& heard, float threshold) const
    {
        // 22050 loud frames at 44100 Hz make 0.5 s; a rate of zero gives 0 instead of a division
        // by zero.
        return heard.rate > 0 ? static_cast<float>(heard.loudFrames(threshold)) / static_cast<float>(heard.rate)
                              : 0.0f;
    }

    // Path of the recording; a test that listens twice records to the same path.
    String output;
};

TEST_F(SoundOutputTest, HalfTheEffectsVolumeGivesHalfThePeakForAsLong)
{
    addTone("Sounds/tone.wav", 0.5f, 440.0f, 0.5f);
    float peaks[2] = {0.0f, 0.0f};
    const char* volumes[2] = {"1.0", "0.5"};
    for (int i = 0; i < 2; ++i) {
        setVar("s_volumeSfx", volumes[i]);
        // Loaded once sound is on, so that it has its buffer.
        ResourceHandle tone;
        const WaveOutput heard = listen([&] {
            tone = request("Sounds/tone.wav");
            gSoundSystem->playSound(tone, -1, 0, false, nowhere, 0.0f, 0.0f);
        });
        EXPECT_EQ(heard.channels, 2);
        EXPECT_EQ(heard.rate, 44100);
        peaks[i] = heard.peak();
        // The threshold is 2 % of this run's own peak, so the quieter run is measured by the same
        // share of its tone, and both must last 0.42 to 0.58 s.
        EXPECT_NEAR(seconds(heard, peaks[i] * 0.02f), 0.5f, 0.08f) << volumes[i];
    }
    // Guards the ratio below, which would mean nothing for a silent first run.
    ASSERT_GT(peaks[0], 0.05f);
    EXPECT_NEAR(peaks[1] / peaks[0], 0.5f, 0.05f);
}

TEST_F(SoundOutputTest, ALoopingTrackIsHeardPastItsOwnLength)
{
    addOgg("Sounds/short.ogg", 0.3f, 330.0f, 0.5f);
    ResourceHandle track;
    const WaveOutput heard = listen(
        [&] {
            track = request("Sounds/short.ogg");
            gSoundSystem->playSound(track, -1, 0, true, nowhere, 0.0f, 0.0f);
        },
        1.2f);
    // One pass lasts 0.3 s, so more than 0.8 s of sound reaches into a third pass.
    EXPECT_GT(seconds(heard, 0.01f), 0.8f);
}

TEST_F(SoundOutputTest, AShippedSoundAskedByTheClientIsHeard)
{
    const String name = "Sounds/identifying.ogg";
    std::ifstream in((shippedPack() + "/" + name).c_str(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the shipped " << name;
    soundtest::writeFile(packPath(name), bytes);
    AppClientSoundHooks hooks;
    ResourceHandle handle;
    const WaveOutput heard = listen([&] {
        hooks.loadSound(name, handle);
        hooks.playSound(handle, -1, 0, false, noSoundPosition(), 0.0f, 0.0f);
    });
    EXPECT_GT(seconds(heard, 0.01f), 0.1f);
}

TEST(SoundStartTest, WithoutAUsableDeviceTheGameGoesOnSilent)
{
    if (!soundtest::useOpenALDriver("no-such-device"))
        GTEST_SKIP() << "another OpenAL device already runs in this process";
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log));
    SoundSystem::create();
    startSoundSystem();
    EXPECT_FALSE(gSoundSystem->isSoundOn());
    EXPECT_EQ(engine.log().countContaining("Sound system failed to initialize!"), 1);
    EXPECT_EQ(engine.log().countContaining("Failed to open sound device!"), 1);
    // Everything is a quiet no-op from here on.
    AppClientSoundHooks hooks;
    ResourceHandle handle;
    hooks.loadSound("Sounds/anything.wav", handle);
    hooks.playSound(handle, -1, 0, true, noSoundPosition(), 0.0f, 0.0f);
    hooks.updateSound();
    hooks.stopAllSounds();
    // This is the size of the channel table, not the number of sounds in it, so zero means the
    // looping request had no channel to take.
    EXPECT_EQ(gSoundSystem->getNumVirtualChannels(), 0);
    SoundSystem::destroy();
}

} // namespace soundoutputtest
