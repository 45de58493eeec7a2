// The computer-run skill choice: each skill's rating by its kind, the
// overrides and refusals, the pick of the best and whom the pick is used on.
#include <gtest/gtest.h>

#include "core/RandomGenerator.h"

#include "SkillOwnerTestWorld.h"

namespace {

// Checks how a computer-run creature rates its skills, picks one and finds its target. The entries
// here go to the base fixture and describe small skills on a common base, each for a kind or flag
// under test. SetUp places a user and the enemy it is steered at; rate gives the user a skill,
// lets it compute its priority and returns the rating, and expectRating compares that while
// allowing for a random addition. Tables of cases clear the user's skill list after each rating,
// so no case meets the skill of the one before.
const std::string choiceEntries =
    skillTestBaseEntry("ChoiceTestBase", "    Type Skill\n    MaxSkillLevel 10\n    AlwaysWorks 1\n") + R"(
ChoiceTestMark
{
    Base            StatusEffectDefaults
    Forever         1
}
ChoiceTestDistraction
{
    Base            StatusEffectDefaults
    Forever         1
    StatusType      Distracted
}
ChoiceTestFinish
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Finish
    BasePriority    0.2
}
ChoiceTestBolt
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       DirectDamage
    BasePriority    0.5
}
ChoiceTestJab
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       DirectDamage
    BasePriority    0.45
}
ChoiceTestBurn
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Dot
    BasePriority    0.9
    StatusEffect    ChoiceTestMark
}
ChoiceTestHex
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Debuff
    BasePriority    0.4
    StatusEffect    ChoiceTestMark
}
ChoiceTestAmbush
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Situational
    BasePriority    0.7
    RequiredEnemyStatus Distracted
}
ChoiceTestMend
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Heal
    BasePriority    1.0
    Heal            5
    MaxRange        500
}
ChoiceTestShare
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Heal
    BasePriority    1.0
    Heal            5
    ShareHealth     1
    MaxRange        500
}
ChoiceTestWard
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Buff
    BasePriority    0.6
    StatusEffect    ChoiceTestMark
    MaxRange        500
}
ChoiceTestBareWard
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Buff
    BasePriority    0.6
}
ChoiceTestShadow
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Stealth
    BasePriority    0.3
}
ChoiceTestShout
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.35
}
ChoiceTestSelfShout
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.35
    Self            1
}
ChoiceTestCloak
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       DirectDamage
    Hide            1
}
ChoiceTestFinishCloak
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Finish
    Hide            1
}
ChoiceTestUncloak
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.9
    Unhide          1
}
ChoiceTestTrump
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.8
    SaveForToughEnemies 1
}
ChoiceTestCommonOnly
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.8
    MaxUserRarity   Normal
}
ChoiceTestPassive
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.8
    Passive         1
}
ChoiceTestChecked
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.8
    UseCheckTime    5
    UseCheckChance  0
}
ChoiceTestSlow
{
    Type            Skill
    Base            ChoiceTestBase
    SkillType       Simple
    BasePriority    0.8
    ReuseTime       30
}
)";

using skillowner::SteeredActor;

} // namespace

class SkillChoiceTest : public SkillOwnerTest {
  protected:
    SkillChoiceTest() : SkillOwnerTest("skillchoice", choiceEntries) {}
    void SetUp() override
    {
        // The base fixture comes first, because the actors are added to the world it sets up.
        SkillOwnerTest::SetUp();
        user = addActor(100.0f);
        enemy = addActor(150.0f);
        // The user takes its enemy from this pointer; tests set it to null to rate skills with no
        // enemy.
        user->steeredEnemy = enemy;
    }
    // The rating after the random addition, which stays below 5 % of it.
    static void expectRating(float rating, float before, const char* what)
    {
        // Zero has to be met exactly. The addition is a share of the rating, so nothing is added
        // to 0, and the strict upper bound below would reject even a correct 0.
        if (before <= 0.0f) {
            EXPECT_EQ(rating, 0.0f) << what;
            return;
        }
        // For an expected 0.5 this accepts ratings from 0.5 up to, but not including, 0.525.
        EXPECT_GE(rating, before) << what;
        EXPECT_LT(rating, before * 1.05f) << what;
    }
    // The skill stays in the user's list after the call, so a caller that rates several in turn
    // clears the list in between.
    float rate(const char* name)
    {
        Skill* skill = give(user, name);
        skill->computePriority(user);
        return skill->getAiPriority();
    }

    SteeredActor* user = nullptr;
    SteeredActor* enemy = nullptr;
};

