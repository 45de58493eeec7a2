/*
 * Builds a fixed set of 3D models in code and writes them to disk as skeleton, mesh, animation,
 * tag, skin and description files. A plan or a family first gathers bones, surfaces, tags and
 * per-frame pose functions; build and buildFamily then pass these to the binary and text writers
 * at the end and collect the bytes by file name in a GeneratedModel. Everything is keyed by bone
 * index, so the order of the bone list ties together the mesh vertices, the frame functions and
 * the animation file. Vertices are given in model space, and both the bounds and the mesh writer
 * turn them into offsets from their bone's rest position. writeModels drives the whole run: it
 * generates the complete set in memory, then puts the files in place through temporary files.
 */
#include "tools/ModelGenerator.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "assets/ModelBinary.h"
#include "core/Matrix3x3.h"

namespace modelgen {

namespace {

// Single precision like the vertex data, so sines and cosines that should be exactly 0 come out as
// tiny values; number() removes that noise from the text files.
const float pi = 3.1415927f;

// ---- Posing (parents before children, as the readers require) ----

struct Pose {
    // Accumulated over the chain of parents, unlike Frame::rotations, which are relative to the
    // parent bone.
    Quaternion rotation;
    // The bone's origin in model space.
    Vector3 position;
};

// Turns a frame's parent-relative transforms into model-space ones in a single pass. A bone reads
// the finished pose of its parent, so a parent must have a lower index than its children; with the
// order reversed, the child would be built on a pose that is not filled in yet. The frame must
// hold one rotation and one position per bone.
Array<Pose> poseFrame(const Array<Bone>& bones, const Frame& frame)
{
    Array<Pose> poses(bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
        int parent = bones[b].parent;
        // A negative parent marks a root, whose local transform already is its model-space
        // transform.
        if (parent < 0) {
            poses[b].rotation = frame.rotations[b];
            poses[b].position = frame.positions[b];
            continue;
        }
        const Pose& up = poses[parent];
        // The operand order matters: the bone's own rotation comes first and the parent's
        // accumulated rotation second. Swapping them would give another pose as soon as two bones
        // in a chain turn about different axes.
        poses[b].rotation = Quaternion::multiply(frame.rotations[b], up.rotation);
        // The local position is measured along the parent's axes, so it is turned with the parent
        // before being added. With the ship's hull unrotated at z -0.2 and the turret at local z
        // 1.15, as in the first frame of idleHiding, the turret ends up at z 0.95.
        poses[b].position = up.position + up.rotation.toMatrix().multiplyVectorTransposed(frame.positions[b]);
    }
    return poses;
}

// Sums the rest offsets down the chain, without rotations because bones at rest have none. The
// station's antenna, for example, gets 0 + 2.0 + 1.5 = 3.5 as its height. computeBounds and
// writeMeshFile both subtract these positions from the vertices, so the two must go on using the
// same function. Parents must come before children here as well.
Array<Vector3> restWorldPositions(const Array<Bone>& bones)
{
    Array<Vector3> world(bones.size());
    for (size_t b = 0; b < bones.size(); ++b)
        world[b] =
            bones[b].parent < 0 ? bones[b].restPosition : world[bones[b].parent] + bones[b].restPosition;
    return world;
}

// The axis must have unit length, otherwise the quaternion does not. For a half turn about z the
// half angle is 90 degrees, which gives (0, 0, 1, 0) up to rounding.
Quaternion axisRotation(const Vector3& axis, float degrees)
{
    // A quaternion holds half the angle, hence 360 in place of the 180 of a plain conversion to
    // radians.
    float half = degrees * pi / 360.0f;
    float s = std::sin(half);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

// The constructor takes x, y, z and then w. The tags file has another order, with w written first.
const Quaternion identity(0.0f, 0.0f, 0.0f, 1.0f);

// A frame with every bone at rest.
Frame restFrame(const Array<Bone>& bones)
{
    // A frame function receives this result and changes just the bones it moves. Positions already
    // hold the rest offsets, so a function may either add to them or assign a full value; one that
    // assigns has to include the rest offset itself.
    Frame frame;
    for (const Bone& bone : bones) {
        frame.rotations.push_back(identity);
        frame.positions.push_back(bone.restPosition);
    }
    return frame;
}

// Fills the frame's bounds from the posed vertices of the mesh.
void computeBounds(const Array<Bone>& bones, const Array<Surface>& surfaces, Frame& frame)
{
    // Has to run after the frame function has set the pose, because the bounds are measured on the
    // moved vertices.
    Array<Pose> poses = poseFrame(bones, frame);
    Array<Vector3> rest = restWorldPositions(bones);
    // The first vertex seeds both corners. Starting from the origin instead would stretch the box
    // of a mesh that does not reach it. Without vertices, the bounds keep the values the frame
    // came with.
    bool first = true;
    for (const Surface& surface : surfaces) {
        for (const Vertex& vertex : surface.vertices) {
            // The vertex's bone is used unchecked as an index into both pose and rest arrays, so
            // it must be a valid bone of this skeleton.
            const Pose& pose = poses[vertex.bone];
            // The vertex is taken relative to its bone at rest, turned with the posed bone and
            // moved to where the bone now is. writeMeshFile stores the same relative offset, so
            // the bounds describe the mesh as it is written.
            Vector3 p = pose.position + pose.rotation.toMatrix().multiplyVectorTransposed(vertex.position -
                                                                                          rest[vertex.bone]);
            if (first) {
                frame.boundsMin = frame.boundsMax = p;
                first = false;
            }
            frame.boundsMin = Vector3(std::fmin(frame.boundsMin.x, p.x), std::fmin(frame.boundsMin.y, p.y),
                                      std::fmin(frame.boundsMin.z, p.z));
            frame.boundsMax = Vector3(std::fmax(frame.boundsMax.x, p.x), std::fmax(frame.boundsMax.y, p.y),
                                      std::fmax(frame.boundsMax.z, p.z));
        }
    }
    // Half the box's diagonal, so it is a radius about the middle of the box and not about the
    // model's origin. A box of 2 x 2 x 1 gives the length of (1, 1, 0.5), which is 1.5.
    frame.radius = ((frame.boundsMax - frame.boundsMin) * 0.5f).length();
}

// ---- Geometry ----

void addQuad(Surface& surface, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
             const Vector3& normal, int bone)
{
    // Indices count from the start of the surface, so a quad added to a surface that already has 4
    // vertices uses 4 to 7. The four corners are not shared with neighbouring quads, which lets
    // each face keep its own normal and texture corners.
    int base = static_cast<int>(surface.vertices.size());
    const Vector3 corners[4] = {a, b, c, d};
    const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        surface.vertices.push_back(Vertex{corners[i], normal, us[i], vs[i], bone});
    // Cuts the quad along the diagonal from a to c. The corners must therefore be passed in order
    // around the edge, counterclockwise as seen from the side the normal points to; the normal is
    // taken as given and is not checked against the winding.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        surface.indices.push_back(base + i);
}

// Adds six separate quads, 24 vertices and 36 indices, whose faces point outward. lo has to be the
// smaller corner on each axis, since the normals are fixed and do not follow a swapped pair.
void addBox(Surface& surface, const Vector3& lo, const Vector3& hi, int bone)
{
    // The index of a corner is a bit pattern: bit 0 picks x, bit 1 picks y and bit 2 picks z, with
    // a set bit meaning hi. Corner 5 is binary 101, so it is (hi.x, lo.y, hi.z). The quads below
    // rely on this numbering.
    Vector3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    addQuad(surface, p[0], p[2], p[3], p[1], Vector3(0, 0, -1), bone); // bottom
    addQuad(surface, p[4], p[5], p[7], p[6], Vector3(0, 0, 1), bone);  // top
    addQuad(surface, p[0], p[1], p[5], p[4], Vector3(0, -1, 0), bone); // front
    addQuad(surface, p[2], p[6], p[7], p[3], Vector3(0, 1, 0), bone);  // back
    addQuad(surface, p[0], p[4], p[6], p[2], Vector3(-1, 0, 0), bone); // left
    addQuad(surface, p[1], p[3], p[7], p[5], Vector3(1, 0, 0), bone);  // right
}

// A grid of (columns + 1) x (rows + 1) vertices wrapped by a function that
// gives position and normal for (s, t) in [0, 1].
template <class Shape> void addGrid(Surface& surface, int columns, int rows, int bone, Shape shape)
{
    // Lets several grids, boxes or other shapes be added to the same surface one after another.
    int base = static_cast<int>(surface.vertices.size());
    // The loops include the last row and column. On a shape that closes on itself, the last column
    // lies on top of the first but has u = 1 instead of 0, so the texture does not run backwards
    // across the seam.
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            // columns and rows must both be at least 1, because s and t are divided by them.
            float s = static_cast<float>(c) / columns;
            float t = static_cast<float>(r) / rows;
            Vertex vertex;
            // The shape function fills position and normal; the texture coordinates are simply s
            // and t.
            shape(s, t, vertex.position, vertex.normal);
            vertex.u = s;
            vertex.v = t;
            vertex.bone = bone;
            surface.vertices.push_back(vertex);
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The four corners of one cell: a and b are neighbours along s, d and e lie one row
            // further along t. With 8 columns the first cell is a = 0, b = 1, d = 9, e = 10, since
            // a row holds 9 vertices.
            int a = base + r * (columns + 1) + c;
            int b = a + 1;
            int d = a + columns + 1;
            int e = d + 1;
            // Both triangles turn from the direction of growing s towards that of growing t. The
            // side they face thus depends on how the shape function runs, and reversing s or t in
            // a shape would turn its faces over.
            const int triangles[6] = {a, b, e, a, e, d};
            for (int i : triangles)
                surface.indices.push_back(i);
        }
    }
}

void addSphere(Surface& surface, const Vector3& centre, float radius, int segments, int rings, int bone)
{
    // segments counts the steps around and rings the steps from the bottom pole to the top. A ball
    // of 16 by 10 has 17 x 11 = 187 vertices.
    addGrid(surface, segments, rings, bone, [&](float s, float t, Vector3& position, Vector3& normal) {
        float around = s * 2.0f * pi;
        // Latitude, from -90 degrees at t = 0 to +90 at t = 1. At both ends the whole row falls on
        // one point, so one triangle of each cell there has no area.
        float up = (t - 0.5f) * pi;
        // This already has unit length, so it serves as the normal and, scaled by the radius, as
        // the offset from the centre.
        normal = Vector3(std::cos(up) * std::cos(around), std::cos(up) * std::sin(around), std::sin(up));
        position = centre + normal * radius;
    });
}

void addCylinder(Surface& surface, const Vector3& base, float radius, float height, int segments, int bone)
{
    // One row of cells makes the side wall; no end caps are added. base is the centre of the lower
    // edge, and the wall rises from it along +z.
    addGrid(surface, segments, 1, bone, [&](float s, float t, Vector3& position, Vector3& normal) {
        float around = s * 2.0f * pi;
        normal = Vector3(std::cos(around), std::sin(around), 0.0f);
        // Just t moves the vertex up, so t = 0 gives the lower edge and t = 1 the upper one, both
        // with the same horizontal normal.
        position = base + Vector3(normal.x * radius, normal.y * radius, t * height);
    });
}

void addTorus(Surface& surface, const Vector3& centre, float major, float minor, int segments, int sides,
              int bone)
{
    // The ring lies flat in the xy plane. major runs from the centre to the middle of the tube and
    // minor is the tube's own radius, so the outer edge is at major + minor: 3.3 for the station's
    // 3.0 and 0.3.
    addGrid(surface, segments, sides, bone, [&](float s, float t, Vector3& position, Vector3& normal) {
        float around = s * 2.0f * pi;
        float tube = t * 2.0f * pi;
        Vector3 ring(std::cos(around), std::sin(around), 0.0f);
        // The normal leans from straight outward to straight up as the tube angle goes from 0 to
        // 90 degrees. It has unit length because ring is a horizontal unit vector.
        normal = ring * std::cos(tube) + Vector3(0.0f, 0.0f, std::sin(tube));
        position = centre + ring * major + normal * minor;
    });
}

// Two square pyramids base to base, pointing along z: a crystal.
void addBipyramid(Surface& surface, const Vector3& centre, float halfWidth, float halfHeight, int bone)
{
    // Entry 0 is the upper tip and entry 1 the lower one, matching the values of half in the loop.
    const Vector3 tips[2] = {centre + Vector3(0.0f, 0.0f, halfHeight), centre - Vector3(0.0f, 0.0f, halfHeight)};
    // The four corners sit on the x and y axes, so halfWidth is the distance from the centre to a
    // corner, not half the length of a side. It must not be 0, or a face's corners coincide and
    // its normal has no direction.
    const Vector3 ring[4] = {centre + Vector3(halfWidth, 0.0f, 0.0f), centre + Vector3(0.0f, halfWidth, 0.0f),
                             centre - Vector3(halfWidth, 0.0f, 0.0f), centre - Vector3(0.0f, halfWidth, 0.0f)};
    for (int half = 0; half < 2; ++half) {
        for (int i = 0; i < 4; ++i) {
            // The lower half winds the other way so its faces look outward.
            const Vector3& a = ring[half == 0 ? i : (i + 1) % 4];
            const Vector3& b = ring[half == 0 ? (i + 1) % 4 : i];
            // Taken from the corners in their winding order, so normal and winding agree in both
            // halves.
            Vector3 normal = crossProduct(b - a, tips[half] - a);
            normal.normalize();
            // A face gets three vertices of its own, 24 for the whole shape, because sharing a tip
            // between faces would leave it with a single normal.
            int base = static_cast<int>(surface.vertices.size());
            surface.vertices.push_back(Vertex{a, normal, 0.0f, 0.0f, bone});
            surface.vertices.push_back(Vertex{b, normal, 1.0f, 0.0f, bone});
            surface.vertices.push_back(Vertex{tips[half], normal, 0.5f, 1.0f, bone});
            for (int k = 0; k < 3; ++k)
                surface.indices.push_back(base + k);
        }
    }
}

// A hull: a box body with a pointed bow along +x.
void addHull(Surface& surface, int bone)
{
    // The body ends at x = 1.0, and the bow below starts from exactly that face with the same y
    // and z limits. Change the box and the corners together or a gap opens between them.
    addBox(surface, Vector3(-1.5f, -0.6f, 0.7f), Vector3(1.0f, 0.6f, 1.3f), bone);
    Vector3 tip(2.2f, 0.0f, 1.0f);
    // Listed counterclockwise as seen from ahead of the ship, so that the cross product below
    // points away from the bow. The % 4 closes the loop from the last corner back to the first.
    Vector3 corners[4] = {Vector3(1.0f, -0.6f, 0.7f), Vector3(1.0f, 0.6f, 0.7f), Vector3(1.0f, 0.6f, 1.3f),
                          Vector3(1.0f, -0.6f, 1.3f)};
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = corners[i];
        const Vector3& b = corners[(i + 1) % 4];
        Vector3 normal = crossProduct(b - a, tip - a);
        normal.normalize();
        int base = static_cast<int>(surface.vertices.size());
        surface.vertices.push_back(Vertex{a, normal, 0.0f, 0.0f, bone});
        surface.vertices.push_back(Vertex{b, normal, 1.0f, 0.0f, bone});
        surface.vertices.push_back(Vertex{tip, normal, 0.5f, 1.0f, bone});
        for (int k = 0; k < 3; ++k)
            surface.indices.push_back(base + k);
    }
}

// ---- Animations ----

using FrameFunction = void (*)(int frame, int count, Frame& out);

