// Trading with a vendor: buying, selling into the buyback and market slots,
// market money, gambling, reputation and moves inside the stock.
#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/LootSpawner.h"
#include "server/items/Item.h"

namespace {

const char* const MoneySound = "Sounds/Items/money.wav";

// Only a Player gets the message. For another kind of customer, or with no entity world, the
// refusal stays silent.
void refuse(Sentient* customer, const char* key)
{
    if (auto* player = dynamic_cast<Player*>(customer); player && gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, key, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

// Clamps to 0 up to maxMoney, or up to INT_MAX when no rules are loaded. The value arrives as long
// long so that callers can add two int amounts without overflowing before the clamp.
int capMoney(long long value)
{
    const long long cap = gGameRules ? gGameRules->maxMoney : INT_MAX;
    return static_cast<int>(std::max(0LL, std::min(value, cap)));
}

// The floor at zero is a last guard; buyItem and gamble compare the balance with the price before
// they get here.
void takeMoney(Sentient* customer, int amount)
{
    customer->setStat(StatMoney, std::max(0, customer->getStat(StatMoney) - amount));
}

// A new single unit of the item's definition.
ItemBase* newUnitOf(const ItemBase& item)
{
    // Built from the database entry alone, so nothing particular to this item carries over. The
    // result may be null, and callers test it before they change a stack or any money.
    ItemBase* unit = LootSpawner::newItem(item.getDatabaseEntry());
    if (unit)
        unit->setStackCount(1);
    return unit;
}

// While this is off, a sale to the vendor needs no balance on the vendor's side, and neither
// sellToMarket nor payMarketMoney does anything.
bool realMoney()
{
    return gGameRules && gGameRules->vendorsUseRealMoney;
}

} // namespace

// A range test on the enum: it relies on the consumable types standing together between health
// potion and energy boost, so a new type put between them counts as consumable too.
bool Vendor::isConsumableSlot(int slot) const
{
    const VendorSlotType type = getSlotType(slot);
    return type >= VendorSlotHealthPotion && type <= VendorSlotEnergyBoost;
}

// Only an item in a buyback slot is priced below its full value. If the rules gave 0.25 for a
// value of 200, buyItem would ask floor(200 * 0.25) = 50; an empty slot or missing rules give 1.
float Vendor::getSlotPriceFactor(int slot) const
{
    const Item* item = isBuybackSlot(slot) ? getStockItem(slot) : nullptr;
    if (!item || !gGameRules)
        return 1.0f;
    return gGameRules->getSellPercent(static_cast<float>(item->getValue(false)));
}

// Fails for any customer that is not a Player. On false the item still belongs to the caller, who
// must put it back or delete it.
bool Vendor::handOver(Sentient* customer, ItemBase* item, int newGroup, int newSlot)
{
    auto* player = dynamic_cast<Player*>(customer);
    return player && player->pickUpItem(item, newGroup, newSlot);
}

// Works in a fixed order: check and price, take the item or a unit from the stock, hand it over,
// and only then move money. A failure at any point before the payment leaves stock and balances as
// they were.
void Vendor::buyItem(Sentient* customer, int slot, int newGroup, int newSlot)
{
    if (!customer)
        return;
    if (isDead()) {
        refuse(customer, "$$VendorIsDead$$");
        return;
    }
    CovenantView* customerCovenant = covenantView(customer->getCovenant());
    const float factor = getSlotPriceFactor(slot);
    Item* item = getStockItem(slot);
    if (!item)
        return;
    // A gambler's ordinary stock is rolled for, but its buyback slots still sell at the plain
    // price.
    if (settings.gambler && !isBuybackSlot(slot)) {
        gamble(customer, slot, item, newGroup, newSlot);
        return;
    }
    // The factor is widened to double because float is exact for whole numbers only up to
    // 16,777,216. With perLevelCost the floored price is multiplied by the vendor's level, so 30
    // at level 4 becomes 120.
    long long price = static_cast<long long>(std::floor(item->getValue(false) * static_cast<double>(factor)));
    if (item->perLevelCost)
        price *= getLevel();
    // The price is cast to int further down, so anything outside that range ends the purchase
    // here.
    if (price < 0 || price > INT_MAX)
        return;
    // Crystal prices are paid from the covenant's account, not the customer's, so a customer
    // without a covenant cannot buy.
    if (item->buyWithCrystals && !customerCovenant)
        return;
    const int held =
        item->buyWithCrystals ? customerCovenant->getStat(CovenantStatMoney) : customer->getStat(StatMoney);
    if (held < price)
        return;
    // Noted before the hand-over: the customer may stack the item away.
    const bool crewItem = item->crew;
    const bool crystals = item->buyWithCrystals;
    const int sellPrice = item->getSellPrice();
    const bool buyback = isBuybackSlot(slot);

    ItemBase* handed = item;
    bool unitTaken = false;
    // A consumable slot hands out a fresh unit and keeps its own item untouched, so buying does
    // not use it up.
    if (isConsumableSlot(slot)) {
        handed = newUnitOf(*item);
    } else if (item->isStacked()) {
        handed = newUnitOf(*item);
        // The stack shrinks only once the unit exists; unitTaken remembers that so a failed
        // hand-over can give the count back.
        if (handed) {
            item->setStackCount(item->stackCount - 1);
            unitTaken = true;
        }
    } else {
        // The customer's inventory may merge it away: the slot lets go first.
        inventory->removeItem(StockGroup, slot);
    }
    if (!handed)
        return;
    // Undoes the taking when the customer cannot accept the item. A made unit is deleted and its
    // stack restored, for example from 3 to 2 and back to 3, while the slot's own item returns to
    // its slot.
    if (!handOver(customer, handed, newGroup, newSlot)) {
        if (handed != item) {
            delete handed;
            if (unitTaken)
                item->setStackCount(item->stackCount + 1);
        } else {
            inventory->setItem(StockGroup, slot, item, false, false);
        }
        return;
    }
    // From here on the item may have been merged away, so only the values noted before the
    // hand-over are used.
    if (crystals)
        customerCovenant->setStat(CovenantStatMoney, customerCovenant->getStat(CovenantStatMoney) - price);
    else
        takeMoney(customer, static_cast<int>(price));
    // The price of a crew item is taken from the buyer but not credited to the vendor.
    if (!crewItem)
        addMoney(static_cast<int>(price));
    giveReputation(customer);
    // A buyback reports the sell price negated, the mirror of what sellItem reports for an
    // ordinary sale: plus 50 when sold, minus 50 when bought back.
    if (Covenant* covenant = getVendorCovenant())
        covenantView(covenant)->onItemTraded(buyback ? -sellPrice : static_cast<int>(price), false, customer);
    customer->playSound(MoneySound, 100.0f, 0);
}

// Sells one item, or one unit of a stack. A sale to a market slot pays the seller nothing here;
// any other sale is paid at once and lands in the newest buyback slot.
void Vendor::sellItem(Sentient* customer, int group, int slot, int /*newGroup*/, int newSlot)
{
    if (!customer)
        return;
    if (isDead()) {
        refuse(customer, "$$VendorIsDead$$");
        return;
    }
    // An item that already lies in the stock group cannot be sold to the vendor again.
    if (group == StockGroup)
        return;
    auto* item = dynamic_cast<Item*>(customer->getItem(group, slot));
    if (!item || item->isNoDrop())
        return;
    Covenant* covenant = getVendorCovenant();
    // Guard vendors take only items with a source archetype, and other vendors only items without
    // one.
    const bool guardItem = item->hasSourceArchetype();
    if (guardItem != settings.guardVendor)
        return;
    // A guard's price goes to the seller's covenant: without one there is
    // no account to pay into, so the sale does not happen.
    CovenantView* sellerCovenant = covenantView(customer->getCovenant());
    if (guardItem && !sellerCovenant)
        return;
    const bool market = isMarketSlot(newSlot);
    const bool wanted = gEntityWorld && gEntityWorld->isItemWantedByVendorQuest(this, item);
    // An item wanted by a quest of this vendor fetches its full value instead of the sell price.
    const int price = wanted ? item->getValue(true) : item->getSellPrice();
    // One unit of a stack is sold; it is made before any money moves.
    ItemBase* sold = item;
    if (item->isStacked()) {
        sold = newUnitOf(*item);
        if (!sold)
            return;
    }
    if (!market) {
        if (realMoney()) {
            // With real money the covenant pays if there is one, otherwise the vendor itself. The
            // balance is tested before anything changes, so a refusal only has to delete the made
            // unit.
            const int account =
                covenant ? covenantView(covenant)->getStat(CovenantStatMoney) : getStat(StatMoney);
            if (account < price) {
                if (sold != item)
                    delete sold;
                refuse(customer, "$$VendorNotEnoughMoney$$");
                return;
            }
            if (covenant)
                covenantView(covenant)->setStat(CovenantStatMoney, account - price);
            else
                setStat(StatMoney, account - price);
        }
        // The sum is formed in 64 bits and capped, so a nearly full account stays at INT_MAX
        // instead of wrapping to a negative balance.
        if (guardItem)
            sellerCovenant->setStat(
                CovenantStatMoney,
                static_cast<int>(std::min<long long>(
                    INT_MAX, static_cast<long long>(sellerCovenant->getStat(CovenantStatMoney)) + price)));
        else
            customer->addMoney(price);
    }
    // A made unit leaves the seller's stack one smaller; otherwise the item itself changes hands
    // and must leave the seller's inventory before it enters the stock.
    if (sold != item)
        item->setStackCount(item->stackCount - 1);
    else
        customer->getInventory()->removeItem(group, slot);
    const int target = market ? newSlot : NewestBuybackSlot;
    // The target slot is cleared before the new item goes in. With B newest and A older, selling C
    // passes A to sellToMarket, moves B to the older slot and puts C in the newest.
    if (market) {
        sellToMarket(target);
    } else if (getStockItem(NewestBuybackSlot)) {
        sellToMarket(OlderBuybackSlot);
        ItemBase* previous = inventory->removeItem(StockGroup, NewestBuybackSlot);
        setStockSlot(OlderBuybackSlot, previous);
    }
    setStockSlot(target, sold);
    if (gEntityWorld)
        gEntityWorld->onItemSoldToVendor(this, customer, StockGroup, target);
    // Quest items are not reported as trade, and a market sale counts for twice its price.
    if (covenant && !wanted)
        covenantView(covenant)->onItemTraded(market ? 2 * price : price, market, customer);
    customer->playSound(MoneySound, 100.0f, 0);
}

// Turns a stock item into market money, which payMarketMoney later pays out. The realMoney test
// also guarantees that gGameRules is set for the lines below.
void Vendor::sellToMarket(int slot)
{
    if (!realMoney() || !getVendorCovenant() || !getStockItem(slot))
        return;
    const float value = static_cast<float>(getStockItem(slot)->getValue(false));
    // With a value of 100, a sell percent of 0.25 and a multiplier of 1.5 the worth is 37.5, of
    // which the cast keeps 37.
    const float worth = value * gGameRules->getSellPercent(value) * gGameRules->vendorMarketValueMult;
    marketMoney = capMoney(static_cast<long long>(marketMoney) + static_cast<long long>(worth));
    removeStockItem(slot);
}

// Pays the covenant a share of the collected market money and keeps the rest for later calls.
void Vendor::payMarketMoney()
{
    Covenant* covenant = getVendorCovenant();
    if (marketMoney <= 0 || !realMoney() || !covenant)
        return;
    // Rounding up lets even the last coin leave: at 0.25, 101 pays 26 and keeps 75, and 1 pays 1.
    // The clamp then keeps the payment between zero and what is there.
    const double share = std::ceil(marketMoney * static_cast<double>(gGameRules->vendorMarketSellPercent));
    const int paid = static_cast<int>(std::max(0.0, std::min<double>(share, marketMoney)));
    covenantView(covenant)->earnMoney(paid, nullptr);
    marketMoney -= paid;
}

void Vendor::gambleItem(Sentient* customer, int slot, int newGroup, int newSlot)
{
    if (!customer)
        return;
    if (isDead()) {
        refuse(customer, "$$VendorIsDead$$");
        return;
    }
    Item* item = getStockItem(slot);
    // A vendor that is not a gambler can still gamble where canGambleHere allows it, but buyback
    // items are never gambled for.
    if (!item || isBuybackSlot(slot) || (!settings.gambler && !canGambleHere()))
        return;
    gamble(customer, slot, item, newGroup, newSlot);
}

// A win makes a new item from the same base, starting one rarity higher; a loss hands over the
// displayed item itself. The price is charged in both cases, but only after the hand-over
// succeeded.
void Vendor::gamble(Sentient* customer, int slot, Item* item, int newGroup, int newSlot)
{
    const int price = item->getGamblePrice();
    if (customer->getStat(StatMoney) < price)
        return;
    // Two draws: first the chance within the vendor's range, then the roll against it. A chance of
    // 0.3 wins with a roll of 0.2 and loses with 0.3.
    const float chance = randomRange(settings.minGambleSuccessChance, settings.maxGambleSuccessChance, 0);
    const bool won = chance > 0.0f && chance > randomFloat(1.0f, 0);
    if (won) {
        const int rarity = item->rarity;
        RandomItemRequest request;
        request.level = item->level;
        request.magicFind = getMagicChance();
        request.definition = item->getBaseItemEntry(true);
        // Rarity 2 starts the roll at 3, and the cap keeps a legendary item from asking for a
        // rarity beyond the last.
        request.startRarity = std::min(rarity + 1, static_cast<int>(ItemRarityLegendary));
        request.maxRarity = ItemRarityLegendary;
        ItemBase* made =
            lootSpawner() && request.definition ? lootSpawner()->createRandomItem(request) : nullptr;
        // A won roll that makes nothing hands nothing over and costs nothing.
        if (!made)
            return;
        made->identified = true;
        if (!handOver(customer, made, newGroup, newSlot)) {
            delete made;
            return;
        }
        removeStockItem(slot);
        if (rarity != ItemRarityNormal) {
            customer->playSound("Sounds/gamblingSuccess.ogg", 100.0f, 0);
            takeMoney(customer, price);
            giveReputation(customer);
            return;
        }
    } else {
        // The slot lets go before the hand-over, as in buyItem, and gets the item back if the
        // customer cannot take it.
        inventory->removeItem(StockGroup, slot);
        if (!handOver(customer, item, newGroup, newSlot)) {
            inventory->setItem(StockGroup, slot, item, false, false);
            return;
        }
    }
    customer->playSound("Sounds/gamblingFailure.ogg", 100.0f, 0);
    takeMoney(customer, price);
    giveReputation(customer);
}

void Vendor::giveReputation(Sentient* customer)
{
    if (!customer || settings.reputationChange == 0)
        return;
    auto* player = dynamic_cast<Player*>(customer);
    // The change that was really applied may differ from the setting, so the player is told the
    // returned amount, and nothing when it is zero.
    const int gained = customer->changeReputation(settings.reputationChange, customer->getStat(StatLevel));
    if (gained != 0 && player && gEntityWorld)
        gEntityWorld->sendLineToPlayer(player, formatString("dmg %d %s%s$$rp$$", customer->getEntityNumber(),
                                                 gained > 0 ? "+" : "",
                                                 LocalizationSystem::formatNumber(gained).c_str()));
}

bool Vendor::allowStockMove(int /*fromGroup*/, int fromSlot, int toGroup, int toSlot) const
{
    if (toSlot <= 0 || toSlot >= StockSlotCount)
        return false;
    if (isBuybackSlot(toSlot))
        return false;
    // Tested before the consumable and market rules, which therefore do not restrict a buyback
    // item: it may go to any open slot that is still empty.
    if (isBuybackSlot(fromSlot))
        return isOpenSlot(toSlot) && !getItem(toGroup, toSlot);
    if (isConsumableSlot(fromSlot) || isConsumableSlot(toSlot) || isMarketSlot(fromSlot) ||
        isMarketSlot(toSlot))
        return false;
    return true;
}
