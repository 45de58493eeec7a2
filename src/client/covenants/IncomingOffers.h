#pragma once
// What other covenants address to the player's covenant: the trade offer
// each one makes, the statement each one speaks, and the player's two
// ignore lists (offers ignored until the relations screen closes, and
// covenants whose offers and statements are dropped on arrival). Every
// list is by covenant index; an index outside a list is ignored by the
// setters and answers none from the getters.
#include <functional>

#include "core/Containers.h"
#include "core/String.h"
#include "shared/covenants/TradeOffer.h"

class IncomingOffers {
  public:
    // Whether the mirror of that covenant exists and is not destroyed.
    using IsLive = std::function<bool(int covenantIndex)>;

    // Empties every offer's items, every statement and the ignored
    // covenants; the ignored offers stay.
    void reset();

    // Each trade operation first sizes the offers to covenantCount.
    // True when the treaty-request sound is due (an offer with items).
    bool setTradeOffer(int covenantCount, int index, const TradeOffer& offer);
    void clearTradeOffer(int covenantCount, int index);
    const TradeOffer* getTradeOffer(int covenantCount, int index);
    int findPendingTradeOffer(int covenantCount, const IsLive& isLive);
    void ignoreTrade(int covenantCount, int index);
    bool isTradeIgnored(int index) const;
    void clearTradeIgnores() { tradeIgnored.clear(); }

    // True when the treaty-request sound is due (a first statement).
    bool setStatement(int covenantCount, int index, const String& text);
    String getStatement(int index) const;
    void clearStatement(int index);
    int findPendingStatement(int covenantCount, const IsLive& isLive) const;

    void setCovenantIgnored(int covenantCount, int index, bool ignored);
    bool isCovenantIgnored(int index) const;

    Array<TradeOffer> tradeOffers;
    Array<bool> tradeIgnored;
    Array<String> statements;
    Array<bool> covenantIgnored;

  private:
    void sizeOffers(int covenantCount);
};
