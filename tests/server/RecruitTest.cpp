// A covenant's recruit: its three record forms, keeping the record in step
// with its creature, making the creature again, and the adventure level
// that a streak of simulated fights moves. Saved and received records are
// outside input: damaged ones are refused and change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "shared/Level.h"
#include "shared/items/ItemBase.h"

#include "CreatureTestPack.h"

namespace {

// Given to the read calls that take a version, so that records written by these tests are read
// back in the form they were written.
const int currentVersion = 150;

// The archetype asks for one random skill and offers just one, so the outcome is certain: a
// creature of this type carries TestSkillOwn. The level range 1 to 10 covers the levels the tests
// use.
const char* const recruitEntries = R"(
TestArchetypeCrew
{
    Base                TestArchetypeBase
    NumRandomSkills     1
    RandomSkill         TestSkillOwn
}
TestMonsterCrew
{
    Type        MonsterType
    Archetype   TestArchetypeCrew
    MinLevel    1
    MaxLevel    10
}
)";

// An unknown name is reported with EXPECT, because ASSERT can only be used in functions that
// return nothing.
int idOf(const char* name)
{
    DatabaseEntry* entry = gDatabase->findEntry(name);
    EXPECT_NE(entry, nullptr) << name;
    return gDatabase->getEntryId(entry);
}

// A removed effect can still stand in the creature's list, so those marked as removed are left
// out.
std::vector<String> effectNames(const Sentient& creature)
{
    std::vector<String> names;
    for (const StatusEffect* effect : creature.getStatusEffectList())
        if (!effect->isRemoved())
            names.push_back(effect->getName());
    return names;
}

// A covenant that keeps its crew on the level they stand on.
class HoldingCovenant : public Covenant {
  public:
    // Refusing every level, whatever its number, leaves chooseAdventureLevel no level it may
    // change to.
    bool canUseLevel(int) const override { return false; }
};

class RecruitTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The crew entries build on TestArchetypeBase from the shared creature entries, so both
        // texts go into one file.
        const String pack = packWithDatabaseFile("recruits", "RecruitTests.gdb", "MonsterType",
                                                 std::string(creaturetests::entries) + recruitEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        for (const char* name : creaturetests::skillNames) {
            // The fixture owns the definitions, and the game rules only hold plain pointers to
            // them. Each one needs its database entry, which exists only once the world is made.
            skills.push_back(std::make_unique<SkillDefinition>());
            skills.back()->setDatabaseEntry(gDatabase->findEntry(name));
            gGameRules->skillDefinitions.push_back(skills.back().get());
        }
        covenant = new Covenant;
        game().getCovenants().addCovenant(covenant);
    }
    void TearDown() override
    {
        // The definitions are taken out of the rules before the fixture frees them; otherwise the
        // rules would keep dangling pointers while the world is torn down. With no rules there is
        // nothing to remove.
        if (gGameRules)
            for (const auto& skill : skills)
                gGameRules->skillDefinitions.remove(skill.get());
    }
    Game& game() { return world.game(); }

    // A record as a world save would hold it, without creature.
    std::unique_ptr<Recruit> savedRecruit()
    {
        auto recruit = std::make_unique<Recruit>();
        recruit->monsterEntryId = idOf("TestMonsterCrew");
        recruit->stats.set(StatLevel, 4);
        recruit->stats.set(StatMinDamage, 3);
        // The -1 stands for an entry that is not known, both here and in the skills, so the tests
        // can see what each record form makes of it.
        recruit->enhancements = {idOf("TestEnhancementType"), -1};
        recruit->skills = {idOf("TestSkillOwn"), -1};
        recruit->nameSeed = 4242;
        recruit->hero = true;
        // The equipment group has to be sized before an item can be put in slot 3.
        recruit->inventory->setInventorySize(InventoryGroupIndexEquipment, InventoryBase::NoEquipSlot + 1);
        auto* item = new ItemBase;
        item->setDatabaseEntry(gDatabase->findEntry("WeaponSword12"));
        static_cast<Inventory*>(recruit->inventory)->setItem(InventoryGroupIndexEquipment, 3, item);
        return recruit;
    }
    // A crew member of the covenant with a living creature in the world.
    std::unique_ptr<Recruit> livingRecruit(int level)
    {
        auto recruit = std::make_unique<Recruit>();
        recruit->covenantIndex = covenant->covenantIndex;
        recruit->monsterEntryId = idOf("TestMonsterCrew");
        recruit->stats.set(StatLevel, level);
        // The covenant index and monster entry must be set first, since the creature is made from
        // them.
        Actor* creature = recruit->createActor(covenant, false);
        EXPECT_NE(creature, nullptr);
        // The creature gets the level as well, because its own state is what a write takes over
        // and what fights are judged by.
        if (creature)
            creature->setStat(StatLevel, level);
        recruit->placeInWorld(Position(1, Vector2(100.0f, 100.0f)));
        return recruit;
    }

    // Members are destroyed in reverse order, so the skill definitions go before the world. That
    // is why TearDown has to unregister them first.
    ServerTestWorld world;
    std::vector<std::unique_ptr<SkillDefinition>> skills;
    Covenant* covenant = nullptr;
};

