// The sound files as resources: WAVE uploads, bank and ambience key tables,
// a level's random sounds on a stepped clock, and damaged files.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <thread>

#include "sound/LevelSoundBank.h"
#include "sound/SoundTestKit.h"

namespace soundresourcestest {

using soundtest::SoundTest;

// Sound files are written into the test's pack, loaded through the resource system and judged by
// their parsed values, their log lines or the channels they start. The fixture starts sound first,
// so that a load can fill OpenAL buffers, and load gives both the handle and the typed resource
// behind it. A derived fixture steps a level's bank second by second and notes the steps that
// leave an effect playing. Missing and damaged files are held to a common outcome: no effect is
// left active.
const Position3 nowhere(-1, Vector3(0.0f, 0.0f, 0.0f));

class SoundResourcesTest : public SoundTest {
  protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        if (!HasFatalFailure()) {
            ASSERT_TRUE(startSound());
        }
    }
    template <class T>
    T* load(const String& name, ResourceHandle& handle)
    {
        handle = request(name);
        // The cast gives null when the name led to another class of resource, so callers assert
        // the pointer before they use it.
        return dynamic_cast<T*>(gResourceSystem->getResource(handle));
    }
};

TEST_F(SoundResourcesTest, BankKeysReadInAnyCase)
{
    addTone("Sounds/a.wav", 0.1f);
    // The third spelling also slips in a key the bank does not know. It must be passed over
    // without swallowing the MAXDIST that follows it.
    const char* const spellings[] = {
        "Sound Sounds/a.wav MinDist 12 MaxDist 900 Volume 0.5 Pitch 1.5 MaxCount 3 MaxCountStartedAtOnce 2 "
        "PlayDuringPause 1",
        "sound Sounds/a.wav mindist 12 maxdist 900 volume 0.5 pitch 1.5 maxcount 3 maxcountstartedatonce 2 "
        "playduringpause 1",
        "SOUND Sounds/a.wav MINDIST 12 unknownKey MAXDIST 900 VOLUME 0.5 PITCH 1.5 MAXCOUNT 3 "
        "MAXCOUNTSTARTEDATONCE 2 PLAYDURINGPAUSE 1",
    };
    int n = 0;
    for (const char* text : spellings) {
        // Each spelling gets a file of its own, bank0 to bank2, so no case can be answered by the
        // bank of an earlier one.
        const String name = formatString("Sounds/bank%d.snd", n++);
        writeText(packPath(name), text);
        ResourceHandle handle;
        auto* bank = load<SoundBankResource>(name, handle);
        ASSERT_NE(bank, nullptr) << text;
        EXPECT_EQ(bank->getSoundCount(), 1) << text;
        EXPECT_FLOAT_EQ(bank->getMinDistance(), 12.0f) << text;
        EXPECT_FLOAT_EQ(bank->getMaxDistance(), 900.0f) << text;
        // Without a variation key the random getters return the plain Volume and Pitch, which is
        // why exact values can be expected here.
        EXPECT_FLOAT_EQ(bank->getRandomVolume(), 0.5f) << text;
        EXPECT_FLOAT_EQ(bank->getRandomPitch(), 1.5f) << text;
        EXPECT_EQ(bank->getMaxCount(), 3) << text;
        EXPECT_EQ(bank->getMaxCountStartedAtOnce(), 2) << text;
        EXPECT_TRUE(bank->getPlayDuringPause()) << text;
    }
}

TEST_F(SoundResourcesTest, ABanksVariationStaysInItsRange)
{
    addTone("Sounds/a.wav", 0.1f);
    writeText(packPath("Sounds/varied.snd"), "Sound Sounds/a.wav\nVolume 0.5\nVolumeVariation 0.2\n"
                                             "PitchVariation 0.1\n");
    ResourceHandle handle;
    auto* bank = load<SoundBankResource>("Sounds/varied.snd", handle);
    ASSERT_NE(bank, nullptr);
    // Both start beyond the far end of the 0.3 to 0.7 range, so the first draw replaces both.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        const float volume = bank->getRandomVolume();
        const float pitch = bank->getRandomPitch();
        // Volume 0.5 with a variation of 0.2 spans 0.3 to 0.7. Pitch is not set in the file, so it
        // varies by 0.1 around 1.0.
        ASSERT_GE(volume, 0.3f);
        ASSERT_LE(volume, 0.7f);
        ASSERT_GE(pitch, 0.9f);
        ASSERT_LE(pitch, 1.1f);
        lowest = std::min(lowest, volume);
        highest = std::max(highest, volume);
    }
    // It does vary, over most of the range.
    EXPECT_LT(lowest, 0.35f);
    // Each of the two bounds leaves an eighth of the 0.4 wide range beyond it, which 500 evenly
    // spread draws would hardly all miss.
    EXPECT_GT(highest, 0.65f);
}

