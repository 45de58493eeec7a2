#pragma once
// Every process-wide pointer of the network library, in one place: each
// system is made by the system factory and null before and after.
class MasterServerClient;
class NetworkSystem;

extern NetworkSystem* gNetworkSystem;
extern MasterServerClient* gMasterServerClient;
