// The entity table: which slot an entity takes, the forced and timed purge
// (with the shipped share of the table), a full table's one refusal of the
// tutor, removal through the one detach routine, and effect entities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "shared/Area.h"
#include "shared/Level.h"

#include "../support/ServerTestWorld.h"

namespace {

// Each test gets its own world and works on the real entity table, filling it where a limit
// matters. Time is set through clockAt(), and a level becomes open to the purge only through
// makePurgeable(). The entities are not listed for deletion here, so a pointer must not be used
// once its entity has been removed.
class EntityTableTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        ASSERT_GE(game().getWorldServices().getNumLevels(), 3);
        // The effect test looks this event up by name, so it has to be registered first.
        gEventSystem->registerEvent("delete");
    }
    Game& game() { return world.game(); }
    // The clock set from zero (setting seconds keeps the minutes).
    void clockAt(float seconds)
    {
        // Starting from a fresh time also lets a test turn the clock back, as the slot cases do
        // when they go from 100 to 98.
        game().getClock().getGameTime() = Time();
        game().getClock().getGameTime().setSeconds(seconds);
    }

    Entity* addOn(int level)
    {
        auto* entity = new Entity;
        entity->setPosition(Position(level, Vector2(10, 10)));
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    // A level the purge may pick: spawned cells and an area that allows it.
    void makePurgeable(int level)
    {
        // The first two fields belong to the level's own record, while the permission sits on the
        // area the level points to. A level that lacks one of them is not open to the purge.
        GameLevelData& data = game().getLevelState().levelData[level];
        data.blockSetsReady = true;
        data.spawnedBlockCount = 1;
        gWorld->getLevel(level)->area->canBePurged = true;
    }

    ServerTestWorld world;
};

TEST_F(EntityTableTest, SlotChoicePrefersSlotsFreedAtLeastASecondAgo)
{
    // Every slot but 5 and 9 taken; the times say when each was freed.
    struct Case {
        // Clock seconds: when slot 5 was freed, when slot 9 was freed, and when the new entity
        // asks for a slot.
        float freed5, freed9, now;
        int expected;
    } cases[] = {
        {100.0f, 98.0f, 100.0f, 9},                            // 9 freed 2 s ago beats 5 freed this second
        {99.5f, 99.8f, 100.0f, 5},                             // both within the second: the earlier freed
        {99.8f, 99.5f, 100.0f, 9},  {99.5f, 99.5f, 100.0f, 5}, // equal: the lower slot
        {90.0f, 95.0f, 100.0f, 5},                             // both old enough: the first in order
    };
    for (const Case& c : cases) {
        world.reset();
        // Filling the whole table first leaves 5 and 9 as the only free slots later on, and checks
        // on the way that an empty table is filled from 0 upwards.
        for (int i = 0; i < MaxGameEntities; ++i)
            ASSERT_EQ(game().getEntityTable().addEntity(new Entity), i);
        // The table stamps a slot with the game time at the moment of removal, so the clock has to
        // be set before each removal and again before the new entity is added.
        clockAt(c.freed5);
        game().getEntityTable().removeEntity(game().getEntityTable().getEntity(5), true);
        clockAt(c.freed9);
        game().getEntityTable().removeEntity(game().getEntityTable().getEntity(9), true);
        clockAt(c.now);
        auto* entity = new Entity;
        EXPECT_EQ(game().getEntityTable().addEntity(entity), c.expected) << c.freed5 << " " << c.freed9;
        // The number stored in the entity must agree with the slot that addEntity reported.
        EXPECT_EQ(entity->getEntityNumber(), c.expected);
    }
}

TEST_F(EntityTableTest, ANewWorldFillsSlotsInOrder)
{
    // Slots that were never taken are handed out lowest first, here 0, 1 and 2, even though the
    // world has only just started.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(game().getEntityTable().addEntity(new Entity), i);
}

