// The master-server client against a scripted master server, on a fake
// clock (update takes the seconds): login, zones, requests, retries, the
// cooldowns, hosting and the re-login. Datagrams go through the capturing
// transport; the scripted master reads them with the test's private key.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "../master/MasterKeys.h"
#include "../support/AssetTestSystems.h"
#include "../support/CapturingNetworkSystem.h"
#include "../support/NetTestSystems.h"
#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "net/MasterServerClient.h"

namespace {

// The text has to be a dotted IPv4 address, because the result of inet_pton is not checked. The
// port is in host order, as setAddressPort takes it.
NetAddress loopback(const char* text, int port)
{
    NetAddress address;
    address.family = NetFamilyInternet;
    inet_pton(AF_INET, text, &address.address);
    NetworkSystem::setAddressPort(address, port);
    return address;
}

// Remembers which socket each datagram left from, and hands sockets only
// what the test put in incoming (never what was sent).
class SocketCapturingNetworkSystem : public CapturingNetworkSystem {
  public:
    // Runs in step with the base class's sent queue, one handle for each datagram. collect takes
    // one from both fronts, so clearing just one of them would pair datagrams with the wrong
    // sockets.
    std::vector<int> handles;
    std::deque<Datagram> incoming;

  protected:
    // The handle is ignored: whichever socket is asked first gets the waiting datagram.
    bool isReadable(int) override { return !incoming.empty(); }
    int receiveDatagram(int, char* buffer, int capacity, NetAddress& from) override
    {
        if (incoming.empty())
            return -1;
        Datagram next = std::move(incoming.front());
        incoming.pop_front();
        // A datagram longer than the buffer is cut to its capacity and the rest is lost, as a UDP
        // socket does.
        const int length = std::min(static_cast<int>(next.bytes.size()), capacity);
        std::copy(next.bytes.begin(), next.bytes.begin() + length, buffer);
        // For incoming datagrams the field named to holds the address they come from; deliver
        // fills it that way.
        from = next.to;
        return length;
    }
    bool sendDatagram(int handle, const NetAddress& to, const char* bytes, int length) override
    {
        handles.push_back(handle);
        return CapturingNetworkSystem::sendDatagram(handle, to, bytes, length);
    }
};

// Answers the client's questions from plain fields that a test may change at any time, and records
// what the client asks the game to do. Calls are kept in order, so tests can compare whole
// sequences.
class RecordingMasterHooks : public MasterServerHooks {
  public:
    NetSocket* getServerSocket() override { return serverRunning ? &serverSocket : nullptr; }
    NetSocket* getClientSocket() override { return &clientSocket; }
    int getWorldLevel() override { return worldLevel; }
    String getServerName() override { return "Test Host"; }
    int getNumClients() override { return clients; }
    int getMaxPlayers() override { return maxPlayers; }
    int getCharacterLevel() override { return characterLevel; }
    // Counts the call but leaves servers as it is, so entries of several lists would add up there.
    void clearServerList() override { ++listsCleared; }
    void addAvailableServer(const NetAddress& address, const NetAddress& listed, const String& name, int, int,
                            bool, int listingId, int) override
    {
        servers.push_back({address, listed, name, listingId});
    }
    void showNetworkMessage(const String& text) override { messages.push_back(text); }
    // Toggles and closes share one list with closeMenu, which lets a test check their order
    // relative to each other.
    void toggleMenu(const String& name) override { menus.push_back("toggle " + name); }
    void closeMenu(const String& name) override { menus.push_back("close " + name); }

