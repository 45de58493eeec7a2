/*
 * Turns the bytes of a skeleton file into a bone table and answers parent, name and pose queries
 * from it. The loader function hands the buffer to a new resource and parses it once; a failed
 * parse leaves no bones and yields null. Posing relies on the parent order that parsing enforces,
 * and takes the per-bone transforms from a separate animation that uses the same bone indices.
 */
#include "assets/Skeleton.h"

#include "assets/Animation.h"
#include "assets/ModelBinary.h"
#include "core/LogSystem.h"

bool SkeletonResource::read(const unsigned char* bytes, int length, const String& fileName)
{
    bones.clear();
    ModelFileView file(bytes, length);
    if (!file.holds(0, 1, headerSize)) {
        logError(formatString("Skeleton file %s is too short\n", fileName.c_str()));
        return false;
    }
    int count = file.int32At(8);
    // Checked before the resize, so a corrupt count cannot size the array.
    if (!file.holds(headerSize, count, boneRecordSize)) {
        logError(formatString("Skeleton file %s has a bone count outside the file\n", fileName.c_str()));
        return false;
    }
    bones.resize(count);
    for (int b = 0; b < count; ++b) {
        // Bone 3 has its record at 12 + 3 * 8 = 36: parent index at 36, name offset at 40.
        int64_t record = headerSize + static_cast<int64_t>(b) * boneRecordSize;
        bones[b].parent = file.int32At(record);
        // Posing walks parents before children, so a parent must come first.
        if (bones[b].parent < -1 || bones[b].parent >= b) {
            logError(formatString("Skeleton file %s: bone %d has a bad parent\n", fileName.c_str(), b));
            bones.clear();
            return false;
        }
        if (!file.textAt(file.int32At(record + 4), bones[b].name)) {
            logError(formatString("Skeleton file %s: bone %d has a bad name\n", fileName.c_str(), b));
            bones.clear();
            return false;
        }
    }
    return true;
}

int SkeletonResource::getBoneParent(int bone) const
{
    if (bone < 0 || bone >= getNumBones())
        return -1;
    return bones[bone].parent;
}

const String& SkeletonResource::getBoneName(int bone) const
{
    static const String empty;
    if (bone < 0 || bone >= getNumBones())
        return empty;
    return bones[bone].name;
}

int SkeletonResource::findBone(const String& name) const
{
    // Comparing sizes first skips most of the case-insensitive comparisons.
    for (int b = 0; b < getNumBones(); ++b)
        if (bones[b].name.size() == name.size() && bones[b].name.compareNoCase(name) == 0)
            return b;
    return -1;
}

// On false, rotation and position may already hold the transform of an ancestor, so callers must
// not use them.
bool SkeletonResource::poseBone(const AnimationResource& animation, int frame, int bone, Quaternion& rotation,
                                Vector3& position) const
{
    if (bone < 0 || bone >= getNumBones())
        return false;
    // Walk up to the root first, then compose downwards: no recursion, so a
    // long chain of bones cannot exhaust the stack.
    Array<int> chain;
    // Ends because each parent index is lower than its child's. For bone 5 under 2 under root 0
    // the chain is 5, 2, 0, and the next loop reads it backwards.
    for (int b = bone; b >= 0; b = bones[b].parent)
        chain.push_back(b);
    for (int i = static_cast<int>(chain.size()) - 1; i >= 0; --i) {
        Quaternion ownRotation;
        Vector3 ownPosition;
        if (!animation.getBoneTransform(frame, chain[i], ownRotation, ownPosition))
            return false;
        if (i == static_cast<int>(chain.size()) - 1) {
            rotation = ownRotation;
            position = ownPosition;
            continue;
        }
        // Must come before rotation is updated: the bone's offset is turned by its parent's
        // accumulated rotation, not by its own.
        Vector3 turned = rotation.toMatrix().multiplyVectorTransposed(ownPosition);
        rotation = Quaternion::multiply(ownRotation, rotation);
        position = position + turned;
    }
    return true;
}

void SkeletonResource::printInfo()
{
    logPrint(formatString("NumBones - %d\n", getNumBones()));
}

Resource* loadSkeletonResource(const String& name, unsigned char* data, int length, int)
{
    SkeletonResource* skeleton = new SkeletonResource;
    skeleton->setFileData(data, length);
    if (!skeleton->read(skeleton->getData(), skeleton->getSize(), name)) {
        // A refused file's buffer goes back to the loader, which frees it.
        skeleton->setKeepsFileData(false);
        delete skeleton;
        return nullptr;
    }
    return skeleton;
}
