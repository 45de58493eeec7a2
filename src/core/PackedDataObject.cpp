/*
 * Records a stream's values as typed parms and exchanges only those that differ from a baseline.
 * On the writing side the record calls fill an object, and writeObject then compares it, writes
 * the mask and writes the marked values in parm order. On the reading side readMask comes first,
 * and each answer call takes the next parm from the stream, the baseline or zero and records it
 * again. Objects nest through openChild, which leads to the innermost open child until that is
 * closed. Both sides must make the same calls in the same order, because a parm is identified only
 * by its position.
 */
#include "core/PackedDataObject.h"

#include <utility>

#include "core/LogSystem.h"
#include "core/PackedData.h"

namespace {

// Never destroyed: objects held by static streams may still be released into
// it while the program exits. A stack of spares: taking and giving back
// allocate nothing once it has grown.
Array<PackedDataObject*>& pool()
{
    // Built on first use, so the pool exists no matter in which order static objects start up.
    static Array<PackedDataObject*>* list = new Array<PackedDataObject*>;
    return *list;
}


// The delta layer's own reads and writes go to the buffer even while the
// stream is in delta mode.
class RawAccess {
  public:
    explicit RawAccess(PackedData* stream) : stream(stream), saved(stream && stream->rawAccess)
    {
        if (stream)
            stream->rawAccess = true;
    }
    ~RawAccess()
    {
        // Puts back the earlier state instead of false, because these scopes nest: a child's
        // writeObject runs inside its parent's. Clearing the flag there would make the parent's
        // remaining values be recorded again instead of reaching the buffer.
        if (stream)
            stream->rawAccess = saved;
    }
    // A copy would restore the flag a second time, at the end of its own life.
    RawAccess(const RawAccess&) = delete;
    RawAccess& operator=(const RawAccess&) = delete;

  private:
    PackedData* stream;
    bool saved;
};

// The sum is formed in size_t, so two large ints cannot overflow it. Index 3 with count 2 fits a
// size of 5 and index 4 does not; an empty array may start right at the end, as index 5 with count
// 0.
bool inRange(int index, int count, size_t size)
{
    return index >= 0 && count >= 0 && static_cast<size_t>(index) + static_cast<size_t>(count) <= size;
}

} // namespace

// Enough spares for a full entity table's records and their children, so
// a snapshot of it is read again without allocating; a burst of releases
// beyond it is destroyed rather than kept for good.
const size_t PackedDataObject::maxPooledObjects = 16384;

PackedDataObject::~PackedDataObject()
{
    // This passes the children to the pool, so deleting one object can add spares to it.
    reset();
}

// ---- pool ----

PackedDataObject* PackedDataObject::takeFromPool()
{
    if (pool().empty())
        return new PackedDataObject;
    // A spare was emptied when it was released, but its stream, stamps, tags and change-tree
    // option still hold the values of its last use, so whoever takes it must set those it relies
    // on.
    PackedDataObject* object = pool().back();
    pool().pop_back();
    return object;
}

void PackedDataObject::releaseToPool(PackedDataObject* object)
{
    if (!object)
        return;
    if (pool().size() >= maxPooledObjects) {
        // The destructor still hands on the children, and each of them meets the same limit in
        // turn.
        delete object;
        return;
    }
    // Reset first: its children go back before it does.
    object->reset();
    pool().push_back(object);
}

void PackedDataObject::deletePool()
{
    // Pooled objects are reset and hold no children, so deleting them adds
    // nothing back; the loop still takes whatever might.
    while (!pool().empty()) {
        Array<PackedDataObject*> spares;
        // The list is swapped out first because a destructor may push children into the pool, and
        // the list being walked must not grow meanwhile.
        spares.swap(pool());
        for (PackedDataObject* object : spares)
            delete object;
    }
}

int PackedDataObject::getPoolSize()
{
    return static_cast<int>(pool().size());
}

