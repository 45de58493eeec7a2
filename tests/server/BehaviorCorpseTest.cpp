// The corpse and spawning behaviours: eating (at once without walking or
// animation, a limit over the eater's life, never under attack, never a
// gargoyle or an inedible corpse), smashing the nearest corpse only when
// it is an actor, raising only the allowed kind in sight, and a spawner
// that finds no free tile but still waits.
#include <gtest/gtest.h>

#include <vector>

#include "assets/Database.h"
#include "core/Direction.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorCorpse.h"
#include "server/creatures/BehaviorSpawner.h"
#include "server/game/Game.h"

#include "../support/ScopedValue.h"
#include "BehaviorTestSupport.h"
#include "CreatureTestPack.h"
#include "OpenFloor.h"

namespace {

using behaviortests::cloneFromData;
using behaviortests::own;

// SetUp appends these entries to creaturetests::entries, which is where the shared names such as
// TestArchetypeBase and TestStackEmpty must come from. CorpseMonsterFood and
// CorpseMonsterOtherFood share one archetype on purpose: only the monster type tells them apart,
// and the raising test depends on that. The three behaviour data blocks for eating, smashing and
// raising use different MaxRange values (33, 44, 55), so a value read from the wrong entry shows
// up.
const char* const corpseEntries = R"(
CorpseArchetypeEater
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackEmpty
    CanMove         1
}
CorpseArchetypeFood
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackEmpty
    CanBeEaten      1
    CanBeRaised     1
    EatenBonus      CorpseTestBonus
}
CorpseArchetypeInedible
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackEmpty
}
CorpseMonsterEater
{
    Type        MonsterType
    Archetype   CorpseArchetypeEater
    MinLevel    1
    MaxLevel    10
}
CorpseMonsterFood
{
    Type        MonsterType
    Archetype   CorpseArchetypeFood
    MinLevel    1
    MaxLevel    10
}
CorpseMonsterOtherFood
{
    Type        MonsterType
    Archetype   CorpseArchetypeFood
    MinLevel    1
    MaxLevel    10
}
CorpseMonsterInedible
{
    Type        MonsterType
    Archetype   CorpseArchetypeInedible
    MinLevel    1
    MaxLevel    10
}
CorpseTestFed
{
    Type    StatusEffect
}
CorpseTestBonus
{
    Type    StatusEffect
}
CorpseTestRisen
{
    Type    StatusEffect
}
CorpseTestTasty
{
    Type            MonsterEnhancement
    CanEat          1
    CanAddToDead    1
    Public          1
}
CorpseTestSilence
{
    Type            StatusEffect
    CantUseSpells   1
}
CorpseTestSpawnerWrong
{
    Type        BehaviorData
    SpawnEntity CorpseMonsterFood
    SpawnTime   2
    MaxRange    30
}
CorpseTestSpawnerRight
{
    Type        BehaviorData
    SpawnEntity CorpseTestSpawnling
    SpawnTime   2
    MaxRange    30
}
CorpseTestEatData
{
    Type                BehaviorData
    MaxRange            33
    SenseTime           10
    AnimName            eat
    MaxCorpsesToEat     4
    StatusEffect        CorpseTestFed
    HealthRegen         0.25
    ShowSurface         2
    ShowSurface         5
    CanMove             1
    EatEffect           Effects/eat
    VictimEffect        Effects/victim
    DoneSoundName       Sounds/done.wav
    FoodSpecificBonus   1
}
CorpseTestDestroyData
{
    Type        BehaviorData
    MaxRange    44
    DestroyTime 10
}
CorpseTestRaiseData
{
    Type                BehaviorData
    MaxRange            55
    RaiseAnyFriendly    1
    RaiseEntity         CorpseMonsterFood
    RaiseTime           10
    AnimName            cast
    EffectName          Effects/raise
    EffectTime          3
    StatusEffect        CorpseTestRisen
}
CorpseTestSpawnling
{
    Type    Actor
}
)";

