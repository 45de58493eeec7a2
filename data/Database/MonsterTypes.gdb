// Monster types: the concrete monsters the spawn tables and quests pick.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Each names its archetype and its level range. Unique and legend versions
// derive from the ordinary type they are a version of.

// What every monster type starts from.
MonsterTypeBase
{
    Type                     MonsterType
    BaseOnly                 1
    Rarity                   Normal
    CountAsKill              1
    DamagePercentPhysical    1
}

MonsterMothDrifter
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeVoidMoth
    Name                     "$$MonsterMothDrifterName$$"
    PluralName               "$$MonsterMothDrifterPlural$$"
    MinLevel                 1
    MaxLevel                 8
    Rarity                   Normal
}

MonsterMothSwarmer
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeVoidMoth
    Name                     "$$MonsterMothSwarmerName$$"
    PluralName               "$$MonsterMothSwarmerPlural$$"
    MinLevel                 6
    MaxLevel                 16
    Rarity                   Common
    BaseResistanceCold       10
}

MonsterMothBroodmother
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeVoidMoth
    Name                     "$$MonsterMothBroodmotherName$$"
    PluralName               "$$MonsterMothBroodmotherPlural$$"
    MinLevel                 14
    MaxLevel                 26
    Rarity                   Uncommon
    Scale                    1.5
    ChildMonsterType         MonsterMothDrifter
}

MonsterDroneCutter
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeScrapDrone
    Name                     "$$MonsterDroneCutterName$$"
    PluralName               "$$MonsterDroneCutterPlural$$"
    MinLevel                 1
    MaxLevel                 10
    Rarity                   Normal
    UniqueVersion            MonsterDroneForeman
}

MonsterDroneWelder
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeScrapDrone
    Name                     "$$MonsterDroneWelderName$$"
    PluralName               "$$MonsterDroneWelderPlural$$"
    MinLevel                 8
    MaxLevel                 20
    Rarity                   Common
    DamagePercentFire        0.3
}

MonsterDroneHauler
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeScrapDrone
    Name                     "$$MonsterDroneHaulerName$$"
    PluralName               "$$MonsterDroneHaulerPlural$$"
    MinLevel                 18
    MaxLevel                 32
    Rarity                   Uncommon
    Scale                    1.3
}

MonsterPirateSkiff
{
    Base                     MonsterTypeBase
    Archetype                ArchetypePirateRaider
    Name                     "$$MonsterPirateSkiffName$$"
    PluralName               "$$MonsterPirateSkiffPlural$$"
    MinLevel                 4
    MaxLevel                 14
    Rarity                   Normal
    UniqueVersion            MonsterPirateRedJack
}

MonsterPirateCutlass
{
    Base                     MonsterTypeBase
    Archetype                ArchetypePirateRaider
    Name                     "$$MonsterPirateCutlassName$$"
    PluralName               "$$MonsterPirateCutlassPlural$$"
    MinLevel                 12
    MaxLevel                 26
    Rarity                   Common
}

MonsterPirateMarauder
{
    Base                     MonsterTypeBase
    Archetype                ArchetypePirateRaider
    Name                     "$$MonsterPirateMarauderName$$"
    PluralName               "$$MonsterPirateMarauderPlural$$"
    MinLevel                 24
    MaxLevel                 40
    Rarity                   Uncommon
    Scale                    1.2
}

MonsterLeechShard
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeCrystalLeech
    Name                     "$$MonsterLeechShardName$$"
    PluralName               "$$MonsterLeechShardPlural$$"
    MinLevel                 10
    MaxLevel                 22
    Rarity                   Normal
}

MonsterLeechPrism
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeCrystalLeech
    Name                     "$$MonsterLeechPrismName$$"
    PluralName               "$$MonsterLeechPrismPlural$$"
    MinLevel                 20
    MaxLevel                 34
    Rarity                   Common
    BaseResistanceMagic      10
}

