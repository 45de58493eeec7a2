// The shell's client commands reach the real Client: the own server is
// joined through the whole handshake, and only a server reached over the
// network counts as remote.
#include <gtest/gtest.h>

#include "ConnectionTestWorld.h"
#include "client/ClientShell.h"

namespace {

// Drives a ClientShell bound to the client of a ConnectionTestWorld and judges each command by the
// states it leaves on the client and on the server's record. SetUp() must build the world before
// the shell is given its client. The first two tests talk to the world's own server and pump
// messages after each connection command; the last one swaps in a capturing transport and writes
// the server's answer by hand.
class ClientShellTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        shell.setClient(w.client.get());
    }
    ConnectionTestWorld w;
    ClientShell shell;
};

TEST_F(ClientShellTest, AHostedServerIsJoinedThenStartedAndLeft)
{
    w.startServer(true);
    shell.setupNetwork(true);
    shell.connectLocal();
    w.pump();
    ASSERT_EQ(w.client->getState(), Client::Joined);
    ASSERT_EQ(w.server->getNumClients(), 1);
    // The host's own client goes through the queue, never over the network.
    ASSERT_NE(w.server->getClient(0), nullptr);
    EXPECT_TRUE(Server::isLocalSender(w.server->getClient(0)->address));
    EXPECT_TRUE(shell.isMultiplayerClient());
    EXPECT_FALSE(shell.isJoinedToRemote());

    shell.startConnection(true, false, false);
    w.pump();
    EXPECT_EQ(w.client->getState(), Client::Connected);
    ClientData* record = w.server->getClient(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, ClientData::InGame);

    shell.leaveGame(true);
    w.pump();
    EXPECT_EQ(w.client->getState(), Client::NotConnected);
    // The record fetched before leaving is still the one checked here: leaving the game takes it
    // from InGame back to Joined instead of dropping the client from the server.
    EXPECT_EQ(record->state, ClientData::Joined);
    EXPECT_FALSE(shell.isMultiplayerClient());
}

TEST_F(ClientShellTest, TheOpeningScreenRunsUntilThePlayerIsReleased)
{
    w.startServer(false);
    EXPECT_FALSE(shell.isOpeningScreenRunning());
    shell.startConnection(false, false, true);
    w.pump();
    EXPECT_EQ(w.client->getState(), Client::Connected);
    // setupNetwork() was not called in this test, and reaching Connected does not by itself make
    // the shell a multiplayer client.
    EXPECT_FALSE(shell.isMultiplayerClient());
    EXPECT_TRUE(shell.isOpeningScreenRunning());
    shell.resetPlayer();
    EXPECT_FALSE(shell.isOpeningScreenRunning());
    EXPECT_FALSE(w.client->gameStarted);
}

TEST_F(ClientShellTest, OnlyAServerOverTheNetworkIsRemote)
{
    w.useCapturingTransport();
    ASSERT_TRUE(w.client->startClient(true));
    const NetAddress server = testAddress("127.0.0.1", NetworkSystem::serverPort);
    w.client->join(server, true);
    // A join that has been sent but not answered does not count yet; the shell reports a remote
    // server once the accepted answer has moved the client to Joined.
    EXPECT_FALSE(shell.isJoinedToRemote());
    JoinResponseMessage answer;
    answer.result = JoinAccepted;
    answer.clientId = 5;
    PackedData message;
    writeJoinResponse(message, answer, nullptr);
    w.toClient(server, message);
    ASSERT_EQ(w.client->getState(), Client::Joined);
    EXPECT_TRUE(shell.isJoinedToRemote());

    shell.disconnect(true, false);
    EXPECT_FALSE(shell.isJoinedToRemote());
}

} // namespace
