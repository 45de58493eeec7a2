#include "client/covenants/CovenantClient.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/RecordCounts.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"

namespace {

// The relation at or below which a fall shows the "LowRelation" hint.
const float lowRelation = 45.0f;

bool isTreaty(int value)
{
    return value >= CovenantTreatyUnknown && value <= CovenantTreatyAlliance;
}

bool isTradeRoute(int value)
{
    return value >= TradeRouteNone && value < TradeRouteCount;
}

// -1 (none) or a covenant index.
bool isCovenantOrNone(int value)
{
    return value >= -1 && value < CovenantBase::MaxCovenants;
}

bool refuse(PackedData& data, const char* what)
{
    logWarning(formatString("CovenantClient: record refused: %s\n", what));
    data.markFailed();
    return false;
}

void readTime(PackedData& data, Time& out)
{
    out.readPacked(data);
}

bool readRelations(PackedData& data, Array<CovenantClientRecord::Relation>& out)
{
    const int count = readRecordCount(data, CovenantBase::MaxCovenants, 1);
    if (count < 0)
        return false;
    out.resize(static_cast<size_t>(count));
    for (CovenantClientRecord::Relation& relation : out) {
        relation.relation = data.readFloat();
        relation.treaty = data.readInt(32);
        relation.tradeRoute = data.readInt(32);
        readTime(data, relation.tradeRouteTime);
        if (!std::isfinite(relation.relation) || !isTreaty(relation.treaty) ||
            !isTradeRoute(relation.tradeRoute))
            return false;
    }
    data.readObjectEnd();
    return true;
}

bool readTraits(PackedData& data, Array<int>& out)
{
    const int known = gGameRules ? gGameRules->getNumCovenantTraits() : 0;
    const int count = readRecordCount(data, known, 1);
    if (count < 0)
        return false;
    out.resize(static_cast<size_t>(count));
    for (int& trait : out) {
        trait = data.readInt(32);
        if (trait < 0 || trait >= known)
            return false;
    }
    data.readObjectEnd();
    return true;
}

bool readOtherTreaties(PackedData& data, Array<CovenantThirdPartyTreaty>& out)
{
    const int count = readRecordCount(data, CovenantClient::maxOtherTreaties, 1);
    if (count < 0)
        return false;
    out.resize(static_cast<size_t>(count));
    for (CovenantThirdPartyTreaty& treaty : out) {
        treaty.covenantA = data.readInt(32);
        treaty.covenantB = data.readInt(32);
        treaty.treaty = data.readInt(32);
        readTime(data, treaty.time);
        treaty.known = data.readBool();
        treaty.paid = data.readBool();
        if (!isCovenantOrNone(treaty.covenantA) || !isCovenantOrNone(treaty.covenantB) ||
            !isTreaty(treaty.treaty))
            return false;
    }
    data.readObjectEnd();
    return true;
}

} // namespace

bool CovenantClient::readPackedData(PackedData& data)
{
    CovenantClientRecord record;
    if (!readRecord(data, record))
        return false;
    applyRecord(record);
    return true;
}

bool CovenantClient::readRecord(PackedData& data, CovenantClientRecord& out)
{
    CovenantClientRecord record;
    record.definitionIndex = data.readInt(32);
    record.name = data.readString();
    record.position.level = data.readInt(32);
    record.position.x = data.readFloat();
    record.position.y = data.readFloat();
    record.destroyed = data.readBool();
    record.destroyedById = data.readInt(32);
    for (int& component : record.influence)
        component = data.readInt(32);
    record.guardCosts = data.readInt(32);
    for (int* stat : {&record.people, &record.items, &record.lifeStone, &record.house, &record.money})
        *stat = data.readInt(32);
    record.level = data.readInt(32);
    record.health = data.readInt(32);
    record.maxHealth = data.readInt(32);
    if (!readRelations(data, record.relations))
        return refuse(data, "relations");
    record.adventureLevelIndex = data.readInt(32);
    if (!readTraits(data, record.traits))
        return refuse(data, "traits");
    record.tradeMoney = data.readInt(32);
    record.beingRaided = data.readBool();
    record.raidTargetIndex = data.readInt(32);
    if (!isCovenantOrNone(record.raidTargetIndex))
        return refuse(data, "raid target");
    data.readIntArray(record.offeredQuests);
    if (record.offeredQuests.size() > static_cast<size_t>(maxOfferedQuests))
        return refuse(data, "quest list");
    record.numPlanets = data.readInt(32);
    record.numOtherMembers = data.readInt(32);
    for (int& id : record.offeredItemIds)
        id = data.readInt(32);
    if (!readOtherTreaties(data, record.otherTreaties))
        return refuse(data, "treaties between other covenants");
    if (data.hasFailed())
        return refuse(data, "data ended early");
    out = std::move(record);
    return true;
}

