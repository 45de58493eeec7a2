// The relation and diplomacy computations of a covenant definition.
#include <algorithm>

#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"

namespace {

// draw passes this stream to randomRange, so every ranged value computed below takes its numbers
// from the same sequence, and the order of the calls decides which getter receives which number.
const int stream = 0;

// Nothing is remembered between calls: asking twice for the same change can give two values, so a
// caller that both shows and applies a change must keep the first result.
float draw(float min, float max)
{
    return randomRange(min, max, stream);
}

// An element of an enumeration-indexed list; 0 outside it, so a stray value
// from a caller never reads past the data.
float element(const Array<float>& list, int index)
{
    // The lower bound is tested first and the size is cast to int, which keeps the comparison
    // signed. With three values in the list, indexes 0 to 2 read it, while -1 and 3 give 0; an
    // empty list gives 0 for every index.
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : 0.0f;
}

// Taking the array by reference with its length in the type means that only an array of exactly
// CovenantDifficultyLevelCount values compiles here, so the bound tested below cannot drift away
// from the data.
float difficultyElement(const float (&values)[CovenantDifficultyLevelCount], int level)
{
    // A level outside the enumeration yields 0 instead of a read beyond the array.
    return level >= 0 && level < CovenantDifficultyLevelCount ? values[level] : 0.0f;
}

// Trade item kinds of a trade offer.
const int tradeItemInfluence = 1;
const int tradeItemItem = 7;
const int tradeItemCrystals = 8;
// The one kind for which getTradeItemChance goes on to look at its treaty argument.
const int tradeItemTreaty = 11;

} // namespace

// Like the other ranged getters here, this leaves the definition unchanged but advances the random
// stream, so an extra call made just for display shifts the later draws.
float CovenantDefinition::getRelationChangeNonAggression() const
{
    return draw(relationChangeMinNonAggression, relationChangeMaxNonAggression);
}

float CovenantDefinition::getRelationChangeMutualProtection() const
{
    return draw(relationChangeMinMutualProtection, relationChangeMaxMutualProtection);
}

float CovenantDefinition::getRelationChangeAlliance() const
{
    return draw(relationChangeMinAlliance, relationChangeMaxAlliance);
}

float CovenantDefinition::getRelationChangeNormal() const
{
    return draw(relationChangeMinNormal, relationChangeMaxNormal);
}

float CovenantDefinition::getRelationChangeViolatingThirdPartyTreaty() const
{
    return draw(relationChangeMinViolatingThirdPartyTreaty, relationChangeMaxViolatingThirdPartyTreaty);
}

float CovenantDefinition::getRelationChangeEnemyOfFriend() const
{
    return draw(relationChangeMinEnemyOfFriend, relationChangeMaxEnemyOfFriend);
}

float CovenantDefinition::getRelationChangeEnemyOfEnemy() const
{
    return draw(relationChangeMinEnemyOfEnemy, relationChangeMaxEnemyOfEnemy);
}

float CovenantDefinition::getRelationChangeFriendOfEnemy() const
{
    return draw(relationChangeMinFriendOfEnemy, relationChangeMaxFriendOfEnemy);
}

float CovenantDefinition::getRelationChangeLongWar() const
{
    return draw(relationChangeMinLongWar, relationChangeMaxLongWar);
}

float CovenantDefinition::getRelationChangeWarStart() const
{
    return draw(relationChangeMinWarStart, relationChangeMaxWarStart);
}

float CovenantDefinition::getRelationChangeRaidStart() const
{
    return draw(relationChangeMinRaidStart, relationChangeMaxRaidStart);
}

float CovenantDefinition::getRelationChangeDemandRejected() const
{
    return draw(relationChangeMinDemandRejected, relationChangeMaxDemandRejected);
}

float CovenantDefinition::getRelationChangeTradeIgnored() const
{
    return draw(relationChangeMinTradeIgnored, relationChangeMaxTradeIgnored);
}

float CovenantDefinition::getRelationChangeWeakLifeStone() const
{
    return draw(relationChangeMinWeakLifeStone, relationChangeMaxWeakLifeStone);
}

float CovenantDefinition::getRelationChangeWeakPeople() const
{
    return draw(relationChangeMinWeakPeople, relationChangeMaxWeakPeople);
}

float CovenantDefinition::getRelationChangeDifferentLevels() const
{
    return draw(relationChangeMinDifferentLevels, relationChangeMaxDifferentLevels);
}

float CovenantDefinition::getRelationChangeShareTerritory() const
{
    return draw(relationChangeMinShareTerritory, relationChangeMaxShareTerritory);
}

