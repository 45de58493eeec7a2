// The covenant relations screen over the shipped menus and rules: where the
// circle puts the covenants, how relations, treaties and trade routes are
// drawn between the selected ones, the legend, the mouse on the crests, the
// page a screen opens on, the pages' words, the talk covenant the diplomacy
// buttons act on, the raid order and the trait icons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RelationsTestSupport.h"
#include "UiTestSupport.h"
#include "client/covenants/RecruitClient.h"
#include "core/UserVarSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "shared/covenants/TradeOffer.h"
#include "ui/UIWidget.h"
#include "ui/widgets/RelationsLines.h"
#include "ui/widgets/RelationsRaidList.h"
#include "ui/widgets/UICovenantTraitIcon.h"
#include "ui/widgets/UIList.h"

namespace relationsmenutest {

using relationstest::palette;

// Only red, green and blue are compared, so a wrong alpha passes unnoticed. The checks are
// non-fatal and carry the case's name, so a loop over several colours reports each one that
// differs.
void expectColor(const Color& got, const Color& want, const std::string& what)
{
    EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
}

using RelationsMenuTest = relationstest::ScreenTest;

// Places are worked out from the live treaty records: slot 0 is the player's, the met covenants
// fill the rest by rising index, and the full turn is shared equally among them. Here the player
// is covenant 2 of four, which gives the order 2, 0, 1, 3.
TEST_F(RelationsMenuTest, ThePlayerSitsAboveTheCentreAndTheOthersFollowInIndexOrder)
{
    open(4, 2);
    const Vector2 centre = ui->settings.relationsCenter;
    const float radius = ui->settings.relationsRadius;
    ASSERT_GT(radius, 0.0f);
    EXPECT_EQ(screen->metCount, 4);
    struct Case {
        int covenant;
        int slot;
        float degrees;
    };
    // With four on the circle each slot is 360 / 4 = 90 degrees further on, starting at -90.
    // Screen y grows downwards, so -90 lies above the centre, -180 to the left, -270 below and
    // -360 to the right: the order runs anticlockwise as seen.
    for (const Case& c : {Case{2, 0, -90.0f}, Case{0, 1, -180.0f}, Case{1, 2, -270.0f}, Case{3, 3, -360.0f}}) {
        EXPECT_EQ(screen->getCircleSlot(c.covenant), c.slot) << c.covenant;
        const Vector2 at = crestCentre(c.covenant);
        const float radians = c.degrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(at.x, centre.x + radius * std::cos(radians), 1e-3f) << c.covenant;
        EXPECT_NEAR(at.y, centre.y + radius * std::sin(radians), 1e-3f) << c.covenant;
        // The 64-unit crest is centred on its point.
        const Vector2 group = screen->circle().getGroup(c.covenant)->menu->getPosition();
        EXPECT_NEAR(group.x, at.x - 32.0f, 1e-3f);
        EXPECT_NEAR(group.y, at.y - 32.0f, 1e-3f);
    }
    // Nothing met yet (no count): the player's place, not a division by zero.
    EXPECT_EQ(screen->getCirclePosition(0, 0), Vector2(centre.x, centre.y - radius));
    // Straight above.
    EXPECT_NEAR(crestCentre(2).x, centre.x, 1e-3f);
    EXPECT_NEAR(crestCentre(2).y, centre.y - radius, 1e-3f);
    // A covenant not met takes no place: the one after it moves up.
    side->mirror(0)->setTreaty(2, CovenantTreatyUnknown);
    // With covenant 0 unknown to the player the order is 2, 1, 3, so covenant 1 drops from slot 2
    // to slot 1. No layout pass runs in between, so the slot must follow the treaty record at
    // once.
    EXPECT_EQ(screen->getCircleSlot(1), 1);
}

// The colour is blended linearly between fixed stops at 20, 40, 50, 60 and 80, and stays flat
// outside them. The table pins the stops and both flat ends, and the two blends afterwards pin the
// slope between stops.
TEST_F(RelationsMenuTest, RelationColoursRunFromRedToGreen)
{
    open(2, 1);
    struct Case {
        float relation;
        const char* colour;
    };
    for (const Case& c : {Case{0, "Red"}, Case{20, "Red"}, Case{40, "Orange"}, Case{50, "Yellow"},
                          Case{60, "GreenRelationLike"}, Case{80, "Green"}, Case{100, "Green"}})
        expectColor(UIRelationsMenu::getRelationColor(c.relation), palette(c.colour), std::to_string(c.relation));
    // 70 lies midway between the stops at 60 and 80, so each of the two colours gives half.
    const Color halfway = (palette("GreenRelationLike") + palette("Green")) * 0.5f;
    expectColor(UIRelationsMenu::getRelationColor(70.0f), halfway, "70");
    // 25 is 5 of the 20 steps from the stop at 20 to the one at 40: a quarter of the way from red
    // to orange.
    const Color quarter = palette("Red") + (palette("Orange") - palette("Red")) * 0.25f;
    expectColor(UIRelationsMenu::getRelationColor(25.0f), quarter, "25");
}

// Between covenants 0 and 1 (the player's is 2): which treaty draws a dashed
// line, on which side, and the trade route's dotted line on the other.
TEST_F(RelationsMenuTest, TreatyLinesAreDashedAndOffsetAndPeaceDrawsNone)
{
    struct Case {
        const char* what;
        int treaty; // -1: no record between the two
        bool dashed;
    };
    // Unknown draws a line just as war does, so a missing record must not be treated like peace or
    // None.
    const Case cases[] = {{"peace", CovenantTreatyPeace, false},
                          {"no treaty at all", CovenantTreatyNone, false},
                          {"war", CovenantTreatyWar, true},
                          {"no record (Unknown)", -1, true}};
    open(3, 2);
    const float spacing = ui->settings.relationLineSpacing;
    ASSERT_GT(spacing, 0.0f);
    side->mirror(0)->setRelation(1, 30.0f);
    side->mirror(1)->setRelation(0, 50.0f);
    side->mirror(0)->setTradeRoute(1, TradeRouteSmall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.treaty == -1)
            side->mirror(0)->clearRelations();
        else
            side->mirror(0)->setTreaty(1, c.treaty);
        // clearRelations also drops covenant 0's record with the player, and a covenant unknown to
        // the player loses its place on the circle. Peace restores the place without adding a
        // dashed line of its own; the relation and the route are then set again because they were
        // cleared too.
        side->mirror(0)->setTreaty(2, CovenantTreatyPeace);
        side->mirror(0)->setRelation(1, 30.0f);
        side->mirror(0)->setTradeRoute(1, TradeRouteSmall);
        screen->update(0.05f);
        screen->layOutFrame();
        const Vector2 p0 = crestCentre(0);
        const Vector2 p1 = crestCentre(1);
        // Solid lines: the two relation lines to... only 0-1 is between
        // two others; the player's pairs draw theirs too.
        bool relationFound = false;
        // The endpoints are matched exactly, so the relation line must run from the lower index to
        // the higher and end on the very points the circle reports. Pairs with the player and the
        // legend's sample fall out of the match.
        for (const RelationsLine& line : drawn(RelationsLines::solid))
            if (line.from == p0 && line.to == p1) {
                relationFound = true;
                // The two sides may feel differently about each other, and the line shows the
                // mean: (30 + 50) / 2 = 40, which is the orange stop.
                expectColor(line.color, UIRelationsMenu::getRelationColor(40.0f), "relation 30 and 50");
                EXPECT_EQ(line.width, ui->settings.relationLineWidth);
            }
        EXPECT_TRUE(relationFound);

        Vector2 along = p1 - p0;
        along.normalize();
        // Gives how far a line lies to one side of the relation line, and checks on the way that
        // both ends are shifted alike, so the line is parallel. The shift is projected on the
        // perpendicular (-along.y, along.x): for a level line along (1, 0), a shift of (0, 5)
        // gives 5 and (0, -5) gives -5.
        auto offsetOf = [&](const RelationsLine& line) {
            const Vector2 d = line.from - p0;
            // Signed distance from the relation line; the end is as far.
            const Vector2 e = line.to - p1;
            EXPECT_NEAR(d.x, e.x, 1e-3f);
            EXPECT_NEAR(d.y, e.y, 1e-3f);
            return d.x * -along.y + d.y * along.x;
        };
        std::vector<RelationsLine> dashes;
        // The legend's samples sit at heights 96 and 166 and are recorded with the frame's other
        // lines. Left in, the treaty sample would be counted as a second treaty line.
        for (const RelationsLine& line : drawn(RelationsLines::dashed))
            if (line.from.y != 96.0f && line.from.y != 166.0f)
                dashes.push_back(line);
        std::vector<RelationsLine> routes;
        for (const RelationsLine& line : drawn(RelationsLines::dotted))
            routes.push_back(line);
        ASSERT_EQ(routes.size(), 1u);
        expectColor(routes[0].color, getPaletteColor(gGameRules->tradeRouteColor[TradeRouteSmall]), "route");
        const float routeSide = offsetOf(routes[0]);
        EXPECT_NEAR(std::fabs(routeSide), spacing, 1e-3f);
        // This must stay fatal: the block below reads dashes[0], which exists only when exactly
        // one dashed line was found.
        ASSERT_EQ(dashes.size(), c.dashed ? 1u : 0u);
        EXPECT_EQ(screen->lines().drewTreatyLine(), c.dashed);
        if (c.dashed) {
            // -1 is only this table's mark for a missing record and is no index into treatyColor,
            // so it is turned into Unknown first.
            const int treaty = c.treaty == -1 ? CovenantTreatyUnknown : c.treaty;
            expectColor(dashes[0].color, getPaletteColor(gGameRules->treatyColor[treaty]), "treaty colour");
            EXPECT_EQ(dashes[0].width, ui->settings.treatyLineWidth);
            const float treatySide = offsetOf(dashes[0]);
            // Equal size and opposite sign: with the route at +spacing the treaty line is at
            // -spacing, so neither covers the other or the relation line between them.
            EXPECT_NEAR(treatySide, -routeSide, 1e-3f);
        }
    }
}

