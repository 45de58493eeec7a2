#pragma once
// ItemActions: what the interface starts on an item of the local player's
// inventory, named by its group and slot. Nothing here changes an item: an
// action checks what the client can (money, power, reuse time), picks a
// target, and sends the command line the server acts on; the result comes
// back in the snapshots. A refusal is a message in the middle of the screen
// with the refused-action sound. Without a local player, or without an
// item in the place, an action does nothing.
#include "core/String.h"

class ItemClient;
class PlayerClient;

class ItemActions {
  public:
    // The interface sound the services play once sent ("SoundNameSellItem").
    static constexpr int serviceSound = 9;

    // "repairItem": the repair cost, scaled by the targeted vendor's covenant.
    static void repairItem(int group, int slot);
    // "payCrew": the crew member's pay.
    static void payCrew(int group, int slot);
    // "tryToReducePowerLoad", "tryToEnhanceItem", "tryToIncreaseDurability".
    static void reducePowerLoad(int group, int slot);
    static void enhanceItem(int group, int slot);
    static void increaseDurability(int group, int slot);
    // "tryToCustomOrder": only with a vendor targeted.
    static void customOrder(int group, int slot);
    // "useItem": held is set while a mouse button stays down and the use
    // repeats. The answer is false only for a use that found no player, no
    // item, or no target the item needs.
    static bool useItem(int group, int slot, bool held);

    // The groups whose items are used without a target or a check (bags
    // and stash bags), unless their type is one used from anywhere.
    static bool isUsedFromBag(int group, const ItemClient& item);
    // value × factor rounded up, taken in double and held to the int range.
    static int ceilCapped(double value);
};
