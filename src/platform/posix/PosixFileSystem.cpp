#include "platform/posix/PosixFileSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/LogSystem.h"

namespace {

bool holdsNoCase(const std::vector<String>& list, const String& name)
{
    for (const String& entry : list)
        if (entry.size() == name.size() && strcasecmp(entry.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

String environment(const char* name)
{
    const char* value = getenv(name);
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
    if (const struct passwd* user = getpwuid(getuid()))
        if (user->pw_dir)
            return String(user->pw_dir);
    return String();
}

// The entries of a folder other than "." and "..", in name order so that
// listings do not depend on the directory's order. Entries are matched by
// name only: a folder named like a file is listed like one.
std::vector<String> readFolder(const String& path, bool foldersOnly)
{
    std::vector<String> names;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return names;
    while (struct dirent* entry = readdir(dir)) {
        String name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (foldersOnly) {
            struct stat st;
            if (stat((path + "/" + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
                continue;
        }
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

void PosixFileSystem::setupFolders(const String& /*assetFolderName*/)
{
    // The shipped data lives in "data", whatever the asset folder is called
    // elsewhere.
    String assets = environment("VOIDWAKE_DATA");
    if (assets.empty())
        assets = executableFolder() + "/data";
    assets = removeTrailingSlash(absolute(fixSlashes(assets)));
    String base = getDirectoryPart(assets);
    if (base.empty())
        base = "/";

    setDirectory(DirApplication, base);
    setDirectory(DirAsset, assets);
    setDirectory(DirReadOnlyUser, assets);

    String user = environment("VOIDWAKE_USER");
    if (user.empty()) {
        String dataHome = environment("XDG_DATA_HOME");
        // The XDG rules ignore a relative value.
        if (!dataHome.empty() && dataHome[0] == '/')
            user = dataHome + "/voidwake";
        else if (!homeFolder().empty())
            user = homeFolder() + "/.local/share/voidwake";
        else
            user = assets;
    }
    user = removeTrailingSlash(absolute(fixSlashes(user)));
    setDirectory(DirWritableUser, user);
    struct stat st;
    if (stat(resolvePath(user).c_str(), &st) != 0 && !makeDirectory(user, true))
        logWarning(formatString("Could not create the user folder %s\n", user.c_str()));
}

void PosixFileSystem::listDirectories(const String& folder, std::vector<String>& out, int kind,
                                      bool withoutExpansion)
{
    if (!checkRelativeName(folder) || getDirectory(kind).empty())
        return;
    if (kind == DirAsset && !withoutExpansion && !getDirectory(DirExpansion).empty())
        listDirectories(folder, out, DirExpansion, true);

    for (const String& name : readFolder(realFolder(kind, folder), true))
        if (!holdsNoCase(out, name))
            out.push_back(name);

    listArchiveDirectories(translatePath(getFullPath(fixSlashes(folder), kind)), out);
}

void PosixFileSystem::findFiles(const String& folder, const String& extension, std::vector<String>& out,
                                int kind, bool recurse, bool withFolder, bool relative, bool withoutExpansion)
{
    if (!checkRelativeName(folder) || getDirectory(kind).empty())
        return;
    String subfolder = removeTrailingSlash(fixSlashes(folder));

    // The expansion's files come first. Its subfolders are visited by this
    // call's own recursion (the listing of kind 0 includes them), so the
    // nested call does not recurse: each file is listed once per folder.
    if (kind == DirAsset && !withoutExpansion && !getDirectory(DirExpansion).empty())
        findFiles(subfolder, extension, out, DirExpansion, false, withFolder, false, false);

    for (const String& name : readFolder(realFolder(kind, subfolder), false)) {
        if (!hasExtension(name, extension))
            continue;
        out.push_back(withFolder && !subfolder.empty() ? String(subfolder + "/" + name) : name);
    }

    int archiveKind = kind == DirAsset || kind == DirReadOnlyUser ? kind : DirWritableUser;
    String archiveBase = translatePath(getDirectory(archiveKind));
    String prefix = subfolder.empty() ? archiveBase : translatePath(getFullPath(subfolder, archiveKind));
    // A member is listed only when no file of that name is listed yet; with
    // folders its full virtual path is compared in the real files' form.
    std::vector<String> members;
    listArchiveFiles(prefix, extension, members, withFolder);
    for (const String& member : members) {
        String asListed = withFolder ? makeRelative(archiveBase, member) : member;
        if (!holdsNoCase(out, member) && !holdsNoCase(out, asListed))
            out.push_back(member);
    }

    if (recurse) {
        std::vector<String> subfolders;
        listDirectories(subfolder, subfolders, kind, false);
        std::vector<String> visited;
        for (const String& entry : subfolders) {
            String sub = removeTrailingSlash(entry);
            if (sub.empty() || holdsNoCase(visited, sub))
                continue;
            visited.push_back(sub);
            findFiles(subfolder.empty() ? sub : subfolder + "/" + sub, extension, out, kind, true, withFolder,
                      false, false);
        }
    }

    // Archive members listed with their folder carry the full virtual path;
    // relative names make them match the real files' form.
    if (relative)
        for (String& entry : out)
            entry = makeRelative(archiveBase, entry);
}
