// Two real UDP sockets on 127.0.0.1, on the game's own ports.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TransportTestHelpers.h"

namespace {

class UdpTransportTest : public UdpSocketPair {
  protected:
    void SetUp() override
    {
        UdpSocketPair::SetUp();
        setRandomSeed(1, 12345);
    }

    // Receives until `expected` datagrams have come or a generous wait ends;
    // pieces go to the fragment buffer, which may complete.
    int drain(int expected)
    {
        int received = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (received < expected && std::chrono::steady_clock::now() < deadline) {
            if (!net->isDataWaiting(server)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            PackedData datagram;
            datagram.bitMode = true;
            NetAddress sender;
            net->receive(server, datagram, sender);
            ++received;
            EXPECT_EQ(NetworkSystem::getAddressPort(sender), NetworkSystem::getAddressPort(client.address));
            if (datagram.getSize() > 0 &&
                datagram.readUnsigned(8) == static_cast<unsigned>(Fragment::pieceId) && !fragment.complete)
                fragment.read(datagram);
        }
        return received;
    }

    // The message cut into pieces without sending them.
    std::vector<std::vector<char>> piecesOf(PackedData& message)
    {
        CapturingNetworkSystem maker;
        maker.localMode = false;
        NetSocket socket;
        EXPECT_TRUE(maker.openSocket(socket, false, 1000, 1000));
        EXPECT_TRUE(maker.sendFragmented(socket, toServer, message));
        std::vector<std::vector<char>> out;
        for (auto& datagram : maker.sent)
            out.push_back(datagram.bytes);
        return out;
    }

    // Sends datagrams in batches small enough for the receive buffer,
    // draining between batches.
    void sendInBatches(const std::vector<std::vector<char>>& datagrams)
    {
        constexpr size_t batch = 20;
        for (size_t start = 0; start < datagrams.size(); start += batch) {
            size_t end = std::min(datagrams.size(), start + batch);
            for (size_t i = start; i < end; ++i) {
                PackedData piece = datagramStream(datagrams[i]);
                ASSERT_TRUE(net->send(client, toServer, piece));
            }
            ASSERT_EQ(drain(static_cast<int>(end - start)), static_cast<int>(end - start));
        }
    }

    Fragment fragment;
};

TEST_F(UdpTransportTest, AHundredKilobyteMessageArrivesFromShuffledPieces)
{
    PackedData message = patternMessage(100 * 1000);
    const PackedData original = message;
    EXPECT_TRUE(net->needsFragmenting(toServer, message));
    std::vector<std::vector<char>> pieces = piecesOf(message);
    ASSERT_EQ(pieces.size(), 77u);

    // The first piece must lead (a piece before it is lost by design); the
    // rest come in any order.
    Array<int> order;
    randomSelection(static_cast<int>(pieces.size()) - 1, static_cast<int>(pieces.size()) - 1, order, 1);
    std::vector<std::vector<char>> shuffled{pieces[0]};
    for (int index : order)
        shuffled.push_back(pieces[index + 1]);
    sendInBatches(shuffled);

    ASSERT_TRUE(fragment.complete);
    ASSERT_EQ(fragment.data.getSize(), original.getSize());
    EXPECT_TRUE(
        std::equal(original.getData(), original.getData() + original.getSize(), fragment.data.getData()));
}

TEST_F(UdpTransportTest, HostileDatagramsAreRefusedAndTheNextMessageArrives)
{
    const std::vector<std::vector<char>> hostile = {
        {16},                                        // header cut short
        makePiece(9, 0, 1300, 20),                   // length longer than the bytes
        makePiece(9, 0, 1300, 1300),                 // an honest start for the next ones
        makePiece(9, -1300, 1300, 1300),             // negative offset
        makePiece(9, 0, 1300, 1300),                 // start again
        makePiece(9, 8000000, 1300, 1300),           // past any message
        makePiece(10, 0, 30, 30, Fragment::pieceId), // a whole message that is a piece
    };
    sendInBatches(hostile);
    EXPECT_FALSE(fragment.complete);
    EXPECT_EQ(engine.log().countContaining("Fragment refused"), 5);

    PackedData message = patternMessage(5000, 4);
    sendInBatches(piecesOf(message));
    ASSERT_TRUE(fragment.complete);
    EXPECT_EQ(fragment.data.getSize(), message.getSize());
    EXPECT_EQ(fragment.data.readUnsigned(8), 4u);
}

TEST_F(UdpTransportTest, ASearchToTheBroadcastAddressStaysOnLoopback)
{
    NetAddress broadcast;
    ASSERT_TRUE(net->makeLocalAddress(broadcast, NetworkSystem::getAddressPort(server.address), true, false));
    EXPECT_EQ(NetworkSystem::addressToText(broadcast), "255.255.255.255");
    PackedData search;
    search.bitMode = true;
    search.writeUnsigned(0, 8);
    ASSERT_TRUE(net->send(client, broadcast, search));
    ASSERT_EQ(drain(1), 1);
}

} // namespace
