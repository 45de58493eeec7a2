// Random items: the general random item of a level, money, technology, the
// variants of a base definition and the drops that put items on the ground.
// Every item made here is the caller's; every failure path deletes what it
// had made.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Turns a level and a set of wishes into finished items and puts them on the ground.
// createRandomItem is the main path: it rolls a rarity and an item level, may divert a normal roll
// to money or technology, and otherwise takes a base item, adds modifiers and checks its covenant.
// The variant makers end in similar steps but scan for a definition instead of drawing one.
// Dropping methods hand their item to drop(), which takes ownership of it. A null item passes
// along this chain as "nothing to drop", so a failed pick needs no special case.
const int SpawnStream = 0;
const int maxTechnologyLevel = 106;
// Bounds the search in pickTechnologyEntry, where a pick can fail or give a definition that
// technology cannot use.
const int technologyTries = 10;
const int kindTries = 100;

int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// A chance in [0, 1] succeeds above 0 and above a draw in [0, 1).
bool chanceSucceeds(float chance)
{
    // A chance of 0 or less makes no draw, so it leaves stream 0 where it was. A chance of 1
    // always succeeds, because the draw stays below 1.
    return chance > 0.0f && chance > randomFloat(1.0f, SpawnStream);
}

// These three wrap member calls as plain functions, since dropFirstOfKind takes its test as a
// function pointer.
bool isFoodItem(const ItemBase& item)
{
    return item.isFood();
}
bool isArmorItem(const ItemBase& item)
{
    return item.isArmor();
}
bool isWeaponItem(const ItemBase& item)
{
    return item.isWeapon();
}

} // namespace

// Gives null for a null definition and for an item that fails validate(), so callers can pass a
// scan's result straight in and test only the pointer they get back.
ItemBase* LootSpawner::newItem(DatabaseEntry* definition)
{
    if (!definition)
        return nullptr;
    ItemBase* item = new Item;
    item->setDatabaseEntry(definition);
    if (!item->validate()) {
        delete item;
        return nullptr;
    }
    return item;
}

// An item tied to a covenant is allowed only while that covenant is in the world and not
// destroyed. The match is on the definition entry's pointer, not on a name. Without a world,
// covenant items are refused and the rest still pass.
bool SpawnSystem::isItemAllowed(const ItemBase& item)
{
    if (!item.covenant)
        return true;
    if (!gEntityWorld)
        return false;
    for (int i = 0; i < gEntityWorld->getNumCovenants(); ++i) {
        const Covenant* covenant = gEntityWorld->getCovenant(i);
        if (covenant && covenant->getDefinitionEntry() == item.covenant && !covenant->destroyed)
            return true;
    }
    return false;
}

ItemBase* SpawnSystem::createItemFromTable(const SpawnTable& table, int level)
{
    const SpawnInfo* info = table.pickSpawnInfo(level);
    return info ? newItem(info->entry) : nullptr;
}

ItemBase* SpawnSystem::createTableItem(int rarity, int itemLevel)
{
    // A rarer table that has no candidates at all falls back; one that has
    // candidates but none at the level gives nothing.
    static const SpawnTableIndex legendary[] = {SpawnLegendaryItems, SpawnArtifactItems, SpawnUniqueItems};
    static const SpawnTableIndex artifact[] = {SpawnArtifactItems, SpawnUniqueItems};
    static const SpawnTableIndex unique[] = {SpawnUniqueItems};
    static const SpawnTableIndex set[] = {SpawnSetItems};
    const SpawnTableIndex* chain = nullptr;
    int length = 0;
    // Common to very rare rolls have no chain here: they use the normal table, and their rarity
    // shows in the modifiers added later. A legendary roll with an empty legendary table but a
    // filled artifact table draws from the artifacts.
    switch (rarity) {
    case ItemRarityLegendary: chain = legendary; length = 3; break;
    case ItemRarityArtifact: chain = artifact; length = 2; break;
    case ItemRarityUnique: chain = unique; length = 1; break;
    case ItemRaritySet: chain = set; length = 1; break;
    default: break;
    }
    for (int i = 0; i < length; ++i)
        if (!tables[chain[i]].isEmpty())
            return createItemFromTable(tables[chain[i]], itemLevel);

    ItemBase* item = createItemFromTable(tables[SpawnNormalItems], itemLevel);
    // An item that refuses modifiers is a poor base for a higher rarity, so it is swapped once.
    // The second pick is kept whatever it allows.
    if (item && rarity != ItemRarityNormal && !item->getModifiersAllowed()) {
        delete item;
        item = createItemFromTable(tables[SpawnNormalItems], itemLevel);
    }
    return item;
}

