/*
 * Edits the offer under construction in game.tradeOffer, from the player's menus and from the
 * server's lines. Edits through addToOffer, clearOurSide and removeFromOffer change the list first
 * and then ask the server to evaluate it, while the two receive methods only store what arrived.
 * The screen commands read user variables, check amounts against what the side can pay and end in
 * addToOffer. game.tradeOfferCopy is a shared work buffer, overwritten by clearOurSide,
 * receiveOffer and receivePartnerSide, so nothing may rely on its contents between calls.
 */
#include "client/game/TradeOfferBuilder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/game/TradeLists.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "rules/DiplomacyTexts.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace trade_offer_builder {

PlayerClient* localPlayer()
{
    // A cast of null gives null, so callers need one test for no client, no player and a player of
    // another class.
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// A user variable's number; what is no number reads 0 and a number past
// the 64-bit range stops at its end.
long long readVar(const char* name)
{
    if (!gUserVarSystem)
        return 0;
    // Base 10 keeps a leading zero from meaning octal, and parsing stops at the first character
    // that is no digit, so "12x" reads 12.
    return std::strtoll(gUserVarSystem->getStringVar(name).c_str(), nullptr, 10);
}

int readIntVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getIntVar(name) : 0;
}

// A number of a server line, stopped at the int range's ends.
int readNumber(const String& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Without the limits a large number could wrap in the cast and turn into a different valid
    // value; 3000000000 becomes 2147483647 here.
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

bool isSide(int side)
{
    // 0 is the player's side, 1 the other party's, and 2 is for items that belong to both, such as
    // treaties.
    return side >= 0 && side <= 2;
}

} // namespace trade_offer_builder

using namespace trade_offer_builder;

// Rows are found by their kind and not by position, so their order is free. Their number must
// match the array size: a missing row would be filled with zeros, and findKind would then accept
// kind 0.
const TradeOfferBuilder::KindRow TradeOfferBuilder::kinds[15] = {
    {TradeInfluence, "Influence", true, Value::Amount, "01", &TradeLists::influenceText},
    {TradePeace, "PeaceTreaty", false, Value::Nothing, "2", &TradeLists::treatyText},
    {TradeNonAggressionPact, "NonAggressionPact", false, Value::Nothing, "2", &TradeLists::treatyText},
    {TradeMutualProtectionPact, "MutualProtectionPact", false, Value::Nothing, "2", &TradeLists::treatyText},
    {TradeAlliance, "Alliance", false, Value::Nothing, "2", &TradeLists::treatyText},
    {TradeGold, "Money", true, Value::Amount, "01", &TradeLists::moneyText},
    {TradeInventoryItem, "Item", false, Value::GroupSlot, "01", &TradeLists::itemText},
    {TradeCrystals, "Crystals", true, Value::Amount, "01", &TradeLists::crystalsText},
    {TradeNewRoute, "TradeRoute", false, Value::RouteSize, "2", &TradeLists::tradeRouteText},
    {TradeSharedAdventure, "SharedAdventure", false, Value::Nothing, "2", &TradeLists::adventureText},
    // War and raid with side 2, the other actions with 0 or 1.
    {TradeAgreement, "Agreement", false, Value::ActionCovenant, "012", &TradeLists::agreementText},
    {TradeContact, "Contact", false, Value::Covenant, "01", &TradeLists::contactText},
    {TradeJumpGate, "JumpGate", false, Value::Level, "1", &TradeLists::jumpGateText},
    {TradePlanetKnowledge, "PlanetKnowledge", false, Value::Quest, "0", &TradeLists::planetText},
    {TradeTechnologyKnowledge, "TechnologyKnowledge", false, Value::Quest, "0", &TradeLists::technologyText},
};

const TradeOfferBuilder::KindRow* TradeOfferBuilder::findKind(int kind)
{
    for (const KindRow& row : kinds)
        if (row.kind == kind)
            return &row;
    // Callers use this null as the test for an invalid kind.
    return nullptr;
}

void TradeOfferBuilder::sendForEvaluation()
{
    game.sendTradeOffer(OfferEvaluate);
}

void TradeOfferBuilder::refuse(const char* key)
{
    game.showInvalidActionMessage(key, false);
}

void TradeOfferBuilder::addToOffer(int side, int kind, int value)
{
    // Menus are data: an item of no side or no kind would only make every
    // later evaluation of the offer fail on the server.
    const KindRow* row = findKind(kind);
    // Tested before the offer is touched, so a rejected item neither removes an earlier amount nor
    // sends a request.
    if (!row || !isSide(side)) {
        logDeveloper(formatString("addToOffer: no side %d or kind %d\n", side, kind));
        return;
    }
    Array<TradeItem>& offer = game.tradeOffer;
    // Keeps one amount per side and kind: adding 50 money after 200 leaves 50, not 250. The new
    // item goes to the end, so the positions of the items behind the old one move down by one.
    if (row->replacesOnAdd) {
        auto same = std::find_if(offer.begin(), offer.end(), [side, kind](const TradeItem& item) {
            return item.kind == kind && item.side == side;
        });
        if (same != offer.end())
            offer.erase(same);
    }
    TradeItem item;
    item.side = side;
    item.kind = kind;
    item.value = value;
    offer.push_back(item);
    // Comes after the push_back, so the evaluation is about the changed offer.
    sendForEvaluation();
}

