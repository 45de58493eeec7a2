// Level population and the object factory: kinds by ObjectType, secret
// doors, items falling into chests, additional and named spawns, the safe
// zone, respawn passes, and a digest of a whole populated level and its
// opened chests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <memory>
#include <set>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "assets/ResourceManager.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "SpawnWorldTest.h"

namespace {

// Test definitions laid over the pack's database, shaped so that chance drops out of the expected
// counts: wherever a count or distance is a range, its minimum and maximum are equal.
// TestRoomMismatched repeats its count keys twice against three SpawnType lines, and TestCopyAll
// gives a chance without naming an object to add. The TestNoReturn entries override chest kinds by
// name, so renaming one of those chests breaks the respawn test below.
const char* const entries = R"(
TestCopyAll
{
    Type                     Object
    ObjectType               Normal
    ModelName                Crate/crate.mdl
    AddAdditionalChance      1.0
}
TestCopyMost
{
    Type                     Object
    ObjectType               Normal
    ModelName                Crate/crate.mdl
    AddAdditionalChance      0.999
    AddAdditionalObject      TestCopyTarget
    AddAdditionalMinDistance 100
    AddAdditionalMaxDistance 100
}
TestCopyTarget
{
    Type                     Object
    ObjectType               Normal
    ModelName                Crate/crate.mdl
}
TestWithNeighbours
{
    Type                     Object
    ObjectType               Normal
    ModelName                Crate/crate.mdl
    AdditionalSpawn          TestCopyTarget
    AdditionalSpawn          TestCopyTarget
    AdditionalSpawnOffset    "50 0"
    AdditionalSpawnOffset    "0 50"
}
TestRoomMatched
{
    Type                     SpecialRoom
    SpawnMinCount            2
    SpawnMaxCount            2
    SpawnType                TestCopyTarget
}
TestRoomMismatched
{
    Type                     SpecialRoom
    SpawnMinCount            1
    SpawnMinCount            1
    SpawnMaxCount            1
    SpawnMaxCount            1
    SpawnType                TestCopyTarget
    SpawnType                TestCopyTarget
    SpawnType                TestCopyTarget
}
TestGatherChest
{
    Type                     Chest
    Base                     ChestBasic
    CollectDist              200
}
TestNoReturnLocker overrides ChestLocker
{
    DontRespawn              1
}
TestNoReturnCrate overrides ChestSalvageCrate
{
    DontRespawn              1
}
TestNoReturnCache overrides ChestCorsairCache
{
    DontRespawn              1
}
TestNoReturnArmory overrides ChestArmory
{
    DontRespawn              1
}
TestOddKind
{
    Type                     Object
    ObjectType               Spaceship
    ModelName                Crate/crate.mdl
}
)";

String pack()
{
    return packWithDatabaseFile("population", "PopulationTest.gdb", "Object", entries);
}

// FNV-1a over text.
uint64_t digestOf(const String& text)
{
    uint64_t hash = 1469598103934665603ull;
    // Read as unsigned char, since plain char may be signed and a byte above 127 would then
    // sign-extend and disturb the upper bits of the hash too.
    for (unsigned char c : text) {
        hash ^= c;
        // The product wraps modulo 2^64, which unsigned arithmetic defines. The start value, the
        // multiplier and the order of these two steps all go into storedDigest below, so changing
        // one of them needs a new stored value.
        hash *= 1099511628211ull;
    }
    return hash;
}

