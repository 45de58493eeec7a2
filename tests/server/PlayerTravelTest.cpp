// The player's travels: the gate commands and the gate they need in reach,
// the own gate pair, gate and level discovery, the jump-gate binding and
// the stashes that follow it, the teleport stone, the warp handshake, the
// escape pod and the crew that steal it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "OpenFloor.h"

namespace {

// A player of a covenant with a home in the town is sent through gates, bindings, warps and escape
// pods. SetUp picks the first level beyond the town that allows gates, places the player there,
// and clears the connection so that line counts start from zero. Most actions go in as client
// commands or direct player calls; results are read from position, money, flags and sent lines.
// Removal comes in two steps, which several tests rely on: an entity is first marked, then leaves
// the world on a later tick. The escape pod tests build on the same setup and let time pass with
// world ticks.
class PlayerTravelTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        ASSERT_FALSE(gWorld->getLevel(0)->playerCanCreateGate()) << "the town forbids gates";
        // The search begins at 1 because level 0 is the town, and stops at the first hit since the
        // condition also tests openLevel. If no level allows gates it stays -1 and the next
        // assertion ends the setup.
        for (int level = 1; level < gWorld->getNumLevels() && openLevel == -1; ++level)
            if (gWorld->getLevel(level)->playerCanCreateGate())
                openLevel = level;
        ASSERT_NE(openLevel, -1) << "a level whose area allows gates";
        // Tests name levels 2 and 3 directly, so a world with fewer than four levels would make
        // their checks meaningless.
        ASSERT_GE(gWorld->getNumLevels(), 4);

        own = new Covenant;
        own->playerControlled = true;
        // The covenant is added before its index is read, both for the player below and for the
        // gates and commands in the tests.
        game().getCovenants().addCovenant(own);
        home = add(new Entity, Position(0, Vector2(300.0f, 300.0f)));
        own->homePlanet = home;

        player = world.addPlayer(Position(openLevel, Vector2(100.0f, 100.0f)), 10);
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(own->covenantIndex);
        player->setRadius(1.0f);
        player->setStat(StatMoney, 1000);
        // The gate list must be built before a test looks up or changes a record in it.
        player->knownGates.build();
        // One entry per level, all unvisited, so that discoveries in a test count as first visits.
        player->visitedLevels.assign(gWorld->getNumLevels(), false);
        world.connection.clear();
    }

    template <class T> T* add(T* entity, const Position& where)
    {
        entity->setPosition(where);
        // Both positions are set alike, so a newly placed entity does not appear to have moved
        // from elsewhere.
        entity->setPreviousPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    Gate* addGate(GateType type, const Position& where)
    {
        auto* gate = new Gate;
        gate->setDatabaseEntry(gDatabase->findEntry("ObjectGate"));
        gate->setGateType(type);
        gate->setRadius(1.0f);
        return add(gate, where);
    }
    // The player uses the entity in the way the world map needs.
    void useGateEntity(Entity* entity) { player->setInteraction(InteractionJumpGate, entity->getEntityNumber()); }
    void run(const String& line) { game().getClientCommands().executeClientCommand(line, nullptr, player); }
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }
    ItemBase* giveItem(const char* entryName, int group, int slot)
    {
        ItemBase* item = SpawnSystem::newItem(gDatabase->findEntry(entryName));
        EXPECT_NE(item, nullptr) << entryName;
        if (!item)
            return nullptr;
        // The slot must be empty beforehand. setItem hands back what lay there, and a test that
        // fills a slot again has to delete the old item first.
        ItemBase* previous = player->getInventory()->setItem(group, slot, item);
        EXPECT_EQ(previous, nullptr);
        return item;
    }
    bool isAt(const Position& where, float distance = 1.0f) const
    {
        const Position at = player->getPosition();
        // The level is compared before the distance, so equal coordinates on another level do not
        // count. A distance of 0 asks for the exact spot, which is how tests show that the player
        // did not move.
        return at.level == where.level && at.getDistanceTo(where) <= distance;
    }

    Game& game() { return world.game(); }

    ServerTestWorld world;
    Covenant* own = nullptr;
    Entity* home = nullptr;
    TestPlayer* player = nullptr;
    int openLevel = -1;
};

// ---- The gate commands ----

