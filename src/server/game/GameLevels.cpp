// Small services of the world: the per-level records' size and the
// level-cleared test, secret levels handed out in order, places for
// arrivals, a player's home, the checks of a trade, the economic score,
// influence moved by quests and rumours, NPC food, money found, and the end
// of the tutorial.
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
const float homeSearchRings = 5;

// Money in the entity's statistics, added without passing the int range
// and capped at max (a negative max caps nothing).
void addMoney(Entity& entity, int amount, int max)
{
    int64_t sum = static_cast<int64_t>(entity.getStat(StatMoney)) + amount;
    if (max >= 0 && sum > max)
        sum = max;
    sum = std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, sum));
    entity.setStat(StatMoney, static_cast<int>(sum));
}

} // namespace

Level* Game::getNextSecretLevel()
{
    if (!gWorld)
        return nullptr;
    const int next =
        levelState.secretLevelCursor < 0 ? gWorld->firstSecretLevel : levelState.secretLevelCursor + 1;
    if (next >= gWorld->firstSecretLevel + gWorld->numSecretLevels)
        return nullptr;
    levelState.secretLevelCursor = next;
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
    const float edgeX = width / 2 > centre.x ? width - tile : tile;
    const float edgeY = height / 2 > centre.y ? height - tile : tile;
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

Position Game::getPlayerHomePosition(const Player* player)
{
    if (!player)
        return Position();
    Covenant* covenant = player->getCovenant();
    if (!covenant || !covenant->playerControlled)
        return gWorld ? gWorld->playerGatePosition : Position();
    // The covenant's home object is its home planet until covenants exist.
    Entity* home = covenant->getHomePlanet();
    if (!home)
        return Position();
    Position free;
    if (entityTable.findOpenPosition(home->getPosition(), static_cast<int>(homeSearchRings), free,
                                     const_cast<Player*>(player), false, false, false, 0))
        return free;
    return home->getPosition();
}

namespace {

// The two sums a trade comparison weighs; false for missing parties or a
// bad index.
bool tradeSums(const Array<TradeItem>& items, const Covenant* a, const Covenant* b, int k, float& sumA,
               float& sumB)
{
    if (!a || !b || k < 0 || k >= static_cast<int>(items.size()))
        return false;
    sumA = sumB = 0.0f;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i == k)
            continue;
        sumA += a->getTradeItemValue(items[i], b, 0);
        sumB += b->getTradeItemValue(items[i], a, 1);
    }
    return true;
}

} // namespace

bool Game::isTradeValueHigherWithout(const Array<TradeItem>& items, const Covenant* a, const Covenant* b,
                                     int k) const
{
    float sumA = 0.0f, sumB = 0.0f;
    return tradeSums(items, a, b, k, sumA, sumB) && sumA > sumB;
}

bool Game::isTradeValueLowerWithout(const Array<TradeItem>& items, const Covenant* a, const Covenant* b,
                                    int k) const
{
    float sumA = 0.0f, sumB = 0.0f;
    return tradeSums(items, a, b, k, sumA, sumB) && sumA < sumB;
}

bool Game::isOnlyGoods(const Array<TradeItem>& items) const
{
    for (const TradeItem& item : items)
        if (item.kind != TradeGold && item.kind != TradeInventoryItem)
            return false;
    return true;
}

bool Game::canSidesPay(const Array<TradeItem>& items, const Entity* first, const Entity* second) const
{
    int64_t crystals[2] = {0, 0};
    std::set<std::pair<int, int>> places[2];
    for (const TradeItem& item : items) {
        const int side = item.side == 0 ? 0 : 1;
        const Entity* giver = side == 0 ? first : second;
        if (item.kind == TradeGold) {
            // A negative amount would move money the other way, unchecked.
            if (item.value < 0)
                return false;
            // What one giver hands over in several items is paid from one purse.
            crystals[side] += item.value;
            if (!giver || giver->getStat(StatMoney) < crystals[side])
                return false;
        } else if (item.kind == TradeInventoryItem) {
            const int group = item.value & 0xffff;
            const int slot = static_cast<int>(static_cast<uint32_t>(item.value) >> 16);
            if (!giver || !giver->getItem(group, slot) || !places[side].insert({group, slot}).second)
                return false;
        }
    }
    return true;
}

bool Game::isEconomicLoss() const
{
    if (!gGameRules || !gGameRules->loseConditionEconomicPoints)
        return false;
    const int level = gWorld ? gWorld->getMinMonsterLevel() : 0;
    float cloneCost = gGameRules->cloneCostBase;
    if (level + 1 > 0)
        cloneCost += static_cast<float>(level + 1) * gGameRules->cloneCostPerLevel;
    return victory.economicPoints <= -(cloneCost * gGameRules->economicPointsNeededForLoss);
}

namespace {

int influenceAmount(const Game& game, const Covenant& covenant, float minFactor, float maxFactor)
{
    const float factor = randomRange(minFactor, maxFactor, playStream);
    int amount = static_cast<int>(std::ceil(
        static_cast<float>(game.getCovenantRelations().averageCovenantStat(CovenantStatAbsoluteInfluence)) *
        factor));
    return std::min(amount, covenant.getTotalInfluence());
}

} // namespace

int Game::loseInfluence(Covenant* covenant, float minFactor, float maxFactor)
{
    if (!covenant)
        return 0;
    const int amount = influenceAmount(*this, *covenant, minFactor, maxFactor);
    if (amount > 0)
        covenant->influence.subtract(TransferredInfluence, amount);
    return amount;
}

int Game::gainInfluence(Covenant* covenant, float minFactor, float maxFactor)
{
    if (!covenant)
        return 0;
    const int amount = influenceAmount(*this, *covenant, minFactor, maxFactor);
    if (amount > 0)
        covenant->influence.add(TransferredInfluence, amount);
    return amount;
}

int Game::getNpcFoodCost(int level) const
{
    if (!gGameRules)
        return 0;
    return static_cast<int>(std::ceil(gGameRules->getAverageMoneyDrop(level) * gGameRules->npcFoodCostMult * worldScale1));
}

void Game::giveMoneyToPlayers(int amount)
{
    if (!gGameRules)
        return;
    victory.economicPoints += static_cast<float>(amount) * gGameRules->economicPointsMult;
    const int count = playerRoster.getNumPlayers();
    if (gGameRules->shouldSplitGold && count > 1)
        amount = static_cast<int>(std::ceil(static_cast<float>(amount) / static_cast<float>(count)));
    for (Player* player : playerRoster.players)
        if (player)
            addMoney(*player, amount, gGameRules->maxMoney);
}

void Game::endTutorial(bool deleteQuests)
{
    if (Entity* guide = town.tutorialGuide.get()) {
        guide->fadeRemove(5.0f);
        town.tutorialGuide = nullptr;
    }
    if (!deleteQuests || !gGameRules)
        return;
    for (size_t i = 0; i < questBoard.quests.size(); ++i) {
        Quest* quest = questBoard.quests[i];
        if (quest && quest->definitionEntry &&
            gNpcTypeNames.nameToNum(quest->definitionEntry->getString("ReturnNpcType"), true) == NpcTypeTutor)
            questBoard.deleteQuestAt(quest->index);
    }
}

// ---- Level records ----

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
