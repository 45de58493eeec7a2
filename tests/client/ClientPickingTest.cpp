// The client object's screen projection and picking against a test camera:
// the top-down turn, zoom, aspect, widescreen and pitch factors, the way
// back from the screen to the ground in both views, the selection
// rectangles, and which entity the mouse picks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/ClientCamera.h"
#include "client/entities/EntityClient.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/InputSystem.h"
#include "rules/GameRules.h"

namespace {

// A camera whose every value a test sets.
class TestCamera : public ClientCamera {
  public:
    // Identity matrices make a neutral start; tests of the perspective view replace them, mostly
    // through lookAt.
    TestCamera()
    {
        view.setIdentity();
        projection.setIdentity();
    }
    bool isPerspectiveView() const override { return perspective; }
    float getPitchFactor() const override { return pitch; }
    int getScreenWidth() const override { return width; }
    int getScreenHeight() const override { return height; }
    Matrix4x4 getViewMatrix() const override { return view; }
    // The argument is ignored, so the projection stays the one a test stored, even when the test
    // changes the screen's width and height.
    Matrix4x4 getProjectionMatrix(float) const override { return projection; }
    Vector3 getEyePosition() const override { return eye; }
    // One answer for whichever box is asked about, which lets a test put the whole scene out of
    // view with a single flag.
    bool isBoxCulled(const Position3&, const Position3&) const override { return boxesCulled; }
    // Culls by an exact match of coordinates, which works because a test copies them from the
    // entity it wants hidden. The level is not compared.
    bool isModelCulled(const ResourceHandle&, const Position& at, int, float, float) const override
    {
        return at.x == culledAt.x && at.y == culledAt.y;
    }
    bool isBehindCamera(const Position& at) const override
    {
        return at.x == behindAt.x && at.y == behindAt.y;
    }

    // The zoom is held by the base class, so this setter is how a test reaches it.
    void setZoom(float value) { zoom = value; }

    // A perspective camera at eye looking at target (up is +z), with a
    // 60-degree field of view over a 4:3 screen.
    void lookAt(const Vector3& from, const Vector3& target)
    {
        // The two points must not lie straight above each other or coincide: back would then have
        // no horizontal part and right could not be normalized.
        perspective = true;
        eye = from;
        // The camera looks along its own negative z axis, so its third axis points from the target
        // back to the eye. For an eye at (500, 200, 400) and a target at (500, 500, 0) it is (0,
        // -0.6, 0.8).
        Vector3 back = from - target;
        back.normalize();
        // right = up x back, with up = (0, 0, 1).
        Vector3 right(-back.y, back.x, 0.0f);
        right.normalize();
        // This is back x right. Both are unit vectors at right angles, so the result needs no
        // normalizing; with the numbers above, right is (1, 0, 0) and up is (0, 0.8, 0.6).
        const Vector3 up(back.y * right.z - back.z * right.y, back.z * right.x - back.x * right.z,
                         back.x * right.y - back.y * right.x);
        // Rows hold the axes and the last row the position, as fits points multiplied from the
        // left as row vectors. Swapping rows and columns here would also require the projection
        // below to be transposed.
        Matrix4x4 cameraToWorld;
        cameraToWorld[0] = Vector4(right.x, right.y, right.z, 0.0f);
        cameraToWorld[1] = Vector4(up.x, up.y, up.z, 0.0f);
        cameraToWorld[2] = Vector4(back.x, back.y, back.z, 0.0f);
        cameraToWorld[3] = Vector4(from.x, from.y, from.z, 1.0f);
        // The matrix built so far takes camera space to the world; a view matrix goes the other
        // way, hence the inverse.
        view = cameraToWorld.getInverse(1e-12f);
        // Half of the 60-degree field of view, so f is about 1.732. The x entry is divided by 4/3,
        // to about 1.299, because the screen is that much wider than it is high.
        const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
        const float nearPlane = 1.0f, farPlane = 5000.0f;
        projection = Matrix4x4();
        projection.set(0, 0, f / (4.0f / 3.0f));
        projection.set(1, 1, f);
        projection.set(2, 2, (nearPlane + farPlane) / (nearPlane - farPlane));
        // Copies the negated depth into w, which makes w positive for points in front of the
        // camera and gives the division that shrinks distant things.
        projection.set(2, 3, -1.0f);
        projection.set(3, 2, 2.0f * nearPlane * farPlane / (nearPlane - farPlane));
    }

    bool perspective = false;
    float pitch = 1.0f;
    int width = 640;
    int height = 480;
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 eye;
    bool boxesCulled = false;
    // Matches no entity by default: the tests place theirs around the player at (500, 500), well
    // away from (-1, -1).
    Vector2 culledAt{-1.0f, -1.0f};
    Vector2 behindAt{-1.0f, -1.0f};
};

// Lets a test switch the centred widescreen layout on and off without any real window settings.
class WideHooks : public ClientHooks {
  public:
    bool isWidescreenCentered() override { return wide; }
    bool wide = false;
};

// A mirror whose replicated values a test sets directly.
struct TestEntity : EntityClient {
    void setLightType(LightType value) { lightType = value; }
    void setReplicatedAlpha(float value) { alpha = value; }
    // Sets the three values together and starts the animation at time 0, so the bounds that
    // picking reads come from a known moment.
    void useModel(const ResourceHandle& model, int animation)
    {
        modelHandle = model;
        currentAnimation = animation;
        animationTime = 0.0f;
    }
};

// The client game's table as picking reads it, and the host the mirrors ask.
class PickLink : public ClientGameLink, public EntityClientHost {
  public:
    // The mirrors ask a global host, so the link registers itself while it lives and removes
    // itself in the destructor. Two links at a time would take the registration from each other.
    PickLink() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~PickLink() override { setEntityClientHost(nullptr); }

