// Status effects: what a ship or crew carries for a while or for good.
// Every effect derives from StatusEffectDefaults (or, for enhancements,
// EnhancementDefaults), which names every enumeration the reader asks for;
// an effect overrides only what it changes. An effect that grows with its
// level names a PerLevel companion, written just before it: each key the
// companion holds is added once per level above the first.

StatusEffectDefaults
{
    Type            StatusEffect
    BaseOnly        1
    EffectType      Normal
    StatusType      Normal
    RemoveOnEvent   None
    DamageType      Physical
    Alpha           1
    TextureName     Textures/UI/StatusIcons/Condition
}

// The same for monster enhancements, whose files load after this one. An
// enhancement stays for the creature's life.
EnhancementDefaults
{
    Type            MonsterEnhancement
    BaseOnly        1
    Forever         1
    EffectType      Normal
    StatusType      Normal
    RemoveOnEvent   None
    DamageType      Physical
    Alpha           1
    TextureName     Textures/UI/StatusIcons/Enhancement
}

// ---- Left by hits ----

// Damage over time: the part of a hit that keeps burning, freezing or
// poisoning, one per damage type. A second hit of the same type joins the
// first instead of stacking.
StatusEffectBasicPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -1
}

StatusEffectBasicPhysical
{
    Base            StatusEffectDefaults
    Name            StatusEffectBasicPhysicalName
    PerLevel        StatusEffectBasicPerLevel
    EffectType      Combine
    GroupName       BasicPhysical
    DamageType      Physical
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -2
    TextureName     Textures/UI/StatusIcons/Physical
}

StatusEffectBasicFire
{
    Base            StatusEffectDefaults
    Name            StatusEffectBasicFireName
    PerLevel        StatusEffectBasicPerLevel
    EffectType      Combine
    GroupName       BasicFire
    DamageType      Fire
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -2
    TextureName     Textures/UI/StatusIcons/Fire
}

StatusEffectBasicCold
{
    Base            StatusEffectDefaults
    Name            StatusEffectBasicColdName
    PerLevel        StatusEffectBasicPerLevel
    EffectType      Combine
    GroupName       BasicCold
    DamageType      Cold
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -2
    TextureName     Textures/UI/StatusIcons/Cold
}

StatusEffectBasicPoison
{
    Base            StatusEffectDefaults
    Name            StatusEffectBasicPoisonName
    PerLevel        StatusEffectBasicPerLevel
    EffectType      Combine
    GroupName       BasicPoison
    DamageType      Poison
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -2
    TextureName     Textures/UI/StatusIcons/Poison
}

StatusEffectBasicLightning
{
    Base            StatusEffectDefaults
    Name            StatusEffectBasicLightningName
    PerLevel        StatusEffectBasicPerLevel
    EffectType      Combine
    GroupName       BasicLightning
    DamageType      Lightning
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -2
    TextureName     Textures/UI/StatusIcons/Lightning
}

StatusEffectBasicMagic
{
    Base            StatusEffectDefaults
    Name            StatusEffectBasicMagicName
    PerLevel        StatusEffectBasicPerLevel
    EffectType      Combine
    GroupName       BasicMagic
    DamageType      Magic
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -2
    TextureName     Textures/UI/StatusIcons/Magic
}

// Special hits.
StatusEffectDeepWound
{
    Base            StatusEffectDefaults
    Name            StatusEffectDeepWoundName
    PerLevel        StatusEffectBasicPerLevel
    GroupName       DeepWound
    Public          1
    TickTime        1
    TotalTime       6
    HealthChange    -3
    TextureName     Textures/UI/StatusIcons/Harm
}

StatusEffectStunningBlow
{
    Base            StatusEffectDefaults
    Name            StatusEffectStunningBlowName
    EffectType      OnlyOneKeepOld
    GroupName       Stun
    Public          1
    TotalTime       1.5
    CantAttack      1
    CantUseSkills   1
    CantMove        1
}

StatusEffectHamstring
{
    Base            StatusEffectDefaults
    Name            StatusEffectHamstringName
    EffectType      OnlyOne
    GroupName       Hamstring
    Public          1
    TotalTime       5
}

