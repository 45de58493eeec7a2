// The shared entity base: angles, health, state bits, model setting, and the
// animation rules (end modes, priorities, speed matching, frame events) at
// the server's fixed 50 ms step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "assets/Animation.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "shared/entities/EntityBase.h"

#include "../support/AssetTestSystems.h"
#include "../support/RulesTestSystems.h"

namespace {

// At the 20 fps of every test animation, one step advances the time by exactly one frame (0.05 *
// 20 = 1), so step counts below can be read as frame counts.
const float Step = 0.05f;

// One animation event as the entity saw it.
using Seen = std::tuple<int, int, int>; // animation, kind, frame

// A kind that loads its model straight from the resource manager, keeps
// the events it receives, and answers the speed statistics it is given.
class TestEntity : public EntityBase {
  public:
    // Counting the loads lets a test tell a real reload from a setModel call that found the model
    // already set.
    void loadModel(const String& path, ResourceHandle& out) override
    {
        ++loads;
        gResourceSystem->requestResource(path, out);
    }
    // Events are kept in arrival order and compared as whole lists, so both a wrong order and a
    // surplus event fail a test. The start and end events carry frame -1 in the expected lists.
    void onAnimationEvent(int animation, int kind, int frame) override
    {
        events.emplace_back(animation, kind, frame);
    }
    // Any other statistic answers 0. The speed matching cases show that 0 means no speed is given,
    // and the animation then keeps its own rate.
    int getStat(CharacterStat stat) const override
    {
        if (stat == StatAttackSpeed)
            return attackSpeed;
        if (stat == StatSkillSpeed)
            return skillSpeed;
        return 0;
    }
    float getMoveSpeed() const override { return moveSpeed; }

    // Writes the inherited fields directly, with no capping, so a test can build states such as
    // 150 health with a maximum of 100.
    void setHealthValues(int max, int current)
    {
        maxHealth = max;
        health = current;
    }

    int loads = 0;
    int attackSpeed = 0;
    int skillSpeed = 0;
    float moveSpeed = 0.0f;
    // Grows until a test clears it; tests clear it just before the update they examine, so that
    // earlier starts and frames stay out of the comparison.
    std::vector<Seen> events;
};

// Animation indexes of the test model, in file order.
enum { Idle = 0, Attack = 1, Walk = 2, Spin = 3, Cast = 4 };

const char* const TestModel = "type 2d\nanimations {\n"
                              "idle { baseTexture i frames 4 directions 1 fps 20 }\n"
                              "attack { baseTexture a frames 10 directions 1 fps 20 }\n"
                              "walk { baseTexture w frames 10 directions 1 fps 20 }\n"
                              "spin { baseTexture s frames 4 directions 1 fps 20 }\n"
                              "cast { baseTexture c frames 10 directions 1 fps 20 }\n"
                              "}\n";

class EntityBaseTest : public ::testing::Test {
  protected:
    // Both files hold the same text, so a switch between them differs in name alone and the
    // animation indexes stay valid in either model. The engine must be started first because the
    // files go under its root folder.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Models));
        writeFile("Models/test.mdl", TestModel);
        writeFile("Models/other.mdl", TestModel);
    }

    void TearDown() override { engine.stop(); }

    // Creates the missing folders first, since an output stream does not create them. Binary mode
    // keeps the line ends as written on every platform, and the stream is flushed and closed when
    // it leaves scope, before a model is requested.
    void writeFile(const String& name, const String& text)
    {
        std::filesystem::path path = (engine.root() + "/data/" + name).c_str();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text.c_str();
    }

    // An entity on the test model, its idle already running.
    void setUpEntity(TestEntity& entity)
    {
        // A zero-length update starts the idle without moving its time. The events this causes are
        // dropped at the end, so a test sees just what it triggers itself. A failed ASSERT here
        // leaves this helper but not the calling test, which goes on to its own checks.
        entity.setModel("test.mdl");
        ASSERT_NE(entity.getModel(), nullptr);
        entity.think(0.0f);
        ASSERT_EQ(entity.getCurrentAnimation(), Idle);
        entity.events.clear();
    }

    LogCapture log;
    TestEngine engine;
};

