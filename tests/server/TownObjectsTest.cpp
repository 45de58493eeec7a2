// The objects the world places itself: gates, stashes, bonus chests, town
// NPCs and beacons.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Chest.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "server/entities/Trigger.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "DiplomacyTestWorld.h"
#include "OpenFloor.h"

namespace {

// Runs the town's placement calls in a game holding a test world, then reads the result back by
// scanning the entity table. The helpers filter that table by class, gate type or database entry
// name, and expected totals come from the world's own data, not from fixed numbers. Tests set the
// rule or world value they depend on before they place anything, because placement reads those
// values when it is called. Where a test compares a new world with a loaded one, it resets the
// game in between, so the second count starts from nothing.
String entryOf(const Entity* entity)
{
    DatabaseEntry* entry = entity ? entity->getDatabaseEntry() : nullptr;
    return entry ? entry->getName() : String();
}

class TownObjectsTest : public DiplomacyTest {
  protected:
    // Walks the slots from 0 to MaxGameEntities - 1, so results come in slot order. An empty slot
    // gives a null pointer, which dynamic_cast passes through as null, and classes derived from T
    // match too. The pointers belong to the game, so fetch a new list after a reset or a removal.
    template <class T> std::vector<T*> all()
    {
        std::vector<T*> out;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (auto* found = dynamic_cast<T*>(game().getEntityTable().getEntity(slot)))
                out.push_back(found);
        return out;
    }
    std::vector<Gate*> gatesOfType(GateType type)
    {
        std::vector<Gate*> out;
        for (Gate* gate : all<Gate>())
            if (gate->getGateType() == type)
                out.push_back(gate);
        return out;
    }
    std::vector<Gate*> gatesOfEntry(const char* name)
    {
        std::vector<Gate*> out;
        for (Gate* gate : all<Gate>())
            if (entryOf(gate) == name)
                out.push_back(gate);
        return out;
    }
    // Counts connector ends, not links: two levels joined by one link add 1 each, so the total is
    // 2. That matches the number of gates expected, since each end gets its own gate.
    int connectorCount()
    {
        int count = 0;
        for (int i = 0; i < gWorld->getNumLevels(); ++i)
            if (Level* level = gWorld->getLevel(i))
                count += level->getNumConnectors();
        return count;
    }
    int jumpGateCount()
    {
        int count = 0;
        for (int i = 0; i < gWorld->getNumLevels(); ++i)
            count += gWorld->hasJumpGate(i) ? 1 : 0;
        return count;
    }
    // Gates that lead somewhere and are neither secret pairs nor town gates.
    std::vector<Gate*> connectionGates()
    {
        std::vector<Gate*> out;
        // Entries are compared by name, and an entity without an entry yields an empty string, so
        // it passes both name tests. Town gates are not named here, so it is the target test that
        // has to keep them out.
        for (Gate* gate : all<Gate>())
            if (gate->getTarget() && entryOf(gate) != "ObjectSecretGate" &&
                entryOf(gate) != "ObjectSecretGateReturn")
                out.push_back(gate);
        return out;
    }
};

TEST_F(TownObjectsTest, MainGateOnlyWhereTheWorldNamesOne)
{
    // A position of (0, 0) is how the world says it has no main gate. It must be set before
    // placeGates, which would otherwise use the place the test world came with.
    ScopedValue<Position> none(gWorld->playerGatePosition, Position(0, Vector2(0.0f, 0.0f)));
    game().getTown().placeGates(true);
    EXPECT_EQ(game().getTown().mainGate, nullptr);
    EXPECT_TRUE(gatesOfEntry("ObjectGateMain").empty());

    // Clears the first half's gates, so the gate checked below can only come from the second
    // placeGates call. The two scoped values on this field are destroyed in reverse order, the
    // later one first.
    game().reset();
    ScopedValue<Position> some(gWorld->playerGatePosition, Position(0, Vector2(300.0f, 200.0f)));
    game().getTown().placeGates(true);
    ASSERT_NE(game().getTown().mainGate, nullptr);
    EXPECT_EQ(entryOf(game().getTown().mainGate), "ObjectGateMain");
    EXPECT_FLOAT_EQ(game().getTown().mainGate->getPosition().x, 300.0f);
}

TEST_F(TownObjectsTest, EachConnectionGetsOnePairFromItsLowerLevel)
{
    ScopedValue<bool> connecting(gGameRules->spawnConnectingGates, true);
    const int connectors = connectorCount();
    // Without this check a world with no connections would pass the rest of the test with empty
    // lists.
    ASSERT_GT(connectors, 0) << "the test world has no level connections";
    game().getTown().placeGates(false);

    // Connectors come in pairs; every pair is one gate pair.
    const std::vector<Gate*> gates = connectionGates();
    // Two links have four connector ends, so they must give four gates: one gate per end, not one
    // pair per end.
    EXPECT_EQ(static_cast<int>(gates.size()), connectors);
    for (Gate* gate : gates) {
        Gate* other = gate->getTarget();
        ASSERT_NE(other, nullptr);
        // The link must run both ways. If gate A leads to B while B leads to some third gate, a
        // player could not return the way they came.
        EXPECT_EQ(other->getTarget(), gate);
        // The first gate of a pair is added first, from the lower level.
        Gate* first = gate->getEntityNumber() < other->getEntityNumber() ? gate : other;
        Gate* second = first == gate ? other : gate;
        // Equal levels are allowed, so a link with both ends on the same level does not fail here.
        EXPECT_LE(first->getPosition().level, second->getPosition().level);
    }

    // A loaded world gets only the pairs its save does not keep again.
    int unsaved = 0;
    // Counted before the reset, because the pointers in gates must not be followed afterwards. If
    // 4 gates exist and 2 of them are saved, the load below has to make just the other 2.
    for (Gate* gate : gates)
        unsaved += gate->shouldSave() ? 0 : 1;
    game().reset();
    game().getTown().placeGatesAndStashesAfterLoad();
    EXPECT_EQ(static_cast<int>(connectionGates().size()), unsaved);
    for (Gate* gate : connectionGates())
        EXPECT_FALSE(gate->shouldSave());
}

TEST_F(TownObjectsTest, WithoutConnectingGatesOnlyJumpAndTownGates)
{
    ScopedValue<bool> connecting(gGameRules->spawnConnectingGates, false);
    game().getTown().placeGates(true);
    // Also shows that jump gates and town gates have no target, since one that had would appear in
    // this list.
    EXPECT_TRUE(connectionGates().empty());
    EXPECT_EQ(static_cast<int>(gatesOfEntry("ObjectGate").size()), jumpGateCount());
    EXPECT_EQ(static_cast<int>(gatesOfType(GateTypeTown).size()), gWorld->getNumTownGates());
}

TEST_F(TownObjectsTest, GenerationMakesSecretPairsButALoadDoesNot)
{
    // The last level stands in for the world's one secret level.
    const int secret = gWorld->getNumLevels() - 1;
    // The way in has to stand on a level below the secret one, so the secret level cannot be level
    // 0. A world of 5 levels makes level 4 the secret one, with level 3 as the highest place for
    // the way in.
    ASSERT_GT(secret, 0);
    ScopedValue<int> first(gWorld->firstSecretLevel, secret);
    ScopedValue<int> count(gWorld->numSecretLevels, 1);
    game().getTown().placeGates(false);
    const std::vector<Gate*> ways = gatesOfEntry("ObjectSecretGate");
    const std::vector<Gate*> returns = gatesOfEntry("ObjectSecretGateReturn");
    ASSERT_EQ(ways.size(), 1u);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_EQ(ways[0]->getGateType(), GateTypeSecret);
    EXPECT_EQ(returns[0]->getGateType(), GateTypeSecret);
    // Each gate targets the other, so the way in and the way back form a closed pair, although
    // their entries differ.
    EXPECT_EQ(ways[0]->getTarget(), returns[0]);
    EXPECT_EQ(returns[0]->getTarget(), ways[0]);
    EXPECT_LT(ways[0]->getPosition().level, secret);
    EXPECT_EQ(returns[0]->getPosition().level, secret);

    // The secret level settings stay in force across the reset, so the missing secret gates below
    // are due to the load path and not to a world without secret levels.
    game().reset();
    game().getTown().placeGatesAndStashesAfterLoad();
    EXPECT_TRUE(gatesOfType(GateTypeSecret).empty());
    EXPECT_EQ(static_cast<int>(gatesOfType(GateTypeTown).size()), gWorld->getNumTownGates());
    // Only a lower bound, because this test leaves spawnConnectingGates as it finds it and
    // connection gates may share this entry with the jump gates.
    EXPECT_GE(static_cast<int>(gatesOfEntry("ObjectGate").size()), jumpGateCount());
}

TEST_F(TownObjectsTest, StashesOnlyWhereTheWorldPlacesThem)
{
    ScopedValue<Position> own(gWorld->playerStashPosition, Position(0, Vector2(120.0f, 80.0f)));
    // The zero position switches the shared stash off, so the single stash found below must be the
    // player's own.
    ScopedValue<Position> shared(gWorld->sharedStashPosition, Position(0, Vector2(0.0f, 0.0f)));
    game().getTown().placeStashes();
    const std::vector<Stash*> stashes = all<Stash>();
    ASSERT_EQ(stashes.size(), 1u);
    EXPECT_EQ(entryOf(stashes[0]), "ObjectPlayerStash");
    EXPECT_FLOAT_EQ(stashes[0]->getPosition().x, 120.0f);
}

TEST_F(TownObjectsTest, BonusChestOncePerLevelAndNeverInTownOrSecretLevels)
{
    const int level = 1;
    ASSERT_FALSE(gWorld->isSecretLevel(level));
    // Level 0 is the town, and the next two calls lie below and above the range of levels. With 5
    // levels the last one asks for level 10. These must return without placing a chest or marking
    // a level.
    game().getTown().placeBonusChest(0);
    game().getTown().placeBonusChest(-1);
    game().getTown().placeBonusChest(gWorld->getNumLevels() + 5);
    for (int i = 1; i < gWorld->getNumLevels(); ++i)
        if (gWorld->isSecretLevel(i))
            game().getTown().placeBonusChest(i);
    EXPECT_TRUE(all<Chest>().empty());

    game().getTown().placeBonusChest(level);
    // The second call finds the placed mark set by the first and must do nothing, even though the
    // chest has not been opened.
    game().getTown().placeBonusChest(level);
    std::vector<Chest*> chests = all<Chest>();
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_TRUE(chests[0]->isBonusChest());
    EXPECT_EQ(chests[0]->getPosition().level, level);
    EXPECT_TRUE(game().getLevelState().bonusChestPlaced[level]);

    // Opened, it stays gone even when the placed mark is lost; only a fresh
    // load (both marks cleared) brings a new one.
    game().getEntityTable().removeEntity(chests[0], true);
    // Clearing this mark alone leaves the opened mark as the only thing that can stop a new chest,
    // so the test shows that each mark blocks placement by itself.
    game().getLevelState().bonusChestPlaced[level] = false;
    game().getLevelState().bonusChestOpened[level] = true;
    game().getTown().placeBonusChest(level);
    EXPECT_TRUE(all<Chest>().empty());
    game().getLevelState().bonusChestOpened[level] = false;
    game().getTown().placeBonusChest(level);
    EXPECT_EQ(all<Chest>().size(), 1u);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns something. A missing type is recorded as a failure, and the caller gets a
// static blank type, so the reference stays valid. Changes made to that blank last into later
// calls.
MonsterType& packType(const char* name)
{
    MonsterType* type = gGameRules->findMonsterType(name);
    EXPECT_NE(type, nullptr) << name;
    static MonsterType none;
    return type ? *type : none;
}

TEST_F(TownObjectsTest, TownNpcSlotStaysEmptyWithoutAQualifyingType)
{
    world.setTownSlots({"Warmaster"});
    MonsterType& warmaster = packType("MonsterTownWarmaster");
    // Raises the bar on the shared rules entry, which every later lookup of this type reads as
    // well, so the change is held in a scoped value.
    ScopedValue<int> demanding(warmaster.minReputationLevel, 50);
    EXPECT_EQ(game().getTown().createTownNpcForSlot(0, nullptr), nullptr);
    EXPECT_EQ(game().getTown().getTownNpc(0), nullptr);

    // Met once a player's reputation reaches it.
    player->setStat(StatReputationLevel, 50);
    // A reputation of 50 against a minimum of 50 is enough: the limit is inclusive. The two calls
    // after it use slots 1 and -1, both outside a table with a single role.
    EXPECT_NE(game().getTown().createTownNpcForSlot(0, nullptr), nullptr);
    EXPECT_EQ(game().getTown().createTownNpcForSlot(1, nullptr), nullptr);
    EXPECT_EQ(game().getTown().createTownNpcForSlot(-1, nullptr), nullptr);
}

TEST_F(TownObjectsTest, TownNpcFillsItsSlotAtItsPlace)
{
    world.setTownSlots({"Steward", "VendorBasic"});
    // Set before the NPC is made, because its level is chosen at creation and must come out at 4
    // or more.
    player->setStat(StatLevel, 4);
    Actor* npc = game().getTown().createTownNpcForSlot(1, nullptr);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->getMonsterType(), &packType("MonsterTownVendorBasic"));
    EXPECT_NE(dynamic_cast<Vendor*>(npc), nullptr);
    EXPECT_EQ(game().getTown().getTownNpc(1), npc);
    EXPECT_EQ(npc->getPosition().level, 0);
    // The check asks for nearness, not the exact spot, so placement may shift the NPC a little.
    EXPECT_LT(npc->getPosition().getDistanceTo(gWorld->getNpcPosition(1)), 200.0f);
    EXPECT_EQ(npc->getHealth(), npc->getMaxHealth());
    EXPECT_GE(npc->getStat(StatLevel), 4);

    // A named type stands in the world only once.
    EXPECT_EQ(game().getTown().createTownNpc(NpcTypeVendorBasic, 1, nullptr), nullptr);
}

TEST_F(TownObjectsTest, BeaconNeedsAnAlliedComputerRace)
{
    DatabaseEntry* race = gDatabase->getFirstEntryOfType(DbTypeCovenant);
    ASSERT_NE(race, nullptr);
    NoticeCovenant* covenant = addCovenant();
    // Ties the covenant to the race. placeBeacon is given only the race entry, so this is what
    // lets it find the covenant to ask about a treaty.
    covenant->definition = gGameRules->findCovenantDefinition(race);
    const Position spot(1, Vector2(150.0f, 150.0f));

    // At peace only: refused, nothing placed.
    game().getTown().placeBeacon(player, race, spot);
    EXPECT_EQ(countHeard("BeaconNotAlly"), 1);
    EXPECT_FALSE(heard("BeaconInvalidRace"));
    EXPECT_TRUE(all<Trigger>().empty());
    EXPECT_EQ(covenant->getBeacon(), nullptr);

    setBothWays(covenant, players, CovenantTreatyAlliance);
    game().getTown().placeBeacon(player, race, spot);
    Entity* first = covenant->getBeacon();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCovenantIndex(), covenant->covenantIndex);
    EXPECT_EQ(entryOf(first), "ObjectBeacon");