// Every test builds its own world from the pack and puts actors and corpses into its entity table
// by hand. The tests then call shouldRun, activate, think and end on one behaviour directly, so no
// game tick runs in between and each step can be checked on its own.
class BehaviorCorpseTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The shared entries and the ones above go into one database file, the shared ones first.
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body.
        const String pack = packWithDatabaseFile("corpses", "CorpseTests.gdb", "MonsterType",
                                                 std::string(creaturetests::entries) + corpseEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
    }
    Game& game() { return world.game(); }
    // With only x given, everything lies on the line y = 100 of level 1, so the distance between
    // two spots is just the difference of their x values: at(100) and at(120) are 20 apart.
    static Position at(float x, float y = 100.0f) { return Position(1, Vector2(x, y)); }
    // Creates a level 1 monster of the named type, places it and enters it in the entity table.
    // The checks are EXPECT and not ASSERT because gtest's ASSERT macros can only be used in
    // functions that return void.
    Actor* add(const char* typeName, const Position& where)
    {
        auto* actor = new Actor;
        actor->setMonsterType(gGameRules->findMonsterType(typeName), 1, false);
        EXPECT_NE(actor->getMonsterType(), nullptr) << typeName;
        actor->setPosition(where);
        actor->setPreviousPosition(where); // sight is taken between claimed tiles
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // A corpse is an ordinary actor whose health is set to 0 and whose death state is set to
    // CorpseDead. The tests later look for CorpseRemove, which is the state that eating or
    // smashing leaves behind.
    Actor* addCorpse(const char* typeName, const Position& where)
    {
        Actor* corpse = add(typeName, where);
        corpse->setHealth(0);
        corpse->setDeathState(CorpseDead);
        return corpse;
    }
    // Walks every slot of the table and counts the ones in use. The spawner test compares the
    // number before and after activate, so it must be taken once the spawner and its foe have been
    // added.
    int entityCount() const
    {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (gGame->getEntityTable().getEntity(slot))
                ++count;
        return count;
    }

    ServerTestWorld world;
};

// ---- The factory and the settings ----

TEST_F(BehaviorCorpseTest, TheFactoryMakesEachAndItsClonesKeepEverySetting)
{
    for (ActorBehavior type :
         {ActorBehaviorEatCorpse, ActorBehaviorDestroyCorpse, ActorBehaviorRaiseDead, ActorBehaviorSpawner}) {
        std::unique_ptr<BehaviorBase> made(createBehavior(type));
        EXPECT_EQ(made->getType(), type);
    }
    // Each setting is compared with the number or name in the data entry, so a key that is not
    // read, or a field that is lost on the way to the returned object, fails on its own line.
    auto eat = cloneFromData<BehaviorEatCorpse>("CorpseTestEatData");
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->settings.maxRange, 33.0f);
    // The sense timer spreads a tenth to both sides of the data value: SenseTime 10 gives 9 to 11.
    // The destroy and raise timers below only spread upward, so 10 gives 10 to 11.
    EXPECT_FLOAT_EQ(eat->senseTimer.getMinTime(), 9.0f);
    EXPECT_FLOAT_EQ(eat->senseTimer.getMaxTime(), 11.0f);
    EXPECT_EQ(eat->settings.animName, "eat");
    EXPECT_EQ(eat->settings.maxCorpsesToEat, 4);
    EXPECT_EQ(eat->settings.statusEffect, gDatabase->findEntry("CorpseTestFed"));
    EXPECT_EQ(eat->settings.healthRegen, 0.25f);
    // ShowSurface appears twice in the entry. Repeated keys add up to a list in file order instead
    // of the last one winning.
    EXPECT_EQ(eat->settings.showSurface, (Array<int>{2, 5}));
    EXPECT_TRUE(eat->settings.canMove);
    EXPECT_EQ(eat->settings.eatEffect, "Effects/eat");
    EXPECT_EQ(eat->settings.victimEffect, "Effects/victim");
    EXPECT_EQ(eat->settings.doneSoundName, "Sounds/done.wav");
    EXPECT_TRUE(eat->settings.foodSpecificBonus);

    auto destroy = cloneFromData<BehaviorDestroyCorpse>("CorpseTestDestroyData");
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(destroy->settings.maxRange, 44.0f);
    EXPECT_FLOAT_EQ(destroy->destroyTimer.getMinTime(), 10.0f);
    EXPECT_FLOAT_EQ(destroy->destroyTimer.getMaxTime(), 11.0f);

    auto raise = cloneFromData<BehaviorRaiseDead>("CorpseTestRaiseData");
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(raise->settings.maxRange, 55.0f);
    EXPECT_TRUE(raise->settings.raiseAnyFriendly);
    EXPECT_EQ(raise->settings.raiseEntity, gDatabase->findEntry("CorpseMonsterFood"));
    EXPECT_FLOAT_EQ(raise->raiseTimer.getMinTime(), 10.0f);
    EXPECT_FLOAT_EQ(raise->raiseTimer.getMaxTime(), 11.0f);
    EXPECT_EQ(raise->settings.animName, "cast");
    EXPECT_EQ(raise->settings.effectName, "Effects/raise");
    EXPECT_EQ(raise->settings.effectTime, 3.0f);
    // The raiser keeps its status effect as a name, while the eater above keeps the database entry
    // itself. Tests that set the field by hand must follow the same difference.
    EXPECT_EQ(raise->settings.statusEffect, "CorpseTestRisen");
}

