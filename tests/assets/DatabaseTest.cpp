/*
 * Checks the definition database from its list files down to single value lookups. Most tests
 * write small files into a temporary asset folder, start the engine's database on it, and then
 * compare entries, ids and the captured log; others load a ready-made pack. Loading decides file
 * indices and links between entries, and later lookups follow those links, so the tests pin both
 * the results and the messages for refused input. The engine has to be stopped before a test loads
 * a second time.
 */
#include "assets/Database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "core/FileSystem.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"
#include "../support/TestPaths.h"

namespace {

using Files = std::vector<std::pair<String, String>>;

// The log is declared before the engine and so is destroyed after it, which keeps it in place
// while the engine goes away.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override { root = engine.root(); }

    void TearDown() override { engine.stop(); }

    // Loads the database from an asset folder; a test that loads again stops
    // the engine first.
    Database* loadFrom(const String& dataFolder)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(engine.start(TestSystem::Database, dataFolder));
        return gDatabase;
    }

    // Writes the files into "Database" of a fresh asset folder and loads it.
    Database* load(const Files& files)
    {
        String folder = root + "/data/Database";
        std::filesystem::create_directories(folder.c_str());
        for (const auto& file : files) {
            // Binary mode keeps the line ends exactly as the test wrote them, which matters to a
            // grammar where a line end can close an entry.
            std::ofstream out((folder + "/" + file.first).c_str(), std::ios::binary);
            out << file.second;
        }
        return loadFrom(root + "/data");
    }

    // A successful lookup also moves the place where the next scan starts, so where two files
    // share a name the order of these calls changes the answer.
    DatabaseEntry* find(const char* name) { return gDatabase->findEntry(name); }

    std::vector<String> errors() const { return log.texts(LogErrorLevel); }

    LogCapture log;
    TestEngine engine;
    String root; // the engine's temporary folder
};

// Clears the output first and copies it into a vector, so that results can be compared with a
// plain list of strings. With ownFirst the values of the Base are left out once nearer ones were
// found.
std::vector<String> stringList(const DatabaseEntry* entry, const char* key, bool ownFirst = false)
{
    Array<String> out;
    entry->getStringList(key, out, true, ownFirst);
    return std::vector<String>(out.begin(), out.end());
}

using Strings = std::vector<String>;

// ---- The fixture pack: list files, unlisted files, inheritance ----

