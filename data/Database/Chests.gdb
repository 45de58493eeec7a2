// Chests: every container and breakable object. An entry of type Chest
// sets all a chest does; the placer gives only the level.
//
// Loot: ItemChance that it gives any, MinItems..MaxItems items of the chest
// level, IncreasedMagicChance, AtLeastOneOrAboveRarity (an ItemRarity
// name); GoldOnly, WeaponOnly, ArmorOnly, FoodOnly or TechOnly restrict it
// (a failed roll leaves such a chest closed, to be tried again). NoGold,
// NoTech and NoCrew keep those out of the loot.
// Opening: UsableObject (else it is only broken), OpenTime (seconds; -1
// follows the opener's and the chest's levels), TimedAction, RequiresKey or
// BasicKeyChance, QuestLocked, Quiet (refuses silently), TriggerDistance (a
// player that close opens or breaks it), AlarmOnStartOpenDistance.
// Traps: TrapChance (Trap a fixed definition, else a random one for the
// chest level), TriggerTrapWhenOpened, NoLootIfTrap, HazardChance with
// HazardType and HazardTypeChance.
// Breaking: CanAttack, MinHealth..MaxHealth per monster level,
// DamageNoiseRange, ChanceToStartBroken, ChestItemBreakChance (loot breaks
// when broken open), HitDurabilityMult, FadeTime.
// Rewards: XpReward, ReputationChange, LegendReward, OpenText (shown to the
// opener), SecretLevelChance (opens the way to a secret level instead).

ChestBasic
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    TimedAction                 OpeningChest
    OpenTime                    -1
    ItemChance                  1
    MinItems                    1
    MaxItems                    3
    TrapChance                  0.1
    BasicKeyChance              0.1
    SecretLevelChance           0.02
    XpReward                    10
}

ChestGold
{
    Base                        ChestBasic
    GoldOnly                    1
    ItemChance                  0.7
    MinItems                    1
    MaxItems                    2
    ExtraMoney                  20
    SecretLevelChance           0
}

// Breaks open when attacked; some lie broken already. What it held may
// break with it.
ChestCrate
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Scale                       0.8
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    CanAttack                   1
    MinHealth                   2
    MaxHealth                   4
    DamageNoiseRange            30
    ChanceToStartBroken         0.1
    ChestItemBreakChance        0.2
    HitDurabilityMult           0.5
    ItemChance                  0.5
    MinItems                    1
    MaxItems                    1
    FadeTime                    3
}

// Researched rather than opened: the researcher is told what was found.
ChestAnomaly
{
    Type                        Chest
    ModelName                   Sphere/sphere.mdl
    Scale                       0.6
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    UsableObject                1
    TimedAction                 ResearchingAnomaly
    OpenTime                    3
    ItemChance                  0.5
    MinItems                    1
    MaxItems                    1
    OpenText                    $$AnomalyTextItem$$
    FadeTime                    2
    XpReward                    20
}

ChestLockedCrypt
{
    Base                        ChestBasic
    RequiresKey                 KeyCrypt
    BasicKeyChance              0
    MinItems                    2
    MaxItems                    4
    IncreasedMagicChance        25
}

ChestTrapped
{
    Base                        ChestBasic
    TrapChance                  1
    Trap                        TrapObjectMissile
    BasicKeyChance              0
    MinItems                    2
    MaxItems                    3
}

// Opens a way down to a secret level instead of giving loot.
ChestSecretLevel
{
    Base                        ChestBasic
    SecretLevelChance           1
    TrapChance                  0
    BasicKeyChance              0
}

// The body of a named townsman, left where he fell; his own model is shown.
ChestDeadBodyUniqueMale
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Radius                      1
    UsableObject                1
    TimedAction                 OpeningDeadBody
    OpenTime                    2
    ItemChance                  1
    MinItems                    1
    MaxItems                    2
    FadeTime                    5
}

ChestDeadBodyUniqueFemale
{
    Base                        ChestDeadBodyUniqueMale
}

// A statue raised in a hero's honour in town.
ChestStatueMale
{
    Type                        Chest
    ModelName                   Chest/statue.mdl
    Scale                       1.5
    Radius                      1
    Solid                       1
    SolidType                   Normal
    HoldPosition                1
    TakeNoDamage                1
    ItemChance                  0
}

ChestStatueFemale
{
    Base                        ChestStatueMale
}

// A townsman's gift to a player he likes.
ChestPersonalGift
{
    Base                        ChestBasic
    TrapChance                  0
    BasicKeyChance              0
    SecretLevelChance           0
    OpenTime                    0
    MinItems                    1
    MaxItems                    2
    IncreasedMagicChance        50
    XpReward                    0
}

// Rewards of diplomacy and of the start of an adventure.
ChestRewardSmall
{
    Base                        ChestPersonalGift
    MinItems                    1
    MaxItems                    2
    IncreasedMagicChance        25
}

ChestRewardMedium
{
    Base                        ChestPersonalGift
    MinItems                    2
    MaxItems                    3
    IncreasedMagicChance        50
    AtLeastOneOrAboveRarity     Uncommon
}

// A treasure map's cache (the areas name it) and the proof of a crime: the
// quest is done by opening them, so neither is locked, trapped or a way to
// a secret level.
TreasureChest
{
    Base                        ChestBasic
    MinItems                    2
    MaxItems                    4
    IncreasedMagicChance        50
    TrapChance                  0
    BasicKeyChance              0
    SecretLevelChance           0
}

ChestEvidence
{
    Base                        ChestBasic
    MaxItems                    1
    TrapChance                  0
    BasicKeyChance              0
    SecretLevelChance           0
}

// A level's bonus chest, better the deeper the level.
BonusChestNormal
{
    Base                        ChestPersonalGift
    MinItems                    2
    MaxItems                    3
    IncreasedMagicChance        25
}

BonusChestDecent
{
    Base                        BonusChestNormal
    MinItems                    3
    MaxItems                    4
    IncreasedMagicChance        50
    AtLeastOneOrAboveRarity     Uncommon
}

BonusChestGood
{
    Base                        BonusChestNormal
    MinItems                    3
    MaxItems                    5
    IncreasedMagicChance        75
    AtLeastOneOrAboveRarity     Rare
}

BonusChestGreat
{
    Base                        BonusChestNormal
    MinItems                    4
    MaxItems                    6
    IncreasedMagicChance        100
    AtLeastOneOrAboveRarity     VeryRare
}

// What a planet's discoverer may find in its orbit (the GameSystem's
// discovery lists): neither locked nor trapped.
ChestPlanetSalvage
{
    Base                        ChestBasic
    TrapChance                  0
    BasicKeyChance              0
    SecretLevelChance           0
    MinItems                    1
    MaxItems                    2
}

ChestPlanetRelic
{
    Base                        ChestBasic
    TrapChance                  0
    BasicKeyChance              0
    SecretLevelChance           0
    IncreasedMagicChance        50
    MinItems                    2
    MaxItems                    3
}

// What a fallen hero left behind, found beside the one who killed him; it
// holds items the hero carried.
ChestFallenHero
{
    Type                        Chest
    ModelName                   Chest/chest.mdl
    Radius                      1
    UsableObject                1
    TimedAction                 OpeningDeadBody
    OpenTime                    2
    ItemChance                  0
    MinItems                    1
    MaxItems                    3
    FadeTime                    5
}
