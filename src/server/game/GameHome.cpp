// Covenant home positions and the two level-cleared questions.
#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Entity.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

Position Game::chooseHomePosition(bool notFirst, Covenant* covenant)
{
    const bool galaxy = gWorld && gWorld->galaxyWidth > 0.0f;
    if (!notFirst && galaxy) {
        if (Level* town = gWorld->getLevel(0))
            if (Entity* planet = findBestHomePlanet(town->galaxyPosition, covenant))
                return planet->getPosition();
    }
    if (worldState.remainingStartCount <= 0) {
        worldState.remainingStartPositions = settings.covenantStartPositions;
        worldState.remainingStartCount = static_cast<int>(worldState.remainingStartPositions.size());
    }
    // Nothing to draw from: no start positions were given.
    if (worldState.remainingStartCount <= 0)
        return Position();
    const int i = randomInt(worldState.remainingStartCount, 0);
    const Vector2 drawn = worldState.remainingStartPositions[i];
    std::swap(worldState.remainingStartPositions[i],
              worldState.remainingStartPositions[worldState.remainingStartCount - 1]);
    --worldState.remainingStartCount;
    if (galaxy) {
        Entity* planet = findBestHomePlanet(drawn, covenant);
        return planet ? planet->getPosition() : Position();
    }
    return Position(0, drawn);
}

// In the system nearest to the point that has a free planet (systems
// without one, such as stations below a system, are passed over), the
// unowned planet where the most people of the covenant could live; null
// when no system has one.
Entity* Game::findBestHomePlanet(const Vector2& galaxyPosition, Covenant* covenant)
{
    if (!gWorld)
        return nullptr;
    Actor* best = nullptr;
    float bestDistance = 0.0f;
    Array<Actor*> planets;
    for (int index = 0; index < gWorld->getNumLevels(); ++index) {
        const Level* system = gWorld->getLevel(index);
        if (!system || system->isSecretLevel())
            continue;
        const float distance = (system->galaxyPosition - galaxyPosition).length();
        if (best && distance >= bestDistance)
            continue;
        planets.clear();
        getPlanetsOnLevel(index, false, planets);
        Actor* found = nullptr;
        float foundPopulation = 0.0f;
        for (Actor* planet : planets) {
            if (planet->getCovenantIndex() != -1)
                continue;
            const float population = planet->getMaxPopulation(covenant);
            if (population > foundPopulation) {
                found = planet;
                foundPopulation = population;
            }
        }
        if (found) {
            best = found;
            bestDistance = distance;
        }
    }
    return best;
}

void Game::resizeLevelData()
{
    const int count = gWorld ? gWorld->getNumLevels() : 0;
    levelState.levelData.resize(count);
    entityTable.resizeLevels(count);
    levelState.bonusChestOpened.resize(count, false);
    levelState.bonusChestPlaced.resize(count, false);
    levelState.jumpGateOwners.resize(count, 0);
}

bool Game::isLevelClearOfMonsters(int level) const
{
    if (level <= 0 || level >= static_cast<int>(levelState.levelData.size()))
        return false;
    for (Quest* quest : questBoard.quests)
        if (quest && quest->isInLevel(level))
            return false;
    // A cell that has not spawned yet holds the level only when it would
    // spawn: inside the level's layout, holding a block, reached from the
    // rest. Empty corners and cut-off blocks never spawn.
    // Of a level not laid out every cell still counts.
    const bool laidOut = gWorld && gWorld->isLevelLoaded(level);
    const GameLevelData& data = levelState.levelData[level];
    if (!data.blockSetsReady)
        return false;
    for (int cell = 0; cell < static_cast<int>(data.spawnedBlocks.size()); ++cell) {
        if (data.spawnedBlocks[cell])
            continue;
        if (!laidOut)
            return false;
        int column = 0;
        int row = 0;
        World::splitBlockIndex(cell, column, row);
        if (gWorld->isBlockSlotUsable(level, column, row) && !gWorld->isBlockSlotEmpty(level, column, row) &&
            gWorld->isBlockSlotConnected(level, column, row))
            return false;
    }
    // Only monsters hold a level: not the players on it, nor what they summoned.
    for (const GameEntityData& slot : entityTable.getSlots()) {
        const auto* actor = dynamic_cast<const Actor*>(slot.entity);
        if (actor && actor->getPosition().level == level && actor->isAlive() && !actor->isInanimate() &&
            !actor->isNpc() && actor->countsForLevelClear())
            return false;
    }
    return true;
}

bool Game::isTownDefenseRewardTaken(const Quest* quest) const
{
    if (!quest || quest->townDefenseReward.empty() || !gDatabase)
        return false;
    DatabaseEntry* reward = gDatabase->findEntry(quest->townDefenseReward);
    if (!reward)
        return false;
    for (Quest* other : questBoard.quests)
        if (other && other != quest && other->townDefenseReward.compareNoCase(quest->townDefenseReward) == 0)
            return true;
    for (const GameEntityData& slot : entityTable.getSlots())
        if (slot.entity && slot.entity->getPosition().level == 0 && slot.entity->getDatabaseEntry() == reward)
            return true;
    return false;
}
