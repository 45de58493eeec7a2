/*
 * Turns the tuning values into the numbers the game works with: prices, experience, chances,
 * combat shares, ship speeds and the colour of the day. The methods are const and read the
 * inherited tuning members; results leave as return values, output parameters or entries written
 * to a Stats. Small helpers at the top carry the shared rules for bounds, rounding, level scaling
 * and relation pricing. Larger formulas are chained from smaller ones: the average money drop
 * feeds donations and win targets, action costs feed spy prices, and the hit chance feeds both
 * critical bonuses. Methods that draw random numbers advance one common stream, so adding,
 * removing or reordering a draw shifts the results of later ones. The last three methods belong to
 * GameRules because they deal in monster types, not in tuning values alone.
 */
#include "rules/GameRulesFormulas.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Angles.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/Stats.h"
#include "core/Time.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"

namespace {

const int Stream = 0;

// An element of a tuning array indexed by an enumeration; a value outside it
// is a caller's bug that must not read past the array.
template <class T, size_t N> T element(const T (&array)[N], int index, const char* what)
{
    // The array size is deduced from the argument, so the bound follows the declaration when an
    // enumeration grows. Comparing as int keeps a negative index from turning into a huge unsigned
    // one.
    if (index >= 0 && index < static_cast<int>(N))
        return array[index];
    logError(formatString("%s: value %d out of range\n", what, index));
    // For numbers this is 0, so a multiplier read with a bad index makes its whole product 0
    // instead of leaving the value unchanged. Callers that want a neutral 1 check the range
    // themselves, as getDeathScoreMult does.
    return T();
}

// A rounded value as an int. Data may push a formula past int or to NaN,
// where the plain conversion is undefined: NaN gives 0, the rest saturates.
int saturateToInt(double rounded)
{
    int out = 0;
    if (floatToIntChecked(rounded, out))
        return out;
    // NaN is the only value that differs from itself. It has to be caught before the sign test
    // below, where it would compare false and come out as INT_MIN.
    if (rounded != rounded)
        return 0;
    return rounded > 0 ? INT_MAX : INT_MIN;
}

// Ceiling and floor act on the float; the int is its truncation.
int ceilToInt(float x)
{
    // Rounds towards positive infinity, so a price of 10.25 becomes 11 and a fraction is charged
    // in full; -10.5 becomes -10. Most costs below go through here.
    return saturateToInt(std::ceil(static_cast<double>(x)));
}

int floorToInt(float x)
{
    // Rounds towards negative infinity: 10.75 gives 10 and -0.5 gives -1. Callers that want the
    // nearest whole number add 0.5 first, so 12.5 becomes 13.
    return saturateToInt(std::floor(static_cast<double>(x)));
}

float clampUnit(float x)
{
    // The argument order matters for NaN: std::max keeps its first argument when the comparison is
    // false, so NaN ends as a chance of 0.
    return std::min(1.0f, std::max(0.0f, x));
}

// base, plus (level - 1) x perLevel above level 1.
float levelScaled(float base, float perLevel, int level)
{
    // With base 100 and perLevel 20, level 5 gives 100 + 4 x 20 = 180. Level 1, level 0 and
    // negative levels all give the plain 100.
    return level > 1 ? base + (level - 1) * perLevel : base;
}

// A percent that falls linearly from maxPercent at price 0 to minPercent at
// threshold and stays there above it. Without a threshold there is no slope:
// every price gets the minimum.
float fallingPercent(float price, int threshold, float maxPercent, float minPercent)
{
    if (threshold <= 0 || price >= threshold)
        return minPercent;
    // With maxPercent 0.5, minPercent 0.25 and threshold 1000, a price of 500 gives 0.5 - 0.5 x
    // 0.25 = 0.375. The test above has already ruled out a zero divisor.
    return maxPercent - (price / threshold) * (maxPercent - minPercent);
}

// 1 at relation 50, allyMult at 100, enemyMult at 0, linear in between.
float relationCostFactor(float relation, float allyMult, float enemyMult)
{
    // With allyMult 0.8, relation 75 gives 1 + 0.5 x -0.2 = 0.9. Relation 50 itself takes the
    // other branch, which also yields 1 there, so the two lines meet without a jump.
    if (relation > 50)
        return 1 + (relation - 50) / 50 * (allyMult - 1);
    // With enemyMult 2, relation 25 gives 2 + 0.5 x -1 = 1.5. Relation is not clamped in either
    // branch: a value outside 0 to 100 continues the line past the multiplier.
    return enemyMult + relation / 50 * (1 - enemyMult);
}

float raisedTo(float base, int times)
{
    // Starting from 1 makes zero steps neutral. The level-difference formula relies on this when
    // its cap reduces the distance to nothing.
    float result = 1.0f;
    for (int i = 0; i < times; ++i)
        result *= base;
    return result;
}

// The first failure type whose running total of weights exceeds a draw on
// their sum; Partial when none does.
int pickFailure(const float (&weights)[RumorFailureTypeCount])
{
    float sum = 0.0f;
    for (float weight : weights)
        sum += weight;
    // Drawing on the sum means the weights need not add up to 1. With weights 1, 3 and 2 the sum
    // is 6; a draw of 2.5 passes over the total 1 and stops at 4, the second type.
    float r = randomFloat(sum, Stream);
    float total = 0.0f;
    for (int i = 0; i < RumorFailureTypeCount; ++i) {
        total += weights[i];
        if (total > r)
            return i;
    }
    // Reached when the weights are all 0, or when the draw is as large as the final total, since
    // the comparison above is strict.
    return RumorFailureTypePartial;
}

float plannedChance(const float (&chances)[RumorPlanningCount], float notAtPlanetMult, int planning,
                    bool atPlanet, const char* what)
{
    // The name passed as what appears only in the log line for a bad planning value; the chance is
    // then 0 at the planet and away from it.
    float chance = element(chances, planning, what);
    return atPlanet ? chance : chance * notAtPlanetMult;
}

const int DefaultEquipedLocation = 34;

} // namespace

// ---- Progression ----

int GameRulesFormulas::getMaxBaseAttribute(int attribute) const
{
    // An attribute without a tuned maximum is an accepted question here, so it gets 0 without the
    // log line that element would write.
    if (attribute < 0 || attribute >= TunedAttributeCount)
        return 0;
    return maxBaseAttribute[attribute];
}

// Multiplies the base by one factor for each level from 2 up. With base 1000 and factors 1.5 for
// level 2 and 1.25 for level 3, level 3 needs 1875. Level 1 and below need the base, and levels
// above maxLevel need as much as maxLevel.
int GameRulesFormulas::getXpNeededForLevel(int level) const
{
    float xp = baseXpNeededEachLevel;
    int last = std::min(level, maxLevel);
    // The list is indexed by the level itself, so entries 0 and 1 are not read here. A list that
    // ends early stops the growth, as if the remaining factors were 1.
    for (int i = 2; i <= last && i < static_cast<int>(xpMultEachLevel.size()); ++i)
        xp *= xpMultEachLevel[i];
    return ceilToInt(xp);
}

// Same scheme as getXpNeededForLevel but with the factors starting at entry 1: level 1 is already
// multiplied once, and only level 0 or below needs the bare base.
int GameRulesFormulas::getReputationNeededForLevel(int level) const
{
    float reputation = baseReputationNeededEachLevel;
    int last = std::min(level, maxReputationLevel);
    for (int i = 1; i <= last && i < static_cast<int>(reputationMultEachLevel.size()); ++i)
        reputation *= reputationMultEachLevel[i];
    return ceilToInt(reputation);
}

