// The player's inventory actions: moving, using, equipping, throwing and
// filling items, the powerup slots, the backup set and the pick-up of items
// handed to the player. Every (group, slot) comes from a client: a move
// between a vendor's stock and the player's own groups, and anything that
// touches a trade partner's bags, is refused; the inventory's own rules
// decide the rest.
#include <cmath>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/PackedDataHelpers.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/Damage.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/entities/LootSpawner.h"
#include "server/items/Item.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
const int mainGroup = InventoryGroupIndexMain;
const int equipmentGroup = InventoryGroupIndexEquipment;
const int windowGroup = InventoryGroupIndexLoot;
const int bookshelfGroup = InventoryGroupIndexBookshelf;
const int backupGroup = InventoryGroupIndexBackup;
// The equipment slots the backup set changes places with: the first two
// heavy slots, where the main weapons sit.
const int switchedEquipSlots[2] = {0, 1};
const int powerupSlotCount = 3;
const float itemSoundRange = 100.0f;
const float fillSoundRange = 300.0f;
const char* const chipSound = "Sounds/Items/chipInSocket.ogg";
const char* const fillSound = "Sounds/Items/drinkUse.wav";

// Differs from notify below in the message type alone: this one is for refused actions, the other
// for the player's own news. Without a world both stay silent.
void refuse(Player* player, const String& key)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, key, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

void notify(Player* player, const String& text)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, text, NewsMessageTypes::MessageOwnNews, true, 0, -1, -1);
}

bool hasPowerups()
{
    return gGameRules && gGameRules->inventoryNumPowerups != 0;
}

// The Main slot of the n-th of the three powerups the commands move.
int powerupSlot(int n)
{
    // With a start of 10, n from 0 to 2 gives Main slots 10 to 12.
    return (gGameRules ? gGameRules->inventoryPowerupsStart : 0) + n;
}

bool isQuestItem(const ItemBase* item)
{
    return gDatabase && item && item->getDatabaseEntry() &&
           gDatabase->getEntryType(item->getDatabaseEntry()) == DbTypeQuestItem;
}

} // namespace

// ---- Moves ----

bool Player::isMoveAllowed(int fromGroup, int fromSlot, int toGroup, int toSlot) const
{
    // A partner's bags show through 16-23 for looking only.
    if (isGroupReadOnly(fromGroup) || isGroupReadOnly(toGroup))
        return false;
    const bool fromWindow = fromGroup == windowGroup;
    const bool toWindow = toGroup == windowGroup;
    // While trading, the window group is the vendor's stock. A move inside it is left to the
    // vendor, one that crosses its border is refused, and one among the player's other groups
    // passes.
    if (Vendor* vendor = getTradingVendor()) {
        if (fromWindow && toWindow)
            return vendor->allowStockMove(fromGroup, fromSlot, toGroup, toSlot);
        // Buying and selling go through their own commands, which charge.
        return !fromWindow && !toWindow;
    }
    if (!fromWindow && !toWindow)
        return true;
    // Outside a trade the window shows loot, and a Sentient target decides about it. With any
    // other target, or none, the move passes here and the inventory's rules have the last word.
    auto* sentient = dynamic_cast<Sentient*>(getCurrentTarget());
    return !sentient || sentient->allowLootMove(this, fromGroup, fromSlot, toGroup, toSlot, true);
}

