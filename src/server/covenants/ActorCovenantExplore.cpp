// What a computer-run covenant knows of the galaxy and where it sends its
// ships: the explored cells per level, the planets it has seen, the search
// for the nearest unexplored cell through the level connectors, the goals
// of its scouts, colony ships, guards, attack ships, freighters and
// diplomats, the station site test and the knowledge a split covenant
// inherits.
#include <algorithm>

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/Systems.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"
#include "server/entities/EntityWorld.h"
#include "server/game/QuestBoard.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Experience kind of a level's first visit.
const int discoveryExperienceKind = 3;
// A known planet matches an entity within this distance on both axes.
const float planetMatchDistance = 0.5f;

// Zero without game rules, so getCellBits then has no cells to add.
int cellsPerLevel()
{
    return gGameRules ? gGameRules->blocksPerLevel : 0;
}

// Zero without a world, which makes getCellBits refuse each level and coverLevels grow nothing.
int numLevels()
{
    return gWorld ? gWorld->getNumLevels() : 0;
}

// Grows a per-level bit set to the world's levels; never shrinks it.
void coverLevels(BitArray& bits)
{
    if (static_cast<int>(bits.size()) < numLevels())
        bits.resize(static_cast<size_t>(numLevels()), false);
}

// An index outside the set reads as false, so a set that has not yet grown to a level answers "not
// explored" instead of being read out of bounds.
bool hasBit(const BitArray& bits, int index)
{
    return index >= 0 && index < static_cast<int>(bits.size()) && bits[static_cast<size_t>(index)];
}

// Compares planets by what they could yield at full population under this covenant, not by today's
// output. Kinds 30 to 33 are food, minerals, technology and money, the same numbers
// getStarbaseEntry uses; another kind yields 0.
float productionAtMaximum(const Actor& planet, const Covenant* covenant, int kind)
{
    const float population = planet.getMaxPopulation(covenant);
    switch (kind) {
    case 30:
        return planet.getFoodProduction(population);
    case 31:
        return planet.getMineralsProduction(population, true);
    case 32:
        return planet.getTechnologyProduction(population, true);
    case 33:
        return planet.getMoneyProduction(population, true);
    default:
        return 0.0f;
    }
}

// An unfinished Colonize quest of the covenant names the planet there.
bool isPromisedColony(const Covenant& covenant, const Position& place)
{
    if (!gGame)
        return false;
    // The planet is matched by position because callers hold only a remembered place, not the
    // entity.
    for (const Quest* quest : questBoard()->quests) {
        const Entity* subject = quest ? quest->subject.get() : nullptr;
        if (subject && quest->type == QuestTypeColonize && quest->isOpen() && quest->belongsToCovenant(&covenant) &&
            subject->getPosition().level == place.level &&
            subject->getPosition().isWithinSquare(place, planetMatchDistance))
            return true;
    }
    return false;
}

Position positionOf(const Entity* entity)
{
    return entity ? entity->getPosition() : Position();
}

} // namespace

// ---- Exploration bits ----

BitArray* ActorCovenant::getCellBits(int level)
{
    // Null means there is nothing left to record: the level is out of range, or it is fully
    // explored and markLevelExplored has dropped its cells. Callers must test for it.
    if (level < 0 || level >= numLevels() || hasBit(levelsExplored, level))
        return nullptr;
    // Storage grows on demand. Growing the outer array can move the inner sets, so a pointer
    // returned earlier must not be kept across another call.
    if (static_cast<int>(exploredCells.size()) < numLevels())
        exploredCells.resize(static_cast<size_t>(numLevels()));
    BitArray& cells = exploredCells[static_cast<size_t>(level)];
    if (static_cast<int>(cells.size()) < cellsPerLevel())
        cells.resize(static_cast<size_t>(cellsPerLevel()), false);
    return &cells;
}

bool ActorCovenant::isLevelExplored(int level) const
{
    return hasBit(levelsExplored, level);
}

