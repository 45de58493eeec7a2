// The inventory stream: round trips of the full and the 34-slot form in
// byte, bit and object mode, shared groups, and hostile streams, which are
// refused whole with the inventory untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ItemTestPack.h"
#include "../support/SnapshotLink.h"
#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "core/RandomGenerator.h"
#include "shared/items/InventoryBase.h"

namespace {

// The tests write a filled InventoryBase into a PackedData, read it into another inventory, and
// compare the two through view(), which turns an inventory into one string. fill() builds the
// source and streamOf() writes it and rewinds the stream, so the reader starts at its front. The
// hostile tests shorten, edit or flip bytes in such streams and expect a refused read to mark the
// stream as failed and leave view() of the reader as it was. Items are looked up by name in a pack
// built from this text, so the engine has to be started before the first item is made.
const std::string streamTestText = itemTestText + R"(
TestBag6
{
    Type                 Item
    ItemType             Bag
    Size                 6
}
TestPotion
{
    Type                 Item
    MaxStack             10
}
TestPlain
{
    Type                 Item
}
)";

// An inventory whose shared groups are windows on another inventory's.
class WindowInventory : public InventoryBase {
  public:
    InventoryGroup* getInventory(int group) const override
    {
        // Only a group that exists, is marked shared and has a window set is redirected. A null
        // own group is returned as null. The redirect asks for the window's own group, so it goes
        // one step and never follows a chain of windows.
        InventoryGroup* own = getOwnGroup(group);
        return own && own->isShared() && window ? window->getOwnGroup(group) : own;
    }
    // Not owned: the test keeps the other inventory alive for as long as this one is used. While
    // it is null, shared groups fall back to the inventory's own.
    InventoryBase* window = nullptr;
};

enum class Mode { Byte, Bit, Object };

// Every group's size and every item's place and record values.
std::string view(const InventoryBase& inventory, int slotsPerGroup = -1)
{
    // A negative slotsPerGroup walks each group to its own size. With SnapshotSlots the walk is 34
    // slots for each group, so a 10-slot group is also asked for slots 10 to 33, where getItem has
    // to answer null.
    std::ostringstream out;
    for (int group = 0; group < InventoryBase::GroupCount; ++group) {
        // The size is printed whole even when the slots are limited, so two views differ if only a
        // group's size does.
        out << group << ":" << inventory.getInventorySize(group) << "[";
        const int slots = slotsPerGroup < 0 ? inventory.getInventorySize(group) : slotsPerGroup;
        for (int slot = 0; slot < slots; ++slot)
            if (const ItemBase* item = inventory.getItem(group, slot)) {
                // Empty slots print nothing, so the slot number goes in front of each item. The
                // potion that fill() puts in House slot 9 starts as "9=TestPotion/8/9/": slot,
                // name, seed, stack.
                out << slot << "=" << item->getDatabaseEntry()->getName() << "/" << item->randomSeed << "/"
                    << item->stackCount << "/" << item->getNumModifiers() << "/" << item->rarity << "/"
                    << item->durability << "/" << item->isIdentified() << " ";
                // The place an item records for itself is checked against the place it was found
                // in, so each call of view() also tests that the two agree.
                EXPECT_EQ(item->inventoryGroup, group);
                EXPECT_EQ(item->inventorySlot, slot);
            }
        out << "] ";
    }
    return out.str();
}

class InventoryStreamTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack =
            packWithDatabaseFile("invstream", "InventoryStreamTest.gdb", "Item", streamTestText);
        // A fatal failure in SetUp keeps the test body from running, so no test works on an engine
        // without its pack.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, pack));
    }

    static ItemBase* make(const char* definition, uint32_t seed = 1, int stack = 1)
    {
        // The seed is set before the definition, because loading a definition may draw modifiers
        // from it. The stack is set after validate, so the item leaves with exactly the count
        // asked for. The caller gets a raw pointer, which it hands to an inventory or deletes
        // itself.
        auto* item = new ItemBase;
        item->randomSeed = seed;
        item->setDatabaseEntry(itemEntry(definition));
        EXPECT_TRUE(item->validate());
        item->stackCount = stack;
        return item;
    }

    // TestSeeded with four random modifiers besides its own two.
    static ItemBase* veryRare(uint32_t seed)
    {
        auto* item = new ItemBase;
        item->randomSeed = seed;
        item->setDatabaseEntry(itemEntry("TestSeeded"));
        EXPECT_TRUE(item->addModifier(itemEntry("TestModArmor"), 0.25f, true));
        EXPECT_TRUE(item->addModifier(itemEntry("TestModSuffix"), 0.5f, true));
        EXPECT_TRUE(item->addModifier(itemEntry("TestModThird"), 0.75f, true));
        EXPECT_TRUE(item->addModifier(itemEntry("TestModMinLevel"), 1.0f, true));
        item->applyModifiers();
        EXPECT_TRUE(item->validate());
        // view() prints the rarity, so this pins the value the round trips must bring back: four
        // added modifiers make the item very rare, and TestSeeded's own two do not count towards
        // that.
        EXPECT_EQ(item->rarity, ItemRarityVeryRare);
        return item;
    }

    // A 40-slot Main with a bag in slot 1 (Bag2 six slots), items in slots
    // 7, 33 and 39; a 10-slot House with its last slot filled; Equipment.
    static void fill(InventoryBase& inventory)
    {
        // Sizes come before items, so that each slot exists when it is filled. The seeds 2 to 8
        // are all different, which lets view() tell two items of the same definition apart if they
        // are swapped.
        inventory.setInventorySize(InventoryGroupIndexMain, 40);
        inventory.setInventorySize(InventoryGroupIndexEquipment, 35);
        inventory.setInventorySize(InventoryGroupIndexHouse, 10);
        // The bag has to go in before the potion on the next line: no call here sizes Bag2, which
        // gets its six slots from this bag.
        inventory.setItem(InventoryGroupIndexMain, 1, make("TestBag6", 2), false, false);
        inventory.setItem(InventoryGroupIndexBag2, 3, make("TestPotion", 3, 5), false, false);
        inventory.setItem(InventoryGroupIndexMain, 7, veryRare(4), false, false);
        // Slot 33 is the last one the 34-slot form carries and slot 39 the last of the group, so
        // the two items stand on either side of the cut.
        inventory.setItem(InventoryGroupIndexMain, 33, make("TestPlain", 5), false, false);
        inventory.setItem(InventoryGroupIndexMain, 39, make("TestPlain", 6), false, false);
        inventory.setItem(InventoryGroupIndexEquipment, 4, make("TestHeadPiece", 7), false, false);
        inventory.setItem(InventoryGroupIndexHouse, 9, make("TestPotion", 8, 9), false, false);
    }

    static PackedData streamOf(const InventoryBase& inventory, bool full, Mode mode)
    {
        PackedData data;
        // The mode is set before writing, since it decides how the values are laid out. The reader
        // gets the same object and so the same mode.
        data.bitMode = mode != Mode::Byte;
        inventory.writeData(data, full);
        // Writing leaves the position at the end; without the reset a reader would start there and
        // find nothing.
        data.resetPosition();
        return data;
    }

    TestEngine engine;
};

TEST_F(InventoryStreamTest, TheFullFormReadsBackEqual)
{
    InventoryBase sent;
    fill(sent);
    for (Mode mode : {Mode::Byte, Mode::Bit}) {
        SCOPED_TRACE(mode == Mode::Byte ? "byte" : "bit");
        PackedData data = streamOf(sent, true, mode);
        // The receiver starts without any sizes set by the test, so the sizes compared below come
        // from the read alone.
        InventoryBase received;
        ASSERT_TRUE(received.readData(data, true, true, GameRules::saveVersion));
        EXPECT_EQ(view(received), view(sent));
        EXPECT_EQ(received.getInventorySize(InventoryGroupIndexBag2), 6) << "the bag gives its group's size";
        EXPECT_EQ(received.getItem(InventoryGroupIndexMain, 7)->getNumModifiers(), 6)
            << "the definition's two modifiers come back from the seed";
    }
}

