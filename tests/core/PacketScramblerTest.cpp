/*
 * Checks scramble, which XORs a message's bytes with a keystream drawn from random stream 3, so
 * that a second call with the same seed and skip restores the message. The expected keystream is
 * built separately, from a RandomGenerator seeded the same way, and compared byte by byte. Further
 * tests cover the bytes left alone at the front, the spare bits at the end, and the position, bit
 * count and random stream 0, which must not change.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/PackedData.h"
#include "core/PacketScrambler.h"
#include "core/RandomGenerator.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace packet_scrambler_test {

namespace {

// The keystream the scrambler must use: four bytes of each draw from stream
// 3, lowest first, with the next draw made as soon as four bytes are used.
std::vector<unsigned char> keystream(int seed, int count, RandomGenerator& reference)
{
    // Seeding here makes the result independent of how the caller built the generator.
    reference.setSeed(3, static_cast<uint32_t>(seed));
    std::vector<unsigned char> out;
    uint32_t key = reference.next(3);
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<unsigned char>(key >> (8 * (i % 4))));
        // The draw comes even if no further byte follows, so 8 bytes cost three draws. That
        // decides where stream 3 stands afterwards.
        if (i % 4 == 3)
            key = reference.next(3);
    }
    return out;
}

PackedData byteMessage(int size)
{
    PackedData data;
    for (int i = 0; i < size; ++i)
        data.writeByte(static_cast<char>(0x30 + 7 * i));
    return data;
}

std::vector<unsigned char> bytesOf(const PackedData& data)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.getData());
    return std::vector<unsigned char>(p, p + data.getSize());
}

// 75 bits: ten bytes with three bits used in the last.
PackedData bitMessage75()
{
    PackedData data;
    data.bitMode = true;
    data.writeUnsigned(0x1ABCDEF, 25);
    data.writeUnsigned(0x0123456, 25);
    data.writeUnsigned(0x1FFFFFF, 25);
    return data;
}

} // namespace

// A skip of 8 bits leaves byte 0 alone, and the key begins at byte 1. Bytes 1 to 4 use the first
// draw, 5 to 8 the second and byte 9 the third.
TEST(PacketScramblerTest, TenByteMessageKeepsItsIdAndUsesThreeDraws)
{
    PackedData data = byteMessage(10);
    std::vector<unsigned char> original = bytesOf(data);

    RandomGenerator reference(0u);
    reference.setSeed(3, 4242u);
    uint32_t draws[3] = {reference.next(3), reference.next(3), reference.next(3)};

    scramble(data, 4242, 8);
    std::vector<unsigned char> scrambled = bytesOf(data);
    ASSERT_EQ(scrambled.size(), 10u);
    EXPECT_EQ(scrambled[0], original[0]);
    for (int i = 1; i < 10; ++i) {
        int draw = (i - 1) / 4;
        int shift = 8 * ((i - 1) % 4);
        EXPECT_EQ(scrambled[i], original[i] ^ static_cast<unsigned char>(draws[draw] >> shift))
            << "byte " << i;
    }

    scramble(data, 4242, 8);
    EXPECT_EQ(bytesOf(data), original);
}

TEST(PacketScramblerTest, SecondCallRestoresForEverySkip)
{
    struct Case {
        int size, skipBits, seed;
    };
    const std::vector<Case> cases = {
        {10, 0, 1}, {10, 1, 7},  {10, 7, -5},  {10, 9, 0}, {9, 16, 99},
        {3, 8, 12}, {10, 80, 3}, {10, 200, 3}, {0, 8, 3},  {17, -4, 31337},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " skip " << c.skipBits << " seed " << c.seed);
        PackedData data = byteMessage(c.size);
        std::vector<unsigned char> original = bytesOf(data);
        // The skip rounds up to whole bytes: 1 and 7 bits both keep one byte, 9 bits keep (9 + 7)
        // / 8 = 2. Zero and negative skips keep none, and 80 or 200 bits keep all ten.
        int kept = c.skipBits <= 0 ? 0 : (c.skipBits + 7) / 8;

        RandomGenerator reference(0u);
        std::vector<unsigned char> key = keystream(c.seed, c.size, reference);
        scramble(data, c.seed, c.skipBits);
        std::vector<unsigned char> scrambled = bytesOf(data);
        ASSERT_EQ(scrambled.size(), original.size());
        for (int i = 0; i < c.size; ++i) {
            unsigned char expected = i < kept ? original[i] : original[i] ^ key[i - kept];
            EXPECT_EQ(scrambled[i], expected) << "byte " << i;
        }

        scramble(data, c.seed, c.skipBits);
        EXPECT_EQ(bytesOf(data), original);
    }
}

TEST(PacketScramblerTest, PartialLastByteIsClearedAboveTheBitCount)
{
    PackedData data = bitMessage75();
    ASSERT_EQ(data.getBitCount(), 75u);
    ASSERT_EQ(data.getSize(), 10);
    std::vector<unsigned char> original = bytesOf(data);

    RandomGenerator reference(0u);
    std::vector<unsigned char> key = keystream(77, 10, reference);
    scramble(data, 77, 0);
    std::vector<unsigned char> scrambled = bytesOf(data);
    // 75 = 9 * 8 + 3, so only the low three bits of byte 9 belong to the message. The second call
    // can restore the original because its upper five bits were zero from the start.
    EXPECT_EQ(scrambled[9], (original[9] ^ key[9]) & 0x07);
    EXPECT_EQ(scrambled[8], original[8] ^ key[8]);
    EXPECT_EQ(data.getBitCount(), 75u);

    scramble(data, 77, 0);
    EXPECT_EQ(bytesOf(data), original);
    data.resetPosition();
    EXPECT_EQ(data.readUnsigned(25), 0x1ABCDEFu);
    EXPECT_EQ(data.readUnsigned(25), 0x0123456u);
    EXPECT_EQ(data.readUnsigned(25), 0x1FFFFFFu);
    EXPECT_FALSE(data.hasFailed());
}

TEST(PacketScramblerTest, SkipPastTheEndStillClearsSpareBits)
{
    PackedData data = bitMessage75();
    // Sets the five spare bits by hand. A skip of 80 bits covers all ten bytes, so nothing is
    // XORed, yet the last byte must still go from 0xFF to 0x07.
    data.getData()[9] = static_cast<char>(static_cast<unsigned char>(data.getData()[9]) | 0xF8);
    std::vector<unsigned char> before = bytesOf(data);
    scramble(data, 5, 80);
    std::vector<unsigned char> after = bytesOf(data);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(after[i], before[i]) << "byte " << i;
    EXPECT_EQ(after[9], before[9] & 0x07);
}

TEST(PacketScramblerTest, ReadPositionAndBitCountStay)
{
    PackedData data = bitMessage75();
    data.resetPosition();
    data.readUnsigned(8);
    // 8 + 3 bits read leave the position at byte 1, bit 3, where an accidental reset would show.
    data.readUnsigned(3);
    uint32_t bytePosition = data.getBytePosition();
    int bitPosition = data.getBitPosition();

    scramble(data, 11, 8);
    EXPECT_EQ(data.getBytePosition(), bytePosition);
    EXPECT_EQ(data.getBitPosition(), bitPosition);
    EXPECT_EQ(data.getBitCount(), 75u);
    EXPECT_EQ(data.getSize(), 10);
}

// scramble seeds stream 3 of the shared gRandomGenerator and leaves it advanced. Nine scrambled
// bytes take three draws, so the next one must be the fourth for seed 9001.
TEST(PacketScramblerTest, StreamThreeContinuesFromTheLastDraw)
{
    setRandomSeed(0, 555u);
    uint32_t otherStream = gRandomGenerator->getSeed(0);

    PackedData data = byteMessage(10);
    scramble(data, 9001, 8);

    RandomGenerator reference(0u);
    reference.setSeed(3, 9001u);
    for (int i = 0; i < 3; ++i)
        reference.next(3);
    EXPECT_EQ(randomNext(3), reference.next(3));
    EXPECT_EQ(gRandomGenerator->getSeed(0), otherStream);
}

}  // namespace packet_scrambler_test
