#pragma once
// One kind of quest the game can offer, read from a Quest entry. The tuning
// reader builds one per entry in database order; the game rules own them and
// draw random quests and events against the summed chances. Only the keys
// the rules themselves need are read here; the quest subsystem reads the rest.
#include "core/SimpleData.h"
#include "rules/GameEnums.h"

class QuestDefinition : public SimpleData {
  public:
    QuestDefinition() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    QuestType questType = QuestTypeNone; // "QuestType"
    int minLevel = 0;                    // "MinLevel"
    float randomQuestChance = 0.0f;      // "RandomQuestChance"
    float randomEventChance = 0.0f;      // "RandomEventChance"
    float variantChance = 0.0f;          // "VariantChance"
};
