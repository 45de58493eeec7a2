// Ego weapons and crew grow with their holder's kills; chips go into
// sockets.
#include <gtest/gtest.h>

#include <memory>

#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/items/Item.h"

#include "../support/ScopedValue.h"
#include "SpawnTestPack.h"

using spawntests::anyLineHas;
using spawntests::entry;
using spawntests::SpawnTest;

namespace {

// The caller owns the item, and its modifiers are not yet applied. The cast is unchecked, so the
// name must belong to an item entry.
std::unique_ptr<Item> made(const char* name)
{
    return std::unique_ptr<Item>(static_cast<Item*>(SpawnSystem::newItem(entry(name))));
}

// With the definition's own modifiers applied, as a drop is.
std::unique_ptr<Item> applied(const char* name)
{
    // A null item is passed on, so callers check the result before using it.
    std::unique_ptr<Item> item = made(name);
    if (item) {
        item->applyModifiers();
        item->validate();
    }
    return item;
}

// A crew item carrying one random modifier, as the spawn system makes it.
std::unique_ptr<Item> crewWith(const char* modifier)
{
    // Null when the item cannot be made or refuses the modifier. The modifier is added before
    // applyModifiers, so its effect is already in the stats that tests read as their starting
    // point.
    std::unique_ptr<Item> crew = made("Crew15");
    if (!crew || !crew->addModifier(entry(modifier), 0.5f, false))
        return nullptr;
    crew->applyModifiers();
    crew->validate();
    return crew;
}

class EgoItemTest : public SpawnTest {
  protected:
    void SetUp() override
    {
        SpawnTest::SetUp();
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 20);
        ASSERT_NE(player, nullptr);
        // Same level as the holder made above, so tests start from an even match. The victim is a
        // plain Actor and is not added to the world.
        victim.setStat(StatLevel, 20);
    }

    const std::vector<String>& lines() { return world.connection.linesOf(player); }

    TestPlayer* player = nullptr;
    Actor victim;
};

TEST_F(EgoItemTest, OnlyTheHoldersOwnKillOfACreatureBelowItsLevelCounts)
{
    // Every check passed, the chance always succeeds.
    ScopedValue<float> always(gGameRules->minEgoLevelChance, 1.0f);
    std::unique_ptr<Item> ego = applied("EgoWeaponSword");
    std::unique_ptr<Item> plain = made("WeaponSword30");
    ASSERT_TRUE(ego && plain);
    ASSERT_TRUE(ego->ego);
    // Given the same level as the first player, so that a refusal comes from who made the kill and
    // not from a level difference.
    TestPlayer* other = world.addPlayer(Position(1, Vector2(140.0f, 100.0f)), 20);
    ASSERT_NE(other, nullptr);

    // The accepted call that the others are measured against: each refusal below changes the
    // holder, victim, killer, skill or the item itself.
    EXPECT_TRUE(ego->canEgoLevelUp(player, &victim, player, true, -1));
    EXPECT_FALSE(plain->canEgoLevelUp(player, &victim, player, true, -1)) << "no ego";
    EXPECT_FALSE(ego->canEgoLevelUp(other, &victim, player, true, -1)) << "someone else's kill";
    EXPECT_FALSE(ego->canEgoLevelUp(player, other, player, true, -1)) << "a player is no creature";
    EXPECT_FALSE(ego->canEgoLevelUp(player, nullptr, player, true, -1));
    // The weapon's kill must come from a skill that takes the weapon.
    EXPECT_FALSE(ego->canEgoLevelUp(player, &victim, player, false, 0));
    // It never passes its holder's level.
    ego->egoLevel = 20;
    EXPECT_FALSE(ego->canEgoLevelUp(player, &victim, player, true, -1));
    // Lowered again so that the level no longer refuses, which leaves the drone flag as the only
    // reason.
    ego->egoLevel = 1;
    ego->drone = true;
    EXPECT_FALSE(ego->canEgoLevelUp(player, &victim, player, true, -1));
}

TEST_F(EgoItemTest, AWeaponLevelUpRaisesOnlyItsPhysicalMaximum)
{
    std::unique_ptr<Item> ego = applied("EgoWeaponSword");
    ASSERT_NE(ego, nullptr);
    // The yearly-looking fraction does not matter, only its range: a gain per level strictly
    // between 1 and 2 has to become a whole number, so each level may add 1 or 2 to the maximum.
    const float perLevel = entry("EgoWeaponSword")->getFloat("MinDamagePerLevel", 0.0f) +
                           entry("EgoWeaponSword")->getFloat("MaxDamagePerLevel", 0.0f);
    ASSERT_GT(perLevel, 1.0f);
    ASSERT_LT(perLevel, 2.0f);
    // Several rounds, since the whole-number gain can differ from one level to the next; the
    // minimum must stay put in each.
    for (int round = 0; round < 8; ++round) {
        const int level = ego->egoLevel;
        const int min = ego->minDamage[DamageTypePhysical];
        const int max = ego->maxDamage[DamageTypePhysical];
        ego->egoLevelUp(player);
        EXPECT_EQ(ego->egoLevel, level + 1);
        EXPECT_EQ(ego->minDamage[DamageTypePhysical], min);
        const int gain = ego->maxDamage[DamageTypePhysical] - max;
        EXPECT_TRUE(gain == 1 || gain == 2) << gain;
    }
    EXPECT_EQ(countLinesWith(lines(), "EgoWeaponLevelUp"), 8);
}

