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
#include "shared/quests/QuestKind.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace questtext;
using L = LocalizationSystem;

namespace {

// The values a description reads, worked out on demand.
class Values {
  public:
    // The target of goal 0 is looked up once and kept for the helpers below. It can be null:
    // lacksTarget turns a missing target away only when the definition needs a monster type.
    explicit Values(QuestBase& quest) : q(quest), target(quest.getTargetMonsterType(0)) {}

    // Not const, because getNameText fills the quest's name cache on first use; the targetName,
    // level and parent helpers likewise call non-const methods of the quest.
    String name(int slot) { return q.getNameText(slot); }
    // goal picks which goal's monster is named, so 1 means the second goal. count has to go with
    // plural: callers that print a number pass the same number here, so that name and number
    // agree.
    String targetName(bool color, bool addition, int goal, bool plural, int count)
    {
        return q.getTargetName(color, addition, goal, plural, count);
    }
    String targetPlain() const { return nameOf(target); }
    String questItem(int count) const { return questItemNameOf(target) + plural(count); }
    String base() const { return baseNameOf(target); }
    // The article is only asked for when there is a base name. Texts that take both values
    // therefore get two empty strings together, never an article with no noun behind it.
    String articleOfBase() const { return base().empty() ? String() : article(base()); }
    // The flags of getLevelText are plain, second and source, in that order. These five helpers
    // give names to the combinations used here, so that the builders below need no rows of bare
    // booleans.
    String level() { return q.getLevelText(false, false, false); }
    String secondLevel() { return q.getLevelText(false, true, false); }
    String sourceLevel() { return q.getLevelText(false, false, true); }
    String plainLevel() { return q.getLevelText(true, false, false); }
    String plainSourceLevel() { return q.getLevelText(true, false, true); }
    String covenant(int index) { return q.getCovenantName(index); }
    // Passes required as the count, the same number the builders print next to the item name.
    String itemName() const { return q.getItemName(q.required); }
    String rewardItem() const { return q.getRewardItemText(); }
    String parent() { return q.getParentText(); }
    // The list entry that subjectIndex points at, as a token. With three entries the indices 0 to
    // 2 give a text, while -1 or 3 gives an empty string instead of reading outside the list. The
    // size is cast to int so that a negative index is not turned into a huge unsigned one by the
    // comparison.
    String textListEntry() const
    {
        const Array<String>& list = q.definition->textList;
        return q.subjectIndex >= 0 && q.subjectIndex < static_cast<int>(list.size())
                   ? asToken(list[q.subjectIndex])
                   : String();
    }
    // Empty when the definition names no trigger object; defaultItem below treats its own missing
    // entry the same way. The builders can thus pass the value on without a check.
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
    // Tells about name slot 0 only, as does pronoun above.
    bool male() const { return q.nameIsMale[0]; }
    // The count of the first goal alone, which is a separate value from the quest's required. It
    // is 0 while the quest has no goals.
    int firstGoalRequired() const { return q.goals.empty() ? 0 : q.goals[0].required; }

    // "$$Kill$$ " + count + the target, with its base name when rare.
    String killSentence()
    {
        // The number and the plural form both come from required. With required 3 and a target
        // that is not rare this gives "$$Kill$$ 3 ", the target's name and a full stop; a rare
        // target gets its base name in brackets before the full stop.
        String text = "$$Kill$$ ";
        text += formatString("%d ", q.required);
        text += targetName(true, false, 0, true, q.required);
        if (isRare(target))
            text += " (" + base() + ")";
        text += ".";
        return text;
    }
    // The lines are joined in goal order with nothing put between them, so whatever spacing or
    // line breaks they need must come from getGoalKillLine itself.
    String goalKillLines() const
    {
        String text;
        for (const QuestGoal& goal : q.goals)
            text += q.getGoalKillLine(goal);
        return text;
    }

