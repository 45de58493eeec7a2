// What the player takes from the ground and what it makes at the crafting
// bench. A client names the ground item by its entity number: only one
// within reach on the player's level that is no other player's is taken.
#include <algorithm>
#include <climits>

#include "assets/Database.h"
#include "core/Money.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/entities/LootSpawner.h"
#include "server/entities/UseCheck.h"
#include "server/items/Item.h"

namespace {

void refuse(Player* player, const char* key)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, key, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

DatabaseEntryType entryTypeOf(const DatabaseEntry* entry)
{
    return entry && gDatabase ? gDatabase->getEntryType(entry) : DbTypeNone;
}

// A dead player's soul stone carries the character class it came from.
bool isSoulStone(const ItemBase& item)
{
    return entryTypeOf(item.getDatabaseEntry()) == DbTypeClass ||
           entryTypeOf(item.sourceEntry) == DbTypeClass;
}

// Stacks onto the same items in Main slots first .. first + count - 1, then
// into a free one of them: 0 placed in its own slot, 2 used up onto stacks,
// 1 no room (a part may have gone onto the stacks).
int placeInMainSlots(Inventory& inventory, ItemBase* item, int first, int count)
{
    const int end = std::min(first + count, inventory.getInventorySize(InventoryGroupIndexMain));
    for (int slot = std::max(first, 0); slot < end; ++slot) {
        ItemBase* held = inventory.getItem(InventoryGroupIndexMain, slot);
        if (held && InventoryBase::canStack(held, item)) {
            inventory.mergeStacks(held, item, -1, -1);
            if (item->stackCount <= 0)
                return 2;
        }
    }
    if (first < 0 || first >= end)
        return 1;
    return inventory.addItem(item, InventoryGroupIndexMain, first, end - first, false);
}

// The world's quest pick-up test in its least form: a quest the player holds
// takes the quest item.
bool questTakesItem(Player& player, const ItemBase& item)
{
    return player.questLayer && player.questLayer->takeQuestItem(player, item);
}

} // namespace

bool Player::isMoney(const ItemBase* item)
{
    if (!item || !item->getDatabaseEntry())
        return false;
    // The pack's money piles are made from the item entry the spawn system
    // names.
    return entryTypeOf(item->getDatabaseEntry()) == DbTypeMoney ||
           (lootSpawner() && item->getDatabaseEntry() == lootSpawner()->getMoneyEntry());
}

