// Monster creation and placement: the rarity a monster type spawns at, its
// upgrade to a unique or legend version, its rarity enhancement and extra
// random enhancements, its effect model, and where it stands. Every draw is
// on stream 0.
#include <algorithm>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "shared/World.h"

namespace {

const int spawnStream = 0;
const char* const effectTag = "origin";

// Extra random enhancements by monster rarity: ordinary monsters, then
// non-player characters and planets.
const int extraEnhancements[MonsterRarityCount] = {0, 1, 2, 1, 2, 0, 0, 0};
// Both tables are indexed by rarity and must keep MonsterRarityCount entries. At index 3 an
// ordinary monster gets one extra enhancement, while a non-player character or planet gets three.
const int extraNpcEnhancements[MonsterRarityCount] = {0, 1, 2, 3, 4, 0, 0, 0};

bool isUniqueOrLegend(const MonsterType* type)
{
    return type && (type->isUnique() || type->isLegend());
}

// Null means that the rarity carries no enhancement: normal rarity, a value out of range, no
// database, or an entry of another type.
DatabaseEntry* rarityEnhancementEntry(int rarity)
{
    if (!gDatabase || rarity <= MonsterRarityNormal || rarity >= MonsterRarityCount)
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry("EnhancementRarity" + monsterRarityNumToName(rarity));
    return entry && gDatabase->getEntryType(entry) == DbTypeMonsterEnhancement ? entry : nullptr;
}

// Either the actor itself or its type's archetype can mark it as an NPC, so the answer is complete
// only once the monster type has been set.
bool isNpcActor(const Actor& actor)
{
    const MonsterType* type = actor.getMonsterType();
    return actor.isNpc() || (type && type->archetype && type->archetype->npc);
}

// A Unique or Legend type a current quest uses is held back.
bool isHeldBack(const MonsterType* type)
{
    // Without a quest board nothing is held back.
    const QuestBoard* board = questBoard();
    return type && board && board->isMonsterTypeUsedByQuests(type);
}

} // namespace

// A type whose minimum and maximum level agree has a fixed level. Other types take the monster
// level of the world level, without clamping it to the type's own range.
int SpawnSystem::getMonsterSpawnLevel(const MonsterType* type, int levelIndex) const
{
    if (!type)
        return 0;
    const int lo = type->getMinLevel(true);
    if (lo == type->getMaxLevel())
        return lo;
    return gWorld ? gWorld->getLevelMonsterLevel(levelIndex) : 1;
}

// Climbs one rarity at a time from startRarity, and the first lost roll ends the climb. With
// chances 0.2 and 0.1 and a multiplier of 2, one step succeeds at 0.4 and two steps at 0.4 * 0.2 =
// 0.08.
int SpawnSystem::rollMonsterRarity(int levelIndex, const MonsterType* type, int startRarity, int maxRarity) const
{
    if (type && type->archetype && type->archetype->alwaysNormalRarity)
        return MonsterRarityNormal;
    if (type && type->planetType)
        return rollPlanetRarity(levelIndex, startRarity, maxRarity);
    const bool night = entityTable() && gEntityWorld->isNight();
    float mult = 1.0f;
    if (const QuestBoard* board = questBoard()) {
        // A quest aimed at this type in this level makes its rarer versions likelier there.
        mult = board->getQuestSpawnFactor(levelIndex, type);
        // The quest factor goes in as the starting value, so the world's modifiers apply on top of
        // it.
        mult = gEntityWorld->getModifiedValue(ModifiedNumberMonsterRarity, levelIndex, mult);
    }
    const int monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(levelIndex) : 1;
    int r = std::max(0, startRarity);
    maxRarity = std::min(maxRarity, MonsterRarityCount - 1);
    // A level too low for the next rarity stops the climb before a draw is made. A startRarity
    // already above maxRarity is returned unchanged.
    while (r + 1 <= maxRarity && monsterLevel >= minRarityLevel[r + 1]) {
        const float x = randomFloat(1.0f, spawnStream);
        const float p = gWorld ? gWorld->getLevelMonsterChance(levelIndex, r + 1, night) : 0.0f;
        if (!(p * mult > x))
            break;
        ++r;
    }
    return r;
}

