// Plain world objects: props, breakables and lights placed by levels,
// quests and the spawn system. Models are the generated ones under Models/.

ObjectCrate
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    InitDirection               North
    Radius                      24
    Solid                       1
    SolidType                   Normal
    BlocksSight                 0
}

// Breaks open when shot; its health grows with the level it stands on.
ObjectBarrel
{
    Type                        Object
    ModelName                   Crate/crate.mdl
    Scale                       0.8
    Radius                      18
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
