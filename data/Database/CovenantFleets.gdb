// The computer-run races' fleets: their warships (weakest first), civilian
// ships, stations, the colony pod and the race enhancements of their ships.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// Warships fill their hull's locations from the AutoBuild lists in order:
// BaseWeapon is the race's best weapon kind, BaseCrew its own crew.

// ---- Archetypes ----

// A covenant warship: never rolled by the spawn tables, only built.
ArchetypeCovenantWarship
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeCovenantWarshipName
    ModelName                Ship/ship.mdl
    BehaviorStack            BehaviorStackCovenantShips
    BaseSpeed                13
    MinSprintSpeed           15
    MaxSprintSpeed           19
    SpawnChance              0
    InitChance               0
    CanBeSpawned             0
    CanBeGuard               0
    CanBeQuestGoal           0
    CanBeBoarded             1
    NoLoot                   1
}

// Freighters, liners, colony ships and envoys: slower and unarmed by design.
ArchetypeCovenantCivilian
{
    Base                     ArchetypeCovenantWarship
    ArchetypeName            ArchetypeCovenantCivilianName
    BaseSpeed                9
    MinSprintSpeed           10
    MaxSprintSpeed           12
    BaseAggressionRange      0
}

// A station built beside a covenant's planet.
ArchetypeCovenantStation
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeCovenantStationName
    ModelName                Station/station.mdl
    BehaviorStack            BehaviorStackCelestial
    CanMove                  0
    CanFly                   0
    BaseSpeed                0
    MinSprintSpeed           0
    MaxSprintSpeed           0
    IdleDistance             0
    HealthMult               3
    ArmorMult                2
    SpawnChance              0
    InitChance               0
    CanBeSpawned             0
    CanBeGuard               0
    CanBeQuestGoal           0
    CanBeStunned             0
    CanLifeBeStolen          0
    Inanimate                1
    Starbase                 1
    NoLoot                   1
    NoRelationships          1
    MoraleBase               100
    MoraleChangeWhenHurt     0
}

ArchetypeCovenantStationMilitary
{
    Base                     ArchetypeCovenantStation
    ArchetypeName            ArchetypeCovenantStationMilitaryName
    StarbaseMilitary         1
    HealthMult               5
    ArmorMult                3
}

// A covenant's crew: the captains it founds with, its hero first. They
// guard the home, go on its adventures and raids with the hero, and fight.
// As people (not hulls) they gain experience and their covenant raises them
// at its lifestone when they fall.
ArchetypeCovenantCrew
{
    Base                     ArchetypeCovenantWarship
    ArchetypeName            ArchetypeCovenantCrewName
    BehaviorStack            BehaviorStackCovenantCrew
    Npc                      1
    NpcType                  None
    CanBeBoarded             0
    CanBeRaised              1
}

// ---- Monster type bases ----

CovenantWarshipBase
{
    Base                     MonsterTypeBase
    BaseOnly                 1
    Archetype                ArchetypeCovenantWarship
    MinLevel                 1
    MaxLevel                 100
    AutoBuildHeavyItem       BaseArmor
    AutoBuildHeavyItem       BaseStructure
    AutoBuildHeavyItem       BasePowerPlant
    AutoBuildHeavyItem       BaseArmor
    AutoBuildHeavyItem       BaseStructure
    AutoBuildMediumItem      BaseEngine
    AutoBuildMediumItem      BaseComputer
    AutoBuildMediumItem      BaseJammer
    AutoBuildMediumItem      BaseEngine
    AutoBuildMediumItem      BaseCrew
    AutoBuildLightItem       BaseWeapon
    AutoBuildLightItem       BaseWeapon
    AutoBuildLightItem       BaseWeapon
}

CovenantCivilianShipBase
{
    Base                     MonsterTypeBase
    BaseOnly                 1
    Archetype                ArchetypeCovenantCivilian
    MinLevel                 1
    MaxLevel                 100
}

CovenantStationBase
{
    Base                     MonsterTypeBase
    BaseOnly                 1
    Archetype                ArchetypeCovenantStation
    MinLevel                 1
    MaxLevel                 100
    BuildingModelName        Station/stationFrame.mdl
    BuildingModelName        Station/stationHull.mdl
    StageBuildTime           40
}

CovenantStationMilitaryBase
{
    Base                     CovenantStationBase
    BaseOnly                 1
    Archetype                ArchetypeCovenantStationMilitary
    StageBuildTime           60
}

