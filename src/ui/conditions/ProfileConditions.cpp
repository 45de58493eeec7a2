// The user profile, unlocks, trophies and saved characters.
#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/CurrentUserUnlocks.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "rules/StatNames.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// Answers conditions about the user profile, its unlocks and trophies, the score and saved
// adventures. Score trophies share one helper that compares the player's score with a threshold in
// the world's database entry, while adventure trophies share another that asks the profile about a
// named adventure. Several tests take their subject from the widget's settings, such as an unlock
// name or a bound user variable, and treat an empty name as false. The profile, player and game in
// the input are used without a null check; the global systems used directly are tested first.
bool scoreReaches(const PlayerClient& player, const char* key)
{
    const DatabaseEntry* world = worldEntry();
    // The world must award trophies at all before the score matters. The threshold falls back to 0
    // and is inclusive: a score of 500 reaches a minimum of 500.
    return world && world->getBool("AwardTrophy") && player.getStat(StatScore) >= world->getInt(key, 0);
}

} // namespace

bool userLoaded(const ConditionInput&)
{
    return true;
}

// Reads the points kept in the profile, where skillPoints() reads the player's own.
bool userPoints(const ConditionInput& in)
{
    return in.profile->getStat(StatSkillPointsLeft) >= 1;
}

namespace {

String textVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

// The adventure the condition's text names, else the bound variable's text.
bool trophyBand(const ConditionInput& in, const char* trophy, const char* nextTrophy)
{
    String adventure = in.widget.settings.conditionText;
    // The variable is a fallback and must be valid before get() is dereferenced. A secret one is
    // not read, which leaves the name empty and the answer false.
    if (adventure.empty() && in.widget.settings.userVar.isValid(false) && !in.widget.settings.userVar.get()->isSecret())
        adventure = in.widget.settings.userVar.getString();
    return !adventure.empty() && in.profile->hasTrophyForAdventure(adventure, trophy, nextTrophy);
}

} // namespace

bool bestTrophyBronze(const ConditionInput& in)
{
    return trophyBand(in, "Bronze", "Silver");
}

bool bestTrophySilver(const ConditionInput& in)
{
    return trophyBand(in, "Silver", "Gold");
}

// Gold is the last of the three bands, so no next trophy is named.
bool bestTrophyGold(const ConditionInput& in)
{
    return trophyBand(in, "Gold", "");
}

bool classWonAdventure(const ConditionInput& in)
{
    const int adventure = in.profile->findAdventureIndexByName(textVar("WorldName"));
    // A negative index means the adventure was not found, so it must be ruled out before the class
    // lookup.
    return adventure >= 0 && in.profile->adventureHasClass(adventure, textVar("PlayerClass"));
}

// Either unlock is enough to stop the recommendation.
bool tutorialRecommended(const ConditionInput& in)
{
    return !in.profile->isUnlocked("TutorialCompleted") && !in.profile->isUnlocked("Adventure2");
}

bool newBeastiaryUnlocked(const ConditionInput& in)
{
    String text;
    in.profile->getNewUnlocksText(text);
    // Matches part of the combined text, so it depends on that text containing this exact marker.
    return text.find("BeastiaryEntryUnlock") != String::npos;
}

// Covers super secrets too, so it is also true whenever newSuperSecretUnlocked() is.
bool newAwardUnlocked(const ConditionInput& in)
{
    return in.profile->hasNewUnlockContaining("Award") || in.profile->hasNewUnlockContaining("SuperSecret");
}

bool newSuperSecretUnlocked(const ConditionInput& in)
{
    return in.profile->hasNewUnlockContaining("SuperSecret");
}

bool specificUnlockUnlocked(const ConditionInput& in)
{
    const String& name = in.widget.settings.unlockName;
    // Looks only through the new unlocks and needs the full name, unlike the substring search of
    // the award tests.
    for (const String& unlock : in.profile->newUnlocks)
        if (!name.empty() && unlock == name)
            return true;
    return false;
}

// Tries the user's unlocks first and then the local player's bestiary, so a name found in the
// first needs no local player.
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

// The three score tests are independent: with minimums of 100, 500 and 800, a score of 900
// satisfies bronze, silver and gold together.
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
    // A client that also hosts goes on to the file check; one that only joined is answered false
    // without it.
    if (gClient && gClient->isMultiplayerClient() && !multiplayerServer)
        return false;
    const String path = FileSystem::makeFilePath("Chars", in.game->getAdventureSaveName(), "wld", true);
    // An empty path is turned down before the file system is asked, and only the user's writable
    // directory is searched.
    return !path.empty() && gFileSystem && gFileSystem->fileExists(path, DirWritableUser);
}

bool hasStoryVoice(const ConditionInput&)
{
    const DatabaseEntry* world = worldEntry();
    return world && !world->getString("VoiceFile").empty();
}

} // namespace conditions
