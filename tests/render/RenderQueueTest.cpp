// The render queue without a display: which batches the queued surfaces
// make (sorted and unsorted), their keys, the pools, the model surfaces a
// model instance queues for each alpha, shadow and mask, how an instance is
// posed and how many vertices its level of detail keeps, and the model
// files that do not fit each other. Batches go to a recorder instead of GL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/MemoryStats.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/shader/Shader.h"
#include "render/shader/ShaderManager.h"
#include "tools/ModelGenerator.h"

#include "../support/AllocationCounter.h"
#include "../support/AssetTestSystems.h"
#include "../support/ShaderTestSystems.h"

namespace renderqueuetest {

using Bytes = std::vector<unsigned char>;

// Writes small shader and model files, loads them through the real resource systems, queues their
// surfaces and checks what the render queue makes of them. The fixture's model() and shader()
// produce handles, and addModel() and addTile() queue surfaces. drawRenderSurfaces() then fills
// the renderer's shared vertex batch between the recorder's beginBatch() and drawBatch(), which
// note the shader and the vertex count. Queue and recorder keep their contents until cleared, so
// tests that loop over cases clear what they compare. Whatever decides how a surface is queued,
// such as the shadow mode or model detail, is set before it is added.
const char* const scripts = "Ground { { texture Textures/ground } }\n"
                            "Hull { { texture Textures/hull } }\n"
                            "Glass { sort Transparent { texture Textures/glass } }\n"
                            "Fire { sort Additive { texture Textures/fire } }\n"
                            "Timed { useShaderTime 1 { texture Textures/timed } }\n"
                            "Glow { sort Additive highlightsSurface 1 { texture Textures/glow } }\n"
                            "Flat { sort Shadow { texture Textures/flat } }\n"
                            "ProjectedShadowTransparent { sort Shadow { texture Textures/shadow } }\n";

// Each batch as "shader:vertices", in drawing order; the surfaces that
// closed them, and how often the model surfaces' start ran.
class BatchRecorder : public RenderBatchTarget {
  public:
    // Refers to the renderer's own batch, so the recorder counts exactly what the queue put there.
    // It must not be used once the renderer is gone.
    explicit BatchRecorder(VertexBatch& batch) : batch(batch) {}
    void beginBatch(Shader* shader) override
    {
        // Starts the shared batch anew. The count read in drawBatch() then covers this batch
        // alone.
        batch.beginBatch(1);
        // The name is kept because drawBatch() is not told the shader. Its extension is cut off so
        // that traces show the names used in the scripts.
        open = shader ? FileSystem::removeExtension(shader->getName()) : String("(none)");
    }
    void drawBatch(RenderSurface* surface, bool) override
    {
        // The vertices are counted here and not in beginBatch(), because the surfaces add theirs
        // between the two calls.
        batches.push_back(std::string(open.c_str()) + ":" + std::to_string(batch.getVertexCount()));
        // A copy, since the next batch reuses the shared array.
        positions = batch.batchPositions;
        closers.push_back(surface);
        // Called after the count and positions are taken, so nothing done at the surface's end can
        // alter the record.
        surface->end();
    }
    // Joins the batches into one string, for example "Ground:12 | Glass:4", so that a failure
    // shows the whole drawing order at once.
    std::string trace() const
    {
        std::string out;
        for (const std::string& b : batches)
            out += (out.empty() ? "" : " | ") + b;
        return out;
    }