    // A reference, not a copy: a Values object is meant to live for one call, and the quest must
    // outlive it. Lookups through it fill the quest's own caches.
    QuestBase& q;
    const MonsterType* target;
};

// Builds the key of a pronoun from the gender, the text it is used in and a number. (true,
// "Renegade", 2) gives QuestMalePronounRenegade2; with which at 0 the digit is left off, so
// (false, "Kidnapping", 0) gives QuestFemalePronounKidnapping. A new use needs its keys for both
// genders.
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
    return questKind(q.questType).storyToken(q, key);
}

// The story token of a solved quest.
String thanksToken(QuestBase& q, const String& key)
{
    return questKind(q.questType).thanksToken(q, key);
}

// Class and skill tree names are text keys (entry names are built from them
// too), so each part of a class title is shown as a token.
String classTitleTokens(const String& title)
{
    const String separator(" / ");
    String shown, part, rest = title;
    // The first flag makes the loop run once even for an empty title. After that it goes on until
    // splitAt leaves nothing in rest.
    for (bool first = true; first || !rest.empty(); first = false) {
        // Has to be read before splitAt, which overwrites rest. A title "A / B" gives more as true
        // in the first round and false in the second, so the separator is put back between the two
        // tokens but not after the last.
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
    // Seeding from the recruit's name seed makes the class title below depend on that seed and not
    // on what was drawn earlier, so it must stay ahead of getClassTitle. It also moves the stream
    // the quest rolls use, so this function must not be called while a set-up is rolling.
    setRandomSeed(QuestBase::kQuestStream, q.nameSeeds[0]);
    const String name = q.getNameText(0);
    // The ending belongs directly behind the level, which is why the formats below have no space
    // between %d and %s. Without a localization system it is empty and the bare level remains; the
    // class title is likewise built from an empty string without game rules.
    const String rank = gLocalizationSystem ? gLocalizationSystem->getRankEnding(q.recruitLevel) : String();
    const String title = classTitleTokens(gGameRules ? gGameRules->getClassTitle(0, false) : String());
    // The solved text leaves the parent text out, so its key gets one value fewer; the values
    // before it are the same and in the same order.
    if (!withParent)
        return L::makeKey(key, "%s %d%s %s", name.c_str(), q.recruitLevel, rank.c_str(), title.c_str());
    const String parent = q.getParentText();
    return L::makeKey(key, "%s %d%s %s %s", name.c_str(), q.recruitLevel, rank.c_str(), title.c_str(),
                      parent.c_str());
}

const char* locationLabel(QuestType type)
{
    return questKind(type).locationLabel;
}

// The line telling the player where to hand the quest in. The tests run from the most specific to
// the most general and the first match returns: the definition's own text, a monster, a particular
// NPC, and last a mere type of NPC. Moving a test changes which text wins when a definition sets
// more than one of these.
String returnLine(QuestBase& q)
{
    const QuestDefinition& d = *q.definition;
    Values v(q);
    // A text named by the definition overrides the return flags. It gets the same four values
    // whatever the quest type, so such a text can count on their order: first name, level, second
    // goal's monster, second name.
    if (!d.talkToText.empty())
        return L::makeKey(d.talkToText, "%s %s %s %s", v.name(0).c_str(), v.level().c_str(),
                          v.targetName(false, false, 1, false, 1).c_str(), v.name(1).c_str());
    // The monster to talk to is the one of the second goal (index 1), not the main target at index
    // 0.
    if (d.returnToMonster)
        return L::makeKey("TalkToMonster", "%s %s", v.targetName(false, false, 1, false, 1).c_str(),
                          v.level().c_str());
    if (d.returnToSpecificNpc) {
        // The variant that also names a covenant needs a known giver covenant (-1 means none) and
        // a definition that picks a covenant planet. With a third-party giver it is skipped, and
        // the plain variants below apply.
        if (q.giverCovenant != -1 && d.pickRandomCovenantPlanet && !d.thirdPartyQuestGiver)
            return L::makeKey("TalkToSpecificNpcOrRace", "%s %s %s", v.name(0).c_str(),
                              v.sourceLevel().c_str(), v.covenant(0).c_str());
        if (q.questType == QuestTypeRevenge)
            return L::makeKey("TalkToRevenge", "%s", v.name(0).c_str());
        if (q.questType == QuestTypeMonsterQuestItem || q.questType == QuestTypeLevelQuestItem)
            return L::makeKey("TalkToSpecificNpcInTown", "%s", v.name(0).c_str());
        // A third-party giver has its name in slot 2; otherwise the NPC to return to is the one in
        // slot 0.
        const String who = v.name(d.thirdPartyQuestGiver ? 2 : 0);
        return L::makeKey("TalkToSpecificNpc", "%s %s", who.c_str(), v.sourceLevel().c_str());
    }
    // The name of the type is built into a token of its own, so the NPC type is translated along
    // with the line around it. A type named X becomes $$NpcTypeX$$.
    const String npcType = gNpcTypeNames.numToName(d.returnNpcType);
    return L::makeKey("TalkToNpcType", "$$NpcType%s$$", npcType.c_str());
}

// True when there is nothing to describe. isValid has to come first, because the second test reads
// through definition, which may be null in a quest that was never set up. A missing monster only
// counts when the definition asks for one.
bool lacksTarget(QuestBase& q)
{
    return !q.isValid() || (q.definition->needsMonsterType && !q.getTargetMonsterType(0));
}

} // namespace

