// Gates: discovery and the way home, level offsets, teleporter ends, secret
// gates, replacement after use, the saved state, the quests' travel check
// on the way home, the snapshot part and the baselines of the new kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/creatures/Player.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Torch.h"
#include "server/quests/Quest.h"

#include "ScriptedEntityWorld.h"

namespace {

// The offset gates inherit the gate type from TestGateOffsetDown5 through Base and change only the
// offset, so a change to that entry reaches all four. The replaced gate is named Nowhere, a name
// no teleporter end in these tests carries.
const char* const gateEntries = R"(
TestGateReplaced
{
    Base                        ObjectTeleporterStart
    GateName                    Nowhere
    ReplaceWhenUsed             ObjectCrate
}

TestGateOffsetDown5
{
    Base                        ObjectGate
    GateType                    TeleporterLevelOffset
    TeleportLevelOffset         -5
}

TestGateOffsetDown1
{
    Base                        TestGateOffsetDown5
    TeleportLevelOffset         -1
}

TestGateOffsetUp1
{
    Base                        TestGateOffsetDown5
    TeleportLevelOffset         1
}

TestGateOffsetFar
{
    Base                        TestGateOffsetDown5
    TeleportLevelOffset         1000
}
)";

const char* const worldFile = "GateTestHero";

class GateTest : public ScriptedEntityTest {
  protected:
    // The entries are added after the base SetUp, which has to prepare the world first. The tests
    // place gates on levels 0 to 5, hence the demand for at least six levels. Home is set to level
    // 0 at (50, 50), away from the player's start on level 2.
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        addEntries(gateEntries);
        ASSERT_GE(gWorld->getNumLevels(), 6);
        gWorld->playerGatePosition = Position(0, Vector2(50.0f, 50.0f));
        player = world.addPlayer(Position(2, Vector2(100.0f, 100.0f)), 10);
        ASSERT_NE(player, nullptr);
    }
    // The travel hook set by a test captures locals of that test by reference, so it must not stay
    // installed once the test body has ended.
    void TearDown() override { game().getHooks().canTravel = nullptr; }

    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. Each gate is also noted in made, for clearGates to remove.
    Gate* spawnGate(const char* entry, const Position& at)
    {
        auto* gate = dynamic_cast<Gate*>(game().spawnObjectByName(entry, at, false));
        EXPECT_NE(gate, nullptr) << entry;
        made.push_back(gate);
        return gate;
    }
    // By default the gate stands at (100, 100), the spot where the player starts on level 2. Tests
    // pass another x to tell an arrival point from the start.
    Gate* spawnGate(const char* entry, int level, float x = 100.0f)
    {
        return spawnGate(entry, Position(level, Vector2(x, 100.0f)));
    }
    // Arrivals are checked with some slack, 64 by default, while the tests for nobody having moved
    // demand a distance of exactly 0. The level is compared on its own, so the same coordinates on
    // another level do not pass.
    bool isNear(const Entity* entity, const Position& where, float distance = 64.0f)
    {
        return entity->getPosition().level == where.level &&
               entity->getPosition().getDistanceTo(where) <= distance;
    }

    // The gates made so far leave; the player stands at start again.
    void clearGates(const Position& start)
    {
        for (Gate* gate : made)
            game().getEntityTable().removeEntity(gate, true);
        // The pointers are stale once the gates are removed, so they must go before the next round
        // calls this again.
        made.clear();
        player->setPosition(start);
        // Lines from the round before would otherwise be counted by the tests that look for
        // refusals.
        world.connection.clear();
    }

    TestPlayer* player = nullptr;
    // Gates made by spawnGate, held without owning them. A test that removes one by itself takes
    // it out of here as well.
    std::vector<Gate*> made;
};

TEST_F(GateTest, AnUnknownWorldGateIsDiscoveredFirstAndLeadsHomeAfter)
{
    Gate* gate = spawnGate("ObjectGateMain", 2);
    ASSERT_EQ(gate->getGateType(), GateTypeWorld);
    const Position start = player->getPosition();

    gate->use(player);
    // The gate is known by the level it stands on, here 2.
    EXPECT_TRUE(player->isGateKnown(2));
    EXPECT_EQ(player->getPosition().getDistanceTo(start), 0.0f) << "discovery alone moves nobody";

    gate->use(player);
    EXPECT_TRUE(isNear(player, gWorld->playerGatePosition));
}

