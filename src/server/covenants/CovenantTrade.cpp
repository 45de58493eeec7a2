// Trade between covenants: the routes they open and cancel, the execution
// of an agreed deal (treaties, money, items, influence, routes, favours
// against third covenants, contacts, gates and knowledge), the one check
// and netting of a trade, the players' trade checks, and influence moved by
// quests and rumours.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/GameClock.h"
#include "server/game/QuestBoard.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

namespace {

bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Gives an empty string while no game rules are loaded, so the messages built from it must cope
// with a blank route name.
String routeText(int route)
{
    return gGameRules ? gGameRules->getTradeRouteText(route) : String();
}

// Several trade items pack two 16-bit numbers into one int. The low half comes from this mask and
// the high half from highHalf: 0x00050001 splits into 1 and 5.
int lowHalf(int value)
{
    return value & 0xffff;
}

int highHalf(int value)
{
    // The cast to unsigned comes before the shift so that a value with its top bit set does not
    // drag the sign along. 0x80010002 gives 0x8001 (32769) and not a negative index.
    return static_cast<int>(static_cast<uint32_t>(value) >> 16);
}

// Sets a floor: a relation already at or above least stays as it is, so a deal cannot worsen a
// good relation through this helper. With least 10, a relation of 4 becomes 10 and one of 35 stays
// 35.
void raiseRelationTo(Covenant& covenant, int towardIndex, float least)
{
    if (covenant.getRelation(towardIndex) < least)
        covenant.setRelation(towardIndex, least);
}

// The counterpart of raiseRelationTo, a ceiling: a relation already at or below most is left
// alone, so hostility that is already deeper is not softened.
void lowerRelationTo(Covenant& covenant, int towardIndex, float most)
{
    if (covenant.getRelation(towardIndex) > most)
        covenant.setRelation(towardIndex, most);
}

// The treaty a treaty item asks for.
int treatyOfItem(int kind)
{
    switch (kind) {
    case TradePeace:
        return CovenantTreatyPeace;
    case TradeNonAggressionPact:
        return CovenantTreatyNonAggressionPact;
    case TradeMutualProtectionPact:
        return CovenantTreatyMutualProtectionPact;
    case TradeAlliance:
        return CovenantTreatyAlliance;
    default:
        // Unknown stands for "not a treaty item" here; executeCovenantTrade tests for it to pick
        // the treaties out of the deal.
        return CovenantTreatyUnknown;
    }
}

// One deal as its parts see it.
struct Deal {
    CovenantRelations& relations;
    // A reference to the accepted items, not a copy. The list must outlive the Deal and keep its
    // order, because carryOut and actAgainstThird address items by their index in it.
    const Array<TradeItem>& items;
    Covenant* a;
    Covenant* b;
    // May be null, and belongs to one side at most, so go through entityOf rather than using it
    // directly.
    Entity* closer;

    // The closing entity counts for the side it belongs to.
    Entity* entityOf(const Covenant* covenant) const
    {
        // Null means that this side acts as a covenant without an entity. The null is passed on to
        // the covenant's own methods, so each call below has to work for both cases.
        return closer && closer->getCovenant() == covenant ? closer : nullptr;
    }
    // A's valuation as the first party against B's as the second, over
    // every item but the one at skip.
    void valueWithout(size_t skip, float& valueA, float& valueB) const
    {
        // Both sums are reset here, so the caller's old values do not matter. The last argument of
        // getTradeItemValue is the side the valuing covenant takes in the deal: 0 for a, 1 for b.
        valueA = 0.0f;
        valueB = 0.0f;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i == skip)
                continue;
            valueA += a->getTradeItemValue(items[i], b, 0);
            valueB += b->getTradeItemValue(items[i], a, 1);
        }
    }
};

void moveMoney(const Deal& deal, int amount, Covenant& giver, Covenant& receiver)
{
    Entity* receiverEntity = deal.entityOf(&receiver);
    // The receiver is credited with what spendMoney reports as paid, not with the amount agreed,
    // so a giver that comes up short creates no money.
    const int paid = giver.spendMoney(amount, deal.entityOf(&giver));
    receiver.earnMoney(paid, receiverEntity);
    // Economic points count only when the closing entity stands on the receiving side; a deal
    // closed from the giving side, or with no closer, adds none.
    if (receiverEntity && gGameRules)
        deal.relations.parts().victory.economicPoints +=
            static_cast<float>(paid) * gGameRules->economicPointsMult;
}

