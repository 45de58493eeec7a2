// The spawn system's settings, and the definitions it makes by name.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
//
// Rarity steps: Item<Rarity>Chance is the percent chance of stepping up
// from the rarity before into that one; magic find raises the Common step
// and carries what it cannot take into the next one. Level rolls go down
// from the base level by a spread that grows up to MaxNormalItemLevel and
// is scaled per rarity by Item<Rarity>LevelSpreadMult, or up with
// ItemDropAboveBaseLevel percent by at most MaxItemDropLevelAboveBase.
SpawnSystem
{
    Type                               Info

    MonsterEnchantmentNormalChance     55
    MonsterEnchantmentMajorChance      70

    MonsterNormalItemChance            0.25
    MonsterNormalMinItems              1
    MonsterNormalMaxItems              1
    MonsterNormalIncreasedMagicChance  0
    MonsterNormalLevelIncrease         0
    MonsterNormalEffectModel           ""
    MonsterNormalMinLevel              0
    MonsterCommonItemChance            0.4
    MonsterCommonMinItems              1
    MonsterCommonMaxItems              2
    MonsterCommonIncreasedMagicChance  25
    MonsterCommonLevelIncrease         1
    MonsterCommonEffectModel           ""
    MonsterCommonMinLevel              2
    MonsterUncommonItemChance          0.6
    MonsterUncommonMinItems            1
    MonsterUncommonMaxItems            2
    MonsterUncommonIncreasedMagicChance 50
    MonsterUncommonLevelIncrease       1
    MonsterUncommonEffectModel         ""
    MonsterUncommonMinLevel            4
    MonsterRareItemChance              0.8
    MonsterRareMinItems                1
    MonsterRareMaxItems                3
    MonsterRareIncreasedMagicChance    100
    MonsterRareLevelIncrease           2
    MonsterRareEffectModel             ""
    MonsterRareMinLevel                8
    MonsterVeryRareItemChance          1.0
    MonsterVeryRareMinItems            2
    MonsterVeryRareMaxItems            3
    MonsterVeryRareIncreasedMagicChance 150
    MonsterVeryRareLevelIncrease       3
    MonsterVeryRareEffectModel         ""
    MonsterVeryRareMinLevel            12
    MonsterUniqueItemChance            1.0
    MonsterUniqueMinItems              2
    MonsterUniqueMaxItems              4
    MonsterUniqueIncreasedMagicChance  200
    MonsterUniqueLevelIncrease         3
    MonsterUniqueEffectModel           ""
    MonsterUniqueMinLevel              5
    MonsterLegendItemChance            1.0
    MonsterLegendMinItems              3
    MonsterLegendMaxItems              5
    MonsterLegendIncreasedMagicChance  300
    MonsterLegendLevelIncrease         4
    MonsterLegendEffectModel           ""
    MonsterLegendMinLevel              20
    MonsterBossItemChance              1.0
    MonsterBossMinItems                4
    MonsterBossMaxItems                6
    MonsterBossIncreasedMagicChance    400
    MonsterBossLevelIncrease           5
    MonsterBossEffectModel             ""
    MonsterBossMinLevel                0

    ItemNormalLevelSpreadMult          1.0
    ItemNormalChance                   0
    ItemCommonLevelSpreadMult          1.0
    ItemCommonChance                   35
    ItemUncommonLevelSpreadMult        0.9
    ItemUncommonChance                 40
    ItemRareLevelSpreadMult            0.8
    ItemRareChance                     30
    ItemVeryRareLevelSpreadMult        0.7
    ItemVeryRareChance                 25
    ItemSetLevelSpreadMult             0.5
    ItemSetChance                      12
    ItemUniqueLevelSpreadMult          0.5
    ItemUniqueChance                   40
    ItemArtifactLevelSpreadMult        0.4
    ItemArtifactChance                 15
    ItemLegendaryLevelSpreadMult       0.3
    ItemLegendaryChance                10

    MinLevelSpread                     3
    MaxLevelSpread                     12
    MinSetItemLevelSpread              5
    MaxSetItemLevelSpread              20
    MinItemDropLevelSpread             2
    MaxItemDropLevelSpread             10
    MaxItemDropLevelAboveBase          2
    ItemDropAboveBaseLevel             10
    NormalItemAboveLevelChance         5
    NormalItemAboveLevelBonus          1
    CommonModifierAboveLevelChance     5
    CommonModifierAboveLevelBonus      1
    MinModifierLevelSpread             2
    MaxModifierLevelSpread             12
    MaxNormalItemLevel                 100
    ExtraSetItemChance                 0.15
    MinSpawnDistFromGates              32
    MinSpawnDistFromPlanets            200
    SecretMinLevel                     5
    TechnologyMinLevelBonus            0
    TechnologyMaxLevelBonus            3
}

