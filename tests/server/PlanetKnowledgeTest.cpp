// What a computer-run covenant learns of the galaxy and where it sends its
// ships: visited cells, seen planets, the unexplored-cell search by rings
// and through connectors, the first visit of a level, and the colonize,
// attack and freighter goals.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorScout.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "RelationTestWorld.h"

namespace {

// The fixture writes planets, travelling ships and remembered planets straight into the game and
// into actor, so a test can ask actor for a goal or a memory without running the ships or the
// clock. The covenants actor, other and players, the player and def are not declared here and come
// from RelationTest.
class PlanetKnowledgeTest : public RelationTest {
  protected:
    // The type is set before the planet enters the entity table, and the isPlanet check depends on
    // it. A null owner leaves the covenant index untouched, which the tests use for a free planet.
    Actor* addPlanet(const Position& where, Covenant* owner)
    {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
        planet->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        EXPECT_TRUE(planet->isPlanet());
        if (owner)
            planet->setCovenantIndex(owner->covenantIndex);
        return planet;
    }
    // A ship of the role that is on its way to goal.
    Actor* addTravellingShip(int role, const Position& goal)
    {
        auto* ship = new Actor;
        ship->setMaxHealth(10);
        ship->setHealth(10);
        ship->setPosition(Position(1, Vector2(10.0f, 10.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(ship), -1);
        ship->setCovenantIndex(actor->covenantIndex);
        ship->setCovenantRole(role);
        // Every role gets the same scout behaviour. What separates a colony ship from a scout here
        // is only the covenant role set above.
        auto* travel = new BehaviorScout;
        travel->setOwner(ship);
        // Set by hand, these two fields make the ship count as under way to goal. The goal
        // searches then leave that destination to it and offer the next best one to others.
        travel->travelling = true;
        travel->destination = goal;
        ship->behaviors.push_back(travel);
        return ship;
    }
    // The entries are held by unique_ptr, so the returned reference stays valid when later calls
    // make the list grow. The order of the calls matters, since it decides between entries that
    // are otherwise equal.
    PlanetKnowledge& know(const Position& where, int owner, float value, float seenSeconds)
    {
        actor->planetKnowledge.push_back(std::make_unique<PlanetKnowledge>());
        PlanetKnowledge& known = *actor->planetKnowledge.back();
        known.position = where;
        known.owner = owner;
        known.value = value;
        known.seenAt.setSeconds(seenSeconds);
        return known;
    }
    // With level 0 included, no level is left for the cell search or the connector search, so an
    // exploration goal can only come from the remembered planets.
    void exploreEveryLevel()
    {
        for (int level = 0; level < gWorld->getNumLevels(); ++level)
            actor->markLevelExplored(level);
    }
    static Position at(float x, float y) { return Position(1, Vector2(x, y)); }
    // The shipped level of 4 x 4 blocks of 64 units, every cell centre
    // inside its bounds.
    void useLevelGrid()
    {
        // A failed ASSERT leaves only this helper and the calling test goes on, so a changed rule
        // file shows up here first and the coordinates in the test then fail as well.
        ASSERT_EQ(gGameRules->blocksPerLevelX, 4);
        ASSERT_EQ(gGameRules->blocksPerLevelY, 4);
        ASSERT_FLOAT_EQ(gGameRules->blockWidth, 64.0f);
        // The blocks span 4 x 64 = 256 units, with cell centres at 32, 96, 160 and 224. A corner
        // centre such as (224, 224) lies 96 from the middle on both axes, about 135.8 in a
        // straight line, which is just under 140.
        ASSERT_GT(gGameRules->outOfLevelDistance, 140.0f);
        // A planet in the far corner that no visit here sees keeps level 1
        // from counting as fully known.
        addPlanet(at(240.0f, 240.0f), nullptr);
    }
};

// ---- Visits and sightings ----

TEST_F(PlanetKnowledgeTest, ASecondVisitChangesOnlyTheSightings)
{
    useLevelGrid();
    Actor* planet = addPlanet(at(100.0f, 100.0f), other);
    // The treaty must start as unknown, otherwise the peace expected below would not prove that
    // seeing the planet made the contact.
    setBothWays(actor, other, CovenantTreatyUnknown);
    // Both (110, 90) and the planet at (100, 100) fall into cell (1, 1), because 64 to 128 is the
    // second block on each axis.
    actor->onPositionVisited(at(110.0f, 90.0f));
    ASSERT_EQ(actor->planetKnowledge.size(), 1u);
    // This is a copy by value. The second visit rewrites the entry in place, so a reference would
    // end up being compared with itself.
    const PlanetKnowledge first = *actor->planetKnowledge[0];
    EXPECT_EQ(first.owner, other->covenantIndex);
    EXPECT_TRUE(actor->isInterestedInPlanet(planet));
    EXPECT_TRUE(actor->knowsPlanet(planet));
    EXPECT_TRUE(actor->isCellExplored(1, World::makeBlockIndex(1, 1)));
    EXPECT_FALSE(actor->isCellExplored(1, World::makeBlockIndex(2, 1)));
    ASSERT_GT(actor->levelsSeen.size(), 1u);
    EXPECT_TRUE(actor->levelsSeen[1]);
    EXPECT_EQ(actor->getTreaty(other), CovenantTreatyPeace) << "the owner was met";
    const Array<BitArray> cells = actor->exploredCells;
    const BitArray seen = actor->levelsSeen;
    const BitArray explored = actor->levelsExplored;

    // Without this step both sightings would carry the same time and the strict comparison at the
    // end would fail.
    game().getClock().getGameTime().addSeconds(30.0f);
    planet->setCovenantIndex(-1);
    // The second visit stands at another point of the same cell, so no new cell or level bit may
    // appear, while the lost owner must be noticed.
    actor->onPositionVisited(at(100.0f, 100.0f));
    EXPECT_EQ(actor->exploredCells, cells);
    EXPECT_EQ(actor->levelsSeen, seen);
    EXPECT_EQ(actor->levelsExplored, explored);
    ASSERT_EQ(actor->planetKnowledge.size(), 1u) << "the same planet, not a new entry";
    EXPECT_EQ(actor->planetKnowledge[0]->owner, -1);
    EXPECT_TRUE(first.seenAt < actor->planetKnowledge[0]->seenAt);
}

TEST_F(PlanetKnowledgeTest, APlanetSeenAsUnownedIsRememberedWithoutOwner)
{
    Actor* planet = addPlanet(at(100.0f, 100.0f), other);
    // The flag true records the planet as unowned, although its own covenant index still names
    // other. The memory therefore holds what was reported and not what the planet says.
    actor->onEntitySeen(planet, true);
    ASSERT_NE(actor->findPlanetKnowledge(planet), nullptr);
    EXPECT_EQ(actor->findPlanetKnowledge(planet)->owner, -1);
    // Memories are matched by position. An offset of 0.4 on both axes is about 0.57 in a straight
    // line and still matches, so the half unit applies to each axis separately. The 0.6 on x
    // alone, below, is too much.
    planet->setPosition(at(100.4f, 99.6f));
    EXPECT_NE(actor->findPlanetKnowledge(planet), nullptr) << "within half a unit";
    planet->setPosition(at(100.6f, 100.0f));
    EXPECT_EQ(actor->findPlanetKnowledge(planet), nullptr);
}

TEST_F(PlanetKnowledgeTest, TheFirstVisitOfALevelPaysItsMonsterLevelAsExperienceButNotInTown)
{
    const int levels = gWorld->getNumLevels();
    ASSERT_GT(levels, 2);
    struct Case {
        int level;
        bool withEntity;
        bool marked;
        int awards;
    };
    // The rows share one actor, so their order counts. Level 0 is marked but pays nothing. Level 1
    // without an entity is neither marked nor paid, which leaves the award to the third row, and
    // the fourth finds the level already marked. The last two rows lie just outside the valid
    // range on either side.
    const Case cases[] = {
        {0, true, true, 0}, {1, false, false, 0}, {1, true, true, 1}, {1, true, true, 0},
        {-1, true, false, 0}, {levels, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Awards are cleared for each row, so the count below belongs to this call alone.
        player->experienceAwards.clear();
        actor->onLevelDiscovered(c.level, c.withEntity ? player : nullptr);
        // The negative level is ruled out before the cast to size_t, and the size is checked
        // because the list need not reach up to the level asked for.
        const bool marked = c.level >= 0 && c.level < static_cast<int>(actor->levelsAnnounced.size()) &&
                            actor->levelsAnnounced[static_cast<size_t>(c.level)];
        EXPECT_EQ(marked, c.marked);
        ASSERT_EQ(static_cast<int>(player->experienceAwards.size()), c.awards);
        if (c.awards) {
            EXPECT_EQ(player->experienceAwards[0].level, gWorld->getLevelMonsterLevel(c.level));
            EXPECT_EQ(player->experienceAwards[0].kind, 3);
            EXPECT_FLOAT_EQ(player->experienceAwards[0].amount, 1.0f);
        }
    }
}

// ---- The unexplored-cell search ----

TEST_F(PlanetKnowledgeTest, TheSearchTakesTheNearestOpenCellOfTheNearestRingNoOtherScoutHeadsFor)
{
    useLevelGrid();
    const Position from = at(110.0f, 100.0f);
    // Ring 0: the cell it stands in.
    EXPECT_TRUE(actor->getExplorationGoal(nullptr, from).isWithinSquare(at(96.0f, 96.0f), 0.01f));
    // The visit closes cell (1, 1), so the next ring decides. From (110, 100) the centre (160, 96)
    // is about 50.2 away, (96, 160) about 61.6 and (96, 32) about 69.4.
    actor->onPositionVisited(from);
    EXPECT_TRUE(actor->getExplorationGoal(nullptr, from).isWithinSquare(at(160.0f, 96.0f), 0.01f));
    // The nearest centre is now taken, so a search without a ship moves on to the second nearest,
    // (96, 160).
    Actor* scout = addTravellingShip(CovenantShipRoleScout, at(160.0f, 96.0f));
    EXPECT_TRUE(actor->getExplorationGoal(nullptr, from).isWithinSquare(at(96.0f, 160.0f), 0.01f));
    // The scout that heads there itself keeps its goal.
    EXPECT_TRUE(actor->getExplorationGoal(scout, from).isWithinSquare(at(160.0f, 96.0f), 0.01f));
}

TEST_F(PlanetKnowledgeTest, ALevelWhollyOutsideItsBoundsIsMarkedExploredByTheFirstSearch)
{
    useLevelGrid();
    // Even the four middle cell centres, such as (96, 96), are about 45 from the middle of the
    // level, so a distance of 10 leaves no cell inside. The secret distance shrinks too, so that
    // secret levels offer no way out.
    ScopedValue<float> tiny(gGameRules->outOfLevelDistance, 10.0f);
    ScopedValue<float> tinySecret(gGameRules->outOfSecretLevelDistance, 10.0f);
    EXPECT_FALSE(actor->isLevelExplored(1));
    // The search has a side effect: finding no cell within the bounds, it marks the level explored
    // before it looks further.
    const Position goal = actor->getExplorationGoal(nullptr, at(100.0f, 100.0f));
    EXPECT_TRUE(actor->isLevelExplored(1));
    ASSERT_GT(actor->exploredCells.size(), 1u);
    EXPECT_TRUE(actor->exploredCells[1].empty()) << "its cell bits are let go";
    // Every level of the world is alike, so nothing is left to find.
    EXPECT_EQ(goal.level, -1);
}

TEST_F(PlanetKnowledgeTest, AnExploredLevelSendsTheSearchThroughItsConnectors)
{
    useLevelGrid();
    const Level* start = gWorld->getLevel(1);
    ASSERT_NE(start, nullptr);
    ASSERT_GT(start->getNumConnectors(), 0);
    // Marking the level as a whole is enough to close it. No single cell has to be visited.
    actor->markLevelExplored(1);
    const Position goal = actor->getExplorationGoal(nullptr, at(100.0f, 100.0f));
    ASSERT_NE(goal.level, -1);
    EXPECT_NE(goal.level, 1);
    bool linked = false;
    // The test does not fix which neighbour is chosen. Any level that a connector of the start
    // leads to directly is accepted, so only target is compared.
    for (int i = 0; i < start->getNumConnectors(); ++i) {
        Position exit;
        int target = -1;
        int back = -1;
        start->getConnector(i, exit, target, back);
        linked = linked || target == goal.level;
    }
    EXPECT_TRUE(linked) << goal.level;
}

TEST_F(PlanetKnowledgeTest, WithEverythingExploredTheOldestForeignPlanetIsTheGoal)
{
    exploreEveryLevel();
    EXPECT_EQ(actor->getExplorationGoal(nullptr, at(100.0f, 100.0f)).level, -1) << "no knowledge at all";

    // This planet was seen longest ago, at 1 second, but it belongs to actor and is passed over.
    // Of the rest, two tie at 3 seconds and the one entered first wins.
    know(at(10.0f, 10.0f), actor->covenantIndex, 1.0f, 1.0f);
    know(at(20.0f, 20.0f), -1, 1.0f, 5.0f);
    know(at(30.0f, 30.0f), other->covenantIndex, 1.0f, 3.0f);
    know(at(40.0f, 40.0f), -1, 1.0f, 3.0f);
    EXPECT_TRUE(actor->getExplorationGoal(nullptr, at(100.0f, 100.0f)).isWithinSquare(at(30.0f, 30.0f), 0.01f));
    // With the first of the tied planets taken, the other one seen at 3 seconds follows, ahead of
    // the one seen at 5.
    addTravellingShip(CovenantShipRoleScout, at(30.0f, 30.0f));
    EXPECT_TRUE(actor->getExplorationGoal(nullptr, at(100.0f, 100.0f)).isWithinSquare(at(40.0f, 40.0f), 0.01f));
}

// ---- Goals ----

TEST_F(PlanetKnowledgeTest, ColonyShipsGoToTheWorthiestFreePlanetNobodyElseHeadsFor)
{
    def.minPlanetWorthToColonize = 10.0f;
    // A worth of 5 is below the minimum of 10, and the 90 of the next planet does not count
    // because it has an owner. That leaves two equal planets worth 40, of which the first entered
    // wins.
    know(at(10.0f, 10.0f), -1, 5.0f, 0.0f);
    know(at(20.0f, 20.0f), other->covenantIndex, 90.0f, 0.0f);
    know(at(30.0f, 30.0f), -1, 40.0f, 0.0f);
    know(at(40.0f, 40.0f), -1, 40.0f, 0.0f);
    know(at(50.0f, 50.0f), -1, 10.0f, 0.0f);
    EXPECT_TRUE(actor->getColonizeGoal(nullptr, at(0.0f, 0.0f)).isWithinSquare(at(30.0f, 30.0f), 0.01f));
    addTravellingShip(CovenantShipRoleColonyShip, at(30.0f, 30.0f));
    EXPECT_TRUE(actor->getColonizeGoal(nullptr, at(0.0f, 0.0f)).isWithinSquare(at(40.0f, 40.0f), 0.01f));
    // At a minimum of 50 only the owned planet worth 90 would qualify, so no goal remains, which a
    // level of -1 stands for.
    def.minPlanetWorthToColonize = 50.0f;
    EXPECT_EQ(actor->getColonizeGoal(nullptr, at(0.0f, 0.0f)).level, -1);
}

TEST_F(PlanetKnowledgeTest, AttackShipsGoOnlyToEnemyPlanetsWhileAtWar)
{
    know(at(10.0f, 10.0f), other->covenantIndex, 20.0f, 0.0f);
    know(at(20.0f, 20.0f), other->covenantIndex, 30.0f, 0.0f);
    know(at(30.0f, 30.0f), players->covenantIndex, 90.0f, 0.0f);
    know(at(40.0f, 40.0f), -1, 99.0f, 0.0f);
    EXPECT_EQ(actor->getAttackGoal(nullptr, at(0.0f, 0.0f)).level, -1) << "at peace";
    // War with other opens only its own planets, worth 20 and 30. The 90 of players and the free
    // 99 stay out although they are worth more.
    setBothWays(actor, other, CovenantTreatyWar);
    EXPECT_TRUE(actor->getAttackGoal(nullptr, at(0.0f, 0.0f)).isWithinSquare(at(20.0f, 20.0f), 0.01f));
}

TEST_F(PlanetKnowledgeTest, AFreighterSourceMustKeepAtLeastWhatItsTargetHas)
{
    ScopedValue<int> perFreighter(gGameRules->foodPerFreighter, 100);
    struct Case {
        int sourceFood;
        int targetFood;
        bool withShip;
        bool goal;
    };
    // Without a ship the source must still hold the target's food after giving up one load: 100 -
    // 100 = 0 serves a target with 0 but not one with 1, and 99 cannot fill a load. With a ship
    // passed in, the same 100 and 1 do give a goal.
    const Case cases[] = {
        {100, 0, false, true}, {100, 1, false, false}, {99, 0, false, false}, {100, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceFood << " " << c.targetFood << " " << c.withShip);
        Actor* source = addPlanet(at(50.0f, 50.0f), actor);
        Actor* target = addPlanet(at(200.0f, 200.0f), actor);
        Actor* richer = addPlanet(at(200.0f, 20.0f), actor);
        source->setStat(StatFood, c.sourceFood);
        target->setStat(StatFood, c.targetFood);
        // This second candidate holds more food than the target in each row, so a goal that is
        // found must be the planet with the least food.
        richer->setStat(StatFood, 5);
        Actor* ship = c.withShip ? addTravellingShip(CovenantShipRoleScout, at(0.0f, 0.0f)) : nullptr;
        const Position goal = actor->getFoodFreighterGoal(ship, source);
        if (c.goal) {
            EXPECT_TRUE(goal.isWithinSquare(target->getPosition(), 0.01f));
        } else {
            EXPECT_EQ(goal.level, -1);
        }
        // The entities stay in the table after a row. Taking their covenant away keeps them from
        // being candidates in the next one; ship is null in rows without a ship.
        for (Actor* gone : {source, target, richer, ship})
            if (gone)
                gone->setCovenantIndex(-1);
    }
}

// ---- A split covenant ----

TEST_F(PlanetKnowledgeTest, ASplitCovenantStartsWithItsParentsKnowledge)
{
    useLevelGrid();
    other->onPositionVisited(at(100.0f, 100.0f));
    // This sets a level the visit did not touch, so the explored levels that are compared below
    // are not merely empty lists.
    other->markLevelExplored(2);
    other->planetKnowledge.push_back(std::make_unique<PlanetKnowledge>());
    other->planetKnowledge.back()->position = at(60.0f, 60.0f);
    other->planetKnowledge.back()->value = 12.0f;
    other->scoutGuardPower = 1.0f;
    other->colonyShipGuardPower = 2.0f;
    other->attackShipGuardPower = 3.0f;

    actor->copyKnowledgeFrom(other);
    EXPECT_EQ(actor->exploredCells, other->exploredCells);
    EXPECT_EQ(actor->levelsExplored, other->levelsExplored);
    EXPECT_EQ(actor->levelsSeen, other->levelsSeen);
    ASSERT_EQ(actor->planetKnowledge.size(), 1u);
    EXPECT_NE(actor->planetKnowledge[0].get(), other->planetKnowledge[0].get()) << "a copy, not shared";
    EXPECT_FLOAT_EQ(actor->planetKnowledge[0]->value, 12.0f);
    EXPECT_FLOAT_EQ(actor->scoutGuardPower, 1.0f);
    EXPECT_FLOAT_EQ(actor->colonyShipGuardPower, 2.0f);
    EXPECT_FLOAT_EQ(actor->attackShipGuardPower, 3.0f);
    // A null parent is accepted and leaves the knowledge already held as it is.
    actor->copyKnowledgeFrom(nullptr);
    EXPECT_EQ(actor->planetKnowledge.size(), 1u);
}

// The world's split hands a computer-run newcomer its parent's knowledge and
// contacts: it knows the parent's map and planets, and meets whom the parent
// had met, with relations started afresh.
TEST_F(PlanetKnowledgeTest, TheWorldsSplitPassesTheParentsKnowledgeAndContacts)
{
    useLevelGrid();
    other->onPositionVisited(at(100.0f, 100.0f));
    other->planetKnowledge.push_back(std::make_unique<PlanetKnowledge>());
    other->planetKnowledge.back()->position = at(60.0f, 60.0f);
    other->colonyShipGuardPower = 2.0f;
    ActorCovenant* newcomer = addActor();
    ActorCovenant* stranger = addActor();
    // Both new covenants start without contact to anyone, set in both directions, so a later
    // treaty can only come from the inheritance.
    for (Covenant* c : {static_cast<Covenant*>(newcomer), static_cast<Covenant*>(stranger)}) {
        for (int i = 0; i < game().getCovenants().size(); ++i)
            if (i != c->covenantIndex)
                setBothWays(c, game().getCovenant(i), CovenantTreatyUnknown);
    }
    // These two checks make sure the parent has met actor but not the stranger. Otherwise the two
    // contact results below could not differ.
    ASSERT_EQ(other->getTreaty(stranger->covenantIndex), CovenantTreatyUnknown);
    ASSERT_NE(other->getTreaty(actor->covenantIndex), CovenantTreatyUnknown);

    // The handover takes two calls: this one copies map, planets and guard powers, the next one
    // deals only with the treaties.
    CovenantPlanets::copyKnowledge(*newcomer, *other);
    game().getCovenantPlanets().inheritContacts(*newcomer, *other);
    EXPECT_EQ(newcomer->exploredCells, other->exploredCells);
    ASSERT_EQ(newcomer->planetKnowledge.size(), 1u);
    EXPECT_FLOAT_EQ(newcomer->colonyShipGuardPower, 2.0f);
    EXPECT_EQ(newcomer->getTreaty(actor->covenantIndex), CovenantTreatyPeace) << "the parent's contact";
    EXPECT_EQ(newcomer->getTreaty(stranger->covenantIndex), CovenantTreatyUnknown) << "nobody the parent met";
}

} // namespace
