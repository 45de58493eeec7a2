// Definitions of the game rules' tuning entry ("GameSystem"), of the help
// the game offers ("HelpTopics") and of the client's lighting
// ("LightingSystem").
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
GameSystem
{
    // Must equal the program's version; a pack for another version refuses to start.
    Version 1.030

    // Identity of the game and of this data set.
    GameName                                     "Voidwake"

    // Character levels: 50 levels of experience, each needing a little more than the last.
    // XpMultEachLevelN multiplies the base for level N; a level without its own
    // value repeats the one before.
    MaxLevel                                     50
    BaseXpNeededEachLevel                        1000
    XpMultEachLevel2                             1.5
    XpMultEachLevel3                             2.2
    XpMultEachLevel4                             3
    XpMultEachLevel5                             4
    XpMultEachLevel10                            9
    XpMultEachLevel20                            25
    XpMultEachLevel30                            50
    XpMultEachLevel40                            85
    XpMultEachLevel50                            130

    // Experience scales with the level gap between killer and victim: easy foes
    // give less, hard ones more, and beyond MaxXpLevelDiff levels nothing changes.
    MaxXpLevelDiff                               10
    EasyGoalEachLevel                            0.8
    HardGoalEachLevel                            1.1

    // Town reputation levels.
    MaxReputationLevel                           10
    BaseReputationNeededEachLevel                100
    CanLoseReputationLevel                       1
    ReputationMultEachLevel1                     1
    ReputationMultEachLevel2                     1.5
    ReputationMultEachLevel3                     2
    ReputationMultEachLevel5                     3
    ReputationMultEachLevel8                     5
    ReputationMultEachLevel10                    8

    // Skill and attribute points: 1 skill point a level, one more every 10 levels.
    BaseSkillPointsPerLevel                      1
    LevelsBetweenSkillPointRaises                10
    SkillPointRaise                              1
    StartingSkillPoints                          1
    AttributePointsPerLevel                      5

    // Highest base value of each attribute.
    MaxBaseStrength                              250
    MaxBaseDexterity                             250
    MaxBaseVitality                              250
    MaxBaseIntelligence                          250
    MaxBaseSpirit                                250
    MaxBaseCaptain                               250

    // Experience for killing monsters, by rarity.
    XpMultMonsterNormal                          1
    XpMultMonsterCommon                          1.2
    XpMultMonsterUncommon                        1.5
    XpMultMonsterRare                            2
    XpMultMonsterVeryRare                        3
    XpMultMonsterUnique                          5
    XpMultMonsterLegend                          8
    XpMultMonsterBoss                            10

    // Experience for exploring and other deeds, as multiples of a kill at that level.
    XpBonusWeakRecruits                          1.25
    LevelDiscoveryXpMult                         2
    PlanetDiscoveryXpMult                        1
    SecretDiscoveryXpMult                        3
    PickLockXpMult                               0.5
    DisarmedTrapXpMult                           1
    LevelClearedXpMult                           5
    LegendWinXpMult                              10

    // Score: secrets, trophies and kills by rarity.
    ScoreForSecret                               100
    ScoreForSuperSecret                          500
    BronzeTrophyPoints                           10000
    SilverTrophyPoints                           50000
    GoldTrophyPoints                             150000
    KillAllMonstersScoreMult                     1.5
    FoundAllSecretsScoreMult                     1.5
    ScoreMultMonsterNormal                       1
    ScoreMultMonsterCommon                       1.2
    ScoreMultMonsterUncommon                     1.5
    ScoreMultMonsterRare                         2
    ScoreMultMonsterVeryRare                     3
    ScoreMultMonsterUnique                       5
    ScoreMultMonsterLegend                       8
    ScoreMultMonsterBoss                         10

    // Bonus scores for feats in battle.
    BonusFirstBloodScore                         50
    BonusNoLivesLeftScore                        500
    BonusBigPainScore                            100
    BonusBigPainDamage                           200
    BonusOverkillScore                           50
    BonusOverkillDamageMult                      3
    BonusKillingSpreeScore                       100
    BonusKillingSpreeCount                       5
    BonusKillingSpreeTime                        10
    BonusSpecificKillingSpreeScore               150
    BonusSpecificKillingSpreeCount               3
    BonusSpecificKillingSpreeTime                15
    BonusCourageSpreeScore                       200
    BonusCourageSpreeHealth                      25
    BonusObjectKillingSpreeScore                 50
    BonusObjectKillingSpreeCount                 5
    BonusObjectKillingSpreeTime                  10
    BonusMassacreScore                           300
    BonusMassacreCount                           10
    BonusMassacreTime                            5
    BonusCloseCallScore                          100
    BonusCloseCallMinHealth                      1
    BonusCloseCallMaxHealth                      10
    BonusNearDeathScore                          250
    BonusNearDeathMinHealth                      1
    BonusNearDeathMaxHealth                      3

    // Score multipliers of the optional challenge modes, and the score kept after each death.
    ScoreMultCursedMode                          1.5
    ScoreMultEgoMode                             1.25
    ScoreMultUnluckyMode                         1.25
    ScoreMultPovertyMode                         1.5
    ScoreMultHonorableDeathMode                  1.25
    ScoreMultFragileMode                         1.5
    ScoreMultClumsyMode                          1.25
    ScoreMultPermanentlyLostMode                 2
    ScoreMultPrimaDonnaMode                      1.25
    ScoreMultHungerMode                          1.25
    DeathScoreMult                               0.9
    DeathScoreMult                               0.8
    DeathScoreMult                               0.7

    // How a world is won: eliminate or ally with every covenant, or reach a points goal.
    WinConditionCovenantsEliminated              1
    WinConditionAllPlayerQuestsSolved            0
    WinConditionAllWorldQuestsSolved             0
    WinConditionAllCovenantsAllied               1
    WinConditionAlliedWithWinningCovenant        1
    WinConditionEconomicPoints                   1
    WinConditionFearPoints                       1
    WinConditionLegendPoints                     1
    ForceWin                                     0
    ConfirmWin                                   1
    WinConfirmTime                               30
    ShouldSolveAllQuestsOnWin                    0
    EconomicPointsNeededForWin                   100
    EconomicPointsMult                           1
    EconomicWinRewardMult                        1
    FearPointsNeededForWin                       1000
    LegendPointsNeededForWin                     1000

    // How a world is lost.
    LoseConditionCovenantEliminated              1
    LoseConditionMainNpcsDead                    0
    LoseConditionAllCovenantsEnemies             0
    LoseConditionWinningCovenantNotAlly          1
    LoseConditionEconomicPoints                  1
    EconomicPointsNeededForLoss                  20
    LoseTime                                     60

    // Fear and legend points toward those victories.
    FearChangePlanetDestroyed                    50
    FearChangeHomePlanetDestroyed                150
    FearChangeCovenantMemberKilled               5
    FearChangePlayerResurrected                  -10
    FearChangeDoomsdayWeaponUsed                 200
    FearChangeDestroyedRace                      300
    FearChangeMonsterKilledNormal                0.1
    FearChangeMonsterKilledCommon                0.2
    FearChangeMonsterKilledUncommon              0.5
    FearChangeMonsterKilledRare                  1
    FearChangeMonsterKilledVeryRare              2
    FearChangeMonsterKilledUnique                5
    FearChangeMonsterKilledLegend                10
    FearChangeMonsterKilledBoss                  25
    LegendChangeDoomsdayWeaponUsed               -100
    LegendChangeDestroyedRace                    100
    LegendChangePlanetDiscovered                 5
    LegendChangeSecretFound                      10
    LegendChangeGateDiscovered                   5
    LegendChangeLevelDiscovered                  2
    LegendChangeTechnologySold                   10
    LegendChangeCovenantDiscovered               20
    LegendChangeMonsterKilledNormal              0.1
    LegendChangeMonsterKilledCommon              0.2
    LegendChangeMonsterKilledUncommon            0.5
    LegendChangeMonsterKilledRare                1
    LegendChangeMonsterKilledVeryRare            2
    LegendChangeMonsterKilledUnique              10
    LegendChangeMonsterKilledLegend              25
    LegendChangeMonsterKilledBoss                50

    // Game modes and what players share in a multiplayer game.
    LimitedLives                                 0
    UsesSaveGames                                1
    UseNewCharSkillBonuses                       1
    UseUserDifficulty                            1
    PlayerGetsCreditForAllKills                  0
    ResurrectBackInTown                          1
    SaveGlobalStats                              1
    PersistentCharacters                         1
    CarryGatesToNextWorld                        0
    UseStamina                                   1
    UseDurability                                1
    UseSharedStash                               1
    ShouldShareScore                             1
    ShouldShareXP                                1
    ShouldShareKeys                              1
    ShouldShareQuestBits                         1
    ShouldShareGates                             1
    ShouldSplitXP                                1
    ShouldSplitGold                              0
    SkipAbandonXpPenalty                         0
    SemiHardcorePenalty                          10
    ParsedCharacterLevelShift                    0
    SubraceStartingGoldMult                      0.5

    // Extra players make monsters tougher and richer, and events come faster.
    MonsterHealthIncreasePerExtraPlayer          0.5
    ExtraItemsPerExtraPlayer                     0.25
    EventTimeMultPerPlayer                       0.9

    // Texts of the start and end screens (localization keys).
    StartGameText                                "$$StartGameText$$"
    WonGameText                                  "$$WonGameText$$"
    LostGameText                                 "$$LostGameText$$"
    LostGameText                                 "$$LostGameTextFallen$$"

    // Money: 100 copper make a silver, 100 silver a gold.
    MaxMoney                                     2000000000
    CopperToSilverConversion                     100
    SilverToGoldConversion                       100
    VendorsUseRealMoney                          1

    // Money drops: chance of a drop and its range at level 1 plus per level beyond.
    MoneyChance                                  0.3
    TechnologyChance                             0.05
    MinMoneyBase                                 5
    MaxMoneyBase                                 20
    MinMoneyPerLevel                             5
    MaxMoneyPerLevel                             15

    // Dear items cost more than their worth: the price is the worth times
    // 1 + (worth / Interval + 1) x Each x Each / Interval, so an item worth
    // 1,000 costs about 1.1 times its worth and one worth 10,000 twice it.
    IntervalForPriceIncrease                     50
    PriceIncreaseEachInterval                    0.5

    // Value of one point of each item statistic, added to the item's worth.
    // A few multiply the sum instead: TwoHanded, Enemy and Friend (each),
    // Unbreakable, EmptySocket (per socket) and CanBoard are factors;
    // DurabilityMult, RequirementsMult, RangeMult, PowerNeededMult and
    // ProjSpeedMult scale the share of the bonus that is added to 1.
    ValueEachPointBagSlot                        50
    ValueEachPointDps                            20
    ValueEachPointArmor                          8
    ValueEachPointDefense                        4
    ValueEachPointHealthGain                     10
    ValueEachPointPowerGain                      10
    ValueEachPointAttribute                      12
    ValueEachPointResistance                     10
    ValueEachPointAttack                         4
    ValueEachPointPower                          10
    ValueEachPointMaxPower                       2
    ValueEachPointMaxHealth                      2
    ValueEachPointHealthRegen                    10
    ValueEachPointShieldsRegen                   10
    ValueEachPointPowerRegen                     10
    ValueEachPointArmorRegen                     10
    ValueEachPointMovement                       10
    ValueEachPointHealthChangeOverTime           10
    ValueEachPointPowerChangeOverTime            10
    ValueEachPointTwoHanded                      1.3
    ValueEachPointInfluence                      10
    ValueEachPointTaxes                          10
    ValueEachPointLifestone                      10
    ValueEachPointDiplomacy                      10
    ValueEachPointTemporaryAttribute             10
    ValueEachPointTemporaryResistance            10
    ValueEachPointTemporaryMagicChance           10
    ValueEachPointTemporaryHealthRegen           10
    ValueEachPointTemporaryShieldsRegen          10
    ValueEachPointTemporaryArmorRegen            10
    ValueEachPointTemporaryThrust                10
    ValueEachPointTraining                       10
    ValueEachPointGuardLevel                     10
    ValueEachPointGuardLevelTax                  10
    ValueEachPointExtraMoney                     10
    ValueEachPointItemsChance                    10
    ValueEachPointMagicChance                    10
    ValueEachPointLightIntensity                 10
    ValueEachPointDurabilityMult                 0.5
    ValueEachPointRequirementsMult               1
    ValueEachPointUnbreakable                    1.6
    ValueEachPointPerception                     10
    ValueEachPointEnemy                          1.1
    ValueEachPointFriend                         1.1
    ValueEachPointArmorPiercing                  10
    ValueEachPointCriticalHit                    40
    ValueEachPointCrushingBlow                   40
    ValueEachPointStunningBlow                   10
    ValueEachPointDeepWounds                     10
    ValueEachPointCastTime                       10
    ValueEachPointDisarmTrap                     10
    ValueEachPointAttributeBuyBack               10
    ValueEachPointMaxStamina                     10
    ValueEachPointThrust                         10
    ValueEachPointMaxPowerLoadMult               10
    ValueEachPointMaxShieldsMult                 10
    ValueEachPointMaxHealthMult                  10
    ValueEachPointMaxPowerMult                   10
    ValueEachPointShieldsRegenMult               10
    ValueEachPointThrustMult                     10
    ValueEachPointShields                        3
    ValueEachPointMaxShields                     3
    ValueEachPointMaxArmorPlating                10
    ValueEachPointMaxPowerLoad                   10
    ValueEachPointStructureRepair                10
    ValueEachPointHullLevel                      10
    ValueEachPointCrewPay                        10
    ValueEachPointCrewPayNumModifiersMult        10
    ValueEachPointEcm                            10
    ValueEachPointEccm                           10
    ValueEachPointSpeedMult                      10
    ValueEachPointCanBoard                       1.5
    ValueEachPointRadar                          10
    ValueEachPointEmptySocket                    1.25
    ValueEachPointFitsIntoSocket                 15
    ValueEachPointRangeMult                      1
    ValueEachPointPowerNeededMult                0.05
    ValueEachPointProjSpeedMult                  1
    ValueEachPointLifeStealPerKill               10
    ValueEachPointArmorPlatingRepairPerKill      10

    // Armour classes: heavier armour is worth more per point of armour.
    ArmorValueMultCloth                          0.8
    ArmorValueMultLeather                        1
    ArmorValueMultMail                           1.2
    ArmorValueMultPlate                          1.4

    // Item rarities: time left on the ground, random magic modifiers, damage and armour.
    BaseItemTimeOnGround                         300
    ItemNormalTimeOnGroundMult                   1
    ItemCommonTimeOnGroundMult                   1
    ItemUncommonTimeOnGroundMult                 1.5
    ItemRareTimeOnGroundMult                     2
    ItemVeryRareTimeOnGroundMult                 3
    ItemSetTimeOnGroundMult                      4
    ItemUniqueTimeOnGroundMult                   4
    ItemArtifactTimeOnGroundMult                 6
    ItemLegendaryTimeOnGroundMult                8
    ItemNormalRandomMagicModifiers               0
    ItemCommonRandomMagicModifiers               1
    ItemUncommonRandomMagicModifiers             2
    ItemRareRandomMagicModifiers                 3
    ItemVeryRareRandomMagicModifiers             4
    ItemSetRandomMagicModifiers                  0
    ItemUniqueRandomMagicModifiers               0
    ItemArtifactRandomMagicModifiers             0
    ItemLegendaryRandomMagicModifiers            0
    ItemNormalDamageMult                         1
    ItemCommonDamageMult                         1
    ItemUncommonDamageMult                       1.05
    ItemRareDamageMult                           1.1
    ItemVeryRareDamageMult                       1.2
    ItemSetDamageMult                            1.25
    ItemUniqueDamageMult                         1.3
    ItemArtifactDamageMult                       1.4
    ItemLegendaryDamageMult                      1.5
    ItemNormalArmorMult                          1
    ItemCommonArmorMult                          1
    ItemUncommonArmorMult                        1.05
    ItemRareArmorMult                            1.1
    ItemVeryRareArmorMult                        1.2
    ItemSetArmorMult                             1.25
    ItemUniqueArmorMult                          1.3
    ItemArtifactArmorMult                        1.4
    ItemLegendaryArmorMult                       1.5

    // Selling, repairing, identifying and gambling, as fractions of the item value;
    // cheap items sell at the high end, items above MinSellPercentPrice at the low end.
    MinSellPercent                               0.2
    MaxSellPercent                               0.5
    MinSellPercentPrice                          10000
    MinRepairCostPercent                         0.1
    MaxRepairCostPercent                         0.3
    MinIdentifyCostPercent                       0.1
    MaxIdentifyCostPercent                       0.3
    TradeAdditionPercent                         0.1
    GamblePercent                                1.5
    GamblePriceMult                              2
    VendorMarketValueMult                        1
    VendorMarketSellPercent                      0.25

    // Item balance by requirement: base strength and growth per item level.
    BalanceNoneBase                              1
    BalanceHealthBase                            1
    BalanceManaBase                              1
    BalanceFaithBase                             1
    BalanceArmorClothBase                        1
    BalanceArmorLeatherBase                      1
    BalanceArmorMailBase                         1
    BalanceArmorPlateBase                        1
    BalanceWeaponDaggerBase                      1
    BalanceWeaponAxeBase                         1
    BalanceWeaponAxeTwoHandedBase                1
    BalanceWeaponSwordBase                       1
    BalanceWeaponSwordTwoHandedBase              1
    BalanceWeaponMaceBase                        1
    BalanceWeaponMaceTwoHandedBase               1
    BalanceWeaponStaffBase                       1
    BalanceWeaponBowBase                         1
    BalanceShieldBase                            1
    BalanceCapeBase                              1
    BalanceNonePerLevel                          0.1
    BalanceHealthPerLevel                        0.1
    BalanceManaPerLevel                          0.1
    BalanceFaithPerLevel                         0.1
    BalanceArmorClothPerLevel                    0.1
    BalanceArmorLeatherPerLevel                  0.1
    BalanceArmorMailPerLevel                     0.1
    BalanceArmorPlatePerLevel                    0.1
    BalanceWeaponDaggerPerLevel                  0.1
    BalanceWeaponAxePerLevel                     0.1
    BalanceWeaponAxeTwoHandedPerLevel            0.1
    BalanceWeaponSwordPerLevel                   0.1
    BalanceWeaponSwordTwoHandedPerLevel          0.1
    BalanceWeaponMacePerLevel                    0.1
    BalanceWeaponMaceTwoHandedPerLevel           0.1
    BalanceWeaponStaffPerLevel                   0.1
    BalanceWeaponBowPerLevel                     0.1
    BalanceShieldPerLevel                        0.1
    BalanceCapePerLevel                          0.1

    // Share of a full armour set carried by each piece (percent).
    BalanceArmorPiecePercentHead                 12
    BalanceArmorPiecePercentNeck                 5
    BalanceArmorPiecePercentShoulders            10
    BalanceArmorPiecePercentBack                 6
    BalanceArmorPiecePercentChest                20
    BalanceArmorPiecePercentWrists               6
    BalanceArmorPiecePercentHands                8
    BalanceArmorPiecePercentWaist                6
    BalanceArmorPiecePercentLegs                 15
    BalanceArmorPiecePercentFeet                 9
    BalanceArmorPiecePercentRing                 3
    BalanceArmorPiecePercentJewelry              3
    BalanceArmorPiecePercentHandPrimary          0
    BalanceArmorPiecePercentHandSecondary        0
    BalanceArmorPiecePercentHandEither           0
    BalanceArmorPiecePercentHandBoth             0
    BalanceArmorPiecePercentRanged               0
    BalanceArmorPiecePercentBag                  0
    BalanceArmorPiecePercentTome                 0

    // Inventory layout: 34 slots, all of which the state snapshot carries:
    // bags in 0-3, cargo, then the powerup and key rows and the temporary
    // slot at the end.
    InventorySize                                34
    InventoryPowerupsStart                       24
    InventoryNumPowerups                         5
    InventoryKeysStart                           29
    InventoryNumKeys                             4
    InventoryTempSlot                            33
    BookshelfSize                                20
    UsePersonalStashes                           1
    PlayerStashOffset                            "2 0"
    SharedStashOffset                            "-2 0"

    // Durability of new items (fraction of the maximum) and cursed items.
    InitDurabilityMin                            0.5
    InitDurabilityMax                            1
    CursedItemRequirementsMult                   0.8

    // Ego, crystal and obsidian items.
    EgoDamageMult                                1.25
    EgoArmorMult                                 1.25
    EgoDefenseMult                               1.25
    CrystalDamageMult                            1.15
    CrystalArmorMult                             1.15
    ObsidianDamageMult                           1.3
    ObsidianArmorMult                            1.3
    MinEgoLevelChance                            0.01
    EgoChanceMult                                1
    HappyEgoChanceMult                           1.5
    MadEgoChanceMult                             0.5

    // Magic items: modifiers and how often monsters carry them.
    AllowDuplicateMagicModifierTypes             0
    UsingItemPrefixSuffix                        1
    UsingSetStatusEffects                        1
    MagicChancePerXpMult                         0.001

    // Bonus and reward chests.
    BonusChestNormalName                         BonusChestNormal
    BonusChestDecentName                         BonusChestDecent
    BonusChestGoodName                           BonusChestGood
    BonusChestGreatName                          BonusChestGreat
    BonusChestGoodDepth                          3
    BonusChestGreatDepth                         6
    RewardChestLevelBonus                        2

    // Jump gates and searches offered by vendors.
    JumpGatePriceBase                            100
    JumpGatePricePerLevel                        25
    JumpGatePriceMultHate                        2
    JumpGatePriceMultNeutral                     1
    JumpGatePriceMultLove                        0.5
    JumpGateBindPriceMult                        3
    RelationForJumpGateEmptySystem               50
    SearchForItemPriceBase                       200
    SearchForItemPricePerLevel                   50
    SearchForEnemyPriceBase                      300
    SearchForEnemyPricePerLevel                  75

    // Cloning a lost character.
    CloneCostBase                                100
    CloneCostPerLevel                            50

    // Power-load reduction service: chance, size of the cut, price and risk.
    ReducePowerLoadMin                           1
    ReducePowerLoadMinMult                       0.5
    ReducePowerLoadChanceMult                    1
    ReducePowerLoadMinReduceMult                 0.05
    ReducePowerLoadMaxReduceMult                 0.2
    ReducePowerLoadCostMult                      0.5
    ReducePowerLoadDamageChance                  0.1

    // Item enhancement and durability increase services.
    EnhanceItemChanceMult                        1
    EnhanceItemDamageChance                      0.1
    EnhanceItemCostMultPerRarity                 0.5
    IncreaseDurabilityMaxMult                    2
    IncreaseDurabilityChanceMult                 1
    IncreaseDurabilityMinIncreaseMult            0.05
    IncreaseDurabilityMaxIncreaseMult            0.2
    IncreaseDurabilityMinDamageMult              0.05
    IncreaseDurabilityMaxDamageMult              0.25
    IncreaseDurabilityCostMult                   0.5
    IncreaseDurabilityDamageChance               0.1

    // Ordering from vendors: items, trade goods, crew and bombs; custom orders.
    CustomOrderCostBase                          500
    CustomOrderCostPerLevel                      100
    CustomOrderVendorLevelBoost                  2
    OrderNewItemBaseCost                         100
    OrderNewItemPerLevelCost                     20
    OrderNewGoodsItemBaseCost                    50
    OrderNewGoodsItemPerLevelCost                10
    OrderNewCrewBaseCost                         200
    OrderNewCrewPerLevelCost                     40
    OrderBombBaseCost                            1000
    OrderBombPerLevelCost                        200
    OrderBombAllyCostMult                        0.5
    OrderBombEnemyCostMult                       2

    // Trading posts.
    TradingPostExtraMagicChance                  10
    TradingPostSkipEmptySlotMult                 0.5

    // Fill recipes: an empty flask held to the source comes back as the target
    // item whose ItemLevel is nearest the player's level; the remove chance
    // is that the source is used up.
    FillSource                                   ObjectWell
    FillTarget                                   Drink1
    FillRemoveChance                             0
    FillSource                                   ObjectWell
    FillTarget                                   Drink10
    FillRemoveChance                             0

    // Player-versus-player and monster damage against covenants that no player leads.
    PvpDamageMult                                0.5
    MonsterToNonPlayerCovenantDamageMult         0.5

    // How each damage type splits between a direct hit and damage over time.
    DirectDamagePercentPhysical                  1
    DirectDamagePercentFire                      0.8
    DirectDamagePercentCold                      0.8
    DirectDamagePercentPoison                    0.2
    DirectDamagePercentLightning                 1
    DirectDamagePercentMagic                     1
    DamageOverTimePercentPhysical                0
    DamageOverTimePercentFire                    0.2
    DamageOverTimePercentCold                    0.2
    DamageOverTimePercentPoison                  0.8
    DamageOverTimePercentLightning               0
    DamageOverTimePercentMagic                   0

    // How each damage type fares against a ship's shields, armour plating and structure.
    DamageAgainstShieldsPhysical                 0.5
    DamageAgainstShieldsFire                     1
    DamageAgainstShieldsCold                     1
    DamageAgainstShieldsPoison                   0
    DamageAgainstShieldsLightning                1.5
    DamageAgainstShieldsMagic                    1
    DamageAgainstArmorPlatingPhysical            1
    DamageAgainstArmorPlatingFire                0.75
    DamageAgainstArmorPlatingCold                0.75
    DamageAgainstArmorPlatingPoison              0.25
    DamageAgainstArmorPlatingLightning           0.5
    DamageAgainstArmorPlatingMagic               1
    DamageAgainstStructurePhysical               1
    DamageAgainstStructureFire                   1
    DamageAgainstStructureCold                   1
    DamageAgainstStructurePoison                 1
    DamageAgainstStructureLightning              1
    DamageAgainstStructureMagic                  1

    // Armour and resistances: a "reasonable" value for the level gives half the
    // maximum reduction.
    ArmorReasonablePerLevel                      20
    ArmorReasonableBase                          50
    ArmorMaxPercent                              0.75
    ResistanceReasonablePerLevel                 5
    ResistanceReasonableBase                     20
    ResistanceMaxPercent                         0.75

    // Resurrection and hate.
    ResurrectHealthPercent                       0.5
    ResurrectPowerPercent                        0.5
    GuardHateMult                                2
    HealHateMult                                 0.5

    // Critical hits from a lopsided chance to hit.
    CriticalHitBonusFromAttackMult               0.1
    CriticalHitBonusFromAttackMax                0.1
    CriticalHitBonusFromDefenseMult              0.1
    CriticalHitBonusFromDefenseMax               0.1

    // Perception checks and lock picking.
    PerceptionMult                               1
    PerceptionChanceChange                       0.2
    LockPickMult                                 1
    LockPickChanceChange                         0.2
    LockPickFailTrapChance                       0.25

    // Base value of each dynamic statistic.
    DynamicStatBaseCriticalHit                   0.05
    DynamicStatBaseCrushingBlow                  0.02
    DynamicStatBaseStunningBlow                  0.02
    DynamicStatBaseDeepWounds                    0.02
    DynamicStatBaseExtraDamage                   0
    DynamicStatBaseHealthChange                  0
    DynamicStatBaseTotalTime                     0
    DynamicStatBaseExtraPowerGainChance          0
    DynamicStatBasePowerGainMult                 1
    DynamicStatBaseInCombatPowerGainMult         1
    DynamicStatBaseHateChange                    0
    DynamicStatBaseGeneralPower                  1
    DynamicStatBaseCastTime                      1
    DynamicStatBaseCriticalHeal                  0.05
    DynamicStatBaseHealingHate                   0
    DynamicStatBaseSkillDamage                   1
    DynamicStatBasePowerNeeded                   1
    DynamicStatBasePowerRegen                    0
    DynamicStatBaseHealthRegen                   0
    DynamicStatBaseShieldsRegen                  0
    DynamicStatBaseArmorRegen                    0
    DynamicStatBaseMagicCriticalHit              0.05
    DynamicStatBaseMagicCrushingBlow             0.02
    DynamicStatBaseAttack                        0
    DynamicStatBaseScoreKillMult                 1
    DynamicStatBaseScoreItemMult                 1
    DynamicStatBaseEscapeNotice                  1
    DynamicStatBaseItemHealMult                  1
    DynamicStatBaseItemPowerGainMult             1
    DynamicStatBaseAggressionMult                1
    DynamicStatBaseFoodProduction                1
    DynamicStatBaseMineralsProduction            1
    DynamicStatBaseTechnologyProduction          1
    DynamicStatBaseMoneyProduction               1
    DynamicStatBasePopulationGrowth              1

    // Ship engines: thrust, top speed, acceleration and turning.
    BaseThrust                                   100
    ThrustMaxSpeedMult                           10
    MaxSpeedAccelMult                            2
    MaxSpeedDecelMult                            3
    MaxSpeedTurnMult                             5
    MaxSpeed                                     30
    MaxTurnSpeed                                 180

    // Ships bank into turns.
    ShipRollMin                                  0
    ShipRollMax                                  30
    ShipRollMult                                 1
    ShipRollSpeed                                90

    // Power load: overloaded ships suffer penalties.
    BaseMaxPowerLoad                             100
    PowerOverloadMaxPenalties                    5
    PowerOverloadPenaltyPercent                  0.1
    RaceSpecificSlotPowerLoadMult                0.75

    // Damage to ship components.
    StructureDamageCompareMult                   1
    ComponentMinDamagePercent                    0.1
    ComponentMaxDamagePercent                    0.5

    // Radar.
    BaseRadar                                    10
    CheckRadar                                   1
    RadarForMaxRangeBase                         50
    RadarForMaxRangePerLevel                     5
    MinRadarRange                                20
    MaxRadarRange                                100
    // An attack on a target inside the attacker's radar range is this much stronger.
    RadarAttackBonus                             1.2

    // Escape pods and teleporting.
    UseEscapePods                                1
    EscapePodWeight                              10
    EscapePodRescueTime                          10
    TeleportConfuseProjectilesDistance           5

    // Boarding enemy ships.
    BoardingExtraLoot                            2
    BoardingExtraLootItemsChance                 50
    BoardingAttackChance                         0.5
    BoardingBoostPerBoarder                      0.1
    BoardingBoarderAttackPerLevel                5
    BoardingBoarderDefensePerLevel               5
    BoardingVictimAttackPerLevel                 5
    BoardingVictimDefensePerLevel                5
    BoardingBoarderMinDamagePerLevel             2
    BoardingBoarderMaxDamagePerLevel             5
    BoardingVictimDamageMult                     1
    BoardingFailMinDamagePercent                 0.1
    BoardingFailMaxDamagePercent                 0.3

    // Below this share of its health a ship takes one of the listed
    // warning effects.
    LowHealthStatusEffectMult                    0.25
    LowHealthStatusEffectName                    StatusEffectLowHealth

    // Movement and collision switches.
    EnforceSpellStandStill                       1
    UsePathfinding                               1
    UseCollision                                 1
    PointAndClickDirectionOnly                   0
    UseStrengthDamageBonusDynamicSkillDamage     1
    CanEverChangeDirectionInstantly              0
    UsingStatusEffectRecentlyHurt                0
    InanimatePoisonImmune                        1

    // Covenants in a world.
    UsingCovenants                               1
    PlayerCovenantHasName                        1
    PlayersShareCovenant                         1
    PlayerCovenantAFullCovenant                  1
    MinAiCovenants                               3
    MaxAiCovenants                               8
    ExtraCovenants                               1
    MaxRecruits                                  5

    // Influence and taxes.
    UseInfluence                                 1
    MaxInfluence                                 100000
    InfluenceMultDestroyedCovenant               0.5
    InfluenceMultCombatXp                        0.01
    InfluenceMultSecretXp                        0.02
    InfluenceMultQuestXp                         0.05
    InfluenceMultExplorationXp                   0.02
    UseTaxes                                     1
    TaxPeriod                                    300
    TaxMult                                      1
    CorruptionMult                               0.01
    CorruptionMultPerPlanet                      0.005

    // Trade routes by size: start value, the share of the base value it can reach,
    // and growth per hour.
    TradeRouteNoneValid                          0
    TradeRouteNoneStart                          0
    TradeRouteNoneMaxPercent                     0
    TradeRouteNoneIncreasePerHour                0
    TradeRouteTinyValid                          1
    TradeRouteTinyStart                          10
    TradeRouteTinyMaxPercent                     0.05
    TradeRouteTinyIncreasePerHour                1
    TradeRouteSmallValid                         1
    TradeRouteSmallStart                         20
    TradeRouteSmallMaxPercent                    0.1
    TradeRouteSmallIncreasePerHour               2
    TradeRouteMediumValid                        1
    TradeRouteMediumStart                        40
    TradeRouteMediumMaxPercent                   0.15
    TradeRouteMediumIncreasePerHour              4
    TradeRouteLargeValid                         1
    TradeRouteLargeStart                         80
    TradeRouteLargeMaxPercent                    0.2
    TradeRouteLargeIncreasePerHour               8
    TradeRouteHugeValid                          1
    TradeRouteHugeStart                          160
    TradeRouteHugeMaxPercent                     0.25
    TradeRouteHugeIncreasePerHour                16
    HavePlayerTradeRoutes                        1

    // Computer covenants act faster on harder settings; weight of each kind of power.
    DifficultyTimeMultEasy                       1.5
    DifficultyTimeMultAverage                    1
    DifficultyTimeMultHard                       0.8
    DifficultyTimeMultVeryHard                   0.6
    CovenantPowerMultHouse                       1
    CovenantPowerMultInfluence                   1
    CovenantPowerMultPeople                      1
    CovenantPowerMultItems                       1
    CovenantPowerMultLifestone                   1
    MaxCovenantPowerQuestRewardMult              2

    // Covert actions: rumours, propaganda, espionage and sabotage. Cost per level,
    // success chance and time by planning; weights of the ways they fail.
    RumorCostPerLevelQuick                       10
    RumorCostPerLevelPlanned                     20
    RumorCostPerLevelWellCrafted                 40
    RumorChanceQuick                             0.5
    RumorChancePlanned                           0.7
    RumorChanceWellCrafted                       0.85
    RumorTimeQuick                               30
    RumorTimePlanned                             60
    RumorTimeWellCrafted                         120
    RumorFailureChancePartial                    3
    RumorFailureChanceNotCaught                  3
    RumorFailureChanceComplete                   2
    RumorFailureChanceUnknownBackfire            1
    RumorFailureChanceCompleteBackfire           1
    RumorNotAtPlanetCostMult                     1.5
    RumorNotAtPlanetChanceMult                   0.75
    MaxRumorDistance                             500
    PropagandaCostPerLevelQuick                  10
    PropagandaCostPerLevelPlanned                20
    PropagandaCostPerLevelWellCrafted            40
    PropagandaChanceQuick                        0.5
    PropagandaChancePlanned                      0.7
    PropagandaChanceWellCrafted                  0.85
    PropagandaTimeQuick                          30
    PropagandaTimePlanned                        60
    PropagandaTimeWellCrafted                    120
    PropagandaFailureChancePartial               3
    PropagandaFailureChanceNotCaught             3
    PropagandaFailureChanceComplete              2
    PropagandaFailureChanceUnknownBackfire       1
    PropagandaFailureChanceCompleteBackfire      1
    PropagandaNotAtPlanetCostMult                1.5
    PropagandaNotAtPlanetChanceMult              0.75
    MaxPropagandaDistance                        500
    EspionageCostPerLevelQuick                   10
    EspionageCostPerLevelPlanned                 20
    EspionageCostPerLevelWellCrafted             40
    EspionageChanceQuick                         0.5
    EspionageChancePlanned                       0.7
    EspionageChanceWellCrafted                   0.85
    EspionageTimeQuick                           30
    EspionageTimePlanned                         60
    EspionageTimeWellCrafted                     120
    EspionageFailureChancePartial                3
    EspionageFailureChanceNotCaught              3
    EspionageFailureChanceComplete               2
    EspionageFailureChanceUnknownBackfire        1
    EspionageFailureChanceCompleteBackfire       1
    EspionageNotAtPlanetCostMult                 1.5
    EspionageNotAtPlanetChanceMult               0.75
    MaxEspionageDistance                         500
    SabotageCostPerLevelQuick                    10
    SabotageCostPerLevelPlanned                  20
    SabotageCostPerLevelWellCrafted              40
    SabotageChanceQuick                          0.5
    SabotageChancePlanned                        0.7
    SabotageChanceWellCrafted                    0.85
    SabotageTimeQuick                            30
    SabotageTimePlanned                          60
    SabotageTimeWellCrafted                      120
    SabotageFailureChancePartial                 3
    SabotageFailureChanceNotCaught               3
    SabotageFailureChanceComplete                2
    SabotageFailureChanceUnknownBackfire         1
    SabotageFailureChanceCompleteBackfire        1
    SabotageNotAtPlanetCostMult                  1.5
    SabotageNotAtPlanetChanceMult                0.75
    MaxSabotageDistance                          500
    RumorMinPercentChange                        0.05
    RumorMaxPercentChange                        0.2

    // Hiring spies.
    HireSpyAllyCostMult                          0.75
    HireSpyEnemyCostMult                         1.5
    HireSpyPropagandaCostMult                    1
    HireSpyEspionageCostMult                     1.25
    HireSpySabotageCostMult                      1.5
    HireSpyPositiveRumorCostMult                 1
    HireSpyNegativeRumorCostMult                 1

    // Planets: resources, population and food.
    PlanetResourcesTime                          60
    PlanetStartingPopulation                     100
    HomePlanetStartingPopulation                 1000
    FoodEatenPerPopulation                       0.01
    ExtraFoodPopulationGrowthMult                0.01
    MaxExtraPopulationGrowth                     0.05
    BasePopulationGrowth                         0.01
    // Each round's worth of missing food shrinks the people by this share,
    // never faster than the minimum growth below.
    MissingFoodPopulationGrowthMult              -0.02
    MinMissingFoodPopulationGrowth               -0.1
    OverPopulatedPopulationGrowth                -0.02
    FoodPerFreighter                             100

    // Planet health and damage.
    PlanetHealthMult                             100
    PlanetHealthMultPerLevel                     10
    GuardedPlanetDamageMult                      0.5
    UnguardedPlanetDamageMult                    1
    DegradePlanetAfterDestroyedChance            0.5

    // Ships, research and technology.
    RaceShipMineralCostMult                      1
    RaceShipCreditsCostMult                      1
    ResearchCreditsToTechMult                    0.1
    ResearchSuccessChance                        0.5
    ResearchFailureLossMult                      0.5
    TechWorthMult                                1
    MaxNumTakeTechTriesOnRaceConquer             3

    // Crew happiness.
    CrewHappinessStart                           50
    CrewHappinessMin                             0
    CrewHappinessMax                             100
    CrewUnhappinessLevel                         25
    CrewLeavesLevel                              5
    CrewHappinessChangeDamage                    -1
    CrewHappinessChangeKilled                    -5
    CrewHappinessChangeLevelUp                   5
    CrewHappinessChangePaid                      2
    CrewHappinessPayMultAtStart                  1
    CrewHappinessPayMultAtMin                    2
    CrewHappinessPayMultAtMax                    0.5
    CrewHappinessDropChance                      0.1
    CrewHappinessDropChanceNonActive             0.02
    CrewHappinessChangeNormalDrop                -1
    CrewHappinessPositiveRaceRelationsMult       1
    CrewHappinessNegativeRaceRelationsMult       1
    CrewSameRaceHappyMult                        1.25
    CrewSameRaceUnhappyMult                      0.75
    CrewHealCostMult                             1

    // What knowing a planet or a technology is worth in trade.
    PlanetKnowledgeValueBase                     50
    PlanetKnowledgeValuePerLevel                 10
    PlanetKnowledgeValuePopulationMult           0.01
    PlanetKnowledgeValueFoodMult                 0.1
    PlanetKnowledgeValueMineralMult              0.1
    PlanetKnowledgeValueTechnologyMult           0.2
    PlanetKnowledgeValueMoneyMult                0.1
    PlanetKnowledgeValueDistanceMult             0.01
    PlanetKnowledgeValueOtherCovenantKnowsMult   0.5
    PlanetKnowledgeValueDestroyedMult            0.1
    TechnologyKnowledgeValueOtherCovenantKnowsMult 0.5

    // Freighters and cruise liners.
    MineralsPerFreighterBase                     50
    MineralsPerFreighterPerLevel                 5
    MoneyPerCruiseLinerBase                      100
    MoneyPerCruiseLinerPerLevel                  10
    FreighterDestroyedDerelictChance             0.25
    FreighterDestroyedRescueChance               0.25

    // Guards and fleets.
    MaxShipGuards                                4
    MaxPlanetGuards                              6
    ReduceFleetSizeAfterTotalShips               200
    StarbaseDistanceFromPlanet                   15
    BeaconDelay                                  30
    MaxBeaconFleet                               5

    // Ceasefires.
    CeasefireTime                                600
    CeasefireCostBase                            500
    CeasefireCostPerLevel                        100
    CeasefireHateMult                            1

    // Crystals, raids, shared adventures and quests paid by covenants.
    UseCrystals                                  1
    UseCrystalsAsGold                            0
    HaveSharedAdventures                         1
    CanHaveRaids                                 1
    CovenantsPayForQuests                        1
    AncientMaxRelation                           60

    // Bonuses at the end of a won world.
    WinBonusKeepCovenantAliveChance              0.5
    WinBonusDestroyCovenantChance                0.25
    WinBonusBuildAllianceChance                  0.25
    WinBonusStartWarChance                       0.25

    // Covenants that fall behind catch up a little: their planets'
    // production is multiplied by these.
    CovenantBehindBonusFood                      1.1
    CovenantBehindBonusMinerals                  1.1
    CovenantBehindBonusTechnology                1.1
    CovenantBehindBonusMoney                     1.1

    // What carries over from one world to the next.
    PersistentRelationMult                       0.5
    PersistentRelationMinChange                  -10
    PersistentRelationMaxChange                  10
    PersistentCovenantWinPointsForMilitaryWin    3
    PersistentCovenantWinPointsForDiplomaticWin  2
    PersistentCovenantWinPointsForOtherWin       1
    PersistentCovenantMaxPowerMult               1.5
    PersistentMinEffect                          0.5
    PersistentMaxEffect                          1.5
    PersistentCovenantMinWinPoints               1
    PersistentCovenantExtinctionPercent          0.1
    PersistentCovenantMinEliminationsForExtinction 3
    PersistentQuestEscalationMult                1.25
    PersistentQuestChanceMult                    1
    PersistentQuestMaxChanceMult                 3

    // Karma: chances of the quests good and bad deeds bring (no karma quests yet).
    KarmaNegativeMaxPowerMult                    1
    KarmaNegativeMinChance                       0.01
    KarmaNegativeMaxChance                       0.2
    KarmaPositiveMaxPowerMult                    1
    KarmaPositiveMinChance                       0.01
    KarmaPositiveMaxChance                       0.2

    // What the discoverer of a planet may find, tried in order: the chest is
    // given near the planet with its text. A find whose chance is below 1
    // ends the search; an empty required effect needs none.
    PlanetChestName                              ChestPlanetSalvage
    PlanetChestRequiredStatusEffect              ""
    PlanetChestText                              PlanetFindSalvage
    PlanetChestChance                            0.1
    PlanetChestName                              ChestPlanetRelic
    PlanetChestRequiredStatusEffect              ""
    PlanetChestText                              PlanetFindRelic
    PlanetChestChance                            0.03

    // No friendly-planet status effect yet: StatusEffectAtFriendlyPlanet
    // and PersistentQuest stay empty.

    // World geometry: a tile is 4 units and holds 4 x 4 grid cells; a level is
    // 64 x 64 tiles in blocks of 16 x 16.
    TileSize                                     4
    GridSize                                     1
    GridOffset                                   0.5
    UnitsPerFoot                                 1
    LevelTileWidth                               64
    LevelTileHeight                              64
    BlockTileWidth                               16
    BlockTileHeight                              16

    // Where a new player starts (fractions of the level size) and how far outside
    // a level one may stray. Random places of a star system lie in the ring
    // between OutOfStarDistance and OutOfLevelDistance from its centre, so the
    // first must stay below the second.
    UseLevelStartPosition                        1
    StartPosition                                "0.5 0.5"
    OutOfLevelDistance                           200
    OutOfStarDistance                            60
    OutOfSecretLevelDistance                     150

    // Day and night: world hours of dawn and dusk.
    RealToWorldTimeFactor                        24
    SunriseStart                                 5
    SunriseEnd                                   7
    SunsetStart                                  19
    SunsetEnd                                    21

    // Levels, gates and the town.
    CreateGateTime                               5
    SpawnConnectingGates                         1
    LevelUpOnDungeonDepth                        1
    ClearKeysOnDungeonDepth                      1
    TownAlwaysActive                             1
    StartingLevelOnGalaxyEdge                    1
    TownIsFirstLevel                             1
    CanAlwaysSeeInSameLevel                      0
    SpawnGatesInAllNormalLevels                  0

    // Monster respawning (seconds).
    MonsterRespawnTime                           600
    MonsterRespawnTimePlayerKilled               900
    MonsterRespawnTimeFakeGame                   300
    RespawnMinPlayerDistance                     40
    RespawnMinInhabitedPlanetDistance            30
    RespawnTimeChangePerKill                     0.05
    RespawnTimeMultActivePlayerAndQuest          0.5
    RespawnNearInhabitedPlanetChance             0.1
    ShouldAlwaysRespawn                          0

    // World difficulty levels: monster levels and how much tougher everything gets.
    DifficultyMonsterLevelStartNormal            1
    DifficultyMonsterLevelStartChampion          20
    DifficultyMonsterLevelStartElite             40
    DifficultyMonsterLevelStartLegendary         60
    DifficultyMonsterLevelStartUltimate          75
    DifficultyMonsterLevelStartUltimate2         100
    DifficultyMonsterLevelStartUltimate3         125
    DifficultyMonsterLevelStartUltimate4         150
    DifficultyMonsterLevelEndNormal              50
    DifficultyMonsterLevelEndChampion            60
    DifficultyMonsterLevelEndElite               75
    DifficultyMonsterLevelEndLegendary           90
    DifficultyMonsterLevelEndUltimate            100
    DifficultyMonsterLevelEndUltimate2           125
    DifficultyMonsterLevelEndUltimate3           150
    DifficultyMonsterLevelEndUltimate4           175
    DifficultyLivesChangeNormal                  0
    DifficultyLivesChangeChampion                0
    DifficultyLivesChangeElite                   -1
    DifficultyLivesChangeLegendary               -1
    DifficultyLivesChangeUltimate                -2
    DifficultyLivesChangeUltimate2               -2
    DifficultyLivesChangeUltimate3               -2
    DifficultyLivesChangeUltimate4               -2
    DifficultyArmorMultNormal                    1
    DifficultyArmorMultChampion                  1.2
    DifficultyArmorMultElite                     1.4
    DifficultyArmorMultLegendary                 1.6
    DifficultyArmorMultUltimate                  1.8
    DifficultyArmorMultUltimate2                 2
    DifficultyArmorMultUltimate3                 2.2
    DifficultyArmorMultUltimate4                 2.4
    DifficultyDefenseMultNormal                  1
    DifficultyDefenseMultChampion                1.2
    DifficultyDefenseMultElite                   1.4
    DifficultyDefenseMultLegendary               1.6
    DifficultyDefenseMultUltimate                1.8
    DifficultyDefenseMultUltimate2               2
    DifficultyDefenseMultUltimate3               2.2
    DifficultyDefenseMultUltimate4               2.4
    DifficultyAttackMultNormal                   1
    DifficultyAttackMultChampion                 1.2
    DifficultyAttackMultElite                    1.4
    DifficultyAttackMultLegendary                1.6
    DifficultyAttackMultUltimate                 1.8
    DifficultyAttackMultUltimate2                2
    DifficultyAttackMultUltimate3                2.2
    DifficultyAttackMultUltimate4                2.4
    DifficultyHealthMultNormal                   1
    DifficultyHealthMultChampion                 1.5
    DifficultyHealthMultElite                    2
    DifficultyHealthMultLegendary                2.5
    DifficultyHealthMultUltimate                 3
    DifficultyHealthMultUltimate2                3.5
    DifficultyHealthMultUltimate3                4
    DifficultyHealthMultUltimate4                4.5
    DifficultyDamageMultNormal                   1
    DifficultyDamageMultChampion                 1.2
    DifficultyDamageMultElite                    1.4
    DifficultyDamageMultLegendary                1.6
    DifficultyDamageMultUltimate                 1.8
    DifficultyDamageMultUltimate2                2
    DifficultyDamageMultUltimate3                2.2
    DifficultyDamageMultUltimate4                2.4
    DifficultyResistanceMultNormal               1
    DifficultyResistanceMultChampion             1.1
    DifficultyResistanceMultElite                1.2
    DifficultyResistanceMultLegendary            1.3
    DifficultyResistanceMultUltimate             1.4
    DifficultyResistanceMultUltimate2            1.5
    DifficultyResistanceMultUltimate3            1.6
    DifficultyResistanceMultUltimate4            1.7
    DifficultyMoveSpeedMultNormal                1
    DifficultyMoveSpeedMultChampion              1.05
    DifficultyMoveSpeedMultElite                 1.1
    DifficultyMoveSpeedMultLegendary             1.15
    DifficultyMoveSpeedMultUltimate              1.2
    DifficultyMoveSpeedMultUltimate2             1.2
    DifficultyMoveSpeedMultUltimate3             1.2
    DifficultyMoveSpeedMultUltimate4             1.2

    // World modifiers and earthquakes: the cracks of each ground weakness
    // (Earthquakes.gdb), with their weights.
    MinWorldModifiers                            0
    MaxWorldModifiers                            3
    LevelModifierChance                          0.2
    EarthquakeStepDistance                       10
    EarthquakeMaxStrength                        10
    EarthquakeInitialWeakenChance                0.3
    EarthquakeFurtherWeakenChance                0.1
    EarthquakeMaxGroundWeakness                  3
    EarthquakeWeaknessHazardName                 ObjectGroundCrack1
    EarthquakeWeaknessHazardLevel                1
    EarthquakeWeaknessHazardChance               1
    EarthquakeWeaknessHazardName                 ObjectGroundCrack2
    EarthquakeWeaknessHazardLevel                2
    EarthquakeWeaknessHazardChance               1
    EarthquakeWeaknessHazardName                 ObjectGroundCrack3
    EarthquakeWeaknessHazardLevel                3
    EarthquakeWeaknessHazardChance               1

    // Monsters fighting the world around them.
    UndeadSpreadUprisingChance                   0.05
    MonsterKilledWarOnTownChance                 0.01
    MonsterKilledMonsterWarChance                0.02
    MonsterKillMonsterUpgradeChance              0.1
    MonsterKillNpcUpgradeChance                  0.2
    MonsterKillPlayerUpgradeChance               0.5
    MinLevelForHigherLevelMonsters               5
    MaxDistanceThreateningMonster                30

    // Town life: hunger and food.
    MaxHunger                                    100
    HungerPerSecond                              0.01
    NpcHungerPerSecond                           0.01
    NpcFoodCostMult                              1
    FoodOnCreditChance                           0.2

    // Town life: happiness and reputation.
    HappinessStartMin                            40
    HappinessStartMax                            70
    LocalHeroMinHappiness                        80
    ReputationToHappinessMult                    0.1
    DefaultNpcReputation                         50
    ReputationStartSpouseMin                     60
    ReputationStartSpouseMax                     90
    ReputationToNpcReputationMult                0.5
    ObsoleteReputationPercent                    0.5
    TownSavedReputationChange                    10
    PositiveReputationMult                       1
    NegativeReputationMult                       1
    PositiveHappinessMult                        1
    NegativeHappinessMult                        1

    // Town life: money.
    NpcStartingMoneyMinMult                      2
    NpcStartingMoneyMaxMult                      10
    NpcStartingMoneyDebtChance                   0.1
    GiftHappinessChange                          5
    GiftMoneyChangeMult                          0.1
    LotteryChance                                0.01
    LotteryHappinessChange                       20
    DonationMult                                 5

    // Town life: fights.
    ReputationFight                              20
    ReputationFightToDeath                       5
    MinHealthToStartFight                        0.5
    MaxHealthToStopFight                         0.25
    HappinessFightMult                           1
    FightHappinessChangeMult                     1
    FightReputationChangeMult                    1
    FightVictimReputationChange                  -10
    FightOthersReputationChange                  -2
    FightKillOthersReputationChange              -20
    DrunkFightChange                             0.1

    // Town life: family, friends and loss.
    RoommateSpouseChance                         0.5
    NpcKilledHappinessChangeFamily               -30
    NpcKilledHappinessChangeInView               -10
    NpcKilledHappinessChangeFriendsMult          0.5
    NpcSuccessfullKillHappinessChange            5
    NpcLeftTownHappinessChangeFamily             -15
    NpcLeftTownHappinessChangeFriendsMult        0.5
    NpcInViewDistance                            20
    MinReputationForMarriage                     70
    MinReputationForHappyMarriage                85
    MinReputationForSuitor                       60
    MinReputationForGoodFriends                  75
    MinReputationForFriends                      60
    MaxReputationForDivorce                      30
    MaxReputationForHate                         15
    MaxReputationForDislike                      35

    // Town life: banishment and renegades.
    BanishReputationLevel                        10
    BanishVotePercent                            0.5
    BanishHappinessChange                        10
    RenegadeHappiness                            10

    // Distances the town and the quests use.
    SafeZoneDistance                             15
    NextToDistance                               3
    NextToDistanceForItems                       2
    CloseEnoughDistance                          5
    MaxNumThingsLookedAtInSearches               50
    RandomPlayerOptionChance                     0.25

    // Galaxy generation.
    MinDistanceBetweenPlanets                    30
    MinDistanceBetweenStars                      80
    MaxDistanceBetweenStars                      200
    BinaryStarSystemChance                       0.1
    TrinaryStarSystemChance                      0.02
    NebulaChance                                 0.15
    PartiallySettledSectorPercent                0.3
    SettledSectorPercent                         0.2
    AIActivatesWorldChance                       0.1

    // Quests.
    EachCovenantStartsWithAQuest                 1
    ConsiderUnacceptedTimedQuests                0
    QuestLevelIsBasedOnPlayersLevel              1
    DeliveryNeededItemChance                     0.3
    ChanceToDeliveryIfPlayerHasQuest             0.5
    PersonalGiftChanceFromRewardedQuest          0.1
    QuestPerLevelDistanceXpBonus                 0.1
    QuestPerLevelDistanceMoneyBonus              0.1
    QuestPerLevelDistanceRelationBonus           0.05
    AlternativeWeightBase                        1
    AlternativeWeightPerLevel                    0.1
    RaceToRaceQuestMoneyRewardMult               1

    // Colours of item rarities (palette names).
    ItemNormalColor                              White
    ItemCommonColor                              LightGreen
    ItemUncommonColor                            Green
    ItemRareColor                                Blue
    ItemVeryRareColor                            Purple
    ItemSetColor                                 Lime
    ItemUniqueColor                              Gold
    ItemArtifactColor                            Orange
    ItemLegendaryColor                           Crimson

    // Colours of monster rarities.
    MonsterNormalColor                           White
    MonsterCommonColor                           White
    MonsterUncommonColor                         LightBlue
    MonsterRareColor                             Yellow
    MonsterVeryRareColor                         Orange
    MonsterUniqueColor                           Gold
    MonsterLegendColor                           Crimson
    MonsterBossColor                             Red

    // Colours of treaties and trade routes.
    TreatyColorUnknown                           Grey
    TreatyColorNone                              White
    TreatyColorPeace                             GreenRelationLike
    TreatyColorWar                               Red
    TreatyColorRaid                              OrangeRelationDislike
    TreatyColorCeasefire                         Yellow
    TreatyColorNonAggressionPact                 LightGreen
    TreatyColorMutualProtectionPact              Green
    TreatyColorAlliance                          Cyan
    TreatyColorGiveBribe                         Gold
    TreatyColorDemandBribe                       Orange
    TreatyColorBreakTreaty                       DarkRed
    TreatyColorBreakTradeRoute                   DarkOrange
    TradeRouteColorNone                          Grey
    TradeRouteColorTiny                          LightYellow
    TradeRouteColorSmall                         Yellow
    TradeRouteColorMedium                        Gold
    TradeRouteColorLarge                         Orange
    TradeRouteColorHuge                          DarkOrange

    // Sounds and effects of hits and misses.
    AttackSoundDeadlyHit                         HitDeadly
    AttackSoundCriticalHit                       HitCritical
    AttackSoundCrushingBlow                      HitCrushing
    AttackSoundDeepWounds                        HitDeepWounds
    AttackSoundNormalHit                         HitNormal
    AttackSoundBlock                             HitBlock
    AttackSoundParry                             HitParry
    AttackSoundNormalMiss                        Miss
    AttackSoundHitShields                        HitShields
    AttackSoundHitArmor                          HitArmor
    AttackSoundHitComponent                      HitComponent
    AttackSoundHitShieldsBig                     HitShieldsBig
    AttackSoundHitArmorBig                       HitArmorBig
    AttackSoundHitComponentBig                   HitComponentBig
    CombatEffectDeadlyHit                        Effects/hit_deadly.mdl
    CombatEffectCriticalHit                      Effects/hit_critical.mdl
    CombatEffectCrushingBlow                     Effects/hit_crushing.mdl
    CombatEffectDeepWounds                       Effects/hit_deep_wounds.mdl
    CombatEffectNormalHit                        Effects/hit.mdl
    CombatEffectBlock                            Effects/block.mdl
    CombatEffectParry                            Effects/parry.mdl
    CombatEffectNormalMiss                       Effects/miss.mdl
    CombatEffectHitShields                       Effects/hit_shields.mdl
    CombatEffectHitArmor                         Effects/hit_armor.mdl
    CombatEffectHitComponent                     Effects/hit_component.mdl
    CombatEffectHitShieldsBig                    Effects/hit_shields_big.mdl
    CombatEffectHitArmorBig                      Effects/hit_armor_big.mdl
    CombatEffectHitComponentBig                  Effects/hit_component_big.mdl
    CombatElementalEffectPhysical                Effects/element_physical.mdl
    CombatElementalEffectFire                    Effects/element_fire.mdl
    CombatElementalEffectCold                    Effects/element_cold.mdl
    CombatElementalEffectPoison                  Effects/element_poison.mdl
    CombatElementalEffectLightning               Effects/element_lightning.mdl
    CombatElementalEffectMagic                   Effects/element_magic.mdl
    ModelNameLevelUp                             Effects/levelUp.mdl

    // The player's own sounds: its timed actions, the quest countdown, the
    // low-hull loop, a trade request, the shields and armour alarms and the
    // installing of components.
    SoundNameIdentifying                         Sounds/identifying.ogg
    SoundNameDoneIdentifying                     Sounds/doneIdentifying.ogg
    SoundNameOpeningChest                        Sounds/openingChest.ogg
    SoundNameSearchingSecretStash                Sounds/searchingStash.ogg
    SoundNameSearchingDeadBody                   Sounds/searchingWreck.ogg
    SoundNameSearchingObject                     Sounds/searchingObject.ogg
    SoundNameCreatingGate                        Sounds/creatingGate.ogg
    SoundNameScanning                            Sounds/scanning.ogg
    SoundNameTimeTick                            Sounds/timeTick.ogg
    SoundNameLowHealth                           Sounds/lowHull.ogg
    SoundNameTradeRequest                        Sounds/tradeRequest.ogg
    SoundNamePropaganda                          Sounds/propaganda.ogg
    SoundNameEspionage                           Sounds/espionage.ogg
    SoundNameSabotage                            Sounds/sabotage.ogg
    SoundNameRumor                               Sounds/rumor.ogg
    SoundNameMiningRock                          Sounds/miningRock.ogg
    SoundNameResearchingAnomaly                  Sounds/researchingAnomaly.ogg
    SoundNameEscapePod                           Sounds/escapePod.ogg
    SoundNamePlantingBomb                        Sounds/plantingBomb.ogg
    SoundNameDefusingBomb                        Sounds/defusingBomb.ogg
    SoundNameShieldsDown                         Sounds/shieldsDown.ogg
    SoundNameArmorPlatingDestroyed               Sounds/armorPlatingDestroyed.ogg
    SoundNameComponentInstalled                  Sounds/componentInstalled.ogg
    SoundNameComponentInstalling                 Sounds/componentInstalling.ogg
    // The interface's sounds: picking up, repairing, quests, messages, a
    // refused action, trade, raising a skill or attribute, the game's end and
    // a town under attack.
    SoundNameItemPickup                          Sounds/Interface/itemPickup.wav
    SoundNameItemRepair                          Sounds/Interface/itemRepair.wav
    SoundNameQuestComplete                       Sounds/Interface/questComplete.wav
    SoundNameQuestFailed                         Sounds/Interface/questFailed.wav
    SoundNameMessageAlert                        Sounds/Interface/messageAlert.wav
    SoundNameChatAlert                           Sounds/Interface/chatAlert.wav
    SoundNameInvalidAction                       Sounds/Interface/invalidAction.wav
    SoundNameLostEffect                          Sounds/Interface/lostEffect.wav
    SoundNameBuyItem                             Sounds/Interface/buyItem.wav
    SoundNameSellItem                            Sounds/Interface/sellItem.wav
    SoundNameUseSlot                             Sounds/Interface/useSlot.wav
    SoundNameSkillIncrease                       Sounds/Interface/skillIncrease.wav
    SoundNameAttributeIncrease                   Sounds/Interface/attributeIncrease.wav
    SoundNameWonGame                             Sounds/Interface/wonGame.wav
    SoundNameLostGame                            Sounds/Interface/lostGame.wav
    SoundNameTownAttackWarning                   Sounds/Interface/townAttackWarning.wav
    // The menus' buttons: a click, and the pointer coming over one.
    SoundNameUISelect                            Sounds/Interface/click.wav
    SoundNameUIHover                             Sounds/Interface/hover.wav
    // A new help topic's button appears.
    SoundNameNewHelpTopic                        Sounds/Interface/newHelpTopic.wav

    // Fonts (files in Fonts, ".fnt" added).
    FontDefault                                  Default
    FontSmallDefault                             SmallDefault
    FontLargeDefault                             LargeDefault
    FontVeryLargeDefault                         VeryLargeDefault
    FontCriticalHit                              CriticalHit
    FontXP                                       Xp
    FontItem                                     Item
    FontVeryLargeDefault2                        VeryLargeDefault2
    FontVeryLargeDefault3                        VeryLargeDefault3
    FontVeryLargeDefault4                        VeryLargeDefault4

    // The standard textures the graphics system loads at start-up (images
    // in Textures, made by voidwake_generate_textures).
    TextureNameUIBlack                            Textures/UIBlack
    TextureNameWhite                              Textures/White
    TextureNameCircle                             Textures/Circle
    TextureNameX                                  Textures/X
    TextureNamePlus                               Textures/Plus
    TextureNameMinus                              Textures/Minus
    TextureNameMissingTile                        Textures/MissingTile
    TextureNameEmptyTile                          Textures/EmptyTile
    TextureNameGradiantWhite                      Textures/GradiantWhite
    TextureNameQuestAvailable                     Textures/QuestAvailable
    TextureNameQuestCompleted                     Textures/QuestCompleted
    TextureNameBetterItem                         Textures/BetterItem
    TextureNameBagOpen                            Textures/BagOpen
    TextureNameDontMeetRequirements               Textures/DontMeetRequirements
    TextureNameOutlineHorizontalSplitter          Textures/OutlineHorizontalSplitter
    TextureNameItemOverlayCommon                  Textures/ItemOverlayCommon
    TextureNameItemOverlayRare                    Textures/ItemOverlayRare
    TextureNameItemOverlayUnique                  Textures/ItemOverlayUnique
    TextureNameItemOverlayArtifact                Textures/ItemOverlayArtifact
    TextureNameItemOverlayLegendary               Textures/ItemOverlayLegendary
    TextureNameShadow                             Textures/Shadow
    TextureNameProjectedShadow                    Textures/ProjectedShadow
    TextureNameOutlineCyan                        Textures/OutlineCyan
    TextureNameOutlineGreen                       Textures/OutlineGreen
    TextureNameOutlineWhite                       Textures/OutlineWhite
    TextureNameOutlineOrange                      Textures/OutlineOrange
    TextureNameOutlineBlue                        Textures/OutlineBlue
    TextureNameOutlineRed                         Textures/OutlineRed
    TextureNamePlanetOutlineCyan                  Textures/PlanetOutlineCyan
    TextureNamePlanetOutlineGreen                 Textures/PlanetOutlineGreen
    TextureNamePlanetOutlineWhite                 Textures/PlanetOutlineWhite
    TextureNamePlanetOutlineOrange                Textures/PlanetOutlineOrange
    TextureNamePlanetOutlineBlue                  Textures/PlanetOutlineBlue
    TextureNamePlanetOutlineRed                   Textures/PlanetOutlineRed
    TextureNameStarbaseOutlineOrange              Textures/StarbaseOutlineOrange
    TextureNameStarbaseOutlineRed                 Textures/StarbaseOutlineRed
    TextureNameEffectGlowSet                      Textures/EffectGlowSet
    TextureNameEffectGlowUnique                   Textures/EffectGlowUnique
    TextureNameEffectGlowArtifact                 Textures/EffectGlowArtifact
    TextureNameEffectGlowLegendary                Textures/EffectGlowLegendary

    // The item slots' drop highlights, outline and status overlays.
    TextureNameEquipmentSlotHighlight             Textures/UI/ItemSlotHighlight
    TextureNameEquipmentSlotHighlightBad          Textures/UI/ItemSlotHighlightBad
    TextureNameItemOutline                        Textures/UI/ItemOutline
    TextureNameUnidentifiedItem                   Textures/UI/ItemUnidentified
    TextureNameAlmostBrokenItem                   Textures/UI/ItemAlmostBroken
    TextureNameBrokenItem                         Textures/UI/ItemBroken
    TextureNameUnhappyCrew                        Textures/UI/ItemCrewUnhappy
    TextureNameCrewLeft                           Textures/UI/ItemCrewLeft
    TextureNameBoarding                           Textures/UI/ItemBoarding
    TextureNameSocket                             Textures/UI/ItemSocket
    TextureNameHeavySlot                          Textures/UI/ItemSlotHeavy
    TextureNameMediumSlot                         Textures/UI/ItemSlotMedium
    TextureNameLightSlot                          Textures/UI/ItemSlotLight
    TextureNameLoadingScreen                      Textures/LoadingScreen

    // Music: the theme's file (none shipped yet) and the seconds one piece
    // takes to fade into the next.
    ThemeMusicName                               ""
    MusicFadeTime                                2
    // Files kept loaded for the whole run; the key repeats, one file each.
    precache                                     ""

    // Floating damage and relation numbers.
    DamageEventSpeed                             2
    DamageEventMaxTime                           1.5
    RelationEventMaxTime                         3
    DamageEventFadeTime                          0.5
    EnemySpecificCombatEvents                    1

    // Icons over heads, use hints and timer bars.
    OverHeadIconSize                             1
    OverHeadIconAlpha                            0.8
    UseHintFadeInSpeed                           4
    UseHintFadeOutSpeed                          2
    UseHintSize                                  0.5
    UseHintOffset                                "0 1"
    UseHintOffset                                "0 1.5"
    MinTimerBarTime                              0.5

    // Screen shakes.
    SpecialHitScreenShakeStrength                0.3
    SpecialHitScreenShakeTime                    0.3
    SpecialHitDamagePercent                      0.25
    EarthquakeScreenShakeStrength                1
    EarthquakeScreenShakeTime                    2
    ScreenShakeEarthquakeMax                     2
    EarthquakeScreenShakeStrengthDistMult        0.02
    EarthquakeScreenShakeTimeDistMult            0.02
    ScreenShakeControllerLeftMult                1
    ScreenShakeControllerRightMult               1

    // The light every player carries.
    PlayerBaseLightIntensity                     1
    PlayerLightColor                             "1 0.95 0.85"
    Use3dLighting                                1

    // Selecting, targeting and mouse buttons. A target stays selected as
    // far as the server still sends it (the corner of the send box below):
    // anything the player can see and click can be flown to.
    MaxSelectedEntityDistance                    150
    MinSelectionSize                             1
    AutoTarget                                   1
    AutoAttack                                   1
    RightClickSelectsOnly                        0
    RightClickSelects                            1
    RightClickUsesSkill                          1
    RightClickSkillSlotIndex                     1
    // The left button drags items; the right one uses them.
    EitherButtonToUseItem                        0

    // What the interface shows.
    ShowItemRarities                             1
    ShowLineOfSight                              0
    ShowSelectedEntityIcon                       1
    ShowInGameDescriptions                       1
    ShowSkillDetails                             1
    ShowStatusEffectDetails                      1
    ShowItemDetails                              1
    UseDpsForSkills                              1
    DisplayHistory                               1
    DisplayEgoText                               1
    ShowCovenantLocations                        1
    ShowQuestLevelIndex                          1
    ShowTrapPerceptionInfo                       1
    ShowTrapDisarmInfo                           1
    ShowUniqueItemBaseName                       1
    LowHealthSoundWarningLevel                   25

    // Map greys, 0 (black) to 255 (white): unexplored ground, and what
    // lies outside a level.
    UnexploredMapColor                           40
    OutOfLevelMapColor                           72

    // Camera turning on the client.
    ClientTurnSpeed                              180
    ClientTurnSpeedThreshold                     45
    ClientFastTurnSpeed                          540

    // Drawing and network send distances.
    DrawDistance                                 "120 90"
    OnScreenDistance                             80
    EntitySendDistX                              120
    EntitySendDistY                              90
    SendOnlyChatMessages                         0

    // ---- The server world's own settings ----
    // Covenant home points as fractions of the galaxy's width (of a
    // level's size when the world has no "GalaxyWidth").
    CovenantPosition                             "0.6 0"
    CovenantPosition                             "-0.6 0"
    CovenantPosition                             "0 0.6"
    CovenantPosition                             "0 -0.6"
    CovenantPosition                             "0.42 0.42"
    CovenantPosition                             "-0.42 -0.42"
    CovenantPosition                             "0.42 -0.42"
    CovenantPosition                             "-0.42 0.42"
    // Where a covenant's pedestal objects stand around its home, unscaled.
    PedestalOffset                               "-6 0"
    PedestalOffset                               "6 0"
    PedestalOffset                               "0 6"
    PedestalOffset                               "0 -6"
    MaxRaidGroupSize                             8
    MaxAdventureGroupSize                        4
    PotentialRecruitArriveTime                   600
    PotentialRecruitArriveChance                 0.25
    XpDebtPerDeath                               0.1
    SoulStoneXpReduction                         0.5

    // Quests a new world starts with, and their pace afterwards. The
    // initial counts step up with the world's lowest monster level.
    MinInitialQuests                             2
    MinInitialQuests                             3
    MinInitialQuests                             4
    MaxInitialQuests                             3
    MaxInitialQuests                             4
    MaxInitialQuests                             6
    InitialQuestsMaxLevel                        5
    InitialQuestsMaxLevel                        15
    InitialQuestsMaxLevel                        100
    InitialQuestsPerCovenant                     0
    CreateQuestTries                             20
    // "BeginningQuest" names the first quest type of a joining player's
    // chain. None is set: the tutor's first work is a hunt and a chart of
    // the common types, started by the world entry's own "BeginningQuest".
    QuestThreshold                               2
    QuestThreshold                               5
    QuestThreshold                               10
    QuestChance                                  0.9
    QuestChance                                  0.5
    QuestChance                                  0.2
    InitialQuestsMinLevelOffset                  -1
    InitialQuestsMaxLevelOffset                  2
    EventChance                                  0.3
    NewQuestMinTime                              240
    NewQuestMaxTime                              480
    LeadershipQuestThreshold                     1
    LeadershipQuestThreshold                     3
    LeadershipQuestChance                        0.6
    LeadershipQuestChance                        0.25
    NewLeadershipQuestMinTime                    600
    NewLeadershipQuestMaxTime                    1200
    NewEventMinTime                              300
    NewEventMaxTime                              900
    DeleteOldQuestsThreshold                     12
    DeleteOldQuestsLevelDiff                     8
    EasyQuestLevelDiff                           3
    HardQuestLevelDiff                           3
    MinLevelForHardQuests                        5
    DeleteOldQuestsTime                          120

    // Town NPC slots: slot i holds the NPC of role i. The station town has
    // no house blocks, so the three who give and take missions and the
    // traders stand in the open at their places.
    NpcType                                      Warmaster
    NpcChance                                    1
    NpcNeedsHouse                                0
    NpcType                                      Apothecary
    NpcChance                                    1
    NpcNeedsHouse                                0
    NpcType                                      Steward
    NpcChance                                    1
    NpcNeedsHouse                                0
    NpcType                                      Tutor
    NpcChance                                    1
    NpcNeedsHouse                                0
    NpcType                                      VendorBasic
    NpcChance                                    1
    NpcNeedsHouse                                0
    NpcType                                      VendorWeapon
    NpcChance                                    0.8
    NpcNeedsHouse                                0
    NpcType                                      VendorArmor
    NpcChance                                    0.8
    NpcNeedsHouse                                0
    NpcType                                      VendorGuard
    NpcChance                                    0.5
    NpcNeedsHouse                                0
    NpcType                                      VendorWandering
    NpcChance                                    0.3
    NpcNeedsHouse                                0
    NpcType                                      Avatar
    NpcChance                                    1
    NpcNeedsHouse                                0

    // The spawn sweep around a position.
    SpawnSteps                                   3
    SpawnStepDistance                            16

    // Durations in seconds by the levels of character and thing.
    MinIdentifyTime                              0.5
    BaseIdentifyTime                             2
    IdentifyTimeIncreasePerLevel                 0.25
    IdentifyTimeDecreasePerLevel                 0.1
    MinChestOpenTime                             0.5
    BaseChestOpenTime                            1.5
    ChestOpenTimeIncreasePerLevel                0.2
    ChestOpenTimeDecreasePerLevel                0.1
    MinPlanetScanTime                            1
    BasePlanetScanTime                           4
    PlanetScanTimeIncreasePerLevel               0.5
    PlanetScanTimeDecreasePerLevel               0.2

    DynamicChatChance                            0.2
    RelationshipChatChance                       0.1
    PurgeEntitiesTime                            30
    // The share of the 4000-slot entity table in use from which the timed
    // purge runs (0 to 1).
    PurgeEntitiesThreshold                       0.75
    // "ItemEffectItemSlot", "ItemEffectModifier", "ItemEffectStatusEffect"
    // and "ItemEffectBatch" stay empty until item effects are defined.

    // The movies shown at start-up after the branding splashes, in order.
    IntroMovie                                   Movies/Intro.ogv
}

