/*
 * Runs the global rules object through its whole life, from creation over a loaded database to
 * destruction, and compares both its answers and its log output. Each test loads a pack first and
 * then calls GameRules::create, which fills gGameRules; look-ups, save checks and packed
 * references then go through that pointer. The captured log is shared by start-up and the calls
 * that follow, so several tests clear it in between to judge a single call. A version mismatch
 * ends the process, which is why those cases run as death tests.
 */
#include "rules/GameRules.h"

#include <climits>
#include <filesystem>
#include <vector>

#include "assets/Database.h"
#include "rules/QuestDefinition.h"
#include "core/PackedData.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

using Strings = std::vector<String>;

// The fixture's monster types that name no archetype, on purpose: the rules
// leave them out with these lines.
const Strings fixtureMonsterErrors{"Missing monster archetype Nobody in BigRat!\n",
                                   "Missing monster archetype Sword in Mimic!\n",
                                   "Missing monster archetype  in Stray!\n"};

// EXPECT_EXIT takes this as a regular expression and searches the error output of the exiting
// process for it. The parentheses and full stops are escaped to match literally; a bare
// parenthesis would open a group and the text would no longer match.
const char* const mismatchPattern =
    "Critical Error: Version mismatch! Please apply the latest patch \\(even if you have applied it "
    "before\\)\\. Note: some mods can also cause this issue\\.";

// Both helpers stop after loading the database and leave the rules uncreated, so a test can look
// at gGameRules beforehand or expect create itself to fail.
class GameRulesTest : public RulesPackFixture {
  protected:
    // The fixture pack: a GameSystem entry, items with and without variants,
    // monster types and an archetype.
    void loadPack() { loadDatabase(String(VOIDWAKE_FIXTURES) + "/rules/pack"); }

    // A pack holding only this GameSystem.gdb text.
    void loadGameSystem(const char* text)
    {
        // The text has to be on disk before the next line, because the database is loaded from the
        // data folder below root.
        writePack(text);
        loadDatabase(root + "/data");
    }
};

// ---- Creation, version check, lifetime ----

TEST_F(GameRulesTest, CreateLoadsThePackAndLogsItsVersion)
{
    loadPack();
    // Loading a database does not bring the rules into being; that is left to create.
    EXPECT_EQ(gGameRules, nullptr);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    EXPECT_EQ(gGameRules->dataVersion, "1.030");
    EXPECT_TRUE(gGameRules->itemVariantsGenerated);

    // With the start-up lines gone, the two comparisons below cover the complete developer and
    // error output of one call: a single line ending in two line breaks, and no errors.
    log.clear();
    logGameRulesVersion();
    EXPECT_EQ(log.texts(LogDeveloperLevel), Strings{"Version 1.030\n\n"});
    EXPECT_EQ(log.texts(LogErrorLevel), Strings{});

    GameRules::destroy();
    EXPECT_EQ(gGameRules, nullptr);
    GameRules::destroy(); // harmless without rules
}

TEST_F(GameRulesTest, SecondCreateKeepsTheFirstObjectAndReadsNothing)
{
    loadPack();
    GameRules::create();
    GameRules* first = gGameRules;
    // Creation adds variant entries to the database, so a second run that repeated this work could
    // show up as a larger count.
    int entries = gDatabase->getEntryCount();

    // A reload would now fail the version check and end the test.
    entry("GameSystem")->setKey("Version", "9.999");
    GameRules::create();
    EXPECT_EQ(gGameRules, first);
    EXPECT_EQ(gGameRules->dataVersion, "1.030");
    EXPECT_EQ(gDatabase->getEntryCount(), entries);
}

