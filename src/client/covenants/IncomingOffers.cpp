/*
 * Stores what other covenants send to the player, in lists indexed by covenant, and finds the next
 * item waiting for an answer. The trade operations fit the offer list to the current covenant
 * count before they touch it, while the getters without a count only test the index against the
 * list as it stands. The ignored covenants are checked on arrival, in the setters; the ignored
 * trades are checked only when a pending offer is searched for. The setters' results tell the
 * caller whether the arrival deserves a sound.
 */
#include "client/covenants/IncomingOffers.h"

#include <algorithm>

#include "shared/covenants/CovenantBase.h"

namespace {

// Keeps a count usable as a list size: -3 becomes 0, and a count above MaxCovenants becomes
// MaxCovenants.
size_t countOf(int covenantCount)
{
    return static_cast<size_t>(std::clamp(covenantCount, 0, static_cast<int>(CovenantBase::MaxCovenants)));
}

template <typename T> bool inside(const Array<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

} // namespace

// Offers and statements are emptied in place and their lists keep their length; the ignored
// covenants lose their entries, which then read as not ignored.
void IncomingOffers::reset()
{
    for (TradeOffer& offer : tradeOffers)
        offer.items.clear();
    for (String& statement : statements)
        statement.clear();
    covenantIgnored.clear();
}

// Shrinking drops the offers past the new end, and a resize may move the others, so a pointer from
// getTradeOffer should not be kept across trade calls.
void IncomingOffers::sizeOffers(int covenantCount)
{
    tradeOffers.resize(countOf(covenantCount));
}

bool IncomingOffers::setTradeOffer(int covenantCount, int index, const TradeOffer& offer)
{
    sizeOffers(covenantCount);
    // An empty offer passes even for an ignored covenant, so a withdrawal still clears what was
    // stored earlier.
    if (isCovenantIgnored(index) && !offer.items.empty())
        return false;
    if (!inside(tradeOffers, index))
        return false;
    tradeOffers[static_cast<size_t>(index)] = offer;
    return !offer.items.empty();
}

void IncomingOffers::clearTradeOffer(int covenantCount, int index)
{
    sizeOffers(covenantCount);
    if (inside(tradeOffers, index))
        tradeOffers[static_cast<size_t>(index)].items.clear();
}

const TradeOffer* IncomingOffers::getTradeOffer(int covenantCount, int index)
{
    sizeOffers(covenantCount);
    return inside(tradeOffers, index) ? &tradeOffers[static_cast<size_t>(index)] : nullptr;
}

int IncomingOffers::findPendingTradeOffer(int covenantCount, const IsLive& isLive)
{
    sizeOffers(covenantCount);
    // The lowest index wins. isLive is asked last, only for offers that have items and are not
    // ignored.
    for (int i = 0; i < static_cast<int>(tradeOffers.size()); ++i)
        if (!tradeOffers[static_cast<size_t>(i)].items.empty() && !isTradeIgnored(i) && isLive(i))
            return i;
    return -1;
}

void IncomingOffers::ignoreTrade(int covenantCount, int index)
{
    sizeOffers(covenantCount);
    if (!inside(tradeOffers, index))
        return;
    // This list grows only as far as needed: ignoring index 4 on an empty list makes five entries,
    // of which only the last is true. The test against tradeOffers above bounds that growth.
    if (!inside(tradeIgnored, index))
        tradeIgnored.resize(static_cast<size_t>(index) + 1, false);
    tradeIgnored[static_cast<size_t>(index)] = true;
}

bool IncomingOffers::isTradeIgnored(int index) const
{
    return inside(tradeIgnored, index) && tradeIgnored[static_cast<size_t>(index)];
}

bool IncomingOffers::setStatement(int covenantCount, int index, const String& text)
{
    // Unlike a trade offer, an empty text from an ignored covenant is turned away too.
    if (isCovenantIgnored(index))
        return false;
    statements.resize(countOf(covenantCount));
    if (!inside(statements, index))
        return false;
    String& stored = statements[static_cast<size_t>(index)];
    // Must be worked out before the text is stored. Going from empty to "Hello" gives true;
    // replacing "Hello" by "Hi" gives false.
    const bool first = !text.empty() && stored.empty();
    stored = text;
    return first;
}

String IncomingOffers::getStatement(int index) const
{
    return inside(statements, index) ? statements[static_cast<size_t>(index)] : String();
}

void IncomingOffers::clearStatement(int index)
{
    if (inside(statements, index))
        statements[static_cast<size_t>(index)].clear();
}

int IncomingOffers::findPendingStatement(int covenantCount, const IsLive& isLive) const
{
    // This search is const and cannot resize the list, so it stops at the shorter of the covenant
    // count and the list.
    const int end = std::min(static_cast<int>(countOf(covenantCount)), static_cast<int>(statements.size()));
    for (int i = 0; i < end; ++i)
        if (!statements[static_cast<size_t>(i)].empty() && isLive(i))
            return i;
    return -1;
}

// Affects later arrivals only; an offer or statement already stored stays.
void IncomingOffers::setCovenantIgnored(int covenantCount, int index, bool ignored)
{
    covenantIgnored.resize(countOf(covenantCount), false);
    if (inside(covenantIgnored, index))
        covenantIgnored[static_cast<size_t>(index)] = ignored;
}

bool IncomingOffers::isCovenantIgnored(int index) const
{
    return inside(covenantIgnored, index) && covenantIgnored[static_cast<size_t>(index)];
}