void PackedDataObject::reset()
{
    clear();
    changeMask.clear();
    intValues.clear();
    floatValues.clear();
    doubleValues.clear();
    boolValues.clear();
    stringValues.clear();
    // Clearing the outer array would destroy the bit lists inside it, so each is first moved to
    // the spares together with its storage.
    for (BitArray& bits : bitArrayValues)
        spareBitArrays.push_back(std::move(bits));
    bitArrayValues.clear();
    // Children are released from the back, each taken out first, so the
    // list keeps its capacity and never holds a released child.
    while (!children.empty()) {
        PackedDataObject* child = children.back();
        children.pop_back();
        releaseToPool(child);
    }
    // Both are plain links by now: the open child was one of the children just released, and the
    // baseline belongs to someone else.
    openChild = nullptr;
    baseline = nullptr;
    unchanged = false;
    topLevel = true;
}

// Only the links go. Parms, values and children stay, so the tree can still serve as a baseline.
void PackedDataObject::detachLinks()
{
    stream = nullptr;
    baseline = nullptr;
    openChild = nullptr;
    for (PackedDataObject* child : children)
        if (child)
            child->detachLinks();
}

// ---- descent ----

PackedDataObject* PackedDataObject::getInnermostObject()
{
    PackedDataObject* object = this;
    while (object->openChild)
        object = object->openChild;
    return object;
}

// Walks down to the object whose open child has none open itself and cuts the link there. With an
// outer child open and an inner one open in it, the first call ends the inner one and the next
// value belongs to the outer. The closed child stays in children.
void PackedDataObject::closeInnermostObject()
{
    if (!openChild)
        return;
    PackedDataObject* parent = this;
    while (parent->openChild->openChild)
        parent = parent->openChild;
    parent->openChild = nullptr;
}

// ---- baseline look-ups ----

const PackedDataParm* PackedDataObject::baselineParm(int i, int kind) const
{
    if (!baseline || i < 0 || static_cast<size_t>(i) >= baseline->size())
        return nullptr;
    const PackedDataParm& b = (*baseline)[i];
    if (b.kind != kind)
        return nullptr;
    const PackedDataObject& base = *baseline;
    bool valid = false;
    // Callers use the returned index without checking it again, so it is tested here against the
    // value array of its own kind.
    switch (kind) {
    case PackedDataParm::KindInt:
        valid = inRange(b.index, 1, base.intValues.size());
        break;
    case PackedDataParm::KindFloat:
        valid = inRange(b.index, 1, base.floatValues.size());
        break;
    case PackedDataParm::KindDouble:
        valid = inRange(b.index, 1, base.doubleValues.size());
        break;
    case PackedDataParm::KindBool:
        valid = inRange(b.index, 1, base.boolValues.size());
        break;
    case PackedDataParm::KindString:
        valid = inRange(b.index, 1, base.stringValues.size());
        break;
    case PackedDataParm::KindStringArray:
        valid = inRange(b.index, b.count, base.stringValues.size());
        break;
    case PackedDataParm::KindIntArray:
        valid = inRange(b.index, b.count, base.intValues.size());
        break;
    case PackedDataParm::KindBitArray:
        valid = inRange(b.index, 1, base.bitArrayValues.size());
        break;
    case PackedDataParm::KindOptionalObject:
    case PackedDataParm::KindObject:
        // For KindObject count is the id and not a length, so the range tested is one child.
        valid = inRange(b.index, 1, base.children.size()) && base.children[b.index];
        break;
    default:
        break;
    }
    return valid ? &b : nullptr;
}

const PackedDataParm* PackedDataObject::baselineParmForReadSlow(int i, int kind) const
{
    // A position without a baseline parm is no error here: the answer methods then fall back to
    // zero or an empty value.
    if (!baseline || i < 0 || static_cast<size_t>(i) >= baseline->size())
        return nullptr;
    const PackedDataParm* b = baselineParm(i, kind);
    if (!b) {
        // The writer sends every parm whose kind differs from its baseline,
        // so an unsent one must match: the two sides have lost step.
        if (stream)
            stream->markFailed();
        logDeveloper(formatString("PackedDataObject: parm %d does not match the baseline\n", i));
    }
    return b;
}

PackedDataObject* PackedDataObject::baselineChild(int i, int kind) const
{
    const PackedDataParm* b = baselineParm(i, kind);
    // An absent optional object has a child entry too, so present must be tested, or that
    // placeholder would serve as a baseline.
    if (!b || (kind == PackedDataParm::KindOptionalObject && !b->present))
        return nullptr;
    return baseline->children[b->index];
}

