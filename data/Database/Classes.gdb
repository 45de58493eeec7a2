// Definitions of character classes.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }

// The reference every playable class is measured against (the class bonus
// text compares with it). Never a class of its own.
ClassPlayer
{
    Type                     Class
    BaseOnly                 1
    Name                     ClassPlayerName
    Desc                     ClassPlayerDesc
    // The players' race: crew of that race serve more gladly.
    Covenant                 RacePlayer
    BaseStrength             10
    BaseDexterity            10
    BaseVitality             10
    BaseIntelligence         10
    BaseSpirit               10
    BaseCaptain              5
    // A new pilot flies the shuttle; a higher captain rating earns the
    // bigger hulls up to the dreadnought.
    StartingHull             HullShuttle
    // Money for a first purchase at the station's traders.
    StartingMoney            150
    EndingHull               HullDreadnought
    StrengthPerLevel         1
    DexterityPerLevel        1
    VitalityPerLevel         1
    IntelligencePerLevel     1
    SpiritPerLevel           1
    HealthPerLevel           4
    DamageMultPerStr         1.0
    DefensePerDex            1.0
    AttackPerDex             1.0
    HealthPerVit             4.0
    // Regeneration is in hundredths of a point per regeneration tick.
    HealthRegenPerVit        5.0
    HealthRegenPerSpr        2.0
    PowerPerInt              2.0
    PowerRegenPerInt         0.05
    PowerPerSpr              1.0
    PowerRegenPerSpr         0.05
    ResistancePerSpr         0.5
    AttackPerSpr             0.5
    CriticalPerInt           0.1
    CrushingBlowPerStr       0.1
    DeepWoundsPerDex         0.1
    MagicCrushingBlowPerDex  0.05
    PerceptionPerInt         0.5
    StaminaPerVit            1.0
    SpecificMissTypePercent  0.25
    BaseSpeed                10
    PowerName                PowerNameEnergy
    PowerColor               Cyan
    DecreasingPowerColor     Blue
    CanRegenPower            1
    CanDrainPower            1
    MaxPowerOnLevelUp        1
    MaxPower                 100
    BasePower                20
    PowerStart               20
    PowerRegen               1
    PowerRegenOutsideCombat  0
    PowerRegenFromUnusedPowerLoad 0
    BasePowerRegen           1.0
    BaseShieldsRegen         1.0
    CombatPowerRegenMultiplier   0.5
    CombatHealthRegenMultiplier  0.25
    CombatShieldsRegenMultiplier 0.5
    // Power that only rises in a fight and then decays (see the pilot).
    PowerDirection           0
    PowerTimer               0
    PowerDecay               0
    PowerGainOnHit           0
    PowerGainOnCriticalHit   0
    PowerGainOnCrushingBlow  0
    PowerGainOnDeepWounds    0
    PowerGainOnDamage        0
    PowerGainOnBlockOrParry  0
    PowerGainOnKill          0
    StaminaBase              100
    StaminaDrain             10.0
    StaminaRegen             15.0
    StaminaPauseTime         1.5
    Radius                   1.0
    Scale                    1.0
    Male                     1
    PlayerChosenSkillTrees   0
    RandomNameFile           captains
    ModelName                Ship/ship.mdl
    PainSound                Sounds/Ship/hullStrain.ogg
    // The model's animation for each kind a player plays: idle, moving,
    // firing, dying, dead.
    AnimationName            idle
    AnimationName            fly
    AnimationName            fire
    AnimationName            dying
    AnimationName            dead
    SurfaceHeavy1            1
    SurfaceNone              0
    CombatEffectCriticalHit  Effects/sparkBurst.mdl
    CombatEffectHitShields   Effects/shieldRipple.mdl
    CombatEffectHitArmor     Effects/armorSparks.mdl
    OfficialClass            1
    PlayerClass              1
    // Potions and boosts every captain may use.
    ItemRequirement          Health
    ItemRequirement          Mana
    ItemRequirement          Faith
}

