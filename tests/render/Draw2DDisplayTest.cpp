// The flat primitives on a real window (Xvfb): where interface quads,
// tiles, pies and thick lines land in pixels, the immediate-mode quads'
// colours and corner-to-texture rule, lines and their stipple, and the GL
// calls a screen of quads costs.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "assets/ResourceManager.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureResource.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/GoldenImage.h"

namespace draw2ddisplaytest {

// Draws flat primitives through Draw2D, then reads back pixels, GL state and recorded calls. The
// fixture opens a 640 by 480 window for each test, writes small TGA textures into the engine's
// data folder and loads them through the resource system. A test usually makes its texture, calls
// clear(), which also enters interface space, draws, and probes pixels on both sides of an edge.
// The quadrant texture has a different colour in each corner, so a flip shows, while the plain
// white one leaves just the drawn colour. Handles and GL names belong to the running engine, so
// textures are made again after another open().
struct Rgb {
    uint8_t r, g, b;
};

const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};

// An uncompressed 32-bit TGA, bottom row first, of colour(x, yFromTop).
std::vector<unsigned char> makeTga(int width, int height, const std::function<Rgb(int, int)>& colour)
{
    std::vector<unsigned char> bytes(18, 0);
    // The header is 18 bytes and the fields not set here stay zero. Width and height are stored
    // low byte first, so 64 becomes 64, 0. Byte 17 gives 8 alpha bits and leaves the origin flag
    // clear, which means the first row in the file is the bottom one.
    bytes[2] = 2;
    bytes[12] = static_cast<unsigned char>(width & 0xFF);
    bytes[13] = static_cast<unsigned char>(width >> 8);
    bytes[14] = static_cast<unsigned char>(height & 0xFF);
    bytes[15] = static_cast<unsigned char>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 8;
    // Counts down so that the bottom row is written first, while colour() still receives rows
    // numbered from the top. Pixels go out as blue, green, red and an opaque alpha.
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, row);
            bytes.insert(bytes.end(), {c.b, c.g, c.r, 255});
        }
    return bytes;
}

class Draw2DDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // A fatal failure here keeps the test body from running, so the tests can use renderer
        // without checking it.
        ASSERT_TRUE(open(640, 480));
    }

    // Starts the resource system as well as the display, since textures are loaded from disk. A
    // test may call it again for another window size; earlier handles and the old renderer pointer
    // must not be used afterwards.
    bool open(int width, int height)
    {
        engine.stop();
        displaytest::request() = {width, height};
        if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log))
            return false;
        renderer = graphicsRenderer();
        if (!renderer || !renderer->getGLApi().live)
            return false;
        // The graphics start-up's default state: texturing on.
        glEnable(GL_TEXTURE_2D);
        return true;
    }

    // A 64 x 64 texture of the pack, requested as an interface image.
    ResourceHandle texture(const char* name, const std::function<Rgb(int, int)>& colour)
    {
        const std::filesystem::path path =
            std::filesystem::path(engine.dataFolder().c_str()) / "Textures" / (std::string(name) + ".tga");
        std::filesystem::create_directories(path.parent_path());
        const std::vector<unsigned char> bytes = makeTga(64, 64, colour);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the resource system is asked to read it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ResourceHandle handle;
        gResourceSystem->requestResource(String("Textures/") + name + ".tga", handle, 6);
        // Reports a texture that did not load but lets the test go on, so the handle comes back
        // either way.
        EXPECT_NE(dynamic_cast<TextureResource*>(gResourceSystem->getResource(handle)), nullptr) << name;
        return handle;
    }
    // Red, green, blue and white quarters: top left, top right, bottom
    // left, bottom right.
    ResourceHandle quadrants()
    {
        return texture("Quadrants", [](int x, int y) {
            return x < 32 ? (y < 32 ? red : blue) : (y < 32 ? green : white);
        });
    }
    ResourceHandle plainWhite()
    {
        return texture("PlainWhite", [](int, int) { return white; });
    }
    // For handles from texture() that did load: the resource is used without a null check. The
    // immediate-mode calls take this GL name where the batched ones take the handle.
    static int glName(const ResourceHandle& handle)
    {
        return static_cast<TextureResource*>(gResourceSystem->getResource(handle))->glName;
    }

    // Also prepares the drawing: after the buffers are cleared it enters interface space and sets
    // the 2D state, so the draws that follow can use interface units. Tests that draw several
    // cases call it before each one.
    void clear(float grey = 0.0f)
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(grey, grey, grey, 1.0f);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
    }

    // The tolerance applies to each channel separately and absorbs rounding in blending and
    // filtering. The bytes are promoted to int before the subtraction, so a negative difference is
    // handled by abs().
    static bool is(int x, int y, const Rgb& expected, int tolerance = 2)
    {
        const displaytest::Rgba p = displaytest::readPixel(x, y);
        return std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
               std::abs(p.b - expected.b) <= tolerance;
    }
    static bool lit(int x, int y) { return !is(x, y, black, 8); }

    Draw2D& draw() { return renderer->draw2D(); }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
};

