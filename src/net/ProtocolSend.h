#pragma once
// The one send step of both connection sides, and the scrambling of a
// message on its way to and from a network address.
//
// Scrambling hides the bytes after the id by XOR with a keystream drawn from
// random stream 3 seeded with the client id; doing it twice gives the
// original back. It is obfuscation, not protection. It runs before a message
// is split into pieces, so pieces carry scrambled bytes and the receiver
// unscrambles the reassembled message.
#include <cstdint>

#include "core/PackedData.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"

// Seconds until a connection must send something again; every send resets
// its keep-alive timer to this.
const float ProtocolKeepAliveSeconds = 10.0f;

// Scrambles (or unscrambles) everything after the 8-bit id with clientId as
// seed; the read position and written length stay as they were.
void scrambleMessage(PackedData& message, uint32_t clientId);

// For a received message whose id was read (readMessageId): unscrambles it
// when that id travels scrambled from sender (never in-process).
void unscrambleReceived(PackedData& message, int id, const NetAddress& sender, uint32_t clientId);

// Resets keepAliveTimer, then sends a copy of message to destination:
// scrambled after the id when its id is scrambled for that destination, in
// pieces when it is longer than one piece and goes to a network address, as
// one datagram (or through the in-process queue) otherwise. message itself
// is left as it was, so a kept message can be sent again. False when the
// transport could not send it (or is not there).
bool sendProtocolMessage(NetSocket& socket, const NetAddress& destination, const PackedData& message,
                         uint32_t clientId, float& keepAliveTimer);
