/*
 * Keeps the selected attachment point within the range read from the model and writes edits of
 * that point into the model resource. computeTagRange must run after a change of model, since the
 * indices belong to one model; -1 stands for no selection. refreshTagVars copies the selection
 * into the two variables and syncTagFromVars carries their texts back. Moves and turns take the
 * world placement from the entity, change it and store it relative to the parent bone, so entity
 * and resource must be the same model.
 */
#include "tools/editors/ModelEditorTagEditor.h"

#include "assets/Model.h"
#include "client/entities/EntityClient.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/Quaternion.h"
#include "core/UserVarSystem.h"

namespace {

// The scale of 1 has no effect on the result, as the offset is thrown away. A point without a
// parent gives "".
String parentBoneName(const ModelResource& model, int index)
{
    int bone = -1;
    Vector3 offset;
    Quaternion rotation;
    model.getTagInfo(index, 1.0f, bone, offset, rotation);
    return bone >= 0 ? model.getBoneName(bone) : String();
}

Vector3 difference(const Position3& a, const Position3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

} // namespace

void ModelEditorTagEditor::clear()
{
    currentTag = firstTag = lastTag = -1;
}

// A first index of 4 and a count of 7 give the range 4 to 6 with 4 selected. A count of 4 would
// give 4 to 3, which is empty, so the three indices stay at -1.
void ModelEditorTagEditor::computeTagRange(const ModelResource* model)
{
    clear();
    if (!model)
        return;
    firstTag = model->getFirstTagIndex();
    lastTag = model->getNumTags() - 1;
    if (lastTag < firstTag)
        firstTag = lastTag = -1;
    currentTag = firstTag;
}

void ModelEditorTagEditor::previous()
{
    if (firstTag == -1 && lastTag == -1)
        return;
    // Wraps round: in the range 4 to 6, stepping back from 4 reaches 3 and lands on 6.
    if (--currentTag < firstTag)
        currentTag = lastTag;
}

void ModelEditorTagEditor::next()
{
    if (firstTag == -1 && lastTag == -1)
        return;
    if (++currentTag > lastTag)
        currentTag = firstTag;
}

bool ModelEditorTagEditor::add(ModelResource& model)
{
    if (!model.addTag())
        return false;
    // In an empty range there is no last index to count up from, so the model is asked for its
    // first one. Otherwise the new tag is taken to be at the end of the list. Both ways it becomes
    // the selection.
    if (lastTag == -1)
        firstTag = lastTag = model.getFirstTagIndex();
    else
        ++lastTag;
    currentTag = lastTag;
    return true;
}

void ModelEditorTagEditor::remove(ModelResource& model)
{
    model.removeTag(currentTag);
    // The range is read anew because the count has changed; this also puts the selection back on
    // the first point.
    computeTagRange(&model);
}

void ModelEditorTagEditor::refreshTagVars(const ModelResource* model, UserVarRef& tagName,
                                          UserVarRef& boneName) const
{
    const bool selected = model && currentTag != -1;
    tagName.setString(selected ? model->getTagName(currentTag) : String());
    boneName.setString(selected ? parentBoneName(*model, currentTag) : String());
}

// After the selection changes, refreshTagVars must run before this. Otherwise the variables still
// hold the previous point's texts and the newly selected tag would be given that name and parent.
void ModelEditorTagEditor::syncTagFromVars(ModelResource& model, const UserVarRef& tagName,
                                           UserVarRef& boneName) const
{
    if (currentTag == -1)
        return;
    const String name = tagName.getString();
    if (model.getTagName(currentTag) != name)
        model.renameTag(currentTag, name);
    const String bone = boneName.getString();
    const String parent = parentBoneName(model, currentTag);
    if (parent == bone)
        return;
    model.setTagParent(currentTag, bone);
    // Refused (no such bone, or a bone selected): show the parent it kept,
    // so the refusal is not tried again every frame.
    const String kept = parentBoneName(model, currentTag);
    if (kept != bone)
        boneName.setString(kept);
}

void ModelEditorTagEditor::move(ModelResource& model, const EntityClient& entity, const Vector3& by) const
{
    if (currentTag == -1)
        return;
    // The same scale goes into reading and writing the tag, so the stored offset is not stretched
    // by the entity's size.
    const float scale = entity.getScale();
    int parent = -1;
    Vector3 offset;
    Quaternion rotation;
    model.getTagInfo(currentTag, scale, parent, offset, rotation);
    Position3 at(-1, Vector3());
    Matrix3x3 orientation;
    entity.getTagTransform(currentTag, at, orientation);
    at += by;
    Position3 boneAt(-1, Vector3());
    Matrix3x3 boneOrientation;
    entity.getTagTransform(parent, boneAt, boneOrientation);
    // With an unturned bone at (10, 0, 0), a tag at (12, 0, 0) and a move of (0, 0, 1), the new
    // offset is (2, 0, 1). A turned bone needs the multiplication, or the tag would move along the
    // wrong direction.
    offset = boneOrientation.multiplyVector(difference(at, boneAt));
    model.setTagTransform(currentTag, scale, parent, offset, rotation);
}

void ModelEditorTagEditor::turn(ModelResource& model, const EntityClient& entity, float yaw, float pitch,
                                float roll) const
{
    if (currentTag == -1)
        return;
    const float scale = entity.getScale();
    int parent = -1;
    Vector3 offset;
    Quaternion rotation;
    model.getTagInfo(currentTag, scale, parent, offset, rotation);
    Position3 at(-1, Vector3());
    Matrix3x3 orientation;
    entity.getTagTransform(currentTag, at, orientation);
    Matrix3x3 turnBy;
    turnBy.setFromAngles(yaw, pitch, roll);
    // The order matters: with the turn on the left it acts about the tag's own axes; swapped, it
    // would act about the world's.
    Matrix3x3 world = turnBy * orientation;
    world.orthonormalize();
    Position3 boneAt(-1, Vector3());
    Matrix3x3 boneOrientation;
    entity.getTagTransform(parent, boneAt, boneOrientation);
    // For a rotation the transpose is the inverse. World is local times bone, so multiplying by it
    // on the right leaves the local rotation.
    Matrix3x3 toParent = boneOrientation;
    toParent.transpose();
    Matrix3x3 local = world * toParent;
    local.orthonormalize();
    rotation.setFromMatrix(local);
    // The offset goes back as it was read, so the tag turns on the spot.
    model.setTagTransform(currentTag, scale, parent, offset, rotation);
}
