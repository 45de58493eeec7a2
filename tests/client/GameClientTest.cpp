// The client game object's intake: a game part written by the server's world
// reads back into the same values, in full and as a delta; the snapshot
// interval; entity removals and updates and the local player's state through
// the connection, kept aside until the snapshot is accepted; the baselines of
// the join answer; the entity table and its client-only slots.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "../support/LogCapture.h"
#include "../support/ScopedValue.h"
#include "ClientGameTestLink.h"
#include "ConnectionTestWorld.h"
#include "app/Hooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/CommandSystem.h"
#include "core/PackedDataObject.h"
#include "core/UserVarSystem.h"
#include "server/entities/Entity.h"
#include "server/entities/Gate.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/quests/QuestRecord.h"

namespace {

// A server entity carrying the status effects a test gives it.
class EffectEntity : public Entity {
  public:
    void getStatusEffects(Array<DatabaseEntry*>& list) const override { list = effects; }
    Array<DatabaseEntry*> effects;
};

// The server's records of one snapshot: the real world state, entity and
// player state writers.
class WorldRecordWriter : public SnapshotRecordWriter {
  public:
    void writeGameState(PackedData& data) override { gGame->getWorldStateRecord().writeWorldState(nullptr, data); }
    void writeEntity(PackedData& data, int index, int) override
    {
        Entity& entity = *entities.at(index);
        entity.writeSnapshot(data, false, nullptr);
        entity.writeUpdateData(data, nullptr);
    }
    bool hasCovenant() override { return false; }
    void writeCovenant(PackedData&) override {}
    void writePlayerState(PackedData& data) override { player->writeState(data); }

    // By entity number; owned by the test.
    std::map<int, Entity*> entities;
    // The client's player on the server.
    Player* player = nullptr;
};

// The server's end: its own kept records, as the real server keeps them
// per client, dropped for an entity it deletes.
// The server's end with the records of the test's world.
class WorldServerEnd {
  public:
    // local: in byte mode, as a server in the same process sends it.
    PackedData snapshot(const ServerDataMessage& message, int clientAck, const Array<SnapshotEntity>& sent,
                        bool local = false)
    {
        return end.snapshot(message, local, clientAck, sent);
    }
    WorldRecordWriter writer;
    TestServerEnd end{writer};
};

// The world state as a bit-packed delta record against baseline (null:
// every field), as the snapshots carry it; the record is handed back.
PackedData writeWorldRecord(PackedDataObject* baseline, PackedDataObject*& record)
{
    PackedData data;
    data.bitMode = true;
    data.beginDeltaWrite(baseline, false);
    gGame->getWorldStateRecord().writeWorldState(nullptr, data);
    data.endDeltaWrite(true);
    record = data.takeObject();
    data.resetPosition();
    return data;
}

class GameClientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        // Models too: the player's state names its ship's model.
        ASSERT_TRUE(w.world.engine.start(TestSystem::Resources | TestSystem::Models));
        w.useCapturingTransport();
        w.client->registerCommands();
        ASSERT_TRUE(w.client->startClient(true));
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        w.client->setGameLink(link.get());
        serverEnd.writer.player = w.world.addPlayer(Position(1, Vector2(400.0f, 400.0f)));
        ASSERT_NE(serverEnd.writer.player, nullptr);
    }
    void TearDown() override
    {
        w.client->setGameLink(nullptr);
        link.reset();
        if (game)
            removeGameClientHooks(*game);
        game.reset();
        for (auto& kept : ownedEntities)
            kept.second.reset();
    }

    Game& server() { return w.world.game(); }

    // Reads the world state twice through the client's own delta records:
    // once in full, once against what the first read kept.
    bool readWorldRecord(PackedData& data, PackedDataObject* baseline, PackedDataObject*& kept)
    {
        data.beginDeltaRead(baseline, false);
        const bool read = game->readGameState(data);
        data.endDeltaRead();
        kept = data.takeObject();
        return read && !data.hasFailed();
    }

    // ---- The connection ----
    void connect()
    {
        connectToFakeServer(
            *w.client, serverAddress,
            [&](const NetAddress& from, const PackedData& m, uint32_t id) { w.toClient(from, m, id); });
        ASSERT_EQ(w.client->getState(), Client::Connected);
    }
    EffectEntity& entity(int index, const Position& at, int health)
    {
        std::unique_ptr<EffectEntity>& slot = ownedEntities[index];
        if (!slot)
            slot = std::make_unique<EffectEntity>();
        slot->setPosition(at);
        slot->setMaxHealth(100);
        slot->setHealth(health);
        serverEnd.writer.entities[index] = slot.get();
        return *slot;
    }
    void send(const Array<SnapshotEntity>& sent, const Array<int>& deleted = Array<int>())
    {
        ServerDataMessage message = snapshotMessage(nextFrame++, -1);
        message.deletedEntities = deleted;
        PackedData data = serverEnd.snapshot(message, w.client->acknowledgedServerFrame, sent, inProcess);
        if (inProcess)
            w.toClient(inProcessAddress(NetworkSystem::serverPort), data);
        else
            w.toClient(serverAddress, data, 77);
    }
    void removalsAndUpdates();

    ConnectionTestWorld w;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    WorldServerEnd serverEnd;
    std::map<int, std::unique_ptr<EffectEntity>> ownedEntities;
    NetAddress serverAddress = testAddress("127.0.0.1", NetworkSystem::serverPort);
    int nextFrame = 1;
    bool inProcess = false;
};

