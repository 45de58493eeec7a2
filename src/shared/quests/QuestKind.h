#pragma once
// What a quest type shows and rolls on both sides: its goals, title, texts and progress.
//
// One row per quest type, in one file per family (kinds/); a type without
// a row reads the defaults below. Adding a type is adding a row.
#include "shared/quests/QuestKindHandlers.h"
#include "shared/quests/QuestKindTable.h"

struct QuestKind {
    QuestType type = QuestTypeNone;
    // Counts, rewards and costs rolled from the seed, in the draw order of the type.
    void (QuestBase::*buildGoals)() = &QuestBase::goalsNone;
    // The title key filled with the values the type shows.
    String (*titleToken)(QuestBase& q, const String& key, bool simple) = questtitle::titleCountedTarget;
    // The story key of a held or offered quest, filled.
    String (*storyToken)(QuestBase& q, const String& key) = questtelling::storyKillSentence;
    // The story key of a solved quest, filled.
    String (*thanksToken)(QuestBase& q, const String& key) = questtelling::thanksKillsInPlace;
    // How sure the description is of the place.
    const char* locationLabel = "$$KnownLocation$$: ";
    // A single deed: no count to show.
    bool showsNoProgress = false;
    // Kills of the target are counted elsewhere, never by the kill itself.
    bool neverCountsKills = false;
    // The progress line, from what is left to do.
    String (QuestBase::*progressText)(bool full, int remaining,
                                      const MonsterType* target) = &QuestBase::progressKills;
    // Where a kill of the target counts, for quests without goals.
    QuestKillCount killCount = QuestKillsNever;
};

using QuestKindRows = QuestKindTable<QuestKind>;

// The row of a type; the defaults for a type without one.
const QuestKind& questKind(QuestType type);
// A new row for type with the defaults, replacing one there; the table is
// filled first, so a row added later stands.
// A type beyond the built-in ones takes its name for the definitions here.
QuestKind& addQuestKind(QuestType type, const String& name = String());

// The families' rows.
void addHuntQuestKinds(QuestKindRows& table);
void addThreatQuestKinds(QuestKindRows& table);
void addErrandQuestKinds(QuestKindRows& table);
void addPeopleQuestKinds(QuestKindRows& table);
void addEventQuestKinds(QuestKindRows& table);
void addCovenantQuestKinds(QuestKindRows& table);
