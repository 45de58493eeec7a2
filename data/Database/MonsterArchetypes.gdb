// Monster archetypes: the shared definition of each kind of creature.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Every archetype derives from ArchetypeBase, which says what an ordinary
// hostile ship may do; an archetype lists only what differs.

// What every hostile ship starts from.
ArchetypeBase
{
    Type                             MonsterArchetype
    BaseOnly                         1
    Class                            ClassMonster
    LightType                        Normal
    LootRarity                       Normal
    CanMove                          1
    CanTurn                          1
    CanFly                           1
    CanBeAttacked                    1
    CanPlayerAttack                  1
    CanBeSelected                    1
    CanBeHurt                        1
    CanBeCriticallyHit               1
    CanGetDeepWounds                 1
    CanBeStunned                     1
    CanLifeBeStolen                  1
    CanBeSpawned                     1
    CanBeGuard                       1
    CanBeQuestGoal                   1
    CanBePurged                      1
    StartActive                      1
    // A fight with any hostile ship brings up the battle music.
    Music                            MusicBattle
    BaseAggressionRange              40
    BaseHidingAggressionRange        20
    BaseSpeed                        10
    MinSprintSpeed                   12
    MaxSprintSpeed                   16
    IdleDistance                     25
    AttackTime                       1.5
    AttackTimeSpread                 0.2
    SensesTime                       1
    HearingTime                      1
    KnowledgeTime                    2
    HealingHateMult                  1
    XpMult                           1
    ArmorMult                        1
    DefenseMult                      1
    AttackMult                       1
    HealthMult                       1
    ECMMult                          1
    ECCMMult                         1
    AccelerationMult                 1
    TurnSpeedMult                    1
    HealthToShieldsMult              0.3
    HealthToArmorPlatingMult         0.2
    Alpha                            1
    Scale                            1
    Radius                           2
    Solid                            1
    SelectRadius                     2.5
    InitChance                       1
    SpawnChance                      1
    StartingMoneyMult                1
    MaxLookAtDistance                30
    EnemyStealthedAggressionMultiplier 0.5
    EnemyStealthedAggressionChance   0.5
    DeathFadeTime                    2
    RemoveFadeTime                   1
    HitDurabilityMult                1
    UpgradeChanceMult                1
    GuardValueMult                   1
    MoraleBase                       50
    MoraleMin                        -100
    MoraleMax                        100
    MoraleChangePerSec               0.5
    MoraleChangeWhenHurt             -2
    MoraleChangeWhenHurtNoEnemy      -5
    MoraleChangeOnHit                1
    MoraleChangeOnSteal              2
    MoraleChangeOnNearbyLightningStrike -4
    PainNoiseRange                   30
    ScoreForKill                     5
    ChaseTime                        15
    SprintChance                     0.25
    MoraleChangeWhenDamagedPhysical  -10
    MoraleChangeWhenDamagedFire      -12
    MoraleChangeWhenDamagedCold      -8
    MoraleChangeWhenDamagedPoison    -8
    MoraleChangeWhenDamagedLightning -12
    MoraleChangeWhenDamagedMagic     -10
    MoraleSourceType                 Faction
    MoraleSourceHazardType           Physical
    MoraleSourceChange               0.5
    MoraleSourceRange                30
    MinSkillWaitFullHealth           6
    MaxSkillWaitFullHealth           12
    MinSkillWaitLowHealth            2
    MaxSkillWaitLowHealth            5
    LowHealthPercent                 0.3
    DamagePercentPhysical            1
}

