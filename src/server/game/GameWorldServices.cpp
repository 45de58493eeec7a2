// Each answer goes to the part that holds it; what is the world's own rule
// (a death, a kill, a found secret, the quests' reactions) stays with Game.
#include "server/game/GameWorldServices.h"

#include <algorithm>

#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "server/game/Game.h"
#include "server/game/ServerConnection.h"
#include "server/game/Weather.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// Rings of open-spot search around a player's home.
const int homeSearchRings = 5;

} // namespace

// Lets code that holds no GameWorldServices reach the running game's entity table. It answers null
// while gGame is null, for example before a game exists, so the result needs a check before use.
EntityTable* entityTable()
{
    return gGame ? &gGame->getEntityTable() : nullptr;
}

// Clears what other parts still remember of an entity that leaves the table. Two memories are
// involved: the timed events, found by the entity's address, and the connection's record, found by
// its number.
void GameWorldServices::onEntityUnlinked(Entity& entity, int number, bool held)
{
    // This runs whatever held says and with or without a connection. An event left in the queue
    // could otherwise fire later on an entity that is gone.
    game.getTimedEvents().cancelEventsFor(&entity);
    // The connection is told to forget the number only if held is true, so a caller passing false
    // leaves the connection's record for that number untouched. Without a connection there is no
    // such record to drop.
    if (held && game.getConnection())
        game.getConnection()->forgetEntity(number);
}

// The table needs both positions, the old one and the new one. They have the same type, so the
// compiler will not notice if a caller swaps them.
void GameWorldServices::updateEntityPosition(Entity& entity, const Position& oldPosition,
                                             const Position& newPosition)
{
    game.getEntityTable().onEntityMoved(&entity, oldPosition, newPosition);
}

// Events queued here go to the same timed events that findQueuedEvent and cancelMatchingEvents
// search, and that onEntityUnlinked asks to cancel an entity's events. An event for an entity
// therefore need not outlive it in the queue.
void GameWorldServices::queueEvent(Event* event, Listener* listener, float delay)
{
    game.getTimedEvents().queueEvent(event, listener, delay);
}

Event* GameWorldServices::findQueuedEvent(Listener* listener, Event* type)
{
    return game.getTimedEvents().findQueuedEvent(listener, type);
}

bool GameWorldServices::cancelMatchingEvents(Listener* listener, Event* type)
{
    return game.getTimedEvents().cancelMatchingEvents(listener, type);
}

void GameWorldServices::sendToPlayersNear(const String& line, const Position& position, float distance,
                                          Entity* alwaysTo)
{
    game.getNews().sendToPlayersNear(line, position, distance, alwaysTo);
}

// Sounds go out through the connection alone. Without one the call does nothing, and the caller is
// not told.
void GameWorldServices::playSoundAt(const String& name, int entityNumber, const Position& position,
                                    float range, int value)
{
    if (ServerConnection* connection = game.getConnection())
        connection->playSoundAt(name, entityNumber, position, range, value);
}

// Short form of the search for callers that need no special modes: it fixes lootMode and
// otherLevels to false and passes the rest on. Mind the overload further down: the first bool
// after entity is fallBack here but lootMode there, so adding or dropping arguments changes what a
// flag means.
bool GameWorldServices::findOpenPosition(const Position& position, int rings, Position& out, Entity* entity,
                                         bool fallBack, int mask)
{
    return game.getEntityTable().findOpenPosition(position, rings, out, entity, false, false, fallBack, mask);
}

bool GameWorldServices::isLineBlocked(const Position& from, const Position& to, int mask, Entity* self,
                                      Entity* ignored, Entity** blocker)
{
    return game.getEntityTable().isLineBlocked(from, to, mask, self, ignored, blocker);
}

void GameWorldServices::spawnDeathEffect(Entity& entity, bool fancy)
{
    game.getEntityTable().spawnDeathEffect(entity, fancy);
}

Covenant* GameWorldServices::getCovenant(int index)
{
    return game.getCovenants().getCovenant(index);
}

void GameWorldServices::stopUsersOf(Entity& entity)
{
    game.getEntityTable().stopUsersOf(entity);
}

// Without a world the count is 0, so a loop over the levels simply does not run.
int GameWorldServices::getNumLevels() const
{
    return gWorld ? gWorld->getNumLevels() : 0;
}

// Answers 1, not 0, both when there is no world and when the world has no level at that index.
// Callers can thus scale by the result without a zero, but they cannot tell a missing level from a
// real level 1.
int GameWorldServices::getMonsterLevel(int levelIndex) const
{
    Level* level = gWorld ? gWorld->getLevel(levelIndex) : nullptr;
    return level ? level->monsterLevel : 1;
}

bool GameWorldServices::hasStarLanes() const
{
    return gWorld && gWorld->usesStarLanes();
}

// Visibility is a matter of the connection, so without one the answer is false for any pair of
// entity and player.
bool GameWorldServices::isEntityVisible(Entity& entity, Entity& player)
{
    ServerConnection* connection = game.getConnection();
    return connection && connection->isEntityVisible(entity, player);
}

// Tries the connection first, since it may be able to register the handle under the name. The base
// class does the work in two cases: there is no connection, or registerHandle returns false.
void GameWorldServices::publishModel(const String& name, ResourceHandle& out)
{
    ServerConnection* connection = game.getConnection();
    // The || tests for a missing connection before using it. The call below must keep its
    // EntityWorld:: prefix: a plain publishModel(name, out) would come back to this method and
    // recurse without end.
    if (!connection || !connection->registerHandle(name, out))
        EntityWorld::publishModel(name, out);
}

Entity* GameWorldServices::getEntity(int number)
{
    return game.getEntityTable().getEntity(number);
}

int GameWorldServices::addEntity(Entity* entity, bool addedFlag, bool allowPurge)
{
    return game.getEntityTable().addEntity(entity, addedFlag, allowPurge);
}

