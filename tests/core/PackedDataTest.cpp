/*
 * Checks the PackedData stream in its two layouts: with bitMode set, values are packed bit by bit
 * with short forms for small numbers; without it they take whole little-endian bytes. The usual
 * path is to write, call resetPosition, read the same kinds of value in the same order, then look
 * at hasFailed. Order matters because the stored data does not say what kind of value comes next.
 * Other tests cut the buffer or forge counts to pin down failed reads, and the last ones cover
 * appending, clearing, copying and the free bit-field helpers.
 */
#include "core/PackedData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// Its own namespace: this file shares a compile unit with other tests.
namespace packed_data_test {

namespace {

// The mode is set before anything is written, since a fresh stream starts in byte mode and the
// layout of each write depends on it.
PackedData bitStream()
{
    PackedData data;
    data.bitMode = true;
    return data;
}

// Unsigned elements let a stored 0xFD compare as 253, where a plain char may be negative.
std::vector<unsigned char> bytesOf(const PackedData& data)
{
    return std::vector<unsigned char>(data.begin(), data.end());
}

// One row of the cost table. The bits field is what the value adds on its own, without the three
// lead-in bits the loop writes first.
struct CostCase {
    const char* name;
    std::function<void(PackedData&)> write;
    uint32_t bits;
    // Reads the value back and checks it.
    std::function<void(PackedData&)> check;
};

} // namespace

// Pins the defaults the other tests lean on. Both stamps start at -1, so a stamp of 0 can be told
// from one that was not set.
TEST(PackedDataTest, NewStreamIsEmpty)
{
    PackedData data;
    EXPECT_EQ(data.getSize(), 0);
    EXPECT_EQ(data.getBytePosition(), 0u);
    EXPECT_EQ(data.getBitPosition(), 0);
    EXPECT_EQ(data.getBitCount(), 0u);
    EXPECT_FALSE(data.bitMode);
    EXPECT_FALSE(data.deltaMode);
    EXPECT_FALSE(data.rawAccess);
    EXPECT_EQ(data.deltaObject, nullptr);
    EXPECT_EQ(data.currentStamp, -1);
    EXPECT_EQ(data.acknowledgedStamp, -1);
    EXPECT_FALSE(data.hasFailed());
}

TEST(PackedDataTest, BitModeCostsAndRoundTrips)
{
    // NaN does not compare equal to itself, so its row checks with isnan, while infinity can be
    // compared directly.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // At width 32 an integer costs one flag bit plus 16 bits if it fits them, otherwise plus 32:
    // signed 32767 takes 17 and 32768 takes 33, while unsigned stays short up to 65535. Whole
    // floats in the signed 16-bit range also take 17, so 2.5 and 40000 take 33. A count up to 255
    // costs 1 + 8 bits; a larger one pays the flag and then an unsigned write, so 256 takes 1 +
    // 17. Narrower widths such as 13 carry no flag. Strings take 8 bits per character, end zero
    // included.
    const std::vector<CostCase> cases = {
        {"int 32767", [](PackedData& d) { d.writeInt(32767, 32); }, 17,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), 32767); }},
        {"int 32768", [](PackedData& d) { d.writeInt(32768, 32); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), 32768); }},
        {"int -32768", [](PackedData& d) { d.writeInt(-32768, 32); }, 17,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), -32768); }},
        {"int -32769", [](PackedData& d) { d.writeInt(-32769, 32); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), -32769); }},
        {"int min", [](PackedData& d) { d.writeInt(INT_MIN, 32); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), INT_MIN); }},
        {"int max", [](PackedData& d) { d.writeInt(INT_MAX, 32); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), INT_MAX); }},
        {"unsigned 65535", [](PackedData& d) { d.writeUnsigned(65535, 32); }, 17,
         [](PackedData& d) { EXPECT_EQ(d.readUnsigned(32), 65535u); }},
        {"unsigned 65536", [](PackedData& d) { d.writeUnsigned(65536, 32); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readUnsigned(32), 65536u); }},
        {"unsigned max", [](PackedData& d) { d.writeUnsigned(UINT_MAX, 32); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readUnsigned(32), UINT_MAX); }},
        {"float 2.5", [](PackedData& d) { d.writeFloat(2.5f); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readFloat(), 2.5f); }},
        {"float -3", [](PackedData& d) { d.writeFloat(-3.0f); }, 17,
         [](PackedData& d) { EXPECT_EQ(d.readFloat(), -3.0f); }},
        {"float 3", [](PackedData& d) { d.writeFloat(3.0f); }, 17,
         [](PackedData& d) { EXPECT_EQ(d.readFloat(), 3.0f); }},
        {"float 40000", [](PackedData& d) { d.writeFloat(40000.0f); }, 33,
         [](PackedData& d) { EXPECT_EQ(d.readFloat(), 40000.0f); }},
        {"float -0", [](PackedData& d) { d.writeFloat(-0.0f); }, 17,
         [](PackedData& d) {
             // Negative zero goes out in the 17-bit whole-number form. An integer has no negative
             // zero, so the sign is lost and plain 0 comes back.
             float f = d.readFloat();
             EXPECT_EQ(f, 0.0f);
             EXPECT_FALSE(std::signbit(f));
         }},
        {"float NaN", [nan](PackedData& d) { d.writeFloat(nan); }, 33,
         [](PackedData& d) { EXPECT_TRUE(std::isnan(d.readFloat())); }},
        {"float -inf", [inf](PackedData& d) { d.writeFloat(-inf); }, 33,
         [inf](PackedData& d) { EXPECT_EQ(d.readFloat(), -inf); }},
        {"count 255", [](PackedData& d) { d.writeCount(255); }, 9,
         [](PackedData& d) { EXPECT_EQ(d.readCount(), 255); }},
        {"count 256", [](PackedData& d) { d.writeCount(256); }, 1 + 17,
         [](PackedData& d) { EXPECT_EQ(d.readCount(), 256); }},
        {"count 70000", [](PackedData& d) { d.writeCount(70000); }, 1 + 33,
         [](PackedData& d) { EXPECT_EQ(d.readCount(), 70000); }},
        {"empty string", [](PackedData& d) { d.writeString(""); }, 8,
         [](PackedData& d) { EXPECT_EQ(d.readString(), ""); }},
        {"string", [](PackedData& d) { d.writeString("abc"); }, 32,
         [](PackedData& d) { EXPECT_EQ(d.readString(), "abc"); }},
        {"bool", [](PackedData& d) { d.writeBool(true); }, 1, [](PackedData& d) { EXPECT_TRUE(d.readBool()); }},
        {"byte", [](PackedData& d) { d.writeByte(static_cast<char>(-100)); }, 8,
         [](PackedData& d) { EXPECT_EQ(d.readByte(), static_cast<char>(-100)); }},
        {"double", [](PackedData& d) { d.writeDouble(-1.0e300); }, 64,
         [](PackedData& d) { EXPECT_EQ(d.readDouble(), -1.0e300); }},
        {"13-bit int", [](PackedData& d) { d.writeInt(-1, 13); }, 13,
         [](PackedData& d) { EXPECT_EQ(d.readInt(13), -1); }},
        {"13-bit as unsigned", [](PackedData& d) { d.writeInt(-1, 13); }, 13,
         [](PackedData& d) { EXPECT_EQ(d.readUnsigned(13), 8191u); }},
        {"31-bit int", [](PackedData& d) { d.writeInt(-123456789, 31); }, 31,
         [](PackedData& d) { EXPECT_EQ(d.readInt(31), -123456789); }},
        {"1-bit unsigned keeps low bit", [](PackedData& d) { d.writeUnsigned(3, 1); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readUnsigned(1), 1u); }},
        {"object start", [](PackedData& d) { d.writeObjectStart(12); }, 17,
         [](PackedData& d) { EXPECT_EQ(d.readObjectStart(), 12); }},
        {"optional object", [](PackedData& d) { d.writeOptionalObjectStart(true, nullptr); }, 1,
         [](PackedData& d) { EXPECT_TRUE(d.readOptionalObjectStart(nullptr)); }},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.name);
        PackedData data = bitStream();
        // A leading odd-width value puts the case off byte boundaries.
        data.writeUnsigned(5, 3);
        c.write(data);
        // A cost of 17 makes 20 bits with the lead-in, and the size rounds up to (20 + 7) / 8 = 3
        // bytes.
        EXPECT_EQ(data.getBitCount(), 3 + c.bits);
        EXPECT_EQ(data.getSize(), static_cast<int>((3 + c.bits + 7) / 8));
        // Writing leaves the position at the end, so it has to go back to the start before
        // reading.
        data.resetPosition();
        EXPECT_EQ(data.readUnsigned(3), 5u);
        c.check(data);
        EXPECT_FALSE(data.hasFailed());
        // The read must stop right behind the value. One bit too many or too few would put later
        // values out of step even if this one looked right.
        EXPECT_EQ(data.getBytePosition() * 8 + data.getBitPosition(), 3 + c.bits);
    }
}

