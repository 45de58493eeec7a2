// The computer-run covenant's crew and members: the raid party, the weakest
// recruits, lost ships and the desired guard powers, trips and ship costs,
// the adventure type and start, and the fleets sent to an ally's beacon.
#include <gtest/gtest.h>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorScout.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "RelationTestWorld.h"

namespace {

// Drives one computer-run covenant through the unshown fixture's actor and checks how it manages
// crew, ships, adventures and beacon fleets. The helpers build real entities, put them in the
// game's entity table and tie them to the covenant by index and role, or by a recruit place. Tests
// then set the state a decision reads, such as leader links, treaties, guard powers or timers,
// call the covenant directly or let members think, and compare roles, positions and counters.
// Tests that hire a crew first set the recruit limit to the same number of places.
class ActorCovenantMembersTest : public RelationTest {
  protected:
    // A crew creature of the shipped pack at the position.
    Actor* addCreature(const Position& where)
    {
        auto* creature = new Actor;
        creature->setMonsterType(gGameRules->findMonsterType("MonsterMothDrifter"), 1, false);
        creature->setPosition(where);
        // This helper returns a value, so it can only use the non-fatal EXPECT; a failed insert is
        // reported and the creature is returned all the same.
        EXPECT_NE(game().getEntityTable().addEntity(creature), -1);
        return creature;
    }
    // The covenant's recruit places become exactly places, each holding a
    // creature; the first is the hero.
    void hireCrew(int places)
    {
        // Clearing and then resizing leaves only null places, so the crew of an earlier loop pass
        // is gone before addRecruit fills the places again.
        actor->recruits.clear();
        actor->recruits.resize(static_cast<size_t>(places));
        for (int i = 0; i < places; ++i)
            actor->addRecruit(addCreature(Position(1, Vector2(60.0f + 10.0f * i, 60.0f))));
        // A failed ASSERT leaves this helper only, not the calling test, which would go on with
        // too few recruits.
        ASSERT_EQ(actor->getNumRecruits(), places);
        if (places > 0)
            actor->recruits[0]->hero = true;
    }
    // Places can be null, as after a dismissal, so the pointer is tested before the flag; the
    // conditional applies to the whole && expression.
    int countInParty() const
    {
        int count = 0;
        for (const std::unique_ptr<Recruit>& recruit : actor->recruits)
            count += recruit && recruit->inParty ? 1 : 0;
        return count;
    }
    // A ship here is an actor without a monster type: health, covenant index and role are enough
    // for the covenant's decisions. Tests that need a group add the leader link themselves.
    Actor* addShip(const Position& where, int role)
    {
        auto* ship = new Actor;
        ship->setMaxHealth(10);
        ship->setHealth(10);
        ship->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(ship), -1);
        ship->setCovenantIndex(actor->covenantIndex);
        ship->setCovenantRole(role);
        return ship;
    }
    // The monster type is what makes the actor count as a planet, which is checked at once because
    // the tests hang guards and stations on it as followers.
    Actor* addPlanet(const Position& where)
    {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
        planet->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        EXPECT_TRUE(planet->isPlanet());
        planet->setCovenantIndex(actor->covenantIndex);
        return planet;
    }
    // A place on some level more than 500 units from the player.
    Position farFromPlayer()
    {
        // Asking for 600 leaves 100 units to spare over the promised 500. Members placed up to 40
        // units beside the returned point are therefore still far from the player.
        for (int level = 1; level < gWorld->getNumLevels(); ++level) {
            const Position place(level, Vector2(128.0f, 128.0f));
            if (game().getPlayerRoster().getDistanceToNearestPlayer(place) > 600.0f)
                return place;
        }
        // The failure is recorded but does not stop the test, which continues with a default
        // position.
        ADD_FAILURE() << "no level lies far from the player";
        return Position();
    }
    // The beacon an ally placed, near the player.
    Entity* placeBeacon()
    {
        // An ordinary creature serves as the beacon, and it is set on the covenant directly, so no
        // ally has to act and no alliance is needed to place it.
        Actor* beacon = addCreature(Position(1, Vector2(150.0f, 150.0f)));
        actor->setBeacon(beacon);
        return beacon;
    }
};

// ---- Crew ----

