// The world's quest-driven events: the frame's timers, the starting quests,
// karma, what an actor's death sets off and a freighter's delivery.
#include <gtest/gtest.h>

#include <string>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_events_test {

namespace {

// QuestTestStart is the only definition random quests draw; several of it
// may be open at once.
const char* const questEntries = R"(
QuestTestStart
{
    Type                     Quest
    RandomQuestChance        1
    DuplicatesAllowed        1
}
BaseQuestTownDestroyed
{
    Type                     Quest
}
QuestTestKarma
{
    Type                     Quest
}
QuestRescueContainment
{
    Type                     Quest
}
QuestRescueEngine
{
    Type                     Quest
}
QuestRescueLifeSupport
{
    Type                     Quest
}
QuestRescuePowerPlant
{
    Type                     Quest
}
QuestRescueDisabled
{
    Type                     Quest
}
QuestTestNeeded
{
    Type                     Quest
    QuestType                NeededItem
    CanCovenantSolve         1
}
QuestTestNeededPlayersOnly
{
    Type                     Quest
    QuestType                NeededItem
}
)";

// A quest that counts its frames.
class CountingQuest : public Quest {
  public:
    // The base update isn't called, so a frame raises the counter and does nothing else to the
    // quest.
    void update(float) override { ++updates; }
    int updates = 0;
};

// A player whose experience gains count (the test player's gain nothing).
class GainingPlayer : public TestPlayer {
  public:
    // The base still records the award in experienceAwards, where the tests look it up. Its result
    // is replaced by a fixed gain of 10.
    int awardKillExperience(int level, int kind, float amount) override
    {
        TestPlayer::awardKillExperience(level, kind, amount);
        return 10;
    }
};

// Several tests run a table of cases and call restart() for each. The Game and its settings stay
// while the world is new, so players, covenants and planets have to be added again after every
// restart.
class QuestEventsTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-events", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // The tests place creatures on levels 1 and 2, so there must be at least three levels,
        // counting the town as level 0.
        ASSERT_GT(gWorld->getNumLevels(), 2) << "the test world has levels beyond the town";
        // Set here so that the creation of random quests doesn't depend on the settings that came
        // with the pack.
        settingsOf(game()).createQuestTries = 5;
        settingsOf(game()).easyQuestLevelDiff = 0;
        settingsOf(game()).hardQuestLevelDiff = 0;
        settingsOf(game()).minLevelForHardQuests = 1000;
    }

    // An unknown name is reported but null is still returned, because gtest's fatal assertions
    // can't be used in a function that returns a value.
    DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    TestPlayer* addPlayer(int level = 0) { return world.addPlayer(Position(level, Vector2(10, 10)), 2); }
    Covenant* addCovenant(float power)
    {
        auto* covenant = new Covenant;
        // Power is stored as a whole number, so a fraction would be cut off; the tests pass whole
        // values such as 5.0.
        covenant->setPower(CovenantPowerHouse, static_cast<int>(power));
        world.addCovenant(covenant);
        // The name contains the covenant's index, so it is given after the covenant has joined the
        // world.
        covenant->name = formatString("Covenant%d", covenant->covenantIndex);
        return covenant;
    }
    // A creature stands for the planet: a quest's giver is one.
    Entity* addPlanet(Covenant* owner)
    {
        auto* planet = new Actor;
        planet->setPosition(Position(1, Vector2(300, 300)));
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        // Ownership is recorded in the covenant's list alone; the actor's own covenant index isn't
        // set. The owner must not be null.
        owner->planets.push_back(planet);
        return planet;
    }
    // A creature that died at position (its health is gone).
    Actor* addDead(const Position& position, Covenant* covenant = nullptr)
    {
        // The actor is already without health when it enters the table, and processDeath isn't
        // called. Tests pass it to onActorKilled themselves and so choose the killer.
        auto* actor = new Actor;
        actor->setMaxHealth(10);
        actor->setHealth(0);
        actor->setPosition(position);
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        if (covenant)
            actor->setCovenantIndex(covenant->covenantIndex);
        return actor;
    }
    Actor* addMonster(const Position& position, Covenant* covenant = nullptr)
    {
        // Built like a dead one and then given health, so that the living and the dead differ in
        // nothing else.
        Actor* actor = addDead(position, covenant);
        actor->setHealth(10);
        return actor;
    }
    int countQuests(const char* name = nullptr)
    {
        int count = 0;
        // The list can have empty slots, which are skipped. Without a name every quest counts,
        // whatever its definition.
        for (const Quest* quest : game().getQuestBoard().quests)
            if (quest && (!name || quest->definitionEntry == entry(name)))
                ++count;
        return count;
    }
    int countLines(const Player* player, const std::string& key)
    {
        int count = 0;
        // Looks for the message key behind its $$ mark. A line counts once however often it has
        // the key, and a longer key that starts with the same letters counts too.
        for (const String& line : world.connection.linesOf(player))
            count += line.find("$$" + key) != String::npos ? 1 : 0;
        return count;
    }
    // A new world on the same Game, ready like the first.
    void restart()
    {
        // The level data is resized for the new world before the world is marked ready. Pointers
        // taken from the old world must not be used after this.
        world.reset();
        game().resizeLevelData();
        game().getWorldState().worldReady = true;
    }
    Game& game() { return world.game(); }

    ServerTestWorld world;
};