    struct Server {
        NetAddress address;
        NetAddress listed;
        String name;
        int listingId;
    };
    NetSocket serverSocket;
    NetSocket clientSocket;
    bool serverRunning = true;
    int worldLevel = 7;
    int clients = 0;
    int maxPlayers = 4;
    int characterLevel = 12;
    int listsCleared = 0;
    std::vector<Server> servers;
    std::vector<String> messages;
    std::vector<String> menus;
};

// A datagram the client sent, read as the master server reads it.
struct Sent {
    int type = -1;
    // Stays -1 for a login, which has no id to carry yet.
    int loginId = -1;
    int handle = -1;
    NetAddress to;
    // Holds the whole datagram, with the read position already behind the header, the type and the
    // login id if there is one. Reading moves that position, which is why helpers take a Sent by
    // non-const reference.
    PackedData rest;
};

class MasterServerClientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Network | TestSystem::Commands | TestSystem::UserVars |
                                 TestSystem::FileSystem | TestSystem::Random));
        // The engine has to be running before its network system is replaced, and the user
        // variables are registered on the replacement, as gNetworkSystem is the new one by then.
        net = new SocketCapturingNetworkSystem;
        setNetworkSystem(net);
        gNetworkSystem->registerUserVars();
        // Two different handles let the tests tell from which of the game's sockets a datagram
        // left.
        hooks.serverSocket.handle = 100;
        hooks.clientSocket.handle = 101;
        setVar("MasterServerHost", "127.0.0.1");
        setVar("MasterServerPublicKey", MasterKeys::shared().publicText.c_str());
    }

    void setVar(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }

    // Kept out of SetUp so that a test can set its zones, host or key first. The assignment builds
    // the new client before it destroys the previous one, so tests that loop reset the old client
    // themselves.
    void makeClient()
    {
        client = std::make_unique<MasterServerClient>();
        client->setHooks(&hooks);
        client->registerCommands();
    }

    // Moves what the client sent into the outbox, read.
    void collect()
    {
        while (!net->sent.empty()) {
            CapturingNetworkSystem::Datagram datagram = std::move(net->sent.front());
            net->sent.pop_front();
            Sent sent;
            sent.to = datagram.to;
            // The handle is looked up for the datagram just removed, then dropped, so the two
            // queues stay in step.
            sent.handle = net->handles.empty() ? -1 : net->handles.front();
            if (!net->handles.empty())
                net->handles.erase(net->handles.begin());
            sent.rest.bitMode = true;
            sent.rest.writeBytes(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()));
            sent.rest.resetPosition();
            // What the client sends starts with a 32-bit header word and a 4-bit type. All types
            // but the login go on with a 32-bit login id.
            EXPECT_EQ(sent.rest.readInt(32), MasterServerClient::headerWord);
            sent.type = static_cast<int>(sent.rest.readUnsigned(4));
            if (sent.type != MasterServerClient::TypeLogin)
                sent.loginId = sent.rest.readInt(32);
            outbox.push_back(std::move(sent));
        }
    }
    // Returns what was sent since the last call, including what deliver moved into the outbox
    // meanwhile. Tests call it without using the result when they just want to forget earlier
    // traffic.
    std::vector<Sent> take()
    {
        collect();
        std::vector<Sent> out = std::move(outbox);
        // A moved-from vector is valid but of unspecified content, so it is emptied explicitly
        // before it is filled again.
        outbox.clear();
        return out;
    }
    static int count(const std::vector<Sent>& sent, int type)
    {
        int n = 0;
        for (const Sent& s : sent)
            n += s.type == type;
        return n;
    }

    // The master server's side of a login: the keys it delivered.
    void acceptKeys(Sent& login)
    {
        ASSERT_EQ(login.type, MasterServerClient::TypeLogin);
        // Kept for refusals, which name the login they answer by this number.
        loginNumber = login.rest.readUnsigned(32);
        EXPECT_EQ(login.rest.readInt(32), 1);
        EXPECT_EQ(login.rest.readInt(32), MasterServerClient::protocolWord);
        login.rest.readInt(32); // zone list version
        loginZone = login.rest.readInt(32);
        EXPECT_EQ(login.rest.readInt(32), 0);
        EXPECT_EQ(login.rest.readInt(32), 1);
        EXPECT_EQ(login.rest.readInt(32), 2) << "platform kind";
        PackedData keys;
        ASSERT_TRUE(MasterChannel::decryptLogin(MasterKeys::shared().privateKey, login.rest, keys));
        ASSERT_TRUE(master.readChannelKeys(keys));
    }

    // Hands a message from the master's address to the client's socket.
    void deliver(const PackedData& message, const NetAddress& from = loopback("127.0.0.1", 26508))
    {
        // Saves earlier sends in the outbox first, so that they stay in front of whatever the
        // client sends while it handles the message.
        collect();
        net->incoming.push_back({from, std::vector<char>(message.begin(), message.end())});
        // A step of zero seconds makes the client read its socket without moving any of its
        // timers.
        client->update(0.0f);
    }

    // Messages to the client begin directly with the 4-bit type; the header word that leads the
    // client's own datagrams is absent here.
    PackedData typed(int type)
    {
        PackedData message;
        message.bitMode = true;
        message.writeUnsigned(static_cast<unsigned>(type), 4);
        return message;
    }

    // Login answer with result 0; zones is the zone-list block writer.
    void answerLogin(int id, const std::function<void(PackedData&)>& zones = nullptr)
    {
        PackedData message = typed(MasterServerClient::TypeLoginAnswer);
        message.writeInt(0, 32);
        PackedData body;
        body.bitMode = true;
        body.writeInt(id, 32);
        if (zones)
            zones(body);
        else
            body.writeBool(false);
        ASSERT_TRUE(master.encryptBody(body, message));
        deliver(message);
    }

    // Sends the login command and answers it.
    void logIn(int id = 31)
    {
        client->loginCommand();
        std::vector<Sent> sent = take();
        ASSERT_EQ(sent.size(), 1u);
        acceptKeys(sent[0]);
        answerLogin(id);
        ASSERT_TRUE(client->isLoggedIn());
    }

    void answerList(int entries)
    {
        PackedData message = typed(MasterServerClient::TypeServerListAnswer);
        PackedData body;
        body.bitMode = true;
        body.writeInt(entries, 32);
        // Entries differ in port and listing id: with two entries the ports are 27000 and 27001
        // and the ids 500 and 501.
        for (int i = 0; i < entries; ++i) {
            gNetworkSystem->writeAddress(body, loopback("127.0.0.5", 27000 + i));
            body.writeBool(false);
            body.writeString("Listed");
            body.writeInt(1, 32);
            body.writeInt(4, 32);
            body.writeBool(false);
            body.writeInt(500 + i, 32);
            body.writeInt(3, 32);
        }
        ASSERT_TRUE(master.encryptBody(body, message));
        deliver(message);
    }

    // Moves the master's counter on, so a datagram can be decrypted once, and several have to be
    // decrypted in the order they were sent.
    PackedData decrypted(Sent& sent)
    {
        PackedData body;
        EXPECT_TRUE(master.decryptBody(sent.rest, body));
        return body;
    }

    // Members are destroyed in reverse order, so the client goes first, while the hooks it points
    // to and the engine's systems still exist. Keep client below both.
    TestEngine engine;
    SocketCapturingNetworkSystem* net = nullptr;
    RecordingMasterHooks hooks;
    std::unique_ptr<MasterServerClient> client;
    MasterChannel master{MasterChannel::MasterSide};
    std::vector<Sent> outbox;
    uint32_t loginNumber = 0;
    int loginZone = -1;
};

