// Quests that are world events: a covenant's or a planet's statistic, a
// planet's population, a guard breaking free, covenants ganging up on the
// leader and reinforcements, each with the news the players get of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RandomGenerator.h"
#include "server/covenants/ActorCovenant.h"

#include "QuestTestWorld.h"

namespace {

const int statIndex = CovenantStatPeople;

// Each event announces with the key TestEventNews so that a test can find
// its line among the players' lines.
const char* const entries = R"(
QuestTestStatDrop
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                CovenantStatChange
    CovenantStat             People
    StatMinChange            -5
    StatMaxChange            -5
    AnnounceText             TestEventNews
}
QuestTestStatOwnBase
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                CovenantStatChange
    CovenantStat             People
    StatMinPercentChange     0.5
    StatMaxPercentChange     0.5
    AnnounceText             TestEventNews
}
QuestTestStatHighBase
{
    Base                     QuestTestStatOwnBase
    UseStatHigh              1
}
QuestTestStatAverageBase
{
    Base                     QuestTestStatOwnBase
    UseStatAverage           1
}
QuestTestPopulationLoss
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                PopulationChange
    StatMinChange            -2
    StatMaxChange            -2
    AnnounceText             TestEventNews
}
QuestTestPopulationGrowth
{
    Base                     QuestTestPopulationLoss
    StatMinChange            3
    StatMaxChange            3
}
QuestTestPopulationOne
{
    Base                     QuestTestPopulationLoss
    StatMinChange            1
    StatMaxChange            1
}
QuestTestGuardFree
{
    Type                     Quest
    DuplicatesAllowed        1
    QuestType                GuardBreaksFree
}
QuestTestGangUp
{
    Type                     Quest
    DuplicatesAllowed        1
    PickRandomCovenantPlanet 1
    QuestType                GangUpOnLeader
    AnnounceText             TestEventNews
}
QuestTestReinforcements
{
    Type                     Quest
    DuplicatesAllowed        1
    PickRandomCovenantPlanet 1
    QuestType                Reinforcements
    MinCount                 2
    MaxCount                 2
    AnnounceText             TestEventNews
}
)";

class QuestInstantEventTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-instant-events", entries);
        // The covenants the world made for itself would take part in the
        // random picks and the rankings.
        for (int i = 0; i < game().getCovenants().size(); ++i)
            if (Covenant* covenant = game().getCovenants().getCovenant(i))
                covenant->destroyed = true;
        players = addCovenant();
        players->playerControlled = true;
        player = world.addPlayer(Position(0, Vector2(10.0f, 10.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(players->covenantIndex);
    }

    // The quest's event runs as the quest is set up for the giver entity.
    void runEvent(const char* name, Entity* giverEntity)
    {
        world.connection.clear();
        auto* quest = new Quest;
        quest->setUpForEntities(entry(name), 5, 7, game().getClock().getGameTime(), giverEntity, nullptr,
                                nullptr);
        EXPECT_FALSE(quest->refused) << name << ": an event never refuses its quest";
        delete quest;
    }
    // The players' lines that carry the events' news key.
    std::vector<String> news(const char* key = "TestEventNews")
    {
        std::vector<String> found;
        for (const String& line : world.connection.linesOf(player))
            if (line.find(key) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // A planet with room for people: its size comes with its monster type.
    Actor* peopledPlanet(Covenant* owner)
    {
        Actor* planet = addPlanet(owner);
        planet->monsterType = gGameRules->findMonsterType("PlanetTerranMedium");
        EXPECT_NE(planet->monsterType, nullptr);
        return planet;
    }
    Actor* planetWithPopulation(Covenant* owner, float population)
    {
        Actor* planet = peopledPlanet(owner);
        planet->setPopulation(population, false);
        return planet;
    }

    Covenant* players = nullptr;
    Player* player = nullptr;
};

TEST_F(QuestInstantEventTest, ACovenantStatisticStopsAtZeroAndTheNewsTellsWhatWasLost)
{
    players->setStat(statIndex, 3);
    // The giver's planet names the covenant; it is the players' own, so the
    // news is heard.
    runEvent("QuestTestStatDrop", addPlanet(players));
    EXPECT_EQ(players->getStat(statIndex), 0);
    ASSERT_EQ(news().size(), 1u);
    EXPECT_NE(news()[0].find("@@3@@"), std::string::npos) << news()[0];
    EXPECT_EQ(news()[0].find("@@5@@"), std::string::npos) << news()[0];
}

TEST_F(QuestInstantEventTest, AStatisticChangeTakesItsBaseFromTheChosenReading)
{
    struct Case {
        const char* name;
        int expected; // half of the base added to the giver's 10
    };
    const Case cases[] = {
        {"QuestTestStatOwnBase", 10 + 5},
        // The highest reading is the other covenant's 40.
        {"QuestTestStatHighBase", 10 + 20},
        // The average of 10 and 40 is 25; half of it rounds to 13.
        {"QuestTestStatAverageBase", 10 + 13},
    };
    Covenant* other = addCovenant();
    other->setStat(statIndex, 40);
    Actor* planet = addPlanet(players);
    for (const Case& c : cases) {
        players->setStat(statIndex, 10);
        runEvent(c.name, planet);
        EXPECT_EQ(players->getStat(statIndex), c.expected) << c.name;
    }
}

TEST_F(QuestInstantEventTest, APopulationLossKeepsTheLastPlanetOfItsCovenantAlive)
{
    struct Case {
        const char* name;
        float before;
        float after;
        bool heard;
    };
    const Case cases[] = {
        {"a planet of 1.0 keeps a quarter", 1.0f, 0.25f, true},
        // Below a quarter nothing is taken, and a change below 0.1 is not news.
        {"a planet of 0.2 keeps all", 0.2f, 0.2f, false},
    };
    for (const Case& c : cases) {
        Actor* planet = planetWithPopulation(players, c.before);
        ASSERT_NEAR(planet->getPopulation(), c.before, 0.001f) << c.name;
        ASSERT_EQ(players->getNumPlanets(), 1) << c.name;
        runEvent("QuestTestPopulationLoss", planet);
        EXPECT_NEAR(planet->getPopulation(), c.after, 0.001f) << c.name;
        EXPECT_EQ(news().size(), c.heard ? 1u : 0u) << c.name;
        planet->setCovenantIndex(-1);
    }
}

TEST_F(QuestInstantEventTest, PopulationGrowthStopsAtTheMaximumAndTellsItsShare)
{
    Actor* planet = peopledPlanet(players);
    const float most = planet->getMaxPopulation(players);
    ASSERT_GT(most, 2.0f) << "the terran planet has room for a test";
    struct Case {
        const char* name;
        const char* definition;
        float before;
        float after;
        const char* share; // the change and its share of the old population
    };
    const Case cases[] = {
        {"3.0 with 1.0 of room", "QuestTestPopulationGrowth", most - 1.0f, most, nullptr},
        // A planet without people: its growth is no share of anything.
        {"1.0 on an empty planet", "QuestTestPopulationOne", 0.0f, 1.0f, "@@1.0@@0.0%@@"},
    };
    for (const Case& c : cases) {
        planet->setPopulation(c.before, false);
        runEvent(c.definition, planet);
        EXPECT_NEAR(planet->getPopulation(), c.after, 0.002f) << c.name;
        ASSERT_EQ(news().size(), 1u) << c.name;
        String share = c.share ? String(c.share) : String();
        if (!c.share)
            share.setFormatted("@@1.0@@%.1f%%@@", 100.0f / (most - 1.0f));
        EXPECT_NE(news()[0].find(share), std::string::npos) << c.name << ": " << news()[0];
    }
}

TEST_F(QuestInstantEventTest, AGuardBreaksFreeWithThePossessiveOfItsCovenantsName)
{
    struct Case {
        const char* covenantName;
        const char* possessive;
    };
    const Case cases[] = {{"Wardens", "'@@"}, {"Vanguard", "'s@@"}};
    for (const Case& c : cases) {
        // The players' covenant is the only one the event may pick.
        players->name = c.covenantName;
        Actor* guards[Covenant::GuardCount] = {};
        for (int i = 0; i < Covenant::GuardCount; ++i) {
            guards[i] = addActor();
            players->guards[i] = guards[i];
        }
        runEvent("QuestTestGuardFree", nullptr);
        int left = 0;
        for (int i = 0; i < Covenant::GuardCount; ++i)
            left += players->getGuard(i) ? 1 : 0;
        EXPECT_EQ(left, Covenant::GuardCount - 1) << c.covenantName;
        const std::vector<String> lines = news("QuestAnnounceGuardBreaksFree");
        ASSERT_EQ(lines.size(), 1u) << c.covenantName;
        const String& line = lines[0];
        const size_t end = line.find("@@");
        ASSERT_NE(end, std::string::npos) << line;
        const String possessive(c.possessive);
        EXPECT_EQ(line.compare(end + 2 - possessive.size(), possessive.size(), possessive), 0) << line;
    }
}

TEST_F(QuestInstantEventTest, CovenantsGangUpOnTheLeaderOnlyWhenMoreThanOneStandsApart)
{
    struct Case {
        const char* name;
        bool friendsWithLeader; // the two others hold pacts with the leader
    };
    const Case cases[] = {{"everyone is the leader's friend", true}, {"two stand apart", false}};
    for (const Case& c : cases) {
        for (int i = 0; i < game().getCovenants().size(); ++i)
            game().getCovenants().getCovenant(i)->destroyed = true;
        Covenant* leader = addCovenant();
        Covenant* first = addCovenant();
        Covenant* second = addCovenant();
        for (int power = 0; power < CovenantPowerCount; ++power)
            leader->setPower(static_cast<CovenantPower>(power), 1000);
        ASSERT_EQ(game().getCovenantRelations().getStrongestCovenant(true), leader) << c.name;
        // The players are the leader's friends in both cases.
        players->setTreaty(leader->covenantIndex, CovenantTreatyNonAggressionPact);
        leader->setTreaty(players->covenantIndex, CovenantTreatyNonAggressionPact);
        for (Covenant* covenant : {first, second}) {
            // Met, and at peace or in a pact.
            const int treaty = c.friendsWithLeader ? CovenantTreatyNonAggressionPact : CovenantTreatyPeace;
            covenant->setTreaty(leader->covenantIndex, treaty);
            leader->setTreaty(covenant->covenantIndex, treaty);
            covenant->setRelation(leader->covenantIndex, 60.0f);
        }
        first->setRelation(second->covenantIndex, 50.0f);
        second->setRelation(first->covenantIndex, 50.0f);
        // The news is heard when a named covenant has met the players'.
        first->setTreaty(players->covenantIndex, CovenantTreatyPeace);
        players->setTreaty(first->covenantIndex, CovenantTreatyPeace);
        runEvent("QuestTestGangUp", addPlanet(first));

        const bool ganged = !c.friendsWithLeader;
        EXPECT_EQ(first->getTreaty(leader) == CovenantTreatyWar, ganged) << c.name;
        EXPECT_EQ(second->getTreaty(leader) == CovenantTreatyWar, ganged) << c.name;
        EXPECT_EQ(first->getTreaty(second) == CovenantTreatyAlliance, ganged) << c.name;
        EXPECT_EQ(news().size(), ganged ? 1u : 0u) << c.name;
        if (ganged) {
            EXPECT_LE(first->getRelation(leader->covenantIndex), 35.0f);
            EXPECT_GE(first->getRelation(second->covenantIndex), 85.0f);
            EXPECT_GE(second->getRelation(first->covenantIndex), 85.0f);
        }
    }
}

TEST_F(QuestInstantEventTest, ReinforcementsThatFitNowhereStopQuietly)
{
    // A computer covenant without a definition builds no ship anywhere.
    auto* covenant = new ActorCovenant;
    world.addCovenant(covenant);
    covenant->setTreaty(players->covenantIndex, CovenantTreatyPeace);
    players->setTreaty(covenant->covenantIndex, CovenantTreatyPeace);
    Actor* home = addPlanet(covenant);
    addPlanet(covenant);
    runEvent("QuestTestReinforcements", home);
    EXPECT_TRUE(news().empty());
}

} // namespace
