/*
 * Runs one virtual channel: it turns a resource handle into a buffer or stream, claims a real
 * channel, sets up a driver source and then steps fades and position until the sound ends. The
 * real-channel table is shared by the virtual channels and holds the index of the one using each
 * slot, or -1 when free; stop() and fail() give a slot back. Music takes no slot from that table,
 * and an external stream has neither buffer nor stream. setup() must come first, since the other
 * methods reach the driver, table and settings through system.
 */
#include "sound/VirtualSoundChannel.h"

#include <cmath>

#include "assets/ResourceManager.h"
#include "core/RandomGenerator.h"
#include "sound/SoundResources.h"
#include "sound/SoundSystem.h"

namespace {

// The range used when neither a bank nor the caller gives one; a caller can replace only the
// minimum.
constexpr float defaultMinDistance = 64.0f;
constexpr float defaultMaxDistance = 10000.0f;
// Plays of one request within this window count as started at once.
constexpr double startedAtOnceWindow = 0.1;
constexpr float moveOffDistance = 2.0f;

// An empty handle or an absent resource system gives null, which the callers' dynamic_cast turns
// into "no such sound".
Resource* fetch(const ResourceHandle& handle)
{
    return gResourceSystem && !handle.isEmpty() ? gResourceSystem->getResource(handle) : nullptr;
}

} // namespace

// The index is what the real-channel table stores; for music it is also the offset into the
// driver's music range.
void VirtualSoundChannel::setup(int channelIndex, SoundSystem* owner)
{
    index = channelIndex;
    system = owner;
}

// Resets the playback fields, then fills them from the resource, or from a random pick if the
// handle names a bank. On false the fields are left partly set, so play() follows with fail().
bool VirtualSoundChannel::setResource(const ResourceHandle& handle)
{
    frequency = 0;
    maxCount = maxCountStartedAtOnce = 0;
    minDistance = defaultMinDistance;
    maxDistance = defaultMaxDistance;
    buffer = 0;
    stream = nullptr;
    kind = SoundKind::Mono;
    playDuringPause = false;
    volume = 1.0f;
    pitch = 1.0f;

    ResourceHandle picked;
    Resource* found = fetch(handle);
    if (auto* bank = dynamic_cast<SoundBankResource*>(found)) {
        if (bank->isEmpty())
            return false;
        minDistance = bank->getMinDistance();
        maxDistance = bank->getMaxDistance();
        volume = bank->getRandomVolume();
        pitch = bank->getRandomPitch();
        playDuringPause = bank->getPlayDuringPause();
        maxCount = bank->getMaxCount();
        maxCountStartedAtOnce = bank->getMaxCountStartedAtOnce();
        picked = bank->getRandomSound();
        // A bank without a usable sound plays nothing.
        if (picked.isEmpty() || !dynamic_cast<SoundResource*>(fetch(picked)))
            return false;
        found = fetch(picked);
    }
    if (auto* music = dynamic_cast<MusicResource*>(found)) {
        if (music->isEmpty())
            return false;
        kind = SoundKind::Stream;
        stream = music->getStream();
    } else if (auto* sound = dynamic_cast<SoundResource*>(found)) {
        if (sound->isEmpty())
            return false;
        buffer = sound->getBuffer();
        frequency = sound->getFrequency();
        if (sound->isStereo())
            kind = SoundKind::Stereo;
    } else {
        return false;
    }
    // stop() leaves these flags alone, so a fade cut short by it would otherwise carry over into
    // the next sound.
    fadingOut = fadingUp = fadingDown = false;
    moveOffSide = 0.0f;
    // Holds the sound actually picked, while play() keeps the bank's own handle in requested for
    // the limits.
    resource = picked.isEmpty() ? handle : picked;
    return true;
}

// Undoes a play() that could not finish. The slot is freed only while it still holds this
// channel's index, so a stale realChannel cannot release a slot that now belongs to another
// channel.
void VirtualSoundChannel::fail()
{
    buffer = 0;
    stream = nullptr;
    resource.clear();
    requested.clear();
    if (realChannel >= 0) {
        std::vector<int>& real = system->getChannels().realChannels();
        if (realChannel < static_cast<int>(real.size()) && real[static_cast<size_t>(realChannel)] == index)
            real[static_cast<size_t>(realChannel)] = -1;
    }
    realChannel = -1;
    source = -1;
    active = false;
}

