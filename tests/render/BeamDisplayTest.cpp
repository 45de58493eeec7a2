// Beams and swipes on a real window (Xvfb): a beam between two world points
// lights the pixels between their projections, the same seed draws the same
// pixels twice, and a mirror's swipe event leaves a trail behind it as it
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "client/entities/EntityClient.h"
#include "core/EventSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/effects/EffectClientHooks.h"
#include "render/effects/EffectSystem.h"

#include "../support/AssetTestSystems.h"
#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/ShaderTestSystems.h"

namespace beam_display_test {

// Draws beams and swipes through OpenGL, reads the frame back as RGB bytes and measures where the
// light is. SetUp fills a small data folder, starts the engine on it and gives the EffectSystem a
// fixed random seed. projection() finds where a world point shows by drawing a particle there, so
// effects are compared with measured places, not calculated ones. frame() draws the present state
// without moving time; only update() does that. Projections must be taken before the effect under
// test starts, because projection() steps the system and expects a frame with nothing but its
// marker.
const int width = 640;
const int height = 480;

using Pixels = std::vector<uint8_t>;

// Three bytes a pixel, row after row. The sum runs from 0 for black to 765 for white, the scale of
// all thresholds here. x and y must lie inside the frame.
int brightness(const Pixels& rgb, int x, int y)
{
    const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
    return p[0] + p[1] + p[2];
}

struct Point {
    float x = 0.0f, y = 0.0f;
};

// The lit pixels of a frame: where they are, and their middle.
struct Lit {
    std::vector<Point> points;
    // With no points this returns (0, 0) instead of dividing by zero, so check that something is
    // lit before trusting the place.
    Point centre() const
    {
        Point c;
        for (const Point& p : points)
            c.x += p.x, c.y += p.y;
        if (!points.empty())
            c.x /= float(points.size()), c.y /= float(points.size());
        return c;
    }
};

Lit litPixels(const Pixels& rgb, int threshold)
{
    Lit lit;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (brightness(rgb, x, y) > threshold)
                lit.points.push_back({float(x), float(y)});
    return lit;
}

// t is how far along a-b the nearest point lies, clamped so that points beyond an end are measured
// to that end. With a (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, and the distance is 5.
// a and b must differ, or the division is by zero.
float distanceToSegment(Point p, Point a, Point b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The beam's ends are entities the fake client answers for.
class Hooks : public EffectHooks {
  public:
    bool isLocalPlayerEntry(const EntityClient*) override { return false; }
    // Knows one entity, number 7, which the beam test names as its source. Any other number, such
    // as the target -1, gives null.
    EntityClient* getClientEntity(int index) override { return index == 7 ? source : nullptr; }
    EntityClient* source = nullptr;
};

class BeamDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // A skip or failure here still runs TearDown, which is why TearDown checks renderer for
        // null.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {width, height};
        const std::filesystem::path pack = (engine.dataFolder()).c_str();
        std::filesystem::create_directories(pack / "Textures");
        std::filesystem::create_directories(pack / "Effects");
        std::filesystem::create_directories(pack / "Models");
        std::filesystem::copy_file((shippedPack() + "/Textures/White.tga").c_str(), pack / "Textures/White.tga");
        std::filesystem::copy((shippedPack() + "/Models/Ship").c_str(), pack / "Models/Ship",
                              std::filesystem::copy_options::recursive);
        // An age of 0.12 outlives the two 0.05 steps projection() takes before it draws, and is
        // over soon after.
        std::ofstream(pack / "Effects/dot.eff") << "spawnRate 0\nspawnCount 1\ntexture white.tga\nadditive\n"
                                                   "size 6\nmaxAge 0.12\n";
        // maxAge 0 keeps an active beam at full life, so its brightness does not depend on the
        // time stepped.
        std::ofstream(pack / "Effects/ray.bem") << "texture white.tga\nadditive\nsize 6\nnumSegments 6\n"
                                                   "minOffset 1\nmaxOffset 3\nendPointsFromEntity 1\nmaxAge 0\n";
        // updateTime equals the 0.05 step of the test, so the trail can grow by one segment a
        // step, and a maxAge of 1 leaves the oldest of them partly faded after 0.6 seconds.
        std::ofstream(pack / "Effects/trail.swp") << "texture white.tga\nadditive\nmaxAge 1\nupdateTime 0.05\n";
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Models | TestSystem::Random | TestSystem::Events |
                                 TestSystem::Log));
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        EffectSystem::registerFileProcessors();
        system = std::make_unique<EffectSystem>();
        system->setHooks(&hooks);
        setRandomSeed(0, 99);
    }
    void TearDown() override
    {
        // The effects go first, while the entities they belong to still exist. The queue is
        // emptied while the engine is still up, so that no surface of the last frame stays in it.
        system.reset();
        entities.clear();
        if (renderer)
            renderer->ownRenderQueue().clearRenderSurfaces();
        engine.stop();
        shaders.stop();
    }

    EntityClient& entity(int number, float x, float y)
    {
        // Entities are held by pointer, so a returned reference stays good when the vector grows.
        entities.push_back(std::make_unique<EntityClient>());
        EntityClient& e = *entities.back();
        e.setEntityNumber(number);
        e.setParticleAlpha(1.0f);
        e.setPosition(Position(-1, Vector2(x, y)));
        return e;
    }

    // The effects drawn over black through the fixed camera at the origin.
    Pixels frame()
    {
        Camera& camera = renderer->camera();
        renderer->interfaceSpace().setViewport(0.0f, 0.0f, float(width), float(height), true);
        camera.setCamera(Position(-1, Vector2()), Position3(-1, camera.defaultOffset), 1.0f, true);
        renderer->interfaceSpace().setClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        renderer->interfaceSpace().clearBuffers();
        glEnable(GL_TEXTURE_2D);
        RenderQueue& queue = renderer->ownRenderQueue();
        // Surfaces stay queued between frames, so they are cleared first. system->draw() then only
        // fills the queue; drawRenderSurfaces puts it on the screen.
        queue.clearRenderSurfaces();
        system->draw();
        queue.drawRenderSurfaces(true);
        return displaytest::readRgb(0, 0, width, height);
    }

    // Where a world point shows: the middle of a small particle drawn there.
    Point projection(float x, float y)
    {
        EntityClient& marker = entity(90, x, y);
        system->spawnEffect(&marker, "dot.eff", "", 1.0f);
        system->update(0.05f);
        system->update(0.05f);
        const Point at = litPixels(frame(), 300).centre();
        // Removes the marker, which is the last entity added. Its particle is then run out, up to
        // ten steps or 0.5 seconds, since its light would count as part of the next frame.
        entities.pop_back();
        for (int i = 0; i < 10 && !system->getEmitters().empty(); ++i)
            system->update(0.05f);
        EXPECT_TRUE(system->getEmitters().empty()) << "the marker is gone before the next frame";
        return at;
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    GraphicsRenderer* renderer = nullptr;
    Hooks hooks;
    std::vector<std::unique_ptr<EntityClient>> entities;
    std::unique_ptr<EffectSystem> system;
};

