// The known-gates list: building both modes from a hand-made world, the
// look-ups, the save and snapshot forms (with hostile counts), and copying
// flags between lists.
#include <gtest/gtest.h>

#include <memory>

#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "shared/Area.h"
#include "shared/GateInfoList.h"
#include "shared/Section.h"

#include "PathTestWorld.h"
#include "../support/SnapshotLink.h"

namespace {

// Tests for GateInfoList run against a small world built by hand: a fixture starts it for each
// test, and static helpers add sections, areas and levels to it. Building a list reads the global
// world, so levels, gates and the difficulty are put in place first, and the list's mode is chosen
// before it is filled. Records are then flattened into plain values and compared by content and
// order. The save form travels through a rewound PackedData buffer, the snapshot form also through
// a SnapshotLink, which lets a later message build on an earlier one.
struct RecordView {
    int levelIndex, gateNumber, slot;
    bool known;
    // EXPECT_EQ on two vectors needs this; it compares all four fields, so a wrong slot or flag
    // fails just like a wrong level.
    bool operator==(const RecordView& o) const
    {
        return levelIndex == o.levelIndex && gateNumber == o.gateNumber && slot == o.slot && known == o.known;
    }
};

// GoogleTest finds this operator through the argument's namespace and prints readable records when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const RecordView& r)
{
    return out << "{" << r.levelIndex << ", " << r.gateNumber << ", " << r.slot << ", " << r.known << "}";
}

// Copies the values out in list order, so a comparison also checks the order, and a result is
// unaffected by later changes to the list.
std::vector<RecordView> view(const GateInfoList& list)
{
    std::vector<RecordView> out;
    for (const GateInfo* r : list.records)
        out.push_back({r->levelIndex, r->gateNumber, r->slot, r->known});
    return out;
}

class GateInfoListTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a world that
    // did not start.
    void SetUp() override { ASSERT_TRUE(world.start()); }
    void TearDown() override { world.stop(); }

    // An Area of section with one level per entry of gated, in order.
    static Area* addArea(Section* section, bool start, std::initializer_list<bool> gated)
    {
        Area* area = new Area;
        area->section = section;
        // The start Area is held by its own pointer and is not repeated in the section's list; the
        // section chain is expected to begin there.
        if (start)
            section->startArea = area;
        else
            section->areas.areas.push_back(area);
        for (bool gate : gated) {
            Level* level = PathTestWorld::addLevel();
            // The link is made in both directions: the level knows its Area here, and the Area
            // lists the level below.
            level->area = area;
            level->hasJumpGate = gate;
            area->levels.push_back(level);
        }
        return area;
    }

    static Section* addSection()
    {
        Section* section = new Section;
        // The order of the calls is the order of the sections, which the expected record order in
        // section mode relies on.
        gWorld->sections.push_back(section);
        return section;
    }

    static void north(Level* from, Level* to) { from->setNeighbor(1, to); }

    // Level mode: levels 0 and 2 have gates, 1 does not.
    static void gatedLevels(int count)
    {
        // Even positions get a gate, so count levels give half as many gates, rounded up: 5 levels
        // give gates at 0, 2 and 4.
        for (int i = 0; i < count; ++i)
            PathTestWorld::addLevel()->hasJumpGate = i % 2 == 0;
    }

    // A list built from the world with the given flags set.
    static void buildKnown(GateInfoList& list, bool sectionMode, std::initializer_list<int> known)
    {
        // The mode comes first because build makes different records for each mode.
        list.sectionMode = sectionMode;
        list.build();
        // The numbers are positions in the list, not level indices: in level mode position 1 is
        // the second gated level, which is level 2. They must lie below the record count.
        for (int i : known)
            list.records[i]->known = true;
    }

    PathTestWorld world;
};

