// The computer-run covenant's small decisions about offers and items: how an
// offer it made stays open, is sent again or is given up; what an item is
// worth to it and where a new one would go; which kind of proposal it makes;
// and the intrigue tests and actions with their planning.
#include "server/covenants/ActorCovenant.h"

#include <algorithm>
#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/Recruit.h"
#include "server/entities/EntityWorld.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"

namespace {

const int generalStream = 0;

// A missing item counts as 0, so in the searches below an empty slot loses to an item of positive
// value.
int valueOf(const ItemBase* item)
{
    return item ? item->getValue(true) : 0;
}

// The world's price of an intrigue at the target's planet.
int intrigueCost(int intrigue, int planning, int level)
{
    // The rules are used without a test, so the caller must have checked gGameRules, as
    // startIntrigue does. The three kinds of rumour share the default price.
    switch (intrigue) {
    case ActorCovenant::IntriguePropaganda:
        return gGameRules->getPropagandaCost(planning, level, true);
    case ActorCovenant::IntrigueEspionage:
        return gGameRules->getEspionageCost(planning, level, true);
    case ActorCovenant::IntrigueSabotage:
        return gGameRules->getSabotageCost(planning, level, true);
    default:
        return gGameRules->getRumorCost(planning, level, true);
    }
}

} // namespace

// ---- Offers ----

void ActorCovenant::makeTradeOffer(Covenant* to, Entity* trader, const TradeOffer& offer)
{
    if (!to || offer.items.empty())
        return;
    // The offer is stored before it is delivered, because the answer may come at once: stored
    // afterwards, it would overwrite a record that the answer had already changed.
    setOutstandingTrade(to->covenantIndex, offer, OfferSeconds, OfferRepeats, trader);
    to->receiveTradeOffer(this, offer, trader);
}

void ActorCovenant::updateOutgoingOffers(float seconds)
{
    if (!gGame)
        return;
    for (int i = 0; i < covenantRegistry()->size(); ++i) {
        OutstandingTrade* trade = getOutstandingTrade(i);
        Covenant* other = covenantRegistry()->at(i);
        if (!trade || !other || other->destroyed)
            continue;
        trade->timer.update(seconds);
        Entity* trader = trade->trader.get();
        const bool valid = covenantRelations()->isTradeValid(trade->offer.items, this, other, trader);
        // An offer that is no longer valid is ended at once, without waiting for its timer; a
        // valid one rests until the timer is done.
        if (!trade->timer.isDone() && valid)
            continue;
        // A trader that has left the world cannot hear the offer again.
        const bool traderStays = !trade->hasTrader || trader;
        // The value field counts the repeats still to come. An offer kept with 2 goes out twice
        // more, each time for another full duration, and is given up when the timer runs out the
        // third time.
        if (trade->value > 0 && valid && traderStays) {
            --trade->value;
            trade->timer.start(trade->duration);
            // A copy: the answer may replace the kept offer at once.
            const TradeOffer offer = trade->offer;
            other->receiveTradeOffer(this, offer, trader);
        } else {
            endOutstandingOffer(other, true);
        }
    }
}

void ActorCovenant::endOffersWithItem(int slot)
{
    if (!gGame)
        return;
    for (int i = 0; i < static_cast<int>(outstandingTrades.size()); ++i) {
        const OutstandingTrade* trade = getOutstandingTrade(i);
        if (!trade)
            continue;
        for (const TradeItem& item : trade->offer.items) {
            // Only the slot half is compared: the stash is the one group it trades from.
            if (item.side == 0 && item.kind == TradeInventoryItem && item.getHigh() == slot) {
                // Once the offer has ended, its item list must not be walked any further, so the
                // loop stops at the first match.
                endOutstandingOffer(covenantRegistry()->at(i), false);
                break;
            }
        }
    }
}

// ---- Items ----

ItemBase* ActorCovenant::getItem(int group, int slot) const
{
    return inventory ? inventory->getItem(group, slot) : nullptr;
}

