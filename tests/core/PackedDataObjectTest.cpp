/*
 * Checks delta messages: fields written to a stream are recorded in a PackedDataObject, compared
 * with the object kept from the message before, and only the differing ones are sent, behind a
 * mask that says which. DeltaLink plays both ends: send writes against the writer's baseline,
 * receive reads against the reader's, and the new object then becomes the baseline. Tests
 * typically call startFrom, change a value, and compare exact bits, values read and both
 * baselines. Others cover resending, message loss, malformed input, byte mode and the object pool.
 */
#include "core/PackedDataObject.h"

#include "core/PackedData.h"
#include "core/RandomGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr give its object back to the pool instead of deleting it, so dropping or
// replacing a baseline recycles it.
struct ReleaseToPool {
    void operator()(PackedDataObject* object) const { PackedDataObject::releaseToPool(object); }
};
using ObjectPtr = std::unique_ptr<PackedDataObject, ReleaseToPool>;

using WriteFn = std::function<void(PackedData&)>;
using ReadFn = std::function<void(PackedData&)>;

// Delta recording works only in bit mode; a stream left in byte mode writes its fields straight
// through.
PackedData bitStream()
{
    PackedData data;
    data.bitMode = true;
    return data;
}

// Bits first..first+count-1 of a bit-mode stream, in stream order.
std::string bitString(const PackedData& data, uint32_t first, uint32_t count)
{
    // The lowest bit of a byte comes first, so bit 10 is bit 2 of byte 1. The loop also stops at
    // the end of the stream, so asking for too many bits returns what there is.
    std::string text;
    for (uint32_t k = first; k < first + count && k < data.getBitCount(); ++k)
        text += ((static_cast<unsigned char>(data[k / 8]) >> (k % 8)) & 1) ? '1' : '0';
    return text;
}

// One networked object seen from both ends: the writer and the reader each
// keep their own baseline, as they would on two machines.
struct DeltaLink {
    // Moves on with each send, whether or not the message arrives; the reader's moves on only with
    // a message it accepted. After a loss the two differ until resent fields bring them together.
    ObjectPtr writerBaseline;
    ObjectPtr readerBaseline;
    // Both ends read this one setting, because the mask form must be agreed beforehand.
    bool changeTree = true;

    // With the default stamps of -1, unchanged reliable fields are not sent again, which the tests
    // expecting a one-bit repeat rely on. Tests of resending pass real stamps.
    PackedData send(const WriteFn& write, int stamp = -1, int acknowledged = -1)
    {
        PackedData message = bitStream();
        message.currentStamp = stamp;
        message.acknowledgedStamp = acknowledged;
        message.beginDeltaWrite(writerBaseline.get(), changeTree);
        write(message);
        message.endDeltaWrite(true);
        // takeObject hands over ownership. The old baseline is let go only here, after
        // endDeltaWrite has finished comparing with it.
        writerBaseline.reset(message.takeObject());
        return message;
    }

    // False when the reader refused the message.
    bool receive(PackedData message, const ReadFn& read)
    {
        // The message is a copy, so rewinding and reading it leaves the caller's own intact and
        // the same message can be delivered twice.
        message.resetPosition();
        message.beginDeltaRead(readerBaseline.get(), changeTree);
        read(message);
        message.endDeltaRead();
        // Taken before the failure check, so the half-read object of a refused message also goes
        // back to the pool while the baseline stays as it was.
        ObjectPtr object(message.takeObject());
        if (message.hasFailed())
            return false;
        readerBaseline = std::move(object);
        return true;
    }

    // Both ends start from the same default baseline: one pass written and
    // read with no baseline at all.
    void startFrom(const WriteFn& write, const ReadFn& read)
    {
        // With no baseline on either side, fields that are zero, empty or false are left out and
        // rebuilt by the reader. Afterwards both ends hold an object of the same shape.
        writerBaseline.reset();
        readerBaseline.reset();
        PackedData message = send(write);
        ASSERT_TRUE(receive(message, read));
    }
};

// Compares what both sides recorded (not the writer-only stamps and
// reliable flags).
void expectSameObject(const PackedDataObject& a, const PackedDataObject& b, const std::string& where = "top")
{
    // Works down through the children, with a path such as "top/0/1" in the trace. The size checks
    // are ASSERTs because the loops after them index both objects by the first one's size.
    SCOPED_TRACE(where);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "parm " << i);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].index, b[i].index);
        EXPECT_EQ(a[i].bits, b[i].bits);
        EXPECT_EQ(a[i].isSigned, b[i].isSigned);
        EXPECT_EQ(a[i].count, b[i].count);
        EXPECT_EQ(a[i].present, b[i].present);
    }
    EXPECT_EQ(a.intValues, b.intValues);
    EXPECT_EQ(a.floatValues, b.floatValues);
    EXPECT_EQ(a.doubleValues, b.doubleValues);
    EXPECT_EQ(a.boolValues, b.boolValues);
    EXPECT_EQ(a.stringValues, b.stringValues);
    EXPECT_EQ(a.bitArrayValues, b.bitArrayValues);
    ASSERT_EQ(a.children.size(), b.children.size());
    for (size_t c = 0; c < a.children.size(); ++c)
        expectSameObject(*a.children[c], *b.children[c], where + "/" + std::to_string(c));
}

// ---- a small fixed-shape record used by several tests ----

struct Pet {
    int x = 0;
    int y = 0;
};

// Has a field for several kinds of value plus a nested and an optional object, so one record takes
// the delta code through its main paths. The comments on reliability match the flags that
// writeRecord passes.
struct Record {
    int hp = 0;           // reliable
    float heading = 0.0f; // not reliable; changes every message
    String name;          // reliable
    bool flag = false;    // reliable
    Array<int> list;      // reliable
    int nestedId = 0;
    int nestedA = 0;
    unsigned nestedB = 0;
    bool hasPet = false;
    Pet pet;

    // The pet counts only while present. Once it is gone a writer's record may still hold {2, 30}
    // while the reader has {0, 0}, and the two are equal all the same.
    bool operator==(const Record& o) const
    {
        return hp == o.hp && heading == o.heading && name == o.name && flag == o.flag && list == o.list &&
               nestedId == o.nestedId && nestedA == o.nestedA && nestedB == o.nestedB && hasPet == o.hasPet &&
               (!hasPet || (pet.x == o.pet.x && pet.y == o.pet.y));
    }
};

std::ostream& operator<<(std::ostream& out, const Record& r)
{
    return out << "{hp " << r.hp << " heading " << r.heading << " name " << r.name << " flag " << r.flag
               << " list " << r.list.size() << " nested " << r.nestedId << ":" << r.nestedA << ":"
               << r.nestedB << " pet " << r.hasPet << ":" << r.pet.x << ":" << r.pet.y << "}";
}