TEST_F(GateInfoListTest, LevelModeKeysByLevelAndTheWorldsDifficulty)
{
    gatedLevels(4);
    // Set before the build, because level mode stores the difficulty as the slot of each record.
    gWorld->difficulty = 3;
    GateInfoList list;
    EXPECT_FALSE(list.isFilled());
    list.build();
    EXPECT_TRUE(list.isFilled());
    // Level mode has no gate numbers, so that field stays at -1.
    EXPECT_EQ(view(list), (std::vector<RecordView>{{0, -1, 3, false}, {2, -1, 3, false}}));
    EXPECT_NE(list.findByLevel(2, 3), nullptr);
    // Level and slot must both match: level 2 has a record, but with slot 3.
    EXPECT_EQ(list.findByLevel(2, 2), nullptr);
    EXPECT_EQ(list.findByLevel(1, 3), nullptr);
    list.clear();
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_FALSE(list.isFilled());
}

TEST_F(GateInfoListTest, SectionModeFollowsEachChainNorthwards)
{
    // Section 1: two gated Areas, then an Area of section 2 to the north.
    Section* first = addSection();
    Section* second = addSection();
    // The first level has no gate, so the records must come from levels[1], which also carries the
    // link north.
    Area* a1 = addArea(first, true, {false, true});
    Area* a2 = addArea(first, false, {true});
    Area* other = addArea(second, false, {true});
    north(a1->levels[1], a2->levels[0]);
    north(a2->levels[0], other->levels[0]);
    // Section 2 starts in an Area without a gated level: nothing.
    addArea(second, true, {false});
    // Section 3 loops back to its start Area.
    Section* third = addSection();
    Area* b1 = addArea(third, true, {true});
    Area* b2 = addArea(third, false, {true});
    north(b1->levels[0], b2->levels[0]);
    north(b2->levels[0], b1->levels[0]);

    GateInfoList list;
    list.sectionMode = true;
    list.build();
    // Each gated level gives one record per slot, and the gate number runs on across Areas and
    // sections. With eight slots, a1 takes 0 to 7, a2 8 to 15, b1 16 to 23 and b2 24 to 31.
    std::vector<RecordView> expected;
    int number = 0;
    for (const Level* level : {a1->levels[1], a2->levels[0], b1->levels[0], b2->levels[0]})
        for (int slot = 0; slot < GateInfoList::sectionSlots; ++slot)
            expected.push_back({level->index, number++, slot, false});
    EXPECT_EQ(view(list), expected);
    // Number 9 is the second record of a2 (8 + 1), so its slot is 1; asking for slot 2 with the
    // same number finds nothing.
    EXPECT_EQ(list.findByNumber(9, 1)->levelIndex, a2->levels[0]->index);
    EXPECT_EQ(list.findByNumber(9, 2), nullptr);
}

TEST_F(GateInfoListTest, SetKnownCreatesMissingRecordsOnlyWhenAsked)
{
    gatedLevels(1);
    GateInfoList list;
    list.build();
    // The last argument permits creation. Level 0 has a record and is set without it, level 5 in
    // slot 1 is dropped, and the last two calls append records, each with -1 in the field its key
    // does not supply.
    list.setKnownByLevel(0, 0, true, false);
    list.setKnownByLevel(5, 1, true, false);
    list.setKnownByLevel(5, 2, true, true);
    list.setKnownByNumber(7, 3, true, true);
    EXPECT_EQ(view(list), (std::vector<RecordView>{{0, -1, 0, true}, {5, -1, 2, true}, {-1, 7, 3, true}}));
}

PackedData roundTrip(const std::function<void(PackedData&)>& write, bool bitMode)
{
    PackedData data;
    // The mode is chosen before writing and stays with the returned data, so the reader unpacks in
    // the same form.
    data.bitMode = bitMode;
    write(data);
    // Back to the start, or reading would begin behind the last written value.
    data.resetPosition();
    return data;
}

