// Drawing a batch stage by stage, without a display: every GL call is
// counted by the recorder and none reaches GL. The state each pass asks
// for, the stages skipped, colour modes and filters, the texture coordinate
// modifiers and deformations on numbers, the colour and alpha generators
// lit by a fixture light list, the sphere colours of a model, the counters,
// and that an unchanged redraw costs no state change.
#include <gtest/gtest.h>

#include <memory>

#include "client/entities/EntityClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/RenderSurface.h"
#include "rules/GameEnums.h"

#include "../support/GLCallRecorder.h"
#include "../support/ScopedValue.h"

namespace stagedrawingtest {

// Stands in for the game's answers to the renderer and the lighting, which both hold a pointer to
// the same object. The player stays at the origin, and a test changes the wind by writing the
// public field before it deforms a batch.
class Hooks : public RenderHooks {
  public:
    Position getPlayerPosition() override { return Position(0, Vector2(0.0f, 0.0f)); }
    Vector2 getWind() override { return wind; }
    Vector2 wind{0.0f, 0.0f};
};

// Counts how often a batch closes it. Drawing adds no geometry, because the tests fill the vertex
// batch by hand and pass the surface along for its pass, alpha and full bright settings.
class Surface : public RenderSurface {
  public:
    void draw(bool, Shader*) override {}
    void end() override { ++ends; }
    int ends = 0;
};

// A model mirror the test lights and places.
class Model : public EntityClient {
  public:
    // The light colour is what the entity light generators read: with red 0.2 a vertex gets the
    // byte 51, which is 0.2 x 255.
    explicit Model(const Color& light = Color())
    {
        setPosition(Position(0, Vector2(0.0f, 0.0f)));
        lightColor = light;
    }
};

// The window takes plain function pointers, which cannot carry an object, so the counts sit in
// static variables behind accessors. They outlive a test, so whoever reads them must first set
// them to 0.
struct LockCount {
    static int& locks()
    {
        static int n = 0;
        return n;
    }
    static int& unlocks()
    {
        static int n = 0;
        return n;
    }
    static void lock(int, int) { ++locks(); }
    static void unlock() { ++unlocks(); }
};

// The colour mode is derived from the two generators and stored in the stage. Call this again
// after changing either generator, or the stage keeps the mode of its former ones.
void finish(ShaderStage& stage)
{
    stage.colorMode = computeColorMode(stage.colorGen, stage.alphaGen, false, false);
}

PackedRGBAColor packed(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    PackedRGBAColor c;
    c.set(r, g, b, a);
    return c;
}

// The bytes are compared as int so that a failure prints numbers and not characters. Each channel
// has its own check, so one run shows all the channels that differ.
void expectPacked(const PackedRGBAColor& actual, const PackedRGBAColor& expected, const std::string& what)
{
    EXPECT_EQ(int(actual.r), int(expected.r)) << what;
    EXPECT_EQ(int(actual.g), int(expected.g)) << what;
    EXPECT_EQ(int(actual.b), int(expected.b)) << what;
    EXPECT_EQ(int(actual.a), int(expected.a)) << what;
}

class StageDrawingTest : public ::testing::Test {
  protected:
    // Runs before each test. The variable and command systems are made first, and the window and
    // the renderer then register with them. The recorder wraps the renderer's own GL table once
    // that is marked live. The lighting gets fixed limits and falloff, so the expected colours
    // don't hang on defaults.
    void SetUp() override
    {
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        createCommandSystem();
        window.registerCommands();
        renderer.registerCommands();
        renderer.setHooks(&hooks);
        renderer.getGLApi().live = true;
        recorder = std::make_unique<GLCallRecorder>(renderer.getGLApi(), false);
        lighting.setHooks(&hooks);
        lighting.setMaxLights(8);
        lighting.settings.linearFalloff = true;
        lighting.settings.falloffMinMultiplier = 1.0f;
        lighting.settings.falloffMaxMultiplier = 2.0f;
    }
    void TearDown() override
    {
        // The table is marked dead before the recorder goes, and both happen while the renderer
        // that owns the table still exists.
        renderer.getGLApi().live = false;
        recorder.reset();
        // The hooks are declared after the renderer and so are destroyed before it. Clearing the
        // pointer here keeps the renderer from holding a dead object while it is torn down itself.
        renderer.setHooks(nullptr);
        destroyCommandSystem();
        destroyUserVarSystem();
    }

    // A value lasts until the end of the test, as the variable system is made anew by the set-up.
    // A loop over cases must therefore set its variables in each round, or one case leaks into the
    // next.
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }

    // Replaces the fixture's shader and destroys the one before, so references to the old shader
    // or its stages are dead afterwards and a batch must be begun again before drawing. With 0
    // stages it serves tests that call the generators directly with a stage of their own.
    Shader& makeShader(int stages)
    {
        shader = std::make_unique<Shader>();
        for (int i = 0; i < stages; ++i) {
            shader->stages.push_back(std::make_unique<ShaderStage>());
            finish(*shader->stages.back());
        }
        return *shader;
    }
    // The index must be below the count given to makeShader: there is no bounds check. The
    // reference holds until the next makeShader.
    ShaderStage& stage(int i) { return *shader->stages[static_cast<size_t>(i)]; }

    // A unit quad facing up at height z, with normals.
    void addQuad(float z = 0.0f)
    {
        VertexBatch& b = batch();
        // Indices count from the vertices already in the batch, so quads can be stacked: a second
        // quad gets the vertices 4 to 7 and the indices 4, 5, 6, 4, 6, 7.
        const int first = b.getVertexCount();
        const Vector3 corners[4] = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
        for (const Vector3& c : corners) {
            b.batchPositions.push_back(c);
            b.batchNormals.push_back(Vector3(0, 0, 1));
            b.batchTexCoords.push_back(TexCoords{c.x, c.y});
        }
        // Both triangles run anticlockwise seen from +z, the side the normals point to. The
        // culling test relies on that winding.
        for (int k : {0, 1, 2, 0, 2, 3})
            b.batchIndices.push_back(first + k);
    }
    // Begins a batch of the current shader with one quad.
    void beginQuad()
    {
        // Beginning comes first because it empties the arrays. Whatever a test adds to the batch,
        // such as an entity or colours, has to follow this call.
        drawing().beginBatch(shader.get());
        addQuad();
    }

    VertexBatch& batch() { return renderer.vertexBatch(); }
    BatchDrawing& drawing() { return renderer.batchDrawing(); }
    GLStateCache& cache() { return renderer.stateCache(); }

    // The order of these members matters. The renderer takes the window when it is constructed, so
    // the window stands before it and is destroyed after it.
    NullGraphicsSystem window;
    GraphicsRenderer renderer{window};
    Hooks hooks;
    std::unique_ptr<GLCallRecorder> recorder;
    std::unique_ptr<Shader> shader;
    LightingSystem lighting;
    // Puts the fixture's lighting in the global pointer for the length of a test. Being declared
    // after the lighting, it is undone first, so the global does not point at a destroyed system.
    ScopedValue<LightingSystem*> installed{gLightingSystem, &lighting};
};

// ---- The shader's state by pass ----