// Used both inside a record and to build the fallback baseline, which keeps the two the same
// shape: x is parm 0 and y is parm 1.
void writePetFields(PackedData& data, const Pet& pet)
{
    data.writeInt(pet.x, 32, true);
    data.writeInt(pet.y, 32, true);
}

Pet readPetFields(PackedData& data)
{
    Pet pet;
    pet.x = data.readInt(32);
    pet.y = data.readInt(32);
    return pet;
}

// Fields carry no names in the stream, so readRecord must ask for them in this order and with
// these widths. At the top level this makes seven parms: five plain fields, the nested object and
// the pet. petFallback is what the pet is compared with when the previous record had none.
void writeRecord(PackedData& data, const Record& r, PackedDataObject* petFallback)
{
    data.writeInt(r.hp, 32, true);
    data.writeFloat(r.heading, false);
    data.writeString(r.name, true);
    data.writeBool(r.flag, true);
    data.writeIntArray(r.list, true);
    data.writeObjectStart(r.nestedId);
    data.writeInt(r.nestedA, 16, true);
    data.writeUnsigned(r.nestedB, 8, true);
    data.writeObjectEnd();
    data.writeOptionalObjectStart(r.hasPet, petFallback);
    if (r.hasPet)
        writePetFields(data, r.pet);
    // Called for an absent pet as well, and readRecord does the same, so each start has its end on
    // both sides.
    data.writeOptionalObjectEnd();
}

Record readRecord(PackedData& data, PackedDataObject* petFallback)
{
    Record r;
    r.hp = data.readInt(32);
    r.heading = data.readFloat();
    r.name = data.readString();
    r.flag = data.readBool();
    // Fills the list in place, whereas the other reads return their value.
    data.readIntArray(r.list);
    r.nestedId = data.readObjectStart();
    r.nestedA = data.readInt(16);
    r.nestedB = data.readUnsigned(8);
    data.readObjectEnd();
    r.hasPet = data.readOptionalObjectStart(petFallback);
    if (r.hasPet)
        r.pet = readPetFields(data);
    data.readOptionalObjectEnd();
    return r;
}

// The default baseline of a pet, as each end holds it.
struct PetFallbacks {
    // Records borrow these as plain pointers, so this struct must outlive the links and lambdas
    // that use it.
    ObjectPtr writer;
    ObjectPtr reader;
    PetFallbacks()
    {
        // Sends one default pet over a throwaway link and keeps both resulting baselines, so each
        // end compares a newly appearing pet with {0, 0}.
        DeltaLink link;
        link.startFrom([](PackedData& d) { writePetFields(d, Pet()); },
                       [](PackedData& d) { readPetFields(d); });
        writer = std::move(link.writerBaseline);
        reader = std::move(link.readerBaseline);
    }
};

} // namespace

// ---- mask forms ----

TEST(PackedDataObjectTest, OneChangedParmOfEightInEitherMaskForm)
{
    struct Case {
        bool changeTree;
        std::string mask;
        uint32_t bits; // mask plus the 17-bit value
    };
    // The tree is written from the root down, with a 1 for a range holding a change, and halves
    // until single parms are reached. For parm 5 of 8: 0-7 gives 1, 0-3 gives 0, 4-7 gives 1, 4-5
    // gives 1, 4 gives 0, 5 gives 1 and 6-7 gives 0, which is 1011010.
    const Case cases[] = {
        {true, "1011010", 7 + 17},
        // Flag, count 8 in its 9-bit form, then one bit per parm.
        {false,
         "1"
         "100010000"
         "00000100",
         1 + 9 + 8 + 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changeTree ? "tree" : "bit list");
        std::vector<int> values = {10, 11, 12, 13, 14, 15, 16, 17};
        WriteFn write = [&values](PackedData& d) {
            for (int v : values)
                d.writeInt(v, 32, false);
        };
        std::vector<int> read(8);
        ReadFn readAll = [&read](PackedData& d) {
            for (int& v : read)
                v = d.readInt(32);
        };
        DeltaLink link;
        link.changeTree = c.changeTree;
        link.startFrom(write, readAll);

        // 9 fits the short form of an int, one flag bit and 16 value bits, which accounts for the
        // 17 in the expected totals.
        values[5] = 9;
        PackedData message = link.send(write);
        // Numbers appear lowest bit first. The count 8 is therefore a 1 for the short form
        // followed by 00010000.
        EXPECT_EQ(bitString(message, 0, static_cast<uint32_t>(c.mask.size())), c.mask);
        EXPECT_EQ(message.getBitCount(), c.bits);
        ASSERT_TRUE(link.receive(message, readAll));
        EXPECT_EQ(read, values);
        expectSameObject(*link.writerBaseline, *link.readerBaseline);
    }
}