TEST_F(QuestEventsTest, NothingHappensWithoutAPlayerOrInAOneSystemWorld)
{
    ScopedValue<bool> randomStart(gWorld->allowRandomStartingQuests, true);
    // Put on the board by hand, this quest shows by its counter whether the board's quests were
    // updated in a frame.
    auto* quest = new CountingQuest;
    game().getQuestBoard().addQuest(quest, nullptr);
    game().getQuestBoard().startingQuestsPending = true;
    // Every chance is 1 and each timer below is started with no time left, so all events are due
    // at once. If nothing happens, it is because the story is held back and not because of luck or
    // waiting.
    settingsOf(game()).questChances.assign(settingsOf(game()).questChances.size(), 1.0f);
    for (Timer* timer :
         {&game().getQuestBoard().newQuestTimer, &game().getQuestBoard().newLeadershipQuestTimer,
          &game().getQuestBoard().newEventTimer})
        timer->start(0.0f);

    game().getWorldStory().updateQuestEvents(1.0f);
    // The one quest is the counting quest added above.
    EXPECT_EQ(countQuests(), 1) << "no starting, random or town quest without a player";
    EXPECT_TRUE(game().getQuestBoard().startingQuestsPending);
    EXPECT_EQ(quest->updates, 0);

    addPlayer();
    {
        // The opening screen's one-system world tells no story either.
        ScopedValue<bool> oneSystem(game().getWorldState().oneSystemWorld, true);
        game().getWorldStory().updateQuestEvents(1.0f);
        EXPECT_TRUE(game().getQuestBoard().startingQuestsPending);
        EXPECT_EQ(quest->updates, 0);
    }
    // The third call is the first with both a player and a full world. The starting quests come
    // now, and the counter reaches 1 because the two calls before didn't touch it.
    game().getWorldStory().updateQuestEvents(1.0f);
    EXPECT_FALSE(game().getQuestBoard().startingQuestsPending);
    EXPECT_GT(countQuests(), 1);
    EXPECT_EQ(quest->updates, 1);
    // A timer that had merely run out would be done, so being active and not done shows that it
    // was started again.
    EXPECT_TRUE(game().getQuestBoard().newQuestTimer.isActive() &&
                !game().getQuestBoard().newQuestTimer.isDone())
        << "the quest timer restarts";
}

