/*
 * Checks covenant definitions from their text entries through to the relation, chance, cost and
 * quest queries built on them, and the diplomacy texts chosen for them. A test calls load with its
 * own entries, which builds a database and then the rules from memory, and race then fetches a
 * definition by entry name. Expected values often sit in small case tables whose rows are labelled
 * in the failure output. Tests that depend on a draw or on the stream's state seed random stream 0
 * first. The last test starts the engine on the shipped pack and takes its computer races through
 * trait choice and diplomacy.
 */
#include "rules/CovenantDefinition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "core/Color.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantTrait.h"
#include "rules/DiplomacyTexts.h"
#include "rules/GameRules.h"
#include "rules/PlanetType.h"

#include "../support/LogCapture.h"
#include "../support/RulesTestSystems.h"

namespace {

using Strings = std::vector<String>;

Strings strings(const Array<String>& list)
{
    return Strings(list.begin(), list.end());
}

// The least a GameSystem entry needs to load without complaint.
const char* const gameSystemBase = "GameSystem\n{\n Version 1.030\n TileSize 4\n GridSize 1\n"
                                   " LevelTileWidth 64\n LevelTileHeight 64\n BlockTileWidth 16\n"
                                   " BlockTileHeight 16\n";

// Game rules over an in-memory pack: a GameSystem entry, the given planet
// types, covenants and covenant traits.
class CovenantDefinitionTest : public ::testing::Test {
  protected:
    // Tears down in the reverse order of load: definitions point at entries of the database, so
    // the rules go first. One test also calls this by hand between loads, so it runs again at the
    // end of that test with nothing left to destroy.
    void TearDown() override
    {
        GameRules::destroy();
        destroyDatabaseEntryAccess();
        destroyDatabase();
    }

    // The gameSystem keys are placed inside the GameSystem entry, which gameSystemBase leaves open
    // and the text added below closes. Pass bare keys there, not a whole entry.
    void load(const char* covenants, const char* planets = "", const char* gameSystem = "")
    {
        createDatabase();
        addFile("GameSystem.gdb", DbTypeInfo, 0, String(gameSystemBase) + gameSystem + "\n}\n");
        addFile("Items.gdb", DbTypeItem, 1, "Crate { }\nStation { }\nFortress { }\nBastion { }\n");
        addFile("PlanetTypes.gdb", DbTypePlanetType, 2, planets);
        addFile("Covenants.gdb", DbTypeCovenant, 3, covenants);
        // The access object must be in place before the rules are created, because definitions
        // read their keys during that step.
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
        // Definitions read themselves while the rules load: keep what they print.
        log.clear();
        GameRules::create();
        ASSERT_NE(gGameRules, nullptr);
    }