TEST(PackedDataObjectTest, ChangeTreeCostFollowsWhatChanged)
{
    // Against a baseline of n parms, a single change costs about
    // 2 log2(n) + 1 bits of tree; several changes share the upper levels.
    struct Case {
        int parms;
        std::vector<int> changed;
        std::string tree;
    };
    // With an odd number of parms the first half is the larger one. Five parms split into 0-2 and
    // 3-4, and 0-2 into 0-1 and 2, so a change to parm 2 reads 1 for 0-4, 1 for 0-2, 0 for 0-1, 1
    // for parm 2 and 0 for 3-4.
    const Case cases[] = {
        {1, {0}, "1"},       {1, {}, "0"},        {2, {1}, "101"},
        {8, {0}, "1111000"}, {8, {7}, "1010101"}, {8, {0, 7}, "11110010101"},
        {5, {2}, "11010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parms << " parms, tree " << c.tree);
        std::vector<bool> values(c.parms, false);
        WriteFn write = [&values](PackedData& d) {
            for (bool v : values)
                d.writeBool(v, false);
        };
        ReadFn read = [&values](PackedData& d) {
            for (size_t i = 0; i < values.size(); ++i)
                d.readBool();
        };
        DeltaLink link;
        link.startFrom(write, read);
        for (int i : c.changed)
            values[i] = true;
        PackedData message = link.send(write);
        // The values follow the finished tree and are not mixed into it; each changed bool is a
        // single 1. Asking for 64 bits, more than a message here has, also proves that nothing
        // comes after them.
        EXPECT_EQ(bitString(message, 0, 64), c.tree + std::string(c.changed.size(), '1'));
        std::vector<bool> got;
        ASSERT_TRUE(link.receive(message, [&got, &c](PackedData& d) {
            for (int i = 0; i < c.parms; ++i)
                got.push_back(d.readBool());
        }));
        EXPECT_EQ(got, values);
    }
}

// Even an object that recorded nothing sends its "no change" bit. The reader relies on that bit: a
// message with no bits at all is refused, as BadMessagesFailTheStream shows.
TEST(PackedDataObjectTest, ObjectWithoutParmsWritesOneZeroBit)
{
    for (bool tree : {true, false}) {
        DeltaLink link;
        link.changeTree = tree;
        link.startFrom([](PackedData&) {}, [](PackedData&) {});
        PackedData message = link.send([](PackedData&) {});
        EXPECT_EQ(message.getBitCount(), 1u);
        EXPECT_EQ(bitString(message, 0, 1), "0");
        EXPECT_TRUE(link.receive(message, [](PackedData&) {}));
    }
}

// ---- every kind of value ----

namespace {

// One field written either as its zero form or as a value, and read back as
// text.
struct KindCase {
    // The zero form is what a reader can rebuild on its own when the field is not sent and there
    // is no baseline; the value form is anything that has to be sent.
    const char* name;
    std::function<void(PackedData&, bool value)> write;
    std::function<std::string(PackedData&)> read;
    std::string zeroText;
    std::string valueText;
};

// A nested object of that id holding one 32-bit field x; its zero form is
// id 0 holding 0.
KindCase nestedObjectCase(const char* name, int id, int x)
{
    // id and x are captured by value because the lambdas run long after this function has
    // returned.
    return {name,
            [id, x](PackedData& d, bool v) {
                d.writeObjectStart(v ? id : 0);
                d.writeInt(v ? x : 0, 32);
                d.writeObjectEnd();
            },
            [](PackedData& d) {
                int readId = d.readObjectStart();
                int readX = d.readInt(32);
                d.readObjectEnd();
                return std::to_string(readId) + ":" + std::to_string(readX);
            },
            "0:0", std::to_string(id) + ":" + std::to_string(x)};
}

std::vector<KindCase> kindCases()
{
    return {
        {"int 32", [](PackedData& d, bool v) { d.writeInt(v ? -70000 : 0, 32); },
         [](PackedData& d) { return std::to_string(d.readInt(32)); }, "0", "-70000"},
        {"int 13", [](PackedData& d, bool v) { d.writeInt(v ? -1 : 0, 13); },
         [](PackedData& d) { return std::to_string(d.readInt(13)); }, "0", "-1"},
        {"unsigned 8", [](PackedData& d, bool v) { d.writeUnsigned(v ? 200u : 0u, 8); },
         [](PackedData& d) { return std::to_string(d.readUnsigned(8)); }, "0", "200"},
        {"byte", [](PackedData& d, bool v) { d.writeByte(v ? -3 : 0); },
         [](PackedData& d) { return std::to_string(static_cast<int>(d.readByte())); }, "0", "-3"},
        {"float", [](PackedData& d, bool v) { d.writeFloat(v ? 2.5f : 0.0f); },
         [](PackedData& d) { return std::to_string(d.readFloat()); }, std::to_string(0.0f),
         std::to_string(2.5f)},
        {"double", [](PackedData& d, bool v) { d.writeDouble(v ? 1e100 : 0.0); },
         [](PackedData& d) { return std::to_string(d.readDouble()); }, std::to_string(0.0),
         std::to_string(1e100)},
        {"bool", [](PackedData& d, bool v) { d.writeBool(v); },
         [](PackedData& d) { return std::string(d.readBool() ? "true" : "false"); }, "false", "true"},
        {"string", [](PackedData& d, bool v) { d.writeString(v ? "hello" : ""); },
         [](PackedData& d) { return std::string(d.readString()); }, "", "hello"},
        {"string array",
         [](PackedData& d, bool v) {
             d.writeStringArray(v ? Array<String>{"a", "", "bc"} : Array<String>{});
         },
         [](PackedData& d) {
             // The array starts with an old element to show that reading replaces the contents.
             // This matters most for an empty array that was never sent, which must still clear
             // the target.
             Array<String> values{"stale"};
             d.readStringArray(values);
             std::string text;
             for (const String& s : values)
                 text += "[" + s + "]";
             return text;
         },
         "", "[a][][bc]"},
        {"int array",
         [](PackedData& d, bool v) {
             d.writeIntArray(v ? Array<int>{1, -2, 70000} : Array<int>{});
         },
         [](PackedData& d) {
             // Starts non-empty for the same reason as the string array.
             Array<int> values{99};
             d.readIntArray(values);
             std::string text;
             for (int value : values)
                 text += std::to_string(value) + ",";
             return text;
         },
         "", "1,-2,70000,"},
        {"bit array",
         [](PackedData& d, bool v) {
             d.writeBitArray(v ? BitArray{true, false, true} : BitArray{});
         },
         [](PackedData& d) {
             BitArray bits;
             d.readBitArray(bits, true);
             std::string text;
             for (bool bit : bits)
                 text += bit ? '1' : '0';
             return text;
         },
         "", "101"},
        {"optional object",
         [](PackedData& d, bool v) {
             d.writeOptionalObjectStart(v, nullptr);
             if (v)
                 d.writeInt(4, 32);
             d.writeOptionalObjectEnd();
         },
         [](PackedData& d) {
             std::string text = "absent";
             if (d.readOptionalObjectStart(nullptr))
                 text = "x=" + std::to_string(d.readInt(32));
             d.readOptionalObjectEnd();
             return text;
         },
         "absent", "x=4"},
        nestedObjectCase("nested object", 3, 4),
        // An object of id 0 with fields is still sent: zeros are only what
        // the reader can rebuild without the stream.
        nestedObjectCase("nested object of id 0", 0, 9),
        {"nested object of negative id",
         [](PackedData& d, bool v) {
             // The object has no fields, so the id alone must make it count as changed, and -5
             // must keep its sign.
             d.writeObjectStart(v ? -5 : 0);
             d.writeObjectEnd();
         },
         [](PackedData& d) {
             int id = d.readObjectStart();
             d.readObjectEnd();
             return std::to_string(id);
         },
         "0", "-5"},
    };
}

} // namespace

TEST(PackedDataObjectTest, EveryKindAgainstNoBaselineAndAgainstItsBaseline)
{
    for (const KindCase& c : kindCases()) {
        SCOPED_TRACE(c.name);
        std::string got;
        ReadFn read = [&](PackedData& d) { got = c.read(d); };
        // Wraps a case with its choice of form already made, so it can be passed to send like any
        // other write function.
        auto writeAs = [&](bool value) { return WriteFn([&c, value](PackedData& d) { c.write(d, value); }); };

        // Without a baseline a zero, empty or false field is not sent.
        DeltaLink link;
        // The single bit is the mask's 0. The reader fills in the zero form by itself.
        PackedData zero = link.send(writeAs(false));
        EXPECT_EQ(zero.getBitCount(), 1u);
        ASSERT_TRUE(link.receive(zero, read));
        EXPECT_EQ(got, c.zeroText);

        // A fresh link drops both baselines, so the value is also tested as a first message.
        link = DeltaLink();
        PackedData value = link.send(writeAs(true));
        EXPECT_GT(value.getBitCount(), 1u);
        ASSERT_TRUE(link.receive(value, read));
        EXPECT_EQ(got, c.valueText);

        // Against its own value: one bit, and the reader takes the value
        // from its baseline.
        PackedData same = link.send(writeAs(true));
        EXPECT_EQ(same.getBitCount(), 1u);
        // Cleared so that text left over from the previous read cannot pass for a result.
        got.clear();
        ASSERT_TRUE(link.receive(same, read));
        EXPECT_EQ(got, c.valueText);
        expectSameObject(*link.writerBaseline, *link.readerBaseline);

        // Back to zero against that baseline is a change.
        PackedData back = link.send(writeAs(false));
        // Here a zero may not be left out: an unsent field means "as in the baseline", and the
        // reader would keep the old value.
        EXPECT_GT(back.getBitCount(), 1u);
        ASSERT_TRUE(link.receive(back, read));
        EXPECT_EQ(got, c.zeroText);
        expectSameObject(*link.writerBaseline, *link.readerBaseline);
    }
}

TEST(PackedDataObjectTest, UnchangedObjectIsOneBitAndCanBeSkipped)
{
    PetFallbacks fallbacks;
    Record record;
    record.hp = 50;
    record.heading = 1.5f;
    record.name = "Ilsa";
    record.flag = true;
    record.list = {3, 4};
    record.nestedId = 7;
    record.nestedA = -2;
    record.nestedB = 9;
    record.hasPet = true;
    record.pet = {5, 6};
    Record got;
    for (bool tree : {true, false}) {
        SCOPED_TRACE(tree ? "tree" : "bit list");
        DeltaLink link;
        link.changeTree = tree;
        WriteFn write = [&](PackedData& d) { writeRecord(d, record, fallbacks.writer.get()); };
        ReadFn read = [&](PackedData& d) { got = readRecord(d, fallbacks.reader.get()); };
        link.startFrom(write, read);
        EXPECT_EQ(got, record);

        PackedData message = link.send(write);
        EXPECT_EQ(message.getBitCount(), 1u);
        EXPECT_EQ(bitString(message, 0, 1), "0");
        // Emptied so that the equal record below can only have come from the reader's baseline;
        // the message holds no values.
        got = Record();
        ASSERT_TRUE(link.receive(message, read));
        EXPECT_EQ(got, record);
        expectSameObject(*link.writerBaseline, *link.readerBaseline);

        // A writer may ask first and send nothing at all.
        PackedData skipped = bitStream();
        skipped.beginDeltaWrite(link.writerBaseline.get(), tree);
        write(skipped);
        // Asked after the fields are written, since only then is there something to compare, and
        // before the write is ended.
        EXPECT_FALSE(skipped.hasObjectChanged());
        skipped.endDeltaWrite(false);
        // Nothing at all is sent, against one bit for an unchanged object that was sent.
        EXPECT_EQ(skipped.getBitCount(), 0u);

        PackedData changed = bitStream();
        changed.beginDeltaWrite(link.writerBaseline.get(), tree);
        Record other = record;
        // The change sits in a field of the optional child, and it must still make the top object
        // count as changed.
        other.pet.y = 8;
        writeRecord(changed, other, fallbacks.writer.get());
        EXPECT_TRUE(changed.hasObjectChanged());
        changed.endDeltaWrite(true);
        EXPECT_GT(changed.getBitCount(), 1u);
    }
}

// ---- reliable fields ----

TEST(PackedDataObjectTest, ReliableFieldIsResentUntilAcknowledged)
{
    // Both fields change in message 10; the reliable one is sent until the
    // peer has acknowledged 10, the other only once.
    struct Step {
        int stamp;
        int acknowledged;
        int value;
        bool reliableSent;
        bool unreliableSent;
    };
    // Message 10 changes both fields. 11 and 12 go out with 9 acknowledged, older than the change,
    // so the reliable field goes again; 13 knows of 10 and stops. The change in 15 is acknowledged
    // in time for 16, so it goes once.
    const Step steps[] = {
        {9, 8, 1, false, false}, {10, 9, 2, true, true},    {11, 9, 2, true, false},
        {12, 9, 2, true, false}, {13, 10, 2, false, false}, {14, 13, 2, false, false},
        {15, 13, 3, true, true}, {16, 15, 3, false, false},
    };
    DeltaLink link;
    int value = 1;
    WriteFn write = [&value](PackedData& d) {
        d.writeInt(value, 32, true);
        d.writeInt(value, 32, false);
    };
    ReadFn read = [](PackedData& d) {
        d.readInt(32);
        d.readInt(32);
    };
    link.startFrom(write, read);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "message " << s.stamp << ", acknowledged " << s.acknowledged);
        value = s.value;
        // Nothing is received here, as the stamps passed in stand for the peer's acknowledgements
        // and only the writer's marks are tested.
        link.send(write, s.stamp, s.acknowledged);
        // After send the baseline is the object just sent, so its marks tell what that message
        // carried.
        EXPECT_EQ(link.writerBaseline->hasParmChanged(0), s.reliableSent);
        EXPECT_EQ(link.writerBaseline->hasParmChanged(1), s.unreliableSent);
    }
}