// ---- EatCorpse ----

class EatCorpseTest : public BehaviorCorpseTest {
  protected:
    // The settings are written straight into the behaviour instead of being loaded. canMove and
    // animName keep their defaults, which is what lets a corpse be eaten within one think. The
    // eater stands at x = 100 with a range of 50, so corpses up to x = 150 are within reach.
    void SetUp() override
    {
        BehaviorCorpseTest::SetUp();
        eater = add("CorpseMonsterEater", at(100.0f));
        eat = &own(slot, eater);
        eat->settings.maxRange = 50.0f;
        eat->settings.maxCorpsesToEat = 2;
        eat->settings.healthRegen = 0.5f;
        eat->settings.statusEffect = gDatabase->findEntry("CorpseTestFed");
        ASSERT_NE(eat->settings.statusEffect, nullptr);
    }
    Actor* eater = nullptr;
    // slot owns the behaviour and eat only points into it. Members of this class are destroyed
    // before those of the base class, so the behaviour is gone before the world and the actor it
    // refers to.
    std::unique_ptr<BehaviorEatCorpse> slot;
    BehaviorEatCorpse* eat = nullptr;
};

// The eater can gain effects from three sources, and the test sets up all of them: its own
// statusEffect setting, the EatenBonus of the food's archetype, and an edible enhancement that the
// corpse itself carries.
TEST_F(EatCorpseTest, WithoutWalkingOrAnimationACorpseIsEatenInTheFirstTick)
{
    Actor* corpse = addCorpse("CorpseMonsterFood", at(120.0f));
    // The corpse is already dead when the enhancement is added; its entry sets CanAddToDead. The
    // ASSERT below confirms that it took hold, since otherwise the last check of the test would
    // fail for the wrong reason.
    corpse->addStatusEffectByName("CorpseTestTasty", corpse, 1, false);
    ASSERT_TRUE(corpse->hasStatusEffect("CorpseTestTasty"));
    eat->settings.foodSpecificBonus = true;
    const int maxHealth = eater->getMaxHealth();
    // Above 4, a quarter by integer division is at least 1, so the eater is still alive when its
    // health is lowered.
    ASSERT_GT(maxHealth, 4);
    eater->setHealth(maxHealth / 4);

    ASSERT_TRUE(eat->shouldRun());
    eat->activate();
    EXPECT_EQ(eat->corpse.get(), corpse);
    eat->think(0.05f);
    EXPECT_TRUE(eat->isDone());
    EXPECT_EQ(eat->eatenCount, 1);
    EXPECT_EQ(corpse->getDeathState(), CorpseRemove);
    // healthRegen 0.5 gives back half of the maximum on top of the quarter that was left. With a
    // maximum of 100 that is 25 + 50 = 75. The sum stays below the maximum, so a cap on health
    // cannot hide a wrong amount.
    EXPECT_EQ(eater->getHealth(), maxHealth / 4 + maxHealth / 2);
    EXPECT_TRUE(eater->hasStatusEffect("CorpseTestFed"));
    EXPECT_TRUE(eater->hasStatusEffect("CorpseTestBonus"));
    EXPECT_TRUE(eater->hasStatusEffect("CorpseTestTasty"));
}