// Compounds one factor per level of difference. With hardGoalEachLevel 1.5 and maxXpLevelDiff 2,
// an opponent 5 levels higher gives 1.5 x 1.5 = 2.25 when capped. With easyGoalEachLevel 0.5, an
// opponent 2 levels lower gives 0.25, capped or not.
float GameRulesFormulas::getLevelDifferenceXpMult(int ownLevel, int otherLevel, bool capped) const
{
    if (otherLevel > ownLevel) {
        // Only a stronger opponent is capped; one far below is never.
        if (capped && otherLevel > ownLevel + maxXpLevelDiff)
            otherLevel = ownLevel + maxXpLevelDiff;
        return raisedTo(hardGoalEachLevel, otherLevel - ownLevel);
    }
    if (otherLevel == ownLevel)
        return 1.0f;
    return raisedTo(easyGoalEachLevel, ownLevel - otherLevel);
}

float GameRulesFormulas::getLevelDifferenceXpPercent(int ownLevel, int otherLevel, bool capped) const
{
    return getLevelDifferenceXpMult(ownLevel, otherLevel, capped) * 100;
}

// The integer division makes the raise a staircase. With 2 base points and a raise of 1 every 10
// levels, level 9 gives 2 points, level 10 gives 3 and level 25 gives 4.
int GameRulesFormulas::getSkillPointsForLevel(int level) const
{
    if (levelsBetweenSkillPointRaises > 0) {
        // Wide: the data's raise times the level may pass int.
        long long points = baseSkillPointsPerLevel +
                           static_cast<long long>(level / levelsBetweenSkillPointRaises) * skillPointRaise;
        return static_cast<int>(std::min<long long>(std::max<long long>(points, INT_MIN), INT_MAX));
    }
    // An interval of 0 or less means no raises, which also keeps the division above from dividing
    // by zero.
    return baseSkillPointsPerLevel;
}

int GameRulesFormulas::getTotalSkillPoints(int level) const
{
    long long total = 0;
    // Counting starts at level 2 because points come from levels gained; a level 1 character has a
    // total of 0. The sum stays wide until the end, so it saturates once rather than wrapping on
    // the way.
    for (int i = 2; i <= level; ++i)
        total += getSkillPointsForLevel(i);
    return static_cast<int>(std::min<long long>(std::max<long long>(total, INT_MIN), INT_MAX));
}

float GameRulesFormulas::getFearPointsNeeded(float factor) const
{
    return factor * fearPointsNeededForWin;
}

float GameRulesFormulas::getLegendPointsNeeded(float factor) const
{
    return factor * legendPointsNeededForWin;
}

float GameRulesFormulas::getEconomicPointsNeeded(float factor, int level) const
{
    // The target is counted in average money drops of the given level, so it grows with income.
    // With factor 1, a tuning value of 100 and an average drop of 50, it is 5000.
    return factor * economicPointsNeededForWin * getAverageMoneyDrop(level);
}

float GameRulesFormulas::getEconomicLossThreshold(int level) const
{
    if (level < 0)
        return economicPointsNeededForLoss * cloneCostBase;
    // Level 0 already counts one cloneCostPerLevel and level 1 counts two, so this is not
    // getCloneCost times a factor: that method adds nothing until level 2. A negative level leaves
    // only the base.
    return economicPointsNeededForLoss * (cloneCostBase + (level + 1) * cloneCostPerLevel);
}

float GameRulesFormulas::getFearChangeMonsterKilled(int rarity) const
{
    return element(fearChangeMonsterKilled, rarity, "FearChangeMonsterKilled");
}

float GameRulesFormulas::getLegendChangeMonsterKilled(int rarity) const
{
    return element(legendChangeMonsterKilled, rarity, "LegendChangeMonsterKilled");
}

float GameRulesFormulas::getDeathScoreMult(int index) const
{
    // An index past the end of the list leaves the score as it is, without a log line, because the
    // list's length comes from data and not from an enumeration.
    if (index < 0 || index >= static_cast<int>(deathScoreMult.size()))
        return 1.0f;
    return deathScoreMult[index];
}

int GameRulesFormulas::getMonsterXpForMult(int playerLevel, int monsterLevel, int extraLevel, float xpMult,
                                           bool cap) const
{
    // The extra levels are added before the comparison, so the cap applies to the sum. A level 10
    // player against a level 10 monster with 2 extra levels, hardGoalEachLevel 1.5 and xpMult 1
    // gets 2.25 x 100 = 225.
    float mult = getLevelDifferenceXpMult(playerLevel, monsterLevel + extraLevel, cap);
    return floorToInt(mult * 100 * xpMult);
}

// ---- Items and money ----

float GameRulesFormulas::getItemStatValue(int stat, float amount) const
{
    // The amount may be negative and then yields a negative value. A stat outside the table is
    // worth 0, whatever the amount.
    return amount * element(valueEachPoint, stat, "ValueEachPoint");
}

float GameRulesFormulas::getItemStatValue(int stat, int amount) const
{
    return amount * element(valueEachPoint, stat, "ValueEachPoint");
}

float GameRulesFormulas::getPriceIncreaseMult(float value) const
{
    const float interval = intervalForPriceIncrease;
    const float increase = priceIncreaseEachInterval;
    // With interval 100 and increase 10, a value of 100 gives 1 + 2 x 10 x 0.1 = 3. Because of the
    // added 1 in the bracket, the multiplier just above a value of 0 already starts at 1 +
    // increase x increase / interval. Values of 0 or less, and an interval that could not be
    // divided by, keep the price unchanged.
    if (interval > 0 && value > 0)
        return 1 + (value / interval + 1) * increase * (increase / interval);
    return 1.0f;
}

// Only the four armour requirements change the value; anything else, including numbers outside the
// enumeration, keeps it without a log line.
float GameRulesFormulas::getArmorValueMult(int requirement) const
{
    switch (requirement) {
    case ItemRequirementArmorCloth:
        return armorValueMultCloth;
    case ItemRequirementArmorLeather:
        return armorValueMultLeather;
    case ItemRequirementArmorMail:
        return armorValueMultMail;
    case ItemRequirementArmorPlate:
        return armorValueMultPlate;
    default:
        return 1.0f;
    }
}

float GameRulesFormulas::getItemTimeOnGroundMult(int rarity) const
{
    return element(itemTimeOnGroundMult, rarity, "ItemTimeOnGroundMult");
}

int GameRulesFormulas::getItemRandomMagicModifiers(int rarity) const
{
    return element(itemRandomMagicModifiers, rarity, "ItemRandomMagicModifiers");
}

float GameRulesFormulas::getItemDamageMult(int rarity) const
{
    return element(itemDamageMult, rarity, "ItemDamageMult");
}

float GameRulesFormulas::getItemArmorMult(int rarity) const
{
    return element(itemArmorMult, rarity, "ItemArmorMult");
}

float GameRulesFormulas::getBalanceBase(int requirement) const
{
    return element(balanceBase, requirement, "BalanceBase");
}

float GameRulesFormulas::getBalancePerLevel(int requirement) const
{
    return element(balancePerLevel, requirement, "BalancePerLevel");
}

float GameRulesFormulas::getBalanceArmorPiecePercent(int itemType) const
{
    return element(balanceArmorPiecePercent, itemType, "BalanceArmorPiecePercent");
}

