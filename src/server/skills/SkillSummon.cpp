// Summoning and raising the dead: monsters called up beside the user and
// kept under a cap, corpses raised as servants, items taken from corpses
// and world objects placed near the user or toward its enemy. A user's
// summons are its followers.
#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "server/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/game/QuestBoard.h"
#include "server/game/SpawnSystem.h"
#include "server/skills/Skill.h"
#include "shared/items/ItemBase.h"

namespace {

// The summoning's own spot search around the place it chose.
const int openSpotRings = 6;
// Tries of a random monster before this repetition is given up.
const int randomMonsterTries = 3;
// Equipment slots that carry crew and drone items.
const int equipmentSlots = 35;

void queueDelete(Entity* entity, float delay)
{
    if (!entity || !gEventSystem)
        return;
    if (Event* type = gEventSystem->findEvent("delete"))
        entity->queueEvent(gEventSystem->createEvent(type), delay);
}

// The user's live followers that are actors and are not on their way out.
void getSummons(Sentient* user, bool includeDead, Array<Actor*>& out)
{
    if (!user)
        return;
    Array<Sentient*> followers;
    user->getFollowers(followers);
    for (Sentient* follower : followers) {
        auto* actor = dynamic_cast<Actor*>(follower);
        // An actor already being removed must not count: summonMonsters calls removeWeakestSummon
        // in a loop, and the same one could otherwise be picked twice. Results are appended; out
        // is not cleared.
        if (actor && !actor->isBeingRemoved() && (includeDead || actor->isAlive()))
            out.push_back(actor);
    }
}

bool isOfEntry(const Actor& actor, const DatabaseEntry* entry)
{
    if (!entry)
        return false;
    const MonsterType* type = actor.getMonsterType();
    // An entry may name an archetype or a monster type, and either match will do. A null entry
    // matches nothing, so countSummons answers 0 for it.
    return (actor.archetype && actor.archetype->entry == entry) || (type && type->entry == entry);
}

} // namespace

// ---- Caps ----

bool Skill::countsOnlyThisLevel(const Actor& monster) const
{
    // Without per-level counting all summons pass. With it, the monster's level statistic must
    // equal the skill's level, so at skill level 3 only level 3 monsters count and get replaced.
    return !definition->countsSpawnsPerSkillLevel() || monster.getStat(StatLevel) == getSkillLevel();
}

// The cap on living summons. With monsterCountPerItem it grows with the equipment: a maximum of 2
// and three matching items give 6.
int Skill::getMaxSummons(int level, Sentient* user) const
{
    const int most = definition->getMonsterMaxCount(level);
    if (!definition->monsterCountPerItem || !definition->monsterType)
        return most;
    const Inventory* inventory = user ? user->getInventory() : nullptr;
    int items = 0;
    for (int slot = 0; inventory && slot < equipmentSlots; ++slot) {
        const ItemBase* equipped = inventory->getItem(InventoryGroupIndexEquipment, slot);
        const SkillBase* onUse = equipped ? equipped->getOnUseSkill() : nullptr;
        const SkillDefinition* other = onUse ? onUse->getDefinition() : nullptr;
        if (!other || other->monsterType != definition->monsterType)
            continue;
        if (definition->countsSpawnsPerSkillLevel() && onUse->getSkillLevel() != level)
            continue;
        ++items;
    }
    return most * items;
}

int Skill::countSummons(Sentient* user, const DatabaseEntry* entry, bool includeDead) const
{
    Array<Actor*> summons;
    getSummons(user, includeDead, summons);
    int count = 0;
    for (Actor* actor : summons)
        if (isOfEntry(*actor, entry) && countsOnlyThisLevel(*actor))
            ++count;
    return count;
}

void Skill::removeWeakestSummon(Sentient* user, const DatabaseEntry* type)
{
    Array<Actor*> summons;
    getSummons(user, false, summons);
    Actor* weakest = nullptr;
    for (Actor* actor : summons) {
        const MonsterType* own = actor->getMonsterType();
        if (!own || own->entry != type || !countsOnlyThisLevel(*actor))
            continue;
        if (!weakest || actor->getHealth() < weakest->getHealth())
            weakest = actor;
    }
    if (weakest && gEntityWorld)
        gEntityWorld->removeEntity(weakest, false);
}

