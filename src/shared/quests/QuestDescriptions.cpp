// The long texts of a quest: the description of a held or offered quest
// and the text of a solved one. Both fill the story key of the definition
// with the values of the quest's type.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Position.h"
#include "core/RandomGenerator.h"
#include "core/Time.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "shared/quests/QuestBase.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace questtext;
using L = LocalizationSystem;

namespace {

// The values a description reads, worked out on demand.
class Values {
  public:
    explicit Values(QuestBase& quest) : q(quest), target(quest.getTargetMonsterType(0)) {}

    String name(int slot) { return q.getNameText(slot); }
    String targetName(bool color, bool addition, int goal, bool plural, int count)
    {
        return q.getTargetName(color, addition, goal, plural, count);
    }
    String targetPlain() const { return nameOf(target); }
    String questItem(int count) const { return questItemNameOf(target) + plural(count); }
    String base() const { return baseNameOf(target); }
    String articleOfBase() const { return base().empty() ? String() : article(base()); }
    String level() { return q.getLevelText(false, false, false); }
    String secondLevel() { return q.getLevelText(false, true, false); }
    String sourceLevel() { return q.getLevelText(false, false, true); }
    String plainLevel() { return q.getLevelText(true, false, false); }
    String plainSourceLevel() { return q.getLevelText(true, false, true); }
    String covenant(int index) { return q.getCovenantName(index); }
    String itemName() const { return q.getItemName(q.required); }
    String rewardItem() const { return q.getRewardItemText(); }
    String parent() { return q.getParentText(); }
    String textListEntry() const
    {
        const Array<String>& list = q.definition->textList;
        return q.subjectIndex >= 0 && q.subjectIndex < static_cast<int>(list.size())
                   ? asToken(list[q.subjectIndex])
                   : String();
    }
    String triggerName() const
    {
        const DatabaseEntry* object = q.definition->triggerObject;
        return object ? object->getString("Name") : String();
    }
    String defaultItem() const
    {
        const DatabaseEntry* item = q.definition->defaultItem;
        return item ? item->getString("Name") : String();
    }
    String pronoun() { return asToken(q.getPronoun(0, q.nameIsMale[0])); }
    bool male() const { return q.nameIsMale[0]; }
    int firstGoalRequired() const { return q.goals.empty() ? 0 : q.goals[0].required; }

    // "$$Kill$$ " + count + the target, with its base name when rare.
    String killSentence()
    {
        String text = "$$Kill$$ ";
        text += formatString("%d ", q.required);
        text += targetName(true, false, 0, true, q.required);
        if (isRare(target))
            text += " (" + base() + ")";
        text += ".";
        return text;
    }
    String goalKillLines() const
    {
        String text;
        for (const QuestGoal& goal : q.goals)
            text += q.getGoalKillLine(goal);
        return text;
    }