void CovenantClient::applyRecord(const CovenantClientRecord& record)
{
    setDefinitionIndex(record.definitionIndex);
    name = record.name;
    position = record.position;
    if (initialized && !destroyed && record.destroyed)
        ++destroyedSoundRequests;
    destroyed = record.destroyed;
    destroyedByEntry = gDatabase ? gDatabase->getEntry(record.destroyedById) : nullptr;
    int total = 0;
    for (int component = 0; component < CovenantInfluenceComponentCount; ++component) {
        setInfluenceComponent(static_cast<CovenantInfluenceComponent>(component),
                              record.influence[component]);
        total += record.influence[component];
    }
    setStat(CovenantStatAbsoluteInfluence, total);
    setStat(CovenantStatGuardCosts, record.guardCosts);
    setStat(CovenantStatPeople, record.people);
    setStat(CovenantStatItems, record.items);
    setStat(CovenantStatLifeStone, record.lifeStone);
    setStat(CovenantStatHouse, record.house);
    setStat(CovenantStatMoney, record.money);
    level = record.level;
    setHealth(record.health);
    setMaxHealth(record.maxHealth);
    applyRelations(record.relations);
    adventureLevelIndex = record.adventureLevelIndex;
    traits.clear();
    for (int trait : record.traits)
        if (CovenantTrait* found = gGameRules ? gGameRules->getCovenantTrait(trait) : nullptr)
            traits.push_back(found);
    money = record.tradeMoney;
    beingRaided = record.beingRaided;
    raidTargetIndex = record.raidTargetIndex;
    offeredQuests = record.offeredQuests;
    numPlanets = record.numPlanets;
    numOtherMembers = record.numOtherMembers;
    for (int slot = 0; slot < offeredItemSlots; ++slot)
        setOfferedItem(slot, gDatabase ? gDatabase->getEntry(record.offeredItemIds[slot]) : nullptr);
    otherTreaties = record.otherTreaties;
    initialized = true;
}

void CovenantClient::applyRelations(const Array<CovenantClientRecord::Relation>& list)
{
    const CovenantClient* last = gGameClient ? gGameClient->getLastCovenant() : nullptr;
    const int highest = last ? last->covenantIndex : -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const CovenantClientRecord::Relation& relation = list[static_cast<size_t>(i)];
        const float before = getRelation(i);
        setRelation(i, relation.relation);
        if (before > lowRelation && getRelation(i) <= lowRelation && i == highest && i != covenantIndex)
            getEntityClientHost().showHint("LowRelation");
        setTreaty(i, relation.treaty);
        setTradeRoute(i, relation.tradeRoute, relation.tradeRouteTime);
    }
}

DatabaseEntry* CovenantClient::getOfferedItemEntry(int slot) const
{
    return slot >= 0 && slot < offeredItemSlots ? offeredItemEntries[slot] : nullptr;
}

void CovenantClient::setOfferedItem(int slot, DatabaseEntry* entry)
{
    // The item object for the slot is made once the client's items exist.
    if (slot < 0 || slot >= offeredItemSlots || !entry)
        return;
    offeredItemEntries[slot] = entry;
}

int CovenantClient::getOfferedQuest(int i) const
{
    return i >= 0 && i < getNumOfferedQuests() ? offeredQuests[static_cast<size_t>(i)] : -1;
}

bool CovenantClient::offersQuest(int questIndex) const
{
    return std::find(offeredQuests.begin(), offeredQuests.end(), questIndex) != offeredQuests.end();
}

const CovenantThirdPartyTreaty* CovenantClient::getOtherTreaty(int i) const
{
    return i >= 0 && i < static_cast<int>(otherTreaties.size()) ? &otherTreaties[static_cast<size_t>(i)]
                                                                : nullptr;
}
