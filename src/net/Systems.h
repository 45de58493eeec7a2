#pragma once
// Every process-wide pointer of the network library, in one place: each
// system is made by the system factory and null before and after.
class MasterServerClient;
class NetworkSystem;

// All of them live in one object, gNetSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct NetSystems {
    NetworkSystem* networkSystem = nullptr;
    MasterServerClient* masterServerClient = nullptr;
    // The master-server client the console commands act on
    // (MasterServerClient.h).
    MasterServerClient* masterServerCommandTarget = nullptr;
};
extern NetSystems gNetSystems;

inline NetworkSystem*& gNetworkSystem = gNetSystems.networkSystem;
inline MasterServerClient*& gMasterServerClient = gNetSystems.masterServerClient;