// Given to whoever breaks open a chest or a door.
StatusEffectSurprisePenalty
{
    Base            StatusEffectDefaults
    Name            StatusEffectSurprisePenaltyName
    Public          1
    TotalTime       10
}

// Every town NPC carries it for life from the moment it takes its place in
// town; it marks the NPC as one of the townsfolk.
EnhancementTownNpc
{
    Base            StatusEffectDefaults
    Forever         1
}

// A ship below a quarter of its hull: the warning lights. One at a time,
// renewed while the ship stays low.
StatusEffectLowHealth
{
    Base            StatusEffectDefaults
    Name            StatusEffectLowHealthName
    EffectType      OnlyOneKeepOldResetTime
    GroupName       LowHealth
    TotalTime       5
}

// A town NPC whose happiness reached "LocalHeroMinHappiness"; it goes when
// the happiness falls below it again.
StatusEffectLocalHero
{
    Base            StatusEffectDefaults
    Name            StatusEffectLocalHeroName
    Forever         1
}

// ---- Damage over time from skills, one per damage type ----

StatusEffectHullBreachPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -2
}

// Torn plating vents the ship's atmosphere.
StatusEffectHullBreach
{
    Base            StatusEffectDefaults
    Name            StatusEffectHullBreachName
    PerLevel        StatusEffectHullBreachPerLevel
    EffectType      OnePerInflicter
    GroupName       HullBreach
    DamageType      Physical
    Public          1
    TickTime        1
    TotalTime       6
    HealthChange    -4
    TextureName     Textures/UI/StatusIcons/Physical
}

StatusEffectPlasmaBurnPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -3
}

StatusEffectPlasmaBurn
{
    Base            StatusEffectDefaults
    Name            StatusEffectPlasmaBurnName
    PerLevel        StatusEffectPlasmaBurnPerLevel
    EffectType      OnePerInflicter
    GroupName       PlasmaBurn
    DamageType      Fire
    Public          1
    TickTime        1
    TotalTime       5
    HealthChange    -6
    HealthChangeInflation 0.1
    TextureName     Textures/UI/StatusIcons/Fire
}

StatusEffectCryoFrostPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -1
    StatMultMovement -0.02
}

// Frozen coolant: the engines stiffen while the hull cracks.
StatusEffectCryoFrost
{
    Base            StatusEffectDefaults
    Name            StatusEffectCryoFrostName
    PerLevel        StatusEffectCryoFrostPerLevel
    EffectType      OnlyOne
    GroupName       CryoFrost
    DamageType      Cold
    Public          1
    TickTime        2
    TotalTime       8
    HealthChange    -4
    StatMultMovement -0.2
    TextureName     Textures/UI/StatusIcons/Cold
}

StatusEffectCorrosionPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -1
    StatChangeArmor -2
}

StatusEffectCorrosion
{
    Base            StatusEffectDefaults
    Name            StatusEffectCorrosionName
    PerLevel        StatusEffectCorrosionPerLevel
    EffectType      Combine
    GroupName       Corrosion
    DamageType      Poison
    Public          1
    TickTime        2
    TotalTime       12
    HealthChange    -3
    StatChangeArmor -5
    TextureName     Textures/UI/StatusIcons/Poison
}

StatusEffectIonShockPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -2
    PowerChange     -1
}

// Ions in the wiring: damage and lost power every tick.
StatusEffectIonShock
{
    Base            StatusEffectDefaults
    Name            StatusEffectIonShockName
    PerLevel        StatusEffectIonShockPerLevel
    EffectType      OnePerInflicter
    GroupName       IonShock
    DamageType      Lightning
    Public          1
    TickTime        1
    TotalTime       4
    HealthChange    -5
    PowerChange     -2
    TextureName     Textures/UI/StatusIcons/Lightning
}

StatusEffectVoidRotPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    -2
    TotalTime       1
}

StatusEffectVoidRot
{
    Base            StatusEffectDefaults
    Name            StatusEffectVoidRotName
    PerLevel        StatusEffectVoidRotPerLevel
    EffectType      OnlyOneExact
    GroupName       VoidRot
    DamageType      Magic
    Public          1
    TickTime        2
    TotalTime       10
    HealthChange    -5
    StrengthTime    1
    StrengthEffectEasy 1.1
    StrengthEffectHard 0.9
    TextureName     Textures/UI/StatusIcons/Magic
}

