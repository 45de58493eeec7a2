// The computer-run covenant's periodic diplomacy step and its trade offers:
// leaving pacts and routes, ending ceasefires, declaring war, its own
// proposals, demands and gifts, balancing an offer, answering the offers it
// receives, suggesting a trade to a player and reading an offer back from a
// saved world.
#include "server/covenants/ActorCovenant.h"

#include <cmath>

#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldNews.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"

namespace {

const int generalStream = 0;
const int tradeCause = 4;
const int intBits = 32;
const uint32_t tradeItemMinBits = 3 * 17;
// What an asked-for counter offer must bring on top of a fair deal.
const float counterOfferMult = 1.2f;
// The part of a covenant's Money that goes as crystals when influence pays
// the rest.
const float crystalsPartWithInfluence = 0.75f;

// Gives null for a missing game, an empty index and a destroyed covenant alike, so callers need a
// single test.
Covenant* standingCovenant(int index)
{
    Covenant* covenant = gGame ? covenantRegistry()->at(index) : nullptr;
    return covenant && !covenant->destroyed ? covenant : nullptr;
}

// The smallest amount in 1..hi whose own-side value (negative) is at least
// `asked` in size; -1 when even hi is not. Own values only grow in size
// with the amount.
template <class Value> int findOwnAmount(long long hi, float asked, Value valueOf)
{
    // Nothing asked gives 0, which callers treat like -1: no item is added.
    if (asked <= 0.0f)
        return 0;
    // Testing the largest amount first guarantees that the search below has an answer to close in
    // on.
    if (hi <= 0 || std::fabs(valueOf(static_cast<int>(hi))) < asked)
        return -1;
    // Halves the range, keeping hi at an amount that is enough. With a value of -2 a piece, 7
    // asked and hi 10, it tries 5 (enough), 3 (too little) and 4 (enough), and returns 4.
    long long lo = 1;
    while (lo < hi) {
        const long long mid = lo + (hi - lo) / 2;
        if (std::fabs(valueOf(static_cast<int>(mid))) >= asked)
            hi = mid;
        else
            lo = mid + 1;
    }
    return static_cast<int>(lo);
}

// Crystals and influence do not count as goods here, while an offer without items does pass.
bool isGoodsOnly(const TradeOffer& offer)
{
    for (const TradeItem& item : offer.items)
        if (item.kind != TradeGold && item.kind != TradeInventoryItem)
            return false;
    return true;
}

// A chance of 0 or less fails without drawing a number from the stream.
bool passes(float chance)
{
    return chance > 0.0f && randomFloat(1.0f, generalStream) < chance;
}

// The weight is relative: a candidate's chance is its weight divided by the sum of the weights in
// the draw.
struct Candidate {
    TradeItem item;
    float weight = 0.0f;
};

} // namespace

// ---- The periodic step ----

void ActorCovenant::updateDiplomacy(float)
{
    // The first call starts the timer, so that the first step comes after a full interval rather
    // than at once.
    if (!relationChangeTimer.isActive())
        relationChangeTimer.start();
    if (!relationChangeTimer.isDone())
        return;
    relationChangeTimer.start();
    randomRelationChanges();
    if (!gGame)
        return;
    for (int i = 0; i < covenantRegistry()->size(); ++i) {
        if (i == covenantIndex || !hasMet(i))
            continue;
        // Looked up anew for each index, since dealing with one covenant may have destroyed
        // another that comes later.
        if (Covenant* other = standingCovenant(i))
            diplomacyToward(i, other);
        // The dealings may also have ended this covenant, which then must not go on to quests and
        // corruption.
        if (destroyed)
            return;
    }
    decayDamage(nullptr);
    createQuests();
    updateCorruption();
}

