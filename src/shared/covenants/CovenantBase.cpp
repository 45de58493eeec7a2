/*
 * Keeps one covenant's side of its dealings with the others: relation, treaty and trade route per
 * partner, plus its statistics and definition. Partner records are indexed by covenant index and
 * created on demand, even by getters, and this object owns them. Changing a treaty or route stores
 * it first and then calls a hook that does nothing here. Powers and influence components are views
 * into the one stats array, from which influence, taxes and income are worked out. Definition
 * look-ups fall back to neutral values while no definition is set, and the list functions at the
 * end pack treaties and routes and check them on reading.
 */
#include "shared/covenants/CovenantBase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/PackedData.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "shared/items/InventoryBase.h"

namespace {

// The statistic each power is kept in.
const CovenantStat powerStats[CovenantPowerCount] = {CovenantStatHouse, CovenantStatAbsoluteInfluence,
                                                     CovenantStatPeople, CovenantStatItems,
                                                     CovenantStatLifeStone};

// Indexed by CovenantInfluenceComponent, so the order here must follow that enum.
const CovenantStat influenceStats[CovenantInfluenceComponentCount] = {
    CovenantStatInfluenceAdventure, CovenantStatInfluenceCompetition, CovenantStatInfluenceWorld,
    CovenantStatInfluenceTransferred};

// Keeps relations within 0 to 100. With the constant as first argument of std::max, a NaN also
// ends up as 0.
float clampRelation(float value)
{
    return std::min(100.0f, std::max(0.0f, value));
}

} // namespace

CovenantBase::CovenantBase()
{
    stats[CovenantStatMaxNPCs] = 4;
    stats[CovenantStatMaxLifeStone] = 100;
}

// The inventory and the relation records belong to this object, so neither may be deleted
// elsewhere while it still points to them.
CovenantBase::~CovenantBase()
{
    delete inventory;
    clearRelations();
}

// ---- Virtual operations ----

void CovenantBase::setDefinition(const String& definitionName)
{
    setDefinitionIndex(gGameRules ? gGameRules->getCovenantDefinitionIndex(definitionName) : -1);
}

// The index is kept even when no definition is found for it, so a set definitionIndex does not
// prove that definition is non-null.
void CovenantBase::setDefinitionIndex(int index)
{
    definitionIndex = index;
    definition = gGameRules ? gGameRules->getCovenantDefinition(index) : nullptr;
}

// Changes this covenant's record only; the other side keeps its own. With a cap of 60, 50 + 20
// ends at 60, 70 + 5 stays at 70, and 70 - 20 gives 50, as a loss ignores the cap.
void CovenantBase::changeRelation(CovenantBase* other, float amount)
{
    if (!other || !ensureRelation(other->covenantIndex))
        return;
    const float cap = getMaxRelation(other);
    CovenantRelationship* record = relations[other->covenantIndex];
    const float current = record->relation;
    float result = current + amount;
    // A rise never lifts the relation past the cap, nor lowers one that
    // already stands above it.
    if (amount > 0.0f && result > cap)
        result = current > cap ? current : cap;
    record->relation = clampRelation(result);
}

// Called by setTreaty once the record holds the new treaty, so an override that reads it back sees
// the new state.
void CovenantBase::onTreatyChanged(int, CovenantTreaty) {}

void CovenantBase::onTradeRouteChanged(int, TradeRoute) {}

// Without rules or with useTaxes off the income is 0, and guard costs are not charged either.
// Otherwise taxes of 500, routes worth 120 and guard costs of 80 give 540. Taxes are worked out
// once and handed to each route as its base.
int CovenantBase::getIncome() const
{
    if (!gGameRules || !gGameRules->useTaxes)
        return 0;
    const int taxes = getTaxes();
    int routes = 0;
    for (int i = 0; i < getNumRelations(); ++i) {
        const CovenantRelationship* record = relations[i];
        if (record->tradeRoute != TradeRouteNone)
            routes += getTradeRouteIncome(taxes, i, static_cast<TradeRoute>(record->tradeRoute),
                                          record->tradeRouteTime);
    }
    return taxes + routes - getGuardCosts();
}

// Routes earn nothing in this class; getIncome and getTradeRouteIncomeWith both pass through here,
// so an override changes both.
int CovenantBase::getTradeRouteIncome(int, int, TradeRoute, const Time&) const
{
    return 0;
}

// ---- Relations and treaties ----

