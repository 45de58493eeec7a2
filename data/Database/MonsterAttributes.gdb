// How monster attributes, damage, armour and resistance grow with their level.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// One entry per character class, named "MonsterAttributes" and the class name
// without "Class"; a class without one uses MonsterAttributesNpcBase.
// Attributes: "Base" + attribute, attribute + "PerLevel". Damage, armour and
// resistance: base value and growth per level above the first.

// Hostile ships: the curves most monsters of the galaxy follow.
MonsterAttributesMonster
{
    Type                       Info
    BaseStrength               8
    BaseDexterity              8
    BaseVitality               10
    BaseIntelligence           5
    BaseSpirit                 5
    BaseCaptain                4
    StrengthPerLevel           1.5
    DexterityPerLevel          1.2
    VitalityPerLevel           2
    IntelligencePerLevel       0.8
    SpiritPerLevel             0.8
    CaptainPerLevel            0.5
    MinDamage                  2
    MaxDamage                  5
    MinDamagePerLevel          0.8
    MaxDamagePerLevel          1.6
    BaseArmor                  4
    ArmorPerLevel              1.5
    BaseResistance             0
    ResistancePerLevel         0.6
}

// People: station crews and traders are softer than warships.
MonsterAttributesNpc
{
    Type                       Info
    Base                       MonsterAttributesMonster
    VitalityPerLevel           1.5
    MinDamagePerLevel          0.5
    MaxDamagePerLevel          1
    ArmorPerLevel              1
}

// The curves of every class without its own entry.
MonsterAttributesNpcBase
{
    Type                       Info
    Base                       MonsterAttributesMonster
}

// The generic monster of the interface's tool-tips follows the hostile ships.
MonsterAttributesMonsterGeneric
{
    Type                       Info
    Base                       MonsterAttributesMonster
}
