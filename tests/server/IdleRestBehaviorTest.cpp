// The idle and rest behaviours: when Idle runs and lets go, the patrol and
// its "DontInterruptPatrol" leg, the idle sound chance for guards and by
// rarity, idle calls answered through "PassToBehavior", and the prayer.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorIdle.h"
#include "server/creatures/BehaviorPray.h"
#include "server/creatures/BehaviorSleep.h"
#include "server/creatures/BehaviorStack.h"
#include "server/creatures/SkillList.h"

#include "CreatureTestPack.h"

namespace {

// Runs idle, sleep and prayer on actors that record their orders instead of carrying them out.
// Each actor gets a short behaviour stack in order of preference, and the tests call
// chooseBehavior, think and updateBehaviors themselves, so nothing depends on world time. Arrival
// at a patrol point is reported by hand with a path finding event. The prayer skill and the
// swapped archetypes are lent to the rules and the actors by pointer and must be taken back before
// the fixture frees them.
const char* const restEntries = R"(
SkillPrayer
{
    Type    Skill
}
)";

// An actor that records where it is sent and which skills it uses.
class RecordingActor : public Actor {
  public:
    // The actor stays where it was put, so a leg ends only when the test sends the path finding
    // event.
    void moveTo(const Position& target) override { moves.push_back(target); }
    void stopMoving(bool) override { ++stops; }
    bool useSkillByName(const String& name) override
    {
        used.push_back(name);
        // Reports success, so the behaviour carries on as if the skill had been used.
        return true;
    }
    std::vector<Position> moves;
    int stops = 0;
    std::vector<String> used;
};

// Always wants to run: stands for a fight that would take over.
class EagerBehavior : public BehaviorSleep {
  public:
    // Only the type changes; the rest is inherited from BehaviorSleep, so it is chosen under the
    // same conditions as sleep.
    ActorBehavior getType() const override { return ActorBehaviorMelee; }
};

// Members are destroyed in reverse order, so the archetypes and the prayer definition are freed
// before the world that uses them. TearDown has to undo both loans first.
class IdleRestTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("rest", "RestTests.gdb", "MonsterType",
                                                 std::string(creaturetests::entries) + restEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        prayer = std::make_unique<SkillDefinition>();
        prayer->setDatabaseEntry(gDatabase->findEntry("SkillPrayer"));
        // The rules hold a plain pointer while the fixture keeps ownership.
        gGameRules->skillDefinitions.push_back(prayer.get());
    }
    void TearDown() override
    {
        // Gives each actor its former archetype back. The actors must still exist at this point,
        // so a test may not remove one that has borrowed an archetype.
        for (auto& [actor, archetype] : borrowed)
            actor->archetype = archetype;
        // TearDown also runs after a failed assertion in SetUp, when there may be no rules to
        // clean.
        if (gGameRules)
            gGameRules->skillDefinitions.remove(prayer.get());
    }
    Game& game() { return world.game(); }
    // Level and y are fixed, so the distance between two actors is simply the difference of their
    // x.
    static Position at(float x) { return Position(1, Vector2(x, 100.0f)); }

    // A recording actor at x with the given stack (owned by the actor).
    RecordingActor* addActor(float x, std::initializer_list<BehaviorBase*> stack)
    {
        auto* actor = new RecordingActor;
        actor->setMonsterType(gGameRules->findMonsterType("TestMonsterEmpty"), 1, false);
        actor->setPosition(at(x));
        // Home is the starting point, which is where the second leg of a patrol must lead.
        actor->setHomePosition(at(x));
        // Frees the behaviours already in the stack; the clear after it drops the pointers, so
        // only the given ones can be chosen.
        actor->behaviors.deleteMembers();
        actor->behaviors.clear();
        for (BehaviorBase* behavior : stack) {
            // The owner is set before the behaviour joins the stack, so it is never there without
            // one.
            behavior->setOwner(actor);
            actor->behaviors.push_back(behavior);
        }
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // Idle with timers of 0 s, so every step is due at once.
    static BehaviorIdle* makeIdle(float idleDistance)
    {
        auto* idle = new BehaviorIdle;
        idle->settings.idleDistance = idleDistance;
        idle->settings.patrolRange = 40.0f;
        return idle;
    }
    // Gives the actor an archetype of its own for the test's settings.
    MonsterArchetype& ownArchetype(Actor* actor)
    {
        archetypes.push_back(std::make_unique<MonsterArchetype>());
        // The old archetype is noted before it is replaced, or TearDown would have nothing to
        // restore.
        borrowed.emplace_back(actor, actor->archetype);
        // The pointer stays valid when the vector grows, because the vector moves the owning
        // pointers and not the archetypes.
        actor->archetype = archetypes.back().get();
        return *archetypes.back();
    }

    ServerTestWorld world;
    std::unique_ptr<SkillDefinition> prayer;
    std::vector<std::unique_ptr<MonsterArchetype>> archetypes;
    std::vector<std::pair<Actor*, MonsterArchetype*>> borrowed;
};

