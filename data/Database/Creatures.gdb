// What the creatures act on: each archetype's behaviour stack, the faction
// it belongs to, and the status effects every creature may carry.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// A behaviour stack lists its behaviours most urgent first; Sleep, at the
// bottom, runs whenever nothing above it wants to. Each behaviour that
// comes into the game adds itself to the stacks of the archetypes that use
// it.

BehaviorStackVoidMoth
{
    Type        BehaviorStack
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackScrapDrone
{
    Type        BehaviorStack
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackPirateRaider
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackCrystalLeech
{
    Type        BehaviorStack
    Behavior    Pray
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackSentinelDrone
{
    Type        BehaviorStack
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackCorsairCapital
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackLeviathan
{
    Type        BehaviorStack
    Behavior    Pray
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackDefenseTurret
{
    Type        BehaviorStack
    Behavior    Sleep
}

BehaviorStackFreeTrader
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Idle
    Behavior    Sleep
}

// Town NPCs keep to their places: they heal, stand by and rest.
BehaviorStackTownNpc
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Idle
    Behavior    Sleep
}

// A storm's funnel does nothing of its own.
BehaviorStackTornado
{
    Type        BehaviorStack
    Behavior    Sleep
}

// A creature of a covenant that is hurt heads for its covenant's lifestone
// when it is this near.
BehaviorDataDefaultLifestoneRegen
{
    Type                    BehaviorData
    MaxDistance             300
}

// A creature that knows the prayer prays for power this often at most.
BehaviorDataDefaultPray
{
    Type                    BehaviorData
    MinPrayTime             20
    MaxPrayTime             40
}

// How a roaming creature idles with a player near: short walks around
// home with rests between them, an occasional sound, and answers to its
// kind's calls. It stops walking once it has an enemy.
BehaviorDataIdleRoamer
{
    Type                    BehaviorData
    MinIdleThinkTime        0.5
    MaxIdleThinkTime        1
    MinIdleSoundTime        4
    MaxIdleSoundTime        8
    MinStayStillTime        2
    MaxStayStillTime        5
    IdleSoundChance         0.1
    IdleSoundAnswerChance   0.5
    IdleDistance            100
    DontRunWhenHaveEnemy    1
    MinSoundDistance        20
    MaxSoundDistance        100
    PatrolRange             10
}

// Each archetype names its stack and its faction; its monster types take
// the archetype's faction unless they name their own.

ArchetypeVoidMothCreature overrides ArchetypeVoidMoth
{
    BehaviorStack    BehaviorStackVoidMoth
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

ArchetypeScrapDroneCreature overrides ArchetypeScrapDrone
{
    BehaviorStack    BehaviorStackScrapDrone
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionMachines
}

ArchetypePirateRaiderCreature overrides ArchetypePirateRaider
{
    BehaviorStack    BehaviorStackPirateRaider
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionPirates
}

ArchetypeCrystalLeechCreature overrides ArchetypeCrystalLeech
{
    BehaviorStack    BehaviorStackCrystalLeech
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

ArchetypeSentinelDroneCreature overrides ArchetypeSentinelDrone
{
    BehaviorStack    BehaviorStackSentinelDrone
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionMachines
}

ArchetypeCorsairCapitalCreature overrides ArchetypeCorsairCapital
{
    BehaviorStack    BehaviorStackCorsairCapital
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionPirates
}

ArchetypeLeviathanCreature overrides ArchetypeLeviathan
{
    BehaviorStack    BehaviorStackLeviathan
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

ArchetypeDefenseTurretCreature overrides ArchetypeDefenseTurret
{
    BehaviorStack    BehaviorStackDefenseTurret
    FactionName      FactionMachines
}

ArchetypeTornadoCreature overrides ArchetypeTornado
{
    BehaviorStack    BehaviorStackTornado
    FactionName      FactionVoidCreatures
}

ArchetypeFreeTraderCreature overrides ArchetypeFreeTrader
{
    BehaviorStack    BehaviorStackFreeTrader
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionTownsfolk
}

// The health every creature slowly regains.
StatusEffectBasicRegen
{
    Type    StatusEffect
}

// Carried by a town NPC while it fights a player.
StatusEffectNpcFight
{
    Type    StatusEffect
}

// A town NPC that goes hungry and cannot pay for food asks for it.
QuestStarving
{
    Type        Quest
    QuestType   NeededItem
}
