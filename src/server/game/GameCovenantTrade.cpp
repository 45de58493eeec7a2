// Trade between covenants: the routes they open and cancel, and the
// execution of an agreed deal (treaties, money, items, influence, routes,
// favours against third covenants, contacts, gates and knowledge).
#include <algorithm>
#include <cstdint>

#include "assets/LocalizationSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

namespace {

// Null and destroyed are treated alike, so callers need only this one test before they use a
// covenant.
bool isStanding(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// Without loaded rules the text is empty, and the messages built from it are still sent.
String routeText(int route)
{
    return gGameRules ? gGameRules->getTradeRouteText(route) : String();
}

// Some trade items pack two numbers into one value. The lower 16 bits are the first: 196610, which
// is 3 * 65536 + 2, gives 2.
int lowHalf(int value)
{
    return value & 0xffff;
}

// The upper 16 bits hold the second number, so 196610 gives 3. The cast to unsigned keeps the sign
// from being shifted in: -1 yields 65535 and not -1.
int highHalf(int value)
{
    return static_cast<int>(static_cast<uint32_t>(value) >> 16);
}

// Works as a floor and cannot worsen a relation: with a least of 50, a relation of 30 becomes 50
// while 70 stays.
void raiseRelationTo(Covenant& covenant, int towardIndex, float least)
{
    if (covenant.getRelation(towardIndex) < least)
        covenant.setRelation(towardIndex, least);
}

// The counterpart of raiseRelationTo, a ceiling: with a most of 20, a relation of 60 drops to 20
// while 10 stays.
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
    // Unknown doubles as the sign for "not a treaty item"; executeCovenantTrade skips such items
    // when it sets treaties.
    default:
        return CovenantTreatyUnknown;
    }
}

// One deal as its parts see it.
struct Deal {
    // The game and the items are held by reference, and the items are a local list of
    // executeCovenantTrade, so a Deal must not outlive that call.
    Game& game;
    const Array<TradeItem>& items;
    // A gives the items of side 0 and B gives the others.
    Covenant* a;
    Covenant* b;
    // May be null when no entity closed the deal.
    Entity* closer;