// Puts the description together from top to bottom: title, story, time left, place, level,
// progress, where to return, rewards and conditions of failure. The result holds tokens, not
// translated text. It is empty when the quest cannot be described, and just the title when the
// definition yields no text key.
String QuestBase::getText(int playerLevel, const Time& now)
{
    if (lacksTarget(*this))
        return String();
    String text = getTitleText(false, Position(), true, false) + "\n\n";
    // Asks for the level without forcing it to be computed again; -1 means the quest has no level,
    // and the line with the place is then left out.
    const int level = getLevelIndex(false);
    const String key = getTextKey();
    if (key.empty())
        return text;
    // Recruits do not go through the quest kind's own builder here, because their text needs the
    // reseeding and the class title of recruitToken.
    if (questType == QuestTypeRecruit)
        text += recruitToken(*this, key, true);
    else
        text += storyToken(*this, key);
    text += "\n\n";

    const QuestDefinition& d = *definition;
    // A maxTime of 0 means there is no limit to show. The countdown also disappears once the quest
    // is complete, judged by the stored flag and not by counting the goals again.
    if (d.showTime && d.maxTime > 0.0f && !isComplete(false))
        text += "$$TimeLeft$$: " + formatSeconds(getTimeLeft(now), true, 0.0f, 0.0f) + "\n";
    // The label in front of the place depends on the quest type. The line break is added last so
    // that the tip for a needed item stays on the same line as the place.
    if (level != -1) {
        text += locationLabel(questType);
        text += getLevelText(false, false, false);
        if (questType == QuestTypeNeededItem)
            text += " - $$NeededItemLocationTip$$";
        text += "\n";
    }
    // isValid only rules out a level of -1, so a level of 0 can get this far and is left out here.
    if (questLevel > 0 && !d.hideLevel)
        text += formatString("$$QuestLevel$$: %d\n", questLevel);
    if (d.optional)
        text += "\n$$QuestOptional$$\n";
    // A completed quest shows one fixed line in place of its counts. Quests without progress, and
    // definitions that hide it, show neither.
    if (hasProgress() && !d.hideProgress) {
        if (isComplete(false))
            text += "\n$$ProgressCompleted$$\n";
        else
            text += "\n" + getProgressText(false);
        text += "\n";
    }
    if (d.returnForReward)
        text += returnLine(*this);
    // Adds the rewards straight to text, so its place in this sequence is its place in the
    // description.
    appendRewardText(playerLevel, text);
    // At most one line about failure is added. The test for a covenant planet applies only to
    // delivery, sabotage and propaganda; the bracket around those three types keeps it from being
    // tied to the last one alone.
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

// Built like getText but shorter: title, thanks and rewards, with no time, place or progress. It
// stops under the same conditions, returning nothing for a quest that cannot be described and only
// the title when no key is found.
String QuestBase::getSolvedText(int playerLevel)
{
    if (lacksTarget(*this))
        return String();
    String text = getTitleText(false, Position(), true, false) + "\n\n";
    // Without a thanks text the story's key is used, filled with the thanks values. Where a story
    // and a thanks builder share a name, the thanks values are the story's first ones in the same
    // order, so the key still finds each value in its place. Keep that order when changing either
    // builder of a pair.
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

namespace questtelling {

// The builders from here on are called through the quest kind, so they share one signature even
// where a parameter goes unused. Values are matched by position: the format must agree with the
// arguments in number, order and type, and a change of order also needs the localized texts
// changed. The temporary strings behind c_str() live until the makeKey call has ended.
String storyMonsterQuestItem(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                      v.name(0).c_str(), v.rewardItem().c_str(), v.parent().c_str());
}

String storyAfflicted(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d %s %s %s", v.name(0).c_str(), n, v.targetPlain().c_str(),
                      v.questItem(n).c_str(), v.parent().c_str());
}

// A failed kidnapping ignores the key it was given and uses a fixed text without values, since the
// usual story no longer applies.
String storyKidnapping(QuestBase& q, const String& key)
{
    Values v(q);
    if (q.failed)
        return L::makeKey("QuestTextKidnappingFailed");
    return L::makeKey(key, "%s %s %s %s", v.targetName(true, true, 0, false, 1).c_str(), v.name(0).c_str(),
                      pronounToken(v.male(), "Kidnapping", 0).c_str(), v.parent().c_str());
}

String storySiege(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s", n, v.parent().c_str());
}

// The place is the plain form of the source level, not the level the quest takes place in.
String storyPlague(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                      v.name(0).c_str(), v.plainSourceLevel().c_str(), v.parent().c_str());
}

