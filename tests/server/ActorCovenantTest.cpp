// The computer-run covenant: its turn in its fixed order and what stops it,
// its timers, trait multipliers, level, technologies, quest level and
// corruption, and the world making one for every covenant nobody plays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/entities/FactionSystem.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "shared/items/InventoryBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace actor_covenant_test {

namespace {

// A fixture world with two covenants, one played and one computer-run, is driven turn by turn to
// check the computer-run one. The computer-run one is a SteppingCovenant, whose planning steps are
// replaced by overrides that just write their names into a list. Some tests set fields, run think
// and then read that list, the timers and the flags; others call a single method and compare its
// result. SetUp must add both covenants to the game before their indexes are used, and must give
// the definition before setupTimers, which reads its times.
const char* const raceName = "RaceMeravin";

// Notes each step of the turn that later work fills.
class SteppingCovenant : public ActorCovenant {
  public:
    // The target goes into the note, so a test can tell which covenant the raid was started
    // against and not just that one was.
    void startRaid(int target) override { steps.push_back("startRaid " + std::to_string(target)); }
    void updateOutgoingOffers(float) override { steps.push_back("offers"); }
    void updateAdventure(float) override { steps.push_back("adventure"); }
    void updateDiplomacy(float) override { steps.push_back("diplomacy"); }
    bool tryRecruit(Entity*, bool inWorld, Quest* request) override
    {
        // The flag is written as 1 or 0, and the request is compared by address with the
        // covenant's own quest. "recruit 1 own" therefore means inWorld was true and the very
        // quest object of this covenant was handed over.
        steps.push_back("recruit " + std::to_string(inWorld) + (request == quest.get() ? " own" : " other"));
        return false;
    }
    void upgradeGuards(float) override { steps.push_back("guards"); }
    void updateResearch(float) override { steps.push_back("research"); }
    void updateBeacon(float) override { steps.push_back("beacon"); }

    // Names in the order the turn called them. The list grows over several turns, so a test that
    // looks at a later turn clears it first.
    std::vector<std::string> steps;
};

class ActorCovenantTest : public testing::Test {
  protected:
    // A failed ASSERT in here ends SetUp and makes GoogleTest skip the test body, so the tests may
    // use player, covenant and definition without checking them for null again.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        players = new Covenant;
        players->playerControlled = true;
        // Adding comes before the player is tied to the covenant, because covenantIndex is read
        // for that a few lines further down.
        game().getCovenants().addCovenant(players);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(players->covenantIndex);
        covenant = new SteppingCovenant;
        game().getCovenants().addCovenant(covenant);
        definition = gGameRules->getCovenantDefinition(gGameRules->getCovenantDefinitionIndex(raceName));
        ASSERT_NE(definition, nullptr);
        CovenantPlanets::setCovenantDefinition(*covenant, definition);
        // The timer ranges are worked out from the definition's times, so this has to follow
        // setCovenantDefinition.
        covenant->setupTimers();
        // With this flag off, think leaves out the planning steps and the timers, and most tests
        // of the turn would see an empty list. The tests about the flag itself switch it off
        // again.
        game().getCovenantRelations().covenantActivity = true;
    }

    Game& game() { return world.game(); }

    // Collects what the player was told since the connection was last cleared. The first four
    // characters must be exactly "msg ", so other kinds of lines sent to the player are left out.
    std::vector<String> messages()
    {
        std::vector<String> out;
        for (const String& line : world.connection.linesOf(player))
            if (line.compare(0, 4, "msg ") == 0)
                out.push_back(line);
        return out;
    }

    // An item entry of the pack that serves as technology above level 1.
    static DatabaseEntry* findTechnology()
    {
        for (int i = 0; i < gDatabase->getEntryCount(); ++i) {
            DatabaseEntry* entry = gDatabase->getEntryAt(i);
            // An entry without ItemLevel counts as level 0 and is passed over. A level of at least
            // 2 leaves room below it: tests can put the covenant one level lower and still be at
            // level 1 or more.
            if (entry && entry->getBool("CanBeUsedForTech") && entry->getInt("ItemLevel", 0) > 1)
                return entry;
        }
        return nullptr;
    }

