// The world's own operations tell its quests: colonising, a planet changing
// sides, a race split, a computer-run covenant learning of a planet, the
// win, a quest's ground trap going and a monster's kill each reach the quest
// they concern through the world, not through a test calling the quest.
#include <gtest/gtest.h>

#include <functional>

#include "rules/CovenantDefinition.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"

#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_relay_test {

namespace {

const char* const questEntries = R"(
RelayPlanetKnowledge
{
    Type                     Quest
    QuestType                PlanetKnowledge
}
RelayPlanetLeaves
{
    Type                     Quest
    QuestType                KillMonsters
    PlanetLeavesCovenantChance 0.5
}
RelayCovenantSplit
{
    Type                     Quest
    QuestType                KillMonsters
    CovenantSplitChance      0.5
}
RelayGameWin
{
    Type                     Quest
    QuestType                KillMonsters
    CompleteOnGameWin        1
}
RelayTraps
{
    Type                     Quest
    QuestType                Traps
}
RelayBoss
{
    Type                     Quest
    QuestType                Boss
}
)";

enum class Outcome { Open, Complete, Advanced, Obsolete, Failed, Tallied };

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Complete:
        return "complete";
    case Outcome::Advanced:
        return "advanced";
    case Outcome::Obsolete:
        return "obsolete";
    case Outcome::Failed:
        return "failed";
    case Outcome::Tallied:
        return "tallied";
    default:
        return "open";
    }
}

Outcome outcomeOf(const Quest& quest)
{
    if (quest.failed)
        return quest.obsolete ? Outcome::Obsolete : Outcome::Failed;
    if (quest.completed)
        return Outcome::Complete;
    if (quest.progress > 0)
        return Outcome::Advanced;
    return quest.counter > 0 ? Outcome::Tallied : Outcome::Open;
}

class QuestRelayTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-relays", questEntries);
        meravin = race("RaceMeravin");
        ASSERT_NE(meravin, nullptr) << "the shipped pack's race";
        savedRebels = meravin->rebelsVersion;
    }
    void TearDown() override
    {
        if (meravin)
            meravin->rebelsVersion = savedRebels;
    }

    // A fresh world with one player, who holds every quest placed so that
    // the world keeps a quest once it ends.
    void restart()
    {
        world.reset();
        player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)));
        ASSERT_NE(player, nullptr);
    }
    // A world quest of the entry in the list; nothing of its kind's start
    // runs, the case wires what it needs.
    Quest* place(const char* name)
    {
        Quest* quest = world.placeQuest(name, 2);
        EXPECT_TRUE(player->addQuest(quest->index));
        return quest;
    }

    static CovenantDefinition* race(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name, String(), DbTypeCovenant);
        return found ? gGameRules->findCovenantDefinition(found) : nullptr;
    }
    // A computer-run covenant of a shipped race; destroyed ones wait to be
    // woken by a race operation.
    template <class C = Covenant> C* addRace(const char* name, bool destroyed = false)
    {
        auto* covenant = new C;
        world.addCovenant(covenant);
        CovenantPlanets::setCovenantDefinition(*covenant, race(name));
        covenant->destroyed = destroyed;
        return covenant;
    }
    Actor* makePlanet(int level)
    {
        auto* planet = new Actor;
        planet->setMonsterType(gGameRules->findMonsterType("PlanetRocky"), 1, false);
        planet->setPosition(Position(level, Vector2(300.0f, 300.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        return planet;
    }
    Actor* colonised(Covenant* covenant, int level, bool home = false)
    {
        Actor* planet = makePlanet(level);
        EXPECT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, covenant, home));
        return planet;
    }

    TestPlayer* player = nullptr;
    CovenantDefinition* meravin = nullptr;
    String savedRebels;
};

} // namespace

TEST_F(QuestRelayTest, WorldOperationsReachTheQuestTheyConcern)
{
    struct Case {
        const char* name;
        const char* quest;
        // Wires the quest and runs the world's operation.
        std::function<void(Quest&)> event;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a covenant colonises the planet the quest wants news of", "RelayPlanetKnowledge",
         [&](Quest& q) {
             Actor* planet = makePlanet(2);
             q.npc2 = planet;
             ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, addRace("RaceMeravin"), false));
         },
         Outcome::Obsolete},
        {"a planet leaves its covenant for another", "RelayPlanetLeaves",
         [&](Quest&) {
             Covenant* owner = addRace("RaceMeravin");
             Covenant* taker = addRace("RaceOphiran");
             colonised(owner, 1, true);
             Actor* leaving = colonised(owner, 2);
             // The draw may fall on the owner itself: then nothing happens.
             for (int i = 0; i < 64 && leaving->getCovenant() == owner; ++i)
                 game().getCovenantPlanets().planetLeavesCovenant(leaving);
             ASSERT_EQ(leaving->getCovenant(), taker);
         },
         Outcome::Obsolete},
        {"a race splits in two", "RelayCovenantSplit",
         [&](Quest&) {
             meravin->rebelsVersion = "RaceOphiran";
             Covenant* parent = addRace("RaceMeravin");
             addRace("RaceMeravin", true);
             for (int level = 1; level <= 3; ++level)
                 colonised(parent, level);
             ASSERT_TRUE(game().getCovenantPlanets().splitRace(parent));
         },
         Outcome::Obsolete},
        {"the quest's giver covenant learns of the planet", "RelayPlanetKnowledge",
         [&](Quest& q) {
             auto* finder = addRace<ActorCovenant>("RaceMeravin");
             Actor* planet = makePlanet(3);
             q.npc2 = planet;
             q.giverCovenant = finder->covenantIndex;
             finder->onEntitySeen(planet);
         },
         Outcome::Obsolete},
        {"the world is won", "RelayGameWin", [&](Quest&) { game().getWorldStory().giveWinRewards(); },
         Outcome::Complete},
        {"the quest's ground trap is disarmed", "RelayTraps",
         [&](Quest& q) {
             auto* trap = new TrapGround;
             trap->setDatabaseEntry(entry("TrapGroundMine"));
             trap->setPosition(Position(1, Vector2(400.0f, 400.0f)));
             ASSERT_NE(game().getEntityTable().addEntity(trap), -1);
             trap->createTrap();
             trap->setQuestTrap(true);
             q.addEntity(trap);
             player->setStat(StatDisarmTrap, 100);
             ASSERT_TRUE(trap->getTrap()->tryDisarm(player));
             // The spent trap goes on the ground trap's next step.
             trap->think(0.1f);
         },
         Outcome::Advanced},
        {"the boss kills someone", "RelayBoss",
         [&](Quest& q) {
             Actor* boss = addActor();
             q.npc2 = boss;
             game().getWorldStory().onEntityKilled(addActor(), boss);
         },
         Outcome::Tallied},
    };

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        restart();
        Quest* quest = place(test.quest);
        const int index = quest->index;
        test.event(*quest);
        ASSERT_EQ(game().getQuestBoard().getQuest(index), quest) << "a held quest stays in the list";
        EXPECT_STREQ(outcomeName(outcomeOf(*quest)), outcomeName(test.outcome));
    }
}

}  // namespace quest_relay_test