TEST_F(GameRulesTest, DataVersionMustMatchAsText)
{
    struct Case {
        const char* gameSystem;
        bool starts;
    } cases[] = {
        {"GameSystem { Version 1.030 }", true},
        {"gamesystem { Version 1.030 }", true}, // entry names ignore case
        {"GameSystem { Version 1.03 }", false},
        {"GameSystem { Version 1.0300 }", false},
        {"GameSystem { Version 01.030 }", false},
        {"GameSystem { GameName Voidwake }", false},
        {"Settings { Version 1.030 }", false},
        {"GameSystem { Version 1.030 ExpansionMinVersion1 1.030 }", true},
        {"GameSystem { Version 1.030 ExpansionMinVersion1 1.029 ExpansionMinVersion2 1.0 }", true},
        {"GameSystem { Version 1.030 ExpansionMinVersion1 1.031 }", false},
        {"GameSystem { Version 1.030 ExpansionMinVersion1 1.0 ExpansionMinVersion2 2.0 }", false},
        // The first missing number ends the check.
        {"GameSystem { Version 1.030 ExpansionMinVersion2 9.0 }", true},
        // No leading number counts as 0.
        {"GameSystem { Version 1.030 ExpansionMinVersion1 beta }", true},
    };
    // In this style the child process starts the test program afresh and runs this test again up
    // to the death test in question, instead of continuing from a fork of a process that may have
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameSystem);
        // Rules left from an earlier case must go first: create keeps an existing object and reads
        // nothing, so the next case would test the old version. In the first round there is
        // nothing to destroy, which is allowed.
        GameRules::destroy();
        engine.stop();
        // Deleting the folder keeps files of the previous case out of the next database.
        std::filesystem::remove_all((root + "/data").c_str());
        loadGameSystem(c.gameSystem);
        if (c.starts) {
            GameRules::create();
            ASSERT_NE(gGameRules, nullptr);
            EXPECT_EQ(gGameRules->dataVersion, "1.030");
        } else {
            // The exit happens in a child process, so gGameRules stays null here and the loop goes
            // on with the next case.
            EXPECT_EXIT(GameRules::create(), testing::ExitedWithCode(1), mismatchPattern);
        }
    }
}

// The accepted range is 1 to 150 with both ends included. The table tests each border from both
// sides, 150 against 151 and 1 against 0, and adds the extremes of int.
TEST_F(GameRulesTest, SaveVersionsAboveTheProgramsOrNotPositiveAreRefused)
{
    loadPack();
    GameRules::create();
    struct Case {
        int version;
        bool accepted;
    } cases[] = {
        {150, true},      {1, true},  {149, true}, {151, false},
        {INT_MAX, false}, {0, false}, {-1, false}, {INT_MIN, false},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(gGameRules->checkSaveVersion(c.version, "chars/Hero.chr"), c.accepted) << c.version;
        if (c.accepted)
            EXPECT_EQ(log.count(LogErrorLevel), 0) << c.version;
        else
            EXPECT_EQ(log.texts(LogErrorLevel),
                      Strings{"Save game is either corrupt or from a newer version than the game: "
                              "chars/Hero.chr\n"})
                << c.version;
    }
}

// ---- Item variants ----

TEST_F(GameRulesTest, ItemVariantsFollowArtifactAndQualityRules)
{
    loadPack();
    GameRules::create();
    // These three lines are all that start-up may report as errors for this pack. Clearing the log
    // afterwards lets the checks at the end of the test demand complete silence.
    ASSERT_EQ(log.texts(LogErrorLevel), fixtureMonsterErrors);
    log.clear();

    // The variant is an entry of its own with Relic as its Base. Keys it sets itself, here
    // Artifact and Legendary, hide those of the base, and the remaining ones are looked up through
    // it.
    DatabaseEntry* legendary = entry("Relic-Legendary");
    ASSERT_NE(legendary, nullptr);
    EXPECT_TRUE(legendary->isRuntimeCreated());
    EXPECT_EQ(legendary->getString("Artifact"), "0");
    EXPECT_EQ(legendary->getString("Legendary"), "1");
    EXPECT_EQ(legendary->getString("Damage"), "30"); // inherited through Base
    EXPECT_EQ(legendary->getBase(), entry("Relic"));
    EXPECT_EQ(entry("Relic-Fine"), nullptr); // artifacts get no quality variants

    struct Case {
        const char* name;
        const char* level;
        const char* quality;
    } variants[] = {
        {"Dagger-Rusty", "1", "Rusty"}, {"Sword-Broken", "8", "Broken"},          {"Sword-Worn", "9", "Worn"},
        {"Sword-Fine", "11", "Fine"},   {"Sword-Masterwork", "12", "Masterwork"},
    };
    for (const Case& c : variants) {
        DatabaseEntry* variant = entry(c.name);
        ASSERT_NE(variant, nullptr) << c.name;
        EXPECT_EQ(variant->getString("ItemLevel"), c.level) << c.name;
        EXPECT_EQ(variant->getString("QualityName"), c.quality) << c.name;
        EXPECT_EQ(gDatabase->getEntryType(variant), DbTypeItem) << c.name;
    }
    // The names ending in a dash are what joining an item name to an empty quality name would
    // produce.
    for (const char* none : {"Crown-Fine", "Boots-Fine", "Gem-Legendary", "Dagger-", "Plain-"})
        EXPECT_EQ(entry(none), nullptr) << none;

    // Later calls (the spawn tables ask again) add nothing.
    int entries = gDatabase->getEntryCount();
    gGameRules->generateItemVariants();
    EXPECT_EQ(gDatabase->getEntryCount(), entries);
    EXPECT_EQ(log.texts(LogErrorLevel), Strings{});
    EXPECT_EQ(log.count(LogWarningLevel), 0);
}

