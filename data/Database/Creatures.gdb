// What the creatures act on: each archetype's behaviour stack, the faction
// it belongs to, and the status effects every creature may carry.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// A behaviour stack lists its behaviours most urgent first; Sleep, at the
// bottom, runs whenever nothing above it wants to. Each behaviour that
// comes into the game adds itself to the stacks of the archetypes that use
// it.

// Moths swarm what is warm and scatter when the swarm loses heart.
BehaviorStackVoidMoth
{
    Type        BehaviorStack
    Behavior    Retreat
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

// A scrap drone rams its prey and blows its own core at the last moment.
BehaviorStackScrapDrone
{
    Type        BehaviorStack
    Behavior    Suicide
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

// Raiders lunge in on their afterburners and break off when badly hurt.
BehaviorStackPirateRaider
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Retreat
    Behavior    Jump
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

// A leech phases away from whatever comes too close, then creeps back.
BehaviorStackCrystalLeech
{
    Type        BehaviorStack
    Behavior    Pray
    Behavior    Teleport
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackSentinelDrone
{
    Type        BehaviorStack
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackCorsairCapital
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackLeviathan
{
    Type        BehaviorStack
    Behavior    Pray
    Behavior    Approach
    Behavior    Melee
    Behavior    Idle
    Behavior    Sleep
}

// A turret cannot move: it strikes whatever comes within its reach.
BehaviorStackDefenseTurret
{
    Type        BehaviorStack
    Behavior    Melee
    Behavior    Sleep
}

// A trader runs from whoever shoots at it.
BehaviorStackFreeTrader
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Retreat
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

// Closing in: a creature that has an enemy farther than MaxRange flies to
// within MaxOptimalRange of it (the grid planner reaches 25 units), and
// gives up a flight it has chased this long.
BehaviorDataDefaultApproach
{
    Type                    BehaviorData
    MaxOptimalRange         14
    MaxRange                18
    MaxChaseTime            20
}

// Leaping at an enemy between MinRange and MaxRange, now and then.
BehaviorDataDefaultJump
{
    Type                    BehaviorData
    MinRange                10
    MaxRange                24
    AttemptTime             6
    AttemptChance           0.4
}

// Breaking off: when badly hurt, the creature runs this far for a while.
BehaviorDataDefaultRetreat
{
    Type                    BehaviorData
    RetreatTime             4
    RetreatDistance         20
    LowHealth               0.25
}

// A swarm creature scatters while its morale is broken.
BehaviorDataRetreatSwarm
{
    Type                    BehaviorData
    RetreatTime             3
    RetreatDistance         15
    UseMorale               1
}

// A trader runs from every hit.
BehaviorDataRetreatTrader
{
    Type                    BehaviorData
    RetreatTime             5
    RetreatDistance         20
    OnHit                   1
    Sprint                  1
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
    RetreatData      BehaviorDataRetreatSwarm
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

ArchetypeScrapDroneCreature overrides ArchetypeScrapDrone
{
    BehaviorStack    BehaviorStackScrapDrone
    MaxSuicideRange  2.5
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
    MinRange         4
    TeleportTime     12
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
    RetreatData      BehaviorDataRetreatTrader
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
