/*
 * Builds small meshes, skeletons and animations with modelgen, reads them back and checks the
 * values against numbers worked out by hand. The first tests call the readers directly on bytes in
 * memory, with one damaged field per case for the refusals. The fixtures then write files to a
 * temporary asset folder and fetch them through gResourceSystem, which covers descriptions,
 * animation commands, collision grids, tags and skins. Most expected numbers come from twoBones,
 * twoSurfaces and turningFrames, so a change to one of these moves results in many tests. The last
 * tests load the shipped models and compare their files with the generator's output.
 */
#include "assets/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "assets/Animation.h"
#include "assets/Mesh.h"
#include "assets/ModelBinary.h"
#include "assets/ResourceManager.h"
#include "assets/Skeleton.h"
#include "assets/Skin.h"
#include "assets/Tags.h"
#include "core/FileSystem.h"
#include "core/MemoryStats.h"
#include "core/Position.h"
#include "core/RandomGenerator.h"
#include "tools/ModelGenerator.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"
#include "../support/TestPaths.h"

namespace {

using Bytes = std::vector<unsigned char>;
// No rotation. The constructor takes x, y, z, w, while tag files write w first.
const Quaternion identity(0.0f, 0.0f, 0.0f, 1.0f);

// Quaternion of a turn about z, in degrees.
Quaternion turnZ(float degrees)
{
    // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives 0.785 radians and
    // z = w = 0.7071.
    float half = degrees * 3.1415927f / 360.0f;
    return Quaternion(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// The tolerance is absolute, which suits the small coordinates used here. A mismatch does not end
// the test.
void expectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Two surfaces of different sizes, with weights on two bones.
Array<modelgen::Bone> twoBones()
{
    // Each entry is name, parent index and position. The root has parent -1, and the arm sits one
    // unit along x, which the weight offsets and poses below rely on.
    return {{"root", -1, Vector3()}, {"arm", 0, Vector3(1.0f, 0.0f, 0.0f)}};
}

// A quad and a triangle, together 7 vertices and 3 triangles. The ids 7 and 9 differ from the
// positions 0 and 1, so a reader that mixes up the two is caught.
Array<modelgen::Surface> twoSurfaces()
{
    modelgen::Surface a;
    a.id = 7;
    // The last value is the bone, so the quad's vertices alternate between root and arm. The
    // second surface hangs on the arm alone.
    for (int i = 0; i < 4; ++i)
        a.vertices.push_back({Vector3(float(i), 0.0f, 0.0f), Vector3(0, 0, 1), 0.25f * i, 0.5f, i % 2});
    a.indices = {0, 1, 2, 0, 2, 3};
    modelgen::Surface b;
    b.id = 9;
    for (int i = 0; i < 3; ++i)
        b.vertices.push_back({Vector3(0.0f, float(i), 1.0f), Vector3(1, 0, 0), 0.0f, 0.1f * i, 1});
    b.indices = {2, 1, 0};
    return {a, b};
}

// A frame list for the two-bone skeleton: the root turns by the given
// angles, the arm stays one unit out along x.
Array<modelgen::Frame> turningFrames(const std::vector<float>& angles)
{
    // One frame per angle. Movement, bounds and radius change with the frame number, so a read
    // from the wrong frame gives a wrong value: frame 2 has a lower z bound of -5, radius 6 and
    // movement 1.5.
    Array<modelgen::Frame> frames;
    for (size_t f = 0; f < angles.size(); ++f) {
        modelgen::Frame frame;
        frame.rotations = {turnZ(angles[f]), identity};
        frame.positions = {Vector3(), Vector3(1.0f, 0.0f, 0.0f)};
        frame.movement = Vector3(0.5f * float(f + 1), 0.0f, 0.0f);
        frame.boundsMin = Vector3(-1.0f, -2.0f, -3.0f - float(f));
        frame.boundsMax = Vector3(1.0f, 2.0f, 3.0f + float(f));
        frame.radius = 4.0f + float(f);
        frames.push_back(frame);
    }
    return frames;
}

// Everything a reader exposes about a surface, for comparisons.
struct SurfaceContent {
    // Plain values without file offsets, since the same surface lies at different places in
    // different versions of the format.
    int id, triangles, vertices;
    std::vector<int> indices;
    std::vector<float> vertexValues;
    // Floats are compared exactly. The versions should carry the same values, so not even a
    // rounding difference is allowed.
    bool operator==(const SurfaceContent& o) const
    {
        return id == o.id && triangles == o.triangles && vertices == o.vertices && indices == o.indices &&
               vertexValues == o.vertexValues;
    }
};

// Goes through the accessors only, so two meshes compare equal when they give the same answers,
// however their files are laid out.
std::vector<SurfaceContent> contentOf(const MeshResource& mesh)
{
    std::vector<SurfaceContent> out;
    for (const MeshSurface& surface : mesh.getSurfaces()) {
        SurfaceContent content{surface.surfaceId, surface.numTriangles, surface.numVertices, {}, {}};
        for (int t = 0; t < surface.numTriangles; ++t)
            for (int index : mesh.getTriangle(surface, t).index)
                content.indices.push_back(index);
        for (int v = 0; v < surface.numVertices; ++v) {
            MeshVertex vertex = mesh.getVertex(surface, v);
            // Only the first weight of a vertex is compared. That covers the test data, where 7
            // vertices have 7 weights, but a vertex with more would need a loop here.
            MeshWeight weight = mesh.getWeight(vertex.firstWeight);
            content.vertexValues.insert(content.vertexValues.end(),
                                        {vertex.u, vertex.v, vertex.normal.x, vertex.normal.y,
                                         vertex.normal.z, float(vertex.numWeights), float(weight.bone),
                                         weight.offset.x, weight.offset.y, weight.offset.z, weight.weight});
        }
        out.push_back(content);
    }
    return out;
}

// Writes the low byte first, as the file format does. The cast to unsigned makes the shifts well
// defined for negative values: -1 becomes four bytes of 0xff. There is no range check, so offset +
// 3 must lie inside bytes.
void putInt(Bytes& bytes, int offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
}

// ---- Binary files ----

TEST(ModelFilesTest, MeshVersionsOneAndTwoGiveTheSameSurfaces)
{
    LogCapture log;
    Bytes v1 = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 1);
    Bytes v2 = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 2);
    Bytes v3 = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 3);
    MeshResource one, two, three;
    ASSERT_TRUE(one.read(v1.data(), int(v1.size()), "one.mdm"));
    ASSERT_TRUE(two.read(v2.data(), int(v2.size()), "two.mdm"));
    ASSERT_TRUE(three.read(v3.data(), int(v3.size()), "three.mdm"));

    ASSERT_EQ(one.getNumSurfaces(), 2);
    EXPECT_EQ(one.getSurfaces()[0].surfaceId, 7);
    EXPECT_EQ(one.getSurfaces()[0].numTriangles, 2);
    EXPECT_EQ(one.getSurfaces()[0].numVertices, 4);
    EXPECT_EQ(one.getSurfaces()[1].numTriangles, 1);
    EXPECT_EQ(one.getSurfaces()[1].numVertices, 3);
    // Version 1 is the common reference, so both newer layouts are measured against the same
    // content.
    EXPECT_TRUE(contentOf(one) == contentOf(two));
    EXPECT_TRUE(contentOf(one) == contentOf(three));

    EXPECT_FALSE(one.hasCollapseMap());
    EXPECT_FALSE(two.hasCollapseMap());
    // A collapseOffset of -1 marks a surface without a collapse map.
    EXPECT_EQ(two.getSurfaces()[0].collapseOffset, -1);
    EXPECT_TRUE(three.hasCollapseMap());
    // One weight for each of the 4 + 3 vertices.
    EXPECT_EQ(one.getNumWeights(), 7);
    EXPECT_EQ(three.getNumWeights(), 7);
    EXPECT_EQ(one.getHighestBone(), 1);
    // The weight holds the vertex in its bone's space.
    expectNear(one.getWeight(1).offset, Vector3(0.0f, 0.0f, 0.0f));
    // With one weight per vertex and the quad first, weight 3 belongs to vertex 3. That vertex is
    // at x = 3 and its bone, the arm, at x = 1, which leaves 2. Weight 1 is at the arm itself and
    // so gives zero.
    expectNear(one.getWeight(3).offset, Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(log.count(LogErrorLevel), 0);
}

TEST(ModelFilesTest, CollapsedSurfaceDropsTrianglesThatNameAVertexTwice)
{
    // Only version 3 files carry the collapse map. An index at or above the wanted vertex count is
    // replaced by its target until it is below. With 2 vertices, (0 1 2) turns into (0 1 1) and (0
    // 2 3) also into (0 1 1); each names vertex 1 twice and is dropped.
    Bytes file = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 3);
    MeshResource mesh;
    ASSERT_TRUE(mesh.read(file.data(), int(file.size()), "m.mdm"));
    const MeshSurface& quad = mesh.getSurfaces()[0];
    // The generator merges vertex i into i / 2: 3 -> 1, 2 -> 1.
    EXPECT_EQ(mesh.getCollapseTarget(quad, 3), 1);
    EXPECT_EQ(mesh.getCollapsedTriangles(quad, 4).size(), 2u);
    // With 3 vertices: (0 1 2) stays, (0 2 3) becomes (0 2 1).
    Array<MeshTriangle> three = mesh.getCollapsedTriangles(quad, 3);
    ASSERT_EQ(three.size(), 2u);
    // Vertex 3 was replaced by 1, while vertex 2 is still below the count of 3 and stays.
    EXPECT_EQ(three[1].index[2], 1);
    // With 2 vertices both triangles collapse onto an edge.
    EXPECT_TRUE(mesh.getCollapsedTriangles(quad, 2).empty());
}