TEST_F(QuestEventsTest, ATownOfTwoNpcsStartsWithItsRebuildingOnly)
{
    ScopedValue<bool> randomStart(gWorld->allowRandomStartingQuests, true);
    struct Case {
        int npcs;
        bool rebuildingOnly;
    } cases[] = {{0, true}, {2, true}, {3, false}};
    // Two and three NPCs are the two sides of the limit; an empty town is the extreme case.
    for (const Case& c : cases) {
        restart();
        addPlayer();
        // The town has three slots in every case, so the cases differ in how many are filled and
        // not in the size of the town.
        world.setTownSlots({"Warmaster", "Apothecary", "Steward"});
        for (int slot = 0; slot < c.npcs; ++slot)
            world.addTownNpc(slot, NpcTypeNormal, Position(0, Vector2(100.0f + 50.0f * slot, 100.0f)));
        game().getQuestBoard().startingQuestsPending = true;
        game().getWorldStory().createStartingQuests();
        EXPECT_FALSE(game().getQuestBoard().startingQuestsPending) << c.npcs;
        if (c.rebuildingOnly) {
            EXPECT_EQ(countQuests(), 1) << c.npcs;
            EXPECT_EQ(countQuests("BaseQuestTownDestroyed"), 1) << c.npcs;
        } else {
            EXPECT_EQ(countQuests("BaseQuestTownDestroyed"), 0) << c.npcs;
            // The number of random quests isn't fixed, so a lower bound is checked. More than one
            // can be open because the entry allows duplicates.
            EXPECT_GE(countQuests("QuestTestStart"), 2) << c.npcs << ": the world's random starting quests";
        }
    }
}

TEST_F(QuestEventsTest, ACovenantThatGivesNoQuestStartsWithoutOneAfterItsTries)
{
    ScopedValue<bool> randomStart(gWorld->allowRandomStartingQuests, true);
    ScopedValue<bool> each(gGameRules->eachCovenantStartsWithAQuest, true);
    addPlayer();
    world.setTownSlots({"Warmaster", "Apothecary", "Steward"});
    // Three NPCs are enough to get past the start that has the rebuilding quest alone.
    for (int slot = 0; slot < 3; ++slot)
        world.addTownNpc(slot, NpcTypeNormal, Position(0, Vector2(100.0f + 50.0f * slot, 100.0f)));
    Covenant* covenant = addCovenant(10.0f);
    // The tries are limited, so the search for a quest ends even though no draw can succeed here.
    settingsOf(game()).startingQuestTriesPerCovenant = 3;
    game().getQuestBoard().startingQuestsPending = true;
    // No random quest has a giver, so none is ever the covenant's.
    game().getWorldStory().createStartingQuests();
    EXPECT_FALSE(game().getQuestBoard().startingQuestsPending);
    // The line is expected once for the covenant, not once for each of its three tries.
    EXPECT_EQ(world.log().countContaining(covenant->name + " starts without a quest"), 1);
}

