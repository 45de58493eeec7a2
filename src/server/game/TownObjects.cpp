// The objects the world places itself: the gates of every level, the town's
// stashes, each level's bonus chest, the town NPCs in their slots and the
// beacons players set down for their allies.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Direction.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Chest.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "server/entities/Trigger.h"
#include "server/game/EntityTable.h"
#include "server/game/LevelState.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/game/WorldNews.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Rings of open-spot search around a gate or an NPC's place.
const int placementRings = 4;
// Facing of a new bonus chest (8-way direction 5).
const int bonusChestDirection = 5;
const float beaconFadeSeconds = 1.0f;

// One positive coordinate is enough, so (0, 5) counts as set and (0, 0) does not. The level number
// is not looked at.
bool isSet(const Position& position)
{
    return position.x > 0.0f || position.y > 0.0f;
}

// A world object of the entry placed at position (and previous position);
// deleted when the table refuses it. prepare runs after the entry is read.
template <class T, class Prepare>
T* addObject(EntityTable* table, T* object, const String& entryName, const Position& position,
             Prepare prepare)
{
    if (gDatabase)
        object->setDatabaseEntry(gDatabase->findEntry(entryName));
    // Runs before the table sees the object, so a gate's type or a beacon's covenant is already in
    // place when it is added.
    prepare(*object);
    object->setPosition(position);
    object->setPreviousPosition(position);
    // A missing table is handled like a full one, which lets callers pass links.entities
    // unchecked. After a refusal the object still belongs to this function, hence the delete.
    // Callers get null and must not keep their own pointer to the object.
    if (!table || table->addEntity(object) == -1) {
        logDeveloper(formatString("No room for %s\n", entryName.c_str()));
        delete object;
        return nullptr;
    }
    return object;
}

// Without a world the value comes back unchanged.
float modifiedValue(const EntityWorld* world, ModifiedNumberType kind, int level, float value)
{
    return world ? world->getModifiedValue(kind, level, value) : value;
}

// The nearest open spot for the entity, else the wanted one snapped.
void findSpot(EntityTable& table, const Position& wanted, int rings, Position& spot, Entity* entity)
{
    // The collision mask is read from the entity itself, so callers give it its database entry or
    // monster type before they search.
    table.findOpenPosition(wanted, rings, spot, entity, false, false, true, entity->getCollisionMask());
}

template <class T>
T* addObject(EntityTable* table, T* object, const String& entryName, const Position& position)
{
    return addObject(table, object, entryName, position, [](T&) {});
}

// Gates of these types come back from a world save; the rest are made anew.
bool isKeptBySave(int gateType)
{
    // GateTypeSecret is not in this list and so counts as kept, in line with placeGates making no
    // secret gates after a load.
    return gateType != GateTypeWorld && gateType != GateTypeDungeon && gateType != GateTypeDungeon2 &&
           gateType != GateTypeTown && gateType != GateTypeJumpGate;
}

// An actor of this type stands in the world already.
bool hasEntityOfType(const EntityTable& table, const MonsterType* type)
{
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        // The cast gives null for empty slots and for entities that are not actors, so both are
        // passed over.
        auto* actor = dynamic_cast<Actor*>(table.getEntity(slot));
        if (actor && actor->getMonsterType() == type)
            return true;
    }
    return false;
}

int highestReputationLevel(const PlayerRoster* roster)
{
    // Starting from 0 means an empty roster still admits monster types that ask for no reputation.
    int highest = 0;
    if (!roster)
        return highest;
    for (Player* player : roster->players)
        if (player && player->getStat(StatReputationLevel) > highest)
            highest = player->getStat(StatReputationLevel);
    return highest;
}

} // namespace