// The help topics the game offers the player as hint buttons, in order: a
// topic's number is its place in this list, and the character file keeps one
// read flag per topic in that order, so new topics go at the end.
// NextHelpTopic<Topic> names the topic offered once <Topic> has been read.
// Each topic's texts are HelpTitle<Topic> and HelpText<Topic>.
HelpTopics
{
    StartHelpTopic               Welcome

    HelpTopic                    Welcome
    HelpTopic                    ObjectInteraction
    HelpTopic                    Relations
    HelpTopic                    LowRelation
    HelpTopic                    Alt
    HelpTopic                    Money
    HelpTopic                    ItemRarity
    HelpTopic                    Bags
    HelpTopic                    SlotTypes
    HelpTopic                    CaveIns
    HelpTopic                    Acid
    HelpTopic                    SecretDoors
    HelpTopic                    Locks
    HelpTopic                    JumpGate
    HelpTopic                    Damage
    HelpTopic                    Stash
    HelpTopic                    SharedStash
    HelpTopic                    Bookshelf
    HelpTopic                    CovenantGate
    HelpTopic                    HouseLayout
    HelpTopic                    Lifestone
    HelpTopic                    Vendors
    HelpTopic                    Gambler
    HelpTopic                    GuardVendor
    HelpTopic                    QuestGivers
    HelpTopic                    LevelUp
    HelpTopic                    Reputation
    HelpTopic                    DynamicWorld
    HelpTopic                    TutorialFinishedHints
    HelpTopic                    Recruit
    HelpTopic                    YourRecruits
    HelpTopic                    WonGame
    HelpTopic                    Multiplayer
    // Warnings raised while flying.
    HelpTopic                    LowHealth
    HelpTopic                    LowMana
    HelpTopic                    Overloaded
    HelpTopic                    LowSpeed
    HelpTopic                    PartyMemberLowHealth
    HelpTopic                    Death
    HelpTopic                    Durability
    HelpTopic                    WaysBackToTown
    // One per playable class, named by the class's title.
    HelpTopic                    ClassFighterPilotName
    HelpTopic                    ClassEngineerName
    HelpTopic                    ClassEnvoyName

    NextHelpTopicWelcome         ObjectInteraction
    NextHelpTopicRelations       LowRelation
    NextHelpTopicAlt             ItemRarity
    NextHelpTopicSecretDoors     Locks
    NextHelpTopicDamage          LowHealth
    NextHelpTopicStash           SharedStash
    NextHelpTopicVendors         QuestGivers
    NextHelpTopicRecruit         YourRecruits
    NextHelpTopicLevelUp         Reputation

    // Quick tips: a random one shows on every loading screen, the next one
    // in turn when a game starts. Each is a key of the texts.
    QuickTip                     "$$QuickTipAlt$$"
    QuickTip                     "$$QuickTipRepair$$"
    QuickTip                     "$$QuickTipHelpTopics$$"
    QuickTip                     "$$QuickTipRelations$$"
    QuickTip                     "$$QuickTipWaypoints$$"
}

