// The world advances by one step: timers, timed events, spawning around
// the players, ambient objects, respawns, the purge, every entity's and
// every covenant's turn, quest events, chats, weather, upkeep, the clock,
// the win and loss tests and the calendar, in that fixed order.
#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/game/ServerConnection.h"
#include "server/game/SpawnSystem.h"
#include "server/game/Weather.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
const float winHoldSeconds = 3.0f;
const int respawnSpawnKind = 7;
const float rainStrength = 0.2f;

const GameRules* rules()
{
    return gGameRules;
}

bool isSurvivingComputerCovenant(const Covenant* covenant)
{
    return covenant && !covenant->destroyed && covenant->isComputerRun();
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
    if (gGame)
        time = gGame->getModifiedValue(ModifiedNumberRespawnTime, position.level, time);
    respawn.respawnTimer.setManaged();
    respawn.respawnTimer.start(time);
    return respawn;
}

// A player's own gate counts as the player: nothing comes back at its door.
bool isClearOfOwnGate(const Player& player, const Position& position, float minDistance)
{
    const Entity* gate = player.playerGateEntities[0].get();
    return !gate || gate->getPosition().getDistanceTo(position) >= minDistance;
}

} // namespace

void GameLevelData::addMonsterRespawn(const Position& position, float respawnTime, bool counted)
{
    respawnList.push_back(makeRespawn(position, respawnTime));
    if (counted)
        ++pendingRespawnCount;
}

void GameLevelData::updateRespawns(float dt, int levelIndex)
{
    Game* game = gGame;
    const GameRules* tuning = rules();
    if (!game || !tuning)
        return;
    const float minDistance = game->getWorldState().fakeGame ? 0.0f : tuning->respawnMinPlayerDistance;
    if (pendingRespawnCount > 0) {
        dt += static_cast<float>(pendingRespawnCount) * tuning->respawnTimeChangePerKill;
        pendingRespawnCount = 0;
    }
    if (game->getPlayerRoster().hasPlayerQuestOnLevel(levelIndex, game->getQuestBoard()))
        dt *= tuning->respawnTimeMultActivePlayerAndQuest;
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
        const Position position = it->position;
        bool spawned = false;
        Player* nearest = game->getNearestPlayer(position, false);
        if (allowed && nearest && nearest->getPosition().getDistanceTo(position) >= minDistance &&
            isClearOfOwnGate(*nearest, position, minDistance)) {
            const bool clearOfPlanets =
                !game->hasPlanetNear(position, tuning->respawnMinInhabitedPlanetDistance) ||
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
        if (!spawned)
            requeued.push_back(makeRespawn(position, tuning->monsterRespawnTime));
    }
    respawnList.splice(respawnList.end(), requeued);
}

// ---- The update ----

Player* Game::getHostPlayer() const
{
    const int number = connection ? connection->getHostEntityNumber() : -1;
    return dynamic_cast<Player*>(entityTable.getEntity(number));
}

