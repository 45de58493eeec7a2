// The offer lines a client sends: a malformed item refuses the whole line
// before any covenant, trade partner or outstanding offer sees it. The
// offers a covenant keeps outstanding, and the answers that reach them.
#include <gtest/gtest.h>

#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

namespace {

// Counts what reaches it and keeps the last of each.
class CountingCovenant : public Covenant {
  public:
    // Replaces the base handling without calling it, so an offer is only counted and noted. A
    // missing sender is stored as index -1.
    void receiveTradeOffer(Covenant* from, const TradeOffer& offer, Entity* trader) override
    {
        ++offers;
        lastOffer = {from ? from->covenantIndex : -1, offer, trader};
    }
    // Notes the answer without acting on it, so no goods change hands. The answering covenant is
    // ignored and -1 stored in its place, which means tests can check the trader but not the
    // sender.
    void receiveTradeAnswer(Covenant*, const TradeOffer& offer, bool accepted, int, Entity* trader) override
    {
        ++answers;
        lastAnswer = {-1, offer, accepted, trader};
    }
    int offers = 0;
    int answers = 0;
    ReceivedOffer lastOffer;
    ReceivedAnswer lastAnswer;
};

// Order matters: the same items in another order count as different. Sizes are compared first so
// that the shared index stays in range for both lists. The offer type is left out, so a test that
// cares about it must check it separately.
bool sameItems(const TradeOffer& a, const TradeOffer& b)
{
    if (a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (a.items[i].side != b.items[i].side || a.items[i].kind != b.items[i].kind ||
            a.items[i].value != b.items[i].value)
            return false;
    return true;
}

class TradeOfferCommandTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = add(new CountingCovenant);
        // The player joins this covenant below, which makes it the sending side of the commands,
        // while the other covenant plays the receiver.
        own->playerControlled = true;
        other = add(new CountingCovenant);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(own->covenantIndex);
        // Covers the amounts in the well-formed lines, such as 10 gold out of 100, so a refused
        // line is down to its bad item and not to an empty purse.
        player->setStat(StatMoney, 100);
        own->influence.amounts[TransferredInfluence] = 50;
    }

    // Hands the covenant to the world and returns the same pointer with its own type, so tests can
    // read the counters. The fixture does not delete it.
    CountingCovenant* add(CountingCovenant* covenant)
    {
        world.addCovenant(covenant);
        return covenant;
    }

