/*
 * Supplies what behaviours share: do-nothing defaults for the optional hooks, the loading of a
 * prototype's settings, and a factory that turns a type number or name into a new object. The
 * factory rests on one table of creator functions indexed by ActorBehavior, which registration
 * changes and creation reads. loadData fills a prototype from the database; cloneBehavior then
 * makes a second object through the factory and lets copyFrom carry the settings over. A type that
 * cannot be made becomes a BehaviorSleep, so creation has an object to return.
 */
#include "server/creatures/BehaviorBase.h"

#include "core/LogSystem.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/BehaviorAdventure.h"
#include "server/creatures/BehaviorCorpse.h"
#include "server/creatures/BehaviorIdle.h"
#include "server/creatures/BehaviorLeader.h"
#include "server/creatures/BehaviorPray.h"
#include "server/creatures/BehaviorReturnHome.h"
#include "server/creatures/BehaviorSleep.h"
#include "server/creatures/BehaviorSpawner.h"
// The use, town and covenant ship behaviours.
#include "server/creatures/BehaviorActivity.h"
#include "server/creatures/BehaviorAttackPlanet.h"
#include "server/creatures/BehaviorColonize.h"
#include "server/creatures/BehaviorDeliver.h"
#include "server/creatures/BehaviorScout.h"
#include "server/creatures/BehaviorTransfer.h"
#include "server/creatures/BehaviorUseObject.h"
#include "server/creatures/EntryLookup.h"

namespace {

BehaviorBase* createSleep()
{
    return new BehaviorSleep;
}

BehaviorBase* createIdle()
{
    return new BehaviorIdle;
}

BehaviorBase* createPray()
{
    return new BehaviorPray;
}

// Gives a behaviour class the plain function the table needs; T must derive from BehaviorBase and
// have a default constructor.
template <class T> BehaviorBase* createOf()
{
    return new T;
}

BehaviorCreator* creators()
{
    // Sleep is the fallback and is always there.
    static BehaviorCreator table[ActorBehaviorCount] = {createSleep};
    // The lambda runs once, on the first call, because it initialises a static. Filling the table
    // on every call would overwrite what registerBehaviorCreator had put there. Slots not listed
    // here stay null until a creator is registered for them.
    static const bool built = [] {
        table[ActorBehaviorIdle] = createIdle;
        table[ActorBehaviorPray] = createPray;
        table[ActorBehaviorUseObject] = createOf<BehaviorUseObject>;
        table[ActorBehaviorActivity] = createOf<BehaviorActivity>;
        table[ActorBehaviorScout] = createOf<BehaviorScout>;
        table[ActorBehaviorColonize] = createOf<BehaviorColonize>;
        table[ActorBehaviorAttackPlanet] = createOf<BehaviorAttackPlanet>;
        table[ActorBehaviorDeliver] = createOf<BehaviorDeliver>;
        table[ActorBehaviorTransfer] = createOf<BehaviorTransfer>;
        table[ActorBehaviorFollowLeader] = createOf<BehaviorFollowLeader>;
        table[ActorBehaviorAvoidLeader] = createOf<BehaviorAvoidLeader>;
        table[ActorBehaviorReturnHome] = createOf<BehaviorReturnHome>;
        table[ActorBehaviorAdventure] = createOf<BehaviorAdventure>;
        table[ActorBehaviorEatCorpse] = createOf<BehaviorEatCorpse>;
        table[ActorBehaviorDestroyCorpse] = createOf<BehaviorDestroyCorpse>;
        table[ActorBehaviorRaiseDead] = createOf<BehaviorRaiseDead>;
        table[ActorBehaviorSpawner] = createOf<BehaviorSpawner>;
        return true;
    }();
    (void)built;
    return table;
}

} // namespace

// ---- Defaults of the virtual operations ----