TEST_F(SoundResourcesTest, AMissingSoundOfABankPlaysNothing)
{
    writeText(packPath("Sounds/broken.snd"), "Sound Sounds/none.wav\n");
    const ResourceHandle bank = request("Sounds/broken.snd");
    gSoundSystem->playSound(bank, -1, 0, false, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 0);
    // Exactly one line: loading the bank and then playing it must not report the same missing file
    // twice.
    EXPECT_EQ(engine.log().countContaining("Couldn't find Sounds/none.wav"), 1);
    // A missing bank or sound is an empty resource that never plays.
    for (const char* name : {"Sounds/nobank.snd", "Sounds/nothing.wav", "Sounds/nothing.ogg"}) {
        gSoundSystem->playSound(request(name), -1, 0, false, nowhere, 0.0f, 0.0f);
        EXPECT_EQ(activeEffects(), 0) << name;
    }
}

TEST_F(SoundResourcesTest, WaveLayoutsTheDriverCannotPlayAreRefusedWithALine)
{
    // 24 bits: 9 bytes, three samples.
    std::vector<unsigned char> wave = SoundGenerator::encodeWave(SoundGenerator::tone(0.01f, 440, 0.5f, 22050, 1));
    // In the 44 byte header, offset 34 is the low byte of the bits per sample and offset 40 starts
    // the little-endian data size. The size is patched along with the resize, so that the layout
    // is the only thing wrong with this file.
    wave[34] = 24;
    wave.resize(44 + 9);
    wave[40] = 9, wave[41] = wave[42] = wave[43] = 0;
    writeFile(packPath("Sounds/deep.wav"), wave);
    // A hundred equal bytes hold no RIFF header, so channels and bits are reported as 0 in the
    // line expected below.
    writeFile(packPath("Sounds/garbage.wav"), std::vector<unsigned char>(100, 0x41));
    const struct {
        const char* name;
        const char* line;
        int samples;
    } cases[] = {
        {"Sounds/deep.wav", "Invalid sound format in Sounds/deep.wav (channels - 1, bits - 24)", 3},
        {"Sounds/garbage.wav", "Invalid sound format in Sounds/garbage.wav (channels - 0, bits - 0)", 0},
    };
    for (const auto& c : cases) {
        ResourceHandle handle;
        auto* sound = load<SoundResource>(c.name, handle);
        ASSERT_NE(sound, nullptr) << c.name;
        EXPECT_EQ(sound->getSampleCount(), c.samples) << c.name;
        // A refused file still has its resource, and even its sample count, but the buffer stays
        // 0, the name OpenAL keeps for no buffer.
        EXPECT_EQ(sound->getBuffer(), 0u) << c.name;
        EXPECT_EQ(engine.log().countContaining(c.line), 1) << c.name;
        gSoundSystem->playSound(handle, -1, 0, false, nowhere, 0.0f, 0.0f);
        EXPECT_EQ(activeEffects(), 0) << c.name;
    }
}

TEST_F(SoundResourcesTest, AWaveWithALyingSizeUploadsOnlyItsBytes)
{
    std::vector<unsigned char> wave = SoundGenerator::encodeWave(SoundGenerator::tone(0.1f, 440, 0.5f, 22050, 2));
    // 0.1 s at 22050 Hz is 2205 stereo frames of 4 bytes, 8820 in all. Dropping 2 leaves 8818, so
    // the last frame lacks its right sample.
    const size_t present = wave.size() - 44 - 2; // cut inside a frame
    wave.resize(44 + present);
    // Little-endian 0x7fffffff, the largest size that still fits a signed 32-bit number, far
    // beyond the bytes present.
    wave[40] = wave[41] = wave[42] = 0xff, wave[43] = 0x7f;
    writeFile(packPath("Sounds/short.wav"), wave);
    ResourceHandle handle;
    auto* sound = load<SoundResource>("Sounds/short.wav", handle);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->getBuffer(), 0u);
    ALint size = 0;
    alGetBufferi(sound->getBuffer(), AL_SIZE, &size);
    // Only whole frames are uploaded: 8818 - 8818 % 4 = 8816 bytes, or 2204 frames.
    EXPECT_EQ(size, static_cast<ALint>(present - present % 4));
    gSoundSystem->playSound(handle, -1, 0, false, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 1);
}

