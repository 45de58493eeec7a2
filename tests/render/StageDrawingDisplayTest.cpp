// Batches drawn stage by stage on a real window (Xvfb): a half-transparent
// surface over black, a depth-only pass hiding what is drawn behind it, the
// layers of a blended tile taking their alphas from their own stage bytes,
// and a frame of mixed batches without one redundant GL state change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "assets/ResourceManager.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSurface.h"
#include "render/TextureResource.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/GoldenImage.h"

namespace stagedrawingdisplaytest {

// Channels from 0 to 255, used both for the colour a texture is filled with and for the pixel
// expected on the screen.
struct Rgb {
    uint8_t r, g, b;
};

// Only carries settings such as alpha, pass and fullBright into drawBatch(). Its own draw() is
// empty because the tests put the vertices into the batch themselves.
class Surface : public RenderSurface {
  public:
    void draw(bool, Shader*) override {}
};

// An uncompressed 32-bit TGA of one colour.
std::vector<unsigned char> plainTga(int side, const Rgb& c)
{
    // A TGA header has 18 bytes, and those not set below stay 0: no colour map, no identification
    // text and no offset.
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = 2;
    // Only the low byte of the width and of the height is written, so the side must stay below
    // 256.
    bytes[12] = static_cast<unsigned char>(side);
    bytes[14] = static_cast<unsigned char>(side);
    bytes[16] = 32;
    bytes[17] = 8;
    // TGA stores a pixel as blue, green, red, alpha. Since all pixels are equal, the order of the
    // rows does not matter.
    for (int i = 0; i < side * side; ++i)
        bytes.insert(bytes.end(), {c.b, c.g, c.r, 255});
    return bytes;
}

// SetUp() opens a window, clears it to black and enters 2D drawing. A test then makes textures and
// shaders, draws batches with draw() or by its single steps, and reads pixels or cached state
// back. The window is not cleared between the draws of a test, so they pile up.
class StageDrawingDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown() still runs and meets an
        // engine that never started.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // The size has to be requested before the start that opens the window. The tests count on
        // it, using interface units up to 640 by 480 as pixel positions.
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log));
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        // Fixed-function GL begins with texturing off and would draw the quads in their plain
        // vertex colour.
        glEnable(GL_TEXTURE_2D);
        clear();
    }
    void TearDown() override
    {
        // The stages hold resource handles, so the shaders go while the resource system is still
        // running.
        shaders.clear();
        engine.stop();
    }

    // Writes an 8 by 8 file into the data folder and loads it the normal way, through the resource
    // system. The check right after the request makes sure that the resource is there and really
    // is a texture, so a failed load does not show up later as a wrong pixel.
    ResourceHandle texture(const char* name, const Rgb& colour)
    {
        const std::filesystem::path path =
            std::filesystem::path(engine.dataFolder().c_str()) / "Textures" / (std::string(name) + ".tga");
        std::filesystem::create_directories(path.parent_path());
        const std::vector<unsigned char> bytes = plainTga(8, colour);
        // Binary mode keeps the bytes as they are, and the temporary stream closes with the
        // statement, so the file is complete before it is requested.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ResourceHandle handle;
        gResourceSystem->requestResource(String("Textures/") + name + ".tga", handle, 6);
        EXPECT_NE(dynamic_cast<TextureResource*>(gResourceSystem->getResource(handle)), nullptr) << name;
        return handle;
    }

    // A shader of plain stages, one per texture, clamped to the texture's
    // edge; without depth or culling unless the test asks.
    Shader& shader(const std::vector<ResourceHandle>& textures)
    {
        // Each shader has its own allocation, so references returned earlier stay valid when the
        // vector grows. The mixed batch test holds four of them at once.
        shaders.push_back(std::make_unique<Shader>());
        Shader& s = *shaders.back();
        s.cullEnabled = false;
        s.depthTest = false;
        s.depthWrite = false;
        s.useMipMaps = false;
        for (const ResourceHandle& t : textures) {
            s.stages.push_back(std::make_unique<ShaderStage>());
            s.stages.back()->texture = t;
            s.stages.back()->clampU = s.stages.back()->clampV = ShaderGL::ClampToEdge;
            finish(*s.stages.back());
        }
        return s;
    }
    // The colour mode is derived from the two generators and does not follow them by itself. A
    // test that changes colorGen or alphaGen after shader() has to call this again, or the stage
    // draws in its old mode.
    static void finish(ShaderStage& stage)
    {
        stage.colorMode = computeColorMode(stage.colorGen, stage.alphaGen, false, false);
    }

    void clear()
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
    }

    // A rectangle in interface units at depth z (0 nearest, -1 farthest).
    void rect(float x0, float y0, float x1, float y1, float z = 0.0f)
    {
        VertexBatch& batch = renderer->vertexBatch();
        // The batch may already hold vertices, so the depth is set only on those that this call
        // adds.
        const size_t first = batch.batchPositions.size();
        batch.add2DTexturedRect(x0, y0, x1, y1, Color(1, 1, 1), 1.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        for (size_t i = first; i < batch.batchPositions.size(); ++i)
            batch.batchPositions[i].z = z;
    }

    // One complete batch with a single rectangle. The surface may be null, as several tests draw
    // without one.
    void draw(Shader& s, RenderSurface* surface, bool fullBright, float x0, float y0, float x1, float y1,
              float z = 0.0f)
    {
        drawing().beginBatch(&s);
        rect(x0, y0, x1, y1, z);
        drawing().drawBatch(surface, fullBright);
    }

    // Compares red, green and blue, each within the tolerance, and leaves alpha out.
    static bool is(int x, int y, const Rgb& expected, int tolerance)
    {
        const displaytest::Rgba p = displaytest::readPixel(x, y);
        return std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
               std::abs(p.b - expected.b) <= tolerance;
    }

    BatchDrawing& drawing() { return renderer->batchDrawing(); }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    std::vector<std::unique_ptr<Shader>> shaders;
};