// Detaching maps to unlinkEntity, while removeEntity below is a separate request with its own
// immediate flag. Choose between them on purpose; neither method here calls the other.
void GameWorldServices::detachEntity(Entity& entity)
{
    game.getEntityTable().unlinkEntity(entity);
}

void GameWorldServices::removeEntity(Entity* entity, bool immediate)
{
    game.getEntityTable().removeEntity(entity, immediate);
}

int GameWorldServices::getEntitiesInRadius(const Position& position, float radius, bool edgeMode,
                                           Array<Entity*>& out)
{
    return game.getEntityTable().getEntitiesInRadius(position, radius, edgeMode, out);
}

int GameWorldServices::findEntitiesNear(Entity* source, float radius, int flags, bool edgeMode,
                                        Array<Entity*>& out)
{
    return game.getEntityTable().findEntitiesNear(source, radius, flags, edgeMode, out);
}

int GameWorldServices::findEntities(Entity* source, float radius, int flags, const Position& position,
                                    bool edgeMode, Array<Entity*>& out)
{
    return game.getEntityTable().findEntities(source, radius, flags, position, edgeMode, out);
}

bool GameWorldServices::isPositionClear(const Position& position, Entity* entity, int mask, bool skipMapTest)
{
    return game.getEntityTable().isPositionClear(position, entity, mask, skipMapTest);
}

// Full form of the search, with all modes open to the caller. The three bools stand side by side
// in the order lootMode, otherLevels, fallBack, and a mix-up compiles without a word.
bool GameWorldServices::findOpenPosition(const Position& position, int rings, Position& out, Entity* entity,
                                         bool lootMode, bool otherLevels, bool fallBack, int mask)
{
    return game.getEntityTable().findOpenPosition(position, rings, out, entity, lootMode, otherLevels,
                                                  fallBack, mask);
}

// Collects entity numbers rather than pointers. A caller that works through the list later can
// look each number up again with getEntity instead of holding a pointer that may have gone stale.
void GameWorldServices::getEntityNumbersInRadius(const Position& position, float radius, bool edgeMode,
                                                 Array<int>& out) const
{
    game.getEntityTable().getEntityNumbersInRadius(position, radius, edgeMode, out);
}

Entity* GameWorldServices::findNearestEntity(Entity* source, const Position& position, float radius,
                                             int flags)
{
    return game.getEntityTable().findNearestEntity(source, position, radius, flags);
}

void GameWorldServices::sendEventToEntitiesNear(Entity* source, Event* event, float radius, int flags)
{
    game.getEntityTable().sendEventToEntitiesNear(source, event, radius, flags);
}

int GameWorldServices::getFactionRelationLevel(const Entity* a, const Entity* b) const
{
    return game.getEntityTable().getFactionRelationLevel(a, b);
}

// Saved numbers are resolved by Game itself, not by the entity table. Do not swap this for
// getEntity, which takes a number of the running table.
Entity* GameWorldServices::getEntityBySavedNumber(int number)
{
    return game.getEntityBySavedNumber(number);
}

// Reads a reference as readEntityRef does, but with owner registered in the game's entity
// references for the length of the read.
bool GameWorldServices::readEntityRefFor(SafeClass* owner, PackedData& data, SafePtr<Entity>& pointer)
{
    // The scope needs a name: an unnamed temporary would end at the semicolon, before the read. As
    // it stands, the return expression is evaluated first and the scope ends after it, on a failed
    // read as well.
    EntityRefOwnerScope scope(game.getEntityReferences(), owner);
    return game.readEntityRef(data, pointer);
}

// Sets no owner of its own. Where the reference belongs to an object that must be known during the
// read, use readEntityRefFor.
bool GameWorldServices::readEntityRef(PackedData& data, SafePtr<Entity>& pointer)
{
    return game.readEntityRef(data, pointer);
}

// A fixed constant, not the number of entities present. fireTrigger uses the same limit for its
// walk over the slots.
int GameWorldServices::getEntityCapacity() const
{
    return MaxGameEntities;
}

void GameWorldServices::refreshWorldActivator(Entity& entity)
{
    game.getEntityTable().refreshWorldActivator(entity);
}

bool GameWorldServices::hasWorldActivatorNear(Entity* source, float radius) const
{
    return game.getEntityTable().hasWorldActivatorNear(source, radius);
}

Entity* GameWorldServices::spawnEffect(const String& model, const Position& position, float lifetime,
                                       Entity* face)
{
    return game.getEntityTable().spawnEffect(model, position, lifetime, face);
}

Entity* GameWorldServices::spawnObjectByName(const String& entryName, const Position& position,
                                             bool findOpenSpot)
{
    return game.getLevelSpawning().spawnObjectByName(entryName, position, findOpenSpot);
}

void GameWorldServices::spawnAround(const Position& position, bool nearOnly)
{
    game.getLevelSpawning().spawnAround(position, nearOnly);
}

void GameWorldServices::shakeScreen(const Position& position, float strength)
{
    game.getLocalEvents().shakeScreen(position, strength);
}

void GameWorldServices::sendHeardSoundEvent(Entity* source, SafeClass* sound, float radius)
{
    game.getEntityTable().sendHeardSoundEvent(source, sound, radius);
}

// The hooks in game are optional callbacks that other code fills in. While this one is unset no
// gates are placed, and the caller gets no sign of it.
void GameWorldServices::placeGatesBetween(const Position& from, const Position& to, int gateType)
{
    if (game.getHooks().placeConnectionGates)
        game.getHooks().placeConnectionGates(from, to, gateType);
}

// Tells whether the hook is set, without calling it. Ask this first to tell "no traps in this
// game" from "no trap came of this attempt", since placeGroundTrapAt can answer null for the
// former too.
bool GameWorldServices::placesGroundTraps() const
{
    return static_cast<bool>(game.getHooks().placeRandomGroundTrap);
}

