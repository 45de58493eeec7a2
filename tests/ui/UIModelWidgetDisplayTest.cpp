// The model preview widget drawing the shipped ship on a real window (Xvfb)
// with one light of its own: the ship shows in the light's colour, the crop
// is a golden picture, and the world's light list is as it was before.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/ShaderTestSystems.h"
#include "client/entities/EntityClient.h"
#include "core/Color.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "render/EntityRendering.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "render/LightingSystem.h"
#include "ui/widgets/UIModelWidget.h"

namespace modelwidgetdisplaytest {

class ModelWidgetDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules |
                                     TestSystem::Models | TestSystem::Localization | TestSystem::Log |
                                     TestSystem::Commands | TestSystem::UserVars,
                                 shippedPack()));
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        createPalette();
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        glEnable(GL_TEXTURE_2D);
        drawing = std::make_unique<EntityRendering>(*renderer);
        setClientRenderHooks(drawing.get());
        LightingSystem::create();
        gLightingSystem->setMaxLights(8);
        gLightingSystem->readSettings();
    }
    void TearDown() override
    {
        widget.reset();
        setClientRenderHooks(nullptr);
        drawing.reset();
        if (gLightingSystem)
            LightingSystem::destroy();
    }

    ShaderManagerScope shaders;
    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    std::unique_ptr<EntityRendering> drawing;
    std::unique_ptr<UIModelWidget> widget;
    std::string text;
};

TEST_F(ModelWidgetDisplayTest, TheShipInItsOwnGoldenLightLeavesTheWorldsLightsAsTheyWere)
{
    // The world's lights before the preview draws.
    gLightingSystem->clearLights(true);
    gLightingSystem->addLight(Position(0, Vector2(50.0f, 60.0f)), Color(0.1f, 0.9f, 0.2f), 30.0f, 0, true);
    gLightingSystem->addLight(Position(0, Vector2(10.0f, 20.0f)), Color(0.4f, 0.4f, 0.4f), 12.0f, 0, true);
    std::vector<Light> before;
    for (int i = 0; i < gLightingSystem->getLightCount(); ++i)
        before.push_back(gLightingSystem->getLight(i));

    widget = std::make_unique<UIModelWidget>();
    text = "{\n size 640 480\n modelUserVar DisplayShip \"Models/Ship/ship.mdl\"\n zoom 0.06\n"
           " clearBackground 1\n addLight -2 2 Gold 12\n}\n";
    Tokenizer tokens;
    tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
    widget->parseBlock(tokens);
    widget->addedToMenu();
    widget->update(0.05f);
    ASSERT_NE(widget->getEntity()->getModel(), nullptr);

    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0, 0, 0, 1);
    widget->draw();

    // The ship stands at the screen's centre, its hull a little above it
    // (the hull rides one unit over the ground), lit gold: more red than blue.
    const displaytest::Rgba centre = displaytest::readPixel(320, 228);
    EXPECT_GT(int(centre.r) + int(centre.g) + int(centre.b), 60);
    EXPECT_GT(centre.r, centre.b);
    const displaytest::Rgba corner = displaytest::readPixel(20, 20);
    EXPECT_LT(int(corner.r) + int(corner.g) + int(corner.b), 10);
    goldenimage::expectMatches("model_widget_ship_gold",
                               goldenimage::Image{64, 64, displaytest::readRgb(292, 196, 64, 64)});

    ASSERT_EQ(gLightingSystem->getLightCount(), int(before.size()));
    for (size_t i = 0; i < before.size(); ++i) {
        const Light& after = gLightingSystem->getLight(int(i));
        EXPECT_EQ(after.position.level, before[i].position.level);
        EXPECT_EQ(after.position.x, before[i].position.x);
        EXPECT_EQ(after.position.y, before[i].position.y);
        EXPECT_EQ(after.color.r, before[i].color.r);
        EXPECT_EQ(after.color.g, before[i].color.g);
        EXPECT_EQ(after.radius, before[i].radius);
        EXPECT_EQ(after.type, before[i].type);
    }
}

// The new-character screen's class preview shows the chosen ship inside
// its own panel: the ship's pixels gather round the panel's centre.
TEST_F(ModelWidgetDisplayTest, TheClassPreviewShowsTheShipInsideItsPanel)
{
    std::ifstream file(std::string(shippedPack().c_str()) + "/UI/NewCharacterPreview.mnu", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    const size_t open = text.find("ModelWidget {");
    ASSERT_NE(open, std::string::npos);
    text = text.substr(open + std::string("ModelWidget ").size());
    gUserVarSystem->setVar("NewCharacterModel", "Models/playerMaleHuman.mdl");
    gUserVarSystem->setVar("NewCharacterSkin", "Models/Players/maleHuman/newCharacterPlate.skn");
    widget = std::make_unique<UIModelWidget>();
    Tokenizer tokens;
    tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
    widget->parseBlock(tokens);
    widget->addedToMenu();
    widget->update(0.05f);

    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0, 0, 0, 1);
    space.clearBuffers();
    widget->draw();
    // The panel stands at (40, 120), 200 by 200.
    const std::vector<uint8_t> rgb = displaytest::readRgb(0, 0, 640, 480);
    long sumX = 0, sumY = 0, lit = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t* p = &rgb[static_cast<size_t>((y * 640 + x) * 3)];
            if (p[0] + p[1] + p[2] < 30)
                continue;
            const bool inPanel = x >= 40 && x < 240 && y >= 120 && y < 320;
            if (!inPanel) {
                ++outside;
                continue;
            }
            sumX += x, sumY += y, ++lit;
        }
    ASSERT_GT(lit, 500);
    EXPECT_EQ(outside, 0);
    EXPECT_NEAR(double(sumX) / lit, 140.0, 30.0);
    EXPECT_NEAR(double(sumY) / lit, 220.0, 30.0);
}

} // namespace modelwidgetdisplaytest
