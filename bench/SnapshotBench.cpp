// Snapshots over loopback UDP: the shipped world with one open-space level
// populated, four protocol clients (driven here, not the client object)
// joined and standing together on it, each answering every snapshot with a
// frame that acknowledges it. Ten simulated seconds of 50 ms ticks; per
// client, bytes per second and snapshots per second received.
//
// Arguments: 0 the default rates (n_serverMaxDataRate 10000, clients asking
// 10000); 1 the limits lifted (both 1000000), which gives one snapshot every
// 0.05 s. Goal: with the limits lifted, bytes per second within 10000.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/UserVarSystem.h"
#include "net/Fragment.h"
#include "net/NetworkSystem.h"
#include "net/ProtocolEnvelopes.h"
#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"
#include "server/game/SpawnSystem.h"
#include "server/net/Server.h"
#include "shared/World.h"

#include "../tests/client/ServerPeerTestWorld.h"
#include "../tests/support/SpawnWorld.h"
#include "WorldBenchSupport.h"

namespace {

// Runs a server and its clients in one thread, passing messages over loopback sockets by turns.
// joinAll takes each ProtocolClient through the handshake, pumping the server after each message
// since nothing else runs it. Then each tick lets the server receive and update before the clients
// drain their sockets and answer, so an acknowledgement is read by the server one tick later. The
// clients count bytes and snapshots as they drain, and the benchmark turns the sums into rates
// over simulated time.
const int clientCount = 4;
const float tickSeconds = 0.05f;
// 200 ticks of 0.05 s make the ten seconds that the rates are divided by.
const int simulatedTicks = 200;

// One client as the protocol sees it: a UDP socket, its id and frame
// numbers, and what it received.
struct ProtocolClient {
    NetSocket socket;
    NetAddress server;
    // Stays 0 until the join answer is read; later messages carry it and unscrambling needs it.
    uint32_t id = 0;
    int frame = 0;
    // The highest server frame seen; -1 until a snapshot has arrived.
    int lastServerFrame = -1;
    int64_t bytes = 0;
    int snapshots = 0;
    Fragment fragment;
    PeerBaselines baselines;

