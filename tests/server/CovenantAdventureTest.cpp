// The computer-run covenant's adventures: the state machine, the end of an
// adventure, adventuring together, the simulated battle pass, chests nobody
// opens, the recruiting test and the planet knowledge of a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/Chest.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/InventoryBase.h"

#include "../support/ScopedValue.h"
#include "RelationTestWorld.h"

namespace {

// The tests step the covenant by 0 seconds, so a timer started with this length cannot run out on
// its own.
const float longSeconds = 1000.0f;

// A timer that runs on, or one that is done.
void setTimer(Timer& timer, bool done)
{
    // The done case starts the timer at 1 second and lets 2 pass, so it ends through its own
    // update; the other case keeps nearly all of its 1000 seconds.
    timer.start(done ? 1.0f : longSeconds);
    if (done)
        timer.update(2.0f);
}

// Two covenants, actor and other, come from RelationTest. The helpers write state, type, timers
// and treaties straight into them, so a test can put a covenant at a chosen point and check a
// single call.
class CovenantAdventureTest : public RelationTest {
  protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before actor and other are dereferenced.
        RelationTest::SetUp();
        if (HasFatalFailure())
            return;
        // The homes are 160 units apart on level 1, and hired crews start away from both, so being
        // brought home is a visible move.
        actor->position = Position(1, Vector2(40.0f, 40.0f));
        other->position = Position(1, Vector2(200.0f, 40.0f));
    }
    void TearDown() override
    {
        // Tests install a spawn system that lives on their own stack. It is gone once the test
        // body ends, so the global pointer must not keep it.
        setSpawnSystem(nullptr);
        // Each quest leaves the board before it is deleted, so the board is not left with a
        // pointer to freed memory.
        for (Quest* quest : ownQuests) {
            game().getQuestBoard().quests.erase(std::remove(game().getQuestBoard().quests.begin(),
                                                            game().getQuestBoard().quests.end(), quest),
                                                game().getQuestBoard().quests.end());
            delete quest;
        }
    }

    // The failure check is EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    Actor* addCreature(const Position& where)
    {
        auto* creature = new Actor;
        creature->setMonsterType(gGameRules->findMonsterType("MonsterMothDrifter"), 1, false);
        creature->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(creature), -1);
        return creature;
    }
    // Places each holding a creature away from home; the first is the hero.
    void hireCrew(ActorCovenant* covenant, int places)
    {
        // Clearing first drops the recruits of an earlier call; resize alone would keep them and
        // leave too few free places for addRecruit.
        covenant->recruits.clear();
        covenant->recruits.resize(static_cast<size_t>(places));
        for (int i = 0; i < places; ++i)
            covenant->addRecruit(addCreature(Position(1, Vector2(120.0f + 10.0f * i, 120.0f))));
        // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE before
        // they touch recruits[0].
        ASSERT_EQ(covenant->getNumRecruits(), places);
        covenant->recruits[0]->hero = true;
    }
    void addQuest(int type)
    {
        // The board and ownQuests hold the same pointer; TearDown uses ownQuests to remove and
        // free it.
        auto* quest = new Quest;
        quest->type = type;
        game().getQuestBoard().quests.push_back(quest);
        ownQuests.push_back(quest);
    }
    // The adventure type stays t while its timer runs.
    void holdType(ActorCovenant* covenant, int type)
    {
        covenant->adventureType = type;
        covenant->adventureTypeTimer.start(longSeconds);
    }
    void startRaid(bool on)
    {
        // Target and treaty change together: a raid needs other's index and the raid treaty, while
        // switching it off puts back -1 and peace.
        actor->raidTargetIndex = on ? other->covenantIndex : -1;
        actor->setTreaty(other->covenantIndex, on ? CovenantTreatyRaid : CovenantTreatyPeace, Time(), true);
    }

    std::vector<Quest*> ownQuests;
};

