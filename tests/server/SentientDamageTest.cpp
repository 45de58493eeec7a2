// Layered damage, the low-health effect, experience with debt, levels and
// reputation, and data whose needed values are zero.
#include <functional>

#include "shared/items/ItemBase.h"
#include "server/creatures/Inventory.h"

#include "../support/ScopedValue.h"
#include "SentientTestWorld.h"

using sentienttests::SteeredSentient;

namespace {

// Puts sentients with known stats through damage, healing, experience, reputation and power
// changes, and compares what a call returns with what it leaves in stats and items. The plating
// and structure handlers return the part of the hit they did not absorb, which is what goes on
// towards health. Rule values are shared, so a test that changes one does it through a ScopedValue
// local to that test. An inventory's equipment group is given its size before items go into its
// slots. The helper here makes an item at full durability that is tied to the plating stat.
ItemBase* platingItem(int durability)
{
    auto* item = new ItemBase;
    item->durabilityTiedToStat = StatArmorPlating;
    item->durability = durability;
    item->maxDurability = durability;
    return item;
}

} // namespace

// The stat limits what is absorbed, not the items' total of 25: 20 of the 30 are taken and 10
// pass. The item in slot 2 pays its full 15 first, then the one in slot 5 pays the remaining 5 and
// keeps 5.
TEST_F(SentientTest, PlatingTakesWhatItHoldsFromItsItemsInSlotOrder)
{
    SteeredSentient* sentient = addSentient();
    Inventory* inventory = sentient->getInventory();
    inventory->setInventorySize(InventoryGroupIndexEquipment, 35);
    ItemBase* first = platingItem(15);
    ItemBase* second = platingItem(10);
    inventory->setItem(InventoryGroupIndexEquipment, 2, first);
    inventory->setItem(InventoryGroupIndexEquipment, 5, second);
    sentient->setStat(StatArmorPlating, 20);

    EXPECT_EQ(sentient->handleArmorPlatingDamage(30), 10);
    EXPECT_EQ(sentient->getStat(StatArmorPlating), 0);
    EXPECT_EQ(sentient->getHitLayer(), HitLayerPlating);
    EXPECT_EQ(first->durability, 0);
    EXPECT_EQ(second->durability, 5);
    // Nothing left to take: all of the next hit passes.
    EXPECT_EQ(sentient->handleArmorPlatingDamage(7), 7);
}

TEST_F(SentientTest, StructureDamageWithoutIntactItemsReachesHealth)
{
    SteeredSentient* sentient = addSentient();
    ScopedValue<float> compare(gGameRules->structureDamageCompareMult, 1.0f);
    // Equal lower and upper shares leave no range to pick from, so the item's part is exactly
    // half.
    ScopedValue<float> low(gGameRules->componentMinDamagePercent, 0.5f);
    ScopedValue<float> high(gGameRules->componentMaxDamagePercent, 0.5f);
    // With no item to take a share, the whole hit passes and the hit layer must not claim a
    // component.
    EXPECT_EQ(sentient->handleStructureDamage(40), 40);
    EXPECT_NE(sentient->getHitLayer(), HitLayerComponent);

    Inventory* inventory = sentient->getInventory();
    inventory->setInventorySize(InventoryGroupIndexEquipment, 35);
    ItemBase* part = platingItem(100);
    // Untied from the plating stat, the item serves as a plain component.
    part->durabilityTiedToStat = StatNone;
    inventory->setItem(InventoryGroupIndexEquipment, 0, part);
    // Half of 40 goes to the one item, which absorbs it.
    EXPECT_EQ(sentient->handleStructureDamage(40), 20);
    // 40 * 0.5 = 20 comes off the item, 100 - 20 = 80, and the other 20 pass on.
    EXPECT_EQ(part->durability, 80);
    EXPECT_EQ(sentient->getHitLayer(), HitLayerComponent);
}

TEST_F(SentientTest, LowHealthAddsItsEffectBelowTheShare)
{
    ScopedValue<float> mult(gGameRules->lowHealthStatusEffectMult, 0.25f);
    ScopedValue<Array<String>> names(gGameRules->lowHealthStatusEffectName, Array<String>{"SentientTestLowHealth"});
    // The limit is 100 * 0.25 = 25 and is itself not low: 25 adds nothing, 20 adds the effect.
    // Each health gets a new sentient, so an effect from an earlier pass cannot be counted.
    for (int health : {30, 25, 20}) {
        SteeredSentient* sentient = addSentient();
        sentient->setMaxHealth(100);
        sentient->setHealth(health);
        sentient->handleDamageTaken(1, nullptr, false, false);
        EXPECT_EQ(activeCount(*sentient, "SentientTestLowHealth"), health < 25 ? 1 : 0) << health;
    }
}

