// The lens flare pass on a real window (Xvfb), through the renderer's own
// camera, frustum and render queue: an image at position 0 shows on the
// entity's ground point, at 1 in the middle of the screen, at 2 on the far
// side of the middle on the line from the entity; with r_flares 0 nothing
// shows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/effects/EffectSystem.h"
#include "render/effects/Flare.h"

#include "../support/AssetTestSystems.h"
#include "../support/DisplayTestSystems.h"
#include "../support/ShaderTestSystems.h"

namespace flare_display_test {

// Window request, viewport, pixel readback and the expected middle of the screen share these two
// sizes, so they have to change together.
const int width = 640;
const int height = 480;

struct Point {
    float x = 0.0f, y = 0.0f;
};

// The middle of the frame's lit pixels; count 0 when none is lit.
struct Lit {
    Point centre;
    int count = 0;
};

// Averages the coordinates of the lit pixels. The buffer must hold width * height * 3 bytes with
// no row padding, because pixel (x, y) is looked up at (y * width + x) * 3.
Lit litPixels(const std::vector<uint8_t>& rgb)
{
    Lit lit;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            // The three channels together must exceed 300 of 765: a grey of 100 each is left out,
            // one of 101 each counts. The black background adds nothing.
            if (p[0] + p[1] + p[2] > 300) {
                lit.centre.x += float(x), lit.centre.y += float(y);
                ++lit.count;
            }
        }
    // With nothing lit the centre stays at (0, 0), which is no real position, so callers check
    // count before they use it.
    if (lit.count) {
        lit.centre.x /= float(lit.count);
        lit.centre.y /= float(lit.count);
    }
    return lit;
}

// The renderer's own frame, with the one shining entity in slot 3.
class OneEntityView : public FlareView {
  public:
    EntityClient* getEntity(int index) override { return index == 3 ? entity : nullptr; }
    EntityClient* entity = nullptr;
};

class MarkerHooks : public EffectHooks {
  public:
    bool isLocalPlayerEntry(const EntityClient*) override { return false; }
};

// Each check compares lit pixels with lit pixels: a marker particle and the shining entity stand
// on the same ground point, so the expected screen position is measured instead of computed from
// the camera.
class FlareDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {width, height};
        const std::filesystem::path pack = engine.dataFolder().c_str();
        std::filesystem::create_directories(pack / "Textures");
        std::filesystem::create_directories(pack / "Effects");
        std::filesystem::copy_file((shippedPack() + "/Textures/White.tga").c_str(), pack / "Textures/White.tga");
        // One particle that lives 0.12 s: it outlasts the two 0.05 s updates before it is drawn,
        // and a third takes it past its age. The temporary stream closes at the end of the
        // statement, so the file is complete before the engine starts.
        std::ofstream(pack / "Effects/dot.eff") << "spawnRate 0\nspawnCount 1\ntexture white.tga\nadditive\n"
                                                   "size 4\nmaxAge 0.12\n";
        // Writes at0.flr, at1.flr and at2.flr, which differ only in the number after the texture,
        // the image's position on the flare line.
        for (int at = 0; at < 3; ++at)
            std::ofstream(pack / formatString("Effects/at%d.flr", at).c_str())
                << "flare Textures/White.tga " << at << " 4 1 \"1 1 1\"\n";
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Random |
                                 TestSystem::UserVars | TestSystem::Log));
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        EffectSystem::registerFileProcessors();
        effects = std::make_unique<EffectSystem>();
        effects->setHooks(&hooks);
        shining.setEntityNumber(3);
        shining.setParticleAlpha(1.0f);
        shining.setPosition(ground());
        shining.setLight(Color(1.0f, 1.0f, 1.0f), 200.0f);
        view.entity = &shining;
    }
    void TearDown() override
    {
        effects.reset();
        // TearDown also runs after a skipped or failed SetUp, when renderer may still be null.
        if (renderer)
            renderer->ownRenderQueue().clearRenderSurfaces();
        // Stopped by hand to get the engine down before the shaders; the members' reverse
        // destruction order would take the shaders first.
        engine.stop();
        shaders.stop();
    }

    static Position ground() { return Position(-1, Vector2(40.0f, 30.0f)); }

    // The game camera over a black frame, as the main pass leaves it.
    void beginFrame()
    {
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, float(width), float(height), true);
        Camera& camera = renderer->camera();
        camera.setGameCamera(camera.getZoom(false), false, false);
        renderer->interfaceSpace().setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        renderer->interfaceSpace().clearBuffers();
        glEnable(GL_TEXTURE_2D);
        // Surfaces left in the queue by an earlier frame would otherwise be drawn again and shift
        // the measured centre.
        renderer->ownRenderQueue().clearRenderSurfaces();
    }

    // What the flare pass shows of the entity's flare file.
    Lit flare(const char* file)
    {
        gResourceSystem->requestResource(file, shining.lensflare);
        beginFrame();
        // The frame is read straight after this call, with no drawRenderSurfaces between as the
        // marker particle needs.
        Flare::draw(view);
        return litPixels(displaytest::readRgb(0, 0, width, height));
    }

    // Where the ground point shows: a small particle drawn there.
    Point groundOnScreen()
    {
        EntityClient marker;
        marker.setEntityNumber(90);
        marker.setParticleAlpha(1.0f);
        marker.setPosition(ground());
        effects->spawnEffect(&marker, "dot.eff", "", 1.0f);
        // Two steps bring the time to 0.10 s, still short of the particle's 0.12 s.
        effects->update(0.05f);
        effects->update(0.05f);
        beginFrame();
        effects->draw();
        renderer->ownRenderQueue().drawRenderSurfaces(true);
        const Lit lit = litPixels(displaytest::readRgb(0, 0, width, height));
        EXPECT_GT(lit.count, 0) << "the marker shows";
        // The effect was spawned with the address of the local marker, so its emitter is run out
        // before the marker goes out of scope. Ten steps give up to 0.5 s, and the bound keeps a
        // lasting emitter from hanging the test.
        for (int i = 0; i < 10 && !effects->getEmitters().empty(); ++i)
            effects->update(0.05f);
        return lit.centre;
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    GraphicsRenderer* renderer = nullptr;
    MarkerHooks hooks;
    std::unique_ptr<EffectSystem> effects;
    EntityClient shining;
    OneEntityView view;
};

