// The world's object spawn by entry name: the spawn system's factory, or,
// in a world run without a loaded spawn system (tests of other parts), a
// plain form that follows the entry's type.
#include "assets/Database.h"
#include "core/LogSystem.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Secret.h"
#include "server/entities/Stash.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Rings of open-spot search around a spawn position.
const int spawnSearchRings = 4;

// A plain object entry is a trigger when it names what it sets off or the
// range it fires at.
bool isTriggerEntry(const DatabaseEntry* entry)
{
    return entry->hasKey("TriggerName") || entry->hasKey("TriggerDistance") ||
           entry->hasKey("RandomTriggerDistance");
}

// The kinds every saved world holds beyond chests and doors: monsters by
// their type's entry, ground traps and triggers. Null for any other entry.
Entity* makeKindOfEntry(DatabaseEntry* entry, const Position& position)
{
    const int monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(position.level) : 1;
    switch (gDatabase->getEntryType(entry)) {
    case DbTypeMonsterType: {
        MonsterType* type = gGameRules ? gGameRules->findMonsterType(entry->getName()) : nullptr;
        if (!type)
            return nullptr;
        // A vendor keeps its stock in its own kind: as a plain actor its
        // saved state could not be read back.
        Actor* actor = type->vendor ? new Vendor : new Actor;
        actor->setMonsterType(type, monsterLevel, false);
        return actor;
    }
    case DbTypeTrap: {
        auto* trap = new TrapGround;
        trap->setLevel(monsterLevel);
        return trap;
    }
    case DbTypeObject:
        return isTriggerEntry(entry) ? new Trigger : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

Entity* Game::spawnObjectByName(const String& entryName, const Position& position, bool findOpenSpot)
{
    // The spawn system's factory makes it once the spawn system has its
    // settings; a world run without one keeps the plain form below.
    if (gSpawnSystem && gSpawnSystem->isLoaded() && !hooks.objectKindOf)
        return gSpawnSystem->spawnObjectByName(entryName, position, findOpenSpot);
    DatabaseEntry* entry = gDatabase && !entryName.empty() ? gDatabase->findEntry(entryName) : nullptr;
    if (!entry) {
        if (!entryName.empty())
            logDeveloper(formatString("No object entry %s to spawn\n", entryName.c_str()));
        return nullptr;
    }
    Entity* object = hooks.objectKindOf ? hooks.objectKindOf(entry) : nullptr;
    if (!object && gDatabase->getEntryType(entry) == DbTypeChest) {
        auto* chest = new Chest;
        chest->setChestLevel(gWorld ? gWorld->getLevelMonsterLevel(position.level) : 1);
        object = chest;
    }
    if (!object && gDatabase->getEntryType(entry) == DbTypeDoor)
        object = new Door;
    // Object entries name their kind with "ObjectType".
    if (!object && gDatabase->getEntryType(entry) == DbTypeObject) {
        const String kind = entry->getString("ObjectType");
        if (kind.compareNoCase("Gate") == 0)
            object = new Gate;
        else if (kind.compareNoCase("Torch") == 0)
            object = new Torch;
        else if (kind.compareNoCase("Secret") == 0)
            object = new Secret;
        else if (kind.compareNoCase("Stash") == 0)
            object = new Stash;
    }
    // An item lies on the ground; a loaded one reads its state over this.
    const DatabaseEntryType entryType = gDatabase->getEntryType(entry);
    if (!object && (entryType == DbTypeItem || entryType == DbTypeMoney || entryType == DbTypeQuestItem)) {
        auto* item = new ItemBase;
        item->setDatabaseEntry(entry);
        object = new ItemGround(item);
    }
    if (!object)
        object = makeKindOfEntry(entry, position);
    if (!object) {
        if (gDatabase->getEntryType(entry) != DbTypeObject) {
            logDeveloper(formatString("%s is no plain object; its kind is not spawned yet\n", entryName.c_str()));
            return nullptr;
        }
        object = new Entity;
    }
    // The entry first: it gives the radius and mask the open spot is for.
    object->setDatabaseEntry(entry);
    if (auto* trap = dynamic_cast<TrapGround*>(object))
        trap->createTrap();
    Position spot = position;
    if (findOpenSpot)
        entityTable.findOpenPosition(position, spawnSearchRings, spot, object, false, false, true,
                                     object->getCollisionMask());
    object->setPosition(spot);
    object->setPreviousPosition(spot);
    object->setupForLevel(spot.level);
    if (entityTable.addEntity(object) == -1) {
        delete object;
        return nullptr;
    }
    return object;
}

