#pragma once
// A piece of extra geometry an entity can carry: a model shown at one of the
// carrier's tag points, an item the carrier equips, or a random choice among
// other attachments. One per Attachment entry, owned by the game rules and
// read-only once loaded.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"

class Attachment : public SimpleData {
  public:
    Attachment() = default;
    ~Attachment() override = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // This attachment when it has no alternatives, otherwise one of them
    // drawn on random stream 5. An alternative's own alternatives are not
    // followed.
    Attachment* pickVariant();

    String modelName; // "ModelName"
    String skinName;  // "SkinName"
    String tagName;   // "TagName": tag of the carrier's model
    String itemName;  // "ItemName": item entry the carrier equips
    // "Scale"; an entry without the key reads 0, not the constructor's 1.
    float scale = 1.0f;
    // "RandomAttachment": alternatives found among the attachments loaded
    // before this one. Not owned.
    Array<Attachment*> randomAttachments;
};