// Takes the middle of the range getRandomMoney draws from and scales it by moneyChance, which
// getRandomMoney itself does not apply. With base 10 to 20, per level 2 to 6 and moneyChance 0.5,
// level 3 gives (15 + 4 x 2) x 0.5 = 11.5.
float GameRulesFormulas::getAverageMoneyDrop(int level) const
{
    float average = (minMoneyBase + maxMoneyBase) * 0.5f;
    if (level > 1)
        average += (minMoneyPerLevel + maxMoneyPerLevel) * 0.5f * (level - 1);
    return average * moneyChance;
}

float GameRulesFormulas::getNpcStartingMoney(int level) const
{
    float money = getAverageMoneyDrop(level);
    // The draw is made only when debt is possible at all.
    if (npcStartingMoneyDebtChance > 0 && npcStartingMoneyDebtChance > randomFloat(1.0f, Stream))
        money = -money;
    // The sign is settled before this draw, so a debt spreads over the same multiples of the
    // average drop as a fortune does.
    return randomRange(money * npcStartingMoneyMinMult, money * npcStartingMoneyMaxMult, Stream);
}

int GameRulesFormulas::getDonationAmount(int level) const
{
    return ceilToInt(getAverageMoneyDrop(level) * donationMult);
}

int GameRulesFormulas::getRandomMoney(int level) const
{
    float money = randomRange(minMoneyBase, maxMoneyBase, Stream);
    // One draw covers all levels above the first, over a range stretched by their number, rather
    // than one draw per level. Level 1 makes no second draw.
    if (level > 1)
        money += randomRange((level - 1) * minMoneyPerLevel, (level - 1) * maxMoneyPerLevel, Stream);
    return floorToInt(money + 0.5f);
}

// Shares its price threshold, minSellPercentPrice, with the repair and identify percentages, so
// changing that one value moves all three curves.
float GameRulesFormulas::getSellPercent(float price) const
{
    return fallingPercent(price, minSellPercentPrice, maxSellPercent, minSellPercent);
}

float GameRulesFormulas::getRepairCostPercent(float price) const
{
    return fallingPercent(price, minSellPercentPrice, maxRepairCostPercent, minRepairCostPercent);
}

// The fee is a share of what the item would sell for, and both percentages fall as the value
// rises. With threshold 2000 and both running from 0.5 down to 0.25, a value of 1000 gives 0.375 x
// 1000 x 0.375 = 140.625, charged as 141.
int GameRulesFormulas::getIdentifyCostOfValue(int value) const
{
    const float v = static_cast<float>(value);
    float sell = fallingPercent(v, minSellPercentPrice, maxSellPercent, minSellPercent);
    float identify = fallingPercent(v, minSellPercentPrice, maxIdentifyCostPercent, minIdentifyCostPercent);
    return ceilToInt(sell * v * identify);
}

int GameRulesFormulas::getRandomInitDurability(int maxDurability) const
{
    // Both ends are rounded to the nearest whole number before the draw. A maximum of 50 with
    // shares 0.25 and 0.75 gives 12.5 and 37.5, so the draw runs from 13 to 38.
    int low = floorToInt(maxDurability * initDurabilityMin + 0.5f);
    int high = floorToInt(maxDurability * initDurabilityMax + 0.5f);
    return randomIntRange(low, high, Stream);
}

int GameRulesFormulas::getStructureRepairCost(int maxStructure, int currentStructure) const
{
    // Prices the missing points, then lets the price increase act on that amount. If current
    // exceeds maximum the amount is negative, the multiplier stays 1 and the lower limit below
    // makes the repair free.
    float x = (maxStructure - currentStructure) * valueEachPoint[ItemStatStructureRepair];
    return floorToInt(std::max(0.0f, x * getPriceIncreaseMult(x)));
}

float GameRulesFormulas::getCloneCost(int level) const
{
    return levelScaled(cloneCostBase, cloneCostPerLevel, level);
}

int GameRulesFormulas::getOrderNewItemCost(int level) const
{
    return ceilToInt(levelScaled(orderNewItemBaseCost, orderNewItemPerLevelCost, level));
}

int GameRulesFormulas::getOrderNewGoodsItemCost(int level) const
{
    return ceilToInt(levelScaled(orderNewGoodsItemBaseCost, orderNewGoodsItemPerLevelCost, level));
}

int GameRulesFormulas::getOrderNewCrewCost(int level) const
{
    return ceilToInt(levelScaled(orderNewCrewBaseCost, orderNewCrewPerLevelCost, level));
}

int GameRulesFormulas::getOrderBombCost(int level, float relation) const
{
    // Level scaling comes first and the relation factor acts on the whole sum, so friends and
    // enemies see the same percentage change at every level.
    float cost = levelScaled(orderBombBaseCost, orderBombPerLevelCost, level);
    return ceilToInt(cost * relationCostFactor(relation, orderBombAllyCostMult, orderBombEnemyCostMult));
}

int GameRulesFormulas::getCustomOrderCost(int itemLevel, int vendorLevel) const
{
    // The vendor's level limits the level that is charged for. An item of level 30 from a level 20
    // vendor with a boost of 5 is priced as level 25.
    int level = std::min(itemLevel, vendorLevel + customOrderVendorLevelBoost);
    return ceilToInt(levelScaled(customOrderCostBase, customOrderCostPerLevel, level));
}

int GameRulesFormulas::getEnhanceItemCost(float value, int rarity) const
{
    // The rarity's number itself is the step count, so rarity 0 pays the plain value. With value
    // 100 and 0.5 per rarity, rarity 3 pays 100 x 2.5 = 250.
    return ceilToInt(value * (rarity * enhanceItemCostMultPerRarity + 1));
}

int GameRulesFormulas::getNextItemRarity(int rarity) const
{
    // Adding 1 relies on the rarities being numbered in rising order with legendary as the
    // ceiling; a legendary item stays legendary.
    return std::min(rarity + 1, static_cast<int>(ItemRarityLegendary));
}

float GameRulesFormulas::getRandomReducePowerLoadMult() const
{
    return randomRange(reducePowerLoadMinReduceMult, reducePowerLoadMaxReduceMult, Stream);
}

float GameRulesFormulas::getRandomDurabilityIncreaseMult() const
{
    return randomRange(increaseDurabilityMinIncreaseMult, increaseDurabilityMaxIncreaseMult, Stream);
}

float GameRulesFormulas::getRandomDurabilityDamageMult() const
{
    return randomRange(increaseDurabilityMinDamageMult, increaseDurabilityMaxDamageMult, Stream);
}

void GameRulesFormulas::getPlanetChest(int index, String& name, String& requiredStatusEffect, String& text,
                                       float& chance) const
{
    // The reader keeps the four lists the same length.
    if (index < 0 || index >= static_cast<int>(planetChestName.size()) ||
        index >= static_cast<int>(planetChestRequiredStatusEffect.size()) ||
        index >= static_cast<int>(planetChestText.size()) ||
        index >= static_cast<int>(planetChestChance.size())) {
        logError(formatString("PlanetChest: index %d out of range\n", index));
        // Each output is overwritten on this path too. A caller looping with the same variables
        // would otherwise see the previous chest again; the chance of 0 marks this one as not
        // appearing.
        name.clear();
        requiredStatusEffect.clear();
        text.clear();
        chance = 0.0f;
        return;
    }
    name = planetChestName[index];
    requiredStatusEffect = planetChestRequiredStatusEffect[index];
    text = planetChestText[index];
    chance = planetChestChance[index];
}