// ---- References in packed data ----

TEST_F(GameRulesTest, EntryReferencesRoundTripByNameAndById)
{
    loadPack();
    GameRules::create();
    DatabaseEntry* sword = entry("Sword");
    ASSERT_NE(sword, nullptr);
    // The id has 77 in its upper part and 5 in its lower 16 bits, which makes 5046277, a number no
    // entry of the fixture pack has.
    const int unknownId = (77 << 16) + 5;
    for (bool bitMode : {false, true}) {
        for (bool byName : {true, false}) {
            SCOPED_TRACE(testing::Message() << "bitMode " << bitMode << " byName " << byName);
            PackedData data;
            data.bitMode = bitMode;
            gGameRules->writeEntryReference(sword->getId(), byName, data);
            gGameRules->writeEntryReference(-1, byName, data);
            gGameRules->writeEntryReference(unknownId, byName, data);
            // Reading starts from the front again and must follow the order of writing: a known
            // entry, none, then the unknown id. Both sides need the same byName value, since it
            // selects between a name and a number.
            data.resetPosition();
            EXPECT_EQ(gGameRules->readEntryReference(data, byName), sword);
            EXPECT_EQ(gGameRules->readEntryReference(data, byName), nullptr);
            EXPECT_EQ(gGameRules->readEntryReference(data, byName), nullptr);
            // The two nulls above are therefore real results and do not come from reading past the
            // end of the data.
            EXPECT_FALSE(data.hasFailed());
        }
    }

    // What travels for "none": the empty name, or -1.
    PackedData byName;
    gGameRules->writeEntryReference(-1, true, byName);
    byName.resetPosition();
    EXPECT_EQ(byName.readString(), "");
    PackedData byId;
    gGameRules->writeEntryReference(-1, false, byId);
    byId.resetPosition();
    EXPECT_EQ(byId.readInt(32), -1);

    // A name the database does not know reads back as null.
    PackedData unknown;
    unknown.writeString("NoSuchEntry");
    unknown.resetPosition();
    EXPECT_EQ(gGameRules->readEntryReference(unknown, true), nullptr);
}

TEST_F(GameRulesTest, NullMonsterTypeReferencesTravelAsNone)
{
    loadPack();
    GameRules::create();
    PackedData byId;
    gGameRules->writeMonsterTypeReference(nullptr, false, byId);
    byId.writeInt(5, 32); // an index outside the list
    byId.resetPosition();
    // The raw number is checked first; after another rewind the same data goes through the reader,
    // which must turn both -1 and the index 5 into null.
    EXPECT_EQ(byId.readInt(32), -1);
    byId.resetPosition();
    EXPECT_EQ(gGameRules->readMonsterTypeReference(byId, false), nullptr);
    EXPECT_EQ(gGameRules->readMonsterTypeReference(byId, false), nullptr);

    PackedData byName;
    gGameRules->writeMonsterTypeReference(nullptr, true, byName);
    byName.resetPosition();
    EXPECT_EQ(byName.readString(), "");
    byName.resetPosition();
    EXPECT_EQ(gGameRules->readMonsterTypeReference(byName, true), nullptr);
    EXPECT_FALSE(byName.hasFailed());

    EXPECT_EQ(gGameRules->getMonsterType(-1), nullptr);
    // The size is the first index past the end, so together with -1 this tests both borders of the
    // valid range.
    EXPECT_EQ(gGameRules->getMonsterType(static_cast<int>(gGameRules->monsterTypes.size())), nullptr);
}

// ---- Look-ups ----