void BehaviorBase::processBehaviorData(DatabaseEntry*) {}
void BehaviorBase::processActorData(DatabaseEntry*) {}
bool BehaviorBase::mustContinue()
{
    return false;
}
void BehaviorBase::start() {}
void BehaviorBase::end() {}
void BehaviorBase::processSimpleEvent(SimpleEvent, Entity*) {}
void BehaviorBase::simpleEventNotification(SimpleEvent, Entity*) {}
void BehaviorBase::processMessage(Event*) {}
bool BehaviorBase::usesObject(Entity*) const
{
    return false;
}

void BehaviorBase::printDebugInfo() const
{
    logPrint(formatString("Current behavior: %s\n", getTypeName().c_str()));
}

// ---- Non-virtual operations ----

void BehaviorBase::activate()
{
    // Cleared before start, because start may set done itself: BehaviorRaiseDead does so when it
    // finds no corpse, and clearing afterwards would lose that.
    done = false;
    start();
}

String BehaviorBase::getTypeName() const
{
    return actorBehaviorNumToName(getType());
}

void BehaviorBase::loadData(const MonsterArchetype* archetype)
{
    DatabaseEntry* archetypeEntry = archetype ? archetype->getDatabaseEntry() : nullptr;
    const String typeName = getTypeName();
    if (!archetypeEntry) {
        // A covenant's stack has no archetype: the type's defaults only.
        if (DatabaseEntry* data = findEntryOfType("BehaviorDataDefault" + typeName, DbTypeBehaviorData))
            processBehaviorData(data);
        return;
    }
    // The key is built from the type name: a type named Sleep looks for SleepData in the
    // archetype, and its default entry is BehaviorDataDefaultSleep.
    const String dataName = archetypeEntry->getString(typeName + "Data");
    if (!dataName.empty()) {
        if (DatabaseEntry* data = findEntryOfType(dataName, DbTypeBehaviorData)) {
            processBehaviorData(data);
            // Read after the behaviour data, so the archetype's own key wins if a behaviour sets
            // the same field from both.
            processActorData(archetypeEntry);
            return;
        }
        // A name that leads nowhere is only logged; loading goes on with the default entry and
        // still reads the archetype's keys.
        logError(formatString("Couldn't find behavior data %s", dataName.c_str()));
    }
    if (DatabaseEntry* data = findEntryOfType("BehaviorDataDefault" + typeName, DbTypeBehaviorData))
        processBehaviorData(data);
    processActorData(archetypeEntry);
}

// ---- The factory ----

void registerBehaviorCreator(ActorBehavior type, BehaviorCreator creator)
{
    if (type < 0 || type >= ActorBehaviorCount)
        return;
    // Any creator is stored as given, and null empties the slot, except for Sleep, where null puts
    // createSleep back.
    creators()[type] = creator || type != ActorBehaviorSleep ? creator : createSleep;
}

BehaviorCreator getBehaviorCreator(ActorBehavior type)
{
    return type < 0 || type >= ActorBehaviorCount ? nullptr : creators()[type];
}

BehaviorBase* createBehavior(int type)
{
    if (type >= 0 && type < ActorBehaviorCount && creators()[type])
        return creators()[type]();
    // If the rules have no name for the type, the message shows its number instead.
    String name = actorBehaviorNumToName(type);
    if (name.empty())
        name = formatString("%d", type);
    logError(formatString("Could not create behavior %s", name.c_str()));
    return new BehaviorSleep;
}

BehaviorBase* createBehaviorByName(const String& name)
{
    return createBehavior(actorBehaviorNameToNum(name));
}

BehaviorBase* cloneBehavior(const BehaviorBase* prototype)
{
    if (!prototype)
        return nullptr;
    // If the type's creator has been taken away, this is a BehaviorSleep given a prototype of
    // another class, which is why copyFrom must check the class before it copies.
    BehaviorBase* clone = createBehavior(prototype->getType());
    clone->copyFrom(prototype);
    return clone;
}