    // An index outside the table gives null, like an empty slot, so the calling code needs just
    // one check.
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerEntityIndex() override { return playerIndex; }
    Position getPlayerPosition() override { return playerPosition; }

    Array<EntityClient*> table;
    // Far from the small indices the tests use, so no added mirror counts as the player's own
    // until a test changes this number.
    int playerIndex = 3999;
    Position playerPosition{0, Vector2(500.0f, 500.0f)};
};

// A player with the two answers that picking depends on: which entity is the player's own, and
// whether a skill makes dead bodies worth clicking.
class TestPlayer : public ClientPlayer {
  public:
    EntityClient* getEntity() override { return self; }
    bool hasLearnedSkillNeedingDeadBody() const override { return deadBodySkill; }
    EntityClient* self = nullptr;
    bool deadBodySkill = false;
};

// The top-down view is turned by 45 degrees, so this factor appears in the expected screen
// positions throughout.
const float cos45 = 0.70710678f;

// Members are public: the case tables arrange them through the fixture.
class ClientPickingTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Log | TestSystem::FileSystem |
                                     TestSystem::Resources | TestSystem::Models,
                                 shippedPack()));
        // The client gets plain pointers to the fixture's members. They are declared before the
        // client, so they outlive it when the members are destroyed in reverse order.
        client.setHooks(&hooks);
        client.setGameLink(&link);
        client.setCamera(&camera);
        // Picking finds nothing until the game has started, so without this the tests would get -1
        // everywhere.
        client.gameStarted = true;
    }

    // A mirror at index, offset (in world units) from the player, visible,
    // with a selection size; entry names a database entry or is empty.
    TestEntity& add(int index, const Vector2& offset, const Vector2& selectSize, const char* entry = "")
    {
        // Held through pointers so that the returned reference and the address in the table stay
        // valid when the vector grows.
        owned.push_back(std::make_unique<TestEntity>());
        TestEntity& entity = *owned.back();
        if (*entry) {
            DatabaseEntry* found = gDatabase->findEntry(entry);
            // A plain expectation, because a fatal assertion can't be used in a function that
            // returns a value.
            EXPECT_NE(found, nullptr) << entry;
            entity.setDatabaseEntry(found);
        }
        // Number and table slot agree at first. Some tests change the number afterwards, so that
        // the result names the kind of entity while the slot decides the order of the search.
        entity.setEntityNumber(index);
        entity.setPosition(link.playerPosition + offset);
        entity.stopFadeIn();
        entity.selectSize = selectSize;
        // The index is not checked, so it must lie within the table. The table does not own the
        // mirror; whoever clears the owned list must also reset the table before picking again.
        link.table[static_cast<size_t>(index)] = &entity;
        return entity;
    }
    TestEntity& addMonster(int index, const Vector2& offset, const Vector2& selectSize)
    {
        // Health above zero and the attack flag make it a live target, which is the starting point
        // for the cases that kill or hide it.
        TestEntity& monster = add(index, offset, selectSize, "MonsterMothDrifter");
        monster.canAttack = true;
        monster.setMaxHealth(10);
        monster.setHealth(10);
        return monster;
    }
    TestEntity& addGroundItem(int index, const Vector2& offset, const Vector2& selectSize)
    {
        return add(index, offset, selectSize, "WeaponDagger1");
    }
    TestEntity& addPlanet(int index, const Vector2& offset, const Vector2& selectSize)
    {
        // A trading planet: one of no covenant that trades nothing is not
        // selectable at all.
        TestEntity& planet = add(index, offset, selectSize);
        planet.setLightType(LightTypePlanet);
        planet.isVendor = true;
        return planet;
    }
    TestPlayer& addPlayer()
    {
        // The client takes ownership, so the returned reference is valid until the client's player
        // is reset or replaced.
        auto made = std::make_unique<TestPlayer>();
        TestPlayer& player = *made;
        client.player = std::move(made);
        return player;
    }
    // Turns "nothing picked" into -1, so that a table can compare plain numbers.
    int picked(float x, float y, const EntityClient* skip = nullptr, bool deadTargets = false)
    {
        const EntityClient* entity = client.pickEntityAt(x, y, skip, deadTargets);
        return entity ? entity->getEntityNumber() : -1;
    }

    TestEngine engine;
    TestCamera camera;
    WideHooks hooks;
    PickLink link;
    Client client;
    std::vector<std::unique_ptr<TestEntity>> owned;
    // Set by a case's arrange function and passed to picking afterwards; the test clears it
    // between cases.
    const EntityClient* skip = nullptr;
};