// One animation of a model. The shape is a plain function pointer, so the lambdas given for it
// cannot capture anything and work from the frame number, the frame count and the rest frame they
// are handed.
struct AnimationPlan {
    // The name with its extension. It is both the key in the model's files and the name the
    // description has to use.
    String file;
    // Passed to the shape as its count. Shapes that divide by count - 1 need at least 2 here.
    int frames;
    FrameFunction shape;
};

// Builds the frames one by one and serialises them. The mesh is needed just for the bounds; no
// vertices go into the animation file.
std::vector<unsigned char> buildAnimation(const Array<Bone>& bones, const Array<Surface>& surfaces,
                                          const AnimationPlan& plan)
{
    Array<Frame> frames;
    for (int f = 0; f < plan.frames; ++f) {
        // A fresh rest frame for each step keeps changes such as += from piling up from one frame
        // to the next.
        Frame frame = restFrame(bones);
        plan.shape(f, plan.frames, frame);
        computeBounds(bones, surfaces, frame);
        frames.push_back(frame);
    }
    // Version 2 is the layout that carries the bounds computed above.
    return writeAnimationFile(frames, static_cast<int>(bones.size()), 2);
}

// The angle of a frame in a loop. It stops one step short of the full circle, so the last frame
// does not repeat the first: with 16 frames, frame 4 is at 90 degrees and frame 15 at 337.5. Half
// of this angle gives a single rise and fall instead, with the peak at the middle frame. count
// must not be 0.
float phase(int frame, int count)
{
    return 2.0f * pi * static_cast<float>(frame) / static_cast<float>(count);
}

// Rounding noise such as cos(90 degrees) is written as 0.
String number(float value)
{
    // This also turns a negative zero into a plain 0, so the text does not hold "-0". A real value
    // smaller than a millionth is lost too, which the sizes used here do not come near.
    if (std::fabs(value) < 1e-6f)
        value = 0.0f;
    // Six significant digits without trailing zeros, so 1.5 is written as "1.5" and 3 as "3".
    return formatString("%g", value);
}

// Everything build() needs for a model with its own skeleton and mesh. Models that share those go
// through ModelFamily instead.
struct ModelPlan {
    // Relative to the data folder; it is also written into the description as its "dir" line.
    String folder;
    // Names the skeleton, mesh, tag, skin and description files, and is looked up in the dress
    // table to choose the shaders.
    String base;
    // The position in this list is the bone number used by the vertices and the frame functions.
    // Inserting a bone in the middle shifts both.
    Array<Bone> bones;
    Array<Surface> surfaces;
    // A tag names its bone by text rather than by number, and its position is relative to that
    // bone.
    Array<Tag> tags;
    Array<AnimationPlan> animations;
    String description; // keys after the file names
};

// ---- Skins and drawing keys ----
// What a designer sets for each model or family: the shader of each mesh
// surface by id (a glow is never highlighted), and the drawing keys.

const char* const solidKeys = "zOffset 0\nCull 1\nAllowShadows 1\nAllowAdvancedShadows 1\n"
                              "MinModelDetail 0.5\nMaxModelDetail 1\n";
// Flashes, shots and flames cast no shadow and may lose more detail.
const char* const effectKeys = "zOffset 0\nCull 1\nAllowShadows 0\nAllowAdvancedShadows 0\n"
                               "MinModelDetail 0.25\nMaxModelDetail 1\n";

// An entry is written straight into the table below, because an initializer_list refers to its
// strings without owning the array that holds them.
struct Dress {
    const char* name; // a model's base name or a family's skeleton
    std::initializer_list<const char*> surfaces; // shader of surface id 0, 1 ...
    const char* keys;
};

// These strings go into a skin line unchanged, which is why a flag such as noHighlight can follow
// the shader path after a space. Inside some of the plan functions a Surface variable of the same
// name hides the constant.
const char* const hull = "Shaders/Models/hull";
const char* const machinery = "Shaders/Models/machinery";
const char* const crate = "Shaders/Models/crate";
const char* const crystal = "Shaders/Models/crystal";
const char* const glow = "Shaders/Models/glow noHighlight";
const char* const flame = "Shaders/Models/flame noHighlight";

// The position in a shader list is the surface id, so the list must follow the ids set in the
// plan: for the ship 0 is the hull, 1 the turret and 2 the engines. Families have one surface per
// mesh and so one shader. The ship must stay the first row, as dressOf falls back on it.
const Dress dresses[] = {
    {"ship", {hull, machinery, glow}, solidKeys},
    {"station", {hull, machinery, machinery}, solidKeys},
    {"sphere", {machinery}, solidKeys},
    {"crate", {crate, crate}, solidKeys},
    {"escapePod", {hull, glow}, solidKeys},
    {"flame", {flame, glow}, effectKeys},
    {"crystal", {machinery, crystal}, solidKeys},
    {"shards", {crystal}, solidKeys},
    {"blast", {flame}, effectKeys},
    {"effect", {glow}, effectKeys},
    {"projectile", {glow}, effectKeys},
    {"trap", {machinery}, solidKeys},
    {"trigger", {machinery}, solidKeys},
    {"chest", {crate}, solidKeys},
    {"door", {hull}, solidKeys},
    {"gate", {machinery}, solidKeys},
    {"torch", {machinery}, solidKeys},
    {"loot", {crate}, solidKeys},
    {"part", {machinery}, effectKeys},
};

// Looks a name up by exact, case-sensitive comparison.
const Dress& dressOf(const String& name)
{
    for (const Dress& dress : dresses)
        if (name == dress.name)
            return dress;
    // An unknown name gets the ship's row without any message, so a new model or family needs its
    // own entry in the table to get its own shaders.
    return dresses[0];
}

// Adds the skin file of the dress and returns the description lines naming
// it, followed by its keys.
String dressModel(GeneratedModel& model, const String& name)
{
    // Does two jobs for the caller: it stores the skin file in the model and hands back the text
    // that refers to it. buildFamily calls this once per member with the skeleton's name, which
    // just stores the same skin again.
    const Dress& dress = dressOf(name);
    String skin = "// Generated by voidwake_generate_models; edit the generator, not this file.\n";
    // The ids are handed out in list order from 0.
    int id = 0;
    for (const char* shader : dress.surfaces)
        skin += formatString("surface %d %s\n", id++, shader);
    model.files[name + ".skn"] = std::vector<unsigned char>(skin.begin(), skin.end());
    return "skin " + name + ".skn\n" + dress.keys;
}

// Turns one plan into its files. The bones go into the skeleton, the mesh and every animation, so
// the three agree on the bone numbers and rest positions.
GeneratedModel build(const ModelPlan& plan)
{
    GeneratedModel model;
    model.folder = plan.folder;
    model.files[plan.base + ".mds"] = writeSkeletonFile(plan.bones);
    // Version 3 is the layout that includes the collapse map.
    model.files[plan.base + ".mdm"] = writeMeshFile(plan.bones, plan.surfaces, 3);
    String tags = writeTagsFile(plan.tags);
    model.files[plan.base + ".tag"] = std::vector<unsigned char>(tags.begin(), tags.end());
    // The files are keyed by name, so two animations of a plan with the same file name would leave
    // just the later one.
    for (const AnimationPlan& animation : plan.animations)
        model.files[animation.file] = buildAnimation(plan.bones, plan.surfaces, animation);
    String text = "// Generated by voidwake_generate_models; edit the generator, not this file.\n";
    text += "type 3d\n";
    text += "dir " + plan.folder + "\n";
    text += "skeleton " + plan.base + ".mds\n";
    text += "mesh " + plan.base + ".mdm\n";
    text += "tags " + plan.base + ".tag\n";
    // This call also adds the skin file to the model, besides returning the lines for the
    // description.
    text += dressModel(model, plan.base);
    // The plan's own lines come last and hold the animations block, whose file names have to match
    // those added above.
    text += plan.description;
    model.files[plan.base + ".mdl"] = std::vector<unsigned char>(text.begin(), text.end());
    return model;
}

// A ship breaking up, from whole (0) to wreck (1): the hull rolls over and
// sinks.
void wreck(Frame& out, float t)
{
    // Turning bone 1 carries the turret and the engines along, because they are its children.
    // Halfway, at t = 0.5, the hull has rolled 50 degrees and sunk 0.3.
    out.rotations[1] = axisRotation(Vector3(1, 0, 0), 100.0f * t);
    // Assigned rather than subtracted, which works because the hull's rest height is 0; at t = 0
    // the pose is therefore the rest pose.
    out.positions[1].z = -0.6f * t;
}

// A station going down, from whole (0) to ruin (1): the ring tilts, the hub
// settles and the antenna hangs.
void stationWreck(Frame& out, float t)
{
    // Bone 2 is the ring and bone 3 the antenna. Both are children of the hub, so they also sink
    // with it.
    out.rotations[2] = axisRotation(Vector3(1, 0, 0), 30.0f * t);
    // Subtracted from the rest height of 2.0, so the hub ends at 1.2.
    out.positions[1].z -= 0.8f * t;
    out.rotations[3] = axisRotation(Vector3(1, 0, 0), 70.0f * t);
}

// ---- The four models ----

ModelPlan shipPlan()
{
    // The frame functions below address the bones by number: 1 hull, 2 turret, 3 and 4 the left
    // and right engine.
    ModelPlan plan;
    plan.folder = "Models/Ship";
    plan.base = "ship";
    // Offsets are relative to the parent. The root and the hull both rest at the origin, so the
    // offsets of the turret and the engines are also their places in the model.
    plan.bones = {{"root", -1, Vector3()},
                  {"hull", 0, Vector3(0.0f, 0.0f, 0.0f)},
                  {"turret", 1, Vector3(0.3f, 0.0f, 1.3f)},
                  {"engine_l", 1, Vector3(-1.5f, 0.4f, 1.0f)},
                  {"engine_r", 1, Vector3(-1.5f, -0.4f, 1.0f)}};
    Surface hull, turret, engines;
    hull.id = 0;
    // The last argument is the bone that moves the vertices, 1 for the hull. Coordinates are still
    // those of the whole model, not of the bone.
    addHull(hull, 1);
    turret.id = 1;
    // The turret's body and, in the next call, its barrel, which reaches from x 0.5 to 1.1. Both
    // follow bone 2, so recoil moves them together.
    addBox(turret, Vector3(0.1f, -0.2f, 1.3f), Vector3(0.5f, 0.2f, 1.5f), 2);
    addBox(turret, Vector3(0.5f, -0.05f, 1.35f), Vector3(1.1f, 0.05f, 1.45f), 2);
    engines.id = 2;
    // The wall runs from z 0.85 to 1.15, which puts its middle at the engine bone's height of 1.0,
    // so a tilt of the bone turns the engine about its own middle.
    addCylinder(engines, Vector3(-1.5f, 0.4f, 0.85f), 0.2f, 0.3f, 8, 3);
    addCylinder(engines, Vector3(-1.5f, -0.4f, 0.85f), 0.2f, 0.3f, 8, 4);
    plan.surfaces = {hull, turret, engines};
    // Positions are added to the bone's own. The muzzle is at (0.3, 0, 1.3) + (0.8, 0, 0.1) =
    // (1.1, 0, 1.4), the middle of the barrel's end. The exhausts are turned half round about z so
    // that their x axis points aft. The events in the description refer to these names.
    plan.tags = {
        {"muzzle", "turret", Vector3(0.8f, 0.0f, 0.1f), identity},
        {"exhaust_l", "engine_l", Vector3(-0.2f, 0.0f, 0.0f), axisRotation(Vector3(0, 0, 1), 180.0f)},
        {"exhaust_r", "engine_r", Vector3(-0.2f, 0.0f, 0.0f), axisRotation(Vector3(0, 0, 1), 180.0f)},
        // Where parts hang: a glow aft between the engines, a mast on the
        // deck, pods under the keel (upside down); and the ring a captain
        // wears on gaining a level.
        {"tag_engine", "hull", Vector3(-1.6f, 0.0f, 1.0f), axisRotation(Vector3(0, 0, 1), 180.0f)},
        {"tag_top", "hull", Vector3(-0.6f, 0.0f, 1.3f), identity},
        {"tag_wing", "hull", Vector3(0.0f, 0.0f, 0.7f), axisRotation(Vector3(1, 0, 0), 180.0f)},
        {"tag_helmet", "hull", Vector3(), identity}};
    plan.animations = {
        {"idle.mda", 20,
         [](int f, int n, Frame& out) { out.positions[1].z = 0.05f * std::sin(phase(f, n)); }},
        {"fly.mda", 16,
         [](int f, int n, Frame& out) {
             // The same movement is set on each frame, which makes the pace even over the whole
             // loop.
             out.movement = Vector3(0.25f, 0.0f, 0.0f);
             // A roll of up to 4 degrees to either side, back at 0 where the loop starts again.
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 4.0f * std::sin(phase(f, n)));
         }},
        {"fire.mda", 10,
         [](int f, int, Frame& out) {
             // The turret is drawn back on frames 2 to 4. The description starts the beam and the
             // attack at 2, so the kick and the shot belong together and should be moved together.
             float recoil = f >= 2 && f <= 4 ? -0.1f : 0.0f;
             // Added to the rest offset, so the turret goes from x 0.3 to 0.2 in the hull's space.
             out.positions[2].x += recoil;
         }},
        // Cruising under the AI's own drive: a steady forward pace with a
        // light roll; the slow pace rolls less.
        {"walk.mda", 16,
         [](int f, int n, Frame& out) {
             out.movement = Vector3(0.25f, 0.0f, 0.0f);
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 3.0f * std::sin(phase(f, n)));
             // Twice the phase, so the hull bobs two times for each full roll and still closes the
             // loop.
             out.positions[1].z = 0.03f * std::sin(2.0f * phase(f, n));
         }},
        {"walkSlow.mda", 24,
         [](int f, int n, Frame& out) {
             out.movement = Vector3(0.1f, 0.0f, 0.0f);
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 1.5f * std::sin(phase(f, n)));
         }},
        // Running dark: the hull sits low, the turret drawn in, the engines cold.
        {"idleHiding.mda", 20,
         [](int f, int n, Frame& out) {
             // The mean is -0.2 with a slow swell of 0.02. A plain assignment is enough because
             // the hull's rest height is 0.
             out.positions[1].z = -0.2f + 0.02f * std::sin(phase(f, n));
             // Relative to the turret's rest height, which lowers it from 1.3 to 1.15 above the
             // hull's own origin.
             out.positions[2].z -= 0.15f;
         }},
        // A close strike: the hull lunges, the turret kicks back at the hit.
        {"attack.mda", 10,
         [](int f, int n, Frame& out) {
             // Half the phase makes one lunge forward and back. It peaks at 0.3 on frame 5 of 10,
             // the frame number the description gives to attackMarker.
             out.positions[1].x = 0.3f * std::sin(0.5f * phase(f, n));
             // The condition covers the whole right-hand side: 0.15 is taken off on frames 4 to 6,
             // centred on the peak of the lunge, and 0 on the others.
             out.positions[2].x -= f >= 4 && f <= 6 ? 0.15f : 0.0f;
         }},
        // A boosted leap: the hull climbs and drops back, the engines flared.
        {"jump.mda", 12,
         [](int f, int n, Frame& out) {
             // The leap peaks at 0.8 on frame 6 of 12. At frames 3 and 9, the numbers used by the
             // jump markers, the hull is at about 0.57 on the way up and down.
             out.positions[1].z = 0.8f * std::sin(0.5f * phase(f, n));
             // Constant over the animation, so the engines are tilted from the first frame to the
             // last instead of swinging.
             out.rotations[3] = axisRotation(Vector3(0, 1, 0), -20.0f);
             out.rotations[4] = axisRotation(Vector3(0, 1, 0), -20.0f);
         }},
        // Breaking up: the hull rolls over and sinks; it stays there dead.
        {"dying.mda", 16, [](int f, int n, Frame& out) { wreck(out, static_cast<float>(f) / (n - 1)); }},
        {"dead.mda", 1, [](int, int, Frame& out) { wreck(out, 1.0f); }},
    };
    // The names, files, frame numbers and tags in this text are not checked against the lists
    // above. An animation renamed or shortened there has to be changed here as well: fire uses 2
    // for the shot, attack 5 for the strike, and jump 3 and 9 for its markers.
    plan.description =
        "scale 1\n"
        "ObjectType ship\n"
        "animations\n{\n"
        "  idle idle.mda fps 10\n  {\n  }\n"
        "  fly fly.mda matchMoveSpeed\n  {\n    client\n    {\n      entry startEffect engineTrail exhaust_l\n"
        "      entry startEffect engineTrail exhaust_r\n"
        "      entry startSwipe thrusterTrail exhaust_l exhaust_r\n"
        "      exit stopEffect engineTrail exhaust_l\n"
        "      exit stopEffect engineTrail exhaust_r\n"
        "      exit stopSwipe thrusterTrail exhaust_l exhaust_r\n    }\n  }\n"
        "  fire fire.mda matchAttackSpeed\n  {\n    client\n    {\n      2 sound fire.ogg\n"
        "      2 startBeam shipBeam muzzle\n      exit stopBeam shipBeam muzzle\n"
        "    }\n    server\n    {\n      2 attack muzzle\n      last done\n    }\n  }\n"
        "  walk walk.mda matchMoveSpeed\n  {\n    client\n    {\n      entry startEffect engineTrail exhaust_l\n"
        "      entry startEffect engineTrail exhaust_r\n"
        "      exit stopEffect engineTrail exhaust_l\n"
        "      exit stopEffect engineTrail exhaust_r\n    }\n  }\n"
        "  walkSlow walkSlow.mda matchMoveSpeed\n  {\n  }\n"
        "  idleHiding idleHiding.mda fps 6\n  {\n  }\n"
        "  attack attack.mda matchAttackSpeed\n  {\n    server\n    {\n      5 attackMarker\n    }\n  }\n"
        "  jump jump.mda fps 12\n  {\n    server\n    {\n      3 startMarker\n      9 endMarker\n"
        "    }\n  }\n"
        "  dying dying.mda fps 12\n  {\n  }\n"
        "  dead dead.mda\n  {\n  }\n"
        "}\n";
    return plan;
}