// Every race founds with captains of this type (the hero among them).
CovenantCrew
{
    Base                     CovenantWarshipBase
    Archetype                ArchetypeCovenantCrew
    // While it serves, its covenant's faction is its own.
    FactionName              FactionTownsfolk
    Name                     "$$CovenantCrewName$$"
    PluralName               "$$CovenantCrewPlural$$"
}

// ---- Meravin ----

ShipMeravinWar1
{
    Base                     CovenantWarshipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinWar1Name$$"
    PluralName               "$$ShipMeravinWar1Plural$$"
    Scale                    1.00
}

ShipMeravinWar2
{
    Base                     CovenantWarshipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinWar2Name$$"
    PluralName               "$$ShipMeravinWar2Plural$$"
    Scale                    1.15
}

ShipMeravinWar3
{
    Base                     CovenantWarshipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinWar3Name$$"
    PluralName               "$$ShipMeravinWar3Plural$$"
    Scale                    1.30
}

ShipMeravinWar4
{
    Base                     CovenantWarshipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinWar4Name$$"
    PluralName               "$$ShipMeravinWar4Plural$$"
    Scale                    1.45
}

ShipMeravinFreighter
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinFreighterName$$"
    PluralName               "$$ShipMeravinFreighterPlural$$"
}

ShipMeravinCruise
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinCruiseName$$"
    PluralName               "$$ShipMeravinCruisePlural$$"
}

ShipMeravinColony
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinColonyName$$"
    PluralName               "$$ShipMeravinColonyPlural$$"
}

ShipMeravinDiplomat
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionMeravin
    Name                     "$$ShipMeravinDiplomatName$$"
    PluralName               "$$ShipMeravinDiplomatPlural$$"
}

StationMeravinFood
{
    Base                     CovenantStationBase
    FactionName              FactionMeravin
    Name                     "$$StationMeravinFoodName$$"
    PluralName               "$$StationMeravinFoodPlural$$"
}

StationMeravinMinerals
{
    Base                     CovenantStationBase
    FactionName              FactionMeravin
    Name                     "$$StationMeravinMineralsName$$"
    PluralName               "$$StationMeravinMineralsPlural$$"
}

StationMeravinTech
{
    Base                     CovenantStationBase
    FactionName              FactionMeravin
    Name                     "$$StationMeravinTechName$$"
    PluralName               "$$StationMeravinTechPlural$$"
}

StationMeravinMoney
{
    Base                     CovenantStationBase
    FactionName              FactionMeravin
    Name                     "$$StationMeravinMoneyName$$"
    PluralName               "$$StationMeravinMoneyPlural$$"
}

StationMeravinMilitary1
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionMeravin
    Name                     "$$StationMeravinMilitary1Name$$"
    PluralName               "$$StationMeravinMilitary1Plural$$"
}

StationMeravinMilitary2
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionMeravin
    Name                     "$$StationMeravinMilitary2Name$$"
    PluralName               "$$StationMeravinMilitary2Plural$$"
}

// ---- Hraskeld ----

ShipHraskeldWar1
{
    Base                     CovenantWarshipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldWar1Name$$"
    PluralName               "$$ShipHraskeldWar1Plural$$"
    Scale                    1.00
}

ShipHraskeldWar2
{
    Base                     CovenantWarshipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldWar2Name$$"
    PluralName               "$$ShipHraskeldWar2Plural$$"
    Scale                    1.15
}

ShipHraskeldWar3
{
    Base                     CovenantWarshipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldWar3Name$$"
    PluralName               "$$ShipHraskeldWar3Plural$$"
    Scale                    1.30
}

ShipHraskeldWar4
{
    Base                     CovenantWarshipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldWar4Name$$"
    PluralName               "$$ShipHraskeldWar4Plural$$"
    Scale                    1.45
}

ShipHraskeldFreighter
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldFreighterName$$"
    PluralName               "$$ShipHraskeldFreighterPlural$$"
}

ShipHraskeldCruise
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldCruiseName$$"
    PluralName               "$$ShipHraskeldCruisePlural$$"
}

ShipHraskeldColony
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldColonyName$$"
    PluralName               "$$ShipHraskeldColonyPlural$$"
}

ShipHraskeldDiplomat
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionHraskeld
    Name                     "$$ShipHraskeldDiplomatName$$"
    PluralName               "$$ShipHraskeldDiplomatPlural$$"
}

StationHraskeldFood
{
    Base                     CovenantStationBase
    FactionName              FactionHraskeld
    Name                     "$$StationHraskeldFoodName$$"
    PluralName               "$$StationHraskeldFoodPlural$$"
}

