// Monster enhancements: the extra powers rare monsters, non-player
// characters and planets are given. Each is a status effect carried for
// life. EnhancementType puts it in a tier (Minor, Major, anything else is
// normal); NpcOnly and PlanetOnly keep it to those kinds. SpawnChance
// weighs it at MinLevel and fades over its level range.
EnhancementMinorTough
{
    Type             MonsterEnhancement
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
    Name             "Defense Grid"
    PlanetOnly       1
    SpawnChance      0.6
    MinLevel         10
    MaxLevel         105
    StatMultMaxDamage 0.3
}