TEST_F(StageDrawingTest, EachPassSetsItsStateAndDrawsItsStages)
{
    // The shader asks for culling, depth writes and colour writes in each row, so a false in those
    // columns is the pass overriding the shader. The last column is the number of draw calls out
    // of two stages.
    const struct {
        int pass;
        bool cull, depthWrite, colorWrite, stencil, alphaTest;
        int drawn;
    } passes[] = {
        {0, true, true, true, false, false, 2},
        {1, true, true, false, false, false, 1}, // depth only: the first stage
        {2, true, false, true, false, false, 2}, // colour over what is there
        {3, false, false, false, true, true, 2}, // stencil mask
    };
    for (const auto& p : passes) {
        SCOPED_TRACE(testing::Message() << "pass " << p.pass);
        Shader& s = makeShader(2);
        s.cullEnabled = true;
        s.depthWrite = true;
        s.colorWrite = true;
        Surface surface;
        surface.pass = p.pass;
        beginQuad();
        // Forgets the calls made so far, so that the count below belongs to this one draw.
        recorder->reset();
        drawing().drawBatch(&surface, false);

        EXPECT_EQ(recorder->drawCalls, p.drawn);
        EXPECT_EQ(cache().cullEnabled, p.cull);
        EXPECT_EQ(cache().depthWrite, p.depthWrite);
        EXPECT_EQ(cache().colorWrite, p.colorWrite);
        EXPECT_EQ(cache().stencilTest, p.stencil);
        EXPECT_EQ(cache().alphaTest, p.alphaTest);
        if (p.stencil) {
            // The mask stores the value 4: GL_ALWAYS lets each pixel through the stencil
            // comparison and GL_REPLACE writes the reference. The alpha test above 0.1 keeps
            // nearly transparent pixels from marking the stencil.
            EXPECT_EQ(cache().stencilFunc, GL_ALWAYS);
            EXPECT_EQ(cache().stencilRef, 4);
            EXPECT_EQ(cache().stencilDepthPass, GL_REPLACE);
        }
        if (p.alphaTest) {
            EXPECT_EQ(cache().alphaFunc, GL_GREATER);
            EXPECT_FLOAT_EQ(cache().alphaRef, 0.1f);
        }
        EXPECT_EQ(surface.ends, 1);
        // The surface is a local of this loop, so the drawing must let go of its pointer once the
        // batch is done.
        EXPECT_EQ(drawing().getCurrentSurface(), nullptr);
    }
}

// Two ways to have nothing to draw: a shader with no vertices, then vertices with no shader. The
// surface is closed in both, hence 2 ends, and the two triangles of the quad stay out of the
// counter.
TEST_F(StageDrawingTest, AnEmptyBatchOrNoShaderDrawsNothingButClosesTheSurface)
{
    makeShader(1);
    Surface surface;
    drawing().beginBatch(shader.get());
    drawing().drawBatch(&surface, false);
    // The cast gives the null pointer the type Shader*, so that the call means the overload taking
    // a shader. The false result tells the caller that no batch was begun.
    EXPECT_FALSE(drawing().beginBatch(static_cast<Shader*>(nullptr)));
    addQuad();
    drawing().drawBatch(&surface, false);
    EXPECT_EQ(recorder->drawCalls, 0);
    EXPECT_EQ(surface.ends, 2);
    EXPECT_EQ(renderer.renderSettings().trianglesRendered, 0);
}

TEST_F(StageDrawingTest, BeginningABatchEmptiesItAndForgetsTheModel)
{
    makeShader(3);
    Model model;
    beginQuad();
    batch().batchOrigin = Vector3(5, 5, 0);
    batch().batchEntity = &model;
    // Even an identity rotation switches the batch to using a rotation, so the flag checked below
    // has something to clear.
    batch().setModelRotation(BatchCamera::identityRotation());
    batch().batchColors.resize(4);
    batch().batchStageAlphas[2].assign(4, 255);
    const size_t capacity = batch().batchPositions.capacity();
    drawing().beginBatch(shader.get());
    EXPECT_TRUE(batch().batchPositions.empty());
    EXPECT_TRUE(batch().batchColors.empty());
    EXPECT_TRUE(batch().batchStageAlphas[2].empty());
    // The arrays are emptied but keep their memory, so the next batch can fill them without a new
    // allocation.
    EXPECT_EQ(batch().batchPositions.capacity(), capacity);
    EXPECT_EQ(batch().batchOrigin, Vector3());
    EXPECT_EQ(batch().batchEntity, nullptr);
    EXPECT_FALSE(batch().useBatchRotation);
    EXPECT_EQ(drawing().getCurrentShader(), shader.get());
}

// The quad's 2 triangles count once as rendered and once per stage as passes, 2 x 3 = 6. Pass 1
// draws just the first stage but still counts 6, so these numbers describe the shader's cost and
// not the draw calls issued.
TEST_F(StageDrawingTest, CountersCountEveryStageWhateverThePassDraws)
{
    makeShader(3);
    RenderSettings& settings = renderer.renderSettings();
    for (int pass : {0, 1}) {
        SCOPED_TRACE(pass);
        settings.trianglesRendered = settings.trianglePasses = 0;
        Surface surface;
        surface.pass = pass;
        beginQuad();
        drawing().drawBatch(&surface, false);
        EXPECT_EQ(settings.trianglesRendered, 2);
        EXPECT_EQ(settings.trianglePasses, 6);
    }
}

TEST_F(StageDrawingTest, CompiledArraysAreLockedAroundTheStagesWhenOffered)
{
    makeShader(2);
    beginQuad();
    drawing().drawBatch(false); // not offered: nothing to call
    ScopedValue<void (*)(int, int)> lock(window.glLockArrays, &LockCount::lock);
    ScopedValue<void (*)()> unlock(window.glUnlockArrays, &LockCount::unlock);
    // The counters are static and may hold the calls of an earlier run in the same process.
    LockCount::locks() = LockCount::unlocks() = 0;
    drawing().drawBatch(false);
    // One lock and one unlock for two stages: the arrays stay locked across the stages and are not
    // locked anew for each.
    EXPECT_EQ(LockCount::locks(), 1);
    EXPECT_EQ(LockCount::unlocks(), 1);
}

// ---- Stages ----

TEST_F(StageDrawingTest, StagesAreSkippedByTheirSettings)
{
    // The first row is a blended stage of plain colour, dropped while r_emissive is 0. The next
    // three rows change one thing each, the setting, the colour generator or the blending, and any
    // one of them brings the stage back. The last two differ in r_specular alone, which drops a
    // specular stage even when it is not blended.
    const struct {
        const char* emissive;
        const char* specular;
        ColorGen color;
        AlphaGen alpha;
        bool blended;
        bool drawn;
    } cases[] = {
        {"0", "1", ColorGen::Identity, AlphaGen::Identity, true, false},
        {"1", "1", ColorGen::Identity, AlphaGen::Identity, true, true},
        {"0", "1", ColorGen::Vertex, AlphaGen::Identity, true, true},
        {"0", "1", ColorGen::Identity, AlphaGen::Identity, false, true},
        {"1", "0", ColorGen::Identity, AlphaGen::Specular, false, false},
        {"1", "1", ColorGen::Identity, AlphaGen::Specular, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "r_emissive " << c.emissive << " r_specular " << c.specular
                                        << " colour " << int(c.color) << " alpha " << int(c.alpha));
        setVar("r_emissive", c.emissive);
        setVar("r_specular", c.specular);
        makeShader(1);
        stage(0).colorGen = c.color;
        stage(0).alphaGen = c.alpha;
        stage(0).blendEnabled = c.blended;
        stage(0).srcBlend = GL_SRC_ALPHA;
        stage(0).destBlend = GL_ONE_MINUS_SRC_ALPHA;
        // The generators were changed after makeShader worked out the mode, so it has to be worked
        // out again before drawing.
        finish(stage(0));
        beginQuad();
        recorder->reset();
        drawing().drawBatch(false);
        EXPECT_EQ(recorder->drawCalls, c.drawn ? 1 : 0);
    }
}

