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
    CovMultTrading              1.5
    CovMultGifts                0.8
}

TraitOpenHanded
{
    Type                        CovenantTrait
    Name                        "$$TraitOpenHanded$$"
    Desc                        "$$TraitOpenHandedDesc$$"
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
    CovMultHonor                1.5
    CovMultDiplomacyNegative    1.2
}

TraitWhisperNet
{
    Type                        CovenantTrait
    Name                        "$$TraitWhisperNet$$"
    Desc                        "$$TraitWhisperNetDesc$$"
    CovMultSpyTryChance         1.5
    CovMultSpySuccessChance     1.3
    CovMultInfluence            1.2
}

TraitWatchfulEyes
{
    Type                        CovenantTrait
    Name                        "$$TraitWatchfulEyes$$"
    Desc                        "$$TraitWatchfulEyesDesc$$"
    CovMultSpyResistance        1.6
    CovMultScoutGuardPowerDesired 1.2
}

TraitCoreDelvers
{
    Type                        CovenantTrait
    Name                        "$$TraitCoreDelvers$$"
    Desc                        "$$TraitCoreDelversDesc$$"
    CovMultMineralsProduced     1.4
    CovMultFoodProduced         0.9
}

TraitTeeming
{
    Type                        CovenantTrait
    Name                        "$$TraitTeeming$$"
    Desc                        "$$TraitTeemingDesc$$"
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
    CovMultFoodNeeded           0.8
    CovMultColonyShipCost       0.85
}

TraitStarGazers
{
    Type                        CovenantTrait
    Name                        "$$TraitStarGazers$$"
    Desc                        "$$TraitStarGazersDesc$$"
    CovMultTechnologyProduced   1.4
    CovMultMoneyProduced        0.9
}

TraitFarRoamers
{
    Type                        CovenantTrait
    Name                        "$$TraitFarRoamers$$"
    Desc                        "$$TraitFarRoamersDesc$$"
    CovMultNumScouts            1.5
    CovMultAdventure            1.3
    CovMultColonyShipGuardPowerDesired 0.9
}

TraitStoneWardens
{
    Type                        CovenantTrait
    Name                        "$$TraitStoneWardens$$"
    Desc                        "$$TraitStoneWardensDesc$$"
    CovMultLifeStone            1.4
    CovMultPlanetGuardPowerDesired 1.2
    CovMultInitialPlanetGuardPowerDesired 1.2
}

TraitBannerCallers
{
    Type                        CovenantTrait
    Name                        "$$TraitBannerCallers$$"
    Desc                        "$$TraitBannerCallersDesc$$"
    CovMultRecruiting           1.4
}

TraitVaultKeepers
{
    Type                        CovenantTrait
    Name                        "$$TraitVaultKeepers$$"
    Desc                        "$$TraitVaultKeepersDesc$$"
    CovMultStartingMoney        1.5
    CovMultMoneyProduced        1.2
    CovMultTrading              0.8
}
