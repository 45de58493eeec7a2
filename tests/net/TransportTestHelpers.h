#pragma once
// What the transport tests share: a running transport (capturing or real),
// messages of a known pattern, and pieces fed to a Fragment in a chosen order.
#include <gtest/gtest.h>

#include <vector>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "net/Fragment.h"
#include "net/NetworkSystem.h"

#include "../support/CapturingNetworkSystem.h"
#include "../support/NetTestSystems.h"

// A bit-packed message of `size` bytes: the id first, then a pattern that
// shows any byte out of place.
inline PackedData patternMessage(int size, int id = 1)
{
    PackedData message;
    message.bitMode = true;
    message.writeUnsigned(static_cast<unsigned>(id), 8);
    for (int i = 1; i < size; ++i)
        message.writeUnsigned(static_cast<unsigned>((i * 7 + i / 251) & 255), 8);
    return message;
}

// A received datagram as the connection layers see it.
inline PackedData datagramStream(const std::vector<char>& bytes)
{
    PackedData stream;
    stream.bitMode = true;
    stream.writeBytes(bytes.data(), static_cast<int>(bytes.size()));
    stream.resetPosition();
    return stream;
}

// Hands one piece to the buffer the way a receiver does: the id first.
inline void feedPiece(Fragment& fragment, const std::vector<char>& bytes)
{
    PackedData piece = datagramStream(bytes);
    ASSERT_EQ(piece.readUnsigned(8), static_cast<unsigned>(Fragment::pieceId));
    fragment.read(piece);
}

// A hand-made piece: header fields as given, `payload` bytes after it.
inline std::vector<char> makePiece(int number, int offset, int declaredLength, int payload, int firstByte = 1)
{
    PackedData piece;
    piece.bitMode = true;
    piece.writeUnsigned(Fragment::pieceId, 8);
    piece.writeInt(number, 16);
    piece.writeInt(offset, 24);
    piece.writeInt(declaredLength, 16);
    for (int i = 0; i < payload; ++i)
        piece.writeUnsigned(static_cast<unsigned>(i == 0 ? firstByte : i & 255), 8);
    return std::vector<char>(piece.getData(), piece.getData() + piece.getSize());
}

inline void setNetVar(const char* name, const char* value)
{
    gUserVarSystem->setVar(name, value);
}

// The test engine's transport replaced by a capturing one, out of local mode,
// with a socket bound to 127.0.0.1 and the server port as destination.
// Two real UDP sockets on 127.0.0.1 at the game's own ports: a server
// and a client, with the client's destination set to the server.
class UdpSocketPair : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Network | TestSystem::Log));
        net = gNetworkSystem;
        net->localMode = false;
        open(server, net->getPort(NetworkSystem::serverPort));
        open(client, net->getPort(NetworkSystem::clientPort));
        ASSERT_TRUE(net->makeAddress(toServer, "127.0.0.1", NetworkSystem::getAddressPort(server.address)));
    }

    void TearDown() override
    {
        net->closeSocket(server, true);
        net->closeSocket(client, true);
    }

    void open(NetSocket& socket, int port)
    {
        // Any interface, as a server binds; the test switch keeps it on loopback.
        ASSERT_TRUE(net->makeLocalAddress(socket.address, port, false, true));
        ASSERT_TRUE(net->openSocket(socket, true, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes));
        ASSERT_TRUE(socket.open);
        net->flushSocket(socket);
    }

    TestEngine engine;
    NetworkSystem* net = nullptr;
    NetSocket server;
    NetSocket client;
    NetAddress toServer;
};

class CapturingTransport : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Network | TestSystem::Log));
        net = new CapturingNetworkSystem;
        setNetworkSystem(net);
        net->registerUserVars();
        net->localMode = false;
        ASSERT_TRUE(net->makeAddress(socket.address, "127.0.0.1", NetworkSystem::clientPort));
        ASSERT_TRUE(net->openSocket(socket, true, NetworkSystem::socketBufferBytes,
                                    NetworkSystem::socketBufferBytes));
        ASSERT_TRUE(net->makeAddress(destination, "127.0.0.1", NetworkSystem::serverPort));
        NetworkSystem::setFragmentNumberToReuse(-1);
    }

    // Pieces sent so far, oldest first; clears the capture.
    std::vector<std::vector<char>> takeSent()
    {
        std::vector<std::vector<char>> out;
        for (auto& datagram : net->sent)
            out.push_back(datagram.bytes);
        net->sent.clear();
        return out;
    }

    TestEngine engine;
    CapturingNetworkSystem* net = nullptr;
    NetSocket socket;
    NetAddress destination;
};