TEST_F(InventoryStreamTest, TheSnapshotFormCarriesThirtyFourSlotsOfEachGroup)
{
    InventoryBase sent;
    fill(sent);
    for (Mode mode : {Mode::Byte, Mode::Bit}) {
        SCOPED_TRACE(mode == Mode::Byte ? "byte" : "bit");
        PackedData data = streamOf(sent, false, mode);
        InventoryBase received;
        ASSERT_TRUE(received.readData(data, true, false, 0));
        // Both views are limited to 34 slots, because the item in Main slot 39 exists only in the
        // sender and would make full views differ.
        EXPECT_EQ(view(received, InventoryBase::SnapshotSlots), view(sent, InventoryBase::SnapshotSlots));
        EXPECT_EQ(received.getInventorySize(InventoryGroupIndexMain), 40) << "the size travels whole";
        EXPECT_EQ(received.getItem(InventoryGroupIndexMain, 39), nullptr) << "slot 39 is not in the form";
        EXPECT_NE(received.getItem(InventoryGroupIndexMain, 33), nullptr);
    }

    // Walked by hand: a 40-slot group sends slots 0-33, a 10-slot group ten
    // real slots and 24 absent ones.
    PackedData data = streamOf(sent, false, Mode::Byte);
    // The form opens with the group count, followed for each group by its size and 34 presence
    // flags, with a record after each flag that is set.
    ASSERT_EQ(data.readInt(32), InventoryBase::GroupCount);
    for (int group = 0; group < InventoryBase::GroupCount; ++group) {
        EXPECT_EQ(data.readInt(32), sent.getInventorySize(group));
        std::vector<int> present;
        for (int slot = 0; slot < InventoryBase::SnapshotSlots; ++slot)
            if (data.readOptionalObjectStart(nullptr)) {
                present.push_back(slot);
                ItemBase skipped;
                // The record is read only to move past it. It must take exactly the bytes that
                // were written, or the next presence flag would be read from the wrong place.
                ASSERT_TRUE(skipped.readRecord(data, false, 0, true));
            }
        if (group == InventoryGroupIndexMain) {
            EXPECT_EQ(present, (std::vector<int>{1, 7, 33}));
        }
        if (group == InventoryGroupIndexHouse) {
            EXPECT_EQ(present, (std::vector<int>{9}));
        }
    }
    // Nothing may be left over: a slot too many in some group, or a record read too short, would
    // show up here.
    EXPECT_EQ(data.getRemainingSize(), 0);
}

// The inventory's own stream over a snapshot link.
struct ObjectLink : SnapshotLink {
    bool send(const InventoryBase& sent, InventoryBase& mirror)
    {
        // The base class's send has to be named in full, because this two-argument one hides it.
        // Both lambdas capture by reference, so they are good only during the call.
        return SnapshotLink::send([&](PackedData& out) { sent.writeData(out, false); },
                                  [&](PackedData& in) { return mirror.readData(in, true, false, 0); });
    }
};

