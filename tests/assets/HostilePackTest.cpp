// Packs built to hurt the readers: each row writes one class of hostile
// input beside ordinary content, loads it, and checks that loading ends with
// the expected complaint, that the work done is bounded by a count (not by
// this machine's speed), and that the ordinary content still works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "../support/AssetTestSystems.h"

namespace {

using Check = std::function<void(TestEngine&)>;

// Writes one file below the engine's data folder, making its parent folders as needed and
// replacing an older file. Binary mode keeps each "\n" as one byte on every platform. The stream
// is a temporary, so the file is closed when the statement ends.
void writeFile(TestEngine& engine, const String& relative, const String& text)
{
    std::filesystem::path path((engine.dataFolder() + "/" + relative).c_str());
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Ordinary content every database pack holds.
void writeOrdinaryDefinitions(TestEngine& engine)
{
    writeFile(engine, "Database/plain.gdb",
              "Sword { Type Item Damage 5 Tag blade }\n"
              "Dagger { Base Sword Damage 2 }\n");
}

void expectOrdinaryDefinitionsWork()
{
    DatabaseEntry* dagger = gDatabase->findEntry("Dagger");
    ASSERT_NE(dagger, nullptr);
    // Dagger's own Damage 2 beats the 5 of Sword, while Tag and Type are found through Base.
    EXPECT_EQ(dagger->getInt("Damage", 0), 2);
    EXPECT_EQ(dagger->getString("Tag"), "blade");
    EXPECT_EQ(gDatabase->getEntryType(dagger), DbTypeItem);
}

// name0 is the root; name1 .. nameN each override (or add to) the one before.
String linkedChain(const char* name, const char* link, int length)
{
    // With "O", "overrides" and 2 this gives O0, then "O1 overrides O0" with t1 and v1, then "O2
    // overrides O1" with t2 and v2. So length counts links, and there is one entry more. Each
    // entry has a Tag and a List of its own, so a look-up finds a value wherever a chain is cut.
    String text = formatString("%s0 { Tag root List root }\n", name);
    for (int i = 1; i <= length; ++i)
        text += formatString("%s%d %s %s%d { Tag t%d List v%d }\n", name, i, link, name, i - 1, i, i);
    return text;
}

// The entries visited by one look-up and one list gathering on entry.
uint64_t stepsOfOneLookupAndList(const DatabaseEntry* entry, String& tag, Array<String>& list)
{
    // The counter keeps running over the database's life, so the difference is what isolates these
    // two calls.
    uint64_t before = gDatabase->getStats().chainSteps;
    tag = entry->getString("Tag");
    entry->getStringList("List", list);
    return gDatabase->getStats().chainSteps - before;
}

// Shared check for both chain rows; overrides tells whether the links replace lists or add to
// them. It expects entries name0 to name30000, so length has to match the number given to
// linkedChain in the rows.
void checkDeepChain(const char* name, bool overrides)
{
    const int length = 30000;
    const DatabaseStats& stats = gDatabase->getStats();
    // A cut is due about once per full depth. With the 256 named in the expected log line, 30000 /
    // 256 - 1 = 116 and 30000 / 255 + 1 = 118, so 116 to 118 cuts pass.
    EXPECT_GE(stats.chainsCut, length / Database::maxChainDepth - 1);
    EXPECT_LE(stats.chainsCut, length / (Database::maxChainDepth - 1) + 1);

    // Every look-up stays within the depth limit, wherever it starts.
    for (int i : {0, 1, length / 2, length - Database::maxChainDepth, length}) {
        // The starting points are the root, its neighbour, the middle, the place one full depth
        // before the end, and the end itself. Those far from the end have more links ahead than
        // one look-up may follow.
        DatabaseEntry* entry = gDatabase->findEntry(formatString("%s%d", name, i));
        ASSERT_NE(entry, nullptr) << i;
        String tag;
        Array<String> list;
        // Doubled because two walks are measured, one for Tag and one for List.
        EXPECT_LE(stepsOfOneLookupAndList(entry, tag, list), 2u * Database::maxChainDepth) << i;
        EXPECT_FALSE(tag.empty()) << i;
        if (overrides) {
            // The last overrider reached wins, replacing the lists below it.
            EXPECT_EQ(list.size(), 1u) << i;
        } else {
            // Each entry holds one List value, so an addsTo walk gathers at most one per entry
            // visited.
            EXPECT_GE(list.size(), 1u) << i;
            EXPECT_LE(list.size(), static_cast<size_t>(Database::maxChainDepth)) << i;
        }
    }
    // The end of the chain keeps its own values.
    DatabaseEntry* last = gDatabase->findEntry(formatString("%s%d", name, length));
    ASSERT_NE(last, nullptr);
    // Nothing links to the last entry, so its Tag stays t30000.
    EXPECT_EQ(last->getString("Tag"), formatString("t%d", length));
}

// One row of the test: write puts the files in place before the engine starts, check runs once it
// has loaded them. Expected lines are matched as substrings, so they can leave out parts that
// vary.
struct HostileCase {
    const char* name;
    TestSystem systems;
    std::function<void(TestEngine&)> write;
    // Each must appear in some logged line; with none, nothing may be logged
    // as an error.
    std::vector<const char*> expectedLines;
    // Runs before the log is examined, so a complaint it causes itself also counts.
    Check check;
};

// Failure messages name the row instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

// The test body compares against this exact value to decide whether to look for Sword and Dagger,
// so each row using it must call writeOrdinaryDefinitions.
const TestSystem databasePack = TestSystem::Database | TestSystem::Log;
const TestSystem languagePack = TestSystem::Localization | TestSystem::Log;

const HostileCase hostileCases[] = {
    {"overrides chain",
     databasePack,
     [](TestEngine& engine) {
         writeOrdinaryDefinitions(engine);
         // The expected line stops after the letter O, so the row does not depend on which link
         // was cut.
         writeFile(engine, "Database/chain.gdb", linkedChain("O", "overrides", 30000));
     },
     {"in chain.gdb is deeper than 256 chained overrides and addsTo; its link to O"},
     [](TestEngine&) { checkDeepChain("O", true); }},

    {"addsTo chain",
     databasePack,
     [](TestEngine& engine) {
         writeOrdinaryDefinitions(engine);
         // The same shape as above, but here each link adds to the list, so the limit has to bound
         // the gathered values too.
         writeFile(engine, "Database/chain.gdb", linkedChain("A", "addsTo", 30000));
     },
     {"in chain.gdb is deeper than 256 chained overrides and addsTo; its link to A"},
     [](TestEngine&) { checkDeepChain("A", false); }},

    {"overriders sharing a Base",
     databasePack,
     [](TestEngine& engine) {
         writeOrdinaryDefinitions(engine);
         // Two overriders of each level inherit from the next level down:
         // a look-up from the top would visit 2^40 entries.
         String text;
         // S0 to S40 come first, so that each Base named below exists, including S40 for the last
         // pair.
         for (int k = 0; k <= 40; ++k)
             text += formatString("S%d { Tag s%d }\n", k, k);
         // S0 is overridden by L0 and R0, which both have Base S1; so S1 is reached twice, S2 four
         // times and S3 eight times. There are just 40 such levels, far below the depth limit of
         // 256, so it takes the limit on entries visited to stop this.
         for (int k = 0; k < 40; ++k)
             text += formatString("L%d overrides S%d { Base S%d }\nR%d overrides S%d { Base S%d }\n", k, k,
                                  k + 1, k, k, k + 1);
         writeFile(engine, "Database/shared.gdb", text);
     },
     {"in shared.gdb would make look-ups visit more than 32768 entries; its link to S"},
     [](TestEngine&) {
         DatabaseEntry* top = gDatabase->findEntry("S0");
         ASSERT_NE(top, nullptr);
         String tag;
         Array<String> list;
         EXPECT_LE(stepsOfOneLookupAndList(top, tag, list), 2u * Database::maxChainSteps);
         // A look-up that is cut short must still give a value.
         EXPECT_FALSE(tag.empty());
     }},

    {"untyped Base chain",
     databasePack,
     [](TestEngine& engine) {
         writeOrdinaryDefinitions(engine);
         // Only U0 states a Type; U20000 is 20000 links away from it. Walking to U0 afresh for
         // each entry would take 1 + 2 + ... + 20000 = 200010000 steps. No line is expected, since
         // a long Base chain is valid content and must load without an error.
         String text = "U0 { Type Quest }\n";
         for (int i = 1; i <= 20000; ++i)
             text += formatString("U%d { Base U%d }\n", i, i - 1);
         writeFile(engine, "Database/untyped.gdb", text);
     },
     {},
     [](TestEngine&) {
         int listed = 0;
         for (DatabaseEntry* e = gDatabase->getFirstEntryOfType(DbTypeQuest); e;
              e = gDatabase->getNextEntryOfType(e))
             ++listed;
         // U0 to U20000; Sword and Dagger are Items and stay out of this listing.
         EXPECT_EQ(listed, 20001);
         // Asked before the counter is read below, so this answer must come from the type already
         // found.
         EXPECT_EQ(gDatabase->getEntryType(gDatabase->findEntry("U20000")), DbTypeQuest);
         // Loading and listing typed each entry once.
         EXPECT_EQ(gDatabase->getStats().typeResolutions, static_cast<uint64_t>(gDatabase->getEntryCount()));
     }},

    {"bad list index",
     databasePack,
     [](TestEngine& engine) {
         writeOrdinaryDefinitions(engine);
         // A line gives file, type, index and perhaps a companion index. Only first.gdb and
         // last.gdb are acceptable; the others each break one rule. The index of huge.gdb does not
         // fit an int and is reported as 2147483647.
         writeFile(engine, "Database/database.dbl",
                   "first.gdb Item 1\n"
                   "far.gdb Item 10000\n"
                   "huge.gdb Item 99999999999\n"
                   "again.gdb Item 1\n"
                   "negative.gdb Item -5\n"
                   "companion.gdb Item 2 -7\n"
                   "itself.gdb Item 3 3\n"
                   "last.gdb Item 4 5\n");
         // Each file holds one entry named after it, so finding that entry tells whether the file
         // was loaded.
         for (const char* name : {"first", "far", "huge", "again", "negative", "companion", "itself", "last"})
             writeFile(engine, formatString("Database/%s.gdb", name),
                       formatString("In_%s { Tag %s }\n", name, name));
     },
     {"Database/database.dbl: SubDatabase far.gdb index 10000 out of range; the file is not loaded\n",
      "Database/database.dbl: SubDatabase huge.gdb index 2147483647 out of range; the file is not loaded\n",
      "Database/database.dbl: SubDatabase again.gdb has a duplicate index 1; the file is not loaded\n",
      "Database/database.dbl: SubDatabase negative.gdb index -5 out of range; the file is not loaded\n",
      "Database/database.dbl: SubDatabase companion.gdb companion index -7 out of range; the file is not "
      "loaded\n",
      "Database/database.dbl: SubDatabase itself.gdb names its own index 3 as its companion; the file is not "
      "loaded\n"},
     [](TestEngine&) {
         // Files absent from the list are loaded as well, as plain.gdb shows, so a refused file
         // must not come back in that way.
         for (const char* refused :
              {"In_far", "In_huge", "In_again", "In_negative", "In_companion", "In_itself"})
             EXPECT_EQ(gDatabase->findEntry(refused), nullptr) << refused;
         ASSERT_NE(gDatabase->findEntry("In_first"), nullptr);
         ASSERT_NE(gDatabase->findEntry("In_last"), nullptr);
         EXPECT_EQ(gDatabase->getSubDatabase(gDatabase->findEntry("In_first"))->index, 1);
         EXPECT_EQ(gDatabase->getSubDatabase(gDatabase->findEntry("In_last"))->index, 4);
         EXPECT_EQ(gDatabase->findEntry("In_last")->getString("Tag"), "last");
         // The refused indices stay free; the unlisted file comes after them.
         EXPECT_EQ(gDatabase->getSubDatabaseAt(3), nullptr);
         // Sword is in plain.gdb. The accepted lines use 1 and 4, with 5 as a companion, so the
         // next index is 6; the 2 and 3 of refused lines are not handed out again.
         EXPECT_EQ(gDatabase->getSubDatabase(gDatabase->findEntry("Sword"))->index, 6);
     }},

    {"self-repeating token",
     languagePack,
     [](TestEngine& engine) {
         writeFile(engine, "Loc/English/layout.loc", "// offered\n");
         writeFile(engine, "Loc/English/layoutMac.loc", "TranslationFile \"Base.trn\"\n");
         // Echo contains itself four times. Replacing every token once gives 4 tokens in 35
         // characters; six rounds give 4096 tokens in 36863 characters, and a seventh would reach
         // 147455, past the limit of 65536. Yes and Paid are the ordinary content of this pack.
         writeFile(engine, "Loc/English/Base.trn",
                   "Yes \"yes\"\n"
                   "Echo \"$$Echo$$ $$Echo$$ $$Echo$$ $$Echo$$\"\n"
                   "Paid \"You paid ##1##\"\n");
     },
     {"Translated text longer than 65536 characters cut at key Echo\n"},
     [](TestEngine&) {
         // The marker is appended after the cut, so a cut line is longer than the limit by the
         // marker's length.
         const size_t bound =
             LocalizationSystem::maxTranslatedLength + String(LocalizationSystem::cutMarker).size();
         LocalizationSystem::Stats before = gLocalizationSystem->getStats();
         UCString line = gLocalizationSystem->translateText("$$Echo$$");
         LocalizationSystem::Stats after = gLocalizationSystem->getStats();
         // Must stop the test on failure: with a line shorter than the marker, the subtraction
         // below would wrap around.
         ASSERT_EQ(line.size(), bound);
         UCString marker;
         marker.setFromString(LocalizationSystem::cutMarker);
         EXPECT_EQ(line.substr(line.size() - marker.size()), marker);
         // Counts characters written in all passes, not just the final text: each pass may write
         // at most one full line.
         EXPECT_LE(after.charactersWritten - before.charactersWritten,
                   static_cast<uint64_t>(LocalizationSystem::maxPasses) * bound);
         EXPECT_GE(after.linesCut - before.linesCut, 1u);

         String yes;
         // After the cut, ordinary tokens still translate, and the argument 3 takes the place of
         // ##1## in Paid.
         yes.setFromUCString(gLocalizationSystem->translateText("$$Yes$$ $$Paid~<3@@>~$$"));
         EXPECT_EQ(yes, "yes You paid 3");
     }},
};

class HostilePackTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePackTest, LoadsWithALogLineBoundedWorkAndTheRestUsable)
{
    const HostileCase& c = GetParam();
    TestEngine engine;
    // The files have to be on disk before start, which loads them.
    c.write(engine);
    ASSERT_TRUE(engine.start(c.systems));
    // A text's complaint comes when it is first shown, in the check.
    c.check(engine);
    // Errors only: an expected line logged at another level would not be found.
    std::vector<String> errors = engine.log().texts(LogErrorLevel);
    for (const char* expected : c.expectedLines)
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const String& line) { return line.find(expected) != String::npos; }))
            << "no line with: " << expected;
    // Rows that expect a complaint do not fail on further errors; rows that expect none fail on
    // each one.
    if (c.expectedLines.empty()) {
        for (const String& line : errors)
            ADD_FAILURE() << "unexpected: " << line;
    }
    // The language pack starts no database, so there is nothing to look up for it.
    if (c.systems == databasePack)
        expectOrdinaryDefinitionsWork();
}

INSTANTIATE_TEST_SUITE_P(Classes, HostilePackTest, ::testing::ValuesIn(hostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "self-repeating token" becomes self_repeating_token.
                             // Names must also be unique, so two rows may not differ in
                             // punctuation alone. The cast to unsigned char matters because
                             // isalnum is undefined for negative values other than EOF.
                             String name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return std::string(name.c_str());
                         });

} // namespace
