/*
 * Translates between enumeration values and the names used in data. In each name array the
 * position is the value, so its order has to match the enumeration. Some arrays fill EnumNames
 * tables that are built before main; the others are searched directly through lookupEnumName and
 * enumNameText. Quest types are the exception: their table is filled by fillGameEnumNames and can
 * grow by names registered through addQuestTypeName, before or after that call.
 */
#include "rules/GameEnums.h"
#include "rules/StatOtherIndexNames.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"

// The quest type table grows by the kinds added beyond the built-in ones.
EnumNames<QuestType> gQuestTypeNames;

namespace {

// N is deduced from the array, so the table always gets as many places as there are names.
// Inserting a name in the middle shifts the value of each one after it.
template <class T, size_t N>
void fillTable(EnumNames<T>& table, const char* typeName, const char* const (&names)[N], int defaultValue)
{
    // setup must run before the loop, because it tells the table how many values it has to hold.
    table.setup(typeName, static_cast<int>(N), static_cast<T>(defaultValue));
    for (size_t i = 0; i < N; ++i)
        table.set(static_cast<T>(i), names[i]);
}

// Returning the finished table by value lets the tables further down be const and still be filled
// in a single initialiser.
template <class T, size_t N>
EnumNames<T> makeTable(const char* typeName, const char* const (&names)[N], int defaultValue)
{
    EnumNames<T> table;
    fillTable(table, typeName, names, defaultValue);
    return table;
}

const char* const itemTimerNames[] = {
    "None", "HealthPotion", "ManaPotion", "Food", "Drink", "ShieldBoost", "ThrustBoost", "Beacon",
};
// Holds the 84 built-in kinds, values 0 to 83. Values from QuestTypeCount upward belong to kinds
// registered with addQuestTypeName, so a new built-in name moves the start of that range and needs
// its enumerator as well.
const char* const questTypeNames[] = {
    "None",
    "Boss",
    "KillMonsters",
    "UniqueMonsterSpotted",
    "IncomingObject",
    "Assassin",
    "MonsterQuestItem",
    "LevelQuestItem",
    "Traps",
    "Recruit",
    "KillMonsterGroup",
    "RescueNpc",
    "ClearLevel",
    "ScoutLocation",
    "Delivery",
    "Sabotage",
    "Propaganda",
    "CovenantStatChange",
    "CovenantRelationChange",
    "PlanetStatChange",
    "PopulationChange",
    "TechnologyBreakthrough",
    "InfluenceGain",
    "InfluenceLoss",
    "TechStolenSold",
    "Uprising",
    "Renegade",
    "RenegadeAttack",
    "GhostRevenge",
    "Revenge",
    "War",
    "Truce",
    "Escort",
    "TreasureMap",
    "MonsterQuest",
    "PoisonedSupply",
    "DeadlyPoison",
    "Petrify",
    "Plague",
    "NewNpc",
    "TownAttack",
    "GuardBreaksFree",
    "Thief",
    "Kidnapping",
    "Siege",
    "WanderingVendor",
    "MonsterScout",
    "MonsterHunter",
    "WarAgainstBarbarians",
    "Meeting",
    "TutorialGetQuest",
    "Trigger",
    "Ambush",
    "Shell",
    "UseSkill",
    "Illness",
    "SpawnSomething",
    "Debt",
    "Evidence",
    "Infestation",
    "LocateAnyRace",
    "LocateAnySystem",
    "NeededItem",
    "PlanetEnhancementChange",
    "PlanetTypeChange",
    "PlanetKnowledge",
    "TechnologyKnowledge",
    "Colonize",
    "KillCovenantMember",
    "DestroyPlanet",
    "GuardPlanet",
    "Reinforcements",
    "Defection",
    "GangUpOnLeader",
    "DestroyCovenant",
    "ProtectCovenant",
    "AllyCovenant",
    "StartWar",
    "StartAlliance",
    "StopWar",
    "PreventWinType",
    "MostPowerfulCovenant",
    "NotMostPowerfulCovenant",
    "ActivateAllGates",
};
// Unknown is 0 and None is 1, so a zero treaty is not the same as no treaty; Peace follows at 2.
// Covenant definitions use these values as list positions, which makes a reordering here change
// the meaning of their data.
const char* const covenantTreatyNames[] = {
    "Unknown",
    "None",
    "Peace",
    "War",
    "Raid",
    "Ceasefire",
    "NonAggressionPact",
    "MutualProtectionPact",
    "Alliance",
    "GiveBribe",
    "DemandBribe",
    "BreakTreaty",
    "BreakTradeRoute",
};
// These values also index the trade route lists of a covenant definition, from None at 0 to Huge
// at 5.
const char* const tradeRouteNames[] = {
    "None", "Tiny", "Small", "Medium", "Large", "Huge",
};
// The order is repeated by responseColors in DiplomacyTexts.cpp, so the two must change together.
// The names are also part of the diplomacy text keys: renaming one here makes the lines stored
// under the old key unreachable.
const char* const covenantResponseNames[] = {
    "None",
    "OfferBlank",
    "OfferGood",
    "OfferClose",
    "OfferBad",
    "Trade",
    "Gift",
    "Demand",
    "TradeAccepted",
    "TradeRejected",
    "DemandAccepted",
    "DemandRejected",
    "TradeAcceptedConfirmation",
    "TradeRejectedConfirmation",
    "DemandAcceptedConfirmation",
    "DemandRejectedConfirmation",
    "OfferExpired",
    "NoTradePossible",
    "CantAfford",
    "DontWant",
    "GiftAccepted",
};
// There is no None entry: value 0, which is also the default given to the table, is the real type
// DeadlyHit.
const char* const attackSoundTypeNames[] = {
    "DeadlyHit",    "CriticalHit",   "CrushingBlow", "DeepWounds",      "NormalHit",
    "Block",        "Parry",         "NormalMiss",   "HitShields",      "HitArmor",
    "HitComponent", "HitShieldsBig", "HitArmorBig",  "HitComponentBig",
};
// CovenantTrait puts "CovMult" before each of these names to form its entry keys, so a renamed
// multiplier is no longer found in existing trait data and stays at 1.
const char* const covenantMultiplierTypeNames[] = {
    "None",
    "Influence",
    "Taxes",
    "Adventure",
    "LifeStone",
    "DiplomacyNegative",
    "DiplomacyPositive",
    "Recruiting",
    "StartWar",
    "StartRaid",
    "Honor",
    "Gifts",
    "Demands",
    "Trading",
    "StartingMoney",
    "MoneyProduced",
    "MineralsProduced",
    "FoodProduced",
    "TechnologyProduced",
    "NumScouts",
    "InitialPlanetGuardPowerDesired",
    "ScoutGuardPowerDesired",
    "ColonyShipGuardPowerDesired",
    "PlanetGuardPowerDesired",
    "FoodNeeded",
    "PopulationGrowth",
    "MaxPopulation",
    "SpyTryChance",
    "SpySuccessChance",
    "SpyResistance",
    "InitialPopulation",
    "ColonyShipCost",
};
const char* const fontTypeNames[] = {
    "None", "Default", "SmallDefault",      "LargeDefault",      "VeryLargeDefault",  "CriticalHit",
    "XP",   "Item",    "VeryLargeDefault2", "VeryLargeDefault3", "VeryLargeDefault4",
};
const char* const objectTypeNames[] = {
    "Normal", "Door", "Torch",   "Secret",          "Item", "Monster", "Chest",
    "Trap",   "Gate", "Trigger", "SimpleAnimating",
};
const char* const npcTypeNames[] = {
    "None",    "Warmaster",   "Apothecary",      "Steward",     "Recruit",
    "OneShot", "VendorBasic", "VendorWeapon",    "VendorArmor", "VendorGuard",
    "Gambler", "Tutor",       "VendorWandering", "Normal",      "Avatar",
};
const char* const simpleDirectionNames[] = {
    "North", "NorthEast", "East", "SouthEast", "South", "SouthWest", "West", "NorthWest",
};
const char* const solidTypeNames[] = {
    "Normal", "Gate", "Transparent", "Liquid", "Web", "Pet",
};
const char* const covenantPowerNames[] = {
    "House", "Influence", "People", "Items", "Lifestone",
};
const char* const rumorPlanningNames[] = {
    "Quick",
    "Planned",
    "WellCrafted",
};
const char* const rumorFailureTypeNames[] = {
    "Partial", "NotCaught", "Complete", "UnknownBackfire", "CompleteBackfire",
};
// The names are the operators themselves as they are written in data, with values 0 for ">" to 4
// for "<=".
const char* const compareFunctionNames[] = {
    ">", ">=", "=", "<", "<=",
};
const char* const moraleSourceTypeNames[] = {
    "None",
    "Faction",
    "Hazard",
};
const char* const lightTypeNames[] = {
    "Normal", "Sun", "Player", "Negative", "Star", "Planet",
};
const char* const gateTypeNames[] = {
    "World",    "Player",     "Dungeon",         "Dungeon2",      "Secret",
    "Town",     "SimpleDown", "TeleporterStart", "TeleporterEnd", "TeleporterLevelOffset",
    "JumpGate",
};
const char* const worldShapeNames[] = {
    "Disc",      "Clusters", "Spiral2", "Spiral4", "Spiral8", "Elliptical", "Irregular", "Ring",
    "Hourglass", "Sinusoid", "Cross",   "Line",    "Eight",   "Cartwheel",  "Random",
};
const char* const leadershipInvolvementNames[] = {
    "Minimal", "Light", "Medium", "Heavy", "Random",
};

} // namespace

