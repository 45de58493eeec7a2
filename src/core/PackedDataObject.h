#pragma once
// Baseline deltas for bit-mode streams. While a PackedData is in delta mode
// its value calls are recorded here as parms instead of going to the buffer.
// The writer compares the recorded object with a baseline (the copy the peer
// is assumed to hold) and writes a change mask followed by the changed values
// only; the reader replays the same calls, taking each value from the stream
// when the mask marks it and from its own baseline otherwise, so both sides
// end with equal objects and keep them as the next baselines.
//
// Reliable parms carry the stamp of the message that last changed them and
// are resent until the peer acknowledges a stamp at least that new; the
// others are sent once. The mask is a bit list, or for top-level objects with
// a baseline and a fixed sequence of fields, a change tree that halves the
// parm range at each level.
//
// Objects are recycled through a global pool (main thread only). An object is
// owned by exactly one of: a stream, a baseline store, its parent, the pool.
#include "core/Containers.h"
#include "core/String.h"

#include <cstdint>

class PackedData;

// One recorded field.
struct PackedDataParm {
    enum Kind {
        KindInt = 0,
        KindFloat = 1,
        KindDouble = 2,
        KindBool = 3,
        KindString = 4,
        KindStringArray = 5,
        KindIntArray = 6,
        KindBitArray = 7,
        KindOptionalObject = 8,
        KindObject = 9,
        KindNone = 10,
    };

    int kind = KindNone;
    // First value in the value array of the kind; for objects the child index.
    int index = -1;
    int bits = 0;
    bool isSigned = false;
    // Element count of arrays; the id of a nested object.
    int count = 0;
    bool present = false;
    bool reliable = false;
    // Stamp of the message that last changed it (writer side).
    int stamp = -1;
};

class PackedDataObject : public Array<PackedDataParm> {
  public:
    PackedDataObject() = default;
    PackedDataObject(const PackedDataObject&) = delete;
    PackedDataObject& operator=(const PackedDataObject&) = delete;
    // Releases the children to the pool.
    ~PackedDataObject();

    // False while the object is marked unchanged or i is beyond the mask.
    bool hasParmChanged(int i) const
    {
        if (unchanged || i < 0 || static_cast<size_t>(i) >= changeMask.size())
            return false;
        return changeMask[static_cast<size_t>(i)];
    }
    // Builds the change mask against the baseline; a mask that already covers
    // every parm is kept.
    void computeChanges();
    int countChangedParms() const;
    // The mask, then the changed values, as plain writes to the stream.
    void writeObject();
    // Empties the object for another use. Stream, tags, stamps and the
    // change-tree option keep their values.
    void reset();

    static PackedDataObject* takeFromPool();
    // Reset and pooled, with its arrays' capacity, while the pool holds
    // fewer than maxPooledObjects; else destroyed. Null is ignored.
    static void releaseToPool(PackedDataObject* object);
    static const size_t maxPooledObjects;
    // Called once at shutdown.
    static void deletePool();
    static int getPoolSize();

    // ---- used by PackedData while in delta mode ----

    // The object the next value belongs to: the deepest open child.
    PackedDataObject* getInnermostObject();
    // Closes the deepest open child, if any.
    void closeInnermostObject();
    // Reads this object's mask from the stream (reader, top level).
    void readMask();
    // Clears the stream and baseline links of the whole tree, which may not
    // outlive the pass that set them.
    void detachLinks();

    void recordInt(uint32_t value, int bits, bool isSigned, bool reliable);
    uint32_t answerInt(int bits, bool isSigned);
    void recordFloat(float value, bool reliable);
    float answerFloat();
    void recordDouble(double value, bool reliable);
    double answerDouble();
    void recordBool(bool value, bool reliable);
    bool answerBool();
    void recordString(const String& value, bool reliable);
    String answerString();
    void recordIntArray(const Array<int>& values, bool reliable);
    void answerIntArray(Array<int>& values);
    void recordStringArray(const Array<String>& values, bool reliable);
    void answerStringArray(Array<String>& values);
    void recordBitArray(const BitArray& values, bool reliable);
    void answerBitArray(BitArray& values, bool resize);
    void recordObjectStart(int id);
    int answerObjectStart();
    void recordOptionalObjectStart(bool present, PackedDataObject* fallbackBaseline);
    bool answerOptionalObjectStart(PackedDataObject* fallbackBaseline);

    BitArray changeMask;
    // Set by a reader when the whole object was not sent.
    bool unchanged = false;
    // False for nested (id) children.
    bool topLevel = true;
    Array<unsigned> intValues;
    Array<float> floatValues;
    Array<double> doubleValues;
    Array<bool> boolValues;
    Array<String> stringValues;
    Array<BitArray> bitArrayValues;
    // Owned; one per object parm, in recording order.
    Array<PackedDataObject*> children;
    PackedData* stream = nullptr;
    // Not owned.
    PackedDataObject* baseline = nullptr;
    // Free for the owner of a baseline store.
    int tag1 = 0;
    int tag2 = 0;
    PackedDataObject* openChild = nullptr;
    int currentStamp = -1;
    int acknowledgedStamp = -1;
    bool useChangeTree = true;

  private:
    bool usesChangeTree() const;
    // Baseline parm i when it exists with the given kind and its values lie
    // inside the baseline's arrays; null otherwise.
    const PackedDataParm* baselineParm(int i, int kind) const;
    // For a reader taking parm i from the baseline: null when there is none;
    // a parm of another kind means the two sides disagree and fails the stream.
    const PackedDataParm* baselineParmForRead(int i, int kind) const
    {
        // Every value of a record comes this way: the matching parm is found
        // here, the rest out of line.
        if (!baseline || i < 0 || static_cast<size_t>(i) >= baseline->size())
            return nullptr;
        const PackedDataParm& b = (*baseline)[static_cast<size_t>(i)];
        if (b.kind == kind && b.kind <= PackedDataParm::KindBool && b.index >= 0 &&
            static_cast<size_t>(b.index) < baseline->scalarCount(kind))
            return &b;
        return baselineParmForReadSlow(i, kind);
    }
    const PackedDataParm* baselineParmForReadSlow(int i, int kind) const;
    // The values of a one-value kind (int, float, double, bool).
    size_t scalarCount(int kind) const
    {
        switch (kind) {
        case PackedDataParm::KindInt:
            return intValues.size();
        case PackedDataParm::KindFloat:
            return floatValues.size();
        case PackedDataParm::KindDouble:
            return doubleValues.size();
        default:
            return boolValues.size();
        }
    }
    // The baseline's child behind parm i, when parm i is an object of that
    // kind (and present, for optional objects).
    PackedDataObject* baselineChild(int i, int kind) const;
    // Parm i differs from the baseline (or from zero without one).
    bool parmChanged(int i);
    void addParm(int kind, int index, int bits, bool isSigned, int count, bool reliable);
    // Appends an empty bit list to bitArrayValues, reusing a spare's storage.
    BitArray& newBitArraySlot();
    PackedDataObject* openNewChild(PackedDataObject* childBaseline, bool childTopLevel);

    void writeMask();
    void writeTree(int lo, int hi);
    void readTree(int lo, int hi);
    void writeParmValue(int i);

    // Bit lists of earlier uses, kept with their storage.
    Array<BitArray> spareBitArrays;
};
