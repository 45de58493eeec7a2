// The per-level records of the world (LevelState.h).
#include "server/game/LevelState.h"

bool LevelState::isLevelActivated(int level) const
{
    for (int active : activatedLevels)
        if (active == level)
            return true;
    return false;
}

GameLevelData* LevelState::getLevelData(int level)
{
    return level >= 0 && level < static_cast<int>(levelData.size()) ? &levelData[level] : nullptr;
}

bool LevelState::isLevelCleared(int level) const
{
    return level >= 0 && level < static_cast<int>(levelData.size()) && levelData[level].levelCleared;
}

void LevelState::setLevelCleared(int level, bool value)
{
    if (level >= 0 && level < static_cast<int>(levelData.size()))
        levelData[level].levelCleared = value;
}

unsigned LevelState::getLevelCovenantMask(int level) const
{
    return level >= 0 && level < static_cast<int>(levelCovenantMasks.size()) ? levelCovenantMasks[level] : 0u;
}
