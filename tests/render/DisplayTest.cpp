// The renderer on a real window (Xvfb): interface space in pixels, the
// state cache against what GL holds, and texture binds, through the GL call
// recorder and golden crops.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/LogSystem.h"
#include "render/GraphicsRenderer.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/GoldenImage.h"

namespace displayrendertest {

// Draws through the renderer in a real window and checks which pixels an interface rectangle
// covers, which GL calls the state cache lets through, and which parameters follow a texture when
// it is bound. A test calls open() first; it restarts the engine at the wanted size and fetches
// the renderer that the other helpers use. The cache tests put a GLCallRecorder on the renderer's
// GL table once their setup is done, then compare its counts with GL's own answers. The last test
// sends one fixed request sequence twice, unforced and forced, and predicts the repeated writes
// with a small model of GL.
class DisplayRenderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
    }

    // Can be called more than once in a test: the running engine is stopped first, so the next
    // start brings a new context. The size goes into the shared request before start(), and the
    // renderer is fetched again because the old pointer belonged to the stopped engine. A false
    // result leaves nothing to draw with, so callers wrap it in ASSERT_TRUE.
    bool open(int width, int height)
    {
        engine.stop();
        displaytest::request() = {width, height};
        if (!engine.start(TestSystem::Display))
            return false;
        renderer = graphicsRenderer();
        return renderer != nullptr && renderer->getGLApi().live;
    }

    // The batch as flat-coloured triangles: enough to see where the
    // geometry lands, before the shader drawing exists.
    void drawBatchFlat()
    {
        GLApi& gl = renderer->getGLApi();
        GLStateCache& cache = renderer->stateCache();
        VertexBatch& batch = renderer->vertexBatch();
        // The arrays are switched through the cache and not by direct GL calls, so its record of
        // them stays true for later draws. Texture coordinates are off because only positions and
        // colours are supplied.
        cache.setVertexArray(true);
        cache.setColorArray(true);
        cache.setTexCoordArray(false);
        // Both pointers lead into the batch's own vectors, which GL reads during drawElements, so
        // the batch must not change between here and the draw. Colours are four packed bytes per
        // vertex, hence their stride of 0.
        gl.vertexPointer(3, GL_FLOAT, sizeof(Vector3), batch.batchPositions.data());
        gl.colorPointer(4, GL_UNSIGNED_BYTE, 0, batch.batchVertexColors.data());
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.batchIndices.size()), GL_UNSIGNED_INT,
                        batch.batchIndices.data());
    }

    // A white interface rectangle on black.
    void drawWhiteRect(float x0, float y0, float x1, float y1)
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
        // Comes after set2DRenderState() so that this is the blend setting in force for the draw.
        // Unblended, the white lands as it is and isWhite() can ask for exactly 255.
        renderer->stateCache().setBlend(false, GL_ONE, GL_ZERO);
        VertexBatch& batch = renderer->vertexBatch();
        batch.beginBatch(1);
        batch.add2DRect(x0, y0, x1, y1, Color(1, 1, 1), 1.0f);
        drawBatchFlat();
    }

    // Compares without tolerance: a pixel of any mixed shade is neither white nor black and fails
    // both checks.
    static bool isWhite(int x, int y)
    {
        const displaytest::Rgba p = displaytest::readPixel(x, y);
        return p.r == 255 && p.g == 255 && p.b == 255;
    }
    static bool isBlack(int x, int y)
    {
        const displaytest::Rgba p = displaytest::readPixel(x, y);
        return p.r == 0 && p.g == 0 && p.b == 0;
    }
    // x and y are the crop's top left pixel, counted from the top of the window. A crop centred on
    // a point starts 32 before it: (288, 208) surrounds (320, 240).
    static goldenimage::Image crop(int x, int y)
    {
        return goldenimage::Image{64, 64, displaytest::readRgb(x, y, 64, 64)};
    }

    TestEngine engine;
    // Not owned; it is what graphicsRenderer() returned after the last successful start.
    GraphicsRenderer* renderer = nullptr;
};

