/*
 * Tests event types, pooled events and the class records that lead an event to its handler. A
 * class is registered by name with two callbacks: the first registers event types, the second
 * binds handlers to them, and all first callbacks finish before a second one starts. An event is
 * then created from a type, filled with arguments and given to a listener, whose class chain is
 * searched for a handler; once released it goes back to the pool. Except for the lifecycle test,
 * the tests share a fixture that makes the class registry and the event system anew.
 */
#include "core/EventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ClassInfo.h"
#include "core/DebugSystem.h"
#include "core/Listener.h"

#include "../support/LogCapture.h"

namespace {

// A small listener hierarchy: Listener <- Creature <- Dragon. Creature
// handles "Attacked" and "Healed"; Dragon handles "Attacked" itself.
struct Types {
    // The first passes fill these and the second passes read them, so Dragon can bind a type that
    // Creature registered.
    static Event* attacked;
    static Event* healed;
    static Event* unused;
};
Event* Types::attacked = nullptr;
Event* Types::healed = nullptr;
Event* Types::unused = nullptr;

class Creature : public Listener {
  public:
    // The search for a handler starts from the record returned here, so each class needs its own
    // override; without one a Dragon would pass as a Creature.
    ClassInfo* getClassInfo() const override { return classInfo; }

    // Handlers must read the arguments in the order and width they were written: here one 32-bit
    // integer, put there by eventWithArgument.
    void onAttacked(Event* event)
    {
        calls.push_back("Creature attacked " + std::to_string(event->readInt(32)));
    }
    void onHealed(Event* event) { calls.push_back("Creature healed " + std::to_string(event->readInt(32))); }

    // Neither callback runs here. They run from runClassInfoPasses, by which time classInfo holds
    // the record that the second callback adds its handlers to.
    static ClassInfo* registerClass()
    {
        classInfo = registerClassInfo(
            "Creature", "Listener",
            [] {
                Types::attacked = gEventSystem->registerEvent("Attacked");
                Types::healed = gEventSystem->registerEvent("Healed");
            },
            [] {
                classInfo->addEventHandler(Types::attacked, &Creature::onAttacked);
                classInfo->addEventHandler(Types::healed, &Creature::onHealed);
            });
        return classInfo;
    }
    static ClassInfo* classInfo;
    std::vector<std::string> calls;
};
ClassInfo* Creature::classInfo = nullptr;

class Dragon : public Creature {
  public:
    ClassInfo* getClassInfo() const override { return classInfo; }

    // Hides the base method without overriding it, as neither is declared virtual; which one runs
    // depends on the handler bound in the class record.
    void onAttacked(Event* event)
    {
        calls.push_back("Dragon attacked " + std::to_string(event->readInt(32)));
    }

    // Registers no type for Attacked, yet binds it in the second pass. This works because
    // Creature's first pass has run by then.
    static ClassInfo* registerClass()
    {
        classInfo = registerClassInfo(
            "Dragon", "Creature", [] { Types::unused = gEventSystem->registerEvent("Unused"); },
            [] { classInfo->addEventHandler(Types::attacked, &Dragon::onAttacked); });
        return classInfo;
    }
    static ClassInfo* classInfo;
};
ClassInfo* Dragon::classInfo = nullptr;

class EventSystemTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        createClassRegistry();
        createEventSystem();
    }
    // Takes things down in the reverse order of SetUp. The class pointers are static, so without
    // the reset the next test would start with records of a registry that is gone.
    void TearDown() override
    {
        destroyEventSystem();
        destroyClassRegistry();
        Creature::classInfo = nullptr;
        Dragon::classInfo = nullptr;
    }

    // Base before derived: a class whose base is not registered yet is left without one for good,
    // as ClassRegistration shows.
    void registerHierarchy()
    {
        Listener::registerClass();
        Creature::registerClass();
        Dragon::registerClass();
        runClassInfoPasses();
    }

    // The event stays in use until it is released, either directly or by a processEvent call whose
    // second argument is true.
    Event* eventWithArgument(Event* type, int argument)
    {
        Event* event = gEventSystem->createEvent(type);
        event->writeInt(argument, 32);
        return event;
    }
};

