/*
 * Connects the client's sound requests to the sound and resource systems, and answers the sound
 * system's questions about the game. Loading goes through gResourceSystem and playback through
 * gSoundSystem; either may be null, in which case requests are dropped. Sound banks are resources
 * that can be used only once loaded, which levelBankOf() checks for the functions that need a
 * bank.
 */
#include "app/client/AppSoundHooks.h"

#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/InterfaceSounds.h"
#include "core/Matrix3x3.h"
#include "sound/LevelSoundBank.h"
#include "sound/SoundSystem.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

// Only requests the resource; playing is a separate call with the handle. Without a resource
// system the handle is left as it was.
void AppClientSoundHooks::loadSound(const String& name, ResourceHandle& handle)
{
    if (gResourceSystem)
        gResourceSystem->requestResource(name, handle);
}

void AppClientSoundHooks::playSound(const ResourceHandle& handle, int owner, int soundId, bool looped,
                                    const Position3& position, float volume, float fadeIn)
{
    // The order differs from this method's own: fadeIn goes before volume, with a fixed 0 ahead of
    // both.
    if (gSoundSystem)
        gSoundSystem->playSound(handle, owner, soundId, looped, position, 0.0f, fadeIn, volume);
}

void AppClientSoundHooks::stopSound(int owner, int soundId)
{
    if (gSoundSystem)
        gSoundSystem->stopSound(owner, soundId);
}

void AppClientSoundHooks::updateSound()
{
    if (gSoundSystem)
        gSoundSystem->update();
}

void AppClientSoundHooks::stopAllSounds()
{
    if (gSoundSystem)
        gSoundSystem->stopAllSounds();
}

void AppClientSoundHooks::fadeOutSound(int owner, int soundId, float seconds)
{
    if (gSoundSystem)
        gSoundSystem->fadeOutSound(owner, soundId, seconds);
}

void AppClientSoundHooks::stopSoundsOfResource(const ResourceHandle& handle)
{
    if (gSoundSystem)
        gSoundSystem->stopSoundsOfResource(handle);
}

bool AppClientSoundHooks::isSoundEnabled() { return gSoundSystem && gSoundSystem->isSoundOn(); }

// isSoundEnabled() is true only with a sound system present, so the pointer may be used after it.
// With sound off the volume reads as 0, whatever the setting says.
float AppClientSoundHooks::getMusicVolume()
{
    return isSoundEnabled() ? gSoundSystem->getSettings().music : 0.0f;
}

// Music and sound banks are requested just like sounds; only the later use of the handle differs.
void AppClientSoundHooks::loadMusic(const String& name, ResourceHandle& handle) { loadSound(name, handle); }

void AppClientSoundHooks::playMusic(const ResourceHandle& handle, float fadeIn, float volume, float fadeOutOld)
{
    if (gSoundSystem)
        gSoundSystem->playMusic(handle, fadeIn, volume, fadeOutOld);
}

void AppClientSoundHooks::setMusicVolume(float seconds, float volume)
{
    if (gSoundSystem)
        gSoundSystem->setMusicVolume(seconds, volume);
}

void AppClientSoundHooks::stopMusic(float seconds)
{
    if (gSoundSystem)
        gSoundSystem->stopMusic(seconds);
}

void AppClientSoundHooks::loadSoundBank(const String& name, ResourceHandle& handle) { loadSound(name, handle); }

namespace {

// Gives null for an empty handle, a bank not yet loaded, or a resource of another type, which the
// dynamic_cast sorts out.
LevelSoundBankResource* levelBankOf(const ResourceHandle& bank)
{
    if (!gResourceSystem || bank.isEmpty() || !gResourceSystem->isLoaded(bank))
        return nullptr;
    return dynamic_cast<LevelSoundBankResource*>(gResourceSystem->getResource(bank));
}

} // namespace

// Advances the bank by dt and returns its resource name. An empty text means the bank could not be
// used, and no time was passed to it.
String AppClientSoundHooks::advanceSoundBank(const ResourceHandle& bank, float dt)
{
    LevelSoundBankResource* levelBank = levelBankOf(bank);
    if (!levelBank)
        return String();
    levelBank->update(dt);
    // gResourceSystem needs no test here: levelBankOf() returns null without it.
    return gResourceSystem->getResourceName(bank);
}

void AppClientSoundHooks::startBankBaseSound(const ResourceHandle& bank, int owner)
{
    (void)owner; // the bank's base sound belongs to the local player
    if (LevelSoundBankResource* levelBank = levelBankOf(bank))
        levelBank->playBaseSound();
}

// Takes no bank, unlike the start, so the caller need not still hold the handle.
void AppClientSoundHooks::stopBankBaseSound() { stopLevelBaseSound(); }

// Returns false and leaves out untouched when there is no client, the owner is negative or the
// entity is not found.
bool AppSoundGameHooks::getEntityPosition(int owner, Position3& out)
{
    EntityClient* entity = gClient && owner >= 0 ? gClient->getEntity(owner, true) : nullptr;
    if (!entity)
        return false;
    // getTransform fills both values at once; the orientation is not used.
    Matrix3x3 orientation;
    entity->getTransform(out, orientation);
    return true;
}

// The -1 given without a client is a value getEntityPosition() rejects as an owner.
int AppSoundGameHooks::getPlayerEntityIndex() { return gClient ? gClient->getPlayerEntityIndex() : -1; }

Position3 AppSoundGameHooks::getPlayerPosition()
{
    // Without a client the base class's answer stands in.
    return gClient ? Position3(gClient->getPlayerPosition()) : SoundGameHooks::getPlayerPosition();
}

bool AppSoundGameHooks::isGamePaused() { return gClient && gClient->isGamePaused(); }

bool AppSoundGameHooks::isInterfaceBusy() { return gUISystem && gUISystem->isBusy(); }

bool AppSoundGameHooks::isThrusterSound(const ResourceHandle& handle)
{
    // The sounds may not exist, and then no handle counts as a thruster sound.
    const InterfaceSounds* sounds = findInterfaceSounds();
    return sounds && sounds->isThrusterSound(handle);
}
