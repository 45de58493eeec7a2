/*
 * Looks up the player's level in gWorld, null without either.
 */
#include "render/RenderHooks.h"

#include "shared/Level.h"
#include "shared/World.h"

Level* RenderHooks::getCurrentLevel()
{
    const int index = getPlayerPosition().level;
    return gWorld && index >= 0 ? gWorld->getLevel(index) : nullptr;
}
