// Level population: one block of a level is filled when the world activates
// it: the objects its layout places on its tiles, then either a special
// room or the random monsters, chests, traps and objects of the level's
// area. Every draw is on stream 0.
#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "core/Direction.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/EntityWorld.h"
#include "server/game/LevelState.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// A respawn pass takes back at once what must not come again.
bool removedOnRespawn(Entity* entity, bool respawn)
{
    if (!entity || !respawn || entity->canRespawn())
        return false;
    gEntityWorld->removeEntity(entity, true);
    return true;
}

// A chest for a covenant that no surviving covenant is.
bool isForMissingCovenant(const Entity* chest)
{
    const DatabaseEntry* definition = chest->getDatabaseEntry();
    const String covenant = definition ? definition->getString("Covenant") : String();
    return !covenant.empty() && !covenantRegistry()->findCovenantByDefinitionName(covenant);
}

} // namespace

bool SpawnSystem::populateBlock(int levelIndex, int cellIndex, bool forceMonsters, bool respawn)
{
    // 1. Only while someone plays, and only inside the level.
    if (!gEntityWorld || !gameLevels() || !covenantRegistry() || !gWorld || !gGameRules || !gEntityWorld->hasPlayers())
        return false;
    int column = 0, row = 0;
    World::splitBlockIndex(cellIndex, column, row);
    Level* level = gWorld->getLevel(levelIndex);
    if (!level || cellIndex < 0 || cellIndex >= gGameRules->blocksPerLevel)
        return false;
    // 2. Empty blocks are done; an unloaded layout is tried again later.
    if (gWorld->isBlockSlotEmpty(levelIndex, column, row))
        return true;
    if (!gWorld->isLevelLoaded(levelIndex))
        return false;
    if (!gWorld->isBlockSlotConnected(levelIndex, column, row))
        return true;
    // 3. The counts, in their order.
    const int monsters = gWorld->getNumMonstersInBlock(
        levelIndex, cellIndex, forceMonsters, gEntityWorld->getModifiedValue(ModifiedNumberMonsters, levelIndex, 1.0f));
    const int chests =
        gWorld->getNumChestsInBlock(levelIndex, cellIndex, gEntityWorld->getModifiedValue(ModifiedNumberChests, levelIndex, 1.0f));
    const int traps =
        gWorld->getNumTrapsInBlock(levelIndex, gEntityWorld->getModifiedValue(ModifiedNumberGroundTraps, levelIndex, 1.0f));
    const int objects =
        gWorld->getNumObjectsInBlock(levelIndex, gEntityWorld->getModifiedValue(ModifiedNumberObjects, levelIndex, 1.0f));
    // 4. A special room.
    const int monsterLevel = gWorld->getLevelMonsterLevel(levelIndex);
    DatabaseEntry* room =
        gWorld->getBlockSlotFlag(levelIndex, cellIndex) ? pickSpecialRoomEntry(monsterLevel) : nullptr;
    // 5. The objects on the block's tiles.
    const Position corner = getBlockCorner(levelIndex, cellIndex);
    const int tilesAcross = gGameRules->blockTileWidth;
    const int tilesDown = gGameRules->blockTileHeight;
    for (int i = 0; i < tilesAcross; ++i) {
        for (int j = 0; j < tilesDown; ++j) {
            const int tileX = column * tilesAcross + i;
            const int tileY = row * tilesDown + j;
            ResourceHandle model;
            int facing = 0;
            if (level->getTileObject(tileX, tileY, model, facing) < 0 || model.isEmpty() || !gResourceSystem)
                continue;
            const String name = gResourceSystem->getResourceName(model);
            if (name.empty())
                continue;
            Entity* made = spawnObjectAtTile(levelIndex, tileX, tileY, name, getDirectionAngle(facing), String(),
                                             false, false);
            if (removedOnRespawn(made, respawn))
                continue;
            if (auto* door = dynamic_cast<Door*>(made))
                if (room)
                    door->setSpecialRoom(room);
        }
    }
    // 6. A special room is all the block holds.
    if (room) {
        spawnEntrySpawns(room, corner, monsterLevel);
        gameLevels()->markLevelBlock(levelIndex, cellIndex);
        return true;
    }
    // 7. The random contents, away from the start, gates and planets.
    const float width = static_cast<float>(tilesAcross) * gGameRules->tileSize;
    const float height = static_cast<float>(tilesDown) * gGameRules->tileSize;
    if (!canSpawnAt(corner + Vector2(width * 0.5f, height * 0.5f)))
        return true;
    for (int k = 0; k < monsters; ++k) {
        Entity* made = spawnRandomMonster(getRandomPositionInBlock(corner, false), MonsterRarityNormal,
                                          MonsterRarityBoss);
        if (made && !removedOnRespawn(made, respawn))
            spawnAdditionalObjects(made);
    }
    for (int k = 0; k < chests; ++k) {
        Entity* made = spawnChest(getRandomPositionInBlock(corner, false));
        if (!made)
            continue;
        if ((respawn && !made->canRespawn()) || isForMissingCovenant(made)) {
            gEntityWorld->removeEntity(made, true);
            continue;
        }
        spawnAdditionalObjects(made);
    }
    for (int k = 0; k < traps; ++k) {
        Entity* made = spawnTrap(getRandomPositionInBlock(corner, false), -1);
        if (made && !removedOnRespawn(made, respawn))
            spawnAdditionalObjects(made);
    }
    for (int k = 0; k < objects; ++k) {
        Entity* made = spawnLevelObject(getRandomPositionInBlock(corner, false));
        if (made && !removedOnRespawn(made, respawn))
            spawnAdditionalObjects(made);
    }
    return true;
}

void SpawnSystem::spawnSpecialRoom(DatabaseEntry* room, const Position& corner, int monsterLevel)
{
    spawnEntrySpawns(room, corner, monsterLevel);
}
