// The relations screen's circle drawn on a real window (Xvfb): three
// covenants, the two computer-run ones at war with a trade route between
// them. Between their crests the relation's solid line runs with the war's
// dashed line on one side and the route's dotted line on the other; the
// stretch in the middle is a golden crop.
#include <gtest/gtest.h>

#include <memory>

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "RelationsTestSupport.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"

namespace relationsdisplaytest {

class RelationsDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules |
                                     TestSystem::Localization | TestSystem::Log | TestSystem::Commands |
                                     TestSystem::UserVars,
                                 shippedPack()));
        createPalette();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        hooks.gameStarted = true;
        side = std::make_unique<relationstest::ClientSide>();
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }
    void TearDown() override
    {
        gUISystem = nullptr;
        ui.reset();
        side.reset();
    }

    TestEngine engine;
    uitest::SettableUIHooks hooks;
    GraphicsRenderer* renderer = nullptr;
    std::unique_ptr<relationstest::ClientSide> side;
    std::unique_ptr<UISystem> ui;
};

TEST_F(RelationsDisplayTest, AWarAndATradeRouteDrawDashedAndDottedLinesBesideTheRelation)
{
    side->makeCovenants(3, 2);
    side->mirror(0)->setTreaty(1, CovenantTreatyWar);
    side->mirror(0)->setTradeRoute(1, TradeRouteHuge);
    side->mirror(0)->setRelation(1, 10.0f);
    side->mirror(1)->setRelation(0, 10.0f);
    UIRelationsMenu* screen = relationstest::loadShippedScreen(*ui);
    ASSERT_NE(screen, nullptr);
    screen->setVisible(true, true);
    screen->update(0.05f);

    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0, 0, 0, 1);
    space.clearBuffers();
    space.begin2D();
    space.set2DRenderState();
    screen->draw();

    // The two crests face each other across the lower half: the lines run
    // level through the middle of the crop.
    const Vector2 a = screen->getCirclePosition(screen->getCircleSlot(0), 3);
    const Vector2 b = screen->getCirclePosition(screen->getCircleSlot(1), 3);
    ASSERT_NEAR(a.y, b.y, 0.01f);
    const int left = int((a.x + b.x) / 2.0f) - 16;
    const int top = int(a.y) - 32;
    // The relation line (red at 10) crosses the middle of the crop.
    const displaytest::Rgba relation = displaytest::readPixel(left + 16, int(a.y));
    EXPECT_GT(relation.r, 150);
    EXPECT_LT(relation.g, 80);
    goldenimage::expectMatches("relations_war_and_trade_route",
                               goldenimage::Image{64, 64, displaytest::readRgb(left, top, 64, 64)});
}

} // namespace relationsdisplaytest