bool CovenantBase::ensureRelation(int index) const
{
    // As unsigned, a negative index becomes a huge number, so one comparison rejects both ends of
    // the range.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(MaxCovenants))
        return false;
    // Fills every gap up to index: asking for 5 on an empty list creates six records, so no entry
    // below the list's length is null. This happens in a const method, so even a getter can
    // lengthen the list, and a range loop over relations must not call one. Pointers to records
    // survive the growth, as the list holds only pointers.
    while (getNumRelations() <= index)
        relations.push_back(new CovenantRelationship());
    return true;
}

CovenantRelationship* CovenantBase::relationAt(int index) const
{
    return ensureRelation(index) ? relations[index] : nullptr;
}

float CovenantBase::getRelation(int index) const
{
    const CovenantRelationship* record = relationAt(index);
    return record ? record->relation : 0.0f;
}

void CovenantBase::setRelation(int index, float value)
{
    if (CovenantRelationship* record = relationAt(index))
        record->relation = clampRelation(value);
}

// The names come from this covenant's own definition, so two partners can describe the same
// relation value differently.
String CovenantBase::getMood(int index) const
{
    const CovenantRelationship* record = relationAt(index);
    return record && definition ? definition->getMoodName(record->relation) : String();
}

// An index outside the range answers peace, so isEnemy, isAllied and hasPact all come out false
// for it.
int CovenantBase::getTreaty(int index) const
{
    const CovenantRelationship* record = relationAt(index);
    return record ? record->treaty : CovenantTreatyPeace;
}

// A null covenant becomes index -1 and so also answers peace.
int CovenantBase::getTreaty(const CovenantBase* other) const
{
    return getTreaty(other ? other->covenantIndex : -1);
}

Time CovenantBase::getTreatyTime(int index) const
{
    const CovenantRelationship* record = relationAt(index);
    return record ? record->treatyTime : Time();
}

int CovenantBase::getTradeRoute(int index) const
{
    const CovenantRelationship* record = relationAt(index);
    return record ? record->tradeRoute : TradeRouteNone;
}

Time CovenantBase::getTradeRouteTime(int index) const
{
    const CovenantRelationship* record = relationAt(index);
    return record ? record->tradeRouteTime : Time();
}

// Resets the treaty time to a default Time and calls the hook.
void CovenantBase::setTreaty(int index, int treaty)
{
    setTreaty(index, treaty, Time(), false);
}

void CovenantBase::setTreaty(int index, int treaty, const Time& time, bool silent)
{
    CovenantRelationship* record = relationAt(index);
    // Setting the treaty already in force does nothing at all: the stored time is not renewed and
    // the hook is not called.
    if (!record || record->treaty == treaty)
        return;
    record->treaty = treaty;
    record->treatyTime = time;
    // Silent changes the record without the hook, for callers that must not trigger its effects.
    if (!silent)
        onTreatyChanged(index, static_cast<CovenantTreaty>(treaty));
}

void CovenantBase::setTradeRoute(int index, int route)
{
    setTradeRoute(index, route, Time());
}

// Works like setTreaty but has no silent form: each real change calls the hook, and repeating the
// current route keeps its old time.
void CovenantBase::setTradeRoute(int index, int route, const Time& time)
{
    CovenantRelationship* record = relationAt(index);
    if (!record || record->tradeRoute == route)
        return;
    record->tradeRoute = route;
    record->tradeRouteTime = time;
    onTradeRouteChanged(index, static_cast<TradeRoute>(route));
}

// Tests the list's length itself instead of using relationAt, so asking creates no records. A
// partner past the end counts as not met, and so does the covenant itself until the list reaches
// its own index.
bool CovenantBase::hasMet(int index) const
{
    if (index < 0 || index >= getNumRelations())
        return false;
    return index == covenantIndex || relations[index]->treaty != CovenantTreatyUnknown;
}

bool CovenantBase::hasMet(const CovenantBase* other) const
{
    return other && hasMet(other->covenantIndex);
}

// The list is emptied along with the records, so no stale pointers remain; a later getter starts
// again with fresh records.
void CovenantBase::clearRelations()
{
    for (CovenantRelationship* record : relations)
        delete record;
    relations.clear();
}

// Looks at this covenant's destroyed flag only; whether the partner is destroyed is left to the
// caller.
bool CovenantBase::isAllied(int index) const
{
    if (destroyed)
        return false;
    const int treaty = getTreaty(index);
    return treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance;
}

