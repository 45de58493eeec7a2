// A new character's first weapon: a crude one of the first weapon kind its
// class may use, or the unique one for a prima donna. None of them is
// ever found, sold or dropped elsewhere. A ship mounts its weapons in its
// hull's slots, so each is a light part that the smallest hull takes.

Bow1-Crude
{
    Base             BaseWeaponBow
    ItemType         Light
    Name             "Crude Spring Bow"
    ItemLevel        1
    SpawnChance      0
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

Axe1-Crude
{
    Base             BaseWeaponAxe
    ItemType         Light
    Name             "Crude Hull Axe"
    ItemLevel        1
    SpawnChance      0
    MaxStack         1
    Speed            2.0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

Mace1-Crude
{
    Base             BaseWeaponMace
    ItemType         Light
    Name             "Crude Ram"
    ItemLevel        1
    SpawnChance      0
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

Sword1-Crude
{
    Base             BaseWeaponSword
    ItemType         Light
    Name             "Crude Cutter"
    ItemLevel        1
    SpawnChance      0
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

Dagger1-Crude
{
    Base             BaseWeaponDagger
    ItemType         Light
    Name             "Crude Knife"
    ItemLevel        1
    SpawnChance      0
    MaxStack         1
    Speed            1.2
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

Staff1-Crude
{
    Base             BaseWeaponStaff
    ItemType         Light
    Name             "Crude Rod"
    ItemLevel        1
    SpawnChance      0
    MaxStack         1
    Speed            2.2
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

BowUniqueStarter
{
    Base             BaseWeaponBow
    ItemType         Light
    Name             "Homeward Bow"
    ItemLevel        1
    SpawnChance      0
    Unique           1
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

AxeUniqueStarter
{
    Base             BaseWeaponAxe
    ItemType         Light
    Name             "Homeward Cleaver"
    ItemLevel        1
    SpawnChance      0
    Unique           1
    MaxStack         1
    Speed            2.0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

MaceUniqueStarter
{
    Base             BaseWeaponMace
    ItemType         Light
    Name             "Homeward Hammer"
    ItemLevel        1
    SpawnChance      0
    Unique           1
    MaxStack         1
    Speed            1.8
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

SwordUniqueStarter
{
    Base             BaseWeaponSword
    ItemType         Light
    Name             "Homeward Blade"
    ItemLevel        1
    SpawnChance      0
    Unique           1
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

DaggerUniqueStarter
{
    Base             BaseWeaponDagger
    ItemType         Light
    Name             "Homeward Dirk"
    ItemLevel        1
    SpawnChance      0
    Unique           1
    MaxStack         1
    Speed            1.2
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

StaffUniqueStarter
{
    Base             BaseWeaponStaff
    ItemType         Light
    Name             "Homeward Rod"
    ItemLevel        1
    SpawnChance      0
    Unique           1
    MaxStack         1
    Speed            2.2
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// What the player's own body does to it.

// Out of breath: sprinting has emptied the stamina bar.
StatusEffectNoStamina
{
    Type    StatusEffect
    Base    StatusEffectDefaults
}

// Hunger past the limit in hunger play.
StatusEffectStarving
{
    Type    StatusEffect
    Base    StatusEffectDefaults
}