// The relation sample at height 96 is there in every case here. The treaty sample at 166 joins it
// when rel_simplify is off, or when the frame really drew a treaty line.
TEST_F(RelationsMenuTest, TheLegendShowsTheTreatySampleOnlyWhenATreatyLineShowsOrSimplifyIsOff)
{
    open(3, 2);
    side->mirror(0)->setTreaty(1, CovenantTreatyPeace);
    // Samples are recognised by their fixed span from x 80 to 160, and their heights come back in
    // drawing order. The list belongs to the last laid out frame, so each change below needs a
    // layOutFrame before it shows.
    auto legendRows = [&] {
        std::vector<float> rows;
        for (const RelationsLine& line : screen->lines().lastFrame())
            if (line.from.x == 80.0f && line.to.x == 160.0f)
                rows.push_back(line.from.y);
        return rows;
    };
    gUserVarSystem->setVar("rel_simplify", "1");
    screen->layOutFrame();
    EXPECT_EQ(legendRows(), std::vector<float>{96.0f});
    gUserVarSystem->setVar("rel_simplify", "0");
    screen->layOutFrame();
    EXPECT_EQ(legendRows(), (std::vector<float>{96.0f, 166.0f}));
    // Simplify goes back on before the war starts, so the second row can only come from the war's
    // line and not from the switch.
    gUserVarSystem->setVar("rel_simplify", "1");
    side->mirror(0)->setTreaty(1, CovenantTreatyWar);
    screen->layOutFrame();
    EXPECT_EQ(legendRows(), (std::vector<float>{96.0f, 166.0f}));
    // Each kind of line has its switch.
    gUserVarSystem->setVar("rel_showRelations", "0");
    gUserVarSystem->setVar("rel_showTreaties", "0");
    screen->layOutFrame();
    // The one solid line left is the legend's own sample. The war still stands, but with its line
    // switched off the treaty sample goes as well.
    EXPECT_EQ(drawn(RelationsLines::solid).size(), 1u);
    EXPECT_EQ(legendRows(), std::vector<float>{96.0f});
}