namespace {

// Quest types added by their own kind rows, by value.
std::vector<std::pair<int, String>>& addedQuestTypeNames()
{
    // A local static is constructed on first use, so addQuestTypeName can be called from the
    // initialiser of a global in another source file, whatever order the files are initialised in.
    static std::vector<std::pair<int, String>> names;
    return names;
}

// Can run repeatedly: it goes through the whole list each time and writes the same names to the
// same places. If a type was added twice, the later name is applied last and stays.
void applyAddedQuestTypeNames()
{
    for (const auto& [type, name] : addedQuestTypeNames()) {
        // A type beyond the end first enlarges the table to type + 1 places. With 84 places and
        // type 86 the count becomes 87, and type 85 has a place but no name set by this step.
        if (type >= gQuestTypeNames.getCount())
            gQuestTypeNames.setup("QuestType", type + 1, QuestTypeNone);
        gQuestTypeNames.set(static_cast<QuestType>(type), name);
    }
}

} // namespace

void addQuestTypeName(QuestType type, const String& name)
{
    // Values below QuestTypeCount belong to the built-in kinds, so a call can't rename one of
    // them. An empty name is ignored too.
    if (type < QuestTypeCount || name.empty())
        return;
    // The name is kept in the list even if the table is updated at once, because a later
    // fillGameEnumNames sets the table up anew and needs it again.
    addedQuestTypeNames().emplace_back(static_cast<int>(type), name);
    // A count of 0 means that the table has not been filled yet; the name then waits in the list
    // until fillGameEnumNames applies it. Otherwise it is usable as soon as this call returns.
    if (gQuestTypeNames.getCount() > 0)
        applyAddedQuestTypeNames();
}