// Needs no engine, because none of these values depends on a model or on the rules.
TEST(EntityBaseValuesTest, AnglesHealthAndStateBits)
{
    // Stored angles lie above -180 and up to and including 180, which is why -180 becomes 180.
    // Reversing adds half a turn before the angle is brought into range: 10 + 180 = 190, stored as
    // -170.
    struct DirectionCase {
        float degrees;
        bool reverse;
        float stored;
    };
    for (DirectionCase c : {DirectionCase{540.0f, false, 180.0f}, DirectionCase{-190.0f, false, 170.0f},
                            DirectionCase{-180.0f, false, 180.0f}, DirectionCase{720.0f, false, 0.0f},
                            DirectionCase{10.0f, true, -170.0f}}) {
        TestEntity entity;
        entity.setDirection(c.degrees, c.reverse);
        EXPECT_FLOAT_EQ(entity.getDirection(), c.stored) << c.degrees << (c.reverse ? " reversed" : "");
    }

    // Without a maximum an entity is neither dead nor alive, whatever its health, so code must not
    // treat isDead as the opposite of isAlive. With a maximum, zero health is dead.
    struct HealthCase {
        const char* what;
        int max, health;
        bool dead, alive;
    };
    for (HealthCase c :
         {HealthCase{"no maximum, no health", 0, 0, false, false},
          HealthCase{"no maximum, some health", 0, 50, false, false},
          HealthCase{"no maximum, negative health", 0, -5, false, false},
          HealthCase{"at zero", 10, 0, true, false}, HealthCase{"healthy", 10, 3, false, true}}) {
        TestEntity entity;
        entity.setHealthValues(c.max, c.health);
        EXPECT_EQ(entity.isDead(), c.dead) << c.what;
        EXPECT_EQ(entity.isAlive(), c.alive) << c.what;
        EXPECT_EQ(entity.isCorpse(), c.dead) << c.what;
    }

    // Health that already exceeds the maximum is left alone in both directions, so the -10 does
    // not bring 150 down to 140.
    TestEntity over;
    over.setHealthValues(100, 150);
    over.addHealth(10);
    EXPECT_EQ(over.getHealth(), 150) << "above the maximum nothing is added";
    over.addHealth(-10);
    EXPECT_EQ(over.getHealth(), 150) << "nor taken";
    TestEntity under;
    under.setHealthValues(100, 90);
    // A plain 90 + 2147483647 would overflow a signed int, so the sum has to be limited before or
    // without being formed in that type.
    under.addHealth(2147483647);
    EXPECT_EQ(under.getHealth(), 100) << "capped, without wrapping";
    // Lowering the maximum pulls the health down with it, from 100 to 40.
    EXPECT_EQ(under.setMaxHealth(40), 40);
    EXPECT_EQ(under.getHealth(), 40);

    TestEntity bits;
    // Bit 27 does not respond to the single-bit setter, neither to setting nor to clearing; it
    // changes when the whole mask is written. Other bits, such as 3, can be set singly.
    bits.setStateBits(0x5);
    bits.setStateBit(27, true);
    EXPECT_EQ(bits.getStateBits(), 0x5u);
    bits.setStateBits(1u << 27);
    bits.setStateBit(27, false);
    EXPECT_EQ(bits.getStateBits(), 1u << 27);
    bits.setStateBit(3, true);
    EXPECT_TRUE(bits.isStateBitSet(3));
    // Bit 40 lies outside the 32-bit mask and must be ignored, because shifting a 32-bit value
    // that far is undefined and could touch another bit.
    bits.setStateBit(40, true);
    EXPECT_EQ(bits.getStateBits(), (1u << 27) | (1u << 3));
}