// Button 1 is the right one and toggles a crest, button 0 is the left one and opens the talk. The
// player is covenant 2 here.
TEST_F(RelationsMenuTest, RightClickTogglesSelectionAndLeftClickTalksButNeverToTheOwnCovenant)
{
    open(4, 2);
    CovenantWidget* group = screen->circle().getGroup(0);
    // The first showing selects every group.
    EXPECT_TRUE(group->selected);
    click(1, crestCentre(0));
    EXPECT_FALSE(group->selected);
    screen->layOutFrame();
    expectColor(group->mainWidget->settings.color, palette("Grey"), "deselected");
    // Four covenants make 4 * 3 / 2 = 6 pairs, and deselecting one removes its three. At most
    // three pair lines and the legend's solid sample remain, which is below 6.
    EXPECT_TRUE(drawn(RelationsLines::solid).size() < 6u);
    click(1, crestCentre(0));
    EXPECT_TRUE(group->selected);
    screen->layOutFrame();
    expectColor(group->mainWidget->settings.color, palette("White"), "selected");
    // A destroyed covenant draws grey, selected or not, and no line.
    side->mirror(3)->destroyed = true;
    screen->layOutFrame();
    expectColor(screen->circle().getGroup(3)->mainWidget->settings.color, palette("Grey"), "destroyed");
    EXPECT_TRUE(screen->circle().getGroup(3)->eliminatedWidget->shown);

    // A click on the player's own crest must change neither the page nor the talk covenant.
    click(0, crestCentre(2));
    EXPECT_EQ(page(), RelationsPage::Main);
    EXPECT_EQ(screen->getTalkCovenant(), -1);
    click(0, crestCentre(1));
    EXPECT_EQ(page(), RelationsPage::Diplomacy);
    screen->update(0.05f);
    EXPECT_EQ(screen->getTalkCovenant(), 1);
    EXPECT_EQ(side->game->getSelectedCovenant(), 1);
}

