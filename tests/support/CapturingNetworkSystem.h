#pragma once
// A transport whose datagrams go to a list instead of the wire: what was sent
// where, in order. Receiving hands the captured datagrams back, oldest first,
// to any socket. No OS socket is made; addresses are parsed as the real
// backend parses them.
#include <algorithm>
#include <deque>
#include <vector>

#include "net/PosixNetworkSystem.h"

class CapturingNetworkSystem : public PosixNetworkSystem {
  public:
    struct Datagram {
        NetAddress to;
        std::vector<char> bytes;
    };

    void closeSocketHandle(int) override {}

    std::deque<Datagram> sent;
    // When set, every datagram send fails.
    bool failSends = false;
    // Socket set-up steps that fail.
    bool failCreate = false;
    bool failBroadcast = false;
    bool failBuffers = false;
    bool failBind = false;
    // When set, sends are counted but not kept (benchmarks).
    bool discard = false;
    long long sentBytes = 0;

  protected:
    int createDatagramSocket() override { return failCreate ? -1 : nextHandle++; }
    bool setBroadcast(int) override { return !failBroadcast; }
    bool setBufferSizes(int, int, int) override { return !failBuffers; }
    bool bindSocket(int, const NetAddress&) override { return !failBind; }
    bool isReadable(int) override { return !sent.empty(); }
    int receiveDatagram(int, char* buffer, int capacity, NetAddress& from) override
    {
        if (sent.empty())
            return -1;
        Datagram next = std::move(sent.front());
        sent.pop_front();
        int length =
            static_cast<int>(next.bytes.size()) < capacity ? static_cast<int>(next.bytes.size()) : capacity;
        std::copy(next.bytes.begin(), next.bytes.begin() + length, buffer);
        from = next.to;
        return length;
    }
    bool sendDatagram(int, const NetAddress& to, const char* bytes, int length) override
    {
        if (failSends)
            return false;
        sentBytes += length;
        if (!discard)
            sent.push_back({to, std::vector<char>(bytes, bytes + length)});
        return true;
    }

  private:
    int nextHandle = 3;
};
