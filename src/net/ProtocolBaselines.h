#pragma once
// Where the envelopes find and keep the delta baselines of one peer. Each end
// of a connection keeps the last record of every object it sent or took in,
// keyed by network object type and index (-1 for the singletons, the entity
// index for entities); the connection object implements the store.
//
// A sender keeps its new records at once. A receiver reads a message's
// records into PendingBaselines and keeps them only when the whole message
// was accepted, so a refused message changes no baseline. Snapshots, which
// may be lost, keep their records per frame (FrameBaselines).
#include <functional>
#include <memory>

#include "core/Containers.h"
#include "core/FunctionRef.h"

class PackedData;
class PackedDataObject;

class BaselineStore {
  public:
    virtual ~BaselineStore() = default;
    // The kept record of (type, index), else the shared baseline of the
    // type; null when there is neither.
    virtual PackedDataObject* getBaseline(int type, int index) = 0;
    // Takes object (null is ignored), replacing a kept record of the same
    // type and index.
    virtual void storeBaseline(PackedDataObject* object, int type, int index) = 0;
    // A snapshot names the frame whose records it was written against; a
    // store that keeps records per frame reads it against that frame's set.
    // False when the store no longer holds that set.
    virtual bool readAgainstFrame(int frame) { return (void)frame, true; }
};

// One peer's kept records: at most one per (type, index), owned.
// Records dropped from a store go back to the object pool with their
// arrays' capacity, so the next snapshot's records allocate nothing.
struct PooledObjectRelease {
    void operator()(PackedDataObject* object) const;
};

class KeptBaselines {
  public:
    KeptBaselines();
    ~KeptBaselines();
    KeptBaselines(const KeptBaselines&) = delete;
    KeptBaselines& operator=(const KeptBaselines&) = delete;

    // Null when none is kept for (type, index).
    PackedDataObject* find(int type, int index) const;
    // Takes object (null is ignored), replacing a kept record of the same
    // type and index.
    void store(PackedDataObject* object, int type, int index);
    void clear();
    // Drops every record of that index, whatever its type; true when one was.
    bool dropIndex(int index);
    // Drops the record of (type, index); true when there was one.
    bool drop(int type, int index);
    // Calls visit with the type and index of every kept record, oldest first.
    void forEach(const std::function<void(int type, int index)>& visit) const;
    int size() const { return static_cast<int>(entries.size()); }

  private:
    struct Entry {
        std::unique_ptr<PackedDataObject, PooledObjectRelease> object;
        int type = 0;
        int index = 0;
    };
    Array<Entry> entries;
};

// The records of the last snapshots one end wrote or read, one set per
// frame. A snapshot is written against the set of the newest frame the
// receiver confirmed and names that frame; the receiver reads against its
// own set of it. A record the receiver never took in is thus never a
// baseline, and a lost snapshot cannot leave the ends reading different
// records. Sets share their unchanged records.
class FrameBaselines {
  public:
    // Kept frames at most; a receiver whose confirmations fall further
    // behind is sent whole records.
    static constexpr int maxFrames = 32;

    // Starts the working set as a copy of the kept set of frame base (-1:
    // empty). False, with an empty working set, when base is not kept.
    bool begin(int base);
    // In the working set; null when it holds none.
    PackedDataObject* find(int type, int index) const;
    // Takes object (null is ignored) into the working set.
    void store(PackedDataObject* object, int type, int index);
    bool drop(int type, int index);
    bool dropIndex(int index);
    // Calls visit for every record of the working set.
    void forEach(const std::function<void(int type, int index)>& visit) const;
    // Keeps the working set as frame's set. The frames before the working
    // set's base go: the other end confirmed a newer one, and confirmations
    // only move on.
    void commit(int frame);
    // The newest kept frame; -1 when none.
    int newestFrame() const;
    // Whether a kept set or the working set holds a record of index.
    bool holdsIndex(int index) const;
    int getNumFrames() const { return static_cast<int>(frames.size()); }
    // Records of the working set.
    int size() const { return static_cast<int>(working.size()); }
    void clear();

  private:
    struct Record {
        std::shared_ptr<PackedDataObject> object;
        int type = 0;
        int index = 0;
    };
    struct Frame {
        int number = 0;
        Array<Record> records;
    };
    Array<Frame> frames; // oldest first
    Array<Record> working;
    int workingBase = -1;
};

class PendingBaselines {
  public:
    PendingBaselines() = default;
    PendingBaselines(const PendingBaselines&) = delete;
    PendingBaselines& operator=(const PendingBaselines&) = delete;
    // Releases what was never kept.
    ~PendingBaselines();

    // Takes object.
    void add(PackedDataObject* object, int type, int index);
    // Hands every record to store, oldest first.
    void keep(BaselineStore& store);
    void discard();
    // Hands every record to other, in order.
    void moveTo(PendingBaselines& other);
    int size() const { return static_cast<int>(entries.size()); }

  private:
    struct Entry {
        PackedDataObject* object;
        int type;
        int index;
    };
    Array<Entry> entries;
};

// The frame of one object(type, index) on the writing side: in bit-packed
// mode a delta against the store's baseline, kept in the store afterwards;
// in byte mode the plain values. write fills in the fields.
void writeObjectRecord(PackedData& data, BaselineStore& store, int type, int index,
                       FunctionRef<void()> write);
// The same on the reading side; the new record goes to pending.
void readObjectRecord(PackedData& data, BaselineStore& store, PendingBaselines& pending, int type, int index,
                      FunctionRef<void()> read);
// An entity's record in a snapshot: int(13) index, uint(4) kind, then
// object(kind, index). In bit-packed mode the index and kind stand in front
// of the delta only when it holds a change, and nothing is written
// otherwise; in byte mode everything always is. True when written.
bool writeEntityRecord(PackedData& data, BaselineStore& store, int index, int kind,
                       FunctionRef<void()> write);