// Null when no hook is set, so the result must be checked before use. The level goes to the hook
// as its own argument, next to the position.
Entity* GameWorldServices::placeGroundTrapAt(int level, const Position& position)
{
    return game.getHooks().placeRandomGroundTrap ? game.getHooks().placeRandomGroundTrap(level, position) : nullptr;
}

void GameWorldServices::sendEntityNow(Entity& entity)
{
    if (game.getHooks().addEntityToSend)
        game.getHooks().addEntityToSend(entity);
}

// The hook replaces the spawn system rather than adding to it: exactly one of them handles a
// projectile, so its items are not dropped twice. With neither present nothing is dropped.
void GameWorldServices::dropItemsOfProjectile(Entity& projectile, float chance)
{
    if (game.getHooks().dropProjectileItems)
        game.getHooks().dropProjectileItems(projectile, chance);
    else if (gSpawnSystem)
        gSpawnSystem->dropProjectileItems(projectile, chance);
}

Player* GameWorldServices::getNearestPlayer(const Position& position, bool onlyLiving) const
{
    return game.getPlayerRoster().getNearestPlayer(position, onlyLiving);
}

bool GameWorldServices::isNearPlayer(const Position& position) const
{
    return game.getPlayerRoster().isNearPlayer(position);
}

float GameWorldServices::getDistanceToNearestPlayer(const Position& position) const
{
    return game.getPlayerRoster().getDistanceToNearestPlayer(position);
}

bool GameWorldServices::isPlayerControlled(const Entity* entity) const
{
    return game.getWorldRules().isPlayerControlled(entity);
}

// A game without a connection counts as single player.
bool GameWorldServices::isMultiplayer() const
{
    const ServerConnection* connection = game.getConnection();
    return connection && connection->isMultiplayer();
}

bool GameWorldServices::isNight() const
{
    return game.getClock().isNight();
}

bool GameWorldServices::isWorldFreezing() const
{
    return game.isFreezing();
}

// Both outputs are set on each call, so the caller need not initialise them.
void GameWorldServices::getWeatherAt(const Position& position, float& strength, Vector2& wind) const
{
    // Calm weather comes first, as the answer for a game that has no Weather object. Without these
    // two lines the caller would then read whatever its variables held before.
    strength = 0.0f;
    wind = Vector2(0.0f, 0.0f);
    if (const Weather* weather = game.getWeather())
        weather->getWeatherAt(position, strength, wind);
}

Time GameWorldServices::getWorldTime() const
{
    return game.getClock().getGameTime();
}

float GameWorldServices::getLastTimeStep() const
{
    return game.getClock().getLastTimeStep();
}

// Hands out the game's own address, so the result is not null and the caller must not delete it.
GameBase* GameWorldServices::getGameBase()
{
    return &game;
}

int GameWorldServices::getCurrentWorldNumber() const
{
    return game.getWorldState().currentWorldNumber;
}

float GameWorldServices::getModifiedValue(ModifiedNumberType kind, int levelIndex, float value) const
{
    return game.getWorldRules().getModifiedValue(kind, levelIndex, value);
}

float GameWorldServices::getChestOpenTime(int characterLevel, int chestLevel) const
{
    return game.getWorldRules().getChestOpenTime(characterLevel, chestLevel);
}

void GameWorldServices::addLegendPoints(float amount)
{
    game.getVictory().addLegendPoints(amount);
}

Level* GameWorldServices::getNextSecretLevel()
{
    return game.getLevelState().getNextSecretLevel();
}

// True as soon as one quest on the board has a solved bit for the given world. Empty entries in
// the quest list are skipped, and an empty list gives false.
bool GameWorldServices::hasQuestSolvedBit(int worldNumber) const
{
    // -1 is the quest's answer for "no bit", so the test compares with -1 and not with zero. A
    // quest that answers 0 does have a bit and makes the result true.
    for (const Quest* quest : game.getQuestBoard().quests)
        if (quest && quest->getQuestSolvedBit(worldNumber) != -1)
            return true;
    return false;
}

// Points to the town's own list, not to a copy: whatever the caller adds or removes changes the
// town at once. setTownNpc and clearTownNpc are the way to change a single slot.
Array<SafePtr<Actor>>* GameWorldServices::getTownNpcs()
{
    return &game.getTown().townNpcs;
}

float GameWorldServices::getBanishReputation() const
{
    return game.getWorldRules().getBanishReputation();
}

void GameWorldServices::banishNpc(Actor* npc, bool decideNow)
{
    game.getTown().banishNpc(npc, decideNow);
}

int GameWorldServices::getNumPlayers() const
{
    return game.getPlayerRoster().getNumPlayers();
}

bool GameWorldServices::hasPlayers() const
{
    return game.getPlayerRoster().hasPlayers();
}

void GameWorldServices::getPlayerLevels(int* lowest, int* average, int* highest, const Player* leaveOut) const
{
    game.getPlayerRoster().getPlayerLevels(lowest, average, highest, leaveOut);
}

Player* GameWorldServices::getRandomPlayer() const
{
    return game.getPlayerRoster().getRandomPlayer();
}

bool GameWorldServices::isAnyPlayerTargeting(const Entity* entity) const
{
    return game.getPlayerRoster().isAnyPlayerTargeting(entity);
}

int GameWorldServices::countGroupMembersOfType(const Entity* leader, int role) const
{
    return game.getPlayerRoster().countGroupMembersOfType(leader, role);
}

Actor* GameWorldServices::getPlanetAt(const Position& position)
{
    return game.getCovenantPlanets().getPlanetAt(position);
}

Entity* GameWorldServices::getNearestBreakableObject(const Position& position, float radius, bool onlySolid)
{
    return game.getEntityTable().getNearestBreakableObject(position, radius, onlySolid);
}