class PopulationTest : public SpawnWorldTest<SpawnSystem> {
  protected:
    void SetUp() override
    {
        // A failed ASSERT inside a helper returns from that helper alone. Without this wrapper
        // SetUp would go on to open a level in a half-made world.
        ASSERT_NO_FATAL_FAILURE(makeWorld(pack(), 31));
        ASSERT_NO_FATAL_FAILURE(openFirstLevel(40));
    }
    // Looks through the whole table whatever the level, so tests compare with a count taken before
    // their spawn rather than with a bare number. Empty slots and entities without a database
    // entry add nothing.
    int countNamed(const char* name)
    {
        int n = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            Entity* entity = game().getEntityTable().getEntity(slot);
            n += entity && entity->getDatabaseEntry() && entity->getDatabaseEntry()->getName() == name ? 1 : 0;
        }
        return n;
    }
    // The cast accepts classes derived from T as well, and the level is read from the entity's
    // current position.
    template <class T> int countOnLevel(int level)
    {
        int n = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            Entity* entity = game().getEntityTable().getEntity(slot);
            n += entity && entity->getPosition().level == level && dynamic_cast<T*>(entity) ? 1 : 0;
        }
        return n;
    }
    int countRandomContents(int level)
    {
        return countOnLevel<Actor>(level) + countOnLevel<Chest>(level) + countOnLevel<TrapGround>(level);
    }
    // Blocks go in ascending order, so with a fixed seed the same draws fall to the same block.
    // The result of populateBlock is dropped: a block that refuses is simply passed over.
    void populateLevel(int level, bool respawn)
    {
        for (int block = 0; block < gGameRules->blocksPerLevel; ++block)
            spawns.populateBlock(level, block, false, respawn);
    }

    // Everything on the level but the players goes.
    void clearLevel(int level)
    {
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            // Fetched anew for each slot instead of from a list made beforehand, so an entity that
            // went along with an earlier removal is not touched again.
            Entity* entity = game().getEntityTable().getEntity(slot);
            if (entity && entity->getPosition().level == level && !dynamic_cast<Player*>(entity))
                game().getEntityTable().removeEntity(entity, true);
        }
    }
    // The level's contents after a fixed-seed fill, then the items its
    // chests give when opened with a fixed seed.
    String populateAndOpen(int level)
    {
        // What the table held before the fill, so that newcomers alone are written out. Empty
        // slots put a null in the set too, which does no harm as both later loops skip null.
        std::set<Entity*> before;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            before.insert(game().getEntityTable().getEntity(slot));
        // Seeded directly before the fill; a random draw slipped in between would shift everything
        // after it and change the digest.
        setRandomSeed(0, 20261216);
        populateLevel(level, false);
        String text;
        Array<Chest*> chests;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            Entity* entity = game().getEntityTable().getEntity(slot);
            if (!entity || before.count(entity) || entity->getPosition().level != level ||
                !entity->getDatabaseEntry())
                continue;
            char line[256];
            // One decimal keeps tiny float differences out of the text: 128.04 is written as
            // 128.0. snprintf cuts off a line that would overrun the buffer.
            std::snprintf(line, sizeof line, "%s %.1f %.1f", entity->getDatabaseEntry()->getName().c_str(),
                          entity->getPosition().x, entity->getPosition().y);
            text += line;
            // Actors also give their rarity, level and status effects, which could otherwise
            // change without the text showing it.
            if (auto* actor = dynamic_cast<Actor*>(entity)) {
                std::snprintf(line, sizeof line, " r%d l%d", actor->rarity, actor->getStat(StatLevel));
                text += line;
                for (const StatusEffect* effect : actor->getStatusEffectList())
                    if (effect && effect->getDefinition())
                        text += " " + effect->getDefinition()->getName();
            }
            // Kept in slot order, the order in which they are opened below, so the seeded draws
            // meet the chests in the same sequence.
            if (auto* chest = dynamic_cast<Chest*>(entity))
                chests.push_back(chest);
            text += "\n";
        }
        // A fill that made nothing would give two equal texts, so the caller's comparison means
        // something only if actors and chests did appear.
        EXPECT_GT(countOnLevel<Actor>(level), 0);
        EXPECT_GT(chests.size(), 0u);
        // The second seed gives the chests a known starting point, however many draws the fill
        // used up.
        setRandomSeed(0, 7);
        const int groundBefore = countOnLevel<ItemGround>(level);
        // Adds what the fill made to the set, so items it may have laid on the ground are not
        // listed as coming from a chest.
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            before.insert(game().getEntityTable().getEntity(slot));
        int opened = 0;
        for (Chest* chest : chests)
            opened += spawns.spawnChestContents(chest, 0, 0, 0, 0.0f);
        text += "opened " + std::to_string(opened) + "\n";
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            auto* ground = dynamic_cast<ItemGround*>(game().getEntityTable().getEntity(slot));
            if (before.count(ground))
                continue;
            // ground is null for an empty slot or another kind of entity; item then stays null and
            // the slot is passed over.
            const ItemBase* item = ground ? ground->getItem() : nullptr;
            if (item && item->getDatabaseEntry() && ground->getPosition().level == level)
                text += item->getDatabaseEntry()->getName() + " r" + std::to_string(item->rarity) + " l" +
                        std::to_string(item->level) + "\n";
        }
        // The counts returned by spawnChestContents must add up to the ground items that appeared
        // on this level. An item counted but not placed, or placed but not counted, shows up here.
        EXPECT_EQ(countOnLevel<ItemGround>(level), groundBefore + opened);
        return text;
    }
};

