/*
 * Checks how names are made from seed files: by a Markov model trained on example words, or by
 * joining one word from a prefix list with one from a suffix list. A test writes small files into
 * the engine's temporary data folder, starts the engine, then asks the name system for names and
 * compares them, the captured log and the random streams with what the files allow. Files mostly
 * go in before start(), and names can be used only after it. Many tests loop over seeds, since a
 * rule must hold whatever the random stream gives. The last test reads the shipped data instead.
 */
#include "assets/NameGeneratorSystem.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"
#include "../support/TestPaths.h"

namespace {

using Strings = std::vector<String>;

// UTF-16 little-endian with its mark, from ASCII text.
std::string utf16(const std::string& text)
{
    std::string out("\xff\xfe", 2);
    for (char c : text) {
        // The character is the low byte and the zero after it the high byte, so "ab" becomes ff fe
        // 61 00 62 00.
        out += c;
        out += '\0';
    }
    return out;
}

// Members are built in the order they are declared, so the log capture exists before the engine
// and outlives it.
class NameGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override { root = engine.root(); }

    void TearDown() override { engine.stop(); }

    // Copies the global pointer once the engine runs; names is null before that, so a test must
    // call this before name().
    void start(const String& dataFolder)
    {
        ASSERT_TRUE(engine.start(TestSystem::NameGenerator, dataFolder));
        names = gNameGeneratorSystem;
    }
    void start() { start(root + "/data"); }

    // Makes the folders on the way and replaces a file that is already there, which lets a test
    // change a list while the engine runs. Binary mode keeps line ends and wide text byte for
    // byte.
    void write(const String& relative, const std::string& bytes)
    {
        std::filesystem::path path((root + "/data/" + relative).c_str());
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    String name(const char* seedFile, uint32_t seed) { return names->generateName(seedFile, seed); }
    Strings errors() const { return log.texts(LogErrorLevel); }
    Strings printed() const { return log.texts(LogPlain); }

    LogCapture log;
    TestEngine engine;
    String root; // the engine's temporary folder
    NameGeneratorSystem* names = nullptr;
};

const uint32_t someSeeds[] = {0u, 1u, 2u, 77u, 12345u, 0x7fffffffu, 0xffffffffu};

// ---- The Markov model ----

TEST_F(NameGeneratorTest, SingleWordModelLearnsItsContextsAndAlwaysGivesTheWord)
{
    write("Names/abc.txt", "parms 2 0 0 0\nabc\n");
    start();
    MarkovGenerator* generator = names->findGenerator("abc", true);
    ASSERT_TRUE(generator->isTrained());
    EXPECT_EQ(generator->getOrder(), 2);

    const MarkovGenerator::Table& table = generator->getTable();
    Strings contexts;
    for (const auto& entry : table)
        contexts.push_back(entry.first);
    // With order 2 the word is learned as if two spaces stood before it: "  " leads to a, " a" to
    // b, "ab" to c and "bc" to the end. The list is compared in the table's own order, in which
    // the space comes before the letters.
    EXPECT_EQ(contexts, (Strings{"  ", " a", "ab", "bc"}));
    struct Follow {
        const char* context;
        int symbol;
    } follows[] = {{"  ", 'a'}, {" a", 'b'}, {"ab", 'c'}, {"bc", MarkovData::endSymbol}};
    for (const Follow& f : follows) {
        const MarkovData* data = table.at(f.context);
        // One follower seen once out of a total of one: no draw can pick anything else, which is
        // why the seeds below all give the same name.
        EXPECT_EQ(data->counts[f.symbol], 1) << f.context;
        EXPECT_EQ(data->counts[MarkovData::totalSlot], 1) << f.context;
    }

    for (uint32_t seed : someSeeds)
        EXPECT_EQ(name("abc", seed), "Abc") << seed;
    EXPECT_TRUE(errors().empty());
}

TEST_F(NameGeneratorTest, WordsAreLowerCasedAndMayBeWideText)
{
    // Only the order is given here, so the remaining parameters may be left out; the blank line,
    // the indent and the mixed case of the keyword must not matter either.
    write("Names/narrow.txt", "// a comment before the parameters\n\n  PaRmS 2\nABC\n");
    write("Names/wide.txt", utf16("parms 2 0 0 0\r\nAbC\r\n"));
    start();
    for (const char* file : {"narrow", "wide"})
        for (uint32_t seed : someSeeds)
            EXPECT_EQ(name(file, seed), "Abc") << file << " " << seed;
    EXPECT_TRUE(errors().empty());
}

TEST_F(NameGeneratorTest, ShortWordEndIsRejectedTenTimesThenAccepted)
{
    write("Names/ab.txt", "parms 2 0 0 0\nab\n");
    start();
    for (uint32_t seed : someSeeds) {
        EXPECT_EQ(name("ab", seed), "Ab") << seed;
        // Two letters, then ten refused ends and the accepted one: thirteen
        // draws on the name stream.
        RandomGenerator expected(0);
        // Replays the expected use of stream 4 on a separate generator. Comparing where both
        // streams stand afterwards counts the draws, which the name cannot show: it is "Ab"
        // however often an end was refused.
        expected.setSeed(4, seed);
        for (int i = 0; i < 13; ++i)
            expected.nextFloat(4);
        EXPECT_EQ(gRandomGenerator->getSeed(4), expected.getSeed(4)) << seed;
    }
}

TEST_F(NameGeneratorTest, SameSeedGivesSameNameAndOnlyTheNameStreamMoves)
{
    // The words share letter pairs, so names can branch: after "el" comes m in selmira, the end in
    // tandrel and r in quelra.
    write("Names/mix.txt", "parms 2 0 0 0\nkorvath selmira tandrel ovessa brimmon quelra daskin\n");
    start();
    Strings first, second;
    std::set<String> distinct;
    for (uint32_t seed = 1; seed <= 20; ++seed)
        first.push_back(name("mix", seed));
    // Draws elsewhere in between must not matter.
    randomNext(0);
    randomNext(4);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        second.push_back(name("mix", seed));
        distinct.insert(second.back());
    }
    EXPECT_EQ(first, second);
    EXPECT_GT(distinct.size(), 3u);