// The level bit has to be asked first: a fully explored level has an empty cell set, and its cells
// would otherwise read as unexplored.
bool ActorCovenant::isCellExplored(int level, int cell) const
{
    if (isLevelExplored(level))
        return true;
    return level >= 0 && level < static_cast<int>(exploredCells.size()) &&
           hasBit(exploredCells[static_cast<size_t>(level)], cell);
}

void ActorCovenant::markLevelExplored(int level)
{
    // Growing comes before the range check, or a valid level not yet covered by the set would be
    // turned away.
    coverLevels(levelsExplored);
    if (level < 0 || level >= static_cast<int>(levelsExplored.size()))
        return;
    levelsExplored[static_cast<size_t>(level)] = true;
    // Swapping with an empty temporary releases the memory, which clearing alone need not do. The
    // cells are no longer needed, since the level bit now answers for all of them.
    if (level < static_cast<int>(exploredCells.size()))
        BitArray().swap(exploredCells[static_cast<size_t>(level)]);
}

// Marks the visited cell, then passes the entities around it to onEntitySeen, which is how planets
// enter the covenant's knowledge.
void ActorCovenant::onPositionVisited(const Position& position)
{
    if (!gWorld || !gGameRules)
        return;
    int level = -1;
    int cell = 0;
    gWorld->getGridCell(position, level, cell);
    if (level < 0 || level >= numLevels() || cell < 0 || cell >= cellsPerLevel())
        return;
    coverLevels(levelsExplored);
    coverLevels(levelsSeen);
    // Null here means the level is already explored. Only the bits are skipped then; the entities
    // below are still looked at, so planet records stay fresh.
    if (BitArray* cells = getCellBits(level)) {
        (*cells)[static_cast<size_t>(cell)] = true;
        levelsSeen[static_cast<size_t>(level)] = true;
    }
    if (!gGame)
        return;
    // The radius is one block width around the block's centre. With 10 tiles of size 2 it is 20,
    // while the corner of a square block lies about 14 away, so the whole block is covered and
    // part of its neighbours too.
    Array<Entity*> seen;
    const float radius = static_cast<float>(gGameRules->blockTileWidth) * gGameRules->tileSize;
    gEntityWorld->getEntitiesInRadius(gWorld->getBlockCentre(level, cell), radius, false, seen);
    for (Entity* entity : seen)
        onEntitySeen(entity, false);
}

// ---- Planet knowledge ----

void ActorCovenant::onEntitySeen(Entity* entity)
{
    onEntitySeen(entity, false);
}

// Records a sighting. With unowned set, a planet is remembered as having no owner, whatever
// covenant holds it; the contact step still uses the real owner.
void ActorCovenant::onEntitySeen(Entity* entity, bool unowned)
{
    if (!entity)
        return;
    Covenant* owner = entity->getCovenant();
    // This comes before the planet test, so a foreign ship leads to contact just as a foreign
    // planet does.
    if (owner && owner != this && gGame)
        covenantRelations()->makeContact(this, owner);
    if (!entity->isPlanet())
        return;
    PlanetKnowledge* known = findPlanetKnowledge(entity);
    // Only the first sighting adds a record, calls the base class and tells the quest board. Later
    // sightings just refresh the fields below.
    if (!known) {
        planetKnowledge.push_back(std::make_unique<PlanetKnowledge>());
        // The record lives on the heap, so this pointer stays good even if the array of owners
        // grows later.
        known = planetKnowledge.back().get();
        Covenant::onEntitySeen(entity);
        if (QuestBoard* quests = questBoard())
            quests->onCovenantEntityEvent(this, entity);
    }
    known->position = entity->getPosition();
    // An owner of -1 means unowned: getColonizeGoal accepts only such planets, while getAttackGoal
    // needs an index of 0 or more.
    known->owner = unowned ? -1 : entity->getCovenantIndex();
    known->value = getPlanetValue(entity, true, getHomePlanet(), false);
    if (gGame)
        known->seenAt = gEntityWorld->getWorldTime();
    // Knowing the planets is enough to close a level, even with cells unvisited;
    // findUnexploredCell then no longer searches its rings.
    if (knowsAllPlanetsOnLevel(known->position.level))
        markLevelExplored(known->position.level);
}