TEST_F(RecruitTest, TheWorldSaveFormKeepsEveryFieldByName)
{
    std::unique_ptr<Recruit> saved = savedRecruit();
    // Writing leaves the position at the end of the data, so each test rewinds before it reads.
    PackedData data;
    saved->write(data);
    data.resetPosition();

    Recruit loaded;
    ASSERT_TRUE(loaded.read(currentVersion, data));
    EXPECT_FALSE(data.hasFailed());
    EXPECT_EQ(loaded.monsterEntryId, saved->monsterEntryId);
    // Level 4 and minimum damage 3 differ on purpose: stats stored under the wrong index would
    // show.
    EXPECT_EQ(loaded.stats.get(StatLevel), 4);
    EXPECT_EQ(loaded.stats.get(StatMinDamage), 3);
    EXPECT_EQ(loaded.enhancements, saved->enhancements) << "an unknown entry stays unknown";
    EXPECT_EQ(loaded.skills, saved->skills);
    EXPECT_EQ(loaded.nameSeed, 4242);
    EXPECT_TRUE(loaded.hero);
    ItemBase* item = loaded.getItem(InventoryGroupIndexEquipment, 3);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getDatabaseEntry(), gDatabase->findEntry("WeaponSword12"));
}

TEST_F(RecruitTest, TheWorldSaveFormTakesTheCreaturesStateFirst)
{
    std::unique_ptr<Recruit> recruit = livingRecruit(3);
    Actor* creature = recruit->getActor();
    ASSERT_NE(creature, nullptr);
    // The record was made with level 3 and only the creature is raised to 7. Reading 7 back proves
    // that write() refreshes the record from the creature first.
    creature->setStat(StatLevel, 7);
    PackedData data;
    recruit->write(data);
    data.resetPosition();

    Recruit loaded;
    ASSERT_TRUE(loaded.read(currentVersion, data));
    EXPECT_EQ(loaded.stats.get(StatLevel), 7);
    // livingRecruit fills in no skills, so this one was given to the creature by its archetype and
    // reached the record from there.
    EXPECT_EQ(loaded.skills, std::vector<int>({idOf("TestSkillOwn")}))
        << "a type that gives random skills keeps them";
    EXPECT_FALSE(loaded.hero);
}