DatabaseEntry* someEntry(int position)
{
    return gDatabase->getEntryAt(position);
}

TEST_F(GameClientTest, AGamePartWrittenByTheServerReadsBackIntoTheSameValues)
{
    Game& s = server();
    // The covenant records are deltas against the baselines of the join.
    PackedData joined;
    s.getBaselines().writeBaselines(joined);
    joined.resetPosition();
    ASSERT_TRUE(game->readBaselines(joined));
    auto* first = new Covenant;
    first->setDefinitionIndex(0);
    first->name = "First";
    s.getCovenants().addCovenant(first);
    auto* second = new Covenant;
    second->setDefinitionIndex(1);
    second->name = "Second";
    s.getCovenants().addCovenant(second);
    first->setRelation(second->covenantIndex, 72.0f);

    PackedDataObject* written = nullptr;
    PackedDataObject* kept = nullptr;
    PackedData full = writeWorldRecord(nullptr, written);
    ASSERT_TRUE(readWorldRecord(full, nullptr, kept));
    EXPECT_EQ(game->covenantCount, s.getCovenants().size());
    EXPECT_EQ(game->getCovenant(second->covenantIndex, false)->name, "Second");

    // Everything changes; the delta against the first records carries it.
    s.getClock().getGameTime().set(3, 4, 5, 6.5f);
    s.covenantDifficulty = 4;
    s.getVictory().gameWon = true;
    s.getVictory().lossReached = false;
    s.getVictory().losing = true;
    s.getVictory().loseCountdown = 42.5f;
    s.getVictory().winBonusKeepCovenantAlive = someEntry(1);
    s.getVictory().winBonusDestroyCovenant = someEntry(2);
    s.getVictory().winBonusBuildAlliance = someEntry(3);
    s.getVictory().winBonusCovenant5 = someEntry(4);
    s.getVictory().winBonusFlagA = true;
    s.getVictory().winBonusStartWar = someEntry(5);
    s.getVictory().winBonusCovenant6 = someEntry(6);
    s.getVictory().winBonusFlagB = true;
    s.getVictory().winKind = 40;
    s.getVictory().loseKind = 43;
    s.getClock().setHourOfDay(13.25);
    s.dayOfYear = 200;
    s.worldScale1 = 1.5f;
    s.worldScale2 = 2.0f;
    s.worldScale3 = 0.5f;
    s.getLevelState().jumpGateOwners = {0, 5, 2};
    s.getVictory().alliedVictoryOffered = true;
    s.getVictory().winReached = true;
    s.getVictory().economicPoints = 10.0f;
    s.getVictory().fearPoints = 20.5f;
    s.getVictory().legendPoints = 30.0f;
    second->name = "Renamed";
    second->setRelation(first->covenantIndex, 12.0f);

    for (bool delta : {true, false}) {
        SCOPED_TRACE(delta ? "bit-packed delta against the first records" : "byte mode, from a cleared game");
        if (delta) {
            PackedDataObject* again = nullptr;
            PackedData changed = writeWorldRecord(written, again);
            PackedDataObject* keptAgain = nullptr;
            ASSERT_TRUE(readWorldRecord(changed, kept, keptAgain));
            PackedDataObject::releaseToPool(again);
            PackedDataObject::releaseToPool(keptAgain);
        } else {
            game->clearGameState();
            PackedData bytes;
            s.getWorldStateRecord().writeWorldState(nullptr, bytes);
            bytes.resetPosition();
            ASSERT_TRUE(game->readGameState(bytes));
        }
        const GameClient& client = *game;
        EXPECT_EQ(client.gameTime.days, 3);
        EXPECT_EQ(client.gameTime.hours, 4);
        EXPECT_EQ(client.gameTime.minutes, 5);
        EXPECT_FLOAT_EQ(client.gameTime.seconds, 6.5f);
        EXPECT_EQ(client.covenantDifficulty, 4);
        EXPECT_TRUE(client.won);
        EXPECT_FALSE(client.lost);
        EXPECT_TRUE(client.areLosing);
        EXPECT_FLOAT_EQ(client.losingTimeLeft, 42.5f);
        EXPECT_EQ(client.winBonusKeepAlive, someEntry(1));
        EXPECT_EQ(client.winBonusDestroy, someEntry(2));
        EXPECT_EQ(client.winBonusAlliance[0], someEntry(3));
        EXPECT_EQ(client.winBonusAlliance[1], someEntry(4));
        EXPECT_TRUE(client.winBonusAllianceAchieved);
        EXPECT_EQ(client.winBonusWar[0], someEntry(5));
        EXPECT_EQ(client.winBonusWar[1], someEntry(6));
        EXPECT_TRUE(client.winBonusWarAchieved);
        EXPECT_EQ(client.wonKind, 40);
        EXPECT_EQ(client.losingKind, 43);
        EXPECT_FLOAT_EQ(client.hourOfDay, 13.25f);
        EXPECT_EQ(client.dayOfYear, 200);
        EXPECT_EQ(client.levelNpcTypes.size(), static_cast<size_t>(s.getTown().getNumTownNpcSlots()));
        EXPECT_EQ(client.levelNpcNames.size(), static_cast<size_t>(s.getTown().getNumTownNpcSlots()));
        EXPECT_FLOAT_EQ(client.worldScale1, 1.5f);
        EXPECT_FLOAT_EQ(client.worldScale2, 2.0f);
        EXPECT_FLOAT_EQ(client.worldScale3, 0.5f);
        EXPECT_EQ(client.levelOwners, (Array<int>{0, 5, 2}));
        EXPECT_TRUE(client.alliedVictory);
        EXPECT_TRUE(client.confirmWin);
        EXPECT_FLOAT_EQ(client.economicPoints, 10.0f);
        EXPECT_FLOAT_EQ(client.fearPoints, 20.5f);
        EXPECT_FLOAT_EQ(client.legendPoints, 30.0f);
        ASSERT_EQ(client.covenantCount, s.getCovenants().size());
        const CovenantClient* secondMirror = game->getCovenant(second->covenantIndex, false);
        const CovenantClient* firstMirror = game->getCovenant(first->covenantIndex, false);
        ASSERT_NE(secondMirror, nullptr);
        ASSERT_NE(firstMirror, nullptr);
        EXPECT_EQ(secondMirror->name, "Renamed");
        EXPECT_FLOAT_EQ(secondMirror->getRelation(first->covenantIndex), 12.0f);
        EXPECT_FLOAT_EQ(firstMirror->getRelation(second->covenantIndex), 72.0f);
        EXPECT_EQ(firstMirror->definitionIndex, 0);
        EXPECT_EQ(secondMirror->definitionIndex, 1);
    }
    PackedDataObject::releaseToPool(written);
    PackedDataObject::releaseToPool(kept);
}