TEST_F(PopulationTest, TheFactoryMakesTheKindItsDefinitionNames)
{
    struct Case {
        const char* entry;
        bool (*isKind)(Entity*);
    };
    // Lambdas without captures convert to plain function pointers, which is what isKind holds.
    // ObjectCrate is checked with typeid because a dynamic_cast to Entity would accept the derived
    // kinds too; its null check comes first, since typeid on a dereferenced null pointer throws.
    const Case cases[] = {
        {"DoorBasic", [](Entity* e) { return dynamic_cast<Door*>(e) != nullptr; }},
        {"TorchLamp", [](Entity* e) { return dynamic_cast<Torch*>(e) != nullptr; }},
        {"ChestBasic", [](Entity* e) { return dynamic_cast<Chest*>(e) != nullptr; }},
        {"TrapGroundMine", [](Entity* e) { return dynamic_cast<TrapGround*>(e) != nullptr; }},
        {"ObjectTeleporterStart", [](Entity* e) { return dynamic_cast<Gate*>(e) != nullptr; }},
        {"TriggerAmbushLever", [](Entity* e) { return dynamic_cast<Trigger*>(e) != nullptr; }},
        {"ObjectCrate", [](Entity* e) { return e && typeid(*e) == typeid(Entity); }},
        {"MonsterMothDrifter", [](Entity* e) { return dynamic_cast<Actor*>(e) != nullptr; }},
    };
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Entity* made = game().getLevelSpawning().spawnObjectByName(c.entry, Position(1, Vector2(x, 300.0f)), false);
        // EXPECT lets the remaining cases run after a miss. A null result fails here by itself, as
        // the checks answer false for null, hence the guard before made is used.
        EXPECT_TRUE(c.isKind(made));
        if (made) {
            // Compares pointers: the entity refers to the database's own entry and not to a copy.
            EXPECT_EQ(made->getDatabaseEntry(), gDatabase->findEntry(c.entry));
        }
        x += 120.0f;
    }
    // A name outside the table reads as a plain object, with a log line.
    Entity* odd = game().getLevelSpawning().spawnObjectByName("TestOddKind", place, false);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(typeid(*odd), typeid(Entity));
    EXPECT_GT(world.log().countContaining("Spaceship"), 0);
    EXPECT_EQ(game().getLevelSpawning().spawnObjectByName("NoSuchEntry", place, false), nullptr);
}

TEST_F(PopulationTest, SecretDoorsWaitForDeeperLevels)
{
    Level* level = gWorld->getLevel(1);
    ASSERT_NE(level, nullptr);
    // One below the minimum here and the minimum itself further down pin the limit as inclusive.
    // The scoped value puts the level's own number back at the end, also after the plain
    // assignment in between.
    ScopedValue<int> shallow(level->monsterLevel, spawns.secretMinLevel - 1);
    EXPECT_EQ(spawns.spawnObjectByName("DoorSecret", place, false), nullptr);
    // The same place takes an ordinary door, so it was the level and not the spot that refused the
    // secret one.
    EXPECT_NE(spawns.spawnObjectByName("DoorBasic", place, false), nullptr);
    level->monsterLevel = spawns.secretMinLevel;
    EXPECT_NE(dynamic_cast<Door*>(spawns.spawnObjectByName("DoorSecret", place + Vector2(200, 0), false)), nullptr);
}

TEST_F(PopulationTest, AnItemWithinAChestsReachEndsInTheChest)
{
    auto* chest = dynamic_cast<Chest*>(spawns.spawnObjectByName("TestGatherChest", place, false));
    ASSERT_NE(chest, nullptr);
    const int before = countOnLevel<ItemGround>(1);
    // 50 lies inside the chest's CollectDist of 200, while the 400 used below lies outside. Null
    // here means that no entity was left on the ground, which the unchanged count confirms, and
    // not that the entry is unknown.
    EXPECT_EQ(spawns.spawnObjectByName("WeaponDagger1", place + Vector2(50.0f, 0.0f), false), nullptr);
    EXPECT_EQ(countOnLevel<ItemGround>(1), before);
    // Out of its reach it lies on the ground.
    Entity* far = spawns.spawnObjectByName("WeaponDagger1", place + Vector2(400.0f, 0.0f), false);
    EXPECT_NE(dynamic_cast<ItemGround*>(far), nullptr);
}

