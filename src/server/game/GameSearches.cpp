// Level quad trees and the entity searches built on them: radius queries
// across level borders, the filtered search and the small searches.
#include <cmath>

#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/entities/Chest.h"
#include "server/entities/Gate.h"
#include "server/entities/Projectile.h"
#include "server/entities/Torch.h"
#include "server/game/EntityTable.h"
#include "server/creatures/Actor.h"
#include "shared/World.h"

namespace {

// Large entities whose centre lies outside the radius are still candidates.
const float edgeModeSlack = 64.0f;
const int treeMaxLeaves = 10;
const int treeMaxDepth = 4;

// Drops the level from a position. That is enough inside one tree, since each tree holds a single
// level and the caller has already picked the tree by position.level.
Vector2 pointOf(const Position& position)
{
    return Vector2(position.x, position.y);
}

// Kinds are told apart by dynamic_cast, so an object of a derived class counts as its base kind
// too, and a null entity is of no kind.
enum class EntityKind { Gate, Projectile, Chest, Torch };
bool isOfKind(const Entity* entity, EntityKind kind)
{
    switch (kind) {
    case EntityKind::Gate:
        return dynamic_cast<const Gate*>(entity) != nullptr;
    case EntityKind::Chest:
        return dynamic_cast<const Chest*>(entity) != nullptr;
    case EntityKind::Projectile:
        return dynamic_cast<const Projectile*>(entity) != nullptr;
    case EntityKind::Torch:
        return dynamic_cast<const Torch*>(entity) != nullptr;
    default:
        return false;
    }
}

// A creature; stationary when its archetype cannot move.
bool isMovingActor(const Entity* entity)
{
    // Anything that is not an Actor is not a moving one. An actor whose type or archetype is
    // missing counts as moving, so only an archetype that says canMove is false makes it
    // stationary.
    const auto* facts = dynamic_cast<const Actor*>(entity);
    if (!facts)
        return false;
    const MonsterType* type = facts->getMonsterType();
    return !type || !type->archetype || type->archetype->canMove;
}

// One frame of scratch lists per search in progress; frames are kept, so
// after warm-up no search allocates.
class ScratchFrame {
  public:
    // Claims the frame at the current depth and raises the depth, so a search started inside
    // another gets lists of its own. The first search uses frame 0, one nested in it frame 1.
    // Frames are held by pointer, so an outer search's frame stays put when a nested one makes the
    // outer vector grow.
    explicit ScratchFrame(EntityTable& table) : table(table)
    {
        if (table.searchDepth >= static_cast<int>(table.searchScratch.size()))
            table.searchScratch.push_back(std::make_unique<EntityTable::SearchScratch>());
        scratch = table.searchScratch[table.searchDepth++].get();
        // A reused frame still holds the results of the last search at this depth, so both lists
        // are emptied before use; clearing a vector keeps its capacity.
        scratch->numbers.clear();
        scratch->candidates.clear();
    }
    // Gives back the depth but not the frame. This relies on frames ending in the reverse order of
    // their start, which holds as long as they are local variables.
    ~ScratchFrame() { --table.searchDepth; }
    // A copy would lower searchDepth a second time, and a later search would then share lists with
    // one still running.
    ScratchFrame(const ScratchFrame&) = delete;
    ScratchFrame& operator=(const ScratchFrame&) = delete;

    EntityTable::SearchScratch* operator->() const { return scratch; }

  private:
    EntityTable& table;
    EntityTable::SearchScratch* scratch = nullptr;
};

} // namespace

LevelEntityTree::LevelEntityTree()
{
    // The size is taken once, when the tree is built. Without a level layout the box has zero
    // width and height.
    float width = gLevelLayout ? gLevelLayout->getLevelWidth() : 0.0f;
    float height = gLevelLayout ? gLevelLayout->getLevelHeight() : 0.0f;
    tree.setBox(0.0f, 0.0f, width, height);
    tree.setMaxLeaves(treeMaxLeaves);
    tree.setMaxDepth(treeMaxDepth);
}

