/*
 * Checks how the GameSystem entry of a database is turned into the fields of GameSystemTuning.
 * Most tests write a small pack as text, load it, call readGameSystem and compare the fields, the
 * returned verdict or the captured log with what the text should give. Tables of keys and member
 * pointers drive two large tests in which each key gets a number of its own, so that a key wired
 * to the wrong field shows by its value. Palette and enum names belong to the fixture, and a test
 * that loads several packs takes the fixture down and sets it up again between them.
 */
#include "rules/GameSystemTuning.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "assets/Database.h"
#include "core/Color.h"
#include "core/LogSystem.h"
#include "rules/Personality.h"
#include "rules/PlanetType.h"
#include "rules/QuestDefinition.h"
#include "rules/Formation.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

using T = GameSystemTuning;
using Strings = std::vector<String>;
using Files = std::vector<std::pair<String, String>>;

// A level that can be cut into blocks and grid cells; most fixtures need one
// so that the reader accepts them.
const char* const playableGeometry =
    "TileSize 4\nGridSize 1\nLevelTileWidth 64\nLevelTileHeight 64\nBlockTileWidth 16\nBlockTileHeight 16\n";

// Googletest builds a new fixture object for each test, so tuning starts untouched every time. The
// helpers build on each other: read calls loadPack, which writes the files and calls loadFolder,
// which loads the database and empties the log.
class GameSystemTuningTest : public RulesPackFixture {
  protected:
    // The base fixture has to be up first. Enum names and palette follow before any pack is
    // loaded, because the tests read keys that end in enum names and colours that are given by
    // palette name.
    void SetUp() override
    {
        RulesPackFixture::SetUp();
        fillGameEnumNames();
        createPalette();
    }

    // Takes things down in the reverse order of SetUp. Some tests also call this pair by hand
    // between two packs; each such TearDown is followed by a SetUp, so the final TearDown made by
    // googletest finds a palette to destroy.
    void TearDown() override
    {
        destroyPalette();
        RulesPackFixture::TearDown();
    }

    void loadFolder(const String& dataFolder)
    {
        // Loading comes before the clearing, so whatever the database reports about the pack is
        // dropped and a later check of the log sees the reader alone. A test interested in loading
        // messages can't use this helper.
        loadDatabase(dataFolder);
        // Only what the reader prints matters here.
        log.clear();
    }

    // A pack whose "GameSystem" entry holds body, plus further files (their
    // list-file lines in listLines).
    void loadPack(const String& body, const Files& files = {}, const String& listLines = String())
    {
        // The list file and the entry files share this folder, and it must exist before the first
        // write, since opening an output stream creates a file but no folders.
        String folder = root + "/data/Database";
        std::filesystem::create_directories(folder.c_str());
        // The list file names one data file per line, followed by a type and a number, as in
        // "Items.gdb Item 1". The GameSystem line ends in a line break so that the extra lines
        // start on a line of their own.
        write(folder + "/database.dbl", "GameSystem.gdb Info 0\n" + listLines);
        // The line break before the closing brace lets a body end with or without one. "MaxLevel
        // 3" becomes an entry of four lines with the key alone on the third; a body that already
        // ends in a line break just leaves an empty line.
        write(folder + "/GameSystem.gdb", "GameSystem\n{\n" + body + "\n}\n");
        // All further files are written before the database is loaded below, so entries in them
        // can be found by name when the GameSystem entry is read.
        for (const auto& file : files)
            write(folder + "/" + file.first, file.second);
        loadFolder(root + "/data");
    }

    // Loads the pack and reads its entry into tuning; the reader's verdict.
    bool read(const String& body, const Files& files = {}, const String& listLines = String())
    {
        // Loading leaves the new database in gDatabase, where the entry is then looked up. The
        // verdict is true for an accepted entry and false for level sizes that can't be used;
        // tests that care about single fields ignore it.
        loadPack(body, files, listLines);
        return tuning.readGameSystem(gDatabase->findEntry("GameSystem"));
    }

    // Binary mode writes the line breaks exactly as given on every platform. An existing file is
    // replaced, and a failed open is not reported here, so the caller must have created the
    // folder.
    static void write(const String& path, const String& text)
    {
        std::ofstream out(path.c_str(), std::ios::binary);
        out << text;
    }

    // Meant for one read per test. Tests that read several packs use a local object for each, so
    // that no field of an earlier pack can satisfy a check of a later one.
    GameSystemTuning tuning;
};

// Copies the engine's array into a standard vector, which can be compared with a braced list in
// one step and is printed element by element by googletest when the comparison fails.
std::vector<float> floats(const Array<float>& list) { return std::vector<float>(list.begin(), list.end()); }

// ---- Level lists ----

struct LevelListCase {
    // Keys of the case, appended to playableGeometry. That text ends in a line break, so the first
    // key here starts on its own line.
    const char* body;
    // Expected multipliers, indexed by level. Index 0 is the starting entry 1.0, so a last level
    // of 3 means four elements.
    std::vector<float> xp;
    // The same layout for reputation. Cases that don't name MaxReputationLevel expect the single
    // entry 1.0.
    std::vector<float> reputation;
};

// Each list has one element more than its last level, and a level without a usable key takes the
// value before it. With MaxReputationLevel 3 and keys for levels 1 and 3, the walk gives 1, then 2
// from its key, 2 again by copying, and 4 from its key. A key above the last level has no element
// to fill, as XpMultEachLevel1 shows when MaxLevel is absent.
TEST_F(GameSystemTuningTest, LevelListsRepeatThePreviousLevelWhereAKeyIsAbsentOrZero)
{
    const LevelListCase cases[] = {
        // Only level 2 named: level 1 copies entry 0, level 3 copies level 2.
        {"MaxLevel 3\nXpMultEachLevel2 1.5", {1.0f, 1.0f, 1.5f, 1.5f}, {1.0f}},
        // Written as 0 counts as absent, not as a zero multiplier.
        {"MaxLevel 2\nXpMultEachLevel1 0\nXpMultEachLevel2 3", {1.0f, 1.0f, 3.0f}, {1.0f}},
        // No MaxLevel: the table is the single entry 1.0.
        {"XpMultEachLevel1 5", {1.0f}, {1.0f}},
        {"MaxReputationLevel 3\nReputationMultEachLevel1 2\nReputationMultEachLevel3 4", {1.0f},
         {1.0f, 2.0f, 2.0f, 4.0f}},
        // A negative last level is read as 0 rather than sizing the list below one entry.
        {"MaxLevel -4", {1.0f}, {1.0f}},
    };
    for (const LevelListCase& c : cases) {
        SCOPED_TRACE(c.body);
        // A new object per case keeps the lists of the previous case from being taken for the
        // result of this one.
        GameSystemTuning fresh;
        // The geometry is there so that the sizes are usable and the case differs from an ordinary
        // entry in its level keys alone.
        loadPack(String(playableGeometry) + c.body);
        fresh.readGameSystem(gDatabase->findEntry("GameSystem"));
        EXPECT_EQ(floats(fresh.xpMultEachLevel), c.xp);
        EXPECT_EQ(floats(fresh.reputationMultEachLevel), c.reputation);
        // Ends the database of this case and prepares for the next one. After the last case the
        // pair leaves the fixture set up, which is the state the closing TearDown of googletest
        // expects.
        TearDown();
        SetUp();
    }
}

// ---- Flags ----

TEST_F(GameSystemTuningTest, FlagIsTrueOnlyWhenWrittenAsNonZeroInteger)
{
    // Flags are read as integers, not as words: "true" and "yes" contain no number and come out
    // false, 0 is false, and both 1 and 2 are true.
    read(String(playableGeometry) +
         "UseSharedStash true\nUseDurability 1\nUseStamina 0\nLimitedLives 2\nSkipAbandonXpPenalty yes");
    EXPECT_FALSE(tuning.useSharedStash);
    EXPECT_TRUE(tuning.useDurability);
    EXPECT_FALSE(tuning.useStamina);
    EXPECT_TRUE(tuning.limitedLives);
    // "yes" reads false, so the abandon penalty stays on.
    EXPECT_TRUE(tuning.abandonXpPenalty);
}

// Absent and set are the two cases that matter for a negated flag. Without the key the skip flag
// is false and the penalty applies; with the key at 1 the penalty is off.
TEST_F(GameSystemTuningTest, AbandonPenaltyIsTheNegationOfItsSkipFlag)
{
    read(playableGeometry);
    EXPECT_TRUE(tuning.abandonXpPenalty);
    // The second pack goes into an object of its own, because the one read above already holds a
    // true penalty flag and the test must show that a read produces false.
    GameSystemTuning skipping;
    // The fixture is restarted before another pack is loaded, so the second entry is not looked up
    // in a database that still belongs to the first.
    TearDown();
    SetUp();
    loadPack(String(playableGeometry) + "SkipAbandonXpPenalty 1");
    skipping.readGameSystem(gDatabase->findEntry("GameSystem"));
    EXPECT_FALSE(skipping.abandonXpPenalty);
}

TEST_F(GameSystemTuningTest, AbsentWinConditionFlagsEnableNoWinCondition)
{
    // One lose condition is switched on as a counter-check: it proves that the entry was read, so
    // that the false values below mean absent keys and not a reader that did nothing.
    read(String(playableGeometry) + "LoseConditionEconomicPoints 1");
    // The array holds pointers to members, so one loop can test eight differently named flags on
    // the same object. Pointing to const bool is enough, as the flags are just read.
    const bool T::*winConditions[] = {&T::winConditionCovenantsEliminated, &T::winConditionAllPlayerQuestsSolved,
                                      &T::winConditionAllWorldQuestsSolved, &T::winConditionAllCovenantsAllied,
                                      &T::winConditionAlliedWithWinningCovenant, &T::winConditionEconomicPoints,
                                      &T::winConditionFearPoints, &T::winConditionLegendPoints};
    for (const bool T::*flag : winConditions)
        EXPECT_FALSE(tuning.*flag);
    // Also shows that the lose flag for economic points does not switch on the win flag of similar
    // name, which the loop has just found false.
    EXPECT_TRUE(tuning.loseConditionEconomicPoints);
}

// ---- Every plain key into its own field ----

template <class V> struct Field {
    // The key as it is written in the entry. It also labels a failed comparison, as the values
    // alone would not tell which key is wrong.
    const char* key;
    // A pointer to member is tied to no object. Applied as fresh.*f.field, it reaches the field in
    // whichever tuning object the current pass has filled.
    V T::*field;
};