// Negative spreads, chance or bonus in the request mean "use the spawn system's own setting"; 0 is
// a real value and is kept. The result is null when no base item is found, when the modifiers
// cannot all be placed, or when the covenant check fails.
ItemBase* SpawnSystem::createRandomItem(const RandomItemRequest& request)
{
    int rarity = rollItemRarity(request.magicFind, request.startRarity, request.maxRarity);
    const int minSpread = request.minSpread < 0 ? minItemDropLevelSpread : request.minSpread;
    const int maxSpread = request.maxSpread < 0 ? maxItemDropLevelSpread : request.maxSpread;
    const float aboveChance = request.aboveChance < 0.0f ? itemDropAboveBaseLevel : request.aboveChance;
    const int aboveBonus = request.aboveBonus < 0 ? maxItemDropLevelAboveBase : request.aboveBonus;
    // keepLevel skips the level roll and its draws. Otherwise the level is rolled with the rarity
    // as first drawn, before a given definition can lower it below.
    const int itemLevel = request.keepLevel ? request.level
                                            : rollItemLevel(request.level, minSpread, maxSpread, rarity, aboveChance,
                                                            aboveBonus, false);

    ItemBase* item = nullptr;
    // A given definition replaces the table pick and rules out money and technology. Its rarity
    // stops at very rare, so a legendary roll on it only brings a very rare item's modifiers; a
    // definition that allows none is treated as normal.
    if (request.definition) {
        item = newItem(request.definition);
        if (item && !item->getModifiersAllowed())
            rarity = ItemRarityNormal;
        else if (rarity > ItemRarityVeryRare)
            rarity = ItemRarityVeryRare;
    } else {
        if (rarity == ItemRarityNormal && request.allowMoney && gGameRules) {
            float c = gGameRules->moneyChance;
            if (gEntityWorld)
                c = gEntityWorld->getModifiedValue(ModifiedNumberMoney, request.levelIndex, c);
            // The money roll ends the request even if createMoney gives null; there is no second
            // chance at a table item.
            if (chanceSucceeds(c))
                return createMoney(itemLevel, request.moneyExtra);
        }
        if (rarity == ItemRarityNormal && request.allowTechnology && gGameRules) {
            // Technology depends on the monster level of the place, not on the level asked for,
            // and stops above 100. Without a world it counts as 1.
            const int monsterLevel = gEntityWorld ? gEntityWorld->getMonsterLevel(request.levelIndex) : 1;
            if (monsterLevel <= 100) {
                float c = gGameRules->technologyChance;
                if (gEntityWorld)
                    c = gEntityWorld->getModifiedValue(ModifiedNumberTechnology, request.levelIndex, c);
                if (chanceSucceeds(c)) {
                    const int bonus = randomIntRange(technologyMinLevelBonus, technologyMaxLevelBonus, SpawnStream);
                    // The bonus goes on top of the rolled level and is then clamped: with the
                    // limit of 106, level 100 and a bonus of 10 give 106, not 110.
                    return createTechnologyItem(clampInt(itemLevel + bonus, 1, maxTechnologyLevel), nullptr);
                }
            }
        }
        item = createTableItem(rarity, itemLevel);
    }
    if (!item)
        return nullptr;
    // The modifiers follow the base level, not the rolled one.
    if (!addRandomModifiers(*item, rarity, request.level) || !isItemAllowed(*item)) {
        delete item;
        return nullptr;
    }
    // The ego level takes the rolled level, while the modifiers above used the requested one.
    if (item->setEgoLevel)
        item->egoLevel = itemLevel;
    // Must come after the last modifier is added. The item is then validated again, since newItem
    // checked it before it had any.
    item->applyModifiers();
    item->validate();
    if (item->itemType == ItemTypeQuestStart) {
        // The stack count carries the quest's level: keep it inside the world.
        int low = 1;
        int high = itemLevel;
        if (gWorld) {
            low = gWorld->getMinMonsterLevel();
            // Keeps the range from turning over if the world's maximum is below its minimum. In a
            // world of levels 10 to 40, a rolled 45 becomes a stack count of 40.
            high = std::max(low, gWorld->getMaxMonsterLevel());
        }
        item->setStackCount(clampInt(itemLevel, low, high));
    }
    return item;
}

