// Quest descriptions and solved texts: the story token by type, the kill
// sentence, time left, location, quest level, progress, return line,
// reward and fail conditions.
#include "QuestTextTestWorld.h"

#include "assets/NameGeneratorSystem.h"

#include "../support/ScopedValue.h"

namespace {

using QuestDescriptionTest = QuestTextFixture;

// Counts matches that do not overlap: each search resumes behind the last match, so "aaa" holds
// "aa" once. The part must not be empty, as the search would then stop moving forward.
int countOf(const String& text, const String& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != String::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The story token: what follows the title's blank line, up to the next one.
String story(const String& text)
{
    // Starts at the first blank line, which ends the title. "T\n\nabc\n\n" gives "abc": from is 1,
    // to is 6, and the length is 6 - 1 - 2 = 3. Without a second blank line the rest of the text
    // is taken.
    const size_t from = text.find("\n\n");
    if (from == String::npos)
        return String();
    const size_t to = text.find("\n\n", from + 2);
    return text.substr(from + 2, to == String::npos ? String::npos : to - from - 2);
}

// Covers two ways to have no text: a quest that was never started, and one whose definition needs
// a target but was started without it. Both must give an empty string, not a title on its own.
TEST_F(QuestDescriptionTest, InvalidOrTargetlessQuestsHaveNoText)
{
    TextTestQuest unset(&game);
    EXPECT_EQ(unset.getText(1, startTime), "");
    EXPECT_EQ(unset.getSolvedText(1), "");
    TextTestQuest noTarget(&game);
    start(noTarget, "QxKill");
    EXPECT_EQ(noTarget.getText(1, startTime), "");
    EXPECT_EQ(noTarget.getSolvedText(1), "");
}

TEST_F(QuestDescriptionTest, WithoutTextKeyOnlyTheTitle)
{
    TextTestQuest q(&game);
    start(q, "QxBare", &grub);
    // The empty Position stands for no viewer, so this title carries no player mark and can be
    // compared with the heading that getText writes.
    const String title = q.getTitleText(false, Position(), true, false);
    EXPECT_EQ(q.getText(q.questLevel, startTime), title + "\n\n");
    EXPECT_EQ(q.getSolvedText(q.questLevel), title + "\n\n");
}

TEST_F(QuestDescriptionTest, KillSentences)
{
    TextTestQuest traps(&game);
    start(traps, "QxTraps", &grub);
    // Overwrites the count that set-up left behind, so the expected number does not depend on the
    // definition's range or the seed.
    traps.required = 4;
    EXPECT_EQ(story(traps.getText(traps.questLevel, startTime)), "$$Kill$$ 4 Grubs.");
    TextTestQuest rare(&game);
    start(rare, "QxTraps", &bigGrub);
    rare.required = 1;
    // A unique target keeps its count of 1 and its singular name in the rarity colour, and the
    // ordinary kind follows in brackets before the full stop.
    EXPECT_EQ(story(rare.getText(rare.questLevel, startTime)),
              "$$Kill$$ 1 " + monsterColor(MonsterRarityUnique) + "Grubmother^c145 (Grub).");

    TextTestQuest uprising(&game);
    start(uprising, "QuestUprising", &grub);
    uprising.required = 6;
    // The open text passes the plural name and the level, leaves the remaining values empty and
    // gets a kill sentence behind the token. The solved text below has the count 6 as its third
    // value and no kill sentence.
    EXPECT_EQ(story(uprising.getText(uprising.questLevel, startTime)),
              "$$QuestUprisingText~<Grubs@@^c002Driftfield^c145@@@@>~$$ $$Kill$$ 6 Grubs.");
    EXPECT_EQ(story(uprising.getSolvedText(uprising.questLevel)),
              "$$QuestUprisingText~<Grubs@@^c002Driftfield^c145@@6@@>~$$");
}

TEST_F(QuestDescriptionTest, TimeLeftOnlyWhileOpen)
{
    TextTestQuest q(&game);
    start(q, "QuestUniqueMonsterSpotted", &bigGrub);
    // These two conditions make the time line appear at all. If the pack's definition lost one of
    // them, the test should stop here and not fail on a missing line.
    ASSERT_TRUE(q.definition->showTime);
    ASSERT_GT(q.definition->maxTime, 0.0f);
    const String expected =
        "$$TimeLeft$$: " + formatSeconds(q.getTimeLeft(startTime), true, 0.0f, 0.0f) + "\n";
    EXPECT_EQ(countOf(q.getText(q.questLevel, startTime), expected), 1);
    // The start time passed in stays the same, so it is the completed state that removes the line,
    // not the clock.
    q.complete();
    EXPECT_EQ(countOf(q.getText(q.questLevel, startTime), "$$TimeLeft$$"), 0);
}

TEST_F(QuestDescriptionTest, LocationLines)
{
    const struct {
        const char* definition;
        const char* line;
    } cases[] = {
        {"QxKill", "$$PossibleLocation$$: ^c002Driftfield^c145\n"},
        {"QuestBoss", "$$Location$$: ^c002Driftfield^c145\n"},
        {"QuestMonsterHunter", "$$KnownLocation$$: ^c002Driftfield^c145\n"},
        {"QuestNeededItem", "$$PossibleLocation$$: ^c002Driftfield^c145 - $$NeededItemLocationTip$$\n"},
    };
    // The label depends on the definition, while the level is the same in each row. A fresh quest
    // per row keeps state from leaking from one to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        TextTestQuest q(&game);
        start(q, c.definition, &grub);
        EXPECT_EQ(countOf(q.getText(q.questLevel, startTime), c.line), 1);
    }
    // No level: no location, but the quest level still shows.
    TextTestQuest thief(&game);
    start(thief, "QxPlain");
    thief.levelIndex = -1;
    const String text = thief.getText(thief.questLevel, startTime);
    // Searching for the shared ending "Location$$" rules out the plain, possible and known labels
    // in one check.
    EXPECT_EQ(countOf(text, "Location$$"), 0);
    EXPECT_EQ(countOf(text, "$$QuestLevel$$: 5\n"), 1);
}

TEST_F(QuestDescriptionTest, ProgressBlock)
{
    TextTestQuest q(&game);
    start(q, "QxKill", &grub);
    q.required = 5;
    // The bare word matches both the partial and the completed key, so this proves that an
    // untouched quest has no progress block.
    EXPECT_EQ(countOf(q.getText(q.questLevel, startTime), "Progress"), 0);
    q.progress = 2;
    // The token carries what is still to be done, not what was done: 5 required minus 2 gives 3.
    EXPECT_EQ(countOf(q.getText(q.questLevel, startTime), "\n$$QuestProgressKillMonsterPartial~<3@@>~$$\n"),
              1);
    q.complete();
    EXPECT_EQ(countOf(q.getText(q.questLevel, startTime), "\n$$ProgressCompleted$$\n\n"), 1);
}

TEST_F(QuestDescriptionTest, FailedKidnapping)
{
    TextTestQuest q(&game);
    start(q, "QuestKidnapping", &grub);
    q.fail(false);
    // The failure line is compared with getFailureText() on the same quest, so the reason has to
    // be in place before the text is built.
    q.failReason = QuestFailNpcDied;
    const String text = q.getText(q.questLevel, startTime);
    EXPECT_EQ(story(text), "$$QuestTextKidnappingFailed$$");
    EXPECT_EQ(countOf(text, "\n" + q.getFailureText() + "\n"), 1);
    EXPECT_EQ(story(q.getSolvedText(q.questLevel)), "$$QuestTextKidnappingFailed$$");
}

TEST_F(QuestDescriptionTest, ReturnLines)
{
    TextTestQuest talkTo(&game);
    start(talkTo, "QxReturn", &grub);
    ASSERT_TRUE(talkTo.definition->returnToMonster);
    const String text = talkTo.getText(talkTo.questLevel, startTime);
    // The definition's own talk-to key replaces the general one, which the next check confirms is
    // absent. The reward label follows the token with no line break.
    EXPECT_EQ(countOf(text, "$$QxTalkTo~<@@^c002Driftfield^c145@@Grub@@@@>~$$$$Reward$$: "), 1);
    EXPECT_EQ(countOf(text, "TalkToMonster"), 0);
    {
        // The definition belongs to the loaded rules, not to this quest, so the change is confined
        // to this block. An empty talkToText brings back the general monster line.
        ScopedValue<String> noTalkTo(talkTo.definition->talkToText, String());
        EXPECT_EQ(countOf(talkTo.getText(talkTo.questLevel, startTime),
                          "$$TalkToMonster~<Grub@@^c002Driftfield^c145@@>~$$"),
                  1);
    }

    TextTestQuest warmaster(&game);
    start(warmaster, "QuestKillMonsters", &grub);
    EXPECT_EQ(countOf(warmaster.getText(1, startTime), "$$TalkToNpcType~<$$NpcTypeWarmaster$$@@>~$$"), 1);

    TextTestQuest revenge(&game);
    start(revenge, "QuestRevenge", &grub);
    EXPECT_EQ(countOf(revenge.getText(1, startTime), "$$TalkToRevenge~<"), 1);
    TextTestQuest items(&game);
    start(items, "QuestMonsterQuestItem", &grub);
    // Matching up to "~<" matters, because several keys here share the start "TalkToSpecificNpc"
    // and a shorter search could not tell them apart.
    EXPECT_EQ(countOf(items.getText(1, startTime), "$$TalkToSpecificNpcInTown~<"), 1);
    TextTestQuest needed(&game);
    start(needed, "QuestNeededItem", &grub);
    EXPECT_EQ(countOf(needed.getText(1, startTime), "$$TalkToSpecificNpc~<"), 1);
    // A giver covenant alone switches the return line to the key that also names the race.
    needed.giverCovenant = 0;
    EXPECT_EQ(countOf(needed.getText(1, startTime), "$$TalkToSpecificNpcOrRace~<"), 1);
}

TEST_F(QuestDescriptionTest, FailConditionsCloseTheText)
{
    TextTestQuest rescue(&game);
    start(rescue, "QuestRescueNpc");
    String rewardLine;
    rescue.appendRewardText(rescue.questLevel, rewardLine);
    ASSERT_FALSE(rewardLine.empty());
    const String text = rescue.getText(rescue.questLevel, startTime);
    const String ending = rewardLine + "$$FailConditionsRescue$$";
    // Guards the subtraction in the next check: sizes are unsigned, so a text shorter than the
    // ending would wrap around.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);

    TextTestQuest delivery(&game);
    start(delivery, "QuestDelivery");
    EXPECT_EQ(countOf(delivery.getText(1, startTime), "FailConditions"), 0);
    // As loaded, the definition gives no fail conditions. With the random covenant planet switched
    // off, the same quest gains them, which ties the line to that flag.
    ScopedValue<bool> ownPlanet(delivery.definition->pickRandomCovenantPlanet, false);
    EXPECT_EQ(countOf(delivery.getText(1, startTime), "$$FailConditionsDelivery$$"), 1);
}

// Name, level with its rank ending, class title and (only while held) the
// parent text; no kill sentence follows.
TEST_F(QuestDescriptionTest, RecruitValues)
{
    TextTestQuest q(&game);
    start(q, "QuestRecruit");
    q.recruitLevel = 3;
    // Names follow from file and seed, so generating one here from the quest's own seed gives the
    // expected name without storing it.
    const String name = gNameGeneratorSystem->generateName("npcsFemale", q.nameSeeds[0]);
    // The class title is a text key: it travels as a token and reads in English.
    const String title = "$$" + gGameRules->getClassTitle(0, false) + "$$";
    const String text = story(q.getText(q.questLevel, startTime));
    EXPECT_EQ(text, "$$QuestRecruitText~<" + name + "@@3rd@@" + title + "@@@@>~$$");
    EXPECT_NE(expand(text).find("Fighter Pilot"), String::npos) << expand(text);
    EXPECT_EQ(story(q.getSolvedText(q.questLevel)),
              "$$QuestRecruitText~<" + name + "@@3rd@@" + title + "@@>~$$");
}

TEST_F(QuestDescriptionTest, SolvedTextUsesThanksThenTextKey)
{
    TextTestQuest thanked(&game);
    start(thanked, "QuestBoss", &grub);
    // The boss quest has a thanks key, which wins for the solved text. Its target is coloured as a
    // boss although grub itself is an ordinary kind. The clear-level quest below falls back to its
    // text key.
    EXPECT_EQ(story(thanked.getSolvedText(1)), "$$QuestBossThanks~<" + monsterColor(MonsterRarityBoss) +
                                                   "Grub^c145@@^c002Driftfield^c145@@>~$$");
    TextTestQuest plain(&game);
    start(plain, "QuestClearLevel");
    plain.required = 12;
    EXPECT_EQ(story(plain.getSolvedText(1)), "$$QuestClearLevelText~<^c002Driftfield^c145@@12@@>~$$");
}

// Kinds that read their target directly, and a needed item without a
// default item: empty values, no crash.
TEST_F(QuestDescriptionTest, MissingPiecesGiveEmptyValues)
{
    TextTestQuest scout(&game);
    start(scout, "QxScout");
    // The missing target leaves the first value empty but keeps its separator, so the level stays
    // in second place and the placeholders still line up.
    EXPECT_EQ(story(scout.getText(1, startTime)), "$$QxScoutText~<@@^c002Haven^c145@@@@>~$$");
    EXPECT_EQ(story(scout.getSolvedText(1)), "$$QxScoutThanks~<@@^c002Haven^c145@@>~$$");

    TextTestQuest need(&game);
    start(need, "QxNeed");
    need.setNameSeed(5u, 0);
    need.setNameSeed(6u, 1);
    const String text = story(need.getText(1, startTime));
    EXPECT_EQ(text.find("$$QxNeedText~<"), 0u);
    EXPECT_EQ(countOf(text, "^c145@@@@"), 1); // source level, then the empty item name
}

} // namespace