// Quick and deadly at the stick: lives on dexterity, trades hull for speed.
ClassFighterPilot
{
    Base                     ClassPlayer
    // Its skill trees; the first holds the basic attack it starts with.
    SkillTree                SkillTreeGunnery
    SkillTree                SkillTreeEvasion
    SkillTree                SkillTreeDogfighting
    Name                     ClassFighterPilotName
    Desc                     ClassFighterPilotDesc
    BaseStrength             9
    BaseDexterity            14
    BaseVitality             9
    BaseIntelligence         9
    BaseSpirit               8
    BaseCaptain              6
    DexterityPerLevel        2
    AttackPerDex             1.25
    DefensePerDex            1.2
    DamageMultPerStr         1.1
    PowerName                PowerNameAdrenaline
    PowerColor               Orange
    DecreasingPowerColor     Red
    PowerGainOnHit           2.0
    PowerGainOnCriticalHit   5.0
    PowerGainOnKill          10.0
    PowerGainOnDamage        1.0
    // Adrenaline: gained in the fight, kept rising for a few seconds after
    // each gain, then it drains away; it never regenerates by itself.
    PowerDirection           1
    PowerTimer               5.0
    PowerDecay               1.0
    CanRegenPower            0
    PowerRegen               0
    PowerStart               0
    ModelName                Ship/ship.mdl
    // What the class may use: its first weapon kind (in the order bow, axe,
    // mace, sword, dagger, staff) is its starting weapon.
    ItemRequirement          ArmorCloth
    ItemRequirement          ArmorLeather
    ItemRequirement          WeaponBow
    ItemRequirement          WeaponSword
    ItemRequirement          WeaponDagger
    ItemRequirement          Cape
    StartingWeapon           1
    StartingItem             Bag1
    StartingItem             PotionHealth1
    // One of these kinds is made for each level gained.
    RewardItem               BaseWeaponBow
    RewardItem               BaseWeaponSword
    RewardItem               BaseArmorLeather
    // Potions and boosts every captain may use.
    ItemRequirement          Health
    ItemRequirement          Mana
    ItemRequirement          Faith
}

// Keeps the ship flying: shields, repairs and power to spare.
ClassEngineer
{
    Base                     ClassPlayer
    // Its skill trees; the first holds the basic attack it starts with.
    SkillTree                SkillTreeReactor
    SkillTree                SkillTreeRepair
    SkillTree                SkillTreeDrones
    Name                     ClassEngineerName
    Desc                     ClassEngineerDesc
    BaseStrength             10
    BaseDexterity            8
    BaseVitality             12
    BaseIntelligence         13
    BaseSpirit               9
    BaseCaptain              4
    IntelligencePerLevel     2
    HealthPerVit             4.5
    PowerPerInt              2.5
    PowerRegenPerInt         0.07
    BaseShieldsRegen         1.5
    PowerName                PowerNameReactor
    PowerColor               Yellow
    DecreasingPowerColor     Orange
    ModelName                Ship/ship.mdl
    ItemRequirement          ArmorCloth
    ItemRequirement          ArmorLeather
    ItemRequirement          ArmorMail
    ItemRequirement          ArmorPlate
    ItemRequirement          WeaponAxe
    ItemRequirement          WeaponMace
    ItemRequirement          WeaponStaff
    ItemRequirement          Shield
    ItemRequirement          Cape
    StartingWeapon           1
    StartingItem             Bag1
    StartingItem             PotionHealth1
    RewardItem               BaseWeaponMace
    RewardItem               BaseShield
    RewardItem               BaseArmorPlate
    // Potions and boosts every captain may use.
    ItemRequirement          Health
    ItemRequirement          Mana
    ItemRequirement          Faith
}

// Talks first: trade, influence and a crew that follows gladly.
ClassEnvoy
{
    Base                     ClassPlayer
    // Its skill trees; the first holds the basic attack it starts with.
    SkillTree                SkillTreeDiplomacy
    SkillTree                SkillTreeBoarding
    SkillTree                SkillTreeCommand
    Name                     ClassEnvoyName
    Desc                     ClassEnvoyDesc
    BaseStrength             8
    BaseDexterity            9
    BaseVitality             9
    BaseIntelligence         11
    BaseSpirit               13
    BaseCaptain              8
    SpiritPerLevel           2
    AttackPerSpr             0.6
    PowerPerInt              2.2
    ResistancePerSpr         0.7
    PowerName                PowerNameInfluence
    PowerColor               Purple
    DecreasingPowerColor     LightBlue
    Male                     0
    ModelName                Ship/ship.mdl
    ItemRequirement          ArmorCloth
    ItemRequirement          WeaponDagger
    ItemRequirement          WeaponStaff
    ItemRequirement          Cape
    StartingWeapon           1
    StartingItem             Bag1
    StartingItem             PotionHealth1
    RewardItem               BaseWeaponStaff
    RewardItem               BaseWeaponDagger
    RewardItem               BaseArmorCloth
    // Potions and boosts every captain may use.
    ItemRequirement          Health
    ItemRequirement          Mana
    ItemRequirement          Faith
}

