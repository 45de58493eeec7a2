// Covert operations: what they cost and who pays, the roll of the outcome,
// what each outcome changes and tells, and the victim that caught the
// culprit.
#include <algorithm>
#include <functional>
#include <string>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "DiplomacyTestWorld.h"
#include "HiddenQuestEntries.h"

namespace {

class CovertOperationTest : public DiplomacyTest {
  protected:
    // The three covenants come first because the planet and the meeting need their indexes.
    // Spreader acts as a hired agent, target owns the planet, and subject is the one rumours are
    // about.
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        spreader = addCovenant();
        target = addCovenant();
        subject = addCovenant();
        // A rumour is accepted only about a covenant the planet's owner has met, so without this
        // the rumour cases would be refused before any roll.
        meet(target, subject, CovenantTreatyPeace);
        planet = new Actor;
        planet->planetType = gGameRules->findPlanetType("PlanetTerran");
        planet->setPosition(Position(1, Vector2(400.0f, 400.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
        // Ownership makes target the victim of each operation on this planet.
        planet->setCovenantIndex(target->covenantIndex);
        // One price for all four kinds and all plannings, so that cost(), which asks for the
        // rumour price, holds for the other three operations too.
        for (int planning = 0; planning < RumorPlanningCount; ++planning) {
            gGameRules->rumorCostPerLevel[planning] = 10.0f;
            gGameRules->propagandaCostPerLevel[planning] = 10.0f;
            gGameRules->espionageCostPerLevel[planning] = 10.0f;
            gGameRules->sabotageCostPerLevel[planning] = 10.0f;
        }
        // The player, the agent and the players' covenant each have a purse of their own, so a
        // test can see which of them paid.
        player->setStat(StatMoney, 1000);
        spreader->setStat(CovenantStatMoney, 1000);
        players->setStat(CovenantStatMoney, 1000);
        // Drops whatever the setup itself sent, since several tests count every message from here
        // on.
        world.connection.clear();
    }

    // Every operation fails, and the weights pick how.
    void failWith(int failure)
    {
        // A chance of 0 sends every roll to the failure weights. The chosen type gets all the
        // weight there, and a type that matches none, such as -1, leaves all weights at 0.
        for (int planning = 0; planning < RumorPlanningCount; ++planning) {
            gGameRules->rumorChance[planning] = 0.0f;
            gGameRules->propagandaChance[planning] = 0.0f;
            gGameRules->espionageChance[planning] = 0.0f;
            gGameRules->sabotageChance[planning] = 0.0f;
        }
        for (float* weights : {gGameRules->rumorFailureChance, gGameRules->propagandaFailureChance,
                               gGameRules->espionageFailureChance, gGameRules->sabotageFailureChance})
            for (int type = 0; type < RumorFailureTypeCount; ++type)
                weights[type] = type == failure ? 1.0f : 0.0f;
    }
    void succeed()
    {
        // Leaves the failure weights alone, as a chance of 1 does not reach them.
        for (int planning = 0; planning < RumorPlanningCount; ++planning) {
            gGameRules->rumorChance[planning] = 1.0f;
            gGameRules->propagandaChance[planning] = 1.0f;
            gGameRules->espionageChance[planning] = 1.0f;
            gGameRules->sabotageChance[planning] = 1.0f;
        }
    }
    // Follows the target's level, like the charge it is compared with, and holds for well-crafted
    // operations only. Tests of a quick one ask the rules directly.
    int cost() const { return gGameRules->getRumorCost(RumorPlanningWellCrafted, target->level, true); }

    // The four planet operations with the player's covenant acting and
    // the player paying.
    struct Operation {
        // Lets a test run the four operations in one loop and know what to look for after each:
        // the message key of a complete failure and the note the victim records.
        const char* name;
        std::function<void(CovertOperationTest&)> run;
        const char* completeKey;
        // A format string that takes the culprit's covenant index. The rumour's note has an extra
        // last digit, 0 for a harmful rumour and 1 for a favourable one.
        const char* caughtNote;
    };
    // Static, so the entries capture nothing: each receives the fixture as an argument and reads
    // its planet and covenants only when it is run.
    static std::vector<Operation> operations()
    {
        return {
            {"rumour",
             [](CovertOperationTest& t) {
                 // The false makes this a harmful rumour, which matches the 0 that ends its
                 // expected note.
                 t.game().getCovenantRelations().performSpyRumor(t.players, t.player, t.planet,
                                                                 RumorPlanningWellCrafted, false,
                                                                 t.subject->covenantIndex, true);
             },
             "RumorCompleteFailure", "rumorCaught %d 0"},
            {"propaganda",
             [](CovertOperationTest& t) {
                 t.game().getCovenantRelations().performPropaganda(t.players, t.player, t.planet,
                                                                   RumorPlanningWellCrafted, true);
             },
             "PropagandaCompleteFailure", "propagandaCaught %d"},
            {"espionage",
             [](CovertOperationTest& t) {
                 t.game().getCovenantRelations().performEspionage(t.players, t.player, t.planet,
                                                                  RumorPlanningWellCrafted, true);
             },
             "EspionageCompleteFailure", "espionageCaught %d"},
            {"sabotage",
             [](CovertOperationTest& t) {
                 t.game().getCovenantRelations().performSabotage(t.players, t.player, t.planet,
                                                                 RumorPlanningWellCrafted, true);
             },
             "SabotageCompleteFailure", "sabotageCaught %d"},
        };
    }

    NoticeCovenant* spreader = nullptr;
    NoticeCovenant* target = nullptr;
    NoticeCovenant* subject = nullptr;
    Actor* planet = nullptr;
};

TEST_F(CovertOperationTest, AChanceOfZeroNeverSucceeds)
{
    meet(target, players, CovenantTreatyPeace);
    meet(subject, players, CovenantTreatyPeace);
    failWith(RumorFailureTypeComplete);
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        target->diplomacyNotes.clear();
        world.connection.clear();
        // One failure would prove little about a chance of 0, so each operation is repeated. The
        // notes and lines were cleared just above, which lets the counts be exact for each kind.
        const int runs = 20;
        for (int i = 0; i < runs; ++i)
            operation.run(*this);
        EXPECT_EQ(countHeard(operation.completeKey), runs);
        // The total equals the count of the failure key, so each run gave that one line and no
        // other.
        EXPECT_EQ(messages().size(), static_cast<size_t>(runs)) << "no success among them";
        EXPECT_EQ(static_cast<int>(target->diplomacyNotes.size()), runs);
        EXPECT_TRUE(target->has(formatString(operation.caughtNote, players->covenantIndex)));
    }
    // Failed operations cost as much as successful ones: four kinds, twenty runs each. The sum
    // only holds while 1000 covers all 80 runs, because an operation the player cannot pay for is
    // not charged at all.
    EXPECT_EQ(player->getStat(StatMoney), 1000 - 4 * 20 * cost());
}

TEST_F(CovertOperationTest, FailureWeightsOfZeroGivePartial)
{
    // No type has the number -1, so all the weights are 0 and the choice has to fall back on
    // partial failure.
    failWith(-1);
    // The limits of the relation change are read from the victim's definition, so the target needs
    // a real one here.
    target->definition =
        gGameRules->getCovenantDefinition(gGameRules->getCovenantDefinitionIndex("RaceMeravin"));
    ASSERT_NE(target->definition, nullptr);
    // With no player given, the spreader covenant acts for itself and pays from its own money.
    game().getCovenantRelations().performSpyRumor(spreader, nullptr, planet, RumorPlanningQuick, true,
                                                  subject->covenantIndex, true);
    // Partial failure means both halves happen: the rumour works as a success would, and the
    // culprit is named to the victim as well.
    ASSERT_EQ(target->relationChanges.size(), 1u) << "the effect applies";
    EXPECT_GE(target->relationChanges[0].amount, target->definition->relationChangeMinPositiveRumor);
    EXPECT_LE(target->relationChanges[0].amount, target->definition->relationChangeMaxPositiveRumor);
    EXPECT_EQ(target->relationChanges[0].toward, subject->covenantIndex);
    EXPECT_TRUE(target->relationChanges[0].improving);
    EXPECT_EQ(target->relationChanges[0].cause, 7);
    // The 1 at the end marks the rumour as favourable, unlike the harmful one in operations().
    EXPECT_TRUE(target->has(formatString("rumorCaught %d 1", spreader->covenantIndex)))
        << "and the culprit is caught";
    EXPECT_TRUE(heard("PositiveRumorPartialFailure"));
    EXPECT_EQ(spreader->getStat(CovenantStatMoney),
              1000 - gGameRules->getRumorCost(RumorPlanningQuick, target->level, true));
}

TEST_F(CovertOperationTest, BackfiresOfAPlanetOperationChangeAndSayNothing)
{
    // Nothing is cleared between the two types, because nothing may appear: a line or note from
    // the first would still be there to fail the second.
    for (int failure : {RumorFailureTypeUnknownBackfire, RumorFailureTypeCompleteBackfire}) {
        SCOPED_TRACE(failure);
        failWith(failure);
        for (const Operation& operation : operations())
            operation.run(*this);
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(world.connection.linesOf(player).empty()) << "not even privately";
        EXPECT_TRUE(target->diplomacyNotes.empty());
        EXPECT_TRUE(target->relationChanges.empty());
    }
    // Two types of backfire times four operations, each at full price although nothing came of
    // them.
    EXPECT_EQ(player->getStat(StatMoney), 1000 - 2 * 4 * cost()) << "the operations were paid for";
}

TEST_F(CovertOperationTest, AnUncaughtFailureIsTheSpreadersSecret)
{
    failWith(RumorFailureTypeNotCaught);
    for (const Operation& operation : operations())
        operation.run(*this);
    // Each kind of operation has its own key and reports once. Together with the total of four
    // below, this rules out extra lines.
    for (const char* key : {"RumorFailureNotCaught", "PropagandaFailureNotCaught",
                            "EspionageFailureNotCaught", "SabotageFailureNotCaught"})
        EXPECT_EQ(countHeard(key), 1) << key;
    EXPECT_EQ(messages().size(), 4u);
    // The prefix is the one the influence rumour test further down expects for the players' own
    // news, so none of the four lines goes out as anything else.
    for (const String& line : messages())
        EXPECT_EQ(line.compare(0, 6, "msg 2 "), 0) << line;
    // The victim records nothing, in contrast to a complete failure, where each run leaves it a
    // note.
    EXPECT_TRUE(target->diplomacyNotes.empty());
}

TEST_F(CovertOperationTest, APlanetQuestThatCannotBeMadeEndsUncaught)
{
    // Without the disorder and disaster quests the operations are paid for,
    // and end as if nobody had seen them.
    HiddenQuestEntries hidden({"QuestNeededItemUnrestUnlimitedDistance", "QuestNeededItemRiotUnlimitedDistance",
                               "QuestNeededItemRebellionUnlimitedDistance",
                               "QuestNeededItemRadiationLeakUnlimitedDistance",
                               "QuestNeededItemPowerGridFailureUnlimitedDistance",
                               "QuestNeededItemPoisonedWaterSupplyUnlimitedDistance",
                               "QuestNeededItemPoisonedFoodSupplyUnlimitedDistance"});
    // If one of these entries stayed visible, an operation could still make its quest and the test
    // would pass or fail by the draw.
    ASSERT_TRUE(hidden.allHidden());
    // The rolls must succeed here, so that the uncaught ending can only come from the quest that
    // could not be made.
    succeed();
    game().getCovenantRelations().performPropaganda(players, player, planet, RumorPlanningWellCrafted, true);
    game().getCovenantRelations().performSabotage(players, player, planet, RumorPlanningWellCrafted, true);
    EXPECT_EQ(countHeard("PropagandaFailureNotCaught"), 1);
    EXPECT_EQ(countHeard("SabotageFailureNotCaught"), 1);
    EXPECT_FALSE(heard("PropagandaSuccess"));
    EXPECT_EQ(player->getStat(StatMoney), 1000 - 2 * cost());
    // The fixture's quest keeps notes too, and an operation without effect must not reach it.
    EXPECT_TRUE(quest->diplomacyNotes.empty());
}

TEST_F(CovertOperationTest, StolenTechnologyGoesToTheSpreader)
{
    succeed();
    DatabaseEntry* technology = gDatabase->findEntry("RaceMeravin"); // any entry stands for one
    ASSERT_NE(technology, nullptr);
    // The target knows one technology at this point, so the one that can be stolen is certain and
    // the returned entry can be compared directly.
    target->learnTechnology(technology);
    EXPECT_EQ(
        game().getCovenantRelations().performEspionage(spreader, nullptr, planet, RumorPlanningQuick, true),
        technology);
    EXPECT_TRUE(spreader->knowsTechnology(technology));

    // A player's covenant finds it on the ground at the planet instead, as
    // a technology item of what was stolen.
    SpawnSystem spawns;
    // Clears the global pointer on every way out, including the early return of a failed ASSERT.
    // It is declared after spawns and so is destroyed before it, which means the pointer does not
    // outlive the object it points to.
    struct Uninstall {
        ~Uninstall() { setSpawnSystem(nullptr); }
    } uninstall;
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    ASSERT_TRUE(spawns.isLoaded());
    DatabaseEntry* blade = gDatabase->findEntry("WeaponDagger1");
    ASSERT_NE(blade, nullptr);
    // Forgets the first technology so that blade is the only thing left to steal, and an item
    // entry this time, since it is to lie on the ground.
    target->technologies.clear();
    target->learnTechnology(blade);
    EXPECT_EQ(
        game().getCovenantRelations().performEspionage(players, player, planet, RumorPlanningQuick, true),
        blade);
    // A covenant of players does not learn the technology by the theft itself. It only gets the
    // item, which is looked for next.
    EXPECT_FALSE(players->knowsTechnology(blade));
    Array<ItemGround*> found;
    // A dynamic_cast of a null pointer gives null, so empty slots drop out of the search without a
    // check of their own.
    for (const GameEntityData& slot : game().getEntityTable().getSlots())
        if (auto* ground = dynamic_cast<ItemGround*>(slot.entity))
            found.push_back(ground);
    ASSERT_EQ(found.size(), 1u);
    const ItemBase* dropped = found[0]->getItem();
    ASSERT_NE(dropped, nullptr);
    // Both halves matter: the kind says it is a technology and not the weapon itself, and the
    // source entry says which one was stolen.
    EXPECT_EQ(dropped->itemType, ItemTypeTechnology);
    EXPECT_EQ(dropped->sourceEntry, blade);
    // Only the level is compared, so the item may land some way from the planet itself.
    EXPECT_EQ(found[0]->getPosition().level, planet->getPosition().level);
    game().getEntityTable().removeEntity(found[0], true);

    // Nothing to steal: the private message, nothing returned.
    world.connection.clear();
    // The roll still succeeds, but with no technology to take the result is null and the player
    // sees the message of an uncaught failure.
    target->technologies.clear();
    EXPECT_EQ(
        game().getCovenantRelations().performEspionage(players, player, planet, RumorPlanningQuick, true),
        nullptr);
    EXPECT_TRUE(heard("EspionageFailureNotCaught"));
}

TEST_F(CovertOperationTest, ARumourNeedsASubjectThePlanetKnowsAndNotItself)
{
    // Joins after the setup and is not made to meet the target, so to the planet's owner it is
    // unknown.
    NoticeCovenant* stranger = addCovenant();
    // With success certain, a subject accepted by mistake would change a relation or send a line.
    succeed();
    struct Case {
        const char* name;
        int subjectIndex;
    };
    const Case cases[] = {{"about the planet's own covenant", target->covenantIndex},
                          {"about a covenant the planet never met", stranger->covenantIndex},
                          {"about no covenant", 99}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        game().getCovenantRelations().performSpyRumor(players, player, planet, RumorPlanningWellCrafted, true,
                                                      test.subjectIndex, true);
        // An unsuitable subject is turned away before payment, unlike a failed roll, which still
        // costs the full price.
        EXPECT_EQ(player->getStat(StatMoney), 1000);
        EXPECT_TRUE(messages().empty());
        EXPECT_TRUE(target->relationChanges.empty());
    }
}

TEST_F(CovertOperationTest, WhoeverCannotPayGetsNothingDone)
{
    succeed();
    // One coin short is the tightest case. Afterwards the purse must still hold all of it, as no
    // part payment is taken.
    player->setStat(StatMoney, cost() - 1);
    game().getCovenantRelations().performSabotage(players, player, planet, RumorPlanningWellCrafted, true);
    EXPECT_EQ(player->getStat(StatMoney), cost() - 1);
    EXPECT_TRUE(heard("NotEnoughMoney"));
    // The refusal is the only line: success is certain in this test, so a sabotage that went ahead
    // unpaid would add another.
    EXPECT_EQ(messages().size(), 1u);
    spreader->setStat(CovenantStatMoney, 0);
    world.connection.clear();
    // The covenant acts without a player, so there is nobody to tell about the missing money, and
    // its balance stays at 0 and does not turn negative.
    game().getCovenantRelations().performSabotage(spreader, nullptr, planet, RumorPlanningWellCrafted, true);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(spreader->getStat(CovenantStatMoney), 0);
}

TEST_F(CovertOperationTest, APlanningOutsideTheThreeDoesNothing)
{
    succeed();
    // Gives the target something to lose, so that an influence rumour carried out by mistake would
    // change the total.
    target->influence.amounts[3] = 100;
    // Valid plannings run from 0 to 2 and serve as indexes into the cost and chance tables. The
    // first two values sit just outside either end, and the third is far below.
    for (int planning : {-1, 3, -1000}) {
        SCOPED_TRACE(planning);
        game().getCovenantRelations().spreadInfluenceRumor(spreader, target, planning);
        game().getCovenantRelations().performPropaganda(spreader, nullptr, planet, planning, true);
        game().getCovenantRelations().performSpyRumor(players, player, planet, planning, true,
                                                      subject->covenantIndex, true);
    }
    // The purses are full, so the price was not even worked out and charged before the planning
    // was turned away.
    EXPECT_EQ(spreader->getStat(CovenantStatMoney), 1000);
    EXPECT_EQ(player->getStat(StatMoney), 1000);
    EXPECT_EQ(target->getTotalInfluence(), 100);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CovertOperationTest, AnInfluenceRumourAgainstNoInfluenceShowsZero)
{
    succeed();
    // Equal limits leave no room for the draw: the rumour takes exactly half, and half of nothing
    // is 0.
    gGameRules->rumorMinPercentChange = 0.5f;
    gGameRules->rumorMaxPercentChange = 0.5f;
    game().getCovenantRelations().spreadInfluenceRumor(players, target, RumorPlanningQuick);
    const String line = lineOf("RumorSuccess");
    ASSERT_FALSE(line.empty());
    // The spaces on both sides keep the 0 from matching a digit inside a longer number.
    EXPECT_NE(line.find(" 0 "), String::npos) << line;
    EXPECT_EQ(target->getTotalInfluence(), 0);
    EXPECT_EQ(line.compare(0, 6, "msg 2 "), 0) << "the players' own news";
}

TEST_F(CovertOperationTest, TheInfluenceRumourOutcomes)
{
    struct Case {
        // Real failure types go to failWith, while -2 is kept apart because -1 already means all
        // weights at 0.
        int failure; // -2: success
        const char* key;
        int influenceChange; // sign
        bool caught;
    };
    const Case cases[] = {
        {-2, "RumorSuccess", -1, false},
        {RumorFailureTypePartial, "RumorPartialFailure", -1, true},
        {RumorFailureTypeComplete, "RumorCompleteFailure", 0, true},
        {RumorFailureTypeUnknownBackfire, "RumorUnknownBackfire", 1, false},
        {RumorFailureTypeCompleteBackfire, "RumorCompleteBackfire", 1, true},
    };
    gGameRules->rumorMinPercentChange = 0.5f;
    gGameRules->rumorMaxPercentChange = 0.5f;
    // Set far above the 40 each covenant holds, so that the gain of a backfire is not cut off by
    // the limit.
    gGameRules->maxInfluence = 100000;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.key);
        if (test.failure == -2)
            succeed();
        else
            failWith(test.failure);
        // Every covenant holds 40 so the average share is 20.
        for (int i = 0; i < game().getCovenants().size(); ++i) {
            // Set again for every case, since the one before may have moved the target's
            // influence. The amounts and the stat are kept equal, so both describe the same 40.
            Covenant* covenant = game().getCovenants().getCovenant(i);
            covenant->influence.amounts[3] = 40;
            covenant->setStat(CovenantStatAbsoluteInfluence, 40);
        }
        target->diplomacyNotes.clear();
        world.connection.clear();
        game().getCovenantRelations().spreadInfluenceRumor(spreader, target, RumorPlanningQuick);
        const int change = target->getTotalInfluence() - 40;
        // Only the direction is compared. The size of the change is left open, and the table holds
        // just its sign.
        EXPECT_EQ(change > 0 ? 1 : change < 0 ? -1 : 0, test.influenceChange);
        EXPECT_EQ(target->has(formatString("rumorCaught %d 0", spreader->covenantIndex)), test.caught);
        EXPECT_TRUE(heard(test.key));
    }
}

