// Loot: what a killed monster, an opened chest or a destroyed projectile
// leaves: how many items, whether they lie on the ground or wait in the
// body's Loot group, stranded crew, set pieces that follow a set item and
// the quest items a player's quest asks for. Every draw is on stream 0.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Chest.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const int spawnStream = 0;
const int atLeastRarityTries = 10;
const float uniqueSoundRange = 150.0f;
const float strandedCrewRange = 500.0f;

// The shared roll for this file's loot chances. Zero or less loses without drawing from the
// stream, which lets callers pass 0 to switch a roll off.
bool wins(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, spawnStream);
}

// Decides which ground drops get the special spawn sound in createLootItem.
bool isSpecialRarity(int rarity)
{
    return rarity == ItemRaritySet || rarity == ItemRarityUnique || rarity == ItemRarityArtifact ||
           rarity == ItemRarityLegendary;
}

void broadcastChestText(const char* key)
{
    if (gGame)
        gGame->getNews().broadcastMessage(key, 3, false, 0, -1, -1);
}

} // namespace

// Starts from the minimum and rolls once for each slot up to the maximum, so the result stays
// between the two. If the maximum is not above the minimum, the minimum is returned without a slot
// roll.
int SpawnSystem::getNumItemsToDrop(int minItems, int maxItems, int increasedChance)
{
    const int players = gGame ? playerRoster()->getNumPlayers() : 0;
    if (players > 1 && gGameRules) {
        const float e = gGameRules->extraItemsPerExtraPlayer;
        const int a = minItems, b = maxItems;
        // Both bounds grow with each player beyond the first. With bounds 1 and 3, a factor of 0.5
        // and three players, randomRound is given 1.0 and 3.0 to add.
        minItems += randomRound(static_cast<float>(a) * e * static_cast<float>(players - 1));
        maxItems += randomRound(static_cast<float>(players - 1) * static_cast<float>(b) * e);
    }
    // Maps the bonus in percent onto the slot chance: 0 gives 0.5, 50 gives 0.75 and 100 gives
    // 1.0.
    const float q = static_cast<float>(increasedChance) * 0.5f * 0.01f + 0.5f;
    int n = minItems;
    for (int slot = minItems; slot < maxItems; ++slot)
        if (wins(q))
            ++n;
    return n;
}

// Holds the request in one place so that the first roll and the rerolls in createLootItem ask for
// the same thing. The caller owns the item returned and must delete it or hand it on.
ItemBase* SpawnSystem::rollLootItem(int level, const Position& position, int moneyExtra, int magicFind,
                                    int startRarity, bool money, bool tech)
{
    RandomItemRequest request;
    request.level = level;
    request.allowMoney = money;
    request.moneyExtra = moneyExtra;
    request.magicFind = magicFind;
    request.startRarity = startRarity;
    request.maxRarity = ItemRarityLegendary;
    request.allowTechnology = tech;
    request.levelIndex = position.level;
    return createRandomItem(request);
}