// Hostile ships of the galaxy. Monsters take their curves from their own
// attribute records; these numbers only fill what those leave out.
ClassMonster
{
    Type                     Class
    Name                     ClassMonsterName
    Desc                     ClassMonsterDesc
    DamageMultPerStr         1.0
    DefensePerDex            1.0
    AttackPerDex             1.0
    HealthPerVit             4.0
    HealthPerLevel           0
    HealthRegenPerVit        0
    HealthRegenPerSpr        0
    StrengthPerLevel         0
    DexterityPerLevel        0
    VitalityPerLevel         0
    IntelligencePerLevel     0
    SpiritPerLevel           0
    PowerPerInt              1.0
    PowerPerSpr              0
    PowerRegenPerInt         0.05
    PowerRegenPerSpr         0
    PowerRegenFromUnusedPowerLoad 0
    PowerRegenOutsideCombat  0
    ResistancePerSpr         0.5
    AttackPerSpr             0.5
    CriticalPerInt           0
    CrushingBlowPerStr       0
    DeepWoundsPerDex         0
    MagicCrushingBlowPerDex  0
    PerceptionPerInt         0
    SpecificMissTypePercent  0
    StaminaBase              0
    StaminaPerVit            0
    BaseSpeed                0
    MaxPower                 50
    BasePower                0
    PowerStart               50
    PowerRegen               1
    BasePowerRegen           0
    BaseShieldsRegen         0
    CombatPowerRegenMultiplier   0
    CombatHealthRegenMultiplier  0
    CombatShieldsRegenMultiplier 0
    CanRegenPower            1
    CanDrainPower            0
    MaxPowerOnLevelUp        0
    PowerDirection           0
    PowerTimer               0
    PowerDecay               0
    PowerGainOnHit           0
    PowerGainOnCriticalHit   0
    PowerGainOnCrushingBlow  0
    PowerGainOnDeepWounds    0
    PowerGainOnDamage        0
    PowerGainOnBlockOrParry  0
    PowerGainOnKill          0
    PowerName                PowerNameEnergy
    PowerColor               Cyan
    DecreasingPowerColor     Blue
    Radius                   1.0
    Scale                    1.0
    Male                     1
    SurfaceHeavy1            1
}

// Station crews, traders and other people who talk rather than shoot.
ClassNpc
{
    Type                     Class
    Base                     ClassMonster
    Name                     ClassNpcName
    Desc                     ClassNpcDesc
}

// The class the character-creation screens' preview ship holds until the
// player picks one. Never played.
ClassFake
{
    Base                     ClassPlayer
    Name                     ClassFakeName
    Desc                     ClassFakeDesc
    OfficialClass            0
    PlayerClass              0
}

// Species and gender of a captain: the new-character menu joins the class
// to one of these words ("Male", "Female", "OphiranMale", "OphiranFemale")
// and the game plays the entry of that name. Each is its class with the
// gender the word says. The class lists and the random draws offer the
// classes themselves, so the variants are not listed as classes of their own.

ClassFighterPilotMale
{
    Base                     ClassFighterPilot
    Male                     1
    PlayerClass              0
}

ClassFighterPilotFemale
{
    Base                     ClassFighterPilot
    Male                     0
    PlayerClass              0
}

ClassFighterPilotOphiranMale
{
    Base                     ClassFighterPilot
    Male                     1
    PlayerClass              0
}

ClassFighterPilotOphiranFemale
{
    Base                     ClassFighterPilot
    Male                     0
    PlayerClass              0
}

ClassEngineerMale
{
    Base                     ClassEngineer
    Male                     1
    PlayerClass              0
}

ClassEngineerFemale
{
    Base                     ClassEngineer
    Male                     0
    PlayerClass              0
}

ClassEngineerOphiranMale
{
    Base                     ClassEngineer
    Male                     1
    PlayerClass              0
}

ClassEngineerOphiranFemale
{
    Base                     ClassEngineer
    Male                     0
    PlayerClass              0
}

ClassEnvoyMale
{
    Base                     ClassEnvoy
    Male                     1
    PlayerClass              0
}

ClassEnvoyFemale
{
    Base                     ClassEnvoy
    Male                     0
    PlayerClass              0
}

ClassEnvoyOphiranMale
{
    Base                     ClassEnvoy
    Male                     1
    PlayerClass              0
}

ClassEnvoyOphiranFemale
{
    Base                     ClassEnvoy
    Male                     0
    PlayerClass              0
}

// The monster the interface measures the player's ratings against: a
// hostile ship of the player's own level with the common monster curves
// (MonsterAttributesMonsterGeneric). It is also the class every actor holds
// until its archetype names one, so it keeps the rules such an actor always
// had, those of the first class; no player may take it. Last in the file, so
// the indexes that saved characters hold keep their classes.
ClassMonsterGeneric
{
    Type                     Class
    Base                     ClassFighterPilot
    Name                     ClassMonsterGenericName
    Desc                     ClassMonsterGenericDesc
    PlayerClass              0
    OfficialClass            0
}
