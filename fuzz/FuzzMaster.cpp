/*
 * Plays both ends of the master-server channel in one process. The client's login goes into the
 * capturing transport, is decrypted here with the run's private key, and yields the channel keys
 * that encrypt later messages to the client. Transport and user variables come from the shared
 * fuzz world, so that world is made first.
 */
#include "FuzzMaster.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "FuzzWorld.h"
#include "master/MasterKeys.h"

FuzzMaster* FuzzMaster::get()
{
    static FuzzMaster* master = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!FuzzWorld::get())
            return nullptr;
        gUserVarSystem->setVar("MasterServerHost", "127.0.0.1");
        // Set before the login, because readLogin decrypts with the private half of this same
        // pair.
        gUserVarSystem->setVar("MasterServerPublicKey", MasterKeys::shared().publicText.c_str());
        master = new FuzzMaster;
        master->client.setHooks(&master->hooks);
        master->client.registerCommands();
        if (!master->logIn()) {
            // Nothing can be read without it: a failure, not a quiet pass.
            std::fprintf(stderr, "the master-server client did not log in\n");
            std::abort();
        } else {
            // Exit handlers run in reverse order, so the client goes before the world, whose
            // handler was registered earlier.
            std::atexit([] { delete master; });
        }
    }
    return master;
}

PackedData FuzzMaster::typed(int type)
{
    PackedData message;
    message.bitMode = true;
    message.writeUnsigned(static_cast<unsigned>(type), 4);
    return message;
}

bool FuzzMaster::readLogin(PackedData& message, PackedData& keys)
{
    message.bitMode = true;
    message.resetPosition();
    if (message.readInt(32) != MasterServerClient::headerWord ||
        static_cast<int>(message.readUnsigned(4)) != MasterServerClient::TypeLogin)
        return false;
    // Read only to move on: 32 + 4 + 32 + 7 x 32 = 292 bits stand before the encrypted block.
    message.readUnsigned(32);
    for (int field = 0; field < 7; ++field)
        message.readInt(32);
    return !message.hasFailed() &&
           MasterChannel::decryptLogin(MasterKeys::shared().privateKey, message, keys);
}

bool FuzzMaster::logIn()
{
    CapturingNetworkSystem& transport = FuzzWorld::get()->transport();
    // Emptied first so that the loop below sees only what this login sends.
    transport.sent.clear();
    client.login(true, true);
    bool keyed = false;
    for (const CapturingNetworkSystem::Datagram& sent : transport.sent) {
        if (!client.isMasterAddress(sent.to))
            continue;
        PackedData message;
        message.insert(message.end(), sent.bytes.begin(), sent.bytes.end());
        // Copied before readLogin moves the read position.
        login = message;
        PackedData keys;
        if (readLogin(message, keys)) {
            // Each login brings its own keys, so a fresh master end replaces the one from an
            // earlier login.
            master = MasterChannel(MasterChannel::MasterSide);
            keyed = master.readChannelKeys(keys);
        }
    }
    transport.sent.clear();
    if (!keyed)
        return false;
    PackedData body;
    body.bitMode = true;
    body.writeInt(loginId, 32);
    body.writeBool(false);
    PackedData answer = encrypted(MasterServerClient::TypeLoginAnswer, body);
    client.handleMessage(client.getMasterAddress(), answer);
    return client.isLoggedIn();
}

bool FuzzMaster::loggedIn()
{
    if (client.isLoggedIn())
        return true;
    // An input's zone list may name hosts that are no master server here.
    gUserVarSystem->setVar("zonesNum", "0");
    gUserVarSystem->setVar("zone", "0");
    client.loadZoneList();
    return logIn();
}

PackedData FuzzMaster::encrypted(int type, const PackedData& body)
{
    PackedData message = typed(type);
    // A login answer carries 32 unencrypted zero bits between its type and the encrypted body.
    if (type == MasterServerClient::TypeLoginAnswer)
        message.writeInt(0, 32);
    master.encryptBody(body, message);
    return message;
}