// A longer shader is accepted and cut short: stages ten to twelve produce no draw call, and the
// nine before them draw as usual.
TEST_F(StageDrawingTest, AShaderOfTwelveStagesDrawsItsFirstNine)
{
    makeShader(12);
    beginQuad();
    drawing().drawBatch(false);
    EXPECT_EQ(recorder->drawCalls, 9);
}

TEST_F(StageDrawingTest, ASurfaceNotFullyOpaqueBlendsWithPerVertexAlpha)
{
    makeShader(1);
    stage(0).colorGen = ColorGen::Vertex;
    finish(stage(0));
    // Mode 0 carries no alpha of its own, so the alpha found in the colour array below can come
    // only from the surface.
    EXPECT_EQ(stage(0).colorMode, 0);
    Surface surface;
    surface.alpha = 0.5f;
    // Full bright gives white without a light in the list, which leaves the alpha as the one value
    // under test: 0.5 x 255 = 127.5, rounded to 128.
    surface.fullBright = true;
    beginQuad();
    drawing().drawBatch(&surface, false);
    EXPECT_TRUE(cache().blend);
    EXPECT_EQ(cache().blendSource, GL_SRC_ALPHA);
    EXPECT_EQ(cache().blendDest, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(cache().colorArray);
    ASSERT_EQ(batch().batchColors.size(), 4u);
    for (const PackedRGBAColor& c : batch().batchColors)
        expectPacked(c, packed(255, 255, 255, 128), "white, half");
}

// A ground stage blended by its own vertex bytes: the triangles whose
// corners are all 0 leave their pixels and depth as they were, so they are
// not sent; anything that would still change a pixel, the depth or the
// stencil draws them all.
TEST_F(StageDrawingTest, AStageBlendedByItsVertexBytesSendsOnlyTheTrianglesItReaches)
{
    // Vertices 0 to 3 belong to the first quad and 4 to 7 to the second. These are the index lists
    // a draw call may carry: both quads, the second alone, or no draw at all.
    const std::vector<unsigned> whole = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    const std::vector<unsigned> secondQuad = {4, 5, 6, 4, 6, 7};
    const std::vector<unsigned> none;
    enum Change {
        Plain,
        Additive,
        Modulating,
        ConstantAlpha,
        FirstTested,
        FirstTestedNoDepth,
        Stencil,
        Overdraw,
        Mask
    };
    // Leaving triangles out is right only if drawing them would change nothing. Multiplying by the
    // source colour changes pixels whatever the alpha is. A tested first stage may have left depth
    // unwritten, which the second stage would then write, so everything is sent unless depth
    // writes are off. Stencil, overdraw and mask draws leave a mark even where the colour stays
    // the same.
    const struct {
        const char* what;
        Change change;
        uint8_t secondQuadByte;
        std::vector<unsigned> second;
    } cases[] = {
        {"the quad with a byte", Plain, 90, secondQuad},
        {"every byte 0: no draw", Plain, 0, none},
        {"added by its alpha", Additive, 90, secondQuad},
        {"multiplied: alpha plays no part", Modulating, 90, whole},
        {"a constant alpha", ConstantAlpha, 90, whole},
        {"depth not yet written where the first stage's test dropped it", FirstTested, 90, whole},
        {"the same without depth writes", FirstTestedNoDepth, 90, secondQuad},
        {"stencil counted", Stencil, 90, whole},
        {"overdraw measured", Overdraw, 90, whole},
        {"the stencil mask pass", Mask, 90, whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in both directions, so that the overdraw case does not stay switched on for the mask
        // case after it.
        setVar("r_measureOverdraw", c.change == Overdraw ? "1" : "0");
        Shader& s = makeShader(2);
        s.depthWrite = c.change != FirstTestedNoDepth;
        s.stencilTest = c.change == Stencil;
        ShaderStage& ground = stage(0);
        ground.colorGen = ColorGen::Vertex;
        ground.alphaTestEnabled = c.change == FirstTested || c.change == FirstTestedNoDepth;
        ground.alphaTestFunc = GL_GREATER;
        finish(ground);
        ShaderStage& over = stage(1);
        over.colorGen = ColorGen::SameAsPreviousStage;
        // The stage's alpha comes from the batch's bytes except in the constant case, where the
        // bytes are ignored and so say nothing about which triangles matter.
        over.alphaGen = c.change == ConstantAlpha ? AlphaGen::Constant : AlphaGen::StageGenerated;
        over.blendEnabled = true;
        over.srcBlend = c.change == Modulating ? ShaderGL::DstColor : ShaderGL::SrcAlpha;
        // With a source alpha of 0, both SrcAlpha with One and SrcAlpha with OneMinusSrcAlpha
        // leave the pixel as it was: 0 x source + 1 x destination. DstColor with Zero gives source
        // x destination, where alpha does not appear.
        over.destBlend = c.change == Additive     ? ShaderGL::One
                         : c.change == Modulating ? ShaderGL::Zero
                                                  : ShaderGL::OneMinusSrcAlpha;
        finish(over);
        Surface surface;
        surface.pass = c.change == Mask ? 3 : 0;
        drawing().beginBatch(shader.get());
        addQuad();
        addQuad(1.0f);
        // The first quad's corners all 0; the second's first corner not.
        batch().batchStageAlphas[1] = {0, 0, 0, 0, c.secondQuadByte, 0, 0, 0};
        recorder->reset();
        drawing().drawBatch(&surface, true);
        // A single draw is allowed here, because in the case of all zero bytes the second stage
        // sends nothing.
        ASSERT_GE(recorder->elementDraws.size(), 1u);
        EXPECT_EQ(recorder->elementDraws[0], whole) << "the first stage draws everything";
        // A missing second draw is read as an empty list, so one comparison serves both the
        // skipped stage and the filtered ones. In the plain case vertex 4 holds the 90 and is a
        // corner of both triangles of its quad, so both are sent.
        const std::vector<unsigned> second =
            recorder->elementDraws.size() > 1 ? recorder->elementDraws[1] : std::vector<unsigned>();
        EXPECT_EQ(second, c.second);
        // The choice is made on what is sent. The batch's own indices must stay whole, because
        // another stage may need the triangles this one leaves out.
        EXPECT_EQ(batch().batchIndices.size(), whole.size()) << "the batch itself keeps every triangle";
    }
}

TEST_F(StageDrawingTest, PlacedInstancesInAnOrthographicViewSendOnlyWhatCullingKeeps)
{
    // Seen from +z: quad 0 anticlockwise, quad 1 the other way round,
    // quad 2 standing edge-on, quad 3 turned away by about a degree.
    const std::vector<unsigned> facing = {0, 1, 2, 0, 2, 3};
    // The same kind of quad with the last two corners of each triangle swapped, which turns its
    // winding round. Its vertex normals still point up, so it is the winding and not the normals
    // that makes it a back face.
    const std::vector<unsigned> away = {4, 6, 5, 4, 7, 6};
    const std::vector<unsigned> edgeOn = {8, 9, 10, 8, 10, 11};
    const std::vector<unsigned> nearlyEdgeOn = {12, 13, 14, 12, 14, 15};
    auto join = [](std::initializer_list<const std::vector<unsigned>*> parts) {
        std::vector<unsigned> all;
        for (const auto* part : parts)
            all.insert(all.end(), part->begin(), part->end());
        return all;
    };
    const std::vector<unsigned> every = join({&facing, &away, &edgeOn, &nearlyEdgeOn});
    // Quads are dropped only for instances already placed, seen orthographically, with culling on.
    // In a perspective view the side a triangle shows also depends on where it stands, so one
    // facing direction cannot decide for it. The two quads near edge-on are kept under either cull
    // face.
    const struct {
        const char* what;
        bool placed;
        bool orthographic;
        bool cull;
        int cullFace;
        std::vector<unsigned> sent;
    } cases[] = {
        {"back faces culled", true, true, true, ShaderGL::Back, join({&facing, &edgeOn, &nearlyEdgeOn})},
        {"front faces culled", true, true, true, ShaderGL::Front, join({&away, &edgeOn, &nearlyEdgeOn})},
        {"no culling", true, true, false, ShaderGL::Back, every},
        {"a perspective view", true, false, true, ShaderGL::Back, every},
        {"one model under its own matrix", false, true, true, ShaderGL::Back, every},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shader& s = makeShader(2);
        s.cullEnabled = c.cull;
        s.cullFace = c.cullFace;
        Surface surface;
        drawing().beginBatch(shader.get());
        VertexBatch& b = batch();
        addQuad();
        addQuad();
        // The nearly edge-on quad has edges (1, 0, 0) and (1, -0.017, 1), whose cross product is
        // (0, -1, -0.017). It faces away from +z by a sine of about 0.017, or one degree, and is
        // still sent: close to edge-on the choice leans towards keeping.
        const float tilt = -0.017f;
        for (const Vector3& corner : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 1), Vector3(0, 0, 1),
                                      Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, tilt, 1), Vector3(0, tilt, 1)}) {
            b.batchPositions.push_back(corner);
            b.batchTexCoords.push_back(TexCoords{0.0f, 0.0f});
        }
        // Replaces the indices addQuad made, so that quad 1 gets its reversed winding and the two
        // quads added by hand are included.
        b.batchIndices.assign(every.begin(), every.end());
        b.bakedInstances = c.placed;
        b.camera.orthographic = c.orthographic;
        // The direction has length 3, so the result must not depend on it being a unit vector.
        b.camera.screenFacing = Vector3(0.0f, 0.0f, 3.0f);
        recorder->reset();
        drawing().drawBatch(&surface, true);
        ASSERT_EQ(recorder->elementDraws.size(), 2u);
        EXPECT_EQ(recorder->elementDraws[0], c.sent);
        EXPECT_EQ(recorder->elementDraws[1], c.sent) << "every stage sends the same triangles";
        EXPECT_EQ(b.batchIndices.size(), every.size()) << "the batch itself keeps every triangle";
    }
}

