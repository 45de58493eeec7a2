// Messages a hostile or broken peer may send: each is refused whole with one
// log line naming the reason, nothing it carried is applied or kept, and the
// next good message is read as usual.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "net/Protocol.h"
#include "net/ProtocolMessages.h"

#include "../support/LogCapture.h"
#include "ProtocolTestHelpers.h"

namespace {

// One log line, and it names the message and the reason.
void expectOneDropLine(const LogCapture& log, const char* reason, const char* name)
{
    // The first count catches a second drop line for the same message, the other one a line with
    // the wrong reason. The name only labels a failed check and is not searched for in the log.
    EXPECT_EQ(log.countContaining("Dropped"), 1) << name;
    EXPECT_EQ(log.countContaining(reason), 1) << name << ": expected a line containing \"" << reason << "\"";
}

String repeated(char c, int count)
{
    // The cast would turn a negative count into a huge size, so callers must pass zero or more.
    return String(static_cast<size_t>(count), c);
}

// ---- Ids and fixed payloads ----

TEST(ProtocolHostileTest, MessagesWithoutAKnownIdAreDropped)
{
    struct Case {
        const char* name;
        // These bytes are the whole message, id included; with none at all there is nothing to
        // read an id from.
        std::vector<unsigned> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "no id"},
        {"id 21", {21, 0, 0}, "unknown id 21"},
        {"id 255", {255}, "unknown id 255"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        PackedData message;
        // Where char is signed, 255 is written as -1. The expected reason "unknown id 255"
        // therefore also checks that the reader takes the byte back as unsigned.
        for (unsigned byte : c.bytes)
            message.writeByte(static_cast<char>(byte));
        int id = -1;
        EXPECT_FALSE(readMessageId(message, id)) << c.name;
        expectOneDropLine(log, c.reason, c.name);
    }
}

// Each case writes a payload that is good up to the one field under test, since an earlier problem
// would be logged with another reason. The switch then hands it to the reader for its id and
// checks that the output still holds what it held before the call.
TEST(ProtocolHostileTest, FixedPayloadsBreakingALimitAreRefusedWhole)
{
    struct Case {
        const char* name;
        int id;
        // Appends the payload only; the loop has already written the id with beginMessage.
        std::function<void(PackedData&)> write;
        const char* reason;
    };
    // Starts from good settings and changes the difficulty alone. Cases that test a later field
    // pass 0 to get the reader past the world.
    auto world = [](PackedData& data, int difficulty) {
        WorldSettings settings = exampleWorld();
        settings.difficulty = difficulty;
        writeWorldSettings(data, settings, true);
    };
    const Case cases[] = {
        {"unterminated player name", MessageJoin,
         [](PackedData& data) {
             // The protocol word must be right, or the reader may not get as far as the name.
             data.writeInt(ProtocolWord, 32);
             // Written byte by byte because writeString would add the terminator that this case
             // has to lack.
             for (char c : String("Vela"))
                 data.writeByte(c);
         },
         "player name not terminated"},
        {"player name too long", MessageJoin,
         [](PackedData& data) {
             data.writeInt(ProtocolWord, 32);
             // One character over the limit, 255 + 1 = 256. The fields after it are complete, so
             // the length is the only thing to refuse.
             data.writeString(repeated('n', ProtocolMaxNameLength + 1));
             data.writeInt(6000, 32);
             data.writeBool(false);
             data.writeString("");
         },
         "player name of 256"},
        {"join without password", MessageJoin,
         [](PackedData& data) {
             data.writeInt(ProtocolWord, 32);
             // The name is good, but the number, the flag and the password that follow it in a
             // full join are left out.
             data.writeString("Vela");
         },
         "ends early"},
        {"control message without client id", MessageDisconnect,
         [](PackedData& data) { data.writeUnsigned(7, 8); }, "ends early"},
        {"server name unterminated", MessageFindServerResponse, [](PackedData& data) { data.writeByte('M'); },
         "server name not terminated"},
        {"difficulty 8", MessageNewWorld, [&](PackedData& data) { world(data, 8); }, "difficulty 8"},
        {"difficulty -1", MessageNewWorld, [&](PackedData& data) { world(data, -1); }, "difficulty -1"},
        {"level index -2", MessageConnectResponse,
         [&](PackedData& data) {
             data.writeInt(0, 32);
             // The level index is the second number; the world and the flag after it are good.
             data.writeInt(-2, 32);
             world(data, 0);
             data.writeBool(false);
         },
         "level index -2"},
        {"command count past the limit", MessageConnectResponse,
         [&](PackedData& data) {
             data.writeInt(0, 32);
             data.writeInt(0, 32);
             world(data, 0);
             data.writeBool(true);
             // 65535 + 1 = 65536, one past the limit. No lines follow, yet the reason has to be
             // the limit and not the missing data, so the limit is checked first.
             data.writeInt(ProtocolMaxCommandLines + 1, 32);
         },
         "command line count 65536"},
        {"command count past the message", MessageConnectResponse,
         [&](PackedData& data) {
             data.writeInt(0, 32);
             data.writeInt(0, 32);
             world(data, 0);
             data.writeBool(true);
             // 1000 is within the limit of 65535, but only one short line follows. The reader has
             // to weigh the count against what is left in the message, not just against the limit.
             data.writeInt(1000, 32);
             data.writeInt(1, 32);
             data.writeString("say one line only");
         },
         "command line count 1000 larger than the message"},
        {"negative command count", MessageConnectResponse,
         [&](PackedData& data) {
             data.writeInt(0, 32);
             data.writeInt(0, 32);
             world(data, 0);
             data.writeBool(true);
             // The count is signed on arrival, so an upper limit alone would let -1 through.
             data.writeInt(-1, 32);
         },
         "command line count -1"},
        {"command line too long", MessageConnectResponse,
         [&](PackedData& data) {
             data.writeInt(0, 32);
             data.writeInt(0, 32);
             world(data, 0);
             data.writeBool(true);
             data.writeInt(1, 32);
             // Each command line is sent as its number followed by its text, so this 1 belongs to
             // the line and the 1 before it is the count.
             data.writeInt(1, 32);
             // 4096 + 1 = 4097 characters, one over the limit. The client frame test below covers
             // the other side, a line of exactly 4096 that passes.
             data.writeString(repeated('x', ProtocolMaxCommandLength + 1));
         },
         "command line of 4097"},
        {"unterminated command line", MessageConnectResponse,
         [&](PackedData& data) {
             data.writeInt(0, 32);
             data.writeInt(0, 32);
             world(data, 0);
             data.writeBool(true);
             data.writeInt(1, 32);
             data.writeInt(1, 32);
             // Count and line number are good, so the reader reaches the text and runs out of
             // message before it finds a terminator.
             for (char c : String("quit"))
                 data.writeByte(c);
         },
         "command line not terminated"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        PackedData sent;
        beginMessage(sent, c.id);
        c.write(sent);
        PackedData in = receivedAfterId(sent, c.id);
        // Starts as true so that a case whose id has no branch in the switch fails the check below
        // instead of passing unread.
        bool accepted = true;
        switch (c.id) {
        case MessageJoin: {
            // Filled with values that no payload carries. In "join without password" the name
            // "Vela" can be read in full, and still "before" has to remain, so the reader may fill
            // the output only once the whole message is good.
            JoinMessage out{1, "before", 2, true, "kept"};
            accepted = readJoin(in, out);
            EXPECT_EQ(out.playerName, "before") << c.name;
            break;
        }
        case MessageDisconnect: {
            uint32_t out = 99;
            // The payload is the single byte 7, too short for the client id. Neither 7 nor a
            // half-built number may replace the 99.
            accepted = readControlMessage(in, c.id, out);
            EXPECT_EQ(out, 99u) << c.name;
            break;
        }
        case MessageFindServerResponse: {
            FindServerResponseMessage out;
            accepted = readFindServerResponse(in, out);
            break;
        }
        case MessageNewWorld: {
            WorldSettings out;
            accepted = readNewWorld(in, out);
            // The settings sent are complete except for the difficulty, so a name here would mean
            // that fields were stored before the difficulty was checked.
            EXPECT_EQ(out.worldName, "") << c.name;
            break;
        }
        case MessageConnectResponse: {
            ConnectResponseMessage out;
            // The payloads carry 0 as their first number, so a 5 that survives shows that nothing
            // was stored early.
            out.serverFrame = 5;
            accepted = readConnectResponse(in, out);
            EXPECT_EQ(out.serverFrame, 5) << c.name;
            EXPECT_TRUE(out.commands.empty()) << c.name;
            break;
        }
        }
        EXPECT_FALSE(accepted) << c.name;
        expectOneDropLine(log, c.reason, c.name);
    }
}

// Covers refusals that come from the callbacks and not from the protocol's own checks: a false
// from any of them has to refuse the whole message and be logged under the name of the record that
// failed.
TEST(ProtocolHostileTest, RecordReadersThatRefuseRefuseTheirMessage)
{
    struct Refusing : ConnectRecordReader {
        // Accepts only the value 1. Covenant 0 is thus refused at the first record, while covenant
        // 1 passes and the refusal comes from the character record, which fails every time.
        bool readCovenant(PackedData& data) override { return data.readInt(32) == 1; }
        bool readCharacter(PackedData&) override { return false; }
    } refusing;
    struct Writing : ConnectRecordWriter {
        void writeCovenant(PackedData& data) override { data.writeInt(covenant, 32); }
        void writeCharacter(PackedData& data) override { data.writeString("c"); }
        int covenant = 0;
    } writing;
    for (int covenant : {0, 1}) {
        LogCapture log;
        writing.covenant = covenant;
        PackedData sent;
        writeConnect(sent, writing);
        PackedData in = receivedAfterId(sent, MessageConnect);
        EXPECT_FALSE(readConnect(in, refusing));
        expectOneDropLine(log, covenant == 0 ? "covenant record" : "character record", "connect");
    }

    // A capture of its own, so the drop lines from the loop above are not counted again.
    LogCapture log;
    PackedData sent;
    writeJoinResponse(sent, JoinResponseMessage{JoinAccepted, 5},
                      [](PackedData& data) { data.writeInt(1, 8); });
    PackedData in = receivedAfterId(sent, MessageJoinResponse);
    JoinResponseMessage out{7, 7};
    // The callback refuses without reading its byte, so only its return value can cause the drop.
    // The 7 set beforehand must survive although the message carries a result.
    EXPECT_FALSE(readJoinResponse(in, out, [](PackedData&) { return false; }));
    EXPECT_EQ(out.result, 7);
    expectOneDropLine(log, "baselines", "join response");
}

// ---- Client frames ----

TEST(ProtocolHostileTest, ClientFramesWithBadInputAreRefusedAndKeepNoBaseline)
{
    // Every ordered comparison with NaN is false, so a test such as "below the minimum or above
    // the maximum" lets it pass. These cases need an explicit check for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // Changes one thing in an otherwise good frame before it is written.
        std::function<void(ClientFrameMessage&)> spoil;
        // Null marks a case that has to be accepted.
        const char* reason;
    };
    const Case cases[] = {
        {"target 4000", [](ClientFrameMessage& m) { m.input.targetIndex = 4000; }, "target index 4000"},
        {"target -2", [](ClientFrameMessage& m) { m.input.targetIndex = -2; }, "target index -2"},
        {"position NaN", [&](ClientFrameMessage& m) { m.input.position.x = nan; }, "position is no place"},
        {"previous level -5", [](ClientFrameMessage& m) { m.input.previousPosition.level = -5; },
         "previous position is no place"},
        {"velocity infinite", [&](ClientFrameMessage& m) { m.input.velocity = inf; },
         "velocity is not a number"},
        {"direction NaN", [&](ClientFrameMessage& m) { m.input.direction = nan; },
         "direction is not a number"},
        {"longest command line allowed",
         [](ClientFrameMessage& m) {
             m.commands = {{repeated('y', ProtocolMaxCommandLength), 1}};
         },
         nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ClientFrameMessage frame;
        frame.clientFrame = 3;
        frame.input = exampleInput();
        c.spoil(frame);
        // Two stores, as on two machines: what the writer keeps at its end must not help the
        // reader at the other.
        TestBaselineStore clientEnd;
        TestBaselineStore serverEnd;
        PackedData sent;
        writeClientFrame(sent, frame, -1, clientEnd);
        PackedData in = receivedAfterId(sent, MessageClientFrame);
        PendingBaselines pending;
        ClientFrameMessage out;
        // The frame is numbered 3 and the reader is given 2, so it counts as new and can only be
        // turned away for its content.
        const FrameRead result = readClientFrame(in, 2, serverEnd, pending, out);
        if (!c.reason) {
            // The longest allowed line passes.
            EXPECT_EQ(result, FrameRead::Fresh) << c.name;
            // An accepted frame logs no drop and does fill the output, so the checks below do not
            // apply to it.
            continue;
        }
        EXPECT_EQ(result, FrameRead::Refused) << c.name;
        EXPECT_EQ(out.clientFrame, 0) << c.name;
        // A reader puts new baselines in the pending list, and its caller moves them to the store
        // after a good read. An empty list means a refused frame cannot become the base for later
        // ones.
        EXPECT_EQ(pending.size(), 0) << c.name;
        expectOneDropLine(log, c.reason, c.name);
    }
}

// ---- Snapshots ----

struct SnapshotCase {
    const char* name;
    // Gets the three sources a snapshot is written from: the message, the entity list and the
    // state behind the records. A case that adds an entity has to change the last two together.
    std::function<void(ServerDataMessage&, Array<SnapshotEntity>&, TestSnapshotState&)> spoil;
    const char* reason;
};

// The parameter is the mode handed to both writer and reader, which must agree on it; false is
// named "Bit" and true "Byte" at the instantiation below.
class ProtocolHostileSnapshotTest : public ::testing::TestWithParam<bool> {
  protected:
    // Writes a snapshot of state spoilt by c and offers it to the client.
    FrameRead offer(const SnapshotCase* c, TestSnapshotReader& client, TestBaselineStore& clientEnd,
                    ServerDataMessage& out)
    {
        TestSnapshotState state;
        state.day = 12;
        state.weather = "calm";
        // Entity 5 has to appear here and in the entity list below, where it is sent with kind 4.
        state.entityHealth = {{5, 40}};
        ServerDataMessage message;
        message.serverFrame = 4;
        message.commands = exampleCommands();
        message.playerList = examplePlayerList();
        message.sounds = exampleSounds();
        Array<SnapshotEntity> entities = {{5, 4}};
        // Without a case the snapshot stays good, which is how the tests send the one that must
        // arrive.
        if (c)
            c->spoil(message, entities, state);
        TestSnapshotWriter writer(state, true);
        TestBaselineStore serverEnd;
        PackedData sent;
        writeServerData(sent, message, entities, GetParam(), -1, writer, serverEnd);
        PackedData in = receivedAfterId(sent, MessageServerData);
        PendingBaselines pending;
        FrameRead result = readServerData(in, GetParam(), 3, client, clientEnd, pending, out);
        // Only a fresh snapshot moves its baselines to the client's store and has its records
        // applied. After a refusal neither happens, so the caller can check that the client is
        // unchanged.
        if (result == FrameRead::Fresh) {
            pending.keep(clientEnd);
            client.apply();
        }
        return result;
    }
};

TEST_P(ProtocolHostileSnapshotTest, BrokenSnapshotsAreRefusedWholeAndTheNextGoodOneArrives)
{
    // Default sounds will do, because the count is what has to be refused.
    auto sounds = [](int count) {
        Array<SnapshotSound> list(static_cast<size_t>(count));
        return list;
    };
    const SnapshotCase cases[] = {
        {"player slots 257",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             // 256 + 1 = 257 slots, one over the limit.
             m.playerList.slots.resize(ProtocolMaxPlayerSlots + 1);
         },
         "player slot count 257"},
        {"player entity 4000",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             m.playerList.slots[0].entityIndex = 4000;
         },
         "player entity index 4000"},
        {"player name too long",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             m.playerList.slots[1].name = repeated('p', 300);
         },
         "player name of 300"},
        {"deletions 4001",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             // 4000 + 1 = 4001 entries, each with the small index 1, so that only their number is
             // out of bounds.
             m.deletedEntities.assign(ProtocolMaxEntityDeletions + 1, 1);
         },
         "entity deletion count 4001"},
        {"deleted entity 4000",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             // The first entry is good, so the check has to reach the later ones, and one wrong
             // index refuses the whole list.
             m.deletedEntities = {3, 4000};
         },
         "deleted entity 4000"},
        {"deleted entity -1",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) { m.deletedEntities = {-1}; },
         "deleted entity -1"},
        {"entity index 4000",
         [](ServerDataMessage&, Array<SnapshotEntity>& e, TestSnapshotState& s) {
             // Comes after the good entity 5, so a record has already been read when the index is
             // refused, and that record must not be applied either.
             e.push_back({4000, 4});
             s.entityHealth[4000] = 1;
         },
         "entity index 4000"},
        {"entity index -2",
         [](ServerDataMessage&, Array<SnapshotEntity>& e, TestSnapshotState& s) {
             e.push_back({-2, 4});
             s.entityHealth[-2] = 1;
         },
         "entity index -2"},
        {"entity kind 3",
         [](ServerDataMessage&, Array<SnapshotEntity>& e, TestSnapshotState& s) {
             // One below the kind 4 that the good snapshot uses; index 7 is in range, so the
             // reason has to be the kind.
             e.push_back({7, 3});
             s.entityHealth[7] = 1;
         },
         "entity kind 3"},
        {"entity kind 14",
         [](ServerDataMessage&, Array<SnapshotEntity>& e, TestSnapshotState& s) {
             e.push_back({7, 14});
             s.entityHealth[7] = 1;
         },
         "entity kind 14"},
        {"sounds 1025",
         [&](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             m.sounds = sounds(ProtocolMaxSounds + 1);
         },
         "sound count 1025"},
        {"sound handle 65536",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             // 65535 + 1 = 65536. Cut to 16 bits it would arrive as 0, so the expected reason also
             // shows that the handle is sent in a wider form.
             m.sounds[1].handle = ProtocolMaxHandleIndex + 1;
         },
         "sound handle 65536"},
        {"sound handle -1",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) { m.sounds[0].handle = -1; },
         "sound handle -1"},
        {"sound owner 4000",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             m.sounds[0].ownerIndex = 4000;
         },
         "sound owner 4000"},
        {"sound volume NaN",
         [](ServerDataMessage& m, Array<SnapshotEntity>&, TestSnapshotState&) {
             m.sounds[0].volume = std::numeric_limits<float>::quiet_NaN();
         },
         "sound volume is not a number"},
    };
    for (const SnapshotCase& c : cases) {
        LogCapture log;
        TestSnapshotReader client(true);
        TestBaselineStore clientEnd;
        ServerDataMessage out;
        // Neither the 4 that the snapshot carries nor a likely default, so any write to the output
        // shows.
        out.serverFrame = -7;
        EXPECT_EQ(offer(&c, client, clientEnd, out), FrameRead::Refused) << c.name;
        EXPECT_EQ(out.serverFrame, -7) << c.name;
        expectOneDropLine(log, c.reason, c.name);
        // Nothing of it was applied or kept; what the records read was let go.
        EXPECT_EQ(client.discards, 1) << c.name;
        EXPECT_EQ(client.applied.day, 0) << c.name;
        EXPECT_TRUE(client.applied.entityHealth.empty()) << c.name;
        EXPECT_EQ(clientEnd.size(), 0) << c.name;

        // Goes to the same client and store on purpose: anything left over from the refused
        // snapshot would disturb this one.
        ASSERT_EQ(offer(nullptr, client, clientEnd, out), FrameRead::Fresh) << c.name;
        EXPECT_EQ(out.serverFrame, 4);
        EXPECT_EQ(client.applied.day, 12) << c.name;
        EXPECT_EQ(client.applied.entityHealth[5], 40) << c.name;
    }
}