TEST_F(SkillChoiceTest, FinishRatesByTheEnemysHealthWhateverItsBasePriority)
{
    // The cases sit on both sides of each step: below 10 health the rating is 1, from 10 to 19 it
    // is 0.75, and from 20 up it is 0. The entry's base priority of 0.2 shows up in none of them.
    const struct {
        int health;
        float before;
    } cases[] = {{15, 0.75f}, {9, 1.0f}, {20, 0.0f}, {19, 0.75f}, {10, 0.75f}, {100, 0.0f}};
    for (const auto& c : cases) {
        enemy->setHealth(c.health);
        expectRating(rate("ChoiceTestFinish"), c.before, std::to_string(c.health).c_str());
        user->getSkillList()->clear();
    }
}

TEST_F(SkillChoiceTest, EachKindRatesAgainstTheSituation)
{
    // At 60 of 100 health the enemy lacks 0.4 of its health, which lowers the damage over time
    // skill from 0.9 to 0.5. The direct damage skill keeps its 0.5 regardless.
    enemy->setHealth(60);
    const struct {
        const char* skill;
        float before;
        const char* why;
    } cases[] = {
        {"ChoiceTestBolt", 0.5f, "direct damage: its base priority"},
        {"ChoiceTestBurn", 0.9f - 0.4f, "damage over time: less the enemy's missing health"},
        {"ChoiceTestHex", 0.4f, "the enemy can take the debuff"},
        {"ChoiceTestAmbush", 0.0f, "the enemy is not distracted"},
        {"ChoiceTestWard", 0.6f, "the user itself can take the buff"},
        {"ChoiceTestBareWard", 0.0f, "a buff without an effect"},
        {"ChoiceTestShadow", 0.3f, "not yet stealthed"},
        {"ChoiceTestShout", 0.35f, "a simple skill: its base priority"},
        {"ChoiceTestMend", 0.0f, "nobody in the group is wounded"},
        {"ChoiceTestPassive", 0.0f, "passive skills are never chosen"},
    };
    for (const auto& c : cases) {
        expectRating(rate(c.skill), c.before, c.why);
        user->getSkillList()->clear();
    }
}

TEST_F(SkillChoiceTest, ASituationalSkillWaitsForItsEnemyStatus)
{
    enemy->addStatusEffectByName("ChoiceTestDistraction", nullptr, 1, false);
    // Makes sure the effect really sets the status; otherwise a rating of 0 below could come from
    // the setup instead of the rating.
    ASSERT_TRUE(enemy->checkStatus(StatusTypeDistracted));
    expectRating(rate("ChoiceTestAmbush"), 0.7f, "distracted enemy");
}

TEST_F(SkillChoiceTest, TheEnemysResistanceLowersDamageRatings)
{
    enemy->setStat(StatResistancePhysical, 50);
    // The expected share comes from the game's own rule, with the enemy's resistance of 50 set
    // against the user's level, so the test follows a change of that rule. A share of 0.2, for
    // example, would turn the base 0.5 into 0.4.
    const float share = gGameRules->getResistancePercent(50, user->getStat(StatLevel));
    // A share of 0 would leave the rating unchanged and a share of 1 would make it 0, and neither
    // would show a partial reduction.
    ASSERT_GT(share, 0.0f);
    ASSERT_LT(share, 1.0f);
    expectRating(rate("ChoiceTestBolt"), 0.5f * (1.0f - share), "resisted direct damage");
}

TEST_F(SkillChoiceTest, AStealthSkillIsNotRatedWhenAlreadyStealthed)
{
    // The same skill rates 0.3 for a user that is not stealthed, so the state bit alone makes the
    // difference.
    user->setStateBit(EntityStateStealthed, true);
    expectRating(rate("ChoiceTestShadow"), 0.0f, "stealthed");
}

TEST_F(SkillChoiceTest, HideAndUnhideOverrideTheRatingByTheUsersVisibility)
{
    // A hiding skill rates 1 for a visible user and 0 for a hidden one; an unhiding skill does the
    // reverse, whatever its base priority of 0.9 says.
    const struct {
        const char* skill;
        bool hidden;
        bool withEnemy;
        float before;
    } cases[] = {
        {"ChoiceTestCloak", false, true, 1.0f}, // its own kind would rate 0 without priority
        {"ChoiceTestCloak", true, true, 0.0f},
        {"ChoiceTestUncloak", false, true, 0.0f},
        {"ChoiceTestUncloak", true, true, 1.0f},
        // Without an enemy a damage skill stops before the override; a
        // finishing one goes on to it.
        {"ChoiceTestCloak", false, false, 0.0f},
        {"ChoiceTestFinishCloak", false, false, 1.0f},
    };
    for (const auto& c : cases) {
        // The user is shared by all cases, so each one sets both its visibility and its enemy
        // instead of relying on what the last case left.
        user->setHidden(c.hidden);
        user->steeredEnemy = c.withEnemy ? enemy : nullptr;
        const std::string what = std::string(c.skill) + (c.hidden ? " hidden" : " visible") +
                                 (c.withEnemy ? "" : " without enemy");
        expectRating(rate(c.skill), c.before, what.c_str());
        user->getSkillList()->clear();
    }
}