TEST_F(InventoryStreamTest, TheObjectModeSendsABaselineAndThenDeltas)
{
    InventoryBase sent;
    fill(sent);
    InventoryBase mirror;
    ObjectLink link;
    ASSERT_TRUE(link.send(sent, mirror));
    EXPECT_EQ(view(mirror, InventoryBase::SnapshotSlots), view(sent, InventoryBase::SnapshotSlots));

    // A changed stack is taken over by the item in place; a moved item
    // leaves its old slot empty.
    ItemBase* potion = mirror.getItem(InventoryGroupIndexHouse, 9);
    // The pointer is kept across the next send, to tell an item that was updated from one that was
    // replaced by an equal copy.
    ASSERT_NE(potion, nullptr);
    sent.getItem(InventoryGroupIndexHouse, 9)->setStackCount(2);
    // removeItem runs first, as an argument, and its result goes straight into slot 20. The same
    // object changes place, and both slots lie within the 34 that are sent.
    sent.setItem(InventoryGroupIndexMain, 20, sent.removeItem(InventoryGroupIndexMain, 33), false, false);
    ASSERT_TRUE(link.send(sent, mirror));
    EXPECT_EQ(view(mirror, InventoryBase::SnapshotSlots), view(sent, InventoryBase::SnapshotSlots));
    EXPECT_EQ(mirror.getItem(InventoryGroupIndexHouse, 9), potion) << "updated in place";
    EXPECT_EQ(potion->stackCount, 2);
    EXPECT_EQ(mirror.getItem(InventoryGroupIndexMain, 33), nullptr);

    // A send without changes has to succeed too and must not clear anything in the mirror.
    ASSERT_TRUE(link.send(sent, mirror)) << "nothing changed";
    EXPECT_EQ(view(mirror, InventoryBase::SnapshotSlots), view(sent, InventoryBase::SnapshotSlots));
}

// A reader that leaves its shared groups alone still reads the records in
// them, so the groups after them arrive whole in every mode.
TEST_F(InventoryStreamTest, SharedGroupsAreSkippedWithoutLosingTheStream)
{
    InventoryBase sent;
    fill(sent);
    sent.setInventorySize(InventoryGroupIndexLoot, 8);
    sent.setItem(InventoryGroupIndexLoot, 5, make("TestPotion", 9, 4), false, false);
    for (Mode mode : {Mode::Byte, Mode::Bit}) {
        for (bool full : {true, false}) {
            SCOPED_TRACE(testing::Message() << "bit " << (mode == Mode::Bit) << " full " << full);
            InventoryBase container;
            // The container's group is smaller than the sender's, 3 slots against 8, and holds
            // another item. Both a resize and an overwrite by the stream would therefore be seen.
            container.setInventorySize(InventoryGroupIndexLoot, 3);
            ItemBase* kept = make("TestPlain", 10);
            container.setItem(InventoryGroupIndexLoot, 0, kept, false, false);
            WindowInventory received;
            received.window = &container;
            // The flag and the window together make getInventory hand out the container's Loot
            // group; either one alone would leave the reader with its own.
            received.setInventoryShared(InventoryGroupIndexLoot, true);

            PackedData data = streamOf(sent, full, mode);
            ASSERT_TRUE(received.readData(data, false, full, GameRules::saveVersion));
            EXPECT_EQ(container.getInventorySize(InventoryGroupIndexLoot), 3);
            EXPECT_EQ(container.getItem(InventoryGroupIndexLoot, 0), kept);
            EXPECT_EQ(container.getItem(InventoryGroupIndexLoot, 5), nullptr);
            // House slot 9 with its stack of 9 shows that skipping the Loot records left the
            // reader at the right place in the stream.
            ASSERT_NE(received.getItem(InventoryGroupIndexHouse, 9), nullptr);
            EXPECT_EQ(received.getItem(InventoryGroupIndexHouse, 9)->stackCount, 9);

            // Read with readShared, the window's group takes the stream's.
            PackedData again = streamOf(sent, full, mode);
            ASSERT_TRUE(received.readData(again, true, full, GameRules::saveVersion));
            ASSERT_NE(container.getItem(InventoryGroupIndexLoot, 5), nullptr);
            EXPECT_EQ(container.getItem(InventoryGroupIndexLoot, 5)->stackCount, 4);
        }
    }
}