// Cuts one good snapshot at many lengths, so the data runs out in a different field each time.
// Lists, deletions, entities and sounds are all filled to give the cuts something to land in.
TEST_P(ProtocolHostileSnapshotTest, TruncatedSnapshotIsRefusedAtEveryLength)
{
    TestSnapshotState state;
    state.day = 3;
    state.entityHealth = {{5, 40}, {6, 41}};
    ServerDataMessage message;
    message.serverFrame = 4;
    message.commands = exampleCommands();
    message.playerList = examplePlayerList();
    message.deletedEntities = {1, 2};
    message.sounds = exampleSounds();
    TestSnapshotWriter writer(state, true);
    TestBaselineStore serverEnd;
    PackedData sent;
    writeServerData(sent, message, {{5, 4}, {6, 5}}, GetParam(), -1, writer, serverEnd);

    // Cut before the last field: the sound list's last float needs at least
    // its flag bit and 16 bits, so any cut of more than one byte loses data.
    for (int keep = 1; keep < sent.getSize() - 3; ++keep) {
        LogCapture log;
        PackedData cut;
        cut.bitMode = true;
        cut.writeBytes(sent.getData(), keep);
        PackedData in = receivedAfterId(cut, MessageServerData);
        PendingBaselines pending;
        ServerDataMessage out;
        TestSnapshotReader reader(true);
        TestBaselineStore clientEnd;
        EXPECT_EQ(readServerData(in, GetParam(), 3, reader, clientEnd, pending, out), FrameRead::Refused)
            << keep;
        EXPECT_EQ(pending.size(), 0) << keep;
        // The reason is not checked, as it depends on the field in which the data ran out.
        EXPECT_EQ(log.countContaining("Dropped"), 1) << keep;
    }
}

