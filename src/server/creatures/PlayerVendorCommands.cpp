// The player's commands at a vendor: buying, selling and gambling, the paid
// item services, crew pay, splitting stacks, identifying everything and
// orders. A client may name any vendor and any (group, slot): the vendor
// must be the player's living target within reach on its level, and the
// items the player's own or those of a container it may take from.
#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/UseCheck.h"
#include "server/items/Item.h"
#include "server/spawn/ItemGambles.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/LootSpawner.h"

namespace {

// Checks a client's vendor requests and turns them into changes of the player's money and items.
// The commands resolve the vendor with getTradingVendor and the item with getOwnItem, and a null
// from either ends the command without a message. Buying, gambling and selling leave the deal to
// the vendor; the item services, custom orders and new orders compare the price with StatMoney
// here, then move the money with charge and addMoney. Services and custom orders do the work
// first, so a refusal costs nothing, while new orders and identifying everything take the money
// first.
const char* const MoneySound = "Sounds/Items/money.wav";

void refuse(Player* player, const char* key)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, key, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

void charge(Player* player, int amount)
{
    // The floor keeps money from going negative: 30 held and 50 charged leaves 0. The shortfall is
    // not reported, so callers compare the price with StatMoney beforehand.
    player->setStat(StatMoney, std::max(0, player->getStat(StatMoney) - amount));
}

// The groups that show another inventory while something is open: the
// loot group and its bags.
bool isWindowGroup(int group)
{
    return group >= InventoryGroupIndexLoot && group <= InventoryGroupIndexLootBag8;
}

using ItemGamble = bool (*)(Item&, Sentient*);

} // namespace

Vendor* Player::getTradingVendor(bool evenDead) const
{
    auto* vendor = dynamic_cast<Vendor*>(getCurrentTarget());
    // evenDead waives the life test alone; reach and enmity still count. The cast gives null both
    // for no target and for a target of another class.
    if (!vendor || (!evenDead && !vendor->isAlive()) || !canPlayerUse(this, vendor, "trade"))
        return nullptr;
    if (isEnemy(vendor))
        return nullptr;
    return vendor;
}

bool Player::isOwnGroup(int group) const
{
    // The range test comes before isInventoryShared because the group number may come straight
    // from a client. Window and shared groups are refused since their items belong to another
    // inventory.
    if (group < 0 || group >= InventoryBase::GroupCount || isWindowGroup(group) || !inventory)
        return false;
    return !inventory->isInventoryShared(group);
}

Item* Player::getOwnItem(int group, int slot) const
{
    if (isOwnGroup(group))
        return dynamic_cast<Item*>(getItem(group, slot));
    // isOwnGroup also answers false for numbers outside the table, so the range is tested again
    // before such a group can reach getItem.
    if (group < 0 || group >= InventoryBase::GroupCount)
        return nullptr;
    // Another owner's group: only an open container the player may take
    // from; never a trade partner, a vendor's stock or a living creature.
    Entity* target = getCurrentTarget();
    if (!target || dynamic_cast<Player*>(target) || dynamic_cast<Vendor*>(target) ||
        !canPlayerUse(this, target, "take"))
        return nullptr;
    // A sentient target has to be dead, its corpse serving as the container; other targets skip
    // this test.
    if (target->isSentient() && target->isAlive())
        return nullptr;
    return dynamic_cast<Item*>(getItem(group, slot));
}

void Player::buyItem(int slot, int newGroup, int newSlot)
{
    if (Vendor* vendor = getTradingVendor(true)) {
        if (vendor->isAlive())
            vendor->greetCustomer(this);
        vendor->buyItem(this, slot, newGroup, newSlot);
    }
}

void Player::gambleItem(int slot, int newGroup, int newSlot)
{
    if (Vendor* vendor = getTradingVendor(true)) {
        if (vendor->isAlive())
            vendor->greetCustomer(this);
        vendor->gambleItem(this, slot, newGroup, newSlot);
    }
}

void Player::sellItem(int group, int slot, int newGroup, int newSlot)
{
    Vendor* vendor = getTradingVendor(true);
    // Only what the player carries is for sale.
    if (!vendor || !isOwnGroup(group))
        return;
    vendor->sellItem(this, group, slot, newGroup, newSlot);
    inventoryChanged();
}

// No vendor takes part: the wage leaves the player's money and is credited to nobody here. The
// crew item may also lie in an open container, as getOwnItem allows.
void Player::payCrew(int group, int slot)
{
    if (isDead())
        return;
    Item* item = getOwnItem(group, slot);
    if (!item || !item->crew)
        return;
    const int wage = item->getCrewPay();
    if (wage <= 0 || getStat(StatMoney) < wage)
        return;
    item->payCrew(this);
    charge(this, wage);
}

