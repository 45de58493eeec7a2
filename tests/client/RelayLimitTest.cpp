// What one client can make the server pass on to the others: its lines to
// them are limited per time, the excess is refused with word to it, a sender
// that keeps flooding is removed, and no other client is removed or held past
// its queues' bounds for what the sender did. The in-process host and network
// peers on the capturing transport.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ServerPeerTestWorld.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

namespace relaylimit {

const char* const soundName = "Sounds/Items/money.wav";

// Lines that make the world reach the others in bulk, beside chat: news to
// every player, a sound everyone hears, and an entity every client knows
// leaving the world.
void registerBroadcastCommands()
{
    if (gCommandSystem->findCommand("testNewsToAll"))
        return;
    gCommandSystem->registerServerCommand(
        "testNewsToAll", [](const CommandArgs&, ClientData*, Player*) { gGame->getNews().sendToAllPlayers("testNews"); }, "",
        "", "News to every player", false);
    gCommandSystem->registerServerCommand(
        "testSoundToAll",
        [](const CommandArgs&, ClientData*, Player* player) {
            if (player && gGame->getConnection())
                gGame->getConnection()->playSoundAt(soundName, -1, player->getPosition(), 1.0e6f, 1);
        },
        "", "", "A sound every player hears", false);
    gCommandSystem->registerServerCommand(
        "testEntityGone",
        [](const CommandArgs& args, ClientData*, Player*) {
            const int index = args.empty() ? 0 : args[0].toInt();
            // Every client was sent it, as after a snapshot.
            auto* server = static_cast<Server*>(gGame->getConnection());
            for (int slot = 0; slot < server->getNumClientSlots(); ++slot)
                if (ClientData* client = server->getClient(slot))
                    client->sentEntities.push_back(SnapshotEntity{index, ProtocolFirstEntityKind});
            server->forgetEntity(index);
        },
        "d", "index", "An entity every client knows leaves", false);
}

int countLines(const ClientData& client, const String& prefix)
{
    int count = 0;
    for (const SavedCommand& line : client.commands)
        count += line.command.find(prefix) == 0 ? 1 : 0;
    return count;
}

int countContaining(const ClientData& client, const String& text)
{
    int count = 0;
    for (const SavedCommand& line : client.commands)
        count += line.command.find(text) != String::npos ? 1 : 0;
    return count;
}

enum class SenderFate { Untouched, Refused, Removed };

struct FloodCase {
    const char* name;
    int clients; // the in-process host and network peers
    bool hostSends;
    // Lines of each kind, interleaved in one frame.
    int chatLines;
    int soundLines;
    int goneLines;
    int newsLines;
    SenderFate fate;
};

void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

class RelayFloodTest : public ::testing::TestWithParam<FloodCase> {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.make());
        registerBroadcastCommands();
        count = GetParam().clients;
        t.enter(peers[0], inProcessAddress(NetworkSystem::clientPort), "Host");
        for (int n = 1; n < count; ++n)
            t.enter(peers[n], testAddress("127.0.0.1", 40000 + n), formatString("Guest%d", n));
        ASSERT_FALSE(HasFatalFailure());
        // Sounds are named by the resource manager's handles (the players
        // are in: their ship models need no loading any more); held, so the
        // number stays.
        ASSERT_TRUE(t.w.world.engine.start(TestSystem::Resources));
        gResourceSystem->requestResource(soundName, held);
        // Everyone stands together, so every sound reaches everyone.
        for (int n = 1; n < count; ++n)
            t.player(peers[n])->setPosition(t.player(peers[0])->getPosition());
    }

    ServerPeerTestWorld t;
    TestPeer peers[4];
    int count = 0;
    ResourceHandle held;
};

