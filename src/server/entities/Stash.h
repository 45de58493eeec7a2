#pragma once
// Stash: a storage place in town through which a player reaches his own
// stash, the stash shared by all his characters, or his covenant's. Only
// the loot groups map through it. Placed again by the world whenever a
// world starts or loads: never saved, never purged. Its entry: type
// Object, "ObjectType Stash", with "PlayerStash" or "SharedStash" (neither:
// the covenant's stash).
//
// A covenant stash answers the covenant and the group; the player reaches
// the covenant's own inventory through them.
#include "core/SafePtr.h"
#include "server/Systems.h"
#include "server/entities/Entity.h"

class Covenant;
class Inventory;

// Where a stash group lives: the player's inventory, or his covenant's.
struct StashGroup {
    Inventory* inventory = nullptr;
    Covenant* covenant = nullptr;
    int group = -1;
    bool isValid() const { return group >= 0 && (inventory || covenant); }
};

class Stash : public Entity {
  public:
    Stash();
    ~Stash() override;

    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    bool canPurge() const override { return false; }
    bool shouldSave() const override { return false; }
    void setSpecificPlayer(Entity* player) override { specificPlayer = player; }
    Entity* getSpecificPlayer() const override { return specificPlayer.get(); }

    bool isSharedStash() const { return sharedStash; }
    bool isPlayerStash() const { return playerStash; }
    // The group the player reaches for a loot group (15 Loot, 16 to 23 the
    // loot bags); invalid for any other group, without a player, for a
    // player the stash does not belong to, or for a covenant stash of a
    // player without covenant. A covenant stash gives the player's own
    // covenant only.
    StashGroup getInventory(int group, Entity* player) const;
    // The mapped group alone, -1 when group is no loot group.
    static int mapGroup(int group, bool shared);

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotStash];

  private:
    bool playerStash = false;
    bool sharedStash = false;
    SafePtr<Entity> specificPlayer;
};
