// Quest kinds, covenant goals: planets, technologies, rivals, alliances and wins.
#include "server/quests/QuestServerKind.h"

// Fills the server's table with one row for each covenant goal, binding the quest type to the
// functions that choose its subjects, announce it, spot duplicates and react to the world. Some
// goals are decided by a step in every frame, others by events such as a kill, a changed treaty or
// a destroyed covenant. Kinds that differ only in part share functions, so a change to a shared
// one reaches several rows. Each row is filled in before the next is added, and fields not set
// here keep what the table gave them.
void addCovenantQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeLocateAnyRace);
        k.chooseSubjects = questsubjects::chooseLocateAnyRace;
    }

    {
        QuestServerKind& k = table.add(QuestTypeLocateAnySystem);
        // The step compares the player's level with the start level, so it can complete only from
        // a player's copy.
        k.updateKind = questupdate::updateLocateAnySystem;
    }

    {
        QuestServerKind& k = table.add(QuestTypePlanetKnowledge);
        // The giver can learn of the planet through this hook, while the step below completes the
        // quest when a player comes within 200 of npc2. Either path needs npc1 to have a covenant,
        // or the step fails the quest.
        k.giverLearns = &Quest::learnsPlanet;
        k.announcePieces = questannounce::piecesPlanet;
        k.chooseSubjects = questsubjects::choosePlanetKnowledge;
        k.updateKind = questupdate::updatePlanetKnowledge;
    }

    {
        QuestServerKind& k = table.add(QuestTypeTechnologyKnowledge);
        // No frame step is set here, unlike for planet knowledge: no place has to be reached.
        k.giverLearns = &Quest::learnsTechnology;
        k.isDuplicate = &Quest::duplicateTechnologyKnowledge;
        k.announcePieces = questannounce::piecesTechnologyKnowledge;
        k.chooseSubjects = questsubjects::chooseTechnologyKnowledge;
    }

    {
        QuestServerKind& k = table.add(QuestTypeColonize);
        // Shares its duplicate test with QuestTypeDestroyPlanet, so a change there affects both
        // kinds.
        k.isDuplicate = &Quest::duplicatePlanet;
        k.announcePieces = questannounce::piecesPlanet;
        k.chooseSubjects = questsubjects::chooseColonize;
    }

    {
        QuestServerKind& k = table.add(QuestTypeKillCovenantMember);
        k.entityKilled = &Quest::killedKillCovenantMember;
        k.isDuplicate = &Quest::duplicateKillCovenantMember;
        k.announcePieces = questannounce::piecesTwoCovenants;
        k.chooseSubjects = questsubjects::chooseKillCovenantMember;
        // The kill is reported through entityKilled. The frame step only drops the quest when the
        // two sides stop being enemies.
        k.updateKind = questupdate::updateKillCovenantMember;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDestroyPlanet);
        k.entityKilled = &Quest::killedDestroyPlanet;
        k.isDuplicate = &Quest::duplicatePlanet;
        k.announcePieces = questannounce::piecesDestroyPlanet;
        // The only row in this function with a start function of its own.
        k.start = queststart::startDestroyPlanet;
        k.chooseSubjects = questsubjects::chooseDestroyPlanet;
    }

    {
        QuestServerKind& k = table.add(QuestTypeGuardPlanet);
        k.isDuplicate = &Quest::duplicateGuardPlanet;
        k.announcePieces = questannounce::piecesNameAndLevel;
        k.chooseSubjects = questsubjects::chooseGuardPlanet;
        // The step waits for the planet's first starbase and then decides at once: completed with
        // a player near, obsolete without.
        k.updateKind = questupdate::updateGuardPlanet;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDestroyCovenant);
        // The destruction of the covenant is the aim here, so this differs from the handler
        // QuestTypeProtectCovenant uses for the same event.
        k.covenantDestroyed = &Quest::covenantGoneWanted;
        k.isDuplicate = &Quest::duplicateTargetCovenant;
        k.announcePieces = questannounce::piecesOtherCovenant;
        k.chooseSubjects = questsubjects::chooseDestroyCovenant;
    }

    {
        QuestServerKind& k = table.add(QuestTypeProtectCovenant);
        k.covenantDestroyed = &Quest::covenantGoneProtected;
        k.isDuplicate = &Quest::duplicateTargetCovenant;
        k.announcePieces = questannounce::piecesOtherCovenant;
        k.chooseSubjects = questsubjects::chooseProtectCovenant;
    }

    {
        QuestServerKind& k = table.add(QuestTypeAllyCovenant);
        k.treatyChanged = &Quest::treatyAllied;
        // Alliance and protection use the same handler when the covenant is destroyed. What sets
        // them apart is the treaty handler above.
        k.covenantDestroyed = &Quest::covenantGoneProtected;
        k.isDuplicate = &Quest::duplicateTargetCovenant;
        k.announcePieces = questannounce::piecesOtherCovenant;
        k.chooseSubjects = questsubjects::chooseAllyCovenant;
    }

    {
        QuestServerKind& k = table.add(QuestTypeStartWar);
        // The three treaty kinds for a pair of covenants have the same duplicate test and the same
        // handler for a destroyed party. Each has its own treatyChanged, which decides what state
        // of the pair counts.
        k.treatyChanged = &Quest::treatyPairAtWar;
        k.covenantDestroyed = &Quest::covenantGoneParty;
        k.isDuplicate = &Quest::duplicateCovenantPair;
        k.announcePieces = questannounce::piecesTwoCovenants;
        k.chooseSubjects = questsubjects::chooseCovenantPair;
    }

    {
        QuestServerKind& k = table.add(QuestTypeStartAlliance);
        k.treatyChanged = &Quest::treatyPairAllied;
        k.covenantDestroyed = &Quest::covenantGoneParty;
        k.isDuplicate = &Quest::duplicateCovenantPair;
        k.announcePieces = questannounce::piecesTwoCovenants;
        k.chooseSubjects = questsubjects::chooseCovenantPair;
    }

    {
        QuestServerKind& k = table.add(QuestTypeStopWar);
        k.treatyChanged = &Quest::treatyPairAtPeace;
        k.covenantDestroyed = &Quest::covenantGoneParty;
        k.isDuplicate = &Quest::duplicateCovenantPair;
        k.announcePieces = questannounce::piecesTwoCovenants;
        // Stopping a war has its own chooser, where starting a war and starting an alliance share
        // one.
        k.chooseSubjects = questsubjects::chooseStopWar;
    }

    {
        QuestServerKind& k = table.add(QuestTypePreventWinType);
        // No subjects are chosen for this kind, and its announcement uses piecesNone.
        k.announcePieces = questannounce::piecesNone;
    }

    {
        QuestServerKind& k = table.add(QuestTypeMostPowerfulCovenant);
        k.covenantDestroyed = &Quest::covenantGoneProtected;
        k.announcePieces = questannounce::piecesOtherCovenant;
        k.chooseSubjects = questsubjects::chooseMostPowerfulCovenant;
        // Shared with the opposite kind below. updateStrongest reads the quest type to tell them
        // apart, so a third kind using it would be treated like QuestTypeNotMostPowerfulCovenant.
        k.updateKind = questupdate::updateStrongest;
    }

    {
        QuestServerKind& k = table.add(QuestTypeNotMostPowerfulCovenant);
        // The opposite of the row above also in this event: it uses the handler of
        // QuestTypeDestroyCovenant, where the other uses that of QuestTypeProtectCovenant.
        k.covenantDestroyed = &Quest::covenantGoneWanted;
        k.announcePieces = questannounce::piecesOtherCovenant;
        k.chooseSubjects = questsubjects::chooseNotMostPowerfulCovenant;
        k.updateKind = questupdate::updateStrongest;
    }

    {
        QuestServerKind& k = table.add(QuestTypeActivateAllGates);
        k.announcePieces = questannounce::piecesNone;
        k.chooseSubjects = questsubjects::chooseActivateAllGates;
    }
}
