// What the creatures act on: each archetype's behaviour stack, the faction
// it belongs to, and the status effects every creature may carry.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// A behaviour stack lists its behaviours most urgent first; Sleep, at the
// bottom, runs whenever nothing above it wants to. Each behaviour that
// comes into the game adds itself to the stacks of the archetypes that use
// it.

// Moths swarm what is warm and scatter when the swarm loses heart. Out of a
// fight they keep with their swarm's leader, out of its way, and drift home.
BehaviorStackVoidMoth
{
    Type        BehaviorStack
    Behavior    Retreat
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    AvoidLeader
    Behavior    FollowLeader
    Behavior    ReturnHome
    Behavior    UseObject
    Behavior    Idle
    Behavior    Sleep
}

// A scrap drone rams its prey and blows its own core at the last moment.
BehaviorStackScrapDrone
{
    Type        BehaviorStack
    Behavior    Suicide
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    FollowLeader
    Behavior    ReturnHome
    Behavior    UseObject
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
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    FollowLeader
    Behavior    ReturnHome
    Behavior    UseObject
    Behavior    Idle
    Behavior    Sleep
}

// A leech phases away from whatever comes too close, then creeps back; it
// feeds on the wrecks of what died near it.
BehaviorStackCrystalLeech
{
    Type        BehaviorStack
    Behavior    Pray
    Behavior    Teleport
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    EatCorpse
    Behavior    ReturnHome
    Behavior    Idle
    Behavior    Sleep
}

// Sentinels clear the wrecks off their beat and keep their line.
BehaviorStackSentinelDrone
{
    Type        BehaviorStack
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    DestroyCorpse
    Behavior    FollowLeader
    Behavior    ReturnHome
    Behavior    Idle
    Behavior    Sleep
}

BehaviorStackCorsairCapital
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    ReturnHome
    Behavior    Idle
    Behavior    Sleep
}

// A leviathan roams the deep and sings its dead moths back to life.
BehaviorStackLeviathan
{
    Type        BehaviorStack
    Behavior    Pray
    Behavior    RaiseDead
    Behavior    UseSkill
    Behavior    Approach
    Behavior    Melee
    Behavior    Adventure
    Behavior    Idle
    Behavior    Sleep
}

// A turret cannot move: it strikes whatever comes within its reach.
BehaviorStackDefenseTurret
{
    Type        BehaviorStack
    Behavior    UseSkill
    Behavior    Melee
    Behavior    Sleep
}

// A trader runs from whoever shoots at it.
BehaviorStackFreeTrader
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Retreat
    Behavior    ReturnHome
    Behavior    Idle
    Behavior    Sleep
}

// Town NPCs keep to their places: they heal, go back when they strayed,
// stand by and rest.
BehaviorStackTownNpc
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    ReturnHome
    Behavior    Activity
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

// A follower closes up when its leader is farther than MaxRange and stops
// within MaxOptimalRange (a formation keeps its own slots).
BehaviorDataDefaultFollowLeader
{
    Type                    BehaviorData
    MaxOptimalRange         12
    MaxRange                30
}

// A follower steps out of its leader's way when it comes this close.
BehaviorDataDefaultAvoidLeader
{
    Type                    BehaviorData
    MinRange                4
}

// A creature this far from home walks back until it is this near.
BehaviorDataDefaultReturnHome
{
    Type                    BehaviorData
    StartDistance           150
    EndDistance             12
}

// A roamer crosses its level in steps, each bent a little aside; a goal it
// cannot reach after a few tries is given up.
BehaviorDataDefaultAdventure
{
    Type                            BehaviorData
    StepDistance                    120
    MaxRandomOffset                 40
    MaxFailuresToChangeFinalGoal    3
}

// A scavenger looks for wrecks now and then, flies to one and feeds: it
// heals and grows stronger with every wreck, up to a few.
BehaviorDataDefaultEatCorpse
{
    Type                    BehaviorData
    MaxRange                60
    SenseTime               3
    AnimName                eat
    MaxCorpsesToEat         5
    StatusEffect            StatusEffectGorged
    HealthRegen             0.2
    CanMove                 1
    VictimEffect            Effects/element_poison.mdl
    FoodSpecificBonus       1
}

// A sentinel smashes a wreck within reach every few seconds.
BehaviorDataDefaultDestroyCorpse
{
    Type                    BehaviorData
    MaxRange                40
    DestroyTime             6
}

