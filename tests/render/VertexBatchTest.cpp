// The vertex batch's builders: what each surface kind and 2D primitive
// writes into the arrays, and the periodic wave on a fake clock.
#include <gtest/gtest.h>

#include <cmath>

#include "core/RandomGenerator.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/Wave.h"

namespace vertexbatchtest {

// Builds geometry through the vertex batch's add functions and compares the arrays they fill, then
// checks how a wave is evaluated and read. The fixture gives each batch test a renderer over a 640
// x 480 null window, a random generator and a batch already opened with beginBatch(1). The arrays
// grow from one add call to the next, so a second shape is found after the vertices of the first,
// and another beginBatch() starts again from nothing. The wave tests do without the fixture: one
// moves a clock by hand and the other feeds text through a tokenizer.
class VertexBatchTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        window.width = 640;
        window.height = 480;
        createRandomGenerator();
        batch.beginBatch(1);
    }
    void TearDown() override { destroyRandomGenerator(); }

    static Position3 at(float x, float y, float z) { return Position3(-1, Vector3(x, y, z)); }
    // Copies the index array into a plain vector so that a test can compare it with a whole
    // expected list at once.
    std::vector<int> indices() const { return std::vector<int>(batch.batchIndices.begin(), batch.batchIndices.end()); }

    // Declaration order matters here: the renderer is constructed from the window, and the batch
    // reference is taken from the renderer, so each must follow the one it uses.
    NullGraphicsSystem window;
    GraphicsRenderer renderer{window};
    VertexBatch& batch = renderer.vertexBatch();
};

