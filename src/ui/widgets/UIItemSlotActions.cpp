// What the item slot does with the mouse: pick up, drop on a slot, on a
// party member or outside the menus; buy, gamble, sell and buy back; split;
// use; the vendor services while a mode is on. Every test here is made on
// the client before a line goes to the server, which checks again; a
// refusal is a centred message with the refused-action sound.
#include <cmath>

#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/items/ItemActions.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/covenants/CovenantClient.h"
#include "client/player/PlayerClient.h"
#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/items/InventoryBase.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

namespace {

const int leftShiftKey = 42;
const int rightShiftKey = 54;
// The interface sound of picking an item up.
const int pickupSound = 0;

// Null while there is no local player, so callers test the result before using it.
PlayerClient* localPlayer()
{
    return PlayerClient::getLocal();
}

// Null when there is no local player as well as when the player has no target. Code that uses the
// result must allow for both.
EntityClient* actionTarget()
{
    PlayerClient* player = localPlayer();
    return player ? player->getActionTarget(true) : nullptr;
}

bool shiftHeld()
{
    return gInputSystem && (gInputSystem->isKeyDown(leftShiftKey, false) || gInputSystem->isKeyDown(rightShiftKey, false));
}

// The service of the first vendor mode that is on, on the slot's item.
// False when no mode is on.
bool runServiceMode(int group, int slot, bool hasItem)
{
    if (!gGameClient)
        return false;
    VendorModes& modes = gGameClient->vendorModes;
    using Service = void (*)(int, int);
    // The order of the rows is the priority, because the first mode found on ends the search. With
    // RepairItem and EnhanceItem both on, one click repairs and turns RepairItem off, and the next
    // click enhances.
    const struct {
        VendorModes::Mode mode;
        Service service;
        // Repairing and paying end with the click; the others stay on.
        bool once;
    } services[] = {
        {VendorModes::RepairItem, ItemActions::repairItem, true},
        {VendorModes::PayCrew, ItemActions::payCrew, true},
        {VendorModes::ReduceItemPowerLoad, ItemActions::reducePowerLoad, false},
        {VendorModes::EnhanceItem, ItemActions::enhanceItem, false},
        {VendorModes::IncreaseItemDurability, ItemActions::increaseDurability, false},
        {VendorModes::CustomOrder, ItemActions::customOrder, false},
    };
    for (const auto& row : services) {
        if (!modes.isOn(row.mode))
            continue;
        // The mode is turned off before the slot's content is looked at, so a repair click on an
        // empty slot uses the mode up too.
        if (row.once)
            gGameClient->setVendorMode(row.mode, false);
        if (hasItem)
            row.service(group, slot);
        // True even when the slot was empty and no service ran: the click belongs to the mode, and
        // leftPress must not go on to pick up or drop something.
        return true;
    }
    return false;
}

// Items that are used where they lie: storage holds them for later.
bool isInStorage(const ItemClient& item)
{
    const int group = item.inventoryGroup;
    return !item.useOnPickup && (group == InventoryGroupIndexLoot || group == InventoryGroupIndexStash || group == 28);
}

bool isEquippableFromBag(const ItemClient& item)
{
    // The group must lie in one of three ranges, both ends included. Group 28 lies just outside
    // the last one and counts as storage in isInStorage.
    const int group = item.inventoryGroup;
    const bool inBag = (group >= InventoryGroupIndexBag1 && group <= InventoryGroupIndexBag4) ||
                       (group >= InventoryGroupIndexStashBag1 && group <= InventoryGroupIndexStashBag8) ||
                       (group >= 29 && group <= 36);
    // A type not named here counts as equippable, so a new kind of cargo item has to be added to
    // this list. isCargoOnlyType in UIItemSlotDraw.cpp repeats the same eight types and must be
    // kept in step.
    switch (item.itemType) {
    case ItemTypeTome:
    case ItemTypeRelic:
    case ItemTypeQuestStart:
    case ItemTypeFood:
    case ItemTypeDrink:
    case ItemTypePotion:
    case ItemTypeTechnology:
    case ItemTypeOther:
        return false;
    default:
        return inBag;
    }
}

// The slot type's name becomes part of a text key: a type named X gives "$$SlotCanOnlyHold$$
// $$XOnlyHold$$!". Each type that can refuse an item therefore needs its own OnlyHold text.
String onlyHoldText(int slotType)
{
    return formatString("$$SlotCanOnlyHold$$ $$%sOnlyHold$$!", itemSlotTypeNumToName(slotType).c_str());
}

} // namespace

