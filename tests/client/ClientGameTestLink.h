#pragma once
// A client game that keeps a log of what happened in which order, and the
// matching snapshot records: the test writer puts one marker per record,
// the test link reads and checks it, keeps it aside and logs it only when
// the snapshot is applied. Two test commands the server may send log their
// runs too: "testLine" at once, "testDeferred" after the records.
#include <functional>
#include <memory>
#include <vector>

#include "../support/CapturingNetworkSystem.h"
#include "client/Client.h"
#include "core/CommandSystem.h"
#include "core/PackedData.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolEnvelopes.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"
#include "shared/World.h"

struct ClientEventLog {
    std::vector<String> events;
    int count(const String& event) const
    {
        int n = 0;
        for (const String& e : events)
            n += e == event ? 1 : 0;
        return n;
    }
    // Position of the first such event, -1 when none.
    int indexOf(const String& event) const
    {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i] == event)
                return static_cast<int>(i);
        return -1;
    }
};

// The log the test commands write to; set by the fixture.
inline ClientEventLog*& testCommandLog()
{
    static ClientEventLog* log = nullptr;
    return log;
}

// "testLine a" logs "line a"; "testDeferred a" logs "deferred a"; "testLocal"
// is a local command the server may not send.
inline void registerTestServerLines()
{
    if (gCommandSystem->findCommand("testLine"))
        return;
    gCommandSystem->registerCommand(
        "testLine",
        [](const CommandArgs& args) {
            if (testCommandLog())
                testCommandLog()->events.push_back("line " + args[0]);
        },
        "s", "text", "", true, CommandFromServer);
    gCommandSystem->registerCommand(
        "testDeferred",
        [](const CommandArgs& args) {
            if (testCommandLog())
                testCommandLog()->events.push_back("deferred " + args[0]);
        },
        "s", "text", "", true, CommandFromServer | CommandDeferred);
    gCommandSystem->registerCommand(
        "testLocal",
        [](const CommandArgs&) {
            if (testCommandLog())
                testCommandLog()->events.push_back("local");
        },
        "", "", "", true);
}

// Marker values of the records.
const int gameStateMarker = 3003;
const int playerStateMarker = 1001;
const int covenantMarker = 1414;

class TestRecordWriter : public SnapshotRecordWriter {
  public:
    void writeGameState(PackedData& data) override { data.writeInt(gameStateMarker, 32); }
    void writeEntity(PackedData& data, int index, int kind) override { data.writeInt(index * 16 + kind, 32); }
    bool hasCovenant() override { return withCovenant; }
    void writeCovenant(PackedData& data) override { data.writeInt(covenantMarker, 32); }
    void writePlayerState(PackedData& data) override { data.writeInt(playerStateMarker + changes, 32); }
    bool withCovenant = false;
    // Changes the player record (a delta with something in it).
    int changes = 0;
};

class TestGameLink : public ClientGameLink {
  public:
    explicit TestGameLink(ClientEventLog& log) : log(log) {}

    bool isGamePaused() override { return paused; }
    void updatePaused(float elapsed) override { pausedUpdates.push_back(elapsed); }
    void updateGame(float step, float) override { steps.push_back(step); }
    void updatePlayer(float step) override { playerSteps.push_back(step); }
    void advanceEffects(float step) override { effectSteps.push_back(step); }

    bool hasPlayer() override { return playerIndex != -1; }
    int getPlayerEntityIndex() override { return playerIndex; }
    Position getPlayerPosition() override { return playerPosition; }
    void fillInput(ClientInput& out) override { out = input; }

    bool readGameState(PackedData& data) override { return expect(data, gameStateMarker, "game state"); }
    bool readEntity(PackedData& data, int index, int kind) override
    {
        return expect(data, index * 16 + kind, formatString("entity %d", index));
    }
    bool hasCovenant() override { return withCovenant; }
    bool readCovenant(PackedData& data) override { return expect(data, covenantMarker, "covenant"); }
    bool readPlayerState(PackedData& data) override
    {
        const int value = data.readInt(32);
        if (value < playerStateMarker)
            return false;
        kept.push_back("player");
        return true;
    }
    void discard() override { kept.clear(); }
    void applySnapshot(const Array<int>& deleted) override
    {
        for (int index : deleted)
            log.events.push_back(formatString("delete %d", index));
        for (const String& record : kept)
            log.events.push_back(record);
        kept.clear();
        ++snapshots;
    }
    void afterSnapshot() override { log.events.push_back("after"); }
    void playSound(const ResourceHandle& sound, int owner, const Position& at, float volume) override
    {
        (void)at, (void)volume;
        sounds.push_back({sound.getIndex(), owner});
    }

