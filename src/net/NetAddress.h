#pragma once
// An IPv4 endpoint as the socket calls take it. Port and address are kept in
// network byte order so the value can be handed to the OS unchanged; use
// NetworkSystem::getAddressPort / setAddressPort for the host-order port.
//
// Family 1 marks an in-process address: whatever the transport's mode, a
// message sent to it goes through the in-process queue, and a reply to a
// message taken from that queue goes back the same way.
#include <cstdint>

enum NetAddressFamily : uint8_t {
    NetFamilyNone = 0,
    NetFamilyInProcess = 1,
    NetFamilyInternet = 2,
};

struct NetAddress {
    uint8_t family = NetFamilyNone;
    uint16_t port = 0;    // network byte order
    uint32_t address = 0; // network byte order
};
