// Actor combat: the hit shared among players, morale by damage type, who is
// credited with a kill, money piles and the corpse from death to removal.
#include <gtest/gtest.h>

#include <vector>

#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/game/SpawnSystem.h"

#include "../support/ScopedValue.h"
#include "CreatureTestPack.h"

namespace {

// Records the piles and loot asked of it.
class RecordingSpawns : public SpawnSystem {
  public:
    bool spawnBlock(int, int, bool, bool) override { return false; }
    bool isBlockCentreSpawnable(int, int) override { return false; }
    Entity* spawnMonster(const Position&, MonsterType*, int, int, int) override { return nullptr; }
    void dropLoot(Entity&, float, int, int, int) override { ++loots; }
    void spawnMoney(const Position&, int amount) override { piles.push_back(amount); }

    std::vector<int> piles;
    int loots = 0;
};

class ActorCombatTest : public CreatureTest {
  protected:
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
        actor->setMaxHealth(health);
        actor->setHealth(health);
        return actor;
    }
    static void hit(Actor* victim, int amount, Entity* attacker)
    {
        victim->takeDamage(amount, attacker, false, false, false, false, false, false, false, true);
    }

    RecordingSpawns spawns;
};

TEST_F(ActorCombatTest, AHitIsSharedAmongExtraPlayers)
{
    ScopedValue<float> share(gGameRules->monsterHealthIncreasePerExtraPlayer, 0.5f);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(world.addPlayer(Position(1, Vector2(900.0f, 900.0f))), nullptr);
    Actor* victim = fighter(200);
    hit(victim, 100, nullptr);
    EXPECT_EQ(victim->getHealth(), 150);
}

TEST_F(ActorCombatTest, ADivisorOfZeroOrLessLeavesTheHitAsItIs)
{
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
    ScopedValue<Array<float>> changes(victim->archetype->moraleChangeWhenDamaged,
                                      Array<float>(DamageTypeCount, 0.0f));
    victim->archetype->moraleChangeWhenDamaged[DamageTypeFire] = -10.0f;
    ScopedValue<float> low(victim->archetype->moraleMin, -100.0f);
    const float before = victim->getMorale();
    victim->onDamageTaken(nullptr, 50, DamageTypeFire);
    EXPECT_FLOAT_EQ(victim->getMorale(), before - 5.0f);
}

TEST_F(ActorCombatTest, TheKillIsCreditedToTheAttackerItsCreatorOrItsLeader)
{
    Actor* victim = fighter(10);
    Actor* attacker = fighter();
    EXPECT_EQ(victim->getCreditedEntity(attacker), attacker);

    Actor* leader = fighter();
    attacker->setLeader(leader);
    EXPECT_EQ(victim->getCreditedEntity(attacker), leader);
    attacker->setLeader(nullptr);

    Actor* summoned = fighter();
    summoned->setCreator(attacker);
    EXPECT_EQ(victim->getCreditedEntity(summoned), attacker);

    hit(victim, 10, attacker);
    ASSERT_TRUE(victim->isDead());
    EXPECT_EQ(victim->getKiller(), attacker);
}

TEST_F(ActorCombatTest, AMonsterKilledByItsOwnExplosionCreditsItsLastAttacker)
{
    Actor* victim = fighter(20);
    Actor* attacker = fighter();
    hit(victim, 5, attacker);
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
    const Case cases[] = {
        {51, {10, 10, 10, 10, 10, 1}},
        {50, {50}},
        {-5, {}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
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
    ScopedValue<float> fade(victim->archetype->deathFadeTime, 1.0f);
    ScopedValue<float> remove(victim->archetype->removeFadeTime, 0.5f);
    const int number = victim->getEntityNumber();
    // The world runs its queued events only with a player in it.
    ASSERT_NE(world.addPlayer(Position(1, Vector2(900.0f, 900.0f))), nullptr);
    victim->setStat(StatMoney, 7);
    hit(victim, 10, attacker);
    ASSERT_TRUE(victim->isDead());

    std::vector<int> states;
    for (int i = 0; i < 200 && game().getEntity(number); ++i) {
        victim->think(0.05f);
        ASSERT_TRUE(victim->deathProcessed);
        if (states.empty() || states.back() != victim->getDeathState())
            states.push_back(victim->getDeathState());
        if (victim->getDeathState() == CorpseRemove)
            game().update(0.05f);
    }
    // Without a "dying" animation the body lies down at once.
    EXPECT_EQ(states, (std::vector<int>{CorpseDead, CorpseFading, CorpseRemove}));
    EXPECT_EQ(game().getEntity(number), nullptr);
    EXPECT_EQ(spawns.loots, 1);
    EXPECT_EQ(spawns.piles, std::vector<int>{7});
}

} // namespace
