#pragma once
// What the client asks of the sound system: loading a named sound into a
// handle, playing a loaded sound for an entity, stopping it. The client never
// talks to the sound system itself; the program installs the sound system's
// answer, a headless run the base, tests a recording one.
//
// The base loads and plays nothing: no file is looked for, so a start with
// sound off (or before the sound system exists) logs nothing about missing
// sounds.
#include "assets/Resource.h"
#include "core/Position.h"
#include "core/String.h"

class ClientSoundHooks {
  public:
    virtual ~ClientSoundHooks() = default;

    // Makes handle refer to the named sound; the caller never passes an
    // empty name (it empties the handle itself).
    virtual void loadSound(const String& name, ResourceHandle& handle) { (void)name, (void)handle; }
    // owner: the entity number the sound belongs to (stopSound finds it by
    // owner and id; id -1 is a sound nobody stops). position: level -1 for
    // a sound without place. volume: percent of the sound's own, 0 or less
    // keeps its own. fadeIn: seconds, 0 for none.
    virtual void playSound(const ResourceHandle& handle, int owner, int soundId, bool looped,
                           const Position3& position, float volume, float fadeIn)
    {
        (void)handle, (void)owner, (void)soundId, (void)looped, (void)position, (void)volume, (void)fadeIn;
    }
    virtual void stopSound(int owner, int soundId) { (void)owner, (void)soundId; }

    // ---- The sound system's frame and its stops (sound) ----
    // Once a frame while no movie plays (ClientHooks::updateSound).
    virtual void updateSound() {}
    virtual void stopAllSounds() {}
    // The pair's sound fades to silence over seconds and stops.
    virtual void fadeOutSound(int owner, int soundId, float seconds) { (void)owner, (void)soundId, (void)seconds; }
    // Every playing sound of that resource stops.
    virtual void stopSoundsOfResource(const ResourceHandle& handle) { (void)handle; }
    // ---- The client game's frame: music, fades, the level's ambience ----
    // Base: no sound system, so nothing is enabled, loaded or played.
    virtual bool isSoundEnabled() { return false; }
    // The music group's volume; 0 when music is silent.
    virtual float getMusicVolume() { return 0.0f; }
    virtual void loadMusic(const String& name, ResourceHandle& handle) { (void)name, (void)handle; }
    // Replaces the current music: the old one fades out over fadeOutOld.
    virtual void playMusic(const ResourceHandle& handle, float fadeIn, float volume, float fadeOutOld)
    {
        (void)handle, (void)fadeIn, (void)volume, (void)fadeOutOld;
    }
    virtual void setMusicVolume(float seconds, float volume) { (void)seconds, (void)volume; }
    virtual void stopMusic(float seconds) { (void)seconds; }
    // A level's ambience bank, by its file name.
    virtual void loadSoundBank(const String& name, ResourceHandle& handle) { (void)name, (void)handle; }
    // Advances the bank's random sounds by dt; the bank's name, or "" when
    // the handle holds no level sound bank.
    virtual String advanceSoundBank(const ResourceHandle& bank, float dt)
    {
        return (void)bank, (void)dt, String();
    }
    // The bank's base loop at the owner's entity, and the running one's stop.
    virtual void startBankBaseSound(const ResourceHandle& bank, int owner) { (void)bank, (void)owner; }
    virtual void stopBankBaseSound() {}
};

// hooks is not owned; null restores the base.
void setClientSoundHooks(ClientSoundHooks* hooks);
ClientSoundHooks& getClientSoundHooks();

// A place for playSound meaning "no place".
Position3 noSoundPosition();
