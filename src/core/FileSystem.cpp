/*
 * Reads and writes files named by a folder kind plus a relative name, taking them from disk or,
 * for asset reads, from zip archives. init() indexes the archives' members under lower-cased full
 * paths, so the folders have to be set before it. openFile() checks the name, tries the disk
 * folders, falls back to that index and returns a handle which the read, write and close calls
 * work on. Opening, reading and closing take one lock, which must allow re-entry by the same
 * thread because openNested() calls itself while holding it. Saves go through a temporary file and
 * a rename, and loadSavedFile() falls back to the copies this leaves behind.
 */
#include "core/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include <minizip/unzip.h>

#include "core/CriticalSection.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PlatformSystem.h"
#include "core/SystemPointer.h"

// ---- Archive types ----

// One member of an opened archive, with the reader state that points at it,
// so that opening it never searches the archive's directory.
class FileInZip {
  public:
    String path;   // asset folder + "/" + stored name
    String folder; // parent folder + "/"
    // Sizes and date as the archive states them. getFileSize() answers from here, so the size is a
    // claim until the data has been read.
    unz_file_info64 info{};
    // Taken while indexing through mainReader, yet valid in any reader opened on the same archive
    // file; openMember() relies on that.
    unz64_file_pos position{};
    // Back pointer, not owned. It stays valid because FileSystem keeps pointers to archives, so
    // its list can grow without moving them.
    ZipArchive* archive = nullptr;
    bool isFolder = false;
};

// One zip file found in an asset folder. A zip reader keeps one current
// member, so each thread gets its own reader; a reader lent to a handle is
// not lent again until that handle closes.
class ZipArchive {
  public:
    ~ZipArchive();
    void open(const String& archivePath, const String& assetFolder);
    void listFiles(const String& folder, const String& extension, std::vector<String>& out,
                   bool withFolder) const;
    void listDirectories(const String& folder, std::vector<String>& out) const;

    String path;
    // Opened by open() for indexing, then lent to handles opened outside the loader thread.
    unzFile mainReader = nullptr;
    // Opened on first use in openMember(), so it stays null while the loader thread reads nothing
    // from this archive.
    unzFile loaderReader = nullptr;
    // The handle now reading through mainReader, or null when the reader is free. closeFile() has
    // to clear it, or the reader would not be lent again.
    GenericFile* mainHolder = nullptr;
    GenericFile* loaderHolder = nullptr;
    // The number the archive states. memberList can be shorter, since implausible members are
    // skipped and a failed step ends the indexing.
    int entryCount = 0;
    std::vector<FileInZip*> memberList;                  // archive order, owned
    std::unordered_map<std::string, FileInZip*> members; // lower-cased path -> member
};

// An open file, backed either by a disk stream in file or by an archive member with its reader,
// not by both. Methods test file first and then reader or member. openNested() creates it and
// closeFile() deletes it, so a handle must not be used after closing.
class GenericFile {
  public:
    FILE* file = nullptr;
    FileInZip* member = nullptr;
    unzFile reader = nullptr;
    // True when the reader was opened for this handle alone and must be closed with it; false when
    // it is on loan from the archive, which closes it itself.
    bool ownsReader = false;
    // The name as the caller gave it, neither resolved nor translated; used for log messages.
    String name;
};

namespace {

// Holds the file system's lock for one scope. Tolerates a missing lock
// (platform not built yet in a test).
class LockScope {
  public:
    explicit LockScope(CriticalSection* lock) : lock(lock)
    {
        if (lock)
            lock->enter();
    }
    ~LockScope()
    {
        if (lock)
            lock->leave();
    }
    // A copy would leave the lock a second time when it goes out of scope.
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

