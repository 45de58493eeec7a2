// What the server reads from an address it does not know yet: FindServer,
// Join, and the handshake that follows (ReadyToConnect, Connect with the
// character record, ReadyToPlay). The input is a list of messages from one
// new peer; the peer's record goes again afterwards.
#include "FuzzTarget.h"
#include "FuzzWorld.h"

namespace {

const NetAddress& joiningAddress()
{
    static const NetAddress address = testAddress("127.0.0.1", 40002);
    return address;
}
// The peer's id once it joined, so that a seed's later messages fit it.
const uint32_t joiningId = 91;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world)
        return 0;
    Server& server = world->server();
    for (const PackedData& message : fuzzRecords(data, size)) {
        world->fromPeer(message, joiningAddress());
        if (ClientData* record = server.findClientByAddress(joiningAddress()))
            record->clientId = joiningId;
    }
    if (ClientData* record = server.findClientByAddress(joiningAddress()))
        server.removeClient(record);
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    FuzzWorld* world = FuzzWorld::get();
    if (!world)
        return;
    FindServerMessage find;
    PackedData findServer;
    writeFindServer(findServer, find);
    FuzzRecordList().add(findServer).addTo(out, "find-server");

    PackedData join = joinMessage("Joiner");
    FuzzRecordList().add(join).addTo(out, "join");
    FuzzRecordList().add(joinMessage("Joiner", "secret")).addTo(out, "join-password");
    FuzzRecordList().add(joinMessage("Joiner", String(), 28)).addTo(out, "join-old-protocol");

    PackedData ready = controlMessage(MessageReadyToConnect, joiningId);
    PackedData play = controlMessage(MessageReadyToPlay, joiningId);
    // The program's own client wrote this Connect: its character and covenant records.
    FuzzRecordList().add(join).add(ready).add(world->clientConnect).add(play).addTo(out, "handshake");
    RecordingClientHooks records;
    records.joinName = "Joiner";
    PackedData connect;
    writeConnect(connect, records);
    FuzzRecordList().add(join).add(ready).add(connect).add(play).addTo(out, "handshake-least-character");
    FuzzRecordList()
        .add(join)
        .add(ready)
        .add(world->clientConnect)
        .add(play)
        .add(controlMessage(MessageLeaveGame, joiningId))
        .add(controlMessage(MessageDisconnect, joiningId))
        .addTo(out, "handshake-leave");
}