// A world offset on the screen's x axis through the centre: (a, a) turns
// to (320 + 2a cos 45, 240) at zoom 1.
Vector2 alongScreenX(float screenOffset)
{
    // Undoes the turn for a point on the diagonal. For 20 screen units a is about 14.14, and 2 x
    // 14.14 x 0.7071 gives the 20 back.
    const float a = screenOffset / (2.0f * cos45);
    return Vector2(a, a);
}

// ---- Top-down projection ----

struct ViewSettings {
    // A larger zoom shows more of the world: offsets on the screen are divided by it.
    float zoom;
    int width, height;
    bool wide;
    float pitch;
};

TEST_F(ClientPickingTest, ThePlayersOwnPositionIsTheScreensCentreAtAnyZoomAndAspect)
{
    const ViewSettings cases[] = {{0.5f, 640, 480, false, 1.0f},
                                  {1.0f, 640, 480, false, 1.0f},
                                  {2.0f, 640, 480, false, 1.0f},
                                  {3.7f, 1920, 1080, true, 0.6f},
                                  {0.3f, 1920, 1080, false, 2.0f}};
    for (const ViewSettings& c : cases) {
        camera.setZoom(c.zoom);
        camera.width = c.width;
        camera.height = c.height;
        camera.pitch = c.pitch;
        hooks.wide = c.wide;
        for (bool force : {false, true}) {
            const Vector2 screen = client.worldToScreen(link.playerPosition, true, force);
            // The centre is (320, 240) even on a 1920 by 1080 screen, since positions are given in
            // a 640 by 480 space and not in pixels.
            EXPECT_FLOAT_EQ(screen.x, 320.0f) << "zoom " << c.zoom;
            EXPECT_FLOAT_EQ(screen.y, 240.0f) << "zoom " << c.zoom;
        }
    }
}

TEST_F(ClientPickingTest, APointEastOfThePlayerTurnsClockwiseAndScalesWithEachFactor)
{
    // 100 units east turn into 70.71 right and 70.71 down. Zoom 2 halves both to 35.36. A 16:9
    // screen is 4/3 as wide as 4:3, so the x part shrinks to 53.03, unless the centred layout
    // cancels that. A pitch factor of 2 halves the vertical part alone.
    const struct {
        const char* name;
        ViewSettings view;
        float x, y;
    } cases[] = {
        {"zoom, G and F 1", {1.0f, 640, 480, false, 1.0f}, 390.71068f, 310.71068f},
        {"zoomed out", {2.0f, 640, 480, false, 1.0f}, 355.35534f, 275.35534f},
        {"wide screen: G 4/3", {1.0f, 1920, 1080, false, 1.0f}, 373.03301f, 310.71068f},
        {"wide screen centred: K undoes G", {1.0f, 1920, 1080, true, 1.0f}, 390.71068f, 310.71068f},
        {"aspect 1.4 is not yet wide", {1.0f, 700, 500, false, 1.0f}, 390.71068f, 310.71068f},
        {"pitch factor 2", {1.0f, 640, 480, false, 2.0f}, 390.71068f, 275.35534f},
    };
    for (const auto& c : cases) {
        camera.setZoom(c.view.zoom);
        camera.width = c.view.width;
        camera.height = c.view.height;
        camera.pitch = c.view.pitch;
        hooks.wide = c.view.wide;
        const Vector2 screen = client.worldToScreen(link.playerPosition + Vector2(100.0f, 0.0f), true, false);
        EXPECT_NEAR(screen.x, c.x, 1e-3f) << c.name;
        EXPECT_NEAR(screen.y, c.y, 1e-3f) << c.name;
    }
    // Without the zoom flag the zoom is left out.
    camera.setZoom(2.0f);
    camera.width = 640;
    camera.height = 480;
    camera.pitch = 1.0f;
    hooks.wide = false;
    // The camera's zoom is 2, yet the result equals the zoom 1 row above.
    EXPECT_NEAR(client.worldToScreen(link.playerPosition + Vector2(100.0f, 0.0f), false, false).x, 390.71068f,
                1e-3f);
}

TEST_F(ClientPickingTest, HeightRaisesAPointByItsHeightOverThePitchFactor)
{
    camera.pitch = 2.0f;
    const Position3 ground(Position(link.playerPosition) + Vector2(30.0f, -10.0f));
    Position3 raised(ground);
    // 50 units of height over a pitch factor of 2 raise the point by 25. Screen y grows downward,
    // so the higher point has the smaller y.
    raised.z = 50.0f;
    const Vector2 low = client.worldToScreen3D(ground, true);
    const Vector2 high = client.worldToScreen3D(raised, true);
    EXPECT_FLOAT_EQ(high.x, low.x);
    EXPECT_FLOAT_EQ(high.y, low.y - 25.0f);
}

TEST_F(ClientPickingTest, TheScreensCentreIsThePlayersGround)
{
    for (float zoom : {0.5f, 1.0f, 2.0f}) {
        camera.setZoom(zoom);
        // The third argument applies the zoom and the fourth forces the top-down view. A zero
        // offset must come out at whatever zoom, as scaling has nothing to act on.
        const Vector2 offset = client.screenToWorldOffset(320.0f, 240.0f, true, false);
        EXPECT_FLOAT_EQ(offset.x, 0.0f);
        EXPECT_FLOAT_EQ(offset.y, 0.0f);
        const Position ground = client.screenToWorld(320.0f, 240.0f, false);
        EXPECT_EQ(ground.level, link.playerPosition.level);
        EXPECT_FLOAT_EQ(ground.x, link.playerPosition.x);
        EXPECT_FLOAT_EQ(ground.y, link.playerPosition.y);
    }
}

