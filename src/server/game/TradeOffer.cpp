/*
 * Edits an offer's item list in place, and sends copied items through addItem so that they follow
 * the same money rules as new ones.
 */
#include "server/game/TradeOffer.h"

#include <algorithm>

#include "rules/GameRules.h"

void TradeOffer::swapSides()
{
    for (TradeItem& item : items)
        if (item.side == 0 || item.side == 1)
            item.side = 1 - item.side;
}

void TradeOffer::removeItemsOfSide(int side)
{
    items.erase(std::remove_if(items.begin(), items.end(), [side](const TradeItem& item) { return item.side == side; }),
                items.end());
}

void TradeOffer::addItem(int kind, int side, int value)
{
    // The kind is changed before the zero test, so covenant money of 0 is dropped too once it has
    // become money.
    if (kind == TradeItemCovenantMoney && !(gGameRules && gGameRules->useCrystals))
        kind = TradeItemCrystals;
    if (kind == TradeItemCrystals && value == 0)
        return;
    TradeItem item;
    item.side = side;
    item.kind = kind;
    item.value = value;
    items.push_back(item);
}

void TradeOffer::copyItemsOfSide(const TradeOffer& source, int side)
{
    for (const TradeItem& item : source.items)
        if (item.side == side)
            addItem(item.kind, item.side, item.value);
}
