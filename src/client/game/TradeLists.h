#pragma once
// TradeLists: the lists of the relations screen and the trade windows, by
// name. Each source fills the interface's list entries with what a side can
// put into the offer (money, items, contacts, jump gates, knowledge,
// treaties, agreements, trade routes), what is already in the offer under
// construction or in the selected covenant's incoming offer, the treaties
// in force, and the covenants an agreement can name. Most entries carry a
// command line the interface runs when the entry is clicked; an entry whose
// item is already offered is not listed.
//
// A source that lacks what it needs (no local player, no player covenant,
// no mirror of the selected covenant) lists nothing. The values of an offer
// are checked where a row shows them: an item place, covenant, level or
// quest that names nothing shows no row (items) or an empty text.
//
// Where the other side's items are: a covenant's tradeable items in the
// local player's loot group (15), a partner's bags 2..5 in groups 16..19.
// Part of the client game object.
#include <vector>

#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "shared/covenants/TradeOffer.h"

class CovenantClient;
class GameClient;
class ItemBase;
class PlayerClient;
class QuestClient;

class TradeLists {
  public:
    using Fill = void (TradeLists::*)(std::vector<Info>& out, int side) const;
    struct Source {
        const char* name;
        Fill fill;
        // The side the rows are for; the incoming offers are written from
        // the covenant's point of view, so their sides are swapped.
        int side;
    };
    static constexpr size_t sourceCount = 26;
    static const Source sources[sourceCount];

    explicit TradeLists(GameClient& game) : game(game) {}

    // The source of that index; nothing outside the table.
    void fill(size_t source, std::vector<Info>& out) const;

    // Rows shared by several sources.
    void appendMoneyRow(std::vector<Info>& out, int side) const;
    void appendInfluenceRow(std::vector<Info>& out, int side) const;
    void appendCrystalsRow(std::vector<Info>& out, int side) const;
    static Info treatyRow(int treaty);
    static Info tradeRouteRow(int route);

    // The covenants an agreement of that action and side can name, as rows
    // whose value is the covenant's index.
    void listCovenantsForAgreement(int action, int side, std::vector<Info>& out) const;
    // The offer's items of the side and of side 2, each with the command
    // that removes it; an item whose place holds nothing is left out, and
    // the rows keep the items' positions in the offer.
    void listOfferRows(const Array<TradeItem>& offer, int side, std::vector<Info>& out) const;
    // The item an offer's Item value names: side 0 in the player's bags,
    // side 1 at a partner's bag (group + 14) or in the loot group (15).
    ItemBase* findOfferedItem(int side, int value) const;

    // The row of an offer's item by its kind (the kinds' table names these):
    // its text, help and comparison; false when the row is left out.
    bool influenceText(const TradeItem& item, Info& row) const;
    bool treatyText(const TradeItem& item, Info& row) const;
    bool moneyText(const TradeItem& item, Info& row) const;
    bool itemText(const TradeItem& item, Info& row) const;
    bool crystalsText(const TradeItem& item, Info& row) const;
    bool tradeRouteText(const TradeItem& item, Info& row) const;
    bool adventureText(const TradeItem& item, Info& row) const;
    bool agreementText(const TradeItem& item, Info& row) const;
    bool contactText(const TradeItem& item, Info& row) const;
    bool jumpGateText(const TradeItem& item, Info& row) const;
    bool planetText(const TradeItem& item, Info& row) const;
    bool technologyText(const TradeItem& item, Info& row) const;

  private:
    void moneyRows(std::vector<Info>& out, int side) const;
    void influenceRows(std::vector<Info>& out, int side) const;
    void crystalsRows(std::vector<Info>& out, int side) const;
    void moneyInfluenceRows(std::vector<Info>& out, int side) const;
    void allMoneyRows(std::vector<Info>& out, int side) const;
    void technologyItems(std::vector<Info>& out, int side) const;
    void allPlayerItems(std::vector<Info>& out, int side) const;
    void otherItems(std::vector<Info>& out, int side) const;
    void treaties(std::vector<Info>& out, int side) const;
    void contacts(std::vector<Info>& out, int side) const;
    void jumpGates(std::vector<Info>& out, int side) const;
    void planets(std::vector<Info>& out, int side) const;
    void technology(std::vector<Info>& out, int side) const;
    void offerRows(std::vector<Info>& out, int side) const;
    void incomingOfferRows(std::vector<Info>& out, int side) const;
    void currentTreaties(std::vector<Info>& out, int side) const;
    void covenantsForAgreement(std::vector<Info>& out, int side) const;

    void playerItems(std::vector<Info>& out, bool technologyOnly) const;
    // The entry of an item: its name (with the stack count when asked and
    // it stacks), tooltip and the comparison with what the player wears.
    Info itemRow(ItemBase& item, bool withCount) const;
    // The text of an offer item by its kind's row; false when the row is
    // left out.
    bool describe(const TradeItem& item, Info& row) const;
    // A quest of the quest list by an offer's value; null outside it.
    QuestClient* offeredQuest(int value) const;
    String levelName(int level) const;
    // The selected covenant's mirror and the player's covenant (its index
    // in own); null without either.
    CovenantClient* otherCovenant() const;
    bool playerCovenantIndex(int& own) const;

    GameClient& game;
};

// The client game's source of the table's row n; nothing without the game.
void fillTradeListAt(size_t n, std::vector<Info>& out);
// The same as a plain function per row, for the command table.
template <size_t N> void fillTradeList(std::vector<Info>& out)
{
    fillTradeListAt(N, out);
}