// Each row sets a state, a type and the timers, runs one update of 0 seconds and compares the
// state that follows. One update makes one move: a cooled down battle goes from 5 to 0, and it
// takes the free row to get from 0 to 3.
TEST_F(CovenantAdventureTest, TheStateMachineMovesByStateAndAdventureType)
{
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 2));
    struct Case {
        const char* name;
        // A raid freezes the state. The first row has a changed type and an expired timer, either
        // of which would turn 3 into 4 without the raid; the second would go from 0 to 1.
        bool raiding;
        int state;
        int type;
        // Decides the battle rows: state 3 with type 1 stays 3 while the adventure timer runs and
        // becomes 4 once it is done.
        bool adventureDone;
        // Decides the cooldown rows for a battle: state 5 with type 1 waits at 5 until this is
        // true, then goes to 0. Types 2 and 3 leave state 5 without waiting.
        bool cooldownDone;
        int expected;
    };
    // States and types are numbered differently. By the row names, type 1 is a battle and leads to
    // state 3, type 2 a town attack and state 1, type 3 a siege and state 2. State 4 is the way
    // back, 5 the cooldown and 6 adventuring together.
    const Case cases[] = {
        {"raid holds a battle adventure", true, 3, 0, true, true, 3},
        {"raid holds the free state", true, 0, 2, true, true, 0},
        {"free, battle", false, 0, 1, false, false, 3},
        {"free, town attack", false, 0, 2, false, false, 1},
        {"free, siege", false, 0, 3, false, false, 2},
        {"free, none", false, 0, 0, false, false, 0},
        {"town attack goes on", false, 1, 2, false, false, 1},
        {"town attack over", false, 1, 1, false, false, 4},
        {"siege goes on", false, 2, 3, false, false, 2},
        {"siege over", false, 2, 0, false, false, 4},
        {"battle goes on", false, 3, 1, false, false, 3},
        {"battle, type changed", false, 3, 2, false, false, 4},
        {"battle, time is up", false, 3, 1, true, false, 4},
        {"back, goal adventure", false, 4, 1, false, false, 5},
        {"back, town attack", false, 4, 2, false, false, 1},
        {"back, none", false, 4, 0, false, false, 4},
        {"cooling down, town attack at once", false, 5, 2, false, false, 1},
        {"cooling down, siege at once", false, 5, 3, false, false, 2},
        {"cooling down, battle waits", false, 5, 1, false, false, 5},
        {"cooled down, battle is free", false, 5, 1, false, true, 0},
        {"together, battle", false, 6, 1, false, false, 6},
        {"together, type changed", false, 6, 0, false, false, 4},
    };
    for (const Case& c : cases) {
        // Everything the update reads here is set again for each row, since the row before may
        // have changed the state and started or stopped timers.
        startRaid(c.raiding);
        actor->adventureState = c.state;
        holdType(actor, c.type);
        setTimer(actor->adventureTimer, c.adventureDone);
        setTimer(actor->adventureCooldownTimer, c.cooldownDone);
        // Kept running so that no row sets off the simulated battle pass and the result depends on
        // the transition alone.
        setTimer(actor->simulatedBattleTimer, false);
        actor->updateAdventure(0.0f);
        EXPECT_EQ(actor->adventureState, c.expected) << c.name;
    }
    startRaid(false);
}

TEST_F(CovenantAdventureTest, EndingBringsThePartyHomeAndOnlyNewLevelsWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 3));
    // Both rounds use the same crew, so the state, party flags and timers are set up again inside
    // the loop. The hero is already home in the second round, which leaves the first to prove the
    // move.
    for (const bool newLevels : {false, true}) {
        Recruit& hero = *actor->recruits[0];
        Recruit& idle = *actor->recruits[2];
        hero.inParty = true;
        hero.setAdventureLevel(1);
        const int heroLevel = hero.adventureLevel;
        idle.inParty = false;
        // A leader is set by hand so that the later null check proves endAdventure cleared it,
        // even for a recruit outside the party.
        idle.getActor()->setLeader(hero.getActor());
        const Position idlePlace = idle.getActor()->getPosition();
        actor->hasAdventureGoal = true;
        actor->adventureState = 3;
        // Both timers must be running here, or finding them inactive afterwards would prove
        // nothing.
        setTimer(actor->adventureTimer, false);
        setTimer(actor->simulatedBattleTimer, false);

        actor->endAdventure(newLevels);
        EXPECT_EQ(actor->adventureState, 4);
        EXPECT_FALSE(actor->hasAdventureGoal);
        EXPECT_FALSE(actor->adventureTimer.isActive());
        EXPECT_FALSE(actor->simulatedBattleTimer.isActive());
        EXPECT_TRUE(actor->adventureCooldownTimer.isActive());
        EXPECT_FALSE(hero.inParty);
        // The hero was hired at (120, 120) and the home is at (40, 40), 80 units off on each axis,
        // so it cannot pass this check without having been moved.
        EXPECT_TRUE(hero.getActor()->getPosition().isWithinSquare(actor->position, 50.0f))
            << "the party member is brought home";
        // When new levels are asked for, the resulting level is left unchecked.
        if (!newLevels) {
            EXPECT_EQ(hero.adventureLevel, heroLevel) << "no new level without giveNewLevels";
        }
        EXPECT_EQ(idle.getActor()->getLeader(false), nullptr);
        EXPECT_EQ(idle.getActor()->getPosition().level, idlePlace.level) << "outside the party nobody moves";
        EXPECT_TRUE(idle.getActor()->getPosition().isWithinSquare(idlePlace, 0.5f));
    }
}