int GameRulesFormulas::getSearchForItemPrice(int level) const
{
    float price = levelScaled(searchForItemPriceBase, searchForItemPricePerLevel, level);
    // The level price is also the input of the price increase, so the result climbs faster than
    // linearly with the level.
    return ceilToInt(price * getPriceIncreaseMult(price));
}

int GameRulesFormulas::getSearchForEnemyPrice(int level) const
{
    float price = levelScaled(searchForEnemyPriceBase, searchForEnemyPricePerLevel, level);
    return ceilToInt(price * getPriceIncreaseMult(price));
}

// ---- Covenants, espionage and planets ----

bool GameRulesFormulas::isTradeRouteValid(int route) const
{
    return element(tradeRoutes, route, "TradeRoute").valid;
}

int GameRulesFormulas::getTradeRouteStartupCost(int route) const
{
    TradeRouteTuning tuning = element(tradeRoutes, route, "TradeRoute");
    // Both values are divisors in the formula below and may be 0 in the data, so they are tested
    // before it is evaluated.
    if (tuning.increasePerHour == 0 || taxPeriod == 0) {
        logError(
            formatString("TradeRoute %d: no start-up cost without IncreasePerHour and TaxPeriod\n", route));
        return 0;
    }
    // start / increasePerHour is the time the route would need to grow from 0 to its starting
    // value, and half of start is the average over that time. With start 100, 50 per hour and 6
    // tax periods an hour, that is 50 x 2 hours x 6 = 600.
    return ceilToInt(0.5f * tuning.start * tuning.start / tuning.increasePerHour * (3600 / taxPeriod));
}

int GameRulesFormulas::getTradeRouteValue(int base, int route, const Time& elapsed) const
{
    TradeRouteTuning tuning = element(tradeRoutes, route, "TradeRoute");
    // The parts are folded into seconds from the largest unit down: 1 day, 2 hours and 3 minutes
    // become (26 x 60 + 3) x 60 = 93780.
    float seconds = ((elapsed.days * 24 + elapsed.hours) * 60 + elapsed.minutes) * 60 + elapsed.seconds;
    float grown = tuning.start + tuning.increasePerHour * seconds / 3600;
    // The limit is a share of base and binds the starting value as well as the growth. With base
    // 1000, maxPercent 0.5, start 100 and 50 per hour, 10 hours would reach 600 but give 500. The
    // result is rounded to the nearest whole number.
    return floorToInt(std::min(base * tuning.maxPercent, grown) + 0.5f);
}

// The kind is a plain number, so callers must agree on 0 combat, 1 secret, 2 quest and 3
// exploration. Any other kind gives 0 and so no influence, without a log line.
float GameRulesFormulas::getInfluenceMult(int kind) const
{
    switch (kind) {
    case 0:
        return influenceMultCombatXp;
    case 1:
        return influenceMultSecretXp;
    case 2:
        return influenceMultQuestXp;
    case 3:
        return influenceMultExplorationXp;
    default:
        return 0.0f;
    }
}

float GameRulesFormulas::getDifficultyTimeMult(int difficulty) const
{
    return element(difficultyTimeMult, difficulty, "DifficultyTimeMult");
}

float GameRulesFormulas::getCovenantPowerMult(int power) const
{
    return element(covenantPowerMult, power, "CovenantPowerMult");
}

float GameRulesFormulas::getRumorChance(int planning, bool atPlanet) const
{
    return plannedChance(rumorChance, rumorNotAtPlanetChanceMult, planning, atPlanet, "RumorChance");
}

float GameRulesFormulas::getPropagandaChance(int planning, bool atPlanet) const
{
    return plannedChance(propagandaChance, propagandaNotAtPlanetChanceMult, planning, atPlanet,
                         "PropagandaChance");
}

float GameRulesFormulas::getEspionageChance(int planning, bool atPlanet) const
{
    return plannedChance(espionageChance, espionageNotAtPlanetChanceMult, planning, atPlanet,
                         "EspionageChance");
}

float GameRulesFormulas::getSabotageChance(int planning, bool atPlanet) const
{
    return plannedChance(sabotageChance, sabotageNotAtPlanetChanceMult, planning, atPlanet, "SabotageChance");
}

float GameRulesFormulas::getRumorTime(int planning) const
{
    return element(rumorTime, planning, "RumorTime");
}

float GameRulesFormulas::getPropagandaTime(int planning) const
{
    return element(propagandaTime, planning, "PropagandaTime");
}

float GameRulesFormulas::getEspionageTime(int planning) const
{
    return element(espionageTime, planning, "EspionageTime");
}

float GameRulesFormulas::getSabotageTime(int planning) const
{
    return element(sabotageTime, planning, "SabotageTime");
}

int GameRulesFormulas::pickRumorFailure() const
{
    return pickFailure(rumorFailureChance);
}

int GameRulesFormulas::pickPropagandaFailure() const
{
    return pickFailure(propagandaFailureChance);
}

int GameRulesFormulas::pickEspionageFailure() const
{
    return pickFailure(espionageFailureChance);
}

int GameRulesFormulas::pickSabotageFailure() const
{
    return pickFailure(sabotageFailureChance);
}

namespace {

// Uses the full level, not the levels above 1, so level 0 costs nothing. The surcharge for acting
// from afar is applied before the price increase and therefore raises that multiplier too. With 20
// per level, level 10 and a surcharge of 1.5, both the cost and the input of getPriceIncreaseMult
// are 300.
int actionCost(const GameRulesFormulas& rules, const float (&costPerLevel)[RumorPlanningCount],
               float notAtPlanetMult, int planning, int level, bool atPlanet, const char* what)
{
    float cost = level * element(costPerLevel, planning, what);
    if (!atPlanet)
        cost *= notAtPlanetMult;
    return ceilToInt(cost * rules.getPriceIncreaseMult(cost));
}

} // namespace

int GameRulesFormulas::getRumorCost(int planning, int level, bool atPlanet) const
{
    return actionCost(*this, rumorCostPerLevel, rumorNotAtPlanetCostMult, planning, level, atPlanet,
                      "RumorCostPerLevel");
}

int GameRulesFormulas::getPropagandaCost(int planning, int level, bool atPlanet) const
{
    return actionCost(*this, propagandaCostPerLevel, propagandaNotAtPlanetCostMult, planning, level, atPlanet,
                      "PropagandaCostPerLevel");
}

int GameRulesFormulas::getEspionageCost(int planning, int level, bool atPlanet) const
{
    return actionCost(*this, espionageCostPerLevel, espionageNotAtPlanetCostMult, planning, level, atPlanet,
                      "EspionageCostPerLevel");
}

int GameRulesFormulas::getSabotageCost(int planning, int level, bool atPlanet) const
{
    return actionCost(*this, sabotageCostPerLevel, sabotageNotAtPlanetCostMult, planning, level, atPlanet,
                      "SabotageCostPerLevel");
}

namespace {

// The action's own ceiling is taken first, then the hire price's.
int hireSpyCost(int actionPrice, float kindMult, float relation, float allyMult, float enemyMult)
{
    // The action price arrives as a whole number and is rounded up once more here. With price 101,
    // kindMult 1.5 and relation 50 the result is 151.5, charged as 152; merging the two roundings
    // would change some prices.
    return ceilToInt(actionPrice * kindMult * relationCostFactor(relation, allyMult, enemyMult));
}

} // namespace

