// What skills add to their owner's numbers outside a use: statistics,
// damage, dynamic statistics with their enhancement lists, rage damage,
// and the questions a trap asks of its skill.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "server/entities/Damage.h"
#include "server/entities/Door.h"
#include "server/entities/Torch.h"
#include "server/entities/Trap.h"
#include "server/items/Item.h"

#include "SkillOwnerTestWorld.h"

namespace {

// Entries shared by the tests below, which repeat these numbers as their expected values: change
// both together. ModTestBase allows levels up to 10, enough for the level 9 used here. An entry
// named by PerLevel holds what each level above the first adds. Several skills differ in a single
// key, such as ModTestGust and ModTestStill, so that a test can show what that key decides.
const std::string modifierEntries =
    skillTestBaseEntry("ModTestBase", "    Type Skill\n    MaxSkillLevel 10\n    AlwaysWorks 1\n") + R"(
ModTestMark
{
    Base            StatusEffectDefaults
    Forever         1
}
ModTestOtherMark
{
    Base            StatusEffectDefaults
    Forever         1
}
ModTestToughnessPerLevel
{
    Type            Skill
    Base            ModTestBase
    StatChangeDefense 2
    StatMultArmor   0.05
}
ModTestToughness
{
    Type            Skill
    Base            ModTestBase
    Passive         1
    PerLevel        ModTestToughnessPerLevel
    StatChangeDefense 7
    StatMultArmor   0.1
    StatChangeMinDamage 3
    StatChangeMaxDamage 4
    DynamicStatChangeCriticalHit 6
    DynamicStatMultCastTime 0.25
    DefendingDynamicStatChangeCriticalHit 2
    DefendingDynamicStatMultCriticalHit 0.5
    ItemRequirement Shield
}
ModTestShieldWall
{
    Type            Skill
    Base            ModTestBase
    Passive         1
    RequiresShield  1
    StatChangeDefense 50
    DynamicStatChangeCriticalHit 40
    ItemRequirement Shield
}
ModTestUnearned
{
    Type            Skill
    Base            ModTestBase
    Passive         1
    StatReq         Strength
    StatMultMoney   0.5
    StatChangeDefense 3
}
ModTestTraining
{
    Type            Skill
    Base            ModTestBase
    Passive         1
    ApplyStatsOnIncrease 1
    StatChangeDefense 9
}
ModTestBolt
{
    Type            Skill
    Base            ModTestBase
    DynamicStatChangeExtraDamage 5
}
ModTestSpark
{
    Type            Skill
    Base            ModTestBase
}
ModTestFocus
{
    Type            Skill
    Base            ModTestBase
    Passive         1
    Skill           ModTestBolt
    DynamicStatChangeCriticalHit 3
    DynamicStatMultCriticalHit 0.2
}
ModTestMarkFocus
{
    Type            Skill
    Base            ModTestBase
    Passive         1
    EnhanceStatusEffect ModTestMark
    DynamicStatChangeCriticalHit 4
}
ModTestRage
{
    Type            Skill
    Base            ModTestBase
    Power           10
    DamagePerExtraRage 0.5
}
ModTestAmbush
{
    Type            Skill
    Base            ModTestBase
    MonstersToSpawn 2
}
ModTestHorde
{
    Type            Skill
    Base            ModTestBase
    MaxMonstersToSpawn 3
}
ModTestGust
{
    Type            Skill
    Base            ModTestBase
    WindDistance    100
    WindPower       5
}
ModTestStill
{
    Type            Skill
    Base            ModTestBase
    WindDistance    100
}
ModTestSlam
{
    Type            Skill
    Base            ModTestBase
    ShutDoorDistance 200
}
ModTestFlash
{
    Type            Skill
    Base            ModTestBase
    AreaEffect      Models/Effects/block.mdl
    EffectTime      2
}
)";

using skillowner::SteeredActor;

} // namespace