TEST_F(IdleRestTest, SleepRunsWithNoPlayerWithinTheIdleDistance)
{
    BehaviorIdle* idle = makeIdle(300.0f);
    auto* sleep = new BehaviorSleep;
    RecordingActor* actor = addActor(100.0f, {idle, sleep});
    // 500 units from the actor, beyond the idle distance of 300; the move to 350 below brings the
    // player to 250, within it.
    Player* player = world.addPlayer(at(600.0f));
    ASSERT_NE(player, nullptr);

    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);

    player->setPosition(at(350.0f));
    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), idle);

    // Standing still, it lets go once the player leaves.
    player->setPosition(at(600.0f));
    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);
}

TEST_F(IdleRestTest, IdleWithoutDataKeepsItsConstructorDistances)
{
    BehaviorIdle idle;
    EXPECT_FLOAT_EQ(idle.settings.idleDistance, 1000.0f);
    EXPECT_FLOAT_EQ(idle.settings.minSoundDistance, 500.0f);
    EXPECT_FLOAT_EQ(idle.settings.maxSoundDistance, 1000.0f);
    DatabaseEntry* empty = gDatabase->findEntry("TestStackEmpty");
    ASSERT_NE(empty, nullptr);
    // Keys absent from the entry are read as 0 and overwrite the constructor values, so data
    // without distances differs from no data at all.
    idle.processBehaviorData(empty);
    EXPECT_FLOAT_EQ(idle.settings.idleDistance, 0.0f);
    EXPECT_FLOAT_EQ(idle.settings.maxSoundDistance, 0.0f);
}

TEST_F(IdleRestTest, APatrolWalksToItsPointAndHomeAgain)
{
    BehaviorIdle* idle = makeIdle(300.0f);
    RecordingActor* actor = addActor(100.0f, {idle});
    ASSERT_NE(world.addPlayer(at(200.0f)), nullptr);
    actor->chooseBehavior();
    ASSERT_EQ(actor->getCurrentBehavior(), idle);

    // With every timer at 0 s a single short update is enough to start the walk.
    actor->updateBehaviors(0.05f);
    ASSERT_EQ(actor->moves.size(), 1u);
    EXPECT_TRUE(idle->isMoving());
    // The patrol point lies at the full patrolRange of 40 from home, give or take 1.
    EXPECT_NEAR(actor->moves[0].getDistanceTo(at(100.0f)), 40.0f, 1.0f);

    // Stands for reaching the point, which turns the patrol to its home leg; the next update sends
    // the actor back.
    actor->processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
    EXPECT_FALSE(idle->isMoving());
    EXPECT_TRUE(idle->isOnHomeLeg());
    actor->updateBehaviors(0.05f);
    ASSERT_EQ(actor->moves.size(), 2u);
    EXPECT_FLOAT_EQ(actor->moves[1].getDistanceTo(at(100.0f)), 0.0f);
}

TEST_F(IdleRestTest, DontInterruptPatrolFinishesTheLegFirst)
{
    for (bool dontInterrupt : {true, false}) {
        // The fight comes before idle in the stack, so it wins at any choice where idle may be
        // interrupted.
        auto* fight = new EagerBehavior;
        BehaviorIdle* idle = makeIdle(300.0f);
        idle->settings.dontInterruptPatrol = dontInterrupt;
        RecordingActor* actor = addActor(100.0f, {fight, idle});
        // The loop runs twice in one world, so the player is added only the first time.
        if (!world.game().getPlayerRoster().getNearestPlayer(at(100.0f), false)) {
            ASSERT_NE(world.addPlayer(at(200.0f)), nullptr);
        }
        // Puts idle in place directly, as chooseBehavior would take the fight at once.
        actor->setBehavior(idle);
        idle->think(0.05f);
        ASSERT_TRUE(idle->isMoving());
        actor->chooseBehavior();
        if (!dontInterrupt) {
            // The walk is cut short and the actor halted.
            EXPECT_EQ(actor->getCurrentBehavior(), fight);
            EXPECT_EQ(actor->stops, 1);
            continue;
        }
        EXPECT_EQ(actor->getCurrentBehavior(), idle);
        // A follower's leader decides, not its patrol.
        EXPECT_TRUE(idle->mustContinue());

        // The end of the leg releases idle, and the next choice takes the fight that was held off.
        actor->processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
        actor->chooseBehavior();
        EXPECT_EQ(actor->getCurrentBehavior(), fight);
    }
}