TEST_P(ProtocolHostileSnapshotTest, RefusedGameStateRefusesTheSnapshot)
{
    LogCapture log;
    TestSnapshotReader client(true);
    TestBaselineStore clientEnd;
    // The snapshot itself is good; the refusal comes from the client's own game state reader.
    client.failGameState = true;
    ServerDataMessage out;
    EXPECT_EQ(offer(nullptr, client, clientEnd, out), FrameRead::Refused);
    expectOneDropLine(log, "game state not readable", "game state");
    EXPECT_EQ(client.discards, 1);
    // The game state is read ahead of the entities, and a refusal there has to end the reading at
    // once.
    EXPECT_EQ(client.entitiesRead, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProtocolHostileSnapshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Byte" : "Bit";
                         });

// The player list also travels in this message, and the same limit of 256 slots has to hold here
// as in a snapshot.
TEST(ProtocolHostileTest, OutOfGamePlayerListPastItsLimitIsRefused)
{
    LogCapture log;
    OutOfGameServerMessage message{0, 1, {}, examplePlayerList()};
    message.playerList.slots.resize(ProtocolMaxPlayerSlots + 1);
    TestBaselineStore serverEnd;
    TestBaselineStore clientEnd;
    PackedData sent;
    writeOutOfGameServerData(sent, message, serverEnd);
    PackedData in = receivedAfterId(sent, MessageOutOfGameServerData);
    PendingBaselines pending;
    OutOfGameServerMessage out;
    EXPECT_EQ(readOutOfGameServerData(in, 0, clientEnd, pending, out), FrameRead::Refused);
    // None of the 257 slots may reach the output, not even the first 256 that would fit.
    EXPECT_TRUE(out.playerList.slots.empty());
    EXPECT_EQ(pending.size(), 0);
    expectOneDropLine(log, "player slot count 257", "out of game");
}

} // namespace
