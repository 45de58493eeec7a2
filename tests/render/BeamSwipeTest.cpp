// Beams and swipes on a fixed random seed and a fake clock: their files'
// keys and defaults, the beam's end points, segment count, life and jitter
// seed, the swipe's recording and fading, attached and particle trails,
// beams whose file is missing, and a steady state without allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "../support/AllocationCounter.h"
#include "../support/AssetTestSystems.h"
#include "assets/Animation.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "render/RenderQueueSeam.h"
#include "render/effects/BeamDefinition.h"
#include "render/effects/EffectSystem.h"
#include "render/effects/Flare.h"
#include "render/effects/SwipeDefinition.h"

namespace beam_swipe_test {

// Checks beams and swipes without a window, from the text of their files to what is handed to the
// render queue. The parser tests load definitions straight from strings. The live tests write a
// file, start a beam or swipe that names it, move time with update() in fixed steps and call
// draw(), which reports to a recording queue behind the Hooks. Nothing moves between updates, so
// life, seeds and segments can be checked step by step. The queue gathers until it is cleared, so
// a test clears it before counting a later draw. The last test reads the shipped files instead.
struct QueuedBeam {
    Position3 start{-1, Vector3()};
    Position3 end{-1, Vector3()};
    int segments;
    float middle, startWidth, endWidth, alpha;
    Color color;
    int seed;
};

class BeamQueue : public RenderQueueSeam {
  public:
    void addBeamRenderSurface(const Position3& start, const Position3& end, int segments, float middleWidth,
                              float, float, float startWidth, float endWidth, const ResourceHandle&,
                              const Color& color, float colorAlpha, int seed) override
    {
        // The counts go up even when keep is false. The copies are optional because a growing
        // vector would allocate, which the allocation test must not see.
        ++beamCount;
        if (keep)
            beams.push_back({start, end, segments, middleWidth, startWidth, endWidth, colorAlpha, color, seed});
    }
    void addSwipeRenderSurface(const ResourceHandle&, const Array<Line3d*>* lines, const Color&) override
    {
        ++swipeCount;
        // Only the pointer is kept, so it is good for as long as the swipe that owns the lines,
        // and a later swipe in the same draw replaces it.
        lastSwipe = lines;
    }
    void clear()
    {
        beams.clear();
        beamCount = swipeCount = 0;
        lastSwipe = nullptr;
    }
    std::vector<QueuedBeam> beams;
    int beamCount = 0;
    int swipeCount = 0;
    const Array<Line3d*>* lastSwipe = nullptr;
    bool keep = true;
};

class Hooks : public EffectHooks {
  public:
    bool isGamePaused() override { return false; }
    bool isLocalPlayerEntry(const EntityClient*) override { return false; }
    float getEffectsDetail() override { return 1.0f; }
    float getFrameSeconds() override { return 0.05f; }
    // A number not in the map gives null, which is how the tests make an entity unknown to the
    // client between two updates.
    EntityClient* getClientEntity(int index) override
    {
        auto found = clientEntities.find(index);
        return found == clientEntities.end() ? nullptr : found->second;
    }
    EntityClient* findAttachedEntity(const EntityClient* parent, int tagIndex) override
    {
        // One entity hangs at one tag index, whoever the parent is. Setting attached to null takes
        // it away while the tag stays known.
        return parent && tagIndex == attachedAt ? attached : nullptr;
    }
    float getWeatherIntensity() override { return 0.0f; }
    bool isFreezing() override { return false; }
    RenderQueueSeam* getRenderQueue() override { return &queue; }

    std::map<int, EntityClient*> clientEntities;
    EntityClient* attached = nullptr;
    int attachedAt = -1;
    BeamQueue queue;
};

float distance(const Position3& a, const Position3& b)
{
    return (b - a).length();
}

// ---- The files ----

class BeamFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log)); }

    // The caller owns the returned definition. The length leaves out the terminating zero, and the
    // name is what the parser's messages quote.
    static BeamDefinition* beam(const char* text)
    {
        return BeamDefinition::load("Effects/t.bem", reinterpret_cast<const unsigned char*>(text),
                                    static_cast<int>(std::strlen(text)));
    }
    static SwipeDefinition* swipe(const char* text)
    {
        return SwipeDefinition::load("Effects/t.swp", reinterpret_cast<const unsigned char*>(text),
                                     static_cast<int>(std::strlen(text)));
    }

    TestEngine engine;
};