// Takes the first free slot in the range the driver gives for this kind: with first 2 and count 4
// it tries 2 to 5. No playing sound is pushed out; a full range gives false.
bool VirtualSoundChannel::takeRealChannel()
{
    SoundDriver* driver = system->getDriver();
    int first = 0, count = 0;
    driver->getChannelRange(kind, first, count);
    std::vector<int>& real = system->getChannels().realChannels();
    for (int i = first; i < first + count && i < static_cast<int>(real.size()); ++i)
        if (real[static_cast<size_t>(i)] == -1) {
            real[static_cast<size_t>(i)] = index;
            realChannel = i;
            return true;
        }
    return false;
}

bool VirtualSoundChannel::play(const ResourceHandle& handle, int ownerId, int soundIdValue, bool loop,
                               const Position3& at, float minDist, float fadeIn, float volumePercent)
{
    SoundDriver* driver = system ? system->getDriver() : nullptr;
    if (!driver || !setResource(handle)) {
        if (system)
            fail();
        return false;
    }
    // The limits count the channels asked to play this same handle.
    const double now = SoundSystem::now();
    // A limit of 0 means no limit; with a maxCount of 3, a play that finds three channels counted
    // is refused. requested is set only after this check, so the new play is not counted.
    const SoundChannelTable& table = system->getChannels();
    if ((maxCount > 0 && table.countRequested(handle) >= maxCount) ||
        (maxCountStartedAtOnce > 0 &&
         table.countRequestedSince(handle, now - startedAtOnceWindow) >= maxCountStartedAtOnce)) {
        fail();
        return false;
    }
    owner = ownerId;
    soundId = soundIdValue;
    position = at;
    startTime = now;
    requested = handle;
    if (minDist > 0.0f)
        minDistance = minDist;
    // 50 percent of a bank volume of 0.8 gives 0.4; 0 or less leaves the volume as it is rather
    // than silencing it.
    if (volumePercent > 0.0f)
        volume *= volumePercent / 100.0f;
    // The rate is for a rise from 0 to 1, so quieter sounds arrive sooner: target 0.5 with fadeIn
    // 2 rises 0.5 a second and is done after one second.
    if (fadeIn > 0.0f) {
        fadeTarget = volume;
        volume = 0.0f;
        fadingUp = true;
        fadeRate = 1.0f / fadeIn;
        lastFadeStep = now;
    }
    SoundGameHooks& hooks = system->getHooks();
    if (loop && ownerId >= 0 && ownerId == hooks.getPlayerEntityIndex() && hooks.isThrusterSound(handle))
        volume *= system->getSettings().volumePlayerMovement.getFloat();

    const bool buffered = kind == SoundKind::Mono || kind == SoundKind::Stereo;
    if ((buffered && buffer == 0) || (!buffered && !stream)) {
        fail();
        return false;
    }
    if (!buffered && !driver->canPlayDuplicateStreams())
        system->getChannels().stopSoundsOfResource(handle);
    // Must precede takeRealChannel(), which asks for the range of the final kind. A buffered sound
    // with this id keeps its kind.
    if (soundIdValue == dialogSoundId && kind == SoundKind::Stream)
        kind = SoundKind::Dialog;

    if (!takeRealChannel()) {
        fail();
        return false;
    }
    source = buffered ? driver->getSoundSource(realChannel, buffer) : driver->getStreamSource(realChannel, stream);
    // The slot is already taken here, so fail() has to give it back.
    if (source == -1) {
        fail();
        return false;
    }
    if (driver->isPositional(kind)) {
        updatePosition();
        driver->setMinMaxDistance(source, minDistance, maxDistance);
    }
    driver->setPitch(source, frequency, pitch);
    driver->setVolume(source, getEffectiveVolume());
    if (buffered)
        driver->setSoundLooping(source, loop);
    else
        driver->setStreamLooping(source, stream, loop);
    looping = loop;
    // Playback starts only after position, pitch, volume and looping are set, so a faded-in sound
    // begins silent.
    if (buffered)
        driver->playSoundEnd(source, buffer);
    else
        driver->playStreamEnd(source, stream, 0);
    active = true;
    return true;
}

