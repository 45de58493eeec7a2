/*
 * Finds the earlier record a delta is written or read against, and settles who owns the new record
 * afterwards. The framing functions at the end fetch a baseline from a BaselineStore, run the
 * caller's field code inside a delta, then take the finished object out of the stream: a writer
 * stores it at once, a reader parks it in PendingBaselines until keep. KeptBaselines and
 * FrameBaselines both look records up by a linear search over type and index. FrameBaselines works
 * on a copy: begin picks the base, find, store and drop act on the working set, and commit files
 * it under the new frame number.
 */
#include "net/ProtocolBaselines.h"

#include <algorithm>

#include "core/PackedData.h"
#include "core/PackedDataObject.h"

namespace {

// Records inside the envelopes use the plain bit-list mask: it holds for any
// sequence of fields, where the change tree needs the writer's record to have
// exactly as many fields as the baseline. Both ends must agree.
const bool useChangeTree = false;

} // namespace

KeptBaselines::KeptBaselines() = default;
KeptBaselines::~KeptBaselines() = default;

// The entry keeps ownership: the pointer is good only until that record is replaced, dropped or
// cleared.
PackedDataObject* KeptBaselines::find(int type, int index) const
{
    for (const Entry& kept : entries)
        if (kept.type == type && kept.index == index)
            return kept.object.get();
    return nullptr;
}

// Takes the place of delete in both the unique and the shared pointers, so a record reaches the
// pool when its last owner lets go.
void PooledObjectRelease::operator()(PackedDataObject* object) const
{
    PackedDataObject::releaseToPool(object);
}

void KeptBaselines::store(PackedDataObject* object, int type, int index)
{
    if (!object)
        return;
    for (Entry& kept : entries)
        if (kept.type == type && kept.index == index) {
            // Releases the old record and reuses its entry, so a replaced record keeps its place
            // in the order forEach visits.
            kept.object.reset(object);
            return;
        }
    Entry added;
    added.object.reset(object);
    added.type = type;
    added.index = index;
    entries.push_back(std::move(added));
}

void KeptBaselines::clear()
{
    entries.clear();
}

bool KeptBaselines::dropIndex(int index)
{
    bool dropped = false;
    // Runs backwards because erase moves the later entries down by one, and those have been
    // checked already. With matches at 1 and 2, entry 2 goes first and 1 is still where it was.
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].index == index) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
        }
    return dropped;
}

