/*
 * XORs the bytes after the skipped head with a keystream in which one 32-bit draw serves four
 * bytes, low byte first.
 */
#include "core/PacketScrambler.h"

#include <cstdint>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"

namespace {
const int kScrambleStream = 3;
} // namespace

void scramble(PackedData& data, int seed, int skipBits)
{
    int64_t size = data.getSize();
    // Widened to 64 bits before the addition so that a skipBits near the int limit cannot
    // overflow; 9 bits give (9 + 7) / 8 = 2 untouched bytes.
    int64_t first = skipBits <= 0 ? 0 : (static_cast<int64_t>(skipBits) + 7) / 8;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data.getData());

    setRandomSeed(kScrambleStream, static_cast<uint32_t>(seed));
    uint32_t key = randomNext(kScrambleStream);
    int used = 0;
    for (int64_t i = first; i < size; ++i) {
        bytes[i] ^= static_cast<unsigned char>(key & 0xFFu);
        if (++used == 4) {
            used = 0;
            key = randomNext(kScrambleStream);
        } else {
            key >>= 8;
        }
    }

    // XOR may have set bits past the bit count in a partly used last byte.
    int64_t spare = static_cast<int64_t>(data.getBitCount()) - 8 * size;
    // For 13 bits in 2 bytes spare is 13 - 16 = -3, usedBits is 5 and the mask 0x1F; a full last
    // byte gives 0 and must skip this, as its mask would be 0.
    if (spare >= -7 && spare <= -1) {
        int usedBits = static_cast<int>(data.getBitCount() % 8);
        bytes[size - 1] &= static_cast<unsigned char>((1u << usedBits) - 1u);
    }
}
