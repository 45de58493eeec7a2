// The server's tick: time accounting, the data rate, client frames and their
// lines, acknowledgements, the host-only commands, and what a hostile client
// can and cannot make the server do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "ServerPeerTestWorld.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "shared/World.h"

namespace {

// Most tests let a TestPeer enter, send frames as its client would, and then read the server's
// record of that client and its Player. Two timing tests set their state directly and need no
// peer.
class ServerFrameTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.make());
        // Makes testCountLine a command the server can run. The tests compare countedLines() with
        // fixed numbers, so each of them relies on the count starting at zero.
        registerCountingCommand();
    }

    ServerPeerTestWorld t;
    // Both peers share one IP address, so it is the port that tells their records apart.
    NetAddress peerA = testAddress("127.0.0.1", 40001);
    NetAddress peerB = testAddress("127.0.0.1", 40002);
};

TEST_F(ServerFrameTest, TimeIsBankedInFiftyMillisecondSteps)
{
    // The bank is worked off while it holds more than 50 ms. 30 banked and 25 new make 55, so one
    // step runs and 5 stay; exactly 50 stays whole.
    struct Case {
        uint32_t banked;
        float elapsedMs;
        bool paused;
        int steps;
        uint32_t left;
    };
    const Case cases[] = {
        {0, 50.0f, false, 0, 50},   // exactly one step length runs nothing yet
        {0, 51.9f, false, 1, 1},    // rounded down; one step, 1 ms left
        {0, 400.0f, false, 5, 50},  // five steps at most, 50 kept, 100 dropped
        {30, 25.0f, false, 1, 5},   // banked time counts
        {0, 400.0f, true, 0, 0},    // paused: nothing banked
    };
    for (const Case& c : cases) {
        Server& s = t.server();
        s.accumulatedTime = c.banked;
        // Clears the steps that an earlier case may have left over; otherwise update() could run
        // them on top of this case's own.
        s.stepBudget = 0;
        t.w.setVar("paused", c.paused ? "1" : "0");
        s.receive(c.elapsedMs);
        // stepCount keeps growing over the cases, so only the difference counts. It is read after
        // receive() because the steps run in update(); receive() only banks the time.
        const int before = s.stepCount;
        s.update(0.0f);
        SCOPED_TRACE(testing::Message() << "banked " << c.banked << ", elapsed " << c.elapsedMs);
        EXPECT_EQ(s.stepCount - before, c.steps);
        EXPECT_EQ(s.accumulatedTime, c.left);
    }
    // The local client's paused game banks nothing either.
    t.w.setVar("paused", "0");
    t.server().accumulatedTime = 0;
    // Here the pause comes in through the second argument while the variable says unpaused. Either
    // of the two is enough to keep the time out of the bank.
    t.server().receive(400.0f, true);
    EXPECT_EQ(t.server().accumulatedTime, 0u);
    EXPECT_EQ(t.server().stepBudget, 0);
}

TEST_F(ServerFrameTest, TheSendTimerFollowsTheRate)
{
    // The expected seconds are (bytes + 28) / rate. 1172 bytes count as 1200, which takes 0.2 at
    // 6000 and 0.24 at 5000. 10 bytes at 6000 would take about 0.006 and are raised to 0.05.
    struct Case {
        int maxRate;
        int clientRate;
        int acknowledged;
        int bytes;
        bool local;
        float seconds;
    };
    const Case cases[] = {
        {10000, 6000, 5, 1172, false, 0.2f},   // the client's own rate
        {10000, 6000, 4, 1172, false, 0.24f},  // 5000 until frame 5 is acknowledged
        {10000, 20000, 9, 1172, false, 0.12f}, // capped by the server
        {10000, 10, 9, 1172, false, 1.2f},     // at least 1000
        {10000, 6000, 9, 10, false, 0.05f},    // never below 0.05
        {10000, 6000, 9, 100000, true, 0.05f}, // the in-process client: every 0.05
    };
    for (const Case& c : cases) {
        // A new record for each case, so neither the timer nor the acknowledged frame carries
        // over.
        ClientData client;
        client.dataRate = c.clientRate;
        client.acknowledgedServerFrame = c.acknowledged;
        if (c.local)
            client.address = inProcessAddress(NetworkSystem::clientPort);
        client.setNextSendTime(c.bytes, c.maxRate);
        EXPECT_NEAR(client.sendTimer, c.seconds, 1e-5f) << c.clientRate << " " << c.acknowledged << " " << c.bytes;
    }
}

