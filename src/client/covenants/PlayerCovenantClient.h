#pragma once
// PlayerCovenantClient: the local player's own covenant as the client sees
// it. The client object makes one with the character when the rules use
// covenants; every snapshot then carries the covenant's own record, written
// by the server's player covenant, which this class reads.
//
// Least form: the record is read in full and its values stored (name, home,
// index, inventory, recruits, totals, money, raid state, lifestone, recruit
// candidate). Still to come with the covenant screens: the history, trade
// offers, statements, alarms and warnings, and the covenant's files and
// join data (the ClientPlayerCovenant defaults stand for those).
//
// The record is outside input: it is read whole into a PlayerCovenantRecord
// with every count and index checked, and only a whole record is applied.
#include <memory>

#include "client/ClientPlayer.h"
#include "client/covenants/RecruitClient.h"
#include "core/Containers.h"
#include "core/SafeClass.h"
#include "core/Stats.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/items/InventoryBase.h"

// One covenant record in the order the server's writer sends it.
struct PlayerCovenantRecord {
    static constexpr int funStatCount = 4;

    struct Recruit {
        int slot = -1;
        std::unique_ptr<RecruitClient> recruit;
    };

    String name;
    Position home;
    int covenantIndex = -1;
    std::unique_ptr<InventoryBase> inventory;
    int numRecruits = 0;
    // Slots outside the client's table are read and left out.
    Array<Recruit> recruits;
    int funStats[funStatCount] = {};
    int maxNpcs = 0;
    int maxLifeStone = 0;
    int money = 0;
    bool destroyed = false;
    bool raided = false;
    bool underAttack = false;
    bool raiding = false;
    int raidTargetIndex = -1;
    int health = 0;
    int maxHealth = 0;
    // Null when the player targets no one it could recruit.
    std::unique_ptr<RecruitClient> candidate;
};

class PlayerCovenantClient : public CovenantBase, public ClientPlayerCovenant, public SafeClass {
  public:
    // Sized to the rules' "MaxRecruits".
    PlayerCovenantClient();
    ~PlayerCovenantClient() override;

    // Reads one record and stores it; false (the stream marked failed and
    // the covenant unchanged) for a record that breaks a bound.
    bool readPackedData(PackedData& data);
    // The two halves: reading checks every count and index; apply stores.
    bool readRecord(PackedData& data, PlayerCovenantRecord& out) const;
    void applyRecord(PlayerCovenantRecord& record);

    // Null for an empty slot or one outside the table.
    RecruitClient* getRecruit(int slot) const;
    // The covenant's name, not the database entry's.
    using CovenantBase::getName;

    // ---- ClientPlayerCovenant ----
    int getIndex() override { return covenantIndex; }
    void setName(const String& value) override { name = value; }
    int getRecruitSlotCount() override { return static_cast<int>(recruits.size()); }
    bool isRecruitSlotEmpty(int slot) override { return getRecruit(slot) == nullptr; }
    int findRecruitIndex(int entityIndex) override;

    // ---- Fields, in order ----
    // All-time totals of the character, and the values last received.
    Stats funStatTotals;
    Stats funStatsReceived;
    Array<std::unique_ptr<RecruitClient>> recruits;
    std::unique_ptr<RecruitClient> recruitCandidate;
    bool raided = false;
    bool underAttack = false;
    bool raiding = false;
};
