// The entity table: slot choice and reuse, the one detach routine, removal,
// the short-lived effect entities, and the world's purge that frees slots
// when the table fills.
#include <vector>

#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/EntityTable.h"
#include "server/game/GameClock.h"
#include "server/game/GameSettings.h"
#include "server/game/LevelState.h"
#include "server/game/PlayerRoster.h"
#include "server/game/WorldSave.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// A slot freed less than this long ago is reused only when no other is free,
// so a late line about the old entity never names the new one.
const float slotReuseDelaySeconds = 1.0f;

// Beyond this from every player nobody would see an effect.
const float effectVisibleDistance = 1000.0f;
const float noPlayerDistance = 10000.0f;
const float deathEffectLifetime = 5.0f;

float secondsOf(const Time& time)
{
    return ((time.days * 24.0f + time.hours) * 60.0f + time.minutes) * 60.0f + time.seconds;
}

bool isValidNumber(int number)
{
    return number >= 0 && number < MaxGameEntities;
}

bool isSecretMonster(const MonsterType* type)
{
    return type && (type->secretMonster || (type->archetype && type->archetype->secretMonster));
}

Event* deleteEventType()
{
    return gEventSystem ? gEventSystem->findEvent("delete") : nullptr;
}

} // namespace

EntityTable::EntityTable(const EntityTableLinks& links) : links(links)
{
    slots.resize(MaxGameEntities);
    if (gUserVarSystem)
        activeActorPrint.setup("ai_numActive", "0");
}

void EntityTable::printActiveActors()
{
    if (activeActorPrint.getInt() == 0)
        return;
    int count = 0;
    for (const GameEntityData& slot : slots)
        if (const auto* actor = dynamic_cast<const Actor*>(slot.entity))
            if (actor->active)
                ++count;
    logPrint(formatString("Active actors = %d\n", count));
}

int EntityTable::addEntity(Entity* entity, bool addedFlag, bool allowPurge)
{
    if (!entity)
        return -1;
    // A loaded entity takes the slot of its saved number when that is free,
    // so a second save writes the same numbers; the request holds for this
    // addition only, not for what the entity adds in turn.
    int& loadSlot = links.save.loadSlot;
    const int requested = loadSlot;
    loadSlot = -1;
    const float now = secondsOf(links.clock.getGameTime());
    int taken = isValidNumber(requested) && !slots[requested].entity ? requested : -1;
    int oldest = -1;
    float oldestAge = 0.0f;
    for (int i = 0; taken == -1 && i < MaxGameEntities; ++i) {
        if (slots[i].entity)
            continue;
        float age = now - secondsOf(slots[i].freedTime);
        if (age >= slotReuseDelaySeconds) {
            taken = i;
            break;
        }
        // Strictly larger only: among equal ages the lowest slot stays.
        if (oldest == -1 || age > oldestAge) {
            oldest = i;
            oldestAge = age;
        }
    }
    if (taken == -1)
        taken = oldest;
    if (taken == -1) {
        if (allowPurge) {
            purgeEntities(true, entity->getPosition().level);
            logPrint("Forced entity purge\n");
            return addEntity(entity, addedFlag, false);
        }
        logPrint("Couldn't add entity, too many entities\n");
        return -1;
    }
    slots[taken].entity = entity;
    ++occupiedSlots;
    if (Player* player = dynamic_cast<Player*>(entity))
        links.roster.addPlayer(player);
    entity->setEntityNumber(taken);
    addEntityToLevelTree(entity);
    // Only creatures read the flag (they skip their attachments); the
    // entity's hook takes none until they exist.
    if (auto* actor = dynamic_cast<Actor*>(entity))
        actor->onAddedToGame(addedFlag);
    else
        entity->onAddedToGame();
    return taken;
}

void EntityTable::unlinkEntity(Entity& entity)
{
    // Compared by address: from ~Entity the Player part is already gone, so
    // a dynamic_cast would miss it.
    bool isPlayer = false;
    for (Player*& player : links.roster.players) {
        if (player && static_cast<Entity*>(player) == &entity) {
            player = nullptr;
            isPlayer = true;
        }
    }
    const int number = entity.getEntityNumber();
    // A slot no longer holding this entity (already unlinked before its
    // deletion, or emptied by the reset, which drops every client's world
    // anyway) is left alone and the clients are not told twice.
    const bool held = isValidNumber(number) && slots[number].entity == &entity;
    if (held) {
        removeEntityFromLevelTree(&entity);
        slots[number].entity = nullptr;
        --occupiedSlots;
        slots[number].freedTime = links.clock.getGameTime();
        if (!isPlayer && gWorld)
            gWorld->removeEntityLevel(number);
    }
    links.owner.onEntityUnlinked(entity, number, held);
}

void EntityTable::removeEntity(Entity* entity, bool immediate)
{
    if (!entity)
        return;
    if (immediate) {
        unlinkEntity(*entity);
        delete entity;
        return;
    }
    if (gEventSystem)
        entity->queueEvent(gEventSystem->createEvent(deleteEventType()), 0.0f);
}

int EntityTable::getFactionRelationLevel(const Entity* a, const Entity* b) const
{
    return gFactionSystem ? gFactionSystem->getRelationLevel(a, b) : FactionSystem::Neutral;
}

bool EntityTable::isLevelNearPlayer(int level) const
{
    for (Player* player : links.roster.players) {
        if (!player)
            continue;
        int at = player->getPosition().level;
        if (at == -1)
            continue;
        if (at == level)
            return true;
        if (gWorld)
            for (int slot = 0; slot < 8; ++slot)
                if (gWorld->getNeighborLevel(level, slot) == at)
                    return true;
    }
    return false;
}

