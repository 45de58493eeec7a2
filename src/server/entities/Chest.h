#pragma once
// Chest: every container and breakable object of the world: chests, crates
// that give their loot only when broken, anomalies with a text, locked and
// trapped chests, chests that open the way to a secret level, a searchable
// dead body, a statue, a personal gift and a level's bonus chest. Its entry
// (type "Chest") sets everything; the placer gives the entry, the chest
// level and the level.
//
// The loot is made by the spawn system when the chest opens or breaks; a
// chest holds items of its own only when something put them there (a
// quest, the ground around it, a saved world), and then gives exactly those.
// A restricted chest whose loot roll fails stays closed and can be opened
// again. Opened or broken, it is no longer saved. Sent as network object 5,
// with a tail that depends on the viewing player.
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "server/Systems.h"
#include "server/entities/Entity.h"
#include "server/entities/Lockable.h"

class ItemBase;
class Trap;

const int NetworkObjectTypeChest = 5;
// Chest levels never pass the rules' absolute level limit.
const int ChestLevelLimit = 100;

class Chest : public Entity {
  public:
    Chest();
    ~Chest() override;

    // ---- Overrides, in slot order ----
    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    void think(float dt) override;
    // "Skill1" answers the chest level (its trap's level), the rest 0.
    int getStat(CharacterStat stat) const override;
    void setupForLevel(int levelIndex) override;
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    void handleBeingAttacked(Entity* attacker) override;
    void use(Entity* user) override;
    void activate(Entity* user) override;
    void stopUsing(Entity* user) override;
    void pickLock(Entity* picker) override;
    bool canBeTriggered() const override { return basicKeyChance > 0.0f; }
    void setTriggerName(const String& value) override { lock.setRequiredKey(value); }
    void trigger(Entity* source, const String& how) override;
    bool shouldSave() const override;
    void writeState(PackedData& data) override;
    // Refuses (false, nothing changed) a short record, a count of items
    // that cannot fit in what remains, or an item that cannot be read.
    bool readState(PackedData& data, int version) override;
    int getNetworkObjectType() const override { return NetworkObjectTypeChest; }
    void setSpecificPlayer(Entity* player) override { specificPlayer = player; }
    Entity* getSpecificPlayer() const override { return specificPlayer.get(); }
    float getHitDurabilityMult() const override { return hitDurabilityMult; }
    bool isBreakableObject() const override { return breakable; }
    bool canSpawnMoney() const override { return !noGold; }
    bool canSpawnTech() const override { return !noTech; }
    bool canSpawnCrew() const override { return !noCrew; }
    // The opener was hit: its trap may act at once.
    void userHit() override;

    // ---- Its own operations ----
    // Lowered to the absolute level limit.
    void setChestLevel(int value);
    int getChestLevel() const { return chestLevel; }
    // 0 for a trapped chest that gives no loot then, else ItemChance.
    float getLootChance() const;
    // A null item is ignored; the chest owns the item.
    void addItem(ItemBase* item);
    // Gathers the item when it is an item or quest item lying within
    // CollectDist; the chest then owns it.
    bool collectItem(ItemBase* item, const Position& where);
    // Every ground item within CollectDist gives its item to the contents
    // and leaves the world at once; the spawn system runs it after placing.
    void collectGroundItems();
    // Opens the chest's contents for the opener (may be null).
    void openContents(Entity* opener);
    void setBonusChest(bool value);

    // The four creators: each places and adds the chest (on a free spot
    // near position when findSpot), null when the entry is missing, the
    // condition fails or the world cannot take it.
    static Chest* createDeadBodyChest(Entity* creature, const Position& position, bool findSpot);
    static Chest* createStatue(Entity* creature, const Position& position, bool findSpot);
    static Chest* createNamedChest(const String& nameArgument, const String& entryName, const String& nameKey,
                                   int level, const Position& position, bool findSpot);
    static Chest* createPersonalGift(Entity* giver, Entity* recipient, const Position& position,
                                     bool findSpot, bool announce);