// The one definition every money pile is made from; its stack is the amount.
Money
{
    TextureName       Textures/Items/Money
    Color             White
    Type              Item
    Name              Credits
    ItemType          Other
    AlwaysIdentified  1
    MaxStack          2000000000
    Speed             0
    ModifiersAllowed  0
    CanSpawnOnVendor  0
    NoStash           0
}

// A technology drop: stands for the research of the item its source names.
ItemTechnology
{
    Base             BaseTechnology
    Name             "Salvaged Schematic"
    ItemLevel        1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 0
}

// Crew of a race: made only while a covenant of that race is in the game.
CrewMeravinPilot
{
    Base             BaseCrew
    Name             "Meravin Pilot"
    ItemLevel        8
    Covenant         RaceMeravin
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

CrewHraskeldEngineer
{
    Base             BaseCrew
    Name             "Hraskeld Engineer"
    ItemLevel        18
    Covenant         RaceHraskeld
    MaxStack         1
    Speed            0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// Ego weapons grow with their holder's kills.
EgoWeaponSword
{
    Base             BaseWeaponSword
    Name             "Whispering Edge"
    ItemLevel        10
    MagicModifier    ModifierEgo1
    SetEgoLevel      1
    ShowEgoLevel     1
    SpawnChance      0.2
    MaxStack         1
    Speed            1.6
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

EgoWeaponBeam
{
    Base             BaseWeaponBeam
    Name             "Hungering Lance"
    ItemLevel        28
    MagicModifier    ModifierEgo1
    SetEgoLevel      1
    ShowEgoLevel     1
    SpawnChance      0.2
    MaxStack         1
    Speed            1.0
    ModifiersAllowed 1
    CanSpawnOnVendor 0
}

// Socket chips of the higher bands.
Chip15
{
    Base             BaseChip
    Name             "Vitality Chip"
    ItemLevel        15
    MagicModifier    ModifierVitality2
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    CanSpawnOnVendor 1
}

// Rooms a secret gate may open.
// A vault: two chests, scattered money and its keepers, one rarity up.
SpecialRoomVault
{
    Type             SpecialRoom
    Name             Vault
    SpawnChance      1.0
    MinLevel         1
    MaxLevel         105
    SpawnMinCount    1
    SpawnMaxCount    2
    SpawnType        ChestLocker
    SpawnMinCount    0
    SpawnMaxCount    1
    SpawnType        ObjectCrateStack
    MoneyDropsMin    2
    MoneyDropsMax    4
    MoneyDropsExtra  50
    MonstersMin      2
    MonstersMax      3
    MonstersRarity   Common
}

SpecialRoomArmory
{
    Type             SpecialRoom
    Name             Armory
    SpawnChance      0.6
    MinLevel         10
    MaxLevel         105
}

SpecialRoomShrine
{
    Type             SpecialRoom
    Name             Shrine
    SpawnChance      0.4
    MinLevel         20
    MaxLevel         105
}
