// The skills traps use when they go off. A trap's "Skill" names one of
// these; what it does follows from the first of these keys it sets:
// Projectile (the trap fires it at its victim), StatusEffect (the victim,
// or with AllEnemies everyone within MaxRange, receives it at the trap's
// level). MaxRange 0 reaches the victim wherever it stands.

SkillTrapMissile
{
    Type                        Skill
    Projectile                  ProjTrapMissile
}

SkillTrapShock
{
    Type                        Skill
    Projectile                  ProjTrapShockRing
}

SkillTrapArc
{
    Type                        Skill
    Projectile                  ProjTrapChainBeam
}

SkillTrapShell
{
    Type                        Skill
    Projectile                  ProjTrapShell
}

SkillTrapBolt
{
    Type                        Skill
    Projectile                  ProjTrapBolt
}

SkillTrapGas
{
    Type                        Skill
    Projectile                  ProjTrapGasRing
}

// Water underfoot: the victim is slowed while it wades out.
SkillTrapWade
{
    Type                        Skill
    StatusEffect                StatusEffectHamstring
    MaxRange                    4
}

// Ice underfoot: the cold bites whoever slips on it.
SkillTrapChill
{
    Type                        Skill
    StatusEffect                StatusEffectBasicCold
    MaxRange                    4
}
