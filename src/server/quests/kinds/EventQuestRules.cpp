// Quest kinds, world events that happen at once and are only told.
#include "server/quests/QuestServerKind.h"

// Fills the quest kind table with the rows for world events. Each block adds one row and sets just
// the fields in which that kind departs from what table.add hands back. The instant kinds set
// isInstantEvent together with the runInstantEvent function that carries the event out. War and
// truce set neither and bring functions for choosing subjects instead, war also for its
// announcement, updates and ending.
void addEventQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeCovenantStatChange);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantCovenantStatChange;
    }

    {
        // A reference cannot be pointed at a second row, so every kind gets a block with its own
        // k. Assigning another row to the same k would overwrite the first one.
        QuestServerKind& k = table.add(QuestTypeCovenantRelationChange);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantCovenantRelationChange;
    }

    {
        QuestServerKind& k = table.add(QuestTypePlanetStatChange);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantPlanetStatChange;
    }

    {
        QuestServerKind& k = table.add(QuestTypePopulationChange);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantPopulationChange;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTechnologyBreakthrough);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantTechnologyBreakthrough;
    }

    {
        QuestServerKind& k = table.add(QuestTypeInfluenceGain);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantInfluence;
    }

    {
        // Gain and loss run the same function, so a change to instantInfluence reaches both kinds.
        QuestServerKind& k = table.add(QuestTypeInfluenceLoss);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantInfluence;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTechStolenSold);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantTechStolenSold;
    }

    {
        QuestServerKind& k = table.add(QuestTypeWar);
        k.announcePieces = questannounce::piecesWar;
        k.chooseSubjects = questsubjects::chooseWar;
        k.updateKind = questupdate::updateWar;
        k.endByChance = questevents::endWar;
    }

    {
        // A truce sets its chooser and nothing else; unlike war it has no update or chance ending
        // of its own.
        QuestServerKind& k = table.add(QuestTypeTruce);
        k.chooseSubjects = questsubjects::chooseTruce;
    }

    {
        QuestServerKind& k = table.add(QuestTypePlanetEnhancementChange);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantPlanetEnhancementChange;
    }

    {
        QuestServerKind& k = table.add(QuestTypePlanetTypeChange);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantPlanetTypeChange;
    }

    {
        QuestServerKind& k = table.add(QuestTypeReinforcements);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantShips;
    }

    {
        // Shares instantShips with the reinforcements row above.
        QuestServerKind& k = table.add(QuestTypeDefection);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantShips;
    }

    {
        QuestServerKind& k = table.add(QuestTypeGangUpOnLeader);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantGangUpOnLeader;
    }
}