// Values are handed out by position: MaxLevel gets 1000, MaxXpLevelDiff 1001 and so on. Rows can
// be added or moved freely, because writing and checking walk the table in the same order, but a
// key may stand here just once; a second row would write a second number for it and one of the two
// checks would fail.
const Field<int> intFields[] = {
    {"MaxLevel", &T::maxLevel}, {"MaxXpLevelDiff", &T::maxXpLevelDiff},
    {"MaxReputationLevel", &T::maxReputationLevel}, {"BaseSkillPointsPerLevel", &T::baseSkillPointsPerLevel},
    {"LevelsBetweenSkillPointRaises", &T::levelsBetweenSkillPointRaises},
    {"SkillPointRaise", &T::skillPointRaise}, {"StartingSkillPoints", &T::startingSkillPoints},
    {"AttributePointsPerLevel", &T::attributePointsPerLevel}, {"ScoreForSecret", &T::scoreForSecret},
    {"ScoreForSuperSecret", &T::scoreForSuperSecret}, {"BronzeTrophyPoints", &T::bronzeTrophyPoints},
    {"SilverTrophyPoints", &T::silverTrophyPoints}, {"GoldTrophyPoints", &T::goldTrophyPoints},
    {"BonusFirstBloodScore", &T::bonusFirstBloodScore}, {"BonusNoLivesLeftScore", &T::bonusNoLivesLeftScore},
    {"BonusBigPainScore", &T::bonusBigPainScore}, {"BonusBigPainDamage", &T::bonusBigPainDamage},
    {"BonusOverkillScore", &T::bonusOverkillScore}, {"BonusKillingSpreeScore", &T::bonusKillingSpreeScore},
    {"BonusKillingSpreeCount", &T::bonusKillingSpreeCount},
    {"BonusSpecificKillingSpreeScore", &T::bonusSpecificKillingSpreeScore},
    {"BonusSpecificKillingSpreeCount", &T::bonusSpecificKillingSpreeCount},
    {"BonusCourageSpreeScore", &T::bonusCourageSpreeScore},
    {"BonusCourageSpreeHealth", &T::bonusCourageSpreeHealth},
    {"BonusObjectKillingSpreeScore", &T::bonusObjectKillingSpreeScore},
    {"BonusObjectKillingSpreeCount", &T::bonusObjectKillingSpreeCount},
    {"BonusMassacreScore", &T::bonusMassacreScore}, {"BonusMassacreCount", &T::bonusMassacreCount},
    {"BonusCloseCallScore", &T::bonusCloseCallScore},
    {"BonusCloseCallMinHealth", &T::bonusCloseCallMinHealth},
    {"BonusCloseCallMaxHealth", &T::bonusCloseCallMaxHealth},
    {"BonusNearDeathScore", &T::bonusNearDeathScore},
    {"BonusNearDeathMinHealth", &T::bonusNearDeathMinHealth},
    {"BonusNearDeathMaxHealth", &T::bonusNearDeathMaxHealth},
    {"ParsedCharacterLevelShift", &T::parsedCharacterLevelShift},
    {"SemiHardcorePenalty", &T::semiHardcorePenalty}, {"MaxMoney", &T::maxMoney},
    {"CopperToSilverConversion", &T::copperToSilverConversion},
    {"SilverToGoldConversion", &T::silverToGoldConversion}, {"MinSellPercentPrice", &T::minSellPercentPrice},
    {"BookshelfSize", &T::bookshelfSize}, {"BonusChestGoodDepth", &T::bonusChestGoodDepth},
    {"BonusChestGreatDepth", &T::bonusChestGreatDepth}, {"RewardChestLevelBonus", &T::rewardChestLevelBonus},
    {"InventorySize", &T::inventorySize}, {"InventoryPowerupsStart", &T::inventoryPowerupsStart},
    {"InventoryNumPowerups", &T::inventoryNumPowerups}, {"InventoryKeysStart", &T::inventoryKeysStart},
    {"InventoryNumKeys", &T::inventoryNumKeys}, {"InventoryTempSlot", &T::inventoryTempSlot},
    {"ReducePowerLoadMin", &T::reducePowerLoadMin},
    {"CustomOrderVendorLevelBoost", &T::customOrderVendorLevelBoost},
    {"TradingPostExtraMagicChance", &T::tradingPostExtraMagicChance}, {"BaseThrust", &T::baseThrust},
    {"BaseMaxPowerLoad", &T::baseMaxPowerLoad}, {"PowerOverloadMaxPenalties", &T::powerOverloadMaxPenalties},
    {"BaseRadar", &T::baseRadar}, {"EscapePodWeight", &T::escapePodWeight},
    {"BoardingExtraLoot", &T::boardingExtraLoot},
    {"BoardingExtraLootItemsChance", &T::boardingExtraLootItemsChance}, {"MaxRecruits", &T::maxRecruits},
    {"MaxInfluence", &T::maxInfluence}, {"MinAiCovenants", &T::minAiCovenants},
    {"MaxAiCovenants", &T::maxAiCovenants}, {"ExtraCovenants", &T::extraCovenants},
    {"MaxShipGuards", &T::maxShipGuards}, {"MaxPlanetGuards", &T::maxPlanetGuards},
    {"ReduceFleetSizeAfterTotalShips", &T::reduceFleetSizeAfterTotalShips},
    {"MaxNumTakeTechTriesOnRaceConquer", &T::maxNumTakeTechTriesOnRaceConquer},
    {"FoodPerFreighter", &T::foodPerFreighter},
    {"PersistentCovenantMinEliminationsForExtinction", &T::persistentCovenantMinEliminationsForExtinction},
    {"MinWorldModifiers", &T::minWorldModifiers}, {"MaxWorldModifiers", &T::maxWorldModifiers},
    {"EarthquakeMaxGroundWeakness", &T::earthquakeMaxGroundWeakness},
    {"MinLevelForHigherLevelMonsters", &T::minLevelForHigherLevelMonsters},
    {"TownSavedReputationChange", &T::townSavedReputationChange}, {"MaxHunger", &T::maxHunger},
    {"HappinessStartMin", &T::happinessStartMin}, {"HappinessStartMax", &T::happinessStartMax},
    {"LocalHeroMinHappiness", &T::localHeroMinHappiness},
    {"MaxNumThingsLookedAtInSearches", &T::maxNumThingsLookedAtInSearches},
    {"LowHealthSoundWarningLevel", &T::lowHealthSoundWarningLevel},
    {"RightClickSkillSlotIndex", &T::rightClickSkillSlotIndex},
};
// These keys are written with a fraction of one half, so a field read as a whole number would
// fail. Halves of this size are exact in a float, which permits comparing with EXPECT_EQ. TileSize
// and GridSize are listed too but keep their values from playableGeometry, since arbitrary sizes
// could make the level geometry unusable.
const Field<float> floatFields[] = {
    {"BaseXpNeededEachLevel", &T::baseXpNeededEachLevel}, {"EasyGoalEachLevel", &T::easyGoalEachLevel},
    {"HardGoalEachLevel", &T::hardGoalEachLevel},
    {"BaseReputationNeededEachLevel", &T::baseReputationNeededEachLevel},
    {"XpBonusWeakRecruits", &T::xpBonusWeakRecruits}, {"LevelDiscoveryXpMult", &T::levelDiscoveryXpMult},
    {"PlanetDiscoveryXpMult", &T::planetDiscoveryXpMult},
    {"SecretDiscoveryXpMult", &T::secretDiscoveryXpMult}, {"PickLockXpMult", &T::pickLockXpMult},
    {"DisarmedTrapXpMult", &T::disarmedTrapXpMult}, {"LevelClearedXpMult", &T::levelClearedXpMult},
    {"LegendWinXpMult", &T::legendWinXpMult}, {"EconomicPointsNeededForWin", &T::economicPointsNeededForWin},
    {"EconomicPointsNeededForLoss", &T::economicPointsNeededForLoss},
    {"FearPointsNeededForWin", &T::fearPointsNeededForWin},
    {"LegendPointsNeededForWin", &T::legendPointsNeededForWin},
    {"EconomicPointsMult", &T::economicPointsMult}, {"EconomicWinRewardMult", &T::economicWinRewardMult},
    {"KillAllMonstersScoreMult", &T::killAllMonstersScoreMult},
    {"FoundAllSecretsScoreMult", &T::foundAllSecretsScoreMult},
    {"BonusOverkillDamageMult", &T::bonusOverkillDamageMult},
    {"BonusKillingSpreeTime", &T::bonusKillingSpreeTime},
    {"BonusSpecificKillingSpreeTime", &T::bonusSpecificKillingSpreeTime},
    {"BonusObjectKillingSpreeTime", &T::bonusObjectKillingSpreeTime},
    {"BonusMassacreTime", &T::bonusMassacreTime},
    {"MonsterHealthIncreasePerExtraPlayer", &T::monsterHealthIncreasePerExtraPlayer},
    {"ExtraItemsPerExtraPlayer", &T::extraItemsPerExtraPlayer}, {"WinConfirmTime", &T::winConfirmTime},
    {"EventTimeMultPerPlayer", &T::eventTimeMultPerPlayer}, {"ScoreMultCursedMode", &T::scoreMultCursedMode},
    {"ScoreMultEgoMode", &T::scoreMultEgoMode}, {"ScoreMultUnluckyMode", &T::scoreMultUnluckyMode},
    {"ScoreMultPovertyMode", &T::scoreMultPovertyMode},
    {"ScoreMultHonorableDeathMode", &T::scoreMultHonorableDeathMode},
    {"ScoreMultFragileMode", &T::scoreMultFragileMode}, {"ScoreMultClumsyMode", &T::scoreMultClumsyMode},
    {"ScoreMultPermanentlyLostMode", &T::scoreMultPermanentlyLostMode},
    {"ScoreMultPrimaDonnaMode", &T::scoreMultPrimaDonnaMode},
    {"ScoreMultHungerMode", &T::scoreMultHungerMode}, {"LoseTime", &T::loseTime},
    {"FearChangePlanetDestroyed", &T::fearChangePlanetDestroyed},
    {"FearChangeHomePlanetDestroyed", &T::fearChangeHomePlanetDestroyed},
    {"FearChangeCovenantMemberKilled", &T::fearChangeCovenantMemberKilled},
    {"FearChangePlayerResurrected", &T::fearChangePlayerResurrected},
    {"FearChangeDoomsdayWeaponUsed", &T::fearChangeDoomsdayWeaponUsed},
    {"FearChangeDestroyedRace", &T::fearChangeDestroyedRace},
    {"LegendChangeDoomsdayWeaponUsed", &T::legendChangeDoomsdayWeaponUsed},
    {"LegendChangeDestroyedRace", &T::legendChangeDestroyedRace},
    {"LegendChangePlanetDiscovered", &T::legendChangePlanetDiscovered},
    {"LegendChangeSecretFound", &T::legendChangeSecretFound},
    {"LegendChangeGateDiscovered", &T::legendChangeGateDiscovered},
    {"LegendChangeLevelDiscovered", &T::legendChangeLevelDiscovered},
    {"LegendChangeTechnologySold", &T::legendChangeTechnologySold},
    {"LegendChangeCovenantDiscovered", &T::legendChangeCovenantDiscovered},
    {"SubraceStartingGoldMult", &T::subraceStartingGoldMult},
    {"IntervalForPriceIncrease", &T::intervalForPriceIncrease},
    {"PriceIncreaseEachInterval", &T::priceIncreaseEachInterval},
    {"ArmorValueMultCloth", &T::armorValueMultCloth}, {"ArmorValueMultLeather", &T::armorValueMultLeather},
    {"ArmorValueMultMail", &T::armorValueMultMail}, {"ArmorValueMultPlate", &T::armorValueMultPlate},
    {"BaseItemTimeOnGround", &T::baseItemTimeOnGround}, {"MoneyChance", &T::moneyChance},
    {"TechnologyChance", &T::technologyChance}, {"MinMoneyBase", &T::minMoneyBase},
    {"MaxMoneyBase", &T::maxMoneyBase}, {"MinMoneyPerLevel", &T::minMoneyPerLevel},
    {"MaxMoneyPerLevel", &T::maxMoneyPerLevel}, {"MinSellPercent", &T::minSellPercent},
    {"MaxSellPercent", &T::maxSellPercent}, {"MinRepairCostPercent", &T::minRepairCostPercent},
    {"MaxRepairCostPercent", &T::maxRepairCostPercent},
    {"MinIdentifyCostPercent", &T::minIdentifyCostPercent},
    {"MaxIdentifyCostPercent", &T::maxIdentifyCostPercent},
    {"TradeAdditionPercent", &T::tradeAdditionPercent}, {"GamblePercent", &T::gamblePercent},
    {"GamblePriceMult", &T::gamblePriceMult}, {"InitDurabilityMin", &T::initDurabilityMin},
    {"InitDurabilityMax", &T::initDurabilityMax},
    {"CursedItemRequirementsMult", &T::cursedItemRequirementsMult}, {"EgoDamageMult", &T::egoDamageMult},
    {"EgoArmorMult", &T::egoArmorMult}, {"EgoDefenseMult", &T::egoDefenseMult},
    {"CrystalDamageMult", &T::crystalDamageMult}, {"CrystalArmorMult", &T::crystalArmorMult},
    {"ObsidianDamageMult", &T::obsidianDamageMult}, {"ObsidianArmorMult", &T::obsidianArmorMult},
    {"MinEgoLevelChance", &T::minEgoLevelChance}, {"EgoChanceMult", &T::egoChanceMult},
    {"HappyEgoChanceMult", &T::happyEgoChanceMult}, {"MadEgoChanceMult", &T::madEgoChanceMult},
    {"JumpGatePriceBase", &T::jumpGatePriceBase}, {"JumpGatePricePerLevel", &T::jumpGatePricePerLevel},
    {"JumpGatePriceMultHate", &T::jumpGatePriceMultHate},
    {"JumpGatePriceMultNeutral", &T::jumpGatePriceMultNeutral},
    {"JumpGatePriceMultLove", &T::jumpGatePriceMultLove},
    {"JumpGateBindPriceMult", &T::jumpGateBindPriceMult},
    {"RelationForJumpGateEmptySystem", &T::relationForJumpGateEmptySystem},
    {"SearchForItemPriceBase", &T::searchForItemPriceBase},
    {"SearchForItemPricePerLevel", &T::searchForItemPricePerLevel},
    {"SearchForEnemyPriceBase", &T::searchForEnemyPriceBase},
    {"SearchForEnemyPricePerLevel", &T::searchForEnemyPricePerLevel}, {"CloneCostBase", &T::cloneCostBase},
    {"CloneCostPerLevel", &T::cloneCostPerLevel}, {"MagicChancePerXpMult", &T::magicChancePerXpMult},
    {"VendorMarketValueMult", &T::vendorMarketValueMult},
    {"VendorMarketSellPercent", &T::vendorMarketSellPercent},
    {"ReducePowerLoadMinMult", &T::reducePowerLoadMinMult},
    {"ReducePowerLoadChanceMult", &T::reducePowerLoadChanceMult},
    {"ReducePowerLoadMinReduceMult", &T::reducePowerLoadMinReduceMult},
    {"ReducePowerLoadMaxReduceMult", &T::reducePowerLoadMaxReduceMult},
    {"ReducePowerLoadCostMult", &T::reducePowerLoadCostMult},
    {"ReducePowerLoadDamageChance", &T::reducePowerLoadDamageChance},
    {"EnhanceItemChanceMult", &T::enhanceItemChanceMult},
    {"EnhanceItemDamageChance", &T::enhanceItemDamageChance},
    {"IncreaseDurabilityMaxMult", &T::increaseDurabilityMaxMult},
    {"IncreaseDurabilityChanceMult", &T::increaseDurabilityChanceMult},
    {"IncreaseDurabilityMinIncreaseMult", &T::increaseDurabilityMinIncreaseMult},
    {"IncreaseDurabilityMaxIncreaseMult", &T::increaseDurabilityMaxIncreaseMult},
    {"IncreaseDurabilityMinDamageMult", &T::increaseDurabilityMinDamageMult},
    {"IncreaseDurabilityMaxDamageMult", &T::increaseDurabilityMaxDamageMult},
    {"IncreaseDurabilityCostMult", &T::increaseDurabilityCostMult},
    {"IncreaseDurabilityDamageChance", &T::increaseDurabilityDamageChance},
    {"CustomOrderCostBase", &T::customOrderCostBase},
    {"CustomOrderCostPerLevel", &T::customOrderCostPerLevel},
    {"EnhanceItemCostMultPerRarity", &T::enhanceItemCostMultPerRarity},
    {"TradingPostSkipEmptySlotMult", &T::tradingPostSkipEmptySlotMult},
    {"OrderNewItemBaseCost", &T::orderNewItemBaseCost},
    {"OrderNewItemPerLevelCost", &T::orderNewItemPerLevelCost},
    {"OrderNewGoodsItemBaseCost", &T::orderNewGoodsItemBaseCost},
    {"OrderNewGoodsItemPerLevelCost", &T::orderNewGoodsItemPerLevelCost},
    {"OrderNewCrewBaseCost", &T::orderNewCrewBaseCost},
    {"OrderNewCrewPerLevelCost", &T::orderNewCrewPerLevelCost}, {"OrderBombBaseCost", &T::orderBombBaseCost},
    {"OrderBombPerLevelCost", &T::orderBombPerLevelCost},
    {"OrderBombAllyCostMult", &T::orderBombAllyCostMult},
    {"OrderBombEnemyCostMult", &T::orderBombEnemyCostMult}, {"PvpDamageMult", &T::pvpDamageMult},
    {"MonsterToNonPlayerCovenantDamageMult", &T::monsterToNonPlayerCovenantDamageMult},
    {"ArmorReasonablePerLevel", &T::armorReasonablePerLevel},
    {"ArmorReasonableBase", &T::armorReasonableBase}, {"ArmorMaxPercent", &T::armorMaxPercent},
    {"ResistanceReasonablePerLevel", &T::resistanceReasonablePerLevel},
    {"ResistanceReasonableBase", &T::resistanceReasonableBase},
    {"ResistanceMaxPercent", &T::resistanceMaxPercent},
    {"ResurrectHealthPercent", &T::resurrectHealthPercent},
    {"ResurrectPowerPercent", &T::resurrectPowerPercent}, {"GuardHateMult", &T::guardHateMult},
    {"PerceptionMult", &T::perceptionMult}, {"PerceptionChanceChange", &T::perceptionChanceChange},
    {"LockPickMult", &T::lockPickMult}, {"LockPickChanceChange", &T::lockPickChanceChange},
    {"LockPickFailTrapChance", &T::lockPickFailTrapChance}, {"HealHateMult", &T::healHateMult},
    {"ThrustMaxSpeedMult", &T::thrustMaxSpeedMult}, {"MaxSpeedAccelMult", &T::maxSpeedAccelMult},
    {"MaxSpeedDecelMult", &T::maxSpeedDecelMult}, {"MaxSpeedTurnMult", &T::maxSpeedTurnMult},
    {"MaxSpeed", &T::maxSpeed}, {"MaxTurnSpeed", &T::maxTurnSpeed},
    {"PowerOverloadPenaltyPercent", &T::powerOverloadPenaltyPercent},
    {"StructureDamageCompareMult", &T::structureDamageCompareMult},
    {"ComponentMinDamagePercent", &T::componentMinDamagePercent},
    {"ComponentMaxDamagePercent", &T::componentMaxDamagePercent}, {"ShipRollMin", &T::shipRollMin},
    {"ShipRollMax", &T::shipRollMax}, {"ShipRollMult", &T::shipRollMult},
    {"ShipRollSpeed", &T::shipRollSpeed},
    {"TeleportConfuseProjectilesDistance", &T::teleportConfuseProjectilesDistance},
    {"EscapePodRescueTime", &T::escapePodRescueTime},
    {"LowHealthStatusEffectMult", &T::lowHealthStatusEffectMult},
    {"RadarForMaxRangeBase", &T::radarForMaxRangeBase},
    {"RadarForMaxRangePerLevel", &T::radarForMaxRangePerLevel}, {"MinRadarRange", &T::minRadarRange},
    {"MaxRadarRange", &T::maxRadarRange}, {"RadarAttackBonus", &T::radarAttackBonus},
    {"RaceSpecificSlotPowerLoadMult", &T::raceSpecificSlotPowerLoadMult},
    {"CriticalHitBonusFromAttackMult", &T::criticalHitBonusFromAttackMult},
    {"CriticalHitBonusFromAttackMax", &T::criticalHitBonusFromAttackMax},
    {"CriticalHitBonusFromDefenseMult", &T::criticalHitBonusFromDefenseMult},
    {"CriticalHitBonusFromDefenseMax", &T::criticalHitBonusFromDefenseMax},
    {"BoardingAttackChance", &T::boardingAttackChance},
    {"BoardingBoostPerBoarder", &T::boardingBoostPerBoarder},
    {"BoardingBoarderAttackPerLevel", &T::boardingBoarderAttackPerLevel},
    {"BoardingBoarderDefensePerLevel", &T::boardingBoarderDefensePerLevel},
    {"BoardingVictimAttackPerLevel", &T::boardingVictimAttackPerLevel},
    {"BoardingVictimDefensePerLevel", &T::boardingVictimDefensePerLevel},
    {"BoardingBoarderMinDamagePerLevel", &T::boardingBoarderMinDamagePerLevel},
    {"BoardingBoarderMaxDamagePerLevel", &T::boardingBoarderMaxDamagePerLevel},
    {"BoardingVictimDamageMult", &T::boardingVictimDamageMult},
    {"BoardingFailMinDamagePercent", &T::boardingFailMinDamagePercent},
    {"BoardingFailMaxDamagePercent", &T::boardingFailMaxDamagePercent},
    {"InfluenceMultDestroyedCovenant", &T::influenceMultDestroyedCovenant},
    {"InfluenceMultCombatXp", &T::influenceMultCombatXp},
    {"InfluenceMultSecretXp", &T::influenceMultSecretXp}, {"InfluenceMultQuestXp", &T::influenceMultQuestXp},
    {"InfluenceMultExplorationXp", &T::influenceMultExplorationXp}, {"TaxPeriod", &T::taxPeriod},
    {"TaxMult", &T::taxMult}, {"RumorNotAtPlanetCostMult", &T::rumorNotAtPlanetCostMult},
    {"PropagandaNotAtPlanetCostMult", &T::propagandaNotAtPlanetCostMult},
    {"EspionageNotAtPlanetCostMult", &T::espionageNotAtPlanetCostMult},
    {"SabotageNotAtPlanetCostMult", &T::sabotageNotAtPlanetCostMult},
    {"RumorNotAtPlanetChanceMult", &T::rumorNotAtPlanetChanceMult},
    {"PropagandaNotAtPlanetChanceMult", &T::propagandaNotAtPlanetChanceMult},
    {"EspionageNotAtPlanetChanceMult", &T::espionageNotAtPlanetChanceMult},
    {"SabotageNotAtPlanetChanceMult", &T::sabotageNotAtPlanetChanceMult},
    {"MaxRumorDistance", &T::maxRumorDistance}, {"MaxPropagandaDistance", &T::maxPropagandaDistance},
    {"MaxEspionageDistance", &T::maxEspionageDistance}, {"MaxSabotageDistance", &T::maxSabotageDistance},
    {"RumorMinPercentChange", &T::rumorMinPercentChange},
    {"RumorMaxPercentChange", &T::rumorMaxPercentChange}, {"PlanetResourcesTime", &T::planetResourcesTime},
    {"PlanetStartingPopulation", &T::planetStartingPopulation},
    {"HomePlanetStartingPopulation", &T::homePlanetStartingPopulation},
    {"FoodEatenPerPopulation", &T::foodEatenPerPopulation},
    {"ExtraFoodPopulationGrowthMult", &T::extraFoodPopulationGrowthMult},
    {"MaxExtraPopulationGrowth", &T::maxExtraPopulationGrowth},
    {"BasePopulationGrowth", &T::basePopulationGrowth},
    {"MissingFoodPopulationGrowthMult", &T::missingFoodPopulationGrowthMult},
    {"MinMissingFoodPopulationGrowth", &T::minMissingFoodPopulationGrowth},
    {"OverPopulatedPopulationGrowth", &T::overPopulatedPopulationGrowth},
    {"PlanetHealthMult", &T::planetHealthMult}, {"PlanetHealthMultPerLevel", &T::planetHealthMultPerLevel},
    {"RaceShipMineralCostMult", &T::raceShipMineralCostMult},
    {"RaceShipCreditsCostMult", &T::raceShipCreditsCostMult},
    {"ResearchCreditsToTechMult", &T::researchCreditsToTechMult},
    {"ResearchSuccessChance", &T::researchSuccessChance},
    {"ResearchFailureLossMult", &T::researchFailureLossMult}, {"TechWorthMult", &T::techWorthMult},
    {"CrewHappinessStart", &T::crewHappinessStart}, {"CrewHappinessMin", &T::crewHappinessMin},
    {"CrewHappinessMax", &T::crewHappinessMax}, {"CrewUnhappinessLevel", &T::crewUnhappinessLevel},
    {"CrewLeavesLevel", &T::crewLeavesLevel}, {"CrewHappinessChangeDamage", &T::crewHappinessChangeDamage},
    {"CrewHappinessChangeKilled", &T::crewHappinessChangeKilled},
    {"CrewHappinessChangeLevelUp", &T::crewHappinessChangeLevelUp},
    {"CrewHappinessChangePaid", &T::crewHappinessChangePaid},
    {"CrewHappinessPayMultAtStart", &T::crewHappinessPayMultAtStart},
    {"CrewHappinessPayMultAtMin", &T::crewHappinessPayMultAtMin},
    {"CrewHappinessPayMultAtMax", &T::crewHappinessPayMultAtMax},
    {"CrewHappinessDropChance", &T::crewHappinessDropChance},
    {"CrewHappinessDropChanceNonActive", &T::crewHappinessDropChanceNonActive},
    {"CrewHappinessChangeNormalDrop", &T::crewHappinessChangeNormalDrop},
    {"CrewHappinessPositiveRaceRelationsMult", &T::crewHappinessPositiveRaceRelationsMult},
    {"CrewHappinessNegativeRaceRelationsMult", &T::crewHappinessNegativeRaceRelationsMult},
    {"CrewHealCostMult", &T::crewHealCostMult}, {"PlanetKnowledgeValueBase", &T::planetKnowledgeValueBase},
    {"PlanetKnowledgeValuePerLevel", &T::planetKnowledgeValuePerLevel},
    {"PlanetKnowledgeValuePopulationMult", &T::planetKnowledgeValuePopulationMult},
    {"PlanetKnowledgeValueFoodMult", &T::planetKnowledgeValueFoodMult},
    {"PlanetKnowledgeValueMineralMult", &T::planetKnowledgeValueMineralMult},
    {"PlanetKnowledgeValueTechnologyMult", &T::planetKnowledgeValueTechnologyMult},
    {"PlanetKnowledgeValueMoneyMult", &T::planetKnowledgeValueMoneyMult},
    {"PlanetKnowledgeValueDistanceMult", &T::planetKnowledgeValueDistanceMult},
    {"PlanetKnowledgeValueOtherCovenantKnowsMult", &T::planetKnowledgeValueOtherCovenantKnowsMult},
    {"PlanetKnowledgeValueDestroyedMult", &T::planetKnowledgeValueDestroyedMult},
    {"TechnologyKnowledgeValueOtherCovenantKnowsMult", &T::technologyKnowledgeValueOtherCovenantKnowsMult},
    {"MineralsPerFreighterBase", &T::mineralsPerFreighterBase},
    {"MineralsPerFreighterPerLevel", &T::mineralsPerFreighterPerLevel},
    {"MoneyPerCruiseLinerBase", &T::moneyPerCruiseLinerBase},
    {"MoneyPerCruiseLinerPerLevel", &T::moneyPerCruiseLinerPerLevel},
    {"FreighterDestroyedDerelictChance", &T::freighterDestroyedDerelictChance},
    {"FreighterDestroyedRescueChance", &T::freighterDestroyedRescueChance},
    {"CrewSameRaceHappyMult", &T::crewSameRaceHappyMult},
    {"CrewSameRaceUnhappyMult", &T::crewSameRaceUnhappyMult},
    {"GuardedPlanetDamageMult", &T::guardedPlanetDamageMult},
    {"UnguardedPlanetDamageMult", &T::unguardedPlanetDamageMult},
    {"MaxCovenantPowerQuestRewardMult", &T::maxCovenantPowerQuestRewardMult},
    {"CorruptionMult", &T::corruptionMult}, {"CorruptionMultPerPlanet", &T::corruptionMultPerPlanet},
    {"WinBonusKeepCovenantAliveChance", &T::winBonusKeepCovenantAliveChance},
    {"WinBonusDestroyCovenantChance", &T::winBonusDestroyCovenantChance},
    {"WinBonusBuildAllianceChance", &T::winBonusBuildAllianceChance},
    {"WinBonusStartWarChance", &T::winBonusStartWarChance},
    {"DegradePlanetAfterDestroyedChance", &T::degradePlanetAfterDestroyedChance},
    {"CeasefireTime", &T::ceasefireTime}, {"CeasefireCostBase", &T::ceasefireCostBase},
    {"CeasefireCostPerLevel", &T::ceasefireCostPerLevel}, {"CeasefireHateMult", &T::ceasefireHateMult},
    {"StarbaseDistanceFromPlanet", &T::starbaseDistanceFromPlanet}, {"BeaconDelay", &T::beaconDelay},
    {"MaxBeaconFleet", &T::maxBeaconFleet}, {"PersistentRelationMult", &T::persistentRelationMult},
    {"PersistentRelationMinChange", &T::persistentRelationMinChange},
    {"PersistentRelationMaxChange", &T::persistentRelationMaxChange},
    {"PersistentCovenantWinPointsForMilitaryWin", &T::persistentCovenantWinPointsForMilitaryWin},
    {"PersistentCovenantWinPointsForDiplomaticWin", &T::persistentCovenantWinPointsForDiplomaticWin},
    {"PersistentCovenantWinPointsForOtherWin", &T::persistentCovenantWinPointsForOtherWin},
    {"PersistentCovenantMaxPowerMult", &T::persistentCovenantMaxPowerMult},
    {"PersistentMinEffect", &T::persistentMinEffect}, {"PersistentMaxEffect", &T::persistentMaxEffect},
    {"PersistentCovenantMinWinPoints", &T::persistentCovenantMinWinPoints},
    {"PersistentCovenantExtinctionPercent", &T::persistentCovenantExtinctionPercent},
    {"PersistentQuestEscalationMult", &T::persistentQuestEscalationMult},
    {"PersistentQuestChanceMult", &T::persistentQuestChanceMult},
    {"PersistentQuestMaxChanceMult", &T::persistentQuestMaxChanceMult},
    {"HireSpyAllyCostMult", &T::hireSpyAllyCostMult}, {"HireSpyEnemyCostMult", &T::hireSpyEnemyCostMult},
    {"HireSpyPropagandaCostMult", &T::hireSpyPropagandaCostMult},
    {"HireSpyEspionageCostMult", &T::hireSpyEspionageCostMult},
    {"HireSpySabotageCostMult", &T::hireSpySabotageCostMult},
    {"HireSpyPositiveRumorCostMult", &T::hireSpyPositiveRumorCostMult},
    {"HireSpyNegativeRumorCostMult", &T::hireSpyNegativeRumorCostMult},
    {"AncientMaxRelation", &T::ancientMaxRelation},
    {"KarmaNegativeMaxPowerMult", &T::karmaNegativeMaxPowerMult},
    {"KarmaNegativeMinChance", &T::karmaNegativeMinChance},
    {"KarmaNegativeMaxChance", &T::karmaNegativeMaxChance},
    {"KarmaPositiveMaxPowerMult", &T::karmaPositiveMaxPowerMult},
    {"KarmaPositiveMinChance", &T::karmaPositiveMinChance},
    {"KarmaPositiveMaxChance", &T::karmaPositiveMaxChance},
    {"CovenantBehindBonusFood", &T::covenantBehindBonusFood},
    {"CovenantBehindBonusMinerals", &T::covenantBehindBonusMinerals},
    {"CovenantBehindBonusTechnology", &T::covenantBehindBonusTechnology},
    {"CovenantBehindBonusMoney", &T::covenantBehindBonusMoney}, {"TileSize", &T::tileSize},
    {"GridSize", &T::gridSize}, {"GridOffset", &T::gridOffset}, {"UnitsPerFoot", &T::unitsPerFoot},
    {"OutOfLevelDistance", &T::outOfLevelDistance}, {"OutOfStarDistance", &T::outOfStarDistance},
    {"OutOfSecretLevelDistance", &T::outOfSecretLevelDistance},
    {"RealToWorldTimeFactor", &T::realToWorldTimeFactor}, {"SunsetStart", &T::sunsetStart},
    {"SunsetEnd", &T::sunsetEnd}, {"SunriseStart", &T::sunriseStart}, {"SunriseEnd", &T::sunriseEnd},
    {"CreateGateTime", &T::createGateTime}, {"MonsterRespawnTime", &T::monsterRespawnTime},
    {"MonsterRespawnTimePlayerKilled", &T::monsterRespawnTimePlayerKilled},
    {"MonsterRespawnTimeFakeGame", &T::monsterRespawnTimeFakeGame},
    {"RespawnMinPlayerDistance", &T::respawnMinPlayerDistance},
    {"RespawnMinInhabitedPlanetDistance", &T::respawnMinInhabitedPlanetDistance},
    {"RespawnTimeChangePerKill", &T::respawnTimeChangePerKill},
    {"RespawnTimeMultActivePlayerAndQuest", &T::respawnTimeMultActivePlayerAndQuest},
    {"RespawnNearInhabitedPlanetChance", &T::respawnNearInhabitedPlanetChance},
    {"EarthquakeStepDistance", &T::earthquakeStepDistance},
    {"EarthquakeMaxStrength", &T::earthquakeMaxStrength},
    {"EarthquakeInitialWeakenChance", &T::earthquakeInitialWeakenChance},
    {"EarthquakeFurtherWeakenChance", &T::earthquakeFurtherWeakenChance},
    {"UndeadSpreadUprisingChance", &T::undeadSpreadUprisingChance},
    {"MonsterKilledWarOnTownChance", &T::monsterKilledWarOnTownChance},
    {"MonsterKilledMonsterWarChance", &T::monsterKilledMonsterWarChance},
    {"MonsterKillMonsterUpgradeChance", &T::monsterKillMonsterUpgradeChance},
    {"MonsterKillNpcUpgradeChance", &T::monsterKillNpcUpgradeChance},
    {"MonsterKillPlayerUpgradeChance", &T::monsterKillPlayerUpgradeChance},
    {"ObsoleteReputationPercent", &T::obsoleteReputationPercent}, {"HungerPerSecond", &T::hungerPerSecond},
    {"NpcHungerPerSecond", &T::npcHungerPerSecond}, {"NpcFoodCostMult", &T::npcFoodCostMult},
    {"FoodOnCreditChance", &T::foodOnCreditChance},
    {"ReputationToHappinessMult", &T::reputationToHappinessMult},
    {"NpcStartingMoneyMinMult", &T::npcStartingMoneyMinMult},
    {"NpcStartingMoneyMaxMult", &T::npcStartingMoneyMaxMult},
    {"NpcStartingMoneyDebtChance", &T::npcStartingMoneyDebtChance},
    {"DefaultNpcReputation", &T::defaultNpcReputation},
    {"ReputationStartSpouseMin", &T::reputationStartSpouseMin},
    {"ReputationStartSpouseMax", &T::reputationStartSpouseMax},
    {"ReputationToNpcReputationMult", &T::reputationToNpcReputationMult},
    {"ReputationFight", &T::reputationFight}, {"ReputationFightToDeath", &T::reputationFightToDeath},
    {"MinHealthToStartFight", &T::minHealthToStartFight}, {"MaxHealthToStopFight", &T::maxHealthToStopFight},
    {"HappinessFightMult", &T::happinessFightMult},
    {"FightHappinessChangeMult", &T::fightHappinessChangeMult},
    {"FightReputationChangeMult", &T::fightReputationChangeMult},
    {"FightVictimReputationChange", &T::fightVictimReputationChange},
    {"FightOthersReputationChange", &T::fightOthersReputationChange},
    {"FightKillOthersReputationChange", &T::fightKillOthersReputationChange},
    {"RoommateSpouseChance", &T::roommateSpouseChance},
    {"NpcKilledHappinessChangeFamily", &T::npcKilledHappinessChangeFamily},
    {"NpcKilledHappinessChangeInView", &T::npcKilledHappinessChangeInView},
    {"NpcKilledHappinessChangeFriendsMult", &T::npcKilledHappinessChangeFriendsMult},
    {"NpcSuccessfullKillHappinessChange", &T::npcSuccessfullKillHappinessChange},
    {"NpcLeftTownHappinessChangeFamily", &T::npcLeftTownHappinessChangeFamily},
    {"NpcLeftTownHappinessChangeFriendsMult", &T::npcLeftTownHappinessChangeFriendsMult},
    {"NpcInViewDistance", &T::npcInViewDistance}, {"MinReputationForMarriage", &T::minReputationForMarriage},
    {"MinReputationForHappyMarriage", &T::minReputationForHappyMarriage},
    {"MinReputationForSuitor", &T::minReputationForSuitor},
    {"MinReputationForGoodFriends", &T::minReputationForGoodFriends},
    {"MinReputationForFriends", &T::minReputationForFriends},
    {"MaxReputationForDivorce", &T::maxReputationForDivorce},
    {"MaxReputationForHate", &T::maxReputationForHate},
    {"MaxReputationForDislike", &T::maxReputationForDislike},
    {"GiftHappinessChange", &T::giftHappinessChange}, {"GiftMoneyChangeMult", &T::giftMoneyChangeMult},
    {"BanishReputationLevel", &T::banishReputationLevel}, {"BanishVotePercent", &T::banishVotePercent},
    {"BanishHappinessChange", &T::banishHappinessChange}, {"RenegadeHappiness", &T::renegadeHappiness},
    {"DrunkFightChange", &T::drunkFightChange}, {"PositiveReputationMult", &T::positiveReputationMult},
    {"NegativeReputationMult", &T::negativeReputationMult},
    {"PositiveHappinessMult", &T::positiveHappinessMult},
    {"NegativeHappinessMult", &T::negativeHappinessMult}, {"LotteryChance", &T::lotteryChance},
    {"LotteryHappinessChange", &T::lotteryHappinessChange}, {"DonationMult", &T::donationMult},
    {"RandomPlayerOptionChance", &T::randomPlayerOptionChance}, {"SafeZoneDistance", &T::safeZoneDistance},
    {"NextToDistance", &T::nextToDistance}, {"NextToDistanceForItems", &T::nextToDistanceForItems},
    {"MaxDistanceThreateningMonster", &T::maxDistanceThreateningMonster},
    {"DeliveryNeededItemChance", &T::deliveryNeededItemChance},
    {"CloseEnoughDistance", &T::closeEnoughDistance},
    {"MinDistanceBetweenPlanets", &T::minDistanceBetweenPlanets},
    {"MinDistanceBetweenStars", &T::minDistanceBetweenStars},
    {"MaxDistanceBetweenStars", &T::maxDistanceBetweenStars},
    {"BinaryStarSystemChance", &T::binaryStarSystemChance},
    {"TrinaryStarSystemChance", &T::trinaryStarSystemChance}, {"NebulaChance", &T::nebulaChance},
    {"ChanceToDeliveryIfPlayerHasQuest", &T::chanceToDeliveryIfPlayerHasQuest},
    {"PersonalGiftChanceFromRewardedQuest", &T::personalGiftChanceFromRewardedQuest},
    {"PartiallySettledSectorPercent", &T::partiallySettledSectorPercent},
    {"SettledSectorPercent", &T::settledSectorPercent}, {"LevelModifierChance", &T::levelModifierChance},
    {"AIActivatesWorldChance", &T::aiActivatesWorldChance},
    {"QuestPerLevelDistanceXpBonus", &T::questPerLevelDistanceXpBonus},
    {"QuestPerLevelDistanceMoneyBonus", &T::questPerLevelDistanceMoneyBonus},
    {"QuestPerLevelDistanceRelationBonus", &T::questPerLevelDistanceRelationBonus},
    {"AlternativeWeightBase", &T::alternativeWeightBase},
    {"AlternativeWeightPerLevel", &T::alternativeWeightPerLevel},
    {"RaceToRaceQuestMoneyRewardMult", &T::raceToRaceQuestMoneyRewardMult},
    {"DamageEventSpeed", &T::damageEventSpeed}, {"DamageEventMaxTime", &T::damageEventMaxTime},
    {"RelationEventMaxTime", &T::relationEventMaxTime}, {"DamageEventFadeTime", &T::damageEventFadeTime},
    {"MaxSelectedEntityDistance", &T::maxSelectedEntityDistance}, {"OverHeadIconSize", &T::overHeadIconSize},
    {"OverHeadIconAlpha", &T::overHeadIconAlpha}, {"UseHintFadeInSpeed", &T::useHintFadeInSpeed},
    {"UseHintFadeOutSpeed", &T::useHintFadeOutSpeed}, {"UseHintSize", &T::useHintSize},
    {"MinSelectionSize", &T::minSelectionSize}, {"OnScreenDistance", &T::onScreenDistance},
    {"EntitySendDistX", &T::entitySendDistX}, {"EntitySendDistY", &T::entitySendDistY},
    {"SpecialHitScreenShakeStrength", &T::specialHitScreenShakeStrength},
    {"SpecialHitScreenShakeTime", &T::specialHitScreenShakeTime},
    {"SpecialHitDamagePercent", &T::specialHitDamagePercent},
    {"EarthquakeScreenShakeStrength", &T::earthquakeScreenShakeStrength},
    {"EarthquakeScreenShakeTime", &T::earthquakeScreenShakeTime},
    {"ScreenShakeEarthquakeMax", &T::screenShakeEarthquakeMax},
    {"EarthquakeScreenShakeStrengthDistMult", &T::earthquakeScreenShakeStrengthDistMult},
    {"EarthquakeScreenShakeTimeDistMult", &T::earthquakeScreenShakeTimeDistMult},
    {"PlayerBaseLightIntensity", &T::playerBaseLightIntensity}, {"MinTimerBarTime", &T::minTimerBarTime},
    {"ClientTurnSpeed", &T::clientTurnSpeed}, {"ClientTurnSpeedThreshold", &T::clientTurnSpeedThreshold},
    {"ClientFastTurnSpeed", &T::clientFastTurnSpeed},
    {"ScreenShakeControllerLeftMult", &T::screenShakeControllerLeftMult},
    {"ScreenShakeControllerRightMult", &T::screenShakeControllerRightMult},
};
// Position decides the value, so neighbouring flags differ within a pass, and a new row in the
// middle shifts the values of all rows after it without harm. SkipAbandonXpPenalty is checked here
// as written; the penalty flag derived from it has its own test.
const Field<bool> flagFields[] = {
    {"CanLoseReputationLevel", &T::canLoseReputationLevel},
    {"WinConditionCovenantsEliminated", &T::winConditionCovenantsEliminated},
    {"WinConditionAllPlayerQuestsSolved", &T::winConditionAllPlayerQuestsSolved},
    {"WinConditionAllWorldQuestsSolved", &T::winConditionAllWorldQuestsSolved},
    {"WinConditionAllCovenantsAllied", &T::winConditionAllCovenantsAllied},
    {"WinConditionAlliedWithWinningCovenant", &T::winConditionAlliedWithWinningCovenant},
    {"WinConditionEconomicPoints", &T::winConditionEconomicPoints},
    {"WinConditionFearPoints", &T::winConditionFearPoints},
    {"WinConditionLegendPoints", &T::winConditionLegendPoints},
    {"LoseConditionCovenantEliminated", &T::loseConditionCovenantEliminated},
    {"LoseConditionMainNpcsDead", &T::loseConditionMainNpcsDead},
    {"LoseConditionAllCovenantsEnemies", &T::loseConditionAllCovenantsEnemies},
    {"LoseConditionWinningCovenantNotAlly", &T::loseConditionWinningCovenantNotAlly},
    {"LoseConditionEconomicPoints", &T::loseConditionEconomicPoints}, {"ForceWin", &T::forceWin},
    {"LimitedLives", &T::limitedLives}, {"UsesSaveGames", &T::usesSaveGames},
    {"UseNewCharSkillBonuses", &T::useNewCharSkillBonuses}, {"ConfirmWin", &T::confirmWin},
    {"UseUserDifficulty", &T::useUserDifficulty},
    {"PlayerGetsCreditForAllKills", &T::playerGetsCreditForAllKills},
    {"ResurrectBackInTown", &T::resurrectBackInTown}, {"SaveGlobalStats", &T::saveGlobalStats},
    {"PersistentCharacters", &T::persistentCharacters}, {"CarryGatesToNextWorld", &T::carryGatesToNextWorld},
    {"UseStamina", &T::useStamina}, {"UseDurability", &T::useDurability},
    {"UseSharedStash", &T::useSharedStash}, {"ShouldShareScore", &T::shouldShareScore},
    {"ShouldShareXP", &T::shouldShareXP}, {"ShouldShareKeys", &T::shouldShareKeys},
    {"ShouldShareQuestBits", &T::shouldShareQuestBits}, {"ShouldShareGates", &T::shouldShareGates},
    {"ShouldSplitXP", &T::shouldSplitXP}, {"ShouldSplitGold", &T::shouldSplitGold},
    {"ShouldSolveAllQuestsOnWin", &T::shouldSolveAllQuestsOnWin},
    {"SkipAbandonXpPenalty", &T::skipAbandonXpPenalty}, {"VendorsUseRealMoney", &T::vendorsUseRealMoney},
    {"AllowDuplicateMagicModifierTypes", &T::allowDuplicateMagicModifierTypes},
    {"UsingItemPrefixSuffix", &T::usingItemPrefixSuffix},
    {"UsingSetStatusEffects", &T::usingSetStatusEffects}, {"UsePersonalStashes", &T::usePersonalStashes},
    {"EnforceSpellStandStill", &T::enforceSpellStandStill}, {"UsePathfinding", &T::usePathfinding},
    {"UseCollision", &T::useCollision}, {"PointAndClickDirectionOnly", &T::pointAndClickDirectionOnly},
    {"CheckRadar", &T::checkRadar},
    {"UseStrengthDamageBonusDynamicSkillDamage", &T::useStrengthDamageBonusDynamicSkillDamage},
    {"UseEscapePods", &T::useEscapePods},
    {"CanEverChangeDirectionInstantly", &T::canEverChangeDirectionInstantly},
    {"UsingStatusEffectRecentlyHurt", &T::usingStatusEffectRecentlyHurt},
    {"InanimatePoisonImmune", &T::inanimatePoisonImmune}, {"UsingCovenants", &T::usingCovenants},
    {"PlayerCovenantHasName", &T::playerCovenantHasName}, {"PlayersShareCovenant", &T::playersShareCovenant},
    {"UseTaxes", &T::useTaxes}, {"UseInfluence", &T::useInfluence}, {"UseCrystals", &T::useCrystals},
    {"UseCrystalsAsGold", &T::useCrystalsAsGold}, {"HaveSharedAdventures", &T::haveSharedAdventures},
    {"CanHaveRaids", &T::canHaveRaids}, {"HavePlayerTradeRoutes", &T::havePlayerTradeRoutes},
    {"CovenantsPayForQuests", &T::covenantsPayForQuests},
    {"PlayerCovenantAFullCovenant", &T::playerCovenantAFullCovenant},
    {"UseLevelStartPosition", &T::useLevelStartPosition}, {"SpawnConnectingGates", &T::spawnConnectingGates},
    {"LevelUpOnDungeonDepth", &T::levelUpOnDungeonDepth},
    {"ClearKeysOnDungeonDepth", &T::clearKeysOnDungeonDepth}, {"TownAlwaysActive", &T::townAlwaysActive},
    {"StartingLevelOnGalaxyEdge", &T::startingLevelOnGalaxyEdge}, {"TownIsFirstLevel", &T::townIsFirstLevel},
    {"CanAlwaysSeeInSameLevel", &T::canAlwaysSeeInSameLevel},
    {"SpawnGatesInAllNormalLevels", &T::spawnGatesInAllNormalLevels},
    {"ShouldAlwaysRespawn", &T::shouldAlwaysRespawn},
    {"EachCovenantStartsWithAQuest", &T::eachCovenantStartsWithAQuest},
    {"ConsiderUnacceptedTimedQuests", &T::considerUnacceptedTimedQuests},
    {"QuestLevelIsBasedOnPlayersLevel", &T::questLevelIsBasedOnPlayersLevel}, {"AutoTarget", &T::autoTarget},
    {"AutoAttack", &T::autoAttack}, {"ShowItemRarities", &T::showItemRarities},
    {"ShowLineOfSight", &T::showLineOfSight}, {"ShowSelectedEntityIcon", &T::showSelectedEntityIcon},
    {"ShowInGameDescriptions", &T::showInGameDescriptions},
    {"RightClickSelectsOnly", &T::rightClickSelectsOnly}, {"ShowSkillDetails", &T::showSkillDetails},
    {"ShowStatusEffectDetails", &T::showStatusEffectDetails}, {"ShowItemDetails", &T::showItemDetails},
    {"EitherButtonToUseItem", &T::eitherButtonToUseItem}, {"SendOnlyChatMessages", &T::sendOnlyChatMessages},
    {"RightClickSelects", &T::rightClickSelects}, {"RightClickUsesSkill", &T::rightClickUsesSkill},
    {"UseDpsForSkills", &T::useDpsForSkills}, {"DisplayHistory", &T::displayHistory},
    {"EnemySpecificCombatEvents", &T::enemySpecificCombatEvents}, {"DisplayEgoText", &T::displayEgoText},
    {"ShowCovenantLocations", &T::showCovenantLocations}, {"ShowQuestLevelIndex", &T::showQuestLevelIndex},
    {"Use3dLighting", &T::use3dLighting}, {"ShowTrapPerceptionInfo", &T::showTrapPerceptionInfo},
    {"ShowTrapDisarmInfo", &T::showTrapDisarmInfo}, {"ShowUniqueItemBaseName", &T::showUniqueItemBaseName},
};
// Kept apart from the integers because the fields have one byte, so the number written and the
// number expected differ.
const Field<uint8_t> byteFields[] = {
    {"UnexploredMapColor", &T::unexploredMapColor}, {"OutOfLevelMapColor", &T::outOfLevelMapColor},
};
// The text values are single words, so they can be written without quotes. Each ends in its own
// number, which shows a mix-up between two name keys.
const Field<String> textFields[] = {
    {"GameName", &T::gameName}, {"BonusChestNormalName", &T::bonusChestNormalName},
    {"BonusChestDecentName", &T::bonusChestDecentName}, {"BonusChestGoodName", &T::bonusChestGoodName},
    {"BonusChestGreatName", &T::bonusChestGreatName},
    {"StatusEffectAtFriendlyPlanet", &T::statusEffectAtFriendlyPlanet},
    {"ModelNameLevelUp", &T::modelNameLevelUp},
};
// These keys may occur several times in the entry, and each occurrence adds an element. The test
// writes every key twice to check both the number of elements and their order.
const Field<Array<String>> textListFields[] = {
    {"StartGameText", &T::startGameText}, {"WonGameText", &T::wonGameText},
    {"LostGameText", &T::lostGameText}, {"LowHealthStatusEffectName", &T::lowHealthStatusEffectName},
    {"PersistentQuest", &T::persistentQuest},
    {"EarthquakeWeaknessHazardName", &T::earthquakeWeaknessHazardName},
};
// The two occurrences get different fractions, .25 and .75. Both are exact in binary, and they
// tell the first element from the second as clearly as the whole parts do.
const Field<Array<float>> floatListFields[] = {
    {"DeathScoreMult", &T::deathScoreMult},
    {"EarthquakeWeaknessHazardChance", &T::earthquakeWeaknessHazardChance},
};
// A table with a single row still goes through the common pattern, so another list of integers
// needs just a new row here and no new test code.
const Field<Array<int>> intListFields[] = {
    {"EarthquakeWeaknessHazardLevel", &T::earthquakeWeaknessHazardLevel},
};
// A vector is written as one quoted text with two numbers. The numbers differ, so a reader that
// swapped x and y would fail.
const Field<Vector2> vectorFields[] = {
    {"PlayerStashOffset", &T::playerStashOffset}, {"SharedStashOffset", &T::sharedStashOffset},
    {"StartPosition", &T::startPosition}, {"DrawDistance", &T::drawDistance},
};