    VertexBatch& batch;
    String open;
    std::vector<std::string> batches;
    std::vector<RenderSurface*> closers;
    // The vertices of the last batch drawn.
    Array<Vector3> positions;
};

// An entity whose previous animation a test sets.
class PosedEntity : public EntityClient {
  public:
    // An animation of -1 means there is no previous one. The time is a frame number in that
    // animation, so (1, 2.0) is frame 2 of "b".
    void setPrevious(int animation, float time)
    {
        previousAnimation = animation;
        previousAnimationTime = time;
    }
};

// The files of one test model: a root and an arm bone, surfaces of
// vertex fans bound to the arm, animation "a" (5 frames, the arm at x = 1 +
// frame) and "b" (3 frames, the arm at x = 10 + frame, y = 4).
struct ModelFiles {
    // The defaults make the smallest model that fits together: one Hull surface with a single
    // triangle, and two bones in each file. A case changes just the part it is about.
    ModelFiles(std::string name, int surfaces = 1, int vertices = 3, std::string skin = "surface 0 Hull\n",
               std::string keys = "", int skeletonBones = 2, int animationBones = 2)
        : name(std::move(name)), surfaces(surfaces), vertices(vertices), skin(std::move(skin)),
          keys(std::move(keys)), skeletonBones(skeletonBones), animationBones(animationBones)
    {
    }
    std::string name;
    int surfaces;
    int vertices;
    // Lines of the skin file. A surface that no line names gets no shader and is not queued.
    std::string skin;
    // Extra lines for the model description, written ahead of its animations. Each must end with a
    // line break.
    std::string keys;
    // May be smaller than the mesh's two bones, to make a skeleton that lacks the arm the vertices
    // hang on.
    int skeletonBones;
    // May differ from the skeleton's number, to make an animation that does not fit the model.
    int animationBones;
};

// The members are public because the case lambdas reach the fixture through a RenderQueueTest
// reference. A derived test class could not use protected members that way.
class RenderQueueTest : public testing::Test {
  public:
    void SetUp() override
    {
        // Written before the systems start, so the script is in place when shaders are looked up.
        writeText("Shaders/test.sdr", scripts);
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Models | TestSystem::Log |
                                 TestSystem::UserVars | TestSystem::Commands));
        shaders.start();
        // Answers an rtx file with a new TextResource and ignores its bytes, so the content of
        // such a file does not matter.
        gResourceSystem->registerFileProcessor(
            "rtx", [](const String&, unsigned char*, int, int) -> Resource* { return new TextResource(); }, nullptr,
            MemoryGraphics, false);
        // The size is set before the renderer is created on this window.
        window.width = 640;
        window.height = 480;
        window.registerCommands();
        renderer = std::make_unique<GraphicsRenderer>(window);
        renderer->registerCommands();
        // Both culls are off, so surfaces placed without regard to the camera still reach the
        // queue.
        gUserVarSystem->setVar("r_CullTiles", "0");
        gUserVarSystem->setVar("r_CullModels", "0");
        recorder = std::make_unique<BatchRecorder>(renderer->vertexBatch());
        // From here on the closed batches go to the recorder. A test that sets the target to null
        // gives this up.
        queue().setBatchTarget(recorder.get());
        // The shadow passes take their shaders from these two standard slots. Filling them by hand
        // is what makes "Flat" and "ProjectedShadowTransparent" show up in the expected lists.
        loadShader("ProjectedShadowTransparent",
                   renderer->standardResources().get(StandardResources::ProjectedShadowTransparent));
        loadShader("Flat", renderer->standardResources().get(StandardResources::ProjectedShadow));
    }
    void TearDown() override
    {
        // Taken down in reverse: the queue is emptied while its renderer lives, and the renderer
        // goes before the resource systems stop.
        queue().clearRenderSurfaces();
        renderer.reset();
        engine.stop();
        shaders.stop();
    }

    RenderQueue& queue() { return renderer->ownRenderQueue(); }
    VertexBatch& batch() { return renderer->vertexBatch(); }

    void writeText(const std::string& file, const std::string& text)
    {
        // Paths are relative to the test's own data folder, and missing folders on the way are
        // created.
        const std::filesystem::path path = std::filesystem::path(engine.dataFolder().c_str()) / file;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line breaks and model bytes as given. The stream is a temporary, so
        // the file is closed, and so complete, when this statement ends.
        std::ofstream(path, std::ios::binary) << text;
    }
    void writeBytes(const std::string& file, const Bytes& bytes)
    {
        // Built from iterators, the string keeps zero bytes instead of ending at the first one.
        writeText(file, std::string(bytes.begin(), bytes.end()));
    }

    // Wraps loadShader() because the fatal ASSERT macros can be used only in functions that return
    // nothing.
    ResourceHandle shader(const char* name)
    {
        ResourceHandle handle;
        loadShader(name, handle);
        return handle;
    }
    void loadShader(const char* name, ResourceHandle& handle)
    {
        gShaderManager->loadShader(name, handle, 0);
        // Catches a misspelt shader name here, before it shows up as a surface missing from some
        // expected list.
        ASSERT_NE(findShader(handle), nullptr) << name;
    }

    // Writes the model's files and loads its description.
    ResourceHandle model(const ModelFiles& files)
    {
        const std::string folder = "Models/T/";
        // The root has no parent, hence -1. The arm hangs on bone 0 and stands at x = 1.
        Array<modelgen::Bone> bones = {{"root", -1, Vector3()}, {"arm", 0, Vector3(1.0f, 0.0f, 0.0f)}};
        Array<modelgen::Surface> surfaces;
        for (int s = 0; s < files.surfaces; ++s) {
            modelgen::Surface surface;
            surface.id = s;
            // The last value binds each vertex to bone 1, the arm. Vertex 0 lies at the arm's own
            // starting place, so it follows the arm exactly: with the arm at x = 3 it is at x = 3.
            for (int v = 0; v < files.vertices; ++v)
                surface.vertices.push_back({Vector3(1.0f + 0.01f * float(v), float(v), 0.0f), Vector3(0, 0, 1),
                                            0.0f, 0.0f, 1});
            // A fan around vertex 0: four vertices give (0, 1, 2) and (0, 2, 3), so n vertices
            // make n - 2 triangles.
            for (int v = 1; v + 1 < files.vertices; ++v)
                surface.indices.insert(surface.indices.end(), {0, v, v + 1});
            surfaces.push_back(surface);
        }
        // Written while the list still holds both bones. The next step may shorten it for the
        // skeleton file.
        writeBytes(folder + files.name + ".mdm", modelgen::writeMeshFile(bones, surfaces, 3));
        bones.resize(size_t(files.skeletonBones));
        writeBytes(folder + files.name + ".mds", modelgen::writeSkeletonFile(bones));
        // Moves the arm one unit along x per frame, so a test can read the posed frame off the
        // arm's position.
        auto animation = [&](int frames, float x, float y) {
            Array<modelgen::Frame> out;
            for (int f = 0; f < frames; ++f) {
                modelgen::Frame frame;
                // The identity rotation for each bone, so poses differ in position alone.
                frame.rotations.assign(size_t(files.animationBones), Quaternion(0, 0, 0, 1));
                frame.positions.assign(size_t(files.animationBones), Vector3());
                // With a single bone there is no entry 1 to write to.
                if (files.animationBones > 1)
                    frame.positions[1] = Vector3(x + float(f), y, 0.0f);
                frame.boundsMin = Vector3(-20, -20, -20);
                frame.boundsMax = Vector3(20, 20, 20);
                // Encloses the box above, whose corners lie about 34.6 from the centre.
                frame.radius = 40.0f;
                out.push_back(frame);
            }
            return modelgen::writeAnimationFile(out, files.animationBones, 2);
        };
        writeBytes(folder + files.name + "_a.mda", animation(5, 1.0f, 0.0f));
        writeBytes(folder + files.name + "_b.mda", animation(3, 10.0f, 4.0f));
        writeText(folder + files.name + ".skn", files.skin);
        // Here "a" becomes animation 0, the one addModel() plays, and "b" becomes animation 1.
        writeText(folder + files.name + ".mdl",
                  "type 3d\ndir Models/T\nskeleton " + files.name + ".mds\nmesh " + files.name + ".mdm\nskin " +
                      files.name + ".skn\n" + files.keys + "animations\n{\n  a " + files.name +
                      "_a.mda fps 10\n  {\n  }\n  b " + files.name + "_b.mda fps 10\n  {\n  }\n}\n");
        ResourceHandle handle;
        gResourceSystem->requestResource(String((folder + files.name + ".mdl").c_str()), handle);
        return handle;
    }

    // Queues one instance at the origin with animation 0. Returns its instance slot, or -1 when
    // the queue took no instance.
    int addModel(const ResourceHandle& handle, float alpha = 1.0f, float frame = 0.0f, EntityClient* entity = nullptr,
                 bool shadow = false, const ResourceHandle& replacement = ResourceHandle(),
                 const Array<bool>* mask = nullptr)
    {
        Matrix3x3 upright;
        upright.setIdentity();
        // The light position 50 above the model matters only when a shadow is asked for.
        return queue().addModelRenderSurfaces(entity, handle, nullptr, 0, frame, Position3(-1, Vector3()), upright,
                                              1.0f, true, alpha, shadow, Position3(-1, Vector3(0, 0, 50)),
                                              replacement, mask);
    }
    // A tile is 4 wide and adds four vertices. Tiles 8 apart do not touch, which shows that
    // merging depends on shader and key, not on place.
    void addTile(const char* name, float x = 0.0f)
    {
        queue().addTileRenderSurface(Vector3(x, 0, 0), Vector3(x + 4, 4, 0), shader(name), false, false,
                                     Color(1, 1, 1), 1.0f);
    }

    // The queued surfaces as "shader/pass/sort".
    std::vector<std::string> queued()
    {
        // Reads the queue as it was filled. Call it before drawing, since drawing may sort the
        // surfaces.
        std::vector<std::string> out;
        for (const RenderSurface* surface : queue().getRenderSurfaces())
            out.push_back(std::string(FileSystem::removeExtension(surface->shader->getName()).c_str()) + "/" + std::to_string(surface->pass) +
                          "/" + std::to_string(surface->sort));
        return out;
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    // Declared before the renderer that is built on it, so it outlives it.
    NullGraphicsSystem window;
    std::unique_ptr<GraphicsRenderer> renderer;
    std::unique_ptr<BatchRecorder> recorder;
};