// Returns true only if the inventory carried out the move. False does not mean that nothing
// changed: a chip set into a socket also ends in false, since nothing came to lie in the
// destination slot.
bool Player::moveItem(int fromGroup, int fromSlot, int toGroup, int toSlot)
{
    if (!inventory || !isMoveAllowed(fromGroup, fromSlot, toGroup, toSlot))
        return false;
    ItemBase* moved = inventory->getItem(fromGroup, fromSlot);
    if (!moved)
        return false;
    // An item has its own fixed place on the bookshelf, whatever slot was asked for. Taking one
    // off needs an empty destination, because a swap would put a foreign item on the shelf.
    if (toGroup == bookshelfGroup)
        toSlot = moved->forcedItemSlot;
    else if (fromGroup == bookshelfGroup && inventory->getItem(toGroup, toSlot))
        return false;
    auto* chip = dynamic_cast<Item*>(moved);
    auto* holder = dynamic_cast<Item*>(inventory->getItem(toGroup, toSlot));
    // Dropping a chip on another item means socketing it, so this comes before the ordinary move.
    // The pointer comparison keeps a chip from being put into itself.
    if (chip && holder && chip != holder && chip->fitsIntoSocket) {
        insertIntoSocket(fromGroup, fromSlot, *chip, *holder);
        return false;
    }
    const bool shelved = toGroup == bookshelfGroup && fromGroup != bookshelfGroup;
    // The name is fetched before the move, since merging into a stack may use up the moved object.
    const String bookName = shelved ? moved->getDisplayName() : String();
    if (!inventory->moveItem(fromGroup, fromSlot, toGroup, toSlot)) {
        refuse(this, moved->conflictsWithExclusiveGroup(toGroup, this) ? "$$AlreadyUsingExclusiveItemGroup$$"
                                                                       : "$$CantMoveItemHere$$");
        return false;
    }
    inventoryChanged();
    // A move into or out of the loot window changes what the target carries, so its stats are
    // worked out again.
    if (fromGroup == windowGroup || toGroup == windowGroup)
        if (auto* sentient = dynamic_cast<Sentient*>(getCurrentTarget()))
            sentient->recalculateStats(false);
    if (shelved)
        notify(this, bookName + " $$AddedToBookshelf$$");
    // A merged stack may have left its source: the quests hear of what is
    // at the destination now.
    if (gEntityWorld) {
        gEntityWorld->onItemMoved(inventory->getItem(toGroup, toSlot), this);
        // Whatever was handed to the Warmaster goes to the town.
        gEntityWorld->collectWarmasterDonation();
    }
    return true;
}

void Player::insertIntoSocket(int chipGroup, int chipSlot, Item& chip, Item& holder)
{
    if (holder.emptySocketCount <= 0) {
        refuse(this, "$$NoSocketsWarning$$");
        return;
    }
    // If the holder does not take the chip, the chip stays in its slot and no message is sent from
    // here.
    if (!holder.insertChip(&chip, this, false))
        return;
    // The chip leaves its slot and is destroyed. The chip reference is dead from here on, and
    // moveItem must not touch its own pointer to it after this call.
    delete inventory->removeItem(chipGroup, chipSlot);
    playSound(chipSound, itemSoundRange, 0);
    inventoryChanged();
}

// ---- Use ----

void Player::useItem(int group, int slot, Entity* target, const Position& mouse)
{
    if (isDead() || group == windowGroup || isGroupReadOnly(group) || !inventory)
        return;
    // Stored before the use, so that whatever the item sets off finds the new mouse position.
    skillTargetPosition = mouse;
    const ItemBase* item = inventory->getItem(group, slot);
    if (!item)
        return;
    // Counted before the use, because the item may be used up by it and must not be read
    // afterwards.
    if (item->isUsedManually())
        addGameStat(CharacterFunStatPowerupsUsed, 1);
    inventory->useItem(group, slot, this, this, target);
    // Using up a powerup can leave a gap in the row, which is closed at once.
    compactPowerups();
    inventoryChanged();
}

void Player::compactPowerups()
{
    if (!hasPowerups() || !inventory)
        return;
    // Three steps close any gap. With only the last slot filled, the first step finds nothing to
    // move, the second brings the item from 2 to 1, and the repeated first step brings it from 1
    // to 0. An empty source is simply refused by moveItem, without a message.
    const int steps[3][2] = {{0, 1}, {1, 2}, {0, 1}};
    for (const auto& step : steps)
        if (!inventory->getItem(mainGroup, powerupSlot(step[0])))
            moveItem(mainGroup, powerupSlot(step[1]), mainGroup, powerupSlot(step[0]));
}

