#pragma once
// Posing and skinning of model instances on the processor. Each instance of
// a frame is posed once, at its first drawn surface, into a run of posed
// bones; its surfaces are then skinned from those bones into the vertex
// batch, with as many vertices as the level of detail keeps (the collapse
// map folds the rest onto kept ones). The arrays keep their capacity from
// frame to frame, so a steady frame allocates nothing.
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Quaternion.h"
#include "core/Vector3.h"

class AnimationResource;
class MeshResource;
class SkeletonResource;
class VertexBatch;
struct MeshSurface;

// One posed bone.
struct BoneCache {
    Vector3 position;
    Quaternion rotation;
    Matrix3x3 matrix;
};

// One of the two poses an instance blends between.
struct PoseSource {
    const AnimationResource* animation = nullptr;
    int frame = 0;
};

class ModelSkinning {
  public:
    // Empties the instances and their bones.
    void clear();
    // A new unposed instance; its slot.
    int addInstance();
    int getInstanceCount() const { return static_cast<int>(modelInstanceBones.size()); }
    bool isPosed(int instance) const;

    // Poses the instance once: t of the way from previous to current, then
    // parents before children. Both animations must have the skeleton's
    // bone count and the frames lie inside them. The instance's bones, or
    // null for a slot outside this frame's or one posed with another
    // bone count.
    const BoneCache* pose(int instance, const SkeletonResource& skeleton, const PoseSource& previous,
                          const PoseSource& current, float t);
    // The instance's posed bones; null when it is not posed.
    const BoneCache* getBones(int instance, int& count) const;

    // Skins the first keep vertices of the surface into the batch, with the
    // triangles that survive the collapse onto them; every weight's bone
    // must lie below the bone count the bones were posed with. Normals are
    // written when asked. The number of vertices written.
    int skinSurface(VertexBatch& batch, const MeshResource& mesh, const MeshSurface& surface,
                    const BoneCache* bones, int keep, bool normals);

    // Per instance: the index of its first posed bone, -1 until posed.
    Array<int> modelInstanceBones;
    // The posed bones of every instance, each instance's run in bone order.
    Array<BoneCache> boneCaches;

  private:
    // Per instance: the bone count it was posed with.
    Array<int> instanceBoneCounts;
    // Vertex j of a surface drawn in less detail becomes remap[j]; -1 drops it.
    Array<int> remap;
};
