#pragma once
// The items of a deal between two covenants (or two players), as they
// travel in offer lines, wait among a covenant's outstanding offers and are
// carried out by the world.
//
// Every offer read from outside goes through isValid before anything acts
// on it: it refuses the whole offer, with a log line, when an item names no
// side or kind, a negative amount, no route size, no agreement action, or
// an index outside what the world holds. Whether the givers can still pay
// is the world's part of the check.
#include "core/CommandSystem.h"
#include "core/Containers.h"

// Trade item kinds by their numbers in offer lines.
enum TradeItemKind : int {
    TradeInfluence = 1,
    TradePeace = 2,
    TradeNonAggressionPact = 3,
    TradeMutualProtectionPact = 4,
    TradeAlliance = 5,
    TradeGold = 6,
    TradeInventoryItem = 7, // value: inventory group in the low 16 bits, slot in the high
    TradeCrystals = 8,
    TradeNewRoute = 9,            // value: a trade route size
    TradeSharedAdventure = 10,    // no value
    TradeAgreement = 11,          // value: action in the low 16 bits, covenant index in the high
    TradeContact = 12,            // value: a covenant index
    TradeJumpGate = 13,           // value: a level index
    TradePlanetKnowledge = 14,    // value: a world quest index
    TradeTechnologyKnowledge = 15 // value: a world quest index
};

enum TradeOfferType : int {
    OfferTrade = 0,
    OfferDemand = 1,
    OfferGift = 2,
    OfferAskCounter = 3,
    OfferEvaluate = 4 // and above: only an opinion is asked
};

struct TradeItem {
    int side = 0; // 0: given by the offering party; 1: by the receiving one; 2: both
    int kind = 0;
    int value = 0;

    // The two 16-bit halves of a packed value.
    int getLow() const { return value & 0xFFFF; }
    int getHigh() const { return (value >> 16) & 0xFFFF; }
    static int pack(int low, int high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); }
};

// What the indices of an offer may name: each count is the number of
// entries, so a valid index is 0..count-1.
struct TradeOfferBounds {
    int covenants = 0;
    int levels = 0;
    int quests = 0;
    int inventoryGroups = 0; // the slot is the holder's to check
};

struct TradeOffer {
    Array<TradeItem> items;
    int type = OfferTrade;
    bool goodsOnly = false;
    int extra = 0; // copied with the offer, read by no covenant

    // Sides 0 and 1 change places; side 2 stays.
    void swapSides();
    void removeItemsOfSide(int side);
    // Gold of 0 is not added; crystals become gold while the rules do not
    // use crystals.
    void addItem(int kind, int side, int value);
    // addItem for each of source's items of that side.
    void copyItemsOfSide(const TradeOffer& source, int side);
    // The sum of the values of its items of one kind and side.
    long long getAmount(int kind, int side) const;

    // An offer line's arguments after the keyword: the type, the covenant
    // index, then (side, kind, value) while a whole triple remains; a
    // trailing part of a triple is ignored. The items are taken as sent
    // (check them with isValid). False, with the offer untouched, when
    // fewer than two arguments are given.
    bool readArguments(const CommandArgs& args, int& covenantIndex);
    // The shape of every item against what the world holds; logs the first
    // fault and answers false.
    bool isValid(const TradeOfferBounds& bounds) const { return areItemsValid(items, bounds); }
    static bool areItemsValid(const Array<TradeItem>& items, const TradeOfferBounds& bounds);
};
