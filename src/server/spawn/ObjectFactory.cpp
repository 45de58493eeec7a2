// The object factory: a definition and a model become the right kind of
// world entity (door, torch, secret, item, monster, chest, trap, gate,
// trigger, stash or plain entity), placed and added to the world. Also the
// named spawns around an entity, the level's random chests, traps and
// objects, and the tests of where things may spawn. Every draw is on
// stream 0.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/Direction.h"
#include "core/EnumNames.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Secret.h"
#include "server/entities/Stash.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Draws that share a stream come from one sequence, so adding, removing or reordering a draw in
// this code changes the results of the draws after it.
const int spawnStream = 0;
// A dropped definition item looks for a chest this near to fall into.
const float chestSearchRadius = 300.0f;
// Caps both chests placed from a definition and chests with a rolled level: a level of 130 becomes
// 100.
const int chestLevelLimit = 100;
// An additional-object chance just below 1 would repeat for ever.
const int maxAdditionalCopies = 32;
const int randomSpawnTries = 10;

// Built on the first call and shared from then on. The table is read by enum value, so it needs
// exactly one name per kind, in the order of ObjectKind; a new kind needs its name at the matching
// place.
const EnumNames<ObjectKind>& objectKindNames()
{
    static const EnumNames<ObjectKind> names = [] {
        static const char* const table[] = {"Normal", "Door", "Torch",   "Secret",  "Item",           "Monster",
                                            "Chest",  "Trap", "Gate",    "Trigger", "SimpleAnimating", "Stash"};
        EnumNames<ObjectKind> kinds;
        kinds.setup("ObjectType", ObjectKindCount, ObjectKindNormal);
        for (int i = 0; i < ObjectKindCount; ++i)
            kinds.set(static_cast<ObjectKind>(i), table[i]);
        return kinds;
    }();
    return names;
}

// Strips the models folder the factory's model names are relative to.
String relativeModel(const String& path)
{
    // The match ignores case and needs something after the folder: "models/Props/Barrel.x" gives
    // "Props/Barrel.x", while "Models/" alone or a path without the prefix comes back unchanged.
    static const String folder = "Models/";
    if (path.size() > folder.size() && String(path.substr(0, folder.size())).compareNoCase(folder) == 0)
        return path.substr(folder.size());
    return path;
}

// The entry a model stands for: named like the model's file.
DatabaseEntry* entryOfModel(const String& model)
{
    if (!gDatabase)
        return nullptr;
    // Folder and extension are cut off, so "Props/Barrel.x" looks up "Barrel". Both kinds of slash
    // count as separators.
    size_t start = model.find_last_of("/\\");
    start = start == String::npos ? 0 : start + 1;
    size_t end = model.find_last_of('.');
    // A dot that belongs to a folder is no extension. In "v1.2/Barrel" the last dot is at 2 but
    // the name starts at 5, so the name runs to the end of the string.
    if (end == String::npos || end < start)
        end = model.size();
    const String name = model.substr(start, end - start);
    return name.empty() ? nullptr : gDatabase->findEntry(name);
}

// Gates, items and monsters may go without a model of their own.
bool looksAfterItself(ObjectKind kind)
{
    return kind == ObjectKindGate || kind == ObjectKindItem || kind == ObjectKindMonster;
}

int levelMonsterLevel(int levelIndex)
{
    return gWorld ? gWorld->getLevelMonsterLevel(levelIndex) : 1;
}

// Without game rules the size is 0, so tile and block offsets computed from it vanish.
float tileSize()
{
    return gGameRules ? gGameRules->tileSize : 0.0f;
}

// Rings of grid cells as wide as the level, or as a block.
int levelRings()
{
    return gGameRules ? gGameRules->levelGridWidth : 0;
}

int blockRings()
{
    // Written as a negated "greater than" so that a NaN grid size is refused along with zero and
    // negative ones before the division below.
    if (!gGameRules || !(gGameRules->gridSize > 0.0f))
        return 0;
    // Rounded rather than cut, since a float quotient can fall just under a whole number. With a
    // tile size of 2 and a grid size of 0.5 there are 4 cells per tile, and a block 10 tiles wide
    // gives 40 rings.
    const int cellsPerTile = static_cast<int>(std::lround(gGameRules->tileSize / gGameRules->gridSize));
    return gGameRules->blockTileWidth * cellsPerTile;
}