TEST_F(QuestEventsTest, KarmaChanceRisesFromTheMinimumAtAveragePower)
{
    // The strongest covenant is measured against the average power, and 1.5 times the average is
    // the cap. With 5 and 5 the average is 5 and the strongest is just at it, so the chance is the
    // minimum. With 3 and 1 the average is 2 and 3 is exactly the cap, so the chance is the
    // maximum.
    ScopedValue<float> negativeMult(gGameRules->karmaNegativeMaxPowerMult, 1.5f);
    // Certain at the average, never at the cap.
    ScopedValue<float> negativeMin(gGameRules->karmaNegativeMinChance, 1.0f);
    // The maximum is set below the minimum on purpose: 1 at the average and 0 at the cap make both
    // cases certain.
    ScopedValue<float> negativeMax(gGameRules->karmaNegativeMaxChance, 0.0f);
    // Both positive chances are 0, so that no quest of the other kind can disturb the count.
    ScopedValue<float> positiveMin(gGameRules->karmaPositiveMinChance, 0.0f);
    ScopedValue<float> positiveMax(gGameRules->karmaPositiveMaxChance, 0.0f);
    ScopedValue<Array<String>> names(gGameRules->karmaNegativeQuestName, Array<String>{"QuestTestKarma"});
    ScopedValue<Array<float>> weights(gGameRules->karmaNegativeQuestChance, Array<float>{1.0f});
    struct Case {
        float strongest;
        float other;
        bool quest;
    } cases[] = {{5.0f, 5.0f, true}, {3.0f, 1.0f, false}};
    for (const Case& c : cases) {
        restart();
        addPlayer();
        Covenant* strong = addCovenant(c.strongest);
        Covenant* weak = addCovenant(c.other);
        Entity* strongPlanet = addPlanet(strong);
        addPlanet(weak);
        game().getWorldStory().updateKarmaQuests();
        // A fatal check, because the first quest is read below and wouldn't exist if the count
        // were wrong. The world is new, so the karma quest has the first slot.
        ASSERT_EQ(countQuests("QuestTestKarma"), c.quest ? 1 : 0) << c.strongest << " against " << c.other;
        if (c.quest) {
            EXPECT_EQ(game().getQuestBoard().quests[0]->giver.get(), strongPlanet)
                << "the quest is given against the strongest";
        }
    }

    // A single surviving covenant has nobody to be measured against.
    restart();
    addPlayer();
    // At the average the chance is still 1, so a missing quest here is due to the missing rival.
    addPlanet(addCovenant(5.0f));
    game().getWorldStory().updateKarmaQuests();
    EXPECT_EQ(countQuests(), 0);
}

TEST_F(QuestEventsTest, ALostFreighterLeavesRescueWorkUnlessPlayersShotItDown)
{
    // A derelict never comes and a rescue is certain, so the killer and the crew alone decide the
    // outcome.
    ScopedValue<float> derelict(gGameRules->freighterDestroyedDerelictChance, 0.0f);
    ScopedValue<float> rescue(gGameRules->freighterDestroyedRescueChance, 1.0f);
    enum Killer { ByPlayer, ByMonster, ByMonsterWithCrewNear };
    struct Case {
        Killer killer;
        int rescues;
    } cases[] = {{ByPlayer, 0}, {ByMonster, 1}, {ByMonsterWithCrewNear, 0}};
    for (const Case& c : cases) {
        restart();
        TestPlayer* player = addPlayer();
        Covenant* covenant = addCovenant(1.0f);
        const Position wreck(1, Vector2(200, 200));
        // The freighter lies at x 200. A monster that kills it stands 20 units away, and the crew
        // member, when there is one, 150 units away on the same level.
        Actor* freighter = addDead(wreck, covenant);
        freighter->setCovenantRole(CovenantShipRoleFoodFreighter);
        Entity* killer = player;
        if (c.killer != ByPlayer)
            killer = addMonster(Position(1, Vector2(220, 200)));
        // A living member of the freighter's own covenant close to the wreck makes rescue work for
        // players needless.
        if (c.killer == ByMonsterWithCrewNear)
            addMonster(Position(1, Vector2(350, 200)), covenant);
        game().getWorldStory().onActorKilled(freighter, killer);
        int rescues = 0;
        for (const Quest* quest : game().getQuestBoard().quests)
            if (quest && quest->subject.get() == freighter)
                ++rescues;
        // The first count takes the quests about this freighter and the second takes all of them.
        // Being equal, they show that the death caused no other quest.
        EXPECT_EQ(rescues, c.rescues) << static_cast<int>(c.killer);
        EXPECT_EQ(countQuests(), c.rescues) << static_cast<int>(c.killer);
    }
}