// Without a client or a local player the line is dropped silently, so callers need no test of
// their own.
void UIItemSlot::sendLine(const String& line) const
{
    if (gClient && localPlayer())
        gClient->addServerCommand(line);
}

// Only shows the message. It stops nothing, so the caller must see to it that no line is sent
// after a refusal.
void UIItemSlot::refuse(const String& key) const
{
    if (gGameClient)
        gGameClient->showInvalidActionMessage(key, false);
}

// ---- Presses ----

void UIItemSlot::activate(int button, bool pressed, int x, int y)
{
    (void)pressed, (void)x, (void)y;
    // With eitherButtonToUseItem set, the left button falls through to rightPress, and leftPress
    // with its picking up and dropping is not reached from here. Without rules loaded the left
    // button keeps its own meaning. Buttons other than 0 and 1 do nothing.
    if (button == 0 && !(gGameRules && gGameRules->eitherButtonToUseItem))
        leftPress();
    else if (button == 0 || button == 1)
        rightPress();
}

void UIItemSlot::leftPress()
{
    UIItemSlot* held = getHeldSlot();
    ItemClient* item = getItem();
    // Asked before everything else, so that a click while a vendor mode is on reaches the service
    // and neither starts nor ends a drag.
    if (runServiceMode(firstIndex, secondIndex, item != nullptr))
        return;
    if (vendorSlot && isGambleSlot() && item && !item->getModifiersAllowed())
        return;
    // Splitting comes before the canMove test and is sent for an empty slot too; the server
    // decides whether there is a stack to split. Vendor slots are left out, so a shift click there
    // goes on as a plain one.
    if (shiftHeld() && !vendorSlot) {
        sendLine(formatString("splitItem %d %d", firstIndex, secondIndex));
        return;
    }
    if (!canMove)
        return;
    // A bag with items in it fails canPickUp, yet things may still be dropped into it. With 3 of 8
    // places taken, canPickUp is false but bagHasRoomFor is true for a held slot. With nothing
    // held bagHasRoomFor is false, so a filled bag is never lifted.
    if (canPickUp() || bagHasRoomFor(held)) {
        if (held) {
            dropOnto(*held);
        } else if (!onlyDrop && !getIconName().empty() && gUISystem) {
            // The held widget is this slot itself, not a copy of the item. Nothing moves and no
            // line is sent until the drop, when the item is looked up again through the slot.
            gUISystem->setHeldWidget(this);
            if (gGameClient)
                if (PlayerClient* player = localPlayer())
                    gGameClient->playInterfaceSound(pickupSound, player->getEntityNumber(), -1);
        }
        return;
    }
    // From here on the press is refused, and the chain only chooses the message. The first match
    // wins, so another covenant's loot is named before a full bag, and a full bag before a filled
    // bag that cannot be lifted.
    EntityClient* target = actionTarget();
    if (firstIndex == InventoryGroupIndexLoot && target && !target->isVendor && !target->isStash && gClient &&
        target->getCovenantIndex() != gClient->getPlayerCovenantIndex())
        refuse("$$CantTouchOtherCovenantItems$$");
    else if (held && held->getItem())
        refuse("$$BagIsFull$$");
    else if (getEffectiveSlotType() == ItemSlotTypeBag)
        refuse("$$CantPickupBagsWithItems$$");
    else
        refuse("$$CantTakeThisItem$$");
}

