#pragma once
// The client game's command table world with the all-time statistics made
// and a place for user profiles: unlocks built from entries the test writes,
// the files of the user's folder read and written byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "../support/RecordingSoundHooks.h"
#include "GameClientTableWorld.h"
#include "assets/Database.h"
#include "client/game/SavedPlayerStats.h"
#include "client/game/UnlockClient.h"
#include "client/game/UserProfile.h"

class RecordsTestWorld : public GameClientTableWorld {
  public:
    using Keys = std::vector<std::pair<const char*, const char*>>;

    // Null once the world, the local player and the statistics stand.
    const char* makeRecords()
    {
        if (const char* why = make())
            return why;
        if (!makePlayer())
            return "no local player";
        createGlobalStats();
        return nullptr;
    }
    ~RecordsTestWorld()
    {
        if (game)
            game->deleteCurrentUser();
        destroyGlobalStats();
        UserProfile::forgetRefusedFiles();
    }

    // An unlock read from an entry of these keys (a key given twice is a
    // list).
    std::unique_ptr<UnlockClient> makeUnlock(const Keys& keys)
    {
        entries.push_back(std::make_unique<DatabaseEntry>(gDatabase, "TestUnlock" + std::to_string(entries.size())));
        for (const auto& key : keys)
            entries.back()->setKey(key.first, key.second);
        auto unlock = std::make_unique<UnlockClient>();
        unlock->setDatabaseEntry(entries.back().get());
        return unlock;
    }

    UserProfile& makeCurrentUser(const char* name)
    {
        auto profile = std::make_unique<UserProfile>();
        profile->name = name;
        UserProfile& made = *profile;
        game->setCurrentUser(std::move(profile));
        return made;
    }

    // A past character's record, appended.
    SavedPlayerStats& addRecord(const char* name, const char* covenant)
    {
        return *gSavedPlayerStats->findOrAddRecord(name, covenant, nullptr, nullptr);
    }

    std::string userPath(const std::string& relative) const { return w.world.engine.userFolder() + "/" + relative; }
    std::vector<char> fileBytes(const std::string& relative) const
    {
        std::ifstream in(userPath(relative), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void writeFile(const std::string& relative, const PackedData& data) const
    {
        std::filesystem::create_directories(std::filesystem::path(userPath(relative)).parent_path());
        std::ofstream(userPath(relative), std::ios::binary).write(data.getData(), data.getSize());
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(userPath(relative)); }

    int achievementSounds() const
    {
        int n = 0;
        for (const RecordingSoundHooks::Play& play : sounds.plays)
            n += play.name == "Sounds/achievementUnlocked.ogg" ? 1 : 0;
        return n;
    }
    int textsWith(const String& needle) const
    {
        int n = 0;
        for (const auto& text : w.hooks.textMessages)
            n += text.text.find(needle) != String::npos ? 1 : 0;
        return n;
    }

    RecordingSoundHooks sounds;
    std::vector<std::unique_ptr<DatabaseEntry>> entries;
};