// Writes every plain key with a value no other key has, reads the entry
// and checks each field holds its own key's value. Flags alternate so that
// a flag wired to another flag's field shows; the second pass inverts them.
TEST_F(GameSystemTuningTest, EveryPlainKeyFillsTheFieldNamedAfterIt)
{
    // Flags alternate 0, 1, 0, 1 in the first pass and 1, 0, 1, 0 in the second. Each flag is
    // thereby expected both false and true, so a field that keeps its default fails in one of the
    // passes.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // Starts from usable sizes. None of the numbers handed out below replaces them, so the
        // entry is accepted although nearly every other key holds an arbitrary value.
        String body = playableGeometry;
        // One counter runs through the tables below, except for the flags. Because it is not reset
        // in between, an integer key and a float key don't share a number either.
        int n = 0;
        for (const auto& f : intFields)
            if (String(f.key) != "TileSize" && String(f.key) != "GridSize")
                body += formatString("%s %d\n", f.key, 1000 + n++);
        // TileSize and GridSize are skipped without using up a number. The checking loop has to
        // skip them in the same way, or all values after them would be off by one.
        for (const auto& f : floatFields)
            if (String(f.key) != "TileSize" && String(f.key) != "GridSize")
                body += formatString("%s %d.5\n", f.key, 1000 + n++);
        // Flags have their own counter, as they need parity and not a unique number; n is left as
        // it was for the tables that follow.
        int flagIndex = 0;
        for (const auto& f : flagFields)
            body += formatString("%s %d\n", f.key, (flagIndex++ + pass) % 2);
        // Adding 256 does not change the low byte, so the field must equal the low byte of n. With
        // n at 300 the entry says 556, and both numbers leave 44 after taking out multiples of
        // 256.
        for (const auto& f : byteFields)
            body += formatString("%s %d\n", f.key, 256 + n++); // only the low byte is kept
        for (const auto& f : textFields)
            body += formatString("%s text%d\n", f.key, n++);
        // The comma operator makes the appending and the step of n one statement, so both belong
        // to the loop body without braces. Each key uses two numbers, hence the step of 2.
        for (const auto& f : textListFields)
            body += formatString("%s first%d\n%s second%d\n", f.key, n, f.key, n + 1), n += 2;
        // With n at 500 the key is written as 500.25 and then 501.75, which the check below
        // expects as n + 0.25 and n + 1.75.
        for (const auto& f : floatListFields)
            body += formatString("%s %d.25\n%s %d.75\n", f.key, n, f.key, n + 1), n += 2;
        for (const auto& f : intListFields)
            body += formatString("%s %d\n%s %d\n", f.key, n, f.key, n + 1), n += 2;
        // The quotes keep the two numbers together as one value. With n at 600 the text is "600
        // 601.5", so x must be 600 and y must be 601.5, that is n + 1.5.
        for (const auto& f : vectorFields)
            body += formatString("%s \"%d %d.5\"\n", f.key, n, n + 1), n += 2;

        // Created within the pass, so the second pass can't succeed on values left by the first.
        GameSystemTuning fresh;
        loadPack(body);
        // Stops the test at a refused entry; the field comparisons below would otherwise bury the
        // real cause under hundreds of failures.
        ASSERT_TRUE(fresh.readGameSystem(gDatabase->findEntry("GameSystem")));

        // The counter starts over and goes through the tables in the order used for writing. The
        // expected values are worked out again from it and not stored, so the loops above and
        // below must be changed together.
        n = 0;
        for (const auto& f : intFields)
            EXPECT_EQ(fresh.*f.field, 1000 + n++) << f.key;
        // The two fixed sizes are compared with the numbers of playableGeometry and leave n alone.
        // Just the last branch advances it, matching the keys that were given a number.
        for (const auto& f : floatFields) {
            if (String(f.key) == "TileSize")
                EXPECT_EQ(fresh.*f.field, 4.0f);
            else if (String(f.key) == "GridSize")
                EXPECT_EQ(fresh.*f.field, 1.0f);
            else
                EXPECT_EQ(fresh.*f.field, 1000 + n++ + 0.5f) << f.key;
        }
        // Reset as well, since the parity of each flag is worked out from its position again.
        flagIndex = 0;
        for (const auto& f : flagFields)
            EXPECT_EQ(fresh.*f.field, (flagIndex++ + pass) % 2 == 1) << f.key;
        // The cast reduces n to its low byte, the same reduction the field has undergone, and n
        // moves on by one per row.
        for (const auto& f : byteFields)
            EXPECT_EQ(fresh.*f.field, static_cast<uint8_t>(n++)) << f.key;
        for (const auto& f : textFields)
            EXPECT_EQ(fresh.*f.field, formatString("text%d", n++)) << f.key;
        for (const auto& f : textListFields) {
            // Both elements are compared at once as a vector, so a missing, additional or reversed
            // element fails just like a wrong text.
            Strings expected = {formatString("first%d", n), formatString("second%d", n + 1)};
            EXPECT_EQ(Strings((fresh.*f.field).begin(), (fresh.*f.field).end()), expected) << f.key;
            n += 2;
        }
        for (const auto& f : floatListFields) {
            // The second number was written as n + 1 with the fraction .75, which is why it
            // appears here as n + 1.75.
            std::vector<float> expected = {n + 0.25f, n + 1.75f};
            EXPECT_EQ(floats(fresh.*f.field), expected) << f.key;
            n += 2;
        }
        for (const auto& f : intListFields) {
            std::vector<int> expected = {n, n + 1};
            EXPECT_EQ(std::vector<int>((fresh.*f.field).begin(), (fresh.*f.field).end()), expected) << f.key;
            n += 2;
        }
        for (const auto& f : vectorFields) {
            EXPECT_EQ((fresh.*f.field).x, static_cast<float>(n)) << f.key;
            EXPECT_EQ((fresh.*f.field).y, n + 1.5f) << f.key;
            n += 2;
        }
        // The next pass loads a whole new pack, so the database and files of this one have to be
        // put away first. The tuning object is a local of the pass and ends with it.
        TearDown();
        SetUp();
    }
}

