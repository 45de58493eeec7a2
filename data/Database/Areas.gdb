// Definitions of the kinds of level (Areas).
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// AreaFileName names the block file the levels are laid out from (made by
// voidwake_generate_areas). Per-block counts are ranges with a chance; the
// monster level offsets are relative to the level's own monster level.
// Sun colours are palette names or "r g b" and are multiplied by their
// intensity. RandomLevelGenerator: Normal (row scan), Cave or Dungeon
// (growth from one start block).

AreaBase
{
    Type                            Area
    BaseOnly                        1
    MaxBlockFailures                4
    MaxLevelFailures                8
    ColorVariation                  "0.05 0.05 0.05"
    ColorIntensityVariation         0.1
    ColorTransitionTime             30
    WeatherIntensityMult            1
    EntranceGateName                ObjectLaneGateEntrance
    DownGateName                    ObjectLaneGateDown
    UpGateName                      ObjectLaneGateUp
    TreasureMapChestName            TreasureChest
    MonsterChanceNormal             1
    MonsterNightChanceNormal        1
    MonsterChanceCommon             0.3
    MonsterNightChanceCommon        0.4
    MonsterChanceUncommon           0.1
    MonsterNightChanceUncommon      0.15
    MonsterChanceRare               0.03
    MonsterNightChanceRare          0.05
    UniqueMonstersAllowed           1
    TrapsAllowed                    1
    // What the maps paint for a placed object that names no map texture
    // of its own, and for the solid cells of rooms the layout left unused.
    DefaultMapShader                Textures/Maps/bulkhead.tga
}

// The covenants' home port: one safe level.
AreaTown
{
    Base                            AreaBase
    Name                            "$$AreaTown$$"
    BlipTexture                     Textures/Icons/Galaxy/station.tga
    BlipTextureSize                 48
    AreaFileName                    Levels/Town.ara
    MinBackgroundElements           1
    MaxBackgroundElements           2
    BaseBackground                  BackgroundStarfield
    BaseBackgroundSize              256
    BaseBackgroundDistance          4
    Background                      BackgroundRingedPlanet
    RandomLevelGenerator            Normal
    MinWidth                        1
    MaxWidth                        1
    MinHeight                       1
    MaxHeight                       1
    MinDepth                        0
    MaxDepth                        0
    MinBlocks                       1
    DaySunColor                     "1 0.95 0.85"
    DaySunIntensity                 1
    NightSunColor                   "0.35 0.4 0.6"
    NightSunIntensity               0.8
    StartPosition                   "128 128"
    ObjectChancePerBlock            0.5
    MinObjectsPerBlock              1
    MaxObjectsPerBlock              2
    AdditionalObjectPerBlockChance  0.2
    UniqueMonstersAllowed           0
    TrapsAllowed                    0
    AutoMap                         1
    ObjectSpawn                     ObjectCargoPallet
    // The town: its gates, stashes and the places of its NPCs (one per
    // town role, in the order of the GameSystem's NpcType list).
    PlayerGatePosition              "128 88"
    TownGatePosition                "128 200"
    PlayerStashPosition             "112 140"
    SharedStashPosition             "144 140"
    TownCenterPosition              "128 128"
    FaceNpcsTowardsTownCenter       1
    NpcPosition                     "168 128"
    NpcPosition                     "160 152"
    NpcPosition                     "140 166"
    NpcPosition                     "116 166"
    NpcPosition                     "96 152"
    NpcPosition                     "88 128"
    NpcPosition                     "96 104"
    NpcPosition                     "116 90"
    NpcPosition                     "140 90"
    NpcPosition                     "160 104"
    // The home system: its sun and, first of all, a terran world.
    StarSpawn                       StarYellowDwarf
    PlanetSpawn                     PlanetRocky
    PlanetSpawn                     PlanetGasGiant
}

