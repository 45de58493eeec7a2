/*
 * Keeps what outlives a single world: the fallen hardcore heroes, a record for each covenant
 * definition and the tallies of the listed quests, stored in one bit-packed file per galaxy name.
 * choose() saves the galaxy in use and sets the new name but reads nothing, so load() has to
 * follow it. During play the event methods raise tallies, win points, unlock points and remembered
 * relations, and the pick and weight methods turn these into weighted random choices. A path that
 * load() refuses goes into refusedFiles, which makes save() leave that file alone. A fake game
 * neither reads nor writes a file.
 */
#include "server/game/PersistentGalaxy.h"

#include <cctype>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/NameGeneratorSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

const int playStream = 0;
// Inventory groups a fallen hero keeps: Main, Equipment and the four bags.
const int heroGroups = InventoryGroupIndexBag4 + 1;

// Least bits of each record in a bit-packed file (an int or float takes at
// least 17, a string 8): counts are checked against what remains.
const uint64_t minPlayerBits = 8 + 3 * 17 + 17 + 8;
// Relation count, appearances, win points, eliminations and unrest. The unlock fields are left out
// because files up to version 149 do not have them.
const uint64_t minCovenantBits = 5 * 17;
const uint64_t minRelationBits = 17;
// The quest's name and its two tallies, 42 bits at least.
const uint64_t minQuestBits = 8 + 2 * 17;

DatabaseEntry* gameSystemEntry()
{
    return gDatabase ? gDatabase->findEntry("GameSystem") : nullptr;
}

// A missing database, entry or key reads as 0, so callers meet zero weights and zero ranges
// instead of an error.
float systemFloat(const char* key)
{
    DatabaseEntry* entry = gameSystemEntry();
    return entry ? entry->getFloat(key, 0.0f) : 0.0f;
}

float definitionFloat(const CovenantDefinition* definition, const char* key)
{
    DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
    return entry ? entry->getFloat(key, 0.0f) : 0.0f;
}

int numDefinitions()
{
    return gGameRules ? gGameRules->getNumCovenantDefinitions() : 0;
}

// The answer -1 for a null covenant or one without a definition fails isDefinitionIndex, which is
// how the record look-ups turn it away.
int definitionIndexOf(const Covenant* covenant)
{
    return covenant && covenant->definition ? covenant->definition->index : -1;
}

bool isDefinitionIndex(int index)
{
    return index >= 0 && index < numDefinitions();
}

// A new draw at each call: two looks at the same remembered relation can differ, so a caller that
// needs one steady value has to store it.
float effectDraw()
{
    return randomRange(systemFloat("PersistentMinEffect"), systemFloat("PersistentMaxEffect"), playStream);
}

// Makes the key for refusedFiles, so paths that differ only in case count as one file. The cast to
// unsigned char is needed because tolower is undefined for negative values.
String lowerCase(const String& text)
{
    String lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Called before memory is sized by a count from the file. A count of 1000 quests needs at least
// 42000 bits, so with 800 left it is refused. The sign is tested first because a negative count
// would turn huge in the unsigned product, which is 64 bits wide so that it cannot overflow.
bool countFits(PackedData& data, int count, uint64_t bitsEach)
{
    return count >= 0 && static_cast<uint64_t>(count) * bitsEach <= data.getRemainingBits();
}

// A tally the writer only ever raises.
bool readTally(PackedData& data, int& value)
{
    value = data.readInt(32);
    return !data.hasFailed() && value >= 0;
}

// Not-a-number would pass the clamps of rememberRelationChange, where both comparisons are false,
// and spoil each sum of weights it enters.
bool readFinite(PackedData& data, float& value)
{
    value = data.readFloat();
    return !data.hasFailed() && std::isfinite(value);
}

Covenant* computerRunOrNull(Covenant* covenant)
{
    return covenant && covenant->isComputerRun() ? covenant : nullptr;
}

} // namespace

// The inventory exists from the start; the file code and the item methods use it without a null
// test.
PersistentPlayer::PersistentPlayer() : inventory(std::make_unique<Inventory>(nullptr)) {}

PersistentPlayer::~PersistentPlayer() = default;

PersistentGalaxy::PersistentGalaxy()
{
    // Builds the quest records at once, so quests can be tallied even if no file is ever loaded.
    reset();
}

PersistentGalaxy::~PersistentGalaxy() = default;

void PersistentGalaxy::create()
{
    if (!gPersistentGalaxy)
        gPersistentGalaxy = new PersistentGalaxy;
}

void PersistentGalaxy::destroy()
{
    if (!gPersistentGalaxy)
        return;
    // Nothing is written here: changes since the last save() are lost unless the caller saves
    // first.
    gPersistentGalaxy->reset();
    delete gPersistentGalaxy;
    gPersistentGalaxy = nullptr;
}

bool PersistentGalaxy::isFakeGame() const
{
    return gGame && gGame->getWorldState().fakeGame;
}

// ---- The galaxy and its file ----