// ---- Key families ----

const Strings monsterRarities = {"Normal", "Common", "Uncommon", "Rare", "VeryRare", "Unique", "Legend", "Boss"};
// In these name lists the position is the expected array index: Rare stands at 3, so its keys must
// fill element 3. A list must therefore follow the order of the values that the reader uses; an
// inserted or moved name makes the elements after it fail.
const Strings itemRarities = {"Normal", "Common", "Uncommon", "Rare", "VeryRare",
                              "Set", "Unique", "Artifact", "Legendary"};
// The same order holds for other arrays by damage type: Lightning stands at 4 here, and the test
// of effect names finds the Lightning effect at index 4.
const Strings damageTypes = {"Physical", "Fire", "Cold", "Poison", "Lightning", "Magic"};
// The four Ultimate steps are names like the others. The digit belongs to the name and is no
// index, so Ultimate2 stands at 5.
const Strings worldDifficulties = {"Normal", "Champion", "Elite", "Legendary",
                                   "Ultimate", "Ultimate2", "Ultimate3", "Ultimate4"};
// None is a full member with keys of its own, BalanceNoneBase and BalanceNonePerLevel, and takes
// index 0. Leaving it out would shift all the others by one.
const Strings requirements = {"None", "Health", "Mana", "Faith", "ArmorCloth", "ArmorLeather", "ArmorMail",
                              "ArmorPlate", "WeaponDagger", "WeaponAxe", "WeaponAxeTwoHanded", "WeaponSword",
                              "WeaponSwordTwoHanded", "WeaponMace", "WeaponMaceTwoHanded", "WeaponStaff",
                              "WeaponBow", "Shield", "Cape"};