TEST_F(GameClientTest, TheSnapshotIntervalIsTheClockStepAndOneWhenTheClocksAreEqual)
{
    struct Case {
        float fromSeconds;
        float toSeconds;
        float interval;
    };
    const Case cases[] = {
        {10.0f, 10.0f, 1.0f},   // equal clocks: not 0
        {10.0f, 10.25f, 0.25f}, // a quarter second
        {10.0f, 13.0f, 1.0f},   // longer than a second paces as one
        {10.0f, 9.0f, 1.0f},    // a clock that went back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromSeconds << " -> " << c.toSeconds);
        for (float seconds : {c.fromSeconds, c.toSeconds}) {
            server().getClock().getGameTime().set(1, 2, 3, seconds);
            PackedData data;
            server().getWorldStateRecord().writeWorldState(nullptr, data);
            data.resetPosition();
            ASSERT_TRUE(game->readGameState(data));
        }
        EXPECT_FLOAT_EQ(game->getSnapshotInterval(), c.interval);
    }
}

TEST_F(GameClientTest, AGamePartWithAnImpossibleCountIsRefusedWhole)
{
    server().dayOfYear = 77;
    PackedData good;
    server().getWorldStateRecord().writeWorldState(nullptr, good);
    good.resetPosition();
    ASSERT_TRUE(game->readGameState(good));

    // A server's game part up to its covenant list, with a count no server
    // sends.
    struct Case {
        const char* what;
        int count;
    };
    for (const Case& c : {Case{"more covenants than a game holds", CovenantBase::MaxCovenants + 1},
                          Case{"a negative count", -1}, Case{"more than the data holds", 30}}) {
        SCOPED_TRACE(c.what);
        PackedData data;
        Time().writePacked(data);
        data.writeInt(1, 32);
        for (int i = 0; i < 3; ++i)
            data.writeBool(false);
        data.writeFloat(0.0f);
        for (int i = 0; i < 4; ++i)
            data.writeInt(-1, 32);
        data.writeBool(false);
        for (int i = 0; i < 2; ++i)
            data.writeInt(-1, 32);
        data.writeBool(false);
        data.writeInt(0, 32);
        data.writeInt(0, 32);
        data.writeObjectStart(c.count);
        data.resetPosition();
        EXPECT_FALSE(game->readGameState(data));
        EXPECT_TRUE(data.hasFailed());
        EXPECT_EQ(game->dayOfYear, 77);
    }
}