ModelPlan stationPlan()
{
    // Bones by number: 1 hub, 2 ring, 3 antenna. The ring and the antenna hang on the hub and move
    // independently of each other.
    ModelPlan plan;
    plan.folder = "Models/Station";
    plan.base = "station";
    // The ring's offset from the hub is zero; it has its own bone so that it can spin while the
    // hub stands still. The antenna's bone is at 2.0 + 1.5 = 3.5, the foot of its mast, so turning
    // it swings the mast about its foot.
    plan.bones = {{"root", -1, Vector3()},
                  {"hub", 0, Vector3(0.0f, 0.0f, 2.0f)},
                  {"ring", 1, Vector3()},
                  {"antenna", 1, Vector3(0.0f, 0.0f, 1.5f)}};
    Surface hub, ring, antenna;
    hub.id = 0;
    // The hub's wall goes from z 0.5 to 3.5, with its middle at the hub bone's height of 2.0.
    addCylinder(hub, Vector3(0.0f, 0.0f, 0.5f), 0.8f, 3.0f, 12, 1);
    ring.id = 1;
    // The centre is the same point as the ring bone's rest position, so the ring turns in place.
    addTorus(ring, Vector3(0.0f, 0.0f, 2.0f), 3.0f, 0.3f, 24, 8, 2);
    antenna.id = 2;
    addBox(antenna, Vector3(-0.05f, -0.05f, 3.5f), Vector3(0.05f, 0.05f, 4.5f), 3);
    plan.surfaces = {hub, ring, antenna};
    // The two docks sit on opposite sides at the ring's radius of 3.0 and turn with it; dock_b is
    // turned half round so that it faces away from the centre too. The beacon is 1.0 above the
    // antenna's foot, at the mast's tip.
    plan.tags = {{"dock_a", "ring", Vector3(3.0f, 0.0f, 0.0f), identity},
                 {"dock_b", "ring", Vector3(-3.0f, 0.0f, 0.0f), axisRotation(Vector3(0, 0, 1), 180.0f)},
                 {"beacon", "antenna", Vector3(0.0f, 0.0f, 1.0f), identity}};
    plan.animations = {
        {"idle.mda", 36,
         [](int f, int, Frame& out) {
             // Ten degrees a frame over 36 frames is one full turn, so the loop closes. A
             // different frame count needs a different step.
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), 10.0f * static_cast<float>(f));
         }},
        {"dock.mda", 12,
         [](int f, int n, Frame& out) {
             // Swings 15 degrees to either side and returns to upright at the loop point.
             out.rotations[3] = axisRotation(Vector3(1, 0, 0), 15.0f * std::sin(phase(f, n)));
         }},
        // Hiding: the ring stops and the antenna folds down.
        {"idleHiding.mda", 1,
         [](int, int, Frame& out) { out.rotations[3] = axisRotation(Vector3(1, 0, 0), 80.0f); }},
        // A shot from the hub: the antenna swings to aim and snaps back.
        {"attack.mda", 10,
         [](int f, int n, Frame& out) {
             // One swing out and back, at its widest, 25 degrees, on frame 5 of 10, the number
             // attackMarker has in the description.
             out.rotations[3] = axisRotation(Vector3(1, 0, 0), 25.0f * std::sin(0.5f * phase(f, n)));
         }},
        // Going down: the ring tilts and the hub settles; it stays there dead.
        {"dying.mda", 16,
         [](int f, int n, Frame& out) { stationWreck(out, static_cast<float>(f) / (n - 1)); }},
        {"dead.mda", 1, [](int, int, Frame& out) { stationWreck(out, 1.0f); }},
    };
    // The light and map lines come before the animations block. Names, files and frame numbers in
    // the block must be kept in step with the list above.
    plan.description = "lightColor 0.6 0.8 1\n"
                       "lightIntensity 2\n"
                       "BlocksSight 1\n"
                       "mapShader Textures/Maps/station.tga\nuseDefaultMapShader 0\n"
                       "InWayAlphaType South\n"
                       // Square, so that the tile's centre cells, which the
                       // maps test, are the station's in every facing.
                       "collision\n{\n1 1 1\n1 1 1\n1 1 1\n}\n"
                       "collisionGridOffset -1 -1\n"
                       "animations\n{\n"
                       "  idle idle.mda fps 12\n  {\n  }\n"
                       "  dock dock.mda\n  {\n    client\n    {\n      entry sound dock_open.ogg\n"
                       "      exit sound dock_close.ogg\n    }\n  }\n"
                       "  idleHiding idleHiding.mda\n  {\n  }\n"
                       "  attack attack.mda matchAttackSpeed\n  {\n    server\n    {\n      5 attackMarker\n"
                       "    }\n  }\n"
                       "  dying dying.mda fps 12\n  {\n  }\n"
                       "  dead dead.mda\n  {\n  }\n"
                       "}\n";
    return plan;
}

ModelPlan spherePlan()
{
    // Bone 1 is the whole visible ball, so the animations need to move or turn just that one.
    ModelPlan plan;
    plan.folder = "Models/Sphere";
    plan.base = "sphere";
    // The bone sits at the ball's centre, which makes rotations spin the ball in place. Its rest
    // height is 1.0, and the frame functions that assign a height count that in.
    plan.bones = {{"root", -1, Vector3()}, {"center", 0, Vector3(0.0f, 0.0f, 1.0f)}};
    Surface ball;
    ball.id = 0;
    // With its centre at height 1 and a radius of 1 the ball rests on z = 0.
    addSphere(ball, Vector3(0.0f, 0.0f, 1.0f), 1.0f, 16, 10, 1);
    plan.surfaces = {ball};
    // Relative to the ball's centre, so these points lie on its surface and travel round with it
    // when it spins.
    plan.tags = {
        {"top", "center", Vector3(0.0f, 0.0f, 1.0f), identity},
        {"bottom", "center", Vector3(0.0f, 0.0f, -1.0f), axisRotation(Vector3(1, 0, 0), 180.0f)},
        // A glow trailing behind it.
        {"tag_engine", "center", Vector3(-1.0f, 0.0f, 0.0f), axisRotation(Vector3(0, 0, 1), 180.0f)}};
    plan.animations = {
        {"idle.mda", 24,
         [](int f, int, Frame& out) {
             // 15 degrees times 24 frames closes the circle.
             out.rotations[1] = axisRotation(Vector3(0, 0, 1), 15.0f * static_cast<float>(f));
         }},
        {"bounce.mda", 12,
         [](int f, int n, Frame& out) {
             // The absolute value folds the lower half of the sine up, so the ball bounces twice
             // in 12 frames: height 1.5 at frames 3 and 9, and 1.0 at frames 0 and 6.
             out.positions[1].z = 1.0f + 0.5f * std::fabs(std::sin(phase(f, n)));
         }},
        // Drifting along: it rolls the way it goes, slower at the slow pace.
        {"walk.mda", 16,
         [](int f, int n, Frame& out) {
             out.movement = Vector3(0.2f, 0.0f, 0.0f);
             // Dividing by n and not by n - 1 keeps the last frame one step short of the full
             // turn, 22.5 degrees here, so the roll goes on evenly across the loop point.
             out.rotations[1] = axisRotation(Vector3(0, 1, 0), 360.0f * static_cast<float>(f) / n);
         }},
        {"walkSlow.mda", 24,
         [](int f, int n, Frame& out) {
             // A smaller movement and more frames than in walk, with the same single turn per
             // loop.
             out.movement = Vector3(0.08f, 0.0f, 0.0f);
             out.rotations[1] = axisRotation(Vector3(0, 1, 0), 360.0f * static_cast<float>(f) / n);
         }},
        // Hiding: pressed flat to the ground, barely stirring.
        {"idleHiding.mda", 12,
         [](int f, int n, Frame& out) { out.positions[1].z = 0.6f + 0.03f * std::sin(phase(f, n)); }},
        // A strike: it swells forward into the target and rolls back.
        {"attack.mda", 8,
         [](int f, int n, Frame& out) { out.positions[1].x = 0.5f * std::sin(0.5f * phase(f, n)); }},
        // A leap: up in an arc and down again.
        {"jump.mda", 12,
         [](int f, int n, Frame& out) { out.positions[1].z = 1.0f + 1.5f * std::sin(0.5f * phase(f, n)); }},
        // Dying: it sinks and goes flat; it stays there dead.
        {"dying.mda", 12,
         [](int f, int n, Frame& out) {
             // Falls evenly from 1.0 to 0.2. Dividing by n - 1 makes the last frame reach 0.2
             // exactly, the height of the dead pose that follows.
             out.positions[1].z = 1.0f - 0.8f * static_cast<float>(f) / (n - 1);
         }},
        {"dead.mda", 1, [](int, int, Frame& out) { out.positions[1].z = 0.2f; }},
        // Feeding on a wreck: pressed low, it pulses as it drinks.
        {"eat.mda", 12,
         [](int f, int n, Frame& out) { out.positions[1].z = 0.7f + 0.15f * std::sin(2.0f * phase(f, n)); }},
        // Casting: it rises and spins up, then settles.
        {"cast.mda", 12,
         [](int f, int n, Frame& out) {
             // One rise to 1.4 at frame 6 and back down.
             out.positions[1].z = 1.0f + 0.4f * std::sin(0.5f * phase(f, n));
             // 60 degrees a frame over 12 frames makes two full turns.
             out.rotations[1] = axisRotation(Vector3(0, 0, 1), 60.0f * static_cast<float>(f));
         }},
    };
    // The marker in attack is at 4, the middle of its 8 frames, where the ball is furthest
    // forward. The jump markers at 3 and 9 lie evenly on either side of the top of the arc at
    // frame 6.
    plan.description = "randomRotation 1\n"
                       // Placed in a layout it fills the middle 2 x 2 cells
                       // of its tile, where the ball sits and where the maps
                       // look for what stands on a tile.
                       "collision\n{\n1 1\n1 1\n}\n"
                       "collisionGridOffset 1 1\n"
                       "animations\n{\n"
                       "  idle idle.mda\n  {\n  }\n"
                       "  bounce bounce.mda\n  {\n    server\n    {\n      first land\n    }\n  }\n"
                       "  walk walk.mda matchMoveSpeed\n  {\n  }\n"
                       "  walkSlow walkSlow.mda matchMoveSpeed\n  {\n  }\n"
                       "  idleHiding idleHiding.mda fps 8\n  {\n  }\n"
                       "  attack attack.mda matchAttackSpeed\n  {\n    server\n    {\n      4 attackMarker\n"
                       "    }\n  }\n"
                       "  jump jump.mda fps 12\n  {\n    server\n    {\n      3 startMarker\n"
                       "      9 endMarker\n    }\n  }\n"
                       "  dying dying.mda fps 12\n  {\n  }\n"
                       "  dead dead.mda\n  {\n  }\n"
                       "  eat eat.mda fps 12\n  {\n  }\n"
                       "  cast cast.mda fps 12\n  {\n  }\n"
                       "}\n";
    return plan;
}

ModelPlan cratePlan()
{
    // Bone 1 is the body and bone 2 the lid, which opens by turning about its own origin.
    ModelPlan plan;
    plan.folder = "Models/Crate";
    plan.base = "crate";
    // The lid's bone ends up at (0, -0.5, 0.95), on the body's upper edge at the -y side. That
    // edge is the hinge; moving the bone would make the lid swing about another line.
    plan.bones = {{"root", -1, Vector3()},
                  {"body", 0, Vector3(0.0f, 0.0f, 0.5f)},
                  {"lid", 1, Vector3(0.0f, -0.5f, 0.45f)}};
    Surface body, lid;
    body.id = 0;
    addBox(body, Vector3(-0.5f, -0.5f, 0.0f), Vector3(0.5f, 0.5f, 0.95f), 1);
    lid.id = 1;
    // The lid starts at the body's top height and sticks out 0.02 on each side, so its side faces
    // do not lie in the same planes as the body's.
    addBox(lid, Vector3(-0.52f, -0.52f, 0.95f), Vector3(0.52f, 0.52f, 1.05f), 2);
    plan.surfaces = {body, lid};
    // The handle is measured from the hinge: (0, -0.5, 0.95) + (0, 0.9, 0.1) = (0, 0.4, 1.05), on
    // top of the lid near its free edge. The loot point is at 0.5 + 0.6 = 1.1, just above the
    // closed lid.
    plan.tags = {{"contents", "body", Vector3(0.0f, 0.0f, 0.0f), identity},
                 {"lid_handle", "lid", Vector3(0.0f, 0.9f, 0.1f), identity},
                 {"loot", "body", Vector3(0.0f, 0.0f, 0.6f), identity}};
    plan.animations = {
        {"idle.mda", 1, [](int, int, Frame&) {}},
        {"open.mda", 10,
         [](int f, int n, Frame& out) {
             // Runs evenly from 0 to -100 degrees and reaches the full angle on the last frame,
             // since f / (n - 1) is 1 there. The description drops the loot on that same last
             // frame.
             out.rotations[2] = axisRotation(Vector3(1, 0, 0), -100.0f * static_cast<float>(f) / (n - 1));
         }},
    };
    // The dropLoot event uses the tag named loot, so that tag must stay in the list above.
    plan.description = "offset 2 2\n"
                       "randomScale 0.9 1.1\n"
                       "mapShader Textures/Maps/crate.tga\nuseDefaultMapShader 0\n"
                       // The middle 2 x 2 cells of its tile, where it stands.
                       "collision\n{\n1 1\n1 1\n}\n"
                       "collisionGridOffset 1 1\n"
                       "animations\n{\n"
                       "  idle idle.mda\n  {\n  }\n"
                       "  open open.mda\n  {\n    client\n    {\n      first sound crate_open.ogg\n    }\n"
                       "    server\n    {\n      last dropLoot loot\n    }\n  }\n"
                       "}\n";
    return plan;
}

