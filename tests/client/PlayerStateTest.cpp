// The local player's own state from the server: a record written by the
// server's player reads back into the same values, whole (in process) and
// as bit-packed deltas; the reactions to what changed (level, reputation,
// kills per death, the trade wait, the no-saving flag, the shared-stash
// guard); a record that is cut short changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerStateRecord.h"
#include "client/quests/QuestClient.h"
#include "core/PackedDataObject.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/GateInfoList.h"
#include "shared/items/ItemBase.h"
#include "shared/quests/QuestRecord.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace player_state_test {

namespace {

// A player whose seams note what they were asked.
class NotingPlayer : public PlayerClient {
  public:
    void showHint(const String& name, bool) override { hints.push_back(name); }
    void saveOnNoSavingChange() override { ++saves; }
    void showTradeMenu(bool open) override { tradeMenus.push_back(open); }
    // Counts the hints of exactly this name since the player was made. The numbers are running
    // totals, so a test can tell a hint shown once from one repeated by each record.
    int count(const String& hint) const
    {
        int n = 0;
        for (const String& h : hints)
            n += h == hint ? 1 : 0;
        return n;
    }
    std::vector<String> hints;
    std::vector<bool> tradeMenus;
    int saves = 0;
};

// The interface's menus as the player's state reaches them.
class MenuHooks : public ClientHooks {
  public:
    // Quests is the one menu that can exist, and withQuests turns even that off. A menu without an
    // entry here is reported as missing.
    bool hasMenu(const String& name) override { return name == "Quests" && withQuests; }
    bool isMenuVisible(const String& name) override { return name == "Quests" && questsShown; }
    // The call is only noted. questsShown stays as the test set it, so isMenuVisible gives the
    // same answer before and after a show or a hide.
    void showMenu(const String& name) override { events.push_back("show " + name); }
    void hideMenu(const String& name) override { events.push_back("hide " + name); }
    void runMenuCommand(const String& menu, const String& line) override
    {
        events.push_back(menu + ": " + line);
    }
    void selectMenuWidget(const String& menu, const String& widget) override
    {
        // The variable is read at the moment of the call, so the event also proves that
        // SelectedActiveQuest was set before the widget was selected.
        events.push_back(menu + " selects " + widget + " with SelectedActiveQuest " +
                         gUserVarSystem->getStringVar("SelectedActiveQuest"));
    }

    std::vector<String> events;
    bool withQuests = true;
    bool questsShown = false;
};

// A player whose saves note the no-saving flag they found.
class SavingPlayer : public PlayerClient {
  public:
    // The flag is read when the save happens and not when it was asked for, so the list shows
    // which state would have reached the disk.
    void saveOnNoSavingChange() override { savedFlags.push_back(hasPlayerFlag(PlayerFlagInEscapePod)); }
    std::vector<bool> savedFlags;
};

// Joins a server world with one player to a client game in the same process. Tests change the
// server's player, pass its record to a client player through send and look at what arrived.
class PlayerStateTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        game = std::make_unique<GameClient>();
        // The hooks lead from the player's state to this game, for instance to its music. They
        // refer to the object, so they are removed before it is destroyed.
        installGameClientHooks(*game);
        // The client game holds the baselines a join brings, so that the
        // items of a bit-packed record are read against what the server
        // wrote them against.
        gGame->getBaselines().createBaselines();
        // Written by the server's game and read by the client's, as a join would do. The position
        // goes back to the start in between, because writing leaves it at the end.
        PackedData joined;
        gGame->getBaselines().writeBaselines(joined);
        joined.resetPosition();
        ASSERT_TRUE(game->readBaselines(joined));
        server = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override
    {
        PackedDataObject::releaseToPool(serverKept);
        PackedDataObject::releaseToPool(clientKept);
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // client game yet.
        if (game)
            removeGameClientHooks(*game);
        game.reset();
    }

