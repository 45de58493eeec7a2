// The server item: use, wear and breaking, combat wear, contributions.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "assets/Database.h"
#include "core/DebugSystem.h"
#include "rules/GameRules.h"
#include "server/entities/Damage.h"
#include "server/items/Item.h"

namespace {

// A target whose hits never wear the weapon that strikes it.
class HardTarget : public Entity {
  public:
    float getHitDurabilityMult() const override { return 0.0f; }
};

// GoogleTest builds a new fixture for each test, so the world, the player and the item list start
// fresh. The items belong to the fixture: tests hand the player to an item's methods as its holder
// without placing the item in an inventory.
class ItemServerTest : public testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use player
    // without checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        player = world.addPlayer(Position(0, Vector2(20.0f, 20.0f)));
        ASSERT_NE(player, nullptr);
        player->setMaxHealth(100);
        player->setHealth(100);
    }
    // Runs before the fixture's members are destroyed, so the items are deleted while world and
    // player still exist.
    void TearDown() override
    {
        for (Item* item : made)
            delete item;
    }

    // An item of the shipped pack, set up as the server makes it.
    Item* shipped(const char* definition)
    {
        auto* item = new Item;
        // Recorded before the checks below, so the item is freed even when one of them fails.
        made.push_back(item);
        DatabaseEntry* entry = gDatabase->findEntry(definition);
        // ASSERT macros need a function returning void, so this helper can only record the failure
        // and carry on.
        EXPECT_NE(entry, nullptr) << definition;
        item->setDatabaseEntry(entry);
        EXPECT_TRUE(item->validate());
        return item;
    }
    // A plain item that wears: durability 10 of 10.
    Item* wearing()
    {
        auto* item = new Item;
        made.push_back(item);
        item->maxDurability = item->durability = 10;
        return item;
    }
    // Counts the lines that contain the text, not its occurrences, among those the connection
    // holds for the player. Lines pile up over a test unless world.connection.clear() is called.
    int linesContaining(const char* text)
    {
        const std::vector<String>& lines = world.connection.linesOf(player);
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const String& line) { return line.find(text) != String::npos; }));
    }

    ServerTestWorld world;
    TestPlayer* player = nullptr;
    std::vector<Item*> made;
};

TEST_F(ItemServerTest, APotionHealsOnlyAWoundedHolderAndShrinksItsStack)
{
    Item* potion = shipped("PotionHealth1");
    ASSERT_GT(potion->healthGainMax, 0);
    potion->setStackCount(3);

    EXPECT_FALSE(potion->use(player, player, player)) << "full health: refused";
    EXPECT_EQ(potion->stackCount, 3) << "and kept whole";
    EXPECT_EQ(player->getHealth(), 100);

    player->setHealth(40);
    // The result of use tells whether the item is used up, not whether it worked. False also comes
    // back from a refusal, so the stack count and health have to tell the two apart.
    EXPECT_FALSE(potion->use(player, player, player)) << "a stack stays in its slot";
    EXPECT_EQ(potion->stackCount, 2);
    EXPECT_GT(player->getHealth(), 40);

    Item* single = shipped("PotionHealth1");
    player->setHealth(40);
    // The potion timer of the last use has to run out first.
    player->itemTimers[ItemTimerHealthPotion].stop();
    EXPECT_TRUE(single->use(player, player, player)) << "the last one is used up";
    single->infiniteUses = true;
    player->setHealth(40);
    EXPECT_FALSE(single->use(player, player, player)) << "unless its uses never end";
}

TEST_F(ItemServerTest, AnAfterburnerChargeSpeedsItsHolderUpForAWhile)
{
    Item* charge = shipped("ConsumableThrustBoost1");
    charge->setStackCount(2);
    // Compared as a difference, so errors logged while the world was being set up do not count.
    const int errorsBefore = world.log().count(LogErrorLevel);
    player->recalculateStats(true);
    const int cruising = player->getStat(StatMovement);
    ASSERT_GT(cruising, 0);

    EXPECT_FALSE(charge->use(player, player, player)) << "a stack stays in its slot";
    EXPECT_EQ(charge->stackCount, 1);
    EXPECT_TRUE(player->hasStatusEffect("StatusEffectAfterburnerCharge"));
    // The effect reaches the stat through a recalculation, so the stats are computed afresh before
    // the comparison, just as they were for the cruising value.
    player->recalculateStats(true);
    EXPECT_GT(player->getStat(StatMovement), cruising);

    // Its timer holds the next charge back until it has run out.
    EXPECT_FALSE(charge->use(player, player, player));
    // With one charge left, a use that worked would have returned true. False together with an
    // unchanged count shows a refusal.
    EXPECT_EQ(charge->stackCount, 1);
    EXPECT_EQ(world.log().count(LogErrorLevel), errorsBefore) << "using it logs nothing wrong";
}

