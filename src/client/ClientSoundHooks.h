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
};

// hooks is not owned; null restores the base.
void setClientSoundHooks(ClientSoundHooks* hooks);
ClientSoundHooks& getClientSoundHooks();

// A place for playSound meaning "no place".
Position3 noSoundPosition();
