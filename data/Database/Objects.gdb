// Plain world objects: props, breakables and lights placed by levels,
// quests and the spawn system. Models are the generated ones under Models/.
// A solid object's radius is its model's half width times its scale (the
// crate model is 1.3 wide): the town sets its lifestone, pedestals, shelf
// and stashes a few units apart, with its folk between them, and a bigger
// radius walls them all in where no ship can come within reach.

// The area layouts place it on its tile, where it stays: the crates of a
// loaded level are never moved off one another.
ObjectCrate
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    InitDirection               North
    Radius                      0.65
    Solid                       1
    SolidType                   Normal
    BlocksSight                 0
    HoldPosition                1
}

// Breaks open when shot; its health grows with the level it stands on.
ObjectBarrel
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    Scale                       0.8
    Radius                      0.5
    Solid                       1
    SolidType                   Normal
    MinHealthPerLevel           4
    MaxHealthPerLevel           6
    DisappearOnDeath            1
    DeathEffect                 ObjectBarrelBurst
}

// The flash a breaking barrel leaves behind; gone after a second.
ObjectBarrelBurst
{
    Type                        Object
    ModelName                   Sphere/sphere.mdl
    Scale                       0.5
    LightColor                  Orange
    LightFalloff                0.6
    TakeNoDamage                1
    DontSave                    1
    MaxLife                     1
}

ObjectLamp
{
    Type                        Object
    ModelName                   Sphere/sphere.mdl
    Scale                       0.25
    Radius                      6
    LightColor                  Yellow
    LightFalloff                0.4
    TakeNoDamage                1
    HoldPosition                1
}

// A covenant's relic stand beside its lifestone; the relic it shows hangs
// at its "tag_relic".
ObjectPedestal
{
    Type                        Object
    Pedestal                    1
    ModelName                   Crate/crate.mdl
    Scale                       0.6
    Radius                      0.4
    Solid                       1
    SolidType                   Normal
    TakeNoDamage                1
    HoldPosition                1
}

// A covenant's lifestone at its home: its health is the covenant's. The
// covenant's record makes it again on every load.
ObjectLifestone
{
    Type                        Object
    ModelName                   Crystal/crystal.mdl
    Scale                       2.5
    Radius                      1.1
    Solid                       1
    SolidType                   Normal
    LightColor                  LightBlue
    LightFalloff                0.5
    HoldPosition                1
    DontSave                    1
}

// The players' covenant keeps its charts and logs on this shelf in town.
ObjectBookshelf
{
    Type                        Object
    Stash                       1
    Bookshelf                   1
    ModelName                   Crate/crate.mdl
    Scale                       0.8
    Radius                      0.5
    Solid                       1
    SolidType                   Normal
    TakeNoDamage                1
    HoldPosition                1
    DontSave                    1
}

// ---- Hazardous props and what they leave (hazards in Hazards.gdb) ----

// Burning fuel on the floor. It blocks liquids, so patches never stack, but
// ships pass through it; it burns out after a while.
ObjectBurningPatch
{
    Type                        Object
    ModelName                   Flame/flame.mdl
    Radius                      0.4
    Solid                       1
    SolidType                   Liquid
    LightColor                  Orange
    LightFalloff                0.5
    TakeNoDamage                1
    MaxLife                     12
    Hazard                      HazardBurningPatch
}

ObjectFuelBarrel
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    Scale                       0.7
    Radius                      0.45
    Solid                       1
    SolidType                   Normal
    MinHealthPerLevel           3
    MaxHealthPerLevel           5
    DisappearOnDeath            1
    Hazard                      HazardFuelBarrel
}

ObjectIceCrystal
{
    Type                        Object
    ModelName                   Crystal/crystal.mdl
    Radius                      0.45
    Solid                       1
    SolidType                   Normal
    LightColor                  LightBlue
    LightFalloff                0.4
    Hazard                      HazardIceCrystal
}

// What a shattered crystal leaves; it melts away.
ObjectIceShards
{
    Type                        Object
    ModelName                   Shards/shards.mdl
    Radius                      0.4
    TakeNoDamage                1
    DontSave                    1
    MaxLife                     8
}

// The crates area layouts place on their tiles (named like their model).
crate
{
    Base                        ObjectCrate
}

// A well: an empty flask held to it comes back filled (the GameSystem fill
// table); it never runs dry.
ObjectWell
{
    Type                        Object
    ModelName                   Sphere/sphere.mdl
    Scale                       0.6
    Radius                      0.5
    Solid                       1
    SolidType                   Normal
    TakeNoDamage                1
    HoldPosition                1
}