TEST_F(ItemServerTest, RefusedUsesSayWhyAndChangeNothing)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a case can
        // change only the item it is given.
        void (*prepare)(Item&);
        const char* text;
    };
    const Case cases[] = {
        {"broken", [](Item& item) { item.durability = 0; }, "$$ItemBroken$$"},
        {"dead crew",
         [](Item& item) {
             // The same durability as in the broken case, so the crew flag alone selects the other
             // message.
             item.durability = 0;
             item.crew = true;
         },
         "$$CrewDeadWarning$$"},
        {"requirements", [](Item& item) { item.attributeRequirements[0] = 9999; },
         "$$DontMeetRequirements$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of the previous case, so the count of one below belongs to this case.
        world.connection.clear();
        // Wounded, so that full health cannot be the reason for the refusal.
        player->setHealth(40);
        Item* potion = shipped("PotionHealth1");
        potion->maxDurability = 10;
        potion->durability = 10;
        c.prepare(*potion);
        EXPECT_FALSE(potion->use(player, player, player));
        EXPECT_EQ(potion->stackCount, 1);
        EXPECT_EQ(player->getHealth(), 40);
        EXPECT_EQ(linesContaining(c.text), 1);
    }
}

TEST_F(ItemServerTest, WearDoublesForAnUnfitHolderAndBreaksOnce)
{
    ScopedValue<bool> durabilityOn(gGameRules->useDurability, true);
    Item* fit = wearing();
    // The result is the wear left over: durability 10 absorbs all 3, which leaves 7 and returns 0.
    EXPECT_EQ(fit->damageDurability(3, player, false), 0);
    EXPECT_EQ(fit->durability, 7);

    Item* unfit = wearing();
    // A requirement far above what the player has makes the holder unfit. The wear of 3 becomes 6,
    // and 10 - 6 = 4.
    unfit->attributeRequirements[0] = 9999;
    EXPECT_EQ(unfit->damageDurability(3, player, false), 0);
    EXPECT_EQ(unfit->durability, 4) << "an unfit holder wears it twice";

    Item* worn = wearing();
    // Only 10 of the 12 can be absorbed; durability stops at 0 and the remaining 2 are returned.
    EXPECT_EQ(worn->damageDurability(12, player, false), 2) << "the wear durability could not take";
    EXPECT_EQ(worn->durability, 0);
    EXPECT_TRUE(worn->isBroken());
    EXPECT_EQ(linesContaining("ItemBroke"), 1);
    EXPECT_EQ(linesContaining("shake "), 1);
    EXPECT_EQ(worn->damageDurability(1, player, false), 1) << "a broken item takes no more wear";
    EXPECT_EQ(linesContaining("ItemBroke"), 1) << "breaking is reported once";

    Item* crew = wearing();
    crew->crew = true;
    // Wear equal to the durability is already enough to break the item, and a crew item reports it
    // with a text of its own.
    crew->damageDurability(10, player, false);
    EXPECT_EQ(linesContaining("CrewDied"), 1);
}