TEST(ModelFilesTest, AnimationBoundsAndMovement)
{
    // The same frames in both versions. Version 1 stores no bounds, so whatever the old file
    // answers about them comes from the reader.
    Bytes v1 = modelgen::writeAnimationFile(turningFrames({0, 10, 20}), 2, 1);
    Bytes v2 = modelgen::writeAnimationFile(turningFrames({0, 10, 20}), 2, 2);
    AnimationResource old, bounded;
    ASSERT_TRUE(old.read(v1.data(), int(v1.size()), "old.mda"));
    ASSERT_TRUE(bounded.read(v2.data(), int(v2.size()), "new.mda"));
    EXPECT_EQ(old.getNumFrames(), 3);
    EXPECT_FALSE(old.hasBounds());
    for (int frame = 0; frame < 3; ++frame) {
        // Every frame of a file without bounds gets the same fixed box and radius, not the values
        // given to the generator.
        expectNear(old.getFrameBoundsMin(frame), Vector3(-20.0f, -20.0f, 0.0f));
        expectNear(old.getFrameBoundsMax(frame), Vector3(20.0f, 20.0f, 60.0f));
        EXPECT_FLOAT_EQ(old.getFrameRadius(frame), 30.0f);
    }
    // From turningFrames: the z of frame 2 is -3 - 2 = -5, the z of frame 1 is 3 + 1 = 4, the
    // radius of frame 2 is 4 + 2 = 6 and the movement of frame 1 is 0.5 * 2 = 1.
    expectNear(bounded.getFrameBoundsMin(2), Vector3(-1.0f, -2.0f, -5.0f));
    expectNear(bounded.getFrameBoundsMax(1), Vector3(1.0f, 2.0f, 4.0f));
    EXPECT_FLOAT_EQ(bounded.getFrameRadius(2), 6.0f);
    expectNear(bounded.getMovement(1), Vector3(1.0f, 0.0f, 0.0f));
    Quaternion rotation;
    Vector3 position;
    EXPECT_TRUE(bounded.getBoneTransform(2, 1, rotation, position));
    // Three frames and two bones, so frame 3 and bone 2 are each the first index past the end.
    EXPECT_FALSE(bounded.getBoneTransform(3, 0, rotation, position));
    EXPECT_FALSE(bounded.getBoneTransform(0, 2, rotation, position));
}

TEST(ModelFilesTest, EmptyAnimationHasNoFramesAndSaysSo)
{
    LogCapture log;
    // The caller owns the returned resource and deletes it at the end. The animation pointer below
    // names the same object and must not be deleted as well.
    Resource* resource = createEmptyAnimationResource("Models/gone.mda");
    auto* animation = dynamic_cast<AnimationResource*>(resource);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getNumFrames(), 0);
    EXPECT_EQ(animation->getNumBones(), 0);
    EXPECT_FALSE(animation->hasBounds());
    animation->printInfo();
    EXPECT_EQ(log.texts(LogPlain), std::vector<String>{"  NumFrames - 0\n"});
    EXPECT_EQ(log.count(LogErrorLevel), 0);
    delete resource;
}

TEST(ModelFilesTest, PrintInfoLines)
{
    LogCapture log;
    Bytes skeletonBytes = modelgen::writeSkeletonFile(twoBones());
    Bytes meshBytes = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 2);
    SkeletonResource skeleton;
    MeshResource mesh;
    ASSERT_TRUE(skeleton.read(skeletonBytes.data(), int(skeletonBytes.size()), "s.mds"));
    ASSERT_TRUE(mesh.read(meshBytes.data(), int(meshBytes.size()), "m.mdm"));
    skeleton.printInfo();
    mesh.printInfo();
    // Triangles and vertices are totals over both surfaces, 2 + 1 and 4 + 3. The comparison covers
    // every plain line, so an extra line printed by either resource fails it.
    EXPECT_EQ(log.texts(LogPlain), (std::vector<String>{"NumBones - 2\n", "NumSurfaces - 2\n",
                                                        "NumTris - 3\n", "NumVerts - 7\n"}));
}

// The processors keep the loader's buffer as it is: on a little-endian host
// there is nothing to swap, and the readers assemble values byte by byte.
TEST(ModelFilesTest, ProcessorsUseTheFileBytesUnchanged)
{
    Bytes meshBytes = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 3);
    Bytes animationBytes = modelgen::writeAnimationFile(turningFrames({0, 45}), 2, 2);
    Bytes skeletonBytes = modelgen::writeSkeletonFile(twoBones());
    // Points to the bytes instead of copying them. The three loaders share one signature, so a
    // single loop serves all of them.
    struct Case {
        const Bytes* bytes;
        ResourceLoadFunction load;
    } cases[] = {{&meshBytes, loadMeshResource},
                 {&animationBytes, loadAnimationResource},
                 {&skeletonBytes, loadSkeletonResource}};
    for (const Case& c : cases) {
        // The loader takes over a block from gMemoryStats, so the test allocates the same way.
        // Once loaded, the buffer belongs to the resource and the test deletes only that.
        auto* buffer = static_cast<unsigned char*>(gMemoryStats.allocate(c.bytes->size(), MemoryGraphics));
        std::memcpy(buffer, c.bytes->data(), c.bytes->size());
        Resource* resource = c.load("file", buffer, int(c.bytes->size()), 0);
        ASSERT_NE(resource, nullptr);
        // The same address shows that no copy was made. The comparison after it shows that nothing
        // was rewritten in place.
        EXPECT_EQ(resource->getData(), buffer);
        EXPECT_EQ(std::memcmp(resource->getData(), c.bytes->data(), c.bytes->size()), 0);
        delete resource;
    }
}

TEST(ModelFilesTest, PosingComposesParentsFirst)
{
    Bytes skeletonBytes = modelgen::writeSkeletonFile(twoBones());
    Bytes animationBytes = modelgen::writeAnimationFile(turningFrames({90}), 2, 2);
    SkeletonResource skeleton;
    AnimationResource animation;
    ASSERT_TRUE(skeleton.read(skeletonBytes.data(), int(skeletonBytes.size()), "s.mds"));
    ASSERT_TRUE(animation.read(animationBytes.data(), int(animationBytes.size()), "a.mda"));
    EXPECT_EQ(skeleton.getBoneName(1), "arm");
    EXPECT_EQ(skeleton.getBoneParent(1), 0);
    // Bone names are found without regard to case.
    EXPECT_EQ(skeleton.findBone("ARM"), 1);
    Quaternion rotation;
    Vector3 position;
    // The root's turn also moves the arm. In this convention a positive quarter turn about z takes
    // +x to -y, which sets the signs in all poses further down.
    ASSERT_TRUE(skeleton.poseBone(animation, 0, 1, rotation, position));
    // The arm, one unit out along x, turned with its parent a quarter turn.
    expectNear(position, Vector3(0.0f, -1.0f, 0.0f));
    // The arm has no turn of its own, so its rotation is the root's.
    EXPECT_NEAR(rotation.z, turnZ(90).z, 1e-5f);
    // The animation has one frame, so frame 1 is already past the end.
    EXPECT_FALSE(skeleton.poseBone(animation, 1, 1, rotation, position));
}