// One step toward one covenant. Fear and relation factors are refreshed before anything is valued,
// then existing ties are reconsidered, and only after that come new offers, intrigues and raids,
// which thus meet the treaty as it stands after those changes.
void ActorCovenant::diplomacyToward(int index, Covenant* other)
{
    updateFear(other);
    updateRelationFactors(other);
    decayDamage(other);

    const int pact = getTreaty(index);
    // Form 2 of the value functions asks whether to leave: a result above 0 gives up the pact and
    // falls back to plain peace.
    if ((pact == CovenantTreatyNonAggressionPact || pact == CovenantTreatyMutualProtectionPact ||
         pact == CovenantTreatyAlliance) &&
        getPactValue(pact, other, 2) > 0.0f)
        covenantRelations()->setTreaty(covenantIndex, index, CovenantTreatyPeace, false, nullptr);
    const int route = getTradeRoute(index);
    if (route != TradeRouteNone && getTradeRouteValue(route, other, 2) > 0.0f)
        covenantRelations()->setTradeRoute(this, other, TradeRouteNone, false);

    // Read again because the pact may just have been dropped to peace above.
    const int treaty = getTreaty(index);
    if (treaty == CovenantTreatyCeasefire) {
        const float ceasefire = gGameRules ? gGameRules->ceasefireTime : 0.0f;
        // While the ceasefire runs, the rest of the step is skipped, trades and raids included.
        // Begun at 100 with a length of 600, it holds until 700 and then turns into war.
        if (getTreatyTime(index) + ceasefire > gEntityWorld->getWorldTime())
            return;
        covenantRelations()->setTreaty(covenantIndex, index, CovenantTreatyWar, false, nullptr);
    }
    if (treaty != CovenantTreatyWar && treaty != CovenantTreatyRaid && getPeaceValue(other, 2) > 0.0f) {
        // An offer still open is ended before the war is declared, as it was made under the old
        // treaty.
        endOutstandingOffer(other, false);
        covenantRelations()->setTreaty(covenantIndex, index, CovenantTreatyWar, false, nullptr);
        // An adventure shared with the new enemy cannot go on; passing this covenant makes the
        // call tell the partner as well.
        if (index == adventurePartnerIndex)
            stopAdventureTogether(this);
    }

    if (wantsToTrade(other)) {
        const int kind = chooseOfferKind(other);
        // A player-run covenant is addressed through a random player; a computer-run one gets
        // null, and the gift limit for players then does not apply.
        Entity* trader = other->playerControlled ? gEntityWorld->getRandomPlayer() : nullptr;
        if (kind == 0)
            makeDemand(other, trader);
        else if (kind == 1)
            makeTradeProposal(other, trader);
        else
            makeGift(other, trader);
    }

    // Stops at the first intrigue wanted, so at most one starts per covenant and step, and the
    // order of the enumeration decides which is asked first.
    for (int intrigue = IntrigueInfluenceRumor; intrigue <= IntrigueSabotage; ++intrigue)
        if (wantsIntrigue(intrigue, other)) {
            startIntrigue(intrigue, other);
            break;
        }

    if (wantsToRaid(index, false, 0.0f))
        startRaid(index);
}

bool ActorCovenant::wantsToTrade(Covenant* other)
{
    // One open offer per covenant at a time, and none while a player is dealing with this one.
    if (!other || isPlayerDealing() || hasOutstandingTrade(other->covenantIndex) || !definition)
        return false;
    const float chance = definition->totalTradeChance * getCovenantMultiplier(CovenantMultiplierTypeTrading);
    return passes(chance);
}

// ---- Its own proposals ----

void ActorCovenant::sendProposal(Covenant* other, Entity* trader, TradeOffer& offer, int type)
{
    // The type and the goods mark are set here, at the last moment, because balancing may have
    // added items that change whether the offer is goods only.
    offer.type = type;
    offer.goodsOnly = isGoodsOnly(offer);
    makeTradeOffer(other, trader, offer);
}