// ---- Batched quads ----

TEST_F(Draw2DDisplayTest, AQuadShowsItsTextureUprightOnTheInterfaceRectangle)
{
    // Centred at 1280 by 720 the scale is 1.5 on both axes with a 160 pixel margin: 100 * 1.5 +
    // 160 = 310 and 228 * 1.5 + 160 = 502. Uncentred, x is stretched by 1280 / 640 = 2 and y by
    // 1.5, so the same corner lands on (200, 120).
    const struct {
        int width, height;
        const char* centred;
        // The rectangle (100, 80) to (228, 208) in pixels.
        int left, top, right, bottom;
    } windows[] = {
        {640, 480, "0", 100, 80, 228, 208},
        {1280, 720, "1", 310, 120, 502, 312},
        {1280, 720, "0", 200, 120, 456, 312},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height << " centred " << w.centred);
        ASSERT_TRUE(open(w.width, w.height));
        gUserVarSystem->setVar("ui_centerWidescreenUI", w.centred);
        // Made anew in each pass because open() has just restarted the engine that held the
        // previous one.
        const ResourceHandle shader = quadrants();
        clear();
        draw().draw2DQuad(shader, 100, 80, 228, 208, Color(1, 1, 1), 1.0f, false, false, false, false);
        // The corner probes lie two pixels inside the edges. Right and bottom are exclusive, so
        // right - 3 is the matching distance on that side and right + 1 is already outside.
        EXPECT_TRUE(is(w.left + 2, w.top + 2, red));
        EXPECT_TRUE(is(w.right - 3, w.top + 2, green));
        EXPECT_TRUE(is(w.left + 2, w.bottom - 3, blue));
        EXPECT_TRUE(is(w.right - 3, w.bottom - 3, white));
        EXPECT_TRUE(is(w.left - 2, w.top + 10, black));
        EXPECT_TRUE(is(w.right + 1, w.top + 10, black));
        EXPECT_TRUE(is(w.left + 10, w.top - 2, black));
        EXPECT_TRUE(is(w.left + 10, w.bottom + 1, black));
        // The stored crops are taken in the unscaled window alone, each centred on a corner of the
        // quad: (68, 48) plus 32 is (100, 80), and (196, 176) plus 32 is (228, 208).
        if (w.width == 640) {
            goldenimage::expectMatches("draw2d_quad_top_left",
                                       {64, 64, displaytest::readRgb(68, 48, 64, 64)});
            goldenimage::expectMatches("draw2d_quad_bottom_right",
                                       {64, 64, displaytest::readRgb(196, 176, 64, 64)});
        }
    }
}

