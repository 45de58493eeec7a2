// The prototype behaviour stacks of the archetypes and the covenant
// definitions (BehaviorStacks.h).
#include "server/game/BehaviorStacks.h"

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/BehaviorStack.h"

BehaviorStacks::~BehaviorStacks()
{
    // Both lists hold raw pointers to stacks made with new in this class, so the stacks must be
    // deleted here.
    archetypeStacks.deleteMembers();
    clearCovenantStacks();
}

void BehaviorStacks::clearCovenantStacks()
{
    // The entries have no destructor that frees their stack, so each stack is deleted before the
    // list drops its pointer.
    for (CovenantBehaviorStack& made : covenantBehaviorStacks)
        delete made.stack;
    covenantBehaviorStacks.clear();
}

void BehaviorStacks::buildCovenantBehaviorStacks()
{
    // Clearing comes before the rules check, so a rebuild without game rules ends with no stacks
    // instead of pointers to old definitions.
    clearCovenantStacks();
    if (!gGameRules)
        return;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
        const CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
        const String name = entry ? entry->getString("BehaviorStack") : String();
        // A definition without a stack name gets no entry at all, which applyCovenantBehaviorStack
        // treats as nothing to add.
        if (name.empty())
            continue;
        auto* stack = new BehaviorStack;
        stack->load(name, nullptr);
        covenantBehaviorStacks.push_back({definition, stack});
    }
}

void BehaviorStacks::loadBehaviorStacks()
{
    archetypeStacks.deleteMembers();
    if (!gGameRules)
        return;
    for (int i = 0; i < gGameRules->getNumMonsterArchetypes(); ++i) {
        const MonsterArchetype* archetype = gGameRules->getMonsterArchetype(i);
        DatabaseEntry* entry = archetype ? archetype->getDatabaseEntry() : nullptr;
        const String name = entry ? entry->getString("BehaviorStack") : String();
        if (name.empty())
            continue;
        auto* stack = new BehaviorStack;
        // The archetype is handed to the stack because cloneBehaviorStack later finds the stack by
        // comparing that pointer.
        stack->load(name, archetype);
        archetypeStacks.push_back(stack);
    }
}

void BehaviorStacks::cloneBehaviorStack(const MonsterArchetype* archetype, Sentient* owner,
                                        Array<BehaviorBase*>& list) const
{
    for (const BehaviorStack* stack : archetypeStacks) {
        if (stack->getArchetype() == archetype) {
            // cloneInto receives the caller's own list, so a covenant's stack can be applied to
            // the same list afterwards.
            stack->cloneInto(owner, list);
            return;
        }
    }
}

void BehaviorStacks::applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                                Array<BehaviorBase*>& behaviors) const
{
    if (!definition)
        return;
    for (const CovenantBehaviorStack& made : covenantBehaviorStacks) {
        // Definitions are matched by address, not by name, so the stacks must be rebuilt whenever
        // the definitions are loaded anew.
        if (made.definition == definition) {
            made.stack->cloneInto(actor, behaviors);
            return;
        }
    }
}
