#pragma once
// InventoryClient: the client half of an inventory: the local player's, the
// player covenant's, the covenant mirrors' and their offered items. Every
// item it makes is an ItemClient. The owner is the PlayerClient that owns
// the inventory, or none (a covenant's); the shared groups are the player's
// own records (the shared stash is read into them).
#include "shared/items/InventoryBase.h"

class PlayerClient;

class InventoryClient : public InventoryBase {
  public:
    explicit InventoryClient(PlayerClient* owner = nullptr) : owner(owner) {}

    // Keeps the entity only when it is a PlayerClient, else none.
    void setOwner(EntityBase* entity) override;
    EntityBase* getOwner() const override;
    PlayerClient* getPlayerOwner() const { return owner; }
    // A new ItemClient.
    ItemBase* createItem() const override;
    GameBase* getGame() const override;

  private:
    PlayerClient* owner = nullptr;
};
