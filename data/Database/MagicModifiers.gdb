// Magic modifiers: the random prefixes and suffixes items roll.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Each modifier type is a base-only entry holding its word, whether it is a
// prefix and its statistics (StatChange/StatMult/DynamicStatChange/
// DynamicStatMult + statistic + Base/PerLevel). Its numbered variants derive
// from it: later ones are rarer, need a higher item level and give more.

ModifierStrength
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     1
    Name                       ForcefulMod
    MagicRequirement           None
    StatChangeStrengthBase     2
    StatChangeStrengthPerLevel 0.5
}

ModifierStrength1
{
    Base                     ModifierStrength
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierStrength2
{
    Base                     ModifierStrength
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeStrengthBase   3.5
}

ModifierStrength3
{
    Base                     ModifierStrength
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeStrengthBase   5.0
}

ModifierStrength4
{
    Base                     ModifierStrength
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeStrengthBase   6.5
}

ModifierDexterity
{
    Type                        MagicModifier
    BaseOnly                    1
    Prefix                      1
    Name                        NimbleMod
    MagicRequirement            None
    StatChangeDexterityBase     2
    StatChangeDexterityPerLevel 0.5
}

ModifierDexterity1
{
    Base                     ModifierDexterity
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierDexterity2
{
    Base                     ModifierDexterity
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeDexterityBase  3.5
}

ModifierDexterity3
{
    Base                     ModifierDexterity
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeDexterityBase  5.0
}

ModifierDexterity4
{
    Base                     ModifierDexterity
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeDexterityBase  6.5
}

ModifierVitality
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     1
    Name                       HardyMod
    MagicRequirement           None
    StatChangeVitalityBase     2
    StatChangeVitalityPerLevel 0.5
}

ModifierVitality1
{
    Base                     ModifierVitality
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierVitality2
{
    Base                     ModifierVitality
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeVitalityBase   3.5
}

ModifierVitality3
{
    Base                     ModifierVitality
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeVitalityBase   5.0
}

ModifierVitality4
{
    Base                     ModifierVitality
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeVitalityBase   6.5
}

ModifierIntelligence
{
    Type                           MagicModifier
    BaseOnly                       1
    Prefix                         1
    Name                           CleverMod
    MagicRequirement               None
    StatChangeIntelligenceBase     2
    StatChangeIntelligencePerLevel 0.5
}

ModifierIntelligence1
{
    Base                     ModifierIntelligence
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierIntelligence2
{
    Base                       ModifierIntelligence
    ItemLevel                  15
    MinLevel                   12
    MaxLevel                   35
    SpawnChance                0.6
    StatChangeIntelligenceBase 3.5
}

ModifierIntelligence3
{
    Base                       ModifierIntelligence
    ItemLevel                  30
    MinLevel                   28
    MaxLevel                   60
    SpawnChance                0.35
    StatChangeIntelligenceBase 5.0
}

ModifierIntelligence4
{
    Base                       ModifierIntelligence
    ItemLevel                  50
    MinLevel                   45
    MaxLevel                   105
    SpawnChance                0.15
    StatChangeIntelligenceBase 6.5
}

ModifierSpirit
{
    Type                     MagicModifier
    BaseOnly                 1
    Prefix                   1
    Name                     SereneMod
    MagicRequirement         None
    StatChangeSpiritBase     2
    StatChangeSpiritPerLevel 0.5
}

ModifierSpirit1
{
    Base                     ModifierSpirit
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierSpirit2
{
    Base                     ModifierSpirit
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeSpiritBase     3.5
}

ModifierSpirit3
{
    Base                     ModifierSpirit
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeSpiritBase     5.0
}

ModifierSpirit4
{
    Base                     ModifierSpirit
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeSpiritBase     6.5
}

ModifierCaptain
{
    Type                      MagicModifier
    BaseOnly                  1
    Prefix                    1
    Name                      CommandingMod
    MagicRequirement          None
    StatChangeCaptainBase     1
    StatChangeCaptainPerLevel 0.25
}

ModifierCaptain1
{
    Base                     ModifierCaptain
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierCaptain2
{
    Base                     ModifierCaptain
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeCaptainBase    1.75
}

ModifierCaptain3
{
    Base                     ModifierCaptain
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeCaptainBase    2.5
}

ModifierCaptain4
{
    Base                     ModifierCaptain
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeCaptainBase    3.25
}

ModifierDamage
{
    Type                      MagicModifier
    BaseOnly                  1
    Prefix                    1
    Name                      SearingMod
    MagicRequirement          Weapon
    StatMultMinDamageBase     0.05
    StatMultMinDamagePerLevel 0.01
    StatMultMaxDamageBase     0.05
    StatMultMaxDamagePerLevel 0.01
}

ModifierDamage1
{
    Base                     ModifierDamage
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierDamage2
{
    Base                     ModifierDamage
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatMultMinDamageBase    0.088
}

ModifierDamage3
{
    Base                     ModifierDamage
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatMultMinDamageBase    0.125
}

ModifierDamage4
{
    Base                     ModifierDamage
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatMultMinDamageBase    0.163
}

ModifierAttack
{
    Type                     MagicModifier
    BaseOnly                 1
    Prefix                   1
    Name                     TargetingMod
    MagicRequirement         Weapon
    StatChangeAttackBase     5
    StatChangeAttackPerLevel 1.5
}

ModifierAttack1
{
    Base                     ModifierAttack
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierAttack2
{
    Base                     ModifierAttack
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeAttackBase     8.75
}

ModifierAttack3
{
    Base                     ModifierAttack
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeAttackBase     12.5
}

ModifierAttack4
{
    Base                     ModifierAttack
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeAttackBase     16.25
}

ModifierArmor
{
    Type                     MagicModifier
    BaseOnly                 1
    Prefix                   1
    Name                     PlatedMod
    MagicRequirement         Armor
    StatChangeArmorBase      4
    StatChangeArmorPerLevel  1
}

ModifierArmor1
{
    Base                     ModifierArmor
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierArmor2
{
    Base                     ModifierArmor
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeArmorBase      7.0
}

ModifierArmor3
{
    Base                     ModifierArmor
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeArmorBase      10.0
}

ModifierArmor4
{
    Base                     ModifierArmor
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeArmorBase      13.0
}

ModifierShields
{
    Type                         MagicModifier
    BaseOnly                     1
    Prefix                       1
    Name                         HummingMod
    MagicRequirement             Armor
    StatChangeMaxShieldsBase     10
    StatChangeMaxShieldsPerLevel 2
}

ModifierShields1
{
    Base                     ModifierShields
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierShields2
{
    Base                     ModifierShields
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeMaxShieldsBase 17.5
}

ModifierShields3
{
    Base                     ModifierShields
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeMaxShieldsBase 25.0
}

ModifierShields4
{
    Base                     ModifierShields
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeMaxShieldsBase 32.5
}

ModifierHealth
{
    Type                        MagicModifier
    BaseOnly                    1
    Prefix                      0
    Name                        OfTheHullMod
    MagicRequirement            None
    StatChangeMaxHealthBase     8
    StatChangeMaxHealthPerLevel 2
}

ModifierHealth1
{
    Base                     ModifierHealth
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierHealth2
{
    Base                     ModifierHealth
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeMaxHealthBase  14.0
}

ModifierHealth3
{
    Base                     ModifierHealth
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeMaxHealthBase  20.0
}

ModifierHealth4
{
    Base                     ModifierHealth
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeMaxHealthBase  26.0
}

ModifierPower
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     0
    Name                       OfTheReactorMod
    MagicRequirement           None
    StatChangeMaxPowerBase     6
    StatChangeMaxPowerPerLevel 1.5
}

ModifierPower1
{
    Base                     ModifierPower
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierPower2
{
    Base                     ModifierPower
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeMaxPowerBase   10.5
}

ModifierPower3
{
    Base                     ModifierPower
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeMaxPowerBase   15.0
}

ModifierPower4
{
    Base                     ModifierPower
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeMaxPowerBase   19.5
}

ModifierPowerRegen
{
    Type                         MagicModifier
    BaseOnly                     1
    Prefix                       0
    Name                         OfTheDynamoMod
    MagicRequirement             None
    StatChangePowerRegenBase     0.5
    StatChangePowerRegenPerLevel 0.1
}

ModifierPowerRegen1
{
    Base                     ModifierPowerRegen
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierPowerRegen2
{
    Base                     ModifierPowerRegen
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangePowerRegenBase 0.875
}

ModifierPowerRegen3
{
    Base                     ModifierPowerRegen
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangePowerRegenBase 1.25
}

ModifierPowerRegen4
{
    Base                     ModifierPowerRegen
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangePowerRegenBase 1.625
}

ModifierFireResistance
{
    Type                             MagicModifier
    BaseOnly                         1
    Prefix                           0
    Name                             OfTheFurnaceMod
    MagicRequirement                 None
    StatChangeResistanceFireBase     4
    StatChangeResistanceFirePerLevel 0.5
}

ModifierFireResistance1
{
    Base                     ModifierFireResistance
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierFireResistance2
{
    Base                         ModifierFireResistance
    ItemLevel                    15
    MinLevel                     12
    MaxLevel                     35
    SpawnChance                  0.6
    StatChangeResistanceFireBase 7.0
}

ModifierFireResistance3
{
    Base                         ModifierFireResistance
    ItemLevel                    30
    MinLevel                     28
    MaxLevel                     60
    SpawnChance                  0.35
    StatChangeResistanceFireBase 10.0
}

ModifierFireResistance4
{
    Base                         ModifierFireResistance
    ItemLevel                    50
    MinLevel                     45
    MaxLevel                     105
    SpawnChance                  0.15
    StatChangeResistanceFireBase 13.0
}

ModifierColdResistance
{
    Type                             MagicModifier
    BaseOnly                         1
    Prefix                           0
    Name                             OfTheVoidMod
    MagicRequirement                 None
    StatChangeResistanceColdBase     4
    StatChangeResistanceColdPerLevel 0.5
}

ModifierColdResistance1
{
    Base                     ModifierColdResistance
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierColdResistance2
{
    Base                         ModifierColdResistance
    ItemLevel                    15
    MinLevel                     12
    MaxLevel                     35
    SpawnChance                  0.6
    StatChangeResistanceColdBase 7.0
}

ModifierColdResistance3
{
    Base                         ModifierColdResistance
    ItemLevel                    30
    MinLevel                     28
    MaxLevel                     60
    SpawnChance                  0.35
    StatChangeResistanceColdBase 10.0
}

ModifierColdResistance4
{
    Base                         ModifierColdResistance
    ItemLevel                    50
    MinLevel                     45
    MaxLevel                     105
    SpawnChance                  0.15
    StatChangeResistanceColdBase 13.0
}

ModifierLightningResistance
{
    Type                                  MagicModifier
    BaseOnly                              1
    Prefix                                0
    Name                                  OfTheStormMod
    MagicRequirement                      None
    StatChangeResistanceLightningBase     4
    StatChangeResistanceLightningPerLevel 0.5
}

ModifierLightningResistance1
{
    Base                     ModifierLightningResistance
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierLightningResistance2
{
    Base                              ModifierLightningResistance
    ItemLevel                         15
    MinLevel                          12
    MaxLevel                          35
    SpawnChance                       0.6
    StatChangeResistanceLightningBase 7.0
}

ModifierLightningResistance3
{
    Base                              ModifierLightningResistance
    ItemLevel                         30
    MinLevel                          28
    MaxLevel                          60
    SpawnChance                       0.35
    StatChangeResistanceLightningBase 10.0
}

ModifierLightningResistance4
{
    Base                              ModifierLightningResistance
    ItemLevel                         50
    MinLevel                          45
    MaxLevel                          105
    SpawnChance                       0.15
    StatChangeResistanceLightningBase 13.0
}

ModifierCriticalHit
{
    Type                                 MagicModifier
    BaseOnly                             1
    Prefix                               0
    Name                                 OfPrecisionMod
    MagicRequirement                     Weapon
    DynamicStatChangeCriticalHitBase     1
    DynamicStatChangeCriticalHitPerLevel 0.1
}

ModifierCriticalHit1
{
    Base                     ModifierCriticalHit
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierCriticalHit2
{
    Base                             ModifierCriticalHit
    ItemLevel                        15
    MinLevel                         12
    MaxLevel                         35
    SpawnChance                      0.6
    DynamicStatChangeCriticalHitBase 1.75
}

ModifierCriticalHit3
{
    Base                             ModifierCriticalHit
    ItemLevel                        30
    MinLevel                         28
    MaxLevel                         60
    SpawnChance                      0.35
    DynamicStatChangeCriticalHitBase 2.5
}

ModifierCriticalHit4
{
    Base                             ModifierCriticalHit
    ItemLevel                        50
    MinLevel                         45
    MaxLevel                         105
    SpawnChance                      0.15
    DynamicStatChangeCriticalHitBase 3.25
}

ModifierRadar
{
    Type                     MagicModifier
    BaseOnly                 1
    Prefix                   0
    Name                     OfTheWatchMod
    MagicRequirement         None
    StatChangeRadarBase      3
    StatChangeRadarPerLevel  0.5
}

ModifierRadar1
{
    Base                     ModifierRadar
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierRadar2
{
    Base                     ModifierRadar
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeRadarBase      5.25
}

ModifierRadar3
{
    Base                     ModifierRadar
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeRadarBase      7.5
}

ModifierRadar4
{
    Base                     ModifierRadar
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeRadarBase      9.75
}

ModifierThrust
{
    Type                     MagicModifier
    BaseOnly                 1
    Prefix                   0
    Name                     OfTheCometMod
    MagicRequirement         None
    StatChangeThrustBase     2
    StatChangeThrustPerLevel 0.25
}

ModifierThrust1
{
    Base                     ModifierThrust
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierThrust2
{
    Base                     ModifierThrust
    ItemLevel                15
    MinLevel                 12
    MaxLevel                 35
    SpawnChance              0.6
    StatChangeThrustBase     3.5
}

ModifierThrust3
{
    Base                     ModifierThrust
    ItemLevel                30
    MinLevel                 28
    MaxLevel                 60
    SpawnChance              0.35
    StatChangeThrustBase     5.0
}

ModifierThrust4
{
    Base                     ModifierThrust
    ItemLevel                50
    MinLevel                 45
    MaxLevel                 105
    SpawnChance              0.15
    StatChangeThrustBase     6.5
}

ModifierMoneyProduction
{
    Type                                   MagicModifier
    BaseOnly                               1
    Prefix                                 0
    Name                                   OfTheMerchantMod
    MagicRequirement                       None
    DynamicStatMultMoneyProductionBase     0.05
    DynamicStatMultMoneyProductionPerLevel 0.005
}

ModifierMoneyProduction1
{
    Base                     ModifierMoneyProduction
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 15
    SpawnChance              1.0
}

ModifierMoneyProduction2
{
    Base                               ModifierMoneyProduction
    ItemLevel                          15
    MinLevel                           12
    MaxLevel                           35
    SpawnChance                        0.6
    DynamicStatMultMoneyProductionBase 0.088
}

ModifierMoneyProduction3
{
    Base                               ModifierMoneyProduction
    ItemLevel                          30
    MinLevel                           28
    MaxLevel                           60
    SpawnChance                        0.35
    DynamicStatMultMoneyProductionBase 0.125
}

ModifierMoneyProduction4
{
    Base                               ModifierMoneyProduction
    ItemLevel                          50
    MinLevel                           45
    MaxLevel                           105
    SpawnChance                        0.15
    DynamicStatMultMoneyProductionBase 0.163
}

// Given to every new item of a cursed captain.
ModifierIntelligenceCursed
{
    Type                           MagicModifier
    BaseOnly                       1
    Prefix                         1
    Name                           CursedMod
    MagicRequirement               None
    StatChangeIntelligenceBase     -5
    StatChangeIntelligencePerLevel -0.25
}

ModifierIntelligenceCursed1
{
    Base                     ModifierIntelligenceCursed
    ItemLevel                1
    SpawnChance              0
}
