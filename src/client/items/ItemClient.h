#pragma once
// ItemClient: the client half of an item. The shared half (ItemBase) holds
// the definition and the item's state; this adds what only the client
// needs: the item's use and drop sounds, the client copies of its on-use
// and passive skills (for the reuse timer the hot-bar shows, the power a
// use takes and the damage the tooltip shows), and the link from the
// item's install timer to the local player's install sounds.
//
// Every inventory the client keeps makes ItemClients. The actions the
// interface starts on an item (use, repair, services) are ItemActions.
#include "assets/Resource.h"
#include "client/skills/SkillClient.h"
#include "shared/items/ItemBase.h"

class ItemClient : public ItemBase {
  public:
    ItemClient() = default;
    // The skills and the timer's link belong to one item.
    ItemClient(const ItemClient&) = delete;
    ItemClient& operator=(const ItemClient&) = delete;
    // A running install timer is ended first (the local player hears of
    // it); then the skills go and the sounds are released.
    ~ItemClient() override;

    // ---- ItemBase operations this class answers ----
    // ItemBase's load, then the sounds and "ShowSkillHint".
    void processDatabaseEntry(DatabaseEntry* definition) override;
    // False without a local player and while the player's timer that the
    // item's "ItemTimer" names runs.
    bool canUse() const override;
    // The client game's price factor for the item's type.
    float getPriceMult() const override;
    // ItemBase's validation, then the skills (createSkills).
    bool validate() override;
    GameBase* getGame() const override;
    bool useFullRequirementsCheck() const override { return false; }
    void think(float elapsed, EntityBase* holder) override;
    // The on-use skill's reuse time left over its full reuse time; 0 while
    // it is not recharging, without the skill, or for a reuse of no length.
    float getReuseTimePercent() const override;
    SkillClient* getOnUseSkill() const override { return onUseSkill; }
    SkillClient* getPassiveSkill() const override { return passiveSkill; }
    // ItemBase's, then the local player hears the install ended.
    void resetItemTimer() override;
    float getSkillDamagePerSecond() const override;
    // The on-use skill boards enemies ("BoardEnemy").
    bool canBoard() const override;
    bool isBoarding() const override { return boarding; }
    void setBoarding(bool value) override { boarding = value; }
    void clear() override;

    // The client skills of "OnUseSkill" (which knows this item) and
    // "PassiveSkill", at the item's level; none for a name the rules do not
    // know.
    void createSkills();
    // The drop sound at the local player's entity; nothing without one.
    virtual void playDropSound();
    // The use sound, the same way.
    void playUseSound();

    // ---- Fields, in order ----
    ResourceHandle useSound;
    ResourceHandle dropSound;
    bool showSkillHint = false;
    SkillClient* onUseSkill = nullptr;   // owned
    SkillClient* passiveSkill = nullptr; // owned
    bool boarding = false;

  private:
    // Ends a running timer and deletes both skills.
    void dropTimerAndSkills();
    void playForLocalPlayer(const ResourceHandle& sound) const;
};
