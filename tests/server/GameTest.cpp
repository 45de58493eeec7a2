// The server world object: the base's calendar, creation and teardown, the
// look-ups over players, covenants and jump gate owners, home positions,
// the entity table, the world the entities live in, and the reset.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/Color.h"
#include "core/EventSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/entities/GameEventRegistry.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"

#include "../support/ServerTestWorld.h"

namespace {

// Exercises the server world through its parts: calendar, player roster, covenants, jump gates,
// entity table, modifiers, home positions, quests, kill records and reset. The calendar test needs
// no world; the others get one from the GameTest fixture, put players, entities, covenants or
// quests straight into it and then ask the part under test. Many are tables of cases run in a
// loop, some with a world reset between rows. What a test allocates and adds is left to the game,
// while monster types, definitions and galaxies on the stack have to outlive their use by the
// world.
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
        covenant->setStat(CovenantStatMoney, statValue);
        covenant->destroyed = destroyed;
        return world.addCovenant(covenant);
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
};

TEST_F(GameTest, ConstructionGivesAnEmptyWorldInstalledForTheEntities)
{
    // Entities reach the game through this global, so it has to point at the services of the
    // current game.
    EXPECT_EQ(gEntityWorld, &gGame->getWorldServices());
    // The table has its full length from the start, with empty slots; it doesn't grow as entities
    // arrive.
    EXPECT_EQ(static_cast<int>(game().getEntityTable().getSlots().size()), MaxGameEntities);
    EXPECT_EQ(game().getEntityTable().countEntities(), 0);
    EXPECT_EQ(game().getLevelState().getHomeLevel(), -1);
    EXPECT_EQ(game().covenantDifficulty, 1);
    EXPECT_FLOAT_EQ(game().worldScale1, 1.0f);
    EXPECT_EQ(game().getWorldServices().getNumLevels(), gWorld->getNumLevels());
    // One below the first type and one past the last give null and no read outside the table.
    for (int type : {-1, NetworkObjectTypeCount})
        EXPECT_EQ(game().getBaseline(type), nullptr) << type;
    EXPECT_EQ(game().getCovenantName(0), "");
}

TEST_F(GameTest, CreatingTwiceKeepsTheFirstWorldAndRegistry)
{
    Game* first = gGame;
    GameEventRegistry* registry = gGameEventRegistry;
    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    // The second call must change nothing. The player added before it is still in slot 0, so the
    // roster was not rebuilt either.
    createGame();
    EXPECT_EQ(gGame, first);
    EXPECT_EQ(gGameEventRegistry, registry);
    EXPECT_EQ(playerRoster()->getPlayer(0), player);
}

TEST_F(GameTest, PlayerLevelsLeaveOneOut)
{
    struct Case {
        const char* name;
        std::vector<int> levels;
        // Also shows why the average of 3 and 8 is 6: 5.5 is rounded up. With 40 left out, the
        // third row gives the same three numbers.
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
        // Points into the players just added, or is null when nobody is left out.
        const Player* leaveOut = c.leaveOut < 0 ? nullptr : added[c.leaveOut];
        // -9 is no expected answer, so a result that was never written can't pass, even where 0 is
        // expected.
        int lowest = -9, average = -9, highest = -9;
        game().getPlayerRoster().getPlayerLevels(&lowest, &average, &highest, leaveOut);
        EXPECT_EQ(lowest, c.lowest) << c.name;
        EXPECT_EQ(average, c.average) << c.name;
        EXPECT_EQ(highest, c.highest) << c.name;
        game().getPlayerRoster().getPlayerLevels(nullptr, nullptr, nullptr,
                                                 leaveOut); // out pointers may be null
    }
}

