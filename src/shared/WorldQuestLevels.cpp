// Where a quest takes place: the same monster level and fraction pick the
// same level on server and clients, so nothing about it is sent.
#include <cmath>

#include "shared/World.h"

Level* World::findLevelForQuest(int monsterLevel, float fraction, bool aboveGroundOnly, int sourceLevel,
                                int maxSteps)
{
    Array<Level*> candidates;
    Array<Level*> exact;
    // Secret levels come last and are never quest places.
    const int usable = numLevels - numSecretLevels;
    for (int i = 0; i < usable; ++i) {
        Level* level = getLevel(i);
        if (!level || level->isSecretLevel() || (aboveGroundOnly && level->isDungeon))
            continue;
        if (monsterLevel < level->getMinMonsterLevel() || monsterLevel > level->getMaxMonsterLevel())
            continue;
        if (sourceLevel >= 0 && maxSteps > 0) {
            const int steps = getJumpDistance(sourceLevel, i);
            if (steps >= 100 || steps > maxSteps)
                continue;
        }
        candidates.push_back(level);
        if (level->monsterLevel == monsterLevel)
            exact.push_back(level);
    }
    const Array<Level*>& pool = exact.empty() ? candidates : exact;
    if (pool.empty())
        return nullptr;
    const int n = static_cast<int>(pool.size());
    int pick = static_cast<int>(std::floor(n * fraction));
    pick = pick < 0 ? 0 : (pick > n - 1 ? n - 1 : pick);
    return pool[pick];
}
