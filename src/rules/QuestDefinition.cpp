#include "rules/QuestDefinition.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"

namespace {

// An unknown name reads as no type.
void readQuestType(QuestDefinition& quest, const DatabaseEntry* entry, const char* key)
{
    quest.questType = entry ? gQuestTypeNames.nameToNum(entry->getString(key), false, true) : QuestTypeNone;
}

const EntryField<QuestDefinition> questFields[] = {
    field::custom<QuestDefinition>("QuestType", readQuestType),
    field::integer("MinLevel", &QuestDefinition::minLevel),
    field::real("RandomQuestChance", &QuestDefinition::randomQuestChance),
    field::real("RandomEventChance", &QuestDefinition::randomEventChance),
    field::real("VariantChance", &QuestDefinition::variantChance),
};

} // namespace

void QuestDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, questFields);
}
