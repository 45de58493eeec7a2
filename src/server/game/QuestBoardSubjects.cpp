// The board's questions about a quest's subject: which quest of a kind holds
// an entity, and whether an entity is free to become a quest's subject.
#include "server/game/QuestBoard.h"

#include "server/entities/Entity.h"
#include "server/quests/Quest.h"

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
