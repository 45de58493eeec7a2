// Ground an earthquake has weakened: the cracks a heavy impact leaves in a
// dungeon floor. GameSystem's EarthquakeWeaknessHazard lists name them with
// their weakness (1 to 3); a stronger quake replaces a crack with the next.

ObjectGroundCrack1
{
    Type                        Object
    ModelName                   Shards/shards.mdl
    Scale                       0.6
    Radius                      0.4
    TakeNoDamage                1
    HoldPosition                1
}

ObjectGroundCrack2
{
    Type                        Object
    ModelName                   Shards/shards.mdl
    Scale                       0.9
    Radius                      0.5
    TakeNoDamage                1
    HoldPosition                1
}

// Barely holding: fire and fuel seep up through it.
ObjectGroundCrack3
{
    Type                        Object
    ModelName                   Shards/shards.mdl
    Scale                       1.2
    Radius                      0.6
    TakeNoDamage                1
    HoldPosition                1
    LightColor                  Orange
    LightFalloff                0.5
}