// The same climb as for monsters, but with the planet chances and without a minimum level, a night
// chance or a quest multiplier.
int SpawnSystem::rollPlanetRarity(int levelIndex, int startRarity, int maxRarity) const
{
    int r = std::max(0, startRarity);
    maxRarity = std::min(maxRarity, MonsterRarityCount - 1);
    while (r + 1 <= maxRarity) {
        const float x = randomFloat(1.0f, spawnStream);
        if (!((gWorld ? gWorld->getLevelPlanetChance(levelIndex, r + 1) : 0.0f) > x))
            break;
        ++r;
    }
    return r;
}

Actor* SpawnSystem::newMonsterEntity(MonsterType* type)
{
    // The vendor's own class keeps its stock; everything else is an actor.
    if (type && type->vendor)
        return new Vendor;
    return new Actor;
}

// Builds a finished monster that is not yet in the world, so the caller must place it or delete
// it. The rarity asked for may be lowered and the type exchanged on the way; read both from the
// result.
Actor* SpawnSystem::createMonster(MonsterType* type, int rarity, int level, bool keepModel, bool noExtraEnhancements,
                                  bool restoring, int levelIndex)
{
    if (!type)
        return nullptr;
    // The clamped value later indexes the enhancement tables.
    rarity = std::max(0, std::min(rarity, MonsterRarityCount - 1));
    // 1. A legend, unless none exists or a quest holds it back.
    if (rarity == MonsterRarityLegend && !type->isLegend()) {
        if (type->legendVersion && !isHeldBack(type->legendVersion))
            type = type->legendVersion;
        else
            rarity = MonsterRarityUnique;
    }
    // 2. A unique, the same way.
    if (rarity == MonsterRarityUnique && !type->isUnique()) {
        MonsterType* unique = type->getRandomUniqueVersion();
        if (unique && !isHeldBack(unique))
            type = unique;
        else
            rarity = MonsterRarityVeryRare;
    }
    Actor* monster = newMonsterEntity(type);
    monster->setModelPreset(keepModel);
    monster->setRestored(restoring);
    monster->setMonsterType(type, level, restoring);
    monster->setRarity(rarity);
    // Asked after setMonsterType because isNpcActor also looks at the archetype of the actor's
    // type.
    const bool npc = isNpcActor(*monster);
    const bool planet = monster->isPlanet();
    // A restored monster's record brings back exactly the enhancements it
    // had; any given here would stay on top of them.
    const int n = noExtraEnhancements || restoring
                      ? 0
                      : (npc || planet ? extraNpcEnhancements : extraEnhancements)[rarity];
    // noExtraEnhancements does not suppress this one: it removes only the random extras, so a
    // monster created with that flag still gets the enhancement of its rarity.
    if (rarity != MonsterRarityNormal && !npc && !restoring)
        if (DatabaseEntry* entry = rarityEnhancementEntry(rarity))
            monster->addEnhancement(entry);
    int added = 0;
    // addEnhancement may turn a pick down, so twice as many attempts as wanted are allowed: for n
    // = 2, up to four picks. The monster may still end up with fewer than n.
    for (int attempt = 0; attempt < 2 * n && added < n; ++attempt)
        if (monster->addEnhancement(pickEnhancementFor(rarity, monster, levelIndex)))
            ++added;
    // Done last, so that the stats take in the type, the rarity and the enhancements together.
    monster->recalculateStats(true);
    return monster;
}