// The covenant's own money: the receiver gains what the giver paid.
void moveCovenantMoney(int amount, Covenant& giver, Covenant& receiver)
{
    // The payment is capped by what the giver has and a negative balance counts as nothing to
    // give. Asked for 500 with 300 held, the giver drops to 0 and the receiver gains 300; with -40
    // held, nothing moves and the balance stays -40.
    const int held = giver.getStat(CovenantStatMoney);
    const int paid = std::min(amount, std::max(held, 0));
    giver.setStat(CovenantStatMoney, held - paid);
    receiver.setStat(CovenantStatMoney, receiver.getStat(CovenantStatMoney) + paid);
}

// Moves one item and settles who owns it. Once removeTradeableItem has handed it out, this
// function is responsible for it until receiveItem answers true; after a refusal it must be put
// back or deleted, or it would leak.
void moveItem(const Deal& deal, int value, Covenant& giver, Covenant& receiver)
{
    const int group = lowHalf(value);
    const int slot = highHalf(value);
    Entity* giverEntity = deal.entityOf(&giver);
    ItemBase* item = giver.removeTradeableItem(group, slot, giverEntity);
    if (!item || receiver.receiveItem(item, deal.entityOf(&receiver)))
        return;
    // Nowhere to go: the giver keeps it rather than the item being lost.
    Inventory* inventory = giverEntity ? giverEntity->getInventory() : nullptr;
    // The place the item came from is checked again before the item is put back, so that setItem
    // does not overwrite something that has taken the slot meanwhile. With no closing entity on
    // the giver's side there is no inventory here to return it to, and the item is deleted.
    if (inventory && !inventory->getItem(group, slot))
        inventory->setItem(group, slot, item);
    else
        delete item;
}

// Carries out a promise about a third covenant. The item's value packs the treaty constant in its
// low half, read here as the kind of favour, and the third covenant's index in its high half:
// index 3 is stored as 3 * 65536 plus the constant.
void actAgainstThird(const Deal& deal, size_t index, Covenant& giver, Covenant& receiver)
{
    CovenantRelations& relations = deal.relations;
    const int value = deal.items[index].value;
    Covenant* third = relations.parts().covenants.at(highHalf(value));
    if (!third)
        return;
    const int t = third->covenantIndex;
    switch (lowHalf(value)) {
    case CovenantTreatyPeace: {
        // The relation is raised before the proposal goes out, so the giver already stands at its
        // agreed minimum toward the third covenant when the offer is made. A covenant without a
        // definition skips this step.
        if (giver.definition)
            raiseRelationTo(giver, t, giver.definition->agreementPeaceMinRelation);
        TradeOffer proposal;
        proposal.type = OfferTrade;
        proposal.extra = 1;
        TradeItem peace;
        peace.side = 2;
        peace.kind = TradePeace;
        proposal.items.push_back(peace);
        // Peace is put to the third covenant as an offer, where the war case below sets the treaty
        // outright. The giver's closing entity goes along when it has one.
        giver.makeTradeOffer(third, deal.entityOf(&giver), proposal);
        receiver.addThirdPartyTreaty(&giver, third, CovenantTreatyPeace, 1, 0);
        break;
    }
    case CovenantTreatyWar: {
        // The promise of war binds both partners, whichever side the item came from. Relations are
        // lowered first so that they already fit the war when setTreaty runs its consequences.
        for (Covenant* side : {deal.a, deal.b})
            if (side->definition)
                lowerRelationTo(*side, t, side->definition->agreementWarMaxRelation);
        // If a pact draws b into the war during this first call, the second call finds the treaty
        // as it should be and changes nothing, since setTreaty ignores a change that leaves both
        // sides as they are.
        relations.setTreaty(deal.a->covenantIndex, t, CovenantTreatyWar, false, nullptr);
        relations.setTreaty(deal.b->covenantIndex, t, CovenantTreatyWar, false, nullptr);
        giver.addThirdPartyTreaty(&receiver, third, CovenantTreatyWar, 1, 1);
        receiver.addThirdPartyTreaty(&giver, third, CovenantTreatyWar, 1, 1);
        float valueA = 0.0f;
        float valueB = 0.0f;
        // The agreement itself is left out, so the two sums show what else changed hands for it.
        // On a tie, as when the agreement is the whole deal and both sums are 0, nobody counts as
        // paid: no news goes out and the quests are not told.
        deal.valueWithout(index, valueA, valueB);
        if (valueA == valueB)
            break;
        // The side that valued the rest higher paid the other to fight.
        Covenant* payer = valueA < valueB ? deal.a : deal.b;
        Covenant* paid = valueA < valueB ? deal.b : deal.a;
        relations.parts().news.broadcastMessage(
            LocalizationSystem::makeKey("XPaidYToGoToWarWithZ", "%s %s %s",
                                        relations.parts().news.getCovenantName(payer->covenantIndex).c_str(),
                                        relations.parts().news.getCovenantName(paid->covenantIndex).c_str(),
                                        relations.parts().news.getCovenantName(t).c_str()),
            WorldNews::MessageForeignNews, true, 0, -1, -1);
        relations.parts().quests.onCovenantsPaid(payer, paid);
        break;
    }
    case CovenantTreatyRaid:
        // No treaty is set for a raid. Each partner is handed the other's request for help against
        // the third covenant and deals with it in onHelpRequested.
        deal.a->onHelpRequested(deal.b, third);
        deal.b->onHelpRequested(deal.a, third);
        break;
    case CovenantTreatyBreakTreaty:
        // Here the receiver is named as the one who paid and the giver as the one who breaks its
        // treaty. The news is sent before setTreaty, so it precedes the messages that the change
        // itself causes.
        relations.parts().news.broadcastMessage(
            LocalizationSystem::makeKey(
                "XPaidYToBreakTreatyWithZ", "%s %s %s",
                relations.parts().news.getCovenantName(receiver.covenantIndex).c_str(),
                relations.parts().news.getCovenantName(giver.covenantIndex).c_str(),
                relations.parts().news.getCovenantName(t).c_str()),
            WorldNews::MessageForeignNews, true, 0, -1, -1);
        // Breaking a treaty means falling back to Peace, not to war, and no player is passed as
        // the breaker.
        relations.setTreaty(giver.covenantIndex, t, CovenantTreatyPeace, false, nullptr);
        break;
    case CovenantTreatyBreakTradeRoute:
        relations.setTradeRoute(&giver, third, TradeRouteNone, false);
        break;
    default:
        break;
    }
}