TEST(PackedDataObjectTest, ReliableFieldsInsideChildrenAreResentToo)
{
    PetFallbacks fallbacks;
    Record record;
    DeltaLink link;
    WriteFn write = [&](PackedData& d) { writeRecord(d, record, fallbacks.writer.get()); };
    Record got;
    ReadFn read = [&](PackedData& d) { got = readRecord(d, fallbacks.reader.get()); };
    link.startFrom(write, read);

    // Message 1 (the pet appears, the nested object changes) is lost.
    record.hasPet = true;
    record.pet = {4, 5};
    record.nestedA = 6;
    // The writer's baseline now has the pet although the reader never got it. The next comparison
    // finds no difference, so only the resending of reliable fields can carry it over.
    link.send(write, 1, 0);
    // Message 2 changes nothing, yet carries all of it again.
    PackedData second = link.send(write, 2, 0);
    // The reader still holds the start baseline, without a pet, so the pet is compared with the
    // fallback at this end.
    ASSERT_TRUE(link.receive(second, read));
    EXPECT_EQ(got, record);
    expectSameObject(*link.writerBaseline, *link.readerBaseline);
    // Once 2 is acknowledged nothing is left to send.
    PackedData third = link.send(write, 3, 2);
    // 2 is newer than message 1, where the fields last changed, so one "no change" bit is left.
    EXPECT_EQ(third.getBitCount(), 1u);
}

