// A galaxy left to its computer-run covenants, from a fixed seed: the run is
// the same every time (its digest is stored), logs nothing wrong, and its
// history shows trades, pacts, wars and raids.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DebugSystem.h"
#include "rules/GameEnums.h"
#include "server/covenants/Covenant.h"
#include "server/game/GalaxySimulation.h"

#include "../support/GoldenText.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace {

// Runs whole galaxies inside the fixture's world and judges them by what they leave behind.
// GalaxySimulation is given only its settings, so the tests read the outcome from its history and
// digest, from the log of the world, and from world.game() or gGame, whose covenants are still
// there after the run. The later tests use that leftover state, or the bare world, as the ground
// for checks of the diplomacy watcher and of the clock.
class GalaxySimulationTest : public testing::Test {
  protected:
    // A fatal failure here makes the test body be skipped, while TearDown still runs, so unmake
    // also has to cope with a make that stopped halfway.
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    // A running total that includes whatever the set-up logged. Callers therefore compare a count
    // taken before with one taken after, and not with zero.
    int problemLines() { return world.log().count(LogErrorLevel) + world.log().count(LogWarningLevel); }
    String lastProblem()
    {
        // Errors are searched before warnings, so an older error is preferred to a newer warning.
        // The text is the last one of its level, not the last of the log as a whole.
        for (int level : {LogErrorLevel, LogWarningLevel}) {
            const std::vector<String> texts = world.log().texts(level);
            if (!texts.empty())
                return texts.back();
        }
        return String();
    }

    ServerTestWorld world;
    SpawnSystem spawns;
};

// The words after the game clock of each event line ("0d 00:12:38.00 trade 1 3 ...").
std::vector<std::vector<std::string>> events(const String& history)
{
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(history.c_str());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;)
            split.push_back(word);
        // Keeps lines that open with a day word and a clock word and have at least one word more.
        // "0d 00:12:38.00 trade 1 3" gives {"trade", "1", "3"}; headings and table rows that lack
        // the clock fall out. The size test comes first because it guards split[0] and split[1],
        // and it also lets callers read event[0] without a check.
        if (split.size() >= 3 && split[0].back() == 'd' && split[1].find(':') != std::string::npos)
            out.emplace_back(split.begin() + 2, split.end());
    }
    return out;
}

// Compares with the treaty names as the history spells them. Other words, War among them, count as
// no pact.
bool isPact(const std::string& treaty)
{
    return treaty == "NonAggressionPact" || treaty == "MutualProtectionPact" || treaty == "Alliance";
}

TEST_F(GalaxySimulationTest, AFixedSeedGivesTheStoredHistoryWithEveryKindOfDiplomacy)
{
    GalaxySimulationSettings settings;
    // The seed and the span belong to the stored digest "seed4-digest". Changing either one calls
    // for a new stored text.
    settings.seed = 4;
    settings.days = 1;
    const int problemsBefore = problemLines();
    GalaxySimulation first(settings);
    ASSERT_TRUE(first.run());
    // The second run starts in a world where the first has already played. Equal results therefore
    // also show that a run takes nothing over from the one before it.
    GalaxySimulation second(settings);
    ASSERT_TRUE(second.run());
    EXPECT_EQ(problemLines(), problemsBefore) << "the last: " << lastProblem().c_str();

    // The two runs are compared with each other before the stored text is consulted. If these two
    // checks hold and the stored digest alone differs, the run is still repeatable but the rules
    // or data behind it have changed.
    EXPECT_EQ(first.getDigestText(), second.getDigestText());
    EXPECT_EQ(first.getHistory(), second.getHistory());
    goldentext::expectMatches("galaxy", "seed4-digest", std::string(first.getDigestText().c_str()) + "\n");

    int trades = 0, made = 0, wars = 0, raids = 0, relationTables = 0;
    for (const std::vector<std::string>& event : events(first.getHistory())) {
        const std::string& kind = event[0];
        if (kind == "trade")
            ++trades;
        else if (kind == "raid" && event.size() > 1 && event[1] == "started")
            ++raids;
        else if (kind == "relations")
            ++relationTables;
        else if (kind == "treaty" && event.size() == 5) {
            // A treaty event has four words after its kind, and the last of them names the treaty.
            // The size test in the branch makes event[4] readable.
            made += isPact(event[4]) ? 1 : 0;
            wars += event[4] == "War" ? 1 : 0;
        }
    }
    EXPECT_GT(trades, 0);
    EXPECT_GT(made, 0);
    EXPECT_GT(wars, 0);
    EXPECT_GT(raids, 0);
    // One table at the start and one at every hour of the calendar.
    EXPECT_EQ(relationTables, 1 + 24);

    // The crews' battles earn influence, and influence brings taxes.
    int taxed = 0;
    // This looks at the covenants as the second run left them. Without a game the loop does not
    // start, so taxed stays 0 and the check below fails instead of crashing. Indexes that have no
    // covenant are skipped.
    for (int i = 0; gGame && i < covenantRegistry()->size(); ++i)
        if (const Covenant* covenant = gGame->getCovenants().getCovenant(i))
            taxed += covenant->getTaxes() > 0 ? 1 : 0;
    EXPECT_GT(taxed, 0);
}

TEST_F(GalaxySimulationTest, TheSeedChoosesTheGalaxy)
{
    GalaxySimulationSettings settings;
    // A twentieth of a day is 72 minutes on the game clock, enough for two seeds to drift apart
    // without the cost of a full day.
    settings.days = 0.05;
    settings.seed = 4;
    GalaxySimulation a(settings);
    ASSERT_TRUE(a.run());
    settings.seed = 5;
    GalaxySimulation b(settings);
    ASSERT_TRUE(b.run());
    EXPECT_NE(a.getHistory(), b.getHistory());
}

