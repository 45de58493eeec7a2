// Protocol messages over two real UDP sockets on 127.0.0.1: bad ones, short
// or in pieces, are refused by the receiver and the next good one arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/ProtocolSend.h"

#include "ProtocolTestHelpers.h"
#include "TransportTestHelpers.h"

namespace {

// Used both for sending and for unscrambling; the two must agree or the server side cannot read a
// scrambled message.
const uint32_t clientId = 0x51DE5EEDu;

// Holds both ends of the link. Fragment buffer, baselines and last frame live across exchanges, so
// damage left by a refused message would show in the next one.
class UdpProtocolTest : public UdpSocketPair {
  protected:
    struct Outcome {
        // -1 when no id could be read or nothing arrived in time.
        int id;
        bool accepted;
    };

    // Sends message as a client does, then takes in every datagram until
    // one whole message was handled.
    Outcome exchange(const PackedData& message)
    {
        float keepAlive = 0.0f;
        EXPECT_TRUE(sendProtocolMessage(client, toServer, message, clientId, keepAlive));
        // A lost datagram ends in a test failure after five seconds instead of a hang.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!net->isDataWaiting(server)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            PackedData datagram;
            datagram.bitMode = true;
            NetAddress sender;
            net->receive(server, datagram, sender);
            int id = -1;
            if (!readMessageId(datagram, id))
                return {-1, false};
            if (id != MessageFragment)
                return {id, handle(datagram, id, sender)};
            // A long message arrives as several datagrams. Each piece is added to the buffer, and
            // the loop goes on until the message is complete.
            fragment.read(datagram);
            if (!fragment.complete)
                continue;
            // Copied out before the reset, so the buffer is ready for the next message while this
            // one is handled. The joined message starts with its own id, read below.
            PackedData whole = fragment.data;
            fragment.reset();
            if (!readMessageId(whole, id))
                return {-1, false};
            return {id, handle(whole, id, sender)};
        }
        ADD_FAILURE() << "nothing arrived";
        return {-1, false};
    }

    // The server's reading of the messages a client sends.
    bool handle(PackedData& message, int id, const NetAddress& sender)
    {
        // Must come before any field is read. The id is passed along because some ids travel
        // unscrambled.
        unscrambleReceived(message, id, sender, clientId);
        if (id == MessageJoin) {
            JoinMessage join;
            return readJoin(message, join);
        }
        if (id == MessageClientFrame) {
            PendingBaselines pending;
            ClientFrameMessage frame;
            FrameRead read = readClientFrame(message, lastClientFrame, serverEnd, pending, frame);
            // Only a fresh frame reaches the lines below; a refused one leaves the server's
            // baselines, frame number and commands as they were.
            if (read != FrameRead::Fresh)
                return false;
            pending.keep(serverEnd);
            lastClientFrame = frame.clientFrame;
            lastCommands = frame.commands;
            return true;
        }
        return false;
    }

    // Builds a frame from exampleInput with the given target. With 120 command lines it is long
    // enough to travel in pieces.
    PackedData clientFrame(int number, int target, int commandLines)
    {
        ClientFrameMessage frame;
        frame.clientFrame = number;
        frame.input = exampleInput();
        frame.input.targetIndex = target;
        for (int i = 0; i < commandLines; ++i)
            frame.commands.push_back({formatString("itemMove %d 1 2 3", i), number});
        // The server acknowledges nothing here, so every field the client
        // ever changed travels again in each frame.
        PackedData message;
        writeClientFrame(message, frame, -1, clientEnd);
        return message;
    }

    Fragment fragment;
    TestBaselineStore clientEnd;
    TestBaselineStore serverEnd;
    int lastClientFrame = -1;
    Array<SavedCommand> lastCommands;
};

TEST_F(UdpProtocolTest, BadMessagesAreRefusedAndTheNextGoodOneArrives)
{
    PackedData unterminated;
    beginMessage(unterminated, MessageJoin);
    unterminated.writeInt(ProtocolWord, 32);
    // The characters are written one by one with no terminator, so the message ends inside the
    // name.
    for (char c : String("Vela"))
        unterminated.writeByte(c);

    PackedData countPastMessage;
    beginMessage(countPastMessage, MessageClientFrame);
    countPastMessage.writeInt(-1, 32);
    countPastMessage.writeInt(2, 32);
    // A store of its own keeps this hand-built message from touching the baselines in clientEnd.
    TestBaselineStore scratch;
    writeObjectRecord(countPastMessage, scratch, ProtocolClientInputObject, -1,
                      [&] { writeClientInput(countPastMessage, exampleInput()); });
    countPastMessage.writeBool(true);
    // Announces 5000 commands, but only one follows. The input record before it is well formed, so
    // the count is what gets the message refused.
    countPastMessage.writeInt(5000, 32);
    countPastMessage.writeInt(2, 32);
    countPastMessage.writeString("say one line");

    struct Step {
        const char* name;
        PackedData message;
        bool accepted;
    };
    // Every clientFrame call runs while this list is filled, before anything is sent. Refused
    // messages stand between good ones to show that the link recovers.
    std::vector<Step> steps;
    steps.push_back({"unterminated name", unterminated, false});
    steps.push_back({"target past the entities", clientFrame(0, 4000, 0), false});
    steps.push_back({"good frame", clientFrame(1, 12, 2), true});
    steps.push_back({"command count past the message", countPastMessage, false});
    steps.push_back({"long frame with a bad target, in pieces", clientFrame(2, -3, 120), false});
    steps.push_back({"long good frame, in pieces", clientFrame(3, 12, 120), true});
    for (Step& step : steps) {
        Outcome outcome = exchange(step.message);
        EXPECT_EQ(outcome.accepted, step.accepted) << step.name;
    }
    // Frame 2 was refused, so the number comes from frame 3. Its commands replaced the two from
    // frame 1 rather than joining them, hence 120 and not 122.
    EXPECT_EQ(lastClientFrame, 3);
    EXPECT_EQ(lastCommands.size(), 120u);
    // One line for each of the four refused steps.
    EXPECT_EQ(engine.log().countContaining("Dropped"), 4);
}

} // namespace
