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
    ModelName                Sphere/sphere.mdl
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
    StoreInWorldMap          1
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
    BlipTexture                 Textures/Icons/Objects/planet.tga
    BlipTextureSize             12
    // The maps paint the body's tile in its own colour.
    MapShader                   Textures/Maps/planet.tga
    AlwaysUseMapShader          1
    CountAsKill              0
    // A covenant thanks whoever kills a monster that threatened its planet.
    SavedRelationMult        1
}

// ---- Stars ----

StarYellowDwarf
{
    Base                        CelestialTypeBase
    MapShader                   Textures/Maps/star.tga
    Archetype                   StarArchetypeMain
    Name                        "$$MonsterStarYellowDwarfName$$"
    BlipTexture                 Textures/Icons/Objects/star.tga
    BlipTextureSize             16
    PluralName                  "$$MonsterStarYellowDwarfPlural$$"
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
    MapShader                   Textures/Maps/star.tga
    Archetype                   StarArchetypeMain
    Name                        "$$MonsterStarRedDwarfName$$"
    BlipTexture                 Textures/Icons/Objects/star.tga
    BlipTextureSize             16
    PluralName                  "$$MonsterStarRedDwarfPlural$$"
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
    MapShader                   Textures/Maps/star.tga
    Archetype                   StarArchetypeMain
    Name                        "$$MonsterStarBlueGiantName$$"
    BlipTexture                 Textures/Icons/Objects/star.tga
    BlipTextureSize             16
    PluralName                  "$$MonsterStarBlueGiantPlural$$"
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
    Name                        "$$MonsterPlanetTerranMediumName$$"
    PluralName                  "$$MonsterPlanetTerranMediumPlural$$"
    PlanetType                  PlanetTerran
    PlanetSize                  3
}

PlanetRocky
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetRockyName$$"
    PluralName                  "$$MonsterPlanetRockyPlural$$"
    SpawnChance                 4
    PlanetType                  PlanetBarren
    PlanetSize                  2
}

PlanetGasGiant
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetGasGiantName$$"
    PluralName                  "$$MonsterPlanetGasGiantPlural$$"
    SpawnChance                 2
    PlanetType                  PlanetToxic
    PlanetSize                  5
}

PlanetIce
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetIceName$$"
    PluralName                  "$$MonsterPlanetIcePlural$$"
    SpawnChance                 1
    MinLevel                    3
    PlanetType                  PlanetArctic
    PlanetSize                  2
}

// One planet of every type and size, so that a planet that changes type keeps
// its size. The Areas do not spawn them; only a type change reaches them.

PlanetTerranTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetTerranTinyName$$"
    PluralName                  "$$MonsterPlanetTerranTinyPlural$$"
    PlanetType                  PlanetTerran
    PlanetSize                  1
}

PlanetTerranSmall
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetTerranSmallName$$"
    PluralName                  "$$MonsterPlanetTerranSmallPlural$$"
    PlanetType                  PlanetTerran
    PlanetSize                  2
}

PlanetTerranLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetTerranLargeName$$"
    PluralName                  "$$MonsterPlanetTerranLargePlural$$"
    PlanetType                  PlanetTerran
    PlanetSize                  4
}

PlanetTerranHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetTerranHugeName$$"
    PluralName                  "$$MonsterPlanetTerranHugePlural$$"
    PlanetType                  PlanetTerran
    PlanetSize                  5
}

PlanetOceanTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetOceanTinyName$$"
    PluralName                  "$$MonsterPlanetOceanTinyPlural$$"
    PlanetType                  PlanetOcean
    PlanetSize                  1
}

PlanetOceanSmall
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetOceanSmallName$$"
    PluralName                  "$$MonsterPlanetOceanSmallPlural$$"
    PlanetType                  PlanetOcean
    PlanetSize                  2
}

PlanetOceanMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetOceanMediumName$$"
    PluralName                  "$$MonsterPlanetOceanMediumPlural$$"
    PlanetType                  PlanetOcean
    PlanetSize                  3
}

PlanetOceanLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetOceanLargeName$$"
    PluralName                  "$$MonsterPlanetOceanLargePlural$$"
    PlanetType                  PlanetOcean
    PlanetSize                  4
}

PlanetOceanHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetOceanHugeName$$"
    PluralName                  "$$MonsterPlanetOceanHugePlural$$"
    PlanetType                  PlanetOcean
    PlanetSize                  5
}

PlanetJungleTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetJungleTinyName$$"
    PluralName                  "$$MonsterPlanetJungleTinyPlural$$"
    PlanetType                  PlanetJungle
    PlanetSize                  1
}

PlanetJungleSmall
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetJungleSmallName$$"
    PluralName                  "$$MonsterPlanetJungleSmallPlural$$"
    PlanetType                  PlanetJungle
    PlanetSize                  2
}

PlanetJungleMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetJungleMediumName$$"
    PluralName                  "$$MonsterPlanetJungleMediumPlural$$"
    PlanetType                  PlanetJungle
    PlanetSize                  3
}

PlanetJungleLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetJungleLargeName$$"
    PluralName                  "$$MonsterPlanetJungleLargePlural$$"
    PlanetType                  PlanetJungle
    PlanetSize                  4
}

PlanetJungleHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetJungleHugeName$$"
    PluralName                  "$$MonsterPlanetJungleHugePlural$$"
    PlanetType                  PlanetJungle
    PlanetSize                  5
}

PlanetAridTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetAridTinyName$$"
    PluralName                  "$$MonsterPlanetAridTinyPlural$$"
    PlanetType                  PlanetArid
    PlanetSize                  1
}

PlanetAridSmall
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetAridSmallName$$"
    PluralName                  "$$MonsterPlanetAridSmallPlural$$"
    PlanetType                  PlanetArid
    PlanetSize                  2
}

PlanetAridMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetAridMediumName$$"
    PluralName                  "$$MonsterPlanetAridMediumPlural$$"
    PlanetType                  PlanetArid
    PlanetSize                  3
}

PlanetAridLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetAridLargeName$$"
    PluralName                  "$$MonsterPlanetAridLargePlural$$"
    PlanetType                  PlanetArid
    PlanetSize                  4
}

PlanetAridHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetAridHugeName$$"
    PluralName                  "$$MonsterPlanetAridHugePlural$$"
    PlanetType                  PlanetArid
    PlanetSize                  5
}

PlanetArcticTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetArcticTinyName$$"
    PluralName                  "$$MonsterPlanetArcticTinyPlural$$"
    PlanetType                  PlanetArctic
    PlanetSize                  1
}

PlanetArcticMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetArcticMediumName$$"
    PluralName                  "$$MonsterPlanetArcticMediumPlural$$"
    PlanetType                  PlanetArctic
    PlanetSize                  3
}

PlanetArcticLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetArcticLargeName$$"
    PluralName                  "$$MonsterPlanetArcticLargePlural$$"
    PlanetType                  PlanetArctic
    PlanetSize                  4
}

PlanetArcticHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetArcticHugeName$$"
    PluralName                  "$$MonsterPlanetArcticHugePlural$$"
    PlanetType                  PlanetArctic
    PlanetSize                  5
}

PlanetVolcanicTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetVolcanicTinyName$$"
    PluralName                  "$$MonsterPlanetVolcanicTinyPlural$$"
    PlanetType                  PlanetVolcanic
    PlanetSize                  1
}

PlanetVolcanicSmall
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetVolcanicSmallName$$"
    PluralName                  "$$MonsterPlanetVolcanicSmallPlural$$"
    PlanetType                  PlanetVolcanic
    PlanetSize                  2
}

PlanetVolcanicMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetVolcanicMediumName$$"
    PluralName                  "$$MonsterPlanetVolcanicMediumPlural$$"
    PlanetType                  PlanetVolcanic
    PlanetSize                  3
}

PlanetVolcanicLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetVolcanicLargeName$$"
    PluralName                  "$$MonsterPlanetVolcanicLargePlural$$"
    PlanetType                  PlanetVolcanic
    PlanetSize                  4
}

PlanetVolcanicHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetVolcanicHugeName$$"
    PluralName                  "$$MonsterPlanetVolcanicHugePlural$$"
    PlanetType                  PlanetVolcanic
    PlanetSize                  5
}

PlanetToxicTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetToxicTinyName$$"
    PluralName                  "$$MonsterPlanetToxicTinyPlural$$"
    PlanetType                  PlanetToxic
    PlanetSize                  1
}

PlanetToxicSmall
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetToxicSmallName$$"
    PluralName                  "$$MonsterPlanetToxicSmallPlural$$"
    PlanetType                  PlanetToxic
    PlanetSize                  2
}

PlanetToxicMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetToxicMediumName$$"
    PluralName                  "$$MonsterPlanetToxicMediumPlural$$"
    PlanetType                  PlanetToxic
    PlanetSize                  3
}

PlanetToxicLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetToxicLargeName$$"
    PluralName                  "$$MonsterPlanetToxicLargePlural$$"
    PlanetType                  PlanetToxic
    PlanetSize                  4
}

PlanetBarrenTiny
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetBarrenTinyName$$"
    PluralName                  "$$MonsterPlanetBarrenTinyPlural$$"
    PlanetType                  PlanetBarren
    PlanetSize                  1
}

PlanetBarrenMedium
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetBarrenMediumName$$"
    PluralName                  "$$MonsterPlanetBarrenMediumPlural$$"
    PlanetType                  PlanetBarren
    PlanetSize                  3
}

PlanetBarrenLarge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetBarrenLargeName$$"
    PluralName                  "$$MonsterPlanetBarrenLargePlural$$"
    PlanetType                  PlanetBarren
    PlanetSize                  4
}

PlanetBarrenHuge
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypePlanet
    Name                        "$$MonsterPlanetBarrenHugeName$$"
    PluralName                  "$$MonsterPlanetBarrenHugePlural$$"
    PlanetType                  PlanetBarren
    PlanetSize                  5
}

// ---- Nebulae ----

MonsterNebula
{
    Base                        CelestialTypeBase
    Archetype                   ArchetypeNebula
    Name                        "$$MonsterNebulaName$$"
    BlipTexture                 Textures/Icons/Galaxy/nebula.tga
    BlipTextureSize             16
    PluralName                  "$$MonsterNebulaPlural$$"
}

// ---- Space stations ----

// The starbase a covenant builds beside one of its planets. It goes up in
// stages, one model per stage ("BuildingModelName"), each taking
// "StageBuildTime" seconds, and has the share of its health that is built.
ArchetypeStation
{
    Base                     ArchetypeBase
    ArchetypeName            ArchetypeStationName
    ModelName                Station/station.mdl
    BehaviorStack            BehaviorStackCelestial
    FactionName              FactionVoidCreatures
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
    Inanimate                1
    Starbase                 1
    CanBeStunned             0
    CanLifeBeStolen          0
    NoRelationships          1
    MoraleBase               100
    MoraleChangeWhenHurt     0
    StoreInWorldMap          1
}

StationOrbital
{
    Base                        MonsterTypeBase
    Archetype                   ArchetypeStation
    Name                        "$$MonsterStationOrbitalName$$"
    MapShader                   Textures/Maps/station.tga
    AlwaysUseMapShader          1
    BlipTexture                 Textures/Icons/Objects/station.tga
    BlipTextureSize             12
    PluralName                  "$$MonsterStationOrbitalPlural$$"
    MinLevel                    1
    MaxLevel                    100
    BuildingModelName           Station/stationFrame.mdl
    BuildingModelName           Station/stationHull.mdl
    StageBuildTime              30
}

// The planets a system is expected to hold, for how settled a new galaxy
// starts.
BaseSystem
{
    Type                        Info
    MinPlanets                  2
    MaxPlanets                  5
}
