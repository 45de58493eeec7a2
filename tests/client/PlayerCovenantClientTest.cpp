// The player's covenant on the client: the record the server's player
// covenant sends its own client in every snapshot reads back field by field
// in both encodings, a later record keeps the recruits it still carries and
// drops the others, and a record that breaks a bound changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Tests how the client reads a player covenant's record, feeding it from two sources. A real
// PlayerCovenant in a ServerTestWorld is written by writeOwnState, while writeHandCovenantRecord
// lays out the same fields by hand so that a test can put wrong values in them. Both end in
// PlayerCovenantClient::readPackedData, so the hand writer has to follow any change in the
// server's field order. A PackedData buffer must have bitMode set before the first write and be
// rewound before it is read. The hint test also installs a host that records what the covenant
// asks for.
int covenantRecordEntryId(const char* name)
{
    DatabaseEntry* entry = gDatabase->findEntry(name);
    return entry ? gDatabase->getEntryId(entry) : -1;
}

// Goes through the serialised form so that the server's and the client's inventories can be
// compared as plain bytes, whatever their classes.
std::vector<char> covenantRecordInventoryBytes(const InventoryBase& inventory)
{
    PackedData data;
    inventory.writeData(data, false);
    return std::vector<char>(data.getData(), data.getData() + data.getSize());
}

// A record written by hand in the server's order, for the values its
// writer never sends.
struct HandRecruit {
    int slot = 0;
    // An index of -1 stands for a recruit with no creature in the world.
    int entityIndex = -1;
};
struct HandCovenantRecord {
    int covenantIndex = 2;
    // Written as it stands and not taken from recruits.size(), so a record can claim more recruits
    // than it carries.
    int count = 1;
    std::vector<HandRecruit> recruits = {{1, 7}};
    // Serves as the marker of the good record: refused records carry 777 instead, and the tests
    // then look for 333.
    int money = 333;
    int raidTarget = -1;
};

// Writes the claimed count but loops over the actual recruits, so the two may disagree on purpose.
// The caller sets bitMode before the call and rewinds the buffer after it.
void writeHandCovenantRecord(PackedData& data, const HandCovenantRecord& r)
{
    data.writeString("Hand");
    writePosition(data, Position(0, Vector2(10.0f, 20.0f)), true, true);
    data.writeInt(r.covenantIndex, 32);
    InventoryBase().writeData(data, false);
    data.writeInt(r.count, 32);
    for (const HandRecruit& recruit : r.recruits) {
        data.writeInt(recruit.slot, 32);
        data.writeInt(covenantRecordEntryId("MonsterMothDrifter"), 32);
        Stats values;
        values.setSize(RecruitBase::RecordStatCount);
        values.writePacked(data);
        InventoryBase().writeData(data, false);
        data.writeInt(recruit.entityIndex, 32);
        data.writeInt(0, 32);
        data.writeUnsigned(99, 32);
        data.writeInt(0, 32);
    }
    for (int i = 0; i < PlayerCovenant::PlayerStatCount; ++i)
        data.writeInt(i, 32);
    // The money follows the recruits and player stats, so reading it back correctly shows that the
    // reader took the right number of bits for what came before.
    for (int value : {4, 100, r.money})
        data.writeInt(value, 32);
    for (int i = 0; i < 4; ++i)
        data.writeBool(false);
    // A bad raid target turns up after the index, the recruits and the money, so a reader that
    // applied values as it went would already have changed the covenant.
    data.writeInt(r.raidTarget, 32);
    data.writeInt(50, 32);
    data.writeInt(100, 32);
    data.writeBool(false);
}

class PlayerCovenantClientTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = new PlayerCovenant;
        // The world's covenant list gets the raw pointer; the fixture keeps its own copy for
        // access and does not delete it.
        world.game().getCovenants().addCovenant(own);
        own->name = "Drifters";
        own->position = Position(0, Vector2(1000.0f, 1000.0f));
        other = new Covenant;
        world.game().getCovenants().addCovenant(other);
        other->setDefinition("RaceMeravin");
        world.game().getCovenants().markWorldCovenants();
        // The hero is placed at the covenant's position, so that position has to be set first.
        hero = world.addPlayer(own->position, 3);
        ASSERT_NE(hero, nullptr);
        hero->setCovenant(own);
        hero->setCovenantIndex(own->covenantIndex);
        own->setHero(hero);
    }

    Actor* addCreature(const Vector2& offset)
    {
        auto* creature = new Actor;
        creature->setMonsterType(gGameRules->findMonsterType("MonsterMothDrifter"), 1, false);
        creature->setPosition(own->position + offset);
        // A non-fatal check, because the ASSERT macros can be used only in functions that return
        // void.
        EXPECT_NE(world.game().getEntityTable().addEntity(creature), -1);
        return creature;
    }
    // A recruit whose creature is not in the world: it sends its record.
    void addSavedRecruit(int slot)
    {
        auto recruit = std::make_unique<Recruit>();
        recruit->monsterEntryId = covenantRecordEntryId("MonsterMothDrifter");
        recruit->stats.set(StatLevel, 4);
        // The table grows just far enough: with two entries and slot 3 it becomes four long, and
        // the entry at 2 stays a null pointer, which is an empty slot.
        if (static_cast<int>(own->recruits.size()) <= slot)
            own->recruits.resize(static_cast<size_t>(slot) + 1);
        own->recruits[static_cast<size_t>(slot)] = std::move(recruit);
    }

    // Returns the server's current record rewound and ready to read, so each call reflects changes
    // made to own since the last one.
    PackedData written(bool bitMode)
    {
        PackedData data;
        // Has to come before the write: the encoding is chosen while writing, and the reader must
        // use the same one.
        data.bitMode = bitMode;
        own->writeOwnState(data);
        data.resetPosition();
        return data;
    }

    ServerTestWorld world;
    PlayerCovenant* own = nullptr;
    Covenant* other = nullptr;
    ::TestPlayer* hero = nullptr;
};

TEST_F(PlayerCovenantClientTest, TheServersOwnRecordReadsBackFieldByField)
{
    Actor* crew = addCreature(Vector2(30.0f, 0.0f));
    own->addRecruit(crew);
    // The server picks the slot, so it is looked up here and the later checks use the result.
    const int crewSlot = own->findRecruitPlace(crew);
    ASSERT_NE(crewSlot, -1);
    addSavedRecruit(3);
    Actor* candidate = addCreature(Vector2(-30.0f, 0.0f));
    own->recruitCandidate->setActor(candidate, true);
    own->playerStats.set(2, 9);
    own->setStat(CovenantStatMoney, 250);
    own->setStat(CovenantStatMaxLifeStone, 300);
    // Only the target index is set, yet the mirror is expected to report raiding as well.
    own->raidTargetIndex = other->covenantIndex;
    auto* item = new ItemBase;
    item->setDatabaseEntry(gDatabase->findEntry("Bag1"));
    static_cast<Inventory*>(own->inventory)->setItem(InventoryGroupIndexStash, 2, item);

    // The server side is shared by both passes, so the end of the loop puts back what the second
    // record took away.
    for (bool bitMode : {false, true}) {
        SCOPED_TRACE(bitMode ? "bit mode" : "byte mode");
        PlayerCovenantClient mirror;
        ASSERT_EQ(mirror.getRecruitSlotCount(), gGameRules->maxRecruits);
        PackedData data = written(bitMode);
        ASSERT_TRUE(mirror.readPackedData(data));
        // Bit mode may leave up to seven padding bits in the last byte; in byte mode the same test
        // means that no whole byte is left over.
        EXPECT_LT(data.getRemainingBits(), 8u) << "the record is read to its end";

        EXPECT_EQ(mirror.getName(), "Drifters");
        EXPECT_EQ(mirror.position.level, own->position.level);
        EXPECT_FLOAT_EQ(mirror.position.x, own->position.x);
        EXPECT_FLOAT_EQ(mirror.position.y, own->position.y);
        EXPECT_EQ(mirror.getIndex(), own->covenantIndex);
        ASSERT_NE(mirror.inventory, nullptr);
        EXPECT_NE(mirror.inventory->getItem(InventoryGroupIndexStash, 2), nullptr);
        EXPECT_EQ(covenantRecordInventoryBytes(*mirror.inventory),
                  covenantRecordInventoryBytes(*own->inventory));
        // Counts the living recruit and the saved one; the candidate is not among them.
        EXPECT_EQ(mirror.numRecruits, 2);

        // The pointer is kept to check later that a second record updates this object and does not
        // replace it.
        RecruitClient* living = mirror.getRecruit(crewSlot);
        ASSERT_NE(living, nullptr);
        EXPECT_EQ(living->entityIndex, crew->getEntityNumber());
        EXPECT_EQ(living->monsterEntryId, covenantRecordEntryId("MonsterMothDrifter"));
        EXPECT_EQ(living->stats.get(StatLevel), crew->getStat(StatLevel));
        EXPECT_EQ(living->nameSeed, static_cast<int>(crew->getNameSeed()));
        EXPECT_EQ(living->enhancements, own->recruits[static_cast<size_t>(crewSlot)]->enhancements);
        EXPECT_EQ(mirror.findRecruitIndex(crew->getEntityNumber()), crewSlot);
        RecruitClient* saved = mirror.getRecruit(3);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->entityIndex, -1);
        EXPECT_EQ(saved->stats.get(StatLevel), 4);
        // Picks a slot that must be empty: slot 3 is taken, so slot 2 is checked if the crew
        // member sits in 1, otherwise slot 1.
        EXPECT_TRUE(mirror.isRecruitSlotEmpty(crewSlot == 1 ? 2 : 1));

        EXPECT_EQ(mirror.funStatTotals.get(2), 9);
        // On a fresh mirror the first value of 9 goes whole into the total, so total and received
        // value agree.
        EXPECT_EQ(mirror.funStatsReceived.get(2), 9);
        EXPECT_EQ(mirror.getStat(CovenantStatMaxNPCs), own->getStat(CovenantStatMaxNPCs));
        EXPECT_EQ(mirror.getStat(CovenantStatMaxLifeStone), 300);
        EXPECT_EQ(mirror.getStat(CovenantStatMoney), 250);
        EXPECT_FALSE(mirror.destroyed);
        EXPECT_TRUE(mirror.raiding);
        EXPECT_EQ(mirror.raidTargetIndex, other->covenantIndex);
        EXPECT_EQ(mirror.getHealth(), own->getHealth());
        EXPECT_EQ(mirror.getMaxHealth(), own->getMaxHealth());
        EXPECT_EQ(mirror.recruitCandidate->entityIndex, candidate->getEntityNumber());

        // The next record no longer carries the saved recruit nor the
        // candidate, and the server lowered a total.
        own->recruits[3].reset();
        own->recruitCandidate->setActor(nullptr, false);
        own->playerStats.set(2, 6);
        PackedData next = written(bitMode);
        // Read into the same mirror, because the point is what a second record does to state left
        // by the first.
        ASSERT_TRUE(mirror.readPackedData(next));
        EXPECT_EQ(mirror.getRecruit(crewSlot), living) << "a recruit it still carries stays the same object";
        EXPECT_EQ(mirror.getRecruit(3), nullptr);
        EXPECT_EQ(mirror.numRecruits, 1);
        EXPECT_EQ(mirror.recruitCandidate->entityIndex, -1);
        EXPECT_EQ(mirror.funStatTotals.get(2), 6) << "a lowered value lowers the total";

        // Restores the saved recruit, the candidate and the stat of 9, so the byte mode pass and
        // the bit mode pass start from the same server state.
        addSavedRecruit(3);
        own->recruitCandidate->setActor(candidate, true);
        own->playerStats.set(2, 9);
    }
}

