/*
 * Turns an interface request on a group and slot into a text command for the server, after the
 * checks the client can make itself. Each action first resolves the place to the local player and
 * its item and gives up when either is absent. The priced services share one path that weighs cost
 * against money; repair keeps its own because it answers a zero cost with a message. Using an item
 * runs longest: bag test, power, reuse, target, then the command with the mouse's world point. A
 * use also changes local state, namely the player's target and the skill's pending mark.
 */
#include "client/items/ItemActions.h"

#include <climits>
#include <cmath>

#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/InterfaceSounds.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/UserVarSystem.h"
#include "platform/InputSystem.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"

namespace {

constexpr int cursorAttack = 2;

struct Place {
    PlayerClient* player = nullptr;
    ItemClient* item = nullptr;
};

// The item is filled in only when there is a player, so callers test the item alone and may then
// dereference the player. The downcast relies on client inventories creating their items as
// ItemClient.
Place findPlace(int group, int slot)
{
    Place place;
    place.player = PlayerClient::getLocal();
    if (place.player && place.player->getClientInventory())
        place.item = static_cast<ItemClient*>(place.player->getClientInventory()->getItem(group, slot));
    return place;
}

void refuse(const String& text)
{
    if (InterfaceSounds* sounds = findInterfaceSounds())
        sounds->showInvalidActionMessage(text, false);
}

void playServiceSound()
{
    if (InterfaceSounds* sounds = findInterfaceSounds())
        sounds->playInterfaceSound(ItemActions::serviceSound, -1, -1);
}

int money(const PlayerClient& player)
{
    return player.stats.get(StatMoney);
}

// The targeted (or hovered) entity when it is a vendor.
EntityClient* targetedVendor(const PlayerClient& player)
{
    EntityClient* target = player.getTarget(true);
    return target && target->isVendor ? target : nullptr;
}

// A priced service: nothing for a cost of 0 or below, the refusal for a
// cost beyond the player's money, else the line and the service sound.
void runService(PlayerClient& player, int cost, const char* noMoneyText, const char* command, int group,
                int slot)
{
    if (cost <= 0)
        return;
    // Equal is enough: with 50 money a cost of 50 is sent and 51 is refused.
    if (cost > money(player)) {
        refuse(noMoneyText);
        return;
    }
    player.sendServerCommand(formatString("%s %d %d", command, group, slot));
    playServiceSound();
}

// Null gives 0, which differs from cursorAttack, so callers may pass a missing entity and have it
// fail the attack test.
int cursorKind(const EntityClient* entity)
{
    return entity ? entity->getCursorType(true, 0, false) : 0;
}

float centreDistance(const EntityClient& a, const EntityClient& b)
{
    return a.getDistanceTo(&b, false);
}

void mousePosition(int& x, int& y)
{
    // Set first so the caller has a defined point even without an input system.
    x = y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
}

// Step 5 of a use with "AutoTarget": the entity the use is aimed at, or
// null when there is none it may attack.
EntityClient* chooseAutoTarget(PlayerClient& player, const ItemClient& item, bool held)
{
    const SkillClient* skill = item.getOnUseSkill();
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    // An item without an on-use skill has no range limit.
    const bool limited = definition != nullptr;
    const float maxRange = definition ? definition->maxRange : 0.0f;
    int x = 0, y = 0;
    mousePosition(x, y);

    EntityClient* candidate = nullptr;
    // A held repeat stays with the current target, so moving the pointer while the button is down
    // does not switch the aim.
    if (held)
        candidate = player.getTarget(false);
    else if (gClient)
        candidate = gClient->pickEntityAt(static_cast<float>(x), static_cast<float>(y), &player, false);
    // A pick that cannot be attacked gives way to the current target, which has to pass the same
    // test.
    if (!candidate || cursorKind(candidate) != cursorAttack) {
        candidate = player.getTarget(false);
        if (cursorKind(candidate) != cursorAttack)
            candidate = nullptr;
    }
    const bool longRangeLock = gUserVarSystem && gUserVarSystem->getBoolVar("ui_longRangeTargetLock");
    // A distance equal to the range already counts as out of reach: with maxRange 30, a target at
    // 30 is dropped and one at 29.9 kept. After a drop a held use ends without a target, while a
    // fresh press goes on to the nearest attackable entity.
    if (candidate && limited && !longRangeLock && centreDistance(player, *candidate) >= maxRange)
        candidate = nullptr;
    if (!candidate && !held) {
        EntityClient* nearest = gClient ? gClient->pickNearestAttackable(static_cast<float>(x), static_cast<float>(y),
                                                                         item.autoTargetSkipProjectiles)
                                        : nullptr;
        // This range test holds even with the long-range lock on.
        if (nearest && cursorKind(nearest) == cursorAttack &&
            (!limited || centreDistance(player, *nearest) < maxRange))
            candidate = nearest;
        else
            candidate = player.getTarget(true);
    }
    // The player's target taken as the last fallback has not been tested yet, so the attack test
    // runs once more on whatever is left.
    return cursorKind(candidate) == cursorAttack ? candidate : nullptr;
}

} // namespace

