#pragma once
// One message waiting in the transport's in-process queue.
#include "core/PackedData.h"
#include "net/NetAddress.h"

struct SavedPackedData {
    PackedData data;   // a copy of the bytes and the bit-packed flag
    int port = 0;      // destination port, host order
    NetAddress sender; // the sending socket's bound address
};
