// The player covenant's files and its part of the join: "Chars/global.cov"
// (the covenant inventory all characters share), the history file, the
// covenant's part of the character file and of the connect message.
//
// Both files go through the safe save, so an interrupted save leaves the
// old file. A file this program cannot use (newer, or damaged) is refused
// with a message and left as it is; no save of the same run writes over it.
#include <set>

#include "client/covenants/PlayerCovenantClient.h"
#include "client/items/InventoryClient.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/Systems.h"
#include "rules/GameRules.h"

namespace {

// The least a recruit's save record takes in bytes: its monster name's 0
// byte, the statistics count, the two id-list counts and the name seed.
const int recruitLeastBytes = 1 + 4 + 4 + 4 + 4;
// The last save version without statements: the reader tests for a greater version, so they are
// read from 122 on.
const int versionStatements = 121;
// The last version without ignore flags, which are read from 135 on. A file of version 130
// therefore has statements but no flags.
const int versionIgnoredCovenants = 134;

// One set for the whole program, built on first use. It is keyed by path, so loading and saving
// have to build the path in the same way for a refusal to be found.
std::set<String>& refusedFiles()
{
    static std::set<String> files;
    return files;
}

// When this holds, the shared file is neither loaded nor saved and the connect message gets no
// covenant part. Without game rules the covenant counts as not shared.
bool sharesCovenant()
{
    return gGameRules && gGameRules->playersShareCovenant;
}

// Remembering the path is what later stops saveBytes; the message alone would not keep the file
// from being written over.
void refuseFile(const String& path, const String& why)
{
    refusedFiles().insert(path);
    logError("The covenant file " + path + " cannot be used (" + why +
             "); it is left as it is and not saved over\n");
}

// A count of entries of at least leastBytes each; false (stream failed)
// when the data left cannot hold them.
bool readCount(PackedData& data, int leastBytes, int& count)
{
    count = data.readInt(32);
    // The product is formed in 64 bits, since a count of 1000000000 at 17 bytes each would
    // overflow an int. The bound keeps a damaged count from driving a huge read loop: 100 recruits
    // need at least 1700 bytes still unread.
    if (data.hasFailed() || count < 0 ||
        static_cast<int64_t>(count) * leastBytes > static_cast<int64_t>(data.getRemainingSize())) {
        data.markFailed();
        return false;
    }
    return true;
}

// The one way out for both files. The refusal is tested before anything is written, and false
// covers a missing file system, an empty path, a refused file and a failed save alike.
bool saveBytes(const String& path, const PackedData& data)
{
    if (!gFileSystem || path.empty())
        return false;
    if (PlayerCovenantClient::isFileRefused(path)) {
        logPrint("Not saving " + path + ": it was refused when loaded\n");
        return false;
    }
    if (!gFileSystem->saveFileSafely(path, DirWritableUser, data.getData(), data.getSize())) {
        logWarning("The covenant file " + path + " could not be saved\n");
        return false;
    }
    return true;
}

} // namespace

bool PlayerCovenantClient::isFileRefused(const String& path)
{
    return refusedFiles().count(path) != 0;
}

// After this a path refused earlier can be saved over again, until another load refuses it.
void PlayerCovenantClient::forgetRefusedFiles()
{
    refusedFiles().clear();
}

String PlayerCovenantClient::getSharedFilePath()
{
    return "Chars/global.cov";
}

String PlayerCovenantClient::getHistoryFilePath(const String& playerName)
{
    return FileSystem::makeFilePath("chars", playerName, "his", true);
}

// ---- "Chars/global.cov" ----

bool PlayerCovenantClient::loadGlobalCovenantFile()
{
    // False here means that the current inventory stays; a covenant shared by the players is not
    // taken from this file.
    if (sharesCovenant() || !gFileSystem)
        return false;
    const String path = getSharedFilePath();
    std::unique_ptr<InventoryBase> read;
    String why = "it is damaged";
    // The reader only fills "read" and "why". The member inventory is replaced after the load has
    // succeeded, so a refused file leaves the covenant as it was.
    const SavedFileLoad result =
        gFileSystem->loadSavedFile(path, DirWritableUser, [&](PackedData& data, const String&) {
            data.resetPosition();
            const int version = data.readInt(32);
            if (data.hasFailed())
                return SavedFileCheck::Damaged;
            // Answered with Kept rather than Damaged, as in loadHistory, so that a newer file is
            // not passed over for a backup. The reason text is replaced here; in the other cases
            // it stays "it is damaged".
            if (version > GameRules::saveVersion) {
                why = formatString("its version %d is newer than this program's", version);
                return SavedFileCheck::Kept;
            }
            auto candidate = std::make_unique<InventoryClient>();
            // Bytes left over count as damage too: a reader that stops early has not understood
            // the file.
            if (!candidate->readData(data, true, true, version) || data.getRemainingSize() != 0)
                return SavedFileCheck::Damaged;
            read = std::move(candidate);
            return SavedFileCheck::Taken;
        });
    if (result == SavedFileLoad::Refused)
        refuseFile(path, why);
    if (result != SavedFileLoad::Loaded || !read)
        return false;
    // The member is a plain owning pointer, so the old inventory is deleted before the new one is
    // released into it.
    delete inventory;
    inventory = read.release();
    // writeJoinData sends the inventory only when this is set.
    globalCovenantLoaded = true;
    return true;
}

