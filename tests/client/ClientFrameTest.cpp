// The client's frames on a fake clock: the update's steps, the frame message
// with its input record and command lines, the send interval and the
// command queue, read off the capturing transport as the server reads them.
#include <gtest/gtest.h>

#include "ClientGameTestLink.h"
#include "ConnectionTestWorld.h"

namespace {

// Drives one real client against a fake server and checks both what it sends and how it steps the
// game. Time moves only by the seconds passed to update. inGame brings the client through the
// handshake and hands it server frame 1, without which it sends no frames. From there snapshot
// plays the server: its second argument is the newest client frame received, which releases queued
// lines. frames takes the captured messages out, so a call returns just what went since the last
// one. Snapshot records and input records are deltas, so each direction has its own store,
// serverEnd and frameReader.
class ClientFrameTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        net = &w.useCapturingTransport();
        w.client->registerCommands();
        ASSERT_TRUE(w.client->startClient(true));
        client = w.client.get();
        client->setGameLink(&link);
        testCommandLog() = &log;
        registerTestServerLines();
    }
    // The test commands stay registered once added and reach the log through this global pointer.
    // The log dies with the fixture, so the pointer must be cleared here; the commands write
    // nothing while it is null.
    void TearDown() override { testCommandLog() = nullptr; }

    // Connected, then in the game by the first snapshot (server frame 1).
    void inGame()
    {
        connectToFakeServer(*client, server, [&](const NetAddress& from, const PackedData& m, uint32_t id) {
            w.toClient(from, m, id);
        });
        ASSERT_EQ(client->getState(), Client::Connected);
        snapshot(1, -1);
        ASSERT_EQ(client->getState(), Client::InGame);
        net->sent.clear();
    }
    void snapshot(int serverFrame, int ack)
    {
        // 77 is the client id the handshake gave out. No client acknowledgement is passed, so the
        // snapshot is built with the default of -1.
        w.toClient(server, serverEnd.snapshot(snapshotMessage(serverFrame, ack), false), 77);
    }
    std::vector<ClientFrameMessage> frames() { return takeClientFrames(*net, server, frameReader); }

    ConnectionTestWorld w;
    CapturingNetworkSystem* net = nullptr;
    Client* client = nullptr;
    // Stands before link, which keeps a reference to it: members are destroyed in reverse order,
    // so the log outlives its user.
    ClientEventLog log;
    TestGameLink link{log};
    TestServerEnd serverEnd;
    TestServerEnd frameReader;
    NetAddress server = testAddress("127.0.0.1", NetworkSystem::serverPort);
};

TEST_F(ClientFrameTest, UpdateRunsTheGameInStepsOfAtMostOneTwentiethSecond)
{
    // Before the game only the effects advance.
    client->update(0.12f);
    EXPECT_TRUE(link.steps.empty());
    // 0.12 s splits into 0.05, 0.05 and the rest of 0.02, hence three effect steps although the
    // game itself stands still.
    ASSERT_EQ(link.effectSteps.size(), 3u);

    inGame();
    // Any index but -1 makes the link report a player. With one present, the steps also reach
    // updatePlayer and currentLevel follows the level of the player's position, here 2.
    link.playerIndex = 5;
    link.playerPosition = Position(2, Vector2(10.0f, 10.0f));
    link.steps.clear();
    client->update(0.12f);
    ASSERT_EQ(link.steps.size(), 3u);
    EXPECT_FLOAT_EQ(link.steps[0], 0.05f);
    EXPECT_FLOAT_EQ(link.steps[1], 0.05f);
    // The rest is left over from float subtraction, so it is compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(link.steps[2], 0.02f, 1e-5f);
    EXPECT_EQ(link.playerSteps.size(), 3u);
    EXPECT_EQ(client->currentLevel, 2);

    // Exactly two steps: no sliver of a third.
    link.steps.clear();
    client->update(0.1f);
    EXPECT_EQ(link.steps.size(), 2u);

    // Paused: the paused update with the whole time, once for every step.
    link.paused = true;
    link.steps.clear();
    client->update(0.1f);
    EXPECT_TRUE(link.steps.empty());
    EXPECT_EQ(link.pausedUpdates, (std::vector<float>{0.1f, 0.1f}));
}

TEST_F(ClientFrameTest, NoFrameGoesBeforeTheFirstSnapshot)
{
    connectToFakeServer(*client, server, [&](const NetAddress& from, const PackedData& m, uint32_t id) {
        w.toClient(from, m, id);
    });
    ASSERT_EQ(client->getState(), Client::Connected);
    net->sent.clear();
    // A whole second is ten times the longest send interval of 0.1 s, so the silence comes from
    // the missing snapshot and not from the timer.
    client->update(1.0f);
    EXPECT_TRUE(frames().empty());
}

