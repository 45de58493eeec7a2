#pragma once
// Builds the shipped models from formulas: a ship hull, a station, a sphere,
// a crate, an escape pod, and the hazard props and effects (a flame, an ice
// crystal, its shards, a blast), each with a skeleton, a mesh, a few animations,
// attachment tags and a description; and families whose members share
// those files: the combat effects, the projectiles, the ground traps, the
// triggers, the chests (and statues), the doors, the gates, the torches, the
// loot and the ship parts. The output depends on nothing but the code, so
// running the generator twice gives the same bytes.
//
// The file writers are usable on their own (tests build model files of
// known content with them).
#include <map>
#include <vector>

#include "core/Containers.h"
#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vector3.h"

namespace modelgen {

struct Bone {
    String name;
    int parent = -1;
    Vector3 restPosition; // relative to the parent, no rotation at rest
};

// A vertex bound to a single bone with weight 1.
struct Vertex {
    Vector3 position; // in model space at rest
    Vector3 normal;
    float u = 0.0f;
    float v = 0.0f;
    int bone = 0;
};

struct Surface {
    int id = 0;
    Array<Vertex> vertices;
    Array<int> indices; // three per triangle, counted from the surface's first vertex
};

// One frame of an animation: each bone's rotation and position relative to
// its parent, the frame's movement and bounds.
struct Frame {
    Array<Quaternion> rotations;
    Array<Vector3> positions;
    Vector3 movement;
    Vector3 boundsMin;
    Vector3 boundsMax;
    float radius = 0.0f;
};

struct Tag {
    String name;
    String bone;
    Vector3 position;
    Quaternion rotation{0, 0, 0, 1};
};

// Files in the formats the model readers take.
std::vector<unsigned char> writeSkeletonFile(const Array<Bone>& bones);
// version 1, 2 or 3 (3 adds a collapse map: each vertex merges into the one
// at half its index).
std::vector<unsigned char> writeMeshFile(const Array<Bone>& bones, const Array<Surface>& surfaces,
                                         int version);
// version 1 has no bounds.
std::vector<unsigned char> writeAnimationFile(const Array<Frame>& frames, int numBones, int version);
String writeTagsFile(const Array<Tag>& tags);

// A whole model: its files by name relative to the model's folder.
struct GeneratedModel {
    String folder; // e.g. "Models/Ship"
    std::map<String, std::vector<unsigned char>> files;
};

Array<GeneratedModel> generateAllModels();

// Writes every generated model under dataFolder; false (with a message on
// stderr) when a file cannot be written.
bool writeModels(const String& dataFolder);

} // namespace modelgen