TEST_F(StageDrawingTest, ConstantModesSendOneColourAndNoArray)
{
    // With identity alpha the colour goes out through glColor3f, which the recorder marks by an
    // alpha of -1. The stage's alpha constant of 0 is then not sent. A constant alpha is passed on
    // as the float 0.25 and not turned into a byte.
    const struct {
        AlphaGen alpha;
        float constant;
        float sentAlpha; // -1: glColor3f
    } cases[] = {
        {AlphaGen::Identity, 0.0f, -1.0f},
        {AlphaGen::Constant, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alpha));
        makeShader(1);
        stage(0).colorGen = ColorGen::Constant;
        stage(0).colorGenData.color = Color(0.5f, 0.25f, 1.0f);
        stage(0).alphaGen = c.alpha;
        stage(0).alphaConstant = c.constant;
        finish(stage(0));
        beginQuad();
        recorder->reset();
        drawing().drawBatch(false);
        // One colour serves the whole batch, so the colour array has to be off, or GL would read
        // per-vertex colours instead.
        EXPECT_FALSE(cache().colorArray);
        ASSERT_EQ(recorder->colors.size(), 1u);
        EXPECT_FLOAT_EQ(recorder->colors[0].r, 0.5f);
        EXPECT_FLOAT_EQ(recorder->colors[0].g, 0.25f);
        EXPECT_FLOAT_EQ(recorder->colors[0].a, c.sentAlpha);
    }
}

