#pragma once
// InventoryClient: the client's inventory of the local player. Least form:
// the owner and the client's items; the shared groups are the player's own
// records (the shared stash is read into them), and the container map is
// InventoryBase::getContainedInventory. The client items issue completes
// the class (the item command lines, the tooltips).
#include "shared/items/InventoryBase.h"

class InventoryClient : public InventoryBase {
  public:
    explicit InventoryClient(EntityBase* owner = nullptr) : owner(owner) {}

    void setOwner(EntityBase* entity) override { owner = entity; }
    EntityBase* getOwner() const override { return owner; }
    // A new ItemClient.
    ItemBase* createItem() const override;
    GameBase* getGame() const override;

  private:
    EntityBase* owner = nullptr;
};
