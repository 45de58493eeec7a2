// The server covenant's turn: lifestone regeneration and its warnings, the
// statistics its crew and relics give it, guards and their items, its
// powers and the crystal upkeep of a tax period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// A covenant whose leader is whatever entity the test stores in the field, null until one is set.
// The upkeep tests use it to make a test player the leader.
class TurnCovenant : public Covenant {
  public:
    Entity* getLeader() const override { return leader; }
    Entity* leader = nullptr;
};

// Builds a fresh world for each test with two covenants of different races. The helpers put
// stones, monsters and guards on the side of own, while other serves mainly as a trade partner.
class CovenantTurnTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = addCovenant();
        other = addCovenant();
        own->setDefinition("RaceMeravin");
        other->setDefinition("RaceHraskeld");
        own->position = Position(1, Vector2(1000.0f, 1000.0f));
    }
    Game& game() { return world.game(); }
    TurnCovenant* addCovenant() { return world.addCovenant<TurnCovenant>(); }
    // Puts the stone in the entity table before handing it to the covenant. Failures are reported
    // with EXPECT_NE because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a pointer.
    Entity* addLifestone(int maxHealth, int health)
    {
        auto* stone = new Entity;
        stone->setPosition(own->position);
        stone->setMaxHealth(maxHealth);
        stone->setHealth(health);
        EXPECT_NE(game().getEntityTable().addEntity(stone), -1);
        own->setLifestone(stone);
        return stone;
    }
    Actor* addMonster(const char* typeName = "MonsterMothDrifter")
    {
        auto* actor = new Actor;
        actor->setMonsterType(gGameRules->findMonsterType(typeName), 1, false);
        actor->setPosition(own->position);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    Inventory& house() { return *static_cast<Inventory*>(own->inventory); }
    // A guard item of that value in house slot i, its guard standing.
    Actor* placeGuard(int i, int value)
    {
        auto* item = new ItemBase;
        // The monster entry is what makes this item a guard item; an item without a source entry
        // counts as ordinary in the upkeep tests.
        item->setSourceEntry(gDatabase->findEntry("MonsterMothDrifter"));
        item->cachedValue = value;
        // For a guard item this count is not a pile of items: a turn writes the living guard's
        // health into it.
        item->stackCount = 1000000;
        house().setItem(InventoryGroupIndexHouse, i, item);
        own->spawnGuard(item, i);
        // Callers compare the result with null, so a guard that failed to spawn shows up in the
        // test itself.
        return own->getGuard(i);
    }
    // The players' covenant, its player the leader.
    TestPlayer* makePlayersCovenant()
    {
        own->playerControlled = true;
        TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        EXPECT_NE(player, nullptr);
        // Messages about upkeep are looked for among this player's lines, so the leader has to be
        // set before any upkeep is paid.
        own->leader = player;
        return player;
    }
    int linesWith(const Player* player, const char* text) { return world.connection.linesWith(player, text); }
    // Counts matching lines received by the first player of the roster only, so a message sent to
    // everyone counts once. A player must have been added to the world before this is called.
    int broadcastsWith(const char* text)
    {
        const auto& lines = world.connection.linesOf(playerRoster()->getPlayer(0));
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [text](const String& line) {
            return line.find(text) != String::npos;
        }));
    }

    ServerTestWorld world;
    TurnCovenant* own = nullptr;
    TurnCovenant* other = nullptr;
};

TEST_F(CovenantTurnTest, TheLifestoneRegainsHealthRoundedAtRandomAndAtHalfSpeedBelowHalf)
{
    Entity* stone = addLifestone(1000, 900);
    // A regeneration of 60 means 60 points a minute, or one a second. Half a second is therefore
    // worth 0.5 points at 900 of 1000 health, and 0.25 points at 400, where the speed is halved.
    own->lifestoneRegen = 60;
    struct Case {
        int health;
        float meanGain; // per half second
    };
    for (const Case& c : {Case{900, 0.5f}, Case{400, 0.25f}}) {
        SCOPED_TRACE(c.health);
        // With 2000 trials the standard error of the mean is about 0.011 for a chance of one half,
        // so the tolerance of 0.05 leaves more than four standard errors before chance alone fails
        // the test.
        const int trials = 2000;
        int gained = 0;
        for (int i = 0; i < trials; ++i) {
            // Health goes back to the starting value each time, so earlier gains cannot add up and
            // carry the stone across the halfway mark.
            stone->setHealth(c.health);
            own->think(0.5f);
            const int gain = stone->getHealth() - c.health;
            // A fraction below one point is rounded at random to nothing or to one whole point, so
            // a single turn can never show 0.5; only the average does.
            ASSERT_TRUE(gain == 0 || gain == 1) << gain;
            gained += gain;
        }
        EXPECT_NEAR(static_cast<float>(gained) / trials, c.meanGain, 0.05f);
    }
    stone->setHealth(1000);
    // A whole minute would be worth 60 points, which a stone already at its maximum must not
    // receive.
    own->think(60.0f);
    EXPECT_EQ(stone->getHealth(), 1000) << "never above the maximum";
}

