// The client and the renderer agree: with the renderer's camera plugged
// into the client, a marker drawn at a world point lands on the pixel the
// client's projection names, the client's way back from the screen finds
// the point again, and picking at that pixel finds the entity standing
// there; orthographic and perspective, zoomed in and out, on a 4:3 window
// and on a wide one with the interface centred.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsRenderer.h"

#include "../support/AssetTestSystems.h"
#include "../support/DisplayTestSystems.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace cameradisplaytest {

// The interface's widescreen centring as the renderer applies it.
class RendererHooks : public ClientHooks {
  public:
    bool isWidescreenCentered() override
    {
        GraphicsRenderer* renderer = graphicsRenderer();
        return renderer && renderer->renderSettings().isWidescreenCentered();
    }
};

// The client game's table as picking reads it, and the host the mirror asks.
class OneEntityLink : public ClientGameLink, public EntityClientHost {
  public:
    OneEntityLink() { setEntityClientHost(this); }
    ~OneEntityLink() override { setEntityClientHost(nullptr); }

    EntityClient* getEntity(int index) override { return index == entityIndex ? entity : nullptr; }
    int getPlayerEntityIndex() override { return 3999; }
    Position getPlayerPosition() override { return position; }

    EntityClient* entity = nullptr;
    int entityIndex = 7;
    Position position{0, Vector2(500.0f, 500.0f)};
};

class CameraDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Models | TestSystem::Log, shippedPack()));
        client.setHooks(&hooks);
        client.setGameLink(&link);
        client.gameStarted = true;
    }
    void TearDown() override { client.setCamera(nullptr); }

    bool open(int width, int height)
    {
        client.setCamera(nullptr);
        engine.stop(TestSystem::Display);
        displaytest::request() = {width, height};
        if (!engine.start(TestSystem::Display))
            return false;
        renderer = graphicsRenderer();
        if (!renderer || !renderer->getGLApi().live)
            return false;
        client.setCamera(&renderer->camera());
        glEnable(GL_TEXTURE_2D);
        const std::vector<unsigned char> white(4 * 4 * 3, 255);
        markerTexture = renderer->textureLoader().uploadTexture(white.data(), 4, 4, GL_RGB, 1, 0);
        return true;
    }

    // A monster of the shipped rules with the crate's model, standing at a
    // point, in its first animation.
    void placeEntity(const Position& at)
    {
        entity = std::make_unique<EntityClient>();
        DatabaseEntry* entry = gDatabase->findEntry("MonsterMothDrifter");
        ASSERT_NE(entry, nullptr);
        entity->setDatabaseEntry(entry);
        entity->setEntityNumber(link.entityIndex);
        entity->setPosition(at);
        entity->stopFadeIn();
        entity->canAttack = true;
        entity->setMaxHealth(10);
        entity->setHealth(10);
        entity->selectSize = Vector2(20.0f, 20.0f);
        entity->setModel("Models/Crate/crate.mdl");
        ASSERT_TRUE(entity->playAnimation(0, 5, 0, true, false));
        link.entity = entity.get();
    }

    // The red pixels' centre, in pixels from the top left; false when none.
    static bool markerCentre(int width, int height, float& x, float& y)
    {
        const std::vector<uint8_t> rgb = displaytest::readRgb(0, 0, width, height);
        double sumX = 0, sumY = 0;
        int count = 0;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                const uint8_t* p = &rgb[(size_t(row) * width + column) * 3];
                if (p[0] > 128 && p[1] < 64 && p[2] < 64) {
                    sumX += column + 0.5;
                    sumY += row + 0.5;
                    ++count;
                }
            }
        if (count == 0)
            return false;
        x = float(sumX / count);
        y = float(sumY / count);
        return true;
    }

    TestEngine engine;
    RendererHooks hooks;
    OneEntityLink link;
    Client client;
    ScopedValue<Client*> current{gClient, &client};
    GraphicsRenderer* renderer = nullptr;
    int markerTexture = -1;
    std::unique_ptr<EntityClient> entity;
};