TEST_F(GameRulesTest, EntryStringReadsTheGameSystemEntryAtTheTimeOfTheCall)
{
    loadPack();
    GameRules::create();
    EXPECT_EQ(gGameRules->getEntryString("SoundNameUISelect"), "ui_select");
    EXPECT_EQ(gGameRules->getEntryString("TextureNameLoadingScreen"), "");
    // The key is changed after the rules were created, so a copy taken at creation would still
    // give the empty string.
    entry("GameSystem")->setKey("TextureNameLoadingScreen", "loading");
    EXPECT_EQ(gGameRules->getEntryString("TextureNameLoadingScreen"), "loading");
}

TEST_F(GameRulesTest, ArchetypeOfAMonsterTypeFollowsItsBaseMonsterType)
{
    loadPack();
    GameRules::create();
    log.clear(); // the left-out types' lines: see fixtureMonsterErrors
    DatabaseEntry* vermin = entry("Vermin");
    ASSERT_NE(vermin, nullptr);
    struct Case {
        const char* monster;
        DatabaseEntry* archetype;
    } cases[] = {
        {"Rat", vermin},    {"BigRat", vermin}, // the archetype of Rat, not its own "Nobody"
        {"Ghost", nullptr},                     // its BaseMonsterType names nothing
        {"Mimic", nullptr},                     // names an item
        {"Stray", nullptr},
    };
    for (const Case& c : cases) {
        DatabaseEntry* monster = entry(c.monster);
        ASSERT_NE(monster, nullptr) << c.monster;
        EXPECT_EQ(gGameRules->findArchetypeEntryOfMonsterType(monster->getId()), c.archetype) << c.monster;
    }
    EXPECT_EQ(gGameRules->findArchetypeEntryOfMonsterType(-1), nullptr);
    // A monster type without an archetype gives null silently here; its error line belongs to
    // start-up.
    EXPECT_EQ(log.texts(LogErrorLevel), Strings{});
}

// A record of the registry's kind, for the name look-ups every list shares.
struct Record : SimpleData {};

TEST_F(GameRulesTest, RegistryLookupsCompareNamesExactly)
{
    loadPack();
    GameRules::create();
    Record sword, dagger, swordAgain;
    sword.setDatabaseEntry(entry("Sword"));
    dagger.setDatabaseEntry(entry("Dagger"));
    swordAgain.setDatabaseEntry(entry("Sword"));
    // The null slot at index 1 must be passed over without reading a name from it, yet it still
    // counts as a position: Sword is found at 2.
    Array<Record*> list{&dagger, nullptr, &sword, &swordAgain};

    EXPECT_EQ(GameRules::indexOfName(list, "Sword"), 2); // first match wins
    EXPECT_EQ(GameRules::findByName(list, "Sword"), &sword);
    EXPECT_EQ(GameRules::findByName(list, "Dagger"), &dagger);
    // The database ignores case; the registry does not.
    EXPECT_NE(entry("sword"), nullptr);
    EXPECT_EQ(GameRules::indexOfName(list, "sword"), -1);
    EXPECT_EQ(GameRules::findByName(list, "SWORD"), nullptr);
    EXPECT_EQ(GameRules::findByName(list, "Axe"), nullptr);
    EXPECT_EQ(GameRules::indexOfName(list, ""), -1);
    EXPECT_EQ(GameRules::indexOfName(Array<Record*>(), "Sword"), -1);
}

// ---- The shipped pack ----

TEST_F(GameRulesTest, ShippedPackStartsCleanly)
{
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    EXPECT_EQ(gGameRules->dataVersion, gProgramVersion);
    // Each line is a pair of level and text. Anything at warning level or above fails and prints
    // its text.
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
}

// A refused ransom turns the kidnapper on its hostage with hate scaled by
// "HateMult": at 0 it would stand by and the refusal would cost nothing.
TEST_F(GameRulesTest, ShippedKidnappersTurnOnARefusedHostage)
{
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    int kidnappings = 0;
    for (const QuestDefinition* quest : gGameRules->questDefinitions)
        if (quest && quest->questType == QuestTypeKidnapping) {
            ++kidnappings;
            EXPECT_GT(quest->hateMult, 0.0f) << quest->getName().c_str();
        }
    // Without this count the test would also pass on a pack that has no kidnapping quest, as the
    // loop would then check nothing.
    EXPECT_GT(kidnappings, 0);
}

} // namespace
