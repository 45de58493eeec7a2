// Quest kinds, threats to a town: attacks, sieges, uprisings, thieves.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

void addThreatQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeTownAttack);
        k.entityKilled = &Quest::killedTownAttack;
    }

    {
        QuestServerKind& k = table.add(QuestTypeSiege);
        k.entityKilled = &Quest::killedSiege;
    }

    {
        table.add(QuestTypeUprising);
    }

    {
        QuestServerKind& k = table.add(QuestTypeThief);
        k.entityKilled = &Quest::killedThief;
    }

    {
        table.add(QuestTypeGuardBreaksFree);
    }
}
