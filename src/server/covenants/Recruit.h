#pragma once
// A covenant's hired crew member on the server: the shared record plus the
// link to its creature while that exists in the world, the owning
// covenant's index, the party and adventure state and the streak of
// simulated fights.
//
// The record lags behind a living creature; syncFromActor brings it up to
// date before a save and when the creature leaves the world. Every
// operation that forwards to the creature does nothing without one.
#include "core/SafePtr.h"
#include "rules/StatNames.h"
#include "shared/covenants/RecruitBase.h"

class Actor;
class Covenant;
class Entity;
class Inventory;
class ItemBase;
class Position;

class Recruit : public RecruitBase {
  public:
    // Simulated fights in a row that move the adventure one monster level.
    static constexpr int WinsToClimb = 10;
    static constexpr int LossesToDescend = 3;

    Recruit();
    // Removes the creature from the world when it exists.
    ~Recruit() override;

    // The world save form, with the hero flag after the shared record; the
    // record is brought up to date from the creature first.
    void write(PackedData& data) override;
    bool read(int version, PackedData& data) override;

    bool hasActor() const { return static_cast<bool>(actor); }
    Actor* getActor() const;
    // Adds the creature to the world at the position, which also becomes
    // its previous and home position.
    void placeInWorld(const Position& position);
    void setAdventureLevel(int levelIndex);
    int getStat(CharacterStat stat) const;
    void gainExperience(int monsterLevel, int kind, float multiplier);
    ItemBase* getItem(int group, int slot) const;
    InventoryBase* getInventory() const;
    void releaseFollowers();
    void addFollower(Entity* creature, int limit);
    // Where the creature would equip the item; NoEquipSlot for nowhere.
    int getEquipSlotFor(const ItemBase* item) const;
    void syncFromActor(Actor* creature);
    // Links the creature; unless skipped, it becomes a crew member of the
    // covenant with the recruit enhancement of its rank and class.
    void setActor(Actor* creature, bool skipSetUp);
    // A new creature from the record at level 1; with restore it takes the
    // record's skills and name seed. The caller places it in the world.
    Actor* createActor(Covenant* covenant, bool restore);
    void leaveWorld();
    void collectEnhancements();
    // The form the player's covenant sends its client.
    void writeOwnState(PackedData& data);
    // The form the client keeps in the character file; false, with the
    // stream marked failed and the record unchanged, for a damaged record.
    bool readCharacterRecord(PackedData& data);
    void recordFight(bool won);
    void chooseAdventureLevel(int offset);
    int getAdventureLevel(bool choose);

    SafePtr<Actor> actor;
    int covenantIndex = -1;
    bool inParty = false;
    int adventureLevel = -1;
    int wins = 0;
    int losses = 0;
    bool hero = false;

  protected:
    InventoryBase* makeInventory() const override;

  private:
    Covenant* getCovenant() const;
};