// ---- growth, optional and nested objects ----

TEST(PackedDataObjectTest, ParmsBeyondTheBaselineAreAlwaysSent)
{
    // An object of variable length (bit list): the first two parms match the
    // baseline, the two new ones are zero and go all the same.
    int count = 2;
    std::vector<int> got;
    WriteFn write = [&count](PackedData& d) {
        for (int i = 0; i < count; ++i)
            d.writeInt(i == 0 ? 7 : 0, 32, false);
    };
    ReadFn read = [&count, &got](PackedData& d) {
        got.clear();
        for (int i = 0; i < count; ++i)
            got.push_back(d.readInt(32));
    };
    DeltaLink link;
    // A bit list states how many parms it covers, so the reader can follow an object that has
    // outgrown its baseline.
    link.changeTree = false;
    link.startFrom(write, read);
    ASSERT_EQ(got, (std::vector<int>{7, 0}));

    count = 4;
    PackedData message = link.send(write);
    // After the flag comes the count 4, as a 1 and then 00100000, and then 0011: parms 0 and 1 as
    // before, parms 2 and 3 sent.
    EXPECT_EQ(bitString(message, 0, 1 + 9 + 4), "1"
                                                "100100000"
                                                "0011");
    // Each new zero costs the full 17 bits, 48 in all. This differs from an object with no
    // baseline at all, where zeros are left out.
    EXPECT_EQ(message.getBitCount(), 1u + 9 + 4 + 17 + 17);
    ASSERT_TRUE(link.receive(message, read));
    EXPECT_EQ(got, (std::vector<int>{7, 0, 0, 0}));
    expectSameObject(*link.writerBaseline, *link.readerBaseline);
}

TEST(PackedDataObjectTest, OptionalObjectTransitions)
{
    struct Case {
        const char* name;
        bool before;
        bool after;
        int afterX;
        std::string bits; // parent tree, present flag, child mask...
        uint32_t total;
    };
    // The parent has one parm, so its tree is one bit. A pet that goes away costs that bit and a
    // present flag of 0. One that appears gives 1, then flag 1, then the child's tree 110 (a
    // change, in x, not in y), then 17 bits for x: 22 in all.
    const Case cases[] = {
        {"present to absent sends the flag only", true, false, 0, "10", 2},
        {"absent stays absent", false, false, 0, "0", 1},
        {"present and unchanged", true, true, 5, "0", 1},
        // The child's tree runs against the default baseline: x changed.
        {"absent to present", false, true, 5,
         "11"
         "110",
         5 + 17},
        // Against the previous child: y unchanged, x changed.
        {"present with a changed field", true, true, 8,
         "11"
         "110",
         5 + 17},
    };
    PetFallbacks fallbacks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool present = c.before;
        // Equal to the default pet in y and different in x, so the two baselines that a child may
        // be compared with can be told apart by their bits.
        Pet pet{5, 0};
        WriteFn write = [&](PackedData& d) {
            d.writeOptionalObjectStart(present, fallbacks.writer.get());
            if (present)
                writePetFields(d, pet);
            d.writeOptionalObjectEnd();
        };
        bool gotPresent = false;
        Pet got;
        ReadFn read = [&](PackedData& d) {
            gotPresent = d.readOptionalObjectStart(fallbacks.reader.get());
            // An absent pet has no fields in the message, so nothing may be read for it.
            got = gotPresent ? readPetFields(d) : Pet();
            d.readOptionalObjectEnd();
        };
        DeltaLink link;
        link.startFrom(write, read);
        // The start is acknowledged, so nothing is resent.
        present = c.after;
        pet.x = c.afterX;
        PackedData message = link.send(write, 1, 0);
        EXPECT_EQ(bitString(message, 0, static_cast<uint32_t>(c.bits.size())), c.bits);
        EXPECT_EQ(message.getBitCount(), c.total);
        ASSERT_TRUE(link.receive(message, read));
        EXPECT_EQ(gotPresent, c.after);
        if (c.after) {
            EXPECT_EQ(got.x, c.afterX);
            EXPECT_EQ(got.y, 0);
        }
        expectSameObject(*link.writerBaseline, *link.readerBaseline);
    }
}

TEST(PackedDataObjectTest, NestedObjectsDeltaAgainstTheirOwnBaselines)
{
    struct Item {
        int id;
        int a, b, c;
    };
    // The two objects have the same fields and differ only in id, so a child compared with its
    // neighbour's baseline would be hard to miss once one of them changes.
    std::vector<Item> items = {{3, 1, 2, 3}, {5, 1, 2, 3}};
    int after = 0;
    WriteFn write = [&](PackedData& d) {
        for (const Item& item : items) {
            d.writeObjectStart(item.id);
            d.writeInt(item.a, 32, false);
            d.writeInt(item.b, 32, false);
            d.writeInt(item.c, 32, false);
            d.writeObjectEnd();
        }
        // Written after the last object is closed, to show that later fields go back to the top
        // object.
        d.writeInt(after, 32, false);
    };
    std::vector<Item> got;
    int gotAfter = 0;
    ReadFn read = [&](PackedData& d) {
        got.clear();
        for (size_t k = 0; k < items.size(); ++k) {
            Item item;
            item.id = d.readObjectStart();
            item.a = d.readInt(32);
            item.b = d.readInt(32);
            item.c = d.readInt(32);
            d.readObjectEnd();
            got.push_back(item);
        }
        gotAfter = d.readInt(32);
    };
    auto expectRead = [&]() {
        // An ASSERT inside this lambda leaves only the lambda, but it does keep the loop from
        // indexing past the end of got.
        ASSERT_EQ(got.size(), items.size());
        for (size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(got[k].id, items[k].id);
            EXPECT_EQ(got[k].a, items[k].a);
            EXPECT_EQ(got[k].b, items[k].b);
            EXPECT_EQ(got[k].c, items[k].c);
        }
        EXPECT_EQ(gotAfter, after);
    };
    DeltaLink link;
    link.startFrom(write, read);
    expectRead();
    // The field after the objects went to the top object, not a child.
    ASSERT_EQ(link.readerBaseline->size(), 3u);
    EXPECT_EQ((*link.readerBaseline)[2].kind, PackedDataParm::KindInt);

    // Only the second object's b changed: only that child is sent, with a
    // bit-list mask of its own.
    items[1].b = 9;
    PackedData message = link.send(write, 1, 0);
    // Tree over 3 parms with parm 1 marked, then id 5, then the child's
    // mask: flag, count 3, bits 010, then the value.
    EXPECT_EQ(bitString(message, 0, 5), "11010");
    // Skips the 5 bits of tree and the 17 of the id. The id goes along although it is unchanged.
    EXPECT_EQ(bitString(message, 5 + 17, 1 + 9 + 3), "1"
                                                     "111000000"
                                                     "010");
    EXPECT_EQ(message.getBitCount(), 5u + 17 + 13 + 17);
    ASSERT_TRUE(link.receive(message, read));
    expectRead();

    // A new id is sent with every field that differs from the old child.
    items[0] = {4, 1, 5, 3};
    message = link.send(write, 2, 1);
    EXPECT_EQ(bitString(message, 0, 5), "11100");
    EXPECT_EQ(bitString(message, 5 + 17, 1 + 9 + 3), "1"
                                                     "111000000"
                                                     "010");
    ASSERT_TRUE(link.receive(message, read));
    expectRead();
    expectSameObject(*link.writerBaseline, *link.readerBaseline);
}