// Each damaged record is refused whole, with a log line, before any count
// drives a loop; the record keeps what it held.
TEST_F(RecruitTest, ADamagedWorldSaveRecordIsRefused)
{
    struct Case {
        const char* what;
        unsigned enhancementCount;
        unsigned skillCount;
        int cutBits; // bits taken off the end
    };
    // The two counts cover both signed readings: 0xFFFFFFFF is -1 as an int and would slip past a
    // plain upper limit, while 0x7FFFFFFF is the largest positive int.
    const Case cases[] = {
        {"enhancement count past the data", 0xFFFFFFFFu, 1, 0},
        {"skill count past the data", 1, 0x7FFFFFFFu, 0},
        {"record cut short", 1, 1, 16},
    };
    for (const Case& c : cases) {
        // The record is written by hand in the order read() expects: entry name, stats, inventory,
        // counted enhancement names, name seed, counted skill names and the hero flag.
        PackedData data;
        data.writeString("TestMonsterCrew");
        Stats values;
        values.setSize(RecruitBase::RecordStatCount);
        values.writePackedWithCount(data);
        Inventory().writeData(data);
        data.writeUnsigned(c.enhancementCount, 32);
        data.writeString("TestEnhancementType");
        data.writeUnsigned(9, 32);
        data.writeUnsigned(c.skillCount, 32);
        data.writeString("TestSkillOwn");
        data.writeBool(true);
        PackedData damaged;
        // Cutting 16 bits takes two bytes off. The hero flag at the end is a single bit, so the
        // cut also reaches into the data before it.
        damaged.writeBytes(data.getData(), data.getSize() - c.cutBits / 8);
        damaged.resetPosition();

        Recruit recruit;
        // These values differ from the 9 and TestSkillOwn in the record, so even a partly applied
        // read would be noticed.
        recruit.nameSeed = 5;
        recruit.skills = {7};
        // Cleared for each case, so that the count of one below means one line for this record and
        // not for an earlier one.
        world.log().clear();
        EXPECT_FALSE(recruit.read(currentVersion, damaged)) << c.what;
        EXPECT_TRUE(damaged.hasFailed()) << c.what;
        EXPECT_EQ(recruit.nameSeed, 5) << c.what;
        EXPECT_EQ(recruit.skills, std::vector<int>({7})) << c.what;
        EXPECT_EQ(world.log().countContaining("recruit record is damaged"), 1) << c.what;
    }
}

TEST_F(RecruitTest, TheOwnCovenantFormWithoutCreatureSendsNoCreatureState)
{
    std::unique_ptr<Recruit> recruit = savedRecruit();
    PackedData data;
    // Entity number, enhancements, name seed and skills are the creature's part of this form.
    // Without a creature they go out as -1 and zeros, even though this record has a seed of 4242
    // and two skills of its own.
    recruit->writeOwnState(data);
    data.resetPosition();

    // This form sends database entries as 32-bit ids, unlike the world save, which stores their
    // names.
    EXPECT_EQ(data.readInt(32), idOf("TestMonsterCrew"));
    Stats values;
    values.setSize(RecruitBase::RecordStatCount);
    ASSERT_TRUE(values.readPacked(data, RecruitBase::RecordStatCount));
    EXPECT_EQ(values.get(StatLevel), 4);
    Inventory items;
    ASSERT_TRUE(items.readData(data, true, false, currentVersion));
    EXPECT_NE(items.getItem(InventoryGroupIndexEquipment, 3), nullptr);
    EXPECT_EQ(data.readInt(32), -1) << "entity number";
    EXPECT_EQ(data.readInt(32), 0) << "enhancements, though the record holds two";
    EXPECT_EQ(data.readInt(32), 0) << "name seed";
    EXPECT_EQ(data.readInt(32), 0) << "skills";
    EXPECT_FALSE(data.hasFailed());
    // Nothing may follow the skill count. The hero flag, which the world save does hold, is not
    // part of this form.
    EXPECT_EQ(data.getRemainingBits(), 0u);
}

