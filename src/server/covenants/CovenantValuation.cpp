// What a trade item is worth to a covenant, on the scale of relation points:
// positive for what it gains, negative for what it gives. Money-like amounts
// (influence, crystals) lose worth the more of them change hands; gold is a
// straight line against the covenant's wealth; ties (treaties, routes,
// agreements) are measured against the relation they need.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantPlanets.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantWorld.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/LevelState.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// The cap on what our own influence or crystals may cost a deal.
const float ownAmountCap = 10000.0f;
// Worth of a route the covenant cannot afford.
const float unaffordableRouteValue = -100.0f;

// Callers work out one positive magnitude and leave the direction to this: what the covenant hands
// over comes back negative, what it receives stays as it is.
float valueSign(bool ours, float value)
{
    return ours ? -value : value;
}

// No covenant answers the neutral 1, which leaves the products and quotients of the peace and pact
// formulas unchanged.
float multiplierOf(const Covenant* covenant, int type)
{
    return covenant ? covenant->getCovenantMultiplier(type) : 1.0f;
}

// Null comes back while no game runs, so callers have to test the result before reading from it.
Covenant* covenantAt(int index)
{
    return gGame ? covenantRegistry()->at(index) : nullptr;
}

// Other covenants that stand, neither a nor b.
template <class Test> int countStandingOthers(const Covenant* a, const Covenant* b, Test test)
{
    int count = 0;
    // With no game running the loop never starts and the count is 0. Passing null for b leaves out
    // only a, as the planet and technology valuations do.
    for (int i = 0; gGame && i < covenantRegistry()->size(); ++i) {
        const Covenant* c = covenantRegistry()->at(i);
        if (c && c != a && c != b && !c->destroyed && test(*c))
            ++count;
    }
    return count;
}

// The "cost" form of the agreement rules: only a negative sum counts.
float agreementCost(float v, float bonus)
{
    // A cost of -30 with a bonus of 10 becomes -20; with a bonus of 40 it becomes 0. Good will can
    // wipe out the cost of an agreement but never turn it into a gain.
    return v + bonus < 0.0f ? v + bonus : 0.0f;
}

float arrayValue(const Array<float>& values, int index)
{
    // An index outside the table gives 0, which as a multiplier makes the whole product worthless
    // instead of reading past the end.
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

// The smallest amount in 0..hi whose value reaches the one asked; -1 when
// even hi does not. The value never falls as the amount grows.
template <class Value> int searchAmount(long long hi, float asked, Value valueOf)
{
    // Nothing asked is met by paying nothing. This comes before the look at hi, so a payer with
    // nothing left still answers 0 here and not -1.
    if (asked <= 0.0f)
        return 0;
    // Testing hi once up front gives the search its starting rule, that hi reaches the asked
    // value. A limit of zero or less, as when the offer already holds all the payer has, ends here
    // too.
    if (hi <= 0 || valueOf(static_cast<int>(hi)) < asked)
        return -1;
    long long lo = 0;
    // hi stays an amount that reaches the asked value, and amounts below lo do not. With hi 10 and
    // 7 the first that suffices, the middles 5, 8, 7 and 6 are tried, and lo and hi meet at 7.
    while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        if (valueOf(static_cast<int>(mid)) >= asked)
            hi = mid;
        else
            lo = mid + 1;
    }
    return static_cast<int>(lo);
}

// A quest of this covenant that the players took up, in level L.
bool isInPlayersQuestArea(const Covenant& covenant, int level)
{
    if (!gGame)
        return false;
    for (const Quest* quest : questBoard()->quests) {
        const Entity* giver = quest ? quest->giver.get() : nullptr;
        // The quest counts only when its giver belongs to this very covenant and some journal
        // holds it; a quest whose giver is gone is passed over.
        if (giver && giver->getCovenant() == &covenant && quest->isInLevel(level) &&
            questBoard()->isQuestInAnyJournal(quest->index))
            return true;
    }
    return false;
}

} // namespace