// ---- Buffs ----

StatusEffectTargetingLockPerLevel
{
    Base            StatusEffectDefaults
    StatChangeAttack 4
    DynamicStatChangeCriticalHit 0.5
}

StatusEffectTargetingLock
{
    Base            StatusEffectDefaults
    Name            StatusEffectTargetingLockName
    PerLevel        StatusEffectTargetingLockPerLevel
    EffectType      OnlyOne
    GroupName       TargetingLock
    Public          1
    TotalTime       20
    StatChangeAttack 10
    DynamicStatChangeCriticalHit 2
}

StatusEffectAfterburnerPerLevel
{
    Base            StatusEffectDefaults
    StatMultMovement 0.03
    TotalTime       0.5
}

StatusEffectAfterburner
{
    Base            StatusEffectDefaults
    Name            StatusEffectAfterburnerName
    PerLevel        StatusEffectAfterburnerPerLevel
    EffectType      OnlyOne
    GroupName       Afterburner
    Public          1
    TotalTime       6
    StatMultMovement 0.3
    StaminaChange   -2
    TickTime        1
}

// A one-shot afterburner from a consumable charge: as quick as the
// pilots' own, but it burns no stamina. It shares their group, so the two
// never stack.
StatusEffectAfterburnerCharge
{
    Base            StatusEffectDefaults
    Name            StatusEffectAfterburnerChargeName
    EffectType      OnlyOne
    GroupName       Afterburner
    Public          1
    TotalTime       8
    StatMultMovement 0.3
}

StatusEffectOverchargedWeaponsPerLevel
{
    Base            StatusEffectDefaults
    DamageMultPhysical 0.02
    ExtraMaxDamagePercentLightning 2
}

StatusEffectOverchargedWeapons
{
    Base            StatusEffectDefaults
    Name            StatusEffectOverchargedWeaponsName
    PerLevel        StatusEffectOverchargedWeaponsPerLevel
    EffectType      OnlyOne
    GroupName       WeaponBoost
    Public          1
    TotalTime       15
    MustHavePower   1
    DamageMultPhysical 0.1
    ExtraMinDamagePercentLightning 5
    ExtraMaxDamagePercentLightning 10
}

StatusEffectReinforcedPlatingPerLevel
{
    Base            StatusEffectDefaults
    StatChangeArmor 6
    StatChangeResistancePhysical 2
}

StatusEffectReinforcedPlating
{
    Base            StatusEffectDefaults
    Name            StatusEffectReinforcedPlatingName
    PerLevel        StatusEffectReinforcedPlatingPerLevel
    EffectType      OnlyOne
    GroupName       Plating
    Public          1
    TotalTime       30
    StatChangeArmor 20
    StatChangeResistancePhysical 5
}

StatusEffectBattleFocusPerLevel
{
    Base            StatusEffectDefaults
    StatChangeDexterity 1
    StatChangeAttack 2
}

StatusEffectBattleFocus
{
    Base            StatusEffectDefaults
    Name            StatusEffectBattleFocusName
    PerLevel        StatusEffectBattleFocusPerLevel
    EffectType      OnlyOneKeepOldResetTime
    GroupName       BattleFocus
    Public          1
    TotalTime       12
    MustPartiallyFocus 1
    StatChangeDexterity 4
    StatChangeAttack 6
}

StatusEffectRallyingCallPerLevel
{
    Base            StatusEffectDefaults
    StatChangeStrength 1
    StatChangeCaptain 1
}

StatusEffectRallyingCall
{
    Base            StatusEffectDefaults
    Name            StatusEffectRallyingCallName
    PerLevel        StatusEffectRallyingCallPerLevel
    EffectType      OnlyOne
    GroupName       Rally
    Public          1
    TotalTime       30
    StatChangeStrength 3
    StatChangeCaptain 2
}

StatusEffectReactorBoostPerLevel
{
    Base            StatusEffectDefaults
    PowerChangePercent 0.005
}