TEST_F(CovenantTurnTest, EachFallIsWarnedOnceUntilTheHealthClimbsBackAboveItsMark)
{
    Entity* stone = addLifestone(1000, 1000);
    // Without regeneration, and with turns of zero seconds below, the health a step sets is the
    // health the turn judges.
    own->lifestoneRegen = 0;
    // The news reaches the players in the world.
    const TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    struct Step {
        float fraction;
        const char* warning; // null: none
    };
    // The two warnings are armed separately. The climb to 0.35 arms the danger warning again, so
    // 0.24 repeats it, but the threatened warning stays silent until the stone has been at 0.56.
    // The order of the steps matters, since each depends on what earlier ones armed or used up.
    const Step steps[] = {
        {0.60f, nullptr}, {0.45f, "CovenantsLifestoneIsThreatened"},
        {0.40f, nullptr}, {0.20f, "CovenantsLifestoneInDanger"},
        {0.28f, nullptr}, {0.20f, nullptr}, // not back above 0.30 in between
        {0.35f, nullptr}, {0.24f, "CovenantsLifestoneInDanger"},
        {0.56f, nullptr}, {0.49f, "CovenantsLifestoneIsThreatened"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.fraction);
        // Old lines are dropped so that the counts below belong to this step alone.
        world.connection.clear();
        // Adding one half rounds to the nearest point; a plain cast could lose one when the
        // product lands just under a whole number.
        stone->setHealth(static_cast<int>(step.fraction * 1000.0f + 0.5f));
        own->think(0.0f);
        const int threatened = broadcastsWith("CovenantsLifestoneIsThreatened");
        const int danger = broadcastsWith("CovenantsLifestoneInDanger");
        // The sum also catches the wrong warning being sent along with the right one.
        EXPECT_EQ(threatened + danger, step.warning ? 1 : 0);
        if (step.warning) {
            EXPECT_EQ(broadcastsWith(step.warning), 1);
            EXPECT_EQ(broadcastsWith(game().getCovenantName(own->covenantIndex).c_str()), 1)
                << "the covenant is named";
        }
    }
}

TEST_F(CovenantTurnTest, TheLifestoneTakesItsStrengthFromTheStrongestCrewMember)
{
    // The stone starts with 500 health and the regeneration at 7, so the zeros below can only come
    // from the recalculation.
    Entity* stone = addLifestone(500, 500);
    own->lifestoneRegen = 7;
    own->recalculateStats();
    EXPECT_EQ(stone->getMaxHealth(), 0) << "no recruits, no hero";
    EXPECT_EQ(own->lifestoneRegen, 0);

    Actor* weak = addMonster();
    Actor* strong = addMonster();
    weak->setMaxHealth(100);
    strong->setMaxHealth(300);
    strong->setStat(StatArmor, 12);
    strong->setStat(StatDefense, 10);
    // The weaker monster gets the fire resistance on purpose: the bonus takes the best value for
    // each statistic, not all values from one strongest member.
    weak->setStat(StatResistanceFire, 25);
    own->addRecruit(weak);
    own->addRecruit(strong);
    // The maxima are set again after recruiting, so the sums below hold whatever joining did to
    // them.
    weak->setMaxHealth(100);
    strong->setMaxHealth(300);
    own->recalculateStats();
    const CovenantDefinition& def = *own->definition;
    // The maximum comes from the whole crew, 100 + 300 = 400, and is rounded down. The
    // regeneration comes from the strongest member alone, 300, and is rounded up.
    EXPECT_EQ(stone->getMaxHealth(), static_cast<int>(std::floor(400.0f * def.lifestoneHealthMult)));
    EXPECT_EQ(own->lifestoneRegen, static_cast<int>(std::ceil(300.0f * def.lifestoneRegenMult)));
    EXPECT_EQ(own->getLifestoneStatBonus(stone, StatArmor), strong->getStat(StatArmor));
    // Armor passes to the stone in full, defense at three quarters and truncated: a defense of 10
    // gives 7.
    EXPECT_EQ(own->getLifestoneStatBonus(stone, StatDefense),
              static_cast<int>(strong->getStat(StatDefense) * 0.75f));
    EXPECT_EQ(own->getLifestoneStatBonus(stone, StatResistanceFire),
              std::max(weak->getStat(StatResistanceFire), strong->getStat(StatResistanceFire)));

    // What an attacker meets is the stone's own statistics: the covenant's
    // defences, and nothing for any other of its objects.
    EXPECT_EQ(stone->getStat(StatArmor), strong->getStat(StatArmor));
    // Rules out the comparison above holding merely because both sides are zero.
    EXPECT_GT(stone->getStat(StatArmor), 0);
    EXPECT_EQ(stone->getStat(StatDefense), own->getLifestoneStatBonus(stone, StatDefense));
    EXPECT_EQ(stone->getStat(StatResistanceFire), own->getLifestoneStatBonus(stone, StatResistanceFire));
    // An entity that bears the covenant's index but is not its lifestone, which shows that the
    // index alone earns no bonus.
    Entity crate;
    crate.setCovenantIndex(own->covenantIndex);
    EXPECT_EQ(crate.getStat(StatArmor), 0);
}

