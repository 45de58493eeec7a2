#pragma once
// The master-server channel for the fuzz targets: the program's
// master-server client logged in to a master server that only this object
// speaks for, with a key pair made for the run. The client's login is read
// as a master server reads it; the master's end of the channel then
// encrypts what an input says the master server sends.
#include "core/PackedData.h"
#include "net/MasterChannel.h"
#include "net/MasterServerClient.h"

class FuzzMaster {
  public:
    // Ends the process, with the reason on stderr, when the client cannot
    // log in.
    static FuzzMaster* get();

    // Logs in again when an input logged the client out or made it start
    // over with new channel keys; false when it cannot.
    bool loggedIn();
    // A message of that type from the master server with body encrypted in
    // the channel (a login answer is an accepted one).
    PackedData encrypted(int type, const PackedData& body);
    // A message of that type with nothing after the type.
    static PackedData typed(int type);
    // Reads a login as the master server does: the fixed fields, then the
    // encrypted block; keys gets the channel keys. False when refused.
    static bool readLogin(PackedData& message, PackedData& keys);

    MasterServerClient client;
    MasterChannel master{MasterChannel::MasterSide};
    // The client's last login, as it left the client.
    PackedData login;
    static constexpr int loginId = 5;

  private:
    bool logIn();
    MasterServerHooks hooks;
};
