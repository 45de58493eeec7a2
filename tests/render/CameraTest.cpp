// The world camera without a display: where each view puts the eye, the
// shake, the zoom limits and their write-back, the view volume against the
// projection it is built for, the tile and model culling rules, the model
// screen bounds and what a model preview hands to the render queue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/Model.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace cameratest {

// What the camera and the flat primitives hand to the render queue.
class RecordingQueue : public RenderQueueSeam {
  public:
    // One queued tile as the camera test reads it back. The texture handle of the call is not
    // kept, so a test can check corners, flags, colour and alpha but not which texture was asked
    // for.
    struct Tile {
        Vector3 corner1, corner2;
        bool fullBright, hasColor;
        Color color;
        float alpha;
    };
    // One queued model. Position3 gets an explicit starting value here, level -1 at the origin,
    // which the aggregate push in renderModel then replaces.
    struct Model {
        ResourceHandle model;
        int animation;
        Position3 position{-1, Vector3()};
        Matrix3x3 rotation;
        float scale;
        bool fullBright;
    };
    void addTileRenderSurface(const Vector3& corner1, const Vector3& corner2, const ResourceHandle&,
                              bool fullBright, bool hasColor, const Color& color, float alpha) override
    {
        tiles.push_back({corner1, corner2, fullBright, hasColor, color, alpha});
    }
    // Records the call in order of arrival. The second handle and the unnamed float are dropped,
    // so no test can depend on them.
    void renderModel(const ResourceHandle& model, const ResourceHandle&, int animation, float,
                     const Position3& position, const Matrix3x3& rotation, float scale,
                     bool fullBright) override
    {
        models.push_back({model, animation, position, rotation, scale, fullBright});
    }
    std::vector<Tile> tiles;
    std::vector<Model> models;
};

// The client game as the camera asks it: the player's mirror and position.
class PlayerLink : public ClientGameLink {
  public:
    // Answers for playerIndex alone and gives null for every other index. With no player set,
    // playerIndex gives null as well, in step with the -1 below.
    EntityClient* getEntity(int index) override { return index == playerIndex ? player : nullptr; }
    int getPlayerEntityIndex() override { return player ? playerIndex : -1; }
    // Does not depend on the player pointer, so most tests can place the camera around (500, 500)
    // in level 0 without building an entity.
    Position getPlayerPosition() override { return position; }

    // Borrowed, never deleted here. A test that points it at a local entity has to clear it before
    // that entity goes out of scope.
    EntityClient* player = nullptr;
    int playerIndex = 12;
    Position position{0, Vector2(500.0f, 500.0f)};
};

// A model of one animation; an animation without a file has the default
// bounds (-20, -20, 0) to (20, 20, 60) and radius 30.
std::unique_ptr<ModelResource> oneAnimationModel()
{
    // The count is kept by hand next to the vector, so both must change together. With one entry,
    // index 0 is the valid animation, while 1, 3, 5 and -1 serve the tests as bad ones.
    auto model = std::make_unique<ModelResource>();
    model->animations.push_back(new Animation);
    model->numAnimations = 1;
    return model;
}

