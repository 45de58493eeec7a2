/*
 * Tests how a table of field rows fills a struct from a database entry, and how bounded numbers
 * are treated. Each row ties a key to a Gadget member, with a default or range where needed;
 * readEntryFields runs the table against one entry, following its Base for missing keys. The
 * fixture creates a database per test and captures the log, since a clamped or refused value must
 * leave exactly one warning. The last tests call the single-value readers and the double-to-int
 * conversion directly.
 */
#include "assets/EntryFields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "assets/Database.h"

#include "../support/LogCapture.h"

namespace {

// The numbers, flag, text and vector start at values that differ from their row defaults, so a
// field the reader skipped would show up in a comparison. A new member should follow the same
// rule.
struct Gadget {
    int charges = -1;
    int slots = -1;  // bounded, clamped
    int copies = -1; // bounded, refused
    float weight = -1.0f;
    float reach = -1.0f; // bounded
    bool sealed = true;
    uint8_t tint = 9;
    String label = "unset";
    Vector2 offset{7.0f, 7.0f};
    DatabaseEntry* maker = nullptr;
    DatabaseEntry* ammo = nullptr; // must be an Item
    Array<String> tags;
    Array<int> levels;
    int customCalls = 0;
};

// The number rows carry their defaults here; flag, byte, text and vector rows fall back to false,
// 0, empty text and zeros. Slots and Copies differ in policy: Clamp moves a bad value to the
// nearest end, Refuse drops it for the default.
const EntryField<Gadget> gadgetFields[] = {
    field::integer("Charges", &Gadget::charges, 3),
    field::integer("Slots", &Gadget::slots, 4, IntRange{0, 100, OutOfRange::Clamp}),
    field::integer("Copies", &Gadget::copies, 7, IntRange{1, 50, OutOfRange::Refuse}),
    field::real("Weight", &Gadget::weight, 2.5f),
    field::real("Reach", &Gadget::reach, 1.0f, FloatRange{0.0f, 1000.0f}),
    field::flag("Sealed", &Gadget::sealed),
    field::byte("Tint", &Gadget::tint),
    field::text("Label", &Gadget::label),
    field::vector("Offset", &Gadget::offset),
    field::entry("Maker", &Gadget::maker),
    field::entry("Ammo", &Gadget::ammo, DbTypeItem, true),
    field::list("Tag", &Gadget::tags),
    field::list("Level", &Gadget::levels),
    field::custom<Gadget>("Anything", [](Gadget& gadget, const DatabaseEntry*, const char*) { ++gadget.customCalls; }),
};

class EntryFieldsTest : public ::testing::Test {
  protected:
    void SetUp() override { createDatabase(); }
    void TearDown() override { destroyDatabase(); }

