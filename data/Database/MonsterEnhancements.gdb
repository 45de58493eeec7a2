// Monster enhancements: the extra powers rare monsters, non-player
// characters and planets are given. Each is a status effect carried for
// life. EnhancementType puts it in a tier (Minor, Major, anything else is
// normal); NpcOnly and PlanetOnly keep it to those kinds. SpawnChance
// weighs it at MinLevel and fades over its level range.
EnhancementMinorTough
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Tough
    EnhancementType  Minor
    SpawnChance      1.0
    MinLevel         1
    MaxLevel         60
    StatMultMaxHealth 0.2
}

EnhancementMinorSwift
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Swift
    EnhancementType  Minor
    SpawnChance      0.8
    MinLevel         1
    MaxLevel         70
    StatMultMovement 0.15
}

EnhancementMinorSharp
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Sharp
    EnhancementType  Minor
    SpawnChance      0.8
    MinLevel         3
    MaxLevel         80
    StatMultMaxDamage 0.15
}

EnhancementShielded
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Shielded
    EnhancementType  Normal
    SpawnChance      1.0
    MinLevel         5
    MaxLevel         105
    StatMultMaxShields 0.4
}

EnhancementRegenerating
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Regenerating
    EnhancementType  Normal
    SpawnChance      0.7
    MinLevel         8
    MaxLevel         105
    StatChangeHealthRegen 5
}

EnhancementBerserk
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Berserk
    EnhancementType  Normal
    SpawnChance      0.6
    MinLevel         12
    MaxLevel         105
    StatMultMaxDamage 0.35
}

EnhancementMajorJuggernaut
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Juggernaut
    EnhancementType  Major
    SpawnChance      1.0
    MinLevel         15
    MaxLevel         105
    StatMultMaxHealth 0.8
}

EnhancementMajorVoidtouched
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Voidtouched
    EnhancementType  Major
    SpawnChance      0.6
    MinLevel         25
    MaxLevel         105
    StatMultMaxDamage 0.6
}

EnhancementNpcVeteran
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Veteran
    NpcOnly          1
    SpawnChance      1.0
    MinLevel         1
    MaxLevel         105
    StatMultMaxHealth 0.25
}

EnhancementNpcWellArmed
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             "Well Armed"
    NpcOnly          1
    SpawnChance      0.7
    MinLevel         5
    MaxLevel         105
    StatMultMaxDamage 0.25
}

EnhancementPlanetFortified
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Fortified
    PlanetOnly       1
    SpawnChance      1.0
    MinLevel         1
    MaxLevel         105
    StatMultMaxShields 0.5
}

EnhancementPlanetDefenseGrid
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             "Defense Grid"
    PlanetOnly       1
    SpawnChance      0.6
    MinLevel         10
    MaxLevel         105
    StatMultMaxDamage 0.3
}

// What each monster rarity carries: a monster of that rarity gets the one
// of its name. No SpawnChance: never picked at random.

EnhancementRarityCommon
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Common
    StatMultMaxHealth 0.15
    StatMultMaxDamage 0.05
}

EnhancementRarityUncommon
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Uncommon
    StatMultMaxHealth 0.3
    StatMultMaxDamage 0.1
}

EnhancementRarityRare
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Rare
    StatMultMaxHealth 0.5
    StatMultMaxDamage 0.15
}

EnhancementRarityVeryRare
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             VeryRare
    StatMultMaxHealth 0.8
    StatMultMaxDamage 0.25
}

EnhancementRarityUnique
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Unique
    StatMultMaxHealth 1.5
    StatMultMaxDamage 0.4
}

EnhancementRarityLegend
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Legend
    StatMultMaxHealth 2.5
    StatMultMaxDamage 0.6
}

EnhancementRarityBoss
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Boss
    StatMultMaxHealth 4
    StatMultMaxDamage 0.8
}

// The marks of gargoyles and the undead. None of them is ever rolled (no
// SpawnChance): the gargoyle roll and the undead rising give them.
// A gargoyle: a monster that stands as a statue until disturbed.
EnhancementGargoyle
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Gargoyle
    Forever          1
    Public           1
}

// A statue for good: it never moves nor strikes.
EnhancementGargoyleStatue
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Statue
    Forever          1
    CantMove         1
    CantAttack       1
    StatMultArmor    1
}

// A statue until woken: it holds still and its skin is hard.
EnhancementGargoyleStatueTemp
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Dormant
    Forever          1
    CantMove         1
    StatMultArmor    0.5
}

// Risen from the dead: it spreads its curse to those it kills. It is given
// to corpses, so it may be added to the dead.
EnhancementNewUndead
{
    Type             MonsterEnhancement
    Base             EnhancementDefaults
    Name             Undead
    Forever          1
    Public           1
    CanAddToDead     1
    StatMultMaxHealth 0.25
    StatChangeResistancePoison 50
}