// Wires a real GraphicsRenderer and its camera to a null window, a recording queue and a client
// whose player is the link above. A test sets variables first, then the zoom, then calls
// setGameCamera, and reads the eye, the planes or the queue after that.
class CameraTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        // The engine comes first because the variables, commands and shipped data used by the rest
        // of the setup live in it. ASSERT stops the setup here if it fails, before a renderer is
        // built on nothing.
        ASSERT_TRUE(
            engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Commands | TestSystem::Log,
                         shippedPack()));
        window.width = 640;
        window.height = 480;
        window.registerCommands();
        renderer = std::make_unique<GraphicsRenderer>(window);
        renderer->registerCommands();
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, 640.0f, 480.0f, true);
        renderer->setRenderQueue(&queue);
        client.setHooks(&hooks);
        client.setGameLink(&link);
        // Lets the camera follow the link's position. One test turns this off to get the view
        // without a player.
        client.gameStarted = true;
        client.setCamera(&camera());
    }
    // The client merely borrows the camera, which is part of the renderer, so the pointer is taken
    // away before the fixture's members are destroyed.
    void TearDown() override { client.setCamera(nullptr); }

    Camera& camera() { return renderer->camera(); }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
    // The window size and the interface viewport have to change together, or the projection and
    // the culling planes could be built for different screen shapes.
    void resize(int width, int height)
    {
        window.width = width;
        window.height = height;
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, float(width), float(height), true);
    }
    // The eye relative to the player, after a placement.
    Vector3 eyeOffset()
    {
        // In the perspective view getZoom(false) gives 1 whatever was set, so a difference between
        // the near and far perspective offsets has to come from the stored zoom, not from this
        // argument.
        camera().setGameCamera(camera().getZoom(false), false, false);
        const Position3& eye = camera().getEye();
        // The player's position is two-dimensional on ground of height 0, so the eye's z is
        // already relative.
        return Vector3(eye.x - link.position.x, eye.y - link.position.y, eye.z);
    }
    // A world point from normalised device coordinates at a depth (0 the
    // near plane, 1 the far one) of the current view.
    Vector3 unproject(float x, float y, float depth, float zoom)
    {
        // Uses the same projection the view is drawn with. The zoom must be the one given to the
        // last setGameCamera, otherwise the points belong to another volume than the culling
        // planes.
        const Matrix4x4 projection =
            camera().isPerspectiveView() ? camera().getProjectionMatrix(zoom) : orthoProjection(zoom);
        // With row vectors the view comes first in the product and the projection second. The
        // inverse of the product therefore takes clip space straight back to the world.
        const Matrix4x4 inverse =
            Matrix4x4::multiply(camera().getViewMatrix(), projection).getInverse(1e-12f);
        // Depth 0 to 1 is stretched to -1 to 1, so 0.5 becomes 0. The result still has to be
        // divided by its w, which differs from 1 in perspective.
        const Vector4 p = inverse.multiplyVectorTransposed(Vector4(x, y, depth * 2.0f - 1.0f, 1.0f));
        return Vector3(p.x / p.w, p.y / p.w, p.z / p.w);
    }
    // glOrtho's matrix for the camera's orthographic volume, as row vectors.
    Matrix4x4 orthoProjection(float zoom)
    {
        // Built independently of the camera's own planes, so that comparing the two means
        // something. The widescreen factor widens the view sideways and leaves the height alone:
        // at zoom 1 on 640 by 480 the half sizes are 320 and 240.
        const float k = renderer->interfaceSpace().getWidescreenFactor();
        const float halfWidth = 320.0f * zoom * k, halfHeight = 240.0f * zoom, n = 2.0f, f = 2048.0f;
        Matrix4x4 m;
        m.set(0, 0, 1.0f / halfWidth);
        m.set(1, 1, 1.0f / halfHeight);
        // Maps the near plane to -1 and the far plane to 1. For z = -2 the sum is 4/2046 -
        // 2050/2046 = -1, and for z = -2048 it is 4096/2046 - 2050/2046 = 1.
        m.set(2, 2, -2.0f / (f - n));
        // The translation sits in row 3 because points are row vectors. The off-diagonal entries
        // not set here have to be zero from the constructor.
        m.set(3, 2, -(f + n) / (f - n));
        m.set(3, 3, 1.0f);
        return m;
    }

    // Members are destroyed in reverse order, so the engine outlives everything and the window
    // outlives the renderer that was built on it.
    TestEngine engine;
    NullGraphicsSystem window;
    std::unique_ptr<GraphicsRenderer> renderer;
    RecordingQueue queue;
    ClientHooks hooks;
    PlayerLink link;
    Client client;
    // Points gClient at this fixture's client. Declared after the client, it is destroyed before
    // it.
    ScopedValue<Client*> current{gClient, &client};
};

// Compares each coordinate separately with an absolute tolerance. The checks do not stop the test,
// so one bad row of a table still lets the others run.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// ---- Placement ----

TEST_F(CameraTest, EachViewPutsTheEyeWhereItsOffsetSays)
{
    // The zoom fraction: 0 at zoomMin, 1 at zoomMax.
    const struct {
        const char* name;
        const char* overhead;
        const char* perspective;
        float zoom;
        // The expected eye minus the player. The default is 1000 long and as high as it is far
        // away along the ground (707.1). Overhead is also 1000 long but leans by 10 units, so the
        // view keeps a compass direction. The close perspective offset is 400 long with a slope of
        // 0.7, the far one 700 long with a slope of 1.4.
        Vector3 offset;
    } cases[] = {
        {"default: south-east, 45 degrees down", "0", "0", 1.0f, {500.0f, -500.0f, 707.1068f}},
        {"the default whatever the zoom", "0", "0", 1.4f, {500.0f, -500.0f, 707.1068f}},
        {"overhead", "1", "0", 1.0f, {7.0707f, -7.0707f, 999.95f}},
        {"overhead before perspective", "1", "1", 1.0f, {7.0707f, -7.0707f, 999.95f}},
        {"perspective zoomed in: the close offset", "0", "1", 0.6f, {231.71f, -231.71f, 229.38f}},
        {"perspective zoomed out: the far offset", "0", "1", 1.4f, {287.70f, -287.70f, 569.61f}},
    };
    for (const auto& c : cases) {
        setVar("r_overheadView", c.overhead);
        setVar("r_perspectiveView", c.perspective);
        // With the default limits of 0.6 and 1.4 the two perspective rows ask for exactly the ends
        // of the range, where one offset applies in full and nothing is blended.
        camera().setZoom(c.zoom);
        expectNear(eyeOffset(), c.offset, 0.1f, c.name);
    }
}