TEST_F(PopulationTest, AdditionalObjectsStopAtTheirCap)
{
    Entity* all = spawns.spawnObjectByName("TestCopyAll", place, false);
    ASSERT_NE(all, nullptr);
    // At a chance of 1.0 no roll could fail and end the copying, so the expected answer is no
    // copies at all.
    EXPECT_EQ(spawns.spawnAdditionalObjects(all), 0);

    Entity* most = spawns.spawnObjectByName("TestCopyMost", place, false);
    ASSERT_NE(most, nullptr);
    // Counted under TestCopyTarget, as AddAdditionalObject names that entry and not the one being
    // copied.
    const int before = countNamed("TestCopyTarget");
    // A chance of 0.999 seldom fails a roll, so the cap of 32 is what ends the run.
    EXPECT_EQ(spawns.spawnAdditionalObjects(most), 32);
    EXPECT_EQ(countNamed("TestCopyTarget"), before + 32);
    EXPECT_GT(world.log().countContaining("AddAdditionalChance"), 0);

    Entity* neighbours = spawns.spawnObjectByName("TestWithNeighbours", place + Vector2(400, 400), false);
    EXPECT_EQ(spawns.spawnAdditionalObjects(neighbours), 2);
    EXPECT_EQ(spawns.spawnAdditionalObjects(nullptr), 0);
}

TEST_F(PopulationTest, MismatchedSpawnListsSkipTheGroups)
{
    const int before = countNamed("TestCopyTarget");
    // Three spawn types against two minimums and two maximums cannot be paired, so nothing is
    // spawned, not even for the two types that would have a count.
    spawns.spawnEntrySpawns(gDatabase->findEntry("TestRoomMismatched"), Position(1, Vector2(0, 0)), 5);
    EXPECT_EQ(countNamed("TestCopyTarget"), before);
    // Minimum and maximum are both 2, so the growth to expect is exact.
    spawns.spawnEntrySpawns(gDatabase->findEntry("TestRoomMatched"), Position(1, Vector2(0, 0)), 5);
    EXPECT_EQ(countNamed("TestCopyTarget"), before + 2);
}

TEST_F(PopulationTest, TheSafeZoneKeepsOutRandomContents)
{
    Level* town = gWorld->getLevel(0);
    ASSERT_NE(town, nullptr);
    town->acquire(0);
    town->prepare();
    ASSERT_TRUE(town->isLaidOut());
    // Gate and planet distances go to zero so that a refusal comes from the safe zone and not from
    // them.
    ScopedValue<float> gates(spawns.minSpawnDistFromGates, 0.0f);
    ScopedValue<float> planets(spawns.minSpawnDistFromPlanets, 0.0f);
    const int before = game().getEntityTable().countEntities();
    {
        // A zone this wide covers the whole level. The braces end it before the second half, which
        // needs the zone gone.
        ScopedValue<float> zone(gGameRules->safeZoneDistance, 1.0e6f);
        EXPECT_FALSE(spawns.canSpawnInCell(0, 0));
        populateLevel(0, false);
    }
    // Only what the layout puts on the tiles came.
    int tileObjects = 0;
    for (int x = 0; x < gGameRules->levelTileWidth; ++x)
        for (int y = 0; y < gGameRules->levelTileHeight; ++y) {
            ResourceHandle model;
            int facing = 0;
            // A tile counts when it has both an object index of 0 or more and a model. The sum is
            // an upper limit, so the check below leaves room for tile objects that do not become
            // entities.
            tileObjects += town->getTileObject(x, y, model, facing) >= 0 && !model.isEmpty() ? 1 : 0;
        }
    EXPECT_LE(game().getEntityTable().countEntities() - before, tileObjects);
    EXPECT_EQ(countRandomContents(0), 0);

    // Away from the start the same level fills.
    ScopedValue<float> none(gGameRules->safeZoneDistance, 0.0f);
    EXPECT_TRUE(spawns.canSpawnInCell(0, 0));
    populateLevel(0, false);
    EXPECT_GT(game().getEntityTable().countEntities() - before, tileObjects);
}

