// Ship hulls a character can fly.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// SlotIndex and SlotPosition pair up in order: the equipment location (0-9
// heavy, 10-19 medium, 20-29 light, 30 heavy, 31 medium, 32-33 light) and its
// place in the inventory screen's hull panel ("x y" interface units: a row
// per size of component). Hulls that ask for more captain rating follow
// the ones they upgrade.

HullShuttle
{
    Type                     Hull
    Name                     HullShuttleName
    ModelName                Ship/ship.mdl
    BaseStructure            80
    Weight                   20
    Defense                  2
    MinCaptain               0
    Scale                    1.0
    BonusDexterity           1
    SlotIndex                0
    SlotPosition             "8 8"
    SlotIndex                10
    SlotPosition             "8 38"
    SlotIndex                20
    SlotPosition             "8 68"
    SlotIndex                21
    SlotPosition             "34 68"
}

HullCorvette
{
    Type                     Hull
    Name                     HullCorvetteName
    ModelName                Ship/ship.mdl
    BaseStructure            140
    Weight                   35
    Defense                  4
    MinCaptain               5
    Scale                    1.1
    BonusDexterity           2
    SlotIndex                0
    SlotPosition             "8 8"
    SlotIndex                1
    SlotPosition             "34 8"
    SlotIndex                10
    SlotPosition             "8 38"
    SlotIndex                11
    SlotPosition             "34 38"
    SlotIndex                20
    SlotPosition             "8 68"
    SlotIndex                21
    SlotPosition             "34 68"
    SlotIndex                22
    SlotPosition             "60 68"
}

HullFrigate
{
    Type                     Hull
    Name                     HullFrigateName
    ModelName                Ship/ship.mdl
    BaseStructure            220
    Weight                   55
    Defense                  6
    MinCaptain               12
    Scale                    1.25
    BonusVitality            2
    BonusCaptain             1
    SlotIndex                0
    SlotPosition             "8 8"
    SlotIndex                1
    SlotPosition             "34 8"
    SlotIndex                2
    SlotPosition             "60 8"
    SlotIndex                10
    SlotPosition             "8 38"
    SlotIndex                11
    SlotPosition             "34 38"
    SlotIndex                12
    SlotPosition             "60 38"
    SlotIndex                20
    SlotPosition             "8 68"
    SlotIndex                21
    SlotPosition             "34 68"
    SlotIndex                22
    SlotPosition             "60 68"
    SlotIndex                30
    SlotPosition             "86 8"
}

HullDestroyer
{
    Type                     Hull
    Name                     HullDestroyerName
    ModelName                Ship/ship.mdl
    BaseStructure            320
    Weight                   80
    Defense                  9
    MinCaptain               20
    Scale                    1.4
    BonusStrength            2
    BonusVitality            2
    SlotIndex                0
    SlotPosition             "8 8"
    SlotIndex                1
    SlotPosition             "34 8"
    SlotIndex                2
    SlotPosition             "60 8"
    SlotIndex                3
    SlotPosition             "86 8"
    SlotIndex                10
    SlotPosition             "8 38"
    SlotIndex                11
    SlotPosition             "34 38"
    SlotIndex                12
    SlotPosition             "60 38"
    SlotIndex                13
    SlotPosition             "86 38"
    SlotIndex                20
    SlotPosition             "8 68"
    SlotIndex                21
    SlotPosition             "34 68"
    SlotIndex                22
    SlotPosition             "60 68"
    SlotIndex                30
    SlotPosition             "112 8"
    SlotIndex                31
    SlotPosition             "112 38"
}

HullCruiser
{
    Type                     Hull
    Name                     HullCruiserName
    ModelName                Ship/ship.mdl
    BaseStructure            450
    Weight                   110
    Defense                  12
    MinCaptain               30
    Scale                    1.6
    BonusStrength            3
    BonusIntelligence        2
    BonusCaptain             2
    SlotIndex                0
    SlotPosition             "8 8"
    SlotIndex                1
    SlotPosition             "34 8"
    SlotIndex                2
    SlotPosition             "60 8"
    SlotIndex                3
    SlotPosition             "86 8"
    SlotIndex                4
    SlotPosition             "112 8"
    SlotIndex                10
    SlotPosition             "8 38"
    SlotIndex                11
    SlotPosition             "34 38"
    SlotIndex                12
    SlotPosition             "60 38"
    SlotIndex                13
    SlotPosition             "86 38"
    SlotIndex                14
    SlotPosition             "112 38"
    SlotIndex                20
    SlotPosition             "8 68"
    SlotIndex                21
    SlotPosition             "34 68"
    SlotIndex                22
    SlotPosition             "60 68"
    SlotIndex                23
    SlotPosition             "86 68"
    SlotIndex                30
    SlotPosition             "138 8"
    SlotIndex                31
    SlotPosition             "138 38"
    SlotIndex                32
    SlotPosition             "112 68"
}

HullDreadnought
{
    Type                     Hull
    Name                     HullDreadnoughtName
    ModelName                Ship/ship.mdl
    BaseStructure            640
    Weight                   150
    Defense                  16
    MinCaptain               42
    Scale                    1.9
    BonusStrength            4
    BonusVitality            3
    BonusSpirit              2
    BonusCaptain             3
    SlotIndex                0
    SlotPosition             "8 8"
    SlotIndex                1
    SlotPosition             "34 8"
    SlotIndex                2
    SlotPosition             "60 8"
    SlotIndex                3
    SlotPosition             "86 8"
    SlotIndex                4
    SlotPosition             "112 8"
    SlotIndex                5
    SlotPosition             "138 8"
    SlotIndex                10
    SlotPosition             "8 38"
    SlotIndex                11
    SlotPosition             "34 38"
    SlotIndex                12
    SlotPosition             "60 38"
    SlotIndex                13
    SlotPosition             "86 38"
    SlotIndex                14
    SlotPosition             "112 38"
    SlotIndex                15
    SlotPosition             "138 38"
    SlotIndex                20
    SlotPosition             "8 68"
    SlotIndex                21
    SlotPosition             "34 68"
    SlotIndex                22
    SlotPosition             "60 68"
    SlotIndex                23
    SlotPosition             "86 68"
    SlotIndex                24
    SlotPosition             "112 68"
    SlotIndex                30
    SlotPosition             "164 8"
    SlotIndex                31
    SlotPosition             "164 38"
    SlotIndex                32
    SlotPosition             "138 68"
    SlotIndex                33
    SlotPosition             "164 68"
}