TEST_F(ServerFrameTest, AFrameMovesThePlayerAndRunsEachLineOnce)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    Player* player = t.player(peer);
    ASSERT_NE(player, nullptr);

    // Starts from where the ship stands and shifts it by ten, a step small enough to be accepted
    // as ordinary movement.
    ClientInput input = t.standingInput(peer);
    input.position.x += 10.0f;
    input.direction = 90.0f;
    input.movedThisFrame = true;
    // The -1 says that the client has acknowledged no server frame yet. The number beside each
    // line is the client frame it was issued in, and the server uses it to recognize repeats.
    t.sendFrame(peer, -1, input, {{"testCountLine", 0}});
    EXPECT_FLOAT_EQ(player->getPosition().x, input.position.x);
    EXPECT_TRUE(player->moving);
    EXPECT_EQ(countedLines(), 1);

    // The unacknowledged line comes again beside a new one: only the new
    // one runs.
    t.sendFrame(peer, -1, input, {{"testCountLine", 0}, {"testCountLine", 1}});
    EXPECT_EQ(countedLines(), 2);
    // The newest line that ran came from frame 1. Lines from that frame or an earlier one are
    // skipped from now on.
    EXPECT_EQ(t.record(peer)->lastExecutedClientFrame, 1);

    // A repeated frame gives only its acknowledgement.
    peer.nextFrame = 1;
    // Puts the server at frame 7, so the acknowledgement of 3 sent next names a frame it has
    // already passed.
    t.record(peer)->serverFrame = 7;
    t.sendFrame(peer, 3, input, {{"testCountLine", 1}});
    EXPECT_EQ(countedLines(), 2);
    EXPECT_EQ(t.record(peer)->acknowledgedServerFrame, 3);
}

TEST_F(ServerFrameTest, TheJoinTellsTheClientWhereItsShipStandsAndWaitsForItsWord)
{
    // A client that has not yet heard where its ship stands reports the
    // level's corner; the ship stays where the server put it.
    gGame->getClientCommands().registerCommands();
    const NetAddress address = peerA;
    // The join is played step by step here instead of through enter(), because the test needs to
    // see the state before the client has confirmed its place: join, ready to connect, connect,
    // ready to play.
    t.w.fromPeer(address, joinMessage("Ann"));
    ClientData* client = t.w.server->findClientByAddress(address);
    ASSERT_NE(client, nullptr);
    TestPeer peer;
    peer.address = address;
    // The server hands out the id when it answers the join, and the later messages have to carry
    // it.
    peer.id = client->clientId;
    t.w.fromPeer(address, controlMessage(MessageReadyToConnect, peer.id), peer.id);
    RecordingClientHooks records;
    records.joinName = "Ann";
    PackedData connect;
    writeConnect(connect, records);
    t.w.fromPeer(address, connect, peer.id);
    t.w.fromPeer(address, controlMessage(MessageReadyToPlay, peer.id), peer.id);
    Player* player = t.player(peer);
    ASSERT_NE(player, nullptr);
    const Position placed = player->getPosition();
    // If the ship had been placed in the corner itself, the report of the corner below could not
    // show that the server ignores it.
    ASSERT_TRUE(placed.x != 0.0f || placed.y != 0.0f);

    const String line = formatString("warp %d %.1f %.1f", placed.level, placed.x, placed.y);
    // The warp line is looked for among all queued lines, since joining queues others as well and
    // their order does not matter here.
    const bool told = std::any_of(client->commands.begin(), client->commands.end(),
                                  [&](const SavedCommand& command) { return command.command == line; });
    EXPECT_TRUE(told) << line.c_str();

    ClientInput corner;
    corner.position = Position(placed.level, Vector2(0.0f, 0.0f));
    corner.previousPosition = corner.position;
    t.sendFrame(peer, -1, corner);
    EXPECT_FLOAT_EQ(player->getPosition().x, placed.x);
    EXPECT_FLOAT_EQ(player->getPosition().y, placed.y);

    // The client's confirmation comes with the place it was told.
    ClientInput there;
    there.position = placed;
    there.previousPosition = placed;
    // Confirms with the same numbers, rounded to one decimal, that the warp line carried. The line
    // is stamped with the frame about to be sent, so the server takes it as new.
    t.sendFrame(peer, -1, there,
                {{formatString("warpConfirm %d %.1f %.1f", placed.level, placed.x, placed.y), peer.nextFrame}});
    EXPECT_FALSE(player->isWarpPending());
    // The same kind of movement report that was ignored before the confirmation now moves the
    // ship.
    there.position.x += 10.0f;
    t.sendFrame(peer, -1, there);
    EXPECT_FLOAT_EQ(player->getPosition().x, placed.x + 10.0f);
}

