// Every message of the game protocol written by one end and read back by the
// other, with the same values on both sides.
#include <gtest/gtest.h>

#include "net/Protocol.h"
#include "net/ProtocolMessages.h"

#include "../support/LogCapture.h"
#include "ProtocolTestHelpers.h"
#include "TransportTestHelpers.h"

namespace {

// Stand-ins for the records of Connect: an int for the covenant, a name for
// the character.
struct TestConnectRecords : ConnectRecordWriter, ConnectRecordReader {
    // Nothing in the stream marks a missing covenant: with hasCovenant false no bits are written
    // here, and the character name takes their place.
    void writeCovenant(PackedData& data) override
    {
        if (hasCovenant)
            data.writeInt(covenantIndex, 32);
    }
    void writeCharacter(PackedData& data) override { data.writeString(characterName); }
    bool readCovenant(PackedData& data) override
    {
        // The reader goes by its own flag, because the stream does not tell whether an index was
        // sent. Both ends need the same hasCovenant; if they differ, the name is read from the
        // wrong position.
        if (hasCovenant)
            covenantIndex = data.readInt(32);
        return true;
    }
    bool readCharacter(PackedData& data) override
    {
        characterName = data.readString();
        return true;
    }
    bool hasCovenant = true;
    int covenantIndex = 0;
    String characterName;
};

// The one stream is written again for message after message, so each write function has to start
// it afresh with its own id. Where a receiving struct is given explicit starting values, they
// differ from the ones sent, so a field the reader leaves out fails its check.
TEST(ProtocolRoundTripTest, FixedPayloadsArriveAsSent)
{
    LogCapture log;
    PackedData sent;

    // The 2 checked below comes from the default member value of FindServerMessage. The receiver
    // starts at 0, so the 2 can only have come through the stream.
    writeFindServer(sent, FindServerMessage{});
    PackedData in = receivedAfterId(sent, MessageFindServer);
    FindServerMessage find{0};
    ASSERT_TRUE(readFindServer(in, find));
    EXPECT_EQ(find.queryWord, 2);

    FindServerResponseMessage answer{"Moonbase", 3, 4, true, 27};
    writeFindServerResponse(sent, answer);
    in = receivedAfterId(sent, MessageFindServerResponse);
    FindServerResponseMessage answerIn;
    ASSERT_TRUE(readFindServerResponse(in, answerIn));
    EXPECT_EQ(answerIn.serverName, "Moonbase");
    EXPECT_EQ(answerIn.numClients, 3);
    EXPECT_EQ(answerIn.maxPlayers, 4);
    EXPECT_TRUE(answerIn.passwordRequired);
    EXPECT_EQ(answerIn.worldLevel, 27);

    JoinMessage join{ProtocolWord, "Vela", 6000, true, "s3cret"};
    writeJoin(sent, join);
    in = receivedAfterId(sent, MessageJoin);
    JoinMessage joinIn{0, "", 0, false, ""};
    ASSERT_TRUE(readJoin(in, joinIn));
    // The literal pins the value of ProtocolWord. Comparing with the constant would still pass
    // after someone changed it, although both ends would then speak with a different word.
    EXPECT_EQ(joinIn.protocolWord, 0x4000001D);
    EXPECT_EQ(joinIn.playerName, "Vela");
    EXPECT_EQ(joinIn.dataRate, 6000);
    EXPECT_TRUE(joinIn.lowBandwidth);
    EXPECT_EQ(joinIn.password, "s3cret");

    writeReadyToConnectResponse(sent, exampleWorld());
    in = receivedAfterId(sent, MessageReadyToConnectResponse);
    WorldSettings withoutSeed;
    ASSERT_TRUE(readReadyToConnectResponse(in, withoutSeed));
    WorldSettings expected = exampleWorld();
    // The short form leaves the seed out and the reader ends with 0 there, so the expected world
    // must have its seed cleared before the two are compared.
    expected.secretSeed = 0;
    EXPECT_TRUE(withoutSeed == expected);

    writeNewWorld(sent, exampleWorld());
    in = receivedAfterId(sent, MessageNewWorld);
    WorldSettings withSeed;
    ASSERT_TRUE(readNewWorld(in, withSeed));
    EXPECT_TRUE(withSeed == exampleWorld());
    // The secret-level seed is the one field between the two forms.
    PackedData shortForm;
    writeReadyToConnectResponse(shortForm, exampleWorld());
    // Both messages describe the same world, so what they share cancels out in the subtraction and
    // only the cost of the seed is left. Another field added to just one of the forms changes this
    // number.
    EXPECT_EQ(sent.getBitCount() - shortForm.getBitCount(), 33u);

    TestConnectRecords client;
    // 40000 is above 32767, so an index squeezed into a signed 16-bit field would not come back
    // the same.
    client.covenantIndex = 40000;
    client.characterName = "Vela the Bold";
    writeConnect(sent, client);
    in = receivedAfterId(sent, MessageConnect);
    TestConnectRecords server;
    ASSERT_TRUE(readConnect(in, server));
    EXPECT_EQ(server.covenantIndex, 40000);
    EXPECT_EQ(server.characterName, "Vela the Bold");

    ConnectResponseMessage response{41, 6, exampleWorld(), exampleCommands()};
    writeConnectResponse(sent, response);
    in = receivedAfterId(sent, MessageConnectResponse);
    ConnectResponseMessage responseIn;
    ASSERT_TRUE(readConnectResponse(in, responseIn));
    EXPECT_EQ(responseIn.serverFrame, 41);
    EXPECT_EQ(responseIn.levelIndex, 6);
    EXPECT_TRUE(responseIn.world == exampleWorld());
    EXPECT_EQ(responseIn.commands, exampleCommands());

    writeJoinInvite(sent);
    // The invite is its 8-bit id and nothing more. As the stream held a much longer message just
    // before, the count also shows that writing a message discards the previous content.
    EXPECT_EQ(sent.getBitCount(), 8u);
    in = receivedAfterId(sent, MessageJoinInvite);

    // The body is raw bytes and not text. The zero in second place would end a C string after one
    // byte, and 0xFF is negative where char is signed, so both must pass through unharmed.
    const Array<char> body = {1, 0, static_cast<char>(0xFF), 42};
    writeAssistedJoin(sent, body);
    in = receivedAfterId(sent, MessageAssistedJoin);
    Array<char> bodyIn;
    ASSERT_TRUE(readAssistedJoin(in, bodyIn));
    EXPECT_EQ(bodyIn, body);

    writeNotLoggedIntoMasterServer(sent, 123456);
    in = receivedAfterId(sent, MessageNotLoggedIntoMasterServer);
    int loginId = 0;
    ASSERT_TRUE(readNotLoggedIntoMasterServer(in, loginId));
    EXPECT_EQ(loginId, 123456);

    EXPECT_EQ(log.countContaining("Dropped"), 0);
}

// The four client ids are zero, the largest 16-bit value, the first value beyond it and all 32
// bits set, so an id cut to 16 bits or changed by its sign is noticed.
TEST(ProtocolRoundTripTest, ControlMessagesCarryTheFullClientId)
{
    const int ids[] = {MessageReadyToConnect, MessageDisconnect, MessageAlive, MessageLeaveGame,
                       MessageReadyToPlay};
    for (int id : ids) {
        for (uint32_t clientId : {0u, 0xFFFFu, 0x10000u, 0xFFFFFFFFu}) {
            PackedData sent;
            writeControlMessage(sent, id, clientId);
            PackedData in = receivedAfterId(sent, id);
            // Starts at 1, which is none of the ids sent, so a reader that returns true without
            // storing anything still fails the comparison.
            uint32_t read = 1;
            ASSERT_TRUE(readControlMessage(in, id, read)) << id;
            EXPECT_EQ(read, clientId) << getMessageName(id);
        }
    }
}

// A refused join is still a well-formed message: the reader returns true for each result in the
// table. What changes is that the baselines callback runs only for JoinAccepted, and that the
// client id comes out as 0 otherwise, even though the sender supplied one.
TEST(ProtocolRoundTripTest, JoinResponseCarriesTheBaselinesOnlyWhenAccepted)
{
    struct Case {
        // The last case uses the bare number 9 to show that a result is treated as a refusal
        // unless it is JoinAccepted.
        int result;
        bool baselinesRead;
    };
    const Case cases[] = {{JoinAccepted, true},
                          {JoinWrongProtocol, false},
                          {JoinWrongPassword, false},
                          {JoinServerFull, false},
                          {9, false}};
    for (const Case& c : cases) {
        PackedData sent;
        // The baselines are stood in for by five bits, 0x15 or binary 10101. The first and last
        // bits are set, so a reader that starts one bit early or late gets another value.
        writeJoinResponse(sent, JoinResponseMessage{c.result, 0xCAFEF00Du},
                          [](PackedData& data) { data.writeUnsigned(0x15, 5); });
        PackedData in = receivedAfterId(sent, MessageJoinResponse);
        JoinResponseMessage read{-1, 0};
        unsigned baselines = 0;
        bool called = false;
        ASSERT_TRUE(readJoinResponse(in, read, [&](PackedData& data) {
            called = true;
            baselines = data.readUnsigned(5);
            return true;
        }));
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(called, c.baselinesRead) << c.result;
        EXPECT_EQ(read.clientId, c.baselinesRead ? 0xCAFEF00Du : 0u);
        EXPECT_EQ(baselines, c.baselinesRead ? 0x15u : 0u);
    }
}

// Both ends keep records of the last input, and a frame carries the differences from them. The
// sender stores its record while writing; the receiver collects its own in pending and moves it to
// its store with keep(). The second frame reads correctly only because both stores then hold the
// same input.
TEST(ProtocolRoundTripTest, ClientFramesCarryInputAndCommandsAsDeltas)
{
    LogCapture log;
    TestBaselineStore clientEnd;
    TestBaselineStore serverEnd;
    ClientFrameMessage frame;
    // 70000 does not fit in 16 bits, so a narrower acknowledgement field would be caught.
    frame.acknowledgement = 70000;
    frame.clientFrame = 5;
    frame.input = exampleInput();
    frame.commands = exampleCommands();

    PackedData sent;
    writeClientFrame(sent, frame, 4, clientEnd);
    EXPECT_TRUE(clientEnd.has(ProtocolClientInputObject, -1));
    PackedData in = receivedAfterId(sent, MessageClientFrame);
    PendingBaselines pending;
    ClientFrameMessage read;
    ASSERT_EQ(readClientFrame(in, 4, serverEnd, pending, read), FrameRead::Fresh);
    EXPECT_EQ(read.acknowledgement, 70000);
    EXPECT_EQ(read.clientFrame, 5);
    EXPECT_TRUE(read.input == exampleInput());
    EXPECT_EQ(read.commands, exampleCommands());
    EXPECT_EQ(pending.size(), 1);
    // Without this step serverEnd stays empty, and the second frame, written as a difference from
    // the first input, would be read against the wrong values.
    pending.keep(serverEnd);

    // The next frame against the kept records: only the changed field travels.
    const uint32_t firstBits = sent.getBitCount();
    frame.clientFrame = 6;
    frame.input.direction = 90.0f;
    // The same read object is filled again below and still holds the commands of the first frame,
    // so the reader has to empty that list as well as add to it.
    frame.commands.clear();
    writeClientFrame(sent, frame, 5, clientEnd);
    EXPECT_LT(sent.getBitCount(), firstBits / 2);
    in = receivedAfterId(sent, MessageClientFrame);
    ASSERT_EQ(readClientFrame(in, 5, serverEnd, pending, read), FrameRead::Fresh);
    EXPECT_TRUE(read.input == frame.input);
    EXPECT_TRUE(read.commands.empty());

    // A frame already processed yields its acknowledgement alone.
    in = receivedAfterId(sent, MessageClientFrame);
    // The same bytes are read once more, now with 6 as the last processed frame. A frame must be
    // strictly newer to count: frame 6 is Fresh after 5 and Stale after 6.
    PendingBaselines stale;
    ClientFrameMessage old;
    // A marker value: if it is still -1 afterwards, the stale read has not touched the input.
    old.input.velocity = -1.0f;
    ASSERT_EQ(readClientFrame(in, 6, serverEnd, stale, old), FrameRead::Stale);
    EXPECT_EQ(old.acknowledgement, 70000);
    EXPECT_EQ(old.clientFrame, 6);
    EXPECT_EQ(old.input.velocity, -1.0f);
    EXPECT_EQ(stale.size(), 0);
    EXPECT_EQ(log.countContaining("Dropped"), 0);
}

// Outside the game the client sends commands without input, so its message needs no baseline
// store. The server's message carries the player list as a delta record, which is why that
// direction takes a store and leaves one entry in pending.
TEST(ProtocolRoundTripTest, OutOfGameMessagesCarryCommandsAndThePlayerList)
{
    OutOfGameClientMessage up{12, 30, exampleCommands()};
    PackedData sent;
    writeOutOfGameClientData(sent, up);
    PackedData in = receivedAfterId(sent, MessageOutOfGameClientData);
    OutOfGameClientMessage upIn;
    ASSERT_EQ(readOutOfGameClientData(in, 29, upIn), FrameRead::Fresh);
    EXPECT_EQ(upIn.acknowledgement, 12);
    EXPECT_EQ(upIn.clientFrame, 30);
    EXPECT_EQ(upIn.commands, exampleCommands());

    TestBaselineStore serverEnd;
    TestBaselineStore clientEnd;
    OutOfGameServerMessage down{30, 8, exampleCommands(), examplePlayerList()};
    writeOutOfGameServerData(sent, down, serverEnd);
    in = receivedAfterId(sent, MessageOutOfGameServerData);
    PendingBaselines pending;
    OutOfGameServerMessage downIn;
    ASSERT_EQ(readOutOfGameServerData(in, 7, clientEnd, pending, downIn), FrameRead::Fresh);
    EXPECT_EQ(downIn.acknowledgement, 30);
    EXPECT_EQ(downIn.serverFrame, 8);
    EXPECT_EQ(downIn.commands, exampleCommands());
    EXPECT_EQ(downIn.playerList.worldName, "WorldSpiral");
    EXPECT_EQ(downIn.playerList.slots, examplePlayerList().slots);
    EXPECT_EQ(pending.size(), 1);
}

// One snapshot from the server's records to the client's, in either mode.
class ServerDataRoundTrip : public ::testing::TestWithParam<bool> {
  protected:
    // Carries the current value of the frame member, so two calls within one test give the same
    // content under different frame numbers. The entities are not part of it; they go to
    // writeServerData on their own.
    ServerDataMessage message()
    {
        ServerDataMessage snapshot;
        snapshot.acknowledgement = 9;
        snapshot.serverFrame = frame;
        snapshot.commands = exampleCommands();
        snapshot.playerList = examplePlayerList();
        snapshot.deletedEntities = {0, 250, 3999};
        snapshot.sounds = exampleSounds();
        return snapshot;
    }
    // Takes one snapshot all the way: write from the server state, read on the client, then keep
    // the records and apply the state. The last two happen only for a Fresh result, so a refused
    // or stale snapshot leaves the client's stores and applied state alone.
    FrameRead sendSnapshot(const Array<SnapshotEntity>& entities, ServerDataMessage& read)
    {
        TestSnapshotWriter writer(server, true);
        PackedData sent;
        writeServerData(sent, message(), entities, GetParam(), 8, writer, serverEnd);
        PackedData in = receivedAfterId(sent, MessageServerData);
        PendingBaselines pending;
        // The mode must be the one used for writing. Passing frame - 1 as the last frame taken in
        // makes each snapshot just new enough: the first is frame 3 read after frame 2.
        FrameRead result = readServerData(in, GetParam(), frame - 1, client, clientEnd, pending, read);
        if (result == FrameRead::Fresh) {
            pending.keep(clientEnd);
            client.apply();
        }
        // Counts up whatever the result was, so the next snapshot is newer than this one.
        ++frame;
        return result;
    }