TEST_F(ClientPickingTest, ScreenAndGroundInvertEachOtherAcrossZoomAspectWidescreenAndPitch)
{
    // Points on the axes, on the diagonal and in mixed directions, so that a swapped axis or a
    // wrong sign in the turn can't go unnoticed.
    const Vector2 points[] = {
        {0.0f, 0.0f}, {100.0f, 0.0f}, {0.0f, -250.0f}, {-37.5f, 612.0f}, {300.0f, 300.0f}};
    const ViewSettings views[] = {
        {0.5f, 640, 480, false, 1.0f},   {1.0f, 640, 480, false, 1.0f},  {2.0f, 640, 480, false, 1.0f},
        {1.0f, 1920, 1080, false, 1.0f}, {2.0f, 1920, 1080, true, 1.0f}, {0.5f, 1920, 1080, true, 0.7f},
        {1.0f, 640, 480, true, 1.6f},
    };
    for (const ViewSettings& view : views) {
        camera.setZoom(view.zoom);
        camera.width = view.width;
        camera.height = view.height;
        camera.pitch = view.pitch;
        hooks.wide = view.wide;
        for (const Vector2& point : points) {
            SCOPED_TRACE(formatString("zoom %g, %dx%d, wide %d, pitch %g, point (%g, %g)", view.zoom,
                                      view.width, view.height, view.wide, view.pitch, point.x, point.y));
            // A round trip shows just that the two functions undo each other; a shared mistake
            // would cancel out. The fixed numbers in the test of the point east of the player
            // cover that side.
            const Vector2 screen = client.worldToScreen(link.playerPosition + point, true, false);
            const Vector2 back = client.screenToWorldOffset(screen.x, screen.y, true, false);
            EXPECT_NEAR(back.x, point.x, 1e-3f);
            EXPECT_NEAR(back.y, point.y, 1e-3f);
            // And from the screen: a screen point's ground projects back to it.
            const Vector2 ground =
                client.screenToWorldOffset(point.x * 0.3f + 320.0f, 240.0f - point.y * 0.2f, true, false);
            const Vector2 again = client.worldToScreen(link.playerPosition + ground, true, false);
            EXPECT_NEAR(again.x, point.x * 0.3f + 320.0f, 1e-3f);
            EXPECT_NEAR(again.y, 240.0f - point.y * 0.2f, 1e-3f);
        }
    }
}

TEST_F(ClientPickingTest, ForcingTheTopDownViewUsesTheStoredZoomInAPerspectiveView)
{
    // The perspective camera is there to be ignored. The forced results equal the zoom 2 row of
    // the top-down test, so a view matrix leaking into the forced path would show here.
    camera.lookAt(Vector3(500.0f, 200.0f, 400.0f), Vector3(500.0f, 500.0f, 0.0f));
    camera.setZoom(2.0f);
    const Position east = link.playerPosition + Vector2(100.0f, 0.0f);
    const Vector2 forced = client.worldToScreen(east, true, true);
    EXPECT_NEAR(forced.x, 355.35534f, 1e-3f);
    EXPECT_NEAR(forced.y, 275.35534f, 1e-3f);
    const Vector2 offset = client.screenToWorldOffset(forced.x, forced.y, true, true);
    EXPECT_NEAR(offset.x, 100.0f, 1e-3f);
    EXPECT_NEAR(offset.y, 0.0f, 1e-3f);
}

TEST_F(ClientPickingTest, ScreenToWorldZoomsFromThePlayerAndScreenToWorldFromStartsAtTheBase)
{
    camera.setZoom(2.0f);
    // The point lies 80 right of the centre and 140 above it. Turned back, that is about (-42.43,
    // 155.56) without zoom and twice as much at zoom 2.
    const Vector2 plain = client.screenToWorldOffset(400.0f, 100.0f, false, false);
    const Vector2 zoomed = client.screenToWorldOffset(400.0f, 100.0f, true, false);
    EXPECT_FLOAT_EQ(zoomed.x, 2.0f * plain.x);
    EXPECT_FLOAT_EQ(zoomed.y, 2.0f * plain.y);

    // This call has no zoom flag, and the expected position shows that it works with the zoomed
    // offset.
    const Position fromPlayer = client.screenToWorld(400.0f, 100.0f, false);
    EXPECT_EQ(fromPlayer.level, link.playerPosition.level);
    EXPECT_FLOAT_EQ(fromPlayer.x, link.playerPosition.x + zoomed.x);
    EXPECT_FLOAT_EQ(fromPlayer.y, link.playerPosition.y + zoomed.y);

    const Position base(2, Vector2(10.0f, 20.0f));
    // Starts at the given base, keeps the base's level 2 instead of the player's 0, and here
    // leaves the zoom out, so the plain offset is what gets added.
    const Position fromBase = client.screenToWorldFrom(400.0f, 100.0f, base, false, false);
    EXPECT_EQ(fromBase.level, 2);
    EXPECT_FLOAT_EQ(fromBase.x, 10.0f + plain.x);
    EXPECT_FLOAT_EQ(fromBase.y, 20.0f + plain.y);
}