void Skill::despawnReplacedTypes(Sentient* user)
{
    if (definition->despawnMonsterTypes.empty() || !gEntityWorld)
        return;
    Array<Actor*> summons;
    getSummons(user, false, summons);
    for (Actor* actor : summons) {
        const MonsterType* own = actor->getMonsterType();
        if (!own)
            continue;
        for (const DatabaseEntry* entry : definition->despawnMonsterTypes)
            if (entry && own->entry == entry) {
                gEntityWorld->removeEntity(actor, false);
                // One match is enough; going on could remove the same actor again if its type is
                // listed twice.
                break;
            }
    }
}

// ---- Summoning ----

Actor* Skill::createSummon(const Position& at, int monsterLevel) const
{
    if (!gSpawnSystem)
        return nullptr;
    const int low = definition->minMonsterRarity, high = definition->maxMonsterRarity;
    if (!definition->monsterArchetypes.empty()) {
        // The first archetype that yields a monster wins, so their order is a preference. When all
        // fail nothing else is tried, not even monsterType.
        for (const DatabaseEntry* archetype : definition->monsterArchetypes)
            if (archetype)
                if (Actor* made = gSpawnSystem->spawnMonsterOfArchetype(at, archetype->getName(), monsterLevel,
                                                                        low, high))
                    return made;
        return nullptr;
    }
    if (definition->monsterType)
        return gSpawnSystem->spawnMonsterOfEntry(at, definition->monsterType, monsterLevel, low, high);
    for (int i = 0; i < randomMonsterTries; ++i) {
        Actor* made = gSpawnSystem->spawnRandomMonster(at, low, high);
        if (made && made->canBeSpawned())
            return made;
        // A random monster that may not be spawned has been created all the same, so it is taken
        // out again before the next try.
        if (made && gEntityWorld)
            gEntityWorld->removeEntity(made, true);
    }
    return nullptr;
}

// Works out how many to call, makes room under the cap, then creates, places and sets up each one.
// A false answer in the middle of the loop leaves the monsters already placed where they are.
bool Skill::summonMonsters(Sentient* user, Entity* target, Entity* place)
{
    // A trap summons without a user, at its own place.
    if (!user && !place)
        return false;
    const int level = getSkillLevel();
    int count = definition->minMonstersToSpawn > 0 || definition->maxMonstersToSpawn > 0
                    ? randomIntRange(definition->minMonstersToSpawn, definition->maxMonstersToSpawn, 0)
                    : definition->monstersToSpawn;
    const int cap = getMaxSummons(level, user);
    // A cap of 0 or below sets no limit, and neither does a summoning without a user, who would
    // hold the followers to count.
    if (cap > 0 && user) {
        int have = 0;
        if (!definition->monsterArchetypes.empty())
            have = countSummons(user, definition->monsterArchetypes.front(), false);
        else if (definition->monsterType)
            have = countSummons(user, definition->monsterType, false);
        int total = have + count;
        // With a monsterType, a cap of 5, 4 present and 3 wanted, the total is 7.
        // dontReplaceSpawns cuts the call to 1 and removes nothing, since total is then back at
        // the cap; without it the two weakest go and all 3 come.
        if (definition->dontReplaceSpawns && total > cap) {
            count = cap - have;
            if (count < 1)
                return false;
            total = cap;
        }
        if (definition->monsterType) {
            for (; total > cap; --total)
                removeWeakestSummon(user, definition->monsterType);
        } else if (total > cap) {
            // No monsterType means nothing is replaced, so the call shrinks instead: a maximum of
            // 5 with 4 present leaves 1. The count can fall below 1 and is caught further down.
            count = definition->getMonsterMaxCount(level) - have;
        }
    }
    const int userLevel = user ? user->getStat(StatLevel) : level;
    int monsterLevel = definition->getMonsterLevel(level, userLevel);
    if (monsterLevel == 0)
        monsterLevel = userLevel;
    if (count < 1)
        return false;
    for (int i = 0; i < count; ++i) {
        Position at = user ? user->getPosition() : Position();
        if (definition->monsterSpawnAtMouse)
            at = getAim(user);
        else if (place)
            at = place->getPosition();
        // An aim off the user's level summons nothing.
        if (at.level < 0)
            return false;
        Actor* monster = createSummon(at, monsterLevel);
        if (!monster)
            continue;
        Position open;
        // createSummon has already made the monster by now, so one without an open spot must be
        // removed, or it would be left behind without its setup.
        if (!gEntityWorld || !gEntityWorld->findOpenPosition(at, openSpotRings, open, monster, false, false, false,
                                               monster->getCollisionMask())) {
            if (gEntityWorld)
                gEntityWorld->removeEntity(monster, true);
            return false;
        }
        monster->setPosition(open);
        monster->clearGargoyle();
        setupSummonedMonster(monster, user);
        // Comes after setupSummonedMonster, which clears attackers and enemies at its end; hate
        // given earlier could be wiped.
        if (auto* enemy = dynamic_cast<Sentient*>(target))
            monster->addHate(enemy, 1.0f, 0);
    }
    // Left to the end so that the replaced types go only once the loop has run through without
    // giving up.
    despawnReplacedTypes(user);
    return true;
}