TEST_F(DatabaseTest, FixturePackLoadsInListOrderThenUnlistedFilesByName)
{
    Database* db = loadFrom(String(VOIDWAKE_FIXTURES) + "/database/basic");

    // Listed files keep their indices; 20 is Items' companion; the unlisted
    // files follow in name order ignoring case, each at the next free index.
    struct Expect {
        int index;
        const char* name;
        DatabaseEntryType type;
        int count;
        int companion;
    };
    const Expect subs[] = {
        {0, "Base.gdb", DbTypeItem, 2, -1},
        {3, "Items.gdb", DbTypeItem, 2, 20},
        {5, "Monsters.gdb", DbTypeMonsterType, 1, -1},
        {7, "Missing.gdb", DbTypeInfo, 0, -1},
        {8, "Exp.gdb", DbTypeItem, 1, -1},
        {20, "Items.gdb", DbTypeNone, 0, -1},
        {21, "Alpha.gdb", DbTypeNone, 1, -1},
        {22, "zeta.gdb", DbTypeNone, 1, -1},
    };
    // The count is the highest index plus one, 22 + 1, so it includes the unused places, which
    // give null below.
    ASSERT_EQ(db->getSubDatabaseCount(), 23);
    for (const Expect& e : subs) {
        SubDatabase* sub = db->getSubDatabaseAt(e.index);
        ASSERT_NE(sub, nullptr) << e.index;
        EXPECT_EQ(sub->name, e.name) << e.index;
        EXPECT_EQ(sub->type, e.type) << e.index;
        EXPECT_EQ(sub->count, e.count) << e.index;
        EXPECT_EQ(sub->companionIndex, e.companion) << e.index;
    }
    // Unlisted files went to 21 and 22 although these places are free: the next index is taken
    // after the highest one in use, not from the first gap.
    for (int empty : {1, 2, 4, 6, 9, 19})
        EXPECT_EQ(db->getSubDatabaseAt(empty), nullptr) << empty;

    const char* order[] = {"ItemBase", "Sword",      "Axe",   "SwordRework",
                           "Goblin",   "GoblinLoot", "Alpha", "Zeta"};
    // Entries are numbered through all files in load order: 2 + 2 + 1 + 0 + 1 + 0 + 1 + 1 = 8 over
    // the table above.
    ASSERT_EQ(db->getEntryCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(db->getEntryAt(i)->getName(), order[i]);
    // An id holds the file index in its upper bits and the position within that file below: (22 <<
    // 16) + 0 = 1441792, and (3 << 16) + 1 = 196609 for the second entry of Items.gdb.
    EXPECT_EQ(find("Zeta")->getId(), (22 << 16) + 0);
    EXPECT_EQ(find("SwordRework")->getId(), (3 << 16) + 1);

    // Alpha names a base from a file that loads after it.
    EXPECT_EQ(errors(), Strings{"Couldn't find base Zeta referenced in Alpha\n"});
    EXPECT_EQ(find("Alpha")->getBase(), nullptr);
    EXPECT_EQ(find("Zeta")->getBase(), find("Goblin"));

    DatabaseEntry* sword = find("Sword");
    EXPECT_EQ(sword->getInt("Damage", 0), 12);
    EXPECT_EQ(sword->getInt("Weight", 0), 5);
    EXPECT_EQ(stringList(sword, "Tag"), Strings{"holy"});
    EXPECT_EQ(stringList(find("Axe"), "Tag"), Strings{"base"});

    DatabaseEntry* goblin = find("Goblin");
    EXPECT_EQ(goblin->getInt("Health", 0), 30);
    EXPECT_EQ(stringList(goblin, "Drop"), (Strings{"Sword", "Axe"}));
    // The same names as in the string list, each looked up and returned as an entry, in the same
    // order.
    Array<DatabaseEntry*> drops;
    goblin->getEntryList("Drop", drops);
    EXPECT_EQ(drops, (Array<DatabaseEntry*>{sword, find("Axe")}));

    // The items of the pack, base-only ones skipped.
    Strings items;
    for (DatabaseEntry* e = db->getFirstEntryOfType(DbTypeItem); e; e = db->getNextEntryOfType(e))
        items.push_back(e->getName());
    EXPECT_EQ(items, (Strings{"Sword", "Axe"}));
}

// ---- List files ----

TEST_F(DatabaseTest, MissingListFilesAreReportedToDevelopersOnly)
{
    Database* db = load({{"only.gdb", "Solo { Key 1 }"}});
    std::vector<String> developer = log.texts(LogDeveloperLevel);
    // Without list files the folder is still searched, so the single file loads at the first
    // index, 0. The two messages go to the developer level and must not show up as errors.
    EXPECT_EQ(developer, (Strings{"Couldn't find Database/database.dbl!\n",
                                  "Couldn't find Database/databaseExp1.dbl!\n"}));
    EXPECT_TRUE(errors().empty());
    ASSERT_NE(find("Solo"), nullptr);
    EXPECT_EQ(db->getSubDatabase(find("Solo"))->index, 0);
}

TEST_F(DatabaseTest, ListRecordsReadFieldsFromTheirOwnLine)
{
    // A record's first token may follow blank lines and comments; a missing
    // index is 0, a missing companion none; an unknown type is reported and
    // gives None; -1 takes the next free index.
    Database* db = load({{"database.dbl", "\n\n  // files\n a.gdb\n b.gdb Stone 4 -1\n c.gdb Quest -1\n"},
                         {"a.gdb", "A { }"},
                         {"b.gdb", "B { }"},
                         {"c.gdb", "C { }"}});
    // The record for a.gdb ends with its line, so its type name is empty, and the first message
    // has nothing after the space. Reading on into the next line would have taken b.gdb as the
    // type.
    EXPECT_EQ(errors(),
              (Strings{"Unknown DatabaseEntryType name \n", "Unknown DatabaseEntryType name Stone\n"}));
    EXPECT_EQ(db->getSubDatabase(find("A"))->index, 0);
    EXPECT_EQ(db->getSubDatabase(find("A"))->type, DbTypeNone);
    EXPECT_EQ(db->getSubDatabase(find("B"))->index, 4);
    EXPECT_EQ(db->getSubDatabase(find("B"))->companionIndex, -1);
    // -1 takes the index after the highest used one, here 4 + 1 = 5, although 1 to 3 are free.
    EXPECT_EQ(db->getSubDatabase(find("C"))->index, 5);
    EXPECT_EQ(db->getSubDatabase(find("C"))->type, DbTypeQuest);
    // This is a position among all entries, not a file index: A and B are 0 and 1, so the Quest
    // file starts at 2. A type without a file gives 0, which starts a search at the beginning.
    EXPECT_EQ(db->getFirstIndexOfType(DbTypeQuest), 2);
    EXPECT_EQ(db->getFirstIndexOfType(DbTypeHull), 0);
}

TEST_F(DatabaseTest, UnlistedFileLoadsAfterBothListsInNameOrderIgnoringCase)
{
    Database* db = load({{"database.dbl", "listed.gdb Item 2"},
                         {"databaseExp1.dbl", "exp.gdb Item 6"},
                         {"listed.gdb", "L { }"},
                         {"exp.gdb", "E { }"},
                         {"b.gdb", "B { }"},
                         {"A.gdb", "A { }"},
                         {"C.gdb", "C { }"},
                         {"notes.txt", "N { }"}});
    Strings names;
    for (int i = 0; i < db->getEntryCount(); ++i)
        names.push_back(db->getEntryAt(i)->getName());
    // The two listed files come first with indices 2 and 6, then A, B and C at 7, 8 and 9. Sorting
    // with case would give A, C, b instead. notes.txt lacks the right extension and is passed
    // over.
    EXPECT_EQ(names, (Strings{"L", "E", "A", "B", "C"}));
    EXPECT_EQ(db->getSubDatabase(find("A"))->index, 7);
    EXPECT_EQ(db->getSubDatabase(find("C"))->index, 9);
    EXPECT_EQ(find("N"), nullptr);
}

TEST_F(DatabaseTest, ListedFileThatIsMissingStaysAnEmptySubDatabase)
{
    Database* db = load({{"database.dbl", "gone.gdb Item 2\nhere.gdb Item 3"}, {"here.gdb", "H { }"}});
    SubDatabase* gone = db->getSubDatabaseAt(2);
    ASSERT_NE(gone, nullptr);
    // The file's place stays reserved under its index, with no entries and -1 as its first
    // position. Code that uses firstIndex as a starting point has to allow for that.
    EXPECT_EQ(gone->count, 0);
    EXPECT_EQ(gone->firstIndex, -1);
    EXPECT_TRUE(errors().empty());
    // An empty file of that type does not make the type's search start at -1.
    EXPECT_EQ(db->getFirstIndexOfType(DbTypeItem), 0);
}

TEST_F(DatabaseTest, BadSubDatabaseIndicesAreRefusedAndLaterRecordsLoad)
{
    struct Case {
        const char* list;
        const char* message;
    } cases[] = {
        {"a.gdb Item 1\nb.gdb Item 1", "SubDatabase b.gdb has a duplicate index 1"},
        {"a.gdb Item 1 5\nb.gdb Item 5", "SubDatabase b.gdb has a duplicate index 5"},
        {"a.gdb Item 6 1\nb.gdb Item 2 6", "SubDatabase b.gdb has a duplicate index 6"},
        {"b.gdb Item 1 1", "SubDatabase b.gdb names its own index 1 as its companion"},
        {"b.gdb Item 10000", "SubDatabase b.gdb index 10000 out of range"},
        {"b.gdb Item -2", "SubDatabase b.gdb index -2 out of range"},
        {"b.gdb Item 1 -5", "SubDatabase b.gdb companion index -5 out of range"},
    };
    for (const Case& c : cases) {
        // Each round needs a stopped engine, an empty log and no files from the round before;
        // otherwise old messages or files would mix with the new result.
        engine.stop();
        log.clear();
        std::filesystem::remove_all((root + "/data").c_str());
        // The record for c.gdb is added to every list, after the bad one, to show that a refusal
        // doesn't end the reading of the list.
        Database* db = load({{"database.dbl", String(c.list) + "\nc.gdb Item 20"},
                             {"a.gdb", "A { }"},
                             {"b.gdb", "B { }"},
                             {"c.gdb", "C { }"}});
        EXPECT_EQ(errors(), Strings{formatString("Database/database.dbl: %s; the file is not loaded\n", c.message)})
            << c.list;
        // b.gdb is still in the folder, so this also shows that a refused file isn't picked up
        // afterwards as an unlisted one.
        EXPECT_EQ(find("B"), nullptr) << c.list;
        ASSERT_NE(find("C"), nullptr) << c.list;
        EXPECT_EQ(db->getSubDatabase(find("C"))->index, 20) << c.list;
    }
}

// ---- Entry grammar ----

TEST_F(DatabaseTest, EntryGrammarEdges)
{
    // Each entry in this text bends one rule of the grammar, and the next one shows where reading
    // went on. No case is reported as an error, so a slip in a data file can change its meaning
    // without a message.
    load({{"a.gdb", "Parent { Color red }\n"
                    // No brace: the word Base is taken as the brace, the base name
                    // becomes a key paired with the next token on its line.
                    "NoBrace\nBase Parent Color\n}\n"
                    // Lower-case base is an ordinary key.
                    "LowBase { base Parent }\n"
                    // A key alone on its line ends the entry; what follows is read as
                    // further entries.
                    "Cut { Kept 1 Lonely\nNext { Size 2 }\n"
                    // An empty quoted key ends the entry.
                    "Quoted { \"Long Key\" \"two words\" \"\" After 1 }\n"
                    "OVER OVERRIDES Parent { Shade dark }\n"
                    "Tail { Last 5"}});
    DatabaseEntry* noBrace = find("NoBrace");
    ASSERT_NE(noBrace, nullptr);
    EXPECT_EQ(noBrace->getBase(), nullptr);
    EXPECT_EQ(noBrace->getString("Parent"), "Color");
    // Color was used up as the value of Parent, and as no Base was set, the red of Parent isn't
    // inherited either.
    EXPECT_EQ(noBrace->getString("Color"), "");

    DatabaseEntry* lowBase = find("LowBase");
    EXPECT_EQ(lowBase->getBase(), nullptr);
    EXPECT_EQ(lowBase->getString("base"), "Parent");
    // Key names are stored as written but looked up without case, so "base" can be read back as
    // "BASE", though it made no link.
    EXPECT_EQ(lowBase->getString("BASE"), "Parent");

    DatabaseEntry* cut = find("Cut");
    EXPECT_EQ(cut->getInt("Kept", 0), 1);
    // The key had no value on its own line, so it is dropped, while Kept, read before it, stays.
    EXPECT_FALSE(cut->hasKey("Lonely"));
    ASSERT_NE(find("Next"), nullptr);
    EXPECT_EQ(find("Next")->getInt("Size", 0), 2);

    DatabaseEntry* quoted = find("Quoted");
    EXPECT_EQ(quoted->getString("long key"), "two words");
    EXPECT_FALSE(quoted->hasKey("After"));
    EXPECT_NE(find("After"), nullptr); // read as an entry named After

    // The keyword works in upper case too. The value was written in OVER, but asking Parent finds
    // it, because overriding entries answer for the entry they override.
    EXPECT_EQ(find("Parent")->getString("Shade"), "dark");
    // The text ends without a closing brace, and the value read up to there is kept.
    EXPECT_EQ(find("Tail")->getInt("Last", 0), 5);
    EXPECT_TRUE(errors().empty());
}

TEST_F(DatabaseTest, SpecialKeysAreNotStoredAsValues)
{
    load({{"a.gdb", "E { Type Skill BaseOnly 2 Name e type Item }\nBad { Type Spoon }"}});
    DatabaseEntry* e = find("E");
    EXPECT_EQ(e->getOwnType(), DbTypeSkill);
    // The number 2 counts as true; the flag is kept on the entry itself, so hasKey doesn't find
    // it.
    EXPECT_TRUE(e->isBaseOnly());
    EXPECT_FALSE(e->hasKey("BaseOnly"));
    // The special keys are exact case; "type" is an ordinary key, which a
    // lookup of "Type" (ignoring case) then finds.
    EXPECT_EQ(e->getString("Type"), "Item");
    // An unknown type name leaves the type at None, and the rest of the entry is still loaded.
    EXPECT_EQ(find("Bad")->getOwnType(), DbTypeNone);
    EXPECT_FALSE(find("Bad")->hasKey("Type"));
    EXPECT_EQ(errors(), Strings{"Unknown DatabaseEntryType name Spoon\n"});
}

TEST_F(DatabaseTest, BaseNamedBeforeItsDefinitionIsReportedAndIgnored)
{
    // Base names are looked up while the text is read, so Late doesn't exist yet when Early asks
    // for it. The entry is kept without a Base and inherits nothing, which makes the order of
    // definitions matter.
    load({{"a.gdb", "Early { Base Late Size 1 }\nLate { Size 9 Color red }"}});
    EXPECT_EQ(errors(), Strings{"Couldn't find base Late referenced in Early\n"});
    EXPECT_EQ(find("Early")->getBase(), nullptr);
    EXPECT_EQ(find("Early")->getString("Color"), "");
}

// ---- Value lookups: inheritance, overrides and addsTo ----

const char* const inheritanceText = "Root { Tag root Size 1 Deep yes }\n"
                                    "X { Base Root Tag x1 Tag x2 Size 2 Only x }\n"
                                    "Y overrides X { Tag y1 Size 3 }\n"
                                    "Y2 overrides X { Tag y2 }\n"
                                    "Z addsTo X { Tag z1 Size 99 Extra z }\n"
                                    "Child { Base X Tag c }\n"
                                    "Quiet overrides Root { Unrelated 1 }\n";

// Y and Y2 both override X. A single value comes from the first overrider that has the key, so
// Size is 3 from Y and not the 2 of X or the 99 of Z. A list joins the values of all overriders,
// y1 and y2, and leaves out x1, x2, z1 and root.
TEST_F(DatabaseTest, OverridesReplaceValuesAndListsAddsToAddsToListsOnly)
{
    load({{"a.gdb", inheritanceText}});
    DatabaseEntry* x = find("X");
    struct Case {
        const char* key;
        const char* single;
        Strings list;
    } cases[] = {
        // Overriders answer first; their lists replace everything below.
        {"Size", "3", {"3"}},
        {"Tag", "y1", {"y1", "y2"}},
        // Keys the overriders lack still come from X and its Base.
        {"Only", "x", {"x"}},
        {"Deep", "yes", {"yes"}},
        // addsTo values reach lists only.
        {"Extra", "", {"z"}},
        {"Missing", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(x->getString(c.key), c.single) << c.key;
        EXPECT_EQ(stringList(x, c.key), c.list) << c.key;
    }
    // Child inherits X with its overriders: own values then the Base's.
    EXPECT_EQ(stringList(find("Child"), "Tag"), (Strings{"c", "y1", "y2"}));
    // Child has no Size of its own, so it asks X, where Y answers with 3.
    EXPECT_EQ(find("Child")->getInt("Size", 0), 3);
}

TEST_F(DatabaseTest, AddsToGoesInFrontOfOwnValuesAndBaseValuesFollow)
{
    load({{"a.gdb", "R { Tag r }\nX { Base R Tag x1 Tag x2 }\nA addsTo X { Tag a1 Tag a2 }\n"
                    "B addsTo X { Tag b }\nQ overrides R { Other 1 }"}});
    DatabaseEntry* x = find("X");
    // Entries that add come first in file order, a1 and a2 before b, then the values of X itself,
    // then r from its Base.
    EXPECT_EQ(stringList(x, "Tag"), (Strings{"a1", "a2", "b", "x1", "x2", "r"}));
    // A single value passes over added ones, so the answer is x1 although a1 leads the list.
    EXPECT_EQ(x->getString("Tag"), "x1");
    // ownFirst: the nearest entry with values wins.
    EXPECT_EQ(stringList(x, "Tag", true), (Strings{"a1", "a2", "b", "x1", "x2"}));
    // Overriding works in one direction: R asks Q, but Q doesn't ask R, so Q has no Tag to show.
    EXPECT_EQ(stringList(find("Q"), "Tag", true), Strings{});
    // Q overrides R without a Tag, so R keeps its own.
    EXPECT_EQ(stringList(find("R"), "Tag", true), Strings{"r"});

    // Without clearing, values are appended; with ownFirst a non-empty list
    // keeps the Base away.
    Array<String> out{"kept"};
    x->getStringList("Tag", out, false, true);
    EXPECT_EQ(Strings(out.begin(), out.end()), (Strings{"kept", "a1", "a2", "b", "x1", "x2"}));
    Array<String> empty;
    // The third argument turns clearing off. Q adds nothing, so a list that came in empty stays
    // empty.
    find("Q")->getStringList("Tag", empty, false, true);
    EXPECT_TRUE(empty.empty());
}

TEST_F(DatabaseTest, TypedGettersConvertOnEveryCall)
{
    load({{"a.gdb", "N { Word abc Blank \"\" Neg \"  -12xyz\" Big 99999999999 F 2.5e1x "
                    "L 1 L abc L -3 B 0 B 2 B x Fl 0.5 Fl q }"}});
    DatabaseEntry* n = find("N");
    struct Case {
        const char* key;
        // Text that isn't a number gives 0, and the default 7 is used just for a missing or empty
        // value. Neg skips its leading spaces and stops at the x, giving -12; Big is held at the
        // largest int, 2147483647; F stops at the point and gives 2.
        int asInt;
    } ints[] = {{"Word", 0}, {"Missing", 7}, {"Blank", 7}, {"Neg", -12}, {"Big", 2147483647}, {"F", 2}};
    for (const Case& c : ints)
        EXPECT_EQ(n->getInt(c.key, 7), c.asInt) << c.key;
    // The same text "2.5e1x" that gives 2 as an int is read here with its exponent, 2.5 * 10 = 25.
    EXPECT_FLOAT_EQ(n->getFloat("F", 1.0f), 25.0f);
    EXPECT_FLOAT_EQ(n->getFloat("Word", 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(n->getFloat("Missing", 1.5f), 1.5f);
    EXPECT_FALSE(n->getBool("Word"));
    EXPECT_TRUE(n->getBool("Neg"));

    Array<int> ints2;
    n->getIntList("L", ints2);
    // A value that can't be read becomes 0 and is not dropped, so positions in the list still
    // match the order in the file.
    EXPECT_EQ(ints2, (Array<int>{1, 0, -3}));
    Array<bool> bools;
    n->getBoolList("B", bools);
    EXPECT_EQ(bools, (Array<bool>{false, true, false}));
    Array<float> floats;
    n->getFloatList("Fl", floats);
    EXPECT_EQ(floats, (Array<float>{0.5f, 0.0f}));
    // The two nulls put in beforehand must be cleared. "abc" names no entry, yet it still takes a
    // place, so the result is one null; callers have to check the elements.
    Array<DatabaseEntry*> entries{nullptr, nullptr};
    n->getEntryList("Word", entries, true, false);
    EXPECT_EQ(entries, Array<DatabaseEntry*>{nullptr});
}

// ---- Name lookups ----

TEST_F(DatabaseTest, FindEntryIgnoresCaseAndTakesAPrefix)
{
    Database* db = load({{"a.gdb", "FireBolt { Damage 5 }"}});
    // The prefix is put in front of the name and the whole is compared without case, so "fire" and
    // "Bolt" find FireBolt. Part of a name or a trailing space doesn't match.
    struct Case {
        const char* name;
        const char* prefix;
        bool found;
    } cases[] = {{"firebolt", "", true}, {"Bolt", "fire", true}, {"FIREBOLT", "", true},
                 {"Fire", "", false},    {"", "", false},        {"FireBolt ", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(db->findEntry(c.name, c.prefix) != nullptr, c.found) << c.prefix << c.name;
    EXPECT_EQ(db->getString("bolt", "damage", "Fire"), "5");
    EXPECT_EQ(db->getString("nothing", "damage"), "");
    // FireBolt is the first entry of file 0, so its id is (0 << 16) + 0 = 0, and the failed lookup
    // just before must leave that in place.
    EXPECT_EQ(db->getLastHitId(), 0);
}

// The steps depend on each other: a scan begins at the file of the last hit, so each lookup sets
// up the next one and they can't be reordered.
TEST_F(DatabaseTest, SameNameInTwoFilesDependsOnLastHitAndTypeHint)
{
    Database* db = load({{"database.dbl", "items.gdb Item 1\nmonsters.gdb MonsterType 2"},
                         {"items.gdb", "Twin { Side first }\nSolo { }"},
                         {"monsters.gdb", "Other { }\nTwin { Side second }"}});
    EXPECT_EQ(db->findEntry("Twin")->getString("Side"), "first");
    // Moves the last hit into monsters.gdb, so the same call for Twin now finds the second one.
    db->findEntry("Other");
    EXPECT_EQ(db->findEntry("Twin")->getString("Side"), "second");
    EXPECT_EQ(db->findEntry("Twin", "", DbTypeItem)->getString("Side"), "first");
    EXPECT_EQ(db->findEntry("Twin", "", DbTypeMonsterType)->getString("Side"), "second");
    // A hint never excludes other types.
    EXPECT_NE(db->findEntry("Solo", "", DbTypeMonsterType), nullptr);
    // A hit in the first file makes the scan start there again.
    EXPECT_EQ(db->findEntry("Twin")->getString("Side"), "first");
}

TEST_F(DatabaseTest, IdsAndSubDatabaseQueries)
{
    Database* db = load({{"database.dbl", "items.gdb Item 3 20\nother.gdb Info 5"},
                         {"items.gdb", "Ring { }\nAmulet { }"},
                         {"other.gdb", "Note { }"}});
    DatabaseEntry* amulet = find("Amulet");
    EXPECT_EQ(amulet->getId(), (3 << 16) + 1);
    EXPECT_EQ(db->getEntry(amulet->getId()), amulet);
    // The position among all entries, which equals the position in the file here because items.gdb
    // loads first.
    EXPECT_EQ(db->getEntryIndex(amulet->getId()), 1);
    EXPECT_EQ(db->getEntryId(amulet), amulet->getId());
    EXPECT_EQ(db->getEntryId(nullptr), -1);

    // In turn: two negative ids, an unused file index, a position past the two entries of file 3,
    // two more file indices without a file, with the companion between them. Index 20 exists but
    // is still empty, so this loop has to run before the variant is made, which turns 20 << 16
    // into a valid id.
    const int invalid[] = {-1, -5, (4 << 16), (3 << 16) + 2, (9999 << 16), (20 << 16), (0x7fff << 16)};
    for (int id : invalid) {
        EXPECT_EQ(db->getEntry(id), nullptr) << id;
        EXPECT_EQ(db->getEntryIndex(id), -1) << id;
    }
    EXPECT_EQ(db->getNextEntryOfType(nullptr), nullptr);
    EXPECT_EQ(db->getSubDatabase(nullptr), nullptr);

    // The companion receives the run-time variants.
    DatabaseEntry* variant = db->createRuntimeEntry("RingOfPower", find("Ring"));
    ASSERT_NE(variant, nullptr);
    EXPECT_TRUE(variant->isRuntimeCreated());
    EXPECT_EQ(variant->getId(), (20 << 16) + 0);
    // Setting the key Base after loading makes a link as it does in a file, so getBase returns
    // Ring.
    variant->setKey("Base", "Ring");
    EXPECT_EQ(variant->getBase(), find("Ring"));
    EXPECT_EQ(db->getEntry(variant->getId()), variant);
    EXPECT_EQ(find("ringofpower"), variant);
    // Ring, Amulet and Note take positions 0 to 2, so the first entry of the companion is at 3
    // although its file was made earlier.
    EXPECT_EQ(db->getSubDatabaseAt(20)->firstIndex, 3);
    // other.gdb was listed without a companion, so there is nowhere to put a variant, and the
    // result is null.
    EXPECT_EQ(db->createRuntimeEntry("NoteVariant", find("Note")), nullptr);
    EXPECT_EQ(db->createRuntimeEntry("Nothing", nullptr), nullptr);

    struct Same {
        DatabaseEntry* a;
        DatabaseEntry* b;
        bool same;
    } pairs[] = {{find("Ring"), amulet, true},
                 {variant, find("Ring"), true},
                 {find("Ring"), variant, true},
                 {amulet, find("Note"), false},
                 {amulet, nullptr, false}};
    for (const Same& p : pairs)
        EXPECT_EQ(db->isSameSubDatabase(p.a, p.b), p.same);
}

// ---- Iteration by type and Base chains ----

TEST_F(DatabaseTest, IterationByTypeFollowsBaseAndSkipsBaseOnly)
{
    Database* db =
        load({{"a.gdb", "Proto { Type Item BaseOnly 1 }\nPlain { Base Proto }\nMob { Type Actor }\n"
                        "Hidden { Base Proto BaseOnly 1 }\nOwn { Base Mob Type Item }\n"
                        "Shown { Base Proto BaseOnly 0 }"}});
    Strings items;
    for (DatabaseEntry* e = db->getFirstEntryOfType(DbTypeItem); e; e = db->getNextEntryOfType(e))
        items.push_back(e->getName());
    // The type is inherited but the BaseOnly mark is not: Plain gets Item from Proto and still
    // shows up. Hidden sets the mark itself and is skipped. Own has its own Type, which goes
    // before the Actor of Mob.
    EXPECT_EQ(items, (Strings{"Plain", "Own", "Shown"}));
    EXPECT_EQ(db->getEntryType(find("Plain")), DbTypeItem);
    EXPECT_EQ(db->getEntryType(nullptr), DbTypeNone);
    EXPECT_EQ(db->getFirstEntryOfType(DbTypeQuest), nullptr);
}

TEST_F(DatabaseTest, BaseChainQueries)
{
    // The chain is Component, Blade, Sword, Sabre and then Cutlass in the second file, with Club
    // as a side branch of Component.
    Database* db =
        load({{"database.dbl", "a.gdb Item 1 2\nb.gdb Item 3"},
              {"a.gdb", "Component { }\nBlade { Base Component TightGroupIndex 1 }\n"
                        "Sword { Base Blade TightGroupIndex 1 }\nSabre { Base Sword TightGroupIndex 2 }\n"
                        "Club { Base Component }"},
              {"b.gdb", "Cutlass { Base Sabre }"}});
    DatabaseEntry* component = find("Component");
    DatabaseEntry* blade = find("Blade");
    DatabaseEntry* sword = find("Sword");
    DatabaseEntry* sabre = find("Sabre");
    DatabaseEntry* club = find("Club");
    DatabaseEntry* cutlass = find("Cutlass");

    EXPECT_TRUE(sabre->isDerivedFrom(component));
    EXPECT_TRUE(sabre->isDerivedFrom(blade));
    // An entry doesn't count as derived from itself, so callers that want to include it have to
    // compare as well.
    EXPECT_FALSE(sabre->isDerivedFrom(sabre));
    EXPECT_FALSE(blade->isDerivedFrom(sabre));
    EXPECT_FALSE(sabre->isDerivedFrom(nullptr));

    // Gives the last entry met on the way up before the given one: Sabre, Sword, Blade, then
    // Component, so Blade. With null there is nothing to stop at and the top of the chain is
    // returned.
    EXPECT_EQ(sabre->getRootBelow(component), blade);
    EXPECT_EQ(sabre->getRootBelow(nullptr), component);
    EXPECT_TRUE(sabre->hasSameRootBelow(sword, component));
    // Blade sits directly below Component and so is its own root there, the same one Sabre
    // reaches. Club is likewise its own root, which sets it apart.
    EXPECT_TRUE(blade->hasSameRootBelow(sabre, component));
    EXPECT_FALSE(sabre->hasSameRootBelow(club, component));
    EXPECT_FALSE(sabre->hasSameRootBelow(nullptr, component));

    // Without the tight flag the walk goes up as far as the file allows. With it, the walk
    // continues while TightGroupIndex stays equal: Sword and Blade both have 1, so Sword gives
    // Blade, while Sabre has 2 and stays alone.
    EXPECT_EQ(sabre->getGroupRoot(false), component);
    EXPECT_EQ(sword->getGroupRoot(true), blade);
    EXPECT_EQ(sabre->getGroupRoot(true), sabre);
    // The Base of Cutlass is in another file, and a group doesn't reach across files.
    EXPECT_EQ(cutlass->getGroupRoot(false), cutlass);
    (void)db;
}

// ---- Links that would loop ----

TEST_F(DatabaseTest, LinksBackToTheEntryItselfAreRefused)
{
    // A lookup goes from an entry to those that override or add to it, and from each of them to
    // its Base, so a loop can mix the two kinds of link. In the last case E would ask C, C its
    // Base D, and D its overrider E again. The link to the target is what gets refused.
    struct Case {
        const char* text;
        const char* entry;
        const char* error;
    } cases[] = {
        {"A overrides A { k 1 }", "A", "Entry A can't override A: it would refer back to itself\n"},
        {"A addsTo a { k 1 }", "A", "Entry A can't add to a: it would refer back to itself\n"},
        {"B { k 1 }\nC overrides B { Base B k 2 }", "B",
         "Entry C can't override B: it would refer back to itself\n"},
        {"B { k 1 }\nD { Base B }\nE overrides D { k 3 }\nC addsTo E { Base D k 2 }", "E",
         "Entry C can't add to E: it would refer back to itself\n"},
    };
    for (const Case& c : cases) {
        engine.stop();
        log.clear();
        std::filesystem::remove_all((root + "/data").c_str());
        load({{"a.gdb", c.text}});
        EXPECT_EQ(errors(), Strings{c.error}) << c.text;
        DatabaseEntry* e = find(c.entry);
        // Refusing a link must not remove the entry, and its own value has to stay readable.
        ASSERT_NE(e, nullptr);
        // Lookups end instead of recursing forever.
        EXPECT_FALSE(e->getString("k").empty()) << c.text;
        EXPECT_FALSE(stringList(e, "k").empty()) << c.text;
    }
}

TEST_F(DatabaseTest, BaseSetAfterLoadingCannotCloseALoop)
{
    // The list gives a.gdb the companion index 2; without it no run-time variant could be made.
    Database* db = load({{"database.dbl", "a.gdb Item 1 2"}, {"a.gdb", "T { k t }"}});
    DatabaseEntry* t = find("T");
    DatabaseEntry* variant = db->createRuntimeEntry("V", t);
    ASSERT_NE(variant, nullptr);
    // The first link would point V at itself and is refused; the second is sound. After that T
    // can't take V as its Base, because V already inherits from T.
    variant->setKey("Base", "V");
    variant->setKey("Base", "T");
    t->setKey("Base", "V");
    EXPECT_EQ(errors(), (Strings{"Entry V can't have V as its Base: it would inherit from itself\n",
                                 "Entry T can't have V as its Base: it would inherit from itself\n"}));
    EXPECT_EQ(variant->getBase(), t);
    // A refused Base leaves the entry as it was, here without one, so the lookup from V below ends
    // at T.
    EXPECT_EQ(t->getBase(), nullptr);
    EXPECT_EQ(variant->getString("k"), "t");
}

// ---- The shipped pack ----

TEST_F(DatabaseTest, ShippedPackLoadsWithoutWarningsOrErrors)
{
    Database* db = loadFrom(VOIDWAKE_SOURCE_DATA);
    // Levels are ordered by number, so this lets through everything below a warning and prints the
    // text of any message that isn't.
    for (const auto& message : log.lines())
        EXPECT_LT(message.first, LogWarningLevel) << message.second;
    ASSERT_NE(db->getSubDatabaseAt(0), nullptr);
    EXPECT_EQ(db->getSubDatabaseAt(0)->name, "GameSystem.gdb");
}

} // namespace