StationHraskeldMinerals
{
    Base                     CovenantStationBase
    FactionName              FactionHraskeld
    Name                     "$$StationHraskeldMineralsName$$"
    PluralName               "$$StationHraskeldMineralsPlural$$"
}

StationHraskeldTech
{
    Base                     CovenantStationBase
    FactionName              FactionHraskeld
    Name                     "$$StationHraskeldTechName$$"
    PluralName               "$$StationHraskeldTechPlural$$"
}

StationHraskeldMoney
{
    Base                     CovenantStationBase
    FactionName              FactionHraskeld
    Name                     "$$StationHraskeldMoneyName$$"
    PluralName               "$$StationHraskeldMoneyPlural$$"
}

StationHraskeldMilitary1
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionHraskeld
    Name                     "$$StationHraskeldMilitary1Name$$"
    PluralName               "$$StationHraskeldMilitary1Plural$$"
}

StationHraskeldMilitary2
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionHraskeld
    Name                     "$$StationHraskeldMilitary2Name$$"
    PluralName               "$$StationHraskeldMilitary2Plural$$"
}

// ---- Ophiran ----

ShipOphiranWar1
{
    Base                     CovenantWarshipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranWar1Name$$"
    PluralName               "$$ShipOphiranWar1Plural$$"
    Scale                    1.00
}

ShipOphiranWar2
{
    Base                     CovenantWarshipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranWar2Name$$"
    PluralName               "$$ShipOphiranWar2Plural$$"
    Scale                    1.15
}

ShipOphiranWar3
{
    Base                     CovenantWarshipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranWar3Name$$"
    PluralName               "$$ShipOphiranWar3Plural$$"
    Scale                    1.30
}

ShipOphiranWar4
{
    Base                     CovenantWarshipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranWar4Name$$"
    PluralName               "$$ShipOphiranWar4Plural$$"
    Scale                    1.45
}

ShipOphiranFreighter
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranFreighterName$$"
    PluralName               "$$ShipOphiranFreighterPlural$$"
}

ShipOphiranCruise
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranCruiseName$$"
    PluralName               "$$ShipOphiranCruisePlural$$"
}

ShipOphiranColony
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranColonyName$$"
    PluralName               "$$ShipOphiranColonyPlural$$"
}

ShipOphiranDiplomat
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionOphiran
    Name                     "$$ShipOphiranDiplomatName$$"
    PluralName               "$$ShipOphiranDiplomatPlural$$"
}

StationOphiranFood
{
    Base                     CovenantStationBase
    FactionName              FactionOphiran
    Name                     "$$StationOphiranFoodName$$"
    PluralName               "$$StationOphiranFoodPlural$$"
}

StationOphiranMinerals
{
    Base                     CovenantStationBase
    FactionName              FactionOphiran
    Name                     "$$StationOphiranMineralsName$$"
    PluralName               "$$StationOphiranMineralsPlural$$"
}

StationOphiranTech
{
    Base                     CovenantStationBase
    FactionName              FactionOphiran
    Name                     "$$StationOphiranTechName$$"
    PluralName               "$$StationOphiranTechPlural$$"
}

StationOphiranMoney
{
    Base                     CovenantStationBase
    FactionName              FactionOphiran
    Name                     "$$StationOphiranMoneyName$$"
    PluralName               "$$StationOphiranMoneyPlural$$"
}

StationOphiranMilitary1
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionOphiran
    Name                     "$$StationOphiranMilitary1Name$$"
    PluralName               "$$StationOphiranMilitary1Plural$$"
}

StationOphiranMilitary2
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionOphiran
    Name                     "$$StationOphiranMilitary2Name$$"
    PluralName               "$$StationOphiranMilitary2Plural$$"
}

// ---- Altheme ----

ShipAlthemeWar1
{
    Base                     CovenantWarshipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeWar1Name$$"
    PluralName               "$$ShipAlthemeWar1Plural$$"
    Scale                    1.00
}

ShipAlthemeWar2
{
    Base                     CovenantWarshipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeWar2Name$$"
    PluralName               "$$ShipAlthemeWar2Plural$$"
    Scale                    1.15
}

ShipAlthemeWar3
{
    Base                     CovenantWarshipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeWar3Name$$"
    PluralName               "$$ShipAlthemeWar3Plural$$"
    Scale                    1.30
}

ShipAlthemeWar4
{
    Base                     CovenantWarshipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeWar4Name$$"
    PluralName               "$$ShipAlthemeWar4Plural$$"
    Scale                    1.45
}

