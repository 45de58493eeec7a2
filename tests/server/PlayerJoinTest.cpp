// The join record a connecting client sends, written field by field as a
// client writes it and read by a new server player: the returning and the
// new character, the world identity, the carried gates, and the records a
// hostile client may send.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "PlayerTestHelpers.h"
#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const char* const refusedKey = "JoinRecordRefused";
const char* const droppedKey = "NewCharacterItemsDropped";

// What the client knows of its character and writes into the record.
struct ClientCharacter {
    // Reads the world and the rules through their globals, so a ClientCharacter can be made only
    // after the world. Its defaults describe a returning character of that same world. A test then
    // changes just the field it is about.
    ClientCharacter()
    {
        // The mode is set before build(), so the carried list is built in it. The known list keeps
        // the default mode.
        carried.sectionMode = true;
        known.build();
        carried.build();
        flags.assign(PlayerFlagCount, false);
        visited.assign(gWorld->getNumLevels(), false);
        worldSizeId = gWorld->getWorldSizeEntryId();
        worldSeed = gWorld->getSeed();
        worldInstance = gWorld->getInstanceNumber();
        classId = gGameRules->getCharacterClassIndex("ClassFighterPilot");
        // The statistics of a character that has played a while.
        Player model;
        // The numbers start from those of a fresh Player, so a statistic the test does not care
        // about holds an ordinary value and cannot be the reason for a refusal.
        stats.resize(StatNum);
        for (int stat = 0; stat < StatNum; ++stat)
            stats[stat] = model.getStat(static_cast<CharacterStat>(stat));
        stats[StatLevel] = 7;
        stats[StatMoney] = 1234;
        stats[StatBaseStrength] = 30;
        // The class and the hull stand in the record twice, as fields of their own and among the
        // statistics. Both places get the same value here.
        stats[StatClass] = classId;
        stats[StatHull] = -1;
        funStats.assign(CharacterFunStatCount, 0);
        funStats[CharacterFunStatDeaths] = 4;
    }

    // An item of the entry in (group, slot) of the inventory the record
    // carries.
    void carry(const char* entry, int group, int slot)
    {
        ItemBase* item = SpawnSystem::newItem(gDatabase->findEntry(entry));
        // A fatal check in a helper leaves only the helper. The test itself goes on without the
        // item.
        ASSERT_NE(item, nullptr) << entry;
        inventoryOwner.getInventory()->setItem(group, slot, item, false, true);
    }

    // The record has no tags or names: the reader knows a field by its place alone. A field added,
    // dropped or resized here shifts everything behind it, so the order and the widths must match
    // readJoinRecord. The first bool tells a returning character from a new one.
    void writeReturning(PackedData& out) const
    {
        out.writeBool(true);
        out.writeString(name);
        out.writeInt(maxHealth, 32);
        out.writeInt(health, 32);
        out.writeInt(skillTree1, 32);
        out.writeInt(skillTree2, 32);
        out.writeInt(classId, 32);
        out.writeInt(hullId, 32);
        out.writeUnsigned(characterId, 32);
        for (int value : stats)
            out.writeInt(value, 32);
        for (int value : funStats)
            out.writeInt(value, 32);
        writeInventory(out);
        // Ten empty quest records.
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            Quest().QuestBase::writePackedData(out, false);
        out.writeBitArray(flags);
        out.writeBool(gatesFollow);
        if (gatesFollow) {
            writePosition(out, playerGate, true, true);
            writePosition(out, raidGate, true, true);
            out.writeBitArray(visited);
        }
        // These three numbers together identify the world the record comes from. A difference in
        // one of them is enough to make the character a newcomer to the world.
        out.writeInt(worldSizeId, 32);
        out.writeUnsigned(worldSeed, 32);
        out.writeUnsigned(worldInstance, 32);
        out.writeBool(listsFollow);
        // When the bool is true, the known list, the carried list and the recruits follow. When it
        // is false, the carried list may still follow, and nothing in the stream announces it: the
        // reader decides by the setting carryGatesToNextWorld. A test that sets carriedFollows
        // must therefore set the rule to match. The casts are there because writeKnown cannot be
        // called on a const list.
        if (listsFollow) {
            const_cast<GateInfoList&>(known).writeKnown(out);
            const_cast<GateInfoList&>(carried).writeKnown(out);
            out.writeIntArray(recruits);
        } else if (carriedFollows) {
            const_cast<GateInfoList&>(carried).writeKnown(out);
        }
        out.writeBool(positionFollows);
        if (positionFollows)
            writePosition(out, position, true, true);
    }

