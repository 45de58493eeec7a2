/*
 * Loads a DefinitionList from a small in-memory database and checks which entries become records,
 * in what order, and who owns them. The fixture builds the database anew for each test; load then
 * hands entries of the asked type to readTool, whose false return keeps a record out. Tool counts
 * its own live instances, so the tests can follow ownership through adding, reloading and
 * destruction. Lists are locals of the test bodies and so are gone before TearDown destroys the
 * entries they point to.
 */
#include "assets/DefinitionList.h"

#include <gtest/gtest.h>

#include <string>

#include "assets/Database.h"

#include "../support/LogCapture.h"

namespace {

// Constructions minus destructions; Tool cannot be copied or moved, so no instance escapes the
// count.
int liveRecords = 0;

struct Tool {
    Tool() { ++liveRecords; }
    ~Tool() { --liveRecords; }
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    DatabaseEntry* entry = nullptr;
    int index = -1;
    int power = 0;
};

// Tools with a negative power are refused.
bool readTool(Tool& tool, DatabaseEntry* entry, int index)
{
    tool.entry = entry;
    tool.index = index;
    // A missing Power reads as 0 and is accepted, so of the Items below, just Broken with -1 is
    // refused.
    tool.power = entry->getInt("Power", 0);
    return tool.power >= 0;
}

const char* const toolsText = "Hammer\n{\n    Type Item\n    Power 3\n}\n"
                              "Note\n{\n    Type Info\n}\n"
                              "Broken\n{\n    Type Item\n    Power -1\n}\n"
                              "Saw\n{\n    Type Item\n    Power 5\n}\n"
                              "hammerHead\n{\n    Base Hammer\n    Power 4\n}\n";

class DefinitionListTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The counter outlives a test, so a leftover from an earlier one must not carry over.
        liveRecords = 0;
        createDatabase();
        gDatabase->loadSubDatabase("tools.gdb", DbTypeNone, 2, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(toolsText),
                             static_cast<int>(std::char_traits<char>::length(toolsText)));
    }
    void TearDown() override { destroyDatabase(); }

    LogCapture log;
};

TEST_F(DefinitionListTest, LoadsEveryEntryOfTheTypeInOrderAndLeavesOutRefusedOnes)
{
    DefinitionList<Tool> tools;
    tools.load(gDatabase, DbTypeItem, readTool);

    // "hammerHead" is an Item through its Base; "Broken" is refused.
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0]->entry->getName(), "Hammer");
    EXPECT_EQ(tools[1]->entry->getName(), "Saw");
    EXPECT_EQ(tools[2]->entry->getName(), "hammerHead");
    // Indices are places in the list: the refused record took none.
    for (int i = 0; i < tools.count(); ++i) {
        EXPECT_EQ(tools.get(i)->index, i);
        EXPECT_EQ(tools.find(tools.get(i)), i);
    }
    // Three and not four: no Tool remains for the refused Broken.
    EXPECT_EQ(liveRecords, 3);

    // One line in all, so passing over Note for its type is not logged.
    const auto lines = log.texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Broken"), String::npos) << lines[0];
}

TEST_F(DefinitionListTest, AnswersByIndexEntryAndName)
{
    DefinitionList<Tool> exact;
    DefinitionList<Tool> anyCase(NameCase::IgnoreCase);
    exact.load(gDatabase, DbTypeItem, readTool);
    anyCase.load(gDatabase, DbTypeItem, readTool);

    EXPECT_EQ(exact.get(-1), nullptr);
    EXPECT_EQ(exact.get(3), nullptr);
    EXPECT_EQ(exact.findByEntry(gDatabase->findEntry("Saw")), exact.get(1));
    // Note is a real entry without a record, unlike the null below.
    EXPECT_EQ(exact.findByEntry(gDatabase->findEntry("Note")), nullptr);
    EXPECT_EQ(exact.findByEntry(nullptr), nullptr);

    struct Case {
        const char* name;
        int exactIndex;
        int anyCaseIndex;
    };
    const Case cases[] = {
        {"Hammer", 0, 0}, {"hammer", -1, 0}, {"HAMMERHEAD", -1, 2}, {"hammerHead", 2, 2},
        {"Broken", -1, -1}, {"Note", -1, -1}, {"", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exact.indexOfName(c.name), c.exactIndex);
        EXPECT_EQ(anyCase.indexOfName(c.name), c.anyCaseIndex);
        // For an index of -1, get returns null, so this also checks that a failed search gives
        // null.
        EXPECT_EQ(anyCase.findByName(c.name), anyCase.get(c.anyCaseIndex));
    }
}

TEST_F(DefinitionListTest, OwnsItsRecordsAndReloadReplacesThem)
{
    {
        DefinitionList<Tool> tools;
        tools.load(gDatabase, DbTypeItem, readTool);
        const Tool* first = tools.get(0);
        tools.add(std::make_unique<Tool>());
        EXPECT_EQ(tools.get(0), first); // adding never moves a record
        EXPECT_EQ(liveRecords, 4);
        // The Tool added by hand has no entry.
        EXPECT_EQ(tools.getEntry(3), nullptr);

        // Reloading drops the added record too: 3 remain, not 4 or 7.
        tools.load(gDatabase, DbTypeItem, readTool);
        EXPECT_EQ(liveRecords, 3);
        tools.load(nullptr, DbTypeItem, readTool);
        EXPECT_TRUE(tools.empty());
        EXPECT_EQ(liveRecords, 0);
        // Refilled so that the destructor has records to free.
        tools.load(gDatabase, DbTypeItem, readTool);
    }
    EXPECT_EQ(liveRecords, 0);
}

TEST_F(DefinitionListTest, EntriesOfTypeFollowsTheDatabaseOrder)
{
    Array<DatabaseEntry*> items = entriesOfType(gDatabase, DbTypeItem);
    // No reader filters here, so Broken counts and Saw is at 2, not 1.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2]->getName(), "Saw");
    EXPECT_TRUE(entriesOfType(gDatabase, DbTypeQuest).empty());
    EXPECT_TRUE(entriesOfType(nullptr, DbTypeItem).empty());
}

} // namespace