String storyLevelQuestItem(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s %s %s %s %s", n, v.itemName().c_str(), v.name(0).c_str(),
                      v.rewardItem().c_str(), v.level().c_str(), v.parent().c_str());
}

// The first value is the text list entry chosen by subjectIndex, and it is empty when that index
// is outside the list.
String storyPoisonedSupply(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d %s %s", v.textListEntry().c_str(), n, v.itemName().c_str(),
                      v.parent().c_str());
}

// The kill lines are put behind the token instead of being passed as values, so the key keeps two
// values however many goals the quest has.
String storyKillMonsterGroup(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetName(true, false, 0, false, 1).c_str(), v.parent().c_str()) +
           v.goalKillLines();
}

// Names the monsters of the first two goals, then adds a kill line for each goal behind the token.
String storyMeeting(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                      v.targetName(true, true, 1, false, 1).c_str(), v.level().c_str(), v.parent().c_str()) +
           v.goalKillLines();
}

// The name used is the one in slot 1, not the one in slot 0 that most other stories begin with.
String storyRescueNpc(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(1).c_str(), v.parent().c_str());
}

String storyEscort(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.name(0).c_str(), v.level().c_str(), v.secondLevel().c_str(),
                      v.parent().c_str());
}

// The parent text is third here and the name follows it. Most stories have the parent text last,
// so take care when copying from one of them.
String storyTrigger(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.triggerName().c_str(), v.level().c_str(), v.parent().c_str(),
                      v.name(0).c_str());
}

String storyErrand(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s %s %s %s", v.name(1).c_str(), v.rewardItem().c_str(),
                      v.name(0).c_str(), v.parent().c_str(), v.level().c_str(), v.sourceLevel().c_str(),
                      v.covenant(1).c_str());
}

String storyClearLevel(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d %s", v.plainLevel().c_str(), n, v.parent().c_str());
}

String storyScoutLocation(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.plainLevel().c_str(), v.parent().c_str());
}

// The target is passed twice, first with its addition and then without, so the text can introduce
// the monster in full and mention it more briefly later.
String storyUniqueMonsterSpotted(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                      v.plainLevel().c_str(), v.targetName(true, false, 0, false, 1).c_str(),
                      v.parent().c_str());
}