TEST_F(EatCorpseTest, AfterMaxCorpsesToEatItNeverEatsAgain)
{
    eat->settings.maxCorpsesToEat = 1;
    addCorpse("CorpseMonsterFood", at(120.0f));
    ASSERT_TRUE(eat->shouldRun());
    eat->activate();
    eat->think(0.05f);
    ASSERT_EQ(eat->eatenCount, 1);

    addCorpse("CorpseMonsterFood", at(110.0f));
    // The new corpse is nearer than the first and is still found, so the refusal in the next check
    // comes from eatenCount having reached the limit of 1 and not from a lack of food.
    ASSERT_NE(eat->findCorpse(), nullptr);
    EXPECT_FALSE(eat->shouldRun());
}

// What stops the eater is being the foe's enemy, not having an enemy of its own. Once foe->enemy
// is cleared it eats, although eater->enemy is still set.
TEST_F(EatCorpseTest, ItDoesNotEatWhileItsEnemyAttacksIt)
{
    addCorpse("CorpseMonsterFood", at(120.0f));
    Actor* foe = add("CorpseMonsterEater", at(140.0f));
    eater->enemy = foe;
    foe->enemy = eater;
    EXPECT_FALSE(eat->shouldRun());
    foe->enemy = nullptr;
    EXPECT_TRUE(eat->shouldRun());
}

// The candidates lie 5 (gargoyle), 8 (inedible), 25 and 40 away. The gargoyle is of the edible
// type, so only its flag rules it out. The far corpse is added before the near one, so taking the
// first match in the table instead of the nearest would fail.
TEST_F(EatCorpseTest, GargoylesAndInedibleCorpsesAreNeverEatenTheNearestOtherIs)
{
    Actor* gargoyle = addCorpse("CorpseMonsterFood", at(105.0f));
    gargoyle->gargoyle = true;
    addCorpse("CorpseMonsterInedible", at(108.0f));
    Actor* far = addCorpse("CorpseMonsterFood", at(140.0f));
    Actor* near = addCorpse("CorpseMonsterFood", at(125.0f));
    EXPECT_EQ(eat->findCorpse(), near);
    game().getEntityTable().removeEntity(near, true);
    EXPECT_EQ(eat->findCorpse(), far);
    game().getEntityTable().removeEntity(far, true);
    EXPECT_EQ(eat->findCorpse(), nullptr);
    // The gargoyle and the inedible corpse are still within range at this point, and together they
    // do not give the eater a reason to start.
    EXPECT_FALSE(eat->shouldRun());
}

