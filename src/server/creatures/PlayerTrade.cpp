// Trade between two players: the request, the start, the offers each side
// makes with their revision count, and the execution once both sides have
// agreed to the same revision. An offer names only what its maker holds;
// both sides are checked again when the trade executes.
#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "core/LogSystem.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"

namespace {

Player* playerOf(Entity* entity)
{
    return dynamic_cast<Player*>(entity);
}

void refuseTrade(Player* player)
{
    if (gEntityWorld && player)
        gEntityWorld->sendMessageToPlayer(player, "$$BadTrade$$", NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

} // namespace

void Player::requestTrade()
{
    Player* target = playerOf(getCurrentTarget());
    if (!target || target == this)
        return;
    // A new request replaces the one made before.
    cancelTradeRequest();
    target->tradeRequester = this;
    tradeRequestTarget = target;
}

void Player::cancelTradeRequest()
{
    if (Player* asked = playerOf(tradeRequestTarget.get()))
        if (asked->tradeRequester.get() == this)
            asked->tradeRequester = nullptr;
    tradeRequestTarget = nullptr;
}

void Player::rejectTrade()
{
    tradeRequester = nullptr;
}

void Player::startTrade()
{
    Player* requester = playerOf(tradeRequester.get());
    if (!requester || requester == this || tradePartner.get() || requester->tradePartner.get())
        return;
    tradePartner = requester;
    requester->tradePartner = this;
    tradeOffer.items.clear();
    requester->tradeOffer.items.clear();
    const int count = std::max(tradeCount, requester->tradeCount) + 1;
    tradeCount = count;
    requester->tradeCount = count;
    cancelTradeRequest();
    requester->cancelTradeRequest();
}

void Player::cancelTrade(bool withPartner)
{
    Player* partner = playerOf(tradePartner.get());
    if (!partner)
        return;
    if (withPartner)
        partner->cancelTrade(false);
    tradePartner = nullptr;
}

bool Player::isTrading() const
{
    return tradePartner.get() != nullptr;
}

bool Player::isValidTradeOffer(const TradeOffer& offer) const
{
    int64_t money = 0;
    std::set<std::pair<int, int>> places;
    for (const TradeItem& item : offer.items) {
        if (item.side != 0)
            continue;
        if (item.kind == TradeGold) {
            money += item.value;
            if (item.value < 0 || money > getStat(StatMoney))
                return false;
            continue;
        }
        // Between players only money and items change hands.
        if (item.kind != TradeInventoryItem)
            return false;
        const int group = item.value & 0xffff;
        const int slot = static_cast<int>(static_cast<uint32_t>(item.value) >> 16);
        const ItemBase* held = isOwnGroup(group) ? inventory->getItem(group, slot) : nullptr;
        // A bag holding items would leave them behind while its price is paid.
        if (!held || !held->canBeTraded() || inventory->holdsBaggedItems(group, slot) ||
            !places.insert({group, slot}).second)
            return false;
    }
    return true;
}

void Player::updateTradeOffer(const TradeOffer& offer, int side)
{
    tradeOffer.removeItemsOfSide(side);
    tradeOffer.copyItemsOfSide(offer, side);
    if (side == 1) {
        String line = "updateTrade";
        for (const TradeItem& item : tradeOffer.items)
            if (item.side == 1)
                line += formatString(" %d %d", item.kind, item.value);
        if (gEntityWorld)
            gEntityWorld->sendLineToPlayer(this, line);
    }
    ++tradeCount;
}

void Player::finalizeTrade(int count)
{
    auto* partner = const_cast<Player*>(getTradePartner());
    if (!partner)
        return;
    finalTradeCount = count;
    if (count != tradeCount || partner->finalTradeCount != partner->tradeCount ||
        partner->tradeCount != tradeCount)
        return;
    // The partner's list is the mirror of this one; each side's own goods
    // are checked against what it holds now.
    TradeOffer partnerGoods = tradeOffer;
    partnerGoods.swapSides();
    Array<TradeItem> items = tradeOffer.items;
    const bool done = isValidTradeOffer(tradeOffer) && partner->isValidTradeOffer(partnerGoods) && gEntityWorld &&
                      gEntityWorld->executePlayerTrade(items, this, partner);
    if (!done) {
        logDeveloper(formatString("The trade between entities %d and %d failed\n", getEntityNumber(),
                                  partner->getEntityNumber()));
        refuseTrade(this);
        refuseTrade(partner);
    }
    tradePartner = nullptr;
    partner->tradePartner = nullptr;
}