TEST_F(SentientTest, ExperienceDebtTakesItsShareOfTheGain)
{
    struct Case {
        int debt;
        int gain;
        int debtAfter;
        int gained;
    };
    // The debt falls by the gain until it is empty, and half of what was paid is kept back from
    // the experience: 40 - 40 / 2 = 20 with a debt of 100, 40 - 30 / 2 = 25 with a debt of 30, and
    // the full 40 without debt.
    for (const Case& c : {Case{100, 40, 60, 20}, Case{30, 40, 0, 25}, Case{0, 40, 0, 40}}) {
        SteeredSentient* sentient = addSentient();
        // Far out of reach, so no level-up takes experience away before StatXp is compared.
        sentient->setStat(StatXpNeeded, 1000000);
        sentient->setStat(StatXpDebt, c.debt);
        // The last argument is a factor; at level 1 a factor of 1 is worth 100 points, so 0.4
        // gives 40.
        EXPECT_EQ(sentient->gainExperience(1, 0, static_cast<float>(c.gain) / 100.0f), c.gained) << c.debt;
        EXPECT_EQ(sentient->getStat(StatXpDebt), c.debtAfter) << c.debt;
        EXPECT_EQ(sentient->getStat(StatXp), c.gained) << c.debt;
    }
}

TEST_F(SentientTest, LargeGainPassesSeveralLevels)
{
    SteeredSentient* sentient = addSentient();
    const int needed = sentient->getStat(StatXpNeeded);
    ASSERT_GT(needed, 0);
    // Comes to ten times the need of the first level, enough for more than one level in a single
    // call.
    const int gained = sentient->gainExperience(1, 0, static_cast<float>(needed) * 10.0f / 100.0f);
    EXPECT_GT(gained, 0);
    EXPECT_GE(sentient->getStat(StatLevel), 3);
    // The level-up goes on until the rest is less than the next need, which is raised with each
    // level; otherwise a finished level would be left waiting.
    EXPECT_LT(sentient->getStat(StatXp), sentient->getStat(StatXpNeeded));
    EXPECT_EQ(sentient->getStat(StatXpNeeded), gGameRules->getXpNeededForLevel(sentient->getStat(StatLevel)));
}

TEST_F(SentientTest, AtTheLevelCapExperienceStopsShortOfTheNext)
{
    SteeredSentient* sentient = addSentient();
    sentient->setStat(StatLevel, 100);
    sentient->setStat(StatXpNeeded, 1000);
    sentient->gainExperience(100, 0, 30.0f);
    EXPECT_EQ(sentient->getStat(StatLevel), 100);
    // At level 100 the gain is far more than the 1000 needed, but it is held at 1000 - 1, so the
    // bar never fills and no level follows.
    EXPECT_EQ(sentient->getStat(StatXp), 999);
}

TEST_F(SentientTest, ZeroNeededValuesInTheDataCountAsOne)
{
    // The rules have to be zero before the sentient is made, because its needed values are already
    // expected right after that.
    ScopedValue<float> xpBase(gGameRules->baseXpNeededEachLevel, 0.0f);
    ScopedValue<float> reputationBase(gGameRules->baseReputationNeededEachLevel, 0.0f);
    ScopedValue<int> maxReputation(gGameRules->maxReputationLevel, 5);
    SteeredSentient* sentient = addSentient();
    EXPECT_EQ(sentient->getStat(StatXpNeeded), 1);
    EXPECT_EQ(sentient->getStat(StatReputationPointsNeeded), 1);
    // A factor of 0.03 gives 3 points. At a need of 1 each they buy three levels, 1 + 3 = 4.
    sentient->gainExperience(1, 0, 0.03f);
    EXPECT_EQ(sentient->getStat(StatLevel), 4);
    // Two points at a need of 1 give reputation level 2, well under the maximum of 5 set above.
    sentient->changeReputation(2, sentient->getStat(StatLevel));
    EXPECT_EQ(sentient->getStat(StatReputationLevel), 2);
}