// Each case damages one field of a good file; every damaged file is refused
// with an error line.
TEST(ModelFilesTest, DamagedFilesAreRefused)
{
    Bytes mesh = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 3);
    Bytes meshV1 = modelgen::writeMeshFile(twoBones(), twoSurfaces(), 1);
    Bytes skeleton = modelgen::writeSkeletonFile(twoBones());
    Bytes animation = modelgen::writeAnimationFile(turningFrames({0, 10}), 2, 2);
    // The surface table starts at byte 40, right after the last header field at 36.
    int surfaces = 40;
    // The block positions are read from the good file's header, so the cases below still hit the
    // right fields if the generator moves a block.
    int triangles = readInt32LE(mesh.data() + 24);
    int vertices = readInt32LE(mesh.data() + 28);
    int collapse = readInt32LE(mesh.data() + 36);
    enum Kind { MeshFile, MeshV1File, SkeletonFile, AnimationFile };
    // Many values are just one step out of range. The quad has vertices 0 to 3, so 4 is the first
    // bad index, and with 7 weights a run starting at 7 is past the end. A parent has to come
    // before its bone, so bone 0 may not name 1, and only -1 means no parent. The huge values,
    // such as 0x7ffffff0, make an end position overflow a 32-bit sum, which a plain comparison
    // with the file size could miss.
    struct Case {
        const char* what;
        Kind kind;
        int offset; // -1: truncate to value bytes instead
        // The new 32-bit value of the field, or the length to cut the file to when offset is -1.
        int32_t value;
    } cases[] = {
        {"mesh header cut short", MeshFile, -1, 30},
        {"mesh surface count too large", MeshFile, 8, 1000},
        {"mesh negative triangle count", MeshFile, 12, -1},
        {"mesh triangle block past the end", MeshFile, 24, 0x7ffffff0},
        {"mesh vertex offset negative", MeshFile, 28, -28},
        {"mesh weights after the collapse map", MeshFile, 32, 0x7fffffff},
        {"mesh collapse map past the end", MeshFile, 36, 0x7ffffff0},
        {"mesh surface triangles past the end", MeshFile, surfaces + 16, 0x7ffffff0},
        {"mesh surface with a huge vertex count", MeshFile, surfaces + 4, 0x40000000},
        {"mesh triangle naming a vertex outside its surface", MeshFile, triangles + 4, 4},
        {"mesh triangle with a negative vertex", MeshFile, triangles, -1},
        {"mesh vertex weights past the weight block", MeshFile, vertices + 24, 7},
        {"mesh vertex with a huge weight count", MeshFile, vertices + 20, 0x7fffffff},
        {"mesh collapse entry outside its surface", MeshFile, collapse + 4, 4},
        {"mesh cut inside the weights", MeshV1File, -1, int(meshV1.size()) - 30},
        {"skeleton header cut short", SkeletonFile, -1, 8},
        {"skeleton bone count too large", SkeletonFile, 8, 1000},
        {"skeleton negative bone count", SkeletonFile, 8, -5},
        {"skeleton name offset past the end", SkeletonFile, 12 + 4, 5000},
        {"skeleton name without its terminator", SkeletonFile, -1, int(skeleton.size()) - 1},
        {"skeleton parent after the bone", SkeletonFile, 12, 1},
        {"skeleton parent below -1", SkeletonFile, 20, -2},
        {"animation header cut short", AnimationFile, -1, 26},
        {"animation frame count overflows", AnimationFile, 8, 0x7fffffff},
        {"animation bone count too large", AnimationFile, 12, 100000},
        {"animation transforms past the end", AnimationFile, 16, 0x7fff0000},
        {"animation movement offset negative", AnimationFile, 20, -4},
        {"animation bounds past the end", AnimationFile, 24, int(animation.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes& good = c.kind == MeshFile       ? mesh
                            : c.kind == MeshV1File   ? meshV1
                            : c.kind == SkeletonFile ? skeleton
                                                     : animation;
        // Works on a copy, so the damage of one case does not carry over to the next.
        Bytes bad = good;
        if (c.offset < 0)
            bad.resize(c.value);
        else
            putInt(bad, c.offset, c.value);
        // A fresh capture for each case, so the count below covers this read alone.
        LogCapture log;
        // Starts as true so that the test fails if no reader sets it.
        bool accepted = true;
        if (c.kind == MeshFile || c.kind == MeshV1File) {
            MeshResource reader;
            accepted = reader.read(bad.data(), int(bad.size()), "bad.mdm");
        } else if (c.kind == SkeletonFile) {
            SkeletonResource reader;
            accepted = reader.read(bad.data(), int(bad.size()), "bad.mds");
        } else {
            AnimationResource reader;
            accepted = reader.read(bad.data(), int(bad.size()), "bad.mda");
        }
        EXPECT_FALSE(accepted);
        // Exactly one line per refusal: a reader stops at the first fault it finds. This ends the
        // test on a mismatch because the next line needs an entry to look at.
        ASSERT_EQ(log.count(LogErrorLevel), 1);
        // The part shared by the three file names. The message has to say which file was refused.
        EXPECT_NE(log.texts(LogErrorLevel)[0].find("bad.md"), String::npos);
    }
}

// Runs an engine on a temporary folder. A test writes its files below the folder's data directory,
// then fetches them by name through the resource system, so path handling and extensions are
// tested along with the parsing. Fetched resources stay loaded through the handles kept here, and
// the raw pointers given to the test are good until TearDown.
class ModelFolderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Models));
        root = engine.root();
    }

    void TearDown() override
    {
        // The handles refer to resources of the running engine, so they are released before it
        // stops.
        handles.clear();
        engine.stop();
        // The tile geometry is a global setting that some tests change. Putting it back keeps them
        // from affecting later tests.
        setModelTileGeometry(4.0f, 1.0f);
    }

    void writeFile(const String& name, const std::vector<unsigned char>& bytes)
    {
        std::filesystem::path path = (root + "/data/" + name).c_str();
        // Lets a test name a file in a folder that does not exist yet, such as Rig/rig.mds.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        // The stream closes at the end of the function, so the file is complete before any request
        // for it.
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeFile(const String& name, const String& text)
    {
        // Written in binary, so line ends reach the parser just as the test spells them.
        writeFile(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    // The player's asset folder, where the program puts it (the test
    // engine leaves it unset).
    String userAssetFolder()
    {
        // Sets the folder only while it is empty, so repeated calls give the same place. A test
        // that saves has to call this before saving.
        if (gFileSystem->getDirectory(DirAssetUserWritable).empty())
            gFileSystem->setDirectory(DirAssetUserWritable, engine.userFolder() + "/assets");
        return gFileSystem->getDirectory(DirAssetUserWritable);
    }
    String readUserAsset(const String& name)
    {
        // A file that cannot be opened reads as an empty string, so a missing save shows up as a
        // failed comparison.
        std::ifstream in((userAssetFolder() + "/" + name).c_str(), std::ios::binary);
        return String(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }

    String readFile(const String& name)
    {
        std::ifstream in((root + "/data/" + name).c_str(), std::ios::binary);
        return String(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }

    // Requests a file and waits for it; the handle lives until the test ends.
    template <class T> T* fetch(const String& name)
    {
        // Each fetch adds its own handle. The result is null when the file is refused or when the
        // resource is of another type than T, so callers check it before use.
        handles.emplace_back();
        gResourceSystem->requestResource(name, handles.back());
        return dynamic_cast<T*>(gResourceSystem->getResource(handles.back()));
    }

    // Writes a description and loads it as a model.
    ModelResource* loadModel(const String& text, const String& name = "Models/test.mdl")
    {
        // Overwrites a file of the same name, so a test that loads two models gives them different
        // names.
        writeFile(name, text);
        return fetch<ModelResource>(name);
    }

    // The first member, so it already listens while the engine starts. Tests that compare the
    // whole list of messages therefore also need a quiet start, or call clear first.
    LogCapture log;
    TestEngine engine;
    String root; // the engine's temporary folder; its "data" is the asset folder
    std::vector<ResourceHandle> handles;
};
// ---- Model descriptions ----

TEST_F(ModelFolderTest, TypeAfterAnimationsStillParsesThem3D)
{
    // Four frames, one for each angle.
    writeFile("Models/walk.mda", modelgen::writeAnimationFile(turningFrames({0, 10, 20, 30}), 2, 2));
    // The first word is the animation's name and the second its file.
    ModelResource* model = loadModel("dir Models\nanimations\n{\n walk walk\n}\ntype 2d\n");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->type, ModelType2D);
    ASSERT_EQ(model->getNumAnimations(), 1);
    Animation* walk = model->getAnimation(0);
    // An animation takes the model's type as it stands when its block is read. Here that is still
    // the default, and the type line after the block changes only the model.
    EXPECT_EQ(walk->type, ModelType3D);
    // The extension is added to the file name.
    EXPECT_EQ(gResourceSystem->getResourceName(walk->getResourceHandle()), "Models/walk.mda");
    EXPECT_EQ(walk->getNumFrames(), 4);
    EXPECT_EQ(model->getAnimation(1), nullptr);
    EXPECT_EQ(model->getAnimation(-1), nullptr);
}

TEST_F(ModelFolderTest, DefaultsAndKeys)
{
    // Has to come before loading, as the tile size is used while the description is read.
    setModelTileGeometry(32.0f, 8.0f);
    // An empty description is accepted and leaves every field at its default.
    ModelResource* plain = loadModel("", "Models/plain.mdl");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->type, ModelType3D);
    EXPECT_FLOAT_EQ(plain->inWayMinFade, 0.4f);
    EXPECT_EQ(plain->inWayAlphaType, InWayNormal);
    EXPECT_TRUE(plain->cull);
    EXPECT_FALSE(plain->hasOffset);
    EXPECT_EQ(plain->getData(), nullptr); // the description is not kept

    ModelResource* model = loadModel("// a comment\n"
                                     "Offset 16 16\nzOffset 2.5\nscale 3\nlightColor 0.5 0.25 1\n"
                                     "lightIntensity 1.5\nInWayAlphaType east\nInWayScale 2 3\n"
                                     "ObjectType Pillar\nrandomScale 0.5 2\nCull 0\nBlocksSight 1\n"
                                     "DetailModel true\ncollisionGridOffset -1 2\nMaxModelDetail 0.75\n"
                                     "someUnknownKey with values\nAllowShadows 0\n");
    ASSERT_NE(model, nullptr);
    // Measured from the tile's corner in the file, kept from its centre.
    EXPECT_TRUE(model->hasOffset);
    // The tile is 32 wide, so its centre is at 16 and an offset of 16 in the file becomes 16 - 16
    // = 0. The zOffset is kept as written.
    EXPECT_FLOAT_EQ(model->offset.x, 0.0f);
    EXPECT_FLOAT_EQ(model->offset.y, 0.0f);
    EXPECT_FLOAT_EQ(model->zOffset, 2.5f);
    EXPECT_FLOAT_EQ(model->scale, 3.0f);
    EXPECT_EQ(model->lightColor, Color(0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(model->lightIntensity, 1.5f);
    // The file says east in lower case: names of values match without regard to case.
    EXPECT_EQ(model->inWayAlphaType, InWayEast);
    EXPECT_FLOAT_EQ(model->inWayScale.y, 3.0f);
    EXPECT_EQ(model->objectType, "Pillar");
    EXPECT_TRUE(model->randomScale);
    EXPECT_FLOAT_EQ(model->randomScaleRange.y, 2.0f);
    EXPECT_FALSE(model->cull);
    EXPECT_TRUE(model->blocksSight);
    EXPECT_FALSE(model->detailModel); // a flag is a non-zero number
    EXPECT_EQ(model->collisionGridOffsetX, -1);
    EXPECT_EQ(model->collisionGridOffsetY, 2);
    EXPECT_FLOAT_EQ(model->maxModelDetail, 0.75f);
    EXPECT_FALSE(model->allowShadows);
    // The key the parser does not know is skipped along with its values and is not an error.
    EXPECT_EQ(log.count(LogErrorLevel), 0);
}

TEST_F(ModelFolderTest, UnknownNamesAreReported)
{
    ModelResource* model = loadModel("type 4d\nInWayAlphaType Sideways\n");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->type, ModelType3D);
    // An unknown alpha type does not leave the default InWayNormal in place but gives InWayNever.
    // An unknown model type ends up as 3D.
    EXPECT_EQ(model->inWayAlphaType, InWayNever);
    EXPECT_EQ(log.texts(LogErrorLevel),
              (std::vector<String>{"Unknown ModelType name 4d\n", "Unknown InWayAlphaType name Sideways\n"}));
}

TEST_F(ModelFolderTest, SameNamedAnimationsAreDrawnAtRandom)
{
    ModelResource* model = loadModel("type 2d\nanimations {\n"
                                     "idle { baseTexture a.tga frames 1 directions 1 }\n"
                                     "walk { baseTexture b.tga frames 1 directions 1 }\n"
                                     "Idle { baseTexture c.tga frames 1 directions 1 }\n}\n");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getNumAnimations(), 3);
    // A fixed seed, so the 64 draws below do not depend on what ran before.
    setRandomSeed(0, 12345);
    std::set<int> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(model->findAnimation("IDLE"));
    // The entries 0 and 2 differ only in case and count as the same name. Both have to turn up,
    // and entry 1 never may.
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    EXPECT_EQ(model->findAnimation("walk"), 1);
    EXPECT_EQ(model->findAnimation("run"), -1);
}

TEST_F(ModelFolderTest, SpriteAnimationRequestsOneTexturePerDirectionAndFrame)
{
    ModelResource* model =
        loadModel("type 2d\nanimations\n{\n"
                  "walk\n{\nbaseTexture walk.tga\nframes 12\ndirections 8\nfps 10\nadditive\n}\n"
                  "single\n{\nbaseTexture walk.tga\nframes 12\ndirections 1\n}\n"
                  "many\n{\nbaseTexture m\nframes 1000\ndirections 1\n}\n}\n");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getNumAnimations(), 3);
    Animation* walk = model->getAnimation(0);
    // 12 frames in 8 directions.
    ASSERT_EQ(walk->textures.size(), 96u);
    EXPECT_TRUE(walk->additive);
    // The extension is cut off, since direction and frame number go between it and the base name.
    EXPECT_EQ(walk->baseTexture, "walk");
    EXPECT_EQ(walk->getNumFrames(), 12);
    // 12 frames at 10 per second.
    EXPECT_FLOAT_EQ(walk->getDuration(), 1.2f);
    const char* suffixes[8] = {"u", "ur", "r", "dr", "d", "dl", "l", "ul"};
    // The textures are ordered by direction first and by frame within it, so direction d and frame
    // f are at d * 12 + f. File names count frames from 1: direction 1, frame 0 is walk_ur_01.
    for (int d = 0; d < 8; ++d)
        for (int f = 0; f < 12; ++f)
            EXPECT_EQ(gResourceSystem->getResourceName(walk->textures[d * 12 + f]),
                      formatString("Textures/walk_%s_%02d.tga", suffixes[d], f + 1));
    EXPECT_EQ(gResourceSystem->getResourceName(walk->textures.front()), "Textures/walk_u_01.tga");
    EXPECT_EQ(gResourceSystem->getResourceName(walk->textures.back()), "Textures/walk_ul_12.tga");

    Animation* single = model->getAnimation(1);
    // With a single direction the name has no direction part.
    ASSERT_EQ(single->textures.size(), 12u);
    EXPECT_EQ(gResourceSystem->getResourceName(single->textures[0]), "Textures/walk01.tga");
    EXPECT_EQ(gResourceSystem->getResourceName(single->textures[11]), "Textures/walk12.tga");
    Animation* many = model->getAnimation(2);
    // The frame number has as many digits as the frame count needs, but at least two are seen
    // here: 12 frames give 01 and 1000 frames give 0001.
    EXPECT_EQ(gResourceSystem->getResourceName(many->textures[0]), "Textures/m0001.tga");
    EXPECT_EQ(gResourceSystem->getResourceName(many->textures[999]), "Textures/m1000.tga");
}

TEST_F(ModelFolderTest, BadAnimationsAreDroppedOrKept)
{
    // Each of the first four entries has one fault. In huge, the product of frames and directions
    // is 10000000000, more than 32 bits hold, so it must be refused before anything is allocated
    // by that number.
    ModelResource* sprites = loadModel("type 2d\nanimations {\n"
                                       "noFrames { baseTexture a.tga frames 0 }\n"
                                       "noTexture { frames 4 }\n"
                                       "noDirections { baseTexture a.tga frames 2 directions 0 }\n"
                                       "huge { baseTexture a.tga frames 100000 directions 100000 }\n"
                                       "good { baseTexture a.tga frames 2 }\n}\n",
                                       "Models/sprites.mdl");
    ASSERT_NE(sprites, nullptr);
    // Dropped entries leave no gap: good is the last in the file but has index 0.
    ASSERT_EQ(sprites->getNumAnimations(), 1);
    EXPECT_EQ(sprites->getAnimation(0)->name, "good");
    // No directions are given, so the default of 8 applies: 2 * 8 textures.
    EXPECT_EQ(sprites->getAnimation(0)->textures.size(), 16u);

    // A missing animation file: the entry stays, with an empty animation.
    ModelResource* model = loadModel("animations {\n gone gone.mda fps 5\n}\n");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getNumAnimations(), 1);
    Animation* gone = model->getAnimation(0);
    EXPECT_EQ(gone->getNumFrames(), 0);
    // Callers get an empty animation and not a null pointer, so they can ask for frames without a
    // check of their own.
    ASSERT_NE(gone->getAnimationResource(), nullptr);
    EXPECT_EQ(gone->getAnimationResource()->getNumFrames(), 0);
    // With no frames, duration and speed are plain zeros although fps is set to 5.
    EXPECT_FLOAT_EQ(gone->getDuration(), 0.0f);
    EXPECT_FLOAT_EQ(gone->getMoveSpeed(), 0.0f);
    EXPECT_EQ(log.countContaining("Couldn't find gone.mda"), 1);
}

