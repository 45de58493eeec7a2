// The skills traps use when they go off. A trap's "Skill" names one of
// these; what it does follows from the first of these keys it sets:
// Projectile (the trap fires it at its victim), StatusEffect (the victim,
// or with AllEnemies everyone within MaxRange, receives it at the trap's
// level). MaxRange 0 reaches the victim wherever it stands.

// What every skill starts from: a value for each enumeration key a skill
// reads, so that a skill leaving one out is not taken for a misspelt name.
// Trap skills and the captains' skills (Skills.gdb) are based on it.
SkillBase
{
    Type                        Skill
    BaseOnly                    1
    SkillType                   DirectDamage
    StatReq                     None
    UpgradeItemType             Other
    RequiredEnemyStatus         Normal
    MaxUserRarity               Boss
    EnemyEvent                  None
    DamageType                  Physical
    ProjDamageType              Physical
    ExplosionDamageType         Physical
    StatChangePerAttributeStat  None
    StatChangePerAttributeAttribute None
    MinMonsterRarity            Normal
    MaxMonsterRarity            Legend
    // Full damage out to MaxRange unless a skill asks for falloff.
    MaxRangeDamageMult          1
}

SkillTrapMissile
{
    Type                        Skill
    Base                        SkillBase
    Projectile                  ProjTrapMissile
}

SkillTrapShock
{
    Type                        Skill
    Base                        SkillBase
    Projectile                  ProjTrapShockRing
}

SkillTrapArc
{
    Type                        Skill
    Base                        SkillBase
    Projectile                  ProjTrapChainBeam
}

SkillTrapShell
{
    Type                        Skill
    Base                        SkillBase
    Projectile                  ProjTrapShell
}

SkillTrapBolt
{
    Type                        Skill
    Base                        SkillBase
    Projectile                  ProjTrapBolt
}

SkillTrapGas
{
    Type                        Skill
    Base                        SkillBase
    Projectile                  ProjTrapGasRing
}

// Water underfoot: the victim is slowed while it wades out.
SkillTrapWade
{
    Type                        Skill
    Base                        SkillBase
    StatusEffect                StatusEffectHamstring
    MaxRange                    4
}

// Ice underfoot: the cold bites whoever slips on it.
SkillTrapChill
{
    Type                        Skill
    Base                        SkillBase
    StatusEffect                StatusEffectBasicCold
    MaxRange                    4
}
