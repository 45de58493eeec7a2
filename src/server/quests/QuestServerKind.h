#pragma once
// What a quest type does in the server's world: subjects, start, NPC roles, kills and outcomes.
//
// One row per quest type, in one file per family (kinds/); a type without
// a row reads the defaults below. Adding a type is adding a row.
#include "server/quests/QuestServerKindHandlers.h"
#include "shared/quests/QuestKindTable.h"

struct QuestServerKind {
    QuestType type = QuestTypeNone;
    // The quest lives on npc1: its death fails the quest.
    bool failsWhenNpc1Dies = false;
    // What is told when the NPC the quest protects dies (the quest fails after).
    void (*protectedNpcDied)(Quest& q, Sentient* dead, Entity* killer, Covenant* about,
                             const String& npc1Name, const String& npc1WithCovenant, const String& name0,
                             const String& name1) = questdeaths::diedUntold;
    // The kill reaction: a death the world quest hears of.
    void (Quest::*entityKilled)(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                                const Actor* deadActor, const MonsterType* deadType,
                                const String& targetText) = &Quest::killedProtectedNpc;
    // An object of the world used by a player.
    void (Quest::*objectUsed)(Entity* user, Entity* entity) = &Quest::usedNothing;
    // The monster type filter of the kinds that pick a named target; 0 for none.
    int targetKindFilter = 0;
};

using QuestServerKindRows = QuestKindTable<QuestServerKind>;

// The row of a type; the defaults for a type without one.
const QuestServerKind& questServerKind(QuestType type);
// A new row for type with the defaults, replacing one there; the table is
// filled first, so a row added later stands.
QuestServerKind& addQuestServerKind(QuestType type);

// The families' rows.
void addHuntQuestRules(QuestServerKindRows& table);
void addThreatQuestRules(QuestServerKindRows& table);
void addErrandQuestRules(QuestServerKindRows& table);
void addPeopleQuestRules(QuestServerKindRows& table);
void addEventQuestRules(QuestServerKindRows& table);
void addCovenantQuestRules(QuestServerKindRows& table);
