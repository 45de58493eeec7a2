// What the Areas' spawn lists name: chests, traps, ambient objects, stars
// and planets. SpawnChance is the entry's weight in a level's list;
// MinLevel keeps it out of levels below that monster level. A star names
// the archetype its name is made from and the enhancements its planets may
// get (PlanetEnhancementName and PlanetEnhancementChance pair up in order).

// ---- Chests ----

ChestSalvageCrate
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Scale                       0.8
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    CanAttack                   1
    MinHealth                   2
    MaxHealth                   4
    DamageNoiseRange            30
    ChanceToStartBroken         0.1
    ChestItemBreakChance        0.2
    HitDurabilityMult           0.5
    ItemChance                  0.5
    MinItems                    1
    MaxItems                    1
    FadeTime                    3
    SpawnChance                 3
}

ChestCorsairCache
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    TimedAction                 OpeningChest
    OpenTime                    -1
    ItemChance                  1
    MinItems                    1
    MaxItems                    3
    TrapChance                  0.1
    BasicKeyChance              0.1
    XpReward                    10
    AtLeastOneOrAboveRarity     Uncommon
    Covenant                    RaceSkarrith
    SpawnChance                 1
    MinLevel                    10
}

ChestLocker
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    TimedAction                 OpeningChest
    OpenTime                    -1
    ItemChance                  1
    MinItems                    1
    MaxItems                    3
    TrapChance                  0.1
    BasicKeyChance              0.1
    XpReward                    10
    SpawnChance                 3
}

ChestArmory
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    TimedAction                 OpeningChest
    OpenTime                    -1
    ItemChance                  1
    MinItems                    1
    MaxItems                    3
    TrapChance                  0.1
    BasicKeyChance              0.1
    XpReward                    10
    WeaponOnly                  0
    AtLeastOneOrAboveRarity     Rare
    IncreasedMagicChance        20
    SpawnChance                 1
    MinLevel                    6
}

// ---- Traps ----

TrapProximityMine
{
    Type                        Trap
    ModelName                   Traps/mine.mdl
    Radius                      1
    TriggerDistance             3
    ThinkTime                   0.25
    TriggerChance               1
    TriggerSound                Sounds/trapClick.ogg
    TrapSound                   Sounds/trapLaunch.ogg
    ShortDelayMin               0.2
    ShortDelayMax               0.4
    GroundTrapDelayMult         1
    Skill                       SkillTrapShell
    CanBeDisarmed               1
    SpawnChance                 1
}

TrapArcEmitter
{
    Type                        Trap
    ModelName                   Traps/arcEmitter.mdl
    Radius                      1
    TriggerDistance             6
    ThinkTime                   0.25
    TriggerChance               1
    TriggerSound                Sounds/trapClick.ogg
    TrapSound                   Sounds/trapShock.ogg
    ShortDelayMin               0.2
    ShortDelayMax               0.4
    GroundTrapDelayMult         1
    Skill                       SkillTrapArc
    CanBeDisarmed               1
    SpawnChance                 2
}

TrapGasVent
{
    Type                        Trap
    ModelName                   Traps/gasVent.mdl
    Radius                      1
    TriggerDistance             4
    ThinkTime                   2
    HitEverything               1
    MultipleTriggers            1
    TriggerChance               0.5
    TrapSound                   Sounds/trapHiss.ogg
    ShortDelayMin               0
    ShortDelayMax               0.3
    GroundTrapDelayMult         1
    Skill                       SkillTrapGas
    SpawnChance                 1
    MinLevel                    4
}

// ---- Ambient objects ----

ObjectAsteroid
{
    Type                        Object
    ObjectType                  Normal
    RandomModelName             Crystal/crystal.mdl
    RandomModelName             Sphere/sphere.mdl
    Radius                      2
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    SpawnChance                 4
}

ObjectDebrisField
{
    Type                        Object
    ObjectType                  SimpleAnimating
    ModelName                   Shards/shards.mdl
    Radius                      2
    AddAdditionalChance         0.4
    AddAdditionalMinDistance    60
    AddAdditionalMaxDistance    120
    SpawnChance                 2
}

ObjectComet
{
    Type                        Object
    ObjectType                  Normal
    ModelName                   Crystal/crystal.mdl
    Radius                      2
    Solid                       1
    SolidType                   Normal
    SpawnChance                 0.5
    MinLevel                    5
}

ObjectDustCloud
{
    Type                        Object
    ObjectType                  SimpleAnimating
    ModelName                   Shards/shards.mdl
    Radius                      2
    SpawnChance                 3
}

ObjectCargoPallet
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    Radius                      2
    Solid                       1
    SolidType                   Normal
    ObjectType                  Normal
    SpawnChance                 1
}

ObjectBulkhead
{
    Type                        Object
    ObjectType                  Normal
    ModelName                   Station/station.mdl
    Radius                      2
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    SpawnChance                 2
}

ObjectCrateStack
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    Radius                      2
    Solid                       1
    SolidType                   Normal
    ObjectType                  Normal
    AdditionalSpawn             ObjectCargoPallet
    AdditionalSpawnOffset       "48 0"
    SpawnChance                 3
}

// ---- Planet enhancements ----

PlanetEnhancementRings
{
    Type                        Object
}

PlanetEnhancementMoons
{
    Type                        Object
}

// Stars and planets are monster types (Galaxy.gdb): world generation makes
// them as creatures of the systems.