TEST_F(RelationsMenuTest, APendingStatementComesBeforeAPendingTradeOffer)
{
    // The offer and the statement are set before the screen is loaded, because showing it is what
    // picks the opening page. The offer comes from covenant 0 and the statement from covenant 1,
    // so a choice by lowest index alone would fail.
    side->makeCovenants(3, 2);
    TradeOffer offer;
    offer.type = OfferDemand;
    offer.addItem(TradeGold, 1, 100);
    side->ownCovenant->setTradeOffer(0, offer);
    side->ownCovenant->setStatement(1, "We remember.");
    screen = relationstest::loadShippedScreen(*ui);
    ASSERT_NE(screen, nullptr);
    screen->setVisible(true, true);
    EXPECT_EQ(page(), RelationsPage::Statement);
    EXPECT_EQ(screen->getTalkCovenant(), 1);
    EXPECT_EQ(side->game->getSelectedCovenant(), 1);

    // The statement's Done button clears it and the offer comes next, with
    // the demand's answer text.
    UIWidget* done = ui->findWidget("RelationsStatement::Done");
    ASSERT_NE(done, nullptr);
    // Runs the commands the shipped menu gives the button, so this covers the menu's data as well
    // as the code. The talk covenant has to move from 1 to 0 along with the page.
    done->runCommands(done->settings.commands);
    EXPECT_EQ(page(), RelationsPage::TradeRequest);
    EXPECT_EQ(screen->getTalkCovenant(), 0);
    EXPECT_FALSE(side->game->diplomacyResponse.empty());
    // Neither: the circle.
    side->ownCovenant->clearTradeOffer(0);
    // The word makes the opening choice again. With the statement and the offer both gone, nothing
    // is pending and the circle is what remains.
    menuWord("ShowDefaultRelations");
    EXPECT_EQ(page(), RelationsPage::Main);
}