    // ---- Fields the spawn system and the covenants read ----
    bool isClosed() const { return closed; }
    bool isBroken() const { return broken; }
    bool isUsable() const { return usable; }
    bool isSecretLevelChest() const { return secretLevelChest; }
    bool isBonusChest() const { return bonusChest; }
    // A quest's own chest (a treasure map's cache, the evidence): opening it
    // is what those quests wait for, so the quests hear of it, and it is
    // never locked for them.
    bool isQuestChest() const { return questChest; }
    void setQuestChest(bool value) { questChest = value; }
    float getItemChance() const { return itemChance; }
    int getMinItems() const { return minItems; }
    int getMaxItems() const { return maxItems; }
    int getIncreasedMagicChance() const { return increasedMagicChance; }
    int getAtLeastOneOrAboveRarity() const { return atLeastOneOrAboveRarity; }
    float getChestItemBreakChance() const { return chestItemBreakChance; }
    float getChanceToStartBroken() const { return chanceToStartBroken; }
    int getTimedAction() const { return timedAction; }
    float getOpenTime() const { return openTime; }
    const String& getChestName() const { return chestName; }
    void setChestName(const String& value) { chestName = value; }
    const Array<ItemBase*>& getContents() const { return contents; }
    Lockable& getLock() { return lock; }
    const Lockable& getLock() const { return lock; }
    Trap* getTrap() const { return lock.getTrap(); }
    Trap* getDecoyTrap() const { return lock.getDecoy(); }
    const String& getRequiredKey() const { return lock.getRequiredKey(); }
    // The user whose timed opening the chest is counting down, if any.
    Entity* getPendingOpener() const { return pendingOpener.get(); }

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotChest];

  private:
    friend struct ChestReader;

    // Placement steps.
    void placeTrapOrHazard(int levelIndex);
    void chooseFacing();
    // The seconds the user needs to open it.
    float getOpenSeconds(const Entity* user) const;
    void startOpening(Entity* user, float seconds);
    void breakBy(Entity* attacker);
    // Loot by case; the loot count.
    int giveLoot(Entity* opener, bool& stayClosed);
    void rewardOpener(Entity* opener, int lootCount);
    // Places and adds a creator's chest; null (chest deleted) when it fails.
    static Chest* place(Chest* chest, const Position& position, bool findSpot, const char* startAnimation,
                        float facing, const String& name);

    bool closed = true;
    float itemChance = 1.0f;
    float trapChance = 0.0f;
    float hazardChance = 0.0f;
    int minItems = 1;
    int maxItems = 1;
    int increasedMagicChance = 0;
    int extraMoney = 0;
    int chestLevel = 1;
    float secretLevelChance = 0.0f;
    bool secretLevelChest = false;
    bool notifyGameWhenOpened = false;
    bool bonusChest = false;
    bool anyDirection = false;
    int timedAction = 0;
    bool breakable = false;
    bool broken = false;
    int minHealth = 0;
    int maxHealth = 0;
    float damageNoiseRange = 0.0f;
    bool usable = false;
    float fadeTime = 0.0f;
    float collectDistance = 0.0f;
    Array<ItemBase*> contents;
    float basicKeyChance = 0.0f;
    bool noLootIfTrap = false;
    String chestName;
    bool goldOnly = false;
    bool weaponOnly = false;
    bool armorOnly = false;
    bool foodOnly = false;
    bool techOnly = false;
    bool restrictedLoot = false;
    bool noGold = false;
    bool noTech = false;
    bool noCrew = false;
    float chanceToStartBroken = 0.0f;
    float hitDurabilityMult = 0.0f;
    float openTime = 0.0f;
    int reputationChange = 0;
    int atLeastOneOrAboveRarity = 0;
    float chestItemBreakChance = 0.0f;
    bool questLocked = false;
    bool questChest = false;
    String openText;
    DatabaseEntry* trapEntry = nullptr;
    int xpReward = 0;
    float legendReward = 0.0f;
    bool triggerTrapWhenOpened = false;
    SafePtr<Entity> specificPlayer;
    float triggerDistance = 0.0f;
    bool quiet = false;
    float alarmOnStartOpenDistance = 0.0f;
    Lockable lock{*this};
    // The least form of the opener's timed action: the chest counts it.
    SafePtr<Entity> pendingOpener;
    float pendingOpenLeft = 0.0f;
};