// Looks for a start in three steps and takes the first that works: the home planet of a random
// covenant if the world starts that way, then a spot by the jump gate of level 0, then the
// position from the game rules. The covenant is drawn anew on each call, so keep the result if
// several things must agree on it.
Position GameWorldServices::getStartPosition()
{
    // A covenant start can still fail, because no covenant was found or the chosen one has no home
    // planet. Both cases fall through to the gate below instead of returning an empty position.
    if (game.getWorldState().covenantStart) {
        const Covenant* covenant = game.getCovenantRelations().getRandomCovenant(
            false, nullptr, false, false, false, false, Position(), false, false, false, false);
        if (const Entity* home = covenant ? covenant->getHomePlanet() : nullptr)
            return home->getPosition();
    }
    // This finds a gate only if findMainGate meets one of type GateTypeJumpGate on level 0. With a
    // gate of type GateTypeWorld there, the start comes from the game rules.
    const Position start = getMainGatePosition(0);
    // Level -1 marks "no gate". The test relies on a default Position carrying that level, as
    // getMainGatePosition returns one when it finds nothing. The start lies 200 units off the gate
    // along y: a gate at x 500, y 900 gives x 500, y 700.
    if (start.level != -1)
        return start + Vector2(0.0f, -200.0f);
    // Last resort. Without rules the caller gets a default Position and has to cope with that.
    return gGameRules ? gGameRules->getStartPosition() : Position();
}

float GameWorldServices::getDifficultyArmorMult(const Entity* actor, int difficulty) const
{
    return game.getWorldRules().getDifficultyArmorMult(actor, difficulty);
}

float GameWorldServices::getDifficultyDefenseMult(const Entity* actor, int difficulty) const
{
    return game.getWorldRules().getDifficultyDefenseMult(actor, difficulty);
}

float GameWorldServices::getDifficultyAttackMult(const Entity* actor, int difficulty) const
{
    return game.getWorldRules().getDifficultyAttackMult(actor, difficulty);
}

float GameWorldServices::getDifficultyHealthMult(const Entity* actor, int difficulty) const
{
    return game.getWorldRules().getDifficultyHealthMult(actor, difficulty);
}

float GameWorldServices::getDifficultyDamageMult(const Entity* actor, int difficulty) const
{
    return game.getWorldRules().getDifficultyDamageMult(actor, difficulty);
}

float GameWorldServices::getDifficultyResistanceMult(const Entity* actor, int difficulty) const
{
    return game.getWorldRules().getDifficultyResistanceMult(actor, difficulty);
}

// The cost is worked out by a static function of Town, which cannot see the game. That is why
// worldScale1 is handed over with the level.
int GameWorldServices::getNpcFoodCost(int level) const
{
    return Town::getNpcFoodCost(level, game.worldScale1);
}

// Upper bound for the index i of getItemEffect: valid values run from 0 to one less than this.
int GameWorldServices::getNumItemEffects() const
{
    return game.getItemEffects().size();
}

// The effect comes back through the four reference arguments, and the bool says whether there was
// one. Use the outputs only after a true result.
bool GameWorldServices::getItemEffect(int i, int& slot, DatabaseEntry*& modifier,
                                      DatabaseEntry*& statusEffect, int& batch) const
{
    return game.getItemEffects().get(i, slot, modifier, statusEffect, batch);
}

bool GameWorldServices::isItemNeededByQuests(const ItemBase* item) const
{
    return game.getQuestBoard().isItemNeededByQuests(item);
}

bool GameWorldServices::isItemWantedByVendorQuest(const Entity* vendor, const ItemBase* item) const
{
    return game.getQuestBoard().isItemWantedByVendorQuest(vendor, item);
}

void GameWorldServices::getQuestsOfNpc(const Actor* actor, int extra, Array<int>& out) const
{
    game.getQuestBoard().getQuestsOfNpc(actor, extra, out);
}

// The trade is run by the news part, not by the players or the roster, so that is where to look
// for its rules. The items list is passed as a changeable reference.
bool GameWorldServices::executePlayerTrade(Array<TradeItem>& items, Sentient* a, Sentient* b)
{
    return game.getNews().executePlayerTrade(items, a, b);
}

void GameWorldServices::addFearPoints(float amount)
{
    game.getVictory().addFearPoints(amount);
}

int GameWorldServices::getNumCovenants() const
{
    return static_cast<int>(game.getCovenants().size());
}

int GameWorldServices::getPlayerCovenantIndex() const
{
    return game.getPlayerRoster().getPlayerCovenantIndex();
}

// Asks about any player at all, not about a particular one.
bool GameWorldServices::isPlayerOnLevel(int level) const
{
    return game.getPlayerRoster().isAnyPlayerOnLevel(level);
}

Quest* GameWorldServices::getQuest(int index) const
{
    return game.getQuestBoard().getQuest(index);
}

Quest* GameWorldServices::findQuestOfItem(const ItemBase* item, const Entity* ground) const
{
    return game.getQuestBoard().findQuestOfItem(item, ground);
}

void GameWorldServices::givePlayerItemFromEntry(DatabaseEntry* entry, const Player* skip)
{
    game.getPlayerRoster().givePlayerItemFromEntry(entry, skip);
}

Quest* GameWorldServices::createQuest(DatabaseEntry* definition, Entity* giverEntity, Entity* targetEntity,
                                      DatabaseEntry* extraEntry, bool itemQuest, bool* refused, bool hidden)
{
    return game.getQuestBoard().createQuest(definition, giverEntity, targetEntity, extraEntry, itemQuest, refused, hidden);
}

int GameWorldServices::getMaxRaidGroupSize() const
{
    return game.getSettings().maxRaidGroupSize;
}

int GameWorldServices::getMaxAdventureGroupSize() const
{
    return game.getSettings().maxAdventureGroupSize;
}

float GameWorldServices::getXpDebtPerDeath() const
{
    return game.getSettings().xpDebtPerDeath;
}

