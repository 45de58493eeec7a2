// The world's small services: ambient objects flying through a player's
// surroundings, earned unlocks, item-search records, the monster types that
// suit a quest kind and the covenants' behaviour stacks.
#include "assets/Database.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/BehaviorStack.h"
#include "server/creatures/Player.h"
#include "server/entities/Projectile.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Sends ambient projectiles past a random player, records unlocks and item searches, lists the
// monster types a quest kind may use, and keeps the behaviour stacks of covenants and monster
// archetypes. The ambient path rolls an object from the area of the player's level, then launches
// one or more copies along nearly the same line. The stacks work in two steps: a loading method
// fills a list in Game from the rules, and a matching clone method later searches that list, so
// cloning before loading finds nothing.
const int playStream = 0;
const float ambientAimDistance = 1000.0f;
const float ambientScatter = 100.0f;
// A multiple of the last object's radius: with a radius of 2, a further object is shifted by 10.
const float ambientSpacingRadii = 5.0f;

// Fires one ambient object from the player at aim, places it at start and
// varies its scale; null when none was made.
Entity* fireAmbientObject(Player& player, const AmbientObjectRoll& roll, int monsterLevel,
                          const Position& start, const Position& aim)
{
    Projectile* object =
        player.fireProjectile(roll.name, Damage(roll.damage, roll.damage, DamageTypePhysical), false, false, &player,
                              nullptr, aim, nullptr, monsterLevel, 0.0f, Damage(), nullptr, nullptr, 0.0f, false,
                              false, nullptr, 1.0f);
    if (!object)
        return nullptr;
    // The shot is fired with the player as its source, so it has to be moved to its real starting
    // point afterwards.
    object->setPosition(start);
    // The roll holds a percentage and the variance takes a fraction: 20 becomes 0.2.
    object->setScale(randomVariance(object->getScale(), roll.scalePercent / 100.0f));
    return object;
}

} // namespace

void Game::spawnAmbientObjects()
{
    Player* player = playerRoster.getRandomPlayer();
    if (!player || !gWorld)
        return;
    const int levelIndex = player->getPosition().level;
    Level* level = gWorld->getLevel(levelIndex);
    if (!level || !level->area)
        return;
    const bool townFirst = gGameRules && gGameRules->townIsFirstLevel;
    // Where the town is the first level, only level 0 gets the modified chance and the other
    // levels use a plain 1. Without that rule the modifier applies on every level.
    const float multiplier = levelIndex != 0 && townFirst
                                 ? 1.0f
                                 : worldRules.getModifiedValue(ModifiedNumberAmbientObjectChance, levelIndex, 1.0f);
    const int monsterLevel = worldServices.getMonsterLevel(levelIndex);
    AmbientObjectRoll roll;
    level->area->rollAmbientObject(multiplier, monsterLevel, this, levelIndex, roll);
    // An empty name means the roll chose nothing.
    if (roll.name.empty())
        return;
    // Not through a bound gate's surroundings.
    const Position gate = worldServices.getMainGatePosition(levelIndex);
    // A gate level of -1 means there is no gate to respect. Otherwise the farthest possible start
    // decides, not the one drawn later: with a maximum of 800 and the gate 500 from the player,
    // nothing flies if a player is bound to this level.
    if (gate.level != -1 && roll.maxDistance > player->getPosition().getDistanceTo(gate) &&
        playerRoster.isPlayerBoundToLevel(levelIndex))
        return;

    const Position& centre = player->getPosition();
    const float distance = randomRange(roll.minDistance, roll.maxDistance, playStream);
    Position start = centre + randomUnitVector2(playStream) * distance;
    Vector2 toPlayer = centre - start;
    toPlayer.normalize();
    // Aims through the player and beyond: from a start 300 away, the aim lies 700 past the player.
    // It must be taken before the scatter below, which shifts both ends independently so that the
    // path passes near the player rather than exactly through.
    Position aim = start + toPlayer * ambientAimDistance;
    start += randomUnitVector2(playStream) * ambientScatter;
    aim += randomUnitVector2(playStream) * ambientScatter;

    Entity* last = fireAmbientObject(*player, roll, monsterLevel, start, aim);
    if (!last)
        return;
    // Counts from 1 because the first object is already flying. Each offset is measured from the
    // common start, not from the previous object, and shifts start and aim alike, so the paths
    // stay parallel. A failed shot leaves the previous radius in use.
    for (int i = 1; i < roll.count; ++i) {
        const Vector2 offset = randomUnitVector2(playStream) * (last->getRadius() * ambientSpacingRadii);
        if (Entity* next = fireAmbientObject(*player, roll, monsterLevel, start + offset, aim + offset))
            last = next;
    }
}

