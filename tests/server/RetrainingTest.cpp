// Taking back attribute points at a trainer, raising and lowering skills,
// and the refund of skill levels a character may no longer hold.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "rules/CharacterClass.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/SkillList.h"

#include "VendorTestWorld.h"

using vendortests::entry;
using vendortests::VendorTest;

namespace {

// Each entry brings out one rule: a price, a starting level that can't be undone, a stat
// requirement, a minimum character level, and a pair of linked skills. Costs are in skill points.
// TestSkillLinked costs 3 at every level because its increase is 0.
const char* const skillEntries = R"(
TestSkillPaid
{
    BaseCost             2
    CostIncreasePerLevel 1
    StartingSkillLevel   0
    MinCharLevel         1
}
TestSkillStarting
{
    BaseCost             2
    CostIncreasePerLevel 1
    StartingSkillLevel   1
    MinCharLevel         1
}
TestSkillStatReq
{
    BaseCost             2
    CostIncreasePerLevel 1
    StatReq              Strength
    MinCharLevel         1
}
TestSkillHigh
{
    BaseCost             1
    MinCharLevel         20
}
TestSkillLinked
{
    BaseCost             3
    CostIncreasePerLevel 0
    StartingSkillLevel   0
}
TestSkillBase
{
    BaseCost             1
    Skill                TestSkillLinked
}
)";

// Adds a player with known money, points and level to the vendor world, along with helpers that
// teach skills, provide a trainer and send command lines.
class RetrainingTest : public VendorTest {
  protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        gDatabase->loadSubDatabase("retraining-test.gdb", DbTypeNone, 93, -1);
        // The entries have to be parsed before learn looks them up by name.
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(skillEntries),
                             static_cast<int>(std::char_traits<char>::length(skillEntries)));
        player->setStat(StatMoney, 1000);
        player->setStat(StatSkillPointsLeft, 10);
        // Level 10 satisfies the entries that ask for level 1 and fails the one that asks for 20.
        player->setStat(StatLevel, 10);
    }
    // A skill of the test entry at (tree, index) of the player.
    Skill* learn(const char* name, int tree, int index, int level)
    {
        auto definition = std::make_unique<SkillDefinition>();
        definition->setDatabaseEntry(entry(name));
        Skill* skill = player->getSkillList()->addSkill(definition.get(), player, tree, index, true, -1);
        // The skill was given a bare pointer to the definition, so the test keeps the definition
        // alive. Moving the unique_ptr doesn't move the object it points to.
        definitions.push_back(std::move(definition));
        // The level is kept in a stat of the player. Setting it directly costs neither points nor
        // money.
        player->setStat(skill->getLevelStat(), level);
        return skill;
    }
    // A trainer whose covenant can retrain, as the player's target.
    Vendor* trainer()
    {
        Covenant* covenant = addCovenant();
        Vendor* made = addVendor(Position(1, Vector2(101.0f, 101.0f)), covenant);
        EXPECT_TRUE(made->canRetrain());
        // The commands name no trainer; they work with the player's current target.
        player->currentTarget = made;
        return made;
    }
    void run(const String& line) { game().getClientCommands().executeClientCommand(line, nullptr, player); }

    std::vector<std::unique_ptr<SkillDefinition>> definitions;
};

} // namespace

TEST_F(RetrainingTest, TakingBackStrengthCostsTheBuyBackPriceTimesThePointsAboveTheClassBase)
{
    const CharacterClass* pilot = gGameRules->findCharacterClass("ClassFighterPilot");
    ASSERT_NE(pilot, nullptr);
    player->useClass(pilot);
    // The class's own strength is the floor: only points above it can be taken back.
    const int base = pilot->baseAttributes[0];
    const int each = static_cast<int>(gGameRules->valueEachPoint[ItemStatAttributeBuyBack]);
    ASSERT_GT(each, 0);
    Vendor* at = trainer();
    const int covenantMoney = at->getCovenant()->getStat(CovenantStatMoney);
    player->setStat(StatBaseStrength, base + 3);
    player->setStat(StatAttributePointsLeft, 0);

    // The stat's full name, another stat and an empty name must all be refused. The quotes let the
    // empty name arrive as an argument.
    for (const char* name : {"BaseStrength", "Level", ""}) {
        run(formatString("DecAtrb \"%s\"", name));
        EXPECT_EQ(player->getStat(StatBaseStrength), base + 3) << name;
    }
    std::vector<int> costs;
    // Four attempts for three points. The price falls with the points still above the base: 3, 2
    // and 1 times the single price, then nothing because the base is reached. The lower-case first
    // attempt shows that the case of the name doesn't matter.
    for (int i = 0; i < 4; ++i) {
        const int before = money();
        run(i == 0 ? "DecAtrb strength" : "DecAtrb Strength");
        costs.push_back(before - money());
    }
    EXPECT_EQ(costs, (std::vector<int>{3 * each, 2 * each, each, 0}));
    EXPECT_EQ(player->getStat(StatBaseStrength), base);
    EXPECT_EQ(player->getStat(StatAttributePointsLeft), 3);
    // The trainer's covenant receives what the player paid: 3 + 2 + 1 = 6 times the single price.
    EXPECT_EQ(at->getCovenant()->getStat(CovenantStatMoney), covenantMoney + 6 * each);

    // Too little money: the refusal, nothing taken back.
    player->setStat(StatBaseStrength, base + 1);
    // One short of the price for a single point.
    player->setStat(StatMoney, each - 1);
    run("DecAtrb Strength");
    EXPECT_EQ(player->getStat(StatBaseStrength), base + 1);
    EXPECT_TRUE(saidAnything("NotEnoughMoney"));

    // A vendor whose covenant cannot retrain, or without one, does nothing.
    player->setStat(StatMoney, 1000);
    // The player has money again, so only the choice of vendor can stop the command.
    player->currentTarget = vendor;
    run("DecAtrb Strength");
    EXPECT_EQ(player->getStat(StatBaseStrength), base + 1);
}

