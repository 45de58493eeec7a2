/*
 * Plays the master server on one UDP socket: it takes logins, lists hosts by zone and relays
 * joins. open() must succeed before serve(), which takes the waiting packets and gives each to
 * handle(). A login packet makes or finds an entry in the login map; other packets name an entry
 * by id and carry a body encrypted for that entry's channel. Hosting state lives in the same
 * entry, so a host vanishes from the lists when its login does.
 */
#include "TestMaster.h"

#include <utility>

#include "core/Containers.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/Protocol.h"
#include "net/ProtocolMessages.h"

namespace {

using M = MasterServerClient;

PackedData bitStream()
{
    PackedData data;
    data.bitMode = true;
    return data;
}

// Answers start with the type in 4 bits, so types must stay within 0 to 15. Unlike incoming
// packets they carry no header word.
PackedData typed(int type)
{
    PackedData message = bitStream();
    message.writeUnsigned(static_cast<unsigned>(type), 4);
    return message;
}

// Copies by range, so zero bytes inside the keys are kept and count in the comparison in
// onLogin().
std::string keyText(const PackedData& keys)
{
    return std::string(keys.begin(), keys.end());
}

} // namespace

TestMaster::TestMaster(std::string key, std::vector<Zone> zoneList, int version)
    : privateKey(std::move(key)), zones(std::move(zoneList)), zoneListVersion(version)
{
}

// The network system must still exist for the socket to be closed, so the owner ends this object
// before shutting the system down.
TestMaster::~TestMaster()
{
    if (gNetworkSystem)
        gNetworkSystem->closeSocket(socket, true);
}

bool TestMaster::open(int port)
{
    if (!gNetworkSystem)
        return false;
    gNetworkSystem->localMode = false;
    gNetworkSystem->init();
    gNetworkSystem->makeLocalAddress(socket.address, port, false, true);
    if (!gNetworkSystem->openSocket(socket, false, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes))
        return false;
    // Drops whatever already waits on the port, so that serve() starts with fresh packets.
    gNetworkSystem->flushSocket(socket);
    return true;
}

// Returns the number of packets handled; the main loop sleeps when it is 0. The limit of 256 lets
// that loop check its end time and stdin even under a steady stream.
int TestMaster::serve()
{
    int taken = 0;
    while (taken < 256 && gNetworkSystem->isDataWaiting(socket)) {
        PackedData message = bitStream();
        NetAddress sender;
        gNetworkSystem->receive(socket, message, sender);
        if (message.empty())
            break;
        // receive() has filled the object, so bit mode and read position are set again before the
        // first field is read.
        message.bitMode = true;
        message.resetPosition();
        handle(sender, message);
        ++taken;
    }
    return taken;
}

TestMaster::Login* TestMaster::findLogin(int id)
{
    auto found = logins.find(id);
    return found == logins.end() ? nullptr : &found->second;
}

// A packet is the header word (32 bits), the type (4) and, except for a login, the login id (32)
// before the encrypted body. Anything cut short or undecryptable is dropped without an answer.
void TestMaster::handle(const NetAddress& sender, PackedData& message)
{
    if (message.readInt(32) != M::headerWord || message.hasFailed())
        return;
    const int type = static_cast<int>(message.readUnsigned(4));
    // Must come before the id is read: a login has none yet, and its next 32 bits mean something
    // else.
    if (type == M::TypeLogin) {
        onLogin(sender, message);
        return;
    }
    const int id = message.readInt(32);
    if (message.hasFailed())
        return;
    Login* login = findLogin(id);
    if (!login) {
        refuseUnknown(type, id, sender);
        return;
    }
    PackedData body;
    if (!login->channel->decryptBody(message, body))
        return;
    switch (type) {
    case M::TypeHeartbeat: {
        Host& host = login->host;
        host.worldLevel = body.readInt(32);
        host.name = body.readString();
        host.players = body.readInt(32);
        host.maxPlayers = body.readInt(32);
        host.password = body.readBool();
        host.hasAlternative = gNetworkSystem->readAddress(body, host.alternative);
        if (body.hasFailed())
            return;
        // The heartbeat's sender is the game socket, not the socket that logged in. Clients are
        // given this address, and relayed joins are sent to it.
        host.listed = sender;
        login->hosting = true;
        break;
    }
    case M::TypeServerList:
        sendList(*login, String(), false);
        break;
    case M::TypeHostGone:
        // Only the listing ends; the login stays, and the next heartbeat lists the host again.
        login->hosting = false;
        break;
    case M::TypeLogout:
        // Leaves the login pointer dangling, so nothing may use it after this.
        logins.erase(id);
        break;
    case M::TypeZoneChange: {
        const int zone = body.readInt(32);
        if (body.hasFailed())
            return;
        // Set only once the body has been read whole. From now on sendList() shows this login the
        // hosts of the new zone.
        login->zone = zone;
        PackedData answer = bitStream();
        answer.writeInt(id, 32);
        sendEncrypted(*login, M::TypeZoneChangeAccepted, answer, login->address);
        break;
    }
    case M::TypeSearch: {
        const String name = body.readString();
        if (!body.hasFailed())
            sendList(*login, name, true);
        break;
    }
    case M::TypeAssistedJoin: {
        // The host is found by the id alone, but the address stands before it in the body and has
        // to be read to reach it.
        NetAddress server;
        if (!gNetworkSystem->readAddress(body, server))
            return;
        const int hostId = body.readInt(32);
        Login* host = findLogin(hostId);
        if (body.hasFailed() || !host || !host->hosting)
            return;
        // The host learns the joining game socket's address, in its own
        // channel.
        PackedData joining = bitStream();
        gNetworkSystem->writeAddress(joining, sender);
        PackedData block = bitStream();
        if (!host->channel->encryptBody(joining, block))
            return;
        // The relay message takes the encrypted block as plain bytes, so it is copied out of the
        // bit stream first.
        Array<char> bytes(block.begin(), block.end());
        PackedData relay;
        writeAssistedJoin(relay, bytes);
        gNetworkSystem->send(socket, host->host.listed, relay);
        break;
    }
    default:
        break;
    }
}

