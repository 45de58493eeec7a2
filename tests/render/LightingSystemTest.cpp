// The client's light list and its colour answers: the limits and which
// light a full list gives up, the pause, the star smoothing, the falloffs,
// negative and planet lights, the brightness limit, the sphere colours, the
// visibility factor and the settings entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "app/client/AppRenderHooks.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "render/LightingSystem.h"
#include "render/RenderHooks.h"
#include "rules/GameEnums.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"

namespace lightingtest {

// Drives a LightingSystem with hand-set answers in place of a running game and checks the light
// list and the colours computed from it. The tests put lights in through addLight() or
// addEntityLight(), then read the list back with getLight() or ask for the colour at a point. The
// lighting keeps a pointer to the hooks, so a field changed between two calls counts from the next
// call on. The limits, the pause and the star smoothing act when a light is added, so the tests
// set them first. The settings tests use a second fixture with a real database and no hooks.
class TestHooks : public RenderHooks {
  public:
    bool isGamePaused() override { return paused; }
    Position getPlayerPosition() override { return player; }
    bool isLineOfSightOn() override { return lineOfSight; }
    float getVisibility(const Position&, bool deep) override
    {
        // Remembers the flag of the latest call, so that a test can check which kind of grid the
        // lighting asked about.
        askedDeep = deep;
        return visibility;
    }
    // Ignores the cell, so one value stands for the whole map.
    float getExploredAmount(int, int, int, bool) override { return explored; }

    // While this is true, addLight() and clearLights() do nothing unless their last argument
    // forces them.
    bool paused = false;
    // The player stands at the origin of level 0, so a light at (x, 0) is exactly x away. The
    // tests of a full list rely on this.
    Position player{0, Vector2(0.0f, 0.0f)};
    // Off by default: the visibility factor is then 1, and the colour tests see their lights
    // undarkened.
    bool lineOfSight = false;
    float visibility = 1.0f;
    float explored = 0.0f;
    bool askedDeep = false;
};

// An entity mirror whose light the test sets as a snapshot would.
class LitEntity : public EntityClient {
  public:
    // Sets place, offset and type only. Colour and radius come from setLight() and the intensity
    // from lightFade, both set by the test.
    LitEntity(const Position& at, const Vector2& offset, LightType type)
    {
        setPosition(at);
        lightOffset = offset;
        lightType = type;
    }
};

// Level 0 unless stated. The suns here are placed on level -1, which stands for no level.
Position at(float x, float y, int level = 0) { return Position(level, Vector2(x, y)); }

// Compares red, green and blue but not alpha. The tolerance of 1e-4 absorbs float rounding in sums
// and products.
void expectColor(const Color& actual, const Color& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
}

class LightingSystemTest : public ::testing::Test {
  protected:
    // Gives each test the same hooks, room and falloff, so that expected colours can be worked out
    // by hand.
    void SetUp() override
    {
        lighting.setHooks(&hooks);
        // Enough for the tests that are not about limits. Those that need a full list set a
        // smaller number themselves.
        lighting.setMaxLights(16);
        // Radius as given, full colour within it, nothing beyond twice it.
        lighting.settings.linearFalloff = true;
        // With these two multipliers a light of radius 10 is full up to 10 * 1 = 10 and gone at 10
        // * 2 = 20.
        lighting.settings.falloffMinMultiplier = 1.0f;
        lighting.settings.falloffMaxMultiplier = 2.0f;
    }