// ---- Tables complete before main ----
const EnumNames<ItemTimer> gItemTimerNames = makeTable<ItemTimer>("ItemTimer", itemTimerNames, 0);
const EnumNames<CovenantTreaty> gCovenantTreatyNames =
    makeTable<CovenantTreaty>("CovenantTreaty", covenantTreatyNames, 0);
const EnumNames<TradeRoute> gTradeRouteNames = makeTable<TradeRoute>("TradeRoute", tradeRouteNames, 0);
const EnumNames<CovenantResponse> gCovenantResponseNames =
    makeTable<CovenantResponse>("CovenantResponse", covenantResponseNames, 0);
const EnumNames<AttackSoundType> gAttackSoundTypeNames =
    makeTable<AttackSoundType>("AttackSoundType", attackSoundTypeNames, 0);
const EnumNames<CovenantMultiplierType> gCovenantMultiplierTypeNames =
    makeTable<CovenantMultiplierType>("CovenantMultiplier", covenantMultiplierTypeNames, 0);
const EnumNames<FontType> gFontTypeNames = makeTable<FontType>("FontType", fontTypeNames, 0);
const EnumNames<ObjectType> gObjectTypeNames = makeTable<ObjectType>("ObjectType", objectTypeNames, 0);
const EnumNames<NpcType> gNpcTypeNames = makeTable<NpcType>("NpcType", npcTypeNames, 0);
const EnumNames<SimpleDirection> gSimpleDirectionNames =
    makeTable<SimpleDirection>("Direction", simpleDirectionNames, 0);
const EnumNames<SolidType> gSolidTypeNames = makeTable<SolidType>("SolidType", solidTypeNames, 0);
const EnumNames<CovenantPower> gCovenantPowerNames =
    makeTable<CovenantPower>("CovenantPower", covenantPowerNames, 0);
const EnumNames<RumorPlanning> gRumorPlanningNames =
    makeTable<RumorPlanning>("RumorPlanning", rumorPlanningNames, 0);
const EnumNames<RumorFailureType> gRumorFailureTypeNames =
    makeTable<RumorFailureType>("RumorFailureType", rumorFailureTypeNames, 0);
// The default is 5, one past the last operator, because 0 is the valid operator ">" and could not
// be told apart from a failed lookup.
const EnumNames<CompareFunction> gCompareFunctionNames =
    makeTable<CompareFunction>("CompareFunction", compareFunctionNames, 5);