TEST_F(GameTest, PlayerSlotsAndPlayerLookups)
{
    Player* first = world.addPlayer(Position(0, Vector2(10, 10)));
    Player* second = world.addPlayer(Position(0, Vector2(50, 10)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(game().getPlayerRoster().getNumPlayers(), 2);
    EXPECT_EQ(game().getPlayerRoster().getPlayer(-1), nullptr);
    // The count of slots is one past the last index and gives null, like -1.
    EXPECT_EQ(game().getPlayerRoster().getPlayer(game().getPlayerRoster().getNumPlayerSlots()), nullptr);
    // From x = 45 the second player is 5 away and the first 35.
    EXPECT_EQ(game().getPlayerRoster().getClosestPlayer(Position(0, Vector2(45, 10))), second);
    EXPECT_TRUE(game().getPlayerRoster().isAnyPlayerOnLevel(0));
    EXPECT_FALSE(game().getPlayerRoster().isAnyPlayerOnLevel(-1));
    EXPECT_EQ(PlayerRoster::getControllingPlayer(first), first);
    {
        // A creature answers to the player that leads it, and to nobody else.
        auto makeActor = [&](float x) {
            auto* actor = new Actor;
            actor->setPosition(Position(0, Vector2(x, 40.0f)));
            EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
            return actor;
        };
        Actor* escort = makeActor(20.0f);
        Actor* captain = makeActor(30.0f);
        Actor* wingman = makeActor(40.0f);
        Actor* loner = makeActor(50.0f);
        // The escort follows a player, but the wingman follows a creature that has no player above
        // it, so the wingman must answer to nobody.
        second->addFollower(escort, -1);
        captain->addFollower(wingman, -1);
        auto* plain = new Entity;
        plain->setPosition(Position(0, Vector2(60.0f, 40.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(plain), -1);
        struct Case {
            const char* name;
            Entity* entity;
            Player* controller;
        } cases[] = {
            {"the player itself", second, second},     {"a creature a player leads", escort, second},
            {"a creature a creature leads", wingman, nullptr}, {"a creature without a leader", loner, nullptr},
            {"a plain entity", plain, nullptr},        {"nothing", nullptr, nullptr},
        };
        for (const Case& c : cases)
            EXPECT_EQ(PlayerRoster::getControllingPlayer(c.entity), c.controller) << c.name;
        // The leader links are undone before the creatures are removed, so neither leader is left
        // with a follower that is gone.
        second->removeFollower(escort);
        captain->removeFollower(wingman);
        for (Entity* made : {static_cast<Entity*>(escort), static_cast<Entity*>(captain),
                             static_cast<Entity*>(wingman), static_cast<Entity*>(loner), plain})
            game().getEntityTable().removeEntity(made, true);
    }

    // Only flag 5 is set. Numbers far outside the range, above or below, answer false.
    first->setFlagBit(5, true);
    EXPECT_TRUE(game().getPlayerRoster().isAnyPlayerFlagSet(5));
    EXPECT_FALSE(game().getPlayerRoster().isAnyPlayerFlagSet(4));
    EXPECT_FALSE(game().getPlayerRoster().isAnyPlayerFlagSet(100000));
    EXPECT_FALSE(game().getPlayerRoster().isAnyPlayerFlagSet(-1));

    // A departed player leaves a null slot that the next player takes.
    game().getPlayerRoster().removePlayer(first);
    EXPECT_EQ(game().getPlayerRoster().getPlayer(0), nullptr);
    // This counts players and not slots; the emptied slot still exists and is counted by
    // getNumPlayerSlots.
    EXPECT_EQ(game().getPlayerRoster().getNumPlayers(), 1);
    Player* third = world.addPlayer(Position(0, Vector2(5, 5)));
    EXPECT_EQ(game().getPlayerRoster().getPlayer(0), third);
    // Two slots after three joins: the newcomer took the empty one and the list did not grow.
    EXPECT_EQ(game().getPlayerRoster().getNumPlayerSlots(), 2);
    // Still in the entity table: the reset deletes it with the others.
    EXPECT_EQ(game().getEntityTable().getEntity(first->getEntityNumber()), first);
}

TEST_F(GameTest, CovenantStatsOverLiveCovenants)
{
    // With no covenants the average is 0, so there is no division by zero.
    EXPECT_EQ(game().getCovenantRelations().averageCovenantStat(CovenantStatMoney), 0);
    EXPECT_EQ(game().getCovenantRelations().getCovenantStatHigh(CovenantStatMoney), 0);
    addCovenant(10);
    addCovenant(10);
    addCovenant(11);
    addCovenant(1000, true); // destroyed: not counted
    // 31 over three live covenants is 10.33, given as 10. With the destroyed one counted, the
    // average would be 257.
    EXPECT_EQ(game().getCovenantRelations().averageCovenantStat(CovenantStatMoney), 10);
    EXPECT_EQ(game().getCovenantRelations().getCovenantStatHigh(CovenantStatMoney), 11);

    // Absolute influence reads the four influence parts, not the stored stat.
    game().getCovenants()[0]->influence.amounts[0] = 4;
    game().getCovenants()[0]->influence.amounts[3] = 5;
    game().getCovenants()[0]->setStat(CovenantStatAbsoluteInfluence, 77);
    EXPECT_EQ(game().getCovenantRelations().getCovenantStatHigh(CovenantStatAbsoluteInfluence), 9);
    EXPECT_EQ(game().getCovenantRelations().averageCovenantStat(CovenantStatAbsoluteInfluence), 3);

    EXPECT_EQ(game().getCovenants().getCovenant(-1), nullptr);
    EXPECT_EQ(game().getCovenants().getCovenant(game().getCovenants().size()), nullptr);
    EXPECT_EQ(game().getCovenants().getCovenant(1), game().getCovenants()[1]);
}

TEST_F(GameTest, JumpGateOwnersAndPayments)
{
    // Forty covenants reach past index 30, the last one with an owner bit, which the second half
    // of the test needs.
    for (int i = 0; i < 40; ++i)
        addCovenant(0);
    const int level = 1;
    ASSERT_GT(gWorld->getNumLevels(), level);
    // 10 between three owners is 3 each, and the 1 left over goes to nobody. With no owner, a real
    // amount can't be paid, but an amount of 0 counts as paid.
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
        // Owner bits and money are both cleared for each row, so a share is the whole of what a
        // covenant holds afterwards.
        game().getLevelState().jumpGateOwners.assign(gWorld->getNumLevels(), 0);
        for (Covenant* covenant : game().getCovenants())
            covenant->setStat(CovenantStatMoney, 0);
        for (int owner : c.owners)
            game().getLevelState().setJumpGateOwner(owner, level, true);
        EXPECT_EQ(game().getLevelState().countJumpGateOwners(level), static_cast<int>(c.owners.size()))
            << c.name;
        EXPECT_EQ(game().getCovenantPlanets().payJumpGateOwners(c.amount, level), c.paid) << c.name;
        for (int owner : c.owners)
            EXPECT_EQ(game().getCovenants()[owner]->getStat(CovenantStatMoney), c.share) << c.name;
        // Covenant 39 owns no gate in any row and must stay at 0.
        EXPECT_EQ(game().getCovenants()[39]->getStat(CovenantStatMoney), 0) << c.name;
    }

    // Covenants 31 and above have no owner bit: nothing is set, counted or
    // paid for them, and no shift goes past the int.
    game().getLevelState().jumpGateOwners.assign(gWorld->getNumLevels(), 0);
    game().getLevelState().setJumpGateOwner(31, level, true);
    game().getLevelState().setJumpGateOwner(35, level, true);
    EXPECT_EQ(game().getLevelState().jumpGateOwners[level], 0);
    EXPECT_FALSE(game().getLevelState().isJumpGateOwner(31, level));
    game().getLevelState().jumpGateOwners[level] = -1; // every bit, as a damaged record could hold
    for (Covenant* covenant : game().getCovenants())
        covenant->setStat(CovenantStatMoney, 0);
    // All 32 bits are set, but only bits 0 to 30 stand for covenants. 31 owners share 31, which
    // makes 1 each, and covenant 31 gets nothing.
    EXPECT_EQ(game().getLevelState().countJumpGateOwners(level), 31);
    EXPECT_TRUE(game().getCovenantPlanets().payJumpGateOwners(31, level));
    EXPECT_EQ(game().getCovenants()[30]->getStat(CovenantStatMoney), 1);
    EXPECT_EQ(game().getCovenants()[31]->getStat(CovenantStatMoney), 0);

    // Just below, just past and far past the levels: no owners, and nothing paid.
    for (int bad : {-1, gWorld->getNumLevels(), 1 << 20}) {
        EXPECT_EQ(game().getLevelState().countJumpGateOwners(bad), 0) << bad;
        EXPECT_FALSE(game().getLevelState().isJumpGateOwner(0, bad)) << bad;
        EXPECT_FALSE(game().getCovenantPlanets().payJumpGateOwners(10, bad)) << bad;
    }
}

TEST_F(GameTest, JumpGatePricesShareByOwnerCount)
{
    Covenant* payer = addCovenant(0);
    Covenant* friendly = addCovenant(0);
    Covenant* hostile = addCovenant(0);
    // The same relation is set towards all three covenants, so the price depends on the owner and
    // not on the payer's index.
    for (int i = 0; i < 3; ++i) {
        friendly->setRelation(i, 90.0f);
        hostile->setRelation(i, 10.0f);
    }
    const int level = 1;
    const int monsterLevel = game().getWorldServices().getMonsterLevel(level);
    auto share = [&](float relation, int owners) {
        return gGameRules->getJumpGatePriceShare(relation, monsterLevel, owners);
    };
    game().getLevelState().jumpGateOwners.assign(gWorld->getNumLevels(), 0);
    // A system without owners still has a price: one share, at the relation the rules keep for
    // empty systems.
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePrice(payer, level, nullptr),
              static_cast<int>(std::ceil(share(gGameRules->relationForJumpGateEmptySystem, 1))));
    game().getLevelState().setJumpGateOwner(friendly->covenantIndex, level, true);
    game().getLevelState().setJumpGateOwner(hostile->covenantIndex, level, true);
    // Each owner's share is computed with the count of both.
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePrice(payer, level, nullptr),
              static_cast<int>(std::ceil(share(90.0f, 2) + share(10.0f, 2))));
    // With one covenant named, only its share is asked, and it is worked out as if there were a
    // single owner.
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePrice(payer, level, hostile), static_cast<int>(std::ceil(share(10.0f, 1))));
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePrice(nullptr, level, nullptr), 0);
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePrice(payer, -1, nullptr), 0);

    Player* player = world.addPlayer(Position(0, Vector2(1, 1)));
    player->setCovenantIndex(payer->covenantIndex);
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePriceFor(player, level), game().getCovenantPlanets().getJumpGatePrice(payer, level, nullptr));
    // The gate a player is bound to costs that player nothing, although the same level has a price
    // for the covenant.
    player->boundGateLevel = level;
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePriceFor(player, level), 0);
    EXPECT_EQ(game().getCovenantPlanets().getJumpGatePriceFor(nullptr, level), 0);

    // A known gate is usable when its system has an owner or is the bound one.
    player->activateGate(2, true);
    EXPECT_FALSE(game().getCovenantPlanets().canUseGate(player, 2));
    player->boundGateLevel = 2;
    EXPECT_TRUE(game().getCovenantPlanets().canUseGate(player, 2));
    player->activateGate(level, true);
    EXPECT_TRUE(game().getCovenantPlanets().canUseGate(player, level));
}