    // Sends the line as the fixture's player. A command from anyone else has to call
    // executeClientCommand itself.
    void run(const String& line) { game().getClientCommands().executeClientCommand(line, nullptr, player); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    CountingCovenant* own = nullptr;
    CountingCovenant* other = nullptr;
    Player* player = nullptr;
};

// Item triples a hostile client may send; each refuses its line.
struct HostileItems {
    const char* name;
    // One triple in the order side, kind, value. Note that addItem takes kind before side:
    // addItem(TradeGold, 1, 25) matches the text "1 6 25".
    String items;
};

// The arguments are counts, so each used as an index is the first one out of range: with 4
// covenants the valid indexes are 0 to 3 and the bad one is 4. Agreements pack their code in the
// low 16 bits and the covenant above them, so code 3 with covenant 4 is 3 + 4 * 65536 = 262147.
std::vector<HostileItems> hostileItems(int covenants, int levels, int quests)
{
    return {
        {"negative gold", "0 6 -500"},
        {"negative gold asked of the other side", "1 6 -500"},
        {"negative crystals", "0 8 -1"},
        {"negative influence", "0 1 -20"},
        {"side 3", "3 6 10"},
        {"a negative side", "-1 6 10"},
        {"kind 0", "0 0 10"},
        {"kind 16", "0 16 10"},
        {"route size 0", "0 9 0"},
        {"route size 6", "0 9 6"},
        {"agreement code 5", formatString("0 11 %d", 5 | (0 << 16))},
        {"agreement code 9", formatString("0 11 %d", 9 | (0 << 16))},
        {"agreement against no covenant", formatString("0 11 %d", 3 | (covenants << 16))},
        {"contact with no covenant", formatString("0 12 %d", covenants)},
        {"jump gate of no level", formatString("0 13 %d", levels)},
        {"a negative jump gate", "0 13 -1"},
        {"knowledge of no quest", formatString("0 14 %d", quests)},
        {"technology of a negative quest", "0 15 -3"},
        {"an item of no inventory group", formatString("0 7 %d", InventoryGroupIndexCount)},
    };
}

TEST_F(TradeOfferCommandTest, AMalformedOfferReachesNoCovenant)
{
    // The baseline: without one offer that arrives, the zeros expected below would also hold for a
    // command that never works.
    run(formatString("offer 0 %d 0 6 10", other->covenantIndex));
    ASSERT_EQ(other->offers, 1) << "a well-formed offer arrives";
    for (const HostileItems& c :
         hostileItems(game().getCovenants().size(), game().getWorldServices().getNumLevels(),
                      static_cast<int>(game().getQuestBoard().quests.size()))) {
        // Reset for each case, first to drop the baseline's count of 1 and then so that one
        // failing case does not make the later ones fail too.
        other->offers = 0;
        // The bad item follows a good one: the whole line goes.
        run(formatString("offer 0 %d 0 6 10 %s", other->covenantIndex, c.items.c_str()));
        EXPECT_EQ(other->offers, 0) << c.name;
    }
}

TEST_F(TradeOfferCommandTest, AMalformedAnswerLeavesTheOutstandingOffer)
{
    TradeOffer made;
    made.addItem(TradeGold, 1, 25);
    // Stored under the index of the covenant the offer is made to. It has to exist before the
    // loop, since an answer without an outstanding offer is dropped anyway and would prove nothing
    // about the bad items.
    other->setOutstandingTrade(own->covenantIndex, made, 60.0f, 4, player);
    for (const HostileItems& c :
         hostileItems(game().getCovenants().size(), game().getWorldServices().getNumLevels(),
                      static_cast<int>(game().getQuestBoard().quests.size()))) {
        for (const char* command : {"acceptOffer", "rejectOffer"}) {
            run(formatString("%s 0 %d %s", command, other->covenantIndex, c.items.c_str()));
            EXPECT_EQ(other->answers, 0) << command << ": " << c.name;
        }
    }
    // Names the stored item exactly, so its arrival shows that the refused lines left the offer in
    // place.
    run(formatString("acceptOffer 0 %d 1 6 25", other->covenantIndex));
    EXPECT_EQ(other->answers, 1) << "the well-formed answer still reaches the covenant";
}

TEST_F(TradeOfferCommandTest, NegativeGoldNeverReachesATradePartner)
{
    Player* partner = world.addPlayer(Position(1, Vector2(102.0f, 100.0f)));
    ASSERT_NE(partner, nullptr);
    partner->setStat(StatMoney, 100);
    // The link is set on both players, so each names the other as its partner before any offer is
    // sent.
    player->tradePartner = partner;
    partner->tradePartner = player;
    // Asking the partner for -60 would move 60 from this player to it.
    run("offer 0 -1 0 6 10 1 6 -60");
    EXPECT_EQ(player->tradeCount, 0);
    EXPECT_EQ(partner->tradeCount, 0);
    EXPECT_TRUE(partner->tradeOffer.items.empty());
    run("offer 0 -1 0 6 10");
    EXPECT_EQ(player->tradeCount, 1) << "a well-formed offer still updates the lists";
}

TEST_F(TradeOfferCommandTest, AnOutstandingOfferIsKeptPerCovenantAndWithdrawnWhenItsTraderChanges)
{
    const int index = own->covenantIndex;
    // Two of these lie outside the table. The middle one is a valid index with nothing stored yet,
    // and must give the same empty result.
    for (int outside : {-1, index, CovenantBase::MaxCovenants}) {
        EXPECT_EQ(other->getOutstandingTrade(outside), nullptr) << outside;
        EXPECT_FALSE(other->hasOutstandingTrade(outside)) << outside;
    }
    TradeOffer made;
    made.type = OfferDemand;
    made.addItem(TradeGold, 1, 25);
    made.addItem(TradeCrystals, 0, 10);
    other->setOutstandingTrade(index, made, 60.0f, 4, player);
    ASSERT_TRUE(other->hasOutstandingTrade(index));
    const OutstandingTrade* kept = other->getOutstandingTrade(index);
    EXPECT_TRUE(sameItems(kept->offer, made));
    // Checked by itself because sameItems does not compare types.
    EXPECT_EQ(kept->offer.type, OfferDemand);
    EXPECT_FLOAT_EQ(kept->duration, 60.0f);
    EXPECT_FLOAT_EQ(kept->timer.getTimeLeft(), 60.0f) << "the timer runs from the offer";
    EXPECT_EQ(kept->value, 4);
    EXPECT_TRUE(kept->hasTrader);
    EXPECT_EQ(kept->trader.get(), player);
    EXPECT_EQ(own->offers, 0) << "nothing to withdraw yet";

    TradeOffer smaller;
    smaller.addItem(TradeGold, 1, 5);
    other->setOutstandingTrade(index, smaller, 30.0f, 1, player);
    EXPECT_EQ(own->offers, 0) << "a new offer to the same player replaces it quietly";
    // The offer is fetched again after each change instead of through the earlier pointer, which
    // need not describe the new entry.
    EXPECT_TRUE(sameItems(other->getOutstandingTrade(index)->offer, smaller));

    Player* second = world.addPlayer(Position(1, Vector2(104.0f, 100.0f)));
    ASSERT_NE(second, nullptr);
    other->setOutstandingTrade(index, made, 60.0f, 4, second);
    ASSERT_EQ(own->offers, 1) << "the offer to the first player is withdrawn";
    EXPECT_EQ(own->lastOffer.from, other->covenantIndex);
    // A withdrawal is an ordinary trade offer without items, addressed to the player who held the
    // old offer. The receiver needs no separate message for it.
    EXPECT_TRUE(own->lastOffer.offer.items.empty());
    EXPECT_EQ(own->lastOffer.offer.type, OfferTrade);
    EXPECT_EQ(own->lastOffer.trader, player);
    EXPECT_EQ(other->getOutstandingTrade(index)->trader.get(), second);

    other->clearOutstandingTrade(own, false, second);
    EXPECT_FALSE(other->hasOutstandingTrade(index));
    EXPECT_EQ(own->offers, 1) << "cleared for the same trader without a word";

    other->setOutstandingTrade(index, made, 60.0f, 4, second);
    // No trader is passed here, so the withdrawal has to take its addressee from the stored offer.
    // The check below finds the second player there.
    other->clearOutstandingTrade(own, true, nullptr);
    EXPECT_FALSE(other->hasOutstandingTrade(index));
    ASSERT_EQ(own->offers, 2) << "a forced clear withdraws the offer";
    EXPECT_TRUE(own->lastOffer.offer.items.empty());
    EXPECT_EQ(own->lastOffer.trader, second);
    // A null covenant is accepted and does nothing, even when the clear is forced.
    other->clearOutstandingTrade(nullptr, true, nullptr);
    EXPECT_EQ(own->offers, 2);
}

TEST_F(TradeOfferCommandTest, AnAnswerReachesTheStoredOfferOnlyFromItsPlayer)
{
    run(formatString("acceptOffer 0 %d 1 6 25", other->covenantIndex));
    EXPECT_EQ(other->answers, 0) << "no offer was made";

    TradeOffer made;
    made.addItem(TradeGold, 1, 25);
    made.addItem(TradeInfluence, 0, 7);
    other->setOutstandingTrade(own->covenantIndex, made, 60.0f, 4, player);
    Player* stranger = world.addPlayer(Position(1, Vector2(104.0f, 100.0f)));
    ASSERT_NE(stranger, nullptr);
    // Puts the stranger in the same covenant as the player, so the only thing that can stop the
    // answer is that the offer names someone else.
    stranger->setCovenantIndex(own->covenantIndex);
    game().getClientCommands().executeClientCommand(formatString("acceptOffer 0 %d 1 6 25", other->covenantIndex), nullptr,
                                stranger);
    EXPECT_EQ(other->answers, 0) << "the offer was made to another player";

    // Repeats both stored items in their stored order: 25 gold on side 1, then 7 influence on side
    // 0.
    run(formatString("acceptOffer 0 %d 1 6 25 0 1 7", other->covenantIndex));
    ASSERT_EQ(other->answers, 1);
    EXPECT_TRUE(other->lastAnswer.accepted);
    EXPECT_EQ(other->lastAnswer.trader, player);

    // A rejection may leave out the items. It still reaches the covenant, but with a null trader,
    // unlike the acceptance above, which carried the player.
    run(formatString("rejectOffer 0 %d", other->covenantIndex));
    ASSERT_EQ(other->answers, 2);
    EXPECT_FALSE(other->lastAnswer.accepted);
    EXPECT_EQ(other->lastAnswer.trader, nullptr);
}

} // namespace
