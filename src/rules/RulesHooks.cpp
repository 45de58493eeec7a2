/*
 * Copies a caller's set of callbacks into the global slots the rules call through, and takes them
 * out again. Both directions skip whatever the set leaves null, so several providers can each
 * install their own part. Removal compares before clearing, so the same set should be passed to
 * both functions.
 */
#include "rules/RulesHooks.h"

#include "rules/GameRules.h"
#include "rules/MonsterType.h"

namespace {

// F is deduced from both arguments, so slot and hook must have the same type.
template <class F>
void installFunction(F& slot, F hook)
{
    if (hook)
        slot = hook;
}

// If B has since replaced A in the slot, removing A leaves B installed.
template <class F>
void removeFunction(F& slot, F hook)
{
    if (hook && slot == hook)
        slot = nullptr;
}

} // namespace

void installRulesHooks(const RulesHooks& hooks)
{
    // The view is stored on the rules object; with no rules it is dropped, not kept for rules
    // created later.
    if (hooks.worldView && gGameRules)
        gGameRules->setWorldView(hooks.worldView);
    if (hooks.difficultySource)
        setWorldDifficultySource(hooks.difficultySource);
    installFunction(gCovenantTextHooks.getColor, hooks.covenantText.getColor);
    installFunction(gCovenantTextHooks.getName, hooks.covenantText.getName);
    installFunction(gCovenantTextHooks.getShortName, hooks.covenantText.getShortName);
    installFunction(gCharacterClassHooks.getEntityStat, hooks.characterClass.getEntityStat);
    installFunction(gCharacterClassHooks.isItemUsableByClass, hooks.characterClass.isItemUsableByClass);
    installFunction(gCharacterClassHooks.getItemEntry, hooks.characterClass.getItemEntry);
}

void removeRulesHooks(const RulesHooks& hooks)
{
    if (hooks.worldView && gGameRules && gGameRules->getWorldView() == hooks.worldView)
        gGameRules->setWorldView(nullptr);
    if (hooks.difficultySource && gWorldDifficultySource == hooks.difficultySource)
        setWorldDifficultySource(nullptr);
    removeFunction(gCovenantTextHooks.getColor, hooks.covenantText.getColor);
    removeFunction(gCovenantTextHooks.getName, hooks.covenantText.getName);
    removeFunction(gCovenantTextHooks.getShortName, hooks.covenantText.getShortName);
    removeFunction(gCharacterClassHooks.getEntityStat, hooks.characterClass.getEntityStat);
    removeFunction(gCharacterClassHooks.isItemUsableByClass, hooks.characterClass.isItemUsableByClass);
    removeFunction(gCharacterClassHooks.getItemEntry, hooks.characterClass.getItemEntry);
}
