// Quest kinds, hunts: kill counts, marked targets, groups, levels to clear or scout.
#include "shared/quests/QuestKind.h"

// Fills the table with the rows for hunts, from single marked targets to whole levels, along with
// several types that only need a row to exist. Besides goals and texts, these rows steer how kills
// matter: killCount says where kills count, and neverCountsKills marks types that take none. Rows
// without a titleToken keep the one from table.add(), which the title code then calls.
void addHuntQuestKinds(QuestKindRows& table)
{
    {
        QuestKind& k = table.add(QuestTypeBoss);
        // Names target 0 with a count of 1, so the title never shows a number.
        k.titleToken = questtitle::titleTarget;
        k.storyToken = questtelling::storyBoss;
        k.thanksToken = questtelling::thanksBoss;
        k.locationLabel = "$$Location$$: ";
        k.showsNoProgress = true;
        // Set together with showsNoProgress: this row has neither a kill count nor a progress
        // text.
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeKillMonsters);
        k.buildGoals = &QuestBase::goalsCounted;
        k.storyToken = questtelling::storyKillMonsters;
        k.thanksToken = questtelling::thanksKillMonsters;
        k.locationLabel = "$$PossibleLocation$$: ";
        // Kills count wherever they happen, which fits the label above that gives only a possible
        // location. The barbarian and infestation rows count only in the quest's level.
        k.killCount = QuestKillsAnywhere;
    }

    {
        QuestKind& k = table.add(QuestTypeUniqueMonsterSpotted);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        k.storyToken = questtelling::storyUniqueMonsterSpotted;
        k.thanksToken = questtelling::thanksUniqueMonsterSpotted;
        k.showsNoProgress = true;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeIncomingObject);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        // Uses name text 0 and not the target's name, although the goals are built for a unique
        // target.
        k.titleToken = questtitle::titleFirstName;
        k.storyToken = questtelling::storyNamedPlace;
        k.thanksToken = questtelling::thanksNamedPlace;
        k.showsNoProgress = true;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeAssassin);
        k.buildGoals = &QuestBase::goalsUniqueTarget;
        k.storyToken = questtelling::storyAssassin;
        k.thanksToken = questtelling::thanksAssassin;
        k.showsNoProgress = true;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeKillMonsterGroup);
        k.buildGoals = &QuestBase::goalsOnePerGoal;
        // Names only target 0, even if the group has more goals. The progress text covers the
        // goals that are still open.
        k.titleToken = questtitle::titleTarget;
        k.storyToken = questtelling::storyKillMonsterGroup;
        k.thanksToken = questtelling::thanksKillMonsterGroup;
        k.progressText = &QuestBase::progressOpenGoals;
    }

    {
        QuestKind& k = table.add(QuestTypeClearLevel);
        k.buildGoals = &QuestBase::goalsClearLevel;
        // Shows the required number and the level's name. If getLevelIndex() returns -1 the name
        // is empty, but the number still shows.
        k.titleToken = questtitle::titleClearLevel;
        k.storyToken = questtelling::storyClearLevel;
        k.thanksToken = questtelling::thanksClearLevel;
        k.locationLabel = "$$Location$$: ";
        k.progressText = &QuestBase::progressClearLevel;
    }

    {
        QuestKind& k = table.add(QuestTypeScoutLocation);
        k.buildGoals = &QuestBase::goalsSingleDeed;
        // Shows the level's name alone, with no number, since the goal is a single deed.
        k.titleToken = questtitle::titleScoutLocation;
        k.storyToken = questtelling::storyScoutLocation;
        k.thanksToken = questtelling::thanksScoutLocation;
        k.locationLabel = "$$Location$$: ";
        k.showsNoProgress = true;
    }

    {
        QuestKind& k = table.add(QuestTypeMonsterScout);
        k.buildGoals = &QuestBase::goalsSingleDeed;
        // Shows the name of the monster type itself, through nameOf(), where the boss row asks the
        // quest for a target name.
        k.titleToken = questtitle::titleTargetKind;
        k.storyToken = questtelling::storyMonsterScout;
        k.thanksToken = questtelling::thanksMonsterScout;
        k.showsNoProgress = true;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeMonsterHunter);
        k.buildGoals = &QuestBase::goalsSingleDeed;
        k.titleToken = questtitle::titleTargetKind;
        k.storyToken = questtelling::storyMonsterHunter;
        k.thanksToken = questtelling::thanksMonsterHunter;
        k.showsNoProgress = true;
        k.neverCountsKills = true;
    }

    {
        QuestKind& k = table.add(QuestTypeMeeting);
        k.buildGoals = &QuestBase::goalsOnePerGoal;
        // Reads targets 0 and 1, so it expects a quest with two targets. Goals are built one per
        // goal, as for a monster group.
        k.titleToken = questtitle::titleMeeting;
        k.storyToken = questtelling::storyMeeting;
        k.thanksToken = questtelling::thanksMeeting;
        k.progressText = &QuestBase::progressOpenGoals;
    }

    {
        QuestKind& k = table.add(QuestTypeWarAgainstBarbarians);
        k.buildGoals = &QuestBase::goalsWarAgainstBarbarians;
        // Always the plural name, asked for with a fixed count of 2. The number of kills isn't in
        // the title.
        k.titleToken = questtitle::titleTargetPlural;
        k.storyToken = questtelling::storyWarAgainstBarbarians;
        k.thanksToken = questtelling::thanksWarAgainstBarbarians;
        k.showsNoProgress = true;
        k.killCount = QuestKillsInQuestLevel;
    }

    {
        QuestKind& k = table.add(QuestTypeInfestation);
        k.buildGoals = &QuestBase::goalsCounted;
        // The title gives neither monster nor number, so the player learns the state of the hunt
        // from progressInfestation.
        k.titleToken = questtitle::titleKeyOnly;
        k.storyToken = questtelling::storyInfestation;
        k.thanksToken = questtelling::thanksCount;
        k.progressText = &QuestBase::progressInfestation;
        k.killCount = QuestKillsInQuestLevel;
    }

    {
        // Adds a row and changes no field, so this type works with the values from table.add()
        // alone. The returned reference can be ignored.
        table.add(QuestTypeTraps);
    }

    {
        QuestKind& k = table.add(QuestTypeMonsterQuest);
        // The required count lives in the goals: titleCountedTarget() reads goals[0] for this type
        // and falls back to 0 while there are none.
        k.buildGoals = &QuestBase::goalsMonsterQuest;
        k.storyToken = questtelling::storyMonsterQuest;
        k.thanksToken = questtelling::thanksMonsterQuest;
    }

    {
        QuestKind& k = table.add(QuestTypeTrigger);
        k.buildGoals = &QuestBase::goalsTrigger;
        // Shows name text 0 and the trigger object's name, which is empty when the definition has
        // no object.
        k.titleToken = questtitle::titleTrigger;
        k.storyToken = questtelling::storyTrigger;
        k.thanksToken = questtelling::thanksTrigger;
        k.showsNoProgress = true;
    }

    {
        // From here to the end the rows keep their starting values, as for the traps above.
        table.add(QuestTypeAmbush);
    }

    {
        table.add(QuestTypeSpawnSomething);
    }

    {
        table.add(QuestTypeShell);
    }

    {
        table.add(QuestTypeTutorialGetQuest);
    }

    {
        table.add(QuestTypeUseSkill);
    }
}
