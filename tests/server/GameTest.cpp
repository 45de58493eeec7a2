// The server world object: the base's calendar, creation and teardown, the
// look-ups over players, covenants and jump gate owners, home positions,
// the entity table, the world the entities live in, and the reset.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"
#include "server/game/GameEventRegistry.h"
#include "server/game/Player.h"
#include "server/game/Quest.h"
#include "shared/Level.h"

#include "../support/ServerTestWorld.h"

namespace {

TEST(GameBaseTest, CalendarAndAnswers)
{
    struct DayCase {
        int day;
        bool freezing;
    } days[] = {{0, true}, {89, true}, {90, false}, {359, false}};
    for (const DayCase& c : days) {
        // The base is abstract; the server world is the concrete one.
        struct Base : GameBase {
            String getCovenantName(int) override { return String(); }
            float getCovenantCatchUpRatio(int) override { return 1.0f; }
            void loadSettings() override {}
        } base;
        base.dayOfYear = c.day;
        EXPECT_EQ(base.isFreezing(), c.freezing) << "day " << c.day;
        EXPECT_EQ(base.getBaseline(0), nullptr);
    }
    struct ResponseCase {
        int in, out;
    } responses[] = {{0, 1}, {1, 0}, {2, 2}, {-1, 2}};
    for (const ResponseCase& c : responses)
        EXPECT_EQ(GameBase::invertResponse(c.in), c.out) << c.in;
}

class GameTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }

    // Appends a covenant with one stat value; the Game owns it.
    Covenant* addCovenant(int statValue, bool destroyed = false)
    {
        auto* covenant = new Covenant;
        covenant->index = game().getNumCovenants();
        covenant->setStat(CovenantStatMoney, statValue);
        covenant->destroyed = destroyed;
        game().covenants.push_back(covenant);
        game().numCovenants = game().getNumCovenants();
        return covenant;
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
};

TEST_F(GameTest, ConstructionGivesAnEmptyWorldInstalledForTheEntities)
{
    EXPECT_EQ(gEntityWorld, gGame);
    EXPECT_EQ(static_cast<int>(game().entities.size()), MaxGameEntities);
    EXPECT_EQ(game().countEntities(), 0);
    EXPECT_EQ(game().getHomeLevel(), -1);
    EXPECT_EQ(game().covenantDifficulty, 1);
    EXPECT_FLOAT_EQ(game().worldScale1, 1.0f);
    EXPECT_EQ(game().getNumLevels(), gWorld->getNumLevels());
    for (int type : {-1, 0, NetworkObjectTypeCount})
        EXPECT_EQ(game().getBaseline(type), nullptr) << type;
    EXPECT_EQ(game().getCovenantName(0), "");
}

TEST_F(GameTest, CreatingTwiceKeepsTheFirstWorldAndRegistry)
{
    Game* first = gGame;
    GameEventRegistry* registry = gGameEventRegistry;
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    createGame();
    EXPECT_EQ(gGame, first);
    EXPECT_EQ(gGameEventRegistry, registry);
    EXPECT_EQ(gGame->getPlayer(0), player);
}

TEST_F(GameTest, PlayerLevelsLeaveOneOut)
{
    struct Case {
        const char* name;
        std::vector<int> levels;
        int leaveOut; // index into levels, -1 for none
        int lowest, average, highest;
    } cases[] = {
        {"only player left out", {7}, 0, 0, 0, 0},
        {"no players", {}, -1, 0, 0, 0},
        {"average rounds half up", {3, 8}, -1, 3, 6, 8},
        {"third left out", {3, 8, 40}, 2, 3, 6, 8},
    };
    for (const Case& c : cases) {
        world.reset();
        std::vector<Player*> added;
        for (int level : c.levels)
            added.push_back(world.addPlayer(Position(0, Vector2(1, 1)), level));
        const Player* leaveOut = c.leaveOut < 0 ? nullptr : added[c.leaveOut];
        int lowest = -9, average = -9, highest = -9;
        game().getPlayerLevels(&lowest, &average, &highest, leaveOut);
        EXPECT_EQ(lowest, c.lowest) << c.name;
        EXPECT_EQ(average, c.average) << c.name;
        EXPECT_EQ(highest, c.highest) << c.name;
        game().getPlayerLevels(nullptr, nullptr, nullptr, leaveOut); // out pointers may be null
    }
}