    // One record of the server player, read by the client player: whole in
    // byte mode, or bit-packed against the records both ends kept last.
    bool send(PlayerClient& client, bool bitPacked)
    {
        PackedData data;
        data.bitMode = bitPacked;
        // The record is written against the last one the server kept. On a first send that is
        // null, so there is nothing to leave out.
        data.beginDeltaWrite(serverKept, false);
        server->writeState(data);
        data.endDeltaWrite(true);
        if (bitPacked) {
            PackedDataObject::releaseToPool(serverKept);
            // The written object leaves the buffer and becomes the base of the next delta. The old
            // base has gone back to the pool just before, so one object is held at a time.
            serverKept = data.takeObject();
        }
        data.resetPosition();
        // The client reads against its own kept record. Both ends must hold the same one, or a
        // value left out as unchanged would be filled in wrongly.
        data.beginDeltaRead(clientKept, false);
        const bool read = client.readPlayerState(data);
        data.endDeltaRead();
        // Only a record that was read becomes the client's new base. In byte mode neither end
        // keeps anything, and each send stands alone.
        if (bitPacked && read) {
            PackedDataObject::releaseToPool(clientKept);
            clientKept = data.takeObject();
        }
        // Reading beyond the end of the data also counts as a failure, even if the player reported
        // success.
        return read && !data.hasFailed();
    }

    ServerTestWorld world;
    std::unique_ptr<GameClient> game;
    ::TestPlayer* server = nullptr;
    // The records the two ends kept last, held by the fixture until released to the pool. They
    // belong to one client: a test that goes on with a new client has to release both and set them
    // to null together.
    PackedDataObject* serverKept = nullptr;
    PackedDataObject* clientKept = nullptr;
};

TEST_F(PlayerStateTest, ARecordOfTheServerPlayerReadsBackIntoTheSameValues)
{
    DatabaseEntry* questEntry = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
    ASSERT_NE(questEntry, nullptr);
    DatabaseEntry* swordEntry = gDatabase->findEntry("WeaponSword1");
    ASSERT_NE(swordEntry, nullptr);

    // Both forms use the same server player but a new client each. What the first pass puts into
    // the inventory and the quest slot is therefore taken back at the end of the loop.
    for (bool bitPacked : {false, true}) {
        SCOPED_TRACE(bitPacked ? "bit-packed deltas" : "whole, in process");
        NotingPlayer client;
        // A first record of the player as it joined, then one with
        // everything changed.
        ASSERT_TRUE(send(client, bitPacked));

        Player& s = *server;
        s.setEntityName("Vera");
        s.setStat(StatMoney, 1234);
        s.setStat(StatSkill5, 3);
        s.setStat(StatReputationPointsNeeded, 900);
        s.funStats.set(CharacterFunStatKills, 7);
        s.funStats.set(CharacterFunStatDeaths, 2);
        s.playerGatePosition = Position(1, Vector2(10.0f, 20.0f));
        s.tradeCount = 5;
        s.petStance = 2;
        s.boundGate = 3;
        s.playerFlags[PlayerFlagHardcore] = true;
        // One flag for each level of the world. The client's list has to arrive with the same
        // length, not just with the same marks.
        s.visitedLevels.assign(static_cast<size_t>(gWorld->getNumLevels()), false);
        s.visitedLevels[1] = true;
        s.knownGates.build();
        ASSERT_GT(s.knownGates.getCount(), 0);
        s.knownGates.records[0]->known = true;
        // The qualified call runs QuestBase's own start, whatever Quest may override. The 2 and
        // the 77 come back below as the quest's level and seed.
        s.quests[0]->QuestBase::start(2, 77u, questEntry, Time(), 0, nullptr);
        ItemBase* sword = SpawnSystem::newItem(swordEntry);
        ASSERT_NE(sword, nullptr);
        s.getInventory()->setItem(InventoryGroupIndexMain, 0, sword, false, true);
        ASSERT_TRUE(send(client, bitPacked));

        EXPECT_EQ(client.getEntityNumber(), s.getEntityNumber());
        EXPECT_EQ(client.getEntityName(), "Vera");
        EXPECT_EQ(client.stats.get(StatMoney), 1234);
        EXPECT_EQ(client.stats.get(StatSkill5), 3);
        EXPECT_EQ(client.stats.get(StatReputationPointsNeeded), 900);
        EXPECT_EQ(client.stats.get(StatLevel), s.getStat(StatLevel));
        EXPECT_EQ(client.funStats.get(CharacterFunStatKills), 7);
        // Worked out from the other two stats, as the test sets no such value on the server: 7
        // kills over 2 deaths give 3 in whole numbers.
        EXPECT_EQ(client.funStats.get(CharacterFunStatKillsPerDeath), 3);
        EXPECT_EQ(client.playerGatePosition.level, 1);
        EXPECT_FLOAT_EQ(client.playerGatePosition.x, 10.0f);
        EXPECT_FLOAT_EQ(client.playerGatePosition.y, 20.0f);
        // The raid gate was not set, and a level of -1 stands for no position.
        EXPECT_EQ(client.raidGatePosition.level, -1);
        // The two ends name these fields differently: tradeCount arrives as tradeId, petStance as
        // petMode and boundGate as boundGateLevel.
        EXPECT_EQ(client.tradeId, 5);
        EXPECT_EQ(client.petMode, 2);
        EXPECT_EQ(client.boundGateLevel, 3);
        EXPECT_TRUE(client.hasPlayerFlag(PlayerFlagHardcore));
        EXPECT_EQ(client.playerFlags.size(), static_cast<size_t>(PlayerFlagCount));
        ASSERT_EQ(client.levelsVisited.size(), s.visitedLevels.size());
        EXPECT_TRUE(client.levelsVisited[1]);
        ASSERT_GT(client.knownGates->getCount(), 0);
        // The flag is found at the same index on both sides, so the client's gates must be listed
        // in the server's order.
        EXPECT_TRUE(client.knownGates->records[0]->known);
        ASSERT_NE(client.questSlots[0], nullptr);
        EXPECT_EQ(client.questSlots[0]->seed, 77u);
        EXPECT_EQ(client.questSlots[0]->questLevel, 2);
        // An empty quest slot still holds a quest object. It has to be asked whether it is valid,
        // because a null check would not tell.
        EXPECT_FALSE(client.questSlots[1]->isValid());
        EXPECT_EQ(client.count("DynamicWorld"), 1) << "the new quest in slot 0";
        const ItemBase* mirrored = client.getClientInventory()->getItem(InventoryGroupIndexMain, 0);
        ASSERT_NE(mirrored, nullptr);
        // The client has an item of its own, so the two are compared by database entry. Both ends
        // share one database here, which makes equal entries equal pointers.
        EXPECT_EQ(mirrored->getDatabaseEntry(), sword->getDatabaseEntry());
        EXPECT_TRUE(client.isTradeWaiting()) << "a new trade revision waits 2 s";

        // Taken back for the other form.
        s.getInventory()->setItem(InventoryGroupIndexMain, 0, nullptr, false, true);
        // The inventory slot was emptied just before, so nothing in the inventory points at the
        // sword when it is deleted.
        delete sword;
        s.quests[0]->clear();
        PackedDataObject::releaseToPool(serverKept);
        PackedDataObject::releaseToPool(clientKept);
        // The next client has read nothing yet, so both ends must start again without a base. The
        // pointers are cleared because their objects are back in the pool.
        serverKept = clientKept = nullptr;
    }
}