    // The closing entity counts for the side it belongs to.
    Entity* entityOf(const Covenant* covenant) const
    {
        // At most one side gets an entity, unless both are the same covenant; the other side acts
        // with null.
        return closer && closer->getCovenant() == covenant ? closer : nullptr;
    }
    // A's valuation as the first party against B's as the second, over
    // every item but the one at skip.
    void valueWithout(size_t skip, float& valueA, float& valueB) const
    {
        // The results are cleared first, so the caller's old values do not count and a deal
        // holding only the skipped item gives 0 for both.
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

// The receiver earns what spendMoney reports as paid, not the amount agreed, so no money appears
// from nothing when the giver falls short.
void moveMoney(const Deal& deal, int amount, Covenant& giver, Covenant& receiver)
{
    Entity* receiverEntity = deal.entityOf(&receiver);
    const int paid = giver.spendMoney(amount, deal.entityOf(&giver));
    receiver.earnMoney(paid, receiverEntity);
    // Points are added only when the closing entity's own covenant receives the money. 200 paid at
    // a factor of 0.01 adds 2.
    if (receiverEntity && gGameRules)
        deal.game.getVictory().economicPoints += static_cast<float>(paid) * gGameRules->economicPointsMult;
}

// The covenant's own money: the receiver gains what the giver paid.
void moveCovenantMoney(int amount, Covenant& giver, Covenant& receiver)
{
    const int held = giver.getStat(CovenantStatMoney);
    // A negative stock counts as empty. For an amount of 100, a giver holding 60 pays 60, and one
    // holding -50 pays nothing and stays at -50.
    const int paid = std::min(amount, std::max(held, 0));
    giver.setStat(CovenantStatMoney, held - paid);
    receiver.setStat(CovenantStatMoney, receiver.getStat(CovenantStatMoney) + paid);
}

void moveItem(const Deal& deal, int value, Covenant& giver, Covenant& receiver)
{
    const int group = lowHalf(value);
    const int slot = highHalf(value);
    Entity* giverEntity = deal.entityOf(&giver);
    // From here until someone accepts it the item belongs to no one, so each path below has to
    // hand it over or delete it.
    ItemBase* item = giver.removeTradeableItem(group, slot, giverEntity);
    if (!item || receiver.receiveItem(item, deal.entityOf(&receiver)))
        return;
    // Nowhere to go: the giver keeps it rather than the item being lost.
    Inventory* inventory = giverEntity ? giverEntity->getInventory() : nullptr;
    // The item returns only to the exact place it came from, and only if that is still empty. With
    // no inventory at hand or the place taken, it is deleted, since nothing else would own it.
    if (inventory && !inventory->getItem(group, slot))
        inventory->setItem(group, slot, item);
    else
        delete item;
}

void actAgainstThird(const Deal& deal, size_t index, Covenant& giver, Covenant& receiver)
{
    Game& game = deal.game;
    const int value = deal.items[index].value;
    // The value packs the action in its low half and the third covenant's index in its high half.
    // An index that names nobody makes the item do nothing.
    Covenant* third = game.getCovenant(highHalf(value));
    if (!third)
        return;
    const int t = third->covenantIndex;
    switch (lowHalf(value)) {
    case CovenantTreatyPeace: {
        // The giver's own relation is raised to the level its definition sets for such an
        // agreement; one that is already better stays.
        if (giver.definition)
            raiseRelationTo(giver, t, giver.definition->agreementPeaceMinRelation);
        TradeOffer proposal;
        proposal.type = OfferTrade;
        proposal.extra = 1;
        TradeItem peace;
        // The item is given to neither party 0 nor party 1. A treaty has no giver, and the treaty
        // loop in executeCovenantTrade reads only the kind.
        peace.side = 2;
        peace.kind = TradePeace;
        proposal.items.push_back(peace);
        // No treaty is set at this point. The third covenant receives a proposal from the giver,
        // and the receiver notes what the giver has agreed to.
        giver.makeTradeOffer(third, deal.entityOf(&giver), proposal);
        receiver.addThirdPartyTreaty(&giver, third, CovenantTreatyPeace, 1, 0);
        break;
    }
    case CovenantTreatyWar: {
        // War binds both parties, not only the giver: each cools toward the third covenant,
        // declares war on it and records the other's part.
        for (Covenant* side : {deal.a, deal.b})
            if (side->definition)
                lowerRelationTo(*side, t, side->definition->agreementWarMaxRelation);
        game.setTreaty(deal.a->covenantIndex, t, CovenantTreatyWar, false, nullptr);
        game.setTreaty(deal.b->covenantIndex, t, CovenantTreatyWar, false, nullptr);
        giver.addThirdPartyTreaty(&receiver, third, CovenantTreatyWar, 1, 1);
        receiver.addThirdPartyTreaty(&giver, third, CovenantTreatyWar, 1, 1);
        float valueA = 0.0f;
        float valueB = 0.0f;
        // The war item itself is left out, so the two values show what the rest of the deal was
        // worth to each side. Equal values mean nobody paid, and no news is sent.
        deal.valueWithout(index, valueA, valueB);
        if (valueA == valueB)
            break;
        // The side that valued the rest higher paid the other to fight.
        Covenant* payer = valueA < valueB ? deal.a : deal.b;
        // The lower value marks the payer: with valueA at -100 and valueB at 100, A is the payer
        // and B the one paid.
        Covenant* paid = valueA < valueB ? deal.b : deal.a;
        game.getNews().broadcastMessage(LocalizationSystem::makeKey("XPaidYToGoToWarWithZ", "%s %s %s",
                                                          game.getCovenantName(payer->covenantIndex).c_str(),
                                                          game.getCovenantName(paid->covenantIndex).c_str(),
                                                          game.getCovenantName(t).c_str()),
                              WorldNews::MessageForeignNews, true, 0, -1, -1);
        game.onCovenantsPaid(payer, paid);
        break;
    }
    // Both parties are asked, each with the other as the one requesting help.
    case CovenantTreatyRaid:
        deal.a->onHelpRequested(deal.b, third);
        deal.b->onHelpRequested(deal.a, third);
        break;
    case CovenantTreatyBreakTreaty:
        // The receiver is named as the one who paid, because the giver is the side that gives up
        // its treaty.
        game.getNews().broadcastMessage(
            LocalizationSystem::makeKey(
                "XPaidYToBreakTreatyWithZ", "%s %s %s", game.getCovenantName(receiver.covenantIndex).c_str(),
                game.getCovenantName(giver.covenantIndex).c_str(), game.getCovenantName(t).c_str()),
            WorldNews::MessageForeignNews, true, 0, -1, -1);
        game.setTreaty(giver.covenantIndex, t, CovenantTreatyPeace, false, nullptr);
        break;
    case CovenantTreatyBreakTradeRoute:
        // If the giver and the third covenant have no route, setTradeRoute finds nothing changed
        // and sends no message.
        game.setTradeRoute(&giver, third, TradeRouteNone, false);
        break;
    default:
        break;
    }
}

void carryOut(const Deal& deal, size_t index)
{
    Game& game = deal.game;
    const TradeItem& item = deal.items[index];
    // Only side 0 makes A the giver; any other side value, 2 included, counts as B's.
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
        // A route joins both parties equally, so the item's side plays no part here.
        game.setTradeRoute(deal.a, deal.b, item.value, false);
        break;
    case TradeSharedAdventure:
        deal.a->startAdventureTogether(deal.b);
        break;
    case TradeAgreement:
        actAgainstThird(deal, index, giver, receiver);
        break;
    case TradeContact:
        game.makeContact(&receiver, game.getCovenant(item.value));
        break;
    case TradeJumpGate:
        // The cast leaves null unless the closing entity belongs to the receiver and is a player.
        game.activateGate(item.value, dynamic_cast<Player*>(deal.entityOf(&receiver)));
        break;
    case TradePlanetKnowledge:
        if (Quest* quest = game.getQuest(item.value))
            deal.b->onEntitySeen(quest->subject.get());
        break;
    case TradeTechnologyKnowledge: {
        Quest* quest = game.getQuest(item.value);
        if (!quest || !quest->targetObject)
            break;
        // Learning it tells the quests, once.
        deal.b->learnTechnology(quest->targetObject);
        // Only a player covenant that gives the knowledge away changes the legend points, and only
        // with rules loaded.
        if (game.isPlayerCovenant(&giver) && gGameRules)
            game.addLegendPoints(gGameRules->legendChangeTechnologySold);
        break;
    }
    // Treaty items end up here on purpose: executeCovenantTrade has already set them before the
    // items are carried out.
    default:
        break;
    }
}

} // namespace