TEST_F(EntityTableTest, DetachingFreesTheSlotAndTellsTheClients)
{
    Player* player = world.addPlayer(Position(1, Vector2(10, 10)));
    ASSERT_NE(player, nullptr);
    Entity* crate = addOn(1);
    // Both numbers are kept now, because the entities cannot be asked once they are gone.
    const int playerNumber = player->getEntityNumber();
    const int crateNumber = crate->getEntityNumber();
    // A time other than zero, so that the stamp on the freed slot can be told from one that was
    // never written.
    clockAt(42.0f);
    game().getEntityTable().removeEntity(crate, true);
    // Deleting an entity directly must clean up as fully as removing it through the table: the
    // slot is emptied, the roster shrinks and the client is told.
    delete player;
    EXPECT_EQ(game().getEntityTable().getEntity(crateNumber), nullptr);
    EXPECT_EQ(game().getEntityTable().getEntity(playerNumber), nullptr);
    EXPECT_EQ(game().getPlayerRoster().getNumPlayers(), 0);
    EXPECT_EQ(game().getEntityTable().getSlots()[crateNumber].freedTime, game().getClock().getGameTime());
    // The client hears of each number once, in the order of removal: the crate first, then the
    // player.
    EXPECT_EQ(world.connection.forgotten, (std::vector<int>{crateNumber, playerNumber}));

    // Queued removal leaves the entity in place until its event runs.
    Entity* later = addOn(1);
    game().getEntityTable().removeEntity(later, false);
    EXPECT_EQ(game().getEntityTable().getEntity(later->getEntityNumber()), later);
    EXPECT_TRUE(later->isBeingRemoved());
    // Removing null must do nothing.
    game().getEntityTable().removeEntity(nullptr, true);
}

// A creature whose dead body the test can see being made.
class BodyLeaver : public Entity {
  public:
    Entity* createDeadBody(const Position& position) override
    {
        // Notes the place and makes no body, so leaveDeadBody also has to cope with a null result.
        bodyAt.push_back(position);
        return nullptr;
    }
    std::vector<Position> bodyAt;
};

TEST_F(EntityTableTest, LeavingADeadBodyMakesItWhereTheEntityStandsThenRemovesIt)
{
    auto* fallen = new BodyLeaver;
    fallen->setPosition(Position(1, Vector2(30, 40)));
    ASSERT_NE(game().getEntityTable().addEntity(fallen), -1);
    game().getEntityTable().leaveDeadBody(fallen);
    // Reading bodyAt here works because the removal is only queued: the entity stays in memory
    // until its event runs. The size is asserted before the first element is used.
    ASSERT_EQ(fallen->bodyAt.size(), 1u);
    EXPECT_EQ(fallen->bodyAt[0].level, 1);
    EXPECT_EQ(fallen->bodyAt[0].x, 30.0f);
    EXPECT_EQ(fallen->bodyAt[0].y, 40.0f);
    EXPECT_TRUE(fallen->isBeingRemoved());
    // A null entity must be accepted and ignored.
    game().getEntityTable().leaveDeadBody(nullptr);
}

TEST_F(EntityTableTest, TimedPurgeRunsOnlyFromTheThresholdUp)
{
    struct Case {
        // With the threshold at 0.5, 2000 taken slots are enough and 1999 are not, so reaching the
        // threshold exactly already starts the purge.
        int occupied;
        bool purged;
    } cases[] = {{1999, false}, {2000, true}};
    for (const Case& c : cases) {
        world.reset();
        // The reset takes the levels away, so the world is made again before a level can be opened
        // to the purge, and the threshold is set anew as well.
        ASSERT_TRUE(world.make());
        makePurgeable(2);
        settingsOf(game()).purgeThreshold = 0.5f;
        Entity* first = addOn(2);
        for (int i = 1; i < c.occupied; ++i)
            addOn(2);
        // A timer started with zero time is due at once, so the purge is held back by the
        // threshold alone.
        game().getEntityTable().getPurgeTimer().start(0.0f);
        game().getEntityTable().purgeEntities(false, -1);
        EXPECT_EQ(first->isBeingRemoved(), c.purged) << c.occupied;
        // Queued removal: the slots stay taken until the events run.
        EXPECT_EQ(game().getEntityTable().countEntities(), c.occupied);
    }
}