// Places entity at position, or at an open spot near it with rings.
void placeAt(Entity* entity, const Position& position, bool findOpen, int rings)
{
    // When the search fails, the spot is reset to the requested position, so the entity is still
    // placed and whatever the search left in the variable is not used.
    Position spot = position;
    if (findOpen && entityTable() &&
        !gEntityWorld->findOpenPosition(position, rings, spot, entity, false, false, true, entity->getCollisionMask()))
        spot = position;
    entity->setPosition(spot);
    // The previous position is set as well, so the entity does not appear to have moved here from
    // its old coordinates.
    entity->setPreviousPosition(spot);
}

// Adds to the world; a refused entity is deleted unless restoring.
Entity* addOrDelete(Entity* entity, bool restoring)
{
    // Takes over the entity. On a fresh spawn the caller must use only the returned pointer, since
    // a refused entity is already deleted. When restoring, a refused entity comes back although it
    // is not in the world, and the caller has to deal with it, as restoreObject does.
    if (!entityTable() || gEntityWorld->addEntity(entity, restoring) == -1) {
        if (restoring)
            return entity;
        delete entity;
        return nullptr;
    }
    return entity;
}

} // namespace

ObjectKind SpawnSystem::getObjectKind(const DatabaseEntry* definition)
{
    if (!definition || !gDatabase)
        return ObjectKindNormal;
    // An explicit key wins over everything below it, so a chest entry whose ObjectType is "Door"
    // is built as a door.
    if (definition->hasKey("ObjectType"))
        return objectKindNames().nameToNum(definition->getString("ObjectType"));
    // Definitions of their own entry type need no key.
    switch (gDatabase->getEntryType(definition)) {
    case DbTypeChest:
        return ObjectKindChest;
    case DbTypeDoor:
        return ObjectKindDoor;
    case DbTypeTrap:
        return ObjectKindTrap;
    case DbTypeItem:
    case DbTypeQuestItem:
    case DbTypeMoney:
        return ObjectKindItem;
    case DbTypeMonsterType:
        return ObjectKindMonster;
    default:
        break;
    }
    // An object that names what it sets off is a trigger.
    if (definition->hasKey("TriggerName") || definition->hasKey("TriggerDistance") ||
        definition->hasKey("RandomTriggerDistance"))
        return ObjectKindTrigger;
    return ObjectKindNormal;
}