TEST_F(StageDrawingDisplayTest, AHalfTransparentSurfaceBlendsHalfOverBlack)
{
    Shader& s = shader({texture("White", {255, 255, 255})});
    // shader() has already computed the mode for the default generator, hence the second finish().
    s.stages[0]->colorGen = ColorGen::Vertex;
    finish(*s.stages[0]);
    Surface surface;
    // The stage itself does not ask for blending; the half alpha of the surface has to bring it
    // about. White over black then gives 0.5 * 255 = 127.5, which may round either way, so a
    // tolerance of 1 is allowed.
    surface.alpha = 0.5f;
    surface.fullBright = true;
    draw(s, &surface, false, 100, 100, 300, 300);
    EXPECT_TRUE(is(200, 200, {128, 128, 128}, 1));
    EXPECT_TRUE(is(50, 50, {0, 0, 0}, 0));
}

TEST_F(StageDrawingDisplayTest, ADepthOnlyPassDrawsNoColourButHidesWhatIsBehind)
{
    Shader& s = shader({texture("Red", {255, 0, 0}), texture("Green", {0, 255, 0})});
    s.depthTest = true;
    s.depthWrite = true;
    Surface depthOnly;
    depthOnly.pass = 1;
    // Covers the left half at the nearest depth, so the pixel at x 160 lies inside it and the one
    // at x 480 outside.
    draw(s, &depthOnly, false, 0, 0, 320, 480, 0.0f);
    EXPECT_TRUE(is(160, 240, {0, 0, 0}, 0)) << "no colour written";

    // A red quad behind it over the whole window shows only where the
    // first left the depth clear.
    Surface normal;
    draw(s, &normal, false, 0, 0, 640, 480, -0.5f);
    EXPECT_TRUE(is(160, 240, {0, 0, 0}, 0));
    // Neither stage blends, so green replaces red. Both lie at the same depth and depth is
    // written, so the comparison has to let equal depths through for the second stage to show.
    EXPECT_TRUE(is(480, 240, {0, 255, 0}, 1)) << "both stages, the second last";
}