// Gives each test a fresh owner and reads what the owner's skills contribute by asking its skill
// list directly, without using a skill. The helpers start from zero, so the number they return is
// the whole contribution.
class SkillModifierTest : public SkillOwnerTest {
  protected:
    SkillModifierTest() : SkillOwnerTest("skillmodifier", modifierEntries) {}
    void SetUp() override
    {
        // Must come first: the lines after it already reach into the running game.
        SkillOwnerTest::SetUp();
        // Nothing spawns around the players to join in.
        game().getWorldState().updateSwitches.spawning = false;
        owner = addActor();
        // Equipment needs room before anything can be worn; equipShield uses slot 3 of these 35.
        owner->getInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    }
    void equipShield()
    {
        auto* shield = new Item;
        // The requirement is the only field set, and it is enough for the item to count as a
        // shield.
        shield->requirement = ItemRequirementShield;
        owner->getInventory()->setItem(InventoryGroupIndexEquipment, 3, shield, false, true);
        // Reading the slot back makes sure that a later change in the numbers is owed to a shield
        // that is really there.
        ASSERT_EQ(owner->getItem(InventoryGroupIndexEquipment, 3), shield);
    }
    // The list adds to the value it is handed, so starting from 0 yields the sum over the owner's
    // skills for that phase.
    int statChange(int stat, int phase)
    {
        int value = 0;
        owner->getSkillList()->addStatChange(owner, stat, phase, value);
        return value;
    }
    // Asks for phase 0 only. The used skill and the effect may each be null, meaning that none is
    // named, and skills with enhancement lists then stay out.
    float dynamicChange(const Skill* used, const DatabaseEntry* effect, int stat)
    {
        float value = 0.0f;
        owner->getSkillList()->addDynamicStatChange(owner, used, effect, stat, 0, value);
        return value;
    }

    // Set in SetUp for each test, because the framework builds a new fixture object every time.
    SteeredActor* owner = nullptr;
};

TEST_F(SkillModifierTest, APassiveSkillAddsItsStatisticsAtItsLevel)
{
    give(owner, "ModTestToughness", 3);
    SkillList* list = owner->getSkillList();
    // Level 3: the base and two steps of the per-level companion.
    EXPECT_EQ(statChange(StatDefense, 0), 7 + 2 * 2);
    // The same 11 answers in phase 1 as in phase 0: 7 from the base and 2 for each of the two
    // levels above the first.
    EXPECT_EQ(statChange(StatDefense, 1), 7 + 2 * 2);
    EXPECT_EQ(statChange(StatDefense, 3), 0) << "only the additive phases 0 and 1";
    // The armor multiplier grows by level in the same way: 0.1 + 2 * 0.05 = 0.2.
    EXPECT_FLOAT_EQ(list->getStatMult(owner, StatArmor), 0.1f + 2 * 0.05f);
    // A statistic the entry does not name yields 0, so 0 stands for no change here, not for a
    // factor that wipes the statistic out.
    EXPECT_FLOAT_EQ(list->getStatMult(owner, StatAttack), 0.0f);
    // The per-level companion does not name cast time or critical hits, so level 3 gives the same
    // 0.25 and 6 as level 1 would.
    EXPECT_FLOAT_EQ(list->getDynamicStatMult(owner, nullptr, nullptr, DynamicCharacterStatCastTime), 0.25f);
    EXPECT_FLOAT_EQ(dynamicChange(nullptr, nullptr, DynamicCharacterStatCriticalHit), 6.0f);
    float defending = 0.0f;
    list->addDefendingDynamicStatChange(owner, DynamicCharacterStatCriticalHit, 0, defending);
    EXPECT_FLOAT_EQ(defending, 2.0f);
    // The value is carried over from phase 0 without a reset, so staying at 2 proves that phase 1
    // adds nothing.
    list->addDefendingDynamicStatChange(owner, DynamicCharacterStatCriticalHit, 1, defending);
    EXPECT_FLOAT_EQ(defending, 2.0f) << "phase 0 only";
    EXPECT_FLOAT_EQ(list->getDefendingDynamicStatMult(owner, DynamicCharacterStatCriticalHit), 0.5f);
    // No shield is worn in this test, and yet the skill works. ItemRequirement only answers this
    // question; it is RequiresShield that switches a skill off without a shield.
    EXPECT_TRUE(list->hasItemRequirement(owner, ItemRequirementShield));
    EXPECT_FALSE(list->hasItemRequirement(owner, ItemRequirementWeaponSword));

    Damage damage;
    // Asked in the wrong phase first, on the same object, so that the 3 to 4 found afterwards can
    // come from phase 1 alone.
    list->addStatDamage(owner, 2, damage);
    int low = 0;
    int high = 0;
    damage.getTotals(low, high);
    EXPECT_EQ(high, 0) << "stat damage comes in phase 1";
    list->addStatDamage(owner, 1, damage);
    damage.getRange(DamageTypePhysical, low, high);
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 4);
}