TEST_F(ClientFrameTest, ALineGoesInEveryFrameUntilTheServerHasItsFrame)
{
    inGame();
    // Frames 0 to 6.
    for (int i = 0; i < 7; ++i)
        client->update(0.05f);
    ASSERT_EQ(frames().size(), 7u);
    // clientFrame is the number of the next frame to send: after frames 0 to 6 it stands at 7, and
    // that is the number a line added now receives.
    ASSERT_EQ(client->clientFrame, 7);

    client->addServerCommand("say hello");
    client->update(0.05f);
    client->update(0.05f);
    std::vector<ClientFrameMessage> sent = frames();
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].clientFrame, 7 + static_cast<int>(i));
        EXPECT_EQ(sent[i].acknowledgement, 1);
        ASSERT_EQ(sent[i].commands.size(), 1u);
        EXPECT_EQ(sent[i].commands[0].command, "say hello");
        // The line keeps the number of the first frame that carried it, even when frame 8 repeats
        // it. That lets the server tell a repeat from a new line.
        EXPECT_EQ(sent[i].commands[0].frame, 7);
    }

    // Frame 6 received: the line stays; frame 7 received: it goes.
    snapshot(2, 6);
    EXPECT_EQ(client->commandQueue.size(), 1u);
    snapshot(3, 7);
    EXPECT_TRUE(client->commandQueue.empty());
    EXPECT_EQ(client->serverAckedClientFrame, 7);
    client->update(0.05f);
    sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].commands.empty());
    // Each frame names the newest server frame received, so after snapshot 3 the acknowledgement
    // has moved from 1 to 3.
    EXPECT_EQ(sent[0].acknowledgement, 3);
}

// A backlog larger than a frame may carry goes out in turns, in order, none
// lost: each line takes the number of the first frame that carries it, so
// the server runs it although it ran that frame's predecessors.
TEST_F(ClientFrameTest, ABacklogGoesOutAFrameAtATimeInOrder)
{
    inGame();
    client->update(0.05f);
    frames();
    // Two full frames and ten lines over: the first two rounds can take a full load each, the
    // third the last ten, and the fourth finds nothing left.
    const int lines = static_cast<int>(Client::maxFrameCommands) * 2 + 10;
    for (int i = 0; i < lines; ++i)
        client->addServerCommand(formatString("say %d", i));
    EXPECT_EQ(client->getQueuedCommandCount(), lines);
    std::vector<String> received;
    for (int round = 0; round < 4; ++round) {
        client->update(0.05f);
        // The frame just sent carries what waits for its acknowledgement.
        const int carried = client->clientFrame - 1;
        // commandQueue holds just the lines already numbered for a frame. The remaining backlog
        // waits outside it and is included in getQueuedCommandCount.
        ASSERT_LE(client->commandQueue.size(), Client::maxFrameCommands);
        for (const SavedCommand& line : client->commandQueue) {
            // What a server that ran every earlier frame still runs.
            EXPECT_EQ(line.frame, carried);
            received.push_back(line.command);
        }
        // Acknowledging exactly the frame just sent empties commandQueue for the next batch.
        // Without it the same lines would be collected again in the following round.
        snapshot(2 + round, carried);
    }
    ASSERT_EQ(received.size(), static_cast<size_t>(lines));
    for (int i = 0; i < lines; ++i)
        EXPECT_EQ(received[static_cast<size_t>(i)], formatString("say %d", i));
    EXPECT_EQ(client->getQueuedCommandCount(), 0);

    // Long lines: a frame keeps to its byte bound, yet always carries one.
    const String longLine = String(std::string(ProtocolMaxCommandLength - 8, 'x').c_str());
    // With "say " in front, each line is four characters short of ProtocolMaxCommandLength, so the
    // byte bound is reached before the line count.
    for (int i = 0; i < 8; ++i)
        client->addServerCommand("say " + longLine);
    client->update(0.05f);
    EXPECT_EQ(client->commandQueue.size(), Client::maxFrameCommandBytes / ProtocolMaxCommandLength);
    EXPECT_EQ(client->getQueuedCommandCount(), 8);
}

TEST_F(ClientFrameTest, TheFrameCarriesTheInputRecord)
{
    inGame();
    link.input.position = Position(1, Vector2(100.0f, 50.0f));
    link.input.previousPosition = Position(1, Vector2(99.0f, 50.0f));
    link.input.velocity = 12.5f;
    link.input.direction = 90.0f;
    link.input.actionType = 3;
    link.input.targetIndex = 321;
    link.input.movedThisFrame = true;
    link.input.compareItemPrice = true;
    client->update(0.05f);
    // Unchanged, the second record is a delta of nothing and still reads
    // back whole.
    client->update(0.05f);
    // The records must be read in the order sent: reading the first stores it in frameReader, and
    // the second is a delta against it.
    const std::vector<ClientFrameMessage> sent = frames();
    ASSERT_EQ(sent.size(), 2u);
    for (const ClientFrameMessage& frame : sent) {
        EXPECT_EQ(frame.input.position.level, 1);
        EXPECT_FLOAT_EQ(frame.input.position.x, 100.0f);
        EXPECT_FLOAT_EQ(frame.input.previousPosition.x, 99.0f);
        EXPECT_FLOAT_EQ(frame.input.velocity, 12.5f);
        EXPECT_FLOAT_EQ(frame.input.direction, 90.0f);
        EXPECT_EQ(frame.input.actionType, 3);
        EXPECT_EQ(frame.input.targetIndex, 321);
        EXPECT_TRUE(frame.input.movedThisFrame);
        EXPECT_TRUE(frame.input.compareItemPrice);
    }
}