MonsterLeechGeode
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeCrystalLeech
    Name                     "$$MonsterLeechGeodeName$$"
    PluralName               "$$MonsterLeechGeodePlural$$"
    MinLevel                 32
    MaxLevel                 48
    Rarity                   Rare
    Scale                    1.4
}

MonsterSentinelPicket
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeSentinelDrone
    Name                     "$$MonsterSentinelPicketName$$"
    PluralName               "$$MonsterSentinelPicketPlural$$"
    MinLevel                 18
    MaxLevel                 30
    Rarity                   Normal
}

MonsterSentinelWarden
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeSentinelDrone
    Name                     "$$MonsterSentinelWardenName$$"
    PluralName               "$$MonsterSentinelWardenPlural$$"
    MinLevel                 28
    MaxLevel                 42
    Rarity                   Common
    UniqueVersion            MonsterSentinelPrime
}

MonsterSentinelBastion
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeSentinelDrone
    Name                     "$$MonsterSentinelBastionName$$"
    PluralName               "$$MonsterSentinelBastionPlural$$"
    MinLevel                 40
    MaxLevel                 56
    Rarity                   Uncommon
    Scale                    1.3
}

MonsterCorsairGalleon
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeCorsairCapital
    Name                     "$$MonsterCorsairGalleonName$$"
    PluralName               "$$MonsterCorsairGalleonPlural$$"
    MinLevel                 22
    MaxLevel                 38
    Rarity                   Rare
}

MonsterCorsairDreadhull
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeCorsairCapital
    Name                     "$$MonsterCorsairDreadhullName$$"
    PluralName               "$$MonsterCorsairDreadhullPlural$$"
    MinLevel                 36
    MaxLevel                 55
    Rarity                   VeryRare
    LegendVersion            MonsterCorsairAdmiralVex
}

MonsterLeviathanCalf
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeLeviathan
    Name                     "$$MonsterLeviathanCalfName$$"
    PluralName               "$$MonsterLeviathanCalfPlural$$"
    MinLevel                 30
    MaxLevel                 45
    Rarity                   Rare
    Scale                    2
    ParentMonsterType        MonsterLeviathanElder
}

MonsterLeviathanElder
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeLeviathan
    Name                     "$$MonsterLeviathanElderName$$"
    PluralName               "$$MonsterLeviathanElderPlural$$"
    MinLevel                 44
    MaxLevel                 60
    Rarity                   VeryRare
    ChildMonsterType         MonsterLeviathanCalf
    UniqueVersion            MonsterLeviathanSongOfDepths
}

MonsterTurretLight
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeDefenseTurret
    Name                     "$$MonsterTurretLightName$$"
    PluralName               "$$MonsterTurretLightPlural$$"
    MinLevel                 5
    MaxLevel                 20
    Rarity                   Normal
}

MonsterTurretHeavy
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeDefenseTurret
    Name                     "$$MonsterTurretHeavyName$$"
    PluralName               "$$MonsterTurretHeavyPlural$$"
    MinLevel                 20
    MaxLevel                 40
    Rarity                   Common
}

MonsterTurretFortress
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeDefenseTurret
    Name                     "$$MonsterTurretFortressName$$"
    PluralName               "$$MonsterTurretFortressPlural$$"
    MinLevel                 38
    MaxLevel                 60
    Rarity                   Uncommon
    Scale                    1.5
}