TEST_F(InventoryStreamTest, AShortCountLeavesTheLaterGroupsAlone)
{
    InventoryBase sent;
    sent.setInventorySize(InventoryGroupIndexMain, 5);
    sent.setItem(InventoryGroupIndexMain, 4, make("TestPlain", 3), false, false);
    PackedData data;
    // The stream is written by hand because writeData is not asked for a partial count. It
    // announces one group, and that first group is Main.
    data.writeInt(1, 32, false);
    data.writeInt(5, 32, true);
    // The full form holds as many slots as the group's size, here 5, and not the fixed 34 of the
    // snapshot form.
    for (int slot = 0; slot < 5; ++slot) {
        data.writeOptionalObjectStart(slot == 4, nullptr);
        if (slot == 4)
            sent.getItem(InventoryGroupIndexMain, 4)->writeRecord(data, true);
        data.writeOptionalObjectEnd();
    }
    data.resetPosition();
    InventoryBase received;
    received.setInventorySize(InventoryGroupIndexHouse, 2);
    ItemBase* kept = make("TestPotion", 4, 3);
    received.setItem(InventoryGroupIndexHouse, 1, kept, false, false);
    ASSERT_TRUE(received.readData(data, true, true, GameRules::saveVersion));
    EXPECT_NE(received.getItem(InventoryGroupIndexMain, 4), nullptr);
    // Comparing the pointer proves that House was not touched at all, where equal values could
    // also come from a rebuilt item.
    EXPECT_EQ(received.getItem(InventoryGroupIndexHouse, 1), kept);
}

class HostileInventoryStreamTest : public InventoryStreamTest {
  protected:
    // The reader's state before a refused stream, to compare after it.
    void prepare(InventoryBase& reader)
    {
        // The reader holds an item of its own, so a refusal that had already cleared or resized
        // the group would change its view.
        reader.setInventorySize(InventoryGroupIndexMain, 6);
        reader.setItem(InventoryGroupIndexMain, 5, make("TestPotion", 11, 7), false, false);
    }
};

TEST_F(HostileInventoryStreamTest, AStreamCutAnywhereIsRefused)
{
    InventoryBase sent;
    fill(sent);
    for (Mode mode : {Mode::Byte, Mode::Bit})
        for (bool full : {true, false}) {
            SCOPED_TRACE(testing::Message() << "bit " << (mode == Mode::Bit) << " full " << full);
            const PackedData whole = streamOf(sent, full, mode);
            InventoryBase reader;
            prepare(reader);
            // One reader and one view serve all the cuts, so damage left behind by any refused
            // read fails the comparison for that cut.
            const std::string before = view(reader);
            // The cuts run from an empty stream to one byte short of the whole. The whole length
            // is left out because that stream is valid.
            for (int cut = 0; cut < whole.getSize(); ++cut) {
                PackedData data;
                // The cut stream has to carry the mode of the original; read in the other mode it
                // might be refused for the wrong reason.
                data.bitMode = whole.bitMode;
                data.assign(whole.begin(), whole.begin() + cut);
                data.resetPosition();
                ASSERT_FALSE(reader.readData(data, true, full, GameRules::saveVersion)) << cut;
                ASSERT_TRUE(data.hasFailed()) << cut;
                ASSERT_EQ(view(reader), before) << cut;
            }
        }
}