TEST(EntityBaseRulesTest, DistanceReachAndFacing)
{
    LogCapture log;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules, fixturePack("rules/pack")));
    // The distances below are written for a grid size of 1, so the test stops at once if the rule
    // pack gives another.
    ASSERT_FLOAT_EQ(gGameRules->gridSize, 1.0f);

    TestEntity self, other;
    self.setPosition(Position(0, Vector2(10.0f, 10.0f)));
    self.setRadius(0.25f);
    other.setRadius(0.5f);
    // The edge distance is the centre distance less both radii: 12.70 - 10 - 0.25 - 0.5 = 1.95,
    // still in reach, while exactly 2.0 is out. Overlapping entities give a negative distance,
    // -0.75 at the same spot.
    struct ReachCase {
        float x;
        bool inReach;
        float edgeDistance;
    };
    for (ReachCase c : {ReachCase{11.0f, true, 0.25f}, ReachCase{12.70f, true, 1.95f},
                        ReachCase{12.75f, false, 2.0f}, ReachCase{10.0f, true, -0.75f}}) {
        other.setPosition(Position(0, Vector2(c.x, 10.0f)));
        EXPECT_FLOAT_EQ(self.getDistanceTo(&other, true), c.edgeDistance) << c.x;
        EXPECT_EQ(self.isInReach(&other, nullptr), c.inReach) << c.x;
    }
    // A missing target is out of reach and gets a huge distance, so a comparison with a range
    // fails without a separate null test.
    EXPECT_FALSE(self.isInReach(nullptr, nullptr));
    EXPECT_EQ(self.getDistanceTo(nullptr, false), 1e10f);

    // The target lies straight along positive y, which is 90 degrees. Facing away gives 90 + 180 =
    // 270, stored as -90.
    other.setPosition(Position(0, Vector2(10.0f, 14.0f)));
    self.faceTowards(other.getPosition(), false);
    EXPECT_FLOAT_EQ(self.getDirection(), 90.0f);
    self.faceTowards(other.getPosition(), true);
    EXPECT_FLOAT_EQ(self.getDirection(), -90.0f);

    // Instant turns only where the rules allow them.
    gGameRules->canEverChangeDirectionInstantly = false;
    // The direction stays at -90 from the reversed turn above, so the refusal shows; once the rule
    // allows it, the same call turns to 90.
    self.faceEntity(&other, false);
    EXPECT_FLOAT_EQ(self.getDirection(), -90.0f);
    gGameRules->canEverChangeDirectionInstantly = true;
    self.faceEntity(&other, false);
    EXPECT_FLOAT_EQ(self.getDirection(), 90.0f);
    // There is no direction from a point to itself, so the call changes nothing, even with the
    // reverse flag set.
    self.faceEntity(&self, true);
    EXPECT_FLOAT_EQ(self.getDirection(), 90.0f);

    TestEntity solid;
    solid.setSolidType("gate");
    EXPECT_EQ(solid.getSolidType(), SolidTypeGate);
    // isSolidFor takes a mask with one bit per solid type, not the type value itself, hence the
    // shift.
    EXPECT_TRUE(solid.isSolidFor(1 << SolidTypeGate));
    solid.setSolidType("");
    EXPECT_EQ(solid.getSolidType(), SolidTypeNormal);
    // The log comparison is exact, so earlier errors have to go first. The single expected line
    // shows that "Gate" was accepted despite its capital, while "Bogus" was reported and left the
    // type at normal.
    log.clear();
    solid.setSolidType("Gate");
    solid.setSolidType("Bogus");
    EXPECT_EQ(solid.getSolidType(), SolidTypeNormal);
    EXPECT_EQ(log.texts(LogErrorLevel), (std::vector<String>{"Unknown SolidType name Bogus\n"}));
}

TEST_F(EntityBaseTest, ModelNameDifferingOnlyInCaseDoesNotReload)
{
    TestEntity entity;
    // A name without the folder gets "Models/" in front, so the short and the long form compare as
    // the same model. The first spelling stays stored when a later call differs from it in case.
    entity.setModel("test.mdl");
    EXPECT_EQ(entity.getModelName(), "Models/test.mdl");
    ResourceHandle first = entity.getModelHandle();
    entity.setModel("TEST.MDL");
    entity.setModel("Models/Test.mdl");
    EXPECT_EQ(entity.loads, 1);
    EXPECT_EQ(entity.getModelHandle(), first);
    EXPECT_EQ(entity.getModelName(), "Models/test.mdl");

    entity.setModel("other.mdl");
    EXPECT_EQ(entity.loads, 2);
    EXPECT_EQ(entity.getModelName(), "Models/other.mdl");
}

