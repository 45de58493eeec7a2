// Quest kinds, covenant goals: planets, technologies, rivals, alliances and wins.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

void addCovenantQuestRules(QuestServerKindRows& table)
{
    {
        table.add(QuestTypeLocateAnyRace);
    }

    {
        table.add(QuestTypeLocateAnySystem);
    }

    {
        table.add(QuestTypePlanetKnowledge);
    }

    {
        table.add(QuestTypeTechnologyKnowledge);
    }

    {
        table.add(QuestTypeColonize);
    }

    {
        QuestServerKind& k = table.add(QuestTypeKillCovenantMember);
        k.entityKilled = &Quest::killedKillCovenantMember;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDestroyPlanet);
        k.entityKilled = &Quest::killedDestroyPlanet;
    }

    {
        table.add(QuestTypeGuardPlanet);
    }

    {
        table.add(QuestTypeDestroyCovenant);
    }

    {
        table.add(QuestTypeProtectCovenant);
    }

    {
        table.add(QuestTypeAllyCovenant);
    }

    {
        table.add(QuestTypeStartWar);
    }

    {
        table.add(QuestTypeStartAlliance);
    }

    {
        table.add(QuestTypeStopWar);
    }

    {
        table.add(QuestTypePreventWinType);
    }

    {
        table.add(QuestTypeMostPowerfulCovenant);
    }

    {
        table.add(QuestTypeNotMostPowerfulCovenant);
    }

    {
        table.add(QuestTypeActivateAllGates);
    }
}