TEST_F(IdleRestTest, AGuardNeverPatrolsNorAnswersAndSoundsAtHalfChance)
{
    BehaviorIdle* idle = makeIdle(300.0f);
    idle->settings.idleSoundChance = 0.4f;
    RecordingActor* actor = addActor(100.0f, {idle});
    ASSERT_NE(world.addPlayer(at(200.0f)), nullptr);
    EXPECT_FLOAT_EQ(idle->getSoundChance(), 0.4f);

    actor->setGuard(true);
    // A guard has half the chance: 0.4 becomes 0.2.
    EXPECT_FLOAT_EQ(idle->getSoundChance(), 0.2f);
    actor->chooseBehavior();
    // A patrol would start in the first of these updates, since its timers are due at once.
    for (int frame = 0; frame < 10; ++frame)
        actor->updateBehaviors(0.05f);
    EXPECT_TRUE(actor->moves.empty());
    EXPECT_FALSE(idle->isMoving());
}

TEST_F(IdleRestTest, RarityScalesTheIdleSoundChance)
{
    BehaviorIdle* idle = makeIdle(300.0f);
    idle->settings.idleSoundChance = 0.4f;
    RecordingActor* actor = addActor(100.0f, {idle});
    struct Case {
        int rarity;
        float factor;
    };
    // The factor is applied to the set chance: 0.4 * 1.25 = 0.5 for a rare actor and 0.4 * 1.5 =
    // 0.6 for a unique one.
    for (const Case& c :
         {Case{MonsterRarityNormal, 1.0f}, Case{MonsterRarityCommon, 1.1f}, Case{MonsterRarityUncommon, 1.1f},
          Case{MonsterRarityRare, 1.25f}, Case{MonsterRarityVeryRare, 1.25f}, Case{MonsterRarityUnique, 1.5f},
          Case{MonsterRarityLegend, 1.5f}}) {
        actor->rarity = c.rarity;
        EXPECT_FLOAT_EQ(idle->getSoundChance(), 0.4f * c.factor) << c.rarity;
    }
}

TEST_F(IdleRestTest, AnIdleCallOfTheSameGroupIsAnsweredWithTheAnswerChance)
{
    DatabaseEntry* group = gDatabase->findEntry("TestStackIdle");
    DatabaseEntry* otherGroup = gDatabase->findEntry("TestStackEmpty");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(otherGroup, nullptr);
    BehaviorIdle* caller = makeIdle(300.0f);
    // At a chance of 1 the caller is sure to sound on its update, so the test needs no luck.
    caller->settings.idleSoundChance = 1.0f;
    BehaviorIdle* listener = makeIdle(300.0f);
    // The two chances differ so that getSoundChance shows which one is in force: 0.1 normally, 0.7
    // while an answer is pending.
    listener->settings.idleSoundChance = 0.1f;
    listener->settings.idleSoundAnswerChance = 0.7f;
    // Neither actor patrols, so a walk cannot get in the way of the call.
    listener->settings.dontMove = true;
    caller->settings.dontMove = true;
    RecordingActor* first = addActor(100.0f, {caller});
    RecordingActor* second = addActor(150.0f, {listener});
    ownArchetype(first).idleCallGroupName = group;
    ownArchetype(second).idleCallGroupName = group;
    ASSERT_NE(world.addPlayer(at(120.0f)), nullptr);
    // The call is passed to the current behaviour, so idle must be running before any event
    // arrives.
    second->chooseBehavior();
    ASSERT_EQ(second->getCurrentBehavior(), listener);

    // Another group's call, or a call of another kind, is not an answer.
    for (std::pair<int, int> call : {std::pair<int, int>{0, otherGroup->getId()}, {1, group->getId()}}) {
        Event* event = gEventSystem->createEventByName("PassToBehavior");
        ASSERT_NE(event, nullptr);
        // The kind is written first and the group id second, 32 bits each, and must be read in
        // that order.
        event->writeInt(call.first, 32);
        event->writeInt(call.second, 32);
        second->processEvent(event, true);
        EXPECT_FALSE(listener->isAnswerPending()) << call.first << " " << call.second;
    }

    first->chooseBehavior();
    first->updateBehaviors(0.05f);
    EXPECT_TRUE(listener->isAnswerPending());
    EXPECT_FLOAT_EQ(listener->getSoundChance(), 0.7f);

    // A guard of the same group ignores the call.
    BehaviorIdle* guardIdle = makeIdle(300.0f);
    guardIdle->settings.dontMove = true;
    RecordingActor* guard = addActor(130.0f, {guardIdle});
    ownArchetype(guard).idleCallGroupName = group;
    guard->setGuard(true);
    guard->chooseBehavior();
    // Idle is running here too, so it is being a guard that makes the actor ignore the call.
    ASSERT_EQ(guard->getCurrentBehavior(), guardIdle);
    first->updateBehaviors(0.05f);
    EXPECT_FALSE(guardIdle->isAnswerPending());
    EXPECT_TRUE(listener->isAnswerPending());
}

