// A quest's one-line title: the title key with the values of its type, the
// viewer's mark, the race, the state word and the level index.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Position.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/World.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestKind.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace questtext;
using L = LocalizationSystem;

namespace {

// An index outside 0 to size - 1 gives an empty string, so a quest with no matching list entry
// still gets a title. With three entries, 2 reads the last one, and 3 or -1 read nothing.
String textListElement(const QuestDefinition* definition, int index)
{
    const Array<String>& list = definition->textList;
    return index >= 0 && index < static_cast<int>(list.size()) ? asToken(list[index]) : String();
}

// Level -1 stands for no level here, and gWorld may be null. Both give an empty name without
// touching the world.
String levelNameOf(int level)
{
    return gWorld && level != -1 ? gWorld->getLevelName(level) : String();
}

} // namespace

// The title key with the values its quest type shows.
static String titleToken(QuestBase& q, const String& key, bool simple)
{
    // The pointer is called without a null test, so each quest type that gets here needs a
    // titleToken in its row.
    return questKind(q.questType).titleToken(q, key, simple);
}

String QuestBase::getTitleText(bool simple, const Position& viewer, bool emptySlotText, bool showLevelIndex)
{
    // isValid() has to come first, because the tests after it read definition.
    if (!isValid() || (definition->needsMonsterType && !getTargetMonsterType(0)))
        return emptySlotText ? L::makeKey("QuestSlotEmpty") : String();

    String text;
    // The mark is for open quests only: a failed or completed one gets none, even if the viewer
    // stands in its level.
    if (!simple && viewer.level != -1 && !failed && !isComplete(false) && isInLevel(viewer.level))
        text += L::makeKey("QuestTitlePlayerInQuestLevel");

    const String key = getTitleKey();
    // The viewer's mark may already be in text, so this return isn't always empty. Race, state
    // word and level index are left out.
    if (key.empty())
        return text;
    if (questType == QuestTypeRecruit) {
        // Returns at once, so the simple recruit title gets neither race nor level index.
        if (simple)
            return L::makeKey("QuestTitleRecruitSimple");
        text += L::makeKey(key);
    } else if (questType == QuestTypeKidnapping && failed) {
        // This fixed key replaces the one from getTitleKey() and carries no name. The race and
        // state word below are still added.
        text += L::makeKey("QuestTitleKindappingFailed");
    } else {
        text += titleToken(*this, key, simple);
    }

    if (definition->showRaceInTitle) {
        const String race = getCovenantName(0);
        // Without this test a quest with no race name would end in empty brackets.
        if (!race.empty())
            text += " (" + race + ")";
    }
    // The first match wins, so at most one state word shows. Obsolete counts only together with
    // failed: a failed, obsolete, optional quest shows just QuestObsolete.
    if (!simple) {
        if (isComplete(false))
            text += " " + L::makeKey("QuestCompleted");
        else if (failed && obsolete)
            text += " " + L::makeKey("QuestObsolete");
        else if (failed)
            text += " " + L::makeKey("QuestFailed");
        else if (definition->optional)
            text += " ($$QuestOptionalShort$$)";
    }
    // This also applies to simple titles. A level index of 0 or below adds nothing.
    if (showLevelIndex && gGameRules && gGameRules->showQuestLevelIndex) {
        const int level = getLevelIndex(false);
        if (level > 0)
            text += L::makeKey("QuestLevelInTitle", "%d", level);
    }
    return text;
}

