// The client's side of joining on a fake clock: a fake server's messages
// are handed to the real Client, and what it sends is read off the
// capturing transport.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConnectionTestWorld.h"
#include "core/PackedDataObject.h"
#include "shared/World.h"

namespace {

// Plays the server's half of the join by hand: the builders write one answer each, the tests
// deliver it to the real client and compare its state, its hooks and the ids of what it sent. The
// states run from Joining to Joined on acceptance, to ReadyToConnectSent once startGame is called,
// to ConnectSent and Connected on the next two answers. Time moves only through updateConnection.
// sentIds takes the messages for one address out of the capture, so tests call it, result unused,
// to drop earlier traffic. World settings are read from the live world, so that the client can
// accept them.
WorldSettings currentWorld()
{
    WorldSettings settings;
    settings.worldSizePreset = gWorld->getWorldSizeEntryId();
    settings.seed = gWorld->getSeed();
    settings.secondSeed = gWorld->getInstanceNumber();
    settings.worldName = gWorld->getWorldName();
    settings.monsterLevelOffset = gWorld->getMonsterLevelOffset();
    settings.difficulty = gWorld->getDifficulty();
    settings.secretSeed = gWorld->getSecretSeed();
    return settings;
}

// The client adopts the id in an accepted answer, and later messages must be delivered under that
// same id.
PackedData joinResponse(int result, uint32_t clientId = 77)
{
    JoinResponseMessage answer;
    answer.result = result;
    answer.clientId = clientId;
    PackedData message;
    writeJoinResponse(message, answer, nullptr);
    return message;
}

PackedData readyToConnectResponse(const WorldSettings& settings)
{
    PackedData message;
    writeReadyToConnectResponse(message, settings);
    return message;
}

// The level is passed apart from the settings so that a test can pair a valid world with a level
// it does not have.
PackedData connectResponse(const WorldSettings& settings, int level)
{
    ConnectResponseMessage answer;
    answer.serverFrame = 0;
    answer.levelIndex = level;
    answer.world = settings;
    PackedData message;
    writeConnectResponse(message, answer);
    return message;
}

// Tells only whether an id occurs, not how often or where. Tests that need the exact traffic
// compare the whole list instead.
bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class ClientJoinTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        w.useCapturingTransport();
        w.client->registerCommands();
        ASSERT_TRUE(w.client->startClient(true));
        client = w.client.get();
    }

    // Joined from the interface and answered with code 0.
    void joined()
    {
        client->join(server, true);
        // Delivered without a client id, since the client learns 77 only from this answer. The
        // later handshake messages are sent under it.
        w.toClient(server, joinResponse(JoinAccepted));
        ASSERT_EQ(client->getState(), Client::Joined);
    }

    // Through the whole handshake to "connected, waiting for the first
    // snapshot".
    void connected()
    {
        joined();
        // Acceptance alone does not carry the handshake on: the client stays in Joined until
        // startGame is called, and only then asks to connect.
        client->startGame(true, true, false);
        ASSERT_EQ(client->getState(), Client::ReadyToConnectSent);
        w.toClient(server, readyToConnectResponse(currentWorld()), 77);
        ASSERT_EQ(client->getState(), Client::ConnectSent);
        w.toClient(server, connectResponse(currentWorld(), 0), 77);
        ASSERT_EQ(client->getState(), Client::Connected);
    }

    ConnectionTestWorld w;
    Client* client = nullptr;
    NetAddress server = testAddress("127.0.0.1", NetworkSystem::serverPort);
};

TEST_F(ClientJoinTest, AWrongPasswordShowsItsMessageAndEndsTheJoin)
{
    client->join(server, true);
    w.toClient(server, joinResponse(JoinWrongPassword));
    // front and back are undefined on an empty list, so the test has to stop here when no message
    // was shown.
    ASSERT_FALSE(w.hooks.messages.empty());
    EXPECT_EQ(w.hooks.messages.front(), "$$NetworkMessageJoinedServer$$");
    EXPECT_EQ(w.hooks.messages.back(), "$$NetworkMessageIncorrectPassword$$");
    EXPECT_EQ(client->getState(), Client::NotConnected);
    // The server has turned the client away itself, so no Disconnect is owed to it, unlike when
    // the player cancels.
    EXPECT_FALSE(contains(w.sentIds(server), MessageDisconnect));
}