    LogCapture log;
    int frame = 3;
    TestSnapshotState server;
    TestSnapshotReader client{true};
    // Both stores outlive a single sendSnapshot call, which is what lets the second snapshot of a
    // test be written as differences. The fixture is built anew for each test, so nothing carries
    // over between the two modes.
    TestBaselineStore serverEnd;
    TestBaselineStore clientEnd;
};

// The first snapshot fills every section and checks it on arrival. The second changes the health
// of one entity and counts how many entities the client has to read.
TEST_P(ServerDataRoundTrip, EveryFieldArrivesAndUnchangedEntitiesCostNothingInBitMode)
{
    const bool local = GetParam();
    server.day = 211;
    server.weather = "storm";
    server.entityHealth = {{5, 40}, {3999, 7}};
    server.covenantMoney = 123456;
    server.playerLevel = 33;
    // 0.125 is an exact binary fraction, so comparing the float for equality is sound.
    server.playerExperience = 0.125f;
    // Each pair is an entity index and its kind, as the entityKind check below shows. The health
    // values are not in this list; the writer takes them from the server state.
    const Array<SnapshotEntity> entities = {{5, 4}, {3999, 13}};

    ServerDataMessage read;
    ASSERT_EQ(sendSnapshot(entities, read), FrameRead::Fresh);
    EXPECT_EQ(read.acknowledgement, 9);
    EXPECT_EQ(read.serverFrame, 3);
    EXPECT_EQ(read.commands, exampleCommands());
    EXPECT_EQ(read.playerList.worldName, "WorldSpiral");
    EXPECT_EQ(read.playerList.slots, examplePlayerList().slots);
    EXPECT_EQ(read.deletedEntities, (Array<int>{0, 250, 3999}));
    EXPECT_EQ(read.sounds, exampleSounds());
    EXPECT_EQ(client.applied.day, 211);
    EXPECT_EQ(client.applied.weather, "storm");
    EXPECT_EQ(client.applied.entityHealth, server.entityHealth);
    EXPECT_EQ(client.applied.entityKind, (std::map<int, int>{{5, 4}, {3999, 13}}));
    EXPECT_EQ(client.applied.covenantMoney, 123456);
    EXPECT_EQ(client.applied.playerLevel, 33);
    EXPECT_EQ(client.applied.playerExperience, 0.125f);
    // Byte mode keeps no delta records.
    EXPECT_EQ(clientEnd.size(), local ? 0 : 5);

    // Only entity 5 changes: a network client hears of it alone, a local one
    // gets both in full.
    server.entityHealth[5] = 35;
    // The count adds up over snapshots, so it has to be cleared before the second one is measured.
    client.entitiesRead = 0;
    ASSERT_EQ(sendSnapshot(entities, read), FrameRead::Fresh);
    EXPECT_EQ(client.entitiesRead, local ? 2 : 1);
    // In bit mode entity 3999 is not read a second time, yet its health of 7 must still be there:
    // applying a snapshot leaves entities it does not mention as they were.
    EXPECT_EQ(client.applied.entityHealth, server.entityHealth);
    EXPECT_EQ(log.countContaining("Dropped"), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ServerDataRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The parameter is the local flag, so true stands for the byte mode
                             // of a single-player snapshot and false for the bit mode of the
                             // network.
                             return info.param ? "Byte" : "Bit";
                         });

TEST(ProtocolRoundTripTest, LocalSnapshotIsInByteModeAfterTheIdAndEndsItsEntitiesWithMinusOne)
{
    TestSnapshotState nothing;
    TestSnapshotWriter writer(nothing);
    TestBaselineStore store;
    ServerDataMessage snapshot;
    snapshot.acknowledgement = 2;
    snapshot.serverFrame = 7;
    PackedData sent;
    writeServerData(sent, snapshot, {}, true, 1, writer, store);

    // Walk the stream field by field as 4-byte values.
    PackedData in = receivedAfterId(sent, MessageServerData);
    // The id has already been read in bit mode. This walk goes around readServerData, so the
    // switch to byte mode has to be made by hand before the first field.
    in.bitMode = false;
    EXPECT_EQ(in.readInt(32), 2);
    EXPECT_EQ(in.readInt(32), 7);
    EXPECT_EQ(in.readInt(32), -1); // against the shared baselines
    EXPECT_FALSE(in.readBool());   // no commands
    EXPECT_EQ(in.readString(), "");
    EXPECT_EQ(in.readObjectStart(), 0); // no player slots
    EXPECT_EQ(in.readInt(32), 0);       // game state: day
    EXPECT_EQ(in.readString(), "");     // game state: weather
    EXPECT_FALSE(in.readBool());        // no deletions
    EXPECT_EQ(in.readInt(13), -1);      // end of entities
    EXPECT_EQ(in.readInt(32), 0);       // player level
    EXPECT_EQ(in.readFloat(), 0.0f);    // player experience
    EXPECT_FALSE(in.readBool());        // no sounds
    // The two checks belong together: no read ran past the end, and no byte is left over. A field
    // added to the snapshot or dropped from it breaks one of them or shifts a value above.
    EXPECT_FALSE(in.hasFailed());
    EXPECT_EQ(in.getRemainingBits(), 0u);
}

// The cases run in order and the first one sets the yardstick. "none" gives the size of a snapshot
// without entities, "unchanged" must not exceed it, and "changed" must.
TEST(ProtocolRoundTripTest, NetworkSnapshotEntitySectionEndsWithMinusOneAndSkipsUnchangedEntities)
{
    struct Case {
        const char* name;
        Array<SnapshotEntity> entities;
        int health;
        int entitiesRead;
    };
    // Without a kept record an entity is compared with zeros: health 0 is no
    // change and costs nothing, health 5 is one record.
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"unchanged", {{44, 6}}, 0, 0},
        {"changed", {{44, 6}}, 5, 1},
    };
    uint32_t emptyBits = 0;
    for (const Case& c : cases) {
        TestSnapshotState state;
        // Set in the "none" case too, but there the entity list is empty, and only listed entities
        // are written.
        state.entityHealth[44] = c.health;
        TestSnapshotWriter writer(state);
        TestBaselineStore serverEnd;
        PackedData sent;
        writeServerData(sent, ServerDataMessage{}, c.entities, false, -1, writer, serverEnd);
        // Taken once, from the first case that expects no entity. Moving "changed" to the front
        // would compare it with 0, and the check would say nothing about the real size.
        if (c.entitiesRead == 0 && emptyBits == 0)
            emptyBits = sent.getBitCount();
        EXPECT_EQ(sent.getBitCount() > emptyBits, c.entitiesRead > 0) << c.name;

        TestBaselineStore clientEnd;
        TestSnapshotReader client;
        PackedData in = receivedAfterId(sent, MessageServerData);
        PendingBaselines pending;
        ServerDataMessage read;
        ASSERT_EQ(readServerData(in, false, -1, client, clientEnd, pending, read), FrameRead::Fresh)
            << c.name;
        EXPECT_EQ(client.entitiesRead, c.entitiesRead) << c.name;
        // Fewer than 8 bits can remain, as the last byte may be partly filled. A whole byte left
        // over would mean the reader stopped too early.
        EXPECT_LT(in.getRemainingBits(), 8u) << c.name;
    }
}

