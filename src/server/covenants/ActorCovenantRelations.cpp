// How a computer-run covenant's relations move: the one change operation,
// the events that feed it, the periodic changes, starting relations and
// natural hate, the statements to players and the agreements it keeps
// about third covenants.
#include <algorithm>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/DiplomacyTexts.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/WorldNews.h"
#include "shared/items/ItemBase.h"

namespace {

// Also returns destroyed covenants, so a caller that cares has to test the destroyed flag itself.
Covenant* covenantAt(int index)
{
    return gGame ? covenantRegistry()->at(index) : nullptr;
}

int covenantCount()
{
    return gGame ? covenantRegistry()->size() : 0;
}

bool allWar()
{
    return gGame && covenantRelations()->allWar;
}

bool isPact(int treaty)
{
    return treaty == CovenantTreatyNonAggressionPact || treaty == CovenantTreatyMutualProtectionPact ||
           treaty == CovenantTreatyAlliance;
}

// Reads the multiplier from the other covenant's definition, not from that of the covenant whose
// relation changes. A missing definition or a difficulty outside the table gives 1, which leaves
// the change as it is. The caller must have checked other for null.
float definitionRelationMult(const Covenant* other, bool positive, int difficulty)
{
    const CovenantDefinition* d = other->getDefinition();
    if (!d || difficulty < 0 || difficulty >= CovenantDifficultyLevelCount)
        return 1.0f;
    return positive ? d->positiveRelationMult[difficulty] : d->negativeRelationMult[difficulty];
}

// A treaty or route number that the definition lists no value for gives 0, so it has no effect
// instead of reading past the end.
float listValue(const Array<float>& values, int index)
{
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

// Compares place by place, so the same items in another order count as a different offer.
bool sameItems(const TradeOffer& a, const TradeOffer& b)
{
    if (a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const TradeItem& x = a.items[i];
        const TradeItem& y = b.items[i];
        if (x.side != y.side || x.kind != y.kind || x.value != y.value)
            return false;
    }
    return true;
}

} // namespace

// ---- The change ----

void ActorCovenant::changeRelationWithCause(int index, float amount, bool positive, Entity* source, int cause)
{
    // Scales the amount by its own multiplier, the other covenant's multiplier and the other's
    // definition, then applies it and books it. An amount of 4 with factors 1.5, 1 and 0.5 becomes
    // 3. The positive flag alone selects the set of multipliers; the sign of the amount is not
    // looked at, so callers have to keep the two in step.
    Covenant* other = covenantAt(index);
    if (!other || other == this)
        return;
    // A player-run covenant that it has not met yet cannot gain or lose relation.
    if (other->playerControlled && !hasMet(index))
        return;
    const int kind = positive ? CovenantMultiplierTypeDiplomacyPositive : CovenantMultiplierTypeDiplomacyNegative;
    const float d = amount * getCovenantMultiplier(kind) * other->getCovenantMultiplier(kind) *
                    definitionRelationMult(other, positive, difficultyLevel);
    // A relation that is not a number would spread to every sum and save.
    if (!std::isfinite(d)) {
        logDeveloper(formatString("Covenant %d dropped a relation change toward %d that is not a number (cause %d)\n",
                                  covenantIndex, index, cause));
        return;
    }
    // The relation changes first, because updateRelationFactors works from the value now stored.
    changeRelation(other, d);
    updateRelationFactors(other);
    // The source is told the scaled change. The notifyRelationChange calls elsewhere pass the
    // amount from before scaling, so the two figures can differ.
    if (source)
        source->onRelationChangeCaused(this, d);
    // These totals are kept per cause and add up over all player-run covenants. The range test
    // matters because the cause is used directly as an array index.
    if (other->playerControlled && cause >= 0 && cause < RelationCauseCount)
        relationCauses[cause] += d;
}

// Derives from relation and fear how much a trade and a demand weigh with this covenant. With
// relation 60, fear 10 and weights of 0.01 and 0.02 the trade factor is 0.6 + 0.2 = 0.8.
void ActorCovenant::updateRelationFactors(const Covenant* other)
{
    if (!other || !definition || other->covenantIndex < 0 || other->covenantIndex >= MaxCovenants)
        return;
    CovenantAiRelation& record = relationRecords[other->covenantIndex];
    const float r = getRelation(other->covenantIndex);
    const float f = record.fear;
    record.tradeFactor = r * definition->tradeFactorRelation + f * definition->tradeFactorFear;
    // Relation counts here by its distance from the cutoff, and fear can make up for a poor one.
    // With weights of 0.02 for fear and 0.01 for relation, fear 10, cutoff 40 and relation 60 the
    // factor is 0.2 + 0.2 = 0.4. At relation 10 the sum is -0.1 and is held at 0.
    record.demandFactor = std::max(0.0f, f * definition->demandFactorFear +
                                             (r - definition->demandFactorRelationCutoff) *
                                                 definition->demandFactorRelation);
}

// ---- Treaties and offers ----

void ActorCovenant::onTreatyChanged(int index, CovenantTreaty treaty)
{
    // The treaty is read back after the base call rather than taken from the argument, so the war
    // penalty goes by what is really in force.
    Covenant::onTreatyChanged(index, treaty);
    if (definition && getTreaty(index) == CovenantTreatyWar)
        changeRelationWithCause(index, definition->getRelationChangeWarStart(), false, nullptr, 4);
}

// Runs for the victim and for onlookers alike. The victim applies the full amount, blames the
// trader and tells the breaker; an onlooker applies a share and names no source. With -20 for the
// treaty and a share of 0.25, an onlooker changes by -5.
void ActorCovenant::onTreatyBroken(Covenant* breaker, Covenant* victim, int treaty, Entity* trader)
{
    if (!breaker || breaker == this || !definition)
        return;
    float amount = listValue(definition->relationChangeCancelledTreaty, treaty);
    Entity* source = trader;
    if (victim != this) {
        amount *= definition->cancelledTreatyMultiplierNotMe;
        source = nullptr;
    }
    changeRelationWithCause(breaker->covenantIndex, amount, false, source, 4);
    if (victim == this) {
        breaker->notifyRelationChange(this, amount, "$$RelationChangeBrokeTreaty$$");
        // The victim's natural hate is scaled as well. randomRelationChanges subtracts that hate
        // on its passes, so the effect of the breach lasts beyond the one-time penalty.
        if (breaker->covenantIndex >= 0 && breaker->covenantIndex < MaxCovenants)
            relationRecords[breaker->covenantIndex].naturalHate *= definition->naturalHateMultCancelledTreaty;
    }
}

// Works like onTreatyBroken for trade routes, but the breaker gets no notice and natural hate
// stays as it is.
void ActorCovenant::onTradeRouteBroken(Covenant* breaker, Covenant* victim, int route)
{
    if (!breaker || breaker == this || !definition)
        return;
    float amount = listValue(definition->relationChangeCancelledTradeRoute, route);
    if (victim != this)
        amount *= definition->cancelledTradeRouteMultiplierNotMe;
    changeRelationWithCause(breaker->covenantIndex, amount, false, nullptr, 4);
}

void ActorCovenant::onRaidStarted(int raiderIndex)
{
    Covenant* raider = covenantAt(raiderIndex);
    if (!raider || !definition)
        return;
    changeRelationWithCause(raiderIndex, definition->getRelationChangeRaidStart(), false, nullptr, 9);
    // An offer still open with the raider is ended as not ignored, so the ignored-trade penalty
    // does not apply; an open demand still counts as rejected.
    endOutstandingOffer(raider, false);
}

void ActorCovenant::onWarDeclared(Covenant* by, bool initiator)
{
    // The world tells the aggressor too, naming itself: nothing to revise.
    if (!by || by == this || !definition)
        return;
    // War caps the relation instead of subtracting from it, so one that is already lower stays
    // put. With a cap of 30 and a war start change of -10, a relation of 70 falls to 30 when
    // initiator is set and to 20 when it is not, while 15 remains 15.
    float cap = definition->agreementWarMaxRelation;
    if (!initiator)
        cap += definition->getRelationChangeWarStart();
    if (getRelation(by->covenantIndex) > cap)
        setRelation(by->covenantIndex, cap);
    endOutstandingOffer(by, false);
    if (by->covenantIndex == adventurePartnerIndex)
        stopAdventureTogether(by);
}

void ActorCovenant::onPeaceMade(Covenant* other, int treaty)
{
    Covenant::onPeaceMade(other, treaty);
    if (!other || other == this)
        return;
    // Peace with the covenant it is raiding ends the raid. The test against -1 keeps an idle
    // covenant from matching another one whose index is -1.
    if (raidTargetIndex != -1 && raidTargetIndex == other->covenantIndex)
        endRaid();
    if (definition && isPact(treaty)) {
        // Holds the relation just short of what getRelationForTreaty gives for the pact just
        // named. If that value is 75, a relation of 90 comes down to 74 and has to grow again.
        const float limit = definition->getRelationForTreaty(treaty) - 1.0f;
        if (getRelation(other->covenantIndex) > limit)
            setRelation(other->covenantIndex, limit);
    }
}

float ActorCovenant::getRelationChangeCancelledTreaty(int treaty) const
{
    return Covenant::getRelationChangeCancelledTreaty(treaty) * getCovenantMultiplier(CovenantMultiplierTypeHonor);
}

// Settles an offer that will get no answer: penalties first, then the offer is cleared and the
// other side told. The penalties are separate, so a demand that was ignored costs both the
// rejected and the ignored amount. The offer's type has to be read before clearing, since trade
// points into the stored record.
void ActorCovenant::endOutstandingOffer(Covenant* other, bool ignored)
{
    if (!other)
        return;
    const OutstandingTrade* trade = getOutstandingTrade(other->covenantIndex);
    if (!trade)
        return;
    if (definition) {
        if (trade->offer.type == OfferDemand)
            changeRelationWithCause(other->covenantIndex, definition->getRelationChangeDemandRejected(), false,
                                    nullptr, 4);
        if (ignored)
            changeRelationWithCause(other->covenantIndex, definition->getRelationChangeTradeIgnored(), false,
                                    nullptr, 4);
    }
    clearOutstandingTrade(other, true, nullptr);
    other->tradeOfferExpired(this);
}

// Matches the answer with the offer it kept, carries it out or books the refusal, sends a response
// and finally withdraws the offer on both sides. Without a matching offer the response stays at
// expired and nothing is traded.
void ActorCovenant::receiveTradeAnswer(Covenant* other, const TradeOffer& offer, bool accepted, int,
                                       Entity* trader)
{
    if (!other || other == this)
        return;
    const OutstandingTrade* trade = getOutstandingTrade(other->covenantIndex);
    int response = CovenantResponseOfferExpired;
    // Only the offer it keeps counts: an answer naming other items or
    // amounts is to an offer it never made.
    if (trade && sameItems(trade->offer, offer)) {
        // A real copy is needed, because trade points at the slot whose items are emptied right
        // after this.
        const TradeOffer kept = trade->offer;
        const bool demand = kept.type == OfferDemand;
        // Cleared first, without a word: carrying it out may make new offers.
        if (OutstandingTrade* slot = getOutstandingTrade(other->covenantIndex))
            slot->offer.items.clear();
        if (accepted) {
            if (gGame) {
                Array<TradeItem> items = kept.items;
                // The trade receives its own copy of the item list, so kept remains unchanged.
                covenantRelations()->executeCovenantTrade(items, this, other, trader);
            }
        } else if (demand && definition) {
            // Only a refused demand costs relation; turning down an ordinary trade or a gift is
            // free.
            const float amount = definition->getRelationChangeDemandRejected();
            changeRelationWithCause(other->covenantIndex, amount, false, trader, 4);
            other->notifyRelationChange(this, amount, "$$RelationChangeRefusedDemand$$");
        }
        if (accepted)
            response = demand ? CovenantResponseDemandAcceptedConfirmation : CovenantResponseTradeAcceptedConfirmation;
        else
            response = demand ? CovenantResponseDemandRejectedConfirmation : CovenantResponseTradeRejectedConfirmation;
    }
    other->receiveDiplomacyResponse(this, response);
    // The slot is looked up again because carrying out the trade may have filled or replaced it.
    // The empty offer sent afterwards replaces what the other side still shows.
    if (OutstandingTrade* slot = getOutstandingTrade(other->covenantIndex))
        slot->offer.items.clear();
    TradeOffer withdrawn;
    other->receiveTradeOffer(this, withdrawn, trader);
}

// Turns a finished trade into a relation change. Both covenants value the same offer from their
// own side, and the other's net gain is weighted with the trade factor and added to this one's net
// gain. Seen from side 0, a gift changes nothing.
void ActorCovenant::onTradeCompleted(const TradeOffer& offer, int side, Covenant* other, Entity* trader)
{
    if (!other || other == this || !definition)
        return;
    if (offer.type == OfferGift && side == 0)
        return;
    // The other covenant sits on the opposite side: 0 becomes 1 and 1 becomes 0. Anything else is
    // passed on as 2.
    const int otherSide = side == 0 ? 1 : side == 1 ? 0 : 2;
    float gainA = 0.0f;
    float lossA = 0.0f;
    float gainB = 0.0f;
    float lossB = 0.0f;
    valueOffer(offer, other, side, 1, gainA, lossA);
    other->valueOffer(offer, this, otherSide, 1, gainB, lossB);
    const float equal = definition->relationChangeEqualTrade;
    float b = gainB - lossB;
    // A loss on the other side is not held against the deal; it then counts as an equal trade.
    // With equal at 1, a gain of 10 and a loss of 4 make b 7.
    b = b > 0.0f ? b + equal : equal;
    const int index = other->covenantIndex;
    const float tradeFactor = index >= 0 && index < MaxCovenants ? relationRecords[index].tradeFactor : 0.0f;
    // With b at 7, a trade factor of 0.5 and an own gain of 8 against a loss of 5, the value is
    // 3.5 + 3 = 6.5.
    const float value = b * tradeFactor + gainA - lossA;
    float told = 0.0f;
    if (offer.type == OfferDemand && side == 1) {
        // A demand seen from side 1 may go either way, so flag and cause follow the sign of the
        // result. A value of 6.5 with a demand change of -10 gives -3.5, booked as negative under
        // cause 4.
        const float g = value + definition->getRelationChangeDemand(true);
        changeRelationWithCause(index, g, g >= 0.0f, trader, g >= 0.0f ? 1 : 4);
        told = g;
    } else {
        // A value of 6.5 becomes 7.5 with equal at 1, while a value of -2 becomes 1. A bad bargain
        // therefore still earns the equal-trade amount.
        float v = value > 0.0f ? value + equal : equal;
        if (offer.type == OfferDemand && side == 0)
            v *= definition->relationChangeDemandAcceptedMult;
        changeRelationWithCause(index, v, true, trader, 1);
        told = v;
    }
    other->notifyRelationChange(this, told, "$$RelationChangeTrade$$");
    // A gift that improved the relation also takes away as many fear points as the relation change
    // that was told.
    if (offer.type == OfferGift && side == 1 && trader && told > 0.0f && gGame)
        gEntityWorld->addFearPoints(-told);
}

// Judges a trade with an entity by its size relative to the covenant's wealth, so the same sum
// impresses a poor covenant more. Negative amounts are buy-backs and lower the relation.
void ActorCovenant::onItemTraded(int amount, bool donation, Entity* entity)
{
    if (!entity || amount == 0 || !definition)
        return;
    Covenant* customer = entity->getCovenant();
    if (!customer)
        return;
    const bool buyBack = amount < 0;
    const float size = std::fabs(static_cast<float>(amount));
    // Wealth is the crystals plus the power of its items, the latter only when there is a recruit
    // or a leader. A buy-back takes its own size out again, and the comparison floor keeps a
    // nearly broke covenant from being swayed by tiny sums.
    float w = static_cast<float>(getTradeCrystals(nullptr));
    if (getNumRecruits() > 0 || getLeader())
        w += static_cast<float>(getPower(CovenantPowerItems));
    if (buyBack)
        w -= size;
    w = std::max(w, static_cast<float>(getGoldComparisonFloor()));
    // Without a floor there is nothing to measure the trade against.
    if (!(w > 0.0f))
        return;
    // A trade of 50 against a wealth of 1000 with multipliers of 20 and 1 gives 0.05 * 20 = 1. The
    // upper limit is applied before the sign is turned, so it bounds buy-backs just as much.
    float x = std::min(definition->maxRelationChangePersistentTrade,
                       size / w * definition->relationChangePersistentTradeMult *
                           definition->relationChangeCrapItemsMult);
    if (buyBack)
        x = -x;
    changeRelationWithCause(customer->covenantIndex, x, x > 0.0f, entity, 1);
    if (donation) {
        customer->notifyRelationChange(this, x, "$$RelationChangeDonation$$");
        // A donation lowers fear only when the giver is a player and the relation really gains.
        if (x > 0.0f && dynamic_cast<Player*>(entity) && gGame)
            gEntityWorld->addFearPoints(-x);
    } else {
        customer->notifyRelationChange(this, x, buyBack ? "$$RelationChangeBuyBack$$" : "$$RelationChangeBuyingSelling$$");
    }
}

// Spreads the find as foreign news, and only for covenants whose definition asks for it. Items
// that are neither set nor unique are passed over.
void ActorCovenant::announceUniqueItem(ItemBase* item)
{
    if (!item || !item->isSetOrUnique() || !definition || !definition->announceGoodItemFinds || !gGame)
        return;
    const String name = gEntityWorld->getCovenantName(covenantIndex);
    covenantWorld()->getNews().broadcastMessage(LocalizationSystem::makeKey("CovenantFoundUniqueItem", "%s %s", name.c_str(),
                                                        item->getDisplayName().c_str()),
                            WorldNews::MessageForeignNews, false, 0, -1, -1);
}

// ---- Missions against it ----

void ActorCovenant::onRumorStarted(Covenant* by, bool positive)
{
    if (!by || !definition)
        return;
    // The flag selects both the amount and the multiplier set, so a good rumor is scaled as a gain
    // and a bad one as a loss.
    const float amount = positive ? definition->getRelationChangeStartedPositiveRumor()
                                  : definition->getRelationChangeStartedNegativeRumor();
    changeRelationWithCause(by->covenantIndex, amount, positive, nullptr, 5);
    by->notifyRelationChange(this, amount, "$$RelationChangeStartedRumor$$");
}

// Propaganda, espionage and sabotage follow the same path: the definition's amount is booked as a
// negative change under cause 5, and the covenant behind it is told the amount before scaling.
void ActorCovenant::onPropagandaStarted(Covenant* by)
{
    if (!by || !definition)
        return;
    const float amount = definition->getRelationChangeStartedPropaganda();
    changeRelationWithCause(by->covenantIndex, amount, false, nullptr, 5);
    by->notifyRelationChange(this, amount, "$$RelationChangeStartedPropaganda$$");
}

void ActorCovenant::onEspionageStarted(Covenant* by)
{
    if (!by || !definition)
        return;
    const float amount = definition->getRelationChangeStartedEspionage();
    changeRelationWithCause(by->covenantIndex, amount, false, nullptr, 5);
    by->notifyRelationChange(this, amount, "$$RelationChangeEspionage$$");
}

void ActorCovenant::onSabotageStarted(Covenant* by)
{
    if (!by || !definition)
        return;
    const float amount = definition->getRelationChangeStartedSabotage();
    changeRelationWithCause(by->covenantIndex, amount, false, nullptr, 5);
    by->notifyRelationChange(this, amount, "$$RelationChangeSabotage$$");
}

// ---- Planets, quests and shared undertakings ----

void ActorCovenant::onPlanetConquered(Entity* conquered, Entity* planet)
{
    // Blames the covenant that holds the planet, in proportion to what the planet is worth beside
    // this covenant's home. With a home worth 200, a planet worth 50 and a multiplier of 40 the
    // change is -10. Without a home planet there is no measure and nothing happens.
    if (!conquered || !planet || !definition)
        return;
    Covenant* owner = planet->getCovenant();
    const Entity* home = getHomePlanet();
    if (!owner || !home || owner == this)
        return;
    const float a = getPlanetValue(home, true, home, false);
    const float b = getPlanetValue(planet, true, home, false);
    // A home worth nothing gives no measure. A value that is not a number
    // goes on, and the change operation drops it with its log line.
    if (!(a > 0.0f) && !std::isnan(a))
        return;
    const float amount = -(b / a * definition->relationMultStolenPlanet);
    changeRelationWithCause(owner->covenantIndex, amount, false, nullptr, 9);
}

// Blends between three settings by relation: the enemy value at 0, the neutral one at 50 and the
// friend one at 100. With -5, -1 and 3, a relation of 75 gives -1 + 0.5 * 4 = 1, and a relation of
// 25 gives -1 + 0.5 * -4 = -3. The result's sign decides the flag and the cause, and exactly zero
// changes nothing.
void ActorCovenant::reactToQuestSolved(Entity* entity, Covenant* covenant)
{
    if (!entity || !covenant || covenant == this || destroyed || !definition)
        return;
    const float r = getRelation(covenant->covenantIndex);
    const float n = definition->questJealousyNeutral;
    float amount = n;
    if (r > 50.0f)
        amount = n + (r - 50.0f) / 50.0f * (definition->questJealousyFriend - n);
    else if (r < 50.0f)
        amount = n + (50.0f - r) / 50.0f * (definition->questJealousyEnemy - n);
    if (amount > 0.0f)
        changeRelationWithCause(covenant->covenantIndex, amount, true, nullptr, 2);
    else if (amount < 0.0f)
        changeRelationWithCause(covenant->covenantIndex, amount, false, nullptr, 3);
}

void ActorCovenant::onQuestEntityKilled(Entity* killed, Entity* killer)
{
    if (!killed || !killer || !definition)
        return;
    Covenant* theirs = killer->getCovenant();
    if (!theirs || theirs == this)
        return;
    // A killed planet moves no relation here. The covenant only forgets the owner in its own
    // notes, and only if it has met that owner. Notes are matched by level and a distance under 1,
    // since they hold positions rather than the entity.
    if (killed->isPlanet()) {
        Covenant* planetOwner = killed->getCovenant();
        if (!planetOwner || !hasMet(planetOwner->covenantIndex))
            return;
        for (const std::unique_ptr<PlanetKnowledge>& known : planetKnowledge)
            if (known && known->position.level == killed->getPosition().level &&
                known->position.getDistanceTo(killed->getPosition()) < 1.0f)
                known->owner = -1;
        return;
    }
    // Without game rules the reach is 0 and no kill counts, because a distance is never below
    // zero. The test is negated so that a distance that is not a number is turned away too.
    const float reach = gGameRules ? gGameRules->maxDistanceThreateningMonster : 0.0f;
    if (killed->getPosition().level != position.level || !(killed->getPosition().getDistanceTo(position) < reach))
        return;
    const auto* monster = dynamic_cast<const Actor*>(killed);
    const float amount =
        definition->getRelationChangeKilledThreateningQuestMonster() * (monster ? monster->getXpValueMult() : 1.0f);
    if (amount == 0.0f)
        return;
    changeRelationWithCause(theirs->covenantIndex, amount, true, nullptr, 9);
    theirs->notifyRelationChange(this, amount, "$$RelationChangeNearbyQuestEntity$$");
}

void ActorCovenant::addSharedAdventureXp(Entity* entity, int xp)
{
    // Only experience earned by its own leader during a shared adventure counts, and it is
    // collected in the partner's relation record.
    Covenant* partner = covenantAt(adventurePartnerIndex);
    if (!partner || !entity || entity != getLeader() || !definition || adventurePartnerIndex >= MaxCovenants)
        return;
    CovenantAiRelation& record = relationRecords[adventurePartnerIndex];
    record.sharedAdventureXp += xp;
    const int needed = definition->sharedAdventureXp;
    if (record.sharedAdventureXp < needed)
        return;
    // Only the needed amount is taken off, so the surplus carries over: with 1000 needed, 900 plus
    // 250 pays one reward and leaves 150. A call pays at most one reward however large the surplus
    // is.
    record.sharedAdventureXp -= needed;
    const float amount = definition->relationChangeSharedAdventureXp;
    changeRelationWithCause(partner->covenantIndex, amount, true, nullptr, 9);
    partner->notifyRelationChange(this, amount, "$$RelationChangeSharedAdventureXP$$");
    // Player-run covenants fail the cast unless they are of this type. The two partners are in the
    // loop as well, but onSharedAdventureSuccess returns at once for them.
    for (int i = 0; i < covenantCount(); ++i)
        if (auto* onlooker = dynamic_cast<ActorCovenant*>(covenantAt(i)))
            onlooker->onSharedAdventureSuccess(partner, this);
}

void ActorCovenant::onSharedAdventureSuccess(Covenant* a, Covenant* b)
{
    if (!a || !b || a == this || b == this || !definition)
        return;
    const float least = definition->sharedAdventureJealousMinRelation;
    auto jealous = [&](Covenant* judged, Covenant* blamed) {
        const float relation = getRelation(judged->covenantIndex);
        if (!(relation < least))
            return;
        // The less it likes one partner, the more it blames the other for helping. With a limit of
        // 40, a relation of 10 and a full change of -4 the blame is 0.75 * -4 = -3; at the limit
        // or above there is none.
        const float amount = (1.0f - relation / least) * definition->relationChangeSharedAdventureJealous;
        changeRelationWithCause(blamed->covenantIndex, amount, false, nullptr, 9);
        blamed->notifyRelationChange(this, amount, "$$RelationChangeSharedAdventureSuccess$$");
    };
    // Each partner is judged once and blamed once. The first call may already have lowered the
    // relation to b, and the second one reads that new value.
    jealous(a, b);
    jealous(b, a);
}

// Judges the partner's share in a joint raid and closes the partnership. It acts only when the
// index names the current partner. The raid target has to be still set at this point, otherwise
// nothing is judged.
void ActorCovenant::finishSharedRaid(int index)
{
    if (sharedRaidPartner == -1 || sharedRaidPartner != index)
        return;
    Covenant* target = covenantAt(raidTargetIndex);
    Covenant* partner = covenantAt(sharedRaidPartner);
    const float most = static_cast<float>(getMaxHealth());
    if (target && partner && most > 0.0f && definition) {
        // Subtracts the baselines taken in onHelpRequested, so damage from before the joint raid
        // earns nothing.
        const float own = target->getDamageReceivedFrom(this) - sharedRaidDamageOwn;
        const float theirs = target->getDamageReceivedFrom(partner) - sharedRaidDamagePartner;
        if (theirs / most + own > definition->sharedRaidMinTotalDamagePercent) {
            // The partner did its part if it dealt more than this covenant or at least the
            // required share of it. With 200 own damage, 80 from the partner and a required share
            // of 0.3, the ratio of 0.4 is enough. Testing own first avoids a division by zero.
            const bool success = (theirs > 0.0f && theirs > own) ||
                                 (own > 0.0f && theirs / own >= definition->sharedRaidMinDamagePercent);
            if (success) {
                const float amount = definition->getSharedRaidSuccessRelation();
                changeRelationWithCause(partner->covenantIndex, amount, true, nullptr, 9);
                partner->notifyRelationChange(this, amount, "$$RelationChangeRaidTreatySuccess$$");
            } else {
                const float amount = definition->getSharedRaidFailureRelation();
                changeRelationWithCause(partner->covenantIndex, amount, false, nullptr, 9);
                partner->notifyRelationChange(this, amount, "$$RelationChangeRaidTreatyFailure$$");
            }
        }
    }
    // The partner is cleared even when nothing was judged, so the same raid cannot be rewarded
    // twice.
    sharedRaidPartner = -1;
}

// ---- Periodic changes ----

void ActorCovenant::randomRelationChanges()
{
    // One pass over the covenants it has met, in which many small changes add up. The changes run
    // one after another through changeRelationWithCause, so a later test of the relation sees what
    // earlier ones did.
    if (!definition || !gGame)
        return;
    const CovenantDefinition& d = *definition;
    const Covenant* wanted = getDesiredWarTarget(false);
    const bool fullPlayers = gGameRules && gGameRules->playerCovenantAFullCovenant;
    const int count = covenantCount();
    const bool atWar = isAtWar();
    const Time& now = gEntityWorld->getWorldTime();
    for (int i = 0; i < count; ++i) {
        Covenant* o = covenantAt(i);
        if (i == covenantIndex || !o || o->destroyed || !hasMet(i) || i >= MaxCovenants)
            continue;
        const int treaty = getTreaty(i);
        // While it is at war, a covenant that is not an enemy and stands below 45 is left out of
        // the routine changes: natural hate, the treaty's drift, weakness, level and territory.
        // This includes the gains from a pact. Player-run covenants get this only if the rules
        // treat them as full ones. The desired war target and the conduct toward third covenants
        // count regardless.
        const bool quiet = atWar && !isEnemy(i, false) && getRelation(i) < 45.0f &&
                           (!o->playerControlled || fullPlayers);
        // Natural hate is stored as an amount to subtract, so a record of 0.5 takes 0.5 off before
        // scaling.
        if (!quiet)
            changeRelationWithCause(i, -relationRecords[i].naturalHate, false, nullptr, 0);
        if (o == wanted)
            changeRelationWithCause(i, d.getRelationChangeDesiredWar(), false, nullptr, 9);
        if (!quiet) {
            switch (treaty) {
            case CovenantTreatyNonAggressionPact:
                changeRelationWithCause(i, d.getRelationChangeNonAggression(), true, nullptr, 0);
                break;
            case CovenantTreatyMutualProtectionPact:
                changeRelationWithCause(i, d.getRelationChangeMutualProtection(), true, nullptr, 0);
                break;
            case CovenantTreatyAlliance:
                changeRelationWithCause(i, d.getRelationChangeAlliance(), true, nullptr, 0);
                break;
            default:
                changeRelationWithCause(i, d.getRelationChangeNormal(), false, nullptr, 0);
                break;
            }
        }
        // A war or raid that outlasts maxWarTime starts to raise the relation, but only while it
        // is below maxWarRelation, so the gain stops by itself once that level is reached.
        if ((treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid) &&
            now - getTreatyTime(i) > d.maxWarTime && getRelation(i) < d.maxWarRelation)
            changeRelationWithCause(i, d.getRelationChangeLongWar(), true, nullptr, 9);
        if (!quiet) {
            const float most = static_cast<float>(o->getMaxHealth());
            // A covenant with no maximum health counts as having a health of 0 and not as
            // undamaged.
            const float health = most > 0.0f ? static_cast<float>(o->getHealth()) / most : 0.0f;
            if (health < d.maxWeakLifeStone)
                changeRelationWithCause(i, d.getRelationChangeWeakLifeStone(), false, nullptr, 9);
            // Weakness is relative: with 200 people power of its own and a limit of 0.3, a full
            // covenant with less than 60 counts as weak.
            if (o->isFullCovenant() && static_cast<float>(getPower(CovenantPowerPeople)) * d.maxWeakPeople >
                                           static_cast<float>(o->getPower(CovenantPowerPeople)))
                changeRelationWithCause(i, d.getRelationChangeWeakPeople(), false, nullptr, 9);
            if (o->isFullCovenant() && o->getLevel() != getLevel())
                changeRelationWithCause(i, d.getRelationChangeDifferentLevels(), false, nullptr, 9);
            if (sharesTerritoryWith(o))
                changeRelationWithCause(i, d.getRelationChangeShareTerritory(), false, nullptr, 9);
        }
        // Judges covenant i by how it behaves toward each other covenant j. The changes add up
        // over j, so two shared enemies count twice.
        for (int j = 0; j < count; ++j) {
            if (j == covenantIndex || j == i)
                continue;
            const bool theyFight = o->isEnemy(j, false);
            // Covenant i agreed to keep peace with j but is fighting it; this is held against i
            // unless j is an enemy of this covenant.
            if (!isEnemy(j, false) && hasThirdPartyTreaty(CovenantTreatyPeace, i, j) && theyFight)
                changeRelationWithCause(i, d.getRelationChangeViolatingThirdPartyTreaty(), false, nullptr, 2);
            // For a friend only the question whether i fights it matters. The continue keeps
            // friends out of the enemy tests below.
            if (hasPactOrTradeRoute(j)) {
                if (theyFight)
                    changeRelationWithCause(i, d.getRelationChangeEnemyOfFriend(), false, nullptr, 2);
                continue;
            }
            if (!isEnemy(j, false))
                continue;
            // The opposite breach: i agreed to make war on this enemy and is not fighting it.
            if (hasThirdPartyTreaty(CovenantTreatyWar, i, j) && !theyFight)
                changeRelationWithCause(i, d.getRelationChangeViolatingThirdPartyTreaty(), false, nullptr, 3);
            if (theyFight)
                changeRelationWithCause(i, d.getRelationChangeEnemyOfEnemy(), true, nullptr, 3);
            if (o->hasPactOrTradeRoute(j))
                changeRelationWithCause(i, d.getRelationChangeFriendOfEnemy(), false, nullptr, 3);
        }
    }
}

// ---- Starting relations and natural hate ----

float ActorCovenant::getStartingRelation(int index) const
{
    // Looks up the definition's value for the other side and adds what the persistent galaxy
    // remembers between the two definitions. Toward itself the answer is 100, and 50 stands in
    // when a definition or covenant is missing.
    if (index == covenantIndex)
        return 100.0f;
    if (!definition)
        return 50.0f;
    int otherDefinition = -1;
    // An index equal to the covenant count lies one past the last covenant and stands for a player
    // covenant that does not exist yet, so the player definition is looked up by name.
    if (index == covenantCount()) {
        otherDefinition = gGameRules ? gGameRules->getCovenantDefinitionIndex("RacePlayer") : -1;
    } else {
        const Covenant* other = covenantAt(index);
        if (!other)
            return 50.0f;
        otherDefinition = other->definitionIndex;
    }
    float relation = definition->getStartingRelation(otherDefinition);
    if (PersistentGalaxy* galaxy = gGame ? persistentGalaxy() : nullptr)
        relation += galaxy->getRememberedRelationByDefinition(definitionIndex, otherDefinition);
    return relation;
}

void ActorCovenant::setStartingRelations()
{
    const int count = covenantCount();
    // The loop runs one step beyond the last covenant to fill the slot that getStartingRelation
    // treats as the player's. Treaties are touched only for covenants that exist, where an old
    // pact is reduced to peace.
    for (int i = 0; i <= count && i < MaxCovenants; ++i) {
        setRelation(i, getStartingRelation(i));
        if (i < count && hasPact(i) && gGame)
            covenantRelations()->setTreaty(covenantIndex, i, CovenantTreatyPeace, true, nullptr);
    }
}

void ActorCovenant::resetRelation(int index)
{
    if (index < 0 || index >= covenantCount() || index >= MaxCovenants || index == covenantIndex)
        return;
    const bool war = allWar();
    const float range = definition ? definition->startingRelationRange : 0.0f;
    // Starts at the low end of the range: a starting relation of 60 with a range of 10 gives 50.
    // When everyone is at war the relation is 0 and the treaty below is war instead of unknown.
    setRelation(index, war ? 0.0f : getStartingRelation(index) - range);
    if (gGame)
        covenantRelations()->setTreaty(covenantIndex, index, war ? CovenantTreatyWar : CovenantTreatyUnknown, true, nullptr);
    const float relation = getRelation(index);
    float k = 1.0f;
    // Natural hate is drawn anew, with its upper limit scaled by whether the fresh relation is
    // hostile or friendly; between 49 and 51 it is neutral. A maximum of 2 with multipliers of 0.5
    // and 1.5 gives a draw of up to 1.5.
    if (definition) {
        if (relation < 49.0f)
            k = definition->enemyNaturalHateMult;
        else if (relation > 51.0f)
            k = definition->friendNaturalHateMult;
    }
    const float most = definition ? definition->maxNaturalHate * definition->naturalHateMult * k : 0.0f;
    relationRecords[index].naturalHate = randomFloat(most, 0);
}

void ActorCovenant::resetAllRelations()
{
    for (int i = 0; i < covenantCount(); ++i)
        resetRelation(i);
}

// Puts relation, treaty and natural hate for that index back to a starting state, so old grudges
// do not outlive the covenant.
void ActorCovenant::onCovenantDestroyed(Covenant* other)
{
    if (other)
        resetRelation(other->covenantIndex);
}

// Resets both directions, because each computer-run covenant keeps its own relation. Contacts come
// last: resetRelation sets treaties to unknown and would wipe out the peace that inheritContacts
// arranges.
void ActorCovenant::splitFromParent(Covenant* parent)
{
    resetAllRelations();
    for (int i = 0; i < covenantCount(); ++i)
        if (auto* other = dynamic_cast<ActorCovenant*>(covenantAt(i)); other && other != this)
            other->resetRelation(covenantIndex);
    inheritContacts(parent);
}

void ActorCovenant::inheritContacts(Covenant* parent)
{
    if (!parent || !gGame)
        return;
    for (int i = 0; i < covenantCount(); ++i) {
        Covenant* c = covenantAt(i);
        if (!c || c == this || c == parent)
            continue;
        // Contact counts if either side holds a treaty other than unknown. The new covenant gets
        // plain peace from it, whatever the parent had agreed.
        if (parent->getTreaty(i) != CovenantTreatyUnknown || c->getTreaty(parent) != CovenantTreatyUnknown)
            covenantRelations()->setTreaty(covenantIndex, i, CovenantTreatyPeace, true, nullptr);
    }
}

// ---- Statements ----

void ActorCovenant::onFirstContact(Covenant* other)
{
    sayStatement(other, "DiplomacyTextFirstContact", String(), String());
}

void ActorCovenant::sayStatement(Covenant* to, const String& textKey, const String& arguments)
{
    sayStatement(to, textKey, arguments, String());
}

// Says something to a player-run covenant it has met, unless the same key and arguments were used
// recently. Other callers can use it freely, since calls for computer-run covenants are dropped
// here.
void ActorCovenant::sayStatement(Covenant* other, const String& key, const String& argument1,
                                 const String& argument2)
{
    if (allWar() || !other || !other->playerControlled || destroyed || !hasMet(other->covenantIndex) || !gGame)
        return;
    const float wait = definition ? definition->statementMinRepeatTime : 0.0f;
    // Because a repeat restarts the wait, an event that keeps recurring within it stays silent
    // until a whole wait passes without it.
    for (const std::unique_ptr<CovenantStatementData>& entry : statements) {
        if (entry && entry->key == key && entry->argument1 == argument1 && entry->argument2 == argument2) {
            // A repeat is dropped and restarts the wait.
            entry->secondsLeft = wait;
            return;
        }
    }
    auto entry = std::make_unique<CovenantStatementData>();
    entry->key = key;
    entry->argument1 = argument1;
    entry->argument2 = argument2;
    entry->secondsLeft = wait;
    // The statement is recorded before its text is looked up, so one without a text also holds
    // back its repeats. After the move, entry is empty and must not be used.
    statements.push_back(std::move(entry));
    // The wording depends on the mood toward the listener, while the repeat check does not, so a
    // change of mood does not bring the same statement back early.
    const String text = LocalizationSystem::removeKeyMarkers(
        getDiplomacyStatementText(definitionIndex, key, getMood(other->covenantIndex)));
    if (text.empty())
        return;
    String token;
    // The format gets as many placeholders as there are arguments. A second argument without a
    // first one is not passed on.
    if (!argument1.empty() && !argument2.empty())
        token = LocalizationSystem::makeKey(text, "%s %s", argument1.c_str(), argument2.c_str());
    else if (!argument1.empty())
        token = LocalizationSystem::makeKey(text, "%s", argument1.c_str());
    else
        token = LocalizationSystem::makeKey(text);
    covenantWorld()->getNews().sendCovenantStatementToPlayers(other, this, token);
}

// Takes the elapsed seconds off each wait and drops the entries that have run out, which allows
// those statements to be said again. With a wait of 0 an entry is gone at the next call.
void ActorCovenant::ageStatements(float seconds)
{
    for (std::unique_ptr<CovenantStatementData>& entry : statements)
        if (entry)
            entry->secondsLeft -= seconds;
    statements.erase(std::remove_if(statements.begin(), statements.end(),
                                    [](const std::unique_ptr<CovenantStatementData>& entry) {
                                        return !entry || entry->secondsLeft <= 0.0f;
                                    }),
                     statements.end());
}

// ---- Agreements about third covenants ----

void ActorCovenant::addThirdPartyTreaty(Covenant* a, Covenant* b, int treaty, int flagA, int flagB)
{
    // Converts covenants and number flags for the version that works on indices; if either
    // covenant is missing, nothing is recorded.
    if (a && b)
        addThirdPartyTreaty(a->covenantIndex, b->covenantIndex, treaty, flagA != 0, flagB != 0);
}

void ActorCovenant::addThirdPartyTreaty(int a, int b, int treaty, bool flagA, bool flagB)
{
    CovenantThirdPartyTreaty entry;
    entry.covenantA = a;
    entry.covenantB = b;
    entry.treaty = treaty;
    const float lasts = definition ? definition->thirdPartyTreatyTime : 0.0f;
    // Stores the moment the agreement ends, not when it was made: at second 1000 with a duration
    // of 600 it holds 1600. expireThirdPartyTreaties compares against this.
    entry.time = (gGame ? gEntityWorld->getWorldTime() : Time()) + lasts;
    entry.known = flagA;
    entry.paid = flagB;
    thirdPartyTreaties.push_back(entry);
}

// The order of the two covenants matters: an agreement stored for a and b is not found when asked
// for b and a. Entries that are not marked as known do not count.
bool ActorCovenant::hasThirdPartyTreaty(int treaty, int a, int b) const
{
    for (const CovenantThirdPartyTreaty& entry : thirdPartyTreaties)
        if (entry.covenantA == a && entry.covenantB == b && entry.treaty == treaty && entry.known)
            return true;
    return false;
}

void ActorCovenant::expireThirdPartyTreaties()
{
    if (!gGame)
        return;
    const Time now = gEntityWorld->getWorldTime();
    // An agreement still stands at the exact moment stored in it and goes once world time has
    // passed that moment.
    thirdPartyTreaties.erase(std::remove_if(thirdPartyTreaties.begin(), thirdPartyTreaties.end(),
                                            [&now](const CovenantThirdPartyTreaty& entry) { return entry.time < now; }),
                             thirdPartyTreaties.end());
}

void ActorCovenant::writeThirdPartyTreaties(PackedData& data) const
{
    // The count goes first so that a reader knows how many entries follow. Field order and the
    // width of 32 bits are part of the stored format, so a change here needs the same change where
    // the data is read.
    data.writeObjectStart(static_cast<int>(thirdPartyTreaties.size()));
    for (const CovenantThirdPartyTreaty& entry : thirdPartyTreaties) {
        data.writeInt(entry.covenantA, 32);
        data.writeInt(entry.covenantB, 32);
        data.writeInt(entry.treaty, 32);
        entry.time.writePacked(data);
        data.writeBool(entry.known);
        data.writeBool(entry.paid);
    }
    data.writeObjectEnd();
}
