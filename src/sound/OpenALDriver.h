#pragma once
// OpenALDriver: the sound driver over OpenAL, with Ogg Vorbis streams
// decoded by vorbisfile from compressed images held in memory.
//
// Sources 0 and 1 serve music, the rest everything else. A stream keeps
// four buffers of at most 44100 bytes queued on its source and refills
// each one the source has played; buffers of stopped streams go to a free
// queue and are reused. Every OpenAL call sequence ends with an error check
// that logs, at developer level, the error and a label naming the call.
//
// Positions: the origin is the listener's place (the local player with its
// height at 0). A world position p becomes (d.x, d.z, -max(|d.y|, 16)) with
// d = p - origin: x is left-right, height is up and the second horizontal
// axis is a depth in front of the listener, never less than 16.
#include <deque>
#include <memory>
#include <vector>

#include "core/Vector3.h"
#include "sound/SoundDriver.h"

struct OpenALChannel;

class OpenALDriver : public SoundDriver {
  public:
    static constexpr int maxProbedSources = 64;
    static constexpr int streamBufferSlots = 64;
    static constexpr int streamBuffers = 4;
    static constexpr int decodeBufferSize = 44100;

    // The devices OpenAL offers, the default last; a device choice value is
    // the index in this list plus one, 0 for the default device.
    static std::vector<String> listDevices();

    OpenALDriver();
    ~OpenALDriver() override;

    bool open() override;
    int close() override;
    int getNumSources() override { return numSources; }
    void afterOpen() override {}
    void setSpeakerType(int type) override { (void)type; }
    float getCpuUsage() override { return 0.0f; }
    int getNumPlaying() override;
    void update() override;
    void setMasterVolume(float volume) override;
    void setListenerPosition(const Position3& position) override;
    void stopStream(int source) override;
    void stopSound(int source) override;
    void setVolume(int source, float volume) override;
    void setSoundPosition(int source, const Position3& position) override;
    void setMinMaxDistance(int source, float minDistance, float maxDistance) override;
    void setPitch(int source, int frequency, float pitch) override;
    bool isPlaying(int source) override;
    void setSoundLooping(int source, bool loop) override;
    void setStreamLooping(int source, SoundStreamData* stream, bool loop) override;
    unsigned loadSoundFromMemory(const String& name, const unsigned char* image, int size,
                                 const WaveInfo& info) override;
    SoundStreamData* createStream(const unsigned char* image, int size) override;
    int getSoundSource(int realChannel, unsigned buffer) override { return (void)buffer, realChannel; }
    void playSoundEnd(int source, unsigned buffer) override;
    int getStreamSource(int realChannel, SoundStreamData* stream) override { return (void)stream, realChannel; }
    void playStreamEnd(int source, SoundStreamData* stream, int startOffset) override;
    void freeSound(unsigned buffer) override;
    void freeStream(SoundStreamData* stream) override { delete stream; }
    bool pauseSource(int source) override;
    bool resumeSource(int source) override;
    void getChannelRange(SoundKind kind, int& first, int& count) override;
    bool canPlayDuplicateStreams() override { return true; }
    bool isPositional(SoundKind kind) override;
    int startExternalStream(int source, int channels, int frequency) override;
    void playExternalStream(int source) override { (void)source; }
    bool canAddExternalStreamData(int source) override;
    int addExternalStreamData(int source, const short* samples, int frames) override;
    float getExternalStreamPosition(int source) override;
    void stopExternalStream(int source) override { stopGenericStream(source); }
    int getStreamReadPosition(int source) override;

    // The buffers waiting in the free queue (tests).
    int getFreeBufferCount() const { return static_cast<int>(freeBuffers.size()); }
    // The buffers queued on a source, and the bytes its buffer slots hold
    // (tests).
    int getQueuedBuffers(int source);
    int getSlotBytes(int source);
    // The source's OpenAL gain (tests).
    float getSourceGain(int source);

  private:
    bool validSource(int source) const { return source >= 0 && source < numSources; }
    int probeSourceCount();
    unsigned getFreeStreamBuffer();
    // Decodes into the decode buffer; the bytes decoded.
    int readStream(OpenALChannel& channel);
    // Decodes, and for a looping stream that met its end starts again.
    int refill(OpenALChannel& channel);
    void stopGenericStream(int source);
    void toListenerSpace(const Position3& position, float out[3]) const;

    void* device = nullptr;
    void* context = nullptr;
    int numSources = 0;
    std::vector<std::unique_ptr<OpenALChannel>> channels;
    std::vector<char> decodeBuffer;
    std::deque<unsigned> freeBuffers;
    Position3 origin{-1, Vector3(0.0f, 0.0f, 0.0f)};
};