  private:
    CriticalSection* lock;
};

// Changes ASCII letters alone, so the result does not depend on the locale and the bytes of UTF-8
// characters stay as they are. Index keys and lookups must both go through it to match.
String lowered(const String& text)
{
    String result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

bool equalsNoCase(const String& a, const String& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool startsWithNoCase(const String& text, const String& prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

bool containsNoCase(const std::vector<String>& list, const String& name)
{
    for (const String& entry : list)
        if (equalsNoCase(entry, name))
            return true;
    return false;
}

// Uses lstat, so a link whose target is gone still counts as an entry and keeps its spelling in
// resolvePath().
bool entryExists(const String& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Uses stat, which follows links, so a link to a folder counts as a folder.
bool isDirectory(const String& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty folder gives the bare name, since adding a slash would turn a relative path into one
// from the root. The root itself gets no second slash: "/" and "a" give "/a".
String joinPath(const String& folder, const String& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// Keeps the conventions of struct tm: years count from 1900 and months from 0. getFileTime()
// shifts archive dates to match, so both sources can be compared.
void fillTime(const struct tm& local, FileTime& time)
{
    time.year = local.tm_year;
    time.month = local.tm_mon;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
}

// Kinds whose files renameFile and deleteFile may touch.
bool isWritableUserKind(int kind)
{
    switch (kind) {
    case DirAsset:
    case DirAssetWritable:
    case DirAssetUserWritable:
    case DirReadOnlyUser:
    case DirApplication:
    case DirArchives:
    case DirSpare:
    case DirExpansion:
        return false;
    // A kind not listed above, including one added later, counts as writable and shares the
    // writable user folder through folderSlot(). A new read-only kind must therefore be added to
    // both switches.
    default:
        return true;
    }
}

// Kinds without a slot of their own share the writable user folder, so setting the folder of such
// a kind changes it for all that share the slot.
int folderSlot(int kind)
{
    switch (kind) {
    case DirAsset:
    case DirAssetWritable:
    case DirAssetUserWritable:
    case DirReadOnlyUser:
    case DirWritableUser:
    case DirApplication:
    case DirArchives:
    case DirSpare:
    case DirExpansion:
        return kind;
    default:
        return DirWritableUser;
    }
}

// Without a platform system each thread counts as a non-loader thread and uses the main reader.
bool isLoaderThread()
{
    return gPlatformSystem && gPlatformSystem->isLoaderThread();
}

// Deflate cannot expand data more than about 1032 times; a stored member
// is as long as its data. A member claiming more than that of the archive
// lies about its size, and the claim would size an allocation.
constexpr uint64_t maxInflateRatio = 1032;

bool isPlausibleMemberSize(const unz_file_info64& info, uint64_t archiveSize)
{
    // Checked first, so that the product below works on a number bounded by the real archive size
    // and not on an arbitrary claim.
    if (info.compressed_size > archiveSize)
        return false;
    if (info.uncompressed_size > static_cast<uint64_t>(INT_MAX))
        return false; // sizes are ints from here on
    // The added ratio leaves room for very small members: 10 compressed bytes may claim up to 10 *
    // 1032 + 1032 = 11352 bytes.
    return info.uncompressed_size <= info.compressed_size * maxInflateRatio + maxInflateRatio;
}

// A file that cannot be examined counts as 0 bytes, which makes isPlausibleMemberSize() turn down
// each member with compressed data.
uint64_t sizeOnDisk(const String& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
}

} // namespace

// ---- ZipArchive ----

ZipArchive::~ZipArchive()
{
    for (FileInZip* member : memberList)
        delete member;
    if (mainReader)
        unzClose(mainReader);
    if (loaderReader)
        unzClose(loaderReader);
}

// Indexes the archive in one pass over its directory. On failure the object stays usable but has
// no members, or just those read up to then, so lookups in it simply find nothing.
void ZipArchive::open(const String& archivePath, const String& assetFolder)
{
    path = archivePath;
    mainReader = unzOpen64(path.c_str());
    if (!mainReader)
        return;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(mainReader, &global) != UNZ_OK)
        return;
    entryCount = static_cast<int>(global.number_entry);
    const uint64_t archiveSize = sizeOnDisk(path);
    if (unzGoToFirstFile(mainReader) != UNZ_OK)
        return;
    // The first entry is already current, so stepping starts with the second. The step sits at the
    // top of the loop so that the continue for a skipped member still moves on.
    for (int i = 0; i < entryCount; ++i) {
        if (i > 0 && unzGoToNextFile(mainReader) != UNZ_OK)
            break;
        unz_file_info64 info{};
        char storedName[513] = {};
        if (unzGetCurrentFileInfo64(mainReader, &info, storedName, 512, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // minizip ends the name with a zero only when it is shorter than the buffer. A 600-byte
        // name is cut to 512 bytes and ended at index 512, the spare last element.
        storedName[std::min<uLong>(info.size_filename, 512)] = '\0';
        if (!isPlausibleMemberSize(info, archiveSize)) {
            logWarning(formatString("Archive %s: member %s claims %llu bytes, more than the archive holds; "
                                    "skipped\n",
                                    path.c_str(), storedName,
                                    static_cast<unsigned long long>(info.uncompressed_size)));
            continue;
        }

        FileInZip* member = new FileInZip;
        member->info = info;
        member->archive = this;
        unzGetFilePos64(mainReader, &member->position);
        // Must be spelt like the full path of an asset name, apart from case, because
        // findArchiveMember() looks members up by that whole path.
        member->path = assetFolder + "/" + FileSystem::fixSlashes(storedName);
        // Stored folder names end in a slash, and the extension is searched after the last slash,
        // so "maps/" and "v1.2/" both have none.
        member->isFolder = FileSystem::getExtension(member->path).empty() && info.compressed_size == 0;
        // The trailing slash goes first, or a folder would become its own parent: "Assets/maps/"
        // is cut to "Assets/maps", whose folder is "Assets/".
        member->folder = FileSystem::getDirectoryPart(FileSystem::removeTrailingSlash(member->path)) + "/";
        memberList.push_back(member);
        // The first entry of a name wins inside one archive.
        members.emplace(lowered(member->path), member);
    }
}

void ZipArchive::listFiles(const String& folder, const String& extension, std::vector<String>& out,
                           bool withFolder) const
{
    // Member folders are stored with a trailing slash, so the folder asked for needs one too. The
    // comparison covers the whole folder, which leaves members of deeper folders out.
    String wanted = FileSystem::addTrailingSlash(folder);
    for (const FileInZip* member : memberList) {
        if (member->isFolder || !equalsNoCase(member->folder, wanted))
            continue;
        if (!FileSystem::hasExtension(member->path, extension))
            continue;
        String name = withFolder ? member->path : FileSystem::stripDirectory(member->path);
        // out may already hold names from archives searched earlier. A name differing just in case
        // is the same file here, so the first spelling found stays.
        if (!containsNoCase(out, name))
            out.push_back(name);
    }
}

void ZipArchive::listDirectories(const String& folder, std::vector<String>& out) const
{
    // Archives written without folder entries still name their folders in
    // their members' paths, so every member contributes the folder below the
    // one asked for.
    String wanted = FileSystem::addTrailingSlash(folder);
    for (const FileInZip* member : memberList) {
        String parent = member->isFolder ? FileSystem::addTrailingSlash(member->path) : member->folder;
        // The length test drops the folder itself, which has nothing below the prefix to name.
        if (parent.size() <= wanted.size() || !startsWithNoCase(parent, wanted))
            continue;
        // With "Assets/" wanted and a member in "Assets/maps/e1/", the rest is "maps/e1/" and the
        // name "maps"; deeper levels are cut off.
        String rest = parent.substr(wanted.size());
        String name = rest.substr(0, rest.find('/'));
        if (name.empty())
            continue;
        // The list may hold the name from another source with or without its slash, so both forms
        // are checked before adding.
        if (!containsNoCase(out, name) && !containsNoCase(out, name + "/"))
            out.push_back(name + "/");
    }
}

// ---- FileSystem: life cycle ----

FileSystem::FileSystem() : lock(CriticalSection::create()) {}

FileSystem::~FileSystem()
{
    // Handles still open are closed so that buffered writes reach the disk.
    for (GenericFile* file : openFiles) {
        if (file->file)
            fclose(file->file);
        else if (file->reader) {
            unzCloseCurrentFile(file->reader);
            if (file->ownsReader)
                unzClose(file->reader);
        }
        delete file;
    }
    openFiles.clear();
    // Archives go after the handles, because a handle may still be reading through a reader that
    // the archive's destructor closes.
    for (ZipArchive* archive : archives)
        delete archive;
    archives.clear();
    delete lock;
}

// Appends the zip files of one folder kind to the search list, last name first. Names are ordered
// without regard to case and then reversed, so "pak0.zip" and "Pak1.zip" are searched as Pak1,
// pak0.
void FileSystem::addArchivesOf(int kind, bool withoutExpansion)
{
    // Without a folder the paths built below would start at the root.
    if (getDirectory(kind).empty())
        return;
    std::vector<String> names;
    findFiles("", "zip", names, kind, false, false, true, withoutExpansion);
    std::vector<String> paths;
    for (const String& name : names)
        paths.push_back(getFullPath(name, kind));
    std::sort(paths.begin(), paths.end(),
              [](const String& a, const String& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    std::reverse(paths.begin(), paths.end());
    for (const String& archivePath : paths) {
        ZipArchive* archive = new ZipArchive;
        // Added before it is opened, so the list owns it even if opening fails.
        archives.push_back(archive);
        // Members appear below the asset folder whichever folder the archive lies in, which is
        // what lets all archives override one another by path.
        archive->open(archivePath, getDirectory(DirAsset));
    }
}

// Builds the order in which findArchiveMember() searches, where the first match wins. Each call
// appends to the list, so a second one would index the same archives again.
void FileSystem::init()
{
    LockScope hold(lock);
    // Later-named archives come first, so they override earlier ones; the
    // expansion's archives come before the base game's.
    addArchivesOf(DirExpansion, false);
    addArchivesOf(DirAsset, true);
    addArchivesOf(DirArchives, false);
}

void FileSystem::logDirectories()
{
    logDeveloper(formatString("Asset dir - %s\n", getDirectory(0).c_str()));
    logDeveloper(formatString("Asset writable dir - %s\n", getDirectory(1).c_str()));
    logDeveloper(formatString("Asset user writable dir - %s\n", getDirectory(2).c_str()));
    logDeveloper(formatString("Readonly user dir - %s\n", getDirectory(3).c_str()));
    logDeveloper(formatString("Writable user dir - %s\n", getDirectory(4).c_str()));
}

void FileSystem::printStats()
{
    // Loader and stream threads may still open and close files.
    LockScope hold(lock);
    logDeveloper("\nFile System Stats\n");
    logDeveloper("-----------------\n");
    logDeveloper(formatString("Total Files opened   : %d\n", filesOpened));
    logDeveloper(formatString("Real Files opened    : %d\n", realFilesOpened));
    logDeveloper(formatString("Virtual Files opened : %d\n", archiveFilesOpened));
    logDeveloper(formatString("Bytes read    : %d\n", bytesRead));
    logDeveloper(formatString("Bytes written : %d\n", bytesWritten));
    if (openFiles.empty())
        logDeveloper("No files are open\n");
    else
        for (const GenericFile* file : openFiles)
            logDeveloper(formatString("File %s still open\n", file->name.c_str()));
    logDeveloper("-----------------\n");
}

void setFileSystem(FileSystem* fileSystem)
{
    replaceSystem(gFileSystem, fileSystem);
    if (!fileSystem)
        return;
    // The backend carries every folder, the expansion's included.
    fileSystem->setupFolders("Assets");
}

void destroyFileSystem()
{
    destroySystem(gFileSystem);
}

// ---- Folders and the path hook ----

const String& FileSystem::getDirectory(int kind) const
{
    return folders[folderSlot(kind)];
}

// Stores folders with forward slashes and without trailing ones, since getFullPath() puts in the
// separator: "data\maps\" becomes "data/maps". A lone "/" is kept, or the root would turn into an
// unset folder.
void FileSystem::setDirectory(int kind, const String& folder)
{
    String value = fixSlashes(folder);
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    folders[folderSlot(kind)] = value;
}

// Joins without any check. An empty folder would give a path that begins with the separator, which
// is why callers such as openNested() and getFileStamp() test the folder first.
String FileSystem::getFullPath(const String& name, int kind) const
{
    return getDirectory(kind) + separator + name;
}

void FileSystem::setPathTranslator(PathTranslator translator)
{
    LockScope hold(lock);
    pathTranslator = std::move(translator);
}

// Works on the joined path before its spelling is resolved. The result is also the key for archive
// lookups, so a translator that redirects an asset path decides which member is found as well.
String FileSystem::translatePath(const String& fullPath) const
{
    return pathTranslator ? pathTranslator(fullPath) : fullPath;
}

String FileSystem::realFolder(int kind, const String& folder) const
{
    String path = getDirectory(kind);
    if (!folder.empty())
        path += separator + fixSlashes(folder);
    return resolvePath(translatePath(path));
}

// Refuses absolute names and names with a ".." component. Backslashes are turned first, so "..\x"
// is caught too. Whole components are compared: "maps/../x" is refused while "maps/a..b" passes.
// An empty name passes, so callers that need one must test for it themselves.
bool FileSystem::checkRelativeName(const String& name)
{
    String path = fixSlashes(name);
    bool refused = !path.empty() && path[0] == '/';
    size_t start = 0;
    // The bound includes path.size() so that an empty last component, as in "maps/", is visited
    // like any other before the loop ends.
    while (!refused && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == String::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            refused = true;
        start = end + 1;
    }
    if (refused)
        logWarning(formatString("Refused file name outside its folder: %s\n", name.c_str()));
    return !refused;
}

// Finds a path on disk without regard to case, one component at a time. With "/data/maps/e1.bsp"
// on disk, "/data/MAPS/E1.bsp" keeps "/data", then takes "maps" and "e1.bsp" from the folder
// listings. An exact match is returned at once and so wins over other spellings. Parts that do not
// exist keep their given spelling, which makes the result usable for creating a file.
String FileSystem::resolvePath(const String& fullPath)
{
    if (fullPath.empty() || entryExists(fullPath))
        return fullPath;

    bool absolute = fullPath[0] == '/';
    bool trailingSlash = fullPath.size() > 1 && fullPath.back() == '/';
    String current = absolute ? "/" : "";
    bool missing = false; // once a folder is missing, the rest keeps its spelling
    size_t start = absolute ? 1 : 0;
    while (start < fullPath.size()) {
        size_t end = fullPath.find('/', start);
        if (end == String::npos)
            end = fullPath.size();
        String component = fullPath.substr(start, end - start);
        // Advanced before any of the continues below, so that each of them moves on to the next
        // component.
        start = end + 1;
        if (component.empty())
            continue;
        String candidate = joinPath(current, component);
        if (missing || component == "." || component == ".." || entryExists(candidate)) {
            current = candidate;
            continue;
        }
        // Several spellings may exist; the first in byte order is taken so
        // the choice does not depend on the directory's order.
        String best;
        // A relative path starts with an empty current, which stands for the working folder. A
        // folder that cannot be opened is treated like one without a match.
        if (DIR* dir = opendir(current.empty() ? "." : current.c_str())) {
            while (struct dirent* entry = readdir(dir)) {
                if (strcasecmp(entry->d_name, component.c_str()) != 0)
                    continue;
                if (best.empty() || strcmp(entry->d_name, best.c_str()) < 0)
                    best = entry->d_name;
            }
            closedir(dir);
        }
        if (best.empty()) {
            missing = true;
            current = candidate;
        } else {
            current = joinPath(current, best);
        }
    }
    // Splitting into components loses the final slash, so it is put back for callers that passed a
    // folder.
    if (trailingSlash && !current.empty() && current.back() != '/')
        current += "/";
    return current;
}

// ---- Opening ----

GenericFile* FileSystem::openFileForRead(const String& name, int kind, bool ownReader)
{
    return openFile(name, FileModeRead, false, kind, ownReader);
}

GenericFile* FileSystem::openFileForWrite(const String& name, int kind)
{
    return openFile(name, FileModeWrite, false, kind, false);
}

GenericFile* FileSystem::openTextFileForWrite(const String& name, int kind)
{
    return openFile(name, FileModeWrite, true, kind, false);
}

GenericFile* FileSystem::openTextFileForAppend(const String& name, int kind)
{
    return openFile(name, FileModeAppend, true, kind, false);
}

// The name is checked once here; openNested() repeats itself for the override folders and expects
// a name that has passed.
GenericFile* FileSystem::openFile(const String& name, int mode, bool text, int kind, bool ownReader)
{
    if (!checkRelativeName(name))
        return nullptr;
    return openNested(name, mode, text, kind, ownReader);
}

GenericFile* FileSystem::openNested(const String& name, int mode, bool text, int kind, bool ownReader)
{
    LockScope hold(lock);
    // Counts attempts and not successes: an asset read adds one more for each override folder it
    // tries.
    ++filesOpened;
    // A kind without a folder must not turn the name into a path from the root.
    if (getDirectory(kind).empty())
        return nullptr;

    String relative = fixSlashes(name);
    String full = translatePath(getFullPath(relative, kind));
    // Binary modes end up as "rb", "wb" or "ab". For text the "t" is taken off again below,
    // leaving "r", "w" or "a".
    String modeText = mode == FileModeWrite ? "w" : mode == FileModeAppend ? "a" : "r";
    modeText += text ? "t" : "b";
    // glibc ignores "t"; only the binary marker is portable.
    if (text)
        modeText.pop_back();

    // Asset reads try the override folders in this order before the asset folder itself and its
    // archives. The nested calls pass other kinds, so they neither recurse further nor search the
    // archives; that happens once, at the end of the outer call.
    if (mode == FileModeRead && kind == DirAsset) {
        const int overrides[] = {DirExpansion, DirAssetUserWritable, DirAssetWritable};
        for (int other : overrides) {
            if (getDirectory(other).empty())
                continue;
            if (GenericFile* found = openNested(name, mode, text, other, ownReader))
                return found;
        }
    }

    GenericFile* handle = nullptr;
    String real = resolvePath(full);
    FILE* file = fopen(real.c_str(), modeText.c_str());
    // The folder is created just when the first attempt fails, so a write into an existing folder
    // costs no extra calls.
    if (!file && mode != FileModeRead) {
        makeDirectory(getDirectoryPart(real), true);
        file = fopen(real.c_str(), modeText.c_str());
    }
    // On Linux fopen() can open a folder for reading and fails only on the read. Without this test
    // a folder would count as an existing file and hide an archive member of the same path.
    if (file && mode == FileModeRead && isDirectory(real)) {
        fclose(file);
        file = nullptr;
    }
    if (file) {
        ++realFilesOpened;
        handle = new GenericFile;
        handle->file = file;
    } else if (mode == FileModeRead && kind == DirAsset) {
        // Looks up the unresolved path: the index ignores case, so the spelling on disk does not
        // matter. Being reached only when no disk file opened, it lets loose files override
        // archived ones.
        if (FileInZip* member = findArchiveMember(full)) {
            handle = new GenericFile;
            if (openMember(handle, member, ownReader)) {
                ++archiveFilesOpened;
            } else {
                delete handle;
                handle = nullptr;
            }
        }
    }
    if (handle) {
        handle->name = name;
        // The list lets printStats() name files left open and the destructor close them;
        // closeFile() takes the handle out again.
        openFiles.push_front(handle);
    }
    return handle;
}

bool FileSystem::openMember(GenericFile* file, FileInZip* member, bool ownReader)
{
    ZipArchive* archive = member->archive;
    unzFile reader = nullptr;
    if (!ownReader) {
        bool loader = isLoaderThread();
        // References, so that opening the reader and lending it are recorded in the archive
        // itself.
        unzFile& shared = loader ? archive->loaderReader : archive->mainReader;
        GenericFile*& holder = loader ? archive->loaderHolder : archive->mainHolder;
        // A reader has one current member: while another handle of this
        // thread reads through it, this handle gets a reader of its own
        // rather than pulling the member out from under the other.
        if (!holder) {
            if (!shared)
                shared = unzOpen64(archive->path.c_str());
            if (shared) {
                reader = shared;
                holder = file;
            }
        }
    }
    // True in three cases: the caller asked for a reader of its own, the shared one is on loan, or
    // the shared one could not be opened.
    bool ownsReader = reader == nullptr;
    if (ownsReader)
        reader = unzOpen64(archive->path.c_str());
    if (!reader)
        return false;
    if (unzGoToFilePos64(reader, &member->position) != UNZ_OK || unzOpenCurrentFile(reader) != UNZ_OK) {
        // On failure the caller deletes the handle, so the archive must not keep a pointer to it
        // as holder; the reader would then stay lent to a handle that no longer exists.
        if (ownsReader)
            unzClose(reader);
        else if (archive->mainHolder == file)
            archive->mainHolder = nullptr;
        else if (archive->loaderHolder == file)
            archive->loaderHolder = nullptr;
        return false;
    }
    file->member = member;
    file->reader = reader;
    file->ownsReader = ownsReader;
    return true;
}

// ---- Using a handle ----

bool FileSystem::closeFile(GenericFile* file)
{
    // Whatever the result, a handle that is not null is gone after this call. The result still
    // matters to writers, since buffered data may fail to reach the disk only when the stream is
    // closed.
    if (!file)
        return false;
    LockScope hold(lock);
    bool result = true;
    if (file->file) {
        result = fclose(file->file) == 0;
    } else if (file->reader) {
        // Ends the member but leaves a shared reader open, so that the next handle can use it
        // without opening the archive again.
        unzCloseCurrentFile(file->reader);
        ZipArchive* archive = file->member->archive;
        if (file->ownsReader)
            unzClose(file->reader);
        else if (archive->mainHolder == file)
            archive->mainHolder = nullptr;
        else if (archive->loaderHolder == file)
            archive->loaderHolder = nullptr;
    }
    openFiles.remove(file);
    delete file;
    return result;
}

// Measures a disk file by seeking to its end and then restores the position, so it may be called
// in the middle of reading. Null handles and streams that cannot seek give 0. For members the
// claimed size is returned, which the indexing has limited to the range of an int.
int FileSystem::getFileSize(GenericFile* file)
{
    if (!file)
        return 0;
    if (file->file) {
        long position = ftell(file->file);
        if (position < 0 || fseek(file->file, 0, SEEK_END) != 0)
            return 0;
        long size = ftell(file->file);
        fseek(file->file, position, SEEK_SET);
        return size < 0 ? 0 : static_cast<int>(size);
    }
    if (file->member)
        return static_cast<int>(file->member->info.uncompressed_size);
    return 0;
}

// Returns how many bytes were read, which is less than asked for at the end of the data. Errors
// from minizip are negative and are turned into 0, so a caller sees them as a short read and has
// to compare the count with what it expected.
int FileSystem::readFile(GenericFile* file, void* buffer, int length)
{
    if (!file || !buffer || length <= 0)
        return 0;
    LockScope hold(lock);
    int count = 0;
    if (file->file) {
        count = static_cast<int>(fread(buffer, 1, length, file->file));
    } else if (file->reader) {
        count = unzReadCurrentFile(file->reader, buffer, static_cast<unsigned>(length));
        if (count < 0)
            count = 0;
    }
    bytesRead += count;
    return count;
}

void FileSystem::flushFile(GenericFile* file)
{
    if (file && file->file)
        fflush(file->file);
}

bool FileSystem::isArchiveMember(const GenericFile* file) const
{
    return file && file->member;
}

bool FileSystem::writeBytes(GenericFile* file, const void* data, int length)
{
    if (!file || length < 0)
        return false;
    // Adds up what was asked for, before it is known whether the write succeeds.
    bytesWritten += length;
    // A handle on an archive member has no stream, so writing to it fails.
    if (!file->file)
        return false;
    // Succeeds without looking at data, which may be null when it comes from an empty vector.
    if (length == 0)
        return true;
    return fwrite(data, 1, length, file->file) == static_cast<size_t>(length);
}

bool FileSystem::writeBuffer(GenericFile* file, const std::vector<unsigned char>& bytes)
{
    return writeBytes(file, bytes.data(), static_cast<int>(bytes.size()));
}

bool FileSystem::writeString(GenericFile* file, const String& text)
{
    return writeBytes(file, text.data(), static_cast<int>(text.size()));
}

// Writes the value's bytes as they lie in memory, so the file has the byte order of the machine:
// on a little-endian one, 1 becomes 01 00 00 00. The other fixed-size writers do the same.
bool FileSystem::writeInt32(GenericFile* file, int32_t value)
{
    return writeBytes(file, &value, 4);
}
bool FileSystem::writeFloat(GenericFile* file, float value)
{
    return writeBytes(file, &value, 4);
}
bool FileSystem::writeInt16(GenericFile* file, int16_t value)
{
    return writeBytes(file, &value, 2);
}
bool FileSystem::writeInt8(GenericFile* file, int8_t value)
{
    return writeBytes(file, &value, 1);
}

// ---- Whole files ----

bool FileSystem::readWholeFile(const String& name, unsigned char*& buffer, int& length, int kind,
                               bool ownReader)
{
    LockScope hold(lock);
    // Cleared first so that a failure leaves nothing to free. On success the caller owns the
    // buffer and releases it with delete[]; an empty file succeeds with a null buffer and length
    // 0.
    buffer = nullptr;
    length = 0;
    GenericFile* file = openFileForRead(name, kind, ownReader);
    if (!file)
        return false;
    int size = getFileSize(file);
    bool complete = true;
    if (size > 0 && file->member) {
        // A member's size is only what its archive claims: the buffer grows
        // with the data rather than being sized by the claim.
        std::vector<unsigned char> bytes;
        // Must match the claimed size exactly. A member that ends early fails the whole read and
        // hands out no partial data.
        complete = appendBytes(file, size, bytes) == size;
        if (complete) {
            buffer = new unsigned char[size];
            length = size;
            memcpy(buffer, bytes.data(), bytes.size());
        }
    } else if (size > 0) {
        buffer = new unsigned char[size];
        length = size;
        // A short read would hand out uninitialised bytes: refuse it.
        if (readFile(file, buffer, size) != size) {
            delete[] buffer;
            buffer = nullptr;
            length = 0;
            complete = false;
        }
    }
    closeFile(file);
    return complete;
}

bool FileSystem::readWholeFile(const String& name, String& text, int kind)
{
    text.clear();
    unsigned char* buffer = nullptr;
    int length = 0;
    if (!readWholeFile(name, buffer, length, kind, false))
        return false;
    text.assign(reinterpret_cast<const char*>(buffer), length);
    delete[] buffer;
    return true;
}

// Appends up to size bytes behind what the container already holds and returns how many arrived.
// Steps double from 64 KiB to 16 MiB, so memory grows along with data that was really read. For
// 100 KiB the first step reads 64 KiB and the second the remaining 36 KiB. A read that falls short
// ends the loop.
template <class Bytes> int FileSystem::appendBytes(GenericFile* file, int size, Bytes& bytes)
{
    constexpr int firstStep = 64 * 1024;
    constexpr int largestStep = 16 * 1024 * 1024;
    const size_t start = bytes.size();
    int count = 0;
    for (int step = firstStep; count < size; step = std::min(step * 2, largestStep)) {
        const int wanted = std::min(step, size - count);
        bytes.resize(start + count + wanted);
        const int got = readFile(file, bytes.data() + start + count, wanted);
        count += std::max(got, 0);
        if (got < wanted)
            break;
    }
    // Cuts off the part of the last step that was not filled, so the container ends with the last
    // byte read.
    bytes.resize(start + count);
    if (count < size && file->member)
        logWarning(formatString("Archive %s: member %s ends after %d of the %d bytes it claims\n",
                                file->member->archive->path.c_str(), file->name.c_str(), count, size));
    return count;
}

int FileSystem::appendBufferFromFile(GenericFile* file, PackedData& bytes)
{
    int size = getFileSize(file);
    if (size <= 0)
        return 0;
    return appendBytes(file, size, bytes);
}

// When this returns false, bytes may already hold part of the file, and the caller has to discard
// it as loadSavedFile() does. An empty file counts as complete and adds nothing.
bool FileSystem::readFileToBuffer(const String& name, int kind, PackedData& bytes)
{
    GenericFile* file = openFileForRead(name, kind, false);
    if (!file)
        return false;
    // A file that ends short of its size is not read.
    const bool complete = appendBufferFromFile(file, bytes) == std::max(getFileSize(file), 0);
    closeFile(file);
    return complete;
}

bool FileSystem::writeTextFile(const String& name, int kind, const String& text)
{
    GenericFile* file = openTextFileForWrite(name, kind);
    if (!file)
        return false;
    bool written = writeString(file, text);
    // Closed in a statement of its own, so that a failed write does not leave the handle open, and
    // checked because the last buffered bytes are written here.
    bool closed = closeFile(file);
    return written && closed;
}

namespace {

// Tells an installed hook which stage a save has completed; without a hook it does nothing.
void passSaveStep(int step)
{
    if (FileSystem::saveStepHook)
        FileSystem::saveStepHook(step);
}

// Buffered bytes to the kernel, then the kernel's to the disk.
bool flushToDisk(FILE* file)
{
    return fflush(file) == 0 && fsync(fileno(file)) == 0;
}

// So that a rename or a new link in it survives a power cut. Some file
// systems cannot flush a folder; the save stands without it.
void flushFolder(const String& fullPath)
{
    // The folder to flush is "." for "a.dat", "/" for "/a.dat" and "/u" for "/u/a.dat".
    const size_t slash = fullPath.find_last_of('/');
    const String folder = slash == String::npos ? String(".")
                          : slash == 0          ? String("/")
                                                : fullPath.substr(0, slash);
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    fsync(handle);
    close(handle);
}

// A backup where the file system has no hard links: a flushed copy.
bool copyDurably(const String& from, const String& to)
{
    FILE* source = fopen(from.c_str(), "rb");
    if (!source)
        return false;
    FILE* target = fopen(to.c_str(), "wb");
    if (!target) {
        fclose(source);
        return false;
    }
    char block[64 * 1024];
    bool copied = true;
    // fread() returns 0 both at the end and on an error, so the loop cannot tell them apart; the
    // ferror() test after it does.
    for (size_t got; copied && (got = fread(block, 1, sizeof block, source)) > 0;)
        copied = fwrite(block, 1, got, target) == got;
    copied = copied && !ferror(source) && flushToDisk(target);
    fclose(source);
    if (fclose(target) != 0)
        copied = false;
    // A partial copy is removed so that it cannot be taken for a backup later.
    if (!copied)
        remove(to.c_str());
    return copied;
}

} // namespace

bool FileSystem::saveFileSafely(const String& name, int kind, const void* data, int length)
{
    return saveFile(name, kind, data, length, true);
}

// Skips the backup and the flush to disk that saveFileSafely() performs. The rename still replaces
// the file in one step, so a reader finds either the old content or the new. flushWrites() can
// push many such files to disk at once.
bool FileSystem::saveBuiltFile(const String& name, int kind, const std::vector<unsigned char>& bytes)
{
    return saveFile(name, kind, bytes.data(), static_cast<int>(bytes.size()), false);
}

void FileSystem::flushWrites(int kind)
{
    const String folder = getDirectory(kind);
    if (folder.empty())
        return;
    const int handle = open(resolvePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    // Flushes the whole file system that holds the folder, not just the files in it, so one call
    // covers any number of saves.
    syncfs(handle);
    close(handle);
}

// Writes the data to a ".tmp" file beside the target, makes the present file the ".bak" when
// durable, then renames the new file over the name. Each stage leaves at least one complete file
// behind if the process stops there, and loadSavedFile() looks for them under the same three
// names. The steps reported to the hook mark these stages, so their order has to stay.
bool FileSystem::saveFile(const String& name, int kind, const void* data, int length, bool durable)
{
    // Renames and links reach only the writable user folder, the texture
    // cache and the player's asset folder; a save anywhere else could not
    // complete and might touch the wrong file.
    const bool ownFolder =
        (kind == DirAssetWritable || kind == DirAssetUserWritable) && !getDirectory(kind).empty();
    if ((!isWritableUserKind(kind) && !ownFolder) || length < 0 || name.empty() || !checkRelativeName(name)) {
        logWarning(formatString("Could not save %s\n", name.c_str()));
        return false;
    }
    // Work on the name as spelt on disk, so that replacing "Hero.chr" through
    // the name "hero.chr" keeps the file's spelling.
    String diskName = fixSlashes(name);
    String base = resolvePath(getDirectory(kind)) + "/";
    String full = resolvePath(translatePath(getFullPath(diskName, kind)));
    // Takes the spelling found on disk: with "Hero.chr" present, "hero.chr" becomes "Hero.chr". If
    // the translator led out of this folder the prefix does not match and the given name is kept.
    if (full.compare(0, base.size(), base) == 0)
        diskName = full.substr(base.size());
    // Stays in the target's folder because rename() cannot move a file to another file system.
    const String tmp = diskName + ".tmp";
    // Each kind that isWritableUserKind() accepts maps to the writable user slot, so this names
    // the folder in which openFileForWrite() creates the temporary file.
    const int folderKind = ownFolder ? kind : DirWritableUser;
    auto fullPathOf = [this, folderKind](const String& relative) {
        return resolvePath(translatePath(getFullPath(relative, folderKind)));
    };
    const String fullMain = fullPathOf(diskName);
    const String fullTmp = fullPathOf(tmp);
    const String fullBak = fullPathOf(diskName + ".bak");
    auto fail = [&name]() {
        logWarning(formatString("Could not save %s\n", name.c_str()));
        return false;
    };

    GenericFile* file = openFileForWrite(tmp, kind);
    if (!file)
        return fail();
    passSaveStep(SafeSaveTempOpened);
    // Split so that the hook can be called with half of the data in the file: 7 bytes are written
    // as 3 and then 4. The first half is flushed to the kernel before the hook runs, or it might
    // still sit in the stream's buffer.
    const int half = length / 2;
    const char* bytes = static_cast<const char*>(data);
    bool written = writeBytes(file, bytes, half) && fflush(file->file) == 0;
    passSaveStep(SafeSaveTempHalfWritten);
    // For a durable save the data must be on disk before the rename. Otherwise a power cut could
    // keep the new name but lose the content behind it.
    written = written && writeBytes(file, bytes + half, length - half) &&
              (durable ? flushToDisk(file->file) : fflush(file->file) == 0);
    const bool closed = closeFile(file);
    if (!written || !closed)
        return fail(); // the temporary file stays; nothing reads it before the name and the backup
    passSaveStep(SafeSaveTempWritten);

    // The file being replaced becomes the backup as well, under both names
    // at once: there is never a moment without a file under the name.
    if (durable && entryExists(fullMain)) {
        // link() fails when its target name exists, so the old backup has to go first. The main
        // file is untouched meanwhile.
        remove(fullBak.c_str());
        passSaveStep(SafeSaveBackupRemoved);
        // The link is a second name for the same file. The rename below then moves only the main
        // name to the new data, and ".bak" keeps the old. If neither link nor copy works, the save
        // stops with the main file unchanged.
        if (link(fullMain.c_str(), fullBak.c_str()) != 0 && !copyDurably(fullMain, fullBak))
            return fail();
        passSaveStep(SafeSaveBackupMade);
    }
    // Replaces an existing file in one step, so the name refers to the old file until it refers to
    // the new one.
    if (rename(fullTmp.c_str(), fullMain.c_str()) != 0) {
        remove(fullTmp.c_str());
        return fail();
    }
    passSaveStep(SafeSaveReplaced);
    if (durable)
        flushFolder(fullMain);
    passSaveStep(SafeSaveFolderFlushed);
    return true;
}

bool FileSystem::saveFileSafely(const String& name, int kind, const std::vector<unsigned char>& bytes)
{
    return saveFileSafely(name, kind, bytes.data(), static_cast<int>(bytes.size()));
}

bool FileSystem::saveFileSafely(const String& name, int kind, const String& text)
{
    return saveFileSafely(name, kind, text.data(), static_cast<int>(text.size()));
}

// Offers the candidates to check one after another until it gives a verdict other than Damaged.
// Taken ends the search with Loaded; Kept ends it with Refused, without trying older copies.
SavedFileLoad FileSystem::loadSavedFile(const String& name, int kind, const SavedFileChecker& check)
{
    // The backup is the save before; a temporary file is the newest but is
    // whole only when a save stopped after writing it, so it comes last and
    // never counts as a file that exists unless it is taken.
    const String candidates[] = {name, name + ".bak", name + ".tmp"};
    const int temporary = 2;
    bool found = false;
    for (int i = 0; i < 3; ++i) {
        const String& candidate = candidates[i];
        if (!fileExists(candidate, kind))
            continue;
        // Decides the answer when nothing was taken. A damaged main file or backup gives Refused,
        // while a lone damaged ".tmp" gives Missing, as though nothing had ever been saved.
        found = found || i != temporary;
        PackedData bytes;
        // A failed read reaches check as empty bytes, so the checker must cope with those and
        // report Damaged for the next candidate to be tried.
        if (!readFileToBuffer(candidate, kind, bytes))
            bytes.clear();
        switch (check(bytes, candidate)) {
        case SavedFileCheck::Taken:
            if (i != 0)
                logWarning(formatString("%s is missing or unreadable; %s was loaded in its place\n",
                                        name.c_str(), candidate.c_str()));
            return SavedFileLoad::Loaded;
        case SavedFileCheck::Kept:
            return SavedFileLoad::Refused;
        case SavedFileCheck::Damaged:
            break;
        }
    }
    return found ? SavedFileLoad::Refused : SavedFileLoad::Missing;
}

// ---- Queries ----

bool FileSystem::fileExists(const String& name, int kind)
{
    // Tests by really opening, so the answer follows the same search as a read: for assets the
    // override folders and archives count, a folder does not, and a file that cannot be opened
    // counts as missing.
    GenericFile* file = openFileForRead(name, kind, false);
    if (!file)
        return false;
    closeFile(file);
    return true;
}

// DirAsset is also the answer for a name that exists nowhere, so it does not prove that the file
// is there.
int FileSystem::getAssetKind(const String& name)
{
    return fileExists(name, DirExpansion) ? DirExpansion : DirAsset;
}

bool FileSystem::getFileTime(const String& name, int kind, FileTime& time)
{
    time = FileTime();
    if (!checkRelativeName(name))
        return false;
    String relative = fixSlashes(name);
    std::vector<int> kinds;
    // The same order as in openNested(), so that the time belongs to the file a read would open.
    if (kind == DirAsset)
        kinds = {DirExpansion, DirAssetUserWritable, DirAssetWritable, DirAsset};
    else
        kinds = {kind};
    for (int each : kinds) {
        if (getDirectory(each).empty())
            continue;
        if (getRealFileTime(translatePath(getFullPath(relative, each)), time))
            return true;
    }
    LockScope hold(lock);
    if (FileInZip* member = findArchiveMember(translatePath(getFullPath(relative, kind)))) {
        const tm_unz& date = member->info.tmu_date;
        // minizip gives the full year while FileTime counts from 1900, so 2004 becomes 104. Months
        // start at 0 in both.
        time.year = static_cast<int>(date.tm_year) - 1900;
        time.month = static_cast<int>(date.tm_mon);
        time.day = static_cast<int>(date.tm_mday);
        time.hour = static_cast<int>(date.tm_hour);
        time.minute = static_cast<int>(date.tm_min);
        time.second = static_cast<int>(date.tm_sec);
        return true;
    }
    return false;
}

// Missing files decide first: without the first file the answer is false, and without just the
// second it is true. Equal times give false, and times are compared to the second.
bool FileSystem::isNewer(const String& name, const String& other, int kind)
{
    FileTime mine, theirs;
    if (!getFileTime(name, kind, mine))
        return false;
    if (!getFileTime(other, kind, theirs))
        return true;
    const int a[] = {mine.year, mine.month, mine.day, mine.hour, mine.minute, mine.second};
    const int b[] = {theirs.year, theirs.month, theirs.day, theirs.hour, theirs.minute, theirs.second};
    // Goes from year to second and lets the first difference decide, so December 2004 is older
    // than January 2005 although its month is larger.
    for (int i = 0; i < 6; ++i)
        if (a[i] != b[i])
            return a[i] > b[i];
    return false;
}

String FileSystem::findFreeFileName(const String& prefix, const String& extension, int digits, int kind)
{
    // Nine digits is the most for which the limit, 10 to that power, still fits in an int.
    digits = std::max(1, std::min(digits, 9));
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    // Builds a format from the digit count: 3 gives "%s%03d.%s", and prefix "shot", number 7 and
    // extension "tga" then give "shot007.tga". If all numbers are taken, the last name tried is
    // returned.
    String format = formatString("%%s%%0%dd.%%s", digits);
    String name;
    for (int i = 0; i < limit; ++i) {
        name = formatString(format.c_str(), prefix.c_str(), i, extension.c_str());
        if (!fileExists(name, kind))
            break;
    }
    return name;
}

// Uses the writable user folder whatever the kind, since the kinds accepted here all map to it. An
// existing target is replaced, and the target's folder must already exist.
bool FileSystem::renameFile(const String& from, const String& to, int kind)
{
    if (!isWritableUserKind(kind) || !checkRelativeName(from) || !checkRelativeName(to))
        return false;
    String source = resolvePath(translatePath(getFullPath(fixSlashes(from), DirWritableUser)));
    String target = resolvePath(translatePath(getFullPath(fixSlashes(to), DirWritableUser)));
    return rename(source.c_str(), target.c_str()) == 0;
}

bool FileSystem::getFileStamp(const String& name, int kind, FileStamp& stamp)
{
    stamp = FileStamp();
    // An asset name may be served by an override folder or an archive, so no single disk file
    // stands for it and it gets no stamp.
    if (kind == DirAsset || getDirectory(kind).empty() || !checkRelativeName(name))
        return false;
    struct stat st;
    const String path = resolvePath(translatePath(getFullPath(fixSlashes(name), kind)));
    if (stat(path.c_str(), &st) != 0)
        return false;
    stamp.size = static_cast<int64_t>(st.st_size);
    stamp.changedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    stamp.changedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return true;
}

bool FileSystem::deleteFile(const String& name, int kind)
{
    if (kind == DirAsset || !checkRelativeName(name))
        return false;
    String path = resolvePath(translatePath(getFullPath(fixSlashes(name), DirWritableUser)));
    return remove(path.c_str()) == 0;
}

// ---- Archives ----

FileInZip* FileSystem::findArchiveMember(const String& fullPath)
{
    LockScope hold(lock);
    String key = lowered(fullPath);
    // The list is in order of priority, so the first archive that has the path overrides the rest.
    // The member stays owned by its archive.
    for (ZipArchive* archive : archives) {
        auto found = archive->members.find(key);
        if (found != archive->members.end())
            return found->second;
    }
    return nullptr;
}

void FileSystem::listArchiveFiles(const String& folder, const String& extension, std::vector<String>& out,
                                  bool withFolder)
{
    LockScope hold(lock);
    for (ZipArchive* archive : archives)
        archive->listFiles(folder, extension, out, withFolder);
}

void FileSystem::listArchiveDirectories(const String& folder, std::vector<String>& out)
{
    LockScope hold(lock);
    for (ZipArchive* archive : archives)
        archive->listDirectories(folder, out);
}

// ---- Path helpers ----

String FileSystem::addTrailingSlash(const String& path)
{
    if (!path.empty() && path.back() == '/')
        return path;
    return path + "/";
}

// Takes off one slash, so "a//" becomes "a/".
String FileSystem::removeTrailingSlash(const String& path)
{
    if (!path.empty() && path.back() == '/')
        return path.substr(0, path.size() - 1);
    return path;
}

String FileSystem::normalizeDirectory(const String& path)
{
    // Empty stays empty, because addTrailingSlash() would turn it into "/", the root.
    if (path.empty())
        return path;
    return addTrailingSlash(fixSlashes(path));
}

String FileSystem::fixSlashes(const String& path)
{
    String result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

namespace {
// Index of the "." that starts the extension: the first after the last "/".
size_t extensionDot(const String& path)
{
    size_t slash = path.rfind('/');
    size_t from = slash == String::npos ? 0 : slash + 1;
    return path.find('.', from);
}
} // namespace

// Returns everything after the first dot of the last component: "v1.2/hero.tar.gz" gives "tar.gz".
// Only forward slashes separate components here, so a path with backslashes needs fixSlashes()
// first.
String FileSystem::getExtension(const String& path)
{
    size_t dot = extensionDot(path);
    return dot == String::npos ? String() : String(path.substr(dot + 1));
}

bool FileSystem::hasExtension(const String& path, const String& extension)
{
    return equalsNoCase(getExtension(path), extension);
}

// Takes the extension first and without its dot, the reverse of the argument order in
// hasExtension().
String FileSystem::appendExtension(const String& extension, const String& path)
{
    return path + "." + extension;
}

String FileSystem::ensureExtension(const String& extension, const String& path)
{
    if (hasExtension(path, extension))
        return path;
    return appendExtension(extension, path);
}

// Looks at the last component alone, so dots in folder names stay: "v1.2/hero.tar.gz" becomes
// "v1.2/hero".
String FileSystem::removeExtension(const String& path)
{
    size_t dot = extensionDot(path);
    return dot == String::npos ? path : String(path.substr(0, dot));
}

String FileSystem::replaceExtension(const String& extension, const String& path)
{
    return appendExtension(extension, removeExtension(path));
}

// The one way a name (a character's, a world's, a log's) becomes a file
// name: with sanitize it loses separators, dots, control characters and the
// characters file names may not hold, and a name left empty gives "" so that
// no file is made of the folder and the extension alone.
String FileSystem::makeFilePath(const String& folder, const String& name, const String& extension,
                                bool sanitize)
{
    String cleaned = name;
    if (sanitize) {
        static const char forbidden[] = ".\\/?*<>:|\"";
        auto stripped = [](char c) {
            // Compared as unsigned, since where char is signed the bytes of UTF-8 characters would
            // be negative, fall below 0x20 and be removed.
            const unsigned char code = static_cast<unsigned char>(c);
            return code < 0x20 || code == 0x7f || strchr(forbidden, c) != nullptr;
        };
        // "A/B: one." becomes "AB one". Different names can therefore end up as the same file
        // name.
        cleaned.erase(std::remove_if(cleaned.begin(), cleaned.end(), stripped), cleaned.end());
        if (cleaned.empty())
            return String();
    }
    return addTrailingSlash(folder) + cleaned + "." + extension;
}

String FileSystem::stripDirectory(const String& path)
{
    String fixed = fixSlashes(path);
    size_t slash = fixed.rfind('/');
    return slash == String::npos ? fixed : String(fixed.substr(slash + 1));
}

// Gives "" both for a path without a slash and for an entry directly below the root, so "a" and
// "/a" cannot be told apart by the result.
String FileSystem::getDirectoryPart(const String& path)
{
    String fixed = fixSlashes(path);
    size_t slash = fixed.rfind('/');
    return slash == String::npos ? String() : String(fixed.substr(0, slash));
}

// Leaves a path alone that already starts with the folder, ignoring case, so applying it twice
// changes nothing. The folder is expected without a trailing slash, because one is added here.
String FileSystem::prependDirectory(const String& folder, const String& path)
{
    String fixed = fixSlashes(path);
    if (startsWithNoCase(fixed, folder + "/"))
        return fixed;
    return folder + "/" + fixed;
}

String FileSystem::makeRelative(const String& folder, const String& path)
{
    // The slash at the end keeps a folder "Data" from matching "Database/x". A path outside the
    // folder comes back whole.
    String prefix = addTrailingSlash(fixSlashes(folder));
    String fixed = fixSlashes(path);
    if (startsWithNoCase(fixed, prefix))
        return fixed.substr(prefix.size());
    return fixed;
}

// ---- Folders ----

bool makeDirectory(const String& path, bool recursive)
{
    if (path.empty())
        return false;
    String real = FileSystem::resolvePath(path);
    // Tries the folder itself first and turns to the parents only on failure. An existing entry is
    // accepted if it is a folder, which also covers another thread creating it in the meantime.
    if (mkdir(real.c_str(), 0770) == 0 || (errno == EEXIST && isDirectory(real)))
        return true;
    if (!recursive)
        return false;
    // Without removing the slash, the parent of "a/b/" would be "a/b", the same folder once more.
    // The recursion ends at an existing folder or when no parent is left.
    String parent = FileSystem::getDirectoryPart(FileSystem::removeTrailingSlash(real));
    if (parent.empty() || !makeDirectory(parent, true))
        return false;
    return mkdir(real.c_str(), 0770) == 0 || (errno == EEXIST && isDirectory(real));
}

String getCurrentDirectory()
{
    // A path that does not fit in the buffer, like any other failure, gives an empty string.
    char buffer[1024];
    if (!getcwd(buffer, sizeof buffer))
        return String();
    return String(buffer);
}

// ---- Plain files ----

bool readRawFile(const String& fullPath, unsigned char*& buffer, int& length)
{
    // Reads from disk only, without the lock or the archives. Unlike readWholeFile() it reports an
    // empty file as a failure; on success the caller releases the buffer with delete[].
    buffer = nullptr;
    length = 0;
    FILE* file = openFileHandle(fullPath, "rb");
    if (!file)
        return false;
    int size = getFileLength(file);
    bool complete = true;
    if (size > 0) {
        buffer = new unsigned char[size];
        length = size;
        if (readFileHandle(file, buffer, size) != size) {
            delete[] buffer;
            buffer = nullptr;
            length = 0;
            complete = false;
        }
    }
    closeFileHandle(file);
    return complete && length > 0;
}

bool getRealFileTime(const String& fullPath, FileTime& time)
{
    time = FileTime();
    struct stat st;
    String real = FileSystem::resolvePath(fullPath);
    // Folders are refused, so a folder bearing the name of a file does not supply its time.
    if (stat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    struct tm local;
    if (!localtime_r(&st.st_mtime, &local))
        return false;
    fillTime(local, time);
    return true;
}

FILE* openFileHandle(const String& path, const char* mode)
{
    String real = FileSystem::resolvePath(path);
    FILE* file = fopen(real.c_str(), mode);
    // Only read modes need the test, since opening a folder for writing fails by itself.
    if (file && mode[0] == 'r' && isDirectory(real)) {
        fclose(file);
        return nullptr;
    }
    return file;
}

bool closeFileHandle(FILE* file)
{
    return file && fclose(file) == 0;
}

int getFileLength(FILE* file)
{
    if (!file)
        return 0;
    // Streams that cannot tell their position or seek, such as pipes, give 0. The position is
    // restored afterwards, so reading can go on from where it was.
    long position = ftell(file);
    if (position < 0 || fseek(file, 0, SEEK_END) != 0)
        return 0;
    long size = ftell(file);
    fseek(file, position, SEEK_SET);
    return size < 0 ? 0 : static_cast<int>(size);
}

int readFileHandle(FILE* file, void* buffer, int length)
{
    if (!file || !buffer || length <= 0)
        return 0;
    return static_cast<int>(fread(buffer, 1, length, file));
}

bool writeFileHandle(FILE* file, const void* data, int length)
{
    if (!file || length < 0)
        return false;
    // Nothing to write counts as success and data is not looked at, so it may be null then.
    return length == 0 || fwrite(data, 1, length, file) == static_cast<size_t>(length);
}

bool writeStringToHandle(FILE* file, const String& text)
{
    return writeFileHandle(file, text.data(), static_cast<int>(text.size()));
}

bool removeFile(const String& path)
{
    // remove() also deletes a folder if it is empty.
    return remove(FileSystem::resolvePath(path).c_str()) == 0;
}

// Replaces an existing target, and fails when the two paths lie on different file systems.
bool renameFileHandle(const String& from, const String& to)
{
    return rename(FileSystem::resolvePath(from).c_str(), FileSystem::resolvePath(to).c_str()) == 0;
}