// The low bit of a value goes into the lowest free bit. 5 is binary 101 and fills bits 0 to 2;
// five ones of 0xFF fill bits 3 to 7, giving 0xF8 + 5 = 0xFD, and the other three spill into the
// next byte as 0x07.
TEST(PackedDataTest, BitsAreStoredLeastSignificantFirst)
{
    PackedData data = bitStream();
    data.writeUnsigned(5, 3);
    data.writeUnsigned(0xFF, 8);
    EXPECT_EQ(bytesOf(data), (std::vector<unsigned char>{0xFD, 0x07}));
    EXPECT_EQ(data.getBitCount(), 11u);
    // A write that fills a byte exactly moves on to bit 0 of the next one.
    data.writeUnsigned(0x1F, 5);
    EXPECT_EQ(data.getSize(), 2);
    EXPECT_EQ(data.getBytePosition(), 2u);
    EXPECT_EQ(data.getBitPosition(), 0);
}

// Byte mode ignores the width argument: writing with 7 and reading with 3 both move four bytes.
// Bools, counts and the optional-object marker take four bytes too, so a bool costs 32 bits here
// against one in bit mode.
TEST(PackedDataTest, ByteModeLayoutIsLittleEndian)
{
    PackedData data;
    data.writeInt(0x01020304, 7);
    data.writeBool(true);
    data.writeFloat(1.0f);
    data.writeString("ab");
    data.writeCount(3);
    data.writeByte('z');
    data.writeOptionalObjectStart(true, nullptr);
    data.writeDouble(1.0);
    // In write order the lengths are 4 + 4 + 4 + 3 + 4 + 1 + 4 + 8 = 32 bytes. 1.0f is 0x3F800000
    // and 1.0 is 0x3FF0000000000000, lowest byte first.
    std::vector<unsigned char> expected = {4, 3, 2, 1, 1, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 'a', 'b', 0, 3, 0, 0,
                                           0, 'z', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(bytesOf(data), expected);
    EXPECT_EQ(data.getBitCount(), 8u * expected.size());

    data.resetPosition();
    EXPECT_EQ(data.readInt(3), 0x01020304);
    EXPECT_TRUE(data.readBool());
    EXPECT_EQ(data.readFloat(), 1.0f);
    EXPECT_EQ(data.readString(), "ab");
    EXPECT_EQ(data.readCount(), 3);
    EXPECT_EQ(data.readByte(), 'z');
    EXPECT_TRUE(data.readOptionalObjectStart(nullptr));
    EXPECT_EQ(data.readDouble(), 1.0);
    EXPECT_FALSE(data.hasFailed());
    EXPECT_EQ(data.getRemainingSize(), 0);
}

// A string is stored up to its end zero with no length in front, so the writer has to stop at an
// embedded zero. If it also wrote "cd", the reader would end at "ab" and take the next integer
// from the leftover characters.
TEST(PackedDataTest, EmbeddedZeroEndsTheWrittenString)
{
    for (bool bitMode : {false, true}) {
        PackedData data;
        data.bitMode = bitMode;
        // The explicit length of 5 carries the zero into the string; the bare literal would
        // already end at "ab".
        data.writeString(String(std::string("ab\0cd", 5)));
        data.writeInt(77, 32);
        data.resetPosition();
        EXPECT_EQ(data.readString(), "ab");
        EXPECT_EQ(data.readInt(32), 77);
    }
}

struct TruncatedCase {
    const char* name;
    bool bitMode;
    std::function<void(PackedData&)> write;
    // Drops this many trailing bytes before reading.
    int cut;
    std::function<void(PackedData&)> readAndCheck;
};

// A failed read is all or nothing. In the first row 8 + 17 = 25 bits take four bytes, and cutting
// one leaves 16 bits after the lead-in byte: the flag and only 15 of the 16 value bits. The read
// returns 0 and hands the flag back too, so the position is again byte 1, bit 0.
TEST(PackedDataTest, TruncatedReadsReturnZeroKeepPositionAndFail)
{
    // Rows that write nothing use a cut of 0, because the lead-in byte has to survive. The count
    // row runs out behind two flags, its own and that of the unsigned write inside it, and both
    // must be handed back.
    const std::vector<TruncatedCase> cases = {
        {"short int, flag present", true, [](PackedData& d) { d.writeInt(-5, 32); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), 0); }},
        {"long int, flag present", true, [](PackedData& d) { d.writeInt(1 << 20, 32); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), 0); }},
        {"unsigned", true, [](PackedData& d) { d.writeUnsigned(1u << 31, 32); }, 2,
         [](PackedData& d) { EXPECT_EQ(d.readUnsigned(32), 0u); }},
        {"13 bits", true, [](PackedData& d) { d.writeInt(-1, 13); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readInt(13), 0); }},
        {"float", true, [](PackedData& d) { d.writeFloat(0.5f); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readFloat(), 0.0f); }},
        {"count", true, [](PackedData& d) { d.writeCount(70000); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readCount(), 0); }},
        {"double", true, [](PackedData& d) { d.writeDouble(3.0); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readDouble(), 0.0); }},
        {"bool on empty", true, [](PackedData&) {}, 0, [](PackedData& d) { EXPECT_FALSE(d.readBool()); }},
        {"byte on empty", true, [](PackedData&) {}, 0, [](PackedData& d) { EXPECT_EQ(d.readByte(), 0); }},
        {"byte-mode int", false, [](PackedData& d) { d.writeInt(-5, 32); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readInt(32), 0); }},
        {"byte-mode float", false, [](PackedData& d) { d.writeFloat(2.0f); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readFloat(), 0.0f); }},
        {"byte-mode double", false, [](PackedData& d) { d.writeDouble(2.0); }, 1,
         [](PackedData& d) { EXPECT_EQ(d.readDouble(), 0.0); }},
        {"byte-mode byte", false, [](PackedData&) {}, 0, [](PackedData& d) { EXPECT_EQ(d.readByte(), 0); }},
        {"byte-mode optional", false, [](PackedData& d) { d.writeOptionalObjectStart(true, nullptr); }, 2,
         [](PackedData& d) { EXPECT_FALSE(d.readOptionalObjectStart(nullptr)); }},
    };
    for (const TruncatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        PackedData data;
        data.bitMode = c.bitMode;
        // One whole leading value, so the failed read does not start at 0.
        data.writeByte('x');
        c.write(data);
        data.resize(data.size() - c.cut);
        data.resetPosition();
        EXPECT_EQ(data.readByte(), 'x');
        // The lead-in byte is whole, so a failure after this point comes from the read under test.
        EXPECT_FALSE(data.hasFailed());
        c.readAndCheck(data);
        EXPECT_TRUE(data.hasFailed());
        EXPECT_EQ(data.getBytePosition(), 1u);
        EXPECT_EQ(data.getBitPosition(), 0);
        // A new read pass starts clean.
        data.resetPosition();
        EXPECT_FALSE(data.hasFailed());
    }
}