// ---- Zones ----

TEST_F(MasterServerClientTest, WithoutZoneSettingsTheBuiltInZoneIsListed)
{
    makeClient();
    ASSERT_EQ(client->getZoneCount(), 1);
    EXPECT_EQ(client->getZoneNameAt(0), "Zone_Default");
    std::vector<Info> zones;
    // The list comes from a command that makeClient had the client register. The text is a
    // translation key between $$ marks and the value is the zone's index.
    gCommandSystem->getInfoList("getAvailableZones", zones);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].text, "$$Zone_Default$$");
    EXPECT_EQ(zones[0].value, "0");
    EXPECT_EQ(client->getZoneName(), "Zone_None") << "no zone logged into yet";
}

TEST_F(MasterServerClientTest, AZoneOutOfRangeBecomesTheFirst)
{
    setVar("zonesNum", "2");
    setVar("zone0Name", "Zone_East");
    setVar("zone0ServerName", "127.0.0.1");
    setVar("zone1Name", "Zone_West");
    setVar("zone1ServerName", "127.0.0.1");
    // With two zones the valid indexes are 0 and 1, so 5 is out of range.
    setVar("zone", "5");
    makeClient();
    client->loginCommand();
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    acceptKeys(sent[0]);
    EXPECT_EQ(loginZone, 0);
    // The correction is written back to the setting and not just used for this login.
    EXPECT_EQ(gUserVarSystem->getIntVar("zone"), 0);
}

TEST_F(MasterServerClientTest, AnotherZoneOnTheSameHostIsAZoneChangeElseANewLogin)
{
    setVar("zonesNum", "3");
    setVar("zone0Name", "Zone_East");
    setVar("zone0ServerName", "127.0.0.1");
    setVar("zone1Name", "Zone_West");
    setVar("zone1ServerName", "127.0.0.1");
    setVar("zone2Name", "Zone_Far");
    // Zones 0 and 1 share a host and zone 2 has another, which is what decides between the two
    // ways of changing zone below.
    setVar("zone2ServerName", "127.0.0.2");
    makeClient();
    logIn();

    setVar("zone", "1");
    client->login(false, false);
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MasterServerClient::TypeZoneChange);
    // The master decrypts this with the keys it already has: a zone change on the same host keeps
    // the login and its channel.
    EXPECT_EQ(decrypted(sent[0]).readInt(32), 1);
    EXPECT_TRUE(client->isLoggedIn());

    setVar("zone", "2");
    client->login(false, false);
    sent = take();
    // The old host is told first and the new one asked second, so no login is left open on the
    // host being left.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, MasterServerClient::TypeLogout);
    EXPECT_TRUE(NetworkSystem::addressEquals(sent[0].to, loopback("127.0.0.1", 26508)));
    EXPECT_EQ(sent[1].type, MasterServerClient::TypeLogin);
    EXPECT_TRUE(NetworkSystem::addressEquals(sent[1].to, loopback("127.0.0.2", 26508)));
}