TEST_F(EatCorpseTest, AWalkerGoesToTheCorpseFirstAndGivesUpWhenThereIsNoWay)
{
    eat->settings.canMove = true;
    addCorpse("CorpseMonsterFood", at(120.0f));
    ASSERT_TRUE(eat->shouldRun());
    eat->activate();
    // With canMove set, the first think only sends the eater on its way: eatState is still 0 and
    // nothing has been eaten, unlike in the test without walking.
    eat->think(0.05f);
    EXPECT_EQ(eat->eatState, 0);
    EXPECT_TRUE(eater->isMoving());
    EXPECT_EQ(eat->eatenCount, 0);

    eat->processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    EXPECT_FALSE(eat->shouldContinue());
    eat->end();
    // It searches again only when the sense timer runs out.
    eat->senseTimer.setMinMaxTime(5.0f, 5.0f);
    // Minimum and maximum are equal, so the wait is exactly 5 seconds and no random choice
    // matters. Nothing advances the timer before the check, and the corpse still lies in range, so
    // the timer alone gives the refusal.
    eat->senseTimer.start();
    EXPECT_FALSE(eat->shouldRun());
}

// ---- DestroyCorpse ----

TEST_F(BehaviorCorpseTest, DestroyCorpseFindsNothingWhenTheNearestDeadThingIsNoActor)
{
    // Unlike the eater, which passes over unfit corpses, the smasher settles on the nearest dead
    // entity first and only then asks whether it is an actor. The wreck at distance 10 therefore
    // hides the corpse at distance 40, though both are inside the range of 60.
    Actor* smasher = add("CorpseMonsterEater", at(100.0f));
    std::unique_ptr<BehaviorDestroyCorpse> slot;
    BehaviorDestroyCorpse& destroy = own(slot, smasher);
    destroy.settings.maxRange = 60.0f;

    // A plain Entity with no health counts as dead but is not an Actor, which is the one
    // difference from the corpse that matters here.
    auto* wreck = new Entity;
    wreck->setMaxHealth(10);
    wreck->setHealth(0);
    wreck->setPosition(at(110.0f));
    ASSERT_NE(game().getEntityTable().addEntity(wreck), -1);
    ASSERT_TRUE(wreck->isDead());
    Actor* corpse = addCorpse("CorpseMonsterFood", at(140.0f));

    EXPECT_EQ(destroy.findCorpse(), nullptr);
    EXPECT_FALSE(destroy.shouldRun());
    game().getEntityTable().removeEntity(wreck, true);
    EXPECT_EQ(destroy.findCorpse(), corpse);
    // Waiting counts: the timer ran out on the last look.
    destroy.destroyTimer.start(0.0f);
    ASSERT_TRUE(destroy.shouldRun());
    // The corpse is smashed inside activate. No think is needed, and shouldContinue is already
    // false straight afterwards.
    destroy.activate();
    EXPECT_EQ(corpse->getDeathState(), CorpseRemove);
    EXPECT_FALSE(destroy.shouldContinue());
}

// ---- RaiseDead ----

class RaiseDeadTest : public BehaviorCorpseTest {
  protected:
    // Raising needs a line of sight, so the necromancer stands in the middle of a floor that the
    // test can wall off. The raise timer is started with 0 so that the wait between two raisings
    // does not block the first one.
    void SetUp() override
    {
        BehaviorCorpseTest::SetUp();
        ASSERT_TRUE(floor.make());
        necromancer = add("CorpseMonsterEater", floor.centre);
        raise = &own(slot, necromancer);
        raise->settings.maxRange = 80.0f;
        raise->settings.statusEffect = "CorpseTestRisen";
        raise->raiseTimer.start(0.0f);
    }
    OpenFloor floor;
    Actor* necromancer = nullptr;
    std::unique_ptr<BehaviorRaiseDead> slot;
    BehaviorRaiseDead* raise = nullptr;
};

// With both settings empty nothing matches. Naming CorpseMonsterOtherFood is not enough either,
// although it shares the archetype of the corpse: the comparison is by the monster type's own
// entry, and only CorpseMonsterFood matches.
TEST_F(RaiseDeadTest, WithoutAnyFriendlyOrAKindToRaiseNothingIsRaised)
{
    addCorpse("CorpseMonsterFood", floor.centre + Vector2(20.0f, 0.0f));
    EXPECT_EQ(raise->findCorpse(), nullptr);
    EXPECT_FALSE(raise->shouldRun());

    raise->settings.raiseEntity = gGameRules->findMonsterType("CorpseMonsterOtherFood")->getDatabaseEntry();
    EXPECT_EQ(raise->findCorpse(), nullptr);
    raise->settings.raiseEntity = gGameRules->findMonsterType("CorpseMonsterFood")->getDatabaseEntry();
    EXPECT_NE(raise->findCorpse(), nullptr);
}

