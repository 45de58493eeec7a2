// The behaviour framework: the factory by type and by name, the prototype
// stacks the world builds per archetype, their data loading, and the clones
// an actor takes, with its covenant's stack after its archetype's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "rules/CovenantDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorSleep.h"
#include "server/creatures/BehaviorStack.h"

#include "CreatureTestPack.h"

namespace {

// A behaviour registered for one type: it reads two data keys and keeps
// other values from its constructor.
template <ActorBehavior Type> class TestBehavior : public BehaviorBase {
  public:
    // Each Type gives a separate class, so the cast fails for a null prototype or one of another
    // type, and the values then stay as they are. running is left out of the copy: a clone begins
    // with its own false.
    void copyFrom(const BehaviorBase* prototype) override
    {
        if (const auto* other = dynamic_cast<const TestBehavior*>(prototype)) {
            idleDistance = other->idleDistance;
            soundDistance = other->soundDistance;
        }
    }
    // Both keys are read with a fallback of 0, so an entry that omits one overwrites the
    // constructor's 1000 or 500 with 0. The constructor's values survive only if this is not
    // called at all.
    void processBehaviorData(DatabaseEntry* entry) override
    {
        idleDistance = entry->getFloat("IdleDistance", 0.0f);
        soundDistance = entry->getFloat("MinSoundDistance", 0.0f);
    }
    ActorBehavior getType() const override { return Type; }
    bool shouldRun() override { return true; }
    bool shouldContinue() override { return true; }
    void think(float) override {}

    float idleDistance = 1000.0f;
    float soundDistance = 500.0f;
    bool running = false;
};
using TestMelee = TestBehavior<ActorBehaviorMelee>;
using TestIdle = TestBehavior<ActorBehaviorIdle>;

// Creators are registered as plain function pointers, which is why there is one function per type.
// The object is allocated with new, and whoever asked for it has to delete it.
BehaviorBase* makeTestMelee()
{
    return new TestMelee;
}
BehaviorBase* makeTestIdle()
{
    return new TestIdle;
}

// The creators are global state shared with all other tests in the program. The fixture saves
// them, puts its own in place, loads the stacks anew and restores everything in TearDown.
class BehaviorFrameworkTest : public CreatureTest {
  protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        // Saving starts at type 0, while the clearing below starts at 1, so type 0 keeps the
        // creator it had.
        for (int type = 0; type < ActorBehaviorCount; ++type)
            kept.push_back(getBehaviorCreator(static_cast<ActorBehavior>(type)));
        // Only the test's classes exist, whatever else has registered.
        for (int type = 1; type < ActorBehaviorCount; ++type)
            registerBehaviorCreator(static_cast<ActorBehavior>(type), nullptr);
        // The order matters. These two must follow the loop that clears the creators, and the
        // stacks must be loaded after them, because prototypes are made from whatever is
        // registered at that moment. Clearing the log in between lets tests count only the lines
        // of this load.
        registerBehaviorCreator(ActorBehaviorMelee, makeTestMelee);
        registerBehaviorCreator(ActorBehaviorIdle, makeTestIdle);
        world.log().clear();
        game().loadBehaviorStacks();
    }
    // Without this the two test classes and the empty creators would stay in place for every test
    // that runs later in the same program.
    void TearDown() override
    {
        for (int type = 0; type < ActorBehaviorCount; ++type)
            registerBehaviorCreator(static_cast<ActorBehavior>(type), kept[type]);
        CreatureTest::TearDown();
    }
    // Compares archetypes by pointer and returns the first stack built for the named one, or null
    // when there is none.
    const BehaviorStack* stackOf(const char* archetypeName)
    {
        const MonsterArchetype* archetype = gGameRules->findMonsterArchetype(archetypeName);
        for (const BehaviorStack* stack : game().getBehaviorStacks())
            if (stack->getArchetype() == archetype)
                return stack;
        return nullptr;
    }

    // Indexed by behaviour type, one creator each, so kept[type] can be put back directly. Entries
    // may be null for types that had no class.
    std::vector<BehaviorCreator> kept;
};

