#pragma once
// The record of a covenant's hired crew member that both sides share: what
// is needed to make its creature again (monster type, statistics,
// inventory, enhancement and skill entries, the seed of its random name).
// The server's Recruit adds the link to the creature in the world; the
// derived class makes the inventory.
//
// Entries are kept as database ids; -1 stands for an entry that was not
// found. The world save carries them by entry name.
#include "core/Containers.h"
#include "core/Stats.h"
#include "core/String.h"

class InventoryBase;
class MonsterType;
class PackedData;

class RecruitBase {
  public:
    // The CharacterStat values a record keeps (BaseStrength to ItemDps).
    static constexpr int RecordStatCount = 158;

    RecruitBase();
    RecruitBase(const RecruitBase&) = delete;
    RecruitBase& operator=(const RecruitBase&) = delete;
    // Deletes the inventory.
    virtual ~RecruitBase();

    // The world save form.
    virtual void write(PackedData& data);
    // False, with the stream marked failed, a log line and the record
    // unchanged, when the record is short or a count cannot be real.
    virtual bool read(int version, PackedData& data);

    // The game rules' monster type of monsterEntryId; null when none.
    MonsterType* getMonsterType() const;
    // From the record's damage and attack speed; 0 unless all are above 0.
    float getDps() const;
    // -1 outside 0..getNumSkills()-1.
    int getSkillId(int index) const;
    int getNumSkills() const { return static_cast<int>(skills.size()); }

    Stats stats;
    InventoryBase* inventory = nullptr; // owned
    Array<int> enhancements;            // entry ids
    Array<int> skills;                  // entry ids, -1 for one not found
    int monsterEntryId = -1;
    int nameSeed = 0;

  protected:
    // The world save form as read, before it replaces the record.
    struct SavedRecord {
        SavedRecord();
        ~SavedRecord();
        String monsterName;
        Stats stats;
        InventoryBase* inventory = nullptr; // owned until applied
        Array<int> enhancements;
        unsigned nameSeed = 0;
        Array<int> skills;
    };
    // An empty inventory of the side's class; a record is read into a new
    // one so that a refused record leaves the old one as it was.
    virtual InventoryBase* makeInventory() const;
    // False, with the stream marked failed, when the record is short or a
    // count cannot be real; nothing of the record changes.
    bool readSaved(int version, PackedData& data, SavedRecord& saved) const;
    void applySaved(SavedRecord& saved);
};