    uint32_t before[RandomGenerator::kNumStreams];
    for (int s = 0; s < RandomGenerator::kNumStreams; ++s)
        before[s] = gRandomGenerator->getSeed(s);
    name("mix", 99);
    names->makeCompoundName("", "", 99, false);
    for (int s = 0; s < RandomGenerator::kNumStreams; ++s) {
        if (s == 4)
            continue;
        EXPECT_EQ(gRandomGenerator->getSeed(s), before[s]) << "stream " << s;
    }
}

TEST_F(NameGeneratorTest, ParametersOfTheFileReplaceTheCallersOnes)
{
    // One context that nearly always continues: the length is decided by
    // where the word starts trying to end.
    std::string many(30, 'z');
    // At order 0 there is one context, where z follows 30 times and the end once, so an end comes
    // up in about one draw of 31. The zeros leave the caller's values in force.
    write("Names/defaults.txt", "parms 0 0 0 0\n" + many + "\n");
    // The third number is the longest length, 4, and the fourth the chance to end from there on;
    // at 1.0 the name stops there.
    write("Names/short.txt", "parms 0 0 4 1.0\n" + many + "\n");
    start();
    size_t longestDefault = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        EXPECT_LE(name("short", seed).size(), 4u) << seed;
        longestDefault = std::max(longestDefault, name("defaults", seed).size());
    }
    EXPECT_GT(longestDefault, 8u); // maxLength 8 is no hard limit
}

TEST_F(NameGeneratorTest, LongWordsEndOnlyWhereTheExamplesEnd)
{
    // After "a" the examples never end, so a word that reached its maximum
    // on "ab" must go on to the next letter.
    write("Names/abab.txt", "parms 1 0 2 1.0\nababababab\n");
    start();
    for (uint32_t seed : someSeeds)
        EXPECT_EQ(name("abab", seed), "Aba") << seed;
}

TEST_F(NameGeneratorTest, UnusableSeedFilesGiveEmptyNames)
{
    struct Case {
        const char* file;
        const char* content; // null: no file
        const char* error;
    } cases[] = {
        {"noparms", "abc def\nghi\n", "Name seed file Names/noparms.txt doesn't specify parms!\n"},
        {"late", "abc parms 2 0 0 0\n", "Name seed file Names/late.txt doesn't specify parms!\n"},
        {"blank", "", "Name seed file Names/blank.txt doesn't specify parms!\n"},
        {"missing", nullptr, "Couldn't find name seed file Names/missing.txt!\n"},
    };
    for (const Case& c : cases)
        if (c.content)
            write(String("Names/") + c.file + ".txt", c.content);
    start();
    for (const Case& c : cases) {
        log.clear();
        for (uint32_t seed : someSeeds)
            EXPECT_EQ(name(c.file, seed), "") << c.file << " " << seed;
        // Read once, on the first request only.
        EXPECT_EQ(errors(), Strings{c.error}) << c.file;
        // The failed generator stays registered, untrained, so later requests find it and do not
        // read or report the file again.
        EXPECT_FALSE(names->findGenerator(c.file, false)->isTrained());
    }
}