TEST_F(GameClientTest, RemovalsAndUpdatesCreateUpdateAndDeleteMirrorsOverTheNetwork)
{
    removalsAndUpdates();
}

TEST_F(GameClientTest, RemovalsAndUpdatesCreateUpdateAndDeleteMirrorsInProcess)
{
    inProcess = true;
    removalsAndUpdates();
}

void GameClientTest::removalsAndUpdates()
{
    connect();
    DatabaseEntry* regen = gDatabase->findEntry("StatusEffectBasicRegen", String(), DbTypeStatusEffect);
    ASSERT_NE(regen, nullptr);
    entity(10, Position(1, Vector2(100.0f, 200.0f)), 30).effects = {regen};
    entity(11, Position(1, Vector2(50.0f, 60.0f)), 40);
    send({{10, 6}, {11, 6}});
    ASSERT_EQ(w.client->getState(), Client::InGame);
    EXPECT_TRUE(game->gameStarted);
    EXPECT_TRUE(game->snapshotSeen);
    EntityClient* mirror = game->getEntity(10);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->getEntityNumber(), 10);
    EXPECT_EQ(mirror->getHealth(), 30);
    EXPECT_FLOAT_EQ(mirror->moveTarget.x, 100.0f);
    EXPECT_EQ(mirror->getStatusEffects().size(), 1u);
    ASSERT_NE(game->getEntity(11), nullptr);
    EXPECT_EQ(game->getEntity(11)->getHealth(), 40);

    // An update changes the same mirror; a removal deletes one.
    entity(10, Position(1, Vector2(110.0f, 200.0f)), 25).effects.clear();
    send({{10, 6}}, {11});
    EXPECT_EQ(game->getEntity(10), mirror);
    EXPECT_EQ(mirror->getHealth(), 25);
    EXPECT_FLOAT_EQ(mirror->moveTarget.x, 110.0f);
    EXPECT_TRUE(mirror->getStatusEffects().empty());
    EXPECT_EQ(game->getEntity(11), nullptr);

    // Deleted and sent again in one snapshot: a new mirror with the values
    // of the full record, not those the old one kept (health 0 equals the
    // shared baseline, so only the deletion makes it arrive).
    mirror->customName = "old";
    entity(10, Position(1, Vector2(110.0f, 200.0f)), 0);
    send({{10, 6}}, {10});
    ASSERT_NE(game->getEntity(10), nullptr);
    EXPECT_EQ(game->getEntity(10)->customName, "");
    EXPECT_EQ(game->getEntity(10)->getHealth(), 0);

    // Removed earlier and sent again later: the connection forgot what it
    // kept of it, as the server did.
    entity(11, Position(1, Vector2(50.0f, 60.0f)), 0);
    send({{11, 6}});
    ASSERT_NE(game->getEntity(11), nullptr);
    EXPECT_EQ(game->getEntity(11)->getHealth(), 0);
    EXPECT_EQ(w.world.log().countContaining("Dropped ServerData"), 0);
}

TEST_F(GameClientTest, AnEntityWithoutAnEntryIsReadByItsNetworkKind)
{
    // The server writes a gate's destination whether or not the gate has a
    // definition; a mirror that cannot tell the kind from an entry must
    // still read it, or the records after it are read out of step.
    connect();
    Gate there;
    there.setPosition(Position(2, Vector2(300.0f, 310.0f)));
    Gate gate;
    gate.setPosition(Position(1, Vector2(120.0f, 130.0f)));
    gate.setMaxHealth(100);
    gate.setHealth(70);
    gate.setTarget(&there);
    ASSERT_EQ(gate.getDatabaseEntry(), nullptr);
    serverEnd.writer.entities[30] = &gate;
    entity(31, Position(1, Vector2(50.0f, 60.0f)), 40);
    send({{30, NetworkObjectTypeGate}, {31, 6}});
    // Once in full, once as a delta against what the first one kept.
    there.setPosition(Position(3, Vector2(20.0f, 25.0f)));
    entity(31, Position(1, Vector2(55.0f, 60.0f)), 35);
    send({{30, NetworkObjectTypeGate}, {31, 6}});

    EXPECT_EQ(w.world.log().countContaining("Dropped ServerData"), 0);
    ASSERT_NE(game->getEntity(30), nullptr);
    EXPECT_EQ(game->getEntity(30)->getHealth(), 70);
    ASSERT_NE(game->getEntity(31), nullptr);
    EXPECT_EQ(game->getEntity(31)->getHealth(), 35);
    EXPECT_FLOAT_EQ(game->getEntity(31)->moveTarget.x, 55.0f);
}