TEST_F(EntityBaseTest, ModelChangeEndsTheAnimationAndResetsExtents)
{
    TestEntity entity;
    // The extents are zero until a model is set. The test model states none, and after setting it
    // both come out as 64.
    EXPECT_EQ(entity.getModelExtentX(), 0.0f);
    setUpEntity(entity);
    entity.playAnimation(Attack, 9, AnimationEndStop, false, false);
    entity.think(Step);
    entity.events.clear();

    entity.setModel("other.mdl");
    // The running attack is reported as ended, but no idle starts inside setModel; that waits for
    // a later update. The previous animation is cleared too, because its index referred to the old
    // model.
    EXPECT_EQ(entity.events, (std::vector<Seen>{{Attack, AnimationEventEnded, -1}}));
    EXPECT_EQ(entity.getModelExtentX(), 64.0f);
    EXPECT_EQ(entity.getModelExtentY(), 64.0f);
    EXPECT_EQ(entity.getCurrentAnimation(), -1);
    EXPECT_EQ(entity.getPreviousAnimation(), -1);
    EXPECT_FALSE(entity.isAnimationPlaying("attack"));
}

TEST_F(EntityBaseTest, StoppingAnimationCompletesAfterItsLength)
{
    TestEntity entity;
    setUpEntity(entity);
    // Playing by name gives the same result as playing by index; the start count is read
    // afterwards, so the later increase of one belongs to the idle alone.
    ASSERT_TRUE(entity.playAnimation("attack", 9, AnimationEndStop, false, false));
    int starts = entity.getAnimationStartCount();

    // 10 frames at 20 fps: nine updates of 50 ms leave it running.
    for (int i = 0; i < 9; ++i) {
        entity.think(Step);
        ASSERT_EQ(entity.getCurrentAnimation(), Attack) << "update " << i;
        ASSERT_FALSE(entity.isAnimationCompleted());
    }
    // Frame 9 was already reported by the ninth update, so it must be cleared here to leave just
    // what the tenth one delivers.
    entity.events.clear();
    entity.think(Step);
    EXPECT_TRUE(entity.isAnimationCompleted());
    EXPECT_TRUE(entity.hasAnimationEnded(Attack));
    EXPECT_EQ(entity.getCurrentAnimation(), Idle);
    EXPECT_EQ(entity.getAnimationStartCount(), starts + 1);
    EXPECT_EQ(entity.getPreviousAnimation(), Attack);
    // The time is kept just under the frame count, 9.99 rather than 10, so cutting it to a whole
    // number still gives the last valid frame, 9.
    EXPECT_FLOAT_EQ(entity.getPreviousAnimationTime(), 9.99f);
    // The end of the old animation comes before the start of the new one, and the idle begins and
    // reports its frame 0 within the same update.
    EXPECT_EQ(entity.events, (std::vector<Seen>{{Attack, AnimationEventEnded, -1},
                                                {Idle, AnimationEventStarted, -1},
                                                {Idle, AnimationEventFrame, 0}}));

    entity.think(Step);
    EXPECT_FALSE(entity.isAnimationCompleted()) << "completed only in the update it ended";
    EXPECT_EQ(entity.getCurrentAnimation(), Idle);
}

TEST_F(EntityBaseTest, FramesSkippedOnTheWayToTheEndAreStillReported)
{
    TestEntity entity;
    setUpEntity(entity);
    entity.playAnimation(Attack, 9, AnimationEndStop, false, false);
    entity.think(Step * 7); // frame 7
    entity.events.clear();
    // The time would reach 7 + 5 = 12, two frames past the end. Frames 8 and 9 are made up for,
    // but the surplus is not carried into the idle, which reports frame 0 and no more.
    entity.think(Step * 5); // past the end in one update
    EXPECT_EQ(entity.events, (std::vector<Seen>{{Attack, AnimationEventFrame, 8},
                                                {Attack, AnimationEventFrame, 9},
                                                {Attack, AnimationEventEnded, -1},
                                                {Idle, AnimationEventStarted, -1},
                                                {Idle, AnimationEventFrame, 0}}));
}

