// The folders of a run: the entry works them out from the environment, the
// POSIX file system takes them as given.
#include "platform/posix/PosixFileSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/EnvironmentScope.h"
#include "app/engine/Environment.h"

namespace {

// False both for a path that does not exist and for one that is not a folder, so a plain file of
// the same name does not pass.
bool isFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// readlink writes no terminating zero, so one byte of the buffer is kept free for it. On failure
// the length is negative and the path becomes empty. Otherwise the part from the last slash on is
// cut off: "/build/tests" gives "/build".
std::string executableFolder()
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    buffer[length > 0 ? length : 0] = '\0';
    std::string path = buffer;
    return path.substr(0, path.rfind('/'));
}

TEST(PosixFileSystem, EntryWorksOutTheFoldersFromTheEnvironment)
{
    // mkdtemp writes the real name over the six X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vwpfsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string data = root + "/install/data";
    const std::string home = root + "/home";

    // The rows show the order of precedence. VOIDWAKE_USER wins over XDG_DATA_HOME, an absolute
    // XDG_DATA_HOME wins over HOME, and without VOIDWAKE_DATA the assets are looked for beside the
    // executable. The first row also gives the data folder a trailing slash, which must not appear
    // in the result.
    struct Case {
        const char* label;
        const char* data;    // VOIDWAKE_DATA, null: unset
        const char* user;    // VOIDWAKE_USER
        const char* xdg;     // XDG_DATA_HOME
        std::string assets;  // expected kind 0
        std::string userDir; // expected kind 4
    } cases[] = {
        {"both overridden", "/install/data/", "/u/new", "/xdg", data, root + "/u/new"},
        {"XDG data home", "/install/data", nullptr, "/xdg", data, root + "/xdg/voidwake"},
        {"relative XDG is ignored", "/install/data", nullptr, "relative/xdg", data,
         home + "/.local/share/voidwake"},
        {"home fallback", "/install/data", nullptr, nullptr, data, home + "/.local/share/voidwake"},
        {"beside the executable", nullptr, "/u/other", nullptr, executableFolder() + "/data",
         root + "/u/other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EnvironmentScope environment;
        // Relative test values are made absolute under the temporary root,
        // except the relative XDG value, which must stay relative.
        auto under = [&](const char* value) -> std::string {
            return value[0] == '/' ? root + value : std::string(value);
        };
        // The values are kept in named strings because the calls below take pointers into them.
        // The empty string for an unset variable is never passed on; null goes instead.
        std::string dataValue = c.data ? under(c.data) : "";
        std::string userValue = c.user ? under(c.user) : "";
        std::string xdgValue = c.xdg ? under(c.xdg) : "";
        environment.set("VOIDWAKE_DATA", c.data ? dataValue.c_str() : nullptr);
        environment.set("VOIDWAKE_USER", c.user ? userValue.c_str() : nullptr);
        environment.set("XDG_DATA_HOME", c.xdg ? xdgValue.c_str() : nullptr);
        // Always below the temporary root, so the fallback rows create their folders there and not
        // in the home of whoever runs the tests.
        environment.set("HOME", home.c_str());

        setFileSystem(new PosixFileSystem(foldersFromEnvironment()));
        ASSERT_NE(gFileSystem, nullptr);
        FileSystem& fs = *gFileSystem;
        // Drops the last part of the asset path: root + "/install/data" gives root + "/install",
        // from which the application and expansion folders follow.
        std::string base = c.assets.substr(0, c.assets.rfind('/'));
        EXPECT_EQ(fs.getDirectory(DirAsset), c.assets);
        EXPECT_EQ(fs.getDirectory(DirApplication), base);
        EXPECT_EQ(fs.getDirectory(DirExpansion), base + "/Expansions/Exp1/Assets");
        EXPECT_EQ(fs.getDirectory(DirReadOnlyUser), c.assets);
        EXPECT_EQ(fs.getDirectory(DirWritableUser), c.userDir);
        EXPECT_EQ(fs.getDirectory(42), c.userDir); // unknown kinds mean the user folder
        // Built textures are cached with the player's files.
        EXPECT_EQ(fs.getDirectory(DirAssetWritable), c.userDir + "/TextureCache");
        // The player's own assets too, in a folder of their own.
        EXPECT_EQ(fs.getDirectory(DirAssetUserWritable), c.userDir + "/assets");
        EXPECT_TRUE(isFolder(c.userDir)); // created when missing
        EXPECT_TRUE(isFolder(c.userDir + "/assets"));
        // Each row installs a file system of its own, so the old one is ended here, and the global
        // pointer must be null afterwards.
        destroyFileSystem();
        EXPECT_EQ(gFileSystem, nullptr);
    }
    // The assertion on mkdtemp has already ended the test if no folder was made, so root names the
    // folder created above.
    std::string command = "rm -rf '" + root + "'";
    ASSERT_EQ(system(command.c_str()), 0);
}

TEST(PosixFileSystem, TakesItsFoldersAsGivenAndReadsNoEnvironment)
{
    char pattern[] = "/tmp/vwpfsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    EnvironmentScope environment;
    // Decoys: if the file system looked at the environment itself, these paths would turn up in
    // the results below.
    environment.set("VOIDWAKE_DATA", "/elsewhere/data");
    environment.set("VOIDWAKE_USER", "/elsewhere/user");

    FolderSet folders;
    folders.assets = root + "/a";
    folders.application = root;
    folders.expansion = root + "/x";
    // Two levels are missing here, so creating the user folder must create its parent as well.
    folders.user = root + "/new/user";
    // Not a folder below the user folder, unlike the layout the entry works out. A file system
    // that derived the path by itself would give a different answer.
    folders.textureCache = root + "/cache";
    setFileSystem(new PosixFileSystem(folders));
    EXPECT_EQ(gFileSystem->getDirectory(DirAssetWritable), folders.textureCache);
    EXPECT_EQ(gFileSystem->getDirectory(DirAsset), folders.assets);
    EXPECT_EQ(gFileSystem->getDirectory(DirReadOnlyUser), folders.assets);
    EXPECT_EQ(gFileSystem->getDirectory(DirApplication), folders.application);
    EXPECT_EQ(gFileSystem->getDirectory(DirWritableUser), folders.user);
    EXPECT_TRUE(isFolder(folders.user)); // created when missing
    destroyFileSystem();

    // Without folders nothing is set and nothing is created.
    setFileSystem(new PosixFileSystem);
    // A default folder set leaves the paths empty, and asking for them returns the empty string.
    EXPECT_EQ(gFileSystem->getDirectory(DirAsset), "");
    EXPECT_EQ(gFileSystem->getDirectory(DirWritableUser), "");
    EXPECT_EQ(gFileSystem->getDirectory(DirAssetWritable), "");
    destroyFileSystem();

    std::string command = "rm -rf '" + root + "'";
    ASSERT_EQ(system(command.c_str()), 0);
}

} // namespace