// The client's lighting: how far lights reach, how models are lit from the
// six sides of their sphere, and how a star's light is spread out.
LightingSystem
{
    Type                        Info

    // A light is at full colour within its radius x falloffMinMultiplier
    // and, with linearFalloff, fades to nothing at falloffMaxMultiplier
    // times that (without it, it dims with the distance and never ends).
    linearFalloff               1
    falloffMinMultiplier        12
    falloffMaxMultiplier        3

    // Models: each side takes Direct x how squarely it faces a light, and
    // every side Ambient of each light that reaches it. Without 3D lighting
    // the top is Top x the four sides' sum and the bottom Bottom x the top.
    TopSphereColorMult          0.3
    BottomSphereColorMult       0.5
    AmbientSphereColorMult      0.35
    DirectSphereColorMult       0.8

    // A star is three lights: 1 - 2 x Mult of its colour at its place and
    // Mult each at +/- Distance on every axis, so its light falls off softly.
    StarLightSmoothingDistance  40
    StarLightSmoothingMult      0.25
}

// Voiced lines: a talking character's text names its key here, whose value
// is the voice file to play. No voices are shipped yet.
DialogSoundSystem
{
    Type                        Info
}

// The shipped adventure's introduction: the story screen shows TextFile and
// speaks VoiceFile (none recorded yet).
WorldIntroduction
{
    Type                        Info
    TextFile                    Text/WorldIntroduction.txt
    VoiceFile                   ""
}

