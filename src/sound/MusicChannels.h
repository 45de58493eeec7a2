#pragma once
// The background music on virtual channels 0 and 1: a new track starts on
// the channel that is not current while the old one fades out on its own.
// Stopping a track saves its read position in its resource, so the next
// play of that track goes on from there.
#include "assets/Resource.h"

class SoundChannelTable;

class MusicChannels {
  public:
    void reset() { current = -1; }
    void playMusic(SoundChannelTable& table, const ResourceHandle& handle, float fadeIn, float volume,
                   float fadeOutOld);
    void stopMusic(SoundChannelTable& table, float seconds);
    void setMusicVolume(SoundChannelTable& table, float seconds, float volume);
    // -1 (none), 0 or 1.
    int getCurrent() const { return current; }

  private:
    void saveMusicPosition(SoundChannelTable& table);

    int current = -1;
};