float GameWorldServices::getSoulStoneXpReduction() const
{
    return game.getSettings().soulStoneXpReduction;
}

void GameWorldServices::addUnlock(const String& name)
{
    game.getWorldState().addUnlock(name);
}

void GameWorldServices::onActorAttacked(Entity* actor, Entity* attacker)
{
    game.getQuestBoard().onActorAttacked(actor, attacker);
}

void GameWorldServices::onPlayerDied(Player* player, Entity* killer)
{
    game.getPlayerEvents().onPlayerDied(player, killer);
}

// Tells the quests alone. Story and town have calls of their own in onActorKilled and onActorLost,
// and this method makes neither, so whoever handles a kill has to make each call that applies.
void GameWorldServices::onKilledForQuests(Player* player, Entity* entity)
{
    game.getQuestBoard().onKilledForQuests(player, entity);
}

void GameWorldServices::shareScore(const Entity* source, int amount)
{
    game.getPlayerRoster().shareScore(source, amount);
}

void GameWorldServices::raiseTownNpcsToLevel(const Player* player)
{
    game.getTown().raiseTownNpcsToLevel(player);
}

// Goes to the world story. Much like onKilledForQuests, it covers one part of a kill;
// recordActorDeath and announceDeath are separate requests to the same story part.
void GameWorldServices::onActorKilled(Actor* dead, Entity* killer)
{
    game.getWorldStory().onActorKilled(dead, killer);
}

void GameWorldServices::onActorLost(Actor* actor, Entity* killer)
{
    game.getTown().onActorLost(actor, killer);
}

void GameWorldServices::recordActorDeath(Entity* actor)
{
    game.getWorldStory().recordActorDeath(actor);
}

void GameWorldServices::announceDeath(Entity* dead, Entity* killer, bool quiet)
{
    game.getWorldStory().announceDeath(dead, killer, quiet);
}

void GameWorldServices::onSentientResurrected(Entity* sentient)
{
    game.getQuestBoard().onSentientResurrected(sentient);
}

void GameWorldServices::upgradeKiller(Sentient* killer, Entity* victim)
{
    game.getWorldStory().upgradeKiller(killer, victim);
}

void GameWorldServices::onStarbaseBuilt(Entity* sentient)
{
    game.getQuestBoard().onStarbaseBuilt(sentient);
}

void GameWorldServices::onNpcQuarrel(Actor* npc, Actor* other)
{
    game.getTown().onNpcQuarrel(npc, other);
}

void GameWorldServices::onNpcFightStopped(Actor* npc, Actor* other)
{
    game.getTown().onNpcFightStopped(npc, other);
}

void GameWorldServices::announceMonsterAttackingPlanet(Entity* monster, Entity* planet)
{
    game.getNews().announceMonsterAttackingPlanet(monster, planet);
}

void GameWorldServices::transferPlanetGuards(Entity* oldLeader, Entity* newLeader)
{
    game.getPlayerRoster().transferPlanetGuards(oldLeader, newLeader);
}

bool GameWorldServices::colonizePlanet(Actor* planet, Covenant* covenant, bool home)
{
    return game.getCovenantPlanets().colonizePlanet(planet, covenant, home);
}

void GameWorldServices::deliverNeededItem(Entity* planet, Covenant* covenant, float chance)
{
    game.getWorldStory().deliverNeededItem(planet, covenant, chance);
}

void GameWorldServices::onItemMoved(ItemBase* item, Player* player)
{
    game.getQuestBoard().onItemMoved(item, player);
}

void GameWorldServices::onItemUsedOnNpc(const ItemBase* item, Entity* npc)
{
    game.getQuestBoard().onItemUsedOnNpc(item, npc);
}

void GameWorldServices::onItemSoldToVendor(Entity* vendor, Entity* seller, int group, int slot)
{
    game.getQuestBoard().onItemSoldToVendor(vendor, seller, group, slot);
}

void GameWorldServices::offerVendorItemToQuests(Entity* vendor, int group, int slot)
{
    game.getQuestBoard().offerVendorItemToQuests(vendor, group, slot);
}

void GameWorldServices::collectWarmasterDonation()
{
    game.getTown().collectWarmasterDonation();
}

void GameWorldServices::triggerNpcChat(int npcType, const String& eventKey, const String& arguments,
                                       bool greeting, Player* player, Covenant* covenant)
{
    game.getTownChat().triggerNpcChat(npcType, eventKey, arguments, greeting, player, covenant);
}

void GameWorldServices::performSpyRumor(Covenant* spreader, Player* payer, Entity* location, int planning,
                                        bool positive, int subjectIndex, bool atPlanet)
{
    game.getCovenantRelations().performSpyRumor(spreader, payer, location, planning, positive, subjectIndex,
                                                atPlanet);
}

void GameWorldServices::performPropaganda(Covenant* spreader, Player* payer, Entity* location, int planning,
                                          bool atPlanet)
{
    game.getCovenantRelations().performPropaganda(spreader, payer, location, planning, atPlanet);
}

// Of the four covenant actions here, namely rumor, propaganda, espionage and sabotage, this is the
// one that hands something back: the entry that came of it.
DatabaseEntry* GameWorldServices::performEspionage(Covenant* spreader, Player* payer, Entity* location,
                                                   int planning, bool atPlanet)
{
    return game.getCovenantRelations().performEspionage(spreader, payer, location, planning, atPlanet);
}

void GameWorldServices::performSabotage(Covenant* spreader, Player* payer, Entity* location, int planning,
                                        bool atPlanet)
{
    game.getCovenantRelations().performSabotage(spreader, payer, location, planning, atPlanet);
}

int GameWorldServices::getWinKind() const
{
    return game.getVictory().winKind;
}

bool GameWorldServices::isWorldClearOfMonsters() const
{
    return game.getEntityTable().isWorldClearOfMonsters();
}