// The version goes first because the loader needs it to choose how to read the inventory behind
// it.
void PlayerCovenantClient::saveGlobalCovenantFile()
{
    if (sharesCovenant() || !inventory)
        return;
    PackedData data;
    data.writeInt(GameRules::saveVersion, 32);
    inventory->writeData(data, true);
    saveBytes(getSharedFilePath(), data);
}

// ---- The history file ----

bool PlayerCovenantClient::loadHistory(const String& playerName)
{
    const String path = getHistoryFilePath(playerName);
    if (path.empty() || !gFileSystem)
        return false;
    CovenantHistory read;
    String why;
    const SavedFileLoad result =
        gFileSystem->loadSavedFile(path, DirWritableUser, [&](PackedData& data, const String&) {
            data.resetPosition();
            // The version is read ahead and the position put back, because the history's own read
            // starts at the first byte. The number is needed afterwards to tell a newer file from
            // a damaged one.
            const int version = data.readInt(32);
            data.resetPosition();
            CovenantHistory candidate;
            String fault;
            if (!candidate.read(data, fault) || data.getRemainingSize() != 0) {
                why = fault.empty() ? String("bytes follow its end") : fault;
                // A newer program's history is not passed over for a backup.
                const bool newer = !data.hasFailed() && version > CovenantHistory::fileVersion;
                // A stream that ran out counts as damaged however high its version number is,
                // because a broken file can hold any number there.
                return newer ? SavedFileCheck::Kept : SavedFileCheck::Damaged;
            }
            read = std::move(candidate);
            return SavedFileCheck::Taken;
        });
    if (result == SavedFileLoad::Refused)
        refuseFile(path, why);
    if (result != SavedFileLoad::Loaded)
        return false;
    // Reached only after a complete read, so a failed load keeps the history already in memory.
    history = std::move(read);
    return true;
}

void PlayerCovenantClient::saveHistory(const String& playerName)
{
    PackedData data;
    history.write(data);
    saveBytes(getHistoryFilePath(playerName), data);
}

// The two saves are independent: when the first is refused or fails, the history is still saved.
void PlayerCovenantClient::saveFiles(const String& playerName)
{
    saveGlobalCovenantFile();
    saveHistory(playerName);
}

// ---- The character file's part ----

void PlayerCovenantClient::writeCharacterPart(PackedData& data)
{
    // Only occupied slots are written, without their numbers, so gaps close on loading: recruits
    // in slots 0, 2 and 5 come back in 0, 1 and 2. The order of all that follows must match
    // readCharacterPart.
    int occupied = 0;
    for (const std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit)
            ++occupied;
    data.writeInt(occupied, 32);
    for (const std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit)
            recruit->write(data);
    data.writeInt(getHealth(), 32);
    data.writeInt(getMaxHealth(), 32);
    data.writeInt(getStat(CovenantStatMoney), 32);
    data.writeString(getName());
    data.writeInt(lastInfluenceLeader, 32);
    data.writeInt(lastPowerLeader, 32);
    funStatTotals.writePackedWithCount(data);
    Stats values;
    values.setSize(CovenantStatCount);
    for (int i = 0; i < CovenantStatCount; ++i)
        values.set(i, getStat(i));
    values.writePackedWithCount(data);
    data.writeInt(static_cast<int>(offers.statements.size()), 32);
    for (const String& statement : offers.statements)
        data.writeString(statement);
    data.writeInt(static_cast<int>(offers.covenantIgnored.size()), 32);
    for (bool ignored : offers.covenantIgnored)
        data.writeBool(ignored);
}