bool TradeOfferBuilder::isInOffer(int side, int kind, int value) const
{
    // Since -1 stands for any value, an item whose value is -1 can't be asked for on its own.
    for (const TradeItem& item : game.tradeOffer)
        if (item.side == side && item.kind == kind && (value == -1 || item.value == value))
            return true;
    return false;
}

int TradeOfferBuilder::getOfferableMoney(int side) const
{
    if (side == 0) {
        const PlayerClient* player = localPlayer();
        return player ? player->getStat(StatMoney) : 0;
    }
    const CovenantClient* other = game.getCovenant(game.getSelectedCovenant(), false);
    return other ? other->money : 0;
}

int TradeOfferBuilder::getOfferableInfluence(int side) const
{
    // The player's own covenant is the last entry of the list. An empty list gives index -1, which
    // relies on getCovenant returning null for it.
    const int index = side == 0 ? static_cast<int>(game.covenants.size()) - 1 : game.getSelectedCovenant();
    const CovenantClient* covenant = game.getCovenant(index, false);
    return covenant ? covenant->getStat(CovenantStatAbsoluteInfluence) : 0;
}

int TradeOfferBuilder::getOfferableCrystals(int side) const
{
    const int index = side == 0 ? static_cast<int>(game.covenants.size()) - 1 : game.getSelectedCovenant();
    const CovenantClient* covenant = game.getCovenant(index, false);
    // Crystals are kept in the covenant's Money statistic, which is separate from the money member
    // that getOfferableMoney reads.
    return covenant ? covenant->getStat(CovenantStatMoney) : 0;
}

void TradeOfferBuilder::clearOffer()
{
    game.tradeOffer.clear();
    // Set here because no request goes out that would bring a new answer; the old one was about
    // the cleared offer.
    setDiplomacyResponse(CovenantResponseOfferBlank, game.getSelectedCovenant());
}

void TradeOfferBuilder::clearOurSide()
{
    // The filter is a method of TradeOffer, so the items go through the buffer and back. Items of
    // sides 1 and 2 stay in their order.
    game.tradeOfferCopy.items = game.tradeOffer;
    game.tradeOfferCopy.removeItemsOfSide(0);
    game.tradeOffer = game.tradeOfferCopy.items;
    sendForEvaluation();
}

bool TradeOfferBuilder::removeFromOffer(int index)
{
    const PlayerClient* player = localPlayer();
    // The range test must come before the offer is indexed below; the size is cast so that the
    // comparison is signed.
    if (!player || index < 0 || index >= static_cast<int>(game.tradeOffer.size()))
        return false;
    // The partner's side is the partner's to change.
    if (player->isTrading() && game.tradeOffer[static_cast<size_t>(index)].side == 1)
        return false;
    game.tradeOffer.erase(game.tradeOffer.begin() + index);
    sendForEvaluation();
    // The answer on show was about the offer with the removed item.
    setDiplomacyResponse(CovenantResponseOfferBlank, game.getSelectedCovenant());
    return true;
}

// Converts gold to silver, then silver to copper. With both rates at 100, 2 gold, 3 silver and 4
// copper give 203 silver and then 20304 copper. out is written only on success.
bool TradeOfferBuilder::moneyFromCoins(long long gold, long long silver, long long copper, int silverToGold,
                                       int copperToSilver, int& out)
{
    long long silvers = 0;
    long long coppers = 0;
    // Each builtin returns true when its result doesn't fit 64 bits, and the chain stops there, so
    // no later step works on a wrapped number.
    if (__builtin_mul_overflow(gold, static_cast<long long>(silverToGold), &silvers) ||
        __builtin_add_overflow(silvers, silver, &silvers) ||
        __builtin_mul_overflow(silvers, static_cast<long long>(copperToSilver), &coppers) ||
        __builtin_add_overflow(coppers, copper, &coppers))
        return false;
    if (coppers < 0 || coppers > INT_MAX)
        return false;
    out = static_cast<int>(coppers);
    return true;
}

void TradeOfferBuilder::addGoldFromScreen()
{
    const int side = readIntVar("TradeSide");
    // Without the rules both rates are 0, so gold and silver count for nothing and only the copper
    // remains.
    const int silverToGold = gGameRules ? gGameRules->silverToGoldConversion : 0;
    const int copperToSilver = gGameRules ? gGameRules->copperToSilverConversion : 0;
    int amount = 0;
    // The conversion must stay first, as it sets the amount the second test compares. An amount of
    // 0 passes and replaces the side's earlier money with an item of 0.
    if (!moneyFromCoins(readVar("GoldAmount"), readVar("SilverAmount"), readVar("CopperAmount"), silverToGold,
                        copperToSilver, amount) ||
        amount > getOfferableMoney(side))
        return refuse("$$NotEnoughMoney$$");
    addToOffer(side, TradeGold, amount);
}