TEST_F(CameraTest, TheFollowViewStandsBehindThePlayersFacing)
{
    // The zoom is put at its inner limit so that the expected values below use the close offset
    // alone.
    setVar("r_followView", "1");
    camera().setZoom(0.6f);
    // Without a player's mirror the follow view falls back to the default.
    expectNear(eyeOffset(), Vector3(500.0f, -500.0f, 707.1068f), 0.1f, "no mirror");

    EntityClient player;
    link.player = &player;
    const struct {
        float facing;
        Vector3 offset;
    } cases[] = {
        // Close offset: -400 * normalise(f.x, f.y, -0.7).
        {0.0f, {-327.7f, 0.0f, 229.4f}},
        {90.0f, {0.0f, -327.7f, 229.4f}},
    };
    for (const auto& c : cases) {
        // 0 degrees faces along +x and puts the eye at -x, while 90 faces along +y and puts it at
        // -y. The length of (1, 0, -0.7) is 1.2207, so the eye stands 400 / 1.2207 = 327.7 back
        // and 0.7 times that, 229.4, up.
        player.setDirection(c.facing, false);
        expectNear(eyeOffset(), c.offset, 0.2f, "facing");
    }
    // The link outlives this local player, so it must not keep the pointer past the end of the
    // test.
    link.player = nullptr;
}

TEST_F(CameraTest, TheShakeMovesTheTargetOnceAndTheEyeTwice)
{
    // Three different values with mixed signs, so a swapped axis or a lost sign shows up.
    camera().setShake(Vector3(3.0f, -2.0f, 1.0f));
    camera().setGameCamera(1.0f, false, false);
    EXPECT_FLOAT_EQ(camera().getTarget().x, 503.0f);
    EXPECT_FLOAT_EQ(camera().getTarget().y, 498.0f);
    const Position3& eye = camera().getEye();
    // The eye is placed from the target, which already carries the shake, and then gets the shake
    // again: 500 + 3 + 500 + 3 = 1006. The eye thus moves against its target, which tilts the view
    // slightly instead of just sliding it.
    EXPECT_NEAR(eye.x, 500.0f + 500.0f + 6.0f, 0.01f);
    EXPECT_NEAR(eye.y, 500.0f - 500.0f - 4.0f, 0.01f);
    EXPECT_NEAR(eye.z, 707.1068f + 2.0f, 0.01f);
}