// Spends the amount in chunks of a fixed percentage of a base that grows by the chunks already
// spent, so a later chunk holds more yet adds the same worth. With 10 percent, base 1000,
// multiplier 100 and amount 310, chunks of 100 and 110 add 10 each and the last 100 adds 100/1210,
// about 8.26. The sum is about 28.3, where a straight line would give 31.
float Covenant::chunkedValue(long long amount, long long have, long long minimum, float mult, float cap) const
{
    const double pct = definition ? definition->genericValueChunkPercent : 0.0;
    // The minimum stands in for a small holding, so that a poor covenant does not find a trifle
    // enormous. It also keeps the base, a divisor below, above zero unless both figures are zero
    // or less.
    long long base = std::max(have, minimum);
    if (base <= 0 || amount <= 0)
        return 0.0f;
    long long remaining = amount;
    double sum = 0.0;
    while (remaining > 0) {
        const long long chunk = static_cast<long long>(pct * static_cast<double>(base));
        double fraction = pct;
        // Without the test for a chunk below 1, a percentage of zero or a tiny base would leave
        // the remaining amount untouched and the loop would not end.
        if (chunk < 1 || remaining < chunk) {
            // Below a whole chunk (or a chunk that would never grow the
            // base): the rest is one last fraction of the base.
            fraction = static_cast<double>(remaining) / static_cast<double>(base);
            remaining = 0;
        } else {
            remaining -= chunk;
            base += chunk;
        }
        sum += mult * fraction;
    }
    // The cap limits the positive magnitude; callers put the minus sign on afterwards, so it
    // bounds a cost in the same way as a gain.
    return std::min(cap, static_cast<float>(sum));
}

// Both directions are measured against this covenant's own influence, not the partner's. Only the
// multiplier and the cap differ: the fixed cap for what it gives, the definition's limit per trade
// for what it receives.
float Covenant::getInfluenceTradeValue(int amount, bool ours) const
{
    if (!definition)
        return 0.0f;
    // The minimum depends on the covenant's level, unlike the one for crystals, which is a single
    // figure from the definition.
    const long long minimum = definition->getMinComparisionInfluence(getLevel());
    const long long have = getTotalInfluence();
    if (ours)
        return -chunkedValue(amount, have, minimum, definition->relationChangeMultMyInfluence, ownAmountCap);
    return chunkedValue(amount, have, minimum, definition->relationChangeMultTheirInfluence,
                        definition->relationChangeInfluenceMaxPerTrade);
}

float Covenant::getCrystalsTradeValue(int amount, bool ours) const
{
    if (!definition)
        return 0.0f;
    // The yardstick is the total crystal wealth, while findCrystalsAmountForValue limits a payment
    // by the money stat alone.
    const long long have = getTotalCrystalWealth();
    if (ours)
        return -chunkedValue(amount, have, definition->minComparisionCrystals,
                             definition->relationChangeMultMyCrystals, ownAmountCap);
    return chunkedValue(amount, have, definition->minComparisionCrystals,
                        definition->relationChangeMultTheirCrystals,
                        definition->relationChangeCrystalsMaxPerTrade);
}

// Worth is the share of the covenant's wealth times a multiplier, with no cap. With a wealth of
// 2000, a floor of 500 and a multiplier of 50, 100 gold is worth 100/2000*50 = 2.5, or -2.5 when
// the covenant pays it.
float Covenant::getGoldTradeValue(int amount, bool ours) const
{
    if (!definition)
        return 0.0f;
    long long wealth = getTradeCrystals(nullptr);
    // The power from items joins the wealth only when there is a recruit or a leader; otherwise
    // the trade crystals stand alone.
    if (getNumRecruits() > 0 || getLeader())
        wealth += getPower(CovenantPowerItems);
    const long long against = std::max<long long>(wealth, getGoldComparisonFloor());
    // Nothing to measure against (no wealth, no floor): no worth, rather
    // than a division by zero.
    if (against <= 0)
        return 0.0f;
    const double value = static_cast<double>(amount) / static_cast<double>(against) *
                         definition->relationChangePersistentTradeMult;
    return valueSign(ours, static_cast<float>(value));
}

float Covenant::getItemValue(const ItemBase* item, bool) const
{
    if (!item || !gGameRules)
        return 0.0f;
    const float value = static_cast<float>(item->getValue(true));
    // The sell percentage is itself looked up by the item's value, so the result need not grow in
    // step with that value.
    return value * gGameRules->getSellPercent(value);
}