void UIItemSlot::rightPress()
{
    if (vendorSlot) {
        // Group 37 with slot -1 leaves the choice of the place to the server.
        buyTo(anyGroup, -1);
        return;
    }
    // A bag slot opens or closes its menu and never reaches use(). Slot 2 of the main group
    // toggles "bag2", slot 2 of the loot group "stashBag2". In other groups the press does
    // nothing.
    if (getEffectiveSlotType() == ItemSlotTypeBag) {
        const char* menu = firstIndex == InventoryGroupIndexMain   ? "bag%d"
                           : firstIndex == InventoryGroupIndexLoot ? "stashBag%d"
                                                                   : nullptr;
        if (menu && gCommandSystem)
            gCommandSystem->execute(formatString((String("pushPopMenu ") + menu).c_str(), secondIndex), true);
        return;
    }
    use(false);
}

// ---- Drops ----

void UIItemSlot::dropOnto(UIItemSlot& held)
{
    // The held slot is the source and this slot the destination, so both trades are called on the
    // held slot and given this slot's place. When both or neither belong to the vendor it is an
    // ordinary move.
    if (vendorSlot && !held.vendorSlot)
        held.sellTo(firstIndex, secondIndex);
    else if (held.vendorSlot && !vendorSlot)
        held.buyTo(firstIndex, secondIndex);
    else
        moveFrom(held);
    // The drag ends whatever came of the drop, a refusal included.
    if (gUISystem)
        gUISystem->clearHeldWidget(nullptr);
    // The item is still found in the held slot, because sending a line does not change the client
    // inventory.
    if (ItemClient* carried = held.getItem())
        carried->playDropSound();
}

void UIItemSlot::moveFrom(UIItemSlot& held)
{
    ItemClient* mine = getItem();
    ItemClient* theirs = held.getItem();
    const String move =
        formatString("moveItem %d %d %d %d", held.firstIndex, held.secondIndex, firstIndex, secondIndex);
    // A move onto a taken slot is an exchange, so both directions must be allowed: this slot's
    // item has to suit the held slot and the held item this one.
    if (held.canPlace(mine) && canPlace(theirs)) {
        // Keeps a bag out of itself. The first test catches a bag dropped on a place inside it,
        // the second an item dropped on the very bag it lies in, where the exchange would put the
        // bag among its own contents.
        if (held.getContainerGroup() == firstIndex || getContainerGroup() == held.firstIndex)
            refuse("$$CantMoveItemHere$$");
        else if (held.mustStay(mine) || mustStay(theirs))
            refuse("$$ItemMustStayInInventory$$");
        else
            sendLine(move);
        return;
    }
    // The server sets a gem into the item it is dropped on.
    if (mine && theirs && theirs->fitsIntoSocket) {
        sendLine(move);
        return;
    }
    // Nothing is sent any more; the chain looks for the most fitting reason. An empty side passes
    // fitsSlot and so is never blamed. When no reason matches, the drop ends without a message.
    if (!fitsSlot(theirs))
        refuse(onlyHoldText(getEffectiveSlotType()));
    else if (!held.fitsSlot(mine))
        refuse(onlyHoldText(held.getEffectiveSlotType()));
    else if (firstIndex == InventoryGroupIndexEquipment && theirs && !theirs->isIdentified())
        refuse("$$CantInstallUnidentifiedItem$$");
    else if (held.firstIndex == InventoryGroupIndexEquipment && mine && !mine->isIdentified())
        refuse("$$CantInstallUnidentifiedItem$$");
    else if ((theirs && theirs->isBoarding()) || (mine && mine->isBoarding()))
        refuse("$$CantMoveBoardingItem$$");
}