TEST_F(EntityBaseTest, HoldingAnimationStaysOnItsLastFrame)
{
    TestEntity entity;
    setUpEntity(entity);
    entity.playAnimation(Attack, 12, AnimationEndHold, false, false);
    // The tenth update takes the time from 9 to 10, where holding limits it to 9.99. The animation
    // counts as completed yet stays current, so no idle takes over, and further updates leave the
    // time where it is.
    for (int i = 0; i < 10; ++i)
        entity.think(Step);
    EXPECT_TRUE(entity.isAnimationCompleted());
    EXPECT_TRUE(entity.isHoldingLastFrame());
    EXPECT_EQ(entity.getCurrentAnimation(), Attack);
    EXPECT_FLOAT_EQ(entity.getAnimationTime(), 9.99f);
    entity.events.clear();
    entity.think(Step);
    EXPECT_EQ(entity.getCurrentAnimation(), Attack);
    EXPECT_FLOAT_EQ(entity.getAnimationTime(), 9.99f);
}

TEST_F(EntityBaseTest, LoopPastAWholeCycleDeliversOldCycleBeforeNew)
{
    // Frame time is seconds * 20, wrapped at 4. First case: 2 + 3 = 5, wrapped to 1, giving frames
    // 3, 0, 1. Third case: 1 + 11 = 12, wrapped to 0; the rest of the old cycle and the new part
    // are reported, while the whole cycles between them are left out.
    struct Case {
        const char* what;
        float before; // seconds into the 4-frame spin before the long update
        float step;
        std::vector<int> frames;
        float time;
    };
    // 4 frames at 20 fps: one cycle is 0.2 s.
    for (const Case& c : {Case{"wraps behind the old time", 0.10f, 0.15f, {3, 0, 1}, 1.0f},
                          Case{"wraps past the old time", 0.05f, 0.25f, {2, 3, 0, 1, 2}, 2.0f},
                          Case{"wraps several times", 0.05f, 0.55f, {2, 3, 0}, 0.0f}}) {
        TestEntity entity;
        setUpEntity(entity);
        entity.playAnimation(Spin, 9, AnimationEndLoop, false, false);
        // Delivers frame 0 before the measured update; otherwise it would turn up at the head of
        // the expected frames.
        entity.think(0.0f);
        if (c.before > 0.0f)
            entity.think(c.before);
        entity.events.clear();
        entity.think(c.step);
        std::vector<Seen> expected;
        for (int frame : c.frames)
            expected.emplace_back(Spin, AnimationEventFrame, frame);
        EXPECT_EQ(entity.events, expected) << c.what;
        EXPECT_NEAR(entity.getAnimationTime(), c.time, 1e-4f) << c.what;
        // For a loop, completion marks an update in which a cycle ended, not that the animation
        // has stopped.
        EXPECT_TRUE(entity.isAnimationCompleted()) << c.what;
        EXPECT_EQ(entity.getCurrentAnimation(), Spin) << c.what;
    }
}

