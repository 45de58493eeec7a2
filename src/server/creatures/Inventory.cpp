/*
 * Ties the general inventory rules to an owning Sentient and settles who deletes an item that is
 * replaced or used up. getInventory is where shared groups are redirected: it asks the owner,
 * whose getInventoryGroup at the end of the file answers from the owner's own inventory. useItem
 * moves a spent item from its slot into usedItems, and deleteUsedItems frees it once its skill has
 * stopped.
 */
#include "server/creatures/Inventory.h"

#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "server/creatures/Sentient.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"

Inventory::Inventory(Entity* entity)
{
    setOwner(entity);
}

Inventory::~Inventory()
{
    for (Item* item : usedItems)
        delete item;
}

InventoryGroup* Inventory::getInventory(int group) const
{
    InventoryGroup* record = getOwnGroup(group);
    if (record && record->isShared() && owner)
        return owner->getInventoryGroup(group);
    return record;
}

void Inventory::setOwner(EntityBase* entity)
{
    // An entity of another kind leaves owner null, and shared groups then fall back to this
    // inventory's own records.
    owner = dynamic_cast<Sentient*>(entity);
}

EntityBase* Inventory::getOwner() const
{
    return owner;
}

ItemBase* Inventory::createItem() const
{
    return new Item;
}

GameBase* Inventory::getGame() const
{
    return gEntityWorld ? gEntityWorld->getGameBase() : nullptr;
}

ItemBase* Inventory::setItem(int group, int slot, ItemBase* item)
{
    if (slot < 0 || slot >= getInventorySize(group))
        return item;
    ItemBase* previous = getItem(group, slot);
    // Putting the same bag back into its slot is allowed, since nothing would be displaced.
    if (previous && previous != item && holdsBaggedItems(group, slot)) {
        logWarning(
            formatString("The bag in inventory group %d slot %d still holds items; it stays\n", group, slot));
        return item;
    }
    InventoryBase::setItem(group, slot, item, false, false);
    // When the item was already in this slot, null is returned; otherwise the caller would take
    // ownership of an item that still lies there.
    return previous == item ? nullptr : previous;
}

void Inventory::clear()
{
    for (InventoryGroup& group : groups)
        if (!group.shared)
            for (int slot = 0; slot < group.getSize(); ++slot)
                group.deleteSlot(slot);
}

void Inventory::swapContents(Inventory& other)
{
    for (int index = 0; index < GroupCount; ++index)
        groups[index].slots.swap(other.groups[index].slots);
    // Swapping the slots alone would leave each item pointing at its former owner.
    for (Inventory* side : {this, &other})
        for (InventoryGroup& group : side->groups)
            for (ItemBase* item : group.slots)
                if (item)
                    item->setOwner(side->getOwner());
}

bool Inventory::readData(PackedData& data)
{
    return InventoryBase::readData(data, true, true, GameRules::saveVersion);
}

bool Inventory::useItem(int group, int slot, Sentient* user, Sentient* target, Entity* extra)
{
    deleteUsedItems();
    auto* item = dynamic_cast<Item*>(getItem(group, slot));
    if (!item || !item->use(user, target, extra))
        return false;
    // The item counts as spent only when removeItem hands back that very item. The function
    // returns true for a successful use either way.
    if (removeItem(group, slot) == item) {
        usedItems.push_back(item);
        deleteUsedItems();
    }
    return true;
}

void Inventory::deleteUsedItems()
{
    // The index stays put after an erase because the next item moves into its place. Without a
    // skill or a provider there is nothing to wait for, and the item is deleted at once.
    for (size_t i = 0; i < usedItems.size();) {
        const Skill* skill = usedItems[i]->getOnUseSkill();
        if (skill && gItemSkillProvider && gItemSkillProvider->isRunning(skill)) {
            ++i;
            continue;
        }
        delete usedItems[i];
        usedItems.erase(usedItems.begin() + static_cast<long>(i));
    }
}

void Inventory::applyEquippedItemStats(int stat, int& value, int phase, Sentient* holder) const
{
    // value is passed by reference from item to item, so each one works on what the earlier ones
    // left.
    for (int group : {int(InventoryGroupIndexEquipment), int(InventoryGroupIndexBookshelf)})
        for (int slot = 0; slot < getInventorySize(group); ++slot)
            if (const auto* item = dynamic_cast<const Item*>(getItem(group, slot)))
                item->addStatContribution(stat, value, phase, holder);
}

float Inventory::sumEquippedItemBonus(int stat, Sentient* holder) const
{
    float sum = 0.0f;
    for (int group : {int(InventoryGroupIndexEquipment), int(InventoryGroupIndexBookshelf)})
        for (int slot = 0; slot < getInventorySize(group); ++slot)
            if (const auto* item = dynamic_cast<const Item*>(getItem(group, slot)))
                sum += item->getStatPercentBonus(stat, holder);
    return sum;
}

void Inventory::addEquippedItemDamage(int kind, Damage& damage) const
{
    // Bookshelf items add no damage, unlike in the two loops above. The upper bound is inclusive.
    for (int slot = 0; slot <= NoEquipSlot; ++slot)
        if (const auto* item = dynamic_cast<const Item*>(getItem(InventoryGroupIndexEquipment, slot)))
            item->addDamageRanges(kind, damage);
}

// The Sentient's side of the redirection lives with the inventory it serves.
InventoryGroup* Sentient::getInventoryGroup(int group) const
{
    Inventory* own = getInventory();
    // getOwnGroup ends the redirection. Calling getInventory here would come straight back to this
    // function for a shared group.
    return own ? own->getOwnGroup(group) : nullptr;
}