TEST_F(ClientJoinTest, RefusalCodesShowTheirMessages)
{
    const std::pair<int, const char*> cases[] = {
        {JoinWrongProtocol, "$$NetworkMessageIncorrectProtocol$$"},
        {JoinServerFull, "$$NetworkMessageServerFull$$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // The previous refusal left the client unconnected, so each case starts it again. The
        // messages pile up across the cases, which is why only the last one is compared.
        client->startClient(true);
        client->join(server, true);
        w.toClient(server, joinResponse(c.first));
        EXPECT_EQ(w.hooks.messages.back(), c.second);
        EXPECT_EQ(client->getState(), Client::NotConnected);
    }
}

TEST_F(ClientJoinTest, AcceptedBeforeTheStartWaitsThenReadyToConnectGoesAtOnce)
{
    joined();
    EXPECT_EQ(client->clientId, 77u);
    w.sentIds(server);
    // 30 s is well past the resend times of 4 and 5 s, yet short of the time-out near 90 s, so
    // neither a repeated message nor a lost connection can hide in the wait.
    client->updateConnection(30.0f);
    const std::vector<int> waiting = w.sentIds(server);
    EXPECT_FALSE(contains(waiting, MessageJoin));
    EXPECT_FALSE(contains(waiting, MessageReadyToConnect));
    EXPECT_EQ(client->getState(), Client::Joined);

    client->startGame(true, true, false);
    // No updateConnection runs in between, so the message must come from startGame itself and not
    // from a resend timer.
    EXPECT_EQ(w.sentIds(server), std::vector<int>{MessageReadyToConnect});
    EXPECT_EQ(client->getState(), Client::ReadyToConnectSent);
}

TEST_F(ClientJoinTest, TheHandshakeReachesConnectedAndResendsReadyToPlay)
{
    connected();
    EXPECT_TRUE(client->gameStarted);
    EXPECT_EQ(w.hooks.connectsAccepted, 1) << "the client game starts clean once";
    EXPECT_EQ(w.hooks.hints, std::vector<String>{"Multiplayer"});
    const std::vector<int> sent = w.sentIds(server);
    EXPECT_TRUE(contains(sent, MessageConnect));
    EXPECT_EQ(sent.back(), MessageReadyToPlay);
    // The first repeat is due after 5 s: nothing at 4.9, one message at 5.1. The ones after it
    // follow at 4 s.
    client->updateConnection(4.9f);
    EXPECT_TRUE(w.sentIds(server).empty());
    client->updateConnection(0.2f);
    EXPECT_EQ(w.sentIds(server), std::vector<int>{MessageReadyToPlay});
    client->updateConnection(4.0f);
    EXPECT_EQ(w.sentIds(server), std::vector<int>{MessageReadyToPlay});
}

TEST_F(ClientJoinTest, TheInternetCycleTakesEveryRouteInTurn)
{
    const NetAddress listed = testAddress("127.0.0.5", 27000);
    const NetAddress alternative = testAddress("127.0.0.6", 26504);
    // The list entry ties both addresses to listing 55. join is given only the alternative one,
    // and the attempts take the listed address and the listing id from this entry.
    client->addAvailableServer(alternative, listed, "Far", 1, 4, false, 55, -1);
    client->join(alternative, true);
    // join sends a Join of its own at once; it is dropped so that the timed attempts are counted
    // alone.
    w.captured().sent.clear();

    client->updateConnection(4.9f);
    EXPECT_TRUE(w.captured().sent.empty());
    client->updateConnection(0.2f); // attempt 0 at 5 s
    EXPECT_EQ(w.sentIds(listed), std::vector<int>{MessageJoin});
    client->updateConnection(4.0f); // attempt 1
    // This attempt goes through the master server by way of the hook, so nothing may appear on the
    // transport itself.
    ASSERT_EQ(w.hooks.assistedJoins.size(), 1u);
    EXPECT_TRUE(NetworkSystem::addressEquals(w.hooks.assistedJoins[0].listedAddress, listed));
    EXPECT_EQ(w.hooks.assistedJoins[0].listingId, 55);
    EXPECT_TRUE(w.captured().sent.empty());
    client->updateConnection(4.0f); // attempt 2: the port sweep
    std::vector<int> ports;
    for (const auto& datagram : w.captured().sent)
        ports.push_back(NetworkSystem::getAddressPort(datagram.to));
    // Starting from the listed port 27000, the sweep tries the nine ports above it and the listed
    // one last. The ports are read from the capture directly, because sentIds sees one address at
    // a time.
    EXPECT_EQ(ports,
              (std::vector<int>{27001, 27002, 27003, 27004, 27005, 27006, 27007, 27008, 27009, 27000}));
    w.captured().sent.clear();
    client->updateConnection(4.0f); // attempt 3
    EXPECT_EQ(w.sentIds(alternative), std::vector<int>{MessageJoin});

    // Without the master server the Join simply goes again.
    w.hooks.loggedIn = false;
    client->updateConnection(4.0f);
    EXPECT_EQ(w.sentIds(alternative), std::vector<int>{MessageJoin});
}

TEST_F(ClientJoinTest, AJoinInviteIsAnsweredOnlyWhileJoining)
{
    const NetAddress inviter = testAddress("127.0.0.1", 26600);
    PackedData invite;
    writeJoinInvite(invite);
    client->join(server, true);
    w.captured().sent.clear();
    w.toClient(inviter, invite);
    // The invite comes from a port other than the joined one, and the Join goes to where the
    // invite came from. That lets a server be reached on a port the client did not know.
    EXPECT_EQ(w.sentIds(inviter), std::vector<int>{MessageJoin});

    w.toClient(server, joinResponse(JoinAccepted));
    w.toClient(inviter, invite);
    // Once accepted, the client already has its server, so another Join must not go out.
    EXPECT_TRUE(w.sentIds(inviter).empty());
    EXPECT_EQ(client->getState(), Client::Joined);
}

TEST_F(ClientJoinTest, AnotherPortOfTheServersHostIsAccepted)
{
    client->join(server, true);
    const NetAddress otherPort = testAddress("127.0.0.1", 26599);
    w.toClient(otherPort, joinResponse(JoinAccepted));
    EXPECT_EQ(client->getState(), Client::Joined);
    // The client takes over the address the answer really came from, so everything after it goes
    // to port 26599 and no longer to the port first tried.
    EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, otherPort));
}