TEST_F(FlareDisplayTest, ImagesShowOnTheGroundPointTheScreensMiddleAndBeyondIt)
{
    const Point entity = groundOnScreen();
    // Pixel indices run from 0 to 639 and 0 to 479, so their middle is (319.5, 239.5), on the same
    // scale as the averages from litPixels.
    const Point middle{(width - 1) * 0.5f, (height - 1) * 0.5f};
    // Were the entity near the middle, all three images would fall together and the checks could
    // not tell them apart; the distance is also the divisor further down.
    ASSERT_GT(std::hypot(entity.x - middle.x, entity.y - middle.y), 40.0f) << "the entity is away from the middle";

    const Lit atEntity = flare("Effects/at0.flr");
    const Lit onAxis = flare("Effects/at1.flr");
    const Lit beyond = flare("Effects/at2.flr");
    ASSERT_GT(atEntity.count, 0);
    ASSERT_GT(onAxis.count, 0);
    ASSERT_GT(beyond.count, 0);
    EXPECT_NEAR(atEntity.centre.x, entity.x, 2.0f);
    EXPECT_NEAR(atEntity.centre.y, entity.y, 2.0f);
    EXPECT_NEAR(onAxis.centre.x, middle.x, 2.0f);
    EXPECT_NEAR(onAxis.centre.y, middle.y, 2.0f);

    // On the line from the entity through the middle, past the middle.
    const float toMiddleX = middle.x - entity.x, toMiddleY = middle.y - entity.y;
    const float length = std::hypot(toMiddleX, toMiddleY);
    const float pastX = beyond.centre.x - middle.x, pastY = beyond.centre.y - middle.y;
    // The dot product over the length gives the signed distance past the middle along the line,
    // the cross product below the distance off it. With (30, 40) to the middle and (30, 40) past
    // it, length is 50, along is 2500 / 50 = 50 and across is 0.
    const float along = (pastX * toMiddleX + pastY * toMiddleY) / length;
    const float across = std::fabs(pastX * toMiddleY - pastY * toMiddleX) / length;
    EXPECT_GT(along, 0.5f * length) << "beyond the middle";
    EXPECT_LT(across, 3.0f) << "on the flare line";
}

TEST_F(FlareDisplayTest, WithFlaresOffNothingShows)
{
    // Shows first that the flare is visible with the setting untouched, so the zero below can be
    // put down to r_flares.
    ASSERT_GT(flare("Effects/at1.flr").count, 0);
    gUserVarSystem->setVar("r_flares", "0");
    EXPECT_EQ(flare("Effects/at1.flr").count, 0);
}

} // namespace flare_display_test
