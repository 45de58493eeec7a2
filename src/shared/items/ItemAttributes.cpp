// The attribute look-up and the better-item test.
#include "shared/items/ItemAttributes.h"

#include "core/LogSystem.h"
#include "shared/items/ItemBase.h"

int itemAttributeNameToNum(const String& name)
{
    for (int value = 0; value < ItemStatCount; ++value) {
        const String& known = itemStatNumToName(value);
        if (known.size() == name.size() && known.compareNoCase(name) == 0)
            return value;
    }
    logError(formatString("Unknown %s name %s\n", "ItemAttribute", name.c_str()));
    // The real name of value 0 gives the same answer, so a caller cannot tell a match from a miss
    // by the result alone.
    return ItemStatBagSlot;
}

namespace {

// Larger means strictly larger: equal values never decide.
float attributeOf(const ItemBase& item, int attribute)
{
    switch (attribute) {
    case ItemStatLifeStealPerKill:
        return item.rewards[ItemRewardLifeStealPerKill];
    case ItemStatArmorPlatingRepairPerKill:
        return item.rewards[ItemRewardArmorPlatingRepairPerKill];
    case ItemStatSpeedMult:
        return item.weaponSpeed;
    default:
        return 0.0f;
    }
}

bool comparesAttribute(int attribute)
{
    // Keep this list in step with the cases of attributeOf: an attribute missing here is not
    // compared by isBetterThan, and one missing there reads 0 for both items.
    return attribute == ItemStatLifeStealPerKill || attribute == ItemStatArmorPlatingRepairPerKill ||
           attribute == ItemStatSpeedMult;
}

int highlightSum(const ItemBase& item, const Array<int>& stats)
{
    // Summed in 64 bits and then clamped, since an int could overflow: two changes of 2000000000
    // make 4000000000, which returns as 2147483647.
    long long sum = 0;
    for (int stat : stats)
        sum += item.getStatChange(stat);
    return sum > 2147483647LL ? 2147483647 : (sum < -2147483647LL ? -2147483647 : static_cast<int>(sum));
}

float dynamicAt(const Array<float>& values, int index)
{
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

int effectiveMaxDurability(const ItemBase& item)
{
    return static_cast<int>(item.maxDurability * (1.0f + item.multipliers[ItemMultDurability]));
}

} // namespace

// One advantage is enough for true, and the tests follow this item's highlight lists, so two items
// can each be better than the other.
bool ItemBase::isBetterThan(const ItemBase* other, bool compareByPrice) const
{
    if (!other)
        return true;
    // A higher price decides at once; a lower one does not, and the highlighted values are still
    // compared.
    if (compareByPrice && getValue(true) > other->getValue(true))
        return true;
    if (crew) {
        if (highlightSum(*this, highlightStats) > highlightSum(*other, highlightStats))
            return true;
    } else {
        for (int stat : highlightStats) {
            // With durability tied to armor plating, the effective maximum durability stands in
            // for the highlighted stat: 200 with a multiplier of 0.25 counts as 250.
            if (durabilityTiedToStat == StatArmorPlating) {
                if (effectiveMaxDurability(*this) > effectiveMaxDurability(*other))
                    return true;
                continue;
            }
            if (getStatChange(stat) > other->getStatChange(stat))
                return true;
            if (statPercentChanges.get(stat) > other->statPercentChanges.get(stat))
                return true;
        }
        for (int stat : highlightDynamicStats) {
            if (dynamicAt(dynamicStatChanges, stat) > dynamicAt(other->dynamicStatChanges, stat))
                return true;
            if (dynamicAt(dynamicStatMultipliers, stat) > dynamicAt(other->dynamicStatMultipliers, stat))
                return true;
        }
        for (int attribute : highlightItemAttributes)
            if (comparesAttribute(attribute) &&
                attributeOf(*this, attribute) > attributeOf(*other, attribute))
                return true;
    }
    const float dps = isWeapon() ? getDps(true) : 0.0f;
    if (isWeapon() && dps > other->getDps(true))
        return true;
    // Level and power load decide only when there was nothing else to compare: no price test, no
    // highlights and no dps above 0. The higher level wins, then the lower power load; a full tie
    // is false.
    if (compareByPrice || !highlightStats.empty() || !highlightDynamicStats.empty() ||
        !highlightItemAttributes.empty() || dps > 0.0f)
        return false;
    if (level != other->level)
        return level > other->level;
    return powerLoad < other->powerLoad;
}