void PersistentGalaxy::choose(const String& requested)
{
    // save() builds its path from the name, so the old galaxy has to be written before the name
    // changes.
    if (!name.empty())
        save();
    // The empty name turns later load() and save() calls into no-ops, and the remembered last name
    // stays that of the last real galaxy.
    if (isFakeGame()) {
        name.clear();
        return;
    }
    // An empty request or the first marker makes a new name from a random seed, the second marker
    // takes the name stored in the user variable, and other text is the name itself. Case does not
    // matter for the markers.
    if (requested.empty() || requested.compareNoCase("$$NewPersistentWorld$$") == 0) {
        const uint32_t seed = randomNext(playStream);
        name = gNameGeneratorSystem ? gNameGeneratorSystem->generateName("galaxies", seed) : String();
    } else if (requested.compareNoCase("$$LastPersistentWorld$$") != 0) {
        name = requested;
    } else {
        name = gUserVarSystem ? gUserVarSystem->getStringVar("LastPersistentWorldName") : String();
    }
    if (gUserVarSystem)
        gUserVarSystem->setVar("LastPersistentWorldName", name);
}

// An empty path means the name is unusable: load() then goes on with empty records, while save()
// reports a failure.
String PersistentGalaxy::getFilePath() const
{
    const String path = FileSystem::makeFilePath("chars", name, "pwl", true);
    // Only the folder and the extension left: the name was all separators.
    return path == "chars/.pwl" ? String() : path;
}

// Drops whatever was read so far, so no half-filled galaxy stays in use, and bars the path from
// save(). An empty reason means the cause is already in the log.
void PersistentGalaxy::refuse(const String& path, const String& reason)
{
    reset();
    refusedFiles.push_backUnique(lowerCase(path));
    if (!reason.empty())
        logError(formatString("Persistent galaxy file %s refused: %s\n", path.c_str(), reason.c_str()));
}

// False only when the file was refused. A missing file, an empty name or a fake game counts as
// success and leaves a fresh galaxy.
bool PersistentGalaxy::load()
{
    reset();
    if (isFakeGame() || name.empty())
        return true;
    const String path = getFilePath();
    if (path.empty() || !gFileSystem)
        return true;
    const SavedFileLoad read =
        gFileSystem->loadSavedFile(path, DirWritableUser, [this](PackedData& bytes, const String& fileName) {
            if (readData(bytes, fileName))
                return SavedFileCheck::Taken;
            // A newer program's galaxy is not passed over for an older backup.
            bytes.resetPosition();
            // readData has moved the read position, so the version is read again from the start;
            // bitMode is still set from that call. Kept marks a version above this program's,
            // Damaged any other failure.
            const int version = bytes.readInt(32);
            return !bytes.hasFailed() && version > GameRules::saveVersion ? SavedFileCheck::Kept
                                                                          : SavedFileCheck::Damaged;
        });
    switch (read) {
    case SavedFileLoad::Missing:
        reset();
        return true;
    case SavedFileLoad::Refused:
        reset();
        // refuse() recorded the file name passed to the callback; this records the path that
        // save() will look up.
        refusedFiles.push_backUnique(lowerCase(path));
        return false;
    case SavedFileLoad::Loaded:
        break;
    }
    // A damaged file that a good backup stood in for may be saved over.
    refusedFiles.remove(lowerCase(path));
    // Runs only after a file was taken: in a fresh galaxy the tallies are zero and would add
    // nothing.
    applyQuestEscalation();
    return true;
}

// True also when there is nothing to save, as in a fake game or without a name, so false means
// that a galaxy worth keeping was not written.
bool PersistentGalaxy::save()
{
    if (isFakeGame() || name.empty())
        return true;
    const String path = getFilePath();
    if (path.empty()) {
        logError(formatString("Persistent galaxy \"%s\" has no usable file name; not saved\n", name.c_str()));
        return false;
    }
    if (refusedFiles.find(lowerCase(path)) != -1) {
        logError(formatString("Persistent galaxy file %s was refused when loaded; not overwritten\n",
                              path.c_str()));
        return false;
    }
    if (!gFileSystem)
        return false;
    // The whole file is built in memory first, so the file on disk is not touched until the
    // content is complete.
    PackedData data;
    writeData(data);
    if (!gFileSystem->saveFileSafely(path, DirWritableUser, data.getData(), data.getSize())) {
        logError(formatString("Persistent galaxy file %s could not be written\n", path.c_str()));
        return false;
    }
    return true;
}

// Leaves the name and refusedFiles alone, which lets load() and refuse() call it without
// forgetting which galaxy is in use or which paths are barred.
void PersistentGalaxy::reset()
{
    players.clear();
    covenants.clear();
    quests.clear();
    DatabaseEntry* system = gameSystemEntry();
    if (!system)
        return;
    Array<String> names;
    system->getStringList("PersistentQuest", names);
    for (const String& questName : names) {
        // A listed name without a quest entry still gets a record, with a null definition.
        // findQuestRecord cannot return it and applyQuestEscalation passes over it.
        PersistentQuest record;
        DatabaseEntry* entry = gDatabase->findEntry(questName, String(), DbTypeQuest);
        if (entry && gDatabase->getEntryType(entry) == DbTypeQuest)
            record.definition = entry;
        quests.push_back(record);
    }
}