float Covenant::getItemTradeValue(const ItemBase* item, bool ours) const
{
    // Rounds up to whole gold before weighing, so an item worth 0.2 gold counts as 1 and does not
    // vanish in the cast to int.
    return getGoldTradeValue(static_cast<int>(std::ceil(getItemValue(item, ours))), ours);
}

// Works from the gap between the present relation and the one peace needs. Mode 0 is the
// shortfall, mode 1 the relation change that signing brings, and mode 2 the negated gap, which
// getAgreementValue uses as the price of going to war. Any other mode answers the plain gap.
float Covenant::getPeaceValue(const Covenant* other, int mode) const
{
    if (!other || !definition)
        return 0.0f;
    if (mode == 1)
        return definition->getRelationChangeSignedTreaty(CovenantTreatyPeace);
    const float r = getRelation(other->covenantIndex) - getRelationForPeace(other);
    const float myPositive = getCovenantMultiplier(CovenantMultiplierTypeDiplomacyPositive);
    const float myNegative = getCovenantMultiplier(CovenantMultiplierTypeDiplomacyNegative);
    const float theirPositive = multiplierOf(other, CovenantMultiplierTypeDiplomacyPositive);
    const float theirNegative = multiplierOf(other, CovenantMultiplierTypeDiplomacyNegative);
    if (mode == 0) {
        // Positive diplomacy multipliers shrink the shortfall and negative ones enlarge it: a gap
        // of -20 with one positive multiplier of 2 and the rest 1 becomes -10. A relation above
        // the need gives 0, so peace is never a gain in this mode.
        const float scaled = r / myPositive / theirPositive * myNegative * theirNegative;
        return scaled <= 0.0f ? scaled : 0.0f;
    }
    // The multipliers change places against mode 0. With all of them at 1, a relation 15 above the
    // need for peace makes the answer -15.
    if (mode == 2)
        return -r / myNegative / theirNegative * myPositive * theirPositive;
    return r;
}

// Peace has its own formula and is passed on; of the other treaties only the three pacts named
// below have a worth.
float Covenant::getPactValue(int treaty, const Covenant* other, int mode) const
{
    if (treaty == CovenantTreatyPeace)
        return getPeaceValue(other, mode);
    if (!other || !definition ||
        (treaty != CovenantTreatyNonAggressionPact && treaty != CovenantTreatyMutualProtectionPact &&
         treaty != CovenantTreatyAlliance))
        return 0.0f;
    if (mode == 1)
        return definition->getRelationChangeSignedTreaty(treaty);
    const float need = definition->getRelationForTreaty(treaty);
    const float rel = getRelation(other->covenantIndex);
    const float myPositive = getCovenantMultiplier(CovenantMultiplierTypeDiplomacyPositive);
    const float myNegative = getCovenantMultiplier(CovenantMultiplierTypeDiplomacyNegative);
    const float theirPositive = multiplierOf(other, CovenantMultiplierTypeDiplomacyPositive);
    const float theirNegative = multiplierOf(other, CovenantMultiplierTypeDiplomacyNegative);
    // With all multipliers at 1, a relation of 30 against a need of 50 gives -20. Once the need is
    // met the pact costs nothing, but it brings nothing either.
    if (mode == 0)
        return rel < need ? (rel - need) / myPositive / theirPositive * myNegative * theirNegative : 0.0f;
    // This adds the relation change of cancelling to the distance from the need. A relation of 80,
    // a need of 50 and a change of -10 give -40 with multipliers of 1. The result is not limited
    // here; agreementCost does that for agreements.
    if (mode == 2)
        return (need - rel + getRelationChangeCancelledTreaty(treaty)) / myNegative / theirNegative *
               myPositive * theirPositive;
    return 0.0f;
}

