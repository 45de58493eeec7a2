/*
 * Reads fields from a PackedData stream and remembers the first reason to refuse them. A bad field
 * throws nothing: the read returns a plain fallback value, the caller may read on, and finish()
 * reports the failure at the end. readMessageId runs before this and leaves the stream right
 * behind the id, where a MessageReader takes over.
 */
#include "net/ProtocolReader.h"

#include <cmath>

#include "core/LogSystem.h"
#include "net/Protocol.h"

MessageReader::MessageReader(PackedData& data, int messageId) : data(data), messageId(messageId) {}

// A refused value comes back as first, so -2 in the range -1..100 gives -1. If the stream had
// already failed, the raw value is returned unchecked, so ask isGood() before using it as an
// index.
int MessageReader::readIntInRange(int bits, int first, int last, const char* what)
{
    int value = data.readInt(bits);
    if (isGood() && (value < first || value > last)) {
        refuse(formatString("%s %d outside %d..%d", what, value, first, last));
        return first;
    }
    return value;
}

float MessageReader::readFiniteFloat(const char* what)
{
    float value = data.readFloat();
    if (isGood() && !std::isfinite(value)) {
        refuse(formatString("%s is not a number", what));
        return 0.0f;
    }
    return value;
}

String MessageReader::readString(int maxLength, const char* what)
{
    if (!isGood())
        return String();
    String text = data.readString();
    // Refusing here gives the log line a more exact reason than the "ends early" of finish().
    if (data.hasFailed()) {
        refuse(formatString("%s not terminated", what));
        return String();
    }
    if (static_cast<int>(text.size()) > maxLength) {
        refuse(
            formatString("%s of %d characters (at most %d)", what, static_cast<int>(text.size()), maxLength));
        return String();
    }
    return text;
}

Position MessageReader::readPosition(const char* what)
{
    int level = data.readInt(32);
    float x = data.readFloat();
    float y = data.readFloat();
    if (!isGood())
        return Position();
    // Level -1 passes, as the form of an invalid position, but its coordinates must still be
    // finite.
    if (level < -1 || !std::isfinite(x) || !std::isfinite(y)) {
        refuse(formatString("%s is no place", what));
        return Position();
    }
    return Position(level, Vector2(x, y));
}

int MessageReader::readCount(int bits, int max, uint32_t minBitsPacked, uint32_t minBitsBytes,
                             const char* what)
{
    return checkCount(data.readInt(bits), max, minBitsPacked, minBitsBytes, what);
}

int MessageReader::checkCount(int count, int max, uint32_t minBitsPacked, uint32_t minBitsBytes,
                              const char* what)
{
    if (!isGood())
        return 0;
    if (count < 0 || count > max) {
        refuse(formatString("%s %d outside 0..%d", what, count, max));
        return 0;
    }
    if (!data.deltaMode) {
        // The product is taken in 64 bits so that it cannot wrap, and count is known not to be
        // negative by now. Ten bit-packed sounds need 10 * 102 = 1020 bits; with 1000 left they
        // are refused.
        uint64_t least = static_cast<uint64_t>(count) * (data.bitMode ? minBitsPacked : minBitsBytes);
        if (least > data.getRemainingBits()) {
            refuse(formatString("%s %d larger than the message", what, count));
            return 0;
        }
    }
    return count;
}

void MessageReader::refuse(const String& text)
{
    // Later refusals often only follow from the first, so its reason is kept.
    if (refused)
        return;
    refused = true;
    reason = text;
}

bool MessageReader::finish()
{
    if (isGood())
        return true;
    if (!logged) {
        logged = true;
        const String why = refused ? reason : String("ends early");
        logDeveloper(formatString("Dropped %s message: %s\n", getMessageName(messageId), why.c_str()));
    }
    return false;
}

bool readMessageId(PackedData& message, int& id)
{
    message.resetPosition();
    message.bitMode = true;
    // id is set even when the answer is false, so callers must check the answer first.
    id = static_cast<int>(message.readUnsigned(ProtocolIdBits));
    if (message.hasFailed()) {
        logDeveloper("Dropped message: no id\n");
        return false;
    }
    if (!findMessageInfo(id)) {
        logDeveloper(formatString("Dropped message: unknown id %d\n", id));
        return false;
    }
    return true;
}