TEST_F(QuestEventsTest, APlayerShootingDownACivilianShipEarnsTheCivilianLegend)
{
    CovenantDefinition definition;
    // The two values differ in sign and size, so the change in legend tells which of them was
    // used.
    definition.legendChangeCovenantMemberKilled = 2.0f;
    definition.legendChangeCovenantMemberKilledCivilian = -5.0f;
    // With both chances at 0 a lost freighter leaves nothing behind, and the legend is the one
    // effect looked at.
    ScopedValue<float> derelict(gGameRules->freighterDestroyedDerelictChance, 0.0f);
    ScopedValue<float> rescue(gGameRules->freighterDestroyedRescueChance, 0.0f);
    struct Case {
        const char* name;
        int role;
        float legend;
    } cases[] = {
        {"an attack ship", CovenantShipRoleAttackShip, 2.0f},
        {"a planet guard", CovenantShipRolePlanetGuard, 2.0f},
        {"a colony ship", CovenantShipRoleColonyShip, -5.0f},
        {"a food freighter", CovenantShipRoleFoodFreighter, -5.0f},
        {"a cruise liner", CovenantShipRoleCruiseLiner, -5.0f},
        {"a diplomat ship", CovenantShipRoleDiplomatShip, -5.0f},
        {"a beacon fleet ship", CovenantShipRoleBeaconFleetShip, 2.0f},
    };
    for (const Case& c : cases) {
        restart();
        TestPlayer* player = addPlayer();
        Covenant* covenant = addCovenant(1.0f);
        covenant->definition = &definition;
        Actor* ship = addDead(Position(1, Vector2(200, 200)), covenant);
        ship->setCovenantRole(c.role);
        // The Game is kept across the cases, so the change is compared and not the total.
        const float before = game().getVictory().legendPoints;
        game().getWorldStory().onActorKilled(ship, player);
        EXPECT_FLOAT_EQ(game().getVictory().legendPoints - before, c.legend) << c.name;
        // The definition is a local of this test while the covenant lives on in the world, so the
        // link is cut before the definition goes.
        covenant->definition = nullptr;
    }
}

TEST_F(QuestEventsTest, AClearedLevelIsAnnouncedOnce)
{
    auto* player = new GainingPlayer;
    player->setPosition(Position(0, Vector2(10, 10)));
    // This player is added by hand, because addPlayer() creates a plain TestPlayer.
    ASSERT_NE(game().getEntityTable().addEntity(player), -1);
    const int level = 2;
    GameLevelData& data = game().getLevelState().levelData[level];
    // The loop below reads the number of blocks, so the sets have to be prepared before it.
    data.initBlockSets();
    // A level counts as cleared when nothing more is to come, so every block is marked as already
    // spawned.
    for (int block = 0; block < static_cast<int>(data.spawnedBlocks.size()); ++block)
        data.markBlockSpawned(block, game().getClock().getGameTime());

    // Both monsters die on a level that is already empty. The first death announces it and the
    // second must not do so again.
    game().getWorldStory().onActorKilled(addDead(Position(level, Vector2(50, 50))), player);
    game().getWorldStory().onActorKilled(addDead(Position(level, Vector2(60, 50))), player);
    EXPECT_EQ(countLines(player, "LevelCleared"), 1);
    for (const String& line : world.connection.linesOf(player)) {
        if (line.find("$$LevelCleared") != String::npos) {
            EXPECT_EQ(line.compare(0, 6, "msg 2 "), 0) << "shown large: " << line;
        }
    }
    EXPECT_TRUE(game().getLevelState().isLevelCleared(level));
    // The first award is read next, so an empty list has to stop the test here.
    ASSERT_FALSE(player->experienceAwards.empty());
    EXPECT_EQ(player->experienceAwards[0].kind, 7);
    EXPECT_EQ(player->experienceAwards[0].level, gWorld->getLevelMonsterLevel(level));
}