TEST_F(EntityTableTest, TheShippedThresholdLetsTheWorldPurgeOnItsTimer)
{
    // The shipped value is read and not set, since the test is about the settings as they come.
    const float share = settingsOf(game()).purgeThreshold;
    ASSERT_GT(share, 0.0f) << "a share of the table";
    ASSERT_LE(share, 1.0f);
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    ASSERT_NE(player, nullptr);
    int level = -1;
    // The purge leaves levels near a player alone, so with the player on level 0 the test looks
    // for the first level that is not near.
    for (int i = 1; i < game().getWorldServices().getNumLevels() && level == -1; ++i)
        if (!game().getEntityTable().isLevelNearPlayer(i))
            level = i;
    ASSERT_NE(level, -1);
    makePurgeable(level);
    // A SafePtr turns null when its entity is destroyed, so it can still be asked after the purge,
    // when a raw pointer would dangle.
    SafePtr<Entity> first(addOn(level));
    // Rounded up, because a count below the exact share would not reach the threshold: a share
    // worth 1000.5 slots needs 1001.
    const int wanted = static_cast<int>(std::ceil(MaxGameEntities * share));
    while (game().getEntityTable().countEntities() < wanted)
        addOn(level);

    const float period = game().getEntityTable().getPurgeTimer().getMaxTime();
    ASSERT_GT(period, 0.0f);
    // Steps of one second run past the full period by two more, which leaves time for the queued
    // removals after the purge has started. A period of 10 gives 13 updates.
    for (float t = 0.0f; t <= period + 2.0f; t += 1.0f)
        game().update(1.0f);
    EXPECT_EQ(first.get(), nullptr) << "purged on the timer";
    EXPECT_LT(game().getEntityTable().countEntities(), wanted);
}

TEST_F(EntityTableTest, AFullTableRefusesTheTutorOnceUntilASlotIsFree)
{
    world.setTownSlots({"Tutor"});
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    ASSERT_NE(player, nullptr);
    // Nothing here may be purged: the forced purge finds no level.
    Entity* last = nullptr;
    // Level 1 is never opened to the purge, so the full table stays full.
    while (game().getEntityTable().countEntities() < MaxGameEntities)
        last = addOn(1);
    // Cleared so that the counts below cover only messages from the updates.
    world.log().clear();
    for (int i = 0; i < 10; ++i)
        game().update(ServerTestWorld::tickSeconds);
    // Ten updates pass but one refusal is logged: the world must not try again on each tick while
    // the table is full.
    EXPECT_EQ(world.log().countContaining("Couldn't add entity, too many entities"), 1);
    EXPECT_EQ(world.log().countContaining("Forced entity purge"), 1);
    EXPECT_EQ(game().getTown().tutorialGuide.get(), nullptr);

    // This slot was freed less than a second before it is needed, but as the only free one it must
    // still be used.
    game().getEntityTable().removeEntity(last, true);
    game().update(ServerTestWorld::tickSeconds);
    ASSERT_NE(game().getTown().tutorialGuide.get(), nullptr) << "made once there is room";
    EXPECT_EQ(world.log().countContaining("Couldn't add entity, too many entities"), 1);
}

