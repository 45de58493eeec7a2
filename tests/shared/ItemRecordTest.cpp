// The item record: round trips in both forms, the rebuild decision, the
// older save layouts and the refusal of damaged or hostile records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ItemTestPack.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"

namespace {

// Adds two entries to the shared item text: a chest with a durability of its own, and a modifier
// whose only effect is 7 power load, so that a load of 7 can be traced to it.
const std::string recordTestText = itemTestText + R"(
TestDurable
{
    Type                 Item
    ItemType             Chest
    DurabilityBase       40
    ModifiersAllowed     1
}
TestModLoad
{
    Type                     MagicModifier
    StatChangePowerLoadBase  7
}
)";

// Runs the record tests on a pack of their own with the extended text. veryRare makes the item
// most tests write, and recordOf turns an item into a stream that is ready to be read.
class ItemRecordTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("itemrecords", "ItemRecordTest.gdb", "Item", recordTestText);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, pack));
    }

    // TestSeeded carries two modifiers of its own; four more make it
    // VeryRare.
    ItemBase veryRare()
    {
        ItemBase item = loadedItem("TestSeeded", 777);
        // The four qualities differ, so a record that swapped or lost one would not match when the
        // list is compared. They are forced in, which keeps the list rules out of the setup.
        EXPECT_TRUE(item.addModifier(itemEntry("TestModArmor"), 0.25f, true));
        EXPECT_TRUE(item.addModifier(itemEntry("TestModSuffix"), 0.5f, true));
        EXPECT_TRUE(item.addModifier(itemEntry("TestModThird"), 0.75f, true));
        EXPECT_TRUE(item.addModifier(itemEntry("TestModMinLevel"), 1.0f, true));
        item.applyModifiers();
        EXPECT_TRUE(item.validate());
        EXPECT_EQ(item.rarity, ItemRarityVeryRare);
        return item;
    }

    static PackedData recordOf(const ItemBase& item, bool byName, bool bitMode = false)
    {
        PackedData data;
        // The mode has to be set before anything is written, because it decides how the fields are
        // laid down. A reader must use the same mode.
        data.bitMode = bitMode;
        item.writeRecord(data, byName);
        // Reading goes on from the current position, which stands at the end after writing.
        data.resetPosition();
        return data;
    }

    TestEngine engine;
};

TEST_F(ItemRecordTest, AVeryRareItemSendsItsRandomModifiersAndRebuildsAll)
{
    const ItemBase made = veryRare();
    ASSERT_EQ(made.getNumModifiers(), 6);
    for (bool byName : {true, false}) {
        SCOPED_TRACE(byName ? "by name" : "by id");
        PackedData data = recordOf(made, byName);
        // Definition, seed and identified flag, then the modifier count.
        if (byName)
            EXPECT_EQ(data.readString(), String("TestSeeded"));
        else
            EXPECT_EQ(data.readInt(32), made.getDatabaseId());
        EXPECT_EQ(data.readUnsigned(32), 777u);
        // The identified flag is not tested here, but it has to be read to bring the position to
        // the modifier count.
        data.readBool();
        // Only the four added modifiers are sent. The definition's own two are made again from the
        // definition and the seed 777, which is how the item read back reaches six.
        EXPECT_EQ(data.readObjectStart(), 4);

        data.resetPosition();
        ItemBase read;
        ASSERT_TRUE(read.readRecord(data, byName, GameRules::saveVersion, false));
        ASSERT_EQ(read.getNumModifiers(), 6);
        // The order is compared too: the definition's own modifiers come first, then the recorded
        // ones, and applying the list depends on that order.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(read.getModifier(i).entry, made.getModifier(i).entry) << i;
            EXPECT_EQ(read.getModifier(i).quality, made.getModifier(i).quality) << i;
        }
        EXPECT_EQ(read.rarity, made.rarity);
        EXPECT_EQ(read.getArmor(), made.getArmor());
        EXPECT_EQ(read.powerLoad, made.powerLoad);
        EXPECT_EQ(read.durability, made.durability);
        EXPECT_EQ(read.stackCount, made.stackCount);
        EXPECT_FALSE(data.hasFailed());
    }
}

