#pragma once
// A master server for the internet-game tests: the other side of the
// master-server client's protocol, on the transport and channel of src/net.
// Not a feature of the game and never installed.
//
// It keeps one login per client address and channel key, lists the hosts
// that sent heartbeats (the game socket's address as the listed address,
// the address in the body as the alternative), answers logins, lists, zone
// changes and searches, tells game sockets of an unknown login so (game id
// 19), and relays assisted joins to the host's game socket as game id 17 in
// the host's channel.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PackedData.h"
#include "core/String.h"
#include "net/MasterChannel.h"
#include "net/NetAddress.h"
#include "net/NetSocket.h"

class TestMaster {
  public:
    struct Zone {
        std::string name;
        std::string server;
    };

    // privateKey: the library's encoded private key.
    TestMaster(std::string privateKey, std::vector<Zone> zones, int zoneListVersion);
    ~TestMaster();

    // Binds the socket on the port; false when it cannot.
    bool open(int port);
    // Answers everything waiting; the number of messages taken.
    int serve();

  private:
    struct Host {
        NetAddress listed;
        NetAddress alternative;
        bool hasAlternative = false;
        String name;
        int players = 0;
        int maxPlayers = 0;
        bool password = false;
        int worldLevel = -1;
    };
    struct Login {
        int id = -1;
        NetAddress address;
        std::string keys;
        std::unique_ptr<MasterChannel> channel;
        int zone = 0;
        bool hosting = false;
        Host host;
    };

    void handle(const NetAddress& sender, PackedData& message);
    void onLogin(const NetAddress& sender, PackedData& message);
    Login* findLogin(int id);
    void refuseUnknown(int type, int id, const NetAddress& sender);
    void sendEncrypted(Login& login, int type, const PackedData& body, const NetAddress& to);
    void sendList(Login& login, const String& nameFilter, bool filtered);

    std::string privateKey;
    std::vector<Zone> zones;
    int zoneListVersion = 0;
    NetSocket socket;
    std::map<int, Login> logins;
    int nextLoginId = 1;
};