String storyNamedPlace(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.name(0).c_str(), v.plainLevel().c_str(), v.parent().c_str());
}

String storyAssassin(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                      v.plainSourceLevel().c_str(), v.parent().c_str());
}

String storyMonsterScout(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.targetPlain().c_str(), v.plainSourceLevel().c_str(),
                      v.parent().c_str());
}

String storyMonsterHunter(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.targetPlain().c_str(), v.plainLevel().c_str(), v.parent().c_str(),
                      v.covenant(0).c_str());
}

String storyRenegade(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.name(1).c_str(), pronounToken(v.male(), "Renegade", 1).c_str(),
                      pronounToken(v.male(), "Renegade", 2).c_str(), v.parent().c_str());
}

String storyRenegadeAttack(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.name(0).c_str(),
                      pronounToken(v.male(), "RenegadeAttack", 1).c_str(),
                      pronounToken(v.male(), "RenegadeAttack", 2).c_str(), v.parent().c_str());
}

// The article and the base name are empty together when the target has no base name; both are
// still passed, which keeps the parent text in fifth place.
String storyGhostRevenge(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s %s", v.name(0).c_str(),
                      v.targetName(true, false, 0, false, 1).c_str(), v.articleOfBase().c_str(),
                      v.base().c_str(), v.parent().c_str());
}

String storyRevenge(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s %s", v.targetName(true, false, 0, false, 1).c_str(),
                      v.textListEntry().c_str(), v.articleOfBase().c_str(), v.base().c_str(),
                      v.parent().c_str());
}

String storyParentOnly(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.parent().c_str());
}

// The count of 2 is not a number of kills: it only asks for the plural of the name, as this text
// gets no number at all.
String storyWarAgainstBarbarians(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.targetName(true, false, 0, true, 2).c_str(), v.name(0).c_str(),
                      v.parent().c_str());
}

// Uses the first goal's count and not the quest's required, both as the printed number and to
// choose the form of the name, so that the two agree.
String storyMonsterQuest(QuestBase& q, const String& key)
{
    Values v(q);
    const int count = v.firstGoalRequired();
    return L::makeKey(key, "%s %d %s %s", v.targetName(true, false, 0, true, count).c_str(), count,
                      v.parent().c_str(), v.level().c_str());
}

// The name is asked for with a count of 2 whatever required is, while the real number is passed as
// a value of its own.
String storyKillMonsters(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d %s", v.targetName(true, false, 0, true, 2).c_str(), n, v.parent().c_str());
}

String storyBoss(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.targetName(true, false, 0, false, 1).c_str(), v.plainLevel().c_str(),
                      v.parent().c_str());
}

String storyDebt(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.name(0).c_str(), v.pronoun().c_str(), v.parent().c_str());
}

String storyEvidence(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(0).c_str(), v.parent().c_str());
}

// The number of waves comes from the definition, so it is the same for each quest made from that
// definition.
String storyTownAttack(QuestBase& q, const String& key)
{
    Values v(q);
    const int waves = q.definition->numWaves;
    return L::makeKey(key, "%s %s %s %d", v.targetName(true, false, 0, false, 1).c_str(),
                      v.plainSourceLevel().c_str(), v.parent().c_str(), waves);
}

String storyInfestation(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s", n, v.parent().c_str());
}

// The sixth value is the quest's level as a number; the fifth is the text of the place. Both are
// called level in the code, so do not mix them up.
String storyNeededItem(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s %s %d %s", v.name(0).c_str(), v.sourceLevel().c_str(),
                      v.defaultItem().c_str(), v.name(1).c_str(), v.level().c_str(), q.questLevel,
                      v.parent().c_str());
}

String storyPlanetKnowledge(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(1).c_str(), v.plainLevel().c_str());
}

String storyTechnologyKnowledge(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", q.getItemDisplayName().c_str(), v.covenant(1).c_str());
}