TEST_F(GateTest, OnlyPlayersUseGates)
{
    Gate* gate = spawnGate("ObjectTownGate", 2);
    Entity* crate = game().spawnObjectByName("ObjectCrate", Position(2, Vector2(300.0f, 300.0f)), false);
    ASSERT_NE(crate, nullptr);
    const Position before = crate->getPosition();
    gate->use(crate);
    // A use by nobody must be ignored just like the use by a crate.
    gate->use(nullptr);
    EXPECT_EQ(crate->getPosition().getDistanceTo(before), 0.0f);
}

TEST_F(GateTest, ALevelOffsetGateStaysWithinTheLevels)
{
    const int last = gWorld->getNumLevels() - 1;
    struct Case {
        const char* entry;
        int expectedLevel;
    };
    // All gates start on level 2. An offset of -5 would lead to -3 and is held at 1, not 0; -1
    // gives 1, +1 gives 3, and +1000 is held at the last level.
    for (const Case& c : {Case{"TestGateOffsetDown5", 1}, Case{"TestGateOffsetDown1", 1},
                          Case{"TestGateOffsetUp1", 3}, Case{"TestGateOffsetFar", last}}) {
        SCOPED_TRACE(c.entry);
        clearGates(Position(2, Vector2(100.0f, 100.0f)));
        // Level 0 gets a gate too, so an offset wrongly held at 0 would find a place to land and
        // show up as a wrong level. The arrival point is the level's own gate at x 400.
        for (int level : {0, 1, 3, last})
            spawnGate("ObjectGateMain", level, 400.0f);
        Gate* gate = spawnGate(c.entry, 2);
        ASSERT_EQ(gate->getGateType(), GateTypeTeleporterLevelOffset);
        gate->use(player);
        EXPECT_TRUE(isNear(player, Position(c.expectedLevel, Vector2(400.0f, 100.0f))))
            << "on level " << player->getPosition().level;
    }
}

TEST_F(GateTest, ATeleporterPrefersAnEndOnItsOwnLevel)
{
    // The end elsewhere comes first in the table and lies nearer.
    Gate* elsewhere = spawnGate("ObjectTeleporterEnd", 3, 100.0f);
    Gate* ownLevel = spawnGate("ObjectTeleporterEnd", 2, 900.0f);
    // From x 90 the end on level 3 is only 10 away by coordinates and the one on level 2 is 810
    // away, yet the one on the gate's own level must win.
    Gate* start = spawnGate("ObjectTeleporterStart", 2, 90.0f);
    ASSERT_EQ(start->findTeleporterEnd("TELEPORTER"), ownLevel) << "names match without case";
    start->use(player);
    EXPECT_TRUE(isNear(player, ownLevel->getPosition()));
    // Taken out of made first, because the gate is removed directly here and its pointer would go
    // stale.
    made.erase(std::find(made.begin(), made.end(), ownLevel));
    game().getEntityTable().removeEntity(ownLevel, true);
    // With no end left on its own level the gate accepts one on another level, but never one of a
    // different name.
    EXPECT_EQ(start->findTeleporterEnd("Teleporter"), elsewhere);
    EXPECT_EQ(start->findTeleporterEnd("Other"), nullptr);
}

TEST_F(GateTest, ASecretGateRewardsOnceAndStillCarriesPlayers)
{
    Gate* entrance = spawnGate("ObjectSecretGate", 2);
    Gate* exit = spawnGate("ObjectSecretGateReturn", 4, 600.0f);
    // The two gates point at each other, so one use of the entrance can mark both as used.
    entrance->setTarget(exit);
    exit->setTarget(entrance);

    entrance->use(player);
    EXPECT_TRUE(isNear(player, exit->getPosition()));
    EXPECT_EQ(player->getStat(StatSecretsFound), 1);
    EXPECT_TRUE(entrance->isUsed());
    EXPECT_TRUE(exit->isUsed());

    // Puts the player back by hand, so the second trip goes through the entrance again and not
    // through the exit.
    player->setPosition(Position(2, Vector2(100.0f, 100.0f)));
    entrance->use(player);
    EXPECT_TRUE(isNear(player, exit->getPosition()));
    EXPECT_EQ(player->getStat(StatSecretsFound), 1) << "the reward came once";
}

TEST_F(GateTest, ReplaceWhenUsedReplacesAfterAnyUse)
{
    // A teleporter without a matching end: the use does nothing else.
    Gate* gate = spawnGate("TestGateReplaced", 2);
    // An unusual direction, so the check on the crate shows that it was taken over from the gate
    // and is not a default.
    gate->setDirection(45.0f, false);
    const Position at = gate->getPosition();
    const Position before = player->getPosition();
    gate->use(player);
    EXPECT_EQ(player->getPosition().getDistanceTo(before), 0.0f);
    // The gate is only marked for removal at this point, which is why it can still be asked after
    // its use.
    EXPECT_TRUE(gate->isBeingRemoved());
    const std::vector<Entity*> crates = entitiesOf("ObjectCrate");
    ASSERT_EQ(crates.size(), 1u);
    EXPECT_EQ(crates[0]->getPosition().getDistanceTo(at), 0.0f);
    EXPECT_FLOAT_EQ(crates[0]->getDirection(), 45.0f);
}