// Pale moths the size of shuttles that drift between the stars and swarm anything warm.
ArchetypeVoidMoth
{
    Base                     ArchetypeBase
    UseObjectData            BehaviorDataUseObjectTorches
    ArchetypeName            ArchetypeVoidMothName
    AddToBestiary            1
    ModelName                Sphere/sphere.mdl
    BaseSpeed                12
    AccelerationMult         1.2
    TurnSpeedMult            2
    AttackTime               1.2
    HealthMult               0.7
    XpMult                   0.8
    SpawnChance              3
    InitChance               2
    Formation                FormationRing
    Follower                 ArchetypeVoidMoth
    MaxFollowers             4
    FollowerRange            30
    LootExtraItemsChance     0
    RandomScale              1
    MinRandomScale           0.8
    MaxRandomScale           1.2
    LightIntensity           0.5
    LightColor               "0.6 0.7 1"
    DamagePercentPhysical    0.5
    DamagePercentCold        0.5
    BaseResistanceCold       20
    CanBeEaten               1
    NoLoot                   1
    Attachment               AttachmentEngineGlowBlue
}

// Salvage drones that lost their owners and kept their cutting lasers.
ArchetypeScrapDrone
{
    Base                     ArchetypeBase
    UseObjectData            BehaviorDataUseObjectTriggers
    ArchetypeName            ArchetypeScrapDroneName
    AddToBestiary            1
    ModelName                Ship/ship.mdl
    Scale                    0.7
    AttackTime               1.0
    HealthMult               0.8
    ArmorMult                1.2
    SpawnChance              3
    InitChance               2
    Formation                FormationColumn
    Follower                 ArchetypeScrapDrone
    MaxFollowers             3
    FollowerRange            25
    Inanimate                0
    DamagePercentPhysical    0.6
    DamagePercentLightning   0.4
    BaseResistancePoison     50
    CanBeRaised              0
    LootExtraMoney           10
    LootExtraItemsChance     5
}

// Fast raiders of the outer lanes. They strike at lone freighters and flee from warships.
ArchetypePirateRaider
{
    Base                     ArchetypeBase
    GuardItem                GuardPirateContract
    ArchetypeName            ArchetypePirateRaiderName
    AddToBestiary            1
    ModelName                Ship/ship.mdl
    BaseSpeed                14
    AccelerationMult         1.5
    TurnSpeedMult            1.5
    MaxSprintSpeed           20
    AttackTime               1.4
    XpMult                   1.1
    SpawnChance              2
    InitChance               1.5
    Formation                FormationWedge
    Follower                 ArchetypePirateRaider
    MaxFollowers             2
    FollowerRange            35
    CanKidnap                1
    CanGoRenegade            1
    AttackObjectsInWay       1
    ChanceToAttackEnemyUseObjects 0.25
    CanBeScout               1
    CanBeAssassin            1
    CanBeBoarded             1
    RandomItems              1
    LootExtraMoney           25
    LootExtraItemsChance     10
    LootExtraMagicChance     5
    MoraleChangeOnHit        1
    DamagePercentPhysical    0.7
    DamagePercentFire        0.3
    Attachment               AttachmentGunPods
}

// Crystalline parasites that cling to hulls and drink their power.
ArchetypeCrystalLeech
{
    Base                     ArchetypeBase
    QuestItem                QuestItemLeechCore
    QuestItemDropChance      0.25
    ArchetypeName            ArchetypeCrystalLeechName
    AddToBestiary            1
    ModelName                Sphere/sphere.mdl
    BaseSpeed                8
    AttackTime               2.0
    HealthMult               1.3
    ArmorMult                1.5
    SpawnChance              1.5
    InitChance               1
    DamagePercentPhysical    0.2
    DamagePercentMagic       0.8
    BaseResistanceMagic      40
    BaseResistanceFire       -20
    LootExtraMagicChance     15
    MoraleChangeWhenHurtNoEnemy -10
    HideChance               0.3
    InvisibleDistance        12
    LowHealthPercent         0.5
    MinSkillWaitLowHealth    1
    MaxSkillWaitLowHealth    3
    LightType                Negative
}

