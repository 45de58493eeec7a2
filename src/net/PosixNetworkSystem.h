#pragma once
// The transport over BSD sockets: UDP over IPv4.
#include "net/NetworkSystem.h"

class PosixNetworkSystem : public NetworkSystem {
  public:
    ~PosixNetworkSystem() override = default;

    // Nothing to start on this platform; answers false as the transport
    // expects (nothing depends on it).
    bool platformInit() override { return false; }
    void platformShutdown() override {}
    void closeSocketHandle(int handle) override;

  protected:
    int createDatagramSocket() override;
    bool setBroadcast(int handle) override;
    bool setBufferSizes(int handle, int sendBytes, int receiveBytes) override;
    bool bindSocket(int handle, const NetAddress& address) override;
    bool isReadable(int handle) override;
    int receiveDatagram(int handle, char* buffer, int capacity, NetAddress& from) override;
    bool sendDatagram(int handle, const NetAddress& to, const char* bytes, int length) override;
    bool parseAddressText(const String& text, uint32_t& out) const override;
    bool lookUpHost(const String& hostName, uint32_t& out) const override;
    String getHostName() const override;
};