void Game::update(float dt)
{
    clock.setLastTimeStep(dt);
    if (!getPlayer(0) && !worldState.advanceWithoutPlayers)
        return;
    for (Timer* timer : {&covenants.getUpkeepTimer(), &questBoard.newQuestTimer,
                         &questBoard.newLeadershipQuestTimer, &questBoard.newEventTimer,
                         &questBoard.oldQuestTimer, &entityTable.getPurgeTimer(), &victory.winConfirmTimer})
        timer->update(dt);
    timedEvents.updateEvents(dt);

    const GameRules* tuning = rules();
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
        if (level >= 0 && level < static_cast<int>(levelState.levelData.size()))
            levelState.levelData[level].lastSpawnTime = clock.getGameTime();
    }
    if (worldState.updateSwitches.spawning) {
        spawnAroundPlayers();
        levelSpawning.spawnAmbientObjects();
    }
    if (worldState.updateSwitches.respawns)
        for (size_t i = 0; i < levelState.levelData.size(); ++i)
            levelState.levelData[i].updateRespawns(dt, static_cast<int>(i));
    if (worldState.updateSwitches.purge)
        entityTable.purgeEntities(false, -1);
    // An entity made during the loop in a higher slot thinks this step.
    const Array<GameEntityData>& slots = entityTable.getSlots();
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
        updateQuestEvents(dt);
    townChat.updateDynamicChats(dt);
    if (worldState.updateSwitches.weather)
        updateWeather(dt);
    if (worldState.updateSwitches.covenantTurns &&
        (!covenants.getUpkeepTimer().isActive() || covenants.getUpkeepTimer().isDone())) {
        for (int i = 0; i < covenants.size(); ++i)
            if (Covenant* covenant = covenants[i])
                covenant->payCrystalUpkeep();
        const float period = tuning ? tuning->taxPeriod : 0.0f;
        covenants.getUpkeepTimer().start(period);
    }
    clock.getGameTime().addSeconds(dt);

    if (worldState.updateSwitches.gameEnd) {
        if (!victory.gameOver && !victory.alliedVictoryOffered) {
            Covenant* strongest = relations.getStrongestCovenant(true);
            const bool wins = checkWinConditions(false) ||
                              (checkAlliedVictory() && strongest && strongest == playerRoster.getPlayerCovenantOfSlot(0));
            if (wins) {
                if (victory.winHoldTime < winHoldSeconds && !victory.winReached && !victory.winConfirmed) {
                    victory.winHoldTime += dt;
                } else if (!(tuning && tuning->confirmWin) || victory.winConfirmed) {
                    winGame(true);
                } else {
                    victory.winReached = true;
                    if (!victory.winRewardsGiven) {
                        announceWonSector(victory.winKind);
                        giveWinRewards();
                    }
                }
            }
        }
        if (victory.winReached && (victory.winConfirmTimer.isDone() || playerRoster.isWinConfirmed(victory)))
            confirmPendingWin();
        if (!victory.alliedVictoryOffered && !victory.gameOver && checkAlliedVictory()) {
            Covenant* strongest = relations.getStrongestCovenant(true);
            if (strongest != playerRoster.getPlayerCovenantOfSlot(0))
                victory.alliedVictoryOffered = true;
        }
        if (checkLoseConditions()) {
            victory.losing = true;
            if (!victory.gameOver) {
                victory.loseCountdown -= dt;
                if (!(victory.loseCountdown > 0.0f)) {
                    victory.loseCountdown = 0.0f;
                    loseGame(victory.loseKind);
                }
            }
        } else {
            victory.losing = false;
        }
    }

    const float hours = dt * (tuning ? tuning->realToWorldTimeFactor : 0.0f) / 3600.0f;
    if (clock.advanceHours(hours))
        dayOfYear = dayOfYear >= 359 ? 0 : dayOfYear + 1;

    town.decideBanishments();
    town.endNpcFights();
    itemSearches.updateItemSearches();
    printActiveActors();
}

void Game::spawnAroundPlayers()
{
    if (!worldState.worldReady)
        return;
    for (Player* player : playerRoster.players) {
        if (!player)
            continue;
        levelSpawning.spawnAround(player->getPosition(), false);
        if (!town.tutorialGuide)
            town.checkTutor(player);
    }
}

void Game::updateWeather(float dt)
{
    if (!weather)
        return;
    const int before = weather->getStateIndex();
    weather->update(dt);
    if (weather->getStateIndex() == before || !gWorld)
        return;
    float strength = 0.0f;
    Vector2 wind;
    weather->getWeatherAt(gWorld->townCenterPosition, strength, wind);
    if (strength > rainStrength)
        townChat.triggerNpcChat(NpcTypeNone, "Rain", String());
}

void Game::printActiveActors()
{
    if (activeActorPrint.getInt() == 0)
        return;
    int count = 0;
    for (const GameEntityData& slot : entityTable.getSlots())
        if (const auto* actor = dynamic_cast<const Actor*>(slot.entity))
            if (actor->active)
                ++count;
    logPrint(formatString("Active actors = %d\n", count));
}

// ---- Win and loss ----

namespace {

// The kind of the win that holds, in the order the tests run.
int winKindOf(const Game& game)
{
    if (game.isAllCovenantsAlliedWin())
        return GameEndDiplomatic;
    if (game.isAlliedWithWinnerWin())
        return GameEndMilitary;
    if (game.isEconomicWin())
        return GameEndEconomic;
    if (game.isFearWin())
        return GameEndFear;
    if (game.isLegendWin())
        return GameEndLegend;
    return GameEndMilitary;
}

} // namespace

bool Game::checkWinConditions(bool ignoreStartingQuests) const
{
    const GameRules* tuning = rules();
    if (!worldState.worldReady || worldState.fakeGame || !tuning)
        return false;
    if (victory.gameOver && const_cast<Game*>(this)->checkLoseConditions())
        return false;
    const Player* host = getHostPlayer();
    if (!host || questBoard.isWinPrevented())
        return false;
    if (isAllCovenantsAlliedWin() || isAlliedWithWinnerWin() || isEconomicWin() || isFearWin() || isLegendWin()) {
        const_cast<Game*>(this)->victory.winKind = winKindOf(*this);
        return true;
    }
    if (tuning->winConditionCovenantsEliminated) {
        for (int i = 0; i < covenants.getWorldCovenantCount(); ++i)
            if (isSurvivingComputerCovenant(covenants[i]))
                return false;
        const_cast<Game*>(this)->victory.winKind = GameEndMilitary;
        return true;
    }
    if (tuning->winConditionAllPlayerQuestsSolved) {
        bool holdsValid = false;
        for (size_t i = 0; i < questBoard.quests.size(); ++i) {
            const Quest* quest = questBoard.quests[i];
            if (!quest || !host->holdsQuest(static_cast<int>(i)))
                continue;
            if (quest->valid)
                holdsValid = true;
            if (!quest->completed && !quest->hasDefinitionFlag("Optional"))
                return false;
        }
        return !questBoard.quests.empty() && holdsValid;
    }
    if (tuning->winConditionAllWorldQuestsSolved) {
        if (questBoard.startingQuestsPending && !ignoreStartingQuests)
            return false;
        for (const Quest* quest : questBoard.quests)
            if (quest && quest->valid && !quest->hasDefinitionFlag("Optional") && !quest->completed)
                return false;
        return true;
    }
    return false;
}

