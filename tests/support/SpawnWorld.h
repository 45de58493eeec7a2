#pragma once
// A server test world with a spawn system installed, and its levels laid
// out, for the tests and benchmarks that fill levels or roll items.
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "ServerTestWorld.h"

namespace spawnworld {

// The world made from the pack, the spawn system installed with its
// settings loaded; false when either fails (the system stays installed).
inline bool make(ServerTestWorld& world, const String& pack, SpawnSystem& spawns)
{
    if (!world.make(pack))
        return false;
    setSpawnSystem(&spawns);
    spawns.loadSettings();
    return spawns.isLoaded();
}

// The world goes before the spawn system its entities may still reach.
inline void unmake(ServerTestWorld& world)
{
    world.reset();
    setSpawnSystem(nullptr);
}

inline void prepareLevel(Level& level)
{
    level.acquire(0);
    level.prepare();
}

// The first level of the area, laid out; -1 when the world has none.
inline int layOutLevelOf(const String& area)
{
    for (int i = 0; i < gWorld->getNumLevels(); ++i) {
        Level* level = gWorld->getLevel(i);
        if (level && gWorld->getLevelAreaName(i) == String("$$") + area + "$$") {
            prepareLevel(*level);
            return level->isLaidOut() ? i : -1;
        }
    }
    return -1;
}

} // namespace spawnworld
