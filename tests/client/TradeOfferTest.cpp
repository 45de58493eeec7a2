// The offer the player puts together on the relations screen: each edit
// goes to the server for evaluation, amounts replace their side's earlier
// amount, typed coins are added up without wrapping, the server's offer
// lines fill the covenant's incoming offer or the partner's side, and a
// hostile line changes nothing the rules do not allow.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "../support/ScopedValue.h"
#include "GameClientTableWorld.h"
#include "client/game/TradeOfferBuilder.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace trade_offer_test {

using Items = std::vector<std::array<int, 3>>;

// Drives the trade offer through the same text commands that menus and the server use, then checks
// the offer, the lines sent back and the messages shown. A menu line goes through fromMenu and
// edits the game's offer, which is normally sent for evaluation; a server line goes through
// fromServer and sends nothing. Offers are written as triples of side, kind and value, where side
// 0 is the player, 1 the selected covenant and 2 both. The queue and the message list keep
// growing, so tests clear them before checking a single step.
class TradeOfferTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        makePlayer();
        game->covenantCount = covenantMirrors;
        game->setSelectedCovenant(2);
    }
    // Arrays compare element by element, so one comparison covers the whole offer, including the
    // order of its entries.
    Items offer() const
    {
        Items items;
        for (const TradeItem& item : game->tradeOffer)
            items.push_back({item.side, item.kind, item.value});
        return items;
    }
    // Fills the offer without a command, so no line is sent and no amount is checked or replaced.
    void setOffer(const Items& items)
    {
        game->tradeOffer.clear();
        for (const auto& i : items)
            game->tradeOffer.push_back(TradeItem{i[0], i[1], i[2]});
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
    void clearSent() { w.client->commandQueue.clear(); }
    std::vector<String> messages() const
    {
        std::vector<String> texts;
        for (const auto& message : w.hooks.textMessages)
            texts.push_back(message.text);
        return texts;
    }
};