// Makes the gates in a fixed order: jump and connecting gates level by level, then town gates, the
// main gate and last the secret pairs. Despite its name, skipSecretGates holds back every
// connection type that isKeptBySave accepts, not just the secret ones.
void Town::placeGates(bool skipSecretGates)
{
    if (!gWorld)
        return;
    const int levelCount = gWorld->getNumLevels();
    for (int index = 0; index < levelCount; ++index) {
        Level* level = gWorld->getLevel(index);
        if (!level)
            continue;
        // Jump gates come before the check of spawnConnectingGates, so that rule does not switch
        // them off.
        if (gWorld->hasJumpGate(index))
            addObject(links.entities, new Gate, "ObjectGate", gWorld->getJumpGatePosition(index));
        if (!gGameRules || !gGameRules->spawnConnectingGates)
            continue;
        for (int i = 0; i < level->getNumConnectors(); ++i) {
            Position position;
            int targetLevel = -1;
            int targetConnector = -1;
            int type = 0;
            // For levels 2 and 5 the pair is made at index 2, where the target is 5, and skipped
            // at index 5, where the target is 2. A targetLevel still at -1 is dropped by the same
            // test, as index never goes below 0.
            level->getConnectorWithType(i, position, targetLevel, targetConnector, type);
            // Each connection once, from its lower-numbered end.
            if (targetLevel < index)
                continue;
            // A loaded world already holds the pairs its save keeps; making
            // them again would double them on every load.
            if (skipSecretGates && isKeptBySave(type))
                continue;
            Level* target = gWorld->getLevel(targetLevel);
            // The connector number comes from the other level's data, so it is checked against
            // that level before it is used.
            if (!target || targetConnector < 0 || targetConnector >= target->getNumConnectors())
                continue;
            Position targetPosition;
            int back = -1;
            int backConnector = -1;
            // Just the position is wanted here; the two numbers that lead back are not used.
            target->getConnector(targetConnector, targetPosition, back, backConnector);
            placeConnectionGatePair(position, targetPosition, type);
        }
    }

    for (int i = 0; i < gWorld->getNumTownGates(); ++i)
        addObject(links.entities, new Gate, "ObjectTownGate", gWorld->getTownGatePosition(i),
                  [](Gate& gate) { gate.setGateType(GateTypeTown); });

    // Cleared first, so a world without a main gate position does not leave the pointer of an
    // earlier call behind. A refused gate also leaves it null.
    mainGate = nullptr;
    if (isSet(gWorld->playerGatePosition))
        mainGate = addObject(links.entities, new Gate, "ObjectGateMain", gWorld->playerGatePosition);

    if (skipSecretGates)
        return;
    const int secretCount = gWorld->numSecretLevels;
    const int first = gWorld->getFirstSecretLevel();
    // Secret levels are numbered in one run from first, and each that exists gets one pair: a way
    // in from a randomly drawn level and a way back from its middle.
    for (int i = 0; i < secretCount; ++i) {
        const int secret = first + i;
        if (!gWorld->getLevel(secret))
            continue;
        // The bound leaves the secret levels out of the count: with 10 levels, 3 of them secret,
        // it is 7. A negative draw leaves this secret level without a gate.
        const int from = randomInt(levelCount - secretCount, 0);
        if (from < 0)
            continue;
        const Position start = gWorld->getRandomLevelPosition(from);
        const float width = gGameRules ? gGameRules->levelWidth : 0.0f;
        const float height = gGameRules ? gGameRules->levelHeight : 0.0f;
        // Half of each side gives the middle: a level of 100 by 80 has its centre at (50, 40).
        // Without rules both sides are 0 and the wanted place is the corner.
        const Position centre(secret, Vector2(width * 0.5f, height * 0.5f));
        placeGatePair(start, "ObjectSecretGate", GateTypeSecret, centre, "ObjectSecretGateReturn",
                      GateTypeSecret);
    }
}

// Places two gates that lead to each other, or neither. The result is gate B's slot plus 1, so 0
// can mean failure even though slot 0 is a valid slot: B in slot 7 returns 8.
int Town::placeGatePair(const Position& positionA, const String& entryA, GateType typeA,
                        const Position& positionB, const String& entryB, GateType typeB)
{
    if (!links.entities)
        return 0;
    EntityTable& table = *links.entities;
    // Both gates are created before either is added, because each needs the other's pointer as its
    // target.
    auto* gateA = new Gate;
    auto* gateB = new Gate;
    DatabaseEntry* definitionA = gDatabase ? gDatabase->findEntry(entryA) : nullptr;
    DatabaseEntry* definitionB = gDatabase ? gDatabase->findEntry(entryB) : nullptr;
    // The entries first: they give the size the open spot must fit.
    gateA->setDatabaseEntry(definitionA);
    gateB->setDatabaseEntry(definitionB);
    Position spotA = positionA;
    Position spotB = positionB;
    findSpot(table, positionA, placementRings, spotA, gateA);
    findSpot(table, positionB, placementRings, spotB, gateB);

    gateA->setPosition(spotA);
    gateA->setPreviousPosition(spotA);
    gateA->setTarget(gateB);
    gateA->setGateType(typeA);
    // Neither gate is in the table at this point, so both are deleted here.
    if (table.addEntity(gateA) == -1) {
        delete gateA;
        delete gateB;
        return 0;
    }
    gateB->setPosition(spotB);
    gateB->setPreviousPosition(spotB);
    gateB->setTarget(gateA);
    gateB->setGateType(typeB);
    const int slotB = table.addEntity(gateB);
    // Gate A is in the table by now and has to leave through it, while gate B was never taken and
    // is deleted directly. Without this step a gate would stay behind with no partner.
    if (slotB == -1) {
        delete gateB;
        table.removeEntity(gateA, true);
        return 0;
    }
    return slotB + 1;
}