// ---- Perspective projection ----

TEST_F(ClientPickingTest, PerspectiveProjectionAndTheGroundUnderTheMouseInvertEachOther)
{
    // The eye is 300 units behind the player and 400 above, looking straight at the player's
    // place, which therefore has to land on the centre of the screen.
    camera.lookAt(Vector3(500.0f, 200.0f, 400.0f), Vector3(500.0f, 500.0f, 0.0f));
    const Vector2 centre = client.worldToScreen(link.playerPosition, true, false);
    EXPECT_NEAR(centre.x, 320.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 240.0f, 1e-2f);
    // Unturned: a point straight ahead of the camera stays on the centre line.
    const Vector2 ahead = client.worldToScreen(link.playerPosition + Vector2(0.0f, 100.0f), true, false);
    EXPECT_NEAR(ahead.x, 320.0f, 1e-2f);
    // Ground further ahead appears higher up, and higher means a smaller y.
    EXPECT_LT(ahead.y, 240.0f);
    const Vector2 points[] = {{0.0f, 0.0f}, {80.0f, 0.0f}, {-60.0f, 90.0f}, {40.0f, -120.0f}};
    for (bool wide : {false, true}) {
        hooks.wide = wide;
        // The test camera's projection matrix stays the 4:3 one in the wide pass, so what is
        // tested there is that both directions treat the wide screen alike.
        camera.width = wide ? 1920 : 640;
        camera.height = wide ? 1080 : 480;
        for (const Vector2& point : points) {
            SCOPED_TRACE(formatString("wide %d, point (%g, %g)", wide, point.x, point.y));
            const Vector2 screen = client.worldToScreen(link.playerPosition + point, true, false);
            const Vector2 back = client.screenToWorldOffset(screen.x, screen.y, true, false);
            // Looser than in the top-down tests, because the result passes through matrix inverses
            // and a ray that meets the ground about 500 units away.
            EXPECT_NEAR(back.x, point.x, 0.05f);
            EXPECT_NEAR(back.y, point.y, 0.05f);
        }
    }
}

TEST_F(ClientPickingTest, AViewRayLevelWithTheGroundGivesNoOffset)
{
    // The view looks along +y: every ray through the screen runs level.
    camera.perspective = true;
    camera.eye = Vector3(500.0f, 300.0f, 50.0f);
    // Sends world x to x, world y to depth and world z to screen height. Going deeper along a ray
    // then changes y but not the height.
    camera.view = Matrix4x4();
    camera.view.set(0, 0, 1.0f);
    camera.view.set(1, 2, 1.0f);
    camera.view.set(2, 1, 1.0f);
    camera.view.set(3, 3, 1.0f);
    const Vector2 offset = client.screenToWorldOffset(200.0f, 100.0f, true, false);
    // The ray stays at its height and does not cross the ground, so the distance to it would come
    // from a division by zero. The result must be a zero offset and not an infinity, which would
    // spoil positions built on it.
    EXPECT_TRUE(std::isfinite(offset.x) && std::isfinite(offset.y)) << offset.x << ", " << offset.y;
    EXPECT_EQ(offset, Vector2(0.0f, 0.0f));
}

TEST_F(ClientPickingTest, ASingularViewGivesNoOffset)
{
    camera.perspective = true;
    // A default matrix as the view can't be inverted, so there is no ray to follow and the offset
    // falls back to zero.
    camera.view = Matrix4x4();
    const Vector2 offset = client.screenToWorldOffset(200.0f, 100.0f, true, false);
    EXPECT_EQ(offset, Vector2(0.0f, 0.0f));
}

// ---- Selection rectangles ----

TEST_F(ClientPickingTest, ASmallBoxGrowsToTheMinimumSelectionSizeEvenlyOnBothSides)
{
    TestEntity& small = addMonster(1, Vector2(20.0f, -5.0f), Vector2(2.0f, 2.0f));
    Vector2 rawTopLeft, rawBottomRight;
    {
        // Measures the natural box with the minimum switched off. The block ends this setting
        // before the minimum of 40 is applied below.
        ScopedValue<float> none(gGameRules->minSelectionSize, 0.0f);
        ASSERT_TRUE(client.getEntityScreenBox(small, rawTopLeft, rawBottomRight));
    }
    // The box must start out smaller than 40 both ways, or the growth below would not be tested.
    ASSERT_LT(rawBottomRight.x - rawTopLeft.x, 40.0f);
    ASSERT_LT(rawBottomRight.y - rawTopLeft.y, 40.0f);

    ScopedValue<float> minimum(gGameRules->minSelectionSize, 40.0f);
    Vector2 topLeft, bottomRight;
    ASSERT_TRUE(client.getEntityScreenBox(small, topLeft, bottomRight));
    EXPECT_FLOAT_EQ(bottomRight.x - topLeft.x, 40.0f);
    EXPECT_FLOAT_EQ(bottomRight.y - topLeft.y, 40.0f);
    // Left plus right is twice the centre, so equal sums mean the box grew around its middle: 315
    // to 325 would become 300 to 340, with 640 both times.
    EXPECT_FLOAT_EQ(topLeft.x + bottomRight.x, rawTopLeft.x + rawBottomRight.x);
    EXPECT_FLOAT_EQ(topLeft.y + bottomRight.y, rawTopLeft.y + rawBottomRight.y);

    // A box already larger keeps its size.
    TestEntity& large = addMonster(2, Vector2(20.0f, -5.0f), Vector2(100.0f, 0.0f));
    ASSERT_TRUE(client.getEntityScreenBox(large, topLeft, bottomRight));
    // Half of 100 is 50 along both world axes, which turns into 100 x cos 45 on either side, about
    // 141.4 in total and well over the minimum.
    EXPECT_NEAR(bottomRight.x - topLeft.x, 200.0f * cos45, 1e-3f);
}

