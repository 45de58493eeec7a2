/*
 * Runs the enemy search as a round trip between client and server. A slot of the local player
 * becomes an index into the game's quest list and goes out with the request; the answer starts
 * with that kind of index and adds a place, checked as a whole before a waypoint and its
 * announcement follow. The conditions and text sources keep no state: they ask the client game at
 * the moment of the call and answer false or an empty string without one.
 */
#include "client/game/QuestSearchCommands.h"

#include <cmath>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/LogSystem.h"
#include "core/Time.h"
#include "rules/GameRules.h"
#include "shared/World.h"

namespace {

using L = LocalizationSystem;

const char* const questListPrefix = "  ";
// The announcement's message type: the event list with its alert sound.
const int eventMessageType = 3;

// The place an enemySearch line names, when it is one of this world's.
bool readSearchAnswer(const CommandArgs& args, int& questIndex, Position& at)
{
    // Once this has passed, enemySearch uses gGameClient and gWorld without testing them again.
    if (args.size() < 4 || !gGameClient || !gWorld || !gGameRules)
        return false;
    for (size_t i = 0; i < 4; ++i)
        if (!args[i].looksLikeNumber())
            return false;
    questIndex = args[0].toInt();
    const int level = args[1].toInt();
    const float x = args[2].toFloat();
    const float y = args[3].toFloat();
    if (questIndex < 0 || questIndex >= gGameClient->getQuestCount() || level < 0 ||
        level >= gWorld->getNumLevels())
        return false;
    // The finite test must stand beside the range tests: NaN fails every comparison, so the ranges
    // alone would let it through. Both edges count as inside.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || y < 0.0f || x > gGameRules->levelWidth ||
        y > gGameRules->levelHeight)
        return false;
    at = Position(level, Vector2(x, y));
    return true;
}

} // namespace

namespace game_client_commands {

void clientSearchForEnemy(const CommandArgs& args)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!player || !gGameClient || args.empty() || !args[0].looksLikeNumber())
        return;
    // The argument is the player's own slot, not the index in the game's list that the server is
    // sent.
    const int slot = args[0].toInt();
    if (!player->hasQuestInSlot(slot))
        return;
    const int questIndex = player->getQuestIndexInSlot(slot);
    QuestClient* quest = gGameClient->getQuest(questIndex);
    if (!quest)
        return;
    if (player->canAddWaypoint(quest->getLevelIndex(false)))
        player->sendServerCommand(formatString("SearchForEnemy %d", questIndex));
    else
        gGameClient->showInvalidActionMessage("$$MaxWayPoints$$", false);
}

void enemySearch(const CommandArgs& args)
{
    int questIndex = -1;
    Position at;
    if (!readSearchAnswer(args, questIndex, at)) {
        logDeveloper("enemySearch: a quest or place this world does not have; no waypoint\n");
        return;
    }
    // Room for a waypoint is tested again, since waypoints may have been added between the request
    // and this answer.
    PlayerClient* player = PlayerClient::getLocal();
    QuestClient* quest = gGameClient->getQuest(questIndex);
    if (!player || !quest || !player->canAddWaypoint(quest->getLevelIndex(false)))
        return;
    const String target = quest->getTargetName(false, false, 0, false, 1);
    // A refused waypoint ends the command here, so nothing is announced that was not added.
    if (!player->addWaypoint(at, L::makeKey("EnemySearchWaypoint", "%s", target.c_str()), questIndex))
        return;
    const String levelName = gWorld->getLevelName(at.level);
    gGameClient->showMessage(eventMessageType,
                             L::makeKey("AnnounceEnemySearchWaypoint", "%s %s", target.c_str(), levelName.c_str()),
                             false, true, 0, -1, -1);
}

void clientGetPlanetStatus(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->serverReports().clearPlanetStatus();
    if (gClient)
        gClient->addServerCommand("GetPlanetStatus");
}

bool townBeingAttacked()
{
    // Town attacks and raiders count as a threat here, sieges do not, and quiet ones are not
    // skipped.
    return gGameClient && gGameClient->isTownThreatened(true, false, true, false);
}

bool timedLeadershipQuest()
{
    return gGameClient && gGameClient->getMostUrgentLeadershipQuest();
}

String availableQuestsOnLevel()
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player || !gGameClient)
        return String();
    return gGameClient->getQuestsInLevelText(player->getPosition().level, questListPrefix);
}

String availableQuestsOnMapLevel(int mapLevel)
{
    return gGameClient ? gGameClient->getQuestsInLevelText(mapLevel, questListPrefix) : String();
}

String shortestTimeLeadershipQuestTime()
{
    const QuestClient* quest = gGameClient ? gGameClient->getMostUrgentLeadershipQuest() : nullptr;
    if (!quest)
        return String();
    // A quest found above implies a client game, so its clock can be read without another test.
    return formatSeconds(quest->getTimeLeft(gGameClient->getGameTime()), true, 0.0f, 0.0f);
}

} // namespace game_client_commands