    // A new character sends no health, statistics, quests, gates or world numbers. What follows
    // its inventory is the list of skill pairs and sixteen options, which are told apart by
    // position.
    void writeNew(PackedData& out) const
    {
        out.writeBool(false);
        out.writeString(name);
        out.writeInt(skillTree1, 32);
        out.writeInt(skillTree2, 32);
        out.writeInt(classId, 32);
        out.writeUnsigned(characterId, 32);
        writeInventory(out);
        // The setting decides whether the pairs are in the record at all, and writer and reader
        // have to see the same value. The count is in pairs, not numbers: {StatSkill3, 2} writes 1
        // and then the two values.
        if (gGameRules->useNewCharSkillBonuses) {
            out.writeInt(static_cast<int>(skillPairs.size() / 2), 32);
            for (int value : skillPairs)
                out.writeInt(value, 32);
        }
        for (bool option : options)
            out.writeBool(option);
    }

    PackedData record(bool returning) const
    {
        PackedData out;
        // Bit mode has to be on before the first field is written. The position is reset at the
        // end so that the reader starts at the first field and not behind the last.
        out.bitMode = true;
        if (returning)
            writeReturning(out);
        else
            writeNew(out);
        out.resetPosition();
        return out;
    }

    String name = "Traveller";
    int maxHealth = 120;
    int health = 5;
    int skillTree1 = 0;
    int skillTree2 = 0;
    int classId = 0;
    int hullId = -1;
    unsigned characterId = 4242;
    Array<int> stats;
    Array<int> funStats;
    // This player never joins. It is here to lend its inventory, which carry() fills and the
    // record writes.
    TestPlayer inventoryOwner;
    // Replaceable, so that a test can put a different stream in the inventory's place while the
    // rest of the record stays as it is. The default captures this, so the object must stay where
    // it was built.
    std::function<void(PackedData&)> writeInventory = [this](PackedData& out) {
        inventoryOwner.getInventory()->writeData(out, false);
    };
    BitArray flags;
    bool gatesFollow = true;
    // Level -1 means that there is no gate. The position is still written whenever gatesFollow is
    // set.
    Position playerGate = Position(-1, Vector2(0.0f, 0.0f));
    Position raidGate = Position(-1, Vector2(0.0f, 0.0f));
    BitArray visited;
    int worldSizeId = -1;
    unsigned worldSeed = 0;
    unsigned worldInstance = 0;
    bool listsFollow = true;
    // Looked at only while listsFollow is false.
    bool carriedFollows = false;
    GateInfoList known;
    GateInfoList carried;
    Array<int> recruits;
    bool positionFollows = false;
    Position position;
    Array<int> skillPairs; // statistic, points...
    bool options[16] = {};
};

// An inventory stream whose one item names a definition the data lacks.
void writeInventoryWithUnknownItem(PackedData& out)
{
    // Supplies the real group sizes, so the sizes in this stream are the ones an ordinary
    // inventory would give.
    TestPlayer sizes;
    out.writeInt(InventoryBase::GroupCount, 32, false);
    for (int group = 0; group < InventoryBase::GroupCount; ++group) {
        out.writeInt(sizes.getInventory()->getInventorySize(group), 32);
        // A group always writes SnapshotSlots places, whatever its size, and an empty place is
        // still written as an absent object. Only the first place of Main holds an item here.
        for (int slot = 0; slot < InventoryBase::SnapshotSlots; ++slot) {
            const bool present = group == InventoryGroupIndexMain && slot == 0;
            out.writeOptionalObjectStart(present, nullptr);
            if (present) {
                // The fields after the unknown number are still written, so the record does not
                // simply break off at this item.
                out.writeInt(0x7ff00001, 32); // no such entry
                out.writeUnsigned(1, 32);
                out.writeBool(true);
                out.writeObjectStart(0);
                out.writeObjectEnd();
                for (int field = 0; field < 6; ++field)
                    out.writeInt(0, 32);
                out.writeInt(-1, 32);
                out.writeInt(10, 32);
                out.writeInt(10, 32);
                out.writeBool(false);
                out.writeFloat(0.0f);
                out.writeInt(0, 32);
                out.writeBool(false);
            }
            out.writeOptionalObjectEnd();
        }
    }
}