TEST_F(ClientPickingTest, TheBoxSpansTheTurnedFootprintAndTheHeight)
{
    ScopedValue<float> none(gGameRules->minSelectionSize, 0.0f);
    camera.pitch = 2.0f;
    // The first size is the width of the footprint, the second the height. At pitch factor 2 the
    // box should run from about 305.86 to 334.14 across and from 217.93 to 247.07 down.
    TestEntity& entity = addMonster(1, Vector2(0.0f, 0.0f), Vector2(20.0f, 30.0f));
    Vector2 topLeft, bottomRight;
    ASSERT_TRUE(client.getEntityScreenBox(entity, topLeft, bottomRight));
    // Half-width 10 turned: 10 + 10 along each screen axis, over F
    // vertically; the top at height 15 F is 15 screen units up.
    EXPECT_NEAR(topLeft.x, 320.0f - 20.0f * cos45, 1e-3f);
    EXPECT_NEAR(bottomRight.x, 320.0f + 20.0f * cos45, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 240.0f + 10.0f * cos45, 1e-3f);
    EXPECT_NEAR(topLeft.y, 240.0f - 10.0f * cos45 - 15.0f, 1e-3f);
}

TEST_F(ClientPickingTest, NoSelectionSizeOrABoxOutsideTheViewGivesNoRectangle)
{
    Vector2 topLeft, bottomRight;
    TestEntity& unsized = addMonster(1, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    EXPECT_FALSE(client.getEntityScreenBox(unsized, topLeft, bottomRight));
    // The corners come back crossed over, left of right and top of bottom reversed, so even code
    // that ignores the false result finds no point inside.
    EXPECT_GT(topLeft.x, bottomRight.x);
    EXPECT_GT(topLeft.y, bottomRight.y);

    TestEntity& sized = addMonster(2, Vector2(0.0f, 0.0f), Vector2(20.0f, 20.0f));
    // The size is fine this time and the camera rejects the box. Both corners then sit at 10000,
    // far outside the 640 by 480 space.
    camera.boxesCulled = true;
    EXPECT_FALSE(client.getEntityScreenBox(sized, topLeft, bottomRight));
    EXPECT_EQ(topLeft, Vector2(10000.0f, 10000.0f));
    EXPECT_EQ(bottomRight, Vector2(10000.0f, 10000.0f));
    // The sized monster stands right under this point, so its absence shows that picking respects
    // the missing rectangle.
    EXPECT_EQ(picked(320.0f, 240.0f), -1);
}

TEST_F(ClientPickingTest, WithoutASelectionSizeTheRunningAnimationsBoundsMakeTheBox)
{
    ScopedValue<float> none(gGameRules->minSelectionSize, 0.0f);
    // A zero selection size sends the client to the model's bounds. The minimum size is switched
    // off above, so that a box can't come from that setting.
    TestEntity& crate = addMonster(1, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f));
    Vector2 topLeft, bottomRight;
    // No model: still no box.
    EXPECT_FALSE(client.getEntityScreenBox(crate, topLeft, bottomRight));

    ResourceHandle model;
    gResourceSystem->requestResource("Models/Crate/crate.mdl", model);
    // The cast gives null if the resource is absent or is not a model, and the assertion then
    // stops the test before it is used.
    auto* loaded = dynamic_cast<ModelResource*>(gResourceSystem->getResource(model));
    ASSERT_NE(loaded, nullptr);
    ASSERT_GT(loaded->getNumAnimations(), 0);
    crate.useModel(model, 0);
    ASSERT_TRUE(client.getEntityScreenBox(crate, topLeft, bottomRight));
    // The crate stands at the player's place, the screen's centre.
    EXPECT_LT(topLeft.x, 320.0f);
    EXPECT_GT(bottomRight.x, 320.0f);
    EXPECT_LE(topLeft.y, 240.0f);
    EXPECT_GE(bottomRight.y, 240.0f);
    EXPECT_EQ(picked(320.0f, 240.0f), 1);

    // An animation the model lacks gives none.
    crate.useModel(model, loaded->getNumAnimations());
    EXPECT_FALSE(client.getEntityScreenBox(crate, topLeft, bottomRight));
}

// ---- Picking ----

