// Attachment points of a model: its skeleton's bones followed by the tags of
// its tags file, their transforms at an animation frame, and the model
// editor's changes to the tags.
#include <cmath>

#include "assets/Model.h"
#include "assets/Skeleton.h"
#include "assets/Tags.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Position.h"

namespace {

const Quaternion identityRotation(0.0f, 0.0f, 0.0f, 1.0f);

} // namespace

// Parent bones are resolved on the first call that needs them. Code that reads parentBone must
// come through here, because getTagsResource alone may hand out tags whose parents are not
// resolved yet.
TagsResource* ModelResource::getResolvedTags() const
{
    TagsResource* points = getTagsResource();
    if (points && !points->isResolved())
        points->resolveParents(getSkeleton());
    return points;
}

int ModelResource::getNumBones() const
{
    SkeletonResource* bones = getSkeleton();
    return bones ? bones->getNumBones() : 0;
}

// Counts bones and tags together, since both share one index range: 20 bones and 3 tags give 23,
// with the tags at 20 to 22. Without a skeleton the count is 0 even if there are tags, because tag
// indices start after the bones.
int ModelResource::getNumTags() const
{
    SkeletonResource* bones = getSkeleton();
    if (!bones)
        return 0;
    TagsResource* points = getTagsResource();
    return bones->getNumBones() + (points ? points->getNumTags() : 0);
}

int ModelResource::getFirstTagIndex() const
{
    SkeletonResource* bones = getSkeleton();
    if (!bones || !getResolvedTags())
        return -1;
    return bones->getNumBones();
}

// Bones are searched first, so a bone hides a tag of the same name. A tag at place 2 behind 20
// bones is returned as 22.
int ModelResource::getTagIndex(const String& name) const
{
    SkeletonResource* bones = getSkeleton();
    if (!bones)
        return -1;
    int bone = bones->findBone(name);
    if (bone >= 0)
        return bone;
    TagsResource* points = getTagsResource();
    if (!points)
        return -1;
    int tag = points->findTag(name, bones);
    return tag < 0 ? -1 : bones->getNumBones() + tag;
}

String ModelResource::getTagName(int index) const
{
    SkeletonResource* bones = getSkeleton();
    if (!bones || index < 0)
        return String();
    if (index < bones->getNumBones())
        return bones->getBoneName(index);
    TagsResource* points = getTagsResource();
    int tag = index - bones->getNumBones();
    if (!points || tag >= points->getNumTags())
        return String();
    return points->tags[tag].name;
}

String ModelResource::getBoneName(int index) const
{
    SkeletonResource* bones = getSkeleton();
    return bones ? bones->getBoneName(index) : String();
}

// A bone's own index yields that bone with no offset and no turn; a tag yields its parent bone and
// its stored offset times tagScale. An unusable index leaves bone at -1, which is how
// poseAttachment recognises failure.
void ModelResource::getTagInfo(int index, float tagScale, int& bone, Vector3& tagOffset,
                               Quaternion& rotation) const
{
    bone = -1;
    tagOffset = Vector3();
    rotation = identityRotation;
    SkeletonResource* bones = getSkeleton();
    if (!bones || index < 0)
        return;
    if (index < bones->getNumBones()) {
        bone = index;
        return;
    }
    TagsResource* points = getResolvedTags();
    int tag = index - bones->getNumBones();
    if (!points || tag >= points->getNumTags())
        return;
    const ModelTag& found = points->tags[tag];
    bone = found.parentBone;
    tagOffset = found.position * tagScale;
    rotation = found.rotation;
}

// Works in the model's own space and unscaled; getTagTransform adds scale and entity. position and
// rotation are written only on success, so a false return leaves the caller's values alone.
bool ModelResource::poseAttachment(int index, int animationIndex, float frame, int previousAnimation,
                                   float previousFrame, Vector3& position, Quaternion& rotation) const
{
    SkeletonResource* bones = getSkeleton();
    Animation* animation = getAnimation(animationIndex);
    if (!bones || !animation)
        return false;
    AnimationResource* current = animation->getAnimationResource();
    if (!current)
        return false;
    int bone;
    Vector3 tagOffset;
    Quaternion tagRotation;
    // The scale is 1 here because getTagTransform scales the finished position, bone and offset
    // together; passing tagScale as well would scale the offset twice.
    getTagInfo(index, 1.0f, bone, tagOffset, tagRotation);
    if (bone < 0)
        return false;

    // The pose runs one frame behind: it blends from the frame before, or
    // on the first frame from where the previous animation was.
    float whole = std::floor(frame);
    int currentFrame = static_cast<int>(whole);
    const AnimationResource* previous = current;
    int earlierFrame = currentFrame;
    Animation* before = getAnimation(previousAnimation);
    AnimationResource* beforeResource = before ? before->getAnimationResource() : nullptr;
    // Frame 5.25 blends three quarters of frame 4 with one quarter of frame 5. Frame 0.25 has no
    // earlier frame in this animation, so the previous animation supplies one; without it both
    // ends are the same frame and nothing blends.
    if (frame - 1.0f > 0.0f) {
        earlierFrame = static_cast<int>(std::floor(frame - 1.0f));
    } else if (beforeResource) {
        float last = static_cast<float>(beforeResource->getNumFrames() - 1);
        // The previous animation may have been left past its end: with 10 frames, a previousFrame
        // of 12.5 is held at frame 9.
        float clamped = previousFrame < last ? previousFrame : last;
        previous = beforeResource;
        earlierFrame = static_cast<int>(std::floor(clamped));
    }

    Quaternion currentRotation, previousRotation;
    Vector3 currentPosition, previousPosition;
    if (!bones->poseBone(*current, currentFrame, bone, currentRotation, currentPosition) ||
        !bones->poseBone(*previous, earlierFrame, bone, previousRotation, previousPosition))
        return false;
    float t = frame - whole;
    Vector3 bonePosition = previousPosition * (1.0f - t) + currentPosition * t;
    Quaternion boneRotation = Quaternion::slerp(previousRotation, currentRotation, t);

    // The tag's offset is given in its bone's axes, so it is turned by the blended bone rotation
    // before it is added.
    position = bonePosition + boneRotation.toMatrix().multiplyVectorTransposed(tagOffset);
    rotation = Quaternion::multiply(tagRotation, boneRotation);
    return true;
}