void ActorCovenant::deleteItem(int group, int slot)
{
    if (inventory)
        inventory->deleteItem(group, slot);
}

InventoryGroup* ActorCovenant::getInventoryGroup(int index) const
{
    return inventory ? inventory->getInventory(index) : nullptr;
}

ItemBase* ActorCovenant::getTradeableItem(int, int slot) const
{
    return getItem(InventoryGroupIndexStash, slot);
}

ItemBase* ActorCovenant::removeTradeableItem(int, int slot, Entity*)
{
    // The slot is looked up before the removal. The open offers that name it end afterwards, even
    // if the slot was empty.
    ItemBase* item = inventory && getItem(InventoryGroupIndexStash, slot)
                         ? inventory->removeItem(InventoryGroupIndexStash, slot)
                         : nullptr;
    endOffersWithItem(slot);
    return item;
}

bool ActorCovenant::findItemPlace(const ItemBase* item, bool considerStash, InventoryBase*& into, int& group,
                                  int& slot) const
{
    // The results may be read only after a return of true: on failure group and slot are not
    // cleared, just into is.
    into = nullptr;
    if (!item)
        return false;
    const int value = valueOf(item);
    // A relic that improves no house slot goes on to the stash search below and is not tried on
    // the recruits.
    if (item->itemType == ItemTypeRelic) {
        const int relicSlot = getRelicUpgradeSlot(item);
        if (relicSlot != -1) {
            into = inventory;
            group = InventoryGroupIndexHouse;
            slot = relicSlot;
            return true;
        }
    } else {
        const Recruit* candidate = nullptr;
        int candidateSlot = -1;
        int candidateValue = 0;
        for (const std::unique_ptr<Recruit>& recruit : recruits) {
            if (!recruit)
                continue;
            const int equipSlot = recruit->getEquipSlotFor(item);
            if (equipSlot == InventoryBase::NoEquipSlot)
                continue;
            const int worn = valueOf(recruit->getItem(InventoryGroupIndexEquipment, equipSlot));
            // The item goes to the recruit with the lowest worn value, and only where it is
            // strictly better. An item of 500 against worn values of 400, 200 and 600 goes to the
            // second recruit.
            if (worn < value && (!candidate || worn < candidateValue)) {
                candidate = recruit.get();
                candidateSlot = equipSlot;
                candidateValue = worn;
            }
            // Nothing beats an empty slot.
            if (worn == 0)
                break;
        }
        if (candidate) {
            into = candidate->getInventory();
            group = InventoryGroupIndexEquipment;
            slot = candidateSlot;
            return into != nullptr;
        }
    }
    if (!considerStash || !item->canBeTraded() || !inventory)
        return false;
    int choice = -1;
    int choiceValue = 0;
    for (int i = 0; i < inventory->getInventorySize(InventoryGroupIndexStash); ++i) {
        const ItemBase* held = getItem(InventoryGroupIndexStash, i);
        const int heldValue = valueOf(held);
        // An empty slot has the value 0 and ends the scan, so it is taken before anything is
        // displaced. With an item of 50 and a stash of 30, 10 and an empty slot, the third slot is
        // chosen; without the gap it would be the slot of 10.
        if (heldValue < value && (choice == -1 || heldValue < choiceValue)) {
            choice = i;
            choiceValue = heldValue;
        }
        if (!held)
            break;
    }
    if (choice == -1)
        return false;
    into = inventory;
    group = InventoryGroupIndexStash;
    slot = choice;
    return true;
}

int ActorCovenant::getRelicUpgradeSlot(const ItemBase* item) const
{
    const int slot = getRelicSlotToFill();
    if (!item || slot < 0)
        return -1;
    return valueOf(getItem(InventoryGroupIndexHouse, slot)) < valueOf(item) ? slot : -1;
}

