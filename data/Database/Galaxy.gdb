// The bodies of a star system: stars, planets and nebulae. Each is a monster
// type that world generation places in its system; the Areas' "StarSpawn"
// and "PlanetSpawn" lists name them, weighted by "SpawnChance" ("MinLevel"
// keeps a kind out of systems below that monster level).
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// A star may change the system's planet weights ("PlanetChanceName" with
// "PlanetChanceMult") and gives the planet count ("MinPlanets",
// "MaxPlanets"; 0 leaves it to the Area). A planet's "PlanetType" and
// "PlanetSize" give its population.

// What every celestial body shares: it never moves, fights, drops loot or
// counts as a kill, and it is never drawn for a spawn, a guard or a quest.
ArchetypeCelestialBase
{
    Base                     ArchetypeBase
    BaseOnly                 1
    ModelName                Sphere/sphere
    BehaviorStack            BehaviorStackCelestial
    FactionName              FactionVoidCreatures
    CanMove                  0
    CanTurn                  0
    CanFly                   0
    BaseSpeed                0
    MinSprintSpeed           0
    MaxSprintSpeed           0
    IdleDistance             0
    CanBeAttacked            0
    CanPlayerAttack          0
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
    XpMult                   0
    Inanimate                1
    NoLoot                   1
    NoRelationships          1
    MoraleChangeWhenHurt     0
}

// Stars; a system is named from the main star's name file.
StarArchetypeMain
{
    Base                     ArchetypeCelestialBase
    ArchetypeName            ArchetypeStarName
    LightType                Star
    RandomNameFile           planets
    Scale                    4
}

ArchetypePlanet
{
    Base                     ArchetypeCelestialBase
    ArchetypeName            ArchetypePlanetName
    LightType                Planet
    RandomNameFile           planets
    Scale                    2
}

ArchetypeNebula
{
    Base                     ArchetypeCelestialBase
    ArchetypeName            ArchetypeNebulaName
    Solid                    0
    Scale                    6
    Alpha                    0.4
}

BehaviorStackCelestial
{
    Type        BehaviorStack
    Behavior    Sleep
}

// What every body's type starts from.
CelestialTypeBase
{
    Base                     MonsterTypeBase
    BaseOnly                 1
    MinLevel                 1
    MaxLevel                 100
    CountAsKill              0
}

// ---- Stars ----

StarYellowDwarf
{
    Base                        CelestialTypeBase
    Archetype                   StarArchetypeMain
    Name                        MonsterStarYellowDwarfName
    PluralName                  MonsterStarYellowDwarfPlural
    SpawnChance                 4
    MinPlanets                  2
    MaxPlanets                  5
    PlanetEnhancementName       PlanetEnhancementRings
    PlanetEnhancementChance     0.15
    PlanetEnhancementName       PlanetEnhancementMoons
    PlanetEnhancementChance     0.3
}

StarRedDwarf
{
    Base                        CelestialTypeBase
    Archetype                   StarArchetypeMain
    Name                        MonsterStarRedDwarfName
    PluralName                  MonsterStarRedDwarfPlural
    SpawnChance                 3
    MinPlanets                  1
    MaxPlanets                  4
    PlanetChanceName            PlanetIce
    PlanetChanceMult            2
    PlanetEnhancementName       PlanetEnhancementMoons
    PlanetEnhancementChance     0.2
}

StarBlueGiant
{
    Base                        CelestialTypeBase
    Archetype                   StarArchetypeMain
    Name                        MonsterStarBlueGiantName
    PluralName                  MonsterStarBlueGiantPlural
    SpawnChance                 1
    MinLevel                    8
    MinPlanets                  1
    MaxPlanets                  3
    PlanetChanceName            PlanetGasGiant
    PlanetChanceMult            2
    PlanetEnhancementName       PlanetEnhancementRings
    PlanetEnhancementChance     0.4
}

// ---- Planets ----

// The first planet of the home system.
PlanetTerranMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        MonsterPlanetTerranMediumName
    PluralName                  MonsterPlanetTerranMediumPlural
    PlanetType                  PlanetTerran
    PlanetSize                  3
}

PlanetRocky
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        MonsterPlanetRockyName
    PluralName                  MonsterPlanetRockyPlural
    SpawnChance                 4
    PlanetType                  PlanetBarren
    PlanetSize                  2
}

PlanetGasGiant
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        MonsterPlanetGasGiantName
    PluralName                  MonsterPlanetGasGiantPlural
    SpawnChance                 2
    PlanetType                  PlanetToxic
    PlanetSize                  5
}

PlanetIce
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        MonsterPlanetIceName
    PluralName                  MonsterPlanetIcePlural
    SpawnChance                 1
    MinLevel                    3
    PlanetType                  PlanetArctic
    PlanetSize                  2
}

// ---- Nebulae ----

MonsterNebula
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypeNebula
    Name                        MonsterNebulaName
    PluralName                  MonsterNebulaPlural
}

// The planets a system is expected to hold, for how settled a new galaxy
// starts.
BaseSystem
{
    Type                        Info
    MinPlanets                  2
    MaxPlanets                  5
}
