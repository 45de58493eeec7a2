// The covenant ship behaviours: colony ships, attack ships, freighters,
// cruise liners and guard transfers, driven by a test covenant that hands
// out the destinations.
#include <gtest/gtest.h>

#include <deque>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorAttackPlanet.h"
#include "server/creatures/BehaviorColonize.h"
#include "server/creatures/BehaviorDeliver.h"
#include "server/creatures/BehaviorScout.h"
#include "server/creatures/BehaviorTransfer.h"

#include "../support/NotingCovenant.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Hands out the queued goals in order (none once they run out) and
// answers the guard strength it is given.
class TestCovenant : public NotingCovenant {
  public:
    // Counts each request, even one that finds the queue empty, so goalCalls shows how often a
    // behaviour asked and not how many goals it got. The default Position stands for no
    // destination.
    Position next()
    {
        ++goalCalls;
        if (goals.empty())
            return Position();
        const Position goal = goals.front();
        goals.pop_front();
        return goal;
    }
    // All the goal getters share one queue, so a test fills goals the same way for each ship role,
    // and the arguments play no part in the answer.
    Position getExplorationGoal(Entity*, const Position&) override { return next(); }
    Position getColonizeGoal(Entity*, const Position&) override { return next(); }
    Position getAttackGoal(Entity*, const Position&) override { return next(); }
    Position getGuardGoal(Entity*, const Position&) override { return next(); }
    Position getFoodFreighterGoal(Entity*, Entity*) override { return next(); }
    Position getMineralsFreighterGoal(Entity*, Entity*) override { return next(); }
    Position getGoodsFreighterGoal(Entity*, Entity*) override { return next(); }
    Position getCruiseLinerGoal(Entity*, Entity*) override { return next(); }
    Position getDiplomatGoal(Entity*, Entity*) override { return next(); }
    float getPlanetDefense(const Entity*) const override { return defense; }
    float getPlanetDefenseNeeded(const Entity*) const override { return defenseNeeded; }
    int getShipCount() const override { return ships; }

    std::deque<Position> goals;
    int goalCalls = 0;
    float defense = 0.0f;
    float defenseNeeded = 0.0f;
    // The tests pass this to getMaxShipGuards() to learn the guard limit, so it has to match what
    // getShipCount() reports.
    int ships = 10;
};

// Drives a ship behaviour by hand: a test queues goals in own, calls activate(), and lets a
// think() take the first goal. Nothing flies in between; the ship is put at its destination with
// setPosition(), and arrival is then noticed by the next think() or reported as a path event. The
// covenant own holds the ships under test, and other is the foreign side.
class BehaviorShipsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = addCovenant();
        other = addCovenant();
    }

    Game& game() { return world.game(); }
    TestCovenant* addCovenant()
    {
        auto* covenant = new TestCovenant;
        // The covenant is handed to the game, and the fixture keeps only a plain pointer. Its
        // covenantIndex is used for ships, planets and treaties after this call.
        game().getCovenants().addCovenant(covenant);
        return covenant;
    }
    static Position at(float x, float y) { return Position(1, Vector2(x, y)); }
    Actor* addPlanet(const Position& where, Covenant* owner)
    {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
        planet->setPosition(where);
        // An index of -1 means the entity was not added. The next check makes sure the monster
        // type really yields a planet, since the behaviours look for one at the goal.
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        EXPECT_TRUE(planet->isPlanet());
        // A null owner leaves the planet without a covenant, free to be colonised.
        if (owner)
            planet->setCovenantIndex(owner->covenantIndex);
        return planet;
    }
    Actor* addShip(const Position& where, Covenant* owner, int role)
    {
        auto* ship = new Actor;
        // The ship gets no monster type here, so its health is set by hand.
        ship->setMaxHealth(10);
        ship->setHealth(10);
        ship->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(ship), -1);
        ship->setCovenantIndex(owner->covenantIndex);
        ship->setCovenantRole(role);
        return ship;
    }
    // Guards of the ship (or planet), each following it.
    void addGuards(Sentient* leader, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The guards belong to own whatever covenant the leader has.
            Actor* guard = addShip(leader->getPosition(), own, ShipRoleGuard);
            leader->addFollower(guard, -1);
        }
    }
    // Compares only the start of each note, so the details after the prefix may vary. The prefix
    // "tripCompleted 5" would match a note "tripCompleted 50" too.
    static bool noted(const NotingCovenant& covenant, const String& prefix)
    {
        for (const String& note : covenant.diplomacyNotes)
            if (note.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    ServerTestWorld world;
    TestCovenant* own = nullptr;
    TestCovenant* other = nullptr;
};

TEST_F(BehaviorShipsTest, AColonyShipWhosePlanetWasTakenReactsThenPicksAgainOrFinishes)
{
    Actor* taken = addPlanet(at(500.0f, 100.0f), other);
    for (bool another : {true, false}) {
        SCOPED_TRACE(another ? "another planet is known" : "none is left");
        Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleColonyShip);
        BehaviorColonize colonize;
        colonize.setOwner(ship);
        colonize.settings.successDistance = 20.0f;
        // Both rounds share the covenant, so notes of the first round must not satisfy the check
        // in the second.
        own->diplomacyNotes.clear();
        own->goals = {taken->getPosition()};
        if (another)
            own->goals.push_back(at(900.0f, 100.0f));
        ASSERT_TRUE(colonize.shouldRun());
        colonize.activate();
        colonize.think(0.05f);
        ASSERT_TRUE(colonize.travelling);

        ship->setPosition(taken->getPosition());
        // The event reports the arrival. The ship stands on the planet, but the planet already
        // belongs to other, so the ship is neither used up nor removed.
        colonize.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
        EXPECT_EQ(taken->getCovenant(), other) << "not colonised";
        EXPECT_TRUE(own->knowsPlanet(taken));
        EXPECT_TRUE(noted(*own, "planetConquered"));
        EXPECT_FALSE(ship->isBeingRemoved());

        // The next goal is picked in this think. With (900, 100) still queued the ship travels on;
        // with an empty queue it gets the default Position, stops travelling and the behaviour may
        // end.
        colonize.think(0.05f);
        EXPECT_EQ(colonize.travelling, another);
        EXPECT_EQ(colonize.shouldContinue(), another);
    }
}

