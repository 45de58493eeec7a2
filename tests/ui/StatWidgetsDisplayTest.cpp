// The shipped ship-status menu drawn on a real window (Xvfb) for a player
// whose power, power load and experience are known: each bar fills its
// share of its row with its own picture, and the row of bars is a golden
// crop.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "ClientGameTestSupport.h"
#include "app/Hooks.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/player/PlayerClient.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "rules/StatNames.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace statwidgetsdisplaytest {

// Draws menus into a real window and reads pixels back to check how much of each bar is filled and
// whether a marker is drawn. SetUp starts the window first, then the UI system, the rules hooks
// and the client game, and skips the test when there is no display. A test sets the player's
// statistics, parses a menu from a shipped file or from inline text, clears the screen, draws and
// samples pixels. Statistics must be set before the draw, because the pixels are the sole result
// looked at.
class StatWidgetsDisplayTest : public ::testing::Test, protected clientgametest::LocalPlayerGame {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        renderer = displaytest::startShippedWindow(engine);
        ASSERT_NE(renderer, nullptr);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        installGameRulesHooks();
        rulesHooks = true;
        makeClientGame();
    }
    // Runs after a skipped SetUp too, so the hooks are removed only if the flag says they were
    // installed. The game ends first, while the hooks and the UI system still exist, and the
    // global pointer is cleared before its object is freed.
    void TearDown() override
    {
        endClientGame();
        if (rulesHooks)
            removeGameRulesHooks();
        gUISystem = nullptr;
        ui.reset();
    }

    // Reads the whole file into the text member and parses it into a new menu, which is registered
    // before parsing. The name comes without folder or extension.
    UIMenu* readShippedMenu(const char* name)
    {
        std::ifstream file(std::string(shippedPack().c_str()) + "/UI/" + name + ".mnu", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        text = bytes.str();
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        Tokenizer tokens;
        tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
        menu->parse(tokens);
        return menu;
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    std::unique_ptr<UISystem> ui;
    bool rulesHooks = false;
    std::string text;
};

TEST_F(StatWidgetsDisplayTest, TheShipStatusBarsFillTheirShare)
{
    player->stats.set(StatPower, 50);
    player->stats.set(StatMaxPower, 100);
    player->stats.set(StatPowerLoad, 95);
    player->stats.set(StatMaxPowerLoad, 100);
    player->stats.set(StatXp, 25);
    player->stats.set(StatXpNeeded, 100);
    UIMenu* menu = readShippedMenu("ShipStatus");
    menu->setVisible(true, true);
    menu->update(0.05f);
    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0, 0, 0, 1);
    space.clearBuffers();
    space.begin2D();
    space.set2DRenderState();
    menu->draw();

    // Its bars start 8 units into the menu, 204 long; the window is the
    // interface's 640 x 480.
    const int top = int(menu->position.y);
    const int left = int(menu->position.x) + 8;
    // The sample rows lie 43, 54 and 64 units below the menu's top: bar rows are 11 high and start
    // at 6, and the last few units move the sample inside the bar.
    const int powerRow = top + 6 + 11 * 3 + 4;
    const int loadRow = top + 6 + 11 * 4 + 4;
    const int xpRow = top + 62 + 2;
    // Half of 204 is 102, so 90 lies in the filled part and 110 past its end.
    const displaytest::Rgba powerFilled = displaytest::readPixel(left + 90, powerRow);
    const displaytest::Rgba powerEmpty = displaytest::readPixel(left + 110, powerRow);
    EXPECT_GT(powerFilled.b, 150) << int(powerFilled.r) << " " << int(powerFilled.g);
    // The empty side is compared with the filled side and not with black, which leaves room for a
    // menu background behind the bar.
    EXPECT_LT(powerEmpty.b, powerFilled.b - 40);
    // A load of 95 of 100 fills 193.8 units, between the samples at 190 and 200.
    const displaytest::Rgba loadFilled = displaytest::readPixel(left + 190, loadRow);
    const displaytest::Rgba loadEmpty = displaytest::readPixel(left + 200, loadRow);
    EXPECT_GT(loadFilled.r, 150);
    EXPECT_LT(loadEmpty.r, loadFilled.r - 40);
    // A quarter of 204 is 51, between the samples at 40 and 60.
    const displaytest::Rgba xpFilled = displaytest::readPixel(left + 40, xpRow);
    const displaytest::Rgba xpEmpty = displaytest::readPixel(left + 60, xpRow);
    EXPECT_GT(xpFilled.g, 120);
    EXPECT_LT(xpEmpty.g, xpFilled.g - 40);
    // Without structure or shields (no ship entity) those rows stay empty.
    const displaytest::Rgba structure = displaytest::readPixel(left + 10, top + 6 + 4);
    EXPECT_LT(structure.r, 150);

    goldenimage::expectMatches("stat_widgets_ship_status",
                               goldenimage::Image{64, 64, displaytest::readRgb(left, top, 64, 64)});
}

// A marker whose statistic equals its do-not-draw value is not drawn; any
// other value draws it.
TEST_F(StatWidgetsDisplayTest, AMarkerAtItsDoNotDrawValueStaysHidden)
{
    text = "name Markers\nStatWidget { internalName M\n position 100 100\n size 32 32\n"
           " texture Textures/White\n dontDrawValue 0\n stat Normal Score\nentityType PlayerClient }";
    UIMenu* menu = ui->createMenu("Menu");
    ui->registry.add(menu);
    Tokenizer tokens;
    tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
    menu->parse(tokens);
    InterfaceSpace& space = renderer->interfaceSpace();
    for (int score : {0, 3}) {
        player->stats.set(StatScore, score);
        // Cleared on each pass, so the pixel read below can only come from this pass's draw.
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
        menu->findWidget("M")->draw();
        // The centre of the marker, which spans 100 to 132 on both axes. The black clear leaves
        // red at 0 there unless the white texture is drawn.
        const displaytest::Rgba p = displaytest::readPixel(116, 116);
        EXPECT_EQ(p.r > 200, score != 0) << score;
    }
}

} // namespace statwidgetsdisplaytest
