// Quest kinds, world events that happen at once and are only told.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

void addEventQuestRules(QuestServerKindRows& table)
{
    {
        table.add(QuestTypeCovenantStatChange);
    }

    {
        table.add(QuestTypeCovenantRelationChange);
    }

    {
        table.add(QuestTypePlanetStatChange);
    }

    {
        table.add(QuestTypePopulationChange);
    }

    {
        table.add(QuestTypeTechnologyBreakthrough);
    }

    {
        table.add(QuestTypeInfluenceGain);
    }

    {
        table.add(QuestTypeInfluenceLoss);
    }

    {
        table.add(QuestTypeTechStolenSold);
    }

    {
        table.add(QuestTypeWar);
    }

    {
        table.add(QuestTypeTruce);
    }

    {
        table.add(QuestTypePlanetEnhancementChange);
    }

    {
        table.add(QuestTypePlanetTypeChange);
    }

    {
        table.add(QuestTypeReinforcements);
    }

    {
        table.add(QuestTypeDefection);
    }

    {
        table.add(QuestTypeGangUpOnLeader);
    }
}