const EnumNames<MoraleSourceType> gMoraleSourceTypeNames =
    makeTable<MoraleSourceType>("MoraleSourceType", moraleSourceTypeNames, 0);
const EnumNames<LightType> gLightTypeNames = makeTable<LightType>("LightType", lightTypeNames, 0);
const EnumNames<GateType> gGateTypeNames = makeTable<GateType>("GateType", gateTypeNames, 0);
const EnumNames<WorldShape> gWorldShapeNames = makeTable<WorldShape>("WorldShape", worldShapeNames, 0);
const EnumNames<LeadershipInvolvement> gLeadershipInvolvementNames =
    makeTable<LeadershipInvolvement>("LeadershipInvolvement", leadershipInvolvementNames, 0);

// The built-in names go first because their setup sizes the table for 84 values; applying the
// added names before it would have them undone or cut off. Until this has run, quest type names
// cannot be looked up.
void fillGameEnumNames()
{
    fillTable(gQuestTypeNames, "QuestType", questTypeNames, 0);
    applyAddedQuestTypeNames();
}

// ---- Static name tables ----
namespace {

const char* const inventoryGroupIndexNames[] = {
    "Main",      "Equipment", "Bag1",      "Bag2",      "Bag3",      "Bag4",      "Stash",     "StashBag1",
    "StashBag2", "StashBag3", "StashBag4", "StashBag5", "StashBag6", "StashBag7", "StashBag8", "Loot",
    "LootBag1",  "LootBag2",  "LootBag3",  "LootBag4",  "LootBag5",  "LootBag6",  "LootBag7",  "LootBag8",
    "House",     "Bookshelf", "Backup",    "Crafting",  "",          "",          "",          "",
    "",          "",          "",          "",          "",
};
// By slot size and place among the slots of that size (location 0 is the
// first heavy slot's place but means "no slot").
const char* const equipedLocationNames[] = {
    "None",         "Heavy1",      "Heavy2",      "Heavy3",      "Heavy4",      "Heavy5",      "Heavy6",
    "Heavy7",       "Heavy8",      "Heavy9",      "Medium1",     "Medium2",     "Medium3",     "Medium4",
    "Medium5",      "Medium6",     "Medium7",     "Medium8",     "Medium9",     "Medium10",    "Light1",
    "Light2",       "Light3",      "Light4",      "Light5",      "Light6",      "Light7",      "Light8",
    "Light9",       "Light10",     "Heavy1Extra", "Medium1Extra", "Light1Extra", "Light2Extra", "NoSlot",
};
// Numbered independently of the slot types below: Guard is 19 as an item type but 16 as a slot
// type, so a value of one list must not be looked up in the other.
const char* const itemTypeNames[] = {
    "Head",   "Neck",  "Shoulders", "Back",    "Chest",       "Wrists",        "Hands",      "Waist",
    "Legs",   "Feet",  "Ring",      "Jewelry", "HandPrimary", "HandSecondary", "HandEither", "HandBoth",
    "Ranged", "Bag",   "Tome",      "Guard",   "Relic",       "QuestStart",    "Food",       "Drink",
    "Potion", "Heavy", "Medium",    "Light",   "Technology",  "Other",
};
const char* const itemSlotTypeNames[] = {
    "Head", "Neck",    "Shoulders", "Back",        "Chest",         "Wrists", "Hands", "Waist", "Legs",
    "Feet", "Ring",    "Jewelry",   "HandPrimary", "HandSecondary", "Ranged", "Bag",   "Guard", "Relic",
    "Tome", "General", "Key",       "Powerup",     "Heavy",         "Medium", "Light", "None",
};
const char* const statusEffectTypeNames[] = {
    "Normal",
    "Combine",
    "OnlyOne",
    "OnePerInflicter",
    "OnlyOneExact",
    "OnlyOneKeepOld",
    "OnlyOneKeepOldResetTime",
    "Cancel",
    "MaxCount",
};
const char* const statusTypeNames[] = {
    "Normal",
    "Distracted",
};
const char* const simpleEventNames[] = {
    "None",
    "Move",
    "UseSkill",
    "SkillFinished",
    "PathFindingFailed",
    "PathFindingSuccess",
    "AttackSuccessful",
    "Hit",
    "DamageOverTime",
    "Attacked",
};
// Item and monster rarities agree from Normal at 0 to VeryRare at 4 and then part: 5 is Set for an
// item but Unique for a monster. Values above 4 can't be passed from one scale to the other.
const char* const itemRarityNames[] = {
    "Normal", "Common", "Uncommon", "Rare", "VeryRare", "Set", "Unique", "Artifact", "Legendary",
};
const char* const monsterRarityNames[] = {
    "Normal", "Common", "Uncommon", "Rare", "VeryRare", "Unique", "Legend", "Boss",
};
const char* const timedActionNames[] = {
    "None",         "UsingSkill",      "IdentifyingItem", "OpeningChest",
    "OpeningStash", "OpeningDeadBody", "OpeningObject",   "CreatingGate",
    "Resurrecting", "Scanning",        "EscapePodRescue", "ResearchingAnomaly",
    "MiningRock",   "Sabotage",        "Propaganda",      "Espionage",
    "Rumor",        "PlantingBomb",    "DefusingBomb",
};
const char* const itemRequirementNames[] = {
    "None",
    "Health",
    "Mana",
    "Faith",
    "ArmorCloth",
    "ArmorLeather",
    "ArmorMail",
    "ArmorPlate",
    "WeaponDagger",
    "WeaponAxe",
    "WeaponAxeTwoHanded",
    "WeaponSword",
    "WeaponSwordTwoHanded",
    "WeaponMace",
    "WeaponMaceTwoHanded",
    "WeaponStaff",
    "WeaponBow",
    "Shield",
    "Cape",
};
const char* const magicRequirementNames[] = {
    "None",
    "Weapon",
    "Armor",
    "Relic",
    "PowerRegenClass",
    "Durability",
    "Shield",
    "SpellFocus",
    "Crew",
    "RealCrew",
    "Component",
    "WeaponBeam",
    "WeaponProjectile",
    "UsesPower",
    "Shields",
    "GeneratesPowerLoad",
    "StoresPower",
};
const char* const damageTypeNames[] = {
    "Physical", "Fire", "Cold", "Poison", "Lightning", "Magic",
};
const char* const actorBehaviorNames[] = {
    "Sleep",        "Idle",         "Melee",        "ReturnHome",
    "Ranged",       "Approach",     "Retreat",      "Suicide",
    "Teleport",     "Spawner",      "RaiseDead",    "DestroyCorpse",
    "EatCorpse",    "FollowLeader", "AvoidLeader",  "TeleportToLeader",
    "TeleportRaid", "UseSkill",     "Pray",         "LifestoneRegen",
    "Adventure",    "Jump",         "UseObject",    "Activity",
    "Scout",        "Colonize",     "AttackPlanet", "Deliver",
    "Transfer",
};
const char* const speakerTypeNames[] = {
    "Dolby", "HeadPhones", "Mono", "Quad", "Stereo", "Surround", "Dts", "Prologic2", "Prologic2Interior",
};
const char* const skillTypeNames[] = {
    "Dot", "DirectDamage", "Situational", "Finish", "Heal", "Buff", "Debuff", "Stealth", "Simple",
};
const char* const characterFunStatNames[] = {
    "Kills",
    "Deaths",
    "KillsPerDeath",
    "GoldFound",
    "TimePlayedMilliSeconds",
    "TimePlayedDays",
    "MaxDamageDealt",
    "MaxDamageTaken",
    "StrongestMonsterDefeated",
    "StrongestMonsterDefeatedInfo",
    "ToughestBattleWon",
    "ToughestBattleWonInfo",
    "StrongestMonsterKilledBy",
    "StrongestMonsterKilledByInfo",
    "WeakestMonsterKilledBy",
    "WeakestMonsterKilledByInfo",
    "QuestsSolved",
    "MaxDamageDealtAtOnce",
    "MaxHealthHealed",
    "RaidsOffensiveWon",
    "RaidsOffensiveTotal",
    "RaidsDefensiveWon",
    "RaidsDefensiveTotal",
    "DestroyedByMonsters",
    "BestTrapDisarmed",
    "GemsFound",
    "TotalDamageTaken",
    "PowerupsUsed",
    "BonusScores",
    "GamesWon",
    "GamesLost",
    "GamesAbandoned",
    "GamesPartiallyWon",
    "EscapePodSuccess",
    "DoomsdayWeaponsUsed",
    "AlliesRisenToPower",
    "CovenantsDestroyed",
    "PlanetsDestroyed",
    "GamesWonDiplomatic",
    "GamesWonMilitary",
    "GamesWonEconomic",
    "GamesWonFear",
    "GamesWonLegend",
    "GamesWonQuests",
};
const char* const covenantStatNames[] = {
    "GuardCosts",
    "Free1",
    "Free2",
    "AbsoluteInfluence",
    "MaxNPCs",
    "MaxLifeStone",
    "People",
    "Items",
    "LifeStone",
    "House",
    "Money",
    "InfluenceAdventure",
    "InfluenceCompetition",
    "InfluenceWorld",
    "InfluenceTransferred",
    "Technology",
};
const char* const covenantFunStatNames[] = {
    "WorldsConquered",
    "WorldsLost",
    "WorldsAbandoned",
    "WorldsAllyWin",
};
const char* const statTypeNames[] = {
    "Normal",    "Fun",         "Covenant",    "CovenantFun", "PlayerCovenant", "GlobalNormal",
    "GlobalFun", "GlobalOther", "TotalNormal", "TotalFun",    "TotalOther",     "Other",
};
const char* const statOtherIndexNames[] = {
    "Health",           "MaxHealth",         "Power",
    "MaxPower",         "TimedEvent",        "MaxTimedEvent",
    "CovenantHealth",   "CovenantMaxHealth", "Dps",
    "EquipmentWorth",   "InventoryWorth",    "CovenantPower",
    "CovenantMaxPower", "Shields",           "MaxShields",
    "ArmorPlating",     "MaxArmorPlating",   "MaxSpeed",
};
// The first 13 states describe the entity itself, and the next 13 repeat them in the same order
// for its enemy, so a state plus 13 is its Enemy form: CriticalHit is 5 and EnemyCriticalHit is
// 18. HasEnemies at 26 has no counterpart.
const char* const entityStateNames[] = {
    "Block",
    "Parry",
    "Deflection",
    "Dodge",
    "Evade",
    "CriticalHit",
    "CrushingBlow",
    "DeepWounds",
    "Hit",
    "MinorDistraction",
    "DecentDistraction",
    "MajorDistraction",
    "Stealthed",
    "EnemyBlock",
    "EnemyParry",
    "EnemyDeflection",
    "EnemyDodge",
    "EnemyEvade",
    "EnemyCriticalHit",
    "EnemyCrushingBlow",
    "EnemyDeepWounds",
    "EnemyHit",
    "EnemyMinorDistraction",
    "EnemyDecentDistraction",
    "EnemyMajorDistraction",
    "EnemyStealthed",
    "HasEnemies",
};
const char* const dynamicCharacterStatNames[] = {
    "CriticalHit",
    "CrushingBlow",
    "StunningBlow",
    "DeepWounds",
    "ExtraDamage",
    "HealthChange",
    "TotalTime",
    "ExtraPowerGainChance",
    "PowerGainMult",
    "InCombatPowerGainMult",
    "HateChange",
    "GeneralPower",
    "CastTime",
    "CriticalHeal",
    "HealingHate",
    "SkillDamage",
    "PowerNeeded",
    "PowerRegen",
    "HealthRegen",
    "ShieldsRegen",
    "ArmorRegen",
    "MagicCriticalHit",
    "MagicCrushingBlow",
    "Attack",
    "ScoreKillMult",
    "ScoreItemMult",
    "EscapeNotice",
    "ItemHealMult",
    "ItemPowerGainMult",
    "AggressionMult",
    "FoodProduction",
    "MineralsProduction",
    "TechnologyProduction",
    "MoneyProduction",
    "PopulationGrowth",
};
const char* const hitAvoidanceTypeNames[] = {
    "Miss", "Block", "Parry", "Deflection", "Dodge", "",
};
// These positions are the levels by which a covenant definition reads its difficulty arrays, so a
// new level needs a value in each of those arrays.
const char* const covenantDifficultyLevelNames[] = {
    "Easy",
    "Average",
    "Hard",
    "VeryHard",
};
const char* const worldDifficultyLevelNames[] = {
    "Normal", "Champion", "Elite", "Legendary", "Ultimate", "Ultimate2", "Ultimate3", "Ultimate4",
};

} // namespace