void Player::pickUpGroundEntity(int entityNumber)
{
    // The table, the roster and the board are there while a world runs.
    EntityWorld* table = gEntityWorld;
    if (isDead() || !table || !gGameRules || !inventory)
        return;
    auto* ground = dynamic_cast<ItemGround*>(table->getEntity(entityNumber));
    if (!ground || !ground->canBePickedUpBy(this) || !canPlayerUse(this, ground, "pick-up"))
        return;
    ItemBase* item = ground->getItem();
    const DatabaseEntryType type = entryTypeOf(item->getDatabaseEntry());
    auto* serverItem = dynamic_cast<Item*>(item);

    if (item->useOnPickup) {
        const int temp = gGameRules->inventoryTempSlot;
        // An item left in the temporary slot would be overwritten: refuse
        // rather than lose it.
        if (temp < 0 || temp >= inventory->getInventorySize(InventoryGroupIndexMain) ||
            inventory->getItem(InventoryGroupIndexMain, temp)) {
            ground->playFall();
            refuse(this, "$$NoRoomInInventory$$");
            return;
        }
        if (item->gem)
            funStats.add(CharacterFunStatGemsFound, 1, INT_MAX);
        if (serverItem)
            serverItem->showPickupText(this);
        inventory->setItem(InventoryGroupIndexMain, temp, item, false, true);
        ground->takeItem();
        useItem(InventoryGroupIndexMain, temp, nullptr, getPosition());
        // What was not used up goes to the bags, so the slot is free for
        // the next pick-up.
        if (ItemBase* left = inventory->getItem(InventoryGroupIndexMain, temp))
            moveItemToGroup(left, InventoryGroupIndexBag1, false);
        table->removeEntity(ground, true);
        inventoryChanged();
        return;
    }

    if (isMoney(item)) {
        const int amount = std::max(item->stackCount, 0);
        // At the cap the money still leaves the ground: the whole stack is
        // found, only the purse stops growing.
        addMoney(amount);
        funStats.add(CharacterFunStatGoldFound, amount, INT_MAX);
        const String number =
            gMoneyServices ? gMoneyServices->formatNumber(amount) : formatString("%d", amount);
        sendTextToPlayer(formatString("dmg %d %s+%s$$CreditsPickup$$", getEntityNumber(),
                                      makeTextCode('f', 6).c_str(), number.c_str()));
    } else if (isSoulStone(*item)) {
        setStat(StatXpDebt, std::max(0, getStat(StatXpDebt) - std::max(item->stackCount, 0)));
    } else if (type != DbTypeQuestItem) {
        int placed = 1;
        if (item->isUsedManually() && gGameRules->inventoryNumPowerups > 0) {
            placed = placeInMainSlots(*inventory, item, gGameRules->inventoryPowerupsStart,
                                      gGameRules->inventoryNumPowerups);
        } else if (item->hasKeyName() && gGameRules->inventoryNumKeys > 0) {
            placed = placeInMainSlots(*inventory, item, gGameRules->inventoryKeysStart,
                                      gGameRules->inventoryNumKeys);
            if (placed != 1 && gGameRules->shouldShareKeys)
                gEntityWorld->givePlayerItemFromEntry(item->getDatabaseEntry(), this);
        } else {
            placed = addItem(item, InventoryGroupIndexBag1, false);
        }
        if (placed == 1) {
            ground->playFall();
            refuse(this, "$$NoRoomInInventory$$");
            return;
        }
        ground->takeItem();
        if (placed == 0) {
            if (!item->needsIdentification())
                item->identified = true;
            if (serverItem)
                serverItem->showPickupText(this);
        } else {
            // Merged into what the player holds: nothing of it is left.
            delete item;
            item = nullptr;
        }
        inventoryChanged();
    } else {
        // Asked before the take: the last item a quest needs ends its need.
        Quest* owner = gEntityWorld->findQuestOfItem(item, ground);
        const int ownerIndex = owner && questLayer ? questLayer->getQuestIndex(*owner) : -1;
        if (!questTakesItem(*this, *item)) {
            ground->playFall();
            refuse(this, "$$AlreadyHaveAllWeNeed$$");
            return;
        }
        delete ground->takeItem();
        item = nullptr;
        if (owner && questLayer && gEntityWorld->getQuest(ownerIndex) == owner)
            questLayer->onItemPickedUp(*owner, *this);
    }

    if (item && item->fadeOnPickup)
        ground->vanish();
    else
        table->removeEntity(ground, true);
}

void Player::craft()
{
    Array<ItemBase*> parts;
    const int size = inventory ? inventory->getInventorySize(InventoryGroupIndexCrafting) : 0;
    for (int slot = 0; slot < size; ++slot)
        if (ItemBase* item = inventory->getItem(InventoryGroupIndexCrafting, slot))
            parts.push_back(item);
    const bool valid = parts.size() == 2 && parts[0]->getDatabaseEntry() &&
                       parts[0]->getDatabaseEntry() == parts[1]->getDatabaseEntry() &&
                       parts[0]->canBeCombined && parts[0]->egoLevel == parts[1]->egoLevel &&
                       parts[0]->egoLevel < LootSpawner::maxItemLevel;
    ItemBase* made = nullptr;
    if (valid && lootSpawner()) {
        RandomItemRequest request;
        request.definition = parts[0]->getDatabaseEntry();
        request.level = parts[0]->egoLevel + 1;
        request.keepLevel = true;
        made = lootSpawner()->createRandomItem(request);
    }
    if (!made) {
        refuse(this, "$$InvalidRecipe$$");
        return;
    }
    made->egoLevel = parts[0]->egoLevel + 1;
    for (int slot = 0; slot < size; ++slot)
        delete inventory->removeItem(InventoryGroupIndexCrafting, slot);
    const int added = addItem(made, InventoryGroupIndexCrafting, true);
    // The parts are gone: the new item must not be lost with them.
    if (added == 1)
        placeOrDrop(made);
    inventoryChanged();
}
