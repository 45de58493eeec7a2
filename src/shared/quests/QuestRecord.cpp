// The quest record: the facts of a quest as they travel (by id) and are saved
// (by name). The reader rolls every derived value again from the seed.
//
// Records come from peers and from files, so the reader takes every field
// into locals first and refuses the whole record, leaving the quest
// untouched, when the stream ran short or a count cannot be what it says.
// Only then are the facts applied, in the order the quest expects them.
#include "shared/quests/QuestRecord.h"

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/quests/QuestBase.h"

namespace QuestRecord {
// The pack must hold a quest entry of exactly this name. startBaseline looks it up, and without it
// no valid baseline can be made.
const char* const baselineDefinition = "BaseQuest";
}

namespace {

// In delta mode a goal the baseline already holds costs no bits, so the
// stream cannot bound the count; no quest comes near this many goals.
const int maxDeltaGoals = 64;

// -1 stands for "no entry" in by-id records, and readDefinition maps it back to null.
int entryId(const DatabaseEntry* entry)
{
    return entry ? entry->getId() : -1;
}

// Takes an id in both modes; turning it into a name is left to the game rules. Without rules it
// still writes one empty string or one -1, so the record keeps its shape and readEntry can step
// over the field.
void writeEntry(PackedData& data, int id, bool byName)
{
    if (gGameRules)
        gGameRules->writeEntryReference(id, byName, data);
    else if (byName)
        data.writeString(String());
    else
        data.writeInt(-1, 32);
}

DatabaseEntry* readEntry(PackedData& data, bool byName)
{
    // Without rules the value is still read and dropped. Returning early would leave the stream in
    // front of this field, and every later field would be read from the wrong place.
    if (gGameRules)
        return gGameRules->readEntryReference(data, byName);
    if (byName)
        data.readString();
    else
        data.readInt(32);
    return nullptr;
}

// The monster type counterpart of writeEntry. It hands over the type itself rather than an id, and
// the placeholders without rules are the same: an empty string by name, -1 by id.
void writeMonsterType(PackedData& data, const MonsterType* type, bool byName)
{
    if (gGameRules)
        gGameRules->writeMonsterTypeReference(type, byName, data);
    else if (byName)
        data.writeString(String());
    else
        data.writeInt(-1, 32);
}

MonsterType* readMonsterType(PackedData& data, bool byName)
{
    // As in readEntry, exactly one field is consumed with or without rules, so both paths leave
    // the stream at the same place.
    if (gGameRules)
        return gGameRules->readMonsterTypeReference(data, byName);
    if (byName)
        data.readString();
    else
        data.readInt(32);
    return nullptr;
}

// The definition field: by name among quest entries, by id any entry (the
// quest's set-up finds no definition for an entry of another kind).
DatabaseEntry* readDefinition(PackedData& data, bool byName)
{
    if (byName) {
        // The name is read before gDatabase is tested, as is the id below, so a missing database
        // yields a null definition without shifting the stream.
        const String name = data.readString();
        return gDatabase && !name.empty() ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
    }
    const int id = data.readInt(32);
    return gDatabase && id != -1 ? gDatabase->getEntry(id) : nullptr;
}

// The smallest number of bits one goal can take in this stream.
uint32_t minGoalBits(const PackedData& data, bool byName)
{
    // A goal is one type reference and one integer. By name in bit mode that is 8 + 17 = 25 bits;
    // by id outside bit mode it is 32 + 32 = 64 bits.
    const uint32_t intBits = data.bitMode ? 17 : 32;
    const uint32_t referenceBits = byName ? 8 : intBits; // a string is at least its 0 byte
    return referenceBits + intBits;
}

// Guards the resize in readRecord against a count the stream could not back up. Both conditions on
// the stream's mode have to be read together: the fixed limit holds only for a delta against an
// object without raw access.
bool goalCountFits(const PackedData& data, int count, bool byName)
{
    if (count < 0)
        return false;
    if (data.deltaMode && data.deltaObject && !data.rawAccess)
        return count <= maxDeltaGoals;
    // The product is taken in 64 bits because a huge count would wrap in 32: 134217728 goals of 64
    // bits come to 2^33, which wraps to 0 and would fit anything. With 1000 bits left, 15 such
    // goals (960 bits) pass and 16 (1024 bits) do not.
    return static_cast<uint64_t>(count) * minGoalBits(data, byName) <= data.getRemainingBits();
}

// Only the type and the count of a goal travel. The rest of a QuestGoal, such as required, is not
// in the record.
struct RecordGoal {
    MonsterType* monsterType = nullptr;
    int count = 0;
};

// Every field of one record; the has* flags say which the record holds.
struct Record {
    // The defaults matter only inside this struct: a field whose has* flag stays false is not
    // copied, so the quest keeps its own value. The entry and monster type pointers are borrowed,
    // not owned.
    int level = -1;
    uint32_t seed = 0;
    int progress = 0;
    DatabaseEntry* definition = nullptr;
    Time startTime;
    int questIndex = 0;
    bool failed = false;
    int failReason = 0;
    bool obsolete = false;
    bool hasCompleted = false;
    bool completed = false;
    // The number of slots actually read, 2 or 3. readPackedData copies just that many, so an older
    // save leaves the third name of the quest alone.
    int nameSlots = 2;
    uint32_t nameSeeds[QuestBase::kNameSlots] = {0, 0, 0};
    bool nameIsMale[QuestBase::kNameSlots] = {false, false, false};
    int sourceLevelIndex = -1;
    int giverCovenant = -1;
    bool hasTargetCovenant = false;
    int targetCovenant = -1;
    bool hasTarget = false;
    MonsterType* target = nullptr;
    DatabaseEntry* itemEntry = nullptr;
    DatabaseEntry* rewardItemEntry = nullptr;
    Array<RecordGoal> goals;
    bool hasWavesPaused = false;
    bool wavesPaused = false;
    bool hasParents = false;
    DatabaseEntry* parentDefinition = nullptr;
    DatabaseEntry* parentTarget = nullptr;
    uint32_t parentNameSeed = 0;
    DatabaseEntry* parentCovenant = nullptr;
    bool hasAutoGiveShown = false;
    bool autoGiveShown = false;
};

// False with why set when the record must be refused.
bool readRecord(PackedData& data, bool byName, int version, Record& record, const char*& why)
{
    // The order and widths from here on mirror QuestBase::writePackedData. A field added to one
    // must be added to the other at the same place, behind a version test if older by-name saves
    // lack it.
    record.level = data.readInt(32);
    record.seed = data.readUnsigned(32);
    record.progress = data.readInt(32);
    record.definition = readDefinition(data, byName);
    record.startTime.readPacked(data);
    record.questIndex = data.readInt(32);
    record.failed = data.readBool();
    record.failReason = data.readInt(32);
    record.obsolete = data.readBool();
    // Older saves of computer-run covenants hold by-id records without it.
    record.hasCompleted = byName ? version >= QuestRecord::versionCompleted
                                 : (version <= 0 || version >= QuestRecord::versionCompleted);
    // A by-id record of version 0 or less counts as current and holds the field; one of version
    // 120 does not, since 120 is below 127. By name, only 127 and later hold it.
    if (record.hasCompleted)
        record.completed = data.readBool();
    record.nameSlots = !byName || version >= QuestRecord::versionThirdName ? 3 : 2;
    for (int slot = 0; slot < record.nameSlots; ++slot) {
        record.nameSeeds[slot] = data.readUnsigned(32);
        record.nameIsMale[slot] = data.readBool();
    }
    record.sourceLevelIndex = data.readInt(32);
    record.giverCovenant = data.readInt(32);
    // For example, a by-name save of version 120 holds the target covenant (107) and the parents
    // (111), but neither the completed flag (127) nor the shown flag (131), and has two name
    // slots.
    record.hasTargetCovenant = !byName || version >= QuestRecord::versionTargetCovenant;
    if (record.hasTargetCovenant)
        record.targetCovenant = data.readInt(32);
    // By name a bool says whether a target follows; by id the reference is always there and may
    // itself mean none.
    record.hasTarget = !byName || data.readBool();
    if (record.hasTarget)
        record.target = readMonsterType(data, byName);
    record.itemEntry = readEntry(data, byName);
    record.rewardItemEntry = readEntry(data, byName);

    const int goalCount = data.readObjectStart();
    // Tested before the count is used, because a number read past the end of the stream means
    // nothing.
    if (data.hasFailed()) {
        why = "the record ends early";
        return false;
    }
    if (!goalCountFits(data, goalCount, byName)) {
        // With an unusable count there is no telling where the goals end, so the stream is marked
        // failed as well and not just this record refused.
        data.markFailed();
        why = "its goal count does not fit the record";
        return false;
    }
    record.goals.resize(goalCount);
    for (RecordGoal& goal : record.goals) {
        goal.monsterType = readMonsterType(data, byName);
        goal.count = data.readInt(32);
    }
    data.readObjectEnd();

    // This flag goes only into by-id records, while autoGiveShown goes only into by-name ones. The
    // writer makes the same split.
    record.hasWavesPaused = !byName;
    if (record.hasWavesPaused)
        record.wavesPaused = data.readBool();
    record.hasParents = !byName || version >= QuestRecord::versionParents;
    if (record.hasParents) {
        record.parentDefinition = readEntry(data, byName);
        record.parentTarget = readEntry(data, byName);
        record.parentNameSeed = data.readUnsigned(32);
        record.parentCovenant = readEntry(data, byName);
        // Nested under the parents without loss: a by-name version of at least 131 is also at
        // least 111.
        record.hasAutoGiveShown = byName && version >= QuestRecord::versionAutoGiveShown;
        if (record.hasAutoGiveShown)
            record.autoGiveShown = data.readBool();
    }
    // Covers everything read since the goal count, including the goals themselves. Until this test
    // passes nothing has reached the quest.
    if (data.hasFailed()) {
        why = "the record ends early";
        return false;
    }
    return true;
}

} // namespace