TEST_F(MasterServerClientTest, AHostileZoneListAddsNoConfigurationLine)
{
    makeClient();
    client->loginCommand();
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    acceptKeys(sent[0]);
    answerLogin(31, [](PackedData& body) {
        body.writeBool(true);
        body.writeInt(9, 32);
        body.writeInt(3, 32);
        // Written out as it stands, this name would close its own quotes and go on with a second
        // line that sets the master server's key.
        body.writeString("Zone_A\" \nMasterServerPublicKey \"x");
        body.writeString("127.0.0.1");
        body.writeString("Zone_B\\");
        body.writeString("127.0.0.1");
        body.writeString("Zone_C");
        body.writeString("evil\nhost");
    });
    // One zone that has to be dropped spoils neither the login nor the rest of the list.
    ASSERT_TRUE(client->isLoggedIn());
    ASSERT_EQ(client->getZoneCount(), 2) << "the zone whose server is no host name is dropped";

    unsigned char* bytes = nullptr;
    int length = 0;
    ASSERT_TRUE(gFileSystem->readWholeFile("zones.cfg", bytes, length, DirWritableUser));
    std::string text(reinterpret_cast<char*>(bytes), static_cast<size_t>(length));
    delete[] bytes;
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    // Two lines for the file as a whole and two for each of the two zones kept make 6; an extra
    // one would mean that a name had broken its line.
    EXPECT_EQ(lines, 2 + 2 * 2) << text;
    EXPECT_EQ(text.find("\nMasterServerPublicKey"), std::string::npos) << text;

    // Read back as the next start reads it, the names are whole again.
    UserVarSystemBase& vars = *gUserVarSystem;
    // Emptied first, so that the value checked below can come from the file alone and not from
    // memory.
    vars.setVar("zone0Name", "");
    vars.readCfgFile("zones.cfg", false, true);
    // The line break is taken out while the blank before it, the quotes and the rest of the name
    // stay.
    EXPECT_EQ(vars.getStringVar("zone0Name"), "Zone_A\" MasterServerPublicKey \"x");
    EXPECT_EQ(vars.getStringVar("zone1Name"), "Zone_B\\");
    // Still the key from SetUp: reading the file back has not changed a setting it should not
    // contain.
    EXPECT_EQ(vars.getStringVar("MasterServerPublicKey"), String(MasterKeys::shared().publicText.c_str()));
}

TEST_F(MasterServerClientTest, AZoneNameComesBackFromZonesCfgByteForByteOrIsDropped)
{
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {
        {"Zone \xc3\xa9st", true},               // UTF-8
        {"\x80\x81\xfe", true},                  // high bytes
        {"\x93quoted\x94 \"and\" \\", true},   // every quote the reader knows, and a backslash
        {"\xf0\xff\xff\xff\xff", false},       // 255 ends the reader's text: refused
        {"Zone\xff", false},
    };
    makeClient();
    client->loginCommand();
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    acceptKeys(sent[0]);
    answerLogin(31, [&](PackedData& body) {
        body.writeBool(true);
        body.writeInt(9, 32);
        // The count covers the refused names too, so each one has to be read to the end before it
        // is dropped, or the next zone would be read from the wrong place.
        body.writeInt(static_cast<int>(std::size(cases)), 32);
        for (const Case& c : cases) {
            body.writeString(c.name);
            body.writeString("127.0.0.1");
        }
    });
    ASSERT_TRUE(client->isLoggedIn());
    // The expected zones, in list order. Three of the five cases are kept, so they take the
    // indexes 0 to 2.
    std::vector<String> kept;
    for (const Case& c : cases)
        if (c.kept)
            kept.push_back(c.name);
    ASSERT_EQ(client->getZoneCount(), static_cast<int>(kept.size()));

    UserVarSystemBase& vars = *gUserVarSystem;
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(client->getZoneNameAt(static_cast<int>(i)), kept[i]);
        // Clears each name in memory after comparing it, which makes the second comparison a test
        // of the file and not of the client's own list.
        vars.setVar(formatString("zone%dName", static_cast<int>(i)), "");
    }
    vars.readCfgFile("zones.cfg", false, true);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(vars.getStringVar(formatString("zone%dName", static_cast<int>(i))), kept[i]) << i;
    EXPECT_EQ(vars.getIntVar("zonesNum"), static_cast<int>(kept.size()));
}

TEST_F(MasterServerClientTest, AHugeZoneCountIsRefusedBeforeAnythingIsRead)
{
    makeClient();
    client->loginCommand();
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    acceptKeys(sent[0]);
    answerLogin(31, [](PackedData& body) {
        body.writeBool(true);
        body.writeInt(9, 32);
        // Claims a million zones and supplies one. The list is refused as a whole, so not even
        // that one zone is taken and the built-in zone stays.
        body.writeInt(1000000, 32);
        body.writeString("Zone_A");
        body.writeString("127.0.0.1");
    });
    EXPECT_EQ(client->getZoneCount(), 1);
    EXPECT_EQ(client->getZoneNameAt(0), "Zone_Default");
    unsigned char* bytes = nullptr;
    int length = 0;
    gFileSystem->readWholeFile("zones.cfg", bytes, length, DirWritableUser);
    delete[] bytes;
    // A file that is missing leaves length at 0 and bytes null, and delete[] of null does nothing.
    EXPECT_EQ(length, 0) << "no zones.cfg written";
}

