// Random and mutated definition texts must parse without crashing, and every
// lookup on what they produce must end. Some rounds add long chains of
// overriding, adding and inheriting entries, and files with bad indices.
// Seeded, so a failure repeats.
#include "assets/Database.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/FileSystem.h"
#include "core/RandomGenerator.h"

#include "../support/LogCapture.h"

namespace {

const int stream = 3;

const char* const pieces[] = {"A",           "B",      "C",
                              "Sword",       "sword",  "Base",
                              "base",        "Type",   "BaseOnly",
                              "overrides",   "addsTo", "OVERRIDES",
                              "{",           "}",      "{}",
                              "\"",          "\"\"",   "\"a b\"",
                              "\\\"",        "//",     "/*",
                              "*/",          "\n",     "\r\n",
                              " ",           "\t",     "Item",
                              "Skill",       "Tag",    "Size",
                              "1",           "-1",     "0",
                              "99999999999", "2.5",    "\xff",
                              "\x93",        "\x94",   "TightGroupIndex"};
const int pieceCount = sizeof(pieces) / sizeof(pieces[0]);

const char* const seedText = "Root { Type Item BaseOnly 1 Tag r Size 1 }\n"
                             "A { Base Root Tag a TightGroupIndex 1 }\n"
                             "B overrides A { Tag b Base A }\n"
                             "C addsTo A { Tag c Base B }\n"
                             "Sword { Base C \"Long Key\" \"x y\" } /* note */ // tail\n";

class DatabaseFuzzTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        destroyFileSystem(); // files are not the point here: texts go in directly
        random.setSeed(stream, 20261216u);
    }

    void TearDown() override { destroyDatabase(); }

    int below(int n) { return static_cast<int>((random.next(stream) >> 8) % static_cast<uint32_t>(n)); }

    String randomText()
    {
        String text;
        int count = below(200);
        for (int i = 0; i < count; ++i) {
            if (below(8) == 0)
                text.push_back(static_cast<char>(below(256)));
            else
                text += pieces[below(pieceCount)];
            if (below(3) == 0)
                text.push_back(' ');
        }
        return text;
    }

    String mutatedText()
    {
        String text = seedText;
        int edits = 1 + below(8);
        for (int i = 0; i < edits && !text.empty(); ++i) {
            int at = below(static_cast<int>(text.size()));
            switch (below(4)) {
            case 0:
                text[at] = static_cast<char>(below(256));
                break;
            case 1:
                text.erase(at, 1 + below(6));
                break;
            case 2:
                text.insert(at, pieces[below(pieceCount)]);
                break;
            default:
                text.insert(at, text.substr(at, below(20)));
                break;
            }
        }
        return text;
    }

    // A chain of entries each linked to an earlier one: by overrides,
    // addsTo or Base, mostly to the one just before.
    String chainText(int length)
    {
        String text = "C0 { Tag c0 }\n";
        for (int i = 1; i <= length; ++i) {
            int target = below(8) == 0 ? below(i) : i - 1;
            switch (below(4)) {
            case 0:
                text += formatString("C%d overrides C%d { Tag t%d }\n", i, target, i);
                break;
            case 1:
                text += formatString("C%d addsTo C%d { Tag t%d }\n", i, target, i);
                break;
            case 2:
                text += formatString("C%d { Base C%d Tag t%d }\n", i, target, i);
                break;
            default:
                text += formatString("C%d overrides C%d { Base C%d }\n", i, target, i - 1);
                break;
            }
        }
        return text;
    }

    // A file index as a list file may give it: mostly sound, sometimes out
    // of range, negative, repeated or its own companion.
    void pickIndices(int file, int& index, int& companion)
    {
        index = 2 * file;
        companion = below(2) == 0 ? index + 1 : -1;
        switch (below(16)) {
        case 0:
            index = Database::maxSubDatabases + below(3);
            break;
        case 1:
            index = -2 - below(3);
            break;
        case 2:
            index = file > 0 ? 2 * below(file) : index;
            break;
        case 3:
            companion = index;
            break;
        case 4:
            companion = -2 - below(3);
            break;
        default:
            break;
        }
    }

    // The inherited type the slow way, up the Base chain.
    static DatabaseEntryType walkedType(const DatabaseEntry* entry)
    {
        for (const DatabaseEntry* at = entry; at; at = at->getBase())
            if (at->getOwnType() != DbTypeNone)
                return at->getOwnType();
        return DbTypeNone;
    }

    // Parses texts as files of one database and asks everything of the result.
    void exercise(const std::vector<String>& texts)
    {
        destroyDatabase();
        createDatabase();
        Database* db = gDatabase;
        for (size_t i = 0; i < texts.size(); ++i) {
            // Without a file system only the SubDatabase is made; the text is
            // then parsed into it (or into a new one when the indices were
            // refused).
            int index = 0;
            int companion = -1;
            pickIndices(static_cast<int>(i), index, companion);
            db->loadSubDatabase(formatString("f%d.gdb", index),
                                static_cast<DatabaseEntryType>(below(DbTypeCount)), index, companion);
            db->parseText(reinterpret_cast<const unsigned char*>(texts[i].data()),
                          static_cast<int>(texts[i].size()));
        }
        // Half the rounds cut deep chains after loading; the others leave
        // them to the look-ups' own limit.
        if (below(2) == 0)
            db->finishLoading();

        const char* keys[] = {"Tag", "Size", "Base", "Type", "Long Key", "A", "{"};
        int count = db->getEntryCount();
        totalEntries += count;
        // Long chains: a sample of the entries, so that a round stays short.
        int asked = std::min(count, 250);
        for (int k = 0; k < asked; ++k) {
            int i = asked == count ? k : below(count);
            DatabaseEntry* entry = db->getEntryAt(i);
            ASSERT_EQ(db->getEntry(entry->getId()), entry);
            for (const char* key : keys) {
                entry->getString(key);
                entry->getInt(key, 7);
                entry->getFloat(key, 1.0f);
                Array<String> list;
                entry->getStringList(key, list, true, below(2) == 0);
                Array<DatabaseEntry*> entries;
                entry->getEntryList(key, entries);
            }
            entry->getGroupRoot(below(2) == 0);
            entry->getRootBelow(db->getEntryAt(below(count)));
            entry->hasSameRootBelow(db->getEntryAt(below(count)), nullptr);
            entry->isDerivedFrom(db->getEntryAt(below(count)));
            ASSERT_EQ(db->getEntryType(entry), walkedType(entry)) << entry->getName();
            EXPECT_EQ(db->findEntry(entry->getName()) != nullptr, !entry->getName().empty());

            // Run-time variants and late Base links must not close a loop.
            if (DatabaseEntry* variant = db->createRuntimeEntry(entry->getName() + "V", entry)) {
                // Variants of several files, made in turn, keep their own ids.
                ASSERT_EQ(db->getEntry(variant->getId()), variant);
                variant->setKey("Base", db->getEntryAt(below(db->getEntryCount()))->getName());
                entry->setKey("Base", variant->getName());
                Array<String> tags;
                variant->getStringList("Tag", tags, true, false);
                ASSERT_FALSE(entry->isDerivedFrom(entry));
                entry->getString("Tag");
                ASSERT_EQ(db->getEntryType(entry), walkedType(entry)) << entry->getName();
                ASSERT_EQ(db->getEntryType(variant), walkedType(variant)) << variant->getName();
            }
        }
        for (int type = 0; type < DbTypeCount; ++type)
            for (DatabaseEntry* e = db->getFirstEntryOfType(static_cast<DatabaseEntryType>(type)); e;
                 e = db->getNextEntryOfType(e))
                ASSERT_EQ(walkedType(e), type);
        for (int k = 0; k < 20; ++k)
            db->getEntry(static_cast<int>(random.next(stream)));
    }

    LogCapture log; // keeps the expected complaints off the output
    long totalEntries = 0;
    RandomGenerator random{0u};
};

TEST_F(DatabaseFuzzTest, RandomAndMutatedTextsParseAndAnswerLookups)
{
    for (int round = 0; round < 20000; ++round) {
        std::vector<String> texts;
        int files = 1 + below(3);
        for (int f = 0; f < files; ++f)
            texts.push_back(below(2) == 0 ? randomText() : mutatedText());
        if (round % 500 == 0)
            texts.push_back(chainText(300 + below(1500)));
        exercise(texts);
        log.clear();
        if (HasFatalFailure())
            return;
    }
    // The inputs must actually make entries, or nothing was exercised.
    EXPECT_GT(totalEntries, 20000);
}

} // namespace