TEST_F(RecruitTest, TheOwnCovenantFormWithCreatureSendsItsState)
{
    std::unique_ptr<Recruit> recruit = livingRecruit(2);
    Actor* creature = recruit->getActor();
    ASSERT_NE(creature, nullptr);
    PackedData data;
    recruit->writeOwnState(data);
    data.resetPosition();

    EXPECT_EQ(data.readInt(32), idOf("TestMonsterCrew"));
    Stats values;
    values.setSize(RecruitBase::RecordStatCount);
    ASSERT_TRUE(values.readPacked(data, RecruitBase::RecordStatCount));
    EXPECT_EQ(values.get(StatLevel), 2);
    Inventory items;
    ASSERT_TRUE(items.readData(data, true, false, currentVersion));
    EXPECT_EQ(data.readInt(32), creature->getEntityNumber());
    // The count comes first and tells how many ids follow; reading a different number would shift
    // the seed and the skills behind them.
    const int enhancementCount = data.readInt(32);
    std::vector<int> sent;
    for (int i = 0; i < enhancementCount; ++i)
        sent.push_back(data.readInt(32));
    // The ids sent must match the record's own list, so the record is in step with its creature
    // after the write.
    EXPECT_EQ(sent, recruit->enhancements);
    EXPECT_NE(std::find(sent.begin(), sent.end(), idOf("EnhancementRecruitBasicClassMonsterName")), sent.end())
        << "the public enhancements it carries";
    EXPECT_EQ(data.readUnsigned(32), creature->getNameSeed());
    // One skill, the single one the archetype can give, followed by its id.
    EXPECT_EQ(data.readInt(32), 1);
    EXPECT_EQ(data.readInt(32), idOf("TestSkillOwn"));
    EXPECT_FALSE(data.hasFailed());
}

TEST_F(RecruitTest, TheCharacterFormIsReadAsTheClientWritesIt)
{
    PackedData data;
    data.writeInt(idOf("TestMonsterCrew"), 32);
    // The stats stand here as plain 32-bit values, one for each record stat and without a count in
    // front, so the reader has to know their number.
    for (int i = 0; i < RecruitBase::RecordStatCount; ++i)
        data.writeInt(i == StatLevel ? 6 : 0, 32);
    Inventory().writeData(data, false);
    data.writeUnsigned(2, 32);
    data.writeInt(idOf("TestEnhancementType"), 32);
    data.writeInt(0x7FFF0001, 32); // no such entry
    data.writeUnsigned(31, 32);
    data.writeUnsigned(1, 32);
    data.writeInt(idOf("TestSkillOwn"), 32);
    data.resetPosition();

    Recruit recruit;
    ASSERT_TRUE(recruit.readCharacterRecord(data));
    EXPECT_EQ(recruit.monsterEntryId, idOf("TestMonsterCrew"));
    EXPECT_EQ(recruit.stats.get(StatLevel), 6);
    // The id without an entry becomes -1 but keeps its place in the list, and the rest of the
    // record is still accepted.
    EXPECT_EQ(recruit.enhancements, std::vector<int>({idOf("TestEnhancementType"), -1}));
    EXPECT_EQ(recruit.nameSeed, 31);
    EXPECT_EQ(recruit.skills, std::vector<int>({idOf("TestSkillOwn")}));

    PackedData huge;
    huge.writeInt(idOf("TestMonsterCrew"), 32);
    for (int i = 0; i < RecruitBase::RecordStatCount; ++i)
        huge.writeInt(0, 32);
    Inventory().writeData(huge, false);
    // The count is chosen to overflow: 0x40000000 ids of 4 bytes are 2^32 bytes, which is 0 in
    // 32-bit arithmetic. A size check must not multiply that way, since no data follows the count
    // at all.
    huge.writeUnsigned(0x40000000u, 32);
    huge.resetPosition();
    EXPECT_FALSE(recruit.readCharacterRecord(huge));
    // The same recruit is used for both reads, so the 31 from the accepted record shows that the
    // refused one left it alone.
    EXPECT_EQ(recruit.nameSeed, 31) << "a refused record changes nothing";
}