// Either of two tests is enough: the income with the new route in place comes to at least 1, or
// the money in hand exceeds a set share of the startup cost.
bool Covenant::canAffordTradeRoute(int route, const Covenant* other) const
{
    if (!other || !gGameRules || !definition)
        return false;
    const int index = other->covenantIndex;
    const int existing = getTradeRoute(index);
    // The new route takes the place of the one already running with this partner, so that one's
    // income has to come off the total. An income of 5, of which 3 comes from the old route, needs
    // a new route that brings at least -1.
    const int current = existing != TradeRouteNone
                            ? getTradeRouteIncome(getTaxes(), index, static_cast<TradeRoute>(existing),
                                                  getTradeRouteTime(index))
                            : 0;
    const int added = gGameRules->getTradeRouteValue(getTaxes(), route, Time());
    if (added + getIncome() - current >= 1)
        return true;
    const float cost = std::ceil(static_cast<float>(gGameRules->getTradeRouteStartupCost(route)));
    // The comparison is strict: with a startup cost of 250 and a share of 0.5, holding exactly 125
    // is not enough.
    return static_cast<float>(getStat(CovenantStatMoney)) >
           cost * definition->crystalsPercentNeededForTradeRoute;
}

float Covenant::getTradeRouteValue(int route, const Covenant* other, int mode) const
{
    if (!other || !definition)
        return 0.0f;
    const float rel = getRelation(other->covenantIndex);
    const float need = definition->getRelationForTradeRoute(route);
    if (mode == 1)
        return definition->getRelationChangeTradeRouteStart(route);
    if (mode == 0) {
        // Affordability is settled before the relation, so a route out of reach gets the fixed
        // penalty even between close friends.
        if (!canAffordTradeRoute(route, other))
            return unaffordableRouteValue;
        return rel < need ? rel - need : 0.0f;
    }
    // A relation of 60, a need of 40 and a cancellation change of -5 give -25; getAgreementValue
    // uses this as the price of breaking a route.
    if (mode == 2)
        return need - rel + definition->getRelationChangeCancelledTradeRoute(route);
    return 0.0f;
}

float Covenant::getSharedAdventureValue(const Covenant* other, int mode) const
{
    // Only mode 0 has an answer: the shortfall from the relation that the two levels demand, or 0
    // once it is reached.
    if (mode != 0 || !other || !definition)
        return 0.0f;
    const float need = definition->getRelationForAdventure(getLevel(), other->getLevel());
    const float rel = getRelation(other->covenantIndex);
    return rel < need ? rel - need : 0.0f;
}

float Covenant::getAgreementBonus(const Covenant* other) const
{
    if (!other || !definition)
        return 0.0f;
    const float rel = getRelation(other->covenantIndex);
    if (rel < definition->agreementBonusMinRelation)
        return 0.0f;
    // Grows in a straight line from zero at the minimum relation: with a relation of 70, a minimum
    // of 50 and a multiplier of 0.5 the bonus is 10.
    return (rel - definition->agreementBonusMinRelation) * definition->agreementBonusMult;
}