TEST_F(CovenantAdventureTest, AnOpenTownAttackEndsABattleAdventureWithoutNewLevels)
{
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 2));
    Recruit& hero = *actor->recruits[0];
    hero.inParty = true;
    hero.setAdventureLevel(1);
    const int level = hero.adventureLevel;
    // With type 1 held and the adventure timer running, state 3 would stay 3. The open town
    // attack, met when the battle pass comes due, is what ends the adventure.
    addQuest(QuestTypeTownAttack);
    actor->adventureState = 3;
    holdType(actor, 1);
    setTimer(actor->adventureTimer, false);
    setTimer(actor->simulatedBattleTimer, true);

    actor->updateAdventure(0.0f);
    EXPECT_EQ(actor->adventureState, 4);
    EXPECT_EQ(hero.adventureLevel, level);
    EXPECT_FALSE(hero.inParty);
    EXPECT_FALSE(actor->simulatedBattleTimer.isActive()) << "the pass is not planned again";
}

TEST_F(CovenantAdventureTest, WithoutATownAttackThePassPlansTheNext)
{
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 1));
    actor->adventureState = 3;
    holdType(actor, 1);
    setTimer(actor->adventureTimer, false);
    // The range has to be in place before the pass plans again. setTimer then runs the timer out,
    // so finding it active and not done afterwards shows a new start rather than the old run.
    actor->simulatedBattleTimer.setTimeRange(100.0f, 0.0f);
    setTimer(actor->simulatedBattleTimer, true);
    actor->updateAdventure(0.0f);
    EXPECT_EQ(actor->adventureState, 3);
    EXPECT_TRUE(actor->simulatedBattleTimer.isActive());
    EXPECT_FALSE(actor->simulatedBattleTimer.isDone());
}

// A creature that notes the experience it is given, by kind.
class XpNotingActor : public Actor {
  public:
    // The kind is noted before the call is passed on, so the creature still gets its experience
    // and the caller the normal result.
    int awardKillExperience(int level, int kind, float amount) override
    {
        kinds.push_back(kind);
        return Actor::awardKillExperience(level, kind, amount);
    }
    // Grows with each award; tests clear it right before the call they measure.
    std::vector<int> kinds;
};

// The covenant's one recruit, in its party, with a noting creature on level.
XpNotingActor* hireNotingHero(ActorCovenant& covenant, Game& game, int level)
{
    // Stands in for hireCrew, which creates plain Actors that would not note their experience.
    covenant.recruits.clear();
    covenant.recruits.resize(1);
    auto* creature = new XpNotingActor;
    creature->setMonsterType(gGameRules->findMonsterType("MonsterMothDrifter"), 1, false);
    creature->setPosition(Position(level, Vector2(120.0f, 120.0f)));
    // A creature the table refuses still belongs to this function and is freed here. Callers must
    // check for null before using the recruit.
    if (game.getEntityTable().addEntity(creature) == -1) {
        delete creature;
        return nullptr;
    }
    covenant.addRecruit(creature);
    covenant.recruits[0]->inParty = true;
    covenant.recruits[0]->setAdventureLevel(1);
    return creature;
}

bool gotQuestXp(const XpNotingActor& creature)
{
    // Looks for kind 2 rather than for a non-empty list, because a simulated fight can also award
    // kill experience.
    return std::find(creature.kinds.begin(), creature.kinds.end(), 2) != creature.kinds.end();
}