// A reference to the world state's own list. Copy it if it must outlast later changes, such as
// those made through addUnlock.
const Array<String>& GameWorldServices::getUnlocks() const
{
    return game.getWorldState().unlocks;
}

// Can be called for any quest index at any moment, as it checks the state itself. Nothing happens
// if the board has no such quest, if it is not completed, or if it has failed. A quest with both
// flags set counts as failed and is not solved.
void GameWorldServices::solveQuestIfDone(Entity* solver, int index)
{
    if (Quest* quest = game.getQuestBoard().getQuest(index))
        if (quest->completed && !quest->failed)
            game.getQuestBoard().solveQuest(solver, index);
}

int GameWorldServices::getNumTownNpcSlots() const
{
    return game.getTown().getNumTownNpcSlots();
}

Actor* GameWorldServices::getTownNpc(int slot) const
{
    return game.getTown().getTownNpc(slot);
}

int GameWorldServices::getTownNpcSlot(const Entity* entity) const
{
    return game.getTown().getTownNpcSlot(entity);
}

int GameWorldServices::findTownNpcSlotAt(const Entity* entity) const
{
    return game.getTown().findTownNpcSlotAt(entity);
}

int GameWorldServices::findReplaceableTownNpc(NpcType type) const
{
    return game.getTown().findReplaceableTownNpc(type);
}

void GameWorldServices::setTownNpc(Actor* npc, int slot)
{
    game.getTown().setTownNpc(npc, slot);
}

void GameWorldServices::clearTownNpc(const Entity* entity)
{
    game.getTown().clearTownNpc(entity);
}

Actor* GameWorldServices::getRandomLivingTownNpc() const
{
    return game.getTown().getRandomLivingTownNpc();
}

Actor* GameWorldServices::getRandomTownNpc(NpcType type)
{
    return game.getTown().getRandomTownNpc(type);
}

bool GameWorldServices::isFreeForQuest(const Entity* entity) const
{
    return game.getQuestBoard().isFreeForQuest(entity);
}

float GameWorldServices::getActivityChance(const DatabaseEntry* activity, const Entity* actor, int levelIndex,
                                           float chance) const
{
    return game.getWorldRules().getActivityChance(activity, actor, levelIndex, chance);
}

void GameWorldServices::npcLeavesTown(Actor* npc, bool afterVote)
{
    game.getTown().npcLeavesTown(npc, afterVote);
}

void GameWorldServices::onCrime(const String& crimeName, Actor* criminal, Entity* victim)
{
    game.getTown().onCrime(crimeName, criminal, victim);
}

// Lets an NPC settle one of the timed quests, chosen by the quest board with minTimeLeft as the
// limit. The three chances go to the quest untouched, and the outcome is decided there.
bool GameWorldServices::settleRandomTimedQuestByNpc(float minTimeLeft, Entity* npc, float success,
                                                    float failure, float nothing)
{
    Quest* quest = game.getQuestBoard().pickRandomTimedQuest(minTimeLeft);
    // False means that no quest fitted, so nothing was changed. True means that a quest was picked
    // and handled; it does not say whether the NPC succeeded, failed or did nothing.
    if (!quest)
        return false;
    quest->settleByNpc(npc, success, failure, nothing);
    return true;
}

void GameWorldServices::cloneBehaviorStack(const MonsterArchetype* archetype, Sentient* owner,
                                           Array<BehaviorBase*>& list) const
{
    game.getBehaviorStacks().cloneBehaviorStack(archetype, owner, list);
}

void GameWorldServices::applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                                   Array<BehaviorBase*>& behaviors)
{
    game.getBehaviorStacks().applyCovenantBehaviorStack(definition, actor, behaviors);
}

bool GameWorldServices::didLastMonsterHide() const
{
    return game.getWorldState().lastMonsterHidden;
}

// The flag is a single value for the whole world, read back by didLastMonsterHide. Each call
// overwrites the one before, so read it before another monster can set it.
void GameWorldServices::setLastMonsterHidden(bool hidden)
{
    game.getWorldState().lastMonsterHidden = hidden;
}

float GameWorldServices::getPlanetScanTime(int characterLevel, int planetLevel) const
{
    return game.getWorldRules().getPlanetScanTime(characterLevel, planetLevel);
}

bool GameWorldServices::onPlanetDiscovered(Entity* planet, Entity* discoverer)
{
    return game.getNews().onPlanetDiscovered(planet, discoverer);
}

// Needs the giveChestNear hook and has no fallback, unlike dropItemsOfProjectile. While the hook
// is unset the receiver gets no chest.
void GameWorldServices::giveDiscoveryChest(Entity& receiver, DatabaseEntry& chest, const Position& near,
                                           int monsterLevel)
{
    if (game.getHooks().giveChestNear)
        game.getHooks().giveChestNear(receiver, chest, near, monsterLevel);
}

void GameWorldServices::takePlanetForSubrace(Actor* planet, Covenant* formerCovenant, Entity* killer)
{
    game.getCovenantPlanets().takePlanetForSubrace(planet, formerCovenant, killer);
}

void GameWorldServices::onNpcRemoved(Entity* sentient, int reason)
{
    game.getTown().onNpcRemoved(sentient, reason);
}

void GameWorldServices::updateLevelCovenantMask(int level)
{
    game.getCovenantPlanets().updateLevelCovenantMask(level);
}

Covenant* GameWorldServices::getStrongestCovenant(bool includePlayerCovenants) const
{
    return game.getCovenantRelations().getStrongestCovenant(includePlayerCovenants);
}

// A null covenant is allowed and gives no bonus, so callers can pass an entity's covenant without
// checking it first.
int GameWorldServices::getCovenantStatBonus(const Covenant* covenant, const Entity* entity, int stat)
{
    return covenant ? covenant->getLifestoneStatBonus(entity, stat) : 0;
}

