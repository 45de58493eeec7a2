/*
 * Fills an actor's enemy list, leaving out null, the actor itself and entities already listed, and
 * searches it for players.
 */
#include "server/game/Actor.h"

#include "server/game/Player.h"

void Actor::addEnemy(Entity* enemy)
{
    if (!enemy || enemy == this)
        return;
    for (const SafePtr<Entity>& known : enemies)
        if (known.get() == enemy)
            return;
    enemies.push_back(SafePtr<Entity>(enemy));
}

bool Actor::hasPlayerEnemy() const
{
    // An empty pointer fails the cast and is passed over.
    for (const SafePtr<Entity>& enemy : enemies)
        if (dynamic_cast<const Player*>(enemy.get()))
            return true;
    return false;
}