bool CovenantBase::hasPact(int index) const
{
    if (destroyed)
        return false;
    const int treaty = getTreaty(index);
    return treaty == CovenantTreatyNonAggressionPact || treaty == CovenantTreatyMutualProtectionPact ||
           treaty == CovenantTreatyAlliance;
}

// The destroyed test is repeated here because getTradeRoute does not make it, and a destroyed
// covenant may still have a route on record.
bool CovenantBase::hasPactOrTradeRoute(int index) const
{
    return !destroyed && (hasPact(index) || getTradeRoute(index) != TradeRouteNone);
}

bool CovenantBase::isEnemy(int index, bool countCeasefire) const
{
    // A covenant is never its own enemy, whatever its own record says.
    if (destroyed || index == covenantIndex)
        return false;
    const int treaty = getTreaty(index);
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid ||
           (countCeasefire && treaty == CovenantTreatyCeasefire);
}

// A ceasefire does not count as hostile in this form.
bool CovenantBase::isEnemy(const CovenantBase* other) const
{
    return other && isEnemy(other->covenantIndex, false);
}

// Reads existing records only, creates none, and ignores both ceasefires and the destroyed flag.
bool CovenantBase::isAtWar() const
{
    for (const CovenantRelationship* record : relations)
        if (record->treaty == CovenantTreatyWar || record->treaty == CovenantTreatyRaid)
            return true;
    return false;
}

// Treats level as the least treaty required. The ranking is spelled out case by case, so it does
// not depend on the enum's numbers: a mutual protection pact meets the non-aggression level, but
// not the reverse. A ceasefire is not in the friendly set and meets only CovenantTreatyNone.
bool CovenantBase::treatyMeetsLevel(int treaty, int level)
{
    const bool friendly = treaty == CovenantTreatyPeace || treaty == CovenantTreatyNonAggressionPact ||
                          treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance;
    switch (level) {
    case CovenantTreatyNone:
        return treaty != CovenantTreatyUnknown;
    case CovenantTreatyPeace:
        return friendly;
    case CovenantTreatyWar:
        return friendly || treaty == CovenantTreatyWar;
    case CovenantTreatyRaid:
        return friendly || treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
    case CovenantTreatyNonAggressionPact:
        return treaty == CovenantTreatyNonAggressionPact || treaty == CovenantTreatyMutualProtectionPact ||
               treaty == CovenantTreatyAlliance;
    case CovenantTreatyMutualProtectionPact:
        return treaty == CovenantTreatyMutualProtectionPact || treaty == CovenantTreatyAlliance;
    case CovenantTreatyAlliance:
        return treaty == CovenantTreatyAlliance;
    // Unknown and ceasefire are no levels to be met, so they end here with false.
    default:
        return false;
    }
}

// Each treaty caps the relation a little above what the next one needs, leaving room to reach it
// but not to run far ahead. If a non-aggression pact needs 60 and the extra is 5, the cap without
// a pact is 65. The sum can exceed 100; changeRelation clamps its result afterwards.
float CovenantBase::getMaxRelation(const CovenantBase* other) const
{
    if (!other)
        return 0.0f;
    if (!definition || !other->definition)
        return 100.0f;
    const float extra = definition->maxRelationAboveMinNeeded;
    // Stands before the ancient rule and the switch, so war or raid sets the cap for ancient
    // covenants too.
    if (isEnemy(other->covenantIndex, false))
        return definition->getRelationForPeaceTreaty(CovenantDifficultyLevelVeryHard) + extra;
    // One-sided: only an ancient covenant facing one that is not ancient gets this fixed cap, and
    // no pact raises it.
    if (definition->ancient && !other->definition->ancient)
        return gGameRules ? gGameRules->ancientMaxRelation : 0.0f;
    switch (getTreaty(other->covenantIndex)) {
    case CovenantTreatyNonAggressionPact:
        return definition->getRelationForTreaty(CovenantTreatyMutualProtectionPact) + extra;
    case CovenantTreatyMutualProtectionPact:
        return definition->getRelationForTreaty(CovenantTreatyAlliance) + extra;
    case CovenantTreatyAlliance:
        return 100.0f;
    default:
        return definition->getRelationForTreaty(CovenantTreatyNonAggressionPact) + extra;
    }
}

// ---- Powers, statistics and money ----