// The item's low part is the action and its high part the covenant it is aimed at. What this
// covenant would do is a cost, softened by its relation to the partner through the bonus; what the
// partner would do is a gain that depends on how this covenant regards the target.
float Covenant::getAgreementValue(const TradeItem& item, const Covenant* other, int ourSide, int mode) const
{
    const int action = item.getLow();
    const Covenant* target = covenantAt(item.getHigh());
    if (!target || !other || !definition)
        return 0.0f;
    // War and raid have no worth in mode 1. The other actions do not look at the mode: they pass a
    // fixed one to the peace, pact and route formulas.
    if (mode == 1 && (action == CovenantTreatyWar || action == CovenantTreatyRaid))
        return 0.0f;
    const bool ours = item.side == ourSide;
    const int t = target->covenantIndex;
    const float e = getRelation(t);
    const float bonus = getAgreementBonus(other);
    const bool player = other->playerControlled;
    switch (action) {
    case CovenantTreatyPeace:
        if (ours)
            return agreementCost(getPeaceValue(target, 0), bonus);
        // The partner making peace pays off only when this covenant likes the target more than the
        // threshold and that peace does not already stand.
        if (e > definition->relationForAgreementPeace &&
            !hasThirdPartyTreaty(CovenantTreatyPeace, other->covenantIndex, t))
            return (e - definition->relationForAgreementPeace) *
                   (player ? definition->agreementPeaceMultPlayer : definition->agreementPeaceMult);
        return 0.0f;
    case CovenantTreatyWar:
        // Being the target's enemy already decides the case, not the side the item is on. Then a
        // partner joining the war is a gain: with a relation of -60, a threshold of -40 and a
        // multiplier of 0.5 it is worth 10. Otherwise war costs what mode 2 of the peace value
        // says.
        if (isEnemy(t, false)) {
            if (e < definition->relationForAgreementWar &&
                !hasThirdPartyTreaty(CovenantTreatyWar, other->covenantIndex, t))
                return (definition->relationForAgreementWar - e) *
                       (player ? definition->agreementWarMultPlayer : definition->agreementWarMult);
            return 0.0f;
        }
        return agreementCost(getPeaceValue(target, 2), bonus);
    case CovenantTreatyRaid:
        if (isHelpTarget(other->covenantIndex))
            return 0.0f;
        // Positive only when the relation to the target is already below the one a raid starts
        // from; a starting relation of -50 and a present one of 10 give -60.
        return definition->getRelationStartRaid(getDifficultyLevel()) - getRelation(t);
    case CovenantTreatyBreakTreaty: {
        if (ours)
            return agreementCost(getPactValue(getTreaty(t), target, 2), bonus);
        const float threshold = definition->relationForAgreementBreakTreaty;
        // A threshold of 100 or more would make the divisor below zero or negative, so it counts
        // as no worth.
        if (e >= threshold || threshold >= 100.0f)
            return 0.0f;
        const int theirs = other->getTreaty(t);
        const float cancelled = definition->getRelationChangeCancelledTreaty(theirs);
        // The first factor says how far the target's relation lies below the threshold, on the
        // scale from the threshold up to 100. With a threshold of 20, a relation of -20 and a
        // cancellation change of -30 it is 40/80, which gives 15 before the last multiplier.
        return (threshold - e) / (100.0f - threshold) * -cancelled *
               definition->getAgreementBreakTreatyMult(theirs, player);
    }
    case CovenantTreatyBreakTradeRoute: {
        if (ours)
            return agreementCost(getTradeRouteValue(getTradeRoute(t), target, 2), bonus);
        const float threshold = definition->relationForAgreementBreakTrade;
        if (e >= threshold || threshold >= 100.0f)
            return 0.0f;
        const int theirs = other->getTradeRoute(t);
        const float cancelled = definition->getRelationChangeCancelledTradeRoute(theirs);
        // Same scale as for a broken treaty, but the multiplier comes from a table by route; a
        // route outside the table makes the result 0.
        return (threshold - e) / (100.0f - threshold) * -cancelled *
               arrayValue(definition->agreementBreakTradeMult, theirs);
    }
    default:
        return 0.0f;
    }
}

float Covenant::getPlanetValue(const Entity* planet, bool useMaxPopulation, const Entity* fromPlanet,
                               bool countInterested) const
{
    const auto* actor = dynamic_cast<const Actor*>(planet);
    if (!actor || !actor->isPlanet() || !gGameRules)
        return 0.0f;
    const int level = getLevel();
    float base = gGameRules->planetKnowledgeValueBase;
    // Level 1 gets the plain base and each level above it one more step, so level 4 adds three.
    if (level > 1)
        base += (level - 1) * gGameRules->planetKnowledgeValuePerLevel;
    // Without a world the planet is taken to be of the covenant's own level, which leaves no level
    // difference to weigh.
    const int planetLevel = gWorld ? gWorld->getLevelMonsterLevel(planet->getPosition().level) : level;
    base *= gGameRules->getLevelDifferenceXpMult(planetLevel, level, true);

    const float population = useMaxPopulation ? actor->getMaxPopulation(this) : actor->getPopulation();
    // An empty planet is worth nothing whatever it produces. With useMaxPopulation the question is
    // how many it can hold, not how many live there now.
    if (population <= 0.0f)
        return 0.0f;
    // These terms add up to a bonus, not to a price: the last line turns the sum into a multiplier
    // on the base, so distance, interested covenants and past destructions scale the worth
    // together.
    float b = population * gGameRules->planetKnowledgeValuePopulationMult +
              actor->getFoodProduction(1.0f) * gGameRules->planetKnowledgeValueFoodMult +
              actor->getMineralsProduction(1.0f, true) * gGameRules->planetKnowledgeValueMineralMult +
              actor->getTechnologyProduction(1.0f, true) * gGameRules->planetKnowledgeValueTechnologyMult +
              actor->getMoneyProduction(1.0f, true) * gGameRules->planetKnowledgeValueMoneyMult;
    if (fromPlanet && gWorld)
        b += gWorld->getJumpDistance(fromPlanet->getPosition().level, planet->getPosition().level) *
             gGameRules->planetKnowledgeValueDistanceMult;
    if (countInterested)
        b += gGameRules->planetKnowledgeValueOtherCovenantKnowsMult *
             countStandingOthers(this, nullptr,
                                 [actor](const Covenant& c) { return c.isInterestedInPlanet(actor); });
    const float destroyed = actor->timesDestroyed * gGameRules->planetKnowledgeValueDestroyedMult;
    return gGameRules->convertBonusToMult(destroyed + b, false) * base;
}

