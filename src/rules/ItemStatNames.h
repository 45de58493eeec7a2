/*
 * Numbers the kinds of item bonus and declares the lookup from a number to its name.
 */
#pragma once
// Item statistics: the kinds of bonus an item can carry. Item definitions,
// magic modifiers and the tuning keys "ValueEachPoint" + name use these
// names; the value is what items store, so the order never changes.
#include "core/String.h"

// The values run from 0 to 79 without a gap, so a loop from 0 up to ItemStatCount visits each
// statistic once. The fixed int base lets a stored int be cast to the enum even when it lies
// outside the named values.
enum ItemStat : int {
    ItemStatBagSlot = 0, ItemStatDps = 1, ItemStatArmor = 2, ItemStatDefense = 3,
    ItemStatHealthGain = 4, ItemStatPowerGain = 5, ItemStatAttribute = 6, ItemStatResistance = 7,
    ItemStatAttack = 8, ItemStatPower = 9, ItemStatMaxPower = 10, ItemStatMaxHealth = 11,
    ItemStatHealthRegen = 12, ItemStatShieldsRegen = 13, ItemStatPowerRegen = 14,
    ItemStatArmorRegen = 15, ItemStatMovement = 16, ItemStatHealthChangeOverTime = 17,
    ItemStatPowerChangeOverTime = 18, ItemStatTwoHanded = 19, ItemStatInfluence = 20,
    ItemStatTaxes = 21, ItemStatLifestone = 22, ItemStatDiplomacy = 23,
    // The Temporary statistics fill 24 to 30 as one unbroken block.
    ItemStatTemporaryAttribute = 24, ItemStatTemporaryResistance = 25,
    ItemStatTemporaryMagicChance = 26, ItemStatTemporaryHealthRegen = 27,
    ItemStatTemporaryShieldsRegen = 28, ItemStatTemporaryArmorRegen = 29,
    ItemStatTemporaryThrust = 30, ItemStatTraining = 31, ItemStatGuardLevel = 32,
    ItemStatGuardLevelTax = 33, ItemStatExtraMoney = 34, ItemStatItemsChance = 35,
    ItemStatMagicChance = 36, ItemStatLightIntensity = 37, ItemStatDurabilityMult = 38,
    ItemStatRequirementsMult = 39, ItemStatUnbreakable = 40, ItemStatPerception = 41,
    ItemStatEnemy = 42, ItemStatFriend = 43, ItemStatArmorPiercing = 44, ItemStatCriticalHit = 45,
    ItemStatCrushingBlow = 46, ItemStatStunningBlow = 47, ItemStatDeepWounds = 48,
    ItemStatCastTime = 49, ItemStatDisarmTrap = 50, ItemStatAttributeBuyBack = 51,
    // The names ending in Mult are not one block: besides 54 to 59 they appear at 38, 39, 67, 70
    // and 75 to 77, so a range test cannot pick them out.
    ItemStatMaxStamina = 52, ItemStatThrust = 53, ItemStatMaxPowerLoadMult = 54,
    ItemStatMaxShieldsMult = 55, ItemStatMaxHealthMult = 56, ItemStatMaxPowerMult = 57,
    ItemStatShieldsRegenMult = 58, ItemStatThrustMult = 59, ItemStatShields = 60,
    ItemStatMaxShields = 61, ItemStatMaxArmorPlating = 62, ItemStatMaxPowerLoad = 63,
    ItemStatStructureRepair = 64, ItemStatHullLevel = 65, ItemStatCrewPay = 66,
    ItemStatCrewPayNumModifiersMult = 67, ItemStatEcm = 68, ItemStatEccm = 69,
    ItemStatSpeedMult = 70, ItemStatCanBoard = 71, ItemStatRadar = 72, ItemStatEmptySocket = 73,
    ItemStatFitsIntoSocket = 74, ItemStatRangeMult = 75, ItemStatPowerNeededMult = 76,
    ItemStatProjSpeedMult = 77, ItemStatLifeStealPerKill = 78,
    // The count is written by hand. A new statistic takes value 80, and the count then becomes 81;
    // inserting one earlier would renumber stored data.
    ItemStatArmorPlatingRepairPerKill = 79, ItemStatCount = 80
};

// The name of a value; the empty text outside the table.
const String& itemStatNumToName(int value);