// A type with a rarity of its own keeps it and ignores startRarity and maxRarity. Only a type of
// normal rarity is rolled.
Actor* SpawnSystem::createRandomRarityMonster(MonsterType* type, int level, int levelIndex, bool keepModel,
                                              int startRarity, int maxRarity)
{
    if (!type)
        return nullptr;
    const int rarity = type->rarity != MonsterRarityNormal ? static_cast<int>(type->rarity)
                                                            : rollMonsterRarity(levelIndex, type, startRarity,
                                                                                maxRarity);
    return createMonster(type, rarity, level, keepModel, false, false, levelIndex);
}

// Puts a created monster into the world. On false the monster has not been added and still belongs
// to the caller, which must delete it.
bool SpawnSystem::placeMonster(Actor* monster, const Position& position, const MonsterType* sourceType,
                               bool restoring)
{
    if (!monster || !entityTable())
        return false;
    Position spot = position;
    const int rings = gGameRules ? 2 * gGameRules->levelGridWidth : 0;
    // If no open spot is found, the monster goes to the requested position anyway, so a crowded
    // place does not stop a spawn.
    if (!gEntityWorld->findOpenPosition(position, rings, spot, monster, false, false, true, monster->getCollisionMask()))
        spot = position;
    monster->setPosition(spot);
    // The previous position is set to the same spot, so that the monster does not appear to have
    // moved there from somewhere else.
    monster->setPreviousPosition(spot);
    monster->setHomePosition(spot);
    if (gEntityWorld->addEntity(monster, restoring) == -1)
        return false;
    const MonsterType* type = monster->getMonsterType();
    // Reports a unique or legend to the quest board unless the caller's own type already was one.
    // A null sourceType counts as ordinary, so any unique or legend is then reported.
    if (isUniqueOrLegend(type) && !isUniqueOrLegend(sourceType))
        questBoard()->onUniqueMonsterSpawned(monster, sourceType);
    // NPCs stop here and get no rarity effect model. For others, an empty model name means that
    // the rarity has none.
    if (isNpcActor(*monster))
        return true;
    const int rarity = monster->rarity;
    if (rarity >= 0 && rarity < MonsterRarityCount && !effectModel[rarity].empty())
        monster->attachModel(effectModel[rarity], effectTag, 1.0f, nullptr);
    return true;
}

// Settles ownership for the spawn methods: the monster is either in the world or deleted, and a
// returned pointer refers to one that was placed. A null monster passes through as null.
Actor* SpawnSystem::placeOrDelete(Actor* monster, const Position& position, const MonsterType* sourceType)
{
    if (!monster)
        return nullptr;
    if (!placeMonster(monster, position, sourceType, false)) {
        delete monster;
        return nullptr;
    }
    return monster;
}

Actor* SpawnSystem::spawnMonsterOfType(const Position& position, MonsterType* type, int level, int startRarity,
                                       int maxRarity)
{
    if (!type)
        return nullptr;
    // A level of -1 asks for the level to be worked out from the type and the place.
    if (level == -1)
        level = getMonsterSpawnLevel(type, position.level);
    // The type handed on is the one asked for. If createMonster exchanged it for a unique or
    // legend version, placeMonster sees the difference and reports it.
    return placeOrDelete(createRandomRarityMonster(type, level, position.level, false, startRarity, maxRarity),
                         position, type);
}

Entity* SpawnSystem::spawnMonster(const Position& position, MonsterType* type, int level, int startRarity,
                                  int maxRarity)
{
    // The world's respawns name no type: a monster of the level comes back.
    if (!type)
        return spawnRandomMonster(position, MonsterRarityNormal, MonsterRarityBoss);
    return spawnMonsterOfType(position, type, level, startRarity, maxRarity);
}

