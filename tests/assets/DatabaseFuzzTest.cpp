// Random and mutated definition texts must parse without crashing, and every
// lookup on what they produce must end. Seeded, so a failure repeats.
#include "assets/Database.h"

#include <gtest/gtest.h>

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

    void TearDown() override
    {
        destroyDatabase();
    }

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

    // Parses texts as files of one database and asks everything of the result.
    void exercise(const std::vector<String>& texts)
    {
        destroyDatabase();
        createDatabase();
        Database* db = gDatabase;
        for (size_t i = 0; i < texts.size(); ++i) {
            // Without a file system only the SubDatabase is made; the text is
            // then parsed into it.
            int index = 2 * static_cast<int>(i);
            db->loadSubDatabase(formatString("f%d.gdb", index),
                                static_cast<DatabaseEntryType>(below(DbTypeCount)), index,
                                below(2) == 0 ? index + 1 : -1);
            db->parseText(reinterpret_cast<const unsigned char*>(texts[i].data()),
                          static_cast<int>(texts[i].size()));
        }

        const char* keys[] = {"Tag", "Size", "Base", "Type", "Long Key", "A", "{"};
        int count = db->getEntryCount();
        totalEntries += count;
        for (int i = 0; i < count; ++i) {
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
            db->getEntryType(entry);
            EXPECT_EQ(db->findEntry(entry->getName()) != nullptr, !entry->getName().empty());

            // Run-time variants and late Base links must not close a loop.
            if (DatabaseEntry* variant = db->createRuntimeEntry(entry->getName() + "V", entry)) {
                variant->setKey("Base", db->getEntryAt(below(db->getEntryCount()))->getName());
                entry->setKey("Base", variant->getName());
                Array<String> tags;
                variant->getStringList("Tag", tags, true, false);
                ASSERT_FALSE(entry->isDerivedFrom(entry));
                entry->getString("Tag");
            }
        }
        for (int type = 0; type < DbTypeCount; ++type)
            for (DatabaseEntry* e = db->getFirstEntryOfType(static_cast<DatabaseEntryType>(type)); e;
                 e = db->getNextEntryOfType(e))
                ASSERT_EQ(db->getEntryType(e), type);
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
        exercise(texts);
        log.clear();
        if (HasFatalFailure())
            return;
    }
    // The inputs must actually make entries, or nothing was exercised.
    EXPECT_GT(totalEntries, 20000);
}

} // namespace