TEST_F(BehaviorFrameworkTest, TheFactoryMakesTheRegisteredClassOrSleep)
{
    // One row per way a request can turn out: a creator exists, the type has a name but no
    // creator, the number has no name, and the number is below the range. In the last two the
    // error shows the number itself.
    struct Case {
        const char* name;
        int type;
        bool melee;
        const char* error; // "" for none
    } cases[] = {
        {"a registered type", ActorBehaviorMelee, true, ""},
        {"a type whose class has not come", ActorBehaviorJump, false, "Could not create behavior Jump"},
        {"a number without a name", 29, false, "Could not create behavior 29"},
        {"a negative number", -1, false, "Could not create behavior -1"},
    };
    for (const Case& c : cases) {
        world.log().clear();
        std::unique_ptr<BehaviorBase> made(createBehavior(c.type));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(dynamic_cast<TestMelee*>(made.get()) != nullptr, c.melee) << c.name;
        EXPECT_EQ(dynamic_cast<BehaviorSleep*>(made.get()) != nullptr, !c.melee) << c.name;
        // The complete list of errors is compared, so a second line or a different wording fails
        // as well as a missing one.
        EXPECT_EQ(world.log().texts(LogErrorLevel),
                  String(c.error).empty() ? std::vector<String>{} : std::vector<String>{c.error})
            << c.name;
    }
    EXPECT_EQ(cloneBehavior(nullptr), nullptr);
}

TEST_F(BehaviorFrameworkTest, AStackHoldsItsNamesInOrderWithSleepForWhatCannotBeMade)
{
    // The world built the stacks while these classes were registered.
    const BehaviorStack* stack = stackOf("TestArchetypeMixed");
    ASSERT_NE(stack, nullptr);
    const Array<BehaviorBase*>& made = stack->getPrototypes();
    // A name that cannot be made still takes up its place as a Sleep, so the positions in the
    // stack match the order of the names.
    ASSERT_EQ(made.size(), 5u);
    EXPECT_NE(dynamic_cast<TestMelee*>(made[0]), nullptr) << "melee, in lower case";
    EXPECT_NE(dynamic_cast<BehaviorSleep*>(made[1]), nullptr) << "Sprint is no behaviour";
    EXPECT_NE(dynamic_cast<TestIdle*>(made[2]), nullptr);
    EXPECT_NE(dynamic_cast<BehaviorSleep*>(made[3]), nullptr) << "Jump has no class yet";
    EXPECT_NE(dynamic_cast<BehaviorSleep*>(made[4]), nullptr);
    // Exactly one line is expected, which only holds because SetUp empties the log before loading
    // the stacks.
    EXPECT_EQ(world.log().countContaining("Unknown ActorBehavior name Sprint"), 1);
    // The shipped stacks that list Jump log it too.
    EXPECT_GE(world.log().countContaining("Could not create behavior Jump"), 1);
    for (const BehaviorBase* prototype : made)
        EXPECT_EQ(prototype->getOwner(), nullptr) << "a prototype has no owner";
}

TEST_F(BehaviorFrameworkTest, DataComesFromTheNamedEntryElseTheDefaultAndMissingKeysReadZero)
{
    // IdleData names a missing entry: the error, then BehaviorDataDefaultIdle,
    // which does not give MinSoundDistance.
    const auto* fallback = dynamic_cast<const TestIdle*>(stackOf("TestArchetypeMixed")->getPrototypes()[2]);
    // Index 2 is the idle behaviour, the third name in the stack; the cast fails if the order
    // changes.
    ASSERT_NE(fallback, nullptr);
    EXPECT_FLOAT_EQ(fallback->idleDistance, 300.0f);
    EXPECT_FLOAT_EQ(fallback->soundDistance, 0.0f)
        << "a key the entry omits reads 0, not the constructor's 500";
    std::vector<String> errors = world.log().texts(LogErrorLevel);
    EXPECT_EQ(
        std::count(errors.begin(), errors.end(), String("Couldn't find behavior data TestIdleDataMissing")),
        1)
        << "the whole line, without a line break";

    // IdleData names an entry that exists: the default is not read.
    const auto* own = dynamic_cast<const TestIdle*>(stackOf("TestArchetypeOwnData")->getPrototypes()[0]);
    ASSERT_NE(own, nullptr);
    EXPECT_FLOAT_EQ(own->soundDistance, 40.0f);
    EXPECT_FLOAT_EQ(own->idleDistance, 0.0f);
    // Melee names no data and no default entry exists: the constructor's stay.
    const auto* melee = dynamic_cast<const TestMelee*>(stackOf("TestArchetypeMixed")->getPrototypes()[0]);
    EXPECT_FLOAT_EQ(melee->idleDistance, 1000.0f);
}