bool KeptBaselines::drop(int type, int index)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].type == type && entries[i].index == index) {
            // The first hit is enough: store never adds a second entry for the same pair.
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

void KeptBaselines::forEach(const std::function<void(int type, int index)>& visit) const
{
    for (const Entry& kept : entries)
        visit(kept.type, kept.index);
}

bool FrameBaselines::begin(int base)
{
    // Cleared before the search, so a base that is not kept leaves an empty set and workingBase
    // -1, and a later commit then drops no frame for being too old.
    working.clear();
    workingBase = -1;
    if (base == -1)
        return true;
    for (const Frame& frame : frames)
        if (frame.number == base) {
            // Copies the shared pointers, not the records behind them.
            working = frame.records;
            workingBase = base;
            return true;
        }
    return false;
}

PackedDataObject* FrameBaselines::find(int type, int index) const
{
    for (const Record& record : working)
        if (record.type == type && record.index == index)
            return record.object.get();
    return nullptr;
}

void FrameBaselines::store(PackedDataObject* object, int type, int index)
{
    if (!object)
        return;
    // Kept sets may share the old record: it is replaced, never changed.
    for (Record& record : working)
        if (record.type == type && record.index == index) {
            // A shared_ptr's type does not name its deleter, so the pool release must be passed at
            // each reset; without it the record would be deleted instead.
            record.object.reset(object, PooledObjectRelease());
            return;
        }
    Record added;
    added.object.reset(object, PooledObjectRelease());
    added.type = type;
    added.index = index;
    working.push_back(std::move(added));
}

bool FrameBaselines::drop(int type, int index)
{
    for (size_t i = 0; i < working.size(); ++i)
        if (working[i].type == type && working[i].index == index) {
            working.erase(working.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

bool FrameBaselines::dropIndex(int index)
{
    const size_t before = working.size();
    working.erase(std::remove_if(working.begin(), working.end(),
                                 [index](const Record& record) { return record.index == index; }),
                  working.end());
    return working.size() != before;
}

void FrameBaselines::forEach(const std::function<void(int type, int index)>& visit) const
{
    for (const Record& record : working)
        visit(record.type, record.index);
}

void FrameBaselines::commit(int frame)
{
    // With frames 5, 7 and 9 kept and base 7, commit(10) drops 5 and leaves 7, 9, 10. The second
    // test removes sets numbered at or above the new one, which keeps the numbers ascending.
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [&](const Frame& kept) { return kept.number < workingBase || kept.number >= frame; }),
                 frames.end());
    Frame added;
    added.number = frame;
    added.records = working;
    frames.push_back(std::move(added));
    // With 33 sets, end - 32 points at the second, so just the oldest goes.
    if (frames.size() > static_cast<size_t>(maxFrames))
        frames.erase(frames.begin(), frames.end() - maxFrames);
}

int FrameBaselines::newestFrame() const
{
    // The last set is the newest because commit keeps the numbers ascending.
    return frames.empty() ? -1 : frames.back().number;
}

bool FrameBaselines::holdsIndex(int index) const
{
    // A kept set can still hold a record that the working set has dropped, so both are searched.
    auto holds = [index](const Array<Record>& records) {
        return std::any_of(records.begin(), records.end(),
                           [index](const Record& record) { return record.index == index; });
    };
    return holds(working) || std::any_of(frames.begin(), frames.end(),
                                         [&](const Frame& frame) { return holds(frame.records); });
}

void FrameBaselines::clear()
{
    frames.clear();
    working.clear();
    workingBase = -1;
}

PendingBaselines::~PendingBaselines()
{
    discard();
}

// Entries are raw pointers: from here until keep, moveTo or discard, this object is their owner.
void PendingBaselines::add(PackedDataObject* object, int type, int index)
{
    if (object)
        entries.push_back(Entry{object, type, index});
}

void PendingBaselines::keep(BaselineStore& store)
{
    // Swapped out first, so this object no longer lists the records while the store takes them
    // over, and its destructor cannot release them a second time.
    Array<Entry> taken;
    taken.swap(entries);
    for (const Entry& entry : taken)
        store.storeBaseline(entry.object, entry.type, entry.index);
}

void PendingBaselines::moveTo(PendingBaselines& other)
{
    for (const Entry& entry : entries)
        other.entries.push_back(entry);
    // Without this both objects would release the same records.
    entries.clear();
}

void PendingBaselines::discard()
{
    for (const Entry& entry : entries)
        PackedDataObject::releaseToPool(entry.object);
    entries.clear();
}

void writeObjectRecord(PackedData& data, BaselineStore& store, int type, int index,
                       FunctionRef<void()> write)
{
    // Byte mode neither reads nor updates a baseline.
    if (!data.bitMode) {
        write();
        return;
    }
    data.beginDeltaWrite(store.getBaseline(type, index), useChangeTree);
    write();
    data.endDeltaWrite(true);
    // Must follow endDeltaWrite: storing may release the very baseline the delta was written
    // against.
    store.storeBaseline(data.takeObject(), type, index);
}

void readObjectRecord(PackedData& data, BaselineStore& store, PendingBaselines& pending, int type, int index,
                      FunctionRef<void()> read)
{
    if (!data.bitMode) {
        read();
        return;
    }
    data.beginDeltaRead(store.getBaseline(type, index), useChangeTree);
    read();
    data.endDeltaRead();
    // Added even when the fields could not be read; the caller drops its pending records if it
    // refuses the message.
    pending.add(data.takeObject(), type, index);
}

// Entity records: in bit-packed mode the index and kind stand in front of the
// delta, and only when it holds a change.
bool writeEntityRecord(PackedData& data, BaselineStore& store, int index, int kind,
                       FunctionRef<void()> write)
{
    if (!data.bitMode) {
        data.writeInt(index, 13);
        data.writeUnsigned(static_cast<unsigned>(kind), 4);
        write();
        return true;
    }
    data.beginDeltaWrite(store.getBaseline(kind, index), useChangeTree);
    write();
    // Known only once write has supplied all fields, yet index and kind must precede the delta.
    // rawAccess puts the two numbers into the stream without making them fields of the open
    // record.
    const bool changed = data.hasObjectChanged();
    if (changed) {
        data.rawAccess = true;
        data.writeInt(index, 13);
        data.writeUnsigned(static_cast<unsigned>(kind), 4);
        data.rawAccess = false;
    }
    data.endDeltaWrite(changed);
    // Stored whether or not the record changed; only the bytes sent depend on that.
    store.storeBaseline(data.takeObject(), kind, index);
    return changed;
}
