// The server's side of joining, driven by network peers whose messages are
// handed to the real Server; what it answers is read off the capturing
// transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ConnectionTestWorld.h"
#include "server/creatures/Player.h"
#include "server/entities/Stash.h"
#include "server/game/Game.h"

namespace {

// Fixture for the join tests. Messages go in through fromPeer as if they came from the given
// address, and a test then looks at the client record found by that address or at what the
// capturing transport holds. Members are built anew for each test, so no client, password or
// setting kept in them carries over from one test to the next.
class ServerJoinTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can use the world
        // without checking it again. The transport is swapped before the server starts, so that
        // its answers are captured from the start.
        ASSERT_TRUE(w.make());
        w.useCapturingTransport();
        w.server->registerCommands();
        w.startServer(true);
    }

    // A peer joins and its id comes back.
    uint32_t join(const NetAddress& peer, const String& name, const String& password = String())
    {
        w.fromPeer(peer, joinMessage(name, password));
        ClientData* client = w.server->findClientByAddress(peer);
        // A non-fatal check, because gtest's ASSERT macros need a void function. After a refused
        // join the helper returns 0 and the test runs on, so callers that expect a refusal call
        // fromPeer directly.
        EXPECT_NE(client, nullptr) << name;
        return client ? client->clientId : 0;
    }

    // A peer that joined goes on to the world: ReadyToConnect and Connect.
    void connect(const NetAddress& peer, uint32_t id, bool refuse = false)
    {
        // The server expects ReadyToConnect before Connect. The id goes both into the message and
        // to fromPeer; some cases further down make the two differ on purpose.
        w.fromPeer(peer, controlMessage(MessageReadyToConnect, id), id);
        RecordingClientHooks records;
        // Has to be set before writeConnect, which takes the character record from these hooks.
        records.refuseCharacter = refuse;
        PackedData connectMessage;
        writeConnect(connectMessage, records);
        w.fromPeer(peer, connectMessage, id);
    }

    ConnectionTestWorld w;
    // The three peers share one IP and differ in port alone, so the lookup by address has to tell
    // clients apart by port.
    NetAddress peerA = testAddress("127.0.0.1", 40001);
    NetAddress peerB = testAddress("127.0.0.1", 40002);
    NetAddress peerC = testAddress("127.0.0.1", 40003);
};

TEST_F(ServerJoinTest, NamesAreMadeUniqueIgnoringCase)
{
    join(peerA, "Bob");
    join(peerB, "BOB");
    join(peerC, "bob2");
    // Each name keeps its own spelling and gets a 2 when it is taken in any case. "BOB" collides
    // with "Bob" and becomes "BOB2"; "bob2" then collides with "BOB2" and becomes "bob22", since
    // the digit is appended and not counted up.
    EXPECT_EQ(w.server->findClientByAddress(peerA)->name, "Bob");
    EXPECT_EQ(w.server->findClientByAddress(peerB)->name, "BOB2");
    EXPECT_EQ(w.server->findClientByAddress(peerC)->name, "bob22");
    EXPECT_EQ(w.server->makeUniqueName("Alice"), "Alice");
}

TEST_F(ServerJoinTest, ARepeatedJoinKeepsItsClientId)
{
    const uint32_t first = join(peerA, "Bob");
    w.fromPeer(peerA, joinMessage("Someone else", "whatever"));
    EXPECT_EQ(w.server->getNumClients(), 1);
    EXPECT_EQ(w.server->findClientByAddress(peerA)->clientId, first);
    // The repeat is answered with an acceptance too, so a peer whose first answer got lost can
    // send Join again without taking a second slot.
    EXPECT_EQ(w.joinResults(peerA), (std::vector<int>{JoinAccepted, JoinAccepted}));
}

