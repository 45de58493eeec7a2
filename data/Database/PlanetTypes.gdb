// Definitions of planet types.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Population capacity is planet size x MaxPopulationMult. Each resource is
// Base + PerPop x population; from covenant level 2 on it grows by the bonus
// (level - 1) x MultPerLevel. A destroyed planet may degrade into its
// DegradePlanetType; MinLevel is the covenant level needed to settle it.

PlanetTerran
{
    Type                        PlanetType
    Name                        "$$PlanetTypeTerran$$"
    MaxPopulationMult           1000
    BaseFoodProduced            10
    FoodProducedPerPop          0.012
    BaseMineralsProduced        5
    MineralsProducedPerPop      0.004
    MineralsMultPerLevel        0.1
    BaseTechnologyProduced      3
    TechnologyProducedPerPop    0.004
    TechnologyMultPerLevel      0.1
    BaseMoneyProduced           5
    MoneyProducedPerPop         0.006
    MoneyMultPerLevel           0.1
    DegradePlanetType           PlanetArid
    MinLevel                    1
}

PlanetOcean
{
    Type                        PlanetType
    Name                        "$$PlanetTypeOcean$$"
    MaxPopulationMult           800
    BaseFoodProduced            15
    FoodProducedPerPop          0.015
    BaseMineralsProduced        1
    MineralsProducedPerPop      0.001
    MineralsMultPerLevel        0.05
    BaseTechnologyProduced      3
    TechnologyProducedPerPop    0.005
    TechnologyMultPerLevel      0.15
    BaseMoneyProduced           4
    MoneyProducedPerPop         0.005
    MoneyMultPerLevel           0.1
    DegradePlanetType           PlanetToxic
    MinLevel                    1
}

PlanetJungle
{
    Type                        PlanetType
    Name                        "$$PlanetTypeJungle$$"
    MaxPopulationMult           700
    BaseFoodProduced            20
    FoodProducedPerPop          0.014
    BaseMineralsProduced        2
    MineralsProducedPerPop      0.002
    MineralsMultPerLevel        0.05
    BaseTechnologyProduced      2
    TechnologyProducedPerPop    0.003
    TechnologyMultPerLevel      0.1
    BaseMoneyProduced           3
    MoneyProducedPerPop         0.004
    MoneyMultPerLevel           0.1
    DegradePlanetType           PlanetTerran
    MinLevel                    2
}

PlanetArid
{
    Type                        PlanetType
    Name                        "$$PlanetTypeArid$$"
    MaxPopulationMult           500
    BaseFoodProduced            3
    FoodProducedPerPop          0.008
    BaseMineralsProduced        8
    MineralsProducedPerPop      0.006
    MineralsMultPerLevel        0.15
    BaseTechnologyProduced      2
    TechnologyProducedPerPop    0.003
    TechnologyMultPerLevel      0.1
    BaseMoneyProduced           3
    MoneyProducedPerPop         0.004
    MoneyMultPerLevel           0.1
    DegradePlanetType           PlanetBarren
    MinLevel                    1
}

PlanetArctic
{
    Type                        PlanetType
    Name                        "$$PlanetTypeArctic$$"
    MaxPopulationMult           400
    BaseFoodProduced            2
    FoodProducedPerPop          0.007
    BaseMineralsProduced        6
    MineralsProducedPerPop      0.005
    MineralsMultPerLevel        0.1
    BaseTechnologyProduced      4
    TechnologyProducedPerPop    0.006
    TechnologyMultPerLevel      0.2
    BaseMoneyProduced           2
    MoneyProducedPerPop         0.003
    MoneyMultPerLevel           0.1
    DegradePlanetType           PlanetBarren
    MinLevel                    3
}

PlanetVolcanic
{
    Type                        PlanetType
    Name                        "$$PlanetTypeVolcanic$$"
    MaxPopulationMult           250
    BaseFoodProduced            1
    FoodProducedPerPop          0.006
    BaseMineralsProduced        15
    MineralsProducedPerPop      0.01
    MineralsMultPerLevel        0.25
    BaseTechnologyProduced      2
    TechnologyProducedPerPop    0.004
    TechnologyMultPerLevel      0.1
    BaseMoneyProduced           4
    MoneyProducedPerPop         0.005
    MoneyMultPerLevel           0.15
    DegradePlanetType           PlanetBarren
    MinLevel                    5
}

PlanetToxic
{
    Type                        PlanetType
    Name                        "$$PlanetTypeToxic$$"
    MaxPopulationMult           150
    BaseFoodProduced            0
    FoodProducedPerPop          0.005
    BaseMineralsProduced        10
    MineralsProducedPerPop      0.008
    MineralsMultPerLevel        0.2
    BaseTechnologyProduced      6
    TechnologyProducedPerPop    0.01
    TechnologyMultPerLevel      0.25
    BaseMoneyProduced           2
    MoneyProducedPerPop         0.003
    MoneyMultPerLevel           0.1
    DegradePlanetType           PlanetBarren
    MinLevel                    7
}

// The end of every degrade chain.
PlanetBarren
{
    Type                        PlanetType
    Name                        "$$PlanetTypeBarren$$"
    MaxPopulationMult           50
    BaseFoodProduced            0
    FoodProducedPerPop          0.004
    BaseMineralsProduced        4
    MineralsProducedPerPop      0.003
    MineralsMultPerLevel        0.1
    BaseTechnologyProduced      1
    TechnologyProducedPerPop    0.002
    TechnologyMultPerLevel      0.05
    BaseMoneyProduced           1
    MoneyProducedPerPop         0.002
    MoneyMultPerLevel           0.05
    MinLevel                    1
}
