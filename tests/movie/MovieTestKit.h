#pragma once
// What the movie tests share: small movies made by the generator at test
// time and written into the test's pack, the byte surgery that makes a
// movie claim a huge frame or carry a soundtrack header the decoder
// refuses, and the pack's "GameSystem" entry naming the intro movies.
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sound/SoundTestKit.h"
#include "tools/MovieGenerator.h"

namespace movietest {

using Bytes = std::vector<unsigned char>;

inline MovieGenerator::Settings smallMovie(int width, int height, int frames, bool sound)
{
    MovieGenerator::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.frames = frames;
    settings.framesPerSecond = 10;
    settings.sound = sound;
    return settings;
}

inline Bytes quadrantMovie(const MovieGenerator::Settings& settings)
{
    return MovieGenerator::encode(settings, MovieGenerator::paintQuadrants);
}

// The offset of the first Ogg page whose body holds marker, and the page's
// body offset; false when none does.
inline bool findPage(const Bytes& file, const std::string& text, size_t& pageAt, size_t& bodyAt, size_t& markerAt)
{
    const Bytes marker(text.begin(), text.end());
    size_t at = 0;
    while (at + 27 <= file.size() && std::memcmp(&file[at], "OggS", 4) == 0) {
        const size_t segments = file[at + 26];
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s)
            body += file[at + 27 + s];
        const size_t start = at + 27 + segments;
        const auto found = std::search(file.begin() + static_cast<std::ptrdiff_t>(start),
                                       file.begin() + static_cast<std::ptrdiff_t>(start + body), marker.begin(),
                                       marker.end());
        if (found != file.begin() + static_cast<std::ptrdiff_t>(start + body)) {
            pageAt = at;
            bodyAt = start;
            markerAt = static_cast<size_t>(found - file.begin());
            return true;
        }
        at = start + body;
    }
    return false;
}

// The page's checksum again after its bytes were changed.
inline void resealPage(Bytes& file, size_t pageAt, size_t bodyAt)
{
    size_t body = 0;
    for (size_t s = 0; s < file[pageAt + 26]; ++s)
        body += file[pageAt + 27 + s];
    ogg_page page;
    page.header = &file[pageAt];
    page.header_len = static_cast<long>(bodyAt - pageAt);
    page.body = &file[bodyAt];
    page.body_len = static_cast<long>(body);
    ogg_page_checksum_set(&page);
}

// The picture stream's first header made to claim a frame and picture of
// side x side pixels.
inline bool claimFrameSize(Bytes& file, int side)
{
    size_t page = 0, body = 0, header = 0;
    if (!findPage(file, std::string("\x80theora", 7), page, body, header))
        return false;
    const unsigned blocks = static_cast<unsigned>(side) >> 4;
    file[header + 10] = static_cast<unsigned char>(blocks >> 8);
    file[header + 11] = static_cast<unsigned char>(blocks);
    file[header + 12] = static_cast<unsigned char>(blocks >> 8);
    file[header + 13] = static_cast<unsigned char>(blocks);
    for (int at : {14, 17}) {
        file[header + at] = static_cast<unsigned char>(side >> 16);
        file[header + at + 1] = static_cast<unsigned char>(side >> 8);
        file[header + at + 2] = static_cast<unsigned char>(side);
    }
    file[header + 20] = 0;
    file[header + 21] = 0;
    resealPage(file, page, body);
    return true;
}

// The picture stream's pixel format field (two bits of its first header).
inline bool setPixelFormat(Bytes& file, int format)
{
    size_t page = 0, body = 0, header = 0;
    if (!findPage(file, std::string("\x80theora", 7), page, body, header))
        return false;
    file[header + 41] = static_cast<unsigned char>((file[header + 41] & ~0x18) | ((format & 3) << 3));
    resealPage(file, page, body);
    return true;
}

// The soundtrack's comment header made to claim a vendor text longer than
// the packet: the decoder refuses it as a bad header, not as a packet of
// another kind.
inline bool breakSoundtrackHeader(Bytes& file)
{
    size_t page = 0, body = 0, header = 0;
    if (!findPage(file, std::string("\x03vorbis", 7), page, body, header))
        return false;
    for (int i = 7; i < 11; ++i)
        file[header + static_cast<size_t>(i)] = 0x7f;
    resealPage(file, page, body);
    return true;
}

// The "GameSystem" entry of the pack with the intro movies in order.
inline void writeIntroList(const String& dataFolder, const std::vector<std::string>& movies)
{
    std::string text = "GameSystem\n{\n";
    for (const std::string& movie : movies)
        text += "    IntroMovie " + movie + "\n";
    text += "}\n";
    soundtest::writeText(dataFolder + "/Database/GameSystem.gdb", String(text));
}

} // namespace movietest