// The position is passed in rather than read from the entity, because onEntityMoved has to name
// the old or the new spot whichever of them the entity holds at that moment.
void LevelEntityTree::add(const Entity& entity, const Position& position)
{
    tree.add(entity.getEntityNumber(), pointOf(position));
}

void LevelEntityTree::remove(const Entity& entity, const Position& oldPosition)
{
    tree.remove(entity.getEntityNumber(), pointOf(oldPosition), true);
}

void LevelEntityTree::move(const Entity& entity, LevelEntityTree& oldLevel, const Position& oldPosition,
                           const Position& newPosition)
{
    // Called on the destination level's tree with the source tree as an argument. For a move
    // within one level both are the same tree.
    tree.move(entity.getEntityNumber(), oldLevel.tree, pointOf(oldPosition), pointOf(newPosition));
}

void EntityTable::resizeLevels(int count)
{
    // The old count marks which entities had no tree. Growing from 2 to 5 levels adds an entity on
    // level 3, leaves one on level 1 alone because it is indexed already, and addEntityToLevelTree
    // turns away one on level 7. Shrinking adds nothing.
    const int before = getLevelCount();
    levels.resize(count);
    // Entities placed on a level before its tree existed join it now.
    for (const GameEntityData& slot : slots)
        if (slot.entity && slot.entity->getPosition().level >= before)
            addEntityToLevelTree(slot.entity);
}

// Only an entity that holds its table slot is indexed: one unlinked but
// still alive keeps a stale number that may name another entity by now.
static bool holdsSlot(const EntityTable& table, const Entity* entity)
{
    if (!entity)
        return false;
    // As an unsigned value a negative number becomes very large, so the range test below rejects
    // it together with numbers past the end of the table.
    const unsigned number = static_cast<unsigned>(entity->getEntityNumber());
    return number < static_cast<unsigned>(MaxGameEntities) && number < table.getSlots().size() &&
           table.getSlots()[number].entity == entity;
}

static bool isValidLevel(const EntityTable& table, int level)
{
    // Also turns away the -1 that levelOrNeighbor gives when there is no world, so the search
    // loops can skip such directions with this one test.
    return level >= 0 && level < table.getLevelCount();
}

// The level itself and then each neighbour the world links to it, the
// levels a search around a point on that level looks into.
static int levelOrNeighbor(int level, int direction)
{
    // Direction -1 stands for the level itself. The search loops therefore start at -1 and run up
    // to LevelNeighborCount, taking the centre level first.
    if (direction < 0)
        return level;
    return gWorld ? gWorld->getNeighborLevel(level, direction) : -1;
}

