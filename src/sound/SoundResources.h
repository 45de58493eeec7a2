#pragma once
// The sound resources the resource manager loads: "wav" sounds uploaded to
// a driver buffer, "ogg" files kept compressed and streamed, and "snd"
// banks of sounds to pick from with their distances, volume and pitch
// variation and play limits. A resource made for a missing file is empty
// and never plays; one loaded while sound was off holds no buffer or stream.
//
// The loaders run on the resource manager's loader thread.
#include <vector>

#include "assets/Resource.h"
#include "sound/SoundTypes.h"

class BaseSoundResource : public Resource {
  public:
    bool isEmpty() const { return empty; }
    void setEmpty() { empty = true; }

  private:
    bool empty = false;
};

class SoundResource : public BaseSoundResource {
  public:
    ~SoundResource() override;

    // "wav": reads the image, uploads the samples when sound is on; the
    // image is not kept.
    static SoundResource* loadWav(const String& name, unsigned char* image, int size);
    static SoundResource* createEmpty();

    int getSampleCount() const { return sampleCount; }
    int getBitsPerSample() const { return bitsPerSample; }
    int getFrequency() const { return frequency; }
    bool isStereo() const { return stereo; }
    unsigned getBuffer() const { return buffer; }

  protected:
    int sampleCount = 0;
    int bitsPerSample = 0;
    int frequency = 0;
    bool stereo = false;
    unsigned buffer = 0;
};

class MusicResource : public SoundResource {
  public:
    ~MusicResource() override;

    // "ogg": keeps the image; a stream record over it when sound is on.
    static MusicResource* load(unsigned char* image, int size);
    static MusicResource* createEmpty();

    SoundStreamData* getStream() const { return stream; }
    int getSavedReadPosition() const { return savedReadPosition; }
    void setSavedReadPosition(int position) { savedReadPosition = position; }

  private:
    SoundStreamData* stream = nullptr;
    int savedReadPosition = 0;
};

class SoundBankResource : public BaseSoundResource {
  public:
    // "snd": reads the key table; each Sound asks for its resource.
    static SoundBankResource* load(const unsigned char* text, int size);
    static SoundBankResource* createEmpty();

    // One of the sounds (random stream 0); empty when there are none.
    ResourceHandle getRandomSound() const;
    float getRandomVolume() const;
    float getRandomPitch() const;
    float getMinDistance() const { return minDistance; }
    float getMaxDistance() const { return maxDistance; }
    bool getPlayDuringPause() const { return playDuringPause; }
    int getMaxCount() const { return maxCount; }
    int getMaxCountStartedAtOnce() const { return maxCountStartedAtOnce; }
    int getSoundCount() const { return static_cast<int>(sounds.size()); }
    const ResourceHandle& getSound(int index) const { return sounds[static_cast<size_t>(index)]; }

  private:
    std::vector<ResourceHandle> sounds;
    float minDistance = 64.0f;
    float maxDistance = 10000.0f;
    float volume = 1.0f;
    float volumeVariation = 0.0f;
    float pitch = 1.0f;
    float pitchVariation = 0.0f;
    bool playDuringPause = false;
    int maxCount = 0;
    int maxCountStartedAtOnce = 0;
};

// The "wav", "snd" and "lsb" processors.
void registerSoundFileProcessors();
// The "ogg" processor.
void registerMusicFileProcessor();