TEST_F(ServerFrameTest, AnAcknowledgementDropsWhatTheClientHas)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    ClientData* client = t.record(peer);
    // Drops what entering the game queued, so that only the three lines below are counted.
    client->commands.clear();
    for (int frame : {2, 3, 4}) {
        // Lines and deletions are both stamped with the current server frame. Acknowledging 3
        // therefore removes those of frames 2 and 3 and leaves the line of frame 4 and the
        // deletion of entity 104.
        client->serverFrame = frame;
        t.server().queueCommand(*client, "line");
        client->queueEntityDeletion(100 + frame);
    }
    client->acknowledge(3);
    ASSERT_EQ(client->commands.size(), 1u);
    EXPECT_EQ(client->commands[0].frame, 4);
    ASSERT_EQ(client->entitiesToDelete.size(), 1u);
    EXPECT_EQ(client->entitiesToDelete[0].entityIndex, 104);
}

TEST_F(ServerFrameTest, ADeletionQueuedAgainIsToldUntilTheNewerFrameIsConfirmed)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    ClientData* client = t.record(peer);
    struct Step {
        const char* what;
        int serverFrame; // queue 7 at this frame; -1: acknowledge
        int acknowledged;
        int entries;
        int frameOfEntry;
    };
    const Step steps[] = {
        {"first deletion", 2, -1, 1, 2},
        {"again before it was confirmed: one entry, the newer frame", 5, -1, 1, 5},
        {"an older frame again keeps the newer one", 4, -1, 1, 5},
        {"the first frame confirmed: still told", -1, 3, 1, 5},
        {"the newer frame confirmed: gone", -1, 5, 0, 0},
        {"queued anew after it was gone", 6, -1, 1, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A step does one thing only: with a server frame it queues entity 7 again, with -1 there
        // it acknowledges instead.
        if (step.serverFrame >= 0) {
            client->serverFrame = step.serverFrame;
            client->queueEntityDeletion(7);
        } else {
            client->acknowledge(step.acknowledged);
        }
        ASSERT_EQ(client->entitiesToDelete.size(), static_cast<size_t>(step.entries));
        // The entry's frame is looked at only when one is expected, because an empty list has no
        // first element.
        if (step.entries) {
            EXPECT_EQ(client->entitiesToDelete[0].serverFrame, step.frameOfEntry);
        }
    }
    // No index outside the table is queued.
    for (int index : {-1, 4000, 1 << 30})
        client->queueEntityDeletion(index);
    // The one entry left is entity 7 from the last step. 4000 is the first index past the table,
    // so it is refused just like -1.
    EXPECT_EQ(client->entitiesToDelete.size(), 1u);
}

TEST_F(ServerFrameTest, TheHostMayKickANetworkClient)
{
    TestPeer host;
    TestPeer bob;
    t.enter(host, inProcessAddress(NetworkSystem::clientPort), "Host");
    t.enter(bob, peerB, "Bob");
    // The in-process address is what makes this peer the host. The command spells the name in
    // lower case, so names are matched without regard to case.
    t.sendFrame(host, -1, t.standingInput(host), {{"kick bob", 0}});
    EXPECT_EQ(t.record(bob), nullptr);
    // Bob receives exactly one message, the disconnect, and his record is already gone by then.
    EXPECT_EQ(t.sentIds(bob), std::vector<int>{MessageDisconnect});
}