// The table keeps its count of taken slots as it goes; after each way a slot
// is taken or freed the count must match the slots themselves.
TEST_F(EntityTableTest, TheTakenSlotCountFollowsEveryWayASlotIsTakenOrFreed)
{
    // Counts the slots one by one, independently of the running count that countEntities()
    // returns, so the two can be compared.
    const auto taken = [&] {
        int n = 0;
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            n += slot.entity ? 1 : 0;
        return n;
    };
    settingsOf(game()).purgeThreshold = 0.5f;
    int purgeable = -1;
    std::vector<Entity*> added;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other through added and purgeable and must run in this order. The
    // comparison after each one shows which change broke the count.
    const Step steps[] = {
        {"a new world", [] {}},
        {"a player enters",
         [&] {
             // An ASSERT in a lambda leaves only that lambda; the loop over the steps goes on.
             ASSERT_NE(world.addPlayer(Position(0, Vector2(10, 10))), nullptr);
             for (int i = 1; i < game().getWorldServices().getNumLevels() && purgeable == -1; ++i)
                 if (!game().getEntityTable().isLevelNearPlayer(i))
                     purgeable = i;
             ASSERT_NE(purgeable, -1);
         }},
        {"three added",
         [&] {
             for (int i = 0; i < 3; ++i)
                 added.push_back(addOn(purgeable));
         }},
        {"one removed at once", [&] { game().getEntityTable().removeEntity(added[0], true); }},
        {"one removed by its queued event",
         [&] {
             // The number is saved before the tick, because the entity is gone afterwards.
             const int number = added[1]->getEntityNumber();
             game().getEntityTable().removeEntity(added[1], false);
             world.tick();
             EXPECT_EQ(game().getEntityTable().getEntity(number), nullptr);
         }},
        {"one deleted by its owner", [&] { delete added[2]; }},
        {"filled to the last slot",
         [&] {
             // The loop relies on taken(), so a wrong running count cannot end the filling too
             // early.
             while (taken() < MaxGameEntities)
                 addOn(purgeable);
         }},
        {"a forced purge for one more",
         [&] {
             makePurgeable(purgeable);
             // The table is full, so this addition forces a purge. The new entity goes on level 0
             // because the purge spares the newcomer's own level, and the full one must be open to
             // it.
             addOn(0);
         }},
        {"a timed purge, its removals queued",
         [&] {
             while (taken() < MaxGameEntities)
                 addOn(purgeable);
             // The level is opened again, since the forced purge has already run on it.
             makePurgeable(purgeable);
             game().getEntityTable().getPurgeTimer().start(0.0f);
             game().getEntityTable().purgeEntities(false, -1);
         }},
        {"the queued removals done",
         [&] {
             world.tick();
             EXPECT_LT(taken(), MaxGameEntities);
         }},
        {"the world reset", [&] { world.reset(); }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(game().getEntityTable().countEntities(), taken()) << step.what;
        // Room for one more must follow from the same count, above all at the edge where the last
        // slot is taken.
        EXPECT_EQ(game().getEntityTable().hasFreeEntitySlot(), taken() < MaxGameEntities) << step.what;
    }
}

TEST_F(EntityTableTest, ForcedPurgeSparesTheNewEntitysLevel)
{
    // Both levels are open to the purge, so level 1 can only survive through the rule that spares
    // the new entity's level.
    makePurgeable(1);
    makePurgeable(2);
    Entity* own = addOn(1);
    // Odd numbers go to level 2 and even ones to level 1, so the full table is split between the
    // two.
    for (int i = 1; i < MaxGameEntities; ++i)
        addOn(i % 2 ? 2 : 1);
    auto* entity = new Entity;
    entity->setPosition(Position(1, Vector2(20, 20)));
    const int number = game().getEntityTable().addEntity(entity);
    ASSERT_NE(number, -1);
    EXPECT_EQ(world.log().countContaining("Forced entity purge"), 1);
    EXPECT_EQ(game().getEntityTable().getEntity(own->getEntityNumber()), own);
    for (int i = 0; i < MaxGameEntities; ++i) {
        if (Entity* left = game().getEntityTable().getEntity(i)) {
            // Whatever is left must stand on level 1, which also shows that level 2 was emptied
            // completely and not just until one slot was free.
            EXPECT_EQ(left->getPosition().level, 1) << i;
        }
    }
}

TEST_F(EntityTableTest, FullTableWithNothingToPurgeRefusesOnce)
{
    // Two levels qualify but hold nothing: each is tried once, then the
    // retry fails without purging again.
    makePurgeable(2);
    // SetUp guarantees only levels 0 to 2, so level 0 stands in when there is no level 3. Level 1
    // holds all the entities and is not open to the purge.
    makePurgeable(3 < game().getWorldServices().getNumLevels() ? 3 : 0);
    for (int i = 0; i < MaxGameEntities; ++i)
        addOn(1);
    // An entity on the stack works here because the table refuses it and so never takes it over;
    // its number must stay -1.
    Entity extra;
    extra.setPosition(Position(1, Vector2(20, 20)));
    EXPECT_EQ(game().getEntityTable().addEntity(&extra), -1);
    EXPECT_EQ(extra.getEntityNumber(), -1);
    EXPECT_EQ(world.log().countContaining("Forced entity purge"), 1);
    EXPECT_EQ(world.log().countContaining("Couldn't add entity, too many entities"), 1);
    EXPECT_EQ(game().getEntityTable().countEntities(), MaxGameEntities);
}

TEST_F(EntityTableTest, EffectsAppearOnlyWithinReachOfAPlayer)
{
    EXPECT_EQ(game().getEntityTable().spawnEffect("spark", Position(1, Vector2(10, 10)), 1.0f),
              nullptr); // no player
    // With the player at the origin of the level, the x of an effect is its distance. The reach
    // includes 1000 itself.
    ASSERT_NE(world.addPlayer(Position(1, Vector2(0, 0))), nullptr);
    struct Case {
        float distance;
        bool created;
    } cases[] = {{1000.0f, true}, {1000.1f, false}};
    for (const Case& c : cases) {
        Entity* effect =
            game().getEntityTable().spawnEffect("spark", Position(1, Vector2(c.distance, 0)), 2.0f);
        EXPECT_EQ(effect != nullptr, c.created) << c.distance;
        if (!effect)
            continue;
        EXPECT_FALSE(effect->isSolid());
        EXPECT_TRUE(effect->isFlagSet(0));
        EXPECT_EQ(game().getEntityTable().getEntity(effect->getEntityNumber()), effect);
        // The queued event is what ends the effect later, without anyone having to remove it.
        EXPECT_TRUE(effect->hasQueuedEvent(gEventSystem->findEvent("delete")));
    }
}

TEST_F(EntityTableTest, DeathEffectsReadTheKeyOfTheirKind)
{
    ASSERT_NE(world.addPlayer(Position(1, Vector2(0, 0))), nullptr);
    // The entry outlives the victim that points to it, since locals are destroyed in reverse
    // order.
    DatabaseEntry entry(gDatabase, "TestVictim");
    entry.setKey("FancyDeathEffect", "burst");
    Entity victim;
    victim.setPosition(Position(1, Vector2(30, 30)));
    Entity bare;
    bare.setPosition(victim.getPosition());
    victim.setDatabaseEntry(&entry);
    struct Case {
        Entity* entity;
        bool fancy;
        int added;
    } cases[] = {{&victim, true, 1}, {&victim, false, 0}, {&bare, true, 0}};
    // Only the fancy key is set, so the victim gets an effect for a fancy death and none for a
    // plain one, and an entity without an entry gets none. The victims never join the table, so
    // the difference in count is the effect alone.
    for (const Case& c : cases) {
        const int before = game().getEntityTable().countEntities();
        game().getWorldServices().spawnDeathEffect(*c.entity, c.fancy);
        EXPECT_EQ(game().getEntityTable().countEntities() - before, c.added) << c.fancy;
    }
}

} // namespace