// A null covenant gives stance 0. A covenant may answer 0 as well, so check the pointer where the
// difference matters.
int GameWorldServices::getCovenantStance(const Covenant* covenant, const Entity* other)
{
    return covenant ? covenant->getStanceToward(other) : 0;
}

String GameWorldServices::getEntityDisplayName(const Entity* entity, bool withAffiliation,
                                               bool actorNameOption) const
{
    return game.getNews().getEntityDisplayName(entity, withAffiliation, actorNameOption);
}

String GameWorldServices::getCovenantName(int covenantIndex)
{
    return game.getNews().getCovenantName(covenantIndex);
}

bool GameWorldServices::broadcastMessage(const String& text, int type, bool quiet, int category,
                                         int covenantA, int covenantB)
{
    return game.getNews().broadcastMessage(text, type, quiet, category, covenantA, covenantB);
}

bool GameWorldServices::sendMessageToPlayer(Player* player, const String& text, int type, bool quiet,
                                            int category, int covenantA, int covenantB)
{
    return game.getNews().sendMessageToPlayer(player, text, type, quiet, category, covenantA, covenantB);
}

void GameWorldServices::broadcastRelationMessage(Covenant* covenant1, Covenant* covenant2,
                                                 Covenant* covenant3, const String& text, int treatyFilter,
                                                 int category)
{
    game.getNews().broadcastRelationMessage(covenant1, covenant2, covenant3, text, treatyFilter, category);
}

// Sends a finished line as it is. sendMessageToPlayer is the call for text that carries a type, a
// category and covenants.
void GameWorldServices::sendLineToPlayer(Player* player, const String& line)
{
    game.getNews().sendToPlayer(player, line);
}

void GameWorldServices::activateGate(int gateLevel, Player* player)
{
    game.getPlayerRoster().activateGate(gateLevel, player);
}

// Searches a level for its gate by asking the gateTypeOf hook about the entities there. World
// gates and jump gates both count, so a caller that needs one kind must check the type of the
// result, as getMainGatePosition does.
Entity* GameWorldServices::findMainGate(int level)
{
    // Without the hook no entity can be recognised as a gate; onGateCreated sets it. A negative
    // level, such as the -1 of a position that lies nowhere, is turned away before the table is
    // asked.
    if (!game.getHooks().gateTypeOf || level < 0)
        return nullptr;
    Array<int> numbers;
    game.getEntityTable().getEntityNumbersOnLevel(level, numbers);
    // The first match wins, in the order in which the table lists the numbers. If a level holds
    // both kinds of gate, that order decides which one is found.
    for (int number : numbers) {
        // A number from the table is also the index of its slot, so the entity can be read
        // directly.
        Entity* entity = game.getEntityTable().getSlots()[number].entity;
        // The slot may be empty, and its entity may stand on another level than the list says. The
        // entity's own position has the last word.
        if (!entity || entity->getPosition().level != level)
            continue;
        const int type = game.getHooks().gateTypeOf(*entity);
        if (type == GateTypeWorld || type == GateTypeJumpGate)
            return entity;
    }
    return nullptr;
}

// Gives the place of either kind of gate. On a level without one it is a random position, so two
// calls can differ: ask once and keep the answer. Without a world it is a default Position.
Position GameWorldServices::getLevelEntryPosition(int level)
{
    if (Entity* gate = findMainGate(level))
        return gate->getPosition();
    return gWorld ? gWorld->getRandomLevelPosition(level) : Position();
}

// Stricter than getLevelEntryPosition: only a jump gate counts. If findMainGate returns a world
// gate, the answer is the same default Position as for no gate at all, and getStartPosition
// recognises it by level -1.
Position GameWorldServices::getMainGatePosition(int level)
{
    Entity* gate = findMainGate(level);
    // The hook is called without a check because a gate that is not null proves it is set:
    // findMainGate returns null otherwise. Keep the test for gate first.
    if (gate && game.getHooks().gateTypeOf(*gate) == GateTypeJumpGate)
        return gate->getPosition();
    return Position();
}

// Finds where a player belongs: a free spot by the home planet for members of a player-controlled
// covenant, the world's player gate for others. A null player gets a default Position.
Position GameWorldServices::getPlayerHomePosition(const Player* player)
{
    if (!player)
        return Position();
    Covenant* covenant = player->getCovenant();
    // Having a covenant is not enough. A player whose covenant is not player-controlled is sent to
    // the gate too, not to that covenant's planet.
    if (!covenant || !covenant->playerControlled)
        return gWorld ? gWorld->playerGatePosition : Position();
    // The covenant's home object is its home planet until covenants exist.
    Entity* home = covenant->getHomePlanet();
    // A player-controlled covenant without a home gives a default Position and does not fall back
    // to the player gate, so callers must be ready for an empty answer here.
    if (!home)
        return Position();
    Position free;
    // Searches up to homeSearchRings, that is 5, rings around the home. With fallBack false, as
    // the last of the three bools, the table is asked to report a failed search instead of
    // choosing a spot itself, which leaves the choice to the line below. The const_cast is needed
    // because the table takes a changeable Entity pointer.
    if (game.getEntityTable().findOpenPosition(home->getPosition(), homeSearchRings, free,
                                               const_cast<Player*>(player), false, false, false, 0))
        return free;
    // With no open spot near, the home's own position is used, even though something stands there.
    // A crowded home thus still gives a position on the right level.
    return home->getPosition();
}

// Says whether a journey is allowed, and offers refusal as the place for the reason. Read that
// text only when the answer is false.
bool GameWorldServices::mayTravel(const Position& from, const Position& to, String& refusal)
{
    // A canTravel hook takes over the whole decision: the quests are then not asked here. Code
    // that sets the hook must include their rules itself if they are to hold.
    if (game.getHooks().canTravel)
        return game.getHooks().canTravel(from, to, refusal);
    return game.getQuestBoard().isGatePassageAllowed(from.level, to, &refusal);
}

