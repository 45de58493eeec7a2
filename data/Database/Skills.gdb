// The skills of the three captain classes, tree by tree. Each skill's
// "PerLevel" entry comes right before it: what every level above the first
// adds. Every skill is based on SkillBase (TrapSkills.gdb), which names a
// value for each enumeration key.

// ---- Gunnery ----

// A short burst from the turret guns: they fire on any side, since a ship
// turns only by flying and a foe alongside must not be out of reach.
SkillPilotGunBurst
{
    TextureName                      Textures/Skills/IconA1.tga
    Base                             SkillBase
    Name                             SkillPilotGunBurstName
    BaseName                         SkillPilotGunBurstName
    Desc                             SkillPilotGunBurstDesc
    BasicSkill                       1
    Attack                           1
    BasicAttack                      1
    CanMiss                          1
    NeedsEnemy                       1
    CanAutoAttack                    1
    ReuseTimeBasedOnAttackTime       1
    ReuseTime                        1
    SkillType                        DirectDamage
    DamageType                       Physical
    MinDamage                        2
    MaxDamage                        5
    MaxRange                         10
    Animation                        fire
    BasePriority                     1
}

SkillPilotPiercingShotPerLevel
{
    Base                             SkillBase
    ProjMinDamage                    2
    ProjMaxDamage                    3
    ProjDamageInflation              0.05
    Power                            1
}

// A hardened bolt that punches through shields.
SkillPilotPiercingShot
{
    TextureName                      Textures/Skills/IconA2.tga
    Base                             SkillBase
    Name                             SkillPilotPiercingShotName
    BaseName                         SkillPilotPiercingShotName
    Desc                             SkillPilotPiercingShotDesc
    PerLevel                         SkillPilotPiercingShotPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    Projectile                       ProjBolt
    ProjectileDamage                 1
    ProjDamageType                   Physical
    ProjMinDamage                    6
    ProjMaxDamage                    10
    Power                            10
    ReuseTime                        4
    MaxRange                         14
    SkillType                        DirectDamage
    Animation                        fire
    BasePriority                     2
}

SkillPilotStrafingRunPerLevel
{
    Base                             SkillBase
    MinDamage                        2
    MaxDamage                        4
    DamageInflation                  0.05
    Power                            1
    StatusEffectChance               0.02
}

// Raking fire that hits hardest up close and sets hulls burning.
SkillPilotStrafingRun
{
    TextureName                      Textures/Skills/IconA3.tga
    Base                             SkillBase
    Name                             SkillPilotStrafingRunName
    BaseName                         SkillPilotStrafingRunName
    Desc                             SkillPilotStrafingRunDesc
    PerLevel                         SkillPilotStrafingRunPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    DamageType                       Fire
    MinDamage                        8
    MaxDamage                        14
    FullDamageRange                  4
    MaxRange                         12
    MaxRangeDamageMult               0.5
    Power                            15
    ReuseTime                        6
    StatusEffect                     StatusEffectPlasmaBurn
    StatusEffectChance               0.3
    SkillType                        DirectDamage
    Animation                        fire
    BasePriority                     3
}

SkillPilotMissileVolleyPerLevel
{
    Base                             SkillBase
    ProjMinDamage                    1
    ProjMaxDamage                    2
    ProjDamageInflation              0.05
    Power                            2
}

// Three homing missiles at once.
SkillPilotMissileVolley
{
    TextureName                      Textures/Skills/IconA4.tga
    Base                             SkillBase
    Name                             SkillPilotMissileVolleyName
    BaseName                         SkillPilotMissileVolleyName
    Desc                             SkillPilotMissileVolleyDesc
    PerLevel                         SkillPilotMissileVolleyPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    Projectile                       ProjMissile
    ProjectileDamage                 1
    ProjDamageType                   Fire
    ProjMinDamage                    5
    ProjMaxDamage                    9
    ProjExtras                       2
    ProjAdditionalDir                -15
    ProjAdditionalDir                15
    Power                            25
    ReuseTime                        10
    MaxRange                         18
    SkillType                        DirectDamage
    Animation                        fire
    BasePriority                     4
    SaveForToughEnemies              1
}

SkillPilotMarksmanPerLevel
{
    Base                             SkillBase
    StatChangeAttack                 3
    StatMultMaxDamage                0.02
}

// Steadier aim: better attack and sharper hits.
SkillPilotMarksman
{
    TextureName                      Textures/Skills/IconA5.tga
    Base                             SkillBase
    Name                             SkillPilotMarksmanName
    BaseName                         SkillPilotMarksmanName
    Desc                             SkillPilotMarksmanDesc
    PerLevel                         SkillPilotMarksmanPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeAttack                 5
    StatMultMaxDamage                0.05
}

SkillPilotOverchargeShotPerLevel
{
    Base                             SkillBase
    MinDamage                        4
    MaxDamage                        6
    DamageInflation                  0.05
    ExplosionDamage                  3
    Power                            2
}

// Dumps the capacitors into one shot that bursts on impact.
SkillPilotOverchargeShot
{
    TextureName                      Textures/Skills/IconA6.tga
    Base                             SkillBase
    Name                             SkillPilotOverchargeShotName
    BaseName                         SkillPilotOverchargeShotName
    Desc                             SkillPilotOverchargeShotDesc
    PerLevel                         SkillPilotOverchargeShotPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    DamageType                       Lightning
    MinDamage                        18
    MaxDamage                        30
    MaxRange                         10
    Explosion                        1
    ExplosionDamage                  12
    ExplosionRange                   4
    ExplosionDamageType              Fire
    Power                            40
    ReuseTime                        20
    SkillType                        Finish
    MaxHealthPercent                 0
    Animation                        fire
    BasePriority                     5
    SaveForToughEnemies              1
}

// ---- Evasion ----

SkillPilotEvasiveRollPerLevel
{
    Base                             SkillBase
    BlinkMaxDist                     0.5
    ReuseTime                        -0.3
    ReduceAllHate                    2
}

