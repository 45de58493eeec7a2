// The snapshot step: the first snapshot's repeats, byte mode in process,
// which entities a client is sent and what it is told to forget, the player
// list and who hears a sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ServerPeerTestWorld.h"
#include "assets/ResourceManager.h"
#include "server/creatures/Player.h"
#include "server/entities/Entity.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "shared/World.h"

namespace {

// Drives a real server with test peers and checks what its snapshot step does for each client. A
// test enters one or more peers, changes the world or the client's record, then either runs the
// server's update and reads the packets with snapshotsTo, or calls one step, such as
// prepareSnapshot or playSound, directly. snapshotsTo hands out only the packets sent since it was
// last called, so a packet left unread would be counted by the next check.
class ServerSnapshotTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a world
    // that was not made.
    void SetUp() override { ASSERT_TRUE(t.make()); }

    // A plain entity in the table at an offset from the peer's player.
    template <class T = Entity> T* addEntityNear(TestPeer& peer, float dx, float dy)
    {
        auto* entity = new T;
        Position at = t.player(peer)->getPosition();
        at.x += dx;
        at.y += dy;
        entity->setPosition(at);
        // On -1 the table has not taken the entity, so it is still this helper's to delete.
        // Callers then get null and have to check for it.
        if (entityTable()->addEntity(entity) == -1) {
            delete entity;
            ADD_FAILURE() << "entity table full";
            return nullptr;
        }
        return entity;
    }
    // A level that is neither the player's nor next to it.
    Position farAway(TestPeer& peer)
    {
        const int level = t.player(peer)->getPosition().level;
        for (int candidate = gWorld->getNumLevels() - 1; candidate >= 0; --candidate) {
            const Position there(candidate, Vector2(10.0f, 10.0f));
            const Vector2 offset = there - t.player(peer)->getPosition();
            // Subtracting positions on two levels gives one offset across both. More than 1000 in
            // x is far outside the send box, which reaches 120, so an entity put there has
            // certainly left it.
            if (candidate != level && std::fabs(offset.x) > 1000.0f)
                return there;
        }
        // ASSERT macros need a function that returns void, so this only records the failure and
        // the test runs on with a default position.
        ADD_FAILURE() << "no far level";
        return Position();
    }
    bool isVisible(TestPeer& peer, Entity& entity)
    {
        return t.server().isEntityVisible(*t.record(peer), *t.player(peer), entity);
    }

    ServerPeerTestWorld t;
    NetAddress peerA = testAddress("127.0.0.1", 40001);
    NetAddress peerB = testAddress("127.0.0.1", 40002);
};

TEST_F(ServerSnapshotTest, TheFirstSnapshotRepeatsUntilAcknowledged)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    ClientData* client = t.record(peer);
    // Read before the first update, this is the number the first snapshot will carry. If it is 5,
    // all three packets below are numbered 5 while serverFrame moves to 6 once and stays there.
    const int first = client->serverFrame;

    for (int repeat = 0; repeat < 3; ++repeat) {
        t.server().update(1.0f);
        const std::vector<PackedData> sent = t.snapshotsTo(peer);
        ASSERT_EQ(sent.size(), 1u) << repeat;
        EXPECT_EQ(snapshotNumbers(sent[0], false).second, first) << repeat;
    }
    EXPECT_EQ(client->serverFrame, first + 1);
    EXPECT_EQ(client->firstSnapshotNumber, first);

    t.sendFrame(peer, first, t.standingInput(peer));
    // The acknowledgement drops the kept message. While one is kept, an update sends it again
    // instead of building a new snapshot.
    EXPECT_EQ(client->keptMessageId, NoMessageId);
    t.server().update(1.0f);
    const std::vector<PackedData> next = t.snapshotsTo(peer);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(snapshotNumbers(next[0], false), std::make_pair(0, first + 1));
}

