// What an item is worth: the cached value built from a price for every
// point of everything the item gives, the guard and crew values, and the
// buy, sell, repair and service prices derived from them. Client and server
// compute the same numbers from the same item.
#include <climits>
#include <cmath>

#include "core/Stats.h"
#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"
#include "shared/skills/SkillBase.h"

namespace {

// Stacks of money and guards reach a billion, so every product is taken in
// double and capped at the int limit; a non-finite result (from a damaged
// definition) is worth nothing.
int capToInt(double value)
{
    // NaN and negative infinity fail value > 0 and give 0, while positive infinity is capped like
    // any other number that is too large.
    if (!std::isfinite(value))
        return value > 0 ? INT_MAX : 0;
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined in C++.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// The costs and the final value round up through this one, while the cached value, guard tax and
// sell price round down with floorCapped.
int ceilCapped(double value)
{
    return capToInt(std::ceil(value));
}

int floorCapped(double value)
{
    return capToInt(std::floor(value));
}

// Worth of an amount of one attribute. Without rules it is 0, which clears the sums and also the
// total wherever the result is used as a factor.
float isv(int attribute, float amount)
{
    return gGameRules ? gGameRules->getItemStatValue(attribute, amount) : 0.0f;
}

float isv(int attribute, int amount)
{
    return gGameRules ? gGameRules->getItemStatValue(attribute, amount) : 0.0f;
}

// Without rules the factor is a neutral 1, unlike the 0 of isv.
float priceIncrease(float value)
{
    return gGameRules ? gGameRules->getPriceIncreaseMult(value) : 1.0f;
}

// An index beyond the array reads as 0, so an item with a short or empty array is priced as
// unchanged in that stat.
float dynamicAt(const Array<float>& values, int index)
{
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

// One stat change priced as one attribute.
struct StatPrice {
    // An index into the array that the table's loop reads: stat changes, percent changes, dynamic
    // multipliers or covenant multipliers. Rows cannot be moved between tables.
    int stat;
    int attribute;
};

// Step 5's single stat changes; MaxPower, MaxShields, MaxArmorPlating and
// MaxPowerLoad are priced apart (they take their multipliers).
const StatPrice statPrices[] = {
    {StatDefense, ItemStatDefense},
    {StatAttack, ItemStatAttack},
    {StatECM, ItemStatEcm},
    {StatECCM, ItemStatEccm},
    {StatPower, ItemStatPower},
    {StatMaxHealth, ItemStatMaxHealth},
    {StatPowerRegen, ItemStatPowerRegen},
    {StatMovement, ItemStatMovement},
    {StatMaxStamina, ItemStatMaxStamina},
    {StatExtraMoney, ItemStatExtraMoney},
    {StatItemsChance, ItemStatItemsChance},
    {StatMagicChance, ItemStatMagicChance},
    {StatLightIntensity, ItemStatLightIntensity},
    {StatPerception, ItemStatPerception},
    {StatDisarmTrap, ItemStatDisarmTrap},
    {StatArmorPiercing, ItemStatArmorPiercing},
    {StatThrust, ItemStatThrust},
    {StatShields, ItemStatShields},
    {StatRadar, ItemStatRadar},
};

// Regeneration changes are kept in hundredths.
const StatPrice regenPrices[] = {
    {StatHealthRegen, ItemStatHealthRegen},
    {StatShieldsRegen, ItemStatShieldsRegen},
    {StatArmorRegen, ItemStatArmorRegen},
};

// Whole percents from statPercentChanges, priced in addition to the flat changes of the same
// stats.
const StatPrice percentPrices[] = {
    {StatMaxPowerLoad, ItemStatMaxPowerLoadMult}, {StatMaxShields, ItemStatMaxShieldsMult},
    {StatMaxHealth, ItemStatMaxHealthMult},       {StatMaxPower, ItemStatMaxPowerMult},
    {StatShieldsRegen, ItemStatShieldsRegenMult}, {StatThrust, ItemStatThrustMult},
};

// Looked up in dynamicStatMultipliers, not in dynamicStatChanges.
const StatPrice dynamicPrices[] = {
    {DynamicCharacterStatCriticalHit, ItemStatCriticalHit},
    {DynamicCharacterStatCrushingBlow, ItemStatCrushingBlow},
    {DynamicCharacterStatStunningBlow, ItemStatStunningBlow},
    {DynamicCharacterStatDeepWounds, ItemStatDeepWounds},
};

const StatPrice covenantPrices[] = {
    {CovenantMultiplierTypeInfluence, ItemStatInfluence},
    {CovenantMultiplierTypeTaxes, ItemStatTaxes},
    {CovenantMultiplierTypeLifeStone, ItemStatLifestone},
    {CovenantMultiplierTypeDiplomacyPositive, ItemStatDiplomacy},
};

} // namespace

int ItemBase::getValue(bool withStack) const
{
    if (cachedValue == -1)
        computeValue();
    double x = cachedValue;
    if ((withStack && maxStack > 1) || itemType == ItemTypeQuestStart)
        x *= stackCount;
    return ceilCapped(x * getPriceMult());
}

// A skill the item names is worth what the skill made for it is worth: at
// the item's own level, the on-use one knowing its item, as the server's
// item builds them. Client and server price alike without the objects.
float ItemBase::carriedSkillValue(const String& name, bool knowsItem) const
{
    SkillDefinition* definition = name.empty() || !gGameRules ? nullptr : gGameRules->findSkillDefinition(name);
    if (!definition)
        return 0.0f;
    // A temporary skill that lives only for this call, so nothing has to be stored or released.
    SkillBase skill;
    skill.setDefinition(definition);
    skill.setFixedLevel(getEffectiveLevel());
    // The const_cast only fits the pointer to what setItem takes.
    skill.setItem(knowsItem ? const_cast<ItemBase*>(this) : nullptr);
    return skill.getValue();
}

// Sums the worth of everything that adds points, then applies the factors, then the price curve. A
// new point has to be added before the factors start, or it would miss them. Being const, it
// writes only the cache.
void ItemBase::computeValue() const
{
    // Set first so that each early return leaves a valid 0, and a request for the value during the
    // computation reads 0 instead of starting it again.
    cachedValue = 0;
    // noBuy or noSell alone still leaves a price; only both together make the item worthless.
    if (brokenFlag || isBoarding() || noDrop || (noBuy && noSell))
        return;
    // A guard or crew item is worth the creature it stands for; a
    // technology's source is only the research it teaches, so it is priced
    // as an item of its own like any other.
    if (sourceEntry && itemType != ItemTypeTechnology) {
        computeGuardValue();
        return;
    }
    float base = baseValue;
    // The base value already covers level 1: at 10 per level, an item of level 5 adds 40. Ego
    // levels below count in the same way.
    if (level > 0)
        base += (level - 1) * baseValuePerLevel;
    if (egoLevel > 0)
        base += (egoLevel - 1) * baseValuePerEgoLevel;
    const float armorFactor = gGameRules ? gGameRules->getArmorValueMult(requirement) : 1.0f;
    // The armor factor applies to armor alone; damage and defense are added at their full worth.
    float total = base + isv(ItemStatDps, getDps(false)) + isv(ItemStatArmor, getArmor()) * armorFactor +
                  isv(ItemStatDefense, baseDefense);
    total += isv(ItemStatHealthGain, (healthGainMin + healthGainMax) * 0.5f);
    total += isv(ItemStatPowerGain, (powerGainMin + powerGainMax) * 0.5f);
    total += isv(ItemStatSpeedMult, weaponSpeed);
    // Priced by the first modifier only; the + 1 makes a modifier of level 0 count as one.
    if (fitsIntoSocket && !modifiers.empty() && modifiers[0].entry)
        total += isv(ItemStatFitsIntoSocket, modifiers[0].entry->getInt("ItemLevel", 0) + 1);

    // Needs the attribute stats to follow StatStrength without a gap, as the resistance loop needs
    // the stats between its two ends.
    for (int i = 0; i < attributeCount; ++i)
        total += isv(ItemStatAttribute, statChanges.get(StatStrength + i));
    for (int stat = StatResistancePhysical; stat <= StatResistanceMagic; ++stat)
        total += isv(ItemStatResistance, statChanges.get(stat));
    for (const StatPrice& price : statPrices)
        total += isv(price.attribute, statChanges.get(price.stat));
    for (const StatPrice& price : regenPrices)
        total += isv(price.attribute, statChanges.get(price.stat) / 100.0f);
    total += isv(ItemStatMaxPower, getMaxPower());
    total += isv(ItemStatMaxShields, getMaxShields());
    // When armor plating serves as the durability, the maximum durability is priced in place of
    // the stat change, so it is not counted twice.
    total += isv(ItemStatMaxArmorPlating, durabilityTiedToStat == StatArmorPlating
                                              ? getMaxDurability()
                                              : statChanges.get(StatMaxArmorPlating));
    total += isv(ItemStatMaxPowerLoad, getMaxPowerLoad());

    for (const StatPrice& price : percentPrices)
        total += isv(price.attribute, statPercentChanges.get(price.stat));
    for (const StatPrice& price : dynamicPrices)
        total += isv(price.attribute, dynamicAt(dynamicStatMultipliers, price.stat));
    // A shorter cast time is a negative multiplier, so the sign is turned: -0.2 is priced as 0.2.
    total += isv(ItemStatCastTime, -dynamicAt(dynamicStatMultipliers, DynamicCharacterStatCastTime));
    // A fraction here, brought to the whole percents that percentPrices uses for the same
    // attribute: 0.15 becomes 15.
    total += isv(ItemStatShieldsRegenMult,
                 dynamicAt(dynamicStatMultipliers, DynamicCharacterStatShieldsRegen) * 100.0f);
    // The distance from the neutral 1 in percent, so 1.25 is priced as 25 and an untouched
    // multiplier as 0.
    for (const StatPrice& price : covenantPrices)
        total += isv(price.attribute, (covenantMultipliers[price.stat] - 1.0f) * 100.0f);
    total += isv(ItemStatLifeStealPerKill, rewards[ItemRewardLifeStealPerKill]);
    total += isv(ItemStatArmorPlatingRepairPerKill, rewards[ItemRewardArmorPlatingRepairPerKill]);
    if (useEffect)
        total += useEffect->getValue();
    // On-use and passive skills are priced; on-hit and when-hit skills add nothing to this sum.
    total += carriedSkillValue(onUseSkillName, true);
    total += carriedSkillValue(passiveSkillName, false);
    if (itemType == ItemTypeBag)
        total += isv(ItemStatBagSlot, size);

    // Factors begin here. A plain isv result replaces the factor outright, while the 1.0f + form
    // is a surcharge that an amount worth 0 leaves neutral.
    if (itemType == ItemTypeHandBoth)
        total *= isv(ItemStatTwoHanded, 1);
    // One factor per archetype in the list, so three of them multiply the total three times.
    for (size_t i = 0; i < enemyArchetypes.size(); ++i)
        total *= isv(ItemStatEnemy, 1);
    for (size_t i = 0; i < friendArchetypes.size(); ++i)
        total *= isv(ItemStatFriend, 1);
    // Only eased requirements add worth: a multiplier of 0.75 is priced as 0.25, and one above 1
    // takes nothing off.
    if (requirementsMult < 1.0f)
        total *= 1.0f + isv(ItemStatRequirementsMult, 1.0f - requirementsMult);
    // An unbreakable item takes its own factor, and its durability multiplier is then not priced.
    if (unbreakable)
        total *= isv(ItemStatUnbreakable, 1);
    else
        total *= 1.0f + isv(ItemStatDurabilityMult, multipliers[ItemMultDurability]);
    total *= 1.0f + isv(ItemStatRangeMult, multipliers[ItemMultRange]);
    // Only a negative multiplier is priced, which also keeps zero out of the division.
    if (multipliers[ItemMultPowerNeeded] < 0.0f)
        total *= 1.0f + isv(ItemStatPowerNeededMult, -1.0f / multipliers[ItemMultPowerNeeded]);
    total *= 1.0f + isv(ItemStatProjSpeedMult, multipliers[ItemMultProjSpeed]);
    if (emptySocketCount > 0)
        total *= isv(ItemStatEmptySocket, emptySocketCount);
    // The cast keeps the quotient from being an integer division, and the test keeps a load of 0
    // out of it.
    if (powerLoad > 0)
        total *= static_cast<float>(statChanges.get(StatPowerLoad)) / powerLoad;
    if (canBoard())
        total *= isv(ItemStatCanBoard, 1);

    // With onlyUseBaseValue all the sums and factors above are dropped, and so is valueMult; the
    // level and ego parts of base remain.
    const float x = onlyUseBaseValue ? base : total * valueMult;
    const double priced = static_cast<double>(x) * priceIncrease(x);
    // Negative results and NaN fail the comparison and become 0, so the cache cannot end up at -1,
    // which would mean not computed.
    cachedValue = floorCapped(priced > 0.0 ? priced : 0.0);
}

// The creature's own level plus the start level of the current world difficulty: 12 with a start
// of 50 gives 62.
int ItemBase::getGuardLevel() const
{
    if (!sourceEntry)
        return 0;
    const int difficulty = gWorldDifficultySource ? gWorldDifficultySource->getWorldDifficulty() : 0;
    const int start = gGameRules ? gGameRules->getDifficultyMonsterLevelStart(difficulty) : 0;
    return capToInt(static_cast<double>(sourceEntry->getInt("Level", 0)) + start);
}

// A source without an archetype is worth 0. The price curve is applied here because computeValue
// returns right after this call.
void ItemBase::computeGuardValue() const
{
    cachedValue = 0;
    if (!sourceArchetype)
        return;
    const float c =
        isv(ItemStatGuardLevel, getGuardLevel()) * sourceArchetype->xpMult * sourceArchetype->guardValueMult;
    cachedValue = floorCapped(static_cast<double>(c) * priceIncrease(c));
}

void ItemBase::computeGuardTax() const
{
    if (cachedGuardTax != -1)
        return;
    // An item without a source or archetype keeps this 0, and since it is not -1 the work is not
    // repeated.
    cachedGuardTax = 0;
    if (sourceEntry && sourceArchetype)
        cachedGuardTax = floorCapped(static_cast<double>(isv(ItemStatGuardLevelTax, getGuardLevel())) *
                                     sourceArchetype->xpMult);
}

int ItemBase::getGuardTax() const
{
    // Tested outside the cache, so a broken guard costs no tax and the kept amount counts again
    // once it is whole.
    if (isBroken())
        return 0;
    computeGuardTax();
    return cachedGuardTax;
}

int ItemBase::getCrewPay() const
{
    if (!crew || isCrewLeaving())
        return 0;
    // Pay follows the ego level, and only modifiers beyond the first raise it: three modifiers are
    // priced as 2.
    float pay = isv(ItemStatCrewPay, egoLevel);
    if (getNumModifiers() > 1)
        pay *= 1.0f + isv(ItemStatCrewPayNumModifiersMult, getNumModifiers() - 1);
    return ceilCapped(static_cast<double>(pay) * priceIncrease(pay));
}

// The full repair price times the missing share of durability: at a full price of 200, with 20 of
// 50 left, it is 200 * 30 / 50 = 120. Crew derive the full price from their pay, other items from
// their value.
int ItemBase::getRepairCost() const
{
    const int most = getMaxDurability();
    // The test for 0 also protects the division at the end.
    if (most == 0 || !canBeRepaired() || durability >= most)
        return 0;
    double x;
    if (crew) {
        x = static_cast<double>(getCrewPay()) * (gGameRules ? gGameRules->crewHealCostMult : 0.0f);
    } else {
        const float v = static_cast<float>(getValue(false));
        x = static_cast<double>(v) * (gGameRules ? gGameRules->getRepairCostPercent(v) : 0.0f);
    }
    return ceilCapped(x * (static_cast<double>(most) - durability) / most);
}

int ItemBase::getSellPrice() const
{
    if (noSell || (crew && isCrewLeaving()))
        return 0;
    const float v = static_cast<float>(getValue(false));
    double price = static_cast<double>(gGameRules ? gGameRules->getSellPercent(v) : 0.0f) * v;
    const int most = getMaxDurability();
    // A worn item keeps at least half its price: 20 of 50 durability gives 0.5 + 0.2 = 0.7. The
    // minimum holds the factor at 1 when durability exceeds its maximum.
    if (most > 0)
        price *= std::min(1.0, 0.5 + 0.5 * durability / most);
    return floorCapped(price > 0.0 ? price : 0.0);
}

// Priced for a single piece, while the service costs below take the value of the whole stack.
int ItemBase::getGamblePrice() const
{
    return ceilCapped(static_cast<double>(getValue(false)) *
                      (gGameRules ? gGameRules->gamblePriceMult : 0.0f));
}

int ItemBase::getIncreaseDurabilityCost() const
{
    return ceilCapped(static_cast<double>(getValue(true)) *
                      (gGameRules ? gGameRules->increaseDurabilityCostMult : 0.0f));
}

int ItemBase::getEnhanceCost() const
{
    // Rises in a straight line with rarity: at 0.5 per rarity, a rarity number of 3 costs 2.5
    // times the value. Without rules it is the plain value.
    const float perRarity = gGameRules ? gGameRules->enhanceItemCostMultPerRarity : 0.0f;
    return ceilCapped(static_cast<double>(getValue(true)) * (rarity * perRarity + 1.0f));
}

int ItemBase::getReducePowerLoadCost() const
{
    return ceilCapped(static_cast<double>(getValue(true)) *
                      (gGameRules ? gGameRules->reducePowerLoadCostMult : 0.0f));
}

bool ItemBase::isWorthMoreThanEquipped(const EntityBase* entity) const
{
    // Both pointers are tested before the comparison, so an entity without an inventory gives
    // false.
    return entity && entity->getInventory() && isWorthMoreThanEquippedIn(*entity);
}

float ItemBase::getTimeOnGround() const
{
    // A time set on the item overrides the rules; 0 means that none is set, so the base time is
    // scaled by rarity.
    if (timeOnGround != 0.0f)
        return timeOnGround;
    if (!gGameRules)
        return 0.0f;
    return gGameRules->baseItemTimeOnGround * gGameRules->getItemTimeOnGroundMult(rarity);
}
