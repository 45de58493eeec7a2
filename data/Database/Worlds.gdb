// The generated worlds and their size presets.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// A World lists its size presets ("WorldSize", selected by their "Name"),
// its sections in order (the first holds the town), and the galaxy it is
// spread over: "GalaxyWidth" is the radius of the galaxy map; systems keep
// "MinDistanceBetweenSystems" apart and are joined by star lanes.

// Settings every world shares.
BaseWorld
{
    Type                            Info
    BaseOnly                        1
    WorldSize                       WorldSizeSmall
    WorldSize                       WorldSizeStandard
    WorldSize                       WorldSizeLarge
    WorldSize                       WorldSizeTiny
    WorldSize                       WorldSizeHuge
    WorldSize                       WorldSizeOneSystem
    ConnectNeighborLevels           0
    AddStarLanes                    1
    ExtraShortStarLaneChance        0.3
    ExtraRandomStarLaneChance       0.03
    GalaxyWidth                     1000
    MinDistanceBetweenSystems       60
    MaxSystemPositionTries          40
    Shape                           Disc
    AllowRandomStartingQuests       1
    PlayerLives                     3
    GreatTimeInSeconds              14400
    GreatTimeScoreMult              2
    GoodTimeInSeconds               28800
    GoodTimeScoreMult               1.5
}

// The world a new game generates; the adventure the start command offers.
World
{
    Base                            BaseWorld
    Type                            Adventure
    OfficialAdventure               1
    Name                            "$$WorldDefaultName$$"
    Section                         SectionHome
    Section                         SectionFrontier
    Section                         SectionDeepSpace
    BronzeTrophyMinScore            20000
    SilverTrophyMinScore            60000
    GoldTrophyMinScore              150000
    UnlockOnWin                     AwardWorldWon
    // The tutor's first work for a new captain.
    BeginningQuest                  QuestTutorialCull
}

// Size presets: Width x Height is the layout grid in levels; a section's
// main path runs SectionLevelDepth rows.
WorldSizeSmall
{
    Type                            Info
    Name                            Small
    Width                           9
    Height                          24
    SectionLevelDepth               4
    SectionMinLevelsMult            0.7
    NumSecretLevelsMult             0.5
    DepthMult                       0.7
    QuestTimeMult                   0.8
}

WorldSizeStandard
{
    Type                            Info
    Name                            Standard
    Width                           11
    Height                          32
    SectionLevelDepth               6
    SectionMinLevelsMult            1
    NumSecretLevelsMult             1
    DepthMult                       1
    QuestTimeMult                   1
}

WorldSizeLarge
{
    Type                            Info
    Name                            Large
    Width                           15
    Height                          44
    SectionLevelDepth               8
    SectionMinLevelsMult            1.5
    NumSecretLevelsMult             1.5
    DepthMult                       1.3
    QuestTimeMult                   1.3
}

WorldSizeTiny
{
    Type                            Info
    Name                            Tiny
    Width                           7
    Height                          16
    SectionLevelDepth               3
    SectionMinLevelsMult            0.5
    NumSecretLevelsMult             0.25
    DepthMult                       0.5
    QuestTimeMult                   0.6
}

WorldSizeHuge
{
    Type                            Info
    Name                            Huge
    Width                           19
    Height                          56
    SectionLevelDepth               10
    SectionMinLevelsMult            2
    NumSecretLevelsMult             2
    DepthMult                       1.6
    QuestTimeMult                   1.6
}

// A single star system: the world of a one-system adventure.
WorldSizeOneSystem
{
    Type                            Info
    Name                            OneSystem
    Width                           1
    Height                          1
    SectionLevelDepth               1
    SectionMinLevelsMult            0
    NumSecretLevelsMult             0
    DepthMult                       0
    QuestTimeMult                   0.5
}

// The small world the main menu's background game plays in.
WorldOpeningScreen
{
    Base                            BaseWorld
    Type                            Adventure
    OfficialAdventure               0
    Name                            "$$WorldOpeningScreenName$$"
    Section                         SectionHome
}