void Town::placeConnectionGatePair(const Position& positionA, const Position& positionB, int gateType)
{
    if (!gWorld)
        return;
    Level* levelA = gWorld->getLevel(positionA.level);
    Level* levelB = gWorld->getLevel(positionB.level);
    // Both names come from the same two levels and the same type; the flag alone tells the first
    // end from the second.
    const String entryA = World::getConnectorObjectName(levelB, levelA, true, gateType);
    const String entryB = World::getConnectorObjectName(levelB, levelA, false, gateType);
    const auto type = static_cast<GateType>(gateType);
    placeGatePair(positionA, entryA, type, positionB, entryB, type);
}

void Town::placeStashes()
{
    if (!gWorld)
        return;
    // (0, 0) means the world has no such stash.
    if (gWorld->playerStashPosition.x != 0.0f || gWorld->playerStashPosition.y != 0.0f)
        addObject(links.entities, new Stash, "ObjectPlayerStash", gWorld->playerStashPosition);
    if (gWorld->sharedStashPosition.x != 0.0f || gWorld->sharedStashPosition.y != 0.0f)
        addObject(links.entities, new Stash, "ObjectSharedStash", gWorld->sharedStashPosition);
}

// For a world that was just loaded. Stashes are made without looking for existing ones, so this
// must run once per load.
void Town::placeGatesAndStashesAfterLoad()
{
    placeGates(true);
    placeStashes();
}

// Gives a level its one bonus chest, of a kind that depends on the level's depth. The placed flag
// is set only after the table has accepted the chest, so a failed attempt can be repeated later.
void Town::placeBonusChest(int level)
{
    if (!links.levels || !links.entities)
        return;
    // Level 0 gets no chest. Both arrays are measured because both are indexed with level below.
    if (level <= 0 || level >= static_cast<int>(links.levels->bonusChestPlaced.size()) ||
        level >= static_cast<int>(links.levels->bonusChestOpened.size()))
        return;
    if (links.levels->bonusChestOpened[level] || links.levels->bonusChestPlaced[level] || !gWorld ||
        !gGameRules)
        return;
    Level* levelData = gWorld->getLevel(level);
    if (!levelData || levelData->isSecretLevel())
        return;

    int column = 0;
    int row = 0;
    int depth = 0;
    gWorld->getLevelGridPosition(level, column, row, depth);
    // The deepest tier is tested first, as a great depth would also pass the good test. With
    // limits of 20 and 10, depth 25 gives the great chest and 12 the good one; depth 5 gives the
    // decent one in a dungeon and the normal one elsewhere.
    const String& name = depth >= gGameRules->bonusChestGreatDepth  ? gGameRules->bonusChestGreatName
                         : depth >= gGameRules->bonusChestGoodDepth ? gGameRules->bonusChestGoodName
                         : gWorld->isDungeonLevel(level)            ? gGameRules->bonusChestDecentName
                                                                    : gGameRules->bonusChestNormalName;
    DatabaseEntry* entry = name.empty() || !gDatabase ? nullptr : gDatabase->findEntry(name);
    // An empty name quietly means no chest of this kind, while a name without an entry is logged.
    if (!entry) {
        if (!name.empty())
            logDeveloper(formatString("No bonus chest entry %s\n", name.c_str()));
        return;
    }

    auto* chest = new Chest;
    chest->setChestLevel(gWorld->getLevelMonsterLevel(level));
    chest->setDatabaseEntry(entry);
    const Position wanted = levelData->getRandomPosition();
    Position spot = wanted;
    // The search reaches about one block around the random point: a block width of 16 and a grid
    // size of 0.5 give 32 rings. The test also prevents a division by zero.
    const int rings = gGameRules->gridSize > 0.0f
                          ? static_cast<int>(gGameRules->blockWidth / gGameRules->gridSize)
                          : placementRings;
    findSpot(*links.entities, wanted, rings, spot, chest);
    chest->setPosition(spot);
    chest->setPreviousPosition(spot);
    chest->setDirection(getDirectionAngle(bonusChestDirection), false);
    chest->setBonusChest(true);
    if (links.entities->addEntity(chest) == -1) {
        delete chest;
        return;
    }
    links.levels->bonusChestPlaced[level] = true;
}

