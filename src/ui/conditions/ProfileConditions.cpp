// The user profile, unlocks, trophies and saved characters.
//
// No user profile ever becomes current, so the rows that read one answer
// their missing-profile value; profileAnswer stands for their tests until a
// profile can be current.
#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/CurrentUserUnlocks.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "platform/Engine.h"
#include "rules/StatNames.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

bool scoreReaches(const PlayerClient& player, const char* key)
{
    const DatabaseEntry* world = worldEntry();
    return world && world->getBool("AwardTrophy") && player.getStat(StatScore) >= world->getInt(key, 0);
}

} // namespace

bool userLoaded(const ConditionInput&)
{
    return true;
}

bool profileAnswer(const ConditionInput&)
{
    return false;
}

bool unlocked(const ConditionInput& in)
{
    const String& name = in.widget.settings.unlockName;
    if (name.empty())
        return false;
    if (currentUserHasUnlocked(name))
        return true;
    const PlayerClient* player = localPlayer();
    return player && player->isInBestiary(name);
}

bool validDatabaseEntry(const ConditionInput& in)
{
    const String name = in.widget.settings.userVar.getString();
    return gDatabase && !name.empty() && gDatabase->findEntry(name) != nullptr;
}

bool scoreTrophyBronze(const ConditionInput& in)
{
    return scoreReaches(*in.player, "BronzeTrophyMinScore");
}

bool scoreTrophySilver(const ConditionInput& in)
{
    return scoreReaches(*in.player, "SilverTrophyMinScore");
}

bool scoreTrophyGold(const ConditionInput& in)
{
    return scoreReaches(*in.player, "GoldTrophyMinScore");
}

// The save name is made a plain file name first, so the path stays in the
// characters' folder whatever the name holds.
bool haveUserAdventureSave(const ConditionInput& in)
{
    const bool multiplayerServer = frameHooks().multiplayerServerRunning && frameHooks().multiplayerServerRunning();
    if (gClient && gClient->isMultiplayerClient() && !multiplayerServer)
        return false;
    const String path = FileSystem::makeFilePath("Chars", in.game->getAdventureSaveName(), "wld", true);
    return !path.empty() && gFileSystem && gFileSystem->fileExists(path, DirWritableUser);
}

bool hasStoryVoice(const ConditionInput&)
{
    const DatabaseEntry* world = worldEntry();
    return world && !world->getString("VoiceFile").empty();
}

} // namespace conditions