// Applies one accepted item. It relies on the checks made by executeCovenantTrade and does not
// repeat them; treaty items fall through to the default because they were already set before this
// runs.
void carryOut(const Deal& deal, size_t index)
{
    CovenantRelations& relations = deal.relations;
    const TradeItem& item = deal.items[index];
    Covenant& giver = item.side == 0 ? *deal.a : *deal.b;
    Covenant& receiver = item.side == 0 ? *deal.b : *deal.a;
    switch (item.kind) {
    case TradeInfluence:
        giver.transferInfluence(&receiver, item.value);
        break;
    case TradeGold:
        moveMoney(deal, item.value, giver, receiver);
        break;
    case TradeInventoryItem:
        moveItem(deal, item.value, giver, receiver);
        break;
    case TradeCrystals:
        moveCovenantMoney(item.value, giver, receiver);
        break;
    case TradeNewRoute:
        // A route belongs to both covenants, so the item's side plays no part and the route is set
        // between a and b directly.
        relations.setTradeRoute(deal.a, deal.b, item.value, false);
        break;
    case TradeSharedAdventure:
        deal.a->startAdventureTogether(deal.b);
        break;
    case TradeAgreement:
        actAgainstThird(deal, index, giver, receiver);
        break;
    case TradeContact:
        relations.makeContact(&receiver, relations.parts().covenants.at(item.value));
        break;
    case TradeJumpGate:
        // The player argument is null when the closer is missing, stands on the giver's side or is
        // not a Player; the cast covers all three cases.
        relations.parts().world.activateGate(item.value, dynamic_cast<Player*>(deal.entityOf(&receiver)));
        break;
    case TradePlanetKnowledge:
        if (Quest* quest = relations.parts().quests.getQuest(item.value))
            deal.b->onEntitySeen(quest->subject.get());
        break;
    case TradeTechnologyKnowledge: {
        Quest* quest = relations.parts().quests.getQuest(item.value);
        if (!quest || !quest->targetObject)
            break;
        // Learning it tells the quests, once.
        deal.b->learnTechnology(quest->targetObject);
        if (relations.isPlayerCovenant(&giver) && gGameRules)
            relations.parts().victory.addLegendPoints(gGameRules->legendChangeTechnologySold);
        break;
    }
    default:
        break;
    }
}

} // namespace