// Follows the nesting: 1 goes to the top, 2 into the nested object, 3 into the optional one inside
// it, 4 back to the nested one and 5 to the top again.
TEST(PackedDataObjectTest, EndClosesOnlyTheInnermostObject)
{
    PackedData data = bitStream();
    data.beginDeltaWrite(nullptr, true);
    data.writeInt(1, 32);
    data.writeObjectStart(1);
    data.writeInt(2, 32);
    data.writeOptionalObjectStart(true, nullptr);
    data.writeInt(3, 32);
    data.writeOptionalObjectEnd();
    data.writeInt(4, 32);
    data.writeObjectEnd();
    data.writeInt(5, 32);
    // An end with nothing open changes nothing.
    data.writeObjectEnd();
    data.writeInt(6, 32);
    data.endDeltaWrite(true);
    ObjectPtr top(data.takeObject());
    // The id given to writeObjectStart is not among these values; they are the three ints written
    // at this level.
    EXPECT_EQ(top->intValues, (Array<unsigned>{1, 5, 6}));
    ASSERT_EQ(top->children.size(), 1u);
    // Still owned by top, so it must not be released separately.
    PackedDataObject* child = top->children[0];
    // An object from writeObjectStart is not marked top level, while one from
    // writeOptionalObjectStart is. In the tests above the first kind sends a bit list for its
    // children's fields and the second a tree.
    EXPECT_FALSE(child->topLevel);
    EXPECT_EQ(child->intValues, (Array<unsigned>{2, 4}));
    ASSERT_EQ(child->children.size(), 1u);
    EXPECT_TRUE(child->children[0]->topLevel);
    EXPECT_EQ(child->children[0]->intValues, (Array<unsigned>{3}));
}

// ---- a lossy link ----

TEST(PackedDataObjectTest, LossyLinkEndsWithEqualBaselines)
{
    // Each step changes the record, sends message `stamp`, then the link
    // delivers the listed earlier messages in that order. The reader drops
    // any message not newer than the last it applied (as the connection
    // does) and acknowledges the newest it applied, which the writer learns
    // one message later.
    struct Step {
        std::function<void(Record&)> change;
        std::vector<int> deliver;
    };
    // Message 2 is lost, but 3 goes out with only 1 acknowledged, so it carries the name again
    // along with the flag. Message 9, in which the pet goes away, is lost too and is made good by
    // 10. Entries such as {5, 4} and {11, 5} deliver a message that is already out of date.
    const std::vector<Step> steps = {
        {[](Record& r) { r.hp = 10; }, {1}},
        {[](Record& r) { r.name = "Orm"; }, {}}, // 2 lost
        {[](Record& r) { r.flag = true; }, {3}},
        {[](Record& r) {
             r.list = {1, 2, 3};
         },
         {}},
        {[](Record& r) {
             r.hasPet = true;
             r.pet = {2, 3};
         },
         {5, 4}}, // reordered
        {[](Record& r) {
             r.nestedId = 4;
             r.nestedA = -8;
         },
         {6, 6}}, // duplicated
        {[](Record& r) { r.hp = 11; }, {}},
        {[](Record& r) { r.pet.y = 30; }, {}},
        {[](Record& r) { r.hasPet = false; }, {8, 7}},
        {[](Record& r) { r.nestedB = 200; }, {}},
        {[](Record& r) { r.hasPet = true; }, {10}}, // back, against the default
        {[](Record& r) { r.list.clear(); }, {11, 5}},
        {[](Record& r) {
             r.hp = 12;
             r.name = "Orma";
         },
         {}},
        {[](Record&) {}, {12, 13}},
    };
    PetFallbacks fallbacks;
    Record record;
    DeltaLink link;
    Record got;
    ReadFn read = [&](PackedData& d) { got = readRecord(d, fallbacks.reader.get()); };
    auto writeOf = [&fallbacks](const Record& r) {
        return WriteFn([&fallbacks, r](PackedData& d) { writeRecord(d, r, fallbacks.writer.get()); });
    };
    link.startFrom(writeOf(record), read);

    // Messages are kept by stamp so that they can arrive late or twice, together with the record
    // each was made from.
    std::map<int, PackedData> sent;
    std::map<int, Record> sentRecord;
    int applied = 0;
    int acknowledged = 0;
    int stamp = 0;
    auto deliver = [&](int s) {
        SCOPED_TRACE(testing::Message() << "deliver " << s);
        // An older message, or a repeat, was made for a state the reader has already left;
        // applying it would set the baseline back.
        if (s <= applied)
            return;
        ASSERT_TRUE(link.receive(sent.at(s), read));
        applied = s;
        // Every field as of that message, the unreliable heading included,
        // because it changed in that very message.
        EXPECT_EQ(got, sentRecord.at(s));
    };
    auto sendOne = [&]() {
        ++stamp;
        // Changes in each message and is not reliable, so a lost heading is never resent and is
        // simply replaced by the next one.
        record.heading = 1.5f * stamp;
        sent[stamp] = link.send(writeOf(record), stamp, acknowledged);
        sentRecord[stamp] = record;
        // Set after sending, so the writer learns what was applied one message late, and fields go
        // on being resent for that long.
        acknowledged = applied;
    };
    for (const Step& step : steps) {
        step.change(record);
        sendOne();
        for (int s : step.deliver)
            deliver(s);
    }
    // Two quiet messages: the first is sent while the writer still thinks
    // the last ones unacknowledged, the second only once they are.
    sendOne();
    deliver(stamp);
    sendOne();
    deliver(stamp);
    EXPECT_EQ(got, record);
    expectSameObject(*link.writerBaseline, *link.readerBaseline);
}