TEST_F(GameTest, LevelClearedFlagAndComputedTest)
{
    const int level = 2;
    ASSERT_GT(gWorld->getNumLevels(), level);
    // Level 0 is refused as well as the numbers outside the world, so the loop holds three kinds
    // of level that never count as cleared.
    for (int bad : {-1, 0, gWorld->getNumLevels()}) {
        EXPECT_FALSE(game().getLevelSpawning().isLevelClearOfMonsters(bad)) << bad;
        EXPECT_FALSE(game().getLevelState().isLevelCleared(bad)) << bad;
    }
    GameLevelData& data = game().getLevelState().levelData[level];
    // Never spawned: not clear even with no monster left.
    EXPECT_FALSE(game().getLevelSpawning().isLevelClearOfMonsters(level));
    data.blockSetsReady = true;
    // Four blocks with one not yet spawned: monsters may still come, so the level isn't clear
    // until all four are marked.
    data.spawnedBlocks.assign(4, true);
    data.spawnedBlocks[2] = false;
    EXPECT_FALSE(game().getLevelSpawning().isLevelClearOfMonsters(level));
    data.spawnedBlocks[2] = true;
    EXPECT_TRUE(game().getLevelSpawning().isLevelClearOfMonsters(level));
    auto* quest = new Quest;
    // A quest on the level is enough to keep it from being clear, even with all blocks spawned and
    // no monster alive.
    quest->levelIndex = level;
    game().getQuestBoard().quests.push_back(quest);
    EXPECT_FALSE(game().getLevelSpawning().isLevelClearOfMonsters(level));

    // The announced flag is separate from the test.
    EXPECT_FALSE(game().getLevelState().isLevelCleared(level));
    game().getLevelState().setLevelCleared(level, true);
    EXPECT_TRUE(game().getLevelState().isLevelCleared(level));
    // There is no level -1, so this must not touch memory outside the list.
    game().getLevelState().setLevelCleared(-1, true); // ignored
}

TEST_F(GameTest, TownDefenseRewardInUseAndEntitiesByEntry)
{
    Quest candidate;
    EXPECT_FALSE(game().getTown().isTownDefenseRewardTaken(nullptr));
    EXPECT_FALSE(game().getTown().isTownDefenseRewardTaken(&candidate)); // no reward named
    candidate.townDefenseReward = "ObjectCrate";
    EXPECT_FALSE(game().getTown().isTownDefenseRewardTaken(&candidate));

    // A reward counts as taken as soon as another quest on the board names it, before the object
    // itself exists.
    auto* other = new Quest;
    other->townDefenseReward = "ObjectCrate";
    game().getQuestBoard().quests.push_back(other);
    EXPECT_TRUE(game().getTown().isTownDefenseRewardTaken(&candidate));
    // The quest that is asked about is skipped in the search, or it would block its own reward.
    EXPECT_FALSE(game().getTown().isTownDefenseRewardTaken(other)); // only itself names it

    // The quest now names something else, so from here only the crate itself can make the reward
    // taken.
    other->townDefenseReward = "ObjectBarrel";
    auto* crate = new Entity;
    crate->setDatabaseEntryByName("ObjectCrate");
    ASSERT_NE(crate->getDatabaseEntry(), nullptr);
    crate->setPosition(Position(1, Vector2(1, 1)));
    ASSERT_NE(game().getEntityTable().addEntity(crate), -1);
    EXPECT_FALSE(game().getTown().isTownDefenseRewardTaken(&candidate)); // not in the town
    // Level 0 is the town. Moving the same crate there from level 1 turns the answer round.
    crate->setPosition(Position(0, Vector2(1, 1)));
    EXPECT_TRUE(game().getTown().isTownDefenseRewardTaken(&candidate));

    EXPECT_EQ(game().getEntityTable().findEntityByEntry(crate->getDatabaseEntry(), 0), crate);
    // Level -1 searches all levels, while a real level number limits the search to that level.
    EXPECT_EQ(game().getEntityTable().findEntityByEntry(crate->getDatabaseEntry(), -1), crate);
    EXPECT_EQ(game().getEntityTable().findEntityByEntry(crate->getDatabaseEntry(), 1), nullptr);
    EXPECT_EQ(game().getEntityTable().findEntityByEntry(nullptr, -1), nullptr);
    EXPECT_EQ(game().getEntityTable().findEntityOfMonsterType(nullptr, -1), nullptr);

    candidate.townDefenseReward = "NoSuchEntry";
    // A name without a database entry matches nothing, so the reward is not taken.
    EXPECT_FALSE(game().getTown().isTownDefenseRewardTaken(&candidate));
}

