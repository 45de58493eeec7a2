// Spawning by level block: which blocks of each level the spawn system has
// filled, the sweep around a position, single blocks and quest monsters in
// a random unspawned block; the level record's save form.
#include <algorithm>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

SpawnSystem* gSpawnSystem = nullptr;

void setSpawnSystem(SpawnSystem* system)
{
    gSpawnSystem = system;
}

namespace {

const int playStream = 0;
// The least a respawn entry (a position's three values and a time) takes:
// four words, or in bit mode four values in their 17-bit short form.
uint32_t minRespawnEntryBits(const PackedData& data)
{
    return data.bitMode ? 4 * 17 : 4 * 32;
}

int blocksPerLevel()
{
    return gGameRules ? gGameRules->blocksPerLevel : 0;
}

bool testBit(const BitArray& bits, int index)
{
    return index >= 0 && index < static_cast<int>(bits.size()) && bits[index];
}

} // namespace

// ---- The level record's blocks ----

void GameLevelData::initBlockSets()
{
    const size_t count = static_cast<size_t>(std::max(0, blocksPerLevel()));
    spawnedBlocks.resize(count, false);
    everSpawnedBlocks.resize(count, false);
    markedBlocks.resize(count, false);
    blockSetsReady = true;
}

bool GameLevelData::isBlockSpawned(int block)
{
    if (!blockSetsReady)
        initBlockSets();
    return testBit(spawnedBlocks, block);
}

bool GameLevelData::isBlockEverSpawned(int block)
{
    if (!blockSetsReady)
        initBlockSets();
    return testBit(everSpawnedBlocks, block);
}

bool GameLevelData::isBlockMarked(int block)
{
    if (!blockSetsReady)
        initBlockSets();
    return testBit(markedBlocks, block);
}

void GameLevelData::markBlock(int block)
{
    if (!blockSetsReady)
        initBlockSets();
    if (block >= 0 && block < static_cast<int>(markedBlocks.size()))
        markedBlocks[block] = true;
}

void GameLevelData::markBlockSpawned(int block, const Time& now)
{
    if (!isBlockSpawned(block) && block >= 0 && block < static_cast<int>(spawnedBlocks.size())) {
        spawnedBlocks[block] = true;
        everSpawnedBlocks[block] = true;
        ++spawnedBlockCount;
    }
    lastSpawnTime = now;
}

void GameLevelData::write(PackedData& data) const
{
    data.writeBitArray(spawnedBlocks);
    data.writeInt(spawnedBlockCount, 32);
    data.writeBool(levelCleared);
    data.writeBitArray(markedBlocks);
    data.writeBitArray(everSpawnedBlocks);
    data.writeInt(static_cast<int>(respawnList.size()), 32);
    for (const MonsterSpawnData& respawn : respawnList) {
        writePosition(data, respawn.position, true, true);
        data.writeFloat(respawn.respawnTimer.getTimeLeft());
    }
}

bool GameLevelData::read(PackedData& data)
{
    initBlockSets();
    // The saved sets keep this world's size: surplus bits are dropped,
    // missing ones stay clear.
    data.readBitArray(spawnedBlocks, false);
    // The count answers for the set it was saved with; kept within this one.
    spawnedBlockCount = std::max(0, std::min(data.readInt(32), static_cast<int>(spawnedBlocks.size())));
    levelCleared = data.readBool();
    data.readBitArray(markedBlocks, false);
    data.readBitArray(everSpawnedBlocks, false);
    const int count = data.readInt(32);
    // A count the data left cannot hold is refused before any entry is made.
    if (data.hasFailed() || count < 0 ||
        static_cast<uint64_t>(count) * minRespawnEntryBits(data) > data.getRemainingBits())
        return false;
    const int levels = gWorld ? gWorld->getNumLevels() : 0;
    LinkedList<MonsterSpawnData> entries;
    for (int i = 0; i < count; ++i) {
        MonsterSpawnData respawn;
        respawn.position = readPosition(data);
        const float timeLeft = data.readFloat();
        if (data.hasFailed())
            return false;
        // A respawn is made on a level of this world after a real time; any
        // other value is damage.
        if (respawn.position.level < 0 || (gWorld && respawn.position.level >= levels) ||
            !std::isfinite(timeLeft) || !std::isfinite(respawn.position.x) || !std::isfinite(respawn.position.y)) {
            data.markFailed();
            return false;
        }
        respawn.respawnTimer.setManaged();
        respawn.respawnTimer.start(timeLeft);
        entries.push_back(respawn);
    }
    respawnList.splice(respawnList.end(), entries);
    return true;
}

// ---- Spawning ----

void LevelState::markLevelBlock(int level, int block)
{
    if (level >= 0 && level < static_cast<int>(levelData.size()))
        levelData[level].markBlock(block);
}

void Game::spawnBlock(int level, int block, bool forced)
{
    if (level < 0 || level >= static_cast<int>(levelState.levelData.size()) || block < 0 ||
        block >= blocksPerLevel())
        return;
    GameLevelData& record = levelState.levelData[level];
    if (record.isBlockSpawned(block))
        return;
    if (gSpawnSystem && gSpawnSystem->spawnBlock(level, block, forced, record.isBlockEverSpawned(block)))
        record.markBlockSpawned(block, clock.getGameTime());
}

void Game::spawnAround(const Position& position, bool nearOnly)
{
    if (!gWorld)
        return;
    const int steps = nearOnly ? 1 : settings.spawnSteps;
    const float distance = settings.spawnStepDistance;
    for (int y = -steps; y <= steps; ++y) {
        for (int x = -steps; x <= steps; ++x) {
            Position point = position + Vector2(static_cast<float>(x) * distance, static_cast<float>(y) * distance);
            point.normalize();
            int level = -1, block = -1;
            gWorld->getGridCell(point, level, block);
            spawnBlock(level, block, false);
        }
    }
}

Entity* Game::spawnQuestMonster(MonsterType* type, int level, int& block, int optionA, int optionB, int optionC)
{
    if (level < 0 || !gWorld)
        return nullptr;
    if (block == -1 && level < static_cast<int>(levelState.levelData.size())) {
        GameLevelData& record = levelState.levelData[level];
        Array<int> open;
        for (int j = 0; j < blocksPerLevel(); ++j)
            if (!record.isBlockSpawned(j) && gSpawnSystem && gSpawnSystem->isBlockCentreSpawnable(level, j))
                open.push_back(j);
        if (!open.empty())
            block = open[randomInt(static_cast<int>(open.size()), playStream)];
    }
    Position position;
    if (block == -1) {
        position = gWorld->getRandomLevelPosition(level);
    } else {
        int column = 0, row = 0;
        World::splitBlockIndex(block, column, row);
        position = gWorld->getRandomPositionInBlock(level, column, row);
    }
    return gSpawnSystem ? gSpawnSystem->spawnMonster(position, type, optionA, optionB, optionC) : nullptr;
}
