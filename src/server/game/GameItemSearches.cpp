// Paid searches for the item or the enemy of a quest, the background scan of
// the entity table for vendors that stock the item, and the fee of a jump
// gate. The scan works on the oldest search only and looks at a bounded
// number of things per frame, so a scan of the whole table never stalls one.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Sent as refusals and search reports: quiet, no category, no covenants.
void tellPlayer(Game& game, Player* player, const String& text, int type)
{
    game.getNews().sendMessageToPlayer(player, text, type, true, 0, -1, -1);
}

bool isSearchQueued(const Array<ItemSearch>& searches, const Entity* searcher, const DatabaseEntry* itemEntry,
                    int minItemLevel)
{
    for (const ItemSearch& search : searches)
        if (search.searcher.get() == searcher && search.itemEntry == itemEntry &&
            search.minItemLevel == minItemLevel)
            return true;
    return false;
}

// Only vendors stock items; a planet that is none refuses. The item takes
// the searched level as its ego level, so the next pass finds it.
bool stockItemAt(Entity* entity, DatabaseEntry* itemEntry, int level)
{
    auto* vendor = dynamic_cast<Vendor*>(entity);
    return vendor && vendor->stockItem(itemEntry, level, true);
}

String levelNameOf(const Entity& entity)
{
    return gWorld ? gWorld->getLevelName(entity.getPosition().level) : String();
}

// The quest a client names, when the living player holds it; null otherwise.
Quest* heldQuestOf(Game& game, Player* player, int questIndex)
{
    if (!player || player->isDead() || !player->holdsQuest(questIndex))
        return nullptr;
    return game.getQuestBoard().getQuest(questIndex);
}

// False, with the refusal sent, when the player's money is below the price.
bool canAfford(Game& game, Player* player, int price, const char* refusal)
{
    if (player->getStat(StatMoney) >= price)
        return true;
    tellPlayer(game, player, refusal, WorldNews::MessageRefused);
    return false;
}

// The held quest a search is asked for, when the player can pay its price
// (refused with the message otherwise); null when there is nothing to do.
Quest* affordableSearchQuest(Game& game, Player* player, int questIndex,
                             int (GameRulesFormulas::*priceOf)(int) const, const char* refusal, int& price)
{
    Quest* quest = heldQuestOf(game, player, questIndex);
    if (!quest || !gGameRules)
        return nullptr;
    price = (gGameRules->*priceOf)(quest->level);
    return canAfford(game, player, price, refusal) ? quest : nullptr;
}

void takeMoney(Player* player, int price)
{
    player->setStat(StatMoney, std::max(0, player->getStat(StatMoney) - price));
}

} // namespace

void Game::searchForItem(Player* player, int questIndex)
{
    int price = 0;
    Quest* quest = affordableSearchQuest(*this, player, questIndex, &GameRulesFormulas::getSearchForItemPrice,
                                         "$$CantAffordItemSearch$$", price);
    if (!quest)
        return;
    int minLevel = 0;
    DatabaseEntry* itemEntry = quest->getNeededItem(minLevel);
    // Nothing to search for, or the same search waits already: no charge.
    if (!itemEntry || isSearchQueued(worldState.itemSearches, player, itemEntry, minLevel))
        return;
    takeMoney(player, price);
    addItemSearch(player, itemEntry, minLevel, quest->getChainGiver());
}

void Game::searchForEnemy(Player* player, int questIndex)
{
    int price = 0;
    Quest* quest = affordableSearchQuest(*this, player, questIndex, &GameRulesFormulas::getSearchForEnemyPrice,
                                         "$$CantAffordEnemySearch$$", price);
    if (!quest)
        return;
    // Paid for only when the quest had an answer to send.
    if (quest->sendEnemySearch(player))
        takeMoney(player, price);
}

bool Game::payGateFee(Player* player, int level)
{
    if (!player)
        return false;
    const int price = territory.getJumpGatePriceFor(player, level);
    if (!canAfford(*this, player, price, "$$CantAffordGate$$"))
        return false;
    const bool payOwners = gGameRules && gGameRules->vendorsUseRealMoney;
    // Nobody to pay: the jump is refused before the fee is taken.
    if (payOwners && price != 0 && levelState.countJumpGateOwners(level) == 0)
        return false;
    takeMoney(player, price);
    return !payOwners || territory.payJumpGateOwners(price, level);
}

void Game::updateItemSearches()
{
    if (worldState.itemSearches.empty())
        return;
    ItemSearch& search = worldState.itemSearches.front();
    Entity* searcher = search.searcher.get();
    if (!searcher) {
        worldState.itemSearches.erase(worldState.itemSearches.begin());
        return;
    }
    auto* player = dynamic_cast<Player*>(searcher);
    const String itemName = search.itemEntry ? search.itemEntry->getString("Name") : String();
    const int budget = gGameRules ? gGameRules->maxNumThingsLookedAtInSearches : 0;

    int lookedAt = 0;
    for (int slot = std::max(0, search.nextSlot); slot < MaxGameEntities; ++slot) {
        if (lookedAt >= budget) {
            search.nextSlot = slot;
            return;
        }
        ++lookedAt;
        const Array<GameEntityData>& slots = entityTable.getSlots();
        auto* vendor = slot < static_cast<int>(slots.size()) ? dynamic_cast<Vendor*>(slots[slot].entity) : nullptr;
        if (!vendor || vendor->getHealth() <= 0 || vendor->getMaxHealth() <= 0)
            continue;
        const Covenant* vendorCovenant = vendor->getCovenant();
        const bool known = !vendorCovenant || vendorCovenant->hasMet(searcher->getCovenant());
        for (int stockSlot = 0; stockSlot < vendor->getNumStockSlots(); ++stockSlot) {
            ++lookedAt;
            const Item* item = vendor->getStockItem(stockSlot);
            if (!item || item->getDatabaseEntry() != search.itemEntry || item->getEffectiveLevel() < search.minItemLevel)
                continue;
            search.found = true;
            if (known)
                tellPlayer(*this, player,
                           LocalizationSystem::makeKey(
                               "ItemSearchData", "%s %s %d %s", news.getEntityDisplayName(vendor).c_str(),
                               itemName.c_str(), item->getEffectiveLevel(), levelNameOf(*vendor).c_str()),
                           WorldNews::MessageForeignNews);
            else
                tellPlayer(*this, player,
                           LocalizationSystem::makeKey("ItemSearchDataUnknownRace", "%s %d %s", itemName.c_str(),
                                                       item->getEffectiveLevel(), levelNameOf(*vendor).c_str()),
                           WorldNews::MessageForeignNews);
        }
    }

    if (!search.found) {
        // No vendor has it: a covenant planet near the quest's giver is made
        // to stock it, and the next pass starts there to report it.
        Entity* planet =
            relations.pickRandomCovenantPlanet(false, nullptr, false, true, search.targetPosition);
        if (planet && !questBoard.isItemSearchForQuest(planet, search.itemEntry, search.minItemLevel) &&
            stockItemAt(planet, search.itemEntry, search.minItemLevel)) {
            search.nextSlot = planet->getEntityNumber();
            return;
        }
        tellPlayer(*this, player, LocalizationSystem::makeKey("ItemSearchDataFailed", "%s", itemName.c_str()),
                   WorldNews::MessageForeignNews);
    }
    worldState.itemSearches.erase(worldState.itemSearches.begin());
}