// A party creature is left out only when it is awake on an activated level other than 0. Asleep,
// on a level not activated, or on level 0 it is simulated; outside the party it is not, even far
// from everyone.
TEST_F(CovenantAdventureTest, ThePassSimulatesOnlyPartyCreaturesFarFromPlayers)
{
    // Every pass gives quest experience (kind 2) to each creature it
    // simulates, and rolls no chest.
    def.questChancePerBattle = 1.0f;
    def.chestChancePerBattle = 0.0f;
    // With equal bounds the multiplier is fixed at 1, and with a quest chance of 1 a missing kind
    // 2 can only mean that the creature was skipped.
    def.questXpMultMin = def.questXpMultMax = 1.0f;
    struct Case {
        const char* name;
        int level;
        bool activated;
        bool awake;
        bool inParty;
        bool simulated;
    };
    const Case cases[] = {
        {"awake on an active level", 1, true, true, true, false},
        {"asleep on an active level", 1, true, false, true, true},
        {"awake on a level nobody is near", 1, false, true, true, true},
        {"awake on level 0", 0, true, true, true, true},
        {"outside the party", 2, false, false, false, false},
    };
    for (const Case& c : cases) {
        XpNotingActor* creature = hireNotingHero(*actor, game(), c.level);
        ASSERT_NE(creature, nullptr) << c.name;
        // hireNotingHero puts the recruit in the party, so the row's own value has to be written
        // after it.
        actor->recruits[0]->inParty = c.inParty;
        creature->active = c.awake;
        creature->kinds.clear();
        // Levels activated by an earlier row would otherwise still count in this one.
        game().getLevelState().activatedLevels.clear();
        if (c.activated)
            game().getLevelState().activatedLevels.push_back(c.level);

        actor->simulateAdventureBattles();
        EXPECT_EQ(gotQuestXp(*creature), c.simulated) << c.name;
        // Expected in the skipped rows too: a pass that simulates nobody must still plan the next,
        // or the passes would stop.
        EXPECT_TRUE(actor->simulatedBattleTimer.isActive()) << c.name << ": the next pass is planned";
    }
}

TEST_F(CovenantAdventureTest, ABattleWithoutAMonsterStillRollsQuestAndChests)
{
    SpawnSystem spawns;
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    def.questChancePerBattle = 1.0f;
    def.chestChancePerBattle = 0.0f;
    def.questXpMultMin = def.questXpMultMax = 1.0f;
    XpNotingActor* creature = hireNotingHero(*actor, game(), 1);
    ASSERT_NE(creature, nullptr);
    Recruit& hero = *actor->recruits[0];
    // An adventure level past the last one spawns nothing.
    hero.adventureLevel = gWorld->getNumLevels() + 5;
    // Checks the premise first: if this level could spawn a monster, the unchanged counts below
    // would mean nothing.
    ASSERT_EQ(spawns.createRandomMonsterForLevel(hero.adventureLevel, 0.0f, false, MonsterRarityNormal,
                                                 MonsterRarityBoss),
              nullptr);
    const int wins = hero.wins, losses = hero.losses;
    creature->kinds.clear();

    // Called directly first, while kinds is still empty, to show that the fight itself gives
    // nothing. The full pass afterwards adds the quest roll.
    EXPECT_TRUE(actor->simulateBattle(&hero)) << "no monster is no recruitment";
    EXPECT_EQ(hero.wins, wins);
    EXPECT_EQ(hero.losses, losses);
    EXPECT_TRUE(creature->kinds.empty()) << "no fight, no kill experience";
    actor->simulateAdventureBattles();
    EXPECT_TRUE(gotQuestXp(*creature)) << "the quest chance still rolled";
}

TEST_F(CovenantAdventureTest, ABattleOnALevelWithMonstersCountsTheFight)
{
    SpawnSystem spawns;
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 1));
    Recruit& hero = *actor->recruits[0];
    hero.inParty = true;
    int level = -1;
    for (int i = 1; i < gWorld->getNumLevels() && level < 0; ++i) {
        // The probe is not in the entity table, so the unique_ptr frees it. The search stops at
        // the first level from 1 upwards that yields a monster.
        std::unique_ptr<Actor> probe(
            spawns.createRandomMonsterForLevel(i, 0.0f, false, MonsterRarityNormal, MonsterRarityBoss));
        if (probe)
            level = i;
    }
    ASSERT_GE(level, 1) << "some level spawns monsters";
    hero.adventureLevel = level;
    // Counted after the hero is hired and the probes are made, so a difference at the end can only
    // come from the fights.
    const int entities = game().getEntityTable().countEntities();
    for (int fight = 0; fight < 5; ++fight) {
        const int wins = hero.wins, losses = hero.losses;
        EXPECT_TRUE(actor->simulateBattle(&hero));
        // The counts are streaks: a win clears the losses and a loss clears the wins. After two
        // wins, for example, a defeat gives 0 wins and 1 loss.
        const bool won = hero.wins == wins + 1 && hero.losses == 0;
        const bool lost = hero.losses == losses + 1 && hero.wins == 0;
        // A streak that moves the adventure level resets both counts.
        const bool moved = hero.wins == 0 && hero.losses == 0;
        EXPECT_TRUE(won || lost || moved) << "fight " << fight;
    }
    EXPECT_EQ(game().getEntityTable().countEntities(), entities)
        << "the monster and its loot never enter the world";
}