// A hired spy is priced as a well-crafted action carried out at the planet, so neither planning
// nor distance is a parameter. The other hire prices follow the same pattern, each with its own
// action cost and multiplier.
int GameRulesFormulas::getHireSpyNegativeRumorCost(int level, float relation) const
{
    return hireSpyCost(getRumorCost(RumorPlanningWellCrafted, level, true), hireSpyNegativeRumorCostMult,
                       relation, hireSpyAllyCostMult, hireSpyEnemyCostMult);
}

int GameRulesFormulas::getHireSpyPositiveRumorCost(int level, float relation) const
{
    return hireSpyCost(getRumorCost(RumorPlanningWellCrafted, level, true), hireSpyPositiveRumorCostMult,
                       relation, hireSpyAllyCostMult, hireSpyEnemyCostMult);
}

int GameRulesFormulas::getHireSpyPropagandaCost(int level, float relation) const
{
    return hireSpyCost(getPropagandaCost(RumorPlanningWellCrafted, level, true), hireSpyPropagandaCostMult,
                       relation, hireSpyAllyCostMult, hireSpyEnemyCostMult);
}

int GameRulesFormulas::getHireSpyEspionageCost(int level, float relation) const
{
    return hireSpyCost(getEspionageCost(RumorPlanningWellCrafted, level, true), hireSpyEspionageCostMult,
                       relation, hireSpyAllyCostMult, hireSpyEnemyCostMult);
}

int GameRulesFormulas::getHireSpySabotageCost(int level, float relation) const
{
    return hireSpyCost(getSabotageCost(RumorPlanningWellCrafted, level, true), hireSpySabotageCostMult,
                       relation, hireSpyAllyCostMult, hireSpyEnemyCostMult);
}

float GameRulesFormulas::getJumpGatePriceShare(float relation, int level, int numOwners) const
{
    // Without owners nobody can be paid, and the division by their number further down would have
    // no meaning.
    if (numOwners == 0)
        return 0.0f;
    float cost = levelScaled(jumpGatePriceBase, jumpGatePricePerLevel, level);
    float factor;
    // Written out instead of using relationCostFactor because the factor at relation 50 is itself
    // tunable here, not fixed at 1. Relation 100 gives the love multiplier and relation 0 the hate
    // multiplier.
    if (relation >= 50)
        factor = jumpGatePriceMultNeutral +
                 (relation - 50) / 50 * (jumpGatePriceMultLove - jumpGatePriceMultNeutral);
    else
        factor = jumpGatePriceMultHate + relation / 50 * (jumpGatePriceMultNeutral - jumpGatePriceMultHate);
    // The price is split before the price increase, so each share gets the multiplier of its own
    // smaller amount. A cost of 1000 among 4 owners is raised as 250, not as 1000.
    float share = cost * factor / numOwners;
    return share * getPriceIncreaseMult(share);
}

// Counts how many thresholds the amount exceeds and charges taxMult for each. With base 1000 and
// factors 1.5 and 2 for levels 2 and 3, the thresholds are 1000, 2500 and 5500; an amount of 3000
// passes two, so a taxMult of 10 gives 20.
int GameRulesFormulas::getCovenantTax(int amount) const
{
    // The thresholds follow the experience curve: each adds the next level's
    // requirement to the one before.
    float step = baseXpNeededEachLevel;
    float threshold = step;
    int count = 0;
    // At most maxLevel - 1 thresholds are tested, which puts an upper limit on the tax however
    // large the amount.
    for (int k = 1; k <= maxLevel - 1; ++k) {
        if (k > 1) {
            // A factor missing from a short list counts as 1, in line with getXpNeededForLevel, so
            // the steps stay equal from there on.
            step *= k < static_cast<int>(xpMultEachLevel.size()) ? xpMultEachLevel[k] : 1.0f;
            threshold += step;
        }
        // An amount exactly on a threshold does not pass it. The negated form also ends the loop
        // if the threshold has become NaN.
        if (!(static_cast<float>(amount) > threshold))
            break;
        ++count;
    }
    return floorToInt(count * taxMult);
}

int GameRulesFormulas::getCeasefireCost(int level, float relation) const
{
    float cost = levelScaled(ceasefireCostBase, ceasefireCostPerLevel, level);
    // Only a bad relation changes the price; above 50 there is no discount. With cost 200 and
    // ceasefireHateMult 1, relation 25 gives a multiplier of 0.5 and a cost of 300.
    if (relation < 50)
        cost = applyMultiplier(cost, (50 - relation) / 50 * ceasefireHateMult);
    return ceilToInt(cost);
}

float GameRulesFormulas::getPlanetHealthMult(int level, int worldDifficulty) const
{
    // The level term is not limited at level 1 as in levelScaled, so level 1 is the neutral level
    // and level 0 would fall one step below it. An unknown world difficulty makes the whole
    // multiplier 0.
    return (1 + (level - 1) * planetHealthMultPerLevel) * planetHealthMult *
           element(difficultyHealthMult, worldDifficulty, "DifficultyHealthMult");
}

float GameRulesFormulas::getPlanetKnowledgeBaseValue(int level) const
{
    return levelScaled(planetKnowledgeValueBase, planetKnowledgeValuePerLevel, level);
}

float GameRulesFormulas::getPlanetKnowledgePopulationValue(float x) const
{
    return x * planetKnowledgeValuePopulationMult;
}

float GameRulesFormulas::getPlanetKnowledgeFoodValue(float x) const
{
    return x * planetKnowledgeValueFoodMult;
}

float GameRulesFormulas::getPlanetKnowledgeMineralValue(float x) const
{
    return x * planetKnowledgeValueMineralMult;
}

float GameRulesFormulas::getPlanetKnowledgeTechnologyValue(float x) const
{
    return x * planetKnowledgeValueTechnologyMult;
}

float GameRulesFormulas::getPlanetKnowledgeMoneyValue(float x) const
{
    return x * planetKnowledgeValueMoneyMult;
}

float GameRulesFormulas::getPlanetKnowledgeDistanceValue(float distance) const
{
    return distance * planetKnowledgeValueDistanceMult;
}

int GameRulesFormulas::getMaxShipGuards(int totalShips) const
{
    // The reduction starts above the limit, not at it: with a limit of 10, a total of 10 still
    // allows the full number and 11 allows one less. Planet guards follow the same limit.
    return totalShips > reduceFleetSizeAfterTotalShips ? maxShipGuards - 1 : maxShipGuards;
}

int GameRulesFormulas::getMaxPlanetGuards(int totalShips) const
{
    return totalShips > reduceFleetSizeAfterTotalShips ? maxPlanetGuards - 1 : maxPlanetGuards;
}

int GameRulesFormulas::getMineralsPerFreighter(int level) const
{
    // Yields are rounded down, whereas the order prices above are rounded up.
    return floorToInt(levelScaled(mineralsPerFreighterBase, mineralsPerFreighterPerLevel, level));
}

int GameRulesFormulas::getMoneyPerCruiseLiner(int level) const
{
    return floorToInt(levelScaled(moneyPerCruiseLinerBase, moneyPerCruiseLinerPerLevel, level));
}

float GameRulesFormulas::getRandomSpouseReputation() const
{
    return randomRange(reputationStartSpouseMin, reputationStartSpouseMax, Stream);
}

int GameRulesFormulas::getRandomStartHappiness() const
{
    return randomIntRange(happinessStartMin, happinessStartMax, Stream);
}