bool Game::checkAlliedVictory() const
{
    const GameRules* tuning = rules();
    if (!tuning || tuning->winConditionAllCovenantsAllied || !getHostPlayer())
        return false;
    const Covenant* own = playerRoster.getPlayerCovenantOfSlot(0);
    if (!own || own->destroyed)
        return false;
    bool allAllied = true;
    for (const Covenant* covenant : covenants) {
        if (!covenant || covenant->destroyed || covenant == own)
            continue;
        if (covenant->getTreaty(own) != CovenantTreatyAlliance) {
            allAllied = false;
            break;
        }
    }
    if (allAllied)
        return true;
    const Covenant* strongest = relations.getStrongestCovenant(true);
    if (!strongest || strongest == own)
        return false;
    for (const Covenant* covenant : covenants) {
        if (!covenant || covenant->destroyed || covenant == strongest)
            continue;
        if (covenant->getTreaty(strongest) != CovenantTreatyAlliance)
            return false;
    }
    return true;
}

bool Game::checkAllCovenantsHostile() const
{
    const GameRules* tuning = rules();
    const Player* host = getHostPlayer();
    const Covenant* own = host ? host->getCovenant() : nullptr;
    if (!tuning || !tuning->loseConditionAllCovenantsEnemies || !own)
        return false;
    for (int i = 0; i < covenants.getWorldCovenantCount(); ++i) {
        const Covenant* covenant = covenants[i];
        if (isSurvivingComputerCovenant(covenant) && covenant->getTreaty(own) != CovenantTreatyWar)
            return false;
    }
    return true;
}

bool Game::checkLoseConditions()
{
    const GameRules* tuning = rules();
    const Player* host = getHostPlayer();
    if (!worldState.worldReady || worldState.fakeGame || !host || !tuning)
        return false;
    if (checkAllCovenantsHostile()) {
        victory.loseKind = GameEndDiplomatic;
        return true;
    }
    if (isLostToUnalliedWinner()) {
        victory.loseKind = GameEndMilitary;
        return true;
    }
    if (victory.isEconomicLoss()) {
        victory.loseKind = GameEndEconomic;
        return true;
    }
    const Covenant* own = host->getCovenant();
    if (tuning->loseConditionCovenantEliminated && own && own->destroyed)
        return true;
    if (!tuning->loseConditionMainNpcsDead)
        return false;
    struct MainNpc {
        bool unusable;
        bool petrified;
        bool missingOrDead;
    };
    auto judge = [&](NpcType type) {
        Actor* npc = town.getTownNpcOfType(type);
        MainNpc out{true, false, !npc || !npc->isAlive()};
        if (npc) {
            out.unusable = !npc->isAlive() || getFactionRelationLevel(npc, host) < 2;
            out.petrified = findQuestOfTypeFor(npc, QuestTypePetrify, 0) != nullptr;
        }
        return out;
    };
    const MainNpc warmaster = judge(NpcTypeWarmaster);
    const MainNpc apothecary = judge(NpcTypeApothecary);
    const MainNpc steward = judge(NpcTypeSteward);
    auto gone = [](const MainNpc& npc) { return npc.unusable || npc.petrified; };
    if (gone(warmaster) && gone(apothecary) && gone(steward))
        return true;
    Actor* stewardNpc = town.getTownNpcOfType(NpcTypeSteward);
    return apothecary.missingOrDead && stewardNpc && steward.petrified;
}

void Game::loseGame(int kind)
{
    victory.gameOver = true;
    victory.loseKind = kind;
    victory.lossReached = true;
    announceLoss();
    for (Player* player : playerRoster.players)
        if (player)
            player->onGameLost();
}

void Game::announceLoss()
{
    const char* key = nullptr;
    if (isLostToUnalliedWinner())
        key = "LostSectorMilitary";
    else if (checkAllCovenantsHostile())
        key = "LostSectorDiplomatic";
    else if (victory.isEconomicLoss())
        key = "LostSectorEconomic";
    if (key)
        news.broadcastMessage(LocalizationSystem::makeKey(key), WorldNews::MessageForeignNews, true, 0, -1, -1);
}

bool Game::hasLost()
{
    return worldState.worldReady && checkLoseConditions() && victory.gameOver;
}