TEST_F(CovenantTurnTest, RelicsMultiplyTheCovenantMultipliers)
{
    for (int slot : {4, 6}) {
        auto* relic = new ItemBase;
        // One is neutral in a product, so each relic changes taxes only: 2.0 times 1.5 gives the
        // 3.0 expected below, and influence stays at 1.0.
        std::fill(std::begin(relic->covenantMultipliers), std::end(relic->covenantMultipliers), 1.0f);
        relic->covenantMultipliers[CovenantMultiplierTypeTaxes] = slot == 4 ? 2.0f : 1.5f;
        house().setItem(InventoryGroupIndexHouse, slot, relic);
    }
    own->recalculateStats();
    EXPECT_FLOAT_EQ(own->getCovenantMultiplier(CovenantMultiplierTypeTaxes), 3.0f);
    EXPECT_FLOAT_EQ(own->getCovenantMultiplier(CovenantMultiplierTypeInfluence), 1.0f);
    // Taking an item out of the inventory hands it to the caller, so the test deletes it.
    delete house().removeItem(InventoryGroupIndexHouse, 4);
    delete house().removeItem(InventoryGroupIndexHouse, 6);
    own->recalculateStats();
    EXPECT_FLOAT_EQ(own->getCovenantMultiplier(CovenantMultiplierTypeTaxes), 1.0f) << "no relic";
}

TEST_F(CovenantTurnTest, ADeadGuardsItemBreaksOnTheNextTurnAndALiveOneCarriesItsHealth)
{
    Actor* guard = placeGuard(0, 100);
    ASSERT_NE(guard, nullptr);
    // The pointer stays usable after the guard's death because the item breaks in its slot instead
    // of being removed.
    ItemBase* item = house().getItem(InventoryGroupIndexHouse, 0);
    guard->setHealth(37);
    own->think(0.05f);
    EXPECT_FALSE(item->isBroken());
    EXPECT_EQ(item->stackCount, 37);

    own->recalculateStats();
    const int costsWithGuard = own->getGuardCosts();
    own->killGuard(0);
    // The death alone is not what the test relies on: the turn after it breaks the item and brings
    // the guard costs to zero.
    own->think(0.05f);
    EXPECT_TRUE(item->isBroken());
    EXPECT_LE(own->getGuardCosts(), costsWithGuard);
    EXPECT_EQ(own->getGuardCosts(), 0) << "the broken item costs nothing from this turn on";
}