TEST_P(RelayFloodTest, OnlyTheSenderPays)
{
    const FloodCase& c = GetParam();
    TestPeer& sender = c.hostSends ? peers[0] : peers[1];
    const String senderName = t.record(sender)->name;
    std::vector<SavedCommand> lines;
    const int frame = sender.nextFrame;
    for (int i = 0; i < std::max({c.chatLines, c.soundLines, c.goneLines, c.newsLines}); ++i) {
        if (i < c.chatLines)
            lines.push_back({formatString("chat \"line %d\"", i), frame});
        if (i < c.soundLines)
            lines.push_back({"testSoundToAll", frame});
        if (i < c.goneLines)
            lines.push_back({formatString("testEntityGone %d", i % 4000), frame});
        if (i < c.newsLines)
            lines.push_back({"testNewsToAll", frame});
    }
    t.sendFrame(sender, -1, t.standingInput(sender), lines);
    for (int n = 0; n < count; ++n) {
        // The sounds before the snapshot that takes them.
        ClientData* record = t.record(peers[n]);
        if (!record)
            continue;
        EXPECT_LE(record->sounds.size(), static_cast<size_t>(Server::maxQueuedSounds));
        if (c.soundLines > Server::maxQueuedSounds && c.fate == SenderFate::Untouched) {
            EXPECT_EQ(record->sounds.size(), static_cast<size_t>(Server::maxQueuedSounds));
        }
    }
    t.server().update(0.05f);

    for (int n = 0; n < count; ++n) {
        TestPeer& peer = peers[n];
        if (&peer == &sender)
            continue;
        ClientData* record = t.record(peer);
        ASSERT_NE(record, nullptr) << "a client was removed for what another sent";
        SCOPED_TRACE(record->name.c_str());
        EXPECT_FALSE(record->overflowed);
        EXPECT_LE(record->commands.size(), static_cast<size_t>(Server::maxQueuedCommands));
        EXPECT_LE(record->entitiesToDelete.size(), static_cast<size_t>(Server::maxQueuedDeletions));
        const int chat = countLines(*record, "msg 7 \"" + senderName + ": line");
        const int news = countLines(*record, "testNews");
        if (c.chatLines + c.newsLines > 0) {
            EXPECT_GT(chat + news, 0) << "the sender's first lines go through";
        }
        EXPECT_LE(chat + news, static_cast<int>(Server::relayBurst));
        for (int id : t.sentIds(peer))
            EXPECT_NE(id, MessageDisconnect);
    }
    EXPECT_EQ(t.log().countContaining("does not take the others' lines fast enough"), 0);

    ClientData* record = t.record(sender);
    if (c.fate == SenderFate::Removed) {
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(t.log().countContaining("kept sending more than the others may hear; it is removed"), 1);
        std::vector<int> ids = t.sentIds(sender);
        EXPECT_NE(std::find(ids.begin(), ids.end(), MessageDisconnect), ids.end());
        return;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->overflowed);
    const int told = c.fate == SenderFate::Refused ? 1 : 0;
    EXPECT_EQ(countLines(*record, "msg 4 \"Too many messages"), told) << "told once";
    EXPECT_EQ(t.log().countContaining("sends more than the others may hear"), told);
}

const FloodCase floodCases[] = {
    // 10,000 chat lines in one step beside bulk news, sounds and deletions.
    {"TwoClientsGuestFloods", 2, false, 10000, 2000, 5000, 2000, SenderFate::Removed},
    {"FourClientsGuestFloods", 4, false, 10000, 2000, 5000, 2000, SenderFate::Removed},
    // The host's own client is held back but never removed from its server.
    {"FourClientsHostFloods", 4, true, 10000, 2000, 5000, 2000, SenderFate::Refused},
    // A burst past the allowance is refused without removing the sender.
    {"TwoClientsGuestBursts", 2, false, 200, 0, 0, 0, SenderFate::Refused},
    // Sounds and deletions are not charged: merged and dropped at the
    // recipients, they never remove anyone.
    {"FourClientsGuestSoundsAndDeletions", 4, false, 0, 3000, 9000, 0, SenderFate::Untouched},
};

INSTANTIATE_TEST_SUITE_P(Cases, RelayFloodTest, ::testing::ValuesIn(floodCases),
                         [](const ::testing::TestParamInfo<FloodCase>& info) { return info.param.name; });

class RelayLimitTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.make());
        t.enter(ann, testAddress("127.0.0.1", 40001), "Ann");
        t.enter(bob, testAddress("127.0.0.1", 40002), "Bob");
        t.enter(cid, testAddress("127.0.0.1", 40003), "Cid");
    }

    // Count chat lines from the peer in one frame; it confirms what it was
    // sent, so its own queue stays empty.
    void chat(TestPeer& peer, int count)
    {
        std::vector<SavedCommand> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back({"chat hello", peer.nextFrame});
        t.sendFrame(peer, t.record(peer)->serverFrame, t.standingInput(peer), lines);
    }

    ServerPeerTestWorld t;
    TestPeer ann;
    TestPeer bob;
    TestPeer cid;
};

