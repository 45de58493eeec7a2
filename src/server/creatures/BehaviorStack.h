#pragma once
// BehaviorStack: one archetype's behaviours in priority order (first =
// highest), as prototypes that carry the settings read from the database.
// The world builds one per archetype that names a stack, and one per
// covenant definition that does; actors clone them. The stack owns its
// prototypes.
#include "core/Containers.h"
#include "core/String.h"

class BehaviorBase;
class MonsterArchetype;
class Sentient;

class BehaviorStack {
  public:
    BehaviorStack() = default;
    BehaviorStack(const BehaviorStack&) = delete;
    BehaviorStack& operator=(const BehaviorStack&) = delete;
    virtual ~BehaviorStack();

    // Keeps the archetype (may be null) and makes one prototype for every
    // "Behavior" value of the BehaviorStack entry of that name, in order. A
    // missing entry leaves the stack empty without a message.
    void load(const String& name, const MonsterArchetype* archetype);
    // A prototype made by name, given its data for the stack's archetype.
    void addBehavior(const String& typeName);
    // Appends, in stack order, one clone of every prototype owned by owner.
    void cloneInto(Sentient* owner, Array<BehaviorBase*>& list) const;

    const MonsterArchetype* getArchetype() const { return archetype; }
    const Array<BehaviorBase*>& getPrototypes() const { return prototypes; }

  private:
    const MonsterArchetype* archetype = nullptr;
    Array<BehaviorBase*> prototypes;
};
