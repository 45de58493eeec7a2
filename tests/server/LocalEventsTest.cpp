// Earthquakes: who feels the shake and where the ground weakens.
#include <gtest/gtest.h>

#include <memory>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Sets off earthquakes in a test world and judges them by two traces: the "shake" lines the
// connection recorded for a player, and the number of entities, which grows when ground weakens.
// Setup makes the world, swaps in rules with round numbers, and looks up one dungeon level and one
// surface level, since the kind of level decides whether ground can weaken. The later tests call
// the weakening step directly and choose whether a hook or the rules' lists say what counts as
// weak ground.
class EarthquakeTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // Built only after the world is made, because it binds to gGameRules as it is constructed.
        // As a plain member it would be built before SetUp runs.
        tuning = std::make_unique<Tuning>();
        // Both searches begin at level 1 and keep the first match. If there is none the index
        // stays -1, which the dungeon tests skip on and the surface tests fail on.
        for (int i = 1; i < gWorld->getNumLevels() && dungeon < 0; ++i)
            if (gWorld->isDungeonLevel(i))
                dungeon = i;
        for (int i = 1; i < gWorld->getNumLevels() && surface < 0; ++i)
            if (!gWorld->isDungeonLevel(i))
                surface = i;
        // Every weakening roll succeeds and a hazard exists for each weakness.
        GameRules& rules = *gGameRules;
        // The three lists are read side by side: entry i gives a hazard's name, its weakness and
        // its chance. They are assigned after the tuning has stored the originals, so these values
        // are undone with it.
        rules.earthquakeWeaknessHazardName = {"ObjectBeacon", "ObjectBeacon"};
        rules.earthquakeWeaknessHazardLevel = {1, 2};
        rules.earthquakeWeaknessHazardChance = {1.0f, 1.0f};
    }
    int countEntities() { return game().getEntityTable().countEntities(); }
    Game& game() { return world.game(); }
    int shakesOf(const Player* player)
    {
        int count = 0;
        // Only lines that begin with "shake " count; the same word further along in a line does
        // not.
        for (const String& line : world.connection.linesOf(player))
            count += line.compare(0, 6, "shake ") == 0 ? 1 : 0;
        return count;
    }

    ServerTestWorld world;
    int dungeon = -1;
    int surface = -1;
    // Rules set for the quake, given back after each test.
    struct Tuning {
        // Must stay the first member: members are initialised in the order they are declared, and
        // those below take their references from it.
        GameRules& rules = *gGameRules;
        ScopedValue<float> most{rules.screenShakeEarthquakeMax, 100.0f};
        ScopedValue<float> shakeStrength{rules.earthquakeScreenShakeStrength, 2.0f};
        ScopedValue<float> shakeTime{rules.earthquakeScreenShakeTime, 1.0f};
        ScopedValue<float> strengthDist{rules.earthquakeScreenShakeStrengthDistMult, 1.0f};
        ScopedValue<float> timeDist{rules.earthquakeScreenShakeTimeDistMult, 1.0f};
        ScopedValue<float> step{rules.earthquakeStepDistance, 10.0f};
        ScopedValue<float> maxStrength{rules.earthquakeMaxStrength, 100.0f};
        ScopedValue<float> initial{rules.earthquakeInitialWeakenChance, 100.0f};
        ScopedValue<float> further{rules.earthquakeFurtherWeakenChance, 100.0f};
        // Matches the two list entries set up above, so a crack can reach weakness 2 and go no
        // further.
        ScopedValue<int> maxWeakness{rules.earthquakeMaxGroundWeakness, 2};
        // Starts the lists off empty. What matters here is that the originals are kept, to be put
        // back when the tuning is destroyed.
        ScopedValue<Array<String>> names{rules.earthquakeWeaknessHazardName, {}};
        ScopedValue<Array<int>> levels{rules.earthquakeWeaknessHazardLevel, {}};
        ScopedValue<Array<float>> chances{rules.earthquakeWeaknessHazardChance, {}};
    };
    // Declared after the world, so it is destroyed first and restores the rules before the world
    // is torn down.
    std::unique_ptr<Tuning> tuning;
};