TEST_F(RelayLimitTest, ARefusedSenderIsHeardAgainOnceItSlowsDown)
{
    chat(ann, static_cast<int>(Server::relayBurst) + 10);
    ClientData& bobRecord = *t.record(bob);
    EXPECT_EQ(countLines(bobRecord, "msg 7 \"Ann: hello\""), static_cast<int>(Server::relayBurst));
    // Ann's refused lines are not echoed to her either.
    EXPECT_EQ(countLines(*t.record(ann), "msg 7 \"Ann: hello\""), static_cast<int>(Server::relayBurst));
    EXPECT_EQ(countLines(*t.record(ann), "msg 4 \"Too many messages"), 1);

    // Bob is charged nothing for Ann's lines.
    chat(bob, 1);
    EXPECT_EQ(countLines(*t.record(cid), "msg 7 \"Bob: hello\""), 1);

    bobRecord.commands.clear();
    chat(ann, 1);
    EXPECT_EQ(countLines(bobRecord, "msg 7 \"Ann: hello\""), 0);
    t.server().updateTimeouts(1.0f);
    chat(ann, 1);
    EXPECT_EQ(countLines(bobRecord, "msg 7 \"Ann: hello\""), 1);
}

TEST_F(RelayLimitTest, JoiningAndLeavingOverAndOverIsLimitedAsChatIs)
{
    // Cid leaves and comes back, each time told to the others.
    t.record(ann)->commands.clear();
    t.record(bob)->commands.clear();
    const int cycles = 100;
    for (int n = 0; n < cycles; ++n) {
        t.w.fromPeer(cid.address, controlMessage(MessageLeaveGame, cid.id), cid.id);
        t.w.fromPeer(cid.address, controlMessage(MessageReadyToConnect, cid.id), cid.id);
        RecordingClientHooks records;
        records.joinName = "Cid";
        PackedData connect;
        writeConnect(connect, records);
        t.w.fromPeer(cid.address, connect, cid.id);
        t.w.fromPeer(cid.address, controlMessage(MessageReadyToPlay, cid.id), cid.id);
        ASSERT_NE(t.player(cid), nullptr) << n;
    }
    for (TestPeer* peer : {&ann, &bob}) {
        const ClientData& record = *t.record(*peer);
        const int told = countContaining(record, "PlayerJoinedGame") + countContaining(record, "PlayerLeftGame");
        EXPECT_GT(told, 0);
        EXPECT_LE(told, static_cast<int>(Server::relayBurst)) << record.name.c_str();
    }
    EXPECT_EQ(countLines(*t.record(cid), "msg 4 \"Too many messages"), 1);
    // Ann's own chat is not charged for it.
    chat(ann, 1);
    EXPECT_EQ(countLines(*t.record(bob), "msg 7 \"Ann: hello\""), 1);
}

TEST_F(RelayLimitTest, AClientThatFallsBehindLosesOthersLinesNotItsPlace)
{
    // Ann and Bob chat within their allowance; Cid confirms nothing.
    for (int second = 0; second < 80; ++second) {
        chat(ann, 16);
        chat(bob, 16);
        t.sendFrame(cid, -1, t.standingInput(cid));
        t.server().updateTimeouts(1.0f);
    }
    ClientData* cidRecord = t.record(cid);
    ASSERT_NE(cidRecord, nullptr);
    EXPECT_FALSE(cidRecord->overflowed);
    EXPECT_EQ(cidRecord->commands.size(), static_cast<size_t>(Server::maxRelayedCommands));
    EXPECT_GT(cidRecord->droppedRelays, 0);
    EXPECT_EQ(t.log().countContaining("Cid does not take the others' lines fast enough"), 1);
    EXPECT_EQ(t.log().countContaining("sends more than the others may hear"), 0);

    // The server's own lines to it still go in: the rest of the queue is
    // theirs.
    t.server().sendCommandToPlayer(*t.player(cid), "testOwn");
    EXPECT_EQ(countLines(*cidRecord, "testOwn"), 1);
    t.server().updateTimeouts(0.05f);
    EXPECT_NE(t.record(cid), nullptr);
    EXPECT_NE(t.record(ann), nullptr);
    EXPECT_NE(t.record(bob), nullptr);
}

} // namespace relaylimit