TEST_F(ClientPickingTest, BetweenAGroundItemAndAPlanetTheNearerBoxCentreWins)
{
    // Both boxes cover the screen from 250 to 390 and more; the item's
    // centre is at x 320, the planet's at 340.
    const struct {
        const char* name;
        bool itemFirst;
        float x;
        int expected; // 1 the item, 2 the planet
    } cases[] = {
        {"item first, point near the item", true, 322.0f, 1},
        {"item first, point near the planet", true, 338.0f, 2},
        {"planet first, point near the item", false, 322.0f, 1},
        {"planet first, point near the planet", false, 338.0f, 2},
    };
    for (const auto& c : cases) {
        // The table still points to the destroyed mirrors until the next line empties it, so
        // nothing may read it in between.
        owned.clear();
        link.table.assign(EntityClient::tableSize, nullptr);
        addGroundItem(c.itemFirst ? 10 : 20, alongScreenX(0.0f), Vector2(100.0f, 0.0f)).setEntityNumber(1);
        addPlanet(c.itemFirst ? 20 : 10, alongScreenX(20.0f), Vector2(100.0f, 0.0f)).setEntityNumber(2);
        EXPECT_EQ(picked(c.x, 240.0f), c.expected) << c.name;
    }
}

TEST_F(ClientPickingTest, AMonsterBeatsAGroundItemWhereverTheirCentresAre)
{
    for (bool itemFirst : {true, false}) {
        owned.clear();
        link.table.assign(EntityClient::tableSize, nullptr);
        addGroundItem(itemFirst ? 10 : 20, alongScreenX(0.0f), Vector2(100.0f, 0.0f)).setEntityNumber(1);
        // The monster's box runs from about 289 to 431 and covers the point, although its centre
        // is 40 away while the item's is exactly there. Kind comes before distance.
        addMonster(itemFirst ? 20 : 10, alongScreenX(40.0f), Vector2(100.0f, 0.0f)).setEntityNumber(2);
        EXPECT_EQ(picked(320.0f, 240.0f), 2) << (itemFirst ? "item first" : "monster first");
    }
}

TEST_F(ClientPickingTest, WithItemsPickedOnlyByTheirTextTheMouseNeverPicksAGroundItem)
{
    addGroundItem(10, alongScreenX(0.0f), Vector2(100.0f, 0.0f));
    // The planet's box starts at about x 309, so it covers 320 but not 300. That gives one point
    // where the planet can take over from the item and one where nothing remains.
    addPlanet(20, alongScreenX(60.0f), Vector2(100.0f, 0.0f));
    EXPECT_EQ(picked(320.0f, 240.0f), 10);
    gUserVarSystem->setVar("ui_pickupItemsOnlyByText", "1");
    EXPECT_EQ(picked(320.0f, 240.0f), 20);
    EXPECT_EQ(picked(300.0f, 240.0f), -1) << "only the item lies under this point";
}

TEST_F(ClientPickingTest, EntitiesThePickingPassesOver)
{
    // A case changes one condition of a monster that would otherwise be picked. The arrange
    // function gets the fixture as well, since some conditions lie in the camera, the link or the
    // client instead of the entity.
    const struct {
        const char* name;
        std::function<void(ClientPickingTest&, TestEntity&, TestPlayer&)> arrange;
        bool deadTargets;
        bool expectPicked;
    } cases[] = {
        {"a monster under the point", [](ClientPickingTest&, TestEntity&, TestPlayer&) {}, false, true},
        {"the skipped entity", [](ClientPickingTest& t, TestEntity& e, TestPlayer&) { t.skip = &e; }, false,
         false},
        {"the player's own entity while the player is skipped",
         [](ClientPickingTest& t, TestEntity& e, TestPlayer& p) {
             // The player's mirror in the table and the entity held by the player object are
             // different objects here, so the mirror has to be recognised by its index and not by
             // its address.
             t.link.playerIndex = e.getEntityNumber();
             t.skip = p.self;
         },
         false, false},
        {"the player's own entity while nothing is skipped",
         [](ClientPickingTest& t, TestEntity& e, TestPlayer&) { t.link.playerIndex = e.getEntityNumber(); },
         false, true},
        {"a pet while pets are not clickable",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) {
             e.isPetEntity = true;
             gUserVarSystem->setVar("ui_canClickOnPets", "0");
         },
         false, false},
        {"a pet while pets are clickable",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) { e.isPetEntity = true; }, false, true},
        {"a dead monster without dead targets",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) { e.setHealth(0); }, false, false},
        {"a dead monster for a player without a dead-body skill",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) { e.setHealth(0); }, true, false},
        {"a dead monster for a player with a dead-body skill",
         [](ClientPickingTest&, TestEntity& e, TestPlayer& p) {
             // Both conditions are needed: the caller asks for dead targets, and the player has a
             // skill that uses them. The cases before this one lack one or the other.
             e.setHealth(0);
             p.deadBodySkill = true;
         },
         true, true},
        {"a dead thing that is no monster",
         [](ClientPickingTest&, TestEntity& e, TestPlayer& p) {
             // Without its database entry the entity no longer counts as a monster, so being dead
             // with the right skill present is not enough.
             e.clearDatabaseEntry();
             e.setHealth(0);
             p.deadBodySkill = true;
         },
         true, false},
        {"a hidden monster (nothing to do with it)",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) { e.hiddenMarker = true; }, false, false},
        {"an invisible monster",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) { e.setReplicatedAlpha(0.0f); }, false, false},
        {"a culled model",
         [](ClientPickingTest& t, TestEntity& e, TestPlayer&) {
             t.camera.culledAt = Vector2(e.getPosition().x, e.getPosition().y);
         },
         false, false},
        {"a position behind the camera",
         [](ClientPickingTest& t, TestEntity& e, TestPlayer&) {
             t.camera.behindAt = Vector2(e.getPosition().x, e.getPosition().y);
         },
         false, false},
        {"no selection size",
         [](ClientPickingTest&, TestEntity& e, TestPlayer&) { e.selectSize = Vector2(); }, false, false},
        {"before the game has started",
         [](ClientPickingTest& t, TestEntity&, TestPlayer&) { t.client.gameStarted = false; }, false, false},
    };
    for (const auto& c : cases) {
        // Puts back what the cases change: mirrors, table, player index, camera, started flag, pet
        // setting and skip. A new case that touches something else needs its reset added here, or
        // it will affect the cases after it.
        owned.clear();
        link.table.assign(EntityClient::tableSize, nullptr);
        link.playerIndex = 3999;
        camera.culledAt = camera.behindAt = Vector2(-1.0f, -1.0f);
        client.gameStarted = true;
        gUserVarSystem->setVar("ui_canClickOnPets", "1");
        skip = nullptr;
        TestPlayer& player = addPlayer();
        TestEntity self;
        player.self = &self;
        // The box is centred on x 330, where the point below is, and reaches about 42 to either
        // side, so position is not the reason for a miss.
        TestEntity& entity = addMonster(7, alongScreenX(10.0f), Vector2(60.0f, 20.0f));
        c.arrange(*this, entity, player);
        EXPECT_EQ(picked(330.0f, 240.0f, skip, c.deadTargets), c.expectPicked ? 7 : -1) << c.name;
        // The player holds a pointer to self, which ends with this pass of the loop, so the player
        // goes first.
        client.player.reset();
    }
}

