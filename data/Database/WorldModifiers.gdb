// World modifiers: rule changes active in one world, either for the whole
// world or for one level of it.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// World 1 / Level 1: the entry may be drawn for a new world / for a level,
// weighted by SpawnChance. ModifiedNumberMult<Kind> is a signed bonus
// (1 doubles, -1 halves), ModifiedNumberChange<Kind> is added after it.
// Parallel lists (MonsterArchetype / MonsterChanceMult, ObjectType /
// ObjectChanceMult, ...) pair up in order and must be equally long.
// Name and Description are localization keys (Loc/<language>/WorldModifiers.trn).

// ---- Drawn for a whole world ----

// Charged particles everywhere: more fronts and lightning, a dimmer sky.
WorldModifierSolarStorms
{
    Type                                WorldModifier
    Name                                WorldModifierSolarStormsName
    Description                         WorldModifierSolarStormsDescription
    World                               1
    SpawnChance                         10
    ModifiedNumberMultWeatherFront      1
    ModifiedNumberMultLightning         1
    ModifiedNumberMultWorldLighting     -0.25
    IncompatibleModifier                WorldModifierCalmSpace
}

// No storms at all; the lanes are quiet.
WorldModifierCalmSpace
{
    Type                                WorldModifier
    Name                                WorldModifierCalmSpaceName
    Description                         WorldModifierCalmSpaceDescription
    World                               1
    SpawnChance                         10
    ModifiedNumberMultWeatherFront      -1
    ModifiedNumberMultLightning         -1
    ModifiedNumberMultTornado           -1
}

// Raiders rule the lanes: more pirates and their caches, pricier goods.
WorldModifierPirateHaven
{
    Type                                WorldModifier
    Name                                WorldModifierPirateHavenName
    Description                         WorldModifierPirateHavenDescription
    World                               1
    SpawnChance                         8
    MonsterArchetype                    ArchetypePirateRaiderName
    MonsterChanceMult                   2
    MonsterArchetype                    ArchetypeCorsairCapitalName
    MonsterChanceMult                   1
    ObjectType                          ChestCorsairCache
    ObjectChanceMult                    2
    ItemPriceMult                       1.2
    IncompatibleModifier                WorldModifierLawfulSpace
}

// Patrols keep order: fewer traps, harsher views on violence.
WorldModifierLawfulSpace
{
    Type                                WorldModifier
    Name                                WorldModifierLawfulSpaceName
    Description                         WorldModifierLawfulSpaceDescription
    World                               1
    SpawnChance                         8
    ModifiedNumberMultGroundTraps       -1
    ModifiedNumberMultObjectTraps       -1
    ModifiedNumberMultNpcKilledReputationChange 1
    ModifiedNumberMultTownAttack        -1
}

// Money flows freely and so do prices.
WorldModifierBoomEconomy
{
    Type                                WorldModifier
    Name                                WorldModifierBoomEconomyName
    Description                         WorldModifierBoomEconomyDescription
    World                               1
    SpawnChance                         6
    ModifiedNumberMultMoney             0.5
    ModifiedNumberMultNpcMoney          0.5
    ItemPriceMult                       1.25
    FoodPriceMult                       1.1
    DrinkPriceMult                      1.1
    IncompatibleModifier                WorldModifierFamine
}

// Harvests failed across the sector: food and drink cost dearly.
WorldModifierFamine
{
    Type                                WorldModifier
    Name                                WorldModifierFamineName
    Description                         WorldModifierFamineDescription
    World                               1
    SpawnChance                         5
    FoodPriceMult                       2
    DrinkPriceMult                      1.5
    ModifiedActivityName                ActivitySteal
    ModifiedActivityChanceMult          1
}

// Wrecks from an old war: salvage everywhere.
WorldModifierSalvageRush
{
    Type                                WorldModifier
    Name                                WorldModifierSalvageRushName
    Description                         WorldModifierSalvageRushDescription
    World                               1
    SpawnChance                         8
    ModifiedNumberMultChests            1
    ObjectType                          ChestSalvageCrate
    ObjectChanceMult                    2
    ObjectType                          ObjectDebrisField
    ObjectChanceMult                    2
}

// Seasoned crews only: more experience, for captains of level 5 and up.
WorldModifierVeteranCrews
{
    Type                                WorldModifier
    Name                                WorldModifierVeteranCrewsName
    Description                         WorldModifierVeteranCrewsDescription
    World                               1
    SpawnChance                         5
    MinPlayerLevel                      5
    ModifiedNumberMultExperience        0.25
    ModifiedNumberMultMonsterRarity     0.5
}

// A restless port: thieves thrive, no gambler opens a table at the start.
WorldModifierRestlessPort
{
    Type                                WorldModifier
    Name                                WorldModifierRestlessPortName
    Description                         WorldModifierRestlessPortDescription
    World                               1
    SpawnChance                         5
    ModifiedActivityName                ActivitySteal
    ModifiedActivityChanceMult          1
    ModifiedActivityName                ActivityPickpocket
    ModifiedActivityChanceMult          1
    DisallowNpcTypeOnStart              Gambler
    ModifiedNumberChangeBanishReputation -5
}

// Unsettled times: this one brings another modifier with it.
WorldModifierTurbulentTimes
{
    Type                                WorldModifier
    Name                                WorldModifierTurbulentTimesName
    Description                         WorldModifierTurbulentTimesDescription
    World                               1
    SpawnChance                         3
    NumModifiersChange                  2
    ModifiedNumberMultEvents            0.5
}