// The menus' background game runs on the own server in-process; the LAN
// page restarts the client for the network and a listed server is joined.
TEST_F(ClientJoinTest, TheOwnServersBackgroundGameNeitherLeaksToTheNetworkNorSpoilsAJoin)
{
    const NetAddress own = inProcessAddress(NetworkSystem::serverPort);
    client->startClient(false);
    client->join(own, false);
    ASSERT_NE(client->getState(), Client::NotConnected);

    client->startClient(true);
    EXPECT_EQ(client->serverAddress.family, NetFamilyInProcess)
        << "the background game's frames would go out to the host's game port";

    client->join(server, true);
    // The own server uses the same port as the joined one, so the address family has to tell them
    // apart. The rule that accepts another port of the server's host must not let this answer in.
    w.toClient(own, joinResponse(JoinAccepted));
    EXPECT_EQ(client->getState(), Client::Joining) << "the own server answered for the joined one";
    w.toClient(server, joinResponse(JoinAccepted));
    EXPECT_EQ(client->getState(), Client::Joined);
    EXPECT_TRUE(NetworkSystem::addressEquals(client->serverAddress, server));
}

TEST_F(ClientJoinTest, CancellingWhileConnectedLeavesTheGame)
{
    connected();
    w.sentIds(server);
    client->cancelWaitingForServer();
    const std::vector<int> sent = w.sentIds(server);
    // A connected client has a place in the game and gives it up with LeaveGame. One still joining
    // sends Disconnect instead, as the next test shows.
    EXPECT_TRUE(contains(sent, MessageLeaveGame));
    EXPECT_FALSE(contains(sent, MessageDisconnect));
    EXPECT_EQ(client->getState(), Client::NotConnected);
    // Leaving a running game brings back the background game behind the menus through this
    // command.
    EXPECT_EQ(w.hooks.commands, std::vector<String>{"startFakeGame"});
}

TEST_F(ClientJoinTest, CancellingWhileJoiningDisconnects)
{
    client->join(server, true);
    w.sentIds(server);
    client->cancelWaitingForServer();
    EXPECT_TRUE(contains(w.sentIds(server), MessageDisconnect));
    EXPECT_EQ(client->getState(), Client::NotConnected);
}