TEST_F(EventSystemTest, HandlersAreFoundAlongTheClassChain)
{
    registerHierarchy();
    // Built only after registerHierarchy, because the rows copy the type pointers that the first
    // passes set.
    struct Case {
        const char* what;
        bool dragon;
        Event* type;
        const char* expected; // "" when no handler runs
    } cases[] = {
        {"own handler", false, Types::attacked, "Creature attacked 5"},
        {"derived handler hides the base's", true, Types::attacked, "Dragon attacked 5"},
        {"base handler for a derived object", true, Types::healed, "Creature healed 5"},
        {"no handler anywhere in the chain", true, Types::unused, ""},
        {"type that failed to resolve", true, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Creature creature;
        Dragon dragon;
        Creature& target = c.dragon ? dragon : creature;
        Event* event = eventWithArgument(c.type, 5);
        // Counted after the event has left the pool, so its return must raise the size by exactly
        // one, even when no handler ran.
        int poolBefore = gEventSystem->getPoolSize();
        target.processEvent(event, true);
        std::vector<std::string> expected;
        if (*c.expected)
            expected.push_back(c.expected);
        EXPECT_EQ(target.calls, expected);
        EXPECT_FALSE(event->isInUse()); // released whether handled or not
        EXPECT_EQ(gEventSystem->getPoolSize(), poolBefore + 1);
    }
}

TEST_F(EventSystemTest, BroadcastRewindsTheArgumentsForEachListener)
{
    registerHierarchy();
    Creature creature;
    Dragon dragon;
    // With false the listener leaves the event in use, so one event serves both. Reading starts
    // again at the first argument each time; otherwise the Dragon would look for its 9 past the
    // end of the single integer.
    Event* event = eventWithArgument(Types::attacked, 9);
    creature.processEvent(event, false);
    dragon.processEvent(event, false);
    EXPECT_TRUE(event->isInUse());
    gEventSystem->releaseEvent(event);
    EXPECT_EQ(creature.calls, std::vector<std::string>{"Creature attacked 9"});
    EXPECT_EQ(dragon.calls, std::vector<std::string>{"Dragon attacked 9"});
}

TEST_F(EventSystemTest, ProcessingNullDoesNothing)
{
    registerHierarchy();
    Dragon dragon;
    dragon.processEvent(nullptr, true);
    EXPECT_TRUE(dragon.calls.empty());
    EXPECT_EQ(gEventSystem->getPoolSize(), 0);
}

TEST_F(EventSystemTest, ClassRegistration)
{
    int pass1Runs = 0;
    // The lambda captures a local by reference, so the passes must run before this test returns.
    ClassInfo* orphan = registerClassInfo("Orphan", "NotYetRegistered", [&] { ++pass1Runs; });
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getBase(), nullptr); // a base registered later is not linked

    ClassInfo* root = registerClassInfo("NotYetRegistered", "");
    EXPECT_EQ(orphan->getBase(), nullptr);
    EXPECT_EQ(root->getBase(), nullptr);

    // A second registration returns the first record unchanged.
    EXPECT_EQ(registerClassInfo("Orphan", "NotYetRegistered", nullptr), orphan);
    EXPECT_EQ(orphan->getBase(), nullptr);
    ASSERT_TRUE(orphan->pass1);

    ClassInfo* child = registerClassInfo("Child", "Orphan");
    EXPECT_EQ(child->getBase(), orphan);

    // Names compare exactly.
    EXPECT_EQ(findClassInfo("Child"), child);
    EXPECT_EQ(findClassInfo("child"), nullptr);
    EXPECT_NE(registerClassInfo("child", ""), child);
    // Orphan, NotYetRegistered, Child and child; the repeated Orphan added none.
    EXPECT_EQ(gClassRegistry->size(), 4u);

    runClassInfoPasses();
    // The repeated registration passed a null callback; had it replaced the first one, this count
    // would be 0.
    EXPECT_EQ(pass1Runs, 1);
}

