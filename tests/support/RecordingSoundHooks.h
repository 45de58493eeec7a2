#pragma once
// Sound hooks that write down what the client asks of the sound system.
// Installed for its lifetime (the previous hooks come back after). A loaded
// sound gets a handle number of its own, far beyond any resource slot, so
// the resource system ignores it and a played handle names its sound.
#include <vector>

#include "client/ClientSoundHooks.h"
#include "core/String.h"

class RecordingSoundHooks : public ClientSoundHooks {
  public:
    static constexpr int firstIndex = 1 << 24;

    struct Play {
        String name; // "" for an empty handle
        int owner = -1;
        int soundId = -1;
        bool looped = false;
        int level = -1;
        float volume = 0.0f;
        float fadeIn = 0.0f;
    };
    struct Stop {
        int owner = -1;
        int soundId = -1;
    };

    RecordingSoundHooks() : previous(&getClientSoundHooks()) { setClientSoundHooks(this); }
    ~RecordingSoundHooks() override { setClientSoundHooks(previous); }
    RecordingSoundHooks(const RecordingSoundHooks&) = delete;
    RecordingSoundHooks& operator=(const RecordingSoundHooks&) = delete;

    void loadSound(const String& name, ResourceHandle& handle) override
    {
        loaded.push_back(name);
        handle.unsafeSetIndex(firstIndex + static_cast<int>(loaded.size()) - 1);
    }
    void playSound(const ResourceHandle& handle, int owner, int soundId, bool looped, const Position3& position,
                   float volume, float fadeIn) override
    {
        Play play;
        play.name = nameOf(handle);
        play.owner = owner;
        play.soundId = soundId;
        play.looped = looped;
        play.level = position.level;
        play.volume = volume;
        play.fadeIn = fadeIn;
        plays.push_back(play);
    }
    void stopSound(int owner, int soundId) override { stops.push_back({owner, soundId}); }

    // The name a handle was loaded with; "" for an empty or foreign one.
    String nameOf(const ResourceHandle& handle) const
    {
        const int at = handle.getIndex() - firstIndex;
        return at >= 0 && at < static_cast<int>(loaded.size()) ? loaded[static_cast<size_t>(at)] : String();
    }
    // The names of the sounds played, in order.
    std::vector<String> playedNames() const
    {
        std::vector<String> names;
        for (const Play& play : plays)
            names.push_back(play.name);
        return names;
    }
    int countPlays(const String& name) const
    {
        int n = 0;
        for (const Play& play : plays)
            n += play.name == name ? 1 : 0;
        return n;
    }

    std::vector<String> loaded;
    std::vector<Play> plays;
    std::vector<Stop> stops;

    // ---- Music, fades and the level's ambience, each call as one line ----
    bool isSoundEnabled() override { return soundEnabled; }
    float getMusicVolume() override { return musicVolume; }
    void loadMusic(const String& name, ResourceHandle& handle) override { loadSound(name, handle); }
    void playMusic(const ResourceHandle& handle, float fadeIn, float volume, float fadeOutOld) override
    {
        music.push_back(formatString("play %s %g %g %g", nameOf(handle).c_str(), static_cast<double>(fadeIn),
                                     static_cast<double>(volume), static_cast<double>(fadeOutOld)));
    }
    void setMusicVolume(float seconds, float volume) override
    {
        music.push_back(
            formatString("volume %g %g", static_cast<double>(seconds), static_cast<double>(volume)));
    }
    void stopMusic(float seconds) override
    {
        music.push_back(formatString("stop %g", static_cast<double>(seconds)));
    }
    void fadeOutSound(int owner, int soundId, float seconds) override
    {
        fades.push_back(formatString("%d %d %g", owner, soundId, static_cast<double>(seconds)));
    }
    void loadSoundBank(const String& name, ResourceHandle& handle) override { loadSound(name, handle); }
    String advanceSoundBank(const ResourceHandle& bank, float dt) override
    {
        (void)dt;
        ++bankSteps;
        return nameOf(bank);
    }
    void startBankBaseSound(const ResourceHandle& bank, int owner) override
    {
        banks.push_back(formatString("start %s %d", nameOf(bank).c_str(), owner));
    }
    void stopBankBaseSound() override { banks.push_back("stop"); }

    // Off unless a test listens for the music.
    bool soundEnabled = false;
    float musicVolume = 1.0f;
    std::vector<String> music;
    std::vector<String> fades;
    std::vector<String> banks;
    int bankSteps = 0;

  private:
    ClientSoundHooks* previous;
};