// One end's snapshot records per frame, as the server and the client keep
// them: the writer starts from the frame the reader confirmed.
class FrameEnd : public BaselineStore {
  public:
    PackedDataObject* getBaseline(int type, int index) override { return frames.find(type, index); }
    void storeBaseline(PackedDataObject* object, int type, int index) override { frames.store(object, type, index); }
    // Selects the frame whose records getBaseline then answers from. False means that this end
    // does not hold the frame, and the reader refuses the snapshot.
    bool readAgainstFrame(int frame) override { return frames.begin(frame); }
    FrameBaselines frames;
};

// A player record holding a list, whose length is a nested object's id.
class ListWriter : public TestSnapshotWriter {
  public:
    ListWriter() : TestSnapshotWriter(state) {}
    void writePlayerState(PackedData& data) override
    {
        // The length travels as the object's id, so both ends must agree on the record it is
        // compared with, or the reader takes the wrong number of values.
        data.writeObjectStart(static_cast<int>(list.size()));
        for (int value : list)
            data.writeInt(value, 32);
        data.writeObjectEnd();
    }
    TestSnapshotState state;
    Array<int> list;
};

class ListReader : public TestSnapshotReader {
  public:
    bool readPlayerState(PackedData& data) override
    {
        const int count = data.readObjectStart();
        // Checked before the resize, so a misread length can neither ask for a huge list nor turn
        // negative into an enormous size_t. The earlier list also stays as it was.
        if (count < 0 || count > 8)
            return false;
        pendingList.resize(static_cast<size_t>(count));
        for (int& value : pendingList)
            value = data.readInt(32);
        data.readObjectEnd();
        return true;
    }
    Array<int> pendingList;
};

