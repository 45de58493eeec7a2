// Progress and failure lines, kill counting, the spawn factor, and the
// reward figures with their line.
#include "QuestTextTestWorld.h"

#include "core/Money.h"

#include "../support/ScopedValue.h"

namespace {

using QuestProgressTest = QuestTextFixture;
using QuestKillCountTest = QuestTextFixture;
using QuestRewardTest = QuestTextFixture;

// QxHidden sets HideProgress, which has to win over the failure line that fail(false) gives the
// visible quests in the next test.
TEST_F(QuestProgressTest, HiddenProgressStaysEmptyEvenWhenFailed)
{
    TextTestQuest q(&game);
    start(q, "QxHidden", &grub);
    q.fail(false);
    EXPECT_EQ(q.getProgressText(false), "");
    EXPECT_EQ(q.getProgressText(true), "");
}

// Reason 0 gives the bare line; other reasons add a bracket between two colour codes. The wording
// can depend on the quest: reason 11 names the rescued NPC for QuestRescueNpc but the plain NPC
// text for QuestBoss. Reasons without a text, here 13 and -4, keep the bracket and leave it empty.
TEST_F(QuestProgressTest, FailureLines)
{
    const struct {
        const char* definition;
        int reason;
        const char* expected;
    } cases[] = {
        {"QuestBoss", 0, "$$QuestProgressFailed$$\n"},
        {"QuestRescueNpc", 11, "$$QuestProgressFailed$$ ^c001($$QuestFailRescueNpcDied$$)^c145\n"},
        {"QuestBoss", 11, "$$QuestProgressFailed$$ ^c001($$QuestFailNpcDied$$)^c145\n"},
        {"QuestBoss", 12, "$$QuestProgressFailed$$ ^c001($$QuestFailNpcDied$$)^c145\n"},
        {"QuestBoss", 9, "$$QuestProgressFailed$$ ^c001($$QuestFailTimeRanOut$$)^c145\n"},
        {"QuestBoss", 13, "$$QuestProgressFailed$$ ^c001()^c145\n"},
        {"QuestBoss", -4, "$$QuestProgressFailed$$ ^c001()^c145\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.definition << " reason " << c.reason);
        TextTestQuest q(&game);
        start(q, c.definition, &grub);
        q.fail(false);
        // Set after fail(), so the value of the case is the one in place when the text is built.
        q.failReason = c.reason;
        EXPECT_EQ(q.getFailureText(), c.expected);
        // The short progress text of a failed quest is the failure line itself, line end included.
        EXPECT_EQ(q.getProgressText(false), c.expected);
    }
}

TEST_F(QuestProgressTest, FailedQuestShowsObsoleteOrProgressWhenFull)
{
    TextTestQuest q(&game);
    start(q, "QxKill", &grub);
    q.required = 5;
    q.progress = 2;
    // Passing true marks the quest obsolete instead of plainly failed, so the short text differs
    // from the failure line. The full text still reports what was left: 5 required less 2 done is
    // 3, hence the plural Grubs.
    q.fail(true);
    EXPECT_EQ(q.getProgressText(false), "$$QuestProgressObsolete$$");
    EXPECT_EQ(q.getProgressText(true), "$$QuestProgressKillMonsterFull~<3@@Grubs@@>~$$");
}

TEST_F(QuestProgressTest, LinesByType)
{
    TextTestQuest group(&game);
    start(group, "QuestKillMonsterGroup", &grub);
    // In each goal the first number is the kills counted so far and the second the kills wanted.
    // The first goal is full and the other two each lack one, which gives the 2 in the expected
    // text.
    group.goals.assign({{1, 1, &grub, 0}, {0, 1, &grub, 0}, {0, 1, &grub, 0}});
    TextTestQuest kill(&game);
    start(kill, "QxKill", &grub);
    kill.required = 5;
    // One kill is left (5 - 4), so the expected text takes the singular Grub, where three left
    // would take Grubs.
    kill.progress = 4;
    TextTestQuest items(&game);
    start(items, "QuestMonsterQuestItem", &grub);
    // Progress is left as start() set it. The expected 3 here, and the 2 for the covenant members
    // below, hold only if that is zero.
    items.required = 3;
    TextTestQuest clear(&game);
    start(clear, "QuestClearLevel");
    clear.required = 10;
    clear.progress = 9;
    TextTestQuest members(&game);
    start(members, "QxKillMember");
    // Index 1 is looked up through TextTestGame::getCovenantName, so the full text carries
    // Hraskeld with its colour codes.
    members.targetCovenant = 1;
    members.required = 2;
    TextTestQuest boss(&game);
    start(boss, "QuestBoss", &grub);
    TextTestQuest noTarget(&game);
    // QxKill sets NeedsMonsterType and no target is passed, so both texts must come out empty
    // rather than name a missing monster.
    start(noTarget, "QxKill");
    const struct {
        const char* name;
        TextTestQuest* quest;
        const char* full;
        const char* partial;
    } cases[] = {
        {"two goals of three open", &group, "$$QuestProgressMonsterGroupFull~<2@@s@@>~$$",
         "$$QuestProgressMonsterGroupPartial~<2@@s@@>~$$"},
        {"kill count", &kill, "$$QuestProgressKillMonsterFull~<1@@Grub@@>~$$",
         "$$QuestProgressKillMonsterPartial~<1@@>~$$"},
        {"monster items", &items, "$$QuestProgressMonsterItemFull~<3@@Grub@@Glands@@>~$$",
         "$$QuestProgressMonsterItemPartial~<3@@>~$$"},
        {"clear level", &clear, "$$QuestProgressClearLevel~<1@@@@>~$$",
         "$$QuestProgressClearLevel~<1@@@@>~$$"},
        {"covenant members", &members,
         "$$QuestProgressKillCovenantMemberFull~<2@@^c011Hraskeld^c145@@s@@>~$$",
         "$$QuestProgressKillCovenantMemberPartial~<2@@s@@>~$$"},
        {"boss shows none", &boss, "", ""},
        {"missing required target", &noTarget, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.quest->getProgressText(true), c.full);
        EXPECT_EQ(c.quest->getProgressText(false), c.partial);
    }
}

// ---- Kills ----

TEST_F(QuestKillCountTest, WhichKillsCount)
{
    // Level 1 is where start() places the quest, and level 0 is the town it comes from.
    const Position inField(1, Vector2());
    const Position inTown(0, Vector2());
    // Matching runs one way: grubling has grub as its base type, so a dead grubling counts for a
    // grub quest, but a dead grub does not count for a grubling quest. QxKill also takes kills
    // made in town, while the uprising, infestation and clear-level quests need the kill in their
    // own level.
    const struct {
        const char* name;
        const char* definition;
        MonsterType* target;
        MonsterType* killed;
        const Position* where;
        bool counted;
    } cases[] = {
        {"the target", "QxKill", &grub, &grub, &inTown, true},
        {"a kind based on the target", "QxKill", &grub, &grubling, &inTown, true},
        {"another kind", "QxKill", &grubling, &grub, &inTown, false},
        {"no kind", "QxKill", &grub, nullptr, &inTown, false},
        {"uprising in its level", "QuestUprising", &grub, &grub, &inField, true},
        {"uprising elsewhere", "QuestUprising", &grub, &grub, &inTown, false},
        {"infestation in its level", "QuestInfestation", &grub, &grub, &inField, true},
        {"infestation elsewhere", "QuestInfestation", &grub, &grub, &inTown, false},
        {"boss is counted elsewhere", "QuestBoss", &grub, &grub, &inField, false},
        {"rescue is counted elsewhere", "QuestRescueNpc", &grub, &grub, &inField, false},
        {"clear level, in it", "QuestClearLevel", nullptr, &grub, &inField, true},
        {"clear level, inanimate in it", "QuestClearLevel", nullptr, &turret, &inField, false},
        {"clear level, elsewhere", "QuestClearLevel", nullptr, &grub, &inTown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextTestQuest q(&game);
        start(q, c.definition, c.target);
        // Five required kills leave room for the single one made here, so a refusal must come from
        // the kind, the place or the quest type and not from a full counter.
        q.required = 5;
        q.progress = 0;
        EXPECT_EQ(q.countKill(c.killed, *c.where), c.counted);
        EXPECT_EQ(q.progress, c.counted ? 1 : 0);
    }
}

TEST_F(QuestKillCountTest, ClearLevelRefusesInanimateKillsEvenWithGoals)
{
    TextTestQuest q(&game);
    start(q, "QuestClearLevel");
    // The goal asks for two turrets and the kill is a turret in the quest level, so the inanimate
    // archetype is the one ground left for refusing it.
    q.goals.assign({{0, 2, &turret, 0}});
    EXPECT_FALSE(q.countKill(&turret, Position(1, Vector2())));
    EXPECT_EQ(q.goals[0].count, 0);
}

TEST_F(QuestKillCountTest, GoalsTakeKillsInOrderAndCompleteTheQuest)
{
    TextTestQuest q(&game);
    start(q, "QuestKillMonsterGroup", &grub);
    // The first goal is already full, so the first grub has to pass it over and land in goals[1].
    // The last goal wants oldGrub, which has no base type set and so does not accept a plain grub,
    // even though its ordinary name is Grub.
    q.goals.assign({{1, 1, &grub, 0}, {0, 1, &grub, 0}, {0, 1, &oldGrub, 0}});
    EXPECT_TRUE(q.countKill(&grub, Position()));
    EXPECT_EQ(q.goals[1].count, 1);
    EXPECT_FALSE(q.countKill(&grub, Position())); // no goal of it has room
    EXPECT_FALSE(q.isComplete(false));
    // This fills the last open goal, and only then does the quest count as complete. A further
    // oldGrub is refused like the surplus grub.
    EXPECT_TRUE(q.countKill(&oldGrub, Position()));
    EXPECT_TRUE(q.isComplete(false));
    EXPECT_FALSE(q.countKill(&oldGrub, Position()));
}

TEST_F(QuestKillCountTest, CounterStopsAtRequiredAndRefusedStatesCountNothing)
{
    TextTestQuest q(&game);
    start(q, "QxKill", &grub);
    q.required = 2;
    q.progress = 0;
    EXPECT_TRUE(q.countKill(&grub, Position()));
    EXPECT_FALSE(q.isComplete(false));
    EXPECT_TRUE(q.countKill(&grub, Position()));
    EXPECT_TRUE(q.isComplete(false));
    // A third kill returns false and leaves progress at 2, so the counter cannot run past
    // required.
    EXPECT_FALSE(q.countKill(&grub, Position()));
    EXPECT_EQ(q.progress, 2);

    TextTestQuest failed(&game);
    start(failed, "QxKill", &grub);
    failed.fail(false);
    EXPECT_FALSE(failed.countKill(&grub, Position()));
    // This quest never went through start(), so it has no definition set up, and countKill must
    // still return false.
    TextTestQuest unset(&game);
    EXPECT_FALSE(unset.countKill(&grub, Position()));
}

TEST_F(QuestKillCountTest, SpawnFactorInTheQuestLevelOnly)
{
    TextTestQuest q(&game);
    start(q, "QxSpawn", &grub);
    // The 4 comes from MonsterRarityMultiplier in QxSpawn, and applies to the target in the quest
    // level. Any other level or kind gets the neutral factor 1, including level -1 and a null
    // kind.
    EXPECT_FLOAT_EQ(q.getSpawnChanceMult(1, &grub), 4.0f);
    EXPECT_FLOAT_EQ(q.getSpawnChanceMult(0, &grub), 1.0f);
    // Stricter than kill counting: a grubling would count as a kill for a grub quest, yet its
    // spawn chance is not raised.
    EXPECT_FLOAT_EQ(q.getSpawnChanceMult(1, &grubling), 1.0f);
    EXPECT_FLOAT_EQ(q.getSpawnChanceMult(-1, &grub), 1.0f);
    EXPECT_FLOAT_EQ(q.getSpawnChanceMult(1, nullptr), 1.0f);
    // Without a multiplier of its own a quest does not stop its target
    // from spawning.
    TextTestQuest plain(&game);
    start(plain, "QxKill", &grub);
    EXPECT_FLOAT_EQ(plain.getSpawnChanceMult(1, &grub), 1.0f);
}

// ---- Rewards ----

TEST_F(QuestRewardTest, TravelDistanceAndItsBonus)
{
    TextTestQuest q(&game);
    start(q, "QxPlain");
    q.levelIndex = 1;
    q.xpReward = 300;
    q.moneyReward = 300;
    // SetUp links levels 0 and 1 directly, so the way from the town to the field is one step.
    EXPECT_EQ(q.getTravelDistance(), 1);
    {
        ScopedValue<float> perStep(gGameRules->questPerLevelDistanceXpBonus, -0.5f);
        // A negative bonus divides instead of multiplying: one step at -0.5 gives 300 / (1 + 0.5)
        // = 200, not 300 * 0.5 = 150.
        EXPECT_EQ(q.getXpReward(q.questLevel), 200); // 300 / 1.5
    }
    {
        ScopedValue<float> perStep(gGameRules->questPerLevelDistanceMoneyBonus, 0.25f);
        // A positive bonus multiplies: 300 * (1 + 0.25 * 1) = 375. The catch-up ratio set next
        // doubles that to 750.
        EXPECT_EQ(q.getMoneyReward(true), 375);
        game.catchUp = 2.0f;
        EXPECT_EQ(q.getMoneyReward(true), 750);
    }
    {
        ScopedValue<float> mult(gGameRules->raceToRaceQuestMoneyRewardMult, 0.5f);
        // The catch-up ratio is still 2 here, so 300 * 0.5 = 150 also shows that the call with
        // false leaves it out. With it the result would be 300.
        EXPECT_EQ(q.getMoneyReward(false), 150);
    }
    // Without a source level the distance is 0, so the same -0.5 bonus below leaves the XP at 300.
    q.sourceLevelIndex = -1;
    EXPECT_EQ(q.getTravelDistance(), 0);
    ScopedValue<float> perStep(gGameRules->questPerLevelDistanceXpBonus, -0.5f);
    EXPECT_EQ(q.getXpReward(q.questLevel), 300);
}

TEST_F(QuestRewardTest, RewardLines)
{
    TextTestQuest q(&game);
    start(q, "QxPlain");
    q.xpReward = 0;
    q.moneyReward = 0;
    q.sourceLevelIndex = -1; // no travel bonus
    const int level = q.questLevel;
    // A reference, not a copy, so q sees each value changed through d at once.
    QuestDefinition& d = *q.definition;
    // The leading text shows that appendRewardText adds to the string it is given, and leaves it
    // untouched when there is nothing to award.
    auto line = [&] {
        String text = "before|";
        q.appendRewardText(level, text);
        return text;
    };
    EXPECT_EQ(line(), "before|");
    {
        ScopedValue<bool> armour(d.armorReward, true);
        // With sellItem set the armour gets no wording of its own, but the heading and the line
        // end still appear.
        ScopedValue<bool> sold(d.sellItem, true);
        EXPECT_EQ(line(), "before|$$Reward$$: \n");
    }
    {
        ScopedValue<bool> armour(d.armorReward, true);
        ScopedValue<bool> weapon(d.weaponReward, true);
        EXPECT_EQ(line(), "before|$$Reward$$: $$RandomArmorReward$$ & $$RandomWeaponReward$$\n");
    }
    {
        // The amount is printed with one decimal, so 0.04 reads 0.0. The line is still made
        // because the value itself is not zero.
        ScopedValue<float> relation(d.relationReward, 0.04f);
        EXPECT_EQ(line(), "before|$$Reward$$: 0.0 $$Relation$$\n");
    }
    {
        ScopedValue<float> fear(d.fearReward, 1.5f);
        // Negative amounts are listed as well, with their sign.
        ScopedValue<float> legend(d.legendReward, -2.0f);
        EXPECT_EQ(line(), "before|$$Reward$$: 1.5 $$FearPoints$$ & -2.0 $$LegendPoints$$\n");
    }
    {
        DatabaseEntry* named = gDatabase->findEntry("GoodMedicalSupplies", String(), DbTypeItem);
        ASSERT_NE(named, nullptr);
        ScopedValue<DatabaseEntry*> chest(d.chestReward, named);
        EXPECT_EQ(line(), "before|$$Reward$$: " + named->getString("Name") + "\n");
        // A chest without a name still makes the line, with no empty piece.
        ScopedValue<DatabaseEntry*> unnamed(d.chestReward,
                                            gDatabase->findEntry("ChestRewardMedium", String(), DbTypeChest));
        // Makes sure a chest is really set; with null here the check below would pass without
        // testing a nameless chest.
        ASSERT_NE(d.chestReward, nullptr);
        ScopedValue<bool> stone(d.teleportStoneReward, true);
        EXPECT_EQ(line(), "before|$$Reward$$: $$TeleportStoneRecharged$$\n");
    }
    q.moneyReward = 50;
    EXPECT_EQ(line(), "before|$$Reward$$: " + formatMoney(50, true) + "\n");
    q.xpReward = 1234567;
    EXPECT_EQ(line(), "before|$$Reward$$: 1,234,567 $$XP$$ & " + formatMoney(50, true) + "\n");
    // Score goes between XP and money, and reputation comes last. QxPlain sets both to zero, which
    // is why the earlier lines are free of them.
    ScopedValue<int> score(d.scoreBase, 7);
    ScopedValue<int> reputation(d.reputationChangeSuccess, 3);
    EXPECT_EQ(line(), "before|$$Reward$$: 1,234,567 $$XP$$ & 7 $$Score$$ & " + formatMoney(50, true) +
                          " & 3 $$Reputation$$\n");
}

} // namespace