// One gate is given each type in turn, so the type alone decides the answer and not the entry it
// was made from.
TEST_F(GateTest, OnlyGatesTheLevelsDoNotMakeAgainAreSaved)
{
    struct Case {
        GateType type;
        bool saved;
    };
    Gate* gate = spawnGate("ObjectGate", 2);
    for (const Case& c :
         {Case{GateTypeWorld, false}, Case{GateTypeDungeon, false}, Case{GateTypeDungeon2, false},
          Case{GateTypeTown, false}, Case{GateTypeJumpGate, false}, Case{GateTypePlayer, true},
          Case{GateTypeSecret, true}, Case{GateTypeTeleporterStart, true}, Case{GateTypeTeleporterEnd, true},
          Case{GateTypeSimpleDown, true}}) {
        gate->setGateType(c.type);
        EXPECT_EQ(gate->shouldSave(), c.saved) << "type " << c.type;
    }
}

TEST_F(GateTest, ASavedPlayerGateKeepsItsTarget)
{
    Gate* mine = spawnGate("ObjectGate", 2);
    Gate* other = spawnGate("ObjectGate", 3, 500.0f);
    Gate* levelGate = spawnGate("ObjectGateMain", 2, 700.0f);
    ASSERT_NE(levelGate, nullptr);
    // An ObjectGate starts as a World gate, which is not saved, so both ends must become player
    // gates before the world is written.
    mine->setGateType(GateTypePlayer);
    other->setGateType(GateTypePlayer);
    mine->setTarget(other);
    mine->setUsed(true);
    // The reset destroys these gates, so their numbers are kept to find the loaded ones again.
    const int mineNumber = mine->getEntityNumber();
    const int otherNumber = other->getEntityNumber();
    ASSERT_TRUE(game().getWorldSave().writeWorld(worldFile));

    world.reset();
    game().getWorldState().worldReady = false;
    ASSERT_TRUE(game().getWorldSave().readWorld(worldFile));
    auto* loaded = dynamic_cast<Gate*>(game().getEntityTable().getEntity(mineNumber));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getGateType(), GateTypePlayer);
    EXPECT_TRUE(loaded->isUsed());
    ASSERT_NE(loaded->getTarget(), nullptr);
    EXPECT_EQ(loaded->getTarget()->getEntityNumber(), otherNumber);
    // Only the one direction was set before saving, and loading must not invent the way back.
    EXPECT_EQ(loaded->getTarget()->getTarget(), nullptr);
    // A World gate is made again where the town has one, not loaded.
    for (Entity* gate : entitiesOf("ObjectGateMain"))
        EXPECT_NE(gate->getPosition().level, 2) << "a World gate is made again, not loaded";
}

TEST_F(GateTest, AGateStateThatIsNoGateTypeIsRefused)
{
    Gate* gate = spawnGate("ObjectGate", 2);
    PackedData data;
    // GateTypeCount is one past the last valid type and so the smallest value too large. The used
    // flag and the target number follow in the order the state is read.
    data.writeInt(GateTypeCount, 32);
    data.writeBool(true);
    data.writeInt(-1, 32);
    data.resetPosition();
    // The refusal must leave the gate as it was: the used flag in the data is true, yet the gate
    // stays unused and keeps its World type.
    EXPECT_FALSE(gate->readState(data, 0));
    EXPECT_EQ(gate->getGateType(), GateTypeWorld);
    EXPECT_FALSE(gate->isUsed());
}