// Makes one item and settles who ends up with it. The return value is non-null only for an item on
// the ground. Null can mean that nothing was made, but also that the item went into the receiver's
// Loot group, so callers must not read null as failure.
ItemGround* SpawnSystem::createLootItem(int level, const Position& position, Entity* receiver, int moneyExtra,
                                        int magicFind, Entity* source, int startRarity)
{
    // 1. What the source allows.
    const bool money = !source || source->canSpawnMoney();
    const bool tech = !source || source->canSpawnTech();
    const bool crew = !source || source->canSpawnCrew();
    // 2-3. One item; crew where none may come is replaced once.
    ItemBase* item = rollLootItem(level, position, moneyExtra, magicFind, startRarity, money, tech);
    // Crew cannot be excluded through rollLootItem's arguments, so it is filtered afterwards. A
    // second crew item in a row is dropped and no item is made.
    if (item && item->crew && !crew) {
        delete item;
        item = rollLootItem(level, position, moneyExtra, magicFind, startRarity, money, tech);
        if (item && item->crew) {
            delete item;
            item = nullptr;
        }
    }
    if (!item)
        return nullptr;
    // 4-5. World modifiers may roll again for a cursed item.
    const WorldRules* rules = worldRules();
    // The value acts as a number of tries: 1.5 gives a first reroll at chance 1.5, a second at
    // 0.5, and then -0.5 ends the loop without a draw. A cursed item ends it early, and without
    // world rules no reroll happens.
    float c = rules ? rules->getModifiedValue(ModifiedNumberCursedItemTries, position.level, 0.0f) : 0.0f;
    while (!item->cursed && wins(c)) {
        delete item;
        item = rollLootItem(level, position, moneyExtra, magicFind, startRarity, money, tech);
        if (!item)
            return nullptr;
        c -= 1.0f;
    }
    // 6. Some items come only from kills.
    if (item->onlySpawnFromKills && (!source || !source->isSentient())) {
        delete item;
        return nullptr;
    }
    auto* vendor = dynamic_cast<Actor*>(receiver);
    // A receiver that is a vendor takes the ground path below, as if there were no receiver.
    if (receiver && !(vendor && vendor->isVendor())) {
        // 8. Into the receiver's Loot group.
        auto* holder = dynamic_cast<Sentient*>(receiver);
        // A result of 1 leaves the item to be deleted here; after any other result this code no
        // longer touches it. A receiver that is not a Sentient has no group to fill, so its item
        // is deleted too.
        if (!holder || holder->addItem(item, InventoryGroupIndexLoot, true) == 1)
            delete item;
        return nullptr;
    }
    // 7. On the ground.
    ItemGround* ground = ItemGround::dropItem(position, item, false, true, true, false);
    if (!ground) {
        delete item;
        return nullptr;
    }
    if (item->startQuestOnDrop && gGame && gDatabase) {
        DatabaseEntry* quest = gDatabase->findEntry(item->questName);
        // The name must lead to an entry of the quest type; a missing entry or one of another type
        // starts nothing.
        if (quest && gDatabase->getEntryType(quest) == DbTypeQuest)
            gGame->getQuestBoard().createRandomQuest(quest, nullptr, item->stackCount, false, false);
    }
    if (isSpecialRarity(item->rarity))
        ground->playSound("Sounds/Items/uniqueSpawn.ogg", uniqueSoundRange, 0);
    if (item->crew) {
        ground->playSound("Sounds/Ship/strandedCrew.ogg", uniqueSoundRange, 0);
        if (gGame)
            gGame->getNews().sendMessageNear(LocalizationSystem::makeKey("FoundStrandedCrew"), 2, position, strandedCrewRange,
                                   true, 0, -1, -1);
    }
    // If the source is tied to one player, the drop is tied to that player too.
    if (Entity* player = source ? source->getSpecificPlayer() : nullptr)
        ground->setSpecificPlayer(player);
    // 9. Further pieces of a set.
    if (item->rarity == ItemRaritySet)
        dropExtraSetItems(item, position);
    return ground;
}

void SpawnSystem::dropItems(float chance, int minItems, int maxItems, int level, int moneyExtra, int increasedChance,
                            int magicFind, float groundChance, const Position& position, Entity* receiver,
                            Entity* source, Array<ItemGround*>* out)
{
    // The world behind the opening screen never makes loot.
    if (!gGame || gGame->getWorldState().fakeGame)
        return;
    // Level 1 drops are a quarter likelier: a chance of 0.6 becomes 0.75. A chance of 0 stays 0.
    if (level == 1)
        chance *= 1.25f;
    // One roll decides for the whole batch; the number of items is worked out only after it is
    // won.
    if (!wins(chance))
        return;
    const int n = getNumItemsToDrop(minItems, maxItems, increasedChance);
    for (int i = 0; i < n; ++i) {
        // Each item rolls its own place, so one kill can leave some items on the ground and others
        // with the receiver. When receiver is null both outcomes mean the ground.
        Entity* to = wins(groundChance) ? nullptr : receiver;
        // Only ground items come back from this call, so out does not list those placed in a Loot
        // group.
        ItemGround* ground = createLootItem(level, position, to, moneyExtra, magicFind, source, ItemRarityNormal);
        if (ground && out)
            out->push_back(ground);
    }
}

// The monster is passed both as receiver, so items that miss the ground roll go into its own Loot
// group, and as source, so its limits on money, technology and crew apply.
void SpawnSystem::dropMonsterLoot(Actor* monster, float groundChance, int moneyExtra, int increasedChance,
                                  int magicFind)
{
    if (!monster)
        return;
    // The clamp keeps the rarity a valid index for monsterDrops and levelIncrease.
    const int r = std::max(0, std::min(monster->getLootRarity(), MonsterRarityCount - 1));
    const MonsterDropSettings& drops = monsterDrops[r];
    dropItems(drops.itemChance, drops.minItems, drops.maxItems, monster->getLevel() + levelIncrease[r], moneyExtra,
              increasedChance, magicFind + drops.increasedMagicChance, groundChance, monster->getPosition(), monster,
              monster, nullptr);
    // Quest items are dropped on the ground, so a call that allows no ground loot skips them.
    if (groundChance > 0.0f)
        dropQuestItem(monster);
}

