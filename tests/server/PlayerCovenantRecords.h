/*
 * Plain structs with ready defaults are packed into, or filled from, a PackedData one field at a
 * time. writeCovenantJoinData writes a join record and hands its recruits to writeRecruitJoinData;
 * readOwnCovenantState takes a state message apart and uses readRecruitOwnState for the crew and
 * the candidate. The stream holds no field names, so order and width are the contract: one field
 * moved or dropped shifts whatever follows it. The two recruit forms differ, since the state form
 * has an entity number after the inventory, so a written join record can't be checked with the
 * state reader.
 */
#pragma once
// The client's side of the players' covenant records, as small as the tests
// need it: the covenant part of Connect written in the client's order, and
// the own-covenant state read back in the order the client reads it.
#include <climits>
#include <vector>

#include "core/PackedData.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "shared/covenants/RecruitBase.h"

// One recruit's join data (the character form of its record).
struct RecruitJoinData {
    int monsterId = -1;
    int level = 1;
    std::vector<int> enhancements;
    std::vector<int> skills;
    // One statistic set to a value of the test's choice (-1: none).
    int stat = -1;
    int statValue = 0;
};

// The statistics go out as a full table in index order, zero except for the level and the one the
// test picked. The test's pick is looked at first, so stat = StatLevel with statValue = 99 sends
// 99 and ignores level.
inline void writeRecruitJoinData(PackedData& data, const RecruitJoinData& recruit)
{
    data.writeInt(recruit.monsterId, 32);
    for (int i = 0; i < RecruitBase::RecordStatCount; ++i)
        data.writeInt(i == recruit.stat ? recruit.statValue : i == StatLevel ? recruit.level : 0, 32);
    Inventory().writeData(data, false);
    data.writeInt(static_cast<int>(recruit.enhancements.size()), 32);
    for (int id : recruit.enhancements)
        data.writeInt(id, 32);
    data.writeUnsigned(77, 32);
    data.writeInt(static_cast<int>(recruit.skills.size()), 32);
    for (int id : recruit.skills)
        data.writeInt(id, 32);
}

// The covenant part of Connect.
struct CovenantJoinData {
    struct Placed {
        int place = 0;
        RecruitJoinData recruit;
    };
    String name = "Drifters";
    // Borrowed, not owned: the inventory must outlive the call that writes the record.
    const Inventory* inventory = nullptr; // null: none loaded
    bool characterLoaded = false;
    std::vector<Placed> recruits;
    // A set count is sent as it stands, even when it disagrees with the records that follow, so a
    // test can announce 5 recruits and send one. The marker is INT_MIN so that -1 and 0 remain
    // usable values.
    int count = INT_MIN; // INT_MIN: the number of recruits
    int stats[CovenantStatCount] = {};
    int health = 40;
    int maxHealth = 100;
};

inline void writeCovenantJoinData(PackedData& data, const CovenantJoinData& record)
{
    data.writeString(record.name);
    data.writeBool(record.inventory != nullptr);
    if (record.inventory)
        record.inventory->writeData(data, false);
    data.writeBool(record.characterLoaded);
    // Without a character the record ends here. Count, recruits, statistics and both health values
    // are left out, whatever the struct holds.
    if (!record.characterLoaded)
        return;
    data.writeInt(record.count != INT_MIN ? record.count : static_cast<int>(record.recruits.size()), 32);
    for (const CovenantJoinData::Placed& placed : record.recruits) {
        data.writeInt(placed.place, 32);
        writeRecruitJoinData(data, placed.recruit);
    }
    for (int stat : record.stats)
        data.writeInt(stat, 32);
    data.writeInt(record.health, 32);
    data.writeInt(record.maxHealth, 32);
}

// The own-covenant state as the client's mirror reads it.
struct OwnCovenantState {
    struct Recruit {
        int place = -1;
        int monsterId = -1;
        int level = 0;
        int entityNumber = -1;
    };
    String name;
    int homeLevel = 0;
    float homeX = 0.0f;
    float homeY = 0.0f;
    int covenantIndex = -1;
    Inventory inventory;
    std::vector<Recruit> recruits;
    int funStats[4] = {};
    int maxNpcs = 0;
    int maxLifestone = 0;
    int money = 0;
    bool destroyed = false;
    bool raided = false;
    bool underAttack = false;
    bool raiding = false;
    int raidTarget = -1;
    int health = 0;
    int maxHealth = 0;
    bool hasCandidate = false;
    Recruit candidate;
};

inline bool readRecruitOwnState(PackedData& data, OwnCovenantState::Recruit& out)
{
    out.monsterId = data.readInt(32);
    for (int i = 0; i < RecruitBase::RecordStatCount; ++i) {
        const int value = data.readInt(32);
        if (i == StatLevel)
            out.level = value;
    }
    Inventory items;
    if (!items.readData(data, true, false, GameRules::saveVersion))
        return false;
    out.entityNumber = data.readInt(32);
    // The count is read once, in the loop's first part, and then runs down. A zero or negative
    // count reads nothing, and the failure check keeps a damaged large count from spinning on
    // after the data has run out.
    for (int i = data.readInt(32); i > 0 && !data.hasFailed(); --i)
        data.readInt(32);
    data.readUnsigned(32);
    for (int i = data.readInt(32); i > 0 && !data.hasFailed(); --i)
        data.readInt(32);
    return !data.hasFailed();
}

// Expects a fresh out, because recruits are appended to the list. On false, the fields read up to
// that point stay filled in.
inline bool readOwnCovenantState(PackedData& data, OwnCovenantState& out)
{
    out.name = data.readString();
    out.homeLevel = data.readInt(32);
    out.homeX = data.readFloat();
    out.homeY = data.readFloat();
    out.covenantIndex = data.readInt(32);
    if (!out.inventory.readData(data, true, false, GameRules::saveVersion))
        return false;
    const int count = data.readInt(32);
    for (int i = 0; i < count && !data.hasFailed(); ++i) {
        OwnCovenantState::Recruit recruit;
        recruit.place = data.readInt(32);
        if (!readRecruitOwnState(data, recruit))
            return false;
        out.recruits.push_back(recruit);
    }
    for (int& stat : out.funStats)
        stat = data.readInt(32);
    out.maxNpcs = data.readInt(32);
    out.maxLifestone = data.readInt(32);
    out.money = data.readInt(32);
    out.destroyed = data.readBool();
    out.raided = data.readBool();
    out.underAttack = data.readBool();
    out.raiding = data.readBool();
    out.raidTarget = data.readInt(32);
    out.health = data.readInt(32);
    out.maxHealth = data.readInt(32);
    out.hasCandidate = data.readBool();
    // The candidate has no place in the stream, so candidate.place keeps its -1.
    if (out.hasCandidate && !readRecruitOwnState(data, out.candidate))
        return false;
    return !data.hasFailed();
}