TEST_F(GalaxySimulationTest, ASpanOrStepThatIsNotPositiveRunsNothing)
{
    struct Case {
        float step;
        double days;
    };
    // Each case spoils one setting and leaves the other valid, once with zero and once with a
    // negative number, so neither check can hide behind the other.
    for (const Case& c : {Case{0.0f, 1.0}, Case{-1.0f, 1.0}, Case{1.0f, 0.0}, Case{1.0f, -2.0}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " days " << c.days);
        GalaxySimulationSettings settings;
        settings.step = c.step;
        settings.days = c.days;
        // The log keeps the errors of earlier cases, hence a fresh count for each one. A refused
        // run must add exactly one error.
        const int errorsBefore = world.log().count(LogErrorLevel);
        GalaxySimulation simulation(settings);
        EXPECT_FALSE(simulation.run());
        EXPECT_EQ(world.log().count(LogErrorLevel), errorsBefore + 1);
        EXPECT_TRUE(simulation.getHistory().empty());
    }
}

// The world tells a watcher of each change as it happens, and of nothing
// that changes nothing.
TEST_F(GalaxySimulationTest, TheWorldTellsItsWatcherOfEachDiplomaticChange)
{
    GalaxySimulationSettings settings;
    settings.seed = 4;
    settings.days = 0.01;
    // The short run, about 14 minutes of game time, is here only to fill the world with covenants.
    ASSERT_TRUE(GalaxySimulation(settings).run());
    Game& game = world.game();
    ASSERT_GE(game.getCovenants().size(), 2);
    Covenant* a = game.getCovenants().getCovenant(0);
    Covenant* b = game.getCovenants().getCovenant(1);
    ASSERT_TRUE(a && b && !a->destroyed && !b->destroyed);

    std::vector<std::string> heard;
    // The callback holds a reference to the local vector heard, so it has to be taken off again
    // before the test returns.
    game.getCovenantRelations().diplomacyWatcher = [&heard](CovenantRelations::DiplomacyNotice notice,
                                                            int first, int second,
                                                            const Array<TradeItem>* items) {
        // Indexed by the notice value, so the order of these names has to follow the order of the
        // DiplomacyNotice values.
        static const char* const names[] = {"treaty",       "route",      "trade",
                                            "raid started", "raid ended", "destroyed"};
        std::string text =
            std::string(names[notice]) + " " + std::to_string(first) + " " + std::to_string(second);
        // The item count is added only when a list is passed. None of the expected texts below has
        // one, so they also check that these changes come without items.
        if (items)
            text += " items " + std::to_string(items->size());
        heard.push_back(text);
    };
    // The simulated minutes may have left any treaty between the two. Peace gives the steps a
    // known start, and the notices it causes are cleared away.
    game.getCovenantRelations().setTreaty(0, 1, CovenantTreatyPeace, true, nullptr);
    heard.clear();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The steps build on one another: repeating a route or pact is silent only because the step
    // before has already set it. The order of texts within a step counts too, since the vectors
    // are compared element by element.
    const std::vector<Step> steps = {
        {"a new route",
         [&] { game.getCovenantRelations().setTradeRoute(a, b, TradeRouteSmall, true); },
         {"route 0 1"}},
        {"the same route again",
         [&] { game.getCovenantRelations().setTradeRoute(a, b, TradeRouteSmall, true); },
         {}},
        {"a pact",
         [&] { game.getCovenantRelations().setTreaty(0, 1, CovenantTreatyNonAggressionPact, true, nullptr); },
         {"treaty 0 1"}},
        {"the same pact again",
         [&] { game.getCovenantRelations().setTreaty(0, 1, CovenantTreatyNonAggressionPact, true, nullptr); },
         {}},
        {"a raid: the raid, then its treaty (the route ends with the war)",
         [&] {
             // The raid's target is set on the covenant before startRaid is called with the same
             // pair of indexes.
             a->raidTargetIndex = 1;
             game.getCovenantRelations().startRaid(0, 1);
         },
         {"raid started 0 1", "treaty 0 1", "route 0 1"}},
        {"the raid's end, back to war",
         [&] { game.getCovenantRelations().endRaid(0, 1); },
         {"raid ended 0 1", "treaty 0 1"}},
        {"an end of a raid that is not on", [&] { game.getCovenantRelations().endRaid(0, 1); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        heard.clear();
        step.act();
        EXPECT_EQ(heard, step.expected);
    }
    // The game outlives this function's locals, and TearDown still works on it. A watcher left in
    // place could write into a vector that is gone.
    game.getCovenantRelations().diplomacyWatcher = nullptr;
}

// A world without its first player stands still unless told to go on alone.
TEST_F(GalaxySimulationTest, AWorldWithoutPlayersAdvancesOnlyWhenAskedTo)
{
    Game& game = world.game();
    // The premise of the test: with a first player present, the clock would have another reason to
    // move.
    ASSERT_EQ(game.getPlayerRoster().getPlayer(0), nullptr);
    for (bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "advancing alone" : "standing still");
        game.getWorldState().advanceWithoutPlayers = alone;
        const double before = game.getClock().getGameTime().totalSeconds();
        game.update(1.0f);
        // The comparison is exact, so one update of 1.0 has to move the clock by one whole second
        // or not at all.
        EXPECT_EQ(game.getClock().getGameTime().totalSeconds() - before, alone ? 1.0 : 0.0);
    }
    game.getWorldState().advanceWithoutPlayers = false;
}

} // namespace
