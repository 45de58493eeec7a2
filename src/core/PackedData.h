#pragma once
// PackedData is the one serialisation container: every message, snapshot,
// event argument block and save file is a stream written field by field by
// one side and read back in the same order with the same widths by the
// other. The stream carries no description of itself.
//
// Two encodings, chosen by the owner (bitMode) before the first write:
// - byte mode (default): whole bytes, 4-byte values little-endian;
// - bit mode: values packed at bit granularity, least significant bit first,
//   with short forms for small numbers (a 32-bit int in -32768..32767 costs
//   17 bits, a count below 256 costs 9, a bool 1).
//
// Reading never leaves the buffer. A read that would pass the end returns 0
// (false, or the end of a string), leaves the position where it was and
// marks the stream failed; readers test hasFailed() once at the end of a
// record and refuse the whole record. Counts read from the stream are checked
// against the bits that remain before any array is resized.
//
// Delta mode (bit mode only): values are recorded into a PackedDataObject
// and compared with a baseline, and only the changed ones are written behind
// a change mask (see PackedDataObject.h). In byte mode the delta operations
// do nothing and every value goes to the buffer in full.
#include "core/Containers.h"
#include "core/String.h"

#include <cstdint>

class PackedData;
class PackedDataObject;

class PackedData : public Array<char> {
  public:
    PackedData() = default;
    // Copies bytes, positions, modes, bit count, stamps and the failed flag.
    // The copy never shares the delta object: one owner deletes it.
    PackedData(const PackedData& other);
    PackedData& operator=(const PackedData& other);
    ~PackedData();

    // Empties the buffer and turns every mode off; deletes the delta object.
    // The stamps keep their values.
    void clear();
    // Back to the first bit for a new read pass; clears the failed flag.
    void resetPosition();

    char* getData() { return Array<char>::data(); }
    const char* getData() const { return Array<char>::data(); }
    int getSize() const { return static_cast<int>(size()); }
    int getRemainingSize() const { return getSize() - static_cast<int>(bytePosition); }
    // Bits between the read position and the end of the buffer.
    uint32_t getRemainingBits() const;
    uint32_t getBitCount() const { return bitCount; }
    uint32_t getBytePosition() const { return bytePosition; }
    int getBitPosition() const { return bitPosition; }

    // True once a read passed the end, a count did not fit the data, or a
    // width was invalid: the record being read must be refused.
    bool hasFailed() const { return failed; }
    // For readers that find a bad index or value in an otherwise whole record.
    void markFailed() { failed = true; }

    // Appends source bytes first..last (last -1: up to the final byte).
    // Resets the source's read position.
    void appendData(PackedData& source, int first, int last = -1);

    void writeInt(int value, int bits, bool reliable = true);
    int readInt(int bits);
    void writeUnsigned(unsigned value, int bits, bool reliable = true);
    unsigned readUnsigned(int bits);
    void writeFloat(float value, bool reliable = true);
    float readFloat();
    void writeDouble(double value, bool reliable = true);
    double readDouble();
    void writeBool(bool value, bool reliable = true);
    bool readBool();
    void writeByte(char value, bool reliable = true);
    char readByte();
    void writeBytes(const void* address, int length);
    // The text ends at its first 0 byte.
    void writeString(const String& value, bool reliable = true);
    String readString();
    void writeCount(unsigned value);
    int readCount();
    void writeIntArray(const Array<int>& values, bool reliable = true);
    void readIntArray(Array<int>& values);
    void writeStringArray(const Array<String>& values, bool reliable = true);
    void readStringArray(Array<String>& values);
    void writeBitArray(const BitArray& values, bool reliable = true);
    // resize: the array takes the count's size first; otherwise surplus bits
    // are dropped and missing ones become false.
    void readBitArray(BitArray& values, bool resize);

    void writeObjectStart(int id);
    int readObjectStart();
    void writeObjectEnd();
    void readObjectEnd();
    void writeOptionalObjectStart(bool present, PackedDataObject* fallbackBaseline);
    bool readOptionalObjectStart(PackedDataObject* fallbackBaseline);
    void writeOptionalObjectEnd();
    void readOptionalObjectEnd();

    // Delta mode: bit mode only; otherwise nothing.
    void beginDeltaWrite(PackedDataObject* baseline, bool useChangeTree);
    void endDeltaWrite(bool write);
    void beginDeltaRead(PackedDataObject* baseline, bool useChangeTree);
    void endDeltaRead();
    bool hasObjectChanged();
    // Detaches the delta object; the caller owns it (null when none).
    PackedDataObject* takeObject();

    // Set by the owner before the first write or read.
    bool bitMode = false;
    // While true, values go to the buffer even in delta mode.
    bool rawAccess = false;
    // Set by the delta operations.
    bool deltaMode = false;
    // Owned until takeObject.
    PackedDataObject* deltaObject = nullptr;
    int currentStamp = -1;
    int acknowledgedStamp = -1;

  private:
    bool delta() const { return deltaMode && !rawAccess && deltaObject; }
    // The open object that the next value belongs to.
    PackedDataObject* deltaTarget();
    // Resets or takes the delta object for a new pass.
    void prepareDeltaObject(PackedDataObject* baseline, bool useChangeTree);
    void fail();

    // Bit-mode primitives; n is 1..32.
    void writeBits(uint32_t value, int n);
    // False (and nothing read) when fewer than n bits remain.
    bool readBits(int n, uint32_t& out);
    void writeWord(uint32_t value);
    bool readWord(uint32_t& out);
    void writeRawInt(uint32_t value, int bits, bool isSigned);
    uint32_t readRawInt(int bits, bool isSigned);
    // Minimum cost of one element in the current mode, for count checks.
    bool countFits(int count, uint32_t bitsPerElement);

    uint32_t bytePosition = 0;
    int bitPosition = 0;
    uint32_t bitCount = 0;
    bool failed = false;
};

// target |= (value & (2^bits - 1)) << shift
void packBits(int value, int bits, int shift, int& target);
// out = (source >> shift) & (2^bits - 1)
void unpackBits(int source, int bits, int shift, int& out);