TEST_F(BehaviorShipsTest, AColonisationRemovesTheShipAndHandsItsGuardsToThePlanet)
{
    Actor* planet = addPlanet(at(500.0f, 100.0f), nullptr);
    Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleColonyShip);
    addGuards(ship, 2);
    BehaviorColonize colonize;
    colonize.setOwner(ship);
    colonize.settings.successDistance = 20.0f;
    own->goals = {planet->getPosition()};
    colonize.activate();
    colonize.think(0.05f);
    // The offset of 10 and -10 is about 14.1 units, inside the success distance of 20, so the
    // think notices the arrival without a path event.
    ship->setPosition(planet->getPosition() + Vector2(10.0f, -10.0f));
    colonize.think(0.05f);

    EXPECT_EQ(planet->getCovenant(), own);
    EXPECT_TRUE(ship->isBeingRemoved());
    EXPECT_EQ(game().countGroupMembersOfType(ship, ShipRoleGuard), 0);
    // Both guards now count for the planet and none for the ship, so they were moved over before
    // they could be lost with their leader.
    EXPECT_EQ(game().countGroupMembersOfType(planet, ShipRoleGuard), 2);
    // A ship being removed does nothing more.
    const int calls = own->goalCalls;
    // The queue is empty by now, but next() counts empty requests too, so an unchanged count means
    // the ship did not ask at all.
    colonize.think(0.05f);
    EXPECT_EQ(own->goalCalls, calls);
}