TEST_F(ServerFrameTest, DataRateAndLowBandChangeOnlyTheSender)
{
    TestPeer ann;
    TestPeer bob;
    t.enter(ann, peerA, "Ann");
    t.enter(bob, peerB, "Bob");
    t.sendFrame(ann, -1, t.standingInput(ann), {{"dataRate 999999", 0}, {"lowBand 1", 0}});
    // The record keeps the number as it was asked for; limits are applied only when the next send
    // time is worked out.
    EXPECT_EQ(t.record(ann)->dataRate, 999999);
    EXPECT_TRUE(t.record(ann)->lowBandwidth);
    EXPECT_EQ(t.record(bob)->dataRate, 10000);
    EXPECT_FALSE(t.record(bob)->lowBandwidth);
    // The rate step clamps what the client asked for.
    t.record(ann)->acknowledgedServerFrame = 10;
    t.record(ann)->setNextSendTime(972, 1000000);
    EXPECT_NEAR(t.record(ann)->sendTimer, 0.05f, 1e-6f);
    // 9972 + 28 bytes in 0.1 seconds means a rate of 100000, below both the 999999 asked for and
    // the 1000000 allowed. At that rate the 1000 bytes before would take 0.01 seconds and are
    // raised to 0.05.
    t.record(ann)->setNextSendTime(9972, 1000000);
    EXPECT_NEAR(t.record(ann)->sendTimer, 0.1f, 1e-6f);
}

// ---- What a hostile network client cannot do ----

struct HostileCase {
    const char* name;
    // Does the deed, and the member after it looks at the result. An ASSERT that fails in here
    // leaves only this function, so the check runs even then.
    std::function<void(ServerPeerTestWorld& t, TestPeer& evil, TestPeer& other)> act;
    std::function<void(ServerPeerTestWorld& t, TestPeer& evil, TestPeer& other)> check;
};

// GoogleTest finds this by the parameter's type, so it has to stay in the same namespace as
// HostileCase. Without it a failing case would be printed as raw bytes instead of by name.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class ServerFrameHostileTest : public ::testing::TestWithParam<HostileCase> {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.make());
        registerCountingCommand();
        // Both peers are fully in the game before a case starts. The second one is the bystander
        // that has to come through unharmed.
        t.enter(evil, testAddress("127.0.0.1", 40001), "Evil");
        t.enter(other, testAddress("127.0.0.1", 40002), "Other");
    }
    ServerPeerTestWorld t;
    TestPeer evil;
    TestPeer other;
};

TEST_P(ServerFrameHostileTest, NothingOutsideTheRulesHappens)
{
    GetParam().act(t, evil, other);
    GetParam().check(t, evil, other);
}

// Sends a frame with this input and one counting line (and more lines).
void frameWith(ServerPeerTestWorld& t, TestPeer& peer, const ClientInput& input,
               std::vector<SavedCommand> lines = {})
{
    // The counting line goes last, so it also shows that the server went on after the lines before
    // it. It carries the number of the frame about to be sent and is therefore never skipped as a
    // repeat.
    lines.push_back({"testCountLine", peer.nextFrame});
    t.sendFrame(peer, -1, input, lines);
}

// The player stayed where it was and the frame's line ran (or not).
void expectStayed(ServerPeerTestWorld& t, TestPeer& peer, const Position& before, int linesRun)
{
    // Without a player there is no position to compare. The ASSERT ends only this helper, not the
    // case that called it.
    Player* player = t.player(peer);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getPosition().level, before.level);
    EXPECT_FLOAT_EQ(player->getPosition().x, before.x);
    EXPECT_FLOAT_EQ(player->getPosition().y, before.y);
    EXPECT_EQ(countedLines(), linesRun);
}

Position startOf(ServerPeerTestWorld& t, TestPeer& peer)
{
    // A peer whose player is gone gives a default position instead of following a null pointer.
    return t.player(peer) ? t.player(peer)->getPosition() : Position();
}