ItemBase* SpawnSystem::createMoney(int level, int extraPercent)
{
    if (!gGameRules || !moneyEntry)
        return nullptr;
    int amount = gGameRules->getRandomMoney(level);
    if (amount <= 0)
        return nullptr;
    // The extra is a percentage, rounded down: 50 with 25 percent more is 62. A negative value
    // reduces the sum, also rounding down, so 55 less 10 percent is 49. At -100 nothing is left
    // and no item is made.
    if (extraPercent != 0) {
        amount += static_cast<int>(std::floor(static_cast<float>(amount) * static_cast<float>(extraPercent) * 0.01f));
        if (amount <= 0)
            return nullptr;
    }
    ItemBase* money = new Item;
    money->setDatabaseEntry(moneyEntry);
    money->setStackCount(amount);
    return money;
}

// Takes the item over in every case: if it cannot be placed it is deleted here, so callers must
// not touch the item afterwards. Null is accepted, which lets a create call be nested directly in
// the argument.
ItemGround* SpawnSystem::drop(ItemBase* item, const Position& position, bool noLifetime, bool wide)
{
    if (!item)
        return nullptr;
    ItemGround* ground = ItemGround::dropItem(position, item, noLifetime, wide, true, false);
    if (!ground)
        delete item;
    return ground;
}

// Drops exactly the amount given, with no draw and no level involved.
ItemGround* SpawnSystem::dropMoney(int amount, const Position& position)
{
    if (amount < 1 || !moneyEntry)
        return nullptr;
    ItemBase* money = new Item;
    money->setDatabaseEntry(moneyEntry);
    money->setStackCount(amount);
    return drop(money, position, false, true);
}

ItemGround* SpawnSystem::spawnMoneyOnGround(int level, int extraPercent, const Position& position)
{
    return drop(createMoney(level, extraPercent), position, false, true);
}

// Finds a definition by making ordinary items and throwing them away, keeping only the entry each
// was made from. It gives null if no try yields one usable for technology.
DatabaseEntry* SpawnSystem::pickTechnologyEntry(int level)
{
    RandomItemRequest request;
    request.level = level;
    request.keepLevel = true;
    request.startRarity = ItemRarityNormal;
    request.maxRarity = ItemRarityNormal;
    // Money would only waste a try. Technology must stay off, because createRandomItem would
    // otherwise call createTechnologyItem, which calls back into this method.
    request.allowMoney = false;
    request.allowTechnology = false;
    for (int i = 0; i < technologyTries; ++i) {
        ItemBase* item = createRandomItem(request);
        DatabaseEntry* definition = item ? item->getDatabaseEntry() : nullptr;
        // The definition has been read by now, so the trial item can go; deleting null is
        // harmless.
        delete item;
        if (definition && getFacts(definition).canBeUsedForTech)
            return definition;
    }
    return nullptr;
}

// The item's own definition is the general technology entry; the subject, the thing the technology
// is about, goes in as its source entry. A null subject is picked at random for the level, and a
// given one must be usable for technology.
ItemBase* SpawnSystem::createTechnologyItem(int level, DatabaseEntry* subject)
{
    if (!subject)
        subject = pickTechnologyEntry(level);
    if (!subject || !getFacts(subject).canBeUsedForTech || !gDatabase)
        return nullptr;
    DatabaseEntry* technology = gDatabase->findEntry("ItemTechnology", String(), DbTypeItem);
    if (!technology)
        return nullptr;
    ItemBase* item = new Item;
    item->setDatabaseEntry(technology);
    item->setSourceEntry(subject);
    if (!item->validate()) {
        delete item;
        return nullptr;
    }
    return item;
}

// Drops a technology item about the subject, not an item of the subject's own kind.
ItemGround* SpawnSystem::spawnItemOnGround(const Position& position, int level, DatabaseEntry* subject)
{
    return drop(createTechnologyItem(level, subject), position, false, true);
}