// The tests send a written record to a player already in the world and look at what the player,
// the connection and the log hold afterwards. The client is built last in SetUp because its
// constructor needs the finished world.
class PlayerJoinTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        client = std::make_unique<ClientCharacter>();
        ASSERT_GE(client->classId, 0);
    }

    // Writes a fresh record from the client's present state at each call, so changes to the client
    // must be made before. The record is local; a test that wants to look at it after the read has
    // to build its own.
    bool join(bool returning, TestPlayer* into = nullptr)
    {
        PackedData record = client->record(returning);
        return (into ? into : player)->readJoinRecord(record);
    }

    int linesContaining(const char* key)
    {
        return playertests::countLinesWith(world.connection.linesOf(player), key);
    }

    // A level of the world where a player may make its gate; -1 when none.
    int gateLevel() const
    {
        // An index may have no level behind it, so the pointer is tested before it is asked. The
        // first level that allows a gate is taken.
        for (int level = 0; level < gWorld->getNumLevels(); ++level)
            if (const Level* found = gWorld->getLevel(level))
                if (found->playerCanCreateGate())
                    return level;
        return -1;
    }

    // A covenant of the players, with a home, for the joining player.
    Covenant* giveCovenant(TestPlayer* who)
    {
        auto* own = new Covenant;
        own->playerControlled = true;
        world.game().getCovenants().addCovenant(own);
        auto* home = new Entity;
        // The home lies at the same x and y as the gates in the tests below, though on level 0.
        home->setPosition(Position(0, Vector2(300.0f, 300.0f)));
        home->setPreviousPosition(home->getPosition());
        EXPECT_NE(world.game().getEntityTable().addEntity(home), -1);
        own->homePlanet = home;
        who->setCovenant(own);
        who->setRadius(1.0f);
        return own;
    }

    ServerTestWorld world;
    TestPlayer* player = nullptr;
    std::unique_ptr<ClientCharacter> client;
};

TEST_F(PlayerJoinTest, AReturningCharacterKeepsWhatItsRecordHolds)
{
    client->carry("WeaponDagger1", InventoryGroupIndexMain, 2);
    client->flags[PlayerFlagTeleportStone] = true;
    client->flags[PlayerFlagTutorialDone] = true;
    client->visited[0] = true;
    ASSERT_GT(client->known.getCount(), 0);
    const int knownLevel = client->known.getRecord(0)->levelIndex;
    // Marks the first gate of the list as known, so that the list in the record carries something
    // the player did not have before.
    client->known.setKnownByLevel(knownLevel, client->known.getRecord(0)->slot, true, false);

    ASSERT_TRUE(join(true));
    EXPECT_EQ(player->getEntityName(), "Traveller");
    EXPECT_EQ(player->characterId, 4242u);
    EXPECT_EQ(player->getStat(StatLevel), 7);
    EXPECT_EQ(player->getStat(StatMoney), 1234);
    EXPECT_EQ(player->getStat(StatBaseStrength), 30);
    EXPECT_EQ(player->getStat(StatClass), client->classId);
    EXPECT_EQ(player->getGameStat(CharacterFunStatDeaths), 4);
    ItemBase* dagger = player->getInventory()->getItem(InventoryGroupIndexMain, 2);
    ASSERT_NE(dagger, nullptr);
    EXPECT_EQ(dagger->getDatabaseEntry(), gDatabase->findEntry("WeaponDagger1"));
    EXPECT_TRUE(player->hasStateFlag(PlayerFlagTeleportStone));
    EXPECT_TRUE(player->isTutorialDone());
    EXPECT_TRUE(player->isGateKnown(knownLevel));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(player->visitedLevels.size(), client->visited.size());
    EXPECT_TRUE(player->visitedLevels[0]);
    // The same world: the player keeps its wounds.
    EXPECT_EQ(player->getHealth(), 5);
    EXPECT_EQ(linesContaining(refusedKey), 0);
}

