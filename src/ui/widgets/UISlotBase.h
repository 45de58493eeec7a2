#pragma once
// The base of the widgets that show one thing a player can use from the
// hot bar: an item of an inventory or a skill. A hot-bar slot keeps a copy
// of such a widget and reaches what it shows only through the operations
// below (copy, store, use, find again), so it needs to know neither kind.
#include "ui/UIWidget.h"

class EntityClient;

class UISlotBase : public UIWidget {
  public:
    // What getSlotRef reports as the kind of contents.
    enum ContentKind { ItemContent = 0, SkillContent = 1 };

    // ---- Virtual operations, after the widget's ----
    virtual void getSlotRef(int& kind, int& first, int& second) = 0;
    virtual void setSlotRef(int first, int second) = 0;
    virtual void clearSlotRef() = 0;
    // The database id of the kind of thing shown; -1 for none.
    virtual int getSlotDatabaseIndex() = 0;
    virtual void setSlotDatabaseIndex(int id) = 0;
    // Whether the slot still shows what it should, possibly after moving to
    // another place holding the same kind of thing.
    virtual bool findReplacement(bool allowSearch) = 0;
    virtual bool forceUseOn(EntityClient* entity) { return (void)entity, false; }
    virtual void addedToHotbar() {}
    // True when holding the hot key may repeat the use.
    virtual bool use(bool isRepeat) = 0;
    virtual bool canRepeat() = 0;
    virtual bool allowedToFindReplacement() = 0;

    // ---- Widget operations the base answers ----
    int getKeyNameMaxDisplayLength() override { return 2; }
    // Released outside every menu: a forced use on the highlighted entity.
    void dropHeldObject() override;

    // Full display, and not being drawn at the pointer as the held widget.
    bool isFullDisplay() const { return fullDisplay && !drawnAsHeld; }
    void copySlotBaseFrom(const UISlotBase& other);

    bool fullDisplay = true;
    bool notifyWhenReady = false;
    bool wasReady = true;
    bool useSlotFlag = false;
    int firstIndex = -1;
    int secondIndex = -1;
    int thirdIndex = -1;
};
