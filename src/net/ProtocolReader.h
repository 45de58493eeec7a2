#pragma once
// Reads the fields of one received message and holds the peer to the
// protocol's limits (Protocol.h). The first count, index or string out of
// bounds refuses the message; so does a field past its end. The caller reads
// every field into plain values first and calls finish(): only when it
// answers true is anything applied, so a bad message is dropped whole, with
// exactly one log line naming the message and the reason.
#include <cstdint>

#include "core/PackedData.h"
#include "core/Position.h"
#include "core/String.h"

class MessageReader {
  public:
    MessageReader(PackedData& data, int messageId);

    int readInt(int bits) { return data.readInt(bits); }
    unsigned readUnsigned(int bits) { return data.readUnsigned(bits); }
    bool readBool() { return data.readBool(); }
    float readFloat() { return data.readFloat(); }
    // Refuses a value that is not a finite number.
    float readFiniteFloat(const char* what);
    // Refuses a value outside first..last.
    int readIntInRange(int bits, int first, int last, const char* what);
    // Refuses a text longer than maxLength or without its 0 byte.
    String readString(int maxLength, const char* what);
    // The stream's Position form: int(32) level, float x, float y. Refuses a
    // level below -1 or a coordinate that is not a finite number.
    Position readPosition(const char* what);
    // A count of int(bits), refused when above max or when the message has
    // too few bits left for that many elements of at least the given size
    // (bit-packed and byte mode sizes; not checked inside a delta record,
    // whose values come partly from the baseline).
    int readCount(int bits, int max, uint32_t minBitsPacked, uint32_t minBitsBytes, const char* what);
    // The same checks for a count read otherwise (an object's id); 0 when
    // refused.
    int checkCount(int count, int max, uint32_t minBitsPacked, uint32_t minBitsBytes, const char* what);

    // Marks the message refused; the first reason is the one logged.
    void refuse(const String& reason);
    // Nothing refused and no read past the end.
    bool isGood() const { return !refused && !data.hasFailed(); }
    // isGood(); on the first false answer logs the message's one line.
    bool finish();

    PackedData& data;

  private:
    int messageId;
    bool refused = false;
    bool logged = false;
    String reason;
};

// Rewinds a received message, switches it to bit-packed mode and reads its
// id. False, with one log line, when the message is empty or its id is not
// one of the protocol's (above 20).
bool readMessageId(PackedData& message, int& id);
