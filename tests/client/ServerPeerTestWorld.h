#pragma once
// The server's per-tick tests: the connection test world with a running
// multiplayer game and peers brought into the world (state 4) by the
// handshake's own messages. A peer's frames are written as a client writes
// them, against the peer's own kept input baseline; what the server sends is
// read off the capturing transport.
#include <gtest/gtest.h>

#include <vector>

#include "ConnectionTestWorld.h"
#include "core/CommandSystem.h"
#include "core/PackedDataObject.h"
#include "net/Fragment.h"
#include "net/ProtocolEnvelopes.h"
#include "net/SavedPackedData.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

// A peer's side of the delta records: its own kept records, else the
// game's shared baselines (which every client receives at its Join).
class PeerBaselines : public BaselineStore {
  public:
    PackedDataObject* getBaseline(int type, int index) override
    {
        if (PackedDataObject* own = kept.find(type, index))
            return own;
        return gGame ? gGame->getBaseline(type) : nullptr;
    }
    void storeBaseline(PackedDataObject* object, int type, int index) override { kept.store(object, type, index); }

    KeptBaselines kept;
};

struct TestPeer {
    NetAddress address;
    uint32_t id = 0;
    int nextFrame = 0;
    PeerBaselines baselines;
};

class ServerPeerTestWorld {
  public:
    bool make()
    {
        if (!w.make())
            return false;
        w.useCapturingTransport();
        w.startServer(true);
        w.setVar("paused", "0");
        return !::testing::Test::HasFatalFailure();
    }

    Server& server() { return *w.server; }
    ClientData* record(const TestPeer& peer) { return w.server->findClientByAddress(peer.address); }
    Player* player(const TestPeer& peer)
    {
        ClientData* client = record(peer);
        return client ? client->player : nullptr;
    }

    // Join, ReadyToConnect, Connect and ReadyToPlay; the record ends in
    // state 4 with a player.
    void enter(TestPeer& peer, const NetAddress& address, const String& name)
    {
        peer.address = address;
        w.fromPeer(address, joinMessage(name));
        ClientData* client = w.server->findClientByAddress(address);
        ASSERT_NE(client, nullptr) << name;
        peer.id = client->clientId;
        w.fromPeer(address, controlMessage(MessageReadyToConnect, peer.id), peer.id);
        RecordingClientHooks records;
        records.joinName = name;
        PackedData connect;
        writeConnect(connect, records);
        w.fromPeer(address, connect, peer.id);
        w.fromPeer(address, controlMessage(MessageReadyToPlay, peer.id), peer.id);
        ASSERT_EQ(client->state, ClientData::InGame) << name;
        ASSERT_NE(client->player, nullptr) << name;
        // As a client does once it ran the join's "warp" line.
        client->player->confirmWarp(client->player->getPosition());
        w.captured().sent.clear();
    }

    // The input of a player standing still where it is.
    ClientInput standingInput(const TestPeer& peer)
    {
        ClientInput input;
        if (Player* p = player(peer)) {
            input.position = p->getPosition();
            input.previousPosition = p->getPosition();
        }
        return input;
    }

    // One frame of the peer with its next frame number.
    void sendFrame(TestPeer& peer, int acknowledgement, const ClientInput& input,
                   const std::vector<SavedCommand>& lines = {})
    {
        ClientFrameMessage frame;
        frame.acknowledgement = acknowledgement;
        frame.clientFrame = peer.nextFrame++;
        frame.input = input;
        for (const SavedCommand& line : lines)
            frame.commands.push_back(line);
        ClientData* client = record(peer);
        PackedData message;
        writeClientFrame(message, frame, client ? client->lastClientFrame : -1, peer.baselines);
        w.fromPeer(peer.address, message, peer.id);
    }

    // The ServerData messages sent to the peer (whole, unscrambled), oldest
    // first; what was sent to it is taken out of the capture (and, for the
    // in-process peer, out of the transport's in-process queue).
    std::vector<PackedData> snapshotsTo(const TestPeer& peer)
    {
        std::vector<PackedData> found;
        Fragment pieces;
        auto take = [&](PackedData message) {
            int id = -1;
            if (!readMessageId(message, id))
                return;
            if (id == MessageFragment) {
                pieces.read(message);
                if (!pieces.complete)
                    return;
                message = PackedData(pieces.data);
                pieces.reset();
                if (!readMessageId(message, id))
                    return;
            }
            if (id != MessageServerData)
                return;
            unscrambleReceived(message, id, peer.address, peer.id);
            found.push_back(message);
        };
        auto& sent = w.captured().sent;
        for (auto it = sent.begin(); it != sent.end();) {
            if (!NetworkSystem::addressEquals(it->to, peer.address)) {
                ++it;
                continue;
            }
            PackedData message;
            for (char c : it->bytes)
                message.push_back(c);
            take(message);
            it = sent.erase(it);
        }
        if (peer.address.family == NetFamilyInProcess) {
            std::vector<SavedPackedData*> queued(gNetworkSystem->localQueue.begin(), gNetworkSystem->localQueue.end());
            for (SavedPackedData* saved : queued) {
                if (saved->port != NetworkSystem::getAddressPort(peer.address))
                    continue;
                take(saved->data);
                gNetworkSystem->localQueue.remove(saved);
                delete saved;
            }
        }
        return found;
    }

    // Ids of the messages sent to a network peer; the capture drops them.
    std::vector<int> sentIds(const TestPeer& peer) { return w.sentIds(peer.address); }

    LogCapture& log() { return w.world.log(); }

    ConnectionTestWorld w;
};

// The acknowledgement and frame number in front of a snapshot whose id was
// read.
inline std::pair<int, int> snapshotNumbers(PackedData message, bool byteMode)
{
    message.bitMode = !byteMode;
    const int acknowledgement = message.readInt(32);
    const int frame = message.readInt(32);
    return {acknowledgement, frame};
}

// A server command that counts how often it ran, for lines sent in frames.
inline int& countedLines()
{
    static int count = 0;
    return count;
}

inline void registerCountingCommand()
{
    countedLines() = 0;
    if (gCommandSystem && !gCommandSystem->findCommand("testCountLine"))
        gCommandSystem->registerServerCommand(
            "testCountLine", [](const CommandArgs&, ClientData*, Player*) { ++countedLines(); }, "", "",
            "Counts the lines that ran", false);
}