TEST_F(EgoItemTest, AKillReachesTheEquippedEgoWeapon)
{
    ScopedValue<float> always(gGameRules->minEgoLevelChance, 1.0f);
    Inventory* inventory = player->getInventory();
    ASSERT_NE(inventory, nullptr);
    // The group is only ever enlarged here; a size of 35 or more is left alone.
    if (inventory->getInventorySize(InventoryGroupIndexEquipment) < 35)
        inventory->setInventorySize(InventoryGroupIndexEquipment, 35);
    // Ownership leaves the smart pointer, as the item is handed to the inventory next. The raw
    // pointer is kept to look at the item after the kill.
    Item* ego = applied("EgoWeaponSword").release();
    ASSERT_NE(ego, nullptr);
    inventory->setItem(InventoryGroupIndexEquipment, 0, ego, false, true);
    ASSERT_EQ(player->getItem(InventoryGroupIndexEquipment, 0), ego);
    const int level = ego->egoLevel;
    // Nothing here calls the item directly: the kill itself has to find the equipped weapon, pass
    // its check and raise its level. The minimum chance of 1 takes luck out of it.
    player->handleSuccessfulKill(&victim, true, nullptr);
    EXPECT_EQ(ego->egoLevel, level + 1);
}

TEST_F(EgoItemTest, CrewChanceFollowsMorale)
{
    ScopedValue<float> always(gGameRules->minEgoLevelChance, 1.0f);
    std::unique_ptr<Item> crew = made("Crew15");
    ASSERT_NE(crew, nullptr);
    crew->ego = true;
    // The starting morale is the reference point: there is a chance here because the maximum lies
    // above it.
    crew->crewHappiness = gGameRules->crewHappinessStart;
    EXPECT_TRUE(crew->canEgoLevelUp(player, &victim, player, false, 0)) << "crew need no skill";
    // No room above the start: a content crew has no chance at all.
    ScopedValue<float> flat(gGameRules->crewHappinessMax, gGameRules->crewHappinessStart);
    // Repeated because the check involves chance, so one refusal would prove little. The minimum
    // chance is still 1, which shows that it does not rescue a crew whose morale has no room to
    // rise.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(crew->canEgoLevelUp(player, &victim, player, true, -1));
}

TEST_F(EgoItemTest, ACrewLevelUpUpgradesAModifierItsHolderHasReached)
{
    std::unique_ptr<Item> crew = crewWith("ModifierVitality1");
    ASSERT_NE(crew, nullptr);
    ASSERT_EQ(crew->getNumModifiers(), 1);
    const int vitality = crew->getStatChange(StatVitality);
    const float happiness = crew->crewHappiness;
    const DatabaseEntry* next = entry("ModifierVitality2");
    // The upgrade depends on the holder's level reaching the next modifier's ItemLevel, so the
    // test confirms this about the data first.
    ASSERT_LE(next->getInt("ItemLevel", 0), player->getStat(StatLevel));

    crew->egoLevelUp(player);
    // The stronger modifier takes the place of the old one at the same index instead of being
    // added beside it.
    EXPECT_EQ(crew->getModifier(0).entry, next);
    EXPECT_GT(crew->getStatChange(StatVitality), vitality);
    EXPECT_FLOAT_EQ(crew->crewHappiness, happiness + gGameRules->crewHappinessChangeLevelUp);
    EXPECT_GE(crew->egoLevel, crew->level);
    EXPECT_EQ(crew->durability, crew->getMaxDurability()) << "repaired";
    EXPECT_EQ(countLinesWith(lines(), "EgoCrewLevelUpDetail"), 1);
}