// Tries proposals from the most to the least far-reaching and sends the first that completeOffer
// can balance. In war or a raid that is peace alone; otherwise the next pact, then a larger trade
// route, then a single item or agreement. If none balances, nothing is sent.
void ActorCovenant::makeTradeProposal(Covenant* other, Entity* trader)
{
    if (!other || !definition)
        return;
    if (other->playerControlled && !passes(definition->tradeChanceWithPlayer))
        return;
    const int treaty = getTreaty(other->covenantIndex);
    const bool hostile = treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
    int candidate = 0;
    if (hostile) {
        // Peace's value in this form is never above 0: it is proposed once
        // the relation reaches what peace needs, when war is no longer wanted.
        if (getPeaceValue(other, 0) >= 0.0f)
            candidate = TradePeace;
    } else {
        // Pacts are climbed one step at a time: peace, non-aggression, mutual protection,
        // alliance. Other treaties leave 0 and go straight to routes.
        int pact = 0;
        if (treaty == CovenantTreatyPeace)
            pact = CovenantTreatyNonAggressionPact;
        else if (treaty == CovenantTreatyNonAggressionPact)
            pact = CovenantTreatyMutualProtectionPact;
        else if (treaty == CovenantTreatyMutualProtectionPact)
            pact = CovenantTreatyAlliance;
        // A pact that is slightly unwanted still qualifies, since the other side may pay the
        // difference. With a margin of 10, a value of -8 is tried and one of -12 is not.
        if (pact != 0 && getPactValue(pact, other, 0) > -definition->closeToWantingTreaty)
            candidate = pact == CovenantTreatyNonAggressionPact      ? TradeNonAggressionPact
                        : pact == CovenantTreatyMutualProtectionPact ? TradeMutualProtectionPact
                                                                     : TradeAlliance;
    }
    TradeOffer offer;
    int result = CovenantResponseNone;
    if (candidate != 0) {
        // Side 0 marks what this covenant gives and side 1 what the other gives; treaties and
        // routes are entered with side 2.
        offer.addItem(candidate, 2, 0);
        result = completeOffer(other, trader, offer, 1.0f, false);
    }
    if (!hostile && result != CovenantResponseOfferGood) {
        const int present = getTradeRoute(other->covenantIndex);
        // Goes from the largest route down to one size above the present one, so a route is never
        // proposed at its present size or smaller.
        for (int size = TradeRouteHuge; size > present && result != CovenantResponseOfferGood; --size) {
            if (getTradeRouteValue(size, other, 0) <= -definition->closeToWantingTradeRoute)
                continue;
            // A fresh offer for each size, since a failed attempt may have left payments in the
            // old one.
            offer = TradeOffer();
            offer.addItem(TradeNewRoute, 2, size);
            result = completeOffer(other, trader, offer, 1.0f, false);
        }
        TradeItem item;
        if (result != CovenantResponseOfferGood && chooseOfferItem(other, false, false, item)) {
            offer = TradeOffer();
            offer.items.push_back(item);
            result = completeOffer(other, trader, offer, 1.0f, false);
        }
    }
    if (result == CovenantResponseOfferGood)
        sendProposal(other, trader, offer, OfferTrade);
}

// A demand goes out as the single chosen item, without balancing: it asks for something and offers
// nothing back.
void ActorCovenant::makeDemand(Covenant* other, Entity* trader)
{
    if (!other || !definition)
        return;
    if (other->playerControlled && !passes(definition->demandChanceWithPlayer))
        return;
    TradeItem item;
    if (!chooseOfferItem(other, true, false, item))
        return;
    TradeOffer offer;
    offer.items.push_back(item);
    sendProposal(other, trader, offer, OfferDemand);
}

void ActorCovenant::makeGift(Covenant* other, Entity* trader)
{
    if (!other || !definition)
        return;
    if (other->playerControlled && !passes(definition->giftChanceWithPlayer))
        return;
    // No presents for the covenant it would like to make war on.
    if (getDesiredWarTarget(false) == other)
        return;
    TradeItem item;
    if (!chooseOfferItem(other, false, true, item))
        return;
    // A player is never handed more than a share of what it already holds.
    if (trader && item.kind == TradeGold) {
        // A player holding 1005 with a share of 0.1 gets at most 101 gold. The sum is done in
        // double because a float cannot hold every whole number above 16777216.
        const double cap = std::ceil(static_cast<double>(trader->getStat(StatMoney)) *
                                     static_cast<double>(definition->maxGiftPercentWithPlayer));
        if (item.value > cap)
            item.value = static_cast<int>(cap);
    }
    TradeOffer offer;
    offer.items.push_back(item);
    sendProposal(other, trader, offer, OfferGift);
}

