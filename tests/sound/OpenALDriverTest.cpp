// The OpenAL driver on OpenAL Soft's null device: sources and their ranges,
// Ogg streams to their end or round again, gains and fed PCM streams.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/SoundTestKit.h"

namespace openaldrivertest {

using soundtest::SoundTest;

class OpenALDriverTest : public SoundTest {
  protected:
    // The stream record of an Ogg tone written into the pack.
    SoundStreamData* stream(const String& name, float seconds)
    {
        addOgg(name, seconds);
        handles.push_back(request(name));
        auto* music = dynamic_cast<MusicResource*>(gResourceSystem->getResource(handles.back()));
        return music ? music->getStream() : nullptr;
    }
    // Refills every frame until the source stops playing or the time runs
    // out; the seconds it took, or -1.
    float playOut(int source, float limit)
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            driver()->update();
            const float took = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
            if (!driver()->isPlaying(source))
                return took;
            if (took > limit)
                return -1.0f;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    void TearDown() override
    {
        handles.clear();
        SoundTest::TearDown();
    }

    std::vector<ResourceHandle> handles;
};

TEST_F(OpenALDriverTest, MaxChannelsSplitsTheSourcesBetweenMusicAndTheRest)
{
    ASSERT_TRUE(startSound("8"));
    EXPECT_EQ(driver()->getNumSources(), 8);
    const struct {
        SoundKind kind;
        int first, count;
        bool positional;
    } cases[] = {
        {SoundKind::Music, 0, 2, false},   {SoundKind::Mono, 2, 6, true}, {SoundKind::Stereo, 2, 6, false},
        {SoundKind::Stream, 2, 6, true},   {SoundKind::Dialog, 2, 6, true},
    };
    for (const auto& c : cases) {
        int first = -1, count = -1;
        driver()->getChannelRange(c.kind, first, count);
        EXPECT_EQ(first, c.first) << static_cast<int>(c.kind);
        EXPECT_EQ(count, c.count) << static_cast<int>(c.kind);
        EXPECT_EQ(driver()->isPositional(c.kind), c.positional) << static_cast<int>(c.kind);
    }
    EXPECT_EQ(engine.log().countContaining("Using 8 sound sources"), 1);
}

TEST_F(OpenALDriverTest, AStreamPlaysToItsEndUnlessItLoops)
{
    ASSERT_TRUE(startSound());
    SoundStreamData* once = stream("Sounds/once.ogg", 1.0f);
    SoundStreamData* looped = stream("Sounds/looped.ogg", 0.3f);
    ASSERT_TRUE(once && looped);

    driver()->setStreamLooping(2, once, false);
    driver()->playStreamEnd(2, once, 0);
    EXPECT_GT(playOut(2, 8.0f), 0.5f);
    driver()->stopStream(2);
    EXPECT_GE(driver()->getFreeBufferCount(), 1);

    // A loop goes on past its own length, reading its image from the start again.
    driver()->setStreamLooping(3, looped, true);
    driver()->playStreamEnd(3, looped, 0);
    EXPECT_LT(playOut(3, 1.2f), 0.0f);
    EXPECT_TRUE(driver()->isPlaying(3));
    EXPECT_GT(driver()->getQueuedBuffers(3), 0);
    driver()->stopStream(3);
    EXPECT_FALSE(driver()->isPlaying(3));
}

TEST_F(OpenALDriverTest, AStartOffsetAtTheEndOfALoopStartsTheTrackAgain)
{
    ASSERT_TRUE(startSound());
    // Long enough to fill every stream buffer from its start.
    SoundStreamData* track = stream("Music/track.ogg", 5.0f);
    ASSERT_NE(track, nullptr);
    driver()->setStreamLooping(0, track, true);
    driver()->playStreamEnd(0, track, track->size);
    EXPECT_EQ(driver()->getQueuedBuffers(0), OpenALDriver::streamBuffers);
    EXPECT_TRUE(driver()->isPlaying(0));
    driver()->stopStream(0);
    EXPECT_EQ(driver()->getQueuedBuffers(0), 0);
}

TEST_F(OpenALDriverTest, GainsAndReadPositionsStayInRange)
{
    ASSERT_TRUE(startSound("8"));
    driver()->setVolume(2, -0.5f);
    EXPECT_FLOAT_EQ(driver()->getSourceGain(2), 0.0f);
    driver()->setVolume(2, 0.75f);
    EXPECT_FLOAT_EQ(driver()->getSourceGain(2), 0.75f);
    for (int source : {-1, 8, 1000})
        EXPECT_EQ(driver()->getStreamReadPosition(source), 0) << source;
    // Out-of-range sources are ignored, not touched.
    driver()->setVolume(8, 1.0f);
    driver()->stopStream(-1);
    EXPECT_FALSE(driver()->isPlaying(8));
}

TEST_F(OpenALDriverTest, FedPcmQueuesFourBytesAStereoFrame)
{
    ASSERT_TRUE(startSound());
    const int source = driver()->startExternalStream(4, 2, 22050);
    EXPECT_EQ(source, 4);
    EXPECT_TRUE(driver()->canAddExternalStreamData(source));
    std::vector<short> samples(200, 1000);
    const struct {
        int frames, taken, queuedBytes;
    } cases[] = {{0, 0, 0}, {-3, 0, 0}, {100, 100, 400}};
    for (const auto& c : cases)
        EXPECT_EQ(driver()->addExternalStreamData(source, samples.data(), c.frames), c.taken) << c.frames;
    EXPECT_EQ(driver()->getSlotBytes(source), 400);
    EXPECT_GE(driver()->getExternalStreamPosition(source), 0.0f);
    driver()->stopExternalStream(source);
    EXPECT_FALSE(driver()->isPlaying(source));

    // A channel count the driver has no format for takes nothing.
    const int odd = driver()->startExternalStream(5, 3, 22050);
    EXPECT_FALSE(driver()->canAddExternalStreamData(odd));
    EXPECT_EQ(driver()->addExternalStreamData(odd, samples.data(), 10), 0);
}

TEST_F(OpenALDriverTest, TheSoundSystemFeedsAMovieTrackThroughAChannel)
{
    ASSERT_TRUE(startSound());
    const int channel = gSoundSystem->startExternalStream(1, 22050);
    ASSERT_GE(channel, 2);
    std::vector<short> samples(2205, 500);
    EXPECT_TRUE(gSoundSystem->canAddExternalStreamData(channel));
    EXPECT_EQ(gSoundSystem->addExternalStreamData(channel, samples.data(), 2205), 2205);
    const int source = channels()[channel].getSource();
    EXPECT_EQ(driver()->getSlotBytes(source), 4410);
    gSoundSystem->stopExternalStream(channel);
    EXPECT_FALSE(channels()[channel].isActive());
    EXPECT_EQ(channels().realChannels()[static_cast<size_t>(source)], -1);
    // Invalid channels answer nothing.
    for (int bad : {-1, 999}) {
        EXPECT_FALSE(gSoundSystem->canAddExternalStreamData(bad));
        EXPECT_EQ(gSoundSystem->addExternalStreamData(bad, samples.data(), 10), 0);
        EXPECT_EQ(gSoundSystem->getExternalStreamPosition(bad), 0.0f);
    }
}

} // namespace openaldrivertest
