// Quest kinds, threats to a town: attacks, sieges, uprisings, thieves.
#include "server/quests/QuestServerKind.h"

// Fills the quest kind table with the rows for threats to a town. The first four kinds run over
// time and bring their own announcement, start and chooser. The last is an instant event and sets
// only the flag and its function.
void addThreatQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeTownAttack);
        k.entityKilled = &Quest::killedTownAttack;
        k.announcePieces = questannounce::piecesTownAttack;
        k.start = queststart::startTownAttack;
        k.chooseSubjects = questsubjects::chooseTownAttack;
        // Only the town attack has updated waves and a chance ending; a siege relies on its kill
        // hook.
        k.updateKind = questupdate::updateAttackWaves;
        k.endByChance = questevents::endTownAttack;
    }

    {
        QuestServerKind& k = table.add(QuestTypeSiege);
        k.entityKilled = &Quest::killedSiege;
        k.announcePieces = questannounce::piecesSiege;
        k.start = queststart::startSiege;
        k.chooseSubjects = questsubjects::chooseSiege;
    }

    {
        QuestServerKind& k = table.add(QuestTypeUprising);
        k.announcePieces = questannounce::piecesUprising;
        k.start = queststart::startUprising;
        // The war against barbarians kind uses this chooser too.
        k.chooseSubjects = questsubjects::chooseUprising;
    }

    {
        QuestServerKind& k = table.add(QuestTypeThief);
        k.entityKilled = &Quest::killedThief;
        k.rivalSolvedLine = questrivals::rivalLineThief;
        k.announcePieces = questannounce::piecesThief;
        k.start = queststart::startThief;
        k.chooseSubjects = questsubjects::chooseThief;
    }

    {
        // The flag and the function belong together, as in the other instant kinds.
        QuestServerKind& k = table.add(QuestTypeGuardBreaksFree);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantGuardBreaksFree;
    }
}
