#pragma once
// ItemClient: the client's item. Least form: the shared item state, the
// client skill that its on-use definition names (for the reuse timer the
// hot-bar shows) and the drop sound. The client items issue completes it;
// until the sound system exists playDropSound is a stand-in that plays
// nothing.
#include <memory>

#include "shared/items/ItemBase.h"

class SkillClient;

class ItemClient : public ItemBase {
  public:
    ItemClient();
    ItemClient(const ItemClient& other);
    ItemClient& operator=(const ItemClient& other);
    ~ItemClient() override;

    GameBase* getGame() const override;
    // The client skill of the "OnUseSkill" entry, made on first use; null
    // when the item names none or the name is not a skill.
    SkillClient* getOnUseSkillClient();
    // Stand-in: the drop sound of the item's "DropSound" key.
    virtual void playDropSound() {}

  private:
    std::unique_ptr<SkillClient> onUseSkill;
};