// Server and client each keep records by frame number. The server writes against a frame the
// client has confirmed, not against the latest one it sent, so a lost snapshot cannot put the two
// ends out of step.
TEST(ProtocolRoundTripTest, ASnapshotLostOnTheWayIsNeverABaseline)
{
    FrameEnd serverEnd;
    FrameEnd clientEnd;
    ListWriter writer;
    ListReader reader;
    int lastTaken = -1;
    // The order matters: begin() picks the confirmed frame to compare with, writing stores the new
    // records, and commit() files them under the new frame number. When the server does not hold
    // the confirmed frame, the message names -1 instead.
    auto send = [&](int frame, int confirmed) {
        ServerDataMessage message;
        message.serverFrame = frame;
        message.baselineFrame = serverEnd.frames.begin(confirmed) ? confirmed : -1;
        PackedData sent;
        writeServerData(sent, message, {}, false, confirmed, writer, serverEnd);
        serverEnd.frames.commit(frame);
        return sent;
    };
    auto take = [&](const PackedData& sent) {
        PackedData in = receivedAfterId(sent, MessageServerData);
        PendingBaselines pending;
        ServerDataMessage read;
        const FrameRead result = readServerData(in, false, lastTaken, reader, clientEnd, pending, read);
        // A refused snapshot commits nothing and leaves lastTaken alone. That is why frame 5 can
        // still be read after frame 4 was turned away.
        if (result == FrameRead::Fresh) {
            pending.keep(clientEnd);
            clientEnd.frames.commit(read.serverFrame);
            lastTaken = read.serverFrame;
        }
        return result;
    };

    writer.list = {1};
    ASSERT_EQ(take(send(1, -1)), FrameRead::Fresh);
    // The list grows in a snapshot that never arrives, then stays as it is.
    writer.list = {1, 2};
    // The bytes are thrown away, but the server has committed frame 2 with the longer list.
    // Compared with frame 2 the list in frame 3 would look unchanged; compared with frame 1 its
    // growth is sent again.
    send(2, 1);
    ASSERT_EQ(take(send(3, 1)), FrameRead::Fresh);
    EXPECT_EQ(reader.pendingList, (Array<int>{1, 2}));

    // Written against a frame this end never took in: refused, and the
    // next snapshot against a frame it holds reads as before.
    writer.list = {1, 2, 3};
    // The server holds frame 2 and writes against it, while the client has taken in only 1 and 3.
    EXPECT_EQ(take(send(4, 2)), FrameRead::Refused);
    EXPECT_EQ(reader.pendingList, (Array<int>{1, 2}));
    ASSERT_EQ(take(send(5, 3)), FrameRead::Fresh);
    EXPECT_EQ(reader.pendingList, (Array<int>{1, 2, 3}));
}