TEST_F(EntityBaseTest, PriorityRules)
{
    // The stored priority is what the entity holds after the request. It may change even when
    // nothing starts, because a repeated request for the running animation can raise it.
    struct Case {
        const char* what;
        int running;  // priority of the running attack (-1: only the idle runs)
        int index;    // requested animation
        int priority; // requested priority
        bool force, interrupt;
        bool started;
        int storedPriority;
    };
    for (const Case& c : {
             // In the plain cases a request needs a strictly higher priority. Interrupting lifts
             // that for a running 9 but not for 7 or 8; the case with 6 starts because 9 is higher
             // anyway. Force starts the animation and may lower the priority, here from 9 to 5.
             Case{"higher replaces", 5, Cast, 9, false, false, true, 9},
             Case{"equal is refused", 9, Cast, 9, false, false, false, 9},
             Case{"lower is refused", 9, Cast, 5, false, false, false, 9},
             Case{"force replaces", 9, Cast, 5, true, false, true, 5},
             Case{"interrupt replaces an action", 9, Cast, 9, false, true, true, 9},
             Case{"interrupt spares forced idle", 6, Cast, 9, false, true, true, 9},
             Case{"interrupt spares activity idle", 7, Cast, 7, false, true, false, 7},
             Case{"interrupt spares walking", 8, Cast, 5, false, true, false, 8},
             Case{"priority 1 always replaces", 12, Cast, 1, false, false, true, 1},
             Case{"14 yields to anything", 14, Cast, 2, false, false, true, 2},
             Case{"same animation raises the priority", 5, Attack, 9, false, false, false, 9},
             Case{"same animation does not lower it", 9, Attack, 5, false, false, false, 9},
             Case{"same animation never takes priority 1", 5, Attack, 1, false, false, false, 5},
             Case{"same animation with force restarts", 9, Attack, 9, true, false, true, 9},
             Case{"over the idle", -1, Cast, 3, false, false, true, 3},
             Case{"missing animation", 5, 17, 9, false, false, false, 5},
         }) {
        TestEntity entity;
        setUpEntity(entity);
        if (c.running >= 0) {
            ASSERT_TRUE(entity.playAnimation(Attack, c.running, AnimationEndLoop, false, true)) << c.what;
            // Two frames of progress set a kept animation, at time 2, apart from a restarted one,
            // at time 0.
            entity.think(Step * 2);
        }
        int current = entity.getCurrentAnimation();
        float time = entity.getAnimationTime();
        int starts = entity.getAnimationStartCount();

        // The result says whether an animation was started. It is false when the request just
        // updates the one already running, so it cannot be read as "the animation is playing".
        EXPECT_EQ(entity.playAnimation(c.index, c.priority, AnimationEndStop, c.force, c.interrupt),
                  c.started)
            << c.what;
        EXPECT_EQ(entity.getAnimationPriority(), c.storedPriority) << c.what;
        if (c.started) {
            EXPECT_EQ(entity.getCurrentAnimation(), c.index) << c.what;
            EXPECT_EQ(entity.getAnimationTime(), 0.0f) << c.what;
            EXPECT_EQ(entity.getAnimationStartCount(), starts + 1) << c.what;
        } else {
            EXPECT_EQ(entity.getCurrentAnimation(), current) << c.what;
            EXPECT_EQ(entity.getAnimationTime(), time) << c.what << ": keeps running";
            EXPECT_EQ(entity.getAnimationStartCount(), starts) << c.what;
        }
    }
}

TEST_F(EntityBaseTest, SameAnimationByNameOnlyReplacesEndMode)
{
    TestEntity entity;
    setUpEntity(entity);
    entity.playAnimation("attack", 9, AnimationEndLoop, false, false);
    entity.think(Step);
    // Names match without regard to case. The call answers false since nothing restarts, yet the
    // end mode and the priority are both taken over, and the time stays at 1.
    EXPECT_FALSE(entity.playAnimation("ATTACK", 10, AnimationEndHold, false, false));
    EXPECT_EQ(entity.getAnimationEndMode(), AnimationEndHold);
    EXPECT_EQ(entity.getAnimationPriority(), 10);
    EXPECT_FLOAT_EQ(entity.getAnimationTime(), 1.0f);
    // Force does not help when the name finds no animation.
    EXPECT_FALSE(entity.playAnimation("", 20, AnimationEndLoop, true, false));
    EXPECT_FALSE(entity.playAnimation("nothing", 20, AnimationEndLoop, true, false));

    // The idle takes over inside the call, without waiting for an update, and runs at priority 2,
    // so a request at 3 is enough to replace it.
    entity.stopAnimation("Attack");
    EXPECT_EQ(entity.getCurrentAnimation(), Idle);
    EXPECT_EQ(entity.getPreviousAnimation(), Attack);
    EXPECT_EQ(entity.getAnimationPriority(), 2);
}