float ActorCovenant::getUpgradeFactor(const ItemBase* item) const
{
    InventoryBase* place = nullptr;
    int group = 0;
    int slot = 0;
    if (!item || !findItemPlace(item, false, place, group, slot))
        return 0.0f;
    const ItemBase* present = place->getItem(group, slot);
    if (!present)
        return 1.0f;
    const float value = static_cast<float>(valueOf(item));
    const float current = static_cast<float>(valueOf(present));
    // The factor is the relative gain, capped at 1: 150 over 100 gives 0.5, and 300 over 100 gives
    // 1. findItemPlace was told to leave out the stash, so an item useful only as stock scores 0.
    if (current < value && value != 0.0f)
        return current == 0.0f ? 1.0f : std::min(1.0f, value / current - 1.0f);
    return 0.0f;
}

float ActorCovenant::getStashRank(const ItemBase* item) const
{
    const int slots = inventory ? inventory->getInventorySize(InventoryGroupIndexStash) : 0;
    if (slots <= 0 || !item)
        return 0.0f;
    const int value = valueOf(item);
    int lower = 0;
    for (int i = 0; i < slots; ++i) {
        const ItemBase* held = getItem(InventoryGroupIndexStash, i);
        // Empty slots count as lower, being worth 0. In a stash of ten slots, an item that beats
        // six ranks 7 / 10 = 0.7; the added one keeps the lowest item above 0.
        if (held != item && valueOf(held) < value)
            ++lower;
    }
    return static_cast<float>(lower + 1) / static_cast<float>(slots);
}

float ActorCovenant::getItemValue(const ItemBase* item, bool ours) const
{
    if (!item || !gGameRules)
        return 0.0f;
    // The bonus depends on the side: own items use their stash rank, others the upgrade factor.
    // Technology from the other side leaves the price formula altogether.
    float bonus = 0.0f;
    if (ours)
        bonus = getStashRank(item);
    else if (item->itemType == ItemTypeTechnology)
        return getTechnologyValue(item->sourceEntry);
    else
        bonus = getUpgradeFactor(item);
    const float value = static_cast<float>(valueOf(item));
    // A value of 1000 with a sell percentage of 0.5, a bonus of 0.5 and an addition of 0.2 comes
    // to (0.5 + 0.1) * 1000 = 600.
    return (gGameRules->getSellPercent(value) + bonus * gGameRules->tradeAdditionPercent) * value;
}

int ActorCovenant::getBestStashSlotWithin(float worth) const
{
    const int slots = inventory ? inventory->getInventorySize(InventoryGroupIndexStash) : 0;
    int best = -1;
    float bestWorth = 0.0f;
    for (int i = 0; i < slots; ++i) {
        const ItemBase* held = getItem(InventoryGroupIndexStash, i);
        if (!held)
            continue;
        // Its own side's worth is negative; the search compares its size.
        const float w = std::fabs(getItemTradeValue(held, true));
        // The largest worth that still fits wins: with 40, 70 and 120 and a limit of 100, the slot
        // of 70 is returned. Items worth 0 are left out.
        if (w > 0.0f && w <= worth && (best == -1 || w > bestWorth)) {
            best = i;
            bestWorth = w;
        }
    }
    return best;
}

int ActorCovenant::getRandomStashSlot() const
{
    if (!inventory)
        return -1;
    const int occupied = inventory->countItems(InventoryGroupIndexStash);
    if (occupied <= 0)
        return -1;
    int k = randomInt(occupied, generalStream);
    // The counter k is lowered only on occupied slots, because && stops at an empty one. With an
    // item, a gap and another item, k = 1 drops to 0 at the first, passes the gap and returns the
    // third slot.
    for (int i = 0; i < inventory->getInventorySize(InventoryGroupIndexStash); ++i)
        if (getItem(InventoryGroupIndexStash, i) && k-- == 0)
            return i;
    return -1;
}

// ---- Kinds of proposal and tie-breaking ----

