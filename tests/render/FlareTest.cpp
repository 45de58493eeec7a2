// Lens flares: the "flr" file's lines and its messages, and the flare pass
// on a fake frame: the r_flares switch, the entities that shine and those
// in view, the camera reset and queue clear at the first flare only, and
// where the images sit along the line from the entity through the view axis.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "../support/AssetTestSystems.h"
#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "render/RenderQueueSeam.h"
#include "render/effects/EffectSystem.h"
#include "render/effects/Flare.h"

namespace flare_test {

// Runs the flare pass against a fake view and a recording queue, so the results can be read as
// plain numbers without a window. Flare::draw asks FakeView whether flares are on, which entity
// sits in each slot, whether a point is out of view and where the camera is, then hands its images
// to FrameQueue. The fixture writes small flare files into the engine's data folder, so the engine
// must be started and the file processors registered before an entity requests one. The parser
// tests skip the view and feed text straight to Flare::load.
struct Queued {
    Position3 position{-1, Vector3()};
    float width, height, alpha;
    Color color;
};

class FrameQueue : public RenderQueueSeam {
  public:
    // Keeps only the values the tests compare; the unnamed arguments are dropped. Images stay in
    // call order, which is what lets a test name them by index.
    void addParticleRenderSurface(const Position3& position, float, float width, float height, const Color& color,
                                  float colorAlpha, const ResourceHandle&, float, int, const Matrix3x3*) override
    {
        images.push_back({position, width, height, colorAlpha, color});
    }
    // Empties the list as well as counting, so a clear at the wrong moment shows up as missing
    // images and not only as a wrong count.
    void clearRenderSurfaces() override
    {
        ++clears;
        images.clear();
    }
    // The images are kept after the draw, because the tests read them once Flare::draw has
    // returned.
    void drawRenderSurfaces(bool sort) override
    {
        ++draws;
        sorted = sort;
    }
    std::vector<Queued> images;
    int clears = 0;
    int draws = 0;
    bool sorted = false;
};

class FakeView : public FlareView {
  public:
    bool shouldDrawFlares() override { return flares; }
    EntityClient* getEntity(int index) override
    {
        auto found = entities.find(index);
        return found == entities.end() ? nullptr : found->second;
    }
    // Only x decides: an entity at -900 is out of view, one at -500 or above is in view.
    bool isCulled(const Position3& point) override { return point.x < -500.0f; }
    void resetCamera(Position3& eyeOut, Position3& targetOut) override
    {
        ++cameraResets;
        eyeOut = eye;
        targetOut = target;
    }
    RenderQueueSeam* getRenderQueue() override { return &queue; }

    bool flares = true;
    std::map<int, EntityClient*> entities;
    // The eye is 100 above the origin and the target 100 along y on the ground, so the view axis
    // is (0, 0.7071, -0.7071).
    Position3 eye{0, Vector3(0.0f, 0.0f, 100.0f)};
    Position3 target{0, Vector3(0.0f, 100.0f, 0.0f)};
    int cameraResets = 0;
    FrameQueue queue;
};

// The caller owns the result; the tests hold it in a unique_ptr. The length leaves out the closing
// zero, so empty text is passed with length 0.
Flare* parse(const char* text)
{
    return Flare::load("Effects/t.flr", reinterpret_cast<const unsigned char*>(text),
                       static_cast<int>(std::strlen(text)));
}

class FlareTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log));
        EffectSystem::registerFileProcessors();
        // The three positions 0, 1 and 2 are the entity itself, the view axis and the mirrored
        // side; the position test relies on this order.
        write("two.flr", "flare glow.tga 0 32 0.5 \"1 0.5 0\"\nflare ring.tga 1 16 0.25 \"0 0 1\"\n"
                         "flare glow.tga 2 8 1 \"1 1 1\"\n");
        write("empty.flr", "");
        // One leftover image tells the cases apart: it remains when the pass does nothing and is
        // gone once the queue has been cleared.
        queue().images.push_back({}); // what the main pass left
    }

    void write(const char* name, const char* text)
    {
        const std::filesystem::path folder = (engine.dataFolder() + "/Effects").c_str();
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name) << text;
    }
    // Puts a lit entity in slot index. A falloff of 0 makes it dark, and a null flare leaves its
    // lensflare handle as constructed. The view gets a plain pointer; the fixture keeps ownership.
    EntityClient& shining(int index, float x, float y, const char* flare, float falloff = 200.0f)
    {
        auto entity = std::make_unique<EntityClient>();
        entity->setEntityNumber(index);
        entity->setPosition(Position(0, Vector2(x, y)));
        entity->setLight(Color(1.0f, 1.0f, 1.0f), falloff);
        if (flare)
            gResourceSystem->requestResource(String("Effects/") + flare, entity->lensflare);
        view.entities[index] = entity.get();
        owned.push_back(std::move(entity));
        return *owned.back();
    }
    FrameQueue& queue() { return view.queue; }

    TestEngine engine;
    FakeView view;
    // Declared after the engine and therefore destroyed before it, so the entities and their
    // resource handles go while the engine still exists.
    std::vector<std::unique_ptr<EntityClient>> owned;
};

