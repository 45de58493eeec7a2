#include "rules/Attachment.h"

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"

namespace {
constexpr int attachmentRandomStream = 5;
}

void Attachment::processDatabaseEntry(DatabaseEntry* entry)
{
    modelName.clear();
    skinName.clear();
    tagName.clear();
    itemName.clear();
    scale = 0.0f;
    randomAttachments.clear();
    if (!entry)
        return;
    modelName = entry->getString("ModelName");
    skinName = entry->getString("SkinName");
    tagName = entry->getString("TagName");
    itemName = entry->getString("ItemName");
    scale = entry->getFloat("Scale", 0.0f);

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
    if (randomAttachments.empty())
        return this;
    int pick = randomInt(static_cast<int>(randomAttachments.size()), attachmentRandomStream);
    return randomAttachments[pick];
}
