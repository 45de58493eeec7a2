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
    // The NPC roles: the one a player rescues, the one that takes a
    // delivery, and whether the giver takes the quest back when it is done.
    bool (Quest::*rescueTarget)(const Entity* entity) const = &Quest::rescuesNobody;
    bool (Quest::*deliveryTarget)(const Entity* entity) const = &Quest::deliversToNobody;
    bool returnsToGiver = false;
    // A rescue: the kidnapper standing near keeps it unsafe too, and what
    // becomes of the rescued NPC (true when it leaves the world).
    bool kidnapperWatchesRescue = false;
    bool (Quest::*rescued)(Entity* npc) = &Quest::rescuedLeaves;
    // The second NPC's name (and gender) are rolled with the giver's when
    // the definition asks for a random NPC.
    bool namesSecondNpc = false;
    bool gendersSecondNpc = false;
    // A quest returned to a specific NPC is aimed at its second NPC's covenant.
    bool targetsSecondNpcsCovenant = false;
    // The kill reaction: a death the world quest hears of.
    void (Quest::*entityKilled)(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                                const Actor* deadActor, const MonsterType* deadType,
                                const String& targetText) = &Quest::killedProtectedNpc;
    // A quest monster killed something: the kills of the world's quest
    // monsters the quest counts.
    void (Quest::*questMonsterKilled)(Entity* killer) = &Quest::countsNoKills;
    // An object of the world used by a player.
    void (Quest::*objectUsed)(Entity* user, Entity* entity) = &Quest::usedNothing;
    // The monster type filter of the kinds that pick a named target; 0 for none.
    int targetKindFilter = 0;
    // Happens at once when started and is only told.
    bool isInstantEvent = false;
    // The instant event itself; true when its start effects follow.
    bool (*runInstantEvent)(Quest& q, Quest* parent, Entity* giverEntity) = questevents::instantNothing;
    // The news line when a rival covenant solves the quest.
    String (*rivalSolvedLine)(Quest& q, const Covenant& covenant) = questrivals::rivalLineKill;
    // A treaty between two covenants changed while the world quest is open.
    void (Quest::*treatyChanged)(Covenant* a, Covenant* b, int treaty) = &Quest::treatyIgnored;
    // A covenant destroyed while the world quest is open.
    void (Quest::*covenantDestroyed)(int destroyed) = &Quest::covenantGoneIgnored;
    // Whether the quest is after monsters of this type.
    bool (Quest::*hasMonsterType)(const MonsterType* monsterType) const = &Quest::huntsNothing;
    // Whether another open quest of the same definition is the same quest again.
    bool (Quest::*isDuplicate)(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                               bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                               const Covenant* ownGiver, const Covenant* otherGiver,
                               const Covenant* ownTarget,
                               const Covenant* otherTarget) const = &Quest::duplicateCovenantRule;
    // What the world quest takes from the world when it is deleted, after its NPCs.
    void (Quest::*cleanedUp)() = &Quest::cleanUpNothingMore;
    // What a failed world quest takes back from the world.
    void (Quest::*failedCleanUp)(const QuestDefinition& d) = &Quest::failedKeepAll;
    // Solving the world quest is news to every player.
    bool announcesSolved = true;
    // What a computer-run giver covenant learns when the quest is solved.
    void (Quest::*giverLearns)(ActorCovenant& giver) = &Quest::learnsNothing;
    // What solving the world quest does to the world, after the news line.
    void (Quest::*solvedEffects)(Player* player, const QuestDefinition& d,
                                 Entity* giverNow) = &Quest::solvedNothingMore;
    // The announcement pieces, in the order the start line reads them.
    void (*announcePieces)(QuestAnnouncePieces& p,
                           QuestAnnounceArguments& a) = questannounce::piecesSubjectAndGiver;
    // The start handler: places and spawns what the quest needs; false ends the start there.
    bool (*start)(QuestStarter& s) = queststart::startMarkChest;
    // The subject chooser: picks targets, NPCs and places; false refuses the quest.
    bool (*chooseSubjects)(QuestSubjectChooser& c) = questsubjects::chooseNothing;
    // The frame step of the type; false when the update stops there (the quest may be gone).
    bool (*updateKind)(Quest& q, float dt, Player* player) = questupdate::updateNothing;
    // Running out of time: the reason the quest fails by, what is told of
    // its giver before the giver leaves, and whether its NPCs leave even
    // without a giver.
    QuestFailReason lateFailReason = QuestFailNpcGaveUp;
    void (*lateGiverTold)(Quest& q) = questupdate::lateUntold;
    bool lateRemovesNpcs = false;
    // An end drawn by EndChance, told before the quest ends; false keeps the quest after all.
    bool (*endByChance)(Quest& q, const QuestDefinition& d, const String& giverName) = questevents::endTold;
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
