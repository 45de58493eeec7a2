// The relations screen's power and influence pages over the shipped menus
// and rules: the steps the history is cut into, where a point stands, the
// kinds that enter the sums, the names listed, and the words that name no
// kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RelationsTestSupport.h"
#include "ui/UIWidget.h"
#include "rules/GameRules.h"
#include "ui/widgets/PowerGraphs.h"

namespace powergraphstest {

using relationstest::palette;

class PowerGraphsTest : public relationstest::ScreenTest {
  protected:
    // Four covenants, the player's last (index 3).
    void SetUp() override
    {
        ScreenTest::SetUp();
        open(4, 3);
    }
    PowerGraphs& graphs() { return screen->graphs(); }
    // The lines of one covenant: the page lays them out covenant by covenant.
    std::vector<RelationsLine> linesOf(int nth, int steps) const
    {
        const auto& all = screen->graphs().lastLines();
        return std::vector<RelationsLine>(all.begin() + nth * steps, all.begin() + (nth + 1) * steps);
    }
    void setPower(int covenant, CovenantPower kind, int value) { side->mirror(covenant)->setPower(kind, value); }
};

TEST_F(PowerGraphsTest, WithoutHistoryTheNamesAreListedButNoLineIsDrawn)
{
    menuWord("ShowPowerCompare");
    // The shipped rules count the players' covenant as a full one: listed.
    ASSERT_TRUE(gGameRules->playerCovenantAFullCovenant);
    screen->layOutFrame();
    EXPECT_EQ(graphs().lastLabels().size(), 4u);
    // Otherwise the last covenant (the player's here) is left out.
    ScopedValue<bool> partial(gGameRules->playerCovenantAFullCovenant, false);
    screen->layOutFrame();
    EXPECT_TRUE(graphs().lastLines().empty());
    const auto& labels = graphs().lastLabels();
    ASSERT_EQ(labels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i].text, side->game->getCovenantName(i));
        EXPECT_EQ(labels[i].at, Vector2(15.0f, 90.0f + 15.0f * i));
    }
    // The influence page lists every covenant, by its index.
    side->mirror(1)->setTreaty(3, CovenantTreatyUnknown);
    menuWord("ShowInfluenceCompare");
    screen->layOutFrame();
    ASSERT_EQ(graphs().lastLabels().size(), 4u);
    EXPECT_EQ(graphs().lastLabels()[2].at, Vector2(15.0f, 120.0f));
    // A covenant not met is left off the power page; the rows close up.
    menuWord("ShowPowerCompare");
    screen->layOutFrame();
    ASSERT_EQ(graphs().lastLabels().size(), 2u);
    EXPECT_EQ(graphs().lastLabels()[1].text, side->game->getCovenantName(2));
    EXPECT_EQ(graphs().lastLabels()[1].at, Vector2(15.0f, 105.0f));
}

TEST_F(PowerGraphsTest, ThirtySnapshotsMakeTwentyStepsEndingAtThePresentValue)
{
    side->recordMinutes(30);
    setPower(0, CovenantPowerPeople, 40);
    ScopedValue<bool> partial(gGameRules->playerCovenantAFullCovenant, false);
    menuWord("ShowPowerCompare");
    screen->layOutFrame();
    ASSERT_EQ(graphs().lastLines().size(), 3u * 20u);
    for (int j = 0; j <= 20; ++j)
        EXPECT_EQ(PowerGraphs::historyIndexFor(30, 20, j), int(std::floor(30.0 / 21.0 * j))) << j;
    const std::vector<RelationsLine> first = linesOf(0, 20);
    for (int j = 0; j < 20; ++j) {
        EXPECT_NEAR(first[j].from.x, 100.0f + 440.0f * j / 20.0f, 1e-3f);
        EXPECT_NEAR(first[j].to.x, 100.0f + 440.0f * (j + 1) / 20.0f, 1e-3f);
        EXPECT_EQ(first[j].stipple, RelationsLines::solid);
        EXPECT_EQ(first[j].width, ui->settings.powerCompareLineWidth);
    }
    // The history is all zero; covenant 0 now holds the highest sum.
    EXPECT_NEAR(first[18].to.y, 380.0f, 1e-3f);
    EXPECT_NEAR(first[19].from.y, 380.0f, 1e-3f);
    EXPECT_NEAR(first[19].to.y, 100.0f, 1e-3f);
    EXPECT_EQ(first[0].color, getPaletteColor(side->mirror(0)->getColor()));
    // Fewer snapshots than twenty: one step each.
    side->ownCovenant->history.clear();
    side->recordMinutes(5);
    screen->layOutFrame();
    EXPECT_EQ(graphs().lastLines().size(), 3u * 5u);
}