// A name that isn't found counts as Main, value 0, after an error is logged. The caller gets no
// other sign of the failure.
int inventoryGroupIndexNameToNum(const String& name)
{
    return lookupEnumName(name, inventoryGroupIndexNames, InventoryGroupIndexCount, 0, "InventoryGroupIndex",
                          false);
}

// The fallback is 34, NoSlot, and not 0: location 0 is named None, but getEquipedLocationSlotType
// treats it as a heavy place.
int equipedLocationNameToNum(const String& name)
{
    return lookupEnumName(name, equipedLocationNames, EquipedLocationCount, 34, "EquipedLocation", false);
}
String equipedLocationNumToName(int value)
{
    return enumNameText(equipedLocationNames, EquipedLocationCount, value, false);
}

// Unknown names become 29, which is Other, the last of the item types.
int itemTypeNameToNum(const String& name)
{
    return lookupEnumName(name, itemTypeNames, ItemTypeCount, 29, "ItemType", false);
}
String itemTypeNumToName(int value)
{
    return enumNameText(itemTypeNames, ItemTypeCount, value, false);
}

// The fallback 25 is None, the last slot type. Value 0 would be wrong for this, since it is the
// Head slot.
int itemSlotTypeNameToNum(const String& name)
{
    return lookupEnumName(name, itemSlotTypeNames, ItemSlotTypeCount, 25, "ItemSlotType", false);
}
String itemSlotTypeNumToName(int value)
{
    return enumNameText(itemSlotTypeNames, ItemSlotTypeCount, value, false);
}