// ---- change mask ----

int PackedDataObject::countChangedParms() const
{
    int count = 0;
    for (int i = 0; i < static_cast<int>(size()); ++i)
        if (hasParmChanged(i))
            ++count;
    return count;
}

// Must agree with the answer methods: false means the reader fills the parm from its baseline or,
// without one, with zero or an empty value. For nested objects the result can depend on the
// child's own mask, which is built on the way.
bool PackedDataObject::parmChanged(int i)
{
    const PackedDataParm& p = (*this)[i];
    const PackedDataParm* b = nullptr;
    if (baseline) {
        // A parm of another kind at this position is always sent.
        b = baselineParm(i, p.kind);
        if (!b)
            return true;
    }
    const PackedDataObject* base = baseline;
    switch (p.kind) {
    case PackedDataParm::KindInt:
        return b ? intValues[p.index] != base->intValues[b->index] : intValues[p.index] != 0;
    case PackedDataParm::KindFloat:
        // NaN compares unequal, so it is always sent.
        return b ? !(floatValues[p.index] == base->floatValues[b->index]) : floatValues[p.index] != 0.0f;
    case PackedDataParm::KindDouble:
        return b ? !(doubleValues[p.index] == base->doubleValues[b->index]) : doubleValues[p.index] != 0.0;
    case PackedDataParm::KindBool:
        return b ? boolValues[p.index] != base->boolValues[b->index] : boolValues[p.index];
    case PackedDataParm::KindString:
        return b ? stringValues[p.index] != base->stringValues[b->index] : !stringValues[p.index].empty();
    case PackedDataParm::KindStringArray:
        if (!b)
            return p.count > 0;
        // The lengths are compared first, so that the loop stays within both runs of values.
        if (p.count != b->count)
            return true;
        for (int k = 0; k < p.count; ++k)
            if (stringValues[p.index + k] != base->stringValues[b->index + k])
                return true;
        return false;
    case PackedDataParm::KindIntArray:
        if (!b)
            return p.count > 0;
        if (p.count != b->count)
            return true;
        for (int k = 0; k < p.count; ++k)
            if (intValues[p.index + k] != base->intValues[b->index + k])
                return true;
        return false;
    case PackedDataParm::KindBitArray:
        return b ? bitArrayValues[p.index] != base->bitArrayValues[b->index]
                 : !bitArrayValues[p.index].empty();
    case PackedDataParm::KindOptionalObject: {
        if (!b)
            return p.present;
        if (p.present != b->present)
            return true;
        if (!p.present)
            return false;
        PackedDataObject* child = children[p.index];
        // The mask built here is kept: when the child is written, its own computeChanges finds it
        // complete and returns at once.
        child->computeChanges();
        return child->countChangedParms() > 0;
    }
    case PackedDataParm::KindObject: {
        PackedDataObject* child = children[p.index];
        if (b) {
            // count is the id here. A new id sends the object at once, and its fields are still
            // compared with the child at the same position, which is also the one
            // answerObjectStart takes as baseline on the reading side.
            if (p.count != b->count)
                return true;
            child->baseline = base->children[b->index];
        } else if (p.count != 0) {
            return true;
        }
        // Without a baseline an object of id 0 still goes when its fields
        // are not all zero; the reader would otherwise see zeros.
        child->computeChanges();
        return child->countChangedParms() > 0;
    }
    default:
        return false;
    }
}

void PackedDataObject::computeChanges()
{
    if (changeMask.size() == size())
        return;
    changeMask.assign(size(), false);
    for (int i = 0; i < static_cast<int>(size()); ++i) {
        PackedDataParm& p = (*this)[i];
        // A baseline of 3 parms has nothing to compare parm 3 with, so that parm is marked even
        // when it is zero. The test also keeps the baseline access further down within range.
        if (baseline && baseline->size() < static_cast<size_t>(i) + 1) {
            changeMask[i] = true;
            p.stamp = currentStamp;
            continue;
        }
        bool changed = parmChanged(i);
        changeMask[i] = changed;
        if (!p.reliable)
            continue;
        if (changed) {
            p.stamp = currentStamp;
        } else if (baseline) {
            // Unchanged since the baseline, but the peer may not have the
            // message that changed it yet.
            p.stamp = (*baseline)[i].stamp;
            // The old stamp is carried over, not renewed. With a baseline stamp of 7 and an
            // acknowledged stamp of 5 the parm is sent again; once 7 is acknowledged, an unchanged
            // parm is left out.
            if (p.stamp > acknowledgedStamp)
                changeMask[i] = true;
        }
    }
}

