// Quest kinds, hunts: kill counts, marked targets, groups, levels to clear or scout.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

// Fills the quest kind table with the rows for hunts and for the level, trap, trigger and tutorial
// kinds beside them. Each row is a set of hooks: which kills count, which monsters are hunted,
// what makes a second quest a duplicate, how the quest is announced, started, given its subjects
// and updated. A hook that a block does not name stays as table.add returned it. Several rows
// share hooks, so a changed Quest method or start function can alter more than one kind.
void addHuntQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeBoss);
        // Two kill hooks work side by side here: questMonsterKilled takes the counting method,
        // entityKilled the one for the boss itself.
        k.questMonsterKilled = &Quest::countsKillsOfSubject;
        k.entityKilled = &Quest::killedBoss;
        k.hasMonsterType = &Quest::huntsTarget;
        k.isDuplicate = &Quest::duplicateLevel;
        k.announcePieces = questannounce::piecesBoss;
        k.start = queststart::startBoss;
    }

    {
        // Only the choice of subject is special; chooseKillTarget also serves the recruit kind.
        QuestServerKind& k = table.add(QuestTypeKillMonsters);
        k.chooseSubjects = questsubjects::chooseKillTarget;
    }

    {
        // Counts and hunts like the boss row, but ends through killedMarkedTarget, and a failed
        // quest also runs failedRemoveNpcs.
        QuestServerKind& k = table.add(QuestTypeUniqueMonsterSpotted);
        k.questMonsterKilled = &Quest::countsKillsOfSubject;
        k.entityKilled = &Quest::killedMarkedTarget;
        k.hasMonsterType = &Quest::huntsTarget;
        k.failedCleanUp = &Quest::failedRemoveNpcs;
        k.announcePieces = questannounce::piecesUniqueMonsterSpotted;
        k.start = queststart::startUniqueMonsterSpotted;
        k.chooseSubjects = questsubjects::chooseUniqueMonster;
    }

    {
        QuestServerKind& k = table.add(QuestTypeIncomingObject);
        // The one hunt that sets its own reason for failing late, a time-out.
        k.lateFailReason = QuestFailTimeOut;
        k.entityKilled = &Quest::killedMarkedTarget;
        k.failedCleanUp = &Quest::failedRemoveNpcs;
        k.announcePieces = questannounce::piecesIncomingObject;
        k.start = queststart::startIncomingObject;
        k.chooseSubjects = questsubjects::chooseIncomingObject;
        k.updateKind = questupdate::updateIncomingObject;
    }

    {
        QuestServerKind& k = table.add(QuestTypeAssassin);
        k.entityKilled = &Quest::killedMarkedTarget;
        // Narrows the target to unique monsters, in step with chooseUniqueMonster below, which the
        // spotted monster kind uses without this filter.
        k.targetKindFilter = GameRules::MonsterTypeUnique;
        k.hasMonsterType = &Quest::huntsTarget;
        k.announcePieces = questannounce::piecesAssassin;
        k.start = queststart::startAssassin;
        k.chooseSubjects = questsubjects::chooseUniqueMonster;
        k.updateKind = questupdate::updateThreatFocus;
    }

    {
        QuestServerKind& k = table.add(QuestTypeKillMonsterGroup);
        // Kills are counted by target types here and not by the quest's subject, so the group kind
        // needs huntsGoal and killedGoalTarget in place of the huntsTarget pair.
        k.questMonsterKilled = &Quest::countsKillsOfTargetTypes;
        k.entityKilled = &Quest::killedGoalTarget;
        k.hasMonsterType = &Quest::huntsGoal;
        k.announcePieces = questannounce::piecesKillMonsterGroup;
        k.start = queststart::startGroup;
        k.chooseSubjects = questsubjects::chooseKillMonsterGroup;
    }

    {
        QuestServerKind& k = table.add(QuestTypeClearLevel);
        // Uses the same duplicate test as the boss, scouting and trap rows, the one that goes by
        // level.
        k.isDuplicate = &Quest::duplicateLevel;
        k.announcePieces = questannounce::piecesClearLevel;
    }

    {
        QuestServerKind& k = table.add(QuestTypeScoutLocation);
        k.isDuplicate = &Quest::duplicateLevel;
        k.updateKind = questupdate::updateScoutLocation;
    }

    {
        // Scout and hunter share a chooser but keep separate kill, rival, announcement, start and
        // update hooks, so a new step in one does not reach the other.
        QuestServerKind& k = table.add(QuestTypeMonsterScout);
        k.entityKilled = &Quest::killedMonsterScout;
        k.rivalSolvedLine = questrivals::rivalLineMonsterScout;
        k.announcePieces = questannounce::piecesMonsterScout;
        k.start = queststart::startMonsterScout;
        k.chooseSubjects = questsubjects::chooseScoutOrHunter;
        k.updateKind = questupdate::updateThreatFocus;
    }

    {
        QuestServerKind& k = table.add(QuestTypeMonsterHunter);
        k.entityKilled = &Quest::killedMonsterHunter;
        k.rivalSolvedLine = questrivals::rivalLineMonsterHunter;
        k.announcePieces = questannounce::piecesMonsterHunter;
        k.start = queststart::startMonsterHunter;
        k.chooseSubjects = questsubjects::chooseScoutOrHunter;
        k.updateKind = questupdate::updateMonsterHunter;
    }

    {
        QuestServerKind& k = table.add(QuestTypeMeeting);
        k.entityKilled = &Quest::killedGoalTarget;
        k.hasMonsterType = &Quest::huntsGoal;
        k.announcePieces = questannounce::piecesMeeting;
        // Meetings start through the same startGroup as the monster group kind and share its goal
        // hooks; a change there must suit both.
        k.start = queststart::startGroup;
        k.chooseSubjects = questsubjects::chooseMeeting;
        k.updateKind = questupdate::updateMeeting;
    }

    {
        QuestServerKind& k = table.add(QuestTypeWarAgainstBarbarians);
        k.isDuplicate = &Quest::duplicateTarget;
        k.announcePieces = questannounce::piecesWarAgainstBarbarians;
        // Borrows the chooser of the uprising kind, while the duplicate test goes by target.
        k.chooseSubjects = questsubjects::chooseUprising;
    }

    {
        // Added without any hook, so the kind has a row that holds the defaults alone.
        table.add(QuestTypeInfestation);
    }

    {
        QuestServerKind& k = table.add(QuestTypeTraps);
        k.isDuplicate = &Quest::duplicateLevel;
        k.announcePieces = questannounce::piecesTraps;
        k.start = queststart::startTraps;
    }

    {
        QuestServerKind& k = table.add(QuestTypeMonsterQuest);
        // The quest is lost with its first NPC, yet no protectedNpcDied hook is set: the flag and
        // the hook are independent fields.
        k.failsWhenNpc1Dies = true;
        k.returnsToGiver = true;
        k.start = queststart::startMonsterQuest;
        k.chooseSubjects = questsubjects::chooseMonsterQuest;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTrigger);
        // Triggers bring hooks for both ends, cleanUpTrigger for cleaning up and failedTrigger for
        // failure, and progress comes from objectUsed instead of a kill.
        k.cleanedUp = &Quest::cleanUpTrigger;
        k.objectUsed = &Quest::usedTrigger;
        k.isDuplicate = &Quest::duplicateTrigger;
        k.failedCleanUp = &Quest::failedTrigger;
        k.announcePieces = questannounce::piecesNameAndLevel;
        k.start = queststart::startTrigger;
        k.updateKind = questupdate::updateTrigger;
    }

    {
        QuestServerKind& k = table.add(QuestTypeAmbush);
        k.start = queststart::startAmbush;
        k.chooseSubjects = questsubjects::chooseAmbush;
    }

    {
        QuestServerKind& k = table.add(QuestTypeSpawnSomething);
        k.announcePieces = questannounce::piecesNpc1;
        k.start = queststart::startSpawnSomething;
    }

    {
        QuestServerKind& k = table.add(QuestTypeShell);
        k.isDuplicate = &Quest::duplicateGiverDefinition;
        k.chooseSubjects = questsubjects::chooseShell;
    }

    {
        // Another row of defaults alone.
        table.add(QuestTypeTutorialGetQuest);
    }

    {
        QuestServerKind& k = table.add(QuestTypeUseSkill);
        k.start = queststart::startUseSkill;
    }
}