bool ModelResource::getTagTransform(const Vector3& entityPosition, const Matrix3x3& entityRotation, int index,
                                    int animation, float frame, float tagScale, int previousAnimation,
                                    float previousFrame, Vector3& worldPosition,
                                    Matrix3x3& worldRotation) const
{
    Vector3 position;
    Quaternion rotation;
    if (!poseAttachment(index, animation, frame, previousAnimation, previousFrame, position, rotation))
        return false;
    worldPosition = entityPosition + entityRotation.multiplyVectorTransposed(position) * tagScale;
    worldRotation = rotation.toMatrix() * entityRotation;
    return true;
}

bool ModelResource::getTagTransform(const Position3& entityPosition, const Matrix3x3& entityRotation,
                                    int index, int animation, float frame, float tagScale,
                                    int previousAnimation, float previousFrame, Position3& worldPosition,
                                    Matrix3x3& worldRotation) const
{
    // Solved around a zero origin first, so the entity's Position3 never has to pass through a
    // Vector3; only the offset from the entity does.
    Vector3 relative;
    if (!getTagTransform(Vector3(), entityRotation, index, animation, frame, tagScale, previousAnimation,
                         previousFrame, relative, worldRotation))
        return false;
    worldPosition = entityPosition;
    worldPosition += relative;
    return true;
}

// ---- Editing ----

ModelTag* ModelResource::getEditableTag(int index) const
{
    // Bone indices are refused, so the editing methods below can't change the skeleton. The
    // pointer leads into the tags array; don't keep it across addTag or removeTag, which can move
    // the elements.
    SkeletonResource* bones = getSkeleton();
    TagsResource* points = getResolvedTags();
    if (!bones || !points)
        return nullptr;
    int tag = index - bones->getNumBones();
    if (tag < 0 || tag >= points->getNumTags())
        return nullptr;
    return &points->tags[tag];
}

// The new tag goes at the end, so existing indices stay the same and its own index is getNumTags()
// - 1 afterwards.
bool ModelResource::addTag()
{
    TagsResource* points = getResolvedTags();
    if (!points || !getSkeleton())
        return false;
    ModelTag tag;
    tag.name = "NewTag";
    tag.parentBone = 0;
    tag.rotation = identityRotation;
    points->tags.push_back(tag);
    return true;
}

void ModelResource::removeTag(int index)
{
    if (!getEditableTag(index))
        return;
    TagsResource* points = getTagsResource();
    // The check above proved that skeleton and tags exist and that the place is in range. Later
    // tags move down by one: with 20 bones, removing 21 makes the old 22 the new 21.
    points->tags.erase(points->tags.begin() + (index - getNumBones()));
}

void ModelResource::renameTag(int index, const String& name)
{
    if (ModelTag* tag = getEditableTag(index))
        tag->name = name;
}

void ModelResource::setTagParent(int index, const String& boneName)
{
    ModelTag* tag = getEditableTag(index);
    if (!tag)
        return;
    // A tag without a valid parent would be saved hanging from nothing:
    // a name the skeleton lacks leaves the parent as it was.
    const int bone = getSkeleton()->findBone(boneName);
    if (bone < 0) {
        logPrint(formatString("No bone %s in the skeleton: tag %s keeps its parent\n", boneName.c_str(),
                              tag->name.c_str()));
        return;
    }
    // Name and index change together so that both describe the same bone.
    tag->parentBoneName = boneName;
    tag->parentBone = bone;
}

// position comes in scaled units, as getTagInfo hands it out, and is divided back for storage: 3
// at scale 2 is stored as 1.5. A parent of -1 makes poseAttachment fail for this tag.
void ModelResource::setTagTransform(int index, float tagScale, int parentBone, const Vector3& position,
                                    const Quaternion& rotation)
{
    ModelTag* tag = getEditableTag(index);
    if (!tag)
        return;
    // An index the skeleton does not have would be saved as a nameless bone.
    tag->parentBone = parentBone >= 0 && parentBone < getNumBones() ? parentBone : -1;
    // A zero scale would store an infinite offset.
    tag->position = tagScale != 0.0f ? position / tagScale : position;
    tag->rotation = rotation;
}

// Parents are resolved before the text is built, so saving does not depend on a tag having been
// used earlier. Only a failed write is logged; a missing skeleton, tags resource, path or file
// system just returns false.
bool ModelResource::saveTags() const
{
    SkeletonResource* bones = getSkeleton();
    TagsResource* points = getResolvedTags();
    if (!bones || !points || tagsPath.empty() || !gFileSystem)
        return false;
    String text = buildTagsText(points->tags, bones);
    // Into the user's own asset folder, which is searched before the shipped
    // pack: the shipped file stays as it was.
    if (!gFileSystem->saveFileSafely(tagsPath, DirAssetUserWritable, text)) {
        logError(formatString("Couldn't save tags file %s\n", tagsPath.c_str()));
        return false;
    }
    return true;
}
