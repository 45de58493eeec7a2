// The graphics system's start-up with the shipped pack on a real window
// (Xvfb): the standard fonts and textures all load without a missing file,
// and after vidRestart every texture is there again, at the same size.
#include <gtest/gtest.h>

#include <vector>

#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "render/FontResource.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/TextureResource.h"

#include "../support/DisplayTestSystems.h"
#include "../support/RulesTestSystems.h"

namespace standardresourcesdisplaytest {

// Runs the renderer's start-up, records the size of the texture behind the standard handles,
// restarts video through the command system and records again. Both recordings come from
// textures(), which walks the handles in the same order, so entry i of one list belongs with entry
// i of the other. The context lock has to be taken between init() and the first recording, because
// textures() asks GL directly about texture names.
struct Loaded {
    int width = 0;
    int height = 0;
};

class StandardResourcesDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a null renderer
        // is never used.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(
            engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log,
                         shippedPack()));
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
    }
    // The texture behind each standard handle (a font's page for a font).
    std::vector<Loaded> textures()
    {
        std::vector<Loaded> out;
        for (int h = 0; h < StandardResources::Count; ++h) {
            const auto handle = StandardResources::Handle(h);
            if (handle == StandardResources::ProjectedShadowTransparent)
                continue; // a shader script, not an image
            const ResourceHandle& held = renderer->standardResources().get(handle);
            TextureResource* texture = nullptr;
            // Font handles run from the start of the enumeration to VeryLargeDefault4, so the
            // handle's number decides whether a font's page or a shader's texture is looked up.
            if (h <= StandardResources::VeryLargeDefault4) {
                FontResource* font = getFontResource(held);
                texture = font ? font->getPageTexture() : nullptr;
            } else {
                texture = getShaderTexture(held);
            }
            // ASSERT_NE cannot be used in a function that returns a value, so the failure is
            // recorded and the handle is left out of the list.
            EXPECT_NE(texture, nullptr) << StandardResources::getName(handle);
            if (!texture)
                continue;
            EXPECT_EQ(glIsTexture(GLuint(texture->glName)), GL_TRUE) << StandardResources::getName(handle);
            out.push_back({texture->getWidth(), texture->getHeight()});
        }
        return out;
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
};

TEST_F(StandardResourcesDisplayTest, StandardResourcesLoadAndComeBackAfterARestart)
{
    engine.log().clear();
    renderer->init(0);
    EXPECT_FALSE(gGraphicsSystem->ownsContext()) << "start-up hands the context to the loader";
    gGraphicsSystem->lockContext(true);
    EXPECT_EQ(engine.log().countContaining("Graphics system initialized"), 1);
    const std::vector<Loaded> before = textures();
    EXPECT_EQ(engine.log().countContaining("Couldn't find"), 0);
    EXPECT_EQ(gUserVarSystem->getStringVar("r_firstTime"), "0");

    ASSERT_TRUE(gCommandSystem->execute("vidRestart", true, CommandOrigin::Interface));
    ASSERT_TRUE(renderer->getGLApi().live);
    EXPECT_TRUE(gGraphicsSystem->ownsContext()) << "the restart leaves the lock as it found it";
    const std::vector<Loaded> after = textures();
    // The sizes must match before the loop, which indexes after by the length of before.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].width, before[i].width) << i;
        EXPECT_EQ(after[i].height, before[i].height) << i;
    }
    EXPECT_EQ(engine.log().countContaining("Couldn't find"), 0);
    // The log is cleared once, before init(), so the count runs on: 1 after start-up, 2 after the
    // restart.
    EXPECT_EQ(engine.log().countContaining("Graphics system initialized"), 2);
}

} // namespace standardresourcesdisplaytest