TEST_F(ItemRecordTest, AnEqualRecordRebuildsNothingUnlessForced)
{
    ItemBase made = loadedItem("TestWeapon", 31);
    ASSERT_TRUE(made.validate());
    made.stackCount = 1;
    made.durability = 3;

    // The copy starts out empty, so this first copyFrom has to build the whole item.
    ItemBase copy;
    ASSERT_TRUE(copy.copyFrom(made));
    EXPECT_EQ(copy.getDatabaseId(), made.getDatabaseId());
    EXPECT_EQ(copy.durability, 3);
    // A value only the rebuild sets shows whether it ran.
    copy.levelRequirement = 99;
    // Durability belongs to the instance and not to the build, so it may differ without the record
    // counting as another item.
    made.durability = 2;
    ASSERT_TRUE(copy.copyFrom(made));
    EXPECT_EQ(copy.levelRequirement, 99);
    EXPECT_EQ(copy.durability, 2) << "instance values are taken over";

    PackedData data = recordOf(made, false);
    // The last argument forces the rebuild. Definition and seed are equal, but the marker of 99
    // has to be replaced by the real requirement.
    ASSERT_TRUE(copy.readRecord(data, false, 0, true));
    EXPECT_EQ(copy.levelRequirement, made.levelRequirement);

    // A different seed is a different item.
    made.randomSeed = 32;
    // The forced read wiped the marker, so it is set again before the next check.
    copy.levelRequirement = 99;
    ASSERT_TRUE(copy.copyFrom(made));
    EXPECT_NE(copy.levelRequirement, 99);
    EXPECT_EQ(copy.randomSeed, 32u);
}

// A by-name record as an older save wrote it: no power load before 115, no
// crew happiness before 106.
PackedData oldRecord(const char* definition, int version, int maxDurability, int egoLevel,
                     const char* modifier = nullptr)
{
    // The stream holds no field names, so the order of these writes is the layout itself. Moving
    // or dropping one shifts the fields after it.
    PackedData data;
    data.writeString(definition);
    data.writeUnsigned(5, 32);
    data.writeBool(false);
    // The count and the object end are written even with no modifier, because the reader expects
    // both.
    data.writeObjectStart(modifier ? 1 : 0);
    if (modifier) {
        data.writeString(modifier);
        data.writeFloat(0.5f);
    }
    data.writeObjectEnd();
    data.writeInt(0, 32); // armor
    data.writeInt(0, 32); // defense
    if (version > 114)
        data.writeInt(0, 32); // power load
    data.writeInt(0, 32);     // physical damage
    data.writeInt(0, 32);
    data.writeInt(1, 32); // stack
    data.writeString("");
    data.writeInt(0, 32); // durability
    data.writeInt(maxDurability, 32);
    data.writeBool(false);
    if (version > 105)
        data.writeFloat(0.25f);
    data.writeInt(egoLevel, 32);
    data.resetPosition();
    return data;
}