// Gathers what could be put into an offer and draws one by weight. A gift looks at this covenant's
// own money and influence, a demand at the other's plus agreements, and a plain trade at a stash
// item plus agreements. The result is written only when the function returns true.
bool ActorCovenant::chooseOfferItem(Covenant* other, bool demand, bool gift, TradeItem& out)
{
    if (!other || !definition || !gGame)
        return false;
    Array<Candidate> candidates;
    // Crystals weigh by their own chance even when the rules turn them into gold.
    auto addAmount = [&](int kind, int side, int amount) {
        if (amount < 1)
            return;
        // Built through addItem so that the rules can change or refuse the kind; a refused one
        // leaves the list empty and is no candidate.
        TradeOffer made;
        made.addItem(kind, side, amount);
        if (made.items.empty())
            return;
        candidates.push_back({made.items.front(), definition->getTradeItemChance(demand, gift, kind, 0)});
    };
    if (gift || demand) {
        const Covenant* payer = gift ? static_cast<const Covenant*>(this) : other;
        const float low = gift ? definition->giftMinPercent : definition->demandMinPercent;
        const float high = gift ? definition->giftMaxPercent : definition->demandMaxPercent;
        const int side = gift ? 0 : 1;
        const int money = payer->getStat(CovenantStatMoney);
        // Rounded up, so that small holdings still give something: 30 at a drawn share of 0.12 is
        // 3.6 and becomes 4.
        if (money >= 1)
            addAmount(TradeCrystals, side,
                      static_cast<int>(std::ceil(money * randomRange(low, high, generalStream))));
        const int influence = payer->getTotalInfluence();
        if (influence > 0)
            addAmount(TradeInfluence, side,
                      static_cast<int>(std::ceil(influence * randomRange(low, high, generalStream))));
    } else {
        const int slot = getRandomStashSlot();
        if (slot != -1)
            candidates.push_back({{0, TradeInventoryItem, TradeItem::pack(InventoryGroupIndexStash, slot)},
                                  definition->getTradeItemChance(false, false, TradeInventoryItem, 0)});
    }
    if (!gift) {
        const int agreements[] = {CovenantTreatyPeace, CovenantTreatyWar, CovenantTreatyBreakTreaty,
                                  CovenantTreatyBreakTradeRoute, CovenantTreatyRaid};
        for (int agreement : agreements)
            for (int j = 0; j < covenantRegistry()->size(); ++j) {
                // Agreements concern a third covenant, so both parties to the offer are left out,
                // as is one that this covenant has not met.
                if (j == covenantIndex || j == other->covenantIndex || !hasMet(j))
                    continue;
                bool fits = false;
                switch (agreement) {
                case CovenantTreatyPeace:
                    // Asks the other to make peace with a covenant this one has ties with;
                    // player-run covenants are not asked.
                    fits = hasPactOrTradeRoute(j) && other->isEnemy(j, false) && !other->playerControlled;
                    break;
                case CovenantTreatyWar:
                    // Asks for help against an enemy of this covenant that is not yet the other's
                    // enemy.
                    fits = isEnemy(j, false) && !other->isEnemy(j, true);
                    break;
                case CovenantTreatyBreakTreaty:
                    // Breaking a pact or a route is asked only toward covenants with which this
                    // one has neither.
                    fits = !hasPactOrTradeRoute(j) && other->hasPact(j);
                    break;
                case CovenantTreatyBreakTradeRoute:
                    fits = !hasPactOrTradeRoute(j) && other->getTradeRoute(j) != TradeRouteNone;
                    break;
                default: {
                    const Covenant* target = covenantRegistry()->at(j);
                    // A target the other already raids is pointless. One that this covenant raids
                    // fits at once; any other must not be under a raid yet and must pass the raid
                    // wish with its own multiplier.
                    fits =
                        target && j != other->raidTargetIndex &&
                        (j == raidTargetIndex ||
                         (!target->isBeingRaided(nullptr) &&
                          wantsToRaid(j, false, definition->raidChanceMultEnemyBeingRaided)));
                }
                }
                if (!fits)
                    continue;
                // A war agreement carries side 2, the others side 1. The value packs the agreement
                // together with the index of the third covenant.
                const TradeItem item{agreement == CovenantTreatyWar ? 2 : 1, TradeAgreement,
                                     TradeItem::pack(agreement, j)};
                // An agreement worth exactly 0 to this covenant is left out; negative values are
                // kept.
                if (getAgreementValue(item, other, 0, 0) != 0.0f)
                    candidates.push_back(
                        {item, definition->getTradeItemChance(demand, gift, TradeAgreement, agreement)});
            }
    }
    float total = 0.0f;
    for (const Candidate& candidate : candidates)
        total += candidate.weight;
    // Weights of 0 throughout count like an empty list, as there would be nothing to draw from.
    if (candidates.empty() || total <= 0.0f)
        return false;
    const float r = randomFloat(total, generalStream);
    float sum = 0.0f;
    for (const Candidate& candidate : candidates) {
        sum += candidate.weight;
        // With weights 2, 0 and 3, a draw of 1.9 picks the first and one of 2.0 the third. The
        // strict comparison keeps a weight of 0 from being picked.
        if (sum > r) {
            out = candidate.item;
            return true;
        }
    }
    return false;
}