// ---- Batches ----

struct BatchCase {
    const char* name;
    // Takes the fixture as an argument, so a case can call its helpers although the table is built
    // ahead of the loop.
    std::function<void(RenderQueueTest&)> add;
    // Passed to drawRenderSurfaces(): true orders by key first, false keeps the order of adding.
    bool sort;
    const char* batches;
};

TEST_F(RenderQueueTest, SurfacesMergeIntoBatchesOfEqualKeyAndShader)
{
    const ModelFiles hull{"hull"};
    const BatchCase cases[] = {
        // Apart when added, adjacent once sorted: one batch, closed by the last.
        {"sorted tiles", [](RenderQueueTest& t) {
             // Three Ground tiles of four vertices make 12, although Glass and Fire were added
             // between them.
             t.addTile("Ground", 0);
             t.addTile("Glass", 8);
             t.addTile("Ground", 16);
             t.addTile("Fire", 24);
             t.addTile("Ground", 32);
         }, true, "Ground:12 | Glass:4 | Fire:4"},
        // A shader with its own time never shares a batch.
        {"shader time", [](RenderQueueTest& t) {
             t.addTile("Timed", 0);
             t.addTile("Timed", 8);
         }, true, "Timed:4 | Timed:4"},
        // Opaque at alpha 0.5 draws with the advanced transparent ones, after
        // the transparent tile added later; depth pass, then colour pass.
        {"see-through model", [&](RenderQueueTest& t) {
             t.addModel(t.model(hull), 0.5f);
             t.addTile("Glass", 8);
         }, true, "Glass:4 | Hull:3 | Hull:3"},
        // Whole opaque instances of one shader are one draw...
        {"model instances", [&](RenderQueueTest& t) {
             // The second instance shows another frame and still joins: three instances of three
             // vertices give 9.
             const ResourceHandle h = t.model(hull);
             t.addModel(h);
             t.addModel(h, 1.0f, 2.0f);
             t.addModel(h);
         }, true, "Hull:9"},
        // ...see-through ones keep their passes per instance...
        {"see-through instances", [&](RenderQueueTest& t) {
             // Two passes for each of two instances make four batches. The passes of one must not
             // mix with the other's.
             const ResourceHandle h = t.model(hull);
             t.addModel(h, 0.5f);
             t.addModel(h, 0.5f);
         }, true, "Hull:3 | Hull:3 | Hull:3 | Hull:3"},
        // ...and so do shadows, flattened by their own matrices.
        {"shadows", [&](RenderQueueTest& t) {
             const ResourceHandle h = t.model(hull);
             t.addModel(h, 1.0f, 0.0f, nullptr, true);
             t.addModel(h, 1.0f, 0.0f, nullptr, true);
         }, true, "Flat:3 | Flat:3"},
        // Unsorted: insertion order, equal neighbours still merged.
        {"unsorted", [](RenderQueueTest& t) {
             // The two Glass tiles have equal keys but are not neighbours, so without sorting they
             // stay two batches.
             t.addTile("Glass", 0);
             t.addTile("Ground", 8);
             t.addTile("Ground", 16);
             t.addTile("Glass", 24);
         }, false, "Glass:4 | Ground:8 | Glass:4"},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        queue().clearRenderSurfaces();
        // The recorder does not forget by itself. Without this the trace would begin with the
        // batches of earlier cases.
        recorder->batches.clear();
        c.add(*this);
        queue().drawRenderSurfaces(c.sort);
        EXPECT_EQ(recorder->trace(), c.batches);
    }
}

