// Quest kinds, errands: quest items, deliveries, maps, evidence, supplies and debts.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

void addErrandQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeMonsterQuestItem);
        k.targetKindFilter = GameRules::MonsterTypeLegend;
    }

    {
        QuestServerKind& k = table.add(QuestTypeLevelQuestItem);
        k.targetKindFilter = GameRules::MonsterTypeUniqueOrLegend | GameRules::MonsterTypeBoss;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDelivery);
        k.entityKilled = &Quest::killedErrandNpc;
    }

    {
        QuestServerKind& k = table.add(QuestTypeSabotage);
        k.entityKilled = &Quest::killedErrandNpc;
    }

    {
        QuestServerKind& k = table.add(QuestTypePropaganda);
        k.entityKilled = &Quest::killedErrandNpc;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTreasureMap);
        k.objectUsed = &Quest::usedTreasureMap;
    }

    {
        table.add(QuestTypeNeededItem);
    }

    {
        QuestServerKind& k = table.add(QuestTypeEvidence);
        k.objectUsed = &Quest::usedEvidence;
    }

    {
        table.add(QuestTypePoisonedSupply);
    }

    {
        table.add(QuestTypeDebt);
    }
}