// ---- refusing bad input ----

TEST(PackedDataObjectTest, BadMessagesFailTheStream)
{
    struct Case {
        const char* name;
        // Builds the message from raw bits.
        WriteFn build;
        // Without a baseline the mask is a bit list, so the hand-made messages must match both
        // this and changeTree to fail for the reason their name gives.
        bool withBaseline;
        bool changeTree;
    };
    const Case cases[] = {
        // Parm 0 marked in the tree, then the message ends (the rest of the
        // last byte reads as zeros, and a long-form int needs 32 more bits).
        {"tree value missing",
         [](PackedData& d) {
             for (bool bit : {true, true, true, false, false})
                 d.writeBool(bit);
         },
         true, true},
        {"bit list value missing",
         [](PackedData& d) {
             // A bit list for three parms with the marks 100: parm 0 is announced, but its value
             // never follows.
             d.writeBool(true);
             d.writeCount(3);
             d.writeBool(true);
             d.writeBool(false);
             d.writeBool(false);
         },
         false, false},
        {"mask count past the end",
         [](PackedData& d) {
             d.writeBool(true);
             // Announces far more mask bits than the message holds, so the count itself must be
             // refused.
             d.writeCount(5000);
         },
         false, false},
        {"empty message", [](PackedData&) {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeltaLink link;
        link.changeTree = c.changeTree;
        WriteFn write = [](PackedData& d) {
            d.writeInt(1, 32);
            d.writeString("abc");
            d.writeInt(2, 32);
        };
        ReadFn read = [](PackedData& d) {
            d.readInt(32);
            d.readString();
            d.readInt(32);
        };
        if (c.withBaseline)
            link.startFrom(write, read);
        // These writes happen outside a delta write, so they go straight to the buffer and form
        // the mask bit by bit.
        PackedData message = bitStream();
        c.build(message);
        EXPECT_FALSE(link.receive(message, read));
    }
}

// With no parms the only mask that makes sense is a single 0. A tree that starts with 1 marks a
// change with no parm to belong to.
TEST(PackedDataObjectTest, TreeMarkedOverNoParmsFails)
{
    DeltaLink link;
    link.startFrom([](PackedData&) {}, [](PackedData&) {});
    PackedData message = bitStream();
    message.writeBool(true);
    message.writeBool(true);
    message.writeBool(true);
    EXPECT_FALSE(link.receive(message, [](PackedData&) {}));
}

TEST(PackedDataObjectTest, UnsentParmOfAnotherKindThanTheBaselineFails)
{
    // The reader's fields depend on what it read; a peer that makes them
    // differ from the baseline's must not make it index the wrong values.
    DeltaLink link;
    // A single 0 then tells the reader to take its one field from the baseline, where parm 0 is a
    // string and there are no ints at all.
    link.changeTree = false;
    link.startFrom([](PackedData& d) { d.writeString("abc"); }, [](PackedData& d) { d.readString(); });
    PackedData message = bitStream();
    message.writeBool(false); // unchanged: everything from the baseline
    int value = -1;
    EXPECT_FALSE(link.receive(message, [&value](PackedData& d) { value = d.readInt(32); }));
    // 0 and not the initial -1: the refused read still returns, with a zero and not with a value
    // picked from the baseline.
    EXPECT_EQ(value, 0);
}

TEST(PackedDataObjectTest, EveryTruncationOfAMessageReadsInsideTheBuffer)
{
    PetFallbacks fallbacks;
    Record before;
    Record after;
    // Above 65535, so the value needs the long form, which gives the cuts more places to fall
    // inside a field.
    after.hp = 90000;
    after.heading = 0.25f;
    after.name = "Velt";
    after.list = {5, 6, 7};
    after.nestedId = 2;
    after.nestedA = 3;
    after.hasPet = true;
    after.pet = {1, 2};
    DeltaLink link;
    ReadFn read = [&](PackedData& d) { readRecord(d, fallbacks.reader.get()); };
    link.startFrom([&](PackedData& d) { writeRecord(d, before, fallbacks.writer.get()); }, read);
    PackedData full = link.send([&](PackedData& d) { writeRecord(d, after, fallbacks.writer.get()); });
    // Each cut loses at least the last byte, and that byte holds at least one bit of the message,
    // so each shortened copy must fail, the empty one included.
    for (int size = 0; size < full.getSize(); ++size) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        PackedData cut = bitStream();
        cut.writeBytes(full.getData(), size);
        // Only borrowed: the link keeps it, and the same baseline serves for each length.
        PackedDataObject* baseline = link.readerBaseline.get();
        cut.resetPosition();
        cut.beginDeltaRead(baseline, true);
        readRecord(cut, fallbacks.reader.get());
        cut.endDeltaRead();
        EXPECT_TRUE(cut.hasFailed());
    }
}

TEST(PackedDataObjectTest, RandomBytesReadThroughADeltaReaderStayInside)
{
    // Run under AddressSanitizer to catch reads outside the buffer.
    PetFallbacks fallbacks;
    DeltaLink link;
    ReadFn read = [&](PackedData& d) { readRecord(d, fallbacks.reader.get()); };
    Record start;
    // With a pet in the baseline, random marks can also reach the code that reads a child against
    // its previous state.
    start.hasPet = true;
    link.startFrom([&](PackedData& d) { writeRecord(d, start, fallbacks.writer.get()); }, read);
    RandomGenerator random(777u);
    const int stream = 3;
    random.setSeed(stream, 4242u);
    for (int round = 0; round < 300; ++round) {
        PackedData message = bitStream();
        int size = static_cast<int>(random.next(stream) % 40);
        for (int i = 0; i < size; ++i)
            message.writeByte(static_cast<char>(random.next(stream)));
        // The same bytes are read twice, as a tree against the baseline and as a bit list without
        // one, after rewinding each time.
        for (bool tree : {true, false}) {
            message.resetPosition();
            message.beginDeltaRead(tree ? link.readerBaseline.get() : nullptr, tree);
            readRecord(message, fallbacks.reader.get());
            message.endDeltaRead();
            // Random bytes may happen to form a valid message, so neither success nor failure is
            // demanded, only a position within the buffer.
            EXPECT_LE(message.getBytePosition(), static_cast<uint32_t>(message.getSize()));
        }
    }
}

// ---- the stream's side and the pool ----

TEST(PackedDataObjectTest, ByteModeWritesEverythingInFull)
{
    // Not made with bitStream, so it stays in byte mode. beginDeltaWrite then leaves deltaMode off
    // and the fields go straight to the buffer, zeros included.
    PackedData data;
    data.beginDeltaWrite(nullptr, true);
    EXPECT_FALSE(data.deltaMode);
    data.writeInt(0, 32);
    data.writeString("x");
    data.writeObjectStart(0);
    data.writeObjectEnd();
    data.endDeltaWrite(true);
    // 4 bytes for the int, 2 for the string and 4 for the object's id; the object's end writes
    // nothing.
    EXPECT_EQ(data.getSize(), 4 + 2 + 4);
    EXPECT_EQ(data.takeObject(), nullptr);
    EXPECT_FALSE(data.hasObjectChanged());

    data.resetPosition();
    data.beginDeltaRead(nullptr, true);
    EXPECT_EQ(data.readInt(32), 0);
    EXPECT_EQ(data.readString(), "x");
    EXPECT_EQ(data.readObjectStart(), 0);
    data.endDeltaRead();
    EXPECT_EQ(data.takeObject(), nullptr);
    EXPECT_FALSE(data.hasFailed());
}

TEST(PackedDataObjectTest, RawAccessGoesToTheBufferInDeltaMode)
{
    PackedData data = bitStream();
    data.beginDeltaWrite(nullptr, true);
    // While this is set, writes bypass the recorded object and land in the buffer at once, which
    // puts them ahead of the mask that endDeltaWrite writes.
    data.rawAccess = true;
    data.writeUnsigned(6, 4);
    data.rawAccess = false;
    data.writeInt(5, 32);
    // Only the raw field has reached the buffer so far.
    EXPECT_EQ(data.getBitCount(), 4u);
    ASSERT_NE(data.deltaObject, nullptr);
    EXPECT_EQ(data.deltaObject->size(), 1u);
    data.endDeltaWrite(true);
    EXPECT_FALSE(data.deltaMode);
    // The 4 raw bits, then a flag, a 9-bit count, one mark and 17 bits of value. The mask is a bit
    // list although a change tree was asked for, because there is no baseline.
    EXPECT_EQ(data.getBitCount(), 4u + 1 + 9 + 1 + 17);

    data.resetPosition();
    // The raw field lies before the mask, so it has to be read before the delta read begins.
    EXPECT_EQ(data.readUnsigned(4), 6u);
    data.beginDeltaRead(nullptr, true);
    EXPECT_EQ(data.readInt(32), 5);
    data.endDeltaRead();
    EXPECT_FALSE(data.hasFailed());
}

TEST(PackedDataObjectTest, ClearDestroysTheObjectUnlessTaken)
{
    // The pool is shared by the whole program, so it is emptied first to make the counts below
    // start from zero.
    PackedDataObject::deletePool();
    {
        PackedData data = bitStream();
        data.beginDeltaWrite(nullptr, true);
        ASSERT_NE(data.deltaObject, nullptr);
        data.clear();
        EXPECT_EQ(data.deltaObject, nullptr);
        // Destroyed, not pooled.
        EXPECT_EQ(PackedDataObject::getPoolSize(), 0);
    }
    ObjectPtr kept;
    {
        PackedData data = bitStream();
        data.beginDeltaWrite(nullptr, true);
        data.writeInt(3, 32);
        // Ownership passes to kept, and a second take gives nullptr, so the object cannot end up
        // with two owners.
        kept.reset(data.takeObject());
        EXPECT_EQ(data.takeObject(), nullptr);
    }
    // The stream is gone; the object is the caller's and no longer points
    // at it.
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->stream, nullptr);
    EXPECT_EQ(kept->intValues, (Array<unsigned>{3}));
}

