// The model preview widget drawing the shipped ship on a real window (Xvfb)
// with one light of its own: the ship shows in the light's colour, the crop
// is a golden picture, and the world's light list is as it was before. The
// new-character screen's preview stands lit in the middle of its panel at
// two window shapes, with and without a game running under the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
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
#include "render/RenderHooks.h"
#include "ui/widgets/UIModelWidget.h"

namespace modelwidgetdisplaytest {

class ModelWidgetDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override { start(640, 480); }
    void start(int width, int height)
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {width, height};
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

// The renderer's and the lighting's answer to where the local player is:
// on level 0 while a game runs under the menus.
class GameRunningHooks : public RenderHooks {
  public:
    Position getPlayerPosition() override { return running ? Position(0, Vector2(128.0f, 128.0f)) : Position(); }
    bool running = false;
};

// The running game's levels: 256 units square, none beside another, so a
// place on a level lies far from the preview's scene off every level.
class LoneLevels : public LevelLayout {
  public:
    float getLevelWidth() const override { return 256.0f; }
    float getLevelHeight() const override { return 256.0f; }
    bool usesCollision() const override { return false; }
    int getNeighborLevel(int, int) const override { return -1; }
    bool getLevelGridPosition(int, int& column, int& row, int&) const override
    {
        column = row = 0;
        return false;
    }
    bool hasStarLanes() const override { return false; }
};

struct WindowShape {
    int width, height;
    bool centredInterface; // ui_centerWidescreenUI
};

void PrintTo(const WindowShape& shape, std::ostream* out)
{
    *out << shape.width << "x" << shape.height << (shape.centredInterface ? " centred" : " stretched");
}

class ClassPreviewDisplayTest : public ModelWidgetDisplayTest, public ::testing::WithParamInterface<WindowShape> {
  protected:
    void SetUp() override
    {
        start(GetParam().width, GetParam().height);
        if (IsSkipped() || HasFatalFailure())
            return;
        renderer->setHooks(&hooks);
        gLightingSystem->setHooks(&hooks);
        setLevelLayout(&levels);
        gUserVarSystem->setIntVar("ui_centerWidescreenUI", GetParam().centredInterface ? 1 : 0);
    }
    void TearDown() override
    {
        setLevelLayout(nullptr);
        if (renderer)
            renderer->setHooks(nullptr);
        if (gLightingSystem)
            gLightingSystem->setHooks(nullptr);
        if (gUserVarSystem)
            gUserVarSystem->setIntVar("ui_centerWidescreenUI", 0);
        ModelWidgetDisplayTest::TearDown();
    }
    // A window pixel of an interface point.
    Vector2 pixelOf(float x, float y) const
    {
        float clipX = 0.0f, clipY = 0.0f;
        renderer->interfaceSpace().uiToClip(x, y, clipX, clipY, false);
        return Vector2((clipX + 1.0f) / 2.0f * float(GetParam().width), (1.0f - clipY) / 2.0f * float(GetParam().height));
    }

    GameRunningHooks hooks;
    LoneLevels levels;
};

// What the preview drew: its pixels inside and outside the panel, where
// they gather and how bright they are.
struct Drawn {
    long inside = 0, outside = 0;
    double centreX = 0.0, centreY = 0.0, brightness = 0.0;
};

// The new-character screen's class preview shows the chosen ship inside
// its own panel, lit by its own lights whether or not a game runs under the
// screen (the plain lighting then looks for lights on the player's level),
// in a 4:3 window and in a wide one whose interface is stretched across it
// (the shipped default) or centred in it.
TEST_P(ClassPreviewDisplayTest, TheShipStandsLitInTheMiddleOfItsPanel)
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

    // The panel stands at (40, 120), 200 by 200, in interface units.
    const Vector2 corner = pixelOf(40.0f, 120.0f);
    const Vector2 far = pixelOf(240.0f, 320.0f);
    const Vector2 centre = pixelOf(140.0f, 220.0f);
    const float unit = (far.x - corner.x) / 200.0f;
    const int width = GetParam().width, height = GetParam().height;
    auto drawWith = [&](bool gameRunning) {
        hooks.running = gameRunning;
        // A frame of its own: the model's light is worked out afresh.
        ++renderer->renderSettings().frameNumber;
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        widget->draw();
        const std::vector<uint8_t> rgb = displaytest::readRgb(0, 0, width, height);
        Drawn d;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
                const int sum = p[0] + p[1] + p[2];
                if (sum < 30)
                    continue;
                if (x < corner.x || x >= far.x || y < corner.y || y >= far.y) {
                    ++d.outside;
                    continue;
                }
                d.centreX += x, d.centreY += y, d.brightness += sum, ++d.inside;
            }
        if (d.inside > 0)
            d.centreX /= double(d.inside), d.centreY /= double(d.inside), d.brightness /= double(d.inside);
        return d;
    };
    const Drawn alone = drawWith(false);
    const Drawn overGame = drawWith(true);
    for (const Drawn* d : {&alone, &overGame}) {
        SCOPED_TRACE(d == &alone ? "no game" : "a game running");
        ASSERT_GT(d->inside, long(400 * unit * unit));
        EXPECT_EQ(d->outside, 0);
        // Within a few interface units of the panel's centre.
        EXPECT_NEAR(d->centreX, centre.x, 6.0 * unit);
        EXPECT_NEAR(d->centreY, centre.y, 6.0 * unit);
    }
    EXPECT_GT(alone.brightness, 150.0) << "the hull lit, not only the engine glows";
    EXPECT_GT(overGame.brightness, 0.8 * alone.brightness) << "as bright over a running game";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ClassPreviewDisplayTest,
                         ::testing::Values(WindowShape{640, 480, false}, WindowShape{1280, 800, false},
                                           WindowShape{1280, 800, true}));

} // namespace modelwidgetdisplaytest
