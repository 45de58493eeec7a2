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

  private:
    ClientSoundHooks* previous;
};
