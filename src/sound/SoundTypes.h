#pragma once
// The small records the sound system, its driver and its resources share.

// What a channel plays. Music only ever plays on the two music channels.
enum class SoundKind : int {
    Mono = 0,   // buffered sound, one channel; placed in the world
    Stereo = 1, // buffered sound, two channels
    Stream = 2, // Ogg stream played as an effect; placed in the world
    Dialog = 3, // Ogg stream asked with sound id -3, or fed PCM (a movie's track)
    Music = 4,  // Ogg stream on a music channel
};

// What the WAVE reader found; all zero when the image is no usable WAVE.
// samples points into the image and covers sampleCount * bitsPerSample / 8
// bytes that are all inside it.
struct WaveInfo {
    int formatTag = 0;
    int frequency = 0;
    int bitsPerSample = 0;
    int channels = 0;
    int sampleCount = 0; // samples of all channels together
    unsigned char* samples = nullptr;
};

// A compressed Ogg image that a stream decodes from. The image belongs to
// the music resource that asked for the record; the record is freed by the
// driver's freeStream.
struct SoundStreamData {
    const unsigned char* image = nullptr;
    int size = 0;
};

// Sound ids with a meaning of their own.
constexpr int backgroundSoundId = -2; // level ambience: follows s_volumeBackground
constexpr int dialogSoundId = -3;     // an Ogg stream asked with it plays as Dialog
