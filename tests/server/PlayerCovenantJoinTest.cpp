// The players' covenant and its client: the own state read back in the
// client's order, the covenant part of Connect read in, hostile records
// refused whole and hostile names made safe.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/game/SpawnSystem.h"
#include "server/net/Server.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "PlayerCovenantRecords.h"

namespace {

// Builds a record in memory, writes it as the client would and lets a covenant read it. Tests
// change either the record before writing or the covenant after reading.
class PlayerCovenantJoinTest : public testing::Test {
  protected:
    // The world comes first, because both the rule override and the covenant work on what it sets
    // up.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // Each character brings its own covenant unless a test shares one.
        separate = std::make_unique<ScopedValue<bool>>(gGameRules->playersShareCovenant, false);
        own = makeCovenant();
    }
    Game& game() { return world.game(); }
    // Each call adds another covenant to the same world, so a test can have a raid target or a
    // fresh reader beside own.
    PlayerCovenant* makeCovenant()
    {
        auto* covenant = new PlayerCovenant;
        world.addCovenant(covenant);
        return covenant;
    }
    // Static, so that the captureless lambdas in the table of spoiled records can call it.
    static int idOf(const char* name) { return gDatabase->getEntryId(gDatabase->findEntry(name)); }
    // One sound recruit with a single enhancement and a single skill, which gives the spoiling
    // cases one list entry of each kind to replace.
    static RecruitJoinData crew(int level = 3)
    {
        RecruitJoinData recruit;
        recruit.monsterId = idOf("MonsterMothDrifter");
        recruit.level = level;
        recruit.enhancements = {idOf("EnhancementMinorTough")};
        recruit.skills = {idOf("SkillPilotGunBurst")};
        return recruit;
    }
    // The baseline that has to be accepted. Places 1 and 3 leave a gap, so a reader that numbered
    // recruits by their order would be noticed. The levels 3 and 5, money 250 and health 40 of 100
    // all differ, so swapped fields show up too. The name is left at the record's default, which
    // the tests expect to be "Drifters".
    static CovenantJoinData fullRecord()
    {
        CovenantJoinData record;
        record.characterLoaded = true;
        record.recruits = {{1, crew(3)}, {3, crew(5)}};
        record.stats[CovenantStatMoney] = 250;
        record.stats[CovenantStatMaxNPCs] = 4;
        record.health = 40;
        record.maxHealth = 100;
        return record;
    }
    // Rewinds after writing, since the reader would otherwise start at the end of the data. A read
    // uses the data up, so each attempt needs a newly written one.
    static PackedData written(const CovenantJoinData& record)
    {
        PackedData data;
        writeCovenantJoinData(data, record);
        data.resetPosition();
        return data;
    }

    ServerTestWorld world;
    // Held by pointer because it refers to the rules and so can only be made once the world
    // stands. Being declared after the world, it is destroyed before it.
    std::unique_ptr<ScopedValue<bool>> separate;
    PlayerCovenant* own = nullptr;
};

TEST_F(PlayerCovenantJoinTest, ARecordInTheClientsOrderIsReadIn)
{
    // A separate copy, so the bag can reach own's inventory only through the record.
    Inventory carried;
    carried.copyFrom(*own->inventory);
    ItemBase* bag = SpawnSystem::newItem(gDatabase->findEntry("Bag1"));
    ASSERT_NE(bag, nullptr);
    // Stash place 3 is used so that place 0 stays free, where the check below would find an extra
    // bag.
    carried.setItem(InventoryGroupIndexStash, 3, bag, false, false);
    CovenantJoinData record = fullRecord();
    // The record only points at the inventory, which therefore has to live until the record is
    // written.
    record.inventory = &carried;
    PackedData data = written(record);

    ASSERT_TRUE(own->readCharacterCovenant(data));
    EXPECT_FALSE(data.hasFailed());
    EXPECT_EQ(own->getName(), "Drifters");
    ASSERT_NE(own->inventory->getItem(InventoryGroupIndexStash, 3), nullptr);
    EXPECT_EQ(own->inventory->getItem(InventoryGroupIndexStash, 0), nullptr) << "no extra bag with an inventory";
    EXPECT_EQ(own->getNumRecruits(), 2);
    // The places come from fullRecord. Each recruit has to be found at the place it was sent with,
    // not at the next free one.
    for (int place : {1, 3}) {
        Actor* creature = own->getRecruitAt(place) ? own->getRecruitAt(place)->getActor() : nullptr;
        ASSERT_NE(creature, nullptr) << place;
        // Looking the creature up by its number must give the same object, which shows that it was
        // registered and not merely created.
        EXPECT_EQ(game().getEntityTable().getEntity(creature->getEntityNumber()), creature)
            << "placed in the world";
        EXPECT_EQ(creature->getCovenantIndex(), own->covenantIndex);
    }
    EXPECT_EQ(own->getStat(CovenantStatMoney), 250);
    EXPECT_EQ(own->getStat(CovenantStatMaxNPCs), 4);
    ASSERT_NE(own->getLifestone(), nullptr);
    EXPECT_EQ(own->getLifestone()->getHealth(), 40);
    EXPECT_EQ(own->getLifestone()->getMaxHealth(), 100);
}

