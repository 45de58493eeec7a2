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
    Behavior    Sleep
}

BehaviorStackScrapDrone
{
    Type        BehaviorStack
    Behavior    Sleep
}

BehaviorStackPirateRaider
{
    Type        BehaviorStack
    Behavior    Sleep
}

BehaviorStackCrystalLeech
{
    Type        BehaviorStack
    Behavior    Sleep
}

BehaviorStackSentinelDrone
{
    Type        BehaviorStack
    Behavior    Sleep
}

BehaviorStackCorsairCapital
{
    Type        BehaviorStack
    Behavior    Sleep
}

BehaviorStackLeviathan
{
    Type        BehaviorStack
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
    Behavior    Sleep
}

// Each archetype names its stack and its faction; its monster types take
// the archetype's faction unless they name their own.

ArchetypeVoidMothCreature overrides ArchetypeVoidMoth
{
    BehaviorStack    BehaviorStackVoidMoth
    FactionName      FactionVoidCreatures
}

ArchetypeScrapDroneCreature overrides ArchetypeScrapDrone
{
    BehaviorStack    BehaviorStackScrapDrone
    FactionName      FactionMachines
}

ArchetypePirateRaiderCreature overrides ArchetypePirateRaider
{
    BehaviorStack    BehaviorStackPirateRaider
    FactionName      FactionPirates
}

ArchetypeCrystalLeechCreature overrides ArchetypeCrystalLeech
{
    BehaviorStack    BehaviorStackCrystalLeech
    FactionName      FactionVoidCreatures
}

ArchetypeSentinelDroneCreature overrides ArchetypeSentinelDrone
{
    BehaviorStack    BehaviorStackSentinelDrone
    FactionName      FactionMachines
}

ArchetypeCorsairCapitalCreature overrides ArchetypeCorsairCapital
{
    BehaviorStack    BehaviorStackCorsairCapital
    FactionName      FactionPirates
}

ArchetypeLeviathanCreature overrides ArchetypeLeviathan
{
    BehaviorStack    BehaviorStackLeviathan
    FactionName      FactionVoidCreatures
}

ArchetypeDefenseTurretCreature overrides ArchetypeDefenseTurret
{
    BehaviorStack    BehaviorStackDefenseTurret
    FactionName      FactionMachines
}

ArchetypeFreeTraderCreature overrides ArchetypeFreeTrader
{
    BehaviorStack    BehaviorStackFreeTrader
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