StatusEffectReactorBoost
{
    Base            StatusEffectDefaults
    Name            StatusEffectReactorBoostName
    PerLevel        StatusEffectReactorBoostPerLevel
    EffectType      OnlyOne
    GroupName       ReactorBoost
    Public          1
    TickTime        1
    TotalTime       10
    PowerChangePercent 0.02
    isPowerRegen    1
}

StatusEffectEvasiveManeuversPerLevel
{
    Base            StatusEffectDefaults
    StatChangeEvade 2
    StatChangeDodge 2
}

StatusEffectEvasiveManeuvers
{
    Base            StatusEffectDefaults
    Name            StatusEffectEvasiveManeuversName
    PerLevel        StatusEffectEvasiveManeuversPerLevel
    EffectType      OnlyOne
    GroupName       Evasion
    Public          1
    TotalTime       8
    StatChangeEvade 8
    StatChangeDodge 8
    EntityState     Evade
}

StatusEffectLifeSiphonPerLevel
{
    Base            StatusEffectDefaults
    LifeSteal       1
}

// Salvage beams: each hit patches the hull from the enemy's.
StatusEffectLifeSiphon
{
    Base            StatusEffectDefaults
    Name            StatusEffectLifeSiphonName
    PerLevel        StatusEffectLifeSiphonPerLevel
    EffectType      OnlyOne
    GroupName       Siphon
    Public          1
    TotalTime       20
    LifeSteal       5
}

StatusEffectReflectiveHullPerLevel
{
    Base            StatusEffectDefaults
    DamageOnHit     2
}

StatusEffectReflectiveHull
{
    Base            StatusEffectDefaults
    Name            StatusEffectReflectiveHullName
    PerLevel        StatusEffectReflectiveHullPerLevel
    EffectType      OnlyOne
    GroupName       Reflect
    Public          1
    TotalTime       20
    DamageOnHit     6
    DamageType      Lightning
}

// ---- Debuffs ----

StatusEffectSensorJamPerLevel
{
    Base            StatusEffectDefaults
    StatChangeAttack -2
}

StatusEffectSensorJam
{
    Base            StatusEffectDefaults
    Name            StatusEffectSensorJamName
    PerLevel        StatusEffectSensorJamPerLevel
    EffectType      OnlyOne
    GroupName       SensorJam
    StatusType      Distracted
    Public          1
    TotalTime       10
    StatChangeAttack -8
    EntityState     MinorDistraction
}

StatusEffectEngineDisruptionPerLevel
{
    Base            StatusEffectDefaults
    StatMultMovement -0.03
}

StatusEffectEngineDisruption
{
    Base            StatusEffectDefaults
    Name            StatusEffectEngineDisruptionName
    PerLevel        StatusEffectEngineDisruptionPerLevel
    EffectType      OnlyOne
    GroupName       EngineDisruption
    Public          1
    TotalTime       8
    StatMultMovement -0.3
    GroundMovementOnly 1
}

StatusEffectArmorShredPerLevel
{
    Base            StatusEffectDefaults
    StatChangeArmor -4
}

StatusEffectArmorShred
{
    Base            StatusEffectDefaults
    Name            StatusEffectArmorShredName
    PerLevel        StatusEffectArmorShredPerLevel
    EffectType      MaxCount
    MaxCount        3
    GroupName       ArmorShred
    Public          1
    TotalTime       12
    StatChangeArmor -10
    StatMultArmor   -0.05
}

StatusEffectWeakenedResolvePerLevel
{
    Base            StatusEffectDefaults
    StatChangeStrength -1
}

StatusEffectWeakenedResolve
{
    Base            StatusEffectDefaults
    Name            StatusEffectWeakenedResolveName
    PerLevel        StatusEffectWeakenedResolvePerLevel
    EffectType      OnlyOne
    GroupName       Resolve
    Public          1
    TotalTime       15
    StatChangeStrength -3
    DamageMultPhysical -0.1
    AnimateOnly     1
}

StatusEffectPowerDrainPerLevel
{
    Base            StatusEffectDefaults
    PowerChangePercent -0.005
}

