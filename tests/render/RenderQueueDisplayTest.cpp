// The render queue on a real window (Xvfb), with the shipped pack: the
// ship model drawn at once shows its texture inside its screen bounds and
// nothing outside them, its projected shadow darkens the ground under it,
// drawn half see-through over a tile it shows the tile through, and its
// preview lands inside the interface rectangle it was given. The checks
// compare pixels of the same scene with and without the model; a stored
// crop of each scene then holds what it looks like.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/Mesh.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "core/FileSystem.h"
#include "core/Bounds2.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/TextureUsage.h"
#include "render/shader/Shader.h"

#include "client/Client.h"

#include "../support/AssetTestSystems.h"
#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "../support/ShaderTestSystems.h"


namespace renderqueuedisplaytest {

const int width = 640;
const int height = 480;
// The ship is a few units long: drawn this much larger.
const float shipScale = 40.0f;

using Pixels = std::vector<uint8_t>;

int brightness(const Pixels& rgb, int x, int y)
{
    const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
    return p[0] + p[1] + p[2];
}

bool samePixel(const Pixels& a, const Pixels& b, int x, int y)
{
    const size_t at = (size_t(y) * width + size_t(x)) * 3;
    for (size_t c = 0; c < 3; ++c)
        if (std::abs(int(a[at + c]) - int(b[at + c])) > 2)
            return false;
    return true;
}

// The stored 64 x 64 picture around a point of a whole frame, kept inside it.
void expectCropMatches(const std::string& name, const Pixels& rgb, int centreX, int centreY)
{
    const int side = 64;
    const int left = std::clamp(centreX - side / 2, 0, width - side);
    const int top = std::clamp(centreY - side / 2, 0, height - side);
    goldenimage::Image crop;
    crop.width = crop.height = side;
    for (int y = top; y < top + side; ++y) {
        const auto row = rgb.begin() + (std::ptrdiff_t(y) * width + left) * 3;
        crop.rgb.insert(crop.rgb.end(), row, row + side * 3);
    }
    goldenimage::expectMatches(name, crop);
}

class RenderQueueDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {width, height};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Models |
                                     TestSystem::Rules | TestSystem::Log,
                                 shippedPack()));
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->standardResources().loadAll();
        gResourceSystem->requestResource("Models/Ship/ship.mdl", ship);
        upright.setIdentity();
        // The screen bounds are the client's projection through this camera.
        client.setCamera(&renderer->camera());
    }
    void TearDown() override
    {
        client.setCamera(nullptr);
        ship.clear();
        ground.clear();
        if (renderer)
            renderer->ownRenderQueue().clearRenderSurfaces();
        engine.stop();
        shaders.stop();
    }

    RenderQueue& queue() { return renderer->ownRenderQueue(); }

    // The fixed camera of the previews, looking at the origin; buffers cleared.
    void look()
    {
        Camera& camera = renderer->camera();
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, float(width), float(height), true);
        camera.setCamera(Position(-1, Vector2()), Position3(-1, camera.defaultOffset), 1.0f, true);
        renderer->interfaceSpace().setClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        renderer->interfaceSpace().clearBuffers();
        // Until every batch is drawn by its shader's stages, texturing is
        // the interface's: on.
        glEnable(GL_TEXTURE_2D);
    }
    Pixels pixels() { return displaytest::readRgb(0, 0, width, height); }

    // A level tile as the frame queues one: a shipped ground shader, drawn
    // with the opaque surfaces and writing depth.
    void addGround()
    {
        if (ground.isEmpty())
            loadShaderResource("Shaders/Ground/townPlating", int(TextureUsage::LitSurface), ground);
        queue().addTileRenderSurface(Vector3(-200, -200, 0), Vector3(200, 200, 0), ground, true, false, Color(),
                                     1.0f);
    }
    void addShip(float alpha, bool shadow)
    {
        queue().addModelRenderSurfaces(nullptr, ship, nullptr, 0, 0.0f, Position3(-1, Vector3()), upright, shipScale,
                                       true, alpha, shadow, Position3(-1, Vector3(0, 0, 400)), ResourceHandle(),
                                       nullptr);
    }
    // The scene drawn after clearing: ground and/or ship.
    Pixels scene(bool ground, float shipAlpha, bool shadow)
    {
        look();
        queue().clearRenderSurfaces();
        if (ground)
            addGround();
        if (shipAlpha > 0.0f)
            addShip(shipAlpha, false);
        if (shadow)
            addShip(1.0f, true);
        queue().drawRenderSurfaces(true);
        return pixels();
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    Client client;
    ScopedValue<Client*> current{gClient, &client};
    GraphicsRenderer* renderer = nullptr;
    ResourceHandle ship;
    ResourceHandle ground;
    Matrix3x3 upright;
};