// ---- Combat ----

float GameRulesFormulas::getChanceToHit(int attack, int defense) const
{
    // A negative rating strengthens the other side.
    if (attack < 0) {
        // Attack -10 against defense 20 becomes 0 against 30. If both are negative the second step
        // works on the adjusted value: -10 against -20 becomes 0 against -10, then 10 against 0.
        // After both steps neither rating is negative.
        defense -= attack;
        attack = 0;
    }
    if (defense < 0) {
        attack -= defense;
        defense = 0;
    }
    // The attack counts one and a half times, so equal ratings favour the attacker: 100 against
    // 100 is compared as 150 against 100. The cast drops the fraction, so an attack of 1 still
    // counts as 1.
    const int a = static_cast<int>(attack * 1.5f);
    const int d = defense;
    // Two zero ratings are equal ratings: the limit of both sides is 0.5.
    if (a == 0 && d == 0)
        return 0.5f;
    const float af = static_cast<float>(a);
    const float df = static_cast<float>(d);
    // This simplifies to 1 - d / (2a), and the other branch to a / (2d); both give 0.5 for equal
    // values. An attack of 100 against 100 gives 1 - 100 / 300, about 0.67, and 40 against 120
    // gives 60 / 240 = 0.25. The divisor is the larger value in either branch and cannot be 0 once
    // two zeros are handled.
    if (a >= d)
        return (af - df) / af + (df / af) * 0.5f;
    return 1 - ((df - af) / df + (af / df) * 0.5f);
}

float GameRulesFormulas::getCriticalHitBonusFromAttack(int attack, int defense) const
{
    float chance = getChanceToHit(attack, defense);
    if (chance <= 0.5f)
        return 0.0f;
    // A certain hit, from a defense of 0, would divide by zero below; it gets the largest bonus
    // directly.
    if (chance >= 1.0f)
        return criticalHitBonusFromAttackMax;
    // 0.5 / (1 - chance) gives back the ratio of weighted attack to defense, so the bonus grows
    // with the attacker's lead. A chance of 0.75 means twice the defense, which earns the
    // multiplier exactly once.
    return std::min((0.5f / (1 - chance) - 1) * criticalHitBonusFromAttackMult,
                    criticalHitBonusFromAttackMax);
}

float GameRulesFormulas::getCriticalHitBonusFromDefense(int attack, int defense) const
{
    float chance = getChanceToHit(attack, defense);
    if (chance >= 0.5f)
        return 0.0f;
    // A chance of 0 comes from an attack that counts as 0 and would be the divisor below, so the
    // limit is returned directly. For other chances below 0.5, 0.5 / chance is the ratio of
    // defense to weighted attack: a chance of 0.25 gives 2 and applies the multiplier once.
    if (chance <= 0.0f)
        return criticalHitBonusFromDefenseMax;
    // A reduction: the limit is a floor.
    return std::max((0.5f / chance - 1) * criticalHitBonusFromDefenseMult, criticalHitBonusFromDefenseMax);
}

namespace {

// A value equal to the reasonable one for the level gives half, and more of it brings ever smaller
// gains. With 10 per level and base 50, level 5 has a reasonable value of 100: a value of 100
// gives 0.5 and 300 gives 0.75, before the limit of maxPercent.
float reasonableShare(int value, int level, float perLevel, float base, float maxPercent)
{
    if (value < 0)
        return 0.0f;
    float reasonable = level * perLevel + base;
    // A negative reasonable value could make the divisor below 0 or negative, so it counts as
    // fully covered. This is tested after the value's own sign, which means a negative value still
    // gets 0.
    if (reasonable < 0)
        return maxPercent;
    // No value against a zero reasonable value is still no share.
    if (value == 0)
        return std::min(0.0f, maxPercent);
    return std::min(value / (reasonable + value), maxPercent);
}

} // namespace

float GameRulesFormulas::getArmorPercent(int armor, int level) const
{
    return reasonableShare(armor, level, armorReasonablePerLevel, armorReasonableBase, armorMaxPercent);
}

float GameRulesFormulas::getResistancePercent(int resistance, int level) const
{
    return reasonableShare(resistance, level, resistanceReasonablePerLevel, resistanceReasonableBase,
                           resistanceMaxPercent);
}

float GameRulesFormulas::convertBonusToMult(float bonus, bool minusOne) const
{
    // Gains and penalties mirror each other: a bonus of 1 gives 2 and -1 gives 0.5, so their
    // product is 1. However large the penalty, the result stays above 0 in the formula and the
    // divisor is never below 1.
    float mult = bonus >= 0 ? 1 + bonus : 1 / (1 - bonus);
    return minusOne ? mult - 1 : mult;
}

float GameRulesFormulas::applyMultiplier(float value, float multiplier) const
{
    // Same curve as convertBonusToMult, applied directly to a value: 200 becomes 400 with
    // multiplier 1 and 100 with -1. A multiplier of 0 changes nothing.
    return multiplier >= 0 ? value * (1 + multiplier) : value / (1 - multiplier);
}

float GameRulesFormulas::getDamagePerSecond(const Stats* stats) const
{
    if (!stats)
        return 0.0f;
    // A Stats shorter than the index reads as 0, which the test below turns into no damage rather
    // than a read past the end.
    auto stat = [stats](int index) { return index < stats->getSize() ? stats->get(index) : 0; };
    const int minDamage = stat(StatMinDamage);
    const int maxDamage = stat(StatMaxDamage);
    const int attackSpeed = stat(StatAttackSpeed); // milliseconds
    if (minDamage <= 0 || maxDamage <= 0 || attackSpeed <= 0)
        return 0.0f;
    // Average damage divided by the attack time in seconds. Damage 10 to 20 at 1500 milliseconds
    // is 30 / 3 = 10 per second.
    return static_cast<float>(minDamage + maxDamage) / (2 * static_cast<float>(attackSpeed) / 1000);
}

float GameRulesFormulas::getDynamicStatBase(int stat) const
{
    if (stat < 0 || stat >= DynamicCharacterStatCount)
        return 0.0f;
    return dynamicStatBase[stat];
}

float GameRulesFormulas::getComponentDamagePercent(int maxStructure, int componentTotal) const
{
    // The structure is scaled before the comparison. With 1000 structure and a multiplier of 0.5,
    // components totalling 500 take 500 / 1000 = 0.5 of the damage. The sum is wide because both
    // parts can be near the int limit.
    long long n = componentTotal + static_cast<long long>(floorToInt(maxStructure * structureDamageCompareMult));
    if (n == 0)
        return 0.0f;
    float share = static_cast<float>(componentTotal) / static_cast<float>(n);
    // A total of 0 next to some structure is still raised to the minimum share; only when both
    // parts are 0 does the method return 0. The maximum is applied last and wins if the two limits
    // cross.
    share = std::max(share, componentMinDamagePercent);
    return std::min(share, componentMaxDamagePercent);
}

float GameRulesFormulas::getLockPickChance(int lockLevel, int skill) const
{
    // Skill 0 means untrained and fails even against a lock of level 0, where the formula would
    // give 0.5.
    if (skill == 0)
        return 0.0f;
    // An even match is 0.5 and each point of difference moves it by lockPickChanceChange. With
    // lockPickMult 1 and a change of 0.05, skill 20 against level 15 gives 0.75.
    return clampUnit((skill * lockPickMult - lockLevel) * lockPickChanceChange + 0.5f);
}

