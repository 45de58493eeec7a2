/*
 * Blends two animation frames into posed bones, then blends mesh vertices from those bones into
 * the vertex batch. A slot from addInstance must exist before pose accepts it. The first pose of a
 * slot appends its run to boneCaches and later calls return that run, which skinSurface reads
 * through the pointer. Posing another instance can move boneCaches, so a returned pointer holds
 * until the next new pose or clear.
 */
#include "render/ModelSkinning.h"

#include "assets/Animation.h"
#include "assets/Mesh.h"
#include "assets/Skeleton.h"
#include "render/VertexBatch.h"

void ModelSkinning::clear()
{
    modelInstanceBones.clear();
    instanceBoneCounts.clear();
    boneCaches.clear();
}

int ModelSkinning::addInstance()
{
    // The mark is -1 because 0 is a real index: the first posed run starts there.
    modelInstanceBones.push_back(-1);
    instanceBoneCounts.push_back(0);
    return static_cast<int>(modelInstanceBones.size()) - 1;
}

bool ModelSkinning::isPosed(int instance) const
{
    return instance >= 0 && instance < getInstanceCount() && modelInstanceBones[size_t(instance)] >= 0;
}

const BoneCache* ModelSkinning::pose(int instance, const SkeletonResource& skeleton, const PoseSource& previous,
                                     const PoseSource& current, float t)
{
    if (instance < 0 || instance >= getInstanceCount())
        return nullptr;
    const int n = skeleton.getNumBones();
    const size_t slot = static_cast<size_t>(instance);
    // Frames and t are ignored from the second call on, so the surfaces of an instance share the
    // pose of its first.
    if (modelInstanceBones[slot] >= 0) {
        // Another surface of the instance drawn with a skeleton of another
        // size would read past its bones.
        if (instanceBoneCounts[slot] != n)
            return nullptr;
        return &boneCaches[size_t(modelInstanceBones[slot])];
    }
    // The run is remembered by index, which survives a reallocation. With runs of 30 and 20 bones,
    // the second starts at 30 and the array ends at 50.
    const size_t first = boneCaches.size();
    modelInstanceBones[slot] = static_cast<int>(first);
    instanceBoneCounts[slot] = n;
    boneCaches.resize(first + size_t(n));
    // Taken after the resize, which may move the array.
    BoneCache* bones = &boneCaches[first];
    for (int b = 0; b < n; ++b) {
        Quaternion fromRotation, toRotation;
        Vector3 fromPosition, toPosition;
        previous.animation->getBoneTransform(previous.frame, b, fromRotation, fromPosition);
        current.animation->getBoneTransform(current.frame, b, toRotation, toPosition);
        // With t 0.25, 8 and 12 give 8 * 0.75 + 12 * 0.25 = 9.
        bones[b].position = fromPosition * (1.0f - t) + toPosition * t;
        bones[b].rotation = Quaternion::slerp(fromRotation, toRotation, t);
    }
    // Bones leave the first loop relative to their parents. One rising pass carries them into
    // model space, since a parent below b is already final; a bone without such a parent keeps its
    // values as a root.
    for (int b = 0; b < n; ++b) {
        BoneCache& bone = bones[b];
        const int parent = skeleton.getBoneParent(b);
        if (parent >= 0 && parent < b) {
            const BoneCache& up = bones[parent];
            bone.position = up.position + up.matrix.multiplyVectorTransposed(bone.position);
            bone.rotation = Quaternion::multiply(bone.rotation, up.rotation);
        }
        // Made after the rotation is combined, because children and skinSurface read this matrix
        // as the model-space one.
        bone.matrix = bone.rotation.toMatrix();
    }
    return bones;
}

const BoneCache* ModelSkinning::getBones(int instance, int& count) const
{
    count = 0;
    if (!isPosed(instance))
        return nullptr;
    count = instanceBoneCounts[size_t(instance)];
    return &boneCaches[size_t(modelInstanceBones[size_t(instance)])];
}

int ModelSkinning::skinSurface(VertexBatch& batch, const MeshResource& mesh, const MeshSurface& surface,
                               const BoneCache* bones, int keep, bool normals)
{
    const int total = surface.numVertices;
    if (keep > total)
        keep = total;
    if (keep < 0)
        keep = 0;
    const int base = batch.getVertexCount();

    // At full detail the collapse map is not read, so a surface without one can be drawn here.
    if (keep == total) {
        for (int i = 0; i < surface.numTriangles; ++i) {
            const MeshTriangle triangle = mesh.getTriangle(surface, i);
            for (int corner : triangle.index)
                batch.batchIndices.push_back(corner + base);
        }
    } else {
        remap.resize(size_t(total));
        for (int j = 0; j < keep; ++j)
            remap[size_t(j)] = j;
        // Rising order means remap[target] is settled. With keep 4, vertex 4 collapsing to 2 gets
        // 2, and vertex 6 collapsing to 4 then gets 2 as well.
        for (int j = keep; j < total; ++j) {
            int target = mesh.getCollapseTarget(surface, j);
            if (target >= 0 && target < j) {
                remap[size_t(j)] = remap[size_t(target)];
                continue;
            }
            // A map pointing forward or at itself: follow it until it falls
            // below keep, or give up and drop the vertex's triangles.
            for (int steps = 0; target >= keep && steps <= total; ++steps)
                target = mesh.getCollapseTarget(surface, target);
            remap[size_t(j)] = target >= 0 && target < keep ? target : -1;
        }
        for (int i = 0; i < surface.numTriangles; ++i) {
            const MeshTriangle triangle = mesh.getTriangle(surface, i);
            const int a = remap[size_t(triangle.index[0])];
            const int b = remap[size_t(triangle.index[1])];
            const int c = remap[size_t(triangle.index[2])];
            // Two corners folded together leave no area: 1, 2, 4 with 4 folded onto 2 becomes 1,
            // 2, 2.
            if (a < 0 || b < 0 || c < 0 || a == b || b == c || a == c)
                continue;
            batch.batchIndices.push_back(a + base);
            batch.batchIndices.push_back(b + base);
            batch.batchIndices.push_back(c + base);
        }
    }

    const size_t count = size_t(base + keep);
    batch.batchPositions.resize(count);
    batch.batchTexCoords.resize(count);
    if (normals)
        batch.batchNormals.resize(count);
    for (int j = 0; j < keep; ++j) {
        const MeshVertex vertex = mesh.getVertex(surface, j);
        Vector3 position;
        for (int w = 0; w < vertex.numWeights; ++w) {
            const MeshWeight weight = mesh.getWeight(vertex.firstWeight + w);
            const BoneCache& bone = bones[weight.bone];
            position += (bone.matrix.multiplyVectorTransposed(weight.offset) + bone.position) * weight.weight;
        }
        const size_t at = size_t(base + j);
        batch.batchPositions[at] = position;
        batch.batchTexCoords[at] = TexCoords{vertex.u, vertex.v};
        if (normals) {
            Vector3 normal = vertex.normal;
            // The normal follows the first weight's bone alone and is not blended as the position
            // is; without weights it stays as stored.
            if (vertex.numWeights > 0)
                normal = bones[mesh.getWeight(vertex.firstWeight).bone].matrix.multiplyVectorTransposed(normal);
            normal.normalize();
            batch.batchNormals[at] = normal;
        }
    }
    return keep;
}