int statusEffectTypeNameToNum(const String& name)
{
    return lookupEnumName(name, statusEffectTypeNames, StatusEffectTypeCount, 0, "StatusEffectType", false);
}

int statusTypeNameToNum(const String& name)
{
    return lookupEnumName(name, statusTypeNames, StatusTypeCount, 0, "StatusType", false);
}

int simpleEventNameToNum(const String& name)
{
    return lookupEnumName(name, simpleEventNames, SimpleEventCount, 0, "SimpleEvent", false);
}

// A misspelled rarity is logged and treated as Normal, so the item stays usable.
int itemRarityNameToNum(const String& name)
{
    return lookupEnumName(name, itemRarityNames, ItemRarityCount, 0, "ItemRarity", false);
}
// With localize set, the result is what LocalizationSystem::makeKey returns for the name, not the
// name itself. Such a text can't be fed back into itemRarityNameToNum; use the plain form for
// data.
String itemRarityNumToName(int value, bool localize)
{
    return enumNameText(itemRarityNames, ItemRarityCount, value, localize);
}

int monsterRarityNameToNum(const String& name)
{
    return lookupEnumName(name, monsterRarityNames, MonsterRarityCount, 0, "MonsterRarity", false);
}
String monsterRarityNumToName(int value)
{
    return enumNameText(monsterRarityNames, MonsterRarityCount, value, false);
}

