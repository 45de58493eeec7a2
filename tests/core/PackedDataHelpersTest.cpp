/*
 * Checks the helpers that carry vectors, positions, colours, strings and database entries through
 * a PackedData stream, in bit mode and in byte mode. A fake entry access, installed before each
 * fixture test and destroyed after it, resolves two entries and counts lookups. Tests write
 * fields, rewind the stream and read in the same order, either with the matching helper or with
 * plain reads that show the encoding. Bad or cut-off records must mark the stream failed, and a
 * delta write shows which fields carry the reliable flag.
 */
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/PackedDataObject.h"
#include "core/SimpleData.h"

namespace {

// Two database entries, stood in for by tokens: "Sword" (id 0x00030002) and
// "Shield" (id 0x00030005).
class FakeEntryAccess : public DatabaseEntryAccess {
  public:
    // Only the addresses of these ints matter: they serve as two distinct entry pointers, are
    // compared, and are never read as entries.
    int tokens[2] = {0, 0};
    DatabaseEntry* sword() { return reinterpret_cast<DatabaseEntry*>(&tokens[0]); }
    DatabaseEntry* shield() { return reinterpret_cast<DatabaseEntry*>(&tokens[1]); }
    // Counts getEntry and findEntry, the two calls that resolve a reference; turning an entry into
    // its id or name is not counted.
    int lookups = 0;

    // An id other than the two known ones, such as 0x00030003, resolves to nullptr.
    DatabaseEntry* getEntry(int id) override
    {
        ++lookups;
        return id == 0x00030002 ? sword() : id == 0x00030005 ? shield() : nullptr;
    }
    DatabaseEntry* findEntry(const String& name) override
    {
        ++lookups;
        return name == "Sword" ? sword() : name == "Shield" ? shield() : nullptr;
    }
    // Returns -1 for an unknown entry, nullptr included.
    int getEntryId(DatabaseEntry* entry) override
    {
        return entry == sword() ? 0x00030002 : entry == shield() ? 0x00030005 : -1;
    }
    int getEntryType(DatabaseEntry*) override { return 1; }
    String getEntryName(DatabaseEntry* entry) override
    {
        return entry == sword() ? "Sword" : entry == shield() ? "Shield" : "";
    }
    int getInt(DatabaseEntry*, const String&, int value) override { return value; }
    bool getBool(DatabaseEntry*, const String&) override { return false; }
    float getFloat(DatabaseEntry*, const String&, float value) override { return value; }
};

class PackedDataHelpersTest : public testing::TestWithParam<bool> {
  protected:
    // GoogleTest builds a new fixture for each test, so each gets its own object with a fresh
    // count. The fixture itself never deletes it; it goes through setDatabaseEntryAccess and
    // destroyDatabaseEntryAccess.
    FakeEntryAccess* access = new FakeEntryAccess;
    void SetUp() override { setDatabaseEntryAccess(access); }
    void TearDown() override { destroyDatabaseEntryAccess(); }

    // The mode is set before the first write because the encoding depends on it. It comes from the
    // test parameter: true for bit mode.
    PackedData stream() const
    {
        PackedData data;
        data.bitMode = GetParam();
        return data;
    }
};

// A stream holding a position whose level index is level.
PackedData positionRecord(bool bitMode, int level)
{
    // Written with plain calls in the order that readPosition expects (level, x, y), so the test
    // chooses the raw level index, and rewound ready for reading.
    PackedData data;
    data.bitMode = bitMode;
    data.writeInt(level, 32);
    data.writeFloat(1.5f);
    data.writeFloat(2.5f);
    data.resetPosition();
    return data;
}

} // namespace

