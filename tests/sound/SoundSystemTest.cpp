// The sound system's plays, fades, pause and volume rules, music and
// channel tables, on OpenAL Soft's null device and a clock that moves only
// when told.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <functional>
#include <map>
#include <set>

#include "core/SystemInfo.h"
#include "sound/SoundTestKit.h"

namespace soundsystemtest {

using soundtest::SoundTest;

// The client as the sound system sees it.
class FakeWorld : public SoundGameHooks {
  public:
    // False means the client no longer knows the owner, and out is then left as it was. A test
    // makes an entity vanish by taking it out of the map.
    bool getEntityPosition(int owner, Position3& out) override
    {
        auto it = entities.find(owner);
        if (it == entities.end())
            return false;
        out = it->second;
        return true;
    }
    int getPlayerEntityIndex() override { return player; }
    Position3 getPlayerPosition() override { return playerPosition; }
    bool isGamePaused() override { return paused; }
    bool isThrusterSound(const ResourceHandle& handle) override { return handle == thruster; }

    std::map<int, Position3> entities;
    int player = -1;
    Position3 playerPosition{-1, Vector3(0.0f, 0.0f, 0.0f)};
    bool paused = false;
    ResourceHandle thruster;
};

// Exists so that a test can set the active flag by hand; readSettings does nothing, which leaves
// the flag as the test set it.
class InfoStub : public SystemInfo {
  public:
    void readSettings() override {}
};

const Position3 nowhere(-1, Vector3(0.0f, 0.0f, 0.0f));

class SoundSystemTest : public SoundTest {
  protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        if (HasFatalFailure())
            return;
        // The sound system is given the address of a fixture member, which lives until after
        // TearDown has run.
        gSoundSystem->setHooks(&world);
        // Three seconds outlast the real time a test here normally takes, so a one-shot does not
        // end by itself between two checks.
        addTone("Sounds/long.wav", 3.0f);
        ASSERT_TRUE(startSound());
        sound = request("Sounds/long.wav");
    }
    void TearDown() override
    {
        // As a member the handle would otherwise be released only with the fixture, after the base
        // class has torn the engine down.
        sound.clear();
        SoundTest::TearDown();
    }
    // Moves the clock and then updates once, so a long step reaches the sound system as a single
    // jump and not as a run of frames.
    void step(float seconds)
    {
        timer->advance(seconds);
        gSoundSystem->update();
    }

    FakeWorld world;
    ResourceHandle sound;
};

TEST_F(SoundSystemTest, ASecondPlayOfAPairReplacesItOnlyForIdsAboveZero)
{
    const struct {
        int soundId;
        bool olderFadingOut;
        int playing;
    } cases[] = {
        {5, false, 1},
        {0, false, 2},
        {-1, false, 2},
        {5, true, 2}, // the older one finishes its fade beside the new
    };
    world.entities.insert_or_assign(4, nowhere);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soundId);
        gSoundSystem->stopAllSounds();
        gSoundSystem->playSound(sound, 4, c.soundId, true, nowhere, 0.0f, 0.0f);
        if (c.olderFadingOut)
            gSoundSystem->fadeOutSound(4, c.soundId, 2.0f);
        // The gap gives the two plays different start times, by which the check below tells the
        // new channel from the older one.
        timer->advance(0.1f);
        gSoundSystem->playSound(sound, 4, c.soundId, true, nowhere, 0.0f, 0.0f);
        EXPECT_EQ(activeEffects(), c.playing);
        const VirtualSoundChannel* newest = nullptr;
        // Channels 0 and 1 belong to the music, so effects are looked for from 2 on. With two
        // matches the scan keeps the later one in the table, and the start time then has to prove
        // that it is the new play.
        for (int i = 2; i < channels().count(); ++i)
            if (channels()[i].isActive() && !channels()[i].isFadingOut())
                newest = &channels()[i];
        ASSERT_NE(newest, nullptr);
        EXPECT_DOUBLE_EQ(newest->getStartTime(), SoundSystem::now());
    }
}

