// Local mode: messages travel through the in-process queue, never the wire.
#include <gtest/gtest.h>

#include "TransportTestHelpers.h"

namespace {

// Both sockets belong to one transport, so a test can send from one and read from the other in the
// same thread, without waiting. The queue is told apart by port: what is sent to the server's port
// is found by the server's socket alone.
class LocalModeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Network | TestSystem::Log));
        net = gNetworkSystem;
        ASSERT_TRUE(net->localMode) << "a new transport starts in local mode";
        open(server, NetworkSystem::serverPort);
        open(client, NetworkSystem::clientPort);
    }

    // Makes the address first, since the socket's port is what the queue matches later. A failed
    // ASSERT leaves this helper, not SetUp, so the second socket is still tried.
    void open(NetSocket& socket, int port)
    {
        ASSERT_TRUE(net->makeLocalAddress(socket.address, port, false, false));
        ASSERT_TRUE(net->openSocket(socket, true, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes));
        EXPECT_FALSE(socket.open) << "no OS socket in local mode";
        EXPECT_EQ(socket.handle, -1);
    }

    // Overwrites sender with the origin of the message. An empty queue is no failure here: the
    // result has size 0 and sender's family becomes NetFamilyNone.
    PackedData take(NetSocket& socket, NetAddress& sender)
    {
        PackedData out;
        net->receive(socket, out, sender);
        return out;
    }

    TestEngine engine;
    NetworkSystem* net = nullptr;
    NetSocket server;
    NetSocket client;
};

TEST_F(LocalModeTest, AMessageReachesOnlyTheSocketOfItsPortAndTheReplyGoesBackInProcess)
{
    NetAddress search;
    ASSERT_TRUE(net->makeLocalAddress(search, NetworkSystem::serverPort, true, false));
    EXPECT_EQ(NetworkSystem::addressToText(search), "127.0.0.1") << "the broadcast address in local mode";

    // 3000 bytes is twice a usual 1500-byte Ethernet payload, yet no fragmenting is wanted because
    // no datagram has to carry it.
    PackedData message = patternMessage(3000);
    EXPECT_FALSE(net->needsFragmenting(search, message));
    ASSERT_TRUE(net->send(client, search, message));
    EXPECT_FALSE(net->isDataWaiting(client));
    ASSERT_TRUE(net->isDataWaiting(server));

    NetAddress sender;
    PackedData received = take(server, sender);
    EXPECT_TRUE(received.bitMode);
    ASSERT_EQ(received.getSize(), message.getSize());
    EXPECT_TRUE(std::equal(received.getData(), received.getData() + received.getSize(), message.getData()));
    EXPECT_EQ(sender.family, NetFamilyInProcess);
    // The sender address carries the client's port, which is why it can serve directly as the
    // destination of the reply.
    EXPECT_EQ(NetworkSystem::getAddressPort(sender), NetworkSystem::clientPort);
    EXPECT_FALSE(net->isDataWaiting(server));

    // Even a transport that has left local mode answers an in-process sender
    // through the queue.
    net->localMode = false;
    EXPECT_TRUE(net->isLocal(sender));
    PackedData reply = patternMessage(20, 3);
    ASSERT_TRUE(net->send(server, sender, reply));
    ASSERT_TRUE(net->isDataWaiting(client));
    // The variable that named the destination of the reply is reused here and now receives the
    // server's address.
    PackedData answer = take(client, sender);
    EXPECT_EQ(answer.getSize(), 20);
    EXPECT_EQ(NetworkSystem::getAddressPort(sender), NetworkSystem::serverPort);
}

TEST_F(LocalModeTest, MessagesToOnePortComeOutOldestFirstAndKeepTheirMode)
{
    NetAddress to = server.address;
    PackedData first = patternMessage(10, 1);
    PackedData second;
    second.writeInt(42, 32); // byte mode
    PackedData other = patternMessage(10, 9);
    NetAddress toClient = client.address;
    ASSERT_TRUE(net->send(client, to, first));
    // Queued between the server's two messages, so that taking the second one has to pass over an
    // entry for another port.
    ASSERT_TRUE(net->send(server, toClient, other));
    ASSERT_TRUE(net->send(client, to, second));

    NetAddress sender;
    PackedData a = take(server, sender);
    EXPECT_TRUE(a.bitMode);
    // The 1 is the second argument given to patternMessage for first, which tells this message
    // from the one made with 9.
    EXPECT_EQ(a.readUnsigned(8), 1u);
    PackedData b = take(server, sender);
    EXPECT_FALSE(b.bitMode);
    EXPECT_EQ(b.readInt(32), 42);
    PackedData none = take(server, sender);
    EXPECT_EQ(none.getSize(), 0);
    EXPECT_EQ(sender.family, NetFamilyNone);
    EXPECT_TRUE(net->isDataWaiting(client)) << "the other port's message is still queued";
}

TEST_F(LocalModeTest, DuplicatesAreQueuedTwiceAndFlushingDropsOnlyOwnMessages)
{
    setNetVar("n_simulateDuplicateMessages", "1");
    PackedData message = patternMessage(10);
    NetAddress to = server.address;
    NetAddress toClient = client.address;
    ASSERT_TRUE(net->send(client, to, message));
    ASSERT_TRUE(net->send(server, toClient, message));
    // Two sends, each queued twice, make 4 entries: two for the server's port and two for the
    // client's.
    EXPECT_EQ(net->localQueue.size(), 4u);

    net->flushSocket(server);
    EXPECT_FALSE(net->isDataWaiting(server));
    EXPECT_EQ(net->localQueue.size(), 2u);

    // Dropping what waits for one destination leaves the other's.
    ASSERT_TRUE(net->send(client, to, message));
    // The queue held 2 for the client and the send above added 2 for the server. Dropping the
    // client's pair brings 4 back to 2.
    net->dropQueuedFor(toClient);
    EXPECT_FALSE(net->isDataWaiting(client));
    EXPECT_EQ(net->localQueue.size(), 2u);
    EXPECT_TRUE(net->isDataWaiting(server));
}

TEST_F(LocalModeTest, LengthsAndRatesCountInProcessMessagesToo)
{
    setNetVar("n_printMessageLengths", "1");
    PackedData message = patternMessage(10);
    NetAddress to = server.address;
    ASSERT_TRUE(net->send(client, to, message));
    EXPECT_EQ(engine.log().countContaining("c2s 10 to 127.0.0.1\n"), 1);
    // The byte count is the message's own 10, with nothing added for a header.
    EXPECT_EQ(net->serverBytes, 10);
}

} // namespace