TEST_F(CameraDisplayTest, AMarkerLandsWhereTheClientProjectsItAndPickingFindsWhatStandsThere)
{
    const struct {
        int width, height;
        bool centred;
    } windows[] = {{640, 480, false}, {1280, 720, true}};
    const Position point = link.position + Vector2(60.0f, -25.0f);
    for (const auto& w : windows) {
        ASSERT_TRUE(open(w.width, w.height));
        gUserVarSystem->setVar("ui_centerWidescreenUI", w.centred ? "1" : "0");
        placeEntity(point);
        for (bool perspective : {false, true}) {
            for (float zoom : {0.6f, 1.4f}) {
                SCOPED_TRACE(testing::Message()
                             << w.width << "x" << w.height << (perspective ? " perspective" : " orthographic")
                             << " zoom " << zoom);
                gUserVarSystem->setVar("r_perspectiveView", perspective ? "1" : "0");
                Camera& camera = renderer->camera();
                camera.setZoom(zoom);
                camera.setGameCamera(camera.getZoom(false), true, false);
                renderer->stateCache().setCull(false, GL_BACK);
                const Color red(1.0f, 0.0f, 0.0f);
                renderer->draw2D().drawImmediateQuad(markerTexture, point.x - 4.0f, point.y - 4.0f,
                                                     point.x + 4.0f, point.y + 4.0f, red, 1.0f, GL_REPEAT, 0,
                                                     0, 1, 1, GL_ONE, GL_ZERO);
                float x = 0, y = 0;
                ASSERT_TRUE(markerCentre(w.width, w.height, x, y));

                const Vector2 screen = client.worldToScreen(point, true, false);
                const float pixelsPerUnit = float(w.height) / 480.0f;
                const float expectedX = w.centred
                                            ? float(w.width) / 2.0f + (screen.x - 320.0f) * pixelsPerUnit
                                            : screen.x * float(w.width) / 640.0f;
                const float expectedY = screen.y * pixelsPerUnit;
                EXPECT_NEAR(x, expectedX, 1.0f);
                EXPECT_NEAR(y, expectedY, 1.0f);

                const Vector2 ground = client.screenToWorldOffset(screen.x, screen.y, true, false);
                EXPECT_NEAR(ground.x, 60.0f, 0.5f);
                EXPECT_NEAR(ground.y, -25.0f, 0.5f);

                const EntityClient* picked = client.pickEntityAt(screen.x, screen.y, nullptr, false);
                EXPECT_EQ(picked, entity.get());
                // Far to the side nothing is there.
                EXPECT_EQ(client.pickEntityAt(screen.x + 150.0f, screen.y, nullptr, false), nullptr);
            }
        }
    }
}

} // namespace cameradisplaytest

namespace cameradisplaytest {

// At the defaults the orthographic view spans 640 x 480 world units times
// the zoom (and the widescreen factor across): a ground quad that wide
// along the screen's horizontal, centred on the target, fills the width.
TEST_F(CameraDisplayTest, TheOrthographicViewSpansSixHundredFortyUnitsTimesTheZoom)
{
    const struct {
        int width, height;
        float zoom;
        float quadWidth;
        int margin; // dark columns on each side
    } cases[] = {
        {640, 480, 1.0f, 640.0f, 0},
        {640, 480, 1.0f, 600.0f, 20},
        {640, 480, 1.4f, 896.0f, 0},
        // 384 units across: 32 on each side are 53.3 pixels.
        {640, 480, 0.6f, 320.0f, 53},
        // 640 times the widescreen factor 4/3 across.
        {1280, 720, 1.0f, 853.33f, 0},
        {1280, 720, 1.0f, 773.33f, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " zoom " << c.zoom << " quad " << c.quadWidth);
        ASSERT_TRUE(open(c.width, c.height));
        Camera& camera = renderer->camera();
        camera.setZoom(c.zoom);
        camera.setGameCamera(camera.getZoom(false), true, false);
        renderer->stateCache().setCull(false, GL_BACK);
        renderer->stateCache().setBlend(false, GL_ONE, GL_ZERO);
        renderer->textureNames().bindTexture(markerTexture);
        // The screen's horizontal on the ground, and the ground's way up the screen.
        const Vector3 across(0.70710677f, 0.70710677f, 0.0f);
        const Vector3 up(-0.70710677f, 0.70710677f, 0.0f);
        const Vector3 centre(link.position.x, link.position.y, 0.0f);
        const Vector3 corners[4] = {centre - across * (c.quadWidth / 2) - up * 100.0f,
                                    centre + across * (c.quadWidth / 2) - up * 100.0f,
                                    centre + across * (c.quadWidth / 2) + up * 100.0f,
                                    centre - across * (c.quadWidth / 2) + up * 100.0f};
        GLApi& gl = renderer->getGLApi();
        gl.begin(GL_TRIANGLES);
        gl.color3f(1.0f, 0.0f, 0.0f);
        for (int k : {0, 1, 2, 0, 2, 3})
            gl.vertex3f(corners[k].x, corners[k].y, corners[k].z);
        gl.end();
        const std::vector<uint8_t> row = displaytest::readRgb(0, c.height / 2, c.width, 1);
        int first = -1, last = -1;
        for (int x = 0; x < c.width; ++x)
            if (row[size_t(x) * 3] > 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        EXPECT_NEAR(first, c.margin, 1);
        EXPECT_NEAR(last, c.width - 1 - c.margin, 1);
    }
}

} // namespace cameradisplaytest