int CovenantBase::getStat(int stat) const
{
    // An index out of range reads as 0 and, in setStat, is ignored, so neither touches memory
    // outside the array.
    return stat >= 0 && stat < CovenantStatCount ? stats[stat] : 0;
}

void CovenantBase::setStat(int stat, int value)
{
    if (stat >= 0 && stat < CovenantStatCount)
        stats[stat] = value;
}

int CovenantBase::getPower(CovenantPower power) const
{
    // The range test must come before the table look-up, since getStat checks only the statistic
    // taken from the table.
    return power >= 0 && power < CovenantPowerCount ? getStat(powerStats[power]) : 0;
}

void CovenantBase::setPower(CovenantPower power, int value)
{
    if (power >= 0 && power < CovenantPowerCount)
        setStat(powerStats[power], value);
}

int CovenantBase::getInfluenceComponent(CovenantInfluenceComponent component) const
{
    return component >= 0 && component < CovenantInfluenceComponentCount ? getStat(influenceStats[component])
                                                                         : 0;
}

// Writes the component alone; CovenantStatAbsoluteInfluence, which getPower reads, is not updated
// here.
void CovenantBase::setInfluenceComponent(CovenantInfluenceComponent component, int value)
{
    if (component >= 0 && component < CovenantInfluenceComponentCount)
        setStat(influenceStats[component], value);
}

int CovenantBase::getTotalPower() const
{
    float sum = 0.0f;
    for (int power = 0; power < CovenantPowerCount; ++power) {
        const float mult = gGameRules ? gGameRules->getCovenantPowerMult(power) : 0.0f;
        sum += static_cast<float>(getPower(static_cast<CovenantPower>(power))) * mult;
    }
    return static_cast<int>(std::floor(sum + 0.5f));
}

// A negative result from the rules counts as no tax, so this never lowers the income.
int CovenantBase::getTaxes() const
{
    return gGameRules ? std::max(0, gGameRules->getCovenantTax(getTotalInfluence())) : 0;
}

void CovenantBase::addMoney(int amount)
{
    // Uncapped, but a sum past the int range stops at its end.
    const int64_t sum = static_cast<int64_t>(stats[CovenantStatMoney]) + amount;
    // The sum is formed in 64 bits because int addition could overflow first: 2147483000 + 1000
    // ends at 2147483647. The explicit int64_t is needed as the arguments differ in type.
    stats[CovenantStatMoney] = static_cast<int>(std::min<int64_t>(
        std::numeric_limits<int>::max(), std::max<int64_t>(std::numeric_limits<int>::min(), sum)));
}

int CovenantBase::getMaxRecruits() const
{
    return gGameRules ? gGameRules->maxRecruits : 0;
}

// One partner's share of the routes in getIncome, but without its useTaxes test, so it can be
// non-zero while getIncome gives 0.
int CovenantBase::getTradeRouteIncomeWith(int index) const
{
    const int route = getTradeRoute(index);
    if (route == TradeRouteNone)
        return 0;
    return getTradeRouteIncome(getTaxes(), index, static_cast<TradeRoute>(route), getTradeRouteTime(index));
}

// ---- Definition look-ups ----

DatabaseEntry* CovenantBase::getDefinitionEntry() const
{
    return definition ? definition->getDatabaseEntry() : nullptr;
}

int CovenantBase::getColor() const
{
    return definition ? definition->color : 0;
}

bool CovenantBase::canGamble() const
{
    return definition && definition->canGamble;
}

bool CovenantBase::canReducePowerLoad() const
{
    return definition && definition->canReducePowerLoad;
}

bool CovenantBase::canEnhanceItem() const
{
    return definition && definition->canEnhanceItem;
}

bool CovenantBase::canIncreaseDurability() const
{
    return definition && definition->canIncreaseDurability;
}

bool CovenantBase::canCustomOrder() const
{
    return definition && definition->canCustomOrder;
}

bool CovenantBase::canOrderNewItem() const
{
    return definition && definition->canOrderNewItem;
}

bool CovenantBase::canOrderNewGoodsItem() const
{
    return definition && definition->canOrderNewGoodsItem;
}

bool CovenantBase::canOrderNewCrew() const
{
    return definition && definition->canOrderNewCrew;
}

bool CovenantBase::canOrderBomb() const
{
    return definition && definition->canOrderBomb;
}

bool CovenantBase::canHireSpy() const
{
    return definition && definition->canHireSpy;
}

bool CovenantBase::canRetrain() const
{
    return definition && definition->canRetrain;
}