ShipAlthemeFreighter
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeFreighterName$$"
    PluralName               "$$ShipAlthemeFreighterPlural$$"
}

ShipAlthemeCruise
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeCruiseName$$"
    PluralName               "$$ShipAlthemeCruisePlural$$"
}

ShipAlthemeColony
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeColonyName$$"
    PluralName               "$$ShipAlthemeColonyPlural$$"
}

ShipAlthemeDiplomat
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionAltheme
    Name                     "$$ShipAlthemeDiplomatName$$"
    PluralName               "$$ShipAlthemeDiplomatPlural$$"
}

StationAlthemeFood
{
    Base                     CovenantStationBase
    FactionName              FactionAltheme
    Name                     "$$StationAlthemeFoodName$$"
    PluralName               "$$StationAlthemeFoodPlural$$"
}

StationAlthemeMinerals
{
    Base                     CovenantStationBase
    FactionName              FactionAltheme
    Name                     "$$StationAlthemeMineralsName$$"
    PluralName               "$$StationAlthemeMineralsPlural$$"
}

StationAlthemeTech
{
    Base                     CovenantStationBase
    FactionName              FactionAltheme
    Name                     "$$StationAlthemeTechName$$"
    PluralName               "$$StationAlthemeTechPlural$$"
}

StationAlthemeMoney
{
    Base                     CovenantStationBase
    FactionName              FactionAltheme
    Name                     "$$StationAlthemeMoneyName$$"
    PluralName               "$$StationAlthemeMoneyPlural$$"
}

StationAlthemeMilitary1
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionAltheme
    Name                     "$$StationAlthemeMilitary1Name$$"
    PluralName               "$$StationAlthemeMilitary1Plural$$"
}

StationAlthemeMilitary2
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionAltheme
    Name                     "$$StationAlthemeMilitary2Name$$"
    PluralName               "$$StationAlthemeMilitary2Plural$$"
}

// ---- Brundak ----

ShipBrundakWar1
{
    Base                     CovenantWarshipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakWar1Name$$"
    PluralName               "$$ShipBrundakWar1Plural$$"
    Scale                    1.00
}

ShipBrundakWar2
{
    Base                     CovenantWarshipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakWar2Name$$"
    PluralName               "$$ShipBrundakWar2Plural$$"
    Scale                    1.15
}

ShipBrundakWar3
{
    Base                     CovenantWarshipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakWar3Name$$"
    PluralName               "$$ShipBrundakWar3Plural$$"
    Scale                    1.30
}

ShipBrundakWar4
{
    Base                     CovenantWarshipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakWar4Name$$"
    PluralName               "$$ShipBrundakWar4Plural$$"
    Scale                    1.45
}

ShipBrundakFreighter
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakFreighterName$$"
    PluralName               "$$ShipBrundakFreighterPlural$$"
}

ShipBrundakCruise
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakCruiseName$$"
    PluralName               "$$ShipBrundakCruisePlural$$"
}

ShipBrundakColony
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakColonyName$$"
    PluralName               "$$ShipBrundakColonyPlural$$"
}

ShipBrundakDiplomat
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionBrundak
    Name                     "$$ShipBrundakDiplomatName$$"
    PluralName               "$$ShipBrundakDiplomatPlural$$"
}

StationBrundakFood
{
    Base                     CovenantStationBase
    FactionName              FactionBrundak
    Name                     "$$StationBrundakFoodName$$"
    PluralName               "$$StationBrundakFoodPlural$$"
}

StationBrundakMinerals
{
    Base                     CovenantStationBase
    FactionName              FactionBrundak
    Name                     "$$StationBrundakMineralsName$$"
    PluralName               "$$StationBrundakMineralsPlural$$"
}

StationBrundakTech
{
    Base                     CovenantStationBase
    FactionName              FactionBrundak
    Name                     "$$StationBrundakTechName$$"
    PluralName               "$$StationBrundakTechPlural$$"
}

StationBrundakMoney
{
    Base                     CovenantStationBase
    FactionName              FactionBrundak
    Name                     "$$StationBrundakMoneyName$$"
    PluralName               "$$StationBrundakMoneyPlural$$"
}

StationBrundakMilitary1
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionBrundak
    Name                     "$$StationBrundakMilitary1Name$$"
    PluralName               "$$StationBrundakMilitary1Plural$$"
}

StationBrundakMilitary2
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionBrundak
    Name                     "$$StationBrundakMilitary2Name$$"
    PluralName               "$$StationBrundakMilitary2Plural$$"
}

// ---- Skarrith ----