// The last frame taken in is 20 and the snapshot is frame 20, so it is Stale. Commands are put
// into it on purpose: finding none in the result shows that the reader stopped after the header
// fields.
TEST(ProtocolRoundTripTest, SnapshotAlreadyTakenInYieldsOnlyItsAcknowledgement)
{
    TestSnapshotState state;
    TestSnapshotWriter writer(state);
    TestBaselineStore serverEnd;
    TestBaselineStore clientEnd;
    ServerDataMessage snapshot;
    snapshot.acknowledgement = 15;
    snapshot.serverFrame = 20;
    snapshot.commands = exampleCommands();
    PackedData sent;
    writeServerData(sent, snapshot, {}, false, -1, writer, serverEnd);

    PackedData in = receivedAfterId(sent, MessageServerData);
    TestSnapshotReader client;
    PendingBaselines pending;
    ServerDataMessage read;
    ASSERT_EQ(readServerData(in, false, 20, client, clientEnd, pending, read), FrameRead::Stale);
    EXPECT_EQ(read.acknowledgement, 15);
    EXPECT_EQ(read.serverFrame, 20);
    EXPECT_TRUE(read.commands.empty());
    EXPECT_EQ(pending.size(), 0);
}

// Pieces are the transport's own message: a long message sent in pieces
// comes out of the reassembly whole.
class ProtocolPieceTest : public CapturingTransport {};