TEST_F(ClientJoinTest, ASilentServerIsLeftAfterItsTimeOut)
{
    joined();
    // After the acceptance alone the server may stay silent for a long time: the client still
    // waits at 89 s and has given up at 90.5 s.
    client->updateConnection(89.0f);
    EXPECT_EQ(client->getState(), Client::Joined);
    client->updateConnection(1.5f);
    EXPECT_EQ(client->getState(), Client::NotConnected);
    EXPECT_TRUE(contains(w.sentIds(server), MessageDisconnect));

    client->startClient(true);
    joined();
    // Once an Alive message has arrived, the shorter limit applies: still joined at 59 s, gone at
    // 60.5 s.
    w.toClient(server, controlMessage(MessageAlive, 77), 77);
    client->updateConnection(59.0f);
    EXPECT_EQ(client->getState(), Client::Joined);
    client->updateConnection(1.5f);
    EXPECT_EQ(client->getState(), Client::NotConnected);
}

TEST_F(ClientJoinTest, ServerSearchAnswersFillABoundedCleanList)
{
    w.hooks.openingScreen = true;
    client->findServers();
    // Ten answers more than the list may hold, so the size check shows that the surplus is left
    // out and does not push the list past its bound.
    for (int i = 0; i < Client::maxServers + 10; ++i) {
        FindServerResponseMessage found;
        // The name carries a line break and an escape character. The label must lose both control
        // characters while the printable "[2J" stays as plain text.
        found.serverName = "Game\n\x1b[2J" + std::to_string(i);
        found.numClients = 1;
        found.maxPlayers = 4;
        // A level of -1 means unknown and is shown as (?); any other, such as 5, is shown as (+5).
        found.worldLevel = i == 0 ? -1 : 5;
        PackedData message;
        writeFindServerResponse(message, found);
        w.toClient(testAddress("127.0.0.2", 26504), message);
    }
    ASSERT_EQ(static_cast<int>(client->servers.size()), Client::maxServers);
    EXPECT_EQ(client->servers[0].label, "Game[2J0 - 1 / 4 (?) $$NoPasswordRequiredShort$$");
    EXPECT_EQ(client->servers[1].label, "Game[2J1 - 1 / 4 (+5) $$NoPasswordRequiredShort$$");
    // A server found by searching has no entry at the master server, which -1 stands for.
    EXPECT_EQ(client->servers[0].listingId, -1);

    client->clearServerList();
    client->addAvailableServer(server, server, String(300, 'x'), 2, 8, true, 3, 2);
    // The same server added twice must give one row, or every refresh of the listing would
    // lengthen the list.
    client->addAvailableServer(server, server, String(300, 'x'), 2, 8, true, 3, 2);
    ASSERT_EQ(client->servers.size(), 1u);
    EXPECT_EQ(client->servers[0].label,
              String(Client::maxServerNameLength, 'x') + " - 2 / 8 (+2) $$PasswordRequiredShort$$");
}

TEST_F(ClientJoinTest, HostileMessagesLeaveTheClientAsItWas)
{
    joined();
    const NetAddress stranger = testAddress("127.0.0.9", 26504);
    PackedData piece;
    beginMessage(piece, MessageFragment);
    piece.writeInt(3, 16);
    piece.writeInt(0, 24);
    // The piece starts at offset 0 with 1300 bytes, so accepting it moves nextOffset from 0 to
    // 1300. The cases below use that to see whether it was kept.
    piece.writeInt(1300, 16);
    for (int i = 0; i < 1300; ++i)
        piece.writeUnsigned(7, 8);
    PackedData notLoggedIn;
    writeNotLoggedIntoMasterServer(notLoggedIn, 5);

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a stranger's piece", [&] { w.toClient(stranger, piece); }},
        {"a stranger's NotLoggedIntoMasterServer", [&] { w.toClient(stranger, notLoggedIn); }},
        {"a Disconnect with another client id",
         [&] { w.toClient(server, controlMessage(MessageDisconnect, 78), 77); }},
        {"a stranger's Disconnect", [&] { w.toClient(stranger, controlMessage(MessageDisconnect, 77), 77); }},
    };
    // All cases run on the same joined client without a restart, so damage done by one would still
    // be seen in those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        c.second();
        EXPECT_EQ(client->getState(), Client::Joined);
        EXPECT_EQ(client->fragment->savedCount(), 0);
        EXPECT_EQ(client->fragment->nextOffset, 0);
        EXPECT_EQ(w.hooks.notLoggedIn, 0);
    }
    // The master server's own word is taken.
    w.toClient(testAddress("127.0.0.7", NetworkSystem::masterServerPort), notLoggedIn);
    EXPECT_EQ(w.hooks.notLoggedIn, 1);
    // The server's own pieces are taken.
    w.toClient(server, piece);
    // The very same bytes that were refused from the stranger are kept now, so the sender's
    // address made the difference.
    EXPECT_EQ(client->fragment->nextOffset, 1300);
    // A good answer still works.
    client->startGame(true, true, false);
    // The unfinished piece stays pending and must not hold up the handshake.
    EXPECT_EQ(client->getState(), Client::ReadyToConnectSent);
}