TEST_F(SkillChoiceTest, ASkillSavedForToughEnemiesWaitsForOne)
{
    // Only the normal rarity makes the skill wait; the common one already counts as tough and
    // brings back the full base priority of 0.8.
    const struct {
        int rarity;
        float before;
    } cases[] = {{MonsterRarityNormal, 0.0f}, {MonsterRarityCommon, 0.8f}, {MonsterRarityBoss, 0.8f}};
    for (const auto& c : cases) {
        enemy->rarity = c.rarity;
        expectRating(rate("ChoiceTestTrump"), c.before, std::to_string(c.rarity).c_str());
        user->getSkillList()->clear();
    }
    enemy->rarity = MonsterRarityNormal;
    user->steeredEnemy = nullptr;
    expectRating(rate("ChoiceTestTrump"), 0.0f, "no enemy at all");
}

TEST_F(SkillChoiceTest, AUserAboveTheSkillsRarityLeavesItUnrated)
{
    // The skill's limit is the normal rarity. A rare user is above it and gets 0, while a user
    // exactly at the limit still gets the base 0.8.
    user->rarity = MonsterRarityRare;
    expectRating(rate("ChoiceTestCommonOnly"), 0.0f, "rare user");
    user->getSkillList()->clear();
    user->rarity = MonsterRarityNormal;
    expectRating(rate("ChoiceTestCommonOnly"), 0.8f, "ordinary user");
}

TEST_F(SkillChoiceTest, AnUnreadySkillRatesZero)
{
    // The three skills take different places in the list, 0 to 2, so they can be held side by
    // side. Each has a base priority above 0, so every 0 below comes from its being unready.
    Skill* slow = give(user, "ChoiceTestSlow", 1, 0);
    slow->startReuse();
    slow->computePriority(user);
    EXPECT_EQ(slow->getAiPriority(), 0.0f) << "reuse timer running";

    // The entry's check chance is 0, so the readiness roll can't succeed and the result doesn't
    // depend on the random seed.
    Skill* checked = give(user, "ChoiceTestChecked", 1, 1);
    checked->restartUseCheck();
    ASSERT_FALSE(checked->isReadyToUse());
    checked->computePriority(user);
    EXPECT_EQ(checked->getAiPriority(), 0.0f) << "readiness roll not passed";

    // Given at level 0, the skill is in the list but not mastered; at level 1 the same entry rates
    // 0.35.
    Skill* lacking = give(user, "ChoiceTestShout", 0, 2);
    lacking->computePriority(user);
    EXPECT_EQ(lacking->getAiPriority(), 0.0f) << "the user lacks the skill";
}

TEST_F(SkillChoiceTest, HealRatesTheMostWoundedMemberItsHealCanHelp)
{
    SteeredActor* leader = addActor(120.0f);
    SteeredActor* other = addActor(130.0f);
    // User and wounded follower share a leader, which makes them one group; the user itself stays
    // at full health through the table.
    leader->addFollower(user, 10);
    leader->addFollower(other, 10);
    ASSERT_EQ(user->getLeader(), leader);

    // The rating is the missing share of health of the most wounded member, so 50 of 100 gives 0.5
    // and 80 of 100 gives 0.2. A wound smaller than the heal counts as none, so no healing is
    // wasted.
    const struct {
        int otherHealth;
        int leaderHealth;
        float before;
    } cases[] = {
        {50, 100, 1.0f - 0.5f}, // the wounded follower
        {97, 100, 0.0f},        // 3 missing is less than the heal of 5
        {100, 80, 1.0f - 0.8f}, // the leader counts too
        {100, 100, 0.0f},       // nobody wounded
    };
    for (const auto& c : cases) {
        other->setHealth(c.otherHealth);
        leader->setHealth(c.leaderHealth);
        expectRating(rate("ChoiceTestMend"), c.before, std::to_string(c.otherHealth).c_str());
        user->getSkillList()->clear();
    }

    // Sharing health needs the member below the user's health - 1.
    other->setHealth(50);
    // The other member's 50 is not below 51 - 1, so sharing is refused. With the user at 52 the
    // limit becomes 51 and 50 passes.
    user->setHealth(51);
    expectRating(rate("ChoiceTestShare"), 0.0f, "user at 51");
    user->getSkillList()->clear();
    user->setHealth(52);
    expectRating(rate("ChoiceTestShare"), 0.5f, "user at 52");
}