TEST_F(BeamFilesTest, BeamKeysReadTheirValuesAndTheEndWidthsFallBackOnTheSize)
{
    // Every case parses into a new definition, so a key the text does not name shows its default.
    const struct {
        const char* text;
        std::function<void(const BeamDefinition&)> check;
    } cases[] = {
        {"",
         [](const BeamDefinition& d) {
             EXPECT_FLOAT_EQ(d.size, 1.0f);
             EXPECT_FLOAT_EQ(d.startSize, 1.0f);
             EXPECT_FLOAT_EQ(d.endSize, 1.0f);
             EXPECT_FLOAT_EQ(d.maxAge, 1.0f);
             EXPECT_FLOAT_EQ(d.alpha, 1.0f);
             EXPECT_FLOAT_EQ(d.length, 100.0f);
             EXPECT_FLOAT_EQ(d.changeTime, 0.1f);
             // Zero for both is a valid default: such a beam is drawn as a single segment.
             EXPECT_EQ(d.numSegments, 0);
             EXPECT_FLOAT_EQ(d.segmentLength, 0.0f);
             EXPECT_FLOAT_EQ(d.color.g, 1.0f);
             EXPECT_FALSE(d.endPointsFromEntity || d.additive || d.linked || d.fade);
             EXPECT_TRUE(d.shader.isEmpty()) << "no texture, no shader";
         }},
        {"size 4\n",
         [](const BeamDefinition& d) {
             // A width the file leaves out takes the size, 4 here, and not the 1 it has in an
             // empty file.
             EXPECT_FLOAT_EQ(d.startSize, 4.0f);
             EXPECT_FLOAT_EQ(d.endSize, 4.0f);
         }},
        {"size 4\nstartSize -1\nendSize 2\n",
         [](const BeamDefinition& d) {
             EXPECT_FLOAT_EQ(d.startSize, 4.0f) << "an explicit -1 is the size";
             EXPECT_FLOAT_EQ(d.endSize, 2.0f);
         }},
        {"startSize 3 size 5\n",
         [](const BeamDefinition& d) {
             // Both keys share a line and size comes last. startSize keeps its own 3, while
             // endSize, never named, takes the 5 that was read after it.
             EXPECT_FLOAT_EQ(d.startSize, 3.0f);
             EXPECT_FLOAT_EQ(d.endSize, 5.0f) << "settled after the whole file";
         }},
        {"startSize -1.5\n", [](const BeamDefinition& d) { EXPECT_FLOAT_EQ(d.startSize, -1.5f) << "only -1 exactly"; }},
        {"COLOR 0.5 0.25\nlinked fade\nadditive\nendPointsFromEntity 1\nrandomEndPoint 12\n",
         [](const BeamDefinition& d) {
             // The key is written in capitals and still found, and two flags may share a line.
             EXPECT_FLOAT_EQ(d.color.r, 0.5f);
             EXPECT_FLOAT_EQ(d.color.g, 0.25f);
             EXPECT_FLOAT_EQ(d.color.b, 0.0f) << "a value short of its line reads 0";
             EXPECT_TRUE(d.linked && d.fade && d.additive && d.endPointsFromEntity);
             EXPECT_FLOAT_EQ(d.randomEndPoint, 12.0f);
         }},
        {"numSegments 7 segmentLength 30 minOffset 1 maxOffset 3 changeTime 0.5 maxAge 2 length 40 alpha 0.5\n",
         [](const BeamDefinition& d) {
             // Eight keys on one line: each takes its own value and leaves the next key to be
             // read.
             EXPECT_EQ(d.numSegments, 7);
             EXPECT_FLOAT_EQ(d.segmentLength, 30.0f);
             EXPECT_FLOAT_EQ(d.minOffset, 1.0f);
             EXPECT_FLOAT_EQ(d.maxOffset, 3.0f);
             EXPECT_FLOAT_EQ(d.changeTime, 0.5f);
             EXPECT_FLOAT_EQ(d.maxAge, 2.0f);
             EXPECT_FLOAT_EQ(d.length, 40.0f);
             EXPECT_FLOAT_EQ(d.alpha, 0.5f);
         }},
        {"texture ray.tga\n", [](const BeamDefinition& d) { EXPECT_EQ(d.texture, "Textures/ray.tga"); }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<BeamDefinition> d(beam(c.text));
        SCOPED_TRACE(c.text);
        c.check(*d);
    }
    // The log is not cleared between the cases, so this one check covers them all.
    EXPECT_EQ(engine.log().countContaining("Unknown"), 0);
}

TEST_F(BeamFilesTest, SwipeKeysReadTheirValues)
{
    std::unique_ptr<SwipeDefinition> plain(swipe(""));
    EXPECT_FLOAT_EQ(plain->maxAge, 1.0f);
    EXPECT_FLOAT_EQ(plain->alpha, 1.0f);
    EXPECT_FLOAT_EQ(plain->updateTime, 0.05f);
    EXPECT_FLOAT_EQ(plain->color.b, 1.0f);
    EXPECT_FALSE(plain->additive);

    // Capitals and small letters are mixed, and a flag follows a value on the same line; all of it
    // must be read.
    std::unique_ptr<SwipeDefinition> d(
        swipe("maxage 0.5\nALPHA 0.8 additive\ncolor 1 0.5 0.25\nupdateTime 0.1\ntexture trail.tga\n"));
    EXPECT_FLOAT_EQ(d->maxAge, 0.5f);
    EXPECT_FLOAT_EQ(d->alpha, 0.8f);
    EXPECT_TRUE(d->additive);
    EXPECT_FLOAT_EQ(d->color.g, 0.5f);
    EXPECT_FLOAT_EQ(d->updateTime, 0.1f);
    EXPECT_EQ(d->texture, "Textures/trail.tga");
    EXPECT_EQ(engine.log().countContaining("Unknown"), 0);
}

TEST_F(BeamFilesTest, AMisspeltKeyLogsTheBeamMessageInBothFormats)
{
    // Both formats complain with the same words, "beam parm", even for a swipe. The last case uses
    // a key that beams know, to show that the two sets of keys are separate.
    const struct {
        bool isSwipe;
        const char* text;
        const char* line;
        int lines;
    } cases[] = {
        {false, "sise 4\nlength 20\n", "Unknown beam parm sise in Effects/t.bem", 1},
        {true, "updateTme 0.1\nalpha 0.5\n", "Unknown beam parm updateTme in Effects/t.swp", 1},
        // A swipe has no beam keys.
        {true, "numSegments 3\n", "Unknown beam parm numSegments in Effects/t.swp", 1},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a count holds only that case's lines.
        engine.log().clear();
        if (c.isSwipe) {
            std::unique_ptr<SwipeDefinition> d(swipe(c.text));
            // The first letter tells the two swipe cases apart: the text starting with 'u' goes on
            // to set alpha to 0.5, the other never names it and keeps 1.
            EXPECT_FLOAT_EQ(d->alpha, c.text[0] == 'u' ? 0.5f : 1.0f) << "the file goes on";
        } else {
            std::unique_ptr<BeamDefinition> d(beam(c.text));
            EXPECT_FLOAT_EQ(d->length, 20.0f) << "the file goes on";
        }
        EXPECT_EQ(engine.log().countContaining(c.line), c.lines) << c.text;
    }
}

// ---- Live beams and swipes ----

class BeamSwipeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            engine.start(TestSystem::Models | TestSystem::Random | TestSystem::Events | TestSystem::Log));
        // Registered before any test names a .bem, .swp or .eff file, since starting an effect has
        // its file loaded.
        EffectSystem::registerFileProcessors();
        system = std::make_unique<EffectSystem>();
        system->setHooks(&hooks);
        // Jitter seeds and random end points come from this generator; a fixed seed makes every
        // run see the same ones.
        setRandomSeed(0, 20261218);
        owner = makeEntity(5, 10.0f, 20.0f);
    }
    void TearDown() override
    {
        // The system goes before the owner that its beams and swipes belong to.
        system.reset();
        owner.reset();
    }

    std::unique_ptr<EntityClient> makeEntity(int number, float x, float y)
    {
        auto entity = std::make_unique<EntityClient>();
        entity->setEntityNumber(number);
        entity->setParticleAlpha(1.0f);
        entity->setPosition(Position(0, Vector2(x, y)));
        return entity;
    }
    // Files go into the Effects folder of the engine's data folder, so they must be written before
    // the first start that names them.
    void write(const char* name, const char* text)
    {
        const std::filesystem::path folder = (engine.dataFolder() + "/Effects").c_str();
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name) << text;
    }
    void giveShipModel(EntityClient& entity)
    {
        // Copied once for each test: a second copy onto the same files would throw, as no
        // overwrite option is given.
        if (!copied) {
            const std::filesystem::path to = (engine.dataFolder() + "/Models/Ship").c_str();
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy((shippedPack() + "/Models/Ship").c_str(), to,
                                  std::filesystem::copy_options::recursive);
            copied = true;
        }
        entity.setModel("Models/Ship/ship.mdl");
        ASSERT_NE(entity.getTagIndex("muzzle"), -1);
    }
    // Null unless there is exactly one, so a test that asserts a beam here also asserts the count.
    Beam* onlyBeam() { return system->getBeams().size() == 1 ? system->getBeams().front() : nullptr; }
    Swipe* onlySwipe() { return system->getSwipes().size() == 1 ? system->getSwipes().front() : nullptr; }
    void steps(int count, float dt = 0.05f)
    {
        for (int i = 0; i < count; ++i)
            system->update(dt);
    }
    // Alphas come in the order of the segments, the newest first.
    std::vector<float> segmentAlphas(const Swipe& swipe)
    {
        std::vector<float> alphas;
        for (const Line3d* line : swipe.getSegments())
            alphas.push_back(line->alpha);
        return alphas;
    }

    TestEngine engine;
    Hooks hooks;
    bool copied = false;
    std::unique_ptr<EntityClient> owner;
    std::unique_ptr<EffectSystem> system;
};