TEST_F(SoundSystemTest, NothingPlaysWithoutAHandleOrWithSoundOff)
{
    gSoundSystem->playSound(ResourceHandle(), -1, 0, false, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 0);

    // s_initSound is read by init, so the running system has to be shut down and started again to
    // take up the new value.
    gSoundSystem->shutdown();
    setVar("s_initSound", "0");
    // A start skipped on request is no failure: init returns true and sound stays off. Callers
    // therefore have to ask isSoundOn as well.
    ASSERT_TRUE(gSoundSystem->init(new OpenALDriver));
    EXPECT_FALSE(gSoundSystem->isSoundOn());
    EXPECT_EQ(engine.log().countContaining("Skipped sound system initialization"), 1);
    gSoundSystem->playSound(sound, -1, 0, false, nowhere, 0.0f, 0.0f);
    gSoundSystem->playMusic(sound, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(gSoundSystem->startExternalStream(2, 22050), -1);
    EXPECT_EQ(gSoundSystem->getExternalStreamPosition(2), 0.0f);
    EXPECT_TRUE(gSoundSystem->update());
    EXPECT_EQ(gSoundSystem->getNumVirtualChannels(), 0);
}

TEST_F(SoundSystemTest, FadesMoveTheVolumeAlongTheClock)
{
    // Fade in over 2 s to 80 % of the sound's volume: full scale per 2 s.
    gSoundSystem->playSound(sound, -1, 9, true, nowhere, 0.0f, 2.0f, 80.0f);
    VirtualSoundChannel* channel = find(-1, 9);
    ASSERT_NE(channel, nullptr);
    // The advances add up. After 0.8 s of the 2 s fade the volume is 0.4, after 1.6 s it is 0.8,
    // and there it stays at the 80 % asked for instead of climbing to 1.
    const struct {
        float advance, volume;
    } fadeIn[] = {{0.0f, 0.0f}, {0.8f, 0.4f}, {0.8f, 0.8f}, {1.4f, 0.8f}};
    for (const auto& c : fadeIn) {
        step(c.advance);
        EXPECT_NEAR(channel->getVolume(), c.volume, 1e-3f) << SoundSystem::now();
        // The volume must also have reached the OpenAL source, not just the channel's own record.
        EXPECT_NEAR(driver()->getSourceGain(channel->getSource()), c.volume, 1e-3f);
    }
    // No time given: over one second.
    gSoundSystem->fadeOutSound(-1, 9, 0.0f);
    step(0.5f);
    // The one second covers the way from the volume reached down to silence: half of it takes 0.8
    // to 0.4. A fade at full scale per second would be at 0.3 by now.
    EXPECT_NEAR(channel->getVolume(), 0.4f, 1e-3f);
    EXPECT_TRUE(channel->isActive());
    // 1.1 s in all, past the end of the fade. The update that finishes the fade also frees the
    // channel.
    step(0.6f);
    // The channel is an entry of the table and not an object of the play, so the pointer can still
    // be read after the sound has ended.
    EXPECT_FALSE(channel->isActive());
    EXPECT_EQ(find(-1, 9), nullptr);
}

TEST_F(SoundSystemTest, ALoopStopsOnceItsEntityIsForgottenAndAOneShotPlaysOn)
{
    world.entities.insert_or_assign(7, nowhere);
    gSoundSystem->playSound(sound, 7, 1, true, nowhere, 0.0f, 0.0f);
    gSoundSystem->playSound(sound, 7, 2, false, nowhere, 0.0f, 0.0f);
    step(0.05f);
    // The loop has to outlive one update while its entity is known, so that its end after the
    // clear has only one possible cause.
    EXPECT_NE(find(7, 1), nullptr);
    world.entities.clear();
    step(0.05f);
    EXPECT_EQ(find(7, 1), nullptr);
    EXPECT_NE(find(7, 2), nullptr);
}

TEST_F(SoundSystemTest, PauseSilencesLoopsUnlessTheirBankPlaysDuringPause)
{
    writeText(packPath("Sounds/pauseless.snd"), "Sound Sounds/long.wav\nPlayDuringPause 1\n");
    const ResourceHandle bank = request("Sounds/pauseless.snd");
    gSoundSystem->playSound(sound, -1, 1, true, nowhere, 0.0f, 0.0f);
    gSoundSystem->playSound(sound, -1, 2, false, nowhere, 0.0f, 0.0f);
    gSoundSystem->playSound(bank, -1, 3, true, nowhere, 0.0f, 0.0f);
    // Only the plain loop, id 1, falls silent. It is muted and not stopped: find must still return
    // its channel during the pause, and the second row expects its gain back at 1.
    const struct {
        bool paused;
        float loop, oneShot, bankLoop;
    } cases[] = {{true, 0.0f, 1.0f, 1.0f}, {false, 1.0f, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        world.paused = c.paused;
        step(0.05f);
        EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, 1)->getSource()), c.loop) << c.paused;
        EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, 2)->getSource()), c.oneShot) << c.paused;
        EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, 3)->getSource()), c.bankLoop) << c.paused;
    }
}

