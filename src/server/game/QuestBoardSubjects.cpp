// The board's questions about a quest's subject: which quest of a kind holds
// an entity, whether an entity is free to become a quest's subject, and the
// monster types that suit a quest kind.
#include "server/game/QuestBoard.h"

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/entities/Entity.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"

Quest* QuestBoard::findQuestOfTypeFor(const Entity* entity, QuestType type, int flag) const
{
    for (Quest* quest : quests)
        if (quest && quest->type == type && quest->isSubject(entity, flag))
            return quest;
    return nullptr;
}

bool QuestBoard::isFreeForQuest(const Entity* entity) const
{
    return entity && !entity->isDead() && !findQuestOfTypeFor(entity, QuestTypeKidnapping, 0) &&
           !findQuestOfTypeFor(entity, QuestTypePetrify, 0);
}

void QuestBoard::collectQuestMonsterTypes(QuestType kind, int minLevel, int maxLevel, Array<MonsterType*>& out) const
{
    out.clear();
    const int filter = questServerKind(kind).targetKindFilter;
    if (!filter)
        return;
    if (!gGameRules)
        return;
    Array<MonsterType*> found;
    gGameRules->collectMonsterTypes(filter, found, minLevel, maxLevel);
    for (MonsterType* type : found) {
        bool taken = false;
        if (type->isUnique() || type->isLegend())
            for (const Quest* quest : quests)
                if (quest && quest->valid && quest->targetMonsterType == type)
                    taken = true;
        if (!taken)
            out.push_back(type);
    }
}