void Player::shiftPowerups(bool up)
{
    if (!hasPowerups() || !inventory)
        return;
    // Swaps of occupied or empty slots alike, which moveItem refuses for an
    // empty source: the swap goes through the inventory directly.
    auto swap = [this](int a, int b) {
        if (inventory->getItem(mainGroup, powerupSlot(a)))
            inventory->moveItem(mainGroup, powerupSlot(a), mainGroup, powerupSlot(b));
        else if (inventory->getItem(mainGroup, powerupSlot(b)))
            inventory->moveItem(mainGroup, powerupSlot(b), mainGroup, powerupSlot(a));
    };
    // Two swaps turn the full row by one place. Up makes A B C first C B A and then C A B; down
    // makes it C B A and then B C A.
    if (up) {
        swap(0, 2);
        swap(1, 2);
    } else {
        swap(0, 2);
        swap(0, 1);
    }
    compactPowerups();
    inventoryChanged();
}

void Player::switchItemSet()
{
    // Both backup slots are needed, as each one is paired with an equipment slot.
    if (!inventory || inventory->getInventorySize(backupGroup) < 2)
        return;
    // While the slots are empty, these two arrays are the only hold this method has on the four
    // items, so each path has to put them all back.
    ItemBase* worn[2];
    ItemBase* spare[2];
    for (int i = 0; i < 2; ++i) {
        worn[i] = inventory->getItem(equipmentGroup, switchedEquipSlots[i]);
        spare[i] = inventory->getItem(backupGroup, i);
    }
    if (!worn[0] && !worn[1] && !spare[0] && !spare[1])
        return;
    // A trial with all four out: an item that may not go to the other side
    // stops the switch, so nothing is ever left without a place.
    for (int i = 0; i < 2; ++i) {
        inventory->setItem(equipmentGroup, switchedEquipSlots[i], nullptr, false, true);
        inventory->setItem(backupGroup, i, nullptr, false, true);
    }
    // With the four slots empty, no item is judged against one that is about to leave. One misfit
    // is enough to stop the whole switch; there is no half switch.
    bool fits = true;
    for (int i = 0; i < 2; ++i)
        fits = fits && inventory->canPlaceItem(spare[i], equipmentGroup, switchedEquipSlots[i]) &&
               inventory->canPlaceItem(worn[i], backupGroup, i);
    // Everything goes back before the result is looked at, so a refusal leaves the sets as they
    // were and the real switch starts from the original state. The trial passes true as the last
    // argument of setItem, the real switch false.
    for (int i = 0; i < 2; ++i) {
        inventory->setItem(equipmentGroup, switchedEquipSlots[i], worn[i], false, true);
        inventory->setItem(backupGroup, i, spare[i], false, true);
    }
    if (!fits) {
        refuse(this, "$$CantMoveItemHere$$");
        return;
    }
    // Both sides are emptied before either is filled, so that no incoming item meets an outgoing
    // one.
    for (int i = 0; i < 2; ++i) {
        inventory->setItem(equipmentGroup, switchedEquipSlots[i], nullptr, false, false);
        inventory->setItem(backupGroup, i, nullptr, false, false);
    }
    for (int i = 0; i < 2; ++i) {
        inventory->setItem(equipmentGroup, switchedEquipSlots[i], spare[i], false, false);
        inventory->setItem(backupGroup, i, worn[i], false, false);
    }
    inventoryChanged();
}

// ---- Pick-up ----

bool Player::pickUpItem(ItemBase* item, int group, int slot)
{
    // On true the item has been taken over, or even destroyed, and the caller must let go of it.
    // On false it is still the caller's.
    if (!item || !inventory)
        return false;
    // Such an item never enters the inventory: it takes effect on the spot and is deleted,
    // whatever the use returned.
    if (item->useOnPickup) {
        if (auto* server = dynamic_cast<Item*>(item))
            server->use(this, this, nullptr);
        playSound(item->useSoundName, itemSoundRange, 0);
        delete item;
        inventoryChanged();
        return true;
    }
    // A result of 1 means that the item was not taken. With 0 it is in the inventory as itself and
    // can be looked up; for other results the pointer is not touched again.
    const int added = addItem(item, InventoryGroupIndexBag1, true);
    if (added == 1) {
        refuse(this, isQuestItem(item) ? "$$AlreadyHaveAllWeNeed$$" : "$$NoRoomInInventory$$");
        return false;
    }
    if (added == 0) {
        // Only to a place of the player's own; a vendor's stock or another
        // owner's group is no destination.
        int landedGroup = 0;
        int landedSlot = -1;
        inventory->findItem(item, landedGroup, landedSlot);
        // The requested slot is a wish. If it is not the player's own or does not accept the item,
        // the item stays where addItem put it and the pick-up still counts.
        if (slot >= 0 && isOwnGroup(group) && landedSlot != -1 &&
            (landedGroup != group || landedSlot != slot) && inventory->canPlaceItem(item, group, slot))
            moveItem(landedGroup, landedSlot, group, slot);
        identifyItem(item);
    }
    inventoryChanged();
    return true;
}