void CovenantRelations::setTradeRoute(Covenant* a, Covenant* b, int route, bool silent)
{
    if (!isStanding(a) || !isStanding(b) || a == b)
        return;
    // Both old routes must be read before the writes below. The change test, the cancellation and
    // the message texts all compare against them, and afterwards they are gone.
    const int oldA = a->getTradeRoute(b->covenantIndex);
    const int oldB = b->getTradeRoute(a->covenantIndex);
    a->setTradeRoute(b->covenantIndex, route, p.clock.getGameTime());
    b->setTradeRoute(a->covenantIndex, route, p.clock.getGameTime());
    // The watcher hears of real changes only, and hears of them even in a silent call. One side
    // differing is enough, because the two records are stored separately.
    if (diplomacyWatcher && (route != oldA || route != oldB))
        diplomacyWatcher(NoticeTradeRoute, a->covenantIndex, b->covenantIndex, nullptr);
    // Setting None where neither side had a route is not a cancellation. It passes through here
    // and ends at the unchanged test further down without a message.
    const bool cancelled = route == TradeRouteNone && (oldA != TradeRouteNone || oldB != TradeRouteNone);
    // Has to stay above the silent test: the covenants are notified of a cancellation in either
    // case, and silent holds back just the player messages.
    if (cancelled)
        notifyTradeRouteChange(a, b, oldA);
    if (silent)
        return;
    const String nameA = nameOf(a->covenantIndex);
    const String nameB = nameOf(b->covenantIndex);
    if (cancelled) {
        p.news.sendCovenantMessage(LocalizationSystem::makeKey("XCancelledYTradeRouteWithZ", "%s %s %s",
                                                               nameA.c_str(), routeText(oldA).c_str(),
                                                               nameB.c_str()),
                                   0, a, 0);
        return;
    }
    if (route == oldA && route == oldB)
        return;
    p.news.sendCovenantMessage(LocalizationSystem::makeKey("XAndYStartZTradeRoute", "%s %s %s", nameA.c_str(),
                                                           nameB.c_str(), routeText(route).c_str()),
                               0, a, 0);
}

// Runs a deal in fixed stages: netting, checking, notices to covenants and quests, treaties,
// onTradeCompleted on both sides, then the goods and favours. Everything up to the filled taken
// list leaves the world unchanged.
int CovenantRelations::executeCovenantTrade(Array<TradeItem>& items, Covenant* a, Covenant* b, Entity* closer)
{
    // Netting keeps the list's length, so this is the answer on each path. It counts refused items
    // too and does not tell how many were carried out.
    const int count = static_cast<int>(items.size());
    if (!isStanding(a) || !isStanding(b) || a == b)
        return count;
    // Works on the caller's own list: its amounts are the netted ones after this call.
    netTradeItems(items);
    // Each item passes the one trade check together with the items taken
    // before it, so several items are paid from one purse; a refused item
    // (netted to nothing, not held, naming nothing) is skipped. Every check
    // runs before anything changes.
    Array<TradeItem> taken;
    for (const TradeItem& item : items) {
        // What netting used up moves nothing; it needs no check.
        const bool amount =
            item.kind == TradeInfluence || item.kind == TradeGold || item.kind == TradeCrystals;
        // An amount of 0 would pass the check and then be announced as part of the deal, so it is
        // dropped here.
        if (amount && item.value == 0)
            continue;
        taken.push_back(item);
        // The whole list so far is checked again for each new item, and the totals are rebuilt
        // inside each call, so a removed item leaves nothing behind. With 100 held and gifts of
        // 60, 50 and 40, the 60 passes, the 50 would make 110 and is taken out, and the 40 passes
        // at exactly 100.
        if (!isTradeValid(taken, a, b, closer))
            taken.pop_back();
    }
    TradeOffer deal;
    deal.items = taken;
    notifyTrade(deal, a, b, closer);
    for (size_t i = 0; i < p.quests.quests.size(); ++i)
        if (Quest* quest = p.quests.quests[i])
            quest->onTrade(taken, a, b);
    // Treaties come before the other items, so favours such as a joint war already run under the
    // new treaty. The covenant that accepted, b, is passed as the acting one.
    for (const TradeItem& item : taken)
        if (const int treaty = treatyOfItem(item.kind); treaty != CovenantTreatyUnknown)
            setTreaty(b->covenantIndex, a->covenantIndex, treaty, false, nullptr);
    // The second argument is the side each covenant holds in the deal, matching TradeItem::side.
    // Both calls come before carryOut, while the goods are still with their givers.
    a->onTradeCompleted(deal, 0, b, closer);
    b->onTradeCompleted(deal, 1, a, closer);
    const Deal dealParts{*this, taken, a, b, closer};
    for (size_t i = 0; i < taken.size(); ++i)
        carryOut(dealParts, i);
    // The pointer leads to a local list and is valid only during the call; a watcher that wants to
    // keep the items has to copy them.
    tellWatcher(NoticeTrade, a->covenantIndex, b->covenantIndex, &taken);
    if (closer)
        closer->playSound("Sounds/gamblingSuccess.ogg", 0.0f, 0);
    return count;
}