namespace {

// The three paid item services share one shape. An item that refuses the
// service is not charged: the gambles report whether they rolled.
void runItemService(Player& player, int group, int slot, bool (Vendor::*capability)() const,
                    int (ItemBase::*price)() const, ItemGamble operation)
{
    Vendor* vendor = player.getTradingVendor();
    if (!vendor || !(vendor->*capability)() || player.isDead())
        return;
    Item* item = player.getOwnItem(group, slot);
    if (!item)
        return;
    // Read once, before the operation, which gets the item as non-const and could change its
    // price. Player and vendor therefore settle the same sum.
    const int cost = (item->*price)();
    if (cost <= 0 || player.getStat(StatMoney) < cost)
        return;
    if (!operation(*item, &player))
        return;
    charge(&player, cost);
    vendor->addMoney(cost);
}

} // namespace

void Player::tryToReducePowerLoad(int group, int slot)
{
    runItemService(*this, group, slot, &Vendor::canReducePowerLoad, &ItemBase::getReducePowerLoadCost,
                   gambleReducePowerLoad);
}

void Player::tryToEnhanceItem(int group, int slot)
{
    runItemService(*this, group, slot, &Vendor::canEnhanceItem, &ItemBase::getEnhanceCost, gambleEnhance);
}

void Player::tryToIncreaseDurability(int group, int slot)
{
    runItemService(*this, group, slot, &Vendor::canIncreaseDurability, &ItemBase::getIncreaseDurabilityCost,
                   gambleIncreaseDurability);
}

void Player::tryToCustomOrder(int group, int slot)
{
    Vendor* vendor = getTradingVendor();
    if (!vendor || !vendor->canCustomOrder() || isDead() || !gGameRules)
        return;
    Item* item = getOwnItem(group, slot);
    if (!item)
        return;
    // The item plays no part in the price, which comes from the two levels. A price equal to the
    // money held is still affordable.
    const int price = gGameRules->getCustomOrderCost(getLevel(), vendor->getLevel());
    if (price <= 0 || price > getStat(StatMoney))
        return;
    if (!vendor->customOrder(item, this))
        return;
    charge(this, price);
    vendor->addMoney(price);
}

void Player::splitItem(int group, int slot)
{
    if (group == Vendor::StockGroup && dynamic_cast<Vendor*>(getCurrentTarget()))
        return;
    Item* item = getOwnItem(group, slot);
    if (!item || item->maxStack <= 1 || item->stackCount <= 1)
        return;
    ItemBase* unit = LootSpawner::newItem(item->getDatabaseEntry());
    if (!unit)
        return;
    // Any result but 0 means the unit was not placed, so it is still owned here and must be
    // deleted. The original stack has not been touched yet.
    if (inventory->addItem(unit, InventoryGroupIndexBag1, 0, 0, true) != 0) {
        delete unit;
        return;
    }
    // One unit moves per command: a stack of 5 becomes 4, with a new stack of 1 in the player's
    // Bag1.
    unit->setStackCount(1);
    item->setStackCount(item->stackCount - 1);
    inventoryChanged();
}

void Player::identifyAll(bool free)
{
    Vendor* vendor = nullptr;
    // Summed in 64 bits so that many costly items cannot overflow an int before the comparison
    // with the money.
    long long price = 0;
    if (!free) {
        vendor = getTradingVendor();
        if (!vendor || !gGameRules)
            return;
        for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group) {
            if (!isOwnGroup(group))
                continue;
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
                price += gGameRules->getIdentifyCost(getItem(group, slot));
        }
    }
    // Passing this test also means the price fits an int, so the casts below lose nothing. A free
    // call arrives with price 0 and no vendor, so nothing is charged or credited.
    if (getStat(StatMoney) < price) {
        refuse(this, "$$DontHaveEnoughMoneyToIdentifyEverything$$");
        return;
    }
    charge(this, static_cast<int>(price));
    if (vendor && price > 0)
        vendor->addMoney(static_cast<int>(price));
    for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group) {
        if (!isOwnGroup(group))
            continue;
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
            ItemBase* item = getItem(group, slot);
            if (!item || item->isIdentified())
                continue;
            // Set before identifyItem, so that call already sees an identified item.
            item->identified = true;
            identifyItem(item);
        }
    }
}

namespace {

void placeOrder(Player& player, bool goods)
{
    Vendor* vendor = player.getTradingVendor();
    if (!vendor || !vendor->canRepairItems() || !gGameRules)
        return;
    const int level = vendor->getLevel();
    const int price =
        goods ? gGameRules->getOrderNewGoodsItemCost(level) : gGameRules->getOrderNewItemCost(level);
    if (player.getStat(StatMoney) < price) {
        refuse(&player, goods ? "$$CantAffordOrderNewGoodsItem$$" : "$$CantAffordOrderNewItem$$");
        return;
    }
    // The result of the order calls is not examined, so the payment stands once this point is
    // reached.
    charge(&player, price);
    vendor->addMoney(price);
    if (goods)
        vendor->orderNewGoodsItem();
    else
        vendor->orderNewItem();
    player.playSound(MoneySound, 100.0f, 0);
}

} // namespace

void Player::orderNewItem()
{
    placeOrder(*this, false);
}

void Player::orderNewGoodsItem()
{
    placeOrder(*this, true);
}