// ---- Giving to another creature ----

void Player::forceUse(Entity* target, int group, int slot)
{
    auto* receiver = dynamic_cast<Sentient*>(target);
    // Both sides have to be alive and within reach, which is checked again for each call because
    // the target comes from outside.
    if (!receiver || isDead() || !receiver->isAlive() || !isTargetInReach(receiver) || !inventory)
        return;
    if (isEnemy(receiver)) {
        // Players and NPC actors get the text about enemies; other hostile creatures get the one
        // about monsters.
        const auto* actor = dynamic_cast<const Actor*>(receiver);
        const bool townFolk = dynamic_cast<const Player*>(receiver) || (actor && actor->isNpc());
        refuse(this, townFolk ? "$$InvalidCantGiveItemsEnemies$$" : "$$InvalidCantGiveItemsMonsters$$");
        return;
    }
    ItemBase* item = isOwnGroup(group) ? inventory->getItem(group, slot) : nullptr;
    if (!item)
        return;
    // Value and stack size are noted now, because the item may no longer exist after the use.
    const int value = item->getValue(false);
    const int stack = item->stackCount;
    playSound(item->useSoundName, 0.0f, 0);
    // Told before the use, which may use the item up: a hungry debtor fed
    // settles its quest.
    if (gEntityWorld)
        gEntityWorld->onItemUsedOnNpc(item, receiver);
    inventory->useItem(group, slot, receiver, this, nullptr);
    const ItemBase* left = inventory->getItem(group, slot);
    // The pointer comparison comes first, so the stack is read only if the same item is still in
    // the slot. A stack going from 5 to 4 counts as consumed; an unchanged stack does not.
    const bool consumed = left != item || item->stackCount < stack;
    Covenant* covenant = receiver->getCovenant();
    // The receiver's covenant is credited with twice the value, 60 for an item worth 30, and only
    // if the gift was really used.
    if (covenant && value > 0 && consumed)
        covenantView(covenant)->onItemTraded(2 * value, true, this);
    inventoryChanged();
}

void Player::forceUseBest(Entity* target, const String& entryName)
{
    DatabaseEntry* base = gDatabase ? gDatabase->findEntry(entryName) : nullptr;
    if (!base || !inventory)
        return;
    int bestGroup = -1;
    int bestSlot = -1;
    int bestLevel = 0;
    // Looks through the four bags for items derived from the given entry and keeps the one with
    // the highest level. On a tie the first one found stays.
    for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot) {
            const ItemBase* item = inventory->getItem(group, slot);
            const DatabaseEntry* entry = item ? item->getDatabaseEntry() : nullptr;
            if (!entry || !entry->isDerivedFrom(base))
                continue;
            // The test for -1 accepts the first match at any level, so an item of level 0 can be
            // chosen too.
            if (bestSlot == -1 || item->level > bestLevel) {
                bestGroup = group;
                bestSlot = slot;
                bestLevel = item->level;
            }
        }
    if (bestSlot != -1)
        forceUse(target, bestGroup, bestSlot);
}

// ---- Throwing ----