// Shared by fresh summons and raised corpses. user is null for a trap, and the steps that need a
// leader or a facing are then skipped.
void Skill::setupSummonedMonster(Actor* monster, Entity* user)
{
    if (!monster)
        return;
    const int level = getSkillLevel();
    monster->setCountsForLevelClear(false);
    if (monster->archetype && monster->archetype->hideChance < 1.0f)
        monster->setHidden(false);
    if (!definition->monsterStatusEffectName.empty())
        monster->addStatusEffectByName(definition->monsterStatusEffectName, user, level, false);
    if (definition->monsterNoSave)
        monster->setDontSave(true);
    auto* leader = dynamic_cast<Sentient*>(user);
    // Following is what makes a summon count: getSummons and findRaisedServants look only through
    // the user's followers.
    if (definition->monsterAddAsFollower && leader)
        leader->addFollower(monster, -1);
    const float limit = definition->getMonsterTimeLimit(level);
    if (limit > 0.0f)
        queueDelete(monster, limit);
    if (definition->markAsPet)
        monster->setPet(true);
    if (definition->monsterSyncDirection && user)
        monster->setDirection(user->getDirection(), false);
    // A monster's velocity is its facing times its speed, so it takes both.
    if (definition->monsterSyncVelocity && user) {
        const Vector2 velocity = user->getVelocity();
        const float speed = velocity.length();
        // A standing user has no direction of movement, so the facing is kept. A velocity of (3,
        // 4) gives a speed of 5 and the facing of that vector, replacing one copied above.
        if (speed > 0.0f)
            monster->setDirection(velocity.getAngle(), false);
        monster->velocity = speed;
    }
    if (leader) {
        if (const SkillList* list = leader->getSkillList())
            list->enhanceSummonedMonster(leader, monster, this);
        if (questBoard())
            questBoard()->notifyMonsterSummoned(leader, monster);
    }
    monster->removeStatusEffectByName("EnhancementNewUndead", true);
    // Health is filled after the status effects and enhancements, so that a maximum they raised is
    // filled too.
    monster->setHealth(monster->getMaxHealth());
    monster->clearAttackers();
    monster->clearEnemies();
}

// Lets the owner's passive skills strengthen a new summon: each one that names a monster effect
// and enhances the summoning skill puts that effect on it.
void SkillList::enhanceSummonedMonster(Sentient* owner, Sentient* monster, const Skill* summoning) const
{
    if (!owner || !monster || !summoning)
        return;
    for (int i = 0; i < getCount(); ++i) {
        const Skill* skill = getSkill(i);
        const SkillDefinition* passive = skill ? skill->getDefinition() : nullptr;
        if (!passive || !passive->passive || !skill->meetsEquipment(owner) || !skill->hasSkill(owner))
            continue;
        if (passive->monsterStatusEffectName.empty() ||
            !passive->enhances(summoning->getDefinition(), nullptr, true))
            continue;
        // The effect takes the passive skill's level, not that of the summoning.
        monster->addStatusEffectByName(passive->monsterStatusEffectName, owner, skill->getSkillLevel(), false);
    }
}