float CovenantDefinition::getRelationChangeDesiredWar() const
{
    return draw(relationChangeMinDesiredWar, relationChangeMaxDesiredWar);
}

float CovenantDefinition::getRelationChangeDemandOfFriend() const
{
    return draw(relationChangeMinDemandOfFriend, relationChangeMaxDemandOfFriend);
}

float CovenantDefinition::getRelationChangeTradeWithEnemy() const
{
    return draw(relationChangeMinTradeWithEnemy, relationChangeMaxTradeWithEnemy);
}

float CovenantDefinition::getRelationChangeKilledEnemy() const
{
    return draw(relationChangeMinKilledEnemy, relationChangeMaxKilledEnemy);
}

float CovenantDefinition::getRelationChangeKilledPlanet() const
{
    return draw(relationChangeMinKilledPlanet, relationChangeMaxKilledPlanet);
}

float CovenantDefinition::getRelationChangeKilledOurPlanet() const
{
    return draw(relationChangeMinKilledOurPlanet, relationChangeMaxKilledOurPlanet);
}

float CovenantDefinition::getRelationChangeKilledOurMember() const
{
    return draw(relationChangeMinKilledOurMember, relationChangeMaxKilledOurMember);
}

float CovenantDefinition::getRelationChangeKilledThreateningQuestMonster() const
{
    return draw(relationChangeMinKilledThreateningQuestMonster,
                relationChangeMaxKilledThreateningQuestMonster);
}

float CovenantDefinition::getRelationChangeKilledThreateningMonster() const
{
    return draw(relationChangeMinKilledThreateningMonster, relationChangeMaxKilledThreateningMonster);
}

float CovenantDefinition::getRelationChangeBeaconOurDeath() const
{
    return draw(relationChangeMinBeaconOurDeath, relationChangeMaxBeaconOurDeath);
}

float CovenantDefinition::getRelationChangeStartedPositiveRumor() const
{
    return draw(relationChangeMinStartedPositiveRumor, relationChangeMaxStartedPositiveRumor);
}

float CovenantDefinition::getRelationChangeStartedNegativeRumor() const
{
    return draw(relationChangeMinStartedNegativeRumor, relationChangeMaxStartedNegativeRumor);
}

float CovenantDefinition::getRelationChangePositiveRumor() const
{
    return draw(relationChangeMinPositiveRumor, relationChangeMaxPositiveRumor);
}

float CovenantDefinition::getRelationChangeNegativeRumor() const
{
    return draw(relationChangeMinNegativeRumor, relationChangeMaxNegativeRumor);
}

float CovenantDefinition::getRelationChangeStartedPropaganda() const
{
    return draw(relationChangeMinStartedPropaganda, relationChangeMaxStartedPropaganda);
}

float CovenantDefinition::getRelationChangeStartedEspionage() const
{
    return draw(relationChangeMinStartedEspionage, relationChangeMaxStartedEspionage);
}

float CovenantDefinition::getRelationChangeStartedSabotage() const
{
    return draw(relationChangeMinStartedSabotage, relationChangeMaxStartedSabotage);
}

float CovenantDefinition::getRelationChangeEndedSharedWar() const
{
    return draw(relationChangeMinEndedSharedWar, relationChangeMaxEndedSharedWar);
}

float CovenantDefinition::getSharedRaidSuccessRelation() const
{
    return draw(sharedRaidSuccessMinRelation, sharedRaidSuccessMaxRelation);
}

float CovenantDefinition::getSharedRaidFailureRelation() const
{
    return draw(sharedRaidFailureMinRelation, sharedRaidFailureMaxRelation);
}

// Each signed treaty has its own pair of bounds. Any other value, such as CovenantTreatyWar,
// returns 0 before draw is reached, so it takes nothing from the random stream.
float CovenantDefinition::getRelationChangeSignedTreaty(int treaty) const
{
    switch (treaty) {
    case CovenantTreatyPeace:
        return draw(relationChangeMinSignedPeaceTreaty, relationChangeMaxSignedPeaceTreaty);
    case CovenantTreatyNonAggressionPact:
        return draw(relationChangeMinSignedNonAggressionPact, relationChangeMaxSignedNonAggressionPact);
    case CovenantTreatyMutualProtectionPact:
        return draw(relationChangeMinSignedMutualProtectionPact, relationChangeMaxSignedMutualProtectionPact);
    case CovenantTreatyAlliance:
        return draw(relationChangeMinSignedAlliance, relationChangeMaxSignedAlliance);
    default:
        return 0.0f;
    }
}

