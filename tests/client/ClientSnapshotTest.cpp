// The client's intake of snapshots from a fake server: acknowledgements,
// the server's lines (once each, only as server lines, deferred ones last),
// the player-slot table, the records in their order, sounds and handles.
#include <gtest/gtest.h>

#include "ClientGameTestLink.h"
#include "ConnectionTestWorld.h"
#include "core/PackedDataObject.h"

namespace {

// Plays the server by hand against a real client and checks what the client takes in. A test
// describes a snapshot by its frame, its acknowledgement and its lines; the fixture's server end
// packs it, and the test world delivers it as if it came from the server's address. What the
// client does with it shows in its own fields and in one event log, written by both the game link
// and the test commands. Server frames have to rise: inGame() uses up frame 1, so the tests that
// call it go on with frame 2.
PackedDataObject* makeRecord(int value)
{
    PackedData data;
    data.bitMode = true;
    // With no older record to compare against, the delta holds the value in full.
    data.beginDeltaWrite(nullptr, false);
    data.writeInt(value, 32);
    data.endDeltaWrite(true);
    return data.takeObject();
}

class ClientSnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        // Shared handles name resources.
        ASSERT_TRUE(w.world.engine.start(TestSystem::Resources));
        // The capturing transport goes in before the client starts, so the client's own messages
        // are caught instead of sent.
        net = &w.useCapturingTransport();
        w.client->registerCommands();
        ASSERT_TRUE(w.client->startClient(true));
        client = w.client.get();
        client->setGameLink(&link);
        testCommandLog() = &log;
        registerTestServerLines();
    }
    // The command log is a global pointer to a member of this fixture, so it has to be cleared
    // before the fixture is destroyed.
    void TearDown() override { testCommandLog() = nullptr; }

    // With answerConnect false the handshake stops after the client's connect request, leaving it
    // in ConnectSent for a test that wants to answer later.
    void connect(bool answerConnect = true)
    {
        connectToFakeServer(
            *client, server,
            [&](const NetAddress& from, const PackedData& m, uint32_t id) { w.toClient(from, m, id); },
            answerConnect);
    }
    // In the game through the first snapshot (server frame 1).
    void inGame()
    {
        connect();
        ASSERT_EQ(client->getState(), Client::Connected);
        send(snapshotMessage(1, -1));
        ASSERT_EQ(client->getState(), Client::InGame);
        // The events of the first snapshot are thrown away, so that a test sees just what its own
        // messages cause.
        log.events.clear();
    }
    void send(const ServerDataMessage& message,
              const Array<SnapshotEntity>& entities = Array<SnapshotEntity>())
    {
        // The snapshot is packed against the frame the client has acknowledged at this moment, so
        // each message must be built when it is sent and not ahead of time.
        w.toClient(server, serverEnd.snapshot(message, false, client->acknowledgedServerFrame, entities), 77);
    }

    ConnectionTestWorld w;
    CapturingNetworkSystem* net = nullptr;
    Client* client = nullptr;
    // Declared before the link, which is constructed from it. Sharing one log between link and
    // commands is what makes the order of lines and records comparable.
    ClientEventLog log;
    TestGameLink link{log};
    TestServerEnd serverEnd;
    NetAddress server = testAddress("127.0.0.1", NetworkSystem::serverPort);
};

TEST_F(ClientSnapshotTest, ASnapshotIsRefusedWhileConnectingAndStartsTheGameWhenConnected)
{
    gNetworkSystem->printMessageNames.setInt(2);
    connect(false);
    ASSERT_EQ(client->getState(), Client::ConnectSent);
    send(snapshotMessage(1, -1, {{"testLine early", 1}}));
    EXPECT_GT(w.world.log().countContaining("CR - Unacceptable message 3"), 0);
    EXPECT_EQ(client->getState(), Client::ConnectSent);
    // The refused snapshot must leave no trace. Had it set the last frame to 1, the real first
    // snapshot below, also frame 1, would count as stale and the game would not start.
    EXPECT_EQ(client->lastServerFrame, -1);
    EXPECT_EQ(log.count("line early"), 0);

    ConnectResponseMessage answer;
    // The answer repeats the values of the world already set up in this process, so the client is
    // told of the very world it has.
    answer.world.worldSizePreset = gWorld->getWorldSizeEntryId();
    answer.world.seed = gWorld->getSeed();
    answer.world.secondSeed = gWorld->getInstanceNumber();
    answer.world.worldName = gWorld->getWorldName();
    answer.world.difficulty = gWorld->getDifficulty();
    answer.world.monsterLevelOffset = gWorld->getMonsterLevelOffset();
    PackedData message;
    writeConnectResponse(message, answer);
    w.toClient(server, message, 77);
    ASSERT_EQ(client->getState(), Client::Connected);
    send(snapshotMessage(1, -1));
    EXPECT_EQ(client->getState(), Client::InGame);
    EXPECT_TRUE(client->stateTimerStopped);
    EXPECT_EQ(client->lastServerFrame, 1);
    EXPECT_EQ(link.snapshots, 1);
}