namespace questtitle {

String titleMonsterQuestItem(QuestBase& q, const String& key, bool)
{
    const MonsterType* target = q.getTargetMonsterType(0);
    // The plural ending follows the required count and is joined to the item name here, so it is
    // not a value of its own.
    const String itemName = questItemNameOf(target) + plural(q.required);
    return L::makeKey(key, "%d %s %s %s", q.required, nameOf(target).c_str(), itemName.c_str(),
                      q.getNameText(0).c_str());
}

String titleDeadlyPoison(QuestBase& q, const String& key, bool simple)
{
    // The one title function that reads the simple flag: the short form takes the NPC's name, the
    // full form the quest's name text.
    const String name = simple ? q.getNpcName(q.subjectIndex) : q.getNameText(0);
    return L::makeKey(key, "%s", name.c_str());
}

String titleFirstName(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", q.getNameText(0).c_str());
}

String titleSecondName(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", q.getNameText(1).c_str());
}

String titleLevelQuestItem(QuestBase& q, const String& key, bool)
{
    // The count goes to getItemName() as well, so no plural ending is added here.
    return L::makeKey(key, "%d %s %s", q.required, q.getItemName(q.required).c_str(),
                      q.getNameText(0).c_str());
}

String titlePoisonedSupply(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", textListElement(q.definition, q.subjectIndex).c_str());
}

String titleRevenge(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s %s", q.getNameText(0).c_str(),
                      textListElement(q.definition, q.subjectIndex).c_str());
}

String titleTarget(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", q.getTargetName(true, false, 0, false, 1).c_str());
}

String titleMeeting(QuestBase& q, const String& key, bool)
{
    // Target indexes 0 and 1 are the two sides of the meeting, each asked for with a count of 1.
    const String first = q.getTargetName(true, false, 0, false, 1);
    const String second = q.getTargetName(true, false, 1, false, 1);
    return L::makeKey(key, "%s %s", first.c_str(), second.c_str());
}

// Always asks for the name with a count of 2, whatever q.required is, since the title shows no
// number.
String titleTargetPlural(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", q.getTargetName(true, false, 0, true, 2).c_str());
}

String titleClearLevel(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%d %s", q.required, levelNameOf(q.getLevelIndex(false)).c_str());
}

String titleScoutLocation(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", levelNameOf(q.getLevelIndex(false)).c_str());
}

String titleErrand(QuestBase& q, const String& key, bool)
{
    const String covenant = q.getCovenantName(1);
    // Name 1 comes before name 0. The order of the values is what the localized text relies on.
    return L::makeKey(key, "%s %s %s", q.getNameText(1).c_str(), q.getNameText(0).c_str(), covenant.c_str());
}

String titleTrigger(QuestBase& q, const String& key, bool)
{
    const DatabaseEntry* object = q.definition->triggerObject;
    // A missing trigger object gives an empty name, so the key still gets both its values.
    const String objectName = object ? object->getString("Name") : String();
    return L::makeKey(key, "%s %s", q.getNameText(0).c_str(), objectName.c_str());
}

String titleTargetKind(QuestBase& q, const String& key, bool)
{
    const MonsterType* target = q.getTargetMonsterType(0);
    return L::makeKey(key, "%s", nameOf(target).c_str());
}

String titleTechnologyKnowledge(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", q.getItemDisplayName().c_str());
}

String titleOtherCovenant(QuestBase& q, const String& key, bool)
{
    return L::makeKey(key, "%s", q.getCovenantName(1).c_str());
}

String titleTwoCovenants(QuestBase& q, const String& key, bool)
{
    const String giver = q.getCovenantName(0);
    const String other = q.getCovenantName(1);
    return L::makeKey(key, "%s %s", giver.c_str(), other.c_str());
}

String titleKeyOnly(QuestBase&, const String& key, bool)
{
    return L::makeKey(key);
}

String titleOneEmptyValue(QuestBase&, const String& key, bool)
{
    return withOneEmptyValue(key);
}

// Shows a count and a name in matching number: with 5 required, both the title and getTargetName()
// get 5. A rare target drops the count and is named as one.
String titleCountedTarget(QuestBase& q, const String& key, bool)
{
    const MonsterType* target = q.getTargetMonsterType(0);
    int count = q.required;
    // A monster quest keeps its count in its first goal, not in q.required. With no goals yet the
    // count is 0, which avoids reading an empty array.
    if (q.questType == QuestTypeMonsterQuest)
        count = q.goals.empty() ? 0 : q.goals[0].required;
    if (isRare(target))
        return L::makeKey(key, "%s", q.getTargetName(true, false, 0, false, 1).c_str());
    return L::makeKey(key, "%d %s", count, q.getTargetName(true, false, 0, true, count).c_str());
}

} // namespace questtitle