// The second argument is the chance that an item lies on the ground, not the chance of loot, which
// comes from the monster's rarity. An entity that is not an Actor leaves nothing.
void SpawnSystem::dropLoot(Entity& creature, float chance, int money, int items, int magic)
{
    dropMonsterLoot(dynamic_cast<Actor*>(&creature), chance, money, items, magic);
}

// Searches the player slots in order, and each player's quest slots in order, for the first valid
// quest that counts this monster type. That quest alone decides what drops.
void SpawnSystem::dropQuestItem(Actor* monster)
{
    MonsterType* type = monster ? monster->getMonsterType() : nullptr;
    const MonsterArchetype* archetype = type ? type->archetype : nullptr;
    if (!archetype || monster->gargoyle || monster->getLevel() <= 0 || !gGame)
        return;
    // This roll comes before the search and multiplies with the quest's own chance: 0.5 here and
    // 0.4 there give 0.2 overall.
    if (!wins(archetype->questItemDropChance))
        return;
    for (int slot = 0; slot < gGame->getPlayerRoster().getNumPlayerSlots(); ++slot) {
        const Player* player = playerRoster()->getPlayer(slot);
        if (!player)
            continue;
        for (int questSlot = 0; questSlot < PlayerQuestSlots; ++questSlot) {
            const Quest* quest = questBoard()->getQuest(player->questSlots[questSlot]);
            if (!quest || !quest->valid || !quest->countsMonsterType(type))
                continue;
            DatabaseEntry* questItem = nullptr;
            float chance = 0.0f;
            quest->getQuestItemDrop(questItem, chance);
            // A quest that names its own item and chance rolls again, and losing that roll still
            // ends the search. Otherwise the archetype's quest item drops without a second roll.
            if (questItem && chance > 0.0f) {
                if (wins(chance))
                    dropItemFromEntry(questItem, monster->getPosition(), nullptr, false);
            } else {
                dropItemFromEntry(archetype->questItem, monster->getPosition(), type->getDatabaseEntry(), false);
            }
            // Only the first player whose quest asks counts.
            return;
        }
    }
}

// Rolls breakage, drops the regular contents, then tops them up if none reaches the chest's
// promised rarity. Returns how many ground items were made.
int SpawnSystem::spawnChestContents(Chest* chest, int moneyExtra, int increasedChance, int magicFind,
                                    float breakChance)
{
    if (!chest)
        return 0;
    const DatabaseEntry* definition = chest->getDatabaseEntry();
    const bool trapBlocksLoot = definition && definition->getBool("NoLootIfTrap") && chest->getTrap();
    const float chance = trapBlocksLoot ? 0.0f : chest->getItemChance();
    int lo = chest->getMinItems();
    int hi = chest->getMaxItems();
    if (wins(breakChance)) {
        // A won roll at a chance of 1 or more breaks everything and ends here, before the promised
        // rarity is considered. Below 1 it costs a single item.
        if (breakChance >= 1.0f) {
            broadcastChestText("$$AllItemsInChestBroken$$");
            return 0;
        }
        broadcastChestText("$$ItemInChestBroken$$");
        // Moving both bounds keeps the width of the range: 2 to 4 becomes 1 to 3. If the final
        // count falls below zero, the loop in dropItems simply does not run.
        --lo;
        --hi;
    }
    const int magic = magicFind + chest->getIncreasedMagicChance();
    Array<ItemGround*> made;
    // There is no receiver, so the contents go to the ground and made collects them for the rarity
    // test below.
    dropItems(chance, lo, hi, chest->getChestLevel(), moneyExtra, increasedChance, magic, 1.0f,
              chest->getPosition(), nullptr, chest, &made);
    int count = static_cast<int>(made.size());
    const int least = chest->getAtLeastOneOrAboveRarity();
    // Zero means the chest promises no rarity. The fake game must be tested again because the
    // top-up calls createLootItem directly and would bypass the test in dropItems.
    if (least == 0 || (gGame && gGame->getWorldState().fakeGame))
        return count;
    for (ItemGround* ground : made) {
        const ItemBase* item = ground ? ground->getItem() : nullptr;
        if (item && item->rarity >= least)
            return count;
    }
    // createLootItem can answer null, for instance when crew is not allowed, so several tries are
    // made. The first success ends the loop and adds one to the count.
    for (int attempt = 0; attempt < atLeastRarityTries; ++attempt)
        if (createLootItem(chest->getChestLevel(), chest->getPosition(), nullptr, moneyExtra, magic, chest, least)) {
            ++count;
            break;
        }
    return count;
}

