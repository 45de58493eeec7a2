// Items: every definition an item is made from. An entry names its kind
// (ItemType), the skill kind needed to use it (ItemRequirement), the kinds of
// magic modifier it takes (MagicRequirement) and its values as a base plus a
// per-level part. Base-only entries hold what a kind shares; the level bands
// derive from them. Weapons give damage per second (MinDamageBase...): the
// attack time in seconds (Speed) turns it into damage per hit.
// A ship mounts what it wields in its hull's slots, so every weapon is a
// Heavy, Medium or Light part by its size.
// Every entry states MaxStack, Speed, ModifiersAllowed and CanSpawnOnVendor:
// an absent one reads 0.
// An entry drops from its ItemLevel on, for a few levels; a family's lower
// bands name their own MinLevel and MaxLevel instead, reaching a little past
// where the next band starts, so that every level has one of each family.

// Dagger weapons: light hull parts, WeaponDagger.
BaseWeaponDagger
{
    TextureName          Textures/Items/Dagger
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          1.0
    CanBeUsedForTech     1
    ItemType             Light
    ItemRequirement      WeaponDagger
    MagicRequirement     Weapon
    MagicRequirement     Durability
    MinDamageBase        2
    MaxDamageBase        4
    MinDamagePerLevel    0.5
    MaxDamagePerLevel    0.9
    DurabilityBase       30
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    DexterityReqBase     8
    DexterityReqPerLevel 1.2
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceOnHit    0.05
    BaseValue            15
    BaseValuePerLevel    6
    TightGroupIndex      1
    MaxStack             1
    Speed                1.2
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

WeaponDagger1
{
    Base             BaseWeaponDagger
    Name             "Rust Knife"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            1.2
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponDagger12
{
    Base             BaseWeaponDagger
    Name             "Keel Dagger"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            1.2
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponDagger30
{
    Base             BaseWeaponDagger
    Name             "Starsteel Fang"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            1.2
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Axe weapons: medium hull parts, WeaponAxe.
BaseWeaponAxe
{
    TextureName          Textures/Items/Axe
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          1.0
    CanBeUsedForTech     1
    ItemType             Medium
    ItemRequirement      WeaponAxe
    MagicRequirement     Weapon
    MagicRequirement     Durability
    MinDamageBase        3
    MaxDamageBase        6
    MinDamagePerLevel    0.7
    MaxDamagePerLevel    1.3
    DurabilityBase       30
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    StrengthReqBase      8
    StrengthReqPerLevel  1.2
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceOnHit    0.05
    BaseValue            15
    BaseValuePerLevel    6
    TightGroupIndex      1
    MaxStack             1
    Speed                2.0
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

WeaponAxe1
{
    Base             BaseWeaponAxe
    Name             "Hull Axe"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            2.0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponAxe12
{
    Base             BaseWeaponAxe
    Name             "Breach Axe"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            2.0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponAxe30
{
    Base             BaseWeaponAxe
    Name             "Nova Cleaver"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            2.0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Sword weapons: medium hull parts, WeaponSword.
BaseWeaponSword
{
    TextureName          Textures/Items/Sword
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          1.0
    CanBeUsedForTech     1
    ItemType             Medium
    ItemRequirement      WeaponSword
    MagicRequirement     Weapon
    MagicRequirement     Durability
    MinDamageBase        3
    MaxDamageBase        5
    MinDamagePerLevel    0.6
    MaxDamagePerLevel    1.1
    DurabilityBase       30
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    StrengthReqBase      8
    StrengthReqPerLevel  1.2
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceOnHit    0.05
    BaseValue            15
    BaseValuePerLevel    6
    TightGroupIndex      1
    MaxStack             1
    Speed                1.6
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

WeaponSword1
{
    Base             BaseWeaponSword
    Name             "Deck Sword"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponSword12
{
    Base             BaseWeaponSword
    Name             "Boarding Blade"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponSword30
{
    Base             BaseWeaponSword
    Name             "Comet Sabre"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Mace weapons: medium hull parts, WeaponMace.
BaseWeaponMace
{
    TextureName          Textures/Items/Mace
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          1.0
    CanBeUsedForTech     1
    ItemType             Medium
    ItemRequirement      WeaponMace
    MagicRequirement     Weapon
    MagicRequirement     Durability
    MinDamageBase        3
    MaxDamageBase        6
    MinDamagePerLevel    0.7
    MaxDamagePerLevel    1.2
    DurabilityBase       30
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    StrengthReqBase      8
    StrengthReqPerLevel  1.2
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceOnHit    0.05
    BaseValue            15
    BaseValuePerLevel    6
    TightGroupIndex      1
    MaxStack             1
    Speed                1.8
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

WeaponMace1
{
    Base             BaseWeaponMace
    Name             "Bolt Club"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponMace12
{
    Base             BaseWeaponMace
    Name             "Rivet Mace"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponMace30
{
    Base             BaseWeaponMace
    Name             "Gravity Maul"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Staff weapons: heavy hull parts (the long two-handed kind), WeaponStaff.
BaseWeaponStaff
{
    TextureName             Textures/Items/Staff
    Color                   White
    Type                    Item
    BaseOnly                1
    SpawnChance          0.8
    CanBeUsedForTech     1
    ItemType                Heavy
    ItemRequirement         WeaponStaff
    MagicRequirement        Weapon
    MagicRequirement        Durability
    MinDamageBase           4
    MaxDamageBase           8
    MinDamagePerLevel       0.9
    MaxDamagePerLevel       1.6
    DurabilityBase          30
    DurabilityPerLevel      1.5
    RandomHalfSpread        0.1
    IntelligenceReqBase     8
    IntelligenceReqPerLevel 1.2
    LevelRequirement        1
    LevelRequirementDiff    -2
    DamageChanceOnHit       0.05
    BaseValue               15
    BaseValuePerLevel       6
    TightGroupIndex         1
    MaxStack                1
    Speed                   2.2
    ModifiersAllowed        1
    CanSpawnOnVendor        1
}

WeaponStaff1
{
    Base             BaseWeaponStaff
    Name             "Conduit Rod"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            2.2
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponStaff12
{
    Base             BaseWeaponStaff
    Name             "Signal Staff"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            2.2
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponStaff30
{
    Base             BaseWeaponStaff
    Name             "Pulsar Stave"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            2.2
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Bow weapons: light hull parts, WeaponBow.
BaseWeaponBow
{
    TextureName          Textures/Items/Bow
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          0.8
    CanBeUsedForTech     1
    ItemType             Light
    ItemRequirement      WeaponBow
    MagicRequirement     Weapon
    MagicRequirement     Durability
    MinDamageBase        3
    MaxDamageBase        6
    MinDamagePerLevel    0.7
    MaxDamagePerLevel    1.2
    DurabilityBase       30
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    DexterityReqBase     8
    DexterityReqPerLevel 1.2
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceOnHit    0.05
    BaseValue            15
    BaseValuePerLevel    6
    TightGroupIndex      1
    MaxStack             1
    Speed                1.8
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

WeaponBow1
{
    Base             BaseWeaponBow
    Name             "Spring Bow"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBow12
{
    Base             BaseWeaponBow
    Name             "Rail Bow"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBow30
{
    Base             BaseWeaponBow
    Name             "Arc Longbow"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Beam weapons: light hull parts that fire on power.
BaseWeaponBeam
{
    TextureName              Textures/Items/Beam
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance          0.8
    CanBeUsedForTech     1
    ItemType                 Light
    Weapon                   1
    MagicRequirement         WeaponBeam
    MagicRequirement         UsesPower
    MagicRequirement         Durability
    MinDamageBase            4
    MaxDamageBase            7
    MinDamagePerLevel        0.8
    MaxDamagePerLevel        1.4
    DurabilityBase           40
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           5
    CaptainReqPerLevel       1
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           5
    InstallTimeMax           40
    InstallStatReductionMult 0.5
    DamageChanceOnHit        0.04
    BaseValue                30
    BaseValuePerLevel        9
    TightGroupIndex          2
    MaxStack                 1
    Speed                    1.5
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

WeaponBeam1
{
    Base             BaseWeaponBeam
    Name             "Cutting Beam"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            1.5
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBeam12
{
    Base             BaseWeaponBeam
    Name             "Lance Beam"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            1.5
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBeam30
{
    Base             BaseWeaponBeam
    Name             "Corona Beam"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            1.5
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Cloth armour: the armour comes from the rules' balance tables.
BaseArmorCloth
{
    TextureName             Textures/Items/ArmorCloth
    Color                   White
    Type                    Item
    BaseOnly                1
    SpawnChance          1.0
    CanBeUsedForTech     1
    ItemType                Chest
    ItemRequirement         ArmorCloth
    MagicRequirement        Armor
    MagicRequirement        Durability
    AutoCalculateArmor      1
    DurabilityBase          35
    DurabilityPerLevel      1.5
    RandomHalfSpread        0.1
    IntelligenceReqBase     6
    IntelligenceReqPerLevel 1
    LevelRequirement        1
    LevelRequirementDiff    -2
    DamageChanceWhenHit     0.05
    BaseValue               12
    BaseValuePerLevel       5
    TightGroupIndex         3
    MaxStack                1
    Speed                   0
    ModifiersAllowed        1
    CanSpawnOnVendor        1
}

ArmorClothChest1
{
    Base             BaseArmorCloth
    Name             "Padded Coat"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorClothChest12
{
    Base             BaseArmorCloth
    Name             "Spacer Robe"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorClothChest30
{
    Base             BaseArmorCloth
    Name             "Weave Mantle"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorClothHead8
{
    Base             BaseArmorCloth
    Name             "Cloth Cap"
    ItemType         Head
    ItemLevel        8
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Leather armour: the armour comes from the rules' balance tables.
BaseArmorLeather
{
    TextureName          Textures/Items/ArmorLeather
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          1.0
    CanBeUsedForTech     1
    ItemType             Chest
    ItemRequirement      ArmorLeather
    MagicRequirement     Armor
    MagicRequirement     Durability
    AutoCalculateArmor   1
    DurabilityBase       35
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    DexterityReqBase     6
    DexterityReqPerLevel 1
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceWhenHit  0.05
    BaseValue            12
    BaseValuePerLevel    5
    TightGroupIndex      3
    MaxStack             1
    Speed                0
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

ArmorLeatherChest1
{
    Base             BaseArmorLeather
    Name             "Hide Vest"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorLeatherChest12
{
    Base             BaseArmorLeather
    Name             "Flight Jacket"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorLeatherChest30
{
    Base             BaseArmorLeather
    Name             "Drake Jerkin"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorLeatherHead8
{
    Base             BaseArmorLeather
    Name             "Leather Hood"
    ItemType         Head
    ItemLevel        8
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Mail armour: the armour comes from the rules' balance tables.
BaseArmorMail
{
    TextureName          Textures/Items/ArmorMail
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          0.9
    CanBeUsedForTech     1
    ItemType             Chest
    ItemRequirement      ArmorMail
    MagicRequirement     Armor
    MagicRequirement     Durability
    AutoCalculateArmor   1
    DurabilityBase       35
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    StrengthReqBase      6
    StrengthReqPerLevel  1
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceWhenHit  0.05
    BaseValue            12
    BaseValuePerLevel    5
    TightGroupIndex      3
    MaxStack             1
    Speed                0
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

ArmorMailChest1
{
    Base             BaseArmorMail
    Name             "Ring Shirt"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorMailChest12
{
    Base             BaseArmorMail
    Name             "Link Hauberk"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorMailChest30
{
    Base             BaseArmorMail
    Name             "Alloy Mail"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorMailHead8
{
    Base             BaseArmorMail
    Name             "Mail Coif"
    ItemType         Head
    ItemLevel        8
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Plate armour: the armour comes from the rules' balance tables.
BaseArmorPlate
{
    TextureName          Textures/Items/ArmorPlate
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          0.8
    CanBeUsedForTech     1
    ItemType             Chest
    ItemRequirement      ArmorPlate
    MagicRequirement     Armor
    MagicRequirement     Durability
    AutoCalculateArmor   1
    DurabilityBase       35
    DurabilityPerLevel   1.5
    RandomHalfSpread     0.1
    StrengthReqBase      6
    StrengthReqPerLevel  1
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceWhenHit  0.05
    BaseValue            12
    BaseValuePerLevel    5
    TightGroupIndex      3
    MaxStack             1
    Speed                0
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

ArmorPlateChest1
{
    Base             BaseArmorPlate
    Name             "Plate Cuirass"
    NamePlural       "Plate Cuirasses"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorPlateChest12
{
    Base             BaseArmorPlate
    Name             "Bulkhead Plate"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorPlateChest30
{
    Base             BaseArmorPlate
    Name             "Titan Plate"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ArmorPlateHead8
{
    Base             BaseArmorPlate
    Name             "Plate Helm"
    ItemType         Head
    ItemLevel        8
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Shields.
BaseShield
{
    TextureName          Textures/Items/Shield
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          0.8
    CanBeUsedForTech     1
    ItemType             HandSecondary
    ItemRequirement      Shield
    MagicRequirement     Shield
    MagicRequirement     Armor
    MagicRequirement     Durability
    ArmorBase            4
    ArmorPerLevel        1.2
    DefenseBase          5
    DefensePerLevel      1
    DurabilityBase       40
    DurabilityPerLevel   2
    RandomHalfSpread     0.1
    StrengthReqBase      8
    StrengthReqPerLevel  1
    LevelRequirement     1
    LevelRequirementDiff -2
    DamageChanceWhenHit  0.06
    BaseValue            14
    BaseValuePerLevel    5
    TightGroupIndex      4
    MaxStack             1
    Speed                0
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

Shield1
{
    Base             BaseShield
    Name             "Hatch Buckler"
    ItemLevel        1
    MinLevel         1
    MaxLevel         16
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Shield12
{
    Base             BaseShield
    Name             "Blast Shield"
    ItemLevel        12
    MinLevel         12
    MaxLevel         34
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Shield30
{
    Base             BaseShield
    Name             "Aegis Plate"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Capes.
BaseCape
{
    TextureName          Textures/Items/Cape
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          0.6
    ItemType             Back
    ItemRequirement      Cape
    MagicRequirement     Armor
    MagicRequirement     Durability
    ArmorBase            1
    ArmorPerLevel        0.5
    DurabilityBase       20
    DurabilityPerLevel   1
    RandomHalfSpread     0.1
    LevelRequirement     1
    LevelRequirementDiff -2
    BaseValue            10
    BaseValuePerLevel    4
    TightGroupIndex      5
    MaxStack             1
    Speed                0
    ModifiersAllowed     1
    CanSpawnOnVendor     1
}

Cape3
{
    Base             BaseCape
    Name             "Dust Cloak"
    ItemLevel        3
    MinLevel         1
    MaxLevel         24
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Cape20
{
    Base             BaseCape
    Name             "Nebula Cape"
    ItemLevel        20
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Heavy hull components.
BaseComponentHeavy
{
    TextureName              Textures/Items/ComponentHeavy
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance          0.6
    CanBeUsedForTech     1
    ItemType                 Heavy
    MagicRequirement         Component
    MagicRequirement         Armor
    MagicRequirement         Durability
    ArmorBase                10
    ArmorPerLevel            2.5
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                25
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

ComponentHeavy5
{
    Base             BaseComponentHeavy
    Name             "Hull Plating"
    ItemLevel        5
    MinLevel         1
    MaxLevel         29
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ComponentHeavy25
{
    Base             BaseComponentHeavy
    Name             "Bulwark Plating"
    ItemLevel        25
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Medium hull components.
BaseComponentMedium
{
    TextureName              Textures/Items/ComponentMedium
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance          0.6
    CanBeUsedForTech     1
    ItemType                 Medium
    MagicRequirement         Component
    MagicRequirement         Shields
    MagicRequirement         Durability
    DefenseBase              6
    DefensePerLevel          1.5
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                25
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

ComponentMedium5
{
    Base             BaseComponentMedium
    Name             "Deflector Array"
    ItemLevel        5
    MinLevel         1
    MaxLevel         29
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ComponentMedium25
{
    Base             BaseComponentMedium
    Name             "Phase Deflector"
    ItemLevel        25
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Light hull components.
BaseComponentLight
{
    TextureName              Textures/Items/ComponentLight
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance          0.6
    CanBeUsedForTech     1
    ItemType                 Light
    MagicRequirement         Component
    MagicRequirement         GeneratesPowerLoad
    MagicRequirement         Durability
    DefenseBase              2
    DefensePerLevel          0.5
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                25
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

ComponentLight5
{
    Base             BaseComponentLight
    Name             "Sensor Pod"
    ItemLevel        5
    MinLevel         1
    MaxLevel         29
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ComponentLight25
{
    Base             BaseComponentLight
    Name             "Targeting Pod"
    ItemLevel        25
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Ship equipment families the covenants research, one base each; their
// level variants are spread over the covenant levels.
// Ballistic ship weapons: slugs and flak, a little slower than beams.
BaseWeaponBallistics
{
    TextureName              Textures/Items/Ballistics
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Light
    Weapon                   1
    MagicRequirement         Weapon
    MagicRequirement         Durability
    MinDamageBase            5
    MaxDamageBase            8
    MinDamagePerLevel        0.9
    MaxDamagePerLevel        1.5
    DurabilityBase           40
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           5
    CaptainReqPerLevel       1
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           5
    InstallTimeMax           40
    InstallStatReductionMult 0.5
    DamageChanceOnHit        0.04
    BaseValue                28
    BaseValuePerLevel        8
    TightGroupIndex          2
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

WeaponBallistics2
{
    Base             BaseWeaponBallistics
    Name             "Slug Thrower"
    ItemLevel        1
    MinLevel         1
    MaxLevel         13
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBallistics9
{
    Base             BaseWeaponBallistics
    Name             "Flak Battery"
    ItemLevel        9
    MinLevel         9
    MaxLevel         22
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBallistics18
{
    Base             BaseWeaponBallistics
    Name             "Rail Driver"
    ItemLevel        18
    MinLevel         18
    MaxLevel         36
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponBallistics32
{
    Base             BaseWeaponBallistics
    Name             "Mass Hammer"
    ItemLevel        32
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Missile racks: heavy hits at a slow rate, on medium mounts.
BaseWeaponMissile
{
    TextureName              Textures/Items/Missile
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Medium
    Weapon                   1
    MagicRequirement         Weapon
    MagicRequirement         Durability
    MinDamageBase            9
    MaxDamageBase            14
    MinDamagePerLevel        1.6
    MaxDamagePerLevel        2.6
    DurabilityBase           40
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           5
    CaptainReqPerLevel       1
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           5
    InstallTimeMax           40
    InstallStatReductionMult 0.5
    DamageChanceOnHit        0.04
    BaseValue                34
    BaseValuePerLevel        10
    TightGroupIndex          2
    MaxStack                 1
    Speed                    3
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

WeaponMissile4
{
    Base             BaseWeaponMissile
    Name             "Dart Rack"
    ItemLevel        1
    MinLevel         1
    MaxLevel         18
    MaxStack         1
    Speed            3
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponMissile14
{
    Base             BaseWeaponMissile
    Name             "Seeker Pod"
    ItemLevel        14
    MinLevel         14
    MaxLevel         30
    MaxStack         1
    Speed            3
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponMissile26
{
    Base             BaseWeaponMissile
    Name             "Hunter Salvo"
    ItemLevel        26
    MinLevel         26
    MaxLevel         44
    MaxStack         1
    Speed            3
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

WeaponMissile40
{
    Base             BaseWeaponMissile
    Name             "Tempest Launcher"
    ItemLevel        40
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            3
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Engines.
BaseEngine
{
    TextureName              Textures/Items/Engine
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Heavy
    MagicRequirement         Component
    MagicRequirement         Armor
    MagicRequirement         Durability
    DefenseBase              3
    DefensePerLevel          0.8
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                26
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

Engine3
{
    Base             BaseEngine
    Name             "Ion Drive"
    ItemLevel        1
    MinLevel         1
    MaxLevel         15
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Engine11
{
    Base             BaseEngine
    Name             "Plasma Drive"
    ItemLevel        11
    MinLevel         11
    MaxLevel         26
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Engine22
{
    Base             BaseEngine
    Name             "Fold Drive"
    ItemLevel        22
    MinLevel         22
    MaxLevel         40
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Engine36
{
    Base             BaseEngine
    Name             "Wake Drive"
    ItemLevel        36
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Power plants.
BasePowerPlant
{
    TextureName              Textures/Items/PowerPlant
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Heavy
    MagicRequirement         Component
    MagicRequirement         GeneratesPowerLoad
    MagicRequirement         Durability
    DefenseBase              2
    DefensePerLevel          0.5
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                30
    BaseValuePerLevel        9
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

PowerPlant5
{
    Base             BasePowerPlant
    Name             "Fission Core"
    ItemLevel        1
    MinLevel         1
    MaxLevel         19
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

PowerPlant15
{
    Base             BasePowerPlant
    Name             "Fusion Core"
    ItemLevel        15
    MinLevel         15
    MaxLevel         32
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

PowerPlant28
{
    Base             BasePowerPlant
    Name             "Singularity Core"
    ItemLevel        28
    MinLevel         28
    MaxLevel         48
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

PowerPlant44
{
    Base             BasePowerPlant
    Name             "Zero-Point Core"
    ItemLevel        44
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Ship armour plating, on medium mounts.
BaseArmor
{
    TextureName              Textures/Items/Armor
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Medium
    MagicRequirement         Component
    MagicRequirement         Armor
    MagicRequirement         Durability
    ArmorBase                8
    ArmorPerLevel            2
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                24
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

Armor2
{
    Base             BaseArmor
    Name             "Riveted Plates"
    ItemLevel        1
    MinLevel         1
    MaxLevel         14
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Armor10
{
    Base             BaseArmor
    Name             "Ceramic Plates"
    ItemLevel        10
    MinLevel         10
    MaxLevel         24
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Armor20
{
    Base             BaseArmor
    Name             "Lattice Plates"
    ItemLevel        20
    MinLevel         20
    MaxLevel         38
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Armor34
{
    Base             BaseArmor
    Name             "Nullsteel Plates"
    ItemLevel        34
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Ship computers.
BaseComputer
{
    TextureName              Textures/Items/Computer
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Light
    MagicRequirement         Component
    MagicRequirement         GeneratesPowerLoad
    MagicRequirement         Durability
    DefenseBase              3
    DefensePerLevel          0.7
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                27
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

Computer6
{
    Base             BaseComputer
    Name             "Logic Board"
    ItemLevel        1
    MinLevel         1
    MaxLevel         20
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Computer16
{
    Base             BaseComputer
    Name             "Tactical Core"
    ItemLevel        16
    MinLevel         16
    MaxLevel         34
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Computer30
{
    Base             BaseComputer
    Name             "Cognition Matrix"
    ItemLevel        30
    MinLevel         30
    MaxLevel         50
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Computer46
{
    Base             BaseComputer
    Name             "Oracle Array"
    ItemLevel        46
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Hull structure.
BaseStructure
{
    TextureName              Textures/Items/Structure
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Heavy
    MagicRequirement         Component
    MagicRequirement         Armor
    MagicRequirement         Durability
    ArmorBase                10
    ArmorPerLevel            2.5
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                25
    BaseValuePerLevel        8
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

Structure3
{
    Base             BaseStructure
    Name             "Spar Frame"
    ItemLevel        1
    MinLevel         1
    MaxLevel         17
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Structure13
{
    Base             BaseStructure
    Name             "Truss Frame"
    ItemLevel        13
    MinLevel         13
    MaxLevel         28
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Structure24
{
    Base             BaseStructure
    Name             "Keel Frame"
    ItemLevel        24
    MinLevel         24
    MaxLevel         42
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Structure38
{
    Base             BaseStructure
    Name             "Monocoque Frame"
    ItemLevel        38
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Sensor jammers.
BaseJammer
{
    TextureName              Textures/Items/Jammer
    Color                    White
    Type                     Item
    BaseOnly                 1
    SpawnChance              0.5
    CanBeUsedForTech         1
    ItemType                 Light
    MagicRequirement         Component
    MagicRequirement         Shields
    MagicRequirement         Durability
    DefenseBase              4
    DefensePerLevel          1
    DurabilityBase           50
    DurabilityPerLevel       2
    RandomHalfSpread         0.1
    CaptainReqBase           4
    CaptainReqPerLevel       0.8
    LevelRequirement         1
    LevelRequirementDiff     -2
    InstallTimeMin           10
    InstallTimeMax           60
    InstallStatReductionMult 1
    BaseValue                29
    BaseValuePerLevel        9
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         1
}

Jammer7
{
    Base             BaseJammer
    Name             "Static Veil"
    ItemLevel        1
    MinLevel         1
    MaxLevel         23
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Jammer19
{
    Base             BaseJammer
    Name             "Ghost Emitter"
    ItemLevel        19
    MinLevel         19
    MaxLevel         37
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Jammer33
{
    Base             BaseJammer
    Name             "Mirage Field"
    ItemLevel        33
    MinLevel         33
    MaxLevel         52
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

Jammer48
{
    Base             BaseJammer
    Name             "Blackout Shroud"
    ItemLevel        48
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// Bags: Size is the number of slots.
BaseBag
{
    TextureName       Textures/Items/Bag
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.1
    ItemType          Bag
    BaseValue         20
    BaseValuePerLevel 2
    AlwaysIdentified  1
    MaxStack          1
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

Bag1
{
    Base             BaseBag
    Name             "Cargo Satchel"
    ItemLevel        1
    Size             6
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

Bag15
{
    Base             BaseBag
    Name             "Cargo Crate"
    ItemLevel        15
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    Size             10
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Potions: restore health on use.
BasePotionHealth
{
    TextureName           Textures/Items/PotionHealth
    Color                 White
    Type                  Item
    BaseOnly              1
    SpawnChance          0.75
    CanBeUsed             1
    AlwaysIdentified      1
    ItemType              Potion
    ItemTimer             HealthPotion
    ItemTimerTime         10
    MinHealthGainBase     20
    MaxHealthGainBase     30
    MinHealthGainPerLevel 4
    MaxHealthGainPerLevel 6
    BaseValue             5
    BaseValuePerLevel     1
    MaxStack              10
    Speed                 0
    ModifiersAllowed      0
    CanSpawnOnVendor      1
}

PotionHealth1
{
    Base             BasePotionHealth
    Name             "Med Gel"
    ItemLevel        1
    MaxStack         10
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

PotionHealth20
{
    Base             BasePotionHealth
    Name             "Med Foam"
    ItemLevel        20
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         10
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Restore power on use.
BasePotionMana
{
    TextureName          Textures/Items/PotionMana
    Color                White
    Type                 Item
    BaseOnly             1
    SpawnChance          0.6
    CanBeUsed            1
    AlwaysIdentified     1
    ItemType             Potion
    ItemTimer            ManaPotion
    ItemTimerTime        10
    MinPowerGainBase     15
    MaxPowerGainBase     25
    MinPowerGainPerLevel 3
    MaxPowerGainPerLevel 5
    BaseValue            5
    BaseValuePerLevel    1
    MaxStack             10
    Speed                0
    ModifiersAllowed     0
    CanSpawnOnVendor     1
}

PotionMana1
{
    Base             BasePotionMana
    Name             "Charge Cell"
    ItemLevel        1
    MaxStack         10
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

PotionMana20
{
    Base             BasePotionMana
    Name             "Fusion Cell"
    ItemLevel        20
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         10
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Food: eaten against hunger.
BaseFood
{
    TextureName       Textures/Items/Food
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.5
    CanBeUsed         1
    AlwaysIdentified  1
    ItemType          Food
    ItemTimer         Food
    ItemTimerTime     30
    MinHealthGainBase 5
    MaxHealthGainBase 10
    BaseValue         2
    BaseValuePerLevel 0.5
    MaxStack          20
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

Food1
{
    Base             BaseFood
    Name             "Ration Bar"
    ItemLevel        1
    MaxStack         20
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

Food10
{
    Base             BaseFood
    Name             "Hydroponic Greens"
    NamePlural       "Hydroponic Greens"
    ItemLevel        10
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         20
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Drink.
BaseDrink
{
    TextureName       Textures/Items/Drink
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.4
    CanBeUsed         1
    AlwaysIdentified  1
    ItemType          Drink
    ItemTimer         Drink
    ItemTimerTime     30
    MinPowerGainBase  4
    MaxPowerGainBase  8
    BaseValue         2
    BaseValuePerLevel 0.5
    MaxStack          20
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

Drink1
{
    Base             BaseDrink
    Name             "Recycled Water"
    ItemLevel        1
    MaxStack         20
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

Drink10
{
    Base             BaseDrink
    Name             "Nebula Tea"
    ItemLevel        10
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         20
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Boost: HealthBoost.
BaseConsumableHealthBoost
{
    TextureName       Textures/Items/BoostHealth
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.15
    CanBeUsed         1
    AlwaysIdentified  1
    ItemType          Potion
    ItemTimer         HealthPotion
    ItemTimerTime     20
    CanUseInEscapePod 1
    BaseValue         8
    BaseValuePerLevel 1.5
    HealthGainPercent 0.25
    MaxStack          5
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

ConsumableHealthBoost1
{
    Base             BaseConsumableHealthBoost
    Name             "Repair Nanites"
    NamePlural       "Repair Nanites"
    ItemLevel        1
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         5
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Boost: ThrustBoost. The charge burns for a few seconds, its glow at the stern.
BaseConsumableThrustBoost
{
    TextureName       Textures/Items/BoostThrust
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.15
    CanBeUsed         1
    AlwaysIdentified  1
    ItemType          Potion
    ItemTimer         ThrustBoost
    ItemTimerTime     20
    CanUseInEscapePod 1
    BaseValue         8
    BaseValuePerLevel 1.5
    StatusEffect      StatusEffectAfterburnerCharge
    UseEffectName     Parts/engineGlowAmber.mdl
    UseEffectTime     8
    MaxStack          5
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

ConsumableThrustBoost1
{
    Base             BaseConsumableThrustBoost
    Name             "Afterburner Charge"
    ItemLevel        1
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         5
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Boost: ShieldBoost.
BaseConsumableShieldBoost
{
    TextureName        Textures/Items/BoostShield
    Color              White
    Type               Item
    BaseOnly           1
    SpawnChance          0.15
    CanBeUsed          1
    AlwaysIdentified   1
    ItemType           Potion
    ItemTimer          ShieldBoost
    ItemTimerTime      20
    CanUseInEscapePod  1
    BaseValue          8
    BaseValuePerLevel  1.5
    ShieldsGainPercent 0.3
    MaxStack           5
    Speed              0
    ModifiersAllowed   0
    CanSpawnOnVendor   1
}

ConsumableShieldBoost1
{
    Base             BaseConsumableShieldBoost
    Name             "Shield Capacitor"
    ItemLevel        1
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         5
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Boost: EnergyBoost.
BaseConsumableEnergyBoost
{
    TextureName       Textures/Items/BoostEnergy
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.15
    CanBeUsed         1
    AlwaysIdentified  1
    ItemType          Potion
    ItemTimer         ManaPotion
    ItemTimerTime     20
    CanUseInEscapePod 1
    BaseValue         8
    BaseValuePerLevel 1.5
    PowerGainPercent  0.3
    MaxStack          5
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

ConsumableEnergyBoost1
{
    Base             BaseConsumableEnergyBoost
    Name             "Energy Cell"
    ItemLevel        1
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         5
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Crew members: their durability is their health.
BaseCrew
{
    TextureName        Textures/Items/Crew
    Color              White
    Type               Item
    BaseOnly           1
    ItemType           Other
    Crew               1
    MagicRequirement   Crew
    MagicRequirement   RealCrew
    DurabilityBase     20
    DurabilityPerLevel 2
    NoStash            1
    BaseValue          40
    BaseValuePerLevel  10
    MaxStack           1
    Speed              0
    ModifiersAllowed   1
    CanSpawnOnVendor   0
}

// Crew of the races: CrewN names its race; vendors of a race hire out its own.
// Used against an enemy ship, a race crew goes across as a boarding party.
Crew0
{
    Base             BaseCrew
    Name             "Settler Hand"
    ItemLevel        1
    Covenant         RacePlayer
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew2
{
    Base             BaseCrew
    Name             "Hraskeld Rigger"
    ItemLevel        3
    Covenant         RaceHraskeld
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew3
{
    Base             BaseCrew
    Name             "Ophiran Navigator"
    ItemLevel        4
    Covenant         RaceOphiran
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew4
{
    Base             BaseCrew
    Name             "Altheme Medic"
    ItemLevel        5
    Covenant         RaceAltheme
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew5
{
    Base             BaseCrew
    Name             "Brundak Loader"
    ItemLevel        6
    Covenant         RaceBrundak
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew6
{
    Base             BaseCrew
    Name             "Skarrith Gunner"
    ItemLevel        8
    Covenant         RaceSkarrith
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew1
{
    Base             BaseCrew
    Name             Deckhand
    ItemLevel        1
    Covenant         RaceMeravin
    OnUseSkill       SkillCrewBoardingParty
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

Crew15
{
    Base             BaseCrew
    Name             "Veteran Gunner"
    ItemLevel        15
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// Chips: fitted into the sockets of other items.
BaseChip
{
    TextureName       Textures/Items/Chip
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.15
    ItemType          Other
    FitsIntoSocket    1
    Gem               1
    AlwaysIdentified  1
    BaseValue         30
    BaseValuePerLevel 6
    MaxStack          1
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

Chip5
{
    Base             BaseChip
    Name             "Strength Chip"
    ItemLevel        5
    MagicModifier    ModifierStrength1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

Chip30
{
    Base             BaseChip
    Name             "Armor Chip"
    ItemLevel        30
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MagicModifier    ModifierArmor3
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Tomes: read to learn.
BaseTome
{
    TextureName       Textures/Items/Tome
    Color             White
    Type              Item
    BaseOnly          1
    ItemType          Tome
    CanBeUsed         1
    AlwaysIdentified  1
    BaseValue         50
    BaseValuePerLevel 5
    MaxStack          1
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

TomeOfStars
{
    Base             BaseTome
    Name             "Star Chart Codex"
    NamePlural       "Star Chart Codices"
    ItemLevel        10
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Keys: KeyName is the lock they open.
BaseKey
{
    TextureName      Textures/Items/Key
    Color            White
    Type             Item
    BaseOnly         1
    ItemType         Other
    AlwaysIdentified 1
    NoSell           1
    BaseValue        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

KeyBasicItem
{
    Base             BaseKey
    Name             "Access Card"
    KeyName          KeyBasic
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

KeyCryptItem
{
    Base             BaseKey
    Name             "Crypt Key"
    KeyName          KeyCrypt
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

// Technology: stands for the research its source entry names.
BaseTechnology
{
    TextureName       Textures/Items/Technology
    Color             White
    Type              Item
    BaseOnly          1
    ItemType          Technology
    AlwaysIdentified  1
    HideQuality       1
    BaseValue         100
    BaseValuePerLevel 20
    MaxStack          1
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  0
}

TechnologyBlueprint
{
    Base             BaseTechnology
    Name             Blueprint
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

// Trade goods, stacked.
BaseGoods
{
    TextureName       Textures/Items/Goods
    Color             White
    Type              Item
    BaseOnly          1
    SpawnChance          0.2
    ItemType          Other
    AlwaysIdentified  1
    BaseValue         6
    BaseValuePerLevel 1
    MaxStack          50
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  1
}

Goods1
{
    Base             BaseGoods
    Name             "Ore Crate"
    ItemLevel        1
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

Goods10
{
    Base             BaseGoods
    Name             "Spice Crate"
    ItemLevel        10
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Trade goods that vendors order in: one run of entries from
// GoodNonLethalWeaponsMild to GoodHerbicide, picked among by entry number.
GoodNonLethalWeaponsMild
{
    Base             BaseGoods
    Name             "Stun Batons"
    NamePlural       "Stun Batons"
    ItemLevel        3
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodNonLethalWeaponsStrong
{
    Base             BaseGoods
    Name             "Riot Projectors"
    NamePlural       "Riot Projectors"
    ItemLevel        12
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodMedicalSupplies
{
    Base             BaseGoods
    Name             "Medical Supplies"
    NamePlural       "Medical Supplies"
    ItemLevel        5
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodLuxuryTextiles
{
    Base             BaseGoods
    Name             "Luxury Textiles"
    NamePlural       "Luxury Textiles"
    ItemLevel        8
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodFineSpirits
{
    Base             BaseGoods
    Name             "Fine Spirits"
    NamePlural       "Fine Spirits"
    ItemLevel        10
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodMachineParts
{
    Base             BaseGoods
    Name             "Machine Parts"
    NamePlural       "Machine Parts"
    ItemLevel        15
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodFertilizer
{
    Base             BaseGoods
    Name             "Fertilizer Drums"
    NamePlural       "Fertilizer Drums"
    ItemLevel        6
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

GoodHerbicide
{
    Base             BaseGoods
    Name             "Herbicide Casks"
    NamePlural       "Herbicide Casks"
    ItemLevel        7
    MaxStack         50
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// The Voidwalker set: its pieces name it with Set; the set entry lists
// the pieces (Item) and the piece counts of its bonuses.
SetVoidwalker
{
    Type                     Info
    SetName                  "Voidwalker"
    PartialBonusCount        2
    PartialBonusCount2       3
    Item                     SetVoidwalkerHelm
    Item                     SetVoidwalkerCoat
    Item                     SetVoidwalkerBlade
}

SetVoidwalkerHelm
{
    Base             BaseArmorMail
    Name             "Voidwalker Helm"
    ItemType         Head
    ItemLevel        20
    MinLevel         12
    MaxLevel         30
    Set              SetVoidwalker
    MagicModifier    ModifierVitality2
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetVoidwalkerCoat
{
    Base             BaseArmorMail
    Name             "Voidwalker Coat"
    ItemLevel        22
    MinLevel         12
    MaxLevel         30
    Set              SetVoidwalker
    MagicModifier    ModifierArmor2
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetVoidwalkerBlade
{
    Base             BaseWeaponSword
    Name             "Voidwalker Blade"
    ItemLevel        24
    MinLevel         12
    MaxLevel         30
    Set              SetVoidwalker
    MagicModifier    ModifierDamage2
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

UniqueStarbreaker
{
    Base                     BaseWeaponMace
    Name                     Starbreaker
    ItemLevel                35
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierStrength3
    MagicModifier            ModifierDamage3
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

// ---- Special items by level band ----
// Sets, uniques, artifacts and legendaries come in bands that overlap, so
// that a special roll finds one at every level: MinLevel and MaxLevel give a
// band's range, ItemLevel its strength. Their magic modifiers are their own;
// none takes random ones.

// The Tinker's Vigil set.
SetTinkersVigil
{
    Type                     Info
    SetName                  "Tinker's Vigil"
    PartialBonusCount        2
    PartialBonusStatusEffect StatusEffectSetTinkersVigilPartial
    FullBonusStatusEffect    StatusEffectSetTinkersVigilFull
    Item                     SetTinkersVigilHood
    Item                     SetTinkersVigilJacket
    Item                     SetTinkersVigilAwl
}

SetTinkersVigilHood
{
    Base             BaseArmorLeather
    Name             "Tinker's Hood"
    ItemLevel        6
    MinLevel         1
    MaxLevel         16
    ItemType         Head
    Set              SetTinkersVigil
    MagicModifier    ModifierDexterity1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetTinkersVigilJacket
{
    Base             BaseArmorLeather
    Name             "Tinker's Jacket"
    ItemLevel        6
    MinLevel         1
    MaxLevel         16
    Set              SetTinkersVigil
    MagicModifier    ModifierArmor1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetTinkersVigilAwl
{
    Base             BaseWeaponDagger
    Name             "Tinker's Awl"
    ItemLevel        6
    MinLevel         1
    MaxLevel         16
    Set              SetTinkersVigil
    MagicModifier    ModifierDamage1
    MaxStack         1
    Speed            1.2
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// The Emberwake set.
SetEmberwake
{
    Type                     Info
    SetName                  "Emberwake"
    PartialBonusCount        2
    PartialBonusStatusEffect StatusEffectSetEmberwakePartial
    FullBonusStatusEffect    StatusEffectSetEmberwakeFull
    Item                     SetEmberwakeHelm
    Item                     SetEmberwakeHauberk
    Item                     SetEmberwakeBrand
}

SetEmberwakeHelm
{
    Base             BaseArmorMail
    Name             "Emberwake Helm"
    ItemLevel        32
    MinLevel         26
    MaxLevel         44
    ItemType         Head
    Set              SetEmberwake
    MagicModifier    ModifierVitality3
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetEmberwakeHauberk
{
    Base             BaseArmorMail
    Name             "Emberwake Hauberk"
    ItemLevel        32
    MinLevel         26
    MaxLevel         44
    Set              SetEmberwake
    MagicModifier    ModifierFireResistance3
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetEmberwakeBrand
{
    Base             BaseWeaponSword
    Name             "Emberwake Brand"
    ItemLevel        32
    MinLevel         26
    MaxLevel         44
    Set              SetEmberwake
    MagicModifier    ModifierFireDamage3
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// The Hollow Choir set.
SetHollowChoir
{
    Type                     Info
    SetName                  "Hollow Choir"
    PartialBonusCount        2
    PartialBonusStatusEffect StatusEffectSetHollowChoirPartial
    FullBonusStatusEffect    StatusEffectSetHollowChoirFull
    Item                     SetHollowChoirCowl
    Item                     SetHollowChoirVestment
    Item                     SetHollowChoirRod
}

SetHollowChoirCowl
{
    Base             BaseArmorCloth
    Name             "Hollow Choir Cowl"
    ItemLevel        46
    MinLevel         40
    MaxLevel         58
    ItemType         Head
    Set              SetHollowChoir
    MagicModifier    ModifierSpirit3
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetHollowChoirVestment
{
    Base             BaseArmorCloth
    Name             "Hollow Choir Vestment"
    ItemLevel        46
    MinLevel         40
    MaxLevel         58
    Set              SetHollowChoir
    MagicModifier    ModifierPower3
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetHollowChoirRod
{
    Base             BaseWeaponStaff
    Name             "Hollow Choir Rod"
    ItemLevel        46
    MinLevel         40
    MaxLevel         58
    Set              SetHollowChoir
    MagicModifier    ModifierIntelligence3
    MaxStack         1
    Speed            2.2
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// The Gravemarch set.
SetGravemarch
{
    Type                     Info
    SetName                  "Gravemarch"
    PartialBonusCount        2
    PartialBonusStatusEffect StatusEffectSetGravemarchPartial
    FullBonusStatusEffect    StatusEffectSetGravemarchFull
    Item                     SetGravemarchVisor
    Item                     SetGravemarchCuirass
    Item                     SetGravemarchMaul
}

SetGravemarchVisor
{
    Base             BaseArmorPlate
    Name             "Gravemarch Visor"
    ItemLevel        60
    MinLevel         54
    MaxLevel         72
    ItemType         Head
    Set              SetGravemarch
    MagicModifier    ModifierHealth4
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetGravemarchCuirass
{
    Base             BaseArmorPlate
    Name             "Gravemarch Cuirass"
    ItemLevel        60
    MinLevel         54
    MaxLevel         72
    Set              SetGravemarch
    MagicModifier    ModifierArmor4
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetGravemarchMaul
{
    Base             BaseWeaponMace
    Name             "Gravemarch Maul"
    ItemLevel        60
    MinLevel         54
    MaxLevel         72
    Set              SetGravemarch
    MagicModifier    ModifierStrength4
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// The Stormherald set.
SetStormherald
{
    Type                     Info
    SetName                  "Stormherald"
    PartialBonusCount        2
    PartialBonusStatusEffect StatusEffectSetStormheraldPartial
    FullBonusStatusEffect    StatusEffectSetStormheraldFull
    Item                     SetStormheraldMask
    Item                     SetStormheraldCloak
    Item                     SetStormheraldLongbow
}

SetStormheraldMask
{
    Base             BaseArmorLeather
    Name             "Stormherald Mask"
    ItemLevel        74
    MinLevel         68
    MaxLevel         86
    ItemType         Head
    Set              SetStormherald
    MagicModifier    ModifierLightningResistance4
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetStormheraldCloak
{
    Base             BaseCape
    Name             "Stormherald Cloak"
    ItemLevel        74
    MinLevel         68
    MaxLevel         86
    Set              SetStormherald
    MagicModifier    ModifierDexterity4
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetStormheraldLongbow
{
    Base             BaseWeaponBow
    Name             "Stormherald Longbow"
    ItemLevel        74
    MinLevel         68
    MaxLevel         86
    Set              SetStormherald
    MagicModifier    ModifierAttack4
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// The Sovereign Dusk set.
SetSovereignDusk
{
    Type                     Info
    SetName                  "Sovereign Dusk"
    PartialBonusCount        2
    PartialBonusStatusEffect StatusEffectSetSovereignDuskPartial
    FullBonusStatusEffect    StatusEffectSetSovereignDuskFull
    Item                     SetSovereignDuskCrown
    Item                     SetSovereignDuskAegis
    Item                     SetSovereignDuskGreataxe
}

SetSovereignDuskCrown
{
    Base             BaseArmorPlate
    Name             "Crown of Sovereign Dusk"
    ItemLevel        88
    MinLevel         82
    MaxLevel         105
    ItemType         Head
    Set              SetSovereignDusk
    MagicModifier    ModifierCaptain4
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetSovereignDuskAegis
{
    Base             BaseShield
    Name             "Aegis of Sovereign Dusk"
    ItemLevel        88
    MinLevel         82
    MaxLevel         105
    Set              SetSovereignDusk
    MagicModifier    ModifierShields4
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SetSovereignDuskGreataxe
{
    Base             BaseWeaponAxe
    Name             "Greataxe of Sovereign Dusk"
    ItemLevel        88
    MinLevel         82
    MaxLevel         105
    Set              SetSovereignDusk
    MagicModifier    ModifierCriticalHit4
    MaxStack         1
    Speed            2
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// Uniques.

UniqueRustbloom
{
    Base                     BaseWeaponDagger
    Name                     "Rustbloom"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDexterity1
    MagicModifier            ModifierDamage1
    MaxStack                 1
    Speed                    1.2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueCinderwickRobe
{
    Base                     BaseArmorCloth
    Name                     "Cinderwick Robe"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierIntelligence1
    MagicModifier            ModifierFireResistance1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniquePatchworkDrive
{
    Base                     BaseEngine
    Name                     "Patchwork Drive"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierThrust1
    MagicModifier            ModifierHealth1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueSaltmarshCleaver
{
    Base                     BaseWeaponAxe
    Name                     "Saltmarsh Cleaver"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierStrength2
    MagicModifier            ModifierDamage2
    MaxStack                 1
    Speed                    2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueHollowmoonAegis
{
    Base                     BaseShield
    Name                     "Hollowmoon Aegis"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor2
    MagicModifier            ModifierVitality2
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueQuietLanternArray
{
    Base                     BaseComputer
    Name                     "Quiet Lantern Array"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierRadar2
    MagicModifier            ModifierIntelligence2
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueNinefoldLance
{
    Base                     BaseWeaponBeam
    Name                     "Ninefold Lance"
    ItemLevel                32
    MinLevel                 26
    MaxLevel                 44
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage3
    MagicModifier            ModifierCriticalHit3
    MaxStack                 1
    Speed                    1.5
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueTidewardenPlate
{
    Base                     BaseArmorPlate
    Name                     "Tidewarden Plate"
    ItemLevel                32
    MinLevel                 26
    MaxLevel                 44
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor3
    MagicModifier            ModifierColdResistance3
    MagicModifier            ModifierVitality3
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueGlasswingLongbow
{
    Base                     BaseWeaponBow
    Name                     "Glasswing Longbow"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDexterity3
    MagicModifier            ModifierAttack3
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueGreyPilgrimMantle
{
    Base                     BaseCape
    Name                     "Grey Pilgrim Mantle"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierSpirit3
    MagicModifier            ModifierLightningResistance3
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueBulwarkOfOrrinDeep
{
    Base                     BaseStructure
    Name                     "Bulwark of Orrin Deep"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierHealth3
    MagicModifier            ModifierArmor3
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueSunderHymn
{
    Base                     BaseWeaponMace
    Name                     "Sunder Hymn"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierStrength4
    MagicModifier            ModifierDamage4
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueDrownedFleetLantern
{
    Base                     BaseComputer
    Name                     "Lantern of the Drowned Fleet"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierRadar4
    MagicModifier            ModifierCaptain4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueStormglassHauberk
{
    Base                     BaseArmorMail
    Name                     "Stormglass Hauberk"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor4
    MagicModifier            ModifierLightningResistance4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueLastEmber
{
    Base                     BaseWeaponStaff
    Name                     "Last Ember"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierIntelligence4
    MagicModifier            ModifierFireDamage3
    MagicModifier            ModifierPower4
    MaxStack                 1
    Speed                    2.2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueMarrowfrostBuckler
{
    Base                     BaseShield
    Name                     "Marrowfrost Buckler"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierShields4
    MagicModifier            ModifierColdResistance4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueWanderstarDrive
{
    Base                     BaseEngine
    Name                     "Wanderstar Drive"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierThrust4
    MagicModifier            ModifierDexterity4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueOathOfNineSuns
{
    Base                     BaseWeaponSword
    Name                     "Oath of Nine Suns"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage4
    MagicModifier            ModifierCriticalHit4
    MagicModifier            ModifierStrength4
    MaxStack                 1
    Speed                    1.6
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueVeilOfTheQuietDeep
{
    Base                     BaseJammer
    Name                     "Veil of the Quiet Deep"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierSpirit4
    MagicModifier            ModifierHealth4
    MagicModifier            ModifierRadar4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

UniqueHeartfireCore
{
    Base                     BasePowerPlant
    Name                     "Heartfire Core"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    Unique                   1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierPower4
    MagicModifier            ModifierPowerRegen4
    MagicModifier            ModifierVitality4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

// Artifacts.

ArtifactFirstlightSextant
{
    Base                     BaseComputer
    Name                     "Firstlight Sextant"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierRadar1
    MagicModifier            ModifierIntelligence1
    MagicModifier            ModifierCaptain1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactKeelOfTheWayfarer
{
    Base                     BaseStructure
    Name                     "Keel of the Wayfarer"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierHealth1
    MagicModifier            ModifierVitality1
    MagicModifier            ModifierArmor1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactAshenOar
{
    Base                     BaseWeaponStaff
    Name                     "Ashen Oar"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierIntelligence2
    MagicModifier            ModifierPower2
    MagicModifier            ModifierPowerRegen2
    MaxStack                 1
    Speed                    2.2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactSeaglassVisor
{
    Base                     BaseArmorLeather
    Name                     "Seaglass Visor"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    ItemType                 Head
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDexterity2
    MagicModifier            ModifierRadar2
    MagicModifier            ModifierColdResistance2
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactThornheartRam
{
    Base                     BaseWeaponMissile
    Name                     "Thornheart Ram"
    ItemLevel                32
    MinLevel                 26
    MaxLevel                 44
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage3
    MagicModifier            ModifierAttack3
    MagicModifier            ModifierStrength3
    MaxStack                 1
    Speed                    3
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactChoirboneMantle
{
    Base                     BaseCape
    Name                     "Choirbone Mantle"
    ItemLevel                32
    MinLevel                 26
    MaxLevel                 44
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierSpirit3
    MagicModifier            ModifierPower3
    MagicModifier            ModifierFireResistance3
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactSableMeridian
{
    Base                     BaseWeaponBallistics
    Name                     "Sable Meridian"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage3
    MagicModifier            ModifierCriticalHit3
    MagicModifier            ModifierDexterity3
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactWardensReliquary
{
    Base                     BaseArmorPlate
    Name                     "Wardens' Reliquary"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor3
    MagicModifier            ModifierShields3
    MagicModifier            ModifierVitality3
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactGloamreachBow
{
    Base                     BaseWeaponBow
    Name                     "Gloamreach"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDexterity4
    MagicModifier            ModifierAttack4
    MagicModifier            ModifierCriticalHit4
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactIronvowCarapace
{
    Base                     BaseArmor
    Name                     "Ironvow Carapace"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor4
    MagicModifier            ModifierHealth4
    MagicModifier            ModifierVitality4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactHearthlessEngine
{
    Base                     BaseEngine
    Name                     "Hearthless Engine"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierThrust4
    MagicModifier            ModifierDexterity4
    MagicModifier            ModifierPowerRegen4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactPaleRegentsCrown
{
    Base                     BaseArmorCloth
    Name                     "Pale Regent's Crown"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    ItemType                 Head
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierIntelligence4
    MagicModifier            ModifierSpirit4
    MagicModifier            ModifierPower4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactWorldseedReactor
{
    Base                     BasePowerPlant
    Name                     "Worldseed Reactor"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierPower4
    MagicModifier            ModifierPowerRegen4
    MagicModifier            ModifierCaptain4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

ArtifactSkyrender
{
    Base                     BaseWeaponAxe
    Name                     "Skyrender"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    Artifact                 1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierStrength4
    MagicModifier            ModifierDamage4
    MagicModifier            ModifierCriticalHit4
    MaxStack                 1
    Speed                    2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

// Legendaries.

LegendaryCradleEmber
{
    Base                     BaseWeaponBeam
    Name                     "Cradle Ember"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage1
    MagicModifier            ModifierAttack1
    MagicModifier            ModifierCriticalHit1
    MagicModifier            ModifierFireDamage1
    MaxStack                 1
    Speed                    1.5
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryLullabyShroud
{
    Base                     BaseArmorCloth
    Name                     "Lullaby Shroud"
    ItemLevel                6
    MinLevel                 1
    MaxLevel                 16
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor1
    MagicModifier            ModifierHealth1
    MagicModifier            ModifierSpirit1
    MagicModifier            ModifierColdResistance1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryWakebreaker
{
    Base                     BaseWeaponSword
    Name                     "Wakebreaker"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage2
    MagicModifier            ModifierStrength2
    MagicModifier            ModifierAttack2
    MagicModifier            ModifierUnbreakable1
    MaxStack                 1
    Speed                    1.6
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryDriftSaintsHull
{
    Base                     BaseStructure
    Name                     "Drift Saint's Hull"
    ItemLevel                18
    MinLevel                 12
    MaxLevel                 30
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierHealth2
    MagicModifier            ModifierArmor2
    MagicModifier            ModifierVitality2
    MagicModifier            ModifierLightningResistance2
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryHymnOfAshes
{
    Base                     BaseWeaponStaff
    Name                     "Hymn of Ashes"
    ItemLevel                32
    MinLevel                 26
    MaxLevel                 44
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierIntelligence3
    MagicModifier            ModifierPower3
    MagicModifier            ModifierPowerRegen3
    MagicModifier            ModifierFireDamage3
    MaxStack                 1
    Speed                    2.2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryEverward
{
    Base                     BaseShield
    Name                     "Everward"
    ItemLevel                32
    MinLevel                 26
    MaxLevel                 44
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor3
    MagicModifier            ModifierShields3
    MagicModifier            ModifierVitality3
    MagicModifier            ModifierUnbreakable1
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryStarwellLance
{
    Base                     BaseWeaponBeam
    Name                     "Starwell Lance"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage3
    MagicModifier            ModifierCriticalHit3
    MagicModifier            ModifierAttack3
    MagicModifier            ModifierCaptain3
    MaxStack                 1
    Speed                    1.5
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryTempestCowl
{
    Base                     BaseArmorLeather
    Name                     "Tempest Cowl"
    ItemLevel                46
    MinLevel                 40
    MaxLevel                 58
    ItemType                 Head
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDexterity3
    MagicModifier            ModifierRadar3
    MagicModifier            ModifierLightningResistance3
    MagicModifier            ModifierHealth3
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryNightglassFang
{
    Base                     BaseWeaponDagger
    Name                     "Nightglass Fang"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDexterity4
    MagicModifier            ModifierDamage4
    MagicModifier            ModifierCriticalHit4
    MagicModifier            ModifierAttack4
    MaxStack                 1
    Speed                    1.2
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryAuroraBastion
{
    Base                     BaseArmorPlate
    Name                     "Aurora Bastion"
    ItemLevel                60
    MinLevel                 54
    MaxLevel                 72
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierArmor4
    MagicModifier            ModifierShields4
    MagicModifier            ModifierVitality4
    MagicModifier            ModifierFireResistance4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryMaelstromBattery
{
    Base                     BaseWeaponMissile
    Name                     "Maelstrom Battery"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierDamage4
    MagicModifier            ModifierAttack4
    MagicModifier            ModifierStrength4
    MagicModifier            ModifierFireDamage3
    MaxStack                 1
    Speed                    3
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryTideheartReactor
{
    Base                     BasePowerPlant
    Name                     "Tideheart Reactor"
    ItemLevel                74
    MinLevel                 68
    MaxLevel                 86
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierPower4
    MagicModifier            ModifierPowerRegen4
    MagicModifier            ModifierSpirit4
    MagicModifier            ModifierHealth4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryFinalDawn
{
    Base                     BaseWeaponMace
    Name                     "Final Dawn"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierStrength4
    MagicModifier            ModifierDamage4
    MagicModifier            ModifierCriticalHit4
    MagicModifier            ModifierUnbreakable1
    MaxStack                 1
    Speed                    1.8
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

LegendaryCrownOfHollowStars
{
    Base                     BaseArmorMail
    Name                     "Crown of the Hollow Stars"
    ItemLevel                88
    MinLevel                 82
    MaxLevel                 105
    ItemType                 Head
    Legendary                1
    ModifierLevelRequirement 0.8
    MagicModifier            ModifierCaptain4
    MagicModifier            ModifierIntelligence4
    MagicModifier            ModifierSpirit4
    MagicModifier            ModifierRadar4
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         1
    CanSpawnOnVendor         0
}

// A crystal core cut from a leech: quests that hunt leeches ask for it.
QuestItemLeechCore
{
    Type             QuestItem
    Name             "Leech Crystal Core"
    ItemType         Other
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

// A raider crew for hire: installed in a covenant's house, or used, the
// raider of its source type stands guard.
GuardPirateContract
{
    Type             Item
    Name             "Raider Contract"
    ItemType         Guard
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Escape pods: a light hull component that ejects the captain when the ship
// would be lost and keeps him alive until a rescue picks him up. While the
// pod flies only items marked EscapePod or CanUseInEscapePod work.
BaseEscapePod
{
    TextureName              Textures/Items/EscapePod
    Color                    White
    Type                     Item
    BaseOnly                 1
    // Sold by vendors, never dropped as loot.
    SpawnChance              0
    ItemType                 Light
    EscapePod                1
    MagicRequirement         Durability
    DefenseBase              1
    DefensePerLevel          0.2
    DurabilityBase           20
    DurabilityPerLevel       1
    RandomHalfSpread         0.1
    CaptainReqBase           2
    CaptainReqPerLevel       0.5
    LevelRequirement         1
    LevelRequirementDiff     -2
    BaseValue                60
    BaseValuePerLevel        10
    TightGroupIndex          6
    MaxStack                 1
    Speed                    0
    ModifiersAllowed         0
    CanSpawnOnVendor         1
}

EscapePod1
{
    Base             BaseEscapePod
    Name             "Lifeboat Pod"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

EscapePod20
{
    Base             BaseEscapePod
    Name             "Rescue Capsule"
    ItemLevel        20
    // The top of its family: it keeps dropping up to the highest levels.
    AvailableAtMaxLevel  1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// What a death cost in experience, left where the ship went down. It comes
// from the dead player's class (its source), which is how the pick-up knows
// it: picking it up pays back its stack of experience debt.
ObjectSoulStone
{
    Type             Item
    Name             "Soul Stone"
    ItemType         Other
    AlwaysIdentified 1
    NoDrop           1
    MaxStack         1000000000
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

// ---- Thrown and filled items ----

// Lobbed by hand: it bursts where it lands and burns what stands near.
// Used up one by one as it is thrown.
ThrowableIncendiary
{
    Type                              Item
    Name                              "Incendiary Canister"
    ItemType                          Other
    ItemLevel                         1
    CanBeUsed                         1
    CanBeThrown                       1
    AlwaysIdentified                  1
    ThrownProj                        ProjShell
    ThrownDamageType                  Fire
    ThrownDamageRadius                3
    ThrownMinDamage                   6
    ThrownMaxDamage                   12
    ThrownMinDamagePerMonsterLevel    2
    ThrownMaxDamagePerMonsterLevel    3
    BaseValue                         8
    BaseValuePerLevel                 1
    MaxStack                          10
    Speed                             0
    ModifiersAllowed                  0
    SpawnChance                       0
    CanSpawnOnVendor                  0
}

// An empty flask: filled at a well, it becomes the well's water (the fill
// table of the GameSystem entry says which).
FlaskEmpty
{
    Type              Item
    Name              "Empty Flask"
    ItemType          Other
    ItemLevel         1
    CanBeFilled       1
    AlwaysIdentified  1
    BaseValue         1
    MaxStack          10
    Speed             0
    ModifiersAllowed  0
    SpawnChance       0
    CanSpawnOnVendor  0
}

// ---- Relics: kept in a covenant's house and shown on its pedestals ----
// A relic's magic modifiers give their bonus to the covenant's crew. A new
// covenant draws its first relics from these three bases; they seldom turn
// up anywhere else.
Relic1
{
    Type              Item
    BaseOnly          1
    ItemType          Relic
    SpawnChance       0.05
    BaseValue         300
    BaseValuePerLevel 30
    MaxStack          1
    Speed             0
    ModifiersAllowed  1
    CanSpawnOnVendor  0
}

RelicIdol1
{
    Base             Relic1
    Name             "Cracked Star Idol"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

RelicIdol25
{
    Base             Relic1
    Name             "Etched Void Idol"
    ItemLevel        25
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

RelicIdol50
{
    Base                Relic1
    Name                "Radiant Void Idol"
    ItemLevel           50
    AvailableAtMaxLevel 1
    MaxStack            1
    Speed               0
    ModifiersAllowed    1
    CanSpawnOnVendor    0
}

Relic2
{
    Type              Item
    BaseOnly          1
    ItemType          Relic
    SpawnChance       0.03
    BaseValue         500
    BaseValuePerLevel 45
    MaxStack          1
    Speed             0
    ModifiersAllowed  1
    CanSpawnOnVendor  0
}

RelicCompass1
{
    Base             Relic2
    Name             "Drift Compass"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

RelicCompass25
{
    Base             Relic2
    Name             "Navigator's Astrolabe"
    ItemLevel        25
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

RelicCompass50
{
    Base                Relic2
    Name                "Pathfinder Orrery"
    ItemLevel           50
    AvailableAtMaxLevel 1
    MaxStack            1
    Speed               0
    ModifiersAllowed    1
    CanSpawnOnVendor    0
}

Relic3
{
    Type              Item
    BaseOnly          1
    ItemType          Relic
    SpawnChance       0.02
    BaseValue         800
    BaseValuePerLevel 70
    MaxStack          1
    Speed             0
    ModifiersAllowed  1
    CanSpawnOnVendor  0
}

RelicSeal1
{
    Base             Relic3
    Name             "Founder's Seal"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

RelicSeal25
{
    Base             Relic3
    Name             "Founder's Crowned Seal"
    ItemLevel        25
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

RelicSeal50
{
    Base                Relic3
    Name                "Founder's Eternal Seal"
    ItemLevel           50
    AvailableAtMaxLevel 1
    MaxStack            1
    Speed               0
    ModifiersAllowed    1
    CanSpawnOnVendor    0
}

// Starter armour the town is outfitted with. Each list is a base entry: the
// item made is the piece derived from it that best fits the level (an entry
// does not derive from itself, so every list needs a piece under it).

ChestCloth1
{
    Base             BaseArmorCloth
    BaseOnly         1
    ItemType         Chest
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterClothChest1
{
    Base             ChestCloth1
    Name             "Quilted Tunic"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

GreavesCloth1
{
    Base             BaseArmorCloth
    BaseOnly         1
    ItemType         Legs
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterClothLegs1
{
    Base             GreavesCloth1
    Name             "Quilted Trousers"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

GlovesCloth1
{
    Base             BaseArmorCloth
    BaseOnly         1
    ItemType         Hands
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterClothHands1
{
    Base             GlovesCloth1
    Name             "Quilted Mitts"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

BootsCloth1
{
    Base             BaseArmorCloth
    BaseOnly         1
    ItemType         Feet
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterClothFeet1
{
    Base             BootsCloth1
    Name             "Quilted Slippers"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

ChestLeather1
{
    Base             BaseArmorLeather
    BaseOnly         1
    ItemType         Chest
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterLeatherChest1
{
    Base             ChestLeather1
    Name             "Patched Jerkin"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

GreavesLeather1
{
    Base             BaseArmorLeather
    BaseOnly         1
    ItemType         Legs
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterLeatherLegs1
{
    Base             GreavesLeather1
    Name             "Leather Greaves"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

GlovesLeather1
{
    Base             BaseArmorLeather
    BaseOnly         1
    ItemType         Hands
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterLeatherHands1
{
    Base             GlovesLeather1
    Name             "Leather Gloves"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

BootsLeather1
{
    Base             BaseArmorLeather
    BaseOnly         1
    ItemType         Feet
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

StarterLeatherFeet1
{
    Base             BootsLeather1
    Name             "Leather Boots"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 1
}

// The plain item every item record on the wire is compared with. It has no
// SpawnChance and is never stocked, so nothing makes one in play; it comes
// last so that every other entry keeps its number.
BaseItem
{
    TextureName           Textures/Items/Item
    Color                 White
    Type                  Item
    Name                  "Item"
    ItemType              Other
    MaxStack              1
    Speed                 0
    ModifiersAllowed      0
    CanSpawnOnVendor      0
}
