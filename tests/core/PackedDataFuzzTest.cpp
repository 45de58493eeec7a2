// Seeded random-input tests of the stream reader: random buffers read with
// random sequences of reads must never crash or leave the buffer (run under
// AddressSanitizer to catch the latter), and random write sequences must read
// back exactly.
#include "core/PackedData.h"
#include "core/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Both setSeed and next take this index, so the seed given to Draw governs the very stream that
// its numbers come from.
const int kStream = 3;

// Holds a generator of its own, seeded from one number, so a test's sequence of draws repeats from
// run to run and a failing round can be reached again.
struct Draw {
    RandomGenerator random{12345u};
    explicit Draw(uint32_t seed) { random.setSeed(kStream, seed); }
    uint32_t next() { return random.next(kStream); }
    // 0 .. n - 1; uses the high bits, the better ones of a congruential step.
    int below(int n) { return static_cast<int>((static_cast<uint64_t>(next()) * n) >> 32); }
};

// One random read; arrays read must fit the buffer at their cheapest
// encoding.
void randomRead(PackedData& data, Draw& draw)
{
    // Draws 0 to 13; 13 has no case of its own and falls to default. Widths are 1 + below(32),
    // hence 1 to 32 and never 0.
    switch (draw.below(14)) {
    case 0: data.readInt(1 + draw.below(32)); break;
    case 1: data.readUnsigned(1 + draw.below(32)); break;
    case 2: data.readFloat(); break;
    case 3: data.readDouble(); break;
    case 4: data.readBool(); break;
    case 5: data.readByte(); break;
    case 6: data.readString(); break;
    case 7: data.readCount(); break;
    case 8: {
        Array<int> values;
        data.readIntArray(values);
        // An int takes at least 17 bits in bit mode and 32 in byte mode. A 47-byte buffer has 376
        // bits, so it can yield at most 22 or 11 ints; a larger array would mean that a random
        // count had been believed without data behind it.
        EXPECT_LE(values.size() * (data.bitMode ? 17u : 32u), data.getSize() * 8u);
        break;
    }
    case 9: {
        Array<String> values;
        data.readStringArray(values);
        EXPECT_LE(values.size() * 8u, data.getSize() * 8u);
        break;
    }
    case 10: {
        BitArray values;
        data.readBitArray(values, true);
        EXPECT_LE(values.size() * (data.bitMode ? 1u : 32u), data.getSize() * 8u);
        break;
    }
    case 11: {
        // The array gets its size from the draw, 0 to 39, before the read, so there is no count
        // from the buffer to hold against the buffer's size.
        BitArray values(draw.below(40));
        data.readBitArray(values, false);
        break;
    }
    // Object starts are read without a matching end; no delta read has been begun, so no recorded
    // object is left open.
    case 12: data.readObjectStart(); break;
    default: data.readOptionalObjectStart(nullptr); break;
    }
}

} // namespace

TEST(PackedDataFuzzTest, RandomBuffersWithRandomReads)
{
    Draw draw(20240601u);
    for (int round = 0; round < 20000; ++round) {
        PackedData data;
        data.bitMode = draw.below(2) == 1;
        // 0 to 47 bytes, so empty buffers take part too.
        int size = draw.below(48);
        // Exactly sized heap copy, so a read past the end is caught by ASan.
        for (int i = 0; i < size; ++i)
            data.push_back(static_cast<char>(draw.next() >> 24));
        // Growth by push_back can leave spare capacity after the last byte, and a short overrun
        // would then land in memory the vector owns.
        data.shrink_to_fit();
        data.resetPosition();
        int reads = 1 + draw.below(24);
        for (int i = 0; i < reads; ++i) {
            // Position in bits: byte 5, bit 3 gives 43.
            uint32_t before = data.getBytePosition() * 8 + data.getBitPosition();
            bool failedBefore = data.hasFailed();
            randomRead(data, draw);
            uint32_t after = data.getBytePosition() * 8 + data.getBitPosition();
            ASSERT_LE(after, static_cast<uint32_t>(size) * 8);
            // A read may stand still, for instance after a failure, but must never step back.
            ASSERT_GE(after, before);
            // Failure is sticky: once a read has failed, no later read may clear it.
            ASSERT_TRUE(data.hasFailed() || !failedBefore);
        }
    }
}

