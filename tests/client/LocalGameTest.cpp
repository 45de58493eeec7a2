// A single-player game in process on a fake clock: the real Server and the
// real Client trade frames and snapshots through the in-process queue, the
// server writing test records that the client's test link reads.
#include <gtest/gtest.h>

#include "ClientGameTestLink.h"
#include "ConnectionTestWorld.h"
#include "server/creatures/Player.h"

namespace {

class LocalGameTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        testCommandLog() = &log;
        registerTestServerLines();
        if (!gCommandSystem->findCommand("testClientLine"))
            gCommandSystem->registerServerCommand(
                "testClientLine",
                [](const CommandArgs& args, ClientData*, Player*) {
                    if (testCommandLog())
                        testCommandLog()->events.push_back("server " + args[0]);
                },
                "s", "text", "", false);
        w.server->recordWriterMaker = [](Player&) { return std::make_unique<TestRecordWriter>(); };
        w.client->setGameLink(&link);

        w.startServer(false);
        ASSERT_TRUE(w.client->startClient(false));
        w.client->startGame(false, false, false);
        w.pump();
        ASSERT_EQ(w.client->getState(), Client::Connected);
        record = w.server->getClient(0);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->player, nullptr);
    }
    void TearDown() override { testCommandLog() = nullptr; }

    // One frame of the program: the hooks in the frame tick's order.
    void tick(float seconds)
    {
        w.server->receive(seconds * 1000.0f, false);
        w.client->receive();
        w.client->update(seconds);
        w.server->update(seconds);
        w.server->sendOutgoing();
    }
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            tick(0.016f);
    }

    ConnectionTestWorld w;
    ClientEventLog log;
    TestGameLink link{log};
    ClientData* record = nullptr;
};

TEST_F(LocalGameTest, EverySnapshotIsReadWholeAndEveryLineRunsOnce)
{
    run(10);
    ASSERT_EQ(w.client->getState(), Client::InGame);

    w.client->addServerCommand("testClientLine a");
    // A command for the server, run here, goes the same way.
    ASSERT_TRUE(gCommandSystem->execute("testClientLine b", false));
    w.server->sendCommandToAll("testLine s1");
    w.server->sendCommandToAll("testDeferred s2");
    run(30);
    w.client->addServerCommand("testClientLine c");
    w.server->sendCommandToAll("testLine s3");
    run(30);
    // What is still on its way arrives.
    w.server->receive(0.0f, false);
    w.client->receive();

    for (const char* event : {"server a", "server b", "server c", "line s1", "deferred s2", "line s3"}) {
        SCOPED_TRACE(event);
        EXPECT_EQ(log.count(event), 1);
    }
    EXPECT_LT(log.indexOf("line s1"), log.indexOf("deferred s2"));
    EXPECT_EQ(w.world.log().countContaining("Dropped ServerData"), 0);
    EXPECT_GT(link.snapshots, 10);
    EXPECT_EQ(w.client->lastServerFrame, record->serverFrame - 1);
    EXPECT_EQ(record->lastClientFrame, w.client->clientFrame - 1);

    EXPECT_TRUE(w.client->commandQueue.empty());
    EXPECT_TRUE(w.client->deferredCommands.empty());
    EXPECT_TRUE(record->commands.empty());
    EXPECT_TRUE(record->sounds.empty());
    EXPECT_TRUE(record->entitiesToDelete.empty());
}

} // namespace