TEST_F(QuestEventsTest, AMonsterGrowsBackWhereItLivedUnlessItWasAQuestMonster)
{
    // The two times are ten times apart, so the timer shows which of them was taken.
    ScopedValue<float> normal(gGameRules->monsterRespawnTime, 100.0f);
    ScopedValue<float> byPlayer(gGameRules->monsterRespawnTimePlayerKilled, 1000.0f);
    TestPlayer* player = addPlayer();
    struct Case {
        bool questMonster;
        bool killedByPlayer;
        int respawns;
        float time;
    } cases[] = {{false, true, 1, 1000.0f}, {false, false, 1, 100.0f}, {true, true, 0, 0.0f}};
    const int level = 1;
    for (const Case& c : cases) {
        // The world isn't restarted between these cases, so the entries of the case before are
        // removed by hand.
        game().getLevelState().levelData[level].respawnList.clear();
        Actor* dead = addDead(Position(level, Vector2(500, 500)));
        dead->questMonster = c.questMonster;
        game().getWorldStory().onActorKilled(dead, c.killedByPlayer ? player : nullptr);
        const auto& respawns = game().getLevelState().levelData[level].respawnList;
        // The third case expects an empty list and stops after this check, since an empty list has
        // no first entry to read.
        ASSERT_EQ(static_cast<int>(respawns.size()), c.respawns) << c.questMonster << c.killedByPlayer;
        if (c.respawns == 0)
            continue;
        // The timer may differ from the rule's time by about 5 percent: 1000 may be off by 50 and
        // 100 by 5, which can't confuse the two.
        EXPECT_NEAR(respawns.front().respawnTimer.getTotalTime(), c.time, c.time * 0.05f + 0.01f);
        EXPECT_EQ(respawns.front().position.level, level);
    }
}

// Notes the threats killed near its members.
class WitnessCovenant : public Covenant {
  public:
    // Only records the call and doesn't pass it to the base, so the covenant doesn't react to the
    // threat.
    void onNearbyEnemy(Entity* monster, Entity* killer, Entity* protectedEntity) override
    {
        heard.push_back({monster, killer, protectedEntity});
    }
    struct Heard {
        Entity* monster;
        Entity* killer;
        Entity* saved;
    };
    std::vector<Heard> heard;
};

TEST_F(QuestEventsTest, ACovenantHearsOfAThreatKilledNearItsMember)
{
    // With a reach of 0 the two members would stand in the same place, and the test would show
    // nothing.
    ASSERT_GT(gGameRules->maxDistanceThreateningMonster, 0.0f);
    TestPlayer* player = addPlayer();
    auto* covenant = new WitnessCovenant;
    world.addCovenant(covenant);
    const Position where(1, Vector2(500, 500));
    const float reach = gGameRules->maxDistanceThreateningMonster;
    // One member stands at half the reach and the next at three times the reach, well away from
    // the limit itself.
    Actor* near = addMonster(where + Vector2(reach * 0.5f, 0.0f), covenant);
    addMonster(where + Vector2(reach * 3.0f, 0.0f), covenant);
    Actor* dead = addDead(where);

    game().getWorldStory().onActorKilled(dead, player);
    ASSERT_EQ(covenant->heard.size(), 1u) << "only the member within reach";
    EXPECT_EQ(covenant->heard[0].monster, dead);
    EXPECT_EQ(covenant->heard[0].killer, player);
    EXPECT_EQ(covenant->heard[0].saved, near);
}