TEST_F(ClientSnapshotTest, AServerLineInTwoSnapshotsRunsOnce)
{
    inGame();
    // The first snapshot's acknowledgement is lost: the server repeats the
    // line of frame 2 in frame 3.
    send(snapshotMessage(2, -1, {{"testLine a", 2}}));
    // Each line carries the frame it was first sent in. The client has taken in frame 2, so line
    // a, tagged 2, is passed over here, and line b, tagged 3, runs.
    send(snapshotMessage(3, -1, {{"testLine a", 2}, {"testLine b", 3}}));
    EXPECT_EQ(log.count("line a"), 1);
    EXPECT_EQ(log.count("line b"), 1);
    EXPECT_EQ(client->acknowledgedServerFrame, 3);
}

TEST_F(ClientSnapshotTest, AStaleSnapshotAppliesOnlyItsAcknowledgement)
{
    inGame();
    client->addServerCommand("say hi");
    client->update(0.05f);
    // A command stays in the queue with its client frame until the server acknowledges that frame,
    // so this number is what the stale snapshot has to carry.
    const int queuedIn = client->commandQueue[0].frame;
    const int snapshots = link.snapshots;
    // The same frame number as the last one taken in.
    send(snapshotMessage(1, queuedIn, {{"testLine late", 1}}));
    // The acknowledgement is used before the frame number rules the rest out: the queue empties,
    // while the line, the records and the link's snapshot count are left alone.
    EXPECT_TRUE(client->commandQueue.empty());
    EXPECT_EQ(client->serverAckedClientFrame, queuedIn);
    EXPECT_EQ(client->lastServerFrame, 1);
    EXPECT_EQ(log.count("line late"), 0);
    EXPECT_EQ(link.snapshots, snapshots);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ClientSnapshotTest, ADeferredLineRunsAfterTheRecords)
{
    inGame();
    link.withCovenant = true;
    // Writer and reader must agree on whether a covenant record is present, since the client reads
    // the records one after another from the same data.
    serverEnd.writer.withCovenant = true;
    serverEnd.writer.changes = 1;
    ServerDataMessage message = snapshotMessage(2, -1, {{"testDeferred d", 2}, {"testLine a", 2}});
    message.deletedEntities.push_back(7);
    send(message, {{10, 4}});
    // The deferred line is sent first but runs after the player record. Deletions come before the
    // game state and the entities, and the link's closing call comes after everything else.
    const std::vector<String> expected = {"line a",   "delete 7", "game state", "entity 10",
                                          "covenant", "player",   "deferred d", "after"};
    EXPECT_EQ(log.events, expected);
    EXPECT_TRUE(client->deferredCommands.empty());
}

TEST_F(ClientSnapshotTest, ASinglePlayerSnapshotIsReadInByteMode)
{
    inGame();
    // The sender's address decides how the data is read: an in-process address stands for the own
    // server and means bytes, a network address means bits.
    const NetAddress own = inProcessAddress(NetworkSystem::serverPort);
    PackedData bytes =
        serverEnd.snapshot(snapshotMessage(2, -1, {{"testLine local", 2}}), true, 1, {{12, 5}});
    w.toClient(own, bytes);
    EXPECT_EQ(client->lastServerFrame, 2);
    EXPECT_EQ(log.count("line local"), 1);
    EXPECT_EQ(log.count("entity 12"), 1);

    // The same layout from a network address is read bit-packed and does
    // not make sense.
    log.events.clear();
    // Frame 3 is new and is packed against frame 2, the last one taken in, so the reading mode is
    // the thing that makes it fail. The client must then keep its last frame at 2 and run nothing.
    bytes = serverEnd.snapshot(snapshotMessage(3, -1, {{"testLine remote", 3}}), true, 2, {{12, 5}});
    w.toClient(server, bytes, 77);
    EXPECT_EQ(client->lastServerFrame, 2);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ClientSnapshotTest, ServerLinesRunOnlyAsLinesTheServerMaySend)
{
    inGame();
    // The variable is given a value so that a replacement would show in the log. The line must
    // arrive with its ## marks untouched, or a server could read the client's variables through
    // its lines.
    w.setVar("ClientPassword", "secret");
    send(snapshotMessage(2, -1,
                         {{"testLocal", 2}, {"testLine ##ClientPassword##", 2}, {"noSuchCommand 1", 2}}));
    EXPECT_EQ(log.count("local"), 0);
    EXPECT_EQ(log.count("line ##ClientPassword##"), 1);
    EXPECT_EQ(w.world.log().countContaining("Unknown command - testLocal"), 1);
    EXPECT_EQ(w.world.log().countContaining("Unknown command - noSuchCommand 1"), 1);
    // Nothing went back to the server.
    EXPECT_TRUE(client->commandQueue.empty());
}

