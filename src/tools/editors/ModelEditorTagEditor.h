#pragma once
// The model editor's tag editing: the range of attachment points the
// selection steps through (bones first, then the tags), the selection, and
// the edits of the model's tag list in memory: add, delete, rename,
// re-parent, moves in world units and turns about the tag's own axes, both
// converted back into the parent bone's frame, and the save.
#include "core/String.h"
#include "core/Vector3.h"

class EntityClient;
class ModelResource;
class UserVarRef;

class ModelEditorTagEditor {
  public:
    // firstTag and lastTag from the model's points; the first is selected.
    void computeTagRange(const ModelResource* model);
    void clear();
    void previous();
    void next();
    // False (nothing added) when the model has no tag list.
    bool add(ModelResource& model);
    void remove(ModelResource& model);
    // The selected point's name and its parent bone's name into the two
    // variables ("" with nothing selected).
    void refreshTagVars(const ModelResource* model, UserVarRef& tagName, UserVarRef& boneName) const;
    // The selected tag takes the variables' name and parent bone. A bone
    // name the skeleton lacks is refused: the variable shows the kept one.
    void syncTagFromVars(ModelResource& model, const UserVarRef& tagName, UserVarRef& boneName) const;
    // Moves the selected tag by the world vector; the entity shows the model.
    void move(ModelResource& model, const EntityClient& entity, const Vector3& by) const;
    // Turns it by the angles in degrees about its own axes.
    void turn(ModelResource& model, const EntityClient& entity, float yaw, float pitch, float roll) const;

    int currentTag = -1;
    int firstTag = -1;
    int lastTag = -1;
};