TEST_F(PlayerCovenantClientTest, ARecruitInASlotBeyondTheTableIsReadAndLeftOut)
{
    PlayerCovenantClient mirror;
    HandCovenantRecord record;
    record.count = 2;
    // The recruit that doesn't fit comes first, so the one for slot 0 can arrive intact only if
    // the reader consumed the whole entry it dropped.
    record.recruits = {{mirror.getRecruitSlotCount() + 3, 5}, {0, 6}};
    PackedData data;
    data.bitMode = true;
    writeHandCovenantRecord(data, record);
    data.resetPosition();
    ASSERT_TRUE(mirror.readPackedData(data));
    EXPECT_LT(data.getRemainingBits(), 8u);
    ASSERT_NE(mirror.getRecruit(0), nullptr);
    EXPECT_EQ(mirror.getRecruit(0)->entityIndex, 6);
    // Entity 5 belonged to the dropped recruit and must not be found under any slot.
    EXPECT_EQ(mirror.findRecruitIndex(5), -1);
    EXPECT_EQ(mirror.getStat(CovenantStatMoney), 333) << "what follows is read in step";
}

TEST_F(PlayerCovenantClientTest, ARecordThatBreaksABoundChangesNothing)
{
    struct Case {
        const char* what;
        // Changes an otherwise good record, so a refusal can be put down to that one fault.
        std::function<void(HandCovenantRecord&)> spoil;
    };
    // The raid target is tried on both sides of its range; -1 is no fault, since the good record
    // carries it. The count of 1000000 comes with data for a single recruit.
    const Case cases[] = {
        {"covenant index 40", [](HandCovenantRecord& r) { r.covenantIndex = 40; }},
        {"raid target 33", [](HandCovenantRecord& r) { r.raidTarget = 33; }},
        {"raid target -2", [](HandCovenantRecord& r) { r.raidTarget = -2; }},
        {"recruit count beyond the data", [](HandCovenantRecord& r) { r.count = 1000000; }},
        {"negative recruit count", [](HandCovenantRecord& r) { r.count = -1; }},
        {"recruit entity outside the server's table",
         [](HandCovenantRecord& r) { r.recruits[0].entityIndex = 4000; }},
        {"recruit slot sent twice",
         [](HandCovenantRecord& r) {
             // The count is raised along with the list, so the repeated slot 1 is the only thing
             // wrong.
             r.count = 2;
             r.recruits = {{1, 7}, {1, 8}};
         }},
    };
    // One mirror serves all the cases. The good record gives it index 2, money 333 and entity 7 in
    // slot 1, and each refusal must leave exactly that.
    PlayerCovenantClient mirror;
    {
        PackedData good;
        good.bitMode = true;
        writeHandCovenantRecord(good, HandCovenantRecord());
        good.resetPosition();
        ASSERT_TRUE(mirror.readPackedData(good));
    }
    RecruitClient* kept = mirror.getRecruit(1);
    ASSERT_NE(kept, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandCovenantRecord record;
        record.money = 777;
        c.spoil(record);
        PackedData data;
        data.bitMode = true;
        writeHandCovenantRecord(data, record);
        data.resetPosition();
        EXPECT_FALSE(mirror.readPackedData(data));
        // Returning false is not enough here: the buffer itself must also be marked as failed.
        EXPECT_TRUE(data.hasFailed());
        EXPECT_EQ(mirror.getStat(CovenantStatMoney), 333);
        EXPECT_EQ(mirror.getIndex(), 2);
        EXPECT_EQ(mirror.getRecruit(1), kept);
        EXPECT_EQ(kept->entityIndex, 7);
    }

    // The server's own record cut short anywhere is refused the same way.
    addSavedRecruit(0);
    own->setStat(CovenantStatMoney, 777);
    for (bool bitMode : {false, true}) {
        const PackedData whole = written(bitMode);
        const int bytes = whole.getSize();
        // Takes about forty cuts however long the record is: 400 bytes give a step of 10. The
        // minimum of 1 keeps the loop moving when the record is under 40 bytes and the division
        // gives 0. The last cut still lacks at least two bytes, so it does not merely lose
        // padding.
        for (int cut = 0; cut < bytes - 1; cut += std::max(1, bytes / 40)) {
            SCOPED_TRACE(testing::Message() << (bitMode ? "bit" : "byte") << " mode, cut at " << cut);
            PackedData data;
            data.bitMode = bitMode;
            // Copies the already encoded bytes from the start of the buffer, so the cut record
            // keeps the original's alignment in bit mode too.
            data.writeBytes(whole.getData(), cut);
            data.resetPosition();
            EXPECT_FALSE(mirror.readPackedData(data));
            EXPECT_EQ(mirror.getStat(CovenantStatMoney), 333);
            EXPECT_EQ(mirror.getRecruit(1), kept);
        }
    }
}