TEST_F(CovertOperationTest, AnUncaughtInfluenceRumourTellsOnlyItsOwnPlayers)
{
    failWith(RumorFailureTypeNotCaught);
    // The spreader has no players of its own, so its uncaught failure is not reported. The same
    // call for the players' covenant below does produce a line.
    game().getCovenantRelations().spreadInfluenceRumor(spreader, target, RumorPlanningQuick);
    EXPECT_TRUE(messages().empty());
    game().getCovenantRelations().spreadInfluenceRumor(players, target, RumorPlanningQuick);
    EXPECT_TRUE(heard("InfluenceRumorNotCaught"));
    EXPECT_TRUE(target->diplomacyNotes.empty());
}

// A Sabotage or Propaganda quest on the planet is done once the player's own
// operation there takes effect: started by its command, carried out when
// its time is up, with the shipped chances. A hired agent's does not count.
TEST_F(CovertOperationTest, APlayersOperationCompletesTheQuestOnItsPlanet)
{
    // Pairs a quest with the command that starts the player's operation and with the agent's
    // version of the same deed, so both go through the same steps.
    struct Case {
        const char* quest;
        const char* command;
        const char* effectKeys[2]; // the outcomes that take effect
        std::function<void()> byAgent;
    };
    const Case cases[] = {
        {"QuestSabotage",
         "startSabotage",
         {"SabotageSuccess", "SabotagePartialFailure"},
         [&] {
             game().getCovenantRelations().performSabotage(spreader, nullptr, planet,
                                                           RumorPlanningWellCrafted, true);
         }},
        {"QuestPropaganda",
         "startPropaganda",
         {"PropagandaSuccess", "PropagandaPartialFailure"},
         [&] {
             game().getCovenantRelations().performPropaganda(spreader, nullptr, planet,
                                                             RumorPlanningWellCrafted, true);
         }},
    };
    // The disaster or unrest the operation brings is a quest that sends help
    // to another planet of the covenant.
    target->addMember(planet);
    // Gives the covenant a second planet, which the quest brought by the operation needs as a
    // place to send help to.
    auto* neighbour = new Actor;
    neighbour->planetType = planet->planetType;
    neighbour->setPosition(Position(1, Vector2(600.0f, 600.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(neighbour), -1);
    neighbour->setCovenantIndex(target->covenantIndex);
    target->addMember(neighbour);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        // The disaster an earlier case left on the planet goes first: a
        // planet already in trouble takes no second disorder.
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            if (game().getQuestBoard().quests[i] && game().getQuestBoard().quests[i] != quest)
                game().getQuestBoard().deleteQuestAt(static_cast<int>(i));
        auto* wanted = new Quest;
        wanted->setUp(gDatabase->findEntry(c.quest), 5, 7, game().getClock().getGameTime(), nullptr);
        ASSERT_TRUE(wanted->valid);
        game().getQuestBoard().addQuest(wanted, nullptr);
        // The quest has to start out open, because the test is about the moment it becomes
        // completed.
        wanted->refused = wanted->failed = wanted->completed = false;
        // Names the planet the quest is about. The operations below are aimed at the same one.
        wanted->npc2 = planet;
        // The player takes the quest before the agent acts, so an agent's success could complete
        // it if the two were not told apart.
        ASSERT_TRUE(player->addQuest(wanted->index));
        // Looks at the lines gathered since the last clear, so the connection has to be cleared
        // before each series of attempts, or an old success would end the loop at once.
        const auto tookEffect = [&] { return heard(c.effectKeys[0]) || heard(c.effectKeys[1]); };

        // An agent's operations, until one takes effect, leave it open.
        spreader->setStat(CovenantStatMoney, 1000000);
        world.connection.clear();
        // The chances are those of the shipped rules and an attempt may fail, so it is repeated
        // until one works. The limit of forty keeps the loop finite.
        for (int attempt = 0; attempt < 40 && !tookEffect(); ++attempt)
            c.byAgent();
        // Without an effect the next check would prove nothing, since a quest also stays open when
        // nothing has happened.
        ASSERT_TRUE(tookEffect());
        EXPECT_TRUE(wanted->isOpen());

        // The unrest or disaster the agent caused goes: a planet already in
        // a quest's hands may be spared a second one.
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            if (game().getQuestBoard().quests[i] && game().getQuestBoard().quests[i] != wanted &&
                game().getQuestBoard().quests[i] != quest)
                game().getQuestBoard().deleteQuestAt(static_cast<int>(i));

        // The player's own, well crafted and from afar.
        player->setStat(StatMoney, 1000000);
        world.connection.clear();
        // The command carries the planning, a 0 and the index of the covenant that owns the
        // planet. It has the same form for both operations.
        const String line = formatString("%s %d 0 %d", c.command, RumorPlanningWellCrafted, target->covenantIndex);
        // The longer of the two durations plus 1, so that a single tick carries either operation
        // past its end.
        const float wait = std::max(gGameRules->getSabotageTime(RumorPlanningWellCrafted),
                                    gGameRules->getPropagandaTime(RumorPlanningWellCrafted)) +
                           1.0f;
        for (int attempt = 0; attempt < 40 && !tookEffect(); ++attempt) {
            // The command only starts the operation. It is carried out during the tick that
            // follows, so the messages are looked at again only after that.
            game().getClientCommands().executeClientCommand(line, nullptr, player);
            world.tick(wait);
        }
        ASSERT_TRUE(tookEffect());
        // Completion must show in two places: on the quest itself and in the player's journal.
        EXPECT_TRUE(wanted->completed);
        EXPECT_TRUE(player->isQuestCompleteInJournal(wanted->index));
        // The player's copy goes before the quest it was taken from, so that no copy is left
        // pointing at a deleted quest when the next case begins.
        player->clearQuestCopy(wanted->index);
        game().getQuestBoard().deleteQuestAt(wanted->index);
    }
}

} // namespace