    // A second beacon replaces the first.
    game().getTown().placeBeacon(player, race, spot);
    EXPECT_NE(covenant->getBeacon(), first);

    // A race no computer runs is refused as invalid.
    covenant->playerControlled = true;
    // The alliance made above still stands, so this refusal comes from the covenant being player
    // controlled and not from a lacking treaty.
    game().getTown().placeBeacon(player, race, spot);
    EXPECT_TRUE(heard("BeaconInvalidRace"));
}

TEST_F(TownObjectsTest, NewTownGetsItsGatesStashesAndNpcs)
{
    game().getTown().placeGates(false);
    game().getTown().placeStashes();
    for (int slot = 0; slot < game().getTown().getNumTownNpcSlots(); ++slot)
        if (gWorld->hasNpcPosition(slot))
            game().getTown().createTownNpcForSlot(slot, nullptr);
    EXPECT_EQ(static_cast<int>(gatesOfType(GateTypeTown).size()), gWorld->getNumTownGates());
    int expectedStashes = 0;
    for (const Position& p : {gWorld->playerStashPosition, gWorld->sharedStashPosition})
        expectedStashes += p.x != 0.0f || p.y != 0.0f ? 1 : 0;
    EXPECT_EQ(static_cast<int>(all<Stash>().size()), expectedStashes);
    int npcs = 0;
    for (int slot = 0; slot < game().getTown().getNumTownNpcSlots(); ++slot)
        npcs += game().getTown().getTownNpc(slot) ? 1 : 0;
    // Not compared with the number of slots, because a slot may stay empty when no type meets its
    // requirements.
    EXPECT_GT(npcs, 0);
}