// Music the server may choose for a player: each names its piece, and how
// a fight with an opponent that names it raises its intensity. Amounts are
// multiplied by IntensityMult; the volume rises from MinVolumeIntensity to
// MaxVolumeIntensity, and another track must be IntensityDiffToChange more
// intense to take over.
MusicCalm
{
    Type                        Music
    Music                       Music/Calm.ogg
    IntensityMult               1
    MissedIntensity             1
    PainIntensity               1
    MissIntensity               1
    HitIntensity                1
    KillIntensity               2
    KilledIntensity             0
    EnemySkillUseIntensity      1
    IntensityDecreasePerSecond  0.5
    IntensityDiffToChange       4
    MaxIntensity                10
    MinVolumeIntensity          1
    MaxVolumeIntensity          6
}

MusicBattle
{
    Type                        Music
    Music                       Music/Battle.ogg
    IntensityMult               1
    MissedIntensity             2
    PainIntensity               4
    MissIntensity               1
    HitIntensity                3
    KillIntensity               6
    KilledIntensity             0
    EnemySkillUseIntensity      3
    IntensityDecreasePerSecond  1
    IntensityDiffToChange       5
    MaxIntensity                30
    MinVolumeIntensity          2
    MaxVolumeIntensity          15
}

// The interface's settings, laid out for the 640 x 480 interface space
// (origin top left, y down).
UISystem
{
    Type                            Info

    // On-screen messages: the centred line, relation changes, the event
    // lines (and their shift while the full use slots show).
    CenterTextPosition              "320 200"
    RelationChangeTextPosition      "320 160"
    EventsTextPosition              "10 380"
    FullUseSlotsOffset              "0 -40"
    EventTextOnTopOfUI              0
    SpaceBetweenTextLines           2

    // The row of blinking help-topic buttons, centred on the base position.
    HelpTopicBasePosition           "320 400"
    HelpTopicButtonOffset           36
    HelpTopicButtonSize             32

    // The mini map's round mask in the top right corner.
    MiniMapMaskCenter               "570 70"
    MiniMapMaskSize                 "128 128"

    // Relations that colour a covenant as friend or enemy.
    MinRelationForColoringFriends   25
    MaxRelationForColoringFriends   100
    MinRelationForColoringEnemies   -100
    MaxRelationForColoringEnemies   -25

    // The world map's key (legend) in its lower left.
    WorldMapKeyPosition             "20 300"
    WorldMapKeyLineSpace            14
    WorldMapKeyMarkerSize           8
    WorldMapKeyTextOffset           12
    WorldMapKeyFontName             SmallDefault

    // The pictures of every scroll bar.
    ScrollbarUp                     Textures/UI/ScrollbarUp.tga
    ScrollbarDown                   Textures/UI/ScrollbarDown.tga
    ScrollbarLeft                   Textures/UI/ScrollbarLeft.tga
    ScrollbarRight                  Textures/UI/ScrollbarRight.tga
    ScrollbarBackground             Textures/UI/ScrollbarBackground.tga
    ScrollbarBar                    Textures/UI/ScrollbarBar.tga
    ScrollbarBackgroundHoriz        Textures/UI/ScrollbarBackgroundHoriz.tga
    ScrollbarBarHoriz               Textures/UI/ScrollbarBarHoriz.tga

    // Widget colours: the text under the mouse, and selected buttons.
    DefaultHoverColor               Yellow
    DefaultSelectedColor            "1 0.85 0.4"

    // The busy cursor stays for at least this many frames.
    MinBusyFrames                   2

    // A held mouse button repeats its click after the first time, then at
    // the other, in seconds.
    MouseFirstRepeatTime            0.25
    MouseOtherRepeatTime            0.05

    // The menus shown when a game starts, and the lines a new game runs
    // once it is in: the first quick tip.
    GameMenu                        Help
    GameMenu                        GameBar
    GameMenu                        HUD
    GameMenu                        ShipStatus
    GameMenu                        TargetFrame
    GameMenu                        ChatLine
    StartGameCommand                nextQuickTip

    // The relations screen: its circle, its pictures and its lines.
    RelationsCenter                 "320 232"
    RelationsRadius                 140
    RelationPicturePos              "20 20"
    RelationPortraitPos             "20 80"
    RelationNamePos                 "20 150"
    TreatyLineWidth                 3
    RelationLineWidth               2
    TradeRouteLineWidth             2
    PowerCompareLineWidth           4
    RelationLineSpacing             4
    ShowRankWidget                  1

    // Bag menus stack up from the lower edge beside the hold (the start is the
    // first column's left edge), column by column leftwards.
    SideStackStart                  "186 476"
    SideStackSpace                  "4 4"

    // Item slots outline their rarity and their slot.
    ShowItemRarityOutlines          1
    ShowItemSlotOutlines            1

    // The loading screen's picture (128 units square, so it fills the
    // screen), the target mark, the health bars over entities.
    LoadingScreenScale              5
    SelectedTargetTextureSize       48
    HealthBarWidth                  40
    HealthBarHeight                 4
    HealthBarSpacing                1

    // The waypoints' colours: one level holds one waypoint per colour.
    WayPointColor                   Red
    WayPointColor                   Green
    WayPointColor                   Cyan
    WayPointColor                   Yellow
    WayPointColor                   Orange
}

