/*
 * Ties the sound parts together: it owns the driver from a successful init() to shutdown() and
 * passes play, stop, music and stream calls on to the channel table, the music channels or the
 * driver. soundOn guards these calls and is set at the very end of init(), so code behind the
 * guard uses the driver without a null test. update() carries changed variables and the game's
 * pause state into the parts, then moves the listener. The channels read volumes, listener and
 * pause state back from here.
 */
#include "sound/SoundSystem.h"

#include <memory>

#include "assets/ResourceManager.h"
#include "core/LogSystem.h"
#include "core/SystemInfo.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "sound/SoundResources.h"

void SoundSystem::create()
{
    if (!gSoundSystem)
        gSoundSystem = new SoundSystem;
}

// Call shutdown() first: deleting the object neither closes nor deletes the driver.
void SoundSystem::destroy()
{
    delete gSoundSystem;
    gSoundSystem = nullptr;
}

void SoundSystem::registerFileProcessors()
{
    registerSoundFileProcessors();
    SoundSettings::registerListProviders();
}

void SoundSystem::registerMusicProcessor() { registerMusicFileProcessor(); }

// Without a timer system the time stands at 0.0, so fades do not advance.
double SoundSystem::now() { return gTimerSystem ? gTimerSystem->getTime().totalSeconds() : 0.0; }

bool SoundSystem::init(SoundDriver* newDriver)
{
    // Holds the driver until it has opened, so that the early returns below delete it.
    std::unique_ptr<SoundDriver> owned(newDriver);
    if (!owned)
        return false;
    settings.registerVariables();
    // Skipping counts as success: the result is true, yet soundOn stays false and the driver is
    // deleted on return.
    if (!settings.initSound.getBool()) {
        logWarning("Skipped sound system initialization\n");
        return true;
    }
    driver = owned.get();
    gSoundDriver = driver;
    if (!driver->open()) {
        driver->close();
        driver = nullptr;
        gSoundDriver = nullptr;
        return false;
    }
    // From here the raw pointer owns the driver, and shutdown() deletes it.
    owned.release();
    numRealChannels = driver->getNumSources();
    logPrint("Sound system initialized\n");
    driver->afterOpen();
    channels.create(SoundSettings::readMaxChannels(true), numRealChannels, this);
    music.reset();
    // 4 is "Stereo" in speakerTypeNames, matching the default text of s_speakerType. Clearing the
    // changed mark keeps update() from replacing it with the variable's integer reading.
    speakerType = 4;
    settings.registerSpeakerType();
    settings.speakerType.clearChanged();
    driver->setSpeakerType(speakerType);
    mutedInactive = false;
    pausedSeen = false;
    soundOn = true;
    return true;
}

void SoundSystem::shutdown()
{
    if (!driver)
        return;
    // Sounds stop first, while their resources and the driver still exist; a channel's stop()
    // needs the driver to halt its source.
    channels.stopAllSounds();
    // Their buffers and streams are freed while the driver still exists.
    if (gResourceSystem) {
        gResourceSystem->unloadExtension("wav");
        gResourceSystem->unloadExtension("ogg");
    }
    driver->close();
    delete driver;
    driver = nullptr;
    gSoundDriver = nullptr;
    channels.clear();
    music.reset();
    soundOn = false;
}

// Works on changes only. Each copy in settings is set before the refresh that follows it, since
// getCategoryVolume() reads the copy and not the variable.
void SoundSystem::applyVolumeChanges()
{
    // No system info counts as active. mutedInactive remembers the last state, so the driver is
    // called only when it flips.
    const bool active = !gSystemInfo || gSystemInfo->active;
    if (active && mutedInactive) {
        driver->setMasterVolume(settings.master);
        mutedInactive = false;
    } else if (!active && !mutedInactive) {
        driver->setMasterVolume(0.0f);
        mutedInactive = true;
    }
    if (settings.volumeMaster.hasChanged()) {
        settings.master = settings.volumeMaster.getFloat();
        settings.volumeMaster.clearChanged();
        // While muted the new master volume is only stored; the return to active applies it.
        if (!mutedInactive)
            driver->setMasterVolume(settings.master);
    }
    if (settings.volumeSfx.hasChanged()) {
        settings.effects = settings.volumeSfx.getFloat();
        settings.volumeSfx.clearChanged();
        refreshVolumes(SoundKind::Mono);
        refreshVolumes(SoundKind::Stereo);
        refreshVolumes(SoundKind::Stream);
    }
    if (settings.volumeMusic.hasChanged()) {
        settings.music = settings.volumeMusic.getFloat();
        settings.volumeMusic.clearChanged();
        refreshVolumes(SoundKind::Music);
    }
    if (settings.volumeDialog.hasChanged()) {
        settings.dialog = settings.volumeDialog.getFloat();
        settings.volumeDialog.clearChanged();
        refreshVolumes(SoundKind::Dialog);
    }
    if (settings.volumeBackground.hasChanged()) {
        settings.background = settings.volumeBackground.getFloat();
        settings.volumeBackground.clearChanged();
        // Playing background sounds take it at once.
        channels.refreshSoundId(backgroundSoundId);
    }
    const bool paused = hooks->isGamePaused();
    if (paused != pausedSeen) {
        // Stored before the refresh because getEffectiveVolume() asks for it to silence or restore
        // looping sounds.
        pausedSeen = paused;
        refreshVolumes(SoundKind::Mono);
        refreshVolumes(SoundKind::Stereo);
        refreshVolumes(SoundKind::Stream);
    }
}