TEST_F(BeamDisplayTest, ABeamLightsThePixelsBetweenItsEndsAndItsSeedFixesThem)
{
    const Point a = projection(-200.0f, 60.0f);
    const Point b = projection(200.0f, -60.0f);
    // The ends must be far apart against the 12 pixel tolerance below, or any small blob would
    // pass as a beam.
    ASSERT_GT(std::hypot(b.x - a.x, b.y - a.y), 80.0f) << "ends apart on screen";

    EntityClient& source = entity(7, -200.0f, 60.0f);
    EntityClient& owner = entity(8, 0.0f, 0.0f);
    hooks.source = &source;
    owner.beamSourceEntity = 7;
    owner.beamTargetEntity = -1; // no target: the replicated place on the ground
    owner.beamTargetPosition = Position(-1, Vector2(200.0f, -60.0f));
    system->startBeam(&owner, "ray.bem", "");
    // One step lets the beam take its ends from the source entity and the target position before
    // it is drawn.
    system->update(0.05f);
    ASSERT_EQ(system->getBeams().size(), 1u);

    const Pixels first = frame();
    const Lit lit = litPixels(first, 150);
    ASSERT_GT(lit.points.size(), 100u) << "the beam shows";
    int far = 0;
    for (const Point& p : lit.points)
        far += distanceToSegment(p, a, b) > 12.0f;
    float minX = width, minY = height, maxX = 0, maxY = 0;
    for (const Point& p : lit.points)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    EXPECT_EQ(far, 0) << "nothing lit away from the segment " << a.x << "," << a.y << " " << b.x << "," << b.y
                      << " lit " << minX << ".." << maxX << " x " << minY << ".." << maxY << " n " << lit.points.size();
    // Along the whole segment, not just a part of it.
    for (float t = 0.1f; t < 0.95f; t += 0.2f) {
        // t takes 0.1, 0.3, 0.5, 0.7 and 0.9. The limit of 0.95 lies between steps, so rounding
        // cannot add or drop one.
        const Point along{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        const bool near = std::any_of(lit.points.begin(), lit.points.end(), [&](const Point& p) {
            return std::hypot(p.x - along.x, p.y - along.y) < 10.0f;
        });
        EXPECT_TRUE(near) << "lit near " << t << " of the way";
    }

    // No update comes between the two frames, so the beam keeps its seed and the pixels must be
    // equal byte for byte.
    const Pixels second = frame();
    EXPECT_EQ(first, second) << "the same seed draws the same strip";
    const Point c = lit.centre();
    // The crop is not clamped: the centre must lie at least 32 pixels inside the frame, as it does
    // for a beam whose ends mirror each other about the origin.
    goldenimage::expectMatches("beam_between_two_points",
                               goldenimage::Image{64, 64, displaytest::readRgb(int(c.x) - 32, int(c.y) - 32, 64, 64)});
}

// The model's swipe event reaches the effect system through the client's
// effect hooks; a name that is no equipment location means the entity's
// own tags.
TEST_F(BeamDisplayTest, AMirrorsSwipeEventLeavesATrailBehindItAsItMoves)
{
    // Where the ship starts and ends, before it draws anything.
    const Point start = projection(-150.0f, 0.0f);
    // 125 is where the last of the twelve moves below puts the ship: -150 + 25 * 11.
    const Point now = projection(125.0f, 0.0f);
    ASSERT_NE(EntityClient::registerClass(), nullptr);
    EffectClientHooks effectHooks;
    setClientEffectHooks(&effectHooks);
    EffectSystem* previous = gEffectSystem;
    // The event reaches the effects through globals, so this fixture's system stands in for the
    // time of the test. Both globals are put back before the checks on the picture.
    gEffectSystem = system.get();

    EntityClient& ship = entity(12, -150.0f, 0.0f);
    ship.setModel("Models/Ship/ship.mdl");
    ship.setScale(40.0f);
    // A running animation poses the tags.
    ASSERT_TRUE(ship.playAnimation("idle", 0, 0, true, false));
    std::istringstream in("startClientModelSwipe trail.swp Own exhaust_l exhaust_r");
    std::string word;
    in >> word;
    // The first word names the event; the rest become its string arguments in the order written.
    Event* event = gEventSystem->createEventByName(word.c_str());
    ASSERT_NE(event, nullptr);
    while (in >> word)
        event->writeString(word.c_str());
    ship.processEvent(event, true);
    ASSERT_EQ(system->getSwipes().size(), 1u);

    for (int i = 0; i < 12; ++i) {
        ship.setPosition(Position(-1, Vector2(-150.0f + 25.0f * float(i), 0.0f)));
        system->update(0.05f);
    }
    const Pixels shot = frame();
    // A low threshold, 60 of 765, so that the faded tail counts as lit too.
    const Lit lit = litPixels(shot, 60);
    gEffectSystem = previous;
    setClientEffectHooks(nullptr);

    ASSERT_GT(lit.points.size(), 100u) << "the trail shows";
    // The trail fades behind the ship: bright where it is, dim where it was.
    Lit bright, dim;
    for (const Point& p : lit.points) {
        const int level = brightness(shot, int(p.x), int(p.y));
        // Levels from 200 to 400 belong to neither group, which keeps the two centres clearly
        // apart.
        if (level > 400)
            bright.points.push_back(p);
        else if (level < 200)
            dim.points.push_back(p);
    }
    ASSERT_FALSE(bright.points.empty());
    ASSERT_FALSE(dim.points.empty());
    // From the dim end to the bright end is the way the ship went (the
    // trail hangs at the engines' height, above the ground line).
    const Point dimEnd = dim.centre(), brightEnd = bright.centre();
    const float wentX = now.x - start.x, wentY = now.y - start.y;
    const float trailX = brightEnd.x - dimEnd.x, trailY = brightEnd.y - dimEnd.y;
    // The cosine of the angle between the ship's way and the trail's: 1 is the same way, -1 the
    // opposite. Above 0.9 means within about 26 degrees. Both vectors are in pixels, so the
    // direction of the y axis does not matter.
    const float cosine = (wentX * trailX + wentY * trailY) / (std::hypot(wentX, wentY) * std::hypot(trailX, trailY));
    EXPECT_GT(cosine, 0.9f) << start.x << "," << start.y << " " << now.x << "," << now.y << " dim " << dimEnd.x
                            << "," << dimEnd.y << " bright " << brightEnd.x << "," << brightEnd.y;
    float minX = float(width), maxX = 0.0f;
    for (const Point& p : lit.points)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    // Asks for 60 percent of the way only, which leaves room for an old end faded below the
    // threshold.
    EXPECT_GT(maxX - minX, 0.6f * std::fabs(now.x - start.x)) << "from where it was to where it is";

    // The trail's middle, as stored.
    const Point middle = lit.centre();
    // Keeps the 64 pixel crop inside the frame: left ends up in 0 to 576, top in 0 to 416.
    const int left = std::clamp(int(middle.x) - 32, 0, width - 64);
    const int top = std::clamp(int(middle.y) - 32, 0, height - 64);
    goldenimage::Image crop{64, 64, {}};
    // Copies 64 rows of 64 * 3 = 192 bytes, stepping over the rest of each frame row.
    for (int y = top; y < top + 64; ++y)
        crop.rgb.insert(crop.rgb.end(), shot.begin() + (size_t(y) * width + size_t(left)) * 3,
                        shot.begin() + (size_t(y) * width + size_t(left) + 64) * 3);
    goldenimage::expectMatches("swipe_trail_middle", crop);
}

} // namespace beam_display_test
