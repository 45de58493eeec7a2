#pragma once
// The virtual file system every reader and writer goes through.
//
// Callers name a file by a path relative to one of a fixed set of folders
// (a "directory kind") and get back a GenericFile handle that hides whether
// the bytes come from a real file or from a member of one of the zip
// archives found in the asset folders. An asset read (kind 0) searches the
// expansion folder, the writable asset folders when set, the asset folder,
// then the archive members; writes go straight to the folder of their kind.
//
// The data was written for a case-insensitive file system, so every path is
// resolved folder by folder ignoring letter case; new folders and files keep
// the spelling the caller gave. Names from callers must stay inside their
// folder: absolute names and ".." components are refused with a log line.
//
// The main thread and the resource loader thread both open and read files:
// open, close and read take a recursive lock, and each archive keeps one
// zip reader per thread.
//
// The platform subclass (PosixFileSystem) decides where the folders are and
// lists real folders; everything else lives here.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <vector>

#include "core/String.h"
#include "core/Systems.h"

class CriticalSection;
class PackedData;
class ZipArchive;
class FileInZip;
class GenericFile;

// The folder a relative path is taken from. Every other value means
// DirWritableUser.
enum DirectoryKind : int {
    DirAsset = 0,             // the shipped, read-only data, with its archives
    DirAssetWritable = 1,     // the texture cache: files built from the assets (empty: unused)
    DirAssetUserWritable = 2, // asset files of the current user (empty: unused)
    DirReadOnlyUser = 3,      // read-only configuration beside the program
    DirWritableUser = 4,      // settings, saves, logs, screenshots
    DirApplication = 5,       // the folder that holds the asset folder
    DirArchives = 6,          // additional archive folder (empty on this platform)
    DirSpare = 7,             // unused
    DirExpansion = 9,         // the expansion's asset folder
};

// Open modes of FileSystem::openFile.
enum FileOpenMode : int { FileModeRead = 0, FileModeWrite = 1, FileModeAppend = 2 };

// The points a safe save passes, in order; FileSystem::saveStepHook hears
// each one. The backup steps are passed only when a previous file exists.
enum SafeSaveStep : int {
    SafeSaveTempOpened,      // the temporary file exists, still empty
    SafeSaveTempHalfWritten, // half the bytes have reached it
    SafeSaveTempWritten,     // it is whole and flushed to the disk
    SafeSaveBackupRemoved,   // the backup of the save before is gone
    SafeSaveBackupMade,      // the file about to be replaced is the backup too
    SafeSaveReplaced,        // the new file has the name
    SafeSaveFolderFlushed,   // the folder's entries are on the disk
    SafeSaveStepCount
};

// What a loader made of one file FileSystem::loadSavedFile offered it.
enum class SavedFileCheck {
    Taken,   // read and used: nothing more is offered
    Damaged, // unusable: the next stand-in is offered
    Kept,    // whole but not this program's to read (a newer version):
             // nothing more is offered and the load is refused
};

// How FileSystem::loadSavedFile ended.
enum class SavedFileLoad {
    Missing, // neither the file nor its backup exists, nor a whole new copy
    Loaded,  // the file or a stand-in was taken
    Refused, // something was there, and none of it was taken
};

