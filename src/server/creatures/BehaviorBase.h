#pragma once
// BehaviorBase: one small piece of an actor's AI. An actor holds a stack of
// them in priority order; every tick it asks them, in order, whether they
// want to run, lets the running one think, and hands them its events. Each
// behaviour answers three questions (may I start, do I want to go on, must I
// go on) and steers its owner while it runs.
//
// Prototypes: the world keeps one stack of prototypes per archetype
// (BehaviorStack); a prototype only carries the settings read from the
// behaviour data entries and is never run. Clones of the prototypes, with
// the actor as owner, are what run. A clone's run-time state starts from its
// constructor; copyFrom copies settings only.
//
// The factory makes a behaviour from its ActorBehavior value or name (the
// "ActorBehavior" names of the rules: Sleep .. Transfer, 0 .. 28). Each
// behaviour class registers its creator with the factory; a type without one
// logs "Could not create behavior %s" and gets a BehaviorSleep, so the
// factory never answers null.
#include "core/String.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"

class DatabaseEntry;
class Entity;
class Event;
class MonsterArchetype;
class Sentient;

class BehaviorBase {
  public:
    BehaviorBase() = default;
    BehaviorBase(const BehaviorBase&) = delete;
    BehaviorBase& operator=(const BehaviorBase&) = delete;
    virtual ~BehaviorBase() = default;

    // ---- Virtual operations, in their fixed order ----
    // Copies the settings of a prototype of the same class; nothing for
    // null or another class.
    virtual void copyFrom(const BehaviorBase* prototype) = 0;
    // Keys of a behaviour data entry; every known key reads with default 0.
    virtual void processBehaviorData(DatabaseEntry* entry);
    // Keys of the owner's archetype entry.
    virtual void processActorData(DatabaseEntry* entry);
    virtual ActorBehavior getType() const = 0;
    // Asked only while the behaviour is not running.
    virtual bool shouldRun() = 0;
    // Asked only while it runs; false lets the actor end it.
    virtual bool shouldContinue() = 0;
    // True keeps it running this tick whatever comes before it.
    virtual bool mustContinue();
    virtual void start();
    virtual void end();
    virtual void think(float dt) = 0;
    // The owner's simple event while this behaviour runs.
    virtual void processSimpleEvent(SimpleEvent event, Entity* other);
    // The same event for a behaviour that is not running.
    virtual void simpleEventNotification(SimpleEvent event, Entity* other);
    virtual void processMessage(Event* event);
    virtual void printDebugInfo() const;
    virtual bool usesObject(Entity* object) const;

    // ---- Non-virtual operations ----
    void setOwner(Sentient* value) { owner = value; }
    Sentient* getOwner() const { return owner; }
    // Clears done, then starts: how the actor makes it the running one.
    void activate();
    void updateTimers(float dt) { timers.update(dt); }
    String getTypeName() const;
    bool isDone() const { return done; }
    // Prototypes only: reads the behaviour data entry that the archetype
    // names for this type (or the type's default entry) and the archetype's
    // own keys. Without an archetype or its entry, the default entry only.
    void loadData(const MonsterArchetype* archetype);

  protected:
    // A derived class adds its own timers here in its constructor.
    Timers timers;
    Sentient* owner = nullptr;
    bool done = false;
};

// Makes the behaviour of a type; a creator returns a new, default-built one.
using BehaviorCreator = BehaviorBase* (*)();

// A later registration for a type replaces the earlier one; null takes the
// type's creator away. A type outside 0..28 is ignored, and Sleep always
// keeps one.
void registerBehaviorCreator(ActorBehavior type, BehaviorCreator creator);
// Null when the type has none (or is outside 0..28).
BehaviorCreator getBehaviorCreator(ActorBehavior type);
// Never null: a type without a creator logs "Could not create behavior %s"
// and gives a BehaviorSleep.
BehaviorBase* createBehavior(int type);
// Looked up in the "ActorBehavior" table without regard to case; an unknown
// name logs the table's error and gives a BehaviorSleep.
BehaviorBase* createBehaviorByName(const String& name);
// Null for null; otherwise a new behaviour of the prototype's type with its
// settings and no owner.
BehaviorBase* cloneBehavior(const BehaviorBase* prototype);