// True only once a forceUse line has been handed on. The entity type is tested first, so the
// target's entity is asked for only on party member widgets.
bool UIItemSlot::droppedOnWidget(UIWidget* target)
{
    if (!target || target->settings.entityType != UIEntity::PartyMember || !forceUseOn(target->getEntityClient()))
        return false;
    if (gUISystem)
        gUISystem->clearHeldWidget(this);
    return true;
}

void UIItemSlot::dropHeldObject()
{
    ItemClient* item = getItem();
    if (!item)
        return;
    // Released before the outcome is known, so the drag also ends when the item may not be
    // dropped.
    if (gUISystem)
        gUISystem->clearHeldWidget(this);
    // An entity under the pointer that accepts the item takes precedence. Only when forced use is
    // impossible is the item dropped, so a no-drop item can still be used on someone.
    if (forceUseOn(gClient ? gClient->getHighlightedEntity() : nullptr))
        return;
    if (item->isNoDrop())
        refuse("$$CantDropItem$$");
    else
        sendDropItem();
}

void UIItemSlot::sendDropItem()
{
    sendLine(formatString("dropItem %d %d", firstIndex, secondIndex));
}

bool UIItemSlot::forceUseOn(EntityClient* entity)
{
    const ItemClient* item = getItem();
    // Fails without a message, since the callers have something else to try or report.
    if (!item || !item->canForceUse || !entity || !entity->canReceiveForcedUse())
        return false;
    sendLine(formatString("forceUse %d %d %d", entity->getEntityNumber(), firstIndex, secondIndex));
    return true;
}

// ---- Use ----

bool UIItemSlot::use(bool isRepeat)
{
    ItemClient* item = getItem();
    if (!item)
        return false;
    // The branches exclude each other in this order: an item that can be thrown is not filled or
    // used from here, even if it could be. An item that matches none still ends in canRepeat().
    if (item->itemType == ItemTypeTome) {
        if (isVendorGoods(false))
            return false;
        if (gUISystem)
            gUISystem->showStoryText(item->textFile, "Story");
    } else if (item->canBeThrown) {
        if (gGameClient)
            gGameClient->startThrow(firstIndex, secondIndex);
    } else if (item->canBeFilled) {
        if (gGameClient)
            gGameClient->startFill(firstIndex, secondIndex);
    } else if (item->canUse()) {
        // The sound stands for equipping from a bag. It is played before useItem is asked, so it
        // is heard even if the use then fails.
        if (!isInStorage(*item) && !item->needsIdentification() && isEquippableFromBag(*item))
            item->playDropSound();
        if (!ItemActions::useItem(firstIndex, secondIndex, isRepeat))
            return false;
    }
    return canRepeat();
}

// ---- Tests of the actions ----

bool UIItemSlot::holdsFilledBag() const
{
    PlayerClient* player = localPlayer();
    // The group is -1 when the slot holds no bag, so it is tested before the items are counted.
    const int bag = getContainerGroup();
    return player && getEffectiveSlotType() == ItemSlotTypeBag && bag >= 0 &&
           player->getClientInventory()->countItems(bag) > 0;
}

bool UIItemSlot::canPickUp() const
{
    if (!localPlayer() || holdsFilledBag())
        return false;
    // Outside the loot group a filled bag is the one thing that cannot be lifted. Loot also
    // depends on whose container is the action target.
    if (firstIndex != InventoryGroupIndexLoot)
        return true;
    const EntityClient* target = actionTarget();
    if (!target)
        return false;
    if (target->isVendor || target->isStash)
        return true;
    // A plain container may be emptied only by its own covenant; vendors and stashes were let
    // through above.
    return gClient && target->getCovenantIndex() == gClient->getPlayerCovenantIndex();
}

bool UIItemSlot::mustStay(const ItemClient* item) const
{
    if (!localPlayer())
        return true;
    // Asked of the destination: a no-drop item may go to groups up to InventoryGroupIndexBag4 and
    // to none after it. Without a player the answer is true, which blocks the move.
    return item && item->isNoDrop() && firstIndex > InventoryGroupIndexBag4;
}