// What every vendor starts from: the stock keys with the values of an
// ordinary trader. A vendor type derives from it and changes what differs.
MonsterVendorBase
{
    Base                     MonsterTypeBase
    BaseOnly                 1
    Vendor                   1
    GuardVendor              0
    Gambler                  0
    ItemChangeTime           60
    MagicChance              10
    MinSpread                2
    MaxSpread                1
    AboveLevelChance         0.1
    AboveLevelSpread         2
    ClassSkewChance          0
    VendorRaceSkewChance     0.3
    VendorRaceTechSkewChance 0.05
    UseVendorLevel           0
    MaxItemGenerationTries   20
    AllowWeapons             1
    AllowArmor               1
    AllowMisc                1
    AllowPets                0
    AllowCrew                0
    MinGambleSucessChance    0
    MaxGambleSucessChance    0
    MinRandomItemsToGenerate 0
    MaxRandomItemsToGenerate 0
    ReputationChange         1
    CanRestock               1
    SkipEmptySlotChance      0.5
}

MonsterFreeTrader
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeFreeTrader
    Name                     "$$MonsterFreeTraderName$$"
    PluralName               "$$MonsterFreeTraderPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    Vendor                   1
    NpcTitle                 "$$FreeTraderTitle$$"
    MinPersonalities         1
    MaxPersonalities         2
    // A shipwright on the lanes: repairs (its archetype) and sells ship parts.
    UseVendorLevel           1
    AllowCrew                1
    AllowItemType            Heavy
    AllowItemType            Medium
    AllowItemType            Light
}

// Unique, legend and boss versions: each derives from its ordinary type.

MonsterDroneForeman
{
    Base                     MonsterDroneCutter
    Name                     "$$MonsterDroneForemanName$$"
    PluralName               "$$MonsterDroneForemanName$$"
    Rarity                   Unique
    Level                    9
    IntroText                MonsterDroneForemanIntro
}

MonsterPirateRedJack
{
    Base                     MonsterPirateSkiff
    Name                     "$$MonsterPirateRedJackName$$"
    PluralName               "$$MonsterPirateRedJackName$$"
    Rarity                   Unique
    MinLevel                 10
    MaxLevel                 16
    IntroText                MonsterPirateRedJackIntro
}

MonsterSentinelPrime
{
    Base                     MonsterSentinelWarden
    Name                     "$$MonsterSentinelPrimeName$$"
    PluralName               "$$MonsterSentinelPrimeName$$"
    Rarity                   Unique
    MinLevel                 38
    MaxLevel                 44
}

MonsterCorsairAdmiralVex
{
    Base                     MonsterCorsairDreadhull
    Name                     "$$MonsterCorsairAdmiralVexName$$"
    PluralName               "$$MonsterCorsairAdmiralVexName$$"
    Rarity                   Legend
    MinLevel                 50
    MaxLevel                 58
    IntroText                MonsterCorsairAdmiralVexIntro
}

MonsterLeviathanSongOfDepths
{
    Base                     MonsterLeviathanElder
    Name                     "$$MonsterLeviathanSongOfDepthsName$$"
    PluralName               "$$MonsterLeviathanSongOfDepthsName$$"
    Rarity                   Unique
    MinLevel                 55
    MaxLevel                 60
}

MonsterMothQueen
{
    Base                     MonsterMothBroodmother
    Name                     "$$MonsterMothQueenName$$"
    PluralName               "$$MonsterMothQueenName$$"
    Rarity                   Boss
    Level                    26
    Scale                    2
}

// Raised by storms only; its archetype keeps it out of every spawn pick.
MonsterTornado
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTornado
    Name                     "$$MonsterTornadoName$$"
    PluralName               "$$MonsterTornadoPlural$$"
    MinLevel                 1
    MaxLevel                 100
    CountAsKill              0
}

// Town NPCs, one per town role; the world places them in their slots.

MonsterTownWarmaster
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTownWarmaster
    Name                     "$$MonsterTownWarmasterName$$"
    PluralName               "$$MonsterTownWarmasterPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
}

MonsterTownApothecary
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTownApothecary
    Name                     "$$MonsterTownApothecaryName$$"
    PluralName               "$$MonsterTownApothecaryPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
}

MonsterTownSteward
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTownSteward
    Name                     "$$MonsterTownStewardName$$"
    PluralName               "$$MonsterTownStewardPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
}