// No flag in the stream tells which form the mask has, so both sides decide by this test and must
// reach the same result. A baseline is required because its size gives the reader the range to
// walk.
bool PackedDataObject::usesChangeTree() const
{
    return baseline && topLevel && useChangeTree;
}

// ---- writing ----

void PackedDataObject::writeObject()
{
    if (!stream) {
        logError("PackedDataObject: cannot write an object without a stream\n");
        return;
    }
    RawAccess raw(stream);
    // The order is fixed: the mask has to be complete before it is written, and the values follow
    // it in parm order because the reader's calls ask for them that way.
    computeChanges();
    writeMask();
    for (int i = 0; i < static_cast<int>(size()); ++i)
        if (hasParmChanged(i))
            writeParmValue(i);
}

void PackedDataObject::writeMask()
{
    if (usesChangeTree()) {
        // The reader walks the range of its baseline's parms.
        if (size() != baseline->size())
            logError(formatString("PackedDataObject: change tree over %d parms against a baseline of %d\n",
                                  static_cast<int>(size()), static_cast<int>(baseline->size())));
        writeTree(0, static_cast<int>(size()) - 1);
        return;
    }
    // A single false bit stands for an object without changes; readMask turns it into the
    // unchanged flag.
    if (countChangedParms() == 0) {
        stream->writeBool(false);
        return;
    }
    stream->writeBool(true);
    stream->writeBitArray(changeMask);
}

// Writes one bit for the range, then handles the left half by recursion and the right half by
// looping. With four parms and only parm 2 changed, the bits are 1 for 0 to 3, 0 for 0 to 1, 1 for
// 2 to 3, 1 for parm 2 and 0 for parm 3. An empty range, with hi at -1, writes a single 0.
void PackedDataObject::writeTree(int lo, int hi)
{
    while (true) {
        bool any = false;
        for (int i = lo; i <= hi && !any; ++i)
            any = hasParmChanged(i);
        stream->writeBool(any);
        if (!any || lo == hi)
            return;
        int mid = lo + (hi - lo) / 2;
        writeTree(lo, mid);
        lo = mid + 1;
    }
}

void PackedDataObject::writeParmValue(int i)
{
    const PackedDataParm& p = (*this)[i];
    switch (p.kind) {
    case PackedDataParm::KindInt:
        // intValues holds plain 32-bit patterns, so the sign flag recorded with the parm picks the
        // write. answerInt picks its read by the same flag, which its caller must pass alike.
        if (p.isSigned)
            stream->writeInt(static_cast<int>(intValues[p.index]), p.bits);
        else
            stream->writeUnsigned(intValues[p.index], p.bits);
        break;
    case PackedDataParm::KindFloat:
        stream->writeFloat(floatValues[p.index]);
        break;
    case PackedDataParm::KindDouble:
        stream->writeDouble(doubleValues[p.index]);
        break;
    case PackedDataParm::KindBool:
        stream->writeBool(boolValues[p.index]);
        break;
    case PackedDataParm::KindString:
        stream->writeString(stringValues[p.index]);
        break;
    case PackedDataParm::KindStringArray:
        // The length goes ahead of the elements, because the mask says only that the parm changed,
        // not how long it is now.
        stream->writeCount(static_cast<unsigned>(p.count));
        for (int k = 0; k < p.count; ++k)
            stream->writeString(stringValues[p.index + k]);
        break;
    case PackedDataParm::KindIntArray:
        stream->writeCount(static_cast<unsigned>(p.count));
        for (int k = 0; k < p.count; ++k)
            stream->writeInt(static_cast<int>(intValues[p.index + k]), 32);
        break;
    case PackedDataParm::KindBitArray:
        stream->writeBitArray(bitArrayValues[p.index]);
        break;
    case PackedDataParm::KindOptionalObject:
        // An absent object ends after this bit, and answerOptionalObjectStart reads no mask for
        // it.
        stream->writeBool(p.present);
        if (p.present)
            children[p.index]->writeObject();
        break;
    case PackedDataParm::KindObject:
        // The id comes before the child's mask and values, the order in which answerObjectStart
        // and the calls after it read them.
        stream->writeInt(p.count, 32);
        children[p.index]->writeObject();
        break;
    default:
        break;
    }
}