// ---- Raising the dead ----

bool Skill::raiseDead(Sentient* user, Entity* target)
{
    if (!user || !target || !isValidEffectTarget(user, target))
        return false;
    // Two independent steps, each of which does nothing unless its own field of the definition
    // asks for it; the answer is true in either case.
    raiseCorpse(target, user);
    spawnItemFromCorpse(target, target->getStat(StatLevel));
    return true;
}

void Skill::findRaisedServants(Sentient* user, const String& effectName, bool includeDead,
                               Array<Actor*>& list) const
{
    list.clear();
    if (!user || effectName.empty())
        return;
    Array<Sentient*> followers;
    user->getFollowers(followers);
    for (Sentient* follower : followers) {
        auto* actor = dynamic_cast<Actor*>(follower);
        // Servants are known by the status effect that setupSummonedMonster gave them, not by
        // monster type.
        if (actor && (includeDead || actor->isAlive()) && actor->hasStatusEffect(effectName))
            list.push_back(actor);
    }
}

void Skill::raiseCorpse(Entity* corpse, Sentient* user)
{
    auto* actor = dynamic_cast<Actor*>(corpse);
    if (!definition->monsterResurrect || !actor)
        return;
    if (!actor->canBeRaised()) {
        sendKeyToPlayer(user, "CantBeRaised");
        return;
    }
    const int most = definition->getMonsterMaxCount(getSkillLevel());
    if (most > 0 && user) {
        Array<Actor*> servants;
        findRaisedServants(user, definition->monsterStatusEffectName, false, servants);
        int count = static_cast<int>(servants.size());
        // One servant gives way to the new one: with a maximum of 3 and 3 held, the weakest goes,
        // the count drops to 2 and the raising goes on, back to 3.
        if (count >= most) {
            Actor* weakest = nullptr;
            for (Actor* servant : servants)
                if (!weakest || servant->getHealth() < weakest->getHealth())
                    weakest = servant;
            if (weakest && gEntityWorld)
                gEntityWorld->removeEntity(weakest, false);
            --count;
        }
        if (count >= most)
            return;
    }
    actor->raiseFromDead();
    // Setup follows the raising because it fills health and clears the enemies of the actor's
    // former life.
    setupSummonedMonster(actor, user);
}

void Skill::spawnItemFromCorpse(Entity* corpse, int level) const
{
    if (!corpse || definition->spawnFromBaseItemType.empty() || !gSpawnSystem || !gDatabase)
        return;
    const DatabaseEntry* list = gDatabase->findEntry(definition->spawnFromBaseItemType);
    ItemBase* made = list ? gSpawnSystem->createItemFromSpawnList(level, list, ItemRarityNormal) : nullptr;
    // When dropItem answers false the item did not reach the ground; it is then still owned here
    // and has to be deleted.
    if (made && !ItemGround::dropItem(corpse->getPosition(), made, false, false, true, false))
        delete made;
}

// ---- Objects ----

void Skill::spawnObject(Sentient* user, Entity* target)
{
    if (!user || definition->spawnObject.empty() || !gSpawnSystem)
        return;
    Position at = user->getPosition();
    // The distance is a share of the way to the target: with the user at (0, 0), the target at
    // (100, 40) and 0.5, the object stands at (50, 20). A share of 0 or less, or no target, keeps
    // the user's position.
    if (target && definition->spawnObjectDistToEnemy > 0.0f) {
        const Vector2 way = target->getPosition() - user->getPosition();
        const float part = definition->spawnObjectDistToEnemy;
        at = user->getPosition() + Vector2(way.x * part, way.y * part);
    }
    Entity* object = gSpawnSystem->spawnObjectByName(definition->spawnObject, at, false);
    if (object && definition->spawnObjectAdditional)
        gSpawnSystem->spawnAdditionalObjects(object);
    if (object && definition->spawnObjectTime > 0.0f)
        queueDelete(object, definition->spawnObjectTime);
}