TEST_F(RenderQueueTest, SeeThroughModelKeysFollowEveryTransparentSurface)
{
    addTile("Glass");
    // Slot 0 although a tile was queued first: tiles take no instance slot.
    const int slot = addModel(model({"hull"}), 0.5f);
    ASSERT_EQ(slot, 0);
    const Array<RenderSurface*>& surfaces = queue().getRenderSurfaces();
    // The tile plus the two passes of the see-through model.
    ASSERT_EQ(surfaces.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(surfaces[i]->sort, SortAdvancedTransparent);
        // The top four bits of the key hold the sort, so a higher sort wins over everything in the
        // lower bits.
        EXPECT_EQ(surfaces[i]->sortKey >> 28, 9u);
        EXPECT_GT(surfaces[i]->sortKey, surfaces[0]->sortKey);
    }
}

TEST_F(RenderQueueTest, InstanceSlotsWrapInTheKey)
{
    const ResourceHandle hull = model({"hull"});
    Matrix3x3 upright;
    upright.setIdentity();
    // The instance takes the low 12 bits of the key, and 4096 is 2 to the power of 12, so it wraps
    // to 0 and gives the same keys as slot 0.
    for (int slot : {0, 4096}) {
        for (float alpha : {1.0f, 0.5f})
            queue().addModelSurface(nullptr, hull, nullptr, 0, 0.0f, Position3(-1, Vector3()), upright, 1.0f,
                                    false, alpha, false, Position3(-1, Vector3()), ResourceHandle(), 0, slot, 2);
    }
    const Array<RenderSurface*>& surfaces = queue().getRenderSurfaces();
    ASSERT_EQ(surfaces.size(), 4u);
    // The surfaces were added as slot 0 at both alphas, then slot 4096 at both alphas, so equal
    // alphas are two apart.
    EXPECT_EQ(surfaces[0]->sortKey, surfaces[2]->sortKey);
    EXPECT_EQ(surfaces[1]->sortKey, surfaces[3]->sortKey);
    // Tiles carry no instance: all twelve bits set.
    addTile("Ground");
    EXPECT_EQ(queue().getRenderSurfaces().back()->sortKey & 0xfffu, 0xfffu);
}

TEST_F(RenderQueueTest, CulledModelSurfaceOpensItsBatchAndTellsItsEntity)
{
    // This test queues the culled surface directly with addModelSurface(), because
    // addModelRenderSurfaces() takes no instance at alpha 0.
    const ResourceHandle hull = model({"hull"});
    PosedEntity shown, culled;
    Matrix3x3 upright;
    upright.setIdentity();
    addModel(hull, 1.0f, 0.0f, &shown);
    // A surface that has faded out entirely is culled when drawn.
    queue().addModelSurface(&culled, hull, nullptr, 0, 0.0f, Position3(-1, Vector3()), upright, 1.0f, false, 0.0f,
                            false, Position3(-1, Vector3()), ResourceHandle(), 0, 1, 0);
    queue().drawRenderSurfaces(true);
    // The culled surface still opens a batch, but adds no vertices to it.
    EXPECT_EQ(recorder->trace(), "Hull:3 | Hull:0");
    // The flag is the entity's own: one instance being culled leaves the other's entity alone.
    EXPECT_FALSE(shown.notDrawnThisFrame);
    EXPECT_TRUE(culled.notDrawnThisFrame);
}

// Instances drawn as one batch carry their vertices placed: seen through
// the camera's view they stand where each instance's own model matrix
// would put its model-space vertices.
TEST_F(RenderQueueTest, InstancesInOneBatchStandWhereTheirMatricesPutThem)
{
    const ResourceHandle hull = model({"placed", 1, 4});
    struct Placed {
        Vector3 at;
        float yaw;
    };
    // Three different places and turns, so an instance placed with its neighbour's matrix would be
    // noticed.
    const Placed placed[] = {{Vector3(10, 20, 0), 90.0f}, {Vector3(-5, 3, 2), 30.0f}, {Vector3(0, 0, 0), 0.0f}};
    // Multiplies a row vector by the matrix. The movement is in row 3, so it is added after the
    // three products.
    auto transform = [](const Vector3& v, const Matrix4x4& m) {
        Vector3 out;
        for (int j = 0; j < 3; ++j) {
            const float value = v.x * m.get(0, j) + v.y * m.get(1, j) + v.z * m.get(2, j) + m.get(3, j);
            (j == 0 ? out.x : j == 1 ? out.y : out.z) = value;
        }
        return out;
    };
    auto rotationOf = [](float yaw) {
        Matrix3x3 r;
        r.setFromAngles(yaw, 0.0f, 0.0f);
        return r;
    };
    auto add = [&](const Placed& p) {
        queue().addModelRenderSurfaces(nullptr, hull, nullptr, 0, 1.0f, Position3(-1, p.at), rotationOf(p.yaw), 1.0f,
                                       false, 1.0f, false, Position3(-1, Vector3()), ResourceHandle(), nullptr);
    };
    // The model's own vertices, drawn alone.
    add(placed[2]);
    queue().drawRenderSurfaces(true);
    // Copied before the next draw, which overwrites the recorder's positions.
    const Array<Vector3> own = recorder->positions;
    ASSERT_EQ(own.size(), 4u);

    queue().clearRenderSurfaces();
    recorder->batches.clear();
    for (const Placed& p : placed)
        add(p);
    queue().drawRenderSurfaces(true);
    // One batch of 3 * 4 vertices is what the index k * 4 + i below relies on. Instance 1 begins
    // at vertex 4, for example.
    ASSERT_EQ(recorder->trace(), "Hull:12");
    const Matrix4x4 view = renderer->camera().getViewMatrix();
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // This matrix takes model space all the way to view space, while the recorded vertices are
        // already placed and need the view alone.
        const Matrix4x4 modelView = queue().setModelMatrix(placed[k].at, rotationOf(placed[k].yaw));
        for (size_t i = 0; i < own.size(); ++i) {
            const Vector3 expected = transform(own[i], modelView);
            const Vector3 seen = transform(recorder->positions[k * 4 + i], view);
            EXPECT_NEAR(seen.x, expected.x, 1e-3f);
            EXPECT_NEAR(seen.y, expected.y, 1e-3f);
            EXPECT_NEAR(seen.z, expected.z, 1e-3f);
        }
    }
}

