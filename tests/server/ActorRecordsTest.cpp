// An actor's compact monster record, its part of the world save with the
// rules of older versions, and its part of the entity snapshot. Saved data
// is outside input: damaged records are refused and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "shared/items/ItemBase.h"

#include "CreatureTestPack.h"

namespace {

// The record and save tests write an actor into a PackedData stream, read that stream into a
// second actor and compare the two, or compare the second with fixed numbers. Refusal tests cut,
// patch or spoil the data first, and then check that the reading actor kept what it had. A stream
// has one position for writing and reading, so resetPosition must come between the two. Values
// carry no names in the stream, so hand-built data and hand-written reads must follow the writer's
// order exactly. Both readers also take the version of the data, which is this number except where
// older layouts are tested.
const int currentVersion = 150;

// The first bytes of a byte-mode stream.
PackedData cut(const PackedData& data, int bytes)
{
    // The bytes are copied, so the source stays whole for the next case. The count must not exceed
    // the source's size. With the full size this is a plain copy, which is how the patched cases
    // below use it.
    PackedData part;
    part.writeBytes(data.getData(), bytes);
    part.resetPosition();
    return part;
}

// Keeps the actor's own order, so comparing two of these lists also compares the order of the
// skills.
std::vector<String> skillNames(const Actor& actor)
{
    std::vector<String> names;
    for (int i = 0; i < actor.getSkillCount(); ++i)
        names.push_back(actor.getSkill(i)->getName());
    return names;
}

// Takes the list by value, so the caller's list keeps its order. Two sorted lists are equal
// whatever order the names came in, but a name held twice still counts twice.
std::vector<String> sorted(std::vector<String> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class ActorRecordsTest : public CreatureTest {
  protected:
    // A shipped item with a seed and one random modifier, as records carry.
    static ItemBase* shippedItem(const char* entry, uint32_t seed)
    {
        // The caller gets a bare pointer and hands it on to an inventory. The checks are EXPECT
        // and not ASSERT because ASSERT can only be used in a function that returns nothing. A
        // failed check is therefore reported, but the item is still returned.
        auto* item = new ItemBase;
        item->randomSeed = seed;
        item->setDatabaseEntry(gDatabase->findEntry(entry));
        EXPECT_TRUE(item->addModifier(gDatabase->findEntry("ModifierStrength1"), 0.5f, true));
        item->applyModifiers();
        EXPECT_TRUE(item->validate());
        return item;
    }
    // A record-type monster with a worn item, rarity and known seed.
    Actor* recordedMonster()
    {
        // The level 6, name seed 777 and item seed 5 chosen here and below are repeated as plain
        // numbers in the round-trip test, so both places must change together.
        Actor* actor = addActor("TestMonsterRecord", 6);
        actor->rarity = MonsterRarityRare;
        actor->setNameSeed(777);
        actor->getInventory()->setItem(InventoryGroupIndexEquipment, 3, shippedItem("WeaponSword12", 5));
        return actor;
    }
    // A town NPC of level 3 with everything its save state keeps.
    Actor* savedTownNpc()
    {
        Actor* npc = addActor("TestMonsterTownNpc", 3);
        // First: a new effect recalculates, which rebuilds the plating.
        npc->addStatusEffectByName("TestEffectSaved", npc, 2, false);
        // One below the maximum, so that a reader which merely filled the health up would not
        // match.
        npc->setHealth(npc->getMaxHealth() - 1);
        npc->setStat(StatShields, 7);
        npc->setStat(StatArmorPlating, 5);
        npc->setStat(StatPower, 4);
        npc->morale = 12.5f;
        npc->setHappiness(61);
        npc->setStat(StatHunger, 3);
        npc->getInventory()->setItem(InventoryGroupIndexEquipment, 0, shippedItem("WeaponSword1", 6));
        npc->donationChance = 0.25f;
        npc->rarity = MonsterRarityUncommon;
        npc->spawnedNaturally = false;
        npc->deathProcessed = true;
        // The home lies on level 1, which the round trip reads back. A level the world lacks makes
        // the whole state unreadable, as the damaged cases show with level 5000.
        npc->setHomePosition(Position(1, Vector2(40.0f, 50.0f)));
        npc->setStat(StatMoney, 321);
        npc->covenantRole = 2;
        npc->setStat(StatInitialGroupStrength, 9);
        npc->timesDestroyed = 2;
        npc->buildStage = 1;
        return npc;
    }
};

// The copy starts as a bare actor without a type, because the record itself names the type.
// Rarity, item, enhancements and skills must all come from the data. A fresh roll would show as a
// difference from the original.
TEST_F(ActorRecordsTest, TheMonsterRecordRoundTripsWithoutNewRolls)
{
    Actor* original = recordedMonster();
    PackedData data;
    original->writeMonsterRecord(data);

    game().getWorldState().lastMonsterHidden = false;
    // This actor never enters the entity table, so the test deletes it itself at the end.
    auto* copy = new Actor;
    data.resetPosition();
    ASSERT_TRUE(copy->readMonsterRecord(data, currentVersion));
    EXPECT_FALSE(data.hasFailed());
    EXPECT_EQ(copy->getMonsterType(), original->getMonsterType());
    EXPECT_EQ(copy->getStat(StatLevel), 6);
    EXPECT_EQ(copy->rarity, MonsterRarityRare);
    EXPECT_EQ(copy->getNameSeed(), 777u);
    const ItemBase* item = copy->getItem(InventoryGroupIndexEquipment, 3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->entry, gDatabase->findEntry("WeaponSword12"));
    EXPECT_EQ(item->randomSeed, 5u);
    // The level is compared with the original item's and not with a number, because the test never
    // sets it.
    EXPECT_EQ(item->level, original->getItem(InventoryGroupIndexEquipment, 3)->level);
    ASSERT_EQ(item->getNumModifiers(), 1);
    EXPECT_EQ(item->getModifier(0).entry, gDatabase->findEntry("ModifierStrength1"));
    // Effects are compared without regard to order, while the skills below must also match in
    // order.
    EXPECT_EQ(sorted(statusEffectNames(*copy)), sorted(statusEffectNames(*original)))
        << "the enhancements are the recorded ones, not rolled again";
    EXPECT_EQ(skillNames(*copy), skillNames(*original));
    EXPECT_TRUE(copy->personalities.empty()) << "personalities are not rolled";
    EXPECT_FALSE(copy->isHiddenFlagSet()) << "a restored monster does not hide";
    delete copy;
}

TEST_F(ActorRecordsTest, ADamagedOrForeignMonsterRecordIsRefused)
{
    PackedData whole;
    recordedMonster()->writeMonsterRecord(whole);
    // Builds only the head of a record: type name, level, rarity and enhancement count, then one
    // more 32-bit value. With a count of 100000 just four bytes follow, so the count cannot be
    // true.
    auto record = [](const char* typeName, int level, int rarity, int enhancements) {
        PackedData data;
        data.writeString(typeName);
        data.writeInt(level, 32);
        data.writeInt(rarity, 32);
        data.writeInt(enhancements, 32);
        data.writeUnsigned(1, 32);
        return data;
    };
    struct Case {
        const char* name;
        PackedData data;
    } cases[] = {
        {"cut in the name", cut(whole, 3)},
        {"cut in the inventory", cut(whole, whole.getSize() / 2)},
        {"cut in the skill names", cut(whole, whole.getSize() - 2)},
        {"a type this game lacks", record("NoSuchMonster", 1, 0, 0)},
        {"more enhancements than the data holds", record("TestMonsterRecord", 1, 0, 100000)},
        {"a negative enhancement count", record("TestMonsterRecord", 1, 0, -1)},
    };
    // The case is not const because reading moves its stream's position. The hand-built records
    // are still positioned at their end, so each stream is rewound before the read.
    for (Case& c : cases) {
        // Cleared for each case, so that the error counted at the end of the loop belongs to this
        // case and not to an earlier one.
        world.log().clear();
        Actor actor;
        // Taken before the read, so the check holds even if a new actor starts out with effects of
        // its own.
        const size_t effects = actor.getStatusEffectList().size();
        c.data.resetPosition();
        EXPECT_FALSE(actor.readMonsterRecord(c.data, currentVersion)) << c.name;
        EXPECT_EQ(actor.getMonsterType(), nullptr) << c.name;
        EXPECT_EQ(actor.getStatusEffectList().size(), effects) << c.name;
        EXPECT_GE(world.log().count(LogErrorLevel), 1) << c.name;
    }
}

// The fields are checked against the numbers set in savedTownNpc where it sets them, and against
// the original where the game chose them, as with the seeds and personalities.
TEST_F(ActorRecordsTest, TheSaveStateRoundTrips)
{
    Actor* original = savedTownNpc();
    PackedData data;
    original->writeState(data);

    auto* copy = new Actor;
    // The copy gets the type first and starts at level 1. Reading then has to raise it to the
    // stored level 3.
    copy->setMonsterType(type("TestMonsterTownNpc"), 1, false);
    data.resetPosition();
    ASSERT_TRUE(copy->readState(data, currentVersion));
    EXPECT_EQ(copy->getStat(StatLevel), 3) << "raised to the stored level";
    EXPECT_EQ(copy->getHealth(), original->getHealth());
    EXPECT_EQ(copy->getStat(StatShields), 7);
    EXPECT_EQ(copy->getStat(StatArmorPlating), 5);
    EXPECT_EQ(copy->getStat(StatPower), 4);
    EXPECT_FLOAT_EQ(copy->morale, 12.5f);
    EXPECT_EQ(copy->getNameSeed(), original->getNameSeed());
    EXPECT_EQ(copy->getStat(StatHappiness), 61);
    EXPECT_EQ(copy->getStat(StatHunger), 3);
    EXPECT_NE(copy->getItem(InventoryGroupIndexEquipment, 0), nullptr);
    EXPECT_FLOAT_EQ(copy->donationChance, 0.25f);
    EXPECT_TRUE(copy->hasStatusEffect("TestEffectSaved"));
    EXPECT_EQ(copy->personalities, original->personalities);
    EXPECT_EQ(copy->rarity, MonsterRarityUncommon);
    EXPECT_EQ(copy->getAppearanceSeed(), original->getAppearanceSeed());
    EXPECT_FALSE(copy->spawnedNaturally);
    EXPECT_TRUE(copy->deathProcessed);
    EXPECT_TRUE(copy->homeSet);
    EXPECT_EQ(copy->getHomePosition().level, 1);
    EXPECT_FLOAT_EQ(copy->getHomePosition().x, 40.0f);
    EXPECT_EQ(copy->getStat(StatMoney), 321);
    EXPECT_EQ(copy->covenantRole, 2);
    EXPECT_EQ(copy->getStat(StatInitialGroupStrength), 9);
    EXPECT_EQ(copy->getFlags(), original->getFlags());
    EXPECT_EQ(copy->timesDestroyed, 2);
    EXPECT_EQ(copy->buildStage, 1);
    delete copy;
}

// The states are written by hand, field by field, since writeState takes no version. The same
// version must go to the builder and to readState, or the two would disagree about which fields
// exist.
TEST_F(ActorRecordsTest, OlderSavesLackShieldsAndCarryABossFlagInPlaceOfTheRarity)
{
    // What a monster of an older version wrote after the Sentient's block.
    auto oldState = [](int version, bool boss) {
        PackedData data;
        data.writeInt(-1, 32); // no leader
        data.writeInt(0, 32);  // no followers
        data.writeInt(9, 32);  // health
        // Version 109 is the first with these two values, read back as shields 6 and plating 4. At
        // 108 the number after the health is already the power.
        if (version > 108) {
            data.writeInt(6, 32);
            data.writeInt(4, 32);
        }
        data.writeInt(2, 32); // power
        data.writeFloat(1.0f);
        data.writeBool(false);
        data.writeUnsigned(55, 32);
        data.writeInt(0, 32); // saved effects
        data.writeInt(0, 32); // personalities
        // A single flag stands where later states have the rarity number: true is read as
        // MonsterRarityBoss, false as MonsterRarityNormal.
        data.writeBool(boss);
        data.writeUnsigned(66, 32);
        data.writeBool(true);
        data.writeBool(false);
        writePosition(data, Position(1, Vector2(5.0f, 5.0f)), true, true);
        data.writeInt(10, 32); // money
        data.writeInt(0, 32);  // covenant role
        data.writeInt(0, 32);  // group strength
        // The tail grows with the version, and each bound is exclusive. Versions 108 and 109 write
        // the first two of these four fields, and 144 writes all four.
        if (version > 102)
            data.writeUnsigned(0, 32);
        if (version > 103)
            data.writeString("");
        if (version > 133)
            data.writeInt(0, 32);
        if (version > 141)
            data.writeInt(-1, 32);
        data.resetPosition();
        return data;
    };
    // 108 and 109 stand on either side of the bound for shields. The two rows for 144 differ only
    // in the boss flag, so a difference in rarity can only come from it.
    struct Case {
        int version;
        bool boss;
        bool shieldsRead;
        int rarity;
    } cases[] = {
        {108, false, false, MonsterRarityNormal},
        {109, false, true, MonsterRarityNormal},
        {144, true, true, MonsterRarityBoss},
        {144, false, true, MonsterRarityNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " boss " << c.boss);
        Actor actor;
        actor.setMonsterType(type("TestMonsterEmpty"), 2, false);
        // At version 108 the data holds neither value, so the ones setMonsterType gave must
        // survive the read. They are noted here before it.
        const int shields = actor.getStat(StatShields);
        const int plating = actor.getStat(StatArmorPlating);
        PackedData data = oldState(c.version, c.boss);
        ASSERT_TRUE(actor.readState(data, c.version));
        EXPECT_EQ(actor.getHealth(), 9);
        EXPECT_EQ(actor.getStat(StatShields), c.shieldsRead ? 6 : shields) << "else as the set-up gave them";
        EXPECT_EQ(actor.getStat(StatArmorPlating), c.shieldsRead ? 4 : plating);
        EXPECT_EQ(actor.rarity, c.rarity);
        EXPECT_EQ(actor.getNameSeed(), 55u);
        EXPECT_EQ(actor.getStat(StatMoney), 10);
    }
}

// The stored level is 60 and the copy starts at 1. It climbs only to 5, and the state is still
// accepted: a level that is too high is limited, not refused.
TEST_F(ActorRecordsTest, AStoredTownNpcLevelStopsAtTheRulesMaximum)
{
    gGameRules->maxLevel = 5;
    Actor* original = savedTownNpc();
    original->setStat(StatLevel, 60);
    PackedData data;
    original->writeState(data);
    Actor copy;
    copy.setMonsterType(type("TestMonsterTownNpc"), 1, false);
    data.resetPosition();
    ASSERT_TRUE(copy.readState(data, currentVersion));
    EXPECT_EQ(copy.getStat(StatLevel), 5);
}

TEST_F(ActorRecordsTest, TheGroupIsSavedAsEntityReferences)
{
    Actor* leader = addActor("TestMonsterEmpty");
    Actor* first = addActor("TestMonsterEmpty");
    Actor* second = addActor("TestMonsterEmpty");
    leader->addFollower(first, -1);
    leader->addFollower(second, -1);
    // The state refers to other actors by number. Giving each actor its present entity number as
    // its saved number makes the stored references lead back to these same live actors.
    for (Actor* actor : {leader, first, second})
        actor->setSavedNumber(actor->getEntityNumber());
    PackedData leaderState, followerState;
    leader->writeState(leaderState);
    first->writeState(followerState);

    // The copies are not in the entity table. Their links must therefore point at the original
    // actors, which are what the checks below compare with.
    Actor leaderCopy, followerCopy;
    leaderState.resetPosition();
    followerState.resetPosition();
    ASSERT_TRUE(leaderCopy.readState(leaderState, currentVersion));
    ASSERT_TRUE(followerCopy.readState(followerState, currentVersion));
    Array<Sentient*> followers;
    leaderCopy.getFollowers(followers);
    EXPECT_EQ(followers, (Array<Sentient*>{first, second})) << "in order";
    EXPECT_EQ(leaderCopy.getLeader(), nullptr);
    EXPECT_EQ(followerCopy.getLeader(), leader);
}

// Refuses every level gain, as a creature at its limit does.
class CappedNpc : public Actor {
  public:
    bool levelUp(bool) override
    {
        ++tries;
        return false;
    }
    int tries = 0;
};

// The stored level is 3 and the copy starts at 1, but the first gain is refused. The climb must
// stop on the refusal, because a loop that only waited for level 3 would never end. The state is
// still accepted, with the level left at 1.
TEST_F(ActorRecordsTest, ARefusedLevelGainEndsTheClimb)
{
    PackedData data;
    savedTownNpc()->writeState(data);
    CappedNpc copy;
    copy.setMonsterType(type("TestMonsterTownNpc"), 1, false);
    data.resetPosition();
    ASSERT_TRUE(copy.readState(data, currentVersion));
    EXPECT_EQ(copy.getStat(StatLevel), 1);
    EXPECT_EQ(copy.tries, 1);
}

TEST_F(ActorRecordsTest, ADamagedSaveStateIsRefusedAndChangesNothing)
{
    // Spoils a fresh NPC before it is written, so the bad value passes through the real writer and
    // the rest of the state stays well formed. The parameter is a plain function pointer, so only
    // lambdas without captures fit.
    auto stateOf = [&](void (*spoil)(Actor&)) {
        Actor* npc = savedTownNpc();
        spoil(*npc);
        PackedData data;
        npc->writeState(data);
        data.resetPosition();
        return data;
    };
    PackedData whole = stateOf([](Actor&) {});
    // Leader and follower count, then level, health, shields, plating,
    // power, morale, hidden and name seed: the town-NPC block starts at 40.
    const int followerCount = 4;
    // The ten fields listed above take four bytes each, the hidden flag included, which gives the
    // 40. Two more 32-bit values come before the group count, hence the 8.
    const int inventoryGroups = 40 + 8;
    // Copies the bytes out, since an offset into the stream need not be aligned for an int.
    auto intAt = [&](int offset) {
        int value = 0;
        std::memcpy(&value, whole.getData() + offset, sizeof value);
        return value;
    };
    // If the layout moves, the test stops here. Otherwise a patch could hit another field, and its
    // case might be refused for the wrong reason.
    ASSERT_EQ(intAt(followerCount), 0) << "the layout the patches aim at";
    ASSERT_EQ(intAt(inventoryGroups), Inventory::GroupCount);
    // Changes a copy, so each case has exactly one wrong number and the whole state can serve
    // again.
    auto patched = [&](int offset, int value) {
        PackedData data = cut(whole, whole.getSize());
        std::memcpy(data.getData() + offset, &value, sizeof value);
        data.resetPosition();
        return data;
    };
    // The leader case uses MaxGameEntities itself, the first number past the end of a table of
    // that size. The morale case matters because every ordered comparison with a NaN is false, so
    // a test for "too low or too high" would let it through.
    struct Case {
        const char* name;
        PackedData data;
    } cases[] = {
        {"cut in the middle", cut(whole, whole.getSize() / 2)},
        {"cut before the last field", cut(whole, whole.getSize() - 2)},
        {"a follower count beyond the data", patched(followerCount, 100000)},
        {"a leader outside the entity table", patched(0, MaxGameEntities)},
        {"an inventory group count above 37", patched(inventoryGroups, 38)},
        {"a home on a level the world lacks",
         stateOf([](Actor& npc) { npc.setHomePosition(Position(5000, Vector2(1.0f, 1.0f))); })},
        {"a rarity past Boss", stateOf([](Actor& npc) { npc.rarity = 99; })},
        {"a morale that is no number", stateOf([](Actor& npc) { npc.morale = std::nanf(""); })},
    };
    for (Case& c : cases) {
        Actor actor;
        actor.setMonsterType(type("TestMonsterTownNpc"), 1, false);
        // The name seed stands early in the state and the money late, so together they show a read
        // that stored values before it had checked them all.
        const int money = actor.getStat(StatMoney);
        const unsigned seed = actor.getNameSeed();
        EXPECT_FALSE(actor.readState(c.data, currentVersion)) << c.name;
        EXPECT_EQ(actor.getStat(StatMoney), money) << c.name;
        EXPECT_EQ(actor.getNameSeed(), seed) << c.name;
        EXPECT_FALSE(actor.homeSet) << c.name;
    }
}

// The same actor is written once for each receiver, and only the one that has it as current target
// sees the two private values. The reads below spell out the whole layout in order.
TEST_F(ActorRecordsTest, TheSnapshotShowsMoneyAndHappinessOnlyToWhoeverLooksAtTheActor)
{
    Actor* npc = savedTownNpc();
    TestPlayer* looking = world.addPlayer(Position(1, Vector2(90.0f, 90.0f)));
    TestPlayer* passing = world.addPlayer(Position(1, Vector2(95.0f, 95.0f)));
    looking->currentTarget = npc;
    for (Player* receiver : std::initializer_list<Player*>{looking, passing}) {
        PackedData data;
        npc->writeUpdateData(data, receiver);
        data.resetPosition();
        // All ten are -1 although the NPC wears a sword in its first equipment slot.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(data.readInt(32), -1) << "no equipment shown";
        for (CharacterStat stat :
             {StatPower, StatMaxPower, StatShields, StatMaxShields, StatArmorPlating, StatMaxArmorPlating})
            EXPECT_EQ(data.readInt(32), npc->getStat(stat));
        // The speed travels as a whole number, rounded up: 2.1 would be sent as 3.
        EXPECT_EQ(data.readInt(32), static_cast<int>(std::ceil(npc->getMoveSpeed())));
        EXPECT_FALSE(data.readBool());
        EXPECT_EQ(data.readInt(32), MonsterRarityUncommon);
        Array<int> quests;
        // Read only to get past the list, whose contents are not checked here.
        data.readIntArray(quests);
        EXPECT_EQ(data.readUnsigned(32), npc->getNameSeed());
        EXPECT_EQ(data.readInt(32), 3);
        const bool shown = receiver == looking;
        // For others a 0 stands in place of the value. The field is not left out, so the layout is
        // the same for every receiver.
        EXPECT_EQ(data.readInt(32), shown ? 321 : 0);
        EXPECT_EQ(data.readInt(32), shown ? 61 : 0);
        EXPECT_EQ(data.readInt(32), npc->getStat(StatAttackSpeed));
        EXPECT_FALSE(data.readBool()) << "no enemy";
        EXPECT_EQ(data.readInt(32), npc->getStat(StatHull));
        EXPECT_FALSE(data.hasFailed());
        // Nothing may be left over: a field added to the writer but not here fails this check even
        // when the values before it match.
        EXPECT_EQ(data.getRemainingSize(), 0);
    }
}

} // namespace
