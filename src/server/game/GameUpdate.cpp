// The world advances by one step: timers, timed events, spawning around
// the players, ambient objects, respawns, the purge, every entity's and
// every covenant's turn, quest events, chats, weather, upkeep, the clock,
// the win and loss tests and the calendar, in that fixed order.
#include <algorithm>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
// The win tests must have passed for this much added-up step time before the win is acted on. At a
// dt of 0.5 six steps fill it and the seventh acts.
const float winHoldSeconds = 3.0f;
const int respawnSpawnKind = 7;

// May be null, so the callers here test the pointer before they read a value from it.
const GameRules* rules()
{
    return gGameRules;
}

} // namespace

// ---- Respawns ----

namespace {

// A respawn at position after about respawnTime seconds: varied by up to
// 5 % (stream 0), then through the world modifiers of its level.
MonsterSpawnData makeRespawn(const Position& position, float respawnTime)
{
    MonsterSpawnData respawn;
    respawn.position = position;
    float time = randomVariance(respawnTime, 0.05f);
    if (const WorldRules* rules = worldRules())
        time = rules->getModifiedValue(ModifiedNumberRespawnTime, position.level, time);
    // updateRespawns drives this timer through update() with a dt it has changed for kills and
    // quests, so the time started here is not plain game seconds.
    respawn.respawnTimer.setManaged();
    respawn.respawnTimer.start(time);
    return respawn;
}

// A player's own gate counts as the player: nothing comes back at its door.
bool isClearOfOwnGate(const Player& player, const Position& position, float minDistance)
{
    // Only gate slot 0 is looked at, and no gate there counts as clear.
    const Entity* gate = player.playerGateEntities[0].get();
    return !gate || gate->getPosition().getDistanceTo(position) >= minDistance;
}

} // namespace

// Queues one respawn. With counted set it also raises pendingRespawnCount, which the next
// updateRespawns turns into extra time for the whole list, this entry included. Failed respawns
// are requeued without passing through here, so they add nothing to the count.
void GameLevelData::addMonsterRespawn(const Position& position, float respawnTime, bool counted)
{
    respawnList.push_back(makeRespawn(position, respawnTime));
    if (counted)
        ++pendingRespawnCount;
}

// Gives each entry whose timer has run out one attempt: either a monster appears and the entry is
// gone, or the entry starts over with a new timer. Returning early leaves pendingRespawnCount as
// it was, so those kills still count on a later step.
void GameLevelData::updateRespawns(float dt, int levelIndex)
{
    Game* game = gGame;
    const GameRules* tuning = rules();
    if (!game || !tuning)
        return;
    // In a fake game the distance is 0 and both distance tests pass, but a nearest player must
    // still be found.
    const float minDistance = game->getWorldState().fakeGame ? 0.0f : tuning->respawnMinPlayerDistance;
    if (pendingRespawnCount > 0) {
        // Kills hurry the list once and are then cleared. With 3 counted kills, 2 seconds per kill
        // and a dt of 0.1, this step counts as 6.1 seconds.
        dt += static_cast<float>(pendingRespawnCount) * tuning->respawnTimeChangePerKill;
        pendingRespawnCount = 0;
    }
    // Applied after the kill bonus, so it scales that too: 6.1 seconds at a factor of 2 become
    // 12.2.
    if (game->hasPlayerQuestOnLevel(levelIndex))
        dt *= tuning->respawnTimeMultActivePlayerAndQuest;
    // Tested only once a timer is done. Timers keep running on a level that is not allowed, and
    // its due entries are requeued instead of spawned.
    const bool allowed = game->getQuestBoard().isQuestInLevel(levelIndex) || tuning->shouldAlwaysRespawn;
    // Only the entries pending at the start are walked: a requeued one joins
    // the list after the walk, so a respawn time of 0 cannot loop forever.
    LinkedList<MonsterSpawnData> requeued;
    for (auto it = respawnList.begin(); it != respawnList.end();) {
        it->respawnTimer.update(dt);
        if (!it->respawnTimer.isDone()) {
            ++it;
            continue;
        }
        // Copied because the entry is erased below, before the position is needed for requeueing.
        const Position position = it->position;
        bool spawned = false;
        Player* nearest = game->getPlayerRoster().getNearestPlayer(position, false);
        if (allowed && nearest && nearest->getPosition().getDistanceTo(position) >= minDistance &&
            isClearOfOwnGate(*nearest, position, minDistance)) {
            // The random draw is made only if a planet is near and the chance is above 0. A chance
            // of 0.25 then passes when the draw falls below 0.25.
            const bool clearOfPlanets =
                !game->getEntityTable().hasPlanetNear(position, tuning->respawnMinInhabitedPlanetDistance) ||
                (tuning->respawnNearInhabitedPlanetChance > 0.0f &&
                 tuning->respawnNearInhabitedPlanetChance > randomFloat(1.0f, playStream));
            if (clearOfPlanets && gSpawnSystem) {
                Entity* monster = gSpawnSystem->spawnMonster(position, nullptr, respawnSpawnKind, 0, 0);
                spawned = monster != nullptr;
                // A creature that comes back is awake: a dormant one would
                // stand where the player already fought.
                if (auto* actor = dynamic_cast<Actor*>(monster))
                    actor->clearGargoyle();
            }
        }
        it = respawnList.erase(it);
        // The new wait comes from the general monsterRespawnTime, not from the time the entry was
        // first queued with.
        if (!spawned)
            requeued.push_back(makeRespawn(position, tuning->monsterRespawnTime));
    }
    respawnList.splice(respawnList.end(), requeued);
}