StatusEffectPowerDrain
{
    Base            StatusEffectDefaults
    Name            StatusEffectPowerDrainName
    PerLevel        StatusEffectPowerDrainPerLevel
    EffectType      OnlyOne
    GroupName       PowerDrain
    Public          1
    TickTime        1
    TotalTime       6
    PowerChangePercent -0.03
}

StatusEffectTargetPaintedPerLevel
{
    Base            StatusEffectDefaults
    StatChangeDefense -3
}

// Marked by a targeting laser: every gun in range finds it.
StatusEffectTargetPainted
{
    Base            StatusEffectDefaults
    Name            StatusEffectTargetPaintedName
    PerLevel        StatusEffectTargetPaintedPerLevel
    EffectType      OnlyOne
    GroupName       Painted
    Public          1
    TotalTime       10
    StatChangeDefense -10
    DefendingDynamicStatMultCriticalHit 0.2
}

StatusEffectSilencedPerLevel
{
    Base            StatusEffectDefaults
    TotalTime       0.5
}

StatusEffectSilenced
{
    Base            StatusEffectDefaults
    Name            StatusEffectSilencedName
    PerLevel        StatusEffectSilencedPerLevel
    EffectType      OnlyOneKeepOld
    GroupName       Silence
    Public          1
    TotalTime       4
    CantUseSpells   1
}

// ---- Stun, stealth, regeneration, shields ----

StatusEffectEmpStunPerLevel
{
    Base            StatusEffectDefaults
    TotalTime       0.25
}

// An electromagnetic pulse: nothing aboard answers for a moment.
StatusEffectEmpStun
{
    Base            StatusEffectDefaults
    Name            StatusEffectEmpStunName
    PerLevel        StatusEffectEmpStunPerLevel
    EffectType      OnlyOneKeepOld
    GroupName       Stun
    Public          1
    TotalTime       2
    CantAttack      1
    CantUseSkills   1
    CantMove        1
    DamageType      Lightning
}

StatusEffectCloakPerLevel
{
    Base            StatusEffectDefaults
    TotalTime       5
    StatChangeEvade 2
}

// The cloaking field holds while no enemy sees through it; firing breaks it.
StatusEffectCloak
{
    Base            StatusEffectDefaults
    Name            StatusEffectCloakName
    PerLevel        StatusEffectCloakPerLevel
    EffectType      OnlyOne
    GroupName       Cloak
    Public          1
    TotalTime       20
    Alpha           0.35
    MustRemainUnknown 1
    MustPartiallyFocus 1
    PrintFailure    1
    EntityState     Stealthed
    StatChangeEvade 10
}

StatusEffectNaniteRepairPerLevel
{
    Base            StatusEffectDefaults
    HealthChange    2
}

StatusEffectNaniteRepair
{
    Base            StatusEffectDefaults
    Name            StatusEffectNaniteRepairName
    PerLevel        StatusEffectNaniteRepairPerLevel
    EffectType      OnlyOneKeepOldResetTime
    GroupName       Repair
    Public          1
    TickTime        1
    TotalTime       10
    HealthChange    5
    InformOthers    1
}

StatusEffectShieldRechargePerLevel
{
    Base            StatusEffectDefaults
    ShieldsChangePercent 0.005
}

StatusEffectShieldRecharge
{
    Base            StatusEffectDefaults
    Name            StatusEffectShieldRechargeName
    PerLevel        StatusEffectShieldRechargePerLevel
    EffectType      OnlyOne
    GroupName       ShieldRecharge
    Public          1
    TickTime        1
    TotalTime       8
    ShieldsChangePercent 0.03
}

StatusEffectFieldRepairsPerLevel
{
    Base            StatusEffectDefaults
    ArmorPlatingChangePercent 0.005
}

StatusEffectFieldRepairs
{
    Base            StatusEffectDefaults
    Name            StatusEffectFieldRepairsName
    PerLevel        StatusEffectFieldRepairsPerLevel
    EffectType      OnlyOne
    GroupName       FieldRepairs
    Public          1
    TickTime        2
    TotalTime       20
    ArmorPlatingChangePercent 0.02
    BasicRegen      1
    MustHaveNoEnemy 1
}