TEST_F(SoundSystemTest, AnInactiveApplicationIsSilentUntilItComesBack)
{
    // The pointer is kept beside the one handed over so that the loop can switch the flag; it is
    // not used after destroySystemInfo.
    auto* info = new InfoStub;
    setSystemInfo(info);
    setVar("s_volumeMaster", "0.7");
    const struct {
        bool active;
        float gain;
    } cases[] = {{true, 0.7f}, {false, 0.0f}, {true, 0.7f}};
    for (const auto& c : cases) {
        info->active = c.active;
        step(0.05f);
        // No gain can be negative, so a query that wrote nothing cannot pass for the silence
        // expected in the second row.
        ALfloat gain = -1.0f;
        // Master volume and the inactive state are read at the listener, whose gain scales all
        // sources at once.
        alGetListenerf(AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.gain) << c.active;
    }
    destroySystemInfo();
}

TEST_F(SoundSystemTest, ASoundAtTheListenerMovesOffToOneSideAndKeepsIt)
{
    setVar("s_moveOffListener", "1");
    const Position3 listener(0, Vector3(100.0f, 50.0f, 7.0f));
    world.playerPosition = listener;
    // Same x and y as the listener but 7 apart in z, so a sound counts as being at the listener
    // without an equal z.
    world.entities.insert_or_assign(3, Position3(0, Vector3(100.0f, 50.0f, 0.0f)));
    step(0.05f);
    setRandomSeed(0, 12345);
    gSoundSystem->playSound(sound, 3, 1, true, nowhere, 0.0f, 0.0f);
    VirtualSoundChannel* channel = find(3, 1);
    ASSERT_NE(channel, nullptr);
    const float side = channel->getPosition().x - 100.0f;
    // The side along x is drawn at random, 2 units either way, while y always moves by the same 2,
    // from 50 to 52.
    EXPECT_TRUE(side == 2.0f || side == -2.0f) << side;
    EXPECT_FLOAT_EQ(channel->getPosition().y, 52.0f);
    // A side drawn anew in each update would pass these five steps only once in 32 runs; a sound
    // doing that would jump from ear to ear.
    for (int i = 0; i < 5; ++i) {
        step(0.05f);
        EXPECT_FLOAT_EQ(channel->getPosition().x - 100.0f, side);
        EXPECT_FLOAT_EQ(channel->getPosition().y, 52.0f);
    }
}

