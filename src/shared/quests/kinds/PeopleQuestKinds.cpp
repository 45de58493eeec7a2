// Quest kinds, people: rescues, escorts, recruits, renegades, revenge and the afflicted.
#include "shared/quests/QuestKind.h"

// Fills the table with the rows for quests about people: those to be saved, led, hired, hunted
// down or cured. The cure rows share goals and progress for dropped items and differ in their
// texts, while most of the others show no progress at all. Two types get special treatment in
// getTitleText(), which picks the recruit title and the title of a failed kidnapping itself,
// before any titleToken is called.
void addPeopleQuestKinds(QuestKindRows& table)
{
    {
        QuestKind& k = table.add(QuestTypeRescueNpc);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        // Name text 1 is used in the title, while the escort and kidnapping rows use name text 0.
        k.titleToken = questtitle::titleSecondName;
        k.storyToken = questtelling::storyRescueNpc;
        k.thanksToken = questtelling::thanksSecondName;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeEscort);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyEscort;
        k.thanksToken = questtelling::thanksEscort;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeKidnapping);
        k.buildGoals = &QuestBase::goalsSingleDeedWithCost;
        // Used only until the quest fails. After that getTitleText() shows a fixed key without the
        // name, so a change here does not reach failed kidnappings.
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyKidnapping;
        k.thanksToken = questtelling::thanksKidnapping;
        k.showsNoProgress = true;
    }

    {
        // No titleToken is set because getTitleText() handles this type before it looks at the
        // table. Setting one here would have no effect on that title.
        QuestKind& k = table.add(QuestTypeRecruit);
        k.buildGoals = &QuestBase::goalsCounted;
        k.killCount = QuestKillsAnywhere;
    }

    {
        QuestKind& k = table.add(QuestTypeRenegade);
        k.buildGoals = &QuestBase::goalsSingleDeed;
        k.titleToken = questtitle::titleSecondName;
        k.storyToken = questtelling::storyRenegade;
        k.thanksToken = questtelling::thanksRenegade;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeRenegadeAttack);
        k.buildGoals = &QuestBase::goalsSingleDeed;
        // Goals and title match the renegade row above. Only the story and thanks differ.
        k.titleToken = questtitle::titleSecondName;
        k.storyToken = questtelling::storyRenegadeAttack;
        k.thanksToken = questtelling::thanksRenegadeAttack;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeGhostRevenge);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyGhostRevenge;
        k.thanksToken = questtelling::thanksGhostRevenge;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeRevenge);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        // Two values: name text 0, then the textList entry at subjectIndex. The ghost row above
        // shows just the name.
        k.titleToken = questtitle::titleRevenge;
        k.storyToken = questtelling::storyRevenge;
        k.thanksToken = questtelling::thanksRevenge;
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeDeadlyPoison);
        k.buildGoals = &QuestBase::goalsDroppedItems;
        // Differs from the other three cure rows, which use titleFirstName: in the simple form it
        // shows the NPC's name instead of name text 0.
        k.titleToken = questtitle::titleDeadlyPoison;
        k.storyToken = questtelling::storyAfflicted;
        k.thanksToken = questtelling::thanksAfflicted;
        k.progressText = &QuestBase::progressDroppedItems;
    }

    {
        QuestKind& k = table.add(QuestTypePetrify);
        k.buildGoals = &QuestBase::goalsDroppedItems;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyAfflicted;
        k.thanksToken = questtelling::thanksAfflicted;
        k.progressText = &QuestBase::progressDroppedItems;
    }

    {
        QuestKind& k = table.add(QuestTypePlague);
        k.buildGoals = &QuestBase::goalsDroppedItems;
        k.titleToken = questtitle::titleFirstName;
        // The plague has its own story and thanks, while poison, petrify and illness share the
        // afflicted ones. A change to those affects three types.
        k.storyToken = questtelling::storyPlague;
        k.thanksToken = questtelling::thanksPlague;
        k.progressText = &QuestBase::progressDroppedItems;
    }

    {
        QuestKind& k = table.add(QuestTypeIllness);
        k.buildGoals = &QuestBase::goalsDroppedItems;
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyAfflicted;
        k.thanksToken = questtelling::thanksAfflicted;
        k.progressText = &QuestBase::progressDroppedItems;
    }

    {
        // The last two rows only register their types and keep the values from table.add().
        table.add(QuestTypeNewNpc);
    }

    {
        table.add(QuestTypeWanderingVendor);
    }
}