TEST_F(ServerSnapshotTest, TheSendTimerWaitsForTheRate)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    ClientData* client = t.record(peer);
    t.server().update(1.0f);
    ASSERT_EQ(client->keptMessageId, MessageServerData);
    // 5000 bytes a second until frame 5 is acknowledged.
    const float expected = (static_cast<float>(client->keptMessage.getSize()) + 28.0f) / 5000.0f;
    // The wait grows with the size of the message but is never under 0.05 s. A message of 972
    // bytes gives 1000 / 5000 = 0.2 s; one of 100 bytes gives 0.0256 s, which is raised to 0.05.
    EXPECT_NEAR(client->sendTimer, std::max(expected, 0.05f), 1e-5f);
    // Takes the first send out of the way, so that the empty result below speaks for the
    // half-elapsed timer alone.
    t.snapshotsTo(peer);
    t.server().update(client->sendTimer * 0.5f);
    EXPECT_TRUE(t.snapshotsTo(peer).empty());
}

TEST_F(ServerSnapshotTest, AnInProcessClientGetsByteModeEveryTwentiethSecond)
{
    TestPeer host;
    t.enter(host, inProcessAddress(NetworkSystem::clientPort), "Host");
    ClientData* client = t.record(host);
    client->lastClientFrame = 12;
    t.server().update(1.0f);
    const std::vector<PackedData> sent = t.snapshotsTo(host);
    ASSERT_EQ(sent.size(), 1u);
    // The pair is the last client frame the server took in, here the 12 set above, and the
    // snapshot's own number. Sending has already moved serverFrame on, hence the minus one.
    EXPECT_EQ(snapshotNumbers(sent[0], true), std::make_pair(12, client->serverFrame - 1));
    EXPECT_FLOAT_EQ(client->sendTimer, 0.05f);
}

TEST_F(ServerSnapshotTest, VisibilityFollowsTheSendBox)
{
    TestPeer peer;
    TestPeer other;
    t.enter(peer, peerA, "Ann");
    t.enter(other, peerB, "Bob");
    struct Case {
        const char* what;
        float dx;
        float dy;
        bool forOther;
        bool detail;
        bool lowBand;
        bool visible;
    };
    // The box reaches 120 in x and 90 in y from the player, with the edges themselves outside. The
    // corner case is about 149 away and still visible, while 120 straight along x is not, so a
    // check by distance would fail here.
    const Case cases[] = {
        {"near", 50.0f, 20.0f, false, false, false, true},
        {"inside the corner", -119.0f, 89.0f, false, false, false, true},
        {"on the X edge", 120.0f, 0.0f, false, false, false, false},
        {"on the Y edge", 0.0f, -90.0f, false, false, false, false},
        {"another player's", 10.0f, 0.0f, true, false, false, false},
        {"another player's, far", 500.0f, 0.0f, true, false, false, false},
        {"a detail, full band", 10.0f, 0.0f, false, true, false, true},
        {"a detail, low band", 10.0f, 0.0f, false, true, true, false},
    };
    for (const Case& c : cases) {
        // A ground item may be meant for one player only.
        Entity* entity = c.forOther ? addEntityNear<ItemGround>(peer, c.dx, c.dy) : addEntityNear(peer, c.dx, c.dy);
        ASSERT_NE(entity, nullptr);
        if (c.forOther)
            entity->setSpecificPlayer(t.player(other));
        entity->setCombatEffect(c.detail);
        // Set for every case, so that a low band does not carry over into the next one.
        t.record(peer)->lowBandwidth = c.lowBand;
        EXPECT_EQ(isVisible(peer, *entity), c.visible) << c.what;
        entityTable()->removeEntity(entity, true);
    }
}