TEST_F(VertexBatchTest, TileGivesItsFourCornersAndTwoTrianglesFromTheBase)
{
    batch.addTileGeometry(Vector3(0, 0, 0), Vector3(10, 10, 0), false, false, Color(), 1.0f);
    batch.addTileGeometry(Vector3(0, 0, 0), Vector3(10, 10, 0), true, true, Color(1, 0, 0), 0.5f);
    ASSERT_EQ(batch.getVertexCount(), 8);
    // Both tiles use this corner order, so vertex 4 + k of the second tile repeats vertex k of the
    // first.
    const Vector3 corners[4] = {Vector3(0, 10, 0), Vector3(10, 10, 0), Vector3(10, 0, 0), Vector3(0, 0, 0)};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(batch.batchPositions[k], corners[k]) << k;
        EXPECT_EQ(batch.batchPositions[4 + k], corners[k]) << k;
    }
    // Each tile adds 0, 2, 1, 0, 3, 2 to its first vertex: base 0 for the first tile and base 4
    // for the second, which gives 4, 6, 5, 4, 7, 6.
    EXPECT_EQ(indices(), (std::vector<int>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
    // The v coordinate grows with y: corner 0 at y = 10 has v = 1, and corner 2 at y = 0 has v =
    // 0.
    EXPECT_FLOAT_EQ(batch.batchTexCoords[0].v, 1.0f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[2].u, 1.0f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[2].v, 0.0f);

    // Normals and colours only where asked for; the first tile's share is zero.
    ASSERT_EQ(batch.batchNormals.size(), 8u);
    EXPECT_EQ(batch.batchNormals[0], Vector3(0, 0, 0));
    EXPECT_EQ(batch.batchNormals[5], Vector3(0, 0, 1));
    ASSERT_EQ(batch.batchVertexColors.size(), 8u);
    EXPECT_EQ(batch.batchVertexColors[0].a, 0);
    EXPECT_EQ(batch.batchVertexColors[4].r, 255);
    EXPECT_EQ(batch.batchVertexColors[4].g, 0);
    // An alpha of 0.5 gives 0.5 * 255 = 127.5, which is cut to 127 and not rounded up.
    EXPECT_EQ(batch.batchVertexColors[4].a, 127);
}

TEST_F(VertexBatchTest, BlendedTileCarriesOneByteASizeForAtMostNineStages)
{
    batch.beginBatch(10);
    TileBlend blend;
    // The byte 10 * corner + stage differs for every pair (corner 2, stage 3 is 23), so a mix-up
    // of corners or stages shows in the comparison below.
    for (int corner = 0; corner < 4; ++corner)
        for (int stage = 0; stage < 10; ++stage)
            blend.cornerBytes[corner].push_back(static_cast<uint8_t>(10 * corner + stage));
    batch.addTileGeometry(Vector3(0, 0, 0), Vector3(1, 1, 0), false, false, Color(), 1.0f);
    batch.addBlendedTileGeometry(Vector3(0, 0, 0), Vector3(10, 10, 0), blend, false);
    EXPECT_EQ(batch.getVertexCount(), 8);
    // Neither tile asks for colours, so that array stays empty, while the stage arrays are filled
    // with zeros for the plain tile to keep one entry per vertex.
    EXPECT_TRUE(batch.batchVertexColors.empty());
    for (int stage = 0; stage < VertexBatch::MaxBlendStages; ++stage) {
        ASSERT_EQ(batch.batchStageAlphas[stage].size(), 8u) << stage;
        EXPECT_EQ(batch.batchStageAlphas[stage][0], 0) << stage; // the plain tile before
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(batch.batchStageAlphas[stage][4 + corner], 10 * corner + stage) << stage;
    }

    // A tile listing fewer stages than its shader blends nothing in the rest.
    TileBlend shortBlend;
    for (int corner = 0; corner < 4; ++corner)
        shortBlend.cornerBytes[corner].push_back(200);
    batch.addBlendedTileGeometry(Vector3(0, 0, 0), Vector3(10, 10, 0), shortBlend, false);
    EXPECT_EQ(batch.batchStageAlphas[0][8], 200);
    EXPECT_EQ(batch.batchStageAlphas[1][8], 0);
}

TEST_F(VertexBatchTest, StraightBeamIsAStripWhoseInnerCornersMeet)
{
    // With the eye on the z axis and the beam along x, the strip's width must lie along y, which
    // makes the corners easy to predict.
    batch.camera.eye = Vector3(0, 0, 100);
    batch.addBeamGeometry(at(0, 0, 0), at(30, 0, 0), 3, 2.0f, 0.0f, 0.0f, 1.0f, 3.0f, Color(1, 1, 1), 1.0f, 7);
    ASSERT_EQ(batch.getVertexCount(), 12);
    ASSERT_EQ(batch.batchIndices.size(), 18u);
    for (int segment = 0; segment + 1 < 3; ++segment) {
        // Each segment has four vertices of its own: near and far on one side, then far and near
        // on the other. Shared points are therefore stored twice and must agree, or the strip
        // would show gaps.
        const int f = 4 * segment;
        // The next segment's near corners are this one's far corners.
        EXPECT_EQ(batch.batchPositions[f + 4], batch.batchPositions[f + 1]) << segment;
        EXPECT_EQ(batch.batchPositions[f + 7], batch.batchPositions[f + 2]) << segment;
    }
    // Facing the eye above: the strip spreads along y, start, middle and end widths.
    EXPECT_EQ(batch.batchPositions[0], Vector3(0, -1, 0));
    EXPECT_EQ(batch.batchPositions[3], Vector3(0, 1, 0));
    EXPECT_EQ(batch.batchPositions[1], Vector3(10, -2, 0));
    EXPECT_EQ(batch.batchPositions[9], Vector3(30, -3, 0));
    EXPECT_EQ(batch.batchIndices[6], 4);
}

TEST_F(VertexBatchTest, BeamsWithOneSeedJitterAlike)
{
    batch.camera.eye = Vector3(0, 0, 100);
    // Starts a new batch on each call and returns a copy of the positions, so the first result
    // survives when the next beam refills the arrays.
    auto beam = [&](uint32_t seed) {
        batch.beginBatch(1);
        batch.addBeamGeometry(at(0, 0, 0), at(40, 0, 0), 4, 1.0f, 2.0f, 5.0f, 1.0f, 1.0f, Color(), 1.0f, seed);
        return std::vector<Vector3>(batch.batchPositions.begin(), batch.batchPositions.end());
    };
    const std::vector<Vector3> first = beam(99);
    // Moving the shared random stream must not change the beam: its jitter depends on the seed
    // argument alone, so it holds still from frame to frame.
    randomNext(3); // other draws on the stream between two frames
    EXPECT_EQ(beam(99), first);
    EXPECT_NE(beam(100), first);
    // Jittered: an inner point is off the straight line.
    EXPECT_NE(first[1].z, 0.0f);
    EXPECT_EQ(batch.getVertexCount(), 16);

    // A beam of zero segments adds no vertices.
    batch.beginBatch(1);
    batch.addBeamGeometry(at(0, 0, 0), at(40, 0, 0), 0, 1.0f, 2.0f, 5.0f, 1.0f, 1.0f, Color(), 1.0f, 1);
    EXPECT_EQ(batch.getVertexCount(), 0);
}

TEST_F(VertexBatchTest, SwipeMakesAQuadPerPairOfSamplesFadingAlongU)
{
    // The samples are sized before their addresses are taken, because a vector that grew later
    // would leave the pointers in lines dangling.
    std::vector<Line3d> samples(5);
    Array<Line3d*> lines;
    const float alphas[5] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (int k = 0; k < 5; ++k) {
        samples[k].first = at(static_cast<float>(k), 0, 0);
        samples[k].second = at(static_cast<float>(k), 1, 0);
        samples[k].alpha = alphas[k];
        lines.push_back(&samples[k]);
    }
    batch.addSwipeGeometry(lines, Color(1, 1, 1));
    // Five samples form four neighbouring pairs, each with 4 vertices and 6 indices: 16 and 24.
    ASSERT_EQ(batch.getVertexCount(), 16);
    ASSERT_EQ(batch.batchIndices.size(), 24u);
    // Last quad: vertices B, C, D, A; C and D are the far end.
    EXPECT_FLOAT_EQ(batch.batchTexCoords[13].u, 0.2f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[14].u, 0.2f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[12].u, 0.4f);
    EXPECT_EQ(batch.batchPositions[13], Vector3(4, 0, 0));
    EXPECT_EQ(batch.batchPositions[14], Vector3(4, 1, 0));
    // Colour and alpha fade with the sample's alpha (0.2 at the last one).
    EXPECT_EQ(batch.batchVertexColors[13].a, 51);
    EXPECT_EQ(batch.batchVertexColors[13].r, 51);

    batch.beginBatch(1);
    // A single sample has no neighbour to form a quad with, so nothing is added.
    lines.resize(1);
    batch.addSwipeGeometry(lines, Color(1, 1, 1));
    EXPECT_EQ(batch.getVertexCount(), 0);
}

TEST_F(VertexBatchTest, ParticleFacesTheCameraAndKeepsItsShaderTime)
{
    batch.addParticleGeometry(at(5, 5, 5), 0.0f, 2.0f, 4.0f, Color(1, 1, 1), 1.0f, 3.5f, 0, Matrix3x3());
    ASSERT_EQ(batch.getVertexCount(), 4);
    EXPECT_FLOAT_EQ(batch.batchShaderTime, 3.5f);
    // Identity view: right is y, up is z; b = P + R hw + U hh comes first.
    EXPECT_EQ(batch.batchPositions[0], Vector3(5, 6, 7));
    // Vertex 2 is the corner opposite vertex 0: half of width 2 and half of height 4 are
    // subtracted, so (5, 5, 5) becomes (5, 4, 3).
    EXPECT_EQ(batch.batchPositions[2], Vector3(5, 4, 3));

    Matrix3x3 given;
    given.setIdentity();
    batch.addParticleGeometry(at(0, 0, 0), 0.0f, 2.0f, 2.0f, Color(), 1.0f, 0.0f, 2, given);
    EXPECT_EQ(batch.batchPositions[4], Vector3(0, 1, 1));
}

TEST_F(VertexBatchTest, InterfaceRectanglesMapToClipSpace)
{
    // Pixels map to clip space as x / 320 - 1 and 1 - y / 240 for this window, so (320, 240) lands
    // on the centre and y is flipped.
    batch.add2DRect(0, 0, 320, 240, Color(1, 1, 1), 1.0f);
    ASSERT_EQ(batch.getVertexCount(), 4);
    // Vertices b (x0, y0), c (x1, y0), d (x1, y1), a (x0, y1).
    EXPECT_EQ(batch.batchPositions[0], Vector3(-1, 1, 0));
    EXPECT_EQ(batch.batchPositions[1], Vector3(0, 1, 0));
    EXPECT_EQ(batch.batchPositions[2], Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(batch.batchTexCoords[0].v, 1.0f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[3].v, 0.0f);

    batch.add2DTexturedRect(320, 240, 640, 480, Color(), 1.0f, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[4].u, 0.25f); // (x0, y0): uA, vB
    EXPECT_FLOAT_EQ(batch.batchTexCoords[4].v, 1.0f);
    EXPECT_FLOAT_EQ(batch.batchTexCoords[6].u, 0.75f); // (x1, y1): uB, vA
    EXPECT_FLOAT_EQ(batch.batchTexCoords[6].v, 0.5f);
    EXPECT_EQ(batch.batchPositions[6], Vector3(1, -1, 0));

    Vertex a, b, c;
    a.position = Vector3(0, 0, 0);
    b.position = Vector3(640, 0, 0);
    c.position = Vector3(0, 480, 0);
    c.alpha = 0.0f;
    batch.add2DTriangle(a, b, c);
    EXPECT_EQ(batch.getVertexCount(), 11);
    // The triangle starts at vertex 8, after two rectangles of four, and its last two indices are
    // swapped: 8, 10, 9.
    EXPECT_EQ(std::vector<int>(batch.batchIndices.end() - 3, batch.batchIndices.end()), (std::vector<int>{8, 10, 9}));
    EXPECT_EQ(batch.batchPositions[10], Vector3(-1, -1, 0));
    EXPECT_EQ(batch.batchVertexColors[10].a, 0);
}

// A clock that moves only when told.
class StepTimer : public TimerSystem {
  public:
    // Returns the value the test has set; the test then calls update() before it reads the new
    // time.
    uint32_t now() override { return milliseconds; }
    uint32_t milliseconds = 0;
};

TEST(WaveTest, FrequencyCountsCyclesPerMinuteOfTheClock)
{
    auto* timer = new StepTimer;
    setTimerSystem(timer);
    timer->update();
    Wave wave;
    wave.frequency = 60.0f;
    // At 60 cycles a minute one cycle lasts a second, so these times hit the zero crossings, both
    // peaks and, at 1125 ms, a point past the first full cycle.
    for (int ms : {0, 250, 500, 750, 1125}) {
        timer->milliseconds = static_cast<uint32_t>(ms);
        timer->update();
        const float s = gTimerSystem->getTime().seconds;
        EXPECT_NEAR(wave.evaluate(0.0f), std::sin(2.0f * 3.14159265f * s), 1e-4f) << ms;
    }
    timer->milliseconds = 1250;
    timer->update();
    EXPECT_NEAR(wave.evaluate(0.0f), 1.0f, 1e-4f);
    // Phase is a fraction of a cycle: 1.25 + 0.5 = 1.75 cycles, where the sine is -1.
    wave.phase = 0.5f;
    EXPECT_NEAR(wave.evaluate(0.0f), -1.0f, 1e-4f);
    destroyTimerSystem();
}

TEST(WaveTest, ReadTakesThreeNumbersAndAPhaseOnlyFromTheSameLine)
{
    const struct {
        const char* text;
        float base, amplitude, frequency, phase;
    } cases[] = {
        {"1 2 3", 1, 2, 3, 0},
        {"1 2 3 0.5", 1, 2, 3, 0.5f},
        {"1 2", 1, 2, 0, 0},
        {"1 2 3\n0.5", 1, 2, 3, 0},
    };
    for (const auto& c : cases) {
        Tokenizer tokenizer;
        tokenizer.setBuffer(c.text, static_cast<int>(std::strlen(c.text)), false);
        Wave wave;
        // Starts from a phase no case expects, so an expected 0 shows that read() sets the phase
        // even when the text has none.
        wave.phase = 9.0f;
        wave.read(tokenizer);
        EXPECT_EQ(wave.base, c.base) << c.text;
        EXPECT_EQ(wave.amplitude, c.amplitude) << c.text;
        EXPECT_EQ(wave.frequency, c.frequency) << c.text;
        EXPECT_EQ(wave.phase, c.phase) << c.text;
    }
}

} // namespace vertexbatchtest