TEST_F(CameraTest, WithoutAPlayerTheCameraLooksAtNoLevelWithValidMatrices)
{
    // The link still reports a position in level 0, so the level of -1 below shows that the camera
    // did not use it.
    client.gameStarted = false;
    camera().setGameCamera(1.0f, false, false);
    EXPECT_EQ(camera().getTarget().level, -1);
    const Matrix4x4 view = camera().getViewMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(std::isfinite(view.get(i, j)));
    // The view is a rigid turn: the target lies straight ahead, 1000 away.
    const Vector4 target = view.multiplyVectorTransposed(Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(target.x, 0.0f, 1e-3f);
    EXPECT_NEAR(target.y, 0.0f, 1e-3f);
    // The camera looks along its negative z axis, so a point ahead has a negative z. 1000 is the
    // length of the default offset, measured here from the world origin.
    EXPECT_NEAR(target.z, -1000.0f, 1e-2f);
}

TEST_F(CameraTest, TheOrthoScaleIsTheDefaultDirectionsSlant)
{
    // The default offset is 1000 long and 707.1068 high, and 1000 / 707.1068 = 1.41421. No
    // placement comes first, so the value must not need one.
    EXPECT_NEAR(camera().getOrthoScale(), 1.41421f, 1e-4f);
    EXPECT_FLOAT_EQ(camera().getPitchFactor(), camera().getOrthoScale());
}

// ---- Zoom ----

TEST_F(CameraTest, ThePerspectiveViewReportsZoomOneUnlessTheStoredValueIsAsked)
{
    camera().setZoom(1.3f);
    EXPECT_FLOAT_EQ(camera().getZoom(false), 1.3f);
    setVar("r_perspectiveView", "1");
    // The setting changes what is reported at once, with no new setZoom in between. The stored 1.3
    // survives underneath.
    EXPECT_FLOAT_EQ(camera().getZoom(false), 1.0f);
    EXPECT_FLOAT_EQ(camera().getZoom(true), 1.3f);
    EXPECT_FLOAT_EQ(client.getCamera().getZoom(false), 1.0f) << "the client asks the same camera";
}

TEST_F(CameraTest, SetZoomClampsTheLimitsWritesThemBackAndClampsTheZoom)
{
    // zoomMax is held between 1 and 3 and zoomMin between 0.1 and 1, so the lower limit can never
    // pass the upper one. The requested zoom is clamped after that: with zoomMax at 10, a request
    // for 5 gives 3.
    const struct {
        const char* name;
        const char* zoomMin;
        const char* zoomMax;
        float asked;
        float zoom;
        float writtenMin;
        float writtenMax;
    } cases[] = {
        {"defaults, too far out", "0.6", "1.4", 5.0f, 1.4f, 0.6f, 1.4f},
        {"defaults, too far in", "0.6", "1.4", 0.1f, 0.6f, 0.6f, 1.4f},
        {"within the limits", "0.6", "1.4", 0.9f, 0.9f, 0.6f, 1.4f},
        {"zoomMax above 3", "0.6", "10", 5.0f, 3.0f, 0.6f, 3.0f},
        {"zoomMax below 1", "0.6", "0.5", 5.0f, 1.0f, 0.6f, 1.0f},
        {"zoomMin below 0.1", "0.05", "1.4", 0.0f, 0.1f, 0.1f, 1.4f},
        {"zoomMin above 1", "2", "1.4", 0.0f, 1.0f, 1.0f, 1.4f},
    };
    for (const auto& c : cases) {
        // Limits are set before the zoom because setZoom is what reads and corrects them. Both are
        // set in each row, as the row before may have left corrected values behind.
        setVar("zoomMin", c.zoomMin);
        setVar("zoomMax", c.zoomMax);
        camera().setZoom(c.asked);
        EXPECT_FLOAT_EQ(camera().getZoom(true), c.zoom) << c.name;
        // The zoom is kept in the camera and in a user variable, and the two have to agree after
        // each call.
        EXPECT_FLOAT_EQ(gUserVarSystem->getFloatVar("zoom"), c.zoom) << c.name;
        EXPECT_FLOAT_EQ(gUserVarSystem->getFloatVar("zoomMin"), c.writtenMin) << c.name;
        EXPECT_FLOAT_EQ(gUserVarSystem->getFloatVar("zoomMax"), c.writtenMax) << c.name;
    }
    setVar("zoomMax", "10");
    camera().setZoom(5.0f);
    // Checks the text itself, since a float comparison would not notice a change in how the
    // corrected limit is written.
    EXPECT_EQ(gUserVarSystem->getStringVar("zoomMax"), "3.000000");
}

TEST_F(CameraTest, ZoomingInAndOutStepsFromTheVariableWithinTheLimits)
{
    camera().setZoom(1.0f);
    client.getCamera().zoomOut();
    // One step is 0.08: out from 1.0 gives 1.08, and two steps in give 1.0 and then 0.92.
    EXPECT_NEAR(camera().getZoom(true), 1.08f, 1e-5f);
    client.getCamera().zoomIn();
    client.getCamera().zoomIn();
    EXPECT_NEAR(camera().getZoom(true), 0.92f, 1e-5f);
    // A zoom typed at the console is where the next step starts from.
    setVar("zoom", "1.38");
    camera().zoomOut();
    // 1.38 + 0.08 = 1.46 is clamped to 1.4. Stepping from the camera's stored 0.92 would have
    // given 1.0, so this tells the two starting points apart.
    EXPECT_FLOAT_EQ(camera().getZoom(true), 1.4f);
}

// ---- The view volume ----

TEST_F(CameraTest, TheViewPlanesKeepWhatTheProjectionShowsAndCullWhatItDoesNot)
{
    // The zoom and the screen shape both change the orthographic volume, so the rows vary them
    // together as well as apart.
    const struct {
        const char* name;
        bool perspective;
        float zoom;
        int width, height;
    } views[] = {
        {"orthographic 4:3", false, 1.0f, 640, 480},
        {"orthographic zoomed in", false, 0.6f, 640, 480},
        {"orthographic zoomed out, wide", false, 1.4f, 1280, 720},
        {"perspective 4:3", true, 1.0f, 640, 480},
        {"perspective wide", true, 1.0f, 1280, 720},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        resize(v.width, v.height);
        setVar("r_perspectiveView", v.perspective ? "1" : "0");
        camera().setZoom(v.zoom);
        // Read after the setting and the zoom are in place, since the perspective view turns it
        // into 1. The same value then goes to the placement and to unproject.
        const float zoom = camera().getZoom(false);
        camera().setGameCamera(zoom, false, false);
        // The samples stay off the near and far planes, where rounding could decide the result.
        // Perspective depth is not linear: 0.5 lies about 4 units from the eye and 0.95 about 39.
        for (float depth : {0.05f, 0.5f, 0.95f}) {
            for (float inside : {-0.95f, 0.0f, 0.95f}) {
                // Radius 0 turns the sphere test into a point test. The two calls together cover
                // all four corners just inside the picture, and its centre.
                EXPECT_FALSE(camera().isSphereCulled(unproject(inside, inside, depth, zoom), 0.0f));
                EXPECT_FALSE(camera().isSphereCulled(unproject(inside, -inside, depth, zoom), 0.0f));
            }
            for (float outside : {-1.05f, 1.05f}) {
                // 5 percent past the side: at zoom 1 on 640 by 480 that is 336 units from the
                // middle against an edge at 320.
                EXPECT_TRUE(camera().isSphereCulled(unproject(outside, 0.0f, depth, zoom), 0.0f)) << outside;
                // The perspective culling volume is taller than the drawn one.
                EXPECT_EQ(camera().isSphereCulled(unproject(0.0f, outside, depth, zoom), 0.0f),
                          !v.perspective)
                    << outside;
            }
        }
    }
}

TEST_F(CameraTest, TheScreenFacingGivesTheWindingATriangleHasOnScreen)
{
    const struct {
        const char* name;
        const char* overhead;
        const char* perspective;
        float zoom;
    } views[] = {
        {"default", "0", "0", 1.0f},
        {"zoomed out", "0", "0", 1.4f},
        {"overhead", "1", "0", 1.0f},
        {"perspective", "0", "1", 1.0f},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.name);
        setVar("r_overheadView", v.overhead);
        setVar("r_perspectiveView", v.perspective);
        camera().setZoom(v.zoom);
        const float zoom = camera().getZoom(false);
        camera().setGameCamera(zoom, false, false);
        // The batch's camera is filled in by setGameCamera, so it is read after the placement.
        const BatchCamera& seen = renderer->vertexBatch().camera;
        const bool perspective = std::string(v.perspective) == "1";
        EXPECT_EQ(seen.orthographic, !perspective);
        // Under perspective the direction from the eye to a triangle changes across the screen, so
        // one facing vector cannot decide its winding. For that row just the flag is checked.
        if (perspective)
            continue;
        // Anticlockwise on screen, then the same three the other way round.
        const Vector3 a = unproject(-0.2f, -0.1f, 0.3f, zoom);
        // The three corners lie at different depths, so the triangle is tilted in the world and
        // the facing has to match the true view direction. On screen b - a is (0.6, 0.1) and c - a
        // is (0.3, 0.6), whose cross product 0.36 - 0.03 is positive, hence anticlockwise.
        const Vector3 b = unproject(0.4f, 0.0f, 0.6f, zoom);
        const Vector3 c = unproject(0.1f, 0.5f, 0.4f, zoom);
        EXPECT_GT(crossProduct(b - a, c - a).dot(seen.screenFacing), 0.0f);
        EXPECT_LT(crossProduct(c - a, b - a).dot(seen.screenFacing), 0.0f);
    }
    // A preview keeps the orthographic view under a perspective setting.
    camera().setGameCamera(1.0f, false, true);
    // The last row left r_perspectiveView at 1, so it is the preview argument that brings the
    // orthographic view back here.
    EXPECT_TRUE(renderer->vertexBatch().camera.orthographic);
}