// Returns stored values without drawing, so repeated calls agree as long as the definition is
// unchanged. Peace falls to the default and gives 0 here, because its value depends on the
// difficulty level and is read through getRelationForPeaceTreaty.
float CovenantDefinition::getRelationForTreaty(int treaty) const
{
    switch (treaty) {
    case CovenantTreatyNonAggressionPact:
        return relationForNonAggresionPact;
    case CovenantTreatyMutualProtectionPact:
        return relationForMutualProtectionPact;
    case CovenantTreatyAlliance:
        return relationForAlliance;
    default:
        return 0.0f;
    }
}

// The definition holds one value per covenant difficulty level. An invalid level gives 0, which a
// caller can't tell from a stored 0.
float CovenantDefinition::getRelationStartRaid(int difficultyLevel) const
{
    return difficultyElement(relationStartRaid, difficultyLevel);
}

// The counterpart of getRelationForTreaty for peace: it is selected by difficulty level, not by
// treaty value.
float CovenantDefinition::getRelationForPeaceTreaty(int difficultyLevel) const
{
    return difficultyElement(relationForPeaceTreaty, difficultyLevel);
}

// The default is a real value here, not 0: whatever is not one of the three pacts, stray numbers
// included, gets the trade multiplier. Returning 0 instead would cancel any chance multiplied by
// it.
float CovenantDefinition::getRaidChanceMultEnemyRaidingFriend(int treaty) const
{
    switch (treaty) {
    case CovenantTreatyNonAggressionPact:
        return raidChanceMultEnemyRaidingFriendNonAggressionPact;
    case CovenantTreatyMutualProtectionPact:
        return raidChanceMultEnemyRaidingFriendMutualProtectionPact;
    case CovenantTreatyAlliance:
        return raidChanceMultEnemyRaidingFriendAlliance;
    default:
        return raidChanceMultEnemyRaidingFriendTrade;
    }
}

// Mirrors getRaidChanceMultEnemyRaidingFriend with the raid going the other way, including the
// fall back to the trade value. A treaty given its own case in one of the two switches probably
// needs one in the other.
float CovenantDefinition::getRaidChanceMultEnemyBeingRaidedByFriend(int treaty) const
{
    switch (treaty) {
    case CovenantTreatyNonAggressionPact:
        return raidChanceMultEnemyBeingRaidedByFriendNonAggressionPact;
    case CovenantTreatyMutualProtectionPact:
        return raidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact;
    case CovenantTreatyAlliance:
        return raidChanceMultEnemyBeingRaidedByFriendAlliance;
    default:
        return raidChanceMultEnemyBeingRaidedByFriendTrade;
    }
}

// The treaty value itself is the position in the list, so the data must follow the order of
// CovenantTreaty. A list that stops early gives 0 for the treaties after its end.
float CovenantDefinition::getRelationChangeCancelledTreaty(int treaty) const
{
    return element(relationChangeCancelledTreaty, treaty);
}

// Indexed by the TradeRoute value, where position 0 belongs to None and 1 to Tiny; a list that
// starts with Tiny would be off by one.
float CovenantDefinition::getRelationForTradeRoute(int route) const
{
    return element(relationForTradeRoute, route);
}

// Uses the same TradeRoute positions as getRelationForTradeRoute, so the two lists have to be laid
// out alike.
float CovenantDefinition::getRelationChangeCancelledTradeRoute(int route) const
{
    return element(relationChangeCancelledTradeRoute, route);
}

// The player flag only picks the list; both are indexed by treaty value. A missing element gives 0
// and not a neutral 1, so a short list wipes out whatever is multiplied by the result.
float CovenantDefinition::getAgreementBreakTreatyMult(int treaty, bool player) const
{
    return element(player ? agreementBreakTreatyMultPlayer : agreementBreakTreatyMult, treaty);
}

// The range is built around the route's base value, with the variance as a fraction of it. A base
// of 10 and a variance of 0.2 give a spread of 2 and a draw between 8 and 12. An unknown route has
// base 0, hence the range 0 to 0.
float CovenantDefinition::getRelationChangeTradeRouteStart(int route) const
{
    float start = element(relationChangeTradeRouteStart, route);
    float spread = start * relationChangeTradeRouteVariance;
    return draw(start - spread, start + spread);
}

// With random false the result is the midpoint of the same bounds and the random stream is left
// alone, so the value is repeatable. Bounds of -6 and -2 give -4.
float CovenantDefinition::getRelationChangeDemand(bool random) const
{
    if (random)
        return draw(relationChangeMinDemand, relationChangeMaxDemand);
    return (relationChangeMinDemand + relationChangeMaxDemand) * 0.5f;
}

