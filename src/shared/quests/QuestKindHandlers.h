/*
 * Declares the free functions that turn a quest and a text key into its title, its story and its
 * thanks. A QuestKind row stores one pointer of each sort, and code that has looked up a row
 * through questKind calls them without knowing the quest type. Goals and progress lines take
 * another path: their handlers are members of QuestBase, reached through member pointers in the
 * same row. QuestKind.h relies on the includes here for the complete QuestBase and for
 * QuestKillCount.
 */
#pragma once
// The handlers the quest kind rows point at, one namespace per aspect.
#include "core/String.h"
#include "rules/GameEnums.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestKindValues.h"

class MonsterType;
class Position;
// The prototypes only pass the quest by reference, so its name would do for them. The full class
// matters to QuestKind.h, whose default values take the addresses of QuestBase members.
class QuestBase;

namespace questtitle {
// Each title handler must keep exactly the signature of titleToken, because function pointers do
// not convert between parameter lists. A handler with no use for simple still has to accept it.
// The quest comes by non-const reference, so handlers may call members that change it.
String titleMonsterQuestItem(QuestBase& q, const String& key, bool simple);
String titleDeadlyPoison(QuestBase& q, const String& key, bool simple);
String titleFirstName(QuestBase& q, const String& key, bool simple);
String titleSecondName(QuestBase& q, const String& key, bool simple);
String titleLevelQuestItem(QuestBase& q, const String& key, bool simple);
String titlePoisonedSupply(QuestBase& q, const String& key, bool simple);
String titleRevenge(QuestBase& q, const String& key, bool simple);
String titleTarget(QuestBase& q, const String& key, bool simple);
String titleMeeting(QuestBase& q, const String& key, bool simple);
String titleTargetPlural(QuestBase& q, const String& key, bool simple);
String titleClearLevel(QuestBase& q, const String& key, bool simple);
String titleScoutLocation(QuestBase& q, const String& key, bool simple);
String titleErrand(QuestBase& q, const String& key, bool simple);
String titleTrigger(QuestBase& q, const String& key, bool simple);
String titleTargetKind(QuestBase& q, const String& key, bool simple);
String titleTechnologyKnowledge(QuestBase& q, const String& key, bool simple);
String titleOtherCovenant(QuestBase& q, const String& key, bool simple);
String titleTwoCovenants(QuestBase& q, const String& key, bool simple);
String titleKeyOnly(QuestBase& q, const String& key, bool simple);
String titleOneEmptyValue(QuestBase& q, const String& key, bool simple);
// The default titleToken: it serves types without a row and rows that set no title of their own,
// so a change here reaches quests that never name it.
String titleCountedTarget(QuestBase& q, const String& key, bool simple);
} // namespace questtitle