// ---- Pools ----

TEST_F(RenderQueueTest, PoolsGrowOnceAndSteadyFramesAllocateNothing)
{
    // Two surfaces with different shaders, so an instance uses more than one entry of the model
    // pool.
    const ResourceHandle hull = model({"hull", 2, 40, "surface 0 Hull\nsurface 1 Glass\n"});
    const ResourceHandle ground = shader("Ground");
    const ResourceHandle fire = shader("Fire");
    // The recorder's strings and vectors allocate memory and would be counted, so it is taken out.
    queue().setBatchTarget(nullptr);
    auto frame = [&](int tiles) {
        queue().clearRenderSurfaces();
        for (int i = 0; i < tiles; ++i)
            queue().addTileRenderSurface(Vector3(float(i), 0, 0), Vector3(float(i) + 1, 1, 0), i % 2 ? ground : fire,
                                         false, true, Color(1, 1, 1), 0.5f);
        for (int i = 0; i < 20; ++i)
            queue().addParticleRenderSurface(Position3(-1, Vector3(float(i), 0, 0)), 0.0f, 1.0f, 1.0f, Color(1, 1, 1),
                                             1.0f, fire, 0.0f, 0, nullptr);
        // Instances 1 and 3 are opaque, and 0, 2 and 4 see-through, so one frame covers both
        // kinds.
        for (int i = 0; i < 5; ++i)
            addModel(hull, i % 2 ? 1.0f : 0.5f, 1.5f);
        queue().drawRenderSurfaces(true);
    };
    frame(50);
    EXPECT_EQ(queue().getPoolSize(TileSurfaceKind), 50);
    frame(80);
    // The pool grows to the number needed and not beyond: 50 tiles, then 80.
    EXPECT_EQ(queue().getPoolSize(TileSurfaceKind), 80);
    EXPECT_EQ(queue().getPoolCount(TileSurfaceKind), 80u);
    // Two opaque instances queue 2 surfaces each and three see-through ones 2 surfaces in 2
    // passes: 4 + 12 = 16.
    EXPECT_EQ(queue().getPoolCount(ModelSurfaceKind), 2u * 2u + 3u * 4u);
    // Starts counting after a frame of the same size has grown all storage. Started earlier, it
    // would count that growth.
    AllocationCounter counter;
    frame(80);
    EXPECT_EQ(counter.allocations(), 0u);
    // A smaller frame reuses the pool without shrinking it.
    frame(10);
    EXPECT_EQ(queue().getPoolSize(TileSurfaceKind), 80);
    // The count is what this frame uses, while the size is what the pool holds ready.
    EXPECT_EQ(queue().getPoolCount(TileSurfaceKind), 10u);
}

TEST_F(RenderQueueTest, SurfacesWithoutAShaderTakeNothing)
{
    queue().addParticleRenderSurface(Position3(-1, Vector3()), 0.0f, 1.0f, 1.0f, Color(1, 1, 1), 1.0f,
                                     ResourceHandle(), 0.0f, 0, nullptr);
    queue().addTileRenderSurface(Vector3(), Vector3(1, 1, 0), ResourceHandle(), false, false, Color(), 1.0f);
    queue().addBlendedTileRenderSurface(Vector3(), Vector3(1, 1, 0), nullptr, false);
    queue().addSwipeRenderSurface(ResourceHandle(), nullptr, Color());
    EXPECT_TRUE(queue().getRenderSurfaces().empty());
    // The shader is checked before a pool entry is taken, so refused surfaces leave the pools at
    // 0.
    EXPECT_EQ(queue().getPoolSize(ParticleSurfaceKind), 0);
    EXPECT_EQ(queue().getPoolSize(TileSurfaceKind), 0);
    queue().drawRenderSurfaces(true);
    // Drawing an empty queue opens no batch at all.
    EXPECT_TRUE(recorder->batches.empty());
}

// ---- Model surfaces ----