// Twelve families use these three names: cost, chance and time for each of rumor, propaganda,
// espionage and sabotage.
const Strings plannings = {"Quick", "Planned", "WellCrafted"};
// Used by the four failure families. A failure key and a success key differ in their prefix, as in
// RumorFailureChancePartial and RumorChanceQuick.
const Strings failures = {"Partial", "NotCaught", "Complete", "UnknownBackfire", "CompleteBackfire"};
// Some of these names also occur among the item stats, CriticalHit for one. The prefix keeps the
// keys apart: DynamicStatBaseCriticalHit here and ValueEachPointCriticalHit there.
const Strings dynamicStats = {
    "CriticalHit", "CrushingBlow", "StunningBlow", "DeepWounds", "ExtraDamage", "HealthChange", "TotalTime",
    "ExtraPowerGainChance", "PowerGainMult", "InCombatPowerGainMult", "HateChange", "GeneralPower", "CastTime",
    "CriticalHeal", "HealingHate", "SkillDamage", "PowerNeeded", "PowerRegen", "HealthRegen", "ShieldsRegen",
    "ArmorRegen", "MagicCriticalHit", "MagicCrushingBlow", "Attack", "ScoreKillMult", "ScoreItemMult",
    "EscapeNotice", "ItemHealMult", "ItemPowerGainMult", "AggressionMult", "FoodProduction", "MineralsProduction",
    "TechnologyProduction", "MoneyProduction", "PopulationGrowth"};