TEST_F(BehaviorShipsTest, AnAttackIsAnnouncedOncePerDestination)
{
    // The player at (100, 300) is 200 units from the ship, about 447 from the first planet and
    // about 632 from the second, all within the 1000 set here.
    ScopedValue<float> sight(gGameRules->onScreenDistance, 1000.0f);
    auto* players = addCovenant();
    players->playerControlled = true;
    TestPlayer* player = world.addPlayer(at(100.0f, 300.0f));
    ASSERT_NE(player, nullptr);
    player->setCovenant(players);
    // The announcement is meant for players, so the game must already take this covenant for
    // theirs.
    ASSERT_EQ(game().getPlayerCovenantIndex(), players->covenantIndex);
    // War with other is what lets the attack run. The treaty with the players is the plain
    // CovenantTreatyNone.
    own->setTreaty(other->covenantIndex, CovenantTreatyWar);
    own->setTreaty(players->covenantIndex, CovenantTreatyNone);
    Actor* first = addPlanet(at(500.0f, 100.0f), other);
    Actor* second = addPlanet(at(700.0f, 100.0f), other);
    Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleAttackShip);
    BehaviorAttackPlanet attack;
    attack.setOwner(ship);
    ASSERT_TRUE(attack.shouldRun());
    // The first planet is queued twice in a row, then the second, so the three picks are a new
    // destination, the same one again and another new one.
    own->goals = {first->getPosition(), first->getPosition(), second->getPosition()};
    // Counts lines sent to the player's connection, while statements counts notes kept by the
    // defending covenant. Both totals grow over the whole test and are not reset between picks.
    auto announcements = [&] {
        int count = 0;
        for (const String& line : world.connection.linesOf(player))
            count += line.find("RaceXAttackPlanetYinZ") != std::string::npos ? 1 : 0;
        return count;
    };
    auto statements = [&] {
        int count = 0;
        for (const String& note : other->diplomacyNotes)
            count += note.find("DiplomacyTextEnemyAttackingPlanet") != std::string::npos ? 1 : 0;
        return count;
    };

    attack.activate();
    attack.think(0.05f);
    ASSERT_TRUE(attack.travelling);
    ASSERT_TRUE(attack.announced);
    EXPECT_EQ(announcements(), 1);
    EXPECT_EQ(statements(), 1) << "the defender tells the players it is attacked";
    // A path event makes it pick again: the same planet is not announced
    // twice.
    attack.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    attack.think(0.05f);
    EXPECT_EQ(announcements(), 1);
    // The ship has not moved; the event alone makes the next think take the third goal. Its planet
    // differs from the one announced last, so both totals go from 1 to 2.
    attack.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
    attack.think(0.05f);
    EXPECT_EQ(announcements(), 2) << "a new destination is";
    EXPECT_EQ(statements(), 2);

    // Peace everywhere: it no longer runs.
    own->setTreaty(other->covenantIndex, CovenantTreatyPeace);
    // CovenantTreatyNone toward the players still stands, and it does not make the ship run here.
    EXPECT_FALSE(attack.shouldRun());
}

TEST_F(BehaviorShipsTest, AShipStillFollowingItsPlanetWaitsForEnoughGuards)
{
    const int most = gGameRules->getMaxShipGuards(own->ships);
    // The first case takes one guard less than the limit, which needs a limit of at least 1.
    ASSERT_GT(most, 0);
    struct Case {
        const char* name;
        float defense, needed;
        int guards;
        bool runs;
    };
    // Either condition is enough to leave. Defence 1 against a need of 2 holds the ship while it
    // has a place left for a guard; defence 2 meets the need with no guards at all; and with the
    // limit reached the ship goes although 1 is still below 2.
    const Case cases[] = {
        {"too weak, too few", 1.0f, 2.0f, most - 1, false},
        {"strong enough", 2.0f, 2.0f, 0, true},
        {"the most guards it may take", 1.0f, 2.0f, most, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Actor* home = addPlanet(at(300.0f, 300.0f), own);
        Actor* ship = addShip(home->getPosition(), own, ShipRoleScout);
        // Following the planet is what puts the ship under this rule. Ships in the other tests
        // have no leader and start at once.
        ship->setLeader(home);
        addGuards(ship, c.guards);
        own->defense = c.defense;
        own->defenseNeeded = c.needed;
        BehaviorScout scout;
        scout.setOwner(ship);
        EXPECT_EQ(scout.shouldRun(), c.runs);
        // A ship that waits has no departure to check.
        if (!c.runs)
            continue;
        own->goals = {at(800.0f, 800.0f)};
        scout.activate();
        scout.think(0.05f);
        EXPECT_EQ(ship->getLeader(false), nullptr) << "it leaves its planet";
        // The strength noted at departure is the covenant's planet defence as a whole number, so 2
        // in the second case and 1 in the third.
        EXPECT_EQ(ship->getStat(StatInitialGroupStrength), static_cast<int>(c.defense));
    }
}

TEST_F(BehaviorShipsTest, AFoodFreighterAtAForeignPlanetKeepsItsCargoAndStays)
{
    ScopedValue<int> food(gGameRules->foodPerFreighter, 40);
    Actor* foreign = addPlanet(at(500.0f, 100.0f), other);
    Actor* home = addPlanet(at(800.0f, 100.0f), own);
    Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleFoodFreighter);
    BehaviorDeliver deliver;
    deliver.setOwner(ship);
    deliver.settings.successDistance = 20.0f;
    // The foreign planet comes first, so the freighter has to pass it with its cargo before it
    // reaches its own.
    own->goals = {foreign->getPosition(), home->getPosition()};
    ASSERT_TRUE(deliver.shouldRun());
    deliver.activate();
    deliver.think(0.05f);
    ship->setPosition(foreign->getPosition());
    // One think notices the arrival, leaves the food aboard and takes the next goal, so the ship
    // is already travelling again when it returns.
    deliver.think(0.05f);
    EXPECT_EQ(foreign->getStat(StatFood), 0);
    EXPECT_FALSE(ship->isBeingRemoved());
    EXPECT_TRUE(deliver.travelling) << "off to the next destination";
    EXPECT_TRUE(deliver.shouldContinue());

    ship->setPosition(home->getPosition());
    deliver.think(0.05f);
    // The full load of 40 arrives, so the stop at the foreign planet cost nothing. Only a
    // completed delivery removes the ship.
    EXPECT_EQ(home->getStat(StatFood), 40);
    EXPECT_TRUE(ship->isBeingRemoved());
    EXPECT_TRUE(noted(*own, "tripCompleted 5"));
}