// Strings differ from the zero results above: the characters found are still returned, and only
// hasFailed tells that the end is missing.
TEST(PackedDataTest, UnterminatedStringEndsAtTheBufferAndFails)
{
    for (bool bitMode : {false, true}) {
        PackedData data;
        data.bitMode = bitMode;
        data.writeString("abc");
        // The string starts on a byte boundary in both modes, so the last byte is exactly its end
        // zero.
        data.resize(data.size() - 1);
        data.resetPosition();
        EXPECT_EQ(data.readString(), "abc");
        EXPECT_TRUE(data.hasFailed());
    }
}

// One written bit occupies one byte, so after the bool at most seven bits are left and an 8-bit
// read cannot be met. The flag then stays set through later reads, which lets a caller read a
// whole record and check once at the end.
TEST(PackedDataTest, FailureStaysSetForLaterReads)
{
    PackedData data = bitStream();
    data.writeBool(true);
    data.resetPosition();
    EXPECT_TRUE(data.readBool());
    EXPECT_EQ(data.readInt(8), 0);
    EXPECT_TRUE(data.hasFailed());
    // A later whole read does not clear the record's failure.
    data.resetPosition();
    data.readBool();
    data.readInt(8);
    data.readString();
    EXPECT_TRUE(data.hasFailed());
}

