/*
 * Crossfades background music between two channels of the table and remembers how far each stopped
 * track had been read. playMusic ends the current track through stopMusic, which saves its
 * position first, then starts the new one on the other channel.
 */
#include "sound/MusicChannels.h"

#include "assets/ResourceManager.h"
#include "sound/SoundChannels.h"
#include "sound/SoundResources.h"
#include "sound/SoundSystem.h"

void MusicChannels::playMusic(SoundChannelTable& table, const ResourceHandle& handle, float fadeIn, float volume,
                              float fadeOutOld)
{
    // Two channels are needed, since the old track may still be fading on one while the new one
    // starts on the other.
    if (!gResourceSystem || handle.isEmpty() || table.count() < 2)
        return;
    auto* music = dynamic_cast<MusicResource*>(gResourceSystem->getResource(handle));
    if (!music || music->isEmpty())
        return;
    stopMusic(table, fadeOutOld);
    // From -1 (none) or 1 the next channel is 0; from 0 it is 1.
    const int next = current == 0 ? 1 : 0;
    table[next].stop();
    // Read after the stop above: a replay of the same track goes on from
    // where it was stopped.
    table[next].playMusic(handle, fadeIn, volume, music->getSavedReadPosition());
    current = next;
}

void MusicChannels::saveMusicPosition(SoundChannelTable& table)
{
    VirtualSoundChannel& channel = table[current];
    if (!channel.isActive() || !gResourceSystem || !gSoundDriver)
        return;
    if (auto* music = dynamic_cast<MusicResource*>(gResourceSystem->getResource(channel.getResource())))
        music->setSavedReadPosition(gSoundDriver->getStreamReadPosition(channel.getSource()));
}

void MusicChannels::stopMusic(SoundChannelTable& table, float seconds)
{
    if (current < 0 || current >= table.count())
        return;
    // Comes before the fade or stop, because an inactive channel is not saved.
    saveMusicPosition(table);
    if (seconds > 0.0f)
        table[current].fadeOut(seconds);
    else
        table[current].stop();
}

void MusicChannels::setMusicVolume(SoundChannelTable& table, float seconds, float volume)
{
    if (current >= 0 && current < table.count())
        table[current].fadeTo(seconds, volume);
}