TEST_F(ServerSnapshotTest, AnEntityThatLeavesIsForgottenUntilAcknowledged)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    ClientData* client = t.record(peer);
    Entity* entity = addEntityNear(peer, 30.0f, 0.0f);
    ASSERT_NE(entity, nullptr);
    const int index = entity->getEntityNumber();
    const int kind = entity->getNetworkObjectType();
    const Position near = entity->getPosition();

    t.server().update(1.0f);
    // Without this acknowledgement later updates would only repeat the first snapshot, and the
    // entity's return would never be written.
    t.sendFrame(peer, client->firstSnapshotNumber, t.standingInput(peer));
    ASSERT_NE(client->getBaseline(kind, index), gGame->getBaseline(kind));

    // Builds a snapshot without sending it, so serverFrame stays where it is and the test has to
    // step it by hand between calls.
    auto deletions = [&] {
        ServerDataMessage message;
        Array<SnapshotEntity> visible;
        t.server().prepareSnapshot(*client, *t.player(peer), message, visible);
        return std::vector<int>(message.deletedEntities.begin(), message.deletedEntities.end());
    };
    entity->setPosition(farAway(peer));
    const int leftIn = client->serverFrame;
    EXPECT_EQ(deletions(), std::vector<int>{index});
    // Leaving the box puts the client's baseline back to the game's, so nothing is later written
    // as a change against a state the client has forgotten.
    EXPECT_EQ(client->getBaseline(kind, index), gGame->getBaseline(kind));
    ++client->serverFrame;
    EXPECT_EQ(deletions(), std::vector<int>{index});
    // Acknowledging the first snapshot that carried the deletion is enough, even though a later
    // one repeated it. With leftIn at 7, snapshots 7 and 8 both name the entity, and taking 7 ends
    // the repeats.
    client->acknowledge(leftIn);
    EXPECT_TRUE(deletions().empty());

    // Back in the box: written in full, against the game's baseline.
    entity->setPosition(near);
    t.server().update(1.0f);
    EXPECT_NE(client->getBaseline(kind, index), gGame->getBaseline(kind));
    EXPECT_TRUE(std::any_of(client->sentEntities.begin(), client->sentEntities.end(),
                            [&](const SnapshotEntity& sent) { return sent.index == index; }));
}

TEST_F(ServerSnapshotTest, AnEntityBackBeforeItsDeletionIsTakenIsSentWhole)
{
    TestPeer peer;
    t.enter(peer, peerA, "Ann");
    ClientData* client = t.record(peer);
    Entity* entity = addEntityNear(peer, 30.0f, 0.0f);
    ASSERT_NE(entity, nullptr);
    const int index = entity->getEntityNumber();
    const int kind = entity->getNetworkObjectType();
    t.server().update(1.0f);
    entityTable()->removeEntity(entity, true);
    ASSERT_EQ(client->entitiesToDelete.size(), 1u);

    // The slot's new entity comes in while its deletion is still repeated:
    // every snapshot that carries the deletion writes it anew.
    Entity* again = addEntityNear(peer, 20.0f, 0.0f);
    ASSERT_NE(again, nullptr);
    // The case exists only if the new entity gets the freed slot; under another number the
    // deletion and the new entity would not meet.
    ASSERT_EQ(again->getEntityNumber(), index);
    for (int snapshot = 0; snapshot < 2; ++snapshot) {
        ServerDataMessage message;
        Array<SnapshotEntity> visible;
        t.server().prepareSnapshot(*client, *t.player(peer), message, visible);
        EXPECT_EQ(std::vector<int>(message.deletedEntities.begin(), message.deletedEntities.end()),
                  std::vector<int>{index});
        EXPECT_EQ(client->getBaseline(kind, index), gGame->getBaseline(kind)) << snapshot;
        // Stands in for the baseline a sent snapshot leaves behind. The second pass then shows
        // that the baseline is reset each time the deletion is repeated, not just the first time.
        client->storeBaseline(new PackedDataObject, kind, index);
    }
}

TEST_F(ServerSnapshotTest, ThePlayerListHidesOnlyTheReceiversOwnPlace)
{
    TestPeer ann;
    TestPeer bob;
    t.enter(ann, peerA, "Ann");
    t.enter(bob, peerB, "Bob");
    // The list takes its places from the previous position, so that is the one set here. Bob's
    // shows as 12 in x, while Ann, who receives the list, gets level -1 for herself.
    t.player(bob)->setPreviousPosition(Position(0, Vector2(12.0f, 34.0f)));
    PlayerList list;
    t.server().fillPlayerList(*t.record(ann), list);
    ASSERT_EQ(list.slots.size(), 2u);
    EXPECT_EQ(list.slots[0].name, "Ann");
    EXPECT_EQ(list.slots[0].entityIndex, t.player(ann)->getEntityNumber());
    EXPECT_EQ(list.slots[0].position.level, -1);
    EXPECT_EQ(list.slots[1].name, "Bob");
    EXPECT_EQ(list.slots[1].position.level, 0);
    EXPECT_FLOAT_EQ(list.slots[1].position.x, 12.0f);

    t.server().removeClient(t.record(bob));
    // The same list is filled again, so Bob's old name and place must be overwritten. His slot
    // stays in the list, marked empty by index -1.
    t.server().fillPlayerList(*t.record(ann), list);
    ASSERT_EQ(list.slots.size(), 2u);
    EXPECT_EQ(list.slots[1].entityIndex, -1);
    EXPECT_TRUE(list.slots[1].name.empty());
    EXPECT_EQ(list.slots[1].position.level, -1);
}

