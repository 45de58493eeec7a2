/*
 * Turns the arguments of an offer line into trade items, edits the item list and tests it against
 * the world's counts. readArguments stores the numbers as sent, so areItemsValid has to pass the
 * list before an index in it is used. The editing methods share the items array: copyItemsOfSide
 * goes through addItem and so follows its rules on gold and crystals, while readArguments appends
 * directly and bypasses them.
 */
#include "shared/covenants/TradeOffer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/LogSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace {

// A number of an offer line; text that is no number reads 0 and a number
// past the int range stops at its end.
int readNumber(const String& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Clamped while still 64 bits wide, because a plain cast would wrap: "3000000000" becomes
    // 2147483647, not a negative number.
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, value)));
}

bool inRange(int value, int count)
{
    return value >= 0 && value < count;
}

bool isAgreementAction(int action)
{
    return action == CovenantTreatyPeace || action == CovenantTreatyWar || action == CovenantTreatyRaid ||
           action == CovenantTreatyBreakTreaty || action == CovenantTreatyBreakTradeRoute;
}

// Null when the item is well formed.
const char* whyMalformed(const TradeItem& item, const TradeOfferBounds& bounds)
{
    if (item.side < 0 || item.side > 2)
        return "an item of no side";
    switch (item.kind) {
    case TradeInfluence:
    case TradeGold:
    case TradeCrystals:
        return item.value >= 0 ? nullptr : "a negative amount";
    case TradePeace:
    case TradeNonAggressionPact:
    case TradeMutualProtectionPact:
    case TradeAlliance:
    case TradeSharedAdventure:
        return nullptr;
    case TradeInventoryItem:
        // Only the low half is tested here. getLow masks to 16 bits, so even a negative value
        // yields 0..65535 and the upper bound does the refusing.
        return inRange(item.getLow(), bounds.inventoryGroups) ? nullptr : "an item of no inventory group";
    case TradeNewRoute:
        return item.value >= TradeRouteTiny && item.value <= TradeRouteHuge ? nullptr : "no route size";
    case TradeAgreement:
        if (!isAgreementAction(item.getLow()))
            return "no agreement action";
        return inRange(item.getHigh(), bounds.covenants) ? nullptr : "an agreement about no covenant";
    case TradeContact:
        return inRange(item.value, bounds.covenants) ? nullptr : "a contact with no covenant";
    case TradeJumpGate:
        return inRange(item.value, bounds.levels) ? nullptr : "a jump gate of no level";
    case TradePlanetKnowledge:
    case TradeTechnologyKnowledge:
        return inRange(item.value, bounds.quests) ? nullptr : "knowledge of no quest";
    default:
        return "an item of no kind";
    }
}

} // namespace

void TradeOffer::swapSides()
{
    for (TradeItem& item : items)
        if (item.side == 0 || item.side == 1)
            item.side = 1 - item.side;
}

void TradeOffer::removeItemsOfSide(int side)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [side](const TradeItem& item) { return item.side == side; }),
                items.end());
}

void TradeOffer::addItem(int kind, int side, int value)
{
    // The kind is settled before the zero test, so 0 crystals under rules without crystals become
    // 0 gold and are dropped, while 0 crystals under rules that use them are still added.
    if (kind == TradeCrystals && !(gGameRules && gGameRules->useCrystals))
        kind = TradeGold;
    if (kind == TradeGold && value == 0)
        return;
    TradeItem item;
    item.side = side;
    item.kind = kind;
    item.value = value;
    items.push_back(item);
}

long long TradeOffer::getAmount(int kind, int side) const
{
    // Summed in 64 bits, since two items near the int maximum would already overflow an int.
    long long sum = 0;
    for (const TradeItem& item : items)
        if (item.kind == kind && item.side == side)
            sum += item.value;
    return sum;
}

void TradeOffer::copyItemsOfSide(const TradeOffer& source, int side)
{
    // The source must be another offer: addItem appends to this offer's items, which would
    // invalidate the loop if both were the same array.
    for (const TradeItem& item : source.items)
        if (item.side == side)
            addItem(item.kind, item.side, item.value);
}

bool TradeOffer::readArguments(const CommandArgs& args, int& covenantIndex)
{
    if (args.size() < 2)
        return false;
    type = readNumber(args[0]);
    covenantIndex = readNumber(args[1]);
    items.clear();
    // With 7 arguments the triple at 2, 3, 4 is read; then i is 5, 5 + 2 is not below 7, and the
    // last two are left out.
    for (size_t i = 2; i + 2 < args.size(); i += 3) {
        TradeItem item;
        item.side = readNumber(args[i]);
        item.kind = readNumber(args[i + 1]);
        item.value = readNumber(args[i + 2]);
        items.push_back(item);
    }
    return true;
}

bool TradeOffer::areItemsValid(const Array<TradeItem>& items, const TradeOfferBounds& bounds)
{
    for (const TradeItem& item : items) {
        if (const char* problem = whyMalformed(item, bounds)) {
            logDeveloper(formatString("Refused a trade offer: %s (side %d, kind %d, value %d)\n", problem,
                                      item.side, item.kind, item.value));
            return false;
        }
    }
    return true;
}