TEST_F(PlayerJoinTest, GatesAndPositionComeBackOnlyInTheSameWorld)
{
    const int level = gateLevel();
    ASSERT_NE(level, -1) << "the world offers no level for a player gate";
    // The covenant has to be there before the record is read, since the gates are made during the
    // read.
    giveCovenant(player);
    const Position gate(level, Vector2(300.0f, 300.0f));
    client->playerGate = gate;
    client->positionFollows = true;
    client->position = Position(level, Vector2(320.0f, 300.0f));
    ASSERT_TRUE(join(true));
    EXPECT_NE(player->playerGateEntities[0].get(), nullptr);
    EXPECT_EQ(player->playerGatePosition.level, level);
    EXPECT_EQ(player->getPosition().level, level);
    EXPECT_EQ(player->raidGateEntities[0].get(), nullptr) << "a raid gate needs a raiding covenant";
}

TEST_F(PlayerJoinTest, GatesAtLevelMinusOneMakeNone)
{
    // With a covenant in place, a missing one cannot be why no gate appears. That leaves the level
    // -1 in the record.
    giveCovenant(player);
    ASSERT_TRUE(join(true));
    EXPECT_EQ(player->playerGateEntities[0].get(), nullptr);
    EXPECT_EQ(player->raidGateEntities[0].get(), nullptr);
}