// In bit mode the width must lie in 1 to 32. A refused write adds no bits but sets the same flag
// as a failed read, so hasFailed matters to writers as well.
TEST(PackedDataTest, InvalidWidthFailsWithoutWriting)
{
    PackedData data = bitStream();
    data.writeInt(1, 0);
    data.writeInt(1, 33);
    EXPECT_EQ(data.getBitCount(), 0u);
    EXPECT_TRUE(data.hasFailed());
    data.writeInt(1, 8);
    // Drops the failure left by the two refused writes, so the one checked below stems from the
    // read width of 40.
    data.resetPosition();
    EXPECT_EQ(data.readInt(40), 0);
    EXPECT_TRUE(data.hasFailed());
}

// The 99 at the end is the guard: it reads back right only if each array consumed exactly what was
// written, whatever size its target had.
TEST(PackedDataTest, ArraysRoundTripInBothModes)
{
    for (bool bitMode : {false, true}) {
        SCOPED_TRACE(bitMode ? "bit mode" : "byte mode");
        PackedData data;
        data.bitMode = bitMode;
        Array<int> ints = {0, -1, 32767, INT_MIN, 1 << 20};
        Array<String> strings = {"one", "", "three"};
        BitArray bits = {true, false, true, true};
        data.writeIntArray(ints);
        data.writeStringArray(strings);
        // Written three times because each readBitArray call below consumes one copy.
        data.writeBitArray(bits);
        data.writeBitArray(bits);
        data.writeBitArray(bits);
        data.writeInt(99, 32);

        data.resetPosition();
        // The targets start too long, stale or preset on purpose: seven old entries must give way
        // to the five that were written.
        Array<int> intsRead = {5, 6, 7, 8, 9, 10, 11};
        Array<String> stringsRead = {"stale"};
        BitArray resized(9, true);
        BitArray longer(6, true);
        BitArray shorter(2, false);
        data.readIntArray(intsRead);
        data.readStringArray(stringsRead);
        // The second argument decides whose size wins. With true the target takes the stored
        // count, so 9 entries become 4. With false it keeps its own: the longer one gets false in
        // entries 4 and 5, although they began as true, and the shorter one takes two bits while
        // the rest are read and dropped.
        data.readBitArray(resized, true);
        data.readBitArray(longer, false);
        data.readBitArray(shorter, false);
        EXPECT_EQ(intsRead, ints);
        EXPECT_EQ(stringsRead, strings);
        EXPECT_EQ(resized, bits);
        EXPECT_EQ(longer, (BitArray{true, false, true, true, false, false}));
        EXPECT_EQ(shorter, (BitArray{true, false}));
        // The surplus bits were consumed, so the next value is in step.
        EXPECT_EQ(data.readInt(32), 99);
        EXPECT_FALSE(data.hasFailed());
    }
}

