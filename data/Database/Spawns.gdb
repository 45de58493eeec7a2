// What the Areas' spawn lists name: chests, traps, ambient objects, stars
// and planets. SpawnChance is the entry's weight in a level's list;
// MinLevel keeps it out of levels below that monster level. A star names
// the archetype its name is made from and the enhancements its planets may
// get (PlanetEnhancementName and PlanetEnhancementChance pair up in order).

// ---- Chests ----

ChestSalvageCrate
{
    Type                        Chest
    SpawnChance                 3
}

ChestCorsairCache
{
    Type                        Chest
    SpawnChance                 1
    MinLevel                    10
}

ChestLocker
{
    Type                        Chest
    SpawnChance                 3
}

ChestArmory
{
    Type                        Chest
    SpawnChance                 1
    MinLevel                    6
}

// ---- Traps ----

TrapProximityMine
{
    Type                        Trap
    SpawnChance                 1
}

TrapArcEmitter
{
    Type                        Trap
    SpawnChance                 2
}

TrapGasVent
{
    Type                        Trap
    SpawnChance                 1
    MinLevel                    4
}

// ---- Ambient objects ----

ObjectAsteroid
{
    Type                        Object
    SpawnChance                 4
}

ObjectDebrisField
{
    Type                        Object
    SpawnChance                 2
}

ObjectComet
{
    Type                        Object
    SpawnChance                 0.5
    MinLevel                    5
}

ObjectDustCloud
{
    Type                        Object
    SpawnChance                 3
}

ObjectCargoPallet
{
    Type                        Object
    SpawnChance                 1
}

ObjectBulkhead
{
    Type                        Object
    SpawnChance                 2
}

ObjectCrateStack
{
    Type                        Object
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