// Builds an NPC for a town slot and adds it to the world. A given monsterType is used as it is,
// without the checks below; with null, one is drawn from the types that fit. Returns null when no
// type fits or the table is full.
Actor* Town::createTownNpc(NpcType type, int slot, MonsterType* monsterType)
{
    if (!gGameRules || !gWorld || !links.entities)
        return nullptr;
    // The monster level of level 0 decides both which types may appear and how much money the NPC
    // starts with.
    const int townMonsterLevel = gWorld->getLevelMonsterLevel(0);
    if (!monsterType) {
        const int reputation = highestReputationLevel(links.players);
        Array<MonsterType*> candidates;
        float total = 0.0f;
        for (int i = 0; i < gGameRules->monsterTypes.count(); ++i) {
            MonsterType* candidate = gGameRules->monsterTypes.get(i);
            const MonsterArchetype* archetype = candidate ? candidate->archetype : nullptr;
            if (!archetype || !archetype->npc || archetype->npcType != type)
                continue;
            // The best reputation among the players counts, so one advanced player unlocks a type
            // for the whole town.
            if (candidate->minLevel > townMonsterLevel || candidate->minReputationLevel > reputation)
                continue;
            // A difficultyLevel of -1 fits every difficulty.
            if (candidate->difficultyLevel != -1 && candidate->difficultyLevel != gWorld->getDifficulty())
                continue;
            // A type with a name stands in the world at most once by this draw, while nameless
            // types may repeat.
            if (!candidate->name.empty() && links.entities && hasEntityOfType(*links.entities, candidate))
                continue;
            candidates.push_back(candidate);
            total += candidate->getSpawnChance();
        }
        if (candidates.empty())
            return nullptr;
        // A draw weighted by spawn chance. With chances 1 and 3 the total is 4: a roll of 0.5 is
        // passed by the first sum, 1, and picks the first type; a roll of 2.5 is passed only by
        // the second sum, 4, and picks the second.
        const float roll = randomFloat(total, 0);
        float sum = 0.0f;
        // The fallback when no sum exceeds the roll, as when all chances are 0.
        monsterType = candidates[0];
        for (MonsterType* candidate : candidates) {
            sum += candidate->getSpawnChance();
            if (sum > roll) {
                monsterType = candidate;
                break;
            }
        }
    }

    // The class has to be chosen here, since an Actor cannot become a Vendor later.
    Actor* npc = monsterType->vendor ? new Vendor : new Actor;
    npc->setMonsterType(monsterType, 1, false);
    const Position place = gWorld->getNpcPosition(slot);
    Position spot = place;
    findSpot(*links.entities, place, placementRings, spot, npc);
    npc->setPosition(spot);
    npc->setPreviousPosition(spot);
    if (gWorld->faceNpcsTowardsTownCenter)
        npc->faceTowards(gWorld->townCenterPosition, false);
    else
        npc->setDirection(getDirectionAngle(gWorld->getNpcDirection(slot)), false);
    // The town's enhancement only once the pack defines it.
    if (gDatabase && gDatabase->findEntry("EnhancementTownNpc"))
        npc->addStatusEffectByName("EnhancementTownNpc", npc, 1, false);
    // Filled after the enhancement, so that any change it makes to the maximum is included.
    npc->setHealth(npc->getMaxHealth());
    // The fraction is dropped after the world's modifier has been applied, so 120.9 becomes 120.
    npc->setStat(StatMoney, static_cast<int>(std::floor(
                                modifiedValue(links.world, ModifiedNumberNpcMoney, -1,
                                              gGameRules->getNpcStartingMoney(townMonsterLevel)))));
    if (links.entities->addEntity(npc) == -1) {
        delete npc;
        return nullptr;
    }
    return npc;
}