TEST_F(MasterServerClientTest, BadZoneSettingsAreDroppedAndBounded)
{
    // The count is far above the two zones that are set, so it cannot be relied on as the number
    // of usable entries.
    setVar("zonesNum", "100000");
    setVar("zone0Name", "Zone_Bad");
    setVar("zone0ServerName", "host name with blanks");
    setVar("zone1Name", "Zone_Good");
    setVar("zone1ServerName", "master.example.org");
    makeClient();
    ASSERT_EQ(client->getZoneCount(), 1);
    // The dropped zone leaves no gap: zone1 of the settings becomes index 0 of the client.
    EXPECT_EQ(client->getZoneNameAt(0), "Zone_Good");
}

// ---- Login ----

TEST_F(MasterServerClientTest, ALoginAnswerOpensTheInternetMenu)
{
    makeClient();
    client->loginCommand();
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    // The host setting names no port, so the login goes to 26508, which is also where deliver
    // claims its messages come from.
    EXPECT_TRUE(NetworkSystem::addressEquals(sent[0].to, loopback("127.0.0.1", 26508)));
    acceptKeys(sent[0]);
    EXPECT_EQ(client->getState(), MasterServerClient::LoginSent);
    answerLogin(77);
    EXPECT_EQ(client->getState(), MasterServerClient::LoggedIn);
    EXPECT_EQ(client->getLoginId(), 77);
    EXPECT_EQ(client->getZoneName(), "Zone_Default");
    // The waiting menu appears with the command and is closed before the internet menu opens. A
    // different order would leave the wrong menu on top.
    EXPECT_EQ(hooks.menus, (std::vector<String>{"toggle WaitingForMasterServer",
                                                "close WaitingForMasterServer", "toggle MultInternet"}));
}

TEST_F(MasterServerClientTest, ALoginWithoutAnswerTimesOutAfterResends)
{
    makeClient();
    client->loginCommand();
    std::vector<float> sendTimes;
    float now = 0.0f;
    // The command sends at once, before the first update, so the first send belongs to time 0.
    if (!take().empty())
        sendTimes.push_back(now);
    // The 35 seconds end the loop even if the time-out never comes; the checks below then fail
    // instead of the test hanging.
    while (now < 35.0f && hooks.messages.empty()) {
        client->update(0.5f);
        now += 0.5f;
        if (!take().empty())
            sendTimes.push_back(now);
    }
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0], "$$NetworkMessageMasterServerTimeOut$$");
    // Time moves in halves, so the first step past 30 seconds is 30.5.
    EXPECT_GT(now, 30.0f);
    EXPECT_LE(now, 31.0f);
    EXPECT_EQ(client->getState(), MasterServerClient::NotLoggedIn);
    // Even at the longest allowed gap the sends fall at 0, 5.5, 11, 16.5, 22 and 27.5 seconds,
    // which makes 6.
    ASSERT_GE(sendTimes.size(), 6u);
    for (size_t i = 1; i < sendTimes.size(); ++i) {
        EXPECT_GE(sendTimes[i] - sendTimes[i - 1], 5.0f);
        // The extra half second is one step of the loop: a resend due at 5 seconds may be noticed
        // in the following update.
        EXPECT_LE(sendTimes[i] - sendTimes[i - 1], 5.5f);
    }
    EXPECT_EQ(hooks.menus.back(), "toggle Multiplayer");
}

TEST_F(MasterServerClientTest, WithoutAMasterServerNothingIsSentAndTheTimeOutShowsAtOnce)
{
    struct Case {
        const char* what;
        const char* host;
        String key;
    } cases[] = {
        {"no host", "", String(MasterKeys::shared().publicText.c_str())},
        {"no key", "127.0.0.1", String()},
        {"a key that does not load", "127.0.0.1", String("ABCDEFGHIJKMNPQRSTUVWXYZ23456789")},
    };
    for (const Case& c : cases) {
        setVar("MasterServerHost", c.host);
        setVar("MasterServerPublicKey", c.key);
        hooks.messages.clear();
        makeClient();
        client->loginCommand();
        EXPECT_TRUE(take().empty()) << c.what;
        // No update has run since the command, so the message must come from the command itself
        // and not from the 30-second wait.
        ASSERT_EQ(hooks.messages.size(), 1u) << c.what;
        EXPECT_EQ(hooks.messages[0], "$$NetworkMessageMasterServerTimeOut$$") << c.what;
        EXPECT_EQ(client->getState(), MasterServerClient::NotLoggedIn) << c.what;
        // Destroys the client before the next one is built; the take after it throws away whatever
        // it sent on its way out, so the next case starts with an empty outbox.
        client.reset();
        take();
    }
}