// The longest list, used by a single family. Thrust and ThrustMult show why a whole key has to be
// compared: one name is the beginning of the other.
const Strings itemStats = {
    "BagSlot", "Dps", "Armor", "Defense", "HealthGain", "PowerGain", "Attribute", "Resistance", "Attack", "Power",
    "MaxPower", "MaxHealth", "HealthRegen", "ShieldsRegen", "PowerRegen", "ArmorRegen", "Movement",
    "HealthChangeOverTime", "PowerChangeOverTime", "TwoHanded", "Influence", "Taxes", "Lifestone", "Diplomacy",
    "TemporaryAttribute", "TemporaryResistance", "TemporaryMagicChance", "TemporaryHealthRegen",
    "TemporaryShieldsRegen", "TemporaryArmorRegen", "TemporaryThrust", "Training", "GuardLevel", "GuardLevelTax",
    "ExtraMoney", "ItemsChance", "MagicChance", "LightIntensity", "DurabilityMult", "RequirementsMult", "Unbreakable",
    "Perception", "Enemy", "Friend", "ArmorPiercing", "CriticalHit", "CrushingBlow", "StunningBlow", "DeepWounds",
    "CastTime", "DisarmTrap", "AttributeBuyBack", "MaxStamina", "Thrust", "MaxPowerLoadMult", "MaxShieldsMult",
    "MaxHealthMult", "MaxPowerMult", "ShieldsRegenMult", "ThrustMult", "Shields", "MaxShields", "MaxArmorPlating",
    "MaxPowerLoad", "StructureRepair", "HullLevel", "CrewPay", "CrewPayNumModifiersMult", "Ecm", "Eccm", "SpeedMult",
    "CanBoard", "Radar", "EmptySocket", "FitsIntoSocket", "RangeMult", "PowerNeededMult", "ProjSpeedMult",
    "LifeStealPerKill", "ArmorPlatingRepairPerKill"};

// One row describes a group of keys that fill one array. A key is prefix, name and suffix joined
// without separators, so "Item", "Rare" and "DamageMult" give ItemRareDamageMult.
struct Family {
    const char* prefix;
    // Empty for most families, whose keys end in the name. The item and balance families need it,
    // because there the name stands in the middle of the key.
    const char* suffix;
    // A pointer, so several families can share a list without copying it. The lists defined inside
    // the test live as long as the table that points to them.
    const Strings* names;
    // Reads one element as a float. Integer and float arrays of different lengths become
    // comparable through one signature; the index is not checked, so the name list must not be
    // longer than the array.
    float (*at)(const T&, int);
};

// A macro is needed because the member is passed as a bare name and each array may have a type of
// its own. The lambda captures nothing, which is what lets it convert to the plain function
// pointer in Family. The names argument has to be a variable, as its address is taken.
#define FLOAT_FAMILY(prefix, suffix, names, member)                                                               \
    {                                                                                                            \
        prefix, suffix, &names, [](const T& t, int v) { return static_cast<float>(t.member[v]); }                \
    }

// Numbers all elements across all families, writes them as keys and expects each number back at
// its index. A wrong prefix, a wrong array or a shifted name order each leaves some element with a
// different number.
TEST_F(GameSystemTuningTest, EveryFamilyKeyFillsItsElement)
{
    // The names begin with Base because the key does so after its prefix: "Max" and "BaseStrength"
    // make MaxBaseStrength.
    const Strings attributes = {"BaseStrength", "BaseDexterity", "BaseVitality",
                                "BaseIntelligence", "BaseSpirit", "BaseCaptain"};
    const Strings difficulties = {"Easy", "Average", "Hard", "VeryHard"};
    const Strings powers = {"House", "Influence", "People", "Items", "Lifestone"};
    const Family families[] = {
        FLOAT_FAMILY("Max", "", attributes, maxBaseAttribute),
        FLOAT_FAMILY("XpMultMonster", "", monsterRarities, xpMultMonster),
        FLOAT_FAMILY("ScoreMultMonster", "", monsterRarities, scoreMultMonster),
        FLOAT_FAMILY("FearChangeMonsterKilled", "", monsterRarities, fearChangeMonsterKilled),
        FLOAT_FAMILY("LegendChangeMonsterKilled", "", monsterRarities, legendChangeMonsterKilled),
        FLOAT_FAMILY("ValueEachPoint", "", itemStats, valueEachPoint),
        FLOAT_FAMILY("Item", "TimeOnGroundMult", itemRarities, itemTimeOnGroundMult),
        FLOAT_FAMILY("Item", "RandomMagicModifiers", itemRarities, itemRandomMagicModifiers),
        FLOAT_FAMILY("Item", "DamageMult", itemRarities, itemDamageMult),
        FLOAT_FAMILY("Item", "ArmorMult", itemRarities, itemArmorMult),
        FLOAT_FAMILY("Balance", "Base", requirements, balanceBase),
        FLOAT_FAMILY("Balance", "PerLevel", requirements, balancePerLevel),
        FLOAT_FAMILY("DirectDamagePercent", "", damageTypes, directDamagePercent),
        FLOAT_FAMILY("DamageOverTimePercent", "", damageTypes, damageOverTimePercent),
        FLOAT_FAMILY("DamageAgainstShields", "", damageTypes, damageAgainstShields),
        FLOAT_FAMILY("DamageAgainstArmorPlating", "", damageTypes, damageAgainstArmorPlating),
        FLOAT_FAMILY("DamageAgainstStructure", "", damageTypes, damageAgainstStructure),
        FLOAT_FAMILY("DynamicStatBase", "", dynamicStats, dynamicStatBase),
        FLOAT_FAMILY("DifficultyTimeMult", "", difficulties, difficultyTimeMult),
        FLOAT_FAMILY("CovenantPowerMult", "", powers, covenantPowerMult),
        FLOAT_FAMILY("RumorCostPerLevel", "", plannings, rumorCostPerLevel),
        FLOAT_FAMILY("PropagandaCostPerLevel", "", plannings, propagandaCostPerLevel),
        FLOAT_FAMILY("EspionageCostPerLevel", "", plannings, espionageCostPerLevel),
        FLOAT_FAMILY("SabotageCostPerLevel", "", plannings, sabotageCostPerLevel),
        FLOAT_FAMILY("RumorChance", "", plannings, rumorChance),
        FLOAT_FAMILY("PropagandaChance", "", plannings, propagandaChance),
        FLOAT_FAMILY("EspionageChance", "", plannings, espionageChance),
        FLOAT_FAMILY("SabotageChance", "", plannings, sabotageChance),
        FLOAT_FAMILY("RumorTime", "", plannings, rumorTime),
        FLOAT_FAMILY("PropagandaTime", "", plannings, propagandaTime),
        FLOAT_FAMILY("EspionageTime", "", plannings, espionageTime),
        FLOAT_FAMILY("SabotageTime", "", plannings, sabotageTime),
        FLOAT_FAMILY("RumorFailureChance", "", failures, rumorFailureChance),
        FLOAT_FAMILY("PropagandaFailureChance", "", failures, propagandaFailureChance),
        FLOAT_FAMILY("EspionageFailureChance", "", failures, espionageFailureChance),
        FLOAT_FAMILY("SabotageFailureChance", "", failures, sabotageFailureChance),
        FLOAT_FAMILY("DifficultyMonsterLevelStart", "", worldDifficulties, difficultyMonsterLevelStart),
        FLOAT_FAMILY("DifficultyMonsterLevelEnd", "", worldDifficulties, difficultyMonsterLevelEnd),
        FLOAT_FAMILY("DifficultyLivesChange", "", worldDifficulties, difficultyLivesChange),
        FLOAT_FAMILY("DifficultyArmorMult", "", worldDifficulties, difficultyArmorMult),
        FLOAT_FAMILY("DifficultyDefenseMult", "", worldDifficulties, difficultyDefenseMult),
        FLOAT_FAMILY("DifficultyAttackMult", "", worldDifficulties, difficultyAttackMult),
        FLOAT_FAMILY("DifficultyHealthMult", "", worldDifficulties, difficultyHealthMult),
        FLOAT_FAMILY("DifficultyDamageMult", "", worldDifficulties, difficultyDamageMult),
        FLOAT_FAMILY("DifficultyResistanceMult", "", worldDifficulties, difficultyResistanceMult),
        FLOAT_FAMILY("DifficultyMoveSpeedMult", "", worldDifficulties, difficultyMoveSpeedMult),
    };
    // Whole numbers, so the integer families read them unchanged.
    String body = playableGeometry;
    // Counting starts at 1, so an element that was not filled and still holds 0 can't pass. The
    // six attributes get 1 to 6, and XpMultMonsterNormal, the first key of the second family, gets
    // 7.
    int n = 1;
    for (const Family& family : families)
        for (const String& name : *family.names)
            body += formatString("%s%s%s %d\n", family.prefix, name.c_str(), family.suffix, n++);
    read(body);

    // Repeats the count in the same nesting, families outside and names inside. The index into the
    // name list serves as the index into the array, which ties the order of the names to the
    // elements.
    n = 1;
    for (const Family& family : families)
        for (size_t v = 0; v < family.names->size(); ++v)
            EXPECT_EQ(family.at(tuning, static_cast<int>(v)), static_cast<float>(n++))
                << family.prefix << (*family.names)[v] << family.suffix;
}

#undef FLOAT_FAMILY

// The entry says 25 for a quarter and the field holds 0.25, so code that uses the share multiplies
// by it directly and must not divide by 100 again.
TEST_F(GameSystemTuningTest, ArmorPieceShareIsWrittenInPercentAndHeldAsFraction)
{
    read(String(playableGeometry) + "BalanceArmorPiecePercentHead 25\nBalanceArmorPiecePercentTome 50\n"
                                    "BalanceArmorPiecePercentGuard 75");
    EXPECT_FLOAT_EQ(tuning.balanceArmorPiecePercent[ItemTypeHead], 0.25f);
    // Tome is the last type with a share. Its array position is the item type itself, so the
    // length checked next is ItemTypeTome + 1, and a larger item type must not be used as an
    // index.
    EXPECT_FLOAT_EQ(tuning.balanceArmorPiecePercent[ItemTypeTome], 0.5f);
    // Only Head .. Tome have a share; Guard is past the family.
    EXPECT_EQ(std::size(tuning.balanceArmorPiecePercent), static_cast<size_t>(ItemTypeTome + 1));
}