// Picks with equal chance among the types listed for this level whose archetype has the given
// name, ignoring case. Null means that no type matched, and in that case no draw is made.
MonsterType* SpawnSystem::pickMonsterTypeOfArchetype(const String& archetypeName, int level) const
{
    if (!gGameRules || archetypeName.empty())
        return nullptr;
    Array<MonsterType*> candidates;
    const int count = gGameRules->countMonsterTypesForLevel(level, MonsterRarityNormal);
    for (int i = 0; i < count; ++i) {
        MonsterType* type = gGameRules->getMonsterTypeForLevel(level, i, MonsterRarityNormal);
        const MonsterArchetype* archetype = type ? type->archetype : nullptr;
        const DatabaseEntry* entry = archetype ? archetype->getDatabaseEntry() : nullptr;
        if (entry && String(entry->getName()).compareNoCase(archetypeName) == 0)
            candidates.push_back(type);
    }
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), spawnStream)];
}

Actor* SpawnSystem::spawnMonsterOfArchetype(const Position& position, const String& archetypeName, int level,
                                            int startRarity, int maxRarity)
{
    // The type is chosen by the place's monster level even when the caller passes an explicit
    // level. That argument sets only the level of the monster created.
    const int monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(position.level) : 1;
    MonsterType* type = pickMonsterTypeOfArchetype(archetypeName, monsterLevel);
    if (!type)
        return nullptr;
    if (level == -1)
        level = getMonsterSpawnLevel(type, position.level);
    // Passing null instead of the type makes placeMonster report any unique or legend, even when
    // the picked type was one already.
    return placeOrDelete(createRandomRarityMonster(type, level, position.level, false, startRarity, maxRarity),
                         position, nullptr);
}

Actor* SpawnSystem::spawnMonsterOfEntry(const Position& position, DatabaseEntry* entry, int level, int startRarity,
                                        int maxRarity)
{
    // An unknown entry gives a null type, for which spawnMonsterOfType returns null. Unlike
    // spawnMonster, this path does not fall back to a random monster.
    MonsterType* type = entry && gGameRules ? gGameRules->findMonsterTypeByEntry(gDatabase->getEntryId(entry))
                                            : nullptr;
    return spawnMonsterOfType(position, type, level, startRarity, maxRarity);
}

Actor* SpawnSystem::createRandomMonsterForLevel(int levelIndex, float npcChanceMult, bool keepModel, int startRarity,
                                                int maxRarity)
{
    if (!gWorld)
        return nullptr;
    // The NPC chance only thins out a level's monsters.
    const float p = gWorld->getNpcSpawnChance(levelIndex) * npcChanceMult;
    if (p > 0.0f && p > randomFloat(1.0f, spawnStream))
        return nullptr;
    int level = 1;
    MonsterType* type = gWorld->pickSpawnMonster(levelIndex, level);
    if (!type)
        return nullptr;
    // A type with a fixed level overrides the level that came with the pick.
    if (type->getMinLevel(true) == type->getMaxLevel())
        level = type->getMinLevel(true);
    return createRandomRarityMonster(type, level, levelIndex, keepModel, startRarity, maxRarity);
}

// Null is a normal outcome here: the NPC roll, a neighbour of the same archetype or a failed
// placement can each prevent the spawn.
Actor* SpawnSystem::spawnRandomMonster(const Position& position, int startRarity, int maxRarity)
{
    Actor* monster = createRandomMonsterForLevel(position.level, 1.0f, false, startRarity, maxRarity);
    if (!monster)
        return nullptr;
    // The distance is tested on the created monster, since only then is its final type known. It
    // must come before placement, because afterwards the search would find the monster itself.
    if (!isFarFromSameType(monster, position) || !placeMonster(monster, position, nullptr, false)) {
        delete monster;
        return nullptr;
    }
    return monster;
}

bool SpawnSystem::isFarFromSameType(const Actor* monster, const Position& position) const
{
    if (!monster)
        return false;
    const MonsterType* type = monster->getMonsterType();
    const MonsterArchetype* archetype = type ? type->archetype : nullptr;
    // A distance below one tile counts as no limit, and so does a missing archetype when tiles
    // have a positive size.
    const float d = archetype ? archetype->minDistanceFromSameType : 0.0f;
    if (!entityTable() || !gGameRules || d < gGameRules->tileSize)
        return true;
    Array<Entity*> near;
    gEntityWorld->findEntities(nullptr, d, EntitySearchFlags::SearchAll | EntitySearchFlags::SearchOnlyLiving, position, false, near);
    for (Entity* entity : near) {
        const auto* other = dynamic_cast<const Actor*>(entity);
        const MonsterType* otherType = other ? other->getMonsterType() : nullptr;
        // Archetypes are compared, not types, so two different types of one archetype also keep
        // each other away. Only living entities are searched.
        if (otherType && otherType->archetype == archetype)
            return false;
    }
    return true;
}