TEST_F(PlayerTravelTest, GateCommandsNeedAGateInUseWithinReach)
{
    // The destination is never the player's own level: with openLevel 1 it is 2, with any other
    // value it is 1.
    const int destinationLevel = openLevel == 1 ? 2 : 1;
    Gate* destinationGate = addGate(GateTypeJumpGate, Position(destinationLevel, Vector2(400.0f, 400.0f)));
    player->activateGate(destinationLevel, true);
    player->boundGateLevel = destinationLevel; // usable and free
    // The gate command takes an index into the player's list of known gates, not a level number,
    // so the record for the destination is searched first.
    int knownIndex = -1;
    for (int i = 0; i < player->knownGates.getCount(); ++i)
        if (player->knownGates.getRecord(i)->levelIndex == destinationLevel)
            knownIndex = i;
    ASSERT_NE(knownIndex, -1);
    gWorld->townGatePositions = {Position(0, Vector2(700.0f, 700.0f))};
    const Position start = player->getPosition();

    // Gates at a distance of 1.5 are within reach of the player and the one at 60 is not. The four
    // near entities stand on different sides of the player, so the cases differ in what is used
    // rather than in how far away it is.
    Gate* jumpGate = addGate(GateTypeJumpGate, start + Vector2(1.5f, 0.0f));
    Gate* farGate = addGate(GateTypeJumpGate, start + Vector2(60.0f, 0.0f));
    Gate* dungeonGate = addGate(GateTypeDungeon, start + Vector2(0.0f, 1.5f));
    Gate* ownGate = addGate(GateTypePlayer, start + Vector2(-1.5f, 0.0f));
    ownGate->setCovenantIndex(own->covenantIndex);
    Entity* crate = add(new Entity, start + Vector2(0.0f, -1.5f));

    struct Command {
        String line;
        Position destination;
    };
    // Each command is paired with its arrival point. The covenant's is 200 to the right of its
    // home, so with the home at (300, 300) the player is expected near (500, 300) in the town.
    const Command commands[] = {
        {formatString("gate %d", knownIndex), destinationGate->getPosition()},
        {formatString("gateToCovenant %d", own->covenantIndex), home->getPosition() + Vector2(200.0f, 0.0f)},
        {"gateTown 0", gWorld->townGatePositions[0]},
    };
    struct Case {
        const char* name;
        Entity* used; // null: no interaction
        bool travels;
    };
    const Case cases[] = {
        {"no gate in use", nullptr, false},
        {"a jump gate out of reach", farGate, false},
        {"a gate that is no jump gate", dungeonGate, false},
        {"something that is no gate", crate, false},
        {"a jump gate within reach", jumpGate, true},
        {"a gate of the own covenant", ownGate, true},
    };
    for (const Command& command : commands) {
        for (const Case& c : cases) {
            SCOPED_TRACE(command.line + " with " + c.name);
            // A successful command has moved the player away, so the start is restored before each
            // of the 18 combinations. Otherwise the reach of the gates would be measured from the
            // last destination.
            player->setPosition(start);
            if (c.used)
                useGateEntity(c.used);
            else
                player->setInteraction(InteractionNone, -1);
            run(command.line);
            // Arrival may be off by up to 2, while a refused command must leave the player on the
            // exact starting spot.
            EXPECT_EQ(isAt(command.destination, 2.0f), c.travels);
            EXPECT_EQ(isAt(start, 0.0f), !c.travels);
        }
    }
}

TEST_F(PlayerTravelTest, GateCommandsGoOnlyWhereTheyMay)
{
    const Position start = player->getPosition();
    Gate* jumpGate = addGate(GateTypeJumpGate, start + Vector2(1.5f, 0.0f));
    const int unknownLevel = openLevel == 1 ? 2 : 1;
    addGate(GateTypeJumpGate, Position(unknownLevel, Vector2(400.0f, 400.0f)));
    // Binding the player to that level takes the price out of the question, so the refusal rests
    // on the gate being unknown.
    player->boundGateLevel = unknownLevel;
    // The record stays in the list while marked as not known. The command therefore gets a valid
    // index and must look at the flag.
    player->knownGates.setKnownByLevel(unknownLevel, gWorld->getDifficulty(), false, true);
    int unknownIndex = -1;
    for (int i = 0; i < player->knownGates.getCount(); ++i)
        if (player->knownGates.getRecord(i)->levelIndex == unknownLevel)
            unknownIndex = i;
    ASSERT_NE(unknownIndex, -1);
    // With one town gate only index 0 exists, so the commands below with 1 and -1 fall just
    // outside either end.
    gWorld->townGatePositions = {Position(0, Vector2(700.0f, 700.0f))};

    for (const String& line : {formatString("gate %d", unknownIndex), String("gateToCovenant 99"),
                              String("gateToCovenant -1"), String("gateTown 1"), String("gateTown -1")}) {
        SCOPED_TRACE(line);
        // A working jump gate is in use for each line, so a refusal comes from the destination and
        // not from the lack of a gate.
        useGateEntity(jumpGate);
        run(line);
        EXPECT_TRUE(isAt(start, 0.0f));
    }
}