TEST_F(StageDrawingDisplayTest, BlendedTileLayersTakeTheirOwnStageBytes)
{
    Shader& s =
        shader({texture("Red", {255, 0, 0}), texture("Green", {0, 255, 0}), texture("Blue", {0, 0, 255})});
    // The first stage stays opaque as the ground. The other two are laid over it in turn, each
    // weighted by its own alpha.
    for (size_t i = 1; i < 3; ++i) {
        ShaderStage& layer = *s.stages[i];
        layer.alphaGen = AlphaGen::StageGenerated;
        layer.blendEnabled = true;
        layer.srcBlend = ShaderGL::SrcAlpha;
        layer.destBlend = ShaderGL::OneMinusSrcAlpha;
        finish(layer);
    }
    // These are the steps of draw() written out, because the alpha bytes have to be added after
    // the vertices exist and before the batch is drawn.
    drawing().beginBatch(&s);
    rect(0, 0, 640, 480);
    VertexBatch& batch = renderer->vertexBatch();
    // Green rises from the left edge to the right; blue lies on the lower
    // left corner only.
    for (const Vector3& p : batch.batchPositions) {
        // One byte per vertex, in the order of the positions and under the index of the stage. The
        // positions have their origin in the middle of the window with y upwards, unlike the
        // interface units given to rect(), so a negative x and y mean the lower left corner.
        batch.batchStageAlphas[1].push_back(p.x > 0.0f ? 255 : 0);
        batch.batchStageAlphas[2].push_back(p.x < 0.0f && p.y < 0.0f ? 255 : 0);
    }
    drawing().drawBatch(nullptr, false);

    // The pixels lie just inside the corners, where the alphas have already moved a little: at x 1
    // green is at about 1.5 / 640 of its strength. The tolerance of 3 covers this.
    EXPECT_TRUE(is(1, 1, {255, 0, 0}, 3)) << "top left: the first layer";
    EXPECT_TRUE(is(638, 1, {0, 255, 0}, 3)) << "top right: the second";
    EXPECT_TRUE(is(1, 478, {0, 0, 255}, 3)) << "bottom left: the third";
    // Green's alpha is about one half here, so red and green share the 255 between them, while
    // blue has nothing to give along the top edge.
    EXPECT_TRUE(is(320, 1, {128, 127, 0}, 3)) << "half way along the top";
    // The 64 by 64 area around the middle of the window is compared with a stored image, as the
    // amount of blue there depends on which way the quad is split into triangles.
    goldenimage::expectMatches("stage_drawing_blended_tile_centre",
                               goldenimage::Image{64, 64, displaytest::readRgb(288, 208, 64, 64)});
}

TEST_F(StageDrawingDisplayTest, AStageBindsItsTextureNotesItsUseAndTakesAlphaByPass)
{
    const ResourceHandle white = texture("White", {255, 255, 255});
    auto* image = dynamic_cast<TextureResource*>(gResourceSystem->getResource(white));
    ASSERT_NE(image, nullptr);
    // The alpha cases below need a texture that brings an alpha channel of its own.
    ASSERT_EQ(image->getBitsPerPixel(), 32);
    RenderSettings& settings = renderer->renderSettings();
    // The rows show that noting the use follows r_textureUsage alone, whatever the pass. The
    // texture's alpha is left out only in pass 2 without blending; with blending the same pass
    // keeps it.
    const struct {
        const char* usage;
        int pass;
        bool blended;
        bool modulate; // false: the alpha is the vertex colour's alone
        bool noted;
    } cases[] = {
        {"0", 0, false, true, false},
        {"1", 0, false, true, true},
        {"1", 2, false, false, true},
        {"0", 2, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "r_textureUsage " << c.usage << " pass " << c.pass);
        gUserVarSystem->setVar("r_textureUsage", c.usage);
        // A new frame number for each case keeps an earlier note from counting. Otherwise the last
        // case, which expects none, would still find the frame noted by the one before it.
        ++settings.frameNumber;
        Shader& s = shader({white});
        s.stages[0]->blendEnabled = c.blended;
        Surface surface;
        surface.pass = c.pass;
        draw(s, &surface, false, 0, 0, 64, 64);
        EXPECT_EQ(renderer->textureNames().getBoundTexture(), image->glName);
        EXPECT_EQ(renderer->stateCache().textureModulate, c.modulate);
        EXPECT_EQ(image->lastUsedFrame == settings.frameNumber, c.noted);
    }

    // A stage whose texture is missing draws with none bound.
    Shader& missing = shader({ResourceHandle()});
    draw(missing, nullptr, false, 0, 0, 64, 64);
    // The cases above left the white texture bound, so -1 shows that the missing one really
    // replaced it and the old image was not used again.
    EXPECT_EQ(renderer->textureNames().getBoundTexture(), -1);
}