float Covenant::getTechnologyValue(DatabaseEntry* entry) const
{
    if (!entry || !canResearch(entry) || !gGameRules)
        return 0.0f;
    // The price can only be read from a real item, so one is made for the purpose. It belongs to
    // this method and must be deleted before leaving.
    ItemBase* sample = SpawnSystem::newItem(entry);
    if (!sample)
        return 0.0f;
    // The repair has to come before the price is read, so that the price is that of an undamaged
    // item.
    if (auto* item = dynamic_cast<Item*>(sample))
        item->repairFully(nullptr);
    const float worth = static_cast<float>(sample->getSellPrice()) * gGameRules->techWorthMult;
    delete sample;
    // Counts the other standing covenants that cannot research the entry, so the bonus follows how
    // many are shut out from it.
    const int unable =
        countStandingOthers(this, nullptr, [entry](const Covenant& c) { return !c.canResearch(entry); });
    const float k = gGameRules->technologyKnowledgeValueOtherCovenantKnowsMult * static_cast<float>(unable);
    return gGameRules->convertBonusToMult(k, false) * worth;
}

// Sends the item to the formula for its kind. Amounts and goods take their sign from the side that
// gives them; the mode matters only to ties and agreements.
float Covenant::getTradeItemValue(const TradeItem& item, const Covenant* other, int ourSide, int mode) const
{
    const bool ours = item.side == ourSide;
    // The gold value of a worth: rounded to whole gold first.
    auto goldOf = [this, ours](float x) {
        return getGoldTradeValue(static_cast<int>(std::floor(x + 0.5f)), ours);
    };
    switch (item.kind) {
    case TradeInfluence:
        return getInfluenceTradeValue(item.value, ours);
    case TradePeace:
        return getPeaceValue(other, mode);
    case TradeNonAggressionPact:
        return getPactValue(CovenantTreatyNonAggressionPact, other, mode);
    case TradeMutualProtectionPact:
        return getPactValue(CovenantTreatyMutualProtectionPact, other, mode);
    case TradeAlliance:
        return getPactValue(CovenantTreatyAlliance, other, mode);
    case TradeGold:
        return getGoldTradeValue(item.value, ours);
    case TradeInventoryItem: {
        // Group and slot refer to the inventory of whoever gives the item, so the lookup must go
        // to that covenant.
        const Covenant* giver = ours ? this : other;
        const ItemBase* goods = giver ? giver->getTradeableItem(item.getLow(), item.getHigh()) : nullptr;
        return goods ? getItemTradeValue(goods, ours) : 0.0f;
    }
    case TradeCrystals:
        return getCrystalsTradeValue(item.value, ours);
    case TradeNewRoute:
        return getTradeRouteValue(item.value, other, mode);
    case TradeSharedAdventure:
        return getSharedAdventureValue(other, mode);
    case TradeAgreement:
        return getAgreementValue(item, other, ourSide, mode);
    case TradeContact: {
        // A contact the partner offers is worthless once this covenant has met the one named; for
        // a contact it gives away itself that test does not apply.
        if (!covenantAt(item.value) || (!ours && hasMet(item.value)))
            return 0.0f;
        const int met = countStandingOthers(this, other, [&item](const Covenant& c) {
            // The covenant being introduced is left out, so the count covers only third parties
            // that already know it.
            return c.covenantIndex != item.value && c.hasMet(item.value);
        });
        return definition ? goldOf(definition->getContactValue(getLevel(), met)) : 0.0f;
    }
    case TradeJumpGate: {
        if (!gGame || !definition || !other)
            return 0.0f;
        const int level = item.value;
        const unsigned mask = gameLevels()->getLevelCovenantMask(level);
        const int marked = countStandingOthers(this, other, [mask](const Covenant& c) {
            // The mask has one bit per covenant, so index 3 tests the value 8. The range check
            // comes first because a shift by a negative or too large index is undefined.
            return c.covenantIndex >= 0 && c.covenantIndex < 31 && (mask & (1u << c.covenantIndex)) != 0;
        });
        CovenantPlanets* territory = covenantPlanets();
        const float price =
            static_cast<float>(territory ? territory->getJumpGatePrice(other, level, this) : 0);
        float x = definition->getJumpGateActivateValue(price, marked);
        // The quest area multiplier applies only when this covenant gives the gate to a player
        // covenant, not when it receives one.
        if (ours && other->playerControlled && isInPlayersQuestArea(*this, level))
            x *= definition->jumpGateInQuestAreaPriceMult;
        return goldOf(x);
    }
    case TradePlanetKnowledge: {
        const Quest* quest = gGame ? gEntityWorld->getQuest(item.value) : nullptr;
        const Entity* planet =
            quest && quest->questType == QuestTypePlanetKnowledge ? quest->getTargetPlanet() : nullptr;
        if (!planet || !planet->isPlanet())
            return 0.0f;
        // Valued at the planet's full population, with the distance from this covenant's home and
        // the interest of others counted in.
        return goldOf(getPlanetValue(planet, true, getHomePlanet(), true));
    }
    case TradeTechnologyKnowledge: {
        const Quest* quest = gGame ? gEntityWorld->getQuest(item.value) : nullptr;
        if (!quest || quest->questType != QuestTypeTechnologyKnowledge)
            return 0.0f;
        return goldOf(getTechnologyValue(quest->itemEntry));
    }
    default:
        return 0.0f;
    }
}

