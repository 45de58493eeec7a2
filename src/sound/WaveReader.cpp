/*
 * Parses a RIFF WAVE image in memory and returns a WaveInfo whose samples pointer leads into that
 * same image, so the image must outlive it. readWave finds the RIFF, format and data chunks
 * through findRiffChunk and returns a default WaveInfo when one of them is missing or unusable. On
 * a big-endian host it swaps 16-bit samples in place, so a second call on the same image would
 * swap them back.
 */
#include "sound/WaveReader.h"

#include <cstring>

namespace {

unsigned read32(const unsigned char* at)
{
    return static_cast<unsigned>(at[0]) | static_cast<unsigned>(at[1]) << 8 | static_cast<unsigned>(at[2]) << 16 |
           static_cast<unsigned>(at[3]) << 24;
}

int read16(const unsigned char* at) { return at[0] | at[1] << 8; }

bool hostIsBigEndian()
{
    const unsigned one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 0;
}

} // namespace

long long findRiffChunk(const unsigned char* image, const char* id, long long start, long long end)
{
    while (start >= 0 && start + 8 <= end) {
        if (std::memcmp(image + start, id, 4) == 0)
            return start;
        const long long size = static_cast<int>(read32(image + start + 4));
        // A negative size ends the search (it would walk backwards).
        if (size < 0)
            return -1;
        // Chunk bodies are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        start += 8 + size + (size & 1);
    }
    return -1;
}

WaveInfo readWave(unsigned char* image, int size)
{
    WaveInfo info;
    if (!image || size <= 0)
        return info;
    const long long end = size;
    const long long riff = findRiffChunk(image, "RIFF", 0, end);
    if (riff < 0 || riff + 12 > end || std::memcmp(image + riff + 8, "WAVE", 4) != 0)
        return info;
    const long long fmt = findRiffChunk(image, "fmt ", riff + 12, end);
    // A format body shorter than its 16 bytes is no usable WAVE.
    if (fmt < 0 || static_cast<int>(read32(image + fmt + 4)) < 16 || fmt + 24 > end)
        return info;
    long long data = findRiffChunk(image, "data", fmt + 24, end);
    // The second search starts at the first chunk after a RIFF header at offset 0, so it also
    // finds data stored before the format.
    if (data < 0)
        data = findRiffChunk(image, "data", 12, end);
    if (data < 0)
        return info;

    const int bits = read16(image + fmt + 22);
    long long bytes = static_cast<int>(read32(image + data + 4));
    if (bytes < 0)
        bytes = 0;
    // Only the bytes the image holds are samples.
    if (bytes > end - (data + 8))
        bytes = end - (data + 8);
    info.formatTag = read16(image + fmt + 8);
    info.channels = read16(image + fmt + 10);
    info.frequency = static_cast<int>(read32(image + fmt + 12));
    info.bitsPerSample = bits;
    // Counts single samples across all channels: 1000 bytes at 16 bits give 500. Below 8 bits the
    // division would be by zero, hence the 0.
    info.sampleCount = bits >= 8 ? static_cast<int>(bytes / (bits / 8)) : 0;
    info.samples = image + data + 8;
    if (bits == 16 && hostIsBigEndian())
        for (int i = 0; i < info.sampleCount; ++i) {
            unsigned char* s = info.samples + i * 2;
            const unsigned char low = s[0];
            s[0] = s[1];
            s[1] = low;
        }
    return info;
}