TEST_F(BeamSwipeTest, ABeamAheadOfItsTagDrawsWithTheFilesWidths)
{
    giveShipModel(*owner);
    // The middle width is the size in every row. Only the two ends can differ from it, and -1
    // gives them the size again.
    const struct {
        const char* text;
        float startWidth, middle, endWidth;
    } cases[] = {
        {"size 3\n", 3.0f, 3.0f, 3.0f},
        {"size 3\nstartSize -1\nendSize -1\n", 3.0f, 3.0f, 3.0f},
        {"size 3\nstartSize 1\nendSize 6\n", 1.0f, 3.0f, 6.0f},
    };
    int n = 0;
    // Each case has its own file name and so adds a beam beside the earlier ones. After the n-th
    // case the draw queues n beams, with the newest at the back.
    for (const auto& c : cases) {
        const String name = formatString("w%d.bem", n++);
        write(name.c_str(), (String(c.text) + "length 50\n").c_str());
        system->startBeam(owner.get(), name, "muzzle");
        system->update(0.05f);
        hooks.queue.clear();
        system->draw();
        ASSERT_EQ(hooks.queue.beams.size(), static_cast<size_t>(n)) << c.text;
        const QueuedBeam& b = hooks.queue.beams.back();
        EXPECT_FLOAT_EQ(b.startWidth, c.startWidth) << c.text;
        EXPECT_FLOAT_EQ(b.middle, c.middle) << c.text;
        EXPECT_FLOAT_EQ(b.endWidth, c.endWidth) << c.text;
        EXPECT_NEAR(distance(b.start, b.end), 50.0f, 1e-3f) << "length units ahead of the tag";
        Position3 tag(-1, Vector3());
        Matrix3x3 orientation;
        // The tag's place is asked of the entity again, apart from the beam, so the start is
        // checked against the pose and not against a stored copy.
        owner->getTagTransform(owner->getTagIndex("muzzle"), tag, orientation);
        EXPECT_NEAR(distance(b.start, tag), 0.0f, 1e-4f) << "from the tag";
    }
}