TEST_F(ItemRecordTest, OlderSavesTakeTheMissingRowsFromTheItem)
{
    // The versions sit on both sides of the two changes. 115 still has a recorded load and 114
    // does not; 106 still has a recorded happiness and 105 does not.
    struct Case {
        int version;
        bool loadFromStat;
        bool happinessFromStart;
    } cases[] = {
        {150, false, false}, {115, false, false}, {114, true, false}, {106, true, false}, {105, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PackedData data = oldRecord("TestSeeded", c.version, 0, 0, "TestModLoad");
        ItemBase read;
        ASSERT_TRUE(read.readRecord(data, true, c.version, true));
        EXPECT_EQ(read.getStatChange(StatPowerLoad), 7);
        // The record holds a load of 0 where it holds one at all. A recorded 0 is kept, although
        // the modifier gives 7; only a missing row is filled from the item's stat.
        EXPECT_EQ(read.powerLoad, c.loadFromStat ? 7 : 0);
        EXPECT_FLOAT_EQ(read.crewHappiness, c.happinessFromStart ? gGameRules->crewHappinessStart : 0.25f);
    }
}

TEST_F(ItemRecordTest, DurabilityAndEgoLevelOfOldRecords)
{
    // No durability recorded, but the definition now gives some: full.
    PackedData data = oldRecord("TestDurable", 150, 0, 0);
    ItemBase read;
    ASSERT_TRUE(read.readRecord(data, true, 150, true));
    EXPECT_GT(read.getMaxDurability(), 0);
    EXPECT_EQ(read.durability, read.getMaxDurability());

    // A recorded 0 keeps the ego level the item has; another value wins.
    read.egoLevel = 6;
    PackedData again = oldRecord("TestDurable", 150, 0, 0);
    ASSERT_TRUE(read.readRecord(again, true, 150, false));
    EXPECT_EQ(read.egoLevel, 6);
    PackedData raised = oldRecord("TestDurable", 150, 0, 9);
    ASSERT_TRUE(read.readRecord(raised, true, 150, false));
    EXPECT_EQ(read.egoLevel, 9);
}

TEST_F(ItemRecordTest, ANameTheDataNoLongerHoldsDropsOnlyThatModifier)
{
    // In a by-name record an unknown modifier is skipped and the rest is accepted. The by-id form
    // is stricter: there an unknown modifier id refuses the whole record.
    PackedData data = oldRecord("TestSeeded", 150, 0, 0, "TestModRemovedLongAgo");
    ItemBase read;
    ASSERT_TRUE(read.readRecord(data, true, 150, true));
    EXPECT_EQ(read.getNumModifiers(), 2) << "the definition's own only";
}

// Hostile records: each edit of a good by-id record must be refused whole,
// leaving the item as it was.
TEST_F(ItemRecordTest, DamagedRecordsAreRefusedWhole)
{
    const ItemBase made = veryRare();
    const int armorId = itemEntry("TestModArmor")->getId();
    // These two ids exist in the database but belong to the wrong kind of entry. A reader that
    // only checked whether an id can be found would accept them.
    const int notAModifier = itemEntry("TestBare")->getId();
    const int notAnItem = itemEntry("TestModArmor")->getId();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Writes the by-id record field by field, letting the case change one.
    struct Fields {
        int definition;
        int count;
        int modifier;
        float quality;
        int stack;
        int durability;
        float happiness;
        int ego;
    };
    auto write = [&](const Fields& f) {
        PackedData data;
        data.writeInt(f.definition, 32);
        data.writeUnsigned(made.randomSeed, 32);
        data.writeBool(true);
        data.writeObjectStart(f.count);
        // At most three modifiers are written whatever the count claims. The false counts have to
        // be refused for themselves, before a reader loops or allocates by them, and the test need
        // not write a billion entries.
        for (int i = 0; i < std::min(f.count, 3); ++i) {
            data.writeInt(f.modifier, 32);
            data.writeFloat(f.quality);
        }
        data.writeObjectEnd();
        // Five numbers stand here: armor, defense, power load and the two physical damages.
        for (int i = 0; i < 5; ++i)
            data.writeInt(0, 32);
        data.writeInt(f.stack, 32);
        data.writeInt(-1, 32);
        data.writeInt(f.durability, 32);
        data.writeInt(10, 32);
        data.writeBool(false);
        data.writeFloat(f.happiness);
        data.writeInt(f.ego, 32);
        // The by-id layout ends with one more flag than the by-name records written by oldRecord.
        data.writeBool(false);
        data.resetPosition();
        return data;
    };
    // The same modifier stands in the list three times and the record is still accepted, so the
    // same-type rule of addModifier does not bind a list that is read back.
    const Fields good{made.getDatabaseId(), 3, armorId, 0.5f, 1, 5, 0.0f, 0};
    struct Case {
        const char* name;
        // The lambdas have different types, and some of them capture ids, so std::function is what
        // lets them share one array.
        std::function<void(Fields&)> edit;
    } cases[] = {
        {"unknown definition id", [](Fields& f) { f.definition = 0x7fff0000; }},
        {"no definition", [](Fields& f) { f.definition = -1; }},
        {"a modifier as definition", [&](Fields& f) { f.definition = notAnItem; }},
        {"unknown modifier id", [](Fields& f) { f.modifier = 0x7fff0001; }},
        {"an item as modifier", [&](Fields& f) { f.modifier = notAModifier; }},
        {"more modifiers than any rarity", [](Fields& f) { f.count = 5; }},
        {"a billion modifiers", [](Fields& f) { f.count = 1000000000; }},
        {"negative modifier count", [](Fields& f) { f.count = -1; }},
        {"NaN quality", [&](Fields& f) { f.quality = nan; }},
        {"stack 0", [](Fields& f) { f.stack = 0; }},
        {"negative durability", [](Fields& f) { f.durability = -3; }},
        {"infinite crew happiness", [](Fields& f) { f.happiness = INFINITY; }},
        {"negative ego level", [](Fields& f) { f.ego = -1; }},
    };
    {
        // Without this check the refusals below would prove little, since a mistake in the writer
        // would make the cases fail to read as well. Version 0 is passed, yet the load and
        // happiness rows are read: the by-id form always has the full layout here.
        PackedData data = write(good);
        ItemBase read;
        ASSERT_TRUE(read.readRecord(data, false, 0, false)) << "the baseline record is good";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy, so one damaged field never carries over into the next
        // case.
        Fields f = good;
        c.edit(f);
        PackedData data = write(f);
        // The target is a complete item with another definition and seed. A reader that changed it
        // before finding the damage would leave a trace in one of the two.
        ItemBase read = loadedItem("TestWeapon", 3);
        const int before = read.getDatabaseId();
        EXPECT_FALSE(read.readRecord(data, false, 0, false));
        // The stream has to be marked as failed too, so that whoever reads on from it notices.
        EXPECT_TRUE(data.hasFailed());
        EXPECT_EQ(read.getDatabaseId(), before);
        EXPECT_EQ(read.randomSeed, 3u);
    }
}

TEST_F(ItemRecordTest, ARecordCutAnywhereIsRefused)
{
    const ItemBase made = veryRare();
    for (bool byName : {true, false})
        for (bool bitMode : {false, true}) {
            SCOPED_TRACE(testing::Message() << "byName " << byName << " bitMode " << bitMode);
            const PackedData whole = recordOf(made, byName, bitMode);
            // The cuts run from an empty stream to one byte short of the whole. Even the last byte
            // has to matter, in bit mode as well, or that cut would be accepted.
            for (int cut = 0; cut < whole.getSize(); ++cut) {
                PackedData data;
                data.bitMode = bitMode;
                // Only the bytes are copied, so the mode is set by hand on the new stream.
                data.assign(whole.begin(), whole.begin() + cut);
                data.resetPosition();
                // A fresh item has no entry, so a null entry after the refusal shows that nothing
                // was taken over from the part that could be read.
                ItemBase read;
                EXPECT_FALSE(read.readRecord(data, byName, GameRules::saveVersion, false)) << cut;
                EXPECT_EQ(read.getDatabaseEntry(), nullptr) << cut;
            }
        }
}

// Flipped bytes in good records of both forms: whatever a reader accepts is
// an item the game can hold; the rest is refused with the stream failed.
TEST_F(ItemRecordTest, FlippedBytesGiveAnItemOrARefusal)
{
    const ItemBase made = veryRare();
    // The fixed seed makes the same flips come up in each run, so a failure can be repeated. All
    // four forms draw from this one generator, so a change to one loop changes the flips in the
    // later ones.
    RandomGenerator random(7);
    for (bool byName : {true, false})
        for (bool bitMode : {false, true}) {
            const PackedData whole = recordOf(made, byName, bitMode);
            for (int round = 0; round < 2000; ++round) {
                PackedData data = whole;
                // Gives one to three flips: a remainder of 0 gives 1 and a remainder of 2 gives 3.
                // The mask lies between 1 and 255 and is never 0, so a flip always changes its
                // byte, though a second flip may hit the same byte and undo it.
                for (int flips = 1 + static_cast<int>(random.next(1) % 3); flips > 0; --flips)
                    data[random.next(1) % data.size()] ^= static_cast<char>(1 + random.next(1) % 255);
                data.resetPosition();
                ItemBase read;
                // A flipped byte can still give a readable record, for instance with another
                // quality or seed, so acceptance is no failure. What counts is that the result
                // keeps the limits below.
                if (read.readRecord(data, byName, GameRules::saveVersion, false)) {
                    ASSERT_NE(read.getDatabaseEntry(), nullptr);
                    ASSERT_GE(read.stackCount, 1);
                    ASSERT_GE(read.durability, 0);
                    // The 2 leaves room for the modifiers the definition brings itself, which do
                    // not count against the record's limit.
                    ASSERT_LE(read.getNumModifiers(), 2 + ItemBase::maxRecordModifiers());
                } else {
                    ASSERT_TRUE(data.hasFailed());
                }
            }
        }
}

} // namespace
