#include "FuzzWorld.h"

#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

#include "net/ProtocolReader.h"
#include "net/ProtocolSend.h"

FuzzWorld* FuzzWorld::get()
{
    // Made once and kept for the process: every input reads into the same
    // systems, as a long-running program would. It goes at exit before the
    // engine's own statics, which were made while it was.
    static FuzzWorld* world = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        world = new FuzzWorld;
        if (!world->make()) {
            // Nothing can be read without it: a failure, not a quiet pass.
            std::fprintf(stderr, "the fuzz world could not be made\n");
            std::abort();
        } else {
            std::atexit([] { delete world; });
        }
    }
    return world;
}

FuzzWorld::~FuzzWorld()
{
    // The client releases its player through the hooks and the client game.
    peers.w.client.reset();
    peers.w.server.reset();
    link.reset();
    if (game)
        removeGameClientHooks(*game);
    game.reset();
    setSpawnSystem(nullptr);
}

bool FuzzWorld::make()
{
    if (!peers.w.make())
        return false;
    setNetworkSystem(new FuzzTransport);
    gNetworkSystem->registerUserVars();
    peers.w.startServer(true);
    peers.w.setVar("paused", "0");
    if (!server().isNetworkingStarted())
        return false;
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    if (!spawns.isLoaded())
        return false;
    ownClient.emplace(gClient, peers.w.client.get());
    game = std::make_unique<GameClient>();
    installGameClientHooks(*game);
    link = std::make_unique<GameClientLink>(*game);
    hooks.setClient(&client());
    client().setHooks(&hooks);
    client().setGameLink(link.get());
    shell.setClient(&client());
    peers.w.setVar("PlayerName", "Fuzzer");
    peers.w.setVar("PlayerClass", "ClassFighterPilot");
    if (!enterPeer()) {
        std::fprintf(stderr, "the peer did not enter the game\n");
        return false;
    }
    if (!connectClient()) {
        std::fprintf(stderr, "the client did not join\n");
        return false;
    }
    settle();
    return true;
}

bool FuzzWorld::enterPeer()
{
    peers.enter(peer, testAddress("127.0.0.1", 40001), "Peer");
    ClientData* record = peers.record(peer);
    if (!record || record->state != ClientData::InGame || !record->player)
        return false;
    // One id in every run, so that a seed's control messages fit it.
    record->clientId = peerId;
    peer.id = peerId;
    return true;
}

ClientData* FuzzWorld::peerRecord()
{
    ClientData* record = peers.record(peer);
    if (record && record->state == ClientData::InGame && record->player)
        return record;
    if (record)
        server().removeClient(record);
    peer.nextFrame = 0;
    peer.baselines.kept.clear();
    return enterPeer() ? peers.record(peer) : nullptr;
}

void FuzzWorld::fromPeer(const PackedData& plain, const NetAddress& from)
{
    ClientData* record = server().findClientByAddress(from);
    // An empty datagram has no id to keep readable.
    PackedData message = plain.empty() ? plain : arriving(plain, from, record ? record->clientId : 0);
    server().handleMessage(from, message);
}

WorldSettings FuzzWorld::worldSettings() const
{
    WorldSettings settings;
    settings.worldSizePreset = gWorld->getWorldSizeEntryId();
    settings.seed = gWorld->getSeed();
    settings.secondSeed = gWorld->getInstanceNumber();
    settings.worldName = gWorld->getWorldName();
    settings.monsterLevelOffset = gWorld->getMonsterLevelOffset();
    settings.difficulty = gWorld->getDifficulty();
    settings.secretSeed = gWorld->getSecretSeed();
    return settings;
}

void FuzzWorld::askToJoin()
{
    Client& c = client();
    c.startClient(true);
    // An input that ended the game released the player.
    if (!c.getPlayer())
        shell.loadCharacter(false);
    transport().sent.clear();
    c.join(serverAddress, true);
}

// The handshake as a server answers it, then the first snapshot the real
// server wrote for its peer.
bool FuzzWorld::connectClient()
{
    askToJoin();
    JoinResponseMessage accepted;
    accepted.clientId = clientId;
    PackedData message;
    writeJoinResponse(message, accepted, [](PackedData& data) { gGame->getBaselines().writeBaselines(data); });
    toClient(message);
    if (client().state != Client::Joined)
        return false;
    client().startGame(true, true, false);
    writeReadyToConnectResponse(message, worldSettings());
    toClient(message);
    // The client's Connect went to the capture.
    for (const CapturingNetworkSystem::Datagram& sent : transport().sent) {
        PackedData connect;
        connect.insert(connect.end(), sent.bytes.begin(), sent.bytes.end());
        int id = -1;
        if (NetworkSystem::addressEquals(sent.to, serverAddress) && readMessageId(connect, id) &&
            id == MessageConnect) {
            unscrambleReceived(connect, id, sent.to, clientId);
            clientConnect = connect;
        }
    }
    ConnectResponseMessage connect;
    connect.world = worldSettings();
    writeConnectResponse(message, connect);
    toClient(message);
    const std::vector<PackedData> snapshots = peerSnapshots(1);
    if (!snapshots.empty())
        toClient(snapshots.front());
    return client().state == Client::InGame;
}

bool FuzzWorld::clientInGame()
{
    if (client().state == Client::InGame)
        return true;
    return connectClient();
}

void FuzzWorld::toClient(const PackedData& plain)
{
    PackedData message = plain.empty() ? plain : arriving(plain, serverAddress, clientId);
    client().handleMessage(serverAddress, message);
}

void FuzzWorld::settle()
{
    printFuzzLog(peers.log());
    peers.log().clear();
    transport().sent.clear();
}

std::vector<PackedData> FuzzWorld::peerSnapshots(int steps)
{
    std::vector<PackedData> all;
    if (!peerRecord())
        return all;
    for (int i = 0; i < steps; ++i) {
        server().update(1.0f);
        for (PackedData& message : peers.snapshotsTo(peer))
            all.push_back(message);
    }
    return all;
}

PackedData fuzzMessage(int id, const std::function<void(PackedData&)>& payload)
{
    PackedData message;
    beginMessage(message, id);
    payload(message);
    return message;
}