MonsterTownTutor
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTownTutor
    Name                     "$$MonsterTownTutorName$$"
    PluralName               "$$MonsterTownTutorPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
}

MonsterTownVendorBasic
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeTownVendorBasic
    Name                     "$$MonsterTownVendorBasicName$$"
    PluralName               "$$MonsterTownVendorBasicPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
    Vendor                   1
    // The general trader: a bit of everything.
    MagicChance              5
}

MonsterTownVendorWeapon
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeTownVendorWeapon
    Name                     "$$MonsterTownVendorWeaponName$$"
    PluralName               "$$MonsterTownVendorWeaponPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
    Vendor                   1
    AllowArmor               0
    AllowMisc                0
}

MonsterTownVendorArmor
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeTownVendorArmor
    Name                     "$$MonsterTownVendorArmorName$$"
    PluralName               "$$MonsterTownVendorArmorPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
    Vendor                   1
    AllowWeapons             0
    AllowMisc                0
}

MonsterTownVendorGuard
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeTownVendorGuard
    Name                     "$$MonsterTownVendorGuardName$$"
    PluralName               "$$MonsterTownVendorGuardPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
    Vendor                   1
    // Guards for hire, and it buys only guards.
    GuardVendor              1
    AllowWeapons             0
    AllowArmor               0
    AllowMisc                0
    ReputationChange         0
}

MonsterTownAvatar
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTownAvatar
    Name                     "$$MonsterTownAvatarName$$"
    PluralName               "$$MonsterTownAvatarPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              1
    DifficultyLevel          -1
}

MonsterVendorGambler
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeVendorGambler
    Name                     "$$MonsterVendorGamblerName$$"
    PluralName               "$$MonsterVendorGamblerPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              0
    DifficultyLevel          -1
    // Everything it holds is sold as a gamble, unidentified.
    Gambler                  1
    MagicChance              20
    MinGambleSucessChance    0.1
    MaxGambleSucessChance    0.3
    MinRandomItemsToGenerate 12
    MaxRandomItemsToGenerate 16
}

MonsterVendorTrainer
{
    Base                     MonsterVendorBase
    Archetype                ArchetypeVendorTrainer
    Name                     "$$MonsterVendorTrainerName$$"
    PluralName               "$$MonsterVendorTrainerPlural$$"
    MinLevel                 1
    MaxLevel                 60
    Rarity                   Normal
    SpawnChance              0
    DifficultyLevel          -1
    // Takes back attribute points where its covenant can retrain; keeps a
    // small shelf of tomes and chips.
    UseVendorLevel           1
    AllowWeapons             0
    AllowArmor               0
    MaxRandomItemsToGenerate 4
    MinRandomItemsToGenerate 2
    PotentialItem            TomeOfStars
    PotentialItem            Chip5
    CanRestock               0
}

// ---- Quest NPCs ----
// One type for each quest NPC archetype, good for every level.
MonsterNpcQuestBase
{
    Base                     MonsterTypeBase
    BaseOnly                 1
    MinLevel                 1
    MaxLevel                 100
    Rarity                   Normal
    CountAsKill              0
}

MonsterNpcRescue
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRescue
    Name                     "$$MonsterNpcRescueName$$"
    PluralName               "$$MonsterNpcRescuePlural$$"
}

MonsterNpcRescueMale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRescueMale
    Name                     "$$MonsterNpcRescueMaleName$$"
    PluralName               "$$MonsterNpcRescueMalePlural$$"
}

MonsterNpcRescueFemale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRescueFemale
    Name                     "$$MonsterNpcRescueFemaleName$$"
    PluralName               "$$MonsterNpcRescueFemalePlural$$"
}

MonsterNpcEscort
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcEscort
    Name                     "$$MonsterNpcEscortName$$"
    PluralName               "$$MonsterNpcEscortPlural$$"
}

