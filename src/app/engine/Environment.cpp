/*
 * Turns environment variables into the folders and switches of a run. Each folder is chosen by
 * falling through a list of sources, then made absolute, so the result depends on the working
 * directory at the time of the call.
 */
#include "app/engine/Environment.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

String environment(const char* name)
{
    // Unset and empty variables both come back as an empty string, so callers need only test
    // empty().
    const char* value = std::getenv(name);
    return value ? String(value) : String();
}

String absolute(const String& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return getCurrentDirectory() + "/" + path;
}

String executableFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the one added below; a longer
    // path is cut off without an error.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return getCurrentDirectory();
    buffer[length] = '\0';
    return FileSystem::getDirectoryPart(String(buffer));
}

String homeFolder()
{
    String home = environment("HOME");
    if (!home.empty())
        return home;
    // The password database is asked only when HOME is unset or empty.
    if (const struct passwd* user = getpwuid(getuid()))
        if (user->pw_dir)
            return String(user->pw_dir);
    return String();
}

String cleanFolder(const String& path)
{
    // Slashes are fixed first because absolute() recognises only a leading '/'.
    return FileSystem::removeTrailingSlash(absolute(FileSystem::fixSlashes(path)));
}

} // namespace

FolderSet foldersFromEnvironment()
{
    String assets = environment("VOIDWAKE_DATA");
    if (assets.empty())
        assets = executableFolder() + "/data";
    assets = cleanFolder(assets);

    String user = environment("VOIDWAKE_USER");
    if (user.empty()) {
        const String dataHome = environment("XDG_DATA_HOME");
        const String home = homeFolder();
        if (!dataHome.empty() && dataHome[0] == '/')
            user = dataHome + "/voidwake";
        else if (!home.empty())
            user = home + "/.local/share/voidwake";
        else
            user = assets;
    }
    FolderSet set = FolderSet::forAssets(assets, cleanFolder(user));
    // Built texture files and the player's own assets live with the
    // player's files, never in the data.
    set.textureCache = set.user + "/TextureCache";
    return set;
}

bool displayNamedInEnvironment()
{
    const String x11 = environment("DISPLAY");
    const String wayland = environment("WAYLAND_DISPLAY");
    return !x11.empty() || !wayland.empty();
}

bool loopbackOnlyFromEnvironment()
{
    return environment("VOIDWAKE_LOOPBACK") == "1";
}

String traceFileFromEnvironment()
{
    const String file = environment("VOIDWAKE_TRACE");
    // An empty name stays empty, since absolute() would also leave it so; a relative one is tied
    // to the current directory.
    return file.empty() ? file : absolute(file);
}