// The server's combat music reaches the client game's music choice: the
// track of the monster the player fights, at the volume the fight gives it,
// and none once the fight has cooled down.
TEST_F(PlayerStateTest, TheCombatMusicOfTheFightReachesTheClientGamesMusic)
{
    MonsterType* moth = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(moth, nullptr);
    auto* monster = new Actor;
    monster->setMonsterType(moth, 4, false);
    // On the player's level and 5 units away from where the player was placed.
    monster->setPosition(Position(1, Vector2(105.0f, 100.0f)));
    ASSERT_NE(world.game().getEntityTable().addEntity(monster), -1);
    const DatabaseEntry* battle = gDatabase->findEntry("MusicBattle");
    ASSERT_NE(battle, nullptr);

    for (bool bitPacked : {false, true}) {
        SCOPED_TRACE(bitPacked ? "bit-packed deltas" : "whole, in process");
        NotingPlayer client;
        ASSERT_TRUE(send(client, bitPacked));
        // An id of -1 together with an empty name means that the server asks for no track.
        EXPECT_EQ(game->music.musicEntryId, -1) << "no fight, no track";
        EXPECT_TRUE(game->music.musicName.empty());

        // Three hits from the monster and one think are enough to bring up its battle track. The
        // server's own state is checked first, so a failure further down lies in the transfer.
        for (int i = 0; i < 3; ++i)
            server->handleDamageTaken(1, monster, false, false);
        server->think(0.1f);
        ASSERT_EQ(server->getMusicState().getCurrentEntry(), battle);
        ASSERT_TRUE(send(client, bitPacked));
        EXPECT_EQ(game->music.musicEntryId, battle->getId());
        EXPECT_EQ(game->music.musicName, battle->getString("Music"));
        EXPECT_FLOAT_EQ(game->music.musicVolume, server->getMusicState().getVolume());
        // Two volumes of zero would also be equal, so the volume has to be above zero as well.
        EXPECT_GT(game->music.musicVolume, 0.0f);

        // The intensity decays below the track's low threshold.
        for (int i = 0; i < 40 && server->getMusicState().getCurrentEntry(); ++i)
            server->think(0.5f);
        // The loop runs for at most 40 steps of 0.5 s, which is 20 s, and ends as soon as the
        // track is gone. This check tells a track that ended from one that outlasted the loop.
        ASSERT_EQ(server->getMusicState().getCurrentEntry(), nullptr);
        ASSERT_TRUE(send(client, bitPacked));
        // The end of the fight has to be sent too: the id, the name and the volume all go back to
        // their empty values instead of keeping the last track.
        EXPECT_EQ(game->music.musicEntryId, -1);
        EXPECT_TRUE(game->music.musicName.empty()) << "the frame falls back on its own music";
        EXPECT_FLOAT_EQ(game->music.musicVolume, 0.0f);

        PackedDataObject::releaseToPool(serverKept);
        PackedDataObject::releaseToPool(clientKept);
        serverKept = clientKept = nullptr;
    }
}