// Reads a character in, changes a few values and compares what the covenant writes with its live
// state.
TEST_F(PlayerCovenantJoinTest, TheOwnStateReadsBackInTheClientsOrder)
{
    PackedData in = written(fullRecord());
    ASSERT_TRUE(own->readCharacterCovenant(in));
    // A real second covenant gives the raid target a valid index.
    Covenant* target = makeCovenant();
    own->raidTargetIndex = target->covenantIndex;
    own->playerStats.set(2, 9);
    // Set to 300 while the lifestone itself was read in with a maximum of 100, so the two maximums
    // cannot be mistaken for each other.
    own->setStat(CovenantStatMaxLifeStone, 300);

    PackedData data;
    own->writeOwnState(data);
    data.resetPosition();
    OwnCovenantState state;
    ASSERT_TRUE(readOwnCovenantState(data, state));
    // Nothing may be left over. A field that one side writes and the other does not read would
    // leave bits here even if the values before it agreed.
    EXPECT_EQ(data.getRemainingBits(), 0u);
    EXPECT_EQ(state.name, "Drifters");
    EXPECT_EQ(state.homeLevel, own->position.level);
    EXPECT_FLOAT_EQ(state.homeX, own->position.x);
    EXPECT_FLOAT_EQ(state.homeY, own->position.y);
    EXPECT_EQ(state.covenantIndex, own->covenantIndex);
    // An ASSERT, since the checks that follow index into the list.
    ASSERT_EQ(state.recruits.size(), 2u);
    EXPECT_EQ(state.recruits[0].place, 1);
    EXPECT_EQ(state.recruits[1].place, 3);
    EXPECT_EQ(state.recruits[1].entityNumber, own->getRecruitEntity(3)->getEntityNumber());
    EXPECT_EQ(state.recruits[0].monsterId, idOf("MonsterMothDrifter"));
    EXPECT_EQ(state.funStats[2], 9);
    EXPECT_EQ(state.maxNpcs, own->getStat(CovenantStatMaxNPCs));
    EXPECT_EQ(state.maxLifestone, 300);
    EXPECT_EQ(state.money, 250);
    EXPECT_FALSE(state.destroyed);
    // The test sets no raiding flag, only raidTargetIndex, so the flag must follow from having a
    // target.
    EXPECT_TRUE(state.raiding);
    EXPECT_EQ(state.raidTarget, target->covenantIndex);
    EXPECT_EQ(state.health, own->getHealth());
    EXPECT_EQ(state.maxHealth, own->getMaxHealth());
    EXPECT_FALSE(state.hasCandidate);
}