// ---- The update ----

void Game::update(float dt)
{
    // Recorded before the early return, so the clock knows the step length even when the world
    // stands still for lack of a player in slot 0.
    clock.setLastTimeStep(dt);
    if (!playerRoster.getPlayer(0) && !worldState.advanceWithoutPlayers)
        return;
    // These advance before anything below reads them, so the upkeep and win confirmation tests
    // already include this step.
    for (Timer* timer : {&covenants.getUpkeepTimer(), &questBoard.newQuestTimer,
                         &questBoard.newLeadershipQuestTimer, &questBoard.newEventTimer,
                         &questBoard.oldQuestTimer, &entityTable.getPurgeTimer(), &victory.winConfirmTimer})
        timer->update(dt);
    timedEvents.updateEvents(dt);

    const GameRules* tuning = rules();
    // Without a town as first level there is nothing to leave, so the game counts as begun at
    // once. Otherwise it begins when a player stands on a level other than 0 and -1.
    if (!worldState.begun && tuning && !tuning->townIsFirstLevel)
        worldState.begun = true;
    for (Player* player : playerRoster.players) {
        if (!player)
            continue;
        const int level = player->getPosition().level;
        if (!worldState.begun && level != -1 && level != 0)
            worldState.begun = true;
        // Computer-run covenants plan once a player has left the first level.
        if (level != -1 && level != 0)
            relations.covenantActivity = true;
        // The range test keeps level -1 and levels without data from indexing the array. The stamp
        // is the time before this step is added to the clock below.
        if (level >= 0 && level < static_cast<int>(levelState.levelData.size()))
            levelState.levelData[level].lastSpawnTime = clock.getGameTime();
    }
    if (worldState.updateSwitches.spawning) {
        spawnAroundPlayers();
        spawnAmbientObjects();
    }
    if (worldState.updateSwitches.respawns)
        for (size_t i = 0; i < levelState.levelData.size(); ++i)
            levelState.levelData[i].updateRespawns(dt, static_cast<int>(i));
    if (worldState.updateSwitches.purge)
        entityTable.purgeEntities(false, -1);
    // An entity made during the loop in a higher slot thinks this step.
    const Array<GameEntityData>& slots = entityTable.getSlots();
    // The size and the slot are read afresh on each pass, so the loop copes with a table that
    // grows or empties a slot while entities think.
    for (size_t i = 0; i < slots.size(); ++i) {
        Entity* entity = slots[i].entity;
        if (entity && entity->shouldThink())
            entity->think(dt);
    }
    // A slot emptied by a restart is skipped.
    if (worldState.updateSwitches.covenantTurns)
        for (int i = 0; i < covenants.size(); ++i)
            if (Covenant* covenant = covenants[i])
                covenant->think(dt);
    if (worldState.updateSwitches.questEvents)
        story.updateQuestEvents(dt);
    townChat.updateDynamicChats(dt);
    if (worldState.updateSwitches.weather)
        townChat.updateWeather(weather.get(), dt);
    // An inactive timer counts as due, so the first payment needs no earlier start. The restart
    // after paying spaces out the following ones.
    if (worldState.updateSwitches.covenantTurns &&
        (!covenants.getUpkeepTimer().isActive() || covenants.getUpkeepTimer().isDone())) {
        for (int i = 0; i < covenants.size(); ++i)
            if (Covenant* covenant = covenants[i])
                covenant->payCrystalUpkeep();
        const float period = tuning ? tuning->taxPeriod : 0.0f;
        covenants.getUpkeepTimer().start(period);
    }
    // Added only after the turns above, which therefore see the game time at the start of the
    // step.
    clock.getGameTime().addSeconds(dt);

    if (worldState.updateSwitches.gameEnd) {
        if (!victory.gameOver && !victory.alliedVictoryOffered) {
            Covenant* strongest = relations.getStrongestCovenant(true);
            const bool wins = gameOutcome.checkWinConditions(false) ||
                              (gameOutcome.checkAlliedVictory() && strongest && strongest == getPlayerCovenantOfSlot(0));
            if (wins) {
                // The stages come in order: fill the hold time, then win at once if no
                // confirmation is asked for or it has been given, else mark the win as reached and
                // wait. The last branch runs again on each waiting step, so winRewardsGiven guards
                // the rewards.
                if (victory.winHoldTime < winHoldSeconds && !victory.winReached && !victory.winConfirmed) {
                    victory.winHoldTime += dt;
                } else if (!(tuning && tuning->confirmWin) || victory.winConfirmed) {
                    story.winGame(true);
                } else {
                    victory.winReached = true;
                    if (!victory.winRewardsGiven) {
                        gameOutcome.announceWonSector(victory.winKind);
                        story.giveWinRewards();
                    }
                }
            }
        }
        // Either the timer running out or the players' confirmation ends the wait.
        if (victory.winReached && (victory.winConfirmTimer.isDone() || playerRoster.isWinConfirmed(victory)))
            story.confirmPendingWin();
        // The counterpart of the allied test above: there slot 0's covenant is the strongest and
        // wins, here another one is and the victory is only offered. Once offered, the win tests
        // above are skipped.
        if (!victory.alliedVictoryOffered && !victory.gameOver && gameOutcome.checkAlliedVictory()) {
            Covenant* strongest = relations.getStrongestCovenant(true);
            if (strongest != getPlayerCovenantOfSlot(0))
                victory.alliedVictoryOffered = true;
        }
        if (gameOutcome.checkLoseConditions()) {
            victory.losing = true;
            if (!victory.gameOver) {
                // Runs down only on steps where a loss condition holds. The game is lost on the
                // step that brings it to 0 or below.
                victory.loseCountdown -= dt;
                if (!(victory.loseCountdown > 0.0f)) {
                    victory.loseCountdown = 0.0f;
                    gameOutcome.loseGame(victory.loseKind);
                }
            }
        } else {
            victory.losing = false;
        }
    }

    // With a dt of 0.5 and a factor of 60, 30 world seconds pass, about 0.0083 hours. Without
    // rules the world clock stands still.
    const float hours = dt * (tuning ? tuning->realToWorldTimeFactor : 0.0f) / 3600.0f;
    // Days run from 0 to 359, so 358 is followed by 359 and 359 by 0.
    if (clock.advanceHours(hours))
        dayOfYear = dayOfYear >= 359 ? 0 : dayOfYear + 1;

    town.decideBanishments();
    town.endNpcFights();
    updateItemSearches();
    entityTable.printActiveActors();
}

void Game::spawnAroundPlayers()
{
    if (!worldState.worldReady)
        return;
    for (Player* player : playerRoster.players) {
        if (!player)
            continue;
        spawnAround(player->getPosition(), false);
        if (!town.tutorialGuide)
            town.checkTutor(player);
    }
}