void ActorCovenant::getOfferKindChances(const Covenant* other, float& demand, float& trade, float& gift) const
{
    demand = trade = gift = 0.0f;
    if (!other || !definition)
        return;
    const int index = other->covenantIndex;
    // Fear is read only for an index inside the record table and is 0 otherwise; it then shifts
    // the relation from which all three chances follow.
    const float fear = index >= 0 && index < CovenantBase::MaxCovenants ? relationRecords[index].fear : 0.0f;
    const float x = getRelation(index) + fear * definition->tradeRelationFearMult;
    demand = definition->getDemandChance(x) * getCovenantMultiplier(CovenantMultiplierTypeDemands);
    trade = definition->getTradeChance(x);
    gift = definition->getGiftChance(x) * getCovenantMultiplier(CovenantMultiplierTypeGifts);
    if (sharesWarTarget(other))
        gift *= definition->sharedDesiredWarGiftMult;
}

int ActorCovenant::chooseOfferKind(Covenant* other)
{
    float demand = 0.0f;
    float trade = 0.0f;
    float gift = 0.0f;
    getOfferKindChances(other, demand, trade, gift);
    // The three chances are weights and need not add up to 100. With 10, 30 and 20 the draw runs
    // up to 60: 5 gives 0, 25 gives 1 and 50 gives 2. If all are 0, neither test passes and the
    // answer is 2.
    const float r = randomFloat(demand + trade + gift, generalStream);
    if (demand > r)
        return 0;
    if (demand + trade > r)
        return 1;
    return 2;
}

bool ActorCovenant::isPactWorthBreaking(const Covenant* other) const
{
    if (!other)
        return false;
    const int treaty = getTreaty(other->covenantIndex);
    if (treaty != CovenantTreatyNonAggressionPact && treaty != CovenantTreatyMutualProtectionPact &&
        treaty != CovenantTreatyAlliance)
        return false;
    return getPactValue(treaty, other, 2) > 0.0f;
}

bool ActorCovenant::isTradeRouteWorthBreaking(const Covenant* other) const
{
    if (!other)
        return false;
    const int route = getTradeRoute(other->covenantIndex);
    return route != TradeRouteNone && getTradeRouteValue(route, other, 2) > 0.0f;
}

// ---- Intrigues ----

float ActorCovenant::getIntrigueChance(int intrigue, const Covenant* other) const
{
    if (!other || !definition)
        return 0.0f;
    // The plain relation is used here; fear, which shifts the offer chances, plays no part.
    const float x = getRelation(other->covenantIndex);
    float chance = 0.0f;
    switch (intrigue) {
    case IntrigueInfluenceRumor: chance = definition->getInfluenceRumorChance(x); break;
    case IntriguePositiveRumor: chance = definition->getPositiveRumorChance(x); break;
    case IntrigueNegativeRumor: chance = definition->getNegativeRumorChance(x); break;
    case IntriguePropaganda: chance = definition->getPropagandaChance(x); break;
    case IntrigueEspionage: chance = definition->getEspionageChance(x); break;
    case IntrigueSabotage: chance = definition->getSabotageChance(x); break;
    default: return 0.0f;
    }
    return chance * getCovenantMultiplier(CovenantMultiplierTypeSpyTryChance);
}

bool ActorCovenant::wantsIntrigue(int intrigue, const Covenant* other) const
{
    if (!other || !definition)
        return false;
    // The chance is a percentage: 25 wins about a quarter of the draws, and 0 never wins because
    // the comparison is strict. Each call draws anew, so asking twice can give two answers.
    return getIntrigueChance(intrigue, other) > randomFloat(100.0f, generalStream);
}