namespace questtelling {
// Story and thanks handlers share one signature, so the compiler accepts either in storyToken or
// thanksToken. Only the prefix tells them apart when a row is filled.
String storyMonsterQuestItem(QuestBase& q, const String& key);
String storyAfflicted(QuestBase& q, const String& key);
String storyKidnapping(QuestBase& q, const String& key);
String storySiege(QuestBase& q, const String& key);
String storyPlague(QuestBase& q, const String& key);
String storyLevelQuestItem(QuestBase& q, const String& key);
String storyPoisonedSupply(QuestBase& q, const String& key);
String storyKillMonsterGroup(QuestBase& q, const String& key);
String storyMeeting(QuestBase& q, const String& key);
String storyRescueNpc(QuestBase& q, const String& key);
String storyEscort(QuestBase& q, const String& key);
String storyTrigger(QuestBase& q, const String& key);
String storyErrand(QuestBase& q, const String& key);
String storyClearLevel(QuestBase& q, const String& key);
String storyScoutLocation(QuestBase& q, const String& key);
String storyUniqueMonsterSpotted(QuestBase& q, const String& key);
String storyNamedPlace(QuestBase& q, const String& key);
String storyAssassin(QuestBase& q, const String& key);
String storyMonsterScout(QuestBase& q, const String& key);
String storyMonsterHunter(QuestBase& q, const String& key);
String storyRenegade(QuestBase& q, const String& key);
String storyRenegadeAttack(QuestBase& q, const String& key);
String storyGhostRevenge(QuestBase& q, const String& key);
String storyRevenge(QuestBase& q, const String& key);
String storyParentOnly(QuestBase& q, const String& key);
String storyWarAgainstBarbarians(QuestBase& q, const String& key);
String storyMonsterQuest(QuestBase& q, const String& key);
String storyKillMonsters(QuestBase& q, const String& key);
String storyBoss(QuestBase& q, const String& key);
String storyDebt(QuestBase& q, const String& key);
String storyEvidence(QuestBase& q, const String& key);
String storyTownAttack(QuestBase& q, const String& key);
String storyInfestation(QuestBase& q, const String& key);
String storyNeededItem(QuestBase& q, const String& key);
String storyPlanetKnowledge(QuestBase& q, const String& key);
String storyTechnologyKnowledge(QuestBase& q, const String& key);
String storyColonize(QuestBase& q, const String& key);
String storyKillCovenantMember(QuestBase& q, const String& key);
String storyDestroyPlanet(QuestBase& q, const String& key);
String storyGuardPlanet(QuestBase& q, const String& key);
String storyOtherCovenant(QuestBase& q, const String& key);
String storyTwoCovenants(QuestBase& q, const String& key);
String storyOneEmptyValue(QuestBase& q, const String& key);
String storyUprising(QuestBase& q, const String& key);
// The default storyToken, used by types without a row and by rows that leave the story unset.
String storyKillSentence(QuestBase& q, const String& key);
// The thanks do not mirror the stories one to one: storySiege has no thanks of the same name, and
// thanksSecondName has no such story. A row picks each of its pointers separately, so one handler
// can serve several quest types, and a new type needs a new function only where no existing one
// fits.
String thanksMonsterQuestItem(QuestBase& q, const String& key);
String thanksAfflicted(QuestBase& q, const String& key);
String thanksKidnapping(QuestBase& q, const String& key);
String thanksCount(QuestBase& q, const String& key);
String thanksPlague(QuestBase& q, const String& key);
String thanksLevelQuestItem(QuestBase& q, const String& key);
String thanksPoisonedSupply(QuestBase& q, const String& key);
String thanksKillMonsterGroup(QuestBase& q, const String& key);
String thanksMeeting(QuestBase& q, const String& key);
String thanksSecondName(QuestBase& q, const String& key);
String thanksEscort(QuestBase& q, const String& key);
String thanksTrigger(QuestBase& q, const String& key);
String thanksErrand(QuestBase& q, const String& key);
String thanksClearLevel(QuestBase& q, const String& key);
String thanksScoutLocation(QuestBase& q, const String& key);
String thanksUniqueMonsterSpotted(QuestBase& q, const String& key);
String thanksNamedPlace(QuestBase& q, const String& key);
String thanksAssassin(QuestBase& q, const String& key);
String thanksMonsterScout(QuestBase& q, const String& key);
String thanksMonsterHunter(QuestBase& q, const String& key);
String thanksRenegade(QuestBase& q, const String& key);
String thanksRenegadeAttack(QuestBase& q, const String& key);
String thanksGhostRevenge(QuestBase& q, const String& key);
String thanksRevenge(QuestBase& q, const String& key);
String thanksThief(QuestBase& q, const String& key);
String thanksWarAgainstBarbarians(QuestBase& q, const String& key);
String thanksMonsterQuest(QuestBase& q, const String& key);
String thanksKillMonsters(QuestBase& q, const String& key);
String thanksBoss(QuestBase& q, const String& key);
String thanksDebt(QuestBase& q, const String& key);
String thanksFirstName(QuestBase& q, const String& key);
String thanksTownAttack(QuestBase& q, const String& key);
String thanksOneEmptyValue(QuestBase& q, const String& key);
String thanksNeededItem(QuestBase& q, const String& key);
String thanksPlaceByName(QuestBase& q, const String& key);
String thanksTechnologyKnowledge(QuestBase& q, const String& key);
String thanksOtherCovenant(QuestBase& q, const String& key);
String thanksTwoCovenants(QuestBase& q, const String& key);
// The default thanksToken. A row that sets only a title and a story still thanks through this one,
// so a new kind whose solved text needs other values must name its own handler.
String thanksKillsInPlace(QuestBase& q, const String& key);
} // namespace questtelling