// The fields have no tags, so their order and widths must match readData exactly. A new field
// needs a version test there, or older files would be read out of step.
void PersistentGalaxy::writeData(PackedData& data) const
{
    data.bitMode = true;
    data.writeInt(fileVersion, 32);
    data.writeInt(static_cast<int>(players.size()), 32);
    for (const std::unique_ptr<PersistentPlayer>& player : players) {
        data.writeString(player->name);
        data.writeInt(player->money, 32);
        data.writeInt(player->level, 32);
        data.writeInt(player->monsterLevel, 32);
        player->inventory->writeData(data);
        data.writeString(player->killer ? player->killer->getEntryName() : String());
    }
    data.writeInt(static_cast<int>(covenants.size()), 32);
    // A covenant record is stored without a name: its position in the file is its definition
    // index.
    for (const PersistentCovenant& record : covenants) {
        data.writeInt(static_cast<int>(record.relations.size()), 32);
        for (float relation : record.relations)
            data.writeFloat(relation);
        data.writeInt(record.appearances, 32);
        data.writeFloat(record.winPoints);
        data.writeInt(record.eliminations, 32);
        data.writeInt(record.unrest, 32);
        data.writeFloat(record.unlockPoints);
        data.writeBool(record.unlockUnset);
        data.writeBool(record.unlocked);
    }
    data.writeInt(static_cast<int>(quests.size()), 32);
    for (const PersistentQuest& record : quests) {
        data.writeString(record.definition ? record.definition->getName() : String());
        data.writeInt(record.added, 32);
        data.writeInt(record.escalations, 32);
    }
}

// Rewinds and empties the records itself, since the callback in load() may run it on more than one
// file. The failure exits go through refuse(), so false leaves no partly read records.
bool PersistentGalaxy::readData(PackedData& data, const String& fileName)
{
    reset();
    data.bitMode = true;
    data.resetPosition();
    const int version = data.readInt(32);
    if (data.hasFailed()) {
        refuse(fileName, "it ends before its version");
        return false;
    }
    if (!gGameRules || !gGameRules->checkSaveVersion(version, fileName)) {
        // The version check has logged its line.
        refuse(fileName, String());
        return false;
    }

    const int playerCount = data.readInt(32);
    if (data.hasFailed() || !countFits(data, playerCount, minPlayerBits)) {
        refuse(fileName, "bad hero count");
        return false;
    }
    for (int i = 0; i < playerCount; ++i) {
        auto player = std::make_unique<PersistentPlayer>();
        player->name = data.readString();
        player->money = data.readInt(32);
        player->level = data.readInt(32);
        player->monsterLevel = data.readInt(32);
        if (data.hasFailed() || !player->inventory->readData(data, true, true, version)) {
            refuse(fileName, "a hero record is damaged");
            return false;
        }
        const String killer = data.readString();
        if (data.hasFailed()) {
            refuse(fileName, "a hero record is damaged");
            return false;
        }
        // The killer is stored by entry name and looked up in the current rules; an empty name
        // stands for no recorded killer.
        player->killer = killer.empty() ? nullptr : gGameRules->findMonsterType(killer);
        players.push_back(std::move(player));
    }
    // Files up to version 136 end after the heroes. The covenants stay empty and the quests keep
    // the zero tallies that reset() gave them.
    if (version <= 136)
        return true;

    const int covenantCount = data.readInt(32);
    if (data.hasFailed() || !countFits(data, covenantCount, minCovenantBits)) {
        refuse(fileName, "bad covenant count");
        return false;
    }
    // Sized by the file, not by the definitions; getCovenantRecord grows the array later if the
    // rules have more.
    covenants.resize(covenantCount);
    for (PersistentCovenant& record : covenants) {
        const int relationCount = data.readInt(32);
        if (data.hasFailed() || !countFits(data, relationCount, minRelationBits)) {
            refuse(fileName, "bad relation count");
            return false;
        }
        record.relations.resize(relationCount);
        // Once a read fails, the && chains skip the rest of the record, and the one test at the
        // end refuses the file.
        bool good = true;
        for (float& relation : record.relations)
            good = good && readFinite(data, relation);
        good = good && readTally(data, record.appearances) && readFinite(data, record.winPoints) &&
               readTally(data, record.eliminations) && readTally(data, record.unrest);
        // Unlock fields exist from version 150 on; a record from an older file keeps its default
        // values.
        if (good && version > 149) {
            good = readFinite(data, record.unlockPoints);
            record.unlockUnset = data.readBool();
            record.unlocked = data.readBool();
            good = good && !data.hasFailed();
        }
        if (!good) {
            refuse(fileName, "a covenant record is damaged");
            return false;
        }
    }

    const int questCount = data.readInt(32);
    if (data.hasFailed() || !countFits(data, questCount, minQuestBits)) {
        refuse(fileName, "bad quest count");
        return false;
    }
    for (int i = 0; i < questCount; ++i) {
        const String questName = data.readString();
        int added = 0;
        int escalations = 0;
        if (data.hasFailed() || !readTally(data, added) || !readTally(data, escalations)) {
            refuse(fileName, "a quest record is damaged");
            return false;
        }
        // Quests are matched by name, so their order in the file does not matter. One that is no
        // longer a quest entry or no longer listed is dropped, after its tallies were read to keep
        // the stream in step.
        DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(questName, String(), DbTypeQuest) : nullptr;
        if (!entry || gDatabase->getEntryType(entry) != DbTypeQuest)
            continue;
        if (PersistentQuest* record = findQuestRecord(entry)) {
            record->added = added;
            record->escalations = escalations;
        }
    }
    return true;
}