TEST_F(RelationsMenuTest, ATradeResponseReturnsToThePageItCameFrom)
{
    open(3, 2);
    screen->talkToCovenant(0);
    struct Case {
        const char* from;
        RelationsPage back;
    };
    // Only the two trade pages are returned to. A response reached from the treaties page leads to
    // the circle instead.
    for (const Case& c : {Case{"TradeMenu", RelationsPage::Trade}, Case{"TradeItemsMenu", RelationsPage::TradeItems},
                          Case{"TreatiesMenu", RelationsPage::Main}}) {
        SCOPED_TRACE(c.from);
        menuWord(c.from);
        menuWord("ShowTradeResponse");
        EXPECT_EQ(page(), RelationsPage::TradeResponse);
        menuWord("DoneWithTradeResponse");
        EXPECT_EQ(page(), c.back);
    }
}

TEST_F(RelationsMenuTest, EveryPageWordShowsItsPageAndDealingPagesSetThePlayersFlag)
{
    open(3, 2);
    struct Case {
        const char* word;
        RelationsPage shown;
        bool dealing;
    };
    // The rows build on each other: the flag goes up at GetQuestsMenu, stays up through
    // TradeItemsMenu and must drop again at TreatiesMenu. Reordering them could lose the check
    // that leaving a dealing page clears it.
    const Case cases[] = {
        {"ShowDiplomacy", RelationsPage::Diplomacy, false},     {"RaidMenu", RelationsPage::Raid, false},
        {"TradeMenu", RelationsPage::Trade, false},             {"GetQuestsMenu", RelationsPage::GetQuests, true},
        {"SolveQuestsMenu", RelationsPage::SolveQuests, true},  {"TradeItemsMenu", RelationsPage::TradeItems, true},
        {"TreatiesMenu", RelationsPage::Treaties, false},       {"ShowPowerCompare", RelationsPage::PowerCompare, false},
        {"ShowInfluenceCompare", RelationsPage::InfluenceCompare, false},
        {"ShowRelations", RelationsPage::Main, false},
    };
    for (const Case& c : cases) {
        menuWord(c.word);
        EXPECT_EQ(page(), c.shown) << c.word;
        EXPECT_TRUE(screen->talk().getCurrent()->isVisible()) << c.word;
        EXPECT_EQ(side->player->relationsModeRequested, c.dealing) << c.word;
    }
    // The win-progress page comes from another file: without it nothing shows.
    if (!screen->talk().page(RelationsPage::WinProgress)) {
        menuWord("ShowWinProgress");
        EXPECT_EQ(screen->talk().getCurrent(), nullptr);
        // A frame must get through layout while no page is current.
        screen->layOutFrame();
        menuWord("ShowRelations");
    }
    // A word of no row is the base menu's.
    menuWord("GetQuestsMenu");
    // The quest page raised the flag just before, so the check below proves that hiding lowers it.
    menuWord("hide");
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(side->player->relationsModeRequested);
}