// ---- Unlocks and item searches ----

void Game::addUnlock(const String& name)
{
    worldState.unlocks.push_back(name);
}

void Game::addItemSearch(Entity* searcher, DatabaseEntry* itemEntry, int minItemLevel, const Entity* place)
{
    if (!searcher || !itemEntry)
        return;
    // The place is not compared, so repeating a search from elsewhere keeps the first record and
    // its position.
    for (const ItemSearch& search : worldState.itemSearches)
        if (search.searcher.get() == searcher && search.itemEntry == itemEntry && search.minItemLevel == minItemLevel)
            return;
    ItemSearch search;
    search.searcher = searcher;
    search.itemEntry = itemEntry;
    search.minItemLevel = minItemLevel;
    if (place)
        search.targetPosition = place->getPosition();
    worldState.itemSearches.push_back(search);
}

// ---- Quest monster types ----

void QuestBoard::collectQuestMonsterTypes(QuestType kind, int minLevel, int maxLevel, Array<MonsterType*>& out) const
{
    // Cleared before the early returns, so a caller never sees types from a previous call.
    out.clear();
    const int filter = questServerKind(kind).targetKindFilter;
    if (!filter)
        return;
    if (!gGameRules)
        return;
    Array<MonsterType*> found;
    gGameRules->collectMonsterTypes(filter, found, minLevel, maxLevel);
    for (MonsterType* type : found) {
        bool taken = false;
        // Only unique and legend types are held back, and only while a valid quest targets them;
        // ordinary types may serve several quests at once.
        if (type->isUnique() || type->isLegend())
            for (const Quest* quest : quests)
                if (quest && quest->valid && quest->targetMonsterType == type)
                    taken = true;
        if (!taken)
            out.push_back(type);
    }
}

// ---- Behaviour stacks of the covenants and the archetypes ----

void Game::buildCovenantBehaviorStacks()
{
    // The records hold plain pointers, so the stacks are deleted here before the list is emptied
    // for rebuilding.
    for (CovenantBehaviorStack& made : covenantBehaviorStacks)
        delete made.stack;
    covenantBehaviorStacks.clear();
    if (!gGameRules)
        return;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
        const CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
        const String name = entry ? entry->getString("BehaviorStack") : String();
        if (name.empty())
            continue;
        auto* stack = new BehaviorStack;
        // No archetype is given; the record below pairs the stack with its covenant definition,
        // which applyCovenantBehaviorStack searches by.
        stack->load(name, nullptr);
        covenantBehaviorStacks.push_back({definition, stack});
    }
}

void Game::loadBehaviorStacks()
{
    behaviorStacks.deleteMembers();
    if (!gGameRules)
        return;
    for (int i = 0; i < gGameRules->getNumMonsterArchetypes(); ++i) {
        const MonsterArchetype* archetype = gGameRules->getMonsterArchetype(i);
        DatabaseEntry* entry = archetype ? archetype->getDatabaseEntry() : nullptr;
        const String name = entry ? entry->getString("BehaviorStack") : String();
        if (name.empty())
            continue;
        auto* stack = new BehaviorStack;
        // The archetype goes in with the stack, since cloneBehaviorStack finds it again through
        // getArchetype().
        stack->load(name, archetype);
        behaviorStacks.push_back(stack);
    }
}

// The first stack with this archetype is used; if none matches, the list stays as it was.
void Game::cloneBehaviorStack(const MonsterArchetype* archetype, Sentient* owner,
                              Array<BehaviorBase*>& list) const
{
    for (const BehaviorStack* stack : behaviorStacks) {
        if (stack->getArchetype() == archetype) {
            stack->cloneInto(owner, list);
            return;
        }
    }
}

void Game::applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                      Array<BehaviorBase*>& behaviors)
{
    if (!definition)
        return;
    for (const CovenantBehaviorStack& made : covenantBehaviorStacks) {
        if (made.definition == definition) {
            made.stack->cloneInto(actor, behaviors);
            return;
        }
    }
}