    ClientEventLog& log;
    bool paused = false;
    bool withCovenant = false;
    int playerIndex = -1;
    Position playerPosition;
    ClientInput input;
    std::vector<float> steps, playerSteps, effectSteps, pausedUpdates;
    std::vector<String> kept;
    std::vector<std::pair<int, int>> sounds; // resource slot, owner
    int snapshots = 0;

  private:
    bool expect(PackedData& data, int marker, const String& name)
    {
        if (data.readInt(32) != marker)
            return false;
        kept.push_back(name);
        return true;
    }
};

// The server's end of the snapshots a test sends: its own records per frame,
// so the bit-packed records are deltas as a real server makes them, against
// the frame the client confirmed (clientAck).
class TestServerEnd : public BaselineStore {
  public:
    PackedDataObject* getBaseline(int type, int index) override { return kept.find(type, index); }
    void storeBaseline(PackedDataObject* object, int type, int index) override
    {
        kept.store(object, type, index);
    }

    TestServerEnd() = default;
    // The records come from records instead of the test writer.
    explicit TestServerEnd(SnapshotRecordWriter& records) : records(&records) {}

    PackedData snapshot(const ServerDataMessage& message, bool local, int clientAck = -1,
                        const Array<SnapshotEntity>& entities = Array<SnapshotEntity>())
    {
        ServerDataMessage sent = message;
        sent.baselineFrame = kept.begin(clientAck) ? clientAck : -1;
        // A deleted entity sent again is written whole.
        for (int index : message.deletedEntities)
            kept.dropIndex(index);
        PackedData data;
        writeServerData(data, sent, entities, local, clientAck, *records, *this);
        kept.commit(message.serverFrame);
        return data;
    }

    FrameBaselines kept;
    TestRecordWriter writer;

  private:
    SnapshotRecordWriter* records = &writer;
};

inline ServerDataMessage snapshotMessage(int serverFrame, int ack, const Array<SavedCommand>& commands = {})
{
    ServerDataMessage message;
    message.serverFrame = serverFrame;
    message.acknowledgement = ack;
    message.commands = commands;
    return message;
}

// A network client brought through the handshake by a fake server at
// address server (client id 77): state 5, game started; without
// answerConnect it stays in state 4.
inline void
connectToFakeServer(Client& client, const NetAddress& server,
                    const std::function<void(const NetAddress&, const PackedData&, uint32_t)>& deliver,
                    bool answerConnect = true)
{
    WorldSettings settings;
    settings.worldSizePreset = gWorld->getWorldSizeEntryId();
    settings.seed = gWorld->getSeed();
    settings.secondSeed = gWorld->getInstanceNumber();
    settings.worldName = gWorld->getWorldName();
    settings.monsterLevelOffset = gWorld->getMonsterLevelOffset();
    settings.difficulty = gWorld->getDifficulty();
    settings.secretSeed = gWorld->getSecretSeed();

    client.join(server, true);
    JoinResponseMessage accepted;
    accepted.clientId = 77;
    PackedData message;
    writeJoinResponse(message, accepted, nullptr);
    deliver(server, message, 0);
    client.startGame(true, true, false);
    writeReadyToConnectResponse(message, settings);
    deliver(server, message, 77);
    if (!answerConnect)
        return;
    ConnectResponseMessage connect;
    connect.world = settings;
    writeConnectResponse(message, connect);
    deliver(server, message, 77);
}

// The ClientFrame messages captured on their way to server, read as the
// server reads them (input records against store); the list is emptied.
inline std::vector<ClientFrameMessage> takeClientFrames(CapturingNetworkSystem& net, const NetAddress& server,
                                                        BaselineStore& store, uint32_t clientId = 77)
{
    std::vector<ClientFrameMessage> frames;
    for (auto it = net.sent.begin(); it != net.sent.end();) {
        if (!NetworkSystem::addressEquals(it->to, server)) {
            ++it;
            continue;
        }
        PackedData message;
        for (char c : it->bytes)
            message.push_back(c);
        it = net.sent.erase(it);
        int id = -1;
        if (!readMessageId(message, id) || id != MessageClientFrame)
            continue;
        unscrambleReceived(message, id, server, clientId);
        PendingBaselines pending;
        ClientFrameMessage frame;
        if (readClientFrame(message, -1, store, pending, frame) == FrameRead::Fresh) {
            pending.keep(store);
            frames.push_back(frame);
        }
    }
    return frames;
}