int timedActionNameToNum(const String& name)
{
    return lookupEnumName(name, timedActionNames, TimedActionCount, 0, "TimedAction", false);
}
String timedActionNumToName(int value, bool localize)
{
    return enumNameText(timedActionNames, TimedActionCount, value, localize);
}

int itemRequirementNameToNum(const String& name)
{
    return lookupEnumName(name, itemRequirementNames, ItemRequirementCount, 0, "ItemRequirement", false);
}
String itemRequirementNumToName(int value)
{
    return enumNameText(itemRequirementNames, ItemRequirementCount, value, false);
}

int magicRequirementNameToNum(const String& name)
{
    return lookupEnumName(name, magicRequirementNames, MagicRequirementCount, 0, "MagicRequirement", false);
}

// Unknown damage types fall back to Physical at 0, as the list has no None.
int damageTypeNameToNum(const String& name)
{
    return lookupEnumName(name, damageTypeNames, DamageTypeCount, 0, "DamageType", false);
}
String damageTypeNumToName(int value)
{
    return enumNameText(damageTypeNames, DamageTypeCount, value, false);
}

int actorBehaviorNameToNum(const String& name)
{
    return lookupEnumName(name, actorBehaviorNames, ActorBehaviorCount, 0, "ActorBehavior", false);
}
String actorBehaviorNumToName(int value)
{
    return enumNameText(actorBehaviorNames, ActorBehaviorCount, value, false);
}

String speakerTypeNumToName(int value)
{
    return enumNameText(speakerTypeNames, SpeakerTypeCount, value, false);
}

// The fallback is 1, DirectDamage; 0 would turn an unknown name into Dot.
int skillTypeNameToNum(const String& name)
{
    return lookupEnumName(name, skillTypeNames, SkillTypeCount, 1, "SkillType", false);
}

int characterFunStatNameToNum(const String& name)
{
    return lookupEnumName(name, characterFunStatNames, CharacterFunStatCount, 0, "CharacterFunStat", false);
}
String characterFunStatNumToName(int value, bool localize)
{
    return enumNameText(characterFunStatNames, CharacterFunStatCount, value, localize);
}

int covenantStatNameToNum(const String& name)
{
    return lookupEnumName(name, covenantStatNames, CovenantStatCount, 0, "CovenantStat", false);
}