    // A trait of the test that multiplies one kind.
    CovenantTrait* makeTrait(int kind, float mult)
    {
        // The fixture owns the traits and the covenant gets bare pointers. Each trait is its own
        // heap object, so pointers handed out earlier stay good when this vector grows, which
        // matters where one statement makes three traits.
        traits.push_back(std::make_unique<CovenantTrait>());
        // Each kind starts at the neutral factor 1, so the trait changes just the one kind set on
        // the next line. The kind must be below CovenantMultiplierTypeCount, as it is used as an
        // index unchecked.
        traits.back()->covMult.assign(CovenantMultiplierTypeCount, 1.0f);
        traits.back()->covMult[kind] = mult;
        return traits.back().get();
    }

    ServerTestWorld world;
    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
    SteppingCovenant* covenant = nullptr;
    const CovenantDefinition* definition = nullptr;
    std::vector<std::unique_ptr<CovenantTrait>> traits;
};

// The covenant here is built on its own and not added to the game, so the values come from the
// constructor alone. That is why it has a quest object but no valid quest, and no definition yet.
TEST_F(ActorCovenantTest, ConstructionGivesTheStartingState)
{
    ActorCovenant fresh;
    EXPECT_EQ(fresh.timers.getCount(), 8);
    // The list holds the addresses of the covenant's own timer members. Updating the list
    // therefore moves the members, and a timer's place in it is part of what is checked.
    EXPECT_EQ(fresh.timers.getTimer(0), &fresh.simulatedBattleTimer);
    EXPECT_EQ(fresh.timers.getTimer(7), &fresh.powerTimer);
    for (int i = 0; i < fresh.timers.getCount(); ++i)
        EXPECT_FALSE(fresh.timers.getTimer(i)->isActive());
    EXPECT_EQ(fresh.spareValue1, 1);
    EXPECT_EQ(fresh.adventureType, 1);
    EXPECT_EQ(fresh.sharedRaidPartner, -1);
    EXPECT_EQ(fresh.suggestedTradeGroup, -1);
    EXPECT_FLOAT_EQ(fresh.difficultyModifier, 1.0f);
    EXPECT_EQ(fresh.adventureGoalPosition.level, -1);
    EXPECT_EQ(fresh.definition, nullptr);
    ASSERT_NE(fresh.quest, nullptr);
    EXPECT_FALSE(fresh.hasValidQuest());
    // The recruit list has one slot more than getMaxRecruits reports, so code that loops over it
    // should go by its size.
    EXPECT_EQ(static_cast<int>(fresh.recruits.size()), fresh.getMaxRecruits() + 1);
    EXPECT_EQ(fresh.inventory->getInventorySize(InventoryGroupIndexStash), 0);
    EXPECT_EQ(fresh.inventory->getInventorySize(InventoryGroupIndexHouse), 0);
}

// A valid quest is set so that the recruiting step takes part. With no raid target set, the notes
// begin with the offers. One second of turn takes the adventure timer from 10 to 9, and the
// chosen-planet flag is cleared by the same turn.
TEST_F(ActorCovenantTest, TheTurnRunsItsStepsInTheirOrder)
{
    covenant->quest->valid = true;
    covenant->adventureTimer.start(10.0f);
    covenant->militaryStarbasePlanetChosen = true;
    covenant->think(1.0f);
    const std::vector<std::string> expected = {"offers",   "adventure", "diplomacy", "recruit 1 own",
                                               "guards",   "research",  "beacon"};
    EXPECT_EQ(covenant->steps, expected);
    EXPECT_FLOAT_EQ(covenant->adventureTimer.getTimeLeft(), 9.0f);
    EXPECT_FALSE(covenant->militaryStarbasePlanetChosen);
}

TEST_F(ActorCovenantTest, WithoutAValidQuestNoRecruitingStep)
{
    covenant->think(1.0f);
    // rfind with position 0 looks at the start of the text only, so this asks whether a note
    // begins with "recruit". The check after the loop makes sure there were notes to look at.
    for (const std::string& step : covenant->steps)
        EXPECT_EQ(step.rfind("recruit", 0), std::string::npos) << step;
    EXPECT_FALSE(covenant->steps.empty());
}

