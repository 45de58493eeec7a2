/*
 * Runs the file system against real folders, zip archives and killed child processes under a
 * temporary folder. A fixture test lays out files with plain streams and minizip, calls start() to
 * install the file system and open the archives, and then compares its answers with what lies on
 * disk. Asset names are searched in several folders and then in the archives, ignoring case. Safe
 * saves go through a temporary file and leave the former file as a backup, and loading can fall
 * back on either. The path helpers are tested at the end without the fixture.
 */
#include "core/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

#include <minizip/zip.h>

#include "core/DebugSystem.h"
#include "core/PackedData.h"
#include "platform/posix/PosixFileSystem.h"

#include "../support/LogCapture.h"

namespace {

// A missing folder makes the stream fail without a report, so the folder must exist before the
// call.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Goes around the file system under test. A missing file reads as empty text.
std::string readDisk(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// lstat does not follow links and takes the spelling as it is, which lets tests prove that no
// second file with other capitals was made.
bool onDisk(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A failed ASSERT in a helper ends only the helper; the calling test runs on, marked as failed.
void makeFolders(const std::string& path)
{
    ASSERT_TRUE(makeDirectory(path, true)) << path;
}

struct ZipEntry {
    std::string name; // a name ending in "/" is a folder entry
    std::string data;
    int year = 2020;
};

// Archives are written here with minizip, so no binary fixture is kept.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        // minizip counts months from 0, so 4 is May, and the zip format keeps seconds in steps of
        // two, so the even 10 comes back unchanged.
        info.tmz_date.tm_year = entry.year;
        info.tmz_date.tm_mon = 4;
        info.tmz_date.tm_mday = 6;
        info.tmz_date.tm_hour = 7;
        info.tmz_date.tm_min = 8;
        info.tmz_date.tm_sec = 10;
        // Folder entries carry no data and are stored with method 0, uncompressed.
        bool folder = !entry.name.empty() && entry.name.back() == '/';
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      folder ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        if (!entry.data.empty())
            zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// A throw-away install: root/install/data (assets), the expansion beside it
// and root/user as the writable user folder, installed as gFileSystem.
class FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable array.
        char pattern[] = "/tmp/vwfsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        assets = root + "/install/data";
        expansion = root + "/install/Expansions/Exp1/Assets";
        user = root + "/user";
        // The user folder is not made here. Tests that write into it directly either make it first
        // or rely on start() to have done so.
        makeFolders(assets);
        makeFolders(expansion);
    }

    void TearDown() override
    {
        // Goes first, so that no open archive outlives its folder.
        destroyFileSystem();
        std::filesystem::remove_all(root);
    }

    // Installs the file system over the files made so far and opens the archives.
    FileSystem& start()
    {
        // Archives are opened by init, so tests must write their zips before start(); loose files
        // may still be added later.
        setFileSystem(new PosixFileSystem(FolderSet::forAssets(assets, user)));
        gFileSystem->init();
        return *gFileSystem;
    }

    // A failed read is reported with its name, and the test goes on with whatever text holds.
    String read(const String& name, int kind = DirAsset)
    {
        String text;
        EXPECT_TRUE(gFileSystem->readWholeFile(name, text, kind)) << name;
        return text;
    }

    std::string root, assets, expansion, user;
};

TEST_F(FileSystemTest, AssetReadsFollowExpansionThenAssetThenArchive)
{
    writeFile(expansion + "/a.txt", "expansion");
    writeFile(assets + "/a.txt", "asset");
    writeFile(assets + "/b.txt", "asset");
    writeFile(expansion + "/d.txt", "expansion");
    writeZip(assets + "/pack.zip", {{"a.txt", "zip"}, {"b.txt", "zip"}, {"c.txt", "zip"}});
    FileSystem& fs = start();

    // a.txt exists in three places, b.txt in two, c.txt and d.txt in one, so each row shows which
    // place wins.
    struct Case {
        const char* name;
        const char* expected;
        bool fromArchive;
    } cases[] = {
        {"a.txt", "expansion", false}, // everywhere: the expansion wins
        {"b.txt", "asset", false},     // a real file wins over a member
        {"c.txt", "zip", true},        // only in the archive
        {"d.txt", "expansion", false}, // only in the expansion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.name), c.expected);
        GenericFile* file = fs.openFileForRead(c.name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(fs.isArchiveMember(file), c.fromArchive);
        EXPECT_EQ(fs.getFileSize(file), static_cast<int>(strlen(c.expected)));
        EXPECT_TRUE(fs.closeFile(file));
    }
    EXPECT_EQ(fs.getAssetKind("a.txt"), DirExpansion);
    EXPECT_EQ(fs.getAssetKind("b.txt"), DirAsset);
    // Archive members belong to the asset kind only.
    EXPECT_FALSE(fs.fileExists("c.txt", DirWritableUser));
    EXPECT_FALSE(fs.fileExists("missing.txt"));
}

TEST_F(FileSystemTest, LaterArchiveNameWinsIgnoringCaseAndExpansionArchivesComeFirst)
{
    // Byte order would put "Beta" before "alpha"; ignoring case it comes after.
    writeZip(assets + "/alpha.zip", {{"x.txt", "alpha"}, {"y.txt", "alpha"}});
    writeZip(assets + "/Beta.zip", {{"x.txt", "beta"}});
    // y.txt is in the expansion's aaa.zip and in alpha.zip. By name alone alpha would come later
    // and win, so the expansion has to be ranked before names are compared.
    writeZip(expansion + "/aaa.zip", {{"y.txt", "expansion"}});
    FileSystem& fs = start();
    EXPECT_EQ(fs.getArchiveCount(), 3);
    EXPECT_EQ(read("x.txt"), "beta");
    EXPECT_EQ(read("y.txt"), "expansion");
}

TEST_F(FileSystemTest, ListingMergesFoldersAndArchives)
{
    makeFolders(expansion + "/Shaders");
    makeFolders(assets + "/Shaders/Dir.sdr"); // a folder is matched by name like a file
    writeFile(expansion + "/Shaders/e.sdr", "");
    writeFile(expansion + "/Shaders/shared.sdr", "");
    writeFile(assets + "/Shaders/base.sdr", "");
    writeFile(assets + "/Shaders/shared.sdr", "");
    // Extensions match without regard to case, so this file is listed too, while notes.txt is not.
    writeFile(assets + "/Shaders/UPPER.SDR", "");
    writeFile(assets + "/Shaders/notes.txt", "");
    writeZip(assets + "/pack.zip", {{"Shaders/", ""},
                                    {"Shaders/zipped.sdr", "z"},
                                    {"Shaders/base.sdr", "z"},
                                    {"Shaders/Deep/inner.sdr", "z"},
                                    {"Models/", ""}});
    FileSystem& fs = start();

    std::vector<String> files;
    fs.findFiles("Shaders", "sdr", files, DirAsset);
    // The expansion's first, then the asset folder's (a file in both folders
    // is listed twice), then members not yet listed.
    std::vector<String> expected = {"e.sdr",    "shared.sdr", "Dir.sdr",   "UPPER.SDR",
                                    "base.sdr", "shared.sdr", "zipped.sdr"};
    // Within a folder the order is by bytes, capitals first. base.sdr comes once, because the
    // archive's copy is already known from the asset folder.
    EXPECT_EQ(files, expected);

    std::vector<String> withoutExpansion;
    // The last flags leave the expansion out, so e.sdr disappears and shared.sdr is listed once.
    fs.findFiles("Shaders", "sdr", withoutExpansion, DirAsset, false, false, true, true);
    EXPECT_EQ(withoutExpansion,
              (std::vector<String>{"Dir.sdr", "UPPER.SDR", "base.sdr", "shared.sdr", "zipped.sdr"}));

    // Recursion reaches the archive's folder that has no folder entry, and
    // lists each file once per folder.
    std::vector<String> recursive;
    fs.findFiles("", "sdr", recursive, DirAsset, true);
    std::sort(recursive.begin(), recursive.end());
    EXPECT_EQ(recursive, (std::vector<String>{"Dir.sdr", "UPPER.SDR", "base.sdr", "e.sdr", "inner.sdr",
                                              "shared.sdr", "shared.sdr", "zipped.sdr"}));

    std::vector<String> folders;
    fs.listDirectories("", folders, DirAsset);
    std::sort(folders.begin(), folders.end());
    // "Shaders" is a real folder and an archive folder: listed once.
    EXPECT_EQ(folders, (std::vector<String>{"Models/", "Shaders"}));

    std::vector<String> withFolder;
    fs.findFiles("Shaders", "sdr", withFolder, DirAsset, false, true, true, true);
    EXPECT_EQ(withFolder, (std::vector<String>{"Shaders/Dir.sdr", "Shaders/UPPER.SDR", "Shaders/base.sdr",
                                               "Shaders/shared.sdr", "Shaders/zipped.sdr"}));
}

TEST_F(FileSystemTest, SafeSaveReplacesTheFileAndKeepsThePreviousOneAsItsBackup)
{
    FileSystem& fs = start();
    // The rows cover a first save, a save over a file and a save into folders that do not exist
    // yet.
    struct Case {
        const char* name;
        const char* previous; // null: no file before
    } cases[] = {{"first.sav", nullptr}, {"second.sav", "old"}, {"Saves/deep/third.sav", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = user + "/" + c.name;
        if (c.previous)
            writeFile(path, c.previous);
        EXPECT_TRUE(fs.saveFileSafely(c.name, DirWritableUser, String("new contents")));
        EXPECT_EQ(readDisk(path), "new contents");
        EXPECT_FALSE(onDisk(path + ".tmp"));
        if (c.previous)
            EXPECT_EQ(readDisk(path + ".bak"), c.previous);
        else
            EXPECT_FALSE(onDisk(path + ".bak"));

        // The next save puts the backup before it aside for this one's.
        EXPECT_TRUE(fs.saveFileSafely(c.name, DirWritableUser, String("newer contents")));
        EXPECT_EQ(readDisk(path), "newer contents");
        EXPECT_EQ(readDisk(path + ".bak"), "new contents");
        EXPECT_FALSE(onDisk(path + ".tmp"));
        // Two files, not two names of one: the backup is not the new file.
        struct stat mainFile, backup;
        // If the backup were a hard link to the saved file, both would have one inode, and a write
        // to one would change the other.
        ASSERT_EQ(stat(path.c_str(), &mainFile), 0);
        ASSERT_EQ(stat((path + ".bak").c_str(), &backup), 0);
        EXPECT_NE(mainFile.st_ino, backup.st_ino);
    }
}

namespace safe_save_test {

// What the loaders make of these files: "newer" stands for a newer
// program's file, anything unknown for damage.
SavedFileCheck checkText(PackedData& bytes, String& taken)
{
    // Only these exact words count as whole files, so a cut or altered one such as temp or m#in is
    // damaged, and so is an empty file. The crash test also writes older, which is not in the list
    // and so could never pass as a successful load.
    const std::string text(bytes.begin(), bytes.end());
    if (text == "newer")
        return SavedFileCheck::Kept;
    if (text != "main" && text != "backup" && text != "temporary" && text != "previous" && text != "new")
        return SavedFileCheck::Damaged;
    // Written only on success, so a refused file leaves no trace in the caller's value.
    taken = text;
    return SavedFileCheck::Taken;
}

SavedFileLoad loadText(FileSystem& fs, const String& name, String& taken)
{
    taken.clear();
    return fs.loadSavedFile(name, DirWritableUser,
                            [&taken](PackedData& bytes, const String&) { return checkText(bytes, taken); });
}

// -1 matches no step. Only the forked child changes it, so the parent's own saves are not
// interrupted.
int stopAtStep = -1;

void stopSave(int step)
{
    // SIGKILL cannot be handled, so no buffer is flushed and no cleanup runs, much as when the
    // process crashes.
    if (step == stopAtStep)
        raise(SIGKILL);
}

} // namespace safe_save_test

TEST_F(FileSystemTest, ABuiltFileReplacesItsNameWholeAndLeavesNoBackupOrTemporary)
{
    FileSystem& fs = start();
    const std::string path = user + "/Cache/a.ctx";
    // The second content is one byte longer and differs in each letter, so a mix of both would
    // show.
    const std::vector<unsigned char> first{'o', 'l', 'd'}, second{'n', 'e', 'w', '!'};
    ASSERT_TRUE(fs.saveBuiltFile("Cache/a.ctx", DirWritableUser, first));
    ASSERT_TRUE(fs.saveBuiltFile("Cache/a.ctx", DirWritableUser, second));
    EXPECT_EQ(readDisk(path), "new!");
    EXPECT_FALSE(onDisk(path + ".tmp"));
    EXPECT_FALSE(onDisk(path + ".bak"));
    fs.flushWrites(DirWritableUser);
    // The same folders and names are refused as for a safe save.
    EXPECT_FALSE(fs.saveBuiltFile("a.ctx", DirAsset, first));
    EXPECT_FALSE(fs.saveBuiltFile("../outside.ctx", DirWritableUser, first));
    EXPECT_FALSE(onDisk(user + "/../outside.ctx"));
}

TEST_F(FileSystemTest, LoadingASavedFileFallsBackToItsBackupThenToAWholeNewCopy)
{
    FileSystem& fs = start();
    LogCapture log;
    const char* const absent = nullptr;
    // The file comes first, then .bak, then .tmp. If none will do, the result is Missing when
    // there was nothing or just a cut .tmp, and Refused when a file or backup exists that cannot
    // be used. A newer program's file ends the search at once: in the last row the whole .tmp is
    // not taken.
    struct Case {
        const char* what;
        const char* main;
        const char* backup;
        const char* temporary;
        SavedFileLoad result;
        const char* taken;
        const char* standIn; // the file the warning names
    } cases[] = {
        {"all three whole", "main", "backup", "temporary", SavedFileLoad::Loaded, "main", nullptr},
        {"a damaged file", "m#in", "backup", "temporary", SavedFileLoad::Loaded, "backup", ".bak"},
        {"an empty file", "", "backup", absent, SavedFileLoad::Loaded, "backup", ".bak"},
        {"no file", absent, "backup", "temporary", SavedFileLoad::Loaded, "backup", ".bak"},
        {"only a whole new copy", absent, absent, "temporary", SavedFileLoad::Loaded, "temporary", ".tmp"},
        {"both damaged, a whole copy", "m#in", "b#ckup", "temporary", SavedFileLoad::Loaded, "temporary",
         ".tmp"},
        {"only a cut new copy", absent, absent, "temp", SavedFileLoad::Missing, "", nullptr},
        {"nothing", absent, absent, absent, SavedFileLoad::Missing, "", nullptr},
        {"all damaged", "m#in", "b#ckup", "t#mp", SavedFileLoad::Refused, "", nullptr},
        {"a damaged file alone", "m#in", absent, absent, SavedFileLoad::Refused, "", nullptr},
        // A newer program's file is not passed over for an older backup.
        {"a newer file", "newer", "backup", "temporary", SavedFileLoad::Refused, "", nullptr},
        {"a damaged file, a newer backup", "m#in", "newer", "temporary", SavedFileLoad::Refused, "", nullptr},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name for each row, so leftovers of an earlier row cannot stand in for this one.
        const std::string name = "chars/case" + std::to_string(index++) + ".chr";
        makeFolders(user + "/chars");
        const std::pair<const char*, std::string> files[] = {
            {c.main, ""}, {c.backup, ".bak"}, {c.temporary, ".tmp"}};
        for (const auto& file : files)
            if (file.first)
                writeFile(user + "/" + name + file.second, file.first);
        log.clear();
        // substr(6) cuts off chars/, so chars/case0.chr is asked for as CHARS/case0.chr.
        String taken;
        // Names are matched ignoring case, the stand-ins' too.
        EXPECT_EQ(safe_save_test::loadText(fs, "CHARS/" + name.substr(6), taken), c.result);
        EXPECT_EQ(taken, c.taken);
        if (c.standIn) {
            ASSERT_EQ(log.count(LogWarningLevel), 1);
            EXPECT_NE(log.texts(LogWarningLevel)[0].find(name.substr(6) + c.standIn), String::npos)
                << log.texts(LogWarningLevel)[0];
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // Loading changes no file.
        for (const auto& file : files)
            EXPECT_EQ(onDisk(user + "/" + name + file.second), file.first != nullptr);
    }
}

// A child process saves and is killed at one step of the save, as a crash
// would end it; the next load must find the old or the new file, and the
// next save must go through.
TEST_F(FileSystemTest, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFile)
{
    FileSystem& fs = start();
    LogCapture log;
    // With a previous file the kill must not lose it; without one there is nothing to fall back on
    // but the new copy itself.
    for (bool previous : {true, false}) {
        for (int step = 0; step < SafeSaveStepCount; ++step) {
            SCOPED_TRACE(std::string(previous ? "over a file, " : "first save, ") + "killed at step " +
                         std::to_string(step));
            const std::string name = "chars/killed.chr";
            // Removes what the last round left, so each step starts from the same state.
            std::filesystem::remove_all(user + "/chars");
            if (previous) {
                // A backup from the save before that one, too.
                ASSERT_TRUE(fs.saveFileSafely(name, DirWritableUser, String("older")));
                // This save turns older into the .bak, so the killed save has an existing backup
                // to deal with.
                ASSERT_TRUE(fs.saveFileSafely(name, DirWritableUser, String("previous")));
            }
            fflush(nullptr); // nothing buffered is written twice
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                // The child has its own copy of memory, so the hook and the step are set for it
                // alone.
                safe_save_test::stopAtStep = step;
                FileSystem::saveStepHook = safe_save_test::stopSave;
                fs.saveFileSafely(name, DirWritableUser, String("new"));
                // _exit ends the child without returning to the test runner, whose cleanup would
                // delete the folder the parent still uses.
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Steps that concern the backup happen only when there is a file to back up, so on a
            // first save the child passes them without being stopped and exits with 0.
            const bool backupStep = step == SafeSaveBackupRemoved || step == SafeSaveBackupMade;
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            // Only a first save skips the backup steps.
            ASSERT_EQ(killed, previous || !backupStep);
            if (!killed) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }

            // Before the rename the name holds the old file; a first save
            // has only its temporary file, which counts once it is whole.
            const bool replaced = !killed || step >= SafeSaveReplaced;
            // Comparing steps by number relies on the enum listing them in the order in which they
            // run. A first save killed at SafeSaveTempWritten leaves a whole .tmp, so new is
            // loaded with one warning; killed earlier, the load answers Missing.
            const bool wholeCopyOnly = !previous && !replaced && step >= SafeSaveTempWritten;
            const char* expected = replaced || wholeCopyOnly ? "new" : previous ? "previous" : "";
            log.clear();
            String taken;
            EXPECT_EQ(safe_save_test::loadText(fs, name, taken),
                      *expected ? SavedFileLoad::Loaded : SavedFileLoad::Missing);
            EXPECT_EQ(taken, expected);
            // The name held a file whenever one had been saved.
            EXPECT_EQ(log.count(LogWarningLevel), wholeCopyOnly ? 1 : 0);
            EXPECT_EQ(log.countContaining(".tmp was loaded in its place"), wholeCopyOnly ? 1 : 0);

            // A .tmp left by the kill must neither block this save nor remain after it.
            ASSERT_TRUE(fs.saveFileSafely(name, DirWritableUser, String("main")));
            EXPECT_EQ(safe_save_test::loadText(fs, name, taken), SavedFileLoad::Loaded);
            EXPECT_EQ(taken, "main");
            EXPECT_FALSE(onDisk(user + "/" + name + ".tmp"));
        }
    }
}

TEST_F(FileSystemTest, FailedSafeSaveKeepsThePreviousFile)
{
    FileSystem& fs = start();
    LogCapture log;
    // Each value blocks one stage of the save, using real obstacles on disk instead of the step
    // hook.
    enum Block { TempIsFolder, WriteFails, BackupIsBusy };
    struct Case {
        const char* name;
        Block block;
    } cases[] = {
        {"tempfolder.sav", TempIsFolder}, // the temporary file cannot be opened
        {"diskfull.sav", WriteFails},     // the bytes cannot be written
        {"busybak.sav", BackupIsBusy},    // the old file cannot step aside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = user + "/" + c.name;
        writeFile(path, "previous");
        switch (c.block) {
        case TempIsFolder:
            makeFolders(path + ".tmp");
            break;
        case WriteFails:
            if (!onDisk("/dev/full"))
                continue;
            // Opening the .tmp follows the link to a device that accepts the open but fails writes
            // with a full-disk error.
            ASSERT_EQ(symlink("/dev/full", (path + ".tmp").c_str()), 0);
            break;
        case BackupIsBusy:
            // The keep folder makes .bak non-empty, so it can be neither removed as a file nor
            // replaced by a rename.
            makeFolders(path + ".bak/keep");
            break;
        }
        EXPECT_FALSE(fs.saveFileSafely(c.name, DirWritableUser, String("replacement that must not land")));
        EXPECT_EQ(readDisk(path), "previous");
    }
    // Saving outside the writable user folder is refused before anything is written.
    EXPECT_FALSE(fs.saveFileSafely("asset.sav", DirAsset, String("x")));
    EXPECT_FALSE(onDisk(assets + "/asset.sav.tmp"));
}

TEST_F(FileSystemTest, PlayerAssetFolderIsSavedSafelyAndReadBeforeThePack)
{
    makeFolders(assets + "/Levels");
    // The same name in the shipped assets, to show that the edit lands in the player's folder and
    // hides this file without changing it.
    writeFile(assets + "/Levels/a.ara", "shipped");
    FileSystem& fs = start();
    EXPECT_EQ(fs.getDirectory(DirAssetUserWritable), user + "/assets");
    EXPECT_TRUE(onDisk(user + "/assets")); // created when missing

    ASSERT_TRUE(fs.saveFileSafely("Levels/a.ara", DirAssetUserWritable, String("edited")));
    ASSERT_TRUE(fs.saveFileSafely("Levels/a.ara", DirAssetUserWritable, String("edited again")));
    // The temporary file and the backup stay beside the file, in the player's folder.
    EXPECT_EQ(readDisk(user + "/assets/Levels/a.ara"), "edited again");
    // The first edit, not the shipped text: the backup is of the player's own file.
    EXPECT_EQ(readDisk(user + "/assets/Levels/a.ara.bak"), "edited");
    EXPECT_FALSE(onDisk(user + "/assets/Levels/a.ara.tmp"));
    EXPECT_FALSE(onDisk(user + "/Levels"));
    EXPECT_EQ(readDisk(assets + "/Levels/a.ara"), "shipped");
    EXPECT_EQ(read("Levels/a.ara"), "edited again");
    EXPECT_FALSE(fs.saveFileSafely("../outside.ara", DirAssetUserWritable, String("x")));
    // Listings of the assets show the player's files, each once.
    ASSERT_TRUE(fs.saveFileSafely("Levels/Mine/b.ara", DirAssetUserWritable, String("own")));
    std::vector<String> files, subfolders;
    // a.ara exists in both places but is listed once, and the .bak beside it has another
    // extension.
    fs.findFiles("Levels", "ara", files, DirAsset);
    EXPECT_EQ(files, (std::vector<String>{"a.ara"}));
    fs.findFiles("Levels", "ara", files, DirAsset, true, true);
    EXPECT_EQ(std::count(files.begin(), files.end(), String("Levels/Mine/b.ara")), 1);
    fs.listDirectories("Levels", subfolders, DirAsset);
    EXPECT_EQ(subfolders, (std::vector<String>{"Mine"}));
    destroyFileSystem();

    // Without the folder nothing is written in its name.
    FolderSet folders = FolderSet::forAssets(assets, user);
    // An empty path switches the kind off: saves to it fail, and reads go back to the shipped file
    // though the edited one is still on disk.
    folders.userAssets.clear();
    setFileSystem(new PosixFileSystem(folders));
    gFileSystem->init();
    EXPECT_FALSE(gFileSystem->saveFileSafely("Levels/b.ara", DirAssetUserWritable, String("x")));
    EXPECT_FALSE(onDisk(user + "/assets/Levels/b.ara"));
    EXPECT_EQ(read("Levels/a.ara"), "shipped");
}

TEST_F(FileSystemTest, WritesCreateMissingFolders)
{
    FileSystem& fs = start();
    GenericFile* file = fs.openFileForWrite("chars/new/x.chr", DirWritableUser);
    ASSERT_NE(file, nullptr);
    // 4 + 2 + 1 + 4 bytes, then 2 for ab, give 13: the string is written without a length or a
    // terminator.
    EXPECT_TRUE(fs.writeInt32(file, 0x01020304));
    EXPECT_TRUE(fs.writeInt16(file, 5));
    EXPECT_TRUE(fs.writeInt8(file, 6));
    EXPECT_TRUE(fs.writeFloat(file, 1.0f));
    EXPECT_TRUE(fs.writeString(file, "ab"));
    EXPECT_TRUE(fs.closeFile(file));
    EXPECT_EQ(readDisk(user + "/chars/new/x.chr").size(), 13u);
    EXPECT_EQ(fs.getBytesWritten(), 13);

    ASSERT_TRUE(fs.writeTextFile("logs/a.txt", DirWritableUser, "one\n"));
    GenericFile* append = fs.openTextFileForAppend("logs/a.txt", DirWritableUser);
    ASSERT_NE(append, nullptr);
    fs.writeString(append, "two\n");
    fs.closeFile(append);
    EXPECT_EQ(readDisk(user + "/logs/a.txt"), "one\ntwo\n");
}

TEST_F(FileSystemTest, PathsResolveIgnoringCaseFolderByFolder)
{
    makeFolders(user + "/Chars");
    writeFile(user + "/Chars/Hero.chr", "hero");
    makeFolders(assets + "/Loc/English");
    writeFile(assets + "/Loc/English/Layout.loc", "layout");
    FileSystem& fs = start();

    // Folder and file are each matched ignoring case, so a different spelling at one level does
    // not stop the search at the next.
    EXPECT_EQ(read("chars/hero.CHR", DirWritableUser), "hero");
    EXPECT_EQ(read("loc/english/layout.loc"), "layout");
    EXPECT_EQ(read("LOC/English/LAYOUT.LOC"), "layout");

    // Writing into an existing folder spelt differently uses that folder;
    // a new folder keeps the spelling given.
    ASSERT_TRUE(fs.writeTextFile("CHARS/second.chr", DirWritableUser, "2"));
    ASSERT_TRUE(fs.writeTextFile("NewFolder/Sub/a.txt", DirWritableUser, "3"));
    EXPECT_EQ(readDisk(user + "/Chars/second.chr"), "2");
    EXPECT_FALSE(onDisk(user + "/CHARS"));
    EXPECT_EQ(readDisk(user + "/NewFolder/Sub/a.txt"), "3");

    // Overwriting a file spelt differently replaces it instead of adding a twin.
    ASSERT_TRUE(fs.saveFileSafely("chars/HERO.chr", DirWritableUser, String("saved")));
    EXPECT_EQ(readDisk(user + "/Chars/Hero.chr"), "saved");
    // On a disk that tells capitals apart, saving under the name as given would have made this
    // second file, so the save has to look up the existing spelling first.
    EXPECT_FALSE(onDisk(user + "/Chars/HERO.chr"));

    std::vector<String> listed;
    fs.findFiles("chars", "CHR", listed, DirWritableUser);
    EXPECT_EQ(listed, (std::vector<String>{"Hero.chr", "second.chr"}));

    // An exact spelling wins over another that matches ignoring case.
    ASSERT_EQ(mkdir((user + "/chars").c_str(), 0770), 0);
    // The folder came from mkdir because makeFolders would have been content with the existing
    // Chars. Now both spellings exist, and each exact name must reach its own file.
    writeFile(user + "/chars/Hero.chr", "lower");
    EXPECT_EQ(read("chars/Hero.chr", DirWritableUser), "lower");
    EXPECT_EQ(read("Chars/Hero.chr", DirWritableUser), "saved");
}

TEST_F(FileSystemTest, NamesLeavingTheirFolderAreRefused)
{
    writeFile(root + "/install/secret.txt", "secret");
    writeFile(assets + "/a..b.txt", "dots in a name are fine");
    FileSystem& fs = start();
    LogCapture log;
    // Climbing at the start, climbing after a valid folder, an absolute path, a backslash as
    // separator and the bare parent.
    const char* refused[] = {"../secret.txt", "Shaders/../../secret.txt", "/etc/hostname", "..\\secret.txt",
                             ".."};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        // Kept so that the check below asks for one new warning from this open alone.
        int warnings = log.count(LogWarningLevel);
        EXPECT_EQ(fs.openFileForRead(name), nullptr);
        EXPECT_EQ(log.count(LogWarningLevel), warnings + 1);
        EXPECT_EQ(fs.openFileForWrite(name, DirWritableUser), nullptr);
        EXPECT_FALSE(fs.deleteFile(name, DirWritableUser));
        EXPECT_FALSE(fs.saveFileSafely(name, DirWritableUser, String("x")));
        std::vector<String> listed;
        fs.findFiles(name, "txt", listed, DirAsset);
        EXPECT_TRUE(listed.empty());
    }
    EXPECT_EQ(readDisk(root + "/install/secret.txt"), "secret");
    EXPECT_EQ(read("a..b.txt"), "dots in a name are fine");
}

TEST_F(FileSystemTest, PathTranslatorRewritesEveryPathOnceInstalled)
{
    makeFolders(assets + "/Loc/French");
    writeFile(assets + "/Loc/French/a.trn", "french");
    writeZip(assets + "/loc.zip", {{"loc/French/b.trn", "zipped"}});
    FileSystem& fs = start();

    // Without a translator the marker is taken as a plain folder name, and no folder is called
    // that.
    EXPECT_FALSE(fs.fileExists("$$lang$$/a.trn"));
    fs.setPathTranslator([](const String& path) {
        String result = path;
        // $$lang$$ is 8 characters long, the count replaced below. The result loc/French then
        // matches Loc on disk and loc in the archive.
        size_t at = result.find("$$lang$$");
        if (at != String::npos)
            result.replace(at, 8, "loc/French");
        return result;
    });
    EXPECT_EQ(read("$$lang$$/a.trn"), "french");
    EXPECT_EQ(read("$$lang$$/b.trn"), "zipped");
    std::vector<String> listed;
    fs.findFiles("$$lang$$", "trn", listed, DirAsset);
    EXPECT_EQ(listed, (std::vector<String>{"a.trn", "b.trn"}));
}

TEST_F(FileSystemTest, ArchiveMembersReadIndependentlyOnOneAndTwoThreads)
{
    // Each member holds a single letter, so one wrong byte from the other member shows.
    std::string one(5000, 'a'), two(5000, 'b');
    writeZip(assets + "/pack.zip", {{"one.txt", one}, {"two.txt", two}});
    FileSystem& fs = start();

    // Two members of one archive open at once on the same thread.
    GenericFile* first = fs.openFileForRead("one.txt");
    GenericFile* second = fs.openFileForRead("two.txt");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    char a[10] = {}, b[10] = {};
    EXPECT_EQ(fs.readFile(first, a, 10), 10);
    EXPECT_EQ(fs.readFile(second, b, 10), 10);
    EXPECT_EQ(std::string(a, 10), std::string(10, 'a'));
    EXPECT_EQ(std::string(b, 10), std::string(10, 'b'));
    EXPECT_TRUE(fs.closeFile(second));
    // Closing the second member must not close or disturb the first, which goes on reading after
    // its first 10 bytes.
    EXPECT_EQ(fs.readFile(first, a, 10), 10);
    EXPECT_EQ(std::string(a, 10), std::string(10, 'a'));
    EXPECT_TRUE(fs.closeFile(first));

    std::atomic<int> bad{0};
    auto reader = [&](const char* name, const std::string& expected) {
        for (int i = 0; i < 100; ++i) {
            // Null from the start, and set to null by a failed read, so the delete[] below is
            // harmless in that case too.
            unsigned char* buffer = nullptr;
            int length = 0;
            if (!fs.readWholeFile(name, buffer, length) ||
                std::string(reinterpret_cast<char*>(buffer), length) != expected)
                ++bad;
            delete[] buffer;
        }
    };
    std::thread loader(reader, "two.txt", two);
    reader("one.txt", one);
    // The thread refers to the local counter and the file system, so it has to end before the test
    // does.
    loader.join();
    EXPECT_EQ(bad.load(), 0);
    // Shows that readWholeFile closed each file it opened.
    EXPECT_EQ(fs.getOpenFileCount(), 0);
}

TEST_F(FileSystemTest, QueriesOnFilesAndMembers)
{
    writeZip(assets + "/pack.zip", {{"zipped.txt", "z", 2021}});
    FileSystem& fs = start();
    writeFile(user + "/old.txt", "o");
    writeFile(user + "/new.txt", "n");
    writeFile(user + "/same.txt", "s");
    // Two times 100 seconds apart, set by hand, because files written in a row could fall within
    // one second and compare as equal.
    struct utimbuf older = {1000000000, 1000000000}, newer = {1000000100, 1000000100};
    utime((user + "/old.txt").c_str(), &older);
    utime((user + "/same.txt").c_str(), &older);
    utime((user + "/new.txt").c_str(), &newer);

    struct Case {
        const char* name;
        const char* other;
        bool expected;
    } cases[] = {
        {"new.txt", "old.txt", true},      {"old.txt", "new.txt", false},
        {"old.txt", "same.txt", false}, // the same second is not newer
        {"missing.txt", "old.txt", false}, {"old.txt", "missing.txt", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs.isNewer(c.name, c.other, DirWritableUser), c.expected) << c.name << " " << c.other;

    FileTime time;
    ASSERT_TRUE(fs.getFileTime("zipped.txt", DirAsset, time));
    // Years count from 1900, so 2021 is 121, and the month counts from 0, as in minizip.
    EXPECT_EQ(time.year, 121);
    EXPECT_EQ(time.month, 4);
    EXPECT_EQ(time.day, 6);
    EXPECT_EQ(time.second, 10);
    EXPECT_FALSE(fs.getFileTime("missing.txt", DirAsset, time));
    // A failed query clears the time, so the 121 from the query before must not linger.
    EXPECT_EQ(time.year, 0);

    // The 4 is the number of digits. Numbering starts at 0000 even when the folder is missing, and
    // later skips 0000 and 0001.
    EXPECT_EQ(fs.findFreeFileName("Screenshots/ss", "png", 4), "Screenshots/ss0000.png");
    makeFolders(user + "/Screenshots");
    writeFile(user + "/Screenshots/ss0000.png", "");
    writeFile(user + "/Screenshots/ss0001.png", "");
    EXPECT_EQ(fs.findFreeFileName("Screenshots/ss", "png", 4), "Screenshots/ss0002.png");

    // Asset files are never deleted.
    writeFile(assets + "/keep.txt", "k");
    EXPECT_FALSE(fs.deleteFile("keep.txt", DirAsset));
    EXPECT_TRUE(onDisk(assets + "/keep.txt"));
    EXPECT_TRUE(fs.deleteFile("old.txt", DirWritableUser));
    EXPECT_FALSE(onDisk(user + "/old.txt"));
    EXPECT_FALSE(fs.renameFile("keep.txt", "moved.txt", DirAsset));
    EXPECT_TRUE(fs.renameFile("new.txt", "moved.txt", DirWritableUser));
    EXPECT_TRUE(onDisk(user + "/moved.txt"));

    // Deliberately wrong start values: a failed read must overwrite both, so that a caller can
    // delete the buffer without harm.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    int length = 7;
    EXPECT_FALSE(fs.readWholeFile("missing.txt", buffer, length));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(length, 0);
    PackedData bytes;
    // The file is added after what the buffer holds: x plus the member's z gives xz.
    bytes.writeByte('x');
    EXPECT_TRUE(fs.readFileToBuffer("zipped.txt", DirAsset, bytes));
    EXPECT_EQ(std::string(bytes.getData(), bytes.getSize()), "xz");
    EXPECT_FALSE(fs.readFileToBuffer("missing.txt", DirAsset, bytes));
}

TEST_F(FileSystemTest, LogsFoldersAndStatistics)
{
    writeFile(assets + "/a.txt", "abc");
    FileSystem& fs = start();
    LogCapture log;
    fs.logDirectories();
    const LogCapture::Lines folders = log.lines();
    ASSERT_EQ(folders.size(), 5u);
    EXPECT_EQ(folders[0].second, "Asset dir - " + assets + "\n");
    EXPECT_EQ(folders[1].second, "Asset writable dir - \n");
    EXPECT_EQ(folders[2].second, "Asset user writable dir - " + user + "/assets\n");
    EXPECT_EQ(folders[3].second, "Readonly user dir - " + assets + "\n");
    EXPECT_EQ(folders[4].second, "Writable user dir - " + user + "\n");
    for (const auto& line : folders)
        EXPECT_EQ(line.first, LogDeveloperLevel);

    // An attempt that finds nothing counts as an open as well, which the difference of 3 relies
    // on.
    int opened = fs.getFilesOpened();
    EXPECT_EQ(read("a.txt"), "abc");
    // The asset read also tried the expansion folder and the player's assets first.
    EXPECT_EQ(fs.getFilesOpened(), opened + 3);
    // Stays open until after printStats, so that there is a file to name.
    GenericFile* open = fs.openFileForRead("a.txt");
    log.clear();
    fs.printStats();
    std::vector<String> printed = log.texts();
    // The 3 bytes read are those of abc from the one read above; opening the file again adds none.
    std::vector<String> expected = {
        "\nFile System Stats\n",
        "-----------------\n",
        formatString("Total Files opened   : %d\n", fs.getFilesOpened()),
        formatString("Real Files opened    : %d\n", fs.getRealFilesOpened()),
        "Virtual Files opened : 0\n",
        "Bytes read    : 3\n",
        "Bytes written : 0\n",
        "File a.txt still open\n",
        "-----------------\n",
    };
    EXPECT_EQ(printed, expected);
    fs.closeFile(open);
}

TEST(FileSystemPaths, TextHelpers)
{
    // The extension begins at the first dot after the last slash: ship.lod1.mdl gives lod1.mdl,
    // and a dot in a folder name is ignored. makeFilePath with true strips separators, dots and
    // characters such as ? and * from the name, so Bad/Na.me becomes BadName; with false the dot
    // stays. prependDirectory adds no folder that is already there, and makeRelative leaves a path
    // outside the folder as it is; both compare ignoring case.
    struct Case {
        String result;
        const char* expected;
    } cases[] = {
        {FileSystem::getExtension("Models/ship.lod1.mdl"), "lod1.mdl"},
        {FileSystem::getExtension("Models/ship"), ""},
        {FileSystem::getExtension("Mod.els/ship"), ""},
        {FileSystem::addTrailingSlash(""), "/"},
        {FileSystem::addTrailingSlash("a/"), "a/"},
        {FileSystem::removeTrailingSlash("a/b/"), "a/b"},
        {FileSystem::normalizeDirectory("a\\b"), "a/b/"},
        {FileSystem::normalizeDirectory(""), ""},
        {FileSystem::ensureExtension("txt", "Names/a.TXT"), "Names/a.TXT"},
        {FileSystem::ensureExtension("txt", "Names/a.dat"), "Names/a.dat.txt"},
        {FileSystem::removeExtension("a.b/c.d.e"), "a.b/c"},
        {FileSystem::removeExtension("a.b/c"), "a.b/c"},
        {FileSystem::replaceExtension("png", "shots/a.tga"), "shots/a.png"},
        {FileSystem::makeFilePath("Chars", "Bad/Na.me?<>:|*\"\\", "chr", true), "Chars/BadName.chr"},
        {FileSystem::makeFilePath("Chars/", "a.b", "chr", false), "Chars/a.b.chr"},
        {FileSystem::stripDirectory("a\\b/c.txt"), "c.txt"},
        {FileSystem::getDirectoryPart("a\\b/c.txt"), "a/b"},
        {FileSystem::getDirectoryPart("c.txt"), ""},
        {FileSystem::prependDirectory("Names", "x.txt"), "Names/x.txt"},
        {FileSystem::prependDirectory("Names", "names\\x.txt"), "names/x.txt"},
        {FileSystem::makeRelative("/data/", "/DATA/a/b.txt"), "a/b.txt"},
        {FileSystem::makeRelative("/data", "/other/b.txt"), "/other/b.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected);
    // Here the whole end must match, so sdr.bak is not sdr.
    EXPECT_TRUE(FileSystem::hasExtension("a/b.SDR", "sdr"));
    EXPECT_FALSE(FileSystem::hasExtension("a/b.sdr.bak", "sdr"));
}

TEST(FileSystemPaths, MakeDirectoryAndRawFiles)
{
    char pattern[] = "/tmp/vwfsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    EXPECT_FALSE(makeDirectory("", true));
    // With false, missing parents are not made, and the call fails.
    EXPECT_FALSE(makeDirectory(root + "/a/b/c", false));
    EXPECT_TRUE(makeDirectory(root + "/a/b/c/", true));
    EXPECT_TRUE(onDisk(root + "/a/b/c"));
    // Succeeds because a and b already exist; no folder A is added.
    EXPECT_TRUE(makeDirectory(root + "/A/B", true)); // exists, spelt differently
    EXPECT_FALSE(onDisk(root + "/A"));

    writeFile(root + "/a/Raw.bin", "raw");
    unsigned char* buffer = nullptr;
    int length = 0;
    ASSERT_TRUE(readRawFile(root + "/A/raw.BIN", buffer, length));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "raw");
    delete[] buffer;
    EXPECT_FALSE(readRawFile(root + "/a/none.bin", buffer, length));
    EXPECT_EQ(buffer, nullptr);
    FILE* file = openFileHandle(root + "/a/raw.bin", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(getFileLength(file), 3);
    EXPECT_TRUE(closeFileHandle(file));
    EXPECT_EQ(openFileHandle(root + "/a", "rb"), nullptr); // a folder is no file
    EXPECT_TRUE(renameFileHandle(root + "/a/raw.bin", root + "/a/moved.bin"));
    // The name is matched ignoring case here too, so MOVED.bin removes moved.bin.
    EXPECT_TRUE(removeFile(root + "/a/MOVED.bin"));
    EXPECT_FALSE(onDisk(root + "/a/moved.bin"));
    std::string command = "rm -rf '" + root + "'";
    // This test has no fixture to remove its folder, so it does that itself.
    ASSERT_EQ(system(command.c_str()), 0);
}

} // namespace