TEST_F(PlayerStateTest, LevelReputationAndKillsPerDeathReactToChangesOnly)
{
    // One record to send and what the client must show after it. The hint counts are totals since
    // the client was made, so a row that repeats the number above it expects no new hint.
    struct Step {
        const char* what;
        int level;
        int reputationPoints;
        int reputationNeeded;
        int kills;
        int deaths;
        int levelUps;    // "LevelUp" hints so far
        int reputations; // "Reputation" hints so far
        int killsPerDeath;
    };
    // The first record sets the level without a hint, since there was no earlier level to rise
    // from. New points needed are no gain in reputation, but new points are. Without deaths the 7
    // kills stand as they are, and with 2 deaths they become 3.
    const Step steps[] = {
        {"a first record at level 1", 1, 0, 0, 0, 0, 0, 0, 0},
        {"level 1 to 2", 2, 0, 0, 0, 0, 1, 0, 0},
        {"level 2 again", 2, 0, 0, 0, 0, 1, 0, 0},
        {"only the points needed change", 2, 0, 500, 0, 0, 1, 0, 0},
        {"the points change", 2, 40, 500, 0, 0, 1, 1, 0},
        {"kills without deaths", 2, 40, 500, 7, 0, 1, 1, 7},
        {"kills over two deaths", 2, 40, 500, 7, 2, 1, 1, 3},
    };
    for (bool bitPacked : {false, true}) {
        SCOPED_TRACE(bitPacked ? "bit-packed deltas" : "whole, in process");
        NotingPlayer client;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            // Each row sets all five values, so the second pass begins at level 1 again although
            // the first one left the server's player at level 2.
            server->setStat(StatLevel, step.level);
            server->setStat(StatReputationPoints, step.reputationPoints);
            server->setStat(StatReputationPointsNeeded, step.reputationNeeded);
            server->funStats.set(CharacterFunStatKills, step.kills);
            server->funStats.set(CharacterFunStatDeaths, step.deaths);
            ASSERT_TRUE(send(client, bitPacked));
            EXPECT_EQ(client.count("LevelUp"), step.levelUps);
            EXPECT_EQ(client.count("Reputation"), step.reputations);
            EXPECT_EQ(client.funStats.get(CharacterFunStatKillsPerDeath), step.killsPerDeath);
        }
        PackedDataObject::releaseToPool(serverKept);
        PackedDataObject::releaseToPool(clientKept);
        // Cleared together with the release, so that the bit-packed pass and its new client begin
        // without a base.
        serverKept = clientKept = nullptr;
    }
}

