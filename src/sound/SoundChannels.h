#pragma once
// The sound system's channel tables: the virtual channels (0 and 1 for
// music, the rest for everything else) and one entry per driver source
// naming the virtual channel that holds it (-1 free). Plays, stops and fed
// PCM streams find their channel here.
#include <vector>

#include "sound/VirtualSoundChannel.h"

class SoundChannelTable {
  public:
    // count virtual channels, sources real channels, all free.
    void create(int count, int sources, SoundSystem* system);
    void clear();

    // A replay of the same (owner, sound id) with a sound id above 0
    // replaces the old one; the first inactive channel from 2 up plays.
    void playSound(const ResourceHandle& handle, int owner, int soundId, bool loop, const Position3& position,
                   float minDist, float fadeIn, float volumePercent);
    // The first active channel of that pair that is not fading out.
    void stopSound(int owner, int soundId);
    void fadeOutSound(int owner, int soundId, float seconds);
    void stopAllSounds();
    void stopSoundsOfResource(const ResourceHandle& handle);
    void update();
    void refreshVolumes(SoundKind kind);
    // Every active channel with that sound id gets its device volume again.
    void refreshSoundId(int soundId);

    // Channels from 2 up that play a request of that handle: all of them,
    // and those started at or after since.
    int countRequested(const ResourceHandle& handle) const;
    int countRequestedSince(const ResourceHandle& handle, double since) const;

    int startExternalStream(int channels, int frequency);
    bool validIndex(int index) const { return index >= 0 && index < count(); }

    int count() const { return static_cast<int>(channels.size()); }
    VirtualSoundChannel& operator[](int index) { return channels[static_cast<size_t>(index)]; }
    const VirtualSoundChannel& operator[](int index) const { return channels[static_cast<size_t>(index)]; }
    std::vector<int>& realChannels() { return real; }

  private:
    int firstFree() const;

    std::vector<VirtualSoundChannel> channels;
    std::vector<int> real;
};