String storyColonize(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.name(1).c_str(), v.plainLevel().c_str(), v.name(0).c_str(),
                      v.plainSourceLevel().c_str());
}

String storyKillCovenantMember(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d", v.covenant(1).c_str(), n);
}

String storyDestroyPlanet(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.name(1).c_str(), v.plainLevel().c_str(), v.covenant(1).c_str());
}

String storyGuardPlanet(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(0).c_str(), v.plainLevel().c_str());
}

String storyOtherCovenant(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.covenant(1).c_str());
}

String storyTwoCovenants(QuestBase& q, const String& key)
{
    Values v(q);
    // Fetched before the call because C++ does not fix the order in which arguments are evaluated.
    // This way covenant 0 is looked up before covenant 1 whatever the compiler.
    const String giver = v.covenant(0);
    return L::makeKey(key, "%s %s", giver.c_str(), v.covenant(1).c_str());
}

String storyOneEmptyValue(QuestBase&, const String& key)
{
    return withOneEmptyValue(key);
}

// The number to kill is not among the key's values; it comes with the kill sentence put behind the
// token.
String storyUprising(QuestBase& q, const String& key)
{
    Values v(q);
    const String token = L::makeKey(key, "%s %s %s", v.targetName(true, false, 0, true, 2).c_str(),
                                    v.plainLevel().c_str(), v.parent().c_str());
    return token + " " + v.killSentence();
}

// The key goes unused, yet the definition still needs one: getText returns after the title when
// the key is empty and would never get here.
String storyKillSentence(QuestBase& q, const String&)
{
    Values v(q);
    return v.killSentence();
}

} // namespace questtelling

namespace questtelling {

// The thanks builders mostly repeat the story's values without the parent text, which was told
// when the quest was offered.
String thanksMonsterQuestItem(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                      v.name(0).c_str(), v.rewardItem().c_str());
}

String thanksAfflicted(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d %s %s", v.name(0).c_str(), n, v.targetPlain().c_str(),
                      v.questItem(n).c_str());
}

// Makes the same switch to the fixed failure text as the story, so both views of a failed
// kidnapping agree.
String thanksKidnapping(QuestBase& q, const String& key)
{
    Values v(q);
    if (q.failed)
        return L::makeKey("QuestTextKidnappingFailed");
    return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(), v.name(0).c_str(),
                      pronounToken(v.male(), "Kidnapping", 0).c_str());
}

// Reads nothing but the count, so it needs no Values object and no target.
String thanksCount(QuestBase& q, const String& key)
{
    const int n = q.required;
    return L::makeKey(key, "%d", n);
}

String thanksPlague(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s %s %s %s", n, v.targetPlain().c_str(), v.questItem(n).c_str(),
                      v.name(0).c_str(), v.plainSourceLevel().c_str());
}

String thanksLevelQuestItem(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%d %s %s %s %s", n, v.itemName().c_str(), v.name(0).c_str(),
                      v.rewardItem().c_str(), v.level().c_str());
}

String thanksPoisonedSupply(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d %s", v.textListEntry().c_str(), n, v.itemName().c_str());
}

// As in the story, the kill lines follow the token, so the number of goals does not change the
// key's values.
String thanksKillMonsterGroup(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.targetName(true, false, 0, false, 1).c_str()) + v.goalKillLines();
}

String thanksMeeting(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(),
                      v.targetName(true, true, 1, false, 1).c_str(), v.level().c_str()) +
           v.goalKillLines();
}

String thanksSecondName(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.name(1).c_str());
}

String thanksEscort(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.name(0).c_str(), v.level().c_str(), v.secondLevel().c_str());
}

String thanksTrigger(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.triggerName().c_str(), v.level().c_str());
}

// Only the first two of the story's seven values are passed on.
String thanksErrand(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(1).c_str(), v.rewardItem().c_str());
}

String thanksClearLevel(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d", v.plainLevel().c_str(), n);
}

String thanksScoutLocation(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.plainLevel().c_str());
}

String thanksUniqueMonsterSpotted(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.targetName(true, true, 0, false, 1).c_str(), v.plainLevel().c_str(),
                      v.targetName(true, false, 0, false, 1).c_str());
}