// A count is read before its elements, so it has to be weighed against what is left in the stream.
// On refusal the target ends up empty, even the int array that held two values going in.
TEST(PackedDataTest, CountsLargerThanTheDataAreRefusedBeforeResizing)
{
    struct Case {
        const char* name;
        std::function<size_t(PackedData&)> read;
    };
    const std::vector<Case> cases = {
        {"int array",
         [](PackedData& d) {
             Array<int> values = {1, 2};
             d.readIntArray(values);
             return values.size();
         }},
        {"string array",
         [](PackedData& d) {
             Array<String> values;
             d.readStringArray(values);
             return values.size();
         }},
        {"bit array resized",
         [](PackedData& d) {
             BitArray values;
             d.readBitArray(values, true);
             return values.size();
         }},
    };
    // Each count claims one more element than the remaining data could hold
    // at the cheapest encoding, or is negative.
    struct Count {
        bool bitMode;
        int count;
        int payloadBytes;
    };
    // In bit mode 40 costs 9 bits and the payload 32, which fill six bytes, so 48 - 9 = 39 bits
    // remain for 40 one-bit entries. In byte mode four bytes remain, one short of five empty
    // strings at one byte each.
    const std::vector<Count> counts = {
        {true, 100000000, 16}, {true, 40, 4}, {false, 5, 4}, {false, -1, 64}, {true, -7, 64}};
    for (const Case& c : cases) {
        for (const Count& n : counts) {
            SCOPED_TRACE(testing::Message() << c.name << " count " << n.count << " bit " << n.bitMode);
            PackedData data;
            data.bitMode = n.bitMode;
            // The cast turns -1 into 4294967295, which has the same 32 bits, so the reader meets a
            // negative count.
            data.writeCount(static_cast<unsigned>(n.count));
            for (int i = 0; i < n.payloadBytes; ++i)
                data.writeByte(0);
            data.resetPosition();
            EXPECT_EQ(c.read(data), 0u);
            EXPECT_TRUE(data.hasFailed());
        }
    }
}

