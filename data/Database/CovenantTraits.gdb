// Definitions of covenant traits.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// A trait multiplies some of its covenant's multipliers: CovMult followed by
// the multiplier's name (Influence, Taxes, Adventure, LifeStone,
// DiplomacyNegative, DiplomacyPositive, Recruiting, StartWar, StartRaid,
// Honor, Gifts, Demands, Trading, StartingMoney, MoneyProduced,
// MineralsProduced, FoodProduced, TechnologyProduced, NumScouts,
// InitialPlanetGuardPowerDesired, ScoutGuardPowerDesired,
// ColonyShipGuardPowerDesired, PlanetGuardPowerDesired, FoodNeeded,
// PopulationGrowth, MaxPopulation, SpyTryChance, SpySuccessChance,
// SpyResistance, InitialPopulation, ColonyShipCost); a multiplier it does
// not name stays 1. ConflictingTrait names the one trait it cannot be
// combined with; traits that exclude each other name each other.
// Name and Desc are text keys (Covenants.trn).

TraitShrewdHagglers
{
    Type                        CovenantTrait
    Name                        "$$TraitShrewdHagglers$$"
    Desc                        "$$TraitShrewdHagglersDesc$$"
    TextureName                 Textures/Icons/Traits/TraitShrewdHagglers.tga
    CovMultTrading              1.5
    CovMultGifts                0.8
}

TraitOpenHanded
{
    Type                        CovenantTrait
    Name                        "$$TraitOpenHanded$$"
    Desc                        "$$TraitOpenHandedDesc$$"
    TextureName                 Textures/Icons/Traits/TraitOpenHanded.tga
    CovMultGifts                1.6
    CovMultDemands              0.6
    CovMultDiplomacyPositive    1.2
    ConflictingTrait            TraitGrasping
}

TraitGrasping
{
    Type                        CovenantTrait
    Name                        "$$TraitGrasping$$"
    Desc                        "$$TraitGraspingDesc$$"
    TextureName                 Textures/Icons/Traits/TraitGrasping.tga
    CovMultDemands              1.5
    CovMultGifts                0.6
    CovMultTaxes                1.2
    ConflictingTrait            TraitOpenHanded
}

TraitBloodSworn
{
    Type                        CovenantTrait
    Name                        "$$TraitBloodSworn$$"
    Desc                        "$$TraitBloodSwornDesc$$"
    TextureName                 Textures/Icons/Traits/TraitBloodSworn.tga
    CovMultStartWar             1.5
    CovMultStartRaid            1.4
    CovMultDiplomacyPositive    0.8
    ConflictingTrait            TraitStillWater
}

TraitStillWater
{
    Type                        CovenantTrait
    Name                        "$$TraitStillWater$$"
    Desc                        "$$TraitStillWaterDesc$$"
    TextureName                 Textures/Icons/Traits/TraitStillWater.tga
    CovMultStartWar             0.6
    CovMultStartRaid            0.6
    CovMultDiplomacyNegative    0.8
    ConflictingTrait            TraitBloodSworn
}

TraitOathKeepers
{
    Type                        CovenantTrait
    Name                        "$$TraitOathKeepers$$"
    Desc                        "$$TraitOathKeepersDesc$$"
    TextureName                 Textures/Icons/Traits/TraitOathKeepers.tga
    CovMultHonor                1.5
    CovMultDiplomacyNegative    1.2
}

TraitWhisperNet
{
    Type                        CovenantTrait
    Name                        "$$TraitWhisperNet$$"
    Desc                        "$$TraitWhisperNetDesc$$"
    TextureName                 Textures/Icons/Traits/TraitWhisperNet.tga
    CovMultSpyTryChance         1.5
    CovMultSpySuccessChance     1.3
    CovMultInfluence            1.2
}

TraitWatchfulEyes
{
    Type                        CovenantTrait
    Name                        "$$TraitWatchfulEyes$$"
    Desc                        "$$TraitWatchfulEyesDesc$$"
    TextureName                 Textures/Icons/Traits/TraitWatchfulEyes.tga
    CovMultSpyResistance        1.6
    CovMultScoutGuardPowerDesired 1.2
}

TraitCoreDelvers
{
    Type                        CovenantTrait
    Name                        "$$TraitCoreDelvers$$"
    Desc                        "$$TraitCoreDelversDesc$$"
    TextureName                 Textures/Icons/Traits/TraitCoreDelvers.tga
    CovMultMineralsProduced     1.4
    CovMultFoodProduced         0.9
}

TraitTeeming
{
    Type                        CovenantTrait
    Name                        "$$TraitTeeming$$"
    Desc                        "$$TraitTeemingDesc$$"
    TextureName                 Textures/Icons/Traits/TraitTeeming.tga
    CovMultPopulationGrowth     1.4
    CovMultMaxPopulation        1.2
    CovMultFoodNeeded           1.2
    CovMultInitialPopulation    1.2
}

TraitLeanLiving
{
    Type                        CovenantTrait
    Name                        "$$TraitLeanLiving$$"
    Desc                        "$$TraitLeanLivingDesc$$"
    TextureName                 Textures/Icons/Traits/TraitLeanLiving.tga
    CovMultFoodNeeded           0.8
    CovMultColonyShipCost       0.85
}

TraitStarGazers
{
    Type                        CovenantTrait
    Name                        "$$TraitStarGazers$$"
    Desc                        "$$TraitStarGazersDesc$$"
    TextureName                 Textures/Icons/Traits/TraitStarGazers.tga
    CovMultTechnologyProduced   1.4
    CovMultMoneyProduced        0.9
}

TraitFarRoamers
{
    Type                        CovenantTrait
    Name                        "$$TraitFarRoamers$$"
    Desc                        "$$TraitFarRoamersDesc$$"
    TextureName                 Textures/Icons/Traits/TraitFarRoamers.tga
    CovMultNumScouts            1.5
    CovMultAdventure            1.3
    CovMultColonyShipGuardPowerDesired 0.9
}

TraitStoneWardens
{
    Type                        CovenantTrait
    Name                        "$$TraitStoneWardens$$"
    Desc                        "$$TraitStoneWardensDesc$$"
    TextureName                 Textures/Icons/Traits/TraitStoneWardens.tga
    CovMultLifeStone            1.4
    CovMultPlanetGuardPowerDesired 1.2
    CovMultInitialPlanetGuardPowerDesired 1.2
}

TraitBannerCallers
{
    Type                        CovenantTrait
    Name                        "$$TraitBannerCallers$$"
    Desc                        "$$TraitBannerCallersDesc$$"
    TextureName                 Textures/Icons/Traits/TraitBannerCallers.tga
    CovMultRecruiting           1.4
}

TraitVaultKeepers
{
    Type                        CovenantTrait
    Name                        "$$TraitVaultKeepers$$"
    Desc                        "$$TraitVaultKeepersDesc$$"
    TextureName                 Textures/Icons/Traits/TraitVaultKeepers.tga
    CovMultStartingMoney        1.5
    CovMultMoneyProduced        1.2
    CovMultTrading              0.8
}