TEST_F(CovenantAdventureTest, AdventuringTogetherStopsOnlyInStateSixAndTheAskerStopsItsPartner)
{
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 1));
    ASSERT_NO_FATAL_FAILURE(hireCrew(other, 1));
    // Each covenant has to start on its own side; the partnership is two states and two indexes
    // that refer to each other.
    actor->startAdventureTogether(other);
    other->startAdventureTogether(actor);
    EXPECT_EQ(actor->adventureState, 6);
    EXPECT_EQ(actor->adventurePartnerIndex, other->covenantIndex);

    struct Case {
        const char* name;
        int state;
        // Chooses who is passed to stopAdventureTogether: actor itself or its partner. Asked by
        // itself, actor also stops the partner; asked by the partner, it ends only its own side,
        // so other keeps state 6 and its index.
        bool askSelf;
        int expectedState;
        int expectedPartnerState;
        int expectedIndex;
        int expectedPartnerIndex;
    };
    const Case cases[] = {
        {"outside state 6, asked by itself", 3, true, 3, 6, other->covenantIndex, actor->covenantIndex},
        {"outside state 6, asked by the partner", 5, false, 5, 6, other->covenantIndex, actor->covenantIndex},
        {"asked by the partner: only itself", 6, false, 4, 6, -1, actor->covenantIndex},
        {"asked by itself: both stop", 6, true, 4, 4, -1, -1},
    };
    for (const Case& c : cases) {
        // Both sides are joined again for each row, because a row that stops them leaves state 4
        // and index -1 behind.
        actor->adventureState = c.state;
        actor->adventurePartnerIndex = other->covenantIndex;
        other->adventureState = 6;
        other->adventurePartnerIndex = actor->covenantIndex;
        actor->stopAdventureTogether(c.askSelf ? static_cast<Covenant*>(actor) : other);
        EXPECT_EQ(actor->adventureState, c.expectedState) << c.name;
        EXPECT_EQ(other->adventureState, c.expectedPartnerState) << c.name;
        EXPECT_EQ(actor->adventurePartnerIndex, c.expectedIndex) << c.name;
        EXPECT_EQ(other->adventurePartnerIndex, c.expectedPartnerIndex) << c.name;
    }
}

TEST_F(CovenantAdventureTest, ASimulatedChestRollsOnlyWithSomeoneToOpenIt)
{
    SpawnSystem spawns; // outlives the chest; uninstalled by TearDown
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    std::unique_ptr<Chest> chest(spawns.createChest(1, gDatabase->findEntry("ChestBasic"), 5));
    ASSERT_NE(chest, nullptr);
    // A nearly certain loot chance keeps the roll below from giving nothing by bad luck.
    ASSERT_GT(chest->getLootChance(), 0.99f);

    EXPECT_EQ(actor->openSimulatedChest(nullptr, nullptr, 0), 0) << "no chest";
    // Without recruits there is no leader to fall back on, so a null entity leaves nobody to open
    // the chest. The crew hired next provides that leader, and the same call then rolls items.
    actor->recruits.clear();
    EXPECT_EQ(actor->openSimulatedChest(chest.get(), nullptr, 0), 0) << "no entity and no leader";

    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 1));
    const int rolled = actor->openSimulatedChest(chest.get(), nullptr, 0);
    EXPECT_GE(rolled, chest->getMinItems()) << "the leader opens it";
    EXPECT_LE(rolled, chest->getMaxItems());
}