TEST_F(ServerSnapshotTest, WhoHearsASound)
{
    TestPeer ann;
    TestPeer bob;
    t.enter(ann, peerA, "Ann");
    t.enter(bob, peerB, "Bob");
    // Sounds are named by the resource manager's handles.
    ASSERT_TRUE(t.w.world.engine.start(TestSystem::Resources));
    // Held, as a loaded sound is, so that its number stays the same.
    ResourceHandle held;
    gResourceSystem->requestResource("Sounds/Items/money.wav", held);
    const int annIndex = t.player(ann)->getEntityNumber();
    struct Case {
        const char* what;
        int owner;
        bool far;
        bool ownerOnly;
        bool annHears;
        bool bobHears;
    };
    const Case cases[] = {
        {"Ann's own, far away", annIndex, true, false, true, false},
        {"Ann's own, owner only", annIndex, false, true, true, false},
        {"nobody's, near both", -1, false, false, true, true},
        {"nobody's, far away", -1, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Only the sounds are cleared between cases. The command queues keep growing, so the count
        // at the end covers all four plays.
        t.record(ann)->sounds.clear();
        t.record(bob)->sounds.clear();
        // With Bob on Ann's spot, distance is equal for both, and a difference between them can
        // come only from the owner or the owner-only flag.
        t.player(bob)->setPosition(t.player(ann)->getPosition());
        const Position where = c.far ? farAway(ann) : t.player(ann)->getPosition();
        t.server().playSound("Sounds/Items/money.wav", c.owner, where, 50.0f, 1.0f, c.ownerOnly);
        EXPECT_EQ(t.record(ann)->sounds.size(), c.annHears ? 1u : 0u) << c.what;
        EXPECT_EQ(t.record(bob)->sounds.size(), c.bobHears ? 1u : 0u) << c.what;
    }
    // The name is announced once, to every client.
    int announced = 0;
    // Bob hears just one of the four sounds, yet needs the name like everyone else; four plays of
    // one file must leave a single line.
    for (const SavedCommand& line : t.record(bob)->commands)
        announced += line.command.find("hnd ") == 0 ? 1 : 0;
    EXPECT_EQ(announced, 1);
}

TEST_F(ServerSnapshotTest, AModelNameIsAnnouncedOnceToEveryClient)
{
    TestPeer ann;
    TestPeer bob;
    t.enter(ann, peerA, "Ann");
    t.enter(bob, peerB, "Bob");
    ASSERT_TRUE(t.w.world.engine.start(TestSystem::Resources));
    // Entering may already have queued lines, and the check below expects exactly one command for
    // each client.
    t.record(ann)->commands.clear();
    t.record(bob)->commands.clear();
    ResourceHandle first;
    ResourceHandle second;
    gGame->getWorldServices().publishModel("Models/Test Ships/hull.mdl", first);
    gGame->getWorldServices().publishModel("Models/Test Ships/hull.mdl", second);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first, second);
    // The path has a space in it, so the line must quote it to keep it one argument.
    const String expected = formatString("hnd %d \"Models/Test Ships/hull.mdl\"", first.getIndex());
    for (TestPeer* peer : {&ann, &bob}) {
        ASSERT_EQ(t.record(*peer)->commands.size(), 1u);
        EXPECT_EQ(t.record(*peer)->commands[0].command, expected);
    }
}

} // namespace
