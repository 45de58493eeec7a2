// The local character's life in the client object: loading it before a
// game starts, saving it whenever the game is saved, the main menu's resume
// texts and the preview player of the character-creation screens.
#include "client/Client.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Stats.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace {

// The tally of saved worlds given up for a new one.
const int abandonedWorldTally = 31;

String stringVar(const char* name)
{
    // Without the variable system every variable reads as empty, which loadAll then treats as a
    // character without a name.
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

void setVar(const char* name, const String& text)
{
    if (gUserVarSystem)
        gUserVarSystem->setVar(name, text);
}

} // namespace

void Client::deletePlayer()
{
    player.reset();
    playerCovenant.reset();
}

void Client::saveAll(bool exportCharacter)
{
    // Nothing is written without a player, without a game client or while the opening screen runs.
    if (!player || !hooks->hasGameClient() || isOpeningScreenRunning())
        return;
    // The covenant files and the explored map go under the name the character was loaded or made
    // with, so a name given later by the server does not split its files.
    const String name = player->getFileName();
    if (playerCovenant)
        playerCovenant->saveFiles(name);
    // The covenant is handed over because its part is stored inside the character file; null is
    // passed when there is none.
    player->saveCharacter(playerCovenant.get());
    player->saveSharedStash();
    if (exportCharacter)
        player->exportCharacter();
    player->writeLogFile();
    hooks->saveExploredMap(name);
    if (gGameRules && gGameRules->saveGlobalStats)
        gameLink->saveGlobalStats();
    // Refreshed last, so the resume texts describe the state just saved.
    updateResumeInfo();
}

bool Client::loadAll(bool resume)
{
    const String covenantName = stringVar("CovenantName");
    const String playerName = stringVar("PlayerName");
    deletePlayer();
    // The covenant is made before the player because loadCharacter below takes it to read the
    // covenant's part of the file. With covenants off it stays null, which the later uses check
    // for.
    if (gGameRules && gGameRules->usingCovenants) {
        playerCovenant = gameLink->makePlayerCovenant();
        if (playerCovenant) {
            playerCovenant->loadSharedFile();
            if (resume)
                playerCovenant->loadCharacterFiles(playerName);
        }
    }
    player = gameLink->makePlayer();
    if (!player) {
        deletePlayer();
        logDeveloper("Client: no player can be made; nothing started\n");
        return false;
    }
    bool loaded = false;
    // Without persistent characters a file is read only on resume; otherwise the fresh player is
    // kept and loaded stays false.
    if ((gGameRules && gGameRules->persistentCharacters) || resume) {
        // A character without a name (the opening-screen game's) has no file.
        const CharacterLoad read = playerName.empty()
                                       ? CharacterLoad::Missing
                                       : player->loadCharacter(playerName, playerCovenant.get(), resume);
        switch (read) {
        case CharacterLoad::Loaded:
            loaded = true;
            break;
        case CharacterLoad::Missing:
            hooks->clearTextMessages();
            if (playerCovenant)
                playerCovenant->setName(covenantName);
            // Dropping resume turns the start into a new game: the explored map of that name is
            // not loaded below, and since loaded is still false no abandoned world is counted
            // either.
            resume = false;
            break;
        // Unlike a missing file, this ends the start: both objects are released and the caller
        // gets false.
        case CharacterLoad::Refused:
            // A new character of the same name would be saved over the file.
            deletePlayer();
            logError("The character " + playerName + " cannot be loaded; its file is left as it is\n");
            return false;
        }
    }
    player->loadSharedStash();
    hooks->playerChanged();
    if (resume) {
        // Taken when a character read from its file starts without resuming although a saved world
        // is still available. That world counts as given up, adding one to the character's tallies
        // if it has any.
        hooks->loadExploredMap(playerName);
    } else if (loaded && gUserVarSystem && gUserVarSystem->getBoolVar("WorldAvailableToLoad")) {
        if (Stats* tallies = player->getTallies())
            tallies->add(abandonedWorldTally, 1);
        Stats* stats = player->getStats();
        if (stats && (player->isChallengeCharacter() || (gGameRules && gGameRules->skipAbandonXpPenalty)))
            stats->set(StatXpDebt, stats->get(StatXpNeeded));
    }
    return true;
}

void Client::updateResumeInfo()
{
    // The name is stored even without a player; the info text then keeps its previous value.
    setVar("resumeGameChar", stringVar("PlayerName"));
    if (!player)
        return;
    const Stats* stats = player->getStats();
    const int level = stats ? stats->get(StatLevel) : 0;
    const CharacterClass* characterClass =
        stats && gGameRules ? gGameRules->getCharacterClass(stats->get(StatClass)) : nullptr;
    const String title = characterClass ? characterClass->getNameWithSkillTrees(stats, -1, -1) : String();
    // Level 12 with the title Ranger gives "$$NextLine$$  $$level$$ 12 Ranger". Without stats the
    // level is 0 and the title empty.
    String info = formatString("$$NextLine$$  $$level$$ %d %s", level, title.c_str());
    const String location = player->getLocationText();
    if (!location.empty())
        info += "$$NextLine$$  " + location;
    // Only hardcore and semi-hardcore characters get the death mark; for others a death does not
    // show in the text.
    if (player->isChallengeCharacter() && player->isCharacterDead())
        info += " (^c001$$Dead$$^c145)";
    setVar("resumeGameCharInfo", info);
}

void Client::clearResumeInfo()
{
    setVar("resumeGameChar", "");
    setVar("resumeGameCharInfo", "");
}

// ---- The preview player ----

void Client::buildFakePlayer()
{
    // A player already held, real or preview, is kept, so calling this again does no harm to it.
    if (player)
        return;
    player = gameLink->makePlayer();
    if (!player)
        return;
    // The flag also marks the player as a preview, which is how deleteFakePlayer recognises it.
    player->savingDisabled = true;
    setFakePlayerClass("ClassFake");
}

void Client::setFakePlayerClass(const String& className)
{
    if (!player || !gGameRules)
        return;
    // The class is set first because updateSkills recomputes skills and statistics for the class
    // in force.
    player->setClass(gGameRules->getCharacterClassIndex(className));
    player->updateSkills();
}

void Client::deleteFakePlayer()
{
    // A player without the preview flag survives this call.
    if (player && player->savingDisabled)
        player.reset();
}
