#include "client/covenants/PlayerCovenantClient.h"

#include <algorithm>
#include <utility>

#include "client/items/InventoryClient.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"

namespace {

bool isCovenantOrNone(int value)
{
    return value >= -1 && value < CovenantBase::MaxCovenants;
}

// The least a recruit's record takes: its slot, its type and its
// statistics, each at least a short 32-bit value.
uint32_t leastRecruitBits(const PackedData& data)
{
    return static_cast<uint32_t>(2 + RecruitBase::RecordStatCount) * (data.bitMode ? 17u : 32u);
}

bool refuse(PackedData& data, const char* why)
{
    logWarning(formatString("Player covenant record refused: %s\n", why));
    data.markFailed();
    return false;
}

} // namespace

PlayerCovenantClient::PlayerCovenantClient()
{
    inventory = new InventoryClient();
    playerControlled = true;
    recruits.resize(static_cast<size_t>(std::max(0, getMaxRecruits())));
    funStatTotals.setSize(PlayerCovenantRecord::funStatCount);
    funStatsReceived.setSize(PlayerCovenantRecord::funStatCount);
    recruitCandidate = std::make_unique<RecruitClient>();
    setDefinition("RacePlayer");
}

PlayerCovenantClient::~PlayerCovenantClient() = default;

bool PlayerCovenantClient::readPackedData(PackedData& data)
{
    PlayerCovenantRecord record;
    if (!readRecord(data, record))
        return false;
    applyRecord(record);
    return true;
}

bool PlayerCovenantClient::readRecord(PackedData& data, PlayerCovenantRecord& out) const
{
    PlayerCovenantRecord record;
    record.name = data.readString();
    record.home = readPosition(data);
    record.covenantIndex = data.readInt(32);
    if (data.hasFailed())
        return refuse(data, "the record ends early");
    if (!isCovenantOrNone(record.covenantIndex))
        return refuse(data, "a covenant index outside the table");
    record.inventory = std::make_unique<InventoryClient>();
    if (!record.inventory->readData(data, true, false, GameRules::saveVersion))
        return refuse(data, "a damaged inventory");

    record.numRecruits = data.readInt(32);
    if (data.hasFailed() || record.numRecruits < 0 ||
        static_cast<uint64_t>(record.numRecruits) * leastRecruitBits(data) > data.getRemainingBits())
        return refuse(data, "a recruit count the data cannot hold");
    for (int n = 0; n < record.numRecruits; ++n) {
        PlayerCovenantRecord::Recruit entry;
        entry.slot = data.readInt(32);
        entry.recruit = std::make_unique<RecruitClient>();
        if (!entry.recruit->readPackedData(data))
            return refuse(data, "a damaged recruit");
        const bool inTable = entry.slot >= 0 && entry.slot < static_cast<int>(recruits.size());
        const bool repeated =
            std::any_of(record.recruits.begin(), record.recruits.end(),
                        [&](const PlayerCovenantRecord::Recruit& r) { return r.slot == entry.slot; });
        if (repeated)
            return refuse(data, "a recruit slot sent twice");
        // The record stays in step; a slot the table lacks is left out.
        if (inTable)
            record.recruits.push_back(std::move(entry));
    }

    for (int& value : record.funStats)
        value = data.readInt(32);
    record.maxNpcs = data.readInt(32);
    record.maxLifeStone = data.readInt(32);
    record.money = data.readInt(32);
    record.destroyed = data.readBool();
    record.raided = data.readBool();
    record.underAttack = data.readBool();
    record.raiding = data.readBool();
    record.raidTargetIndex = data.readInt(32);
    record.health = data.readInt(32);
    record.maxHealth = data.readInt(32);
    const bool hasCandidate = data.readBool();
    if (data.hasFailed())
        return refuse(data, "the record ends early");
    if (!isCovenantOrNone(record.raidTargetIndex))
        return refuse(data, "a raid target outside the table");
    if (hasCandidate) {
        record.candidate = std::make_unique<RecruitClient>();
        if (!record.candidate->readPackedData(data))
            return refuse(data, "a damaged recruit candidate");
    }
    out = std::move(record);
    return true;
}

void PlayerCovenantClient::applyRecord(PlayerCovenantRecord& record)
{
    name = record.name;
    position = record.home;
    covenantIndex = record.covenantIndex;
    delete inventory;
    inventory = record.inventory.release();

    numRecruits = record.numRecruits;
    for (const std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit)
            recruit->stale = true;
    for (PlayerCovenantRecord::Recruit& entry : record.recruits) {
        std::unique_ptr<RecruitClient>& place = recruits[static_cast<size_t>(entry.slot)];
        if (place)
            place->takeRecord(*entry.recruit);
        else
            place = std::move(entry.recruit);
        place->stale = false;
    }
    for (std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit && recruit->stale)
            recruit.reset();

    // The totals follow every change the server reports, across worlds.
    for (int i = 0; i < PlayerCovenantRecord::funStatCount; ++i) {
        const int change = record.funStats[i] - funStatsReceived.get(i);
        if (change != 0) {
            funStatTotals.set(i, funStatTotals.get(i) + change);
            funStatsReceived.set(i, record.funStats[i]);
        }
    }
    setStat(CovenantStatMaxNPCs, record.maxNpcs);
    setStat(CovenantStatMaxLifeStone, record.maxLifeStone);
    setStat(CovenantStatMoney, record.money);
    destroyed = record.destroyed;
    raided = record.raided;
    underAttack = record.underAttack;
    raiding = record.raiding;
    raidTargetIndex = record.raidTargetIndex;
    setHealth(record.health);
    setMaxHealth(record.maxHealth);
    if (record.candidate)
        recruitCandidate->takeRecord(*record.candidate);
    else
        recruitCandidate->entityIndex = -1;
}

RecruitClient* PlayerCovenantClient::getRecruit(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(recruits.size()) ? recruits[static_cast<size_t>(slot)].get()
                                                                 : nullptr;
}

int PlayerCovenantClient::findRecruitIndex(int entityIndex)
{
    if (entityIndex == -1)
        return -1;
    for (int slot = 0; slot < static_cast<int>(recruits.size()); ++slot)
        if (RecruitClient* recruit = getRecruit(slot))
            if (recruit->entityIndex == entityIndex)
                return slot;
    return -1;
}
