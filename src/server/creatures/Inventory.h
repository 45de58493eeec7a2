#pragma once
// Inventory: the server's inventory of a creature, vendor, covenant or
// recruit record (InventoryBase holds the groups and their rules). It knows
// its owning Sentient, through which its shared groups reach the group they
// are a window on, and makes the server's items.
#include "shared/items/InventoryBase.h"

class Damage;
class Entity;
class Item;
class ItemBase;
class PackedData;
class Sentient;

class Inventory : public InventoryBase {
  public:
    explicit Inventory(Entity* owner = nullptr);
    // Deletes the used-up items still kept for their skills.
    ~Inventory() override;

    // A shared group with an owner is the owner's getInventoryGroup (which
    // may be none).
    InventoryGroup* getInventory(int group) const override;
    // Kept only when the entity is a Sentient.
    void setOwner(EntityBase* entity) override;
    EntityBase* getOwner() const override;
    ItemBase* createItem() const override;
    GameBase* getGame() const override;

    using InventoryBase::setItem;
    // Places item with notification and answers the item that was there
    // (the caller owns it). Nothing happens, and item is answered, when the
    // slot is missing or holds a bag that still holds items.
    ItemBase* setItem(int group, int slot, ItemBase* item);
    // Every item of every non-shared group is deleted; the sizes stay.
    void clear();
    // The two inventories trade their groups' slots and items; each item
    // then belongs to its new inventory's owner.
    void swapContents(Inventory& other);

    // The full form with the current save version: character and world
    // saves, actor records.
    void writeData(PackedData& data) const { InventoryBase::writeData(data, true); }
    bool readData(PackedData& data);
    using InventoryBase::readData;
    using InventoryBase::writeData;

    // ---- Loops over the server items (items of another class are skipped) ----
    // The item's use; an item used up leaves its slot and is deleted once
    // its on-use skill has stopped running. True when it was used up.
    bool useItem(int group, int slot, Sentient* user, Sentient* target, Entity* extra);
    // Deletes the used-up items whose on-use skill is done.
    void deleteUsedItems();
    int countUsedItems() const { return static_cast<int>(usedItems.size()); }
    // Equipment, then Bookshelf: each item's part of a statistic.
    void applyEquippedItemStats(int stat, int& value, int phase, Sentient* holder) const;
    float sumEquippedItemBonus(int stat, Sentient* holder) const;
    // Equipment slots 0-34 add their damage ranges.
    void addEquippedItemDamage(int kind, Damage& damage) const;

  private:
    Sentient* owner = nullptr;
    // Used up, out of their slots, and owned here until their on-use skill
    // stops: the skill may still be at work when the use ends.
    Array<Item*> usedItems;
};