    QuestBase& q;
    const MonsterType* target;
};

String pronounToken(bool male, const char* use, int which)
{
    String key = male ? "QuestMalePronoun" : "QuestFemalePronoun";
    key += use;
    if (which > 0)
        key += formatString("%d", which);
    return L::makeKey(key);
}

// The story token of a held or offered quest.
String storyToken(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    switch (q.questType) {
    case QuestTypeMonsterQuestItem:
        return L::makeKey(key, "%d %s %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                          v.name(0).c_str(), v.rewardItem().c_str(), v.parent().c_str());
    case QuestTypeDeadlyPoison:
    case QuestTypePetrify:
    case QuestTypeIllness:
        return L::makeKey(key, "%s %d %s %s %s", v.name(0).c_str(), n, v.targetPlain().c_str(),
                          v.questItem(n).c_str(), v.parent().c_str());
    case QuestTypeKidnapping:
        if (q.failed)
            return L::makeKey("QuestTextKidnappingFailed");
        return L::makeKey(key, "%s %s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.name(0).c_str(), pronounToken(v.male(), "Kidnapping", 0).c_str(),
                          v.parent().c_str());
    case QuestTypeSiege:
        return L::makeKey(key, "%d %s", n, v.parent().c_str());
    case QuestTypePlague:
        return L::makeKey(key, "%d %s %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                          v.name(0).c_str(), v.plainSourceLevel().c_str(), v.parent().c_str());
    case QuestTypeLevelQuestItem:
        return L::makeKey(key, "%d %s %s %s %s %s", n, v.itemName().c_str(), v.name(0).c_str(),
                          v.rewardItem().c_str(), v.level().c_str(), v.parent().c_str());
    case QuestTypePoisonedSupply:
        return L::makeKey(key, "%s %d %s %s", v.textListEntry().c_str(), n, v.itemName().c_str(),
                          v.parent().c_str());
    case QuestTypeKillMonsterGroup:
        return L::makeKey(key, "%s %s", v.targetName(true, false, 0, false, 1).c_str(), v.parent().c_str()) +
               v.goalKillLines();
    case QuestTypeMeeting:
        return L::makeKey(key, "%s %s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.targetName(true, true, 1, false, 1).c_str(), v.level().c_str(),
                          v.parent().c_str()) +
               v.goalKillLines();
    case QuestTypeRescueNpc:
        return L::makeKey(key, "%s %s", v.name(1).c_str(), v.parent().c_str());
    case QuestTypeEscort:
        return L::makeKey(key, "%s %s %s %s", v.name(0).c_str(), v.level().c_str(), v.secondLevel().c_str(),
                          v.parent().c_str());
    case QuestTypeTrigger:
        return L::makeKey(key, "%s %s %s %s", v.triggerName().c_str(), v.level().c_str(), v.parent().c_str(),
                          v.name(0).c_str());
    case QuestTypeDelivery:
    case QuestTypeSabotage:
    case QuestTypePropaganda:
        return L::makeKey(key, "%s %s %s %s %s %s %s", v.name(1).c_str(), v.rewardItem().c_str(),
                          v.name(0).c_str(), v.parent().c_str(), v.level().c_str(), v.sourceLevel().c_str(),
                          v.covenant(1).c_str());
    case QuestTypeClearLevel:
        return L::makeKey(key, "%s %d %s", v.plainLevel().c_str(), n, v.parent().c_str());
    case QuestTypeScoutLocation:
        return L::makeKey(key, "%s %s", v.plainLevel().c_str(), v.parent().c_str());
    case QuestTypeUniqueMonsterSpotted:
        return L::makeKey(key, "%s %s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.plainLevel().c_str(), v.targetName(true, false, 0, false, 1).c_str(),
                          v.parent().c_str());
    case QuestTypeIncomingObject:
    case QuestTypeTreasureMap:
        return L::makeKey(key, "%s %s %s", v.name(0).c_str(), v.plainLevel().c_str(), v.parent().c_str());
    case QuestTypeAssassin:
        return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.plainSourceLevel().c_str(), v.parent().c_str());
    case QuestTypeMonsterScout:
        return L::makeKey(key, "%s %s %s", v.targetPlain().c_str(), v.plainSourceLevel().c_str(),
                          v.parent().c_str());
    case QuestTypeMonsterHunter:
        return L::makeKey(key, "%s %s %s %s", v.targetPlain().c_str(), v.plainLevel().c_str(),
                          v.parent().c_str(), v.covenant(0).c_str());
    case QuestTypeRenegade:
        return L::makeKey(key, "%s %s %s %s", v.name(1).c_str(),
                          pronounToken(v.male(), "Renegade", 1).c_str(),
                          pronounToken(v.male(), "Renegade", 2).c_str(), v.parent().c_str());
    case QuestTypeRenegadeAttack:
        return L::makeKey(key, "%s %s %s %s", v.name(0).c_str(),
                          pronounToken(v.male(), "RenegadeAttack", 1).c_str(),
                          pronounToken(v.male(), "RenegadeAttack", 2).c_str(), v.parent().c_str());
    case QuestTypeGhostRevenge:
        return L::makeKey(key, "%s %s %s %s %s", v.name(0).c_str(),
                          v.targetName(true, false, 0, false, 1).c_str(), v.articleOfBase().c_str(),
                          v.base().c_str(), v.parent().c_str());
    case QuestTypeRevenge:
        return L::makeKey(key, "%s %s %s %s %s", v.targetName(true, false, 0, false, 1).c_str(),
                          v.textListEntry().c_str(), v.articleOfBase().c_str(), v.base().c_str(),
                          v.parent().c_str());
    case QuestTypeThief:
    case QuestTypeLocateAnyRace:
    case QuestTypeLocateAnySystem:
        return L::makeKey(key, "%s", v.parent().c_str());
    case QuestTypeWarAgainstBarbarians:
        return L::makeKey(key, "%s %s %s", v.targetName(true, false, 0, true, 2).c_str(), v.name(0).c_str(),
                          v.parent().c_str());
    case QuestTypeMonsterQuest: {
        const int count = v.firstGoalRequired();
        return L::makeKey(key, "%s %d %s %s", v.targetName(true, false, 0, true, count).c_str(), count,
                          v.parent().c_str(), v.level().c_str());
    }
    case QuestTypeKillMonsters:
        return L::makeKey(key, "%s %d %s", v.targetName(true, false, 0, true, 2).c_str(), n,
                          v.parent().c_str());
    case QuestTypeBoss:
        return L::makeKey(key, "%s %s %s", v.targetName(true, false, 0, false, 1).c_str(),
                          v.plainLevel().c_str(), v.parent().c_str());
    case QuestTypeDebt:
        return L::makeKey(key, "%s %s %s", v.name(0).c_str(), v.pronoun().c_str(), v.parent().c_str());
    case QuestTypeEvidence:
        return L::makeKey(key, "%s %s", v.name(0).c_str(), v.parent().c_str());
    case QuestTypeTownAttack: {
        const int waves = q.definition->numWaves;
        return L::makeKey(key, "%s %s %s %d", v.targetName(true, false, 0, false, 1).c_str(),
                          v.plainSourceLevel().c_str(), v.parent().c_str(), waves);
    }
    case QuestTypeInfestation:
        return L::makeKey(key, "%d %s", n, v.parent().c_str());
    case QuestTypeNeededItem:
        return L::makeKey(key, "%s %s %s %s %s %d %s", v.name(0).c_str(), v.sourceLevel().c_str(),
                          v.defaultItem().c_str(), v.name(1).c_str(), v.level().c_str(), q.questLevel,
                          v.parent().c_str());
    case QuestTypePlanetKnowledge:
        return L::makeKey(key, "%s %s", v.name(1).c_str(), v.plainLevel().c_str());
    case QuestTypeTechnologyKnowledge:
        return L::makeKey(key, "%s %s", q.getItemDisplayName().c_str(), v.covenant(1).c_str());
    case QuestTypeColonize:
        return L::makeKey(key, "%s %s %s %s", v.name(1).c_str(), v.plainLevel().c_str(), v.name(0).c_str(),
                          v.plainSourceLevel().c_str());
    case QuestTypeKillCovenantMember:
        return L::makeKey(key, "%s %d", v.covenant(1).c_str(), n);
    case QuestTypeDestroyPlanet:
        return L::makeKey(key, "%s %s %s", v.name(1).c_str(), v.plainLevel().c_str(), v.covenant(1).c_str());
    case QuestTypeGuardPlanet:
        return L::makeKey(key, "%s %s", v.name(0).c_str(), v.plainLevel().c_str());
    case QuestTypeDestroyCovenant:
    case QuestTypeProtectCovenant:
    case QuestTypeAllyCovenant:
    case QuestTypeMostPowerfulCovenant:
    case QuestTypeNotMostPowerfulCovenant:
        return L::makeKey(key, "%s", v.covenant(1).c_str());
    case QuestTypeStartWar:
    case QuestTypeStartAlliance:
    case QuestTypeStopWar: {
        const String giver = v.covenant(0);
        return L::makeKey(key, "%s %s", giver.c_str(), v.covenant(1).c_str());
    }
    case QuestTypePreventWinType:
    case QuestTypeActivateAllGates:
        return withOneEmptyValue(key);
    case QuestTypeUprising: {
        const String token = L::makeKey(key, "%s %s %s", v.targetName(true, false, 0, true, 2).c_str(),
                                        v.plainLevel().c_str(), v.parent().c_str());
        return token + " " + v.killSentence();
    }
    default:
        return v.killSentence();
    }
}

// The story token of a solved quest.
String thanksToken(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    switch (q.questType) {
    case QuestTypeMonsterQuestItem:
        return L::makeKey(key, "%d %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                          v.name(0).c_str(), v.rewardItem().c_str());
    case QuestTypeDeadlyPoison:
    case QuestTypePetrify:
    case QuestTypeIllness:
        return L::makeKey(key, "%s %d %s %s", v.name(0).c_str(), n, v.targetPlain().c_str(),
                          v.questItem(n).c_str());
    case QuestTypeKidnapping:
        if (q.failed)
            return L::makeKey("QuestTextKidnappingFailed");
        return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(), v.name(0).c_str(),
                          pronounToken(v.male(), "Kidnapping", 0).c_str());
    case QuestTypeSiege:
    case QuestTypeInfestation:
        return L::makeKey(key, "%d", n);
    case QuestTypePlague:
        return L::makeKey(key, "%d %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                          v.name(0).c_str(), v.plainSourceLevel().c_str());
    case QuestTypeLevelQuestItem:
        return L::makeKey(key, "%d %s %s %s %s", n, v.itemName().c_str(), v.name(0).c_str(),
                          v.rewardItem().c_str(), v.level().c_str());
    case QuestTypePoisonedSupply:
        return L::makeKey(key, "%s %d %s", v.textListEntry().c_str(), n, v.itemName().c_str());
    case QuestTypeKillMonsterGroup:
        return L::makeKey(key, "%s", v.targetName(true, false, 0, false, 1).c_str()) + v.goalKillLines();
    case QuestTypeMeeting:
        return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.targetName(true, true, 1, false, 1).c_str(), v.level().c_str()) +
               v.goalKillLines();
    case QuestTypeRescueNpc:
    case QuestTypeDestroyPlanet:
        return L::makeKey(key, "%s", v.name(1).c_str());
    case QuestTypeEscort:
        return L::makeKey(key, "%s %s %s", v.name(0).c_str(), v.level().c_str(), v.secondLevel().c_str());
    case QuestTypeTrigger:
        return L::makeKey(key, "%s %s", v.triggerName().c_str(), v.level().c_str());
    case QuestTypeDelivery:
    case QuestTypeSabotage:
    case QuestTypePropaganda:
        return L::makeKey(key, "%s %s", v.name(1).c_str(), v.rewardItem().c_str());
    case QuestTypeClearLevel:
        return L::makeKey(key, "%s %d", v.plainLevel().c_str(), n);
    case QuestTypeScoutLocation:
        return L::makeKey(key, "%s", v.plainLevel().c_str());
    case QuestTypeUniqueMonsterSpotted:
        return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.plainLevel().c_str(), v.targetName(true, false, 0, false, 1).c_str());
    case QuestTypeIncomingObject:
    case QuestTypeTreasureMap:
        return L::makeKey(key, "%s %s", v.name(0).c_str(), v.plainLevel().c_str());
    case QuestTypeAssassin:
        return L::makeKey(key, "%s %s", v.targetName(true, true, 0, false, 1).c_str(),
                          v.plainSourceLevel().c_str());
    case QuestTypeMonsterScout:
        return L::makeKey(key, "%s %s", v.targetPlain().c_str(), v.plainSourceLevel().c_str());
    case QuestTypeMonsterHunter:
        return L::makeKey(key, "%s %s", v.targetPlain().c_str(), v.plainLevel().c_str());
    case QuestTypeRenegade:
        return L::makeKey(key, "%s %s %s", v.name(1).c_str(), pronounToken(v.male(), "Renegade", 1).c_str(),
                          pronounToken(v.male(), "Renegade", 2).c_str());
    case QuestTypeRenegadeAttack:
        return L::makeKey(key, "%s %s %s", v.name(0).c_str(),
                          pronounToken(v.male(), "RenegadeAttack", 1).c_str(),
                          pronounToken(v.male(), "RenegadeAttack", 2).c_str());
    case QuestTypeGhostRevenge:
        return L::makeKey(key, "%s %s %s %s", v.name(0).c_str(),
                          v.targetName(true, false, 0, false, 1).c_str(), v.articleOfBase().c_str(),
                          v.base().c_str());
    case QuestTypeRevenge:
        return L::makeKey(key, "%s %s %s %s", v.targetName(true, false, 0, false, 1).c_str(),
                          v.textListEntry().c_str(), v.articleOfBase().c_str(), v.base().c_str());
    case QuestTypeThief:
        return L::makeKey(key);
    case QuestTypeWarAgainstBarbarians:
        return L::makeKey(key, "%s %s", v.targetName(true, false, 0, true, 2).c_str(), v.name(0).c_str());
    case QuestTypeMonsterQuest: {
        const int count = v.firstGoalRequired();
        return L::makeKey(key, "%s %d", v.targetName(true, false, 0, true, count).c_str(), count);
    }
    case QuestTypeKillMonsters:
        return L::makeKey(key, "%s %d", v.targetName(true, false, 0, true, 2).c_str(), n);
    case QuestTypeBoss:
        return L::makeKey(key, "%s %s", v.targetName(true, false, 0, false, 1).c_str(),
                          v.plainLevel().c_str());
    case QuestTypeDebt:
        return L::makeKey(key, "%s %s", v.name(0).c_str(), v.pronoun().c_str());
    case QuestTypeEvidence:
    case QuestTypeGuardPlanet:
        return L::makeKey(key, "%s", v.name(0).c_str());
    case QuestTypeTownAttack:
        return L::makeKey(key, "%s %s", v.targetName(true, false, 0, false, 1).c_str(),
                          v.plainSourceLevel().c_str());
    case QuestTypeLocateAnyRace:
    case QuestTypeLocateAnySystem:
    case QuestTypePreventWinType:
    case QuestTypeActivateAllGates:
        return withOneEmptyValue(key);
    case QuestTypeNeededItem:
        return L::makeKey(key, "%s %s %s %s %s", v.name(0).c_str(), v.sourceLevel().c_str(),
                          v.defaultItem().c_str(), v.name(1).c_str(), v.level().c_str());
    case QuestTypePlanetKnowledge:
    case QuestTypeColonize:
        return L::makeKey(key, "%s %s", v.name(1).c_str(), v.plainLevel().c_str());
    case QuestTypeTechnologyKnowledge:
        return L::makeKey(key, "%s", q.getItemDisplayName().c_str());
    case QuestTypeKillCovenantMember:
    case QuestTypeDestroyCovenant:
    case QuestTypeProtectCovenant:
    case QuestTypeAllyCovenant:
    case QuestTypeMostPowerfulCovenant:
    case QuestTypeNotMostPowerfulCovenant:
        return L::makeKey(key, "%s", v.covenant(1).c_str());
    case QuestTypeStartWar:
    case QuestTypeStartAlliance:
    case QuestTypeStopWar: {
        const String giver = v.covenant(0);
        return L::makeKey(key, "%s %s", giver.c_str(), v.covenant(1).c_str());
    }
    default:
        return L::makeKey(key, "%s %s %d", v.targetName(true, false, 0, true, 2).c_str(),
                          v.plainLevel().c_str(), n);
    }
}

// Class and skill tree names are text keys (entry names are built from them
// too), so each part of a class title is shown as a token.
String classTitleTokens(const String& title)
{
    const String separator(" / ");
    String shown, part, rest = title;
    for (bool first = true; first || !rest.empty(); first = false) {
        const bool more = rest.find(separator) != String::npos;
        rest.splitAt(separator, part, rest);
        shown += asToken(part);
        if (more)
            shown += separator;
    }
    return shown;
}

// A recruit's name, level and class; the class title comes after the
// quest stream is put back to the recruit's own seed.
String recruitToken(QuestBase& q, const String& key, bool withParent)
{
    setRandomSeed(QuestBase::kQuestStream, q.nameSeeds[0]);
    const String name = q.getNameText(0);
    const String rank = gLocalizationSystem ? gLocalizationSystem->getRankEnding(q.recruitLevel) : String();
    const String title = classTitleTokens(gGameRules ? gGameRules->getClassTitle(0, false) : String());
    if (!withParent)
        return L::makeKey(key, "%s %d%s %s", name.c_str(), q.recruitLevel, rank.c_str(), title.c_str());
    const String parent = q.getParentText();
    return L::makeKey(key, "%s %d%s %s %s", name.c_str(), q.recruitLevel, rank.c_str(), title.c_str(),
                      parent.c_str());
}

const char* locationLabel(QuestType type)
{
    switch (type) {
    case QuestTypeKillMonsters:
    case QuestTypeNeededItem:
        return "$$PossibleLocation$$: ";
    case QuestTypeBoss:
    case QuestTypeClearLevel:
    case QuestTypeScoutLocation:
        return "$$Location$$: ";
    default:
        return "$$KnownLocation$$: ";
    }
}

String returnLine(QuestBase& q)
{
    const QuestDefinition& d = *q.definition;
    Values v(q);
    if (!d.talkToText.empty())
        return L::makeKey(d.talkToText, "%s %s %s %s", v.name(0).c_str(), v.level().c_str(),
                          v.targetName(false, false, 1, false, 1).c_str(), v.name(1).c_str());
    if (d.returnToMonster)
        return L::makeKey("TalkToMonster", "%s %s", v.targetName(false, false, 1, false, 1).c_str(),
                          v.level().c_str());
    if (d.returnToSpecificNpc) {
        if (q.giverCovenant != -1 && d.pickRandomCovenantPlanet && !d.thirdPartyQuestGiver)
            return L::makeKey("TalkToSpecificNpcOrRace", "%s %s %s", v.name(0).c_str(),
                              v.sourceLevel().c_str(), v.covenant(0).c_str());
        if (q.questType == QuestTypeRevenge)
            return L::makeKey("TalkToRevenge", "%s", v.name(0).c_str());
        if (q.questType == QuestTypeMonsterQuestItem || q.questType == QuestTypeLevelQuestItem)
            return L::makeKey("TalkToSpecificNpcInTown", "%s", v.name(0).c_str());
        const String who = v.name(d.thirdPartyQuestGiver ? 2 : 0);
        return L::makeKey("TalkToSpecificNpc", "%s %s", who.c_str(), v.sourceLevel().c_str());
    }
    const String npcType = gNpcTypeNames.numToName(d.returnNpcType);
    return L::makeKey("TalkToNpcType", "$$NpcType%s$$", npcType.c_str());
}

bool lacksTarget(QuestBase& q)
{
    return !q.isValid() || (q.definition->needsMonsterType && !q.getTargetMonsterType(0));
}

} // namespace

