// What the master-server client reads from the master server: login
// answers with their zone lists, server lists, zone changes, the
// not-logged-in notice, and the relayed join a hosting game server takes
// from it. The input is a list of records, each a first byte and the rest:
// with bit 7 set the rest is a whole message as it arrives; otherwise the
// low four bits are the message type (15: a relayed join) and the rest is
// the body the master server encrypts in the channel.
#include <algorithm>

#include "FuzzMaster.h"
#include "FuzzTarget.h"
#include "FuzzWorld.h"

namespace {

const int relayedJoin = 15;

PackedData bodyBytes(const PackedData& record)
{
    PackedData body;
    body.bitMode = true;
    body.insert(body.end(), record.begin() + 1, record.end());
    body.resetPosition();
    return body;
}

PackedData bitStream()
{
    PackedData data;
    data.bitMode = true;
    return data;
}

void addRecord(FuzzRecordList& list, int first, const PackedData& rest)
{
    PackedData record;
    record.resize(rest.size() + 1);
    record[0] = static_cast<char>(first);
    std::copy(rest.begin(), rest.end(), record.begin() + 1);
    list.add(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMaster* master = FuzzMaster::get();
    if (!master)
        return 0;
    MasterServerClient& client = master->client;
    for (const PackedData& record : fuzzRecords(data, size)) {
        if (record.empty() || !master->loggedIn())
            continue;
        const int first = static_cast<unsigned char>(record[0]);
        PackedData message;
        if (first & 0x80) {
            message = bodyBytes(record);
        } else if ((first & 0x0F) == relayedJoin) {
            message = bitStream();
            master->master.encryptBody(bodyBytes(record), message);
            message.resetPosition();
            NetAddress joining;
            client.onAssistedJoin(client.getMasterAddress(), message, joining);
            continue;
        } else {
            message = master->encrypted(first & 0x0F, bodyBytes(record));
        }
        client.handleMessage(client.getMasterAddress(), message);
    }
    FuzzWorld::get()->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    if (!FuzzMaster::get())
        return;
    using M = MasterServerClient;
    PackedData zones = bitStream();
    zones.writeInt(FuzzMaster::loginId, 32);
    zones.writeBool(true);
    zones.writeInt(3, 32);
    zones.writeInt(2, 32);
    for (const char* name : {"Europe", "Americas"}) {
        zones.writeString(name);
        zones.writeString("127.0.0.1");
    }
    FuzzRecordList login;
    addRecord(login, M::TypeLoginAnswer, zones);
    login.addTo(out, "login-answer-zones");

    PackedData list = bitStream();
    list.writeInt(2, 32);
    for (int i = 0; i < 2; ++i) {
        NetAddress listed = testAddress("192.0.2.10", 26504 + i);
        gNetworkSystem->writeAddress(list, listed);
        list.writeBool(i == 1);
        if (i == 1)
            gNetworkSystem->writeAddress(list, testAddress("10.0.0.7", 26504));
        list.writeString("Host " + std::to_string(i));
        list.writeInt(1 + i, 32);
        list.writeInt(4, 32);
        list.writeBool(i == 0);
        list.writeInt(100 + i, 32);
        list.writeInt(7, 32);
    }
    FuzzRecordList servers;
    addRecord(servers, M::TypeServerListAnswer, list);
    servers.addTo(out, "server-list");

    PackedData zoneChange = bitStream();
    zoneChange.writeInt(FuzzMaster::loginId, 32);
    FuzzRecordList accepted;
    addRecord(accepted, M::TypeZoneChangeAccepted, zoneChange);
    accepted.addTo(out, "zone-change-accepted");

    PackedData forgotten = FuzzMaster::typed(M::TypeNotLoggedIn);
    forgotten.writeInt(FuzzMaster::loginId, 32);
    FuzzRecordList notLoggedIn;
    addRecord(notLoggedIn, 0x80, forgotten);
    addRecord(notLoggedIn, M::TypeServerListAnswer, list);
    notLoggedIn.addTo(out, "not-logged-in");

    PackedData refusal = FuzzMaster::typed(M::TypeLoginAnswer);
    refusal.writeInt(2, 32);
    refusal.writeUnsigned(0, 32);
    FuzzRecordList refused;
    addRecord(refused, 0x80, refusal);
    refused.addTo(out, "login-refused");

    PackedData joining = bitStream();
    gNetworkSystem->writeAddress(joining, testAddress("198.51.100.4", 26503));
    FuzzRecordList relayed;
    addRecord(relayed, relayedJoin, joining);
    relayed.addTo(out, "relayed-join");
}