TEST_F(ItemServerTest, ItemsThatCannotWearReturnTheWholeAmount)
{
    struct Case {
        const char* name;
        bool useDurability;
        void (*prepare)(Item&);
    };
    const Case cases[] = {
        {"unbreakable", true, [](Item& item) { item.unbreakable = true; }},
        {"no maximum", true, [](Item& item) { item.maxDurability = 0; }},
        {"already 0", true, [](Item& item) { item.durability = 0; }},
        {"durability off", false, [](Item&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case sets the rule for its own pass.
        ScopedValue<bool> durabilityOn(gGameRules->useDurability, c.useDurability);
        Item* item = wearing();
        c.prepare(*item);
        // Read after prepare, because one case starts from durability 0 instead of 10.
        const int before = item->durability;
        EXPECT_EQ(item->damageDurability(4, player, false), 4);
        EXPECT_EQ(item->durability, before);
    }
}

TEST_F(ItemServerTest, ABowIgnoresTheTargetsHitFactor)
{
    ScopedValue<bool> durabilityOn(gGameRules->useDurability, true);
    HardTarget target;
    Item* sword = wearing();
    sword->requirement = ItemRequirementWeaponSword;
    // A chance of 1 takes luck out of the test: the sword's unchanged durability has to come from
    // the target's factor.
    sword->damageChances[ItemDamageChanceOnHit] = 1.0f;
    Item* bow = wearing();
    bow->requirement = ItemRequirementWeaponBow;
    bow->damageChances[ItemDamageChanceOnHit] = 1.0f;

    sword->checkDamageOnHit(player, &target);
    EXPECT_EQ(sword->durability, 10) << "the target's factor 0 spares the sword";
    bow->checkDamageOnHit(player, &target);
    // The target that spared the sword does not spare the bow. Only a drop is checked, not its
    // size.
    EXPECT_LT(bow->durability, 10);
    bow->checkDamageOnHit(player, nullptr);
    const int afterHit = bow->durability;
    bow->checkDamageOnHit(player, nullptr);
    EXPECT_EQ(bow->durability, afterHit) << "no target, no wear";
}

TEST_F(ItemServerTest, RepairRestoresTheEffectiveMaximumExceptOnCrystal)
{
    Item* item = wearing();
    // The multiplier is a bonus on top of the maximum: 10 * (1 + 0.5) = 15, which is the value the
    // repair must reach. Starting from 0 shows that a broken item can be repaired too.
    item->multipliers[ItemMultDurability] = 0.5f;
    item->durability = 0;
    item->repairFully(player);
    EXPECT_EQ(item->durability, 15);
    Item* crystal = wearing();
    crystal->crystal = true;
    // Below the maximum but not broken, so a repair would show as a change.
    crystal->durability = 2;
    crystal->repairFully(player);
    EXPECT_EQ(crystal->durability, 2);
}

TEST_F(ItemServerTest, AnInactiveItemAddsNothingToItsHolder)
{
    Item* item = wearing();
    item->statChanges.set(StatStrength, 5);
    item->baseArmor = 8;
    int strength = 0;
    // Attributes and armor are added in different calculation passes, so each call names the pass
    // its stat belongs to. The amount is added to the variable passed in.
    item->addStatContribution(StatStrength, strength, StatCalcAttributes, player);
    int armor = 0;
    item->addStatContribution(StatArmor, armor, StatCalcBase, player);
    EXPECT_EQ(strength, 5);
    EXPECT_EQ(armor, 8);

    item->durability = 0;
    // Both sums start again from 0, otherwise the 5 and 8 from above would remain and hide the
    // result.
    strength = armor = 0;
    item->addStatContribution(StatStrength, strength, StatCalcAttributes, player);
    item->addStatContribution(StatArmor, armor, StatCalcBase, player);
    EXPECT_EQ(strength, 0) << "broken";
    EXPECT_EQ(armor, 0);
    EXPECT_FALSE(item->canDefendWith(1));
}

TEST_F(ItemServerTest, PricesFollowTheWorldsFactorByItemType)
{
    Item* potion = shipped("PotionHealth1");
    // The base for the exact multiples below, which hold only if the item factor is 1 at this
    // point.
    const int plain = potion->getValue(false);
    ASSERT_GT(plain, 0);
    ScopedValue<float> general(gGame->getPriceFactors().item, 3.0f);
    EXPECT_EQ(potion->getValue(false), 3 * plain);
    ScopedValue<float> food(gGame->getPriceFactors().food, 5.0f);
    // Changing the type of the same item leaves the factor as the only difference. The general
    // factor is still 3 here, so 5 * plain rather than 15 * plain shows that the food factor
    // replaces it instead of multiplying with it.
    potion->itemType = ItemTypeFood;
    EXPECT_EQ(potion->getValue(false), 5 * plain);
}

} // namespace
