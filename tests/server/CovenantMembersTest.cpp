// The server covenant's members and the questions asked of them, its money
// purses and worth, and the places its people stand again.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "OpenFloor.h"

namespace {

// A covenant whose leader, hero and raiders a test chooses.
class TestCovenant : public Covenant {
  public:
    Entity* getLeader() const override { return leader; }
    Entity* getNonRecruitHero() const override { return hero; }
    // The null check matters because raider starts out null: without it, asking about a null
    // entity would match the unset raider and answer true.
    bool isRaidingMember(const Entity* entity) const override { return entity && entity == raider; }
    Entity* leader = nullptr;
    Entity* hero = nullptr;
    const Entity* raider = nullptr;
};

// An actor that is a planet when the test says so.
class MemberActor : public Actor {
  public:
    bool isPlanet() const override { return planet; }
    bool planet = false;
};

// What addActor can make. Planet sets the actor's own flag, and Starbase, Vendor, OneShot and
// Tutor each point it at one of the fixture's archetypes. Monster matches none of those branches,
// so it is a plain actor with its archetype untouched.
enum class Kind { Monster, Planet, Starbase, Vendor, OneShot, Tutor };

// Gives each test a fresh world with two covenants. Only own gets a definition and a position in
// SetUp, so tests about definition values, home or gold floors use own, while other serves as the
// opposite side. Actors of one kind share one archetype object, so changing an archetype inside a
// test changes each actor of that kind.
class CovenantMembersTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, and googletest then skips the test body, so
        // the bodies can use own and other without checking them.
        ASSERT_TRUE(world.make());
        own = addCovenant();
        other = addCovenant();
        own->setDefinition("RaceMeravin");
        // Home lies well away from (100, 100), the spot where addActor puts actors by default.
        own->position = Position(1, Vector2(1000.0f, 1000.0f));
        starbase.starbase = true;
        vendor.npcType = NpcTypeVendorWeapon;
        oneShot.npcType = NpcTypeOneShot;
        tutor.npcType = NpcTypeTutor;
    }
    Game& game() { return world.game(); }
    TestCovenant* addCovenant() { return world.addCovenant<TestCovenant>(); }
    // An actor of the kind that joins covenant (none: stays alone).
    MemberActor* addActor(Kind kind, Covenant* covenant, const Position& place = Position(1, Vector2(100, 100)))
    {
        // The kind is settled before the actor enters the table and joins a covenant, so whatever
        // looks at it on joining already sees a planet, a vendor and so on.
        auto* actor = new MemberActor;
        actor->planet = kind == Kind::Planet;
        if (kind == Kind::Starbase)
            actor->archetype = &starbase;
        if (kind == Kind::Vendor)
            actor->archetype = &vendor;
        if (kind == Kind::OneShot)
            actor->archetype = &oneShot;
        if (kind == Kind::Tutor)
            actor->archetype = &tutor;
        actor->setPosition(place);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so can't
        // be used in a function that returns the actor.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        // Joining goes through the actor, not through addMember: setting the index is what puts
        // the actor among the covenant's members, as the first test shows.
        if (covenant)
            actor->setCovenantIndex(covenant->covenantIndex);
        return actor;
    }
    // Makes an item whose worth a test chooses. The number goes straight into cachedValue, so the
    // expected sums rest on the values given here and not on item data. With guard set, the item
    // also gets a monster's database entry as its source, which is what the tests count as a guard
    // item.
    ItemBase* itemOfValue(int value, bool guard = false)
    {
        auto* item = new ItemBase;
        if (guard)
            item->setSourceEntry(gDatabase->findEntry("MonsterMothDrifter"));
        item->cachedValue = value;
        return item;
    }
    // Searches the places in order and returns the first one holding entity, or -1 if there is
    // none. Free places read as null, so passing null would find the first free place instead of
    // answering -1.
    int memberPlaceOf(const Entity* entity) const
    {
        for (int i = 0; i < own->getNumMemberPlaces(); ++i)
            if (own->getMember(i) == entity)
                return i;
        return -1;
    }

    ServerTestWorld world;
    TestCovenant* own = nullptr;
    TestCovenant* other = nullptr;
    MonsterArchetype starbase;
    MonsterArchetype vendor;
    MonsterArchetype oneShot;
    MonsterArchetype tutor;
};