TEST_F(CovenantTurnTest, TheTurnSetsThePowersAndTheInfluenceStatistic)
{
    Actor* crew = addMonster();
    own->addRecruit(crew);
    // Level 3 with 50 of 100 experience counts as 3.5, whose square 12.25 becomes 12.
    crew->setStat(StatLevel, 3);
    crew->setStat(StatXp, 50);
    crew->setStat(StatXpNeeded, 100);
    EXPECT_EQ(Covenant::getEntityPeoplePower(crew), 12) << "3.5 squared, truncated";
    own->influence.add(WorldInfluence, 40);
    own->setStat(CovenantStatMoney, 250);
    Entity* stone = addLifestone(80, 30);
    own->lifestoneRegen = 0;
    own->think(0.0f);
    EXPECT_EQ(own->getStat(CovenantStatAbsoluteInfluence), 40);
    // The stone's values are read back after the turn; with the figures given they come to 30 + 80
    // = 110.
    EXPECT_EQ(own->getPower(CovenantPowerLifestone), stone->getHealth() + stone->getMaxHealth());
    // People and items are checked as lower bounds, because the power may include more than this
    // one recruit and the 250 in money.
    EXPECT_GE(own->getPower(CovenantPowerPeople), 12);
    EXPECT_GE(own->getPower(CovenantPowerItems), 250);

    own->destroy(nullptr, false, false);
    // Money is raised after the destruction, so a turn that still ran would show it in the items
    // power. Zero means that neither the old 250 nor the new 999 counts.
    own->setStat(CovenantStatMoney, 999);
    own->think(0.0f);
    EXPECT_EQ(own->getPower(CovenantPowerItems), 0) << "a destroyed covenant has no turn";
}

TEST_F(CovenantTurnTest, TheBestRouteIsTheOneThatBringsTheMost)
{
    // Without any route the index is -1.
    EXPECT_EQ(own->getBestTradeRouteIndex(), -1);
    TurnCovenant* third = addCovenant();
    third->setDefinition("RaceOphiran");
    for (Covenant* c : {other, third})
        c->influence.add(WorldInfluence, 5000);
    own->influence.add(WorldInfluence, 5000);
    Time opened = game().getClock().getGameTime();
    // Both routes open at the same moment, five hours back in game time, and all three covenants
    // have equal influence, so the routes differ only in partner and type.
    opened.addSeconds(-5.0f * 3600.0f);
    own->setTradeRoute(other->covenantIndex, TradeRouteSmall, opened);
    own->setTradeRoute(third->covenantIndex, TradeRouteHuge, opened);
    const int small = own->getTradeRouteIncomeWith(other->covenantIndex);
    const int huge = own->getTradeRouteIncomeWith(third->covenantIndex);
    // The expected winner follows from the two incomes just read, so the test does not assume that
    // the larger type pays more.
    EXPECT_EQ(own->getBestTradeRouteIndex(), huge > small ? third->covenantIndex : other->covenantIndex);
}

// The upkeep of a tax period, with no taxes coming in.
class CrystalUpkeepTest : public CovenantTurnTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, since it creates the covenant that the player is made
        // leader of.
        CovenantTurnTest::SetUp();
        player = makePlayersCovenant();
    }
    // Sets the cost directly, so an upkeep of 10 must show as an income of -10. A later
    // recalculation replaces the figure, which is why the tests place their guards before calling
    // this.
    void setUpkeep(int upkeep)
    {
        own->setStat(CovenantStatGuardCosts, upkeep);
        ASSERT_EQ(own->getIncome(), -upkeep) << "the test expects no taxes";
    }
    TestPlayer* player = nullptr;
};

TEST_F(CrystalUpkeepTest, ACovenantThatCanPayIsWarnedWhenItRunsLow)
{
    struct Case {
        int money;
        bool warned;
        int after;
    };
    // What remains after paying decides the warning: 25 leaves 15 and 30 leaves 20, both warned,
    // while 35 leaves 25 and is not. A remainder of exactly twice the upkeep still warns.
    for (const Case& c : {Case{25, true, 15}, Case{35, false, 25}, Case{30, true, 20}}) {
        SCOPED_TRACE(c.money);
        world.connection.clear();
        setUpkeep(10);
        own->setStat(CovenantStatMoney, c.money);
        own->payCrystalUpkeep();
        EXPECT_EQ(own->getStat(CovenantStatMoney), c.after);
        EXPECT_EQ(linesWith(player, "RunningLowOnCrystals"), c.warned ? 1 : 0);
    }
}

TEST_F(CrystalUpkeepTest, ACovenantThatCannotPaySellsItsMostValuableGuardFirst)
{
    // With both ends of the selling range at one half, the price is fixed: a guard worth 100
    // brings 50.
    ScopedValue<float> maxSell(gGameRules->maxSellPercent, 0.5f);
    ScopedValue<float> minSell(gGameRules->minSellPercent, 0.5f);
    // The cheaper guard stands in the earlier slot, so selling simply the first one found would
    // fail the test.
    ASSERT_NE(placeGuard(1, 40), nullptr);
    ASSERT_NE(placeGuard(2, 100), nullptr);
    setUpkeep(10);
    // Money of 5 against an upkeep of 10 forces a sale, and the 50 it brings is enough to stop
    // there.
    own->setStat(CovenantStatMoney, 5);
    own->payCrystalUpkeep();
    EXPECT_EQ(own->getGuard(2), nullptr) << "the guard of value 100 went";
    EXPECT_EQ(house().getItem(InventoryGroupIndexHouse, 2), nullptr);
    EXPECT_NE(own->getGuard(1), nullptr) << "one sale was enough";
    EXPECT_EQ(linesWith(player, "RanOutOfCrystalsHadToSellXGuard"), 1);
    // 5 + 50 for the guard, then the upkeep that remains once the stats
    // were recalculated.
    EXPECT_EQ(own->getStat(CovenantStatMoney), 55 + own->getIncome());
}