// Matches by level and position, not by entity identity. A planet at (10, 10) finds a record at
// (10.4, 9.7), but one at (10.6, 10) does not. The first match wins.
PlanetKnowledge* ActorCovenant::findPlanetKnowledge(const Entity* planet) const
{
    if (!planet)
        return nullptr;
    const Position place = planet->getPosition();
    for (const std::unique_ptr<PlanetKnowledge>& known : planetKnowledge)
        if (known && known->position.level == place.level &&
            known->position.isWithinSquare(place, planetMatchDistance))
            return known.get();
    return nullptr;
}

bool ActorCovenant::isInterestedInPlanet(const Actor* planet) const
{
    return findPlanetKnowledge(planet) != nullptr;
}

// Pays the discovery experience once per level. A call without an entity leaves the level
// unannounced, so a later one can still earn it.
void ActorCovenant::onLevelDiscovered(int level, Entity* entity)
{
    coverLevels(levelsAnnounced);
    if (!entity || level < 0 || level >= static_cast<int>(levelsAnnounced.size()) || levelsAnnounced[level])
        return;
    // Set before the award and for level 0 as well, which is marked but pays nothing.
    levelsAnnounced[static_cast<size_t>(level)] = true;
    if (level != 0 && gWorld)
        entity->awardKillExperience(gWorld->getLevelMonsterLevel(level), discoveryExperienceKind, 1.0f);
}

// ---- The unexplored-cell search ----

bool ActorCovenant::searchLevelRings(int level, const Position& from, const Entity* ship, Position& found)
{
    // Searches square rings of cells around the starting cell, from the inside out, and stops at
    // the first ring that offers a free goal. The starting position must lie on this level, as its
    // cell index is used on this grid.
    BitArray* cells = getCellBits(level);
    if (!cells || !gWorld)
        return false;
    const int columns = Level::getBlocksPerRow();
    const int rows = Level::getBlocksPerColumn();
    int fromLevel = -1;
    int fromCell = 0;
    gWorld->getGridCell(from, fromLevel, fromCell);
    int column = 0;
    int row = 0;
    World::splitBlockIndex(fromCell, column, row);
    for (int r = 0; r < columns; ++r) {
        bool have = false;
        float bestDistance = 0.0f;
        for (int y = std::max(row - r, 0); y <= std::min(row + r, rows - 1); ++y) {
            for (int x = std::max(column - r, 0); x <= std::min(column + r, columns - 1); ++x) {
                // Keeps only the border of the square, as smaller rings covered the inside. Around
                // column 5, row 5 with r = 2, cell (7, 4) has distance 2 and stays, while (6, 4)
                // has distance 1 and is skipped.
                if (std::max(std::abs(x - column), std::abs(y - row)) != r)
                    continue;
                const int cell = World::makeBlockIndex(x, y);
                if (cell < 0 || cell >= static_cast<int>(cells->size()) || (*cells)[static_cast<size_t>(cell)])
                    continue;
                const Position centre = gWorld->getBlockCentre(level, cell);
                // A cell whose centre is outside the level is marked as explored, so later
                // searches pass over it and no scout is sent there.
                if (gGameRules && gGameRules->isOutOfLevel(centre)) {
                    (*cells)[static_cast<size_t>(cell)] = true;
                    continue;
                }
                const float distance = from.getDistanceTo(centre);
                // The distance is tested first, so isGoalTaken is asked only about cells that
                // would improve the choice. On equal distances the earlier cell stays.
                if ((!have || distance < bestDistance) && !isGoalTaken(CovenantShipRoleScout, centre, ship)) {
                    have = true;
                    bestDistance = distance;
                    found = centre;
                }
            }
        }
        // The ring outranks the distance: a cell in a farther ring is not considered once a nearer
        // ring has a goal.
        if (have)
            return true;
    }
    // This empties the set that cells points to, so cells must not be indexed after it.
    markLevelExplored(level);
    return false;
}

