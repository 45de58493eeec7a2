// The world's step: nothing without a first player, parts held still, the
// covenants' turn and upkeep, the calendar, the win held over separate
// stretches, a confirmed win, the loss kinds and their message, banishment at
// the end of the step, monster respawns and the background world that never
// ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/Gate.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"

#include "../support/ServerTestWorld.h"

namespace {

// This is the default step of run(). Twenty of them make one second, so the update counts below
// are really durations: run(19) is 0.95 s and run(62) is 3.1 s. With another tick length the
// counts set against timers would no longer fit.
const float step = ServerTestWorld::tickSeconds;

// The base turn still runs after the count, so the entity behaves like a plain one and the counter
// only shows how many updates reached it.
class CountingEntity : public Entity {
  public:
    void think(float dt) override
    {
        ++thinks;
        Entity::think(dt);
    }
    int thinks = 0;
};

// Both overrides leave out the base call, so a turn or a charge changes nothing but its counter
// and the tests can count the two apart.
class CountingCovenant : public Covenant {
  public:
    void think(float) override { ++thinks; }
    void payCrystalUpkeep() override { ++upkeeps; }
    int thinks = 0;
    int upkeeps = 0;
};

// Records the monsters asked for and answers with one stand-in creature
// (not in the world); blocks are counted, never populated.
class RecordingSpawns : public SpawnSystem {
  public:
    // The false answer reports that no block was filled, so the world gets no creatures from here
    // and the only trace of the request is the counter.
    bool spawnBlock(int, int, bool, bool) override
    {
        ++blocksAsked;
        return false;
    }
    bool isBlockCentreSpawnable(int, int) override { return false; }
    // The type asked for is ignored. The non-null answer stands for a successful spawn, and it
    // points at a member, so it is valid only as long as this object lives and must not be deleted
    // by a caller.
    Entity* spawnMonster(const Position& position, MonsterType*, int optionA, int, int) override
    {
        monsters.push_back(position);
        // Kept in step with the positions: entry n of both vectors belongs to the same request,
        // and the tests have to clear both together if they read both.
        kinds.push_back(optionA);
        return &monster;
    }
    std::vector<Position> monsters;
    std::vector<int> kinds;
    int blocksAsked = 0;
    Actor monster;
};

// The world's respawns bring back the shipped sentinel drone, whose
// archetype leaves some of them dormant; the drones made are kept.
class DroneRespawns : public SpawnSystem {
  public:
    bool spawnBlock(int, int, bool, bool) override { return false; }
    Entity* spawnMonster(const Position& position, MonsterType*, int, int, int) override
    {
        MonsterType* drone = gGameRules->findMonsterType("MonsterSentinelPicket");
        Actor* made = drone ? spawnMonsterOfType(position, drone, 20, MonsterRarityNormal, MonsterRarityNormal)
                            : nullptr;
        if (made)
            drones.push_back(made);
        return made;
    }
    // The test checks each entry for null before using it, so a drone that is gone again fails the
    // test instead of being read.
    std::vector<SafePtr<Actor>> drones;
};

// Proposes the NPC for banishment during its turn and notes what it saw.
class Accuser : public Entity {
  public:
    // The proposal comes before the base turn and is made once; the accused flag keeps later turns
    // from repeating it. Without a target this is an ordinary entity.
    void think(float dt) override
    {
        if (target && !accused) {
            accused = true;
            gGame->getTown().banishNpc(target, false);
            // Read straight after the call, while the entities are still having their turns. Read
            // after the update, it could not tell a removal on the spot from one at the end.
            leavingDuringTurn = target->isBeingRemoved();
        }
        Entity::think(dt);
    }
    Actor* target = nullptr;
    bool accused = false;
    bool leavingDuringTurn = false;
};

// The fixture gives each test a made world with the end conditions off and one player, the host,
// in slot 0. Tests then switch on the rules they need, call run() and read the game's state or the
// lines sent to the host.
class WorldUpdateTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The world has to exist before the rules are changed and the host joins. A failed ASSERT
        // leaves SetUp at once, and the test body is then not run.
        ASSERT_TRUE(world.make());
        // The shipped rules win at once in a world without covenants; each
        // test turns on what it looks at.
        GameSystemTuning& rules = *gGameRules;
        // Looping over the addresses clears the flags in place. confirmWin is among them, so a win
        // ends the game directly unless a test asks for confirmation.
        for (bool* flag :
             {&rules.winConditionCovenantsEliminated, &rules.winConditionAllPlayerQuestsSolved,
              &rules.winConditionAllWorldQuestsSolved, &rules.winConditionAllCovenantsAllied,
              &rules.winConditionAlliedWithWinningCovenant, &rules.winConditionEconomicPoints,
              &rules.winConditionFearPoints, &rules.winConditionLegendPoints,
              &rules.loseConditionCovenantEliminated, &rules.loseConditionMainNpcsDead,
              &rules.loseConditionAllCovenantsEnemies, &rules.loseConditionWinningCovenantNotAlly,
              &rules.loseConditionEconomicPoints, &rules.confirmWin})
            *flag = false;
        host = world.addPlayer(Position(1, Vector2(100, 100)));
        ASSERT_NE(host, nullptr);
        // Slot 0 matters because an update without a player there advances nothing, and the tests
        // would then fail for the wrong reason.
        ASSERT_EQ(game().getPlayerRoster().getPlayer(0), host);
    }
    void TearDown() override
    {
        // The spawn systems set by the tests are locals of the test body and are already destroyed
        // here, so the pointer is dropped before the world itself is torn down.
        setSpawnSystem(nullptr);
    }
    Game& game() { return world.game(); }
    // A new world on the same Game, with the host back in slot 0; the
    // rules keep what the test set.
    void startOver()
    {
        // The old world goes first, and host is set again because the earlier pointer belonged to
        // it. The ASSERTs below leave only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        world.reset();
        ASSERT_TRUE(world.make());
        host = world.addPlayer(Position(1, Vector2(100, 100)));
        ASSERT_NE(host, nullptr);
    }
    void run(int updates, float dt = step)
    {
        for (int i = 0; i < updates; ++i)
            game().update(dt);
    }
    // The legend win holds while the points are there.
    void holdWin(bool holds) { game().getVictory().legendPoints = holds ? 1e12f : 0.0f; }
    // Counts lines equal to the whole text, so a line with one differing argument is not counted.
    int countLines(const String& line)
    {
        const std::vector<String>& lines = world.connection.linesOf(host);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int countLinesStarting(const char* prefix)
    {
        int count = 0;
        // With start position 0, rfind can match only at the beginning of the line. The prefix
        // "wonGameText " thus finds the command whatever follows it, but not a line that merely
        // contains it.
        for (const String& line : world.connection.linesOf(host))
            if (line.rfind(prefix, 0) == 0)
                ++count;
        return count;
    }
    // Builds the expected line with the news code's own formatter. Since countLines compares whole
    // lines, the fixed arguments have to be the ones the world sends its news with.
    static String news(const String& text) { return WorldNews::makeMessageLine(text, 3, true, 0, -1, -1); }
    template <class T = Covenant> T* addCovenant(bool playerControlled)
    {
        // The new covenant is handed to the world and not deleted here. Control and name are set
        // before it joins, and callers use the pointer that comes back.
        auto* covenant = new T;
        covenant->playerControlled = playerControlled;
        covenant->name = playerControlled ? "Players" : "Rivals";
        return world.addCovenant(covenant);
    }

    ServerTestWorld world;
    // Owned by the world, so it must be renewed after startOver() and cleared when a test removes
    // the player.
    Player* host = nullptr;
};