TEST_F(GateTest, ARefusedWayHomeLandsAtTheLowestAllowedLevelGate)
{
    struct Case {
        int lowestAllowed; // levels below it (and home) are refused; 6: every one
        int expectedLevel; // -1: the player stays
    };
    // From level 5, home on level 0 is refused in each case. With 1 allowed the player lands on
    // level 1; with 3 allowed, levels 1 and 2 are refused too and level 3 takes the player; with 6
    // nothing is left and the player stays.
    for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{6, -1}}) {
        SCOPED_TRACE(c.lowestAllowed);
        clearGates(Position(5, Vector2(100.0f, 100.0f)));
        for (int level = 1; level <= 4; ++level)
            spawnGate("ObjectGateMain", level, 400.0f);
        Gate* gate = spawnGate("ObjectGateMain", 5);
        // Makes the gate known beforehand; otherwise the first use would only discover it and move
        // nobody.
        player->activateGate(5, true);
        game().getHooks().canTravel = [&](const Position&, const Position& to, String& refusal) {
            if (to.level >= c.lowestAllowed)
                return true;
            refusal = "$$NotNow$$";
            return false;
        };
        const Position before = player->getPosition();
        gate->use(player);
        if (c.expectedLevel < 0)
            EXPECT_EQ(player->getPosition().getDistanceTo(before), 0.0f);
        else
            EXPECT_TRUE(isNear(player, Position(c.expectedLevel, Vector2(400.0f, 100.0f))))
                << "on level " << player->getPosition().level;
        // Several destinations may be refused in one use, for example home and levels 1 and 2, but
        // the player must be told just once. Other kinds of lines are filtered out by their
        // prefix.
        std::vector<String> messages;
        for (const String& line : world.connection.linesOf(player))
            if (std::string(line.c_str()).compare(0, 4, "msg ") == 0)
                messages.push_back(line);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], WorldNews::makeMessageLine("$$NotNow$$", WorldNews::MessageRefused, true, 0, -1, -1));
    }
}

TEST_F(GateTest, AnUprisingBlocksEveryWayHomeOverItsSystem)
{
    // The shipped uprising holds level 3: from level 5 the way home passes
    // over it, and so does each level below it; level 4 is clear of it.
    DatabaseEntry* entry = gDatabase->findEntry("QuestUprising");
    ASSERT_NE(entry, nullptr);
    auto* quest = new Quest;
    quest->setUp(entry, 5, 7, game().getClock().getGameTime(), nullptr);
    game().getQuestBoard().addQuest(quest, nullptr);
    // The flags are set by hand so that the quest counts as running, whatever setUp left in them.
    // Each case then switches only completed.
    quest->refused = false;
    quest->failed = false;
    quest->completed = false;
    quest->levelIndex = 3;
    quest->targetMonsterType = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(quest->targetMonsterType, nullptr);

    struct Case {
        const char* what;
        bool open;
        int expectedLevel;
        int refusals;
    };
    // While the quest runs, home and levels 1 to 3 are blocked, so the player ends on level 4 with
    // one refusal. Once it is completed the way leads straight home to level 0 with none.
    const Case cases[] = {
        {"while it lasts", true, 4, 1},
        {"once it is over", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quest->completed = !c.open;
        clearGates(Position(5, Vector2(100.0f, 100.0f)));
        for (int level = 1; level <= 4; ++level)
            spawnGate("ObjectGateMain", level, 400.0f);
        Gate* gate = spawnGate("ObjectGateMain", 5);
        player->activateGate(5, true);
        gate->use(player);
        EXPECT_EQ(player->getPosition().level, c.expectedLevel);
        int refusals = 0;
        for (const String& line : world.connection.linesOf(player))
            refusals += line.find("GateIsBlockedUprising") != String::npos ? 1 : 0;
        EXPECT_EQ(refusals, c.refusals);
    }
}

TEST_F(GateTest, TheSnapshotShowsWhereTheGateLeads)
{
    Gate* gate = spawnGate("ObjectGate", 2);
    Gate* target = spawnGate("ObjectGate", 3, 640.0f);
    // The cast gives both list elements the type Gate*, without which the list could not be
    // deduced.
    for (Gate* to : {static_cast<Gate*>(nullptr), target}) {
        gate->setTarget(to);
        PackedData data;
        gate->writeUpdateData(data, player);
        data.resetPosition();
        // The target's position is the first thing in the gate's part, so it is read straight from
        // the start. Without a target, level -1 at (0, 0) is sent in its place.
        const Position shown = readPosition(data);
        ASSERT_FALSE(data.hasFailed());
        EXPECT_EQ(shown.level, to ? 3 : -1);
        EXPECT_EQ(shown.getDistanceTo(to ? to->getPosition() : Position(-1, Vector2(0.0f, 0.0f))), 0.0f);
    }
}

TEST_F(GateTest, GatesGroundItemsAndTorchesHaveBaselines)
{
    // The baselines have to be created before they can be asked for; each kind must then have one
    // that holds data, not just an empty object.
    game().getBaselines().createBaselines();
    for (int type : {NetworkObjectTypeGate, NetworkObjectTypeItemGround, NetworkObjectTypeTorch}) {
        PackedDataObject* baseline = game().getBaseline(type);
        ASSERT_NE(baseline, nullptr) << type;
        EXPECT_FALSE(baseline->empty()) << type;
    }
}

} // namespace