// Depth first through the connectors, with an explicit stack so that a
// large galaxy cannot exhaust the call stack; each level is entered once.
Position ActorCovenant::findUnexploredCell(const Position& from, const Entity* ship)
{
    // One level on the current path: where it was entered, the next connector to try, and the goal
    // found through its connectors with its route length. The leg is the distance to the connector
    // taken last.
    struct Frame {
        const Level* level = nullptr;
        Position at;
        int next = 0;
        bool found = false;
        Position goal;
        float length = 0.0f;
        float leg = 0.0f;
    };
    Array<bool> visited(static_cast<size_t>(numLevels()), false);
    Array<Frame> stack;

    // Steps 1 and 2 for a position: false with no level; true and a goal
    // when a cell of its level is open; else a frame for its connectors.
    auto enter = [&](const Position& p, Position& goal) -> int {
        const Level* level = gWorld ? gWorld->getLevel(p.level) : nullptr;
        if (!level || p.level >= static_cast<int>(visited.size()))
            return 0;
        // Marked before the search goes deeper, so connectors that loop back cannot enter the
        // level again, and the first route to reach it is the one that counts.
        visited[static_cast<size_t>(p.level)] = true;
        if (!isLevelExplored(p.level) && searchLevelRings(p.level, p, ship, goal))
            return 1;
        Frame frame;
        frame.level = level;
        frame.at = p;
        stack.push_back(frame);
        return 2;
    };
    // A finished search below a connector leg reports to the frame that
    // took the leg.
    auto report = [&](bool found, const Position& goal, float length) {
        // A branch without a goal changes nothing, so a goal the parent already has survives.
        if (stack.empty() || !found)
            return;
        Frame& parent = stack.back();
        parent.found = true;
        parent.goal = goal;
        // Lengths add up on the way back: a leg of 40 to a connector with a route of 25 below it
        // gives 65.
        parent.length = parent.leg + length;
    };

    Position goal;
    const int first = enter(from, goal);
    if (first == 0)
        return Position();
    // An open cell on the starting level ends the search before any connector is looked at.
    if (first == 1)
        return goal;
    Position result;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.level->getNumConnectors()) {
            // Copied because popping destroys the frame that the reference points to.
            const Frame done = frame;
            stack.pop_back();
            if (stack.empty())
                result = done.found ? done.goal : Position();
            else
                report(done.found, done.goal, done.length);
            continue;
        }
        Position exit;
        int targetLevel = -1;
        int targetConnector = -1;
        // The index advances here, so each continue below moves on to the next connector instead
        // of retrying this one.
        frame.level->getConnector(frame.next++, exit, targetLevel, targetConnector);
        const Level* target = gWorld->getLevel(targetLevel);
        if (!target || targetLevel >= static_cast<int>(visited.size()) || visited[static_cast<size_t>(targetLevel)] ||
            targetConnector < 0 || targetConnector >= target->getNumConnectors())
            continue;
        const float leg = frame.at.getDistanceTo(exit);
        // A leg that is already as long as the known route cannot lead to a shorter one. With a
        // route of 65, a leg of 70 is skipped and one of 50 is followed.
        if (frame.found && !(leg < frame.length))
            continue;
        frame.leg = leg;
        Position arrival;
        int backLevel = -1;
        int backConnector = -1;
        // The far connector's own exit is the arrival point, from which the next legs are
        // measured. The two back values are needed only for the call.
        target->getConnector(targetConnector, arrival, backLevel, backConnector);
        arrival.level = targetLevel;
        Position cell;
        // enter may grow the stack: frame is not used after it.
        if (enter(arrival, cell) == 1)
            report(true, cell, 0.0f);
    }
    return result;
}

// ---- Goals ----

Position ActorCovenant::getExplorationGoal(Entity* ship, const Position& from)
{
    // A level of -1 means no cell was found. The scout then revisits the planet seen longest ago,
    // leaving out the covenant's own and those another scout is heading for.
    const Position found = findUnexploredCell(from, ship);
    if (found.level != -1)
        return found;
    const PlanetKnowledge* oldest = nullptr;
    for (const std::unique_ptr<PlanetKnowledge>& known : planetKnowledge) {
        if (!known || known->owner == covenantIndex || (oldest && !(known->seenAt < oldest->seenAt)))
            continue;
        if (!isGoalTaken(CovenantShipRoleScout, known->position, ship))
            oldest = known.get();
    }
    return oldest ? oldest->position : Position();
}