TEST_F(ModelFolderTest, DescriptionEndingInsideAnimationsKeepsThem)
{
    // The text stops without the closing brace. The first animation has an empty command block and
    // the second none, and both have to survive the early end.
    ModelResource* model = loadModel("animations\n{\n  one one.mda\n  {\n  }\n  two two.mda\n");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getNumAnimations(), 2);
    EXPECT_EQ(model->getAnimation(1)->name, "two");
}

TEST_F(ModelFolderTest, AnimationCommands)
{
    // Twelve frames, 0 to 11. The command and speed checks below depend on this count.
    writeFile("Models/swing.mda",
              modelgen::writeAnimationFile(turningFrames({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 2, 2));
    // The folder ends in a backslash and still leads to Models/swing.mda. The options after the
    // file name may come in any mix of flags and values, and in any case.
    ModelResource* model =
        loadModel("dir Models\\\n"
                  "animations\n{\n"
                  "  swing swing.mda MATCHATTACKSPEED fps 24 matchMoveSpeed\n  {\n"
                  "    client\n    {\n      10 playSound hit 0.5\n      entry start\n"
                  "      exit stop\n      every tick\n    }\n"
                  "    server\n    {\n      first begin\n      last finish\n      6 Strike\n"
                  "      every tick\n    }\n  }\n}\n");
    ASSERT_NE(model, nullptr);
    Animation* swing = model->getAnimation(0);
    ASSERT_NE(swing, nullptr);
    EXPECT_TRUE(swing->matchAttackSpeed);
    EXPECT_TRUE(swing->matchMoveSpeed);
    EXPECT_FALSE(swing->matchSkillSpeed);
    EXPECT_FLOAT_EQ(swing->getFps(), 24.0f);
    // True selects the client's commands and false the server's. Each list has its own numbering
    // from 0.
    ASSERT_EQ(swing->getNumCommands(true), 4);
    ASSERT_EQ(swing->getNumCommands(false), 4);

    AnimationCommand* hit = swing->getCommand(0, true);
    EXPECT_EQ(hit->trigger, TriggerFrame);
    EXPECT_EQ(hit->frame, 10);
    EXPECT_EQ(hit->name, "playSound");
    EXPECT_EQ(hit->arguments, (Array<String>{"hit", "0.5"}));
    EXPECT_EQ(swing->getCommand(4, true), nullptr);

    // Frame queries: "every" always answers, a frame trigger at its frame;
    // entry and exit never do.
    EXPECT_EQ(swing->findFirstCommand(QueryFrame, 10, true), 0);
    // The search goes on after the given index, so a caller passes the last result to walk through
    // all commands of a frame. Here it moves from the hit at 0 past entry and exit to the every
    // command at 3, and then ends with -1.
    EXPECT_EQ(swing->findNextCommand(QueryFrame, 10, 0, true), 3);
    EXPECT_EQ(swing->findNextCommand(QueryFrame, 10, 3, true), -1);
    // Nothing is set for frame 5, so only the every command answers.
    EXPECT_EQ(swing->findFirstCommand(QueryFrame, 5, true), 3);
    EXPECT_EQ(swing->findFirstCommand(QueryEntry, 0, true), 1);
    EXPECT_EQ(swing->findFirstCommand(QueryExit, 0, true), 2);
    EXPECT_EQ(swing->findFirstCommand(QueryFrame, 0, false), 0);  // first
    EXPECT_EQ(swing->findFirstCommand(QueryFrame, 11, false), 1); // last of 12 frames
    EXPECT_EQ(swing->findFirstCommand(QueryFrame, 6, false), 2);
    EXPECT_EQ(swing->findNextCommand(QueryFrame, 6, 2, false), 3);

    // Looks commands up by name without regard to case.
    EXPECT_EQ(swing->getCommandFrame("strike"), 6);
    // A last command gives the frame count of 12, while the query above answers it at frame 11,
    // the last index.
    EXPECT_EQ(swing->getCommandFrame("finish"), 12);
    EXPECT_EQ(swing->getCommandFrame("begin"), 0);
    // An every command gives 0, the same answer as a first command or a name that does not exist,
    // so 0 alone does not show that a command was found.
    EXPECT_EQ(swing->getCommandFrame("tick"), 0);
    EXPECT_EQ(swing->getCommandFrame("nothing"), 0);
    // Frame 6 at 12 frames per second is reached after 0.5 seconds. A speed of zero falls back on
    // the animation's own 24, which gives 6 / 24 = 0.25.
    EXPECT_FLOAT_EQ(swing->getCommandTime("strike", 12.0f), 0.5f);
    EXPECT_FLOAT_EQ(swing->getCommandTime("strike", 0.0f), 0.25f);
    // 12 frames spread over 2 seconds make 6 per second. A duration of zero returns the
    // animation's own rate and so avoids a division by zero.
    EXPECT_FLOAT_EQ(swing->getFpsForDuration(2.0f), 6.0f);
    EXPECT_FLOAT_EQ(swing->getFpsForDuration(0.0f), 24.0f);
    // Movement 0.5, 1.0 ... 6.0 per frame: mean 3.25, times 24 fps.
    EXPECT_FLOAT_EQ(swing->getMoveSpeed(), 78.0f);
}

// The four facings of one 3 x 2 grid:  1 1 0 / 0 0 1.
TEST_F(ModelFolderTest, CollisionGridTurnsWithTheFacing)
{
    ModelResource* model = loadModel("collision\n{\n1 1 0\n0 0 1\n}\ncollisionGridOffset 1 -2\n");
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->hasCollisionGrid());
    // What the grid looks like from one facing. South is a half turn, so the last row 001 reversed
    // becomes the first row 100. East and west swap columns and rows: the first row seen facing
    // east is the file's last column, 0 above 1, read as 01. Facing west, the first row is the
    // file's first column read from the bottom up. North-east reads as north.
    struct Case {
        SimpleDirection facing;
        int columns, rows, offsetX, offsetY;
        std::vector<const char*> cells; // rows of the grid as seen
    } cases[] = {
        {North, 3, 2, 1, -2, {"110", "001"}},    {NorthEast, 3, 2, 1, -2, {"110", "001"}},
        {South, 3, 2, 1, -2, {"100", "011"}},    {East, 2, 3, -2, 1, {"01", "10", "10"}},
        {West, 2, 3, -2, 1, {"01", "01", "10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        Direction facing(c.facing);
        EXPECT_EQ(model->getCollisionColumns(facing), c.columns);
        EXPECT_EQ(model->getCollisionRows(facing), c.rows);
        // The offset turns along with the grid: east and west swap its two parts, so 1, -2 becomes
        // -2, 1, while south keeps it.
        EXPECT_EQ(model->getCollisionOffsetX(facing), c.offsetX);
        EXPECT_EQ(model->getCollisionOffsetY(facing), c.offsetY);
        for (int row = 0; row < c.rows; ++row)
            for (int column = 0; column < c.columns; ++column)
                EXPECT_EQ(model->isBlocked(column, row, facing), c.cells[row][column] == '1')
                    << column << "," << row;
        // Cells outside the grid are free, on the far side as well as below zero.
        EXPECT_FALSE(model->isBlocked(c.columns, 0, facing));
        EXPECT_FALSE(model->isBlocked(0, -1, facing));
    }
}

TEST_F(ModelFolderTest, CollisionWithoutGridOrWithABadOne)
{
    setModelTileGeometry(4.0f, 1.0f);
    ModelResource* none = loadModel("scale 1\n", "Models/none.mdl");
    ASSERT_NE(none, nullptr);
    // Without a grid of its own, the model gets one from the tile geometry, here 4 cells each way
    // for a tile of 4 with cells of 1.
    EXPECT_EQ(none->getCollisionColumns(Direction(South)), 4);
    // In that default grid only the last cell, 3,3, is blocked.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(none->isBlocked(column, row, Direction(North)), column == 3 && row == 3);

    // The closing brace on the last row's line reads as one more value.
    ModelResource* late = loadModel("collision\n{\n1 0\n0 1 }\n", "Models/late.mdl");
    ASSERT_NE(late, nullptr);
    // The first row has two values and the second three, counting the brace, so the grid is
    // dropped as a whole.
    EXPECT_FALSE(late->hasCollisionGrid());
    EXPECT_EQ(log.texts(LogErrorLevel),
              std::vector<String>{"Collision data inconsistent in model Models/late.mdl\n"});
    ModelResource* ragged = loadModel("collision {\n1 1 1\n1\n}\nscale 2\n", "Models/ragged.mdl");
    ASSERT_NE(ragged, nullptr);
    EXPECT_FALSE(ragged->hasCollisionGrid());
    // Keys after the bad grid are still read, so only the grid is lost and not the model.
    EXPECT_FLOAT_EQ(ragged->scale, 2.0f);
    // The log covers the whole test: one line from late and one from ragged.
    EXPECT_EQ(log.count(LogErrorLevel), 2);
}

TEST_F(ModelFolderTest, MissingDescriptionIsCriticalWhenFetched)
{
    handles.emplace_back();
    gResourceSystem->requestResource("Models/absent.mdl", handles.back());
    // In this style the child process runs the test again from the start instead of forking in the
    // middle, which matters when the parent may have threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The request itself goes through. It is getResource that ends the process, so the whole call
    // has to sit inside the macro.
    EXPECT_EXIT(gResourceSystem->getResource(handles.back()), testing::ExitedWithCode(1),
                "Critical file Models/absent.mdl not found!");
}

// ---- Attachment points ----

class AttachmentTest : public ModelFolderTest {
  protected:
    // A skeleton of n bones in a chain, tags and two animations: "turn" (the
    // root a quarter turn in frame 1) and "still" (the arm two units out).
    ModelResource* loadRig(int bones, const String& tags)
    {
        Array<modelgen::Bone> skeleton = twoBones();
        // The extra bones hang below the arm one after another, each with the bone before it as
        // parent. With no offset and no turn they share the arm's pose.
        for (int b = 2; b < bones; ++b)
            skeleton.push_back({formatString("bone%d", b), b - 1, Vector3()});
        writeFile("Rig/rig.mds", modelgen::writeSkeletonFile(skeleton));
        writeFile("Rig/rig.tag", tags);
        Array<modelgen::Frame> turn = turningFrames({0, 90});
        Array<modelgen::Frame> still = turningFrames({0});
        still[0].positions[1] = Vector3(2.0f, 0.0f, 0.0f);
        // A frame needs one transform per bone, and turningFrames supplies only two, so the rest
        // are filled in here to match the skeleton.
        for (auto* frames : {&turn, &still})
            for (modelgen::Frame& frame : *frames)
                for (int b = 2; b < bones; ++b) {
                    frame.rotations.push_back(identity);
                    frame.positions.push_back(Vector3());
                }
        writeFile("Rig/turn.mda", modelgen::writeAnimationFile(turn, bones, 2));
        // Written as version 1, so the rig has one animation with bounds and one without.
        writeFile("Rig/still.mda", modelgen::writeAnimationFile(still, bones, 1));
        // The order in the text sets the indices used below: turn is animation 0 and still is
        // animation 1.
        return loadModel(
            "dir Rig\nskeleton rig.mds\ntags rig.tag\nanimations {\n turn turn\n still still\n}\n",
            "Rig/rig.mdl");
    }
};

TEST_F(AttachmentTest, BonesAndTagsShareOneIndexSpace)
{
    ModelResource* model = loadRig(20, "muzzle arm 1 2 3 1 0 0 0\n"
                                       "\"tail light\" BONE5 0 0 1 1 0 0 0\n"
                                       "loose nowhere 0 0 0 1 0 0 0\n");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getNumBones(), 20);
    // Counts bones and tags together, 20 + 3. Indices below 20 are bones and the tags follow from
    // 20 in file order.
    EXPECT_EQ(model->getNumTags(), 23);
    EXPECT_EQ(model->getFirstTagIndex(), 20);
    EXPECT_EQ(model->tagsPath, "Rig/rig.tag");
    EXPECT_EQ(model->getTagIndex("ARM"), 1);
    EXPECT_EQ(model->getTagIndex("Muzzle"), 20);
    EXPECT_EQ(model->getTagIndex("tail light"), 21);
    EXPECT_EQ(model->getTagIndex("nothing"), -1);
    EXPECT_EQ(model->getTagName(5), "bone5");
    // A tag whose parent bone does not exist keeps its index and name. It only has no bone to
    // follow, as getTagInfo shows below.
    EXPECT_EQ(model->getTagName(22), "loose");
    EXPECT_EQ(model->getTagName(23), "");
    EXPECT_EQ(model->getBoneName(0), "root");

    int bone;
    Vector3 offset;
    Quaternion rotation;
    // An index in the bone range describes the bone itself, so the offset is zero and there is no
    // turn, whatever the scale.
    model->getTagInfo(3, 2.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 3);
    expectNear(offset, Vector3());
    EXPECT_FLOAT_EQ(rotation.w, 1.0f);
    // The scale multiplies the offset from the file: 1 2 3 becomes 2 4 6.
    model->getTagInfo(20, 2.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    expectNear(offset, Vector3(2.0f, 4.0f, 6.0f));
    model->getTagInfo(21, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 5);
    model->getTagInfo(22, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, -1);
    // An index past the end still sets all outputs: bone -1 and no turn. The caller can test the
    // bone and needs no range check first.
    model->getTagInfo(99, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, -1);
    EXPECT_FLOAT_EQ(rotation.w, 1.0f);
}

TEST_F(AttachmentTest, PrintInfoListsTheModelsParts)
{
    ModelResource* model = loadRig(2, "hand arm 0 1 0 1 0 0 0\n");
    ASSERT_NE(model, nullptr);
    // Drops what was logged while loading, as the comparison below covers every plain line.
    log.clear();
    model->printInfo();
    // This count holds only the tag from the file, unlike getNumTags, which would add the two
    // bones. The animations follow in index order.
    EXPECT_EQ(log.texts(LogPlain),
              (std::vector<String>{"NumBones - 2\n", "NumTags - 1\n", "Anim turn\n", "  NumFrames - 2\n",
                                   "Anim still\n", "  NumFrames - 1\n"}));
}

TEST_F(AttachmentTest, ModelWithoutSkeletonAnswersNothing)
{
    ModelResource* model = loadModel("scale 1\n");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getNumBones(), 0);
    EXPECT_EQ(model->getNumTags(), 0);
    EXPECT_EQ(model->getFirstTagIndex(), -1);
    EXPECT_EQ(model->getTagIndex("root"), -1);
    EXPECT_EQ(model->getTagName(0), "");
    Vector3 position;
    Matrix3x3 rotation;
    Matrix3x3 none;
    none.setIdentity();
    // The arguments are the entity's position and rotation, tag, animation, frame, scale, the
    // animation and frame before (-1 for none), and the two results.
    EXPECT_FALSE(model->getTagTransform(Vector3(), none, 0, 0, 0.0f, 1.0f, -1, 0.0f, position, rotation));
}

TEST_F(AttachmentTest, TransformFollowsTheBoneAndBlendsFromTheFrameBefore)
{
    // The hand is one unit along the arm's y axis and gets index 2, right after the two bones. The
    // loose tag, without a bone, is index 3.
    ModelResource* model = loadRig(2, "hand arm 0 1 0 1 0 0 0\nloose nowhere 0 0 0 1 0 0 0\n");
    ASSERT_NE(model, nullptr);
    int hand = model->getTagIndex("hand");
    ASSERT_EQ(hand, 2);
    Matrix3x3 upright;
    upright.setIdentity();
    Vector3 position;
    Matrix3x3 rotation;

    // Frame 1 with nothing before it: the pose of frame 1 alone. The arm at
    // (0, -1, 0) after the quarter turn, the hand one unit further along the
    // turned y axis; then scaled by 2 around the entity.
    ASSERT_TRUE(model->getTagTransform(Vector3(10.0f, 20.0f, 0.0f), upright, hand, 0, 1.0f, 2.0f, -1, 0.0f,
                                       position, rotation));
    // The arm is at (0, -1, 0), and the turn takes the hand's +y offset to +x, which makes (1, -1,
    // 0). Twice that is (2, -2, 0), added to the entity's (10, 20, 0).
    expectNear(position, Vector3(12.0f, 18.0f, 0.0f));
    expectNear(rotation[0], turnZ(90).toMatrix()[0]);

    // Frame 1.5: halfway between frames 0 and 1, an eighth of a turn.
    ASSERT_TRUE(
        model->getTagTransform(Vector3(), upright, hand, 0, 1.5f, 1.0f, -1, 0.0f, position, rotation));
    // The whole part names the frame and the fraction how far the blend from the frame before has
    // come. The arm is halfway between (1, 0, 0) and (0, -1, 0), on a straight line. The rotation
    // is blended apart from that, and 45 degrees take the hand's offset to (0.7071, 0.7071, 0).
    expectNear(position, Vector3(0.5f + 0.70710677f, -0.5f + 0.70710677f, 0.0f));

    // The first frame of "still" blends from frame 1 of "turn" (frame 7 is
    // lowered to the last frame).
    ASSERT_TRUE(model->getTagTransform(Vector3(), upright, hand, 1, 0.5f, 1.0f, 0, 7.0f, position, rotation));
    // The arm is at (0, -1, 0) in frame 1 of turn and at (2, 0, 0) in still, so halfway is (1,
    // -0.5, 0). The rotation lies between 90 and 0 degrees, which gives the same 45 as before.
    expectNear(position, Vector3(1.0f + 0.70710677f, -0.5f + 0.70710677f, 0.0f));

    // World position as a Position3 keeps the level.
    Position3 world(3, Vector3());
    // The hand at (1, -1, 0) is added to the entity's (1, 1, 1), and the level is taken over from
    // the entity.
    ASSERT_TRUE(model->getTagTransform(Position3(3, Vector3(1.0f, 1.0f, 1.0f)), upright, hand, 0, 1.0f, 1.0f,
                                       -1, 0.0f, world, rotation));
    EXPECT_EQ(world.level, 3);
    EXPECT_NEAR(world.x, 2.0f, 1e-4f);
    EXPECT_NEAR(world.y, 0.0f, 1e-4f);

    // No result for a tag without a bone, an unknown animation or frame.
    EXPECT_FALSE(model->getTagTransform(Vector3(), upright, 3, 0, 1.0f, 1.0f, -1, 0.0f, position, rotation));
    EXPECT_FALSE(
        model->getTagTransform(Vector3(), upright, hand, 2, 0.0f, 1.0f, -1, 0.0f, position, rotation));
    // The frame asked for is refused when it is past the end. Only the frame before is lowered to
    // the last one, as above.
    EXPECT_FALSE(
        model->getTagTransform(Vector3(), upright, hand, 0, 5.0f, 1.0f, -1, 0.0f, position, rotation));
    EXPECT_FALSE(
        model->getTagTransform(Vector3(), upright, hand, 0, -1.0f, 1.0f, -1, 0.0f, position, rotation));
}

TEST_F(AttachmentTest, EditedTagsSaveAndReloadEqual)
{
    // Sets the user's asset folder, which saveTags needs further down.
    userAssetFolder();
    ModelResource* model = loadRig(4, "first arm 1 2 3 1 0 0 0\nsecond root 0.5 0 0 0 0 0 1\n");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getNumTags(), 6);
    // The model has 4 bones and 2 tags, so the new tag gets index 6.
    EXPECT_TRUE(model->addTag());
    model->renameTag(6, "spare part");
    model->setTagParent(6, "BONE3");
    // The transform is given at scale 2 and stored without it: (2, 4, -6) is saved as (1, 2, -3).
    // The parent is passed as a bone index and saved by name.
    model->setTagTransform(4, 2.0f, 2, Vector3(2.0f, 4.0f, -6.0f), Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    // Comes after the edits of tag 6 because removing 5 moves that tag down to 5.
    model->removeTag(5);
    model->renameTag(1, "not a tag"); // bones are not edited
    // Indices below the bone count are ignored, so the skeleton keeps its bones and the count
    // below is 4 + 2.
    model->removeTag(0);
    EXPECT_EQ(model->getBoneName(1), "arm");
    ASSERT_EQ(model->getNumTags(), 6);
    ASSERT_TRUE(model->saveTags());
    // Into the user's asset folder; the shipped file stays as it was.
    EXPECT_EQ(readUserAsset("Rig/rig.tag"),
              "first bone2 1.000000 2.000000 -3.000000 0.500000 0.500000 0.500000 0.500000\n"
              "\"spare part\" bone3 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 "
              "0.000000\n");
    EXPECT_EQ(readFile("Rig/rig.tag"), "first arm 1 2 3 1 0 0 0\nsecond root 0.5 0 0 0 0 0 1\n");

    const Array<ModelTag>& saved = model->getTagsResource()->tags;
    TagsResource reloaded;
    String text = readUserAsset("Rig/rig.tag");
    reloaded.parse(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    ASSERT_EQ(reloaded.getNumTags(), 2);
    SkeletonResource* skeleton = model->getSkeleton();
    // The file holds parent names only. The bone indices compared below exist only after this
    // call.
    reloaded.resolveParents(skeleton);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reloaded.tags[i].name, saved[i].name);
        EXPECT_EQ(reloaded.tags[i].parentBone, saved[i].parentBone);
        expectNear(reloaded.tags[i].position, saved[i].position);
        EXPECT_FLOAT_EQ(reloaded.tags[i].rotation.w, saved[i].rotation.w);
        EXPECT_FLOAT_EQ(reloaded.tags[i].rotation.x, saved[i].rotation.x);
    }
}

TEST_F(AttachmentTest, TagWithoutKnownParentSavesAsAnEmptyName)
{
    userAssetFolder();
    ModelResource* model = loadRig(2, "lost nowhere 1 0 0 1 0 0 0\nkept arm 0 0 0 1 0 0 0\n");
    ASSERT_NE(model, nullptr);
    // A parent that is not a bone of the skeleton is not written back by name. The column still
    // has to be there, or the position that follows would be read as the name.
    ASSERT_TRUE(model->saveTags());
    TagsResource reloaded;
    String text = readUserAsset("Rig/rig.tag");
    reloaded.parse(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    ASSERT_EQ(reloaded.getNumTags(), 2);
    EXPECT_EQ(reloaded.tags[0].parentBoneName, "");
    // Shows that the columns did not shift: the x value is still the first number after the empty
    // parent name.
    EXPECT_FLOAT_EQ(reloaded.tags[0].position.x, 1.0f);
    EXPECT_EQ(reloaded.tags[1].parentBoneName, "arm");
}

// Names that a plain token would cut short, swallow as a comment or lose
// read back exactly as they were written.
TEST(TagsFileTest, AwkwardNamesReadBackTheSame)
{
    const char* const names[] = {"two words", "a \"quoted\" name", "back\\slash", "//not a comment",
                                 "tab\there", "", "plain_name", "/*open"};
    Array<ModelTag> tags;
    for (const char* name : names) {
        ModelTag tag;
        tag.name = name;
        tags.push_back(tag);
    }
    // Without a skeleton there are no bone names to write. The tags here have no parents, so only
    // their own names matter.
    const String text = buildTagsText(tags, nullptr);
    TagsResource reloaded;
    reloaded.parse(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    // The count comes first: a name taken for a comment, or an empty one that vanishes, would lose
    // or merge entries and put the loop below out of step. The text is printed on failure.
    ASSERT_EQ(reloaded.getNumTags(), int(std::size(names))) << text;
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(reloaded.tags[i].name, names[i]) << text;
}

TEST_F(AttachmentTest, ANameThatIsNoBoneLeavesTheParentAndAModelWithoutTagsAddsNone)
{
    ModelResource* model = loadRig(3, "gun arm 0 1 0 1 0 0 0\n");
    ASSERT_NE(model, nullptr);
    const int gun = model->getTagIndex("gun");
    // A name that matches no bone changes neither the index nor the stored parent name.
    model->setTagParent(gun, "nosuchbone");
    int bone = -1;
    Vector3 offset;
    Quaternion rotation;
    model->getTagInfo(gun, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(model->getTagsResource()->tags[0].parentBoneName, "arm");
    model->setTagParent(gun, "bone2");
    model->getTagInfo(gun, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 2);

    // A model whose description names no tags file has no tag list.
    writeFile("Bare/bare.mds", modelgen::writeSkeletonFile(twoBones()));
    ModelResource* bare = loadModel("dir Bare\nskeleton bare.mds\n", "Bare/bare.mdl");
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->addTag());
    // The skeleton's two bones alone: the refused addTag has left nothing behind.
    EXPECT_EQ(bare->getNumTags(), 2);
}

TEST(TagsFileTest, MissingValuesReadAsEmptyOrZero)
{
    // The first tag has no parent, the second stops after y, and the third has one word too many,
    // which is ignored. The comment line makes no tag.
    const char text[] = "a\nb bone 1 2\n// note\nc bone 1 2 3 0.5 0.1 0.2 0.3 extra\n";
    TagsResource tags;
    // The size leaves out the terminating zero, since the parser is given a length and not a C
    // string.
    tags.parse(reinterpret_cast<const unsigned char*>(text), int(sizeof(text) - 1));
    ASSERT_EQ(tags.getNumTags(), 3);
    EXPECT_EQ(tags.tags[0].parentBoneName, "");
    EXPECT_FLOAT_EQ(tags.tags[1].position.y, 2.0f);
    // A missing rotation reads as all zeros and not as the identity, which has w = 1.
    EXPECT_FLOAT_EQ(tags.tags[1].rotation.w, 0.0f);
    // The four rotation numbers are in the order w, x, y, z.
    EXPECT_FLOAT_EQ(tags.tags[2].rotation.w, 0.5f);
    EXPECT_FLOAT_EQ(tags.tags[2].rotation.z, 0.3f);
    EXPECT_EQ(tags.tags[2].parentBone, -1);
    EXPECT_FALSE(tags.isResolved());
    // The lookup resolves the parents on the way, even with no skeleton to resolve them against,
    // so the list counts as resolved afterwards.
    EXPECT_EQ(tags.findTag("C", nullptr), 2);
    EXPECT_TRUE(tags.isResolved());
}

// ---- Skins ----

TEST_F(ModelFolderTest, SkinSurfaces)
{
    // Covers both forms of a shader name, with and without an extension, along with a backslash in
    // the folder and a keyword in capitals.
    writeFile("Models/a.skn", String("dir Shaders\\Ships\nsurface 3 hull.tga noHighlight\n"
                                     "SURFACE 5 glass x\nunknown 1 2\nsurface 7 trim\n"));
    Skin* skin = fetch<Skin>("Models/a.skn");
    ASSERT_NE(skin, nullptr);
    // The line with the unknown keyword adds no surface.
    ASSERT_EQ(skin->getSurfaces().size(), 3u);
    EXPECT_FALSE(skin->allowsHighlight(3));
    // Only the word noHighlight turns highlighting off. The x on this surface has no effect.
    EXPECT_TRUE(skin->allowsHighlight(5));
    // A surface the skin does not list is not highlighted either.
    EXPECT_FALSE(skin->allowsHighlight(4));
    // The extension in the file is replaced by that of shaders, or added when there is none, and
    // the folder is joined with forward slashes.
    EXPECT_EQ(gResourceSystem->getResourceName(skin->getSurfaceShader(3)), "Shaders/Ships/hull.sdr");
    EXPECT_EQ(gResourceSystem->getResourceName(skin->getSurfaceShader(7)), "Shaders/Ships/trim.sdr");
    EXPECT_TRUE(skin->getSurfaceShader(4).isEmpty());
    EXPECT_EQ(skin->findSurface(4), nullptr);

    Skin own;
    own.copyFrom(skin);
    // Surface 4 is not in the copied skin, so it is added, while 3 in the next line is replaced.
    // That makes 3 + 1 surfaces.
    own.setSurfaceShaderByName(4, "Shaders/new.tga");
    own.setSurfaceShader(3, skin->getSurfaceShader(5));
    EXPECT_EQ(own.getSurfaces().size(), 4u);
    EXPECT_EQ(gResourceSystem->getResourceName(own.getSurfaceShader(4)), "Shaders/new.sdr");
    EXPECT_EQ(own.getSurfaceShader(3), skin->getSurfaceShader(5));
    // Copying from null empties the skin and does not keep the old surfaces.
    own.copyFrom(nullptr);
    EXPECT_TRUE(own.getSurfaces().empty());
}

TEST_F(ModelFolderTest, ModelNamesItsSkinAndMapShader)
{
    // The description below names this file without its folder: the skin is looked up under dir.
    writeFile("Models/Crate/crate.skn", String("surface 0 wood noHighlight\n"));
    ModelResource* model = loadModel("dir Models/Crate\nskin crate.skn\nmapShader Maps/crate.tga\n"
                                     "useDefaultMapShader 0\n");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->getSkin(), nullptr);
    EXPECT_FALSE(model->getSkin()->allowsHighlight(0));
    // The map shader is named without the current folder.
    EXPECT_EQ(gResourceSystem->getResourceName(model->getMapShaderHandle()), "Maps/crate.sdr");
    EXPECT_FALSE(model->useDefaultMapShader);
}

// A refused binary file leaves the loader its buffer to free once: the
// processor that took it must not free it as well.
TEST_F(ModelFolderTest, RefusedBinaryFilesLoadAsNothing)
{
    // Six bytes are too few for any of the three headers, so each reader refuses the file at its
    // first check.
    const std::vector<unsigned char> damaged = {1, 0, 0, 0, 9, 9};
    for (const char* name : {"Models/bad.mdm", "Models/bad.mds", "Models/bad.mda"})
        writeFile(name, damaged);
    EXPECT_EQ(fetch<MeshResource>("Models/bad.mdm"), nullptr);
    EXPECT_EQ(fetch<SkeletonResource>("Models/bad.mds"), nullptr);
    EXPECT_EQ(fetch<AnimationResource>("Models/bad.mda"), nullptr);
}

// ---- The shipped models ----

TEST_F(ModelFolderTest, ShippedModelsLoadWithoutErrors)
{
    // Starts again on the shipped content in place of the test's own folder.
    ASSERT_TRUE(engine.restart(shippedPack()));
    std::vector<String> descriptions;
    gFileSystem->findFiles("Models", "mdl", descriptions, DirAsset, true, true);
    ASSERT_GE(descriptions.size(), 4u);
    // The handles keep each model loaded until the test ends, so all of them are in memory
    // together at the end of the loop.
    for (const String& name : descriptions) {
        SCOPED_TRACE(name);
        ModelResource* model = fetch<ModelResource>(name);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->getSkeleton(), nullptr);
        ASSERT_NE(model->getMesh(), nullptr);
        EXPECT_GT(model->getMesh()->getNumSurfaces(), 0);
        // No vertex may hang on a bone that the skeleton lacks. This is checked here because mesh
        // and skeleton are separate files.
        EXPECT_LE(model->getMesh()->getHighestBone(), model->getNumBones() - 1);
        EXPECT_GE(model->getNumTags() - model->getNumBones(), 2);
        EXPECT_GE(model->getNumAnimations(), 2);
        Matrix3x3 upright;
        upright.setIdentity();
        for (int a = 0; a < model->getNumAnimations(); ++a) {
            Animation* animation = model->getAnimation(a);
            AnimationResource* frames = animation->getAnimationResource();
            ASSERT_NE(frames, nullptr);
            EXPECT_GT(frames->getNumFrames(), 0);
            // Posing needs a transform for each bone of the skeleton, so the two counts have to
            // match.
            EXPECT_EQ(frames->getNumBones(), model->getNumBones());
            // Goes over the tags only, not the bones. The transform fails for a tag whose parent
            // is not in the skeleton, so this also checks the names in the tag files.
            for (int tag = model->getFirstTagIndex(); tag < model->getNumTags(); ++tag) {
                Vector3 position;
                Matrix3x3 rotation;
                EXPECT_TRUE(model->getTagTransform(Vector3(), upright, tag, a, 0.0f, 1.0f, -1, 0.0f, position,
                                                   rotation));
            }
        }
    }
    EXPECT_EQ(log.count(LogErrorLevel), 0);
    EXPECT_EQ(log.count(LogWarningLevel), 0);
}

// The shipped files are what the generator writes today.
TEST(ModelGeneratorTest, ShippedModelsMatchTheGenerator)
{
    // After a change to the generator the shipped files have to be written again, or this fails.
    for (const modelgen::GeneratedModel& model : modelgen::generateAllModels()) {
        for (const auto& file : model.files) {
            String path = String(VOIDWAKE_SOURCE_DATA) + "/" + model.folder + "/" + file.first;
            SCOPED_TRACE(path);
            std::ifstream in(path.c_str(), std::ios::binary);
            // Ends the test at a missing file, while a file that differs is noted and the loop
            // goes on.
            ASSERT_TRUE(in.good());
            // The extra brackets around the first argument keep this from being read as a function
            // declaration.
            Bytes shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Compared as a plain condition, so a mismatch does not print the contents of both
            // files. SCOPED_TRACE names the file.
            EXPECT_TRUE(shipped == file.second);
        }
    }
}

} // namespace
