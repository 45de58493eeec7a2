/*
 * Turns a list of behaviour names into prototypes, and prototypes into the behaviours of one
 * actor. Creators are registered while the program's static objects are initialised, load then
 * makes and fills a prototype for each name, and cloneInto copies them for an owner. List order is
 * kept throughout because it is the priority order.
 */
#include "server/creatures/BehaviorStack.h"

#include "server/creatures/BehaviorBase.h"
#include "server/creatures/BehaviorLifestoneRegen.h"
#include "server/creatures/BehaviorPursuit.h"
#include "server/creatures/BehaviorStrokes.h"
#include "server/creatures/EntryLookup.h"

namespace {

BehaviorBase* createLifestoneRegen()
{
    return new BehaviorLifestoneRegen;
}

// Gives each behaviour class a plain function of the one signature the factory takes; T needs a
// default constructor.
template <class T> BehaviorBase* createOf()
{
    return new T;
}

// The behaviours that join the factory beside the framework's own.
const bool registered = [] {
    registerBehaviorCreator(ActorBehaviorLifestoneRegen, createLifestoneRegen);
    registerBehaviorCreator(ActorBehaviorApproach, createOf<BehaviorApproach>);
    registerBehaviorCreator(ActorBehaviorMelee, createOf<BehaviorMelee>);
    registerBehaviorCreator(ActorBehaviorRanged, createOf<BehaviorRanged>);
    registerBehaviorCreator(ActorBehaviorJump, createOf<BehaviorJump>);
    registerBehaviorCreator(ActorBehaviorRetreat, createOf<BehaviorRetreat>);
    registerBehaviorCreator(ActorBehaviorSuicide, createOf<BehaviorSuicide>);
    registerBehaviorCreator(ActorBehaviorTeleport, createOf<BehaviorTeleport>);
    registerBehaviorCreator(ActorBehaviorTeleportRaid, createOf<BehaviorTeleportRaid>);
    registerBehaviorCreator(ActorBehaviorTeleportToLeader, createOf<BehaviorTeleportToLeader>);
    registerBehaviorCreator(ActorBehaviorUseSkill, createOf<BehaviorUseSkill>);
    return true;
}();

} // namespace

BehaviorStack::~BehaviorStack()
{
    prototypes.deleteMembers();
}

void BehaviorStack::load(const String& name, const MonsterArchetype* stackArchetype)
{
    // Set before the entry is looked up, because addBehavior hands it to loadData, and it is kept
    // even when no entry is found.
    archetype = stackArchetype;
    DatabaseEntry* entry = findEntryOfType(name, DbTypeBehaviorStack);
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList("Behavior", names);
    for (const String& typeName : names)
        addBehavior(typeName);
}

void BehaviorStack::addBehavior(const String& typeName)
{
    BehaviorBase* prototype = createBehaviorByName(typeName);
    // The data must be loaded now, since clones are copied from the prototype. The factory answers
    // an unknown name with a Sleep, which then takes that name's place in the order.
    prototype->loadData(archetype);
    prototypes.push_back(prototype);
}

void BehaviorStack::cloneInto(Sentient* owner, Array<BehaviorBase*>& list) const
{
    for (const BehaviorBase* prototype : prototypes) {
        BehaviorBase* clone = cloneBehavior(prototype);
        clone->setOwner(owner);
        // The clones pass to the holder of the list; the destructor deletes only the prototypes.
        list.push_back(clone);
    }
}