float GameRulesFormulas::getPerceptionChance(int hideLevel, int perception) const
{
    if (perception == 0)
        return 0.0f;
    // Same shape as the lock formula. randomizeByPerceptionSpread derives its range from this
    // slope, so the two have to change together.
    return clampUnit((perception * perceptionMult - hideLevel) * perceptionChanceChange + 0.5f);
}

float GameRulesFormulas::getOpposedCheckChance(int difficulty, int rating) const
{
    // The rating is tested before the difficulty, so 0 against 0 fails instead of succeeding.
    if (rating == 0)
        return 0.0f;
    if (difficulty == 0)
        return 1.0f;
    // The step of 0.05 is fixed here and not tuned: a lead of 10 points is certain success and a
    // deficit of 10 certain failure.
    return clampUnit((rating - difficulty) * 0.05f + 0.5f);
}

int GameRulesFormulas::randomizeByPerceptionSpread(int value) const
{
    // The negated test also catches NaN. Without a slope there is no width to compute, and the
    // value goes back without using a random draw.
    if (!(perceptionChanceChange > 0))
        return value;
    // A tiny change rate would give a spread beyond the int range.
    float spread = std::floor(0.5f / perceptionChanceChange + 0.5f);
    // The width is the number of points that carries getPerceptionChance from 0.5 to 0 or 1. A
    // change of 0.05 gives 10, so a value of 30 is drawn from 20 to 40.
    int width = spread < INT_MAX / 4 ? static_cast<int>(spread) : INT_MAX / 4;
    long long low = static_cast<long long>(value) - width;
    long long high = static_cast<long long>(value) + width;
    // Half the int limits are used so that the distance between the two ends still fits an int.
    return randomIntRange(static_cast<int>(std::max<long long>(low, INT_MIN / 2)),
                          static_cast<int>(std::min<long long>(high, INT_MAX / 2)), Stream);
}

int GameRulesFormulas::getAttackSoundType(bool hit, bool critical, bool crushing, bool deepWounds,
                                          int missKind, int layer) const
{
    // Misses are settled first, and the critical, crushing, deep wounds and layer arguments play
    // no part in them. A missKind other than 1, 2 or 3 sounds like a plain miss.
    if (!hit) {
        if (missKind == 1)
            return AttackSoundTypeBlock;
        if (missKind == 2 || missKind == 3)
            return AttackSoundTypeParry;
        return AttackSoundTypeNormalMiss;
    }
    const bool big = critical || crushing;
    // Shields, armor and components have a normal and a big sound each; deep wounds is ignored for
    // them. Other layer values fall through to the sounds below.
    switch (layer) {
    case 1:
        return big ? AttackSoundTypeHitShieldsBig : AttackSoundTypeHitShields;
    case 2:
        return big ? AttackSoundTypeHitArmorBig : AttackSoundTypeHitArmor;
    case 4:
        return big ? AttackSoundTypeHitComponentBig : AttackSoundTypeHitComponent;
    default:
        break;
    }
    // The combination has to be tested before its parts, otherwise the critical sound would hide
    // it. Deep wounds comes last and is heard only when the hit is neither critical nor crushing.
    if (critical && crushing)
        return AttackSoundTypeDeadlyHit;
    if (critical)
        return AttackSoundTypeCriticalHit;
    if (crushing)
        return AttackSoundTypeCrushingBlow;
    if (deepWounds)
        return AttackSoundTypeDeepWounds;
    return AttackSoundTypeNormalHit;
}

float GameRulesFormulas::getBoardingDamage(int level) const
{
    // A single draw is multiplied by the level, so the spread widens in proportion to it; separate
    // draws for each level would crowd around the middle.
    return level * randomRange(boardingBoarderMinDamagePerLevel, boardingBoarderMaxDamagePerLevel, Stream);
}

float GameRulesFormulas::getRandomBoardingFailDamagePercent() const
{
    return randomRange(boardingFailMinDamagePercent, boardingFailMaxDamagePercent, Stream);
}

float GameRulesFormulas::getScaledRatio(int value, int total, int mode) const
{
    if (total <= 0)
        return 0.0f;
    // With value 30 of 120 the ratio is 0.25; mode 1 gives 0.125 and modes 3 and 4 give 0.5. It is
    // not limited to 1.
    float ratio = static_cast<float>(value) / total;
    if (mode == 1)
        return ratio * 0.5f;
    if (mode == 3 || mode == 4)
        return ratio * 2;
    return ratio;
}

void GameRulesFormulas::storeMonsterReference(int monsterEntryId, int a, int b, int c, Stats& stats,
                                              int index) const
{
    stats.set(index, monsterEntryId);
    // Packs three values into one int, 8 bits for each of the lower two: 10, 2 and 20 become 10 +
    // 512 + 1310720 = 1311242. Each must lie in 0 to 255, because getStoredMonsterXp reads back 8
    // bits apiece and a larger value would spill into its neighbour. The pair occupies two
    // neighbouring indexes, so references must be at least two apart.
    stats.set(index + 1, a | (b << 8) | (c << 16));
}

// ---- Ships ----

float GameRulesFormulas::getSpeedFromThrust(int thrust, int weight, float fallback) const
{
    if (thrust > 0 && weight > 0)
        return static_cast<float>(thrust) / weight * thrustMaxSpeedMult;
    return fallback;
}

float GameRulesFormulas::getShipSpeed(int thrust, int weight, float baseSpeed, float referenceSpeed,
                                      bool capAtMaximum) const
{
    if (thrust <= 0)
        return baseSpeed;
    // A ship without weight falls back to its base speed instead of dividing by zero.
    float speed = weight > 0 ? static_cast<float>(thrust) / weight * thrustMaxSpeedMult : baseSpeed;
    if (capAtMaximum)
        speed = std::min(maxSpeed, speed);
    // The cap comes before this scaling, so a ship whose base exceeds the reference can end above
    // maxSpeed: a capped 10 with base 12 and reference 10 gives 12. A reference of 0 or less
    // leaves the speed unscaled.
    return referenceSpeed > 0 ? baseSpeed / referenceSpeed * speed : speed;
}

float GameRulesFormulas::getAccelerationFromMaxSpeed(float maxSpeedValue) const
{
    return maxSpeedValue * maxSpeedAccelMult;
}

float GameRulesFormulas::getDecelerationFromMaxSpeed(float maxSpeedValue) const
{
    return maxSpeedValue * maxSpeedDecelMult;
}

float GameRulesFormulas::getTurnSpeedFromMaxSpeed(float maxSpeedValue, bool capped) const
{
    float turn = maxSpeedValue * maxSpeedTurnMult;
    return capped ? std::min(turn, maxTurnSpeed) : turn;
}

namespace {

float rollValue(float speed, float maxSpeed, float slowShare, float maximum)
{
    if (speed >= maxSpeed || maxSpeed <= 0)
        return maximum;
    // slowShare is both the limit below which speed stops mattering and the share used there, so
    // the curve has no jump. With maxSpeed 100 and slowShare 0.5, speed 30 gives 0.5 of the
    // maximum and speed 80 gives 0.8.
    float factor = speed < slowShare * maxSpeed ? slowShare : speed / maxSpeed;
    return factor * maximum;
}

} // namespace

float GameRulesFormulas::getShipRollAmount(float speed) const
{
    return rollValue(speed, maxSpeed, 0.5f, shipRollMax);
}