TEST_F(RenderQueueDisplayTest, ShipShowsInsideItsScreenBoundsOnly)
{
    look();
    const Pixels empty = pixels();
    look();
    queue().renderModel(ship, ResourceHandle(), 0, 0.0f, Position3(-1, Vector3()), upright, shipScale, true);
    const Pixels drawn = pixels();
    Bounds2 bounds;
    ASSERT_TRUE(renderer->camera().getModelScreenBounds(ship, Position3(-1, Vector3()), 0, 0.0f, shipScale, bounds));
    int inside = 0, outside = 0;
    int rightX = -1, rightY = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (samePixel(empty, drawn, x, y))
                continue;
            const bool within = float(x) >= bounds.minX - 1 && float(x) <= bounds.maxX + 1 &&
                                float(y) >= bounds.minY - 1 && float(y) <= bounds.maxY + 1;
            ++(within ? inside : outside);
            if (x > rightX)
                rightX = x, rightY = y;
        }
    EXPECT_GT(inside, int((bounds.maxX - bounds.minX) * (bounds.maxY - bounds.minY) / 10));
    EXPECT_EQ(outside, 0);
    // The hull's textured middle, and its right end against the background.
    expectCropMatches("render_queue_ship_middle", drawn, int((bounds.minX + bounds.maxX) / 2),
                      int((bounds.minY + bounds.maxY) / 2));
    expectCropMatches("render_queue_ship_right_end", drawn, rightX, rightY);
}

TEST_F(RenderQueueDisplayTest, ProjectedShadowDarkensTheGround)
{
    renderer->renderSettings().shadowMode = 1;
    const Pixels ground = scene(true, 0.0f, false);
    const Pixels shaded = scene(true, 0.0f, true);
    int darker = 0, lighter = 0;
    long sumX = 0, sumY = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int change = brightness(shaded, x, y) - brightness(ground, x, y);
            if (change < -15) {
                ++darker;
                sumX += x;
                sumY += y;
            }
            lighter += change > 15;
        }
    ASSERT_GT(darker, 200);
    EXPECT_EQ(lighter, 0);
    // The shadow's middle on the plating.
    expectCropMatches("render_queue_ship_shadow", shaded, int(sumX / darker), int(sumY / darker));
}

TEST_F(RenderQueueDisplayTest, HalfSeeThroughShipShowsTheTileThrough)
{
    const Pixels ground = scene(true, 0.0f, false);
    const Pixels opaque = scene(true, 1.0f, false);
    const Pixels half = scene(true, 0.5f, false);
    int covered = 0, between = 0;
    long sumX = 0, sumY = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int g = brightness(ground, x, y), o = brightness(opaque, x, y), h = brightness(half, x, y);
            if (std::abs(o - g) < 40)
                continue;
            ++covered;
            sumX += x;
            sumY += y;
            between += std::min(g, o) + 5 < h && h + 5 < std::max(g, o);
        }
    ASSERT_GT(covered, 100);
    EXPECT_GT(between, covered * 9 / 10);
    // The hull's middle with the plating showing through.
    expectCropMatches("render_queue_ship_half_see_through", half, int(sumX / covered), int(sumY / covered));
}

TEST_F(RenderQueueDisplayTest, PreviewLandsInItsInterfaceRectangle)
{
    look();
    const Pixels empty = pixels();
    look();
    const Vector2 topLeft(400.0f, 60.0f), size(160.0f, 160.0f);
    renderer->camera().drawModelPreview(ship, topLeft, size, 45.0f, 20.0f);
    const Pixels drawn = pixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (samePixel(empty, drawn, x, y))
                continue;
            const bool within = x >= topLeft.x && x < topLeft.x + size.x && y >= topLeft.y && y < topLeft.y + size.y;
            ++(within ? inside : outside);
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    // The rectangle's middle.
    expectCropMatches("render_queue_ship_preview", drawn, int(topLeft.x + size.x / 2), int(topLeft.y + size.y / 2));
}

// Every shipped model's skin gives each of its mesh surfaces a shader the
// pack defines, and the model draws without an error line.
TEST_F(RenderQueueDisplayTest, EveryShippedModelSurfaceHasAShader)
{
    std::vector<String> descriptions;
    gFileSystem->findFiles("Models", "mdl", descriptions, DirAsset, true, true);
    ASSERT_GT(descriptions.size(), 10u);
    engine.log().clear();
    for (const String& name : descriptions) {
        SCOPED_TRACE(name);
        ResourceHandle handle;
        gResourceSystem->requestResource(name, handle);
        auto* model = dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->getMesh(), nullptr);
        look();
        queue().clearRenderSurfaces();
        EXPECT_EQ(queue().addModelRenderSurfaces(nullptr, handle, nullptr, 0, 0.0f, Position3(-1, Vector3()), upright,
                                                 shipScale, true, 1.0f, false, Position3(-1, Vector3()),
                                                 ResourceHandle(), nullptr),
                  0);
        EXPECT_EQ(int(queue().getRenderSurfaces().size()), model->getMesh()->getNumSurfaces());
        queue().drawRenderSurfaces(true);
    }
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
    EXPECT_EQ(engine.log().count(LogWarningLevel), 0);
}

// The new-character preview shows the ship over the world: a see-through
// hull there lets the stars show through the ship.
TEST_F(RenderQueueDisplayTest, EveryClassPreviewSkinGivesTheHullAnOpaqueShader)
{
    std::vector<String> skins;
    gFileSystem->findFiles("Models/Players", "skn", skins, DirAsset, true, true);
    ASSERT_GE(skins.size(), 2u);
    for (const String& name : skins) {
        SCOPED_TRACE(name);
        ResourceHandle handle;
        gResourceSystem->requestResource(name, handle);
        const auto* skin = dynamic_cast<Skin*>(gResourceSystem->getResource(handle));
        ASSERT_NE(skin, nullptr);
        const ResourceHandle hull = skin->getSurfaceShader(0);
        const auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(hull));
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->sort, SortType::Opaque);
    }
}

} // namespace renderqueuedisplaytest