TEST_F(WorldUpdateTest, WithoutAPlayerInSlotZeroNothingAdvances)
{
    // A second player stays in slot 1, which shows that the first slot decides and not whether
    // anybody is playing.
    Player* second = world.addPlayer(Position(1, Vector2(50, 50)));
    ASSERT_NE(second, nullptr);
    auto* thinker = new CountingEntity;
    ASSERT_NE(game().getEntityTable().addEntity(thinker), -1);
    auto* covenant = addCovenant<CountingCovenant>(false);
    // The host leaves only after the thinker and the covenant have been added, so there is
    // something that could have advanced. The pointer is cleared next so that nobody uses the
    // removed player.
    game().getEntityTable().removeEntity(host, true);
    host = nullptr;
    ASSERT_EQ(game().getPlayerRoster().getPlayer(0), nullptr);
    ASSERT_EQ(game().getPlayerRoster().getPlayer(1), second);

    const Time clock = game().getClock().getGameTime();
    game().getClock().setHourOfDay(7.0);
    // One second differs from the usual tick, so the remembered step can only come from this call.
    game().update(1.0f);
    EXPECT_FLOAT_EQ(game().getClock().getLastTimeStep(), 1.0f) << "the step is still remembered";
    EXPECT_TRUE(game().getClock().getGameTime() == clock);
    EXPECT_DOUBLE_EQ(game().getClock().getHourOfDay(), 7.0);
    EXPECT_EQ(thinker->thinks, 0);
    EXPECT_EQ(covenant->thinks, 0);
    EXPECT_EQ(covenant->upkeeps, 0);
    // The upkeep timer has not been started either, so the time without a first player does not
    // count towards a tax period.
    EXPECT_FALSE(game().getCovenants().getUpkeepTimer().isActive());
}