// The capsule a captain ejects in when the ship is lost: a rounded hull with
// a blinking beacon, drifting until a rescue comes. It answers the ship's
// movement and death animations, as the player's model does.
ModelPlan escapePodPlan()
{
    // The folder is Models itself and not one of the model's own, so the animation files carry the
    // model's name to keep them apart from others placed there.
    ModelPlan plan;
    plan.folder = "Models";
    plan.base = "escapePod";
    // The beacon is a child of the capsule, at 0.8 + 0.5 = 1.3 in the model, so it leans and moves
    // with it.
    plan.bones = {{"root", -1, Vector3()},
                  {"capsule", 0, Vector3(0.0f, 0.0f, 0.8f)},
                  {"beacon", 1, Vector3(0.0f, 0.0f, 0.5f)}};
    Surface capsule, beacon;
    capsule.id = 0;
    // Centred on the capsule's bone, so a tumble turns the ball about its middle.
    addSphere(capsule, Vector3(0.0f, 0.0f, 0.8f), 0.5f, 12, 8, 1);
    addCylinder(capsule, Vector3(-0.6f, 0.0f, 0.8f), 0.15f, 0.2f, 8, 1);
    beacon.id = 1;
    addBipyramid(beacon, Vector3(0.0f, 0.0f, 1.4f), 0.08f, 0.12f, 2);
    plan.surfaces = {capsule, beacon};
    // The beacon tag lands at 1.3 + 0.1 = 1.4, the centre of the crystal shape added above. The
    // first name is the tag's and the second the bone's; here they happen to be the same.
    plan.tags = {{"beacon", "beacon", Vector3(0.0f, 0.0f, 0.1f), identity},
                 {"exhaust", "capsule", Vector3(-0.7f, 0.0f, 0.0f), axisRotation(Vector3(0, 0, 1), 180.0f)}};
    plan.animations = {
        // Adrift: a slow bob and a tumble, the beacon turning.
        {"escapePod_idle.mda", 20,
         [](int f, int n, Frame& out) {
             out.positions[1].z = 0.08f * std::sin(phase(f, n));
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 6.0f * std::sin(phase(f, n)));
             // The beacon makes one turn per loop on top of the tumble it takes over from the
             // capsule.
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), 360.0f * static_cast<float>(f) / n);
         }},
        {"escapePod_fly.mda", 16,
         [](int f, int n, Frame& out) {
             out.movement = Vector3(0.1f, 0.0f, 0.0f);
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 10.0f * std::sin(phase(f, n)));
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), 360.0f * static_cast<float>(f) / n);
         }},
        // Breaking up: the capsule caves in and goes dark.
        {"escapePod_dying.mda", 12,
         [](int f, int n, Frame& out) {
             const float t = static_cast<float>(f) / static_cast<float>(n - 1);
             out.positions[1].z = -0.5f * t;
             out.positions[2].z = -0.4f * t;
         }},
        {"escapePod_dead.mda", 1,
         [](int, int, Frame& out) {
             out.positions[1].z = -0.5f;
             out.positions[2].z = -0.4f;
         }},
    };
    // fly, walk and walkSlow all play the same file, so a change to escapePod_fly.mda shows in the
    // three of them.
    plan.description = "scale 1\n"
                       "lightColor 1 0.3 0.2\n"
                       "animations\n{\n"
                       "  idle escapePod_idle.mda fps 10\n  {\n  }\n"
                       "  fly escapePod_fly.mda matchMoveSpeed\n  {\n  }\n"
                       "  walk escapePod_fly.mda matchMoveSpeed\n  {\n  }\n"
                       "  walkSlow escapePod_fly.mda matchMoveSpeed\n  {\n  }\n"
                       "  dying escapePod_dying.mda fps 12\n  {\n  }\n"
                       "  dead escapePod_dead.mda\n  {\n  }\n"
                       "}\n";
    return plan;
}

// ---- Hazard props and their short effects ----

ModelPlan startPlan(const char* folder, const char* base)
{
    // Fills in just the names. folder is the part below Models, and the caller adds bones,
    // surfaces, tags, animations and description.
    ModelPlan plan;
    plan.folder = String("Models/") + folder;
    plan.base = base;
    return plan;
}

// The description's light and its animations, each playing the file of its
// name at a rate and sending no events.
String effectDescription(const char* lightColor, float intensity,
                         std::initializer_list<std::pair<const char*, int>> animations)
{
    // The name of an animation is used for its file as well, so a plan that uses this must call
    // its files by that name with .mda added: idle plays idle.mda.
    String text;
    // A null colour leaves out both light lines, and the intensity is then ignored. The shards are
    // made this way.
    if (lightColor)
        text += formatString("lightColor %s\nlightIntensity %s\n", lightColor, number(intensity).c_str());
    text += "animations\n{\n";
    // The empty body is written as exactly two spaces and a brace on two lines.
    // withFirstAnimationEvents searches for that text, so the spacing here and there must stay the
    // same.
    for (const auto& animation : animations)
        text += formatString("  %s %s.mda fps %d\n  {\n  }\n", animation.first, animation.first, animation.second);
    return text + "}\n";
}

// The description with a client block in its first animation: the lines
// run as the model's own events (its particle effects).
String withFirstAnimationEvents(const String& description, const char* lines)
{
    // Must match the empty bodies written by effectDescription and animationBlock character for
    // character.
    const String empty = "  {\n  }\n";
    // The first match is the first animation in the block, so the order in which the animations
    // are listed decides which one gets the events.
    const size_t at = description.find(empty);
    // Null lines mean there are no events. A description without an empty body is also handed back
    // as it is, without any message.
    if (!lines || at == String::npos)
        return description;
    String block = "  {\n    client\n    {\n";
    // Takes one line at a time from the text. For "a\nb" the first round takes "a" and steps over
    // the line break, the second takes "b" and stops at the terminator.
    for (const char* line = lines; *line;) {
        const char* end = std::strchr(line, '\n');
        // The last line may lack a line break; its length then runs to the end of the string.
        const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        block += "      " + String(std::string(line, length)) + "\n";
        // Skips the line break just when there was one, so the pointer cannot step past the
        // terminator.
        line += length + (end ? 1 : 0);
    }
    block += "    }\n  }\n";
    // Replaces the empty body with the new one and keeps the text on both sides, so later
    // animations stay empty.
    return String(description.substr(0, at)) + block + String(description.substr(at + empty.size()));
}

// A tongue of fire: a tapering shell over a glowing core, flickering.
ModelPlan flamePlan()
{
    // The shell is on bone 1 and the core on bone 2. Both hang on the root, so the shell can leap
    // without lifting the core.
    ModelPlan plan = startPlan("Flame", "flame");
    plan.bones = {{"root", -1, Vector3()}, {"flame", 0, Vector3()}, {"core", 0, Vector3(0.0f, 0.0f, 0.3f)}};
    Surface shell, core;
    shell.id = 0;
    // 12 steps around and 6 upward. The shape captures nothing because all its sizes are written
    // in.
    addGrid(shell, 12, 6, 1, [](float s, float t, Vector3& position, Vector3& normal) {
        float around = s * 2.0f * pi;
        // The sine gives the belly and the last factor narrows it upward. The radius is about 0.20
        // at the foot, 0.31 halfway up and 0 at the tip, where the shell closes.
        float radius = 0.45f * std::sin(pi * (0.15f + 0.85f * t)) * (1.0f - 0.6f * t);
        // An approximate normal: the same slight upward lean at each height instead of the exact
        // slope of the curve.
        normal = Vector3(std::cos(around), std::sin(around), 0.3f);
        normal.normalize();
        position = Vector3(radius * std::cos(around), radius * std::sin(around), 1.4f * t);
    });
    core.id = 1;
    addSphere(core, Vector3(0.0f, 0.0f, 0.3f), 0.2f, 8, 6, 2);
    plan.surfaces = {shell, core};
    // The top tag is at the shell's height of 1.4 and rises with the flame bone. The base tag is
    // on the root, so it stays put.
    plan.tags = {{"top", "flame", Vector3(0.0f, 0.0f, 1.4f), identity}, {"base", "root", Vector3(), identity}};
    plan.animations = {
        {"idle.mda", 12,
         [](int f, int n, Frame& out) {
             // 30 degrees over 12 frames makes one full turn.
             out.rotations[1] = axisRotation(Vector3(0, 0, 1), 30.0f * static_cast<float>(f));
             // Twice the phase gives two bobs in a loop, while the core below makes one, so the
             // two do not move in step.
             out.positions[1].z = 0.08f * std::sin(phase(f, n) * 2.0f);
             // The 0.3 is the core's rest height, which the assignment would otherwise drop.
             out.positions[2].z = 0.3f + 0.05f * std::sin(phase(f, n));
         }},
        // A flare-up: the flame leaps and settles again.
        {"flare.mda", 8,
         [](int f, int n, Frame& out) { out.positions[1].z = 0.5f * std::sin(0.5f * phase(f, n)); }},
    };
    // idle is listed first, so the embers belong to it and flare gets no events. The event text
    // ends with the name of the tag to use.
    plan.description = withFirstAnimationEvents(effectDescription("1 0.55 0.1", 1.5f, {{"idle", 15}, {"flare", 15}}),
                                                "entry startEffect flameEmbers.eff top");
    return plan;
}

// An ice crystal standing on a small base, turning slowly.
ModelPlan crystalPlan()
{
    // The base is fixed to the root and the crystal to bone 1, so just the crystal turns and
    // shivers.
    ModelPlan plan = startPlan("Crystal", "crystal");
    plan.bones = {{"root", -1, Vector3()}, {"crystal", 0, Vector3(0.0f, 0.0f, 0.9f)}};
    Surface base, crystal;
    base.id = 0;
    addBox(base, Vector3(-0.35f, -0.35f, 0.0f), Vector3(0.35f, 0.35f, 0.15f), 0);
    crystal.id = 1;
    // A half height of 0.75 about z 0.9 reaches from 0.15 to 1.65, so the lower tip touches the
    // top of the base.
    addBipyramid(crystal, Vector3(0.0f, 0.0f, 0.9f), 0.3f, 0.75f, 1);
    plan.surfaces = {base, crystal};
    // 0.75 above the crystal's bone is its upper tip, at 1.65.
    plan.tags = {{"top", "crystal", Vector3(0.0f, 0.0f, 0.75f), identity}, {"base", "root", Vector3(), identity}};
    plan.animations = {
        {"idle.mda", 24,
         [](int f, int, Frame& out) {
             // 24 steps of 3.75 degrees make a quarter turn. The crystal has four equal sides, so
             // it looks the same after 90 degrees and the loop has no visible jump.
             out.rotations[1] = axisRotation(Vector3(0, 0, 1), 3.75f * static_cast<float>(f));
         }},
        // A shiver when it is struck.
        {"hit.mda", 6,
         [](int f, int n, Frame& out) {
             // Two quick swings within the 6 frames, starting from upright.
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 6.0f * std::sin(2.0f * phase(f, n)));
         }},
    };
    plan.description = effectDescription("0.6 0.85 1", 0.8f, {{"idle", 8}, {"hit", 20}});
    return plan;
}

// The pieces of a shattered crystal lying where it stood.
ModelPlan shardsPlan()
{
    // Nothing moves on its own here, so the root is the only bone and all vertices belong to it.
    ModelPlan plan = startPlan("Shards", "shards");
    plan.bones = {{"root", -1, Vector3()}};
    Surface shards;
    shards.id = 0;
    const Vector3 places[5] = {Vector3(0.0f, 0.0f, 0.12f), Vector3(0.35f, 0.1f, 0.08f), Vector3(-0.3f, 0.25f, 0.1f),
                               Vector3(-0.15f, -0.35f, 0.07f), Vector3(0.2f, -0.3f, 0.09f)};
    // The height of a place doubles as the shard's half height, so its lower tip is exactly at z =
    // 0. The tallest reaches 2 x 0.12 = 0.24, where the glint tag is.
    for (const Vector3& place : places)
        addBipyramid(shards, place, 0.08f, place.z, 0);
    plan.surfaces = {shards};
    plan.tags = {{"center", "root", Vector3(), identity}, {"glint", "root", Vector3(0.0f, 0.0f, 0.24f), identity}};
    plan.animations = {
        {"idle.mda", 1, [](int, int, Frame&) {}},
        // Melting away into the floor.
        {"melt.mda", 10,
         [](int f, int n, Frame& out) {
             // Moves the root, and with it the whole mesh, down to -0.25. That is just below the
             // 0.24 of the tallest shard, so nothing is left above the floor on the last frame.
             out.positions[0].z = -0.25f * static_cast<float>(f) / static_cast<float>(n - 1);
         }},
    };
    // The null colour means the shards get no light lines.
    plan.description = effectDescription(nullptr, 0.0f, {{"idle", 10}, {"melt", 10}});
    return plan;
}

// A short burst: six fragments thrown out from the centre in half a second.
ModelPlan blastPlan()
{
    // Starts with the root alone; the loop adds one bone per fragment.
    ModelPlan plan = startPlan("Blast", "blast");
    plan.bones = {{"root", -1, Vector3()}};
    Surface fragments;
    fragments.id = 0;
    // Fragment i is on bone i + 1, because the root takes number 0. The count of 6 is repeated in
    // both frame functions and must be changed in all three places.
    for (int i = 0; i < 6; ++i) {
        plan.bones.push_back({formatString("fragment%d", i), 0, Vector3(0.0f, 0.0f, 0.5f)});
        // All six boxes are built at the same spot, centred on their bones at height 0.5. They
        // separate just through the animation.
        addBox(fragments, Vector3(-0.1f, -0.1f, 0.4f), Vector3(0.1f, 0.1f, 0.6f), i + 1);
    }
    plan.surfaces = {fragments};
    plan.tags = {{"center", "root", Vector3(0.0f, 0.0f, 0.5f), identity},
                 {"top", "root", Vector3(0.0f, 0.0f, 1.5f), identity}};
    // The fragments fly out, then (the second animation) fall back down.
    plan.animations = {
        {"idle.mda", 10,
         [](int f, int n, Frame& out) {
             // Grows evenly from 0 on the first frame to 1.5 on the last.
             float reach = 1.5f * static_cast<float>(f) / static_cast<float>(n - 1);
             for (int i = 0; i < 6; ++i) {
                 // phase() serves here to spread the fragments around a circle, not over time:
                 // fragment 1 is at 60 degrees, fragment 2 at 120 and so on.
                 float angle = phase(i, 6);
                 // The height goes from 0.5 up to 0.5 + 0.3 x 1.5 = 0.95 as the fragments move
                 // out.
                 out.positions[i + 1] = Vector3(reach * std::cos(angle), reach * std::sin(angle), 0.5f + 0.3f * reach);
             }
         }},
        {"settle.mda", 10,
         [](int f, int n, Frame& out) {
             float drop = static_cast<float>(f) / static_cast<float>(n - 1);
             for (int i = 0; i < 6; ++i) {
                 float angle = phase(i, 6);
                 // Begins at radius 1.5 and height 0.95, where idle ended, so the second animation
                 // can follow without a jump. The numbers here depend on the ones in idle.
                 out.positions[i + 1] = Vector3(1.5f * std::cos(angle), 1.5f * std::sin(angle), 0.95f * (1.0f - drop));
             }
         }},
    };
    // The sparks go to idle, which is listed first; settle sends no events.
    plan.description = withFirstAnimationEvents(effectDescription("1 0.7 0.3", 3.0f, {{"idle", 20}, {"settle", 20}}),
                                                "entry spawnEffect explosionSparks.eff center");
    return plan;
}