TEST_F(EventSystemTest, ClassPointersDoNotOutliveTheRegistry)
{
    // As a class of a higher layer keeps its record.
    static ClassInfo* kept = nullptr;
    kept = registerClassInfo("KeptClass", "");
    // Hands over the address of the pointer, not its value, so that destroying the registry can
    // set it to null.
    clearWithRegistry(&kept);
    clearWithRegistry(&kept); // handed twice, cleared once
    ASSERT_NE(kept, nullptr);
    destroyClassRegistry();
    EXPECT_EQ(kept, nullptr);
    createClassRegistry();
}

TEST_F(EventSystemTest, EveryFirstPassRunsBeforeAnySecondPass)
{
    // B has no first pass and C no second. Absent passes are skipped, which leaves A1, C1, then
    // A2, B2 in registration order.
    std::vector<std::string> order;
    registerClassInfo(
        "A", "", [&] { order.push_back("A1"); }, [&] { order.push_back("A2"); });
    registerClassInfo("B", "A", nullptr, [&] { order.push_back("B2"); });
    registerClassInfo(
        "C", "B", [&] { order.push_back("C1"); }, nullptr);
    runClassInfoPasses();
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "C1", "A2", "B2"}));
}

TEST_F(EventSystemTest, RegistrationWithoutARegistryIsRefused)
{
    // TearDown destroys the registry again, so that call must cope with none being there.
    destroyClassRegistry();
    LogCapture log;
    EXPECT_EQ(registerClassInfo("Late", ""), nullptr);
    EXPECT_EQ(log.count(LogErrorLevel), 1);
    EXPECT_EQ(findClassInfo("Late"), nullptr);
    runClassInfoPasses(); // nothing to run, no crash
}

TEST_F(EventSystemTest, FirstHandlerForAnIdStays)
{
    // A record made by hand without passes, so the test sees what addEventHandler returns: true
    // for a free id, false for a taken one or a null type.
    ClassInfo* info = registerClassInfo("Creature", "");
    Event* attacked = gEventSystem->registerEvent("Attacked");
    EXPECT_TRUE(info->addEventHandler(attacked, &Creature::onAttacked));
    EXPECT_FALSE(info->addEventHandler(attacked, &Creature::onHealed));
    EXPECT_FALSE(info->addEventHandler(nullptr, &Creature::onHealed));

    Creature::classInfo = info;
    Creature creature;
    Event* event = eventWithArgument(attacked, 1);
    creature.processEvent(event, true);
    EXPECT_EQ(creature.calls, std::vector<std::string>{"Creature attacked 1"});
    EXPECT_EQ(info->findEventHandler(nullptr), nullptr);
}

TEST_F(EventSystemTest, ListenerWithoutClassInfoIgnoresEvents)
{
    Listener plain; // "Listener" not registered: no class info
    Event* type = gEventSystem->registerEvent("Attacked");
    EXPECT_EQ(plain.findEventHandler(type), nullptr);
    Event* event = gEventSystem->createEvent(type);
    plain.processEvent(event, true);
    EXPECT_FALSE(event->isInUse());
}

TEST_F(EventSystemTest, FindEventIgnoresCaseAndReportsUnknownNames)
{
    Event* attacked = gEventSystem->registerEvent("Attacked");
    EXPECT_EQ(attacked->getId(), 0);
    EXPECT_TRUE(attacked->isTypeRecord());

    LogCapture log;
    EXPECT_EQ(gEventSystem->findEvent("attacked"), attacked);
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(gEventSystem->findEvent("Missing"), nullptr);
    EXPECT_EQ(log.texts(LogErrorLevel), std::vector<String>{"Couldn't find event Missing\n"});

    // An unknown name still yields an event, with an id of -1 that matches no registered type, and
    // it has to be released like the others.
    Event* event = gEventSystem->createEventByName("Missing");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getId(), -1);
    EXPECT_TRUE(event->isInUse());
    EXPECT_FALSE(Event::isType(event, attacked));
    gEventSystem->releaseEvent(event);
}

