#pragma once
// BehaviorStacks: the prototype behaviour stacks of the world, one per
// monster archetype and one per covenant definition whose entry names one.
// A new actor gets a clone of its archetype's stack, then its covenant's.
// The Game owns the one set and builds it when the settings are read; the
// stacks are owned here.
#include "core/Containers.h"

class Actor;
class BehaviorBase;
class BehaviorStack;
class CovenantDefinition;
class MonsterArchetype;
class Sentient;

// A behaviour stack made for a covenant definition.
struct CovenantBehaviorStack {
    const CovenantDefinition* definition = nullptr;
    BehaviorStack* stack = nullptr; // owned by the BehaviorStacks
};

class BehaviorStacks {
  public:
    BehaviorStacks() = default;
    BehaviorStacks(const BehaviorStacks&) = delete;
    BehaviorStacks& operator=(const BehaviorStacks&) = delete;
    ~BehaviorStacks();

    // One stack for every covenant definition whose entry names one; the
    // stacks made before go.
    void buildCovenantBehaviorStacks();
    // One prototype stack for every archetype whose entry names one.
    void loadBehaviorStacks();
    // The first stack made for the archetype is cloned into list with
    // owner; nothing when none was made.
    void cloneBehaviorStack(const MonsterArchetype* archetype, Sentient* owner, Array<BehaviorBase*>& list) const;
    // The definition's stack is cloned into behaviors; nothing for a null
    // definition or one without a stack.
    void applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                    Array<BehaviorBase*>& behaviors) const;
    // The archetypes' stacks, in archetype order.
    const Array<BehaviorStack*>& getArchetypeStacks() const { return archetypeStacks; }

    Array<CovenantBehaviorStack> covenantBehaviorStacks;

  private:
    void clearCovenantStacks();

    Array<BehaviorStack*> archetypeStacks; // owned
};

// The running world's behaviour stacks; null while no world runs.
BehaviorStacks* behaviorStacks();