int ItemActions::ceilCapped(double value)
{
    const double up = std::ceil(value);
    if (!std::isfinite(up))
        return up > 0 ? INT_MAX : 0;
    if (up >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (up <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(up);
}

void ItemActions::repairItem(int group, int slot)
{
    Place place = findPlace(group, slot);
    if (!place.item)
        return;
    PlayerClient& player = *place.player;
    int cost = place.item->getRepairCost();
    // A cost of 10 at a vendor factor of 1.25 is 12.5 and becomes 13. Without a targeted vendor
    // the item's own cost stands.
    if (const EntityClient* vendor = targetedVendor(player))
        cost = ceilCapped(static_cast<double>(cost) * vendor->getRepairCostMult());
    if (cost < 1) {
        refuse(place.item->crew ? "$$ItemDoesntNeedRepairCrew$$" : "$$ItemDoesntNeedRepair$$");
        return;
    }
    if (cost > money(player)) {
        refuse("$$DontHaveEnoughMoneyToRepairItem$$");
        return;
    }
    player.sendServerCommand(formatString("repairItem %d %d", group, slot));
}

void ItemActions::payCrew(int group, int slot)
{
    Place place = findPlace(group, slot);
    if (place.item)
        runService(*place.player, place.item->getCrewPay(), "$$DontHaveEnoughMoneyToPayCrew$$", "payCrew", group,
                   slot);
}

void ItemActions::reducePowerLoad(int group, int slot)
{
    Place place = findPlace(group, slot);
    if (place.item)
        runService(*place.player, place.item->getReducePowerLoadCost(), "$$DontHaveEnoughMoneyToReducePowerLoad$$",
                   "tryToReducePowerLoad", group, slot);
}

void ItemActions::enhanceItem(int group, int slot)
{
    Place place = findPlace(group, slot);
    if (place.item)
        runService(*place.player, place.item->getEnhanceCost(), "$$DontHaveEnoughMoneyToEnhanceItem$$",
                   "tryToEnhanceItem", group, slot);
}

void ItemActions::increaseDurability(int group, int slot)
{
    Place place = findPlace(group, slot);
    if (place.item)
        runService(*place.player, place.item->getIncreaseDurabilityCost(),
                   "$$DontHaveEnoughMoneyToIncreaseDurability$$", "tryToIncreaseDurability", group, slot);
}

void ItemActions::customOrder(int group, int slot)
{
    Place place = findPlace(group, slot);
    if (!place.item || !gGameRules)
        return;
    const EntityClient* vendor = targetedVendor(*place.player);
    if (!vendor)
        return;
    // The price follows from the player's level and the vendor's, not from the item in the slot.
    const int cost = gGameRules->getCustomOrderCost(place.player->stats.get(StatLevel), vendor->getDisplayLevel());
    runService(*place.player, cost, "$$DontHaveEnoughMoneyForCustomOrder$$", "tryToCustomOrder", group, slot);
}

bool ItemActions::isUsedFromBag(int group, const ItemClient& item)
{
    const bool bag = (group >= InventoryGroupIndexBag1 && group <= InventoryGroupIndexBag4) ||
                     (group >= InventoryGroupIndexStashBag1 && group <= InventoryGroupIndexStashBag8) ||
                     (group >= 29 && group <= 36);
    if (!bag)
        return false;
    // Types used from anywhere: each takes its own checks.
    static const int usedAnywhere[] = {ItemTypeTome, ItemTypeRelic,  ItemTypeQuestStart, ItemTypeFood,
                                       ItemTypeDrink, ItemTypePotion, ItemTypeTechnology, ItemTypeOther};
    // A tome lying in a bag gives false and so runs through the power, reuse and target steps of
    // useItem; a type not listed here gives true and skips them.
    for (int type : usedAnywhere)
        if (item.itemType == type)
            return false;
    return true;
}

// True does not mean the command was sent: lack of power, a pending use or a running reuse also
// end with true.
bool ItemActions::useItem(int group, int slot, bool held)
{
    Place place = findPlace(group, slot);
    if (!place.item)
        return false;
    PlayerClient& player = *place.player;
    ItemClient& item = *place.item;
    SkillClient* skill = item.getOnUseSkill();
    EntityClient* target = nullptr;
    if (!isUsedFromBag(group, item)) {
        const int powerNeeded = skill ? skill->getPowerNeeded() : 0;
        if (player.stats.get(StatPower) < powerNeeded) {
            // Only a fresh press shows the message; otherwise holding the button would bring it up
            // on each repeat.
            if (!held)
                player.showNotEnoughPower();
            return true;
        }
        // These waits apply to repeats only. A fresh press is sent even while the item recharges,
        // which leaves the decision to the server.
        if (held) {
            if (skill && skill->isUsePending())
                return true;
            // An item with its own timer length is measured by the player's named timer, any other
            // by its on-use skill. With 3 left of 12 the result is 0.25, and anything above 0
            // holds the repeat back.
            const float recharging = item.itemTimerTime > 0.0f
                                         ? player.getTimerTimeLeft(item.itemTimer) / item.itemTimerTime
                                         : item.getReuseTimePercent();
            if (recharging > 0.0f)
                return true;
        }
        // Missile targeting wins over the general kind, and finding no missile does not stop the
        // use. An item that still needs identification skips targeting and is sent without a
        // target.
        if (item.autoTargetMissiles) {
            target = player.findNearestMissile();
        } else if (item.autoTarget && !item.needsIdentification()) {
            target = chooseAutoTarget(player, item, held);
            // Without a target only a boarding item goes on, and the player's old target is
            // cleared for it. Other items stop here, before the pending mark and the sound.
            if (target)
                player.setTarget(target, false);
            else if (!item.isBoarding())
                return false;
            else
                player.setTarget(nullptr, false);
        }
        // Marked before the command goes out, so that held repeats stop at the pending test above
        // until the mark is cleared.
        if (skill)
            skill->setUsePending(true);
        item.playUseSound();
    }
    int x = 0, y = 0;
    mousePosition(x, y);
    const Position at = gClient ? gClient->screenToWorld(static_cast<float>(x), static_cast<float>(y), false)
                                : player.getPosition();
    // Entity number -1 stands for no target, as in each use from a bag; the world point is sent
    // either way.
    player.sendServerCommand(formatString("useItem %d %d %d %d %f %f", group, slot,
                                          target ? target->getEntityNumber() : -1, at.level, at.x, at.y));
    return true;
}