TEST_F(GateInfoListTest, SaveFormRoundTripsInBothModes)
{
    gatedLevels(5);
    for (bool sectionMode : {false, true}) {
        SCOPED_TRACE(sectionMode);
        // The section is added only on the second pass, after the level-mode pass has finished
        // with the five plain levels.
        Section* section = sectionMode ? addSection() : nullptr;
        if (section)
            addArea(section, true, {true});
        for (bool bitMode : {true, false}) {
            GateInfoList saved;
            buildKnown(saved, sectionMode, {0, 2});
            PackedData data = roundTrip([&](PackedData& d) { saved.write(d); }, bitMode);
            GateInfoList loaded;
            // The list is not built here, only given its mode; read has to fill it to match the
            // saved one.
            loaded.sectionMode = sectionMode;
            EXPECT_TRUE(loaded.read(data));
            EXPECT_FALSE(data.hasFailed());
            EXPECT_EQ(view(loaded), view(saved));
        }
    }
}

TEST_F(GateInfoListTest, SavedRecordsBeyondTheRebuiltSectionListAreAppended)
{
    Section* section = addSection();
    Area* start = addArea(section, true, {true});
    Area* next = addArea(section, false, {true});
    north(start->levels[0], next->levels[0]);
    GateInfoList saved;
    // Sixteen records were saved: 0 to 7 for the start Area and 8 to 15 for the next. One flag
    // lies in the half that survives, two in the half that does not.
    buildKnown(saved, true, {1, 9, 15});
    // The world loses its second gated Area: eight records fewer.
    next->levels[0]->hasJumpGate = false;
    PackedData data = roundTrip([&](PackedData& d) { saved.write(d); }, true);
    GateInfoList loaded;
    loaded.sectionMode = true;
    ASSERT_TRUE(loaded.read(data));
    ASSERT_EQ(loaded.getCount(), 16);
    EXPECT_TRUE(loaded.records[1]->known);
    EXPECT_EQ(loaded.records[1]->levelIndex, start->levels[0]->index);
    // The appended records have no level any more but keep their number and flag; number 9 gives
    // slot 9 % 8 = 1.
    for (int i = 8; i < 16; ++i) {
        EXPECT_EQ(loaded.records[i]->levelIndex, -1);
        EXPECT_EQ(loaded.records[i]->gateNumber, i);
        EXPECT_EQ(loaded.records[i]->slot, i % 8);
        EXPECT_EQ(loaded.records[i]->known, i == 9 || i == 15);
    }
}

TEST_F(GateInfoListTest, HostileSavesAreRefusedBeforeAnyRecordIsMade)
{
    gatedLevels(3);
    struct Case {
        const char* name;
        // The count claimed in the data, which differs from the number of records that really
        // follow.
        int count;
        int recordsWritten;
    };
    const Case cases[] = {
        {"a count far beyond the data", 2000000000, 1},
        {"a negative count", -5, 1},
        {"records cut short", 3, 2},
    };
    for (bool bitMode : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (bitMode ? " (bits)" : " (bytes)"));
            PackedData data = roundTrip(
                [&](PackedData& d) {
                    d.writeInt(c.count, 32);
                    for (int i = 0; i < c.recordsWritten; ++i) {
                        d.writeInt(0, 32);
                        d.writeInt(0, 32);
                        d.writeBool(true);
                    }
                },
                bitMode);
            GateInfoList list;
            // Built beforehand so that a refused read can be seen to leave the two existing
            // records alone. The written flags are true, so one applied too early would show.
            list.build();
            EXPECT_FALSE(list.read(data));
            EXPECT_TRUE(data.hasFailed());
            EXPECT_EQ(view(list), (std::vector<RecordView>{{0, -1, 0, false}, {2, -1, 0, false}}));
        }
    }
}