// The hints the covenant asks the local player for.
class RecruitHintHost : public PlayerCovenantHost {
  public:
    // Returning -1 tells the covenant that there is no local player to show a hint to.
    int getPlayerEntityIndex() override { return hasPlayer ? 7 : -1; }
    void showHint(const String& name) override { hints.push_back(name); }
    bool hasPlayer = true;
    std::vector<String> hints;
};

TEST_F(PlayerCovenantClientTest, ANewRecruitCountShowsTheRecruitHintButNoneIsNoNews)
{
    struct Step {
        int count;
        bool player;
        bool hint;
    };
    // The steps run in order on one mirror. Going from 0 to 2 gives a hint, a second 2 does not, 3
    // does again; dropping to 0 is silent, 1 without a player is silent, and 3 with a player gives
    // a hint once more.
    const Step steps[] = {
        {0, true, false}, {2, true, true},   {2, true, false}, {3, true, true},
        {0, true, false}, {1, false, false}, {3, true, true},
    };
    RecruitHintHost host;
    setPlayerCovenantHost(&host);
    // Created outside the loop, since whether a count is new depends on the record before it.
    PlayerCovenantClient mirror;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << step.count << (step.player ? " recruits" : " recruits, no player"));
        host.hints.clear();
        host.hasPlayer = step.player;
        HandCovenantRecord record;
        record.count = step.count;
        // Drops the default recruit, so that the list built below matches the count, including a
        // count of 0.
        record.recruits.clear();
        for (int i = 0; i < step.count; ++i)
            record.recruits.push_back({i, -1});
        PackedData data;
        data.bitMode = true;
        writeHandCovenantRecord(data, record);
        data.resetPosition();
        ASSERT_TRUE(mirror.readPackedData(data));
        EXPECT_EQ(host.hints, step.hint ? std::vector<String>{"YourRecruits"} : std::vector<String>{});
        // The count follows the record in the silent steps too.
        EXPECT_EQ(mirror.numRecruits, step.count);
    }
    // The host lives on this function's stack, so it is unregistered before it goes away.
    setPlayerCovenantHost(nullptr);
}

} // namespace