TEST_F(ProtocolPieceTest, FragmentPiecesCarryALongMessage)
{
    ConnectResponseMessage response{1, 0, exampleWorld(), {}};
    // 400 commands of growing text make the message longer than one piece. The assertion on
    // pieceBytes below keeps the test from passing without any splitting.
    for (int i = 0; i < 400; ++i)
        response.commands.push_back({formatString("hnd %d \"Sounds/effect%d.wav\"", i, i), 0});
    PackedData sent;
    writeConnectResponse(sent, response);
    ASSERT_GT(sent.getSize(), Fragment::pieceBytes);
    PackedData copy(sent);
    ASSERT_TRUE(net->sendFragmented(socket, destination, copy));

    Fragment fragment;
    for (const std::vector<char>& piece : takeSent()) {
        PackedData in = datagramStream(piece);
        // Each datagram has a fragment id of its own, which must be read off before the rest goes
        // to the reassembly. The id of the long message appears only in the assembled data.
        int id = -1;
        ASSERT_TRUE(readMessageId(in, id));
        ASSERT_EQ(id, MessageFragment);
        fragment.read(in);
    }
    ASSERT_TRUE(fragment.complete);
    PackedData whole = receivedAfterId(fragment.data, MessageConnectResponse);
    ConnectResponseMessage read;
    ASSERT_TRUE(readConnectResponse(whole, read));
    EXPECT_EQ(read.commands, response.commands);
}

} // namespace
