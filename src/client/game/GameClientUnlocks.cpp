// The client game's unlocks and its current user profile.
#include "assets/Database.h"
#include "client/game/CharacterFiles.h"
#include "client/game/GameClient.h"
#include "client/game/SavedPlayerStats.h"
#include "client/game/UnlockClient.h"
#include "client/game/UserProfile.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"

int GameClient::findBestSavedPlayerLevel()
{
    return gSavedPlayerStats ? gSavedPlayerStats->getBestLevel() : 0;
}

// Starts from nothing each time, so it can be called again. The two lists and the next index are
// reset together, because the callbacks in frame.unlocks point into the objects that unlocks owns.
void GameClient::loadUnlocks()
{
    unlocks.clear();
    frame.unlocks.clear();
    frame.nextUnlockToCheck = 0;
    if (!gDatabase)
        return;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeUnlock); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        if (entry->isBaseOnly())
            continue;
        auto unlock = std::make_unique<UnlockClient>();
        unlock->setDatabaseEntry(entry);
        // The callback holds a bare pointer. It stays good when the unique_ptr is moved or the
        // list grows, since the object itself stays where it is on the heap, but not once unlocks
        // is cleared.
        UnlockClient* check = unlock.get();
        frame.unlocks.push_back([check] { check->check(); });
        unlocks.push_back(std::move(unlock));
    }
    // A second pass, so that each unlock is checked against the complete list of names, including
    // those loaded after it.
    Array<String> names;
    for (const std::unique_ptr<UnlockClient>& unlock : unlocks)
        names.push_back(unlock->name);
    for (const std::unique_ptr<UnlockClient>& unlock : unlocks)
        unlock->checkUnlockNames(names);
}

void GameClient::getUnlockDescription(const String& name, bool noTitle, String& text) const
{
    // The first match wins, ignoring case; with no match text is left as it came.
    for (const std::unique_ptr<UnlockClient>& unlock : unlocks)
        if (unlock->name.size() == name.size() && unlock->name.compareNoCase(name) == 0) {
            unlock->getDescription(noTitle, text);
            return;
        }
}

void GameClient::setCurrentUser(std::unique_ptr<UserProfile> profile)
{
    currentUser = std::move(profile);
}

void GameClient::deleteCurrentUser()
{
    currentUser.reset();
}

void GameClient::deleteUser()
{
    if (!gUserVarSystem)
        return;
    const String name = gUserVarSystem->getStringVar("UserName");
    // The file with the backup and the half-written copy the safe save
    // leaves, so that no load brings the profile back.
    CharacterFiles::deleteUser(name);
    // The profile in memory goes only if it is the one whose files were just deleted; otherwise it
    // and UserName stay.
    if (currentUser && currentUser->name.size() == name.size() && currentUser->name.compareNoCase(name) == 0) {
        deleteCurrentUser();
        gUserVarSystem->setVar("UserName", "");
    }
}

// What the new-game screens ask of the current profile.
bool currentUserHasUnlocked(const String& name)
{
    const UserProfile* profile = gGameClient ? gGameClient->getCurrentUser() : nullptr;
    return profile && profile->isUnlocked(name);
}