// Achievements: each entry's conditions test the all-time records of past
// pilots or, with UseUser, the current user profile. UnlockName is the
// title's text key; UnlockDesc takes the goal, the value now and the pilot
// who holds it.
UnlockVeteranPilot
{
    Type                        Unlock
    UnlockName                  AchievementVeteranPilot
    UnlockDesc                  AchievementVeteranPilotDesc
    StatName                    Level
    StatNormal                  1
    StatCompareFunction         ">="
    StatValue                   10
}

UnlockHundredKills
{
    Type                        Unlock
    UnlockName                  AchievementHundredKills
    UnlockDesc                  AchievementHundredKillsDesc
    StatName                    Kills
    StatTotal                   1
    StatCompareFunction         ">"
    StatValue                   99
}

UnlockFirstVictory
{
    Type                        Unlock
    UnlockName                  AchievementFirstVictory
    UnlockDesc                  AchievementFirstVictoryDesc
    StatName                    GamesWon
    StatTotal                   1
    StatCompareFunction         "="
    StatValue                   1
}

UnlockCreditHoarder
{
    Type                        Unlock
    UnlockName                  AchievementCreditHoarder
    UnlockDesc                  AchievementCreditHoarderDesc
    StatName                    Money
    StatNormal                  1
    StatCompareFunction         ">="
    StatValue                   1000000
}