TEST_F(ClientFrameTest, TheSendRateIsHeldBetweenTenAndAHundred)
{
    inGame();
    struct Case {
        int rate;
        int shown;
    };
    // 5 is raised to 10 and 500 lowered to 100; a value inside the range and both limits
    // themselves stay as they are.
    const Case cases[] = {{5, 10}, {500, 100}, {20, 20}, {10, 10}, {100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        w.setVar("n_clientSendFrameRate", formatString("%d", c.rate));
        client->updateSendInterval();
        // The bounded rate is written back to the variable, so the setting shows the rate really
        // used.
        EXPECT_EQ(gUserVarSystem->getIntVar("n_clientSendFrameRate"), c.shown);
        const float interval = 1.0f / static_cast<float>(c.shown);
        EXPECT_NEAR(client->sendTimer, interval, 1e-6f);
        frames();
        // 0.9 and then 0.2 of an interval add up to 1.1, which is due for one frame but not two.
        // At rate 10 that is 0.09 s without a frame, then one at 0.11 s.
        client->update(interval * 0.9f);
        EXPECT_TRUE(frames().empty());
        client->update(interval * 0.2f);
        EXPECT_EQ(frames().size(), 1u);
    }
}

TEST_F(ClientFrameTest, InProcessEveryUpdateSendsAFrame)
{
    inGame();
    client->serverAddress = inProcessAddress(NetworkSystem::serverPort);
    w.setVar("n_clientSendFrameRate", "10");
    client->updateSendInterval();
    EXPECT_EQ(client->sendTimer, 0.0f);
    // Counted by the client's own frame number, because frames() looks only at messages to the
    // network address. At rate 10, five updates of 1 ms would be far too short for a single frame.
    const int before = client->clientFrame;
    for (int i = 0; i < 5; ++i)
        client->update(0.001f);
    EXPECT_EQ(client->clientFrame, before + 5);
}

TEST_F(ClientFrameTest, ServerCommandsOfTheCommandSystemAreQueued)
{
    inGame();
    ASSERT_TRUE(gCommandSystem->findCommand("testServerOnly") ||
                gCommandSystem->registerServerCommand("testServerOnly", nullptr, "s", "text", "", false));
    ASSERT_TRUE(gCommandSystem->execute("testServerOnly \"two words\"", false));
    ASSERT_EQ(client->commandQueue.size(), 1u);
    // The quotes must survive the queue, or the server would split the text into two arguments.
    EXPECT_EQ(client->commandQueue[0].command, "testServerOnly \"two words\"");
    EXPECT_EQ(client->commandQueue[0].frame, client->clientFrame);
}

TEST_F(ClientFrameTest, ChangedRateSettingsAreSentOnce)
{
    inGame();
    client->update(0.05f);
    EXPECT_TRUE(client->commandQueue.empty());
    w.setVar("n_clientRecvDataRate", "8000");
    w.setVar("n_clientLowBandwidth", "1");
    client->update(0.05f);
    client->update(0.05f);
    // Nothing was acknowledged, so the lines are still queued. Had the second update sent the
    // settings again, there would be four.
    ASSERT_EQ(client->commandQueue.size(), 2u);
    EXPECT_EQ(client->commandQueue[0].command, "dataRate 8000");
    EXPECT_EQ(client->commandQueue[1].command, "lowBand 1");
}

TEST_F(ClientFrameTest, AJoinStartsTheFramesAndTheQueueAfresh)
{
    inGame();
    client->addServerCommand("say one");
    client->update(0.05f);
    // Moves the last server frame to 2 and the acknowledged client frame to 0, so the -1 values
    // after the join show a real reset.
    snapshot(2, 0);
    ASSERT_GT(client->clientFrame, 0);
    client->join(server, true);
    EXPECT_EQ(client->clientFrame, 0);
    EXPECT_EQ(client->lastServerFrame, -1);
    EXPECT_EQ(client->acknowledgedServerFrame, -1);
    EXPECT_EQ(client->serverAckedClientFrame, -1);
    EXPECT_TRUE(client->commandQueue.empty());
    EXPECT_EQ(client->getNumPlayerSlots(), 0);
}

} // namespace