// Swaps the parts that depend on rarity on an existing monster: the rarity enhancement and the
// effect model. The type stays as it is, and no random extras are added or removed.
void SpawnSystem::changeMonsterRarity(Actor* monster, int newRarity)
{
    if (!monster || newRarity < 0 || newRarity >= MonsterRarityCount)
        return;
    const int old = monster->rarity;
    // The old enhancement and model are looked up by the old rarity, so they must be removed with
    // the value saved before setRarity changes it.
    if (DatabaseEntry* entry = rarityEnhancementEntry(old))
        monster->removeStatusEffect(entry, true);
    if (old >= 0 && old < MonsterRarityCount && !effectModel[old].empty())
        monster->detachModel(effectModel[old], effectTag);
    monster->setRarity(newRarity);
    monster->addEnhancement(rarityEnhancementEntry(newRarity));
    if (!isNpcActor(*monster) && !effectModel[newRarity].empty())
        monster->attachModel(effectModel[newRarity], effectTag, 1.0f, nullptr);
}

// Chooses with equal chance among guard types in the level range; an empty list gives null.
MonsterType* SpawnSystem::pickRandomMonsterType(int minLevel, int maxLevel) const
{
    if (!gGameRules)
        return nullptr;
    Array<MonsterType*> types;
    gGameRules->collectMonsterTypes(GameRules::MonsterTypeGuard, types, minLevel, maxLevel);
    if (types.empty())
        return nullptr;
    return types[randomInt(static_cast<int>(types.size()), spawnStream)];
}

// ---- The server item's guard ----

void SpawnSystem::summonGuard(Item* item, Sentient* holder)
{
    const DatabaseEntry* source = item ? item->sourceEntry : nullptr;
    if (!holder || !source || !entityTable() || !gGameRules || !gSpawnSystem)
        return;
    MonsterType* type = gGameRules->findMonsterTypeByEntry(gDatabase->getEntryId(source));
    // Rare is neither unique nor legend, so createMonster keeps this type. A null type makes it
    // return null, which the next test catches before type is used further down.
    Actor* guard = gSpawnSystem->createMonster(type, MonsterRarityRare, type ? type->getMinLevel(true) : 0, false,
                                               true, false, -1);
    if (!guard)
        return;
    Position spot;
    // Unlike placeMonster, this gives up when no open spot is found near the holder and does not
    // fall back to the holder's own position.
    if (!gEntityWorld->findOpenPosition(holder->getPosition(), 4, spot, guard, false, false, false,
                                 guard->getCollisionMask())) {
        delete guard;
        return;
    }
    guard->setPosition(spot);
    guard->setPreviousPosition(spot);
    guard->setHomePosition(spot);
    if (gEntityWorld->addEntity(guard) == -1) {
        delete guard;
        return;
    }
    // A summoned guard is never a statue: its can't-move effects go too.
    guard->clearGargoyle();
    const MonsterArchetype* archetype = type->archetype;
    // A guard is revealed unless its archetype's hide chance is 1 or more, which leaves its hidden
    // state alone.
    if (!archetype || archetype->hideChance < 1.0f)
        guard->setHidden(false);
    // Following and the summoned status effect come last, after the guard has entered the world,
    // so a failed placement leaves neither on the holder's side.
    holder->addFollower(guard, -1);
    guard->addStatusEffectByName("StatusEffectPlayerSummonedDemon", holder, 1, false);
}
