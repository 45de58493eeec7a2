// Particle effects on a real window (Xvfb): an additive white effect over
// black brightens the pixels around where its particles are, and nothing
// elsewhere; an effect file asking for endless particles stays within the
// cap and its frame ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "client/entities/EntityClient.h"
#include "render/GraphicsRenderer.h"
#include "render/effects/EffectSystem.h"

#include "../support/AssetTestSystems.h"
#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/ShaderTestSystems.h"

namespace effect_display_test {

// The window is requested in this size and the pixel index is computed from it, so the two
// constants must match what frame() reads back.
const int width = 640;
const int height = 480;

using Pixels = std::vector<uint8_t>;

// Sums the three channels, giving 0 for black up to 765 for white. Rows lie one after another at
// three bytes a pixel, so x = 1, y = 2 starts at byte (2 * 640 + 1) * 3 = 3843. The caller keeps x
// and y inside the image.
int brightness(const Pixels& rgb, int x, int y)
{
    const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
    return p[0] + p[1] + p[2];
}

class EffectDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, but TearDown does. The
        // renderer is then still null, which is why TearDown tests it.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // The size has to be set before engine.start(), which brings up the display.
        displaytest::request() = {width, height};
        // A pack of the white image and the test's effects.
        const std::filesystem::path pack = (engine.dataFolder()).c_str();
        std::filesystem::create_directories(pack / "Textures");
        std::filesystem::create_directories(pack / "Effects");
        std::filesystem::copy_file((shippedPack() + "/Textures/White.tga").c_str(),
                                   pack / "Textures/White.tga");
        // One particle from a single burst, with no continuous spawning. Its 10 s of life are far
        // longer than the 0.1 s the test lets pass.
        std::ofstream(pack / "Effects/white.eff") << "spawnRate 0\nspawnCount 1\ntexture Textures/white.tga\n"
                                                     "additive\nsize 24\nmaxAge 10\n";
        std::ofstream(pack / "Effects/endless.eff")
            << "spawnRate 1000000000\nspawnCount 2000000000\n"
               "maxAge 1000000000\ntexture Textures/white.tga\nadditive\n"
               "sphere 40\n";
        ASSERT_TRUE(
            engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Random | TestSystem::Log));
        shaders.start();
        renderer = graphicsRenderer();
        // The tests draw and read pixels back, which needs a working GL connection, so a renderer
        // without one fails here.
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        EffectSystem::registerFileProcessors();
        system = std::make_unique<EffectSystem>();
        system->setHooks(&hooks);
        setRandomSeed(0, 99);
        owner = std::make_unique<EntityClient>();
        // The owner is fully shown and stands at the origin, where the fixed camera is placed too,
        // so the particles are expected near the middle of the picture.
        owner->setParticleAlpha(1.0f);
        owner->setPosition(Position(-1, Vector2(0.0f, 0.0f)));
    }
    void TearDown() override
    {
        // The effect system goes before the owner its emitters belong to. The queue is cleared
        // while the engine still runs, since the renderer is not to be used after stop().
        system.reset();
        owner.reset();
        if (renderer)
            renderer->ownRenderQueue().clearRenderSurfaces();
        engine.stop();
        shaders.stop();
    }

    // The effects drawn over black through the fixed camera at the origin.
    Pixels frame()
    {
        Camera& camera = renderer->camera();
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, float(width), float(height), true);
        camera.setCamera(Position(-1, Vector2()), Position3(-1, camera.defaultOffset), 1.0f, true);
        // The clear colour must be set before the buffers are cleared, or the background would not
        // be the black that the brightness checks rely on.
        renderer->interfaceSpace().setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        renderer->interfaceSpace().clearBuffers();
        glEnable(GL_TEXTURE_2D);
        RenderQueue& queue = renderer->ownRenderQueue();
        // Surfaces left from an earlier call would be drawn a second time. After this,
        // system->draw() only queues the particles, drawRenderSurfaces() puts them on the screen,
        // and the pixels are read last.
        queue.clearRenderSurfaces();
        system->draw();
        queue.drawRenderSurfaces(true);
        return displaytest::readRgb(0, 0, width, height);
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    // Borrowed from the engine and never deleted here; null when SetUp skipped before fetching it.
    GraphicsRenderer* renderer = nullptr;
    EffectHooks hooks;
    std::unique_ptr<EntityClient> owner;
    std::unique_ptr<EffectSystem> system;
};

TEST_F(EffectDisplayTest, AnAdditiveWhiteParticleBrightensOnlyWhereItIs)
{
    // The same view without an effect is the baseline, so whatever else the frame shows cancels
    // out in the differences.
    const Pixels empty = frame();
    system->spawnEffect(owner.get(), "white.eff", "", 1.0f);
    // The particle takes its size in its first update after the one that
    // saw it spawn.
    system->update(0.05f);
    system->update(0.05f);
    const Pixels lit = frame();
    // The box starts inside out, so the first bright pixel sets all four sides.
    int minX = width, minY = height, maxX = -1, maxY = -1, brighter = 0, darker = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int change = brightness(lit, x, y) - brightness(empty, x, y);
            // Additive drawing can only add light. A loss of up to 6 over the three channels is
            // allowed for rounding, while a gain must exceed 300 to count, which leaves out faint
            // edges.
            darker += change < -6;
            if (change <= 300)
                continue;
            ++brighter;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    // Fatal, because with no bright pixel the box would keep its starting values and the checks on
    // its centre and shape would mean nothing.
    ASSERT_GT(brighter, 20) << "the particle shows";
    EXPECT_EQ(darker, 0);
    // One compact square about the projected origin, nothing elsewhere.
    EXPECT_LT(maxX - minX, 200) << minX << ".." << maxX;
    EXPECT_LT(maxY - minY, 200) << minY << ".." << maxY;
    // More than half of the box must be bright. In a box of 40 by 40 that is over 800 pixels,
    // which a few scattered dots could not reach.
    EXPECT_GT(brighter, (maxX - minX + 1) * (maxY - minY + 1) / 2) << "filled, not scattered";
    const int cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    EXPECT_NEAR(cx, width / 2, 40);
    EXPECT_NEAR(cy, height / 2, 60);
    // The picture is cut around the measured centre, so a small shift is judged by the tolerances
    // above and does not spoil the comparison with the stored image.
    goldenimage::expectMatches("effect_additive_white_particle",
                               goldenimage::Image{64, 64, displaytest::readRgb(cx - 32, cy - 32, 64, 64)});
}

TEST_F(EffectDisplayTest, AnEndlessEffectStaysWithinTheCapAndItsFrameEnds)
{
    system->spawnEffect(owner.get(), "endless.eff", "", 1.0f);
    system->startEffect(owner.get(), "endless.eff", "", 1.0f);
    for (int i = 0; i < 3; ++i)
        system->update(0.25f);
    // The burst and the continuous start name the same owner, effect and tag, so they share one
    // emitter and one cap.
    ASSERT_EQ(system->getEmitters().size(), 1u);
    EXPECT_EQ(system->getEmitters().front()->getParticles().size(),
              static_cast<size_t>(Emitter::maxParticles));
    const Pixels lit = frame();
    int brighter = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            brighter += brightness(lit, x, y) > 30;
    EXPECT_GT(brighter, 0);
    // The burst and the three updates all ask for more than the cap allows, yet the message must
    // appear once and not once a frame.
    EXPECT_EQ(engine.log().countContaining("reached"), 1);
}

} // namespace effect_display_test