// Each case spoils one thing in a sound record, so a refusal can be put down to that change alone.
TEST_F(PlayerCovenantJoinTest, HostileRecordsAreRefusedWhole)
{
    struct Case {
        const char* name;
        std::function<void(CovenantJoinData&)> spoil;
    };
    // The count cases leave the two recruits in place and change only the announced number, so 3
    // promises one more than was written. The repeated place puts both recruits at 1. The type
    // cases use ids that exist but belong to another kind of entry, such as a bag given as a
    // skill. The money case falls back to -1 when the rules set no positive maximum, so the value
    // stays invalid either way.
    const Case cases[] = {
        {"place 40", [](CovenantJoinData& r) { r.recruits[0].place = 40; }},
        {"negative place", [](CovenantJoinData& r) { r.recruits[0].place = -1; }},
        {"repeated place", [](CovenantJoinData& r) { r.recruits[1].place = r.recruits[0].place; }},
        {"count 70000", [](CovenantJoinData& r) { r.count = 70000; }},
        {"count beyond the bits", [](CovenantJoinData& r) { r.count = 3; }},
        {"count negative", [](CovenantJoinData& r) { r.count = -2; }},
        {"no monster type", [](CovenantJoinData& r) { r.recruits[0].recruit.monsterId = idOf("Bag1"); }},
        {"boss as enhancement",
         [](CovenantJoinData& r) { r.recruits[0].recruit.enhancements = {idOf("MonsterMothQueen")}; }},
        {"unknown enhancement", [](CovenantJoinData& r) { r.recruits[0].recruit.enhancements = {0x7FFF0001}; }},
        {"item as skill", [](CovenantJoinData& r) { r.recruits[1].recruit.skills = {idOf("Bag1")}; }},
        {"negative statistic",
         [](CovenantJoinData& r) {
             // The statistic is named along with its value, so that -5 applies to a real one.
             r.recruits[0].recruit.stat = StatBaseStrength;
             r.recruits[0].recruit.statValue = -5;
         }},
        {"level above the maximum", [](CovenantJoinData& r) { r.recruits[0].recruit.level = gGameRules->maxLevel + 1; }},
        {"money -1", [](CovenantJoinData& r) { r.stats[CovenantStatMoney] = -1; }},
        {"negative covenant statistic", [](CovenantJoinData& r) { r.stats[CovenantStatTechnology] = -3; }},
        {"money above the maximum",
         [](CovenantJoinData& r) { r.stats[CovenantStatMoney] = gGameRules->maxMoney > 0 ? gGameRules->maxMoney + 1 : -1; }},
        {"lifestone health negative", [](CovenantJoinData& r) { r.health = -1; }},
        {"lifestone health above its maximum", [](CovenantJoinData& r) { r.health = r.maxHealth + 1; }},
    };
    for (const Case& c : cases) {
        // A new covenant for each case, so nothing from an earlier one can hide or cause a result.
        PlayerCovenant* covenant = makeCovenant();
        CovenantJoinData record = fullRecord();
        c.spoil(record);
        PackedData data = written(record);
        // Cleared so that the count of one refusal belongs to this case alone.
        world.log().clear();
        EXPECT_FALSE(covenant->readCharacterCovenant(data)) << c.name;
        EXPECT_TRUE(data.hasFailed()) << c.name;
        EXPECT_EQ(world.log().countContaining("Join refused"), 1) << c.name;
        // Nothing may be taken over before the whole record is judged. With a lifestone health of
        // 101 out of 100, the recruits and the money are sound, yet they must not appear either.
        EXPECT_EQ(covenant->getNumRecruits(), 0) << c.name;
        EXPECT_EQ(covenant->getLifestone(), nullptr) << c.name << ": no town for a refused record";
        EXPECT_EQ(covenant->getStat(CovenantStatMoney), 0) << c.name;
    }
    // The server goes on: a sound record is still taken.
    PackedData sound = written(fullRecord());
    EXPECT_TRUE(makeCovenant()->readCharacterCovenant(sound));
}

TEST_F(PlayerCovenantJoinTest, TheJoinMakerGivesAPlayerCovenantThatReadsTheRecord)
{
    // The maker has two jobs, creating the covenant and reading a record into one, and they are
    // tried separately here. The record goes into own, which is already part of the world, rather
    // than into the covenant just made.
    JoinPlayerCovenantMaker maker;
    std::unique_ptr<Covenant> made(maker.create());
    ASSERT_NE(dynamic_cast<PlayerCovenant*>(made.get()), nullptr);
    EXPECT_TRUE(made->playerControlled);

    PackedData data = written(fullRecord());
    EXPECT_TRUE(maker.readRecord(*own, data));
    EXPECT_EQ(own->getNumRecruits(), 2);
    // A base class covenant is given the same sound record, so the refusal can only come from its
    // type.
    Covenant plain;
    PackedData again = written(fullRecord());
    EXPECT_FALSE(maker.readRecord(plain, again)) << "only a players' covenant reads a character";
}

TEST_F(PlayerCovenantJoinTest, HostileNamesAreMadeSafe)
{
    struct Case {
        const char* raw;
        const char* safe;
    };
    // The signs $, ~, <, >, @ and ^ and the control characters are dropped, not replaced: a tab
    // leaves no space behind, while an ordinary space stays. So "@@pic@@ ^1Red" becomes "pic
    // 1Red". The 40 digits are cut to 32, and a name made only of dropped signs ends up empty.
    const Case cases[] = {
        {"Drifters", "Drifters"},
        {"$$RacePlayerName$$", "RacePlayerName"},
        {"Evil~<1>~Token", "Evil1Token"},
        {"@@pic@@ ^1Red", "pic 1Red"},
        {"Line\nBreak\r\tTab\x7f", "LineBreakTab"},
        {"$^$x", "x"},
        {"~^<inner>^~", "inner"},
        {"0123456789012345678901234567890123456789", "01234567890123456789012345678901"},
        {"$$$$^^", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerCovenant::sanitizeName(c.raw), c.safe) << c.raw;

    // Every character of this name is dropped. Unlike a bad number, that does not refuse the
    // record: it is read, the stored name stays empty and getName falls back to the definition.
    CovenantJoinData record;
    record.name = "^$$\n";
    PackedData data = written(record);
    ASSERT_TRUE(own->readCharacterCovenant(data));
    EXPECT_TRUE(own->name.empty());
    EXPECT_EQ(own->getName(), own->getDefinitionName()) << "the definition's name stands";
}

} // namespace
