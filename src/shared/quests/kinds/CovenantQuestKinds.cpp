// Quest kinds, covenant goals: planets, technologies, rivals, alliances and wins.
#include "shared/quests/QuestKind.h"

// Fills the quest kind table with the rows for goals that concern planets, technologies and other
// covenants. Each block adds one row and points its fields at shared functions: buildGoals at a
// QuestBase method, the token fields at free functions for title, story and thanks. The title code
// later finds the row by quest type and calls its titleToken, so a row decides what a quest shows
// without a switch over types. Most rows here use goalsCovenantDeed and differ mainly in which
// names their texts carry.
void addCovenantQuestKinds(QuestKindRows& table)
{
    {
        // k must be a reference, since a copy would leave the table's row unchanged. Each row has
        // its own block because a reference cannot be pointed at another row: assigning to k again
        // would overwrite this one.
        QuestKind& k = table.add(QuestTypeLocateAnyRace);
        // The title has no values, so it cannot give away what is to be found. No buildGoals is
        // set, so the row keeps what table.add() gave it.
        k.titleToken = questtitle::titleKeyOnly;
        k.storyToken = questtelling::storyParentOnly;
        k.thanksToken = questtelling::thanksOneEmptyValue;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeLocateAnySystem);
        k.titleToken = questtitle::titleKeyOnly;
        k.storyToken = questtelling::storyParentOnly;
        k.thanksToken = questtelling::thanksOneEmptyValue;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypePlanetKnowledge);
        // buildGoals is a pointer to a member function, hence the & and the class name. It needs a
        // quest object to be called on, while the token functions take the quest as an argument.
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        // Takes name text 1, not 0.
        k.titleToken = questtitle::titleSecondName;
        k.storyToken = questtelling::storyPlanetKnowledge;
        k.thanksToken = questtelling::thanksPlaceByName;
    }

    {
        QuestKind& k = table.add(QuestTypeTechnologyKnowledge);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        // The title shows the quest's item display name, where the planet rows show a name text.
        k.titleToken = questtitle::titleTechnologyKnowledge;
        k.storyToken = questtelling::storyTechnologyKnowledge;
        k.thanksToken = questtelling::thanksTechnologyKnowledge;
    }

    {
        QuestKind& k = table.add(QuestTypeColonize);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleSecondName;
        k.storyToken = questtelling::storyColonize;
        k.thanksToken = questtelling::thanksPlaceByName;
    }

    {
        QuestKind& k = table.add(QuestTypeKillCovenantMember);
        // The one row here with counted goals. Its title still names only the other covenant, so
        // the required number does not appear in it.
        k.buildGoals = &QuestBase::goalsCounted;
        k.titleToken = questtitle::titleOtherCovenant;
        k.storyToken = questtelling::storyKillCovenantMember;
        k.thanksToken = questtelling::thanksOtherCovenant;
    }

    {
        QuestKind& k = table.add(QuestTypeDestroyPlanet);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        // Uses name text 1 in the title, and thanksSecondName for the thanks. The guard row below
        // uses the first name for both, so the two rows are not interchangeable.
        k.titleToken = questtitle::titleSecondName;
        k.storyToken = questtelling::storyDestroyPlanet;
        k.thanksToken = questtelling::thanksSecondName;
    }

    {
        QuestKind& k = table.add(QuestTypeGuardPlanet);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyGuardPlanet;
        k.thanksToken = questtelling::thanksFirstName;
    }

    {
        QuestKind& k = table.add(QuestTypeDestroyCovenant);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        // Shows covenant 1. Covenant 0 is the one getTitleText() may add in brackets, so the two
        // don't repeat each other.
        k.titleToken = questtitle::titleOtherCovenant;
        k.storyToken = questtelling::storyOtherCovenant;
        k.thanksToken = questtelling::thanksOtherCovenant;
    }

    {
        QuestKind& k = table.add(QuestTypeProtectCovenant);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleOtherCovenant;
        k.storyToken = questtelling::storyOtherCovenant;
        k.thanksToken = questtelling::thanksOtherCovenant;
    }

    {
        QuestKind& k = table.add(QuestTypeAllyCovenant);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleOtherCovenant;
        k.storyToken = questtelling::storyOtherCovenant;
        k.thanksToken = questtelling::thanksOtherCovenant;
    }

    {
        QuestKind& k = table.add(QuestTypeStartWar);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        // Passes covenant 0 first and covenant 1 second. The three rows for starting a war,
        // starting an alliance and stopping a war share these functions, so a change to the order
        // affects them all.
        k.titleToken = questtitle::titleTwoCovenants;
        k.storyToken = questtelling::storyTwoCovenants;
        k.thanksToken = questtelling::thanksTwoCovenants;
    }

    {
        QuestKind& k = table.add(QuestTypeStartAlliance);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleTwoCovenants;
        k.storyToken = questtelling::storyTwoCovenants;
        k.thanksToken = questtelling::thanksTwoCovenants;
    }

    {
        QuestKind& k = table.add(QuestTypeStopWar);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleTwoCovenants;
        k.storyToken = questtelling::storyTwoCovenants;
        k.thanksToken = questtelling::thanksTwoCovenants;
    }

    {
        QuestKind& k = table.add(QuestTypePreventWinType);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        // No covenant is named in this title: the key goes through withOneEmptyValue() instead of
        // getting a name from the quest.
        k.titleToken = questtitle::titleOneEmptyValue;
        k.storyToken = questtelling::storyOneEmptyValue;
        k.thanksToken = questtelling::thanksOneEmptyValue;
    }

    {
        QuestKind& k = table.add(QuestTypeMostPowerfulCovenant);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        // This row and the next have the same fields, so their titles differ only through the key
        // that getTitleKey() returns.
        k.titleToken = questtitle::titleOtherCovenant;
        k.storyToken = questtelling::storyOtherCovenant;
        k.thanksToken = questtelling::thanksOtherCovenant;
    }

    {
        QuestKind& k = table.add(QuestTypeNotMostPowerfulCovenant);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleOtherCovenant;
        k.storyToken = questtelling::storyOtherCovenant;
        k.thanksToken = questtelling::thanksOtherCovenant;
    }

    {
        QuestKind& k = table.add(QuestTypeActivateAllGates);
        k.buildGoals = &QuestBase::goalsCovenantDeed;
        k.titleToken = questtitle::titleOneEmptyValue;
        k.storyToken = questtelling::storyOneEmptyValue;
        k.thanksToken = questtelling::thanksOneEmptyValue;
    }
}