TEST(PackedDataObjectTest, PoolKeepsObjectsEmptyWithTheirCapacityUpToItsLimit)
{
    PackedDataObject::deletePool();
    // Releasing nullptr is allowed and adds nothing to the pool.
    PackedDataObject::releaseToPool(nullptr);
    EXPECT_EQ(PackedDataObject::getPoolSize(), 0);

    for (int parms : {0, 9, 10, 200}) {
        SCOPED_TRACE(parms);
        PackedDataObject::deletePool();
        PackedDataObject* object = PackedDataObject::takeFromPool();
        for (int i = 0; i < parms; ++i)
            object->recordInt(1, 32, true, false);
        // Read before the release, since the object is no longer the caller's afterwards.
        const size_t capacity = object->capacity();
        PackedDataObject::releaseToPool(object);
        EXPECT_EQ(PackedDataObject::getPoolSize(), 1);
        PackedDataObject* again = PackedDataObject::takeFromPool();
        // The pool was emptied for this round and holds one object, so the same pointer must come
        // back, cleared but with its memory kept.
        EXPECT_EQ(again, object);
        EXPECT_TRUE(again->empty());
        EXPECT_TRUE(again->intValues.empty());
        EXPECT_EQ(again->capacity(), capacity) << "taken again without growing";
        PackedDataObject::releaseToPool(again);
    }

    // A burst of releases beyond the limit is destroyed, not kept.
    PackedDataObject::deletePool();
    const size_t limit = PackedDataObject::maxPooledObjects;
    // Created with new, not taken from the pool, so that more objects than the limit are alive at
    // once and the last three releases find it full.
    std::vector<PackedDataObject*> burst(limit + 3);
    for (PackedDataObject*& object : burst)
        object = new PackedDataObject;
    for (PackedDataObject* object : burst)
        PackedDataObject::releaseToPool(object);
    EXPECT_EQ(static_cast<size_t>(PackedDataObject::getPoolSize()), limit);
    PackedDataObject::deletePool();

    // Resetting hands the children to the pool and keeps the owner's
    // settings.
    PackedDataObject::deletePool();
    // The owner's settings are given values that reset must keep, while topLevel is set to false
    // so that its return to true can be seen.
    PackedDataObject* object = PackedDataObject::takeFromPool();
    object->tag1 = 7;
    object->useChangeTree = false;
    object->recordObjectStart(1);
    object->closeInnermostObject();
    object->recordOptionalObjectStart(true, nullptr);
    object->closeInnermostObject();
    object->topLevel = false;
    object->reset();
    // The nested and the optional child; the object itself is still held here and is not pooled by
    // its own reset.
    EXPECT_EQ(PackedDataObject::getPoolSize(), 2);
    EXPECT_TRUE(object->children.empty());
    EXPECT_TRUE(object->topLevel);
    EXPECT_EQ(object->tag1, 7);
    EXPECT_FALSE(object->useChangeTree);
    // Deleted directly, which keeps it out of the pool, so emptying the pool afterwards leaves
    // nothing behind for later tests.
    delete object;
    PackedDataObject::deletePool();
    EXPECT_EQ(PackedDataObject::getPoolSize(), 0);
}