TEST_F(HostileInventoryStreamTest, DamagedStreamsAreRefusedWhole)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A stream of count groups, all empty but House, whose slot 0 holds
    // the item (by id) after the edit of its record's bytes.
    struct Case {
        // editItem changes the item before its record is written, editBytes the finished stream,
        // with the offset at which the record starts. A null function leaves that step out.
        const char* name;
        int count;
        int houseSize;
        std::function<void(ItemBase&)> editItem;
        std::function<void(PackedData&, int recordStart)> editBytes;
    };
    // Writes the four bytes with the lowest first: 0x7fff0000 becomes 00 00 ff 7f. The cast to
    // unsigned keeps the shifts well defined for negative values.
    auto patchInt = [](PackedData& data, int at, int value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xff);
    };
    // Each case departs in one point from 37 groups, a House of one slot and a sound potion, so a
    // refusal can be put down to that point.
    const Case cases[] = {
        {"38 groups", 38, 1, nullptr, nullptr},
        {"a negative group count", -1, 1, nullptr, nullptr},
        {"a group of a billion slots", 37, 1000000000, nullptr, nullptr},
        {"a negative group size", 37, -1, nullptr, nullptr},
        {"a group past the bound", 37, InventoryBase::MaxGroupSize + 1, nullptr, nullptr},
        {"an unknown definition id", 37, 1, nullptr,
         [&](PackedData& d, int at) { patchInt(d, at, 0x7fff0000); }},
        {"stack 0", 37, 1, [](ItemBase& item) { item.stackCount = 0; }, nullptr},
        {"NaN crew happiness", 37, 1, [&](ItemBase& item) { item.crewHappiness = nan; }, nullptr},
        {"negative durability", 37, 1, [](ItemBase& item) { item.durability = -4; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemBase* item = make("TestPotion", 12, 3);
        if (c.editItem)
            c.editItem(*item);
        PackedData data;
        data.writeInt(c.count, 32, false);
        int recordStart = -1;
        // A negative count writes no groups, only the count itself. With 38 the extra group is
        // really written, so the stream is long enough and only the count is wrong.
        for (int group = 0; group < std::max(c.count, 0); ++group) {
            const bool house = group == InventoryGroupIndexHouse;
            // A bad House size changes nothing else: 34 slots still follow, so 37 groups make 37 x
            // 34 = 1258 presence flags whatever the size says.
            data.writeInt(house ? c.houseSize : 0, 32, true);
            for (int slot = 0; slot < InventoryBase::SnapshotSlots; ++slot) {
                data.writeOptionalObjectStart(house && slot == 0, nullptr);
                if (house && slot == 0) {
                    // Taken after the presence flag, so it points at the first byte of the record,
                    // where the definition id stands.
                    recordStart = data.getSize();
                    item->writeRecord(data, false);
                }
                data.writeOptionalObjectEnd();
            }
        }
        // The item was never given to an inventory, so it is deleted here, once its record is in
        // the stream.
        delete item;
        if (c.editBytes)
            c.editBytes(data, recordStart);
        data.resetPosition();
        InventoryBase reader;
        prepare(reader);
        const std::string before = view(reader);
        EXPECT_FALSE(reader.readData(data, true, false, 0));
        EXPECT_TRUE(data.hasFailed());
        EXPECT_EQ(view(reader), before);
    }
}

// Flipped bytes in good streams: whatever the reader accepts is an
// inventory the game can hold; the rest is refused with nothing changed.
TEST_F(HostileInventoryStreamTest, FlippedBytesGiveAnInventoryOrARefusal)
{
    InventoryBase sent;
    fill(sent);
    // The fixed seed gives the same flips on every run, so a failing round can be repeated.
    RandomGenerator random(11);
    for (Mode mode : {Mode::Byte, Mode::Bit})
        for (bool full : {true, false}) {
            const PackedData whole = streamOf(sent, full, mode);
            for (int round = 0; round < 300; ++round) {
                PackedData data = whole;
                // One to three bytes are changed. Each is XORed with a value from 1 to 255, never
                // 0, so a single flip always alters its byte.
                for (int flips = 1 + static_cast<int>(random.next(1) % 3); flips > 0; --flips)
                    data[random.next(1) % data.size()] ^= static_cast<char>(1 + random.next(1) % 255);
                data.resetPosition();
                // The reader is new in each round, because an accepted stream replaces what it
                // held.
                InventoryBase reader;
                prepare(reader);
                const std::string before = view(reader);
                // Either outcome is fine, as a flip may hit a harmless value such as a seed.
                // Accepted streams are checked for bounded groups, items with a definition and
                // stacks of at least 1.
                if (reader.readData(data, true, full, GameRules::saveVersion)) {
                    for (int group = 0; group < InventoryBase::GroupCount; ++group) {
                        ASSERT_LE(reader.getInventorySize(group), InventoryBase::MaxGroupSize);
                        for (int slot = 0; slot < reader.getInventorySize(group); ++slot)
                            if (const ItemBase* item = reader.getItem(group, slot)) {
                                ASSERT_NE(item->getDatabaseEntry(), nullptr);
                                ASSERT_GE(item->stackCount, 1);
                            }
                    }
                } else {
                    ASSERT_TRUE(data.hasFailed());
                    ASSERT_EQ(view(reader), before);
                }
            }
        }
}

} // namespace
