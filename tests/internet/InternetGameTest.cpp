// An internet game on the loopback: the test master server program, a
// hosting game server with its master-server client, and a joining client
// with its own master-server client (its own PortMSClient), all over UDP on
// 127.0.0.1. The host and the client run in this process with the program's
// own hooks; the master server is a process of its own, started with a key
// pair made here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../client/ConnectionTestWorld.h"
#include "../master/MasterKeys.h"
#include "../support/ChildProcess.h"
#include "../support/ScopedValue.h"
#include "app/AppClientHooks.h"
#include "app/AppMasterServerHooks.h"
#include "net/MasterServerClient.h"

namespace {

using Clock = std::chrono::steady_clock;

// The master server program, ended when the test ends.
class MasterProcess {
  public:
    explicit MasterProcess(const std::string& privateKey)
    {
        char path[] = "/tmp/voidwake-master-keyXXXXXX";
        const int file = mkstemp(path);
        if (file < 0)
            return;
        keyPath = path;
        const bool written =
            write(file, privateKey.data(), privateKey.size()) == static_cast<ssize_t>(privateKey.size());
        close(file);
        if (written)
            child = std::make_unique<ChildProcess>(
                std::vector<std::string>{VOIDWAKE_MASTER, keyPath, "port=26508", "seconds=120"}, false);
    }
    ~MasterProcess()
    {
        // The end of its stdin ends it; a stuck one is killed.
        if (child) {
            child->closeInput();
            child->waitExit(std::chrono::seconds(5));
            child.reset();
        }
        if (!keyPath.empty())
            unlink(keyPath.c_str());
    }
    MasterProcess(const MasterProcess&) = delete;
    MasterProcess& operator=(const MasterProcess&) = delete;

    // True once it said it listens.
    bool waitReady() { return child && child->started() && child->waitFor("ready", std::chrono::seconds(10)); }

  private:
    std::string keyPath;
    std::unique_ptr<ChildProcess> child;
};

// The program's hooks, noting what the master server listed.
class ListingHooks : public AppMasterServerHooks {
  public:
    void addAvailableServer(const NetAddress& address, const NetAddress& listedAddress, const String& name,
                            int players, int maxPlayers, bool passwordRequired, int listingId,
                            int worldLevel) override
    {
        listed.push_back({address, listedAddress, listingId});
        AppMasterServerHooks::addAvailableServer(address, listedAddress, name, players, maxPlayers,
                                                 passwordRequired, listingId, worldLevel);
    }
    struct Entry {
        NetAddress address;
        NetAddress listedAddress;
        int listingId;
    };
    std::vector<Entry> listed;
};

class UdpInternetGameTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        w.server->masterLink = &serverLink;
        ownServer.emplace(gServer, w.server.get());
        ownClient.emplace(gClient, w.client.get());
        const MasterKeys& keys = MasterKeys::shared();
        w.setVar("MasterServerHost", "127.0.0.1");
        w.setVar("MasterServerPublicKey", keys.publicText.c_str());
        w.setVar("ServerName", "Loopback Host");
        master = std::make_unique<MasterProcess>(keys.privateKey);
        ASSERT_TRUE(master->waitReady()) << "the master server program did not start";

        createMasterServerClient();
        gMasterServerClient->setHooks(&hostHooks);
        gMasterServerClient->registerCommands();
        joiner = std::make_unique<MasterServerClient>();
        joiner->setHooks(&clientHooks);
        joiner->registerCommands();
    }
    void TearDown() override
    {
        // The host withdraws while its master-server client still exists.
        if (w.server)
            w.server->stopNetworking();
        joiner.reset();
        destroyMasterServerClient();
        master.reset();
    }

    // Lets every side answer until done holds, at most a few seconds.
    bool pump(const std::function<bool()>& done)
    {
        const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            gMasterServerClient->update(0.0f);
            joiner->update(0.0f);
            w.server->receive(0.0f);
            w.client->receive();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool connected()
    {
        ClientData* record = w.server->getClient(0);
        return w.client->getState() == Client::Connected && record && record->state == ClientData::InGame;
    }
    std::vector<String> labels()
    {
        std::vector<Info> out;
        w.client->getAvailableServers(out);
        std::vector<String> texts;
        for (const Info& info : out)
            texts.push_back(info.text);
        return texts;
    }
    void listServers()
    {
        // The cooldown runs on the update's seconds.
        joiner->update(MasterServerClient::listCooldownSeconds + 0.1f);
        ASSERT_TRUE(joiner->canRequestServers());
        clientHooks.listed.clear();
        joiner->requestServers(false);
        ASSERT_TRUE(pump([&] { return joiner->getPendingRequest() == MasterServerClient::NoRequest; }));
    }

    // Outlives the server that points at it.
    MasterServerClientLink serverLink;
    ConnectionTestWorld w;
    std::optional<ScopedValue<Server*>> ownServer;
    std::optional<ScopedValue<Client*>> ownClient;
    std::unique_ptr<MasterProcess> master;
    AppMasterServerHooks hostHooks;
    ListingHooks clientHooks;
    std::unique_ptr<MasterServerClient> joiner;
};

