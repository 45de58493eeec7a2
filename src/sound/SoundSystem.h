#pragma once
// SoundSystem: the client's one sound manager. Game code asks it to play a
// sound resource (a buffered sound, an Ogg stream or a bank) for an owner
// and a sound id, optionally at a world place, looping, faded in, with a
// minimum distance and a volume in percent of the sound's own. The façade
// over its parts: the settings (SoundSettings), the channel tables
// (SoundChannelTable), the music channels (MusicChannels) and the driver
// (SoundDriver); level ambience (LevelSoundBank.h) plays through it.
//
// Sound is optional: before init, with s_initSound off or without a usable
// device, every play, stop, feed and update does nothing.
//
// Main thread only. Times come from the timer system's running time.
#include <vector>

#include "sound/MusicChannels.h"
#include "sound/SoundChannels.h"
#include "sound/SoundDriver.h"
#include "sound/SoundGameHooks.h"
#include "sound/SoundSettings.h"
#include "sound/Systems.h"

class SoundSystem {
  public:
    static void create();
    static void destroy();
    // The "wav", "snd" and "lsb" processors and the list providers; before
    // init.
    static void registerFileProcessors();
    // The "ogg" processor (the music system's start-up).
    static void registerMusicProcessor();

    // Takes the driver (deleted by shutdown, or here when it fails to open).
    // False when there is no driver or it does not open.
    bool init(SoundDriver* driver);
    void shutdown();
    bool update();

    void playSound(const ResourceHandle& handle, int owner, int soundId, bool loop, const Position3& position,
                   float minDist, float fadeIn, float volumePercent = 100.0f);
    void playSoundWithFade(const ResourceHandle& handle, int owner, int soundId, bool loop, float fadeIn,
                           float minDist, const Position3& position, float volumePercent = 100.0f);
    void stopSound(int owner, int soundId);
    void fadeOutSound(int owner, int soundId, float seconds);
    void stopAllSounds();
    void stopSoundsOfResource(const ResourceHandle& handle);

    void playMusic(const ResourceHandle& handle, float fadeIn, float volume, float fadeOutOld);
    void stopMusic(float seconds);
    void setMusicVolume(float seconds, float volume);

    // Background volume for sound id -2, else by kind.
    float getCategoryVolume(SoundKind kind, int soundId) const;

    int startExternalStream(int channels, int frequency);
    bool canAddExternalStreamData(int index);
    int addExternalStreamData(int index, const short* samples, int frames);
    float getExternalStreamPosition(int index);
    void stopExternalStream(int index);

    // ---- For the parts and tests ----
    bool isSoundOn() const { return soundOn; }
    SoundDriver* getDriver() const { return driver; }
    SoundSettings& getSettings() { return settings; }
    // hooks is not owned; null restores the base.
    void setHooks(SoundGameHooks* value) { hooks = value ? value : &baseHooks; }
    SoundGameHooks& getHooks() const { return *hooks; }
    bool isPausedSeen() const { return pausedSeen; }
    const Position3& getListener() const { return listener; }
    int getNumVirtualChannels() const { return channels.count(); }
    int getNumRealChannels() const { return numRealChannels; }
    SoundChannelTable& getChannels() { return channels; }
    int getCurrentMusicChannel() const { return music.getCurrent(); }
    int getSpeakerType() const { return speakerType; }
    // The timer system's running time in seconds.
    static double now();

  private:
    void applyVolumeChanges();
    void refreshVolumes(SoundKind kind) { channels.refreshVolumes(kind); }

    SoundSettings settings;
    SoundChannelTable channels;
    MusicChannels music;
    SoundDriver* driver = nullptr;
    SoundGameHooks baseHooks;
    SoundGameHooks* hooks = &baseHooks;
    int numRealChannels = 0;
    int speakerType = 0;
    bool mutedInactive = false;
    bool pausedSeen = false;
    bool soundOn = false;
    Position3 listener{-1, Vector3(0.0f, 0.0f, 0.0f)};
};