void EntityTable::purgeEntities(bool force, int excludedLevel)
{
    if (!purgeTimer.isActive())
        purgeTimer.start();
    if (!force) {
        if (!purgeTimer.isDone())
            return;
        if (MaxGameEntities * links.settings.purgeThreshold > static_cast<float>(countEntities()))
            return;
    }
    const int count = static_cast<int>(links.levels.levelData.size());
    // Each level is tried at most once per call: when none yields anything
    // the repetition ends instead of cycling forever.
    std::vector<bool> tried(static_cast<size_t>(count), false);
    bool found = false;
    for (;;) {
        int chosen = -1;
        for (int j = 0; j < count; ++j) {
            const GameLevelData& data = links.levels.levelData[j];
            if (j == excludedLevel || tried[j] || !data.blockSetsReady || data.spawnedBlockCount <= 0)
                continue;
            if (isLevelNearPlayer(j))
                continue;
            Level* level = gWorld ? gWorld->getLevel(j) : nullptr;
            if (!level || !level->area || !level->area->canBePurged)
                continue;
            if (chosen == -1 || !(data.lastSpawnTime > links.levels.levelData[chosen].lastSpawnTime))
                chosen = j;
        }
        if (chosen == -1)
            break;
        found = true;
        tried[chosen] = true;
        if (purgeLevelEntities(chosen, excludedLevel != -1))
            break;
    }
    if (found)
        purgeTimer.start();
}

bool EntityTable::purgeLevelEntities(int level, bool immediate)
{
    if (level < 0 || level >= static_cast<int>(links.levels.levelData.size()))
        return false;
    GameLevelData& data = links.levels.levelData[level];
    data.spawnedBlockCount = 0;
    for (size_t cell = 0; cell < data.spawnedBlocks.size(); ++cell) {
        if (!data.spawnedBlocks[cell])
            continue;
        if (cell < data.markedBlocks.size() && data.markedBlocks[cell])
            ++data.spawnedBlockCount;
        else
            data.spawnedBlocks[cell] = false;
    }
    data.respawnList.clear();

    // Numbers first: immediate removal empties slots while we walk.
    std::vector<int> numbers;
    for (int i = 0; i < MaxGameEntities; ++i)
        if (slots[i].entity && slots[i].entity->getPosition().level == level)
            numbers.push_back(i);
    bool removed = false;
    for (int number : numbers) {
        Entity* entity = slots[number].entity;
        if (!entity || !entity->canPurge())
            continue;
        if (gWorld) {
            int cellLevel = -1;
            int cell = -1;
            gWorld->getGridCell(entity->getPosition(), cellLevel, cell);
            if (cell >= 0 && static_cast<size_t>(cell) < data.markedBlocks.size() && data.markedBlocks[cell])
                continue;
        }
        removeEntity(entity, immediate);
        removed = true;
    }
    data.lastSpawnTime = links.clock.getGameTime();
    return removed;
}

Entity* EntityTable::spawnEffect(const String& model, const Position& position, float lifetime, Entity* face)
{
    float nearest = noPlayerDistance;
    for (Player* player : links.roster.players)
        if (player)
            nearest = std::min(nearest, player->getPosition().getDistanceTo(position));
    if (nearest > effectVisibleDistance)
        return nullptr;
    auto* effect = new Entity;
    effect->setModel(model);
    effect->setPosition(position);
    if (face)
        effect->faceEntity(face, false);
    if (addEntity(effect, false, true) == -1) {
        delete effect;
        return nullptr;
    }
    effect->setFlag(EntityFlagHideModel, true); // hide the model until the client shows it
    if (gEventSystem)
        effect->queueEvent(gEventSystem->createEvent(deleteEventType()), lifetime);
    effect->setSolid(false);
    effect->playAnimation(String("idle"), 2, AnimationEndLoop, false, false);
    return effect;
}

void EntityTable::spawnDeathEffect(Entity& entity, bool fancy)
{
    DatabaseEntry* entry = entity.getDatabaseEntry();
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList(fancy ? "FancyDeathEffect" : "DeathEffect", names);
    if (names.empty())
        return;
    int pick = randomInt(static_cast<int>(names.size()), 0);
    spawnEffect(names[pick], entity.getPosition(), deathEffectLifetime, nullptr);
}

Entity* EntityTable::findEntityByEntry(const DatabaseEntry* entry, int level) const
{
    if (!entry)
        return nullptr;
    for (const GameEntityData& slot : slots) {
        Entity* entity = slot.entity;
        if (entity && entity->getDatabaseEntry() == entry &&
            (level == -1 || entity->getPosition().level == level))
            return entity;
    }
    return nullptr;
}

Entity* EntityTable::findEntityOfMonsterType(const MonsterType* type, int level) const
{
    return type ? findEntityByEntry(type->getDatabaseEntry(), level) : nullptr;
}

void EntityTable::clearSlots()
{
    for (GameEntityData& slot : slots) {
        Entity* entity = slot.entity;
        slot.entity = nullptr;
        slot.freedTime = Time();
        if (!entity)
            continue;
        --occupiedSlots;
        delete entity;
    }
}

void EntityTable::stopUsersOf(Entity& entity)
{
    for (const GameEntityData& slot : slots) {
        Entity* user = slot.entity;
        if (user && user != &entity && user->getPosition().level == entity.getPosition().level &&
            user->isUsing(&entity))
            entity.stopUsing(user);
    }
}

bool EntityTable::isWorldClearOfMonsters() const
{
    for (const GameEntityData& slot : slots) {
        const auto* creature = dynamic_cast<const Actor*>(slot.entity);
        if (!creature || !slot.entity->isAlive() || slot.entity->isTrap() || creature->isNpc() ||
            isSecretMonster(creature->getMonsterType()))
            continue;
        return false;
    }
    return true;
}