// ---- Balancing an offer ----

int ActorCovenant::completeOffer(Covenant* other, Entity* trader, TradeOffer& offer, float mult,
                                 bool mayUseGold)
{
    if (offer.items.empty())
        return CovenantResponseOfferBlank;
    if (!other || !gGameRules)
        return CovenantResponseNoTradePossible;
    float gain = 0.0f;
    float cost = 0.0f;
    // Both sums are this covenant's own view of the offer: gain is what it receives, cost what it
    // gives.
    valueOffer(offer, other, 0, 0, gain, cost);
    // The margin works against the other side in both cases. At 1.2, a gain of 120 against a cost
    // of 110 counts as about 100, so about 10 more is asked; a gain of 150 against 100 counts as
    // 125, and about 25 is paid back.
    if (gain >= cost)
        gain /= mult;
    else
        cost *= mult;
    if (gain < cost)
        return askForMore(other, trader, offer, cost - gain);
    if (gain > cost)
        return payOwedValue(offer, gain - cost, mayUseGold);
    return CovenantResponseOfferGood;
}

// Adds what the other side must pay to cover the need. Crystals alone are tried first, then
// crystals with influence, and gold only where the rules do not use influence, because that branch
// returns either way.
int ActorCovenant::askForMore(Covenant* other, Entity* trader, TradeOffer& offer, float need)
{
    if (gGameRules->useCrystals) {
        const int crystals = findCrystalsAmountForValue(other, false, need, offer, 1);
        if (crystals > 0) {
            offer.addItem(TradeCrystals, 1, crystals);
            return CovenantResponseOfferGood;
        }
    }
    if (gGameRules->useInfluence) {
        int part = 0;
        if (gGameRules->useCrystals) {
            // When crystals alone do not cover the need, three quarters of the other's money goes
            // in, rounded down: 7 of 10. Influence has to bring the rest.
            part =
                static_cast<int>(std::floor(other->getStat(CovenantStatMoney) * crystalsPartWithInfluence));
            // The value of the crystals is rounded down, so the influence asked for is not too
            // small.
            need -= std::floor(getCrystalsTradeValue(part, false));
        }
        const int influence = findInfluenceAmountForValue(other, false, need, offer, 1);
        if (influence <= 0)
            return CovenantResponseNoTradePossible;
        // Added only once the influence has been found, so a failure leaves the offer as it was.
        if (part > 0)
            offer.addItem(TradeCrystals, 1, part);
        offer.addItem(TradeInfluence, 1, influence);
        return CovenantResponseOfferGood;
    }
    // Gold already promised in this offer cannot be promised again.
    const long long held = other->getTradeCrystals(trader) - offer.getAmount(TradeGold, 1);
    int gold = findGoldAmountForValue(other, trader, need, offer, 1);
    // When the other cannot pay the price with the margin, the offer is valued again without it.
    // At one value per gold, a price of 120, 110 held and a plain need of 100, it settles for the
    // whole 110. An offer that is already fair without the margin passes as it is.
    if (gold <= 0 || held < gold) {
        float gain = 0.0f;
        float cost = 0.0f;
        valueOffer(offer, other, 0, 0, gain, cost);
        const float plainNeed = cost - gain;
        const int plainGold = findGoldAmountForValue(other, trader, plainNeed, offer, 1);
        if (plainGold <= 0 || held < plainGold)
            return plainNeed > 0.0f ? CovenantResponseNoTradePossible : CovenantResponseOfferGood;
        gold = static_cast<int>(held);
    }
    offer.addItem(TradeGold, 1, gold);
    return CovenantResponseOfferGood;
}