TEST_F(RelationsMenuTest, TheDiplomacyButtonsActOnTheTalkCovenant)
{
    open(4, 0);
    screen->talkToCovenant(3);
    screen->update(0.05f);
    UIWidget* war = ui->findWidget("RelationsDiplomacy::DeclareWar");
    ASSERT_NE(war, nullptr);
    // Aims at the middle of the button, wherever the shipped menu puts it, so the click goes
    // through the real hit test.
    const Vector2 at = war->getScreenPosition() + war->getSize() * 0.5f;
    click(0, at);
    EXPECT_EQ(side->queued(), std::vector<String>{"declareWar 3"});
    // The talk widgets picture the covenant.
    const CovenantDefinition* race = side->mirror(3)->getDefinition();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(screen->talk().crestWidget->settings.textureName, race->getCrestName(false));
    EXPECT_EQ(screen->talk().portraitWidget->settings.textureName, race->portraitName);
    EXPECT_EQ(screen->talk().nameWidget->settings.text, side->game->getCovenantName(3));
    EXPECT_TRUE(screen->talk().crestWidget->shown);

    // A name another player typed is shown plain, its markup stripped.
    side->mirror(1)->playerControlled = true;
    side->mirror(1)->name = "^c001Red$$MainMenuQuit$$";
    // Setting the talk covenant refreshes the name widget straight away; no update is needed
    // before its text is read.
    screen->setTalkCovenant(1);
    const String shown = screen->talk().nameWidget->settings.text;
    EXPECT_EQ(shown.find("^c001"), String::npos) << shown;
    EXPECT_EQ(shown.find("$$MainMenuQuit$$"), String::npos) << shown;
    EXPECT_NE(shown.find("Red"), String::npos) << shown;
}

TEST_F(RelationsMenuTest, ATalkCovenantThatIsNoCovenantClearsTheSelection)
{
    open(3, 0);
    for (int missing : {-1, 7, 32}) {
        SCOPED_TRACE(missing);
        // Each round starts from a valid selection, otherwise the clearing would have nothing to
        // clear. 7 and 32 are both past the three covenants and must end up as -1, not be kept as
        // given.
        screen->setTalkCovenant(1);
        ASSERT_EQ(side->game->getSelectedCovenant(), 1);
        screen->setTalkCovenant(missing);
        EXPECT_EQ(screen->getTalkCovenant(), -1);
        EXPECT_EQ(side->game->getSelectedCovenant(), -1);
        EXPECT_FALSE(screen->talk().crestWidget->shown);
        EXPECT_FALSE(screen->talk().portraitWidget->shown);
        EXPECT_FALSE(screen->talk().nameWidget->shown);
    }
    // The same through the diplomacy page with nothing selected.
    menuWord("ShowDiplomacy");
    // The diplomacy page must come through an update and a layout with a talk covenant of -1.
    menuWord("UpdateDiplomacyCovenant");
    screen->update(0.05f);
    screen->layOutFrame();
    EXPECT_EQ(screen->getTalkCovenant(), -1);
    // Words that need an argument or a target do nothing without.
    menuWord("TalkToCovenant");
    menuWord("TalkToCovenantSortedPower");
    menuWord("TalkToCovenantSortedPower 1 2");
    EXPECT_EQ(screen->getTalkCovenant(), -1);
}