// Military drones still guarding the ruins of a war nobody remembers.
ArchetypeSentinelDrone
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeSentinelDroneName
    AddToBestiary            1
    ModelName                Ship/ship.mdl
    AttackTime               1.1
    AttackTimeSpread         0.05
    HealthMult               1.2
    ArmorMult                1.4
    AttackMult               1.2
    XpMult                   1.3
    SpawnChance              1.5
    InitChance               1
    Formation                FormationLine
    Follower                 ArchetypeScrapDrone
    MaxFollowers             3
    FollowerRange            40
    CanBeBoss                1
    NeverChangeEnemies       1
    ScoreForKill             15
    LootExtraItemsChance     15
    MoraleChangeOnNearbyLightningStrike 0
    DamagePercentPhysical    0.3
    DamagePercentLightning   0.7
    BaseResistanceLightning  60
    MoraleBase               100
    MoraleChangeWhenHurt     0
    Attachment               AttachmentSensorDish
}

// Flagships of the corsair clans: slow, armoured and never alone.
ArchetypeCorsairCapital
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeCorsairCapitalName
    AddToBestiary            1
    ModelName                Ship/ship.mdl
    Scale                    1.8
    Radius                   4
    SelectRadius             5
    BaseSpeed                7
    AccelerationMult         0.6
    TurnSpeedMult            0.5
    AttackTime               2.2
    HealthMult               2.5
    ArmorMult                1.8
    XpMult                   2
    SpawnChance              0.6
    InitChance               0.8
    Formation                FormationWedge
    Follower                 ArchetypePirateRaider
    MaxFollowers             5
    FollowerRange            60
    UseLeaderFaction         1
    CanBeBoss                1
    CanHaveUprising          1
    CanGiveMonsterQuest      1
    LootRarity               Rare
    LootExtraMoney           200
    LootExtraItemsChance     40
    LootExtraMagicChance     25
    ScoreForKill             50
    DeathFadeTime            4
    RemoveFadeTime           2
    PainNoiseRange           60
    DamagePercentPhysical    0.5
    DamagePercentFire        0.5
    UseFancyExplosion        1
    CanBeBoarded             1
    ComesFromFighterBay      0
    Attachment               AttachmentEngineGlowAmber
}

// Vast star-whales of the deep void. Their song bends sensors; their wake breaks fleets.
ArchetypeLeviathan
{
    Base                     ArchetypeBase
    MinDistanceFromSameType  1200
    ArchetypeName            ArchetypeLeviathanName
    AddToBestiary            1
    ModelName                Sphere/sphere.mdl
    Scale                    3
    Radius                   8
    SelectRadius             9
    BaseSpeed                6
    AccelerationMult         0.4
    TurnSpeedMult            0.3
    AttackTime               3
    HealthMult               5
    ArmorMult                2
    AttackMult               1.5
    XpMult                   4
    SpawnChance              0.3
    InitChance               0.5
    CanBeBoss                1
    CanBeStunned             0
    LootRarity               VeryRare
    LootExtraMoney           300
    LootExtraItemsChance     60
    LootExtraMagicChance     40
    ScoreForKill             200
    DeathFadeTime            6
    RemoveFadeTime           3
    UseFancyExplosion        1
    PainNoiseRange           80
    AlwaysWander             1
    DamagePercentPhysical    0.4
    DamagePercentCold        0.3
    DamagePercentMagic       0.3
    BaseResistanceCold       50
    BaseResistanceMagic      30
    MoraleBase               100
    MoraleChangeWhenHurt     0
    Formation                FormationRing
    Follower                 ArchetypeVoidMoth
    MaxFollowers             6
    FollowerRange            80
    LightIntensity           1
    LightColor               "0.4 0.5 1"
    StoreInWorldMap          1
}

// Armed platforms anchored beside stations and gates.
ArchetypeDefenseTurret
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeDefenseTurretName
    AddToBestiary            1
    ModelName                Station/station.mdl
    CanMove                  0
    CanFly                   0
    BaseSpeed                0
    MinSprintSpeed           0
    MaxSprintSpeed           0
    IdleDistance             0
    AttackTime               1.8
    HealthMult               1.6
    ArmorMult                2
    XpMult                   1.2
    SpawnChance              0.8
    InitChance               0.5
    Inanimate                1
    Starbase                 1
    StarbaseMilitary         1
    CanBeStunned             0
    CanLifeBeStolen          0
    ScoreForKill             10
    LootExtraMoney           40
    DeathFadeTime            4
    DamagePercentPhysical    0.5
    DamagePercentLightning   0.5
    MoraleBase               100
    MoraleChangeWhenHurt     0
    HideFromMiniMap          0
}