// The special kinds are built completely inside the switch and return from there; the simple ones
// break out to the shared setup at the end. Null does not always mean failure: an item that went
// into a chest also gives null.
Entity* SpawnSystem::spawnObject(const Position& position, const String& model, float direction,
                                 const String& entryName, bool restoring, bool findOpen)
{
    if ((model.empty() && entryName.empty()) || !gDatabase || !entityTable())
        return nullptr;
    // A given entry name decides alone: if it is not found, the model is not tried as a second way
    // to the definition.
    DatabaseEntry* definition = !entryName.empty() ? gDatabase->findEntry(entryName) : entryOfModel(model);
    if (!definition)
        return nullptr;
    // Gates, items and monsters take their looks from their own definitions.
    const ObjectKind kind = getObjectKind(definition);
    if (model.empty() && !looksAfterItself(kind))
        return nullptr;
    const int monsterLevel = levelMonsterLevel(position.level);
    Entity* entity = nullptr;
    bool turn = true;
    switch (kind) {
    case ObjectKindDoor:
        // Secret doors are left out on levels whose monster level is below the minimum. The test
        // comes before the allocation, so there is nothing to free.
        if (monsterLevel < secretMinLevel && definition->getBool("Secret"))
            return nullptr;
        entity = new Door;
        break;
    case ObjectKindTorch:
        entity = new Torch;
        break;
    case ObjectKindSecret:
        entity = new Secret;
        break;
    case ObjectKindStash:
        entity = new Stash;
        break;
    case ObjectKindNormal:
    case ObjectKindSimpleAnimating:
        entity = new Entity;
        break;
    case ObjectKindItem:
        // Items and monsters have their own placing code, so findOpen has no effect on them.
        return spawnDefinitionItem(position, definition, direction, restoring);
    case ObjectKindMonster:
        return spawnDefinitionMonster(position, model, definition, direction, restoring);
    case ObjectKindChest: {
        auto* chest = new Chest;
        chest->setRestored(restoring);
        chest->setModelPreset(true);
        chest->setModel(relativeModel(model));
        chest->setDatabaseEntry(definition);
        chest->setChestLevel(std::min(monsterLevel, chestLevelLimit));
        chest->setupForLevel(position.level);
        placeAt(chest, position, findOpen, levelRings());
        // A fresh chest ignores the direction argument; only a restored one is turned to it.
        if (restoring)
            chest->setDirection(direction, false);
        Entity* added = addOrDelete(chest, restoring);
        // Ground items are collected only once the chest is in the world. The comparison keeps a
        // deleted chest from being touched, and the number test leaves out a restored chest that
        // the table refused.
        if (added == chest && chest->getEntityNumber() != -1)
            chest->collectGroundItems();
        return added;
    }
    case ObjectKindTrap: {
        auto* trap = new TrapGround;
        trap->setRestored(restoring);
        trap->setModelPreset(true);
        trap->setModel(relativeModel(model));
        trap->setDatabaseEntry(definition);
        // The level must be set before createTrap runs. It is the monster level as it stands,
        // while traps from SpawnSystem::createTrap get a rolled level.
        trap->setLevel(monsterLevel);
        trap->createTrap();
        entity = trap;
        turn = true;
        placeAt(entity, position, findOpen, levelRings());
        entity->setDirection(direction, false);
        return addOrDelete(entity, restoring);
    }
    case ObjectKindGate: {
        // The model argument is not passed on to a gate; its look comes from the definition.
        auto* gate = new Gate;
        gate->setRestored(restoring);
        gate->setDatabaseEntry(definition);
        placeAt(gate, position, findOpen, levelRings());
        gate->setDirection(direction, false);
        // A gate whose definition names its kind keeps it.
        if (!definition->hasKey("GateType")) {
            // The first match wins, so TeleportStart beats TeleportEnd, and both beat an offset.
            // An offset of 2 without either flag makes a level-offset teleporter; a missing, zero
            // or negative offset makes a simple way down.
            if (definition->getBool("TeleportStart"))
                gate->setGateType(GateTypeTeleporterStart);
            else if (definition->getBool("TeleportEnd"))
                gate->setGateType(GateTypeTeleporterEnd);
            else if (definition->getInt("TeleportLevelOffset", 0) > 0)
                gate->setGateType(GateTypeTeleporterLevelOffset);
            else
                gate->setGateType(GateTypeSimpleDown);
        }
        return addOrDelete(gate, restoring);
    }
    case ObjectKindTrigger: {
        auto* trigger = new Trigger;
        trigger->setRestored(restoring);
        trigger->setModelPreset(true);
        trigger->setModel(relativeModel(model));
        trigger->setDatabaseEntry(definition);
        // A trigger is set up for its level before it is placed, whereas the shared path below
        // places and turns the entity first.
        trigger->setupForLevel(position.level);
        placeAt(trigger, position, findOpen, levelRings());
        trigger->setDirection(direction, false);
        return addOrDelete(trigger, restoring);
    }
    default:
        return nullptr;
    }
    // Door, torch, secret, stash and plain entities.
    entity->setRestored(restoring);
    entity->setModelPreset(true);
    entity->setModel(relativeModel(model));
    entity->setDatabaseEntry(definition);
    placeAt(entity, position, findOpen, levelRings());
    if (turn)
        entity->setDirection(direction, false);
    entity->setupForLevel(position.level);
    return addOrDelete(entity, restoring);
}