// ---- reading the mask ----

void PackedDataObject::readMask()
{
    // Starting from an empty mask means that without a stream every parm counts as not sent.
    changeMask.clear();
    unchanged = false;
    if (!stream)
        return;
    RawAccess raw(stream);
    if (usesChangeTree()) {
        changeMask.assign(baseline->size(), false);
        readTree(0, static_cast<int>(baseline->size()) - 1);
    } else if (stream->readBool()) {
        stream->readBitArray(changeMask, true);
    } else {
        unchanged = true;
    }
}

// Mirrors writeTree, with the left half read by recursion and the right by looping, so the bits 1
// 0 1 1 0 over four parms mark only parm 2. A false bit leaves its whole range unmarked.
void PackedDataObject::readTree(int lo, int hi)
{
    while (true) {
        if (!stream->readBool())
            return;
        if (lo >= hi) {
            if (lo == hi)
                changeMask[lo] = true;
            else
                stream->markFailed(); // a marked range with no parms in it
            return;
        }
        int mid = lo + (hi - lo) / 2;
        readTree(lo, mid);
        lo = mid + 1;
    }
}

// ---- recording (writer) ----

void PackedDataObject::addParm(int kind, int index, int bits, bool isSigned, int count, bool reliable)
{
    PackedDataParm parm;
    parm.kind = kind;
    parm.index = index;
    parm.bits = bits;
    parm.isSigned = isSigned;
    parm.count = count;
    parm.reliable = reliable;
    push_back(parm);
}

PackedDataObject* PackedDataObject::openNewChild(PackedDataObject* childBaseline, bool childTopLevel)
{
    PackedDataObject* child = takeFromPool();
    // These assignments replace what a pooled object may still carry from its last use. Stream and
    // stamps come from the parent, so that a nested writeObject reaches the same buffer and
    // resends by the same rule.
    child->topLevel = childTopLevel;
    child->useChangeTree = true;
    child->stream = stream;
    child->baseline = childBaseline;
    child->currentStamp = currentStamp;
    child->acknowledgedStamp = acknowledgedStamp;
    children.push_back(child);
    openChild = child;
    return child;
}

void PackedDataObject::recordInt(uint32_t value, int bits, bool isSigned, bool reliable)
{
    addParm(PackedDataParm::KindInt, static_cast<int>(intValues.size()), bits, isSigned, 0, reliable);
    intValues.push_back(value);
}

void PackedDataObject::recordFloat(float value, bool reliable)
{
    addParm(PackedDataParm::KindFloat, static_cast<int>(floatValues.size()), 32, false, 0, reliable);
    floatValues.push_back(value);
}

void PackedDataObject::recordDouble(double value, bool reliable)
{
    addParm(PackedDataParm::KindDouble, static_cast<int>(doubleValues.size()), 64, false, 0, reliable);
    doubleValues.push_back(value);
}

void PackedDataObject::recordBool(bool value, bool reliable)
{
    addParm(PackedDataParm::KindBool, static_cast<int>(boolValues.size()), 1, false, 0, reliable);
    boolValues.push_back(value);
}

void PackedDataObject::recordString(const String& value, bool reliable)
{
    addParm(PackedDataParm::KindString, static_cast<int>(stringValues.size()), 0, false, 0, reliable);
    stringValues.push_back(value);
}

void PackedDataObject::recordIntArray(const Array<int>& values, bool reliable)
{
    // Array elements share intValues with single ints. If it holds 2 values, an array of 3 gets
    // index 2 and count 3, and the next int lands at index 5.
    addParm(PackedDataParm::KindIntArray, static_cast<int>(intValues.size()), 32, true,
            static_cast<int>(values.size()), reliable);
    for (int value : values)
        intValues.push_back(static_cast<unsigned>(value));
}