// Independent traders who sell to anyone who does not shoot first.
ArchetypeFreeTrader
{
    Base                            ArchetypeBase
    ArchetypeName                   ArchetypeFreeTraderName
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    NpcType                         VendorWandering
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    CanBeRescued                    1
    CanReceiveDelivery              1
    CanGiveDelivery                 1
    CanBeEscorted                   1
    CanRepairItems                  1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    BaseAggressionRange             10
    XpMult                          0.5
    ReputationChangeForKill         -5
    PersonalityName                 Greedy
    MinPersonalities                1
    MaxPersonalities                2
    DonationRewardChance            0.2
    DonationRewardChanceSuccessMult 0.5
    Attachment                      AttachmentTruceBeacon
}

// The funnel of a storm: the weather raises it, its funnel does the harm,
// and it leaves with the storm. It is never drawn for a spawn (no init or
// spawn chance), never fought, looted or counted.
ArchetypeTornado
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeTornadoName
    ModelName                Sphere/sphere.mdl
    CanMove                  0
    CanTurn                  0
    CanBeAttacked            0
    CanPlayerAttack          0
    CanBeSelected            0
    CanBeHurt                0
    CanBeCriticallyHit       0
    CanGetDeepWounds         0
    CanBeStunned             0
    CanLifeBeStolen          0
    CanBeSpawned             0
    CanBeGuard               0
    CanBeQuestGoal           0
    CanBePurged              0
    InitChance               0
    SpawnChance              0
    StartActive              0
    BaseAggressionRange      0
    BaseHidingAggressionRange 0
    IdleDistance             0
    XpMult                   0
    Inanimate                1
    NoLoot                   1
    NoRelationships          1
    HideFromMiniMap          1
    MoraleChangeWhenHurt     0
}

// Town NPCs: one archetype per town role, never spawned in the field.
ArchetypeTownWarmaster
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownWarmasterName
    NpcType                         Warmaster
    Male                            1
    RandomNameFile                  npcsMale
    IntroText                       TownWarmasterIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownApothecary
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownApothecaryName
    NpcType                         Apothecary
    Male                            0
    RandomNameFile                  npcsFemale
    IntroText                       TownApothecaryIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownSteward
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownStewardName
    NpcType                         Steward
    Male                            1
    RandomNameFile                  npcsMale
    IntroText                       TownStewardIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownTutor
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownTutorName
    NpcType                         Tutor
    Male                            0
    RandomNameFile                  npcsFemale
    IntroText                       TownTutorIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownVendorBasic
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownVendorBasicName
    NpcType                         VendorBasic
    Male                            1
    RandomNameFile                  npcsMale
    IntroText                       TownVendorBasicIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownVendorWeapon
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownVendorWeaponName
    NpcType                         VendorWeapon
    Male                            0
    RandomNameFile                  npcsFemale
    IntroText                       TownVendorWeaponIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownVendorArmor
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownVendorArmorName
    NpcType                         VendorArmor
    Male                            1
    RandomNameFile                  npcsMale
    IntroText                       TownVendorArmorIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownVendorGuard
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownVendorGuardName
    NpcType                         VendorGuard
    Male                            0
    RandomNameFile                  npcsFemale
    IntroText                       TownVendorGuardIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

