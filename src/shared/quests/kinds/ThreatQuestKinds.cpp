// Quest kinds, threats to a town: attacks, sieges, uprisings, thieves.
#include "shared/quests/QuestKind.h"

// Fills the table with the rows for dangers to a town. Each row chooses its own way to build
// goals, and the titles either name the enemy or show the bare key.
void addThreatQuestKinds(QuestKindRows& table)
{
    {
        QuestKind& k = table.add(QuestTypeTownAttack);
        k.buildGoals = &QuestBase::goalsOneFind;
        // Names target 0 as a single enemy, where the uprising below uses the plural.
        k.titleToken = questtitle::titleTarget;
        k.storyToken = questtelling::storyTownAttack;
        k.thanksToken = questtelling::thanksTownAttack;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeSiege);
        k.buildGoals = &QuestBase::goalsSiege;
        k.titleToken = questtitle::titleKeyOnly;
        k.storyToken = questtelling::storySiege;
        k.thanksToken = questtelling::thanksCount;
    }

    {
        QuestKind& k = table.add(QuestTypeUprising);
        k.buildGoals = &QuestBase::goalsCounted;
        k.titleToken = questtitle::titleTargetPlural;
        k.storyToken = questtelling::storyUprising;
        // Only kills in the quest's own level count, so the same monsters killed elsewhere don't
        // help.
        k.killCount = QuestKillsInQuestLevel;
    }

    {
        QuestKind& k = table.add(QuestTypeThief);
        k.buildGoals = &QuestBase::goalsSingleDeed;
        k.titleToken = questtitle::titleKeyOnly;
        k.storyToken = questtelling::storyParentOnly;
        k.thanksToken = questtelling::thanksThief;
    }

    {
        // Registers the type and leaves its fields as table.add() set them.
        table.add(QuestTypeGuardBreaksFree);
    }
}