// Ordinary star systems: open space, planets and a jump gate.
AreaOpenSpace
{
    Base                            AreaBase
    Name                            "$$AreaOpenSpace$$"
    BlipTexture                     Textures/Icons/Galaxy/star.tga
    BlipTextureSize                 48
    AreaFileName                    Levels/OpenSpace.ara
    DefaultMapShader                Textures/Maps/debris.tga
    RandomNameFile                  planets
    RandomLevelGenerator            Normal
    MinWidth                        2
    MaxWidth                        4
    MinHeight                       2
    MaxHeight                       3
    MinDepth                        1
    MaxDepth                        3
    MinBlocks                       4
    SpawnChance                     3
    SpawnGate                       1
    DungeonChance                   0.25
    AreaDown                        AreaDerelictStation
    MonsterSpawn                    ArchetypeVoidMoth
    MonsterSpawn                    ArchetypePirateRaider
    MonsterSpawn                    ArchetypeCrystalLeech
    MonsterSpawn                    ArchetypeCorsairCapital
    DaySunColor                     "1 0.9 0.75"
    DaySunIntensity                 1.1
    NightSunColor                   "0.25 0.3 0.45"
    NightSunIntensity               1
    MonsterChancePerBlock           0.6
    MinMonstersPerBlock             1
    MaxMonstersPerBlock             3
    ChestChancePerBlock             0.15
    MinChestsPerBlock               1
    MaxChestsPerBlock               1
    TrapChancePerBlock              0.05
    MinTrapsPerBlock                1
    MaxTrapsPerBlock                2
    ObjectChancePerBlock            0.4
    MinObjectsPerBlock              1
    MaxObjectsPerBlock              3
    AdditionalObjectPerBlockChance  0.25
    QuestItemChancePerBlock         0.05
    MaxQuestItemsPerBlock           1
    NumMonsterTypesToUse            3
    MinMonsterLevelOffset           -1
    MaxMonsterLevelOffset           1
    NpcSpawnChance                  0.1
    MinPlanets                      2
    MaxPlanets                      6
    PlanetChanceNormal              1
    PlanetChanceCommon              0.5
    PlanetChanceUncommon            0.2
    PlanetChanceRare                0.05
    PlayerCanCreateGate             1
    MinBackgroundElements           3
    MaxBackgroundElements           6
    BaseBackground                  BackgroundStarfield
    BaseBackgroundSize              256
    BaseBackgroundDistance          4
    Background                      BackgroundNebulaBlue
    Background                      BackgroundDistantGalaxy
    Background                      BackgroundRingedPlanet
    Background                      BackgroundAsteroids
    CanBePurged                     1
    ChestSpawn                      ChestSalvageCrate
    ChestSpawn                      ChestCorsairCache
    TrapSpawn                       TrapProximityMine
    ObjectSpawn                     ObjectAsteroid
    ObjectSpawn                     ObjectDebrisField
    ObjectSpawn                     ObjectComet
    StarSpawn                       StarYellowDwarf
    StarSpawn                       StarRedDwarf
    StarSpawn                       StarBlueGiant
    PlanetSpawn                     PlanetRocky
    PlanetSpawn                     PlanetGasGiant
    PlanetSpawn                     PlanetIce
}

// Dust-filled systems: fewer planets, more to find, stronger storms.
AreaNebula
{
    Base                            AreaOpenSpace
    Name                            "$$AreaNebula$$"
    BlipTexture                     Textures/Icons/Galaxy/nebula.tga
    BlipTextureSize                 56
    AreaFileName                    Levels/Nebula.ara
    Background                      BackgroundNebulaRed
    ScreenLayerTexture              Textures/ScreenLayers/NebulaDust
    ScreenLayerForeground           1
    ScreenLayerSize                 2
    ScreenLayerAlpha                0.35
    ScreenLayerScrollSpeed          1.2
    ObjectSpawn                     ObjectDustCloud
    MonsterSpawn                    ArchetypeLeviathan
    SpawnChance                     1
    DungeonChance                   0.1
    DaySunColor                     "0.8 0.6 1"
    DaySunIntensity                 0.8
    NightSunColor                   "0.3 0.2 0.45"
    NightSunIntensity               0.9
    ColorVariation                  "0.1 0.05 0.1"
    ChestChancePerBlock             0.25
    MinPlanets                      0
    MaxPlanets                      3
    WeatherIntensityMult            1.5
    MinMonsterLevelOffset           0
    MaxMonsterLevelOffset           2
}

// Abandoned station decks hung below a system: rooms and corridors grown
// from one entry block.
AreaDerelictStation
{
    Base                            AreaBase
    Name                            "$$AreaDerelictStation$$"
    BlipTexture                     Textures/Icons/Galaxy/station.tga
    BlipTextureSize                 40
    AreaFileName                    Levels/DerelictStation.ara
    RandomNameFile                  ships
    RandomLevelGenerator            Dungeon
    MonsterSpawn                    ArchetypeScrapDrone
    MonsterSpawn                    ArchetypeSentinelDrone
    MonsterSpawn                    ArchetypeDefenseTurret
    DesiredMonsterSpawn             ArchetypeSentinelDrone
    MinWidth                        1
    MaxWidth                        1
    MinHeight                       1
    MaxHeight                       1
    MinDepth                        2
    MaxDepth                        4
    MinBlocks                       6
    DaySunColor                     "0.6 0.65 0.7"
    DaySunIntensity                 0.7
    DayAndNightSameColor            1
    NightSunColor                   "0.6 0.65 0.7"
    NightSunIntensity               0.7
    DownPosition                    "200 200"
    UpPosition                      "40 20"
    MonsterChancePerBlock           0.8
    MinMonstersPerBlock             2
    MaxMonstersPerBlock             4
    ChestChancePerBlock             0.3
    MinChestsPerBlock               1
    MaxChestsPerBlock               2
    TrapChancePerBlock              0.2
    MinTrapsPerBlock                1
    MaxTrapsPerBlock                2
    ObjectChancePerBlock            0.6
    MinObjectsPerBlock              1
    MaxObjectsPerBlock              3
    AdditionalObjectPerBlockChance  0.3
    QuestItemChancePerBlock         0.1
    MaxQuestItemsPerBlock           1
    NumMonsterTypesToUse            2
    MinMonsterLevelOffset           0
    MaxMonsterLevelOffset           2
    MinDesiredMonsterLevelOffset    1
    MaxDesiredMonsterLevelOffset    3
    DesiredChanceMult               2
    WeatherIntensityMult            0
    MonsterChanceRare               0.06
    MonsterNightChanceRare          0.06
    ChestSpawn                      ChestLocker
    ChestSpawn                      ChestArmory
    TrapSpawn                       TrapArcEmitter
    TrapSpawn                       TrapGasVent
    ObjectSpawn                     ObjectBulkhead
    ObjectSpawn                     ObjectCrateStack
}
