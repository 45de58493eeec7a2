/*
 * Holds the pool of virtual channels and passes play, stop, fade and volume requests on to them.
 * New sounds and external streams both take their channel from firstFree, so neither lands on the
 * two music channels. Stops, fades, updates and volume refreshes walk the whole table, music
 * included. Until create has run the table is empty, so plays are dropped and the walks do
 * nothing.
 */
#include "sound/SoundChannels.h"

#include "sound/SoundSystem.h"

namespace {

// Channels 0 and 1 belong to the music.
constexpr int firstEffectChannel = 2;

} // namespace

void SoundChannelTable::create(int count, int sources, SoundSystem* system)
{
    // Replaces whatever an earlier create left; the fresh channels then need setup to learn their
    // index and system.
    channels.assign(static_cast<size_t>(count), VirtualSoundChannel());
    for (int i = 0; i < count; ++i)
        channels[static_cast<size_t>(i)].setup(i, system);
    real.assign(static_cast<size_t>(sources), -1);
}

void SoundChannelTable::clear()
{
    channels.clear();
    real.clear();
}

int SoundChannelTable::firstFree() const
{
    // With two channels or fewer the loop body never runs and the result is -1.
    for (int i = firstEffectChannel; i < count(); ++i)
        if (!channels[static_cast<size_t>(i)].isActive())
            return i;
    return -1;
}

void SoundChannelTable::playSound(const ResourceHandle& handle, int owner, int soundId, bool loop,
                                  const Position3& position, float minDist, float fadeIn, float volumePercent)
{
    if (handle.isEmpty())
        return;
    // Stopping comes before the search, so a channel this leaves inactive can be picked again.
    // Plays with owner -1 or sound id 0 replace nothing and may overlap.
    if (owner != -1 && soundId > 0)
        stopSound(owner, soundId);
    const int at = firstFree();
    // With no free channel the request is dropped silently, though the pair's older sound has
    // already been stopped.
    if (at < 0)
        return;
    channels[static_cast<size_t>(at)].play(handle, owner, soundId, loop, position, minDist, fadeIn, volumePercent);
}

void SoundChannelTable::stopSound(int owner, int soundId)
{
    // Fading channels are skipped so their fade can finish, and an old copy may therefore overlap
    // its replacement.
    for (VirtualSoundChannel& channel : channels)
        if (channel.isActive() && !channel.isFadingOut() && channel.matches(owner, soundId)) {
            channel.stop();
            return;
        }
}

void SoundChannelTable::fadeOutSound(int owner, int soundId, float seconds)
{
    // A repeated call does not restart a running fade; it moves on to the next match, if there is
    // one.
    for (VirtualSoundChannel& channel : channels)
        if (channel.isActive() && !channel.isFadingOut() && channel.matches(owner, soundId)) {
            channel.fadeOut(seconds);
            return;
        }
}

void SoundChannelTable::stopAllSounds()
{
    for (VirtualSoundChannel& channel : channels)
        channel.stop();
}

void SoundChannelTable::stopSoundsOfResource(const ResourceHandle& handle)
{
    for (VirtualSoundChannel& channel : channels)
        if (channel.isPlayingResource(handle))
            channel.stop();
}

void SoundChannelTable::update()
{
    for (VirtualSoundChannel& channel : channels)
        channel.update();
}

void SoundChannelTable::refreshVolumes(SoundKind kind)
{
    for (VirtualSoundChannel& channel : channels)
        channel.updateVolume(kind);
}

void SoundChannelTable::refreshSoundId(int soundId)
{
    for (VirtualSoundChannel& channel : channels)
        if (channel.isActive() && channel.getSoundId() == soundId)
            channel.refreshVolume();
}

int SoundChannelTable::countRequested(const ResourceHandle& handle) const
{
    int n = 0;
    for (int i = firstEffectChannel; i < count(); ++i)
        n += channels[static_cast<size_t>(i)].wasRequestedAs(handle) ? 1 : 0;
    return n;
}

int SoundChannelTable::countRequestedSince(const ResourceHandle& handle, double since) const
{
    int n = 0;
    for (int i = firstEffectChannel; i < count(); ++i) {
        const VirtualSoundChannel& channel = channels[static_cast<size_t>(i)];
        // The bound is inclusive: with since 10.0, starts at 9.9, 10.0 and 10.2 count as 2.
        n += channel.wasRequestedAs(handle) && channel.getStartTime() >= since ? 1 : 0;
    }
    return n;
}

int SoundChannelTable::startExternalStream(int channelCount, int frequency)
{
    const int at = firstFree();
    // The index test must come first, since -1 would index outside the table. The caller gets a
    // virtual channel index, not a driver source.
    if (at < 0 || !channels[static_cast<size_t>(at)].startExternalStream(channelCount, frequency))
        return -1;
    return at;
}
