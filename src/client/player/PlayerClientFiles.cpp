// The character's files in the user folder: the character file, the shared
// stash every character of the user shares, and the character log.
//
// The files come from the user folder and travel between users, so a file is
// read whole into a record first: every field is read and checked there,
// the objects (inventory, quests, gate lists) into scratch copies, and only a
// file read to its end without a fault reaches the player. A file that is
// newer than the program or damaged is refused with a log line and left as
// it is.
#include "client/player/PlayerClient.h"

#include <cmath>
#include <memory>

#include "assets/Database.h"
#include "client/Client.h"
#include "client/items/InventoryClient.h"
#include "client/quests/QuestClient.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/SkillTree.h"
#include "rules/StatNames.h"
#include "shared/GateInfoList.h"
#include "shared/World.h"

namespace {

const char* const sharedStashPath = "Chars/global.sav";
const int sharedStashFirstGroup = 28;
const int sharedStashGroupCount = 9;

// The save versions from which a field is in the character file.
const int versionThirdIdentity = 148;
const int versionMessageFilters = 129;
const int versionWaypoints = 114;
const int versionWaypointNames = 119;
const int versionWaypointColors = 123;
const int versionWaypointQuests = 139;

// The client game's per-covenant message filters: user variables saved with
// the character.
const int filterCovenantCount = 32;
const char* const filterVariables[2] = {"ui_textImportantRace%d", "ui_textIgnoreRace%d"};

String filterName(int list, int covenant)
{
    return formatString(filterVariables[list], covenant);
}

void clearMessageFilters()
{
    if (!gUserVarSystem)
        return;
    for (int list = 0; list < 2; ++list)
        for (int covenant = 0; covenant < filterCovenantCount; ++covenant)
            gUserVarSystem->setVar(filterName(list, covenant), "0");
}

void logRefused(const String& path)
{
    logError(formatString("Save game is either corrupt or from a newer version than the game: %s\n",
                          path.c_str()));
}

// A count of entries that take at least minBytes each; -1 (stream failed)
// when the data left cannot hold them.
int readEntryCount(PackedData& data, int minBytes)
{
    const int count = data.readCount();
    if (data.hasFailed() || count < 0 ||
        static_cast<int64_t>(count) * minBytes > static_cast<int64_t>(data.getRemainingSize())) {
        data.markFailed();
        return -1;
    }
    return count;
}

// A Position with finite coordinates; anything else fails the stream.
Position readFinitePosition(PackedData& data)
{
    const Position position = readPosition(data);
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        data.markFailed();
    return position;
}

String entryName(int id)
{
    DatabaseEntry* entry = gDatabase && id != -1 ? gDatabase->getEntry(id) : nullptr;
    return entry ? entry->getName() : String();
}

String definitionName(const SimpleData* definition)
{
    return definition ? definition->getName() : String();
}

// Index of the skill tree of that name; -1 when none has it.
int skillTreeIndex(const String& name)
{
    if (!gGameRules || name.empty())
        return -1;
    for (size_t i = 0; i < gGameRules->skillTrees.size(); ++i)
        if (gGameRules->skillTrees[i] && gGameRules->skillTrees[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

int hullIndex(const String& name)
{
    if (!gGameRules || !gDatabase || name.empty())
        return -1;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeHull);
    if (!entry || gDatabase->getEntryType(entry) != DbTypeHull)
        return -1;
    return gGameRules->findHullIndex(entry);
}

void copyGateList(const GateInfoList& from, GateInfoList& to)
{
    to.clear();
    to.sectionMode = from.sectionMode;
    for (const GateInfo* record : from.records)
        to.records.push_back(new GateInfo(*record));
    to.filled = from.filled;
}

void swapGateLists(GateInfoList& a, GateInfoList& b)
{
    std::swap(a.records, b.records);
    std::swap(a.filled, b.filled);
}

struct Tally {
    String name;
    int count = 0;
};

void writeTallies(PackedData& data, const Array<int>& ids, const Array<int>& counts)
{
    data.writeCount(static_cast<unsigned>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        data.writeString(entryName(ids[i]));
        data.writeInt(counts[i], 32);
    }
}

// Every entry: a name (at least its 0 byte) and a count.
void readTallies(PackedData& data, Array<Tally>& out)
{
    const int count = readEntryCount(data, 1 + 4);
    if (count < 0)
        return;
    out.resize(static_cast<size_t>(count));
    for (Tally& tally : out) {
        tally.name = data.readString();
        tally.count = data.readInt(32);
    }
}

// The kills or deaths of names the database still has.
template <class Data> void applyTallies(const Array<Tally>& tallies, Array<Data*>& out)
{
    for (Data* data : out)
        delete data;
    out.clear();
    for (const Tally& tally : tallies) {
        DatabaseEntry* entry = gDatabase && !tally.name.empty() ? gDatabase->findEntry(tally.name) : nullptr;
        if (entry)
            out.push_back(new Data{entry->getId(), tally.count});
    }
}

// Everything a character file holds, read aside. The objects are scratch
// copies of the player's own, so that what the file leaves out stays as
// the player had it.
struct CharacterRecord {
    int version = 0;
    String name;
    int maxHealth = 0;
    int health = 0;
    int identity1 = 0;
    unsigned identity2 = 0;
    unsigned identity3 = 0;
    Position playerGate;
    Position raidGate;
    Stats stats;
    Stats funStats;
    String className;
    String tree1;
    String tree2;
    String hull;
    BitArray playerFlags;

    // The full read.
    PackedData inventory; // the inventory's bytes, read again into the player
    int itemSet = 0;
    Array<UseSlotInfo> useSlots;
    QuestClient quests[PlayerClient::questSlotCount];
    BitArray shownHints;
    GateInfoList gates;
    GateInfoList sectionGates;
    BitArray worldFlags;
    Array<int> recruits;
    unsigned characterId = 0;
    bool hasFilters = false;
    BitArray filters[2];
    // The event log's bytes, handed to the log once the file is taken.
    PackedData eventTexts;
    Position position;
    float facing = 0.0f;
    Array<Tally> kills;
    Array<Tally> deaths;
    bool hasWaypoints = false;
    Array<Waypoint> waypoints;
};

// Copies the bytes from start to the read position of data into slice.
void keepSlice(PackedData& data, uint32_t start, PackedData& slice)
{
    slice.clear();
    const uint32_t end = data.getBytePosition();
    slice.insert(slice.end(), data.begin() + start, data.begin() + end);
    slice.resetPosition();
}

// The header, from the name to the player flags (what the character lists
// read). The statistics and flags start as the player's, so that what the
// file lacks stays as it was.
void readHeader(PackedData& data, const PlayerClient& player, CharacterRecord& file)
{
    const int version = file.version;
    file.name = data.readString();
    file.maxHealth = data.readInt(32);
    file.health = data.readInt(32);
    file.identity1 = data.readInt(32);
    file.identity2 = data.readUnsigned(32);
    file.identity3 = version >= versionThirdIdentity ? data.readUnsigned(32) : 0;
    file.playerGate = readFinitePosition(data);
    file.raidGate = readFinitePosition(data);
    file.stats = player.stats;
    file.funStats = player.funStats;
    if (!data.hasFailed())
        file.stats.readPackedWithCount(data);
    if (!data.hasFailed())
        file.funStats.readPackedWithCount(data);
    file.className = data.readString();
    file.tree1 = data.readString();
    file.tree2 = data.readString();
    file.hull = data.readString();
    file.playerFlags = player.playerFlags;
    data.readBitArray(file.playerFlags, false);
    if (!data.hasFailed() && file.maxHealth < 0)
        data.markFailed();
}

// The rest, from the inventory to the waypoints, into scratch copies of the
// player's objects.
void readRest(PackedData& data, PlayerClient& player, ClientPlayerCovenant* covenant, CharacterRecord& file)
{
    const int version = file.version;
    const uint32_t inventoryStart = data.getBytePosition();
    InventoryClient scratch;
    if (scratch.readData(data, false, true, version))
        keepSlice(data, inventoryStart, file.inventory);
    file.itemSet = data.readInt(32);
    if (!data.hasFailed() && file.itemSet != 0 && file.itemSet != 1)
        data.markFailed();

    // The hot-bar reader fills the player's own slots: read aside.
    PlayerUseSlots scratchSlots;
    if (!data.hasFailed() && scratchSlots.readUseSlots(version, data))
        file.useSlots = std::move(scratchSlots.useSlots);
    for (const UseSlotInfo& slot : file.useSlots)
        if (slot.kind < UseSlotInfo::KindItem || slot.kind > UseSlotInfo::KindEmpty)
            data.markFailed();

    for (int i = 0; i < PlayerClient::questSlotCount && !data.hasFailed(); ++i) {
        file.quests[i] = *player.questSlots[i];
        file.quests[i].readPackedData(data, true, true, version);
    }
    file.shownHints = player.helpTopics.shownHints;
    data.readBitArray(file.shownHints, false);
    copyGateList(*player.loadedGates, file.gates);
    copyGateList(*player.loadedSectionGates, file.sectionGates);
    if (!data.hasFailed())
        file.gates.read(data);
    if (!data.hasFailed())
        file.sectionGates.read(data);
    data.readBitArray(file.worldFlags, true);
    data.readIntArray(file.recruits);
    file.characterId = data.readUnsigned(32);
    // A file written under another covenant setting is misread from
    // here: what follows fails its checks and refuses the file.
    if (covenant && !data.hasFailed() && !covenant->readCharacterPart(data, version))
        data.markFailed();

    file.hasFilters = version >= versionMessageFilters;
    if (file.hasFilters) {
        for (int list = 0; list < 2; ++list) {
            file.filters[list].assign(filterCovenantCount, false);
            if (gUserVarSystem)
                for (int i = 0; i < filterCovenantCount; ++i)
                    file.filters[list][i] = gUserVarSystem->getBoolVar(filterName(list, i));
            data.readBitArray(file.filters[list], false);
        }
    }
    const uint32_t logStart = data.getBytePosition();
    Array<String> eventTexts;
    data.readStringArray(eventTexts);
    if (!data.hasFailed())
        file.eventTexts.insert(file.eventTexts.end(), data.getData() + logStart,
                               data.getData() + data.getBytePosition());
    file.position = readFinitePosition(data);
    file.facing = data.readFloat();
    if (!std::isfinite(file.facing))
        data.markFailed();
    readTallies(data, file.kills);
    readTallies(data, file.deaths);

    file.hasWaypoints = version >= versionWaypoints;
    if (file.hasWaypoints) {
        // The least a waypoint takes: a Position and, from the versions
        // that have them, the name's 0 byte and two ints.
        int size = 12;
        if (version >= versionWaypointNames)
            size += 1;
        if (version >= versionWaypointColors)
            size += 4;
        if (version >= versionWaypointQuests)
            size += 4;
        const int count = readEntryCount(data, size);
        if (count >= 0) {
            file.waypoints.resize(static_cast<size_t>(count));
            for (Waypoint& waypoint : file.waypoints) {
                waypoint.position = readFinitePosition(data);
                if (version >= versionWaypointNames)
                    waypoint.name = data.readString();
                waypoint.color = version >= versionWaypointColors ? data.readInt(32) : 0;
                waypoint.questIndex = version >= versionWaypointQuests ? data.readInt(32) : -1;
                if (waypoint.color < 0 || waypoint.questIndex < -1)
                    data.markFailed();
            }
        }
    }
    // Bytes left over mean the fields were misread (a covenant part
    // where none was expected, or damage): the file is not trusted.
    if (!data.hasFailed() && data.getRemainingSize() != 0)
        data.markFailed();
}

void applyHeader(PlayerClient& player, const CharacterRecord& file)
{
    player.setEntityName(file.name);
    player.setMaxHealth(file.maxHealth);
    player.setHealth(file.health);
    player.worldIdentity1 = file.identity1;
    player.worldIdentity2 = file.identity2;
    player.worldIdentity3 = file.identity3;
    player.playerGatePosition = file.playerGate;
    player.raidGatePosition = file.raidGate;
    player.stats = file.stats;
    player.funStats = file.funStats;
    if (gGameRules) {
        player.stats.set(StatClass, gGameRules->getCharacterClassIndex(file.className));
        player.stats.set(StatSkillTree1, skillTreeIndex(file.tree1));
        player.stats.set(StatSkillTree2, skillTreeIndex(file.tree2));
        const int hullAt = hullIndex(file.hull);
        player.stats.set(StatHull, hullAt);
        // The ship's hull follows its statistic, so the next save keeps it.
        player.setHullByIndex(hullAt);
    }
    player.playerFlags = file.playerFlags;
}

void applyRest(PlayerClient& player, ClientPlayerCovenant* covenant, bool placePlayer, CharacterRecord& file)
{
    file.inventory.resetPosition();
    player.getClientInventory()->readData(file.inventory, false, true, file.version);
    player.itemSet = file.itemSet;
    player.hotBar.useSlots = std::move(file.useSlots);
    for (int i = 0; i < PlayerClient::questSlotCount; ++i)
        *player.questSlots[i] = file.quests[i];
    player.helpTopics.shownHints = file.shownHints;
    swapGateLists(*player.loadedGates, file.gates);
    swapGateLists(*player.loadedSectionGates, file.sectionGates);
    player.worldFlags = file.worldFlags;
    player.recruitIndices = file.recruits;
    player.characterId = file.characterId;
    if (covenant)
        covenant->applyCharacterPart();
    if (file.hasFilters) {
        if (gUserVarSystem)
            for (int list = 0; list < 2; ++list)
                for (int i = 0; i < filterCovenantCount; ++i)
                    gUserVarSystem->setVar(filterName(list, i), file.filters[list][i] ? "1" : "0");
    } else {
        clearMessageFilters();
    }
    file.eventTexts.resetPosition();
    player.loadTextEvents(file.eventTexts);
    if (placePlayer) {
        player.setPosition(file.position);
        player.setDirection(file.facing, false);
    } else {
        clearMessageFilters();
    }
    applyTallies(file.kills, player.kills);
    applyTallies(file.deaths, player.deaths);
    if (file.hasWaypoints)
        player.waypointList.waypoints = std::move(file.waypoints);
}

} // namespace

String PlayerClient::getCharacterFilePath(const String& name)
{
    return FileSystem::makeFilePath("chars", name, "chr", true);
}

String PlayerClient::getLogFilePath() const
{
    const String levelName = gWorld ? gWorld->getLevelName(0) : String();
    const unsigned seed = gWorld ? gWorld->getSeed() : 0;
    const String name = formatString("%s-%s-%u", getSavedName().c_str(), levelName.c_str(), seed);
    return FileSystem::makeFilePath("Chars/Logs", name, "txt", true);
}

// ---- Writing the character ----

void PlayerClient::saveCharacter(ClientPlayerCovenant* covenant)
{
    if (!worldEntity.get() || !gFileSystem)
        return;
    const String path = getCharacterFilePath(getSavedName());
    if (path.empty()) {
        logError("The character " + getSavedName() + " has no name a file can take; it is not saved\n");
        return;
    }
    rebuildRecruitIndices();

    PackedData data;
    data.writeInt(GameRules::saveVersion, 32);
    data.writeString(getEntityName());
    data.writeInt(getMaxHealth(), 32);
    data.writeInt(getHealth(), 32);
    data.writeInt(worldIdentity1, 32);
    data.writeUnsigned(worldIdentity2, 32);
    data.writeUnsigned(worldIdentity3, 32);
    writePosition(data, playerGatePosition, true, true);
    const bool raidTogether = covenant && covenant->getAdventurePartner() != -1;
    writePosition(data, raidTogether ? raidGatePosition : Position(-1, Vector2(0.0f, 0.0f)), true, true);
    stats.writePackedWithCount(data);
    funStats.writePackedWithCount(data);
    const CharacterClass* characterClass =
        gGameRules ? gGameRules->getCharacterClass(stats.get(StatClass)) : nullptr;
    data.writeString(definitionName(characterClass));
    data.writeString(
        definitionName(gGameRules ? gGameRules->getSkillTree(stats.get(StatSkillTree1)) : nullptr));
    data.writeString(
        definitionName(gGameRules ? gGameRules->getSkillTree(stats.get(StatSkillTree2)) : nullptr));
    data.writeString(definitionName(hull));
    data.writeBitArray(playerFlags);

    inventory->writeData(data, true);
    data.writeInt(itemSet, 32);
    writeUseSlots(data);
    for (const QuestClient* quest : questSlots)
        quest->writePackedData(data, true);
    data.writeBitArray(helpTopics.shownHints);
    knownGates->write(data);
    knownSectionGates->write(data);
    data.writeBitArray(worldFlags);
    data.writeIntArray(recruitIndices);
    data.writeUnsigned(characterId, 32);
    if (covenant)
        covenant->writeCharacterPart(data);
    for (int list = 0; list < 2; ++list) {
        data.writeCount(filterCovenantCount);
        for (int covenantIndex = 0; covenantIndex < filterCovenantCount; ++covenantIndex)
            data.writeBool(gUserVarSystem && gUserVarSystem->getBoolVar(filterName(list, covenantIndex)));
    }
    saveTextEvents(data);
    writePosition(data, getPosition(), true, true);
    data.writeFloat(getDirection());

    Array<int> ids;
    Array<int> counts;
    for (const KillData* kill : kills) {
        ids.push_back(kill->entryId);
        counts.push_back(kill->count);
    }
    writeTallies(data, ids, counts);
    ids.clear();
    counts.clear();
    for (const DeathData* death : deaths) {
        ids.push_back(death->entryId);
        counts.push_back(death->count);
    }
    writeTallies(data, ids, counts);

    data.writeCount(static_cast<unsigned>(waypointList.waypoints.size()));
    for (const Waypoint& waypoint : waypointList.waypoints) {
        writePosition(data, waypoint.position, true, true);
        data.writeString(waypoint.name);
        data.writeInt(waypoint.color, 32);
        data.writeInt(waypoint.questIndex, 32);
    }

    if (!gFileSystem->saveFileSafely(path, DirWritableUser, data.getData(), data.getSize()))
        logError("The character could not be saved to " + path + "\n");
}

// ---- Reading the character ----

CharacterLoad PlayerClient::loadCharacter(const String& name, ClientPlayerCovenant* covenant,
                                          bool placePlayer)
{
    return loadCharacter(name, covenant, placePlayer, true);
}

CharacterLoad PlayerClient::loadCharacter(const String& name, ClientPlayerCovenant* covenant,
                                          bool placePlayer, bool fullRead)
{
    if (!gFileSystem)
        return CharacterLoad::Missing;
    const String path = getCharacterFilePath(name);
    if (path.empty()) {
        logError("The character name " + name + " makes no file name\n");
        return CharacterLoad::Refused;
    }
    std::unique_ptr<CharacterRecord> record;
    const SavedFileLoad read =
        gFileSystem->loadSavedFile(path, DirWritableUser, [&](PackedData& data, const String& fileName) {
            data.resetPosition();
            auto candidate = std::make_unique<CharacterRecord>();
            CharacterRecord& file = *candidate;
            file.version = data.readInt(32);
            if (data.hasFailed() || !gGameRules) {
                logRefused(fileName);
                return SavedFileCheck::Damaged;
            }
            if (!gGameRules->checkSaveVersion(file.version, fileName))
                // A newer program's character is not passed over for an
                // older backup, which the next save would put in its place.
                return file.version > GameRules::saveVersion ? SavedFileCheck::Kept : SavedFileCheck::Damaged;
            readHeader(data, *this, file);
            if (fullRead && !data.hasFailed())
                readRest(data, *this, covenant, file);
            if (data.hasFailed()) {
                logRefused(fileName);
                return SavedFileCheck::Damaged;
            }
            record = std::move(candidate);
            return SavedFileCheck::Taken;
        });
    if (read == SavedFileLoad::Missing)
        return CharacterLoad::Missing;
    if (read == SavedFileLoad::Refused)
        return CharacterLoad::Refused;
    CharacterRecord& file = *record;

    applyHeader(*this, file);
    // The files stay under this name whatever the server calls the player.
    fileName = name;
    if (fullRead) {
        applyRest(*this, covenant, placePlayer, file);
        loaded = true;
    }
    return CharacterLoad::Loaded;
}

void PlayerClient::saveTextEvents(PackedData& data) const
{
    if (gClient)
        gClient->getHooks().saveTextEvents(data);
    else
        data.writeInt(0, 32);
}

void PlayerClient::loadTextEvents(PackedData& data)
{
    if (gClient)
        gClient->getHooks().loadTextEvents(data);
}

// ---- The shared stash ----

void PlayerClient::saveSharedStash()
{
    if (!gGameRules || !gGameRules->useSharedStash || !sharedStashLoaded || !worldEntity.get() ||
        savingDisabled || !gFileSystem)
        return;
    if (sharedStashBlocked) {
        logError(String("The shared stash is not saved: ") + sharedStashPath +
                 " was not read in this game\n");
        return;
    }
    PackedData data;
    data.writeInt(GameRules::saveVersion, 32);
    for (int group = sharedStashFirstGroup; group < sharedStashFirstGroup + sharedStashGroupCount; ++group)
        inventory->writeGroup(data, group, true);
    if (!gFileSystem->saveFileSafely(sharedStashPath, DirWritableUser, data.getData(), data.getSize()))
        logError(String("The shared stash could not be saved to ") + sharedStashPath + "\n");
}

void PlayerClient::loadSharedStash()
{
    if (!gGameRules || !gGameRules->useSharedStash)
        return;
    sharedStashLoaded = true;
    if (!gFileSystem)
        return;
    const SavedFileLoad read = gFileSystem->loadSavedFile(
        sharedStashPath, DirWritableUser, [this](PackedData& data, const String& fileName) {
            data.resetPosition();
            const int version = data.readInt(32);
            if (!data.hasFailed() && !gGameRules->checkSaveVersion(version, fileName))
                return version > GameRules::saveVersion ? SavedFileCheck::Kept : SavedFileCheck::Damaged;
            // Checked whole before the groups change: nothing is left over.
            InventoryClient scratch;
            if (data.hasFailed() ||
                !scratch.readGroups(data, sharedStashFirstGroup, sharedStashGroupCount, true, true,
                                    version) ||
                data.getRemainingSize() != 0) {
                logRefused(fileName);
                return SavedFileCheck::Damaged;
            }
            data.resetPosition();
            data.readInt(32);
            inventory->readGroups(data, sharedStashFirstGroup, sharedStashGroupCount, true, true, version);
            return SavedFileCheck::Taken;
        });
    // Saving would put this program's stash over a file it could not read.
    if (read == SavedFileLoad::Refused)
        sharedStashBlocked = true;
}

bool PlayerClient::checkSharedStashGuard()
{
    if (!gGameRules || !gGameRules->useSharedStash || sharedStashLoaded || savingDisabled)
        return true;
    if (!sharedStashBlocked)
        logError("Shared stash not loaded correctly, erroring out now to prevent shared stash corruption "
                 "later!\n");
    sharedStashBlocked = true;
    return false;
}

// ---- The character log ----

void PlayerClient::writeLogFile()
{
    if (!worldEntity.get() || savingDisabled || logLines.empty() || !gFileSystem)
        return;
    const String path = getLogFilePath();
    if (path.empty())
        return;
    // Appended by writing the old text and the new lines anew through the
    // safe save: a failed write never cuts the diary short.
    PackedData old;
    if (gFileSystem->fileExists(path, DirWritableUser) &&
        !gFileSystem->readFileToBuffer(path, DirWritableUser, old))
        return;
    String text(old.begin(), old.end());
    for (const String& line : logLines)
        text += line;
    if (gFileSystem->saveFileSafely(path, DirWritableUser, text))
        logLines.clear();
}