// The tests for single kinds do not look at money; startIntrigue checks the price later.
bool ActorCovenant::wantsInfluenceRumor(const Covenant* other) const
{
    return wantsIntrigue(IntrigueInfluenceRumor, other);
}
bool ActorCovenant::wantsPositiveRumor(const Covenant* other) const
{
    return wantsIntrigue(IntriguePositiveRumor, other);
}
bool ActorCovenant::wantsNegativeRumor(const Covenant* other) const
{
    return wantsIntrigue(IntrigueNegativeRumor, other);
}
bool ActorCovenant::wantsPropaganda(const Covenant* other) const
{
    return wantsIntrigue(IntriguePropaganda, other);
}
bool ActorCovenant::wantsEspionage(const Covenant* other) const
{
    return wantsIntrigue(IntrigueEspionage, other);
}
bool ActorCovenant::wantsSabotage(const Covenant* other) const
{
    return wantsIntrigue(IntrigueSabotage, other);
}

int ActorCovenant::drawRumorPlanning() const
{
    if (!definition)
        return RumorPlanningQuick;
    const float quick = definition->rumorChanceQuick;
    const float planned = definition->rumorChancePlanned;
    // As with the kinds of offer, these are weights. With 50, 30 and 20, a draw of 40 is quick, 65
    // is planned and 90 is well crafted.
    const float r = randomFloat(quick + planned + definition->rumorChanceCrafted, generalStream);
    if (quick > r)
        return RumorPlanningQuick;
    if (r < quick + planned)
        return RumorPlanningPlanned;
    return RumorPlanningWellCrafted;
}

void ActorCovenant::startIntrigue(int intrigue, Covenant* target)
{
    if (!target || !gGame || !gGameRules)
        return;
    // The planning is drawn before the money test because the price depends on it. If the drawn
    // planning is too dear, the attempt ends and no cheaper one is tried. The test itself takes no
    // money.
    const int planning = drawRumorPlanning();
    if (getStat(CovenantStatMoney) < intrigueCost(intrigue, planning, target->getLevel()))
        return;
    switch (intrigue) {
    case IntrigueInfluenceRumor:
        covenantRelations()->spreadInfluenceRumor(this, target, planning);
        return;
    case IntriguePositiveRumor:
    case IntrigueNegativeRumor: {
        // Spread at a planet of a third covenant; one draw only.
        Covenant* third = covenantRelations()->getRandomCovenant(false, this, false, false, false, false, Position(), false,
                                                   false, false, false);
        // If the draw yields nobody or the target itself, the rumour is dropped. Otherwise the
        // planet comes from the third covenant, while the target is passed on by its index.
        if (!third || third == target)
            return;
        gEntityWorld->performSpyRumor(this, nullptr, third->getRandomPlanet(nullptr), planning,
                               intrigue == IntriguePositiveRumor, target->covenantIndex, true);
        return;
    }
    case IntriguePropaganda:
        gEntityWorld->performPropaganda(this, nullptr, target->getRandomPlanet(nullptr), planning, true);
        return;
    case IntrigueEspionage:
        gEntityWorld->performEspionage(this, nullptr, target->getRandomPlanet(nullptr), planning, true);
        return;
    case IntrigueSabotage:
        gEntityWorld->performSabotage(this, nullptr, target->getRandomPlanet(nullptr), planning, true);
        return;
    default:
        return;
    }
}

// The start methods fix the kind and leave the checks for a missing target, game or rules and for
// money to startIntrigue, so calling one does not guarantee that an intrigue takes place.
void ActorCovenant::startInfluenceRumor(Covenant* target)
{
    startIntrigue(IntrigueInfluenceRumor, target);
}
void ActorCovenant::startPositiveRumor(Covenant* target)
{
    startIntrigue(IntriguePositiveRumor, target);
}
void ActorCovenant::startNegativeRumor(Covenant* target)
{
    startIntrigue(IntrigueNegativeRumor, target);
}
void ActorCovenant::startPropaganda(Covenant* target)
{
    startIntrigue(IntriguePropaganda, target);
}
void ActorCovenant::startEspionage(Covenant* target)
{
    startIntrigue(IntrigueEspionage, target);
}
void ActorCovenant::startSabotage(Covenant* target)
{
    startIntrigue(IntrigueSabotage, target);
}
