#pragma once
// The quest record's save versions and the quest baseline of snapshots.
//
// The record itself is QuestBase::writePackedData / readPackedData
// (QuestRecord.cpp): by name for saves, by id for the network. A by-name
// reader given an older save version skips the fields added since.
//
// The baseline against which quest snapshots are sent as deltas is the
// record, by id, of a quest started from the definition "BaseQuest" with
// level 0, seed 0, progress 0 and a zero start time; clients read it with
// the current save version.
class PackedData;
class QuestBase;

namespace QuestRecord {

// The first save version whose by-name records hold the field.
const int versionTargetCovenant = 107;
const int versionParents = 111;
const int versionCompleted = 127;
const int versionAutoGiveShown = 131;
const int versionThirdName = 140;

// The definition the baseline quest is made of.
extern const char* const baselineDefinition;

// Starts quest as the baseline quest; false (quest left invalid) when the
// pack holds no quest definition of that name.
bool startBaseline(QuestBase& quest);
// Starts quest as the baseline and writes its record by id.
bool writeBaseline(QuestBase& quest, PackedData& data);

} // namespace QuestRecord