TEST_F(ActorCovenantMembersTest, TheRaidPartyIsTheLeaderAndHalfTheOtherPlaces)
{
    struct Case {
        int places;
        int party;
    };
    // The party is the leader plus half of the remaining places, rounded down: 5 places give 1 +
    // 4/2 = 3, 4 give 1 + 3/2 = 2, and 2 give 1 + 1/2 = 1.
    for (const Case& c : {Case{5, 3}, Case{2, 1}, Case{4, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.places);
        ScopedValue<int> maxRecruits(gGameRules->maxRecruits, c.places);
        hireCrew(c.places);
        Recruit* leader = actor->chooseRaidParty();
        ASSERT_EQ(leader, actor->recruits[0].get());
        EXPECT_EQ(countInParty(), c.party);
        Array<Sentient*> followers;
        leader->getActor()->getFollowers(followers);
        // The leader is part of the party but not its own follower, hence one less than the party
        // size.
        EXPECT_EQ(static_cast<int>(followers.size()), c.party - 1);
        // A second call starts over rather than adding to the party.
        actor->chooseRaidParty();
        EXPECT_EQ(countInParty(), c.party);
    }
}

TEST_F(ActorCovenantMembersTest, WithoutAHeroNoPartyIsFormed)
{
    ScopedValue<int> maxRecruits(gGameRules->maxRecruits, 3);
    hireCrew(3);
    // hireCrew marks only the first recruit as hero, so clearing this flag leaves nobody to lead.
    // With a hero, three places would have given a party of two.
    actor->recruits[0]->hero = false;
    EXPECT_EQ(actor->chooseRaidParty(), nullptr);
    EXPECT_EQ(countInParty(), 0);
}

TEST_F(ActorCovenantMembersTest, TheWeakestRecruitHasTheLowestLevelThenTheLowestXp)
{
    ScopedValue<int> maxRecruits(gGameRules->maxRecruits, 4);
    hireCrew(4);
    // Read together with the experience below: index 0 is the hero, index 1 is highest at level 3,
    // and indices 2 and 3 tie at level 2, where 40 against 50 experience decides for index 3.
    const int levels[] = {1, 3, 2, 2};
    const int xp[] = {0, 0, 50, 40};
    for (int i = 0; i < 4; ++i) {
        actor->recruits[i]->getActor()->setStat(StatLevel, levels[i]);
        actor->recruits[i]->getActor()->setStat(StatXp, xp[i]);
    }
    // The hero (level 1) is never the one dismissed.
    EXPECT_EQ(actor->getWeakestRecruitIndex(), 3);
    // It is idle, though, and so the weakest idle recruit.
    EXPECT_EQ(actor->getWeakestIdleRecruit(), actor->recruits[0].get());
    // Being in the party ends the hero's idleness, so the search moves on to the next weakest,
    // index 3.
    actor->recruits[0]->inParty = true;
    EXPECT_EQ(actor->getWeakestIdleRecruit(), actor->recruits[3].get());

    // The candidate is not hired; it is only measured against the crew.
    Actor* candidate = addCreature(Position(1, Vector2(20.0f, 20.0f)));
    struct Case {
        int level;
        int xp;
        bool stronger;
    };
    // The measure is recruit 3 with level 2 and 40 experience. An equal candidate is not stronger,
    // one more point is enough, and level goes before experience. Level 1 with 99 would beat the
    // hero's level 1 with 0, so the false shows that the hero is not the one compared.
    for (const Case& c : {Case{2, 40, false}, Case{2, 41, true}, Case{3, 0, true}, Case{1, 99, false}}) {
        candidate->setStat(StatLevel, c.level);
        candidate->setStat(StatXp, c.xp);
        EXPECT_EQ(actor->isStrongerThanWeakestRecruit(candidate), c.stronger) << c.level << " " << c.xp;
    }

    actor->dismissWeakestRecruit();
    // Dismissal empties the place without shortening the list, so the other recruits keep their
    // indices, and getNumRecruits counts only filled places.
    EXPECT_EQ(actor->recruits[3], nullptr);
    EXPECT_EQ(actor->getNumRecruits(), 3);
}

TEST_F(ActorCovenantMembersTest, CrewIsOccupiedOnlyInThePartyOrWhileRaidsGoOn)
{
    ScopedValue<int> maxRecruits(gGameRules->maxRecruits, 2);
    hireCrew(2);
    Actor* hero = actor->recruits[0]->getActor();
    Actor* idle = actor->recruits[1]->getActor();
    // Two places give a party of one, so the hero is in it and the second recruit stays idle.
    actor->chooseRaidParty();
    EXPECT_TRUE(actor->isMemberOccupied(hero));
    EXPECT_FALSE(actor->isMemberOccupied(idle));
    EXPECT_FALSE(actor->isRaidingMember(hero)) << "no raid yet";

    // The raid needs both the target index and the raid treaty set here. It occupies the idle
    // recruit too, but only party members count as raiding.
    actor->raidTargetIndex = other->covenantIndex;
    actor->setTreaty(other->covenantIndex, CovenantTreatyRaid, Time(), true);
    EXPECT_TRUE(actor->isMemberOccupied(idle));
    EXPECT_TRUE(actor->isRaidingMember(hero));
    EXPECT_FALSE(actor->isRaidingMember(idle));
    // Starting at -1 shows that countRaidParty writes both results rather than leaving or adding
    // to them.
    int alive = -1;
    int dead = -1;
    // A party member with no health is still counted, but as dead. The living idle recruit is in
    // neither count, or alive would be 1.
    hero->setHealth(0);
    actor->countRaidParty(alive, dead);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(dead, 1);

    for (int role : {CovenantShipRoleScout, CovenantShipRoleDiplomatShip, CovenantShipRoleGuardReinforcement})
        EXPECT_TRUE(actor->isMemberOccupied(addShip(Position(1, Vector2(30.0f, 30.0f)), role))) << role;
    // The raid is still going on here, yet the guard is free: a raid ties up the crew, not the
    // ships on guard duty.
    EXPECT_FALSE(actor->isMemberOccupied(addShip(Position(1, Vector2(30.0f, 30.0f)), CovenantShipRolePlanetGuard)));
}

// ---- Lost ships, trips and costs ----

TEST_F(ActorCovenantMembersTest, ALostShipHandsItsRoleToAFollowerOrRaisesItsDesiredGuardPower)
{
    def.minGuardPowerIncrease = 5.0f;
    def.guardPowerIncreaseMult = 0.5f;
    // strength is the group strength the lost ship set out with. The last three fields are the
    // desired guard powers expected afterwards, each starting from 20.
    struct Case {
        const char* name;
        int role;
        bool follower;
        int strength;
        bool heirTakesRole;
        float scout;
        float colony;
        float attack;
    };
    // Only a scout's follower inherits here; the colony ship's follower does not, and the desired
    // power rises instead. Strength 19 against a desired 20 changes nothing, while an equal 20
    // already raises it, from 20 to 30. Guards and freighters change no power even at strength 40.
    const Case cases[] = {
        {"scout with follower", CovenantShipRoleScout, true, 40, true, 20.0f, 20.0f, 20.0f},
        {"dead colony ship", CovenantShipRoleColonyShip, true, 40, false, 20.0f, 40.0f, 20.0f},
        {"colony ship weaker than wanted", CovenantShipRoleColonyShip, false, 19, false, 20.0f, 20.0f, 20.0f},
        {"attack ship, small increase", CovenantShipRoleAttackShip, false, 20, false, 20.0f, 20.0f, 30.0f},
        {"planet guard", CovenantShipRolePlanetGuard, true, 40, false, 20.0f, 20.0f, 20.0f},
        {"freighter", CovenantShipRoleFoodFreighter, false, 40, false, 20.0f, 20.0f, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The powers are kept in the covenant, so a rise from one case would carry over into the
        // next without this reset.
        actor->scoutGuardPower = actor->colonyShipGuardPower = actor->attackShipGuardPower = 20.0f;
        Actor* ship = addShip(Position(1, Vector2(40.0f, 40.0f)), c.role);
        ship->setStat(StatInitialGroupStrength, c.strength);
        Actor* heir = nullptr;
        if (c.follower) {
            // The heir starts as a planet guard so that taking over another role can be seen.
            heir = addShip(Position(1, Vector2(42.0f, 40.0f)), CovenantShipRolePlanetGuard);
            ship->addFollower(heir, -1);
        }
        // The loss is reported directly; the ship does not have to die or leave the entity table
        // first.
        actor->onMemberLost(ship);
        EXPECT_FLOAT_EQ(actor->scoutGuardPower, c.scout);
        EXPECT_FLOAT_EQ(actor->colonyShipGuardPower, c.colony);
        EXPECT_FLOAT_EQ(actor->attackShipGuardPower, c.attack);
        if (heir) {
            EXPECT_EQ(heir->covenantRole, c.heirTakesRole ? c.role : CovenantShipRolePlanetGuard);
            // An heir that takes the role also loses its leader and becomes the head of the group.
            // Otherwise it still follows the lost ship.
            EXPECT_EQ(heir->getLeader(false) == nullptr, c.heirTakesRole);
            if (c.heirTakesRole) {
                // The heir carries on the original group strength, so a later loss is judged by
                // what the group set out with.
                EXPECT_EQ(heir->getStat(StatInitialGroupStrength), c.strength);
            }
        }
    }
}

TEST_F(ActorCovenantMembersTest, AShipThatFollowsALeaderIsNotMournedByTheCovenant)
{
    // With a desired power of 1, a lost strength of 50 would be ample reason for a rise; only the
    // leader link set below prevents it.
    actor->colonyShipGuardPower = 1.0f;
    Actor* planet = addPlanet(Position(1, Vector2(80.0f, 80.0f)));
    Actor* ship = addShip(Position(1, Vector2(80.0f, 82.0f)), CovenantShipRoleColonyShip);
    ship->setStat(StatInitialGroupStrength, 50);
    planet->addFollower(ship, -1);
    actor->onMemberLost(ship);
    EXPECT_FLOAT_EQ(actor->colonyShipGuardPower, 1.0f);
}

// On its activity tick every member asks its covenant whether it is still
// needed: a ship with nothing to do and nobody of its own to follow goes back
// to the shipyard, crew and ships at their planet stay, and what a destroyed
// covenant left behind goes.
TEST_F(ActorCovenantMembersTest, TheUpkeepQuestionsRecycleIdleShipsAndClearWhatADestroyedCovenantLeft)
{
    ScopedValue<int> maxRecruits(gGameRules->maxRecruits, 2);
    hireCrew(2);
    const Position away = farFromPlayer();
    Actor* planet = addPlanet(away);
    Actor* guard = addShip(away + Vector2(0.0f, 20.0f), CovenantShipRolePlanetGuard);
    planet->addFollower(guard, -1);
    // This ship has neither leader nor followers, which sets it apart from the guard and the
    // station that follow the planet.
    Actor* idle = addShip(away + Vector2(40.0f, 0.0f), CovenantShipRoleAttackShip);
    auto* station = new Actor;
    station->setMonsterType(gGameRules->findMonsterType("StationMeravinFood"), 1, false);
    station->setPosition(away + Vector2(0.0f, -40.0f));
    ASSERT_NE(game().getEntityTable().addEntity(station), -1);
    // Without this check a type that is no starbase would be judged by the rules for ships, and
    // the expectations below would mean something else.
    ASSERT_TRUE(station->isStarbase());
    station->setCovenantIndex(actor->covenantIndex);
    planet->addFollower(station, -1);
    Actor* hero = actor->getLeader() ? dynamic_cast<Actor*>(actor->getLeader()) : nullptr;
    ASSERT_NE(hero, nullptr);

    // The activity timer runs out within two seconds, even far from players.
    auto tick = [&] {
        // Members already marked for removal do not think again. Their pointers are still used
        // afterwards to read the mark, so the test must not let the entity table delete them
        // between ticks.
        for (Actor* member : {planet, guard, idle, station, hero})
            if (!member->isBeingRemoved())
                member->think(3.0f);
    };
    tick();
    struct Expect {
        const char* what;
        Actor* member;
        bool goes;
    };
    // One tick must single out the idle ship: the guard and station have the planet as leader, the
    // hero is crew, and the planet itself stays.
    for (const Expect& e : {Expect{"a leaderless idle ship", idle, true}, Expect{"a guard of its planet", guard, false},
                            Expect{"its station", station, false}, Expect{"its hero", hero, false},
                            Expect{"its planet", planet, false}}) {
        SCOPED_TRACE(e.what);
        EXPECT_EQ(e.member->isBeingRemoved(), e.goes);
    }
    // The planet must be intact here, or the check after the covenant's destruction would prove
    // nothing.
    EXPECT_FALSE(planet->planetDestroyed);

    // Only the flag changes; no member is told. Each finds out by asking its covenant during its
    // own next activity tick.
    actor->destroyed = true;
    tick();
    EXPECT_TRUE(planet->planetDestroyed || planet->isDead()) << "a lost planet is destroyed";
    EXPECT_TRUE(station->isBeingRemoved()) << "a station of no covenant is taken down";
    // The guard is judged only after this further tick, by which time its planet has already been
    // lost. The test does not fix whether it went in the tick before.
    tick();
    EXPECT_TRUE(guard->isBeingRemoved()) << "ships of a destroyed covenant go";
}

// Far from every player a member its covenant keeps busy stays awake and
// tells the covenant where it is; one it does not sleeps.
TEST_F(ActorCovenantMembersTest, BusyMembersStayAwakeAndReportWhereTheyAre)
{
    const Position away = farFromPlayer();
    Actor* planet = addPlanet(away);
    Actor* scout = addShip(away + Vector2(30.0f, 0.0f), CovenantShipRoleScout);
    Actor* guard = addShip(away + Vector2(0.0f, 30.0f), CovenantShipRolePlanetGuard);
    // Both ships follow the same planet at the same distance, so only their roles can explain why
    // one is occupied and the other is not.
    planet->addFollower(scout, -1);
    planet->addFollower(guard, -1);
    ASSERT_TRUE(actor->isMemberOccupied(scout));
    ASSERT_FALSE(actor->isMemberOccupied(guard));
    // Starting from an empty list means that an entry for this level can only come from the
    // thinking below.
    actor->levelsSeen.clear();
    // Three steps of one second add up to more than the two seconds within which the activity
    // timer runs out.
    for (int i = 0; i < 3; ++i) {
        scout->think(1.0f);
        guard->think(1.0f);
    }
    EXPECT_TRUE(scout->isActive());
    EXPECT_FALSE(guard->isActive());
    // The list is indexed by level and grows as needed, so level 1 needs at least two entries. The
    // ASSERT keeps the next line from reading past the end.
    ASSERT_GT(static_cast<int>(actor->levelsSeen.size()), away.level);
    EXPECT_TRUE(actor->levelsSeen[static_cast<size_t>(away.level)]) << "the scout's report";
}

TEST_F(ActorCovenantMembersTest, TripsAndShipCostsFollowTheRole)
{
    // Four different prices make it visible which one a role is charged.
    actor->guardShipCost = 100;
    actor->cheapGuardShipCost = 60;
    actor->colonyShipCost = 300;
    actor->civilianShipCost = 40;
    struct Case {
        int role;
        int freighter;
        int cruise;
        int diplomat;
        int cost;
        int cheaperCost;
    };
    // A trip raises at most one counter, and colony ships, scouts and guards raise none. The
    // cheaper price exists only for the guard price group, 100 against 60; civilian and colony
    // ships cost the same either way.
    const Case cases[] = {
        {CovenantShipRoleFoodFreighter, 1, 0, 0, 40, 40},  {CovenantShipRoleMineralsFreighter, 1, 0, 0, 40, 40},
        {CovenantShipRoleGoodsFreighter, 1, 0, 0, 40, 40}, {CovenantShipRoleCruiseLiner, 0, 1, 0, 40, 40},
        {CovenantShipRoleDiplomatShip, 0, 0, 1, 40, 40},   {CovenantShipRoleColonyShip, 0, 0, 0, 300, 300},
        {CovenantShipRoleScout, 0, 0, 0, 100, 60},         {CovenantShipRolePlanetGuard, 0, 0, 0, 100, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // Reset for each case, so that the expected 0 or 1 is the effect of this one trip.
        actor->freighterTrips = actor->cruiseTrips = actor->diplomatTrips = 0;
        actor->onTripCompleted(c.role);
        EXPECT_EQ(actor->freighterTrips, c.freighter);
        EXPECT_EQ(actor->cruiseTrips, c.cruise);
        EXPECT_EQ(actor->diplomatTrips, c.diplomat);
        EXPECT_EQ(actor->getShipCost(c.role, false), c.cost);
        EXPECT_EQ(actor->getShipCost(c.role, true), c.cheaperCost);
    }
}

TEST_F(ActorCovenantMembersTest, TheGuardPowerAShipNeedsFollowsItsRole)
{
    actor->scoutGuardPower = 10.0f;
    actor->colonyShipGuardPower = 20.0f;
    actor->attackShipGuardPower = 30.0f;
    // The multipliers are read from the covenant instead of being set, so the test holds whatever
    // their values are. The attack ship's power is used without one.
    const float scoutMult = actor->getCovenantMultiplier(CovenantMultiplierTypeScoutGuardPowerDesired);
    const float colonyMult = actor->getCovenantMultiplier(CovenantMultiplierTypeColonyShipGuardPowerDesired);
    struct Case {
        int role;
        float needed;
    };
    for (const Case& c : {Case{CovenantShipRoleScout, 10.0f * scoutMult}, Case{CovenantShipRoleColonyShip, 20.0f * colonyMult},
                          Case{CovenantShipRoleAttackShip, 30.0f}, Case{CovenantShipRoleFoodFreighter, 0.0f},
                          Case{CovenantShipRolePlanetGuard, 0.0f}})
        EXPECT_FLOAT_EQ(actor->getPlanetDefenseNeeded(addShip(Position(1, Vector2(30.0f, 30.0f)), c.role)), c.needed)
            << c.role;
    // A missing ship is allowed and needs no guard power.
    EXPECT_FLOAT_EQ(actor->getPlanetDefenseNeeded(nullptr), 0.0f);
}

// ---- Adventures ----

TEST_F(ActorCovenantMembersTest, TheAdventureTypeIsNoneWhileRaidingOrFightingElseABattle)
{
    ScopedValue<int> maxRecruits(gGameRules->maxRecruits, 2);
    hireCrew(2);
    // Type 1 is the battle and 0 means no adventure; a crew at rest gets the battle.
    EXPECT_EQ(actor->chooseAdventureType(), 1);

    Actor* foe = addCreature(Position(1, Vector2(200.0f, 200.0f)));
    // A single fighting recruit is enough to hold back the adventure, even when it is not the
    // leader.
    actor->recruits[1]->getActor()->enemy = foe;
    EXPECT_EQ(actor->chooseAdventureType(), 0);
    actor->recruits[1]->getActor()->enemy = nullptr;

    // The leader's own fight does not count while it adventures with a partner.
    actor->recruits[0]->getActor()->enemy = foe;
    EXPECT_EQ(actor->chooseAdventureType(), 0);
    actor->adventurePartnerIndex = other->covenantIndex;
    EXPECT_EQ(actor->chooseAdventureType(), 1);

    // The partner is still set and the leader's fight still ignored, so the raid alone brings the
    // answer back to 0.
    actor->raidTargetIndex = other->covenantIndex;
    actor->setTreaty(other->covenantIndex, CovenantTreatyRaid, Time(), true);
    EXPECT_EQ(actor->chooseAdventureType(), 0);
}

TEST_F(ActorCovenantMembersTest, TheAdventureTypeIsKeptWhileItsTimerRuns)
{
    def.adventureTypeTime = 100.0f;
    actor->adventureType = 1;
    EXPECT_EQ(actor->updateAdventureType(), 1);
    // The raid would make a fresh choice come out as 0, so a result of 1 below can only be the
    // kept type.
    actor->raidTargetIndex = other->covenantIndex;
    actor->setTreaty(other->covenantIndex, CovenantTreatyRaid, Time(), true);
    EXPECT_EQ(actor->updateAdventureType(), 1) << "the timer still runs";
    // 200 seconds outlast the 100 set above, so the next update chooses anew and stores the result
    // as well as returning it.
    actor->adventureTypeTimer.update(200.0f);
    EXPECT_EQ(actor->updateAdventureType(), 0);
    EXPECT_EQ(actor->adventureType, 0);
}

TEST_F(ActorCovenantMembersTest, ABattleAdventureSendsTheLeaderToItsAdventureLevel)
{
    ScopedValue<int> maxRecruits(gGameRules->maxRecruits, 1);
    hireCrew(1);
    Recruit* leader = actor->recruits[0].get();
    // The level must exist, so level 2 is used only when the world has at least three. The crew
    // starts on level 1, and the move shows only in that case.
    const int level = gWorld->getNumLevels() > 2 ? 2 : 1;
    leader->adventureLevel = level;
    // The cooldown is set running first, so finding it inactive later shows that the start of the
    // adventure stopped it.
    actor->adventureCooldownTimer.start(50.0f);
    actor->startBattleAdventure();
    EXPECT_EQ(actor->adventureState, 3);
    EXPECT_TRUE(leader->inParty);
    EXPECT_EQ(leader->getActor()->getPosition().level, level);
    EXPECT_FALSE(actor->adventureCooldownTimer.isActive());
    EXPECT_TRUE(actor->simulatedBattleTimer.isActive());
    EXPECT_TRUE(actor->adventureTimer.isActive());
}

// ---- Beacon fleets ----

TEST_F(ActorCovenantMembersTest, TheBeaconIsDroppedOnceTheAllianceEndsAndItsFleetKeepsItsRole)
{
    setBothWays(actor, players, CovenantTreatyAlliance);
    Entity* beacon = placeBeacon();
    Actor* fleetShip = addShip(Position(1, Vector2(150.0f, 152.0f)), CovenantShipRoleBeaconFleetShip);
    // The same call checks the alliance and adds the elapsed time to the beacon timer.
    actor->updateBeacon(1.0f);
    EXPECT_EQ(actor->getBeacon(), beacon);
    EXPECT_FLOAT_EQ(actor->beaconTimer, 1.0f);

    setBothWays(actor, players, CovenantTreatyPeace);
    actor->updateBeacon(1.0f);
    EXPECT_EQ(actor->getBeacon(), nullptr);
    // Losing the beacon does not hand the fleet ship back its earlier duty.
    EXPECT_EQ(fleetShip->covenantRole, CovenantShipRoleBeaconFleetShip);
}

TEST_F(ActorCovenantMembersTest, TheFleetSetsOutEachBeaconDelay)
{
    ScopedValue<float> delay(gGameRules->beaconDelay, 30.0f);
    setBothWays(actor, players, CovenantTreatyAlliance);
    Entity* beacon = placeBeacon();
    Actor* scout = addShip(farFromPlayer(), CovenantShipRoleScout);
    // 29 of the 30 seconds are not enough, and the next second reaches the delay exactly, which
    // is. The timer then starts again at 0.
    actor->updateBeacon(29.0f);
    EXPECT_EQ(scout->covenantRole, CovenantShipRoleScout);
    actor->updateBeacon(1.0f);
    EXPECT_EQ(scout->covenantRole, CovenantShipRoleBeaconFleetShip);
    // The scout began far away, so standing within 50 units of the beacon means it was moved there
    // as well as given the new role.
    EXPECT_TRUE(scout->getPosition().isWithinSquare(beacon->getPosition(), 50.0f));
    EXPECT_FLOAT_EQ(actor->beaconTimer, 0.0f);
}

TEST_F(ActorCovenantMembersTest, WithNoRoomInTheFleetNoShipIsSent)
{
    ScopedValue<float> maxFleet(gGameRules->maxBeaconFleet, 0.0f);
    placeBeacon();
    const Position far = farFromPlayer();
    Actor* scout = addShip(far, CovenantShipRoleScout);
    // Called directly, without an alliance or the delay, so the fleet limit of 0 is the only
    // reason for the scout to stay.
    actor->sendFleetToBeacon(false);
    EXPECT_TRUE(actor->beaconFleetFull);
    EXPECT_EQ(scout->covenantRole, CovenantShipRoleScout);
    EXPECT_TRUE(scout->getPosition().isWithinSquare(far, 0.01f));
}

TEST_F(ActorCovenantMembersTest, PlanetGuardsGoOnlyInAWaveThatFoundNoOtherShip)
{
    // Room for five keeps the limit out of play, so what is sent depends only on which ships are
    // available.
    ScopedValue<float> maxFleet(gGameRules->maxBeaconFleet, 5.0f);
    struct Case {
        const char* name;
        bool scout;
        bool fleetThere;
        int guardsSent;
    };
    const Case cases[] = {
        {"a scout goes instead", true, false, 0},
        {"one guard alone", false, false, 1},
        {"a fleet ship is there already", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeBeacon();
        const Position far = farFromPlayer();
        Actor* planet = addPlanet(far);
        // Two guards are on offer, so a count of 1 shows that a wave takes a single guard and not
        // the whole garrison.
        Actor* guards[] = {addShip(far, CovenantShipRolePlanetGuard), addShip(far, CovenantShipRolePlanetGuard)};
        for (Actor* guard : guards)
            planet->addFollower(guard, -1);
        Actor* scout = c.scout ? addShip(far, CovenantShipRoleScout) : nullptr;
        // This ship stands far from the beacon and still keeps the guards at home: its role makes
        // it part of the fleet, not its place.
        Actor* fleet = c.fleetThere ? addShip(far, CovenantShipRoleBeaconFleetShip) : nullptr;

        actor->sendFleetToBeacon(false);
        int sent = 0;
        for (Actor* guard : guards)
            sent += guard->covenantRole == CovenantShipRoleBeaconFleetShip ? 1 : 0;
        EXPECT_EQ(sent, c.guardsSent);
        if (scout) {
            EXPECT_EQ(scout->covenantRole, CovenantShipRoleBeaconFleetShip);
        }
        EXPECT_FALSE(actor->beaconFleetFull);

        // Clear the stage for the next case.
        for (Actor* ship : {planet, guards[0], guards[1], scout, fleet})
            if (ship)
                ship->setCovenantIndex(-1);
    }
}

TEST_F(ActorCovenantMembersTest, AnAttackShipJoinsTheFleetOnlyFromAPlanetAndWithoutEscort)
{
    placeBeacon();
    const Position far = farFromPlayer();
    Actor* planet = addPlanet(far);
    // The three attack ships differ in one point each: this one has a leader and no follower, the
    // next has both, and the last has no leader.
    Actor* fromPlanet = addShip(far, CovenantShipRoleAttackShip);
    planet->addFollower(fromPlanet, -1);
    Actor* escorted = addShip(far, CovenantShipRoleAttackShip);
    planet->addFollower(escorted, -1);
    escorted->addFollower(addShip(far, CovenantShipRolePlanetGuard), -1);
    Actor* roaming = addShip(far, CovenantShipRoleAttackShip);

    actor->sendFleetToBeacon(false);
    EXPECT_EQ(fromPlanet->covenantRole, CovenantShipRoleBeaconFleetShip);
    // Joining the fleet ends the tie to the planet.
    EXPECT_EQ(fromPlanet->getLeader(false), nullptr);
    EXPECT_EQ(escorted->covenantRole, CovenantShipRoleAttackShip);
    EXPECT_EQ(roaming->covenantRole, CovenantShipRoleAttackShip);
}

TEST_F(ActorCovenantMembersTest, AGoalIsTakenByAnotherTravellingShipOfTheSameRoleNearIt)
{
    // The grid size sets how near counts as the same goal, so it is fixed to give the distances
    // below a known meaning.
    ScopedValue<float> grid(gGameRules->gridSize, 1.0f);
    const Position goal(1, Vector2(100.0f, 100.0f));
    Actor* scout = addShip(Position(1, Vector2(10.0f, 10.0f)), CovenantShipRoleScout);
    auto* travel = new BehaviorScout;
    travel->setOwner(scout);
    scout->behaviors.push_back(travel);
    // The destination is compared, not the ship's place at (10, 10). It lies 1.5 from the goal on
    // both axes.
    travel->destination = Position(1, Vector2(101.5f, 98.5f));
    EXPECT_FALSE(actor->isGoalTaken(CovenantShipRoleScout, goal, nullptr)) << "the scout is not travelling";
    travel->travelling = true;
    struct Case {
        int role;
        Vector2 point;
        const Entity* except;
        bool taken;
    };
    // An offset of 1.5 on both axes still counts as taken; at x = 103.6 it is 2.1 and no longer
    // does. The last two cases leave out the scout itself and ask for another role.
    const Case cases[] = {
        {CovenantShipRoleScout, Vector2(100.0f, 100.0f), nullptr, true},
        {CovenantShipRoleScout, Vector2(103.6f, 100.0f), nullptr, false},
        {CovenantShipRoleScout, Vector2(100.0f, 100.0f), scout, false},
        {CovenantShipRoleColonyShip, Vector2(100.0f, 100.0f), nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actor->isGoalTaken(c.role, Position(1, c.point), c.except), c.taken)
            << c.role << " " << c.point.x;
}

} // namespace
