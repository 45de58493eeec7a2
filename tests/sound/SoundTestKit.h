#pragma once
// What the sound tests share: a clock that moves only when told, a pack
// folder the test writes sounds into, the sound system started on OpenAL
// Soft's device of the test's choice, and a reader for the wave writer's
// output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "sound/OpenALDriver.h"
#include "sound/SoundResources.h"
#include "sound/SoundSystem.h"
#include "sound/WaveReader.h"
#include "support/AssetTestSystems.h"
#include "support/TestEngine.h"
#include "tools/SoundGenerator.h"

namespace soundtest {

// OpenAL Soft reads its driver choice and configuration once per process:
// a test that needs another device than the one already started cannot
// run in this process (ctest runs each test in a process of its own).
inline String& startedDriver()
{
    static String driver;
    return driver;
}

// Chooses OpenAL Soft's device for this process; false when another one
// already started here.
inline bool useOpenALDriver(const String& driver, const String& confFile = String())
{
    if (!startedDriver().empty())
        return startedDriver() == driver;
    setenv("ALSOFT_DRIVERS", driver.c_str(), 1);
    if (!confFile.empty())
        setenv("ALSOFT_CONF", confFile.c_str(), 1);
    startedDriver() = driver;
    return true;
}

class StepTimer : public TimerSystem {
  public:
    uint32_t now() override { return milliseconds; }
    void advance(float seconds)
    {
        milliseconds += static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
        update();
    }
    uint32_t milliseconds = 0;
};

inline void writeFile(const String& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path());
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const String& path, const String& text)
{
    writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// The engine's resources over a pack the test fills, a stepped clock, and
// the sound system with an OpenAL driver (or none when sound must stay off).
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log | TestSystem::Random));
        timer = new StepTimer;
        setTimerSystem(timer);
        timer->update();
        SoundSystem::create();
        SoundSystem::registerFileProcessors();
        SoundSystem::registerMusicProcessor();
    }
    void TearDown() override
    {
        if (gSoundSystem)
            gSoundSystem->shutdown();
        SoundSystem::destroy();
        engine.stop();
        destroyTimerSystem();
    }

    // Starts sound on OpenAL Soft's null device (unless the process chose
    // another); false when it did not start.
    bool startSound(const char* maxChannels = "16")
    {
        if (!useOpenALDriver("null") && startedDriver() != "null")
            return false;
        setVar("s_maxChannels", maxChannels);
        return gSoundSystem->init(new OpenALDriver) && gSoundSystem->isSoundOn();
    }

    static void setVar(const char* name, const char* value)
    {
        UserVarRef var;
        var.setup(name, value);
        var.setString(value);
    }

    static void writeText(const String& path, const String& text) { soundtest::writeText(path, text); }
    static void writeFile(const String& path, const std::vector<unsigned char>& bytes)
    {
        soundtest::writeFile(path, bytes);
    }

    String packPath(const String& name) const { return engine.dataFolder() + "/" + name; }

    // A tone written into the pack as a WAVE file.
    void addTone(const String& name, float seconds, float hz = 440.0f, float amplitude = 0.5f, int channels = 1)
    {
        writeFile(packPath(name),
                  SoundGenerator::encodeWave(SoundGenerator::tone(seconds, hz, amplitude, 22050, channels)));
    }
    void addOgg(const String& name, float seconds, float hz = 440.0f, float amplitude = 0.5f, int rate = 22050)
    {
        writeFile(packPath(name),
                  SoundGenerator::encodeOgg(SoundGenerator::tone(seconds, hz, amplitude, rate, 1), 7));
    }

    ResourceHandle request(const String& name)
    {
        ResourceHandle handle;
        gResourceSystem->requestResource(name, handle);
        gResourceSystem->getResource(handle);
        return handle;
    }

    OpenALDriver* driver() const { return dynamic_cast<OpenALDriver*>(gSoundSystem->getDriver()); }
    SoundChannelTable& channels() const { return gSoundSystem->getChannels(); }

    // The effect channels (2 up) that are active.
    int activeEffects() const
    {
        int n = 0;
        for (int i = 2; i < channels().count(); ++i)
            n += channels()[i].isActive() ? 1 : 0;
        return n;
    }
    // The first active channel of the pair; null when none.
    VirtualSoundChannel* find(int owner, int soundId) const
    {
        for (int i = 0; i < channels().count(); ++i)
            if (channels()[i].isActive() && channels()[i].matches(owner, soundId))
                return &channels()[i];
        return nullptr;
    }

    TestEngine engine;
    StepTimer* timer = nullptr;
};

// The float samples of a WAVE_FORMAT_EXTENSIBLE file as OpenAL Soft's wave
// writer leaves it: 32-bit float, interleaved.
struct WaveOutput {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;

    bool read(const String& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const WaveInfo info = readWave(bytes.data(), static_cast<int>(bytes.size()));
        if (info.bitsPerSample != 32 || info.channels <= 0)
            return false;
        channels = info.channels;
        rate = info.frequency;
        samples.resize(static_cast<size_t>(info.sampleCount));
        std::memcpy(samples.data(), info.samples, samples.size() * sizeof(float));
        return true;
    }
    // Frames whose loudest channel is above threshold.
    int loudFrames(float threshold) const
    {
        int n = 0;
        for (size_t f = 0; f + static_cast<size_t>(channels) <= samples.size(); f += static_cast<size_t>(channels)) {
            float peak = 0.0f;
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(samples[f + static_cast<size_t>(c)]));
            n += peak > threshold ? 1 : 0;
        }
        return n;
    }
    float peak() const
    {
        float p = 0.0f;
        for (float v : samples)
            p = std::max(p, std::fabs(v));
        return p;
    }
};

} // namespace soundtest