TEST_F(UdpInternetGameTest, AHostIsListedJoinedRelayedAndGone)
{
    // The host logs in on its own PortMSClient and starts hosting.
    w.setVar("PortMSClient", "26505");
    w.startServer(true);
    gMasterServerClient->loginCommand();
    ASSERT_TRUE(pump([] { return gMasterServerClient->isLoggedIn(); })) << "the host's login";
    gMasterServerClient->startHosting();

    // The client logs in from another port and lists the host.
    w.setVar("PortMSClient", "26515");
    ASSERT_TRUE(w.client->startClient(true));
    joiner->loginCommand();
    ASSERT_TRUE(pump([&] { return joiner->isLoggedIn(); })) << "the client's login";
    EXPECT_NE(joiner->getLoginId(), gMasterServerClient->getLoginId());
    listServers();
    ASSERT_EQ(clientHooks.listed.size(), 1u);
    const ListingHooks::Entry host = clientHooks.listed[0];
    EXPECT_EQ(host.listingId, gMasterServerClient->getLoginId());
    EXPECT_TRUE(NetworkSystem::addressEquals(host.listedAddress, w.server->socket.address))
        << "listed at the address the game socket sends from";
    const std::vector<String> shown = labels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Loopback Host"), String::npos) << shown[0];

    // Joined through the listed address.
    w.client->serverAddress = host.listedAddress;
    w.client->startGame(true, true, false);
    ASSERT_TRUE(pump([&] { return connected(); })) << "the join through the listed address";
    w.client->disconnect(true, false);
    ASSERT_TRUE(pump([&] { return w.server->getNumClients() == 0; }));

    // A direct Join that is lost on the way (as behind an address
    // translator), then the relayed join: the host invites the client,
    // which joins.
    gNetworkSystem->printMessageNames.setInt(2);
    w.client->serverAddress = host.listedAddress;
    w.client->startGame(true, true, false);
    gNetworkSystem->flushSocket(w.server->socket);
    joiner->requestAssistedJoin(host.listedAddress, host.listingId);
    ASSERT_TRUE(pump([&] { return connected(); })) << "the relayed join";
    EXPECT_GT(w.world.log().countContaining("SS - JoinInvite"), 0);
    EXPECT_GT(w.world.log().countContaining("CR - JoinInvite"), 0);

    // The host goes away and leaves the next list.
    w.server->stopNetworking();
    EXPECT_FALSE(gMasterServerClient->isHosting());
    // Time for the going-away message to arrive before the list request.
    const Clock::time_point settled = Clock::now() + std::chrono::milliseconds(200);
    pump([&] { return Clock::now() > settled; });
    listServers();
    EXPECT_TRUE(clientHooks.listed.empty());
    EXPECT_TRUE(joiner->noServersWereFound());
}

} // namespace

namespace {

TEST_F(UdpInternetGameTest, OnlyTheMasterServerMayTellAGameSocketTheLoginIsForgotten)
{
    // The client object with the program's hooks, which ask the program's
    // master-server client.
    AppClientHooks programHooks(w.client.get());
    w.client->setHooks(&programHooks);
    w.setVar("PortMSClient", "26505");
    w.startServer(true);
    gMasterServerClient->loginCommand();
    ASSERT_TRUE(pump([] { return gMasterServerClient->isLoggedIn(); }));

    struct Case {
        const char* socket;
        std::function<void(const NetAddress&, const PackedData&)> deliver;
    } cases[] = {
        {"the game server's", [&](const NetAddress& from, const PackedData& m) { w.fromPeer(from, m); }},
        {"the game client's", [&](const NetAddress& from, const PackedData& m) { w.toClient(from, m); }},
    };
    for (const Case& c : cases) {
        const int id = gMasterServerClient->getLoginId();
        PackedData forgotten;
        writeNotLoggedIntoMasterServer(forgotten, id);
        // Another program on this machine, and another port of the
        // master's host, are strangers.
        for (const NetAddress& stranger :
             {testAddress("127.0.0.1", 26520), testAddress("127.0.0.1", 26509)}) {
            c.deliver(stranger, forgotten);
            EXPECT_TRUE(gMasterServerClient->isLoggedIn()) << c.socket;
            EXPECT_EQ(gMasterServerClient->getLoginId(), id) << c.socket;
        }
        // From the master server it starts a silent new login.
        c.deliver(gMasterServerClient->getMasterAddress(), forgotten);
        EXPECT_EQ(gMasterServerClient->getState(), MasterServerClient::LoginSent) << c.socket;
        ASSERT_TRUE(pump([] { return gMasterServerClient->isLoggedIn(); })) << c.socket;
        EXPECT_NE(gMasterServerClient->getLoginId(), id) << c.socket;
    }
    w.client->setHooks(&w.hooks);
}

} // namespace