TEST_F(GameClientTest, ASnapshotTheConnectionRefusesChangesNothing)
{
    connect();
    entity(10, Position(1, Vector2(100.0f, 200.0f)), 30);
    server().dayOfYear = 12;
    send({{10, 6}});
    ASSERT_NE(game->getEntity(10), nullptr);

    // Records read and kept, then the message is refused after them.
    server().dayOfYear = 99;
    entity(10, Position(1, Vector2(100.0f, 200.0f)), 5);
    entity(12, Position(1, Vector2(10.0f, 20.0f)), 7);
    ServerDataMessage message = snapshotMessage(nextFrame++, -1);
    PackedData data = serverEnd.snapshot(message, w.client->acknowledgedServerFrame, {{10, 6}, {12, 6}});
    data.resize(data.size() - 1);
    w.toClient(serverAddress, data, 77);
    EXPECT_EQ(game->dayOfYear, 12);
    EXPECT_EQ(game->getEntity(10)->getHealth(), 30);
    EXPECT_EQ(game->getEntity(12), nullptr);
}

TEST_F(GameClientTest, ThePlayersStateIsTakenInOnlyWithTheWholeSnapshot)
{
    connect();
    w.client->player = link->makePlayer();
    PlayerClient* own = link->getPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(static_cast<ClientPlayer*>(own), w.client->getPlayer());
    Player& s = *serverEnd.writer.player;
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "in process" : "over the network");
        inProcess = local;
        const int money = local ? 70 : 7;
        s.setStat(StatMoney, money);
        send({});
        EXPECT_EQ(own->stats.get(StatMoney), money);
        EXPECT_EQ(w.client->getPlayerEntityIndex(), s.getEntityNumber());

        // Read and kept, then the message is refused after it.
        s.setStat(StatMoney, 500);
        ServerDataMessage message = snapshotMessage(nextFrame++, -1);
        PackedData data = serverEnd.snapshot(message, w.client->acknowledgedServerFrame, {}, local);
        data.resize(data.size() - 1);
        if (local)
            w.toClient(inProcessAddress(NetworkSystem::serverPort), data);
        else
            w.toClient(serverAddress, data, 77);
        EXPECT_EQ(own->stats.get(StatMoney), money);
    }

    // Without a player the record is read through and dropped.
    w.client->player.reset();
    EXPECT_FALSE(link->hasPlayer());
    EXPECT_EQ(w.client->getPlayerEntityIndex(), -1);
    const int frame = nextFrame;
    send({});
    EXPECT_EQ(w.client->lastServerFrame, frame);
}

TEST_F(GameClientTest, QuestMirrorsFollowTheQuestListOfTheGamePart)
{
    std::vector<std::unique_ptr<Quest>> owned;
    DatabaseEntry* definition = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
    ASSERT_NE(definition, nullptr);
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<Quest>());
        owned.back()->QuestBase::start(2 + i, 100u + static_cast<uint32_t>(i), definition, Time(), 0,
                                       nullptr);
    }
    auto sendList = [&](std::initializer_list<int> indices) {
        server().getQuestBoard().quests.clear();
        for (int i : indices)
            server().getQuestBoard().quests.push_back(i < 0 ? nullptr : owned[static_cast<size_t>(i)].get());
        PackedData data;
        server().getWorldStateRecord().writeWorldState(nullptr, data);
        data.resetPosition();
        const bool read = game->readGameState(data);
        server().getQuestBoard().quests.clear();
        return read;
    };

    ASSERT_TRUE(sendList({0, 1, 2}));
    ASSERT_EQ(game->getQuestCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(game->getQuest(i), nullptr);
        EXPECT_EQ(game->getQuest(i)->questIndex, i);
        EXPECT_EQ(game->getQuest(i)->seed, 100u + static_cast<uint32_t>(i));
        EXPECT_EQ(game->getQuest(i)->questLevel, 2 + i);
    }
    QuestClient* kept = game->getQuest(2);

    // An absent quest deletes its mirror; the others stay the same objects.
    ASSERT_TRUE(sendList({0, -1, 2}));
    ASSERT_EQ(game->getQuestCount(), 3);
    EXPECT_EQ(game->getQuest(1), nullptr);
    EXPECT_EQ(game->getQuest(2), kept);

    // A shorter list: the mirrors are made again from the record.
    ASSERT_TRUE(sendList({2}));
    ASSERT_EQ(game->getQuestCount(), 1);
    ASSERT_NE(game->getQuest(0), nullptr);
    EXPECT_EQ(game->getQuest(0)->seed, 102u);
    EXPECT_EQ(game->getQuest(0)->questIndex, 0);
    EXPECT_EQ(game->getQuest(1), nullptr);
}

