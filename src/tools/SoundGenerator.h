#pragma once
// Builds the shipped sounds from formulas: oscillators, filtered noise and
// envelopes, one recipe per kind of sound (chimes for good news, falling
// tones for bad, alarms, noise bursts for work and machinery, seamless hums
// for loops), pitched by the name so no two sound alike. ".wav" names are
// written as 16-bit PCM WAVE, ".ogg" names encoded with libvorbisenc, and
// ".snd" banks name their variants with volume and pitch variation. The
// noise and the Ogg stream serial come from the name, so two runs write
// the same bytes.
#include <vector>

#include "core/String.h"

class SoundGenerator {
  public:
    // Mono or interleaved stereo samples in [-1, 1].
    struct Clip {
        std::vector<float> samples;
        int channels = 1;
        int rate = 22050;
    };
    struct File {
        String name; // path under the pack, with its extension
        std::vector<unsigned char> bytes;
    };

    // A sine of hz with 5 ms fades at both ends.
    static Clip tone(float seconds, float hz, float amplitude, int rate, int channels);
    // A RIFF WAVE file of the clip, 16 bits per sample.
    static std::vector<unsigned char> encodeWave(const Clip& clip);
    // An Ogg Vorbis file of the clip; serial numbers the stream.
    static std::vector<unsigned char> encodeOgg(const Clip& clip, int serial);

    // Every sound the game names.
    std::vector<File> generateAll() const;
    // Writes them under dataFolder; false when a file cannot be written.
    bool writeAll(const String& dataFolder) const;

    // The names generateAll makes (tests).
    static std::vector<String> soundNames();
};
