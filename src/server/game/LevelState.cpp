// The per-level records of the world (LevelState.h).
#include "server/game/LevelState.h"

#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/CovenantRegistry.h"
#include "shared/World.h"

namespace {

const int playStream = 0;

// Without a registry the count is 0, so isJumpGateOwner answers false for every index however the
// bits stand.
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

// Counts the set bits among 0 to 30; mask 0b1011 gives 3. setJumpGateOwner grows the array on
// demand, so a level of the world may still lie past its end and then has no owners.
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
    // The shift below needs an index of 0 to 30, and a bit whose covenant the registry does not
    // hold is not reported as an owner.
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
    // Levels between the old end and this one start with an empty mask.
    if (level >= static_cast<int>(jumpGateOwners.size()))
        jumpGateOwners.resize(level + 1, 0);
    if (owner)
        jumpGateOwners[level] |= 1 << covenantIndex;
    else
        jumpGateOwners[level] &= ~(1 << covenantIndex);
}

// The cursor holds the last level handed out, -1 before the first. With firstSecretLevel 40 and
// numSecretLevels 3 the calls give 40, 41, 42 and then null; the cursor stays at 42, so later
// calls give null too.
Level* LevelState::getNextSecretLevel()
{
    if (!gWorld)
        return nullptr;
    const int next = secretLevelCursor < 0 ? gWorld->firstSecretLevel : secretLevelCursor + 1;
    if (next >= gWorld->firstSecretLevel + gWorld->numSecretLevels)
        return nullptr;
    secretLevelCursor = next;
    return gWorld->getLevel(next);
}

Position LevelState::getFarEdgePosition()
{
    if (!gWorld || !gGameRules)
        return Position();
    const Position& centre = gWorld->townCenterPosition;
    const float tile = gGameRules->tileSize;
    const float width = static_cast<float>(gGameRules->levelTileWidth) * tile;
    const float height = static_cast<float>(gGameRules->levelTileHeight) * tile;
    // The edge on the other side from the centre, one tile in: with width 200 and tile 2, a centre
    // at x 60 gives 198 and one at x 150 gives 2.
    const float edgeX = width / 2 > centre.x ? width - tile : tile;
    const float edgeY = height / 2 > centre.y ? height - tile : tile;
    // The axis with the longer way to its edge is fixed and the other is random. For a 200 by 200
    // level with the centre at (60, 90) both edges are 198, the distances are 138 and 108, so x
    // becomes 198 and y is drawn.
    float x = 0.0f, y = 0.0f;
    // Both draws happen, the fixed coordinate's too, so the stream advances
    // the same way on every path.
    if (std::fabs(centre.y - edgeY) > std::fabs(centre.x - edgeX)) {
        x = randomRange(tile, width - tile, playStream);
        y = randomRange(edgeY, edgeY, playStream);
    } else {
        x = randomRange(edgeX, edgeX, playStream);
        y = randomRange(tile, height - tile, playStream);
    }
    return Position(centre.level, Vector2(x, y));
}