// The quest, timer and flag are set up as for a full turn. All three results staying as they were
// shows that the check of covenantActivity comes before the timers, the clearing of the flag and
// the planning steps.
TEST_F(ActorCovenantTest, BeforeTheWorldsCovenantActivityOnlyTheBaseTurnRuns)
{
    game().getCovenantRelations().covenantActivity = false;
    covenant->quest->valid = true;
    covenant->adventureTimer.start(10.0f);
    covenant->militaryStarbasePlanetChosen = true;
    covenant->think(1.0f);
    EXPECT_TRUE(covenant->steps.empty());
    EXPECT_FLOAT_EQ(covenant->adventureTimer.getTimeLeft(), 10.0f);
    EXPECT_TRUE(covenant->militaryStarbasePlanetChosen);
}

// Level 0 is the town here because townIsFirstLevel is switched on. Planning should start from
// what a player does, so a treaty between two computer-run covenants is not enough.
TEST_F(ActorCovenantTest, TheWorldStartsThePlanningWhenAPlayerLeavesTheTownOrTreatsWithItsCovenant)
{
    ScopedValue<bool> town(gGameRules->townIsFirstLevel, true);
    auto* neighbour = new SteppingCovenant;
    game().getCovenants().addCovenant(neighbour);
    const int own = covenant->covenantIndex;
    const int players_ = players->covenantIndex;
    const int other = neighbour->covenantIndex;
    struct Case {
        const char* what;
        int playerLevel;
        int treatyA, treatyB;
        bool plans;
    };
    // Nothing takes a treaty back between the cases, so the one with the players' covenant stands
    // last; earlier in the table it would still be in force for the cases after it. An index of -1
    // means the case makes no treaty.
    const Case cases[] = {
        {"a player in the town", 0, -1, -1, false},
        {"a treaty between two computer-run covenants", 0, own, other, false},
        {"a player beyond the town", 1, -1, -1, true},
        {"a treaty with the players' covenant", 0, own, players_, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, as the flag left on by the case before would hide whether this
        // update switched it on.
        game().getCovenantRelations().covenantActivity = false;
        player->setPosition(Position(c.playerLevel, Vector2(100.0f, 100.0f)));
        if (c.treatyA >= 0)
            game().getCovenantRelations().setTreaty(c.treatyA, c.treatyB, CovenantTreatyWar, true, nullptr);
        game().update(0.1f);
        EXPECT_EQ(game().getCovenantRelations().covenantActivity, c.plans);
    }
}

// The first turn has no raid and must change nothing. The second has a raid target, which goes
// back to -1 while the steps and the adventure timer still stand still.
TEST_F(ActorCovenantTest, ADestroyedCovenantOnlyEndsItsRaid)
{
    covenant->destroyed = true;
    covenant->adventureTimer.start(10.0f);
    covenant->think(1.0f);
    EXPECT_TRUE(covenant->steps.empty());
    EXPECT_FLOAT_EQ(covenant->adventureTimer.getTimeLeft(), 10.0f);

    covenant->raidTargetIndex = players->covenantIndex;
    covenant->think(1.0f);
    EXPECT_EQ(covenant->raidTargetIndex, -1);
    EXPECT_TRUE(covenant->steps.empty());
    EXPECT_FLOAT_EQ(covenant->adventureTimer.getTimeLeft(), 10.0f);
}

TEST_F(ActorCovenantTest, ARaidStartsAgainWhileTheLeaderIsNotRaiding)
{
    covenant->raidTargetIndex = players->covenantIndex;
    covenant->think(1.0f);
    EXPECT_TRUE(covenant->steps.empty() || covenant->steps.front() != "startRaid 0") << "no leader recruit yet";

    auto leader = std::make_unique<Recruit>();
    leader->hero = true;
    // The leader is put in the third slot, so getLeaderRecruit has to find it by its hero mark and
    // cannot simply take the first recruit.
    covenant->recruits[2] = std::move(leader);
    covenant->steps.clear();
    // Set again so that the second turn starts with a target whatever the leaderless turn did with
    // the first one. The raid must then be the first note, ahead of the offers.
    covenant->raidTargetIndex = players->covenantIndex;
    covenant->think(1.0f);
    ASSERT_FALSE(covenant->steps.empty());
    EXPECT_EQ(covenant->steps.front(), "startRaid " + std::to_string(players->covenantIndex));
    EXPECT_EQ(covenant->getLeaderRecruit(), covenant->recruits[2].get());
}

// Without traits the result equals that of the base class. With them it is the base value times
// each trait's factor for that kind: 2.0 * 1.5 * 2.0 = 6.0. The empty slot is skipped, and the
// factor 7 belongs to another kind.
TEST_F(ActorCovenantTest, TraitsMultiplyTheCovenantMultipliers)
{
    const int kind = CovenantMultiplierTypeTrading;
    covenant->multipliers[kind] = 2.0f;
    EXPECT_FLOAT_EQ(covenant->getCovenantMultiplier(kind), covenant->Covenant::getCovenantMultiplier(kind));

    covenant->traits = {makeTrait(kind, 1.5f), nullptr, makeTrait(kind, 2.0f), makeTrait(kind + 1, 7.0f)};
    EXPECT_FLOAT_EQ(covenant->getCovenantMultiplier(kind), 6.0f);
    EXPECT_FLOAT_EQ(covenant->getCovenantMultiplier(CovenantMultiplierTypeHonor), 1.0f);
    // A kind outside the range gives the neutral factor 1 instead of reading outside the list.
    EXPECT_FLOAT_EQ(covenant->getCovenantMultiplier(-1), 1.0f);
    // Empty slots count as traits here, so the number is 4 and not 3. getTraitIndex gives -1 both
    // for an empty slot and for a position past the end.
    EXPECT_EQ(covenant->getNumTraits(), 4);
    EXPECT_EQ(covenant->getTraitIndex(1), -1) << "a trait the rules lost";
    EXPECT_EQ(covenant->getTraitIndex(4), -1);
}

// The quest's level is closed only while the quest is both accepted and valid; taking either away
// opens it. getAdventureLevelIndex follows the same two conditions and then gives the quest's
// progress, here 2, and otherwise 0.
TEST_F(ActorCovenantTest, OnlyTheLevelOfAnAcceptedValidQuestIsClosed)
{
    Quest& quest = *covenant->quest;
    quest.levelIndex = 3;
    quest.progress = 2;
    quest.valid = true;
    for (int level : {0, 3, 5})
        EXPECT_TRUE(covenant->canUseLevel(level)) << "not accepted, level " << level;
    EXPECT_EQ(covenant->getAdventureLevelIndex(), 0);

    covenant->questAccepted = true;
    EXPECT_FALSE(covenant->canUseLevel(3));
    EXPECT_TRUE(covenant->canUseLevel(0));
    EXPECT_EQ(covenant->getAdventureLevelIndex(), 2);

    quest.valid = false;
    EXPECT_TRUE(covenant->canUseLevel(3));
    EXPECT_EQ(covenant->getAdventureLevelIndex(), 0);
}

// calculatePower starts a timer of 0.9 to 1.1 seconds. After 0.85 seconds even the shortest draw
// is still running, and after 0.85 + 0.3 = 1.15 even the longest has ended, so the test holds for
// whatever time was drawn.
TEST_F(ActorCovenantTest, PowerIsRecalculatedAboutOnceASecond)
{
    EXPECT_TRUE(covenant->shouldCalculatePower()) << "the timer never ran";
    covenant->calculatePower();
    EXPECT_FALSE(covenant->shouldCalculatePower());
    covenant->timers.update(0.85f);
    EXPECT_FALSE(covenant->shouldCalculatePower());
    covenant->timers.update(0.3f);
    EXPECT_TRUE(covenant->shouldCalculatePower());
}

TEST_F(ActorCovenantTest, TimersTakeTheirRangesFromTheDefinitionAndDifficulty)
{
    covenant->difficultyLevel = CovenantDifficultyLevelHard;
    covenant->difficultyModifier = 0.5f;
    covenant->multipliers[CovenantMultiplierTypeAdventure] = 1.5f;
    // SetUp already ran this once, but the ranges are worked out when it is called. Changes to
    // difficulty or multipliers reach the timers only through another call.
    covenant->setupTimers();
    // The adventure multiplier lengthens the time and the difficulty modifier divides it, so here
    // the definition's time is tripled: 1.5 / 0.5 = 3. A time of 100 would give 300, and a range
    // of 270 to 330 with the ten percent either way.
    const float battles = definition->timeBetweenSimilatedBattles[CovenantDifficultyLevelHard] * 1.5f / 0.5f;
    EXPECT_FLOAT_EQ(covenant->simulatedBattleTimer.getMinTime(), battles * 0.9f);
    EXPECT_FLOAT_EQ(covenant->simulatedBattleTimer.getMaxTime(), battles * 1.1f);
    // The two adventure timers spread by a quarter either way, not by a tenth like the others
    // checked here.
    EXPECT_FLOAT_EQ(covenant->adventureTimer.getMinTime(), definition->timePerAdventure * 0.75f);
    EXPECT_FLOAT_EQ(covenant->adventureCooldownTimer.getMaxTime(), definition->timeBetweenAdventures * 1.25f);
    EXPECT_FLOAT_EQ(covenant->stopRaidTimer.getMaxTime(), definition->stopRaidTime * 1.1f);
    EXPECT_FLOAT_EQ(covenant->powerTimer.getMinTime(), 0.9f);
    EXPECT_FLOAT_EQ(covenant->powerTimer.getMaxTime(), 1.1f);
    for (int i = 0; i < covenant->timers.getCount(); ++i)
        EXPECT_FALSE(covenant->timers.getTimer(i)->isActive()) << "set-up starts no timer";
    EXPECT_EQ(covenant->factionIndex, gFactionSystem->getFactionIndex(definition->factionName));
    EXPECT_NE(covenant->factionIndex, -1) << "the race names a faction of the pack";
}

TEST_F(ActorCovenantTest, RaisingTheLevelAnnouncesItAndForgetsOutgrownTechnology)
{
    DatabaseEntry* low = gDatabase->findEntry(raceName); // no ItemLevel: level 0
    covenant->level = 2;
    covenant->technologies = {low, nullptr};
    // The treaty is what makes the players' covenant hear of the new level; a covenant it has not
    // met rises silently.
    players->setTreaty(covenant->covenantIndex, CovenantTreatyPeace, Time(), true);

    covenant->raiseLevel(false);
    EXPECT_EQ(covenant->getLevel(), 3);
    const std::vector<String> sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("$$CovenantLevelUp"), String::npos);
    EXPECT_NE(sent[0].find(" 3"), String::npos);
    // The outgrown technology leaves an empty slot and the list keeps its length, so code that
    // walks the technologies has to expect null.
    EXPECT_EQ(covenant->technologies[0], nullptr);

    world.connection.clear();
    // Passing true raises the level in the same way but sends no message. The connection was
    // cleared just before, so the earlier message cannot be counted here.
    covenant->raiseLevel(true);
    EXPECT_EQ(covenant->getLevel(), 4);
    EXPECT_TRUE(messages().empty());
}

