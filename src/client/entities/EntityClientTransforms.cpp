// Where an entity and its tags are drawn. An attached entity sits on a tag
// of its parent; a chain that loops or runs too deep has no parent
// (getAttachedParent), so it is drawn at its own place and the transforms
// never recurse without end.
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"

namespace {

const ModelResource* itemModelOf(const VisibleItem& item)
{
    // Null covers three cases: the item has no model, there is no resource system, or the resource
    // is of another type, which the cast turns into null.
    if (item.model.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(item.model));
}

} // namespace

void EntityClient::getTransform(Position3& outPosition, Matrix3x3& orientation) const
{
    // With fakeAttach set the parent is ignored and the entity is placed by its own position.
    // Otherwise the parent's tag transform calls getTransform on the parent, so the chain is
    // climbed one link at a time.
    if (!fakeAttach)
        if (const EntityClient* parent = getAttachedParent()) {
            parent->getTagTransform(attachmentTag, outPosition, orientation);
            return;
        }
    if (useRenderPosition) {
        outPosition = renderPosition;
    } else {
        // The world position has its z replaced by the entity's height; a render position is used
        // as it is.
        outPosition = Position3(position);
        outPosition.z = height;
    }
    orientation = getOrientationMatrix();
}

void EntityClient::getTagTransform(int tag, Position3& outPosition, Matrix3x3& orientation) const
{
    // Filled in first so that the early returns below leave the entity's own transform in the
    // outputs.
    getTransform(outPosition, orientation);
    if (tag == -1 || modelHandle.isEmpty())
        return;
    const ModelResource* model = getModel();
    if (!model)
        return;
    // The running animation poses the tag; before one starts, the one that
    // comes next. The animation time already counts frames.
    int animation = getCurrentAnimation();
    if (animation < 0)
        animation = getTagPoseAnimation();
    // The outputs also serve as inputs to the model, so the result goes to separate variables and
    // is copied back only on success.
    Position3 tagPosition(outPosition);
    Matrix3x3 tagOrientation;
    if (model->getTagTransform(outPosition, orientation, tag, animation, getAnimationTime(),
                               getScale(), getPreviousAnimation(),
                               getPreviousAnimationTime(), tagPosition, tagOrientation)) {
        outPosition = tagPosition;
        orientation = tagOrientation;
    }
}

void EntityClient::getNamedTagTransform(Position3& outPosition, Matrix3x3& orientation) const
{
    // Uses the tag name of visible item 0. Without a model the tag is -1, which yields the
    // entity's own transform.
    const ModelResource* model = modelHandle.isEmpty() ? nullptr : getModel();
    const int tag = model ? model->getTagIndex(visibleItems[0].tagName) : -1;
    getTagTransform(tag, outPosition, orientation);
}

int EntityClient::getVisibleItemTagIndex(int slot, const String& name) const
{
    // The range test must stay in front of the array access.
    if (slot < 0 || slot >= visibleItemCount || visibleItems[slot].model.isEmpty())
        return -1;
    const ModelResource* own = modelHandle.isEmpty() ? nullptr : getModel();
    // An item whose hanging tag is absent from the entity's model has no place to be, so its own
    // tags are reported as -1 too.
    if (!own || own->getTagIndex(visibleItems[slot].tagName) == -1)
        return -1;
    const ModelResource* itemModel = itemModelOf(visibleItems[slot]);
    return itemModel ? itemModel->getTagIndex(name) : -1;
}

void EntityClient::getVisibleItemTagTransform(int slot, int tag, Position3& outPosition,
                                              Matrix3x3& orientation) const
{
    getTransform(outPosition, orientation);
    if (slot < 0 || slot >= visibleItemCount || visibleItems[slot].model.isEmpty())
        return;
    const ModelResource* own = modelHandle.isEmpty() ? nullptr : getModel();
    const int hanging = own ? own->getTagIndex(visibleItems[slot].tagName) : -1;
    if (hanging == -1)
        return;
    // Two steps: first to the tag the item hangs on, then from there to the tag inside the item.
    // If the second cannot be found, the outputs stay at the hanging tag.
    getTagTransform(hanging, outPosition, orientation);
    const ModelResource* itemModel = itemModelOf(visibleItems[slot]);
    if (!itemModel || tag == -1)
        return;
    // The item's own tags are posed without animation.
    Position3 tagPosition(outPosition);
    Matrix3x3 tagOrientation;
    if (itemModel->getTagTransform(outPosition, orientation, tag, -1, 0.0f, visibleItems[slot].scale, -1, 0.0f,
                                   tagPosition, tagOrientation)) {
        outPosition = tagPosition;
        orientation = tagOrientation;
    }
}

const Position3& EntityClient::getRenderPosition()
{
    // Writes the member when no render position is in use, copying the plain position without the
    // height that getTransform applies. The returned reference shows later changes.
    if (!useRenderPosition)
        renderPosition = Position3(position);
    return renderPosition;
}

void EntityClient::getShownStatusEffects(Array<StatusEffectClient*>& out) const
{
    // Appends to out without clearing it first.
    for (StatusEffectClient* effect : statusEffects)
        if (!effect->hide)
            out.push_back(effect);
}