// Own amounts are found by the size of their (negative) own-side value, so
// that what it adds covers what it owes.
int ActorCovenant::payOwedValue(TradeOffer& offer, float surplus, bool mayUseGold)
{
    // Without influence, crystals must cover the whole surplus or none are added.
    if (gGameRules->useCrystals && !gGameRules->useInfluence) {
        const long long held = getStat(CovenantStatMoney) - offer.getAmount(TradeCrystals, 0);
        const int crystals =
            findOwnAmount(held, surplus, [this](int amount) { return getCrystalsTradeValue(amount, true); });
        if (crystals > 0) {
            offer.addItem(TradeCrystals, 0, crystals);
            surplus -= std::fabs(getCrystalsTradeValue(crystals, true));
        }
    }
    if (gGameRules->useInfluence && surplus > 0.0f) {
        if (gGameRules->useCrystals) {
            const int part =
                static_cast<int>(std::floor(getStat(CovenantStatMoney) * crystalsPartWithInfluence));
            if (part > 0) {
                offer.addItem(TradeCrystals, 0, part);
                surplus -= std::ceil(std::fabs(getCrystalsTradeValue(part, true)));
            }
        }
        if (surplus > 0.0f) {
            // Influence already in the offer is taken off before the search, so the total stays
            // within what the covenant has.
            const long long held = getTotalInfluence() - offer.getAmount(TradeInfluence, 0);
            const int influence = findOwnAmount(
                held, surplus, [this](int amount) { return getInfluenceTradeValue(amount, true); });
            if (influence <= 0)
                return CovenantResponseCantAfford;
            offer.addItem(TradeInfluence, 0, influence);
            surplus = 0.0f;
        }
    }
    if (surplus > 0.0f) {
        const int held = getGoldLeftAfterOffer(offer, 0);
        const int gold = findGoldAmountForValue(this, nullptr, surplus, offer, 0);
        if (gold > 0 && gold <= held) {
            offer.addItem(TradeGold, 0, gold);
            surplus = 0.0f;
        } else {
            // Gold alone does not do, so an item from the stash worth no more than the surplus
            // goes in first and gold fills the rest. At one value per gold, a surplus of 100 with
            // 60 gold and an item worth 70 leaves 30 to pay in gold.
            const int slot = getBestStashSlotWithin(surplus);
            if (slot != -1) {
                surplus -=
                    std::fabs(getItemTradeValue(getTradeableItem(InventoryGroupIndexStash, slot), true));
                offer.addItem(TradeInventoryItem, 0, TradeItem::pack(InventoryGroupIndexStash, slot));
                const int rest = findGoldAmountForValue(this, nullptr, surplus, offer, 0);
                if (rest > 0 && rest <= getGoldLeftAfterOffer(offer, 0)) {
                    offer.addItem(TradeGold, 0, rest);
                    surplus = 0.0f;
                }
            }
        }
    }
    if (surplus <= 0.0f)
        return CovenantResponseOfferGood;
    // Only a counter offer allows the last resort below: all the gold that is left goes in
    // although it does not cover the surplus, and the answer is still a good offer.
    if (!mayUseGold)
        return CovenantResponseCantAfford;
    const int left = getGoldLeftAfterOffer(offer, 0);
    if (left <= 0)
        return CovenantResponseCantAfford;
    offer.addItem(TradeGold, 0, left);
    return CovenantResponseOfferGood;
}

// ---- Answering an offer ----