TEST_F(GameTest, UnlockNamesByIndex)
{
    game().getWorldState().unlocks = {"Alpha", "Beta"};
    struct Case {
        int index;
        // Both ends are checked: -1 and 2, one past the last, give an empty name.
        const char* name;
    } cases[] = {{-1, ""}, {0, "Alpha"}, {1, "Beta"}, {2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(game().getWorldState().getUnlock(c.index), c.name) << c.index;
}

TEST_F(GameTest, ModifiersByNameAndFromUserVariables)
{
    // Collects the names in list order, since the order tells which of two equal modifiers was
    // removed.
    auto names = [this] {
        std::vector<String> out;
        for (WorldModifier* modifier : game().getWorldModifiers().getList())
            out.push_back(modifier->getName());
        return out;
    };
    ASSERT_NE(game().getWorldModifiers().addWorldModifier("WorldModifierSolarStorms"), nullptr);
    ASSERT_NE(game().getWorldModifiers().addWorldModifier("WorldModifierCalmSpace"), nullptr);
    ASSERT_NE(game().getWorldModifiers().addWorldModifier("WorldModifierSolarStorms"), nullptr);
    EXPECT_EQ(game().getWorldModifiers().addWorldModifier("NoSuchModifier"), nullptr);
    // Active twice: one removal takes only the first copy.
    game().getWorldModifiers().removeWorldModifier("WorldModifierSolarStorms");
    // Storms, calm, storms becomes calm, storms. Removing the later copy would leave the same two
    // names the other way round.
    EXPECT_EQ(names(), (std::vector<String>{"WorldModifierCalmSpace", "WorldModifierSolarStorms"}));
    // An unknown name is ignored and leaves both modifiers in place.
    game().getWorldModifiers().removeWorldModifier("NoSuchModifier");
    EXPECT_EQ(game().getWorldModifiers().count(), 2);

    game().reset();
    EXPECT_EQ(game().getWorldModifiers().count(), 0);
    // The part after the prefix names the modifier. Of the three variables only this one has both
    // a known name and a value other than 0.
    gUserVarSystem->setVar("WorldModifier_WorldModifierFamine", "1");
    gUserVarSystem->setVar("WorldModifier_NoSuchModifier", "1");
    gUserVarSystem->setVar("WorldModifier_WorldModifierMinefield", "0"); // not set
    game().getWorldModifiers().addDebugWorldModifiers();
    EXPECT_EQ(names(), std::vector<String>{"WorldModifierFamine"});
}

TEST_F(GameTest, HomePositionsAreDrawnWithoutRepeatUntilAllAreUsed)
{
    // Without a galaxy width, homes are plain points on level 0 and no planet is needed.
    gWorld->galaxyWidth = 0.0f;
    // Nothing to draw from: an invalid position, not a draw from an empty list.
    settingsOf(game()).covenantStartPositions.clear();
    game().getWorldState().remainingStartCount = 0;
    EXPECT_EQ(game().getCovenantPlanets().chooseHomePosition(false, nullptr).level, -1);

    const std::vector<Vector2> starts = {Vector2(1, 1), Vector2(2, 2), Vector2(3, 3), Vector2(4, 4)};
    settingsOf(game()).covenantStartPositions.assign(starts.begin(), starts.end());
    // The reset copies the new list into the working list that the draws use up.
    game().reset();
    // The four starts have different x values, so x alone tells them apart.
    std::set<float> drawn;
    for (int i = 0; i < 4; ++i) {
        Position home = game().getCovenantPlanets().chooseHomePosition(i > 0, nullptr);
        EXPECT_EQ(home.level, 0);
        drawn.insert(home.x);
    }
    EXPECT_EQ(drawn.size(), 4u);
    // The working list is empty by now, so the fifth draw first fills it with all four again and
    // takes one, which leaves 3.
    Position fifth = game().getCovenantPlanets().chooseHomePosition(true, nullptr);
    EXPECT_EQ(fifth.level, 0);
    EXPECT_TRUE(drawn.count(fifth.x)) << fifth.x;
    EXPECT_EQ(game().getWorldState().remainingStartCount, 3);

    // In a galaxy a home needs a planet; there is none.
    gWorld->galaxyWidth = 100.0f;
    EXPECT_EQ(game().getCovenantPlanets().chooseHomePosition(false, nullptr).level, -1);
}

TEST_F(GameTest, EntityTableReusesSlotsFreedLongestAgo)
{
    // The clock has to be past 0: the slot freed at second 10 is then newer than the slots that
    // were never used.
    game().getClock().getGameTime().setSeconds(10.0f);
    auto* a = new Entity;
    auto* b = new Entity;
    EXPECT_EQ(game().getEntityTable().addEntity(a), 0);
    // Detaching frees the slot but not the object, which the test deletes itself.
    game().getWorldServices().detachEntity(*a);
    delete a;
    EXPECT_EQ(game().getEntityTable().getEntity(0), nullptr);
    // Slot 0 was freed just now; slot 1 has been free for ten seconds.
    EXPECT_EQ(game().getEntityTable().addEntity(b), 1);
    EXPECT_EQ(b->getEntityNumber(), 1);
    EXPECT_EQ(game().getEntityTable().getEntity(1), b);
    EXPECT_EQ(game().getEntityTable().getEntity(-1), nullptr);
    EXPECT_EQ(game().getEntityTable().getEntity(MaxGameEntities), nullptr);
}

TEST_F(GameTest, ADeletedEntityOrPlayerLeavesNoSlotPointingAtIt)
{
    auto* crate = new Entity;
    const int number = game().getEntityTable().addEntity(crate);
    ASSERT_NE(number, -1);
    // Deleted without detaching first, so the entity's own destruction has to clear its slot, or
    // the table would hold a dangling pointer.
    delete crate;
    EXPECT_EQ(game().getEntityTable().getEntity(number), nullptr);

    Player* player = world.addPlayer(Position(0, Vector2(10, 10)));
    ASSERT_NE(player, nullptr);
    const int playerNumber = player->getEntityNumber();
    delete player;
    EXPECT_EQ(game().getEntityTable().getEntity(playerNumber), nullptr);
    // A player is held in two places, and the roster slot has to be cleared as well as the table
    // slot.
    EXPECT_EQ(game().getPlayerRoster().getPlayer(0), nullptr);
    EXPECT_EQ(game().getPlayerRoster().getNumPlayers(), 0);
}

TEST_F(GameTest, AFullEntityTableRefusesAndTheCallerKeepsTheEntity)
{
    for (int i = 0; i < MaxGameEntities; ++i)
        ASSERT_NE(game().getEntityTable().addEntity(new Entity), -1);
    // It can live on the stack because a refused entity is not taken over by the table.
    Entity extra;
    EXPECT_EQ(game().getEntityTable().addEntity(&extra), -1);
    // The number stays -1, so the entity can't be mistaken for the owner of some slot.
    EXPECT_EQ(extra.getEntityNumber(), -1);
    EXPECT_EQ(world.log().countContaining("too many entities"), 1);
}

TEST_F(GameTest, EntitiesReachTheGameAsTheirWorld)
{
    Player* near = world.addPlayer(Position(0, Vector2(10, 10)));
    Player* far = world.addPlayer(Position(0, Vector2(500, 10)));
    // Near stands 2 from the centre and far 488, with a range of 50.
    game().getNews().sendToPlayersNear("hello", Position(0, Vector2(12, 10)), 50.0f, nullptr);
    EXPECT_EQ(world.connection.linesOf(near), std::vector<String>{"hello"});
    EXPECT_TRUE(world.connection.linesOf(far).empty());
    // The player named last gets the line at any distance. Near is in range and gets it too, which
    // makes two lines there.
    game().getNews().sendToPlayersNear("always", Position(0, Vector2(12, 10)), 50.0f, far);
    EXPECT_EQ(world.connection.linesOf(far), std::vector<String>{"always"});
    EXPECT_EQ(world.connection.linesOf(near).size(), 2u);

    Covenant* covenant = addCovenant(0);
    near->setCovenantIndex(covenant->covenantIndex);
    EXPECT_EQ(near->getCovenant(), covenant);
    // The roster finds the covenant through the player's covenant index, set two lines above.
    EXPECT_EQ(game().getPlayerRoster().getPlayerCovenant(), covenant);
    EXPECT_EQ(game().getPlayerRoster().getPlayerCovenantIndex(), covenant->covenantIndex);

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
        // Starts as a pointer that is not null and is never followed, so the null expected later
        // proves the handler was given one.
        Sentient* lastKiller = reinterpret_cast<Sentient*>(1);
        int lastKind = -1;
    } listener;
    registerGameSystem(gGameEventRegistry, &listener, GameEventKill);
    // A plain Entity is no Sentient, so it can't be passed on as the killer; the kill must still
    // be reported, with null in its place.
    Entity trap;
    Player* victim = world.addPlayer(Position(0, Vector2(1, 1)));
    game().getWorldStory().reportKill(victim, &trap);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(listener.lastKiller, nullptr);
    EXPECT_EQ(listener.lastKind, GameEventKill);
}

TEST_F(GameTest, ResetDropsTheWorldAndKeepsTheSettings)
{
    settingsOf(game()).covenantStartPositions = {Vector2(1, 1), Vector2(2, 2)};
    // One of the two positions is used, so the working list differs from the settings and the
    // reset has something to refill.
    game().getCovenantPlanets().chooseHomePosition(true, nullptr);
    world.addPlayer(Position(0, Vector2(1, 1)));
    addCovenant(5);
    auto* quest = new Quest;
    game().getQuestBoard().quests.push_back(quest);
    game().getWorldState().unlocks.push_back("Something");
    game().dayOfYear = 120;
    game().getClock().setHourOfDay(13.0);
    game().getLevelState().homeLevel = 0;
    game().worldScale1 = 2.0f;
    game().getVictory().legendPoints = 4.0f;
    game().getWorldState().fakeGame = true;
    game().getClock().getGameTime().setSeconds(100.0f);
    game().getLevelState().jumpGateOwners.assign(3, 1);
    // This player holds an event due in 5 seconds. The reset has to drop the event along with its
    // holder, or it would later reach a deleted entity.
    Entity* holder = world.addPlayer(Position(0, Vector2(2, 2)));
    holder->queueEvent(gEventSystem->createEvent(gEventSystem->registerEvent("TestEvent")), 5.0f);
    ASSERT_EQ(game().getTimedEvents().queued().size(), 1u);

    world.reset();
    EXPECT_EQ(game().getEntityTable().countEntities(), 0);
    EXPECT_EQ(game().getPlayerRoster().getNumPlayers(), 0);
    EXPECT_EQ(game().getCovenants().size(), 0);
    EXPECT_EQ(game().getCovenants().getWorldCovenantCount(), 0);
    EXPECT_TRUE(game().getQuestBoard().quests.empty());
    EXPECT_TRUE(game().getWorldState().unlocks.empty());
    EXPECT_TRUE(game().getTimedEvents().queued().empty());
    // The level lists are emptied and not refilled with defaults, so nothing may index them until
    // a world has been made again.
    EXPECT_TRUE(game().getLevelState().levelData.empty());
    EXPECT_TRUE(game().getLevelState().jumpGateOwners.empty());
    EXPECT_EQ(game().dayOfYear, 0);
    EXPECT_EQ(game().getClock().getHourOfDay(), 0.0);
    EXPECT_EQ(game().getLevelState().homeLevel, -1);
    EXPECT_FLOAT_EQ(game().worldScale1, 1.0f);
    EXPECT_FLOAT_EQ(game().getVictory().legendPoints, 0.0f);
    EXPECT_FALSE(game().getWorldState().fakeGame);
    EXPECT_FALSE(game().getWorldState().worldReady);
    EXPECT_EQ(game().getClock().getGameTime().seconds, 0.0f);
    // The settings' list stays and the working copy is whole again.
    EXPECT_EQ(settingsOf(game()).covenantStartPositions.size(), 2u);
    EXPECT_EQ(game().getWorldState().remainingStartCount, 2);
    // Rules out a time of 0, with which the next line would pass even if the countdown had merely
    // been cleared.
    EXPECT_GT(gGameRules->loseTime, 0.0f);
    EXPECT_FLOAT_EQ(game().getVictory().loseCountdown, gGameRules->loseTime);
    // The reset empties the game but keeps it in place, so entities made later still find their
    // world.
    EXPECT_EQ(gEntityWorld, &gGame->getWorldServices());
}

TEST_F(GameTest, LevelHooksKeepTheActiveLevels)
{
    Level* level = gWorld->getLevel(1);
    ASSERT_NE(level, nullptr);
    gWorld->notifyLevelPrepared(*level, false);
    EXPECT_TRUE(game().getLevelState().isLevelActivated(1));
    // A second notice for the same level must not list it twice, as the count of 1 shows.
    gWorld->notifyLevelPrepared(*level, false);
    EXPECT_EQ(game().getLevelState().activatedLevels.size(), 1u);
    gWorld->notifyLevelUnloaded(*level, false);
    EXPECT_FALSE(game().getLevelState().isLevelActivated(1));

    // Nothing joins before a world is ready.
    world.reset();
    // The reset has cleared worldReady, so the notice that worked above is now ignored.
    gWorld->notifyLevelPrepared(*level, false);
    EXPECT_FALSE(game().getLevelState().isLevelActivated(1));
}

TEST_F(GameTest, TheTestWorldIsMadeResetAndMadeAgain)
{
    Game* first = gGame;
    const int levels = gWorld->getNumLevels();
    ASSERT_GT(levels, 0);
    world.addPlayer(Position(0, Vector2(1, 1)));
    world.reset();
    EXPECT_FALSE(game().getWorldState().worldReady);
    ASSERT_TRUE(world.make());
    EXPECT_EQ(gGame, first);
    EXPECT_TRUE(game().getWorldState().worldReady);
    // The reset emptied this list and make has filled it again, one element for each level.
    EXPECT_EQ(static_cast<int>(game().getLevelState().levelData.size()), gWorld->getNumLevels());
    // A line that reaches a new player shows that the connection works with the world made the
    // second time.
    Player* player = world.addPlayer(Position(0, Vector2(1, 1)));
    game().getNews().sendToPlayer(player, "msg again");
    EXPECT_EQ(world.connection.linesOf(player), std::vector<String>{"msg again"});
}

// A creature as the world's look-ups read it.
class TestCreature : public Actor {
  public:
    // Alive means full health of 10 and dead means 0; the level is 1 unless a test sets another.
    // The type is stored as a bare pointer and has to outlive the creature.
    explicit TestCreature(MonsterType* type, bool alive = true)
    {
        monsterType = type;
        setMaxHealth(10);
        setHealth(alive ? 10 : 0);
        setStat(StatLevel, 1);
    }
    bool isTrap() const override { return trap; }
    bool hasExcusingStatusEffect() const override { return excused; }

    // Plain switches that the two overrides above return, so a table row can turn a creature into
    // a trap or excuse its death.
    bool trap = false;
    bool excused = false;
};

TEST_F(GameTest, DeathsRecordTheToughestKillAndTheNpcDeathsThatCostReputation)
{
    MonsterType* ordinary = gGameRules->getMonsterType(0);
    ASSERT_NE(ordinary, nullptr);
    auto xpOf = [&](const MonsterType* type, int level) { return gGameRules->getMonsterXp(1, level, 0, type, false); };
    // Two levels of the shipped type that are worth different amounts.
    int strongLevel = 1, weakLevel = -1;
    for (int level = 1; level <= 10; ++level)
        if (xpOf(ordinary, level) > xpOf(ordinary, strongLevel))
            strongLevel = level;
    for (int level = 1; level <= 10; ++level)
        if (xpOf(ordinary, level) < xpOf(ordinary, strongLevel))
            weakLevel = level;
    ASSERT_NE(weakLevel, -1);

    TestCreature strong(ordinary), weak(ordinary);
    strong.setStat(StatLevel, strongLevel);
    weak.setStat(StatLevel, weakLevel);
    game().getWorldStory().recordActorDeath(&strong);
    // The weaker kill comes second and must not replace the record.
    game().getWorldStory().recordActorDeath(&weak);
    EXPECT_EQ(game().getVictory().toughestKillValue, xpOf(ordinary, strongLevel));
    EXPECT_EQ(game().getVictory().toughestKillName, ordinary->name);

    // An equal kill takes the name; a unique one is coloured by its rarity.
    MonsterType unique;
    // The same archetype and level as the strongest kill, so that the unique one comes out equal
    // in worth.
    unique.archetype = ordinary->archetype;
    unique.rarity = MonsterRarityUnique;
    unique.name = "Dread Captain";
    TestCreature named(&unique);
    named.setStat(StatLevel, strongLevel);
    game().getWorldStory().recordActorDeath(&named);
    // The name is stored with its colour codes: the rarity's in front and another behind it to
    // change the colour back for the text that follows.
    EXPECT_EQ(game().getVictory().toughestKillName,
              gGameRules->getMonsterRarityColorCode(MonsterRarityUnique) + "Dread Captain" + getColorCode(145));

    MonsterArchetype townsfolk;
    MonsterType villager;
    villager.archetype = &townsfolk;
    struct NpcCase {
        const char* name;
        int reputationChange;
        bool excused;
        int counted;
    } npcCases[] = {
        {"a death that costs reputation", -5, false, 1},
        {"an excused death", -5, true, 0},
        {"a death that costs nothing", 0, false, 0},
        {"a death that gains reputation", 3, false, 0},
    };
    for (const NpcCase& c : npcCases) {
        // The count is set back for each row, so it shows what this one death added.
        game().getVictory().npcDeathsCounted = 0;
        // The townsfolk archetype is shared by all rows, and its value has to be set before the
        // death is recorded.
        townsfolk.reputationChangeForKill = c.reputationChange;
        TestCreature npc(&villager);
        npc.npc = true;
        npc.excused = c.excused;
        game().getWorldStory().recordActorDeath(&npc);
        EXPECT_EQ(game().getVictory().npcDeathsCounted, c.counted) << c.name;
    }
    // Something that is no creature counts nothing.
    Entity crate;
    // An entity that is no creature must be accepted and leave the record as it was.
    game().getWorldStory().recordActorDeath(&crate);
    EXPECT_EQ(game().getVictory().toughestKillName,
              gGameRules->getMonsterRarityColorCode(MonsterRarityUnique) + "Dread Captain" + getColorCode(145));
}

// An entity whose only difference is that it answers as a planet, which the covenant planet
// look-ups ask for.
class TestPlanet : public Entity {
  public:
    bool isPlanet() const override { return true; }
};

TEST_F(GameTest, BaseMonsterTypeOfUniqueLegendAndBossVersions)
{
    MonsterType* ordinary = gGameRules->getMonsterType(0);
    ASSERT_NE(ordinary, nullptr);
    // This name serves as the base name in the table below; an empty one would turn those rows
    // into the case without a base.
    ASSERT_FALSE(ordinary->getEntryName().empty());
    struct Case {
        const char* name;
        MonsterRarity rarity;
        String baseName;
        // The normal row has a base name as well and must ignore it. A unique or boss whose base
        // can't be found gives null and does not fall back to its own type.
        bool expectOwn;   // the creature's own type
        bool expectBase;  // else the named base type, else null
    } cases[] = {
        {"normal keeps its own type", MonsterRarityNormal, ordinary->getEntryName(), true, false},
        {"rare keeps its own type", MonsterRarityRare, "", true, false},
        {"unique gives its base", MonsterRarityUnique, ordinary->getEntryName(), false, true},
        {"legend gives its base", MonsterRarityLegend, ordinary->getEntryName(), false, true},
        {"boss gives its base", MonsterRarityBoss, ordinary->getEntryName(), false, true},
        {"unique without base", MonsterRarityUnique, "", false, false},
        {"boss naming no type", MonsterRarityBoss, "NoSuchMonsterType", false, false},
    };
    for (const Case& c : cases) {
        MonsterType type;
        type.rarity = c.rarity;
        type.baseTypeName = c.baseName;
        TestCreature creature(&type);
        MonsterType* expected = c.expectOwn ? &type : c.expectBase ? ordinary : nullptr;
        EXPECT_EQ(game().getWorldRules().getBaseMonsterType(&creature), expected) << c.name;
    }
    // A creature without a type, an entity that is no creature and a null pointer all give null.
    TestCreature untyped(nullptr);
    Entity plain;
    EXPECT_EQ(game().getWorldRules().getBaseMonsterType(&untyped), nullptr);
    EXPECT_EQ(game().getWorldRules().getBaseMonsterType(&plain), nullptr);
    EXPECT_EQ(game().getWorldRules().getBaseMonsterType(nullptr), nullptr);
}

TEST_F(GameTest, WorldIsClearWhenNoCountedMonsterLives)
{
    EXPECT_TRUE(game().getEntityTable().isWorldClearOfMonsters());
    MonsterArchetype secretArchetype;
    secretArchetype.secretMonster = true;
    struct Case {
        const char* name;
        // Changes one thing about the creature, its type or the archetype before the creature
        // enters the table.
        void (*shape)(TestCreature&, MonsterType&, MonsterArchetype*);
        bool clear;
    } cases[] = {
        {"living monster", [](TestCreature&, MonsterType&, MonsterArchetype*) {}, false},
        {"living monster without type",
         [](TestCreature& c, MonsterType&, MonsterArchetype*) { c.monsterType = nullptr; }, false},
        {"dead monster", [](TestCreature& c, MonsterType&, MonsterArchetype*) { c.setHealth(0); }, true},
        {"trap", [](TestCreature& c, MonsterType&, MonsterArchetype*) { c.trap = true; }, true},
        {"town NPC", [](TestCreature& c, MonsterType&, MonsterArchetype*) { c.npc = true; }, true},
        {"secret type", [](TestCreature&, MonsterType& t, MonsterArchetype*) { t.secretMonster = true; }, true},
        {"secret archetype", [](TestCreature&, MonsterType& t, MonsterArchetype* a) { t.archetype = a; }, true},
    };
    for (const Case& c : cases) {
        world.reset();
        MonsterType type;
        auto* creature = new TestCreature(&type);
        c.shape(*creature, type, &secretArchetype);
        // Place it in a late slot: the scan covers the whole table.
        std::vector<Entity*> fillers;
        // The fillers are plain entities and so don't keep the world from being clear by
        // themselves.
        for (int i = 0; i < 100; ++i) {
            fillers.push_back(new Entity);
            ASSERT_NE(game().getEntityTable().addEntity(fillers.back()), -1);
        }
        ASSERT_NE(game().getEntityTable().addEntity(creature), -1);
        EXPECT_EQ(game().getEntityTable().isWorldClearOfMonsters(), c.clear) << c.name;
        world.reset(); // before the type and archetype go
    }
}

TEST_F(GameTest, CovenantQuestOnLevelNeedsAPlanetGiverOfThatCovenant)
{
    const int level = 1;
    // The first covenant gets index 0 and the next gets 1; the planets below are tied to them by
    // these numbers.
    Covenant* owner = addCovenant(0);
    addCovenant(0);
    auto* planet = new TestPlanet;
    planet->setCovenantIndex(0);
    auto* otherPlanet = new TestPlanet;
    otherPlanet->setCovenantIndex(1);
    // Belongs to the right covenant but is no planet, so it can't stand in as the giver.
    auto* plain = new Entity;
    plain->setCovenantIndex(0);
    for (Entity* e : {static_cast<Entity*>(planet), static_cast<Entity*>(otherPlanet), plain})
        ASSERT_NE(game().getEntityTable().addEntity(e), -1);
    Player* player = world.addPlayer(Position(level, Vector2(1, 1)));
    auto* quest = new Quest;
    quest->index = 0;
    game().getQuestBoard().quests.push_back(quest);

    struct Case {
        const char* name;
        void (*spoil)(Quest&, Entity* otherPlanet, Entity* plain);
        int level;
        bool counts;
    } cases[] = {
        {"open valid quest of a covenant planet", [](Quest&, Entity*, Entity*) {}, level, true},
        {"other level", [](Quest&, Entity*, Entity*) {}, level + 1, false},
        {"closed", [](Quest& q, Entity*, Entity*) { q.completed = true; }, level, false},
        {"invalid", [](Quest& q, Entity*, Entity*) { q.valid = false; }, level, false},
        {"shell", [](Quest& q, Entity*, Entity*) { q.type = QuestTypeShell; }, level, false},
        {"stays hidden", [](Quest& q, Entity*, Entity*) { q.stayHidden = true; }, level, false},
        {"third-party giver", [](Quest& q, Entity*, Entity*) { q.thirdPartyQuestGiver = true; }, level, false},
        {"picks no covenant planet",
         [](Quest& q, Entity*, Entity*) { q.pickRandomCovenantPlanet = false; }, level, false},
        {"giver of another covenant", [](Quest& q, Entity* other, Entity*) { q.giver = other; }, level, false},
        {"giver not a planet", [](Quest& q, Entity*, Entity* p) { q.giver = p; }, level, false},
        {"no giver", [](Quest& q, Entity*, Entity*) { q.giver = nullptr; }, level, false},
    };
    for (const Case& c : cases) {
        quest->levelIndex = level;
        quest->valid = true;
        quest->type = QuestTypeNone;
        quest->stayHidden = quest->thirdPartyQuestGiver = false;
        quest->pickRandomCovenantPlanet = true;
        quest->giver = planet;
        c.spoil(*quest, otherPlanet, plain);
        // The quest is on the board but the player doesn't hold it yet, and only held quests
        // count.
        EXPECT_FALSE(game().getPlayerRoster().hasPlayerCovenantQuestOnLevel(owner, c.level, game().getQuestBoard())) << c.name << ": not held yet";
        ASSERT_TRUE(player->addQuest(0));
        EXPECT_EQ(game().getPlayerRoster().hasPlayerCovenantQuestOnLevel(owner, c.level, game().getQuestBoard()), c.counts) << c.name;
        EXPECT_FALSE(game().getPlayerRoster().hasPlayerCovenantQuestOnLevel(nullptr, c.level, game().getQuestBoard())) << c.name;
        // Emptying the slots takes the quest away from the player, so that the next row can check
        // again that it isn't held.
        for (int& slot : player->questSlots)
            slot = -1;
    }
}

TEST_F(GameTest, RandomCovenantPlanetExcludesAndFallsBack)
{
    Covenant* covenant = addCovenant(0);
    auto* self = new TestPlanet;
    self->setCovenantIndex(0);
    auto* other = new TestPlanet;
    other->setCovenantIndex(0);
    auto* stranger = new Entity; // no covenant
    for (Entity* e : {static_cast<Entity*>(self), static_cast<Entity*>(other), stranger})
        ASSERT_NE(game().getEntityTable().addEntity(e), -1);

    covenant->planets = {SafePtr<Entity>(self), SafePtr<Entity>(other)};
    // Only one planet is left once the asking one is excluded, so every draw must give that one.
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(game().getCovenantPlanets().getRandomCovenantPlanet(self, true, false), other) << draw;
    std::set<Entity*> seen;
    // With two planets to choose from, an even draw would have to give the same one fifty times in
    // a row for the set to miss the other.
    for (int draw = 0; draw < 50; ++draw)
        seen.insert(game().getCovenantPlanets().getRandomCovenantPlanet(self, false, false));
    EXPECT_EQ(seen, (std::set<Entity*>{self, other}));

    struct Case {
        const char* name;
        // The fall-back matters only when the exclusion leaves nothing: then it gives the planet
        // itself, and without it null.
        bool excludeSelf, fallBack;
        Entity* expected;
    } onlySelf[] = {
        {"only itself, excluded, falls back", true, true, self},
        {"only itself, excluded, no fall-back", true, false, nullptr},
        {"only itself, not excluded", false, false, self},
    };
    covenant->planets = {SafePtr<Entity>(self)};
    for (const Case& c : onlySelf)
        EXPECT_EQ(game().getCovenantPlanets().getRandomCovenantPlanet(self, c.excludeSelf, c.fallBack), c.expected) << c.name;

    // A planet that left the world is not drawn.
    covenant->planets = {SafePtr<Entity>(self), SafePtr<Entity>(other)};
    // The covenant's list still holds a SafePtr to this planet. With the other one excluded, the
    // draw finds nothing and gives null.
    delete other;
    EXPECT_EQ(game().getCovenantPlanets().getRandomCovenantPlanet(self, true, false), nullptr);

    // An entity without a covenant, or none at all, has no planets to draw from, so even the
    // fall-back gives null.
    EXPECT_EQ(game().getCovenantPlanets().getRandomCovenantPlanet(stranger, false, true), nullptr);
    EXPECT_EQ(game().getCovenantPlanets().getRandomCovenantPlanet(nullptr, false, true), nullptr);
}

TEST_F(GameTest, CatchUpRatioAgainstTheStrongestLiveCovenant)
{
    const float cap = gGameRules->maxCovenantPowerQuestRewardMult;
    // The cap must let 3000 / 2000 = 1.5 through and still cut 3000 / 3 = 1000, or two of the rows
    // would test nothing.
    ASSERT_GE(cap, 1.5f); // the rows below need a cap between their ratios
    ASSERT_LT(cap, 100.0f);
    // Every shipped power multiplier is 1: the House power is the total.
    const int powers[] = {3000, 2000, 0, 3, 300000};
    for (int power : powers)
        addCovenant(0)->setPower(CovenantPowerHouse, power);
    // With this one counted, the second covenant's ratio would be 300000 / 2000 = 150 before the
    // cap.
    game().getCovenants()[4]->destroyed = true; // the strongest no longer counts
    struct Case {
        const char* name;
        int index;
        // The strongest live power over the covenant's own. A power of 0 gives 1 and no division
        // by zero, and so does an index that names no covenant.
        float ratio;
    } cases[] = {
        {"strongest itself", 0, 1.0f},
        {"weaker one", 1, 1.5f},
        {"no power", 2, 1.0f},
        {"far weaker is capped", 3, cap},
        {"no such covenant", 7, 1.0f},
        {"negative index", -1, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game().getCovenantCatchUpRatio(c.index), c.ratio) << c.name;
}

// Answers the covenants it was given, whatever the list.
class ScriptedGalaxy : public PersistentGalaxy {
  public:
    Covenant* pickCovenant(const Array<Covenant*>&) override { return single; }
    Covenant* pickRival(const Array<Covenant*>&) override { return single; }
    void pickPairByHighMemory(const Array<Covenant*>&, Covenant*& a, Covenant*& b) override
    {
        a = first;
        b = second;
    }
    void pickPairByLowMemory(const Array<Covenant*>&, Covenant*& a, Covenant*& b) override
    {
        a = first;
        b = second;
    }
    // One answer serves both single picks, and the pair below serves both pair picks, so a test
    // sets them once and asks twice.
    Covenant* single = nullptr;
    Covenant* first = nullptr;
    Covenant* second = nullptr;
};

TEST_F(GameTest, PersistentChoicesKeepComputerRunCovenantsAndAllies)
{
    Covenant* computer = addCovenant(0);
    Covenant* players = addCovenant(0);
    players->playerControlled = true;
    Covenant* loner = addCovenant(0);
    // A covenant needs a definition to allow a treaty.
    CovenantDefinition anyTreaty;
    computer->definition = &anyTreaty;
    players->definition = &anyTreaty;
    CovenantDefinition noAlliance;
    // The relation needed for an alliance is set so high that this covenant refuses every one.
    noAlliance.relationForAlliance = 101.0f; // out of reach
    loner->definition = &noAlliance;

    // Both start with a covenant in them, so the nulls expected below show that the call cleared
    // them.
    Covenant* a = computer;
    Covenant* b = computer;
    // Without a galaxy nothing is chosen.
    EXPECT_EQ(game().getCovenantRelations().pickPersistentCovenant(), nullptr);
    game().getCovenantRelations().pickPersistentAllyPair(a, b);
    EXPECT_TRUE(a == nullptr && b == nullptr);

    ScriptedGalaxy galaxy;
    game().setPersistentGalaxy(&galaxy);
    struct SingleCase {
        // A covenant run by a player is turned into null, for the plain pick and for the rival
        // alike.
        Covenant* chosen;
        Covenant* expected;
    } singles[] = {{computer, computer}, {players, nullptr}, {nullptr, nullptr}};
    for (const SingleCase& c : singles) {
        galaxy.single = c.chosen;
        EXPECT_EQ(game().getCovenantRelations().pickPersistentCovenant(), c.expected);
        EXPECT_EQ(game().getCovenantRelations().pickPersistentRival(), c.expected);
    }

    struct PairCase {
        const char* name;
        Covenant* first;
        Covenant* second;
        // Tells whether the ally pick keeps the pair. Both sides must allow an alliance; if either
        // refuses, both come back null. A player's covenant may be part of a pair, unlike in the
        // single picks.
        bool allyPairKept;
    } pairs[] = {
        {"both allow alliances", computer, players, true},
        {"first refuses alliances", loner, computer, false},
        {"second refuses alliances", computer, loner, false},
    };
    for (const PairCase& c : pairs) {
        galaxy.first = c.first;
        galaxy.second = c.second;
        // The plain pair is handed through as the galaxy gave it, even when one side refuses
        // alliances.
        game().getCovenantRelations().pickPersistentPair(a, b);
        EXPECT_TRUE(a == c.first && b == c.second) << c.name << ": plain pair";
        game().getCovenantRelations().pickPersistentAllyPair(a, b);
        EXPECT_EQ(a, c.allyPairKept ? c.first : nullptr) << c.name;
        EXPECT_EQ(b, c.allyPairKept ? c.second : nullptr) << c.name;
    }
    // The galaxy lives on this test's stack, so the game has to drop its pointer before the test
    // returns.
    game().setPersistentGalaxy(nullptr);
}

} // namespace