void TestMaster::refuseUnknown(int type, int id, const NetAddress& sender)
{
    // The game sockets speak the game protocol; the client's own socket
    // the master server's.
    if (type == M::TypeHeartbeat || type == M::TypeHostGone || type == M::TypeAssistedJoin) {
        PackedData message;
        writeNotLoggedIntoMasterServer(message, id);
        gNetworkSystem->send(socket, sender, message);
        return;
    }
    // Sent unencrypted, since an unknown id has no channel to encrypt with.
    PackedData message = typed(M::TypeNotLoggedIn);
    message.writeInt(id, 32);
    gNetworkSystem->send(socket, sender, message);
}

void TestMaster::onLogin(const NetAddress& sender, PackedData& message)
{
    // Eight 32-bit fields stand before the encrypted keys. The unused ones are read too, because
    // decryptLogin() continues from where the reading stops.
    const uint32_t number = message.readUnsigned(32);
    message.readInt(32);
    const int word = message.readInt(32);
    const int version = message.readInt(32);
    const int zone = message.readInt(32);
    message.readInt(32);
    message.readInt(32);
    message.readInt(32); // platform kind
    if (message.hasFailed())
        return;
    if (word != M::protocolWord) {
        PackedData refusal = typed(M::TypeLoginAnswer);
        // 1 refuses, 0 below accepts. The number from the request goes back with the refusal.
        refusal.writeInt(1, 32);
        refusal.writeUnsigned(number, 32);
        gNetworkSystem->send(socket, sender, refusal);
        return;
    }
    PackedData keys;
    if (!MasterChannel::decryptLogin(privateKey, message, keys))
        return;
    const std::string text = keyText(keys);
    // One id per address and key: a resent login keeps its id, new keys
    // make a new login.
    Login* login = nullptr;
    for (auto& entry : logins)
        if (NetworkSystem::addressEquals(entry.second.address, sender) && entry.second.keys == text)
            login = &entry.second;
    if (!login) {
        // New keys from a known address replace its old login, so an address has one entry at a
        // time. A client that restarts on the same port thus gets a new id, and its old listing
        // goes.
        for (auto it = logins.begin(); it != logins.end();)
            it = NetworkSystem::addressEquals(it->second.address, sender) ? logins.erase(it) : std::next(it);
        Login fresh;
        fresh.id = nextLoginId++;
        fresh.address = sender;
        fresh.keys = text;
        fresh.channel = std::make_unique<MasterChannel>(MasterChannel::MasterSide);
        if (!fresh.channel->readChannelKeys(keys))
            return;
        // Points at the entry in the map, as fresh has been moved from.
        login = &(logins[fresh.id] = std::move(fresh));
    }
    login->zone = zone;
    PackedData body = bitStream();
    body.writeInt(login->id, 32);
    // For example, a client with version 0 against list version 1 with two zones gets true, 1, 2
    // and two pairs of name and server. With equal versions, or without zones, only false follows
    // the id.
    const bool changed = !zones.empty() && version != zoneListVersion;
    body.writeBool(changed);
    if (changed) {
        body.writeInt(zoneListVersion, 32);
        body.writeInt(static_cast<int>(zones.size()), 32);
        for (const Zone& entry : zones) {
            body.writeString(String(entry.name.c_str()));
            body.writeString(String(entry.server.c_str()));
        }
    }
    PackedData answer = typed(M::TypeLoginAnswer);
    answer.writeInt(0, 32);
    // The type and the 0 are already in the answer in plain form, and the encrypted body follows
    // them.
    if (login->channel->encryptBody(body, answer))
        gNetworkSystem->send(socket, sender, answer);
}

void TestMaster::sendEncrypted(Login& login, int type, const PackedData& body, const NetAddress& to)
{
    PackedData message = typed(type);
    if (login.channel->encryptBody(body, message))
        gNetworkSystem->send(socket, to, message);
}

// A host is listed when it is hosting in the asker's zone; the asker's own entry is not left out.
// A search compares the whole name, ignoring case, so part of a name finds nothing.
void TestMaster::sendList(Login& login, const String& nameFilter, bool filtered)
{
    // Collected first because the count stands before the entries in the body.
    std::vector<const Login*> hosts;
    for (const auto& entry : logins) {
        const Login& other = entry.second;
        if (!other.hosting || other.zone != login.zone)
            continue;
        if (filtered && other.host.name.compareNoCase(nameFilter) != 0)
            continue;
        hosts.push_back(&other);
    }
    PackedData body = bitStream();
    body.writeInt(static_cast<int>(hosts.size()), 32);
    for (const Login* host : hosts) {
        gNetworkSystem->writeAddress(body, host->host.listed);
        // This bit tells the reader whether a second address follows.
        body.writeBool(host->host.hasAlternative);
        if (host->host.hasAlternative)
            gNetworkSystem->writeAddress(body, host->host.alternative);
        body.writeString(host->host.name);
        body.writeInt(host->host.players, 32);
        body.writeInt(host->host.maxPlayers, 32);
        body.writeBool(host->host.password);
        // A client sends this id back in an assisted join to name the host.
        body.writeInt(host->id, 32);
        body.writeInt(host->host.worldLevel, 32);
    }
    sendEncrypted(login, M::TypeServerListAnswer, body, login.address);
}