// Recruit slots 1 and 4 hold entity numbers 120 and 133.
TEST_F(RelationsMenuTest, TheRaidOrderNamesTheRecruitsEntitiesNotTheirSlots)
{
    open(3, 0);
    PlayerCovenantClient& own = *side->ownCovenant;
    own.recruits.resize(12);
    // Entity numbers start at 100 so that none equals its slot; a line built from slots by mistake
    // cannot match. Slot 7 is emptied below to stand for a gap in the crew.
    for (int slot = 0; slot < 12; ++slot) {
        own.recruits[slot] = std::make_unique<RecruitClient>();
        own.recruits[slot]->entityIndex = 100 + slot;
    }
    own.recruits[1]->entityIndex = 120;
    own.recruits[4]->entityIndex = 133;
    own.recruits[7].reset();
    struct Case {
        const char* what;
        std::vector<const char*> values;
        const char* line;
    };
    // In the second row the first ten values become 100, 120, 102, 103, 133, 105, 106, 108, 109
    // and 110, and both 11s fall past the limit of ten. In the third, 7 is an empty slot, 99 is
    // past the twelve, the long number does not fit an int, and "4 " is refused for its trailing
    // space; only 1 is left, giving 120.
    const Case cases[] = {
        {"two recruits", {"1", "4"}, "Raid 2 120 133"},
        {"twelve selected send ten", {"0", "1", "2", "3", "4", "5", "6", "8", "9", "10", "11", "11"},
         "Raid 2 100 120 102 103 133 105 106 108 109 110"},
        {"what names no recruit is dropped", {"7", "x", "-1", "4 ", "99", "99999999999", "", "1"}, "Raid 2 120"},
        {"no crew", {}, "Raid 2"},
    };
    for (const Case& c : cases) {
        Array<String> values;
        for (const char* v : c.values)
            values.push_back(v);
        EXPECT_EQ(RelationsRaidList::buildRaidLine(2, values, &own), c.line) << c.what;
    }
    EXPECT_EQ(RelationsRaidList::buildRaidLine(2, {"1"}, nullptr), "Raid 2");

    // Through the shipped list: its values are the slots. The screen is
    // open on the menu stack, as the game bar's button opens it.
    own.recruits.resize(5);
    own.recruits[1]->entityIndex = 120;
    own.recruits[4]->entityIndex = 133;
    screen->setVisible(false, true);
    ui->pushMenu(screen);
    ASSERT_TRUE(screen->isVisible());
    screen->talkToCovenant(2);
    screen->update(0.05f);
    menuWord("RaidMenu");
    UIList* list = screen->raid().list;
    ASSERT_NE(list, nullptr);
    list->fillRows();
    // multiSelected runs parallel to rows, so it is sized after fillRows has built them. Starting
    // from all false leaves just the two chosen rows marked.
    list->multiSelected.assign(list->rows.size(), false);
    for (size_t row = 0; row < list->rows.size(); ++row)
        if (list->rows[row]->value == "1" || list->rows[row]->value == "4")
            list->multiSelected[row] = true;
    menuWord("StartRaid");
    EXPECT_EQ(side->queued(), std::vector<String>{"Raid 2 120 133"});
    // Sending the raid also closes the screen.
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(RelationsMenuTest, TraitIconsShowTheCovenantsPicturedTraits)
{
    // The icon's slot counts only traits that have a picture. The covenant holds three, the first
    // without a texture, so slot 0 is all[0], slot 1 is all[1] and slot 2 is already empty.
    open(2, 1);
    CovenantClient* covenant = side->mirror(0);
    covenant->traits.clear();
    const auto& all = gGameRules->covenantTraits;
    ASSERT_GE(all.size(), 2u);
    CovenantTrait unpictured;
    covenant->traits.push_back(&unpictured);
    covenant->traits.push_back(all[0]);
    covenant->traits.push_back(all[1]);
    ASSERT_FALSE(all[0]->textureName.empty());
    UICovenantTraitIcon icon;
    icon.settings.entityType = UIEntity::EnemyCovenant;
    icon.settings.entityIndex = 0;
    String text, second;
    struct Case {
        int slot;
        const CovenantTrait* trait;
    };
    // The same icon is used throughout, so the empty slots also prove that the texture of the
    // previous trait is cleared.
    for (const Case& c : {Case{0, all[0]}, Case{1, all[1]}, Case{2, nullptr}, Case{-1, nullptr}}) {
        icon.traitSlot = c.slot;
        icon.update(0.0f);
        EXPECT_EQ(icon.getTrait(), c.trait) << c.slot;
        EXPECT_EQ(icon.settings.textureName, c.trait ? c.trait->textureName : String()) << c.slot;
        text.clear();
        EXPECT_EQ(icon.getHighlightInfo(0, 0, text, second), c.trait != nullptr);
        if (c.trait) {
            EXPECT_EQ(text, c.trait->name + (c.trait->desc.empty() ? "" : "\n" + c.trait->desc));
        }
    }
    // The list still points at unpictured, a local that ends with this test, while the covenant
    // lives on in the fixture until it is torn down.
    covenant->traits.clear();
}

TEST_F(RelationsMenuTest, ToolTipsComeFromTheCrestUnderTheMouse)
{
    open(3, 2);
    String text, second;
    Vector2 at, size;
    float alpha = 0.0f, width = 0.0f;
    auto ask = [&](const Vector2& point) {
        // Cleared before each call, so that text left from an earlier question cannot pass for an
        // answer to this one.
        text.clear();
        return screen->getHighlightInfo(int(point.x), int(point.y), text, second, at, size, alpha, width);
    };
    // A crest of the circle: the covenant's texts and the click hint.
    EXPECT_TRUE(ask(crestCentre(0)));
    EXPECT_NE(text.find("LeftClickToTalkToCovenant"), String::npos) << text;
    EXPECT_EQ(at, screen->circle().getGroup(0)->mainWidget->getScreenPosition());
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(width, 400.0f);
    // Nothing under the mouse: still answered, with no text, so that no
    // tool-tip of the world shows through the screen.
    EXPECT_TRUE(ask(Vector2(620.0f, 20.0f)));
    EXPECT_TRUE(text.empty()) << text;
    // The talk page's crest, without the hint.
    screen->talkToCovenant(0);
    screen->update(0.05f);
    UIWidget* crest = screen->talk().crestWidget;
    ASSERT_TRUE(ask(crest->getScreenPosition() + crest->getSize() * 0.5f));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("LeftClickToTalkToCovenant"), String::npos) << text;
    EXPECT_EQ(at, crest->getScreenPosition());
    // Hidden, the screen answers nothing.
    screen->setVisible(false, true);
    EXPECT_FALSE(ask(crestCentre(0)));
}