// ---- Records ----

PersistentCovenant* PersistentGalaxy::getCovenantRecord(int definitionIndex, bool create)
{
    // Null for an index outside the definitions, or for a record not made yet when create is
    // false. Growing the array can move the records, so a pointer from an earlier call must not be
    // kept across a call that creates.
    if (!isDefinitionIndex(definitionIndex))
        return nullptr;
    if (definitionIndex >= static_cast<int>(covenants.size())) {
        if (!create)
            return nullptr;
        covenants.resize(numDefinitions());
    }
    return &covenants[definitionIndex];
}

PersistentCovenant* PersistentGalaxy::getCovenantRecordOf(const Covenant* covenant, bool create)
{
    return covenant ? getCovenantRecord(definitionIndexOf(covenant), create) : nullptr;
}

PersistentQuest* PersistentGalaxy::findQuestRecord(const DatabaseEntry* definition)
{
    if (!definition)
        return nullptr;
    for (PersistentQuest& record : quests)
        if (record.definition == definition)
            return &record;
    return nullptr;
}

PersistentPlayer* PersistentGalaxy::getPlayer(int index) const
{
    return index >= 0 && index < getNumPlayers() ? players[index].get() : nullptr;
}

String PersistentGalaxy::getPlayerName(int index) const
{
    const PersistentPlayer* player = getPlayer(index);
    return player ? player->name : String();
}

MonsterType* PersistentGalaxy::getPlayerKiller(int index) const
{
    const PersistentPlayer* player = getPlayer(index);
    return player ? player->killer : nullptr;
}

// ---- Fallen heroes ----

void PersistentGalaxy::addFallenHero(const Entity& hero, const Entity* killer)
{
    // Other heroes leave no record.
    if (!hero.isHardcore())
        return;
    auto record = std::make_unique<PersistentPlayer>();
    record->name = hero.getEntityName();
    record->money = hero.getStat(StatMoney);
    record->level = hero.getStat(StatLevel);
    // The monster level of the place where the hero is at this moment, not the hero's own level;
    // findHeroInLevelRange searches by it.
    record->monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(hero.getPosition().level) : 0;
    if (const Inventory* source = hero.getInventory()) {
        for (int group = 0; group < heroGroups; ++group) {
            const int size = source->getInventorySize(group);
            // The slots have to exist before items are put in them, and the same group and slot
            // numbers are kept.
            record->inventory->setInventorySize(group, size);
            for (int slot = 0; slot < size; ++slot) {
                const ItemBase* item = source->getItem(group, slot);
                // Only the better gear is worth remembering; the main group
                // is kept whole.
                if (item && (group == InventoryGroupIndexMain || item->rarity > ItemRarityUncommon)) {
                    // The record gets its own copy, so it does not depend on the hero's items.
                    // What setItem hands back from the slot is deleted, and a copy that failed is
                    // deleted here because no slot holds it.
                    ItemBase* copy = record->inventory->createItem();
                    if (copy->copyFrom(*item))
                        delete record->inventory->setItem(group, slot, copy);
                    else
                        delete copy;
                }
            }
        }
    }
    // The cast gives null for a missing killer or one that is not an Actor, and the record then
    // names no killer.
    if (const auto* actor = dynamic_cast<const Actor*>(killer))
        record->killer = actor->getMonsterType();
    players.push_back(std::move(record));
}

// Appends up to count random items of the hero to out. With remove they leave the record and the
// caller has to look after them; without it they still sit in the hero's inventory and must not be
// deleted.
void PersistentGalaxy::takeHeroItems(int index, int count, bool remove, Array<ItemBase*>& out)
{
    PersistentPlayer* player = getPlayer(index);
    if (!player)
        return;
    struct Place {
        int group;
        int slot;
    };
    Array<Place> places;
    // Starting at the equipment group keeps the main group out of the draw, although addFallenHero
    // stores it whole.
    for (int group = InventoryGroupIndexEquipment; group < Inventory::GroupCount; ++group)
        for (int slot = 0; slot < player->inventory->getInventorySize(group); ++slot)
            if (player->inventory->getItem(group, slot))
                places.push_back({group, slot});
    // The draw gives indices into places, which was filled before any item is removed, so a
    // removal cannot change what the later picks refer to.
    Array<int> chosen;
    randomSelection(static_cast<int>(places.size()), count, chosen, playStream);
    for (int i : chosen) {
        const Place& place = places[i];
        out.push_back(remove ? player->inventory->removeItem(place.group, place.slot)
                             : player->inventory->getItem(place.group, place.slot));
    }
}

