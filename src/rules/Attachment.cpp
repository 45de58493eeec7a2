/*
 * Loads an attachment's plain fields, then resolves its list of alternatives to pointers into the
 * game rules' registry. Picking a variant later draws one of those pointers, so load order decides
 * which alternatives can come up.
 */
#include "rules/Attachment.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"

namespace {

constexpr int attachmentRandomStream = 5;

const EntryField<Attachment> attachmentFields[] = {
    field::text("ModelName", &Attachment::modelName),
    field::text("SkinName", &Attachment::skinName),
    field::text("TagName", &Attachment::tagName),
    field::text("ItemName", &Attachment::itemName),
    field::real("Scale", &Attachment::scale),
};

} // namespace

void Attachment::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, attachmentFields);
    // Cleared before the null check, so a reload neither doubles the list nor keeps old pointers.
    randomAttachments.clear();
    if (!entry)
        return;

    Array<String> names;
    entry->getStringList("RandomAttachment", names);
    // Only attachments already in the registry can be found, so a list never
    // reaches this attachment itself; unknown names are dropped quietly.
    for (const String& name : names) {
        Attachment* alternative = gGameRules ? gGameRules->findAttachment(name) : nullptr;
        if (alternative && alternative != this)
            randomAttachments.push_back(alternative);
    }
}

Attachment* Attachment::pickVariant()
{
    // Returns before the draw, so an attachment without alternatives does not advance the stream.
    if (randomAttachments.empty())
        return this;
    int pick = randomInt(static_cast<int>(randomAttachments.size()), attachmentRandomStream);
    return randomAttachments[pick];
}