// ---- The check and netting of a trade ----

namespace {

// What one giver puts into the trade, added up item by item.
struct GiverTotals {
    // The totals are 64 bits wide because several int amounts can exceed an int together: two
    // gifts of 2,000,000,000 make 4,000,000,000.
    int64_t influence = 0;
    // Mind the crossed names: this adds up TradeGold items, measured against getTradeCrystals.
    int64_t crystals = 0;
    // This one adds up TradeCrystals items, measured against the covenant's money stat.
    int64_t money = 0;
    // The (group, slot) pairs this giver has already offered. A failed insert is how a place named
    // twice is noticed.
    std::set<std::pair<int, int>> places;
};

// With what the giver put in before, an amount stays within what it holds:
// several items are paid from one purse. The offer's own check has refused
// negative amounts already.
bool addsUp(int64_t& total, int value, int64_t held)
{
    // The total grows even when the answer is false. That does no harm, because isTradeValid stops
    // at the first problem and discards its totals.
    total += value;
    return total <= held;
}

// Whether a treaty item can follow the treaty the two hold now.
bool fitsTreaty(int kind, int treaty)
{
    switch (kind) {
    case TradePeace:
        // Peace lists the treaties it can end by name, so a peace item between covenants already
        // at peace is refused.
        return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid ||
               treaty == CovenantTreatyCeasefire;
    case TradeNonAggressionPact:
        // This and the two comparisons below depend on the numeric order of the treaty constants.
        // Reordering or inserting a constant changes which pacts are accepted.
        return treaty <= CovenantTreatyCeasefire;
    case TradeMutualProtectionPact:
        return treaty <= CovenantTreatyNonAggressionPact;
    case TradeAlliance:
        return treaty <= CovenantTreatyMutualProtectionPact;
    default:
        return true;
    }
}

// What one well-formed item asks of its giver; null when the giver can give
// it. totals holds what the giver put in before.
const char* whyNotTradable(const CovenantRelations::Parts& parts, const TradeItem& item,
                           const Covenant* giver, const Entity* trader, int treaty, bool allianceAllowed,
                           GiverTotals& totals)
{
    const int low = item.getLow();
    const int high = item.getHigh();
    switch (item.kind) {
    case TradeInfluence:
        return addsUp(totals.influence, item.value, giver->getTotalInfluence())
                   ? nullptr
                   : "influence the giver does not hold";
    case TradePeace:
    case TradeNonAggressionPact:
    case TradeMutualProtectionPact:
    case TradeAlliance:
        // An alliance needs more than a fitting treaty: both covenants must allow alliances, which
        // isTradeValid works out once for the whole list.
        return fitsTreaty(item.kind, treaty) && (item.kind != TradeAlliance || allianceAllowed)
                   ? nullptr
                   : "a treaty that does not follow the present one";
    case TradeGold:
        return addsUp(totals.crystals, item.value, giver->getTradeCrystals(trader))
                   ? nullptr
                   : "money the giver does not hold";
    case TradeInventoryItem: {
        // With a trader the item must be in that entity's own inventory; without one it is looked
        // up among the covenant's tradeable items.
        const ItemBase* held = trader ? trader->getItem(low, high) : giver->getTradeableItem(low, high);
        // The place is recorded only when an item is there, since the insert runs after the test
        // for held. The same place offered a second time fails the insert and is refused.
        return held && totals.places.insert({low, high}).second ? nullptr : "an item the giver does not hold";
    }
    case TradeCrystals:
        return addsUp(totals.money, item.value, giver->getStat(CovenantStatMoney))
                   ? nullptr
                   : "covenant money the giver does not hold";
    case TradeAgreement: {
        const Covenant* third = parts.covenants.at(high);
        return third && !third->destroyed ? nullptr : "an agreement about no covenant";
    }
    case TradeContact:
        return parts.covenants.at(item.value) ? nullptr : "a contact with no covenant";
    case TradePlanetKnowledge:
    case TradeTechnologyKnowledge:
        return parts.quests.getQuest(item.value) ? nullptr : "knowledge of no quest";
    default:
        // Kinds without a case here, such as routes and gates, rest on TradeOffer::areItemsValid
        // alone.
        return nullptr;
    }
}

bool isMutualKind(int kind)
{
    return kind == TradeInfluence || kind == TradeGold || kind == TradeCrystals;
}

} // namespace