TEST_F(NameGeneratorTest, GeneratorsAreFoundIgnoringCaseAndLoadedOnce)
{
    write("Names/abc.txt", "parms 2 0 0 0\nabc\n");
    start();
    EXPECT_EQ(names->findGenerator("abc", false), nullptr);
    MarkovGenerator* generator = names->findGenerator("abc", true);
    EXPECT_EQ(names->findGenerator("ABC", false), generator);
    EXPECT_EQ(names->findGenerator("Abc", true), generator);
    // The name keeps the spelling of the first request, whatever case later ones use.
    EXPECT_EQ(generator->getName(), "abc");
    EXPECT_EQ(names->getGeneratorCount(), 1);
    // No seed file named: nothing is loaded and nothing is reported.
    EXPECT_EQ(name("", 5), "");
    EXPECT_EQ(names->getGeneratorCount(), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(NameGeneratorTest, HostileSeedFilesStayBounded)
{
    // A model that almost never ends and an end chance that almost never
    // fires.
    write("Names/endless.txt", "parms 1 0 0 0.0000001\nb" + std::string(5000, 'a') + "\n");
    write("Names/negative.txt", "parms -3 0 0 0\nabc\n");
    write("Names/huge.txt", "parms 100000000 0 0 0\nabc\n");
    start();
    // After an a comes another a 4999 times and the end once, so names would run on for thousands
    // of letters if nothing cut them at 256.
    for (uint32_t seed = 1; seed <= 5; ++seed)
        EXPECT_LE(name("endless", seed).size(), 256u) << seed;

    // A negative order learns without context; a huge one is capped.
    EXPECT_EQ(names->findGenerator("negative", true)->getOrder(), 0);
    EXPECT_FALSE(name("negative", 3).empty());
    EXPECT_EQ(names->findGenerator("huge", true)->getOrder(), 64);
    EXPECT_EQ(name("huge", 3), "Abc");
    // Two in all, although both generators are asked for twice: a warning belongs to the load, not
    // to the request.
    EXPECT_EQ(log.count(LogWarningLevel), 2);
}

// ---- Compound names ----

TEST_F(NameGeneratorTest, CompoundNamesJoinAPrefixAndASuffix)
{
    write("Names/pre.txt", "Grim DARK\n");
    write("Names/suf.txt", "// halves\nFang maw\n");
    write("Names/empty.txt", "  // nothing here\n");
    start();
    // Two prefixes and two suffixes give four names; the halves are lowered first, then the first
    // letter is raised, so "Grim DARK" and "Fang maw" can give "Darkfang".
    const std::set<String> joined = {"Grimfang", "Grimmaw", "Darkfang", "Darkmaw"};
    std::set<String> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        String made = names->makeCompoundName("pre", "suf", seed, false);
        EXPECT_EQ(joined.count(made), 1u) << made;
        EXPECT_EQ(names->makeCompoundName("pre", "suf", seed, false), made);
        seen.insert(made);
    }
    EXPECT_EQ(seen, joined);
    EXPECT_EQ(names->getPrefixes(), (Array<String>{"grim", "dark"}));

    struct Case {
        const char* prefix;
        const char* suffix;
        std::set<String> allowed;
        const char* error; // null: none
    } cases[] = {
        {"", "suf", {"Fang", "Maw"}, nullptr},
        {"empty", "suf", {"Fang", "Maw"}, nullptr},
        {"pre", "", {"Grim", "Dark"}, nullptr},
        {"gone", "suf", {"Fang", "Maw"}, "Couldn't find seed file gone!\n"},
        {"", "", {""}, nullptr},
    };
    for (const Case& c : cases) {
        log.clear();
        String made = names->makeCompoundName(c.prefix, c.suffix, 7, false);
        EXPECT_EQ(c.allowed.count(made), 1u) << c.prefix << "+" << c.suffix << " gave " << made;
        // An unnamed list and a list without words are both quiet; only a named list that cannot
        // be found is reported, and the other half is still used.
        EXPECT_EQ(errors(), c.error ? Strings{c.error} : Strings{}) << c.prefix << "+" << c.suffix;
    }
}

TEST_F(NameGeneratorTest, WordListsAreReadAgainOnlyForOtherLists)
{
    write("Names/pre.txt", "old\n");
    write("Names/suf.txt", "x\n");
    write("loc/English/Names/pre.txt", "translated\n");
    start();
    // Localized paths carry the marker $$lang$$; replacing it sends the request to loc/English,
    // where only the prefix list exists.
    gFileSystem->setPathTranslator([](const String& path) {
        String out = path;
        out.replaceAll("$$lang$$", "loc/English");
        return out;
    });
    names->loadWordLists("pre", "suf", false);
    write("Names/pre.txt", "new\n");
    names->loadWordLists("pre", "suf", false);
    EXPECT_EQ(names->getPrefixes(), Array<String>{"old"});
    names->loadWordLists("pre", "suf", true);
    EXPECT_EQ(names->getPrefixes(), Array<String>{"translated"});
    EXPECT_TRUE(names->getSuffixes().empty()); // no localized suffix list
    // The flag alone makes this another request, so the plain files are read again and the
    // rewritten word appears.
    names->loadWordLists("pre", "suf", false);
    EXPECT_EQ(names->getPrefixes(), Array<String>{"new"});
    EXPECT_EQ(errors(), Strings{"Couldn't find seed file suf!\n"});
}

// ---- Console commands ----

TEST_F(NameGeneratorTest, GenerateNamesCommandLogsRepeatableNames)
{
    write("Names/mix.txt", "parms 2 0 0 0\nkorvath selmira tandrel ovessa brimmon quelra daskin\n");
    start();
    // The command takes its seeds from stream 0, so setting that stream back is enough to repeat
    // the run.
    setRandomSeed(0, 4242);
    ASSERT_TRUE(gCommandSystem->execute("generateNames mix 5", false));
    Strings firstRun = printed();
    ASSERT_EQ(firstRun.size(), 5u);
    for (const String& line : firstRun) {
        ASSERT_GE(line.size(), 2u);
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[0]))) << line;
        EXPECT_EQ(line.back(), '\n');
    }
    EXPECT_GT(std::set<String>(firstRun.begin(), firstRun.end()).size(), 1u);

    log.clear();
    setRandomSeed(0, 4242);
    gCommandSystem->execute("generateNames MIX 5", false);
    EXPECT_EQ(printed(), firstRun);

    log.clear();
    gCommandSystem->execute("generateNames mix", false);
    EXPECT_EQ(printed().size(), 1u);
    EXPECT_EQ(names->getGeneratorCount(), 1);
}