void Player::throwItem(int group, int slot, const Position& target)
{
    // The throw has two halves: this one checks, turns the player and starts the animation;
    // onThrowItemEvent does the damage and uses up the item.
    const ItemBase* item = isOwnGroup(group) ? getItem(group, slot) : nullptr;
    if (!item || !item->canBeThrown || !gEventSystem)
        return;
    // A coordinate that is not a number or is infinite would spoil the facing and the flight, so
    // it is stopped before it is used.
    if (target.level != getPosition().level || !std::isfinite(target.x) || !std::isfinite(target.y))
        return;
    faceTowards(target, false);
    warpDirection();
    playAnimation("throwItem", 9, AnimationEndStop, false, false);
    // The projectile should leave at the marked moment of the animation, so the event is delayed
    // by that time. Without a positive time it is queued with no delay.
    const float delay = getAnimationEventTime("throwItem", "skillMarker");
    Event* event = gEventSystem->createEventByName("ThrowItem");
    if (!event)
        return;
    // Group, slot and position must be written in the order and width in which onThrowItemEvent
    // reads them.
    event->writeInt(group, 32);
    event->writeInt(slot, 32);
    writePosition(*event, target, true, true);
    queueEvent(event, delay > 0.0f ? delay : 0.0f);
}

void Player::onThrowItemEvent(Event* event)
{
    if (!event || !inventory)
        return;
    const int group = event->readInt(32);
    const int slot = event->readInt(32);
    const Position target = readPosition(*event);
    // The player may have changed levels while the throw was on its way.
    if (event->hasFailed() || target.level != getPosition().level)
        return;
    // The slot is examined afresh, because its contents may have changed since the throw began.
    // What counts is the item lying there now, and it must be throwable too.
    auto* item = dynamic_cast<Item*>(isOwnGroup(group) ? getItem(group, slot) : nullptr);
    DatabaseEntry* definition = item ? item->getDatabaseEntry() : nullptr;
    if (!definition || !item->canBeThrown)
        return;
    const float monsterLevel = static_cast<float>(gWorld ? gWorld->getLevelMonsterLevel(target.level) : 0);
    // Damage grows with the monster level of the place, not the player's. A base of 10 with 1.5
    // per level gives 22 at level 8. Without a world the level counts as 0.
    const float least = definition->getFloat("ThrownMinDamage", 0.0f) +
                        monsterLevel * definition->getFloat("ThrownMinDamagePerMonsterLevel", 0.0f);
    const float most = definition->getFloat("ThrownMaxDamage", 0.0f) +
                       monsterLevel * definition->getFloat("ThrownMaxDamagePerMonsterLevel", 0.0f);
    const String typeName = definition->getString("ThrownDamageType");
    // An entry that names no damage type does physical damage.
    const auto type =
        static_cast<DamageType>(typeName.empty() ? DamageTypePhysical : damageTypeNameToNum(typeName));
    const String effectName = definition->getString("ThrownStatusEffect");
    DatabaseEntry* effect = effectName.empty() || !gDatabase
                                ? nullptr
                                : gDatabase->findEntry(effectName, String(), DbTypeStatusEffect);
    const float radius = definition->getFloat("ThrownDamageRadius", 0.0f);
    // Adding 0.5 before the floor rounds to the nearest whole number: 22.4 becomes 22 and 22.5
    // becomes 23.
    const Damage damage(static_cast<int>(std::floor(least + 0.5f)), static_cast<int>(std::floor(most + 0.5f)),
                        type);
    fireProjectile(definition->getString("ThrownProj"), damage, false, false, this, nullptr, target, effect,
                   getLevel(), radius, damage, nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f);
    // The item is taken out only if its use reports true, and deleted only if the slot gave back
    // that same object. This comes after the shot, which still reads the item's definition.
    if (item->use(this, this, nullptr) && inventory->removeItem(group, slot) == item)
        delete item;
    inventoryChanged();
}

// ---- Filling ----

