#pragma once
// The connection tests' world: the shared server test world with the
// transport, the real Server as the world's connection, and a Client whose
// hooks record menus, messages and hints and write a new character.
//
// Peer helpers stand in for a client or a server on the network: they build
// messages as the other side writes them and hand them straight to the
// object under test with a chosen sender address; what the object sends
// goes through the capturing transport (useCapturingTransport).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <vector>

// The covenant table is read by the tests; complete before the world.
#include "server/covenants/Covenant.h"

#include "../support/CapturingNetworkSystem.h"
#include "../support/NetTestSystems.h"
#include "../support/RecordingClientHooks.h"
#include "../support/ServerTestWorld.h"
#include "client/Client.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/net/Server.h"

// A relayed join the test can read: the body is the joining address.
class TestMasterLink : public CountingServerMasterLink {
  public:
    bool decryptAssistedJoin(const NetAddress&, const Array<char>& body, NetAddress& out) override
    {
        PackedData data;
        data.bitMode = true;
        for (char c : body)
            data.push_back(c);
        data.resetPosition();
        return gNetworkSystem->readAddress(data, out);
    }
};

// Needs no transport, so fixtures may hold addresses as members.
inline NetAddress testAddress(const char* text, int port)
{
    NetAddress address;
    address.family = NetFamilyInternet;
    inet_pton(AF_INET, text, &address.address);
    NetworkSystem::setAddressPort(address, port);
    return address;
}

inline NetAddress inProcessAddress(int port)
{
    NetAddress address = testAddress("127.0.0.1", port);
    NetworkSystem::markInProcess(address);
    return address;
}

// A message as it arrives: id readable, rest scrambled for a network peer.
inline PackedData arriving(const PackedData& written, const NetAddress& sender, uint32_t clientId)
{
    PackedData message(written);
    const int id = static_cast<unsigned char>(message.getData()[0]);
    if (sender.family != NetFamilyInProcess && isScrambledMessage(id))
        scrambleMessage(message, clientId);
    message.resetPosition();
    return message;
}

inline PackedData joinMessage(const String& name, const String& password = String(), int word = ProtocolWord)
{
    JoinMessage join;
    join.protocolWord = word;
    join.playerName = name;
    join.dataRate = 10000;
    join.password = password;
    PackedData message;
    writeJoin(message, join);
    return message;
}

inline PackedData controlMessage(int id, uint32_t clientId)
{
    PackedData message;
    writeControlMessage(message, id, clientId);
    return message;
}

class ConnectionTestWorld {
  public:
    bool make()
    {
        if (!world.make())
            return false;
        if (!world.engine.start(TestSystem::Network))
            return false;
        server = std::make_unique<Server>();
        server->registerCommands();
        server->masterLink = &masterLink;
        gGame->setConnection(server.get());
        client = std::make_unique<Client>();
        client->registerCommands();
        client->setHooks(&hooks);
        // Lines for the server reach the client, as in the program.
        gCommandSystem->setServerCommandSink(client.get());
        return true;
    }
    ~ConnectionTestWorld()
    {
        if (gCommandSystem && gCommandSystem->getServerCommandSink() == client.get())
            gCommandSystem->setServerCommandSink(nullptr);
        client.reset();
        server.reset();
        if (gGame)
            gGame->setConnection(&world.connection);
    }

    // Sends go to a list (capturing) instead of sockets; call before
    // starting either side.
    CapturingNetworkSystem& useCapturingTransport()
    {
        auto* capturing = new CapturingNetworkSystem;
        setNetworkSystem(capturing);
        gNetworkSystem->registerUserVars();
        return *capturing;
    }
    CapturingNetworkSystem& captured() { return *static_cast<CapturingNetworkSystem*>(gNetworkSystem); }

    // The server with a running game on the test world.
    void startServer(bool multiplayer)
    {
        ASSERT_TRUE(server->startNetworking(multiplayer));
        server->gameRunning = true;
    }

    // Lets both sides answer until neither has anything left.
    void pump(int rounds = 8)
    {
        for (int i = 0; i < rounds; ++i) {
            server->receive(0.0f);
            client->receive();
        }
    }

    // A network peer's message handed to the server.
    void fromPeer(const NetAddress& peer, const PackedData& written, uint32_t clientId = 0)
    {
        PackedData message = arriving(written, peer, clientId);
        server->handleMessage(peer, message);
    }
    // A server's (or stranger's) message handed to the client.
    void toClient(const NetAddress& sender, const PackedData& written, uint32_t clientId = 0)
    {
        PackedData message = arriving(written, sender, clientId);
        client->handleMessage(sender, message);
    }

    // Ids of what the capturing transport sent to that address (any port
    // when anyPort), oldest first; the list is emptied.
    std::vector<int> sentIds(const NetAddress& to, bool anyPort = false)
    {
        std::vector<int> ids;
        auto& sent = captured().sent;
        for (auto it = sent.begin(); it != sent.end();) {
            const bool match =
                anyPort ? NetworkSystem::sameHost(it->to, to) : NetworkSystem::addressEquals(it->to, to);
            if (match) {
                ids.push_back(static_cast<unsigned char>(it->bytes[0]));
                it = sent.erase(it);
            } else {
                ++it;
            }
        }
        return ids;
    }
    // The JoinResponse codes sent to that address; the list is emptied.
    std::vector<int> joinResults(const NetAddress& to)
    {
        std::vector<int> results;
        auto& sent = captured().sent;
        for (auto it = sent.begin(); it != sent.end();) {
            if (!NetworkSystem::addressEquals(it->to, to)) {
                ++it;
                continue;
            }
            PackedData message;
            for (char c : it->bytes)
                message.push_back(c);
            int id = -1;
            if (readMessageId(message, id) && id == MessageJoinResponse) {
                JoinResponseMessage answer;
                if (readJoinResponse(message, answer, [](PackedData&) { return true; }))
                    results.push_back(answer.result);
            }
            it = sent.erase(it);
        }
        return results;
    }

    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }

    ServerTestWorld world;
    TestMasterLink masterLink;
    RecordingClientHooks hooks;
    std::unique_ptr<Server> server;
    std::unique_ptr<Client> client;
};
