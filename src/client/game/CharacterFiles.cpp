#include "client/game/CharacterFiles.h"

#include <memory>

#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/FileCharacter.h"
#include "client/game/UserProfile.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Stats.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/entities/PlayerFlag.h"

namespace {

const char* const charactersFolder = "chars";
// A character's own files, in the order they are removed.
const char* const characterExtensions[] = {"chr", "his", "map", "wld"};
// The safe save leaves these beside a file; a backup left behind would
// bring a deleted character back under its name.
const char* const saveLeftovers[] = {"", ".bak", ".tmp"};
// The win flag of world difficulty i is this plus i.
const int firstWinFlag = PlayerFlagStatusFree;

String stringVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

void setVar(const char* name, const String& value)
{
    if (gUserVarSystem)
        gUserVarSystem->setVar(name, value);
}

// The file and what a safe save leaves beside it; a missing one is passed
// over quietly.
void removeSavedFile(const String& path)
{
    if (path.empty() || !gFileSystem)
        return;
    for (const char* leftover : saveLeftovers)
        gFileSystem->deleteFile(path + leftover, DirWritableUser);
}

} // namespace

std::unique_ptr<PlayerCovenantClient> makeFileCovenant()
{
    if (!gGameRules || !gGameRules->usingCovenants)
        return nullptr;
    auto covenant = std::make_unique<PlayerCovenantClient>();
    covenant->loadGlobalCovenantFile();
    return covenant;
}

namespace {

// The class title of a character read from its file, "" without a class.
String classTitle(const PlayerClient& player)
{
    const CharacterClass* characterClass =
        gGameRules ? gGameRules->getCharacterClass(player.stats.get(StatClass)) : nullptr;
    return characterClass ? PlayerClient::getClassTitleText(*characterClass, player.stats) : String();
}

String listText(const String& name, const PlayerClient& player, const PlayerCovenantClient* covenant)
{
    String text = name;
    // Only a whole read brings the covenant's name; the list reads the head.
    if (covenant && gGameRules->playerCovenantHasName && !covenant->getName().empty())
        text += formatString("(%s)", covenant->getName().c_str());
    text += formatString("\n  $$level$$ %d %s", player.stats.get(StatLevel), classTitle(player).c_str());
    text += "\n  ";
    text += player.getChallengeModeText(false);
    if ((player.isHardcore() || player.isSemiHardcore()) && player.EntityBase::isDead())
        text += " (^c001$$Dead$$^c145)";
    return text;
}

} // namespace

// ---- Lists ----

std::vector<String> CharacterFiles::listBaseNames(const String& extension)
{
    std::vector<String> files;
    if (gFileSystem)
        gFileSystem->findFiles(charactersFolder, extension, files, DirWritableUser);
    for (String& file : files)
        file = FileSystem::removeExtension(file);
    return files;
}

void CharacterFiles::listCharacters(std::vector<Info>& out) const
{
    if (!gGameRules)
        return;
    for (const String& name : listBaseNames("chr")) {
        std::unique_ptr<PlayerCovenantClient> covenant = makeFileCovenant();
        FileCharacter player;
        // A file that cannot be read lists with a new character's values.
        player.loadCharacter(name, covenant.get(), false, false);
        Info entry;
        entry.text = listText(name, player, covenant.get());
        entry.value = name;
        out.push_back(entry);
    }
}

void CharacterFiles::listUsers(std::vector<Info>& out) const
{
    // Shown by the name each profile keeps; a profile that cannot be read
    // (damaged, or from a newer version) is not offered.
    for (const String& name : listBaseNames("usr")) {
        UserProfile profile;
        if (!profile.load(name))
            continue;
        Info entry;
        entry.text = profile.name;
        entry.value = name;
        out.push_back(entry);
    }
}

// ---- Removing ----

void CharacterFiles::deleteCharacter(const String& name)
{
    for (const char* extension : characterExtensions) {
        const String path = FileSystem::makeFilePath(charactersFolder, name, extension, true);
        if (path.empty())
            return;
        removeSavedFile(path);
    }
    if (stringVar("resumeGameChar").compareNoCase(name) != 0)
        return;
    if (gClient) {
        gClient->clearResumeInfo();
    } else {
        setVar("resumeGameChar", "");
        setVar("resumeGameCharInfo", "");
    }
}

void CharacterFiles::deleteUser(const String& name)
{
    removeSavedFile(FileSystem::makeFilePath(charactersFolder, name, "usr", true));
}

void CharacterFiles::deleteUserSaveAdventure()
{
    const String user = getCurrentUserName();
    if (user.empty())
        return;
    for (const char* extension : {"map", "chr", "wld"})
        removeSavedFile(FileSystem::makeFilePath("Chars", user, extension, true));
}

// ---- The parsed character ----

void CharacterFiles::parseCharacter()
{
    (void)stringVar("CovenantName");
    const String name = stringVar("PlayerName");
    {
        std::unique_ptr<PlayerCovenantClient> covenant = makeFileCovenant();
        // Not a FileCharacter: a whole read has every effect it always has.
        PlayerClient player;
        player.savingDisabled = true;
        if (!PlayerClient::getCharacterFilePath(name).empty())
            player.loadCharacter(name, covenant.get(), false, true);
        setParsedCharacter(&player);
    }
    const String world = FileSystem::makeFilePath(charactersFolder, name, "wld", true);
    const bool available = !world.empty() && gFileSystem && gFileSystem->fileExists(world, DirWritableUser);
    setVar("WorldAvailableToLoad", available ? "1" : "0");
}

void CharacterFiles::updateParsedCharacter()
{
    setParsedCharacter(PlayerClient::getLocal());
}

void CharacterFiles::setParsedCharacter(const PlayerClient* player)
{
    if (!player)
        return;
    if (gUserVarSystem)
        gUserVarSystem->setIntVar("ParsedCharacterLevel", player->stats.get(StatLevel));
    for (int difficulty = 0; difficulty < WorldDifficultyLevelCount; ++difficulty)
        setVar(("ParsedCharacterBeat" + worldDifficultyLevelNumToName(difficulty)).c_str(),
               player->hasPlayerFlag(firstWinFlag + difficulty) ? "1" : "0");
    parsedCharacterFlags.assign(parsedFlagCount, false);
    for (int flag = 0; flag < parsedFlagCount; ++flag)
        parsedCharacterFlags[flag] = player->hasPlayerFlag(flag);
}

bool CharacterFiles::getParsedCharacterFlag(int index) const
{
    return index >= 0 && index < static_cast<int>(parsedCharacterFlags.size()) && parsedCharacterFlags[index];
}

// ---- Names ----

String CharacterFiles::getCurrentUserName()
{
    const UserProfile* profile = findCurrentUser();
    return profile ? profile->name : String();
}

void CharacterFiles::setUserNameVar()
{
    setVar("UserName", getCurrentUserName());
}

String CharacterFiles::getPlayerName()
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    return player ? player->getFileName() : String();
}

String CharacterFiles::getLocalPlayerName()
{
    const String user = getCurrentUserName();
    if (!user.empty())
        return user;
    if (const PlayerClient* own = PlayerClient::getLocal())
        if (!own->getEntityName().empty())
            return own->getEntityName();
    return stringVar("PlayerName");
}