TEST_F(SoundSystemTest, ReplayingTheMusicGoesOnFromWhereItStopped)
{
    addOgg("Music/track.ogg", 12.0f);
    const ResourceHandle track = request("Music/track.ogg");
    gSoundSystem->playMusic(track, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(gSoundSystem->getCurrentMusicChannel(), 0);
    step(0.05f);
    const int readBefore = driver()->getStreamReadPosition(channels()[0].getSource());
    // Above zero because the stream is decoded ahead into its queue. At zero, going on from the
    // saved position would look the same as starting over.
    ASSERT_GT(readBefore, 0);

    gSoundSystem->playMusic(track, 0.0f, 1.0f, 1.0f);
    auto* music = dynamic_cast<MusicResource*>(gResourceSystem->getResource(track));
    ASSERT_NE(music, nullptr);
    // The position is saved on the resource and not on the channel, so another channel can pick it
    // up.
    EXPECT_EQ(music->getSavedReadPosition(), readBefore);
    // The two music channels take turns: the replay starts on 1 while the older play fades out on
    // 0.
    EXPECT_EQ(gSoundSystem->getCurrentMusicChannel(), 1);
    EXPECT_TRUE(channels()[0].isFadingOut());
    EXPECT_TRUE(channels()[1].isActive());
    // The new channel decoded on from the saved position.
    EXPECT_GT(driver()->getStreamReadPosition(channels()[1].getSource()), readBefore);
    // The buffers are queued by playMusic itself, as no update has run since the replay.
    EXPECT_EQ(driver()->getQueuedBuffers(channels()[1].getSource()), 4);
}

TEST_F(SoundSystemTest, AStreamAskedAsDialogFollowsTheDialogVolume)
{
    addOgg("Sounds/line.ogg", 2.0f);
    const ResourceHandle line = request("Sounds/line.ogg");
    // Both plays use the same file. The id -3 alone makes the first one dialog, while the second
    // stays an ordinary stream.
    gSoundSystem->playSound(line, -1, -3, false, nowhere, 0.0f, 0.0f);
    gSoundSystem->playSound(line, -1, 4, false, nowhere, 0.0f, 0.0f);
    ASSERT_NE(find(-1, -3), nullptr);
    EXPECT_EQ(find(-1, -3)->getKind(), SoundKind::Dialog);
    EXPECT_EQ(find(-1, 4)->getKind(), SoundKind::Stream);
    // Changed after both plays have started, so the update has to carry the new volume to a source
    // that is already running.
    setVar("s_volumeDialog", "0.5");
    step(0.05f);
    EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, -3)->getSource()), 0.5f);
    EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, 4)->getSource()), 1.0f);
}

TEST_F(SoundSystemTest, BackgroundSoundsTakeANewBackgroundVolumeAtOnce)
{
    // The id -2 marks the first play as background; the second, with id 6, shows that other loops
    // are left at full gain.
    gSoundSystem->playSound(sound, -1, -2, true, nowhere, 0.0f, 0.0f);
    gSoundSystem->playSound(sound, -1, 6, true, nowhere, 0.0f, 0.0f);
    setVar("s_volumeBackground", "0.25");
    // A single update of 0.05 s must be enough, so a new volume is set outright and not approached
    // by a fade.
    step(0.05f);
    EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, -2)->getSource()), 0.25f);
    EXPECT_FLOAT_EQ(driver()->getSourceGain(find(-1, 6)->getSource()), 1.0f);
}