TEST_F(ClientJoinTest, WorldSettingsTheClientCannotMakeEndTheJoin)
{
    struct Case {
        const char* what;
        std::function<void(WorldSettings&)> change;
        // Chooses which answer carries the changed settings: the ready-to-connect one, or the
        // later connect one. The level exists only in the latter, so it has no effect when this is
        // false.
        bool atConnect;
        int level;
    };
    const Case cases[] = {
        {"an unknown world name", [](WorldSettings& s) { s.worldName = "NoSuchWorldAnywhere"; }, false, 0},
        {"a size preset naming nothing", [](WorldSettings& s) { s.worldSizePreset = 0x7ffffff0; }, false, 0},
        {"a level the world lacks", [](WorldSettings&) {}, true, 1 << 20},
        {"a negative level", [](WorldSettings&) {}, true, -1},
        {"an unknown world at connect", [](WorldSettings& s) { s.worldName = "NoSuchWorldAnywhere"; }, true,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->startClient(true);
        joined();
        client->startGame(true, true, false);
        WorldSettings settings = currentWorld();
        if (c.atConnect) {
            // A good answer has to come first, since the client takes a connect response only
            // after it has sent its Connect.
            w.toClient(server, readyToConnectResponse(currentWorld()), 77);
            ASSERT_EQ(client->getState(), Client::ConnectSent);
            c.change(settings);
            w.sentIds(server);
            w.toClient(server, connectResponse(settings, c.level), 77);
        } else {
            c.change(settings);
            w.sentIds(server);
            w.toClient(server, readyToConnectResponse(settings), 77);
        }
        EXPECT_EQ(client->getState(), Client::NotConnected);
        EXPECT_EQ(w.hooks.messages.back(), "$$NetworkMessageServerDisconnect$$");
        // Here the client is the one that gives up, after the server has accepted it, so it must
        // tell the server to free its place.
        EXPECT_TRUE(contains(w.sentIds(server), MessageDisconnect));
        EXPECT_EQ(gWorld->getWorldName(), currentWorld().worldName);
    }
}

TEST_F(ClientJoinTest, KeptBaselinesGoWithReadyToConnectAndANewWorld)
{
    joined();
    client->storeBaseline(new PackedDataObject, ProtocolPlayerStateObject, -1);
    client->startGame(true, true, false);
    ASSERT_EQ(client->getState(), Client::ReadyToConnectSent);
    // A record kept from before must not survive into the new connection: the server there does
    // not hold it, and a delta read against it would give wrong values.
    EXPECT_EQ(client->getNumBaselines(), 0);

    w.toClient(server, readyToConnectResponse(currentWorld()), 77);
    w.toClient(server, connectResponse(currentWorld(), 0), 77);
    ASSERT_EQ(client->getState(), Client::Connected);
    PackedDataObject* kept = new PackedDataObject;
    client->storeBaseline(kept, ProtocolPlayerStateObject, -1);
    // A second record of another kind and index shows that the new world clears the whole store
    // and not just the player's record.
    client->storeBaseline(new PackedDataObject, ProtocolFirstEntityKind, 12);
    // Compares pointers: the store hands back the very object it was given, not a copy.
    EXPECT_EQ(client->getBaseline(ProtocolPlayerStateObject, -1), kept);
    PackedData newWorld;
    writeNewWorld(newWorld, currentWorld());
    w.toClient(server, newWorld, 77);
    EXPECT_EQ(client->getNumBaselines(), 0);
    EXPECT_EQ(client->getBaseline(ProtocolPlayerStateObject, -1), nullptr);
}

TEST_F(ClientJoinTest, OnlyTheMultiplayerClientWithAStateCounts)
{
    // SetUp has already started the client for the network, but that alone does not count: it
    // needs a join under way.
    EXPECT_FALSE(client->isMultiplayerClient());
    EXPECT_FALSE(client->hasJoinedGame());
    client->join(server, true);
    EXPECT_TRUE(client->isMultiplayerClient());
    // Joining is enough to be a multiplayer client, while having joined a game takes the server's
    // acceptance.
    EXPECT_FALSE(client->hasJoinedGame());
    w.toClient(server, joinResponse(JoinAccepted));
    EXPECT_TRUE(client->hasJoinedGame());
}

} // namespace