// Places are stable indexes: a member that leaves does not shift the ones behind it. Three members
// take places 0, 1 and 2. Place 1 is freed by a change of covenant and place 2 by removal from the
// world, and each is filled by the next actor to join, so the number of places stays at 3
// throughout.
TEST_F(CovenantMembersTest, MembersKeepTheirPlacesAndAFreedPlaceIsTakenFirst)
{
    MemberActor* planet = addActor(Kind::Planet, own);
    MemberActor* ship = addActor(Kind::Monster, own);
    MemberActor* base = addActor(Kind::Starbase, own);
    ASSERT_EQ(own->getNumMemberPlaces(), 3);
    EXPECT_EQ(own->getMember(0), planet);
    EXPECT_EQ(own->getMember(1), ship);
    EXPECT_EQ(own->getMember(2), base);
    // One step outside the range on both sides, -1 and the count itself, must answer null rather
    // than read past the list.
    EXPECT_EQ(own->getMember(-1), nullptr);
    EXPECT_EQ(own->getMember(3), nullptr);

    // The ship is already a member through its covenant index, so this direct call is a duplicate
    // and must not open a fourth place.
    own->addMember(ship);
    EXPECT_EQ(own->getNumMemberPlaces(), 3) << "a member is held once";

    // One call does both halves of the move: the ship leaves its place in own and takes the first
    // place in other.
    ship->setCovenantIndex(other->covenantIndex);
    EXPECT_EQ(own->getMember(1), nullptr) << "the place stays, free";
    EXPECT_EQ(own->getNumMemberPlaces(), 3);
    EXPECT_EQ(other->getMember(0), ship);

    MemberActor* next = addActor(Kind::Monster, own);
    EXPECT_EQ(memberPlaceOf(next), 1) << "the freed place is taken first";

    // The base is not told to leave its covenant first. Its place must still read as null, so that
    // no caller is handed an entity that has left the world.
    game().getEntityTable().removeEntity(base, true);
    EXPECT_EQ(own->getMember(2), nullptr) << "a member gone from the world leaves a free place";
    MemberActor* last = addActor(Kind::Monster, own);
    EXPECT_EQ(memberPlaceOf(last), 2);
    EXPECT_EQ(own->getNumMemberPlaces(), 3);
}

// Own gets seven members: two planets and five others. Of those five, the vendor and the one-shot
// count as town people, which leaves three active ones: the starbase, the monster and the tutor.
TEST_F(CovenantMembersTest, MembersAreCountedByKind)
{
    for (Kind kind : {Kind::Planet, Kind::Planet, Kind::Starbase, Kind::Monster, Kind::Vendor, Kind::OneShot,
                      Kind::Tutor})
        addActor(kind, own);
    // A vendor of another covenant and a planet without one: if the counts looked at the whole
    // world instead of the member list, there would be three planets and three town people.
    addActor(Kind::Vendor, other);
    addActor(Kind::Planet, nullptr);
    // A number no real count here could give, so it shows which answer is read from storage.
    // Passing true counts afresh and gives 3; passing false returns the stored 42. As that call
    // comes second, it also shows that the fresh count does not overwrite the stored one.
    own->numActiveMembers = 42;

    EXPECT_EQ(own->getNumPlanets(), 2);
    EXPECT_EQ(own->getNumNonPlanetMembers(), 5);
    EXPECT_EQ(own->getNumStarbases(), 1);
    EXPECT_EQ(own->countTownPeopleMembers(), 2) << "vendors and one-shots, not other town people";
    EXPECT_EQ(own->countActiveMembers(true), 3) << "the starbase, the monster and the tutor";
    EXPECT_EQ(own->countActiveMembers(false), 42) << "the count of the last turn";
    Array<Entity*> planets;
    own->getPlanets(planets);
    EXPECT_EQ(planets.size(), 2u);
    for (Entity* planet : planets)
        EXPECT_TRUE(planet->isPlanet());
}