TEST_P(PackedDataHelpersTest, EveryHelperRoundTrips)
{
    SimpleData named;
    named.setDatabaseEntry(access->shield());
    SimpleData unnamed;
    String text("hello there");
    Position place(7, Vector2(12.25f, -3.5f));

    PackedData data = stream();
    writeVector2(data, Vector2(-1.25f, 1e6f), true);
    writePosition(data, place, false, true);
    writePosition(data, Position(), true, false);
    writeColor(data, Color(0.25f, 0.5f, 1.0f), true);
    writeDatabaseEntryId(data, access->sword());
    writeDatabaseEntryId(data, nullptr);
    writeString(data, &text);
    writeString(data, nullptr);
    writeName(data, &named);
    writeName(data, &unnamed);
    writeName(data, nullptr);

    data.resetPosition();
    EXPECT_EQ(readVector2(data), Vector2(-1.25f, 1e6f));
    Position read = readPosition(data);
    EXPECT_EQ(read.level, 7);
    EXPECT_EQ(read.x, 12.25f);
    EXPECT_EQ(read.y, -3.5f);
    // The stream holds only a level index and two floats, so this flag is not carried; a position
    // that was read has it set.
    EXPECT_TRUE(read.neighborLevelFlag);
    Position none = readPosition(data);
    EXPECT_EQ(none.level, -1) << "a level index of -1 is a position with no level";
    EXPECT_TRUE(none.neighborLevelFlag);
    EXPECT_EQ(readColor(data), Color(0.25f, 0.5f, 1.0f));
    EXPECT_EQ(readDatabaseEntryId(data), access->sword());
    // A null entry is sent as -1 and comes back as nullptr without failing the stream, unlike an
    // id that cannot be resolved.
    EXPECT_EQ(readDatabaseEntryId(data), nullptr);
    EXPECT_EQ(data.readString(), "hello there");
    // A null string is written as an empty one; the reader cannot tell the two apart.
    EXPECT_EQ(data.readString(), "");
    // A name travels as the entry's text, "Shield", and is looked up again on reading. Data
    // without an entry and null data both give an empty name, which reads as no entry and is no
    // failure.
    EXPECT_EQ(readName(data), access->shield());
    EXPECT_EQ(readName(data), nullptr);
    EXPECT_EQ(readName(data), nullptr);
    EXPECT_FALSE(data.hasFailed());
    EXPECT_LT(data.getRemainingBits(), 8u);
}

// Writes with the helpers but reads with plain calls, so a change to field order, width or the
// value standing for "none" shows up even if both halves of a helper change together.
TEST_P(PackedDataHelpersTest, EncodingIsTheDocumentedSequence)
{
    PackedData data = stream();
    writePosition(data, Position(3, Vector2(4.0f, 5.0f)), true, true);
    writeDatabaseEntryId(data, access->shield());
    writeDatabaseEntryId(data, nullptr);
    writeName(data, nullptr);

    data.resetPosition();
    EXPECT_EQ(data.readInt(32), 3);
    EXPECT_EQ(data.readFloat(), 4.0f);
    EXPECT_EQ(data.readFloat(), 5.0f);
    EXPECT_EQ(data.readInt(32), 0x00030005) << "(file index << 16) + ordinal";
    EXPECT_EQ(data.readInt(32), -1);
    EXPECT_EQ(data.readString(), "");
    EXPECT_FALSE(data.hasFailed());
}

