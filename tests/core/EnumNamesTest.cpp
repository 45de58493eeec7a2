/*
 * Checks a table that turns enum values into names and names back into values, ignoring case. The
 * fixture fills three names and picks a default, 99, that has no slot in the table, so a failed
 * lookup cannot be mistaken for a hit. Its log capture shows whether a lookup complained. Some
 * tests call setup a second time on the filled table, which keeps the names that still fit.
 */
#include "core/EnumNames.h"

#include <gtest/gtest.h>

#include "core/DebugSystem.h"

#include "../support/LogCapture.h"

namespace {

enum class Heading { None, North, South, East };

class EnumNamesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The default lies outside the table, as some game tables have it.
        table.setup("Direction", 3, static_cast<Heading>(99));
        table.set(Heading::None, "None");
        table.set(Heading::North, "North");
        table.set(Heading::South, "South");
    }
    EnumNames<Heading> table;
    LogCapture log;
};

TEST_F(EnumNamesTest, NameLookups)
{
    // The last three rows show that an empty name misses quietly when either flag is set, and is
    // reported when both are off.
    struct Case {
        const char* name;
        bool silent;
        bool emptyIsDefault;
        int expected;
        const char* error; // null: nothing printed
    } cases[] = {
        {"none", false, false, 0, nullptr},
        {"SOUTH", false, false, 2, nullptr},
        {"west", false, false, 99, "Unknown Direction name west\n"},
        {"west", true, false, 99, nullptr},
        {"", false, true, 99, nullptr},
        {"", false, false, 99, "Unknown Direction name \n"},
        {"", true, false, 99, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.name << "\" silent " << c.silent << " emptyIsDefault " << c.emptyIsDefault);
        log.clear();
        EXPECT_EQ(static_cast<int>(table.nameToNum(c.name, c.silent, c.emptyIsDefault)), c.expected);
        if (c.error) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log.lines()[0].first, LogErrorLevel);
            EXPECT_EQ(log.lines()[0].second, c.error);
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_F(EnumNamesTest, EmptyNameMatchesAnEntryNeverSet)
{
    // Growing from 3 to 4 keeps the old names and leaves value 3 nameless, so an empty name
    // matches East before the default 99 is considered.
    table.setup("Direction", 4, static_cast<Heading>(99));
    EXPECT_EQ(table.nameToNum("", false, false), Heading::East);
    EXPECT_TRUE(log.empty());
}

TEST_F(EnumNamesTest, DuplicateNamesResolveToTheLowestValue)
{
    table.set(Heading::South, "north");
    EXPECT_EQ(table.nameToNum("North"), Heading::North);
}

TEST_F(EnumNamesTest, ValuesToNames)
{
    EXPECT_EQ(table.numToName(Heading::North), "North");
    EXPECT_EQ(table.numToName(Heading::North, true), "$$North$$");
    EXPECT_EQ(table.numToName(static_cast<Heading>(-1)), "");
    // 3 equals the count, so it is the first value past the end; the $$ marks are not put around
    // an empty answer.
    EXPECT_EQ(table.numToName(static_cast<Heading>(3)), "");
    EXPECT_EQ(table.numToName(static_cast<Heading>(3), true), "");
    EXPECT_TRUE(log.empty());
}

TEST_F(EnumNamesTest, SetOutsideTheTableChangesNothing)
{
    table.set(static_cast<Heading>(3), "East");
    table.set(static_cast<Heading>(-1), "Nowhere");
    EXPECT_EQ(table.getCount(), 3);
    EXPECT_EQ(table.numToName(static_cast<Heading>(3)), "");
    EXPECT_EQ(table.nameToNum("East", true), static_cast<Heading>(99));
    EXPECT_EQ(table.nameToNum("Nowhere", true), static_cast<Heading>(99));
    EXPECT_TRUE(log.empty());
}

TEST_F(EnumNamesTest, SmallerSetupDropsNamesBeyondTheCount)
{
    // The count drops from 3 to 2, so South (2) falls out and a lookup of it gives the new
    // default, None.
    table.setup("Direction", 2, Heading::None);
    EXPECT_EQ(table.getCount(), 2);
    EXPECT_EQ(table.numToName(Heading::South), "");
    EXPECT_EQ(table.nameToNum("South", true), Heading::None);
    EXPECT_EQ(table.numToName(Heading::North), "North");
}

} // namespace