// Seen from (100, 100), the planets at x 200 and x 0 are both 100 away, and the one added earlier
// wins. The planet on level 2 stands at exactly those coordinates, so a search that ignored levels
// would choose it at distance 0.
TEST_F(CovenantMembersTest, TheNearestPlanetIsOnTheLevelAndTheEarlierOnATie)
{
    MemberActor* far = addActor(Kind::Planet, own, Position(1, Vector2(500, 100)));
    MemberActor* tieFirst = addActor(Kind::Planet, own, Position(1, Vector2(200, 100)));
    MemberActor* tieSecond = addActor(Kind::Planet, own, Position(1, Vector2(0, 100)));
    MemberActor* elsewhere = addActor(Kind::Planet, own, Position(2, Vector2(100, 100)));
    // Distance has no limit: from (900, 900) on level 2 the only planet there is over 1100 away
    // and is still the answer. From x -50 the later planet of the tie is 50 away and the earlier
    // one 250, so the order of joining decides only real ties.
    struct Case {
        const char* name;
        Position from;
        Entity* nearest;
    } cases[] = {
        {"between two at the same distance", Position(1, Vector2(100, 100)), tieFirst},
        {"near the far one", Position(1, Vector2(450, 100)), far},
        {"on the other level", Position(2, Vector2(900, 900)), elsewhere},
        {"beside the later one of the tie", Position(1, Vector2(-50, 100)), tieSecond},
        {"on a level without one", Position(3, Vector2(100, 100)), nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(own->getNearestPlanet(c.from), c.nearest) << c.name;
}

// Two things must meet on one level: a planet of own, and the other covenant's bit in that level's
// mask. Own's planet is on level 1, so a bit on level 2 is not enough and a bit on level 1 is. The
// third covenant has no bit on either level.
TEST_F(CovenantMembersTest, TerritoryIsSharedWhereAPlanetStandsOnALevelTheOtherHolds)
{
    addActor(Kind::Planet, own, Position(1, Vector2(100, 100)));
    Covenant* third = addCovenant();
    // Done after the planet is placed, so the masks hold only what this test writes. There is one
    // mask per level, and bit n stands for the covenant with index n.
    game().getLevelState().levelCovenantMasks.assign(gWorld->getNumLevels(), 0u);
    game().getLevelState().levelCovenantMasks[2] = 1u << other->covenantIndex;
    EXPECT_FALSE(own->sharesTerritoryWith(other)) << "the other holds a level without our planets";
    game().getLevelState().levelCovenantMasks[1] = 1u << other->covenantIndex;
    EXPECT_TRUE(own->sharesTerritoryWith(other));
    EXPECT_FALSE(own->sharesTerritoryWith(third));
    EXPECT_FALSE(own->sharesTerritoryWith(nullptr));
}

// War and raid make a covenant an enemy here, peace and ceasefire do not. The covenant of the
// players is at war too, but is drawn only when the argument is true.
TEST_F(CovenantMembersTest, ARandomEnemyIsDrawnAmongWarsAndRaidsAndPlayersOnlyWhenAsked)
{
    EXPECT_EQ(own->getRandomEnemyCovenant(true), nullptr) << "no enemies";
    Covenant* raided = addCovenant();
    Covenant* atPeace = addCovenant();
    Covenant* inCeasefire = addCovenant();
    Covenant* players = addCovenant();
    players->playerControlled = true;
    own->setTreaty(other->covenantIndex, CovenantTreatyWar);
    own->setTreaty(raided->covenantIndex, CovenantTreatyRaid);
    own->setTreaty(atPeace->covenantIndex, CovenantTreatyPeace);
    own->setTreaty(inCeasefire->covenantIndex, CovenantTreatyCeasefire);
    own->setTreaty(players->covenantIndex, CovenantTreatyWar);

    // The draw is random, so it is repeated and the results are gathered in a set. Comparing whole
    // sets catches both a covenant that should not be drawn and one that never comes up. If both
    // candidates are equally likely, 60 draws miss one of them with a chance of about 2 in 2^60;
    // the second loop has three candidates and so draws more often.
    std::set<Covenant*> drawn;
    for (int draw = 0; draw < 60; ++draw)
        drawn.insert(own->getRandomEnemyCovenant(false));
    EXPECT_EQ(drawn, (std::set<Covenant*>{other, raided}));
    drawn.clear();
    for (int draw = 0; draw < 90; ++draw)
        drawn.insert(own->getRandomEnemyCovenant(true));
    EXPECT_EQ(drawn, (std::set<Covenant*>{other, raided, players}));
}

// checkDestroyed only answers the question, while checkForDestruction acts on the answer and sets
// the destroyed flag. Both are asked in each state to show that they agree.
TEST_F(CovenantMembersTest, ACovenantWithoutPlanetsIsDestroyedButNeverThePlayers)
{
    MemberActor* planet = addActor(Kind::Planet, own);
    EXPECT_FALSE(own->checkDestroyed());
    own->checkForDestruction(nullptr);
    EXPECT_FALSE(own->destroyed);

    // Index -1 means no covenant. The planet still exists in the world, so it is the loss of
    // membership that leaves own without planets.
    planet->setCovenantIndex(-1);
    EXPECT_TRUE(own->checkDestroyed());
    own->checkForDestruction(nullptr);
    EXPECT_TRUE(own->destroyed);

    // This covenant has no planets either, so the player flag alone is what keeps it standing.
    other->playerControlled = true;
    EXPECT_FALSE(other->checkDestroyed());
    other->checkForDestruction(nullptr);
    EXPECT_FALSE(other->destroyed);
}

// Calls onPeaceMade directly, without setting a treaty, so the forgetting is shown to be the work
// of that call. A planet is included to show that members of both sorts are reached.
TEST_F(CovenantMembersTest, PeaceMakesEveryMemberForgetTheOtherSide)
{
    MemberActor* ship = addActor(Kind::Monster, own);
    MemberActor* planet = addActor(Kind::Planet, own);
    MemberActor* enemy = addActor(Kind::Monster, other);
    for (Actor* member : {static_cast<Actor*>(ship), static_cast<Actor*>(planet)}) {
        member->addHate(enemy, 5.0f, 1);
        // Proves that the hate took hold. Without this, the checks after the peace would also pass
        // for members who had never counted the enemy as one.
        ASSERT_TRUE(member->countsAsEnemy(enemy));
    }
    own->onPeaceMade(other, CovenantTreatyPeace);
    EXPECT_FALSE(ship->countsAsEnemy(enemy));
    EXPECT_FALSE(planet->countsAsEnemy(enemy));
}

// The same steps run with and without killing. Comparing "health is zero" with the flag covers
// both directions: members must die when asked for and must keep their health otherwise.
TEST_F(CovenantMembersTest, DestroyingKillsEveryMemberOnlyWhenAsked)
{
    for (bool killMembers : {false, true}) {
        SCOPED_TRACE(killMembers);
        // Each pass needs its own covenant, because the one from the pass before has already been
        // destroyed.
        TestCovenant* doomed = addCovenant();
        MemberActor* ship = addActor(Kind::Monster, doomed);
        MemberActor* planet = addActor(Kind::Planet, doomed);
        for (Actor* member : {static_cast<Actor*>(ship), static_cast<Actor*>(planet)}) {
            // The health must start above zero, or the pass that spares the members could not tell
            // a survivor from an actor that had no health to begin with.
            member->setMaxHealth(50);
            member->setHealth(50);
        }
        doomed->destroy(nullptr, killMembers, false);
        EXPECT_EQ(ship->getHealth() == 0, killMembers);
        EXPECT_EQ(planet->getHealth() == 0, killMembers);
    }
}

// The covenant holds only a pointer to its definition, so changes made to the definition show at
// once in what the covenant answers, and a null pointer must give neutral answers: index -1, no
// attribute, and 0 for the numbers.
TEST_F(CovenantMembersTest, DefinitionValuesAreReadThroughTheCachedDefinition)
{
    const CovenantDefinition* shipped = own->getDefinition();
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(own->getOwnDefinitionIndex(), gGameRules->getCovenantDefinitionIndex("RaceMeravin"));
    EXPECT_NE(own->getOwnDefinitionIndex(), -1);
    EXPECT_TRUE(own->isOwnDefinitionEntry(own->getDefinitionEntry()));
    EXPECT_FALSE(own->isOwnDefinitionEntry(gDatabase->findEntry("MonsterMothDrifter")));
    EXPECT_FALSE(own->isOwnDefinitionEntry(nullptr));

    // The definition is not the test's own copy, so each change has to be undone: the added
    // attribute is popped again below, and ScopedValue puts the two rumor limits back.
    auto& definition = const_cast<CovenantDefinition&>(*shipped);
    HashString attribute;
    attribute.set("TestTraders", true);
    definition.covenantAttribute.push_back(attribute);
    EXPECT_TRUE(own->hasAttribute("TestTraders"));
    EXPECT_FALSE(own->hasAttribute("TestRaiders"));
    definition.covenantAttribute.pop_back();

    // The change is drawn from the least value up to, but not including, the most: from 3 to just
    // under 5. Twenty draws check the bounds, not the spread.
    ScopedValue<float> least(definition.relationChangeMinPositiveRumor, 3.0f);
    ScopedValue<float> most(definition.relationChangeMaxPositiveRumor, 5.0f);
    for (int draw = 0; draw < 20; ++draw) {
        const float change = own->getRelationChangePositiveRumor();
        EXPECT_GE(change, 3.0f);
        EXPECT_LT(change, 5.0f);
    }

    // The limits 3 and 5 are still in force in the definition, so the 0 below comes from the
    // missing pointer and not from the values.
    own->definition = nullptr;
    EXPECT_EQ(own->getOwnDefinitionIndex(), -1);
    EXPECT_FALSE(own->hasAttribute("TestTraders"));
    EXPECT_FLOAT_EQ(own->getRelationChangePositiveRumor(), 0.0f);
    EXPECT_FLOAT_EQ(own->getComplainStatementChance(), 0.0f);
}

// ---- Money and worth ----

TEST_F(CovenantMembersTest, GoldGoesToTheEntityTheCrystalsOrTheLeader)
{
    Player* leader = world.addPlayer(Position(1, Vector2(100, 100)));
    Player* buyer = world.addPlayer(Position(1, Vector2(140, 100)));
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(buyer, nullptr);
    enum Purse { Crystals, Leader, Buyer };
    // The rows spell out the order of choice. A given entity pays or receives itself, even while
    // crystals serve as gold. Without an entity that flag decides for the covenant's own money,
    // even if there is a leader. Only then comes the leader, and with no leader the covenant's
    // money is used again.
    struct Case {
        const char* name;
        bool crystalsAsGold;
        bool withLeader;
        bool withEntity;
        Purse purse;
    } cases[] = {
        {"an entity's own purse", false, true, true, Buyer},
        {"an entity's own purse while crystals are gold", true, true, true, Buyer},
        {"crystals serve as gold", true, true, false, Crystals},
        {"the leader's gold", false, true, false, Leader},
        {"no leader yet: the crystals", false, false, false, Crystals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedValue<bool> flag(gGameRules->useCrystalsAsGold, c.crystalsAsGold);
        own->leader = c.withLeader ? leader : nullptr;
        Entity* entity = c.withEntity ? buyer : nullptr;
        // Reads the balance anew at each call, so the same check works after each step whichever
        // purse the row expects.
        auto purse = [&] {
            return c.purse == Crystals ? own->getStat(CovenantStatMoney)
                                       : (c.purse == Leader ? leader : buyer)->getStat(StatMoney);
        };
        // The players and the covenant outlive a row, so all three purses are emptied before the
        // next one.
        own->setStat(CovenantStatMoney, 0);
        leader->setStat(StatMoney, 0);
        buyer->setStat(StatMoney, 0);

        EXPECT_EQ(own->earnMoney(120, entity), 120);
        EXPECT_EQ(purse(), 120);
        // The expected purse already holds 120, so a sum of 120 means the other two are still at
        // 0.
        EXPECT_EQ(leader->getStat(StatMoney) + buyer->getStat(StatMoney) + own->getStat(CovenantStatMoney), 120)
            << "no other purse changes";
        EXPECT_EQ(own->getTradeCrystals(entity), 120);
        EXPECT_EQ(own->earnMoney(-5, entity), 0);
        EXPECT_EQ(own->spendMoney(50, entity), 50);
        EXPECT_EQ(purse(), 70);
        // The return value is what was really paid: with 70 in the purse and a floor of 40, only
        // 30 of the 50 can go. With a floor of 60 and 40 left, nothing is paid, and the purse is
        // not raised to the floor.
        EXPECT_EQ(own->spendMoney(50, entity, 40), 30) << "never below the floor";
        EXPECT_EQ(purse(), 40);
        EXPECT_EQ(own->spendMoney(50, entity, 60), 0) << "already below the floor";
        EXPECT_EQ(own->spendMoney(-10, entity), 0);
        EXPECT_EQ(purse(), 40);
    }
}

// Earning reports what was added, not what was offered: 950 plus 100 is cut at 1000, so 50 is
// returned, and a full purse returns 0. A caller that takes the sum from someone else has to go by
// this number.
TEST_F(CovenantMembersTest, EarningStopsAtTheMostMoneyAllowed)
{
    ScopedValue<int> most(gGameRules->maxMoney, 1000);
    own->setStat(CovenantStatMoney, 950);
    EXPECT_EQ(own->earnMoney(100, nullptr), 50) << "what was added";
    EXPECT_EQ(own->getStat(CovenantStatMoney), 1000);
    EXPECT_EQ(own->earnMoney(100, nullptr), 0);
}

// Entries of one side add up, and those of the other side are left out: 500 - (100 + 50) = 350 for
// side 0, and 500 - 70 = 430 for side 1. The 30 crystals of side 0 are not gold and change neither
// result.
TEST_F(CovenantMembersTest, GoldLeftAfterAnOfferCountsTheGoldOfThatSide)
{
    own->setStat(CovenantStatMoney, 500);
    TradeOffer offer;
    offer.addItem(TradeGold, 0, 100);
    offer.addItem(TradeGold, 0, 50);
    offer.addItem(TradeGold, 1, 70);
    offer.addItem(TradeCrystals, 0, 30);
    EXPECT_EQ(own->getGoldLeftAfterOffer(offer, 0), 350);
    EXPECT_EQ(own->getGoldLeftAfterOffer(offer, 1), 430);
}

// The guard in house slot 0 is worth 300 and the money 40, which makes 340. The item in slot 4 is
// worth far more than both, so counting it would show at once.
TEST_F(CovenantMembersTest, WealthCountsGuardsAndMoneyButNotRelics)
{
    auto& house = *static_cast<Inventory*>(own->inventory);
    house.setItem(InventoryGroupIndexHouse, 0, itemOfValue(300, true));
    house.setItem(InventoryGroupIndexHouse, 4, itemOfValue(5000));
    own->setStat(CovenantStatMoney, 40);
    EXPECT_EQ(own->getTotalCrystalWealth(), 340);
}

TEST_F(CovenantMembersTest, TheGoldComparisonFloorFollowsTheStartingMoney)
{
    const CovenantDefinition* shipped = own->getDefinition();
    ASSERT_NE(shipped, nullptr);
    own->level = 3;
    const float average = gGameRules->getAverageMoneyDrop(3);
    ASSERT_GT(average, 0.0f);
    CovenantDefinition& definition = const_cast<CovenantDefinition&>(*shipped);
    ScopedValue<float> base(definition.startMoneyDropsBase, 2.0f);
    ScopedValue<float> perLevel(definition.startMoneyDropsPerLevel, 1.0f);
    ScopedValue<float> mult(definition.comparisionStartGoldMult, 1.5f);
    // The order of rounding matters: the starting money is rounded down first, and the product is
    // rounded up afterwards. With an average drop of 2.5, 12.5 becomes 12 and the floor 18;
    // rounding only once at the end would give 19.
    const int start = static_cast<int>(std::floor(5.0f * average));
    {
        ScopedValue<int> least(definition.minComparisionGold, 0);
        EXPECT_EQ(own->getGoldComparisonFloor(), static_cast<int>(std::ceil(1.5f * start)));
    }
    {
        // Twice the start plus 100 is above 1.5 times the start whatever the average drop is, so
        // here the least value has to win.
        ScopedValue<int> least(definition.minComparisionGold, 2 * start + 100);
        EXPECT_EQ(own->getGoldComparisonFloor(), 2 * start + 100) << "never below the least";
    }
    own->definition = nullptr;
    EXPECT_EQ(own->getGoldComparisonFloor(), 0);
}

// The two worn items give 120 + 30 = 150. The item in the bag is worth 1000, so a sum that took in
// bags would be far off.
TEST_F(CovenantMembersTest, ItemsValueCountsOnlyWornItems)
{
    Player* wearer = world.addPlayer(Position(1, Vector2(100, 100)));
    ASSERT_NE(wearer, nullptr);
    Inventory& carried = *wearer->getInventory();
    ASSERT_GT(carried.getInventorySize(InventoryGroupIndexEquipment), 1);
    carried.setItem(InventoryGroupIndexEquipment, 0, itemOfValue(120));
    carried.setItem(InventoryGroupIndexEquipment, 1, itemOfValue(30));
    carried.setInventorySize(InventoryGroupIndexBag1, 4);
    carried.setItem(InventoryGroupIndexBag1, 0, itemOfValue(1000));
    // The casts choose the overload: a bare nullptr would fit several pointer types and not
    // compile. Each overload must take null and answer 0.
    EXPECT_EQ(Covenant::getItemsValue(static_cast<const Entity*>(wearer)), 150);
    EXPECT_EQ(Covenant::getItemsValue(static_cast<const Entity*>(nullptr)), 0);
    EXPECT_EQ(Covenant::getItemsValue(static_cast<const Recruit*>(nullptr)), 0);
    EXPECT_EQ(Covenant::getItemsValue(static_cast<const InventoryBase*>(nullptr)), 0);
}

// The result is a number: 4 for a member of own, 0 for a covenant at war with own or raided by it,
// and 2 for the rest. An ally gets the same 2 as an actor without a covenant or no entity at all.
TEST_F(CovenantMembersTest, TheStanceTowardAnEntityFollowsItsCovenant)
{
    Covenant* raider = addCovenant();
    Covenant* friendly = addCovenant();
    own->setTreaty(other->covenantIndex, CovenantTreatyWar);
    own->setTreaty(raider->covenantIndex, CovenantTreatyRaid);
    own->setTreaty(friendly->covenantIndex, CovenantTreatyAlliance);
    struct Case {
        const char* name;
        Covenant* covenant;
        int stance;
    } cases[] = {
        {"own member", own, 4},   {"at war", other, 0},  {"raided", raider, 0},
        {"allied", friendly, 2}, {"no covenant", nullptr, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(own->getStanceToward(addActor(Kind::Monster, c.covenant)), c.stance) << c.name;
    EXPECT_EQ(own->getStanceToward(nullptr), 2);
}

TEST_F(CovenantMembersTest, TheSellableGuardItemIsTheLeadersFirstCarriedOne)
{
    // Both start at 0, a valid group and slot, so the checks below show that the search itself
    // writes the "nothing found" pair, the group count and -1.
    int group = 0, slot = 0;
    own->findSellableGuardItem(group, slot);
    EXPECT_EQ(group, InventoryGroupIndexCount) << "no leader";
    EXPECT_EQ(slot, -1);

    Player* leader = world.addPlayer(Position(1, Vector2(100, 100)));
    ASSERT_NE(leader, nullptr);
    own->leader = leader;
    Inventory& carried = *leader->getInventory();
    for (int bag = InventoryGroupIndexBag1; bag <= InventoryGroupIndexBag4; ++bag)
        carried.setInventorySize(bag, 4);
    carried.setItem(InventoryGroupIndexBag1, 0, itemOfValue(10));
    own->findSellableGuardItem(group, slot);
    EXPECT_EQ(group, InventoryGroupIndexCount) << "no guard item";
    EXPECT_EQ(slot, -1);

    // Three guard items compete. The worn one must be passed over, and bag 2 comes before bag 4
    // even though its item is in a later slot and was put in last: bags are searched in order
    // first, slots within them second.
    carried.setItem(InventoryGroupIndexEquipment, 0, itemOfValue(10, true));
    carried.setItem(InventoryGroupIndexBag4, 0, itemOfValue(10, true));
    carried.setItem(InventoryGroupIndexBag2, 3, itemOfValue(10, true));
    own->findSellableGuardItem(group, slot);
    EXPECT_EQ(group, InventoryGroupIndexBag2);
    EXPECT_EQ(slot, 3);
}

// ---- Crew statistics and the state record ----

TEST_F(CovenantMembersTest, CrewStatisticsAreRecomputedForAllButTheOneExcepted)
{
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(type, nullptr);
    std::vector<Actor*> crew;
    for (int i = 0; i < 2; ++i) {
        auto* creature = new Actor;
        creature->setMonsterType(type, 1, false);
        creature->setPosition(own->position);
        ASSERT_NE(game().getEntityTable().addEntity(creature), -1);
        own->addRecruit(creature);
        crew.push_back(creature);
    }
    ASSERT_EQ(own->getNumRecruits(), 2);
    Player* hero = world.addPlayer(Position(1, Vector2(100, 100)));
    ASSERT_NE(hero, nullptr);
    own->hero = hero;
    // Both creatures have the same type and level, so this one number serves as the expected value
    // for either of them.
    const int crewHealth = crew[0]->getMaxHealth();
    const int heroHealth = hero->getMaxHealth();
    ASSERT_GT(crewHealth, 1);
    ASSERT_GT(heroHealth, 1);
    // Spoils the computed values so that a recalculation leaves a visible trace: whoever is
    // recomputed gets the old maximum back, whoever is skipped stays at 1. The checks above make
    // sure that 1 is not the real value.
    for (Sentient* sentient : {static_cast<Sentient*>(crew[0]), static_cast<Sentient*>(crew[1]),
                               static_cast<Sentient*>(hero)})
        sentient->setMaxHealth(1);

    own->recalculateCrewStats(crew[1]);
    EXPECT_EQ(crew[0]->getMaxHealth(), crewHealth);
    EXPECT_EQ(crew[1]->getMaxHealth(), 1) << "the one excepted";
    EXPECT_EQ(hero->getMaxHealth(), heroHealth) << "the hero outside the crew too";
    own->recalculateCrewStats(nullptr);
    EXPECT_EQ(crew[1]->getMaxHealth(), crewHealth);
}

// Only the relics in slots 4 and 7 count, 3 + 5 = 8. The broken one, the item of guard type and
// the relic in slot 0 must add nothing. Their strengths of 100, 1000 and 10000 differ in size, so
// a wrong total tells which of them slipped in: 108, for instance, means the broken one.
TEST_F(CovenantMembersTest, RelicsAddTheirFlatBonusOnlyInTheFlatPhases)
{
    auto relic = [](int strength, bool broken, ItemType type = ItemTypeRelic) {
        auto* item = new ItemBase;
        item->itemType = type;
        item->statChanges.set(StatStrength, strength);
        item->setBrokenFlag(broken);
        return item;
    };
    auto& house = *static_cast<Inventory*>(own->inventory);
    house.setItem(InventoryGroupIndexHouse, 4, relic(3, false), false, true);
    house.setItem(InventoryGroupIndexHouse, 7, relic(5, false), false, true);
    house.setItem(InventoryGroupIndexHouse, 5, relic(100, true), false, true);
    house.setItem(InventoryGroupIndexHouse, 6, relic(1000, false, ItemTypeGuard), false, true);
    house.setItem(InventoryGroupIndexHouse, 0, relic(10000, false), false, true);
    struct Case {
        const char* name;
        int stat;
        int mode;
        int added;
    } cases[] = {
        {"attributes", StatStrength, StatCalcAttributes, 8},
        {"base", StatStrength, StatCalcBase, 8},
        {"percentages", StatStrength, StatCalcPercentages, 0},
        {"final", StatStrength, StatCalcFinal, 0},
        {"a statistic no relic changes", StatArmor, StatCalcBase, 0},
    };
    for (const Case& c : cases) {
        // Starting from 7 instead of 0 shows that the bonus is added to the running total and does
        // not replace it: 7 + 8 = 15 in the flat phases, and 7 unchanged in the others.
        int total = 7;
        own->addRelicStatBonus(c.stat, total, c.mode);
        EXPECT_EQ(total, 7 + c.added) << c.name;
    }
}

// Follows a relic from the house to the creatures' strength. The player's inventoryChanged makes
// the covenant's people recompute their statistics, and the bonus reaches the recruit and the
// hero. The bystander belongs to the same covenant but is neither, so it gains nothing.
TEST_F(CovenantMembersTest, AHouseRelicRaisesTheCrewButNotOtherCreatures)
{
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(type, nullptr);
    auto spawn = [&](bool recruit) {
        auto* creature = new Actor;
        creature->setMonsterType(type, 1, false);
        creature->setPosition(own->position);
        EXPECT_NE(game().getEntityTable().addEntity(creature), -1);
        if (recruit)
            own->addRecruit(creature);
        else
            creature->setCovenantIndex(own->covenantIndex);
        return creature;
    };
    Actor* recruit = spawn(true);
    Actor* bystander = spawn(false);
    ASSERT_EQ(own->findRecruitPlace(recruit), 0);
    ASSERT_EQ(bystander->getCovenant(), own);
    Player* player = world.addPlayer(Position(1, Vector2(100, 100)));
    ASSERT_NE(player, nullptr);
    player->setCovenantIndex(own->covenantIndex);
    ASSERT_EQ(player->getCovenant(), own);
    Actor* hero = spawn(false);
    own->hero = hero;
    // The player's own house slots stand in for the covenant's here.
    Inventory& carried = *player->getInventory();
    // The house group needs room for guards and relics together, since the relic goes into slot 4
    // below.
    carried.setInventorySize(InventoryGroupIndexHouse, Covenant::GuardCount + Covenant::RelicCount);
    // From here to the end of the test own reads its relics from the player's inventory; the
    // covenant's own inventory is put back when the scope closes.
    ScopedValue<InventoryBase*> house(own->inventory, &carried);

    const std::vector<Actor*> creatures{recruit, bystander, hero};
    std::vector<int> before;
    for (Actor* creature : creatures)
        before.push_back(creature->getStat(StatStrength));

    auto* relic = new ItemBase;
    relic->itemType = ItemTypeRelic;
    relic->statChanges.set(StatStrength, 6);
    carried.setItem(InventoryGroupIndexHouse, 4, relic, false, false);
    player->inventoryChanged();
    // In the order of creatures: recruit, bystander, hero.
    const int gained[] = {6, 0, 6};
    for (size_t i = 0; i < creatures.size(); ++i)
        EXPECT_EQ(creatures[i]->getStat(StatStrength), before[i] + gained[i]) << "creature " << i;

    // removeItem hands the item back to the caller, which has to delete it. Afterwards each
    // strength must be exactly what it was before, so no part of the bonus may linger.
    delete carried.removeItem(InventoryGroupIndexHouse, 4);
    player->inventoryChanged();
    for (size_t i = 0; i < creatures.size(); ++i)
        EXPECT_EQ(creatures[i]->getStat(StatStrength), before[i]) << "creature " << i << " after removal";
}

TEST_F(CovenantMembersTest, TreatiesBetweenOthersAreWrittenAsAnEmptyList)
{
    PackedData written;
    own->writeThirdPartyTreaties(written);
    // A marker after the list. If the list wrote too much or too little, the marker would land
    // elsewhere and the comparison with the data built by hand would fail.
    written.writeInt(77, 32);
    PackedData expected;
    expected.writeObjectStart(0);
    expected.writeObjectEnd();
    expected.writeInt(77, 32);
    EXPECT_EQ(written, expected);
    written.resetPosition();
    EXPECT_EQ(written.readObjectStart(), 0);
}

// ---- Places ----

class CovenantPlacesTest : public CovenantMembersTest {
  protected:
    // Adds an open floor to the world of the base fixture, for tests that need actors to be given
    // a place to stand.
    void SetUp() override
    {
        CovenantMembersTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the floor would be built in a world that may not exist.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(floor.make(1));
    }
    Position at(float x, float y) const { return Position(floor.centre.level, Vector2(x, y)); }
    Entity* addLifestone(const Position& place)
    {
        auto* stone = new Entity;
        stone->setPosition(place);
        EXPECT_NE(game().getEntityTable().addEntity(stone), -1);
        own->setLifestone(stone);
        return stone;
    }
    // Whether place lies within rings tiles of around.
    static bool near(const Position& place, const Position& around, int rings)
    {
        // The extra half tile leaves room for a place anywhere within the outermost tile: 4 rings
        // reach 4.5 tiles. Each axis is compared by itself, so the area is a square and its
        // corners count as near.
        const float reach = (static_cast<float>(rings) + 0.5f) * gGameRules->tileSize;
        return place.level == around.level && std::fabs(place.x - around.x) <= reach &&
               std::fabs(place.y - around.y) <= reach;
    }
    OpenFloor floor;
};

// The front keeps the level and the height of the stone and adds 200 to x: 13 becomes 213.
TEST_F(CovenantPlacesTest, TheLifestoneFrontIsTwoHundredToTheRight)
{
    addLifestone(at(13.0f, 51.0f));
    const Position front = own->getLifestoneFrontPosition();
    EXPECT_EQ(front.level, floor.centre.level);
    EXPECT_FLOAT_EQ(front.x, 213.0f);
    EXPECT_FLOAT_EQ(front.y, 51.0f);
}

// One set of actors is asked again and again while the state around them changes, so the order of
// the steps counts: first no leader, then a living player as leader, then a dead one, and at last
// a raid. The stranger is asked along the way as the member whom neither the leader nor the raid
// should affect.
TEST_F(CovenantPlacesTest, PeopleStandAgainNearHomeBeforeTheLifestoneOrWhereThePlayerWas)
{
    addLifestone(at(20.0f, 128.0f));
    const Position away = at(120.0f, 220.0f);
    Player* leader = world.addPlayer(away);
    ASSERT_NE(leader, nullptr);
    leader->setPreviousPosition(away);
    MemberActor* follower = addActor(Kind::Monster, own, away);
    follower->setPreviousPosition(away);
    follower->setLeader(leader);
    ASSERT_EQ(follower->getLeader(), leader);
    MemberActor* raider = addActor(Kind::Monster, own, away);
    MemberActor* stranger = addActor(Kind::Monster, own, away);
    // The stranger gets the same previous position as the follower, so when it returns near home,
    // that is not for want of another place to go.
    stranger->setPreviousPosition(away);
    own->raider = raider;

    // This place near home is the yardstick for the later checks, which allow some distance from
    // it instead of asking for the same spot.
    const Position safe = own->getSafePlace(stranger);
    EXPECT_TRUE(near(safe, own->position, 4)) << safe.x << " " << safe.y;
    EXPECT_TRUE(near(own->getRespawnPlace(stranger), safe, 5)) << "no player leads: the safe place";
    EXPECT_TRUE(near(own->getRespawnPlace(follower), safe, 5)) << "no player leads";

    // The follower already follows this player, but that had no effect so far: the player must
    // also be the leader of the covenant.
    own->leader = leader;
    EXPECT_TRUE(near(own->getRespawnPlace(leader), away, 5)) << "the player where it was";
    EXPECT_TRUE(near(own->getRespawnPlace(follower), away, 5)) << "its group with it";
    EXPECT_TRUE(near(own->getRespawnPlace(stranger), safe, 5)) << "not of the group";
    // Health 0 makes the player dead, and the follower goes back to the place near home although
    // its leader and previous position are unchanged.
    leader->setHealth(0);
    ASSERT_FALSE(leader->isAlive());
    EXPECT_TRUE(near(own->getRespawnPlace(follower), safe, 5)) << "the player is dead";

    EXPECT_TRUE(near(own->getRespawnPlace(raider), safe, 5)) << "no raid yet";
    // Being a raiding member was not enough in the check above. Once the covenant has a raid
    // target and a raid treaty with it, the raider stands before the lifestone, and the other
    // members are not moved along.
    own->raidTargetIndex = other->covenantIndex;
    own->setTreaty(other->covenantIndex, CovenantTreatyRaid);
    const Position front = own->getLifestoneFrontPosition();
    EXPECT_TRUE(near(own->getRespawnPlace(raider), front, 5)) << "a raider before the lifestone";
    EXPECT_TRUE(near(own->getRespawnPlace(stranger), safe, 5)) << "not a raider";
}

} // namespace
