// Quest kinds, errands: quest items, deliveries, maps, evidence, supplies and debts.
#include "rules/GameRules.h"
#include "server/quests/QuestServerKind.h"

// Fills the server's table with the errand kinds, whose rows mostly bind functions for starting
// the quest, using an object, and cleaning up after success or failure. Progress comes mainly from
// such events; of these kinds only the debt sets a step for every frame. Delivery, sabotage and
// propaganda form a family around a second NPC and share most of their functions. Fields not set
// here keep what the table gave them.
void addErrandQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeMonsterQuestItem);
        k.targetKindFilter = GameRules::MonsterTypeLegend;
        k.isDuplicate = &Quest::duplicateTarget;
        k.announcePieces = questannounce::piecesMonsterQuestItem;
        k.chooseSubjects = questsubjects::chooseMonsterQuestItem;
    }

    {
        QuestServerKind& k = table.add(QuestTypeLevelQuestItem);
        // The flags are combined with a bitwise or, so the filter covers the unique, legend and
        // boss groups together, where the kind above names legends alone.
        k.targetKindFilter = GameRules::MonsterTypeUniqueOrLegend | GameRules::MonsterTypeBoss;
        k.isDuplicate = &Quest::duplicateLevel;
        k.failedCleanUp = &Quest::failedRemoveItems;
        k.solvedEffects = &Quest::solvedLevelQuestItem;
        k.announcePieces = questannounce::piecesLevelQuestItem;
        k.start = queststart::startLevelQuestItem;
        k.chooseSubjects = questsubjects::chooseLevelQuestItem;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDelivery);
        // On running out of time, failLate then removes the NPCs even when npc1 is already gone,
        // so the receiver does not stay behind. The two errands below do not set this.
        k.lateRemovesNpcs = true;
        k.deliveryTarget = &Quest::deliversToNpc2;
        k.namesSecondNpc = true;
        k.gendersSecondNpc = true;
        k.targetsSecondNpcsCovenant = true;
        k.entityKilled = &Quest::killedErrandNpc;
        k.isDuplicate = &Quest::duplicateErrand;
        k.announcePieces = questannounce::piecesErrand;
        k.start = queststart::startDelivery;
    }

    {
        QuestServerKind& k = table.add(QuestTypeSabotage);
        k.namesSecondNpc = true;
        k.targetsSecondNpcsCovenant = true;
        k.entityKilled = &Quest::killedErrandNpc;
        k.isDuplicate = &Quest::duplicateErrand;
        k.announcePieces = questannounce::piecesErrand;
        k.start = queststart::startSabotage;
    }

    {
        QuestServerKind& k = table.add(QuestTypePropaganda);
        k.namesSecondNpc = true;
        k.targetsSecondNpcsCovenant = true;
        k.entityKilled = &Quest::killedErrandNpc;
        k.isDuplicate = &Quest::duplicateErrand;
        k.announcePieces = questannounce::piecesErrand;
        // Propaganda starts through the sabotage function, and its row is otherwise the same too.
        // A change to startSabotage therefore changes both kinds.
        k.start = queststart::startSabotage;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTreasureMap);
        k.objectUsed = &Quest::usedTreasureMap;
        k.announcePieces = questannounce::piecesTreasureMap;
        k.start = queststart::startTreasureMap;
    }

    {
        QuestServerKind& k = table.add(QuestTypeNeededItem);
        // cleanedUp and failedCleanUp are separate hooks, and this kind sets both, so item
        // handling has to be kept in step in two functions.
        k.cleanedUp = &Quest::cleanUpNeededItem;
        k.rivalSolvedLine = questrivals::rivalLineNeededItem;
        k.isDuplicate = &Quest::duplicateGiverDefinition;
        k.failedCleanUp = &Quest::failedNeededItem;
        k.announcePieces = questannounce::piecesNeededItem;
        k.start = queststart::startNeededItem;
    }

    {
        QuestServerKind& k = table.add(QuestTypeEvidence);
        k.cleanedUp = &Quest::cleanUpEvidence;
        k.objectUsed = &Quest::usedEvidence;
        k.failedCleanUp = &Quest::failedEvidence;
        k.announcePieces = questannounce::piecesNpc1;
        k.start = queststart::startEvidence;
        k.chooseSubjects = questsubjects::chooseEvidence;
    }

    {
        QuestServerKind& k = table.add(QuestTypePoisonedSupply);
        k.isDuplicate = &Quest::duplicateSubject;
        // The failure clean-up and the chooser are those of QuestTypeLevelQuestItem, while the
        // start and the effects of solving are its own.
        k.failedCleanUp = &Quest::failedRemoveItems;
        k.solvedEffects = &Quest::solvedPoisonedSupply;
        k.announcePieces = questannounce::piecesPoisonedSupply;
        k.start = queststart::startPoisonedSupply;
        k.chooseSubjects = questsubjects::chooseLevelQuestItem;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDebt);
        k.isDuplicate = &Quest::duplicateDebt;
        k.announcePieces = questannounce::piecesNpc1;
        k.chooseSubjects = questsubjects::chooseDebt;
        // Nothing reports a payment to the quest here, so the step looks at npc1's money every
        // frame and ends the quest once it is no longer negative.
        k.updateKind = questupdate::updateDebt;
    }
}