TEST_F(TradeOfferTest, EachEditIsSentForEvaluationAndAmountsReplaceTheirSidesEarlierOne)
{
    // These cases build on each other: each starts from the offer the one before it left, so they
    // cannot be reordered. Money of 500 gives way to 800 on the same side, a repeated contact is
    // kept twice, and a missing value becomes 0.
    struct Case {
        const char* line;
        Items after;
    } cases[] = {
        {"addToOffer 1 6 300", {{1, 6, 300}}},
        {"addToOffer 0 6 500", {{1, 6, 300}, {0, 6, 500}}},
        {"addToOffer 0 6 800", {{1, 6, 300}, {0, 6, 800}}},
        {"addToOffer 0 12 3", {{1, 6, 300}, {0, 6, 800}, {0, 12, 3}}},
        {"addToOffer 0 12 3", {{1, 6, 300}, {0, 6, 800}, {0, 12, 3}, {0, 12, 3}}},
        {"addToOffer 1 12", {{1, 6, 300}, {0, 6, 800}, {0, 12, 3}, {0, 12, 3}, {1, 12, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clearSent();
        EXPECT_TRUE(fromMenu(c.line));
        EXPECT_EQ(offer(), c.after);
        // An edit sends the complete offer, not just the change: a fixed head, then three numbers
        // for each entry in order.
        String line = "offer 4 2";
        for (const auto& i : c.after)
            line += formatString(" %d %d %d", i[0], i[1], i[2]);
        EXPECT_EQ(sent(), std::vector<String>{line});
    }

    // Influence and crystals replace like money; a route or an item appends.
    setOffer({});
    // Eight commands leave six entries, because the second influence and the second crystals
    // amount replace the first. The route and adventure commands supply side 2 themselves. Item
    // value 65538 is 2 + 1 * 65536, group 2 and slot 1.
    for (const char* line : {"addToOffer 0 1 5", "addToOffer 0 1 9", "addToOffer 1 8 2", "addToOffer 1 8 4",
                             "addTradeRouteToOffer 3", "addTradeRouteToOffer 3", "addItemToOffer 0 65538",
                             "addAdventureToOffer"})
        fromMenu(line);
    EXPECT_EQ(offer(), (Items{{0, 1, 9}, {1, 8, 4}, {2, 9, 3}, {2, 9, 3}, {0, 7, 65538}, {2, 10, 0}}));
}

TEST_F(TradeOfferTest, TypedCoinsAreCheckedAgainstWhatTheSideCanPayWithoutWrapping)
{
    // Both rates are fixed at 100 so the totals in the table hold: 1 gold, 2 silver and 3 copper
    // make (1 * 100 + 2) * 100 + 3 = 10203.
    ScopedValue<int> copper(gGameRules->copperToSilverConversion, 100);
    ScopedValue<int> silver(gGameRules->silverToGoldConversion, 100);
    // Side 1 is measured against this amount. A request for 51 is refused although the player
    // holds 1000000 in that case.
    game->getCovenant(2, false)->money = 50;
    struct Case {
        const char* side;
        const char* gold;
        const char* silver;
        const char* copper;
        int money;
        Items after; // empty: refused with "not enough money"
    } cases[] = {
        {"0", "1", "2", "3", 10203, {{0, 6, 10203}}},
        {"0", "1", "2", "3", 10202, {}},
        {"1", "0", "0", "50", 0, {{1, 6, 50}}},
        {"1", "0", "0", "51", 1000000, {}},
        // 429497 gold is 4294970000 copper, which 32 bits wrap to 2704.
        {"0", "429497", "0", "0", 10000, {}},
        {"0", "99999999999999999999", "0", "0", INT_MAX, {}},
        {"0", "0", "0", "-5", 10000, {}},
        {"0", "-2", "100", "0", 10000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << "/" << c.silver << "/" << c.copper << " for side " << c.side);
        setOffer({});
        clearSent();
        w.hooks.textMessages.clear();
        player()->stats.set(StatMoney, c.money);
        setVar("TradeSide", c.side);
        setVar("GoldAmount", c.gold);
        setVar("SilverAmount", c.silver);
        setVar("CopperAmount", c.copper);
        fromMenu("addGoldToOffer");
        EXPECT_EQ(offer(), c.after);
        // An empty expectation stands for refusal, which must show one message and send nothing.
        // Acceptance is the reverse: no message and one line sent.
        if (c.after.empty()) {
            EXPECT_EQ(messages(), std::vector<String>{"$$NotEnoughMoney$$"});
            EXPECT_TRUE(sent().empty());
        } else {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(sent().size(), 1u);
        }
    }

    // All the money a side has, without a check.
    setOffer({});
    // The typed amounts of the last case are still set, and this command ignores them: it takes
    // the 777 directly from the player's money.
    player()->stats.set(StatMoney, 777);
    setVar("TradeSide", "0");
    fromMenu("addAllGoldToOffer");
    EXPECT_EQ(offer(), (Items{{0, 6, 777}}));
}

TEST_F(TradeOfferTest, InfluenceAndCrystalsAreCheckedAgainstTheCovenantsStatistics)
{
    ScopedValue<bool> crystals(gGameRules->useCrystals, true);
    // Side 0 reads the last mirror, side 1 the selected covenant's.
    game->getCovenant(4, false)->setStat(CovenantStatAbsoluteInfluence, 40);
    // The crystals check reads this statistic, despite its name. With 7 here, an offer of 7 is
    // accepted and 8 is refused.
    game->getCovenant(4, false)->setStat(CovenantStatMoney, 7);
    // Lower than the 40 of side 0, so a request for 11 on side 1 fails only if the check reads the
    // selected covenant.
    game->getCovenant(2, false)->setStat(CovenantStatAbsoluteInfluence, 10);
    struct Case {
        const char* line;
        const char* variable;
        const char* side;
        const char* amount;
        const char* refusal; // null: added
        Items after;
    } cases[] = {
        {"addInfluenceToOffer", "InfluenceAmount", "0", "40", nullptr, {{0, 1, 40}}},
        {"addInfluenceToOffer", "InfluenceAmount", "0", "41", "$$NotEnoughInfluence$$", {}},
        {"addInfluenceToOffer", "InfluenceAmount", "1", "11", "$$NotEnoughInfluence$$", {}},
        {"addInfluenceToOffer", "InfluenceAmount", "0", "-1", "$$NotEnoughInfluence$$", {}},
        {"addCrystalsToOffer", "CrystalsAmount", "0", "7", nullptr, {{0, 8, 7}}},
        {"addCrystalsToOffer", "CrystalsAmount", "0", "8", "$$NotEnoughCrystals$$", {}},
        {"addCrystalsToOffer", "CrystalsAmount", "0", "-3", "$$NotEnoughCrystals$$", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " " << c.amount << " for side " << c.side);
        setOffer({});
        w.hooks.textMessages.clear();
        setVar("TradeSide", c.side);
        setVar(c.variable, c.amount);
        fromMenu(c.line);
        EXPECT_EQ(offer(), c.after);
        // An accepted amount shows no message at all. A refused one names the resource that is
        // short, and negative amounts get the same text.
        EXPECT_EQ(messages(), c.refusal ? std::vector<String>{c.refusal} : std::vector<String>{});
    }

    // Without crystals in the rules the command does nothing at all.
    gGameRules->useCrystals = false;
    setOffer({});
    clearSent();
    w.hooks.textMessages.clear();
    // 999 is far above the 7 available. The absence of a refusal message shows that the command
    // stops before it checks the amount.
    setVar("CrystalsAmount", "999");
    fromMenu("addCrystalsToOffer");
    EXPECT_TRUE(offer().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(TradeOfferTest, AgreementsPackTheActionAndTheThirdCovenant)
{
    setVar("AgreementType", "3");
    setVar("OtherCovenant", "5");
    setVar("TradeSide", "2");
    fromMenu("addAgreementToOffer");
    // The type fills the low 16 bits and the covenant the bits above: 3 + 5 * 65536 = 327683.
    EXPECT_EQ(offer(), (Items{{2, 11, 3 + 5 * 65536}}));

    // The choose commands leave the choice for the menu they open.
    fromMenu("chooseOtherCovenant 12 1");
    EXPECT_EQ(gUserVarSystem->getIntVar("AgreementType"), 12);
    EXPECT_EQ(gUserVarSystem->getIntVar("TradeSide"), 1);
    fromMenu("chooseGoldAmount 0");
    fromMenu("chooseInfluenceAmount 1");
    fromMenu("chooseCrystalsAmount 0");
    // All three choose commands write the same variable, so the side given to the last one, 0, is
    // what remains.
    EXPECT_EQ(gUserVarSystem->getIntVar("TradeSide"), 0);
    EXPECT_EQ(w.hooks.shownMenus, (std::vector<String>{"ChooseOtherCovenant", "ChooseGoldAmount",
                                                       "ChooseInfluenceAmount", "ChooseCrystalsAmount"}));
}

TEST_F(TradeOfferTest, RemovingAndClearingKeepThePartnersSideOfAPlayerTrade)
{
    game->getCovenant(2, false)->setDefinition("RaceMeravin");
    // Holds an entry of each side, with the partner's money at position 1, so one offer can show
    // what each command removes and what it leaves.
    const Items start = {{0, 6, 100}, {1, 6, 200}, {2, 2, 0}, {0, 12, 1}};
    struct Case {
        // While trading, position 1 belongs to the partner and cannot be removed, though position
        // 0 can. Position 4 is one past the end and changes nothing. Clearing our side keeps the
        // partner's and the shared entries; clearing the offer empties it without sending a line.
        const char* line;
        bool trading;
        Items after;
        bool sent;
        bool answered; // the response becomes the covenant's "offer blank"
    } cases[] = {
        {"removeFromOffer 1", false, {{0, 6, 100}, {2, 2, 0}, {0, 12, 1}}, true, true},
        {"removeFromOffer 1", true, start, false, false},
        {"removeFromOffer 0", true, {{1, 6, 200}, {2, 2, 0}, {0, 12, 1}}, true, true},
        {"removeFromOffer 4", false, start, false, false},
        {"removeFromOffer -1", false, start, false, false},
        {"clearTradeOurSide", true, {{1, 6, 200}, {2, 2, 0}}, true, false},
        {"clearOffer", false, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << (c.trading ? " while trading" : ""));
        setOffer(start);
        clearSent();
        // A marker text, so that a command which gives no answer can be told from one that writes
        // a new answer.
        game->diplomacyResponse = "before";
        // A partner of -1 means no player trade is going on; another number puts the same command
        // under the stricter trading rules.
        player()->tradePartner = c.trading ? 100 : -1;
        fromMenu(c.line);
        EXPECT_EQ(offer(), c.after);
        EXPECT_EQ(sent().size(), c.sent ? 1u : 0u);
        if (c.answered)
            EXPECT_NE(game->diplomacyResponse.find("$$CovAnyOfferBlank$$"), String::npos) << game->diplomacyResponse;
        else
            EXPECT_EQ(game->diplomacyResponse, "before");
    }

    // No local player: nothing.
    setOffer(start);
    // This comes last because the player is gone afterwards, and the loop above needs one.
    w.client->player.reset();
    fromMenu("removeFromOffer 0");
    EXPECT_EQ(offer(), start);
}

TEST_F(TradeOfferTest, OffersFromCovenantsAndThePartnersSideArriveFromTheServer)
{
    setOffer({{0, 6, 1}, {1, 12, 3}, {2, 3, 0}});
    // After the type and the covenant come groups of three. Type 3 replaces the offer on screen,
    // including the shared pact that was in it.
    fromServer("offerToPlayer 3 4 0 6 100 1 8 5");
    EXPECT_EQ(offer(), (Items{{0, 6, 100}, {1, 8, 5}})) << "a counter-proposal replaces the offer";
    EXPECT_TRUE(sent().empty());

    // Type 0 goes to the player's covenant instead, so the offer on screen stays as it was. The
    // final 2 begins a group that is never completed.
    fromServer("offerToPlayer 0 4 0 6 100 1 8 5 2");
    EXPECT_EQ(offer(), (Items{{0, 6, 100}, {1, 8, 5}})) << "kept by the player's covenant";
    // The qualified name calls this class's own version of the method, whatever a derived class
    // may override.
    const TradeOffer* kept = covenant->PlayerCovenantClient::getTradeOffer(4);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->type, 0);
    ASSERT_EQ(kept->items.size(), 2u) << "the incomplete group is ignored";
    EXPECT_EQ(kept->items[1].kind, 8);

    setOffer({{0, 6, 1}, {1, 6, 9}, {2, 3, 0}, {1, 12, 2}});
    // This line carries pairs of kind and value, with side 1 implied. It replaces the partner's
    // entries as a whole: the 9 coins and the contact go, the new pairs follow the entries that
    // stay, and the final 8 has no value and is dropped.
    fromServer("updateTrade 6 250 7 65538 8");
    EXPECT_EQ(offer(), (Items{{0, 6, 1}, {2, 3, 0}, {1, 6, 250}, {1, 7, 65538}}));
    EXPECT_TRUE(sent().empty());

    fromServer("dipRes 2 9");
    fromServer("offerToPlayer 1");
    EXPECT_EQ(offer(), (Items{{0, 6, 1}, {2, 3, 0}, {1, 6, 250}, {1, 7, 65538}})) << "too short";
}

// Lines a hostile server or menu may send: items of no side or kind are
// dropped, a line for a covenant the client does not mirror does nothing,
// and numbers past the int range name no kind.
TEST_F(TradeOfferTest, HostileOfferLinesChangeNothingBeyondTheRules)
{
    const Items start = {{0, 6, 5}, {1, 6, 6}};
    struct Case {
        // Bad groups are dropped one by one, while the replacement itself still happens, so an
        // offer or a partner's side can end up empty. 4294967302 is 2^32 + 6 and would become kind
        // 6, money, if it wrapped. Text in place of a value reads as 0, as the "6 z" pair shows.
        const char* line;
        Items after;
        size_t incoming; // items of covenant 4's incoming offer
    } cases[] = {
        {"offerToPlayer 3 9 0 6 100", start, 0},
        {"offerToPlayer 3 -1 0 6 100", start, 0},
        {"offerToPlayer 0 99999999999 0 6 100", start, 0},
        {"offerToPlayer 3 4 5 6 100 0 6 50", {{0, 6, 50}}, 0},
        {"offerToPlayer 3 4 -1 6 100 0 0 1 0 16 1 1 4294967302 1", {}, 0},
        {"offerToPlayer 0 4 3 6 100 0 6 7 0 99 1", start, 1},
        {"updateTrade 16 5 0 1 -3 2", {{0, 6, 5}}, 0},
        {"updateTrade 4294967302 5", {{0, 6, 5}}, 0},
        {"updateTrade x y 6 z", {{0, 6, 5}, {1, 6, 0}}, 0},
        // Menus are data too: an item of no side or kind is not added.
        {"addToOffer 3 6 100", start, 0},
        {"addToOffer -1 12 2", start, 0},
        {"addToOffer 0 16 1", start, 0},
        {"addToOffer 0 0", start, 0},
        {"addItemToOffer 5 65538", start, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setOffer(start);
        // An offer kept by the covenant outlives the case that delivered it. Without this, its
        // item would be counted again in the cases that follow.
        covenant->PlayerCovenantClient::clearTradeOffer(4);
        // The table mixes two sources, and the start of the line tells them apart: the add
        // commands come from menus, the others from the server.
        if (String(c.line).find("addToOffer") == 0 || String(c.line).find("addItemToOffer") == 0)
            fromMenu(c.line);
        else
            fromServer(c.line);
        EXPECT_EQ(offer(), c.after);
        // This holds for the cases that change the offer as well, since those are server lines and
        // a rejected menu line is not sent.
        EXPECT_TRUE(sent().empty());
        const TradeOffer* kept = covenant->PlayerCovenantClient::getTradeOffer(4);
        // The slot exists even when nothing was delivered, so an absent offer appears as zero
        // items and not as null.
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->items.size(), c.incoming);
    }
}

} // namespace trade_offer_test