// A raiser calls a fallen friend in sight back to life now and then.
BehaviorDataDefaultRaiseDead
{
    Type                    BehaviorData
    MaxRange                150
    RaiseAnyFriendly        1
    RaiseTime               15
    AnimName                cast
    EffectName              Effects/element_magic.mdl
    EffectTime              2
    StatusEffect            StatusEffectRaised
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

// Each archetype names its stack, its skills and its faction; its monster
// types take the archetype's faction unless they name their own.

ArchetypeVoidMothCreature overrides ArchetypeVoidMoth
{
    BehaviorStack    BehaviorStackVoidMoth
    Skill            SkillCreatureMothSting
    CanBeRaised      1
    RetreatData      BehaviorDataRetreatSwarm
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

ArchetypeScrapDroneCreature overrides ArchetypeScrapDrone
{
    BehaviorStack    BehaviorStackScrapDrone
    Skill            SkillCreatureCutterArc
    Skill            SkillCreatureDroneWeld
    MaxSuicideRange  2.5
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionMachines
}

ArchetypePirateRaiderCreature overrides ArchetypePirateRaider
{
    BehaviorStack    BehaviorStackPirateRaider
    Skill            SkillCreatureRaiderBolt
    Skill            SkillCreatureRaiderAfterburner
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionPirates
}

// What a leech drains rises as its thrall.
ArchetypeCrystalLeechCreature overrides ArchetypeCrystalLeech
{
    BehaviorStack    BehaviorStackCrystalLeech
    Skill            SkillCreatureLeechLash
    VictimRaiseDeadTime          12
    VictimRaiseDeadStatusEffect  EnhancementNewUndead
    MinRange         4
    TeleportTime     12
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

// Some sentinels stand dormant, a few for good.
ArchetypeSentinelDroneCreature overrides ArchetypeSentinelDrone
{
    BehaviorStack    BehaviorStackSentinelDrone
    Skill            SkillCreatureSentinelLance
    Skill            SkillCreatureSentinelRepair
    GargoyleChance          0.15
    GargoyleStatueChance    0.2
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionMachines
}

ArchetypeCorsairCapitalCreature overrides ArchetypeCorsairCapital
{
    BehaviorStack    BehaviorStackCorsairCapital
    Skill            SkillCreatureCorsairBroadside
    Skill            SkillCreatureRaiderAfterburner
    RandomNameFile   ships
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionPirates
}

ArchetypeLeviathanCreature overrides ArchetypeLeviathan
{
    BehaviorStack    BehaviorStackLeviathan
    Skill            SkillCreatureLeviathanCrush
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionVoidCreatures
}

ArchetypeDefenseTurretCreature overrides ArchetypeDefenseTurret
{
    BehaviorStack    BehaviorStackDefenseTurret
    Skill            SkillCreatureTurretShell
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
    RandomNameFile   ships
    RetreatData      BehaviorDataRetreatTrader
    IdleData         BehaviorDataIdleRoamer
    FactionName      FactionTownsfolk
}

// The health, shields, plating and power every creature slowly regains,
// one regeneration step a second.
StatusEffectBasicRegen
{
    Type       StatusEffect
    Base       StatusEffectDefaults
    Forever    1
    BasicRegen 1
    TickTime   1
}

// A scavenger's meal: every wreck eaten adds a level of strength.
StatusEffectGorged
{
    Type                StatusEffect
    Base                StatusEffectDefaults
    Forever             1
    StatMultMaxDamage   0.05
}

// Called back from death: weak for a while.
StatusEffectRaised
{
    Type                StatusEffect
    Base                StatusEffectDefaults
    TotalTime           20
    StatMultMovement    -0.3
}

// Carried by a town NPC while it fights a player.
StatusEffectNpcFight
{
    Type    StatusEffect
    Base    StatusEffectDefaults
    Forever 1
}

// The undead rise in numbers where they spread.
QuestUprisingUndead
{
    Type        Quest
    QuestType   Uprising
    TitleText   QuestUprisingUndeadTitle
    Text        QuestUprisingUndeadText
    DungeonCountMult    1
    QuestSolvedBit      -1
    QuestSolvedBitExact -1
}

// A town NPC that goes hungry and cannot pay for food asks for it.
QuestStarving
{
    Type        Quest
    QuestType   NeededItem
    TitleText   QuestStarvingTitle
    Text        QuestStarvingText
    QuestSolvedBit      -1
    QuestSolvedBitExact -1
}

// ---- Using objects, town days and covenant ships ----

// Scavengers walk over to what they fancy: by default money lying about.
BehaviorDataDefaultUseObject
{
    Type                    BehaviorData
    SenseTime               3
    MaxRange                150
    PickupGold              1
}

// Moths smother the lamps they swarm.
BehaviorDataUseObjectTorches
{
    Type                    BehaviorData
    SenseTime               4
    MaxRange                200
    TurnTorchesOff          1
}

// Salvage drones poke at every switch they find.
BehaviorDataUseObjectTriggers
{
    Type                    BehaviorData
    SenseTime               5
    MaxRange                120
    UseTriggers             1
}

// How often a town NPC looks for something to do, and how happy it must be:
// the first level its happiness reaches gives the chance.
BehaviorDataDefaultActivity
{
    Type                    BehaviorData
    ActivityTime            40
    MinHappyLevel           60
    MinHappyLevel           30
    MinHappyLevel           0
    HappyActivityChance     0.35
    HappyActivityChance     0.2
    HappyActivityChance     0.1
}

// Covenant ships count as arrived this close to their destination.
BehaviorDataDefaultScout
{
    Type                    BehaviorData
    ScoutSuccessDistance    60
}

BehaviorDataDefaultColonize
{
    Type                    BehaviorData
    ColonizeSuccessDistance 60
}

BehaviorDataDefaultAttackPlanet
{
    Type                    BehaviorData
}

BehaviorDataDefaultDeliver
{
    Type                    BehaviorData
    SuccessDistance         60
}

BehaviorDataDefaultTransfer
{
    Type                    BehaviorData
    SuccessDistance         60
}

// A covenant's crew: it mends at its lifestone, fights, keeps with the
// hero on adventures and raids, and goes home when nothing calls.
BehaviorStackCovenantCrew
{
    Type        BehaviorStack
    Behavior    LifestoneRegen
    Behavior    Retreat
    Behavior    Approach
    Behavior    Melee
    Behavior    FollowLeader
    Behavior    Adventure
    Behavior    ReturnHome
    Behavior    Idle
    Behavior    Sleep
}

// Every ship of a covenant carries these; each runs only for its role.
BehaviorStackCovenantShips
{
    Type        BehaviorStack
    Behavior    Deliver
    Behavior    Transfer
    Behavior    Colonize
    Behavior    AttackPlanet
    Behavior    Scout
}
