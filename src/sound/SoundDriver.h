#pragma once
// SoundDriver: the back end under the sound system. It owns the device, a
// fixed set of sources, the buffers of loaded sounds and the state of
// streamed sounds. The sound system names sources by index (0 .. number of
// sources - 1) and buffers and streams by the values the driver handed out.
//
// loadSoundFromMemory and createStream are called from the resource loader
// thread; everything else from the main thread.
#include "core/Position.h"
#include "core/String.h"
#include "sound/SoundTypes.h"
#include "sound/Systems.h"

class SoundDriver {
  public:
    virtual ~SoundDriver() = default;

    virtual bool open() = 0;
    virtual int close() = 0;
    virtual int getNumSources() = 0;
    // Once after a successful open.
    virtual void afterOpen() = 0;
    virtual void setSpeakerType(int type) = 0;
    virtual float getCpuUsage() = 0;
    virtual int getNumPlaying() = 0;
    // Refills the streams; once a frame.
    virtual void update() = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual void setListenerPosition(const Position3& position) = 0;
    virtual void stopStream(int source) = 0;
    virtual void stopSound(int source) = 0;
    virtual void setVolume(int source, float volume) = 0;
    virtual void setSoundPosition(int source, const Position3& position) = 0;
    virtual void setMinMaxDistance(int source, float minDistance, float maxDistance) = 0;
    virtual void setPitch(int source, int frequency, float pitch) = 0;
    virtual bool isPlaying(int source) = 0;
    virtual void setSoundLooping(int source, bool loop) = 0;
    virtual void setStreamLooping(int source, SoundStreamData* stream, bool loop) = 0;
    // 0 when the layout is refused.
    virtual unsigned loadSoundFromMemory(const String& name, const unsigned char* image, int size,
                                         const WaveInfo& info) = 0;
    virtual SoundStreamData* createStream(const unsigned char* image, int size) = 0;
    virtual int getSoundSource(int realChannel, unsigned buffer) = 0;
    virtual void playSoundEnd(int source, unsigned buffer) = 0;
    virtual int getStreamSource(int realChannel, SoundStreamData* stream) = 0;
    // startOffset: a read position in the compressed image, 0 for the start.
    virtual void playStreamEnd(int source, SoundStreamData* stream, int startOffset) = 0;
    virtual void freeSound(unsigned buffer) = 0;
    virtual void freeStream(SoundStreamData* stream) = 0;
    virtual bool pauseSource(int source) = 0;
    virtual bool resumeSource(int source) = 0;
    // The real channels a kind may use.
    virtual void getChannelRange(SoundKind kind, int& first, int& count) = 0;
    virtual bool canPlayDuplicateStreams() = 0;
    virtual bool isPositional(SoundKind kind) = 0;
    virtual int startExternalStream(int source, int channels, int frequency) = 0;
    virtual void playExternalStream(int source) = 0;
    virtual bool canAddExternalStreamData(int source) = 0;
    // samples: 16-bit, interleaved; returns the frames taken.
    virtual int addExternalStreamData(int source, const short* samples, int frames) = 0;
    virtual float getExternalStreamPosition(int source) = 0;
    virtual void stopExternalStream(int source) = 0;
    virtual int getStreamReadPosition(int source) = 0;
};