    // Every entry of the file gets the file's type, as a pack writes "Type" in each.
    void addFile(const char* name, DatabaseEntryType type, int index, const String& text)
    {
        // Remember where this file's entries begin, so that the loop below tags these and leaves
        // the types of earlier files alone.
        int before = gDatabase->getEntryCount();
        gDatabase->loadSubDatabase(name, type, index, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
        for (int at = before; at < gDatabase->getEntryCount(); ++at)
            gDatabase->getEntryAt(at)->setKey("Type", Database::getTypeNames().numToName(type));
    }

    // A missing name is reported but does not stop the test, since gtest's fatal assertions need a
    // function that returns void. The caller then gets an empty definition instead of an access at
    // index -1.
    const CovenantDefinition& race(const char* name)
    {
        int index = gGameRules->getCovenantDefinitionIndex(name);
        EXPECT_GE(index, 0) << name;
        static CovenantDefinition none;
        return index < 0 ? none : *gGameRules->covenantDefinitions[index];
    }

    PlanetType* planet(const char* name) { return gGameRules->findPlanetType(name); }

    // Holds the lines captured since load last cleared it, so output from building the database is
    // not counted.
    LogCapture log;
};

// ---- Reading ----

TEST_F(CovenantDefinitionTest, EntryWithoutKeysReadsNothing)
{
    // An empty entry is legal: the numbers checked here read 0, lists stay empty, references are
    // null, and nothing is logged.
    load("Blank { }\n");
    const CovenantDefinition& blank = race("Blank");
    EXPECT_EQ(blank.index, 0);
    EXPECT_EQ(blank.name, "");
    EXPECT_EQ(blank.numTraits, 0);
    EXPECT_FALSE(blank.canRaid);
    EXPECT_FALSE(blank.canStart);
    EXPECT_EQ(blank.startingRelation, 0.0f);
    EXPECT_EQ(blank.relationForNonAggresionPact, 0.0f);
    EXPECT_EQ(blank.maxWarTime.totalSeconds(), 0.0);
    EXPECT_EQ(blank.relationStartRaid[CovenantDifficultyLevelVeryHard], 0.0f);
    // Arrays indexed by an enumeration have their full length even without keys, so a look-up by
    // treaty or route finds a zero instead of running past the end.
    EXPECT_EQ(blank.relationChangeCancelledTreaty, Array<float>(CovenantTreatyCount, 0.0f));
    EXPECT_EQ(blank.relationForTradeRoute, Array<float>(TradeRouteCount, 0.0f));
    EXPECT_EQ(blank.demandChance.slope, 0.0f);
    EXPECT_TRUE(blank.trait.empty());
    EXPECT_TRUE(blank.moodName.empty());
    EXPECT_TRUE(blank.monsterType.empty());
    EXPECT_EQ(blank.crew, nullptr);
    EXPECT_EQ(blank.shipFreighter, nullptr);
    // A missing colour name is no palette name: the table's default.
    EXPECT_EQ(blank.color, PaletteNone);
    for (float relation : {-10.0f, 0.0f, 50.0f, 100.0f})
        EXPECT_EQ(blank.getMoodName(relation), "");
    EXPECT_TRUE(log.empty());
}

// Shows the two ways a list combines with its Base. Accumulating lists put the ancestor's values
// after the entry's own; replacing lists turn to the ancestor when the entry has none itself.
TEST_F(CovenantDefinitionTest, ListsAccumulateOrReplaceAlongTheBaseChain)
{
    load("Elder\n{\n"
         " Trait A\n MoodName Grim\n MoodMaxValue 50\n VendorItemSkew Blades\n CovenantAttribute Old\n"
         " StarbaseMilitary Fortress\n ImprovementQuestName Dig\n"
         "}\n"
         "Younger\n{\n Base Elder\n"
         " Trait B\n MoodName Glad\n VendorItemSkew Bows\n CovenantAttribute New\n ImprovementQuestName "
         "Build\n"
         "}\n"
         "Quiet\n{\n Base Elder\n}\n");
    const CovenantDefinition& younger = race("Younger");
    struct Case {
        const char* what;
        Strings got;
        Strings expected;
    } cases[] = {
        // Accumulating: the entry's own values, then the Base chain's.
        {"Trait", strings(younger.trait), {"B", "A"}},
        {"VendorItemSkew", strings(younger.vendorItemSkew), {"Bows", "Blades"}},
        {"ImprovementQuestName", strings(younger.improvementQuestName), {"Build", "Dig"}},
        // Replacing: the entry's own values only.
        {"MoodName", strings(younger.moodName), {"Glad"}},
        // Replacing, with nothing of its own: the Base chain's.
        {"MoodName of Quiet", strings(race("Quiet").moodName), {"Grim"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // Each list inherits on its own: Younger gives a MoodName but no limit, so its Glad ends up
    // paired with Elder's 50.
    EXPECT_EQ(younger.moodMaxValue, Array<float>{50.0f});
    ASSERT_EQ(younger.starbaseMilitary.size(), 1u);
    EXPECT_EQ(younger.starbaseMilitary[0], gDatabase->findEntry("Fortress"));
    HashString old;
    old.set("Old", false);
    HashString lowerOld;
    lowerOld.set("old", false);
    EXPECT_TRUE(younger.hasCovenantAttribute(old));
    EXPECT_FALSE(younger.hasCovenantAttribute(lowerOld)); // attributes keep their case
    EXPECT_EQ(younger.getNumTraitNames(), 2);
    EXPECT_EQ(younger.getTraitName(1), "A");
    EXPECT_EQ(younger.getTraitName(2), "");
}

// Minutes are split into the Time fields: 150 becomes 2 hours 30, and 1500 becomes 1 day 1 hour,
// since 25 hours carry over into a day.
TEST_F(CovenantDefinitionTest, TimeKeysAreWholeMinutes)
{
    load("Timed\n{\n MaxWarTime 150\n MinimumTimeBetweenRaids 90\n MediumRaidTime 45\n LongRaidTime "
         "1500\n}\n");
    const CovenantDefinition& timed = race("Timed");
    struct Case {
        const char* key;
        const Time& time;
        int days, hours, minutes;
    } cases[] = {
        {"MaxWarTime", timed.maxWarTime, 0, 2, 30},
        {"MinimumTimeBetweenRaids", timed.minimumTimeBetweenRaids, 0, 1, 30},
        {"MediumRaidTime", timed.mediumRaidTime, 0, 0, 45},
        {"LongRaidTime", timed.longRaidTime, 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.time.days, c.days) << c.key;
        EXPECT_EQ(c.time.hours, c.hours) << c.key;
        EXPECT_EQ(c.time.minutes, c.minutes) << c.key;
        EXPECT_EQ(c.time.seconds, 0.0f) << c.key;
    }
}

// Many of these keys are a stem plus the name of an enumeration value, and the number lands at
// that position in an array: RelationStartRaidHard fills the Hard slot and leaves Easy at 0. Key
// strings must match the loader letter for letter, including their unusual spellings, or the value
// reads 0.
TEST_F(CovenantDefinitionTest, EnumerationKeysFillTheirArrays)
{
    load("Keyed\n{\n"
         " RelationStartRaidHard 12\n RelationForPeaceTreatyEasy 40\n TimeBetweenSimilatedBattlesVeryHard 7\n"
         " RelationChangeCancelledTreatyNonAggressionPact -15\n AgreementBreakTreatyMultAlliance 2\n"
         " AgreementBreakTreatyMultPlayerAlliance 3\n RelationForTradeRouteHuge 80\n"
         " RelationChangeCancelledTradeRouteTiny -2\n"
         " RelationForNonAggresionPact 55\n RelationForMutualProtectionPact 70\n RelationForAlliance 101\n"
         " RaidChanceMultEnemyRaidingFriendTrade 1.5\n RaidChanceMultEnemyRaidingFriendAlliance 3\n"
         " RaidChanceMultEnemyBeingRaidedByFriendTrade 1.25\n"
         " RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact 2.5\n"
         " Color Green\n"
         "}\n");
    const CovenantDefinition& keyed = race("Keyed");
    EXPECT_EQ(keyed.timeBetweenSimilatedBattles[CovenantDifficultyLevelVeryHard], 7.0f);
    // The treaty rows do not all select in the same way. The Alliance and MutualProtectionPact
    // rows read raid multipliers of their own, while Peace and None read the Trade one.
    // RelationForTreaty answers 0 for Peace, whose threshold depends on difficulty and has a
    // separate getter. The flag on getAgreementBreakTreatyMult chooses the player's value.
    struct Case {
        const char* what;
        float got;
        float expected;
    } cases[] = {
        {"RelationStartRaid Hard", keyed.getRelationStartRaid(CovenantDifficultyLevelHard), 12.0f},
        {"RelationStartRaid Easy", keyed.getRelationStartRaid(CovenantDifficultyLevelEasy), 0.0f},
        {"RelationForPeaceTreaty Easy", keyed.getRelationForPeaceTreaty(CovenantDifficultyLevelEasy), 40.0f},
        {"CancelledTreaty NAP", keyed.getRelationChangeCancelledTreaty(CovenantTreatyNonAggressionPact),
         -15.0f},
        {"AgreementBreak Alliance", keyed.getAgreementBreakTreatyMult(CovenantTreatyAlliance, false), 2.0f},
        {"AgreementBreak Alliance player", keyed.getAgreementBreakTreatyMult(CovenantTreatyAlliance, true),
         3.0f},
        {"RelationForTradeRoute Huge", keyed.getRelationForTradeRoute(TradeRouteHuge), 80.0f},
        {"CancelledTradeRoute Tiny", keyed.getRelationChangeCancelledTradeRoute(TradeRouteTiny), -2.0f},
        {"RelationForTreaty NAP", keyed.getRelationForTreaty(CovenantTreatyNonAggressionPact), 55.0f},
        {"RelationForTreaty MPP", keyed.getRelationForTreaty(CovenantTreatyMutualProtectionPact), 70.0f},
        {"RelationForTreaty Alliance", keyed.getRelationForTreaty(CovenantTreatyAlliance), 101.0f},
        {"RelationForTreaty Peace", keyed.getRelationForTreaty(CovenantTreatyPeace), 0.0f},
        {"RaidingFriend Alliance", keyed.getRaidChanceMultEnemyRaidingFriend(CovenantTreatyAlliance), 3.0f},
        {"RaidingFriend Peace", keyed.getRaidChanceMultEnemyRaidingFriend(CovenantTreatyPeace), 1.5f},
        {"BeingRaided MPP",
         keyed.getRaidChanceMultEnemyBeingRaidedByFriend(CovenantTreatyMutualProtectionPact), 2.5f},
        {"BeingRaided None", keyed.getRaidChanceMultEnemyBeingRaidedByFriend(CovenantTreatyNone), 1.25f},
        // A value outside the enumeration reads nothing.
        {"Treaty out of range", keyed.getRelationChangeCancelledTreaty(CovenantTreatyCount), 0.0f},
        {"Route out of range", keyed.getRelationForTradeRoute(-1), 0.0f},
        {"Difficulty out of range", keyed.getRelationStartRaid(CovenantDifficultyLevelCount), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(keyed.color, 2);
}

// A line is stored as slope and intercept. Demand runs from (0, 10) to (100, 60): slope 50 / 100 =
// 0.5, intercept 10. Gift has both points at x = 40, where the slope would divide by zero, so both
// numbers stay 0.
TEST_F(CovenantDefinitionTest, ChanceLinesPassThroughTheirTwoPoints)
{
    load(
        "Lined\n{\n"
        " DemandChanceStartX 0\n DemandChanceStartY 10\n DemandChanceEndX 100\n DemandChanceEndY 60\n"
        " GiftChanceStartX 40\n GiftChanceStartY 10\n GiftChanceEndX 40\n GiftChanceEndY 90\n"
        " TradeChanceStartX 0\n TradeChanceStartY 20\n TradeChanceEndX 50\n TradeChanceEndY 120\n"
        " SabotageChanceStartX 0\n SabotageChanceStartY 20\n SabotageChanceEndX 50\n SabotageChanceEndY 120\n"
        " EspionageChanceStartX 0\n EspionageChanceStartY -20\n EspionageChanceEndX 100\n"
        " EspionageChanceEndY 20\n"
        "}\n");
    const CovenantDefinition& lined = race("Lined");
    EXPECT_FLOAT_EQ(lined.demandChance.slope, 0.5f);
    EXPECT_FLOAT_EQ(lined.demandChance.intercept, 10.0f);
    // Equal StartX and EndX: no line.
    EXPECT_EQ(lined.giftChance.slope, 0.0f);
    EXPECT_EQ(lined.giftChance.intercept, 0.0f);

    // Trade and Sabotage share one line, slope 2 and intercept 20, so their rows show how the
    // getters differ. At 80 it gives 180, which Trade cuts to 100 and Sabotage keeps. The argument
    // is limited to 0..100 first: Sabotage at 150 gives 2 * 100 + 20 = 220. Espionage starts at
    // -20 and is not raised to 0.
    struct Case {
        const char* what;
        float got;
        float expected;
    } cases[] = {
        {"trade clamps the result", lined.getTradeChance(80), 100.0f},
        {"sabotage does not", lined.getSabotageChance(80), 180.0f},
        {"x above 100 counts as 100", lined.getSabotageChance(150), 220.0f},
        {"x below 0 counts as 0", lined.getTradeChance(-30), 20.0f},
        {"demand inside the range", lined.getDemandChance(40), 30.0f},
        {"espionage may go negative", lined.getEspionageChance(0), -20.0f},
        {"gift without a line", lined.getGiftChance(50), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.got, c.expected) << c.what;
}

// Lists that pair by position must have equal lengths. A row breaks at most one group, and the
// others must survive; a broken group is emptied as a whole because its values could no longer be
// matched up.
TEST_F(CovenantDefinitionTest, MismatchedPairedListsAreLoggedAndEmptied)
{
    struct Case {
        const char* keys;
        const char* message; // "" when the lists match
    } cases[] = {
        {" RandomQuestName A\n RandomQuestName B\n RandomQuestName C\n RandomQuestChance 1\n "
         "RandomQuestChance 2\n",
         "RandomQuestName/RandomQuestChance don't match"},
        {" WarQuestName A\n", "WarQuestName/WarQuestChance don't match"},
        {" LeadershipQuestChance 1\n", "LeadershipQuestName/LeadershipQuestChance don't match"},
        {" ResearchTechName Optics\n ResearchTechName Shields\n ResearchTechPriorityMult 2\n",
         "ResearchTechName/ResearchTechPriorityMult don't match"},
        {" PlanetBonusPlanetType Lava\n PlanetBonusMaxPopulationMult 2\n",
         "Race planet bonus fields don't match"},
        {" PlanetBonusPlanetType Lava\n PlanetBonusFoodProduced 2\n PlanetBonusMaxPopulationMult 1\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The War and Leadership pairs added to every row match by themselves, so a single extra
        // key in a row unbalances them: the WarQuestName row ends with two names against one
        // chance. The joined string lives until load returns, which keeps its c_str valid for the
        // call.
        load((String("Odd\n{\n") + c.keys +
              " WarQuestName Siege\n WarQuestChance 1\n LeadershipQuestName Rally\n LeadershipQuestChance "
              "1\n}\n")
                 .c_str(),
             "Lava { }\n");
        const CovenantDefinition& odd = race("Odd");
        String message = c.message;
        if (message.empty()) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(odd.planetBonusPlanetType.size(), 1u);
        } else {
            // A plain line without a line break.
            EXPECT_EQ(log.texts(LogPlain), Strings{message});
        }
        // Every pair is checked by itself.
        Array<float> one{1.0f};
        // Position 0 means the message starts with the group's name. The empty message of the
        // matching row gives no hit, so both lists are then expected intact.
        bool warBroken = message.find("WarQuest") == 0;
        bool leadershipBroken = message.find("Leadership") == 0;
        EXPECT_EQ(odd.warQuestChance, warBroken ? Array<float>() : one);
        EXPECT_EQ(odd.leadershipQuestChance, leadershipBroken ? Array<float>() : one);
        if (message.find("RandomQuest") == 0) {
            EXPECT_TRUE(odd.randomQuestName.empty());
            EXPECT_TRUE(odd.randomQuestChance.empty());
        }
        if (message.find("ResearchTech") == 0) {
            EXPECT_TRUE(odd.researchTechName.empty());
            EXPECT_TRUE(odd.researchTechPriorityMult.empty());
        }
        if (message.find("Race planet") == 0) {
            EXPECT_TRUE(odd.planetBonusPlanetType.empty());
            EXPECT_TRUE(odd.planetBonusMaxPopulationMult.empty());
            EXPECT_TRUE(odd.planetBonusFoodProduced.empty());
        }
        // load creates the globals anew each time, so the rules and database of this row have to
        // go before the next pass.
        TearDown();
    }
}

// The three planet bonus lists are read in parallel: the position of the planet type selects its
// multiplier and its food value. Dust is a known type but not listed, and reads 0.
TEST_F(CovenantDefinitionTest, PlanetBonusesPairByPosition)
{
    load("Settlers\n{\n"
         " PlanetBonusPlanetType Lava\n PlanetBonusMaxPopulationMult 1.5\n PlanetBonusFoodProduced 2\n"
         " PlanetBonusPlanetType Nowhere\n PlanetBonusMaxPopulationMult 9\n PlanetBonusFoodProduced 9\n"
         " PlanetBonusPlanetType Ice\n PlanetBonusMaxPopulationMult 0.5\n PlanetBonusFoodProduced 0.25\n"
         " PlanetBonusPlanetType Lava\n PlanetBonusMaxPopulationMult 7\n PlanetBonusFoodProduced 7\n"
         "}\n",
         "Lava { }\nIce { }\nDust { }\n");
    const CovenantDefinition& settlers = race("Settlers");
    ASSERT_EQ(settlers.planetBonusPlanetType.size(), 4u);
    // The unknown name keeps its null slot: Ice still pairs with its values.
    EXPECT_EQ(settlers.planetBonusPlanetType[1], nullptr);
    struct Case {
        const char* planet;
        float population;
        float food;
    } cases[] = {
        {"Lava", 1.5f, 2.0f}, // listed twice: the first position counts
        {"Ice", 0.5f, 0.25f},
        {"Dust", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settlers.getPlanetBonusMaxPopulationMult(planet(c.planet)), c.population) << c.planet;
        EXPECT_EQ(settlers.getPlanetBonusFoodProduced(planet(c.planet)), c.food) << c.planet;
    }
    // No planet type is not the unknown name's slot.
    EXPECT_EQ(settlers.getPlanetBonusFoodProduced(nullptr), 0.0f);
    EXPECT_TRUE(log.empty());
}

TEST_F(CovenantDefinitionTest, ReferencesResolveByName)
{
    load("Builders\n{\n"
         " BaseStartItem Crate\n BaseStartItem Missing\n Crew Crate\n Beacon Nothing\n StarbaseFood Station\n"
         " StarbaseMilitary Fortress\n StarbaseMilitary Bastion\n MonsterType Ghost\n ShipFreighter Ghost\n"
         "}\n");
    const CovenantDefinition& builders = race("Builders");
    ASSERT_EQ(builders.getNumBaseStartItems(), 2);
    EXPECT_EQ(builders.getBaseStartItem(0), gDatabase->findEntry("Crate"));
    EXPECT_EQ(builders.getBaseStartItem(1), nullptr);
    // Index 1 is null because Missing matches no entry, index 2 because it is past the end; a
    // caller cannot tell the two apart.
    EXPECT_EQ(builders.getBaseStartItem(2), nullptr);
    EXPECT_EQ(builders.crew, gDatabase->findEntry("Crate"));
    EXPECT_EQ(builders.beacon, nullptr);
    EXPECT_EQ(builders.starbaseFood, gDatabase->findEntry("Station"));
    EXPECT_EQ(builders.starbaseTech, nullptr);
    // Unknown monster types are left out, not kept as null.
    EXPECT_TRUE(builders.monsterType.empty());
    EXPECT_EQ(builders.shipFreighter, nullptr);

    // The set collects the distinct results, so it equals the expected pair only if both entries
    // turn up and nothing else, null included, was returned.
    std::set<DatabaseEntry*> picked;
    for (int i = 0; i < 64; ++i)
        picked.insert(builders.getRandomStarbaseMilitary());
    EXPECT_EQ(picked,
              (std::set<DatabaseEntry*>{gDatabase->findEntry("Fortress"), gDatabase->findEntry("Bastion")}));
}

// ---- Lookups ----

TEST_F(CovenantDefinitionTest, MoodWordIsTheFirstLimitAboveTheRelation)
{
    // Limits are searched in order and the relation must be strictly below one: 29.9 gives
    // Hostile, while 30 itself moves on to Neutral. The last limit of 101 lets a relation of 100
    // still find a word. Terse has two limits and one name, so 45 stops at position 1 and gets an
    // empty word.
    load("Moody\n{\n MoodMaxValue 30\n MoodMaxValue 60\n MoodMaxValue 101\n"
         " MoodName Hostile\n MoodName Neutral\n MoodName Friendly\n}\n"
         "Terse\n{\n MoodMaxValue 30\n MoodMaxValue 60\n MoodName Hostile\n}\n");
    struct Case {
        const char* race;
        float relation;
        const char* mood;
    } cases[] = {
        {"Moody", 0, "Hostile"},    {"Moody", 29.9f, "Hostile"}, {"Moody", 30, "Neutral"},
        {"Moody", 100, "Friendly"}, {"Moody", 101, ""},          {"Terse", 10, "Hostile"},
        {"Terse", 45, ""}, // a position without a name
    };
    for (const Case& c : cases)
        EXPECT_EQ(race(c.race).getMoodName(c.relation), c.mood) << c.race << " " << c.relation;
}

// The override key is StartingRelation followed by the other race's entry name, here
// StartingRelationHumble. It works one way: Humble toward Proud keeps its own 60. An index that
// names no definition falls back to the general value and not to 0.
TEST_F(CovenantDefinitionTest, StartingRelationTowardAnotherRace)
{
    load("Proud\n{\n StartingRelation 45\n StartingRelationHumble 70\n}\n"
         "Humble\n{\n StartingRelation 60\n}\n");
    const CovenantDefinition& proud = race("Proud");
    int humble = gGameRules->getCovenantDefinitionIndex("Humble");
    struct Case {
        const char* what;
        float got;
        float expected;
    } cases[] = {
        {"override by entry name", proud.getStartingRelation(humble), 70.0f},
        {"no override toward itself", proud.getStartingRelation(proud.index), 45.0f},
        {"no override the other way", race("Humble").getStartingRelation(proud.index), 60.0f},
        {"index without a definition", proud.getStartingRelation(17), 45.0f},
        {"negative index", proud.getStartingRelation(-1), 45.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // This definition has read no entry, so the constructor's 50 answers, where a loaded entry
    // without the key would hold 0.
    CovenantDefinition detached;
    EXPECT_EQ(detached.getStartingRelation(humble), 50.0f);
    EXPECT_EQ(gGameRules->getCovenantDefinitionIndex("humble"), -1); // exact case
}

TEST_F(CovenantDefinitionTest, CrestNameFollowsTheFlag)
{
    load("Crested\n{\n CrestName Big\n SmallCrestName Small\n}\n");
    EXPECT_EQ(race("Crested").getCrestName(true), "Small");
    EXPECT_EQ(race("Crested").getCrestName(false), "Big");
}

// ---- Relation draws and selections ----

TEST_F(CovenantDefinitionTest, RangeDrawsStayInsideTheirRange)
{
    // Min and Max pairs bound their draws directly. The trade route start instead spreads around
    // its value: 10 with a variance of 0.2 gives 8 to 12. The killed-enemy keys are absent, which
    // makes a range from 0 to 0.
    load("Ranged\n{\n RelationChangeMinWarStart -20\n RelationChangeMaxWarStart -10\n"
         " RelationChangeMinSignedMutualProtectionPact 5\n RelationChangeMaxSignedMutualProtectionPact 6\n"
         " RelationChangeMinSignedNonAggressionPact 1\n RelationChangeMaxSignedNonAggressionPact 2\n"
         " RelationChangeTradeRouteStartLarge 10\n RelationChangeTradeRouteVariance 0.2\n"
         " SharedRaidFailureMinRelation -4\n SharedRaidFailureMaxRelation -3\n}\n");
    const CovenantDefinition& ranged = race("Ranged");
    setRandomSeed(0, 4242);
    struct Case {
        const char* what;
        float (*draw)(const CovenantDefinition&);
        float min, max;
    } cases[] = {
        {"WarStart", [](const CovenantDefinition& d) { return d.getRelationChangeWarStart(); }, -20, -10},
        {"Signed MPP",
         [](const CovenantDefinition& d) {
             return d.getRelationChangeSignedTreaty(CovenantTreatyMutualProtectionPact);
         },
         5, 6},
        {"Signed NAP",
         [](const CovenantDefinition& d) {
             return d.getRelationChangeSignedTreaty(CovenantTreatyNonAggressionPact);
         },
         1, 2},
        {"TradeRouteStart Large",
         [](const CovenantDefinition& d) { return d.getRelationChangeTradeRouteStart(TradeRouteLarge); }, 8,
         12},
        {"SharedRaidFailure", [](const CovenantDefinition& d) { return d.getSharedRaidFailureRelation(); },
         -4, -3},
        {"empty range", [](const CovenantDefinition& d) { return d.getRelationChangeKilledEnemy(); }, 0, 0},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 200; ++i) {
            float value = c.draw(ranged);
            EXPECT_GE(value, c.min) << c.what;
            if (c.min < c.max)
                EXPECT_LE(value, c.max) << c.what; // the stream can return its top value
            else
                EXPECT_EQ(value, c.min) << c.what;
        }
}

// A call that has nothing to draw must not advance the shared stream, or later random results
// would shift.
TEST_F(CovenantDefinitionTest, SelectionsWithoutADrawLeaveTheStreamAlone)
{
    load("Calm\n{\n RelationChangeMinDemand 2\n RelationChangeMaxDemand 6\n"
         " RelationChangeMinSignedPeaceTreaty 3\n RelationChangeMaxSignedPeaceTreaty 3\n}\n");
    const CovenantDefinition& calm = race("Calm");
    setRandomSeed(0, 99);
    // With false the demand change is the middle of its range, (2 + 6) / 2 = 4, and no number is
    // drawn.
    EXPECT_EQ(calm.getRelationChangeDemand(false), 4.0f);
    EXPECT_EQ(calm.getRelationChangeSignedTreaty(CovenantTreatyWar), 0.0f);
    EXPECT_EQ(calm.getRelationChangeSignedTreaty(CovenantTreatyRaid), 0.0f);
    // Reading the seed back gives the stream's current state: 99 still means no draw has happened,
    // and a different value after the next call proves that one did.
    EXPECT_EQ(gRandomGenerator->getSeed(0), 99u);
    float drawn = calm.getRelationChangeDemand(true);
    EXPECT_NE(gRandomGenerator->getSeed(0), 99u);
    EXPECT_GE(drawn, 2.0f);
    EXPECT_LE(drawn, 6.0f);
    EXPECT_EQ(calm.getRelationChangeSignedTreaty(CovenantTreatyPeace), 3.0f);
}

// The base of 60 changes by the level gap times the rate for its direction: two levels higher add
// 2 * 5 = 10, six lower give 6 * -4 = -24. Nine lower would reach 24, which the minimum lifts to
// 30.
TEST_F(CovenantDefinitionTest, RelationForAdventureFollowsTheLevelGap)
{
    load("Adventurous\n{\n RelationForAdventure 60\n RelationForAdventureChangeHigherLevel 5\n"
         " RelationForAdventureChangeLowerLevel -4\n RelationForAdventureMin 30\n}\n");
    struct Case {
        int own, other;
        float relation;
    } cases[] = {{10, 12, 70}, {10, 4, 36}, {10, 1, 30}, {10, 10, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(race("Adventurous").getRelationForAdventure(c.own, c.other), c.relation)
            << c.own << " vs " << c.other;
}

// The kind selects the keys: 1 reads Influence, 8 Crystals, 7 the item chance whichever side is
// asked, and 11 goes on to the treaty argument. Influence and Crystals have no plain trade chance
// and the peace treaty no gift chance, so those rows are 0. Each key holds a different number, so
// a wrong selection shows at once.
TEST_F(CovenantDefinitionTest, TradeItemChanceBySideAndKind)
{
    load("Trader\n{\n"
         " GiftChanceInfluence 1\n GiftChanceCrystals 2\n DemandChanceInfluence 3\n DemandChanceCrystals 4\n"
         " DemandChancePeace 5\n DemandChanceWar 6\n DemandChanceBreakTreaty 7\n DemandChanceBreakTradeRoute "
         "8\n"
         " TradeChanceItem 9\n TradeChancePeace 10\n TradeChanceWar 11\n TradeChanceBreakTreaty 12\n"
         " TradeChanceBreakTradeRoute 13\n}\n");
    const CovenantDefinition& trader = race("Trader");
    struct Case {
        bool demand, gift;
        int kind, treaty;
        float chance;
    } cases[] = {
        {true, false, 1, 0, 3},
        {false, true, 1, 0, 1},
        {false, false, 1, 0, 0},
        {true, true, 8, 0, 4}, // demand is tested first
        {false, true, 8, 0, 2},
        {false, false, 8, 0, 0},
        {true, false, 7, 0, 9},
        {false, true, 7, 0, 9},
        {false, false, 7, 0, 9},
        {true, false, 11, CovenantTreatyPeace, 5},
        {false, true, 11, CovenantTreatyPeace, 0},
        {false, false, 11, CovenantTreatyPeace, 10},
        {true, false, 11, CovenantTreatyWar, 6},
        {false, false, 11, CovenantTreatyWar, 11},
        {true, false, 11, CovenantTreatyBreakTreaty, 7},
        {false, false, 11, CovenantTreatyBreakTreaty, 12},
        {true, false, 11, CovenantTreatyBreakTradeRoute, 8},
        {false, false, 11, CovenantTreatyBreakTradeRoute, 13},
        {false, false, 11, CovenantTreatyAlliance, 0},
        {true, false, 2, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trader.getTradeItemChance(c.demand, c.gift, c.kind, c.treaty), c.chance)
            << c.demand << c.gift << " kind " << c.kind << " treaty " << c.treaty;
    EXPECT_EQ(trader.getCharacterClassChance(0), 0.0f);
}

// ---- Economy and quests ----

TEST_F(CovenantDefinitionTest, StartingResourcesByLevel)
{
    // Amounts are level times rate, rounded down and limited: level 7 gives 3.5 relics, so 3, and
    // 10.5 recruits, cut to the 8 that MaxRecruits allows. Relics stop at 4, as the rows for 10
    // and 20 show.
    load("Settled\n{\n StartNumRelicsPerLevel 0.5\n StartNumRecruitsPerLevel 1.5\n}\n", "", "MaxRecruits 8");
    const CovenantDefinition& settled = race("Settled");
    struct Case {
        int level;
        int relics;
        int recruits;
    } cases[] = {
        {4, 2, 6},  {7, 3, 8}, {9, 4, 8}, {10, 4, 8}, // 5 relics become 4
        {20, 4, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settled.getStartNumRelics(c.level), c.relics) << c.level;
        EXPECT_EQ(settled.getStartNumRecruits(c.level), c.recruits) << c.level;
    }
}

// The money is the number of drops times the average drop. Level 1 has 2 + 0.5 = 2.5 drops of 20,
// so 50; level 3 has 3.5 drops of 26, so 91. Level 0 has 2 drops and still uses the level 1
// average, so 40.
TEST_F(CovenantDefinitionTest, StartMoneyCountsAverageMoneyDrops)
{
    // An average drop of 20 at level 1, 3 more each level after it.
    load("Wealthy\n{\n StartMoneyDropsBase 2\n StartMoneyDropsPerLevel 0.5\n}\n", "",
         "MoneyChance 1\n MinMoneyBase 10\n MaxMoneyBase 30\n MinMoneyPerLevel 2\n MaxMoneyPerLevel 4");
    struct Case {
        int level;
        int money;
    } cases[] = {{1, 50}, {3, 91}, {0, 40}};
    for (const Case& c : cases)
        EXPECT_EQ(race("Wealthy").getStartMoney(c.level), c.money) << c.level;
}

// Costs grow with the levels above 1 and round up: military level 4 is 100 + 3 * 12.5 = 137.5, so
// 138, and non-military level 2 is 40.2, so 41. Level 0 costs the same as level 1.
TEST_F(CovenantDefinitionTest, StarbaseCostAndContactValue)
{
    load("Costly\n{\n StarbaseCostMilitaryBase 100\n StarbaseCostMilitaryPerLevel 12.5\n"
         " StarbaseCostNonMilitaryBase 40\n StarbaseCostNonMilitaryPerLevel 0.2\n"
         " ContactValueBase 50\n ContactValuePerLevel 10\n ContactValueNumCovenantAlreadyKnowMult 0.5\n"
         " JumpGateActivateValueMult 2\n JumpGateActivateValueNumCovenantAlreadyHaveMult 0.5\n}\n");
    const CovenantDefinition& costly = race("Costly");
    struct Case {
        int level;
        bool military;
        int cost;
    } cases[] = {{1, true, 100}, {3, true, 125}, {4, true, 138},
                 {0, true, 100}, {2, false, 41}, {1, false, 40}};
    for (const Case& c : cases)
        EXPECT_EQ(costly.getStarbaseCost(c.level, c.military), c.cost) << c.level << " " << c.military;
    // With a multiplier of 0.5, each covenant already known halves the value: (50 + 2 * 10) * 0.5
    // * 0.5 = 17.5.
    EXPECT_FLOAT_EQ(costly.getContactValue(3, 2), 17.5f);
    EXPECT_FLOAT_EQ(costly.getContactValue(0, 0), 50.0f);
    // The same decay, here with three covenants: 30 * 2 = 60, halved three times.
    EXPECT_FLOAT_EQ(costly.getJumpGateActivateValue(30, 3), 7.5f);
}

TEST_F(CovenantDefinitionTest, LeadershipQuestPickFollowsTheWeights)
{
    // A weight of 0 keeps a name from being picked, so Third is the one possible result for any
    // seed. Idle has a name but a total weight of 0, and Mute has no names; both give an empty
    // string. The improvement quest is given without a weight and is still picked.
    load("Leaders\n{\n LeadershipQuestName First\n LeadershipQuestName Second\n LeadershipQuestName Third\n"
         " LeadershipQuestChance 0\n LeadershipQuestChance 0\n LeadershipQuestChance 1\n"
         " ImprovementQuestName Only\n}\n"
         "Idle\n{\n LeadershipQuestName First\n LeadershipQuestChance 0\n}\n"
         "Mute\n{\n}\n");
    for (uint32_t seed : {1u, 77u, 4000000000u}) {
        setRandomSeed(0, seed);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(race("Leaders").getRandomLeadershipQuestName(), "Third");
    }
    EXPECT_EQ(race("Idle").getRandomLeadershipQuestName(), "");
    EXPECT_EQ(race("Mute").getRandomLeadershipQuestName(), "");
    EXPECT_EQ(race("Leaders").getRandomImprovementQuestName(), "Only");
    EXPECT_EQ(race("Mute").getRandomImprovementQuestName(), "");
}

// ---- Diplomacy texts ----

const char* const talkers = "Elders\n{\n"
                            " DiplomacyTextKillingUs Remember\n"
                            "}\n"
                            "Talker\n{\n Base Elders\n"
                            " DiplomacyTextResponseOfferGoodFriendly Splendid\n"
                            " DiplomacyTextResponseOfferGoodFriendly Wonderful\n"
                            " DiplomacyTextResponseOfferBad Never\n"
                            " DiplomacyTextResponseTradeAccepted Done\n"
                            " DiplomacyTextKillingUs Vengeance\n"
                            " DiplomacyTextFirstContactHostile Begone\n"
                            " DiplomacyTextFirstContact Greetings\n"
                            "}\n";

// A response is looked up with the mood appended to its key, then without it. OfferBad has no
// Hostile line and falls back to the plain one, but the reverse does not happen: OfferGood with no
// mood ignores the Friendly lines. Colour 2 marks the good answer and colour 1 the bad one.
TEST_F(CovenantDefinitionTest, ResponsesAreColouredAndFallBackToThePlainKey)
{
    load(talkers);
    int talker = gGameRules->getCovenantDefinitionIndex("Talker");
    struct Case {
        int response;
        const char* mood;
        std::set<String> expected;
    } cases[] = {
        {CovenantResponseOfferGood,
         "Friendly",
         {getColorCode(2) + "Splendid", getColorCode(2) + "Wonderful"}},
        {CovenantResponseOfferBad, "Hostile", {getColorCode(1) + "Never"}}, // no Hostile line
        {CovenantResponseOfferBad, "", {getColorCode(1) + "Never"}},
        {CovenantResponseTradeAccepted, "Friendly", {"Done"}}, // no colour for this response
        {CovenantResponseOfferGood, "", {""}},                 // only a Friendly line exists
        {CovenantResponseCount, "", {""}},
    };
    setRandomSeed(0, 5);
    for (const Case& c : cases) {
        std::set<String> seen;
        for (int i = 0; i < 40; ++i)
            seen.insert(getDiplomacyResponseText(talker, c.response, c.mood));
        EXPECT_EQ(seen, c.expected) << c.response << " " << c.mood;
    }
    // Elders and Talker are the whole list, so talker + 1 is one past the last definition; both
    // bad indices give an empty text.
    EXPECT_EQ(getDiplomacyResponseText(-1, CovenantResponseOfferBad, ""), "");
    EXPECT_EQ(getDiplomacyResponseText(talker + 1, CovenantResponseOfferBad, ""), "");
}

// Unlike responses, statements take the key name directly and come back without a colour code.
// Talker's own Vengeance and the inherited Remember are both candidates, because the values
// accumulate along the Base chain.
TEST_F(CovenantDefinitionTest, StatementsPickAmongTheWholeBaseChain)
{
    load(talkers);
    int talker = gGameRules->getCovenantDefinitionIndex("Talker");
    setRandomSeed(0, 11);
    std::set<String> seen;
    for (int i = 0; i < 60; ++i)
        seen.insert(getDiplomacyStatementText(talker, "DiplomacyTextKillingUs", "Friendly"));
    EXPECT_EQ(seen, (std::set<String>{"Vengeance", "Remember"}));
    EXPECT_EQ(getDiplomacyStatementText(talker, "DiplomacyTextFirstContact", "Hostile"), "Begone");
    EXPECT_EQ(getDiplomacyStatementText(talker, "DiplomacyTextFirstContact", "Neutral"), "Greetings");
    EXPECT_EQ(getDiplomacyStatementText(talker, "DiplomacyTextQuestForEnemy", "Neutral"), "");
}

// All three calls find no candidates, so seed 123 must be unchanged: an empty list has to be
// noticed before a number is drawn.
TEST_F(CovenantDefinitionTest, NothingToSayDrawsNothing)
{
    load(talkers);
    int talker = gGameRules->getCovenantDefinitionIndex("Talker");
    setRandomSeed(0, 123);
    EXPECT_EQ(getDiplomacyResponseText(talker, CovenantResponseDemand, ""), "");
    EXPECT_EQ(getDiplomacyStatementText(talker, "DiplomacyTextKillingFriend", ""), "");
    EXPECT_EQ(getDiplomacyText(talker, "DiplomacyTextResponseGift"), "");
    EXPECT_EQ(gRandomGenerator->getSeed(0), 123u);
}

// ---- The shipped pack ----

class ShippedCovenantsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the test does not go
        // on with an engine that failed to start.
        ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack()));
    }

    // Declared before the engine, so it is constructed first and destroyed last, and is in place
    // while the engine starts.
    LogCapture log;
    TestEngine engine;
};

TEST_F(ShippedCovenantsTest, EveryRaceLoadsAndChoosesItsTraitsCleanly)
{
    ASSERT_NE(gGameRules, nullptr);
    // Startup must stay below warning level; the same check is repeated at the end for lines
    // logged by the choices in between.
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
    EXPECT_NE(gGameRules->getCovenantDefinitionIndex("RacePlayer"), -1);

    int computerRaces = 0;
    for (const CovenantDefinition* definition : gGameRules->covenantDefinitions) {
        SCOPED_TRACE(definition->getName());
        EXPECT_FALSE(definition->name.empty());
        // The player's race has only to exist and carry a name; trait choice and diplomacy are
        // checked for the computer races.
        if (definition->getName() == "RacePlayer")
            continue;
        ++computerRaces;
        // Every named trait exists, and the covenant reaches its trait count.
        for (const String& name : definition->trait)
            EXPECT_NE(gGameRules->findCovenantTrait(name), nullptr) << name;
        // Trait choice draws at random, so several seeds are tried, and the definition must reach
        // its numTraits with each.
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
            setRandomSeed(0, seed);
            Array<CovenantTrait*> traits;
            chooseCovenantTraits(*definition, traits);
            EXPECT_EQ(static_cast<int>(traits.size()), definition->numTraits);
        }
        // Each race answers in diplomacy.
        EXPECT_NE(getDiplomacyResponseText(definition->index, CovenantResponseOfferGood, ""), "");
        EXPECT_NE(getDiplomacyStatementText(definition->index, "DiplomacyTextFirstContact", ""), "");
    }
    // Guards against a pack that yields few or no races, where the loop above would pass without
    // checking anything.
    EXPECT_GE(computerRaces, 6);
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
}

} // namespace
