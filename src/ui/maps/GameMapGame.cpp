/*
 * Answers the maps' questions about the game from the running client's globals, read afresh at
 * each call. A missing world, client or player yields a neutral answer (false, zero or a default
 * value) and turns an action into nothing, so the maps can ask at any time. Player queries go
 * through localPlayer(), and mouse buttons come back to the world map through a plain function
 * handed to the client.
 */
#include "ui/maps/MapGame.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "shared/Level.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/maps/WorldMap.h"

namespace {

// The interaction of a jump gate's use.
const int JumpGateInteraction = 14;
const int MessageTypeInvalid = 4;

PlayerClient* localPlayer()
{
    // The cast also gives null when the client's player is of another type, so callers need one
    // check for both cases.
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

bool forwardToWorldMap(int button, bool down, int x, int y)
{
    return gWorldMap && gWorldMap->forwardMouseButton(button, down, x, y);
}

} // namespace

WorldIdentity GameMapGame::getWorldIdentity()
{
    WorldIdentity id;
    // Until the world is generated its size, seed and number are not taken, and the caller gets a
    // default identity.
    if (!gWorld || !gWorld->isGenerated())
        return id;
    id.sizePreset = gWorld->getWorldSizeEntryId();
    id.seed = gWorld->getSeed();
    id.creationNumber = gWorld->getInstanceNumber();
    return id;
}

int GameMapGame::getLevelCount()
{
    return gWorld ? gWorld->getNumLevels() : 0;
}

bool GameMapGame::isGameRunning()
{
    return gClient && gClient->isGameStarted() && gGameClient;
}

bool GameMapGame::getGalaxyPosition(int level, Vector2& out)
{
    const Level* found = gWorld ? gWorld->getLevel(level) : nullptr;
    // out is left untouched on failure, so the caller must look at the result first.
    if (!found)
        return false;
    out = found->galaxyPosition;
    return true;
}

float GameMapGame::getGalaxyWidth()
{
    return gWorld ? gWorld->galaxyWidth : 0.0f;
}

bool GameMapGame::isSecretLevel(int level)
{
    return gWorld && gWorld->isSecretLevel(level);
}

bool GameMapGame::hasPlayer()
{
    return localPlayer() != nullptr;
}

Position GameMapGame::getPlayerPosition()
{
    PlayerClient* player = localPlayer();
    return player ? player->getPosition() : Position();
}

bool GameMapGame::isUsingJumpGate()
{
    PlayerClient* player = localPlayer();
    return player && player->getInteractionMode() == JumpGateInteraction;
}

void GameMapGame::endJumpGateUse()
{
    if (PlayerClient* player = localPlayer())
        player->setTarget(nullptr, true);
}

bool GameMapGame::isExplorationPaused()
{
    PlayerClient* player = localPlayer();
    return player && player->isMapExplorationPaused();
}

bool GameMapGame::isLevelKnownToPlayer(int level)
{
    PlayerClient* player = localPlayer();
    // One ground is enough, tested in this order: a quest of the player's own, a discovered level,
    // an ally's quest.
    return player && (player->hasOwnQuestInLevel(level, true) || player->isLevelDiscovered(level) ||
                      player->hasAllyQuestInLevel(level));
}

bool GameMapGame::canAddWaypoint(int level)
{
    PlayerClient* player = localPlayer();
    return player && player->canAddWaypoint(level);
}

void GameMapGame::addWaypoint(const Position& position)
{
    // canAddWaypoint() is not asked here, so that check is the caller's. The empty name makes
    // LevelView show its generic waypoint title.
    if (PlayerClient* player = localPlayer())
        player->addWaypoint(position, String(), -1);
}

void GameMapGame::removeWaypointAt(const Position& position)
{
    if (PlayerClient* player = localPlayer())
        player->removeWaypointAt(position);
}

bool GameMapGame::canJumpTo(int level)
{
    return gGameClient && gGameClient->isJumpGateDestination(level);
}

void GameMapGame::sendToServer(const String& line)
{
    if (gClient)
        gClient->addServerCommand(line);
}

void GameMapGame::showMessage(const String& text)
{
    if (gGameClient)
        gGameClient->showMessage(MessageTypeInvalid, text, false, false, 0, -1, -1);
}

void GameMapGame::setMouseHandler(bool installed)
{
    if (!gClient)
        return;
    if (installed)
        gClient->setMouseHandler(forwardToWorldMap);
    else
        gClient->clearMouseHandler();
}