// Fills one town slot and records the result in townNpcs, null included. The NPC's type comes from
// the name configured for that slot.
Actor* Town::createTownNpcForSlot(int slot, MonsterType* monsterType)
{
    if (slot < 0 || slot >= getNumTownNpcSlots())
        return nullptr;
    // The list must cover the slot before it is indexed below; it is grown here when too short.
    if (static_cast<int>(townNpcs.size()) < getNumTownNpcSlots())
        townNpcs.resize(getNumTownNpcSlots());
    const NpcType type = gNpcTypeNames.nameToNum(townNpcTypes[slot], true);
    Actor* npc = createTownNpc(type, slot, monsterType);
    townNpcs[slot] = npc;
    if (npc) {
        // Home is the slot's own place, even if the NPC had to stand on an open spot beside it. A
        // non-null npc means createTownNpc has already checked gWorld.
        npc->setHomePosition(gWorld->getNpcPosition(slot));
        // Stays 0 when there is no roster.
        int highest = 0;
        if (links.players)
            links.players->getPlayerLevels(nullptr, nullptr, &highest, nullptr);
        npc->raiseToLevel(highest);
    }
    return npc;
}

void Town::checkTutor(Player* player)
{
    // While a guide stands nothing more is done. Once endTutorial clears the pointer, a player
    // without the done flag can bring a new one.
    if (tutorialGuide || !player || !gWorld)
        return;
    const int slot = getTownNpcSlotOfType(NpcTypeTutor);
    if (slot < 0 || !gWorld->hasNpcPosition(slot) || player->isFlagBitSet(PlayerFlagTutorialDone))
        return;
    // In a full table a try forces a purge and logs twice, for every
    // player on every update; after one refusal the tutor waits for room.
    if (tutorRefused && (!links.entities || !links.entities->hasFreeEntitySlot()))
        return;
    tutorialGuide = createTownNpcForSlot(slot, nullptr);
    // Set by any null result and cleared by a success, so the wait for a free slot applies only
    // after a failed try.
    tutorRefused = !tutorialGuide;
}

// Sets a beacon for the computer-run covenant of the given race, provided it is allied with the
// player's own. The position is used exactly as given, without a search for an open spot.
void Town::placeBeacon(Player* player, DatabaseEntry* raceEntry, const Position& position)
{
    if (!player || !raceEntry)
        return;
    if (!links.covenants || !links.news)
        return;
    Covenant* covenant = links.covenants->findCovenantByDefinitionName(raceEntry->getName());
    if (!covenant || !covenant->isComputerRun()) {
        links.news->sendMessageToPlayer(
            player,
            LocalizationSystem::makeKey("BeaconInvalidRace", "%s", raceEntry->getString("ColorName").c_str()),
            WorldNews::MessageRefused, true, 0, -1, -1);
        return;
    }
    // A player without a covenant has no allies and gets the same refusal.
    Covenant* own = player->getCovenant();
    if (!own || covenant->getTreaty(own) != CovenantTreatyAlliance) {
        links.news->sendMessageToPlayer(
            player, LocalizationSystem::makeKey("BeaconNotAlly", "%s", covenant->name.c_str()),
            WorldNews::MessageRefused, true, 0, -1, -1);
        return;
    }
    // A covenant has one beacon at a time, so the old one fades out before the new one takes its
    // place.
    if (Entity* previous = covenant->getBeacon())
        previous->fadeRemove(beaconFadeSeconds);
    const int covenantIndex = covenant->covenantIndex;
    // If the table refuses the trigger, addObject returns null and the covenant is left with no
    // beacon.
    covenant->setBeacon(
        addObject(links.entities, new Trigger, "ObjectBeacon", position,
                  [covenantIndex](Trigger& beacon) { beacon.setCovenantIndex(covenantIndex); }));
}

void Town::endTutorial(bool deleteQuests)
{
    // The pointer is cleared at once while the guide takes five seconds to fade, so checkTutor no
    // longer counts it as present.
    if (Entity* guide = tutorialGuide.get()) {
        guide->fadeRemove(5.0f);
        tutorialGuide = nullptr;
    }
    // The guide leaves in either case; the tutor's quests go only on request.
    if (!deleteQuests || !gGameRules || !links.quests)
        return;
    QuestBoard& board = *links.quests;
    for (size_t i = 0; i < board.quests.size(); ++i) {
        // A tutorial quest is recognised by the NPC type it is returned to, not by who gave it.
        Quest* quest = board.quests[i];
        if (quest && quest->definitionEntry &&
            gNpcTypeNames.nameToNum(quest->definitionEntry->getString("ReturnNpcType"), true) == NpcTypeTutor)
            board.deleteQuestAt(quest->index);
    }
}