TEST_F(BeamSwipeTest, TheSegmentCountComesFromTheFileOrTheLengthAndIsBounded)
{
    giveShipModel(*owner);
    // A positive numSegments wins; otherwise the count is length over segmentLength, rounded. 100
    // / 30 is 3.33 and gives 3, 110 / 30 is 3.67 and gives 4, and 10 / 30 rounds to 0 and is
    // raised to 1. A zero segmentLength gives 1 rather than a division by zero. 100000 / 0.0001 is
    // a thousand million and is cut to maxSegments.
    const struct {
        const char* text;
        int segments;
    } cases[] = {
        {"numSegments 0\nsegmentLength 30\nlength 100\n", 3},
        {"numSegments 0\nsegmentLength 30\nlength 10\n", 1},
        {"segmentLength 30\nlength 110\n", 4}, // rounded to the nearest
        {"numSegments 5\nsegmentLength 30\nlength 100\n", 5},
        {"segmentLength 0\nlength 100\n", 1},
        {"numSegments -3\nlength 100\n", 1},
        {"numSegments 2000000000\n", Beam::maxSegments},
        {"segmentLength 0.0001\nlength 100000\n", Beam::maxSegments},
    };
    int n = 0;
    for (const auto& c : cases) {
        const String name = formatString("s%d.bem", n++);
        write(name.c_str(), c.text);
        system->startBeam(owner.get(), name, "muzzle");
    }
    system->update(0.05f);
    // Drawn twice on purpose: the counts must stay the same, and the message about a bounded beam
    // must not come again with each frame.
    for (int frame = 0; frame < 2; ++frame) {
        hooks.queue.clear();
        system->draw();
        ASSERT_EQ(hooks.queue.beams.size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(hooks.queue.beams[i].segments, cases[i].segments) << cases[i].text;
    }
    // Two of the cases go over the limit, the large numSegments and the tiny segmentLength.
    EXPECT_EQ(engine.log().countContaining("segments; drawn with"), 2) << "one line for each bounded beam";
}

TEST_F(BeamSwipeTest, ABeamsLifeFallsWhileItShinesAndItEndsOnceStoppedAndFaded)
{
    giveShipModel(*owner);
    write("slow.bem", "maxAge 2\n");
    write("steady.bem", "maxAge 0\n");
    system->startBeam(owner.get(), "slow.bem", "muzzle");
    system->startBeam(owner.get(), "steady.bem", "muzzle");
    ASSERT_EQ(system->getBeams().size(), 2u);
    Beam* slow = system->getBeams().front();
    Beam* steady = system->getBeams().back();
    // Forty steps of 0.05 are two seconds, all of slow.bem's maxAge, so its life has run from 1
    // down to 0.
    steps(40);
    EXPECT_NEAR(slow->life, 0.0f, 1e-4f) << "two seconds";
    EXPECT_TRUE(slow->active);
    EXPECT_FLOAT_EQ(steady->life, 1.0f) << "maxAge 0 keeps full life while active";
    steps(10);
    // Life goes on below zero while the beam is active. It is not clamped, and running out does
    // not end the beam; only a stop does.
    EXPECT_LT(slow->life, 0.0f);
    ASSERT_EQ(system->getBeams().size(), 2u) << "never stopped: both stay";
    hooks.queue.clear();
    system->draw();
    ASSERT_EQ(hooks.queue.beams.size(), 2u);
    EXPECT_LE(hooks.queue.beams[0].alpha, 0.0f) << "invisible";

    // The key matches the beam that is already there, so no second beam is made and its used-up
    // life stays as it is.
    system->startBeam(owner.get(), "slow.bem", "muzzle");
    EXPECT_LT(slow->life, 0.0f) << "a later start does not bring the life back";

    system->stopBeam(owner.get(), "slow.bem", "muzzle");
    system->stopBeam(owner.get(), "steady.bem", "muzzle");
    // A stop only marks the beam. The next update takes it out of the list, at once here, as one
    // has no life left and the other has no fading time.
    EXPECT_EQ(system->getBeams().size(), 2u);
    system->update(0.05f);
    EXPECT_TRUE(system->getBeams().empty()) << "both gone at the first update after the stop";
    // Ended beams go to a free list for later starts.
    EXPECT_EQ(system->getFreeBeamCount(), 2u);
}

TEST_F(BeamSwipeTest, AStoppedBeamFadesOverItsMaxAgeAtItsLastPlace)
{
    giveShipModel(*owner);
    write("b.bem", "maxAge 1\nadditive\ncolor 1 0.5 0.5\n");
    system->startBeam(owner.get(), "b.bem", "muzzle");
    system->update(0.25f);
    Beam* beam = onlyBeam();
    ASSERT_NE(beam, nullptr);
    const Position3 end = beam->endPoint;
    // A quarter second of a maxAge of 1 leaves a life of 0.75, so green is 0.5 * 0.75 = 0.375.
    EXPECT_NEAR(beam->color.g, 0.5f * 0.75f, 1e-5f) << "an additive beam's colour falls with its life";
    system->stopBeam(owner.get(), "b.bem", "muzzle");
    // Moves the owner after the stop: a beam still following it would show a different end point
    // below.
    owner->setPosition(Position(0, Vector2(60.0f, 20.0f)));
    system->update(0.25f);
    ASSERT_EQ(onlyBeam(), beam);
    EXPECT_NEAR(beam->life, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(beam->endPoint.x, end.x) << "it lost its owner and keeps its ends";
    // Two more quarters take the life from 0.5 to 0, and the beam leaves the list.
    steps(2, 0.25f);
    EXPECT_TRUE(system->getBeams().empty());
}

TEST_F(BeamSwipeTest, ABeamIsKeyedByOwnerTagAndExactName)
{
    giveShipModel(*owner);
    write("a.bem", "");
    write("A.bem", "");
    auto other = makeEntity(6, 0.0f, 0.0f);
    // beams is the number in the list after each request. The same request again adds nothing; a
    // name in other capitals, another tag or another owner each adds one; a null owner adds none.
    const struct {
        EntityClient* owner;
        const char* beam;
        const char* tag;
        size_t beams;
    } requests[] = {
        {owner.get(), "a.bem", "muzzle", 1}, {owner.get(), "a.bem", "muzzle", 1},
        {owner.get(), "A.bem", "muzzle", 2}, {owner.get(), "a.bem", "exhaust_l", 3},
        {other.get(), "a.bem", "muzzle", 4}, {nullptr, "a.bem", "muzzle", 4},
    };
    for (const auto& r : requests) {
        system->startBeam(r.owner, r.beam, r.tag);
        EXPECT_EQ(system->getBeams().size(), r.beams) << r.beam << " on " << r.tag;
    }
    system->stopBeam(nullptr, "a.bem", "muzzle");
    // The owner and the name match a beam here but the tag does not, and all three have to.
    system->stopBeam(owner.get(), "a.bem", "nosuchtag");
    for (const Beam* beam : system->getBeams())
        EXPECT_TRUE(beam->active) << "stops that match nothing change nothing";
}

TEST_F(BeamSwipeTest, ABeamOnATagTheModelLacksIsUpdatedButNeverDrawn)
{
    giveShipModel(*owner);
    write("b.bem", "length 30\n");
    system->startBeam(owner.get(), "b.bem", "nosuchtag");
    system->update(0.05f);
    Beam* beam = onlyBeam();
    ASSERT_NE(beam, nullptr);
    // -1 means the named tag was not found. The beam is kept and moved with its owner but passed
    // over when drawing, unlike a beam started with an empty tag name, which is drawn.
    EXPECT_EQ(beam->tagIndex, -1);
    EXPECT_NEAR(distance(beam->startPoint, beam->endPoint), 30.0f, 1e-3f) << "its ends follow the owner";
    EXPECT_FLOAT_EQ(beam->startPoint.x, 10.0f);
    system->draw();
    EXPECT_EQ(hooks.queue.beamCount, 0);
}

TEST_F(BeamSwipeTest, ANewJitterSeedEveryChangeTime)
{
    giveShipModel(*owner);
    write("b.bem", "changeTime 0.1\n");
    system->startBeam(owner.get(), "b.bem", "muzzle");
    Beam* beam = onlyBeam();
    ASSERT_NE(beam, nullptr);
    std::vector<bool> changed;
    // Taken after the start and before any update, so the first entry tells whether the first
    // update changed it.
    unsigned int seed = beam->seed;
    for (int i = 0; i < 8; ++i) {
        system->update(0.05f);
        changed.push_back(beam->seed != seed);
        seed = beam->seed;
    }
    // With steps of 0.05 and a changeTime of 0.1 the time is full at every second update.
    EXPECT_EQ(changed, std::vector<bool>({false, true, false, true, false, true, false, true}));
    hooks.queue.clear();
    system->draw();
    ASSERT_EQ(hooks.queue.beams.size(), 1u);
    // The queue takes the seed as an int; the cast back gives the same bits as the beam's unsigned
    // value.
    EXPECT_EQ(static_cast<unsigned int>(hooks.queue.beams[0].seed), beam->seed) << "the renderer gets the seed";
}

TEST_F(BeamSwipeTest, EndPointsFromTheOwnersSourceAndTarget)
{
    giveShipModel(*owner);
    write("chain.bem", "endPointsFromEntity 1\nmaxAge 1\n");
    auto source = makeEntity(7, 100.0f, 100.0f);
    auto target = makeEntity(8, 130.0f, 140.0f);
    owner->beamSourceEntity = 7;
    // Tag -1 on either end takes the entity's own position, which is why the ends are expected at
    // x 100 and 130.
    owner->beamSourceTag = -1;
    owner->beamTargetEntity = 8;
    owner->beamTargetTag = -1;
    owner->beamTargetPosition = Position(0, Vector2(50.0f, 60.0f));
    hooks.clientEntities[7] = source.get();
    hooks.clientEntities[8] = target.get();
    // An empty tag: drawn all the same, its ends come from the entities.
    system->startBeam(owner.get(), "chain.bem", "");
    Beam* beam = onlyBeam();
    ASSERT_NE(beam, nullptr);

    // Each row is one step of 0.25 seconds on a maxAge of 1, so a normal step costs 0.25 life.
    // Without the target the end falls back to x 50. Without the source the whole beam stands
    // still: the end stays at 50 although the target is back, and the life stays at 0.5. The last
    // row goes on from there to 0.25.
    const struct {
        bool hasSource, hasTarget;
        float startX, endX, endZ, life;
    } steps_[] = {
        {true, true, 100.0f, 130.0f, 0.0f, 0.75f},
        {true, false, 100.0f, 50.0f, 0.0f, 0.5f}, // the replicated fallback, on the ground
        {false, true, 100.0f, 50.0f, 0.0f, 0.5f}, // frozen: no life lost either
        {true, true, 100.0f, 130.0f, 0.0f, 0.25f},
    };
    for (const auto& s : steps_) {
        // The map is built anew for each row, so a row does not inherit the entities of the one
        // before.
        hooks.clientEntities.clear();
        if (s.hasSource)
            hooks.clientEntities[7] = source.get();
        if (s.hasTarget)
            hooks.clientEntities[8] = target.get();
        system->update(0.25f);
        EXPECT_FLOAT_EQ(beam->startPoint.x, s.startX) << s.hasSource << s.hasTarget;
        EXPECT_FLOAT_EQ(beam->endPoint.x, s.endX) << s.hasSource << s.hasTarget;
        EXPECT_FLOAT_EQ(beam->endPoint.z, s.endZ) << s.hasSource << s.hasTarget;
        EXPECT_NEAR(beam->life, s.life, 1e-5f) << s.hasSource << s.hasTarget;
    }
    hooks.queue.clear();
    system->draw();
    EXPECT_EQ(hooks.queue.beamCount, 1);
}

TEST_F(BeamSwipeTest, ARandomEndPointIsDrawnAnewAtEveryStart)
{
    giveShipModel(*owner);
    write("r.bem", "randomEndPoint 25\n");
    system->startBeam(owner.get(), "r.bem", "muzzle");
    system->update(0.05f);
    Beam* beam = onlyBeam();
    ASSERT_NE(beam, nullptr);
    // The end lies in a random direction, but always at the distance the file gives.
    EXPECT_NEAR(distance(beam->startPoint, beam->endPoint), 25.0f, 1e-3f);
    const Vector3 first = beam->randomOffset;
    system->update(0.05f);
    EXPECT_EQ(beam->randomOffset.x, first.x) << "kept between starts";
    // The same key finds the same beam, so this start replaces the offset of a live beam and makes
    // no new one.
    system->startBeam(owner.get(), "r.bem", "muzzle");
    EXPECT_NE(beam->randomOffset.x, first.x);
    EXPECT_NEAR(beam->randomOffset.length(), 25.0f, 1e-3f);
}

// A beam whose file is missing never fades: it used to stay in the active
// list for the rest of the game. The missing file is logged once and ends
// nothing else.
TEST_F(BeamSwipeTest, BeamsWithAMissingFileEndWithTheirOwnerOrTheirStop)
{
    std::vector<std::unique_ptr<EntityClient>> owners;
    for (int i = 0; i < 1000; ++i) {
        owners.push_back(makeEntity(100 + i, 0.0f, 0.0f));
        system->startBeam(owners.back().get(), "missing.bem", "");
    }
    ASSERT_EQ(system->getBeams().size(), 1000u);
    system->update(0.05f);
    EXPECT_EQ(system->getBeams().size(), 1000u) << "kept while their owners live";
    // Inactive from the start, as there is no file to shine with, yet still listed so that its key
    // can be found again.
    for (const Beam* beam : system->getBeams())
        EXPECT_FALSE(beam->active);
    system->startBeam(owners[0].get(), "missing.bem", "");
    EXPECT_EQ(system->getBeams().size(), 1000u) << "found again for its key";
    // Covers both ways to end in a single update: one beam is stopped by name, and then all the
    // owners are destroyed.
    system->stopBeam(owners[1].get(), "missing.bem", "");
    owners.clear();
    system->update(0.05f);
    EXPECT_TRUE(system->getBeams().empty());
    EXPECT_EQ(system->getFreeBeamCount(), 1000u);
    // One line in the log for 1001 starts that asked for the file.
    EXPECT_EQ(engine.log().countContaining("Couldn't find Effects/missing.bem"), 1);
}

TEST_F(BeamSwipeTest, ASwipeKeepsAboutTenSegmentsEachFadingOverItsMaxAge)
{
    giveShipModel(*owner);
    write("t.swp", "updateTime 0.05\nmaxAge 0.5\nalpha 1\n");
    system->startSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
    Swipe* swipe = onlySwipe();
    ASSERT_NE(swipe, nullptr);
    // Two seconds are four times the maxAge, so old segments now leave as fast as new ones come.
    steps(40);
    const std::vector<float> alphas = segmentAlphas(*swipe);
    // Ten, less the one whose alpha is just about 0.
    EXPECT_GE(alphas.size(), 9u);
    EXPECT_LE(alphas.size(), 11u);
    ASSERT_FALSE(alphas.empty());
    // A new segment already fades in the update that records it, so it is seen at 0.9 and never at
    // 1.
    EXPECT_NEAR(alphas.front(), 0.9f, 1e-5f) << "newest first, one step faded";
    for (size_t i = 1; i < alphas.size(); ++i)
        EXPECT_NEAR(alphas[i - 1] - alphas[i], 0.1f, 1e-4f) << "a tenth of the way per 0.05 s";
    EXPECT_GE(alphas.back(), 0.0f);

    hooks.queue.clear();
    system->draw();
    // Compares addresses: the queue is given the swipe's own list and no copy.
    EXPECT_EQ(hooks.queue.lastSwipe, &swipe->getSegments()) << "the queue reads the swipe's own segments";

    system->stopSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
    const size_t before = swipe->getSegments().size();
    system->update(0.05f);
    EXPECT_LE(swipe->getSegments().size(), before) << "nothing new after the stop";
    // Starts at 1 for the update made just above. The limit of 100 ends the loop should the swipe
    // never go away.
    int updates = 1;
    while (!system->getSwipes().empty() && updates < 100) {
        system->update(0.05f);
        ++updates;
    }
    // The newest segment needs alpha * maxAge = 0.5 seconds to fade; one more step of 0.05 is
    // allowed for the update that removes the swipe.
    EXPECT_LE(updates * 0.05f, 0.5f + 0.05f + 1e-4f) << "gone within alpha x maxAge";
    EXPECT_EQ(system->getFreeSwipeCount(), 1u);
    // At least as many free lines as the swipe held when it was stopped.
    EXPECT_GE(system->getFreeLineCount(), before) << "the segments went back to the pool";
}

TEST_F(BeamSwipeTest, ASwipeRecordsAtMostOneSegmentAnUpdate)
{
    giveShipModel(*owner);
    write("t.swp", "updateTime 0.05\nmaxAge 10\n");
    system->startSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
    Swipe* swipe = onlySwipe();
    ASSERT_NE(swipe, nullptr);
    // Thirty seconds would be 600 intervals of 0.05. The swipe must not catch up on them, since
    // all those segments would lie in the same place.
    swipe->timer = 30.0f; // idle for long
    system->update(0.05f);
    EXPECT_EQ(swipe->getSegments().size(), 1u);
    // Five intervals in one step still add a single segment. The maxAge of 10 keeps the first from
    // fading away in between.
    system->update(0.25f);
    EXPECT_EQ(swipe->getSegments().size(), 2u);
    // The front is the newest segment, recorded where the tags are now, so it can be compared with
    // the present pose.
    const Line3d& line = *swipe->getSegments().front();
    Position3 left(-1, Vector3());
    Matrix3x3 orientation;
    owner->getTagTransform(owner->getTagIndex("exhaust_l"), left, orientation);
    EXPECT_NEAR(distance(line.first, left), 0.0f, 1e-4f) << "the first end is the first tag";
}

TEST_F(BeamSwipeTest, ASwipeOnATagTheModelLacksRecordsButIsNotDrawn)
{
    giveShipModel(*owner);
    write("t.swp", "");
    system->startSwipe(owner.get(), "t.swp", "exhaust_l", "nosuchtag", Swipe::noLocation);
    // The empty file gives the default updateTime of 0.05 and maxAge of 1, so four steps record
    // segments and none has faded out yet.
    steps(4);
    ASSERT_NE(onlySwipe(), nullptr);
    EXPECT_FALSE(onlySwipe()->getSegments().empty());
    system->draw();
    EXPECT_EQ(hooks.queue.swipeCount, 0);
}

TEST_F(BeamSwipeTest, AnAttachedSwipeWaitsUnchangedWhileItsEntityIsAway)
{
    giveShipModel(*owner);
    auto pod = makeEntity(9, 12.0f, 20.0f);
    giveShipModel(*pod);
    hooks.attached = pod.get();
    // The pod hangs at the owner's muzzle. The location is looked up on the owner, the two swipe
    // tags on the pod.
    hooks.attachedAt = owner->getTagIndex("muzzle");
    write("t.swp", "updateTime 0.05\nmaxAge 1\n");

    // The two refusals differ: first the location is no tag of the owner, then it is a tag with
    // nothing at it.
    system->startAttachedSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", "nosuchtag");
    system->startAttachedSwipe(owner.get(), "t.swp", "exhaust_l", "nosuchtag", "exhaust_l");
    EXPECT_TRUE(system->getSwipes().empty()) << "no attachment tag, or nothing hanging there";

    system->startAttachedSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", "muzzle");
    Swipe* swipe = onlySwipe();
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->tag1Index, pod->getTagIndex("exhaust_l")) << "the attached entity's tags";
    steps(3);
    const std::vector<float> before = segmentAlphas(*swipe);
    // One segment a step, all three well inside their one second of life.
    ASSERT_EQ(before.size(), 3u);
    Position3 podLeft(-1, Vector3());
    Matrix3x3 orientation;
    pod->getTagTransform(pod->getTagIndex("exhaust_l"), podLeft, orientation);
    EXPECT_NEAR(distance(swipe->getSegments().front()->first, podLeft), 0.0f, 1e-4f);

    // The entity goes away while the swipe is active. Recording and fading both stop, so the trail
    // is found as it was left.
    hooks.attached = nullptr;
    steps(5);
    EXPECT_EQ(segmentAlphas(*swipe), before) << "no segment, no fading";
    // A stop has to find the attached entity to know which swipe is meant, so it does nothing
    // while that entity is away and has to be given again later.
    system->stopAttachedSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", "muzzle");
    EXPECT_TRUE(swipe->active) << "a stop finds no attached entity either";

    hooks.attached = pod.get();
    system->update(0.05f);
    EXPECT_EQ(swipe->getSegments().size(), 4u) << "back with its entity";
    system->stopAttachedSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", "muzzle");
    EXPECT_FALSE(swipe->active);
    // 1.25 seconds, longer than the maxAge of 1, so every segment has faded and the swipe is
    // removed.
    steps(25);
    EXPECT_TRUE(system->getSwipes().empty());
}

TEST_F(BeamSwipeTest, AParticleDrawsItsTrailFromSpawnToDeath)
{
    write("spark.eff", "spawnRate 0\nspawnCount 1\nmaxAge 0.5\nsize 4\nvelocity 10 0 0\nswipe spark.swp\n");
    write("spark.swp", "updateTime 0.05\nmaxAge 0.2\n");
    system->spawnEffect(owner.get(), "spark.eff", "", 1.0f);
    // The trail is there right after the spawn, before any update.
    Swipe* swipe = onlySwipe();
    ASSERT_NE(swipe, nullptr);
    ASSERT_TRUE(swipe->isParticleSwipe());
    steps(3);
    ASSERT_FALSE(swipe->getSegments().empty());
    const Line3d& line = *swipe->getSegments().front();
    // Size 4 gives a segment 8 long along x, so the trail reaches 4 to each side of the particle.
    EXPECT_NEAR(line.second.x - line.first.x, 8.0f, 1e-4f) << "across the particle, twice its width";
    system->draw();
    EXPECT_EQ(hooks.queue.swipeCount, 1) << "drawn without tags";
    // Thirteen steps in all are 0.65 seconds, past the particle's maxAge of 0.5. Its death stops
    // the swipe as a call to stopSwipe would.
    steps(10);
    EXPECT_FALSE(swipe->active) << "stopped by the particle's death";
    // Another half second, more than the trail's own 0.2, lets the last segments fade and the
    // swipe go.
    steps(10);
    EXPECT_TRUE(system->getSwipes().empty());
}

TEST_F(BeamSwipeTest, ASwipeFileWithNoPositiveMaxAgeFadesAtOnce)
{
    giveShipModel(*owner);
    write("t.swp", "updateTime 0.01\nmaxAge -1\n");
    system->startSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
    // Each step is longer than the updateTime, so segments keep coming due; none may be left after
    // the fifty updates.
    steps(50);
    ASSERT_NE(onlySwipe(), nullptr);
    EXPECT_TRUE(onlySwipe()->getSegments().empty()) << "segments that never fade would pile up";
    system->stopSwipe(owner.get(), "t.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
    // With no segments left to fade, one update after the stop is enough to remove the swipe.
    system->update(0.05f);
    EXPECT_TRUE(system->getSwipes().empty());
}

TEST_F(BeamSwipeTest, ASteadyStateOfBeamsAndSwipesAllocatesNothing)
{
    // maxAge 0 keeps the beams alive for the whole run, while the swipes keep gaining and losing
    // segments, which tries the line pool all the time.
    write("b.bem", "numSegments 8\nmaxAge 0\nrandomEndPoint 20\n");
    write("t.swp", "updateTime 0.05\nmaxAge 0.5\n");
    std::vector<std::unique_ptr<EntityClient>> owners;
    for (int i = 0; i < 4; ++i) {
        owners.push_back(makeEntity(20 + i, 5.0f * i, 0.0f));
        giveShipModel(*owners.back());
        system->startBeam(owners.back().get(), "b.bem", "muzzle");
        system->startSwipe(owners.back().get(), "t.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
    }
    // The recording queue must not store beams, or its own vector would be counted as an
    // allocation.
    hooks.queue.keep = false;
    // Two seconds, four times the swipes' maxAge: files are loaded and the lists and pools have
    // reached their full size before counting starts.
    for (int i = 0; i < 40; ++i) {
        system->update(0.05f);
        system->draw();
    }
    AllocationCounter counter;
    for (int i = 0; i < 40; ++i) {
        system->update(0.05f);
        system->draw();
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // Zero allocations would also come from drawing nothing, so the counts show that beams and
    // swipes really reached the queue.
    EXPECT_GT(hooks.queue.beamCount, 0);
    EXPECT_GT(hooks.queue.swipeCount, 0);
    // The owners are local and die at the end of the test, before TearDown, so the system is taken
    // down ahead of them.
    system.reset();
}

} // namespace beam_swipe_test

namespace beam_swipe_test {

// Every shipped beam, swipe and flare file reads without a complaint and its
// images are there; every one a model's events, an effect or a database
// entry names is shipped.
TEST(ShippedBeamsTest, EveryFileParsesAndEveryNamedOneExists)
{
    TestEngine engine;
    // Here the engine reads the shipped pack itself and not a temporary data folder.
    ASSERT_TRUE(engine.start(TestSystem::Models | TestSystem::Log, shippedPack()));
    const std::filesystem::path pack = shippedPack().c_str();
    const std::filesystem::path effects = pack / "Effects";
    auto textureExists = [&](const String& texture) {
        return std::filesystem::exists(pack / texture.c_str());
    };

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(effects)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".bem" && extension != ".swp" && extension != ".flr")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const int length = static_cast<int>(text.size());
        const String name = entry.path().filename().string();
        // Cleared for each file, so that a complaint is counted against the file that caused it.
        engine.log().clear();
        if (extension == ".bem") {
            std::unique_ptr<BeamDefinition> d(BeamDefinition::load(name, bytes, length));
            // The definition holds the path with its Textures folder, so it is looked up from the
            // root of the pack.
            EXPECT_TRUE(textureExists(d->texture)) << name << ": " << d->texture;
        } else if (extension == ".swp") {
            std::unique_ptr<SwipeDefinition> d(SwipeDefinition::load(name, bytes, length));
            EXPECT_TRUE(textureExists(d->texture)) << name << ": " << d->texture;
        } else {
            std::unique_ptr<Flare> flare(Flare::load(name, bytes, length));
            EXPECT_FALSE(flare->images.empty()) << name;
            // The flare's text is read a second time for its texture names, the word after each
            // "flare". They are used as written, so the file must give them from the root of the
            // pack.
            std::istringstream lines(text);
            std::string keyword, texture;
            while (lines >> keyword) {
                if (keyword == "flare" && lines >> texture) {
                    EXPECT_TRUE(textureExists(texture)) << name << ": " << texture;
                }
            }
        }
        EXPECT_EQ(engine.log().countContaining("Unknown"), 0) << name;
        ++files;
    }
    // Guards against a wrong folder: with no files the loop above would pass without checking
    // anything.
    EXPECT_GE(files, 3);

    // What the models' animation events start.
    std::set<std::string> named;
    // All names go into one set with their extension, so a file named by several models or effects
    // is checked once.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack / "Models")) {
        if (entry.path().extension() != ".mdl")
            continue;
        const String model = std::filesystem::relative(entry.path(), pack).generic_string();
        ResourceHandle handle;
        gResourceSystem->requestResource(model, handle);
        auto* resource = dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
        ASSERT_NE(resource, nullptr) << model;
        for (int a = 0; a < resource->getNumAnimations(); ++a) {
            const Animation* animation = resource->getAnimation(a);
            // An index may give no animation; the test in the loop condition passes over it.
            for (int i = 0; animation && i < animation->getNumCommands(true); ++i) {
                const AnimationCommand* command = animation->getCommand(i, true);
                // The file is the first argument, so a command without arguments names nothing.
                if (command->arguments.empty())
                    continue;
                const String& file = command->arguments[0];
                // Beam commands are matched by their full names, swipes by "Swipe" anywhere in the
                // name, which takes in starts, stops and the variants in one test.
                if (command->name == "startBeam" || command->name == "stopBeam")
                    named.insert(FileSystem::ensureExtension("bem", file).c_str());
                else if (command->name.find("Swipe") != String::npos)
                    named.insert(FileSystem::ensureExtension("swp", file).c_str());
            }
        }
    }
    // The swipes the particle effects name, and the flares of database entries.
    for (const auto& entry : std::filesystem::directory_iterator(effects)) {
        if (entry.path().extension() != ".eff")
            continue;
        std::ifstream in(entry.path());
        std::string word, swipe;
        while (in >> word) {
            // Keys in effect files are read without regard to capitals, so the search does the
            // same. The next word is the file, with or without its extension.
            if (String(word).compareNoCase("swipe") == 0 && in >> swipe)
                named.insert(FileSystem::ensureExtension("swp", swipe).c_str());
        }
    }
    int flares = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pack / "Database")) {
        std::ifstream in(entry.path());
        std::string word, flare;
        while (in >> word) {
            if (word == "Lensflare" && in >> flare) {
                // A database entry gives the flare's path from the root of the pack, so it is
                // checked here and not put in the set, whose names are looked up in Effects.
                EXPECT_TRUE(std::filesystem::exists(pack / flare)) << entry.path() << " names " << flare;
                ++flares;
            }
        }
    }
    // These two minimums make the test fail if the searches stop finding names, for instance after
    // a keyword changes.
    EXPECT_GT(flares, 0);
    EXPECT_GE(named.size(), 3u);
    for (const std::string& file : named)
        EXPECT_TRUE(std::filesystem::exists(effects / file)) << "named but not shipped: " << file;
}

} // namespace beam_swipe_test