// First of two steps: the data is read into a separate part and kept, and applyCharacterPart puts
// it into the covenant later. The kept part is dropped at the start, so after a failed read there
// is nothing to apply.
bool PlayerCovenantClient::readCharacterPart(PackedData& data, int version)
{
    keptCharacterPart.reset();
    auto part = std::make_unique<PlayerCovenantCharacterPart>();
    int count = 0;
    if (!readCount(data, recruitLeastBytes, count))
        return false;
    for (int i = 0; i < count; ++i) {
        auto recruit = std::make_unique<RecruitClient>();
        if (!recruit->read(version, data))
            return false;
        // Beyond the table: read so the file stays in step, then dropped.
        if (static_cast<int>(part->recruits.size()) < static_cast<int>(recruits.size()))
            part->recruits.push_back(std::move(recruit));
    }
    part->health = data.readInt(32);
    part->maxHealth = data.readInt(32);
    part->money = data.readInt(32);
    part->name = data.readString();
    part->lastInfluenceLeader = data.readInt(32);
    part->lastPowerLeader = data.readInt(32);
    // Both tables start as copies of the covenant's current values, and the file's values are then
    // read over them.
    part->funStatTotals = funStatTotals;
    part->covenantStats.setSize(CovenantStatCount);
    for (int i = 0; i < CovenantStatCount; ++i)
        part->covenantStats.set(i, getStat(i));
    if (data.hasFailed() || !part->funStatTotals.readPackedWithCount(data) ||
        !part->covenantStats.readPackedWithCount(data))
        return false;
    part->hasStatements = version > versionStatements;
    if (part->hasStatements) {
        // Each string takes at least its 0 byte, hence 1 as the least size.
        if (!readCount(data, 1, count))
            return false;
        for (int i = 0; i < count; ++i)
            part->statements.push_back(data.readString());
    }
    part->hasIgnored = version > versionIgnoredCovenants;
    if (part->hasIgnored) {
        if (!readCount(data, 4, count))
            return false;
        for (int i = 0; i < count; ++i)
            part->covenantIgnored.push_back(data.readBool());
    }
    if (data.hasFailed())
        return false;
    keptCharacterPart = std::move(part);
    return true;
}

// The kept part is moved out first, so a second call without a new read does nothing.
void PlayerCovenantClient::applyCharacterPart()
{
    std::unique_ptr<PlayerCovenantCharacterPart> part = std::move(keptCharacterPart);
    if (!part)
        return;
    // All slots are emptied first; otherwise a shorter list from the file would leave old recruits
    // behind it.
    for (std::unique_ptr<RecruitClient>& recruit : recruits)
        recruit.reset();
    for (size_t slot = 0; slot < part->recruits.size(); ++slot)
        recruits[slot] = std::move(part->recruits[slot]);
    numRecruits = static_cast<int>(part->recruits.size());
    setHealth(part->health);
    setMaxHealth(part->maxHealth);
    setStat(CovenantStatMoney, part->money);
    name = part->name;
    lastInfluenceLeader = part->lastInfluenceLeader;
    lastPowerLeader = part->lastPowerLeader;
    funStatTotals.copyFrom(part->funStatTotals);
    for (int i = 0; i < CovenantStatCount; ++i)
        setStat(i, part->covenantStats.get(i));
    offers.statements = std::move(part->statements);
    offers.covenantIgnored = std::move(part->covenantIgnored);
    // Lets writeJoinData send the recruits and statistics, which it leaves out until a character
    // has been applied.
    characterDataLoaded = true;
}

// ---- The connect message ----

void PlayerCovenantClient::writeJoinData(PackedData& data)
{
    // Nothing at all is written here, not even the flags, so the receiver has to know from the
    // same rule that no covenant part follows.
    if (sharesCovenant())
        return;
    data.writeString(getName());
    // Each flag tells the receiver whether its block follows, and so has to be written even when
    // it is false.
    data.writeBool(globalCovenantLoaded);
    if (globalCovenantLoaded)
        inventory->writeData(data, false);
    data.writeBool(characterDataLoaded);
    if (!characterDataLoaded)
        return;
    int occupied = 0;
    for (const std::unique_ptr<RecruitClient>& recruit : recruits)
        if (recruit)
            ++occupied;
    data.writeInt(occupied, 32);
    for (size_t slot = 0; slot < recruits.size(); ++slot)
        if (RecruitClient* recruit = recruits[slot].get()) {
            // Unlike the character file, the message carries the slot of each recruit, so gaps in
            // the table survive the join.
            data.writeInt(static_cast<int>(slot), 32);
            recruit->writePackedData(data);
        }
    for (int i = 0; i < CovenantStatCount; ++i)
        data.writeInt(getStat(i), 32);
    data.writeInt(getHealth(), 32);
    data.writeInt(getMaxHealth(), 32);
}
