// Damaged model files: every truncation and many seeded random corruptions
// of good files. A reader either refuses the file or gives data whose every
// accessor stays inside the file. Each input lives in a buffer of exactly its
// own size, so a read past it shows under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "assets/Animation.h"
#include "assets/Mesh.h"
#include "assets/Model.h"
#include "assets/Skeleton.h"
#include "assets/Skin.h"
#include "assets/Tags.h"
#include "core/RandomGenerator.h"
#include "tools/ModelGenerator.h"

#include "../support/LogCapture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A heap block of exactly the input's size.
class ExactBuffer {
  public:
    // The copy keeps the input apart from the vector, whose capacity may be larger than its size
    // and would hide a read just past the end.
    explicit ExactBuffer(const Bytes& bytes) : size(int(bytes.size())), data(new unsigned char[bytes.size()])
    {
        // An empty vector may give a null data(), which memcpy must not receive even for zero
        // bytes.
        if (!bytes.empty())
            std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    // An empty input is passed as a null pointer with size 0, so the readers meet that pair as
    // well.
    const unsigned char* get() const { return size ? data.get() : nullptr; }
    int size;

  private:
    std::unique_ptr<unsigned char[]> data;
};

// Reads everything a mesh exposes.
float walkMesh(const MeshResource& mesh)
{
    // Adding the values up gives the reads a use. The callers ignore the result.
    float sum = 0.0f;
    for (const MeshSurface& surface : mesh.getSurfaces()) {
        for (int t = 0; t < surface.numTriangles; ++t)
            for (int index : mesh.getTriangle(surface, t).index) {
                // Triangle indices count from the surface's own first vertex, so the valid range
                // is 0 to numVertices - 1.
                EXPECT_GE(index, 0);
                EXPECT_LT(index, surface.numVertices);
            }
        for (int v = 0; v < surface.numVertices; ++v) {
            MeshVertex vertex = mesh.getVertex(surface, v);
            // A vertex names a run of weights in the list shared by the whole mesh. A bad
            // firstWeight or numWeights that the reader let through would show here as a read
            // outside the buffer.
            for (int w = 0; w < vertex.numWeights; ++w)
                sum += mesh.getWeight(vertex.firstWeight + w).weight;
            mesh.getCollapseTarget(surface, v);
        }
        // Tries 0 to 7 remaining vertices, or up to the full count on smaller surfaces. The cap
        // bounds the work, as each call builds a new triangle list.
        for (int n = 0; n <= surface.numVertices && n < 8; ++n)
            mesh.getCollapsedTriangles(surface, n);
    }
    // Goes over the whole weight list, so weights that no vertex refers to are read too.
    for (int w = 0; w < mesh.getNumWeights(); ++w)
        EXPECT_LE(mesh.getWeight(w).bone, mesh.getHighestBone());
    return sum;
}

// Asks for every frame and also one before the first and one after the last, so the accessors must
// cope with indices out of range. The skeleton may be null, and then only the raw bone transforms
// are read.
float walkAnimation(const AnimationResource& animation, const SkeletonResource* skeleton)
{
    float sum = 0.0f;
    for (int f = -1; f <= animation.getNumFrames(); ++f) {
        sum += animation.getMovement(f).x + animation.getFrameRadius(f) + animation.getFrameBoundsMin(f).z +
               animation.getFrameBoundsMax(f).y;
        // Bones also start one too low. The limit of 64 keeps a file with a large bone count from
        // slowing the test.
        for (int b = -1; b <= animation.getNumBones() && b < 64; ++b) {
            Quaternion rotation;
            Vector3 position;
            if (animation.getBoneTransform(f, b, rotation, position))
                sum += rotation.w + position.x;
            // The skeleton and the animation come from different files, so their bone counts may
            // differ. The call has to answer false instead of reading past either of them.
            if (skeleton && skeleton->poseBone(animation, f, b, rotation, position))
                sum += position.y;
        }
    }
    return sum;
}

// One mutation: a few bytes overwritten, a 32-bit field replaced by a
// boundary value, or the tail cut off.
Bytes mutate(const Bytes& good, RandomGenerator& random)
{
    Bytes bad = good;
    if (bad.empty())
        return bad;
    // The file's own size is the first offset past its end, and size - 4 is the last place where a
    // 32-bit field still fits. The others are sign changes and values that overflow when
    // multiplied or added.
    const int32_t boundaries[] = {
        0,         -1, 1, 0x7fffffff, int32_t(0x80000000), int32_t(good.size()), int32_t(good.size()) - 4,
        0x10000000};
    // The 3 passed to next is the index also given to setSeed, not an upper limit. The modulus
    // sets the range.
    int kind = int(random.next(3) % 3);
    if (kind == 0) {
        // One to four bytes. Positions may repeat and a new byte may equal the old one, so a
        // mutated copy can turn out unchanged.
        int count = 1 + int(random.next(3) % 4);
        for (int i = 0; i < count; ++i)
            bad[random.next(3) % bad.size()] = static_cast<unsigned char>(random.next(3));
    } else if (kind == 1 && bad.size() >= 4) {
        // Picks a field aligned to four bytes that lies wholly inside the file: with 10 bytes, at
        // is 0 or 4, and the last byte written is at most 7.
        size_t at = (random.next(3) % (bad.size() / 4)) * 4;
        uint32_t value = uint32_t(boundaries[random.next(3) % (sizeof(boundaries) / sizeof(boundaries[0]))]);
        for (int i = 0; i < 4; ++i)
            bad[at + i] = static_cast<unsigned char>(value >> (8 * i));
    } else {
        // Inputs under four bytes also come here when kind is 1. The new length is 0 to size - 1,
        // so this branch always shortens the file.
        bad.resize(random.next(3) % bad.size());
    }
    return bad;
}

// Good files sorted by the reader they are meant for. The tests damage copies and leave these as
// they are.
struct Inputs {
    Bytes skeleton;
    std::vector<Bytes> meshes;
    std::vector<Bytes> animations;
    std::vector<Bytes> texts; // descriptions, tags and skins
};

Inputs shippedInputs()
{
    Inputs inputs;
    for (const modelgen::GeneratedModel& model : modelgen::generateAllModels()) {
        for (const auto& file : model.files) {
            const String& name = file.first;
            // Each skeleton replaces the one before, so a single one is left to pose the
            // animations of all models.
            if (name.find(".mds") != String::npos)
                inputs.skeleton = file.second;
            else if (name.find(".mdm") != String::npos)
                inputs.meshes.push_back(file.second);
            else if (name.find(".mda") != String::npos)
                inputs.animations.push_back(file.second);
            else
                inputs.texts.push_back(file.second);
        }
    }
    // Older versions of the same content.
    Array<modelgen::Bone> bones = {{"root", -1, Vector3()}, {"arm", 0, Vector3(1, 0, 0)}};
    modelgen::Surface surface;
    for (int i = 0; i < 4; ++i)
        surface.vertices.push_back({Vector3(float(i), 0, 0), Vector3(0, 0, 1), 0, 0, i % 2});
    surface.indices = {0, 1, 2, 0, 2, 3};
    // The three versions hold the same surface, so each mesh layout is damaged in turn.
    for (int version = 1; version <= 3; ++version)
        inputs.meshes.push_back(modelgen::writeMeshFile(bones, {surface}, version));
    modelgen::Frame frame;
    frame.rotations = {Quaternion(0, 0, 0, 1), Quaternion(0, 0, 0, 1)};
    frame.positions = {Vector3(), Vector3(1, 0, 0)};
    inputs.animations.push_back(modelgen::writeAnimationFile({frame, frame}, 2, 1));
    String sprites = "type 2d\nanimations {\n walk { baseTexture w.tga frames 3 directions 2 }\n}\n"
                     "collision {\n1 0 1\n0 1 0\n}\nlightColor Red\nInWayAlphaType Below\n";
    inputs.texts.push_back(Bytes(sprites.begin(), sprites.end()));
    String skin = "dir Shaders\nsurface 1 a noHighlight\nsurface 2 b x\n";
    inputs.texts.push_back(Bytes(skin.begin(), skin.end()));
    return inputs;
}

// Runs every reader over one input; the skeleton given (if any) poses the
// animations.
void readAll(const Bytes& input, const SkeletonResource* skeleton)
{
    // Declared before the readers, so it is destroyed after them and the bytes outlive anything
    // that points into them.
    ExactBuffer buffer(input);
    MeshResource mesh;
    // Each input goes through every reader whatever its kind, so a skeleton or a text file is also
    // offered as a mesh.
    if (mesh.read(buffer.get(), buffer.size, "fuzz.mdm"))
        walkMesh(mesh);
    AnimationResource animation;
    if (animation.read(buffer.get(), buffer.size, "fuzz.mda"))
        walkAnimation(animation, skeleton);
    SkeletonResource bones;
    if (bones.read(buffer.get(), buffer.size, "fuzz.mds"))
        for (int b = -1; b <= bones.getNumBones(); ++b)
            bones.getBoneName(b).size();
    TagsResource tags;
    // The text parsers give no verdict here, so what they made of the input is used in every case.
    tags.parse(buffer.get(), buffer.size);
    tags.findTag("muzzle", skeleton);
    buildTagsText(tags.tags, skeleton);
    Skin skin;
    skin.parse(buffer.get(), buffer.size);
    ModelResource model;
    model.parse(buffer.get(), buffer.size, "fuzz.mdl");
    // One row and one column beyond each edge are asked for too, in all eight facings.
    for (int row = -1; row <= model.collisionRows; ++row)
        for (int column = -1; column <= model.collisionColumns; ++column)
            for (int facing = 0; facing < 8; ++facing)
                model.isBlocked(column, row, Direction(SimpleDirection(facing)));
}

TEST(ModelFuzzTest, EveryTruncationIsRefusedOrReadInsideTheFile)
{
    LogCapture log;
    Inputs inputs = shippedInputs();
    SkeletonResource skeleton;
    ASSERT_TRUE(skeleton.read(inputs.skeleton.data(), int(inputs.skeleton.size()), "s.mds"));
    // These point into inputs, which must not change while the list is in use.
    std::vector<const Bytes*> all = {&inputs.skeleton};
    for (const Bytes& bytes : inputs.meshes)
        all.push_back(&bytes);
    for (const Bytes& bytes : inputs.animations)
        all.push_back(&bytes);
    for (const Bytes& bytes : inputs.texts)
        all.push_back(&bytes);
    for (const Bytes* good : all) {
        // Every length for small files, every 13th for the big meshes.
        size_t step = good->size() > 4000 ? 13 : 1;
        // Starts with the empty file and stops before the full length, so the undamaged file is
        // not among the inputs.
        for (size_t length = 0; length < good->size(); length += step)
            readAll(Bytes(good->begin(), good->begin() + length), &skeleton);
    }
}

TEST(ModelFuzzTest, SeededCorruptionsAreRefusedOrReadInsideTheFile)
{
    LogCapture log;
    Inputs inputs = shippedInputs();
    SkeletonResource skeleton;
    ASSERT_TRUE(skeleton.read(inputs.skeleton.data(), int(inputs.skeleton.size()), "s.mds"));
    // Fixed seeds make each run draw the same corruptions, so a failure can be repeated. All draws
    // in mutate use index 3, the one seeded on the next line.
    RandomGenerator random(20240601u);
    random.setSeed(3, 0x5eed);
    int refusedMeshes = 0;
    for (int round = 0; round < 400; ++round) {
        // Meshes go through the mesh reader alone so that refusals can be counted. At least three
        // meshes in 400 rounds give 1200 tries or more.
        for (const Bytes& good : inputs.meshes) {
            Bytes bad = mutate(good, random);
            ExactBuffer buffer(bad);
            MeshResource mesh;
            if (mesh.read(buffer.get(), buffer.size, "fuzz.mdm"))
                walkMesh(mesh);
            else
                ++refusedMeshes;
        }
        for (const Bytes& good : inputs.animations)
            readAll(mutate(good, random), &skeleton);
        Bytes badSkeleton = mutate(inputs.skeleton, random);
        ExactBuffer skeletonBuffer(badSkeleton);
        SkeletonResource damaged;
        // A damaged skeleton that is still accepted poses undamaged animations, which brings out
        // parents or bone counts that do not match them.
        if (damaged.read(skeletonBuffer.get(), skeletonBuffer.size, "fuzz.mds"))
            for (const Bytes& good : inputs.animations) {
                AnimationResource animation;
                if (animation.read(good.data(), int(good.size()), "a.mda"))
                    walkAnimation(animation, &damaged);
            }
        for (const Bytes& good : inputs.texts)
            readAll(mutate(good, random), &skeleton);
    }
    // The corruptions reach the checks, not only the header.
    EXPECT_GT(refusedMeshes, 100);
}

} // namespace
