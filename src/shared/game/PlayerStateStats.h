#pragma once
// The statistics the player's own state record carries, in stream order.
// The server's writer and the client's reader both walk these lists, so the
// two ends cannot drift apart.
#include "rules/StatNames.h"

// The character statistics, each a 32-bit int.
// clang-format off
inline constexpr CharacterStat playerStateStats[] = {
    StatBaseStrength, StatBaseDexterity, StatBaseVitality, StatBaseIntelligence, StatBaseSpirit,
    StatBaseCaptain, StatStrength, StatDexterity, StatVitality, StatIntelligence, StatSpirit, StatCaptain,
    StatPowerRising, StatStamina, StatMaxStamina, StatXp, StatXpNeeded, StatXpDebt, StatAttack, StatDefense,
    StatBlock, StatParry, StatDeflection, StatEvade, StatDodge, StatArmor, StatLevel, StatMinDamage,
    StatMaxDamage, StatAttackSpeed, StatSkillSpeed, StatAttributePointsLeft, StatSkillPointsLeft, StatMovement,
    StatClass, StatSkillTree1, StatSkillTree2, StatMoney, StatScore, StatLives, StatResistancePhysical,
    StatResistanceFire, StatResistanceCold, StatResistancePoison, StatResistanceLightning, StatResistanceMagic,
    StatSecretsFound, StatSpecificSecrets, StatReputationLevel, StatReputationPoints,
    StatReputationPointsNeeded, StatArmorPiercing, StatDisarmTrap, StatPerception, StatLockPicking,
    StatLightIntensity, StatExtraMoney, StatItemsChance, StatMagicChance, StatHunger, StatThrust, StatPowerLoad,
    StatMaxPowerLoad, StatHull, StatWeight, StatRadar, StatECM, StatECCM, StatItemDps};
// clang-format on
inline constexpr int playerStateStatCount =
    static_cast<int>(sizeof(playerStateStats) / sizeof(playerStateStats[0]));
static_assert(playerStateStatCount == 69, "the record carries 69 statistics");

// The derived values that follow (the chances and the regenerations), which
// the client keeps in these statistics in order.
inline constexpr int playerStateTempFirst = StatTempCriticalHit;
inline constexpr int playerStateTempCount = 11;
static_assert(StatTempShieldsRegen == playerStateTempFirst + playerStateTempCount - 1,
              "the derived values fill TempCriticalHit to TempShieldsRegen");