TEST_F(GameSystemTuningTest, TradeRouteRecordsAndAbsentValidFlag)
{
    // Two sizes are set up differently: Small has all four of its keys, while Huge gets a start
    // value but no Valid key.
    read(String(playableGeometry) + "TradeRouteSmallValid 1\nTradeRouteSmallStart 20\nTradeRouteSmallMaxPercent 0.1\n"
                                    "TradeRouteSmallIncreasePerHour 2\nTradeRouteHugeStart 160");
    const TradeRouteTuning& small = tuning.tradeRoutes[TradeRouteSmall];
    EXPECT_TRUE(small.valid);
    EXPECT_EQ(small.start, 20.0f);
    // 0.1 has no exact binary form, so this comparison allows for rounding; 20 and 2 are exact and
    // can be compared directly.
    EXPECT_FLOAT_EQ(small.maxPercent, 0.1f);
    EXPECT_EQ(small.increasePerHour, 2.0f);
    // A size whose Valid key is absent is not valid, whatever else it sets.
    EXPECT_FALSE(tuning.tradeRoutes[TradeRouteHuge].valid);
    // The start value is kept although the record is not valid. Code using a record therefore has
    // to look at valid and can't conclude anything from the other fields being filled.
    EXPECT_EQ(tuning.tradeRoutes[TradeRouteHuge].start, 160.0f);
}

TEST_F(GameSystemTuningTest, SoundAndEffectNamesAreKeptAsWritten)
{
    // The values are plain names. Unlike the font keys, these get no folder and no file ending
    // added.
    read(String(playableGeometry) + "AttackSoundParry ClangSound\nCombatEffectHitComponentBig Sparks\n"
                                    "CombatElementalEffectLightning Zap\nModelNameLevelUp Glow");
    EXPECT_EQ(tuning.attackSound[AttackSoundTypeParry], "ClangSound");
    EXPECT_EQ(tuning.combatEffect[AttackSoundTypeHitComponentBig], "Sparks");
    // Index 4 is Lightning in the order of the damage types.
    EXPECT_EQ(tuning.combatElementalEffect[4], "Zap");
    EXPECT_EQ(tuning.modelNameLevelUp, "Glow");
    // A sound without a key stays an empty string, and nothing is filled in from the sounds that
    // are set.
    EXPECT_EQ(tuning.attackSound[AttackSoundTypeBlock], "");
}

// ---- Colours, fonts, vectors ----

TEST_F(GameSystemTuningTest, ColourKeysKeepMarkupCodeOrPaletteIndex)
{
    // The groups keep a colour in different forms: item colours as index and markup code, monster
    // colours as code, treaty and trade route colours as index. Names are found regardless of
    // case, since "red" and "Red" both lead to colour 1. The light colour is given here as three
    // numbers in quotes.
    read(String(playableGeometry) +
         "ItemUncommonColor Green\nItemRareColor NoSuchColour\nMonsterBossColor red\nTreatyColorWar Red\n"
         "TradeRouteColorHuge Yellow\nPlayerLightColor \"0.5 0.25 1\"");
    // Green is index 2 of the palette, and the code next to it must be the one that belongs to the
    // same index.
    EXPECT_EQ(tuning.itemColorType[ItemRarityUncommon], 2);
    EXPECT_EQ(tuning.itemColor[ItemRarityUncommon], getColorCode(2));
    // An unknown colour name gives "None" (146) and its code, silently.
    EXPECT_EQ(tuning.itemColorType[ItemRarityRare], PaletteNone);
    EXPECT_EQ(tuning.itemColor[ItemRarityRare], getColorCode(PaletteNone));
    EXPECT_EQ(tuning.monsterColor[MonsterRarityBoss], getColorCode(1));
    // The treaty field holds the bare index, so a user who needs markup has to fetch the code for
    // it.
    EXPECT_EQ(tuning.treatyColor[CovenantTreatyWar], 1);
    EXPECT_EQ(tuning.tradeRouteColor[TradeRouteHuge], 5);
    // The entry does not mention this treaty. An absent key thus gives the same value as an
    // unknown name, and the two can't be told apart afterwards.
    EXPECT_EQ(tuning.treatyColor[CovenantTreatyPeace], PaletteNone);
    EXPECT_EQ(tuning.playerLightColor, Color(0.5f, 0.25f, 1.0f));
    // Neither the unknown name nor the absent keys cause a warning or an error. A misspelt colour
    // is noticed just by finding PaletteNone in the field, which the last test of the shipped pack
    // looks for.
    EXPECT_EQ(log.count(LogWarningLevel) + log.count(LogErrorLevel), 0);
}

// The same key as above, this time with a name: a palette name is accepted in place of three
// components, and the field then holds the palette's own colour.
TEST_F(GameSystemTuningTest, PlayerLightColourByPaletteName)
{
    read(String(playableGeometry) + "PlayerLightColor Red");
    EXPECT_EQ(tuning.playerLightColor, getPaletteColor(1));
}

TEST_F(GameSystemTuningTest, FontKeysBecomeFilesInTheFontsFolder)
{
    // Three ways of writing a font: a bare name, a path complete with folder and ending, and a
    // file name without a folder.
    read(String(playableGeometry) + "FontDefault Plain\nFontXP Fonts/Numbers.fnt\nFontItem fancy.fnt");
    // There is one slot for each font type, whether or not the entry names it. The size is
    // asserted first because the lines below index the list by font type.
    ASSERT_EQ(tuning.fontNames.size(), static_cast<size_t>(FontTypeCount));
    // Just the absent parts are added: Plain gets folder and ending, fancy.fnt gets the folder,
    // and Fonts/Numbers.fnt stays as it is and does not become Fonts/Fonts/Numbers.fnt.
    EXPECT_EQ(tuning.fontNames[FontTypeDefault], "Fonts/Plain.fnt");
    EXPECT_EQ(tuning.fontNames[FontTypeXP], "Fonts/Numbers.fnt");
    EXPECT_EQ(tuning.fontNames[FontTypeItem], "Fonts/fancy.fnt");
    // A type without a key stays empty; the folder and ending are not put around an empty name.
    EXPECT_EQ(tuning.fontNames[FontTypeCriticalHit], "");
    EXPECT_EQ(tuning.fontNames[FontTypeNone], "");
}

TEST_F(GameSystemTuningTest, UseHintOffsetsParseEachValue)
{
    // Each occurrence of the key adds an offset. The second one has a single number, which goes to
    // x and leaves y at 0.
    read(String(playableGeometry) + "UseHintOffset \"1 2\"\nUseHintOffset \"3.5\"");
    // Asserted before indexing, so a reader that kept just one occurrence ends the test here
    // instead of reading past the list.
    ASSERT_EQ(tuning.useHintOffset.size(), 2u);
    EXPECT_EQ(tuning.useHintOffset[0].x, 1.0f);
    EXPECT_EQ(tuning.useHintOffset[0].y, 2.0f);
    EXPECT_EQ(tuning.useHintOffset[1].x, 3.5f);
    EXPECT_EQ(tuning.useHintOffset[1].y, 0.0f);
}

// ---- Grid, tiles and level geometry ----

TEST_F(GameSystemTuningTest, GridTileAndLevelGeometryFollowTheSizes)
{
    // Width and height differ for both level and block, so most of the checks below would notice
    // swapped axes. All sizes are positive and the level divides evenly into blocks, which makes
    // each expected value a whole number that can be followed by hand.
    ASSERT_TRUE(read("TileSize 4\nGridSize 1\nGridOffset 0.5\nLevelTileWidth 64\nLevelTileHeight 32\n"
                     "BlockTileWidth 16\nBlockTileHeight 8\nStartPosition \"0.5 0.25\"\nMaxLevel 7"));
    // MaxLevel is 7 in this pack, and levelCap is 100 all the same: the cap is not taken from that
    // key.
    EXPECT_EQ(tuning.levelCap, 100);
    // One TileSize serves both directions, so tiles are square; the same goes for GridSize and the
    // grid cells below.
    EXPECT_EQ(tuning.tileWidth, 4.0f);
    EXPECT_EQ(tuning.tileHeight, 4.0f);
    EXPECT_EQ(tuning.gridWidth, 1.0f);
    EXPECT_EQ(tuning.gridHeight, 1.0f);
    EXPECT_EQ(tuning.inverseGridSize, 1.0f);
    EXPECT_EQ(tuning.halfGridWidth, 0.5f);
    EXPECT_EQ(tuning.gridOffsetX, 0.5f);
    EXPECT_EQ(tuning.gridOffsetY, 0.5f);
    // 64 tiles across with blocks 16 tiles wide give 4 blocks, and 32 down with blocks 8 high give
    // 4 as well, 16 in all. The block sizes are divisors here, which is why a zero is refused.
    EXPECT_EQ(tuning.blocksPerLevelX, 4);
    EXPECT_EQ(tuning.blocksPerLevelY, 4);
    EXPECT_EQ(tuning.blocksPerLevel, 16);
    // World sizes are tile counts times the tile size of 4: 64 tiles make 256 and 32 make 128. The
    // half sizes follow from these, 128 and 64.
    EXPECT_EQ(tuning.levelWidth, 256.0f);
    EXPECT_EQ(tuning.levelHeight, 128.0f);
    EXPECT_EQ(tuning.halfLevelWidth, 128.0f);
    // Index 1 of the half size is the vertical one: half of 128.
    EXPECT_EQ(tuning.levelHalfSize[1], 64.0f);
    EXPECT_EQ(tuning.blockWidth, 64.0f);
    // A tile of 4 holds 4 cells of size 1 along each side. Grid sizes are tile counts times this
    // number: 64 tiles give 256 cells, and a block 8 tiles high gives 32.
    EXPECT_EQ(tuning.gridCellsPerTile, 4);
    EXPECT_EQ(tuning.levelGridWidth, 256);
    EXPECT_EQ(tuning.levelGridHeight, 128);
    EXPECT_EQ(tuning.blockGridWidth, 64);
    EXPECT_EQ(tuning.blockGridHeight, 32);
    // The start position is a fraction of the level, not a tile number: 0.5 of 64 tiles is tile
    // 32, and 0.25 of 32 tiles is tile 8.
    EXPECT_EQ(tuning.startTileX, 32);
    EXPECT_EQ(tuning.startTileY, 8);
}

// Block sizes and the grid size are divisors of the derived geometry. A zero or negative one has
// to be caught before the first division, so the derived counts must still be 0 after the refusal.
TEST_F(GameSystemTuningTest, UnusableLevelSizesAreRefusedWithoutDividing)
{
    // The first three bodies are complete and wrong in a single size each: a block width of 0, a
    // block height of -2, a grid size of 0. The last one names no sizes, so all of them are absent
    // together.
    const char* const bodies[] = {
        "TileSize 4\nGridSize 1\nLevelTileWidth 64\nLevelTileHeight 64\nBlockTileWidth 0\nBlockTileHeight 16",
        "TileSize 4\nGridSize 1\nLevelTileWidth 64\nLevelTileHeight 64\nBlockTileWidth 16\nBlockTileHeight -2",
        "TileSize 4\nGridSize 0\nLevelTileWidth 64\nLevelTileHeight 64\nBlockTileWidth 16\nBlockTileHeight 16",
        "InventorySize 10", // nothing about levels at all
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        GameSystemTuning fresh;
        log.clear();
        loadPack(body);
        EXPECT_FALSE(fresh.readGameSystem(gDatabase->findEntry("GameSystem")));
        // One line per refused entry, even for the last body, where several sizes are unusable at
        // the same time.
        EXPECT_EQ(log.count(LogErrorLevel), 1);
        // Zero here is the sign of a refusal. Code that divides by these counts must not go on
        // after readGameSystem has returned false.
        EXPECT_EQ(fresh.blocksPerLevel, 0);
        EXPECT_EQ(fresh.gridCellsPerTile, 0);
        TearDown();
        SetUp();
    }
}

// ---- Paired lists ----

TEST_F(GameSystemTuningTest, FillListsPairTargetsWithTheirItemLevels)
{
    // Slag has no ItemLevel on purpose, so that a target that exists but has no level can be told
    // from one that doesn't exist.
    Files items = {{"Items.gdb", "Ore { ItemLevel 3 }\nIngot { ItemLevel 7 }\nSlag { }\n"}};
    // The three keys form records by position. Record 0 is Ore to Ingot with 0.5; record 1 has a
    // source that matches nothing; record 2 has a target that matches nothing.
    read(String(playableGeometry) + "FillSource Ore\nFillTarget Ingot\nFillRemoveChance 0.5\n"
                                    "FillSource Nowhere\nFillTarget Slag\nFillRemoveChance 1\n"
                                    "FillSource Ore\nFillTarget Missing\nFillRemoveChance 0.25",
         items, "Items.gdb Item 1\n");
    // All three records remain, including those with an unknown name. Dropping one element from a
    // single list would pair the later sources with the wrong targets.
    ASSERT_EQ(tuning.fillSource.size(), 3u);
    EXPECT_EQ(tuning.fillSource[0], gDatabase->findEntry("Ore"));
    // A name that matches no entry stays as a null that no item can match.
    EXPECT_EQ(tuning.fillSource[1], nullptr);
    // Targets can be null as well as sources, so code that walks these lists has to check both
    // before using them.
    EXPECT_EQ(tuning.fillTarget[2], nullptr);
    // The levels come from the targets: 7 from Ingot, 0 for Slag without the key and 0 for the
    // target that was not found. A level of 0 therefore does not prove that a target exists.
    EXPECT_EQ(std::vector<int>(tuning.fillTargetItemLevel.begin(), tuning.fillTargetItemLevel.end()),
              (std::vector<int>{7, 0, 0}));
    // The additional parentheses around the vector keep the preprocessor from splitting the braced
    // list at its commas into further macro arguments.
    EXPECT_EQ(floats(tuning.fillRemoveChance), (std::vector<float>{0.5f, 1.0f, 0.25f}));
}

// One group of lists in which at least one length differs from the others.
struct PairedCase {
    const char* body;
    // The complete text of the expected log line. It names the keys of the group, and it also
    // labels the case when a check fails.
    const char* message;
};

