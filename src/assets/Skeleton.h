#pragma once
// A model's skeleton ("mds"): its bones in file order, each with the index
// of its parent (a lower index, -1 for a root) and a name stored elsewhere in
// the file. Animations give every bone a transform relative to its parent;
// posing a bone composes those transforms from the root down.
#include "assets/ResourceManager.h"
#include "core/Containers.h"
#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vector3.h"

class AnimationResource;

class SkeletonResource : public Resource {
  public:
    static constexpr int headerSize = 12;
    static constexpr int boneRecordSize = 8;

    SkeletonResource() = default;

    // Checks and reads the bone records; false (with a log line naming the
    // file) when a count or name offset points outside the file, a name is
    // not terminated, or a parent is not an earlier bone.
    bool read(const unsigned char* bytes, int length, const String& fileName);

    int getNumBones() const { return static_cast<int>(bones.size()); }
    // -1 for a root bone and outside the skeleton.
    int getBoneParent(int bone) const;
    // The empty text outside the skeleton.
    const String& getBoneName(int bone) const;
    // The first bone of that name ignoring case; -1 when none.
    int findBone(const String& name) const;

    // The bone's rotation and position at a frame of the animation, its
    // parents' transforms applied. False when the frame or the bone lies
    // outside the animation.
    bool poseBone(const AnimationResource& animation, int frame, int bone, Quaternion& rotation,
                  Vector3& position) const;

    void printInfo() override;

  private:
    struct Bone {
        int parent = -1;
        String name;
    };
    Array<Bone> bones;
};

Resource* loadSkeletonResource(const String& name, unsigned char* data, int length, int userValue);