TEST_F(BehaviorShipsTest, ACruiseLinerPaysBothCovenantsAndTwiceWhenTheyAreOne)
{
    // With a base of 100, 10 per level and level 3, the fare comes to 120: 100 plus 10 for each of
    // the two levels above the first.
    ScopedValue<float> base(gGameRules->moneyPerCruiseLinerBase, 100.0f);
    ScopedValue<float> perLevel(gGameRules->moneyPerCruiseLinerPerLevel, 10.0f);
    own->level = 3;
    for (bool foreign : {true, false}) {
        SCOPED_TRACE(foreign ? "a foreign planet" : "its own planet");
        TestCovenant* host = foreign ? other : own;
        // The covenants live on through both rounds, so their money starts at 0 each time and the
        // sums below are those of a single trip.
        own->setStat(CovenantStatMoney, 0);
        other->setStat(CovenantStatMoney, 0);
        // A goal is only a position, so the planet of the second round stands 300 units from the
        // first and the two cannot be confused.
        Actor* planet = addPlanet(at(500.0f, foreign ? 100.0f : 400.0f), host);
        Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleCruiseLiner);
        BehaviorDeliver deliver;
        deliver.setOwner(ship);
        own->goals = {planet->getPosition()};
        deliver.activate();
        deliver.think(0.05f);
        ship->setPosition(planet->getPosition());
        deliver.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
        // Traveller and host each receive 120. When own is both, the two payments add up to 240
        // and other gets nothing.
        EXPECT_EQ(own->getStat(CovenantStatMoney), foreign ? 120 : 240);
        EXPECT_EQ(other->getStat(CovenantStatMoney), foreign ? 120 : 0);
        EXPECT_TRUE(ship->isBeingRemoved());
    }
}

TEST_F(BehaviorShipsTest, AGuardTransferToAFullPlanetChangesNothing)
{
    const int most = gGameRules->getMaxShipGuards(own->ships);
    ASSERT_GT(most, 0);
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full" : "short of guards");
        Actor* planet = addPlanet(at(500.0f, full ? 100.0f : 400.0f), own);
        // One guard below the limit leaves exactly one place, which the arriving ship takes.
        addGuards(planet, full ? most : most - 1);
        Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleGuardTransfer);
        BehaviorTransfer transfer;
        transfer.setOwner(ship);
        own->goals = {planet->getPosition()};
        ASSERT_TRUE(transfer.shouldRun());
        transfer.activate();
        transfer.think(0.05f);
        ship->setPosition(planet->getPosition());
        transfer.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
        // Where there is room the ship becomes a guard and follows the planet. At a full planet
        // both role and leader stay as they were, so the ship still counts as a transfer and may
        // run again.
        EXPECT_EQ(ship->covenantRole, full ? ShipRoleGuardTransfer : ShipRoleGuard);
        EXPECT_EQ(ship->getLeader(false), full ? nullptr : planet);
        EXPECT_EQ(transfer.shouldRun(), full) << "a guard is no transfer any more";
    }
}

TEST_F(BehaviorShipsTest, AStuckShipGivesUpItsDestinationOnTheTwentyFirstStillThink)
{
    Actor* ship = addShip(at(100.0f, 100.0f), own, ShipRoleScout);
    BehaviorScout scout;
    scout.setOwner(ship);
    // The second goal gives the ship somewhere to turn once it drops the first.
    own->goals = {at(900.0f, 900.0f), at(900.0f, 100.0f)};
    scout.activate();
    scout.think(0.05f);
    ASSERT_EQ(own->goalCalls, 1);
    // The test world does not move it and gives it no goal on an active
    // level.
    ship->stopMoving(true);
    // The first 20 thinks without movement are tolerated, so the ship keeps its goal and goalCalls
    // stays at 1. The world's clock is not advanced here; only the calls to think() pass.
    for (int think = 0; think < 20; ++think)
        scout.think(0.05f);
    EXPECT_EQ(own->goalCalls, 1);
    scout.think(0.05f);
    EXPECT_EQ(own->goalCalls, 2) << "the 21st still think gives up and picks again";
}

} // namespace
