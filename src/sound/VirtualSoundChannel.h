#pragma once
// One logical channel of the sound system: everything about one playing
// sound (its resource, kind, owner and sound id, place, volume and fades).
// While it plays it holds one real channel, a driver source of the range
// its kind may use. Channels 0 and 1 are the music channels.
#include "assets/Resource.h"
#include "core/Position.h"
#include "core/Vector3.h"
#include "sound/SoundTypes.h"

class SoundSystem;

class VirtualSoundChannel {
  public:
    void setup(int channelIndex, SoundSystem* owner);

    // Takes what the resource (or a sound picked from a bank) gives; false
    // when there is nothing that can play.
    bool setResource(const ResourceHandle& handle);
    // setResource, the limits, then the driver. volumePercent scales the
    // sound's own volume (0 or less keeps it). False when it did not start;
    // the channel then stays inactive.
    bool play(const ResourceHandle& handle, int ownerId, int soundIdValue, bool loop, const Position3& at,
              float minDist, float fadeIn, float volumePercent);
    void playMusic(const ResourceHandle& handle, float fadeIn, float volumeValue, int startOffset);
    bool startExternalStream(int channels, int frequencyValue);
    void stop();
    // The per-frame step: fades, the end of playback, vanished owners.
    void update();
    // The fade step (when fading) and the device volume, for a channel of
    // that kind.
    void updateVolume(SoundKind ofKind);
    // The device volume only.
    void refreshVolume();
    void updatePosition();
    void moveOffListener();
    void fadeTo(float seconds, float target);
    void fadeOut(float seconds);
    float getEffectiveVolume() const;

    bool matches(int ownerId, int soundIdValue) const { return ownerId == owner && soundIdValue == soundId; }
    bool isPlayingResource(const ResourceHandle& handle) const { return active && resource == handle; }
    // The handle the play was asked with (a bank's own, for a bank).
    bool wasRequestedAs(const ResourceHandle& handle) const { return active && requested == handle; }

    bool isActive() const { return active; }
    bool isFadingOut() const { return fadingOut; }
    bool isLooping() const { return looping; }
    int getIndex() const { return index; }
    int getSource() const { return source; }
    int getRealChannel() const { return realChannel; }
    int getOwner() const { return owner; }
    int getSoundId() const { return soundId; }
    SoundKind getKind() const { return kind; }
    float getVolume() const { return volume; }
    float getPitch() const { return pitch; }
    double getStartTime() const { return startTime; }
    const Position3& getPosition() const { return position; }
    const ResourceHandle& getResource() const { return resource; }
    int getMaxCount() const { return maxCount; }
    int getMaxCountStartedAtOnce() const { return maxCountStartedAtOnce; }

  private:
    void fadeStep();
    bool takeRealChannel();
    void fail();

    SoundSystem* system = nullptr;
    int index = -1;
    int realChannel = -1;
    int source = -1;
    unsigned buffer = 0;
    SoundStreamData* stream = nullptr;
    ResourceHandle resource;
    ResourceHandle requested;
    bool active = false;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    float volume = 1.0f;
    int frequency = 0;
    float pitch = 1.0f;
    int owner = -1;
    int soundId = -1;
    SoundKind kind = SoundKind::Mono;
    bool looping = false;
    bool playDuringPause = false;
    Position3 position{-1, Vector3(0.0f, 0.0f, 0.0f)};
    bool fadingOut = false;
    bool fadingUp = false;
    bool fadingDown = false;
    double lastFadeStep = 0.0;
    float fadeRate = 0.0f;
    float fadeTarget = 1.0f;
    float moveOffSide = 0.0f;
    int maxCount = 0;
    int maxCountStartedAtOnce = 0;
    double startTime = 0.0;
};