// Elements belong together by position, so lists of different length can't be paired reliably. The
// whole group is emptied and not cut to the shortest: three sources, three targets and two chances
// leave nothing, although two records would be complete.
TEST_F(GameSystemTuningTest, PairedListsOfUnequalLengthAreEmptiedWithOneLine)
{
    // The lengths are 3, 3 and 2 for the fill lists, then 1, 1, 1 and 0 for the chests, 1 and 2
    // for the negative karma quests, and 1 and 0 for the positive ones. A list may be too long,
    // too short or absent.
    const PairedCase cases[] = {
        {"FillSource A\nFillSource B\nFillSource C\nFillTarget A\nFillTarget B\nFillTarget C\n"
         "FillRemoveChance 1\nFillRemoveChance 1",
         "FillSource/FillTarget/FillRemoveChance don't match"},
        {"PlanetChestName Cache\nPlanetChestRequiredStatusEffect Key\nPlanetChestText Found\n",
         "PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance don't match"},
        {"KarmaNegativeQuestName Revenge\nKarmaNegativeQuestChance 1\nKarmaNegativeQuestChance 2",
         "KarmaNegativeQuestName/KarmaNegativeQuestChance don't match"},
        {"KarmaPositiveQuestName Reward", "KarmaPositiveQuestName/KarmaPositiveQuestChance don't match"},
    };
    for (const PairedCase& c : cases) {
        SCOPED_TRACE(c.message);
        GameSystemTuning fresh;
        log.clear();
        loadPack(String(playableGeometry) + c.body);
        fresh.readGameSystem(gDatabase->findEntry("GameSystem"));
        // Compares the entire log, not just one level. The groups a case doesn't mention have
        // equal lengths of 0, which counts as a match and adds no line.
        EXPECT_EQ(log.texts(), Strings{c.message});
        // All groups are checked in every case: the faulty one because it was emptied, the others
        // because the entry has no keys for them.
        EXPECT_TRUE(fresh.fillSource.empty() && fresh.fillTarget.empty() && fresh.fillRemoveChance.empty());
        // The item levels are derived from the targets, so they have to go together with them;
        // otherwise this list would be longer than the one it describes.
        EXPECT_TRUE(fresh.fillTargetItemLevel.empty());
        EXPECT_TRUE(fresh.planetChestName.empty() && fresh.planetChestRequiredStatusEffect.empty() &&
                    fresh.planetChestText.empty() && fresh.planetChestChance.empty());
        EXPECT_TRUE(fresh.karmaNegativeQuestName.empty() && fresh.karmaNegativeQuestChance.empty());
        EXPECT_TRUE(fresh.karmaPositiveQuestName.empty() && fresh.karmaPositiveQuestChance.empty());
        TearDown();
        SetUp();
    }
}

// The counterpart of the test above: groups of equal length stay as written, and the reader says
// nothing about them.
TEST_F(GameSystemTuningTest, MatchingPlanetChestAndKarmaListsAreKept)
{
    // Four chest keys and two karma keys, one value each. The negative karma group stays absent,
    // so a matching group does not depend on the other one.
    read(String(playableGeometry) +
         "PlanetChestName Cache\nPlanetChestRequiredStatusEffect Key\nPlanetChestText Found\nPlanetChestChance 0.5\n"
         "KarmaPositiveQuestName Reward\nKarmaPositiveQuestChance 2");
    EXPECT_EQ(Strings(tuning.planetChestName.begin(), tuning.planetChestName.end()), Strings{"Cache"});
    EXPECT_EQ(floats(tuning.planetChestChance), std::vector<float>{0.5f});
    EXPECT_EQ(floats(tuning.karmaPositiveQuestChance), std::vector<float>{2.0f});
    EXPECT_TRUE(log.empty());
}

// ---- Definition lists ----

TEST_F(GameSystemTuningTest, DefinitionListsHoldEveryEntryOfTheirTypeWithTotals)
{
    // An entry's type is its own "Type" key (or its Base's).
    Files files = {
        {"Planets.gdb", "Rocky { Type PlanetType }\nGassy { Type PlanetType }\n"},
        {"Quests.gdb", "QuestBase { Type Quest BaseOnly 1 RandomQuestChance 100 }\n"
                       "Hunt { Base QuestBase QuestType KillMonsters MinLevel 3 RandomQuestChance 2 "
                       "RandomEventChance 0.5 VariantChance 0.25 }\n"
                       "Rescue { Type Quest QuestType RescueNpc RandomQuestChance 1.5 RandomEventChance 1 }\n"},
        {"People.gdb", "Grumpy { Type Personality SpawnChance 2 IncompatiblePersonality Cheerful }\n"
                       "Cheerful { Type Personality SpawnChance 3 }\nCalm { Type Personality SpawnChance 0.5 }\n"},
        {"Fleets.gdb", "Wedge { Type Formation }\n"},
    };
    // The list file names all four additional files, and the entries in them are sorted into lists
    // by their type. The GameSystem entry itself holds no more than the geometry, so nothing in it
    // refers to these definitions.
    read(playableGeometry, files,
         "Planets.gdb PlanetType 1\nQuests.gdb Quest 2\nPeople.gdb Personality 3\nFleets.gdb Formation 4\n");
    // Puts the text of each unexpected line into the failure message, which says more than a count
    // of lines would.
    for (const auto& line : log.lines())
        ADD_FAILURE() << line.second;
    // The size is asserted because the next line indexes the list. Entries keep the order of their
    // file, so Gassy is the second one.
    ASSERT_EQ(tuning.planetTypes.size(), 2u);
    EXPECT_EQ(tuning.planetTypes[1]->getName(), "Gassy");
    // The base-only quest is not a quest of its own.
    ASSERT_EQ(tuning.questDefinitions.size(), 2u);
    const QuestDefinition* hunt = tuning.questDefinitions[0];
    // Hunt stands first although QuestBase comes before it in the file: the base is left out of
    // the list and takes no position. Hunt still has its Type through that base.
    EXPECT_EQ(hunt->getName(), "Hunt");
    EXPECT_EQ(hunt->questType, QuestTypeKillMonsters);
    EXPECT_EQ(hunt->minLevel, 3);
    EXPECT_EQ(hunt->variantChance, 0.25f);
    EXPECT_EQ(tuning.questDefinitions[1]->questType, QuestTypeRescueNpc);
    // 2 from Hunt and 1.5 from Rescue. The 100 written in QuestBase must appear neither as a quest
    // of its own nor in place of Hunt's value.
    EXPECT_FLOAT_EQ(tuning.totalRandomQuestChance, 3.5f);
    EXPECT_FLOAT_EQ(tuning.totalRandomEventChance, 1.5f);
    ASSERT_EQ(tuning.personalities.size(), 3u);
    // The sum of 2, 3 and 0.5. It has to match the list, as a random pick by weight would
    // otherwise favour or miss the last entries.
    EXPECT_FLOAT_EQ(tuning.totalPersonalitySpawnChance, 5.5f);
    // Grumpy names Cheerful, but Cheerful does not name Grumpy. The pair is asked for in the
    // opposite order here, so the relation must hold from both sides. Grumpy also names an entry
    // that comes after it in the file.
    EXPECT_TRUE(Personality::areIncompatible(tuning.personalities[1], tuning.personalities[0]));
    EXPECT_FALSE(Personality::areIncompatible(tuning.personalities[1], tuning.personalities[2]));
    // A missing second personality counts as compatible, so a caller may pass null for it.
    EXPECT_FALSE(Personality::areIncompatible(tuning.personalities[0], nullptr));
    ASSERT_EQ(tuning.formations.size(), 1u);
    // Types without an entry in the pack give empty lists and, as the loop over the log has shown,
    // no message.
    EXPECT_TRUE(tuning.activities.empty() && tuning.crimes.empty() && tuning.backgrounds.empty() &&
                tuning.magicModifiers.empty());
}

// ---- Where the entry comes from ----

TEST_F(GameSystemTuningTest, InheritedEntryContributesKeysAsTheGettersResolveThem)
{
    // The two relations differ: with "overrides" the new value takes the place of the old one,
    // with "addsTo" the values are joined to those already there.
    Files files = {{"Mods.gdb", "GameSystemPatch overrides GameSystem { InventorySize 12 }\n"
                                "GameSystemMore addsTo GameSystem { DeathScoreMult 0.5 }\n"}};
    // The files are written by hand because loadPack puts the GameSystem file first in the list,
    // and here a file with its base has to stand before it.
    String folder = root + "/data/Database";
    std::filesystem::create_directories(folder.c_str());
    // The numbers 0, 1 and 2 follow the layers of the pack: the base, the entry built on it, and
    // the entries that change it.
    write(folder + "/database.dbl", "Base.gdb Info 0\nGameSystem.gdb Info 1\nMods.gdb Info 2\n");
    write(folder + "/Base.gdb", String("SharedTuning\n{\n") + playableGeometry +
                                    "InventorySize 8\nMaxLevel 2\nDeathScoreMult 0.9\n}\n");
    // The entry itself has just a Base and one key. Even the sizes that decide whether it is
    // accepted have to come through the base.
    write(folder + "/GameSystem.gdb", "GameSystem\n{\nBase SharedTuning\nMaxLevel 3\n}\n");
    // Of the pair above just the text is used; the name of the file is given again in the path.
    write(folder + "/Mods.gdb", files[0].second);
    loadFolder(root + "/data");
    // Accepting the entry already shows that the sizes were found through the base, as an entry
    // without them is refused.
    ASSERT_TRUE(tuning.readGameSystem(gDatabase->findEntry("GameSystem")));
    EXPECT_EQ(tuning.maxLevel, 3);          // own key over its Base
    EXPECT_EQ(tuning.inventorySize, 12);    // the overriding entry wins
    EXPECT_EQ(tuning.levelTileWidth, 64);   // inherited from the Base
    // The added value comes first and the inherited one after it. Order matters to code that goes
    // through the list by position.
    EXPECT_EQ(floats(tuning.deathScoreMult), (std::vector<float>{0.5f, 0.9f}));
}

// Without an entry there is nothing to refuse, so the verdict is true, but no field is touched. A
// caller can't take true as proof that tuning values are present; the null gameSystemEntry tells
// the difference.
TEST_F(GameSystemTuningTest, NoEntryReadsNothing)
{
    EXPECT_TRUE(tuning.readGameSystem(nullptr));
    EXPECT_EQ(tuning.gameSystemEntry, nullptr);
    EXPECT_EQ(tuning.maxLevel, 0);
    // A read entry sets levelCap to 100 whatever its keys are, so the 0 shows that the reader
    // returned before that step.
    EXPECT_EQ(tuning.levelCap, 0);
    // Not even the starting entry 1.0 is present. Code that looks up a level multiplier needs a
    // list that was filled by a real entry.
    EXPECT_TRUE(tuning.xpMultEachLevel.empty());
    EXPECT_TRUE(tuning.fontNames.empty());
    EXPECT_TRUE(log.empty());
}

// ---- The shipped pack ----

TEST_F(GameSystemTuningTest, ShippedEntryLoadsCleanAndIsPlayable)
{
    // Reads the data folder of the source tree and not a written pack, so a change to the game's
    // own data can make this test fail without any change in code.
    loadFolder(VOIDWAKE_SOURCE_DATA);
    log.clear();
    ASSERT_TRUE(tuning.readGameSystem(gDatabase->findEntry("GameSystem")));
    // Lower levels are allowed; a line at warning level or above fails with its text.
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;

    // Values the rules divide by or loop on.
    EXPECT_GT(tuning.gridSize, 0.0f);
    EXPECT_GT(tuning.tileSize, 0.0f);
    // These two counts stay 0 for refused sizes, so they confirm once more that the geometry was
    // worked out.
    EXPECT_GT(tuning.blocksPerLevel, 0);
    EXPECT_GT(tuning.gridCellsPerTile, 0);
    EXPECT_GT(tuning.maxLevel, 0);
    // One multiplier for each level up to the last, plus the starting entry at index 0. Code may
    // therefore use a level from 0 to maxLevel as the index.
    EXPECT_EQ(tuning.xpMultEachLevel.size(), static_cast<size_t>(tuning.maxLevel) + 1);
    EXPECT_GT(tuning.baseXpNeededEachLevel, 0.0f);
    EXPECT_GT(tuning.baseReputationNeededEachLevel, 0.0f);
    // Both conversion rates have to be above zero, as converting between the kinds of coins
    // divides by them.
    EXPECT_GT(tuning.copperToSilverConversion, 0);
    EXPECT_GT(tuning.silverToGoldConversion, 0);
    EXPECT_GE(tuning.inventorySize, 4);
    EXPECT_TRUE(tuning.useSharedStash);
    EXPECT_GT(tuning.taxPeriod, 0.0f);
    EXPECT_GT(tuning.minSellPercentPrice, 0);
    // An absent or misspelt colour name is read as PaletteNone without any message, so the clean
    // log above does not cover it. This loop and the three after it find such a key, and the
    // number printed on failure is the element concerned.
    for (int rarity = 0; rarity < ItemRarityCount; ++rarity)
        EXPECT_NE(tuning.itemColorType[rarity], PaletteNone) << rarity;
    // Monster colours are kept as markup codes and not as indexes, so they are compared with the
    // code of PaletteNone.
    for (int rarity = 0; rarity < MonsterRarityCount; ++rarity)
        EXPECT_NE(tuning.monsterColor[rarity], getColorCode(PaletteNone)) << rarity;
    for (int treaty = 0; treaty < CovenantTreatyCount; ++treaty)
        EXPECT_NE(tuning.treatyColor[treaty], PaletteNone) << treaty;
    // Each trade route size needs a colour, whether or not its record is marked valid.
    for (int route = 0; route < TradeRouteCount; ++route)
        EXPECT_NE(tuning.tradeRouteColor[route], PaletteNone) << route;
    // Every multiplier after the first is at least the one before: the
    // experience needed never drops from one level to the next.
    for (size_t level = 1; level < tuning.xpMultEachLevel.size(); ++level)
        EXPECT_GE(tuning.xpMultEachLevel[level], tuning.xpMultEachLevel[level - 1]) << level;
}

} // namespace