TEST_F(IdleRestTest, PrayUsesTheSkillOnceAndWaitsOutItsTimer)
{
    auto* pray = new BehaviorPray;
    // Equal limits give a wait of exactly 5 s instead of a random one.
    pray->prayTimer.setMinMaxTime(5.0f, 5.0f);
    auto* sleep = new BehaviorSleep;
    RecordingActor* actor = addActor(100.0f, {pray, sleep});
    // The maximum is raised before the power is set, and the assertion confirms that the 10 was
    // kept. The actor is then well short of its 50.
    actor->setStat(StatMaxPower, 50);
    actor->setStat(StatPower, 10);
    ASSERT_EQ(actor->getStat(StatPower), 10);

    // Without the prayer skill it never starts.
    pray->prayTimer.start(0.0f);
    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);

    ASSERT_NE(actor->getSkillList()->addSkillByName("SkillPrayer", actor, 0, 0, 1), nullptr);
    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), pray);
    // The skill is used as soon as the behaviour is chosen, without an update in between.
    EXPECT_EQ(actor->used, std::vector<String>{"SkillPrayer"});

    // With no enemy it ends at the next selection, and the timer holds it off.
    actor->updateBehaviors(0.1f);
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);
    // Only 0.1 + 1.0 = 1.1 s of the 5 s wait have passed here; the 4.5 s below bring it to 5.6 s,
    // and the second prayer follows.
    actor->updateBehaviors(1.0f);
    EXPECT_EQ(actor->getCurrentBehavior(), sleep);
    EXPECT_EQ(actor->used.size(), 1u);
    actor->updateBehaviors(4.5f);
    EXPECT_EQ(actor->getCurrentBehavior(), pray);
    EXPECT_EQ(actor->used.size(), 2u);
}

} // namespace

namespace {

// The shipped roaming creatures idle with the shipped default data; the
// turret, which cannot move, only sleeps.
TEST_F(IdleRestTest, ShippedRoamersIdleWithTheDefaultData)
{
    struct Case {
        const char* archetype;
        bool idles;
    };
    // The two roamers must have an idle prototype, and the turret must have a stack without one.
    for (const Case& c : {Case{"ArchetypeVoidMoth", true}, Case{"ArchetypeFreeTrader", true},
                          Case{"ArchetypeDefenseTurret", false}}) {
        const MonsterArchetype* archetype = gGameRules->findMonsterArchetype(c.archetype);
        ASSERT_NE(archetype, nullptr) << c.archetype;
        const BehaviorStack* found = nullptr;
        for (const BehaviorStack* stack : game().getBehaviorStacks().getArchetypeStacks())
            if (stack->getArchetype() == archetype)
                found = stack;
        ASSERT_NE(found, nullptr) << c.archetype;
        const BehaviorIdle* idle = nullptr;
        // Keeps the first idle prototype in the stack and leaves null if there is none, which is
        // what the turret should give.
        for (const BehaviorBase* prototype : found->getPrototypes())
            if (!idle)
                idle = dynamic_cast<const BehaviorIdle*>(prototype);
        EXPECT_EQ(idle != nullptr, c.idles) << c.archetype;
        if (!idle)
            continue;
        // The constructor would leave 1000 here, so 100 shows that the data was read.
        EXPECT_FLOAT_EQ(idle->settings.idleDistance, 100.0f);
        EXPECT_FLOAT_EQ(idle->settings.patrolRange, 10.0f);
        EXPECT_TRUE(idle->settings.dontRunWhenHaveEnemy);
        // Sleep comes last, as the choice left when nothing before it wants to run.
        EXPECT_EQ(found->getPrototypes().back()->getType(), ActorBehaviorSleep);
    }
}

} // namespace