void VirtualSoundChannel::playMusic(const ResourceHandle& handle, float fadeIn, float volumeValue, int startOffset)
{
    SoundDriver* driver = system->getDriver();
    auto* music = dynamic_cast<MusicResource*>(fetch(handle));
    kind = SoundKind::Music;
    stream = music ? music->getStream() : nullptr;
    buffer = 0;
    fadingOut = fadingUp = fadingDown = false;
    volume = volumeValue;
    // Owner -1 keeps update() from ending the music as a loop whose entity is gone, and id -1 lets
    // getCategoryVolume() choose by kind.
    owner = soundId = -1;
    looping = true;
    playDuringPause = false;
    pitch = 1.0f;
    frequency = 0;
    int first = 0, count = 0;
    driver->getChannelRange(SoundKind::Music, first, count);
    // The source comes straight from the music range, at first + index, so the index must lie
    // inside that range. With realChannel at -1, stop() has no slot to free.
    realChannel = -1;
    source = driver->getStreamSource(first + index, stream);
    startTime = SoundSystem::now();
    if (fadeIn > 0.0f) {
        fadeTarget = volumeValue;
        volume = 0.0f;
        fadingUp = true;
        fadeRate = 1.0f / fadeIn;
        lastFadeStep = startTime;
        driver->setVolume(source, 0.0f);
    } else {
        driver->setVolume(source, getEffectiveVolume());
    }
    driver->setStreamLooping(source, stream, true);
    driver->playStreamEnd(source, stream, startOffset);
    active = true;
    resource = handle;
    requested.clear();
}

bool VirtualSoundChannel::startExternalStream(int channels, int frequencyValue)
{
    SoundDriver* driver = system->getDriver();
    maxCount = maxCountStartedAtOnce = 0;
    minDistance = defaultMinDistance;
    maxDistance = defaultMaxDistance;
    // With both empty and the kind Dialog, stop() recognises a fed stream, and update() leaves it
    // running.
    buffer = 0;
    stream = nullptr;
    playDuringPause = false;
    owner = soundId = -1;
    kind = SoundKind::Dialog;
    pitch = 1.0f;
    volume = 1.0f;
    frequency = frequencyValue;
    fadingOut = fadingUp = fadingDown = false;
    if (!takeRealChannel())
        return false;
    source = driver->startExternalStream(realChannel, channels, frequencyValue);
    // The movie's track is heard at the listener.
    driver->setSoundPosition(source, Position3(-1, Vector3(0.0f, 0.0f, 0.0f)));
    driver->setPitch(source, frequency, pitch);
    driver->setVolume(source, getEffectiveVolume());
    driver->setStreamLooping(source, nullptr, false);
    looping = false;
    driver->playExternalStream(source);
    startTime = SoundSystem::now();
    active = true;
    return true;
}

void VirtualSoundChannel::stop()
{
    if (!active)
        return;
    SoundDriver* driver = system->getDriver();
    if (driver && source >= 0) {
        // The fields tell which driver call fits, so they are cleared only afterwards.
        if (stream) {
            driver->stopStream(source);
        } else if (buffer) {
            driver->stopSound(source);
        } else if (kind == SoundKind::Dialog) {
            // A fed PCM stream has neither: its buffers go back as well.
            driver->stopExternalStream(source);
        }
    }
    stream = nullptr;
    buffer = 0;
    active = false;
    std::vector<int>& real = system->getChannels().realChannels();
    if (realChannel >= 0 && realChannel < static_cast<int>(real.size()) &&
        real[static_cast<size_t>(realChannel)] == index)
        real[static_cast<size_t>(realChannel)] = -1;
    realChannel = -1;
    resource.clear();
    requested.clear();
}

// Paused loops are silenced, not stopped, and so come back when the pause ends; one-shot sounds
// keep their volume. A volume of 0.5 with effects at 0.8 gives 0.4; the master volume is left to
// the driver.
float VirtualSoundChannel::getEffectiveVolume() const
{
    if (looping && system->isPausedSeen() && !playDuringPause)
        return 0.0f;
    return volume * system->getCategoryVolume(kind, soundId);
}

// Asking for the target already set changes nothing, even with another duration. The rate again
// covers a full range of 1: from 1.0 to 0.25 with seconds 2 it falls 0.5 a second and arrives
// after 1.5 seconds.
void VirtualSoundChannel::fadeTo(float seconds, float target)
{
    if (target == fadeTarget)
        return;
    if (seconds <= 0.0f) {
        volume = target;
        return;
    }
    fadeTarget = target;
    lastFadeStep = SoundSystem::now();
    if (target >= volume) {
        fadingUp = true;
        fadeRate = 1.0f / seconds;
    } else {
        fadingDown = true;
        fadeRate = -1.0f / seconds;
    }
}

