// The economy, fleet and quest computations of a covenant definition.
#include <algorithm>
#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"

namespace {

// Passed to each random draw below, so the quest, difficulty and starbase picks all name the same
// generator stream.
const int stream = 0;

// The relic count never goes past this many, whatever the level.
const int maxStartRelics = 4;

} // namespace

int CovenantDefinition::getStartNumRecruits(int level) const
{
    // Rounding down means a fractional rate grants a recruit only once whole: at 0.25 per level,
    // level 7 gives 1.75 and so 1.
    int recruits = static_cast<int>(std::floor(level * startNumRecruitsPerLevel));
    // The cap applies only while the game rules exist; without them the scaled count is returned
    // as it is.
    if (gGameRules)
        recruits = std::min(recruits, gGameRules->maxRecruits);
    return recruits;
}

// Money is expressed as a number of average drops at the given level, so it follows the drop
// economy as well as the covenant's own rate. Without game rules the average is zero, and so is
// the result.
int CovenantDefinition::getStartMoney(int level) const
{
    float drops = startMoneyDropsBase + level * startMoneyDropsPerLevel;
    float averageDrop = gGameRules ? gGameRules->getAverageMoneyDrop(level) : 0.0f;
    return static_cast<int>(std::floor(drops * averageDrop));
}

int CovenantDefinition::getStartNumRelics(int level) const
{
    int relics = static_cast<int>(std::floor(level * startNumRelicsPerLevel));
    return relics > maxStartRelics ? maxStartRelics : relics;
}

DatabaseEntry* CovenantDefinition::getBaseStartItem(int i) const
{
    if (i < 0 || i >= getNumBaseStartItems())
        return nullptr;
    return baseStartItem[i];
}

float CovenantDefinition::getRandomQuestXpMult() const
{
    return randomRange(questXpMultMin, questXpMultMax, stream);
}

float CovenantDefinition::getRandomDifficultyModifier() const
{
    return randomRange(minDifficultyModifier, maxDifficultyModifier, stream);
}

// Level 1 or below pays the base value, and the per-level part starts at level 2. The multiplier
// is then applied once per count: base 100, 10 per level and multiplier 0.5 at level 3 with count
// 2 give 120 * 0.25 = 30.
float CovenantDefinition::getContactValue(int level, int count) const
{
    float value = contactValueBase;
    if (level > 1)
        value += (level - 1) * contactValuePerLevel;
    return static_cast<float>(value *
                              std::pow(static_cast<double>(contactValueNumCovenantAlreadyKnowMult), count));
}

float CovenantDefinition::getJumpGateActivateValue(float value, int count) const
{
    // A count of zero makes the factor 1, leaving just the flat multiplier.
    double factor = std::pow(static_cast<double>(jumpGateActivateValueNumCovenantAlreadyHaveMult), count);
    return static_cast<float>(value * jumpGateActivateValueMult * factor);
}

int CovenantDefinition::getStarbaseCost(int level, bool military) const
{
    float cost = military ? starbaseCostMilitaryBase : starbaseCostNonMilitaryBase;
    float perLevel = military ? starbaseCostMilitaryPerLevel : starbaseCostNonMilitaryPerLevel;
    if (level > 1)
        cost += (level - 1) * perLevel;
    // Costs round up, unlike the starting grants, so a fraction is charged as a whole unit.
    return static_cast<int>(std::ceil(cost));
}

DatabaseEntry* CovenantDefinition::getRandomStarbaseMilitary() const
{
    if (starbaseMilitary.empty())
        return nullptr;
    return starbaseMilitary[randomInt(static_cast<int>(starbaseMilitary.size()), stream)];
}

float CovenantDefinition::getPlanetBonusMaxPopulationMult(const PlanetType* planetType) const
{
    // A null type would otherwise match the slot of an unknown name.
    int at = planetType ? planetBonusPlanetType.find(const_cast<PlanetType*>(planetType)) : -1;
    // The bonus list is matched to the planet types by position and may be shorter, so a type
    // without an entry yields zero.
    return at < 0 || at >= static_cast<int>(planetBonusMaxPopulationMult.size())
               ? 0.0f
               : planetBonusMaxPopulationMult[at];
}

float CovenantDefinition::getPlanetBonusFoodProduced(const PlanetType* planetType) const
{
    int at = planetType ? planetBonusPlanetType.find(const_cast<PlanetType*>(planetType)) : -1;
    return at < 0 || at >= static_cast<int>(planetBonusFoodProduced.size()) ? 0.0f
                                                                            : planetBonusFoodProduced[at];
}

String CovenantDefinition::getRandomImprovementQuestName() const
{
    if (improvementQuestName.empty())
        return String();
    return improvementQuestName[randomInt(static_cast<int>(improvementQuestName.size()), stream)];
}

// Picks a name with probability proportional to the chance at the same index. With chances 0, 3, 1
// the total is 4: a draw of 2 stops at the second name, a draw of 3 at the third.
String CovenantDefinition::getRandomLeadershipQuestName() const
{
    if (leadershipQuestName.empty())
        return String();
    float total = 0.0f;
    for (float weight : leadershipQuestChance)
        total += weight;
    float pick = randomFloat(total, stream);
    float running = 0.0f;
    int lastWeighted = -1;
    for (size_t i = 0; i < leadershipQuestChance.size() && i < leadershipQuestName.size(); ++i) {
        running += leadershipQuestChance[i];
        if (leadershipQuestChance[i] > 0.0f)
            lastWeighted = static_cast<int>(i);
        // The strict comparison keeps a leading zero-chance name from winning on a draw of exactly
        // 0.
        if (running > pick)
            return leadershipQuestName[i];
    }
    // The draw can land exactly on the total; it belongs to the last weighted name.
    return lastWeighted >= 0 ? leadershipQuestName[lastWeighted] : String();
}