// ---- Drawn for one level ----

// The system is seeded with mines.
WorldModifierMinefield
{
    Type                                WorldModifier
    Name                                WorldModifierMinefieldName
    Description                         WorldModifierMinefieldDescription
    Level                               1
    SpawnChance                         10
    ModifiedNumberMultGroundTraps       1
    ObjectType                          TrapProximityMine
    ObjectChanceMult                    3
}

// A dense belt of rock drifts through the system.
WorldModifierAsteroidBelt
{
    Type                                WorldModifier
    Name                                WorldModifierAsteroidBeltName
    Description                         WorldModifierAsteroidBeltDescription
    Level                               1
    SpawnChance                         10
    ObjectType                          ObjectAsteroid
    ObjectChanceMult                    2
    AmbientObjectType                   ObjectAsteroid
    AmbientObjectChanceMult             1
}

// Scrap drones breed in the wrecks here.
WorldModifierDroneNest
{
    Type                                WorldModifier
    Name                                WorldModifierDroneNestName
    Description                         WorldModifierDroneNestDescription
    Level                               1
    SpawnChance                         8
    MonsterArchetype                    ArchetypeScrapDroneName
    MonsterChanceMult                   3
    ModifiedNumberMultMonsters          0.5
}

// Hardly anything lives here; nothing else is drawn for this level.
WorldModifierQuietSystem
{
    Type                                WorldModifier
    Name                                WorldModifierQuietSystemName
    Description                         WorldModifierQuietSystemDescription
    Level                               1
    SpawnChance                         6
    NumModifiersChange                  0
    ModifiedNumberMultMonsters          -1
    IncompatibleModifier                WorldModifierDroneNest
}

// ---- Chosen by the world settings (never drawn) ----

WorldModifierVerySlowPace
{
    Type                                WorldModifier
    Name                                WorldModifierVerySlowPaceName
    Description                         WorldModifierVerySlowPaceDescription
    ModifiedNumberMultQuestEventTime    1
    ModifiedNumberMultEvents            -1
    ModifiedNumberMultTownAttack        -1
}

WorldModifierSlowPace
{
    Type                                WorldModifier
    Name                                WorldModifierSlowPaceName
    Description                         WorldModifierSlowPaceDescription
    ModifiedNumberMultQuestEventTime    0.5
    ModifiedNumberMultEvents            -0.5
    ModifiedNumberMultTownAttack        -0.5
}

WorldModifierNormalPace
{
    Type                                WorldModifier
    Name                                WorldModifierNormalPaceName
    Description                         WorldModifierNormalPaceDescription
    Secret                              1
}

WorldModifierFastPace
{
    Type                                WorldModifier
    Name                                WorldModifierFastPaceName
    Description                         WorldModifierFastPaceDescription
    ModifiedNumberMultQuestEventTime    -0.5
    ModifiedNumberMultEvents            0.5
    ModifiedNumberMultTownAttack        0.5
}

WorldModifierVeryFastPace
{
    Type                                WorldModifier
    Name                                WorldModifierVeryFastPaceName
    Description                         WorldModifierVeryFastPaceDescription
    ModifiedNumberMultQuestEventTime    -1
    ModifiedNumberMultEvents            1
    ModifiedNumberMultTownAttack        1
}

WorldModifierSlowNpcPace
{
    Type                                WorldModifier
    Name                                WorldModifierSlowNpcPaceName
    Description                         WorldModifierSlowNpcPaceDescription
    ModifiedNumberMultActivityTime      1
}

WorldModifierNormalNpcPace
{
    Type                                WorldModifier
    Name                                WorldModifierNormalNpcPaceName
    Description                         WorldModifierNormalNpcPaceDescription
    Secret                              1
}

WorldModifierFastNpcPace
{
    Type                                WorldModifier
    Name                                WorldModifierFastNpcPaceName
    Description                         WorldModifierFastNpcPaceDescription
    ModifiedNumberMultActivityTime      -1
}

WorldModifierDangerousMonsters
{
    Type                                WorldModifier
    Name                                WorldModifierDangerousMonstersName
    Description                         WorldModifierDangerousMonstersDescription
    ModifiedNumberMultMonsters          0.5
    ModifiedNumberMultMonsterRarity     1
    ModifiedNumberMultExperience        0.25
}

WorldModifierLeadershipInvolvementMinimal
{
    Type                                WorldModifier
    Name                                WorldModifierLeadershipInvolvementMinimalName
    Description                         WorldModifierLeadershipInvolvementMinimalDescription
    ModifiedNumberMultLeadershipQuests  -3
}

WorldModifierLeadershipInvolvementLight
{
    Type                                WorldModifier
    Name                                WorldModifierLeadershipInvolvementLightName
    Description                         WorldModifierLeadershipInvolvementLightDescription
    ModifiedNumberMultLeadershipQuests  -1
}

WorldModifierLeadershipInvolvementMedium
{
    Type                                WorldModifier
    Name                                WorldModifierLeadershipInvolvementMediumName
    Description                         WorldModifierLeadershipInvolvementMediumDescription
    Secret                              1
}

WorldModifierLeadershipInvolvementHeavy
{
    Type                                WorldModifier
    Name                                WorldModifierLeadershipInvolvementHeavyName
    Description                         WorldModifierLeadershipInvolvementHeavyDescription
    ModifiedNumberMultLeadershipQuests  1
}