// Writes the current layout in full, with no version parameter; only the reader knows older
// layouts. Derived values are left out because the reader rolls them again from level, seed and
// definition.
void QuestBase::writePackedData(PackedData& data, bool byName) const
{
    data.writeInt(questLevel, 32);
    data.writeUnsigned(seed, 32);
    data.writeInt(progress, 32);
    const DatabaseEntry* entry = definition ? definition->getDatabaseEntry() : nullptr;
    if (byName)
        data.writeString(entry ? entry->getName() : String());
    else
        data.writeInt(getDefinitionId(), 32);
    startTime.writePacked(data);
    data.writeInt(questIndex, 32);
    data.writeBool(failed);
    data.writeInt(failReason, 32);
    data.writeBool(obsolete);
    data.writeBool(completed);
    for (int slot = 0; slot < kNameSlots; ++slot) {
        data.writeUnsigned(nameSeeds[slot], 32);
        data.writeBool(nameIsMale[slot]);
    }
    data.writeInt(sourceLevelIndex, 32);
    data.writeInt(giverCovenant, 32);
    data.writeInt(targetCovenant, 32);
    if (byName) {
        // A type without a database entry has no name to save, so it is written as absent. The
        // reader then leaves the quest's target as it finds it.
        const bool present = targetMonsterType && targetMonsterType->getDatabaseEntry();
        data.writeBool(present);
        if (present)
            writeMonsterType(data, targetMonsterType, true);
    } else {
        writeMonsterType(data, targetMonsterType, false);
    }
    writeEntry(data, entryId(itemEntry), byName);
    writeEntry(data, entryId(rewardItemEntry), byName);
    data.writeObjectStart(static_cast<int>(goals.size()));
    for (const QuestGoal& goal : goals) {
        writeMonsterType(data, goal.monsterType, byName);
        data.writeInt(goal.count, 32);
    }
    data.writeObjectEnd();
    if (!byName)
        data.writeBool(wavesPaused);
    writeEntry(data, parentDefinition ? entryId(parentDefinition->getDatabaseEntry()) : -1, byName);
    writeEntry(data, entryId(parentTargetEntry), byName);
    data.writeUnsigned(parentNameSeed, 32);
    writeEntry(data, parentCovenant ? entryId(parentCovenant->getDatabaseEntry()) : -1, byName);
    if (byName)
        data.writeBool(autoGiveShown);
}