TEST_F(Draw2DDisplayTest, PremultiplyScalesTheColourByAlphaBeforeBlending)
{
    const ResourceHandle shader = plainWhite();
    clear();
    draw().draw2DQuad(shader, 0, 0, 100, 100, Color(1, 1, 1), 0.5f, false, false, false, false);
    // Only the first flag differs from the quad above. Without it white gives 255 * 0.5, about
    // 128; with it the colour is halved before blending halves it again, about 64.
    draw().draw2DQuad(shader, 200, 0, 300, 100, Color(1, 1, 1), 0.5f, true, false, false, false);
    // Half of white over black, and half of half-white.
    EXPECT_TRUE(is(50, 50, {128, 128, 128}, 3));
    EXPECT_TRUE(is(250, 50, {64, 64, 64}, 3));
}

// The texture is 64 by 64, so a size of 100 by 10 gives 1.5625 by 0.15625 repeats. Fitting rounds
// these to whole repeats but not below one, which makes 2 by 1. A missing shader, or a width or
// height that is zero or negative, gives zero on both axes.
TEST_F(Draw2DDisplayTest, TileRepeatCountsFollowTheTextureSize)
{
    const ResourceHandle shader = plainWhite();
    const struct {
        const char* name;
        Vector2 size;
        ResourceHandle shader;
        bool fit;
        float u, v;
    } cases[] = {
        {"tiled to fit: rounded", {100.0f, 10.0f}, shader, true, 2.0f, 1.0f},
        {"tiled: at the texture's own size", {100.0f, 10.0f}, shader, false, 1.5625f, 0.15625f},
        {"tiled to fit: at least once", {20.0f, 20.0f}, shader, true, 1.0f, 1.0f},
        {"no width", {0.0f, 10.0f}, shader, true, 0.0f, 0.0f},
        {"negative height", {100.0f, -10.0f}, shader, false, 0.0f, 0.0f},
        {"no shader", {100.0f, 10.0f}, ResourceHandle(), false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Starts at -1, a value no case expects, so an output that was left unwritten fails.
        float uMin = -1, vMin = -1, uMax = -1, vMax = -1;
        draw().getTileRepeat(c.size, c.shader, c.fit, uMin, vMin, uMax, vMax);
        EXPECT_EQ(uMin, 0.0f) << c.name;
        EXPECT_EQ(vMin, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(uMax, c.u) << c.name;
        EXPECT_FLOAT_EQ(vMax, c.v) << c.name;
    }
}

TEST_F(Draw2DDisplayTest, ATiledQuadRepeatsTheTextureAtItsOwnSize)
{
    const ResourceHandle shader = quadrants();
    clear();
    // The third flag turns tiling on. 256 / 64 gives four repeats across and 64 / 64 gives one
    // down, so each repeat shows red and green above and blue at its lower left.
    draw().draw2DQuad(shader, 0, 0, 256, 64, Color(1, 1, 1), 1.0f, false, false, true, false);
    for (int repeat = 0; repeat < 4; ++repeat) {
        SCOPED_TRACE(repeat);
        EXPECT_TRUE(is(repeat * 64 + 8, 8, red));
        EXPECT_TRUE(is(repeat * 64 + 56, 8, green));
        EXPECT_TRUE(is(repeat * 64 + 8, 56, blue));
    }
    // Untiled, the same rectangle stretches the texture once.
    clear();
    draw().draw2DQuad(shader, 0, 0, 256, 64, Color(1, 1, 1), 1.0f, false, false, false, false);
    EXPECT_TRUE(is(72, 8, red));
    EXPECT_TRUE(is(184, 8, green));
}

// An empty handle must stop all three primitives before they reach GL: the recorder sees no draw
// call and the middle of the window, which each of them would cover, stays black.
TEST_F(Draw2DDisplayTest, AMissingShaderDrawsNothing)
{
    clear();
    GLCallRecorder recorder(renderer->getGLApi());
    draw().draw2DQuad(ResourceHandle(), 0, 0, 640, 480, Color(1, 1, 1), 1.0f, false, false, false, false);
    draw().drawPieQuad(ResourceHandle(), 0, 0, 640, 480, Color(1, 1, 1), 1.0f, 1.0f);
    draw().drawThickLine2D(ResourceHandle(), Vector2(0, 240), Vector2(640, 240), 20, Color(1, 1, 1));
    EXPECT_EQ(recorder.drawCalls, 0);
    EXPECT_TRUE(is(320, 240, black));
}

TEST_F(Draw2DDisplayTest, AScreenOfQuadsOnOneTextureIsOneDrawEachWithoutRedundantState)
{
    const ResourceHandle shader = quadrants();
    clear();
    // The first quad after the upload meets the texture's wrap and filter
    // as the upload left them, which the cache cannot know.
    draw().draw2DQuad(shader, 0, 0, 10, 10, Color(1, 1, 1), 1.0f, false, false, false, false);
    GLCallRecorder recorder(renderer->getGLApi());
    for (int i = 0; i < 100; ++i) {
        // Lays out a grid of ten by ten cells, 64 by 48 pixels each: quad 37 starts at (448, 144).
        // The quads are 4 pixels smaller than their cells, so they do not touch.
        const float x = float(i % 10) * 64.0f, y = float(i / 10) * 48.0f;
        // Tiling alternates from quad to quad, so the count of redundant changes covers both kinds
        // and the switches between them.
        draw().draw2DQuad(shader, x, y, x + 60, y + 44, Color(1, 1, 1), 1.0f, false, false, i % 2 == 0,
                          false);
    }
    EXPECT_EQ(recorder.drawCalls, 100);
    EXPECT_EQ(recorder.count("glDrawElements"), 100);
    EXPECT_EQ(recorder.redundantChanges, 0);
    // The quad drawn before the recorder was built has already bound the texture, so none of the
    // hundred needs a bind.
    EXPECT_EQ(recorder.count("glBindTexture"), 0);
}

// ---- The pie ----

TEST_F(Draw2DDisplayTest, ThePieSweepsCounterClockwiseFromTheTopCentreLeftHalfFirst)
{
    const ResourceHandle shader = plainWhite();
    // The rectangle (200, 100) to (328, 228); its centre column is 264.
    struct Point {
        const char* name;
        int x, y;
    };
    // The quarter points lie 32 pixels in from the rectangle's sides. The others lie 2 pixels to
    // either side of the centre column, near the top and bottom, where a sweep that started on the
    // wrong side or ended early would show.
    const Point topLeft{"top-left quarter", 232, 132}, topRight{"top-right quarter", 296, 132},
        bottomLeft{"bottom-left quarter", 232, 196}, bottomRight{"bottom-right quarter", 296, 196},
        leftOfMiddleTop{"left of the middle, top", 262, 104},
        rightOfMiddleTop{"right of the middle, top", 266, 104},
        leftOfMiddleBottom{"left of the middle, bottom", 262, 224},
        rightOfMiddleBottom{"right of the middle, bottom", 266, 224};
    // The sweep fills the quarters in the order top left, bottom left, bottom right, top right. At
    // 0.75 just the top right one is still clear, and at 0 not even a draw call is made.
    const struct {
        float fraction;
        int drawCalls;
        std::vector<Point> covered;
        std::vector<Point> uncovered;
    } cases[] = {
        {0.0f, 0, {}, {topLeft, topRight, bottomLeft, bottomRight, leftOfMiddleTop}},
        {0.25f, 1, {topLeft, leftOfMiddleTop}, {topRight, bottomLeft, bottomRight, rightOfMiddleTop}},
        {0.5f,
         1,
         {topLeft, bottomLeft, leftOfMiddleTop, leftOfMiddleBottom},
         {topRight, bottomRight, rightOfMiddleTop, rightOfMiddleBottom}},
        {0.75f, 1, {topLeft, bottomLeft, bottomRight, rightOfMiddleBottom}, {topRight, rightOfMiddleTop}},
        {1.0f,
         1,
         {topLeft, topRight, bottomLeft, bottomRight, leftOfMiddleTop, rightOfMiddleTop, leftOfMiddleBottom,
          rightOfMiddleBottom},
         {}},
        // More than a whole turn stops at the top centre, inside the rectangle.
        {1.5f,
         1,
         {topLeft, topRight, bottomLeft, bottomRight, leftOfMiddleTop, rightOfMiddleTop, leftOfMiddleBottom,
          rightOfMiddleBottom},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fraction " << c.fraction);
        clear();
        GLCallRecorder recorder(renderer->getGLApi());
        // Unlike draw2DQuad(), which takes two corners, this takes a corner and a size: 200 + 128
        // = 328 and 100 + 128 = 228.
        draw().drawPieQuad(shader, 200, 100, 128, 128, Color(1, 1, 1), 1.0f, c.fraction);
        EXPECT_EQ(recorder.drawCalls, c.drawCalls);
        for (const Point& p : c.covered)
            EXPECT_TRUE(is(p.x, p.y, white)) << p.name << " covered";
        for (const Point& p : c.uncovered)
            EXPECT_TRUE(is(p.x, p.y, black)) << p.name << " left clear";
        // Nothing outside the rectangle.
        EXPECT_TRUE(is(198, 164, black));
        EXPECT_TRUE(is(264, 230, black));
        EXPECT_TRUE(is(150, 110, black));
    }
}

TEST_F(Draw2DDisplayTest, ThePieMapsTheTextureByPositionInTheRectangleVZeroAtTheTop)
{
    // v runs down the rectangle, so the texture's first row (the bottom
    // of the image) lies along the top edge.
    const ResourceHandle shader = quadrants();
    clear();
    draw().drawPieQuad(shader, 200, 100, 128, 128, Color(1, 1, 1), 1.0f, 1.0f);
    // Compared with draw2DQuad() the picture is upside down: the image's lower colours, blue and
    // white, appear at the top. Left and right are not swapped.
    EXPECT_TRUE(is(210, 110, blue));
    EXPECT_TRUE(is(318, 110, white));
    EXPECT_TRUE(is(210, 218, red));
    EXPECT_TRUE(is(318, 218, green));
}

// ---- Thick lines ----

TEST_F(Draw2DDisplayTest, AThickLineCoversItsRectangleWithOneQuad)
{
    const ResourceHandle shader = plainWhite();
    clear();
    draw().drawThickLine2D(shader, Vector2(100, 240), Vector2(400, 240), 4.0f, Color(0, 1, 0));
    // The batch still holds the line after the draw, so its geometry can be counted: four corners,
    // and six indices for two triangles.
    EXPECT_EQ(renderer->vertexBatch().getVertexCount(), 4);
    EXPECT_EQ(renderer->vertexBatch().batchIndices.size(), 6u);
    const std::pair<int, int> inside[] = {{101, 237}, {250, 240}, {398, 242}};
    const std::pair<int, int> outside[] = {{98, 240}, {402, 240}, {250, 234}, {250, 245}};
    for (const auto& [x, y] : inside)
        EXPECT_TRUE(is(x, y, green)) << x << ", " << y;
    for (const auto& [x, y] : outside)
        EXPECT_TRUE(is(x, y, black)) << x << ", " << y;
    // Upwards the line is as wide across x.
    clear();
    draw().drawThickLine2D(shader, Vector2(320, 400), Vector2(320, 100), 10.0f, Color(0, 1, 0));
    // With thickness 10 around column 320 the line spans 310 to 330. The probes at 311 and 328 are
    // inside, those at 308 and 331 outside.
    EXPECT_TRUE(is(311, 250, green));
    EXPECT_TRUE(is(328, 250, green));
    EXPECT_TRUE(is(308, 250, black));
    EXPECT_TRUE(is(331, 250, black));
}

// ---- Immediate-mode quads ----

TEST_F(Draw2DDisplayTest, AnAdditiveImmediateQuadAddsTheColourScaledByAlpha)
{
    const int name = glName(plainWhite());
    const struct {
        float alpha;
        const char* sent;
        float r, g, b, a;
        Rgb pixel;
    } cases[] = {
        // Over a grey of 0.2: 0.2 + 0.5 * (0.8, 0.6, 0.4).
        {0.5f, "glColor4f", 0.4f, 0.3f, 0.2f, 0.5f, {153, 128, 102}},
        {1.0f, "glColor3f", 0.8f, 0.6f, 0.4f, -1.0f, {255, 204, 153}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        clear(0.2f);
        GLCallRecorder recorder(renderer->getGLApi());
        draw().drawImmediateQuad2D(name, 100, 100, 200, 200, Color(0.8f, 0.6f, 0.4f), c.alpha, true, true, 0,
                                   0, 1, 1, false);
        // The quad is two separate triangles, and the colour is sent again for each of the six
        // vertices. The next check makes sure that the other colour call is not mixed in.
        EXPECT_EQ(recorder.count(c.sent), 6);
        EXPECT_EQ(recorder.count("glColor3f") + recorder.count("glColor4f"), 6);
        for (const GLCallRecorder::SentColor& sent : recorder.colors) {
            EXPECT_FLOAT_EQ(sent.r, c.r);
            EXPECT_FLOAT_EQ(sent.g, c.g);
            EXPECT_FLOAT_EQ(sent.b, c.b);
            EXPECT_FLOAT_EQ(sent.a, c.a);
        }
        EXPECT_TRUE(is(150, 150, c.pixel, 3));
        // Left of the quad the clear colour must be untouched: 0.2 * 255 = 51.
        EXPECT_TRUE(is(90, 150, {51, 51, 51}, 2));
    }
}

// Texture rows are stored bottom first, so v = 0 is the bottom of the image. Putting vMin on the
// lower edge is therefore what keeps the picture upright in both forms.
TEST_F(Draw2DDisplayTest, ImmediateQuadsShowTheTextureUpright)
{
    const int name = glName(quadrants());
    // The interface form: vMin on the bottom edge.
    clear();
    draw().drawImmediateQuad2D(name, 100, 100, 228, 228, Color(1, 1, 1), 1.0f, true, false, 0, 0, 1, 1,
                               false);
    EXPECT_TRUE(is(104, 104, red));
    EXPECT_TRUE(is(224, 104, green));
    EXPECT_TRUE(is(104, 224, blue));
    EXPECT_TRUE(is(224, 224, white));
    // The full-screen form in device units: (uMin, vMin) at corner 1 (-1, -1).
    clear();
    // The GL_ONE, GL_ZERO factors make the quad replace what is in the window, so the probes read
    // the texture's plain colours.
    draw().drawImmediateQuad(name, -1, -1, 1, 1, Color(1, 1, 1), 1.0f, GL_CLAMP_TO_EDGE, 0, 0, 1, 1, GL_ONE,
                             GL_ZERO);
    EXPECT_TRUE(is(10, 10, red));
    EXPECT_TRUE(is(630, 10, green));
    EXPECT_TRUE(is(10, 470, blue));
    EXPECT_TRUE(is(630, 470, white));
    goldenimage::expectMatches("draw2d_immediate_full_screen_centre",
                               {64, 64, displaytest::readRgb(288, 208, 64, 64)});
}

TEST_F(Draw2DDisplayTest, EmitQuad3DGivesEachCornerItsCoordinatesAndColour)
{
    const int name = glName(plainWhite());
    clear();
    // Bound before begin(), since GL allows no texture bind between begin and end. emitQuad3D()
    // sends just the vertices, so the caller supplies the texture and the begin/end pair.
    renderer->textureNames().bindTexture(name);
    const Color colours[4] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1), Color(1, 1, 1)};
    GLApi& gl = renderer->getGLApi();
    gl.begin(GL_TRIANGLES);
    draw().emitQuad3D(Vector3(-1, 1, 0), Vector3(1, -1, 0), colours, 1.0f, 0, 0, 1, 1);
    gl.end();
    // Corner 1 top left, (x2, y1) top right, corner 2 bottom right, (x1, y2) bottom left.
    EXPECT_TRUE(is(1, 1, red, 12));
    EXPECT_TRUE(is(638, 1, green, 12));
    EXPECT_TRUE(is(638, 478, blue, 12));
    EXPECT_TRUE(is(1, 478, white, 12));
}

// ---- Lines ----

TEST_F(Draw2DDisplayTest, ASolidLineNeverEnablesTheStippleAndEveryLineLeavesPolygonsFilled)
{
    // The line is 400 pixels long, and the solid one may miss a few at its ends. The dashed one
    // repeats every 64 pixels, 32 lit and 32 dark: six whole periods and the 16 pixels left over
    // light 6 * 32 + 16 = 208, inside the allowed 170 to 230.
    const struct {
        uint16_t pattern;
        int enables;
        int minLit, maxLit;
    } cases[] = {
        {0xFFFF, 0, 390, 401},
        // 8 on, 8 off, each bit 4 pixels long.
        {0x00FF, 1, 170, 230},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pattern);
        clear();
        GLCallRecorder recorder(renderer->getGLApi());
        draw().drawLine2D(Vector2(100, 300), Vector2(500, 300), 1.0f, Color(1, 1, 1), c.pattern);
        EXPECT_EQ(recorder.enabledCaps[GL_LINE_STIPPLE], c.enables);
        // The recorder counts how often stippling was enabled; this asks GL whether it was also
        // switched off again, so that it does not carry over into later lines.
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        // GL answers with two values, for front and back faces, so the array needs both places.
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL);
        int litPixels = 0;
        // A line at y = 300 lies on the border between two pixel rows and may be drawn in either,
        // so three rows are read and a column counts as lit if any of them is bright.
        const std::vector<uint8_t> row = displaytest::readRgb(0, 299, 640, 3);
        for (int x = 0; x < 640; ++x) {
            bool any = false;
            for (int r = 0; r < 3; ++r)
                any = any || row[(size_t(r) * 640 + size_t(x)) * 3] > 128;
            litPixels += any ? 1 : 0;
        }
        EXPECT_GE(litPixels, c.minLit);
        EXPECT_LE(litPixels, c.maxLit);
    }
}

TEST_F(Draw2DDisplayTest, ARectangleOutlineDrawsItsFourSidesAndNotItsInside)
{
    clear();
    draw().drawRectOutline2D(Vector2(100, 100), Vector2(300, 200), 1.0f, Color(1, 1, 1), Draw2D::SolidLine);
    // Looks at the 3 by 3 pixels around a point, because a one pixel line on a pixel border can
    // land on either side of it. The tolerance of 64 ignores faint traces.
    const auto litNear = [](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (!is(x + dx, y + dy, black, 64))
                    return true;
        return false;
    };
    EXPECT_TRUE(litNear(200, 100)) << "top";
    EXPECT_TRUE(litNear(300, 150)) << "right";
    EXPECT_TRUE(litNear(200, 200)) << "bottom";
    EXPECT_TRUE(litNear(100, 150)) << "left";
    // The middle of the rectangle is 50 pixels from the nearest side, so anything lit here would
    // mean the shape was filled.
    EXPECT_FALSE(litNear(200, 150)) << "inside";
    EXPECT_FALSE(litNear(350, 150)) << "outside";
}

} // namespace draw2ddisplaytest