// ---- Combat effects ----
// Short flashes hung on a hit entity or left where a blow landed. They share
// one two-bone skeleton, its tags and two animations; each description picks
// a shape and a light colour, so the shapes are written once.

Surface sparkShape(float size)
{
    // Three thin bars crossing at height 1, one along each axis. At size 1 a bar is 1.2 long and
    // 0.1 thick, and size scales both.
    Surface surface;
    const float t = 0.05f * size;
    const float l = 0.6f * size;
    addBox(surface, Vector3(-l, -t, 1.0f - t), Vector3(l, t, 1.0f + t), 1);
    addBox(surface, Vector3(-t, -l, 1.0f - t), Vector3(t, l, 1.0f + t), 1);
    addBox(surface, Vector3(-t, -t, 1.0f - l), Vector3(t, t, 1.0f + l), 1);
    return surface;
}

Surface ringShape(float size)
{
    Surface surface;
    // At size 1 the tube's middle is 0.8 from the centre, which lies at the core bone's height.
    // The shock ring among the projectiles uses the same shape at size 2.5.
    addTorus(surface, Vector3(0.0f, 0.0f, 1.0f), 0.8f * size, 0.08f * size, 16, 6, 1);
    return surface;
}

Surface shardShape(float size)
{
    // Four cubes scattered about the point at height 1. size scales the cubes and their distances
    // alike, so the big version is the small one enlarged: at 1.8 a cube's half side is 0.27
    // instead of 0.15.
    Surface surface;
    const float s = 0.15f * size;
    const Vector3 offsets[4] = {Vector3(0.3f, 0.0f, 0.1f), Vector3(-0.2f, 0.25f, -0.1f),
                                Vector3(-0.1f, -0.3f, 0.2f), Vector3(0.1f, 0.1f, -0.3f)};
    for (const Vector3& offset : offsets) {
        Vector3 centre = Vector3(0.0f, 0.0f, 1.0f) + offset * size;
        addBox(surface, centre - Vector3(s, s, s), centre + Vector3(s, s, s), 1);
    }
    return surface;
}

Surface burstShape()
{
    // A plain ball about the core bone. It has no size argument, as just one version is used.
    Surface surface;
    addSphere(surface, Vector3(0.0f, 0.0f, 1.0f), 0.5f, 10, 6, 1);
    return surface;
}

// ---- Families of models ----
// Models that share one skeleton, its tags and its animations, and differ in
// mesh and light: each description picks a shape, so the shared files are
// written once.

struct FamilyShape {
    // The file name with .mdm, unlike FamilyModel::mesh, which leaves the extension out.
    const char* file;
    // A shape is one surface, so its mesh file has a single entry and the family's skin a single
    // shader.
    Surface surface;
};

// One description file of a family. It adds no geometry or animation of its own.
struct FamilyModel {
    // The name of the .mdl file.
    const char* base;
    const char* mesh; // a shape file without extension
    // Three numbers in one string, copied into the lightColor line as they are.
    const char* light;
    // Lines are separated by line breaks. The null default leaves the animations block unchanged.
    const char* events = nullptr; // the first animation's client lines, if any
};

// The shared parts and the list of members for buildFamily. The order of bones, shapes and
// animations matters, as the code refers to each by position.
struct ModelFamily {
    String folder;
    // It also selects the family's row in the dress table.
    String skeleton; // base name of the shared .mds and .tag
    Array<Bone> bones;
    Array<Tag> tags;
    Array<FamilyShape> shapes;
    // An index into shapes. It has to be checked again when shapes are added or put in a different
    // order.
    int widestShape = 0; // the animations' bounds cover it
    Array<AnimationPlan> animations;
    String animationBlock; // the description's "animations" block
    String extra;          // further description lines after the light
    Array<FamilyModel> models;
};

// Writes the shared skeleton, tags, meshes and animations once, then one short description per
// member that points to them. A member's mesh name is not checked against the shapes, so a typing
// error there yields a description that names a file which was not generated.
GeneratedModel buildFamily(const ModelFamily& family)
{
    GeneratedModel model;
    model.folder = family.folder;
    model.files[family.skeleton + ".mds"] = writeSkeletonFile(family.bones);
    String tagText = writeTagsFile(family.tags);
    model.files[family.skeleton + ".tag"] = std::vector<unsigned char>(tagText.begin(), tagText.end());
    // Each shape becomes a mesh file of its own, with the same bones, so an animation of the
    // family fits all of them.
    for (const FamilyShape& shape : family.shapes)
        model.files[shape.file] = writeMeshFile(family.bones, {shape.surface}, 3);
    // One animation file serves several meshes but holds one set of bounds, so these are measured
    // on a single chosen shape. shapes must not be empty.
    const Array<Surface> widest = {family.shapes[family.widestShape].surface};
    for (const AnimationPlan& animation : family.animations)
        model.files[animation.file] = buildAnimation(family.bones, widest, animation);
    for (const FamilyModel& member : family.models) {
        String text = "// Generated by voidwake_generate_models; edit the generator, not this file.\n";
        text += "type 3d\n";
        text += "dir " + family.folder + "\n";
        text += "skeleton " + family.skeleton + ".mds\n";
        text += String("mesh ") + member.mesh + ".mdm\n";
        text += "tags " + family.skeleton + ".tag\n";
        // The skeleton's name is passed and not the member's, so the whole family wears one skin.
        text += dressModel(model, family.skeleton);
        text += String("lightColor ") + member.light + "\n";
        text += family.extra;
        // Works on a copy of the shared block, so the events of one member do not reach the next.
        text += withFirstAnimationEvents(family.animationBlock, member.events);
        model.files[String(member.base) + ".mdl"] = std::vector<unsigned char>(text.begin(), text.end());
    }
    return model;
}

// The animations block naming each animation with its file and options.
String animationBlock(std::initializer_list<std::pair<const char*, const char*>> animations)
{
    // Similar to effectDescription, but the file name is given in full with its options, so
    // several names can play one file and the rate can be left out.
    String text = "animations\n{\n";
    for (const auto& animation : animations)
        text += formatString("  %s %s\n  {\n  }\n", animation.first, animation.second);
    return text + "}\n";
}

GeneratedModel buildEffects()
{
    // The core, bone 1, is what the shapes hang on and the animations move.
    ModelFamily family;
    family.folder = "Models/Effects";
    family.skeleton = "effect";
    // The core rests at height 1.0, the height about which the spark, ring, shard and burst shapes
    // are built, so the idle spin turns them in place.
    family.bones = {{"root", -1, Vector3()}, {"core", 0, Vector3(0.0f, 0.0f, 1.0f)}};
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"top", "core", Vector3(0.0f, 0.0f, 0.5f), identity}};
    // The big versions come from the same functions with a larger size. Members refer to these
    // files without the extension.
    family.shapes = {{"spark.mdm", sparkShape(1.0f)}, {"spark_big.mdm", sparkShape(2.0f)},
                     {"ring.mdm", ringShape(1.0f)},   {"ring_big.mdm", ringShape(1.6f)},
                     {"shard.mdm", shardShape(1.0f)}, {"shard_big.mdm", shardShape(1.8f)},
                     {"burst.mdm", burstShape()}};
    // Index 3 is ring_big, which reaches 1.6 x (0.8 + 0.08), about 1.41, from its centre.
    family.widestShape = 3;
    // The names the GameSystem entry's CombatEffect and CombatElementalEffect
    // keys give, without folder and extension; then the mark of a missile
    // turned back on its shooter.
    family.models = {
        {"hit_deadly", "spark_big", "1 0.2 0.1", "entry spawnEffect hitSparks.eff top"},
        {"hit_critical", "spark_big", "1 0.6 0.1", "entry spawnEffect hitSparks.eff top"},
        {"hit_crushing", "shard_big", "0.9 0.7 0.4", "entry spawnEffect hitSparks.eff top"},
        {"hit_deep_wounds", "spark", "0.7 0 0.1", "entry spawnEffect hitSparks.eff top"},
        {"hit", "spark", "1 1 0.8", "entry spawnEffect hitSparks.eff top"},
        {"block", "ring", "0.6 0.8 1", "entry spawnEffect hitSparks.eff top"},
        {"parry", "ring", "0.8 0.8 0.8", "entry spawnEffect hitSparks.eff top"},
        {"miss", "spark", "0.5 0.5 0.5"},
        {"hit_shields", "ring", "0.3 0.6 1", "entry spawnEffect hitSparks.eff top"},
        {"hit_armor", "shard", "0.8 0.8 0.7", "entry spawnEffect hitSparks.eff top"},
        {"hit_component", "shard", "1 0.8 0.3", "entry spawnEffect hitSparks.eff top"},
        {"hit_shields_big", "ring_big", "0.4 0.7 1", "entry spawnEffect hitSparks.eff top"},
        {"hit_armor_big", "shard_big", "0.9 0.9 0.8", "entry spawnEffect hitSparks.eff top"},
        {"hit_component_big", "shard_big", "1 0.7 0.2", "entry spawnEffect hitSparks.eff top"},
        {"element_physical", "burst", "0.8 0.8 0.8", "entry spawnEffect explosionSparks.eff origin"},
        {"element_fire", "burst", "1 0.4 0.1", "entry spawnEffect explosionSparks.eff origin"},
        {"element_cold", "burst", "0.5 0.8 1", "entry spawnEffect explosionSparks.eff origin"},
        {"element_poison", "burst", "0.3 0.9 0.2", "entry spawnEffect explosionSparks.eff origin"},
        {"element_lightning", "spark_big", "0.8 0.8 1", "entry spawnEffect explosionSparks.eff origin"},
        {"element_magic", "burst", "0.8 0.3 1", "entry spawnEffect explosionSparks.eff origin"},
        {"hackedMissile", "ring", "0.2 1 0.4"},
        // A weather front's lightning: where the bolt leaves the sky, where
        // it lands, and the flash at the landing point.
        {"lightningSource", "spark", "0.7 0.7 1"},
        {"lightningDest", "spark_big", "1 1 1"},
        {"lightningBoltExplosionWeather", "spark_big", "0.9 0.9 1", "entry spawnEffect explosionSparks.eff origin"},
        // The ring a player wears for a moment on gaining a level.
        {"levelUp", "ring_big", "1 0.9 0.3", "entry spawnEffect teleportGlow.eff origin"},
        // The flash around a player whom a teleport stone carries home.
        {"teleport", "burst", "0.4 0.9 1", "entry spawnEffect teleportGlow.eff origin"},
        // The burst an elemental strike adds where it lands.
        {"fireExplosion", "burst", "1 0.5 0.1", "entry spawnEffect explosionSparks.eff origin"},
        {"iceExplosion", "shard_big", "0.6 0.9 1", "entry spawnEffect explosionSparks.eff origin"},
        {"poisonExplosion", "burst", "0.4 1 0.2", "entry spawnEffect explosionSparks.eff origin"},
        {"lightningExplosion", "spark_big", "0.9 0.9 1", "entry spawnEffect explosionSparks.eff origin"},
        // A player class's own marks for a critical hit and a hit on its
        // shields or its armour.
        {"sparkBurst", "spark_big", "1 0.8 0.4", "entry spawnEffect hitSparks.eff top"},
        {"shieldRipple", "ring_big", "0.5 0.8 1", "entry spawnEffect hitSparks.eff top"},
        {"armorSparks", "spark", "1 0.7 0.4", "entry spawnEffect hitSparks.eff top"},
    };
    // idle makes one full turn in 12 frames, 30 degrees a step. fade is not a loop and ends on its
    // furthest pose.
    family.animations = {
        {"effect_idle.mda", 12,
         [](int f, int n, Frame& out) { out.rotations[1] = axisRotation(Vector3(0, 0, 1), 360.0f * f / n); }},
        {"effect_fade.mda", 10, [](int f, int n, Frame& out) {
             // Rises evenly from the rest height of 1.0 to 1.5 on the last frame.
             out.positions[1].z = 1.0f + 0.5f * static_cast<float>(f) / (n - 1);
         }}};
    // idle has to stay first, because the members' events are put into the first entry. No rate is
    // given for fade.
    family.animationBlock = animationBlock({{"idle", "effect_idle.mda fps 20"}, {"fade", "effect_fade.mda"}});
    return buildFamily(family);
}

// ---- Projectiles ----
// Shots in flight: a missile, a shell, a bolt, a shock ring, a beam's glow,
// a lightning bolt and a whirling column, spinning as they fly.

Surface missileShape()
{
    Surface surface;
    addCylinder(surface, Vector3(-0.6f, 0.0f, 1.0f), 0.15f, 0.9f, 8, 1);
    addBipyramid(surface, Vector3(0.45f, 0.0f, 1.0f), 0.15f, 0.25f, 1);
    return surface;
}

Surface shellShape()
{
    Surface surface;
    // Centred at height 1, on the core bone, so the spin does not move it off its line.
    addSphere(surface, Vector3(0.0f, 0.0f, 1.0f), 0.35f, 10, 6, 1);
    return surface;
}

Surface boltShape()
{
    Surface surface;
    // 1.6 long on the x axis and 0.12 thick, with its middle on the core bone; spinning about x
    // leaves its length in place.
    addBox(surface, Vector3(-0.8f, -0.06f, 0.94f), Vector3(0.8f, 0.06f, 1.06f), 1);
    return surface;
}

Surface beamShape()
{
    Surface surface;
    // Stands upright, from z 0.2 to 1.8, with its middle at the core bone. The lightning bolt uses
    // this mesh too.
    addBox(surface, Vector3(-0.1f, -0.1f, 0.2f), Vector3(0.1f, 0.1f, 1.8f), 1);
    return surface;
}

Surface columnShape()
{
    Surface surface;
    // Four rings widening upward: heights 0.4, 0.9, 1.4 and 1.9 with radii 0.3, 0.55, 0.8 and
    // 1.05.
    for (int i = 0; i < 4; ++i)
        addTorus(surface, Vector3(0.0f, 0.0f, 0.4f + 0.5f * static_cast<float>(i)), 0.3f + 0.25f * i, 0.06f,
                 12, 4, 1);
    return surface;
}