UnlockProspector
{
    Type                        Unlock
    UnlockName                  AchievementProspector
    UnlockDesc                  AchievementProspectorDesc
    StatName                    GoldFound
    StatTotal                   1
    StatCompareFunction         ">="
    StatValue                   5000000
}

UnlockGunnery
{
    Type                        Unlock
    UnlockName                  AchievementGunnery
    UnlockDesc                  AchievementGunneryDesc
    StatName                    Dps
    StatOther                   1
    StatCompareFunction         ">"
    StatValue                   5000
}

UnlockFlawless
{
    Type                        Unlock
    UnlockName                  AchievementFlawless
    UnlockDesc                  AchievementFlawlessDesc
    StatName                    Deaths
    StatCompareFunction         "<"
    StatValue                   1
    RequiresUnlock              AchievementVeteranPilot
}

UnlockIronHull
{
    Type                        Unlock
    UnlockName                  AchievementIronHull
    UnlockDesc                  AchievementIronHullDesc
    StatName                    DestroyedByMonsters
    StatCompareFunction         "<="
    StatValue                   0
    AtLeastOneUnlock            AchievementHundredKills
    AtLeastOneUnlock            AchievementFirstVictory
}

UnlockTrainedPilot
{
    Type                        Unlock
    UnlockName                  AchievementTrainedPilot
    UnlockDesc                  AchievementTrainedPilotDesc
    CheckFlag                   0
    CheckClass                  ClassFighterPilot
}