TEST_F(RecruitTest, RecordAnswersWithoutCreature)
{
    Recruit recruit;
    recruit.skills = {11, 12};
    EXPECT_EQ(recruit.getNumSkills(), 2);
    // Two skills make 0 and 1 the valid indexes. One below and one above both answer -1 instead of
    // reading outside the list.
    EXPECT_EQ(recruit.getSkillId(-1), -1);
    EXPECT_EQ(recruit.getSkillId(1), 12);
    EXPECT_EQ(recruit.getSkillId(2), -1);

    struct Case {
        int minDamage, maxDamage, attackSpeed;
        float dps;
    };
    // Damage 4 to 6 averages 5, and an attack every 500 milliseconds makes two a second, hence 10.
    // A zero in any of the three values gives 0, which also avoids dividing by an attack speed of
    // zero.
    const Case cases[] = {{4, 6, 500, 10.0f}, {4, 6, 0, 0.0f}, {0, 6, 500, 0.0f}, {4, 0, 500, 0.0f}};
    for (const Case& c : cases) {
        recruit.stats.set(StatMinDamage, c.minDamage);
        recruit.stats.set(StatMaxDamage, c.maxDamage);
        recruit.stats.set(StatAttackSpeed, c.attackSpeed);
        EXPECT_FLOAT_EQ(recruit.getDps(), c.dps) << c.minDamage << " " << c.maxDamage << " " << c.attackSpeed;
    }
    EXPECT_EQ(recruit.getEquipSlotFor(nullptr), InventoryBase::NoEquipSlot);
    // The fight is recorded without a creature, whose level would be the starting point for a new
    // choice, so the adventure level stays unset at -1.
    recruit.recordFight(true);
    EXPECT_EQ(recruit.getAdventureLevel(true), -1) << "no level to start from without creature";
}

TEST_F(RecruitTest, AHeroFromASaveAndAHiredHandGetTheirRanksEnhancement)
{
    struct Case {
        bool hero;
        const char* effect;
        const char* other;
    };
    // Each case names both effects, so the test proves that the right one is there and also that
    // the other rank's is not.
    const Case cases[] = {
        {true, "EnhancementRecruitHeroClassMonsterName", "EnhancementRecruitBasicClassMonsterName"},
        {false, "EnhancementRecruitBasicClassMonsterName", "EnhancementRecruitHeroClassMonsterName"},
    };
    for (const Case& c : cases) {
        Recruit recruit;
        recruit.covenantIndex = covenant->covenantIndex;
        recruit.monsterEntryId = idOf("TestMonsterCrew");
        recruit.hero = c.hero;
        recruit.nameSeed = 99;
        // Passing true restores a creature from its record, which is why the seed 99 must come
        // back unchanged.
        Actor* creature = recruit.createActor(covenant, true);
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->getCovenantIndex(), covenant->covenantIndex);
        EXPECT_EQ(creature->hero, c.hero);
        EXPECT_EQ(creature->getNameSeed(), 99u) << "restored with the record's seed";
        EXPECT_EQ(creature->getHealth(), creature->getMaxHealth());
        std::vector<String> effects = effectNames(*creature);
        EXPECT_NE(std::find(effects.begin(), effects.end(), c.effect), effects.end()) << c.effect;
        EXPECT_EQ(std::find(effects.begin(), effects.end(), c.other), effects.end()) << c.other;
        // Placing sets the home position and the previous position together. One is checked by x
        // and the other by y, with different numbers.
        recruit.placeInWorld(Position(1, Vector2(50.0f, 60.0f)));
        EXPECT_EQ(creature->getHomePosition().x, 50.0f);
        EXPECT_EQ(creature->getPreviousPosition().y, 60.0f);
        // Leaving the world also ends the record's hold on its creature, so the creature pointer
        // is not used after this.
        recruit.leaveWorld();
        EXPECT_FALSE(recruit.hasActor());
    }
    // Checked once after both cases: a missing enhancement entry would have left such a log line.
    EXPECT_EQ(world.log().countContaining("not found"), 0);
}