int SpawnSystem::spawnChestLoot(Chest& chest, int extraMoney, int itemsChance, int magicChance, float breakChance)
{
    return spawnChestContents(&chest, extraMoney, itemsChance, magicChance, breakChance);
}

// Borrows a chest's loot without placing a chest in the world: a temporary one is created, emptied
// and deleted. Its position must be set first because the drops are made where the chest stands.
void SpawnSystem::dropChestLoot(Entity* bonusEntity, const Position& position, DatabaseEntry* chestDefinition,
                                int chestLevel)
{
    if (!chestDefinition)
        return;
    Chest* chest = createChest(position.level, chestDefinition, chestLevel);
    if (!chest)
        return;
    chest->setPosition(position);
    chest->setPreviousPosition(position);
    // Without a bonus entity the three bonuses are 0. The break chance of 0.0f means no breakage
    // roll and no message.
    spawnChestContents(chest, bonusEntity ? bonusEntity->getStat(StatExtraMoney) : 0,
                       bonusEntity ? bonusEntity->getStat(StatItemsChance) : 0,
                       bonusEntity ? bonusEntity->getStat(StatMagicChance) : 0, 0.0f);
    delete chest;
}

void SpawnSystem::dropProjectileItems(Entity& projectile, float chance)
{
    const Position position = projectile.getPosition();
    // Without a world the level is 1, which also brings the level 1 bonus in dropItems.
    const int level = gWorld ? gWorld->getLevelMonsterLevel(position.level) : 1;
    dropItems(chance, 1, 1, level, 0, 100, 0, 1.0f, position, nullptr, &projectile, nullptr);
}

// Counts wins until the first loss, up to the set's size less the piece already dropped. For a set
// of four and a chance of 0.5, at least one extra comes half the time, at least two a quarter, and
// three an eighth.
int SpawnSystem::getNumExtraSetItems(const ItemBase* item) const
{
    if (!item)
        return 0;
    const int n = item->setPieceCount - 1;
    int count = 0;
    while (count < n && wins(extraSetItemChance))
        ++count;
    return count;
}

void SpawnSystem::dropExtraSetItems(const ItemBase* item, const Position& position)
{
    const int k = getNumExtraSetItems(item);
    if (k <= 0 || !item->setEntry || !gDatabase)
        return;
    const int itemLevel = item->level;
    // The level allowance grows from the minimum spread towards the maximum spread as the item's
    // level rises, rounded to nearest. With spreads 2 and 10 and a normal maximum of 50, a level
    // 25 item gives 25 + 2 + floor(4.5) = 31. The max with 1 avoids dividing by zero.
    const int cap = itemLevel + minSetItemLevelSpread +
                    static_cast<int>(std::floor(static_cast<float>(maxSetItemLevelSpread - minSetItemLevelSpread) *
                                                    static_cast<float>(itemLevel) /
                                                    static_cast<float>(std::max(1, maxNormalItemLevel)) +
                                                0.5f));
    Array<String> names;
    item->setEntry->getStringList("Item", names);
    Array<DatabaseEntry*> candidates;
    for (const String& name : names) {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        // Leaves out the piece that was just dropped and pieces above the cap. An entry without an
        // ItemLevel counts as level 0.
        if (!entry || entry == item->getDatabaseEntry() || entry->getInt("ItemLevel", 0) > cap)
            continue;
        candidates.push_back(entry);
    }
    Array<int> chosen;
    // The request is limited to the number of candidates, since k may exceed it. The selection
    // yields indices into candidates, not entries.
    randomSelection(static_cast<int>(candidates.size()), std::min(k, static_cast<int>(candidates.size())), chosen,
                    spawnStream);
    for (int index : chosen)
        dropRandomItem(candidates[index], position, 0, ItemRarityNormal);
}