TEST_F(GateInfoListTest, SnapshotFormRoundTripsPlainAndAgainstABaseline)
{
    gatedLevels(6);
    GateInfoList sent;
    buildKnown(sent, false, {1});
    // Not built before reading: the plain form carries no count, so readKnown must find the number
    // of records from the world.
    GateInfoList received;
    PackedData plain = roundTrip([&](PackedData& d) { sent.writeKnown(d); }, true);
    EXPECT_EQ(plain.getBitCount(), 3u) << "one bit per record and no count outside object mode";
    ASSERT_TRUE(received.readKnown(plain));
    EXPECT_EQ(view(received), view(sent));

    SnapshotLink link;
    GateInfoList mirror;
    // Captured by reference, so each send writes the flags as they are at that moment.
    auto write = [&](PackedData& d) { sent.writeKnown(d); };
    auto read = [&](PackedData& d) { return mirror.readKnown(d); };
    ASSERT_TRUE(link.send(write, read));
    EXPECT_EQ(view(mirror), view(sent));
    sent.records[2]->known = true;
    ASSERT_TRUE(link.send(write, read));
    EXPECT_EQ(view(mirror), view(sent));
    ASSERT_TRUE(link.send(write, read)) << "nothing changed: the flags come from the baseline";
    EXPECT_EQ(view(mirror), view(sent));
}

TEST_F(GateInfoListTest, SnapshotCountsAgainstTheListAndTheData)
{
    gatedLevels(20); // ten gated levels
    SnapshotLink link;
    GateInfoList mirror;
    mirror.build();
    ASSERT_EQ(mirror.getCount(), 10);
    auto read = [&](PackedData& d) { return mirror.readKnown(d); };
    // Twelve flags for ten records: all are read, the first ten applied.
    auto twelve = [](PackedData& d) {
        d.writeObjectStart(12);
        // Flags 0, 3, 6, 9 and 11 are set; the last lies past the ten records and must not land
        // anywhere.
        for (int i = 0; i < 12; ++i)
            d.writeBool(i % 3 == 0 || i == 11);
        d.writeObjectEnd();
    };
    ASSERT_TRUE(link.send(twelve, read));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(mirror.records[i]->known, i % 3 == 0) << i;
    // A count no baseline or data could hold is refused, flags untouched.
    auto huge = [](PackedData& d) {
        d.writeObjectStart(1 << 30);
        d.writeBool(false);
        d.writeObjectEnd();
    };
    EXPECT_FALSE(link.send(huge, read));
    // Record 0 was set by the previous message and the refused one carries false, so a partial
    // read would have cleared it.
    EXPECT_TRUE(mirror.records[0]->known);
}

TEST_F(GateInfoListTest, CopyMatchesByNumberOnlyBetweenSectionLists)
{
    // Section list: eight records of level s (slots 0..7). Level list at
    // difficulty 0: (s, slot 0) and (s + 1, slot 0).
    addArea(addSection(), true, {true});
    // Adds level s + 1 with a gate and s + 2 without one, so the level list has two records.
    gatedLevels(2);
    struct Case {
        bool fromSections, toSections;
        // Positions in the source list; knownAfter holds positions in the target, which may be in
        // the other mode.
        std::initializer_list<int> knownBefore;
        std::vector<int> knownAfter;
    };
    const Case cases[] = {
        {true, true, {3}, {3}},     // by gate number and slot
        {false, false, {1}, {1}},   // by level and slot
        {true, false, {0, 3}, {0}}, // (s, 3) has no level-mode record
        {false, true, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromSections << c.toSections);
        GateInfoList from;
        buildKnown(from, c.fromSections, c.knownBefore);
        GateInfoList to;
        to.sectionMode = c.toSections;
        to.copyKnownFrom(from);
        EXPECT_TRUE(to.isFilled()) << "copying builds the list first";
        std::vector<int> known;
        for (int i = 0; i < to.getCount(); ++i)
            if (to.records[i]->known)
                known.push_back(i);
        EXPECT_EQ(known, c.knownAfter);
    }
}

} // namespace