TEST_F(PlayerJoinTest, AnotherWorldInAnyOfItsThreeNumbersIsANewWorld)
{
    const int level = gateLevel();
    ASSERT_NE(level, -1);
    struct Case {
        const char* what;
        std::function<void(ClientCharacter&)> change;
    };
    const Case cases[] = {
        {"size", [](ClientCharacter& c) { c.worldSizeId += 1; }},
        {"seed", [](ClientCharacter& c) { c.worldSeed += 1; }},
        {"second number", [](ClientCharacter& c) { c.worldInstance += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each case, so nothing an earlier join left behind can count for or
        // against this one.
        TestPlayer* joining = world.addPlayer(Position(1, Vector2(150.0f, 100.0f)));
        ASSERT_NE(joining, nullptr);
        giveCovenant(joining);
        ClientCharacter other;
        other.playerGate = Position(level, Vector2(300.0f, 300.0f));
        other.positionFollows = true;
        other.position = Position(level, Vector2(320.0f, 300.0f));
        other.known.setKnownByLevel(other.known.getRecord(0)->levelIndex, other.known.getRecord(0)->slot,
                                    true, false);
        // Applied last: up to here the record is one that would bring back gate, position and
        // known gates in the same world, and then a single number is made to differ.
        c.change(other);
        PackedData record = other.record(true);
        ASSERT_TRUE(joining->readJoinRecord(record));
        EXPECT_EQ(joining->playerGateEntities[0].get(), nullptr);
        // The player stays on level 1, where it was added, instead of moving to the position in
        // the record.
        EXPECT_EQ(joining->getPosition().level, 1);
        EXPECT_FALSE(joining->isGateKnown(other.known.getRecord(0)->levelIndex));
        // A new world starts the character whole.
        EXPECT_EQ(joining->getHealth(), joining->getMaxHealth());
    }
}

TEST_F(PlayerJoinTest, WithoutCarriedGatesNoListFollowsTheBool)
{
    client->listsFollow = false;
    for (bool carry : {false, true}) {
        SCOPED_TRACE(carry);
        // The setting goes back to its old value at the end of the pass, so later tests are not
        // affected.
        ScopedValue<bool> setting(gGameRules->carryGatesToNextWorld, carry);
        TestPlayer* joining = world.addPlayer(Position(1, Vector2(150.0f, 100.0f)));
        ASSERT_NE(joining, nullptr);
        client->carriedFollows = carry;
        if (carry && client->carried.getCount() > 0)
            client->carried.records[0]->known = true;
        PackedData record = client->record(true);
        ASSERT_TRUE(joining->readJoinRecord(record));
        // The record was read to its end and no further.
        EXPECT_FALSE(record.hasFailed());
        // Fields are packed in bits but the record is stored in whole bytes, so up to 7 unused
        // bits may remain in the last byte. With 8 or more, something was left unread, such as a
        // list the reader did not expect.
        EXPECT_LT(record.getRemainingBits(), 8u);
        if (carry && client->carried.getCount() > 0) {
            EXPECT_TRUE(joining->carriedGates.getRecord(0)->known);
        }
    }
}

TEST_F(PlayerJoinTest, ANewCharacterGetsItsClassKitAndOptions)
{
    client->skillTree1 = 0;
    client->options[0] = true;  // hardcore
    client->options[12] = true; // semi-hardcore
    client->options[15] = true; // hunger
    client->skillPairs = {StatSkill3, 2};
    ASSERT_TRUE(join(false));
    EXPECT_EQ(player->getEntityName(), "Traveller");
    EXPECT_EQ(player->getStat(StatClass), client->classId);
    EXPECT_TRUE(player->isHardcore());
    EXPECT_TRUE(player->isSemiHardcore());
    EXPECT_TRUE(player->hasHunger());
    EXPECT_FALSE(player->isLoner());
    // The pairs are written only under this setting. The check asks for at least 2 because the
    // class may add points of its own.
    if (gGameRules->useNewCharSkillBonuses) {
        EXPECT_GE(player->getStat(StatSkill3), 2);
    }
    EXPECT_EQ(linesContaining(droppedKey), 0);
    // The class's starting kit, and nothing from the client.
    const CharacterClass* characterClass = gGameRules->getCharacterClass(client->classId);
    ASSERT_NE(characterClass, nullptr);
    // The client's 1234 is not part of a new character's record, so the money must come from the
    // class entry, with 0 when the entry names none.
    EXPECT_EQ(player->getStat(StatMoney), characterClass->getDatabaseEntry()->getInt("StartingMoney", 0));
    int items = 0;
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        items += player->getInventory()->countItems(group);
    EXPECT_GT(items, 0);
}

TEST_F(PlayerJoinTest, ANewCharactersOwnItemsAreDropped)
{
    client->carry("WeaponDagger1", InventoryGroupIndexMain, 2);
    client->carry("WeaponSword30", InventoryGroupIndexMain, 3);
    // A second new character of the same class that brings nothing serves as the measure. Its item
    // counts are what the starting kit alone gives, so the comparison per group also notices a
    // brought item that was moved to another place.
    TestPlayer* kitOnly = world.addPlayer(Position(1, Vector2(150.0f, 100.0f)));
    ASSERT_NE(kitOnly, nullptr);
    ClientCharacter plain;
    PackedData plainRecord = plain.record(false);
    ASSERT_TRUE(kitOnly->readJoinRecord(plainRecord));

    ASSERT_TRUE(join(false));
    EXPECT_EQ(linesContaining(droppedKey), 1);
    EXPECT_EQ(world.log().countContaining("items a new character brought were dropped"), 1);
    EXPECT_EQ(player->getInventory()->getItem(InventoryGroupIndexMain, 3), nullptr);
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        EXPECT_EQ(player->getInventory()->countItems(group), kitOnly->getInventory()->countItems(group))
            << group;
}

TEST_F(PlayerJoinTest, HostileRecordsAreRefusedAndTheNextGoodOneJoins)
{
    struct Case {
        const char* what;
        bool returning;
        std::function<void(ClientCharacter&)> change;
    };
    // Where there is a limit, most cases step just over it. Levels 0 and 101 lie on either side of
    // 1 to 100, money is tried at -1 and at one above the cap, and {maxRecruits} is the first
    // recruit number that is too high, as numbering starts at 0. The rest of the record stays
    // valid, so the changed field has to be the cause of the refusal.
    const Case cases[] = {
        {"class 99", true, [](ClientCharacter& c) { c.classId = 99; }},
        {"new character of class 99", false, [](ClientCharacter& c) { c.classId = 99; }},
        {"hull 99", true, [](ClientCharacter& c) { c.hullId = 9999; }},
        {"a million visited levels", true, [](ClientCharacter& c) { c.visited.assign(1000000, true); }},
        {"level 0", true, [](ClientCharacter& c) { c.stats[StatLevel] = 0; }},
        {"level 101", true, [](ClientCharacter& c) { c.stats[StatLevel] = 101; }},
        {"money -1", true, [](ClientCharacter& c) { c.stats[StatMoney] = -1; }},
        {"money above the cap", true,
         [](ClientCharacter& c) { c.stats[StatMoney] = gGameRules->maxMoney + 1; }},
        {"strength above its cap", true,
         [](ClientCharacter& c) { c.stats[StatBaseStrength] = gGameRules->getMaxBaseAttribute(0) + 1; }},
        {"a negative skill level", true, [](ClientCharacter& c) { c.stats[StatSkill5] = -3; }},
        {"stat index 200", false,
         [](ClientCharacter& c) {
             c.skillPairs = {200, 1};
         }},
        {"a pair below the skills", false,
         [](ClientCharacter& c) {
             // One below the first skill: a real statistic, but not one a new character may raise
             // through a pair.
             c.skillPairs = {StatSkill1 - 1, 1};
         }},
        {"61 skill pairs", false,
         [](ClientCharacter& c) {
             c.skillPairs.clear();
             for (int i = 0; i < 61; ++i) {
                 // The remainder keeps the index within sixty skills: the pair at i = 60 names
                 // StatSkill1 again instead of running past them. So it is the number of pairs
                 // that is wrong, not the statistics.
                 c.skillPairs.push_back(StatSkill1 + i % 60);
                 c.skillPairs.push_back(1);
             }
         }},
        {"too many recruits", true,
         [](ClientCharacter& c) { c.recruits.assign(gGameRules->maxRecruits + 1, 0); }},
        {"a recruit number out of range", true,
         [](ClientCharacter& c) { c.recruits = {gGameRules->maxRecruits}; }},
        {"an unknown item id", true,
         [](ClientCharacter& c) { c.writeInventory = writeInventoryWithUnknownItem; }},
        {"a new character's unknown item id", false,
         [](ClientCharacter& c) { c.writeInventory = writeInventoryWithUnknownItem; }},
    };
    // With the setting off the pairs would not be written, and the cases that change only them
    // would send a valid record.
    ASSERT_TRUE(gGameRules->useNewCharSkillBonuses) << "the skill pairs need the setting";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClientCharacter hostile;
        hostile.name = "Hostile";
        c.change(hostile);
        // Both the lines and the log are cleared, because the checks below ask for exactly one
        // refusal from this case.
        world.connection.clear();
        world.log().clear();
        PackedData record = hostile.record(c.returning);
        // The same player takes all the refusals and then the good record at the end, so a refused
        // join must not leave it unable to join.
        EXPECT_FALSE(player->readJoinRecord(record));
        EXPECT_EQ(linesContaining(refusedKey), 1);
        EXPECT_EQ(world.log().countContaining("Join refused"), 1);
        EXPECT_NE(player->getEntityName(), "Hostile");
    }
    ASSERT_TRUE(join(true));
    EXPECT_EQ(player->getEntityName(), "Traveller");
}

TEST_F(PlayerJoinTest, ARecordCutAtAnyByteIsRefused)
{
    // The item and the skill pair give the records more inner structure, so some cuts fall in the
    // middle of an item or a pair.
    client->carry("WeaponDagger1", InventoryGroupIndexMain, 2);
    client->skillPairs = {StatSkill2, 1};
    for (bool returning : {true, false}) {
        SCOPED_TRACE(returning);
        const PackedData whole = client->record(returning);
        // Tries each length from 0 to one byte short of the whole. The full length is left for the
        // join at the end. The checks inside are fatal so that a failure stops at the first bad
        // length instead of reporting thousands.
        for (int size = 0; size < whole.getSize(); ++size) {
            PackedData cut(whole);
            cut.resize(size);
            cut.resetPosition();
            world.connection.clear();
            ASSERT_FALSE(player->readJoinRecord(cut)) << size << " of " << whole.getSize();
            ASSERT_EQ(linesContaining(refusedKey), 1);
        }
    }
    // The name stands near the start of the record, so many of the cut records held it in full. A
    // refused record must not leave even that part behind.
    EXPECT_NE(player->getEntityName(), "Traveller");
    ASSERT_TRUE(join(true));
    EXPECT_EQ(player->getEntityName(), "Traveller");
}

} // namespace
