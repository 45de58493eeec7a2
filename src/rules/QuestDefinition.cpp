#include "rules/QuestDefinition.h"

#include "assets/Database.h"

void QuestDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    questType = QuestTypeNone;
    minLevel = 0;
    randomQuestChance = randomEventChance = variantChance = 0.0f;
    if (!entry)
        return;
    questType = gQuestTypeNames.nameToNum(entry->getString("QuestType"), false, true);
    minLevel = entry->getInt("MinLevel", 0);
    randomQuestChance = entry->getFloat("RandomQuestChance", 0.0f);
    randomEventChance = entry->getFloat("RandomEventChance", 0.0f);
    variantChance = entry->getFloat("VariantChance", 0.0f);
}