bool SoundSystem::update()
{
    if (!soundOn)
        return true;
    applyVolumeChanges();
    if (settings.cpuUsage.getBool())
        logPrint(formatString("Sound CPU percent = %.1f%%\n", driver->getCpuUsage()));
    if (settings.soundsPlaying.getBool())
        logPrint(formatString("# sound playing = %d\n", driver->getNumPlaying()));
    channels.update();
    if (settings.speakerType.hasChanged()) {
        speakerType = settings.speakerType.getInt();
        settings.speakerType.clearChanged();
        driver->setSpeakerType(speakerType);
    }
    listener = hooks->getPlayerPosition();
    // The height is dropped from the stored listener too, which moveOffListener() measures
    // against.
    listener.z = 0.0f;
    driver->setListenerPosition(listener);
    if (!hooks->isInterfaceBusy())
        driver->update();
    return true;
}

void SoundSystem::playSound(const ResourceHandle& handle, int owner, int soundId, bool loop,
                            const Position3& position, float minDist, float fadeIn, float volumePercent)
{
    if (!soundOn)
        return;
    channels.playSound(handle, owner, soundId, loop, position, minDist, fadeIn, volumePercent);
}

// Same as playSound(), but fadeIn comes before minDist; both are floats, so swapped arguments
// still compile.
void SoundSystem::playSoundWithFade(const ResourceHandle& handle, int owner, int soundId, bool loop, float fadeIn,
                                    float minDist, const Position3& position, float volumePercent)
{
    playSound(handle, owner, soundId, loop, position, minDist, fadeIn, volumePercent);
}

void SoundSystem::stopSound(int owner, int soundId)
{
    if (soundOn)
        channels.stopSound(owner, soundId);
}

void SoundSystem::fadeOutSound(int owner, int soundId, float seconds)
{
    if (soundOn)
        channels.fadeOutSound(owner, soundId, seconds);
}

void SoundSystem::stopAllSounds()
{
    if (soundOn)
        channels.stopAllSounds();
}

void SoundSystem::stopSoundsOfResource(const ResourceHandle& handle)
{
    if (soundOn)
        channels.stopSoundsOfResource(handle);
}

void SoundSystem::playMusic(const ResourceHandle& handle, float fadeIn, float volume, float fadeOutOld)
{
    if (soundOn)
        music.playMusic(channels, handle, fadeIn, volume, fadeOutOld);
}

void SoundSystem::stopMusic(float seconds)
{
    if (soundOn)
        music.stopMusic(channels, seconds);
}

void SoundSystem::setMusicVolume(float seconds, float volume)
{
    if (soundOn)
        music.setMusicVolume(channels, seconds, volume);
}

float SoundSystem::getCategoryVolume(SoundKind kind, int soundId) const
{
    // The sound id wins over the kind: an Ogg stream with id -2 follows the background volume, not
    // the effects volume.
    if (soundId == backgroundSoundId)
        return settings.background;
    switch (kind) {
    case SoundKind::Music: return settings.music;
    case SoundKind::Dialog: return settings.dialog;
    default: return settings.effects;
    }
}

// The result is the index the other external stream calls take, or -1 while sound is off.
int SoundSystem::startExternalStream(int channelCount, int frequency)
{
    return soundOn ? channels.startExternalStream(channelCount, frequency) : -1;
}

bool SoundSystem::canAddExternalStreamData(int index)
{
    // The index names a virtual channel while the driver wants that channel's source, so it is
    // checked before the lookup.
    if (!soundOn || !channels.validIndex(index))
        return false;
    return driver->canAddExternalStreamData(channels[index].getSource());
}

int SoundSystem::addExternalStreamData(int index, const short* samples, int frames)
{
    if (!soundOn || !channels.validIndex(index))
        return 0;
    return driver->addExternalStreamData(channels[index].getSource(), samples, frames);
}

float SoundSystem::getExternalStreamPosition(int index)
{
    if (!soundOn || !channels.validIndex(index))
        return 0.0f;
    return driver->getExternalStreamPosition(channels[index].getSource());
}

void SoundSystem::stopExternalStream(int index)
{
    if (!soundOn || !channels.validIndex(index))
        return;
    channels[index].stop();
}