int covenantFunStatNameToNum(const String& name)
{
    return lookupEnumName(name, covenantFunStatNames, CovenantFunStatCount, 0, "CovenantFunStat", false);
}

int statTypeNameToNum(const String& name)
{
    return lookupEnumName(name, statTypeNames, StatTypeCount, 0, "StatType", false);
}

int statOtherIndexNameToNum(const String& name)
{
    return lookupEnumName(name, statOtherIndexNames, StatOtherIndexCount, 0, "StatOtherIndex", false);
}
String statOtherIndexNumToName(int value)
{
    return enumNameText(statOtherIndexNames, StatOtherIndexCount, value, false);
}

// An unknown name gives 1, which is Parry and a valid state, so just the logged error shows that
// the lookup failed.
int entityStateNameToNum(const String& name)
{
    return lookupEnumName(name, entityStateNames, EntityStateCount, 1, "EntityState", false);
}
String entityStateNumToName(int value, bool localize)
{
    return enumNameText(entityStateNames, EntityStateCount, value, localize);
}

int dynamicCharacterStatNameToNum(const String& name)
{
    return lookupEnumName(name, dynamicCharacterStatNames, DynamicCharacterStatCount, 0,
                          "DynamicCharacterStat", false);
}
String dynamicCharacterStatNumToName(int value, bool localize)
{
    return enumNameText(dynamicCharacterStatNames, DynamicCharacterStatCount, value, localize);
}

String hitAvoidanceTypeNumToName(int value)
{
    return enumNameText(hitAvoidanceTypeNames, HitAvoidanceTypeCount, value, false);
}

// An unknown name gives Easy. The result is always a valid level, so it can be used to read the
// difficulty values of a covenant definition.
int covenantDifficultyLevelNameToNum(const String& name)
{
    return lookupEnumName(name, covenantDifficultyLevelNames, CovenantDifficultyLevelCount, 0,
                          "CovenantDifficultyLevel", false);
}
String covenantDifficultyLevelNumToName(int value)
{
    return enumNameText(covenantDifficultyLevelNames, CovenantDifficultyLevelCount, value, false);
}

int worldDifficultyLevelNameToNum(const String& name)
{
    return lookupEnumName(name, worldDifficultyLevelNames, WorldDifficultyLevelCount, 0,
                          "WorldDifficultyLevel", false);
}
String worldDifficultyLevelNumToName(int value)
{
    return enumNameText(worldDifficultyLevelNames, WorldDifficultyLevelCount, value, false);
}

// Maps a location to the size of its slot by fixed ranges that mirror the order of
// equipedLocationNames: moving a name there means changing the ranges here. Location 14, Medium5,
// gives Medium, and 33, Light2Extra, gives Light. Negative values, 34 and anything above give
// ItemSlotTypeNone.
int getEquipedLocationSlotType(int location)
{
    // Ten slots of each size, then one extra heavy, one medium and two light.
    if (location >= 0 && location <= 9)
        return ItemSlotTypeHeavy;
    if (location >= 10 && location <= 19)
        return ItemSlotTypeMedium;
    if (location >= 20 && location <= 29)
        return ItemSlotTypeLight;
    // The extra slots were placed after the regular thirty, so they need tests of their own and
    // can't be found by dividing the location by ten.
    if (location == 30)
        return ItemSlotTypeHeavy;
    if (location == 31)
        return ItemSlotTypeMedium;
    if (location == 32 || location == 33)
        return ItemSlotTypeLight;
    return ItemSlotTypeNone;
}

// Searches from the front without regard to case and returns the position of the first match, so
// if two names differ only in case, the second is never found. The count must not exceed the
// length of the array, as that is not tested. defaultValue is returned as given and may lie
// outside the range on purpose.
int lookupEnumName(const String& name, const char* const* names, int count, int defaultValue,
                   const char* typeName, bool silent)
{
    for (int i = 0; i < count; ++i)
        if (name.compareNoCase(names[i]) == 0)
            return i;
    // silent suppresses just the log message; the returned default is the same either way, which
    // suits callers that merely probe for a name.
    if (!silent)
        logError(formatString("Unknown %s name %s\n", typeName, name.c_str()));
    return defaultValue;
}

// The inverse of lookupEnumName for valid values when localize is false. It accepts any int, so
// values from saved or received data need no test beforehand.
String enumNameText(const char* const* names, int count, int value, bool localize)
{
    // A value outside the list gives an empty string and logs nothing, unlike an unknown name in
    // lookupEnumName.
    if (value < 0 || value >= count)
        return String();
    if (localize)
        return LocalizationSystem::makeKey(names[value]);
    return names[value];
}