void Covenant::valueOffer(const TradeOffer& offer, const Covenant* other, int ourSide, int mode, float& gains,
                          float& losses) const
{
    gains = 0.0f;
    losses = 0.0f;
    for (const TradeItem& item : offer.items) {
        const float value = getTradeItemValue(item, other, ourSide, mode);
        // Both totals stay at zero or above: item values of 5, -3 and 0 give gains of 5 and losses
        // of 3.
        if (value >= 0.0f)
            gains += value;
        else
            losses -= value;
    }
}

int Covenant::findGoldAmountForValue(const Covenant* payer, const Entity* entity, float value,
                                     const TradeOffer& offer, int side) const
{
    if (!payer)
        return -1;
    // Gold already on the payer's side of the offer is taken off first, so the answer is an amount
    // to add to it.
    const long long hi = payer->getTradeCrystals(entity) - offer.getAmount(TradeGold, side);
    // Weighed as gold received, which keeps the value positive and rising with the amount, as the
    // search requires.
    return searchAmount(hi, value, [this](int amount) { return getGoldTradeValue(amount, false); });
}

int Covenant::findInfluenceAmountForValue(const Covenant* payer, bool ours, float value,
                                          const TradeOffer& offer, int side) const
{
    if (!payer)
        return -1;
    // The limit is the payer's influence less what this side has already offered, while the worth
    // is measured by the covenant asked.
    const long long hi = payer->getTotalInfluence() - offer.getAmount(TradeInfluence, side);
    return searchAmount(hi, value, [this, ours](int amount) { return getInfluenceTradeValue(amount, ours); });
}

int Covenant::findCrystalsAmountForValue(const Covenant* payer, bool ours, float value,
                                         const TradeOffer& offer, int side) const
{
    if (!payer)
        return -1;
    // Only the money stat can be paid out, so a payer with great crystal wealth but little money
    // may still get -1.
    const long long hi = payer->getStat(CovenantStatMoney) - offer.getAmount(TradeCrystals, side);
    return searchAmount(hi, value, [this, ours](int amount) { return getCrystalsTradeValue(amount, ours); });
}