// The item ends in one of three ways: in a nearby chest, on the ground, or deleted here. Only the
// second returns an entity, so callers that count results do not count an item that a chest took.
Entity* SpawnSystem::spawnDefinitionItem(const Position& position, DatabaseEntry* definition, float direction,
                                         bool restoring)
{
    ItemBase* item = newItem(definition);
    if (!item)
        return nullptr;
    // The modifiers use the rarity and level the new item already carries, and validate runs after
    // them so that it sees the finished item.
    addRandomModifiers(*item, item->rarity, item->level);
    item->validate();
    // An item placed within a chest's reach lies in the chest.
    auto* chest = dynamic_cast<Chest*>(
        gEntityWorld->findNearestEntity(nullptr, position, chestSearchRadius, EntitySearchFlags::SearchChests));
    // Once the chest accepts the item, it must not be deleted or used here any more. If the chest
    // refuses, the item goes on to the ground as usual.
    if (chest && chest->collectItem(item, position))
        return nullptr;
    // Only a fresh drop starts its quest; otherwise each load of a saved item would create the
    // quest again.
    if (!restoring && item->startQuestOnDrop && !item->questName.empty()) {
        DatabaseEntry* quest = gDatabase->findEntry(item->questName);
        if (quest && gDatabase->getEntryType(quest) == DbTypeQuest)
            questBoard()->createRandomQuest(quest, nullptr, item->stackCount, false, false);
    }
    ItemGround* ground = ItemGround::dropItem(position, item, false, true, false, restoring);
    // Without a ground entity nothing has taken the item over, so it is freed here.
    if (!ground) {
        delete item;
        return nullptr;
    }
    ground->setDirection(direction, false);
    return ground;
}

Entity* SpawnSystem::spawnDefinitionMonster(const Position& position, const String& model,
                                            DatabaseEntry* definition, float direction, bool restoring)
{
    // The definition serves only to name the monster; its type comes from the game rules, and a
    // definition without a type of the same name spawns nothing.
    MonsterType* type = gGameRules ? gGameRules->findMonsterType(definition->getName()) : nullptr;
    if (!type)
        return nullptr;
    int level = getMonsterSpawnLevel(type, position.level);
    // A restored NPC is built at level 1, whatever spawn level was worked out for it.
    if (restoring && type->archetype && type->archetype->npc)
        level = 1;
    Actor* monster = createMonster(type, type->rarity, level, false, false, restoring, -1);
    if (!monster)
        return nullptr;
    if (!model.empty())
        monster->setModel(relativeModel(model));
    if (placeMonster(monster, position, type, restoring)) {
        monster->setDirection(direction, false);
        return monster;
    }
    // A monster that found no place is deleted, but when restoring it is handed back unplaced and
    // unturned, which matches addOrDelete.
    if (!restoring) {
        delete monster;
        return nullptr;
    }
    return monster;
}

Entity* SpawnSystem::spawnObjectAtTile(int levelIndex, int tileX, int tileY, const String& model, float direction,
                                       const String& entryName, bool restoring, bool findOpen)
{
    // With a tile size of 2 and a grid offset of 1, tile (3, 5) lies at (7, 11).
    const float size = tileSize();
    const float offset = gGameRules ? gGameRules->gridOffset : 0.0f;
    const Position position(levelIndex, Vector2(static_cast<float>(tileX) * size + offset,
                                                static_cast<float>(tileY) * size + offset));
    return spawnObject(position, model, direction, entryName, restoring, findOpen);
}

Entity* SpawnSystem::spawnObjectWithModel(const Position& position, float direction, const String& modelPath,
                                          const String& entryName, bool restoring, bool findOpen)
{
    return spawnObject(position, relativeModel(modelPath), direction, entryName, restoring, findOpen);
}

Entity* SpawnSystem::spawnObjectByName(const String& name, const Position& position, bool findOpen)
{
    DatabaseEntry* definition = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    if (!definition)
        return nullptr;
    Array<String> models;
    definition->getStringList("RandomModelName", models);
    // A non-empty random list hides ModelName completely. The model is drawn before the direction,
    // and the direction only once the spawn has passed the model check.
    const String model =
        !models.empty() ? models[randomInt(static_cast<int>(models.size()), spawnStream)] : definition->getString("ModelName");
    const ObjectKind kind = getObjectKind(definition);
    if (model.empty() && !looksAfterItself(kind))
        return nullptr;
    const float direction = getDirectionAngle(randomDirectionIndex(spawnStream));
    return spawnObjectWithModel(position, direction,
                                model.empty() ? String() : FileSystem::prependDirectory("Models", model), name, false,
                                findOpen);
}