ArchetypeTownAvatar
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    GivesQuests                     1
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    MinPersonalities                1
    MaxPersonalities                2
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   ArchetypeTownAvatarName
    NpcType                         Avatar
    Male                            1
    RandomNameFile                  npcsMale
    IntroText                       TownAvatarIntro
    NpcChat                         ChatGreetingNewcomer
    NpcChat                         ChatGreetingVeteran
    NpcChat                         ChatGreetingRespected
    NpcChat                         ChatRain
    NpcChat                         ChatSpecialLevel
    NpcChat                         ChatPlayerDeath
    NpcChat                         ChatFoundUniqueItem
    NpcChat                         ChatNpcKilled
    NpcChat                         ChatTownSaved
    NpcChat                         ChatPlanetDestroyed
    NpcChat                         ChatNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilledByUnique
    NpcChat                         ChatOtherNpcKilled
    NpcChat                         ChatMonstersDestroyedCovenant
    NpcChat                         ChatPlayerDestroyedCovenant
    NpcChat                         ChatCovenantDestroyedCovenant
    NpcChat                         ChatCovenantDefendedPlayerRaid
    NpcChat                         ChatPlayerDefendedRaid
    NpcChat                         ChatCovenantDefendedRaid
}

// Vendors that are no town folk: a gambler and a trainer. Their own roles
// keep them out of the town's slots.
ArchetypeVendorGambler
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   MonsterVendorGamblerName
    NpcType                         Gambler
}

ArchetypeVendorTrainer
{
    Base                            ArchetypeBase
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBePurged                     0
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    XpMult                          0.5
    ReputationChangeForKill         -10
    BehaviorStack                   BehaviorStackTownNpc
    FactionName                     FactionTownsfolk
    ArchetypeName                   MonsterVendorTrainerName
    NpcType                         Normal
}

// ---- Quest NPCs ----
// The people quests put into the world: made by name ("ArchetypeNpc" and
// the quest's word, with "Male" or "Female" where the quest gives the
// person a gender), never drawn for a level's population.
ArchetypeNpcQuestBase
{
    Base                            ArchetypeBase
    BaseOnly                        1
    Class                           ClassNpc
    ModelName                       Ship/ship.mdl
    Npc                             1
    CanPlayerAttack                 0
    // Not one of the town's roles.
    NpcType                         None
    // Quest people keep out of fights: they run from whoever shoots.
    BehaviorStack                   BehaviorStackFreeTrader
    FactionName                     FactionTownsfolk
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBeQuestGoal                  0
    CanBePurged                     0
    InitChance                      0
    SpawnChance                     0
    StartActive                     0
    BaseAggressionRange             10
    XpMult                          0.5
}

// A stranded pilot waiting for someone to tow them home.
ArchetypeNpcRescue
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRescueName
    CanBeRescued                    1
}

// The same, a man.
ArchetypeNpcRescueMale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRescueMaleName
    CanBeRescued                    1
    Male                            1
}

// The same, a woman.
ArchetypeNpcRescueFemale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRescueFemaleName
    CanBeRescued                    1
}

// A passenger ship that will not cross the lanes alone.
ArchetypeNpcEscort
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcEscortName
    CanBeEscorted                   1
}

// The same, a man.
ArchetypeNpcEscortMale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcEscortMaleName
    CanBeEscorted                   1
    Male                            1
}

// The same, a woman.
ArchetypeNpcEscortFemale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcEscortFemaleName
    CanBeEscorted                   1
}

// A quartermaster out in the field who waits for a shipment.
ArchetypeNpcDelivery
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcDeliveryName
    CanReceiveDelivery              1
}

// A townsman who turned on the town and took a gun ship with him.
ArchetypeNpcRenegade
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRenegadeName
    BehaviorStack                   BehaviorStackPirateRaider
    FactionName                     FactionPirates
    CanGoRenegade                   1
    BaseAggressionRange             40
}

// The same, a man.
ArchetypeNpcRenegadeMale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRenegadeMaleName
    BehaviorStack                   BehaviorStackPirateRaider
    FactionName                     FactionPirates
    CanGoRenegade                   1
    BaseAggressionRange             40
    Male                            1
}