TEST_F(ClientSnapshotTest, ThePlayerSlotTableAndItsQueries)
{
    inGame();
    ServerDataMessage message = snapshotMessage(2, -1);
    message.playerList.worldName = gWorld->getWorldName();
    PlayerListSlot ann;
    ann.entityIndex = 5;
    ann.name = "Ann";
    ann.position = Position(1, Vector2(10.0f, 20.0f));
    ann.level = 7;
    ann.health = 40;
    ann.maxHealth = 50;
    PlayerListSlot own;
    own.entityIndex = 9;
    own.name = "Bob";
    own.level = 3;
    // The middle slot is left empty on purpose: it counts as one of the three slots but not as one
    // of the two human players.
    message.playerList.slots = {ann, PlayerListSlot(), own};
    send(message);
    // The player index equals Bob's entity, which makes slot 2 the own slot. It is set after the
    // snapshot was taken in, so the position query has to ask the link at the time of the call.
    link.playerIndex = 9;
    link.playerPosition = Position(0, Vector2(1.0f, 2.0f));

    EXPECT_EQ(client->slotWorldName, gWorld->getWorldName());
    EXPECT_EQ(client->getNumPlayerSlots(), 3);
    EXPECT_EQ(client->countHumanPlayers(), 2);
    struct Case {
        int slot;
        int entity;
        const char* name;
        int level;
        int positionLevel;
    };
    // Slots 3 and -1 lie outside the table and must answer exactly like the empty slot 1.
    const Case cases[] = {{0, 5, "Ann", 7, 1},
                          {1, -1, "", 0, -1},
                          {2, 9, "Bob", 3, 0},
                          {3, -1, "", 0, -1},
                          {-1, -1, "", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(client->getPlayerSlotEntityIndex(c.slot), c.entity);
        EXPECT_EQ(client->getPlayerSlotName(c.slot), c.name);
        EXPECT_EQ(client->getPlayerSlotLevel(c.slot), c.level);
        EXPECT_EQ(client->getPlayerSlotPosition(c.slot).level, c.positionLevel);
    }
    // The own slot shows the live position, not the (invalid) sent one.
    EXPECT_FLOAT_EQ(client->getPlayerSlotPosition(2).y, 2.0f);
    // The name comes from the level in the slot's position: 1 for Ann, and -1 for the empty slot,
    // which has no level to name.
    EXPECT_EQ(client->getPlayerSlotLevelName(0), gWorld->getLevelName(1));
    EXPECT_EQ(client->getPlayerSlotLevelName(1), "");
    EXPECT_EQ(client->slotHealth[0], 40);
    EXPECT_EQ(client->slotMaxHealth[0], 50);

    EXPECT_EQ(client->getPlayerSlotIndex(9), 2);
    EXPECT_TRUE(client->isHumanPlayerEntity(5));
    EXPECT_FALSE(client->isHumanPlayerEntity(6));
    // The empty slot also holds entity index -1, so a plain search would return slot 1 here; a
    // negative index has to be turned away first.
    EXPECT_EQ(client->getPlayerSlotIndex(-1), -1);
    EXPECT_EQ(client->getPlayerNameByEntity(5), "Ann");
    EXPECT_EQ(client->getPlayerNameByEntity(-1), "");
    // Only a multiplayer game has human players by slot.
    client->multiplayer = false;
    // The table still holds Bob in slot 2; the cleared flag alone turns the answer into -1.
    EXPECT_EQ(client->getPlayerSlotIndex(9), -1);
}

TEST_F(ClientSnapshotTest, HandlesAreBoundedAndSoundsPlayOnlyKnownOnes)
{
    inGame();
    send(snapshotMessage(2, -1,
                         {{"hnd 3 Sounds/Beep.wav", 2},
                          {"hnd 70000 Sounds/Far.wav", 2},
                          {"hnd -1 Sounds/Minus.wav", 2},
                          {"hnd 2 ../../secret.wav", 2},
                          {"hnd 1 /etc/passwd", 2},
                          // Numbers that would name 5, 0 and 1 once cut to 32 bits.
                          {"hnd 4294967301 Sounds/Wrapped.wav", 2},
                          {"hnd 4294967296 Sounds/Wrapped.wav", 2},
                          {"hnd -4294967295 Sounds/Wrapped.wav", 2},
                          {"hnd 99999999999999999999999 Sounds/Wrapped.wav", 2}}));
    EXPECT_EQ(client->getHandleName(3), "Sounds/Beep.wav");
    EXPECT_FALSE(client->getHandleResource(3).isEmpty());
    // The table grows to the highest index accepted: handle 3 gives the four places 0 to 3. A
    // larger size would mean that one of the refused numbers had been let in.
    EXPECT_EQ(client->handles.size(), 4u);
    // The list mixes places inside the table that were never filled, such as 0 and 4's neighbours
    // below it, with indexes outside it; both must give an empty name and an empty resource.
    for (int index : {-1, 0, 1, 2, 4, 5, 70000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(client->getHandleName(index), "");
        EXPECT_TRUE(client->getHandleResource(index).isEmpty());
    }

    ServerDataMessage message = snapshotMessage(3, -1);
    // 2 was refused, 99 never named.
    for (int handle : {3, 2, 99}) {
        SnapshotSound sound;
        sound.handle = handle;
        sound.ownerIndex = 11;
        sound.position = Position(0, Vector2(5.0f, 5.0f));
        message.sounds.push_back(sound);
    }
    send(message);
    ASSERT_EQ(link.sounds.size(), 1u);
    // The link is given the index of the loaded resource, not the handle number 3 that the server
    // sent.
    EXPECT_EQ(link.sounds[0].first, client->getHandleResource(3).getIndex());
    EXPECT_EQ(link.sounds[0].second, 11);
}

TEST_F(ClientSnapshotTest, RemovingABaselineMatchesTypeAndIndex)
{
    struct Case {
        int type;
        int index;
        std::vector<bool> left; // (4, 12), (6, 12), (5, 13)
    };
    // The first case removes the record that matches in both numbers. In the second, index 12
    // exists under types 4 and 6 but not under 5, so nothing goes. Type 6 with 12 takes both
    // records of that index, and with -1 it finds none.
    const Case cases[] = {
        {5, 13, {true, true, false}},
        {5, 12, {true, true, true}},
        // Type 6 compares the index alone.
        {6, 12, {false, false, true}},
        {6, -1, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.index);
        // Each case starts from an empty store, so a record removed by one case is back for the
        // next.
        client->deleteBaselines();
        client->storeBaseline(makeRecord(1), 4, 12);
        client->storeBaseline(makeRecord(2), 6, 12);
        client->storeBaseline(makeRecord(3), 5, 13);
        client->removeBaseline(c.type, c.index);
        EXPECT_EQ(client->getBaseline(4, 12) != nullptr, c.left[0]);
        EXPECT_EQ(client->getBaseline(6, 12) != nullptr, c.left[1]);
        EXPECT_EQ(client->getBaseline(5, 13) != nullptr, c.left[2]);
    }
}

TEST_F(ClientSnapshotTest, OutOfGameServerDataCarriesLinesAndTheSlotTable)
{
    // The client is joined but never connected here, so it stays in Joined and takes its server
    // data through the out-of-game message.
    client->join(server, true);
    JoinResponseMessage accepted;
    accepted.clientId = 77;
    PackedData message;
    writeJoinResponse(message, accepted, nullptr);
    w.toClient(server, message, 0);
    ASSERT_EQ(client->getState(), Client::Joined);
    client->addServerCommand("say queued");

    OutOfGameServerMessage data;
    // The queued command has not been through an update() yet, and an acknowledgement of 0 is
    // already enough to clear it.
    data.acknowledgement = 0;
    // The frame jumps from none straight to 4, as frames need to rise but not to follow one
    // another. Both lines carry the same frame, so delivering the message a second time finds
    // nothing new.
    data.serverFrame = 4;
    data.commands = {{"testLine outside", 4}, {"testDeferred outside", 4}};
    PlayerListSlot slot;
    slot.entityIndex = 3;
    slot.name = "Cy";
    data.playerList.slots = {slot};
    writeOutOfGameServerData(message, data, serverEnd);
    w.toClient(server, message, 77);
    EXPECT_EQ(client->lastServerFrame, 4);
    EXPECT_EQ(client->acknowledgedServerFrame, 4);
    EXPECT_TRUE(client->commandQueue.empty());
    EXPECT_EQ(log.events, (std::vector<String>{"line outside", "deferred outside"}));
    EXPECT_EQ(client->getPlayerSlotName(0), "Cy");

    // The same frame again: nothing runs twice.
    w.toClient(server, message, 77);
    EXPECT_EQ(log.events.size(), 2u);
}

} // namespace