// Starts from the base relation and adds one step per level of difference, with separate step
// sizes for a higher and a lower other level. With base 10 and a higher step of 5, own level 5 and
// other level 8 give 10 + 3 * 5 = 25. Equal levels leave the base as it is.
float CovenantDefinition::getRelationForAdventure(int ownLevel, int otherLevel) const
{
    int difference = otherLevel - ownLevel;
    float relation = relationForAdventure;
    if (difference > 0)
        relation += difference * relationForAdventureChangeHigherLevel;
    else if (difference < 0)
        relation += -difference * relationForAdventureChangeLowerLevel;
    // The floor comes last so that it also holds after a negative step. With base 10, a lower step
    // of -2 and a difference of -3, the sum is 10 + 3 * -2 = 4, and a minimum of 5 raises it to 5.
    // There is no upper limit.
    return std::max(relation, relationForAdventureMin);
}

// Scales a number of kills by the factor the game rules give for level 1 against the given level.
// The cast drops the fraction: 5 kills at a factor of 0.5 are 2.5 and return 2.
int CovenantDefinition::getMinComparisionInfluence(int level) const
{
    // gGameRules is a global pointer that may be null; the result is then 0.
    if (!gGameRules)
        return 0;
    float percent = gGameRules->getLevelDifferenceXpPercent(1, level, true);
    return static_cast<int>(minComparisionInfluenceNumKills * percent);
}

// The two flags stand for three situations: demand, gift, or a plain trade when both are false. If
// both are set, demand wins in each branch that looks at them. Kinds without a case have chance 0.
float CovenantDefinition::getTradeItemChance(bool demand, bool gift, int kind, int treaty) const
{
    switch (kind) {
    case tradeItemInfluence:
        // A plain trade gets 0 for influence, and the same holds for crystals below; these two
        // have chances just for demands and gifts.
        return demand ? demandChanceInfluence : gift ? giftChanceInfluence : 0.0f;
    case tradeItemItem:
        // Neither flag matters for an item: demands, gifts and trades share this chance.
        return tradeChanceItem;
    case tradeItemCrystals:
        return demand ? demandChanceCrystals : gift ? giftChanceCrystals : 0.0f;
    case tradeItemTreaty:
        // Leaves the first switch without returning, which makes treaty terms the only kind that
        // reaches the code after it.
        break;
    default:
        return 0.0f;
    }
    // A treaty term is never part of a gift.
    if (gift && !demand)
        return 0.0f;
    // At this point the term is part of a demand or a plain trade. The pacts and the alliance have
    // no case, so their chance is 0.
    switch (treaty) {
    case CovenantTreatyPeace:
        return demand ? demandChancePeace : tradeChancePeace;
    case CovenantTreatyWar:
        return demand ? demandChanceWar : tradeChanceWar;
    case CovenantTreatyBreakTreaty:
        return demand ? demandChanceBreakTreaty : tradeChanceBreakTreaty;
    case CovenantTreatyBreakTradeRoute:
        return demand ? demandChanceBreakTradeRoute : tradeChanceBreakTradeRoute;
    default:
        return 0.0f;
    }
}

float CovenantDefinition::getCharacterClassChance(int) const
{
    return 0.0f;
}

// Demand, trade and gift pass true as the second argument of evaluate, while the rumor,
// propaganda, espionage and sabotage chances pass false. Keep that split when adding a chance or
// copying one of these methods.
float CovenantDefinition::getDemandChance(float x) const
{
    return demandChance.evaluate(x, true);
}

float CovenantDefinition::getTradeChance(float x) const
{
    return tradeChance.evaluate(x, true);
}

float CovenantDefinition::getGiftChance(float x) const
{
    return giftChance.evaluate(x, true);
}

float CovenantDefinition::getInfluenceRumorChance(float x) const
{
    return influenceRumorChance.evaluate(x, false);
}

float CovenantDefinition::getPositiveRumorChance(float x) const
{
    return positiveRumorChance.evaluate(x, false);
}

float CovenantDefinition::getNegativeRumorChance(float x) const
{
    return negativeRumorChance.evaluate(x, false);
}

float CovenantDefinition::getPropagandaChance(float x) const
{
    return propagandaChance.evaluate(x, false);
}

float CovenantDefinition::getEspionageChance(float x) const
{
    return espionageChance.evaluate(x, false);
}

float CovenantDefinition::getSabotageChance(float x) const
{
    return sabotageChance.evaluate(x, false);
}