TEST_F(PlayerStateTest, EachChangeOfTheNoSavingFlagSavesExceptForAPlayerThatNeverSaves)
{
    for (bool neverSaves : {false, true}) {
        SCOPED_TRACE(neverSaves ? "the baseline player" : "the local player");
        NotingPlayer client;
        // Set before the first record, so the player counts as one that never saves from the
        // beginning.
        client.savingDisabled = neverSaves;
        server->playerFlags[PlayerFlagInEscapePod] = false;
        ASSERT_TRUE(send(client, false));
        server->playerFlags[PlayerFlagInEscapePod] = true;
        ASSERT_TRUE(send(client, false));
        // The same flag once more. The record is taken in, but an unchanged flag must not lead to
        // a save.
        ASSERT_TRUE(send(client, false));
        server->playerFlags[PlayerFlagInEscapePod] = false;
        ASSERT_TRUE(send(client, false));
        // The second change came within the second after the first save.
        client.think(PlayerClient::noSavingSaveSeconds);
        // The flag turned on and off again, which makes two changes. The first is saved at once
        // and the second after the wait, so a saving player comes to 2.
        EXPECT_EQ(client.saves, neverSaves ? 0 : 2);
    }
}

TEST_F(PlayerStateTest, WithoutItsSharedStashOnlyARealPlayerTripsTheGuardAndTheGameGoesOn)
{
    // The rule is switched on for this test and goes back to its former value when the guard
    // leaves the scope.
    ScopedValue<bool> stash(gGameRules->useSharedStash, true);
    const char* guard = "Shared stash not loaded correctly";
    NotingPlayer baseline;
    // With saving disabled the player counts as a baseline and not as a real one, and the log must
    // stay without the message.
    baseline.savingDisabled = true;
    server->setStat(StatMoney, 55);
    ASSERT_TRUE(send(baseline, false));
    EXPECT_EQ(world.log().countContaining(guard), 0);

    NotingPlayer real;
    ASSERT_TRUE(send(real, false));
    // A second record meets the same missing stash, but the message still stands in the log just
    // once.
    ASSERT_TRUE(send(real, false));
    EXPECT_EQ(world.log().countContaining(guard), 1);
    EXPECT_EQ(real.stats.get(StatMoney), 55) << "the record is still taken in";
}

TEST_F(PlayerStateTest, ATradePartnerOpensAndClosesTheTradeMenuOnChangesOnly)
{
    NotingPlayer client;
    ::TestPlayer* other = world.addPlayer(Position(1, Vector2(120.0f, 100.0f)));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(send(client, false));
    // The server holds a pointer to the partner. What reaches the client is the partner's entity
    // number, with -1 for none.
    server->tradePartner = other;
    ASSERT_TRUE(send(client, false));
    ASSERT_TRUE(send(client, false));
    EXPECT_EQ(client.tradePartner, other->getEntityNumber());
    server->tradePartner = nullptr;
    ASSERT_TRUE(send(client, false));
    EXPECT_EQ(client.tradePartner, -1);
    // Four records were sent but only two changed the partner, so the menu opened once and closed
    // once. The repeated record adds nothing.
    EXPECT_EQ(client.tradeMenus, (std::vector<bool>{true, false}));
}