// Both bounds are included. The answer is an index into the heroes, -1 if none fits, and holds
// only until the next reset() or load().
int PersistentGalaxy::findHeroInLevelRange(int lowest, int highest)
{
    Array<int> candidates;
    for (int i = 0; i < getNumPlayers(); ++i) {
        const int level = players[i]->monsterLevel;
        if (level < lowest || level > highest)
            continue;
        Array<ItemBase*> items;
        // A trial draw that removes nothing: a hero with no item to give is no candidate.
        takeHeroItems(i, 1, false, items);
        if (!items.empty())
            candidates.push_back(i);
    }
    if (candidates.empty())
        return -1;
    return candidates[randomInt(static_cast<int>(candidates.size()), playStream)];
}

// ---- Covenant records ----

void PersistentGalaxy::addUnlockPoints(PersistentCovenant& record, const Covenant& covenant, float points)
{
    // Two thresholds keep the state from flickering. With -10 to lock and 10 to unlock, an
    // unlocked covenant at -6 that loses 5 reaches -11 and locks; a gain of 12 brings it to 1 and
    // changes nothing, and 9 more reaches 10 and unlocks it.
    record.unlockPoints += points;
    // A change of zero must not settle an undecided record, which would then stop following its
    // definition's canStart.
    if (points == 0.0f)
        return;
    const CovenantDefinition* definition = covenant.definition;
    // The first real change settles the starting state from the definition; the same change may
    // already flip it below. The definition is not null here, because the callers found the record
    // through it.
    if (record.unlockUnset) {
        record.unlockUnset = false;
        record.unlocked = definition->canStart;
    }
    const char* message = nullptr;
    // Only a loss can lock and only a gain can unlock, so a covenant that gains points while still
    // under the lock threshold is not locked by it.
    if (points < 0.0f && record.unlocked &&
        record.unlockPoints <= definitionFloat(definition, "PersistentCovenantUnlockPointsToLock")) {
        record.unlocked = false;
        message = "CovenantXExtinct";
    } else if (points > 0.0f && !record.unlocked &&
               record.unlockPoints >= definitionFloat(definition, "PersistentCovenantUnlockPointsToUnlock")) {
        record.unlocked = true;
        message = "CovenantXEmerged";
    }
    // Only a flip of the state is news. The covenant's own name stands in when the game has none
    // for its index.
    if (message && gGame) {
        String covenantName = gGame->getCovenantName(covenant.covenantIndex);
        if (covenantName.empty())
            covenantName = covenant.name;
        gGame->getNews().broadcastMessage(LocalizationSystem::makeKey(message, "%s", covenantName.c_str()),
                                WorldNews::MessageOwnNews, false, 0, -1, -1);
    }
}

void PersistentGalaxy::onCovenantSetUp(const Covenant* covenant, bool arrivedDuringPlay)
{
    // Worlds without a random seed do not count towards the galaxy; the elimination and win
    // methods keep the same rule.
    if (!gWorld || !gWorld->isRandomSeed())
        return;
    // A null covenant or one without a definition gets no record, so the code after the test may
    // use both.
    PersistentCovenant* record = getCovenantRecordOf(covenant, true);
    if (!record)
        return;
    ++record->appearances;
    // A covenant that arrives during play earns the points of one key and a covenant set up
    // otherwise those of the other.
    addUnlockPoints(*record, *covenant,
                    definitionFloat(covenant->definition, arrivedDuringPlay
                                                              ? "PersistentCovenantAppearanceUnlockPoints"
                                                              : "PersistentCovenantReleasedUnlockPoints"));
}

void PersistentGalaxy::onCovenantEliminated(const Covenant* covenant)
{
    // The end of a covenant that is not computer-run is not held against its definition.
    if (!gWorld || !gWorld->isRandomSeed() || !covenant || !covenant->isComputerRun())
        return;
    PersistentCovenant* record = getCovenantRecordOf(covenant, true);
    if (!record)
        return;
    ++record->eliminations;
    addUnlockPoints(*record, *covenant,
                    definitionFloat(covenant->definition, "PersistentCovenantEliminatedUnlockPoints"));
}

void PersistentGalaxy::onGameWon(const Covenant* covenant, int winKind)
{
    if (!gWorld || !gWorld->isRandomSeed())
        return;
    PersistentCovenant* record = getCovenantRecordOf(covenant, true);
    if (!record)
        return;
    // Economic, fear and legend wins share one value. Another kind adds no win points, but the
    // unlock points below are still added.
    switch (winKind) {
    case GameEndMilitary:
        record->winPoints += systemFloat("PersistentCovenantWinPointsForMilitaryWin");
        break;
    case GameEndDiplomatic:
        record->winPoints += systemFloat("PersistentCovenantWinPointsForDiplomaticWin");
        break;
    case GameEndEconomic:
    case GameEndFear:
    case GameEndLegend:
        record->winPoints += systemFloat("PersistentCovenantWinPointsForOtherWin");
        break;
    default:
        break;
    }
    addUnlockPoints(*record, *covenant,
                    definitionFloat(covenant->definition, "PersistentCovenantWinUnlockPointsMult"));
}