TEST_F(CameraTest, TheProjectionsDepthRunsFromTheNearToTheFarPlane)
{
    setVar("r_perspectiveView", "1");
    const Matrix4x4 projection = camera().getProjectionMatrix(1.0f);
    // Pairs of distance from the eye and expected depth. Points ahead have negative z in view
    // space, hence the minus sign where the distance is used.
    const std::pair<float, float> planes[] = {{2.0f, -1.0f}, {2048.0f, 1.0f}};
    for (const auto& [distance, depth] : planes) {
        const Vector4 clip = projection.multiplyVectorTransposed(Vector4(0.0f, 0.0f, -distance, 1.0f));
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-4f) << distance;
    }
    // r_fov is the horizontal field of a 4:3 screen: a point 30 degrees
    // off the axis lands on the screen's edge, vertically at 0.75 of it.
    const float off = std::tan(30.0f * 3.14159265f / 180.0f);
    // The point is 1 unit away, nearer than the near plane at 2. That does no harm, because x / w
    // and y / w are all that is checked.
    const Vector4 edge = projection.multiplyVectorTransposed(Vector4(off, 0.75f * off, -1.0f, 1.0f));
    EXPECT_NEAR(edge.x / edge.w, 1.0f, 1e-4f);
    EXPECT_NEAR(edge.y / edge.w, 1.0f, 1e-4f);
}