TradeOfferBounds CovenantRelations::getTradeOfferBounds() const
{
    // Built anew at each call, so an offer is measured against the covenants, levels and quests
    // that exist now, not those at the time it was put together.
    TradeOfferBounds bounds;
    bounds.covenants = p.covenants.size();
    bounds.levels = p.world.getNumLevels();
    bounds.quests = static_cast<int>(p.quests.quests.size());
    bounds.inventoryGroups = InventoryGroupIndexCount;
    return bounds;
}

bool CovenantRelations::isTradeValid(const Array<TradeItem>& items, Covenant* a, Covenant* b, Entity* entity)
{
    const char* problem = nullptr;
    if (!a || !b || a->destroyed || b->destroyed)
        problem = "a covenant is missing or destroyed";
    // When a is a players' covenant the treaty is read from b's record, otherwise from a's. The 0
    // after an early problem is a filler: the loop that would use it does not run.
    const int treaty = problem ? 0 : isPlayerCovenant(a) ? b->getTreaty(a) : a->getTreaty(b);
    const bool allianceAllowed =
        !problem && a->allowsTreaty(CovenantTreatyAlliance) && b->allowsTreaty(CovenantTreatyAlliance);
    // Must come before the loop, which adds amounts and looks up indices without testing them for
    // negative or out-of-range values itself.
    if (!problem && !TradeOffer::areItemsValid(items, getTradeOfferBounds()))
        return false;
    // One set of totals per side, so what a gives never counts against what b holds.
    GiverTotals totals[2];
    for (size_t i = 0; !problem && i < items.size(); ++i) {
        const TradeItem& item = items[i];
        const int side = item.side == 0 ? 0 : 1;
        const Covenant* giver = side == 0 ? a : b;
        // The trader pays only for the covenant it belongs to.
        const Entity* trader = entity && entity->getCovenant() == giver ? entity : nullptr;
        problem = whyNotTradable(p, item, giver, trader, treaty, allianceAllowed, totals[side]);
    }
    if (problem)
        logDeveloper(formatString("Refused a trade: %s\n", problem));
    return problem == nullptr;
}

// Cancels what both sides give of the same kind, each kind for itself. If side 0 gives gold 100
// and 50 and side 1 gives 120, the common 120 is taken off both: side 0's items become 0 and 30,
// side 1's becomes 0. Emptied items stay in the list.
void CovenantRelations::netTradeItems(Array<TradeItem>& items) const
{
    std::map<int, int64_t> totals[2];
    for (const TradeItem& item : items)
        if (isMutualKind(item.kind))
            totals[item.side == 0 ? 0 : 1][item.kind] += item.value;
    std::map<int, int64_t> remaining[2];
    for (int kind : {TradeInfluence, TradeGold, TradeCrystals}) {
        // A kind that one side does not give reads as 0 from the map, so the common part is 0 and
        // the other side's amounts stay untouched.
        const int64_t common = std::min(totals[0][kind], totals[1][kind]);
        remaining[0][kind] = common;
        remaining[1][kind] = common;
    }
    for (TradeItem& item : items) {
        if (!isMutualKind(item.kind))
            continue;
        // A reference, so that the common part is used up across all items of this side and kind,
        // in list order.
        int64_t& left = remaining[item.side == 0 ? 0 : 1][item.kind];
        if (item.value < left) {
            left -= item.value;
            item.value = 0;
        } else {
            item.value = static_cast<int>(item.value - left);
            left = 0;
        }
    }
}

// ---- The trade's checks ----