TEST_F(PopulationTest, ContentKeepsClearOfAGateYetALevelWithAGateStillFills)
{
    const int level = spawnworld::layOutLevelOf("AreaDerelictStation");
    ASSERT_GE(level, 0);
    ScopedValue<float> zone(gGameRules->safeZoneDistance, 0.0f);
    const Position centre(level, Vector2(128.0f, 128.0f));
    auto* gate = new Gate;
    gate->setPosition(centre);
    ASSERT_NE(game().getEntityTable().addEntity(gate), -1);
    // Read from the spawn system so that the test follows the setting in use. It has to be above
    // zero, or the half-way probe would sit on the gate itself and prove nothing.
    const float clearance = spawns.minSpawnDistFromGates;
    ASSERT_GT(clearance, 0.0f);
    {
        ScopedValue<float> planets(spawns.minSpawnDistFromPlanets, 0.0f);
        EXPECT_FALSE(spawns.canSpawnAt(centre + Vector2(clearance * 0.5f, 0.0f)));
        EXPECT_TRUE(spawns.canSpawnAt(centre + Vector2(clearance + 16.0f, 0.0f)));
    }

    // With the shipped distances the level still fills, around the gate.
    clearLevel(level);
    // clearLevel took the first gate away with the rest, so the old pointer is dead and a new gate
    // has to go in before the fill.
    gate = new Gate;
    gate->setPosition(centre);
    ASSERT_NE(game().getEntityTable().addEntity(gate), -1);
    populateLevel(level, false);
    EXPECT_GT(countRandomContents(level), 0);
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        auto* chest = dynamic_cast<Chest*>(game().getEntityTable().getEntity(slot));
        if (chest && chest->getPosition().level == level) {
            EXPECT_GE(chest->getPosition().getDistanceTo(centre), clearance);
        }
    }
}

TEST_F(PopulationTest, ABlockWaitsForPlayersAndItsLayout)
{
    const int level = spawnworld::layOutLevelOf("AreaDerelictStation");
    ASSERT_GE(level, 0);
    game().getEntityTable().removeEntity(player, true);
    ASSERT_FALSE(game().getPlayerRoster().hasPlayers());
    EXPECT_FALSE(spawns.populateBlock(level, 0, false, false));
    player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    // With a player back on the roster, the index is what gets refused: these two lie just outside
    // the valid range of 0 to blocksPerLevel - 1.
    EXPECT_FALSE(spawns.populateBlock(level, -1, false, false));
    EXPECT_FALSE(spawns.populateBlock(level, gGameRules->blocksPerLevel, false, false));
}

TEST_F(PopulationTest, DontRespawnEntitiesLeaveAgainOnARespawnPass)
{
    const int level = spawnworld::layOutLevelOf("AreaDerelictStation");
    ASSERT_GE(level, 0);
    // The pack makes every chest of the area's list refuse to come back.
    ASSERT_TRUE(gDatabase->findEntry("ChestLocker")->getBool("DontRespawn"));
    ScopedValue<float> zone(gGameRules->safeZoneDistance, 0.0f);
    ScopedValue<float> gates(spawns.minSpawnDistFromGates, 0.0f);
    ScopedValue<float> planets(spawns.minSpawnDistFromPlanets, 0.0f);
    // The level may hold a chest of its own already.
    const int chestsBefore = countOnLevel<Chest>(level);
    // The respawn pass comes first and the ordinary one after it is the control. With the same
    // blocks and distances that one does add chests, so the unchanged count was owed to the
    // respawn flag.
    populateLevel(level, true);
    EXPECT_EQ(countOnLevel<Chest>(level), chestsBefore);
    populateLevel(level, false);
    EXPECT_GT(countOnLevel<Chest>(level), chestsBefore);
}

// A fixed seed fills a fixed level with the same contents every run, and
// opening its chests with a fixed seed gives the same items.
TEST_F(PopulationTest, AFixedSeedPopulatesAndOpensTheSameLevel)
{
    const int level = spawnworld::layOutLevelOf("AreaDerelictStation");
    ASSERT_GE(level, 0);
    const String first = populateAndOpen(level);
    clearLevel(level);
    const String second = populateAndOpen(level);
    EXPECT_EQ(first, second);
    // The comparison above covers two fills within one run; the stored digest also catches a
    // change between builds. New database entries, another order of draws or another line format
    // all move it, and the text is printed on a mismatch so that the contents can be compared.
    const uint64_t storedDigest = 0x5b789be4983d427eull;
    EXPECT_EQ(digestOf(first), storedDigest) << first;
}

} // namespace