TEST_F(CameraTest, TileCullingFollowsItsSetting)
{
    // Mode 1 tests a tile by this radius, so it has to be set before the table runs. The small
    // boxes below stand for tile positions, not for tile sizes.
    camera().setTileCullRadius(Camera::tileCullRadiusFor(64.0f));
    camera().setGameCamera(1.0f, false, false);
    // The camera's left axis runs level; 320 units along it is the edge.
    const Vector3 target(500.0f, 500.0f, 0.0f);
    // The eye looks towards (-1, 1) on the ground, and a quarter turn anticlockwise from there
    // gives (-1, -1), here at unit length.
    const Vector3 left(-0.70710677f, -0.70710677f, 0.0f);
    const Vector3 half(1.0f, 1.0f, 1.0f);
    const Vector3 seen = target + left * 200.0f;
    // 20 units past the edge at 320. Mode 1 keeps it because of the tile radius, while mode 2
    // tests the box itself, which reaches just 1.4 units back and so stays outside.
    const Vector3 nearEdge = target + left * 340.0f; // within a tile's radius of the edge
    const Vector3 far = target + left * 2000.0f;
    const struct {
        const char* mode;
        Vector3 centre;
        bool culled;
    } cases[] = {
        {"0", far, false}, {"0", seen, false}, {"1", seen, false},    {"1", nearEdge, false},
        {"1", far, true},  {"2", seen, false}, {"2", nearEdge, true}, {"2", far, true},
    };
    for (const auto& c : cases) {
        // The camera is not placed again between rows: the mode is looked up when a box is tested.
        setVar("r_CullTiles", c.mode);
        EXPECT_EQ(camera().isBoxCulled(c.centre - half, c.centre + half), c.culled)
            << "r_CullTiles " << c.mode << " at " << c.centre.x << ", " << c.centre.y;
    }
    // The client's box test is the same one, from world positions.
    setVar("r_CullTiles", "2");
    const Position3 farMin(0, far - half), farMax(0, far + half);
    EXPECT_TRUE(client.getCamera().isBoxCulled(farMin, farMax));
}

TEST_F(CameraTest, ModelCullingFollowsItsSettingAndTheModelsDescription)
{
    camera().setGameCamera(1.0f, false, false);
    const Position3 seen(0, Vector3(500.0f, 500.0f, 0.0f));
    const Position3 far(0, Vector3(-3000.0f, -3000.0f, 0.0f));
    std::unique_ptr<ModelResource> culling = oneAnimationModel();
    std::unique_ptr<ModelResource> neverCulled = oneAnimationModel();
    neverCulled->cull = false;
    // The rows fix the order of the checks. The setting comes first, as 0 keeps even a missing
    // model. A missing model is culled next. The model's own cull flag then wins over a bad
    // animation index, which is culled only for models that allow culling.
    const struct {
        const char* name;
        const char* setting;
        const ModelResource* model;
        Position3 at;
        int animation;
        bool culled;
    } cases[] = {
        {"in view", "1", culling.get(), seen, 0, false},
        {"out of view", "1", culling.get(), far, 0, true},
        {"no model", "1", nullptr, seen, 0, true},
        {"an animation the model lacks", "1", culling.get(), seen, 1, true},
        {"a negative animation", "1", culling.get(), seen, -1, true},
        {"Cull off, out of view", "1", neverCulled.get(), far, 0, false},
        {"Cull off, bad animation", "1", neverCulled.get(), seen, 5, false},
        {"culling off: no model", "0", nullptr, far, 0, false},
        {"culling off: out of view", "0", culling.get(), far, 0, false},
    };
    for (const auto& c : cases) {
        setVar("r_CullModels", c.setting);
        // The last argument is the rotation, and null means the model is not turned.
        EXPECT_EQ(camera().isModelCulled(c.model, c.at, c.animation, 0.0f, 1.0f, nullptr), c.culled)
            << c.name;
    }
}

