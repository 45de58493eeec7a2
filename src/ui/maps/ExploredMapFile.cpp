/*
 * Turns an ExploredStore into a stream and back, and keeps that stream on disk for a character.
 * Saving builds the whole stream in memory before the file system is asked to write it. Loading
 * parses into a second store and hands its contents over only after the last record was accepted.
 * The writer and the reader must keep the same field order and widths, as the stream carries no
 * field names.
 */
#include "ui/maps/ExploredMapFile.h"

#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"

namespace exploredmap {

String filePath(const String& characterName)
{
    if (characterName.empty())
        return String();
    const String path = FileSystem::makeFilePath("chars", characterName, "map", true);
    // Only the folder and the extension left: the name was all separators.
    return path == "chars/.map" ? String() : path;
}

void write(const ExploredStore& store, PackedData& data)
{
    data.writeInt(FileVersion, 32);
    data.writeInt(store.identity.sizePreset, 32);
    data.writeUnsigned(store.identity.seed, 32);
    data.writeUnsigned(store.identity.creationNumber, 32);
    // The index only goes up, which gives the ascending order that read insists on. Levels without
    // texels get no record, so a gap in the numbers is normal.
    for (int level = 0; level < store.getLevelListSize(); ++level) {
        const LevelMap* map = store.findLevelMap(level);
        if (!map || !map->hasTexels())
            continue;
        data.writeBool(true);
        data.writeInt(level, 32);
        map->write(data);
    }
    data.writeBool(false);
}

bool read(PackedData& data, ExploredStore& into, int levelCount, const LevelMap::IconLookup& icons,
          String& reason)
{
    into.reset();
    const int version = data.readInt(32);
    if (data.hasFailed() || version <= 0 || version > FileVersion) {
        reason = formatString("version %d is not one this program reads", version);
        return false;
    }
    WorldIdentity identity;
    identity.sizePreset = data.readInt(32);
    identity.seed = data.readUnsigned(32);
    // A file of version 147 has no such field; reading it anyway would swallow the first 32 bits
    // of its records. Such a world gets 0.
    identity.creationNumber = version >= FirstVersionWithCreationNumber ? data.readUnsigned(32) : 0u;
    if (data.hasFailed()) {
        reason = "it ends inside its header";
        return false;
    }
    into.identity = identity;
    // Checked before getLevelMap, which grows the list up to the index it is given. The limit thus
    // also bounds how far a damaged number can make the list grow.
    const int limit = levelCount > 0 ? levelCount : LevelLimitWithoutWorld;
    // One below the first legal index, so that level 0 can open the list. After level 3 a record
    // for 3 or 2 is refused.
    int previous = -1;
    while (true) {
        const bool more = data.readBool();
        if (data.hasFailed()) {
            reason = "it ends before its last record";
            return false;
        }
        if (!more)
            break;
        const int level = data.readInt(32);
        // Records come in ascending order, each level once.
        if (data.hasFailed() || level < 0 || level >= limit || level <= previous) {
            reason = formatString("it names level %d", level);
            return false;
        }
        previous = level;
        LevelMap* map = into.getLevelMap(level, true);
        if (!map->read(data, icons)) {
            reason = formatString("the record of level %d is damaged", level);
            return false;
        }
    }
    return true;
}

bool save(const ExploredStore& store, const String& characterName)
{
    const String path = filePath(characterName);
    if (path.empty() || !gFileSystem)
        return false;
    PackedData data;
    write(store, data);
    if (gFileSystem->saveFileSafely(path, DirWritableUser, data.getData(), data.getSize()))
        return true;
    logError("The explored map " + path + " could not be saved\n");
    return false;
}

bool load(ExploredStore& store, const String& characterName, int levelCount,
          const LevelMap::IconLookup& icons)
{
    const String path = filePath(characterName);
    // No usable name, no file system and no file all count as success here, as there is nothing to
    // read; save reports the first two as failure.
    if (path.empty() || !gFileSystem || !gFileSystem->fileExists(path, DirWritableUser))
        return true;
    PackedData data;
    if (!gFileSystem->readFileToBuffer(path, DirWritableUser, data)) {
        logError("The explored map " + path + " cannot be read; it is left as it is\n");
        return false;
    }
    data.resetPosition();
    // Built with the same rules, so its grid size matches that of the store that takes its maps
    // over.
    ExploredStore fresh(store.getRules(), store.getSources());
    String reason;
    if (!read(data, fresh, levelCount, icons, reason)) {
        // The version check's own line for a newer file.
        const int version = (data.resetPosition(), data.readInt(32));
        // Read a second time because read hands back only a text. With FileVersion 150 a 151 gets
        // here, while a damaged file of version 150 just gets the log line below.
        if (gGameRules && !data.hasFailed() && version > FileVersion)
            gGameRules->checkSaveVersion(version, path);
        logError("The explored map " + path + " is refused (" + reason + "); it is left as it is\n");
        return false;
    }
    store.takeFrom(fresh);
    return true;
}

} // namespace exploredmap