// The counterpart of the refusals above: a valid array must pass. The target starts empty, so its
// size can only come from the stored count.
TEST(PackedDataTest, CountThatExactlyFitsIsAccepted)
{
    // 16 one-bit entries after a 9-bit count: 25 bits in 4 bytes.
    PackedData data = bitStream();
    data.writeBitArray(BitArray(16, true));
    data.resetPosition();
    BitArray bits;
    data.readBitArray(bits, true);
    EXPECT_EQ(bits, BitArray(16, true));
    EXPECT_FALSE(data.hasFailed());
}

// A bit-mode source is copied by its bit count. It holds 11 bits in two bytes; copying both bytes
// would add 16 bits, and the five spare ones would shift whatever is appended next.
TEST(PackedDataTest, AppendBitModeSourceCopiesOnlyValidBits)
{
    PackedData source = bitStream();
    source.writeUnsigned(5, 3);
    source.writeUnsigned(0xFF, 8);
    ASSERT_EQ(source.getBitCount(), 11u);
    source.readBool(); // moves the source's position; append resets it

    PackedData target = bitStream();
    target.writeBool(true);
    // Appending rewinds the source, so code that is partway through reading it loses its place.
    target.appendData(source, 0);
    EXPECT_EQ(target.getBitCount(), 1u + 11u);
    EXPECT_EQ(source.getBytePosition(), 0u);
    EXPECT_EQ(source.getBitPosition(), 0);
    target.resetPosition();
    EXPECT_TRUE(target.readBool());
    EXPECT_EQ(target.readUnsigned(3), 5u);
    EXPECT_EQ(target.readUnsigned(8), 0xFFu);
    EXPECT_FALSE(target.hasFailed());
}