Entity* SpawnSystem::restoreObject(const String& name, const Position& position, float direction)
{
    DatabaseEntry* definition = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    if (!definition)
        return nullptr;
    // The saved state brings back the model it was given; the definition's
    // own model stands in until then (no random pick while restoring).
    Array<String> models;
    definition->getStringList("RandomModelName", models);
    String model = definition->getString("ModelName");
    if (model.empty() && !models.empty())
        model = models[0];
    // No open spot is searched for, so the object asks for exactly its saved position.
    Entity* entity = spawnObjectWithModel(position, direction,
                                          model.empty() ? String() : FileSystem::prependDirectory("Models", model),
                                          name, true, false);
    // One the table refused would be lost to the loader: it goes now.
    if (entity && entity->getEntityNumber() == -1) {
        delete entity;
        return nullptr;
    }
    return entity;
}

Entity* SpawnSystem::spawnLevelObject(const Position& position)
{
    DatabaseEntry* definition = gWorld ? gWorld->pickObjectSpawn(position.level) : nullptr;
    return definition ? spawnObjectByName(definition->getName(), position, true) : nullptr;
}

// Returns a trap that is neither placed nor in the world; the caller owns it until it is added.
// The level is rolled with the drop rules of a common item, around the level passed in.
TrapGround* SpawnSystem::createTrap(int levelIndex, int level)
{
    DatabaseEntry* definition = gWorld ? gWorld->pickTrapSpawn(levelIndex) : nullptr;
    if (!definition || definition->getString("ModelName").empty())
        return nullptr;
    auto* trap = new TrapGround;
    trap->setDatabaseEntry(definition);
    trap->setLevel(rollItemLevel(level, minItemDropLevelSpread, maxItemDropLevelSpread, ItemRarityCommon,
                                 itemDropAboveBaseLevel, maxItemDropLevelAboveBase, false));
    trap->createTrap();
    return trap;
}

Entity* SpawnSystem::spawnTrap(const Position& position, int level)
{
    // A level of -1 stands for the monster level of the position's level.
    if (level == -1)
        level = levelMonsterLevel(position.level);
    TrapGround* trap = createTrap(position.level, level);
    if (!trap)
        return nullptr;
    // The search for an open spot reaches only as far as a block is wide, not across the level as
    // for placed objects.
    placeAt(trap, position, true, blockRings());
    return addOrDelete(trap, false);
}

// A null definition lets the level pick one, and a chest level of 0 asks for a roll; any other
// level is used as given, up to the cap. The caller owns the chest, which is not yet placed.
Chest* SpawnSystem::createChest(int levelIndex, DatabaseEntry* definition, int chestLevel)
{
    if (!definition)
        definition = gWorld ? gWorld->pickChestSpawn(levelIndex) : nullptr;
    if (!definition)
        return nullptr;
    if (chestLevel == 0)
        chestLevel = rollItemLevel(levelMonsterLevel(levelIndex), minItemDropLevelSpread, maxItemDropLevelSpread,
                                   ItemRarityCommon, itemDropAboveBaseLevel, maxItemDropLevelAboveBase, false);
    auto* chest = new Chest;
    chest->setDatabaseEntry(definition);
    chest->setChestLevel(std::min(chestLevel, chestLevelLimit));
    chest->setupForLevel(levelIndex);
    return chest;
}

Entity* SpawnSystem::spawnChest(const Position& position)
{
    Chest* chest = createChest(position.level, nullptr, 0);
    if (!chest)
        return nullptr;
    placeAt(chest, position, true, blockRings());
    return addOrDelete(chest, false);
}