// A snap roll that throws the ship a short way aside.
SkillPilotEvasiveRoll
{
    TextureName                      Textures/Skills/IconB1.tga
    Base                             SkillBase
    Name                             SkillPilotEvasiveRollName
    BaseName                         SkillPilotEvasiveRollName
    Desc                             SkillPilotEvasiveRollDesc
    PerLevel                         SkillPilotEvasiveRollPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Self                             1
    Blink                            1
    BlinkMinDist                     4
    BlinkMaxDist                     8
    Power                            8
    ReuseTime                        8
    SkillType                        Situational
    ReduceAllHate                    10
    TargetEffect                     Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillPilotAfterburnerPerLevel
{
    Base                             SkillBase
    Power                            1
}

// Burns hot for a few seconds: faster and harder to hit.
SkillPilotAfterburner
{
    TextureName                      Textures/Skills/IconB2.tga
    Base                             SkillBase
    Name                             SkillPilotAfterburnerName
    BaseName                         SkillPilotAfterburnerName
    Desc                             SkillPilotAfterburnerDesc
    PerLevel                         SkillPilotAfterburnerPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Self                             1
    StatusEffect                     StatusEffectAfterburner
    Power                            12
    ReuseTime                        20
    SkillType                        Buff
}

SkillPilotJinkPerLevel
{
    Base                             SkillBase
    StatChangeDodge                  1
    StatChangeEvade                  1
}

// Never flies straight: dodges and evades more often.
SkillPilotJink
{
    TextureName                      Textures/Skills/IconB3.tga
    Base                             SkillBase
    Name                             SkillPilotJinkName
    BaseName                         SkillPilotJinkName
    Desc                             SkillPilotJinkDesc
    PerLevel                         SkillPilotJinkPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeDodge                  3
    StatChangeEvade                  3
}

SkillPilotCounterFirePerLevel
{
    Base                             SkillBase
    MinDamage                        2
    MaxDamage                        3
    DamageInflation                  0.05
}

// Answers a dodged shot at once with a burst of its own.
SkillPilotCounterFire
{
    TextureName                      Textures/Skills/IconB4.tga
    Base                             SkillBase
    Name                             SkillPilotCounterFireName
    BaseName                         SkillPilotCounterFireName
    Desc                             SkillPilotCounterFireDesc
    PerLevel                         SkillPilotCounterFirePerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    RequiredEntityState-One          Dodge
    RequiredEntityState-One          Evade
    MinDamage                        6
    MaxDamage                        10
    MaxRange                         10
    Power                            5
    ReuseTime                        3
    SkillType                        Situational
    Animation                        fire
    BasePriority                     6
}

SkillPilotCloakPerLevel
{
    Base                             SkillBase
    ReuseTime                        -1
    Power                            1
}

// Bends the light around the hull until the next shot.
SkillPilotCloak
{
    TextureName                      Textures/Skills/IconB5.tga
    Base                             SkillBase
    Name                             SkillPilotCloakName
    BaseName                         SkillPilotCloakName
    Desc                             SkillPilotCloakDesc
    PerLevel                         SkillPilotCloakPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    StatusEffect                     StatusEffectCloak
    Power                            20
    ReuseTime                        30
    SkillType                        Stealth
    ClearEnemies                     1
    NoAttackers                      1
}

SkillPilotJumpOutPerLevel
{
    Base                             SkillBase
    ReuseTime                        -3
}

// An emergency jump to a random point of the system.
SkillPilotJumpOut
{
    TextureName                      Textures/Skills/IconB6.tga
    Base                             SkillBase
    Name                             SkillPilotJumpOutName
    BaseName                         SkillPilotJumpOutName
    Desc                             SkillPilotJumpOutDesc
    PerLevel                         SkillPilotJumpOutPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    Teleport                         1
    TeleportRandom                   1
    Power                            30
    ReuseTime                        60
    SkillType                        Situational
    MaxHealthPercent                 0.3
    StopAttacking                    1
    TotalTime                        1.5
    StandStillToCast                 1
    TargetEffect                     Models/Effects/teleport.mdl
    EffectTime                       1
}

// ---- Dogfighting ----

SkillPilotTargetLockPerLevel
{
    Base                             SkillBase
    Power                            1
    HateChange                       2
}

// Paints the target: every shot at it finds a weak spot.
SkillPilotTargetLock
{
    TextureName                      Textures/Skills/IconC1.tga
    Base                             SkillBase
    Name                             SkillPilotTargetLockName
    BaseName                         SkillPilotTargetLockName
    Desc                             SkillPilotTargetLockDesc
    PerLevel                         SkillPilotTargetLockPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    NeedsEnemy                       1
    StatusEffect                     StatusEffectTargetPainted
    MaxRange                         16
    Power                            10
    ReuseTime                        12
    SkillType                        Debuff
    HateChange                       10
}

SkillPilotAdrenalineRushPerLevel
{
    Base                             SkillBase
    PowerAdded                       5
    ReuseTime                        -1
}

// A deep breath and the blood is up.
SkillPilotAdrenalineRush
{
    TextureName                      Textures/Skills/IconC2.tga
    Base                             SkillBase
    Name                             SkillPilotAdrenalineRushName
    BaseName                         SkillPilotAdrenalineRushName
    Desc                             SkillPilotAdrenalineRushDesc
    PerLevel                         SkillPilotAdrenalineRushPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Self                             1
    PowerAdded                       20
    ReuseTime                        40
    SkillType                        Buff
    HaltsPowerDrop                   1
}

SkillPilotWingmanPerLevel
{
    Base                             SkillBase
    MonsterTimeLimit                 10
    MonsterMaxCount                  0.25
}

// Calls a cutter drone to fly on the wing for a minute.
SkillPilotWingman
{
    TextureName                      Textures/Skills/IconC3.tga
    Base                             SkillBase
    Name                             SkillPilotWingmanName
    BaseName                         SkillPilotWingmanName
    Desc                             SkillPilotWingmanDesc
    PerLevel                         SkillPilotWingmanPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    MonstersToSpawn                  1
    MonsterType                      MonsterDroneCutter
    MonsterAddAsFollower             1
    MarkAsPet                        1
    MonsterNoSave                    1
    MonsterTimeLimit                 60
    MonsterLevel                     1
    MonsterLevelPerUserLevel         1
    MonsterMaxCount                  1
    Power                            30
    ReuseTime                        90
    SkillType                        Simple
    AreaEffect                       Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillPilotDisablingShotPerLevel
{
    Base                             SkillBase
    ProjRadiusMinDamage              1
    ProjRadiusMaxDamage              2
    StatusEffectChance               0.03
}

// A shock round that may leave the target dead in space.
SkillPilotDisablingShot
{
    TextureName                      Textures/Skills/IconC4.tga
    Base                             SkillBase
    Name                             SkillPilotDisablingShotName
    BaseName                         SkillPilotDisablingShotName
    Desc                             SkillPilotDisablingShotDesc
    PerLevel                         SkillPilotDisablingShotPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    Projectile                       ProjShockRing
    ProjectileDamage                 1
    RadiusDamage                     1
    ProjDamageType                   Lightning
    ProjRadiusMinDamage              4
    ProjRadiusMaxDamage              8
    ProjRadius                       3
    StatusEffect                     StatusEffectEmpStun
    StatusEffectChance               0.4
    MaxRange                         12
    Power                            20
    ReuseTime                        15
    SkillType                        Debuff
    Animation                        fire
}

SkillPilotKillerInstinctPerLevel
{
    Base                             SkillBase
    DynamicStatChangeCriticalHit     0.01
    PowerGainOnKill                  1
}

// Knows where it hurts: more critical hits.
SkillPilotKillerInstinct
{
    TextureName                      Textures/Skills/IconC5.tga
    Base                             SkillBase
    Name                             SkillPilotKillerInstinctName
    BaseName                         SkillPilotKillerInstinctName
    Desc                             SkillPilotKillerInstinctDesc
    PerLevel                         SkillPilotKillerInstinctPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    DynamicStatChangeCriticalHit     0.02
    PowerGainOnKill                  5
}

// ---- Reactor ----

// A welding arc turned on the enemy hull.
SkillEngineerArcWelder
{
    TextureName                      Textures/Skills/IconD1.tga
    Base                             SkillBase
    Name                             SkillEngineerArcWelderName
    BaseName                         SkillEngineerArcWelderName
    Desc                             SkillEngineerArcWelderDesc
    BasicSkill                       1
    Attack                           1
    BasicAttack                      1
    CanMiss                          1
    NeedsEnemy                       1
    CanAutoAttack                    1
    ReuseTimeBasedOnAttackTime       1
    ReuseTime                        1
    SkillType                        DirectDamage
    DamageType                       Lightning
    MinDamage                        3
    MaxDamage                        5
    MaxRange                         6
    Animation                        fire
    BasePriority                     1
}

SkillEngineerPowerSurgePerLevel
{
    Base                             SkillBase
    ReuseTime                        -2
}

// Opens the reactor throttle for a while.
SkillEngineerPowerSurge
{
    TextureName                      Textures/Skills/IconD2.tga
    Base                             SkillBase
    Name                             SkillEngineerPowerSurgeName
    BaseName                         SkillEngineerPowerSurgeName
    Desc                             SkillEngineerPowerSurgeDesc
    PerLevel                         SkillEngineerPowerSurgePerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Self                             1
    StatusEffect                     StatusEffectReactorBoost
    ReuseTime                        45
    SkillType                        Buff
}

SkillEngineerShieldHarmonicsPerLevel
{
    Base                             SkillBase
    StatChangeMaxShields             10
    StatMultMaxShields               0.02
}

// Tuned emitters: stronger shields.
SkillEngineerShieldHarmonics
{
    TextureName                      Textures/Skills/IconD3.tga
    Base                             SkillBase
    Name                             SkillEngineerShieldHarmonicsName
    BaseName                         SkillEngineerShieldHarmonicsName
    Desc                             SkillEngineerShieldHarmonicsDesc
    PerLevel                         SkillEngineerShieldHarmonicsPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeMaxShields             20
    StatMultMaxShields               0.05
}

SkillEngineerEmpBurstPerLevel
{
    Base                             SkillBase
    MinDamage                        2
    MaxDamage                        3
    DamageInflation                  0.04
    StatusEffectChance               0.02
}

// A pulse that scrambles every enemy close by.
SkillEngineerEmpBurst
{
    TextureName                      Textures/Skills/IconD4.tga
    Base                             SkillBase
    Name                             SkillEngineerEmpBurstName
    BaseName                         SkillEngineerEmpBurstName
    Desc                             SkillEngineerEmpBurstDesc
    PerLevel                         SkillEngineerEmpBurstPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    AllEnemies                       1
    DamageType                       Lightning
    MinDamage                        6
    MaxDamage                        10
    MaxRange                         8
    StatusEffect                     StatusEffectEmpStun
    StatusEffectChance               0.25
    Power                            25
    ReuseTime                        18
    SkillType                        DirectDamage
    Spell                            1
}

SkillEngineerPlasmaVentPerLevel
{
    Base                             SkillBase
    ProjRadiusMinDamage              2
    ProjRadiusMaxDamage              3
    ProjRadiusDamageInflation        0.05
}

// Vents plasma in a ring that burns all around.
SkillEngineerPlasmaVent
{
    TextureName                      Textures/Skills/IconD5.tga
    Base                             SkillBase
    Name                             SkillEngineerPlasmaVentName
    BaseName                         SkillEngineerPlasmaVentName
    Desc                             SkillEngineerPlasmaVentDesc
    PerLevel                         SkillEngineerPlasmaVentPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Attack                           1
    Projectile                       ProjPlasmaRing
    RadiusDamage                     1
    ProjDamageType                   Fire
    ProjRadiusMinDamage              8
    ProjRadiusMaxDamage              14
    ProjRadius                       6
    Self                             1
    StatusEffect                     StatusEffectPlasmaBurn
    StatusEffectChance               0.5
    Power                            30
    ReuseTime                        20
    SkillType                        DirectDamage
}

SkillEngineerReactorMasteryPerLevel
{
    Base                             SkillBase
    StatChangeMaxPower               10
    DynamicStatChangePowerRegen      0.05
}

// Knows the reactor like no one: more power in reserve.
SkillEngineerReactorMastery
{
    TextureName                      Textures/Skills/IconD6.tga
    Base                             SkillBase
    Name                             SkillEngineerReactorMasteryName
    BaseName                         SkillEngineerReactorMasteryName
    Desc                             SkillEngineerReactorMasteryDesc
    PerLevel                         SkillEngineerReactorMasteryPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeMaxPower               20
    DynamicStatChangePowerRegen      0.1
}

// ---- Repair ----

SkillEngineerPatchHullPerLevel
{
    Base                             SkillBase
    Heal                             8
    Power                            1
}

// Quick welds over the worst holes.
SkillEngineerPatchHull
{
    TextureName                      Textures/Skills/IconE1.tga
    Base                             SkillBase
    Name                             SkillEngineerPatchHullName
    BaseName                         SkillEngineerPatchHullName
    Desc                             SkillEngineerPatchHullDesc
    PerLevel                         SkillEngineerPatchHullPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Self                             1
    Heal                             20
    Power                            15
    ReuseTime                        10
    SkillType                        Heal
    MaxHealthPercent                 0.9
    TotalTime                        1
}

SkillEngineerRepairBeamPerLevel
{
    Base                             SkillBase
    Heal                             6
    Power                            1
}

// A beam of repair nanites at a friendly ship.
SkillEngineerRepairBeam
{
    TextureName                      Textures/Skills/IconE2.tga
    Base                             SkillBase
    Name                             SkillEngineerRepairBeamName
    BaseName                         SkillEngineerRepairBeamName
    Desc                             SkillEngineerRepairBeamDesc
    PerLevel                         SkillEngineerRepairBeamPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    NeedsFriend                      1
    Self                             1
    Heal                             15
    HealPercent                      0.05
    MaxRange                         12
    Power                            20
    ReuseTime                        8
    SkillType                        Heal
}

SkillEngineerNaniteCloudPerLevel
{
    Base                             SkillBase
    Power                            2
}

// A cloud of nanites that mends every friendly hull nearby.
SkillEngineerNaniteCloud
{
    TextureName                      Textures/Skills/IconE3.tga
    Base                             SkillBase
    Name                             SkillEngineerNaniteCloudName
    BaseName                         SkillEngineerNaniteCloudName
    Desc                             SkillEngineerNaniteCloudDesc
    PerLevel                         SkillEngineerNaniteCloudPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    Self                             1
    MaxSkillLevel                    10
    AllAllies                        1
    MaxRange                         10
    StatusEffect                     StatusEffectNaniteRepair
    Power                            30
    ReuseTime                        30
    SkillType                        Heal
}

SkillEngineerHardenedPlatingPerLevel
{
    Base                             SkillBase
    StatChangeArmor                  5
    StatChangeMaxArmorPlating        8
}

// Layered plates: more armour.
SkillEngineerHardenedPlating
{
    TextureName                      Textures/Skills/IconE4.tga
    Base                             SkillBase
    Name                             SkillEngineerHardenedPlatingName
    BaseName                         SkillEngineerHardenedPlatingName
    Desc                             SkillEngineerHardenedPlatingDesc
    PerLevel                         SkillEngineerHardenedPlatingPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeArmor                  10
    StatChangeMaxArmorPlating        15
}

SkillEngineerEmergencyShieldPerLevel
{
    Base                             SkillBase
    ReuseTime                        -2
}

// A last shield that soaks up the next hits.
SkillEngineerEmergencyShield
{
    TextureName                      Textures/Skills/IconE5.tga
    Base                             SkillBase
    Name                             SkillEngineerEmergencyShieldName
    BaseName                         SkillEngineerEmergencyShieldName
    Desc                             SkillEngineerEmergencyShieldDesc
    PerLevel                         SkillEngineerEmergencyShieldPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    StatusEffect                     StatusEffectDeflectorShield
    MaxHealthPercent                 0.5
    Power                            25
    ReuseTime                        40
    SkillType                        Buff
}

SkillEngineerFieldRepairsPerLevel
{
    Base                             SkillBase
    ReuseTime                        -6
}

// Sets the whole fit right again, system by system.
SkillEngineerFieldRepairs
{
    TextureName                      Textures/Skills/IconE6.tga
    Base                             SkillBase
    Name                             SkillEngineerFieldRepairsName
    BaseName                         SkillEngineerFieldRepairsName
    Desc                             SkillEngineerFieldRepairsDesc
    PerLevel                         SkillEngineerFieldRepairsPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    RepairAll                        1
    Power                            40
    ReuseTime                        120
    TotalTime                        3
    StandStillToCast                 1
    SkillType                        Simple
    LowPriority                      1
}

// ---- Drones ----

SkillEngineerDeployDronePerLevel
{
    Base                             SkillBase
    MonsterMaxCount                  0.34
}

// Launches a welder drone that fights at her side.
SkillEngineerDeployDrone
{
    TextureName                      Textures/Skills/IconF1.tga
    Base                             SkillBase
    Name                             SkillEngineerDeployDroneName
    BaseName                         SkillEngineerDeployDroneName
    Desc                             SkillEngineerDeployDroneDesc
    PerLevel                         SkillEngineerDeployDronePerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    AlwaysWorks                      1
    MaxSkillLevel                    10
    MonstersToSpawn                  1
    MonsterType                      MonsterDroneWelder
    MonsterAddAsFollower             1
    MarkAsPet                        1
    MonsterLevel                     1
    MonsterLevelPerUserLevel         1
    MonsterMaxCount                  1
    Power                            25
    ReuseTime                        30
    SkillType                        Simple
    AreaEffect                       Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillEngineerDroneSwarmPerLevel
{
    Base                             SkillBase
    MonsterTimeLimit                 5
}

// Lets loose a handful of scrap drones for a short while.
SkillEngineerDroneSwarm
{
    TextureName                      Textures/Skills/IconF2.tga
    Base                             SkillBase
    Name                             SkillEngineerDroneSwarmName
    BaseName                         SkillEngineerDroneSwarmName
    Desc                             SkillEngineerDroneSwarmDesc
    PerLevel                         SkillEngineerDroneSwarmPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    AlwaysWorks                      1
    MaxSkillLevel                    10
    MinMonstersToSpawn               2
    MaxMonstersToSpawn               3
    MonsterArchetype                 ArchetypeScrapDrone
    MinMonsterRarity                 Normal
    MaxMonsterRarity                 Common
    MonsterAddAsFollower             1
    MarkAsPet                        1
    MonsterNoSave                    1
    MonsterTimeLimit                 30
    MonsterLevel                     1
    MonsterLevelPerUserLevel         1
    MonsterMaxCount                  3
    Power                            35
    ReuseTime                        60
    SkillType                        Simple
}

SkillEngineerTurretPerLevel
{
    Base                             SkillBase
    MonsterTimeLimit                 5
}

// Anchors a light turret where she points.
SkillEngineerTurret
{
    TextureName                      Textures/Skills/IconF3.tga
    Base                             SkillBase
    Name                             SkillEngineerTurretName
    BaseName                         SkillEngineerTurretName
    Desc                             SkillEngineerTurretDesc
    PerLevel                         SkillEngineerTurretPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    MonstersToSpawn                  1
    MonsterType                      MonsterTurretLight
    MonsterSpawnAtMouse              1
    UseMousePosition                 1
    MonsterAddAsFollower             1
    MonsterNoSave                    1
    MonsterTimeLimit                 45
    MonsterLevel                     1
    MonsterLevelPerUserLevel         1
    MonsterMaxCount                  1
    MaxRange                         12
    Power                            30
    ReuseTime                        45
    SkillType                        Simple
    AreaEffect                       Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillEngineerDroneUplinkPerLevel
{
    Base                             SkillBase
    Power                            1
}

// Feeds her targeting data to every drone she has out.
SkillEngineerDroneUplink
{
    TextureName                      Textures/Skills/IconF4.tga
    Base                             SkillBase
    Name                             SkillEngineerDroneUplinkName
    BaseName                         SkillEngineerDroneUplinkName
    Desc                             SkillEngineerDroneUplinkDesc
    PerLevel                         SkillEngineerDroneUplinkPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    AllPets                          1
    StatusEffect                     StatusEffectRallyingCall
    Power                            15
    ReuseTime                        30
    SkillType                        Buff
}

SkillEngineerSalvagePerLevel
{
    Base                             SkillBase
    Heal                             10
}

// Strips a wreck for parts and patches the hull with them.
SkillEngineerSalvage
{
    TextureName                      Textures/Skills/IconF5.tga
    Base                             SkillBase
    Name                             SkillEngineerSalvageName
    BaseName                         SkillEngineerSalvageName
    Desc                             SkillEngineerSalvageDesc
    PerLevel                         SkillEngineerSalvagePerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    NeedsDeadBody                    1
    DestroysBody                     1
    Heal                             25
    MaxRange                         4
    TotalTime                        2
    StandStillToCast                 1
    ReuseTime                        5
    SkillType                        Heal
}

SkillEngineerRecallPerLevel
{
    Base                             SkillBase
    ReuseTime                        -8
}

// Jumps the ship back to the home gate.
SkillEngineerRecall
{
    TextureName                      Textures/Skills/IconF6.tga
    Base                             SkillBase
    Name                             SkillEngineerRecallName
    BaseName                         SkillEngineerRecallName
    Desc                             SkillEngineerRecallDesc
    PerLevel                         SkillEngineerRecallPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    Teleport                         1
    Power                            20
    ReuseTime                        120
    TotalTime                        4
    StandStillToCast                 1
    Interrupt                        1
    SkillType                        Simple
    LowPriority                      1
    TargetEffect                     Models/Effects/teleport.mdl
    EffectTime                       1
}

// ---- Diplomacy ----

// Toxin-tipped needles from the courier gun.
SkillEnvoyNeedleGun
{
    TextureName                      Textures/Skills/IconG1.tga
    Base                             SkillBase
    Name                             SkillEnvoyNeedleGunName
    BaseName                         SkillEnvoyNeedleGunName
    Desc                             SkillEnvoyNeedleGunDesc
    BasicSkill                       1
    Attack                           1
    BasicAttack                      1
    CanMiss                          1
    NeedsEnemy                       1
    CanAutoAttack                    1
    ReuseTimeBasedOnAttackTime       1
    ReuseTime                        1
    SkillType                        DirectDamage
    DamageType                       Poison
    MinDamage                        2
    MaxDamage                        4
    MaxRange                         10
    Animation                        fire
    BasePriority                     1
}

SkillEnvoyParleyPerLevel
{
    Base                             SkillBase
    SuccessChance                    0.04
    ReduceAllHate                    5
}

// Hails the enemy and talks it out of the fight, for now.
SkillEnvoyParley
{
    TextureName                      Textures/Skills/IconG2.tga
    Base                             SkillBase
    Name                             SkillEnvoyParleyName
    BaseName                         SkillEnvoyParleyName
    Desc                             SkillEnvoyParleyDesc
    PerLevel                         SkillEnvoyParleyPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    NeedsEnemy                       1
    StopAttacking                    1
    ReduceAllHate                    50
    MoraleChange                     -10
    MaxRange                         16
    Power                            20
    ReuseTime                        30
    SuccessChance                    0.5
    SkillType                        Debuff
    MaxUserRarity                    Rare
}

SkillEnvoyIntimidatePerLevel
{
    Base                             SkillBase
    Power                            1
}

// A broadcast that rattles every enemy crew around.
SkillEnvoyIntimidate
{
    TextureName                      Textures/Skills/IconG3.tga
    Base                             SkillBase
    Name                             SkillEnvoyIntimidateName
    BaseName                         SkillEnvoyIntimidateName
    Desc                             SkillEnvoyIntimidateDesc
    PerLevel                         SkillEnvoyIntimidatePerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    AllEnemies                       1
    MaxRange                         12
    StatusEffect                     StatusEffectWeakenedResolve
    MoraleChange                     -5
    Power                            15
    ReuseTime                        20
    SkillType                        Debuff
}

SkillEnvoySilverTonguePerLevel
{
    Base                             SkillBase
    StatChangeExtraMoney             3
}

// Better prices and fatter purses.
SkillEnvoySilverTongue
{
    TextureName                      Textures/Skills/IconG4.tga
    Base                             SkillBase
    Name                             SkillEnvoySilverTongueName
    BaseName                         SkillEnvoySilverTongueName
    Desc                             SkillEnvoySilverTongueDesc
    PerLevel                         SkillEnvoySilverTonguePerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeExtraMoney             5
}

SkillEnvoyFalseFlagPerLevel
{
    Base                             SkillBase
    ReuseTime                        -2
}

// Flies another covenant's colours until the first shot.
SkillEnvoyFalseFlag
{
    TextureName                      Textures/Skills/IconG5.tga
    Base                             SkillBase
    Name                             SkillEnvoyFalseFlagName
    BaseName                         SkillEnvoyFalseFlagName
    Desc                             SkillEnvoyFalseFlagDesc
    PerLevel                         SkillEnvoyFalseFlagPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    Hide                             1
    StatusEffect                     StatusEffectCloak
    Power                            25
    ReuseTime                        45
    SkillType                        Stealth
    ClearEnemies                     1
}

SkillEnvoyDisinformationPerLevel
{
    Base                             SkillBase
    HateChange                       8
}

// Feeds the enemy false reports: it turns on the wrong ship.
SkillEnvoyDisinformation
{
    TextureName                      Textures/Skills/IconG6.tga
    Base                             SkillBase
    Name                             SkillEnvoyDisinformationName
    BaseName                         SkillEnvoyDisinformationName
    Desc                             SkillEnvoyDisinformationDesc
    PerLevel                         SkillEnvoyDisinformationPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    NeedsEnemy                       1
    RandomHateVictim                 1
    HateChange                       40
    MaxRange                         16
    Power                            30
    ReuseTime                        40
    SkillType                        Debuff
}

// ---- Boarding ----

SkillEnvoyGrapplePerLevel
{
    Base                             SkillBase
    MinDamage                        1
    MaxDamage                        2
}

// A magnetic grapple that drags on the enemy's engines.
SkillEnvoyGrapple
{
    TextureName                      Textures/Skills/IconH1.tga
    Base                             SkillBase
    Name                             SkillEnvoyGrappleName
    BaseName                         SkillEnvoyGrappleName
    Desc                             SkillEnvoyGrappleDesc
    PerLevel                         SkillEnvoyGrapplePerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    MinDamage                        3
    MaxDamage                        6
    MaxRange                         8
    StatusEffect                     StatusEffectEngineDisruption
    Power                            10
    ReuseTime                        10
    SkillType                        Debuff
    Animation                        fire
}

SkillEnvoyBreachingChargePerLevel
{
    Base                             SkillBase
    MinDamage                        2
    MaxDamage                        3
}

// Her marines slap a charge on the hull and blow it open: the breach
// keeps venting after the blast.
SkillEnvoyBreachingCharge
{
    TextureName                      Textures/Skills/IconH2.tga
    Base                             SkillBase
    Name                             SkillEnvoyBreachingChargeName
    BaseName                         SkillEnvoyBreachingChargeName
    Desc                             SkillEnvoyBreachingChargeDesc
    PerLevel                         SkillEnvoyBreachingChargePerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    MaxSkillLevel                    10
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    MinDamage                        8
    MaxDamage                        14
    MaxRange                         5
    StatusEffect                     StatusEffectHullBreach
    Power                            25
    ReuseTime                        20
    SkillType                        Dot
    Animation                        fire
}

SkillEnvoyMercenariesPerLevel
{
    Base                             SkillBase
    MonsterTimeLimit                 10
}

// Hires a cutlass crew for the length of a fight.
SkillEnvoyMercenaries
{
    TextureName                      Textures/Skills/IconH3.tga
    Base                             SkillBase
    Name                             SkillEnvoyMercenariesName
    BaseName                         SkillEnvoyMercenariesName
    Desc                             SkillEnvoyMercenariesDesc
    PerLevel                         SkillEnvoyMercenariesPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    MonstersToSpawn                  1
    MonsterType                      MonsterPirateCutlass
    MonsterAddAsFollower             1
    MonsterNoSave                    1
    MonsterTimeLimit                 60
    MonsterLevel                     1
    MonsterLevelPerUserLevel         1
    MonsterMaxCount                  1
    Power                            35
    ReuseTime                        90
    SkillType                        Simple
    AreaEffect                       Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillEnvoyShortJumpPerLevel
{
    Base                             SkillBase
    BlinkMaxDist                     0.5
    ReuseTime                        -0.5
}

// A micro-jump to the enemy's blind side.
SkillEnvoyShortJump
{
    TextureName                      Textures/Skills/IconH4.tga
    Base                             SkillBase
    Name                             SkillEnvoyShortJumpName
    BaseName                         SkillEnvoyShortJumpName
    Desc                             SkillEnvoyShortJumpDesc
    PerLevel                         SkillEnvoyShortJumpPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Self                             1
    Blink                            1
    BlinkMinDist                     5
    BlinkMaxDist                     10
    Power                            15
    ReuseTime                        15
    SkillType                        Situational
    TargetEffect                     Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillEnvoyPlunderPerLevel
{
    Base                             SkillBase
    Steal                            25
}

// Empties the enemy's strongbox while her marines keep it busy.
SkillEnvoyPlunder
{
    TextureName                      Textures/Skills/IconH5.tga
    Base                             SkillBase
    Name                             SkillEnvoyPlunderName
    BaseName                         SkillEnvoyPlunderName
    Desc                             SkillEnvoyPlunderDesc
    PerLevel                         SkillEnvoyPlunderPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    NeedsEnemy                       1
    Steal                            50
    MaxRange                         5
    Power                            20
    ReuseTime                        30
    SkillType                        Simple
}

SkillEnvoyBoardingDrillPerLevel
{
    Base                             SkillBase
    StatChangeAttack                 2
    StatChangeMaxDamage              1
}

// Marines that drill every day: they hit harder.
SkillEnvoyBoardingDrill
{
    TextureName                      Textures/Skills/IconH6.tga
    Base                             SkillBase
    Name                             SkillEnvoyBoardingDrillName
    BaseName                         SkillEnvoyBoardingDrillName
    Desc                             SkillEnvoyBoardingDrillDesc
    PerLevel                         SkillEnvoyBoardingDrillPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeAttack                 4
    StatChangeMinDamage              1
    StatChangeMaxDamage              2
}

// ---- Command ----

SkillEnvoyRallyPerLevel
{
    Base                             SkillBase
    Power                            1
    MoraleChange                     2
}

// A call to every friendly ship nearby: fight on.
SkillEnvoyRally
{
    TextureName                      Textures/Skills/IconI1.tga
    Base                             SkillBase
    Name                             SkillEnvoyRallyName
    BaseName                         SkillEnvoyRallyName
    Desc                             SkillEnvoyRallyDesc
    PerLevel                         SkillEnvoyRallyPerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    Self                             1
    MaxSkillLevel                    10
    AllAllies                        1
    MaxRange                         14
    StatusEffect                     StatusEffectRallyingCall
    MoraleChange                     10
    MoraleEveryone                   1
    Power                            20
    ReuseTime                        30
    SkillType                        Buff
}

SkillEnvoyInspirePerLevel
{
    Base                             SkillBase
    Heal                             5
}

// Crews that believe in her mend their ships faster.
SkillEnvoyInspire
{
    TextureName                      Textures/Skills/IconI2.tga
    Base                             SkillBase
    Name                             SkillEnvoyInspireName
    BaseName                         SkillEnvoyInspireName
    Desc                             SkillEnvoyInspireDesc
    PerLevel                         SkillEnvoyInspirePerLevel
    BaseCost                         1
    CostIncreasePerLevel             1
    MinCharLevel                     1
    Self                             1
    MaxSkillLevel                    10
    AllAllies                        1
    MaxRange                         14
    HealPercent                      0.1
    Power                            25
    ReuseTime                        25
    SkillType                        Heal
}

SkillEnvoyLeadershipPerLevel
{
    Base                             SkillBase
    StatChangeCaptain                1
}

// A born captain: more crew will serve under her.
SkillEnvoyLeadership
{
    TextureName                      Textures/Skills/IconI3.tga
    Base                             SkillBase
    Name                             SkillEnvoyLeadershipName
    BaseName                         SkillEnvoyLeadershipName
    Desc                             SkillEnvoyLeadershipDesc
    PerLevel                         SkillEnvoyLeadershipPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    MaxSkillLevel                    10
    Passive                          1
    ApplyStatsOnIncrease             1
    SkillType                        Simple
    StatChangeCaptain                1
}

SkillEnvoyCallReinforcementsPerLevel
{
    Base                             SkillBase
    MonsterTimeLimit                 10
}

// Friendly traders answer her call.
SkillEnvoyCallReinforcements
{
    TextureName                      Textures/Skills/IconI4.tga
    Base                             SkillBase
    Name                             SkillEnvoyCallReinforcementsName
    BaseName                         SkillEnvoyCallReinforcementsName
    Desc                             SkillEnvoyCallReinforcementsDesc
    PerLevel                         SkillEnvoyCallReinforcementsPerLevel
    BaseCost                         2
    CostIncreasePerLevel             1
    MinCharLevel                     6
    AlwaysWorks                      1
    MaxSkillLevel                    10
    MinMonstersToSpawn               1
    MaxMonstersToSpawn               2
    MonsterType                      MonsterFreeTrader
    MonsterAddAsFollower             1
    MonsterNoSave                    1
    MonsterTimeLimit                 60
    MonsterLevel                     1
    MonsterLevelPerUserLevel         1
    MonsterMaxCount                  2
    Power                            40
    ReuseTime                        120
    SkillType                        Simple
    AreaEffect                       Models/Effects/teleport.mdl
    EffectTime                       1
}

SkillEnvoyCommandAuraPerLevel
{
    Base                             SkillBase
    ReuseTime                        -3
}

// Her presence steadies every friendly ship near her.
SkillEnvoyCommandAura
{
    TextureName                      Textures/Skills/IconI5.tga
    Base                             SkillBase
    Name                             SkillEnvoyCommandAuraName
    BaseName                         SkillEnvoyCommandAuraName
    Desc                             SkillEnvoyCommandAuraDesc
    PerLevel                         SkillEnvoyCommandAuraPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    StatusEffect                     StatusEffectAuraCommand
    Power                            30
    ReuseTime                        60
    SkillType                        Buff
}

SkillEnvoyTacticalRetreatPerLevel
{
    Base                             SkillBase
    ReuseTime                        -5
}

// Orders the fleet out: a jump to somewhere safer.
SkillEnvoyTacticalRetreat
{
    TextureName                      Textures/Skills/IconI6.tga
    Base                             SkillBase
    Name                             SkillEnvoyTacticalRetreatName
    BaseName                         SkillEnvoyTacticalRetreatName
    Desc                             SkillEnvoyTacticalRetreatDesc
    PerLevel                         SkillEnvoyTacticalRetreatPerLevel
    BaseCost                         3
    CostIncreasePerLevel             1
    MinCharLevel                     12
    MaxSkillLevel                    10
    Self                             1
    Teleport                         1
    TeleportRandom                   1
    StopAttacking                    1
    Power                            30
    ReuseTime                        90
    MaxHealthPercent                 0.3
    SkillType                        Situational
    TotalTime                        1
    TargetEffect                     Models/Effects/teleport.mdl
    EffectTime                       1
}

// ---- Creatures ----

// What the computer-run creatures use. A creature's skill level is its
// monster level, so these grow by level only in damage and repair; their
// power cost stays flat, within the fifty points a creature carries. Some
// are the captains' own skills (their Base), cut to that.

SkillCreatureLightAttackPerLevel
{
    Base                             SkillBase
    MinDamage                        1
    MaxDamage                        1
}

SkillCreatureHeavyAttackPerLevel
{
    Base                             SkillBase
    MinDamage                        1
    MaxDamage                        2
}

SkillCreatureShotPerLevel
{
    Base                             SkillBase
    ProjMinDamage                    1
    ProjMaxDamage                    2
}

SkillCreatureRepairPerLevel
{
    Base                             SkillBase
    Heal                             4
}

// Adds nothing by level: for a skill whose effect is the same at every level.
SkillCreatureFlatPerLevel
{
    Base                             SkillBase
}

// A moth's sting: a cloud of spores that eats into the hull.
SkillCreatureMothSting
{
    Base                             SkillBase
    Name                             SkillCreatureMothStingName
    BaseName                         SkillCreatureMothStingName
    Desc                             SkillCreatureMothStingDesc
    PerLevel                         SkillCreatureLightAttackPerLevel
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    DamageType                       Poison
    MinDamage                        2
    MaxDamage                        4
    MaxRange                         3
    Power                            5
    ReuseTime                        6
    SkillType                        DirectDamage
    BasePriority                     1
}

// A scrap drone's cutting arc, at knife range.
SkillCreatureCutterArc
{
    Base                             SkillBase
    Name                             SkillCreatureCutterArcName
    BaseName                         SkillCreatureCutterArcName
    Desc                             SkillCreatureCutterArcDesc
    PerLevel                         SkillCreatureLightAttackPerLevel
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    DamageType                       Lightning
    MinDamage                        3
    MaxDamage                        6
    MaxRange                         4
    Power                            5
    ReuseTime                        6
    SkillType                        DirectDamage
    BasePriority                     1
}

// A drone welds its own plating shut when it is badly cut.
SkillCreatureDroneWeld
{
    Base                             SkillEngineerPatchHull
    PerLevel                         SkillCreatureRepairPerLevel
    MinCharLevel                     0
    Power                            10
    BasePriority                     1.2
}

// The raiders' bolt gun.
SkillCreatureRaiderBolt
{
    Base                             SkillPilotPiercingShot
    PerLevel                         SkillCreatureShotPerLevel
    MinCharLevel                     0
    Power                            8
}

// Raiders burn a charge to close in or to break away.
SkillCreatureRaiderAfterburner
{
    Base                             SkillPilotAfterburner
    PerLevel                         SkillCreatureFlatPerLevel
    MinCharLevel                     0
    StatusEffect                     StatusEffectAfterburnerCharge
    Power                            10
    ReuseTime                        25
    BasePriority                     0.5
}

// A leech lashes out with a crystal spine.
SkillCreatureLeechLash
{
    Base                             SkillBase
    Name                             SkillCreatureLeechLashName
    BaseName                         SkillCreatureLeechLashName
    Desc                             SkillCreatureLeechLashDesc
    PerLevel                         SkillCreatureHeavyAttackPerLevel
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    DamageType                       Magic
    MinDamage                        4
    MaxDamage                        7
    MaxRange                         6
    Power                            5
    ReuseTime                        7
    SkillType                        DirectDamage
    BasePriority                     1
}

// A sentinel's discharge lance, at gun range.
SkillCreatureSentinelLance
{
    Base                             SkillBase
    Name                             SkillCreatureSentinelLanceName
    BaseName                         SkillCreatureSentinelLanceName
    Desc                             SkillCreatureSentinelLanceDesc
    PerLevel                         SkillCreatureLightAttackPerLevel
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    DamageType                       Lightning
    MinDamage                        4
    MaxDamage                        8
    MaxRange                         12
    Power                            8
    ReuseTime                        5
    SkillType                        DirectDamage
    BasePriority                     2
}

// Sentinels mend each other's plating.
SkillCreatureSentinelRepair
{
    Base                             SkillEngineerRepairBeam
    PerLevel                         SkillCreatureRepairPerLevel
    MinCharLevel                     0
    Power                            10
    BasePriority                     1.2
}

// A capital ship's missile broadside, kept for worthy prey.
SkillCreatureCorsairBroadside
{
    Base                             SkillPilotMissileVolley
    PerLevel                         SkillCreatureShotPerLevel
    MinCharLevel                     0
    Power                            15
}

// A leviathan's jaws.
SkillCreatureLeviathanCrush
{
    Base                             SkillBase
    Name                             SkillCreatureLeviathanCrushName
    BaseName                         SkillCreatureLeviathanCrushName
    Desc                             SkillCreatureLeviathanCrushDesc
    PerLevel                         SkillCreatureHeavyAttackPerLevel
    Attack                           1
    NeedsEnemy                       1
    CanMiss                          1
    MinDamage                        10
    MaxDamage                        18
    MaxRange                         6
    Power                            10
    ReuseTime                        8
    SkillType                        DirectDamage
    BasePriority                     2
}

// A turret lobs a shell at whatever keeps its distance.
SkillCreatureTurretShell
{
    Base                             SkillBase
    Name                             SkillCreatureTurretShellName
    BaseName                         SkillCreatureTurretShellName
    Desc                             SkillCreatureTurretShellDesc
    PerLevel                         SkillCreatureShotPerLevel
    Attack                           1
    NeedsEnemy                       1
    Projectile                       ProjShell
    ProjectileDamage                 1
    ProjDamageType                   Fire
    ProjMinDamage                    6
    ProjMaxDamage                    10
    MaxRange                         16
    Power                            8
    ReuseTime                        6
    SkillType                        DirectDamage
    BasePriority                     1
}

// ---- Crew ----

// Not in any tree: the on-use skill of the race crews. Its level is the
// crew's own, fixed when the party goes across.
SkillCrewBoardingParty
{
    Base                             SkillBase
    Name                             SkillCrewBoardingPartyName
    BaseName                         SkillCrewBoardingPartyName
    Desc                             SkillCrewBoardingPartyDesc
    MaxSkillLevel                    50
    NeedsEnemy                       1
    BoardEnemy                       1
    MaxRange                         5
    ReuseTime                        20
    SkillType                        Finish
}