void ActorCovenant::receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader)
{
    // The range test also guards the index into relationRecords further down.
    if (!from || from == this || from->covenantIndex < 0 || from->covenantIndex >= MaxCovenants ||
        offer.items.empty() || !gGame || covenantWorld()->getVictory().gameWon)
        return;
    // During dealings with a player, offers from computer-run covenants are dropped without an
    // answer.
    if (isPlayerDealing() && !from->playerControlled)
        return;
    // Nothing is valued that its giver could not supply or that does not fit
    // the present treaty.
    if (!covenantRelations()->isTradeValid(offer.items, from, this, trader)) {
        // Trades, demands and gifts want a yes or no and are rejected; the other types only ask
        // for an opinion and hear that the offer is bad.
        const bool binding = offer.type == OfferTrade || offer.type == OfferDemand || offer.type == OfferGift;
        from->receiveTradeAnswer(this, offer, false,
                                 binding ? CovenantResponseTradeRejected : CovenantResponseOfferBad, trader);
        return;
    }
    float gain = 0.0f;
    float cost = 0.0f;
    // The sides in the offer are the sender's, so this covenant values it as side 1.
    valueOffer(offer, from, 1, 0, gain, cost);
    const CovenantAiRelation& record = relationRecords[from->covenantIndex];
    if (definition) {
        // Past trading shifts the gain, and a demand gets a random extra, so the same demand may
        // be met one time and refused the next. A counter offer is not touched by this, as
        // completeOffer values it anew.
        gain += record.tradeFactor * definition->relationChangeEqualTrade;
        if (offer.type == OfferDemand)
            gain += randomFloat(definition->baseDemandValue * record.demandFactor, generalStream);
    }
    TradeOffer answered = offer;
    bool accepted = false;
    int answer = CovenantResponseNone;
    switch (offer.type) {
    case OfferTrade:
        accepted = gain >= cost;
        answer = accepted ? CovenantResponseTradeAccepted : CovenantResponseTradeRejected;
        break;
    case OfferGift:
        accepted = gain >= cost;
        answer = accepted ? CovenantResponseGiftAccepted : CovenantResponseTradeRejected;
        break;
    case OfferDemand:
        accepted = gain >= cost;
        answer = accepted ? CovenantResponseDemandAccepted : CovenantResponseDemandRejected;
        if (!accepted && definition) {
            // A refused demand changes the relation on both sides by the same drawn amount.
            const float amount = randomRange(definition->relationChangeMinDemand,
                                             definition->relationChangeMaxDemand, generalStream);
            changeRelationWithCause(from->covenantIndex, amount, false, trader, tradeCause);
            from->notifyRelationChange(this, amount, "$$RelationChangeDemand$$");
        }
        break;
    case OfferAskCounter:
        // completeOffer expects this covenant on side 0, so the sides are swapped for the call and
        // back again for the sender.
        answered.swapSides();
        answer = completeOffer(from, trader, answered, counterOfferMult, true);
        answered.swapSides();
        break;
    default:
        // Equal values are good. With a gain of 100, a cost of 115 is still close, as it lies
        // below 120, and one of 125 is bad.
        answer = gain >= cost                     ? CovenantResponseOfferGood
                 : cost < gain * counterOfferMult ? CovenantResponseOfferClose
                                                  : CovenantResponseOfferBad;
        break;
    }
    // The sender gets the offer as completed here, while the news below is given the one it
    // originally sent.
    from->receiveTradeAnswer(this, answered, accepted, answer, trader);
    covenantWorld()->getNews().announcePeaceRejected(from, this, offer, accepted);
}

// ---- A suggestion to a player ----