void VirtualSoundChannel::fadeOut(float seconds)
{
    fadingOut = true;
    lastFadeStep = SoundSystem::now();
    fadeRate = seconds > 0.0f ? -volume / seconds : -volume;
}

// Moves by rate times elapsed time, so the frame rate does not matter: 0.3 at 0.5 a second becomes
// 0.35 after 0.1 seconds. Up and down fades are clamped to the target; a finished fade-out calls
// stop(), which clears active.
void VirtualSoundChannel::fadeStep()
{
    const double now = SoundSystem::now();
    volume += fadeRate * static_cast<float>(now - lastFadeStep);
    lastFadeStep = now;
    if (fadingUp && volume > fadeTarget) {
        volume = fadeTarget;
        fadingUp = false;
    } else if (fadingOut && volume <= 0.0f) {
        fadingOut = false;
        stop();
    } else if (fadingDown && volume <= fadeTarget) {
        volume = fadeTarget;
        fadingDown = false;
    }
}

// Channels of another kind are left alone, so a category refresh can be offered to any channel. It
// also advances a running fade, unlike refreshVolume().
void VirtualSoundChannel::updateVolume(SoundKind ofKind)
{
    if (!active || kind != ofKind)
        return;
    if (fadingOut || fadingUp || fadingDown)
        fadeStep();
    refreshVolume();
}

void VirtualSoundChannel::refreshVolume()
{
    SoundDriver* driver = system->getDriver();
    if (driver && source >= 0)
        driver->setVolume(source, getEffectiveVolume());
}

void VirtualSoundChannel::update()
{
    if (!active)
        return;
    if (fadingOut || fadingUp || fadingDown) {
        updateVolume(kind);
        // The fade step may just have stopped the channel, leaving nothing to query.
        if (!active)
            return;
    }
    // A fed stream ends here: running out of data does not stop it, only a call to stop() does.
    if (!buffer && !stream)
        return;
    SoundDriver* driver = system->getDriver();
    // A sound that has played out gives its slot back through stop().
    if (!driver->isPlaying(source)) {
        stop();
        return;
    }
    if (driver->isPositional(kind))
        updatePosition();
    // Only the result of the lookup matters. A loop ends when its owner is gone, while a one-shot
    // plays out at the last known place.
    Position3 unused = position;
    if (looping && owner >= 0 && !system->getHooks().getEntityPosition(owner, unused))
        stop();
}

void VirtualSoundChannel::updatePosition()
{
    SoundDriver* driver = system->getDriver();
    if (!driver || !driver->isPositional(kind))
        return;
    Position3 at = position;
    if (owner >= 0 && system->getHooks().getEntityPosition(owner, at))
        position = at;
    // The shift changes position itself. An owned sound fetches its entity's place anew each time,
    // so shifts do not add up; one without an owner keeps the shift and is already far enough away
    // next time.
    if (system->getSettings().moveOffListener.getBool())
        moveOffListener();
    driver->setSoundPosition(source, position);
}

// Pushes the sound at least 2 units from the listener on x and y, each axis on its own: a
// difference of (0.5, -1) gets the offset (1.5, -1) and ends at (2, -2). Level -1 on either side
// skips it.
void VirtualSoundChannel::moveOffListener()
{
    const Position3& listener = system->getListener();
    if (position.level == -1 || listener.level == -1)
        return;
    const Vector3 d = position - listener;
    Vector3 offset(0.0f, 0.0f, 0.0f);
    if (d.y >= 0.0f && d.y < moveOffDistance)
        offset.y = moveOffDistance - d.y;
    else if (d.y < 0.0f && d.y > -moveOffDistance)
        offset.y = -moveOffDistance - d.y;
    if (d.x > 0.0f && d.x < moveOffDistance) {
        offset.x = moveOffDistance - d.x;
    } else if (d.x < 0.0f && d.x > -moveOffDistance) {
        offset.x = -moveOffDistance - d.x;
    } else if (d.x == 0.0f) {
        // The side is drawn once and kept until setResource() resets it, so a sound right on the
        // listener does not jump between left and right.
        if (moveOffSide == 0.0f)
            moveOffSide = randomFloat(1.0f, 0) >= 0.5f ? moveOffDistance : -moveOffDistance;
        offset.x = moveOffSide;
    }
    position += offset;
}