GeneratedModel buildProjectiles()
{
    // The layout follows buildEffects: one core bone at height 1.0 that carries the whole shape.
    ModelFamily family;
    family.folder = "Models/Projectiles";
    family.skeleton = "projectile";
    family.bones = {{"root", -1, Vector3()}, {"core", 0, Vector3(0.0f, 0.0f, 1.0f)}};
    // tip and tail are 0.6 ahead of and behind the core. The tail is turned half round, so its x
    // axis points backwards, as on the ship's exhausts.
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"tip", "core", Vector3(0.6f, 0.0f, 0.0f), identity},
                   {"tail", "core", Vector3(-0.6f, 0.0f, 0.0f), axisRotation(Vector3(0, 0, 1), 180.0f)}};
    family.shapes = {{"missile.mdm", missileShape()}, {"shell.mdm", shellShape()},
                     {"bolt.mdm", boltShape()},       {"shockring.mdm", ringShape(2.5f)},
                     {"beam.mdm", beamShape()},       {"column.mdm", columnShape()}};
    // Index 3 is the shock ring, which reaches 2.5 x 0.88 = 2.2 from its centre.
    family.widestShape = 3;
    // The second name picks the mesh, and beam and lightningBolt pick the same one, differing in
    // light and events. The tag at the end of an event must be one of the three above.
    family.models = {
        {"missile", "missile", "1 0.5 0.2", "entry startEffect projectileTrail.eff tail"},
        {"shell", "shell", "1 0.8 0.3", "entry startEffect projectileTrail.eff tail"},
        {"bolt", "bolt", "0.4 0.8 1", "entry startEffect projectileTrail.eff tail"},
        {"shockRing", "shockring", "0.5 0.7 1"},
        {"beam", "beam", "0.6 0.9 1", "entry startBeam chainBeam origin"},
        {"lightningBolt", "beam", "1 1 1", "entry startBeam lightningBolt origin"},
        {"tornado", "column", "0.7 0.7 0.6"},
    };
    // idle turns once about the x axis in 12 frames, so a shot rolls along its length.
    family.animations = {
        {"projectile_idle.mda", 12,
         [](int f, int n, Frame& out) { out.rotations[1] = axisRotation(Vector3(1, 0, 0), 360.0f * f / n); }},
        {"projectile_fade.mda", 10, [](int f, int n, Frame& out) {
             // Sinks from the rest height of 1.0 to 0.5, where the effects' fade rises instead.
             out.positions[1].z = 1.0f - 0.5f * static_cast<float>(f) / (n - 1);
         }}};
    // idle comes first here as well, so that trails and beams start with it.
    family.animationBlock =
        animationBlock({{"idle", "projectile_idle.mda fps 24"}, {"fade", "projectile_fade.mda"}});
    return buildFamily(family);
}

// ---- Ground traps ----
// Armed devices on the floor: a mine, an arc emitter, a gas vent and two
// flat sheets (water and ice). "idle" is their armed pulse, "triggered" the
// top springing up.

// The ground traps' shapes, each a body on bone 1 and a top on bone 2.
enum TrapShape { TrapMine, TrapEmitter, TrapVent, TrapSheet };

// Builds one trap as a single surface whose vertices belong to two bones. The triggered animation
// lifts what is on bone 2 and leaves the body on the floor.
Surface trapShape(TrapShape shape)
{
    Surface surface;
    switch (shape) {
    case TrapMine:
        addCylinder(surface, Vector3(0.0f, 0.0f, 0.0f), 0.5f, 0.15f, 12, 1);
        // The knob's centre is at 0.2, the rest height of the top bone.
        addSphere(surface, Vector3(0.0f, 0.0f, 0.2f), 0.2f, 8, 5, 2);
        break;
    case TrapEmitter:
        addBox(surface, Vector3(-0.3f, -0.3f, 0.0f), Vector3(0.3f, 0.3f, 0.2f), 1);
        // Reaches from 0.2 to 0.8, so its lower tip stands on the box.
        addBipyramid(surface, Vector3(0.0f, 0.0f, 0.5f), 0.12f, 0.3f, 2);
        break;
    case TrapVent:
        addTorus(surface, Vector3(0.0f, 0.0f, 0.05f), 0.45f, 0.08f, 16, 6, 1);
        // The inner pipe is the moving part of the vent; the ring around it stays.
        addCylinder(surface, Vector3(0.0f, 0.0f, 0.0f), 0.2f, 0.1f, 10, 2);
        break;
    case TrapSheet:
        addCylinder(surface, Vector3(0.0f, 0.0f, 0.0f), 0.9f, 0.02f, 16, 1);
        addCylinder(surface, Vector3(0.0f, 0.0f, 0.02f), 0.3f, 0.01f, 10, 2);
        break;
    }
    return surface;
}

GeneratedModel buildTraps()
{
    // Bone 1 is the body and bone 2 the top, which is the one the two animations move.
    ModelFamily family;
    family.folder = "Models/Traps";
    family.skeleton = "trap";
    family.bones = {{"root", -1, Vector3()}, {"body", 0, Vector3()}, {"top", 1, Vector3(0.0f, 0.0f, 0.2f)}};
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"top", "top", Vector3(0.0f, 0.0f, 0.2f), identity}};
    family.shapes = {{"mine.mdm", trapShape(TrapMine)},
                     {"emitter.mdm", trapShape(TrapEmitter)},
                     {"vent.mdm", trapShape(TrapVent)},
                     {"sheet.mdm", trapShape(TrapSheet)}};
    // Index 3 is the sheet, with a radius of 0.9 the widest of the four on the floor.
    family.widestShape = 3;
    // The puddle and the ice are the same mesh and differ just in the colour of their light.
    family.models = {{"mine", "mine", "1 0.3 0.2"},
                     {"arcEmitter", "emitter", "0.6 0.8 1"},
                     {"gasVent", "vent", "0.5 0.9 0.3"},
                     {"puddle", "sheet", "0.3 0.5 0.9"},
                     {"ice", "sheet", "0.8 0.95 1"}};
    // Both functions add to 0.2, the top's rest height. idle stirs it by 0.03, while triggered
    // throws it up to 0.8 at frame 4 of 8 and lets it drop back.
    family.animations = {
        {"trap_idle.mda", 16,
         [](int f, int n, Frame& out) { out.positions[2].z = 0.2f + 0.03f * std::sin(phase(f, n)); }},
        {"trap_triggered.mda", 8,
         [](int f, int n, Frame& out) { out.positions[2].z = 0.2f + 0.6f * std::sin(0.5f * phase(f, n)); }}};
    // Placed between the light line and the animations block of each member.
    family.extra = "ObjectType Trap\n";
    family.animationBlock =
        animationBlock({{"idle", "trap_idle.mda fps 8"}, {"triggered", "trap_triggered.mda fps 16"}});
    return buildFamily(family);
}

// ---- Triggers ----
// A lever on a plate and a pressure plate: "idleOff" armed, "triggered" the
// throw, "idleOn" thrown and glowing.

// A lever on a plate, or a pressure plate: the base on bone 1, the part
// that moves on bone 2.
Surface triggerShape(bool lever)
{
    // Both variants keep their fixed part on bone 1 and the moving part on bone 2, so the same
    // four animations serve the two.
    Surface surface;
    if (lever) {
        addBox(surface, Vector3(-0.4f, -0.4f, 0.0f), Vector3(0.4f, 0.4f, 0.1f), 1);
        // The bar starts at height 0.1, where the handle's bone is, so it tilts about its foot.
        // The knob added next belongs to the same bone and goes with it.
        addBox(surface, Vector3(-0.04f, -0.04f, 0.1f), Vector3(0.04f, 0.04f, 0.8f), 2);
        addSphere(surface, Vector3(0.0f, 0.0f, 0.85f), 0.08f, 8, 5, 2);
    } else {
        addBox(surface, Vector3(-0.6f, -0.6f, 0.0f), Vector3(0.6f, 0.6f, 0.05f), 1);
        // The pad lies on the base, which is 0.05 high, and is a little smaller all round.
        addBox(surface, Vector3(-0.45f, -0.45f, 0.05f), Vector3(0.45f, 0.45f, 0.12f), 2);
    }
    return surface;
}

GeneratedModel buildTriggers()
{
    // Bone 2, the handle, is the only one the animations touch.
    ModelFamily family;
    family.folder = "Models/Triggers";
    family.skeleton = "trigger";
    family.bones = {
        {"root", -1, Vector3()}, {"base", 0, Vector3()}, {"handle", 1, Vector3(0.0f, 0.0f, 0.1f)}};
    // The grip is at 0.1 + 0.75 = 0.85, the middle of the lever's knob, and swings with it.
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"grip", "handle", Vector3(0.0f, 0.0f, 0.75f), identity}};
    family.shapes = {{"lever.mdm", triggerShape(true)}, {"plate.mdm", triggerShape(false)}};
    // Index 1 is the plate, whose base reaches 0.6 to each side against the lever's 0.4.
    family.widestShape = 1;
    family.models = {{"lever", "lever", "1 0.8 0.3"}, {"plate", "plate", "0.4 1 0.6"}};
    // The handle leans back while armed and forward once thrown.
    family.animations = {
        {"trigger_idle.mda", 1, [](int, int, Frame&) {}},
        {"trigger_off.mda", 12,
         [](int f, int n, Frame& out) {
             // Trembles by 3 degrees about the leaning angle of -30.
             out.rotations[2] = axisRotation(Vector3(1, 0, 0), -30.0f + 3.0f * std::sin(phase(f, n)));
         }},
        {"trigger_on.mda", 12,
         [](int f, int n, Frame& out) {
             out.rotations[2] = axisRotation(Vector3(1, 0, 0), 30.0f);
             // Dips by up to 0.02 below the rest height of 0.1, twice in a loop because of the
             // absolute value.
             out.positions[2].z = 0.1f - 0.02f * std::fabs(std::sin(phase(f, n)));
         }},
        {"trigger_throw.mda", 10,
         [](int f, int n, Frame& out) {
             // Goes evenly from -30 to +30 degrees. These are the angles about which idleOff
             // trembles and at which idleOn holds, so changing one means changing the others.
             out.rotations[2] =
                 axisRotation(Vector3(1, 0, 0), -30.0f + 60.0f * static_cast<float>(f) / (n - 1));
         }},
    };
    family.extra = "ObjectType Trigger\n";
    // Here the names differ from the files: triggered plays trigger_throw.mda, and plain idle
    // plays the unmoved rest pose.
    family.animationBlock = animationBlock({{"idle", "trigger_idle.mda"},
                                            {"idleOff", "trigger_off.mda fps 6"},
                                            {"idleOn", "trigger_on.mda fps 6"},
                                            {"triggered", "trigger_throw.mda fps 15"}});
    return buildFamily(family);
}

// ---- Chests and doors ----
// Both families show the same seven states: "closed", "opening", "open",
// "closing", and for breakable ones "break" (a chest smashed), "breaking" (a
// door knocked down) and "broken". Chests and statues also answer "idle".

// How far the lid (or the leaf) has turned at frame f of n, from a to b.
float sweep(int f, int n, float a, float b)
{
    // Even steps that include both ends: frame 0 gives a and frame n - 1 gives b. Frame 3 of 10
    // from 0 to -105 gives -35. A single-frame animation gets the end value, which also avoids
    // dividing by zero.
    return n > 1 ? a + (b - a) * static_cast<float>(f) / static_cast<float>(n - 1) : b;
}

// A chest on bone 1 with its lid on bone 2, or a statue: a plinth with its
// bust on bone 2.
Surface chestShape(bool statue)
{
    // Both variants use the lid's bone for their upper part, so the opening and breaking
    // animations act on a statue's bust as well.
    Surface surface;
    if (statue) {
        addBox(surface, Vector3(-0.5f, -0.5f, 0.0f), Vector3(0.5f, 0.5f, 0.4f), 1);
        addCylinder(surface, Vector3(0.0f, 0.0f, 0.4f), 0.25f, 0.9f, 10, 1);
        // The bust's lowest point is 1.55 - 0.25 = 1.3, the top of the column.
        addSphere(surface, Vector3(0.0f, 0.0f, 1.55f), 0.25f, 10, 6, 2);
    } else {
        addBox(surface, Vector3(-0.6f, -0.4f, 0.0f), Vector3(0.6f, 0.4f, 0.6f), 1);
        // Starts at the chest's top height of 0.6, which is also the height of the lid's bone, and
        // sticks out 0.02 on each side.
        addBox(surface, Vector3(-0.62f, -0.42f, 0.6f), Vector3(0.62f, 0.42f, 0.8f), 2);
    }
    return surface;
}

// Used by opening, open and closing, so the three meet in the same pose whatever the value is. A
// negative angle about x is used to open, as on the crate.
const float chestOpenAngle = -105.0f;

GeneratedModel buildChests()
{
    // Bone 1 is the body and bone 2 the lid. All states are built from turns and shifts of these
    // two.
    ModelFamily family;
    family.folder = "Models/Chest";
    family.skeleton = "chest";
    // The lid hinges on the chest's back edge.
    family.bones = {{"root", -1, Vector3()}, {"body", 0, Vector3()}, {"lid", 1, Vector3(0.0f, -0.4f, 0.6f)}};
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"loot", "body", Vector3(0.0f, 0.0f, 0.7f), identity}};
    family.shapes = {{"chest.mdm", chestShape(false)}, {"statue.mdm", chestShape(true)}};
    // Index 1 is the statue, which at 1.8 is taller than the closed chest at 0.8.
    family.widestShape = 1;
    family.animations = {
        {"chest_closed.mda", 1, [](int, int, Frame&) {}},
        {"chest_opening.mda", 10,
         [](int f, int n, Frame& out) {
             out.rotations[2] = axisRotation(Vector3(1, 0, 0), sweep(f, n, 0.0f, chestOpenAngle));
         }},
        {"chest_open.mda", 1,
         [](int, int, Frame& out) { out.rotations[2] = axisRotation(Vector3(1, 0, 0), chestOpenAngle); }},
        {"chest_closing.mda", 10,
         [](int f, int n, Frame& out) {
             // The same sweep as in opening with the ends swapped.
             out.rotations[2] = axisRotation(Vector3(1, 0, 0), sweep(f, n, chestOpenAngle, 0.0f));
         }},
        // The lid flies off and the body slumps.
        {"chest_break.mda", 12,
         [](int f, int n, Frame& out) {
             // With p running from 0 to 1 this adds 0.8p - 1.2p x p to the lid's height: it rises
             // by about 0.13 around p = 1/3, passes its rest height at 2/3 and ends 0.4 below it.
             out.positions[2].z += sweep(f, n, 0.0f, 0.8f) - sweep(f, n, 0.0f, 1.2f) * sweep(f, n, 0.0f, 1.0f);
             out.rotations[2] = axisRotation(Vector3(0, 1, 0), sweep(f, n, 0.0f, 120.0f));
             // The lid is a child of the body, so this slump of 12 degrees is added to the lid's
             // own turn.
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), sweep(f, n, 0.0f, 12.0f));
         }},
        {"chest_broken.mda", 1,
         [](int, int, Frame& out) {
             // These three values are the end of chest_break written out: 0.8 - 1.2 = -0.4 and the
             // angles 120 and 12. They must follow any change there, or the chest jumps when it
             // comes to rest.
             out.positions[2].z -= 0.4f;
             out.rotations[2] = axisRotation(Vector3(0, 1, 0), 120.0f);
             out.rotations[1] = axisRotation(Vector3(1, 0, 0), 12.0f);
         }},
    };
    family.models = {{"chest", "chest", "1 0.9 0.6"}, {"statue", "statue", "0.9 0.9 1"}};
    // idle and closed share one file, and so do break and breaking, so the chest answers to either
    // name.
    family.animationBlock = animationBlock({{"idle", "chest_closed.mda"},
                                            {"closed", "chest_closed.mda"},
                                            {"opening", "chest_opening.mda fps 20"},
                                            {"open", "chest_open.mda"},
                                            {"closing", "chest_closing.mda fps 20"},
                                            {"break", "chest_break.mda fps 24"},
                                            {"breaking", "chest_break.mda fps 24"},
                                            {"broken", "chest_broken.mda"}});
    return buildFamily(family);
}

// A door: two posts on bone 1 and the leaf on bone 2, hinged at the left
// post; the double door's leaf spans two tiles.
Surface doorShape(float width)
{
    // The posts stand outside the given width and the leaf fills it. For a width of 2 the leaf
    // goes from x -1 to 1 and the posts add 0.15 beyond on each side.
    Surface surface;
    const float half = 0.5f * width;
    addBox(surface, Vector3(-half - 0.15f, -0.15f, 0.0f), Vector3(-half, 0.15f, 2.2f), 1);
    addBox(surface, Vector3(half, -0.15f, 0.0f), Vector3(half + 0.15f, 0.15f, 2.2f), 1);
    // Slightly thinner than the posts and 0.1 lower.
    addBox(surface, Vector3(-half, -0.06f, 0.0f), Vector3(half, 0.06f, 2.1f), 2);
    return surface;
}