bool UIItemSlot::bagHasRoomFor(const UIItemSlot* held) const
{
    PlayerClient* player = localPlayer();
    const int bag = getContainerGroup();
    if (!held || !player || getEffectiveSlotType() != ItemSlotTypeBag || bag < 0)
        return false;
    const InventoryBase& inventory = *player->getClientInventory();
    // An item from the bag itself passes even when the bag is full, because it takes no new place.
    // moveFrom then decides what becomes of it.
    return inventory.countItems(bag) < inventory.getInventorySize(bag) || held->firstIndex == bag;
}

bool UIItemSlot::fitsSlot(const ItemClient* item) const
{
    // No item fits every slot, so that the empty side of an exchange does not block it.
    return !item || item->fitsSlotType(getEffectiveSlotType());
}

// ---- Trade ----

bool UIItemSlot::canAfford() const
{
    const ItemClient* item = getItem();
    PlayerClient* player = localPlayer();
    if (!item || !player || !gGameRules)
        return false;
    const double value = static_cast<double>(item->getValue(false));
    const double factor = repurchaseSlot ? gGameRules->getSellPercent(static_cast<float>(value)) : 1.0;
    // Gambling rounds up and ignores the buy-back factor: value 15 with a multiplier of 2.5 is
    // 37.5 and costs 38. Other goods round down: value 101 with a factor of 0.25 is 25.25 and
    // costs 25.
    const double price = isGambleSlot() ? std::ceil(value * gGameRules->gamblePriceMult) : std::floor(value * factor);
    double funds = 0.0;
    // Goods bought with crystals are paid from the covenant's money, not the player's, so a player
    // without a covenant cannot afford them at any price.
    if (item->buyWithCrystals) {
        CovenantBase* covenant =
            gGameClient && gClient ? gGameClient->getCovenant(gClient->getPlayerCovenantIndex(), false) : nullptr;
        if (!covenant)
            return false;
        funds = covenant->getStat(CovenantStatMoney);
    } else {
        funds = player->getStat(StatMoney);
    }
    // Having exactly the price is enough.
    return funds >= price;
}

void UIItemSlot::buyTo(int group, int slot)
{
    if (!vendorSlot)
        return;
    const ItemClient* item = getItem();
    if (isGambleSlot() && item && !item->getModifiersAllowed())
        return;
    // canAfford is also false for an empty slot. The item test in the other branch keeps that case
    // silent instead of complaining about money.
    if (canAfford()) {
        const bool gambling = gGameClient && gGameClient->vendorModes.isOn(VendorModes::Gambling);
        sendLine(formatString(gambling ? "gambleItem %d %d %d %d" : "buyItem %d %d %d %d", firstIndex, secondIndex,
                              group, slot));
    } else if (item) {
        refuse("$$CantAffordItem$$");
    }
}

void UIItemSlot::sellTo(int group, int slot)
{
    const ItemClient* item = getItem();
    const EntityClient* target = actionTarget();
    // Called on the held slot, the player's own. Without an item or a vendor as action target the
    // drop has no effect and gives no message.
    if (!item || !target || !(target->isVendor || target->isGuardVendor))
        return;
    // Selling needs the open trade menu, and loot has to be taken into the player's own inventory
    // first.
    if (!gUISystem || !gUISystem->isMenuVisible("Buy-sell") || firstIndex == InventoryGroupIndexLoot)
        return;
    if (item->isNoDrop())
        refuse("$$CantSellItem$$");
    else if (holdsFilledBag())
        refuse("$$CantSellBagsWithItems$$");
    else if (item->hasSourceArchetype() && !target->isGuardVendor)
        refuse("$$CanOnlySellGuardsToGuardVendor$$");
    else if (!item->hasSourceArchetype() && target->isGuardVendor)
        refuse("$$CanOnlySellItemsToVendor$$");
    else
        sendLine(formatString("sellItem %d %d %d %d", firstIndex, secondIndex, group, slot));
}
