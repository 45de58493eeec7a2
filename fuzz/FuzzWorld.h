#pragma once
// The world every fuzz target of one process reads into, made once at the
// first input: the shipped data pack on the test engine with a temporary
// user folder, the capturing transport (nothing leaves the process), the
// real Server with a running multiplayer game, a network peer brought into
// it by the handshake's own messages, and the program's own client side
// (client game, link, hooks, shell, a new character) joined to a server
// address that only this world speaks for.
//
// Inputs are plain messages: the world scrambles them as the wire carries
// them before the receiver unscrambles them, so the fuzzer works on the
// fields themselves (the scrambler has its own target).
#include <memory>
#include <optional>
#include <vector>

#include "client/ProgramClientWorld.h"
#include "client/ServerPeerTestWorld.h"

// The capturing transport (nothing leaves the process) that never asks a
// name server either: a host name an input gives is an address only when
// written as one.
class FuzzTransport : public CapturingNetworkSystem {
  protected:
    bool lookUpHost(const String& hostName, uint32_t& out) const override
    {
        return parseAddressText(hostName, out);
    }
};

class FuzzWorld {
  public:
    // Ends the process, with the reason on stderr, when the world cannot be
    // made: no input can be read without it.
    static FuzzWorld* get();

    FuzzWorld() = default;
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;
    ~FuzzWorld();

    Server& server() { return *peers.w.server; }
    Client& client() { return *peers.w.client; }
    CapturingNetworkSystem& transport() { return peers.w.captured(); }

    // The peer's record in the game, entered again when an input took it
    // out; null when it cannot enter.
    ClientData* peerRecord();
    // A message from the peer (or from an address of the peer's host that
    // the server does not know yet) as it arrives.
    void fromPeer(const PackedData& plain, const NetAddress& from);
    void fromPeer(const PackedData& plain) { fromPeer(plain, peer.address); }

    // The client in the game with this world's server address; joined
    // again when an input ended the game. False when it cannot join.
    bool clientInGame();
    // A message from the client's server as it arrives.
    void toClient(const PackedData& plain);
    // The client with a player asks this world's server address to join
    // (state Joining).
    void askToJoin();

    // What one input left behind that the next must not see: log lines and
    // captured datagrams.
    void settle();

    // Real ServerData messages (whole, unscrambled) the server wrote for the
    // peer in some world steps.
    std::vector<PackedData> peerSnapshots(int steps);

    ServerPeerTestWorld peers;
    TestPeer peer;
    NetAddress serverAddress = testAddress("127.0.0.1", 40100);
    static constexpr uint32_t clientId = 77;
    static constexpr uint32_t peerId = 78;
    // The client's own Connect, as its writers made it.
    PackedData clientConnect;

  private:
    bool make();
    bool enterPeer();
    bool connectClient();
    WorldSettings worldSettings() const;

    SpawnSystem spawns;
    std::optional<ScopedValue<Client*>> ownClient;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    AppClientHooks hooks;
    ClientShell shell;
};

// A message whose id and payload come from writers, for seeds.
PackedData fuzzMessage(int id, const std::function<void(PackedData&)>& payload);