// The treaty is made so that silence cannot come from the covenants not having met. The level 0
// entry stays in its slot, which shows that nothing is forgotten when the level does not rise.
TEST_F(ActorCovenantTest, RaisingTheLevelAtTheMaximumChangesAndSendsNothing)
{
    players->setTreaty(covenant->covenantIndex, CovenantTreatyPeace, Time(), true);
    covenant->level = gGameRules->maxLevel;
    DatabaseEntry* low = gDatabase->findEntry(raceName);
    covenant->technologies = {low};
    covenant->raiseLevel(false);
    EXPECT_EQ(covenant->getLevel(), gGameRules->maxLevel);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(covenant->technologies[0], low);
}

TEST_F(ActorCovenantTest, AnUnmetCovenantLevelsUpUnannounced)
{
    covenant->level = 2;
    covenant->raiseLevel(false);
    EXPECT_EQ(covenant->getLevel(), 3);
    EXPECT_TRUE(messages().empty());
}

// The entry's level must be strictly above the covenant's: for a level 5 technology, a covenant of
// level 4 may research it and one of level 5 may not. A null entry is refused rather than read.
TEST_F(ActorCovenantTest, ResearchTakesOnlyUsableTechnologyAboveItsLevel)
{
    DatabaseEntry* tech = findTechnology();
    ASSERT_NE(tech, nullptr) << "the pack holds a technology item";
    const int techLevel = tech->getInt("ItemLevel", 0);
    DatabaseEntry* plain = gDatabase->findEntry(raceName);

    struct Case {
        const char* what;
        DatabaseEntry* entry;
        int level;
        bool known;
        bool destroyed;
        bool expected;
    };
    const Case cases[] = {
        {"usable, above its level", tech, techLevel - 1, false, false, true},
        {"at its level", tech, techLevel, false, false, false},
        {"already learnt", tech, techLevel - 1, true, false, false},
        {"not a technology", plain, 0, false, false, false},
        {"no entry", nullptr, 0, false, false, false},
        {"destroyed", tech, techLevel - 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        covenant->level = c.level;
        covenant->destroyed = c.destroyed;
        covenant->technologies.clear();
        if (c.known)
            covenant->technologies.push_back(tech);
        EXPECT_EQ(covenant->canResearch(c.entry), c.expected);
    }
}

// The return value counts filled slots, so the empty one is left out and the same entry held twice
// counts twice. A second call finds nothing and returns 0.
TEST_F(ActorCovenantTest, LosingAllTechnologyCountsWhatWasHeld)
{
    DatabaseEntry* entry = gDatabase->findEntry(raceName);
    covenant->technologies = {entry, nullptr, entry};
    covenant->setStat(CovenantStatTechnology, 40);
    EXPECT_EQ(covenant->loseAllTechnology(), 2);
    EXPECT_TRUE(covenant->technologies.empty());
    EXPECT_EQ(covenant->getStat(CovenantStatTechnology), 0);
    EXPECT_EQ(covenant->loseAllTechnology(), 0);
}

TEST_F(ActorCovenantTest, TheTechnologyScoreCountsOrSumsLevelsAbove)
{
    DatabaseEntry* tech = findTechnology();
    ASSERT_NE(tech, nullptr);
    covenant->level = 1;
    covenant->technologies = {tech, nullptr, tech};
    EXPECT_EQ(covenant->getTechnologyScore(false), 2);
    // With true, each technology adds its level minus the covenant's. For a level 5 item held
    // twice by a level 1 covenant that is 2 * (5 - 1) = 8, while false would give the plain count
    // of 2.
    EXPECT_EQ(covenant->getTechnologyScore(true), 2 * (tech->getInt("ItemLevel", 0) - 1));
}

TEST_F(ActorCovenantTest, AnAlarmKeepsTheCovenantAlertedForItsAlertTime)
{
    EXPECT_FALSE(covenant->isAlerted());
    covenant->raiseAlarm();
    EXPECT_TRUE(covenant->isAlarmActive());
    EXPECT_TRUE(covenant->isAlerted());
    // The game clock is moved forward directly, without running a turn. The alert must therefore
    // end by comparing times when asked, not by a timer that counts down.
    game().getClock().getGameTime().addSeconds(definition->alertTime + 1.0f);
    EXPECT_FALSE(covenant->isAlerted());
}

TEST_F(ActorCovenantTest, ACovenantMuchStrongerThanTheAverageGrowsCorrupt)
{
    ScopedValue<bool> computerRunOnly(gGameRules->playerCovenantAFullCovenant, false);
    auto* other = new ActorCovenant;
    game().getCovenants().addCovenant(other);
    covenant->updateCorruption();
    // With no power at all the average is zero, and the multiplier must stay at 1 instead of
    // coming from a division by it.
    EXPECT_FLOAT_EQ(covenant->corruptionMult, 1.0f) << "no power anywhere";

    covenant->setPower(CovenantPowerPeople, 300);
    other->setPower(CovenantPowerPeople, 100);
    // So large that counting the players' covenant by mistake would lift the average far above the
    // others and the corruption would vanish.
    players->setPower(CovenantPowerPeople, 100000);
    // Works out the expected value from the rules, so the test follows corruptionMult when that
    // changes. Totals of 300 and 100 have an average of 200 and a ratio of 1.5, so the bonus to
    // convert is -0.5 times corruptionMult. A ratio of 1 or less gives no corruption.
    auto corruptionAgainst = [this](std::initializer_list<const Covenant*> counted) {
        float sum = 0.0f;
        for (const Covenant* c : counted)
            sum += static_cast<float>(c->getTotalPower());
        const float ratio = covenant->getTotalPower() / (sum / counted.size());
        return ratio > 1.0f ? gGameRules->convertBonusToMult((1.0f - ratio) * gGameRules->corruptionMult, false)
                            : 1.0f;
    };
    covenant->updateCorruption();
    EXPECT_LT(covenant->corruptionMult, 1.0f);
    EXPECT_FLOAT_EQ(covenant->corruptionMult, corruptionAgainst({covenant, other}));
    other->updateCorruption();
    EXPECT_FLOAT_EQ(other->corruptionMult, 1.0f) << "below the average";

    // The players' covenant counts only when the rules make it a full one.
    gGameRules->playerCovenantAFullCovenant = true;
    covenant->updateCorruption();
    EXPECT_FLOAT_EQ(covenant->corruptionMult, 1.0f) << "now below the average";

    // A destroyed covenant is not counted, and one counted alone is none.
    gGameRules->playerCovenantAFullCovenant = false;
    other->destroyed = true;
    covenant->updateCorruption();
    EXPECT_FLOAT_EQ(covenant->corruptionMult, 1.0f);
}

TEST_F(ActorCovenantTest, TheQuestGiverIsThatOfTheLinkedOpenQuest)
{
    auto* linked = new Quest;
    // The index matches the quest's place in the board's list, which is empty before the push
    // below. Through it the covenant's quest finds its way back to the one on the board.
    linked->index = 0;
    auto* giver = world.addPlayer(Position(1, Vector2(300.0f, 100.0f)));
    linked->giver = giver;
    game().getQuestBoard().quests.push_back(linked);

    EXPECT_EQ(covenant->getQuestGiver(), nullptr) << "no valid quest";
    covenant->setQuest(*linked);
    EXPECT_EQ(covenant->getQuestGiver(), giver);
    // The board's quest is changed after setQuest, and the covenant notices, so the giver is
    // looked up when asked and not remembered.
    linked->completed = true;
    EXPECT_EQ(covenant->getQuestGiver(), nullptr);
    covenant->clearQuest();
    EXPECT_FALSE(covenant->hasValidQuest());
}

TEST_F(ActorCovenantTest, DestroyingLetsTheBeaconGoAndEndsTheCovenantOnce)
{
    // A player merely serves as an entity for the beacon to point at; the test needs the link to
    // be gone once the covenant is destroyed.
    auto* marker = world.addPlayer(Position(1, Vector2(200.0f, 100.0f)));
    covenant->beacon = marker;
    covenant->destroy(nullptr, false, false);
    EXPECT_TRUE(covenant->destroyed);
    EXPECT_EQ(covenant->beacon.get(), nullptr);
}

TEST_F(ActorCovenantTest, OnlyACreditedDestructionCountsInThePersistentGalaxy)
{
    PersistentGalaxy galaxy;
    game().setPersistentGalaxy(&galaxy);
    ScopedValue<bool> randomWorld(gWorld->randomSeed, true);
    struct Case {
        bool credit;
        int eliminations;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        auto* fallen = new ActorCovenant;
        game().getCovenants().addCovenant(fallen);
        CovenantPlanets::setCovenantDefinition(*fallen, definition);
        const PersistentCovenant* before = galaxy.getCovenantRecordOf(fallen, false);
        // There may be no record yet, which counts as zero. Both cases use the same definition, so
        // the difference is compared and a count left by an earlier case does no harm.
        const int earlier = before ? before->eliminations : 0;
        fallen->destroy(nullptr, false, c.credit);
        const PersistentCovenant* record = galaxy.getCovenantRecordOf(fallen, false);
        EXPECT_EQ((record ? record->eliminations : 0) - earlier, c.eliminations) << c.credit;
    }
    // The galaxy is a local of this test and ends before the fixture's world does, so the game
    // must let go of its pointer first.
    game().setPersistentGalaxy(nullptr);
}

TEST_F(ActorCovenantTest, TheWorldMakesAComputerRunCovenantForEveryCovenantNobodyPlays)
{
    // From here on the covenants are taken from the game that startAdventure fills, and the
    // pointers stored by SetUp are not used again.
    world.reset();
    // A fixed seed keeps the random part of making the world the same from run to run.
    setRandomSeed(0, 77);
    AdventureSettings settings;
    settings.worldName = "World";
    settings.covenantStartingLevel = 1;
    settings.covenantDifficulty = 2;
    settings.monsterStartingLevel = 1;
    ASSERT_TRUE(game().startAdventure(settings));
    ASSERT_GT(game().getCovenants().size(), 0);
    for (Covenant* made : game().getCovenants()) {
        // The list may hold empty slots, and covenants played by people are not meant to be
        // ActorCovenants, so both are passed over before the cast.
        if (!made || made->playerControlled)
            continue;
        auto* actor = dynamic_cast<ActorCovenant*>(made);
        ASSERT_NE(actor, nullptr) << made->covenantIndex;
        if (!actor->destroyed) {
            EXPECT_EQ(actor->getDifficultyLevel(), 2);
            // A maximum above zero shows that setupTimers has run for this covenant.
            EXPECT_GT(actor->powerTimer.getMaxTime(), 0.0f) << "timers set up";
        }
    }
}

} // namespace

}  // namespace actor_covenant_test