UnlockMothHunter
{
    Type                        Unlock
    UnlockName                  AchievementMothHunter
    UnlockDesc                  AchievementMothHunterDesc
    PlayerUnlockName            ArchetypeVoidMoth
}

UnlockSilverCaptain
{
    Type                        Unlock
    UnlockName                  AchievementSilverCaptain
    UnlockDesc                  AchievementSilverCaptainDesc
    UseUser                     1
    AdventuresWon               1
    AtLeastSilverTrophies       1
}

UnlockGoldCommander
{
    Type                        Unlock
    UnlockName                  AchievementGoldCommander
    UnlockDesc                  AchievementGoldCommanderDesc
    UseUser                     1
    WonAllAdventures            1
    AllGoldTrophies             1
    TotalScore                  100000
}

UnlockAllHands
{
    Type                        Unlock
    UnlockName                  AchievementAllHands
    UnlockDesc                  AchievementAllHandsDesc
    UseUser                     1
    WonAdventureWithAllChars    1
    WonWithAllChars             1
}

// Given for winning the shipped world (its UnlockOnWin).
AwardWorldWon
{
    Type                        Unlock
    UnlockName                  AwardWorldWon
    UnlockDesc                  AwardWorldWonDesc
    UseUser                     1
    AdventuresWon               1
}
