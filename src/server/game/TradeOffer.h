#pragma once
// The items of a trade between covenants or between two players, as they
// travel in offer lines, wait in a covenant's outstanding offers and are
// carried out by the world. Whether an offer can be carried out is the
// world's one check (Game::isTradeValid); the list operations here only
// shape the list.
#include "core/Containers.h"

class DatabaseEntry;

// An item of a trade between covenants or sentients.
struct TradeItem {
    int side = 0; // 0: given by the first party; 1: by the second; 2: both sides
    int kind = 0;
    int value = 0;
    DatabaseEntry* entry = nullptr;
};

// Trade item kinds by their numbers in offer lines.
enum TradeItemKind : int {
    TradeItemInfluence = 1,
    TradeItemPeace = 2,
    TradeItemNonAggressionPact = 3,
    TradeItemMutualProtectionPact = 4,
    TradeItemAlliance = 5,
    TradeItemCrystals = 6, // from the giver's money
    TradeItemItem = 7,     // value: inventory group in the low 16 bits, slot in the high
    TradeItemCovenantMoney = 8,
    TradeItemRoute = 9,            // value: a trade route size
    TradeItemSharedAdventure = 10, // no value
    TradeItemAgreement = 11,       // value: action in the low 16 bits, covenant index in the high
    TradeItemContact = 12,         // value: a covenant index
    TradeItemJumpGate = 13,        // value: a level index
    TradeItemPlanetKnowledge = 14, // value: a world quest index
    TradeItemTechnologyKnowledge = 15,
};

struct TradeOffer {
    Array<TradeItem> items;
    int offerState = 0;
    bool onlyGoods = false;
    int peace = 0;

    // Sides 0 and 1 change places; side 2 stays.
    void swapSides();
    void removeItemsOfSide(int side);
    // Money of 0 is not added; covenant money becomes money while the rules
    // do not use crystals.
    void addItem(int kind, int side, int value);
    // addItem for each of source's items of that side.
    void copyItemsOfSide(const TradeOffer& source, int side);
};