    bool open(int port)
    {
        gNetworkSystem->makeAddress(socket.address, "127.0.0.1", port);
        gNetworkSystem->makeAddress(server, "127.0.0.1", NetworkSystem::serverPort);
        return gNetworkSystem->openSocket(socket, false, NetworkSystem::socketBufferBytes,
                                          NetworkSystem::socketBufferBytes);
    }
    void send(const PackedData& message)
    {
        // Starts at zero for each message and is dropped afterwards; this client keeps no
        // keep-alive time between sends.
        float keepAlive = 0.0f;
        sendProtocolMessage(socket, server, message, id, keepAlive);
    }
    // Every waiting datagram; whole messages go to handle.
    template <class Handle> void drain(Handle handle)
    {
        // Stops as soon as nothing is waiting, so a caller must have let the server send first.
        while (gNetworkSystem->isDataWaiting(socket)) {
            PackedData message;
            NetAddress sender;
            gNetworkSystem->receive(socket, message, sender);
            // Counted before the message is looked at, so fragments and messages with no readable
            // id add to the bytes too.
            bytes += static_cast<int64_t>(message.getSize());
            int id = -1;
            if (!readMessageId(message, id))
                continue;
            if (id == MessageFragment) {
                fragment.read(message);
                // Pieces gather in the member across datagrams, and across calls to drain; the
                // handler sees nothing until the last one is in.
                if (!fragment.complete)
                    continue;
                PackedData whole(fragment.data);
                // The data is taken out first; the reset then readies the member for the next
                // fragmented message.
                fragment.reset();
                if (!readMessageId(whole, id))
                    continue;
                // The local id is the message's kind and hides the member, so the client's own id
                // has to be written this->id.
                unscrambleReceived(whole, id, sender, this->id);
                handle(id, whole);
                continue;
            }
            unscrambleReceived(message, id, sender, this->id);
            handle(id, message);
        }
    }
    // A snapshot's numbers; the answer is a frame that acknowledges it.
    void answerSnapshots()
    {
        drain([this](int messageId, PackedData& message) {
            if (messageId != MessageServerData)
                return;
            // The first 32-bit value is skipped to reach the server frame; the rest of the
            // snapshot is left undecoded.
            message.readInt(32);
            const int serverFrame = message.readInt(32);
            ++snapshots;
            // Datagrams may arrive out of order: after frames 7, 9, 8 the acknowledgement stays at
            // 9.
            if (serverFrame > lastServerFrame)
                lastServerFrame = serverFrame;
        });
        ClientFrameMessage out;
        // One frame goes out per call, however many snapshots came in; with none, the last
        // acknowledgement is repeated.
        out.acknowledgement = lastServerFrame;
        out.clientFrame = frame++;
        PackedData message;
        writeClientFrame(message, out, -1, baselines);
        send(message);
    }
};

// Handles waiting messages with no time passing, so the handshake uses up none of the simulated
// seconds.
void pumpServer(Server& server)
{
    server.receive(0.0f);
}

// Joins the clients one after another on ports 40100 to 40103. The order is join, ready to
// connect, connect, ready to play. False means a socket did not open or the server's client count
// is not four at the end.
bool joinAll(Server& server, std::vector<std::unique_ptr<ProtocolClient>>& clients, int rate)
{
    for (int i = 0; i < clientCount; ++i) {
        auto client = std::make_unique<ProtocolClient>();
        if (!client->open(40100 + i))
            return false;
        JoinMessage join;
        join.playerName = formatString("Bench%d", i);
        join.dataRate = rate;
        PackedData message;
        writeJoin(message, join);
        client->send(message);
        pumpServer(server);
        // The id must be known before the next control message is written. If no answer is read it
        // stays 0, and only the final count can tell.
        client->drain([&](int id, PackedData& answer) {
            JoinResponseMessage response;
            // The callback reads nothing from the data it is handed and reports success.
            if (id == MessageJoinResponse &&
                readJoinResponse(answer, response, [](PackedData&) { return true; }))
                client->id = response.clientId;
        });
        PackedData ready;
        writeControlMessage(ready, MessageReadyToConnect, client->id);
        client->send(ready);
        pumpServer(server);
        RecordingClientHooks records;
        records.joinName = join.playerName;
        PackedData connect;
        writeConnect(connect, records);
        client->send(connect);
        pumpServer(server);
        PackedData play;
        writeControlMessage(play, MessageReadyToPlay, client->id);
        client->send(play);
        pumpServer(server);
        // Empties the socket of handshake answers so that they are not counted later.
        client->drain([](int, PackedData&) {});
        client->bytes = 0;
        clients.push_back(std::move(client));
    }
    return server.getNumClients() == clientCount;
}

void BM_SnapshotsOverLoopback(benchmark::State& state)
{
    const bool lifted = state.range(0) != 0;
    ServerTestWorld world;
    SpawnSystem spawns;
    if (!worldbench::makeSpawnWorld(world, spawns, state))
        return;
    worldbench::neverEnd(*gGameRules);
    if (!world.engine.start(TestSystem::Network)) {
        state.SkipWithError("no transport");
        return;
    }
    const int level = spawnworld::layOutLevelOf("AreaOpenSpace");
    if (level < 0) {
        state.SkipWithError("no open-space level");
        return;
    }
    for (int block = 0; block < gGameRules->blocksPerLevel; ++block)
        spawns.populateBlock(level, block, false, false);

    Server server;
    server.registerCommands();
    // Set before networking starts, and matched by the rate each client asks for in its join
    // message.
    gUserVarSystem->setVar("n_serverMaxDataRate", lifted ? "1000000" : "10000");
    // The game now points at a local object, so the world's own connection is put back before this
    // function ends.
    gGame->setConnection(&server);
    if (!server.startNetworking(true)) {
        state.SkipWithError("no server socket");
        return;
    }
    server.gameRunning = true;
    std::vector<std::unique_ptr<ProtocolClient>> clients;
    if (!joinAll(server, clients, lifted ? 1000000 : 10000)) {
        state.SkipWithError("the clients did not join");
        return;
    }
    // The clients line up from the middle of the level at x offsets 0, 10, 20 and 30.
    const Position centre(level, Vector2(gLevelLayout->getLevelWidth() / 2.0f, gLevelLayout->getLevelHeight() / 2.0f));
    for (int i = 0; i < clientCount; ++i)
        if (ClientData* record = server.getClient(i))
            if (record->player)
                record->player->setPosition(centre + Vector2(10.0f * static_cast<float>(i), 0.0f));

    for (auto _ : state) {
        // Cleared at the start of each pass, so the counters describe the last pass alone.
        for (auto& client : clients) {
            client->bytes = 0;
            client->snapshots = 0;
        }
        for (int tick = 0; tick < simulatedTicks; ++tick) {
            // receive takes milliseconds, here 50, while update takes seconds.
            server.receive(tickSeconds * 1000.0f);
            server.update(tickSeconds);
            for (auto& client : clients)
                client->answerSnapshots();
        }
    }
    const double seconds = simulatedTicks * tickSeconds;
    double bytes = 0.0;
    double snapshots = 0.0;
    for (auto& client : clients) {
        bytes += static_cast<double>(client->bytes);
        snapshots += client->snapshots;
    }
    // For example, 400,000 bytes in all, over four clients and ten seconds, give 10,000.
    state.counters["bytes_per_s_per_client"] = bytes / clientCount / seconds;
    state.counters["snapshots_per_s_per_client"] = snapshots / clientCount / seconds;
    state.counters["entities"] = static_cast<double>(world.game().getEntityTable().countEntities());
    // Taken from the first client only, and before networking stops.
    if (ClientData* first = server.getClient(0))
        state.counters["sent_entities"] = static_cast<double>(first->sentEntities.size());
    // Restored first, so the game no longer refers to the server when it shuts down.
    gGame->setConnection(&world.connection);
    server.stopNetworking();
    for (auto& client : clients)
        gNetworkSystem->closeSocket(client->socket, true);
    spawnworld::unmake(world);
}

} // namespace

// One iteration already covers all 200 ticks. The rates rest on simulated time, so the measured
// milliseconds tell only how long the pass took to compute.
BENCHMARK(BM_SnapshotsOverLoopback)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