float GameRulesFormulas::getShipRollSpeed(float speed) const
{
    return rollValue(speed, maxSpeed, 0.25f, shipRollSpeed);
}

float GameRulesFormulas::getTurnLimitedSpeed(float heading, float targetHeading, float turnSpeed,
                                             const Position& from, const Position& to) const
{
    float difference = getAngleDifference(heading, targetHeading);
    // A ship that cannot turn would divide by zero in the turn time, and one already on its
    // heading would divide by a turn time of 0; both get 0.
    if (turnSpeed == 0 || difference == 0)
        return 0.0f;
    float distance = from.getDistanceTo(to);
    // difference / turnSpeed is the time the turn takes, and the speed returned covers half the
    // distance in that time. A difference of 90 at turn speed 45 takes 2, so a distance of 100
    // gives 25.
    return 0.5f * distance / (difference / turnSpeed);
}

float GameRulesFormulas::getRadarRange(int radar, int level) const
{
    float needed = radarForMaxRangeBase;
    if (level >= 2)
        needed += (level - 1) * radarForMaxRangePerLevel;
    if (radar >= needed)
        return maxRadarRange;
    // Each missing point of radar takes one unit off the maximum range. With 100 needed, radar 70
    // and a maximum of 50, the range is 20, unless the minimum is higher.
    return std::max(minRadarRange, maxRadarRange - (needed - radar));
}

// ---- World ----

Position GameRulesFormulas::getStartPosition() const
{
    Vector2 point(startTileX * tileSize, (startTileY - 1) * tileSize);
    // The tile point computed above stays in use when no world is loaded, so a position always
    // comes back.
    if (useLevelStartPosition) {
        if (worldView)
            point = worldView->getLevelStartPosition(0, String());
        else
            logWarning("Start position: no world is loaded; using the start tile\n");
    }
    Position position(0, point);
    position.neighborLevelFlag = true;
    position.snapToGrid();
    return position;
}

bool GameRulesFormulas::isOutOfLevel(const Position& position) const
{
    // An ordinary limit of 0 or less turns the check off for secret levels as well, since this is
    // decided before the level is looked at.
    if (outOfLevelDistance <= 0)
        return false;
    // Distance is measured from the middle of the level, so the border is a circle, and the
    // corners of a level are farther out than its sides.
    const float dx = position.x - halfLevelWidth;
    const float dy = position.y - halfLevelHeight;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const bool secret = worldView && worldView->isSecretLevel(position.level);
    return distance > (secret ? outOfSecretLevelDistance : outOfLevelDistance);
}

bool GameRulesFormulas::isNightTime(float timeOfDay) const
{
    // Night is the two outer ends of the day, before sunrise starts and after sunset ends. Both
    // boundary times themselves belong to the transitions, which getDayNightColor relies on.
    return timeOfDay < sunriseStart || timeOfDay > sunsetEnd;
}

Color GameRulesFormulas::getDayNightColor(float timeOfDay, const Color& dayColor,
                                          const Color& nightColor) const
{
    if (isNightTime(timeOfDay))
        return nightColor;
    if (sunriseEnd < timeOfDay && timeOfDay < sunsetStart)
        return dayColor;
    if (sunriseStart <= timeOfDay && timeOfDay <= sunriseEnd) {
        const float length = sunriseEnd - sunriseStart;
        // A sunrise of no length would divide by zero; it counts as finished and gives the day
        // colour. With sunrise from 5 to 7, time 6 gives 0.5, an even blend.
        const float t = length > 0 ? (timeOfDay - sunriseStart) / length : 1.0f;
        return nightColor + (dayColor - nightColor) * t;
    }
    // Night, full day and sunrise have been handled, so what remains is sunset. It blends from the
    // day colour at sunsetStart to the night colour at sunsetEnd and so joins both neighbouring
    // phases without a jump.
    const float length = sunsetEnd - sunsetStart;
    const float t = length > 0 ? (timeOfDay - sunsetStart) / length : 1.0f;
    return dayColor - (dayColor - nightColor) * t;
}

void GameRulesFormulas::getStartTile(int& x, int& y) const
{
    x = startTileX;
    y = startTileY;
}

int GameRulesFormulas::getDifficultyMonsterLevelStart(int worldDifficulty) const
{
    return element(difficultyMonsterLevelStart, worldDifficulty, "DifficultyMonsterLevelStart");
}

int GameRulesFormulas::getDifficultyMonsterLevelEnd(int worldDifficulty) const
{
    return element(difficultyMonsterLevelEnd, worldDifficulty, "DifficultyMonsterLevelEnd");
}

int GameRulesFormulas::getAlternativeWeight(int level) const
{
    return ceilToInt(levelScaled(alternativeWeightBase, alternativeWeightPerLevel, level));
}

int GameRulesFormulas::getDefaultEquipedLocation(int itemType) const
{
    // The range test depends on the item types from head to secondary hand being numbered without
    // a gap; a type inserted between them would also get -1.
    if ((itemType >= ItemTypeHead && itemType <= ItemTypeHandSecondary) || itemType == ItemTypeHandBoth ||
        itemType == ItemTypeRanged)
        return -1;
    return DefaultEquipedLocation;
}

int GameRulesFormulas::combineBitIndex(int base, int offset) const
{
    // An offset of -1 means no bit and is passed on, because adding it would name the bit just
    // before base. Base 32 with offset 3 gives 35.
    return offset == -1 ? -1 : base + offset;
}

// ---- Formulas over the definitions ----

int GameRules::getMonsterXp(int playerLevel, int monsterLevel, int extraLevel, const MonsterType* type,
                            bool cap) const
{
    // A missing type becomes a multiplier of 0, so the usual formula gives 0 experience without a
    // separate path.
    return getMonsterXpForMult(playerLevel, monsterLevel, extraLevel, type ? type->getXpMult() : 0.0f, cap);
}

int GameRules::getStoredMonsterXp(const Stats& stats, int index, bool usePlayerLevel) const
{
    const int entryId = stats.get(index);
    const int levels = stats.get(index + 1);
    // -1 is what storeMonsterReference writes for a null type, so an empty reference ends here
    // before the monster type list is searched.
    if (entryId == -1)
        return 0;
    const MonsterType* type = findMonsterTypeByEntry(entryId);
    // A planet counts as no monster, and NPCs give no experience.
    if (!type || type->planetType || (type->archetype && type->archetype->npc))
        return 0;
    // Undoes the packing of storeMonsterReference: 1311242 gives monster level 10, extra level 2
    // and player level 20. This order is what gives the a, b and c of that method their meaning.
    const int monsterLevel = levels & 0xff;
    const int extraLevel = (levels >> 8) & 0xff;
    // Without the stored player level the kill is judged as if by a level 1 player, and the same
    // flag then switches the cap off, so the full level difference counts.
    const int playerLevel = usePlayerLevel ? (levels >> 16) & 0xff : 1;
    return getMonsterXp(playerLevel, monsterLevel, extraLevel, type, usePlayerLevel);
}

void GameRules::storeMonsterReference(const MonsterType* type, int a, int b, int c, Stats& stats,
                                      int index) const
{
    // The database entry's id is stored, not the position in monsterTypes, because
    // getStoredMonsterXp finds the type by its entry. A null type and a type without an entry are
    // both stored as -1.
    const DatabaseEntry* entry = type ? type->getDatabaseEntry() : nullptr;
    storeMonsterReference(entry ? entry->getId() : -1, a, b, c, stats, index);
}