TEST_F(CameraTest, ARotatedModelIsTestedByItsTurnedBoxOnceItsSpherePasses)
{
    camera().setGameCamera(1.0f, false, false);
    std::unique_ptr<ModelResource> model = oneAnimationModel();
    // 25 units past the left edge: the sphere (radius 30) and the upright
    // box (reaching 28.3 back towards the view) still touch it. Pitched
    // over, the box's height lies along the ground westwards, out beyond
    // the edge, and it reaches back only 14.1.
    const Vector3 left(-0.70710677f, -0.70710677f, 0.0f);
    // 345 - 320 = 25 units outside, chosen to lie between the reach of the turned box and that of
    // the upright one.
    const Position3 position(0, Vector3(500.0f, 500.0f, 0.0f) + left * 345.0f);
    Matrix3x3 upright;
    upright.setIdentity();
    Matrix3x3 pitched;
    pitched.setFromAngles(0.0f, -90.0f, 0.0f);
    // The sphere reaches back to 345 - 30 = 315, inside the edge at 320.
    EXPECT_FALSE(camera().isModelCulled(model.get(), position, 0, 0.0f, 1.0f, nullptr));
    // The upright box reaches back 20 * 0.7071 on each of two axes, 28.3 in all, to 316.7 and so
    // still touches the view.
    EXPECT_FALSE(camera().isModelCulled(model.get(), position, 0, 0.0f, 1.0f, &upright));
    // Turned over, the box reaches back to 345 - 14.1 = 330.9 and misses the view, though the
    // sphere alone would have kept it.
    EXPECT_TRUE(camera().isModelCulled(model.get(), position, 0, 0.0f, 1.0f, &pitched));
}