TEST_F(StageDrawingDisplayTest, AFrameOfMixedBatchesHasNoRedundantStateChange)
{
    // Four shaders on one texture, drawn in turn: each switches depth,
    // culling, blending, alpha test, colour source, wrap and filter. Every
    // state switched on meets other values than it was last on with, as
    // the cache sends a switched-on state's values again.
    const ResourceHandle red = texture("Red", {255, 0, 0});
    // A 0 for cull, srcBlend or alphaFunc switches that feature off, so one argument gives both
    // the switch and its value.
    auto make = [&](bool depth, bool write, int cull, int srcBlend, int destBlend, int alphaFunc,
                    ColorGen color, AlphaGen alpha, int clamp, bool filtering) -> Shader& {
        Shader& s = shader({red});
        s.depthTest = depth;
        s.depthWrite = write;
        s.cullEnabled = cull != 0;
        s.cullFace = cull;
        s.useFiltering = filtering;
        ShaderStage& stage = *s.stages[0];
        stage.blendEnabled = srcBlend != 0;
        stage.srcBlend = srcBlend;
        stage.destBlend = destBlend;
        stage.alphaTestEnabled = alphaFunc != 0;
        stage.alphaTestFunc = alphaFunc;
        // The reference differs between the two kinds that test alpha, so switching the test on
        // again always brings a new value.
        stage.alphaTestRef = alphaFunc == ShaderGL::Greater ? 0.5f : 0.25f;
        stage.colorGen = color;
        stage.colorGenData.color = Color(0.5f, 1.0f, 0.5f);
        stage.alphaGen = alpha;
        stage.alphaConstant = 0.75f;
        stage.clampU = stage.clampV = clamp;
        finish(stage);
        return s;
    };
    // Kinds with culling, blending and alpha test on alternate with kinds that have them off. The
    // two that have them on differ in face, factors and function, and wrap and filter change at
    // every step.
    Shader* kinds[] = {
        &make(true, true, ShaderGL::Back, ShaderGL::One, ShaderGL::One, ShaderGL::Greater, ColorGen::Identity,
              AlphaGen::Identity, ShaderGL::Repeat, true),
        &make(false, false, 0, 0, 0, 0, ColorGen::Vertex, AlphaGen::Identity, ShaderGL::Clamp, false),
        &make(true, false, ShaderGL::Front, ShaderGL::SrcAlpha, ShaderGL::OneMinusSrcAlpha, ShaderGL::GEqual,
              ColorGen::Constant, AlphaGen::Constant, ShaderGL::Repeat, true),
        &make(false, false, 0, 0, 0, 0, ColorGen::CodeGenerated, AlphaGen::CodeGenerated, ShaderGL::Clamp,
              false),
    };
    // Between them the four kinds cover the colour modes 0 to 3, so a change in how modes are
    // computed cannot quietly narrow the test.
    ASSERT_EQ(kinds[0]->stages[0]->colorMode, 2);
    ASSERT_EQ(kinds[1]->stages[0]->colorMode, 0);
    ASSERT_EQ(kinds[2]->stages[0]->colorMode, 3);
    ASSERT_EQ(kinds[3]->stages[0]->colorMode, 1);

    // A frame has 50 draws, so it ends on turn 49, kind 1, and the next begins with kind 2.
    // Starting again at kind 0 would send the values of turn 48, also kind 0, a second time and
    // count as redundant.
    int turn = 0; // the shaders keep their turns from one frame to the next
    auto frame = [&] {
        // Ten columns of 64 and five rows of 96 fill the 640 by 480 window. The row comes from an
        // integer division.
        for (int i = 0; i < 50; ++i) {
            const float x = float(i % 10) * 64.0f, y = float(i / 10) * 96.0f;
            draw(*kinds[turn++ % 4], nullptr, false, x, y, x + 60, y + 90, -0.5f);
        }
    };
    frame(); // meets the texture's wrap and filter as the upload left them
    // Made only after the first frame, so that the counts below belong to the second one alone.
    GLCallRecorder recorder(renderer->getGLApi());
    frame();
    // One call per batch, as each of the shaders has a single stage.
    EXPECT_EQ(recorder.count("glDrawElements"), 50);
    // Without this the next check would also pass if the recorder had seen no state change at all.
    EXPECT_GT(recorder.stateChanges, 0);
    EXPECT_EQ(recorder.redundantChanges, 0);
}

} // namespace stagedrawingdisplaytest
