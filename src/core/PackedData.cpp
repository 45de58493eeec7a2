/*
 * Writes and reads typed values as one stream, and routes each value down one of two paths.
 * Outside delta mode a value ends in writeBits or readBits when bitMode is on, and in whole words
 * or bytes otherwise; in delta mode it goes to the innermost open object of deltaObject instead.
 * Writes append and drag the read position along to the end, so a stream that was just written
 * needs resetPosition before it is read. Failure is sticky: a later good read does not clear it. A
 * delta pass runs from a begin call through the values to the matching end call, after which the
 * recorded object stays here until it is taken, reused or deleted.
 */
#include "core/PackedData.h"

#include "core/LogSystem.h"
#include "core/PackedDataObject.h"

#include <algorithm>
#include <cstring>

namespace {

// A mask of the n lowest bits, so 3 gives 7. Shifting a 32-bit value by 32 is undefined, which is
// why full width has its own answer.
uint32_t lowMask(int n)
{
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

// Copies the top bit of an n-bit field into all higher bits. With n = 16, 0xFFFE has bit 15 set
// and becomes 0xFFFFFFFE, which is -2 as an int, while 0x7FFE stays as it is. n must be at least
// 1, or the shift count goes negative.
uint32_t signExtend(uint32_t value, int n)
{
    if (n < 32 && (value & (1u << (n - 1))))
        value |= ~lowMask(n);
    return value;
}

// Up to eight bytes starting at p, least significant first; bytes past
// available count as zero.
uint64_t loadLittle64(const unsigned char* p, size_t available)
{
    uint64_t word = 0;
    // The quick path needs eight readable bytes; near the end of the buffer the loop below touches
    // just the bytes that are there.
    if (available >= 8) {
        // memcpy allows any alignment, as p can be any byte of the stream.
        std::memcpy(&word, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        return word;
    }
    for (size_t i = 0; i < available; ++i)
        word |= static_cast<uint64_t>(p[i]) << (8 * i);
    return word;
}

// Asked only on the bit-mode paths; byte mode ignores the width and stores four bytes whatever it
// is.
bool validWidth(int bits)
{
    if (bits >= 1 && bits <= 32)
        return true;
    logError(formatString("PackedData: invalid width of %d bits", bits));
    return false;
}

// Copying the bytes is the defined way to see a float's bit pattern; a pointer cast would break
// the aliasing rules.
uint32_t floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float bitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Every append makes room here first. Growth is geometric from a first block
// that holds a typical message, so a stream reallocates a handful of times
// rather than doubling up from one byte. A factor of three (not two) means
// fewer copies and, with glibc, fewer fresh pages to fault in for a large new
// stream. Only the capacity changes: the size is always the bytes written.
const size_t firstReserve = 64;
const size_t growthFactor = 3;

void growBuffer(Array<char>& buffer, size_t needed)
{
    // An empty buffer gets 64 bytes, then 192, then 576; needed wins when a single request is
    // larger than that step.
    buffer.reserve(std::max(needed, std::max(firstReserve, buffer.capacity() * growthFactor)));
}

// The check stays inline on every write; growing is the rare call.
inline void reserveAhead(Array<char>& buffer, size_t extra)
{
    size_t needed = buffer.size() + extra;
    if (__builtin_expect(needed > buffer.capacity(), 0))
        growBuffer(buffer, needed);
}

} // namespace

// deltaObject is left at its null default. Since delta() also tests that pointer, a copy made in
// the middle of a delta pass sends its values straight to the buffer even though deltaMode is
// copied as true.
PackedData::PackedData(const PackedData& other)
    : Array<char>(other), bitMode(other.bitMode), rawAccess(other.rawAccess), deltaMode(other.deltaMode),
      currentStamp(other.currentStamp), acknowledgedStamp(other.acknowledgedStamp), bytePosition(other.bytePosition),
      bitPosition(other.bitPosition), bitCount(other.bitCount), failed(other.failed)
{
}

PackedData& PackedData::operator=(const PackedData& other)
{
    // Without this test, clear() would empty the very bytes that are about to be copied.
    if (this == &other)
        return *this;
    // Must come before the field copies: it deletes this stream's own delta object and turns off
    // the modes that are then taken from other.
    clear();
    Array<char>::operator=(other);
    bitMode = other.bitMode;
    rawAccess = other.rawAccess;
    deltaMode = other.deltaMode;
    currentStamp = other.currentStamp;
    acknowledgedStamp = other.acknowledgedStamp;
    bytePosition = other.bytePosition;
    bitPosition = other.bitPosition;
    bitCount = other.bitCount;
    failed = other.failed;
    return *this;
}

PackedData::~PackedData()
{
    clear();
}

void PackedData::clear()
{
    Array<char>::clear();
    bytePosition = 0;
    bitPosition = 0;
    bitCount = 0;
    bitMode = false;
    deltaMode = false;
    rawAccess = false;
    failed = false;
    // Destroyed, not pooled.
    PackedDataObject* object = deltaObject;
    // The member is emptied before the delete, so the stream holds no pointer to an object that is
    // being destroyed.
    deltaObject = nullptr;
    delete object;
}

void PackedData::resetPosition()
{
    bytePosition = 0;
    bitPosition = 0;
    failed = false;
}

// Measured to the end of the last byte, not to bitCount, so the unused bits of a partly filled
// last byte count as remaining. After 17 written bits and a reset it answers 24.
uint32_t PackedData::getRemainingBits() const
{
    uint64_t total = static_cast<uint64_t>(size()) * 8;
    uint64_t at = static_cast<uint64_t>(bytePosition) * 8 + bitPosition;
    // A position beyond the end, possible when the owner shrinks the buffer, gives 0 instead of
    // wrapping to a huge number.
    return at >= total ? 0 : static_cast<uint32_t>(total - at);
}

void PackedData::fail()
{
    failed = true;
}

// ---- primitives ----

void PackedData::writeBits(uint32_t value, int n)
{
    // Writes append: if the owner put bytes in without counting them, the
    // next bit goes after them.
    size_t oldSize = size();
    // The rule kept here is that the size equals bitCount rounded up to whole bytes. When it does
    // not hold, bitCount is set to the full size, so shift becomes 0 and the owner's last byte is
    // left alone.
    if (((static_cast<uint64_t>(bitCount) + 7) >> 3) != oldSize)
        bitCount = static_cast<uint32_t>(oldSize * 8);
    int shift = bitCount & 7;
    // Needs 64 bits: 32 value bits moved up by as much as 7 take 39. The mask drops bits above n,
    // which would otherwise spill into the space of the next value.
    uint64_t bits = static_cast<uint64_t>(value & lowMask(n)) << shift;
    bitCount += n;
    // The partly filled last byte takes the low bits; whole new bytes are
    // appended (push_back is the cheap inline path, resize is not).
    int newBytes = static_cast<int>(((static_cast<size_t>(bitCount) + 7) >> 3) - oldSize);
    // At most four bytes are added, since 7 + 32 bits fill five bytes and the first of them
    // already exists. Eight is ample, and the push_back calls below never reallocate.
    reserveAhead(*this, 8);
    // Example with bitCount 5 and n 17: shift is 5 and bitCount becomes 22, which takes three
    // bytes. One exists, so its upper three bits are filled here and the loop appends two more.
    if (shift != 0) {
        back() = static_cast<char>(static_cast<unsigned char>(back()) | static_cast<unsigned char>(bits));
        bits >>= 8;
    }
    for (int i = 0; i < newBytes; ++i, bits >>= 8)
        push_back(static_cast<char>(bits));
    // The read position follows the write end, so a read straight after a write finds at most the
    // padding bits of the last byte.
    bytePosition = bitCount >> 3;
    bitPosition = bitCount & 7;
}

// Loads up to eight bytes from the current byte, shifts away the bits already consumed and masks
// the rest. At bit 5 with n = 17 it uses bits 5 to 21 of the word; the worst case, 7 + 32 = 39
// bits, still fits.
bool PackedData::readBits(int n, uint32_t& out)
{
    uint64_t at = static_cast<uint64_t>(bytePosition) * 8 + bitPosition;
    // Checked before anything moves, so a failed read leaves the position unchanged and callers
    // can rely on out being 0.
    if (at + n > static_cast<uint64_t>(size()) * 8) {
        fail();
        out = 0;
        return false;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(Array<char>::data()) + bytePosition;
    uint64_t word = loadLittle64(p, size() - bytePosition);
    out = static_cast<uint32_t>(word >> bitPosition) & lowMask(n);
    at += n;
    bytePosition = static_cast<uint32_t>(at >> 3);
    bitPosition = static_cast<int>(at & 7);
    return true;
}

// Shifts fix the byte order whatever the machine's own order is: 0x01020304 is stored as 04 03 02
// 01.
void PackedData::writeWord(uint32_t value)
{
    char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
    reserveAhead(*this, 4);
    insert(end(), bytes, bytes + 4);
    bitCount += 32;
    bytePosition = static_cast<uint32_t>(size());
    bitPosition = 0;
}

bool PackedData::readWord(uint32_t& out)
{
    // Byte-mode values start on a byte boundary; a position inside a byte is refused, not rounded.
    if (bitPosition != 0 || static_cast<uint64_t>(bytePosition) + 4 > size()) {
        fail();
        out = 0;
        return false;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(Array<char>::data()) + bytePosition;
    // The bytes are read as unsigned, as a negative char would set all the higher bits when
    // widened.
    out = p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
          (static_cast<uint32_t>(p[3]) << 24);
    bytePosition += 4;
    return true;
}

// Widths below 32 store exactly that many low bits, so the caller must pick a width that holds the
// value: 9 in 3 bits comes back as 1. Width 32 puts one flag bit in front and then 16 or 32 bits.
void PackedData::writeRawInt(uint32_t value, int bits, bool isSigned)
{
    if (!bitMode) {
        writeWord(value);
        return;
    }
    if (!validWidth(bits)) {
        fail();
        return;
    }
    if (bits < 32) {
        writeBits(value, bits);
        return;
    }
    // The range depends on the signedness because the reader widens the 16 bits accordingly. 40000
    // takes 17 bits as unsigned but 33 as signed, so both sides must agree on isSigned as well as
    // on the width.
    bool shortForm = isSigned ? (static_cast<int32_t>(value) >= -32768 && static_cast<int32_t>(value) <= 32767)
                              : value <= 65535u;
    if (shortForm) {
        // Flag and value go out in one write: the flag is the lowest bit and is therefore read
        // first. For 5 the field is 1 | (5 << 1) = 11.
        writeBits(1u | ((value & 0xFFFFu) << 1), 17);
    } else {
        writeBits(0, 1);
        writeBits(value, 32);
    }
}

uint32_t PackedData::readRawInt(int bits, bool isSigned)
{
    uint32_t value = 0;
    if (!bitMode) {
        readWord(value);
        return value;
    }
    if (!validWidth(bits)) {
        fail();
        return 0;
    }
    if (bits < 32) {
        if (!readBits(bits, value))
            return 0;
        return isSigned ? signExtend(value, bits) : value;
    }
    // The flag is consumed before the value is known to be complete, so the start is kept for
    // stepping back.
    uint32_t savedByte = bytePosition;
    int savedBit = bitPosition;
    uint32_t flag;
    if (!readBits(1, flag))
        return 0;
    int width = flag ? 16 : 32;
    if (!readBits(width, value)) {
        // A truncated value leaves the position where the value began.
        bytePosition = savedByte;
        bitPosition = savedBit;
        return 0;
    }
    return isSigned ? signExtend(value, width) : value;
}

// Guards the resizes against a damaged count. The product is taken in 64 bits so that it cannot
// wrap, and a negative count is refused. For example, 1000 ints in bit mode need at least 17000
// remaining bits.
bool PackedData::countFits(int count, uint32_t bitsPerElement)
{
    if (count >= 0 && static_cast<uint64_t>(count) * bitsPerElement <= getRemainingBits())
        return true;
    fail();
    return false;
}

// ---- values ----

void PackedData::writeInt(int value, int bits, bool reliable)
{
    if (delta())
        deltaTarget()->recordInt(static_cast<uint32_t>(value), bits, true, reliable);
    else
        writeRawInt(static_cast<uint32_t>(value), bits, true);
}

int PackedData::readInt(int bits)
{
    if (delta())
        return static_cast<int>(deltaTarget()->answerInt(bits, true));
    return static_cast<int>(readRawInt(bits, true));
}

void PackedData::writeUnsigned(unsigned value, int bits, bool reliable)
{
    if (delta())
        deltaTarget()->recordInt(value, bits, false, reliable);
    else
        writeRawInt(value, bits, false);
}

unsigned PackedData::readUnsigned(int bits)
{
    if (delta())
        return deltaTarget()->answerInt(bits, false);
    return readRawInt(bits, false);
}

void PackedData::writeFloat(float value, bool reliable)
{
    if (delta()) {
        deltaTarget()->recordFloat(value, reliable);
        return;
    }
    if (!bitMode) {
        writeWord(floatBits(value));
        return;
    }
    // The range test comes first: converting NaN or a huge value to int is
    // undefined.
    if (value >= -32768.0f && value <= 32767.0f) {
        int whole = static_cast<int>(value);
        // Only values that survive the trip through int take the short form: 3.0 costs 17 bits,
        // 2.5 costs 33. Minus zero compares equal to zero and reads back as plain zero.
        if (static_cast<float>(whole) == value) {
            writeBits(1u | ((static_cast<uint32_t>(whole) & 0xFFFFu) << 1), 17);
            return;
        }
    }
    writeBits(0, 1);
    writeBits(floatBits(value), 32);
}

// The flag decides how the bits are understood: 16 bits are a signed whole number to convert, 32
// bits are the float's own pattern.
float PackedData::readFloat()
{
    if (delta())
        return deltaTarget()->answerFloat();
    uint32_t bits = 0;
    if (!bitMode) {
        readWord(bits);
        return bitsFloat(bits);
    }
    uint32_t savedByte = bytePosition;
    int savedBit = bitPosition;
    uint32_t flag;
    if (!readBits(1, flag))
        return 0.0f;
    if (!readBits(flag ? 16 : 32, bits)) {
        // As in readRawInt, a value cut off after its flag is put back as a whole.
        bytePosition = savedByte;
        bitPosition = savedBit;
        return 0.0f;
    }
    if (flag)
        return static_cast<float>(static_cast<int32_t>(signExtend(bits, 16)));
    return bitsFloat(bits);
}

void PackedData::writeDouble(double value, bool reliable)
{
    if (delta()) {
        deltaTarget()->recordDouble(value, reliable);
        return;
    }
    // Doubles have no short form: they take 64 bits in either mode, low half first, and readDouble
    // joins the halves in that order.
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (bitMode) {
        writeBits(static_cast<uint32_t>(bits), 32);
        writeBits(static_cast<uint32_t>(bits >> 32), 32);
    } else {
        writeWord(static_cast<uint32_t>(bits));
        writeWord(static_cast<uint32_t>(bits >> 32));
    }
}

double PackedData::readDouble()
{
    if (delta())
        return deltaTarget()->answerDouble();
    // Both halves must be there; a half read would leave the position inside
    // the value.
    if (getRemainingBits() < 64) {
        fail();
        return 0.0;
    }
    uint32_t low = 0;
    uint32_t high = 0;
    if (bitMode) {
        readBits(32, low);
        readBits(32, high);
    } else {
        readWord(low);
        readWord(high);
    }
    uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

void PackedData::writeBool(bool value, bool reliable)
{
    if (delta())
        deltaTarget()->recordBool(value, reliable);
    else if (bitMode)
        writeBits(value ? 1u : 0u, 1);
    else
        writeWord(value ? 1u : 0u);
}

bool PackedData::readBool()
{
    if (delta())
        return deltaTarget()->answerBool();
    // Stays 0 when the read fails, so a missing bool is false. In byte mode any nonzero word
    // counts as true.
    uint32_t value = 0;
    if (bitMode)
        readBits(1, value);
    else
        readWord(value);
    return value != 0;
}

void PackedData::writeByte(char value, bool reliable)
{
    if (delta()) {
        // Recorded as a signed 8-bit int, and readByte asks for the same width and signedness; the
        // two must change together.
        deltaTarget()->recordInt(static_cast<uint32_t>(static_cast<int>(value)), 8, true, reliable);
        return;
    }
    if (bitMode) {
        writeBits(static_cast<unsigned char>(value), 8);
        return;
    }
    reserveAhead(*this, 1);
    push_back(value);
    bitCount += 8;
    bytePosition = static_cast<uint32_t>(size());
    bitPosition = 0;
}

char PackedData::readByte()
{
    if (delta())
        return static_cast<char>(deltaTarget()->answerInt(8, true));
    if (bitMode) {
        uint32_t value = 0;
        readBits(8, value);
        return static_cast<char>(value);
    }
    if (bitPosition != 0 || bytePosition >= size()) {
        fail();
        return 0;
    }
    return (*this)[bytePosition++];
}

// Writes no length, so the reader has to know it. A length of 0 or less writes nothing.
void PackedData::writeBytes(const void* address, int length)
{
    const char* bytes = static_cast<const char*>(address);
    for (int i = 0; i < length; ++i)
        writeByte(bytes[i]);
}

void PackedData::writeString(const String& value, bool reliable)
{
    if (delta()) {
        deltaTarget()->recordString(value, reliable);
        return;
    }
    // The 0 byte ends the text on the reading side; anything after an
    // embedded 0 would be read as the following values.
    for (char c : value) {
        if (c == 0)
            break;
        writeByte(c);
    }
    writeByte(0);
}

String PackedData::readString()
{
    if (delta())
        return deltaTarget()->answerString();
    String text;
    while (true) {
        // The flag is cleared around each byte because only a fresh failure may end the text. If
        // an older failure stayed visible, every string after it would stop at its first byte. The
        // older failure is then merged back in.
        bool wasFailed = failed;
        failed = false;
        char c = readByte();
        bool ended = failed;
        failed = failed || wasFailed;
        if (ended || c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

// Below 256 a set flag and 8 bits make 9 bits. Larger counts put a clear flag before a 32-bit int
// with its own short form, so 300 costs 1 + 17 = 18 bits and 40000 costs 1 + 33 = 34.
void PackedData::writeCount(unsigned value)
{
    if (!bitMode) {
        writeWord(value);
        return;
    }
    if (value < 256) {
        writeBits(1u | (value << 1), 9);
        return;
    }
    writeBits(0, 1);
    writeRawInt(value, 32, true);
}

int PackedData::readCount()
{
    uint32_t value = 0;
    if (!bitMode) {
        readWord(value);
        return static_cast<int>(value);
    }
    uint32_t savedByte = bytePosition;
    int savedBit = bitPosition;
    uint32_t flag;
    if (!readBits(1, flag))
        return 0;
    // The old flag is set aside so that the test below sees only whether this count was cut short;
    // a success puts it back.
    bool wasFailed = failed;
    failed = false;
    if (flag)
        readBits(8, value);
    else
        value = readRawInt(32, true);
    if (failed) {
        // A truncated count leaves the position where the count began.
        bytePosition = savedByte;
        bitPosition = savedBit;
        return 0;
    }
    failed = wasFailed;
    return static_cast<int>(value);
}

void PackedData::writeIntArray(const Array<int>& values, bool reliable)
{
    if (delta()) {
        deltaTarget()->recordIntArray(values, reliable);
        return;
    }
    writeCount(static_cast<unsigned>(values.size()));
    // Elements use the 32-bit form, 17 or 33 bits each in bit mode. The minimum of 17 that
    // readIntArray passes to countFits depends on this.
    for (int value : values)
        writeRawInt(static_cast<uint32_t>(value), 32, true);
}

void PackedData::readIntArray(Array<int>& values)
{
    if (delta()) {
        deltaTarget()->answerIntArray(values);
        return;
    }
    values.clear();
    int count = readCount();
    // A stream that had already failed also ends here, with the array empty. If the data runs out
    // later, the elements that cannot be read become 0 and the stream is marked failed.
    if (failed || !countFits(count, bitMode ? 17 : 32))
        return;
    values.resize(count);
    for (int& value : values)
        value = static_cast<int>(readRawInt(32, true));
}

void PackedData::writeStringArray(const Array<String>& values, bool reliable)
{
    if (delta()) {
        deltaTarget()->recordStringArray(values, reliable);
        return;
    }
    writeCount(static_cast<unsigned>(values.size()));
    for (const String& value : values)
        writeString(value);
}

void PackedData::readStringArray(Array<String>& values)
{
    if (delta()) {
        deltaTarget()->answerStringArray(values);
        return;
    }
    int count = readCount();
    // Every string costs at least its terminating byte.
    if (failed || !countFits(count, 8)) {
        values.clear();
        return;
    }
    // Old elements need no clearing, as each one is assigned below. If the data runs out, the
    // remaining strings are empty and the stream is marked failed.
    values.resize(count);
    for (String& value : values)
        value = readString();
}

void PackedData::writeBitArray(const BitArray& values, bool reliable)
{
    if (delta()) {
        deltaTarget()->recordBitArray(values, reliable);
        return;
    }
    writeCount(static_cast<unsigned>(values.size()));
    if (!bitMode) {
        for (bool bit : values)
            writeWord(bit ? 1u : 0u);
        return;
    }
    // Up to 32 bits a write, the first in the lowest bit: the same stream as
    // one bit a write.
    const size_t n = values.size();
    // 70 bits go out as chunks of 32, 32 and 6.
    for (size_t at = 0; at < n; at += 32) {
        const int chunk = static_cast<int>(std::min<size_t>(32, n - at));
        uint32_t word = 0;
        for (int k = 0; k < chunk; ++k)
            if (values[at + static_cast<size_t>(k)])
                word |= 1u << k;
        writeBits(word, chunk);
    }
}

void PackedData::readBitArray(BitArray& values, bool resize)
{
    if (delta()) {
        deltaTarget()->answerBitArray(values, resize);
        return;
    }
    int count = readCount();
    if (failed || !countFits(count, bitMode ? 1 : 32)) {
        // Without resize, a refused count leaves the caller's array untouched.
        if (resize)
            values.clear();
        return;
    }
    if (resize) {
        values.clear();
        values.resize(count, false);
    }
    size_t n = static_cast<size_t>(count);
    if (bitMode) {
        // The count fits, so no chunk runs past the end.
        for (size_t at = 0; at < n; at += 32) {
            const int chunk = static_cast<int>(std::min<size_t>(32, n - at));
            uint32_t word = 0;
            readBits(chunk, word);
            // Without resize the array may be shorter than the count. The whole chunk is still
            // consumed, so the next value starts at the right bit, but only the part that fits is
            // stored.
            const size_t stored = std::min(values.size(), at + static_cast<size_t>(chunk));
            for (size_t i = at; i < stored; ++i)
                values[i] = ((word >> (i - at)) & 1u) != 0;
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            uint32_t bit = 0;
            readWord(bit);
            if (i < values.size())
                values[i] = bit != 0;
        }
    }
    // Runs only when the array is longer than the count, so no old bits survive behind the ones
    // just read.
    for (size_t i = n; i < values.size(); ++i)
        values[i] = false;
}

// ---- objects ----

void PackedData::writeObjectStart(int id)
{
    if (delta())
        deltaTarget()->recordObjectStart(id);
    else
        writeRawInt(static_cast<uint32_t>(id), 32, true);
}

int PackedData::readObjectStart()
{
    if (delta())
        return deltaTarget()->answerObjectStart();
    return static_cast<int>(readRawInt(32, true));
}

void PackedData::writeObjectEnd()
{
    if (delta())
        deltaObject->closeInnermostObject();
}

void PackedData::readObjectEnd()
{
    if (delta())
        deltaObject->closeInnermostObject();
}

// Outside delta mode this is just a presence flag, one bit or one word, and fallbackBaseline is
// not used.
void PackedData::writeOptionalObjectStart(bool present, PackedDataObject* fallbackBaseline)
{
    if (delta()) {
        deltaTarget()->recordOptionalObjectStart(present, fallbackBaseline);
        return;
    }
    if (bitMode)
        writeBits(present ? 1u : 0u, 1);
    else
        writeWord(present ? 1u : 0u);
}

bool PackedData::readOptionalObjectStart(PackedDataObject* fallbackBaseline)
{
    if (delta())
        return deltaTarget()->answerOptionalObjectStart(fallbackBaseline);
    uint32_t present = 0;
    if (bitMode)
        readBits(1, present);
    else
        readWord(present);
    return present != 0;
}

void PackedData::writeOptionalObjectEnd()
{
    if (delta())
        deltaObject->closeInnermostObject();
}

void PackedData::readOptionalObjectEnd()
{
    if (delta())
        deltaObject->closeInnermostObject();
}

// ---- delta mode ----

PackedDataObject* PackedData::deltaTarget()
{
    return deltaObject->getInnermostObject();
}

// An object left from an earlier pass is reset and used again; the pool is asked only when there
// is none. The stamps are copied here, so the owner must set them before the pass begins.
void PackedData::prepareDeltaObject(PackedDataObject* baseline, bool useChangeTree)
{
    if (deltaObject)
        deltaObject->reset();
    else
        deltaObject = PackedDataObject::takeFromPool();
    deltaObject->stream = this;
    deltaObject->baseline = baseline;
    deltaObject->currentStamp = currentStamp;
    deltaObject->acknowledgedStamp = acknowledgedStamp;
    deltaObject->useChangeTree = useChangeTree;
}

void PackedData::beginDeltaWrite(PackedDataObject* baseline, bool useChangeTree)
{
    if (!bitMode)
        return;
    deltaMode = true;
    prepareDeltaObject(baseline, useChangeTree);
}

void PackedData::endDeltaWrite(bool write)
{
    if (!bitMode || !deltaMode)
        return;
    // Switched off before writeObject, so that values it writes through this stream reach the
    // buffer instead of being recorded again.
    deltaMode = false;
    // With write false nothing reaches the buffer, but the recorded values stay in deltaObject for
    // hasObjectChanged or takeObject.
    if (write && deltaObject)
        deltaObject->writeObject();
}

void PackedData::beginDeltaRead(PackedDataObject* baseline, bool useChangeTree)
{
    if (!bitMode)
        return;
    deltaMode = true;
    prepareDeltaObject(baseline, useChangeTree);
    // Needs the stream and baseline links set just above, and runs before the caller asks for the
    // first value.
    deltaObject->readMask();
}

// The object with its values is kept, so the caller can still take it as the next baseline.
void PackedData::endDeltaRead()
{
    if (bitMode)
        deltaMode = false;
}

bool PackedData::hasObjectChanged()
{
    if (!deltaObject)
        return false;
    // The changes are worked out first, as the count below depends on them.
    deltaObject->computeChanges();
    return deltaObject->countChangedParms() > 0;
}

PackedDataObject* PackedData::takeObject()
{
    // Once the pointer is gone, delta() is false and values go to the buffer directly until
    // another pass begins.
    PackedDataObject* object = deltaObject;
    deltaObject = nullptr;
    // Kept as a baseline, it must not point at this stream or at the
    // baseline it was compared with, which its owner is about to replace.
    if (object)
        object->detachLinks();
    return object;
}

// ---- append ----

void PackedData::appendData(PackedData& source, int first, int last)
{
    // Appending to itself could move the buffer that bytes points into, and would reset this
    // stream's own position; a temporary copy avoids both.
    if (&source == this) {
        PackedData copy(source);
        appendData(copy, first, last);
        return;
    }
    int sourceSize = source.getSize();
    if (last == -1)
        last = sourceSize - 1;
    source.resetPosition();
    // first may be last + 1, which is an empty range, so appending all of an empty source is
    // accepted and adds nothing.
    if (first < 0 || last >= sourceSize || first > last + 1) {
        logError(formatString("PackedData: cannot append bytes %d..%d of %d", first, last, sourceSize));
        return;
    }
    const char* bytes = source.getData();
    if (source.bitMode) {
        // Stops before the last byte, which may be only partly filled and is handled on its own
        // below.
        for (int i = first; i < last; ++i)
            writeByte(bytes[i]);
        if (last < first)
            return;
        if (last == sourceSize - 1) {
            // The number of used bits in the final byte: 17 bits in 3 bytes give 17 - 24 + 8 = 1.
            // Copying only those lets the next value follow directly, with no padding between. A
            // result outside 1..8 means bitCount does not match the size, and the whole byte is
            // taken.
            int64_t validBits = static_cast<int64_t>(source.bitCount) - 8 * static_cast<int64_t>(sourceSize) + 8;
            if (validBits < 1 || validBits > 8)
                validBits = 8;
            writeUnsigned(static_cast<unsigned char>(bytes[last]), static_cast<int>(validBits));
        } else {
            writeByte(bytes[last]);
        }
        return;
    }
    // A whole byte-mode source going into a stream with no counted bits is copied in one step.
    // Only bytes and bit count are taken over; the modes stay, and the position is left at the
    // start.
    if (first == 0 && bitCount == 0 && sourceSize > 0 && last == sourceSize - 1) {
        Array<char>::operator=(source);
        bitCount = source.bitCount;
        bytePosition = 0;
        bitPosition = 0;
        return;
    }
    for (int i = first; i <= last; ++i)
        writeByte(bytes[i]);
}

// ---- bit fields ----

void packBits(int value, int bits, int shift, int& target)
{
    if (bits <= 0 || shift < 0 || shift > 31)
        return;
    uint32_t field = (static_cast<uint32_t>(value) & lowMask(bits)) << shift;
    target = static_cast<int>(static_cast<uint32_t>(target) | field);
}

void unpackBits(int source, int bits, int shift, int& out)
{
    if (bits <= 0 || shift < 0 || shift > 31) {
        out = 0;
        return;
    }
    // Shifting a negative source brings in copies of the sign bit, which the mask removes: -1 with
    // 4 bits at shift 28 gives 15. Fields narrower than 32 bits therefore come back non-negative,
    // and a packed negative number is not restored.
    out = static_cast<int>(static_cast<uint32_t>(source >> shift) & lowMask(bits));
}
