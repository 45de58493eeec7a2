// Doors. An entry of type Door sets all a door does.
//
// DoubleWide gives it a second half one tile away. RequiresKey or
// BasicKeyChance lock it (the lock can be picked), StuckChance sticks it,
// TrapChance traps it. Secret doors ignore their key and are revealed when
// used, opening their kind within a tile and a half; an Illusion is a wall
// that vanishes. CanAttack with MinHealth..MaxHealth per monster level lets
// it be broken down (DamageNoiseRange, HitDurabilityMult); FadeTime is how
// long a broken or illusory door takes to vanish.

DoorBasic
{
    Type                        Door
    ModelName                   Door/door.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    TrapChance                  0.05
    BasicKeyChance              0.1
}

DoorDouble
{
    Base                        DoorBasic
    ModelName                   Door/doubleDoor.mdl
    DoubleWide                  1
}

DoorLocked
{
    Base                        DoorBasic
    RequiresKey                 KeyCrypt
    BasicKeyChance              0
}

DoorStuck
{
    Base                        DoorBasic
    StuckChance                 0.5
    BasicKeyChance              0
}

DoorSecret
{
    Base                        DoorBasic
    Secret                      1
    TrapChance                  0
    BasicKeyChance              0
}

DoorIllusion
{
    Base                        DoorBasic
    Illusion                    1
    TrapChance                  0
    BasicKeyChance              0
    FadeTime                    1
}

DoorBreakable
{
    Base                        DoorBasic
    CanAttack                   1
    MinHealth                   3
    MaxHealth                   5
    DamageNoiseRange            40
    HitDurabilityMult           0.5
    FadeTime                    2
}
