#pragma once
// Builds movies: Ogg files with one Theora picture stream (libtheora's
// encoder) and, when asked, one Vorbis soundtrack (libvorbisenc) of the
// same length, their pages interleaved by time as a player reads them.
// Pictures come from a painter called once per frame; the shipped intro is
// a few seconds of a generated flight past a ringed planet towards a
// rising sun, with a soundtrack of swelling chords. Serial numbers are
// fixed, so two runs write the same bytes.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/String.h"
#include "tools/SoundGenerator.h"

class MovieGenerator {
  public:
    struct Settings {
        int width = 64;           // the picture, inside a frame of whole 16-pixel blocks
        int height = 48;
        int framesPerSecond = 10;
        int frames = 10;
        int pixelFormat = 0;      // 0 4:2:0, 2 4:2:2, 3 4:4:4
        int quality = 48;         // 0 to 63
        bool sound = true;        // a soundtrack as long as the pictures
        int soundRate = 22050;
        int soundChannels = 2;
        uint32_t serial = 1;      // the pictures'; the soundtrack's is the next
    };
    // Fills rgb (width x height x 3 bytes, top row first) with frame index.
    using Painter = std::function<void(int frame, int width, int height, std::vector<unsigned char>& rgb)>;

    // The whole file; empty when the encoder refuses the settings. Without
    // a soundtrack clip a quiet tone is made for a movie with sound.
    static std::vector<unsigned char> encode(const Settings& settings, const Painter& paint,
                                             const SoundGenerator::Clip* soundtrack = nullptr);

    // A test picture whose corners tell its orientation: red top left,
    // green top right, blue bottom left, white bottom right.
    static void paintQuadrants(int frame, int width, int height, std::vector<unsigned char>& rgb);

    // The shipped intro and its name under the data folder.
    static const char* introName() { return "Movies/Intro.ogv"; }
    static Settings introSettings();
    static std::vector<unsigned char> intro();
    // Writes it under dataFolder; false when it cannot be written.
    bool writeAll(const String& dataFolder) const;
};