// Two ways for a skill to add nothing: its shield is missing, or it is held at level 0. Both
// skills carry the same statistics and the same item requirement, so either one leaking through
// would show.
TEST_F(SkillModifierTest, ASkillTheOwnerLacksOrCannotWieldAddsNothing)
{
    // Level 9 of a skill whose shield is missing: nothing, whatever the level.
    Skill* wall = give(owner, "ModTestShieldWall", 9, 0);
    give(owner, "ModTestToughness", 0, 1); // held at level 0: not had at all
    SkillList* list = owner->getSkillList();
    EXPECT_EQ(statChange(StatDefense, 1), 0);
    EXPECT_FLOAT_EQ(dynamicChange(nullptr, nullptr, DynamicCharacterStatCriticalHit), 0.0f);
    EXPECT_FALSE(list->hasItemRequirement(owner, ItemRequirementShield));
    EXPECT_FALSE(wall->isActiveFor(owner));

    equipShield();
    EXPECT_TRUE(wall->isActiveFor(owner));
    // Exactly 50, not 57: the shield wakes the wall, but the other skill at level 0 still adds
    // nothing. The critical hits below are 40 and not 46 for the same reason.
    EXPECT_EQ(statChange(StatDefense, 1), 50);
    EXPECT_FLOAT_EQ(dynamicChange(nullptr, nullptr, DynamicCharacterStatCriticalHit), 40.0f);
    EXPECT_TRUE(list->hasItemRequirement(owner, ItemRequirementShield)) << "one active skill is enough";
}

TEST_F(SkillModifierTest, ASkillHeldAtLevelZeroLeavesTheOwnersStatisticsAlone)
{
    // Its statistic requirement counts it as held, at level 0.
    Skill* unearned = give(owner, "ModTestUnearned", 0);
    // The two ASSERTs pin down the odd state under test: the skill counts as held although its
    // level is 0. A check that looked at hasSkill alone would let its numbers through.
    ASSERT_TRUE(unearned->hasSkill(owner));
    ASSERT_EQ(unearned->getSkillLevel(), 0);
    EXPECT_FLOAT_EQ(owner->getSkillList()->getStatMult(owner, StatMoney), 0.0f);
    EXPECT_EQ(statChange(StatDefense, 1), 0);
    owner->setStat(StatMoney, 1000);
    // Repeated because a leak into stored money would compound: with the multiplier of 0.5 applied
    // each time, 1000 would become 1500, 2250 and then 3375.
    for (int round = 0; round < 3; ++round)
        owner->recalculateStats(false);
    EXPECT_EQ(owner->getStat(StatMoney), 1000);
}

// A skill with ApplyStatsOnIncrease writes its change into the statistic at the moment it is
// raised. It must stay out of the standing contribution, or the same 9 would be counted twice.
TEST_F(SkillModifierTest, StatsAppliedOnIncreaseAreAddedOnceWhenRaised)
{
    Skill* training = give(owner, "ModTestTraining", 1);
    EXPECT_EQ(statChange(StatDefense, 1), 0) << "not through the standing contribution";
    // Settles the statistics first, so that the difference measured below comes from the raise
    // alone.
    owner->recalculateStats(false);
    const int before = owner->getStat(StatDefense);
    training->levelRaised(2);
    // Read without another recalculation. The gain is 9 and not 18, although 2 was passed to
    // levelRaised.
    EXPECT_EQ(owner->getStat(StatDefense), before + 9);
}