TEST_F(EntityBaseTest, SpeedMatching)
{
    ModelResource* model = nullptr;
    {
        TestEntity probe;
        probe.setModel("test.mdl");
        model = probe.getModel();
        ASSERT_NE(model, nullptr);
        // The flags are set on the shared model resource, not on the probe, so the entities
        // created below with the same model name play with them.
        model->getAnimation(Attack)->matchAttackSpeed = true;
        model->getAnimation(Cast)->matchSkillSpeed = true;
        model->getAnimation(Walk)->matchMoveSpeed = true;
    }
    // The attack and skill speeds are durations in milliseconds, so a larger value plays slower.
    // Ten frames in 250 ms is 10 / 0.25 = 40 fps and moves 2 frames per step; ten frames in 2000
    // ms is 5 fps and moves 0.25.
    struct Case {
        const char* what;
        int index;
        int attackSpeed, skillSpeed;
        float moveSpeed;
        float fps;
        float timeAfterStep;
    };
    // Walk moves 0 per frame in this model, so it keeps its own pace.
    for (const Case& c : {Case{"attack in 250 ms", Attack, 250, 0, 0.0f, 40.0f, 2.0f},
                          Case{"attack without a speed", Attack, 0, 0, 0.0f, 20.0f, 1.0f},
                          Case{"attack ignores skill speed", Attack, 0, 1000, 0.0f, 20.0f, 1.0f},
                          Case{"skill in 2 s", Cast, 0, 2000, 0.0f, 5.0f, 0.25f},
                          Case{"walk without a natural speed", Walk, 0, 0, 3.0f, 20.0f, 1.0f}}) {
        TestEntity entity;
        // The speeds have to be in place before the animation is played, because the rate is
        // checked before the next update.
        entity.attackSpeed = c.attackSpeed;
        entity.skillSpeed = c.skillSpeed;
        entity.moveSpeed = c.moveSpeed;
        setUpEntity(entity);
        ASSERT_TRUE(entity.playAnimation(c.index, 9, AnimationEndLoop, false, false)) << c.what;
        EXPECT_FLOAT_EQ(entity.getFramesPerSecond(), c.fps) << c.what;
        entity.think(Step);
        EXPECT_FLOAT_EQ(entity.getAnimationTime(), c.timeAfterStep) << c.what;
    }
}

TEST_F(EntityBaseTest, FrozenAnimationDoesNotAdvance)
{
    TestEntity entity;
    setUpEntity(entity);
    entity.playAnimation(Attack, 9, AnimationEndLoop, false, false);
    entity.think(Step);
    // Freezing keeps the time at 1 through a further update, and the attack remains the animation
    // that poses the tags.
    entity.setAnimationFrozen(true);
    entity.think(Step);
    EXPECT_FLOAT_EQ(entity.getAnimationTime(), 1.0f);
    EXPECT_EQ(entity.getTagPoseAnimation(), Attack);
}

TEST_F(EntityBaseTest, SnapshotTimeFarPastTheEndReportsOnlyRealFrames)
{
    TestEntity entity;
    setUpEntity(entity);
    entity.playAnimation(Attack, 9, AnimationEndLoop, false, false);
    entity.think(Step);
    entity.events.clear();
    // Near 1e9 neighbouring floats are 64 apart, so adding one frame is lost and stepping frame by
    // frame would take far too long. The update must still bring the time back below 10 and report
    // no frame number the animation lacks.
    entity.setAnimationTime(1e9f);
    entity.think(Step);
    for (const Seen& seen : entity.events)
        EXPECT_LT(std::get<2>(seen), 10);
    EXPECT_LT(entity.getAnimationTime(), 10.0f);
}

TEST_F(EntityBaseTest, SurfacesAndSolidity)
{
    TestEntity entity;
    // All eight surfaces start visible. The indexes -1 and 8 lie just outside and must change
    // nothing, which comparing the whole array confirms.
    EXPECT_EQ(entity.getSurfaceVisibility(), BitArray(8, true));
    entity.setSurfaceVisible(3, false);
    entity.setSurfaceVisible(-1, false);
    entity.setSurfaceVisible(8, false);
    BitArray expected(8, true);
    expected[3] = false;
    EXPECT_EQ(entity.getSurfaceVisibility(), expected);

    EXPECT_TRUE(entity.isSolidFor(1 << SolidTypeNormal));
    EXPECT_FALSE(entity.isSolidFor(1 << SolidTypeGate));
    // With a model whose flag is set, passing false demands that the entity is also solid, while
    // passing true ignores solidity. Without a model the answer is no in either case that reaches
    // here.
    EXPECT_FALSE(entity.blocksSight(true)) << "no model";
    entity.setModel("test.mdl");
    EXPECT_FALSE(entity.blocksSight(false));
    entity.getModel()->blocksSight = true;
    EXPECT_TRUE(entity.blocksSight(false));
    entity.setSolid(false);
    EXPECT_FALSE(entity.blocksSight(false));
    EXPECT_TRUE(entity.blocksSight(true));
    // The flag belongs to the model resource and not to this entity, so it is put back for other
    // users of the model.
    entity.getModel()->blocksSight = false;
}

} // namespace