// True only when the quest was rolled again. A refused record gives false, and so does one that
// was applied but needed no rebuild.
bool QuestBase::readPackedData(PackedData& data, bool rebuild, bool byName, int version)
{
    Record record;
    const char* why = "";
    if (!readRecord(data, byName, version, record, why)) {
        logWarning(String("Quest record refused: ") + why + "\n");
        return false;
    }

    // Set ahead of setUp, so the quest already carries its index while it is being set up.
    questIndex = record.questIndex;
    // The result tells whether the set-up changed the quest. Together with the goal count below it
    // decides if the derived values must be rolled again.
    bool changed = setUp(record.level, record.seed, record.definition, record.startTime, record.progress);
    if (record.progress != progress)
        setProgress(record.progress, false);
    failed = record.failed;
    failReason = record.failReason;
    obsolete = record.obsolete;
    if (record.hasCompleted)
        completed = record.completed;
    for (int slot = 0; slot < record.nameSlots; ++slot) {
        setNameSeed(record.nameSeeds[slot], slot);
        nameIsMale[slot] = record.nameIsMale[slot];
    }
    sourceLevelIndex = record.sourceLevelIndex;
    giverCovenant = record.giverCovenant;
    if (record.hasTargetCovenant)
        targetCovenant = record.targetCovenant;
    if (record.hasTarget)
        targetMonsterType = record.target;
    itemEntry = record.itemEntry;
    rewardItemEntry = record.rewardItemEntry;

    // A different number of goals means the old ones cannot be matched by index, so they are
    // replaced by fresh ones and a rebuild is requested even if setUp saw no change.
    if (record.goals.size() != goals.size()) {
        goals.clear();
        goals.resize(record.goals.size());
        changed = true;
    }
    for (size_t i = 0; i < goals.size(); ++i) {
        QuestGoal& goal = goals[i];
        goal.monsterType = record.goals[i].monsterType;
        goal.count = record.goals[i].count;
        // Unique is tested first and so wins for a type that is both. For other types the goal's
        // rarity is not touched here.
        if (goal.monsterType && goal.monsterType->isUnique())
            goal.rarity = MonsterRarityUnique;
        else if (goal.monsterType && goal.monsterType->isLegend())
            goal.rarity = MonsterRarityLegend;
    }

    if (record.hasWavesPaused)
        wavesPaused = record.wavesPaused;
    if (record.hasParents) {
        // The parent's definition and covenant are resolved to rule objects at once, whereas its
        // target stays a database entry that getParentText looks up when needed.
        parentDefinition = gGameRules ? gGameRules->findQuestDefinition(record.parentDefinition) : nullptr;
        parentTargetEntry = record.parentTarget;
        parentNameSeed = record.parentNameSeed;
        parentCovenant = gGameRules ? gGameRules->findCovenantDefinition(record.parentCovenant) : nullptr;
    }
    if (record.hasAutoGiveShown)
        autoGiveShown = record.autoGiveShown;

    // Every fact is in place by now, also when no rebuild follows. Passing rebuild as false lets a
    // caller take the facts without rolling anything.
    if (!changed || !rebuild || !isValid())
        return false;
    // The rolls come first, then the follow-up of the set-up, and the goals are built last, on top
    // of what both have settled.
    rollFromSeed(false);
    afterSetUp(true, nullptr, nullptr, nullptr, nullptr);
    buildGoals(true);
    return true;
}

namespace QuestRecord {

bool startBaseline(QuestBase& quest)
{
    // Without a database the entry is null and the quest is still started with it; isValid then
    // tells the caller how that went.
    DatabaseEntry* entry =
        gDatabase ? gDatabase->findEntry(baselineDefinition, String(), DbTypeQuest) : nullptr;
    quest.start(0, 0, entry, Time(), 0, nullptr);
    return quest.isValid();
}

bool writeBaseline(QuestBase& quest, PackedData& data)
{
    // The record is written even when the start failed, so the caller must look at the result
    // before using the data as a baseline.
    const bool made = startBaseline(quest);
    quest.writePackedData(data, false);
    return made;
}

} // namespace QuestRecord