// ---- The own gate pair ----

TEST_F(PlayerTravelTest, AGateOpensOnlyWhereTheAreaAllows)
{
    struct Case {
        const char* name;
        int level;
        bool raid;
        bool made;
    };
    const Case cases[] = {
        {"in the town", 0, false, false},
        {"a raid gate in the town", 0, true, true},
        {"in open space", -2, false, true},
        {"on a level outside the world", 999, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // A level of -2 in the table stands for openLevel, which SetUp finds at run time. The
        // value 999 is passed on as it is.
        const int level = c.level == -2 ? openLevel : c.level;
        const bool made = player->createGate(Position(level, Vector2(120.0f, 120.0f)), c.raid, true);
        EXPECT_EQ(made, c.made);
        // Raid gates and ordinary player gates are kept in separate pairs, so the check must look
        // at the one that matches the request.
        SafePtr<Entity>* pair = c.raid ? player->raidGateEntities : player->playerGateEntities;
        if (c.made) {
            EXPECT_NE(pair[0], nullptr);
        }
        // The refusal line is expected only for an ordinary gate that was not made: once in the
        // town and once for level 999. The raid gate and the one in open space give none.
        EXPECT_EQ(linesWith("$$CantCreateGateHere$$"), c.made || c.raid ? 0 : 1);
    }
}

TEST_F(PlayerTravelTest, ASecondGateRemovesTheFirstPair)
{
    ASSERT_TRUE(player->createGate(Position(openLevel, Vector2(120.0f, 120.0f)), false, true));
    // SafePtr copies are kept because they turn null when the entity leaves the world. Raw
    // pointers would dangle after the tick below.
    SafePtr<Entity> oldEnds[2] = {player->playerGateEntities[0], player->playerGateEntities[1]};
    ASSERT_TRUE(oldEnds[0] && oldEnds[1]);

    ASSERT_TRUE(player->createGate(Position(openLevel, Vector2(500.0f, 500.0f)), false, true));
    auto* first = dynamic_cast<Gate*>(player->playerGateEntities[0].get());
    auto* second = dynamic_cast<Gate*>(player->playerGateEntities[1].get());
    ASSERT_TRUE(first && second);
    // Opening the new pair only marks the old ends for removal. They can still be read here and
    // are gone after the next tick.
    EXPECT_TRUE(oldEnds[0]->isBeingRemoved());
    EXPECT_TRUE(oldEnds[1]->isBeingRemoved());
    world.tick();
    EXPECT_FALSE(oldEnds[0] || oldEnds[1]) << "the old pair left the world";

    EXPECT_EQ(first->getTarget(), second);
    EXPECT_EQ(second->getTarget(), first);
    EXPECT_EQ(first->getGateType(), GateTypePlayer);
    EXPECT_EQ(first->getCovenantIndex(), own->covenantIndex);
    EXPECT_EQ(player->playerGatePosition.level, openLevel);
    // One end stands where the gate was opened and the other on the level of the covenant's home,
    // which makes the pair a way home.
    EXPECT_EQ(second->getPosition().level, home->getPosition().level);
    EXPECT_EQ(player->raidGateEntities[0], nullptr) << "the raid pair is another pair";

    player->removePlayerGates(false, true, true);
    // No tick has run since the removal, so the raw pointers to both ends are still valid while
    // the player's own handles are already cleared.
    EXPECT_TRUE(first->isBeingRemoved() && second->isBeingRemoved());
    EXPECT_EQ(player->playerGateEntities[0], nullptr);
}

TEST_F(PlayerTravelTest, TheCreateGateActionOpensTheGateWhereThePlayerStands)
{
    OpenFloor floor;
    ASSERT_TRUE(floor.make(1));
    ASSERT_TRUE(floor.level->playerCanCreateGate()) << "the laid-out level allows gates";
    // Both ends on the laid-out level: the home stands there too.
    home->setPosition(floor.centre + Vector2(4.0f * gGameRules->tileSize, 0.0f));
    player->setPosition(floor.centre);
    Event* createGate = Sentient::eventType("CreateGate");
    ASSERT_NE(createGate, nullptr);

    // The gate is not made by this call but by the event, once the action's one second is over.
    // The 30 ticks that follow have to outlast it.
    player->startTimedAction(TimedActionCreatingGate, 1.0f, createGate);
    for (int i = 0; i < 30; ++i)
        world.tick();
    Entity* first = player->playerGateEntities[0].get();
    Entity* second = player->playerGateEntities[1].get();
    ASSERT_TRUE(first && second);
    // The gate need not stand exactly where the player does, so the check allows 8 * 1.5 = 12 tile
    // sizes around the expected spot.
    EXPECT_LE(first->getPosition().getDistanceTo(floor.centre), 8.0f * gGameRules->tileSize * 1.5f);
    EXPECT_LE(second->getPosition().getDistanceTo(home->getPosition()), 8.0f * gGameRules->tileSize * 1.5f);
}

// ---- Gates and levels found ----

TEST_F(PlayerTravelTest, AFoundGateIsAnnouncedOnce)
{
    const int level = openLevel;
    // The legend points are read first because the test compares the change, not the total.
    const float legend = game().getVictory().legendPoints;
    player->gateDiscovered(level, false);
    EXPECT_TRUE(player->isGateKnown(level));
    EXPECT_EQ(linesWith("$$GateActivated$$"), 1);
    EXPECT_FLOAT_EQ(game().getVictory().legendPoints - legend, gGameRules->legendChangeGateDiscovered);

    // A repeated level and one beyond each end of the world must change nothing, so the line count
    // stays at 1.
    player->gateDiscovered(level, false);
    player->gateDiscovered(999, false);
    player->gateDiscovered(-1, false);
    EXPECT_EQ(linesWith("$$GateActivated$$"), 1) << "nothing changed";
    EXPECT_FALSE(player->isGateKnown(999));

    const int other = level == 1 ? 2 : 1;
    // With true as the second argument the gate becomes known without a line to the player.
    player->gateDiscovered(other, true);
    EXPECT_TRUE(player->isGateKnown(other));
    EXPECT_EQ(linesWith("$$GateActivated$$"), 1) << "silent";
}

TEST_F(PlayerTravelTest, ALevelIsDiscoveredOnceAndTheTownIsNoDiscovery)
{
    const float legend = game().getVictory().legendPoints;
    // The town is marked as visited but brings no award. Of the five calls only the first one for
    // level 2 gives experience and legend points.
    player->discoverLevel(0);
    player->discoverLevel(2);
    player->discoverLevel(2);
    player->discoverLevel(-1);
    // The number of levels is one past the last valid index, so together with -1 this tries both
    // ends of the range.
    player->discoverLevel(gWorld->getNumLevels());
    EXPECT_TRUE(player->isLevelVisited(0));
    EXPECT_TRUE(player->isLevelVisited(2));
    EXPECT_FALSE(player->isLevelVisited(3));
    EXPECT_FALSE(player->isLevelVisited(-1));
    // This has to be an ASSERT, since the next lines read element 0 and an empty list must end the
    // test first.
    ASSERT_EQ(player->experienceAwards.size(), 1u);
    EXPECT_EQ(player->experienceAwards[0].level, gWorld->getLevelMonsterLevel(2));
    EXPECT_EQ(player->experienceAwards[0].kind, 3);
    EXPECT_FLOAT_EQ(game().getVictory().legendPoints - legend, gGameRules->legendChangeLevelDiscovered);
}

// ---- Binding and stashes ----

TEST_F(PlayerTravelTest, BindingChargesTheGatePriceUnlessAlreadyBound)
{
    // The rule is put back when the test leaves its scope, so tests that run later see the earlier
    // value.
    ScopedValue<bool> realMoney(gGameRules->vendorsUseRealMoney, false);
    const Position gateSpot = player->getPosition() + Vector2(3.0f, 0.0f);
    addGate(GateTypeJumpGate, gateSpot);
    const int level = openLevel;
    // The price is rounded up to whole money after the multiplier: a gate price of 10 with a
    // multiplier of 0.25 would cost 3, not 2.
    const int price = static_cast<int>(
        std::ceil(game().getCovenantPlanets().getJumpGatePriceFor(player, level) * gGameRules->jumpGateBindPriceMult));
    // The price must be positive, or price - 1 would not stand for a player who has a little too
    // little.
    ASSERT_GT(price, 0);

    struct Case {
        const char* name;
        int money;
        int bound;
        int paid; // -1: refused
    };
    // The first two cases lie on either side of the limit: one coin short is refused, the exact
    // price is enough and leaves 0. In the third the player has no money at all, which works
    // because binding again to the same level costs nothing.
    const Case cases[] = {
        {"too poor", price - 1, -1, -1},
        {"enough money", price, -1, price},
        {"the bound level again", 0, level, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        player->setStat(StatMoney, c.money);
        player->boundGateLevel = c.bound;
        run("bindToJumpGate");
        if (c.paid < 0) {
            EXPECT_EQ(player->getStat(StatMoney), c.money);
            EXPECT_EQ(player->boundGateLevel, c.bound);
            EXPECT_EQ(linesWith("$$CantAffordGateBind$$"), 1);
        } else {
            EXPECT_EQ(player->getStat(StatMoney), c.money - c.paid);
            EXPECT_EQ(player->boundGateLevel, level);
            EXPECT_EQ(linesWith("XBoundToJumpGateY"), 1);
        }
    }
}

TEST_F(PlayerTravelTest, BindingWhereNoJumpGateStandsIsRefusedForFree)
{
    // A gate does stand nearby, but of the wrong type, so the refusal shows that the type is
    // checked and not just the presence of a gate.
    addGate(GateTypeDungeon, player->getPosition() + Vector2(3.0f, 0.0f));
    player->boundGateLevel = -1;
    run("bindToJumpGate");
    EXPECT_EQ(player->getStat(StatMoney), 1000);
    EXPECT_EQ(player->boundGateLevel, -1);
    EXPECT_EQ(linesWith("$$NoJumpGateToBind$$"), 1);
}

TEST_F(PlayerTravelTest, PersonalStashesStandBesideTheBoundGate)
{
    ScopedValue<bool> stashes(gGameRules->usePersonalStashes, true);
    ScopedValue<bool> realMoney(gGameRules->vendorsUseRealMoney, false);
    const Position gateSpot = player->getPosition() + Vector2(3.0f, 0.0f);
    addGate(GateTypeJumpGate, gateSpot);

    // Plenty of money keeps the gate price from being a reason for the binding to fail.
    player->setStat(StatMoney, 100000);
    // Joining comes after the rule is switched on, and the stashes are looked up right after it.
    game().onPlayerJoined(player);
    Stash* personal = player->personalStash.get();
    Stash* shared = player->sharedStash.get();
    ASSERT_TRUE(personal && shared);
    EXPECT_TRUE(personal->isPlayerStash());
    EXPECT_TRUE(shared->isSharedStash());
    EXPECT_EQ(personal->getSpecificPlayer(), player);
    // A stash exists before the player is bound, but on level -1. Binding moves the same stash
    // objects to the gate, so the pointers taken above stay in use.
    EXPECT_EQ(personal->getPosition().level, -1) << "no binding yet";

    run("bindToJumpGate");
    ASSERT_EQ(player->boundGateLevel, openLevel);
    EXPECT_TRUE(personal->getPosition().isWithinSquare(gateSpot + gGameRules->playerStashOffset, 0.01f));
    EXPECT_TRUE(shared->getPosition().isWithinSquare(gateSpot + gGameRules->sharedStashOffset, 0.01f));

    game().onPlayerLeft(player);
    // Leaving marks both stashes for removal and clears the player's handle at once. No tick has
    // run, so the raw pointers can still be read.
    EXPECT_TRUE(personal->isBeingRemoved() && shared->isBeingRemoved());
    EXPECT_EQ(player->personalStash.get(), nullptr);
}

// ---- Teleport stone and warps ----

TEST_F(PlayerTravelTest, TheTeleportStoneWorksOnce)
{
    const Position start = player->getPosition();
    run("teleportStone");
    EXPECT_TRUE(isAt(start, 0.0f)) << "no stone";

    player->setStateFlag(PlayerFlagTeleportStone, true);
    run("teleportStone");
    EXPECT_TRUE(isAt(game().getWorldServices().getStartPosition()));
    // The flag is the stone itself: using it clears the flag, which is why the command works only
    // once.
    EXPECT_FALSE(player->hasStateFlag(PlayerFlagTeleportStone));
    EXPECT_EQ(linesWith("UsedTeleportStone"), 1);

    // The player is put back at the start, so a second teleport would show as a change of
    // position.
    player->setPosition(start);
    run("teleportStone");
    EXPECT_TRUE(isAt(start, 0.0f));
}

TEST_F(PlayerTravelTest, AWarpStaysPendingUntilTheClientStandsThere)
{
    struct Case {
        float dx;
        float dy;
        bool cleared;
    };
    // The tolerance is 0.5 on each axis, the limit included. The offset (0.5, -0.5) is about 0.71
    // away in a straight line and still clears the warp, so the area is a square and not a circle;
    // 0.6 on either axis is too far.
    const Case cases[] = {{0.0f, 0.0f, true}, {0.5f, -0.5f, true}, {0.6f, 0.0f, false}, {0.0f, -0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(formatString("%g %g", c.dx, c.dy));
        player->pendingWarpPosition = Position(2, Vector2(50.0f, 60.0f));
        // A confirmed warp clears this flag, so each case has to set the warp up anew.
        player->warpPending = true;
        player->confirmWarp(Position(2, Vector2(50.0f + c.dx, 60.0f + c.dy)));
        EXPECT_EQ(player->isWarpPending(), !c.cleared);
    }
}

// ---- Escape pod ----

class EscapePodTest : public PlayerTravelTest {
  protected:
    void SetUp() override
    {
        PlayerTravelTest::SetUp();
        ASSERT_TRUE(gGameRules->useEscapePods) << "the shipped rules use escape pods";
        // The rescue tests let half of this time pass and expect the player to be still in the
        // pod, which needs a time above zero.
        ASSERT_GT(gGameRules->escapePodRescueTime, 0.0f);
    }
};

TEST_F(EscapePodTest, OnlyAnIntactPodSavesAShip)
{
    struct Case {
        const char* name;
        const char* item; // nullptr: none
        bool broken;
        bool usePods;
        bool saved;
    };
    // The case that succeeds must come last, because it leaves the player in the pod and a second
    // launch would be refused. The checks after the loop also read the state it leaves.
    const Case cases[] = {
        {"no pod", nullptr, false, true, false},
        {"another component", "ComponentLight5", false, true, false},
        {"a broken pod", "EscapePod1", true, true, false},
        {"pods are off", "EscapePod1", false, false, false},
        {"an intact pod", "EscapePod1", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is changed for one turn of the loop only, and is restored before the next case
        // sets its own value.
        ScopedValue<bool> pods(gGameRules->useEscapePods, c.usePods);
        // The slot is emptied first, since giveItem expects to find nothing there.
        player->getInventory()->deleteItem(InventoryGroupIndexEquipment, 0);
        if (c.item)
            if (ItemBase* item = giveItem(c.item, InventoryGroupIndexEquipment, 0))
                item->setBrokenFlag(c.broken);
        const int deaths = player->getGameStat(CharacterFunStatDeaths);
        EXPECT_EQ(player->launchEscapePod(false), c.saved);
        EXPECT_EQ(player->inEscapePod(), c.saved);
        // A launch counts as a death even though the pod saves the player, while a refused launch
        // leaves the counter alone.
        EXPECT_EQ(player->getGameStat(CharacterFunStatDeaths) - deaths, c.saved ? 1 : 0);
    }
    EXPECT_EQ(player->getModelName(), "Models/escapePod.mdl");
    EXPECT_EQ(player->getHealth(), player->getMaxHealth());
    EXPECT_EQ(linesWith("EscapePodLaunched"), 1);
    EXPECT_FALSE(player->launchEscapePod(false)) << "one pod at a time";
    // The argument true is the way in for a player loaded from a save, and it succeeds although
    // the player already sits in a pod.
    EXPECT_TRUE(player->launchEscapePod(true)) << "a loaded player goes back into its pod";
}

TEST_F(EscapePodTest, TheRescueBringsThePlayerHome)
{
    giveItem("EscapePod1", InventoryGroupIndexEquipment, 0);
    ASSERT_TRUE(player->launchEscapePod(false));
    // Half the time must not be enough. The second tick adds the other half and 0.1, so a rescue
    // time of 10 would be checked at 5 and again at 10.1.
    world.tick(gGameRules->escapePodRescueTime * 0.5f);
    EXPECT_TRUE(player->inEscapePod());
    world.tick(gGameRules->escapePodRescueTime * 0.5f + 0.1f);
    EXPECT_FALSE(player->inEscapePod());
    EXPECT_EQ(player->getGameStat(CharacterFunStatEscapePodSuccess), 1);
    EXPECT_EQ(linesWith("EscapePodSaved"), 1);
    // The player launched on openLevel and ends on the level of the covenant's home, so the rescue
    // moves the player as well as ending the pod.
    EXPECT_EQ(player->getPosition().level, home->getPosition().level) << "home with the covenant";
    EXPECT_NE(player->getModelName(), "Models/escapePod.mdl");
}

TEST_F(EscapePodTest, LeavingThePodCancelsTheRescue)
{
    giveItem("EscapePod1", InventoryGroupIndexEquipment, 0);
    ASSERT_TRUE(player->launchEscapePod(false));
    player->leaveEscapePod();
    EXPECT_FALSE(player->inEscapePod());
    // The tick goes a full second past the rescue time, so a rescue still waiting would have taken
    // place by now.
    world.tick(gGameRules->escapePodRescueTime + 1.0f);
    EXPECT_EQ(player->getGameStat(CharacterFunStatEscapePodSuccess), 0);
    EXPECT_EQ(linesWith("EscapePodSaved"), 0);
}

TEST_F(EscapePodTest, HardcoreCrewStealTheFirstIntactPodFromTheLastBagBackwards)
{
    struct Case {
        const char* name;
        int flag; // -1: a normal player
        bool lastBagPodBroken;
        int stolenGroup; // -1: nothing taken
    };
    // With intact pods everywhere the one in Bag4 goes first. When that one is broken the search
    // goes back to Bag2. The pod in the equipment group stays in each case.
    const Case cases[] = {
        {"a normal player", -1, false, -1},
        {"a hardcore player", PlayerFlagHardcore, false, InventoryGroupIndexBag4},
        {"a semi-hardcore player", PlayerFlagSemiHardcore, false, InventoryGroupIndexBag4},
        {"a broken pod is left", PlayerFlagHardcore, true, InventoryGroupIndexBag2},
    };
    Inventory* inventory = player->getInventory();
    // Bags of two slots each, as if bags were equipped.
    inventory->setInventorySize(InventoryGroupIndexBag2, 2);
    // Two slots make index 1 valid, the slot the pods are put into below.
    inventory->setInventorySize(InventoryGroupIndexBag4, 2);
    // The test owns the crew item and only lends it to escapePodStolen, so it serves all cases and
    // is freed at the end.
    std::unique_ptr<ItemBase> crew(SpawnSystem::newItem(gDatabase->findEntry("Crew2")));
    ASSERT_NE(crew, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        // Both flags are written for each case, so none is left over from the one before. A flag
        // of -1 matches neither and gives a normal player.
        player->setStateFlag(PlayerFlagHardcore, c.flag == PlayerFlagHardcore);
        player->setStateFlag(PlayerFlagSemiHardcore, c.flag == PlayerFlagSemiHardcore);
        const int groups[] = {InventoryGroupIndexEquipment, InventoryGroupIndexBag2, InventoryGroupIndexBag4};
        for (int group : groups) {
            // A theft in the last case may have emptied one of these slots, so each is cleared and
            // filled again to start with three intact pods.
            inventory->deleteItem(group, 1);
            giveItem("EscapePod1", group, 1);
        }
        // Only the pod in the last bag can be broken, which is the one that would otherwise be
        // taken first.
        inventory->getItem(InventoryGroupIndexBag4, 1)->setBrokenFlag(c.lastBagPodBroken);

        player->escapePodStolen(crew.get());
        for (int group : groups)
            EXPECT_EQ(inventory->getItem(group, 1) == nullptr, group == c.stolenGroup) << group;
        EXPECT_EQ(linesWith("CrewLeftStoleEscapePod"), c.stolenGroup == -1 ? 0 : 1);
    }
}

} // namespace