// The second line is in capitals and stops after the position: the keyword is matched regardless
// of case, and neither the short line nor its end is logged as unknown.
TEST_F(FlareTest, EachFlareLineIsOneImage)
{
    std::unique_ptr<Flare> flare(parse("flare glow.tga 0.5 32 0.75 \"1 0.5 0\"\nFLARE ring.tga 2\n"));
    ASSERT_EQ(flare->images.size(), 2u);
    const FlareImage& first = *flare->images[0];
    EXPECT_FLOAT_EQ(first.position, 0.5f);
    EXPECT_FLOAT_EQ(first.size, 32.0f);
    EXPECT_FLOAT_EQ(first.alpha, 0.75f);
    EXPECT_FLOAT_EQ(first.color.r, 1.0f);
    EXPECT_FLOAT_EQ(first.color.g, 0.5f);
    const FlareImage& second = *flare->images[1];
    EXPECT_FLOAT_EQ(second.position, 2.0f);
    EXPECT_FLOAT_EQ(second.size, 0.0f) << "values short of the line read 0";
    EXPECT_FLOAT_EQ(second.alpha, 0.0f);
    EXPECT_EQ(engine.log().countContaining("Unknown lensflare parm"), 0);
}

// An unknown word does not skip the rest of its line: "flair glow.tga 1 2 3" gives five messages,
// one per token, and the next line still makes its image. In the second case "red" is taken as the
// colour value, so only "bogus" is logged.
TEST_F(FlareTest, EveryTokenThatIsNoKeywordLogsAndTheFileGoesOn)
{
    const struct {
        const char* text;
        size_t images;
        std::vector<const char*> logged;
    } cases[] = {
        {"flair glow.tga 1 2 3\nflare glow.tga 1 8 1\n", 1,
         {"parm flair in", "parm glow.tga in", "parm 1 in", "parm 2 in", "parm 3 in"}},
        {"flare glow.tga 1 8 1 red\nbogus\n", 1, {"parm bogus in Effects/t.flr"}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        // Without this the counts would include the messages of the earlier cases.
        engine.log().clear();
        std::unique_ptr<Flare> flare(parse(c.text));
        EXPECT_EQ(flare->images.size(), c.images) << c.text;
        EXPECT_EQ(engine.log().countContaining("Unknown lensflare parm"), static_cast<int>(c.logged.size()))
            << c.text;
        for (const char* line : c.logged)
            EXPECT_EQ(engine.log().countContaining(line), 1) << c.text << ": " << line;
    }
}

// With the ground at height 0 the entity is sqrt(30² + 100² + 100²) = 144.57 from the eye. The
// image at 1 is that far along the axis, near (0, 102.2, -2.2), and the image at 2 is near (-30,
// 104.4, -4.4).
TEST_F(FlareTest, ImagesSitAlongTheLineFromTheEntityThroughTheViewAxis)
{
    shining(3, 30.0f, 100.0f, "two.flr");
    Flare::draw(view);
    ASSERT_EQ(queue().images.size(), 3u) << "the main pass's surfaces were cleared first";
    const Position3 ground(Position(0, Vector2(30.0f, 100.0f)));
    const Queued& atEntity = queue().images[0];
    const Queued& onAxis = queue().images[1];
    const Queued& beyond = queue().images[2];
    EXPECT_NEAR((atEntity.position - ground).length(), 0.0f, 1e-3f) << "0: the ground point";
    EXPECT_FLOAT_EQ(atEntity.width, 32.0f);
    EXPECT_FLOAT_EQ(atEntity.height, 32.0f);
    EXPECT_FLOAT_EQ(atEntity.alpha, 0.5f);
    EXPECT_FLOAT_EQ(onAxis.color.b, 1.0f);

    // 1: on the view axis, as far from the eye as the entity is.
    Vector3 axis = view.target - view.eye;
    axis.normalize();
    const Vector3 fromEye = onAxis.position - view.eye;
    EXPECT_NEAR(fromEye.length(), (ground - view.eye).length(), 1e-2f);
    // The dot product with a unit axis equals the full length only when both point the same way.
    EXPECT_NEAR(fromEye.dot(axis), fromEye.length(), 1e-2f) << "along the axis";
    // 2: the entity mirrored through that point.
    const Vector3 mirror = (beyond.position - onAxis.position) + (atEntity.position - onAxis.position);
    EXPECT_NEAR(mirror.length(), 0.0f, 1e-2f);

    EXPECT_EQ(queue().draws, 1);
    EXPECT_TRUE(queue().sorted);
    EXPECT_EQ(view.cameraResets, 1);
}

// Slots 7 and 3999 are the only ones that pass. Clearing once per entity would wipe the images of
// slot 7 and leave three instead of six.
TEST_F(FlareTest, OnlyShiningFlareEntitiesInViewShow)
{
    shining(0, 10.0f, 10.0f, "two.flr", 0.0f); // no light
    shining(1, -900.0f, 10.0f, "two.flr");     // out of view
    shining(2, 20.0f, 10.0f, nullptr);         // no flare
    shining(3, 30.0f, 10.0f, "missing.flr");   // a file that is not there
    shining(3999, 40.0f, 10.0f, "two.flr");    // the last slot
    shining(4000, 50.0f, 10.0f, "two.flr");    // a client-side entity
    shining(7, 60.0f, 10.0f, "two.flr");
    Flare::draw(view);
    ASSERT_EQ(queue().images.size(), 6u) << "two entities of three images";
    EXPECT_FLOAT_EQ(queue().images[0].position.x, 60.0f) << "in slot order";
    // Index 3 is the first image of the second entity, since each entity adds three.
    EXPECT_FLOAT_EQ(queue().images[3].position.x, 40.0f);
    EXPECT_EQ(view.cameraResets, 1) << "the camera is set up at the first flare only";
    EXPECT_EQ(queue().clears, 1);
    EXPECT_EQ(queue().draws, 1);
}

// The counters run on from case to case, so a zero in the second row also covers the first.
TEST_F(FlareTest, WithoutFlaresTheQueueKeepsWhatTheMainPassLeft)
{
    shining(3, 30.0f, 100.0f, "two.flr");
    const struct {
        bool flares;
        bool shines;
        size_t images;
        int clears, draws, resets;
    } cases[] = {
        {false, true, 1, 0, 0, 0},
        {true, false, 1, 0, 0, 0}, // nothing found: the pass costs only the walk
    };
    for (const auto& c : cases) {
        view.flares = c.flares;
        view.entities[3]->setLight(Color(1.0f, 1.0f, 1.0f), c.shines ? 100.0f : 0.0f);
        Flare::draw(view);
        EXPECT_EQ(queue().images.size(), c.images) << c.flares << c.shines;
        EXPECT_EQ(queue().clears, c.clears);
        EXPECT_EQ(queue().draws, c.draws);
        EXPECT_EQ(view.cameraResets, c.resets);
    }
}

// The entity counts as a flare as soon as its file is loaded, even with no images in it, so the
// leftover image is cleared and nothing replaces it.
TEST_F(FlareTest, AnEmptyFlareFileStillSetsTheCameraAndClearsTheQueue)
{
    shining(5, 30.0f, 100.0f, "empty.flr");
    Flare::draw(view);
    EXPECT_EQ(view.cameraResets, 1);
    EXPECT_EQ(queue().clears, 1);
    EXPECT_TRUE(queue().images.empty());
}

} // namespace flare_test