void TradeOfferBuilder::addAllGold()
{
    const int side = readIntVar("TradeSide");
    // Needs no check against the limit, since the amount is the limit itself.
    addToOffer(side, TradeGold, getOfferableMoney(side));
}

void TradeOfferBuilder::addInfluenceFromScreen()
{
    const int side = readIntVar("TradeSide");
    const long long amount = readVar("InfluenceAmount");
    // Compared while still 64 bits wide; casting first could turn a huge number into one that
    // passes.
    if (amount < 0 || amount > getOfferableInfluence(side))
        return refuse("$$NotEnoughInfluence$$");
    addToOffer(side, TradeInfluence, static_cast<int>(amount));
}

void TradeOfferBuilder::addCrystalsFromScreen()
{
    // Where the rules have no crystals the command ends silently, without the refusal message.
    if (!gGameRules || !gGameRules->useCrystals)
        return;
    const int side = readIntVar("TradeSide");
    const long long amount = readVar("CrystalsAmount");
    if (amount < 0 || amount > getOfferableCrystals(side))
        return refuse("$$NotEnoughCrystals$$");
    addToOffer(side, TradeCrystals, static_cast<int>(amount));
}

void TradeOfferBuilder::addAgreementFromScreen()
{
    // The action and the covenant share one value: action 3 with covenant 2 is 2 x 65536 + 3 =
    // 131075.
    addToOffer(readIntVar("TradeSide"), TradeAgreement,
               TradeItem::pack(readIntVar("AgreementType"), readIntVar("OtherCovenant")));
}

namespace trade_offer_builder {

// Items of no side or no kind are dropped, with one log line.
void dropMalformed(Array<TradeItem>& items, const char* line)
{
    const size_t before = items.size();
    // The items that remain keep their order, and the drop in size gives the count for the log
    // line.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const TradeItem& item) {
                                   return !isSide(item.side) || !TradeOfferBuilder::findKind(item.kind);
                               }),
                items.end());
    if (items.size() != before)
        logDeveloper(formatString("%s: dropped %d items of no side or kind\n", line,
                                  static_cast<int>(before - items.size())));
}

} // namespace trade_offer_builder

void TradeOfferBuilder::receiveOffer(const CommandArgs& args)
{
    int covenantIndex = -1;
    TradeOffer& buffer = game.tradeOfferCopy;
    if (!buffer.readArguments(args, covenantIndex))
        return;
    // Clearing the buffer keeps the items of an unknown covenant from staying behind in it.
    if (!game.getCovenant(covenantIndex, false)) {
        buffer.items.clear();
        logDeveloper(formatString("offerToPlayer: no covenant %d\n", covenantIndex));
        return;
    }
    dropMalformed(buffer.items, "offerToPlayer");
    if (buffer.type == OfferAskCounter) {
        // No evaluation is requested, as this offer came from the server.
        game.tradeOffer = buffer.items;
        return;
    }
    // Without a player covenant the offer is dropped. The buffer is reused by later calls, so what
    // setTradeOffer keeps must be its own copy.
    if (auto* covenant = dynamic_cast<PlayerCovenantClient*>(gClient ? gClient->getPlayerCovenant() : nullptr))
        covenant->setTradeOffer(covenantIndex, buffer);
}

void TradeOfferBuilder::receivePartnerSide(const CommandArgs& args)
{
    TradeOffer& buffer = game.tradeOfferCopy;
    buffer.items = game.tradeOffer;
    // The line carries the partner's whole side, so the old items go first; a line without
    // arguments empties that side.
    buffer.removeItemsOfSide(1);
    Array<TradeItem> partner;
    // Stops before a kind without a value: of "6 100 9" only the pair 6 and 100 is read.
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        TradeItem item;
        item.side = 1;
        item.kind = readNumber(args[i]);
        item.value = readNumber(args[i + 1]);
        partner.push_back(item);
    }
    // Checks the new items only; their side is fixed at 1, so just an unknown kind can drop one.
    dropMalformed(partner, "updateTrade");
    buffer.items.insert(buffer.items.end(), partner.begin(), partner.end());
    game.tradeOffer = buffer.items;
}

void TradeOfferBuilder::setDiplomacyResponse(int response, int covenantIndex)
{
    const CovenantClient* covenant = game.getCovenant(covenantIndex, false);
    if (!covenant || response < 0 || response >= CovenantResponseCount)
        return;
    const int own = game.getPlayerCovenantIndex();
    // A player without a covenant has no relation to take a mood from, so the text is looked up
    // with an empty one.
    const String mood = own >= 0 ? covenant->getMood(own) : String();
    game.diplomacyResponse = getDiplomacyResponseText(covenant->definitionIndex, response, mood);
}