// With canStart the covenant is available unless its record was settled as locked. Without it, the
// definition must allow unlocking and the record must be settled as unlocked.
bool PersistentGalaxy::isCovenantAvailable(const CovenantDefinition* definition)
{
    if (!definition)
        return false;
    // Asking must not create records, so a missing one is treated as undecided.
    const PersistentCovenant* record = getCovenantRecord(definition->index, false);
    const bool decided = record && !record->unlockUnset;
    if (definition->canStart)
        return decided ? record->unlocked : true;
    return definition->canUnlockStart && decided && record->unlocked;
}

// Warns before the lock itself: with a lock threshold of -100 the limit is -75, so a covenant at
// -80 is endangered. One that is already locked is not.
bool PersistentGalaxy::isEndangered(const Covenant* covenant, const PersistentCovenant* record) const
{
    if (!covenant || !record || !covenant->definition)
        return false;
    const bool present = record->unlockUnset ? covenant->definition->canStart : record->unlocked;
    return present && 0.75f * definitionFloat(covenant->definition, "PersistentCovenantUnlockPointsToLock") >
                          record->unlockPoints;
}

bool PersistentGalaxy::isCandidate(const Covenant* covenant) const
{
    return covenant && !covenant->destroyed;
}

// The configured minimum gives covenants without wins a chance too. With a minimum of 10 and 30
// win points the weight is 40, or 20 when endangered.
float PersistentGalaxy::getScoreWeight(const Covenant* covenant)
{
    float weight = systemFloat("PersistentCovenantMinWinPoints");
    if (const PersistentCovenant* record = getCovenantRecordOf(covenant, false)) {
        weight += record->winPoints;
        if (isEndangered(covenant, record))
            weight *= 0.5f;
    }
    return weight;
}

// The weights must run parallel to the list. Null comes back for an empty list or when no running
// sum passes the draw, so callers have to expect it.
Covenant* PersistentGalaxy::pickWeighted(const Array<Covenant*>& list, const Array<float>& weights) const
{
    float total = 0.0f;
    for (float weight : weights)
        total += weight;
    // Written as a negated test so that a total that is not a number is turned away as well.
    if (!(total > 0.0f))
        return nullptr;
    const float r = randomFloat(total, playStream);
    float sum = 0.0f;
    // Weights 1, 0 and 3 with a draw of 2 give the sums 1, 1 and 4, so the third is picked. The
    // strict comparison keeps an entry of weight 0 from being chosen.
    for (size_t i = 0; i < list.size(); ++i) {
        sum += weights[i];
        if (sum > r)
            return list[i];
    }
    return nullptr;
}

Covenant* PersistentGalaxy::pickCovenant(const Array<Covenant*>& list)
{
    Array<Covenant*> candidates;
    Array<float> weights;
    for (Covenant* covenant : list) {
        if (!isCandidate(covenant))
            continue;
        candidates.push_back(covenant);
        weights.push_back(getScoreWeight(covenant));
    }
    return pickWeighted(candidates, weights);
}

Covenant* PersistentGalaxy::pickRival(const Array<Covenant*>& list)
{
    // A rival's weight is the sum of two parts, each scaled to 0 to 1 for positive values: how
    // little the covenant has won and how badly it remembers the players' race.
    Array<Covenant*> candidates;
    Array<float> scores;
    for (Covenant* covenant : list) {
        if (!isCandidate(covenant))
            continue;
        candidates.push_back(covenant);
        scores.push_back(getScoreWeight(covenant));
    }
    if (candidates.empty())
        return nullptr;

    // Low scores weigh most.
    float low = scores[0];
    float high = scores[0];
    for (float s : scores) {
        low = std::min(low, s);
        high = std::max(high, s);
    }
    for (float& s : scores) {
        if (!(s > 0.0f))
            continue;
        // Scores 10, 20 and 30 become 1, 0.5 and 0. If all are equal each becomes 1, which also
        // avoids a division by zero.
        if (s <= low || high - low <= 0.0f)
            s = 1.0f;
        else if (s >= high)
            s = 0.0f;
        else
            s = 1.0f - (s - low) / (high - low);
    }

    // Bad memories of the players' race weigh most.
    const float maxChange = systemFloat("PersistentRelationMaxChange");
    // At -1 the remembered relations all read as 0; with a positive maximum the memories are then
    // equal, scale to 0 and leave the choice to the scores.
    const int playerRace = gGameRules ? gGameRules->getCovenantDefinitionIndex("RacePlayer") : -1;
    // Each relation is read once and stored, because another read would draw a new effect. With a
    // maximum of 100 and an effect of 1, relations of -50, 0 and 50 give 150, 100 and 50.
    Array<float> memories;
    for (Covenant* covenant : candidates)
        memories.push_back(maxChange -
                           getRememberedRelationByDefinition(definitionIndexOf(covenant), playerRace));
    low = memories[0];
    high = memories[0];
    for (float g : memories) {
        low = std::min(low, g);
        high = std::max(high, g);
    }
    for (float& g : memories) {
        if (!(g > 0.0f))
            continue;
        // 150, 100 and 50 become 1, 0.5 and 0. Equal memories become 0, not 1 as equal scores do,
        // so they add nothing to the weights.
        if (g <= low || high - low <= 0.0f)
            g = 0.0f;
        else if (g >= high)
            g = 1.0f;
        else
            g = (g - low) / (high - low);
    }

    for (size_t i = 0; i < scores.size(); ++i)
        scores[i] += memories[i];
    return pickWeighted(candidates, scores);
}