TEST_F(GameClientTest, NumbersOutsideTheTableAreReadAndDropped)
{
    GameClient& g = *game;
    EntityClient* local = g.allocateLocalEntity();
    ASSERT_NE(local, nullptr);
    // Client-only slots are no server entity's: the server never removes
    // or writes one.
    g.readEntityRemovals({-1, 4000, 4100, 5000});
    EXPECT_EQ(g.getEntity(4000), local);

    // An update for a number outside the table is read through and dropped:
    // the value after it is read in step.
    Entity source;
    source.setMaxHealth(100);
    source.setHealth(12);
    for (int number : {-1, 4000, 4100}) {
        SCOPED_TRACE(number);
        PackedData data;
        source.writeSnapshot(data, false, nullptr);
        source.writeUpdateData(data, nullptr);
        data.writeInt(4242, 32);
        data.resetPosition();
        EXPECT_TRUE(g.readEntityUpdate(data, number, 6));
        EXPECT_EQ(data.readInt(32), 4242);
    }
    for (int index = 0; index < GameClient::firstLocalEntity; ++index)
        ASSERT_EQ(g.getEntity(index), nullptr);
    EXPECT_EQ(g.getEntity(4000), local);
    EXPECT_NE(local->getHealth(), 12);
}

TEST_F(GameClientTest, TheEntityTableAndItsClientOnlySlots)
{
    GameClient& g = *game;
    EXPECT_EQ(g.getEntity(-1), nullptr);
    EXPECT_EQ(g.getEntity(4100), nullptr);
    auto* served = new EntityClient;
    g.setEntity(served, 5);
    g.setEntity(served, 4100); // ignored
    EXPECT_EQ(g.getEntity(5), served);

    EntityClient* local = g.allocateLocalEntity();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->getEntityNumber(), 4000);
    EXPECT_EQ(g.getEntity(4000), local);
    // Leaving the game clears what the snapshots brought and keeps the
    // client-only entities.
    ASSERT_NE(g.getCovenant(0, true), nullptr);
    g.covenantCount = 1;
    g.gameStarted = true;
    g.snapshotInterval = 0.25f;
    g.onLeaveGame();
    EXPECT_EQ(g.getEntity(5), nullptr);
    EXPECT_EQ(g.getEntity(4000), local);
    EXPECT_EQ(g.getCovenant(0, false), nullptr);
    EXPECT_EQ(g.covenantCount, 0);
    EXPECT_FALSE(g.gameStarted);
    EXPECT_FLOAT_EQ(g.getSnapshotInterval(), 1.0f);
    g.freeLocalEntity(4000);
    EXPECT_EQ(g.getEntity(4000), nullptr);
    EXPECT_EQ(g.allocateLocalEntity(), local);

    // Covenant mirrors are made one by one in index order.
    ASSERT_NE(g.getCovenant(0, true), nullptr);
    ASSERT_NE(g.getCovenant(1, true), nullptr);
    CovenantClient* made = g.getCovenant(5, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->covenantIndex, 2);
    EXPECT_EQ(g.covenants.size(), 3u);
}

TEST_F(GameClientTest, TheJoinAnswerGivesOneBaselinePerTypeAsTheServerKeepsThem)
{
    // Recorded again now that the server connection has registered the
    // player list's recorder.
    server().dayOfYear = 41;
    server().getBaselines().createBaselines();
    PackedData message;
    JoinResponseMessage accepted;
    accepted.clientId = 9;
    writeJoinResponse(message, accepted, [](PackedData& data) { gGame->getBaselines().writeBaselines(data); });
    message.resetPosition();
    int id = -1;
    ASSERT_TRUE(readMessageId(message, id));
    JoinResponseMessage answer;
    ASSERT_TRUE(readJoinResponse(message, answer, [&](PackedData& data) { return game->readBaselines(data); }));
    EXPECT_EQ(answer.clientId, 9u);
    EXPECT_LT(message.getRemainingBits(), 8u) << "every record read to its end";

    ASSERT_EQ(game->baselines.size(), static_cast<size_t>(NetworkObjectTypeCount));
    for (int type = 0; type < NetworkObjectTypeCount; ++type) {
        SCOPED_TRACE(type);
        PackedDataObject* own = game->getBaseline(type);
        PackedDataObject* kept = server().getBaseline(type);
        if (type == 15)
            continue;
        // A type the server keeps no baseline of has none here either: a
        // delta against nothing differs from one against an empty record.
        ASSERT_EQ(own == nullptr, kept == nullptr);
        // Where the server's record holds values, the client replayed
        // exactly the fields the server recorded.
        if (own && server().getBaselines().getBaselineData(type).getBitCount() > 1) {
            EXPECT_EQ(own->size(), kept->size());
        }
    }
    EXPECT_TRUE(game->getBaseline(15)->empty());
    EXPECT_EQ(game->dayOfYear, 41) << "the game state's record fills the game itself";

    // A delta the server writes against its baseline reads back against
    // the client's.
    server().dayOfYear = 222;
    server().getClock().setHourOfDay(7.5);
    PackedData delta;
    delta.bitMode = true;
    delta.beginDeltaWrite(server().getBaseline(3), false);
    server().getWorldStateRecord().writeWorldState(nullptr, delta);
    delta.endDeltaWrite(true);
    delta.resetPosition();
    delta.beginDeltaRead(game->getBaseline(3), false);
    ASSERT_TRUE(game->readGameState(delta));
    delta.endDeltaRead();
    EXPECT_EQ(game->dayOfYear, 222);
    EXPECT_FLOAT_EQ(game->hourOfDay, 7.5f);

    // A record cut short refuses the answer.
    PackedData cut;
    writeJoinResponse(cut, accepted, [](PackedData& data) { gGame->getBaselines().writeBaselines(data); });
    cut.resize(cut.size() / 2);
    cut.resetPosition();
    ASSERT_TRUE(readMessageId(cut, id));
    EXPECT_FALSE(readJoinResponse(cut, answer, [&](PackedData& data) { return game->readBaselines(data); }));
}