void PackedDataObject::recordStringArray(const Array<String>& values, bool reliable)
{
    addParm(PackedDataParm::KindStringArray, static_cast<int>(stringValues.size()), 0, false,
            static_cast<int>(values.size()), reliable);
    stringValues.insert(stringValues.end(), values.begin(), values.end());
}

void PackedDataObject::recordBitArray(const BitArray& values, bool reliable)
{
    // The index must be taken before newBitArraySlot() lengthens the list.
    addParm(PackedDataParm::KindBitArray, static_cast<int>(bitArrayValues.size()), 0, false, 0, reliable);
    newBitArraySlot() = values;
}

BitArray& PackedDataObject::newBitArraySlot()
{
    // A list a reset gave up keeps its storage for the next one.
    if (spareBitArrays.empty()) {
        bitArrayValues.emplace_back();
    } else {
        bitArrayValues.push_back(std::move(spareBitArrays.back()));
        spareBitArrays.pop_back();
        // A spare still holds its old bits, and the reader fills the slot only when it has a value
        // for it.
        bitArrayValues.back().clear();
    }
    // The reference points into bitArrayValues, so it has to be used before the list grows again.
    return bitArrayValues.back();
}

void PackedDataObject::recordObjectStart(int id)
{
    // Taken before addParm, since this parm's own position selects its partner in the baseline.
    int i = static_cast<int>(size());
    addParm(PackedDataParm::KindObject, static_cast<int>(children.size()), 0, false, id, true);
    openNewChild(baselineChild(i, PackedDataParm::KindObject), false);
}

void PackedDataObject::recordOptionalObjectStart(bool present, PackedDataObject* fallbackBaseline)
{
    int i = static_cast<int>(size());
    addParm(PackedDataParm::KindOptionalObject, static_cast<int>(children.size()), 0, false, 0, true);
    back().present = present;
    PackedDataObject* childBaseline = baselineChild(i, PackedDataParm::KindOptionalObject);
    // The fallback serves when the baseline has no present object at this position. A present
    // object is then sent, as a delta against the fallback, so the reader has to be given an equal
    // one.
    openNewChild(childBaseline ? childBaseline : fallbackBaseline, true);
}

// ---- answering (reader) ----
// Parm i is the next one: from the stream when the mask marks it, else from
// the baseline, else zero. The value is recorded so the object can serve as
// the next baseline.

uint32_t PackedDataObject::answerInt(int bits, bool isSigned)
{
    // The position is the number of parms recorded so far. Each call therefore records exactly one
    // parm, even when the read failed, or all later ones would shift against the mask and the
    // baseline.
    int i = static_cast<int>(size());
    uint32_t value = 0;
    if (hasParmChanged(i)) {
        // Without raw access the stream, still in delta mode, would not take this value from the
        // buffer.
        RawAccess raw(stream);
        value = isSigned ? static_cast<uint32_t>(stream->readInt(bits)) : stream->readUnsigned(bits);
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindInt)) {
        value = baseline->intValues[b->index];
    }
    // Recorded as not reliable: the flag steers stamps and resending, which are the writer's part.
    recordInt(value, bits, isSigned, false);
    return value;
}

float PackedDataObject::answerFloat()
{
    int i = static_cast<int>(size());
    float value = 0.0f;
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        value = stream->readFloat();
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindFloat)) {
        value = baseline->floatValues[b->index];
    }
    // A value taken from the baseline is recorded like a sent one, so this object is complete and
    // does not need the older baseline later.
    recordFloat(value, false);
    return value;
}

double PackedDataObject::answerDouble()
{
    int i = static_cast<int>(size());
    double value = 0.0;
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        value = stream->readDouble();
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindDouble)) {
        value = baseline->doubleValues[b->index];
    }
    recordDouble(value, false);
    return value;
}

bool PackedDataObject::answerBool()
{
    int i = static_cast<int>(size());
    bool value = false;
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        value = stream->readBool();
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindBool)) {
        value = baseline->boolValues[b->index];
    }
    recordBool(value, false);
    return value;
}