// No guard stands: a guard item the leader carries goes next, never an
// ordinary item, however much it is worth.
TEST_F(CrystalUpkeepTest, WithoutAGuardStandingAGuardItemTheLeaderCarriesIsSold)
{
    ScopedValue<float> maxSell(gGameRules->maxSellPercent, 0.5f);
    ScopedValue<float> minSell(gGameRules->minSellPercent, 0.5f);
    Inventory* carried = player->getInventory();
    ASSERT_NE(carried, nullptr);
    // The bag needs its slots before items can be put into them.
    carried->setInventorySize(InventoryGroupIndexBag1, 4);
    auto* ordinary = new ItemBase;
    // The ordinary item is worth more and lies in the earlier slot, so a choice by value or by
    // position alone would take the wrong one.
    ordinary->cachedValue = 500;
    auto* guardItem = new ItemBase;
    guardItem->setSourceEntry(gDatabase->findEntry("MonsterMothDrifter"));
    guardItem->cachedValue = 100;
    carried->setItem(InventoryGroupIndexBag1, 0, ordinary);
    carried->setItem(InventoryGroupIndexBag1, 1, guardItem);
    // Makes sure the item really is in the slot, so that finding the slot empty later proves a
    // sale.
    ASSERT_EQ(carried->getItem(InventoryGroupIndexBag1, 1), guardItem);
    setUpkeep(10);
    own->setStat(CovenantStatMoney, 5);
    own->payCrystalUpkeep();
    EXPECT_EQ(carried->getItem(InventoryGroupIndexBag1, 1), nullptr) << "the guard item went";
    EXPECT_EQ(carried->getItem(InventoryGroupIndexBag1, 0), ordinary) << "the ordinary item stays";
    EXPECT_EQ(linesWith(player, "RanOutOfCrystalsHadToSellGuardFromIinv"), 1);
    // Selling a carried item and selling a standing guard have separate messages, and only the
    // first may appear.
    EXPECT_EQ(linesWith(player, "RanOutOfCrystalsHadToSellXGuard"), 0);
    // 5 + 50 for the item, then what the recalculated costs leave to pay.
    EXPECT_EQ(own->getStat(CovenantStatMoney), 55 + own->getIncome());
}

TEST_F(CrystalUpkeepTest, WithoutGuardsToSellTheBestTradeRouteEnds)
{
    // The route is set on both covenants, because each is asked for its own record below and
    // ending it must clear both.
    own->setTradeRoute(other->covenantIndex, TradeRouteSmall, game().getClock().getGameTime());
    other->setTradeRoute(own->covenantIndex, TradeRouteSmall, game().getClock().getGameTime());
    setUpkeep(10);
    own->setStat(CovenantStatMoney, 3);
    own->payCrystalUpkeep();
    EXPECT_EQ(own->getTradeRoute(other->covenantIndex), TradeRouteNone);
    EXPECT_EQ(other->getTradeRoute(own->covenantIndex), TradeRouteNone);
    EXPECT_EQ(linesWith(player, "RanOutOfCrystalsHadToCancelTradeRoute"), 1);
    // Ending the route brings in no money, so the whole upkeep is still charged: 3 - 10 = -7.
    EXPECT_EQ(own->getStat(CovenantStatMoney), -7) << "nothing else to sell: the debt stays";
}

TEST_F(CrystalUpkeepTest, WithNothingToSellTheCovenantEndsInDebt)
{
    setUpkeep(10);
    own->setStat(CovenantStatMoney, 4);
    own->payCrystalUpkeep();
    // The upkeep is taken in full even when it cannot be covered: 4 - 10 = -6, not a stop at zero.
    EXPECT_EQ(own->getStat(CovenantStatMoney), -6);
    // The low-crystals warning belongs to covenants that could pay; one that ends in debt does not
    // get it.
    EXPECT_EQ(linesWith(player, "RunningLowOnCrystals"), 0);
}

} // namespace