// Picks the most valuable unowned planet that reaches the minimum worth, has no other colony ship
// on its way and is not promised by a quest. With a minimum of 10 and values 8, 12 and 15, it is
// the one worth 15.
Position ActorCovenant::getColonizeGoal(Entity* ship, const Position&)
{
    const float minimum = definition ? definition->minPlanetWorthToColonize : 0.0f;
    const PlanetKnowledge* best = nullptr;
    for (const std::unique_ptr<PlanetKnowledge>& known : planetKnowledge) {
        if (!known || known->owner != -1 || known->value < minimum || (best && !(known->value > best->value)))
            continue;
        if (isGoalTaken(CovenantShipRoleColonyShip, known->position, ship))
            continue;
        if (!isPromisedColony(*this, known->position))
            best = known.get();
    }
    return best ? best->position : Position();
}

// Only the planet with the fewest guards is considered. If it needs no help, there is no goal,
// even if another planet is weaker in power.
Position ActorCovenant::getGuardGoal(Entity* ship, const Position&)
{
    if (!gGame || !gGameRules)
        return Position();
    const Entity* weakest = nullptr;
    int weakestGuards = 0;
    for (const SafePtr<Entity>& held : planets) {
        const Entity* planet = held.get();
        if (!planet || isGoalTaken(CovenantShipRoleGuardReinforcement, planet->getPosition(), ship))
            continue;
        const int guards = gEntityWorld->countGroupMembersOfType(planet, CovenantShipRolePlanetGuard);
        if (!weakest || guards < weakestGuards) {
            weakest = planet;
            weakestGuards = guards;
        }
    }
    // One place below the maximum already counts as full: with a maximum of 4, a planet with 3
    // guards gets no more, while one with 2 may.
    if (!weakest || weakestGuards >= gGameRules->getMaxShipGuards(countActiveMembers(false)) - 1)
        return Position();
    const float needed =
        getPlanetDefenseNeeded(weakest) * getCovenantMultiplier(CovenantMultiplierTypePlanetGuardPowerDesired);
    return getPlanetDefense(weakest) < needed ? weakest->getPosition() : Position();
}

// Picks the most valuable known planet of an enemy, judged by the remembered owner and value,
// which may be out of date until the planet is seen again.
Position ActorCovenant::getAttackGoal(Entity* ship, const Position&)
{
    if (!isAtWar())
        return Position();
    const PlanetKnowledge* best = nullptr;
    for (const std::unique_ptr<PlanetKnowledge>& known : planetKnowledge) {
        if (!known || known->owner < 0 || !isEnemy(known->owner, false) || (best && !(known->value > best->value)))
            continue;
        if (!isGoalTaken(CovenantShipRoleAttackShip, known->position, ship))
            best = known.get();
    }
    return best ? best->position : Position();
}

// Sends goods to the covenant's planet with the lowest stock. A source without a ship asks whether
// a new freighter is worthwhile, and only then do the two stock tests apply; an existing ship just
// gets its destination.
Position ActorCovenant::getFreighterGoal(Entity* ship, Entity* source, int role, CharacterStat stat, float perFreighter)
{
    const bool supplying = source && !ship;
    if (supplying && static_cast<float>(source->getStat(stat)) < perFreighter)
        return Position();
    const Entity* poorest = nullptr;
    for (const SafePtr<Entity>& held : planets) {
        const Entity* planet = held.get();
        if (!planet || planet == source || isGoalTaken(role, planet->getPosition(), ship))
            continue;
        if (!poorest || planet->getStat(stat) < poorest->getStat(stat))
            poorest = planet;
    }
    if (!poorest)
        return Position();
    // After giving up a load, the source must still hold at least as much as the receiver. With a
    // load of 100 and a stock of 250, a planet holding 200 is refused and one holding 120 is
    // served.
    if (supplying && static_cast<float>(source->getStat(stat)) - perFreighter < static_cast<float>(poorest->getStat(stat)))
        return Position();
    return poorest->getPosition();
}

