// The whole handshake between the real Client and the real Server: a
// single-player game through the in-process queue, and a client joining its
// own server by address over UDP on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ConnectionTestWorld.h"

namespace {

// Runs the join handshake from both ends in one process and compares what client and server then
// hold. A test starts the server, then the client, then asks for a game; nothing is exchanged
// until the world is pumped, which lets a test end the game while a join is still waiting. The
// in-process tests expect the result after one pump call, while the UDP test polls until both ends
// agree or its tries run out.
class LocalJoinTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(w.make()); }
    ConnectionTestWorld w;
};

TEST_F(LocalJoinTest, ASinglePlayerGameJoinsInProcess)
{
    // The checks below count message names in the log, so their printing has to be switched on
    // before the first message.
    gNetworkSystem->printMessageNames.setInt(2);
    w.startServer(false);
    ASSERT_TRUE(w.client->startClient(false));
    w.client->startGame(false, false, false);
    w.pump();

    EXPECT_GT(w.world.log().countContaining("SR - Join"), 0);
    EXPECT_GT(w.world.log().countContaining("SS - JoinResponse"), 0);
    // The text searched for one line up is also the beginning of this name, so an error reply
    // would satisfy that check too. This one rules it out.
    EXPECT_EQ(w.world.log().countContaining("SS - JoinResponseError"), 0);
    EXPECT_EQ(w.client->getState(), Client::Connected);
    ASSERT_EQ(w.server->getNumClients(), 1);
    ClientData* record = w.server->getClient(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, ClientData::InGame);
    ASSERT_NE(record->player, nullptr);
    EXPECT_EQ(w.server->getLocalPlayerIndex(), record->player->getEntityNumber());
    EXPECT_EQ(w.server->getPlayerName(*record->player), "Bob");
    EXPECT_FALSE(w.client->isMultiplayerClient());
    // The own server never times out.
    w.server->updateTimeouts(1000.0f);
    w.client->updateConnection(1000.0f);
    EXPECT_EQ(w.server->getNumClients(), 1);
    EXPECT_EQ(w.client->getState(), Client::Connected);
}

// Leaving removes the player but not the connection record: it falls back from InGame to Joined,
// while the client itself ends up NotConnected.
TEST_F(LocalJoinTest, LeavingKeepsTheServersRecord)
{
    w.startServer(false);
    ASSERT_TRUE(w.client->startClient(false));
    w.client->startGame(false, false, false);
    w.pump();
    ASSERT_EQ(w.client->getState(), Client::Connected);
    w.client->leaveGame(true);
    // The server learns of the leaving only when messages are pumped.
    w.pump();
    ClientData* record = w.server->getClient(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, ClientData::Joined);
    EXPECT_EQ(record->player, nullptr);
    EXPECT_EQ(w.client->getState(), Client::NotConnected);
}

TEST_F(LocalJoinTest, AJoinSentToAGameThatEndedIsNoJoinOfTheNext)
{
    // Without the names in the log, the later check for zero joins would pass whatever happened.
    gNetworkSystem->printMessageNames.setInt(2);
    w.startServer(false);
    ASSERT_TRUE(w.client->startClient(false));
    // The join is on its way when the game ends and another starts.
    w.client->startGame(false, false, false);
    // No pump between the request and this call, so the join is still unread when the game ends.
    w.server->shutdownGame();
    // The flag is set by hand to stand for the next game, without a full start that might do more
    // than this test wants.
    w.server->gameRunning = true;
    w.pump();
    EXPECT_EQ(w.world.log().countContaining("SR - Join"), 0);
    EXPECT_EQ(w.server->getNumClients(), 0);

    // A join sent to the new game is taken.
    w.client->startGame(false, false, false);
    w.pump();
    EXPECT_EQ(w.server->getNumClients(), 1);
    EXPECT_EQ(w.client->getState(), Client::Connected);
}

// Adds nothing to the fixture; it only gives the network test a suite name of its own, by which it
// can be filtered.
class UdpJoinTest : public LocalJoinTest {};

TEST_F(UdpJoinTest, AClientJoinsItsOwnServerByAddress)
{
    w.startServer(true);
    ASSERT_TRUE(w.client->startClient(true));
    w.client->serverAddress = testAddress("127.0.0.1", NetworkSystem::serverPort);
    w.client->startGame(true, true, false);
    // Real sockets need real time. Up to 400 rounds with 5 ms of sleep give the join at least two
    // seconds, and the loop ends early once it is done.
    for (int i = 0; i < 400; ++i) {
        w.pump(1);
        ClientData* record = w.server->getClient(0);
        // Both ends must have finished, and the record may still be null in the first rounds.
        // Running out of tries is not reported here but by the checks after the loop.
        if (w.client->getState() == Client::Connected && record && record->state == ClientData::InGame)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(w.client->getState(), Client::Connected);
    ClientData* record = w.server->getClient(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, ClientData::InGame);
    EXPECT_NE(record->player, nullptr);
    // Shows that the join really came over the network and not through the in-process queue.
    EXPECT_FALSE(Server::isLocalSender(record->address));
    EXPECT_TRUE(w.client->isMultiplayerClient());
}

} // namespace