StatusEffectDeflectorShieldPerLevel
{
    Base            StatusEffectDefaults
    AbsorbDamage    15
}

// A bubble that takes hits until it has taken its fill.
StatusEffectDeflectorShield
{
    Base            StatusEffectDefaults
    Name            StatusEffectDeflectorShieldName
    PerLevel        StatusEffectDeflectorShieldPerLevel
    EffectType      OnlyOne
    GroupName       Deflector
    Public          1
    TotalTime       30
    AbsorbDamage    40
    Strength        10
}

// ---- Auras ----

StatusEffectCommandPresencePerLevel
{
    Base            StatusEffectDefaults
    StatChangeDefense 2
    StatChangeAttack 2
}

// What the command aura hands to the friends around its carrier.
StatusEffectCommandPresence
{
    Base            StatusEffectDefaults
    Name            StatusEffectCommandPresenceName
    PerLevel        StatusEffectCommandPresencePerLevel
    EffectType      OnlyOneKeepOldResetTime
    GroupName       CommandPresence
    Public          1
    TotalTime       3
    StatChangeDefense 5
    StatChangeAttack 5
}

StatusEffectAuraCommandPerLevel
{
    Base            StatusEffectDefaults
    AuraDistance    16
}

StatusEffectAuraCommand
{
    Base            StatusEffectDefaults
    Name            StatusEffectAuraCommandName
    PerLevel        StatusEffectAuraCommandPerLevel
    EffectType      OnlyOne
    GroupName       AuraCommand
    Public          1
    Forever         1
    TickTime        1
    Aura            1
    AuraFriends     1
    AuraPets        1
    AuraDistance    320
    AuraStatusEffect StatusEffectCommandPresence
}

StatusEffectJammedPerLevel
{
    Base            StatusEffectDefaults
    StatChangeAttack -2
}

// What the jamming aura hands to the enemies around its carrier.
StatusEffectJammed
{
    Base            StatusEffectDefaults
    Name            StatusEffectJammedName
    PerLevel        StatusEffectJammedPerLevel
    EffectType      OnlyOneKeepOldResetTime
    GroupName       Jammed
    StatusType      Distracted
    Public          1
    TotalTime       3
    StatChangeAttack -6
    EntityState     MinorDistraction
}

StatusEffectAuraJammingPerLevel
{
    Base            StatusEffectDefaults
    AuraDistance    16
}

StatusEffectAuraJamming
{
    Base            StatusEffectDefaults
    Name            StatusEffectAuraJammingName
    PerLevel        StatusEffectAuraJammingPerLevel
    EffectType      OnlyOne
    GroupName       AuraJamming
    Public          1
    Forever         1
    TickTime        1
    Aura            1
    AuraOffensive   1
    AuraDistance    240
    AuraStatusEffect StatusEffectJammed
}

// ---- Effects the game hands out by name ----

StatusEffectStandStillPerLevel
{
    Base            StatusEffectDefaults
    TotalTime       0.05
}

// Charging a weapon that needs a steady hull: the level counts twentieths
// of a second.
StatusEffectStandStill
{
    Base            StatusEffectDefaults
    Name            StatusEffectStandStillName
    PerLevel        StatusEffectStandStillPerLevel
    EffectType      OnlyOne
    GroupName       StandStill
    TotalTime       0.05
    CantMove        1
}

StatusEffectTeleportSurprisePerLevel
{
    Base            StatusEffectDefaults
    StatChangeDefense -1
}

// Thrown through a jump field: dazed for a moment where it lands.
StatusEffectTeleportSurprise
{
    Base            StatusEffectDefaults
    Name            StatusEffectTeleportSurpriseName
    PerLevel        StatusEffectTeleportSurprisePerLevel
    EffectType      OnlyOneKeepOldResetTime
    GroupName       TeleportSurprise
    Public          1
    TotalTime       1.5
    CantAttack      1
    StatChangeDefense -5
    EntityState     DecentDistraction
}

// A boarding party aboard an enemy ship, one per party; the name ends in
// the race of its crew. Each party weakens the ship's defence while it is
// aboard.
StatusEffectBoardEnemyPerLevel
{
    Base            StatusEffectDefaults
    StatChangeDefense -1
}