// The world's level hook: nothing before the world is ready; then the level
// becomes active and gets its bonus chest on its first activation only.
TEST_F(TownObjectsTest, FirstActivationOfALevelPlacesItsBonusChestOnce)
{
    const int level = 1;
    ASSERT_FALSE(gWorld->isSecretLevel(level));
    std::vector<int> told;
    // The hook keeps a reference to the local list, so no level may be activated after the test
    // body ends.
    game().getHooks().tellQuestsOfLevelActivated = [&told](int activated) { told.push_back(activated); };

    ScopedValue<bool> notReady(game().getWorldState().worldReady, false);
    game().getLevelEvents().onLevelActivated(level);
    EXPECT_FALSE(game().getLevelState().isLevelActivated(level));
    EXPECT_TRUE(all<Chest>().empty());
    EXPECT_TRUE(told.empty());

    // Written directly, since the scoped value above already guards this field until the end of
    // the test.
    game().getWorldState().worldReady = true;
    game().getLevelEvents().onLevelActivated(level);
    EXPECT_TRUE(game().getLevelState().isLevelActivated(level));
    ASSERT_EQ(all<Chest>().size(), 1u);
    EXPECT_EQ(all<Chest>()[0]->getPosition().level, level);
    EXPECT_EQ(told, std::vector<int>{level});

    // Unloading clears the active mark but not the memory of the chest. The next activation
    // therefore tells the quests again, giving two entries in the list, yet adds no second chest.
    game().getLevelEvents().onLevelUnloaded(level);
    EXPECT_FALSE(game().getLevelState().isLevelActivated(level));
    game().getLevelEvents().onLevelActivated(level);
    EXPECT_TRUE(game().getLevelState().isLevelActivated(level));
    EXPECT_EQ(all<Chest>().size(), 1u);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the comma.
    EXPECT_EQ(told, (std::vector<int>{level, level}));
}