TEST_F(MasterServerClientTest, RefusalsSetTheirStateAndText)
{
    // Code 3 returns the client to NotLoggedIn while the others leave it in LoginRefused. A code
    // without a text of its own, such as 17, is put into the general text as a number.
    struct Case {
        int code;
        String text;
        int state;
    } cases[] = {
        {1, "$$NetworkMessageUnsupportedProtocol$$", MasterServerClient::LoginRefused},
        {2, "$$NetworkMessageUnknownGame$$", MasterServerClient::LoginRefused},
        {3, "$$NetworkMessageAlreadyLoggedIn$$", MasterServerClient::NotLoggedIn},
        {17, LocalizationSystem::makeKey("NetworkMessageUnknownError", "%d", 17),
         MasterServerClient::LoginRefused},
    };
    for (const Case& c : cases) {
        hooks.messages.clear();
        makeClient();
        client->loginCommand();
        std::vector<Sent> sent = take();
        ASSERT_EQ(sent.size(), 1u);
        acceptKeys(sent[0]);

        // Another login's refusal is not this one's.
        PackedData stray = typed(MasterServerClient::TypeLoginAnswer);
        stray.writeInt(c.code, 32);
        // Refusals are not encrypted, so the login number is what ties them to a login. One more
        // than the real number has to be ignored.
        stray.writeUnsigned(loginNumber + 1, 32);
        deliver(stray);
        EXPECT_EQ(client->getState(), MasterServerClient::LoginSent) << c.code;

        PackedData refusal = typed(MasterServerClient::TypeLoginAnswer);
        refusal.writeInt(c.code, 32);
        refusal.writeUnsigned(loginNumber, 32);
        deliver(refusal);
        EXPECT_EQ(client->getState(), c.state) << c.code;
        // Exactly one message also shows that the stray refusal above put nothing on the screen.
        ASSERT_EQ(hooks.messages.size(), 1u) << c.code;
        EXPECT_EQ(hooks.messages[0], c.text) << c.code;
        client.reset();
        take();
    }
}

TEST_F(MasterServerClientTest, MessagesFromAnotherAddressAreIgnored)
{
    makeClient();
    client->loginCommand();
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    acceptKeys(sent[0]);
    PackedData message = typed(MasterServerClient::TypeLoginAnswer);
    message.writeInt(0, 32);
    PackedData body;
    body.bitMode = true;
    body.writeInt(5, 32);
    body.writeBool(false);
    // Encrypted with the keys of this very login, so that the address is the one reason left for
    // ignoring it.
    ASSERT_TRUE(master.encryptBody(body, message));
    // The first address has another host with the right port, the second the right host with
    // another port; both parts have to match.
    for (const NetAddress& from : {loopback("127.0.0.9", 26508), loopback("127.0.0.1", 26509)}) {
        deliver(message, from);
        EXPECT_EQ(client->getState(), MasterServerClient::LoginSent);
    }
    // The same bytes are accepted now, so the ignored deliveries did not move the client's counter
    // on.
    deliver(message);
    ASSERT_TRUE(client->isLoggedIn());
    EXPECT_FALSE(client->isMasterAddress(loopback("127.0.0.9", 26508)));
    EXPECT_TRUE(client->isMasterAddress(loopback("127.0.0.1", 26508)));
}

// ---- Requests ----

TEST_F(MasterServerClientTest, TwoListRequestsWithinTheCooldownSendOne)
{
    makeClient();
    logIn();
    client->requestServers(false);
    client->update(2.0f);
    EXPECT_FALSE(client->canRequestServers());
    // Two seconds after the first request this one is still inside the cooldown and is dropped,
    // not kept for later.
    client->requestServers(false);
    std::vector<Sent> sent = take();
    ASSERT_EQ(count(sent, MasterServerClient::TypeServerList), 1);
    EXPECT_EQ(decrypted(sent[0]).readInt(32), 12) << "the character's level";

    answerList(2);
    ASSERT_EQ(hooks.servers.size(), 2u);
    EXPECT_EQ(hooks.servers[1].listingId, 501);
    // An answer does not end the cooldown, which runs from the request.
    EXPECT_FALSE(client->canRequestServers()) << "still within 5 s";
    // 2.0 + 3.1 = 5.1 seconds since the request, just past the cooldown of 5.
    client->update(3.1f);
    EXPECT_TRUE(client->canRequestServers());
    client->requestServers(false);
    EXPECT_EQ(count(take(), MasterServerClient::TypeServerList), 1);
}

