// Quest kinds, errands: quest items, deliveries, maps, evidence, supplies and debts.
#include "shared/quests/QuestKind.h"

// Fills the table with the rows for errands: items to fetch, things to deliver, finds and debts.
// Rows that collect items pair a goal builder with the progress method for the same sort of item,
// while the three covenant errands share one set of functions. A field that a row doesn't set
// keeps the value table.add() gave it.
void addErrandQuestKinds(QuestKindRows& table)
{
    {
        QuestKind& k = table.add(QuestTypeMonsterQuestItem);
        // Goals and progress text go together: dropped items here, found items in the next row.
        // Change both fields or neither, or the progress text would describe goals built another
        // way.
        k.buildGoals = &QuestBase::goalsDroppedItems;
        k.titleToken = questtitle::titleMonsterQuestItem;
        k.storyToken = questtelling::storyMonsterQuestItem;
        k.thanksToken = questtelling::thanksMonsterQuestItem;
        k.progressText = &QuestBase::progressDroppedItems;
    }

    {
        QuestKind& k = table.add(QuestTypeLevelQuestItem);
        k.buildGoals = &QuestBase::goalsFoundItems;
        k.titleToken = questtitle::titleLevelQuestItem;
        k.storyToken = questtelling::storyLevelQuestItem;
        k.thanksToken = questtelling::thanksLevelQuestItem;
        k.progressText = &QuestBase::progressFoundItems;
    }

    {
        QuestKind& k = table.add(QuestTypeDelivery);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        // Gives name 1, name 0 and covenant 1, in that order. Delivery, sabotage and propaganda
        // all use it, so the wording that tells them apart has to come from their keys.
        k.titleToken = questtitle::titleErrand;
        k.storyToken = questtelling::storyErrand;
        k.thanksToken = questtelling::thanksErrand;
    }

    {
        QuestKind& k = table.add(QuestTypeSabotage);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        k.titleToken = questtitle::titleErrand;
        k.storyToken = questtelling::storyErrand;
        k.thanksToken = questtelling::thanksErrand;
    }

    {
        QuestKind& k = table.add(QuestTypePropaganda);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        k.titleToken = questtitle::titleErrand;
        k.storyToken = questtelling::storyErrand;
        k.thanksToken = questtelling::thanksErrand;
    }

    {
        QuestKind& k = table.add(QuestTypeTreasureMap);
        k.buildGoals = &QuestBase::goalsOneFind;
        // The title is the bare key and does not name the place. Only the story and thanks use the
        // named place functions.
        k.titleToken = questtitle::titleKeyOnly;
        k.storyToken = questtelling::storyNamedPlace;
        k.thanksToken = questtelling::thanksNamedPlace;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeNeededItem);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyNeededItem;
        k.thanksToken = questtelling::thanksNeededItem;
        // The colon and space belong to the label, so a place can follow directly. The label
        // speaks of a possible location, not a certain one.
        k.locationLabel = "$$PossibleLocation$$: ";
    }

    {
        QuestKind& k = table.add(QuestTypeEvidence);
        k.buildGoals = &QuestBase::goalsOneFind;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyEvidence;
        k.thanksToken = questtelling::thanksFirstName;
    }

    {
        QuestKind& k = table.add(QuestTypePoisonedSupply);
        k.buildGoals = &QuestBase::goalsFoundItems;
        // The title value is the textList entry at subjectIndex, and is empty if the index is out
        // of range.
        k.titleToken = questtitle::titlePoisonedSupply;
        k.storyToken = questtelling::storyPoisonedSupply;
        k.thanksToken = questtelling::thanksPoisonedSupply;
        k.progressText = &QuestBase::progressFoundItems;
    }

    {
        // No buildGoals is set here, unlike in the other errand rows.
        QuestKind& k = table.add(QuestTypeDebt);
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyDebt;
        k.thanksToken = questtelling::thanksDebt;
    }
}