TEST_F(SkillChoiceTest, TheMostWoundedAllyIsTheLowestLivingMemberInRange)
{
    SteeredActor* leader = addActor(120.0f);
    SteeredActor* first = addActor(130.0f);
    SteeredActor* second = addActor(140.0f);
    // At 900 this one is 800 away from the user at 100, beyond the skill's range of 500, so even 1
    // health must not make it the target.
    SteeredActor* far = addActor(900.0f);
    for (SteeredActor* member : {user, first, second, far})
        leader->addFollower(member, 10);
    Skill* mend = give(user, "ChoiceTestMend");

    EXPECT_EQ(mend->findMostWoundedAlly(user), nullptr) << "all at full health";
    first->setHealth(40);
    second->setHealth(40);
    far->setHealth(1);
    // Both stand at 40 and the follower added first wins, so a later member replaces the choice
    // only when its health is strictly lower.
    EXPECT_EQ(mend->findMostWoundedAlly(user), first) << "the first of equals; the far one is out of range";
    second->setHealth(30);
    EXPECT_EQ(mend->findMostWoundedAlly(user), second);
    // A health of 0 would be the lowest of all, so the search has to leave out the dead before it
    // compares.
    second->setHealth(0);
    EXPECT_EQ(mend->findMostWoundedAlly(user), first) << "the dead are not healed";
    // The search, the skill's target and the creature's own choice of target must agree, or a
    // skill rated for one member would be used on another.
    EXPECT_EQ(mend->getAiTarget(user), first);
    EXPECT_EQ(user->chooseSkillTarget(mend), first) << "the behaviour's target is the skill's";
}

TEST_F(SkillChoiceTest, TargetsFollowTheSkillsKind)
{
    Skill* bolt = give(user, "ChoiceTestBolt", 1, 0);
    Skill* selfShout = give(user, "ChoiceTestSelfShout", 1, 1);
    Skill* ward = give(user, "ChoiceTestWard", 1, 2);
    Skill* bareWard = give(user, "ChoiceTestBareWard", 1, 3);
    EXPECT_EQ(bolt->getAiTarget(user), enemy);
    EXPECT_EQ(selfShout->getAiTarget(user), user);
    EXPECT_EQ(ward->getAiTarget(user), user) << "alone, the user buffs itself";
    EXPECT_EQ(bareWard->getAiTarget(user), nullptr) << "a buff without an effect has no target";

    SteeredActor* leader = addActor(120.0f);
    SteeredActor* other = addActor(130.0f);
    // The order of joining matters: the other member is added before the user and so is offered
    // the buff first. Once it is dead the user is next, ahead of the leader.
    leader->addFollower(other, 10);
    leader->addFollower(user, 10);
    EXPECT_EQ(ward->findBuffTarget(user), other) << "the group in its order";
    other->setHealth(0);
    EXPECT_EQ(ward->findBuffTarget(user), user) << "the dead take no buff";
}

TEST_F(SkillChoiceTest, TheBestRatingWinsAndNoneWhenAllAreZero)
{
    SkillList* list = user->getSkillList();
    // A passive skill rates 0, and a list with nothing above 0 must leave no best skill rather
    // than fall back on its first entry.
    give(user, "ChoiceTestPassive", 1, 0);
    list->chooseSkill(user);
    EXPECT_EQ(list->bestSkill, nullptr);

    // The weaker skill stands before the stronger one, so a choice that simply took the first
    // usable skill would fail.
    Skill* jab = give(user, "ChoiceTestJab", 1, 1);
    Skill* bolt = give(user, "ChoiceTestBolt", 1, 2);
    ASSERT_NE(jab, nullptr);
    // 0.45 reaches at most 0.4725: 0.5 wins every time.
    for (int round = 0; round < 50; ++round) {
        // Each round rates the skills again with new random additions, hence the many repeats.
        list->chooseSkill(user);
        ASSERT_EQ(list->bestSkill, bolt) << round;
    }
    user->chooseBestSkill();
    EXPECT_EQ(user->getChosenSkill(), bolt) << "the creature's choice is the list's";

    // Without an enemy both damage skills drop to 0 and the passive one stays there. The earlier
    // choice must be cleared, not kept.
    user->steeredEnemy = nullptr;
    user->chooseBestSkill();
    EXPECT_EQ(user->getChosenSkill(), nullptr) << "no enemy for damage skills";
}