TEST_F(PlayerStateTest, ARecordNamingWhatCannotBeIsRefusedWhole)
{
    NotingPlayer client;
    server->setStat(StatMoney, 10);
    ASSERT_TRUE(send(client, false));
    const int ownIndex = client.getEntityNumber();
    // Changed on the server after the good record. If a refused record were taken in even in part,
    // the client's money would move from 10 to 99.
    server->setStat(StatMoney, 99);

    // An entityIndex of -2 means that the index stays as the server wrote it, and a null model
    // leaves the server's model alone.
    struct Case {
        const char* what;
        int entityIndex;
        const char* model;
    };
    const Case cases[] = {
        {"an entity index beyond the table", 5000, nullptr},
        {"an entity index below -1", -7, nullptr},
        {"a model outside the asset folder", -2, "../../outside.mdl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model stays on the server's player for the following rounds, so this case comes
        // last. A later one would be refused for its model and prove nothing about its index.
        if (c.model)
            server->setModel(c.model);
        PackedData data;
        server->writeState(data);
        if (c.entityIndex != -2) {
            // The index is the record's first value, four bytes in process.
            const int32_t index = c.entityIndex;
            // Overwrites the value in the finished record, because the server's player would write
            // its real number.
            std::memcpy(data.getData(), &index, sizeof index);
        }
        data.resetPosition();
        EXPECT_FALSE(client.readPlayerState(data));
        EXPECT_EQ(client.stats.get(StatMoney), 10);
        EXPECT_EQ(client.getEntityNumber(), ownIndex);
    }
}

TEST_F(PlayerStateTest, AModelMissingHereIsNotTakenAndTheRecordStillIs)
{
    // Loading a model file that is not here ends the program when it is
    // drawn: the name is passed over, the rest of the record taken in.
    NotingPlayer client;
    ASSERT_TRUE(send(client, false));
    // Remembered from a record that was accepted, as the name that must survive the next one.
    const String model = client.getModelName();
    server->setStat(StatMoney, 42);
    PackedData data;
    server->writeState(data);
    data.resetPosition();
    PlayerStateRecord record;
    // Reading and applying are separate steps: this one only fills the record. That lets the test
    // swap the model name in between, after the reader's own checks.
    ASSERT_TRUE(client.readPlayerStateRecord(data, record));
    record.modelName = "Ship/notShipped.mdl";
    client.applyPlayerState(record);
    EXPECT_EQ(client.getModelName(), model);
    EXPECT_EQ(client.stats.get(StatMoney), 42);
}

TEST_F(PlayerStateTest, AGateTheWorldsListLacksKeepsTheRecordInStep)
{
    // The server remembers a gate it found outside the list the world
    // gives both ends; the flags travel without a count in process.
    server->knownGates.build();
    const int listed = server->knownGates.getCount();
    // Gate 99 on the world's last level is not in the list, so marking it adds a record of its own
    // and the count rises by one.
    server->knownGates.setKnownByLevel(gWorld->getNumLevels() - 1, 99, true, true);
    ASSERT_EQ(server->knownGates.getCount(), listed + 1);
    // Two values that must still arrive correctly. They would show a reader that took a different
    // number of gate flags than the server wrote.
    server->petStance = 2;
    server->boundGate = 4;
    // Nothing is released between the passes. The first one is in byte mode and keeps no record,
    // so the bit-packed pass still begins without a base.
    for (bool bitPacked : {false, true}) {
        SCOPED_TRACE(bitPacked ? "bit-packed deltas" : "whole, in process");
        NotingPlayer client;
        ASSERT_TRUE(send(client, bitPacked));
        // The extra gate is dropped on the client, which keeps to the gates of the world's own
        // list.
        EXPECT_EQ(client.knownGates->getCount(), listed);
        EXPECT_EQ(client.petMode, 2);
        EXPECT_EQ(client.boundGateLevel, 4);
    }
}

TEST_F(PlayerStateTest, ARecordCutShortChangesNothing)
{
    NotingPlayer client;
    server->setStat(StatMoney, 10);
    ASSERT_TRUE(send(client, false));
    server->setStat(StatMoney, 99);
    server->setEntityName("Changed");
    PackedData whole;
    server->writeState(whole);
    // Half the record leaves out many values, and the second length lacks a single byte. Even that
    // one byte is enough for a refusal.
    for (int keep : {whole.getSize() / 2, whole.getSize() - 1}) {
        SCOPED_TRACE(keep);
        PackedData cut;
        cut.writeBytes(whole.getData(), keep);
        cut.resetPosition();
        EXPECT_FALSE(client.readPlayerState(cut));
        EXPECT_TRUE(cut.hasFailed());
        // The values in front of the cut could be read well enough. They must not reach the player
        // before the whole record has been read.
        EXPECT_EQ(client.stats.get(StatMoney), 10);
        EXPECT_NE(client.getEntityName(), "Changed");
    }
}

} // namespace

}  // namespace player_state_test

