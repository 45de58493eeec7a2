// Quest kinds, people: rescues, escorts, recruits, renegades, revenge and the afflicted.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

void addPeopleQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeRescueNpc);
        k.protectedNpcDied = questdeaths::diedRescueNpc;
    }

    {
        QuestServerKind& k = table.add(QuestTypeEscort);
        k.protectedNpcDied = questdeaths::diedEscort;
    }

    {
        QuestServerKind& k = table.add(QuestTypeKidnapping);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedKidnapping;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRecruit);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedRecruit;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRenegade);
        k.entityKilled = &Quest::killedRenegade;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRenegadeAttack);
        k.entityKilled = &Quest::killedRenegade;
    }

    {
        QuestServerKind& k = table.add(QuestTypeGhostRevenge);
        k.entityKilled = &Quest::killedRevengeTarget;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRevenge);
        k.entityKilled = &Quest::killedRevengeTarget;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDeadlyPoison);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedDeadlyPoison;
    }

    {
        QuestServerKind& k = table.add(QuestTypePetrify);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedPetrify;
    }

    {
        table.add(QuestTypePlague);
    }

    {
        QuestServerKind& k = table.add(QuestTypeIllness);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedIllness;
    }

    {
        table.add(QuestTypeNewNpc);
    }

    {
        QuestServerKind& k = table.add(QuestTypeWanderingVendor);
        k.failsWhenNpc1Dies = true;
    }
}