TEST_F(RetrainingTest, APaidSkillDecreaseCostsThreeTimesTheRaise)
{
    Skill* skill = learn("TestSkillPaid", 0, 2, 0);
    const float each = gGameRules->valueEachPoint[ItemStatTraining];
    // The raise from level 0 costs 2 skill points, and its price in money is the training value
    // times those points, rounded down.
    const int raisePrice = static_cast<int>(std::floor(each * 2));
    run("increaseSkill 0 2");
    EXPECT_EQ(player->getStat(skill->getLevelStat()), 1);
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 8);
    EXPECT_EQ(money(), 1000 - raisePrice);
    EXPECT_EQ(player->getStat(StatLastSkillRaised), skill->getLevelStat());

    run("decreaseSkill 0 2");
    EXPECT_EQ(player->getStat(skill->getLevelStat()), 0);
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 10) << "the same points come back";
    // One price for the raise and three for the decrease make four in all.
    EXPECT_EQ(money(), 1000 - 4 * raisePrice);

    run("decreaseSkill 0 2");
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 10) << "nothing below level 0";
}

TEST_F(RetrainingTest, SkillRaisesAndDecreasesFollowTheirDefinitions)
{
    Skill* starting = learn("TestSkillStarting", 0, 3, 1);
    // The skill starts at level 1, so level 1 is its floor and not 0.
    run("decreaseSkill 0 3");
    EXPECT_EQ(player->getStat(starting->getLevelStat()), 1) << "not below the starting level";

    Skill* statReq = learn("TestSkillStatReq", 0, 4, 0);
    run("increaseSkill 0 4");
    EXPECT_EQ(player->getStat(statReq->getLevelStat()), 1);
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 10) << "a skill with a StatReq costs no points";
    EXPECT_EQ(money(), 1000) << "and no money";

    Skill* high = learn("TestSkillHigh", 1, 0, 0);
    run("increaseSkill 1 0");
    EXPECT_EQ(player->getStat(high->getLevelStat()), 0);
    EXPECT_TRUE(saidAnything("NotHighEnoughLevel"));

    player->setStat(StatSkillPointsLeft, 1);
    Skill* paid = learn("TestSkillPaid", 1, 1, 0);
    // The raise needs 2 points and the player has 1.
    run("increaseSkill 1 1");
    EXPECT_EQ(player->getStat(paid->getLevelStat()), 0) << "too few points: silently nothing";
    // No skill was learned at these places, and the second has a negative tree. Both commands must
    // be ignored.
    run("increaseSkill 2 19");
    run("increaseSkill -1 99");
    EXPECT_EQ(player->getStat(StatSkillPointsLeft), 1);
}

TEST_F(RetrainingTest, RefundedSkillLevelsPayOutButNeverAboveTheMoneyCap)
{
    struct Case {
        const char* name;
        int money;
        // -1 stands for the money held plus the full refund. Any other value is the exact amount
        // expected.
        int expected;
    } cases[] = {
        {"far below the cap", 100, -1},
        {"near the cap", gGameRules->maxMoney - 5, gGameRules->maxMoney},
    };
    learn("TestSkillBase", 0, 0, 1);
    Skill* linked = learn("TestSkillLinked", 0, 1, 0);
    // Three levels at 3 points each are 9 points. The money paid back for them is rounded up,
    // unlike the price of a raise.
    const int refund = static_cast<int>(std::ceil(gGameRules->valueEachPoint[ItemStatTraining] * 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refund brings the skill down to 0, so the level, points and money are set again for
        // each case.
        player->setStat(linked->getLevelStat(), 3);
        player->setStat(StatSkillPointsLeft, 0);
        player->setStat(StatMoney, c.money);
        player->refundExcessSkillLevels();
        EXPECT_EQ(player->getStat(linked->getLevelStat()), 0);
        EXPECT_EQ(player->getStat(StatSkillPointsLeft), 9);
        EXPECT_EQ(money(), c.expected < 0 ? c.money + refund : c.expected);
    }
}