namespace player_state_test {

namespace {

// Follows a new quest through the player, the client and its hooks to the menu calls. Slot 3 gives
// both the widget name Quest3 and the variable's value 3.
TEST_F(PlayerStateTest, ANewAutoShownQuestSelectsItsSlotInTheQuestsMenu)
{
    DatabaseEntry* questEntry = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
    ASSERT_NE(questEntry, nullptr);
    QuestDefinition* definition = gGameRules->findQuestDefinition(questEntry);
    ASSERT_NE(definition, nullptr);
    // The definition is shared with the rest of the rules, so the change is undone when the test
    // ends.
    ScopedValue<bool> autoShow(definition->autoShowQuest, true);
    // A hidden menu is shown first and a visible one is not shown again. In both cases the old
    // selection is cleared before the new slot is selected. Without the menu there are no calls at
    // all.
    const struct {
        const char* what;
        bool withQuests;
        bool questsShown;
        std::vector<String> events;
    } cases[] = {
        {"the menu hidden",
         true,
         false,
         {"show Quests", "Quests: menuCommand unselectAll", "Quests selects Quest3 with SelectedActiveQuest 3"}},
        {"the menu shown",
         true,
         true,
         {"Quests: menuCommand unselectAll", "Quests selects Quest3 with SelectedActiveQuest 3"}},
        {"no such menu", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuHooks hooks;
        hooks.withQuests = c.withQuests;
        hooks.questsShown = c.questsShown;
        Client client;
        client.setHooks(&hooks);
        // Declared after the client, so gClient is restored before the client it points at is
        // destroyed.
        ScopedValue<Client*> current(gClient, &client);
        // Emptied for each case, so that a 3 left over from the case before cannot pass for a new
        // selection.
        gUserVarSystem->setVar("SelectedActiveQuest", "");
        PlayerClient player;
        player.savingDisabled = true;
        // A record without the quest comes first. The quest in the next record is then new
        // compared with it.
        ASSERT_TRUE(send(player, false));
        server->quests[3]->QuestBase::start(2, 78u, questEntry, Time(), 0, nullptr);
        ASSERT_TRUE(send(player, false));
        ASSERT_TRUE(send(player, false));
        EXPECT_EQ(hooks.events, c.events) << "once, for the new quest only";
        // The server's player is shared by the cases. With the quest still in its slot, the next
        // case's first record would already carry it.
        server->quests[3]->clear();
        client.setHooks(nullptr);
    }
}

// Uses a plain PlayerClient, so its real showTradeMenu runs and the calls arrive at the client's
// hooks under the menu's name.
TEST_F(PlayerStateTest, ATradePartnerShowsTheTradeMenuAndItsEndHidesIt)
{
    MenuHooks hooks;
    Client client;
    client.setHooks(&hooks);
    ScopedValue<Client*> current(gClient, &client);
    PlayerClient player;
    player.savingDisabled = true;
    ::TestPlayer* other = world.addPlayer(Position(1, Vector2(120.0f, 100.0f)));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(send(player, false));
    server->tradePartner = other;
    ASSERT_TRUE(send(player, false));
    server->tradePartner = nullptr;
    ASSERT_TRUE(send(player, false));
    EXPECT_EQ(hooks.events, (std::vector<String>{"show TradeItems", "hide TradeItems"}));
    client.setHooks(nullptr);
}

TEST_F(PlayerStateTest, ANoSavingFlagFlippedEverySnapshotSavesOnceASecondEndingInTheLastState)
{
    SavingPlayer client;
    ASSERT_TRUE(send(client, false));
    const float snapshotSeconds = 0.05f;
    bool flag = false;
    // The flag flips with each of the 40 records, and 40 steps of 0.05 s make 2 s. Starting from
    // false, it is true after the first and false after the last.
    for (int snapshot = 0; snapshot < 40; ++snapshot) {
        flag = !flag;
        server->playerFlags[PlayerFlagInEscapePod] = flag;
        ASSERT_TRUE(send(client, false));
        client.think(snapshotSeconds);
    }
    // Time without further records, so that a save still held back by the one-second wait can take
    // place.
    client.think(PlayerClient::noSavingSaveSeconds);
    client.think(PlayerClient::noSavingSaveSeconds);
    ASSERT_FALSE(client.savedFlags.empty());
    // With the first save at once and then at most one a second, 2 s leave room for about three
    // saves, where saving on each change would give 40.
    EXPECT_LE(client.savedFlags.size(), 3u);
    EXPECT_EQ(client.savedFlags.back(), flag) << "the last state is on disk";
    EXPECT_EQ(client.savedFlags.front(), true) << "the first change saves at once";
}

} // namespace

}  // namespace player_state_test