// The activator lists follow the trees: an entity is on the list of the
// level whose tree holds it, and only while it may activate the world.
static void dropActivator(LevelEntityTree& level, int number)
{
    Array<int>& list = level.activators;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == number) {
            // The last number fills the gap, so removal shifts nothing but does not keep the
            // order: dropping 4 from 4, 7, 9 leaves 9, 7. Stopping at the first match is enough
            // because keepActivator never lists a number twice.
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

static void keepActivator(LevelEntityTree& level, int number, bool wanted)
{
    // Dropping first keeps the number unique however often this is called, and makes a call with
    // wanted false a plain removal.
    dropActivator(level, number);
    if (wanted)
        level.activators.push_back(number);
}

bool EntityTable::mayActivateWorld(const Entity& entity)
{
    // An actor with a world role is listed even while activatesWorld() is false. The list may thus
    // hold more than the current activators, which is why hasWorldActivatorNear asks
    // activatesWorld() again.
    if (const auto* actor = dynamic_cast<const Actor*>(&entity))
        if (actor->hasWorldRole())
            return true;
    return entity.activatesWorld();
}

void EntityTable::addEntityToLevelTree(Entity* entity)
{
    // The entity needs its table slot and its position first. Without a slot or on a level that
    // has no tree this does nothing; resizeLevels picks up the latter once the level exists.
    if (!holdsSlot(*this, entity) || !isValidLevel(*this, entity->getPosition().level))
        return;
    LevelEntityTree& level = levels[entity->getPosition().level];
    level.add(*entity, entity->getPosition());
    keepActivator(level, entity->getEntityNumber(), mayActivateWorld(*entity));
}

// No virtual call here: from ~Entity the derived parts are gone.
void EntityTable::removeEntityFromLevelTree(Entity* entity)
{
    // Must run while the entity still holds its slot and its indexed position. After the slot is
    // cleared this returns early, and the tree would keep the number.
    if (!holdsSlot(*this, entity) || !isValidLevel(*this, entity->getPosition().level))
        return;
    LevelEntityTree& level = levels[entity->getPosition().level];
    level.remove(*entity, entity->getPosition());
    dropActivator(level, entity->getEntityNumber());
}

void EntityTable::onEntityMoved(Entity* entity, const Position& oldPosition, const Position& newPosition)
{
    if (!holdsSlot(*this, entity))
        return;
    // Either level may lack a tree, so a move is one of four cases: nothing to do, entering the
    // indexed levels, leaving them, or moving between or within them. A move from level -1 to
    // level 3, for example, is a plain add.
    const bool oldValid = isValidLevel(*this, oldPosition.level);
    const bool newValid = isValidLevel(*this, newPosition.level);
    if (!oldValid && !newValid)
        return;
    const int number = entity->getEntityNumber();
    if (!oldValid) {
        levels[newPosition.level].add(*entity, newPosition);
        keepActivator(levels[newPosition.level], number, mayActivateWorld(*entity));
    } else if (!newValid) {
        levels[oldPosition.level].remove(*entity, oldPosition);
        dropActivator(levels[oldPosition.level], number);
    } else {
        // The tree has to be told of each move, even within a level, because it files numbers by
        // point and later removals name the point.
        levels[newPosition.level].move(*entity, levels[oldPosition.level], oldPosition,
                                                newPosition);
        // A move within one level leaves the activator list as it is. Crossing a border takes the
        // number off the old list before the new level decides anew whether to list it.
        if (newPosition.level != oldPosition.level) {
            dropActivator(levels[oldPosition.level], number);
            keepActivator(levels[newPosition.level], number, mayActivateWorld(*entity));
        }
    }
}

// For an entity whose right to activate the world has changed while it stayed where it is; a move
// within its level does not update the list.
void EntityTable::refreshWorldActivator(Entity& entity)
{
    if (!holdsSlot(*this, &entity) || !isValidLevel(*this, entity.getPosition().level))
        return;
    keepActivator(levels[entity.getPosition().level], entity.getEntityNumber(), mayActivateWorld(entity));
}

// The same levels, distance and hostile-target test as findEntitiesNear with
// SearchHostileTargets; the radius search's candidates are a superset of the
// entities within the radius, so only the candidate list differs.
bool EntityTable::hasWorldActivatorNear(Entity* source, float radius) const
{
    if (!source)
        return false;
    // A source on a level without a tree finds nothing, even if a neighbouring level has
    // activators. The radius search has the same rule.
    const Position& position = source->getPosition();
    if (!isValidLevel(*this, position.level))
        return false;
    for (int direction = -1; direction < LevelNeighborCount; ++direction) {
        const int level = levelOrNeighbor(position.level, direction);
        if (!isValidLevel(*this, level))
            continue;
        for (int number : levels[level].activators) {
            Entity* other = getEntity(number);
            if (!other || other == source)
                continue;
            // Written as a negated comparison so that a NaN distance is rejected, while an entity
            // at exactly the radius still counts. This matches the test in getEntitiesInRadius.
            if (!(radius >= (other->getPosition() - position).length()))
                continue;
            // Hostile here means that the source can attack the other, or that the source is
            // sentient and their relation level is 1 or lower. It must stay in step with the
            // SearchHostileTargets case of findEntities.
            if (!source->canAttack(other) &&
                !(source->isSentient() && getFactionRelationLevel(source, other) <= 1))
                continue;
            // Asked at search time, since an actor may be listed for its world role alone. The
            // first match ends the search.
            if (other->activatesWorld())
                return true;
        }
    }
    return false;
}

void EntityTable::getEntityNumbersOnLevel(int level, Array<int>& out) const
{
    // Emptied before the level check, so a level without a tree gives an empty list rather than
    // the caller's old contents.
    out.clear();
    if (isValidLevel(*this, level))
        levels[level].tree.getAllLeaves(out);
}

void EntityTable::getEntityNumbersInRadius(const Position& position, float radius, bool edgeMode,
                                           Array<int>& out) const
{
    out.clear();
    if (!isValidLevel(*this, position.level))
        return;
    // Widens just the tree query, as radius is this method's own copy. With radius 10 the trees
    // are asked for 74, and getEntitiesInRadius still compares against 10 after taking off each
    // entity's radius.
    if (edgeMode)
        radius += edgeModeSlack;
    for (int direction = -1; direction < LevelNeighborCount; ++direction) {
        const int level = levelOrNeighbor(position.level, direction);
        if (!isValidLevel(*this, level))
            continue;
        // Each tree stores points in its own level's frame, so the centre is converted for each
        // level looked into. For a neighbour it then lies outside that level and is brought to its
        // border before the query.
        Position local = position;
        local.toLevelFrame(level);
        local.clampToLevel();
        // The list is emptied once before the loop, so the numbers from the level and its
        // neighbours gather in it.
        levels[level].tree.getLeaves(pointOf(local), radius, out);
    }
}

// Appends to out without emptying it. The return value counts the tree's candidates before the
// distance test, so it can be larger than the number of entities added; use out to learn what was
// found.
int EntityTable::getEntitiesInRadius(const Position& position, float radius, bool edgeMode, Array<Entity*>& out)
{
    // Taken even when the caller passes a list from its own frame as out: this frame lies one
    // deeper, so clearing it leaves the caller's results alone.
    ScratchFrame scratch(*this);
    getEntityNumbersInRadius(position, radius, edgeMode, scratch->numbers);
    for (int number : scratch->numbers) {
        Entity* entity = getEntity(number);
        if (!entity)
            continue;
        // The difference is taken in the entity's level frame.
        float d = (entity->getPosition() - position).length();
        // Measures to the entity's edge instead of its centre. With radius 10, an entity of radius
        // 30 at distance 35 gives 5 and is kept; inside the entity d is negative and passes too.
        if (edgeMode)
            d -= entity->getRadius();
        if (radius >= d)
            out.push_back(entity);
    }
    return static_cast<int>(scratch->numbers.size());
}

int EntityTable::findEntities(Entity* source, float radius, int flags, const Position& position,
                              bool edgeMode, Array<Entity*>& out)
{
    // With the entity's radius taken off later, this makes the distance edge to edge. For radius
    // 10, a source of radius 2 and an entity of radius 3, centres up to 15 apart match.
    if (edgeMode && source)
        radius += source->getRadius();
    ScratchFrame scratch(*this);
    getEntitiesInRadius(position, radius, edgeMode, scratch->candidates);
    for (Entity* c : scratch->candidates) {
        // Exclusions, in order: the first that holds drops the candidate.
        if ((flags & SearchNotSource) && c == source)
            continue;
        if ((flags & SearchOnlyLiving) && !c->isAlive())
            continue;
        // Without a source no candidate can be an enemy, so this flag then drops them all. The
        // friend and sight flags below work the other way and have no effect without a source.
        if ((flags & SearchOnlyEnemies) && (!source || !source->isEnemy(c)))
            continue;
        if ((flags & SearchOnlySentients) && !c->isSentient())
            continue;
        if ((flags & SearchNotFriends) && source && source->isAlly(c))
            continue;
        if ((flags & SearchNoCovenant) && c->getCovenant())
            continue;
        // Relation levels 3 and up are dropped here, the same levels that SearchLiked lets in
        // below; with both flags set, the exclusion wins.
        if ((flags & SearchNotLiked) && getFactionRelationLevel(source, c) > 2)
            continue;
        if ((flags & SearchOnlyInSight) && source && !source->hasLineOfSight(c))
            continue;
        if ((flags & SearchOnlyPets) && !c->isPet())
            continue;

        // Inclusions: one is enough.
        bool keep = (flags & SearchAll) != 0;
        // From here on a flag can add a candidate but not remove one, and later tests are skipped
        // once keep is set. With no inclusion flag at all the result is empty, whatever the
        // exclusions allow.
        if (!keep && (flags & SearchFriends))
            keep = source && source->isAlly(c);
        if (!keep && (flags & SearchLiked))
            keep = getFactionRelationLevel(source, c) >= 3;
        // Takes in all that SearchLiked does and level 2 as well.
        if (!keep && (flags & SearchNeutralOrBetter))
            keep = getFactionRelationLevel(source, c) >= 2;
        if (!keep && (flags & SearchHostileTargets))
            // Nothing is its own hostile target (else a searcher would see
            // itself).
            keep =
                source && c != source &&
                (source->canAttack(c) || (source->isSentient() && getFactionRelationLevel(source, c) <= 1));
        if (!keep && (flags & SearchNonSentients))
            keep = !c->isSentient();
        if (!keep && (flags & SearchDead))
            keep = c->isDead();
        if (!keep && (flags & SearchProjectiles))
            keep = isOfKind(c, EntityKind::Projectile);
        if (!keep && (flags & SearchChests))
            keep = isOfKind(c, EntityKind::Chest);
        if (!keep && (flags & SearchTorches))
            keep = isOfKind(c, EntityKind::Torch);
        if (keep)
            out.push_back(c);
    }
    // As in getEntitiesInRadius this is not the number of matches: it counts the candidates that
    // passed the distance test, before the flags were applied.
    return static_cast<int>(scratch->candidates.size());
}

int EntityTable::findEntitiesNear(Entity* source, float radius, int flags, bool edgeMode, Array<Entity*>& out)
{
    if (!source)
        return 0;
    return findEntities(source, radius, flags, source->getPosition(), edgeMode, out);
}

Entity* EntityTable::findNearestEntity(Entity* source, const Position& position, float radius, int flags)
{
    ScratchFrame scratch(*this);
    // The distance is taken to centres, since edge mode is off. The nested search uses deeper
    // frames and fills this one's candidates.
    findEntities(source, radius, flags, position, false, scratch->candidates);
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (Entity* entity : scratch->candidates) {
        float d = entity->getPosition().getDistanceTo(position);
        // The strict comparison keeps the first of several entities at the same distance, so ties
        // follow the order in which the trees return them.
        if (!nearest || d < best) {
            nearest = entity;
            best = d;
        }
    }
    return nearest;
}

Entity* EntityTable::findNearestEntityNear(Entity* source, float radius, int flags)
{
    // The source is itself a candidate at distance 0. Flags such as SearchAll need SearchNotSource
    // beside them, or the source is its own nearest entity.
    return source ? findNearestEntity(source, source->getPosition(), radius, flags) : nullptr;
}

bool EntityTable::hasPlanetOfCovenantNear(const Position& position, const Covenant* covenant, float radius)
{
    ScratchFrame scratch(*this);
    getEntitiesInRadius(position, radius, false, scratch->candidates);
    // A null covenant matches any planet, which is how hasPlanetNear uses this method.
    for (Entity* entity : scratch->candidates)
        if (entity->isPlanet() && (!covenant || entity->getCovenant() == covenant))
            return true;
    return false;
}

bool EntityTable::hasPlanetNear(const Position& position, float radius)
{
    return hasPlanetOfCovenantNear(position, nullptr, radius);
}

bool EntityTable::hasGateNear(const Position& position, float radius)
{
    ScratchFrame scratch(*this);
    getEntitiesInRadius(position, radius, false, scratch->candidates);
    for (Entity* entity : scratch->candidates)
        if (isOfKind(entity, EntityKind::Gate))
            return true;
    return false;
}

Entity* EntityTable::getNearestBreakableObject(const Position& position, float radius, bool onlySolid)
{
    ScratchFrame scratch(*this);
    getEntitiesInRadius(position, radius, false, scratch->candidates);
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (Entity* entity : scratch->candidates) {
        // Filtered before distances are compared, so a nearer object that cannot be broken, or is
        // not solid when onlySolid is set, does not hide a farther one that fits.
        if (!entity->isBreakableObject() || (onlySolid && !entity->isSolid()))
            continue;
        float d = entity->getPosition().getDistanceTo(position);
        if (!nearest || d < best) {
            nearest = entity;
            best = d;
        }
    }
    return nearest;
}

bool EntityTable::isSeenByActor(Entity* entity, float radius)
{
    if (!entity)
        return false;
    ScratchFrame scratch(*this);
    // Looks from the entity's side: the others are those that it may attack or has a bad relation
    // with, and the line of sight below also starts at the entity.
    findEntities(entity, radius, SearchHostileTargets | SearchOnlyLiving, entity->getPosition(), false,
                 scratch->candidates);
    for (Entity* other : scratch->candidates) {
        // A NaN alpha fails "<= 0" and so counts as visible.
        if (!entity->hasLineOfSight(other) || other->getAlpha() <= 0.0f)
            continue;
        // A stationary actor or a hostile object that is no actor does not count as seeing the
        // entity; the loop goes on to the next one.
        if (isMovingActor(other))
            return true;
    }
    return false;
}

Entity* EntityTable::getRandomPlanetOnLevel(int level)
{
    ScratchFrame scratch(*this);
    getEntityNumbersOnLevel(level, scratch->numbers);
    for (int number : scratch->numbers) {
        Entity* entity = getEntity(number);
        if (entity && entity->isPlanet())
            scratch->candidates.push_back(entity);
    }
    // Without a planet on the level, or without a tree for the level, there is nothing to pick
    // from, and no random number is drawn.
    if (scratch->candidates.empty())
        return nullptr;
    return scratch->candidates[randomInt(static_cast<int>(scratch->candidates.size()), 0)];
}

void EntityTable::sendEventToEntitiesNear(Entity* source, Event* event, float radius, int flags)
{
    // From here on the event belongs to this method, which releases it at the end even when the
    // source is null and nobody receives it. Callers must not use it afterwards without a
    // reference of their own.
    if (!event)
        return;
    {
        ScratchFrame scratch(*this);
        findEntitiesNear(source, radius, flags, false, scratch->candidates);
        // The handlers may delete entities or search themselves: each
        // receiver is checked to still hold the slot it held before any ran,
        // without reading an entity that may be gone.
        std::vector<unsigned> numbers;
        // The numbers are read while all receivers are known to exist. A handler run for the first
        // receiver may already delete the second.
        numbers.reserve(scratch->candidates.size());
        for (Entity* entity : scratch->candidates)
            numbers.push_back(static_cast<unsigned>(entity->getEntityNumber()));
        for (size_t i = 0; i < numbers.size(); ++i) {
            // Searches started by a handler use deeper frames, so this candidate list stays intact
            // during the loop. The pointer is compared with the slot before it is followed.
            Entity* entity = scratch->candidates[i];
            if (numbers[i] < slots.size() && slots[numbers[i]].entity == entity)
                entity->processEvent(event, false);
        }
    }
    if (gEventSystem)
        gEventSystem->releaseEvent(event);
}

void EntityTable::sendHeardSoundEvent(Entity* source, SafeClass* sound, float radius)
{
    if (!gEventSystem)
        return;
    Event* type = gEventSystem->findEvent("HeardSound");
    if (!type)
        return;
    Event* event = gEventSystem->createEvent(type);
    if (!event)
        return;
    // The sound is written before sending, because sendEventToEntitiesNear delivers the event and
    // releases it in the same call.
    event->writeObject(sound);
    sendEventToEntitiesNear(source, event, radius, SearchAll | SearchNotSource | SearchOnlyLiving);
}

void EntityTable::detachUsersOf(Entity* entity)
{
    if (!entity)
        return;
    ScratchFrame scratch(*this);
    // The numbers are copied out first, so the loop does not walk the tree itself while stopUsing
    // runs. Users on neighbouring levels are not looked for.
    getEntityNumbersOnLevel(entity->getPosition().level, scratch->numbers);
    for (int number : scratch->numbers) {
        Entity* user = getEntity(number);
        if (user && user != entity && user->isUsing(entity))
            entity->stopUsing(user);
    }
}