GeneratedModel buildDoors()
{
    // Bone 1 carries the posts, which none of the animations move; bone 2 is the leaf.
    ModelFamily family;
    family.folder = "Models/Door";
    family.skeleton = "door";
    // For the door of width 2 the leaf's left edge is at x = -1.0, where its bone stands, so it
    // swings about that edge.
    family.bones = {{"root", -1, Vector3()}, {"frame", 0, Vector3()}, {"leaf", 1, Vector3(-1.0f, 0.0f, 0.0f)}};
    // The lock is given from the hinge: -1.0 + 1.8 = 0.8 in the model, near the free edge of the
    // single door, and it moves with the leaf.
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"lock", "leaf", Vector3(1.8f, 0.1f, 1.0f), identity}};
    family.shapes = {{"door.mdm", doorShape(2.0f)}, {"doubleDoor.mdm", doorShape(4.0f)}};
    family.widestShape = 1;
    family.animations = {
        {"door_closed.mda", 1, [](int, int, Frame&) {}},
        {"door_opening.mda", 12,
         [](int f, int n, Frame& out) {
             // About z, the upright axis, ending on the 90 degrees that door_open holds and
             // door_closing starts from.
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), sweep(f, n, 0.0f, 90.0f));
         }},
        {"door_open.mda", 1, [](int, int, Frame& out) { out.rotations[2] = axisRotation(Vector3(0, 0, 1), 90.0f); }},
        {"door_closing.mda", 12,
         [](int f, int n, Frame& out) {
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), sweep(f, n, 90.0f, 0.0f));
         }},
        // The leaf is knocked flat.
        {"door_breaking.mda", 10,
         [](int f, int n, Frame& out) {
             // About x this time. The leaf's bone is at floor level, so the leaf tips over about
             // its foot, and it ends at the -90 degrees that door_broken holds.
             out.rotations[2] = axisRotation(Vector3(1, 0, 0), sweep(f, n, 0.0f, -90.0f));
         }},
        {"door_broken.mda", 1,
         [](int, int, Frame& out) { out.rotations[2] = axisRotation(Vector3(1, 0, 0), -90.0f); }},
    };
    family.models = {{"door", "door", "0.8 0.8 0.9"}, {"doubleDoor", "doubleDoor", "0.8 0.8 0.9"}};
    // Unlike the chests, this block has no idle entry, and closed comes first.
    family.animationBlock = animationBlock({{"closed", "door_closed.mda"},
                                            {"opening", "door_opening.mda fps 20"},
                                            {"open", "door_open.mda"},
                                            {"closing", "door_closing.mda fps 20"},
                                            {"break", "door_breaking.mda fps 20"},
                                            {"breaking", "door_breaking.mda fps 20"},
                                            {"broken", "door_broken.mda"}});
    return buildFamily(family);
}

// ---- Gates, torches and ground items ----
// Each family answers "idle" (working: a gate's glow turns, a torch's flame
// sways), "off" (a dark gate, a torch put out) and "fall" (dropped: it
// tumbles to the ground and settles, as a ground item does).

// Dropping from above with a half turn, settling at rest on the last frame.
void fallFrame(int f, int n, Frame& out)
{
    // Progress from 0 to 1. A single-frame animation counts as finished.
    const float t = n > 1 ? static_cast<float>(f) / static_cast<float>(n - 1) : 1.0f;
    // Starts 1.2 up and slows towards the floor: at frame 3 of 10 it is at 1.2 x 4/9, about 0.53.
    // The assignment ends at 0, so this suits families whose bone 1 rests at height 0, as it does
    // in the gates, torches and loot.
    out.positions[1].z = 1.2f * (1.0f - t) * (1.0f - t);
    // Unwinds from 180 degrees to 0, so the last frame is upright. Bone 2 follows as a child of
    // bone 1.
    out.rotations[1] = axisRotation(Vector3(1, 0, 0), 180.0f * (1.0f - t));
}

// A ring standing upright on a base (a gate), a flat pad (a teleporter) or a
// chest-like box (a stash); the glow on bone 2.
Surface gateShape(int kind)
{
    // kind is 0 for the gate and 1 for the teleporter; any other value gives the stash.
    Surface surface;
    if (kind == 0) {
        addBox(surface, Vector3(-1.2f, -0.3f, 0.0f), Vector3(1.2f, 0.3f, 0.2f), 1);
        addTorus(surface, Vector3(0.0f, 0.0f, 1.4f), 1.1f, 0.12f, 16, 6, 1);
        // The ball shares its centre with the ring, and the family's center tag is at that height
        // too.
        addSphere(surface, Vector3(0.0f, 0.0f, 1.4f), 0.5f, 10, 6, 2);
    } else if (kind == 1) {
        addCylinder(surface, Vector3(), 1.0f, 0.15f, 16, 1);
        // This second ring hovers above the pad; it is the part on the glow bone.
        addTorus(surface, Vector3(0.0f, 0.0f, 0.4f), 0.7f, 0.06f, 16, 6, 2);
    } else {
        addBox(surface, Vector3(-0.8f, -0.5f, 0.0f), Vector3(0.8f, 0.5f, 0.9f), 1);
        // A thin panel that stands 0.02 out from the box's side at y -0.5, so it does not lie in
        // the same plane.
        addBox(surface, Vector3(-0.3f, -0.52f, 0.3f), Vector3(0.3f, -0.5f, 0.6f), 2);
    }
    return surface;
}

GeneratedModel buildGates()
{
    // Bone 1 is the frame, which falls, and bone 2 the glow, which turns and is lowered when off.
    ModelFamily family;
    family.folder = "Models/Gate";
    family.skeleton = "gate";
    // The glow's bone is at the origin and not at the glow itself, so a turn about z goes round
    // the model's upright middle line.
    family.bones = {{"root", -1, Vector3()}, {"frame", 0, Vector3()}, {"glow", 1, Vector3(0.0f, 0.0f, 0.0f)}};
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"center", "glow", Vector3(0.0f, 0.0f, 1.4f), identity}};
    family.shapes = {{"gate.mdm", gateShape(0)}, {"teleporter.mdm", gateShape(1)}, {"stash.mdm", gateShape(2)}};
    family.widestShape = 0;
    family.animations = {
        {"gate_idle.mda", 16,
         [](int f, int n, Frame& out) {
             // 16 steps of 22.5 degrees, a full turn that closes the loop.
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), 360.0f * static_cast<float>(f) / n);
         }},
        {"gate_off.mda", 1, [](int, int, Frame& out) { out.positions[2].z -= 0.2f; }},
        {"gate_fall.mda", 10, &fallFrame},
    };
    // The first three use the gate's mesh and differ in light. The stash gives no events and so
    // starts no effect.
    family.models = {{"gate", "gate", "0.5 0.7 1", "entry startEffect gateSparkle.eff center"},
                     {"secretGate", "gate", "0.8 0.4 1", "entry startEffect gateSparkle.eff center"},
                     {"wormhole", "gate", "0.3 1 0.8", "entry startEffect gateSparkle.eff center"},
                     {"teleporter", "teleporter", "0.4 1 1", "entry startEffect gateSparkle.eff center"},
                     {"stash", "stash", "1 0.9 0.6"}};
    // off and fall get no events, since the sparkle goes to idle alone.
    family.animationBlock = animationBlock(
        {{"idle", "gate_idle.mda fps 12"}, {"off", "gate_off.mda"}, {"fall", "gate_fall.mda fps 20"}});
    return buildFamily(family);
}

// A lamp on a post, a brazier bowl on legs, a beacon mast; the flame on
// bone 2.
Surface torchShape(int kind)
{
    // kind is 0 for the lamp, 1 for the brazier and otherwise the beacon. The stand is on bone 1
    // in all of them.
    Surface surface;
    if (kind == 0) {
        addCylinder(surface, Vector3(), 0.08f, 1.6f, 8, 1);
        // The ball's lower side is at 1.57, slightly below the post's top at 1.6, so no gap shows
        // between them.
        addSphere(surface, Vector3(0.0f, 0.0f, 1.75f), 0.18f, 8, 6, 2);
    } else if (kind == 1) {
        addCylinder(surface, Vector3(), 0.35f, 0.5f, 10, 1);
        // Reaches from 0.45 to 1.05, with its lower tip just inside the bowl, whose rim is at 0.5.
        addBipyramid(surface, Vector3(0.0f, 0.0f, 0.75f), 0.3f, 0.3f, 2);
    } else {
        addCylinder(surface, Vector3(), 0.1f, 2.4f, 8, 1);
        addSphere(surface, Vector3(0.0f, 0.0f, 2.55f), 0.22f, 8, 6, 2);
    }
    return surface;
}

GeneratedModel buildTorches()
{
    // Bone 1, the stand, moves just in the fall; bone 2, the flame, does the swaying.
    ModelFamily family;
    family.folder = "Models/Torch";
    family.skeleton = "torch";
    family.bones = {{"root", -1, Vector3()}, {"stand", 0, Vector3()}, {"flame", 1, Vector3(0.0f, 0.0f, 0.0f)}};
    // 1.75 is the middle of the lamp's flame. The tag is shared, so the brazier and the beacon
    // have it at this height too.
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"light", "flame", Vector3(0.0f, 0.0f, 1.75f), identity}};
    family.shapes = {{"lamp.mdm", torchShape(0)}, {"brazier.mdm", torchShape(1)}, {"beacon.mdm", torchShape(2)}};
    // Index 2 is the beacon, the tallest, with its lamp reaching 2.77.
    family.widestShape = 2;
    family.animations = {
        {"torch_idle.mda", 12,
         [](int f, int n, Frame& out) {
             // The flame's bone rests at the foot of the stand, so 6 degrees here carries a flame
             // at height 1.75 about 0.18 to the side.
             out.rotations[2] = axisRotation(Vector3(0, 1, 0), 6.0f * std::sin(phase(f, n)));
             // Two small bobs for each sway.
             out.positions[2].z = 0.03f * std::sin(2.0f * phase(f, n));
         }},
        // Put out: the flame sinks into its holder.
        {"torch_off.mda", 1, [](int, int, Frame& out) { out.positions[2].z -= 0.15f; }},
        {"torch_fall.mda", 10, &fallFrame},
    };
    family.models = {
        {"lamp", "lamp", "1 0.8 0.5"}, {"brazier", "brazier", "1 0.5 0.2"}, {"beacon", "beacon", "1 0.1 0.1"}};
    family.extra = "ObjectType Torch\n";
    family.animationBlock = animationBlock(
        {{"idle", "torch_idle.mda fps 10"}, {"off", "torch_off.mda"}, {"fall", "torch_fall.mda fps 20"}});
    return buildFamily(family);
}

// A pouch of loot for items lying on the ground.
GeneratedModel buildLoot()
{
    // A family with a single member, which gives it the same idle, off and fall handling as the
    // gates and torches.
    ModelFamily family;
    family.folder = "Models/Loot";
    family.skeleton = "loot";
    family.bones = {{"root", -1, Vector3()}, {"body", 0, Vector3()}, {"knot", 1, Vector3(0.0f, 0.0f, 0.3f)}};
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"top", "knot", Vector3(0.0f, 0.0f, 0.15f), identity}};
    // widestShape keeps its default of 0 below, as this is the only shape.
    Surface pouch;
    addSphere(pouch, Vector3(0.0f, 0.0f, 0.2f), 0.2f, 8, 6, 1);
    // The knot reaches down to 0.36 and the pouch up to 0.4, so they overlap a little.
    addBipyramid(pouch, Vector3(0.0f, 0.0f, 0.42f), 0.06f, 0.06f, 2);
    family.shapes = {{"loot.mdm", pouch}};
    family.animations = {
        {"loot_idle.mda", 12,
         [](int f, int n, Frame& out) {
             // Twists the knot by up to 20 degrees to either side while the pouch lies still.
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), 20.0f * std::sin(phase(f, n)));
         }},
        {"loot_off.mda", 1, [](int, int, Frame&) {}},
        {"loot_fall.mda", 10, &fallFrame},
    };
    family.models = {{"loot", "loot", "1 1 0.8"}};
    family.animationBlock = animationBlock(
        {{"idle", "loot_idle.mda fps 8"}, {"off", "loot_off.mda"}, {"fall", "loot_fall.mda fps 20"}});
    return buildFamily(family);
}

// ---- Ship parts ----
// Small pieces hung on a ship's tags: an engine glow (blue or amber), twin
// gun pods, a sensor dish and a truce beacon. The mount on bone 1 stays put;
// the head on bone 2 (the glow's core, the pods' sight, the dish, the
// beacon's lamp and pennant) turns while the part is working and sinks when
// it is switched off.

// Each shape points along +x, the way a tag's axis faces.
Surface partShape(int kind)
{
    // The mount goes on bone 1 and the head on bone 2. kind is 0 for the glow, 1 for the gun pods
    // and 2 for the dish; other values give the beacon.
    Surface surface;
    if (kind == 0) {
        // A plume thinning away from the nozzle, round a bright core.
        addGrid(surface, 10, 4, 1, [](float s, float t, Vector3& position, Vector3& normal) {
            float around = s * 2.0f * pi;
            // Narrows from 0.25 at the nozzle to 0.05 at the far end, 1.2 along x.
            float radius = 0.25f * (1.0f - 0.8f * t);
            normal = Vector3(0.3f, std::cos(around), std::sin(around));
            normal.normalize();
            // The circle lies in the yz plane about height 0.4, so the plume runs along x instead
            // of upward like the other grids.
            position = Vector3(1.2f * t, radius * std::cos(around), 0.4f + radius * std::sin(around));
        });
        // Its centre is at the head bone's rest position, so the idle spin turns it in place.
        addSphere(surface, Vector3(0.0f, 0.0f, 0.4f), 0.15f, 8, 5, 2);
    } else if (kind == 1) {
        // Two pods on a pylon, noses forward, a sight ball between them.
        addBox(surface, Vector3(-0.1f, -0.05f, 0.0f), Vector3(0.1f, 0.05f, 0.3f), 1);
        // Builds the same pod at y -0.3 and +0.3.
        for (float side : {-0.3f, 0.3f}) {
            addCylinder(surface, Vector3(-0.5f, side, 0.2f), 0.12f, 0.2f, 8, 1);
            addBox(surface, Vector3(-0.5f, side - 0.12f, 0.08f), Vector3(0.4f, side + 0.12f, 0.32f), 1);
            addBipyramid(surface, Vector3(0.5f, side, 0.2f), 0.12f, 0.1f, 1);
        }
        addSphere(surface, Vector3(0.0f, 0.0f, 0.4f), 0.08f, 8, 5, 2);
    } else if (kind == 2) {
        // A mast with a shallow bowl on top.
        addCylinder(surface, Vector3(), 0.05f, 0.4f, 8, 1);
        addGrid(surface, 12, 3, 2, [](float s, float t, Vector3& position, Vector3& normal) {
            float around = s * 2.0f * pi;
            float radius = 0.45f * t;
            normal = Vector3(1.0f, -0.5f * t * std::cos(around), -0.5f * t * std::sin(around));
            normal.normalize();
            position = Vector3(0.05f - 0.2f * t * t, radius * std::cos(around), 0.6f + radius * std::sin(around));
        });
    } else {
        // A tall mast, a lamp at its tip and a pennant streaming aft.
        addCylinder(surface, Vector3(), 0.04f, 0.8f, 8, 1);
        // The lamp's lowest point is at 0.8, the top of the mast.
        addSphere(surface, Vector3(0.0f, 0.0f, 0.9f), 0.1f, 8, 5, 2);
        // Begins at x -0.04, the surface of the mast, and streams back to -0.6. It is on the head
        // bone, so it swings round with the lamp.
        addBox(surface, Vector3(-0.6f, -0.01f, 0.55f), Vector3(-0.04f, 0.01f, 0.75f), 2);
    }
    return surface;
}