// A modification time as calendar fields, local time. All zero when unknown.
struct FileTime {
    int year = 0;  // since 1900
    int month = 0; // from 0
    int day = 0;   // of the month, from 1
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What tells one state of a real file or folder from another: its size
// and its time of last change to the nanosecond.
struct FileStamp {
    int64_t size = -1;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;
    bool operator==(const FileStamp& other) const
    {
        return size == other.size && changedSeconds == other.changedSeconds &&
               changedNanoseconds == other.changedNanoseconds;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

class FileSystem {
  public:
    // Every path the file system opens or lists passes through this; the
    // localization installs its path mode here. Unset: paths pass unchanged.
    using PathTranslator = std::function<String(const String&)>;

    FileSystem();
    virtual ~FileSystem();

    // ---- Platform part ----
    // Appends each subfolder name of folder once: real folders by bare name
    // (for kind 0 first those of the expansion, unless withoutExpansion),
    // then folders named by archive members, each followed by "/".
    virtual void listDirectories(const String& folder, std::vector<String>& out, int kind,
                                 bool withoutExpansion = false) = 0;
    // Appends the files of folder whose extension equals extension ignoring
    // case: real files (for kind 0 the expansion's first), then archive
    // members not yet listed. relative with withFolder clear gives bare names.
    virtual void findFiles(const String& folder, const String& extension, std::vector<String>& out, int kind,
                           bool recurse = false, bool withFolder = false, bool relative = true,
                           bool withoutExpansion = false) = 0;
    // Fills the folders of kinds 0 to 5.
    virtual void setupFolders(const String& assetFolderName) = 0;

    // ---- Life cycle ----
    void init(); // opens the archives
    void logDirectories();
    void printStats();

    // ---- Folders and the path hook ----
    const String& getDirectory(int kind) const;
    void setDirectory(int kind, const String& folder); // trailing "/" is dropped
    String getFullPath(const String& name, int kind) const;
    void setPathTranslator(PathTranslator translator);
    String translatePath(const String& fullPath) const;

    // ---- Opening (null on failure) ----
    GenericFile* openFileForRead(const String& name, int kind = DirAsset, bool ownReader = false);
    GenericFile* openFileForWrite(const String& name, int kind = DirWritableUser);
    GenericFile* openTextFileForWrite(const String& name, int kind = DirWritableUser);
    GenericFile* openTextFileForAppend(const String& name, int kind = DirWritableUser);
    GenericFile* openFile(const String& name, int mode, bool text, int kind, bool ownReader);

    // ---- Using a handle ----
    bool closeFile(GenericFile* file);
    int getFileSize(GenericFile* file);
    // Returns the number of bytes actually read.
    int readFile(GenericFile* file, void* buffer, int length);
    void flushFile(GenericFile* file);
    bool isArchiveMember(const GenericFile* file) const;

    // Writes go to real files only; the value's bytes in native order.
    bool writeBytes(GenericFile* file, const void* data, int length);
    bool writeBuffer(GenericFile* file, const std::vector<unsigned char>& bytes);
    bool writeString(GenericFile* file, const String& text);
    bool writeInt32(GenericFile* file, int32_t value);
    bool writeFloat(GenericFile* file, float value);
    bool writeInt16(GenericFile* file, int16_t value);
    bool writeInt8(GenericFile* file, int8_t value);

    // ---- Whole files ----
    // buffer is allocated with new[] (the caller deletes it with delete[]);
    // null and length 0 when the file is missing, empty or unreadable.
    bool readWholeFile(const String& name, unsigned char*& buffer, int& length, int kind = DirAsset,
                       bool ownReader = false);
    bool readWholeFile(const String& name, String& text, int kind = DirAsset);
    // Appends every byte of an open file; returns the count appended. The
    // buffer grows as the data arrives, never by an archive's claim alone.
    int appendBufferFromFile(GenericFile* file, PackedData& bytes);
    // False when the file is missing or ends short of its size (what was
    // read stays appended).
    bool readFileToBuffer(const String& name, int kind, PackedData& bytes);
    bool writeTextFile(const String& name, int kind, const String& text);
    // Writes name + ".tmp" and flushes it to the disk, makes the file it
    // replaces name + ".bak" as well (a second link, or a copy), then renames
    // the new file over the name, so that the name never stops existing and
    // a crash at any moment leaves the old or the new file under it. The
    // backup stays until the next save. On failure the old file stays.
    // Only the writable user folder, the texture cache and the player's asset
    // folder are written.
    bool saveFileSafely(const String& name, int kind, const void* data, int length);
    bool saveFileSafely(const String& name, int kind, const std::vector<unsigned char>& bytes);
    bool saveFileSafely(const String& name, int kind, const String& text);
    // For files made again from their sources (the texture cache): written
    // and renamed over the name like saveFileSafely, so the name never holds
    // half a file, but without a backup and without waiting for the disk,
    // which costs milliseconds a file; a build ends with flushWrites.
    bool saveBuiltFile(const String& name, int kind, const std::vector<unsigned char>& bytes);
    // Brings to the disk everything written to the file system that holds
    // the folder of the kind: one wait for a whole build.
    void flushWrites(int kind);
    // Offers a file saved by saveFileSafely to check, then its backup, then
    // its temporary file, until check takes one; a file that cannot be read
    // whole is offered empty. Logs which stand-in was used.
    using SavedFileChecker = std::function<SavedFileCheck(PackedData& bytes, const String& fileName)>;
    SavedFileLoad loadSavedFile(const String& name, int kind, const SavedFileChecker& check);
    // Hears each step of every safe save; empty in the game. A test stops a
    // save part way through it, as a crash would.
    static inline void (*&saveStepHook)(int step) = gCoreSystems.saveStepHook;

    // ---- Queries ----
    bool fileExists(const String& name, int kind = DirAsset);
    int getAssetKind(const String& name);
    // True when a real file or an archive member was found.
    bool getFileTime(const String& name, int kind, FileTime& time);
    bool isNewer(const String& name, const String& other, int kind);
    // The stamp of a real file or folder of a writable kind (no archive
    // member); false when there is none. One status query, for callers
    // that look every frame whether a file changed.
    bool getFileStamp(const String& name, int kind, FileStamp& stamp);
    String findFreeFileName(const String& prefix, const String& extension, int digits,
                            int kind = DirWritableUser);
    bool renameFile(const String& from, const String& to, int kind);
    bool deleteFile(const String& name, int kind);

    // ---- Archives ----
    FileInZip* findArchiveMember(const String& fullPath);
    void listArchiveFiles(const String& folder, const String& extension, std::vector<String>& out,
                          bool withFolder);
    void listArchiveDirectories(const String& folder, std::vector<String>& out);
    int getArchiveCount() const { return static_cast<int>(archives.size()); }

    // ---- Statistics ----
    int getFilesOpened() const { return filesOpened; }
    int getRealFilesOpened() const { return realFilesOpened; }
    int getArchiveFilesOpened() const { return archiveFilesOpened; }
    int getBytesRead() const { return bytesRead; }
    int getBytesWritten() const { return bytesWritten; }
    int getOpenFileCount() const { return static_cast<int>(openFiles.size()); }

    // ---- Path helpers (text only) ----
    static String addTrailingSlash(const String& path);
    static String removeTrailingSlash(const String& path);
    static String normalizeDirectory(const String& path);
    static String fixSlashes(const String& path);
    static String getExtension(const String& path);
    static bool hasExtension(const String& path, const String& extension);
    static String appendExtension(const String& extension, const String& path);
    static String ensureExtension(const String& extension, const String& path);
    static String removeExtension(const String& path);
    static String replaceExtension(const String& extension, const String& path);
    static String makeFilePath(const String& folder, const String& name, const String& extension,
                               bool sanitize);
    static String stripDirectory(const String& path);
    static String getDirectoryPart(const String& path);
    static String prependDirectory(const String& folder, const String& path);
    static String makeRelative(const String& folder, const String& path);

    // A caller's relative name is acceptable when it is not absolute and has
    // no ".." component. Logs a warning and returns false otherwise.
    static bool checkRelativeName(const String& name);
    // The on-disk spelling of a full path: each existing component is matched
    // ignoring case (an exact match wins); missing components keep the
    // spelling given.
    static String resolvePath(const String& fullPath);

  protected:
    // The folder of a kind, the path hook applied, resolved on disk.
    String realFolder(int kind, const String& folder) const;

  private:
    // The safe save; a save that is not durable skips the disk waits and the backup.
    bool saveFile(const String& name, int kind, const void* data, int length, bool durable);
    GenericFile* openNested(const String& name, int mode, bool text, int kind, bool ownReader);
    bool openMember(GenericFile* file, FileInZip* member, bool ownReader);
    // Reads up to size bytes onto the end of bytes in growing steps; returns
    // the count read and logs a member that ends short.
    template <class Bytes> int appendBytes(GenericFile* file, int size, Bytes& bytes);
    void addArchivesOf(int kind, bool withoutExpansion);

    String folders[10];
    String separator = "/";
    int bytesRead = 0;
    int bytesWritten = 0;
    int filesOpened = 0;
    int realFilesOpened = 0;
    int archiveFilesOpened = 0;
    std::list<GenericFile*> openFiles;
    std::vector<ZipArchive*> archives;
    CriticalSection* lock = nullptr;
    PathTranslator pathTranslator;
};

// Installs fileSystem (deleting any previous one), fills its folders and sets
// the expansion folder.
void setFileSystem(FileSystem* fileSystem);
void destroyFileSystem();

// Folder creation (permissions 0770); recursive creates missing parents.
bool makeDirectory(const String& path, bool recursive);
String getCurrentDirectory();

// Plain-file helpers for full paths outside the folder scheme. Paths are
// resolved ignoring case like every other.
bool readRawFile(const String& fullPath, unsigned char*& buffer, int& length);
bool getRealFileTime(const String& fullPath, FileTime& time);
FILE* openFileHandle(const String& path, const char* mode);
bool closeFileHandle(FILE* file);
int getFileLength(FILE* file);
int readFileHandle(FILE* file, void* buffer, int length);
bool writeFileHandle(FILE* file, const void* data, int length);
bool writeStringToHandle(FILE* file, const String& text);
bool removeFile(const String& path);
bool renameFileHandle(const String& from, const String& to);
