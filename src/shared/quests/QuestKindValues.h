#pragma once
// Small value sets the quest kind rows hold as plain data.

// Where a kill of a quest's target counts, for quests without goals.
enum QuestKillCount : int {
    QuestKillsNever = 0,
    QuestKillsAnywhere = 1,
    // Culled where it breeds or rises: only in the quest's level.
    QuestKillsInQuestLevel = 2,
};