MonsterNpcEscortMale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcEscortMale
    Name                     "$$MonsterNpcEscortMaleName$$"
    PluralName               "$$MonsterNpcEscortMalePlural$$"
}

MonsterNpcEscortFemale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcEscortFemale
    Name                     "$$MonsterNpcEscortFemaleName$$"
    PluralName               "$$MonsterNpcEscortFemalePlural$$"
}

MonsterNpcDelivery
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcDelivery
    Name                     "$$MonsterNpcDeliveryName$$"
    PluralName               "$$MonsterNpcDeliveryPlural$$"
}

MonsterNpcRenegade
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRenegade
    Name                     "$$MonsterNpcRenegadeName$$"
    PluralName               "$$MonsterNpcRenegadePlural$$"
}

MonsterNpcRenegadeMale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRenegadeMale
    Name                     "$$MonsterNpcRenegadeMaleName$$"
    PluralName               "$$MonsterNpcRenegadeMalePlural$$"
}

MonsterNpcRenegadeFemale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRenegadeFemale
    Name                     "$$MonsterNpcRenegadeFemaleName$$"
    PluralName               "$$MonsterNpcRenegadeFemalePlural$$"
}

MonsterNpcGhost
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcGhost
    Name                     "$$MonsterNpcGhostName$$"
    PluralName               "$$MonsterNpcGhostPlural$$"
}

MonsterNpcGhostMale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcGhostMale
    Name                     "$$MonsterNpcGhostMaleName$$"
    PluralName               "$$MonsterNpcGhostMalePlural$$"
}

MonsterNpcGhostFemale
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcGhostFemale
    Name                     "$$MonsterNpcGhostFemaleName$$"
    PluralName               "$$MonsterNpcGhostFemalePlural$$"
}

MonsterNpcRevenge
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcRevenge
    Name                     "$$MonsterNpcRevengeName$$"
    PluralName               "$$MonsterNpcRevengePlural$$"
}

MonsterNpcThief
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcThief
    Name                     "$$MonsterNpcThiefName$$"
    PluralName               "$$MonsterNpcThiefPlural$$"
}

MonsterNpc3rdParty
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpc3rdParty
    Name                     "$$MonsterNpc3rdPartyName$$"
    PluralName               "$$MonsterNpc3rdPartyPlural$$"
}

MonsterNpcPotentialRecruitClassPlayerName
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcPotentialRecruitClassPlayerName
    Name                     "$$MonsterNpcPotentialRecruitClassPlayerNameName$$"
    PluralName               "$$MonsterNpcPotentialRecruitClassPlayerNamePlural$$"
}

MonsterNpcPotentialRecruitClassFighterPilotName
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcPotentialRecruitClassFighterPilotName
    Name                     "$$MonsterNpcPotentialRecruitClassFighterPilotNameName$$"
    PluralName               "$$MonsterNpcPotentialRecruitClassFighterPilotNamePlural$$"
}

MonsterNpcPotentialRecruitClassEngineerName
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcPotentialRecruitClassEngineerName
    Name                     "$$MonsterNpcPotentialRecruitClassEngineerNameName$$"
    PluralName               "$$MonsterNpcPotentialRecruitClassEngineerNamePlural$$"
}

MonsterNpcPotentialRecruitClassEnvoyName
{
    Base                     MonsterNpcQuestBase
    Archetype                ArchetypeNpcPotentialRecruitClassEnvoyName
    Name                     "$$MonsterNpcPotentialRecruitClassEnvoyNameName$$"
    PluralName               "$$MonsterNpcPotentialRecruitClassEnvoyNamePlural$$"
}

MonsterTownAttackGate
{
    Base                     MonsterTypeBase
    Archetype                ArchetypeTownAttackGate
    Name                     "$$MonsterTownAttackGateName$$"
    PluralName               "$$MonsterTownAttackGatePlural$$"
    MinLevel                 1
    MaxLevel                 100
    Rarity                   Normal
}