struct ModelCase {
    const char* name;
    ModelFiles files;
    float alpha;
    bool shadow;
    // Used when the surfaces are queued. In these cases 1 gives the simple shadow and 4 the
    // advanced one.
    int shadowMode;
    const char* replacement; // null: none
    // One entry per surface, where false hides it. Surfaces past its end are shown, so {false}
    // hides surface 0 of three.
    std::vector<bool> mask;  // empty: none
    // Written as shader/pass/sort, in the order of queueing: "Hull/1/9" is the Hull surface in
    // pass 1 at sort 9.
    std::vector<std::string> queued;
};

TEST_F(RenderQueueTest, ModelInstancesQueueTheirSurfacesForEachPass)
{
    // The see-through model appears twice, as passes 1 and 2. The replacement shader takes the
    // place of the surface's own and skips the surface marked noHighlight, leaving one entry.
    const ModelCase cases[] = {
        {"opaque", {"opaque", 2, 3, "surface 0 Hull\nsurface 1 Glass\n"}, 1.0f, false, 0, nullptr, {},
         {"Hull/0/5", "Glass/0/8"}},
        {"see-through", {"seeThrough", 1}, 0.6f, false, 0, nullptr, {}, {"Hull/1/9", "Hull/2/9"}},
        {"surface no skin names", {"unnamed", 2, 3, "surface 1 Glass\n"}, 1.0f, false, 0, nullptr, {},
         {"Glass/0/8"}},
        {"shadow not allowed", {"noShadow", 1, 3, "surface 0 Hull\n", "AllowShadows 0\n"}, 1.0f, true, 4, nullptr,
         {}, {}},
        {"simple shadow", {"shadow", 1}, 1.0f, true, 1, nullptr, {}, {"Flat/0/7"}},
        // The stencil mask of the surface with its own shader, then the shadow.
        {"advanced shadow", {"advanced", 1, 3, "surface 0 Glass\n"}, 1.0f, true, 4, nullptr, {},
         {"Glass/3/6", "ProjectedShadowTransparent/0/7"}},
        {"advanced shadows not allowed", {"plain", 1, 3, "surface 0 Glass\n", "AllowAdvancedShadows 0\n"}, 1.0f,
         true, 4, nullptr, {}, {"Flat/0/7"}},
        {"opaque surface shadow", {"opaqueShadow", 1}, 1.0f, true, 4, nullptr, {}, {"Flat/0/7"}},
        {"highlight", {"highlight", 2, 3, "surface 0 Hull\nsurface 1 Glass noHighlight\n"}, 1.0f, false, 0, "Glow",
         {}, {"Glow/0/10"}},
        {"short mask", {"masked", 3, 3, "surface 0 Hull\nsurface 1 Hull\nsurface 2 Glass\n"}, 1.0f, false, 0,
         nullptr, {false}, {"Hull/0/5", "Glass/0/8"}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        queue().clearRenderSurfaces();
        // Set before the model is added, because the shadow passes are chosen at that moment.
        renderer->renderSettings().shadowMode = c.shadowMode;
        const ResourceHandle handle = model(c.files);
        const ResourceHandle replacement = c.replacement ? shader(c.replacement) : ResourceHandle();
        const Array<bool> mask(c.mask.begin(), c.mask.end());
        // Slot 0 is expected even where the list is empty, as for the model that allows no shadow:
        // the instance is taken though none of its surfaces is queued.
        EXPECT_EQ(addModel(handle, c.alpha, 0.0f, nullptr, c.shadow, replacement, c.mask.empty() ? nullptr : &mask),
                  0);
        EXPECT_EQ(queued(), c.queued);
    }
}

TEST_F(RenderQueueTest, NothingToDrawQueuesNoInstance)
{
    // Three reasons for -1 are tried: nothing visible at alpha 0, no model at all, and a detail
    // model while those are switched off.
    EXPECT_EQ(addModel(model({"faded"}), 0.0f), -1);
    EXPECT_EQ(addModel(ResourceHandle()), -1);
    // Getting slot 0 shows that the two refused calls before it used up no slot.
    EXPECT_EQ(addModel(model({"detail", 1, 3, "surface 0 Hull\n", "DetailModel 1\n"})), 0);
    gUserVarSystem->setVar("r_detailModels", "0");
    EXPECT_EQ(addModel(model({"detail2", 1, 3, "surface 0 Hull\n", "DetailModel 1\n"})), -1);
    // Only the detail model added before the switch counts.
    EXPECT_EQ(queue().modelSkinning().getInstanceCount(), 1);
}

// ---- Posing ----

struct PoseCase {
    const char* name;
    // The blend runs from the frame before the whole part to the whole part, weighted by the
    // fraction: 3.5 mixes frames 2 and 3 half and half.
    float frame;
    int previousAnimation; // -1: none
    float previousTime;
    // Where the arm bone must end up. Its x tells which frames were mixed and by how much.
    Vector3 arm;
};

TEST_F(RenderQueueTest, InstancesArePosedBetweenTwoFrames)
{
    // Two surfaces: a model of one would be drawn from its static cache.
    const ResourceHandle hull = model({"posed", 2, 3, "surface 0 Hull\nsurface 1 Hull\n"});
    // At 0.25 the previous pose still weighs 0.75: x = 0.75 * 12 + 0.25 * 1 = 9.25 and y = 0.75 *
    // 4 = 3. With no previous animation, a frame below 1 shows frame 0, x = 1.
    const PoseCase cases[] = {
        // Frames 2 and 3 of "a" hold the arm at x 3 and 4.
        {"halfway", 3.5f, -1, 0.0f, Vector3(3.5f, 0, 0)},
        // A whole frame number still starts from the frame before it.
        {"whole frame", 2.0f, -1, 0.0f, Vector3(2.0f, 0, 0)},
        // Frame 0 of "a" after "b" was left at its frame 2 (x 12, y 4).
        {"from the previous animation", 0.25f, 1, 2.0f, Vector3(0.75f * 12.0f + 0.25f * 1.0f, 3.0f, 0)},
        // The recorded frame beyond "b" is held at its last frame.
        {"previous frame limited", 0.25f, 1, 9.0f, Vector3(0.75f * 12.0f + 0.25f * 1.0f, 3.0f, 0)},
        {"first frame alone", 0.5f, -1, 0.0f, Vector3(1.0f, 0, 0)},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        queue().clearRenderSurfaces();
        PosedEntity entity;
        // Set before the model is added, so the recorded pose is there whenever the instance is
        // posed.
        entity.setPrevious(c.previousAnimation, c.previousTime);
        const int slot = addModel(hull, 1.0f, c.frame, &entity);
        queue().drawRenderSurfaces(true);
        int count = 0;
        const BoneCache* bones = queue().modelSkinning().getBones(slot, count);
        // Stops here when the instance has no two bones, since the next lines read bones[1].
        ASSERT_EQ(count, 2);
        EXPECT_NEAR(bones[1].position.x, c.arm.x, 1e-4f);
        EXPECT_NEAR(bones[1].position.y, c.arm.y, 1e-4f);
        // Both frames hold the identity rotation, so blending must not turn or stretch the bone.
        EXPECT_NEAR(bones[1].matrix.get(0, 0), 1.0f, 1e-5f);
    }
}

TEST_F(RenderQueueTest, AnInstanceIsPosedOnceForAllItsSurfaces)
{
    const ResourceHandle hull = model({"twoSurfaces", 2, 3, "surface 0 Hull\nsurface 1 Glass\n"});
    addModel(hull, 1.0f, 2.0f);
    addModel(hull, 1.0f, 3.0f);
    queue().drawRenderSurfaces(true);
    // Two instances of two bones each. Posing once per surface would give 8.
    EXPECT_EQ(queue().modelSkinning().boneCaches.size(), 4u);
    int count = 0;
    // The second instance keeps its own pose: frame 3.0 shows frame 2, where the arm is at x = 1 +
    // 2 = 3.
    EXPECT_NEAR(queue().modelSkinning().getBones(1, count)[1].position.x, 3.0f, 1e-5f);
}

TEST_F(RenderQueueTest, SingleSurfaceModelsDrawFromTheirCacheAtTheSameScale)
{
    const ResourceHandle hull = model({"cached"});
    Matrix3x3 upright;
    upright.setIdentity();
    // Clears the queue but not the model's cached shape, which is what the later calls are meant
    // to find.
    auto draw = [&](float frame, float scale) {
        queue().clearRenderSurfaces();
        queue().addModelRenderSurfaces(nullptr, hull, nullptr, 0, frame, Position3(-1, Vector3()), upright, scale,
                                       false, 1.0f, false, Position3(-1, Vector3()), ResourceHandle(), nullptr);
        queue().drawRenderSurfaces(true);
        return recorder->positions;
    };
    const Array<Vector3> first = draw(0.0f, 1.0f);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NEAR(first[0].x, 1.0f, 1e-5f);
    // Another frame at the same scale shows the cached shape.
    const Array<Vector3> later = draw(3.0f, 1.0f);
    ASSERT_EQ(later.size(), 3u);
    // Compared exactly, because the same stored vertices are expected. Skinned anew, vertex 0
    // would be at x = 3.
    EXPECT_EQ(later[0].x, first[0].x);
    // Another scale is skinned anew, at its frame (frame 3.0 poses frame 2).
    const Array<Vector3> larger = draw(3.0f, 2.0f);
    ASSERT_EQ(larger.size(), 3u);
    // Frame 2 has the arm at x = 3, and the scale of 2 doubles it to 6.
    EXPECT_NEAR(larger[0].x, 2.0f * 3.0f, 1e-4f);
}

// ---- Level of detail ----

struct DetailCase {
    const char* name;
    const char* modelDetail;
    std::string keys;
    // What is left of the model's 100 vertices.
    int vertices;
};

TEST_F(RenderQueueTest, LevelOfDetailKeepsVerticesWithinTheModelsBounds)
{
    // The detail is first held between the model's bounds, then multiplied by the vertex count:
    // 0.5 raised to 0.75 keeps 75, and 0.625 * 100 = 62.5 is rounded up to 63.
    const DetailCase cases[] = {
        {"raised to the minimum", "0.5", "MinModelDetail 0.75\nMaxModelDetail 1.0\n", 75},
        {"lowered to the maximum", "1.0", "MinModelDetail 0.125\nMaxModelDetail 0.25\n", 25},
        {"as set, rounded up", "0.625", "", 63},
        {"at least one vertex", "0", "", 1},
    };
    int index = 0;
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the model is added, as each case needs its own detail.
        gUserVarSystem->setVar("r_modelDetail", c.modelDetail);
        queue().clearRenderSurfaces();
        recorder->batches.clear();
        // Each case writes its model under a name of its own, so it does not meet the description
        // loaded for the one before.
        addModel(model({"detail" + std::to_string(index++), 1, 100, "surface 0 Hull\n", c.keys}));
        queue().drawRenderSurfaces(true);
        ASSERT_EQ(recorder->batches.size(), 1u);
        EXPECT_EQ(recorder->batches[0], "Hull:" + std::to_string(c.vertices));
    }
}