TEST_F(ServerJoinTest, RoomAndPasswordDecideTheCode)
{
    // The host already holds one slot, so maxPlayers 2 leaves one free and 1 leaves none. The
    // third row fixes the order of the answers: with both reasons to refuse, the password code
    // wins.
    struct Case {
        int maxPlayers;
        const char* password;
        int expected;
    };
    const Case cases[] = {
        {2, "wrong", JoinWrongPassword}, // one slot left, wrong password
        {1, "secret", JoinServerFull},   // none left, right password
        {1, "wrong", JoinWrongPassword}, // none left, wrong password
        {2, "secret", JoinAccepted},
    };
    w.setVar("ServerPassword", "secret");
    join(peerA, "Host", "secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxPlayers << " " << c.password);
        // The accepted row comes last, so the lookup finds no peerB record on any pass as the
        // table stands. The removal matters as soon as a row follows an accepted one.
        w.server->removeClient(w.server->findClientByAddress(peerB));
        w.setVar("ServerMaxPlayers", std::to_string(c.maxPlayers));
        w.fromPeer(peerB, joinMessage("Guest", c.password));
        // One code is expected per pass, so joinResults must not hand back the answers of earlier
        // passes.
        EXPECT_EQ(w.joinResults(peerB), std::vector<int>{c.expected});
        EXPECT_EQ(w.server->findClientByAddress(peerB) != nullptr, c.expected == JoinAccepted);
    }
    // Both rows with maxPlayers 1 count as refused for room, including the one whose peer was told
    // that its password was wrong.
    EXPECT_EQ(w.masterLink.refusedForRoom, 2);
}

TEST_F(ServerJoinTest, AnInProcessClientIsNeverAskedForThePassword)
{
    w.setVar("ServerPassword", "secret");
    const NetAddress local = inProcessAddress(NetworkSystem::clientPort);
    w.fromPeer(local, joinMessage("Host", "not it"));
    EXPECT_NE(w.server->findClientByAddress(local), nullptr);
}

// The local list shows the server's name: an unnamed game goes by the
// captain who hosts it, never by a joined peer's.
TEST_F(ServerJoinTest, AnUnnamedServerGoesByItsHostsCaptain)
{
    w.setVar("ServerName", "");
    connect(peerA, join(peerA, "Guest"));
    EXPECT_EQ(w.server->getServerName(), "");
    const NetAddress local = inProcessAddress(NetworkSystem::clientPort);
    connect(local, join(local, "Vega"));
    EXPECT_EQ(w.server->getServerName(), "Vega");
    // A configured name takes over at once, even while the hosting captain is still connected.
    w.setVar("ServerName", "Harbour");
    EXPECT_EQ(w.server->getServerName(), "Harbour");
}

TEST_F(ServerJoinTest, ALoopbackDatagramIsANetworkClient)
{
    w.setVar("ServerPassword", "secret");
    // The same port as the in-process client, but a network address. The kind of address decides
    // who skips the password, not the port or the loopback IP.
    w.fromPeer(testAddress("127.0.0.1", NetworkSystem::clientPort), joinMessage("Host", "not it"));
    EXPECT_EQ(w.server->getNumClients(), 0);
    EXPECT_FALSE(Server::isLocalSender(testAddress("127.0.0.1", NetworkSystem::clientPort)));
}

TEST_F(ServerJoinTest, NoRoomSettingAcceptsOneAndReadsOne)
{
    w.setVar("ServerMaxPlayers", "0");
    join(peerA, "Bob");
    w.fromPeer(peerB, joinMessage("Ann"));
    EXPECT_EQ(w.server->getNumClients(), 1);
    // The setting itself reads 1 afterwards, so other readers of the variable see the limit that
    // was applied to Ann.
    EXPECT_EQ(gUserVarSystem->getIntVar("ServerMaxPlayers"), 1);
}

TEST_F(ServerJoinTest, AWrongProtocolWordIsRefused)
{
    w.fromPeer(peerA, joinMessage("Bob", "", 0x4000001C));
    EXPECT_EQ(w.joinResults(peerA), std::vector<int>{JoinWrongProtocol});
    EXPECT_EQ(w.server->getNumClients(), 0);
}

TEST_F(ServerJoinTest, ConnectMakesOnePlayerAndARepeatGetsTheKeptAnswer)
{
    const uint32_t id = join(peerA, "Bob");
    connect(peerA, id);
    ClientData* client = w.server->findClientByAddress(peerA);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->player, nullptr);
    EXPECT_EQ(client->state, ClientData::ConnectAnswered);
    EXPECT_EQ(client->keptMessageId, MessageConnectResponse);
    EXPECT_EQ(client->timeout, Server::clientTimeout);
    const int players = playerRoster()->getNumPlayers();
    const int frame = client->serverFrame;
    // A copy by value, so that the comparison after the repeat is against the old bytes and not
    // against the record itself.
    const PackedData kept = client->keptMessage;
    // The result is dropped on purpose: the call empties the capture, so the later check sees just
    // the answer to the repeated Connect.
    w.sentIds(peerA);

    RecordingClientHooks records;
    PackedData again;
    writeConnect(again, records);
    w.fromPeer(peerA, again, id);
    EXPECT_EQ(playerRoster()->getNumPlayers(), players);
    // An unchanged frame number shows that the answer was resent as kept and not built again for a
    // newer frame.
    EXPECT_EQ(client->serverFrame, frame);
    EXPECT_EQ(w.sentIds(peerA), std::vector<int>{MessageConnectResponse});
    // Compared as plain character arrays, so the bytes count and not PackedData's own state such
    // as its read position.
    EXPECT_EQ(static_cast<const Array<char>&>(client->keptMessage), static_cast<const Array<char>&>(kept));

    // ReadyToPlay proves that the answer arrived, so the kept copy is given up here.
    w.fromPeer(peerA, controlMessage(MessageReadyToPlay, id), id);
    EXPECT_EQ(client->state, ClientData::InGame);
    EXPECT_EQ(client->keptMessageId, NoMessageId);
}