// A passive skill that names a skill or an effect raises only uses of what it names; one without
// such a list raises them all.
TEST_F(SkillModifierTest, EnhancementListsChooseWhichUsesAPassiveSkillRaises)
{
    give(owner, "ModTestFocus", 1, 0);
    give(owner, "ModTestMarkFocus", 1, 1);
    // The used skills belong to another creature, so the match rests on which skill is used and
    // not on who holds it.
    SteeredActor* other = addActor(300.0f);
    Skill* bolt = give(other, "ModTestBolt", 1, 0);
    Skill* spark = give(other, "ModTestSpark", 1, 1);
    DatabaseEntry* mark = gDatabase->findEntry("ModTestMark");
    DatabaseEntry* otherMark = gDatabase->findEntry("ModTestOtherMark");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(otherMark, nullptr);

    // Both passives are held in every row, so each row also shows that the other one stays silent:
    // the named skill gives 3, not 3 + 4. The last row shows that a listed passive does not apply
    // when nothing is named.
    const struct {
        const char* what;
        const Skill* used;
        const DatabaseEntry* effect;
        float change;
        float mult;
    } cases[] = {
        {"the named skill", bolt, nullptr, 3.0f, 0.2f},  {"another skill", spark, nullptr, 0.0f, 0.0f},
        {"the named effect", nullptr, mark, 4.0f, 0.0f}, {"another effect", nullptr, otherMark, 0.0f, 0.0f},
        {"nothing named", nullptr, nullptr, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(dynamicChange(c.used, c.effect, DynamicCharacterStatCriticalHit), c.change) << c.what;
        EXPECT_FLOAT_EQ(owner->getSkillList()->getDynamicStatMult(owner, c.used, c.effect,
                                                                  DynamicCharacterStatCriticalHit),
                        c.mult)
            << c.what;
    }
    // Without lists a passive skill raises every use.
    owner->getSkillList()->clear();
    give(owner, "ModTestToughness", 1);
    // The spark is still valid here, because only the owner's list was cleared and the spark
    // belongs to the other creature.
    EXPECT_FLOAT_EQ(dynamicChange(spark, otherMark, DynamicCharacterStatCriticalHit), 6.0f);
}

// The first argument picks the form: true asks for the used skill's own change, false for the
// standing change of a passive. Each skill answers to one form only, so a passive cannot count
// twice when it is itself the skill named as used.
TEST_F(SkillModifierTest, TheUsedSkillsOwnChangeNeedsNoOwnershipButNeverComesFromAPassive)
{
    SteeredActor* stranger = addActor(300.0f);
    Skill* bolt = give(stranger, "ModTestBolt", 1);
    float value = 0.0f;
    // The phase comes before the statistic here, while the skill list's function of the same name
    // takes the statistic first. The bolt is held by the stranger, yet its 5 goes to the owner.
    bolt->addDynamicStatChange(true, owner, bolt, nullptr, 0, DynamicCharacterStatExtraDamage, value);
    EXPECT_FLOAT_EQ(value, 5.0f);
    // The value is not reset, so a bolt that answered here too would bring it to 10.
    bolt->addDynamicStatChange(false, owner, bolt, nullptr, 0, DynamicCharacterStatExtraDamage, value);
    EXPECT_FLOAT_EQ(value, 5.0f) << "the standing form is for passive skills";

    Skill* toughness = give(owner, "ModTestToughness", 1);
    value = 0.0f;
    toughness->addDynamicStatChange(true, owner, toughness, nullptr, 0, DynamicCharacterStatCriticalHit,
                                    value);
    EXPECT_FLOAT_EQ(value, 0.0f);
}

// The extra damage is (power - cost) * 0.5. With a cost of 10, a power of 30 gives 10, a power of
// 10 gives 0, and a power of 4 gives -3: below the cost the result goes negative and is not held
// at 0.
TEST_F(SkillModifierTest, RagePowerAboveTheCostBecomesExtraDamage)
{
    Skill* rage = give(owner, "ModTestRage", 1);
    ASSERT_EQ(rage->getPowerCost(owner), 10);
    const struct {
        int power;
        float extra;
    } cases[] = {{30, 10.0f}, {10, 0.0f}, {4, -3.0f}};
    for (const auto& c : cases) {
        owner->setStat(StatPower, c.power);
        float value = 0.0f;
        rage->addDynamicStatChange(true, owner, rage, nullptr, 0, DynamicCharacterStatExtraDamage, value);
        EXPECT_FLOAT_EQ(value, c.extra) << c.power;
        value = 0.0f;
        rage->addDynamicStatChange(true, owner, rage, nullptr, 1, DynamicCharacterStatExtraDamage, value);
        EXPECT_FLOAT_EQ(value, 0.0f) << "phase 0 only";
    }
    // The creature's own evaluation adds it to a use of the skill.
    owner->setStat(StatPower, 30);
    // Taking the difference between naming the skill and naming none cancels whatever else the
    // creature has, and leaves (30 - 10) * 0.5 = 10.
    EXPECT_FLOAT_EQ(owner->getDynamicStat(DynamicCharacterStatExtraDamage, rage, nullptr) -
                        owner->getDynamicStat(DynamicCharacterStatExtraDamage, nullptr, nullptr),
                    10.0f);
}

TEST_F(SkillModifierTest, TheCreaturesNumbersTakeThePassiveSkills)
{
    Player* player = world.addPlayer(Position(1, Vector2(300.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    // Recalculated before the baseline is read, so that the later differences hold only what the
    // new skill brings.
    player->recalculateStats(false);
    const int defense = player->getStat(StatDefense);
    const int maxDamage = player->getStat(StatMaxDamage);
    const float critical = player->getDynamicStat(DynamicCharacterStatCriticalHit);

    give(player, "ModTestToughness", 1);
    player->recalculateStats(false);
    EXPECT_EQ(player->getStat(StatDefense), defense + 7);
    // Only a rise is asked for, as the final maximum need not grow by exactly the skill's 4.
    EXPECT_GT(player->getStat(StatMaxDamage), maxDamage) << "the passive's damage joins the player's";
    EXPECT_FLOAT_EQ(player->getDynamicStat(DynamicCharacterStatCriticalHit), critical + 6.0f);
}

// Either of the two monster counts is enough to summon. Wind needs both a distance and a power,
// which is why ModTestStill, with a distance of 100 and no power, makes none.
TEST_F(SkillModifierTest, TrapsAskWhatTheirSkillDoes)
{
    const struct {
        const char* skill;
        bool summons;
        bool wind;
        bool doors;
    } cases[] = {
        {"ModTestAmbush", true, false, false}, {"ModTestHorde", true, false, false},
        {"ModTestGust", false, true, false},   {"ModTestStill", false, false, false},
        {"ModTestSlam", false, false, true},   {"ModTestSpark", false, false, false},
    };
    for (const auto& c : cases) {
        // A bare skill with no owner and no level given: the answers depend on the definition
        // alone.
        Skill skill;
        skill.setDefinition(gGameRules->findSkillDefinition(c.skill));
        ASSERT_NE(skill.getDefinition(), nullptr) << c.skill;
        EXPECT_EQ(skill.summonsMonsters(), c.summons) << c.skill;
        EXPECT_EQ(skill.makesWind(), c.wind) << c.skill;
        EXPECT_EQ(skill.shutsDoors(), c.doors) << c.skill;
    }
}

TEST_F(SkillModifierTest, ATrapsAreaEffectAppearsWhereItFires)
{
    ASSERT_NE(world.addPlayer(Position(1, Vector2(100.0f, 100.0f))), nullptr);
    const Position where(1, Vector2(120.0f, 100.0f));
    Skill flash;
    flash.setDefinition(gGameRules->findSkillDefinition("ModTestFlash"));
    Skill spark;
    spark.setDefinition(gGameRules->findSkillDefinition("ModTestSpark"));

    // Counted after the player has joined, so that only the effect can change the number. The
    // skill without an effect goes first, and one baseline serves both.
    const int before = game().getEntityTable().countEntities();
    spark.spawnAreaEffectAt(where);
    EXPECT_EQ(game().getEntityTable().countEntities(), before) << "no area effect named";
    flash.spawnAreaEffectAt(where);
    EXPECT_EQ(game().getEntityTable().countEntities(), before + 1);
}

// The gust reaches 100 and the slam 200 from where the trap fires. Each row puts the torch and the
// door inside or outside that reach, so a change shows both that the right thing was hit and that
// the range holds.
TEST_F(SkillModifierTest, ATrapsGustAndSlamReachTheTorchesAndDoorsAroundWhereItFires)
{
    ASSERT_NE(world.addPlayer(Position(1, Vector2(100.0f, 100.0f))), nullptr);
    const Position where(1, Vector2(400.0f, 400.0f));
    struct Case {
        const char* skill;
        Vector2 offset;
        bool torchLit, doorOpen;
    } cases[] = {
        {"ModTestGust", Vector2(50.0f, 0.0f), false, true},
        {"ModTestGust", Vector2(150.0f, 0.0f), true, true},
        {"ModTestStill", Vector2(50.0f, 0.0f), true, true},
        {"ModTestSlam", Vector2(150.0f, 0.0f), true, false},
        {"ModTestSlam", Vector2(250.0f, 0.0f), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        const Position at = where + c.offset;
        auto* torch = dynamic_cast<Torch*>(game().getLevelSpawning().spawnObjectByName("TorchLamp", at, false));
        ASSERT_NE(torch, nullptr);
        torch->setLit(true);
        auto* door = new Door;
        door->setDatabaseEntry(gDatabase->findEntry("DoorBasic"));
        // The door stands 40 to the side of the torch, which changes its distance a little: at an
        // offset of 150 it is about 155 from the trap, still within 200, and at 250 about 253,
        // still outside.
        const Position doorAt = at + Vector2(0.0f, 40.0f);
        door->setPosition(doorAt);
        door->setPreviousPosition(doorAt);
        door->setupForLevel(doorAt.level);
        // The table answers -1 when it cannot take the entity.
        ASSERT_NE(game().getEntityTable().addEntity(door), -1);
        door->activate(nullptr);
        // The door needs some ticks to open after it is activated. The limit of 100 keeps a stuck
        // door from hanging the test, and the ASSERT that follows catches it.
        for (int i = 0; i < 100 && !door->isOpen(); ++i)
            world.tick();
        ASSERT_TRUE(door->isOpen());
        // Lit again because the world has run since the first time, and the torch must be burning
        // right before the trap fires.
        torch->setLit(true);

        const SkillDefinition* skill = gGameRules->findSkillDefinition(c.skill);
        ASSERT_NE(skill, nullptr);
        // Both services are called for every skill, so the rows also prove that a gust shuts no
        // door, even one about 64 away, and that a slam blows out no torch.
        getTrapServices().windBlast(*skill, 1, where);
        getTrapServices().shutDoors(*skill, 1, where);
        EXPECT_EQ(torch->isLit(), c.torchLit) << c.offset.x;
        EXPECT_EQ(door->isOpen(), c.doorOpen) << c.offset.x;
        // Taken away before the next row, since several rows use the same spots and would
        // otherwise find the old torch and door there.
        game().getEntityTable().removeEntity(torch, true);
        game().getEntityTable().removeEntity(door, true);
    }
}
