// Item modifiers that shape the item itself rather than its holder: sockets,
// durability and elemental weapon damage. Laid out as MagicModifiers.gdb: a
// base-only type entry, then its level variants in rising ItemLevel right
// after it (a required modifier's variants are found that way).

// A socket for a chip; the upgrade gamble and socketed items add it.
ModifierChipSocket
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     0
    Name                       SocketedMod
    MagicRequirement           None
    AddsSocket                 1
    ValueBase                  40
    ValuePerLevel              4
}

ModifierChipSocket1
{
    Base                     ModifierChipSocket
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 105
    SpawnChance              0.2
}

// Longer lasting: a share more maximum durability.
ModifierDurability
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     1
    Name                       SturdyMod
    MagicRequirement           Durability
    DurabilityMultBase         0.25
    DurabilityMultPerLevel     0.005
}

ModifierDurability1
{
    Base                     ModifierDurability
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 30
    SpawnChance              0.5
}

ModifierDurability2
{
    Base                     ModifierDurability
    ItemLevel                25
    MinLevel                 20
    MaxLevel                 105
    SpawnChance              0.3
    DurabilityMultBase       0.4
}

// Never wears out; a durability modifier, so it never joins another one.
ModifierUnbreakable
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     1
    Name                       UnbreakableMod
    MagicRequirement           Durability
    Unbreakable                1
}

ModifierUnbreakable1
{
    Base                     ModifierUnbreakable
    ItemLevel                20
    MinLevel                 15
    MaxLevel                 105
    SpawnChance              0.1
}

// Burning weapons: fire damage per second.
ModifierFireDamage
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     0
    Name                       FlameMod
    MagicRequirement           Weapon
    MinFireDamageBase          1
    MaxFireDamageBase          2
    MinFireDamagePerLevel      0.3
    MaxFireDamagePerLevel      0.6
}

ModifierFireDamage1
{
    Base                     ModifierFireDamage
    ItemLevel                3
    MinLevel                 1
    MaxLevel                 25
    SpawnChance              0.6
}

ModifierFireDamage2
{
    Base                     ModifierFireDamage
    ItemLevel                20
    MinLevel                 15
    MaxLevel                 60
    SpawnChance              0.4
}

ModifierFireDamage3
{
    Base                     ModifierFireDamage
    ItemLevel                45
    MinLevel                 40
    MaxLevel                 105
    SpawnChance              0.2
}

// The ego that lets an item grow with its holder's kills; ego items name it
// among their own modifiers, it is never rolled.
ModifierEgo
{
    Type                       MagicModifier
    BaseOnly                   1
    Prefix                     0
    MagicRequirement           None
    Ego                        1
}

ModifierEgo1
{
    Base                     ModifierEgo
    ItemLevel                1
    MinLevel                 1
    MaxLevel                 105
    SpawnChance              0
}