    LogCapture log;
    TestHooks hooks;
    // Declared after the hooks it points to, so it is destroyed before them.
    LightingSystem lighting;
};

TEST_F(LightingSystemTest, AFullListReplacesTheLightFarthestFromThePlayerOnlyForANearerOne)
{
    // Two ordinary slots. The lights at 10 and 20 fill them, so the next two additions each have
    // to win a slot or be dropped.
    lighting.setMaxLights(2);
    lighting.addLight(at(10, 0), Color(1, 0, 0), 1.0f, LightTypeNormal, false);
    lighting.addLight(at(20, 0), Color(0, 1, 0), 1.0f, LightTypeNormal, false);
    // Nearer the player than both: takes the farther one's slot.
    lighting.addLight(at(5, 0), Color(0, 0, 1), 1.0f, LightTypeNormal, false);
    // Farther than both: dropped.
    lighting.addLight(at(30, 0), Color(1, 1, 1), 1.0f, LightTypeNormal, false);

    ASSERT_EQ(lighting.getLightCount(), 2);
    // The replacement is made in place: slot 0 keeps the light at 10, and slot 1, which held the
    // light at 20, now holds the one at 5.
    EXPECT_EQ(lighting.getLight(0).position.x, 10.0f);
    EXPECT_EQ(lighting.getLight(1).position.x, 5.0f);
    // The colour is checked as well, to show that the whole light was exchanged and not just its
    // position.
    EXPECT_EQ(lighting.getLight(1).color, Color(0, 0, 1));
}

TEST_F(LightingSystemTest, ASunIsNeverReplacedAndLightsEveryDistanceAndLevel)
{
    lighting.setMaxLights(0); // two special slots
    // A sun is taken with radius 0, because its reach does not depend on a radius.
    lighting.addLight(at(0, 0, -1), Color(0.3f, 0.2f, 0.1f), 0.0f, LightTypeSun, false);
    lighting.addLight(at(0, 0, -1), Color(0.1f, 0.1f, 0.1f), 0.0f, LightTypeSun, false);
    // Both may take the farthest light, but not a sun's.
    lighting.addLight(at(1, 1), Color(1, 1, 1), 50.0f, LightTypeStar, false);
    // Both lights sit almost on the player and have a large radius, so distance alone would let
    // them win. They fail because the slots belong to suns.
    lighting.addLight(at(1, 1), Color(1, 1, 1), 50.0f, LightTypePlayer, false);

    ASSERT_EQ(lighting.getLightCount(), 2);
    EXPECT_EQ(lighting.getLight(0).type, LightTypeSun);
    EXPECT_EQ(lighting.getLight(1).type, LightTypeSun);
    // The three points are near, thousands of units away and on another level. Each gets the plain
    // sum of both suns: 0.3 + 0.1 = 0.4, 0.2 + 0.1 = 0.3 and 0.1 + 0.1 = 0.2.
    for (const Position& point : {at(0, 0), at(5000, -3000), at(2, 2, 7)})
        expectColor(lighting.getColorAtPosition(point), Color(0.4f, 0.3f, 0.2f), "sun light");
}

TEST_F(LightingSystemTest, AStarIsSmoothedIntoThreeLights)
{
    lighting.settings.starLightSmoothingDistance = 10.0f;
    // Each outer light takes a quarter of the colour and the middle one the remaining half, so the
    // three together are as bright as the star: for red 0.4 + 0.2 + 0.2 = 0.8.
    lighting.settings.starLightSmoothingMult = 0.25f;
    lighting.addLight(at(50, 50), Color(0.8f, 0.4f, 0.2f), 5.0f, LightTypeStar, false);

    ASSERT_EQ(lighting.getLightCount(), 3);
    const struct {
        // One offset serves x, y and z alike, so the three lights lie on a diagonal through the
        // star: (40, 40, -10), (50, 50, 0) and (60, 60, 10).
        float offset;
        Color color;
    } expected[] = {
        {0.0f, Color(0.4f, 0.2f, 0.1f)},
        {-10.0f, Color(0.2f, 0.1f, 0.05f)},
        {10.0f, Color(0.2f, 0.1f, 0.05f)},
    };
    // The order matters to this check: the middle light comes first, then the negative offset,
    // then the positive one.
    for (int i = 0; i < 3; ++i) {
        const Light& light = lighting.getLight(i);
        EXPECT_EQ(light.type, LightTypeStar);
        EXPECT_FLOAT_EQ(light.position.x, 50.0f + expected[i].offset) << i;
        EXPECT_FLOAT_EQ(light.position.y, 50.0f + expected[i].offset) << i;
        EXPECT_FLOAT_EQ(light.position.z, expected[i].offset) << i;
        expectColor(light.color, expected[i].color, "smoothed star");
    }
}

TEST_F(LightingSystemTest, FalloffsByDistance)
{
    // For radius 10 the linear share at 15 is (20 - 15) / (20 - 10) = 0.5. The other falloff gives
    // 10 / 20 = 0.5 at 20 and still 10 / 100 = 0.1 at 100.
    const struct {
        bool linear;
        float distance;
        float share;
    } cases[] = {
        // Linear: full within the radius, fading to nothing at twice it.
        {true, 0.0f, 1.0f},
        {true, 9.9f, 1.0f},
        {true, 15.0f, 0.5f},
        {true, 20.0f, 0.0f},
        {true, 40.0f, 0.0f},
        // Otherwise radius / distance beyond the radius, without an end.
        {false, 5.0f, 1.0f},
        {false, 20.0f, 0.5f},
        {false, 100.0f, 0.1f},
    };
    for (const auto& c : cases) {
        lighting.settings.linearFalloff = c.linear;
        // Without this, the lights of earlier cases would add to the colour and the share would be
        // wrong.
        lighting.clearLights(false);
        lighting.addLight(at(0, 0), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
        const Color color = lighting.getColorAtPosition(at(c.distance, 0));
        // The light is white, so any one channel is the share itself.
        EXPECT_NEAR(color.g, c.share, 1e-5f) << (c.linear ? "linear at " : "inverse at ") << c.distance;
    }
}

TEST_F(LightingSystemTest, ColourSums)
{
    // First case: 0.5 - 0.3 = 0.2, while 0.2 - 0.3 and 0.1 - 0.3 stop at 0. Second case: the sums
    // 2.0, 1.0 and 0.5 are divided by the largest, giving 1, 0.5 and 0.25, so the ratios between
    // channels survive.
    const struct {
        const char* what;
        Color normal;
        Color negative; // black: none
        Color sun;
        Color expected;
    } cases[] = {
        {"a negative light darkens, and no channel goes below 0", Color(0.5f, 0.2f, 0.1f),
         Color(0.3f, 0.3f, 0.3f), Color(), Color(0.2f, 0.0f, 0.0f)},
        {"a sum past 1 keeps its hue", Color(1.5f, 0.5f, 0.0f), Color(), Color(0.5f, 0.5f, 0.5f),
         Color(1.0f, 0.5f, 0.25f)},
        {"a sum within 1 stays", Color(0.2f, 0.3f, 0.4f), Color(), Color(0.1f, 0.1f, 0.1f),
         Color(0.3f, 0.4f, 0.5f)},
    };
    for (const auto& c : cases) {
        lighting.clearLights(false);
        lighting.addLight(at(0, 0), c.normal, 10.0f, LightTypeNormal, false);
        // A black light that is not a sun is refused by addLight(), which is how a case leaves out
        // its negative light.
        lighting.addLight(at(0, 0), c.negative, 10.0f, LightTypeNegative, false);
        lighting.addLight(at(0, 0, -1), c.sun, 0.0f, LightTypeSun, false);
        // The point is 1 away from lights of radius 10, so falloff plays no part in the sums.
        expectColor(lighting.getColorAtPosition(at(1, 0)), c.expected, c.what);
    }
}

TEST_F(LightingSystemTest, APlanetIsLitOnlyOnTheSideItsStarFaces)
{
    // The star stands along +y from the planet, and that direction decides which side of the
    // planet is lit.
    lighting.addLight(at(0, 100), Color(1, 1, 1), 1.0f, LightTypeStar, false);
    lighting.addLight(at(0, 0), Color(0.4f, 0.4f, 0.4f), 50.0f, LightTypePlanet, false);
    // Only the planet reaches these points (the star's radius is 1).
    expectColor(lighting.getColorAtPosition(at(0, 10)), Color(0.4f, 0.4f, 0.4f), "facing the star");
    // Straight away from the star the cosine is -1. It counts as 0, so the planet adds nothing
    // here and does not darken.
    expectColor(lighting.getColorAtPosition(at(0, -10)), Color(), "away from the star");
    // The direction from the planet to (10, 10) makes 45 degrees with the one to the star. The
    // share is the cosine, about 0.707, so 0.4 becomes about 0.283.
    expectColor(lighting.getColorAtPosition(at(10, 10)), Color(0.4f, 0.4f, 0.4f) * std::sqrt(0.5f),
                "at 45 degrees");
}

TEST_F(LightingSystemTest, WithANormalOnlyTheLitSideTakesLight)
{
    // The light is 5 away with radius 10, so the point gets the full 0.5 and only the normal can
    // lower it.
    lighting.addLight(at(0, 5), Color(0.5f, 0.5f, 0.5f), 10.0f, LightTypeNormal, false);
    const struct {
        Vector3 normal;
        float share;
    } cases[] = {
        {Vector3(0, 1, 0), 1.0f},
        {Vector3(0, -1, 0), 0.0f},
        {Vector3(1, 0, 0), 0.0f},
    };
    // The share is the cosine between the normal and the direction to the light: 1 when facing it,
    // 0 at a right angle, and also 0 when facing away, where the cosine is negative.
    for (const auto& c : cases) {
        const Color color = lighting.getColorAtPositionWithNormal(at(0, 0), c.normal);
        EXPECT_NEAR(color.r, 0.5f * c.share, 1e-5f) << c.normal.x << " " << c.normal.y;
    }
}

TEST_F(LightingSystemTest, WhilePausedOnlyForcedCallersChangeTheList)
{
    lighting.addLight(at(0, 0), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
    // Set after the first light is in, so there is something in the list for the refused calls to
    // leave alone.
    hooks.paused = true;
    lighting.clearLights(false);
    lighting.addLight(at(5, 0), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
    EXPECT_EQ(lighting.getLightCount(), 1);
    // The last argument forces the change, and the list is emptied even though the pause still
    // holds.
    lighting.clearLights(true);
    EXPECT_EQ(lighting.getLightCount(), 0);
    lighting.addLight(at(5, 0), Color(1, 1, 1), 10.0f, LightTypeNormal, true);
    EXPECT_EQ(lighting.getLightCount(), 1);
}

TEST_F(LightingSystemTest, LightsWithoutRadiusOrColourAreIgnored)
{
    // Each of these three calls breaks one condition: a zero radius, a negative radius and a black
    // colour.
    lighting.addLight(at(0, 0), Color(1, 1, 1), 0.0f, LightTypeNormal, false);
    lighting.addLight(at(0, 0), Color(1, 1, 1), -2.0f, LightTypeNormal, false);
    lighting.addLight(at(0, 0), Color(0, 0, 0), 10.0f, LightTypeNormal, false);
    EXPECT_EQ(lighting.getLightCount(), 0);
    // A sun needs neither.
    lighting.addLight(at(0, 0, -1), Color(0, 0, 0), 0.0f, LightTypeSun, false);
    // The black sun takes a slot although it adds no light.
    EXPECT_EQ(lighting.getLightCount(), 1);
}

TEST_F(LightingSystemTest, TheRadiusMultiplierScalesLightsWithALevel)
{
    // Set before the lights are added, since the radius read back from the list is already the
    // scaled one.
    lighting.lightRadiusMultiplier = 2.0f;
    lighting.addLight(at(0, 0), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
    lighting.addLight(at(0, 0, -1), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
    // The light on level 0 gets 10 * 2 = 20. The one on level -1 keeps its 10.
    EXPECT_FLOAT_EQ(lighting.getLight(0).radius, 20.0f);
    EXPECT_FLOAT_EQ(lighting.getLight(1).radius, 10.0f);
}

TEST_F(LightingSystemTest, MaxLightsOutsideItsRangeIsClampedWithALogLine)
{
    const struct {
        int asked;
        int taken;
    } cases[] = {{-5, 0}, {1000000, LightingSystem::maxLightsLimit}, {3, 3}};
    for (const auto& c : cases) {
        // Cleared for each case, so a line from an earlier clamp is not counted again.
        log.clear();
        lighting.setMaxLights(c.asked);
        EXPECT_EQ(lighting.getOrdinaryLimit(), c.taken) << c.asked;
        // The special limit follows the clamped number, not the one asked for: asking for -5 gives
        // 0 ordinary slots and 2 special ones.
        EXPECT_EQ(lighting.getSpecialLimit(), c.taken + 2) << c.asked;
        // A value that was changed is reported in one line naming the variable. A value in range
        // is taken silently.
        EXPECT_EQ(log.countContaining("r_maxLights"), c.asked == c.taken ? 0 : 1) << c.asked;
    }
}

TEST_F(LightingSystemTest, LoweringMaxLightsWhilePausedDropsTheSurplusAtOnce)
{
    lighting.setMaxLights(4);
    for (int i = 0; i < 4; ++i)
        lighting.addLight(at(static_cast<float>(i), 0), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
    // The ordinary slots are full, so the two suns go into the two special ones, which makes six
    // lights.
    lighting.addLight(at(0, 0, -1), Color(0.1f, 0.1f, 0.1f), 0.0f, LightTypeSun, false);
    lighting.addLight(at(0, 0, -1), Color(0.1f, 0.1f, 0.1f), 0.0f, LightTypeSun, false);
    ASSERT_EQ(lighting.getLightCount(), 6);
    // Keeps a copy of all six, so that restoring after the limit was lowered has a surplus to deal
    // with.
    lighting.saveLights();
    // A paused client does not refill its list, so setMaxLights() itself has to cut it.
    hooks.paused = true;

    lighting.setMaxLights(1);
    // One ordinary slot and two special ones leave 3 of the 6 lights.
    EXPECT_EQ(lighting.getLightCount(), 3);
    lighting.restoreLights();
    // The saved copy must be cut too, or restoring it would bring back more lights than the new
    // limit allows.
    EXPECT_EQ(lighting.getLightCount(), 3);
    // The kept lights still answer.
    EXPECT_GT(lighting.getColorAtPosition(at(0, 0)).r, 0.0f);
}

TEST_F(LightingSystemTest, APlayerLightThatReplacesAnotherStillLights)
{
    lighting.setMaxLights(1); // one ordinary slot, three in all
    lighting.addLight(at(40, 0), Color(0.2f, 0, 0), 1.0f, LightTypeNormal, false);
    lighting.addLight(at(0, 0, -1), Color(0, 0, 0), 0.0f, LightTypeSun, false);
    // The ordinary slot is taken, so this light goes into the last special one and the list is
    // full at three.
    lighting.addLight(at(30, 0), Color(0, 0.2f, 0), 1.0f, LightTypePlayer, false);
    ASSERT_EQ(lighting.getLightCount(), 3);
    // The list is full: this one takes the farthest slot (the light at 40).
    lighting.addLight(at(0, 0), Color(0, 0, 0.5f), 5.0f, LightTypePlayer, false);

    // The replacement keeps the count at three. No stored light carries the player type, so such a
    // light is put into the list under another one.
    ASSERT_EQ(lighting.getLightCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(lighting.getLight(i).type, LightTypePlayer) << i;
    // At (1, 0) the new light of radius 5 is full, and the one at 30 with radius 1 does not reach.
    // At (30, 0) it is the other way round, since radius 5 ends at 10.
    expectColor(lighting.getColorAtPosition(at(1, 0)), Color(0, 0, 0.5f), "the player's light");
    expectColor(lighting.getColorAtPosition(at(30, 0)), Color(0, 0.2f, 0), "the first player light");
}

TEST_F(LightingSystemTest, AnEntityLightSitsAtItsOffsetScaledByItsIntensity)
{
    LitEntity entity(at(10, 10), Vector2(2, -1), LightTypeNegative);
    entity.setLight(Color(0.8f, 0.6f, 0.4f), 7.0f);
    // Intensity scales the colour but not the radius: 0.8 * 0.5 = 0.4, while the radius stays 7.
    entity.lightFade = 0.5f;
    lighting.addEntityLight(&entity, false);
    // A null entity adds nothing, so the count below stays at 1.
    lighting.addEntityLight(nullptr, false);

    ASSERT_EQ(lighting.getLightCount(), 1);
    const Light& light = lighting.getLight(0);
    // The entity's place plus its offset: 10 + 2 = 12 and 10 - 1 = 9.
    EXPECT_FLOAT_EQ(light.position.x, 12.0f);
    EXPECT_FLOAT_EQ(light.position.y, 9.0f);
    EXPECT_EQ(light.type, LightTypeNegative);
    EXPECT_FLOAT_EQ(light.radius, 7.0f);
    expectColor(light.color, Color(0.4f, 0.3f, 0.2f), "entity light");
}

TEST_F(LightingSystemTest, SphereColours3D)
{
    // With these values a light of 0.4 gives 0.4 * 0.25 = 0.1 to each side and another 0.4 * 1 to
    // the side it shines on.
    lighting.settings.directSphereColorMult = 1.0f;
    lighting.settings.ambientSphereColorMult = 0.25f;
    const Vector3 forward(1, 0, 0), side(0, 1, 0), up(0, 0, 1);
    Color colors[6];

    // A light out to +side lights that side directly, every side a little.
    lighting.addLight(at(0, 20), Color(0.4f, 0.4f, 0.4f), 30.0f, LightTypeNormal, false);
    lighting.getSphereColors3D(Position3(at(0, 0)), forward, side, up, colors);
    // Colour 1 is the +side one, with 0.1 + 0.4 = 0.5. The light is 20 away with radius 30, so
    // there is no falloff.
    const float expected[6] = {0.1f, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(colors[i].r, expected[i], 1e-5f) << "side light, colour " << i;

    // One at the entity's own place counts as ahead of it.
    lighting.clearLights(false);
    lighting.addLight(at(0, 0), Color(0.4f, 0.4f, 0.4f), 30.0f, LightTypeNormal, false);
    lighting.getSphereColors3D(Position3(at(0, 0)), forward, side, up, colors);
    // A light at distance 0 has no direction of its own. Taken as ahead, it gives colour 2 the
    // direct part and leaves colour 3 with 0.1.
    EXPECT_NEAR(colors[2].r, 0.5f, 1e-5f);
    EXPECT_NEAR(colors[3].r, 0.1f, 1e-5f);

    // A sun lights every side alike.
    lighting.clearLights(false);
    // Neither multiplier applies to a sun. If they did, a side would get 0.3 * 0.25 or more than
    // 0.3.
    lighting.addLight(at(0, 0, -1), Color(0.3f, 0.3f, 0.3f), 0.0f, LightTypeSun, false);
    lighting.getSphereColors3D(Position3(at(0, 0)), forward, side, up, colors);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(colors[i].r, 0.3f, 1e-5f) << "sun, colour " << i;
}

TEST_F(LightingSystemTest, SphereColours2DTakeTopAndBottomFromTheSides)
{
    lighting.settings.directSphereColorMult = 1.0f;
    lighting.settings.ambientSphereColorMult = 0.25f;
    lighting.settings.topSphereColorMult = 0.5f;
    lighting.settings.bottomSphereColorMult = 0.5f;
    Color colors[6];

    // Facing +x: -side is -y, so a light at +y lights colour 1.
    lighting.addLight(at(0, 20), Color(0.4f, 0.4f, 0.4f), 30.0f, LightTypeNormal, false);
    // The facing vector has length 3 on purpose: the sides come out the same as for a vector of
    // length 1.
    lighting.getSphereColors2D(Position3(at(0, 0)), Vector3(3, 0, 0), colors);
    // The four sides match the 3D case and sum to 0.8. The top value, 0.4, is half of that, and
    // the bottom value, 0.2, is half of the top.
    const float expected[6] = {0.1f, 0.5f, 0.1f, 0.1f, 0.4f, 0.2f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(colors[i].r, expected[i], 1e-5f) << "colour " << i;
}

TEST_F(LightingSystemTest, VisibilityFactor)
{
    // The third case gives (0.4 + 1) / 2 = 0.7. An explored amount of 0.4 is too little for that,
    // so the fourth keeps its plain 0.4. The first two set a low visibility that must not show in
    // the result.
    const struct {
        bool lineOfSight;
        int level;
        float visibility;
        float explored;
        float factor;
    } cases[] = {
        {false, 0, 0.2f, 0.0f, 1.0f}, // no line of sight
        {true, -1, 0.2f, 0.0f, 1.0f}, // no level
        {true, 0, 0.4f, 0.6f, 0.7f},  // explored: halfway to 1
        {true, 0, 0.4f, 0.4f, 0.4f},
        {true, 0, 1.0f, 0.9f, 1.0f},
    };
    for (const auto& c : cases) {
        hooks.lineOfSight = c.lineOfSight;
        hooks.visibility = c.visibility;
        hooks.explored = c.explored;
        EXPECT_FLOAT_EQ(lighting.getVisibilityFactor(at(3, 3, c.level)), c.factor)
            << c.lineOfSight << " " << c.level << " " << c.visibility << " " << c.explored;
    }
    // The deep-shadow grids are the ones asked.
    EXPECT_TRUE(hooks.askedDeep);

    // The program's answers without a client game: nothing is hidden.
    AppRenderHooks program;
    lighting.setHooks(&program);
    EXPECT_EQ(lighting.getVisibilityFactor(at(3, 3)), 1.0f);
}

TEST_F(LightingSystemTest, VisibilityDarkensTheColour)
{
    // Nothing is explored here, so the factor is the plain 0.5, and it halves a sun's colour like
    // any other.
    hooks.lineOfSight = true;
    hooks.visibility = 0.5f;
    lighting.addLight(at(0, 0, -1), Color(0.8f, 0.4f, 0.2f), 0.0f, LightTypeSun, false);
    expectColor(lighting.getColorAtPosition(at(1, 1)), Color(0.4f, 0.2f, 0.1f), "half visible");
}

// A separate fixture because these tests need a running database. It sets no falloff of its own,
// so the settings are the ones the lighting starts with or reads.
class LightingSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Database | TestSystem::Log, fixturePack("database/basic")));
        // The pack's own complaints are not this test's.
        engine.log().clear();
    }
    // Feeds text to the database as if it were a file and finishes the load. It has to run before
    // readSettings(), which looks up the entry.
    void parse(const char* text)
    {
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
        gDatabase->finishLoading();
    }

    TestEngine engine;
    LightingSystem lighting;
};

TEST_F(LightingSettingsTest, EveryKeyIsRead)
{
    // The eight numbers all differ, so a key read into the wrong field would show.
    parse(R"(
LightingSystem
{
    Type                        Info
    linearFalloff               1
    falloffMinMultiplier        2
    falloffMaxMultiplier        3
    TopSphereColorMult          0.1
    BottomSphereColorMult       0.2
    AmbientSphereColorMult      0.3
    DirectSphereColorMult       0.4
    StarLightSmoothingDistance  5
    StarLightSmoothingMult      0.6
}
)");
    lighting.readSettings();
    const LightingSystem::Settings& s = lighting.settings;
    EXPECT_TRUE(s.linearFalloff);
    // Pairs with the expected list by index, so both must keep the same order.
    const float read[] = {s.falloffMinMultiplier,   s.falloffMaxMultiplier,       s.topSphereColorMult,
                          s.bottomSphereColorMult,  s.ambientSphereColorMult,     s.directSphereColorMult,
                          s.starLightSmoothingDistance, s.starLightSmoothingMult};
    const float expected[] = {2.0f, 3.0f, 0.1f, 0.2f, 0.3f, 0.4f, 5.0f, 0.6f};
    for (size_t i = 0; i < std::size(read); ++i)
        EXPECT_FLOAT_EQ(read[i], expected[i]) << i;
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(LightingSettingsTest, AMissingEntryLogsOnceAndLeavesEveryLightButTheSunDark)
{
    lighting.readSettings();
    EXPECT_EQ(engine.log().countContaining("LightingSystem database entry not found!\n"), 1);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 1);

    // This fixture's SetUp() sets no limit, so the test makes room itself.
    lighting.setMaxLights(4);
    lighting.addLight(at(0, 0), Color(1, 1, 1), 10.0f, LightTypeNormal, false);
    lighting.addLight(at(0, 0), Color(1, 1, 1), 10.0f, LightTypeStar, false);
    // Both lights are black even at their own centre, so it is not a matter of distance.
    for (const Position& point : {at(0, 0), at(5, 0)})
        expectColor(lighting.getColorAtPosition(point), Color(), "without settings");
    lighting.addLight(at(0, 0, -1), Color(0.2f, 0.2f, 0.2f), 0.0f, LightTypeSun, false);
    // The sun does not use the falloff settings, so it still gives its whole colour.
    expectColor(lighting.getColorAtPosition(at(5, 0)), Color(0.2f, 0.2f, 0.2f), "the sun");
}

} // namespace lightingtest