String QuestBase::getText(int playerLevel, const Time& now)
{
    if (lacksTarget(*this))
        return String();
    String text = getTitleText(false, Position(), true, false) + "\n\n";
    const int level = getLevelIndex(false);
    const String key = getTextKey();
    if (key.empty())
        return text;
    if (questType == QuestTypeRecruit)
        text += recruitToken(*this, key, true);
    else
        text += storyToken(*this, key);
    text += "\n\n";

    const QuestDefinition& d = *definition;
    if (d.showTime && d.maxTime > 0.0f && !isComplete(false))
        text += "$$TimeLeft$$: " + formatSeconds(getTimeLeft(now), true, 0.0f, 0.0f) + "\n";
    if (level != -1) {
        text += locationLabel(questType);
        text += getLevelText(false, false, false);
        if (questType == QuestTypeNeededItem)
            text += " - $$NeededItemLocationTip$$";
        text += "\n";
    }
    if (questLevel > 0 && !d.hideLevel)
        text += formatString("$$QuestLevel$$: %d\n", questLevel);
    if (d.optional)
        text += "\n$$QuestOptional$$\n";
    if (hasProgress() && !d.hideProgress) {
        if (isComplete(false))
            text += "\n$$ProgressCompleted$$\n";
        else
            text += "\n" + getProgressText(false);
        text += "\n";
    }
    if (d.returnForReward)
        text += returnLine(*this);
    appendRewardText(playerLevel, text);
    if (questType == QuestTypeRecruit)
        text += "$$FailConditionsRecruit$$";
    else if (questType == QuestTypeRescueNpc || questType == QuestTypeEscort ||
             questType == QuestTypeKidnapping)
        text += "$$FailConditionsRescue$$";
    else if ((questType == QuestTypeDelivery || questType == QuestTypeSabotage ||
              questType == QuestTypePropaganda) &&
             !d.pickRandomCovenantPlanet)
        text += "$$FailConditionsDelivery$$";
    return text;
}

String QuestBase::getSolvedText(int playerLevel)
{
    if (lacksTarget(*this))
        return String();
    String text = getTitleText(false, Position(), true, false) + "\n\n";
    String key = definition->thanksText;
    if (key.empty())
        key = getTextKey();
    if (key.empty())
        return text;
    if (questType == QuestTypeRecruit)
        text += recruitToken(*this, key, false);
    else
        text += thanksToken(*this, key);
    text += "\n\n";
    appendRewardText(playerLevel, text);
    return text;
}