TEST_F(NameGeneratorTest, MonsterNamesCommandJoinsRawWords)
{
    write("Names/prefix.txt", "Grol\n");
    write("Names/suffix.txt", "MAW\n");
    write("Names/pre.txt", "skar vex\n");
    write("Names/suf.txt", "gut\n");
    start();
    uint32_t nameStream = gRandomGenerator->getSeed(4);
    // Without arguments the lists are prefix and suffix and the count is one. The halves are
    // lowered but the first letter is not raised, unlike in makeCompoundName.
    gCommandSystem->execute("monsterNames", false);
    EXPECT_EQ(printed(), Strings{"grolmaw\n"});

    log.clear();
    gCommandSystem->execute("monsterNames pre suf 3", false);
    Strings lines = printed();
    ASSERT_EQ(lines.size(), 3u);
    for (const String& line : lines)
        EXPECT_TRUE(line == "skargut\n" || line == "vexgut\n") << line;

    // Without both lists there is nothing to join.
    log.clear();
    gCommandSystem->execute("monsterNames pre nothing 3", false);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(errors(), Strings{"Couldn't find seed file nothing!\n"});
    EXPECT_EQ(gRandomGenerator->getSeed(4), nameStream);
}

// ---- The shipped pack ----

TEST_F(NameGeneratorTest, ShippedNameFilesLoadCleanly)
{
    const Strings seedFiles = {"galaxies", "planets", "ships", "npcsMale", "npcsFemale", "captains"};
    const Strings wordLists = {"prefix", "suffix"};
    start(VOIDWAKE_SOURCE_DATA);

    for (const String& file : seedFiles) {
        ASSERT_TRUE(names->findGenerator(file, true)->isTrained()) << file;
        for (uint32_t seed = 1; seed <= 50; ++seed) {
            String made = name(file.c_str(), seed);
            ASSERT_FALSE(made.empty()) << file << " " << seed;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(made[0]))) << made;
            // Only lower-case letters may follow the first: a digit, a blank or a mark that got
            // from a seed file into a name would show up here.
            for (size_t i = 1; i < made.size(); ++i)
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(made[i]))) << file << ": " << made;
        }
    }
    names->loadWordLists("prefix", "suffix", false);
    EXPECT_GE(names->getPrefixes().size(), 20u);
    EXPECT_GE(names->getSuffixes().size(), 20u);
    // Levels grow with severity here, so this asks that nothing at warning level or above was
    // logged during the test.
    for (const auto& message : log.lines())
        EXPECT_LT(message.first, LogWarningLevel) << message.second;

    // Every file of the folder is one of the above, so none goes untested.
    std::set<String> known(seedFiles.begin(), seedFiles.end());
    known.insert(wordLists.begin(), wordLists.end());
    for (const auto& entry : std::filesystem::directory_iterator(String(VOIDWAKE_SOURCE_DATA) + "/Names"))
        EXPECT_EQ(known.count(entry.path().stem().string()), 1u) << entry.path();
}

} // namespace