// The same, a woman.
ArchetypeNpcRenegadeFemale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRenegadeFemaleName
    BehaviorStack                   BehaviorStackPirateRaider
    FactionName                     FactionPirates
    CanGoRenegade                   1
    BaseAggressionRange             40
}

// The wreck of a dead captain's ship, still drifting where it fell.
ArchetypeNpcGhost
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcGhostName
    CanBeAttacked                   0
    CanPlayerAttack                 0
    CanBeHurt                       0
}

// The same, a man.
ArchetypeNpcGhostMale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcGhostMaleName
    CanBeAttacked                   0
    CanPlayerAttack                 0
    CanBeHurt                       0
    Male                            1
}

// The same, a woman.
ArchetypeNpcGhostFemale
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcGhostFemaleName
    CanBeAttacked                   0
    CanPlayerAttack                 0
    CanBeHurt                       0
}

// A kinsman of the fallen, armed and looking for the killer.
ArchetypeNpcRevenge
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcRevengeName
    BehaviorStack                   BehaviorStackPirateRaider
    FactionName                     FactionPirates
    BaseAggressionRange             40
}

// A light, quick ship that lifts cargo from the town's traders.
ArchetypeNpcThief
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcThiefName
    BehaviorStack                   BehaviorStackPirateRaider
    FactionName                     FactionPirates
    BaseSpeed                       14
}

// A broker who takes in what others owe and pays it out.
ArchetypeNpc3rdParty
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpc3rdPartyName
}

// A captain looking for a berth, waiting at the recruiter's.
ArchetypeNpcPotentialRecruitClassPlayerName
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcPotentialRecruitClassPlayerNameName
    // Someone to hire, not to shoot: players cannot attack them.
    CanPlayerAttack                 0
}

// A fighter pilot looking for a berth, waiting at the recruiter's.
ArchetypeNpcPotentialRecruitClassFighterPilotName
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcPotentialRecruitClassFighterPilotNameName
    // Someone to hire, not to shoot: players cannot attack them.
    CanPlayerAttack                 0
}

// A engineer looking for a berth, waiting at the recruiter's.
ArchetypeNpcPotentialRecruitClassEngineerName
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcPotentialRecruitClassEngineerNameName
    // Someone to hire, not to shoot: players cannot attack them.
    CanPlayerAttack                 0
}

// A envoy looking for a berth, waiting at the recruiter's.
ArchetypeNpcPotentialRecruitClassEnvoyName
{
    Base                            ArchetypeNpcQuestBase
    ArchetypeName                   ArchetypeNpcPotentialRecruitClassEnvoyNameName
    // Someone to hire, not to shoot: players cannot attack them.
    CanPlayerAttack                 0
}

// The rift a town attack pours out of: it stands where it opened and takes
// a beating before it closes.
ArchetypeTownAttackGate
{
    Base                            ArchetypeBase
    ArchetypeName                   ArchetypeTownAttackGateName
    BehaviorStack                   BehaviorStackDefenseTurret
    FactionName                     FactionVoidCreatures
    ModelName                       Station/station.mdl
    CanMove                         0
    CanTurn                         0
    CanFly                          0
    BaseSpeed                       0
    MinSprintSpeed                  0
    MaxSprintSpeed                  0
    IdleDistance                    0
    CanBeSpawned                    0
    CanBeGuard                      0
    CanBeQuestGoal                  0
    CanBePurged                     0
    CanBeStunned                    0
    CanLifeBeStolen                 0
    InitChance                      0
    SpawnChance                     0
    Inanimate                       1
    NoLoot                          1
    HealthMult                      4
    BaseAggressionRange             0
    MoraleChangeWhenHurt            0
}

// What every non-player character counts as in the bestiary once it has
// destroyed the player: a bestiary entry, never a creature of its own.
ArchetypeHuman
{
    Base                     ArchetypeBase
    BaseOnly                 1
    Class                    ClassNpc
    ArchetypeName            ArchetypeHumanName
    AddToBestiary            1
    CanBeSpawned             0
    InitChance               0
    SpawnChance              0
}
