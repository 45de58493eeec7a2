// What several condition families read.
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "assets/Database.h"
#include "assets/Systems.h"
#include "core/Systems.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "core/UserVarSystem.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

PlayerClient* localPlayer()
{
    return PlayerClient::getLocal();
}

// A missing variable system reads as false, so callers need no check of their own.
bool userFlag(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

String userText(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

int userInt(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getIntVar(name) : 0;
}

bool playerFlag(int flag)
{
    PlayerClient* player = localPlayer();
    // The player's own flags count only while the client game is not showing the parsed ones; with
    // no local player the parsed copy is used in any case.
    if (player && !(gGameClient && gGameClient->showParsedPlayerFlags))
        return player->hasPlayerFlag(flag);
    return gGameClient && gGameClient->hasParsedPlayerFlag(flag);
}

DatabaseEntry* worldEntry()
{
    // The running world's name comes first; the WorldName variable stands in only while no world
    // exists.
    const String name = gWorld ? gWorld->getWorldName() : userText("WorldName");
    return gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
}

} // namespace conditions