TEST_F(BehaviorFrameworkTest, ActorsOfOneArchetypeGetTheirOwnClonesWithTheSameSettings)
{
    // Each actor must own separate objects: different from the other actor's, not found among the
    // prototypes (find gives -1), and with the actor itself as owner. The settings still match, as
    // the 300 read from the data shows for both.
    Actor* first = addActor("TestMonsterMixed");
    Actor* second = addActor("TestMonsterMixed");
    const Array<BehaviorBase*>& a = first->getBehaviors();
    const Array<BehaviorBase*>& b = second->getBehaviors();
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(b.size(), 5u);
    const Array<BehaviorBase*>& prototypes = stackOf("TestArchetypeMixed")->getPrototypes();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NE(a[i], b[i]) << "behaviour " << i;
        EXPECT_EQ(prototypes.find(a[i]), -1) << "no prototype is run";
        EXPECT_EQ(a[i]->getType(), prototypes[i]->getType());
        EXPECT_EQ(a[i]->getOwner(), first);
        EXPECT_EQ(b[i]->getOwner(), second);
    }
    const auto* idleA = dynamic_cast<const TestIdle*>(a[2]);
    const auto* idleB = dynamic_cast<const TestIdle*>(b[2]);
    ASSERT_TRUE(idleA && idleB);
    EXPECT_FLOAT_EQ(idleA->idleDistance, 300.0f);
    EXPECT_FLOAT_EQ(idleB->idleDistance, 300.0f);
    EXPECT_FLOAT_EQ(idleA->soundDistance, 0.0f);
}

TEST_F(BehaviorFrameworkTest, AnEmptyStackGivesNoBehaviourAndNoLine)
{
    // Loading the stacks in SetUp has logged errors, so the log is emptied to count only what
    // adding this actor writes.
    world.log().clear();
    Actor* actor = addActor("TestMonsterEmpty");
    EXPECT_TRUE(actor->getBehaviors().empty());
    EXPECT_EQ(actor->currentBehavior, nullptr);
    EXPECT_EQ(world.log().count(LogErrorLevel), 0);
    EXPECT_EQ(world.log().count(LogWarningLevel), 0);
}

TEST_F(BehaviorFrameworkTest, AnActorOfACovenantAppendsItsDefinitionsStack)
{
    // The stack is loaded with no archetype and tied to the definition instead. The definition is
    // a local variable, so pointers to it must not be used after the test ends.
    CovenantDefinition definition;
    auto* covenantStack = new BehaviorStack;
    covenantStack->load("TestStackIdle", nullptr);
    game().covenantBehaviorStacks.push_back({&definition, covenantStack});
    auto* covenant = new Covenant;
    covenant->definition = &definition;
    game().getCovenants().addCovenant(covenant);

    auto* actor = new Actor;
    // The covenant is set before the monster type, so it is already known when the behaviours are
    // put together. The five from the archetype come first, and the covenant's single one lands at
    // index 5.
    actor->setCovenantIndex(covenant->covenantIndex);
    actor->setMonsterType(type("TestMonsterMixed"), 1, false);
    const Array<BehaviorBase*>& behaviors = actor->getBehaviors();
    ASSERT_EQ(behaviors.size(), 6u);
    EXPECT_NE(dynamic_cast<TestMelee*>(behaviors[0]), nullptr) << "the archetype's stack first";
    EXPECT_NE(dynamic_cast<TestIdle*>(behaviors[5]), nullptr) << "then the covenant's";
    EXPECT_EQ(behaviors[5]->getOwner(), actor);
    // This actor was never entered in the entity table, so the test deletes it itself.
    delete actor;
    covenant->definition = nullptr; // the definition goes before the Game
}

} // namespace
