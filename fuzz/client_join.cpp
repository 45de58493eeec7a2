// What the client reads from a server while it joins: the JoinResponse with
// the baselines of every network object type, and what a server sends
// next (ReadyToConnectResponse, NewWorld, Disconnect). The input is a list of
// messages from the server the client has just asked to join.
#include "FuzzTarget.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world)
        return 0;
    world->askToJoin();
    for (const PackedData& message : fuzzRecords(data, size))
        world->toClient(message);
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    if (!FuzzWorld::get())
        return;
    JoinResponseMessage accepted;
    accepted.clientId = FuzzWorld::clientId;
    PackedData join;
    writeJoinResponse(join, accepted, [](PackedData& data) { gGame->getBaselines().writeBaselines(data); });
    FuzzRecordList().add(join).addTo(out, "join-response");
    for (int result : {JoinWrongProtocol, JoinWrongPassword, JoinServerFull}) {
        JoinResponseMessage refused;
        refused.result = result;
        PackedData message;
        writeJoinResponse(message, refused, nullptr);
        FuzzRecordList().add(message).addTo(out, "join-refused-" + std::to_string(result));
    }
    WorldSettings settings;
    settings.worldSizePreset = gWorld->getWorldSizeEntryId();
    settings.seed = gWorld->getSeed();
    settings.worldName = gWorld->getWorldName();
    PackedData ready;
    writeReadyToConnectResponse(ready, settings);
    FuzzRecordList().add(join).add(ready).addTo(out, "join-ready");
    PackedData newWorld;
    writeNewWorld(newWorld, settings);
    FuzzRecordList().add(join).add(newWorld).addTo(out, "join-new-world");
    FuzzRecordList()
        .add(join)
        .add(controlMessage(MessageDisconnect, FuzzWorld::clientId))
        .addTo(out, "join-disconnect");
}