TEST_F(RaiseDeadTest, ItNeverRaisesUniqueLegendOrBossNorACorpseOutOfSight)
{
    raise->settings.raiseAnyFriendly = true;
    Actor* corpse = addCorpse("CorpseMonsterFood", floor.centre + Vector2(20.0f, 0.0f));
    ASSERT_EQ(raise->findCorpse(), corpse);
    // The corpse was found just before with the same position and settings, so each null result is
    // due to the rarity alone. It goes back to normal before the sight check for the same reason.
    for (int rarity : {MonsterRarityUnique, MonsterRarityLegend, MonsterRarityBoss}) {
        corpse->rarity = rarity;
        EXPECT_EQ(raise->findCorpse(), nullptr) << rarity;
    }
    corpse->rarity = MonsterRarityNormal;

    // Picks a column between the necromancer and the corpse 20 to its right. If gridSize were 5
    // and centre.x 100, it would be 110 / 5 - 1 = 21, the strip from 105 to 110. The wall reaches
    // six rows to either side so that the view cannot pass around it.
    const int column = static_cast<int>((floor.centre.x + 10.0f) / gGameRules->gridSize) - 1;
    const int row = static_cast<int>(floor.centre.y / gGameRules->gridSize);
    floor.setWall(column, row - 6, row + 6, true);
    ASSERT_FALSE(necromancer->hasLineOfSight(corpse));
    EXPECT_EQ(raise->findCorpse(), nullptr);
    floor.setWall(column, row - 6, row + 6, false);
    EXPECT_EQ(raise->findCorpse(), corpse);
}

TEST_F(RaiseDeadTest, ARaisedCorpseLivesAgainWithTheEffect)
{
    raise->settings.raiseAnyFriendly = true;
    Actor* corpse = addCorpse("CorpseMonsterFood", floor.centre + Vector2(20.0f, 0.0f));
    ASSERT_TRUE(raise->shouldRun());
    raise->activate();
    EXPECT_EQ(raise->corpse.get(), corpse);
    // This is checked before think, so the wait for the next raising already runs from activation
    // and not from the moment the corpse gets up.
    EXPECT_TRUE(raise->raiseTimer.isActive());
    raise->think(0.05f);
    EXPECT_TRUE(corpse->isAlive());
    EXPECT_TRUE(corpse->hasStatusEffect("CorpseTestRisen"));
    EXPECT_FALSE(raise->shouldContinue());
}

TEST_F(RaiseDeadTest, ACasterThatMayNotCastRaisesNothing)
{
    raise->settings.raiseAnyFriendly = true;
    addCorpse("CorpseMonsterFood", floor.centre + Vector2(20.0f, 0.0f));
    ASSERT_NE(raise->findCorpse(), nullptr);
    // The corpse was found before the effect was added and nothing else changes, so the refusal
    // comes from CantUseSpells in the effect's entry.
    necromancer->addStatusEffectByName("CorpseTestSilence", necromancer, 1, false);
    ASSERT_FALSE(necromancer->canUseSkills(true, false));
    EXPECT_FALSE(raise->shouldRun());
}

// ---- Spawner ----