String PackedDataObject::answerString()
{
    int i = static_cast<int>(size());
    String value;
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        value = stream->readString();
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindString)) {
        value = baseline->stringValues[b->index];
    }
    recordString(value, false);
    return value;
}

void PackedDataObject::answerIntArray(Array<int>& values)
{
    int i = static_cast<int>(size());
    // Cleared first, so that a parm neither sent nor found in the baseline gives an empty array.
    values.clear();
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        stream->readIntArray(values);
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindIntArray)) {
        for (int k = 0; k < b->count; ++k)
            values.push_back(static_cast<int>(baseline->intValues[b->index + k]));
    }
    recordIntArray(values, false);
}

void PackedDataObject::answerStringArray(Array<String>& values)
{
    int i = static_cast<int>(size());
    values.clear();
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        stream->readStringArray(values);
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindStringArray)) {
        // baselineParm has checked index and count against stringValues, so both ends of this
        // range lie inside it.
        values.assign(baseline->stringValues.begin() + b->index,
                      baseline->stringValues.begin() + b->index + b->count);
    }
    recordStringArray(values, false);
}

void PackedDataObject::answerBitArray(BitArray& values, bool resize)
{
    int i = static_cast<int>(size());
    // The object keeps the bits as sent, whatever the caller's array holds, so
    // that it matches the writer's as a baseline. They are read into their
    // own slot, recorded once the value is known.
    const int slot = static_cast<int>(bitArrayValues.size());
    BitArray& sent = newBitArraySlot();
    bool known = true;
    if (hasParmChanged(i)) {
        RawAccess raw(stream);
        stream->readBitArray(sent, true);
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindBitArray)) {
        sent = baseline->bitArrayValues[b->index];
    } else {
        // Neither sent nor in the baseline: the caller's array is left as it was, and an empty
        // list is recorded.
        known = false;
    }
    if (known) {
        if (resize) {
            values = sent;
        } else {
            // The caller's size stays. With 8 bits there and 5 sent, bits 5 to 7 become false;
            // bits beyond the caller's size are dropped here but kept in the recorded list.
            for (size_t k = 0; k < values.size(); ++k)
                values[k] = k < sent.size() && sent[k];
        }
    }
    addParm(PackedDataParm::KindBitArray, slot, 0, false, 0, false);
}

int PackedDataObject::answerObjectStart()
{
    int i = static_cast<int>(size());
    bool sent = hasParmChanged(i);
    int id = 0;
    if (sent) {
        RawAccess raw(stream);
        id = stream->readInt(32);
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindObject)) {
        id = b->count;
    }
    addParm(PackedDataParm::KindObject, static_cast<int>(children.size()), 0, false, id, false);
    PackedDataObject* child = openNewChild(baselineChild(i, PackedDataParm::KindObject), false);
    // The child's mask follows the id directly, so it must be read before any of the child's
    // values. An unsent object with a baseline child is marked unchanged and takes its values from
    // there; without one its mask stays empty and its values come out as zero.
    if (sent)
        child->readMask();
    else if (child->baseline)
        child->unchanged = true;
    return id;
}

bool PackedDataObject::answerOptionalObjectStart(PackedDataObject* fallbackBaseline)
{
    int i = static_cast<int>(size());
    bool sent = hasParmChanged(i);
    bool present = false;
    if (sent) {
        RawAccess raw(stream);
        present = stream->readBool();
    } else if (const PackedDataParm* b = baselineParmForRead(i, PackedDataParm::KindOptionalObject)) {
        present = b->present;
    }
    addParm(PackedDataParm::KindOptionalObject, static_cast<int>(children.size()), 0, false, 0, false);
    back().present = present;
    PackedDataObject* childBaseline = baselineChild(i, PackedDataParm::KindOptionalObject);
    // A child is opened even for an absent object, so that children keeps one entry per object
    // parm and the index just recorded is valid.
    PackedDataObject* child = openNewChild(childBaseline ? childBaseline : fallbackBaseline, true);
    // Only a present object has a mask to read. One that was not sent repeats the baseline's
    // child, so unchanged makes its answers come from there.
    if (present) {
        if (sent)
            child->readMask();
        else
            child->unchanged = true;
    }
    return present;
}
