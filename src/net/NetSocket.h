#pragma once
// One endpoint of the transport: the OS handle (-1 when none), the address it
// is bound to, and whether a handle is open. In local mode no handle is made;
// the bound address alone routes in-process messages to it.
#include "net/NetAddress.h"

struct NetSocket {
    int handle = -1;
    NetAddress address;
    bool open = false;
};