TEST_F(TownObjectsTest, ActivationMovesAPlayerOffABlockedSpot)
{
    // A player stuck inside a small block of wall on open floor.
    OpenFloor floor;
    ASSERT_TRUE(floor.make());
    const int level = floor.centre.level;
    const int column = gGameRules->levelGridWidth / 2;
    const int row = gGameRules->levelGridHeight / 2;
    floor.setWall(column, row - 1, row + 1, true);
    const float cell = gGameRules->gridSize;
    // The half cell puts the point in the middle of a cell instead of on its edge. With column 20,
    // row 20 and a cell size of 10 the spot is (215, 205).
    const Position stuck(level, Vector2((column + 1.5f) * cell, (row + 0.5f) * cell));
    player->setPosition(stuck);
    // Proves that the player really is stuck. On a clear spot the checks after the activation
    // would pass without anything having moved.
    ASSERT_FALSE(game().getEntityTable().isPositionClear(stuck, player, CollisionMaskTeleport, false));

    // Laying the floor out activated it already; this is its next activation.
    game().getLevelEvents().onLevelUnloaded(level);
    ScopedValue<bool> ready(game().getWorldState().worldReady, true);
    game().getLevelEvents().onLevelActivated(level);
    EXPECT_TRUE(game().getEntityTable().isPositionClear(player->getPosition(), player, CollisionMaskTeleport, false));
    EXPECT_EQ(player->getPosition().level, level);
    // The player must land close by, less than three tiles away, and not at some distant free
    // place on the level.
    EXPECT_LT(player->getPosition().getDistanceTo(stuck), 3.0f * gGameRules->tileSize);
}

} // namespace
