// The per-level records of the world (LevelState.h).
#include "server/game/LevelState.h"

#include "server/covenants/CovenantRegistry.h"
#include "shared/World.h"

namespace {

int countCovenants()
{
    const CovenantRegistry* registry = covenantRegistry();
    return registry ? static_cast<int>(registry->size()) : 0;
}

} // namespace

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

int LevelState::countJumpGateOwners(int level) const
{
    if (level < 0 || level >= static_cast<int>(jumpGateOwners.size()))
        return 0;
    int count = 0;
    for (int bit = 0; bit < MaxMaskedCovenants; ++bit)
        if (jumpGateOwners[level] & (1 << bit))
            ++count;
    return count;
}

bool LevelState::isJumpGateOwner(int covenantIndex, int level) const
{
    if (level < 0 || level >= static_cast<int>(jumpGateOwners.size()))
        return false;
    if (covenantIndex < 0 || covenantIndex >= MaxMaskedCovenants || covenantIndex >= countCovenants())
        return false;
    return (jumpGateOwners[level] & (1 << covenantIndex)) != 0;
}

void LevelState::setJumpGateOwner(int covenantIndex, int level, bool owner)
{
    if (covenantIndex < 0 || covenantIndex >= MaxMaskedCovenants || level < 0)
        return;
    if (gWorld && level >= gWorld->getNumLevels())
        return;
    if (level >= static_cast<int>(jumpGateOwners.size()))
        jumpGateOwners.resize(level + 1, 0);
    if (owner)
        jumpGateOwners[level] |= 1 << covenantIndex;
    else
        jumpGateOwners[level] &= ~(1 << covenantIndex);
}
