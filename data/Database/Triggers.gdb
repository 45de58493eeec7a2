// Triggers: they fire once, when a player comes closer than
// TriggerDistance or uses them, and then set off every ground trap named
// TriggerName. A trigger without a name but with RandomTriggerDistance
// links itself to a trap within that distance (placing one when none is
// there); SpawnObjectName, spawned within SpawnObjectDistance, is linked the
// same way. UnlockGateMinOffset and UnlockGateMaxOffset open the gate of a
// level that many below; FadeTime lets it fade away once fired.

// The lever the AmbushLever ground traps wait for.
TriggerAmbushLever
{
    Type                        Object
    Name                        "$$TriggerAmbushLeverName$$"
    ModelName                   Triggers/lever.mdl
    Radius                      1
    TriggerName                 AmbushLever
    CanMonsterUse               1
}

// A pressure plate that arms a trap of its own somewhere near.
TriggerPressurePlate
{
    Type                        Object
    ModelName                   Triggers/plate.mdl
    Radius                      1
    TriggerDistance             1.5
    RandomTriggerDistance       20
}

// A hidden switch: a super secret, and the way to a deeper level opens.
TriggerHiddenSwitch
{
    Type                        Object
    ModelName                   Triggers/lever.mdl
    Radius                      1
    TriggerName                 HiddenSwitch
    SuperSecret                 1
    UnlockGateMinOffset         1
    UnlockGateMaxOffset         2
    FadeTime                    2
}
