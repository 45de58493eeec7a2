/*
 * Resets a quest's look-up fields, tests an entity against its subject and ignores NPC removals
 * and kills.
 */
#include "server/game/Quest.h"

#include "server/entities/Entity.h"

void Quest::clear()
{
    levelIndex = -1;
    type = 0;
    valid = false;
    open = false;
    targetObject = nullptr;
    giver = nullptr;
    townDefenseReward.clear();
}

bool Quest::isSubject(const Entity* entity, int) const
{
    // A null entity would otherwise match an unset subject.
    return entity && subject.get() == entity;
}

void Quest::onNpcRemoved(Entity*, int) {}
void Quest::onActorKilled(Entity*, Entity*) {}