    void parse(const std::string& text)
    {
        gDatabase->loadSubDatabase("gadgets.gdb", DbTypeNone, 3, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    }

    // One entry "Probe" holding the given key lines.
    Gadget read(const std::string& keys)
    {
        // Empty keys give an entry with an empty body, which is how the missing-key case is made.
        parse("Probe\n{\n" + keys + "\n}\n");
        Gadget gadget;
        readEntryFields(gDatabase->findEntry("Probe"), gadget, gadgetFields);
        // The links in the returned Gadget point at entries of gDatabase, so use them before the
        // database is destroyed.
        return gadget;
    }

    LogCapture log;
};

TEST_F(EntryFieldsTest, EachKindReadsThroughItsGetterWithBaseInheritance)
{
    // Maker accepts Forge, an Info entry, because its row names no type; Ammo needs an Item, hence
    // Bolt. Charges, Label and one Tag are set on GadgetBase alone, to be found through Base.
    parse("Forge\n{\n    Type Info\n}\n"
          "Bolt\n{\n    Type Item\n}\n"
          "GadgetBase\n{\n    Charges 12\n    Label \"Base label\"\n    Tag a\n}\n"
          "Probe\n{\n    Base GadgetBase\n    Weight 0.75\n    Sealed 2\n    Tint 513\n"
          "    Offset \"1.5 -2\"\n    Maker Forge\n    Ammo Bolt\n    Tag b\n    Level 3\n    Level 5\n}\n");
    Gadget gadget;
    readEntryFields(gDatabase->findEntry("Probe"), gadget, gadgetFields);

    EXPECT_EQ(gadget.charges, 12); // from the Base
    EXPECT_EQ(gadget.slots, 4);    // absent: the row's default
    EXPECT_FLOAT_EQ(gadget.weight, 0.75f);
    EXPECT_TRUE(gadget.sealed);
    EXPECT_EQ(gadget.tint, 1); // low 8 bits of 513
    EXPECT_EQ(gadget.label, "Base label");
    EXPECT_FLOAT_EQ(gadget.offset.x, 1.5f);
    EXPECT_FLOAT_EQ(gadget.offset.y, -2.0f);
    EXPECT_EQ(gadget.maker, gDatabase->findEntry("Forge"));
    EXPECT_EQ(gadget.ammo, gDatabase->findEntry("Bolt"));
    // The entry's own values come before those of its Base, and repeated keys keep their order in
    // the text.
    EXPECT_EQ(gadget.tags, (Array<String>{"b", "a"}));
    EXPECT_EQ(gadget.levels, (Array<int>{3, 5}));
    // Probe has no key "Anything": a custom row is called whether or not the key is present.
    EXPECT_EQ(gadget.customCalls, 1);
    EXPECT_TRUE(log.empty());
}

TEST_F(EntryFieldsTest, NullEntryResetsEveryFieldToItsDefault)
{
    Gadget gadget;
    // Old list contents must be replaced, not added to.
    gadget.tags = {"stale"};
    gadget.levels = {1};
    readEntryFields(nullptr, gadget, gadgetFields);
    EXPECT_EQ(gadget.charges, 3);
    EXPECT_EQ(gadget.slots, 4);
    EXPECT_EQ(gadget.copies, 7);
    EXPECT_FLOAT_EQ(gadget.weight, 2.5f);
    EXPECT_FALSE(gadget.sealed);
    EXPECT_EQ(gadget.tint, 0);
    EXPECT_EQ(gadget.label, "");
    EXPECT_FLOAT_EQ(gadget.offset.x, 0.0f);
    EXPECT_EQ(gadget.maker, nullptr);
    EXPECT_TRUE(gadget.tags.empty());
    EXPECT_TRUE(gadget.levels.empty());
    EXPECT_EQ(gadget.customCalls, 1); // a custom row resets itself
}

TEST_F(EntryFieldsTest, EntryLinkOfTheWrongTypeOrUnknownNameIsNull)
{
    // Probe exists but has no Type, so it fails the Item condition; Nobody matches no entry at
    // all.
    Gadget gadget = read("    Ammo Probe\n    Maker Nobody");
    EXPECT_EQ(gadget.ammo, nullptr);
    EXPECT_EQ(gadget.maker, nullptr);
}

// Each row states all three results, so a bad value for one key is also shown to leave the others
// alone.
struct BoundedCase {
    const char* keys;
    int slots;
    int copies;
    float reach;
    const char* warned; // the key a warning names; "" for none
};

TEST_F(EntryFieldsTest, BoundedValuesAreClampedOrRefusedWithOneWarning)
{
    // Slots -3 becomes 0 and 2147483647 becomes 100, but Copies 0 becomes its default 7 rather
    // than the nearest end 1. Reach is refused likewise: -0.5 gives 1.0, not 0. A number too big
    // for an int still counts as too high, so it clamps to 100.
    const BoundedCase cases[] = {
        {"    Slots 12\n    Copies 9\n    Reach 2.5", 12, 9, 2.5f, ""},
        {"", 4, 7, 1.0f, ""},                                     // missing keys: defaults
        {"    Slots \"\"", 4, 7, 1.0f, ""},                          // empty value: default
        {"    Slots 100\n    Copies 1\n    Reach 1000", 100, 1, 1000.0f, ""}, // the ends are inside
        {"    Slots 2147483647", 100, 7, 1.0f, "Slots"},
        {"    Slots 99999999999999", 100, 7, 1.0f, "Slots"},
        {"    Slots -3", 0, 7, 1.0f, "Slots"},
        {"    Copies 0", 4, 7, 1.0f, "Copies"},
        {"    Copies -2147483648", 4, 7, 1.0f, "Copies"},
        {"    Reach nan", 4, 7, 1.0f, "Reach"},
        {"    Reach -nan", 4, 7, 1.0f, "Reach"},
        {"    Reach inf", 4, 7, 1.0f, "Reach"},
        {"    Reach -infinity", 4, 7, 1.0f, "Reach"},
        {"    Reach 1e39", 4, 7, 1.0f, "Reach"}, // past float: infinity
        {"    Reach 3e9", 4, 7, 1.0f, "Reach"},
        {"    Reach -0.5", 4, 7, 1.0f, "Reach"},
    };
    for (const BoundedCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // The rows share one fixture and all define Probe, so the database is rebuilt for each.
        // The log is cleared last, to drop anything the rebuild wrote.
        TearDown();
        SetUp();
        log.clear();
        Gadget gadget = read(c.keys);
        EXPECT_EQ(gadget.slots, c.slots);
        EXPECT_EQ(gadget.copies, c.copies);
        EXPECT_FLOAT_EQ(gadget.reach, c.reach);
        const auto warnings = log.texts(LogWarningLevel);
        // A row without a warned key must log nothing at any level, not merely no warning.
        if (c.warned[0] == '\0') {
            EXPECT_TRUE(log.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("Probe"), String::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.warned), String::npos) << warnings[0];
    }
}

TEST_F(EntryFieldsTest, SingleBoundedReadsTellWhetherTheDataWasChanged)
{
    parse("Probe\n{\n    Width 5000\n    Depth nan\n    Height 40\n}\n");
    const DatabaseEntry* probe = gDatabase->findEntry("Probe");
    bool adjusted = false;
    EXPECT_EQ(readBoundedInt(probe, "Width", 1, IntRange{1, 4096, OutOfRange::Refuse}, &adjusted), 1);
    EXPECT_TRUE(adjusted);
    // adjusted is still true from the read before, so this shows that a good value sets it back to
    // false.
    EXPECT_EQ(readBoundedInt(probe, "Height", 1, IntRange{1, 4096, OutOfRange::Refuse}, &adjusted), 40);
    EXPECT_FALSE(adjusted);
    // Even a range with no bounds given refuses nan.
    EXPECT_FLOAT_EQ(readBoundedFloat(probe, "Depth", 2.0f, FloatRange{}, &adjusted), 2.0f);
    EXPECT_TRUE(adjusted);
    EXPECT_EQ(log.count(LogWarningLevel), 2);
}

TEST(FloatToIntCheckedTest, RefusesWhatAnIntCannotHold)
{
    struct Case {
        double value;
        bool ok;
        int result;
    };
    // Fractions are cut toward zero. The limits are tested on both sides, as converting a double
    // outside int's range is undefined in C++. Doubles hold these limits exactly, whereas a float
    // would round 2147483647 up to 2147483648.
    const Case cases[] = {
        {1.9, true, 1},
        {-1.9, true, -1},
        {2147483647.0, true, INT_MAX},
        {-2147483648.0, true, INT_MIN},
        {2147483648.0, false, 0},
        {-2147483649.0, false, 0},
        {1e300, false, 0},
        {std::nan(""), false, 0},
        {HUGE_VAL, false, 0},
        {-HUGE_VAL, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        int out = 0;
        EXPECT_EQ(floatToIntChecked(c.value, out), c.ok);
        EXPECT_EQ(out, c.result);
    }
}

} // namespace