TEST_F(PowerGraphsTest, ARangeWithNothingAboveZeroPutsEveryPointOnTheBottom)
{
    side->recordMinutes(3);
    for (int i = 0; i < 4; ++i)
        for (int kind = 0; kind < CovenantPowerCount; ++kind)
            setPower(i, CovenantPower(kind), -5 * i);
    menuWord("ShowPowerCompare");
    screen->layOutFrame();
    ASSERT_FALSE(graphs().lastLines().empty());
    EXPECT_LE(graphs().getHighSum(PowerGraphs::Power), 0.0f);
    for (const RelationsLine& line : graphs().lastLines()) {
        EXPECT_EQ(line.from.y, 380.0f);
        EXPECT_EQ(line.to.y, 380.0f);
    }
}

TEST_F(PowerGraphsTest, ANegativeLowSumLiftsTheZeroLine)
{
    side->recordMinutes(2);
    CovenantHistory& history = side->ownCovenant->history;
    menuWord("OnlyShowPower 2");
    history.minPower[CovenantPowerPeople] = -50;
    history.maxPower[CovenantPowerPeople] = 50;
    menuWord("ShowPowerCompare");
    screen->layOutFrame();
    const float weight = gGameRules->getCovenantPowerMult(CovenantPowerPeople);
    ASSERT_GT(weight, 0.0f);
    EXPECT_FLOAT_EQ(graphs().getLowSum(PowerGraphs::Power), -50.0f * weight);
    // A value of 0 stands half-way up.
    EXPECT_NEAR(graphs().lastLines().front().from.y, 240.0f, 1e-3f);
    // A positive low sum is replaced by 0: the axis always holds zero.
    history.minPower[CovenantPowerPeople] = 10;
    for (int i = 0; i < 4; ++i)
        setPower(i, CovenantPowerPeople, 20);
    screen->layOutFrame();
    EXPECT_GT(graphs().getLowSum(PowerGraphs::Power), 0.0f);
    EXPECT_NEAR(graphs().lastLines().front().from.y, 380.0f, 1e-3f);
}

TEST_F(PowerGraphsTest, OnlyShowingOneKindLeavesItAloneInTheSumsAndGreysTheOthers)
{
    setPower(0, CovenantPowerHouse, 100);
    setPower(0, CovenantPowerPeople, 7);
    menuWord("ShowPowerCompare");
    menuWord("OnlyShowPower 2");
    screen->layOutFrame();
    const auto& records = graphs().records(PowerGraphs::Power);
    ASSERT_EQ(records.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(records[k]->shown, k == CovenantPowerPeople) << k;
        ASSERT_NE(records[k]->widget, nullptr) << k;
        EXPECT_EQ(records[k]->widget->settings.color, palette(k == 2 ? "White" : "Grey")) << k;
    }
    EXPECT_FLOAT_EQ(graphs().getCurrentValue(PowerGraphs::Power, 0),
                    7.0f * gGameRules->getCovenantPowerMult(CovenantPowerPeople));
    menuWord("TogglePower 2");
    menuWord("ShowPower 0");
    EXPECT_FALSE(records[2]->shown);
    EXPECT_TRUE(records[0]->shown);
    EXPECT_FLOAT_EQ(graphs().getCurrentValue(PowerGraphs::Power, 0),
                    100.0f * gGameRules->getCovenantPowerMult(CovenantPowerHouse));
    // The influence page's records are its own.
    side->mirror(0)->setInfluenceComponent(WorldInfluence, 9);
    menuWord("OnlyShowInfluence 2");
    EXPECT_FLOAT_EQ(graphs().getCurrentValue(PowerGraphs::Influence, 0), 9.0f);
}

TEST_F(PowerGraphsTest, WordsWithoutAKindOrWithOneOutsideTheRecordsChangeNothing)
{
    auto states = [&] {
        std::vector<bool> shown;
        for (PowerGraphs::Graph graph : {PowerGraphs::Power, PowerGraphs::Influence})
            for (const PowerWidget* record : graphs().records(graph))
                shown.push_back(record->shown);
        return shown;
    };
    menuWord("TogglePower 1");
    const std::vector<bool> before = states();
    for (const char* line : {"TogglePower 9", "TogglePower -1", "OnlyShowPower 5", "ShowInfluence",
                             "ToggleInfluence", "OnlyShowInfluence 4", "OnlyShowPower"}) {
        menuWord(line);
        EXPECT_EQ(states(), before) << line;
    }
    // Without the pages the arrays stay empty and the words do nothing.
    PowerGraphs alone;
    EXPECT_TRUE(alone.records(PowerGraphs::Power).empty());
    EXPECT_TRUE(alone.runCommand("TogglePower", {"0"}));
    EXPECT_TRUE(alone.runCommand("OnlyShowInfluence", {"0"}));
    EXPECT_FALSE(alone.runCommand("ShowRelations", {}));
    alone.prepare(PowerGraphs::Power);
}

TEST_F(PowerGraphsTest, WithoutThePlayersCovenantNothingIsDrawn)
{
    side->recordMinutes(3);
    side->client->playerCovenant.reset();
    menuWord("ShowPowerCompare");
    screen->layOutFrame();
    EXPECT_TRUE(graphs().lastLines().empty());
    EXPECT_TRUE(graphs().lastLabels().empty());
}

} // namespace powergraphstest
