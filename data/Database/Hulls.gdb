// Ship hulls a character can fly.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// SlotIndex and SlotPosition pair up in order: the equipment location (0-9
// heavy, 10-19 medium, 20-29 light, 30 heavy, 31 medium, 32-33 light) and its
// place on the model ("x y"). Hulls that ask for more captain rating follow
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
    SlotPosition             "-10 0"
    SlotIndex                10
    SlotPosition             "0 -8"
    SlotIndex                20
    SlotPosition             "8 4"
    SlotIndex                21
    SlotPosition             "8 -4"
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
    SlotPosition             "-12 0"
    SlotIndex                1
    SlotPosition             "-12 6"
    SlotIndex                10
    SlotPosition             "0 -9"
    SlotIndex                11
    SlotPosition             "0 9"
    SlotIndex                20
    SlotPosition             "9 4"
    SlotIndex                21
    SlotPosition             "9 -4"
    SlotIndex                22
    SlotPosition             "12 0"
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
    SlotPosition             "-14 0"
    SlotIndex                1
    SlotPosition             "-14 7"
    SlotIndex                2
    SlotPosition             "-14 -7"
    SlotIndex                10
    SlotPosition             "0 -10"
    SlotIndex                11
    SlotPosition             "0 10"
    SlotIndex                12
    SlotPosition             "4 0"
    SlotIndex                20
    SlotPosition             "10 5"
    SlotIndex                21
    SlotPosition             "10 -5"
    SlotIndex                22
    SlotPosition             "13 0"
    SlotIndex                30
    SlotPosition             "-18 0"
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
    SlotPosition             "-16 0"
    SlotIndex                1
    SlotPosition             "-16 8"
    SlotIndex                2
    SlotPosition             "-16 -8"
    SlotIndex                3
    SlotPosition             "-20 0"
    SlotIndex                10
    SlotPosition             "0 -12"
    SlotIndex                11
    SlotPosition             "0 12"
    SlotIndex                12
    SlotPosition             "5 0"
    SlotIndex                13
    SlotPosition             "5 6"
    SlotIndex                20
    SlotPosition             "12 6"
    SlotIndex                21
    SlotPosition             "12 -6"
    SlotIndex                22
    SlotPosition             "15 0"
    SlotIndex                30
    SlotPosition             "-22 0"
    SlotIndex                31
    SlotPosition             "2 -6"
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
    SlotPosition             "-18 0"
    SlotIndex                1
    SlotPosition             "-18 9"
    SlotIndex                2
    SlotPosition             "-18 -9"
    SlotIndex                3
    SlotPosition             "-22 4"
    SlotIndex                4
    SlotPosition             "-22 -4"
    SlotIndex                10
    SlotPosition             "0 -13"
    SlotIndex                11
    SlotPosition             "0 13"
    SlotIndex                12
    SlotPosition             "6 0"
    SlotIndex                13
    SlotPosition             "6 7"
    SlotIndex                14
    SlotPosition             "6 -7"
    SlotIndex                20
    SlotPosition             "13 6"
    SlotIndex                21
    SlotPosition             "13 -6"
    SlotIndex                22
    SlotPosition             "16 0"
    SlotIndex                23
    SlotPosition             "16 5"
    SlotIndex                30
    SlotPosition             "-24 0"
    SlotIndex                31
    SlotPosition             "3 -7"
    SlotIndex                32
    SlotPosition             "18 -3"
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
    SlotPosition             "-20 0"
    SlotIndex                1
    SlotPosition             "-20 10"
    SlotIndex                2
    SlotPosition             "-20 -10"
    SlotIndex                3
    SlotPosition             "-24 5"
    SlotIndex                4
    SlotPosition             "-24 -5"
    SlotIndex                5
    SlotPosition             "-28 0"
    SlotIndex                10
    SlotPosition             "0 -14"
    SlotIndex                11
    SlotPosition             "0 14"
    SlotIndex                12
    SlotPosition             "7 0"
    SlotIndex                13
    SlotPosition             "7 8"
    SlotIndex                14
    SlotPosition             "7 -8"
    SlotIndex                15
    SlotPosition             "-4 0"
    SlotIndex                20
    SlotPosition             "14 7"
    SlotIndex                21
    SlotPosition             "14 -7"
    SlotIndex                22
    SlotPosition             "17 0"
    SlotIndex                23
    SlotPosition             "17 6"
    SlotIndex                24
    SlotPosition             "17 -6"
    SlotIndex                30
    SlotPosition             "-30 0"
    SlotIndex                31
    SlotPosition             "4 -8"
    SlotIndex                32
    SlotPosition             "19 -3"
    SlotIndex                33
    SlotPosition             "19 3"
}