// At this size one interface unit is one pixel. The right and bottom edges are exclusive, so the
// rectangle fills columns 0 to 319 and rows 0 to 239, and the probes sit on both sides of that
// border.
TEST_F(DisplayRenderTest, InterfaceQuarterCoversTheTopLeftQuarterOfA640By480Window)
{
    ASSERT_TRUE(open(640, 480));
    drawWhiteRect(0, 0, 320, 240);
    EXPECT_TRUE(isWhite(0, 0));
    EXPECT_TRUE(isWhite(319, 239));
    EXPECT_TRUE(isBlack(320, 239));
    EXPECT_TRUE(isBlack(319, 240));
    EXPECT_TRUE(isBlack(639, 479));
    goldenimage::expectMatches("interface_quarter_640_top_left", crop(0, 0));
    goldenimage::expectMatches("interface_quarter_640_inner_corner", crop(288, 208));
}

// The scale is 720 / 480 = 1.5, so 640 units take 960 pixels and (1280 - 960) / 2 = 160 remain on
// each side. The rectangle ends before column 160 + 320 * 1.5 = 640 and before row 240 * 1.5 =
// 360.
TEST_F(DisplayRenderTest, CentredInterfaceStartsAtColumn160On1280By720)
{
    ASSERT_TRUE(open(1280, 720));
    // Set once the engine is running and before the drawing, whose placement depends on it.
    gUserVarSystem->setVar("ui_centerWidescreenUI", "1");
    drawWhiteRect(0, 0, 320, 240);
    EXPECT_TRUE(isBlack(159, 10));
    EXPECT_TRUE(isWhite(160, 10));
    EXPECT_TRUE(isWhite(639, 359));
    EXPECT_TRUE(isBlack(640, 10));
    EXPECT_TRUE(isBlack(160, 360));
    goldenimage::expectMatches("interface_quarter_1280_centred_left_edge", crop(128, 0));
    goldenimage::expectMatches("interface_quarter_1280_centred_inner_corner", crop(608, 328));
}