void ActorCovenant::suggestTrade(Covenant* other, Entity* trader)
{
    const Entity* leader = other ? other->getLeader() : nullptr;
    const InventoryBase* bags = leader ? leader->getInventory() : nullptr;
    if (!bags || !definition || !gGameRules)
        return;
    // Each call goes on behind the last suggestion, so repeated calls walk through the leader's
    // bags instead of naming the same item again.
    const bool resumed = suggestedTradeGroup != -1 && suggestedTradeSlot != -1;
    const int startGroup = suggestedTradeGroup == -1 ? InventoryGroupIndexBag1 : suggestedTradeGroup;
    int startSlot = suggestedTradeSlot == -1 ? 0 : suggestedTradeSlot + 1;
    // The price is measured by the advantage it asks; none asked, none offered.
    const float advantage = definition->tradeAdvantage;
    if (advantage <= 0.0f)
        return;
    // The start slot applies to the first bag only; the step expression sets it back to 0 for the
    // others.
    for (int group = startGroup; group <= InventoryGroupIndexBag4; ++group, startSlot = 0)
        for (int slot = startSlot; slot < bags->getInventorySize(group); ++slot) {
            const ItemBase* item = bags->getItem(group, slot);
            if (!item || !item->canBeTraded())
                continue;
            TradeOffer offer;
            offer.type = OfferAskCounter;
            // The offer is written from the other side's view, with its item on side 0, then
            // swapped so that completeOffer can work out what this covenant would pay.
            offer.addItem(TradeInventoryItem, 0, TradeItem::pack(group, slot));
            offer.swapSides();
            const int answer = completeOffer(other, trader, offer, advantage, false);
            offer.swapSides();
            // Exactly the item and one payment are wanted; prices made up of several parts are
            // passed over.
            if (answer != CovenantResponseOfferGood || offer.items.size() != 2)
                continue;
            const TradeItem& price = offer.items[1];
            const float value = static_cast<float>(item->getValue(true));
            // With a value of 1000, a sell share of 0.25 and an advantage of 1.25 this gives 200:
            // a price of 200 is not suggested, one of 201 is.
            const float fair = std::ceil(value * gGameRules->getSellPercent(value) / advantage);
            if (price.kind != TradeGold || price.side != 1 || static_cast<float>(price.value) <= fair)
                continue;
            suggestedTradeGroup = group;
            suggestedTradeSlot = slot;
            other->receiveTradeAnswer(this, offer, false, CovenantResponseOfferGood, trader);
            return;
        }
    // Nothing was left behind the last suggestion, so the search starts once more from the first
    // bag. With both marks at -1 the second run is not a resumed one, which ends the recursion.
    if (resumed) {
        suggestedTradeGroup = -1;
        suggestedTradeSlot = -1;
        suggestTrade(other, trader);
    }
}

// ---- An offer read back from a saved world ----

bool ActorCovenant::readOutstandingTrade(PackedData& data, int index)
{
    TradeOffer offer;
    offer.type = data.readInt(intBits);
    const float duration = data.readFloat();
    const float timeLeft = data.readFloat();
    const int repeats = data.readInt(intBits);
    const int count = data.readInt(intBits);
    // The count is checked against the bits that remain before a single item is read, so a damaged
    // number cannot start a huge loop: 100 items need at least 5100 bits. The 64-bit product
    // cannot overflow.
    if (data.hasFailed() || !std::isfinite(duration) || !std::isfinite(timeLeft) || count < 0 ||
        static_cast<uint64_t>(count) * tradeItemMinBits > data.getRemainingBits() || index < 0 ||
        index >= CovenantBase::MaxCovenants) {
        data.markFailed();
        logDeveloper(
            formatString("Covenant %d cannot read its offer to covenant %d\n", covenantIndex, index));
        return false;
    }
    for (int k = 0; k < count; ++k) {
        TradeItem item;
        item.side = data.readInt(intBits);
        item.kind = data.readInt(intBits);
        item.value = data.readInt(intBits);
        offer.items.push_back(item);
    }
    if (data.hasFailed())
        return false;
    // An offer naming what the world does not hold is let go.
    if (gGame && !offer.isValid(covenantRelations()->getTradeOfferBounds())) {
        // Returns true although the offer is dropped: its data has been read completely, so the
        // reader stands at whatever follows.
        logDeveloper(
            formatString("Covenant %d drops its saved offer to covenant %d\n", covenantIndex, index));
        return true;
    }
    offer.goodsOnly = isGoodsOnly(offer);
    // Only grows the list, and does so before the reference below is taken, which a resize would
    // leave dangling.
    if (static_cast<int>(outstandingTrades.size()) <= index)
        outstandingTrades.resize(index + 1);
    OutstandingTrade& trade = outstandingTrades[index];
    trade.offer = offer;
    trade.duration = duration;
    trade.value = repeats;
    // Resumes with the time that was left, not the full duration. An offer without items leaves
    // the timer alone.
    if (count > 0)
        trade.timer.start(timeLeft);
    return true;
}
