// Item state queries, slots and use requirements.
#include "ItemTestPack.h"

namespace {

// The attack time is speed x (1 - weaponSpeed), so 2 x 0.75 = 1.5 seconds. Damage per second is
// the mean hit over that time: 15 / 1.5 = 10. With speed 0 the result is 0 instead of a division
// by zero.
TEST_F(ItemTest, AttackTimeAndDamagePerSecond)
{
    struct Case {
        float speed;
        float weaponSpeed;
        int min;
        int max;
        float attackTime;
        float dps;
    } cases[] = {
        {2.0f, 0.25f, 10, 20, 1.5f, 10.0f}, {2.0f, 0.0f, 0, 0, 2.0f, 0.0f}, {0.0f, 0.0f, 10, 20, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.weaponSpeed << " " << c.min << "-" << c.max);
        // The item has no definition. Its fields are written directly, so the queries are tested
        // without loading or modifiers.
        ItemBase item;
        item.speed = c.speed;
        item.weaponSpeed = c.weaponSpeed;
        item.minDamage[DamageTypePhysical] = c.min;
        item.maxDamage[DamageTypePhysical] = c.max;
        EXPECT_FLOAT_EQ(item.getAttackTime(), c.attackTime);
        EXPECT_FLOAT_EQ(item.getDps(false), c.dps);
    }
}

// A change that would bring a positive maximum to 0 is dropped whole, not cut short: 10 - 10
// leaves 10, not 1. A maximum that starts at 0 is not guarded and goes to -5.
TEST_F(ItemTest, APositiveMaximumDurabilityNeverReachesZero)
{
    struct Case {
        int max;
        int delta;
        int expected;
    } cases[] = {{10, -10, 10}, {10, -9, 1}, {0, -5, -5}, {10, 5, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " " << c.delta);
        ItemBase item;
        item.maxDurability = c.max;
        item.changeMaxDurability(c.delta);
        EXPECT_EQ(item.maxDurability, c.expected);
    }
}

// Being identified and needing identification are not opposites. A Rare item without words answers
// false to both, so neither query can be replaced by the negation of the other.
TEST_F(ItemTest, BrokenAndIdentifiedItems)
{
    struct Case {
        const char* name;
        int rarity;
        bool needToIdentify;
        int prefixes;
        bool identified;
        bool needs;
    } identification[] = {
        {"a Normal item told to be identified", ItemRarityNormal, true, 0, false, true},
        {"a Rare item with a prefix", ItemRarityRare, false, 1, false, true},
        {"a plain Normal item", ItemRarityNormal, false, 0, true, false},
        {"a Rare item without words", ItemRarityRare, false, 0, false, false},
    };
    for (const Case& c : identification) {
        SCOPED_TRACE(c.name);
        ItemBase item;
        item.rarity = c.rarity;
        item.needToIdentify = c.needToIdentify;
        item.prefixCount = c.prefixes;
        EXPECT_EQ(item.isIdentified(), c.identified);
        EXPECT_EQ(item.needsIdentification(), c.needs);
    }

    ItemBase worn;
    worn.maxDurability = 10;
    worn.durability = 0;
    EXPECT_TRUE(worn.isBroken());
    worn.unbreakable = true;
    EXPECT_FALSE(worn.isBroken());
    // Unbreakable is taken back so that the next answer depends on the tied stat alone. The item
    // still has durability 0 of 10, which counted as broken at the start.
    worn.unbreakable = false;
    worn.durabilityTiedToStat = StatArmorPlating;
    EXPECT_FALSE(worn.isBroken()) << "a hull part's durability is its plating";
    ItemBase flagged;
    flagged.maxDurability = flagged.durability = 10;
    // The flag breaks an item whatever its durability says; this one is at 10 of 10.
    flagged.setBrokenFlag(true);
    EXPECT_TRUE(flagged.isBroken());
}

// A two-handed item belongs in the primary hand only, while an either-hand item fits both. The
// general slot takes the potion. The last row passes a slot kind beyond the known ones, which must
// be answered with false and not looked up in a table.
TEST_F(ItemTest, ItemTypesFitTheirSlotKinds)
{
    struct Case {
        int itemType;
        int slot;
        bool fits;
    } cases[] = {
        {ItemTypeHandEither, ItemSlotTypeHandPrimary, true},
        {ItemTypeHandEither, ItemSlotTypeHandSecondary, true},
        {ItemTypeHandBoth, ItemSlotTypeHandPrimary, true},
        {ItemTypeHandBoth, ItemSlotTypeHandSecondary, false},
        {ItemTypeRing, ItemSlotTypeRing, true},
        {ItemTypeRing, ItemSlotTypeJewelry, false},
        {ItemTypePotion, ItemSlotTypeGeneral, true},
        {ItemTypeRing, ItemSlotTypeKey, false},
        {ItemTypeLight, ItemSlotTypeLight, true},
        {ItemTypeHeavy, ItemSlotTypeMedium, false},
        {ItemTypeBag, ItemSlotTypeBag, true},
        {ItemTypeRing, ItemSlotTypeCount + 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.itemType << " in slot kind " << c.slot);
        ItemBase item;
        item.itemType = c.itemType;
        EXPECT_EQ(item.fitsSlotType(c.slot), c.fits);
    }
    // Slot kinds depend on the group and the index together. In the equipment group index 34 has
    // no slot and neither has 900, so an index far out of range gets the None answer too.
    EXPECT_EQ(ItemBase::getSlotTypeAt(InventoryGroupIndexMain, 3), ItemSlotTypeBag);
    EXPECT_EQ(ItemBase::getSlotTypeAt(InventoryGroupIndexEquipment, 31), ItemSlotTypeMedium);
    EXPECT_EQ(ItemBase::getSlotTypeAt(InventoryGroupIndexEquipment, 34), ItemSlotTypeNone);
    EXPECT_EQ(ItemBase::getSlotTypeAt(InventoryGroupIndexEquipment, 900), ItemSlotTypeNone);
}

TEST_F(ItemTest, AnAttributeTheItemLowersMustStayAboveZero)
{
    ItemHolder holder;
    ItemBase item;
    // The level requirement is cleared so that only the strength rule can refuse the holder.
    item.levelRequirement = 0;
    item.statChanges.set(StatStrength, -3);
    // The holder has to keep at least 1 after the loss, so an item that takes 3 needs 4. With 3
    // strength nothing would be left and the item is refused.
    EXPECT_EQ(item.getNeededAttribute(0), 4);
    holder.stats.set(StatStrength, 3);
    EXPECT_FALSE(item.meetsRequirements(&holder, false));
    holder.stats.set(StatStrength, 4);
    EXPECT_TRUE(item.meetsRequirements(&holder, false));
    item.statChanges.set(StatStrength, 5);
    EXPECT_EQ(item.getNeededAttribute(0), 0) << "raising one needs nothing";

    // A holder without statistics fails the check instead of passing by default, and so does a
    // null holder.
    holder.withStats = false;
    EXPECT_FALSE(item.meetsRequirements(&holder, false)) << "no statistics to test";
    EXPECT_FALSE(item.meetsRequirements(nullptr, false));
}

// Cursed mode bars an ordinary weapon but lets through items that can be used, items that carry a
// key name and items that are cursed themselves.
TEST_F(ItemTest, ChallengeModesForbidSomeItems)
{
    ItemHolder cursed;
    cursed.cursedMode = true;
    ItemBase sword;
    sword.requirement = ItemRequirementWeaponSword;
    ItemBase potion;
    potion.canBeUsed = true;
    ItemBase key;
    key.keyNames.push_back("KeyCrypt");
    EXPECT_TRUE(sword.isCursedModeRestricted(&cursed));
    EXPECT_FALSE(potion.isCursedModeRestricted(&cursed));
    EXPECT_FALSE(key.isCursedModeRestricted(&cursed));
    // The same sword becomes allowed once it is cursed, so the restriction follows the item's
    // current flag and not its kind.
    sword.cursed = true;
    EXPECT_FALSE(sword.isCursedModeRestricted(&cursed));

    ItemHolder diva;
    diva.primaDonna = true;
    ItemBase set;
    set.rarity = ItemRaritySet;
    ItemBase veryRare;
    veryRare.rarity = ItemRarityVeryRare;
    // In this mode a Set item is allowed and a VeryRare one is not.
    EXPECT_FALSE(set.isPrimaDonnaRestricted(&diva));
    EXPECT_TRUE(veryRare.isPrimaDonnaRestricted(&diva));
    EXPECT_FALSE(veryRare.meetsRequirements(&diva, false));
}

TEST_F(ItemTest, AnUnidentifiedItemPassesRequirementsButIsNeverEquipped)
{
    ItemHolder holder;
    holder.stats.set(StatLevel, 1);
    ItemBase item;
    item.itemType = ItemTypeHead;
    item.levelRequirement = 40;
    item.needToIdentify = true;
    // The second argument decides how an unidentified item is judged. With true it passes although
    // the holder is level 1 and the item asks for 40; with false it is refused.
    EXPECT_TRUE(item.meetsRequirements(&holder, true));
    EXPECT_FALSE(item.meetsRequirements(&holder, false));
    EXPECT_FALSE(item.canPlaceAt(InventoryGroupIndexEquipment, -1, &holder));
    // Both changes come before the next check: the item is now identified, and its level
    // requirement is brought down to what the holder has.
    item.identified = true;
    item.levelRequirement = 1;
    EXPECT_TRUE(item.canPlaceAt(InventoryGroupIndexEquipment, -1, &holder));
    EXPECT_TRUE(item.canPlaceAt(InventoryGroupIndexStash, 0, &holder)) << "a general slot takes anything";
}

TEST_F(ItemTest, InstallTimeShortensWithEveryPointAboveTheNeed)
{
    const ItemBase part = loadedItem("TestInstall");
    // A level requirement would count in the time as well, so it must be 0 for strength alone to
    // decide the rows below. Strength 20 takes the full 60 seconds, 35 takes 30, and 60 reaches
    // the least time of 10.
    ASSERT_EQ(part.levelRequirement, 0);
    struct Case {
        int strength;
        float seconds;
    } cases[] = {{35, 30.0f}, {60, 10.0f}, {20, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        ItemHolder holder;
        holder.stats.set(StatStrength, c.strength);
        EXPECT_FLOAT_EQ(part.getInstallTime(&holder), c.seconds);
    }
    // With nothing required there is nothing to exceed. The answer has to be the minimum of 10 and
    // not the maximum of 60, which is what a holder who barely qualifies would get.
    ItemBase plain;
    plain.levelRequirement = 0;
    plain.installTimeMin = 10.0f;
    plain.installTimeMax = 60.0f;
    ItemHolder holder;
    EXPECT_FLOAT_EQ(plain.getInstallTime(&holder), 10.0f) << "no requirement takes the least time";
}

TEST_F(ItemTest, PackedPlacesKeepSixteenBitsEach)
{
    int a = 0;
    int b = 0;
    // 70000 does not fit in 16 bits, so it comes back as 70000 - 65536 = 4464. The extra bit has
    // to be masked off before packing or it would spill into the neighbouring value and change the
    // 6.
    ItemBase::unpackShorts(ItemBase::packShorts(6, 70000), a, b);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 70000 & 0xffff);
    ItemBase::unpackShorts(ItemBase::packShorts(-1, 3), a, b);
    // The halves are unpacked without a sign, so -1 returns as 65535. A caller that packs -1 as
    // "no place" cannot test for -1 afterwards. The sign bits must not reach the 3 either.
    EXPECT_EQ(a, 65535);
    EXPECT_EQ(b, 3);
}

} // namespace