void SpawnSystem::spawnEntrySpawns(DatabaseEntry* definition, const Position& corner, int monsterLevel)
{
    if (!definition)
        return;
    // 1. Named objects, group by group; lists of different lengths name no groups.
    Array<int> minCounts, maxCounts;
    Array<String> types;
    definition->getIntList("SpawnMinCount", minCounts);
    definition->getIntList("SpawnMaxCount", maxCounts);
    definition->getStringList("SpawnType", types);
    // The three lists are matched by index. Two types with only one maximum spawn no objects at
    // all, but money, monsters and quests still follow.
    if (minCounts.size() == maxCounts.size() && minCounts.size() == types.size())
        for (size_t i = 0; i < types.size(); ++i) {
            const int n = randomIntRange(minCounts[i], maxCounts[i], spawnStream);
            // Each copy gets its own position, and spawnObjectByName draws its model and direction
            // anew.
            for (int k = 0; k < n; ++k)
                spawnObjectByName(types[i], getRandomPositionInBlock(corner, true), true);
        }
    // 2. Money.
    const int piles = randomIntRange(definition->getInt("MoneyDropsMin", 0), definition->getInt("MoneyDropsMax", 0),
                                     spawnStream);
    for (int k = 0; k < piles; ++k)
        spawnMoneyOnGround(monsterLevel, definition->getInt("MoneyDropsExtra", 0),
                           getRandomPositionInBlock(corner, true));
    // 3. Monsters of one type of the level.
    const int monsters =
        randomIntRange(definition->getInt("MonstersMin", 0), definition->getInt("MonstersMax", 0), spawnStream);
    if (monsters > 0) {
        const String rarityName = definition->getString("MonstersRarity");
        const int lowest = rarityName.empty() ? MonsterRarityNormal : monsterRarityNameToNum(rarityName);
        // The type is picked once, before the loop, so the whole group is of one kind; only its
        // members' positions are drawn separately here.
        MonsterType* type = gWorld ? gWorld->pickSpawnMonster(corner.level, monsterLevel) : nullptr;
        if (type)
            for (int k = 0; k < monsters; ++k)
                spawnMonsterOfType(getRandomPositionInBlock(corner, true), type, -1, lowest, MonsterRarityBoss);
    }
    // 4. Quests around the entry.
    Array<int> questMin, questMax;
    Array<String> questTypes;
    definition->getIntList("QuestMinCount", questMin);
    definition->getIntList("QuestMaxCount", questMax);
    definition->getStringList("QuestType", questTypes);
    // Leaving the function is right only because quests are the last step; a step added after them
    // would be skipped whenever these lists do not match.
    if (!questBoard() || questMin.size() != questMax.size() || questMin.size() != questTypes.size())
        return;
    for (size_t i = 0; i < questTypes.size(); ++i) {
        const int n = randomIntRange(questMin[i], questMax[i], spawnStream);
        DatabaseEntry* quest = gDatabase ? gDatabase->findEntry(questTypes[i]) : nullptr;
        if (!quest || gDatabase->getEntryType(quest) != DbTypeQuest)
            continue;
        for (int k = 0; k < n; ++k) {
            Quest* made = questBoard()->createRandomQuest(quest, nullptr, monsterLevel, false, false);
            Entity* giver = made ? made->giver.get() : nullptr;
            // A quest without a giver still exists; there is just nobody to move into the block.
            if (!giver)
                continue;
            giver->teleportNear(getRandomPositionInBlock(corner, true));
            // The home is read back after the teleport, because the giver may land near the drawn
            // point rather than on it. Set earlier, it would still be the old place.
            if (auto* actor = dynamic_cast<Actor*>(giver))
                actor->setHomePosition(actor->getPosition());
        }
    }
}

int SpawnSystem::spawnAdditionalObjects(Entity* entity)
{
    const DatabaseEntry* definition = entity ? entity->getDatabaseEntry() : nullptr;
    if (!definition)
        return 0;
    int made = 0;
    const float chance = definition->getFloat("AddAdditionalChance", 0.0f);
    // A chance of 0 or less, or of 1 or more, makes no copies. In between, each success allows
    // another try: 0.5 gives one copy on average, 0.8 about four.
    if (chance > 0.0f && chance < 1.0f) {
        String name = definition->getString("AddAdditionalObject");
        if (name.empty())
            name = definition->getName();
        // Drawn once for all copies, so they are aimed at one circle around the entity and differ
        // only in angle.
        const float distance = randomRange(definition->getFloat("AddAdditionalMinDistance", 0.0f),
                                           definition->getFloat("AddAdditionalMaxDistance", 0.0f), spawnStream);
        const Position origin = entity->getPosition();
        int copies = 0;
        while (chance > randomFloat(1.0f, spawnStream)) {
            if (copies == maxAdditionalCopies) {
                logWarning(formatString("%s: AddAdditionalChance %g stopped after %d copies\n",
                                        definition->getName().c_str(), chance, maxAdditionalCopies));
                break;
            }
            // Counts attempts, including spawns that fail, so the limit holds even where nothing
            // fits; the return value counts only the successes.
            ++copies;
            Position point = origin + randomUnitVector2(spawnStream) * distance;
            if (spawnObjectByName(name, point, true))
                ++made;
        }
    }
    Array<String> spawns, offsets;
    definition->getStringList("AdditionalSpawn", spawns);
    definition->getStringList("AdditionalSpawnOffset", offsets);
    // These spawns do not depend on the chance above. Each name goes with the offset at the same
    // index, measured from the entity, and lists of unequal length spawn nothing.
    if (!spawns.empty() && spawns.size() == offsets.size())
        for (size_t i = 0; i < spawns.size(); ++i)
            if (spawnObjectByName(spawns[i], entity->getPosition() + parseVector2(offsets[i]), true))
                ++made;
    return made;
}