// The bind count is a running total: 1 after the first name is bound twice, 2 after the second
// name, 4 after going back to the first and again to the second, and 5 once the reused name is
// bound.
TEST_F(DisplayRenderTest, BindingOneNameTwiceIssuesOneBind)
{
    ASSERT_TRUE(open(320, 240));
    TextureNames& names = renderer->textureNames();
    GLStateCache& cache = renderer->stateCache();
    GLCallRecorder recorder(renderer->getGLApi());
    const int first = names.allocateTextureName();
    const int second = names.allocateTextureName();
    names.bindTexture(first);
    // A parameter changes between the two binds, so a skipped bind must also leave the cached wrap
    // alone.
    cache.setTextureWrap(GL_CLAMP, GL_CLAMP);
    names.bindTexture(first);
    EXPECT_EQ(recorder.count("glBindTexture"), 1);
    EXPECT_EQ(cache.wrapS, GL_CLAMP);
    // Another texture: the cache holds that one's wrap and filter, GL's own
    // for a texture never set.
    names.bindTexture(second);
    EXPECT_EQ(recorder.count("glBindTexture"), 2);
    EXPECT_EQ(cache.wrapS, GL_REPEAT);
    EXPECT_EQ(cache.minFilter, GL_NEAREST_MIPMAP_LINEAR);
    GLint bound = 0;
    // Asks GL directly, so the check does not rest on the cache's own idea of what is bound.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, second);
    EXPECT_EQ(recorder.redundantChanges, 0);

    // Back on the first texture its wrap is known: setting it again is free.
    cache.setTextureWrap(GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    names.bindTexture(first);
    EXPECT_EQ(cache.wrapS, GL_CLAMP);
    // Taken as a starting point because the earlier wrap settings have already added to this
    // total.
    const int parametersBefore = recorder.count("glTexParameteri");
    cache.setTextureWrap(GL_CLAMP, GL_CLAMP);
    EXPECT_EQ(recorder.count("glTexParameteri"), parametersBefore);
    names.bindTexture(second);
    EXPECT_EQ(cache.wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(recorder.redundantChanges, 0);

    // A freed name that comes back names a new texture: it is bound again,
    // with GL's own parameters again.
    names.freeTextureName(second);
    // The rest depends on getting the same number back. It equals the name bound last, so a cache
    // that compared numbers alone would skip the bind and keep GL_CLAMP_TO_EDGE from the freed
    // texture.
    EXPECT_EQ(names.allocateTextureName(), second);
    names.bindTexture(second);
    EXPECT_EQ(recorder.count("glBindTexture"), 5);
    EXPECT_EQ(cache.wrapS, GL_REPEAT);
}

TEST_F(DisplayRenderTest, StateCacheSkipsWhatItHoldsAndGLAgrees)
{
    ASSERT_TRUE(open(320, 240));
    GLStateCache& cache = renderer->stateCache();
    auto intOf = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    // One row of the table. before() sets the starting state unrecorded and act() is the request
    // under test. calls is compared as a whole map, so an extra GL call fails as surely as a
    // missing one, and glHolds() checks the state left behind.
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> act;
        std::map<std::string, int> calls;
        std::function<bool()> glHolds;
    };
    // The rows pin down when a setter stays quiet. Cull off stores the new face without sending
    // it, so cull on with that same face must still call glCullFace. While overdraw is measured a
    // plain stencil request is dropped and a forced one goes through. A stencil operation is
    // ignored, and not stored, while the test is off.
    const Case cases[] = {
        {"blend on twice", [&] { cache.setBlend(true, 770, 771); }, [&] { cache.setBlend(true, 770, 771); }, {},
         [&] { return glIsEnabled(GL_BLEND) && intOf(GL_BLEND_SRC) == 770 && intOf(GL_BLEND_DST) == 771; }},
        {"blend factors change", [&] { cache.setBlend(true, 770, 771); }, [&] { cache.setBlend(true, 1, 1); },
         {{"glBlendFunc", 1}},
         [&] { return glIsEnabled(GL_BLEND) && intOf(GL_BLEND_SRC) == 1 && intOf(GL_BLEND_DST) == 1; }},
        {"blend back on with the factors GL holds",
         [&] {
             // Blending goes off with other factors in between, which must not replace the stored
             // ones. GL still holds 770 and 771, so act() needs glEnable but no glBlendFunc.
             cache.setBlend(true, 770, 771);
             cache.setBlend(false, 1, 1);
         },
         [&] { cache.setBlend(true, 770, 771); }, {{"glEnable", 1}},
         [&] { return glIsEnabled(GL_BLEND) && intOf(GL_BLEND_SRC) == 770 && intOf(GL_BLEND_DST) == 771; }},
        {"blend off ignores factors", [&] { cache.setBlend(false, 770, 771); }, [&] { cache.setBlend(false, 1, 1); },
         {}, [&] { return !glIsEnabled(GL_BLEND); }},
        {"cull off records the face", [&] { cache.setCull(true, GL_BACK); }, [&] { cache.setCull(false, GL_FRONT); },
         {{"glDisable", 1}}, [&] { return !glIsEnabled(GL_CULL_FACE) && cache.cullFace == GL_FRONT; }},
        {"cull on with the recorded face", [&] { cache.setCull(false, GL_FRONT); },
         [&] { cache.setCull(true, GL_FRONT); }, {{"glEnable", 1}, {"glCullFace", 1}},
         [&] { return glIsEnabled(GL_CULL_FACE) && intOf(GL_CULL_FACE_MODE) == GL_FRONT; }},
        {"depth range at once", [&] { cache.setDepthRange(0.0f, 1.0f); }, [&] { cache.setDepthRange(0.0f, 0.5f); },
         {{"glDepthRange", 1}},
         [&] {
             GLfloat range[2] = {0, 0};
             glGetFloatv(GL_DEPTH_RANGE, range);
             return range[0] == 0.0f && range[1] == 0.5f;
         }},
        {"stencil while measuring overdraw", [&] { gUserVarSystem->setVar("r_measureOverdraw", "1"); },
         [&] { cache.setStencilFunc(true, GL_EQUAL, 1); }, {},
         [&] { return !glIsEnabled(GL_STENCIL_TEST) && !cache.stencilTest; }},
        {"forced stencil while measuring overdraw", [&] { gUserVarSystem->setVar("r_measureOverdraw", "1"); },
         [&] { cache.setStencilFunc(true, GL_EQUAL, 1, true); }, {{"glEnable", 1}, {"glStencilFunc", 1}},
         [&] { return glIsEnabled(GL_STENCIL_TEST) && cache.stencilTest && intOf(GL_STENCIL_FUNC) == GL_EQUAL; }},
        {"stencil operation while the test is off", [&] { cache.setStencilFunc(false, GL_ALWAYS, 0); },
         [&] { cache.setStencilOp(GL_KEEP, GL_INCR, GL_INCR); }, {},
         [&] { return cache.stencilDepthFail == GL_KEEP && intOf(GL_STENCIL_PASS_DEPTH_FAIL) == GL_KEEP; }},
        {"stencil operation while the test is on", [&] { cache.setStencilFunc(true, GL_ALWAYS, 0); },
         [&] { cache.setStencilOp(GL_KEEP, GL_INCR, GL_INCR); }, {{"glStencilOp", 1}},
         [&] { return intOf(GL_STENCIL_PASS_DEPTH_FAIL) == GL_INCR; }},
        {"texture alpha off without combining", [&] { cache.setCombine(false); },
         [&] { cache.setTextureAlpha(false); }, {},
         [&] {
             // Without combining, the request changes just the cache's flag: textureModulate turns
             // false while GL's mode stays GL_MODULATE.
             GLint mode = 0;
             glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
             return !cache.textureModulate && mode == GL_MODULATE;
         }},
        {"texture alpha off with combining", [&] { cache.setCombine(true); }, [&] { cache.setTextureAlpha(false); },
         {{"glTexEnvi", 6}},
         [&] {
             // With combining on, the same request does reach GL, and the alpha side of the
             // combiner ends as GL_REPLACE.
             GLint mode = 0, alpha = 0;
             glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
             glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &alpha);
             return mode == GL_COMBINE && alpha == GL_REPLACE;
         }},
        {"wrap again on one texture", [&] { cache.setTextureWrap(GL_CLAMP, GL_CLAMP); },
         [&] { cache.setTextureWrap(GL_CLAMP, GL_CLAMP); }, {},
         [&] {
             GLint wrap = 0;
             glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
             return wrap == GL_CLAMP;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the two overdraw rows switch on, and does so before force(), so the variable
        // cannot influence the next row.
        gUserVarSystem->setVar("r_measureOverdraw", "0");
        cache.force();
        c.before();
        // Built after before(), so the setup calls are not counted.
        GLCallRecorder recorder(renderer->getGLApi());
        c.act();
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_TRUE(c.glHolds());
    }
}

// One request to the cache: which setter and its values.
struct Request {
    // A number from 0 to 11. fixedRequests(), send() and redundantWritesSentStraight() each switch
    // on it, with 11 as their default case, so a change to the numbering must be made in all
    // three.
    int setter;
    // For an on/off setter a is the flag and b and c are the values that go with it. The depth
    // function uses a alone, and the stencil operation uses all three as values.
    int a, b, c;
    // The two ends of the depth range; the alpha test uses x alone.
    float x, y;
};

Request makeRequest(int setter, int a, int b = 0, int c = 0, float x = 0.0f)
{
    return Request{setter, a, b, c, x, 0.0f};
}

// Deals the setters out in turn: request i goes to setter i % 12 with the values of round i / 12.
// Request 77 is setter 5 in round 6, which wraps to blends[0]. Two hundred requests make 16 whole
// rounds and 8 more, so setters 0 to 7 get 17 requests and the others 16. Nothing is random, so
// the repeats can be counted beforehand.
std::vector<Request> fixedRequests()
{
    const Request blends[] = {makeRequest(5, 1, 770, 771), makeRequest(5, 1, 770, 771), makeRequest(5, 0, 770, 771),
                              makeRequest(5, 1, 1, 1),     makeRequest(5, 1, 1, 1),     makeRequest(5, 0, 1, 1)};
    // Whenever culling comes back on, its face differs from the last one sent: on with GL_FRONT,
    // off, on with GL_BACK, off, then round to GL_FRONT. The setter sends the face along with the
    // switch, so an unchanged face here would count as a redundant write. The alpha and stencil
    // lists keep the same order.
    const Request culls[] = {makeRequest(6, 1, GL_FRONT), makeRequest(6, 1, GL_FRONT), makeRequest(6, 0, GL_FRONT), makeRequest(6, 1, GL_BACK), makeRequest(6, 0, GL_BACK)};
    const Request alphas[] = {makeRequest(7, 1, GL_GREATER, 0, 0.5f), makeRequest(7, 1, GL_GREATER, 0, 0.5f), makeRequest(7, 0, GL_GREATER, 0, 0.5f),
                              makeRequest(7, 1, GL_GEQUAL, 0, 0.25f), makeRequest(7, 0, GL_GEQUAL, 0, 0.25f)};
    const Request stencils[] = {makeRequest(8, 1, GL_EQUAL, 1), makeRequest(8, 1, GL_EQUAL, 1), makeRequest(8, 0, GL_EQUAL, 1),
                                makeRequest(8, 1, GL_NOTEQUAL, 2), makeRequest(8, 0, GL_NOTEQUAL, 2)};
    const Request ops[] = {makeRequest(9, GL_KEEP, GL_KEEP, GL_INCR), makeRequest(9, GL_KEEP, GL_KEEP, GL_KEEP), makeRequest(9, GL_KEEP, GL_INCR, GL_INCR)};
    const int depthFuncs[] = {515, 515, 513, 519};
    const float ranges[][2] = {{0, 1}, {0, 1}, {0, 0.5f}, {0.25f, 1}};
    std::vector<Request> requests;
    for (int i = 0; i < 200; ++i) {
        const int round = i / 12;
        const int setter = i % 12;
        Request r = makeRequest(setter, 0);
        switch (setter) {
        case 0: r.a = round % 4 < 2; break;
        case 1: r.a = round % 4 == 0 || round % 4 == 3; break;
        case 2: r.a = round % 4 != 3; break;
        case 3: r.a = depthFuncs[round % 4]; break;
        case 4: r.x = ranges[round % 4][0]; r.y = ranges[round % 4][1]; break;
        case 5: r = blends[round % 6]; break;
        case 6: r = culls[round % 5]; break;
        case 7: r = alphas[round % 5]; break;
        case 8: r = stencils[round % 5]; break;
        case 9: r = ops[round % 3]; break;
        case 10: r.a = round % 2 == 0; break;
        default: r.a = round % 3 != 2; break;
        }
        r.setter = setter;
        requests.push_back(r);
    }
    return requests;
}

// force is handed on unchanged. With false the cache drops what it already holds; with true it
// issues the GL calls regardless, which gives the uncached sequence.
void send(GLStateCache& cache, const Request& r, bool force)
{
    switch (r.setter) {
    case 0: cache.setDepthTest(r.a != 0, force); break;
    case 1: cache.setDepthWrite(r.a != 0, force); break;
    case 2: cache.setColorWrite(r.a != 0, force); break;
    case 3: cache.setDepthFunc(r.a, force); break;
    case 4: cache.setDepthRange(r.x, r.y, force); break;
    case 5: cache.setBlend(r.a != 0, r.b, r.c, force); break;
    case 6: cache.setCull(r.a != 0, r.b, force); break;
    case 7: cache.setAlphaTest(r.a != 0, r.b, r.x, force); break;
    case 8: cache.setStencilFunc(r.a != 0, r.b, r.c, force); break;
    case 9: cache.setStencilOp(r.a, r.b, r.c, force); break;
    case 10: cache.setVertexArray(r.a != 0, force); break;
    default: cache.setColorArray(r.a != 0, force); break;
    }
}

// What GL holds, as the test sees it: each GL write a request makes when
// sent straight to GL, and how many of them set what was already held.
int redundantWritesSentStraight(const std::vector<Request>& requests)
{
    // A fresh context after the cache forced its start-up values.
    std::map<std::string, std::string> held = {
        {"cap depth", "1"}, {"depthMask", "1"}, {"colorMask", "1"}, {"depthFunc", "515"},
        {"depthRange", "0 1"}, {"cap blend", "0"}, {"blendFunc", "1 0"}, {"cap cull", "0"},
        {"cullFace", std::to_string(GL_BACK)}, {"cap alpha", "0"}, {"alphaFunc", std::to_string(GL_ALWAYS) + " 0"},
        {"cap stencil", "0"}, {"stencilFunc", std::to_string(GL_ALWAYS) + " 0"},
        {"stencilOp", std::string(formatString("%d %d %d", GL_KEEP, GL_KEEP, GL_KEEP))}, {"client vertex", "0"},
        {"client color", "0"}};
    int redundant = 0;
    auto write = [&](const std::string& key, const std::string& value) {
        // Depth testing starts on and is asked for on, on, off, off: the first, second and fourth
        // requests count as redundant and the third does not.
        if (held[key] == value)
            ++redundant;
        held[key] = value;
    };
    // Values are compared as text, so they must be spelled like the start-up entries above. %g
    // drops trailing zeros: 0 and 1 give "0 1", and 0 and 0.5 give "0 0.5".
    auto pair = [](double a, double b) { return std::string(formatString("%g %g", a, b)); };
    for (const Request& r : requests) {
        const std::string on = r.a ? "1" : "0";
        switch (r.setter) {
        case 0: write("cap depth", on); break;
        case 1: write("depthMask", on); break;
        case 2: write("colorMask", on); break;
        case 3: write("depthFunc", std::to_string(r.a)); break;
        case 4: write("depthRange", pair(r.x, r.y)); break;
        case 5:
            // Switching on makes two writes, the switch and its factors, and each can be redundant
            // by itself. Switching off writes the switch alone and leaves the held factors as they
            // were. Cull, alpha and stencil follow the same rule.
            write("cap blend", on);
            if (r.a)
                write("blendFunc", pair(r.b, r.c));
            break;
        case 6:
            write("cap cull", on);
            if (r.a)
                write("cullFace", std::to_string(r.b));
            break;
        case 7:
            write("cap alpha", on);
            if (r.a)
                write("alphaFunc", pair(r.b, r.x));
            break;
        case 8:
            write("cap stencil", on);
            if (r.a)
                write("stencilFunc", pair(r.b, r.c));
            break;
        case 9: write("stencilOp", std::string(formatString("%d %d %d", r.a, r.b, r.c))); break;
        case 10: write("client vertex", on); break;
        default: write("client color", on); break;
        }
    }
    return redundant;
}

TEST_F(DisplayRenderTest, TwoHundredRequestsThroughTheCacheChangeNothingTwice)
{
    const std::vector<Request> requests = fixedRequests();
    ASSERT_EQ(requests.size(), 200u);

    ASSERT_TRUE(open(320, 240));
    {
        // The block ends this recorder's life before open() stops the engine whose GL table it was
        // built on.
        GLCallRecorder recorder(renderer->getGLApi());
        for (const Request& r : requests)
            send(renderer->stateCache(), r, false);
        // A cache that skipped everything would also show no redundant change, so a minimum of
        // real changes is required.
        EXPECT_GT(recorder.stateChanges, 50);
        EXPECT_EQ(recorder.redundantChanges, 0);
    }

    // The same sent straight to GL, each request forced, on a fresh context:
    // the recorder finds exactly the writes that repeated what GL held.
    ASSERT_TRUE(open(320, 240));
    const int expected = redundantWritesSentStraight(requests);
    // Without repeats in the sequence the final comparison would be 0 against 0 and prove nothing.
    ASSERT_GT(expected, 0);
    GLCallRecorder recorder(renderer->getGLApi());
    for (const Request& r : requests)
        send(renderer->stateCache(), r, true);
    EXPECT_EQ(recorder.redundantChanges, expected);
}

} // namespace displayrendertest