void Game::setTradeRoute(Covenant* a, Covenant* b, int route, bool silent)
{
    // A covenant cannot have a route with itself, and a destroyed one takes part in none.
    if (!isStanding(a) || !isStanding(b) || a == b)
        return;
    // Both old values are read before either is overwritten, as everything below depends on
    // comparing old with new.
    const int oldA = a->getTradeRoute(b->covenantIndex);
    const int oldB = b->getTradeRoute(a->covenantIndex);
    a->setTradeRoute(b->covenantIndex, route, clock.getGameTime());
    b->setTradeRoute(a->covenantIndex, route, clock.getGameTime());
    // The watcher is told of a change on either side, also in a silent call; silent holds back
    // only the covenant messages.
    if (hooks.diplomacyWatcher && (route != oldA || route != oldB))
        hooks.diplomacyWatcher(NoticeTradeRoute, a->covenantIndex, b->covenantIndex, nullptr);
    // Setting none where neither side had a route is not a cancellation, so it causes no notice.
    const bool cancelled = route == TradeRouteNone && (oldA != TradeRouteNone || oldB != TradeRouteNone);
    if (cancelled)
        notifyTradeRouteChange(a, b, oldA);
    if (silent)
        return;
    const String nameA = getCovenantName(a->covenantIndex);
    const String nameB = getCovenantName(b->covenantIndex);
    if (cancelled) {
        // The message uses the old route's text, since the new value is none and would not say
        // what was lost.
        news.sendCovenantMessage(LocalizationSystem::makeKey("XCancelledYTradeRouteWithZ", "%s %s %s",
                                                        nameA.c_str(), routeText(oldA).c_str(),
                                                        nameB.c_str()),
                            0, a, 0);
        return;
    }
    if (route == oldA && route == oldB)
        return;
    news.sendCovenantMessage(LocalizationSystem::makeKey("XAndYStartZTradeRoute", "%s %s %s", nameA.c_str(),
                                                    nameB.c_str(), routeText(route).c_str()),
                        0, a, 0);
}

// Works in stages: net the items, pick those that pass, tell the listeners, set the treaties, then
// move the goods. The result is the number of items handed in, also for a refused deal, so it does
// not tell whether anything was traded.
int Game::executeCovenantTrade(Array<TradeItem>& items, Covenant* a, Covenant* b, Entity* closer)
{
    // Counted before netting, which works on the caller's own list.
    const int count = static_cast<int>(items.size());
    if (!isStanding(a) || !isStanding(b) || a == b)
        return count;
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
        if (amount && item.value == 0)
            continue;
        // The item is added first so that the check sees the whole set. With a purse of 100 and
        // two payments of 60, the first passes, the pair needs 120 and fails, and the second is
        // taken out again.
        taken.push_back(item);
        if (!isTradeValid(taken, a, b, closer))
            taken.pop_back();
    }
    TradeOffer deal;
    deal.items = taken;
    // The notice and the quests come before any treaty or item changes, so they still see both
    // covenants as they were.
    notifyTrade(deal, a, b, closer);
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->onTrade(taken, a, b);
    // Treaties are set for the whole deal before the first item moves; carryOut later passes over
    // these items.
    for (const TradeItem& item : taken)
        if (const int treaty = treatyOfItem(item.kind); treaty != CovenantTreatyUnknown)
            setTreaty(b->covenantIndex, a->covenantIndex, treaty, false, nullptr);
    // The number tells each covenant its place in the deal, 0 for A and 1 for B, as in
    // valueWithout.
    a->onTradeCompleted(deal, 0, b, closer);
    b->onTradeCompleted(deal, 1, a, closer);
    const Deal parts{*this, taken, a, b, closer};
    for (size_t i = 0; i < taken.size(); ++i)
        carryOut(parts, i);
    // The watcher runs last and sees the finished trade. It gets the address of a local list,
    // which is gone once this function returns, so it must copy what it wants to keep.
    if (hooks.diplomacyWatcher)
        hooks.diplomacyWatcher(NoticeTrade, a->covenantIndex, b->covenantIndex, &taken);
    if (closer)
        closer->playSound("Sounds/gamblingSuccess.ogg", 0.0f, 0);
    return count;
}