// The gate that the town keeps a pointer to. It is not searched for, so it need not be the entity
// that findMainGate returns for a level.
Gate* GameWorldServices::getMainGate()
{
    return game.getTown().mainGate;
}

bool GameWorldServices::canUseGate(const Player* player, int gateLevel) const
{
    return game.getCovenantPlanets().canUseGate(player, gateLevel);
}

int GameWorldServices::getJumpGatePriceFor(const Player* player, int level)
{
    return game.getCovenantPlanets().getJumpGatePriceFor(player, level);
}

// Checks first and charges last, so that a refusal by the tests for player, money or owners costs
// nothing. The fee leaves the player in one step and, if the rules ask for it, goes to the gate's
// owners in the next.
bool GameWorldServices::payGateFee(Player* player, int level)
{
    if (!player)
        return false;
    const int price = getJumpGatePriceFor(player, level);
    // Having exactly the price is enough: with 100 money and a price of 100 the jump goes ahead
    // and leaves 0. With 99 the player gets the message below and keeps the money.
    if (player->getStat(StatMoney) < price) {
        game.getNews().sendMessageToPlayer(player, "$$CantAffordGate$$", WorldNews::MessageRefused, true, 0, -1, -1);
        return false;
    }
    // Without game rules this is false: the fee is taken, but no owner is looked for or paid.
    // Where it is true, a price of 0 still skips the search for owners, so a free jump needs none.
    const bool payOwners = gGameRules && gGameRules->vendorsUseRealMoney;
    // Nobody to pay: the jump is refused before the fee is taken.
    if (payOwners && price != 0 && game.getLevelState().countJumpGateOwners(level) == 0)
        return false;
    // The balance is read again here, and the floor of 0 keeps it from going negative. With 250
    // money and a price of 100, 150 is stored.
    player->setStat(StatMoney, std::max(0, player->getStat(StatMoney) - price));
    // With payOwners off the || stops at true and the payout is not called. With it on, the payout
    // is called even for a price of 0, and its answer becomes the result.
    return !payOwners || payJumpGateOwners(price, level);
}

bool GameWorldServices::payJumpGateOwners(int amount, int level)
{
    return game.getCovenantPlanets().payJumpGateOwners(amount, level);
}

void GameWorldServices::bindToJumpGate(Player* player, int level)
{
    game.getPlayerEvents().bindToJumpGate(player, level);
}

void GameWorldServices::onGateActivated(Entity* gate, Player* player)
{
    game.getQuestBoard().onGateActivated(gate, player);
}

void GameWorldServices::onTeleportStoneUsed(Player* player)
{
    game.getPlayerEvents().onTeleportStoneUsed(player);
}

// The first gate to be created installs the gate type lookup, and findMainGate finds nothing
// before that. A lookup that is already set is kept, so one that was put in beforehand is not
// replaced and later gates change nothing.
void GameWorldServices::onGateCreated()
{
    if (!game.getHooks().gateTypeOf)
        game.getHooks().gateTypeOf = &Gate::gateTypeOf;
}

bool GameWorldServices::canOpenChest(Entity* chest)
{
    return game.getQuestBoard().canOpenChest(chest);
}

void GameWorldServices::onContainerAttacked(Entity* container, Entity* attacker, float loudness)
{
    game.getTown().onContainerAttacked(container, attacker, loudness);
}

// Answered by Game itself rather than by one of its parts.
void GameWorldServices::onEntityScanned(Entity* scanner, Entity* entity)
{
    game.onEntityScanned(scanner, entity);
}

void GameWorldServices::onSecretFound(Entity* finder, int level, bool secret, bool illusion, bool quiet,
                                      DatabaseEntry* entry)
{
    game.getPlayerEvents().onSecretFound(finder, level, secret, illusion, quiet, entry);
}

void GameWorldServices::onSuperSecretFound(Entity* finder)
{
    game.getPlayerEvents().onSuperSecretFound(finder);
}

void GameWorldServices::onPlayerTeleported(Player* player, const Position& from, const Position& to)
{
    game.getQuestBoard().onPlayerTeleported(player, from, to);
}

void GameWorldServices::onDungeonDepthReached(Player* player)
{
    game.getWorldRules().onDungeonDepthReached(player);
}

void GameWorldServices::onProjectileEvent(Entity* projectile, Entity* entity)
{
    game.getQuestBoard().onProjectileEvent(projectile, entity);
}

void GameWorldServices::onGroundTrapTriggered(Entity* entity)
{
    game.getQuestBoard().onGroundTrapTriggered(entity);
}

// Offers the trigger name to the entity in every filled slot and then to the quests. Names are not
// compared here; each entity gets the call and has to decide what the name means to it. source
// reaches the quests but is not passed to the entities.
void GameWorldServices::fireTrigger(Entity* activator, Entity* source, const String& name)
{
    // A slot is read when its turn comes: a trap going off may add entities.
    const Array<GameEntityData>& slots = game.getEntityTable().getSlots();
    // Walks by index and asks for the size on each turn, so it stays valid if the table grows
    // during a trigger. An entity added in a later slot is still reached in this pass; one put in
    // a slot already passed is not. The walk ends at the smaller of the two limits.
    for (int slot = 0; slot < MaxGameEntities && slot < static_cast<int>(slots.size()); ++slot)
        if (Entity* entity = slots[slot].entity)
            entity->trigger(activator, name);
    // The quests come last, so they see the world as the entities' reactions have left it. Without
    // the hook they are not told.
    if (game.getHooks().tellQuestsOfTrigger)
        game.getHooks().tellQuestsOfTrigger(activator, source, name);
}

void GameWorldServices::removeTriggeredBeacon(Entity* entity)
{
    game.getCovenantPlanets().removeTriggeredBeacon(entity);
}
