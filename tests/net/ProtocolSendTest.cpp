// The send step and scrambling: what leaves for the peer, and what the peer
// reads after unscrambling.
#include <gtest/gtest.h>

#include <vector>

#include "core/PacketScrambler.h"
#include "net/Protocol.h"
#include "net/ProtocolMessages.h"
#include "net/ProtocolSend.h"

#include "ProtocolTestHelpers.h"
#include "TransportTestHelpers.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace protocol_send_test {

namespace {

// The key for scrambling and unscrambling; both ends must use the same one for the bytes to come
// back.
const uint32_t clientId = 0x9E3779B9u;

String repeated(char c, int count)
{
    return String(static_cast<size_t>(count), c);
}

// Copies whole bytes, including the unused bits of the last one, so comparing two results also
// notices stray bits beyond the message length.
std::vector<char> bytesOf(const PackedData& data)
{
    return std::vector<char>(data.getData(), data.getData() + data.getSize());
}

class ProtocolSendTest : public CapturingTransport {
  protected:
    // Starts below zero so that a send which resets the timer can be told from one that leaves it
    // alone.
    float keepAlive = -3.0f;
};

// The first byte holds the id and stays readable, because the receiver needs the id before it can
// decide whether to unscramble. A message of one byte therefore has nothing to scramble.
TEST(ProtocolScrambleTest, OneByteMessageIsUnchanged)
{
    PackedData message;
    beginMessage(message, MessageAlive);
    scrambleMessage(message, clientId);
    ASSERT_EQ(message.getSize(), 1);
    EXPECT_EQ(message.getData()[0], static_cast<char>(MessageAlive));
}

TEST(ProtocolScrambleTest, TwiceGivesBackTheBytesAndKeepsAPartialLastByteClean)
{
    struct Case {
        const char* name;
        // With the 8 id bits, 57 gives 65 bits: nine bytes with one bit used in the last. 63 gives
        // 71 bits and seven used, and the long case gives 8003 bits and three used.
        int extraBits;
    };
    // 8 id bits plus extraBits: whole bytes, and last bytes of 1 and 7 bits.
    const Case cases[] = {{"whole bytes", 64}, {"one bit", 57}, {"seven bits", 63}, {"long", 8 * 999 + 3}};
    for (const Case& c : cases) {
        PackedData message;
        beginMessage(message, MessageClientFrame);
        // Sets every third bit, starting with the first, so the payload is a mix of ones and
        // zeros.
        for (int bit = 0; bit < c.extraBits; ++bit)
            message.writeUnsigned(static_cast<unsigned>((bit * 5) % 3 == 0), 1);
        const std::vector<char> original = bytesOf(message);
        const uint32_t bits = message.getBitCount();

        scrambleMessage(message, clientId);
        EXPECT_EQ(message.getData()[0], original[0]) << c.name;
        EXPECT_NE(bytesOf(message), original) << c.name;
        EXPECT_EQ(message.getBitCount(), bits) << c.name;
        // For 65 bits in 9 bytes this is 72 - 65 = 7. The used bits are the low ones, so shifting
        // the last byte right by 8 - 7 = 1 leaves just the spare bits, which must be zero.
        const int spare = static_cast<int>(8 * message.getSize() - bits);
        if (spare > 0) {
            const unsigned char last = static_cast<unsigned char>(message.getData()[message.getSize() - 1]);
            EXPECT_EQ(last >> (8 - spare), 0u) << c.name << ": bits beyond the length must stay clear";
        }
        scrambleMessage(message, clientId);
        EXPECT_EQ(bytesOf(message), original) << c.name;
    }
}

TEST_F(ProtocolSendTest, ScrambledIdsLeaveScrambledAndReadBackAfterUnscrambling)
{
    for (int id = 0; id < MessageIdCount; ++id) {
        // Pieces are made by the transport itself and are not handed to the send step as messages.
        if (id == MessageFragment)
            continue;
        PackedData message;
        beginMessage(message, id);
        message.writeString("the same payload for every id");
        const std::vector<char> plain = bytesOf(message);

        // Reset for each id; otherwise the value set in the previous round would satisfy the check
        // below.
        keepAlive = -3.0f;
        ASSERT_TRUE(sendProtocolMessage(socket, destination, message, clientId, keepAlive)) << id;
        EXPECT_EQ(keepAlive, ProtocolKeepAliveSeconds);
        EXPECT_EQ(bytesOf(message), plain) << "the caller's message is kept as it was";
        std::vector<std::vector<char>> sent = takeSent();
        ASSERT_EQ(sent.size(), 1u) << id;
        EXPECT_EQ(sent[0][0], static_cast<char>(id));
        EXPECT_EQ(sent[0] != plain, isScrambledMessage(id)) << getMessageName(id);

        PackedData received = datagramStream(sent[0]);
        int readId = -1;
        ASSERT_TRUE(readMessageId(received, readId));
        // Called for plain ids as well as scrambled ones, so it has to go by the id and leave the
        // plain ones as they are.
        unscrambleReceived(received, readId, destination, clientId);
        EXPECT_EQ(received.readString(), "the same payload for every id") << getMessageName(id);
    }
}

// The messages go through the in-process queue to the socket on the server port, and nothing
// reaches the captured network sends. The received bytes must equal the written ones, id and
// payload alike.
TEST_F(ProtocolSendTest, InProcessMessagesAreNeverScrambled)
{
    NetAddress inProcess = destination;
    NetworkSystem::markInProcess(inProcess);
    NetSocket server;
    ASSERT_TRUE(net->makeAddress(server.address, "127.0.0.1", NetworkSystem::serverPort));
    for (int id : {MessageClientFrame, MessageServerData, MessageConnect, MessageReadyToPlay}) {
        PackedData message;
        beginMessage(message, id);
        message.writeInt(123456789, 32);
        ASSERT_TRUE(sendProtocolMessage(socket, inProcess, message, clientId, keepAlive));
        PackedData received;
        NetAddress sender;
        ASSERT_TRUE(net->isDataWaiting(server));
        net->receive(server, received, sender);
        EXPECT_EQ(bytesOf(received), bytesOf(message)) << getMessageName(id);
    }
    EXPECT_TRUE(takeSent().empty());
}

// A single-player snapshot: byte mode after the id, through the in-process
// queue, never in pieces however long.
TEST_F(ProtocolSendTest, LocalSnapshotTravelsWholeThroughTheInProcessQueue)
{
    net->localMode = true;
    NetSocket client;
    ASSERT_TRUE(net->makeAddress(client.address, "127.0.0.1", NetworkSystem::clientPort));
    TestSnapshotState state;
    // 2000 characters push the snapshot past the size of one piece, so its arrival in a single
    // receive shows that local messages are not split.
    state.weather = repeated('w', 2000);
    TestSnapshotWriter writer(state);
    TestBaselineStore serverEnd;
    ServerDataMessage snapshot;
    snapshot.serverFrame = 1;
    snapshot.sounds = exampleSounds();
    PackedData message;
    writeServerData(message, snapshot, {}, true, -1, writer, serverEnd);
    ASSERT_GT(message.getSize(), Fragment::pieceBytes);
    NetSocket server;
    ASSERT_TRUE(net->makeAddress(server.address, "127.0.0.1", NetworkSystem::serverPort));
    ASSERT_TRUE(sendProtocolMessage(server, client.address, message, clientId, keepAlive));
    EXPECT_TRUE(takeSent().empty());

    PackedData received;
    NetAddress sender;
    ASSERT_TRUE(net->isDataWaiting(client));
    net->receive(client, received, sender);
    EXPECT_EQ(sender.family, NetFamilyInProcess);
    int id = -1;
    ASSERT_TRUE(readMessageId(received, id));
    ASSERT_EQ(id, MessageServerData);
    // The sender's address is in-process, so this must leave the bytes alone. The same address
    // decides the byte mode in the read below.
    unscrambleReceived(received, id, sender, clientId);
    TestSnapshotReader reader;
    TestBaselineStore clientEnd;
    PendingBaselines pending;
    ServerDataMessage read;
    ASSERT_EQ(readServerData(received, net->isLocal(sender), 0, reader, clientEnd, pending, read),
              FrameRead::Fresh);
    // Looks at pending because apply() is not called here; reading alone does not reach the
    // applied state.
    EXPECT_EQ(reader.pending.weather, state.weather);
    EXPECT_EQ(read.sounds, exampleSounds());
}

// The message is scrambled as a whole and then cut up, so the receiver must do the reverse: put
// all pieces together first, then unscramble once.
TEST_F(ProtocolSendTest, LongMessageGoesInPiecesOfScrambledBytes)
{
    ConnectResponseMessage response{1, 0, exampleWorld(), {}};
    for (int i = 0; i < 300; ++i)
        response.commands.push_back({formatString("hnd %d \"Sounds/effect%d.wav\"", i, i), 0});
    PackedData message;
    writeConnectResponse(message, response);
    ASSERT_GT(message.getSize(), Fragment::pieceBytes);
    const std::vector<char> plain = bytesOf(message);

    ASSERT_TRUE(sendProtocolMessage(socket, destination, message, clientId, keepAlive));
    EXPECT_EQ(bytesOf(message), plain);
    std::vector<std::vector<char>> pieces = takeSent();
    ASSERT_GT(pieces.size(), 1u);
    Fragment fragment;
    for (const std::vector<char>& piece : pieces)
        feedPiece(fragment, piece);
    ASSERT_TRUE(fragment.complete);
    PackedData whole = fragment.data;
    int id = -1;
    ASSERT_TRUE(readMessageId(whole, id));
    ASSERT_EQ(id, MessageConnectResponse);
    // Compares only the length of the original message. The bytes must still differ after
    // reassembly, which shows that joining the pieces does not undo the scrambling.
    EXPECT_NE(std::vector<char>(whole.getData(), whole.getData() + plain.size()), plain);
    unscrambleReceived(whole, id, destination, clientId);
    ConnectResponseMessage read;
    ASSERT_TRUE(readConnectResponse(whole, read));
    EXPECT_EQ(read.commands, response.commands);
}

TEST_F(ProtocolSendTest, FailedSendIsReportedAndEmptyMessageIsNotSent)
{
    PackedData message;
    writeControlMessage(message, MessageAlive, clientId);
    net->failSends = true;
    EXPECT_FALSE(sendProtocolMessage(socket, destination, message, clientId, keepAlive));
    net->failSends = false;
    // Sending works again at this point, so the false result comes from the empty message and not
    // from the forced failure.
    EXPECT_FALSE(sendProtocolMessage(socket, destination, PackedData(), clientId, keepAlive));
    EXPECT_TRUE(takeSent().empty());
}

} // namespace

}  // namespace protocol_send_test