namespace {

// The two sums a trade comparison weighs; false for missing parties or a
// bad index.
bool tradeSums(const Array<TradeItem>& items, const Covenant* a, const Covenant* b, int k, float& sumA,
               float& sumB)
{
    // Fails before the sums are written. The two callers then answer false, so "not higher" does
    // not imply "lower": a bad index or a tie gives false from both.
    if (!a || !b || k < 0 || k >= static_cast<int>(items.size()))
        return false;
    sumA = sumB = 0.0f;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i == k)
            continue;
        // Weighs the sides as Deal::valueWithout does; the two loops should change together.
        sumA += a->getTradeItemValue(items[i], b, 0);
        sumB += b->getTradeItemValue(items[i], a, 1);
    }
    return true;
}

} // namespace

bool CovenantRelations::isTradeValueHigherWithout(const Array<TradeItem>& items, const Covenant* a,
                                                  const Covenant* b, int k) const
{
    float sumA = 0.0f, sumB = 0.0f;
    return tradeSums(items, a, b, k, sumA, sumB) && sumA > sumB;
}

bool CovenantRelations::isTradeValueLowerWithout(const Array<TradeItem>& items, const Covenant* a,
                                                 const Covenant* b, int k) const
{
    float sumA = 0.0f, sumB = 0.0f;
    return tradeSums(items, a, b, k, sumA, sumB) && sumA < sumB;
}

bool CovenantRelations::isOnlyGoods(const Array<TradeItem>& items) const
{
    // An empty list passes, as it holds nothing but goods.
    for (const TradeItem& item : items)
        if (item.kind != TradeGold && item.kind != TradeInventoryItem)
            return false;
    return true;
}

// Checks a trade between two entities, using their own money and inventory rather than the
// covenants' holdings. Kinds other than gold and inventory items are passed over, so a missing
// entity is refused only when it has one of these to give.
bool CovenantRelations::canSidesPay(const Array<TradeItem>& items, const Entity* first, const Entity* second) const
{
    int64_t crystals[2] = {0, 0};
    std::set<std::pair<int, int>> places[2];
    for (const TradeItem& item : items) {
        const int side = item.side == 0 ? 0 : 1;
        const Entity* giver = side == 0 ? first : second;
        if (item.kind == TradeGold) {
            // A negative amount would move money the other way, unchecked.
            if (item.value < 0)
                return false;
            // What one giver hands over in several items is paid from one purse.
            crystals[side] += item.value;
            // Compares the running total, not the single item: with 100 money, gifts of 60 and 50
            // fail at the second one, where the total reaches 110. One failure refuses the whole
            // list.
            if (!giver || giver->getStat(StatMoney) < crystals[side])
                return false;
        } else if (item.kind == TradeInventoryItem) {
            const int group = item.value & 0xffff;
            const int slot = static_cast<int>(static_cast<uint32_t>(item.value) >> 16);
            if (!giver || !giver->getItem(group, slot) || !places[side].insert({group, slot}).second)
                return false;
        }
    }
    return true;
}

// ---- Influence ----

namespace {

const int influenceStream = 0;

// Draws a factor, takes that share of the average, rounds up and caps the result at the covenant's
// total. An average of 101 with factor 0.25 gives 25.25, so 26; a covenant holding 20 gets 20. The
// cap applies to gains as well, so one with no influence gains none.
int influenceAmount(const CovenantRelations& relations, const Covenant& covenant, float minFactor, float maxFactor)
{
    const float factor = randomRange(minFactor, maxFactor, influenceStream);
    int amount = static_cast<int>(
        std::ceil(static_cast<float>(relations.averageCovenantStat(CovenantStatAbsoluteInfluence)) * factor));
    return std::min(amount, covenant.getTotalInfluence());
}

} // namespace

int CovenantRelations::loseInfluence(Covenant* covenant, float minFactor, float maxFactor)
{
    if (!covenant)
        return 0;
    const int amount = influenceAmount(*this, *covenant, minFactor, maxFactor);
    // The amount is limited by the total over all influence components but booked on the
    // transferred one. Zero or less is not booked.
    if (amount > 0)
        covenant->influence.subtract(TransferredInfluence, amount);
    return amount;
}

int CovenantRelations::gainInfluence(Covenant* covenant, float minFactor, float maxFactor)
{
    if (!covenant)
        return 0;
    const int amount = influenceAmount(*this, *covenant, minFactor, maxFactor);
    if (amount > 0)
        covenant->influence.add(TransferredInfluence, amount);
    return amount;
}