TEST_F(EarthquakeTest, OnlyPlayersWithinReachShake)
{
    ASSERT_GE(surface, 0);
    const Position centre(surface, Vector2(100.0f, 100.0f));
    Player* near = world.addPlayer(Position(surface, Vector2(110.0f, 100.0f)));
    // Strength 50 fades out 50 units away with a distance factor of 1.
    Player* far = world.addPlayer(Position(surface, Vector2(160.0f, 100.0f)));
    // The near player stands 10 away and keeps a strength of 50 - 10 = 40. The far one stands 60
    // away, where 50 - 60 is below zero, and gets no message at all.
    game().getLocalEvents().shakeScreen(centre, 50.0f);
    EXPECT_EQ(shakesOf(near), 1);
    EXPECT_EQ(shakesOf(far), 0);
    // Amplitude min(100, 50 - 10) / 100 * 2, duration the same times 1.
    EXPECT_EQ(world.connection.linesOf(near).back(), "shake 0.8 0.4");
}

TEST_F(EarthquakeTest, TheSurfaceShakesButNeverWeakens)
{
    ASSERT_GE(surface, 0);
    const int before = countEntities();
    // The same strength and the same certain rolls as in the dungeon test, so an unchanged count
    // comes from the kind of level and not from luck.
    game().getLocalEvents().shakeScreen(Position(surface, Vector2(100.0f, 100.0f)), 50.0f);
    EXPECT_EQ(countEntities(), before);
}

TEST_F(EarthquakeTest, DungeonGroundWeakensOnlyWhenWeaknessIsAllowed)
{
    if (dungeon < 0)
        GTEST_SKIP() << "the test world has no dungeon level";
    const Position centre(dungeon, Vector2(100.0f, 100.0f));
    const int before = countEntities();
    {
        // The limit goes back to 2 at the end of this block, so the second quake differs from the
        // first in this rule alone.
        ScopedValue<int> none(gGameRules->earthquakeMaxGroundWeakness, 0);
        game().getLocalEvents().shakeScreen(centre, 50.0f);
        EXPECT_EQ(countEntities(), before);
    }
    game().getLocalEvents().shakeScreen(centre, 50.0f);
    EXPECT_GT(countEntities(), before);
}

TEST_F(EarthquakeTest, AStepOfZeroEndsAtOnceWithOneLogLine)
{
    if (dungeon < 0)
        GTEST_SKIP() << "the test world has no dungeon level";
    // The quake moves over the ground by this distance, so a step of 0 would never get to its end.
    ScopedValue<float> zero(gGameRules->earthquakeStepDistance, 0.0f);
    const int before = countEntities();
    // Emptied so that lines logged while the world was made cannot add to the count.
    world.log().clear();
    game().getLocalEvents().shakeScreen(Position(dungeon, Vector2(100.0f, 100.0f)), 50.0f);
    EXPECT_EQ(countEntities(), before);
    int lines = 0;
    for (const String& text : world.log().texts())
        lines += text.find("EarthquakeStepDistance") != String::npos ? 1 : 0;
    // One line for the whole quake, not one for each place it would have reached.
    EXPECT_EQ(lines, 1);
}