TEST_F(RelationsMenuTest, TheTalkPagesPlayTheCovenantsMusic)
{
    open(3, 2);
    EXPECT_EQ(screen->getMusicName(), "");
    for (int i = 0; i < 2; ++i) {
        const String entry = side->mirror(i)->getMusic();
        screen->talkToCovenant(i);
        screen->update(0.05f);
        // getMusic names a database entry, and the track is that entry's Music string. A covenant
        // without an entry is expected to give no name.
        const String want = entry.empty() ? String() : gDatabase->getString(entry, "Music");
        EXPECT_EQ(screen->getMusicName(), want) << i;
    }
    // Guards the loop above: if the shipped data had no music for covenant 0, it could pass by
    // comparing empty strings.
    EXPECT_FALSE(side->mirror(0)->getMusic().empty());
    EXPECT_FALSE(screen->getMusicName().empty() && !side->mirror(1)->getMusic().empty());
    menuWord("ShowPowerCompare");
    EXPECT_EQ(screen->getMusicName(), "");
}

TEST_F(RelationsMenuTest, HidingForgetsTheOffersSetAsideAndShowingAgainKeepsTheSelection)
{
    open(3, 2);
    TradeOffer offer;
    offer.addItem(TradeGold, 1, 10);
    side->ownCovenant->setTradeOffer(0, offer);
    // Setting the offer aside does not remove it. It is only skipped until the screen is hidden,
    // which is why it can open the trade request page further down.
    side->ownCovenant->ignoreTrade(0);
    EXPECT_TRUE(side->ownCovenant->isTradeIgnored(0));
    click(1, crestCentre(1));
    screen->setVisible(false, true);
    EXPECT_FALSE(side->ownCovenant->isTradeIgnored(0));
    screen->setVisible(true, true);
    // The offer is pending again; the deselection stays.
    EXPECT_EQ(page(), RelationsPage::TradeRequest);
    // Selecting every group belongs to the first showing only; a later one must leave the player's
    // choice alone.
    EXPECT_FALSE(screen->circle().getGroup(1)->selected);
}

} // namespace relationsmenutest