TEST_F(RenderQueueTest, CollapsedTrianglesNameOnlyKeptVertices)
{
    // Half of 20 vertices keeps 10, numbered 0 to 9.
    gUserVarSystem->setVar("r_modelDetail", "0.5");
    addModel(model({"collapsed", 1, 20}));
    queue().drawRenderSurfaces(true);
    const Array<int>& indices = batch().batchIndices;
    // Without this check an empty list would pass the loop below unseen.
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(indices.size() % 3, 0u);
    for (size_t i = 0; i < indices.size(); i += 3) {
        EXPECT_LT(indices[i], 10);
        // A triangle whose corners collapse onto the same vertex has no area and must have been
        // dropped.
        EXPECT_TRUE(indices[i] != indices[i + 1] && indices[i + 1] != indices[i + 2] && indices[i] != indices[i + 2]);
    }
}

// ---- Files that do not fit each other ----

struct MismatchCase {
    const char* name;
    ModelFiles files;
    const char* logged;
};

TEST_F(RenderQueueTest, FilesThatDoNotFitEachOtherDrawNothingAndSaySoOnce)
{
    // The first model has two bones in its skeleton but three in its animation. In the second,
    // skeleton and animation agree on one bone, but the mesh needs bone 1.
    const MismatchCase cases[] = {
        {"animation bones", {"bones", 1, 3, "surface 0 Hull\n", "", 2, 3},
         "Number of bones mismatch: model - bones.mds, anim - bones_a.mda"},
        // The mesh weighs on the arm; the skeleton has only its root.
        {"weight beyond skeleton", {"weights", 1, 3, "surface 0 Hull\n", "", 1, 1}, "bone 1 beyond the skeleton: mesh - weights.mdm, skeleton - weights.mds"},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the model is loaded, so the counts after the loop cover its loading and
        // all its frames.
        engine.log().clear();
        const ResourceHandle handle = model(c.files);
        // Three frames with two instances each make six attempts to draw, which must not lead to
        // six log lines.
        for (int frame = 0; frame < 3; ++frame) {
            queue().clearRenderSurfaces();
            recorder->batches.clear();
            addModel(handle, 1.0f, 0.0f);
            addModel(handle, 1.0f, 1.0f);
            queue().drawRenderSurfaces(true);
            // The two opaque instances share one batch. It is opened, but no vertices are added.
            EXPECT_EQ(recorder->trace(), "Hull:0");
        }
        // Together with the next check this means that the expected message is the sole error.
        EXPECT_EQ(engine.log().count(LogErrorLevel), 1);
        EXPECT_EQ(engine.log().countContaining(c.logged), 1);
    }
}