TEST_P(PackedDataHelpersTest, BadReferencesRefuseTheRecord)
{
    LogCapture log;
    // Plain function pointers suffice because the lambdas below capture nothing.
    struct Case {
        const char* name;
        void (*write)(PackedData&);
        bool (*readIsNone)(PackedData&);
    };
    const std::vector<Case> cases = {
        {"level index below -1",
         [](PackedData& d) {
             // One below -1, the value for no level. Both floats follow, so the record is complete
             // and only the level can be the cause of the failure.
             d.writeInt(-2, 32);
             d.writeFloat(1);
             d.writeFloat(2);
         },
         [](PackedData& d) { return readPosition(d).level == -1; }},
        {"unknown entry id", [](PackedData& d) { d.writeInt(0x00030003, 32); },
         [](PackedData& d) { return readDatabaseEntryId(d) == nullptr; }},
        {"unknown entry name", [](PackedData& d) { d.writeString("Spoon"); },
         [](PackedData& d) { return readName(d) == nullptr; }},
        {"position cut short", [](PackedData& d) { d.writeInt(4, 32); },
         [](PackedData& d) {
             // The value of a cut-off position is left open; only the failure mark checked in the
             // loop counts.
             readPosition(d);
             return true;
         }},
        {"entry id cut short", [](PackedData& d) { d.writeBool(true); },
         [](PackedData& d) { return readDatabaseEntryId(d) == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedData data = stream();
        c.write(data);
        data.resetPosition();
        EXPECT_TRUE(c.readIsNone(data));
        EXPECT_TRUE(data.hasFailed());
    }
    // The capture spans the whole loop, so the messages are looked for once the cases have run.
    EXPECT_GE(log.countContaining("Bad level index -2"), 1);
    EXPECT_GE(log.countContaining("Unknown database entry Spoon"), 1);
}

TEST_P(PackedDataHelpersTest, NoLookupAfterTheRecordFailed)
{
    PackedData data = stream();
    // This id is a known one, so only the failure mark can keep it from being resolved.
    data.writeInt(0x00030002, 32);
    data.resetPosition();
    data.markFailed();
    access->lookups = 0;
    EXPECT_EQ(readDatabaseEntryId(data), nullptr);
    EXPECT_EQ(access->lookups, 0);
}

TEST_P(PackedDataHelpersTest, WithoutADatabaseNothingResolves)
{
    LogCapture log;
    // The fixture's access pointer must not be used after this. TearDown makes the same call
    // again, so a repeated call has to be harmless.
    destroyDatabaseEntryAccess();
    PackedData data = stream();
    // The address only has to be non-null: with no access installed the write logs a message and
    // stores -1.
    writeDatabaseEntryId(data, reinterpret_cast<DatabaseEntry*>(&data));
    EXPECT_EQ(log.countContaining("without a database"), 1);
    data.writeInt(0x00030002, 32);
    data.resetPosition();
    EXPECT_EQ(data.readInt(32), -1);
    // The same id resolves in the other tests; here nothing can look it up, so the record is
    // refused.
    EXPECT_EQ(readDatabaseEntryId(data), nullptr);
    EXPECT_TRUE(data.hasFailed());
}

INSTANTIATE_TEST_SUITE_P(Modes, PackedDataHelpersTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Bit" : "Byte";
                         });

TEST(PackedDataHelpersPositionTest, ReadsLevelIndicesInRange)
{
    for (bool bitMode : {false, true}) {
        // -1 is the lowest index accepted, and 70000 lies above 65535, so in bit mode it needs the
        // long form of an int.
        for (int level : {-1, 0, 12, 70000}) {
            SCOPED_TRACE(testing::Message() << (bitMode ? "bit " : "byte ") << level);
            PackedData data = positionRecord(bitMode, level);
            Position p = readPosition(data);
            EXPECT_FALSE(data.hasFailed());
            EXPECT_EQ(p.level, level);
            EXPECT_EQ(p.x, 1.5f);
            EXPECT_EQ(p.y, 2.5f);
        }
    }
}

namespace {

// The kinds and reliable flags of the fields one delta write recorded.
String recordedFields(void (*write)(PackedData&))
{
    // Fields are recorded in deltaObject only in bit mode; in byte mode there would be nothing to
    // list. Each field adds a kind letter and its flag, so a position may give "i1 f0 f0 ".
    PackedData data;
    data.bitMode = true;
    data.beginDeltaWrite(nullptr, false);
    write(data);
    String out;
    if (data.deltaObject != nullptr)
        for (const PackedDataParm& parm : *data.deltaObject)
            out += formatString("%c%d ",
                                parm.kind == PackedDataParm::KindInt      ? 'i'
                                : parm.kind == PackedDataParm::KindFloat  ? 'f'
                                : parm.kind == PackedDataParm::KindString ? 's'
                                                                          : '?',
                                parm.reliable ? 1 : 0);
    // False closes the write without putting the recorded object into the buffer.
    data.endDeltaWrite(false);
    return out;
}

} // namespace

TEST(PackedDataHelpersDeltaTest, ReliableFlagsReachTheStream)
{
    struct Case {
        const char* name;
        void (*write)(PackedData&);
        const char* expected;
    };
    // The level is reliable if either flag is set, while x and y follow the first flag alone:
    // (false, true) gives "i1 f0 f0 " and (true, false) gives "i1 f1 f1 ".
    const std::vector<Case> cases = {
        {"position, level reliable only",
         [](PackedData& d) { writePosition(d, Position(2, Vector2(1, 2)), false, true); }, "i1 f0 f0 "},
        {"position, reliable",
         [](PackedData& d) { writePosition(d, Position(2, Vector2(1, 2)), true, false); }, "i1 f1 f1 "},
        {"position, neither",
         [](PackedData& d) { writePosition(d, Position(2, Vector2(1, 2)), false, false); }, "i0 f0 f0 "},
        {"vector", [](PackedData& d) { writeVector2(d, Vector2(1, 2), false); }, "f0 f0 "},
        {"colour", [](PackedData& d) { writeColor(d, Color(1, 2, 3), true); }, "f1 f1 f1 "},
        {"string is never reliable",
         [](PackedData& d) {
             String s("x");
             writeString(d, &s);
         },
         "s0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordedFields(c.write), c.expected);
    }
}