TEST_F(ClientPickingTest, TheMouseHighlightsWhatItPointsAtButNeverThePlayersOwnEntity)
{
    // Set up by hand because the fixture does not start these two; the end of the test takes them
    // down in reverse order.
    createVirtualKeys();
    setInputSystem(new InputSystem);
    TestPlayer& player = addPlayer();
    TestEntity self;
    player.self = &self;
    // The player's own mirror is nearer the mouse than the monster.
    addMonster(4, alongScreenX(0.0f), Vector2(60.0f, 0.0f));
    // Makes the mirror in slot 4 the player's own. The mouse at 325 is 5 from its centre and 25
    // from the monster's, inside both boxes, so distance alone would choose the wrong one.
    link.playerIndex = 4;
    addMonster(9, alongScreenX(30.0f), Vector2(60.0f, 0.0f));
    gInputSystem->setMousePositionFromWindow(325, 240);

    client.receive();
    // The highlight is refreshed by receive, and an inactive client leaves it empty even with a
    // monster under the mouse.
    EXPECT_EQ(client.highlightedEntity, -1) << "only while the client is active";
    client.active = true;
    client.receive();
    EXPECT_EQ(client.highlightedEntity, 9);
    EXPECT_EQ(client.getHighlightedEntity(), link.table[9]);

    gInputSystem->setMousePositionFromWindow(20, 20);
    client.receive();
    // Moving off the monster clears the highlight at the next receive; the old choice is not kept.
    EXPECT_EQ(client.highlightedEntity, -1);
    client.player.reset();
    destroyInputSystem();
    destroyVirtualKeys();
}

TEST_F(ClientPickingTest, TheNearestAttackableIsChosenByBoxCentreWithoutAContainmentTest)
{
    // The sizes are small so that no box reaches the points asked about, except for those placed
    // near the centre. The monsters' centres lie at x 420 and 170, the missile's at 350.
    addMonster(3, alongScreenX(100.0f), Vector2(10.0f, 0.0f));
    addMonster(5, alongScreenX(-150.0f), Vector2(10.0f, 0.0f));
    TestEntity& missile = add(8, alongScreenX(30.0f), Vector2(10.0f, 0.0f), "ProjMissile");
    missile.canAttack = true;
    addPlanet(9, alongScreenX(0.0f), Vector2(10.0f, 0.0f)); // not attackable
    // Without a box its rectangle's centre would be the screen's corner.
    addMonster(10, alongScreenX(0.0f), Vector2(0.0f, 0.0f));

    const auto nearest = [&](float x, float y, bool skipProjectiles) {
        const EntityClient* found = client.pickNearestAttackable(x, y, skipProjectiles);
        return found ? found->getEntityNumber() : -1;
    };
    // The missile is 30 away and wins until projectiles are skipped; then the monster at 100 beats
    // the one at 150. The planet is right at the point but can't be attacked.
    EXPECT_EQ(nearest(320.0f, 240.0f, false), 8);
    EXPECT_EQ(nearest(320.0f, 240.0f, true), 3);
    // The corner is where a monster without a box would wrongly win. Among the real boxes, 5 is
    // about 294 away and 3 about 484.
    EXPECT_EQ(nearest(0.0f, 0.0f, true), 5);
    EXPECT_EQ(nearest(620.0f, 470.0f, true), 3);
    client.gameStarted = false;
    EXPECT_EQ(nearest(320.0f, 240.0f, false), -1);
}

} // namespace
