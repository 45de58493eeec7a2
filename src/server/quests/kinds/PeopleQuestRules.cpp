// Quest kinds, people: rescues, escorts, recruits, renegades, revenge and the afflicted.
#include "server/quests/QuestServerKind.h"

// Fills the quest kind table with the rows for quests about people. Besides start and chooser,
// these rows say whose death matters: failsWhenNpc1Dies ties the quest to its first NPC, and
// protectedNpcDied names the function for a protected NPC's death. The two are set separately, and
// some rows have one without the other. The rescue, revenge, renegade and affliction rows overlap
// in their hooks, so shared Quest methods must suit every kind that names them.
void addPeopleQuestRules(QuestServerKindRows& table)
{
    {
        QuestServerKind& k = table.add(QuestTypeRescueNpc);
        k.namesSecondNpc = true;
        // The second NPC is the one to be rescued, which goes with namesSecondNpc above. The
        // kidnapping row picks the giver instead.
        k.rescueTarget = &Quest::rescuesNpc2;
        k.protectedNpcDied = questdeaths::diedRescueNpc;
        k.failedCleanUp = &Quest::failedRemoveNpcs;
        k.announcePieces = questannounce::piecesRescueNpc;
        k.start = queststart::startRescueNpc;
        k.chooseSubjects = questsubjects::chooseRescueNpc;
    }

    {
        QuestServerKind& k = table.add(QuestTypeEscort);
        // A death hook without failsWhenNpc1Dies, as in the rescue row: the death is left to
        // diedEscort.
        k.protectedNpcDied = questdeaths::diedEscort;
        k.announcePieces = questannounce::piecesEscort;
        k.start = queststart::startEscort;
        k.chooseSubjects = questsubjects::chooseEscort;
        k.updateKind = questupdate::updateEscort;
    }

    {
        QuestServerKind& k = table.add(QuestTypeKidnapping);
        k.failsWhenNpc1Dies = true;
        // The victim is the giver, so the same person is covered by rescuesGiver for the rescue
        // and by rescuedGoesHome for what follows it.
        k.rescueTarget = &Quest::rescuesGiver;
        k.kidnapperWatchesRescue = true;
        k.rescued = &Quest::rescuedGoesHome;
        k.protectedNpcDied = questdeaths::diedKidnapping;
        k.hasMonsterType = &Quest::huntsTarget;
        k.isDuplicate = &Quest::duplicateSubject;
        k.announcePieces = questannounce::piecesKidnapping;
        k.start = queststart::startKidnapping;
        k.chooseSubjects = questsubjects::chooseKidnapping;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRecruit);
        k.lateGiverTold = questupdate::lateRecruit;
        // The only row here that turns this off; the other rows leave the value from table.add.
        k.announcesSolved = false;
        k.cleanedUp = &Quest::cleanUpRecruit;
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedRecruit;
        k.solvedEffects = &Quest::solvedRecruit;
        k.announcePieces = questannounce::piecesRecruit;
        k.start = queststart::startRecruit;
        // The recruit's task takes its subject from the same chooser as the plain kill quest.
        k.chooseSubjects = questsubjects::chooseKillTarget;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRenegade);
        k.namesSecondNpc = true;
        // Both renegade kinds end through killedRenegade and share the rival line. The attack kind
        // adds a chooser and a threat update, while this one names a second NPC.
        k.entityKilled = &Quest::killedRenegade;
        k.rivalSolvedLine = questrivals::rivalLineRenegade;
        k.announcePieces = questannounce::piecesRenegade;
        k.start = queststart::startRenegade;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRenegadeAttack);
        k.entityKilled = &Quest::killedRenegade;
        k.rivalSolvedLine = questrivals::rivalLineRenegade;
        k.announcePieces = questannounce::piecesRenegadeAttack;
        k.start = queststart::startRenegadeAttack;
        k.chooseSubjects = questsubjects::chooseRenegadeAttack;
        k.updateKind = questupdate::updateThreatFocus;
    }

    {
        // Differs from the revenge row below in its start function alone. A new rule for revenge
        // has to go into both blocks to keep them alike.
        QuestServerKind& k = table.add(QuestTypeGhostRevenge);
        k.entityKilled = &Quest::killedRevengeTarget;
        k.hasMonsterType = &Quest::huntsTarget;
        k.isDuplicate = &Quest::duplicateTarget;
        k.solvedEffects = &Quest::solvedRevenge;
        k.start = queststart::startGhostRevenge;
        k.chooseSubjects = questsubjects::chooseRevenge;
    }

    {
        QuestServerKind& k = table.add(QuestTypeRevenge);
        k.entityKilled = &Quest::killedRevengeTarget;
        k.hasMonsterType = &Quest::huntsTarget;
        k.isDuplicate = &Quest::duplicateTarget;
        k.solvedEffects = &Quest::solvedRevenge;
        k.start = queststart::startRevenge;
        k.chooseSubjects = questsubjects::chooseRevenge;
    }

    {
        QuestServerKind& k = table.add(QuestTypeDeadlyPoison);
        // Like the recruit kind, poison has its own function for a giver when time has run out.
        k.lateGiverTold = questupdate::lateDeadlyPoison;
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedDeadlyPoison;
        k.isDuplicate = &Quest::duplicateSubject;
        k.solvedEffects = &Quest::solvedCured;
        k.announcePieces = questannounce::piecesAfflicted;
        k.start = queststart::startDeadlyPoison;
        k.chooseSubjects = questsubjects::chooseDeadlyPoison;
    }

    {
        QuestServerKind& k = table.add(QuestTypePetrify);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedPetrify;
        k.isDuplicate = &Quest::duplicateSubject;
        // Petrify and poison share the cure, the duplicate test and the announcement, but poison
        // has its own start where petrify uses startAfflicted.
        k.solvedEffects = &Quest::solvedCured;
        k.announcePieces = questannounce::piecesAfflicted;
        k.start = queststart::startAfflicted;
        k.chooseSubjects = questsubjects::choosePetrify;
    }

    {
        // Unlike the single afflicted people around it, a plague sets neither a death rule nor a
        // start function.
        QuestServerKind& k = table.add(QuestTypePlague);
        k.isDuplicate = &Quest::duplicatePlague;
        k.solvedEffects = &Quest::solvedPlague;
        k.announcePieces = questannounce::piecesPlague;
        k.chooseSubjects = questsubjects::choosePlague;
    }

    {
        QuestServerKind& k = table.add(QuestTypeIllness);
        k.failsWhenNpc1Dies = true;
        k.protectedNpcDied = questdeaths::diedIllness;
        // Illness is announced and started like petrify but solved by its own method, and it sets
        // no duplicate test.
        k.solvedEffects = &Quest::solvedIllness;
        k.announcePieces = questannounce::piecesAfflicted;
        k.start = queststart::startAfflicted;
        k.chooseSubjects = questsubjects::chooseIllness;
    }

    {
        // The one instant event among these rows, so it needs no start, chooser or update.
        QuestServerKind& k = table.add(QuestTypeNewNpc);
        k.isInstantEvent = true;
        k.runInstantEvent = questevents::instantNewNpc;
    }

    {
        QuestServerKind& k = table.add(QuestTypeWanderingVendor);
        k.failsWhenNpc1Dies = true;
        k.isDuplicate = &Quest::duplicateWanderingVendor;
        k.announcePieces = questannounce::piecesNpc1;
        k.start = queststart::startWanderingVendor;
        // The vendor's quest can end through this chance function as well as through the vendor's
        // death.
        k.endByChance = questevents::endWanderingVendor;
    }
}
