// The offer lines a client sends: a malformed item refuses the whole line
// before any covenant, trade partner or outstanding offer sees it.
#include <gtest/gtest.h>

#include "server/game/Covenant.h"
#include "server/game/Game.h"
#include "server/game/Player.h"

#include "../support/ServerTestWorld.h"

namespace {

// Counts what reaches it.
class CountingCovenant : public Covenant {
  public:
    void receiveTradeOffer(Covenant*, const TradeOffer&, Entity*) override { ++offers; }
    void receiveTradeAnswer(Covenant*, const TradeOffer&, bool, int, Entity*) override { ++answers; }
    int offers = 0;
    int answers = 0;
};

class TradeOfferCommandTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = add(new CountingCovenant);
        own->playerControlled = true;
        other = add(new CountingCovenant);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(own->covenantIndex);
        player->setStat(StatMoney, 100);
        own->influence.amounts[TransferredInfluence] = 50;
    }

    CountingCovenant* add(CountingCovenant* covenant)
    {
        game().addCovenant(covenant);
        game().numCovenants = game().getNumCovenants();
        return covenant;
    }

    void run(const String& line) { game().executeClientCommand(line, nullptr, player); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    CountingCovenant* own = nullptr;
    CountingCovenant* other = nullptr;
    Player* player = nullptr;
};

// Item triples a hostile client may send; each refuses its line.
struct HostileItems {
    const char* name;
    String items;
};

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
    run(formatString("offer 0 %d 0 6 10", other->covenantIndex));
    ASSERT_EQ(other->offers, 1) << "a well-formed offer arrives";
    for (const HostileItems& c : hostileItems(game().getNumCovenants(), game().getNumLevels(),
                                              static_cast<int>(game().quests.size()))) {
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
    other->setOutstandingTrade(own->covenantIndex, made, 60.0f, 4, player);
    for (const HostileItems& c : hostileItems(game().getNumCovenants(), game().getNumLevels(),
                                              static_cast<int>(game().quests.size()))) {
        for (const char* command : {"acceptOffer", "rejectOffer"}) {
            run(formatString("%s 0 %d %s", command, other->covenantIndex, c.items.c_str()));
            EXPECT_EQ(other->answers, 0) << command << ": " << c.name;
        }
    }
    run(formatString("acceptOffer 0 %d 1 6 25", other->covenantIndex));
    EXPECT_EQ(other->answers, 1) << "the well-formed answer still reaches the covenant";
}

TEST_F(TradeOfferCommandTest, NegativeGoldNeverReachesATradePartner)
{
    Player* partner = world.addPlayer(Position(1, Vector2(102.0f, 100.0f)));
    ASSERT_NE(partner, nullptr);
    partner->setStat(StatMoney, 100);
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

} // namespace