TEST_F(EgoItemTest, ACrewWithNothingWithinReachGainsNothing)
{
    // The next vitality level asks for more than the holder has.
    player->setStat(StatLevel, 10);
    // The same crew as in the successful case, so the holder's lower level is what makes the
    // difference.
    std::unique_ptr<Item> crew = crewWith("ModifierVitality1");
    ASSERT_NE(crew, nullptr);
    ASSERT_FALSE(crew->canBoard());
    const int egoLevel = crew->egoLevel;
    const float happiness = crew->crewHappiness;
    crew->egoLevelUp(player);
    EXPECT_EQ(crew->getModifier(0).entry, entry("ModifierVitality1"));
    EXPECT_EQ(crew->egoLevel, egoLevel);
    EXPECT_FLOAT_EQ(crew->crewHappiness, happiness);
    // The shorter key also covers "EgoCrewLevelUpDetail", so a failed attempt may not announce a
    // level-up.
    EXPECT_EQ(countLinesWith(lines(), "EgoCrew"), 0);
}

TEST_F(EgoItemTest, AChipFillsASocket)
{
    std::unique_ptr<Item> sword = made("WeaponSword30");
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(sword->addModifier(entry("ModifierChipSocket1"), 0.5f, false));
    // made() applies nothing, so the socket has to be applied before it counts as empty. It was
    // added last and therefore sits at the count less one.
    sword->applyModifier(sword->getNumModifiers() - 1, false, true);
    ASSERT_EQ(sword->emptySocketCount, 1);
    std::unique_ptr<Item> chip = applied("Chip15");
    ASSERT_NE(chip, nullptr);
    ASSERT_TRUE(chip->fitsIntoSocket);
    ASSERT_GT(chip->getNumModifiers(), 0);
    // A chip above the holder's level would be refused, so this rules that out before the
    // insertion.
    ASSERT_LE(chip->egoLevel, player->getLevel());
    const int vitality = sword->getStatChange(StatVitality);

    EXPECT_TRUE(sword->insertChip(chip.get(), player, false));
    EXPECT_EQ(sword->emptySocketCount, 0);
    // The socket modifier is consumed and no longer found, while the chip's own modifier appears
    // on the sword with its quality unchanged.
    EXPECT_EQ(sword->findModifier(entry("ModifierChipSocket1"), 0.5f), -1);
    EXPECT_GE(sword->findModifier(chip->getModifier(0).entry, chip->getModifier(0).quality), 0);
    EXPECT_GT(sword->getStatChange(StatVitality), vitality);

    // The socket is used up.
    EXPECT_FALSE(sword->insertChip(chip.get(), player, false));
    EXPECT_TRUE(anyLineHas(lines(), "NoSocketsWarning"));
}

TEST_F(EgoItemTest, ARefusedChipSaysWhy)
{
    // Each row breaks one rule: a holder of level 1 is too low for the chip, and at level 20 the
    // sword already has a modifier that clashes with it.
    struct Case {
        int holderLevel;
        const char* held; // a modifier the item has already, or null
        const char* refusal;
    } cases[] = {
        {1, nullptr, "CouldntAddChipWarningLevel"},
        {20, "ModifierVitality1", "CouldntAddChipWarningDuplicate"},
    };
    std::unique_ptr<Item> chip = applied("Chip15");
    ASSERT_NE(chip, nullptr);
    for (const Case& c : cases) {
        TestPlayer* holder = world.addPlayer(Position(1, Vector2(100.0f, 140.0f)), c.holderLevel);
        ASSERT_NE(holder, nullptr);
        std::unique_ptr<Item> sword = made("WeaponSword30");
        ASSERT_NE(sword, nullptr);
        if (c.held) {
            ASSERT_TRUE(sword->addModifier(entry(c.held), 0.5f, false));
        }
        // Both swords get a free socket, so a refusal cannot be put down to the lack of one.
        ASSERT_TRUE(sword->addModifier(entry("ModifierChipSocket1"), 0.5f, false));
        sword->applyModifiers();
        const int modifiers = sword->getNumModifiers();
        EXPECT_FALSE(sword->insertChip(chip.get(), holder, false)) << c.refusal;
        // A refusal leaves the sword as it was: no modifier is added and the socket stays open for
        // another chip.
        EXPECT_EQ(sword->getNumModifiers(), modifiers);
        EXPECT_EQ(sword->emptySocketCount, 1);
        EXPECT_TRUE(anyLineHas(world.connection.linesOf(holder), c.refusal)) << c.refusal;
        // Quietly: the same answer and no line.
        const size_t before = world.connection.linesOf(holder).size();
        EXPECT_FALSE(sword->insertChip(chip.get(), holder, true));
        EXPECT_EQ(world.connection.linesOf(holder).size(), before);
    }
    // What is no chip never goes in.
    std::unique_ptr<Item> sword = made("WeaponSword30");
    EXPECT_FALSE(sword->insertChip(made("WeaponSword1").get(), player, false));
    // A null chip is answered with a plain refusal, so callers may pass the result of a failed
    // lookup.
    EXPECT_FALSE(sword->insertChip(nullptr, player, false));
}

} // namespace
