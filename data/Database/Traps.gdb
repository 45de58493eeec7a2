// Traps. An entry of type Trap serves chests and doors as their trap, and a
// trap lying on the ground as both its own definition and its trap's.
//
// The trap goes off when a victim passes its TriggerChance; unless Silent
// it clicks (TriggerSound), a DudChance does nothing more, and after a delay
// (ShortDelay, or LongDelay with LongDelayChance; a ground trap's delay is
// multiplied by GroundTrapDelayMult) it acts: its Skill, an alarm that calls
// the creatures within AlarmRange, TrapSound, TrapEffect at the trap and
// the TrapPrint message to everyone (##1## the victim, ##2## the level).
// A victim with a DisarmTrap rating may disarm a trap that CanBeDisarmed.
//
// Ground traps add: TriggerDistance (the nearest player closer than this
// sets it off; with HitEverything anything living), ThinkTime between
// looks, MaxTouchTime (the trap springs within that many seconds),
// MultipleTriggers (it stays and goes off again and again), TriggerName (a
// trigger of that name sets it off) and MoveSpeed within MoveDistance (it
// creeps towards the nearest player).

// ---- On chests and doors ----
// Chests and doors that roll a trap pick one of these by SpawnChance among
// those whose MinLevel..MaxLevel holds their level.

TrapObjectMissile
{
    Type                        Trap
    SpawnChance                 1.0
    MinLevel                    1
    MaxLevel                    105
    TriggerChance               1
    TriggerSound                Sounds/trapClick.ogg
    TrapSound                   Sounds/trapLaunch.ogg
    DisarmSound                 Sounds/trapDisarm.ogg
    ShortDelayMin               0.3
    ShortDelayMax               0.6
    DudChance                   0.05
    Skill                       SkillTrapMissile
    CanBeDisarmed               1
    TrapPrint                   TrapPrintMissile
}

TrapObjectShock
{
    Type                        Trap
    SpawnChance                 0.6
    MinLevel                    6
    MaxLevel                    105
    TriggerChance               1
    TriggerSound                Sounds/trapClick.ogg
    TrapSound                   Sounds/trapShock.ogg
    DisarmSound                 Sounds/trapDisarm.ogg
    TrapEffect                  Effects/element_lightning.mdl
    ShortDelayMin               0
    ShortDelayMax               0.2
    Skill                       SkillTrapShock
    CanBeDisarmed               1
    MaxVictimRange              8
    InterruptsVictim            1
    JostleMult                  0.5
}

// Sounds an alarm that calls the guards instead of hurting anyone.
TrapObjectAlarm
{
    Type                        Trap
    SpawnChance                 0.4
    MinLevel                    1
    MaxLevel                    105
    TriggerChance               0.8
    TriggerSound                Sounds/trapClick.ogg
    AlarmSound                  Sounds/trapAlarm.ogg
    AlarmChance                 1
    AlarmRange                  60
    ShortDelayMin               0.5
    ShortDelayMax               1
    LongDelayMin                3
    LongDelayMax                6
    LongDelayChance             0.25
    CanBeDisarmed               1
    TrapPrint                   TrapPrintAlarm
}

// ---- On the ground ----

TrapGroundMine
{
    Type                        Trap
    ModelName                   Traps/mine.mdl
    Radius                      1
    TriggerDistance             3
    ThinkTime                   0.2
    TriggerChance               1
    TriggerSound                Sounds/trapClick.ogg
    TrapSound                   Sounds/trapLaunch.ogg
    DisarmSound                 Sounds/trapDisarm.ogg
    ShortDelayMin               0.2
    ShortDelayMax               0.4
    GroundTrapDelayMult         1
    Skill                       SkillTrapShell
    CanBeDisarmed               1
    TrapPrint                   TrapPrintMine
}

TrapGroundArc
{
    Type                        Trap
    ModelName                   Traps/arcEmitter.mdl
    Radius                      1
    TriggerDistance             6
    ThinkTime                   0.25
    TriggerChance               0.9
    TriggerSound                Sounds/trapHum.ogg
    TrapSound                   Sounds/trapShock.ogg
    ShortDelayMin               0.3
    ShortDelayMax               0.5
    GroundTrapDelayMult         1
    Skill                       SkillTrapArc
    CanBeDisarmed               1
    TrapPrint                   TrapPrintArc
}

// A vent that puffs gas at anything living that comes near, again and again.
TrapGroundVent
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
}

// A seeker mine that creeps after the nearest player.
TrapGroundSeeker
{
    Type                        Trap
    ModelName                   Traps/mine.mdl
    Scale                       0.8
    Radius                      1
    TriggerDistance             2
    ThinkTime                   0.1
    MoveSpeed                   3
    MoveDistance                25
    TriggerChance               1
    TriggerSound                Sounds/trapClick.ogg
    TrapSound                   Sounds/trapLaunch.ogg
    ShortDelayMin               0
    ShortDelayMax               0
    Skill                       SkillTrapBolt
    TrapPrint                   TrapPrintMine
}

// Waits for the trigger named AmbushLever; then it fires at whoever threw it.
TrapGroundAmbush
{
    Type                        Trap
    ModelName                   Traps/arcEmitter.mdl
    Radius                      1
    TriggerName                 AmbushLever
    MaxTouchTime                0.5
    TriggerChance               1
    TrapSound                   Sounds/trapLaunch.ogg
    ShortDelayMin               0.2
    ShortDelayMax               0.4
    GroundTrapDelayMult         1
    Silent                      1
    Skill                       SkillTrapMissile
    NotAllowedOnObjects         1
}

// ---- Left by the weather ----

// A puddle: whatever walks through it is slowed for a while.
TrapWater
{
    Type                        Trap
    ModelName                   Traps/puddle.mdl
    Alpha                       0.7
    Radius                      2
    TriggerDistance             2
    ThinkTime                   1
    HitEverything               1
    MultipleTriggers            1
    TriggerChance               1
    Silent                      1
    Skill                       SkillTrapWade
    NotAllowedOnObjects         1
    MaxLife                     60
}

// A sheet of ice: the cold bites whatever crosses it.
TrapIce
{
    Type                        Trap
    ModelName                   Traps/ice.mdl
    Alpha                       0.8
    Radius                      2
    TriggerDistance             2
    ThinkTime                   1
    HitEverything               1
    MultipleTriggers            1
    TriggerChance               1
    TriggerSound                Sounds/iceCrack.ogg
    Skill                       SkillTrapChill
    NotAllowedOnObjects         1
    MaxLife                     90
}