// A computer-run covenant that destroys another opens the fallen one's reward
// chest at once: what its leader rolls ends in its stores or, sold, in its
// purse.
TEST_F(CovenantAdventureTest, ADestroyerOpensTheRewardChestAtOnce)
{
    SpawnSystem spawns; // uninstalled by TearDown
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 1));
    // The fallen covenant gets a level 20 home planet, placed where the destruction is reported
    // below.
    auto* home = new Actor;
    home->setStat(StatLevel, 20);
    home->setPosition(Position(1, Vector2(500.0f, 500.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(home), -1);
    home->setCovenantIndex(other->covenantIndex);
    other->homePlanet = home;
    // Its purse is emptied so that the gain measured at the end cannot be money taken from it.
    other->setStat(CovenantStatMoney, 0);
    // What it cannot store it sells.
    ScopedValue<float> sells(def.sellPercent, 1.0f);
    // Every item the covenant and its leader hold, their money, and what
    // the covenant knows (a technology item is learnt).
    auto holdings = [this] {
        // Items, technologies and money go into one sum because the loot may end up as any of
        // them. Two items stored and a third sold for 30 would raise it by 32.
        long long total = actor->getStat(CovenantStatMoney) + static_cast<long long>(actor->technologies.size());
        const Entity* leader = actor->getLeader();
        // The leader's entry is null when there is no leader; the group loop tests held first and
        // skips it.
        for (const InventoryBase* held : {static_cast<const InventoryBase*>(actor->inventory),
                                          static_cast<const InventoryBase*>(leader ? leader->getInventory() : nullptr)})
            for (int group = 0; held && group < held->getNumInventories(); ++group)
                total += held->countItems(group);
        if (leader)
            total += leader->getStat(StatMoney);
        return total;
    };
    const long long before = holdings();
    game().getWorldStory().onCovenantDestroyed(other, actor, Position(1, Vector2(500.0f, 500.0f)));
    // The loot is rolled, so the test can ask for growth but not for an exact amount.
    EXPECT_GT(holdings(), before);
}

TEST_F(CovenantAdventureTest, RecruitingNeverSucceedsButPointsTheQuestAtItsGiver)
{
    ASSERT_NO_FATAL_FAILURE(hireCrew(actor, 1));
    Actor* giver = addCreature(Position(1, Vector2(80.0f, 80.0f)));
    Quest request;
    // Set beforehand so that the calls can be told apart: the one without an entity must leave it
    // true, the one with a living giver must clear it.
    actor->questAccepted = true;
    EXPECT_FALSE(actor->tryRecruit(nullptr, true, &request));
    EXPECT_TRUE(actor->questAccepted) << "nothing happens without an entity";

    EXPECT_FALSE(actor->tryRecruit(giver, true, &request));
    EXPECT_EQ(actor->questTarget.get(), giver);
    EXPECT_FALSE(actor->questAccepted);

    // The target must still be the giver after its health drops to 0, so the final check also
    // shows that a target's death alone does not clear it.
    giver->setHealth(0);
    Actor* someone = addCreature(Position(1, Vector2(90.0f, 80.0f)));
    someone->setHealth(0);
    EXPECT_FALSE(actor->tryRecruit(someone, false, &request));
    EXPECT_EQ(actor->questTarget.get(), giver) << "a dead entity changes nothing";
}

TEST_F(CovenantAdventureTest, EveryPlanetOfTheLevelMustBeKnown)
{
    // Levels count from 0, so this is the last one. It is scanned first, and the expectation for a
    // level without planets applies only if none is found.
    const int empty = gWorld->getNumLevels() - 1;
    Array<int> numbers;
    game().getEntityTable().getEntityNumbersOnLevel(empty, numbers);
    bool hasPlanet = false;
    for (int number : numbers)
        if (const Entity* entity = game().getEntityTable().getEntity(number))
            hasPlanet = hasPlanet || entity->isPlanet();
    if (!hasPlanet) {
        EXPECT_TRUE(actor->knowsAllPlanetsOnLevel(empty)) << "a level without planets";
    }

    auto* planet = new Actor;
    planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
    planet->setPosition(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
    ASSERT_TRUE(planet->isPlanet());
    // Forgets whatever was known before, so the planet just added to level 1 is certainly unknown.
    actor->planetKnowledge.clear();
    EXPECT_FALSE(actor->knowsAllPlanetsOnLevel(1));
    actor->onEntitySeen(planet, true);
    // Only this planet's entry is checked, since level 1 may hold others that the covenant has not
    // seen.
    EXPECT_NE(actor->findPlanetKnowledge(planet), nullptr);
}

} // namespace
