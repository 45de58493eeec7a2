// Stand-ins for services of subsystems not built yet, in their least form:
// the spawn system's object spawn by entry name and the earthquake's screen
// shake. The issues that build those subsystems replace them.
#include "assets/Database.h"
#include "core/LogSystem.h"
#include "server/game/Game.h"

namespace {

// Rings of open-spot search around a spawn position.
const int spawnSearchRings = 4;

} // namespace

Entity* Game::spawnObjectByName(const String& entryName, const Position& position, bool findOpenSpot)
{
    DatabaseEntry* entry = gDatabase && !entryName.empty() ? gDatabase->findEntry(entryName) : nullptr;
    if (!entry) {
        if (!entryName.empty())
            logDeveloper(formatString("No object entry %s to spawn\n", entryName.c_str()));
        return nullptr;
    }
    Entity* object = objectKindOf ? objectKindOf(entry) : nullptr;
    if (!object) {
        if (gDatabase->getEntryType(entry) != DbTypeObject) {
            logDeveloper(formatString("%s is no plain object; its kind is not spawned yet\n", entryName.c_str()));
            return nullptr;
        }
        object = new Entity;
    }
    // The entry first: it gives the radius and mask the open spot is for.
    object->setDatabaseEntry(entry);
    Position spot = position;
    if (findOpenSpot)
        findOpenPosition(position, spawnSearchRings, spot, object, true, object->getCollisionMask());
    object->setPosition(spot);
    object->setPreviousPosition(spot);
    object->setupForLevel(spot.level);
    if (addEntity(object) == -1) {
        delete object;
        return nullptr;
    }
    return object;
}

void Game::shakeScreen(const Position&, float) {}