Position SpawnSystem::getRandomPositionInBlock(const Position& corner, bool inset) const
{
    const float size = tileSize();
    // The inset keeps one tile free on each side, so the block must be more than two tiles wide
    // and high. For 10 tiles of size 2, x lies between 2 and 18 from the corner before it snaps to
    // the grid.
    const float margin = inset ? size : 0.0f;
    const float width = gGameRules ? static_cast<float>(gGameRules->blockTileWidth) * size : 0.0f;
    const float height = gGameRules ? static_cast<float>(gGameRules->blockTileHeight) * size : 0.0f;
    Position point = corner;
    point.x = corner.x + margin + randomFloat(width - 2.0f * margin, spawnStream);
    point.y = corner.y + margin + randomFloat(height - 2.0f * margin, spawnStream);
    point.snapToGrid();
    return point;
}

// Tests only distances and the level's bounds, not whether something already stands there; the
// open-spot search in placeAt is for that. A distance setting of zero or less switches its test
// off.
bool SpawnSystem::canSpawnAt(const Position& position) const
{
    if (!entityTable() || !gGameRules)
        return false;
    // The zone around the start position exists only on level 0, and a point exactly at its edge
    // is allowed.
    if (position.level == 0 && gGameRules->safeZoneDistance > 0.0f &&
        position.getDistanceTo(gEntityWorld->getStartPosition()) < gGameRules->safeZoneDistance)
        return false;
    if (minSpawnDistFromGates > 0.0f && entityTable()->hasGateNear(position, minSpawnDistFromGates))
        return false;
    if (minSpawnDistFromPlanets > 0.0f && entityTable()->hasPlanetNear(position, minSpawnDistFromPlanets))
        return false;
    return !gGameRules->isOutOfLevel(position);
}

Position SpawnSystem::getBlockCorner(int levelIndex, int cellIndex) const
{
    int column = 0, row = 0;
    World::splitBlockIndex(cellIndex, column, row);
    const float size = tileSize();
    const float width = gGameRules ? static_cast<float>(gGameRules->blockTileWidth) * size : 0.0f;
    const float height = gGameRules ? static_cast<float>(gGameRules->blockTileHeight) * size : 0.0f;
    // With blocks of 10 by 8 tiles of size 2, column 2 and row 1 give the corner (40, 16).
    return Position(levelIndex, Vector2(static_cast<float>(column) * width, static_cast<float>(row) * height));
}

bool SpawnSystem::canSpawnInCell(int levelIndex, int cellIndex) const
{
    const float size = tileSize();
    const float width = gGameRules ? static_cast<float>(gGameRules->blockTileWidth) * size : 0.0f;
    const float height = gGameRules ? static_cast<float>(gGameRules->blockTileHeight) * size : 0.0f;
    // Only the centre stands for the block, so other points in a block that passes can still be
    // too close to a gate.
    return canSpawnAt(getBlockCorner(levelIndex, cellIndex) + Vector2(width * 0.5f, height * 0.5f));
}

Position SpawnSystem::getRandomSpawnPosition(int levelIndex, bool check) const
{
    Position point;
    for (int i = 0; i < randomSpawnTries; ++i) {
        point = gWorld ? gWorld->getRandomLevelPosition(levelIndex) : Position();
        if (!check || canSpawnAt(point))
            return point;
    }
    // After ten failed tries the last point is returned although it did not pass, so a caller that
    // depends on the rules has to ask canSpawnAt itself.
    return point;
}