ShipSkarrithWar1
{
    Base                     CovenantWarshipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithWar1Name$$"
    PluralName               "$$ShipSkarrithWar1Plural$$"
    Scale                    1.00
}

ShipSkarrithWar2
{
    Base                     CovenantWarshipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithWar2Name$$"
    PluralName               "$$ShipSkarrithWar2Plural$$"
    Scale                    1.15
}

ShipSkarrithWar3
{
    Base                     CovenantWarshipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithWar3Name$$"
    PluralName               "$$ShipSkarrithWar3Plural$$"
    Scale                    1.30
}

ShipSkarrithWar4
{
    Base                     CovenantWarshipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithWar4Name$$"
    PluralName               "$$ShipSkarrithWar4Plural$$"
    Scale                    1.45
}

ShipSkarrithFreighter
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithFreighterName$$"
    PluralName               "$$ShipSkarrithFreighterPlural$$"
}

ShipSkarrithCruise
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithCruiseName$$"
    PluralName               "$$ShipSkarrithCruisePlural$$"
}

ShipSkarrithColony
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithColonyName$$"
    PluralName               "$$ShipSkarrithColonyPlural$$"
}

ShipSkarrithDiplomat
{
    Base                     CovenantCivilianShipBase
    FactionName              FactionSkarrith
    Name                     "$$ShipSkarrithDiplomatName$$"
    PluralName               "$$ShipSkarrithDiplomatPlural$$"
}

StationSkarrithFood
{
    Base                     CovenantStationBase
    FactionName              FactionSkarrith
    Name                     "$$StationSkarrithFoodName$$"
    PluralName               "$$StationSkarrithFoodPlural$$"
}

StationSkarrithMinerals
{
    Base                     CovenantStationBase
    FactionName              FactionSkarrith
    Name                     "$$StationSkarrithMineralsName$$"
    PluralName               "$$StationSkarrithMineralsPlural$$"
}

StationSkarrithTech
{
    Base                     CovenantStationBase
    FactionName              FactionSkarrith
    Name                     "$$StationSkarrithTechName$$"
    PluralName               "$$StationSkarrithTechPlural$$"
}

StationSkarrithMoney
{
    Base                     CovenantStationBase
    FactionName              FactionSkarrith
    Name                     "$$StationSkarrithMoneyName$$"
    PluralName               "$$StationSkarrithMoneyPlural$$"
}

StationSkarrithMilitary1
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionSkarrith
    Name                     "$$StationSkarrithMilitary1Name$$"
    PluralName               "$$StationSkarrithMilitary1Plural$$"
}

StationSkarrithMilitary2
{
    Base                     CovenantStationMilitaryBase
    FactionName              FactionSkarrith
    Name                     "$$StationSkarrithMilitary2Name$$"
    PluralName               "$$StationSkarrithMilitary2Plural$$"
}

// ---- Colony pods ----
// A colony ship carries one; it is spent when the ship settles a planet.
// A trace of a spawn chance puts the pods on the spawn lists the colony
// ships are fitted from.
BaseColony
{
    TextureName              Textures/Items/Colony
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.01
    ItemType                 Other
    NoStash                  1
    BaseValue                120
    BaseValuePerLevel        15
    MaxStack                 1
    ModifiersAllowed         0
    CanSpawnOnVendor         0
}

ColonyPod1
{
    Base                     BaseColony
    Name                     "Colony Pod"
    ItemLevel                1
    AvailableAtMaxLevel      1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         0
    CanSpawnOnVendor         0
}

// ---- Race enhancements of covenant ships ----
// Every ship of a race carries the one of the world's difficulty; the
// guards of a home planet are its elite.
EnhancementRaceEliteGuard
{
    Base                     EnhancementDefaults
    Public                   1
    StatMultMaxHealth        0.3
    StatMultMaxDamage        0.2
}

EnhancementRaceShip
{
    Base                     EnhancementDefaults
    StatMultMaxHealth        0
}

EnhancementRaceShipChampion
{
    Base                     EnhancementDefaults
    StatMultMaxHealth        0.15
    StatMultMaxDamage        0.1
}

EnhancementRaceShipElite
{
    Base                     EnhancementDefaults
    StatMultMaxHealth        0.3
    StatMultMaxDamage        0.2
}

EnhancementRaceShipLegendary
{
    Base                     EnhancementDefaults
    StatMultMaxHealth        0.5
    StatMultMaxDamage        0.3
}

EnhancementRaceShipUltimate
{
    Base                     EnhancementDefaults
    StatMultMaxHealth        0.75
    StatMultMaxDamage        0.45
}