TEST_F(MasterServerClientTest, AnOversizedServerListIsRefused)
{
    makeClient();
    logIn();
    client->requestServers(false);
    take();
    answerList(0);
    EXPECT_TRUE(client->noServersWereFound());
    // Past the cooldown, as the second request would otherwise not be sent and there would be
    // nothing for the oversized answer to reply to.
    client->update(6.0f);
    client->requestServers(false);
    take();
    PackedData message = typed(MasterServerClient::TypeServerListAnswer);
    PackedData body;
    body.bitMode = true;
    body.writeInt(1000000, 32);
    ASSERT_TRUE(master.encryptBody(body, message));
    deliver(message);
    EXPECT_TRUE(hooks.servers.empty());
    // The refused answer does not settle the request, which stays pending as if nothing had
    // arrived.
    EXPECT_EQ(client->getPendingRequest(), MasterServerClient::TypeServerList);
}

TEST_F(MasterServerClientTest, NotLoggedInDuringAListRequestLogsInSilentlyAndAsksAgain)
{
    makeClient();
    logIn(31);
    client->requestServers(false);
    ASSERT_EQ(count(take(), MasterServerClient::TypeServerList), 1);
    // Removes what the visible first login recorded, so the later check for no menus covers the
    // second login alone.
    hooks.menus.clear();

    PackedData forgotten = typed(MasterServerClient::TypeNotLoggedIn);
    // Names the login it is about, here 31, and travels unencrypted.
    forgotten.writeInt(31, 32);
    deliver(forgotten);
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].type, MasterServerClient::TypeLogin);
    // The silent login brings keys of its own. Without reading them, the master would encrypt the
    // answer below with keys the client has given up.
    acceptKeys(sent[0]); // new keys
    answerLogin(32);
    EXPECT_TRUE(client->isLoggedIn());
    sent = take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MasterServerClient::TypeServerList);
    // The test did not ask again: the client repeats the waiting request by itself, now under the
    // new login id.
    EXPECT_EQ(sent[0].loginId, 32);
    EXPECT_TRUE(hooks.menus.empty());
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(MasterServerClientTest, AnUnansweredRequestIsDroppedSilently)
{
    makeClient();
    logIn();
    setVar("SearchServerName", "Somewhere");
    client->searchForServer(false);
    int sends = 0;
    // 70 steps of half a second cover 35 seconds, enough for the resends and for giving up. The
    // first send, made before the loop, is counted by the first take inside it.
    for (int i = 0; i < 70; ++i) {
        client->update(0.5f);
        sends += count(take(), MasterServerClient::TypeSearch);
    }
    EXPECT_EQ(client->getPendingRequest(), MasterServerClient::NoRequest);
    EXPECT_GE(sends, 5);
    EXPECT_TRUE(hooks.messages.empty());
    // Unlike a login that gets no answer, a lost request shows no message and leaves the login in
    // place.
    EXPECT_TRUE(client->isLoggedIn());
}

// ---- Hosting ----

TEST_F(MasterServerClientTest, RefusedJoinsSendTwoHeartbeatsUntilThereIsRoom)
{
    makeClient();
    logIn();
    client->startHosting();
    std::vector<Sent> sent = take();
    ASSERT_EQ(count(sent, MasterServerClient::TypeHeartbeat), 1);
    EXPECT_EQ(sent[0].handle, hooks.serverSocket.handle) << "from the game server's socket";
    PackedData body = decrypted(sent[0]);
    // The fields come in the order world level, name, clients, maximum. The hooks report 0
    // clients, which is sent as 1.
    EXPECT_EQ(body.readInt(32), 7);
    EXPECT_EQ(body.readString(), "Test Host");
    EXPECT_EQ(body.readInt(32), 1) << "a host without clients reports itself";
    EXPECT_EQ(body.readInt(32), 4);

    hooks.clients = 4;
    std::vector<int> beats;
    for (int refusal = 0; refusal < 3; ++refusal) {
        // The short steps of 0.1 seconds keep the regular heartbeat timer out of the count, so
        // each beat comes from a refused join.
        client->noteServerFull();
        client->update(0.1f);
        beats.push_back(count(take(), MasterServerClient::TypeHeartbeat));
    }
    // The first two refusals each cause a heartbeat and the third is silent, so a full host does
    // not send one for every player it turns away.
    EXPECT_EQ(beats, (std::vector<int>{1, 1, 0}));

    hooks.clients = 3;
    // The client has to see the free place during an update, 3 of 4 here, before refusals may
    // cause heartbeats again.
    client->update(0.1f);
    hooks.clients = 4;
    client->noteServerFull();
    EXPECT_EQ(count(take(), MasterServerClient::TypeHeartbeat), 1);
}