// A part held still does nothing of its own while the entities think and
// every other part goes on.
TEST_F(WorldUpdateTest, AHeldPartOfTheStepStandsStillWhileTheRestGoesOn)
{
    RecordingSpawns spawns;
    setSpawnSystem(&spawns);
    gGameRules->shouldAlwaysRespawn = true;
    gGameRules->respawnMinPlayerDistance = 40.0f;
    // Win time adds up over the cases. Six of the seven let it run for 4 * 0.05 = 0.2 s, 1.2 s in
    // all, which stays below the three seconds that would end the game.
    gGameRules->winConditionLegendPoints = true;
    // With no tax period, upkeep falls due in each case. A longer one started by an earlier case
    // could still be running and leave the new covenant uncharged although its turn was not held.
    gGameRules->taxPeriod = 0.0f;
    using Switches = Game::UpdateSwitches;
    // Each row names one switch by member pointer. The null of the first row equals none of the
    // switches, so every comparison below then expects the part to go on, which makes that row the
    // control.
    struct Case {
        const char* name;
        bool Switches::*held;
    } cases[] = {
        {"nothing", nullptr},
        {"spawning", &Switches::spawning},
        {"respawns", &Switches::respawns},
        {"purge", &Switches::purge},
        {"covenant turns", &Switches::covenantTurns},
        {"quest events", &Switches::questEvents},
        {"the game's end", &Switches::gameEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh switches release the part held by the previous case, so just one is held at a
        // time.
        game().getWorldState().updateSwitches = Switches();
        if (c.held)
            game().getWorldState().updateSwitches.*c.held = false;
        auto* thinker = new CountingEntity;
        ASSERT_NE(game().getEntityTable().addEntity(thinker), -1);
        // Covenants of earlier cases stay in the world; only the new one, whose counters start at
        // zero, is checked.
        auto* covenant = addCovenant<CountingCovenant>(false);
        spawns.monsters.clear();
        spawns.blocksAsked = 0;
        GameLevelData& record = game().getLevelState().levelData[host->getPosition().level];
        // The case with respawns held leaves its entry waiting, and it would otherwise show up as
        // a second monster in the next case.
        record.respawnList.clear();
        // The spot is 60 away from the host, past the minimum of 40, and 0.1 s runs out within the
        // four updates. Exactly one monster is therefore due unless respawns are held.
        record.addMonsterRespawn(host->getPosition() + Vector2(60.0f, 0.0f), 0.1f, false);
        // Quest events clear the focus each step for the quests to set.
        game().getTown().townFocusPosition = Position(1, Vector2(5.0f, 5.0f));
        // The purge starts its timer on its first turn.
        game().getEntityTable().getPurgeTimer().stop();
        holdWin(true);
        // Taken before the run because the hold time is carried over from case to case; only the
        // difference tells what this one added.
        const float heldBefore = game().getVictory().winHoldTime;

        run(4);
        EXPECT_EQ(thinker->thinks, 4);
        EXPECT_EQ(spawns.blocksAsked > 0, c.held != &Switches::spawning);
        EXPECT_EQ(spawns.monsters.size(), c.held == &Switches::respawns ? 0u : 1u);
        EXPECT_EQ(game().getEntityTable().getPurgeTimer().isActive(), c.held != &Switches::purge);
        EXPECT_EQ(covenant->thinks, c.held == &Switches::covenantTurns ? 0 : 4);
        // Upkeep belongs to the same switch as the turns, so holding covenant turns stops the
        // charges too.
        EXPECT_EQ(covenant->upkeeps > 0, c.held != &Switches::covenantTurns);
        // Level -1 marks a cleared focus. Level 1 is the value set above, left alone because the
        // quest events were held.
        EXPECT_EQ(game().getTown().townFocusPosition.level, c.held == &Switches::questEvents ? 1 : -1);
        EXPECT_NEAR(game().getVictory().winHoldTime - heldBefore, c.held == &Switches::gameEnd ? 0.0f : 4 * step, 1e-4f);
        game().getEntityTable().removeEntity(thinker, true);
    }
}

TEST_F(WorldUpdateTest, EveryCovenantThinksAndPaysUpkeepAndEmptiedEntriesAreSkipped)
{
    gGameRules->taxPeriod = 1.0f;
    auto* first = addCovenant<CountingCovenant>(false);
    // The empty entry sits between two covenants, so the counts of the last one show that the loop
    // goes on past it and does not stop there.
    game().getCovenants().push_back(nullptr); // a restart emptied this entry
    auto* last = addCovenant<CountingCovenant>(false);
    game().getCovenants().markWorldCovenants();

    // The upkeep timer was never started, so the first update charges.
    game().update(step);
    for (CountingCovenant* covenant : {first, last}) {
        EXPECT_EQ(covenant->thinks, 1);
        EXPECT_EQ(covenant->upkeeps, 1);
    }
    // These steps come to 0.95 s since the first charge, and the two after them to 1.05 s, so the
    // second charge falls between the two checks with half a tick or more to spare on either side.
    run(19); // one tax period of 1 s is not over yet
    EXPECT_EQ(first->thinks, 20);
    EXPECT_EQ(first->upkeeps, 1);
    run(2);
    EXPECT_EQ(first->upkeeps, 2);
    EXPECT_EQ(last->upkeeps, 2);
}

TEST_F(WorldUpdateTest, TheCalendarFollowsTheTimeFactorAndTheYearHas360Days)
{
    gGameRules->realToWorldTimeFactor = 60.0f;
    // One second at factor 60 is 60 / 3600 of an hour, or one minute of world time. The sum is
    // worked in float and widened afterwards, because EXPECT_DOUBLE_EQ would notice the different
    // rounding of a sum worked in double.
    const double perUpdate = static_cast<double>(1.0f * 60.0f / 3600.0f);
    game().getClock().setHourOfDay(5.0);
    game().dayOfYear = 10;
    game().update(1.0f);
    EXPECT_DOUBLE_EQ(game().getClock().getHourOfDay(), 5.0 + perUpdate);
    EXPECT_EQ(game().dayOfYear, 10);

    // Days count from 0 to 359: 358 still goes to 359, and 359 wraps to 0.
    struct Case {
        int day;
        int next;
    } cases[] = {{10, 11}, {358, 359}, {359, 0}};
    for (const Case& c : cases) {
        // Starting half a step before midnight, one update ends half a step after it. The hour
        // must keep that remainder; a clock simply set to 0 at the change of day would fail.
        game().getClock().setHourOfDay(24.0 - perUpdate / 2);
        game().dayOfYear = c.day;
        game().update(1.0f);
        EXPECT_EQ(game().dayOfYear, c.next) << "from day " << c.day;
        EXPECT_NEAR(game().getClock().getHourOfDay(), perUpdate / 2, 1e-9) << "from day " << c.day;
    }
}

TEST_F(WorldUpdateTest, AWinHeldForThreeSecondsInSeparateStretchesWins)
{
    gGameRules->winConditionLegendPoints = true;
    for (int stretch = 0; stretch < 2; ++stretch) {
        holdWin(true);
        run(20); // 1 s
        holdWin(false);
        // Half a second without the points neither adds to the hold time nor takes from it, so the
        // stretches add up to 1 s and then 2 s.
        run(10);
        EXPECT_NEAR(game().getVictory().winHoldTime, 1.0f * (stretch + 1), 1e-4f)
            << "the hold time is kept between stretches";
    }
    holdWin(true);
    run(19);
    EXPECT_FALSE(game().getVictory().gameOver) << "2.95 s held";
    EXPECT_EQ(countLinesStarting("wonGameText "), 0);
    // The total is now 3.1 s. Stopping at exactly 3 s would leave the result to float rounding.
    run(3);
    EXPECT_TRUE(game().getVictory().gameOver);
    EXPECT_TRUE(game().getVictory().gameWon);
    // The points are still there, so a win check that went on running could announce the win
    // again.
    run(20);
    EXPECT_EQ(countLinesStarting("wonGameText "), 1) << "a game over stops the win check";
}

TEST_F(WorldUpdateTest, AConfirmedWinWaitsForItsConfirmationAndIsAnnouncedOnce)
{
    gGameRules->winConditionLegendPoints = true;
    gGameRules->confirmWin = true;
    struct Case {
        const char* name;
        bool playersConfirm;
    } cases[] = {{"every player confirms", true}, {"the confirmation time runs out", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh victory state, since the first one ends its game. The two rules
        // set before the loop outlast the new world.
        ASSERT_NO_FATAL_FAILURE(startOver());
        holdWin(true);
        // 62 steps are 3.1 s, just past the three seconds of holding. With confirmWin set, that
        // gives a pending win with its rewards handed out, not the end of the game.
        run(62);
        EXPECT_TRUE(game().getVictory().winReached) << "pending";
        EXPECT_TRUE(game().getVictory().winRewardsGiven);
        EXPECT_EQ(game().getVictory().winKind, GameEndLegend);
        // Two more seconds with neither a confirmation nor a timeout must leave the win pending
        // and unannounced.
        run(40);
        EXPECT_FALSE(game().getVictory().gameOver) << "waits for the confirmation";
        EXPECT_TRUE(game().getVictory().winReached);
        EXPECT_EQ(countLinesStarting("wonGameText "), 0);

        // The host is the only player, so its flag alone means that everyone agrees. In the other
        // case the running timer is restarted with 0.1 s, which is over within the three updates
        // that follow.
        if (c.playersConfirm)
            host->winConfirmed = true;
        else
            game().getVictory().winConfirmTimer.start(0.1f);
        run(3);
        EXPECT_TRUE(game().getVictory().gameOver);
        // Also true when the time ran out: missing answers count as a confirmation. The pending
        // flag and the timer are cleared in both cases.
        EXPECT_TRUE(game().getVictory().winConfirmed);
        EXPECT_FALSE(game().getVictory().winReached);
        EXPECT_FALSE(game().getVictory().winConfirmTimer.isActive());
        run(20);
        EXPECT_EQ(countLinesStarting("wonGameText "), 1);
    }
}

// The war between the covenants is set up in every case, so apart from the economic points only
// the rules switched on decide which loss comes. The last row has two reasons at once: the kind
// follows the hostile covenants, while the message follows the unallied winner.
TEST_F(WorldUpdateTest, EachLoseConditionEndsTheGameWithItsKindAndMessage)
{
    struct Case {
        const char* name;
        bool allHostile;
        bool unalliedWinner;
        bool economic;
        int kind;
        const char* message;
    } cases[] = {
        {"all covenants hostile", true, false, false, GameEndDiplomatic, "LostSectorDiplomatic"},
        {"the winner is no ally", false, true, false, GameEndMilitary, "LostSectorMilitary"},
        {"economic collapse", false, false, true, GameEndEconomic, "LostSectorEconomic"},
        // The test and the message look at the conditions in another order.
        {"hostile and an unallied winner", true, true, false, GameEndDiplomatic, "LostSectorMilitary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startOver());
        GameSystemTuning& rules = *gGameRules;
        rules.loseConditionAllCovenantsEnemies = c.allHostile;
        rules.loseConditionWinningCovenantNotAlly = c.unalliedWinner;
        rules.loseConditionEconomicPoints = c.economic;
        // The covenants must be in the world before their indices are used for the host and the
        // treaties.
        Covenant* players = addCovenant(true);
        Covenant* rival = addCovenant(false);
        host->setCovenantIndex(players->covenantIndex);
        // The treaty is set from both sides, so the two covenants agree that they are at war.
        rival->setTreaty(players->covenantIndex, CovenantTreatyWar);
        players->setTreaty(rival->covenantIndex, CovenantTreatyWar);
        if (c.economic)
            game().getVictory().economicPoints = -1e12f;
        // Two ticks' worth of countdown lets the first update be seen as losing but not yet lost;
        // the next two finish it.
        game().getVictory().loseCountdown = 0.1f;

        game().update(step);
        EXPECT_TRUE(game().getVictory().losing);
        EXPECT_FALSE(game().getVictory().gameOver);
        run(2);
        EXPECT_TRUE(game().getVictory().gameOver);
        EXPECT_TRUE(game().getVictory().lossReached);
        EXPECT_EQ(game().getVictory().loseKind, c.kind);
        EXPECT_EQ(host->getGameStat(CharacterFunStatGamesLost), 1);
        // The countdown ends at zero and does not run on below it.
        EXPECT_FLOAT_EQ(game().getVictory().loseCountdown, 0.0f);
        run(5);
        EXPECT_EQ(countLines(news(LocalizationSystem::makeKey(c.message))), 1);
        EXPECT_EQ(host->getGameStat(CharacterFunStatGamesLost), 1) << "a lost game is lost once";
    }
}

TEST_F(WorldUpdateTest, TheLoseCountdownRunsOnlyWhileTheLoseTestHolds)
{
    gGameRules->loseConditionEconomicPoints = true;
    // Ten updates take 0.5 s off the full second, which leaves time to end the loss condition
    // before the game is over.
    game().getVictory().loseCountdown = 1.0f;
    game().getVictory().economicPoints = -1e12f;
    run(10);
    EXPECT_TRUE(game().getVictory().losing);
    EXPECT_NEAR(game().getVictory().loseCountdown, 0.5f, 1e-4f);
    // The losing flag drops once the points recover, and the next ten updates must leave the
    // remaining 0.5 s untouched.
    game().getVictory().economicPoints = 0.0f;
    run(10);
    EXPECT_FALSE(game().getVictory().losing);
    EXPECT_NEAR(game().getVictory().loseCountdown, 0.5f, 1e-4f) << "kept, not reset";
    EXPECT_FALSE(game().getVictory().gameOver);
}

TEST_F(WorldUpdateTest, AnNpcBanishedDuringTheUpdateLeavesAtItsEnd)
{
    // The three town lists are matched by slot, so each gets three entries, and the archetypes
    // below follow the same order: Warmaster, Steward, Tutor.
    game().getTown().townNpcTypes.assign({"Warmaster", "Steward", "Tutor"});
    game().getTown().townNpcNeedsHouse.assign(3, false);
    game().getTown().townNpcs.clear();
    game().getTown().townNpcs.resize(3);
    Actor* outcast = nullptr;
    for (int slot = 0; slot < 3; ++slot) {
        auto* npc = new Actor;
        npc->npc = true;
        npc->archetype =
            world.townArchetype(slot == 0 ? NpcTypeWarmaster : slot == 1 ? NpcTypeSteward : NpcTypeTutor);
        npc->generatedName = slot == 0 ? "Outcast" : "Neighbour";
        npc->setMaxHealth(10);
        npc->setHealth(10);
        npc->setStat(StatHappiness, 100); // no renegade
        // All three stand on level 0, whose name is expected in the banishment message.
        npc->setPosition(Position(0, Vector2(20.0f + 10.0f * slot, 20.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(npc), -1);
        game().getTown().townNpcs[slot] = npc;
        if (slot == 0)
            outcast = npc;
    }
    // Every town NPC thinks little of the outcast, the outcast too.
    for (const SafePtr<Actor>& npc : game().getTown().townNpcs)
        gFactionSystem->findNpcRelationship(npc.get(), outcast, true)->value = 0.0f;
    auto* accuser = new Accuser;
    // The target is set before the accuser joins, so it can make its proposal in its first turn.
    accuser->target = outcast;
    ASSERT_NE(game().getEntityTable().addEntity(accuser), -1);

    // One update has to cover both halves: the proposal during the entities' turns, then the
    // decision at the end of the step, which also empties the candidate list.
    game().update(step);
    ASSERT_TRUE(accuser->accused);
    EXPECT_FALSE(accuser->leavingDuringTurn) << "only proposed while the entities think";
    EXPECT_TRUE(outcast->isBeingRemoved()) << "gone by the end of the same update";
    EXPECT_TRUE(game().getTown().banishCandidates.empty());
    // The outcast is marked for removal but still readable here, so the name is taken before any
    // further update.
    const String name = game().getNews().getEntityDisplayName(outcast, true);
    // A banishment brings two news lines, one with the name and the level and one that the NPC
    // left town, each sent once.
    EXPECT_EQ(countLines(news(LocalizationSystem::makeKey("NpcBanished", "%s %s", name.c_str(),
                                                          gWorld->getLevelName(0).c_str()))),
              1);
    EXPECT_EQ(countLines(news(LocalizationSystem::makeKey("NpcLeftTown", "%s", name.c_str()))), 1);
}

TEST_F(WorldUpdateTest, ABackgroundWorldNeverEndsAndRespawnsBesidePlayers)
{
    RecordingSpawns spawns;
    setSpawnSystem(&spawns);
    gGameRules->shouldAlwaysRespawn = true;
    gGameRules->respawnMinPlayerDistance = 40.0f;
    // The same spot is refused in a real game and accepted in a fake one, so the player distance
    // counts only in the real game. At 60, beyond the minimum of 40, the real game accepts it too.
    struct Case {
        const char* name;
        bool fake;
        float distance;
        bool spawns;
    } cases[] = {
        {"fake game, at the player", true, 0.0f, true},
        {"real game, at the player", false, 0.0f, false},
        {"real game, beyond the distance", false, 60.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawns.monsters.clear();
        spawns.kinds.clear();
        game().getWorldState().fakeGame = c.fake;
        const Position at = host->getPosition() + Vector2(c.distance, 0.0f);
        GameLevelData& record = game().getLevelState().levelData[at.level];
        record.respawnList.clear();
        record.addMonsterRespawn(at, 0.1f, false);
        run(4);
        if (c.spawns) {
            ASSERT_EQ(spawns.monsters.size(), 1u);
            EXPECT_FLOAT_EQ(spawns.monsters[0].x, at.x);
            EXPECT_EQ(spawns.monsters[0].level, at.level);
            EXPECT_EQ(spawns.kinds[0], 7) << "the respawn kind";
            EXPECT_TRUE(record.respawnList.empty());
        } else {
            EXPECT_TRUE(spawns.monsters.empty());
            ASSERT_EQ(record.respawnList.size(), 1u) << "queued again";
            // The entry was added with 0.1 s, so more than 500 s left shows that the refusal gave
            // it a new timer and did not leave the old one.
            EXPECT_GT(record.respawnList.front().respawnTimer.getTimeLeft(), 500.0f)
                << "for the respawn time";
        }
    }

    // A refused respawn with no respawn time waits for the next step.
    game().getWorldState().fakeGame = false;
    gGameRules->monsterRespawnTime = 0.0f;
    spawns.monsters.clear();
    GameLevelData& record = game().getLevelState().levelData[host->getPosition().level];
    record.respawnList.clear();
    record.addMonsterRespawn(host->getPosition(), 0.0f, false);
    // The entry is due and refused in each of the three updates. One entry at the end means that
    // it is neither lost nor doubled, and that a step does not keep retrying it.
    run(3);
    EXPECT_TRUE(spawns.monsters.empty());
    EXPECT_EQ(record.respawnList.size(), 1u);

    // Win and loss hold all the time, yet a background world goes on.
    game().getWorldState().fakeGame = true;
    gGameRules->winConditionLegendPoints = true;
    gGameRules->loseConditionEconomicPoints = true;
    holdWin(true);
    game().getVictory().economicPoints = -1e12f;
    game().getVictory().loseCountdown = 0.1f;
    // Five seconds are well past both the three seconds of holding a win and the 0.1 s countdown,
    // so a real game would have ended.
    run(100);
    EXPECT_FALSE(game().getVictory().gameOver);
    EXPECT_FALSE(game().getVictory().losing);
    // Not even the hold time has grown: the end of the game is not being timed at all in a
    // background world.
    EXPECT_FLOAT_EQ(game().getVictory().winHoldTime, 0.0f);
    EXPECT_FALSE(game().getGameOutcome().hasLost());
}

TEST_F(WorldUpdateTest, ARespawnKeepsClearOfThePlayersOwnGate)
{
    RecordingSpawns spawns;
    setSpawnSystem(&spawns);
    gGameRules->shouldAlwaysRespawn = true;
    gGameRules->respawnMinPlayerDistance = 40.0f;
    // Far enough from the player itself in every case.
    const Position at = host->getPosition() + Vector2(60.0f, 0.0f);
    // A gate at exactly 40 still lets the monster come, so the minimum distance itself counts as
    // far enough and only less is refused.
    struct Case {
        const char* name;
        float gateDistance; // from the respawn; below 0: no gate
        bool spawns;
    } cases[] = {
        {"no gate placed", -1.0f, true},
        {"the gate beside the respawn", 10.0f, false},
        {"the gate just beyond the distance", 40.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gate of an earlier case must go first, or the one 10 away would still block the
        // respawn in the last case.
        if (Entity* old = host->playerGateEntities[0].get())
            game().getEntityTable().removeEntity(old, true);
        if (c.gateDistance >= 0.0f) {
            auto* gate = new Gate;
            gate->setPosition(at + Vector2(0.0f, c.gateDistance));
            ASSERT_NE(game().getEntityTable().addEntity(gate), -1);
            // Being in the world is not enough: the gate is also entered in the host's own slot,
            // which makes it this player's gate.
            host->playerGateEntities[0] = gate;
        }
        spawns.monsters.clear();
        GameLevelData& record = game().getLevelState().levelData[at.level];
        record.respawnList.clear();
        record.addMonsterRespawn(at, 0.1f, false);
        run(4);
        EXPECT_EQ(spawns.monsters.size(), c.spawns ? 1u : 0u);
        EXPECT_EQ(record.respawnList.size(), c.spawns ? 0u : 1u) << "a refused respawn waits again";
    }
}

TEST_F(WorldUpdateTest, ARespawnedCreatureIsNeverDormant)
{
    DroneRespawns drones;
    setSpawnSystem(&drones);
    drones.loadSettings();
    ASSERT_TRUE(drones.isLoaded());
    gGameRules->shouldAlwaysRespawn = true;
    GameLevelData& record = game().getLevelState().levelData[host->getPosition().level];
    // Enough drones that some would stand dormant (0.15 each).
    const int count = 40;
    // The drones stand in five rows of eight: number 10 is in column 2 of row 1, at (180, 70). At
    // 0.15 each, the chance that all 40 would be awake by luck is about 0.0015, so a pass is
    // hardly an accident.
    for (int i = 0; i < count; ++i)
        record.addMonsterRespawn(Position(host->getPosition().level, Vector2(160.0f + 10.0f * (i % 8),
                                                                              30.0f + 40.0f * (i / 8))),
                                 0.1f, false);
    run(4);
    // All 40 must have been made, or the loop below would check fewer drones and prove less.
    ASSERT_EQ(drones.drones.size(), static_cast<size_t>(count));
    for (const SafePtr<Actor>& drone : drones.drones) {
        ASSERT_NE(drone.get(), nullptr);
        // Both forms of the question are asked, so a dormant state that shows in only one of them
        // is still caught.
        EXPECT_FALSE(drone->isGargoyle(false));
        EXPECT_FALSE(drone->isGargoyle(true));
    }
}

} // namespace
