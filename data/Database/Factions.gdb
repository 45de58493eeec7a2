// Factions: who is friend or foe outside the covenants.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Reputation runs from 0 to 100. ReputationWith names another faction and
// Reputation<that name> the faction's reputation toward it; toward any other
// it holds DefaultReputation, toward itself 100. Kills lower the victim's
// faction's opinion of the killer's by ChangePerKill (and that of the
// factions that like the victim by their share).

FactionSystem
{
    Type                    Info
    ChangePerKill           -5
    MaxHateReputation       20
    MaxDislikeReputation    40
    MinLikeReputation       60
    MinLoveReputation       80
    PlayerFactionName       FactionPlayers
    NpcFactionName          FactionTownsfolk
}

// The players' crews.
FactionPlayers
{
    Type                            Faction
    DefaultReputation               50
    ReputationWith                  FactionTownsfolk
    ReputationFactionTownsfolk      70
    ReputationWith                  FactionPirates
    ReputationFactionPirates        0
    ReputationWith                  FactionMachines
    ReputationFactionMachines       0
    ReputationWith                  FactionVoidCreatures
    ReputationFactionVoidCreatures  0
}

// The players' covenant as a whole; its crews fly under FactionPlayers.
FactionPlayer
{
    Base                            FactionPlayers
}

// The towns' people and the free traders who deal with them.
FactionTownsfolk
{
    Type                            Faction
    DefaultReputation               50
    ReputationWith                  FactionPlayers
    ReputationFactionPlayers        70
    ReputationWith                  FactionPirates
    ReputationFactionPirates        0
    ReputationWith                  FactionMachines
    ReputationFactionMachines       0
    ReputationWith                  FactionVoidCreatures
    ReputationFactionVoidCreatures  0
}

// Raiders and corsair fleets: anyone with cargo is prey.
FactionPirates
{
    Type                            Faction
    CanGoToWar                      1
    DefaultReputation               30
    ReputationWith                  FactionPlayers
    ReputationFactionPlayers        0
    ReputationWith                  FactionTownsfolk
    ReputationFactionTownsfolk      0
}

// Drones and turrets that outlived their makers.
FactionMachines
{
    Type                            Faction
    CanGoToWar                      1
    DefaultReputation               30
    ReputationWith                  FactionPlayers
    ReputationFactionPlayers        0
    ReputationWith                  FactionTownsfolk
    ReputationFactionTownsfolk      0
}

// What lives between the stars: moths, leeches and leviathans.
FactionVoidCreatures
{
    Type                            Faction
    CanGoToWar                      1
    DefaultReputation               30
    ReputationWith                  FactionPlayers
    ReputationFactionPlayers        0
    ReputationWith                  FactionTownsfolk
    ReputationFactionTownsfolk      0
}

// The races' own people: each race's covenant names its faction. Toward
// everyone else they keep to the middle until deeds move them.
FactionMeravin
{
    Type                            Faction
    Name                            "$$RaceMeravinFaction$$"
    DefaultReputation               50
}

FactionHraskeld
{
    Type                            Faction
    Name                            "$$RaceHraskeldFaction$$"
    DefaultReputation               50
}

FactionOphiran
{
    Type                            Faction
    Name                            "$$RaceOphiranFaction$$"
    DefaultReputation               50
}

FactionAltheme
{
    Type                            Faction
    Name                            "$$RaceAlthemeFaction$$"
    DefaultReputation               50
}

FactionBrundak
{
    Type                            Faction
    Name                            "$$RaceBrundakFaction$$"
    DefaultReputation               50
}

FactionSkarrith
{
    Type                            Faction
    Name                            "$$RaceSkarrithFaction$$"
    DefaultReputation               50
}
