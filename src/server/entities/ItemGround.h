#pragma once
// ItemGround: an item lying in the world. It owns its item (unless told to
// keep it), shows the item's model, may vanish when its ground lifetime
// runs out, and is picked up by players. Everything that puts an item on
// the ground goes through dropItem. Its entry is its item's entry; sent as
// network object 8. Saved with the world unless the entry says DontSave.
//
// The item is saved as its by-name item record, so only Item entries are
// saved. Stand-ins until the quest items exist: the quest-item definition
// is the item's own entry when that is a QuestItem, and the item keeps no
// link back to the ground item holding it.
#include "core/SafePtr.h"
#include "server/Systems.h"
#include "server/entities/Entity.h"

class ItemBase;

const int NetworkObjectTypeItemGround = 8;

class ItemGround : public Entity {
  public:
    ItemGround();
    // The ground item takes the item (null: none yet).
    explicit ItemGround(ItemBase* item);
    // Deletes the item unless keepItem; an item with a lifetime that is not
    // vanishing first plays its disappear sound.
    ~ItemGround() override;

    // ---- Overrides, in slot order ----
    ClassInfo* getClassInfo() const override;
    void think(float dt) override;
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    bool canPurge() const override { return false; }
    bool shouldSave() const override;
    void writeState(PackedData& data) override;
    // Refuses (false, nothing changed) a short record, an entry that is no
    // item, money or quest item, or a rarity or stack out of range.
    bool readState(PackedData& data, int version) override;
    int getNetworkObjectType() const override { return NetworkObjectTypeItemGround; }
    void setSpecificPlayer(Entity* player) override { specificPlayer = player; }
    Entity* getSpecificPlayer() const override { return specificPlayer.get(); }

    // ---- Its own operations ----
    // Puts item on the ground near position. Null when the position has no
    // level or no free spot is found: the caller still owns the item. When
    // the world's table refuses the ground item: without keepOnFailure it
    // lets go of the item and is deleted (null; the caller owns the item);
    // with keepOnFailure it is returned outside the world and the caller
    // owns it, and the item with it.
    static ItemGround* dropItem(const Position& position, ItemBase* item, bool noLifetime, bool wideSearch,
                                bool playFall, bool keepOnFailure);
    // False while vanishing or while "fall" plays.
    bool canBePickedUp() const;
    // The server's check of a client's pick-up: canBePickedUp, and the item
    // belongs to no other player.
    bool canBePickedUpBy(const Entity* player) const;
    void playFall();
    // Fades out and leaves over 2 seconds; no disappear sound.
    void vanish();
    // The item leaves with the caller; the ground item goes silently.
    ItemBase* takeItem();
    ItemBase* getItem() const { return item; }
    DatabaseEntry* getQuestItemEntry() const;
    bool isVanishing() const { return vanishing; }
    float getLifetime() const { return lifetime; }
    void setKeepItem(bool value) { keepItem = value; }

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotItemGround];

  private:
    ItemBase* item = nullptr;
    bool keepItem = false;
    bool vanishing = false;
    float lifetime = 0.0f;
    SafePtr<Entity> specificPlayer;
};