TEST_F(SentientTest, ReputationLossAtLevelZeroEmptiesThePoints)
{
    SteeredSentient* sentient = addSentient();
    sentient->setStat(StatReputationPoints, 3);
    // The answer is the full change asked for, -10, although only 3 points were there to lose.
    // Points and level stop at 0 and do not go negative.
    EXPECT_EQ(sentient->changeReputation(-10, sentient->getStat(StatLevel)), -10);
    EXPECT_EQ(sentient->getStat(StatReputationPoints), 0);
    EXPECT_EQ(sentient->getStat(StatReputationLevel), 0);
}

TEST_F(SentientTest, PowerGainsOnlyPositiveAmountsUpToTheMaximum)
{
    SteeredSentient* sentient = addSentient();
    sentient->setStat(StatPower, 10);
    // Zero and negative amounts are ignored, so this call cannot be used to drain power.
    sentient->gainPower(0.0f);
    sentient->gainPower(-5.0f);
    EXPECT_EQ(sentient->getStat(StatPower), 10);
    sentient->gainPower(1000.0f);
    EXPECT_EQ(sentient->getStat(StatPower), sentient->getStat(StatMaxPower));
}

TEST_F(SentientTest, DeadAndPlanetsHealNothing)
{
    SteeredSentient* sentient = addSentient();
    sentient->setMaxHealth(100);
    sentient->setHealth(50);
    EXPECT_EQ(sentient->heal(20, nullptr, false), 20);
    // Health 0 alone is enough to refuse: the same call that gave 20 at health 50 now gives 0 and
    // does not bring the sentient back.
    sentient->setHealth(0);
    EXPECT_EQ(sentient->heal(20, nullptr, false), 0);
    EXPECT_EQ(sentient->getHealth(), 0);
}

TEST_F(SentientTest, EquippedItemsAddTheirPowerGainsToCombat)
{
    setItemSkillProvider(&skills);
    // The passive skill's gains: when hit, on a kill, on a hit.
    skills.passiveValues[0] = 3.0f;
    // The three gains differ, so a combat event that reads the wrong one shows up in the result.
    skills.passiveValues[1] = 5.0f;
    skills.passiveValues[2] = 7.0f;
    SteeredSentient* sentient = addSentient();
    SteeredSentient* other = addSentient();
    Item* charm = sentienttests::makeItem("SentientTestCharm");
    ASSERT_NE(charm, nullptr);
    sentient->getInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    sentient->getInventory()->setItem(InventoryGroupIndexEquipment, 6, charm);
    ASSERT_NE(charm->getPassiveSkill(), nullptr);
    // Leaves room for the largest gain of 7; a lower maximum could cut a gain short and hide an
    // error.
    ASSERT_GE(sentient->getStat(StatMaxPower), 20);

    struct Case {
        const char* what;
        std::function<void()> act;
        int gain;
    };
    // The last argument of handleSuccessfulHit switches power gain off, which is the only
    // difference between the first two cases.
    const Case cases[] = {
        {"a hit", [&] { sentient->handleSuccessfulHit(10, other, true, false, false, false, false); }, 7},
        {"a hit without power gain", [&] { sentient->handleSuccessfulHit(10, other, true, false, false, false, true); },
         0},
        {"being hit", [&] { sentient->onHit(other, false); }, 3},
        {"a kill", [&] { sentient->handleSuccessfulKill(other, false, nullptr); }, 5},
    };
    for (const Case& c : cases) {
        // Back to zero before each act, so a case sees its own gain and not the sum so far.
        sentient->setStat(StatPower, 0);
        c.act();
        EXPECT_EQ(sentient->getStat(StatPower), c.gain) << c.what;
    }
}

TEST_F(SentientTest, CombatEventsReachTheEquippedItems)
{
    SteeredSentient* sentient = addSentient();
    SteeredSentient* target = addSentient();
    Item* sword = sentienttests::makeItem("WeaponSword1");
    ASSERT_NE(sword, nullptr);
    sword->rewards[ItemRewardManaStealPerHit] = 4.0f;
    sentient->getInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    sentient->getInventory()->setItem(InventoryGroupIndexEquipment, 0, sword);
    sentient->setStat(StatPower, 0);
    // The hit without power gain comes first, while power is still 0, so anything stolen by
    // mistake would show. The next hit differs only in that flag and brings the sword's 4.
    sentient->handleSuccessfulHit(10, target, true, false, false, false, true);
    EXPECT_EQ(sentient->getStat(StatPower), 0) << "a hit that gains no power steals none";
    sentient->handleSuccessfulHit(10, target, true, false, false, false, false);
    EXPECT_EQ(sentient->getStat(StatPower), 4);
}