TEST_F(MasterServerClientTest, HeartbeatsFollowTheTimerAndTheWorldLevel)
{
    makeClient();
    logIn();
    client->startHosting();
    take();
    client->update(119.0f);
    EXPECT_EQ(count(take(), MasterServerClient::TypeHeartbeat), 0);
    // 119 + 1.5 = 120.5 seconds since hosting began; the beat falls due between the two updates.
    client->update(1.5f);
    EXPECT_EQ(count(take(), MasterServerClient::TypeHeartbeat), 1);

    client->noteWorldLevel();
    EXPECT_EQ(count(take(), MasterServerClient::TypeHeartbeat), 0) << "same level";
    hooks.worldLevel = 9;
    // A changed level is reported at once, without waiting for an update or for the timer.
    client->noteWorldLevel();
    EXPECT_EQ(count(take(), MasterServerClient::TypeHeartbeat), 1);

    client->stopHosting();
    std::vector<Sent> sent = take();
    ASSERT_EQ(count(sent, MasterServerClient::TypeHostGone), 1);
    EXPECT_EQ(sent[0].handle, hooks.serverSocket.handle);
    // Longer than a whole heartbeat interval, so a timer still running after stopHosting would
    // show here.
    client->update(200.0f);
    EXPECT_EQ(count(take(), MasterServerClient::TypeHeartbeat), 0);
}

// ---- The game sockets ----

TEST_F(MasterServerClientTest, AssistedJoinsTravelInTheChannel)
{
    makeClient();
    logIn();
    const NetAddress server = loopback("127.0.0.7", 26504);
    client->requestAssistedJoin(server, 88);
    // A listing id of -1 sends nothing, which is why just one datagram is expected below.
    client->requestAssistedJoin(server, -1);
    std::vector<Sent> sent = take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, MasterServerClient::TypeAssistedJoin);
    EXPECT_EQ(sent[0].handle, hooks.clientSocket.handle) << "from the game client's socket";
    PackedData body = decrypted(sent[0]);
    NetAddress read;
    ASSERT_TRUE(gNetworkSystem->readAddress(body, read));
    EXPECT_TRUE(NetworkSystem::addressEquals(read, server));
    EXPECT_EQ(body.readInt(32), 88);

    // The relayed join as the game server's socket hands it over.
    PackedData relay;
    relay.bitMode = true;
    PackedData joining;
    joining.bitMode = true;
    gNetworkSystem->writeAddress(joining, loopback("127.0.0.8", 26503));
    // The relay starts directly with the encrypted block, with neither header word nor type in
    // front.
    ASSERT_TRUE(master.encryptBody(joining, relay));
    // Each attempt reads a rewound copy, since onAssistedJoin moves the position of the message it
    // gets.
    PackedData copy = relay;
    copy.resetPosition();
    NetAddress out;
    EXPECT_FALSE(client->onAssistedJoin(loopback("127.0.0.9", 26508), copy, out)) << "not the master";
    copy = relay;
    copy.resetPosition();
    // The block refused from the other address is accepted here, so that refusal came before the
    // counter moved.
    ASSERT_TRUE(client->onAssistedJoin(loopback("127.0.0.1", 26508), copy, out));
    EXPECT_TRUE(NetworkSystem::addressEquals(out, loopback("127.0.0.8", 26503)));
    copy = relay;
    copy.resetPosition();
    // The same block from the right address is refused the second time, because its counter is no
    // longer ahead of the last one accepted.
    EXPECT_FALSE(client->onAssistedJoin(loopback("127.0.0.1", 26508), copy, out)) << "a replay";
}

// ---- Texts ----

TEST(MasterServerTextsTest, TheShippedLanguageHasEveryTextTheClientShows)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Localization | TestSystem::Log, shippedPack()));
    // An error logged while the shipped language loads fails the test with that line as its text.
    for (const LogCapture::Line& line : engine.log().lines())
        EXPECT_NE(line.first, LogErrorLevel) << line.second;
    for (const char* key : {"Zone_Default", "Zone_None", "NetworkMessageUnsupportedProtocol",
                            "NetworkMessageUnknownGame", "NetworkMessageAlreadyLoggedIn",
                            "NetworkMessageMasterServerTimeOut", "NetworkMessageUnknownError"})
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key))) << key;
    String unknown;
    unknown.setFromUCString(
        gLocalizationSystem->translateText(LocalizationSystem::makeKey("NetworkMessageUnknownError", "%d", 17)));
    // Looks for the number, not the wording, so a translator may rephrase the text as long as the
    // code still appears in it.
    EXPECT_NE(unknown.find("17"), String::npos) << unknown;
}

} // namespace
