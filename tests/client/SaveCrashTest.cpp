// A save the program dies in: a child process saves the world and the
// character and is killed at each step of a file's save; the next start
// loads the file as it was before that save or as the save left it, never
// nothing. A damaged or missing file with a good backup loads the backup,
// and a character with a readable backup is never started anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/PackedData.h"
#include "rules/StatNames.h"
#include "server/game/Game.h"

#include "../support/ServerTestWorld.h"

namespace save_crash_test {

const char* const hero = "Vela";

// The save to stop and where: the hook counts the saves that reach step.
int stopAtStep = -1;
int stopInSave = 0;
int savesAtStep = 0;

void stopSave(int step)
{
    if (step == stopAtStep && ++savesAtStep == stopInSave)
        raise(SIGKILL);
}

enum SavedFile { WorldFile, CharacterFile };

// What a start finds of one file: the mark it was saved with, or how it
// failed.
const int notLoaded = -1; // the world did not load
const int refused = -2;   // the character file was refused
const int missing = -3;   // no character file: a new character

class SaveCrashTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        ASSERT_NE(world.addPlayer(Position(1, Vector2(500.0f, 500.0f))), nullptr)
            << "a host, so the world saves";
        character.worldEntity = &ship;
        character.setEntityName(hero);
    }
    void TearDown() override { FileSystem::saveStepHook = nullptr; }

    Game& game() { return world.game(); }
    String pathOf(SavedFile file) const
    {
        return world.engine.userFolder() + "/" +
               (file == WorldFile ? WorldSave::getWorldFilePath(hero) : PlayerClient::getCharacterFilePath(hero));
    }

    // The world's tally of solved quests and the character's money tell
    // the saves apart. The world is saved first.
    bool saveBoth(int mark)
    {
        game().getVictory().questsSolved = mark;
        character.stats.set(StatMoney, mark);
        const bool worldSaved = game().getWorldSave().writeWorld(hero);
        character.saveCharacter(nullptr);
        return worldSaved;
    }

    // The world as the next start reads it; the host joins it again.
    int loadWorldMark()
    {
        world.reset();
        game().getWorldState().worldReady = false;
        const bool loaded = game().getWorldSave().loadWorld(hero);
        const int mark = loaded ? game().getVictory().questsSolved : notLoaded;
        if (!loaded) {
            game().getLevelSpawning().resizeLevelData();
            game().getWorldState().worldReady = true;
        }
        EXPECT_NE(world.addPlayer(Position(1, Vector2(500.0f, 500.0f))), nullptr);
        return mark;
    }
    int loadCharacterMark()
    {
        PlayerClient reader;
        switch (reader.loadCharacter(hero, nullptr, false)) {
        case CharacterLoad::Loaded:
            return reader.stats.get(StatMoney);
        case CharacterLoad::Refused:
            return refused;
        case CharacterLoad::Missing:
            break;
        }
        return missing;
    }

    void removeSaves() { std::filesystem::remove_all((world.engine.userFolder() + "/chars").c_str()); }

    ServerTestWorld world;
    EntityClient ship;
    PlayerClient character;
};

} // namespace save_crash_test

using namespace save_crash_test;

TEST_F(SaveCrashTest, AGameKilledAtAnyStepOfItsSaveStartsFromTheOldOrTheNewFiles)
{
    for (SavedFile killedIn : {WorldFile, CharacterFile}) {
        for (int step = 0; step < SafeSaveStepCount; ++step) {
            SCOPED_TRACE(std::string(killedIn == WorldFile ? "the world's" : "the character's") +
                         " save killed at step " + std::to_string(step));
            removeSaves();
            // The save before the one killed, and a backup from the one before that.
            ASSERT_TRUE(saveBoth(1));
            ASSERT_TRUE(saveBoth(2));
            ASSERT_EQ(loadCharacterMark(), 2);

            fflush(nullptr); // nothing buffered is written twice
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                stopAtStep = step;
                stopInSave = killedIn == WorldFile ? 1 : 2;
                savesAtStep = 0;
                FileSystem::saveStepHook = stopSave;
                saveBoth(3);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save passes every step";

            const int killedMark = step < SafeSaveReplaced ? 2 : 3;
            world.log().clear();
            EXPECT_EQ(loadWorldMark(), killedIn == WorldFile ? killedMark : 3);
            EXPECT_EQ(loadCharacterMark(), killedIn == CharacterFile ? killedMark : 2);
            EXPECT_EQ(world.log().count(LogErrorLevel), 0);
            EXPECT_EQ(world.log().count(LogWarningLevel), 0) << "each file is there under its own name";

            // The game saves again over what the kill left.
            ASSERT_TRUE(saveBoth(4));
            EXPECT_EQ(loadWorldMark(), 4);
            EXPECT_EQ(loadCharacterMark(), 4);
        }
    }
}