TEST_F(BehaviorCorpseTest, ASurroundedSpawnerSpawnsNothingAndStillWaits)
{
    OpenFloor floor;
    ASSERT_TRUE(floor.make());
    Actor* spawner = add("CorpseMonsterEater", floor.centre);
    Actor* foe = add("CorpseMonsterEater", floor.centre + Vector2(20.0f, 0.0f));
    spawner->enemy = foe;
    // The foe stands 20 away, inside the range of 50. The spawn time is fixed at 3 seconds by an
    // equal minimum and maximum, so advancing it by 3.1 below is certain to end the wait.
    std::unique_ptr<BehaviorSpawner> slot;
    BehaviorSpawner& spawn = own(slot, spawner);
    spawn.settings.maxRange = 50.0f;
    spawn.spawnTimer.setMinMaxTime(3.0f, 3.0f);
    spawn.settings.spawnEntity = gDatabase->findEntry("CorpseTestSpawnling");
    ASSERT_NE(spawn.settings.spawnEntity, nullptr);

    const int column = static_cast<int>(floor.centre.x / gGameRules->gridSize);
    const int row = static_cast<int>(floor.centre.y / gGameRules->gridSize);
    floor.setWall(column - 1, row - 1, row + 1, true);
    // Every neighbouring tile must be refused before the test means anything, as a single free one
    // would let the spawn succeed.
    for (int d = 0; d < NumSimpleDirections; ++d)
        ASSERT_FALSE(game().getEntityTable().isPositionClear(
            floor.centre + Direction(static_cast<SimpleDirection>(d)).getGridOffset(), spawner, 0, false))
            << d;
    const int before = entityCount();
    ASSERT_TRUE(spawn.shouldRun());
    // Nothing is spawned and the behaviour ends at once, yet the failed attempt still costs a full
    // wait: the next shouldRun is false until the timer has run out.
    spawn.activate();
    EXPECT_EQ(entityCount(), before);
    EXPECT_FALSE(spawn.shouldContinue());
    EXPECT_FALSE(spawn.shouldRun()); // waiting SpawnTime

    floor.setWall(column - 1, row - 1, row + 1, false);
    spawn.updateTimers(3.1f);
    ASSERT_TRUE(spawn.shouldRun());
    spawn.activate();
    EXPECT_EQ(entityCount(), before + 1);

    // Out of range, or with nobody to fight, it waits.
    spawn.spawnTimer.stop();
    // The timer is stopped so that it cannot be the cause of a refusal. At 60 the foe is beyond
    // maxRange 50, where 20 was inside.
    foe->setPosition(floor.centre + Vector2(60.0f, 0.0f));
    EXPECT_FALSE(spawn.shouldRun());
    spawner->enemy = nullptr;
    EXPECT_FALSE(spawn.shouldRun());
}

TEST_F(BehaviorCorpseTest, ASpawnEntityIsKeptOnlyWhenItIsAnActorEntryAndClonesCopyIt)
{
    // The two data entries differ only in what SpawnEntity names: one names an entry of type
    // MonsterType, the other one of type Actor.
    struct Case {
        const char* data;
        bool kept;
    };
    const Case cases[] = {{"CorpseTestSpawnerWrong", false}, {"CorpseTestSpawnerRight", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        BehaviorSpawner prototype;
        prototype.processBehaviorData(gDatabase->findEntry(c.data));
        // Refusing the entity does not spoil the rest of the entry. The range of 30 and the spawn
        // time of 2 must arrive in the clone in both cases.
        EXPECT_EQ(prototype.settings.spawnEntity != nullptr, c.kept);
        std::unique_ptr<BehaviorBase> clone(cloneBehavior(&prototype));
        auto* copy = dynamic_cast<BehaviorSpawner*>(clone.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->settings.maxRange, 30.0f);
        EXPECT_EQ(copy->settings.spawnEntity, prototype.settings.spawnEntity);
        EXPECT_EQ(copy->spawnTimer.getMinTime(), 2.0f);
        // The upper end is a tenth above the data value, 2 * 1.1 = 2.2, which a float cannot hold
        // exactly; hence the tolerant comparison here and the exact one for the minimum.
        EXPECT_FLOAT_EQ(copy->spawnTimer.getMaxTime(), 2.2f);
    }
}

} // namespace