TEST_F(GameClientTest, TheOneGameClientIsTheEntityMirrorsHost)
{
    EXPECT_EQ(gGameClient, game.get());
    EXPECT_EQ(&getEntityClientHost(), static_cast<EntityClientHost*>(game.get()));
    link.reset();
    w.client->setGameLink(nullptr);
    removeGameClientHooks(*game);
    game.reset();
    EXPECT_EQ(gGameClient, nullptr);
    EXPECT_NE(&getEntityClientHost(), nullptr);
}

TEST_F(GameClientTest, AnAttachedEntityIsFoundAmongTheServerMirrorsOnly)
{
    GameClient& g = *game;
    auto* parent = new EntityClient;
    g.setEntity(parent, 10);
    parent->setEntityNumber(10);
    auto* first = new EntityClient;
    auto* second = new EntityClient;
    first->setAttachedTo(10, 2);
    second->setAttachedTo(10, 2);
    g.setEntity(first, 20);
    g.setEntity(second, 30);
    // A client-only entity at the same tag is never an answer.
    EntityClient* local = g.allocateLocalEntity();
    ASSERT_NE(local, nullptr);
    local->setAttachedTo(10, 3);

    EXPECT_EQ(g.findAttachedEntity(parent, 2), first);
    EXPECT_EQ(g.findAttachedEntity(parent, 3), nullptr);
    EXPECT_EQ(g.findAttachedEntity(parent, -1), nullptr);
    EXPECT_EQ(g.findAttachedEntity(nullptr, 2), nullptr);
}

TEST_F(GameClientTest, TheHelmetSettingCountsOnlyForTheLocalPlayer)
{
    GameClient& g = *game;
    ScopedValue<Client*> own(gClient, w.client.get());
    g.bindUserVars();
    EntityClient other;
    other.setEntityNumber(77);
    EXPECT_TRUE(g.drawHelmetFor(nullptr));
    EXPECT_TRUE(g.drawHelmetFor(&other));

    // A player whose entity is number 5.
    w.client->buildFakePlayer();
    ASSERT_NE(w.client->getPlayer(), nullptr);
    EntityClient* player = w.client->getPlayer()->getEntity();
    ASSERT_NE(player, nullptr);
    player->setEntityNumber(5);
    ASSERT_EQ(g.getPlayerEntityIndex(), 5);
    for (const char* value : {"0", "1"}) {
        SCOPED_TRACE(value);
        gUserVarSystem->setVar("ui_drawPlayerHelmet", value);
        EXPECT_EQ(g.drawHelmetFor(player), String(value) == "1");
        EXPECT_TRUE(g.drawHelmetFor(&other));
    }
}

TEST_F(GameClientTest, ASelectedCovenantIsNoneOrAMirror)
{
    GameClient& g = *game;
    ASSERT_NE(g.getCovenant(0, true), nullptr);
    ASSERT_NE(g.getCovenant(1, true), nullptr);
    struct Case {
        int index;
        int selected;
    } cases[] = {{1, 1}, {2, 1}, {-2, 1}, {32, 1}, {0, 0}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        g.setSelectedCovenant(c.index);
        EXPECT_EQ(g.getSelectedCovenant(), c.selected);
    }
}

TEST_F(GameClientTest, JoiningClearsTheCovenantFiltersAndShowsTheGameMenus)
{
    GameClient& g = *game;
    ScopedValue<Client*> own(gClient, w.client.get());
    g.bindUserVars();
    for (int i = 0; i < 32; ++i) {
        gUserVarSystem->setVar(formatString("ui_textImportantRace%d", i), "1");
        gUserVarSystem->setVar(formatString("ui_textIgnoreRace%d", i), "1");
    }
    gUserVarSystem->setVar("ui_textImportantAttack", "0");
    g.onConnect();
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gUserVarSystem->getIntVar(formatString("ui_textImportantRace%d", i)), 0);
        EXPECT_EQ(gUserVarSystem->getIntVar(formatString("ui_textIgnoreRace%d", i)), 0);
    }
    EXPECT_EQ(gUserVarSystem->getIntVar("ui_textImportantAttack"), 0) << "the category filters are the player's";
    EXPECT_EQ(w.hooks.gameMenusShown, 1);
    EXPECT_EQ(w.hooks.textMessagesCleared, 1);
    EXPECT_FALSE(g.fakeGame);

    // The opening screen's join is the fake game; the next real join is not.
    w.hooks.setOpeningScreen(true);
    g.onConnect();
    EXPECT_TRUE(g.fakeGame);
    w.hooks.setOpeningScreen(false);
    g.onConnect();
    EXPECT_FALSE(g.fakeGame);
}

