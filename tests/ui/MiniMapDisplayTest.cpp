// The mini-map's mask on a real window (Xvfb): the shipped "MiniMapMask"
// marks its disc in the stencil buffer and what the mini-map draws next
// shows only inside it.
#include <gtest/gtest.h>

#include "core/UserVarSystem.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextureResource.h"
#include "ui/maps/MiniMap.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/ShaderTestSystems.h"

namespace {

// A mask and a larger green square are drawn in a real 640 x 480 window, and pixels are read back
// to see where the green got through. The window size is requested before the engine starts, and
// the shaders and standard resources are ready before anything is drawn. The background is cleared
// to black, so green reads about 204 (0.8 x 255) where drawing passed and near 0 where it was held
// back.
class MiniMapDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Skipping here leaves SetUp at once, but TearDown still runs, so both stop calls must
        // cope with parts that were never started.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(
            engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log, shippedPack()));
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->standardResources().loadAll();
    }
    void TearDown() override
    {
        engine.stop();
        shaders.stop();
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    GraphicsRenderer* renderer = nullptr;
};

TEST_F(MiniMapDisplayTest, MapDrawsOnlyInsideItsMask)
{
    GLint stencilBits = 0;
    // Without stencil bits OpenGL lets every stencil test pass, and the square would show
    // unclipped.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    ASSERT_GT(stencilBits, 0) << "the mini-map's mask needs a stencil buffer";

    ResourceHandle mask;
    loadShaderResource("MiniMapMask", 6, mask);
    ASSERT_FALSE(mask.isEmpty());
    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    space.clearBuffers();
    space.begin2D();
    space.set2DRenderState();
    glEnable(GL_TEXTURE_2D);
    // The disc centred on (164, 164), 128 across.
    MiniMap::drawMask(mask, Vector2(164.0f, 164.0f), Vector2(128.0f, 128.0f));
    MiniMap::limitToMask(true);
    const TextureResource* white =
        getShaderTexture(renderer->standardResources().get(StandardResources::White));
    // The square runs from 60 to 268 on both axes, well past the mask's 100 to 228, so dark pixels
    // within it are the mask's doing.
    renderer->draw2D().drawImmediateQuad2D(white ? white->glName : 0, 60.0f, 60.0f, 268.0f, 268.0f,
                                           Color(0.2f, 0.8f, 0.3f), 1.0f, true, false, 0.0f, 0.0f, 1.0f, 1.0f,
                                           true);
    MiniMap::limitToMask(false);

    const auto at = [](int x, int y) { return displaytest::readPixel(x, y); };
    // The disc's radius is 64. The point (164, 104) is 60 from the centre and shows; (105, 105) is
    // about 83 away, within the mask's square but outside its disc.
    EXPECT_GT(at(164, 164).g, 150) << "the middle of the disc";
    EXPECT_GT(at(164, 104).g, 150) << "just inside its top";
    EXPECT_LT(at(105, 105).g, 20) << "the mask's corner, outside the disc";
    EXPECT_LT(at(80, 164).g, 20) << "outside the mask";
    EXPECT_LT(at(250, 250).g, 20);
    // The disc's top-left edge.
    goldenimage::expectMatches("minimap_mask_edge", {64, 64, displaytest::readRgb(100, 100, 64, 64)}, 24);
}

} // namespace