// The level serves only to find the variant, the lowest one at or above it that is not excluded.
// Modifiers then follow the new item's own level, at normal rarity.
ItemBase* SpawnSystem::createNextItemOfBase(int level, const DatabaseEntry* base,
                                            const Array<DatabaseEntry*>& excluded)
{
    ItemBase* item = newItem(findNextVariant(tables[SpawnNormalItems], level, base, excluded));
    if (!item)
        return nullptr;
    if (!addRandomModifiers(*item, ItemRarityNormal, item->level)) {
        delete item;
        return nullptr;
    }
    item->applyModifiers();
    item->validate();
    return item;
}

// Takes the highest variant that does not exceed the level. Unlike createNextItemOfBase, it rolls
// modifiers at the level passed in and with the caller's rarity.
ItemBase* SpawnSystem::createItemFromSpawnList(int level, const DatabaseEntry* base, int rarity)
{
    SpawnTable* derived = getDerivedSpawnTable(base, tables[SpawnNormalItems], true);
    ItemBase* item = derived ? newItem(findBestVariant(*derived, level, base)) : nullptr;
    if (!item)
        return nullptr;
    if (!addRandomModifiers(*item, rarity, level)) {
        delete item;
        return nullptr;
    }
    item->applyModifiers();
    item->validate();
    return item;
}

// Drops the definition as it is, without random modifiers, and asks for no lifetime, unlike the
// other drops here. The source is set before validate() so that the check sees the complete item.
ItemGround* SpawnSystem::dropItemFromEntry(DatabaseEntry* definition, const Position& position,
                                          DatabaseEntry* source, bool wide)
{
    if (!definition)
        return nullptr;
    ItemBase* item = new Item;
    item->setDatabaseEntry(definition);
    if (source)
        item->setSourceEntry(source);
    if (!item->validate()) {
        delete item;
        return nullptr;
    }
    return drop(item, position, true, wide);
}

// A null definition is valid and gives a general random item of the level.
ItemGround* SpawnSystem::dropRandomItem(DatabaseEntry* definition, const Position& position, int level,
                                        int startRarity)
{
    RandomItemRequest request;
    request.level = level;
    request.definition = definition;
    request.startRarity = startRarity;
    return drop(createRandomItem(request), position, false, false);
}

// Makes random items until one is of the kind, deleting the others. Null results use up a try too,
// so after 100 misses nothing is dropped.
void SpawnSystem::dropFirstOfKind(int level, int magicFind, const Position& position,
                                  bool (*isKind)(const ItemBase&))
{
    RandomItemRequest request;
    request.level = level;
    request.magicFind = magicFind;
    for (int i = 0; i < kindTries; ++i) {
        ItemBase* item = createRandomItem(request);
        if (!item)
            continue;
        if (!isKind(*item)) {
            delete item;
            continue;
        }
        // Read before drop(), which may delete the item.
        const bool special = item->isSetOrUnique();
        ItemGround* ground = drop(item, position, false, true);
        if (ground && special)
            ground->playSound("Sounds/Items/uniqueSpawn.ogg", 150.0f, 0);
        // The first match ends the search even if it could not be placed.
        return;
    }
}

void SpawnSystem::spawnRandomFood(int level, const Position& position)
{
    dropFirstOfKind(level, 0, position, isFoodItem);
}

void SpawnSystem::spawnRandomArmor(int level, int magicFind, const Position& position)
{
    dropFirstOfKind(level, magicFind, position, isArmorItem);
}

void SpawnSystem::spawnRandomWeapon(int level, int magicFind, const Position& position)
{
    dropFirstOfKind(level, magicFind, position, isWeaponItem);
}

// ---- The chests' seams ----

void SpawnSystem::dropGold(const Position& position, int level, int extraMoney)
{
    spawnMoneyOnGround(level, extraMoney, position);
}

// The chest's magic chance is used as magic find, so it raises the rarity chances.
void SpawnSystem::dropWeapon(const Position& position, int level, int magicChance)
{
    spawnRandomWeapon(level, magicChance, position);
}

void SpawnSystem::dropArmor(const Position& position, int level, int magicChance)
{
    spawnRandomArmor(level, magicChance, position);
}

void SpawnSystem::dropFood(const Position& position, int level)
{
    spawnRandomFood(level, position);
}

void SpawnSystem::dropTech(const Position& position, int level)
{
    spawnItemOnGround(position, level, nullptr);
}