TEST_F(QuestEventsTest, AFreighterSolvesANeededItemQuestNoPlayerTookUp)
{
    struct Case {
        // The first two rows show that a quest nobody holds is solved even at chance 0, while a
        // held one depends on the chance. The last row's entry has no CanCovenantSolve, so even a
        // chance of 1 doesn't help.
        const char* definition;
        bool held;
        float chance;
        bool solved;
    } cases[] = {
        {"QuestTestNeeded", false, 0.0f, true},
        {"QuestTestNeeded", true, 0.0f, false},
        {"QuestTestNeeded", true, 1.0f, true},
        {"QuestTestNeededPlayersOnly", false, 1.0f, false},
    };
    for (const Case& c : cases) {
        restart();
        TestPlayer* player = addPlayer();
        // The players' own covenant, which never takes a quest over.
        Covenant* players = addCovenant(1.0f);
        players->playerControlled = true;
        player->setCovenantIndex(players->covenantIndex);
        Covenant* covenant = addCovenant(1.0f);
        // The planet belongs to a third covenant, so the one that delivers isn't the one that
        // asked.
        Entity* planet = addPlanet(addCovenant(1.0f));
        Quest* quest =
            game().getQuestBoard().createQuest(entry(c.definition), planet, nullptr, entry("QuestTestKarma"), false, nullptr);
        ASSERT_NE(quest, nullptr) << c.definition;
        // Noted before the delivery, because the quest may be gone from the board afterwards.
        const int index = quest->index;
        if (c.held) {
            ASSERT_TRUE(player->addQuest(index));
        }
        game().getWorldStory().deliverNeededItem(planet, covenant, c.chance);
        const Quest* copy = player->findQuestCopy(index);
        // Solved shows in one of two ways: the slot no longer has this quest, or the player's copy
        // has failed. The old pointer is compared and not followed, since its quest may be
        // deleted.
        const bool solved = game().getQuestBoard().getQuest(index) != quest || (copy && copy->failed);
        EXPECT_EQ(solved, c.solved) << c.definition << " held " << c.held << " chance " << c.chance;
        if (solved && copy) {
            EXPECT_EQ(copy->failReason, QuestFailSolvedByCovenant) << "the journal names the rival";
        }
        if (solved) {
            EXPECT_EQ(game().getQuestBoard().getQuest(index) == quest, c.held) << "a held quest stays listed";
        }
    }
}

TEST_F(QuestEventsTest, TheTownStartsWithTheNpcsItsSlotsAndChancesAllow)
{
    addPlayer();
    world.setTownSlots({"Steward", "VendorBasic", "Warmaster"});
    // No roll for a chance of 0; a chance that never comes up; a slot
    // without a place in the town.
    game().getTown().townNpcChances = {0.0f, 1.0e-9f, 1.0f};
    // A level of -1 means no place in the town, so this slot stays empty although its chance is 1.
    gWorld->npcPositions[2] = Position(-1, Vector2(0.0f, 0.0f));
    game().getTown().townNpcs.clear();

    game().getWorldStory().spawnStartingTownNpcs();
    // The list has an entry for every slot, also for the two that stay empty, so a slot number can
    // be used as the index.
    ASSERT_EQ(static_cast<int>(game().getTown().townNpcs.size()), 3);
    EXPECT_NE(game().getTown().getTownNpc(0), nullptr);
    EXPECT_EQ(game().getTown().getTownNpc(1), nullptr);
    EXPECT_EQ(game().getTown().getTownNpc(2), nullptr);
}

TEST_F(QuestEventsTest, ATownNpcsDeathIsAnnouncedOnce)
{
    TestPlayer* player = addPlayer();
    MonsterArchetype questGiver;
    questGiver.npc = true;
    questGiver.givesQuests = true;
    auto* npc = new TestNpc;
    npc->archetype = &questGiver;
    npc->npc = true;
    // The health is gone before the NPC enters the world, so processDeath() meets a creature that
    // is really dead.
    npc->setMaxHealth(10);
    npc->setHealth(0);
    npc->setPosition(Position(0, Vector2(100, 100)));
    ASSERT_NE(game().getEntityTable().addEntity(npc), -1);

    // The creature's own death handling reaches the world's.
    npc->processDeath();
    EXPECT_EQ(countLines(player, "XHasDied"), 1);
    // Quest code may announce it again; a handled death stays told once.
    game().getWorldStory().announceDeath(npc, nullptr, false);
    // The lines aren't cleared in between, so a count that is still 1 means the second call sent
    // nothing.
    EXPECT_EQ(countLines(player, "XHasDied"), 1);
}

} // namespace

}  // namespace quest_events_test
