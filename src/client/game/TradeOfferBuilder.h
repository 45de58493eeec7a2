#pragma once
// TradeOfferBuilder: the offer the player puts together on the relations
// screen, or in a trade with another player. The client game owns the
// offer (tradeOffer), the buffer that receives the server's offer lines
// (tradeOfferCopy) and the covenant's last answer (diplomacyResponse); this
// part edits them.
//
// Every edit goes to the server at once as an evaluation request (offer
// type 4), so the covenant answers ("dipRes") about the offer as the player
// sees it. Offers that covenants make arrive as "offerToPlayer" lines and
// are kept by the player's covenant; a counter-proposal (type 3) replaces
// the offer under construction. In a trade between players the partner's
// side arrives as "updateTrade" lines.
//
// The server's lines are outside input: an item of no side (0..2) or no
// kind (1..15) is dropped, and "offerToPlayer" for a covenant the client
// does not mirror does nothing. What a value names (an item place, a level,
// a quest, a covenant) is checked where a list row shows it.
//
// Amounts the player types are added up in 64 bits: an amount that is
// negative or past the int range is refused like one the side cannot pay.
// Part of the client game object.
#include "core/CommandSystem.h"
#include "core/String.h"
#include "shared/covenants/TradeOffer.h"

class GameClient;
class TradeLists;

class TradeOfferBuilder {
  public:
    // The sides the interface adds an item kind with, how its value is
    // read and how an offer's row shows it; one row per kind of
    // TradeItemKind.
    enum class Value {
        Amount,         // a count of influence, copper or crystals
        Nothing,        // 0
        GroupSlot,      // inventory group in the low 16 bits, slot in the high
        RouteSize,      // a TradeRoute size
        ActionCovenant, // a treaty action in the low 16 bits, a covenant in the high
        Covenant,       // a covenant index
        Level,          // a level index
        Quest,          // an index into the client game's quest list
    };
    struct KindRow {
        int kind;
        const char* name;
        // A new item of the kind replaces the side's earlier one.
        bool replacesOnAdd;
        Value value;
        // The sides the interface offers it with, as digits.
        const char* sides;
        // The text, help and comparison of the item's row in an offer list;
        // false when the row is left out (an item no longer there).
        bool (TradeLists::*text)(const TradeItem& item, Info& row) const;
    };
    static const KindRow kinds[15];
    // Null for a number that is no kind.
    static const KindRow* findKind(int kind);

    explicit TradeOfferBuilder(GameClient& game) : game(game) {}

    // Replaces the side's amount for influence, money and crystals, appends
    // any other item, and asks the server for its evaluation; an item of no
    // side (0..2) or no kind (1..15) is not added.
    void addToOffer(int side, int kind, int value);
    // An item of that side and kind, and that value unless value is -1.
    bool isInOffer(int side, int kind, int value) const;
    // What a side can put in: side 0 the local player's money, any other
    // side the selected covenant's tradeable money; 0 without them.
    int getOfferableMoney(int side) const;
    // The player's covenant's (the last mirror) or the selected covenant's
    // influence, or its crystals (the covenant statistic Money).
    int getOfferableInfluence(int side) const;
    int getOfferableCrystals(int side) const;

    // The offer empty and the answer "offer blank"; nothing is sent.
    void clearOffer();
    // Items of side 0 removed, the rest kept and sent for evaluation.
    void clearOurSide();
    // False, changing nothing, for an index outside the offer, without a
    // local player, or for the partner's item during a trade between
    // players.
    bool removeFromOffer(int index);

    // The commands that read the trade screen's user variables.
    void addGoldFromScreen();
    void addAllGold();
    void addInfluenceFromScreen();
    void addCrystalsFromScreen();
    void addAgreementFromScreen();

    // "offerToPlayer type covenant (side kind value)..." from the server.
    void receiveOffer(const CommandArgs& args);
    // "updateTrade (kind value)...": the partner's side of a player trade.
    void receivePartnerSide(const CommandArgs& args);

    // The covenant's answer text for a CovenantResponse value in the mood
    // of its relation to the player's covenant; nothing without the mirror
    // or for no response value.
    void setDiplomacyResponse(int response, int covenantIndex);

    // ((gold x silverToGold) + silver) x copperToSilver + copper; false for
    // a negative amount or one past the int range.
    static bool moneyFromCoins(long long gold, long long silver, long long copper, int silverToGold,
                               int copperToSilver, int& out);

  private:
    void sendForEvaluation();
    // Refused amounts: the key with the invalid-action sound.
    void refuse(const char* key);

    GameClient& game;
};