TEST_F(SoundSystemTest, ChannelTablesFollowMaxChannels)
{
    // A value of 0 gives the default of 256 virtual channels and as many sources as the driver
    // probes for at most. Other values size both tables alike, but never below 3, and a value
    // raised to 3 is reported.
    const struct {
        const char* value;
        int virtualChannels, sources;
        bool warned;
    } cases[] = {
        {"0", 256, OpenALDriver::maxProbedSources, false},
        {"10", 10, 10, false},
        {"1", 3, 3, true}, // music takes two: one is kept for the rest
        {"2", 3, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        gSoundSystem->shutdown();
        // Emptied for each case, so the warning counted below can only come from this start.
        engine.log().clear();
        setVar("s_maxChannels", c.value);
        ASSERT_TRUE(gSoundSystem->init(new OpenALDriver));
        EXPECT_EQ(gSoundSystem->getNumVirtualChannels(), c.virtualChannels);
        EXPECT_EQ(gSoundSystem->getNumRealChannels(), c.sources);
        EXPECT_EQ(engine.log().countContaining("leaves no channel beside the music"), c.warned ? 1 : 0);
        gSoundSystem->playSound(sound, -1, 0, true, nowhere, 0.0f, 0.0f);
        // Even the smallest table has to leave a channel that an effect can take.
        EXPECT_EQ(activeEffects(), 1);
    }
}

TEST_F(SoundSystemTest, AVolumeInPercentScalesTheSoundsOwn)
{
    // Zero and negative percentages count as not given and play at the sound's own volume. Values
    // above 100 are not cut off: 150 gives 1.5.
    const struct {
        float percent, volume;
    } cases[] = {{50.0f, 0.5f}, {100.0f, 1.0f}, {0.0f, 1.0f}, {-5.0f, 1.0f}, {150.0f, 1.5f}};
    for (const auto& c : cases) {
        gSoundSystem->playSound(sound, -1, 0, true, nowhere, 0.0f, 0.0f, c.percent);
        VirtualSoundChannel* channel = find(-1, 0);
        ASSERT_NE(channel, nullptr);
        EXPECT_FLOAT_EQ(channel->getVolume(), c.volume) << c.percent;
        // Plays with id 0 do not replace each other, so without this stop find could return the
        // channel of an earlier case.
        gSoundSystem->stopAllSounds();
    }
}

TEST_F(SoundSystemTest, BankLimitsCountThePlaysOfTheBank)
{
    writeText(packPath("Sounds/limited.snd"), "Sound Sounds/long.wav\nMaxCount 2\n");
    writeText(packPath("Sounds/burst.snd"), "Sound Sounds/long.wav\nMaxCountStartedAtOnce 1\n");
    const ResourceHandle limited = request("Sounds/limited.snd");
    const ResourceHandle burst = request("Sounds/burst.snd");
    // Looping plays under id 0 neither end by themselves nor replace one another, so the counts
    // here show exactly which starts were let through. Of these three, the third is refused.
    for (int i = 0; i < 3; ++i)
        gSoundSystem->playSound(limited, -1, 0, true, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 2);
    // The sound itself is not held back by its bank's limit.
    gSoundSystem->playSound(sound, -1, 0, true, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 3);

    gSoundSystem->playSound(burst, -1, 0, true, nowhere, 0.0f, 0.0f);
    // No time has passed since the play before it, so this one is refused and the count goes from
    // 3 to 4 only.
    gSoundSystem->playSound(burst, -1, 0, true, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 4);
    // After 0.2 s the first burst still plays but no longer counts as started at the same moment,
    // so another may begin.
    step(0.2f);
    gSoundSystem->playSound(burst, -1, 0, true, nowhere, 0.0f, 0.0f);
    EXPECT_EQ(activeEffects(), 5);
}

TEST_F(SoundSystemTest, ThePlayersThrusterLoopFollowsThePlayerMovementVolume)
{
    world.player = 2;
    world.entities.insert_or_assign(2, nowhere);
    world.thruster = sound;
    setVar("s_volumePlayerMovement", "0.3");
    gSoundSystem->playSound(sound, 2, 1, true, nowhere, 0.0f, 0.0f);
    // Owner and sound are the same as in the play before. Only the loop is missing, and that alone
    // keeps this one at full volume.
    gSoundSystem->playSound(sound, 2, 2, false, nowhere, 0.0f, 0.0f);
    // Checked without an update in between: the movement volume has to be in place from the moment
    // the loop starts.
    EXPECT_FLOAT_EQ(find(2, 1)->getVolume(), 0.3f);
    EXPECT_FLOAT_EQ(find(2, 2)->getVolume(), 1.0f);
}

TEST_F(SoundSystemTest, ShutdownUnloadsTheSoundsBeforeTheDriverCloses)
{
    addOgg("Music/track.ogg", 1.0f);
    const ResourceHandle track = request("Music/track.ogg");
    gSoundSystem->playSound(sound, -1, 0, true, nowhere, 0.0f, 0.0f);
    gSoundSystem->playMusic(track, 0.0f, 1.0f, 0.0f);
    // Shown to be loaded first, so that the null after shutdown means it was unloaded and not that
    // it was never there.
    ASSERT_NE(gResourceSystem->getSlotResource(sound.getIndex()), nullptr);
    gSoundSystem->shutdown();
    // Their buffers and streams went while the driver was there.
    EXPECT_EQ(gResourceSystem->getSlotResource(sound.getIndex()), nullptr);
    // The test still holds both handles here, so unloading must not wait for the last of them to
    // be released.
    EXPECT_EQ(gResourceSystem->getSlotResource(track.getIndex()), nullptr);
    EXPECT_EQ(gSoundDriver, nullptr);
    EXPECT_FALSE(gSoundSystem->isSoundOn());
    gSoundSystem->playSound(sound, -1, 0, true, nowhere, 0.0f, 0.0f);
    // A play after shutdown must be ignored and must not bring the channel table back.
    EXPECT_EQ(gSoundSystem->getNumVirtualChannels(), 0);
}

} // namespace soundsystemtest