namespace {

// A value of a random kind, written and then read back and compared.
struct Item {
    int kind;
    int bits;
    // The value as 32 bits. For a float it is the bit pattern, so that NaNs and infinities can be
    // kept as well.
    uint32_t raw;
    String text;
};

// Width 32 is handled apart because shifting a 32-bit one by 32 is undefined. Otherwise the mask
// keeps the low bits: 0x1234 at width 8 gives 0x34.
uint32_t lowBits(uint32_t value, int bits)
{
    return bits >= 32 ? value : value & ((1u << bits) - 1);
}

// Small values are the common case and the short forms' boundary.
uint32_t randomValue(Draw& draw)
{
    // Case 2 gives 32766 to 32769 or, multiplied by ~0u (which is -1 modulo 2^32), the negatives:
    // 32769 becomes 0xFFFF7FFF, or -32769. The default gives 65534 to 65537. Both straddle a
    // 16-bit limit.
    switch (draw.below(4)) {
    case 0: return draw.next();
    case 1: return static_cast<uint32_t>(draw.below(256));
    case 2: return static_cast<uint32_t>(32768 - 2 + draw.below(4)) * (draw.below(2) ? 1u : ~0u);
    default: return static_cast<uint32_t>(65534 + draw.below(4));
    }
}

} // namespace

TEST(PackedDataFuzzTest, RandomWritesReadBack)
{
    Draw draw(777u);
    for (int round = 0; round < 3000; ++round) {
        PackedData data;
        data.bitMode = draw.below(2) == 1;
        std::vector<Item> items(draw.below(40));
        for (Item& item : items) {
            item.kind = draw.below(7);
            item.bits = 1 + draw.below(32);
            item.raw = randomValue(draw);
            switch (item.kind) {
            case 0: data.writeInt(static_cast<int>(item.raw), item.bits); break;
            case 1: data.writeUnsigned(item.raw, item.bits); break;
            case 2: {
                // Whole numbers exercise the short float form.
                float f = draw.below(2) ? static_cast<float>(static_cast<int>(item.raw) % 40000) : 0.0f;
                // Also taken when the whole number came out as 0. The raw bits then serve as the
                // float, which lets in NaNs, infinities and tiny values.
                if (f == 0.0f)
                    std::memcpy(&f, &item.raw, 4);
                // Keeps the pattern really written; raw 50000 may have become 10000.0f, and the
                // reading loop must expect that.
                std::memcpy(&item.raw, &f, 4);
                data.writeFloat(f);
                break;
            }
            case 3: data.writeBool(item.raw & 1); break;
            case 4: data.writeCount(item.raw); break;
            case 5: data.writeByte(static_cast<char>(item.raw)); break;
            default:
                for (int i = draw.below(6); i > 0; --i)
                    item.text.push_back(static_cast<char>('a' + draw.below(26)));
                data.writeString(item.text);
                break;
            }
        }
        data.resetPosition();
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            SCOPED_TRACE(testing::Message() << "round " << round << " item " << i << " kind " << item.kind);
            // Byte mode ignores the width and stores 32 bits, so only a narrower width in bit mode
            // cuts the value.
            bool full = !data.bitMode || item.bits == 32;
            switch (item.kind) {
            case 0: {
                int expected = static_cast<int>(item.raw);
                if (!full) {
                    // The expected result is the cut value with its sign extended: raw 0xB at
                    // width 4 has bit 3 set, so it becomes 0xFFFFFFFB, or -5.
                    uint32_t v = lowBits(item.raw, item.bits);
                    if (v & (1u << (item.bits - 1)))
                        v |= ~((1u << item.bits) - 1);
                    expected = static_cast<int>(v);
                }
                ASSERT_EQ(data.readInt(item.bits), expected);
                break;
            }
            case 1: ASSERT_EQ(data.readUnsigned(item.bits), full ? item.raw : lowBits(item.raw, item.bits)); break;
            case 2: {
                float f = data.readFloat();
                float expected;
                std::memcpy(&expected, &item.raw, 4);
                // A NaN compares unequal even to itself, so only its being a NaN is checked.
                if (std::isnan(expected))
                    ASSERT_TRUE(std::isnan(f));
                else
                    ASSERT_EQ(f, expected);
                break;
            }
            case 3: ASSERT_EQ(data.readBool(), (item.raw & 1) != 0); break;
            case 4: ASSERT_EQ(static_cast<uint32_t>(data.readCount()), item.raw); break;
            case 5: ASSERT_EQ(data.readByte(), static_cast<char>(item.raw)); break;
            default: ASSERT_EQ(data.readString(), item.text); break;
            }
        }
        ASSERT_FALSE(data.hasFailed());
        // Up to 7 padding bits may fill the last byte; more would mean that the reads used fewer
        // bits than the writes.
        ASSERT_EQ(data.getRemainingBits() < 8, true);
    }
}