GeneratedModel buildParts()
{
    // Bone 1 is the mount and bone 2 the head, the only one the animations move. The dress table
    // gives this family the effect keys, so the parts cast no shadow.
    ModelFamily family;
    family.folder = "Models/Parts";
    family.skeleton = "part";
    // The head's bone is 0.4 up on the x = y = 0 line, so its spin about z goes round that line.
    family.bones = {{"root", -1, Vector3()}, {"mount", 0, Vector3()}, {"head", 1, Vector3(0.0f, 0.0f, 0.4f)}};
    family.tags = {{"origin", "root", Vector3(), identity},
                   {"tip", "head", Vector3(0.0f, 0.0f, 0.2f), identity}};
    family.shapes = {{"glow.mdm", partShape(0)},
                     {"gunPods.mdm", partShape(1)},
                     {"sensorDish.mdm", partShape(2)},
                     {"truceBeacon.mdm", partShape(3)}};
    // Index 0 is the glow, whose plume reaches 1.2 along x.
    family.widestShape = 0;
    family.animations = {
        {"part_idle.mda", 24,
         [](int f, int n, Frame& out) {
             // 24 steps of 15 degrees make the full turn.
             out.rotations[2] = axisRotation(Vector3(0, 0, 1), 360.0f * static_cast<float>(f) / n);
         }},
        {"part_off.mda", 1, [](int, int, Frame& out) { out.positions[2].z -= 0.1f; }},
    };
    // The two engine glows share one mesh and differ in the light's colour.
    family.models = {{"engineGlowBlue", "glow", "0.4 0.6 1"},
                     {"engineGlowAmber", "glow", "1 0.6 0.2"},
                     {"gunPods", "gunPods", "1 0.5 0.3"},
                     {"sensorDish", "sensorDish", "0.6 1 0.6"},
                     {"truceBeacon", "truceBeacon", "1 1 1"}};
    family.animationBlock = animationBlock({{"idle", "part_idle.mda fps 8"}, {"off", "part_off.mda"}});
    return buildFamily(family);
}

// ---- The new-character screen's previews ----
// The class preview shows the ship every player starts with: one
// description per gender on the ship's files, and one skin per armour
// kind and gender, each a different set of the ship's shaders.

struct PreviewSkin {
    // A path below the Players folder, including a subfolder.
    const char* name;
    std::initializer_list<const char*> surfaces;
};

// Stores the characters as bytes without a terminator. A file already present under that name is
// replaced.
void addText(GeneratedModel& model, const String& name, const String& text)
{
    model.files[name] = std::vector<unsigned char>(text.begin(), text.end());
}

GeneratedModel buildPlayerPreviews()
{
    // Holds text files alone. The descriptions point into Models/Ship, so they depend on the
    // skeleton, mesh, tags, skin and animations that shipPlan produces there; renaming those files
    // means changing the text here.
    GeneratedModel previews;
    previews.folder = "Models";
    const String header = "// Generated by voidwake_generate_models; edit the generator, not this file.\n";
    // The scale is kept as text because it is just pasted into the description.
    const struct {
        const char* file;
        const char* scale;
    } players[] = {{"playerMaleHuman.mdl", "1"}, {"playerFemaleHuman.mdl", "0.9"}};
    for (const auto& player : players)
        addText(previews, player.file,
                header + "type 3d\ndir Models/Ship\nskeleton ship.mds\nmesh ship.mdm\ntags ship.tag\n"
                         "skin ship.skn\n" + solidKeys + "scale " + player.scale +
                    "\nObjectType ship\nanimations\n{\n"
                    "  idle idle.mda fps 10\n  {\n  }\n"
                    "  jump jump.mda fps 12\n  {\n  }\n"
                    "  fly fly.mda fps 10\n  {\n  }\n"
                    "}\n");
    // Each list has three shaders, one for each of the ship's surface ids: hull, turret and
    // engines. The engines glow in all of them, so the variants differ in the first two.
    const PreviewSkin skins[] = {
        {"maleHuman/newCharacterPlate.skn", {hull, machinery, glow}},
        {"maleHuman/newCharacterMail.skn", {machinery, hull, glow}},
        {"maleHuman/newCharacterLeather.skn", {crate, machinery, glow}},
        {"maleHuman/newCharacterCloth.skn", {hull, crate, glow}},
        {"femaleHuman/newCharacterPlate.skn", {hull, crystal, glow}},
        {"femaleHuman/newCharacterMail.skn", {machinery, crystal, glow}},
        {"femaleHuman/newCharacterLeather.skn", {crate, crystal, glow}},
        {"femaleHuman/newCharacterCloth.skn", {machinery, crate, glow}},
    };
    for (const PreviewSkin& skin : skins) {
        String text = header;
        // Starts again from 0 for each skin.
        int id = 0;
        for (const char* shader : skin.surfaces)
            text += formatString("surface %d %s\n", id++, shader);
        // The name contains folders, which writeModels creates below Models before it opens the
        // file.
        addText(previews, String("Players/") + skin.name, text);
    }
    return previews;
}

} // namespace

// ---- File writers ----

std::vector<unsigned char> writeSkeletonFile(const Array<Bone>& bones)
{
    // Layout: three integers of header, then a parent and a name offset for each bone, then the
    // names themselves.
    ModelFileWriter out;
    out.putInt32(0);
    out.putInt32(1);
    out.putInt32(static_cast<int>(bones.size()));
    // The first name starts after the 12 bytes of header and 8 bytes per bone. With the ship's 5
    // bones that is 52, so "root" is at 52, "hull" at 57 and "turret" at 62.
    int names = 12 + 8 * static_cast<int>(bones.size());
    for (const Bone& bone : bones) {
        out.putInt32(bone.parent);
        out.putInt32(names);
        // The extra 1 is the byte that ends each name. This count has to agree with what putText
        // writes, otherwise the later offsets are off.
        names += static_cast<int>(bone.name.size()) + 1;
    }
    // The names must follow in the same order as the records, since the offsets were added up in
    // that order.
    for (const Bone& bone : bones)
        out.putText(bone.name);
    return out.bytes;
}

// Computes the start of each section first, then writes the sections in exactly that order:
// header, surfaces, triangles, vertices, weights and, from version 3, the collapse map. The
// offsets are not checked against the bytes written, so a field added to a section must be added
// to its size too.
std::vector<unsigned char> writeMeshFile(const Array<Bone>& bones, const Array<Surface>& surfaces,
                                         int version)
{
    int numTriangles = 0;
    int numVertices = 0;
    for (const Surface& surface : surfaces) {
        // Indices come in threes; a remainder would be dropped from the count but still be
        // written.
        numTriangles += static_cast<int>(surface.indices.size() / 3);
        numVertices += static_cast<int>(surface.vertices.size());
    }
    // Nine integers make 36 bytes; version 3 adds the collapse map's offset to the header and one
    // more to each surface record.
    int headerSize = version >= 3 ? 40 : 36;
    int recordSize = version >= 3 ? 24 : 20;
    int surfacesAt = headerSize;
    // Record sizes in bytes: a triangle is 3 integers, 12; a vertex has 2 floats, a vector and 2
    // integers, 28; a weight has an integer, a vector and a float, 20. For one quad in version 3
    // the sections start at 64, 88, 200 and 280.
    int trianglesAt = surfacesAt + recordSize * static_cast<int>(surfaces.size());
    int verticesAt = trianglesAt + 12 * numTriangles;
    int weightsAt = verticesAt + 28 * numVertices;
    int collapseAt = weightsAt + 20 * numVertices; // one weight per vertex

    ModelFileWriter out;
    out.putInt32(0);
    out.putInt32(version);
    out.putInt32(static_cast<int>(surfaces.size()));
    out.putInt32(numTriangles);
    out.putInt32(numVertices);
    out.putInt32(surfacesAt);
    out.putInt32(trianglesAt);
    out.putInt32(verticesAt);
    out.putInt32(weightsAt);
    if (version >= 3)
        out.putInt32(collapseAt);

    // Running totals over the surfaces, from which each record gets the place of its own first
    // triangle and vertex.
    int triangle = 0;
    int vertex = 0;
    for (const Surface& surface : surfaces) {
        int tris = static_cast<int>(surface.indices.size() / 3);
        int verts = static_cast<int>(surface.vertices.size());
        out.putInt32(surface.id);
        // Version 1 puts the triangle count and offset before those of the vertices; later
        // versions have them the other way round.
        if (version == 1) {
            out.putInt32(tris);
            out.putInt32(verts);
            out.putInt32(trianglesAt + 12 * triangle);
            out.putInt32(verticesAt + 28 * vertex);
        } else {
            out.putInt32(verts);
            out.putInt32(tris);
            out.putInt32(verticesAt + 28 * vertex);
            out.putInt32(trianglesAt + 12 * triangle);
        }
        if (version >= 3)
            out.putInt32(collapseAt + 4 * vertex);
        triangle += tris;
        vertex += verts;
    }
    // Indices stay relative to their own surface, as the shape functions produced them. The vertex
    // offset in the surface record supplies the rest.
    for (const Surface& surface : surfaces)
        for (int index : surface.indices)
            out.putInt32(index);
    // Unlike the indices, this number runs on across all surfaces, because the weights form one
    // table for the whole mesh.
    int weight = 0;
    for (const Surface& surface : surfaces) {
        for (const Vertex& v : surface.vertices) {
            out.putFloat(v.u);
            out.putFloat(v.v);
            out.putVector3(v.normal);
            // The number of weights of this vertex, followed by the index of the first. One weight
            // each means a vertex follows a single bone rigidly.
            out.putInt32(1);
            out.putInt32(weight++);
        }
    }
    // Same order of surfaces and vertices as in the loop above, so the weight numbers handed out
    // there point at the right entries.
    Array<Vector3> rest = restWorldPositions(bones);
    for (const Surface& surface : surfaces) {
        for (const Vertex& v : surface.vertices) {
            out.putInt32(v.bone);
            // Stored relative to the bone at rest: the foot of the station's antenna at z 3.5
            // becomes 0, as its bone is also at 3.5. computeBounds makes the same subtraction.
            out.putVector3(v.position - rest[v.bone]);
            out.putFloat(1.0f);
        }
    }
    // Gives each vertex the one it merges into: 0 and 1 go to 0, 2 and 3 to 1, 7 to 3. The target
    // is lower than the vertex itself, except for 0, and the count starts again with each surface.
    if (version >= 3)
        for (const Surface& surface : surfaces)
            for (int i = 0; i < static_cast<int>(surface.vertices.size()); ++i)
                out.putInt32(i / 2);
    return out.bytes;
}

// Writes the transforms of all frames, then the movements, then from version 2 the bounds. Each
// frame needs at least numBones rotations and positions, since they are read without a check.
std::vector<unsigned char> writeAnimationFile(const Array<Frame>& frames, int numBones, int version)
{
    int numFrames = static_cast<int>(frames.size());
    // Six integers, or seven when the offset of the bounds is included.
    int headerSize = version >= 2 ? 28 : 24;
    int transformsAt = headerSize;
    // A transform takes 28 bytes, 16 for the quaternion and 12 for the position. For the ship's
    // idle, with 20 frames and 5 bones, movement starts at 28 + 2800 = 2828 and the bounds at 2828
    // + 240 = 3068.
    int movementAt = transformsAt + 28 * numFrames * numBones;
    int boundsAt = movementAt + 12 * numFrames;
    ModelFileWriter out;
    out.putInt32(0);
    out.putInt32(version);
    out.putInt32(numFrames);
    out.putInt32(numBones);
    out.putInt32(transformsAt);
    out.putInt32(movementAt);
    if (version >= 2)
        out.putInt32(boundsAt);
    // Frame by frame, with the bones inside in skeleton order.
    for (const Frame& frame : frames) {
        for (int b = 0; b < numBones; ++b) {
            out.putQuaternion(frame.rotations[b]);
            out.putVector3(frame.positions[b]);
        }
    }
    for (const Frame& frame : frames)
        out.putVector3(frame.movement);
    if (version >= 2) {
        for (const Frame& frame : frames) {
            out.putVector3(frame.boundsMin);
            out.putVector3(frame.boundsMax);
            out.putFloat(frame.radius);
        }
    }
    return out.bytes;
}

// One line per tag: name, bone, position and rotation, separated by spaces, so neither name may
// contain a space. The station's dock_b becomes "dock_b ring -3 0 0 0 0 0 1".
String writeTagsFile(const Array<Tag>& tags)
{
    String text;
    for (const Tag& tag : tags) {
        text += tag.name + " " + tag.bone;
        // The rotation is written with w first, although the Quaternion constructor takes it last.
        const float values[7] = {tag.position.x, tag.position.y, tag.position.z, tag.rotation.w,
                                 tag.rotation.x, tag.rotation.y, tag.rotation.z};
        for (float value : values)
            text += " " + number(value);
        text += "\n";
    }
    return text;
}

// Rebuilds the whole set on each call and returns it by value. A new plan or family has to be
// added to this list to be written. The player previews need the ship that is also in it.
Array<GeneratedModel> generateAllModels()
{
    return {build(shipPlan()),  build(stationPlan()), build(spherePlan()),   build(cratePlan()),
            build(flamePlan()), build(crystalPlan()), build(shardsPlan()),   build(blastPlan()),
            buildEffects(),     buildProjectiles(),   buildTraps(),          buildTriggers(),
            buildChests(),      buildDoors(),         buildGates(),          buildTorches(),
            buildLoot(),        build(escapePodPlan()), buildParts(), buildPlayerPreviews()};
}

// Writes each file under a temporary name and then renames it, so a run that breaks off while
// writing does not leave a half-written file under the final name. It stops at the first failure
// and returns false; files finished before that stay in place.
bool writeModels(const String& dataFolder)
{
    namespace fs = std::filesystem;
    for (const GeneratedModel& model : generateAllModels()) {
        fs::path folder = fs::path(dataFolder.c_str()) / model.folder.c_str();
        // Not examined after creating the folders. If a folder is missing, opening the file in it
        // fails and is reported there.
        std::error_code error;
        fs::create_directories(folder, error);
        for (const auto& file : model.files) {
            fs::path target = folder / file.first.c_str();
            // Needed for names that contain folders themselves, such as the player skins.
            fs::create_directories(target.parent_path(), error);
            // The temporary file is next to its target, so the rename stays within one folder.
            fs::path temporary = target;
            temporary += ".tmp";
            {
                // Binary mode keeps line ends and bytes unchanged on every platform. The stream
                // lives in its own block so that it is closed before the rename.
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(file.second.data()),
                          static_cast<std::streamsize>(file.second.size()));
                // A stream that could not be opened is in the failed state too, so this test
                // covers that case as well.
                if (!out) {
                    std::fprintf(stderr, "Couldn't write %s\n", temporary.c_str());
                    return false;
                }
            }
            // Takes the place of a file left by an earlier run. This overload reports trouble
            // through error instead of throwing.
            fs::rename(temporary, target, error);
            if (error) {
                std::fprintf(stderr, "Couldn't write %s\n", target.c_str());
                return false;
            }
        }
    }
    return true;
}

} // namespace modelgen