void Player::fillItem(int group, int slot, Entity* target)
{
    if (!target || target->isBeingRemoved() || !isTargetInReach(target) || !inventory || !gGameRules)
        return;
    auto* item = dynamic_cast<Item*>(isOwnGroup(group) ? getItem(group, slot) : nullptr);
    if (!item || !item->canBeFilled)
        return;
    float removeChance = 0.0f;
    // The target's entry and the player's level decide what the item turns into; the same call
    // fills in removeChance. With no match the item is kept.
    DatabaseEntry* filled =
        gGameRules->findFillTarget(target->getDatabaseEntry(), getStat(StatLevel), removeChance);
    if (!filled)
        return;
    // One piece is spent. This happens before the filled item is added, so the slot of a last
    // piece is free to receive it.
    if (item->stackCount < 2)
        delete inventory->removeItem(group, slot);
    else
        item->setStackCount(item->stackCount - 1);
    if (ItemBase* made = LootSpawner::newItem(filled)) {
        made->validate();
        // The new item needs an owner: the inventory if it takes it, otherwise the ground, and if
        // the drop fails as well it is deleted here.
        if (addItem(made, InventoryGroupIndexBag1, true) == 1 &&
            !ItemGround::dropItem(getPosition(), made, false, true, true, false))
            delete made;
    }
    inventoryChanged();
    // With a chance of 0.25 about one filling in four makes the source fade away. At zero no
    // random number is drawn from the stream.
    if (removeChance > 0.0f && randomFloat(1.0f, playStream) < removeChance)
        target->fadeRemove(1.0f);
    playSound(fillSound, fillSoundRange, 0);
}

// ---- Equipment slots ----

int Player::getEquipSlotFor(const ItemBase* item) const
{
    if (!item || !characterClass || !inventory)
        return InventoryBase::NoEquipSlot;
    int answer = -1;
    for (int slot = 0; slot < inventory->getInventorySize(equipmentGroup); ++slot) {
        // The slot type has to suit the item and the player has to be allowed to use that slot; a
        // slot that fails either test is not considered even if empty.
        if (!item->fitsSlotType(getEquipedLocationSlotType(slot)) ||
            !canUseEquipSlot(equipmentGroup, slot, item))
            continue;
        const ItemBase* there = inventory->getItem(equipmentGroup, slot);
        // The first empty slot ends the search, even if a weaker item was already found in an
        // earlier one.
        if (!there)
            return slot;
        // An occupant of another kind is never offered for replacement.
        if (!gDatabase || !gDatabase->isSameSubDatabase(there->getDatabaseEntry(), item->getDatabaseEntry()))
            continue;
        // The weakest occupant of the same kind makes room.
        if (answer == -1 || inventory->getItem(equipmentGroup, answer)->isBetterThan(there, equipCompareFlag))
            answer = slot;
    }
    return answer == -1 ? InventoryBase::NoEquipSlot : answer;
}

// Answers -1 when nothing is free, unlike getEquipSlotFor, which answers NoEquipSlot. Callers must
// not mix up the two.
int Player::findFreeEquipSlot(int slotType) const
{
    if (!inventory)
        return -1;
    for (int slot = 0; slot < inventory->getInventorySize(equipmentGroup); ++slot) {
        if (getEquipedLocationSlotType(slot) != slotType || inventory->getItem(equipmentGroup, slot))
            continue;
        // A slot the class fills with race-specific equipment is taken, although the inventory
        // shows it empty.
        if (characterClass && characterClass->getRaceSpecificEquipEntry(equipmentGroup, slot))
            continue;
        // No item is passed, so the question is just whether the slot itself may be used.
        if (canUseEquipSlot(equipmentGroup, slot, nullptr))
            return slot;
    }
    return -1;
}

bool Player::hasItemWithDefinition(const DatabaseEntry* entry) const
{
    // Compares the entry itself, so an item derived from it does not count, in contrast to
    // forceUseBest. A null entry ends the loop at once and gives false.
    for (int group = mainGroup; entry && inventory && group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
            if (const ItemBase* item = inventory->getItem(group, slot);
                item && item->getDatabaseEntry() == entry)
                return true;
    return false;
}

void Player::itemDisplaced(ItemBase* newItem, ItemBase* displaced)
{
    // Only tells the player about it, and only when one item really pushed out another; nothing is
    // moved here.
    if (newItem && displaced)
        refuse(this, "$$CantEquip2HandedWeaponAndShield$$");
}

void Player::clearKeys()
{
    // Keys are kept in two places, this list and the Main group, and both are emptied. Key items
    // in other groups are not looked at.
    keyItems.clear();
    for (int slot = 0; inventory && slot < inventory->getInventorySize(mainGroup); ++slot)
        if (const ItemBase* item = inventory->getItem(mainGroup, slot); item && item->hasKeyName())
            delete inventory->removeItem(mainGroup, slot);
}
