// Actor combat: base values from the archetype, the damage split, the hit
// shared among players, morale by damage type, who is credited with a kill,
// money piles and the corpse from death to removal.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Damage.h"
#include "server/game/SpawnSystem.h"

#include "../support/ScopedValue.h"
#include "CreatureTestPack.h"

namespace {

// Records the piles and loot asked of it.
class RecordingSpawns : public SpawnSystem {
  public:
    // spawnBlock, isBlockCentreSpawnable and spawnMonster all decline, so nothing requested
    // through this object adds creatures that could disturb a test's counts.
    bool spawnBlock(int, int, bool, bool) override { return false; }
    bool isBlockCentreSpawnable(int, int) override { return false; }
    Entity* spawnMonster(const Position&, MonsterType*, int, int, int) override { return nullptr; }
    void dropLoot(Entity&, float, int, int, int) override { ++loots; }
    // Amounts are kept in call order, so a test can check how a sum was split as well as its
    // total.
    void spawnMoney(const Position&, int amount) override { piles.push_back(amount); }

    std::vector<int> piles;
    int loots = 0;
};

// An actor whose covenant has a hero and whose corpse its covenant keeps;
// it notes the raises and skill uses asked of it.
class SeamActor : public Actor {
  public:
    // The covenant argument is ignored: whichever covenant is asked about, the answer is the one
    // hero the test has set, or null if it set none.
    Entity* getCovenantHero(const Covenant*) const override { return hero; }
    float getCorpseTime() const override { return corpseTime; }
    // Only counts the call. The body stays dead, so the next think may ask again, which is what
    // the kept-corpse test measures.
    void raiseFromDead() override { ++raises; }
    // The use is noted but not carried out. The target is stored as well because a null target is
    // part of what the death-skill test expects.
    void tryToUseSkill(Skill* skill, Entity* target) override { skillUses.push_back({skill, target}); }

    Entity* hero = nullptr;
    float corpseTime = 0.0f;
    int raises = 0;
    std::vector<std::pair<Skill*, Entity*>> skillUses;
};

class ActorCombatTest : public CreatureTest {
  protected:
    // The base fixture is set up first and the recorder installed afterwards; TearDown undoes this
    // in reverse. The global spawn system points at a member of this fixture, so it has to be
    // cleared before the fixture is destroyed.
    void SetUp() override
    {
        CreatureTest::SetUp();
        setSpawnSystem(&spawns);
    }
    void TearDown() override
    {
        setSpawnSystem(nullptr);
        CreatureTest::TearDown();
    }
    Actor* fighter(int health = 100)
    {
        Actor* actor = addActor("TestMonsterEmpty");
        // The test archetype cannot be hurt; these fighters can.
        actor->setFlag(EntityFlagNoDamage, false);
        // The maximum goes first, so the health set after it never exceeds the maximum in force.
        actor->setMaxHealth(health);
        actor->setHealth(health);
        return actor;
    }
    // Builds the actor by hand because a test that needs a subclass such as SeamActor must choose
    // the class itself. It repeats the preparation done in fighter: damage allowed, then maximum
    // health, then health.
    template <class T = Actor> T* seamFighter(int health = 100)
    {
        auto* actor = new T;
        actor->setMonsterType(type("TestMonsterEmpty"), 1, false);
        // Distances in the tests that use this helper are measured from here: a hero at (300, 100)
        // is 200 away.
        actor->setPosition(Position(1, Vector2(100.0f, 100.0f)));
        // An index of -1 means the table refused the actor. The check is an EXPECT because gtest's
        // ASSERT macros return without a value and so cannot be used in a function that returns a
        // pointer.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        actor->setFlag(EntityFlagNoDamage, false);
        actor->setMaxHealth(health);
        actor->setHealth(health);
        return actor;
    }
    // The flag is stored inverted and set before the covenant is added. Callers read covenantIndex
    // from the returned object, so only once it is in the game's list.
    Covenant* covenant(bool computerRun)
    {
        auto* made = new Covenant;
        made->playerControlled = !computerRun;
        game().getCovenants().addCovenant(made);
        return made;
    }
    // Keeps the long row of flags identical for every hit in these tests, so that results differ
    // only by victim, amount and attacker. The attacker may be null, for damage that nobody dealt.
    static void hit(Actor* victim, int amount, Entity* attacker)
    {
        victim->takeDamage(amount, attacker, false, false, false, false, false, false, false, true);
    }