TEST_F(GameTest, PlayerSlotsAndPlayerLookups)
{
    Player* first = world.addPlayer(Position(0, Vector2(10, 10)));
    Player* second = world.addPlayer(Position(0, Vector2(50, 10)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(game().getNumPlayers(), 2);
    EXPECT_EQ(game().getPlayer(-1), nullptr);
    EXPECT_EQ(game().getPlayer(game().getNumPlayerSlots()), nullptr);
    EXPECT_EQ(game().getClosestPlayer(Position(0, Vector2(45, 10))), second);
    EXPECT_TRUE(game().isAnyPlayerOnLevel(0));
    EXPECT_FALSE(game().isAnyPlayerOnLevel(-1));
    EXPECT_EQ(game().getControllingPlayer(first), first);

    first->setFlagBit(5, true);
    EXPECT_TRUE(game().isAnyPlayerFlagSet(5));
    EXPECT_FALSE(game().isAnyPlayerFlagSet(4));
    EXPECT_FALSE(game().isAnyPlayerFlagSet(100000));
    EXPECT_FALSE(game().isAnyPlayerFlagSet(-1));

    // A departed player leaves a null slot that the next player takes.
    game().removePlayer(first);
    EXPECT_EQ(game().getPlayer(0), nullptr);
    EXPECT_EQ(game().getNumPlayers(), 1);
    Player* third = world.addPlayer(Position(0, Vector2(5, 5)));
    EXPECT_EQ(game().getPlayer(0), third);
    EXPECT_EQ(game().getNumPlayerSlots(), 2);
    // Still in the entity table: the reset deletes it with the others.
    EXPECT_EQ(game().getEntity(first->getEntityNumber()), first);
}

TEST_F(GameTest, CovenantStatsOverLiveCovenants)
{
    EXPECT_EQ(game().averageCovenantStat(CovenantStatMoney), 0);
    EXPECT_EQ(game().getCovenantStatHigh(CovenantStatMoney), 0);
    addCovenant(10);
    addCovenant(10);
    addCovenant(11);
    addCovenant(1000, true); // destroyed: not counted
    EXPECT_EQ(game().averageCovenantStat(CovenantStatMoney), 10);
    EXPECT_EQ(game().getCovenantStatHigh(CovenantStatMoney), 11);

    // Absolute influence reads the four influence parts, not the stored stat.
    game().covenants[0]->influence[0] = 4;
    game().covenants[0]->influence[3] = 5;
    game().covenants[0]->setStat(CovenantStatAbsoluteInfluence, 77);
    EXPECT_EQ(game().getCovenantStatHigh(CovenantStatAbsoluteInfluence), 9);
    EXPECT_EQ(game().averageCovenantStat(CovenantStatAbsoluteInfluence), 3);

    EXPECT_EQ(game().getCovenant(-1), nullptr);
    EXPECT_EQ(game().getCovenant(game().getNumCovenants()), nullptr);
    EXPECT_EQ(game().getCovenant(1), game().covenants[1]);
}

TEST_F(GameTest, JumpGateOwnersAndPayments)
{
    for (int i = 0; i < 40; ++i)
        addCovenant(0);
    const int level = 1;
    ASSERT_GT(gWorld->getNumLevels(), level);
    struct Case {
        const char* name;
        std::vector<int> owners;
        int amount;
        bool paid;
        int share;
    } cases[] = {
        {"three owners share, remainder kept", {0, 1, 2}, 10, true, 3},
        {"no owner", {}, 10, false, 0},
        {"nothing to pay", {}, 0, true, 0},
        {"one owner", {30}, 7, true, 7},
    };
    for (const Case& c : cases) {
        game().jumpGateOwners.assign(gWorld->getNumLevels(), 0);
        for (Covenant* covenant : game().covenants)
            covenant->money = 0;
        for (int owner : c.owners)
            game().setJumpGateOwner(owner, level, true);
        EXPECT_EQ(game().countJumpGateOwners(level), static_cast<int>(c.owners.size())) << c.name;
        EXPECT_EQ(game().payJumpGateOwners(c.amount, level), c.paid) << c.name;
        for (int owner : c.owners)
            EXPECT_EQ(game().covenants[owner]->money, c.share) << c.name;
        EXPECT_EQ(game().covenants[39]->money, 0) << c.name;
    }

    // Covenants 31 and above have no owner bit: nothing is set, counted or
    // paid for them, and no shift goes past the int.
    game().jumpGateOwners.assign(gWorld->getNumLevels(), 0);
    game().setJumpGateOwner(31, level, true);
    game().setJumpGateOwner(35, level, true);
    EXPECT_EQ(game().jumpGateOwners[level], 0);
    EXPECT_FALSE(game().isJumpGateOwner(31, level));
    game().jumpGateOwners[level] = -1; // every bit, as a damaged record could hold
    for (Covenant* covenant : game().covenants)
        covenant->money = 0;
    EXPECT_EQ(game().countJumpGateOwners(level), 31);
    EXPECT_TRUE(game().payJumpGateOwners(31, level));
    EXPECT_EQ(game().covenants[30]->money, 1);
    EXPECT_EQ(game().covenants[31]->money, 0);

    for (int bad : {-1, gWorld->getNumLevels(), 1 << 20}) {
        EXPECT_EQ(game().countJumpGateOwners(bad), 0) << bad;
        EXPECT_FALSE(game().isJumpGateOwner(0, bad)) << bad;
        EXPECT_FALSE(game().payJumpGateOwners(10, bad)) << bad;
    }
}

TEST_F(GameTest, JumpGatePricesShareByOwnerCount)
{
    Covenant* payer = addCovenant(0);
    Covenant* friendly = addCovenant(0);
    Covenant* hostile = addCovenant(0);
    friendly->relations.assign(3, 90.0f);
    hostile->relations.assign(3, 10.0f);
    const int level = 1;
    const int monsterLevel = game().getMonsterLevel(level);
    auto share = [&](float relation, int owners) {
        return gGameRules->getJumpGatePriceShare(relation, monsterLevel, owners);
    };
    game().jumpGateOwners.assign(gWorld->getNumLevels(), 0);
    EXPECT_EQ(game().getJumpGatePrice(payer, level, nullptr),
              static_cast<int>(std::ceil(share(gGameRules->relationForJumpGateEmptySystem, 1))));
    game().setJumpGateOwner(friendly->index, level, true);
    game().setJumpGateOwner(hostile->index, level, true);
    // Each owner's share is computed with the count of both.
    EXPECT_EQ(game().getJumpGatePrice(payer, level, nullptr),
              static_cast<int>(std::ceil(share(90.0f, 2) + share(10.0f, 2))));
    EXPECT_EQ(game().getJumpGatePrice(payer, level, hostile), static_cast<int>(std::ceil(share(10.0f, 1))));
    EXPECT_EQ(game().getJumpGatePrice(nullptr, level, nullptr), 0);
    EXPECT_EQ(game().getJumpGatePrice(payer, -1, nullptr), 0);

    Player* player = world.addPlayer(Position(0, Vector2(1, 1)));
    player->setCovenantIndex(payer->index);
    EXPECT_EQ(game().getJumpGatePriceFor(player, level), game().getJumpGatePrice(payer, level, nullptr));
    player->boundGateLevel = level;
    EXPECT_EQ(game().getJumpGatePriceFor(player, level), 0);
    EXPECT_EQ(game().getJumpGatePriceFor(nullptr, level), 0);

    // A known gate is usable when its system has an owner or is the bound one.
    player->activateGate(2, true);
    EXPECT_FALSE(game().canUseGate(player, 2));
    player->boundGateLevel = 2;
    EXPECT_TRUE(game().canUseGate(player, 2));
    player->activateGate(level, true);
    EXPECT_TRUE(game().canUseGate(player, level));
}

TEST_F(GameTest, LevelClearedFlagAndComputedTest)
{
    const int level = 2;
    ASSERT_GT(gWorld->getNumLevels(), level);
    for (int bad : {-1, 0, gWorld->getNumLevels()}) {
        EXPECT_FALSE(game().isLevelClearOfMonsters(bad)) << bad;
        EXPECT_FALSE(game().isLevelCleared(bad)) << bad;
    }
    GameLevelData& data = game().levelData[level];
    // Never spawned: not clear even with no monster left.
    EXPECT_FALSE(game().isLevelClearOfMonsters(level));
    data.sized = true;
    data.spawnedCells.assign(4, true);
    data.spawnedCells[2] = false;
    EXPECT_FALSE(game().isLevelClearOfMonsters(level));
    data.spawnedCells[2] = true;
    EXPECT_TRUE(game().isLevelClearOfMonsters(level));
    auto* quest = new Quest;
    quest->levelIndex = level;
    game().quests.push_back(quest);
    EXPECT_FALSE(game().isLevelClearOfMonsters(level));

    // The announced flag is separate from the test.
    EXPECT_FALSE(game().isLevelCleared(level));
    game().setLevelCleared(level, true);
    EXPECT_TRUE(game().isLevelCleared(level));
    game().setLevelCleared(-1, true); // ignored
}

TEST_F(GameTest, TownDefenseRewardInUseAndEntitiesByEntry)
{
    Quest candidate;
    EXPECT_FALSE(game().isTownDefenseRewardTaken(nullptr));
    EXPECT_FALSE(game().isTownDefenseRewardTaken(&candidate)); // no reward named
    candidate.townDefenseReward = "ObjectCrate";
    EXPECT_FALSE(game().isTownDefenseRewardTaken(&candidate));

    auto* other = new Quest;
    other->townDefenseReward = "ObjectCrate";
    game().quests.push_back(other);
    EXPECT_TRUE(game().isTownDefenseRewardTaken(&candidate));
    EXPECT_FALSE(game().isTownDefenseRewardTaken(other)); // only itself names it

    other->townDefenseReward = "ObjectBarrel";
    auto* crate = new Entity;
    crate->setDatabaseEntryByName("ObjectCrate");
    ASSERT_NE(crate->getDatabaseEntry(), nullptr);
    crate->setPosition(Position(1, Vector2(1, 1)));
    ASSERT_NE(game().addEntity(crate), -1);
    EXPECT_FALSE(game().isTownDefenseRewardTaken(&candidate)); // not in the town
    crate->setPosition(Position(0, Vector2(1, 1)));
    EXPECT_TRUE(game().isTownDefenseRewardTaken(&candidate));

    EXPECT_EQ(game().findEntityByEntry(crate->getDatabaseEntry(), 0), crate);
    EXPECT_EQ(game().findEntityByEntry(crate->getDatabaseEntry(), -1), crate);
    EXPECT_EQ(game().findEntityByEntry(crate->getDatabaseEntry(), 1), nullptr);
    EXPECT_EQ(game().findEntityByEntry(nullptr, -1), nullptr);
    EXPECT_EQ(game().findEntityOfMonsterType(nullptr, -1), nullptr);

    candidate.townDefenseReward = "NoSuchEntry";
    EXPECT_FALSE(game().isTownDefenseRewardTaken(&candidate));
}

TEST_F(GameTest, UnlockNamesByIndex)
{
    game().unlocks = {"Alpha", "Beta"};
    struct Case {
        int index;
        const char* name;
    } cases[] = {{-1, ""}, {0, "Alpha"}, {1, "Beta"}, {2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(game().getUnlock(c.index), c.name) << c.index;
}

TEST_F(GameTest, ModifiersByNameAndFromUserVariables)
{
    auto names = [this] {
        std::vector<String> out;
        for (WorldModifier* modifier : game().worldModifiers.getList())
            out.push_back(modifier->getName());
        return out;
    };
    ASSERT_NE(game().addWorldModifier("WorldModifierSolarStorms"), nullptr);
    ASSERT_NE(game().addWorldModifier("WorldModifierCalmSpace"), nullptr);
    ASSERT_NE(game().addWorldModifier("WorldModifierSolarStorms"), nullptr);
    EXPECT_EQ(game().addWorldModifier("NoSuchModifier"), nullptr);
    // Active twice: one removal takes only the first copy.
    game().removeWorldModifier("WorldModifierSolarStorms");
    EXPECT_EQ(names(), (std::vector<String>{"WorldModifierCalmSpace", "WorldModifierSolarStorms"}));
    game().removeWorldModifier("NoSuchModifier");
    EXPECT_EQ(game().worldModifiers.count(), 2);

    game().reset();
    EXPECT_EQ(game().worldModifiers.count(), 0);
    gUserVarSystem->setVar("WorldModifier_WorldModifierFamine", "1");
    gUserVarSystem->setVar("WorldModifier_NoSuchModifier", "1");
    gUserVarSystem->setVar("WorldModifier_WorldModifierMinefield", "0"); // not set
    game().addDebugWorldModifiers();
    EXPECT_EQ(names(), std::vector<String>{"WorldModifierFamine"});
}

TEST_F(GameTest, HomePositionsAreDrawnWithoutRepeatUntilAllAreUsed)
{
    gWorld->galaxyWidth = 0.0f;
    // Nothing to draw from: an invalid position, not a draw from an empty list.
    EXPECT_EQ(game().chooseHomePosition(false, nullptr).level, -1);

    const std::vector<Vector2> starts = {Vector2(1, 1), Vector2(2, 2), Vector2(3, 3), Vector2(4, 4)};
    game().covenantStartPositions.assign(starts.begin(), starts.end());
    game().reset();
    std::set<float> drawn;
    for (int i = 0; i < 4; ++i) {
        Position home = game().chooseHomePosition(i > 0, nullptr);
        EXPECT_EQ(home.level, 0);
        drawn.insert(home.x);
    }
    EXPECT_EQ(drawn.size(), 4u);
    Position fifth = game().chooseHomePosition(true, nullptr);
    EXPECT_EQ(fifth.level, 0);
    EXPECT_TRUE(drawn.count(fifth.x)) << fifth.x;
    EXPECT_EQ(game().remainingStartCount, 3);

    // In a galaxy a home needs a planet; there is none.
    gWorld->galaxyWidth = 100.0f;
    EXPECT_EQ(game().chooseHomePosition(false, nullptr).level, -1);
}

TEST_F(GameTest, EntityTableReusesSlotsFreedLongestAgo)
{
    game().gameTime.setSeconds(10.0f);
    auto* a = new Entity;
    auto* b = new Entity;
    EXPECT_EQ(game().addEntity(a), 0);
    game().detachEntity(*a);
    delete a;
    EXPECT_EQ(game().getEntity(0), nullptr);
    // Slot 0 was freed just now; slot 1 has been free for ten seconds.
    EXPECT_EQ(game().addEntity(b), 1);
    EXPECT_EQ(b->getEntityNumber(), 1);
    EXPECT_EQ(game().getEntity(1), b);
    EXPECT_EQ(game().getEntity(-1), nullptr);
    EXPECT_EQ(game().getEntity(MaxGameEntities), nullptr);
    EXPECT_EQ(Game::getEntityNumber(nullptr), -1);
}

TEST_F(GameTest, ADeletedEntityOrPlayerLeavesNoSlotPointingAtIt)
{
    auto* crate = new Entity;
    const int number = game().addEntity(crate);
    ASSERT_NE(number, -1);
    delete crate;
    EXPECT_EQ(game().getEntity(number), nullptr);

    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    ASSERT_NE(player, nullptr);
    const int playerNumber = player->getEntityNumber();
    delete player;
    EXPECT_EQ(game().getEntity(playerNumber), nullptr);
    EXPECT_EQ(game().getPlayer(0), nullptr);
    EXPECT_EQ(game().getNumPlayers(), 0);
}

TEST_F(GameTest, AFullEntityTableRefusesAndTheCallerKeepsTheEntity)
{
    for (int i = 0; i < MaxGameEntities; ++i)
        ASSERT_NE(game().addEntity(new Entity), -1);
    Entity extra;
    EXPECT_EQ(game().addEntity(&extra), -1);
    EXPECT_EQ(extra.getEntityNumber(), -1);
    EXPECT_EQ(world.log().countContaining("too many entities"), 1);
}

TEST_F(GameTest, EntitiesReachTheGameAsTheirWorld)
{
    Player* near = world.addPlayer(Position(0, Vector2(10, 10)));
    Player* far = world.addPlayer(Position(0, Vector2(500, 10)));
    game().sendToPlayersNear("hello", Position(0, Vector2(12, 10)), 50.0f, nullptr);
    EXPECT_EQ(world.connection.linesOf(near), std::vector<String>{"hello"});
    EXPECT_TRUE(world.connection.linesOf(far).empty());
    game().sendToPlayersNear("always", Position(0, Vector2(12, 10)), 50.0f, far);
    EXPECT_EQ(world.connection.linesOf(far), std::vector<String>{"always"});
    EXPECT_EQ(world.connection.linesOf(near).size(), 2u);

    Covenant* covenant = addCovenant(0);
    near->setCovenantIndex(covenant->index);
    EXPECT_EQ(near->getCovenant(), covenant);
    EXPECT_EQ(game().getPlayerCovenant(), covenant);
    EXPECT_EQ(game().getPlayerCovenantIndex(), covenant->index);

    near->playSound("ping", 10.0f, 0);
    EXPECT_EQ(world.connection.sounds, std::vector<String>{"ping"});
}

TEST_F(GameTest, AKillCreditedToATrapReachesTheSystemsWithNoKiller)
{
    struct Listener : GameSystem {
        void handleGameEvent(Sentient* killer, Sentient*, int kind) override
        {
            ++heard;
            lastKiller = killer;
            lastKind = kind;
        }
        int heard = 0;
        Sentient* lastKiller = reinterpret_cast<Sentient*>(1);
        int lastKind = -1;
    } listener;
    registerGameSystem(gGameEventRegistry, &listener, GameEventKill);
    Entity trap;
    Player* victim = world.addPlayer(Position(0, Vector2(1, 1)));
    game().reportKill(victim, &trap);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(listener.lastKiller, nullptr);
    EXPECT_EQ(listener.lastKind, GameEventKill);
}

TEST_F(GameTest, ResetDropsTheWorldAndKeepsTheSettings)
{
    game().covenantStartPositions = {Vector2(1, 1), Vector2(2, 2)};
    game().chooseHomePosition(true, nullptr);
    world.addPlayer(Position(0, Vector2(1, 1)));
    addCovenant(5);
    auto* quest = new Quest;
    game().quests.push_back(quest);
    game().unlocks.push_back("Something");
    game().dayOfYear = 120;
    game().hourOfDay = 13.0;
    game().homeLevel = 0;
    game().worldScale1 = 2.0f;
    game().legendPoints = 4.0f;
    game().fakeGame = true;
    game().gameTime.setSeconds(100.0f);
    game().jumpGateOwners.assign(3, 1);
    Entity* holder = world.addPlayer(Position(0, Vector2(2, 2)));
    holder->queueEvent(gEventSystem->createEvent(gEventSystem->registerEvent("TestEvent")), 5.0f);
    ASSERT_EQ(game().events.size(), 1u);

    world.reset();
    EXPECT_EQ(game().countEntities(), 0);
    EXPECT_EQ(game().getNumPlayers(), 0);
    EXPECT_EQ(game().getNumCovenants(), 0);
    EXPECT_EQ(game().numCovenants, 0);
    EXPECT_TRUE(game().quests.empty());
    EXPECT_TRUE(game().unlocks.empty());
    EXPECT_TRUE(game().events.empty());
    EXPECT_TRUE(game().levelData.empty());
    EXPECT_TRUE(game().jumpGateOwners.empty());
    EXPECT_EQ(game().dayOfYear, 0);
    EXPECT_EQ(game().hourOfDay, 0.0);
    EXPECT_EQ(game().homeLevel, -1);
    EXPECT_FLOAT_EQ(game().worldScale1, 1.0f);
    EXPECT_FLOAT_EQ(game().legendPoints, 0.0f);
    EXPECT_FALSE(game().fakeGame);
    EXPECT_FALSE(game().worldReady);
    EXPECT_EQ(game().gameTime.seconds, 0.0f);
    // The settings' list stays and the working copy is whole again.
    EXPECT_EQ(game().covenantStartPositions.size(), 2u);
    EXPECT_EQ(game().remainingStartCount, 2);
    EXPECT_GT(gGameRules->loseTime, 0.0f);
    EXPECT_FLOAT_EQ(game().loseCountdown, gGameRules->loseTime);
    EXPECT_EQ(gEntityWorld, gGame);
}

TEST_F(GameTest, LevelHooksKeepTheActiveLevels)
{
    Level* level = gWorld->getLevel(1);
    ASSERT_NE(level, nullptr);
    gWorld->notifyLevelPrepared(*level, false);
    EXPECT_TRUE(game().isLevelActivated(1));
    gWorld->notifyLevelPrepared(*level, false);
    EXPECT_EQ(game().activatedLevels.size(), 1u);
    gWorld->notifyLevelUnloaded(*level, false);
    EXPECT_FALSE(game().isLevelActivated(1));

    // Nothing joins before a world is ready.
    world.reset();
    gWorld->notifyLevelPrepared(*level, false);
    EXPECT_FALSE(game().isLevelActivated(1));
}

TEST_F(GameTest, TheTestWorldIsMadeResetAndMadeAgain)
{
    Game* first = gGame;
    const int levels = gWorld->getNumLevels();
    ASSERT_GT(levels, 0);
    world.addPlayer(Position(0, Vector2(1, 1)));
    world.reset();
    EXPECT_FALSE(game().worldReady);
    ASSERT_TRUE(world.make());
    EXPECT_EQ(gGame, first);
    EXPECT_TRUE(game().worldReady);
    EXPECT_EQ(static_cast<int>(game().levelData.size()), gWorld->getNumLevels());
    Player* player = world.addPlayer(Position(0, Vector2(1, 1)));
    game().sendToPlayer(player, "msg again");
    EXPECT_EQ(world.connection.linesOf(player), std::vector<String>{"msg again"});
}

} // namespace