// ---- Damaged files ----

// Seeded byte damage to the mesh, skeleton and skin of a good model, each
// drawn: a reader refuses its file or the drawing stays inside it (run
// under AddressSanitizer to see a stray read).
TEST_F(RenderQueueTest, DamagedModelFilesDrawWithoutStrayReads)
{
    const std::string folder = "Models/T/";
    const ModelFiles good{"good", 2, 12, "surface 0 Hull\nsurface 1 Glass noHighlight\n"};
    // Writes the undamaged files. They are read back below, and good_a.mda serves all the damaged
    // models.
    model(good);
    const std::string files[] = {".mdm", ".mds", ".skn"};
    std::vector<Bytes> originals;
    for (const std::string& extension : files) {
        std::ifstream in(std::string(engine.dataFolder().c_str()) + "/" + folder + "good" + extension,
                         std::ios::binary);
        originals.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A fixed seed gives the same damage in each run, so a failing round can be repeated.
    uint32_t state = 12345u;
    auto next = [&state] {
        // A linear congruential generator. The unsigned product wraps at 32 bits, which is well
        // defined and part of the method.
        state = state * 1664525u + 1013904223u;
        // Drops the low bits, which repeat after short periods in a generator of this kind.
        return state >> 8;
    };
    for (int round = 0; round < 60; ++round) {
        // A new name per round, so each round loads its own files.
        const std::string name = "damaged" + std::to_string(round);
        const std::string mdl = "type 3d\ndir Models/T\nskeleton " + name + ".mds\nmesh " + name + ".mdm\nskin " +
                                name + ".skn\nanimations\n{\n  a good_a.mda\n  {\n  }\n}\n";
        for (size_t f = 0; f < originals.size(); ++f) {
            // A copy, so damage does not add up over the rounds. Round % 3 picks the file: the
            // mesh in round 0, the skeleton in round 1, the skin in round 2. It gets one to four
            // hits, and the other two are written unchanged.
            Bytes bytes = originals[f];
            if (f == size_t(round % 3) && !bytes.empty())
                for (int hits = 1 + int(next() % 4); hits > 0; --hits)
                    bytes[next() % bytes.size()] = static_cast<unsigned char>(next());
            writeBytes(folder + name + files[f], bytes);
        }
        writeText(folder + name + ".mdl", mdl);
        ResourceHandle handle;
        gResourceSystem->requestResource(String((folder + name + ".mdl").c_str()), handle);
        queue().clearRenderSurfaces();
        // Drawn opaque at frame 0 and see-through between two frames, so both kinds of pass and
        // the blending work on the damaged data. The result is not compared, as some damage
        // changes nothing that can be seen.
        addModel(handle, 1.0f, 0.0f);
        addModel(handle, 0.5f, 2.5f);
        queue().drawRenderSurfaces(true);
    }
    // The good model still draws.
    queue().clearRenderSurfaces();
    // The rounds left their batches in the recorder, and the last check is about the good model
    // alone.
    recorder->batches.clear();
    addModel(model({"stillGood"}));
    queue().drawRenderSurfaces(true);
    EXPECT_EQ(recorder->trace(), "Hull:3");
}

} // namespace renderqueuetest