TEST_F(GameClientTest, TheFirstSnapshotRunsTheStartLinesOnceAndRevealsAnAutoMappedLevel)
{
    GameClient& g = *game;
    ScopedValue<Client*> own(gClient, w.client.get());
    std::vector<String> ran;
    gCommandSystem->registerCommand(
        "testStartLine", [&](const CommandArgs& args) { ran.push_back(args[0]); }, "s", "word", "", false,
        CommandInterface);
    gCommandSystem->registerCommand(
        "testNotForMenus", [&](const CommandArgs&) { ran.push_back("not for menus"); }, "", "", "", false, 0);
    w.hooks.startGameCommands = {"testStartLine first", "testNotForMenus", "testStartLine second"};
    ASSERT_NE(gWorld->getLevel(0), nullptr);
    ASSERT_TRUE(gWorld->getLevel(0)->hasAutoMap()) << "the shipped town maps itself";
    // What the profile unlocked before is no longer new once a game starts.
    auto profile = std::make_unique<UserProfile>();
    profile->addUnlock("Earlier");
    UserProfile& user = *profile;
    g.setCurrentUser(std::move(profile));

    g.applySnapshot({});
    EXPECT_TRUE(g.gameStarted);
    EXPECT_EQ(ran, (std::vector<String>{"first", "second"}));
    EXPECT_EQ(w.hooks.worldMapResets, 1);
    EXPECT_EQ(w.hooks.revealedLevels, std::vector<int>{0});
    EXPECT_TRUE(user.newUnlocks.empty());
    EXPECT_TRUE(user.isUnlocked("Earlier"));

    user.addUnlock("During");
    g.applySnapshot({});
    EXPECT_EQ(ran.size(), 2u) << "only a game's first snapshot";
    EXPECT_EQ(w.hooks.revealedLevels.size(), 1u);
    EXPECT_EQ(user.newUnlocks, (Array<String>{"During"}));
    g.deleteCurrentUser();
}

TEST_F(GameClientTest, ANewRecruitQuestOffersTheRecruitHint)
{
    ScopedValue<Client*> own(gClient, w.client.get());
    DatabaseEntry* recruit = gDatabase->findEntry("QuestRecruit", String(), DbTypeQuest);
    DatabaseEntry* other = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
    ASSERT_NE(recruit, nullptr);
    ASSERT_NE(other, nullptr);
    std::vector<std::unique_ptr<Quest>> owned;
    for (DatabaseEntry* definition : {other, recruit, other}) {
        owned.push_back(std::make_unique<Quest>());
        owned.back()->QuestBase::start(3, 7u, definition, Time(), 0, nullptr);
    }
    ASSERT_EQ(owned[1]->questType, QuestTypeRecruit);
    auto sendList = [&](size_t count) {
        server().getQuestBoard().quests.clear();
        for (size_t i = 0; i < count; ++i)
            server().getQuestBoard().quests.push_back(owned[i].get());
        PackedData data;
        server().getWorldStateRecord().writeWorldState(nullptr, data);
        data.resetPosition();
        const bool read = game->readGameState(data);
        server().getQuestBoard().quests.clear();
        return read;
    };
    struct Step {
        size_t quests;
        size_t hints; // "Recruit" offers so far
    } steps[] = {
        {1, 0}, // no recruit quest
        {3, 1}, // the recruit quest is new
        {3, 1}, // the same list again: nothing new
        {2, 2}, // one fewer: every mirror is made again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.quests);
        ASSERT_TRUE(sendList(step.quests));
        EXPECT_EQ(std::count(w.hooks.hints.begin(), w.hooks.hints.end(), String("Recruit")),
                  static_cast<long>(step.hints));
    }
}

TEST_F(GameClientTest, APrecacheNameOfAKindWithoutALoaderRequestsNothing)
{
    DatabaseEntry* settings = gDatabase->findEntry("GameSystem");
    ASSERT_NE(settings, nullptr);
    const size_t fonts = game->getPrecachedResources().size();
    struct Case {
        const char* name;
        size_t added; // handles held so far beyond the fonts'
    } cases[] = {
        {"Textures/none.nosuchkind", 0},
        {"Sounds/none", 0},
        {"Models/Triggers/plate.mdl", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int logged = static_cast<int>(w.world.log().lines().size());
        settings->setKey("precache", c.name);
        game->loadSettings();
        EXPECT_EQ(game->getPrecachedResources().size(), fonts + c.added);
        EXPECT_EQ(static_cast<int>(w.world.log().lines().size()), logged);
    }
    settings->setKey("precache", "");
}

} // namespace