TEST_F(CameraTest, APointBehindTheEyeIsBehindTheCamera)
{
    camera().setGameCamera(1.0f, false, false);
    const struct {
        const char* name;
        // Offsets from the player on the ground. The eye stands 707 units to the south-east. (900,
        // -900) is 1273 units that way and counts as behind, although it is still ahead of the
        // eye's tilted view plane, so the expected answer is measured along the ground.
        Vector2 offset;
        bool behind;
    } cases[] = {
        {"the target", {0.0f, 0.0f}, false},
        {"beyond the target", {-300.0f, 300.0f}, false},
        {"between eye and target on the ground", {250.0f, -250.0f}, false},
        {"behind the eye", {900.0f, -900.0f}, true},
        {"far to the south-east", {3000.0f, -2000.0f}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(camera().isBehindCamera(link.position + c.offset), c.behind) << c.name;
}

// ---- Screen bounds, previews, ground quads ----

TEST_F(CameraTest, ModelScreenBoundsScaleTheBoxByInWayScale)
{
    camera().setGameCamera(1.0f, false, false);
    std::unique_ptr<ModelResource> model = oneAnimationModel();
    const Position3 at(link.position);
    const struct {
        // x stretches both ground axes of the box and y its height, on top of the model's scale.
        Vector2 inWayScale;
        float scale;
        // Interface units around the screen centre (320, 240), with y growing downwards. In the
        // first row the top is 240 - 20 - 42.43 = 177.574 and the bottom 240 + 20 = 260. A height
        // factor of 3 moves just the top, to 240 - 20 - 127.28 = 92.721.
        Bounds2 expected;
    } cases[] = {
        // x and y of the box +-20 turn to +-28.28 across and +-20 down;
        // its 60 units of height rise 60 / sqrt 2.
        {{1.0f, 1.0f}, 1.0f, {291.716f, 177.574f, 348.284f, 260.0f}},
        {{2.0f, 1.0f}, 1.0f, {263.431f, 157.574f, 376.569f, 280.0f}},
        {{1.0f, 3.0f}, 1.0f, {291.716f, 92.721f, 348.284f, 260.0f}},
        {{1.0f, 1.0f}, 0.5f, {305.858f, 208.787f, 334.142f, 250.0f}},
    };
    for (const auto& c : cases) {
        model->inWayScale = c.inWayScale;
        Bounds2 bounds;
        // ASSERT, because the bounds mean nothing when the call fails.
        ASSERT_TRUE(camera().getModelScreenBounds(model.get(), at, 0, 0.0f, c.scale, bounds));
        EXPECT_NEAR(bounds.minX, c.expected.minX, 1e-2f);
        EXPECT_NEAR(bounds.minY, c.expected.minY, 1e-2f);
        EXPECT_NEAR(bounds.maxX, c.expected.maxX, 1e-2f);
        EXPECT_NEAR(bounds.maxY, c.expected.maxY, 1e-2f);
    }
    // Filled with recognisable values to show that a failed call leaves the caller's bounds alone,
    // be it for a missing animation or a missing model.
    Bounds2 untouched(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_FALSE(camera().getModelScreenBounds(model.get(), at, 3, 0.0f, 1.0f, untouched));
    EXPECT_FALSE(camera().getModelScreenBounds(static_cast<const ModelResource*>(nullptr), at, 0, 0.0f, 1.0f,
                                               untouched));
    EXPECT_EQ(untouched.minX, 1.0f);
}

TEST_F(CameraTest, AModelPreviewDrawsOneTurnedModelThroughTheFixedCamera)
{
    // Puts the camera in level 0 first, so that the level of -1 found afterwards must come from
    // the preview.
    camera().setGameCamera(1.0f, false, false);
    // Centre or corner of the preview is not checked here, just what its turn of 90 degrees and
    // scale of 2.5 become in the queue.
    camera().drawModelPreview(ResourceHandle(), Vector2(100.0f, 50.0f), Vector2(64.0f, 64.0f), 90.0f, 2.5f);
    ASSERT_EQ(queue.models.size(), 1u);
    const RecordingQueue::Model& drawn = queue.models[0];
    EXPECT_EQ(drawn.animation, 0);
    EXPECT_EQ(drawn.position.level, -1);
    EXPECT_FLOAT_EQ(drawn.scale, 2.5f);
    EXPECT_TRUE(drawn.fullBright);
    // Turned a quarter about the vertical axis: forward points north.
    expectNear(drawn.rotation[0], Vector3(0.0f, 1.0f, 0.0f), 1e-5f, "forward");
    expectNear(drawn.rotation[2], Vector3(0.0f, 0.0f, 1.0f), 1e-5f, "up");
    // The preview camera looks at the origin of no level from the default side.
    EXPECT_EQ(camera().getTarget().level, -1);
    // The target is the origin, so the eye's position equals the offset itself. The preview leaves
    // the camera there, and a game view needs a new setGameCamera.
    expectNear(camera().getEyePosition(), camera().defaultOffset, 1e-3f, "eye");
    // The stored viewport stays as it was.
    const CameraViewport viewport = camera().getViewport();
    // The preview's own 64 by 64 area must not replace the full-screen viewport that later drawing
    // relies on.
    EXPECT_FLOAT_EQ(viewport.width, 640.0f);
    EXPECT_FLOAT_EQ(viewport.left, 0.0f);
}

TEST_F(CameraTest, AGroundQuadIsQueuedOneUnitAboveTheGroundInTheCamerasLevel)
{
    camera().setGameCamera(1.0f, false, false);
    renderer->draw2D().addGroundQuad(ResourceHandle(), Position3(0, Vector3(510.0f, 480.0f, 4.0f)), 32.0f,
                                     Color(1.0f, 0.5f, 0.25f), 0.75f);
    ASSERT_EQ(queue.tiles.size(), 1u);
    const RecordingQueue::Tile& tile = queue.tiles[0];
    // The position is the centre and 32 the full side, so the corners lie 16 to each side: 510 -
    // 16 = 494 and 480 - 16 = 464. The height is 4 + 1 = 5.
    expectNear(tile.corner1, Vector3(494.0f, 464.0f, 5.0f), 1e-4f, "corner 1");
    expectNear(tile.corner2, Vector3(526.0f, 496.0f, 5.0f), 1e-4f, "corner 2");
    EXPECT_FALSE(tile.fullBright);
    EXPECT_TRUE(tile.hasColor);
    EXPECT_EQ(tile.color, Color(1.0f, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(tile.alpha, 0.75f);
}

} // namespace cameratest