// The two numbers are the first and last byte index, both included, so 4 to 7 takes four bytes.
// Without the second number the append runs to the end of the source.
TEST(PackedDataTest, AppendByteModeSource)
{
    PackedData source;
    source.writeInt(0x11223344, 32);
    source.writeInt(0x55667788, 32);

    // Whole source into an empty stream: the buffer is taken over, ready to read.
    PackedData whole;
    // The position ends at 0, where plain writes would leave it at the end. The source keeps its
    // bytes, and the range below is still taken from it.
    whole.appendData(source, 0);
    EXPECT_EQ(bytesOf(whole), bytesOf(source));
    EXPECT_EQ(whole.getBitCount(), 64u);
    EXPECT_EQ(whole.getBytePosition(), 0u);
    EXPECT_EQ(whole.readInt(32), 0x11223344);

    // A range is appended byte by byte.
    PackedData part;
    part.writeByte('a');
    part.appendData(source, 4, 7);
    EXPECT_EQ(bytesOf(part), (std::vector<unsigned char>{'a', 0x88, 0x77, 0x66, 0x55}));

    // A range outside the source appends nothing.
    PackedData bad;
    // The source has bytes 0 to 7, so index 8 is one too far. The range is refused as a whole, and
    // bytes 2 to 7 are not taken either.
    bad.appendData(source, 2, 8);
    EXPECT_EQ(bad.getSize(), 0);

    // A stream may append itself.
    part.appendData(part, 0, 0);
    EXPECT_EQ(bytesOf(part), (std::vector<unsigned char>{'a', 0x88, 0x77, 0x66, 0x55, 'a'}));
}

// resetPosition only rewinds, so the five written bits still count. After clear, bitMode is false
// again, and a reused stream needs its mode set before the next write.
TEST(PackedDataTest, ClearKeepsStampsAndResetKeepsBitCount)
{
    PackedData data = bitStream();
    data.currentStamp = 7;
    data.acknowledgedStamp = 5;
    data.rawAccess = true;
    data.writeInt(3, 5);
    data.resetPosition();
    EXPECT_EQ(data.getBitCount(), 5u);
    EXPECT_EQ(data.getBytePosition(), 0u);
    data.clear();
    EXPECT_EQ(data.getSize(), 0);
    EXPECT_EQ(data.getBitCount(), 0u);
    EXPECT_FALSE(data.bitMode);
    EXPECT_FALSE(data.rawAccess);
    EXPECT_EQ(data.currentStamp, 7);
    EXPECT_EQ(data.acknowledgedStamp, 5);
}

// The copy is taken in the middle of a value to show that the position goes along. 1000 costs 17
// bits and readBool takes the flag, so the copy starts at bit 1 and finds 1000 in the 16 bits that
// follow.
TEST(PackedDataTest, CopyTakesStateButNotTheDeltaObject)
{
    PackedData data = bitStream();
    data.currentStamp = 3;
    data.rawAccess = true;
    data.writeInt(1000, 32);
    data.resetPosition();
    data.readBool();
    PackedData copy(data);
    EXPECT_EQ(bytesOf(copy), bytesOf(data));
    EXPECT_TRUE(copy.bitMode);
    EXPECT_TRUE(copy.rawAccess);
    EXPECT_EQ(copy.currentStamp, 3);
    EXPECT_EQ(copy.getBitCount(), 17u);
    EXPECT_EQ(copy.getBitPosition(), 1);
    EXPECT_EQ(copy.readUnsigned(16), 1000u);
    EXPECT_EQ(copy.deltaObject, nullptr);
}

// packBits cuts a value to its low bits, shifts it and leaves the bits around the field: 0xFF cut
// to 4 bits and shifted by 4 is 0xF0, and with the 1 already there 0xF1. unpackBits does not
// extend the sign, so -1 stored in 8 bits returns as 255.
TEST(PackedDataTest, BitFieldHelpers)
{
    struct Case {
        int value, bits, shift, target, packed;
    };
    const std::vector<Case> cases = {
        {5, 3, 0, 0, 5},
        {0xFF, 4, 4, 0x1, 0xF1},
        {-1, 8, 24, 0, static_cast<int>(0xFF000000u)},
        {-1, 32, 0, 0, -1},
        {7, 31, 1, 1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.bits << " " << c.shift);
        int target = c.target;
        packBits(c.value, c.bits, c.shift, target);
        EXPECT_EQ(target, c.packed);
        // No row expects this value, so an out that is left unwritten shows up.
        int out = -99;
        unpackBits(target, c.bits, c.shift, out);
        // Shifting a 32-bit value by 32 is undefined in C++, so the full width gets its mask
        // spelled out.
        EXPECT_EQ(static_cast<unsigned>(out), static_cast<unsigned>(c.value) & (c.bits >= 32 ? ~0u : (1u << c.bits) - 1));
    }
}

}  // namespace packed_data_test
