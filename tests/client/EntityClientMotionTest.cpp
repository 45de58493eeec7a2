// A mirror between snapshots: it glides to the server's new place and
// arrives when the next snapshot is due (or jumps when the step is too big),
// turns, spins and banks, runs its timer down, plays its gate animation,
// fades in and ages its floating texts; and a snapshot with a place that is
// not finite is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "../support/RecordingRenderHooks.h"
#include "../support/ScopedValue.h"
#include "client/entities/EntityClient.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "platform/Engine.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace entity_motion_test {

namespace {

struct TestEntity : EntityClient {
    void setReplicatedAlpha(float value) { alpha = value; }
};

class MotionHost : public EntityClientHost {
  public:
    MotionHost() { setEntityClientHost(this); }
    ~MotionHost() override { setEntityClientHost(nullptr); }
    float getSnapshotInterval() override { return interval; }
    bool isGamePaused() override { return paused; }
    float interval = 0.25f;
    bool paused = false;
};

Position at(float x, float y = 10.0f)
{
    return Position(0, Vector2(x, y));
}

class EntityMotionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            engine.start(TestSystem::Rules | TestSystem::Models | TestSystem::UserVars, shippedPack()));
    }

    TestEngine engine;
    MotionHost host;
};

} // namespace

TEST_F(EntityMotionTest, AMirrorGlidesToTheNewPlaceAndArrivesWhenTheNextSnapshotIsDue)
{
    ScopedValue<float> tile(gGameRules->tileSize, 4.0f);
    struct Step {
        float dt;
        float x; // expected after the step
    };
    struct Case {
        const char* what;
        float interval;
        float target; // x of the second snapshot; the first put the mirror at 10
        bool twice;   // the second snapshot's place comes again
        float speed;
        Step steps[2];
    };
    const Case cases[] = {
        {"3 units in a quarter second", 0.25f, 13.0f, false, 12.0f, {{0.1f, 11.2f}, {0.15f, 13.0f}}},
        {"5 units is more than a tile", 0.25f, 15.0f, false, 0.0f, {{0.0f, 15.0f}, {0.1f, 15.0f}}},
        {"the same place twice", 0.25f, 13.0f, true, 0.0f, {{0.01f, 13.0f}, {0.1f, 13.0f}}},
        {"equal snapshot clocks count as a second", 1.0f, 13.0f, false, 3.0f, {{0.5f, 11.5f}, {0.5f, 13.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.interval = c.interval;
        EntityClient entity;
        entity.setMoveTarget(at(10.0f));
        entity.snapToServerState();
        ASSERT_FLOAT_EQ(entity.getPosition().x, 10.0f);
        entity.setMoveTarget(at(c.target));
        if (c.twice)
            entity.setMoveTarget(at(c.target));
        else
            EXPECT_FLOAT_EQ(entity.glideSpeed, c.speed);
        for (const Step& step : c.steps) {
            entity.updateGlide(step.dt, false);
            EXPECT_NEAR(entity.getPosition().x, step.x, 1e-4f) << "after " << step.dt;
            EXPECT_FLOAT_EQ(entity.getPosition().y, 10.0f);
        }
        EXPECT_FALSE(entity.isMoving);
    }

    // A snapshot that comes before the mirror arrived puts it where the
    // last one said first: the shortfall never carries into the next glide.
    host.interval = 0.25f;
    EntityClient late;
    late.setMoveTarget(at(10.0f));
    late.snapToServerState();
    late.setMoveTarget(at(12.0f));
    late.updateGlide(0.1f, false);
    late.setMoveTarget(at(14.0f));
    EXPECT_FLOAT_EQ(late.getPosition().x, 12.0f);
    late.updateGlide(0.25f, false);
    EXPECT_FLOAT_EQ(late.getPosition().x, 14.0f);
}

TEST_F(EntityMotionTest, ShipsTurnSpinAndBankWithinTheirLimits)
{
    ScopedValue<float> rollMax(gGameRules->shipRollMax, 30.0f);
    ScopedValue<float> rollSpeed(gGameRules->shipRollSpeed, 60.0f);
    ScopedValue<float> maxSpeed(gGameRules->maxSpeed, 10.0f);
    ScopedValue<float> turn(gGameRules->clientTurnSpeed, 90.0f);
    ScopedValue<float> fast(gGameRules->clientFastTurnSpeed, 360.0f);
    ScopedValue<float> threshold(gGameRules->clientTurnSpeedThreshold, 45.0f);
    ScopedValue<uint32_t> frameMs(gFrameClock.elapsed, 100u);

    struct Case {
        const char* what;
        float yaw, direction, roll, yawSpin, glideSpeed;
        uint32_t ms;
        float dt;
        int frames;
        float expectYaw, expectRoll;
    };
    const Case cases[] = {
        {"a spin wraps past 360 and never banks", 350.0f, 90.0f, 0.0f, 30.0f, 10.0f, 100, 1.0f, 1, 20.0f,
         0.0f},
        {"yaw to grow banks negative", 0.0f, 30.0f, 0.0f, 0.0f, 10.0f, 100, 0.01f, 1, 0.9f, -6.0f},
        {"held at the limit", 0.0f, 40.0f, 0.0f, 0.0f, 10.0f, 100, 0.01f, 20, 18.0f, -30.0f},
        {"yaw to shrink banks positive", 30.0f, 0.0f, 0.0f, 0.0f, 10.0f, 100, 0.01f, 1, 29.1f, 6.0f},
        {"slow: the limit is halved", 0.0f, 40.0f, 0.0f, 0.0f, 2.0f, 1000, 0.01f, 2, 1.8f, -15.0f},
        {"slow: a quarter of the rate", 0.0f, 40.0f, 0.0f, 0.0f, 2.0f, 200, 0.01f, 1, 0.9f, -3.0f},
        {"level again when the turn is done", 40.0f, 40.0f, 10.0f, 0.0f, 10.0f, 200, 0.01f, 1, 40.0f, 7.0f},
        {"level from the other side", 40.0f, 40.0f, -1.0f, 0.0f, 10.0f, 200, 0.01f, 1, 40.0f, 0.0f},
        {"at the threshold the fast speed", 0.0f, 45.0f, 0.0f, 0.0f, 0.0f, 0, 0.1f, 1, 36.0f, 0.0f},
        {"below it the normal one", 0.0f, 44.0f, 0.0f, 0.0f, 0.0f, 0, 0.1f, 1, 9.0f, 0.0f},
        {"the shorter way across 0", 350.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0, 0.1f, 1, 359.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gFrameClock.elapsed = c.ms;
        EntityClient entity;
        entity.turnSpeed = 1.0f;
        entity.yaw = c.yaw;
        entity.roll = c.roll;
        entity.yawSpin = c.yawSpin;
        entity.glideSpeed = c.glideSpeed;
        entity.setServerDirection(c.direction);
        for (int i = 0; i < c.frames; ++i)
            entity.updateOrientation(c.dt, false);
        EXPECT_NEAR(entity.yaw, c.expectYaw, 1e-3f);
        EXPECT_NEAR(entity.roll, c.expectRoll, 1e-3f);
        EXPECT_TRUE(entity.hasOrientationOverride);
    }

    // Snapping takes the target angles; nothing turns without a speed.
    EntityClient ship;
    ship.turnSpeed = 1.0f;
    ship.roll = 12.0f;
    ship.setServerDirection(75.0f);
    ship.updateOrientation(0.0f, true);
    EXPECT_FLOAT_EQ(ship.yaw, 75.0f);
    EXPECT_FLOAT_EQ(ship.roll, 0.0f);
    EntityClient rock;
    rock.setServerDirection(75.0f);
    rock.updateOrientation(1.0f, false);
    EXPECT_FALSE(rock.hasOrientationOverride) << "drawn with its facing";
}

TEST_F(EntityMotionTest, TheFrameUpdateRunsTimersGatesFadesAndTexts)
{
    RecordingRenderHooks render;
    ScopedValue<float> lifetime(gGameRules->damageEventMaxTime, 2.0f);

    // The action timer: a dead entity's stops, a resurrection runs on.
    const struct {
        int type;
        bool dead;
        float left;
    } timers[] = {{1, false, 4.0f}, {1, true, 0.0f}, {TimedActionResurrecting, true, 4.0f}};
    for (const auto& t : timers) {
        TestEntity entity;
        entity.setMaxHealth(10);
        entity.setHealth(t.dead ? 0 : 10);
        ASSERT_TRUE(entity.startTimer(5.0f, t.type));
        entity.think(1.0f);
        EXPECT_FLOAT_EQ(entity.getTimerDuration() - entity.getTimerElapsed(), t.left)
            << t.type << " " << t.dead;
    }

    // A gate whose destination is unknown, on a level the player has not
    // found, idles.
    TestEntity gate;
    gate.isGate = true;
    gate.setPosition(Position(1, Vector2(5.0f, 5.0f)));
    gate.setModel("Gate/gate.mdl");
    ASSERT_NE(gate.getModel(), nullptr);
    gate.think(0.05f);
    EXPECT_EQ(gate.getCurrentAnimationName(), "idle");
    EXPECT_EQ(gate.getAnimationPriority(), 6);
    EXPECT_FALSE(gate.isGateActive());
    gate.gateDestination = Position(2, Vector2(1.0f, 1.0f));
    EXPECT_TRUE(gate.isGateActive()) << "a gate with a known destination";
    gate.gateType = GateTypeJumpGate;
    EXPECT_FALSE(gate.isGateActive()) << "a jump gate needs its level discovered";

    // Fading in at two units a second up to the replicated alpha.
    TestEntity fading;
    fading.setReplicatedAlpha(0.7f);
    fading.think(0.25f);
    EXPECT_FLOAT_EQ(fading.getAlpha(), 0.5f);
    fading.think(0.25f);
    EXPECT_FLOAT_EQ(fading.getAlpha(), 0.7f);
    EXPECT_FALSE(fading.isFadingIn);
    EXPECT_FLOAT_EQ(fading.lightFade, 1.0f);

    // Texts expire from the front only: a younger one that would be past
    // its lifetime behind an older one still within it stays.
    TestEntity texts;
    texts.addDamageEvent("12");
    texts.addDamageEvent("34");
    texts.damageEvents.front().age = 1.0f;
    texts.damageEvents.back().age = 3.0f;
    texts.think(0.5f);
    EXPECT_EQ(texts.damageEvents.size(), 2u);
    texts.think(0.6f);
    EXPECT_TRUE(texts.damageEvents.empty());

    // The entity's light, unless it is hidden.
    render.clear();
    texts.think(0.1f);
    EXPECT_EQ(render.lights.size(), 1u);
    texts.setFlags(1u << EntityClient::flagHidden);
    render.clear();
    texts.think(0.1f);
    EXPECT_TRUE(render.lights.empty());
}

TEST_F(EntityMotionTest, ASnapshotWithAPlaceThatIsNotFiniteIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        Position position;
        Position previous;
        bool taken;
    } cases[] = {
        {"finite", at(3.0f), at(2.0f), true},
        {"position x NaN", Position(0, Vector2(nan, 1.0f)), at(2.0f), false},
        {"position y infinite", Position(0, Vector2(1.0f, inf)), at(2.0f), false},
        {"previous NaN", at(3.0f), Position(0, Vector2(1.0f, nan)), false},
    };
    for (const auto& c : cases) {
        PackedData data;
        data.writeInt(-1, 32); // no entry
        data.writeUnsigned(0, 32);
        data.writeBool(true);
        data.writeInt(-1, 32); // covenant
        writePosition(data, c.position, true, true);
        writePosition(data, c.previous, true, true);
        data.writeInt(-1, 13); // attached to
        data.writeInt(-1, 32);
        writeColor(data, Color(), true);
        data.writeFloat(0.0f);
        data.writeInt(0, 32); // light type
        writeVector2(data, Vector2(), true);
        data.writeInt(-1, 32); // model
        data.writeInt(10, 32); // health
        data.writeInt(10, 32);
        data.writeInt(-1, 32); // animation
        data.writeUnsigned(0, 2);
        data.writeInt(0, 32);
        data.writeFloat(0.0f); // direction
        data.writeFloat(1.0f); // scale
        data.writeFloat(1.0f); // alpha
        data.writeBitArray(BitArray());
        data.writeBool(false);
        data.writeObjectStart(0);
        data.writeObjectEnd();
        data.resetPosition();
        EntityClient entity;
        EXPECT_EQ(entity.readState(data), c.taken) << c.what;
    }
}

} // namespace entity_motion_test