TEST_F(ServerJoinTest, ALongConnectResponseIsResentUnderItsPieceNumber)
{
    const uint32_t id = join(peerA, "Bob");
    ClientData* client = w.server->findClientByAddress(peerA);
    // Enough lines that the answer goes in pieces.
    for (int i = 0; i < 200; ++i)
        w.server->queueCommand(*client,
                               "msg 3 \"a line long enough to fill the pieces of the answer\" 0 0 0 0");
    // The lines must be queued before Connect, because its answer carries them. Each is 67
    // characters, so 200 of them make 13,400 characters of text.
    connect(peerA, id);
    // -1 means the answer was not sent in pieces, which would leave nothing to test below.
    ASSERT_NE(client->keptFragmentNumber, -1);
    auto& sent = w.captured().sent;
    sent.clear();
    RecordingClientHooks records;
    PackedData again;
    writeConnect(again, records);
    w.fromPeer(peerA, again, id);
    ASSERT_FALSE(sent.empty());
    for (const auto& piece : sent) {
        ASSERT_EQ(static_cast<unsigned char>(piece.bytes[0]), MessageFragment);
        PackedData data;
        for (char c : piece.bytes)
            data.push_back(c);
        // Bit mode and the rewind come before any read. The 8-bit message id is skipped first, and
        // the 16-bit piece number follows it.
        data.bitMode = true;
        data.resetPosition();
        data.readUnsigned(8);
        EXPECT_EQ(data.readInt(16), client->keptFragmentNumber);
    }
}

TEST_F(ServerJoinTest, LeavingKeepsTheRecordAndReadyToConnectReconnects)
{
    const uint32_t id = join(peerA, "Bob");
    connect(peerA, id);
    w.fromPeer(peerA, controlMessage(MessageReadyToPlay, id), id);
    ClientData* client = w.server->findClientByAddress(peerA);
    Player* first = client->player;
    ASSERT_NE(first, nullptr);

    w.fromPeer(peerA, controlMessage(MessageLeaveGame, id), id);
    EXPECT_EQ(client->state, ClientData::Joined);
    EXPECT_EQ(client->player, nullptr);
    // The same record, not an equal one: the client id from the first Join stays valid, so the
    // peer can connect again without a new Join.
    EXPECT_EQ(w.server->findClientByAddress(peerA), client);

    connect(peerA, id);
    EXPECT_NE(client->player, nullptr);
    EXPECT_EQ(client->state, ClientData::ConnectAnswered);
}

TEST_F(ServerJoinTest, ALeavingPlayersStashesLeaveWithIt)
{
    const uint32_t id = join(peerA, "Bob");
    connect(peerA, id);
    Player* player = w.server->findClientByAddress(peerA)->player;
    ASSERT_NE(player, nullptr);
    // Taken before the peer leaves, because the client's player pointer is null afterwards and the
    // stashes could no longer be reached through it.
    SafePtr<Stash> own = player->personalStash;
    SafePtr<Stash> shared = player->sharedStash;
    ASSERT_NE(own.get(), nullptr) << "the shipped pack gives each player its stashes";
    ASSERT_NE(shared.get(), nullptr);

    w.fromPeer(peerA, controlMessage(MessageLeaveGame, id), id);
    EXPECT_TRUE(own->isBeingRemoved());
    EXPECT_TRUE(shared->isBeingRemoved());
}