// A crack beside weak ground leaves it alone; the weak ground itself grows.
TEST_F(EarthquakeTest, ACrackBesideWeakGroundIsSkipped)
{
    ASSERT_GE(surface, 0);
    Entity* weak = game().getLevelSpawning().spawnObjectByName("ObjectBeacon", Position(surface, Vector2(100.0f, 100.0f)), false);
    ASSERT_NE(weak, nullptr);
    // The hook replaces the lookup in the rules' lists: this one entity has weakness 1 and
    // anything else has 0.
    game().getLocalEvents().groundWeaknessOf = [weak](const Entity& entity) { return &entity == weak ? 1 : 0; };
    const int before = countEntities();
    // A null first argument asks for a new crack; the weak entity on that very spot prevents it.
    // Passing the entity itself, as below, asks for that one to grow.
    game().getLocalEvents().weakenGround(nullptr, weak->getPosition(), weak->getPosition(), 50.0f);
    EXPECT_EQ(countEntities(), before);
    game().getLocalEvents().weakenGround(weak, weak->getPosition(), weak->getPosition(), 50.0f);
    EXPECT_EQ(countEntities(), before + 1);
    // The hook holds a pointer to an entity of this test, so it is taken out before the world
    // goes.
    game().getLocalEvents().groundWeaknessOf = nullptr;
}

// Without a hook, weak ground is what the rules' crack lists made, at the
// level they give its entry; a crack grows into the next one.
TEST_F(EarthquakeTest, CracksTakeTheirWeaknessFromTheRulesLists)
{
    ASSERT_GE(surface, 0);
    GameRules& rules = *gGameRules;
    rules.earthquakeWeaknessHazardName = {"ObjectGroundCrack1", "ObjectGroundCrack2"};
    rules.earthquakeWeaknessHazardLevel = {1, 2};
    rules.earthquakeWeaknessHazardChance = {1.0f, 1.0f};
    const Position spot(surface, Vector2(100.0f, 100.0f));
    Entity* crack = game().getLevelSpawning().spawnObjectByName("ObjectGroundCrack1", spot, false);
    ASSERT_NE(crack, nullptr);
    Entity* other =
        game().getLevelSpawning().spawnObjectByName("ObjectBeacon", Position(surface, Vector2(200.0f, 100.0f)), false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(game().getLocalEvents().getGroundWeakness(*crack), 1);
    // The beacon was in the lists made by SetUp but is not in the ones set here, so it counts as
    // firm ground.
    EXPECT_EQ(game().getLocalEvents().getGroundWeakness(*other), 0);

    const int before = countEntities();
    game().getLocalEvents().weakenGround(nullptr, spot, spot, 50.0f);
    EXPECT_EQ(countEntities(), before);
    game().getLocalEvents().weakenGround(crack, spot, spot, 50.0f);
    Entity* grown = nullptr;
    // The grown crack is not returned, so it is looked up by its entry's name. Slots may be empty
    // and entities may lack an entry, hence both checks.
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (Entity* entity = game().getEntityTable().getEntity(slot))
            if (entity->getDatabaseEntry() && entity->getDatabaseEntry()->getName() == "ObjectGroundCrack2")
                grown = entity;
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(game().getLocalEvents().getGroundWeakness(*grown), 2);
}

// A crack that comes out as a creature is no monster of the level.
TEST_F(EarthquakeTest, ACreatureMadeAsWeakGroundNeverRespawns)
{
    ASSERT_GE(surface, 0);
    gGameRules->earthquakeWeaknessHazardName = {"ObjectGroundCrack1", "ObjectGroundCrack2"};
    gGameRules->earthquakeWeaknessHazardLevel = {1, 2};
    gGameRules->earthquakeWeaknessHazardChance = {1.0f, 1.0f};
    // Makes any object spawned from here on an Actor, whatever its entry says, until the hook is
    // cleared below.
    game().getHooks().objectKindOf = [](DatabaseEntry*) -> Entity* { return new Actor; };
    game().getLocalEvents().weakenGround(nullptr, Position(surface, Vector2(100.0f, 100.0f)),
                        Position(surface, Vector2(100.0f, 100.0f)), 50.0f);
    game().getHooks().objectKindOf = nullptr;
    Actor* made = nullptr;
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (auto* actor = dynamic_cast<Actor*>(game().getEntityTable().getEntity(slot)))
            made = actor;
    ASSERT_NE(made, nullptr);
    // This flag has to be off, or the level would treat the creature as one of its own monsters
    // and bring it back.
    EXPECT_FALSE(made->spawnedNaturally);
}

} // namespace