void PersistentGalaxy::pickPair(const Array<Covenant*>& list, bool highMemory, Covenant*& first,
                                Covenant*& second)
{
    // Both are cleared first, so an early return leaves the caller with null and not with old
    // values.
    first = nullptr;
    second = nullptr;
    const int playersIndex = gGame ? gGame->getPlayerRoster().getPlayerCovenantIndex() : -1;
    const float minChange = systemFloat("PersistentRelationMinChange");
    const float maxChange = systemFloat("PersistentRelationMaxChange");
    struct Pair {
        Covenant* a;
        Covenant* b;
        float weight;
    };
    Array<Pair> pairs;
    float total = 0.0f;
    auto eligible = [&](const Covenant* covenant) {
        // The players' covenant takes no part; an index below 0 means there is none to leave out.
        return isCandidate(covenant) && (playersIndex < 0 || covenant->covenantIndex != playersIndex);
    };
    for (size_t p = 0; p < list.size(); ++p) {
        if (!eligible(list[p]))
            continue;
        // Starting after p visits each pair once and never pairs a list position with itself.
        for (size_t q = p + 1; q < list.size(); ++q) {
            if (!eligible(list[q]))
                continue;
            // The two covenants remember each other separately, so both directions are read and
            // both count in the weight.
            const float r1 = rememberedRelation(definitionIndexOf(list[p]), definitionIndexOf(list[q]));
            const float r2 = rememberedRelation(definitionIndexOf(list[q]), definitionIndexOf(list[p]));
            // Distance from the lowest or the highest possible relation, for both sides. With
            // limits of -100 and 100, relations of 20 and -40 weigh 120 + 60 = 180 for high memory
            // and 80 + 140 = 220 for low memory.
            const float weight =
                highMemory ? (r1 - minChange) + (r2 - minChange) : (maxChange - r1) + (maxChange - r2);
            pairs.push_back({list[p], list[q], weight});
            total += weight;
        }
    }
    if (!(total > 0.0f))
        return;
    const float r = randomFloat(total, playStream);
    float sum = 0.0f;
    for (const Pair& pair : pairs) {
        sum += pair.weight;
        if (sum > r) {
            // Covenants that are not computer-run take part in the draw but come back as null, so
            // a caller may receive only one of the two.
            first = computerRunOrNull(pair.a);
            second = computerRunOrNull(pair.b);
            return;
        }
    }
}

void PersistentGalaxy::pickPairByHighMemory(const Array<Covenant*>& list, Covenant*& first, Covenant*& second)
{
    pickPair(list, true, first, second);
}

void PersistentGalaxy::pickPairByLowMemory(const Array<Covenant*>& list, Covenant*& first, Covenant*& second)
{
    pickPair(list, false, first, second);
}

float PersistentGalaxy::getCovenantPowerMult(const Covenant* covenant, const Array<Covenant*>& list)
{
    if (!covenant)
        return 1.0f;
    // The flag marks the first record found, so that the initial zeros do not count as win points
    // in the range.
    bool any = false;
    float low = 0.0f;
    float high = 0.0f;
    for (const Covenant* other : list) {
        if (!isCandidate(other))
            continue;
        const PersistentCovenant* record = getCovenantRecordOf(other, false);
        if (!record)
            continue;
        low = any ? std::min(low, record->winPoints) : record->winPoints;
        high = any ? std::max(high, record->winPoints) : record->winPoints;
        any = true;
    }
    const PersistentCovenant* own = getCovenantRecordOf(covenant, false);
    // Without a record or a spread of win points there is nothing to compare, and the division
    // below would have a zero divisor.
    if (!own || !any || low >= high)
        return 1.0f;
    // The place in the range sets the bonus: with win points from 10 to 50, 30 lies halfway, so a
    // maximum of 0.4 and an effect of 1 give 1.2.
    return 1.0f + effectDraw() * systemFloat("PersistentCovenantMaxPowerMult") * (own->winPoints - low) /
                      (high - low);
}