String thanksNamedPlace(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(0).c_str(), v.plainLevel().c_str());
}

String thanksAssassin(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetName(true, true, 0, false, 1).c_str(),
                      v.plainSourceLevel().c_str());
}

String thanksMonsterScout(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetPlain().c_str(), v.plainSourceLevel().c_str());
}

String thanksMonsterHunter(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetPlain().c_str(), v.plainLevel().c_str());
}

String thanksRenegade(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.name(1).c_str(), pronounToken(v.male(), "Renegade", 1).c_str(),
                      pronounToken(v.male(), "Renegade", 2).c_str());
}

String thanksRenegadeAttack(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s", v.name(0).c_str(), pronounToken(v.male(), "RenegadeAttack", 1).c_str(),
                      pronounToken(v.male(), "RenegadeAttack", 2).c_str());
}

String thanksGhostRevenge(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.name(0).c_str(), v.targetName(true, false, 0, false, 1).c_str(),
                      v.articleOfBase().c_str(), v.base().c_str());
}

String thanksRevenge(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s", v.targetName(true, false, 0, false, 1).c_str(),
                      v.textListEntry().c_str(), v.articleOfBase().c_str(), v.base().c_str());
}

// The text has no values to fill in; the quest is a parameter only because the shared signature
// asks for it.
String thanksThief(QuestBase&, const String& key)
{
    return L::makeKey(key);
}

String thanksWarAgainstBarbarians(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetName(true, false, 0, true, 2).c_str(), v.name(0).c_str());
}

// Takes the count from the first goal, as the story does, so both texts show the same number.
String thanksMonsterQuest(QuestBase& q, const String& key)
{
    Values v(q);
    const int count = v.firstGoalRequired();
    return L::makeKey(key, "%s %d", v.targetName(true, false, 0, true, count).c_str(), count);
}

String thanksKillMonsters(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %d", v.targetName(true, false, 0, true, 2).c_str(), n);
}

String thanksBoss(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetName(true, false, 0, false, 1).c_str(), v.plainLevel().c_str());
}

String thanksDebt(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(0).c_str(), v.pronoun().c_str());
}

String thanksFirstName(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.name(0).c_str());
}

// Leaves out the number of waves along with the parent text.
String thanksTownAttack(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.targetName(true, false, 0, false, 1).c_str(),
                      v.plainSourceLevel().c_str());
}

String thanksOneEmptyValue(QuestBase&, const String& key)
{
    return withOneEmptyValue(key);
}

// Stops after the place: the story's last two values, the quest's level as a number and the parent
// text, are dropped.
String thanksNeededItem(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s %s %s %s", v.name(0).c_str(), v.sourceLevel().c_str(),
                      v.defaultItem().c_str(), v.name(1).c_str(), v.level().c_str());
}

String thanksPlaceByName(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s %s", v.name(1).c_str(), v.plainLevel().c_str());
}

String thanksTechnologyKnowledge(QuestBase& q, const String& key)
{
    return L::makeKey(key, "%s", q.getItemDisplayName().c_str());
}

String thanksOtherCovenant(QuestBase& q, const String& key)
{
    Values v(q);
    return L::makeKey(key, "%s", v.covenant(1).c_str());
}

String thanksTwoCovenants(QuestBase& q, const String& key)
{
    Values v(q);
    // Looked up ahead of the call for the same reason as in storyTwoCovenants: the order of
    // evaluation among arguments is not fixed.
    const String giver = v.covenant(0);
    return L::makeKey(key, "%s %s", giver.c_str(), v.covenant(1).c_str());
}

// The count of 2 only asks for the plural name; the number really required is the last value.
String thanksKillsInPlace(QuestBase& q, const String& key)
{
    Values v(q);
    const int n = q.required;
    return L::makeKey(key, "%s %s %d", v.targetName(true, false, 0, true, 2).c_str(), v.plainLevel().c_str(),
                      n);
}

} // namespace questtelling