TEST_F(ServerJoinTest, DisconnectAndSilenceRemoveTheClient)
{
    const uint32_t a = join(peerA, "Ann");
    join(peerB, "Bob");
    w.fromPeer(peerA, controlMessage(MessageDisconnect, a), a);
    EXPECT_EQ(w.server->findClientByAddress(peerA), nullptr);

    w.server->updateTimeouts(59.0f);
    EXPECT_NE(w.server->findClientByAddress(peerB), nullptr);
    // 59 + 1.5 = 60.5 seconds of silence in all, so the limit for a joined client lies between 59
    // and 60.5. An in-process client outlasts even 1000.
    w.server->updateTimeouts(1.5f);
    EXPECT_EQ(w.server->findClientByAddress(peerB), nullptr);

    const NetAddress local = inProcessAddress(NetworkSystem::clientPort);
    w.fromPeer(local, joinMessage("Host"));
    w.server->updateTimeouts(1000.0f);
    EXPECT_NE(w.server->findClientByAddress(local), nullptr);
}

TEST_F(ServerJoinTest, ReadyToConnectGivesNinetySeconds)
{
    const uint32_t id = join(peerA, "Bob");
    w.fromPeer(peerA, controlMessage(MessageReadyToConnect, id), id);
    ClientData* client = w.server->findClientByAddress(peerA);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->state, ClientData::ReadyToConnect);
    // 80 seconds is past the point where a client that has merely joined is dropped, so surviving
    // it shows that ReadyToConnect extended the limit.
    w.server->updateTimeouts(80.0f);
    EXPECT_NE(w.server->findClientByAddress(peerA), nullptr);
}

TEST_F(ServerJoinTest, KickSendsDisconnectToANetworkClientOnly)
{
    join(peerA, "Bob");
    const NetAddress local = inProcessAddress(NetworkSystem::clientPort);
    w.fromPeer(local, joinMessage("Host"));
    w.sentIds(peerA);
    // The in-process host cannot be kicked. Both names are given in lower case, so the match
    // ignores case.
    EXPECT_FALSE(w.server->kick("host"));
    EXPECT_TRUE(w.server->kick("bob"));
    EXPECT_EQ(w.sentIds(peerA), std::vector<int>{MessageDisconnect});
    EXPECT_EQ(w.server->getNumClients(), 1);
}

TEST_F(ServerJoinTest, ARelayedJoinInvitesTheJoiningAddress)
{
    const NetAddress joining = testAddress("127.0.0.1", 40100);
    PackedData address;
    address.bitMode = true;
    gNetworkSystem->writeAddress(address, joining);
    Array<char> body(address.begin(), address.end());
    PackedData relayed;
    writeAssistedJoin(relayed, body);
    w.fromPeer(testAddress("127.0.0.1", NetworkSystem::masterServerPort), relayed);
    // The invite goes to the address carried inside the message, which has sent nothing itself,
    // and not to the sender of the relayed message.
    EXPECT_EQ(w.sentIds(joining), std::vector<int>{MessageJoinInvite});
}

TEST_F(ServerJoinTest, ForgetEntityQueuesTheRemovalForClientsThatKnowIt)
{
    join(peerA, "Ann");
    join(peerB, "Bob");
    ClientData* a = w.server->findClientByAddress(peerA);
    ClientData* b = w.server->findClientByAddress(peerB);
    // Ann's record now holds a baseline of type 5 for entity 17, which is what makes her a client
    // that knows it. Bob has none, so nothing is queued for him.
    a->storeBaseline(new PackedDataObject, 5, 17);
    a->serverFrame = 9;
    w.server->forgetEntity(17);
    ASSERT_EQ(a->entitiesToDelete.size(), 1u);
    EXPECT_EQ(a->entitiesToDelete[0].entityIndex, 17);
    // The removal is stamped with the client's own frame number at that moment.
    EXPECT_EQ(a->entitiesToDelete[0].serverFrame, 9);
    EXPECT_TRUE(b->entitiesToDelete.empty());
}

TEST_F(ServerJoinTest, PasswordsNeverReachTheLogOrTheSettingsFile)
{
    w.setVar("ServerPassword", "hunter2");
    w.setVar("ClientPassword", "swordfish");
    gNetworkSystem->printMessageNames.setInt(2);
    join(peerA, "Bob", "hunter2");
    w.fromPeer(peerB, joinMessage("Eve", "guess-one"));
    EXPECT_EQ(w.world.log().countContaining("hunter2"), 0);
    EXPECT_EQ(w.world.log().countContaining("guess-one"), 0);
    // Shows that the joins really were logged; without it the two zero counts would also pass with
    // message printing off.
    EXPECT_GT(w.world.log().countContaining("SR - Join"), 0);
    // Even marked for saving, neither goes into the settings file.
    gUserVarSystem->findOrCreate("ServerPassword", "", false)->setSave(true);
    gUserVarSystem->findOrCreate("ClientPassword", "", false)->setSave(true);
    const String settings = gUserVarSystem->buildUserCfg();
    EXPECT_EQ(settings.find("hunter2"), String::npos);
    EXPECT_EQ(settings.find("swordfish"), String::npos);
}