    // gtest builds a new fixture for each test, so the piles and the loot count start empty every
    // time.
    RecordingSpawns spawns;
};

TEST_F(ActorCombatTest, AHitIsSharedAmongExtraPlayers)
{
    // With three players, two are extra, so the divisor is 1 + 2 * 0.5 = 2. The hit of 100 becomes
    // 50 and 200 health drops to 150.
    ScopedValue<float> share(gGameRules->monsterHealthIncreasePerExtraPlayer, 0.5f);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(world.addPlayer(Position(1, Vector2(900.0f, 900.0f))), nullptr);
    Actor* victim = fighter(200);
    hit(victim, 100, nullptr);
    EXPECT_EQ(victim->getHealth(), 150);
}

TEST_F(ActorCombatTest, ADivisorOfZeroOrLessLeavesTheHitAsItIs)
{
    // A negative share brings the divisor to 1 - 2 * 0.5 = 0. Dividing by that is impossible, so
    // the whole 100 is taken from the 200 health.
    ScopedValue<float> share(gGameRules->monsterHealthIncreasePerExtraPlayer, -0.5f);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(world.addPlayer(Position(1, Vector2(900.0f, 900.0f))), nullptr);
    Actor* victim = fighter(200);
    hit(victim, 100, nullptr);
    EXPECT_EQ(victim->getHealth(), 100);
}

TEST_F(ActorCombatTest, AFireHitOfHalfTheHealthMovesMoraleByHalfItsValue)
{
    Actor* victim = fighter(100);
    // Starts from zeros for every damage type, so only the fire entry set below can move morale.
    // The whole array is the scoped value, which covers that later write too.
    ScopedValue<Array<float>> changes(victim->archetype->moraleChangeWhenDamaged,
                                      Array<float>(DamageTypeCount, 0.0f));
    victim->archetype->moraleChangeWhenDamaged[DamageTypeFire] = -10.0f;
    // The floor is lowered far enough that the drop of 5 cannot be cut short by the archetype's
    // minimum.
    ScopedValue<float> low(victim->archetype->moraleMin, -100.0f);
    const float before = victim->getMorale();
    // Called directly rather than through hit, so the amount and type are exactly these. The loss
    // is scaled by the share of maximum health: 50 / 100 * -10 = -5.
    victim->onDamageTaken(nullptr, 50, DamageTypeFire);
    EXPECT_FLOAT_EQ(victim->getMorale(), before - 5.0f);
}

TEST_F(ActorCombatTest, TheKillIsCreditedToTheAttackerItsCreatorOrItsLeader)
{
    Actor* victim = fighter(10);
    Actor* attacker = fighter();
    EXPECT_EQ(victim->getCreditedEntity(attacker), attacker);

    Actor* leader = fighter();
    // A leader takes precedence over the attacker that follows it. The link is removed again
    // below, otherwise the later checks, which expect the attacker itself, would involve the
    // leader.
    attacker->setLeader(leader);
    EXPECT_EQ(victim->getCreditedEntity(attacker), leader);
    attacker->setLeader(nullptr);

    Actor* summoned = fighter();
    // Credit passes from the summoned creature to its creator, which by now has no leader of its
    // own.
    summoned->setCreator(attacker);
    EXPECT_EQ(victim->getCreditedEntity(summoned), attacker);

    // The damage equals the remaining health exactly, which is enough to kill. The killer stored
    // at death must agree with what getCreditedEntity answered.
    hit(victim, 10, attacker);
    ASSERT_TRUE(victim->isDead());
    EXPECT_EQ(victim->getKiller(), attacker);
}

TEST_F(ActorCombatTest, AMonsterKilledByItsOwnExplosionCreditsItsLastAttacker)
{
    Actor* victim = fighter(20);
    Actor* attacker = fighter();
    hit(victim, 5, attacker);
    // After the first hit 15 health is left, so this one kills with the victim as its own
    // attacker. The credit must then come from the remembered earlier attacker, not from the
    // entity passed in here.
    hit(victim, 50, victim);
    ASSERT_TRUE(victim->isDead());
    EXPECT_EQ(victim->getKiller(), attacker);
}

TEST_F(ActorCombatTest, MoneyDropsInPiles)
{
    struct Case {
        int money;
        std::vector<int> piles;
    };
    // Above 50 the sum is split into tens with the remainder last: 51 gives five piles of 10 and
    // one of 1. Exactly 50 stays a single pile. Zero and negative sums drop nothing, and the money
    // stat must read 0 afterwards in all four cases.
    const Case cases[] = {
        {51, {10, 10, 10, 10, 10, 1}},
        {50, {50}},
        {-5, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        // One recorder serves the whole loop, so the piles of the previous case have to go first.
        spawns.piles.clear();
        Actor* actor = fighter();
        actor->setStat(StatMoney, c.money);
        actor->dropMoney();
        EXPECT_EQ(spawns.piles, c.piles);
        EXPECT_EQ(actor->getStat(StatMoney), 0);
    }
}

TEST_F(ActorCombatTest, ACorpseIsProcessedOnceThenFadesAndGoes)
{
    Actor* victim = fighter(10);
    Actor* attacker = fighter();
    // Short times keep the whole course well inside the loop's limit: 200 steps of 0.05 make 10
    // seconds, against 1.5 seconds of fading.
    ScopedValue<float> fade(victim->archetype->deathFadeTime, 1.0f);
    ScopedValue<float> remove(victim->archetype->removeFadeTime, 0.5f);
    // The number is taken while the actor exists. Once the corpse has been removed the pointer
    // must not be used, so the loop and the final check look the entity up by number instead.
    const int number = victim->getEntityNumber();
    // The world runs its queued events only with a player in it.
    ASSERT_NE(world.addPlayer(Position(1, Vector2(900.0f, 900.0f))), nullptr);
    victim->setStat(StatMoney, 7);
    hit(victim, 10, attacker);
    ASSERT_TRUE(victim->isDead());

    std::vector<int> states;
    for (int i = 0; i < 200 && game().getEntityTable().getEntity(number); ++i) {
        victim->think(0.05f);
        // Must hold from the very first think after death. Together with the single loot drop and
        // single pile checked at the end, this shows that later frames do not process the death
        // again.
        ASSERT_TRUE(victim->deathProcessed);
        // Only changes of state are recorded, so the list shows the order of the states and not
        // how many frames each one lasted.
        if (states.empty() || states.back() != victim->getDeathState())
            states.push_back(victim->getDeathState());
        // The removal is a queued event, so the game has to run for it to happen. This stays the
        // last step of the loop body because the victim may be gone afterwards.
        if (victim->getDeathState() == CorpseRemove)
            game().update(0.05f);
    }
    // Without a "dying" animation the body lies down at once.
    EXPECT_EQ(states, (std::vector<int>{CorpseDead, CorpseFading, CorpseRemove}));
    EXPECT_EQ(game().getEntityTable().getEntity(number), nullptr);
    EXPECT_EQ(spawns.loots, 1);
    EXPECT_EQ(spawns.piles, std::vector<int>{7});
}

TEST_F(ActorCombatTest, BaseValuesFollowTheArchetypeMultipliers)
{
    Actor* actor = fighter();
    ASSERT_NE(actor->archetype, nullptr);
    // Refers to the archetype itself, so the scoped values below stay bound to it while the
    // actor's own pointer is null.
    MonsterArchetype& a = *actor->archetype;
    ScopedValue<float> defense(a.defenseMult, 2.0f);
    ScopedValue<float> attack(a.attackMult, 0.5f);
    ScopedValue<float> health(a.healthMult, 3.0f);
    ScopedValue<float> ecm(a.ecmMult, 0.5f);
    ScopedValue<float> eccm(a.eccmMult, 2.0f);
    // The world's difficulty leaves these values alone at its lowest level.
    EXPECT_EQ(actor->getBaseDefense(), static_cast<int>(std::lround(actor->Sentient::getBaseDefense() * 2.0f)));
    EXPECT_EQ(actor->getBaseAttack(), static_cast<int>(std::lround(actor->Sentient::getBaseAttack() * 0.5f)));
    EXPECT_EQ(actor->getBaseMaxHealth(), actor->Sentient::getBaseMaxHealth() * 3);
    // ECM is taken from the defence that has already been scaled, so both multipliers act on it:
    // 2.0 and then 0.5. ECCM follows from the scaled attack in the same way.
    EXPECT_EQ(actor->getBaseECM(), static_cast<int>(std::lround(actor->getBaseDefense() * 0.5f)));
    EXPECT_EQ(actor->getBaseECCM(), actor->getBaseAttack() * 2);

    // Without an archetype there is nothing to scale: defence, attack and
    // counter-measures are 0, health is the creature's own.
    MonsterArchetype* kept = actor->archetype;
    actor->archetype = nullptr;
    EXPECT_EQ(actor->getBaseDefense(), 0);
    EXPECT_EQ(actor->getBaseAttack(), 0);
    EXPECT_EQ(actor->getBaseECM(), 0);
    EXPECT_EQ(actor->getBaseMaxHealth(), actor->Sentient::getBaseMaxHealth());
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
    // teardown meets an actor with its archetype back in place.
    actor->archetype = kept;
}

TEST_F(ActorCombatTest, ResistanceGrowsWithLevelAndSkipsPhysicalUnlessTheBaseInfoIncludesIt)
{
    Actor* actor = fighter();
    ASSERT_NE(actor->baseInfo, nullptr);
    MonsterBaseInfo& info = *actor->baseInfo;
    ScopedValue<float> base(info.baseResistance, 10.0f);
    ScopedValue<float> growth(info.resistancePerLevel, 2.0f);
    ScopedValue<bool> physical(info.includePhysicalResistance, false);
    // Growth counts the levels above the first: 10 + (6 - 1) * 2 = 20. Physical resistance stays 0
    // until the flag is set, and then follows the same sum.
    actor->setStat(StatLevel, 6);
    EXPECT_EQ(actor->getBaseResistance(StatResistanceFire), 20);
    EXPECT_EQ(actor->getBaseResistance(StatResistancePhysical), 0);
    info.includePhysicalResistance = true;
    EXPECT_EQ(actor->getBaseResistance(StatResistancePhysical), 20);
}

TEST_F(ActorCombatTest, TheDamageSplitScalesThePhysicalPartAndAddsTheOtherTypes)
{
    Actor* actor = fighter();
    ASSERT_NE(actor->monsterType, nullptr);
    struct Case {
        const char* name;
        float archetypePhysical, typePhysical, archetypeCold, typeCold;
        int physicalMin, physicalMax, coldMin, coldMax;
    };
    // The two physical factors are multiplied, while the shares of another type are added
    // together. In "both add cold" the physical part is scaled by 0.5 * 0.5 = 0.25, so 10 to 20
    // becomes 2 to 5, the 2.5 coming out as 2. Cold gets 0.25 + 0.25 = 0.5 of the original range,
    // 5 to 10. In the last case -0.5 + 0.5 cancels to 0.
    const Case cases[] = {
        {"unchanged", 1.0f, 1.0f, 0.0f, 0.0f, 10, 20, 0, 0},
        {"half cold", 0.5f, 1.0f, 0.5f, 0.0f, 5, 10, 5, 10},
        // The shares of the other types come from the unscaled physical part.
        {"both add cold", 0.5f, 0.5f, 0.25f, 0.25f, 2, 5, 5, 10},
        {"a share of 0 adds nothing", 1.0f, 1.0f, -0.5f, 0.5f, 10, 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedValue<float> ap(actor->archetype->damagePercent[DamageTypePhysical], c.archetypePhysical);
        ScopedValue<float> tp(actor->monsterType->damagePercent[DamageTypePhysical], c.typePhysical);
        ScopedValue<float> ac(actor->archetype->damagePercent[DamageTypeCold], c.archetypeCold);
        ScopedValue<float> tc(actor->monsterType->damagePercent[DamageTypeCold], c.typeCold);
        // A new Damage for each case, since applyDamagePercentages changes the object it is given.
        Damage damage(10, 20, DamageTypePhysical);
        actor->applyDamagePercentages(damage);
        int low = 0, high = 0;
        damage.getRange(DamageTypePhysical, low, high);
        EXPECT_EQ(low, c.physicalMin);
        EXPECT_EQ(high, c.physicalMax);
        damage.getRange(DamageTypeCold, low, high);
        EXPECT_EQ(low, c.coldMin);
        EXPECT_EQ(high, c.coldMax);
    }
}

TEST_F(ActorCombatTest, BaseDamageIsPhysicalOnlyWhenTheMaximumIsAboveZero)
{
    Actor* actor = fighter();
    ASSERT_NE(actor->baseInfo, nullptr);
    ScopedValue<float> low(actor->baseInfo->minDamage, 3.0f);
    ScopedValue<float> high(actor->baseInfo->maxDamage, 7.0f);
    // At level 1 the base range comes through without any growth, so 3 and 7 can be expected
    // unchanged.
    actor->setStat(StatLevel, 1);
    Damage damage;
    actor->getBaseDamage(damage);
    int min = 0, max = 0;
    damage.getRange(DamageTypePhysical, min, max);
    EXPECT_EQ(min, 3);
    EXPECT_EQ(max, 7);

    // The minimum is still 3 here. The maximum alone decides, and at 0 no damage is added at all.
    actor->baseInfo->maxDamage = 0.0f;
    Damage none;
    actor->getBaseDamage(none);
    EXPECT_FALSE(none.hasDamage());
}

TEST_F(ActorCombatTest, TheBasePhaseSetsTheSpeedAndAddsResistanceBonuses)
{
    Actor* actor = fighter();
    actor->setBaseSpeed(10);
    actor->sprintSpeed = 15;
    actor->resistanceBonus[DamageTypeFire] = 7;
    struct Case {
        bool sprinting;
        int sprintSpeed;
        int movement;
    };
    // Sprinting can only make the actor faster: with a sprint speed of 5 against a base speed of
    // 10, the result stays 10. Without sprinting the sprint speed plays no part.
    for (const Case& c : {Case{false, 15, 10}, Case{true, 15, 15}, Case{true, 5, 10}}) {
        SCOPED_TRACE(testing::Message() << c.sprinting << " " << c.sprintSpeed);
        actor->sprinting = c.sprinting;
        actor->sprintSpeed = c.sprintSpeed;
        // A value that matches none of the speeds shows that the base phase replaces movement.
        // Resistance, below, is added to instead: 3 + 7 = 10.
        int movement = 99;
        actor->updateStatSpecific(StatMovement, movement, StatCalcBase);
        EXPECT_EQ(movement, c.movement);
    }
    int fire = 3;
    actor->updateStatSpecific(StatResistanceFire, fire, StatCalcBase);
    EXPECT_EQ(fire, 10);
    // Only the base phase is the actor's.
    int later = 3;
    actor->updateStatSpecific(StatResistanceFire, later, StatCalcFinal);
    EXPECT_EQ(later, 3);
}

TEST_F(ActorCombatTest, ARecruitWeakerThanItsHeroLearnsFaster)
{
    ScopedValue<float> bonus(gGameRules->xpBonusWeakRecruits, 1.5f);
    auto* recruit = seamFighter<SeamActor>();
    Actor* hero = fighter();
    recruit->setCovenantIndex(covenant(false)->covenantIndex);
    recruit->hero = hero;
    struct Case {
        int heroLevel, heroXp;
        float mult;
    };
    recruit->setStat(StatLevel, 5);
    recruit->setStat(StatXp, 100);
    // Level is compared first and experience only breaks a tie. A hero at level 6 with 0
    // experience is ahead of the recruit at level 5 with 100; at equal levels 101 is ahead and 100
    // is not. A hero at level 4 gives no bonus, however much experience it has.
    for (const Case& c : {Case{6, 0, 1.5f}, Case{5, 101, 1.5f}, Case{5, 100, 1.0f}, Case{4, 999, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.heroLevel << " " << c.heroXp);
        hero->setStat(StatLevel, c.heroLevel);
        hero->setStat(StatXp, c.heroXp);
        EXPECT_FLOAT_EQ(recruit->getXpGainMult(), c.mult);
    }
    // A recruit that is itself the hero has nobody to catch up with, so it gains at the normal
    // rate.
    recruit->hero = recruit;
    EXPECT_FLOAT_EQ(recruit->getXpGainMult(), 1.0f);
}

TEST_F(ActorCombatTest, TheHeroOfTheCovenantThatDidMostDamageTakesTheCredit)
{
    auto* victim = seamFighter<SeamActor>(100);
    Actor* hero = fighter();
    Actor* outsider = fighter();
    Covenant* raiders = covenant(false);
    Actor* member = fighter();
    member->setCovenantIndex(raiders->covenantIndex);
    victim->hero = hero;
    // Leaves the victim alive with 70 health. The credit depends on the damage done so far, so it
    // can be asked for repeatedly without a kill.
    hit(victim, 30, member);
    // An attacker of that covenant keeps its own credit; anyone else's kill
    // goes to the hero.
    EXPECT_EQ(victim->getCreditedEntity(member), member);
    EXPECT_EQ(victim->getCreditedEntity(outsider), hero);

    // A computer-run covenant's hero far from the kill has no claim.
    raiders->playerControlled = false;
    // 300 away from the victim the claim is lost, and 200 away, below, it holds again. Only the
    // hero's position changes between the two checks.
    hero->setPosition(Position(1, Vector2(400.0f, 100.0f)));
    EXPECT_EQ(victim->getCreditedEntity(outsider), outsider);
    hero->setPosition(Position(1, Vector2(300.0f, 100.0f)));
    EXPECT_EQ(victim->getCreditedEntity(outsider), hero);
}

TEST_F(ActorCombatTest, AKeptCorpseAsksToBeRaisedEveryFrameAndNeverFades)
{
    auto* victim = seamFighter<SeamActor>(10);
    // Far longer than the 1 second the test runs. If the wait came from this value, no raise would
    // be asked for at all.
    ScopedValue<float> fade(victim->archetype->deathFadeTime, 5.0f);
    victim->corpseTime = 0.2f;
    hit(victim, 10, fighter());
    ASSERT_TRUE(victim->isDead());
    // Twenty steps of 0.05 make 1 second. The wait of 0.2 seconds uses up about 4 of them, leaving
    // some 16 requests; the bounds of 14 and 17 allow for rounding in the summed times.
    for (int i = 0; i < 20; ++i)
        victim->think(0.05f);
    EXPECT_EQ(victim->getDeathState(), CorpseDead);
    // The covenant's corpse time, not the archetype's fade, sets the wait.
    EXPECT_GE(victim->raises, 14);
    EXPECT_LE(victim->raises, 17);
}

TEST_F(ActorCombatTest, TheDeathSkillIsUsedWithoutATargetUnlessTheActorIsAStatue)
{
    for (bool statue : {false, true}) {
        SCOPED_TRACE(statue);
        // Each round needs a new victim because startDeath changes the actor's state for good.
        auto* victim = seamFighter<SeamActor>(10);
        Skill* skill = victim->addSkill(skills[0].get(), 1);
        ASSERT_NE(skill, nullptr);
        victim->deathSkill = skill;
        victim->gargoyleStatue = statue;
        // Death is started directly, without a hit, so the skill use is the only thing under test.
        // Statue or not, the body must end in the same state.
        victim->startDeath();
        EXPECT_EQ(victim->getDeathState(), CorpseDead);
        if (statue) {
            EXPECT_TRUE(victim->skillUses.empty());
        } else {
            ASSERT_EQ(victim->skillUses.size(), 1u);
            EXPECT_EQ(victim->skillUses[0].first, skill);
            EXPECT_EQ(victim->skillUses[0].second, nullptr);
        }
    }
}

TEST_F(ActorCombatTest, AFancyExplosionComesFromRarityOrTheArchetype)
{
    Actor* actor = fighter();
    ScopedValue<bool> fancy(actor->archetype->useFancyExplosion, false);
    // Either condition is enough alone: the flag with normal rarity, or boss rarity with the flag
    // off. The first check has neither, so it must be false.
    actor->rarity = MonsterRarityNormal;
    EXPECT_FALSE(actor->shouldSpawnFancyDeathEffect());
    actor->archetype->useFancyExplosion = true;
    EXPECT_TRUE(actor->shouldSpawnFancyDeathEffect());
    actor->archetype->useFancyExplosion = false;
    actor->rarity = MonsterRarityBoss;
    EXPECT_TRUE(actor->shouldSpawnFancyDeathEffect());
}

// The shipped fighters must be able to take and deal a beating: an
// archetype without a health multiplier, or a damage split that scales the
// physical part to nothing, would leave a creature dead on arrival or
// harmless.
TEST_F(ActorCombatTest, EveryShippedFighterHasHealthAndDealsDamage)
{
    int checked = 0;
    // The list ends at the first null entry, so the types must be numbered without gaps for this
    // loop to reach them all.
    for (int i = 0; MonsterType* type = gGameRules->getMonsterType(i); ++i) {
        const String name = type->getEntryName();
        // Passes over the test pack's own types, types without an archetype, and those that cannot
        // be hurt, for which health says nothing.
        if (name.rfind("Test", 0) == 0 || !type->archetype || !type->archetype->canBeHurt)
            continue;
        SCOPED_TRACE(name);
        Actor actor;
        actor.setMonsterType(type, 5, false);
        // Maximum health is a calculated stat, so it is worked out for this type and level before
        // it is read.
        actor.recalculateStats(true);
        EXPECT_GT(actor.getMaxHealth(), 0);
        Damage damage;
        actor.getBaseDamage(damage);
        actor.applyDamagePercentages(damage);
        int low = 0, high = 0;
        // Totals cover all damage types, so a creature that turns its whole physical part into
        // cold or fire still passes. Only the upper end has to be above 0.
        damage.getTotals(low, high);
        EXPECT_GT(high, 0);
        ++checked;
    }
    // Guards against passing for nothing when every type was skipped.
    EXPECT_GT(checked, 0);
}

TEST_F(ActorCombatTest, AHitRaisesMoraleUnlessTheCombatRulesSayItGainsNothing)
{
    Actor* actor = fighter();
    Actor* target = fighter();
    ScopedValue<float> onHit(actor->archetype->moraleChangeOnHit, 3.0f);
    // Raised so that a gain is not cut off at the archetype's maximum.
    ScopedValue<float> high(actor->archetype->moraleMax, 100.0f);
    for (bool noGain : {false, true}) {
        SCOPED_TRACE(noGain);
        // Read again in each round, because the first round has already raised morale by 3.
        const float before = actor->getMorale();
        actor->handleSuccessfulHit(10, target, true, false, false, false, noGain);
        EXPECT_FLOAT_EQ(actor->getMorale(), noGain ? before : before + 3.0f);
    }
}

TEST_F(ActorCombatTest, OnlyATheftThatTakesMoneyMovesMorale)
{
    Actor* thief = fighter();
    Actor* victim = fighter();
    ScopedValue<float> onSteal(thief->archetype->moraleChangeOnSteal, 4.0f);
    ScopedValue<float> high(thief->archetype->moraleMax, 100.0f);
    const float before = thief->getMorale();
    // A theft that finds no money returns false and must leave morale alone. The same call
    // succeeds once the victim holds 100.
    EXPECT_FALSE(thief->stealGold(victim, 100)); // the victim has nothing
    EXPECT_FLOAT_EQ(thief->getMorale(), before);
    victim->addMoney(100);
    EXPECT_TRUE(thief->stealGold(victim, 100));
    EXPECT_FLOAT_EQ(thief->getMorale(), before + 4.0f);
}

TEST_F(ActorCombatTest, ACryOfPainCallsTheAttackersFoesWithinItsRange)
{
    Actor* victim = fighter();
    ScopedValue<float> range(victim->archetype->painNoiseRange, 50.0f);
    Actor* attacker = fighter();
    // Only a creature whose kind can be attacked is hated.
    ScopedValue<bool> attackable(attacker->archetype->canBeAttacked, true);
    attacker->setFactionByName("FactionPlayers");
    // Roughly 200 or more from both helpers, so a range of 50 measured from the attacker would
    // reach neither. The helper that joins in can only have been called from the victim's
    // position.
    attacker->setPosition(Position(1, Vector2(100.0f, 300.0f)));
    Actor* near = fighter();
    near->setFactionByName("FactionPirates");
    near->setPosition(Position(1, Vector2(130.0f, 100.0f)));
    Actor* far = fighter();
    // The same faction as the near one, so distance is all that separates them and must be the
    // reason this one stays out.
    far->setFactionByName("FactionPirates");
    far->setPosition(Position(1, Vector2(200.0f, 100.0f)));

    victim->handleBeingAttacked(attacker);
    EXPECT_TRUE(victim->countsAsEnemy(attacker));
    EXPECT_TRUE(near->countsAsEnemy(attacker));
    EXPECT_FALSE(far->countsAsEnemy(attacker));
}

} // namespace