Position ActorCovenant::getFoodFreighterGoal(Entity* ship, Entity* source)
{
    const float perFreighter = gGameRules ? static_cast<float>(gGameRules->foodPerFreighter) : 0.0f;
    return getFreighterGoal(ship, source, CovenantShipRoleFoodFreighter, StatFood, perFreighter);
}

Position ActorCovenant::getMineralsFreighterGoal(Entity* ship, Entity* source)
{
    // Unlike the food load, the minerals load depends on the covenant's level.
    const float perFreighter = gGameRules ? static_cast<float>(gGameRules->getMineralsPerFreighter(getLevel())) : 0.0f;
    return getFreighterGoal(ship, source, CovenantShipRoleMineralsFreighter, StatMinerals, perFreighter);
}

Position ActorCovenant::getDiplomatGoal(Entity*, Entity*)
{
    if (!gGame)
        return Position();
    Covenant* other = covenantRelations()->getRandomCovenant(false, this, false, true, true, false,
                                                             Position(), true, false, false, false);
    // The covenant it most wants to fight gets no diplomat. No second one is drawn, so this call
    // simply gives no goal.
    if (!other || other == getDesiredWarTarget(false))
        return Position();
    const Entity* planet = other->getRandomPlanet(nullptr);
    return planet ? positionOf(planet) : Position();
}

// ---- Stations ----

DatabaseEntry* ActorCovenant::getStarbaseEntry(int kind) const
{
    if (!definition)
        return nullptr;
    switch (kind) {
    case 30:
        return definition->starbaseFood;
    case 31:
        return definition->starbaseMinerals;
    case 32:
        return definition->starbaseTech;
    case 33:
        return definition->starbaseMoney;
    default:
        return nullptr;
    }
}

bool ActorCovenant::isBestStarbaseSite(const Entity* planet, int kind, const DatabaseEntry* station) const
{
    // The cast gives null both for a null planet and for an entity that is not an Actor, so one
    // test covers both.
    const auto* site = dynamic_cast<const Actor*>(planet);
    if (!site || kind < 30 || kind > 33)
        return false;
    const float own = productionAtMaximum(*site, this, kind);
    for (const SafePtr<Entity>& held : planets) {
        const auto* other = dynamic_cast<const Actor*>(held.get());
        if (!other || other == site)
            continue;
        // One other planet with this station rules out the site, whatever its output. A null
        // station skips this test.
        if (station && other->hasStarbase(station, false))
            return false;
        // Only planets without a station compete, and only a strictly higher output wins. Against
        // 40 here, a free planet with 50 rejects the site, while one with 40, or one with 50 that
        // has a station, does not.
        if (!other->getFirstStarbase() && productionAtMaximum(*other, this, kind) > own)
            return false;
    }
    return true;
}

// ---- A split covenant's inheritance ----

void ActorCovenant::copyKnowledgeFrom(const ActorCovenant* parent)
{
    if (!parent)
        return;
    // The bit sets replace what this covenant had, while the planet records below are added to its
    // own.
    exploredCells = parent->exploredCells;
    levelsExplored = parent->levelsExplored;
    levelsSeen = parent->levelsSeen;
    // Each record is copied, not shared, so later sightings by either covenant leave the other's
    // knowledge alone.
    for (const std::unique_ptr<PlanetKnowledge>& known : parent->planetKnowledge)
        if (known)
            planetKnowledge.push_back(std::make_unique<PlanetKnowledge>(*known));
    scoutGuardPower = parent->scoutGuardPower;
    colonyShipGuardPower = parent->colonyShipGuardPower;
    attackShipGuardPower = parent->attackShipGuardPower;
    for (DatabaseEntry* technology : parent->technologies)
        if (technology)
            learnTechnology(technology);
}