// ---- A hostile peer changes nothing, and a good join still works ----

class ServerHostileTest : public ServerJoinTest {};

TEST_F(ServerHostileTest, HostilePeersLeaveTheServerAsItWas)
{
    w.setVar("ServerPassword", "secret");
    const uint32_t id = join(peerA, "Ann", "secret");
    connect(peerA, id);
    w.fromPeer(peerA, controlMessage(MessageReadyToPlay, id), id);
    ClientData* ann = w.server->findClientByAddress(peerA);
    ASSERT_NE(ann, nullptr);
    Player* annPlayer = ann->player;
    const NetAddress stranger = testAddress("127.0.0.9", 40009);

    // The cases run in this order on one server with no reset between them, so whatever one leaves
    // behind is still there for the next. In those with id + 1 the message names a wrong client
    // while fromPeer still gets Ann's id.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a stranger's piece",
         [&] {
             PackedData piece;
             beginMessage(piece, MessageFragment);
             piece.writeInt(1, 16);
             piece.writeInt(0, 24);
             piece.writeInt(4, 16);
             piece.writeInt(0x0b0b0b0b, 32);
             w.fromPeer(stranger, piece);
         }},
        {"a Disconnect with another client id",
         [&] { w.fromPeer(peerA, controlMessage(MessageDisconnect, id + 1), id); }},
        {"a LeaveGame with another client id",
         [&] { w.fromPeer(peerA, controlMessage(MessageLeaveGame, id + 1), id); }},
        {"wrong passwords past the limit",
         [&] {
             // The same address joins with the right password further down, so these 50 refusals
             // must not shut it out for good.
             for (int i = 0; i < 50; ++i)
                 w.fromPeer(peerB, joinMessage("Eve", "guess" + std::to_string(i)));
         }},
        {"a name with a line break", [&] { w.fromPeer(peerB, joinMessage("Eve\nSR - Join", "secret")); }},
        {"an over-long name", [&] { w.fromPeer(peerB, joinMessage(String(200, 'E'), "secret")); }},
        {"a stranger's control message",
         [&] { w.fromPeer(stranger, controlMessage(MessageDisconnect, id), id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const int players = playerRoster()->getNumPlayers();
        c.second();
        EXPECT_EQ(w.server->getNumClients(), 1);
        // Pointers are compared, so removing Ann and making her a new record or player would fail
        // as well.
        EXPECT_EQ(w.server->findClientByAddress(peerA), ann);
        EXPECT_EQ(ann->player, annPlayer);
        EXPECT_EQ(ann->state, ClientData::InGame);
        EXPECT_EQ(playerRoster()->getNumPlayers(), players);
    }

    // A refused character record: the join ends cleanly.
    const uint32_t eve = join(peerB, "Eve", "secret");
    const int players = playerRoster()->getNumPlayers();
    const int covenants = static_cast<int>(gGame->getCovenants().size());
    w.sentIds(peerB);
    connect(peerB, eve, true);
    // A refused character costs the peer its whole client record, not just the player. The player
    // and covenant counts show that nothing half made stays in the game.
    EXPECT_EQ(w.server->findClientByAddress(peerB), nullptr);
    EXPECT_EQ(playerRoster()->getNumPlayers(), players);
    EXPECT_EQ(static_cast<int>(gGame->getCovenants().size()), covenants);
    const std::vector<int> toEve = w.sentIds(peerB);
    // Searched for and not compared as a whole list, since other messages may be sent to the peer
    // along with the Disconnect.
    EXPECT_NE(std::find(toEve.begin(), toEve.end(), MessageDisconnect), toEve.end());
    EXPECT_EQ(ann->player, annPlayer);

    // A good join still works.
    const uint32_t bob = join(peerC, "Bob", "secret");
    connect(peerC, bob);
    ClientData* bobRecord = w.server->findClientByAddress(peerC);
    ASSERT_NE(bobRecord, nullptr);
    EXPECT_NE(bobRecord->player, nullptr);
    // Ann and Bob; Eve's slot was given back when her character was refused.
    EXPECT_EQ(w.server->getNumClients(), 2);
}

} // namespace
