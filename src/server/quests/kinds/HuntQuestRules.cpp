// Quest kinds, hunts: kill counts, marked targets, groups, levels to clear or scout.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

void addHuntQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeBoss);
        k.entityKilled = &Quest::killedBoss;
    }

    {
        table.add(QuestTypeKillMonsters);
    }

    {
        QuestServerKind& k = table.add(QuestTypeUniqueMonsterSpotted);
        k.entityKilled = &Quest::killedMarkedTarget;
    }

    {
        QuestServerKind& k = table.add(QuestTypeIncomingObject);
        k.entityKilled = &Quest::killedMarkedTarget;
    }

    {
        QuestServerKind& k = table.add(QuestTypeAssassin);
        k.entityKilled = &Quest::killedMarkedTarget;
        k.targetKindFilter = GameRules::MonsterTypeUnique;
    }

    {
        QuestServerKind& k = table.add(QuestTypeKillMonsterGroup);
        k.entityKilled = &Quest::killedGoalTarget;
    }

    {
        table.add(QuestTypeClearLevel);
    }

    {
        table.add(QuestTypeScoutLocation);
    }

    {
        QuestServerKind& k = table.add(QuestTypeMonsterScout);
        k.entityKilled = &Quest::killedMonsterScout;
    }

    {
        QuestServerKind& k = table.add(QuestTypeMonsterHunter);
        k.entityKilled = &Quest::killedMonsterHunter;
    }

    {
        QuestServerKind& k = table.add(QuestTypeMeeting);
        k.entityKilled = &Quest::killedGoalTarget;
    }

    {
        table.add(QuestTypeWarAgainstBarbarians);
    }

    {
        table.add(QuestTypeInfestation);
    }

    {
        table.add(QuestTypeTraps);
    }

    {
        QuestServerKind& k = table.add(QuestTypeMonsterQuest);
        k.failsWhenNpc1Dies = true;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTrigger);
        k.objectUsed = &Quest::usedTrigger;
    }

    {
        table.add(QuestTypeAmbush);
    }

    {
        table.add(QuestTypeSpawnSomething);
    }

    {
        table.add(QuestTypeShell);
    }

    {
        table.add(QuestTypeTutorialGetQuest);
    }

    {
        table.add(QuestTypeUseSkill);
    }
}