float PersistentGalaxy::getUnrestWeight(const Covenant* covenant)
{
    const PersistentCovenant* record = getCovenantRecordOf(covenant, false);
    if (!record || record->appearances == 0)
        return 0.0f;
    // The added fives pull short histories towards 1. One unrest in one appearance gives 6 / 6 =
    // 1, and none in five gives 5 / 10 = 0.5.
    return static_cast<float>(record->unrest + 5) / static_cast<float>(record->appearances + 5);
}

void PersistentGalaxy::rememberRelationChange(int covenantIndex, int otherIndex, float change)
{
    // A change that is not a number would make the file unreadable.
    if (!gGame || !std::isfinite(change))
        return;
    // The arguments are indices in the running world; the records go by definition index, which is
    // what the file keeps.
    const Covenant* covenant = gGame->getCovenants().getCovenant(covenantIndex);
    const Covenant* other = gGame->getCovenants().getCovenant(otherIndex);
    const int otherDefinition = definitionIndexOf(other);
    // Tested before the record is fetched, so an unusable partner does not create one.
    if (!other || !isDefinitionIndex(otherDefinition))
        return;
    PersistentCovenant* record = getCovenantRecordOf(covenant, true);
    if (!record)
        return;
    // The list may be empty or shorter than the current definitions; new places start at 0.
    record->relations.resize(numDefinitions(), 0.0f);
    float& relation = record->relations[otherDefinition];
    // The change is scaled and the sum is kept within the limits: 95 with a change of 20 and a
    // multiplier of 0.5 gives 105, which a highest value of 100 cuts to 100.
    relation += change * systemFloat("PersistentRelationMult");
    const float lowest = systemFloat("PersistentRelationMinChange");
    const float highest = systemFloat("PersistentRelationMaxChange");
    if (relation < lowest)
        relation = lowest;
    if (relation > highest)
        relation = highest;
}

float PersistentGalaxy::rememberedRelation(int definition, int otherDefinition)
{
    const PersistentCovenant* record = getCovenantRecord(definition, false);
    // A pair that was never recorded counts as neutral.
    if (!record || !isDefinitionIndex(otherDefinition) ||
        otherDefinition >= static_cast<int>(record->relations.size()))
        return 0.0f;
    return record->relations[otherDefinition] * effectDraw();
}

float PersistentGalaxy::getRememberedRelation(int covenantIndex, int otherIndex)
{
    if (!gGame)
        return 0.0f;
    const Covenant* covenant = gGame->getCovenants().getCovenant(covenantIndex);
    const Covenant* other = gGame->getCovenants().getCovenant(otherIndex);
    if (!covenant || !other)
        return 0.0f;
    return rememberedRelation(definitionIndexOf(covenant), definitionIndexOf(other));
}

float PersistentGalaxy::getRememberedRelationByDefinition(int definitionIndex, int otherDefinitionIndex)
{
    return rememberedRelation(definitionIndex, otherDefinitionIndex);
}

// ---- Quest records ----

void PersistentGalaxy::onQuestAdded(const Quest& quest)
{
    // Quests outside the configured list have no record and are not counted.
    if (PersistentQuest* record = findQuestRecord(quest.definitionEntry))
        ++record->added;
}

void PersistentGalaxy::onQuestEscalated(const Quest& quest, const Covenant* questCovenant)
{
    if (PersistentQuest* record = findQuestRecord(quest.definitionEntry))
        ++record->escalations;
    // Only quests that carry this key raise the unrest that getUnrestWeight reads. This does not
    // depend on the quest having a record of its own.
    if (!quest.definitionEntry || !quest.definitionEntry->getBool("WeightByPersistentUnrest"))
        return;
    if (PersistentCovenant* record = getCovenantRecordOf(questCovenant, true))
        ++record->unrest;
}

void PersistentGalaxy::applyQuestEscalation()
{
    // Quests that escalated often compared with how often they were added become likelier. With an
    // escalation multiplier of 3, 4 escalations and 7 additions leave 12 - 7 = 5; a chance
    // multiplier of 0.1 makes 0.5, and a RandomQuestChance of 10 then adds a candidate with chance
    // 5.
    const float escalationMult = systemFloat("PersistentQuestEscalationMult");
    const float chanceMult = systemFloat("PersistentQuestChanceMult");
    const float maxChanceMult = systemFloat("PersistentQuestMaxChanceMult");
    for (const PersistentQuest& record : quests) {
        if (!record.definition)
            continue;
        float d = static_cast<float>(record.escalations) * escalationMult - static_cast<float>(record.added);
        // A quest added at least as often as its weighted escalations gets no extra candidate; its
        // chance is not lowered either.
        if (d <= 0.0f)
            continue;
        d = std::min(d * chanceMult, maxChanceMult);
        if (!gGame)
            continue;
        const String& questName = record.definition->getName();
        // The quest is offered both as a quest and as an event, each with its own base chance; a
        // missing key gives 0.
        gGame->getQuestBoard().candidates.addQuestCandidate(questName, record.definition->getFloat("RandomQuestChance", 0.0f) * d);
        gGame->getQuestBoard().candidates.addEventCandidate(questName, record.definition->getFloat("RandomEventChance", 0.0f) * d);
    }
}