bool CovenantBase::hasUndeadInfection() const
{
    return definition && definition->undeadInfection;
}

float CovenantBase::getRepairCostMult() const
{
    return definition ? definition->repairCostMult : 0.0f;
}

bool CovenantBase::isAncient() const
{
    return definition && definition->ancient;
}

bool CovenantBase::hasCovenantBehindBonuses() const
{
    return definition && definition->covenantBehindBonuses;
}

String CovenantBase::getMusic() const
{
    return definition ? definition->music : String();
}

String CovenantBase::getDefinitionName() const
{
    return definition ? definition->name : String();
}

String CovenantBase::getDefinitionShortName() const
{
    return definition ? definition->shortName : String();
}

String CovenantBase::getDescription() const
{
    return definition ? definition->desc : String();
}

// Relations stop at 100, so a definition rules out a treaty by asking for more than that; exactly
// 100 can still be reached. Without a definition no treaty is allowed.
bool CovenantBase::allowsTreaty(int treaty) const
{
    return definition && !(definition->getRelationForTreaty(treaty) > 100.0f);
}

// A name set on the covenant itself wins over the definition's.
String CovenantBase::getName() const
{
    return name.empty() ? getDefinitionName() : name;
}

// The definition's short name comes first, even when the covenant has a name of its own; then
// getName, with its own fallback.
String CovenantBase::getShortName() const
{
    const String shortName = getDefinitionShortName();
    return shortName.empty() ? getName() : shortName;
}

void CovenantBase::setDestroyedBy(const CovenantBase* destroyer)
{
    // Cleared first, so a null destroyer or one without a definition wipes an earlier entry. Only
    // the database entry is kept, never a pointer to the destroyer. The destroyed flag is not set
    // here.
    destroyedByEntry = nullptr;
    if (destroyer && destroyer->definition)
        destroyedByEntry = destroyer->definition->getDatabaseEntry();
}

// ---- Treaty and route lists ----

namespace {

// Writer and reader share this width; changing it changes the packed format for both.
const int listValueBits = 32;

// count, then each value; an index past the records gives fresh.
template <typename Field>
void writeRelationList(PackedData& data, const Array<CovenantRelationship*>& relations, int count, Field field,
                       int fresh)
{
    // A negative count is written as 0, since readRelationList would reject it.
    count = std::max(count, 0);
    data.writeInt(count, listValueBits);
    for (int i = 0; i < count; ++i)
        data.writeInt(i < static_cast<int>(relations.size()) ? relations[i]->*field : fresh, listValueBits);
}

// All or nothing: on failure the data is marked failed and values is left empty, so callers never
// get part of a list.
bool readRelationList(PackedData& data, Array<int>& values, int valueCount)
{
    values.clear();
    const int count = data.readInt(listValueBits);
    // The count is checked against the bits left before anything is allocated: 1000 values need
    // 32000 bits. The 64-bit product cannot overflow.
    if (data.hasFailed() || count < 0 ||
        static_cast<uint64_t>(count) * listValueBits > static_cast<uint64_t>(data.getRemainingBits())) {
        data.markFailed();
        return false;
    }
    values.assign(count, 0);
    for (int& value : values) {
        value = data.readInt(listValueBits);
        // A bad value only marks the data; the loop runs on and the check below discards the whole
        // list.
        if (value < 0 || value >= valueCount)
            data.markFailed();
    }
    if (data.hasFailed()) {
        values.clear();
        return false;
    }
    return true;
}

} // namespace

// The value for missing records comes from a default record, the same one ensureRelation would
// create, so writing the list need not create any.
void CovenantBase::writeTreatyList(PackedData& data, int count) const
{
    writeRelationList(data, relations, count, &CovenantRelationship::treaty, CovenantRelationship().treaty);
}

void CovenantBase::writeTradeRouteList(PackedData& data, int count) const
{
    writeRelationList(data, relations, count, &CovenantRelationship::tradeRoute, CovenantRelationship().tradeRoute);
}

// Accepts values from 0 up to, but not including, CovenantTreatyCount. It only fills the array;
// the caller applies it to the relations.
bool CovenantBase::readTreatyList(PackedData& data, Array<int>& treaties)
{
    return readRelationList(data, treaties, CovenantTreatyCount);
}

bool CovenantBase::readTradeRouteList(PackedData& data, Array<int>& routes)
{
    return readRelationList(data, routes, TradeRouteCount);
}
