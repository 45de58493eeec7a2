/*
 * Points the core's globals at the providers set in a CoreHooks and clears them again on removal,
 * passing over null members.
 */
#include "core/CoreHooks.h"

#include "core/Money.h"
#include "core/Position.h"

void installCoreHooks(const CoreHooks& hooks)
{
    if (hooks.levelLayout)
        setLevelLayout(hooks.levelLayout);
    if (hooks.moneyServices)
        gMoneyServices = hooks.moneyServices;
}

void removeCoreHooks(const CoreHooks& hooks)
{
    // A provider installed since then stays in place.
    if (hooks.levelLayout && gLevelLayout == hooks.levelLayout)
        setLevelLayout(nullptr);
    if (hooks.moneyServices && gMoneyServices == hooks.moneyServices)
        gMoneyServices = nullptr;
}