TEST_F(SoundResourcesTest, AnOggTheDecoderRefusesPlaysNothing)
{
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"Sounds/empty.ogg", {}},
        {"Sounds/text.ogg", std::vector<unsigned char>(300, 'x')},
        {"Sounds/cut.ogg", [] {
             auto ogg = SoundGenerator::encodeOgg(SoundGenerator::tone(0.5f, 440, 0.5f, 22050, 1), 3);
             ogg.resize(ogg.size() / 3);
             return ogg;
         }()},
    };
    for (const auto& c : cases) {
        writeFile(packPath(c.name), c.bytes);
        gSoundSystem->playSound(request(c.name), -1, 0, false, nowhere, 0.0f, 0.0f);
        // What the decoder took of a cut file plays out; the rest never starts.
        for (int i = 0; i < 300 && activeEffects() > 0; ++i) {
            // At most 300 passes of 10 ms move the game clock by 3 s, well past the 0.5 s tone the
            // cut file was made from. The sleep is needed as well, because the device plays queued
            // buffers in real time.
            timer->advance(0.01f);
            gSoundSystem->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(activeEffects(), 0) << c.name;
    }
}

// The ambience on a stepped clock: the seconds at which each plays.
class LevelAmbienceTest : public SoundResourcesTest {
  protected:
    // Writes text as a new ambience file and steps its bank from 0 to seconds inclusive, one
    // second a pass. The first pass updates with no time gone, so a sound due at once is noted at
    // 0. If the bank does not load, the failure is recorded and the list comes back empty.
    std::vector<int> playTimes(const String& text, int seconds)
    {
        addTone("Sounds/drip.wav", 0.05f);
        const String name = formatString("Levels/cave%d.lsb", banks++);
        writeText(packPath(name), text);
        ResourceHandle handle;
        auto* bank = load<LevelSoundBankResource>(name, handle);
        EXPECT_NE(bank, nullptr);
        std::vector<int> times;
        if (!bank)
            return times;
        for (int t = 0; t <= seconds; ++t) {
            if (t > 0)
                timer->advance(1.0f);
            bank->update(t > 0 ? 1.0f : 0.0f);
            if (activeEffects() > 0)
                times.push_back(t);
            // The passes take almost no real time, so without this stop a drip could still be
            // active in the next pass and be counted again.
            gSoundSystem->stopAllSounds();
        }
        return times;
    }
    // Numbers the files, since one test may call playTimes several times with different texts.
    int banks = 0;
};

TEST_F(LevelAmbienceTest, ARandomSoundWaitsForItsDelayAndItsInterval)
{
    // The first two rows swap the 30 and the 10 and expect the same times: both waits must have
    // passed, so the longer one decides. Neither holds back the play at 0. The last row has a
    // chance of 0 and never plays.
    const struct {
        const char* text;
        std::vector<int> times;
    } cases[] = {
        {"randomSound Sounds/drip.wav 30 10 1 50 100", {0, 30, 60, 90}},
        {"randomSound Sounds/drip.wav 10 30 1 50 100", {0, 30, 60, 90}},
        {"randomSound Sounds/drip.wav 0 5 0 50 100", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playTimes(c.text, 95), c.times) << c.text;
}

TEST_F(LevelAmbienceTest, AChanceOfAQuarterPlaysAboutAQuarterOfTheTries)
{
    // A fixed seed makes the count below the same on every run.
    setRandomSeed(0, 4242);
    // Steps 0 to 399 give 400 tries, so about 100 plays are expected. The spread is about sqrt(400
    // * 0.25 * 0.75) = 8.7, which puts the bounds of 70 and 130 more than three spreads away.
    const std::vector<int> times = playTimes("RANDOMSOUND Sounds/drip.wav 0 1 0.25 10 20", 399);
    EXPECT_GT(times.size(), 70u);
    EXPECT_LT(times.size(), 130u);
}

TEST_F(LevelAmbienceTest, TheBaseSoundLoopsAsBackgroundAndFadesOut)
{
    addTone("Sounds/wind.wav", 2.0f);
    // Two base sounds in one file: the later line wins, and the first one's file need not exist.
    writeText(packPath("Levels/windy.lsb"), "baseSound Sounds/first.wav\nbaseSound Sounds/wind.wav\n");
    ResourceHandle handle;
    auto* bank = load<LevelSoundBankResource>("Levels/windy.lsb", handle);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->getBaseSoundName(), "Sounds/wind.wav");
    bank->playBaseSound();
    // The base sound plays without an owner, under the id -2 that background sounds use, and can
    // be found again only by that pair.
    VirtualSoundChannel* channel = find(-1, -2);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->isLooping());
    EXPECT_FLOAT_EQ(channel->getVolume(), 0.0f); // fading in over 5 s
    timer->advance(2.5f);
    gSoundSystem->update();
    // 2.5 s of the 5 s fade give half the volume.
    EXPECT_NEAR(channel->getVolume(), 0.5f, 1e-3f);
    stopLevelBaseSound();
    // The stop begins a fade and does not cut the sound, so the same channel is still there to be
    // asked.
    EXPECT_TRUE(channel->isFadingOut());
}

} // namespace soundresourcestest