TEST_F(RecruitTest, FightStreaksMoveTheAdventureLevel)
{
    // w: won, l: lost. The offset is the monster-level step the last fight
    // asks for (0: none).
    struct Case {
        const char* fights;
        int wins, losses;
        int offset;
    };
    // Ten wins in a row ask for one level up and three losses for one down, and both clear the
    // counters. A fight of the other kind breaks the streak: nine wins and a loss leave 0 wins and
    // 1 loss.
    const Case cases[] = {
        {"wwwwwwwww", 9, 0, 0},  {"wwwwwwwwwl", 0, 1, 0}, {"wwwwwwwwww", 0, 0, 1},
        {"lll", 0, 0, -1},       {"llw", 1, 0, 0},        {"wll", 0, 2, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Recruit> recruit = livingRecruit(3);
        // Set back to -1 so that a change can only come from the fights below.
        recruit->adventureLevel = -1;
        const String fights = c.fights;
        // All fights but the last are recorded here, and none of them may move the level. The
        // check after the loop would catch a step taken too early.
        for (size_t i = 0; i + 1 < fights.size(); ++i)
            recruit->recordFight(fights[i] == 'w');
        EXPECT_EQ(recruit->adventureLevel, -1) << c.fights;
        // The level choice draws a random number. Seeding the same way before the expected pick
        // and again before the real one gives both the same draw.
        setRandomSeed(0, 77);
        // The creature is level 3, so the pick aims at 4 after ten wins and at 2 after three
        // losses. Without a step no level is expected.
        const Level* expected =
            c.offset ? gWorld->pickLevelForMonsterLevel(3 + c.offset, randomFloat(1.0f, 0), false, -1, 0) : nullptr;
        setRandomSeed(0, 77);
        recruit->recordFight(fights.back() == 'w');
        EXPECT_EQ(recruit->wins, c.wins) << c.fights;
        EXPECT_EQ(recruit->losses, c.losses) << c.fights;
        if (c.offset) {
            // Without this check a failed pick would turn the expected index into -1, and a level
            // that had not moved would pass.
            ASSERT_NE(expected, nullptr) << c.fights;
        }
        EXPECT_EQ(recruit->adventureLevel, expected ? expected->index : -1) << c.fights;
    }
}

TEST_F(RecruitTest, ChoosingALevelDownFromOneAimsAtOne)
{
    std::unique_ptr<Recruit> recruit = livingRecruit(1);
    setRandomSeed(0, 5);
    // One below level 1 would be 0, so the aim is held at 1. The expected pick asks for 1
    // directly, with the same seed.
    const Level* expected = gWorld->pickLevelForMonsterLevel(1, randomFloat(1.0f, 0), false, -1, 0);
    ASSERT_NE(expected, nullptr);
    setRandomSeed(0, 5);
    recruit->chooseAdventureLevel(-1);
    EXPECT_EQ(recruit->adventureLevel, expected->index);
}

TEST_F(RecruitTest, ACovenantThatRefusesTheCurrentLevelKeepsIt)
{
    auto* holding = new HoldingCovenant;
    // The covenant joins the game before its index is copied into the recruit.
    game().getCovenants().addCovenant(holding);
    Recruit recruit;
    recruit.covenantIndex = holding->covenantIndex;
    recruit.monsterEntryId = idOf("TestMonsterCrew");
    ASSERT_NE(recruit.createActor(holding, false), nullptr);
    recruit.placeInWorld(Position(1, Vector2(100.0f, 100.0f)));
    // A real level has to be set first, since the refusal is about the level the recruit stands
    // on.
    recruit.adventureLevel = 1;
    // Down, same and up are all tried, because the covenant's refusal must hold whichever way the
    // step goes.
    for (int offset : {-1, 0, 1}) {
        recruit.chooseAdventureLevel(offset);
        EXPECT_EQ(recruit.adventureLevel, 1) << offset;
    }
}

} // namespace