StatusEffectBoardEnemyBase
{
    Base            StatusEffectDefaults
    BaseOnly        1
    PerLevel        StatusEffectBoardEnemyPerLevel
    Public          1
    Forever         1
    Boarder         1
    StatChangeDefense -4
}

StatusEffectBoardEnemyRacePlayer
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRacePlayerName
}

StatusEffectBoardEnemyRaceMeravin
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRaceMeravinName
}

StatusEffectBoardEnemyRaceHraskeld
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRaceHraskeldName
    StatChangeDefense -6
}

StatusEffectBoardEnemyRaceOphiran
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRaceOphiranName
}

StatusEffectBoardEnemyRaceAltheme
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRaceAlthemeName
}

StatusEffectBoardEnemyRaceBrundak
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRaceBrundakName
    StatChangeDefense -6
}

StatusEffectBoardEnemyRaceSkarrith
{
    Base            StatusEffectBoardEnemyBase
    Name            StatusEffectBoardEnemyRaceSkarrithName
}

// One per step of power load above the ship's maximum; the player's frame
// adds and removes them as the load changes.
StatusEffectOverloadPenalty
{
    Base            StatusEffectDefaults
    Name            StatusEffectOverloadPenaltyName
    Forever         1
}

// ---- Quests ----

// A quest thief lies low among the traders until it strikes.
StatusEffectThiefStealth
{
    Base            StatusEffectDefaults
    Name            StatusEffectThiefStealthName
    Forever         1
    EntityState     Stealthed
    StatChangeEvade 10
}

// A hunter a covenant sets on its quarry: twice as quick off the mark.
EnhancementFleetOfFoot2
{
    Base            StatusEffectDefaults
    Name            EnhancementFleetOfFoot2Name
    Forever         1
    StatMultMovement 0.3
}

// A quest giver who let a broker take over its business keeps out of
// everyone's quarrels while it lasts.
EnhancementNeutral
{
    Base            StatusEffectDefaults
    Name            EnhancementNeutralName
    Forever         1
}

// ---- Set bonuses ----
// What a set gives once two of its pieces are worn (Partial) and once all are.

StatusEffectSetTinkersVigilPartial
{
    Base              StatusEffectDefaults
    Forever           1
    StatChangeDefense 4
}

StatusEffectSetTinkersVigilFull
{
    Base                StatusEffectDefaults
    Forever             1
    StatChangeMaxHealth 15
    StatChangeAttack    5
}

StatusEffectSetEmberwakePartial
{
    Base                     StatusEffectDefaults
    Forever                  1
    StatChangeResistanceFire 8
}

StatusEffectSetEmberwakeFull
{
    Base                StatusEffectDefaults
    Forever             1
    StatChangeMaxHealth 40
    StatChangeAttack    12
}

StatusEffectSetHollowChoirPartial
{
    Base               StatusEffectDefaults
    Forever            1
    StatChangeMaxPower 30
}

StatusEffectSetHollowChoirFull
{
    Base                   StatusEffectDefaults
    Forever                1
    StatChangeIntelligence 8
    StatChangeSpirit       8
}

StatusEffectSetGravemarchPartial
{
    Base            StatusEffectDefaults
    Forever         1
    StatChangeArmor 40
}

StatusEffectSetGravemarchFull
{
    Base                StatusEffectDefaults
    Forever             1
    StatChangeMaxHealth 90
    StatChangeStrength  10
}

StatusEffectSetStormheraldPartial
{
    Base                          StatusEffectDefaults
    Forever                       1
    StatChangeResistanceLightning 12
}

StatusEffectSetStormheraldFull
{
    Base                StatusEffectDefaults
    Forever             1
    StatChangeAttack    30
    StatChangeDexterity 12
}

StatusEffectSetSovereignDuskPartial
{
    Base              StatusEffectDefaults
    Forever           1
    StatChangeDefense 30
}

StatusEffectSetSovereignDuskFull
{
    Base                StatusEffectDefaults
    Forever             1
    StatChangeMaxHealth 160
    StatChangeCaptain   12
}
