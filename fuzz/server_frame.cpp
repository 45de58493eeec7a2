// What the server reads from a client in the game: the client frame with its
// input record and command lines, the out-of-game data and the control
// messages. The input is one message from the peer, read as its first
// frame against the shared baselines.
#include "FuzzTarget.h"
#include "FuzzWorld.h"

namespace {

// The peer's frame state as just after it entered, so that every input is
// read the same way whatever came before it.
ClientData* freshPeer(FuzzWorld& world)
{
    ClientData* record = world.peerRecord();
    if (record) {
        record->deleteBaselines();
        record->lastClientFrame = -1;
        record->lastExecutedClientFrame = -1;
    }
    return record;
}

PackedData frame(FuzzWorld& world, const std::vector<SavedCommand>& lines, bool moved)
{
    ClientInput input = world.peers.standingInput(world.peer);
    input.movedThisFrame = moved;
    if (moved)
        input.position += Vector2(5.0f, 0.0f);
    ClientFrameMessage message;
    message.acknowledgement = -1;
    message.clientFrame = 0;
    message.input = input;
    for (const SavedCommand& line : lines)
        message.commands.push_back(line);
    PeerBaselines baselines;
    PackedData data;
    writeClientFrame(data, message, -1, baselines);
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world || !freshPeer(*world))
        return 0;
    world->fromPeer(fuzzBytes(data, size));
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world || !freshPeer(*world))
        return;
    addFuzzSeed(out, "frame-standing", frame(*world, {}, false));
    addFuzzSeed(out, "frame-moving", frame(*world, {}, true));
    addFuzzSeed(out, "frame-lines",
                frame(*world, {{"dataRate 20000", 0}, {"lowBand 1", 0}, {"say hello", 0}}, false));
    OutOfGameClientMessage outOfGame;
    outOfGame.commands.push_back({"dataRate 20000", 0});
    PackedData outOfGameData;
    writeOutOfGameClientData(outOfGameData, outOfGame);
    addFuzzSeed(out, "out-of-game", outOfGameData);
    const uint32_t id = world->peer.id;
    addFuzzSeed(out, "alive", controlMessage(MessageAlive, id));
    addFuzzSeed(out, "leave", controlMessage(MessageLeaveGame, id));
    addFuzzSeed(out, "ready-to-play", controlMessage(MessageReadyToPlay, id));
}