TEST_F(SaveCrashTest, AMissingOrDamagedFileGivesWayToItsBackupThenToAWholeNewCopy)
{
    enum Damage { Cut, Removed, BothRemovedCopyLeft, BothCut };
    struct Case {
        const char* what;
        Damage damage;
        int worldMark;
        int characterMark;
        const char* standIn; // named by the warning
    } cases[] = {
        {"the file cut short", Cut, 1, 1, ".bak"},
        {"the file gone", Removed, 1, 1, ".bak"},
        {"the file and its backup gone, the new copy whole", BothRemovedCopyLeft, 2, 2, ".tmp"},
        {"the file and its backup cut short", BothCut, notLoaded, refused, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeSaves();
        ASSERT_TRUE(saveBoth(1));
        ASSERT_TRUE(saveBoth(2));
        for (SavedFile file : {WorldFile, CharacterFile}) {
            const std::string path = pathOf(file).c_str();
            auto cut = [](const std::string& name) {
                std::filesystem::resize_file(name, std::filesystem::file_size(name) / 2);
            };
            switch (c.damage) {
            case Cut:
                cut(path);
                break;
            case Removed:
                std::filesystem::remove(path);
                break;
            case BothRemovedCopyLeft:
                std::filesystem::copy_file(path, path + ".tmp");
                std::filesystem::remove(path);
                std::filesystem::remove(path + ".bak");
                break;
            case BothCut:
                cut(path);
                cut(path + ".bak");
                break;
            }
        }
        world.log().clear();
        EXPECT_EQ(loadWorldMark(), c.worldMark);
        EXPECT_EQ(loadCharacterMark(), c.characterMark);
        if (c.standIn) {
            for (SavedFile file : {WorldFile, CharacterFile})
                EXPECT_EQ(world.log().countContaining(FileSystem::stripDirectory(pathOf(file)) + c.standIn +
                                                      " was loaded in its place"),
                          1)
                    << pathOf(file);
        } else {
            EXPECT_EQ(world.log().countContaining("in its place"), 0);
        }
        // The next save puts the loaded game back under its own names.
        ASSERT_TRUE(saveBoth(5));
        EXPECT_EQ(loadWorldMark(), 5);
        EXPECT_EQ(loadCharacterMark(), 5);
    }
}

// A newer program's file is left for that program rather than replaced by
// way of an older backup.
TEST_F(SaveCrashTest, ANewerFileIsNotPassedOverForItsBackup)
{
    removeSaves();
    ASSERT_TRUE(saveBoth(1));
    ASSERT_TRUE(saveBoth(2));
    for (SavedFile file : {WorldFile, CharacterFile}) {
        std::vector<char> bytes;
        {
            std::ifstream in(pathOf(file).c_str(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        PackedData version;
        version.writeInt(GameRules::saveVersion + 1, 32);
        ASSERT_GE(bytes.size(), static_cast<size_t>(version.getSize()));
        std::copy(version.begin(), version.end(), bytes.begin());
        std::ofstream(pathOf(file).c_str(), std::ios::binary).write(bytes.data(), bytes.size());
    }
    EXPECT_EQ(loadWorldMark(), notLoaded);
    EXPECT_EQ(loadCharacterMark(), refused);
    EXPECT_EQ(world.log().countContaining("in its place"), 0);
}