const HostileCase hostileCases[] = {
    {"NewWorld",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         frameWith(t, evil, t.standingInput(evil), {{"newWorld 1 Normal Normal 2 1 World", 0}});
     },
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer& other) {
         // The refusal is logged once, and neither peer is told of a new world. Sending the
         // command does not cost the sender its connection either.
         EXPECT_EQ(t.log().countContaining("newWorld from a network client refused"), 1);
         for (const TestPeer* peer : {&evil, &other})
             for (int id : t.sentIds(*peer))
                 EXPECT_NE(id, MessageNewWorld);
         EXPECT_NE(t.record(evil), nullptr);
         EXPECT_NE(t.record(other), nullptr);
     }},
    {"Kick",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         frameWith(t, evil, t.standingInput(evil), {{"kick Other", 0}});
     },
     [](ServerPeerTestWorld& t, TestPeer&, TestPeer& other) {
         EXPECT_NE(t.record(other), nullptr);
         EXPECT_EQ(t.log().countContaining("kick from a network client refused"), 1);
         for (int id : t.sentIds(other))
             EXPECT_NE(id, MessageDisconnect);
     }},
    {"NaNPosition",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         ClientInput input = t.standingInput(evil);
         input.position.x = std::numeric_limits<float>::quiet_NaN();
         frameWith(t, evil, input);
     },
     // The frame does not read: nothing of it is applied.
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         expectStayed(t, evil, t.standingInput(evil).position, 0);
         // Still -1: the frame was not even counted as received, in contrast to the cases below,
         // where only the movement is ignored.
         EXPECT_EQ(t.record(evil)->lastClientFrame, -1);
     }},
    {"MissingLevel",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         ClientInput input = t.standingInput(evil);
         // A number for which the test world has no level. The frame is sent twice to show that
         // the repeat adds no second log line.
         input.position.level = 3999;
         frameWith(t, evil, input);
         frameWith(t, evil, input);
     },
     // The movement is ignored, the lines run, one log line.
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         expectStayed(t, evil, startOf(t, evil), 2);
         EXPECT_EQ(t.log().countContaining("reported a position outside the world"), 1);
     }},
    {"OutsideTheLevel",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         ClientInput input = t.standingInput(evil);
         // Far outside but a finite number, so the frame reads as valid. Only its movement is
         // refused, and the counting line still runs.
         input.position.x = 1.0e9f;
         frameWith(t, evil, input);
     },
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         expectStayed(t, evil, startOf(t, evil), 1);
         EXPECT_EQ(t.log().countContaining("reported a position outside the world"), 1);
     }},
    {"NeverAcknowledgesLines",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         // Queues one line more than the limit. The frame that follows acknowledges nothing, so
         // the queue stays over the limit until update() lets the client go.
         for (int i = 0; i <= Server::maxQueuedCommands; ++i)
             t.server().sendCommandToPlayer(*t.player(evil), "chat hello");
         frameWith(t, evil, t.standingInput(evil));
         t.server().update(0.05f);
     },
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer& other) {
         EXPECT_EQ(t.record(evil), nullptr);
         EXPECT_NE(t.record(other), nullptr);
         EXPECT_EQ(t.log().countContaining("left too much unacknowledged"), 1);
     }},
    {"NeverTakesDeletions",
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         // Goes round the 4000 indexes of the entity table again and again. Far more deletions are
         // asked for than may wait, but repeats only renew an entry already there.
         for (int i = 0; i <= 3 * Server::maxQueuedDeletions; ++i)
             t.record(evil)->queueEntityDeletion(i % 4000);
         t.server().update(0.05f);
     },
     // A deletion waiting already takes the newer frame: the queue never
     // holds more than the entity table, and nobody goes for it.
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer& other) {
         ASSERT_NE(t.record(evil), nullptr);
         EXPECT_EQ(t.record(evil)->entitiesToDelete.size(), 4000u);
         EXPECT_FALSE(t.record(evil)->overflowed);
         EXPECT_NE(t.record(other), nullptr);
     }},
    {"HandleNameOutsideTheAssets",
     [](ServerPeerTestWorld& t, TestPeer&, TestPeer&) {
         // The players are in: the ship models need no loading any more.
         ASSERT_TRUE(t.w.world.engine.start(TestSystem::Resources));
         // Three ways out of the asset folder: climbing up at once, an absolute path, and climbing
         // up from within a folder that is allowed.
         for (const char* name : {"../../etc/passwd", "/etc/passwd", "Sounds/../../x.wav"}) {
             ResourceHandle handle;
             EXPECT_FALSE(t.server().registerHandle(name, handle)) << name;
             EXPECT_TRUE(handle.isEmpty()) << name;
         }
         // Playing a sound takes a file name as well. A refused one must leave no handle name, no
         // sound waiting for the client and no "hnd" line, which the check goes through in turn.
         t.server().playSound("../secret.wav", -1, Position(0, Vector2(1.0f, 1.0f)), 1.0e6f, 1.0f, false);
     },
     [](ServerPeerTestWorld& t, TestPeer& evil, TestPeer&) {
         EXPECT_TRUE(t.server().handleNames.empty());
         EXPECT_TRUE(t.record(evil)->sounds.empty());
         for (const SavedCommand& line : t.record(evil)->commands)
             EXPECT_NE(line.command.find("hnd"), 0u) << line.command;
     }},
};

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ServerFrameHostileTest, ::testing::ValuesIn(hostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace
