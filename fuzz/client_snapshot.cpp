// What the client reads from its server in the game: the snapshot
// (ServerData) with the world state, entity, covenant and player records
// against the baselines the JoinResponse gave, the player list, removals,
// sounds and command lines; and the out-of-game data. The input is one
// message, read as the first snapshot after the join.
#include "FuzzTarget.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world || !world->clientInGame())
        return 0;
    Client& client = world->client();
    client.lastServerFrame = -1;
    client.acknowledgedServerFrame = -1;
    world->toClient(fuzzBytes(data, size));
    client.runDeferredCommands();
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world)
        return;
    // The real server's snapshots for its peer, as they leave it: the
    // world alone, then with things of several kinds in sight.
    const std::vector<PackedData> quiet = world->peerSnapshots(1);
    if (!quiet.empty())
        addFuzzSeed(out, "server-data", quiet.front());
    // A peer that enters anew is sent a first snapshot of what it sees.
    if (ClientData* record = world->peerRecord())
        world->server().removeClient(record);
    if (ClientData* record = world->peerRecord()) {
        Position at = record->player->getPosition();
        for (const char* entry :
             {"ObjectCrate", "MonsterMothDrifter", "TrapGroundMine", "TriggerPressurePlate"}) {
            at += Vector2(40.0f, 0.0f);
            gGame->getLevelSpawning().spawnObjectByName(entry, at, false);
        }
    }
    const std::vector<PackedData> busy = world->peerSnapshots(1);
    if (!busy.empty())
        addFuzzSeed(out, "server-data-entities", busy.front());
    OutOfGameServerMessage outOfGame;
    outOfGame.serverFrame = 1;
    outOfGame.commands.push_back({"hnd 3 Sounds/Ui/Click.wav", 0});
    outOfGame.playerList.worldName = "World";
    PlayerListSlot slot;
    slot.entityIndex = 12;
    slot.name = "Peer";
    slot.level = 3;
    outOfGame.playerList.slots.push_back(slot);
    // Written against the shared baselines the client holds from its join.
    PeerBaselines baselines;
    PackedData message;
    writeOutOfGameServerData(message, outOfGame, baselines);
    addFuzzSeed(out, "out-of-game", message);
}