// Two classes may register one name (the entity's "trigger" and the trap's
// "Trigger"): both get the one type, so a handler bound to what the second
// registration returned hears the events made by name.
TEST_F(EventSystemTest, ANameRegisteredAgainAnswersItsFirstType)
{
    Event* attacked = gEventSystem->registerEvent("Attacked");
    Event* healed = gEventSystem->registerEvent("Healed");
    Event* again = gEventSystem->registerEvent("ATTACKED");
    EXPECT_EQ(again, attacked);
    EXPECT_EQ(gEventSystem->getNumEvents(), 2);
    // The id 2 shows that the repeated name used up no number.
    EXPECT_EQ(gEventSystem->registerEvent("Spread")->getId(), 2);

    ClassInfo* info = registerClassInfo("Creature", "");
    EXPECT_TRUE(info->addEventHandler(again, &Creature::onAttacked));
    EXPECT_TRUE(info->addEventHandler(healed, &Creature::onHealed));
    Creature::classInfo = info;
    Creature creature;
    creature.processEvent(eventWithArgument(gEventSystem->findEvent("attacked"), 4), true);
    EXPECT_EQ(creature.calls, std::vector<std::string>{"Creature attacked 4"});
}

TEST_F(EventSystemTest, PoolHandsOutClearedEventsInOrder)
{
    Event* type = gEventSystem->registerEvent("Hit");
    gEventSystem->preloadPool();
    EXPECT_EQ(gEventSystem->getPoolSize(), EventSystem::preloadCount);

    Event* first = gEventSystem->createEvent(type);
    EXPECT_EQ(gEventSystem->getPoolSize(), EventSystem::preloadCount - 1);
    EXPECT_EQ(first->getId(), type->getId());
    EXPECT_EQ(first->getName(), "Hit");
    EXPECT_FALSE(first->isTypeRecord());
    EXPECT_TRUE(Event::isType(first, type));
    EXPECT_FALSE(Event::isType(first, nullptr));

    SafeClass object;
    // writeObject puts a 32-bit index into the arguments and keeps the object in a separate list,
    // hence the size of 4 below. The object and both flags must be gone when the event is handed
    // out again.
    first->writeObject(&object);
    first->bitMode = true;
    first->cancelled = true;
    gEventSystem->releaseEvent(first);
    EXPECT_EQ(first->getSize(), 4); // contents stay until the event is handed out again
    EXPECT_EQ(gEventSystem->getPoolSize(), EventSystem::preloadCount);

    // Returned to the back: the other 99 come first.
    std::vector<Event*> others;
    for (int i = 0; i < EventSystem::preloadCount - 1; ++i)
        others.push_back(gEventSystem->createEvent(type));
    EXPECT_EQ(std::count(others.begin(), others.end(), first), 0);
    Event* reused = gEventSystem->createEvent(nullptr);
    ASSERT_EQ(reused, first);
    EXPECT_EQ(reused->getSize(), 0);
    EXPECT_FALSE(reused->bitMode);
    EXPECT_TRUE(reused->getObjects().empty());
    EXPECT_FALSE(reused->cancelled);
    EXPECT_EQ(reused->getId(), type->getId()); // a null type leaves the id as it was
    EXPECT_TRUE(reused->isInUse());

    // An empty pool makes a new event.
    Event* fresh = gEventSystem->createEvent(type);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(gEventSystem->getPoolSize(), 0);
    gEventSystem->releaseEvent(fresh);
    gEventSystem->releaseEvent(reused);
    for (Event* other : others)
        gEventSystem->releaseEvent(other);
}

