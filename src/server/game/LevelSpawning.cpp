// Spawning by level block: which blocks of each level the spawn system has
// filled, the sweep around a position, single blocks and quest monsters in
// a random unspawned block; the level record's save form and size, the
// level-cleared test, and the ambient objects flying through a player's
// surroundings.
#include "server/game/LevelSpawning.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Projectile.h"
#include "server/game/EntityTable.h"
#include "server/game/GameClock.h"
#include "server/game/GameSettings.h"
#include "server/game/LevelState.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

SpawnSystem* gSpawnSystem = nullptr;

void setSpawnSystem(SpawnSystem* system)
{
    gSpawnSystem = system;
}

namespace {

const int playStream = 0;
const float ambientAimDistance = 1000.0f;
const float ambientScatter = 100.0f;
const float ambientSpacingRadii = 5.0f;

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

// Fires one ambient object from the player at aim, places it at start and
// varies its scale; null when none was made.
Entity* fireAmbientObject(Player& player, const AmbientObjectRoll& roll, int monsterLevel,
                          const Position& start, const Position& aim)
{
    Projectile* object =
        player.fireProjectile(roll.name, Damage(roll.damage, roll.damage, DamageTypePhysical), false, false, &player,
                              nullptr, aim, nullptr, monsterLevel, 0.0f, Damage(), nullptr, nullptr, 0.0f, false,
                              false, nullptr, 1.0f);
    if (!object)
        return nullptr;
    object->setPosition(start);
    object->setScale(randomVariance(object->getScale(), roll.scalePercent / 100.0f));
    return object;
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

void LevelSpawning::spawnBlock(int level, int block, bool forced)
{
    if (level < 0 || level >= static_cast<int>(links.levels.levelData.size()) || block < 0 ||
        block >= blocksPerLevel())
        return;
    GameLevelData& record = links.levels.levelData[level];
    if (record.isBlockSpawned(block))
        return;
    if (gSpawnSystem && gSpawnSystem->spawnBlock(level, block, forced, record.isBlockEverSpawned(block)))
        record.markBlockSpawned(block, links.clock.getGameTime());
}

void LevelSpawning::spawnAround(const Position& position, bool nearOnly)
{
    if (!gWorld)
        return;
    const int steps = nearOnly ? 1 : links.settings.spawnSteps;
    const float distance = links.settings.spawnStepDistance;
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

Entity* LevelSpawning::spawnQuestMonster(MonsterType* type, int level, int& block, int optionA, int optionB, int optionC)
{
    if (level < 0 || !gWorld)
        return nullptr;
    if (block == -1 && level < static_cast<int>(links.levels.levelData.size())) {
        GameLevelData& record = links.levels.levelData[level];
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

// ---- Level records ----

void LevelSpawning::resizeLevelData()
{
    const int count = gWorld ? gWorld->getNumLevels() : 0;
    links.levels.levelData.resize(count);
    links.entities.resizeLevels(count);
    links.levels.bonusChestOpened.resize(count, false);
    links.levels.bonusChestPlaced.resize(count, false);
    links.levels.jumpGateOwners.resize(count, 0);
}

bool LevelSpawning::isLevelClearOfMonsters(int level) const
{
    if (level <= 0 || level >= static_cast<int>(links.levels.levelData.size()))
        return false;
    for (Quest* quest : links.quests.quests)
        if (quest && quest->isInLevel(level))
            return false;
    // A cell that has not spawned yet holds the level only when it would
    // spawn: inside the level's layout, holding a block, reached from the
    // rest. Empty corners and cut-off blocks never spawn.
    // Of a level not laid out every cell still counts.
    const bool laidOut = gWorld && gWorld->isLevelLoaded(level);
    const GameLevelData& data = links.levels.levelData[level];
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
    for (const GameEntityData& slot : links.entities.getSlots()) {
        const auto* actor = dynamic_cast<const Actor*>(slot.entity);
        if (actor && actor->getPosition().level == level && actor->isAlive() && !actor->isInanimate() &&
            !actor->isNpc() && actor->countsForLevelClear())
            return false;
    }
    return true;
}

// ---- Ambient objects ----

void LevelSpawning::spawnAmbientObjects()
{
    Player* player = links.players.getRandomPlayer();
    if (!player || !gWorld)
        return;
    const int levelIndex = player->getPosition().level;
    Level* level = gWorld->getLevel(levelIndex);
    if (!level || !level->area)
        return;
    const bool townFirst = gGameRules && gGameRules->townIsFirstLevel;
    const float multiplier = levelIndex != 0 && townFirst
                                 ? 1.0f
                                 : links.world.getModifiedValue(ModifiedNumberAmbientObjectChance, levelIndex, 1.0f);
    const int monsterLevel = links.world.getMonsterLevel(levelIndex);
    AmbientObjectRoll roll;
    level->area->rollAmbientObject(multiplier, monsterLevel, links.ambientWorld, levelIndex, roll);
    if (roll.name.empty())
        return;
    // Not through a bound gate's surroundings.
    const Position gate = links.world.getMainGatePosition(levelIndex);
    if (gate.level != -1 && roll.maxDistance > player->getPosition().getDistanceTo(gate) &&
        links.players.isPlayerBoundToLevel(levelIndex))
        return;

    const Position& centre = player->getPosition();
    const float distance = randomRange(roll.minDistance, roll.maxDistance, playStream);
    Position start = centre + randomUnitVector2(playStream) * distance;
    Vector2 toPlayer = centre - start;
    toPlayer.normalize();
    Position aim = start + toPlayer * ambientAimDistance;
    start += randomUnitVector2(playStream) * ambientScatter;
    aim += randomUnitVector2(playStream) * ambientScatter;

    Entity* last = fireAmbientObject(*player, roll, monsterLevel, start, aim);
    if (!last)
        return;
    for (int i = 1; i < roll.count; ++i) {
        const Vector2 offset = randomUnitVector2(playStream) * (last->getRadius() * ambientSpacingRadii);
        if (Entity* next = fireAmbientObject(*player, roll, monsterLevel, start + offset, aim + offset))
            last = next;
    }
}
