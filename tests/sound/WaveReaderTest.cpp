// The WAVE reader over hand-made images: chunk walking, pad bytes, format
// layouts, and images whose sizes lie.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/RandomGenerator.h"
#include "sound/WaveReader.h"

namespace wavereadertest {

using Bytes = std::vector<unsigned char>;

// Copies exactly four characters and no terminator, so id must hold at least four: "fmt " needs
// its trailing space.
void add(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }
// Writes the low byte first, as RIFF stores its numbers, whatever the host's byte order: 22050
// (0x5622) becomes 22 56 00 00.
void add32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void add16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// The defaults give a valid mono 16-bit image: 44 header bytes (12 + 8 + 16 + 8), then 8 data
// bytes. The tests fill the fields by position, so their order must stay.
struct Layout {
    int fmtBody = 16;        // bytes of the "fmt " body
    int channels = 1;
    int bits = 16;
    int extraChunk = -1;     // size of a "junk" chunk before "fmt ", -1 none
    int dataBytes = 8;       // bytes present
    // Wider than the 32-bit field it is written to, so that every claimable size, 0xffffffff
    // included, stays distinct from the -1 marker.
    long long claimedData = -1; // the size the data chunk claims; -1: the true one
};

Bytes build(const Layout& l)
{
    Bytes out;
    add(out, "RIFF");
    // The RIFF size stays 0 in every image, yet samples are expected from most of them, so the
    // reader must go by the length passed to it.
    add32(out, 0);
    add(out, "WAVE");
    if (l.extraChunk >= 0) {
        add(out, "junk");
        // The claimed size leaves out the pad byte, while the body is rounded up to an even
        // length: a claim of 3 is followed by 4 bytes.
        add32(out, static_cast<uint32_t>(l.extraChunk));
        out.insert(out.end(), static_cast<size_t>(l.extraChunk + (l.extraChunk & 1)), 0xee);
    }
    add(out, "fmt ");
    add32(out, static_cast<uint32_t>(l.fmtBody));
    Bytes body;
    add16(body, 1);
    add16(body, static_cast<uint32_t>(l.channels));
    add32(body, 22050);
    add32(body, 22050u * static_cast<uint32_t>(l.channels * l.bits / 8));
    add16(body, static_cast<uint32_t>(l.channels * l.bits / 8));
    add16(body, static_cast<uint32_t>(l.bits));
    // The fields above take 16 bytes. A fmtBody of 20 appends four zeros; one of 12 cuts off the
    // block size and the bits per sample.
    body.resize(static_cast<size_t>(l.fmtBody), 0);
    out.insert(out.end(), body.begin(), body.end());
    add(out, "data");
    add32(out, static_cast<uint32_t>(l.claimedData != -1 ? l.claimedData : l.dataBytes));
    for (int i = 0; i < l.dataBytes; ++i)
        out.push_back(static_cast<unsigned char>(i));
    return out;
}

TEST(WaveReaderTest, FindsTheSamplesOfEachLayout)
{
    const struct {
        const char* what;
        Layout layout;
        // sampleCount counts the values of all channels, not frames: 6 bytes of 8-bit stereo are 6
        // samples.
        int channels, bits, sampleCount;
        // The sum of what precedes the data: with the 3-byte junk chunk it is 12 + (8 + 4) + (8 +
        // 16) + 8 = 56.
        int firstSampleOffset; // from the image start; -1: not found
    } cases[] = {
        {"plain", {}, 1, 16, 4, 44},
        {"a longer fmt body, found by the second search", {20, 1, 16, -1, 8, -1}, 1, 16, 4, 48},
        {"an odd-sized chunk skipped with its pad byte", {16, 2, 8, 3, 6, -1}, 2, 8, 6, 56},
        {"24 bits: size over three", {16, 1, 24, -1, 9, -1}, 1, 24, 3, 44},
        {"a data size past the image keeps the bytes present", {16, 1, 16, -1, 8, 0x7ffffff0}, 1, 16, 4, 44},
        {"a data size that wraps negative reads no samples", {16, 1, 16, -1, 8, 0xfffffff0LL}, 1, 16, 0, 44},
        {"a fmt body shorter than 16 bytes", {12, 1, 16, -1, 8, -1}, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = build(c.layout);
        const WaveInfo info = readWave(image.data(), static_cast<int>(image.size()));
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_EQ(info.sampleCount, c.sampleCount);
        // Without samples there is no pointer to measure from, so the offset and range checks are
        // skipped.
        if (c.firstSampleOffset < 0) {
            EXPECT_EQ(info.samples, nullptr);
            continue;
        }
        ASSERT_NE(info.samples, nullptr);
        EXPECT_EQ(info.samples - image.data(), c.firstSampleOffset);
        // Every sample lies inside the image.
        EXPECT_LE(info.samples + info.sampleCount * (c.bits / 8), image.data() + image.size());
    }
}

TEST(WaveReaderTest, RefusesWhatIsNoWave)
{
    Bytes riffOnly;
    add(riffOnly, "RIFF");
    add32(riffOnly, 4);
    add(riffOnly, "AVI ");
    Bytes noData = build({});
    // 36 is 12 + 8 + 16. The format is intact here, yet channels must still be 0: a format without
    // data reports nothing.
    noData.resize(36); // the format chunk, no data chunk
    const Bytes cases[] = {Bytes(), Bytes{'R', 'I', 'F'}, riffOnly, noData};
    for (const Bytes& image : cases) {
        Bytes copy = image;
        const WaveInfo info = readWave(copy.data(), static_cast<int>(copy.size()));
        EXPECT_EQ(info.channels, 0) << image.size();
        EXPECT_EQ(info.sampleCount, 0) << image.size();
        EXPECT_EQ(info.samples, nullptr) << image.size();
    }
}

// Random damage to a real image: whatever the reader says stays inside it.
TEST(WaveReaderTest, DamagedImagesNeverPointOutside)
{
    const Bytes clean = build({16, 2, 16, 5, 64, -1});
    // A fixed seed repeats the same damage on every run, so the round number printed by a failure
    // is enough to find its image again.
    setRandomSeed(3, 77);
    for (int round = 0; round < 3000; ++round) {
        Bytes image = clean;
        const int flips = 1 + randomInt(6, 3);
        for (int i = 0; i < flips; ++i)
            image[static_cast<size_t>(randomInt(static_cast<int>(image.size()), 3))] =
                static_cast<unsigned char>(randomInt(256, 3));
        // About one round in four also cuts the image short, possibly to nothing, so chunk sizes
        // that were true now reach past the end.
        if (randomInt(4, 3) == 0)
            image.resize(static_cast<size_t>(randomInt(static_cast<int>(image.size()), 3)));
        const WaveInfo info = readWave(image.data(), static_cast<int>(image.size()));
        if (!info.samples)
            continue;
        // Multiplied as long long, since a damaged header could yield a count whose byte size
        // overflows an int and slips past the check below.
        const long long bytes = static_cast<long long>(info.sampleCount) * (info.bitsPerSample / 8);
        ASSERT_GE(info.samples, image.data()) << round;
        ASSERT_LE(info.samples + bytes, image.data() + image.size()) << round;
    }
}

} // namespace wavereadertest