TEST_F(EventSystemTest, ReleaseIgnoresTypeRecordsNullAndRepeats)
{
    Event* type = gEventSystem->registerEvent("Hit");
    gEventSystem->releaseEvent(type);
    gEventSystem->releaseEvent(nullptr);
    EXPECT_EQ(gEventSystem->getPoolSize(), 0);
    EXPECT_TRUE(type->isTypeRecord());

    Event* event = gEventSystem->createEvent(type);
    gEventSystem->releaseEvent(event);
    gEventSystem->releaseEvent(event); // a second release must not pool it twice
    EXPECT_EQ(gEventSystem->getPoolSize(), 1);
    // Had the event been pooled twice, these two calls would both return it.
    Event* a = gEventSystem->createEvent(type);
    Event* b = gEventSystem->createEvent(type);
    EXPECT_NE(a, b);
    gEventSystem->releaseEvent(a);
    gEventSystem->releaseEvent(b);
}

TEST_F(EventSystemTest, ObjectsReadBackByIndexAndDestroyedOnesReadNull)
{
    Event* event = gEventSystem->createEvent(gEventSystem->registerEvent("Trade"));
    SafeClass kept;
    auto* doomed = new SafeClass();
    event->writeObject(&kept);
    event->writeObject(doomed);
    event->writeObject(nullptr);
    // readObject reads an integer and uses it as an index, so bad indexes can be written by hand;
    // both read as null without marking the event as failed.
    event->writeInt(5, 32);  // an index past the list
    event->writeInt(-1, 32); // a negative index
    delete doomed;

    event->resetPosition();
    EXPECT_EQ(event->readObject(), &kept);
    EXPECT_EQ(event->readObject(), nullptr); // destroyed meanwhile
    EXPECT_EQ(event->readObject(), nullptr);
    EXPECT_EQ(event->readObject(), nullptr);
    EXPECT_EQ(event->readObject(), nullptr);
    EXPECT_FALSE(event->hasFailed());
    EXPECT_EQ(event->readObject(), nullptr); // past the end of the arguments
    EXPECT_TRUE(event->hasFailed());
    // The destroyed object keeps its slot, so the indexes of those after it do not shift.
    EXPECT_EQ(event->getObjects()[1].get(), nullptr);

    // A failed read answers 0; it must not name the first object.
    event->resetPosition();
    event->readInt(32);
    event->readInt(32);
    event->readInt(32);
    event->readInt(32);
    event->readInt(32);
    // The five integers are used up, so this sixth read fails and yields 0, which is the index of
    // kept.
    EXPECT_EQ(event->readObject(), nullptr);
    gEventSystem->releaseEvent(event);
}

TEST_F(EventSystemTest, QueuedTargetIsASafePointer)
{
    Event* event = gEventSystem->createEvent(gEventSystem->registerEvent("Later"));
    EXPECT_EQ(event->delay, 0.0f);
    EXPECT_FALSE(event->justQueued);
    auto* listener = new Listener();
    // The target is held through a pointer that turns null when the listener is deleted, so an
    // event still waiting for delivery does not refer to freed memory.
    event->target = listener;
    delete listener;
    EXPECT_EQ(event->target.get(), nullptr);
    gEventSystem->releaseEvent(event);
}

TEST(EventSystemLifecycleTest, CreateOnceAndDestroyEverything)
{
    // No fixture here, so this call makes the first system. A second create keeps it, and a
    // destroy with none left does nothing.
    createEventSystem();
    EventSystem* first = gEventSystem;
    createEventSystem();
    EXPECT_EQ(gEventSystem, first);
    gEventSystem->registerEvent("A");
    gEventSystem->preloadPool();
    destroyEventSystem(); // leak checkers see the types and pooled events go
    EXPECT_EQ(gEventSystem, nullptr);
    destroyEventSystem();
}

} // namespace