TEST_F(StageDrawingTest, FiltersFollowTheShaderAndFilteringQuality)
{
    // The quality matters only when the shader wants both filtering and mipmaps: 1 takes the
    // nearest mipmap, 2 blends between two, 0 uses none. Without filtering both filters are
    // GL_NEAREST even at quality 2, and without mipmaps both are GL_LINEAR.
    const struct {
        bool filtering, mipMaps;
        const char* quality;
        int minFilter, magFilter;
    } cases[] = {
        {false, true, "2", GL_NEAREST, GL_NEAREST},
        {true, true, "1", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
        {true, true, "2", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {true, true, "0", GL_LINEAR, GL_LINEAR},
        {true, false, "2", GL_LINEAR, GL_LINEAR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filtering << c.mipMaps << c.quality);
        setVar("filteringQuality", c.quality);
        Shader& s = makeShader(1);
        s.useFiltering = c.filtering;
        s.useMipMaps = c.mipMaps;
        // The two directions get different modes, so that mixing up U and V would show.
        stage(0).clampU = GL_CLAMP;
        stage(0).clampV = GL_REPEAT;
        beginQuad();
        drawing().drawBatch(false);
        EXPECT_EQ(cache().minFilter, c.minFilter);
        EXPECT_EQ(cache().magFilter, c.magFilter);
        EXPECT_EQ(cache().wrapS, GL_CLAMP);
        EXPECT_EQ(cache().wrapT, GL_REPEAT);
    }
}

// The first draw brings the state cache to what the stage asks for: blending, an alpha test and a
// colour array. The second asks for the same, so the cache should find nothing to change.
TEST_F(StageDrawingTest, AnUnchangedRedrawIssuesItsDrawCallsAndNoStateCall)
{
    makeShader(1);
    stage(0).colorGen = ColorGen::Vertex;
    stage(0).blendEnabled = true;
    stage(0).srcBlend = GL_ONE;
    stage(0).destBlend = GL_ONE;
    stage(0).alphaTestEnabled = true;
    stage(0).alphaTestFunc = GL_GREATER;
    stage(0).alphaTestRef = 0.5f;
    finish(stage(0));
    beginQuad();
    drawing().drawBatch(false);
    recorder->reset();
    // The batch is not begun again in between: drawing leaves its geometry and shader in place, so
    // the same batch can be drawn twice.
    drawing().drawBatch(false);
    EXPECT_EQ(recorder->drawCalls, 1);
    EXPECT_EQ(recorder->stateChanges, 0);
}

// Stage 0 fills the colours, the saved colours and the scrolled coordinates, and stage 1 reads the
// saved ones, so the arrays compared below are all in use.
TEST_F(StageDrawingTest, ASteadyFrameReusesTheBatchArrays)
{
    lighting.addLight(Position(-1, Vector2()), Color(0.5f, 0.5f, 0.5f), 0.0f, LightTypeSun, true);
    makeShader(2);
    UVModData scroll;
    scroll.type = UVMod::Scroll;
    scroll.scrollU = 1.0f;
    stage(0).colorGen = ColorGen::Vertex;
    stage(0).saveColors = true;
    stage(0).uvMods = {scroll};
    finish(stage(0));
    stage(1).colorGen = ColorGen::Saved;
    stage(1).alphaGen = AlphaGen::Constant;
    finish(stage(1));
    // One frame draws batches of 1, 2 and 3 quads, so the arrays shrink as well as grow, from 12
    // vertices back to 4 when the frame is repeated.
    auto frame = [&] {
        for (int quads = 1; quads <= 3; ++quads) {
            drawing().beginBatch(shader.get());
            for (int q = 0; q < quads; ++q)
                addQuad(float(q));
            drawing().drawBatch(false);
        }
    };
    frame();
    const VertexBatch& b = batch();
    // Taken after the first frame, when the arrays have reached their largest size. The same
    // addresses after the second frame mean that nothing was allocated again.
    const void* arrays[] = {b.batchColors.data(), b.batchSavedColors.data(), b.batchModifiedTexCoords.data(),
                            b.batchPositions.data(), b.batchIndices.data()};
    frame();
    const void* again[] = {b.batchColors.data(), b.batchSavedColors.data(), b.batchModifiedTexCoords.data(),
                           b.batchPositions.data(), b.batchIndices.data()};
    for (size_t i = 0; i < std::size(arrays); ++i)
        EXPECT_EQ(arrays[i], again[i]) << "array " << i;
}

TEST_F(StageDrawingTest, OverlaysDrawTheWireframeAndTheNormals)
{
    // The wireframe adds one draw to the two stages, 2 + 1 = 3, and the normals add one per
    // vertex, 2 + 4 = 6. Each of those extra draws changes the polygon mode twice, which gives 2
    // and 8.
    const struct {
        const char* showTris;
        const char* showNormals;
        int drawCalls; // two stages, the wireframe, a line per normal
        int polygonModes;
        bool depthTest;
    } cases[] = {
        {"0", "0", 2, 0, true},
        {"1", "0", 3, 2, true},
        {"2", "0", 3, 2, false}, // the wireframe shows through
        {"0", "1", 6, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "showTris " << c.showTris << " showNormals " << c.showNormals);
        setVar("showTris", c.showTris);
        setVar("showNormals", c.showNormals);
        Shader& s = makeShader(2);
        // Asked for in each round, so the last row also shows that the depth test comes back after
        // the see-through wireframe turned it off.
        s.depthTest = true;
        beginQuad();
        recorder->reset();
        drawing().drawBatch(false);
        EXPECT_EQ(recorder->drawCalls, c.drawCalls);
        EXPECT_EQ(recorder->count("glPolygonMode"), c.polygonModes);
        EXPECT_EQ(cache().depthTest, c.depthTest);
    }
}

// ---- Texture coordinates ----

TEST_F(StageDrawingTest, ModifiersChangeTheCoordinatesInListOrder)
{
    renderer.update(30.0f); // the shader clock at 30 s
    auto mod = [](UVMod type) {
        UVModData m;
        m.type = type;
        return m;
    };
    UVModData scroll1 = mod(UVMod::Scroll), scroll3 = mod(UVMod::Scroll), rotate = mod(UVMod::Rotate),
              scale = mod(UVMod::Scale), offset = mod(UVMod::Offset), flip = mod(UVMod::Flip);
    scroll1.scrollU = 1.0f;
    scroll3.scrollU = 3.0f;
    scroll3.scrollV = -0.5f;
    rotate.rotation = 90.0f;
    scale.scaleU = 2.0f;
    scale.scaleV = 3.0f;
    offset.offsetU = 0.25f;
    offset.offsetV = -1.0f;
    flip.flipV = true;
    // Scroll speeds count per 60 seconds: at 30 s a speed of 1 shifts by 0.5, and 3 by 1.5, of
    // which 0.5 remains. The rotation is a fixed angle about the centre (0.5, 0.5), so (0, 0) goes
    // to (1, 0). A flip gives 1 - v. Order shows in the last two rows: (0 + 0.25) x 2 = 0.5, but 0
    // x 2 + 0.25 = 0.25.
    const struct {
        const char* what;
        Array<UVModData> mods;
        TexCoords in, out;
    } cases[] = {
        {"scroll 1", {scroll1}, {0.0f, 0.0f}, {0.5f, 0.0f}},
        // frac(1.5) and frac(-0.25): the fraction keeps the sign.
        {"scroll 3", {scroll3}, {0.0f, 0.0f}, {0.5f, -0.25f}},
        {"rotate 90 origin", {rotate}, {0.0f, 0.0f}, {1.0f, 0.0f}},
        {"rotate 90 corner", {rotate}, {1.0f, 0.0f}, {1.0f, 1.0f}},
        {"scale", {scale}, {0.5f, 0.5f}, {1.0f, 1.5f}},
        {"offset", {offset}, {0.5f, 0.5f}, {0.75f, -0.5f}},
        {"flip v", {flip}, {0.25f, 0.25f}, {0.25f, 0.75f}},
        {"offset then scale", {offset, scale}, {0.0f, 0.0f}, {0.5f, -3.0f}},
        {"scale then offset", {scale, offset}, {0.0f, 0.0f}, {0.25f, -1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One coordinate is enough and no batch needs to be begun, since the modifiers are passed
        // in and not taken from a shader.
        batch().batchTexCoords.assign(1, c.in);
        drawing().applyUVMods(c.mods);
        ASSERT_EQ(batch().batchModifiedTexCoords.size(), 1u);
        EXPECT_NEAR(batch().batchModifiedTexCoords[0].u, c.out.u, 1e-5f);
        EXPECT_NEAR(batch().batchModifiedTexCoords[0].v, c.out.v, 1e-5f);
        // The result goes to an array of its own. Another stage of the same batch starts from the
        // unmodified coordinates, so they must survive.
        EXPECT_EQ(batch().batchTexCoords[0].u, c.in.u) << "the geometry's own stay";
    }
}

// ---- Deformations ----

TEST_F(StageDrawingTest, DeformationsMoveThePositionsInListOrder)
{
    // A wave with a base and no amplitude has the same value at any time, so the results do not
    // depend on the shader clock.
    auto deform = [](DeformVertsType type) {
        DeformVertsData d;
        d.type = type;
        d.wave.base = 1.0f;
        d.wave.amplitude = 0.0f;
        return d;
    };
    DeformVertsData offset = deform(DeformVertsType::Offset), wind = deform(DeformVertsType::Wind),
                    minZ = deform(DeformVertsType::MinZ), wave = deform(DeformVertsType::Wave);
    offset.amount = 0.5f;
    minZ.lowestHeight = 3.0f;
    wave.wave.base = 2.0f;
    // Still air moves x by the height times 1: 1 + 2 = 3. A wind of strength 2 along y moves y by
    // the height times 2 + 1: 1 + 2 x 3 = 7. In the last row the offset before the wind is
    // applied, giving z 1.5, but the minimum height after it is not, or z would be 3.
    const struct {
        const char* what;
        const char* detail;
        Vector2 wind;
        Array<DeformVertsData> list;
        Vector3 in, out;
    } cases[] = {
        {"offset along the normal", "1", {0, 0}, {offset}, {1, 1, 1}, {1, 1, 1.5f}},
        {"wave along the normal", "1", {0, 0}, {wave}, {1, 1, 1}, {1, 1, 3}},
        {"min z raises", "1", {0, 0}, {minZ}, {1, 1, 1}, {1, 1, 3}},
        {"min z keeps higher", "1", {0, 0}, {minZ}, {1, 1, 4}, {1, 1, 4}},
        // No wind blows along x; the sway grows with the height.
        {"still air", "1", {0, 0}, {wind}, {1, 1, 2}, {3, 1, 2}},
        // Along the wind, times its strength plus one.
        {"wind", "1", {0, 2}, {wind}, {1, 1, 2}, {1, 7, 2}},
        {"wind off drops the rest", "0", {0, 2}, {offset, wind, minZ}, {1, 1, 1}, {1, 1, 1.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setVar("r_detailModelMovement", c.detail);
        hooks.wind = c.wind;
        Shader& s = makeShader(1);
        s.deformVerts = c.list;
        // The deformations are read from the shader of the current batch, so the batch is begun
        // before its single vertex is put in.
        drawing().beginBatch(shader.get());
        batch().batchPositions.assign(1, c.in);
        batch().batchNormals.assign(1, Vector3(0, 0, 1));
        drawing().applyDeformations();
        EXPECT_NEAR(batch().batchPositions[0].x, c.out.x, 1e-5f);
        EXPECT_NEAR(batch().batchPositions[0].y, c.out.y, 1e-5f);
        EXPECT_NEAR(batch().batchPositions[0].z, c.out.z, 1e-5f);
    }
}

// The normals may be fewer than the positions. The first vertex moves by 1 along its normal, and
// the second stays put without the normals being read past their end.
TEST_F(StageDrawingTest, ADeformationAlongNormalsLeavesAVertexWithoutOneWhereItIs)
{
    Shader& s = makeShader(1);
    DeformVertsData offset;
    offset.type = DeformVertsType::Offset;
    offset.amount = 1.0f;
    s.deformVerts = {offset};
    drawing().beginBatch(shader.get());
    batch().batchPositions = {Vector3(0, 0, 0), Vector3(0, 0, 0)};
    batch().batchNormals = {Vector3(1, 0, 0)};
    drawing().applyDeformations();
    EXPECT_EQ(batch().batchPositions[0], Vector3(1, 0, 0));
    EXPECT_EQ(batch().batchPositions[1], Vector3(0, 0, 0));
}

// ---- Colours ----

class StageColorTest : public StageDrawingTest {
  protected:
    // A sun: the same colour at every point.
    void sun(const Color& color)
    {
        lighting.addLight(Position(-1, Vector2()), color, 0.0f, LightTypeSun, true);
    }

    // Colour and alpha generation for a stage over the current quad.
    void generate(const ShaderStage& s, RenderSurface* surface = nullptr, bool fullBright = false,
                  int index = 0)
    {
        // Follows the steps a stage takes: the mode first, then the colours, then the alphas,
        // which end up in the same array of packed colours. The index picks the stage whose alpha
        // bytes are read, and a null surface means that no surface alpha is multiplied in.
        const int mode = drawing().getStageColorMode(s);
        drawing().generateColors(mode, s.colorGen, s.colorGenData, surface, fullBright, s.saveColors);
        drawing().generateAlphas(mode, s.alphaGen, s, surface, index);
    }
    ShaderStage colorStage(ColorGen color, AlphaGen alpha = AlphaGen::Identity,
                           const Color& constant = Color())
    {
        // The stage is returned by value and does not join the fixture's shader, so it affects
        // only the generate call it is passed to. The constant counts only for generators that use
        // one.
        ShaderStage s;
        s.colorGen = color;
        s.alphaGen = alpha;
        s.colorGenData.color = constant;
        finish(s);
        return s;
    }
    void expectAll(const PackedRGBAColor& expected, const std::string& what)
    {
        // The size check comes first, since a loop over an empty array would pass unnoticed. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(batch().batchColors.size(), 4u) << what;
        for (const PackedRGBAColor& c : batch().batchColors)
            expectPacked(c, expected, what);
    }
};

TEST_F(StageColorTest, GeneratorsGiveTheirColours)
{
    sun(Color(0.5f, 0.25f, 1.0f));
    Model model(Color(0.2f, 0.4f, 0.6f));
    const Color half(0.5f, 0.5f, 0.5f);
    // Colours are cut to bytes, not rounded: 0.5 x 255 = 127.5 gives 127, and with the constant
    // 0.5 x 0.5 x 255 = 63.75 gives 63. Sun times entity light gives 0.5 x 0.2 x 255 = 25.5, so
    // 25. The same constant is passed in each row, and the rows without a constant in their
    // generator ignore it.
    const struct {
        const char* what;
        ColorGen generator;
        bool fullBright;
        bool withEntity;
        PackedRGBAColor expected; // every vertex, alpha byte 0 (mode 0 or 2)
    } cases[] = {
        {"identity", ColorGen::Identity, false, false, packed(255, 255, 255, 0)},
        {"vertex", ColorGen::Vertex, false, false, packed(127, 63, 255, 0)},
        {"vertex full bright", ColorGen::Vertex, true, false, packed(255, 255, 255, 0)},
        {"vertex and constant", ColorGen::VertexAndConstant, false, false, packed(63, 31, 127, 0)},
        {"constant", ColorGen::Constant, false, false, packed(127, 127, 127, 0)},
        {"origin", ColorGen::Origin, false, false, packed(127, 63, 255, 0)},
        {"origin and constant", ColorGen::OriginAndConstant, false, false, packed(63, 31, 127, 0)},
        {"entity light", ColorGen::EntityLight, false, true, packed(51, 102, 153, 0)},
        {"entity light without entity", ColorGen::EntityLight, false, false, packed(255, 255, 255, 0)},
        {"sphere without entity", ColorGen::Sphere, false, false, packed(127, 63, 255, 0)},
        {"sphere and constant, full bright plays no part", ColorGen::SphereAndConstant, true, false,
         packed(63, 31, 127, 0)},
        {"sphere and entity light", ColorGen::SphereAndEntityLight, false, true, packed(25, 25, 153, 0)},
        // No star on the level: black.
        {"planet", ColorGen::Planet, false, false, packed(0, 0, 0, 0)},
        {"planet full bright", ColorGen::Planet, true, false, packed(255, 255, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeShader(0);
        beginQuad();
        // Set after beginQuad, because beginning a batch forgets the entity.
        if (c.withEntity)
            batch().batchEntity = &model;
        const ShaderStage s = colorStage(c.generator, AlphaGen::Identity, half);
        generate(s, nullptr, c.fullBright);
        // Constant modes reach GL through glColor: look at batchColor then.
        if (s.colorMode == 2) {
            // Emptied first, then filled under mode 0, which makes the generator write its
            // constant to the array. The table can then compare it like the other rows.
            batch().batchColors.clear();
            drawing().generateColors(0, s.colorGen, s.colorGenData, nullptr, c.fullBright, false);
        }
        expectAll(c.expected, c.what);
    }
}

TEST_F(StageColorTest, WithoutALightingSystemLitColoursAreWhite)
{
    ScopedValue<LightingSystem*> none(gLightingSystem, nullptr);
    setVar("r_betterLighting", "1");
    Model model;
    for (ColorGen generator : {ColorGen::Vertex, ColorGen::VertexAndNormal, ColorGen::Sphere}) {
        SCOPED_TRACE(int(generator));
        makeShader(1);
        beginQuad();
        batch().batchEntity = &model;
        // Sphere colours are kept on the entity for a frame, so a new frame number makes each
        // round work them out again without a lighting system.
        ++renderer.renderSettings().frameNumber;
        generate(colorStage(generator));
        expectAll(packed(255, 255, 255, 0), "unlit");
    }
}

// The sun gives (1, 0.5, 0.25), and halved it becomes 127, 63, 31. The second stage gets back 255,
// 127, 63, so what was saved is the light before the constant. The batch is not begun again
// between the stages, as the later ones need the saved colours.
TEST_F(StageColorTest, ColoursSavedByOneStageFeedLaterSavedStages)
{
    sun(Color(1.0f, 0.5f, 0.25f));
    makeShader(0);
    beginQuad();
    ShaderStage lit = colorStage(ColorGen::VertexAndConstant, AlphaGen::Identity, Color(0.5f, 0.5f, 0.5f));
    lit.saveColors = true;
    generate(lit);
    expectAll(packed(127, 63, 31, 0), "lit times the constant");
    // The saved colours are those before the constant.
    generate(colorStage(ColorGen::Saved));
    expectAll(packed(255, 127, 63, 0), "saved");
    generate(colorStage(ColorGen::SavedAndConstant, AlphaGen::Identity, Color(0.5f, 1.0f, 1.0f)));
    expectAll(packed(127, 127, 63, 0), "saved times another constant");
}

// The inputs are deliberately shorter than the four vertices. Colour and alpha are filled in
// separately, so vertex 1 has a stage alpha of 100 on black, and vertices 2 and 3, past the end of
// both arrays, get zeros.
TEST_F(StageColorTest, VerticesWithoutAnInputGetBlackAndNoAlpha)
{
    makeShader(3);
    beginQuad();
    // One saved colour, stage bytes for two vertices of stage 2.
    batch().batchSavedColors = {Color(1, 1, 1)};
    batch().batchStageAlphas[2] = {200, 100};
    generate(colorStage(ColorGen::Saved, AlphaGen::StageGenerated), nullptr, false, 2);
    ASSERT_EQ(batch().batchColors.size(), 4u);
    expectPacked(batch().batchColors[0], packed(255, 255, 255, 200), "saved and staged");
    expectPacked(batch().batchColors[1], packed(0, 0, 0, 100), "staged only");
    expectPacked(batch().batchColors[2], packed(0, 0, 0, 0), "neither");
    expectPacked(batch().batchColors[3], packed(0, 0, 0, 0), "neither");
}

TEST_F(StageColorTest, CodeGeneratedTakesTheGeometrysColoursAndAlphas)
{
    makeShader(1);
    beginQuad();
    // Four colours for four vertices: both the colour and the alpha bytes pass through unchanged.
    batch().batchVertexColors.assign(4, packed(10, 20, 30, 40));
    generate(colorStage(ColorGen::CodeGenerated, AlphaGen::CodeGenerated));
    expectAll(packed(10, 20, 30, 40), "code generated");

    // A model's vertices come without colours: they show their texture
    // plainly (white, opaque) rather than vanish as transparent black.
    makeShader(1);
    beginQuad();
    batch().batchVertexColors.assign(2, packed(10, 20, 30, 40));
    generate(colorStage(ColorGen::CodeGenerated, AlphaGen::CodeGenerated));
    ASSERT_EQ(batch().batchColors.size(), 4u);
    expectPacked(batch().batchColors[1], packed(10, 20, 30, 40), "given");
    expectPacked(batch().batchColors[2], packed(255, 255, 255, 255), "not given");
    expectPacked(batch().batchColors[3], packed(255, 255, 255, 255), "not given");
    makeShader(1);
    beginQuad();
    // The two colours given to the batch before are gone, or the first two vertices would show the
    // alpha 40. Beginning a batch empties this array too.
    generate(colorStage(ColorGen::Identity, AlphaGen::CodeGenerated));
    expectAll(packed(255, 255, 255, 255), "no alphas given");
}

TEST_F(StageColorTest, ConstantAlphasBecomeRoundedBytes)
{
    Surface surface;
    surface.alpha = 0.5f;
    // Alphas are rounded, unlike colours: 0.2 x 255 = 51, and with the surface's half 25.5 becomes
    // 26. Values outside 0 to 1 are held to the range before they become a byte, so 1.5 gives 255
    // and -0.5 gives 0 instead of wrapping round.
    const struct {
        const char* what;
        AlphaGen generator;
        float constant;
        RenderSurface* surface;
        int alpha;
    } cases[] = {
        {"constant", AlphaGen::Constant, 0.2f, nullptr, 51},
        {"constant times surface", AlphaGen::Constant, 0.2f, &surface, 26},
        {"above one", AlphaGen::Constant, 1.5f, nullptr, 255},
        {"below zero", AlphaGen::Constant, -0.5f, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeShader(1);
        beginQuad();
        ShaderStage s = colorStage(ColorGen::Vertex, c.generator);
        s.alphaConstant = c.constant;
        // Makes sure that the case runs in the mode that writes alphas per vertex. In a constant
        // mode the array would not hold them.
        ASSERT_EQ(s.colorMode, 1);
        generate(s, c.surface, true);
        expectAll(packed(255, 255, 255, uint8_t(c.alpha)), c.what);
    }
}

TEST_F(StageColorTest, SpecularAlphaFollowsTheReflectionOfTheStar)
{
    makeShader(1);
    ShaderStage s = colorStage(ColorGen::Identity, AlphaGen::Specular);
    s.specularIntensity = 0.5f;
    beginQuad();
    // No star: no shine.
    generate(s);
    expectAll(packed(255, 255, 255, 0), "no star");

    // A star straight above the quad's first corner, seen from above it.
    lighting.settings.starLightSmoothingDistance = 0.0f;
    // Star, eye and first corner lie on one vertical line and the normal points up, so the light
    // is reflected straight into the eye and the shine there is at its full 1.
    lighting.addSingleLight(Position3(0, Vector3(0, 0, 100)), Color(1, 1, 1), 1000.0f, LightTypeStar, true);
    batch().camera.eye = Vector3(0, 0, 50);
    generate(s);
    ASSERT_EQ(batch().batchColors.size(), 4u);
    // The full shine is exactly on a rounding edge, 127.5, so the slightest loss at the opposite
    // corner (1, 1, 0) already gives a smaller byte.
    EXPECT_EQ(int(batch().batchColors[0].a), 128); // 1 x 0.5 x 255, rounded
    EXPECT_LT(int(batch().batchColors[2].a), 128); // the far corner sees less
}

TEST_F(StageColorTest, PlanetsAreLitOnTheSideFacingTheStar)
{
    lighting.addSingleLight(Position3(0, Vector3(100, 0, 0)), Color(1, 0.5f, 0), 1000.0f, LightTypeStar,
                            true);
    setVar("r_betterLighting", "1");
    makeShader(1);
    drawing().beginBatch(shader.get());
    // The three vertices share one point, so the star lies in the same direction for each, and the
    // normals alone make the difference.
    batch().batchPositions = {Vector3(), Vector3(), Vector3()};
    batch().batchNormals = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0.5f, 0, 0)};
    generate(colorStage(ColorGen::Planet));
    ASSERT_EQ(batch().batchColors.size(), 3u);
    // The light is the star's colour times the normal's part towards the star, here 1, and 0 on
    // the side turned away. The third normal has length 0.5 and is not stretched to 1, so it gets
    // half: 0.5 x 255 cut to 127, and 0.25 x 255 cut to 63.
    expectPacked(batch().batchColors[0], packed(255, 127, 0, 0), "facing");
    expectPacked(batch().batchColors[1], packed(0, 0, 0, 0), "away");
    expectPacked(batch().batchColors[2], packed(127, 63, 0, 0), "half");
}

TEST_F(StageColorTest, SphereColoursAreMadeOncePerEntityAndFrame)
{
    setVar("r_betterLighting", "1");
    lighting.settings.directSphereColorMult = 1.0f;
    lighting.settings.ambientSphereColorMult = 0.25f;
    Model model;
    makeShader(1);
    const ShaderStage s = colorStage(ColorGen::Sphere);
    ASSERT_EQ(drawing().getStageColorMode(s), 0);
    // Asks the lighting directly for the six colours, with the model's own position and axes, to
    // have something to compare with what the drawing stores on the entity.
    auto sphereOf = [&](Color out[6]) {
        const Matrix3x3 axes = model.getOrientationMatrix();
        lighting.getSphereColors(model.getRenderPosition(), axes[0], axes[1], axes[2], out);
    };
    auto generateFor = [&] {
        beginQuad();
        batch().batchEntity = &model;
        generate(s);
    };

    lighting.addLight(Position(0, Vector2(0, 5)), Color(1, 0.5f, 0.25f), 20.0f, LightTypeNormal, true);
    Color lit[6];
    sphereOf(lit);
    generateFor();
    // The frame number stored on the entity marks its colours as made. While it equals the current
    // frame, they are used again.
    EXPECT_EQ(model.lightingFrame, renderer.renderSettings().frameNumber);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(model.lightingColors[k], lit[k]) << k;

    // The lights change, but this frame's colours stay.
    lighting.clearLights(true);
    generateFor();
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(model.lightingColors[k], lit[k]) << k;

    // The next frame makes them again.
    ++renderer.renderSettings().frameNumber;
    Color dark[6];
    sphereOf(dark);
    // Guards the check that follows: if clearing the lights had not changed this colour, the old
    // and the new value could not be told apart.
    ASSERT_NE(dark[1], lit[1]);
    generateFor();
    EXPECT_EQ(model.lightingColors[1], dark[1]);
}

TEST_F(StageColorTest, SphereColoursWeighTheModelNormals)
{
    setVar("r_betterLighting", "1");
    Model model;
    makeShader(1);
    const ShaderStage s = colorStage(ColorGen::SphereAndConstant, AlphaGen::Identity, Color(1, 1, 1));
    // Writes the six colours onto the model and stamps them with the current frame, so the
    // generator takes them as already made and does not replace them from the lights. The fourth
    // normal is left pointing up.
    auto generateWith = [&](const Color(&six)[6]) {
        std::copy(six, six + 6, model.lightingColors);
        model.lightingFrame = renderer.renderSettings().frameNumber;
        beginQuad();
        batch().batchEntity = &model;
        batch().batchNormals[0] = Vector3(0, -1, 0);
        batch().batchNormals[1] = Vector3(-0.5f, 0.5f, 0);
        batch().batchNormals[2] = Vector3(0, 0, -1);
        generate(s);
    };

    // Equal within 0.01: one colour whatever the normals.
    const Color grey(0.4f, 0.4f, 0.4f), greyish(0.405f, 0.4f, 0.396f);
    // The nearly equal sides differ by at most 0.005 in a channel. Weighing them would give vertex
    // 1 a red of 0.405 x 255, cut to 103; the expected 102 shows that one colour, the grey of 0.4,
    // is used for the whole quad.
    const Color equal[6] = {grey, greyish, grey, greyish, grey, grey};
    generateWith(equal);
    expectAll(packed(102, 102, 102, 0), "equal sides");

    // Six distinct colours show which sides a normal takes from. Each side counts by the size of
    // the normal's component: (-0.5, 0.5, 0) takes half of green and half of yellow, so red is 0.5
    // and green 0.5 + 0.5 = 1, giving 127, 255, 0.
    const Color sides[6] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1),
                            Color(1, 1, 0), Color(0, 1, 1), Color(1, 0, 1)};
    generateWith(sides);
    expectPacked(batch().batchColors[0], packed(255, 0, 0, 0), "-side");
    expectPacked(batch().batchColors[1], packed(127, 255, 0, 0), "-forward and +side");
    expectPacked(batch().batchColors[2], packed(255, 0, 255, 0), "down");
    expectPacked(batch().batchColors[3], packed(0, 255, 255, 0), "up");
}

TEST_F(StageColorTest, ABatchWithFewerNormalsThanVerticesDrawsTheRestBlack)
{
    setVar("r_betterLighting", "1");
    Model model;
    // Marks the hand-made colours as this frame's, so that drawing the batch does not work them
    // out from the empty light list.
    model.lightingFrame = renderer.renderSettings().frameNumber;
    const Color six[6] = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1),
                          Color(1, 1, 0), Color(0, 1, 1), Color(1, 0, 1)};
    std::copy(six, six + 6, model.lightingColors);
    makeShader(1);
    stage(0).colorGen = ColorGen::Sphere;
    finish(stage(0));
    beginQuad();
    batch().batchEntity = &model;
    // Two normals remain for four vertices. The whole draw is run here, not just the generator,
    // and the colours can be read afterwards because drawing leaves them in the batch.
    batch().batchNormals.resize(2);
    drawing().drawBatch(false);
    ASSERT_EQ(batch().batchColors.size(), 4u);
    expectPacked(batch().batchColors[0], packed(0, 255, 255, 0), "up");
    expectPacked(batch().batchColors[3], packed(0, 0, 0, 0), "no normal");
}

} // namespace stagedrawingtest
