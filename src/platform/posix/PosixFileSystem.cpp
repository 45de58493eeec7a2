#include "platform/posix/PosixFileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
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

// The extension asked for, or a name of more dots that ends in it
// ("Mr.Smith.chr" for "chr"), as a "*.chr" pattern finds it.
bool matchesExtension(const String& name, const String& extension)
{
    if (FileSystem::hasExtension(name, extension))
        return true;
    if (extension.empty() || name.size() <= extension.size() + 1)
        return false;
    const size_t dot = name.size() - extension.size() - 1;
    return name[dot] == '.' && strcasecmp(name.c_str() + dot + 1, extension.c_str()) == 0;
}

} // namespace

FolderSet FolderSet::forAssets(const String& assets, const String& user)
{
    FolderSet set;
    set.assets = FileSystem::removeTrailingSlash(assets);
    set.application = FileSystem::getDirectoryPart(set.assets);
    if (set.application.empty())
        set.application = "/";
    set.expansion = set.application + "/Expansions/Exp1/Assets";
    set.user = FileSystem::removeTrailingSlash(user);
    if (!set.user.empty())
        set.userAssets = set.user + "/assets";
    return set;
}

void PosixFileSystem::setupFolders(const String& /*assetFolderName*/)
{
    // The shipped data lives in "data", whatever the asset folder is called
    // elsewhere.
    setDirectory(DirApplication, folders.application);
    setDirectory(DirAsset, folders.assets);
    setDirectory(DirReadOnlyUser, folders.assets);
    setDirectory(DirExpansion, folders.expansion);
    setDirectory(DirWritableUser, folders.user);
    if (!folders.textureCache.empty())
        setDirectory(DirAssetWritable, folders.textureCache);
    if (!folders.userAssets.empty())
        setDirectory(DirAssetUserWritable, folders.userAssets);
    struct stat st;
    if (!folders.user.empty() && stat(resolvePath(folders.user).c_str(), &st) != 0 &&
        !makeDirectory(folders.user, true))
        logWarning(formatString("Could not create the user folder %s\n", folders.user.c_str()));
    if (!folders.userAssets.empty() && stat(resolvePath(folders.userAssets).c_str(), &st) != 0 &&
        !makeDirectory(folders.userAssets, true))
        logWarning(formatString("Could not create the user asset folder %s\n", folders.userAssets.c_str()));
}

void PosixFileSystem::listDirectories(const String& folder, std::vector<String>& out, int kind,
                                      bool withoutExpansion)
{
    if (!checkRelativeName(folder) || getDirectory(kind).empty())
        return;
    if (kind == DirAsset && !withoutExpansion && !getDirectory(DirExpansion).empty())
        listDirectories(folder, out, DirExpansion, true);
    // The player's own asset folders too (areas saved by the editor).
    if (kind == DirAsset && !withoutExpansion && !getDirectory(DirAssetUserWritable).empty())
        listDirectories(folder, out, DirAssetUserWritable, true);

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
    // Then the player's own files (areas saved by the editor), each listed
    // once although it stands in for a shipped file of the same name.
    std::vector<String> ownFiles;
    if (kind == DirAsset && !withoutExpansion && !getDirectory(DirAssetUserWritable).empty()) {
        findFiles(subfolder, extension, ownFiles, DirAssetUserWritable, false, withFolder, false, false);
        for (const String& name : ownFiles)
            if (!holdsNoCase(out, name))
                out.push_back(name);
    }

    for (const String& name : readFolder(realFolder(kind, subfolder), false)) {
        if (!matchesExtension(name, extension))
            continue;
        const String listed = withFolder && !subfolder.empty() ? String(subfolder + "/" + name) : name;
        if (!holdsNoCase(ownFiles, listed))
            out.push_back(listed);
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
