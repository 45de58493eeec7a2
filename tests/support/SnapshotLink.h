#pragma once
// A delta snapshot link for tests: each end keeps its own baseline, as two
// machines would, and a refused read leaves the reader's baseline as it was.
#include <functional>

#include "core/PackedData.h"
#include "core/PackedDataObject.h"

// One snapshot against a baseline and back, as the two ends keep them.
struct SnapshotLink {
    ~SnapshotLink()
    {
        PackedDataObject::releaseToPool(writerBase);
        PackedDataObject::releaseToPool(readerBase);
    }
    bool send(const std::function<void(PackedData&)>& write, const std::function<bool(PackedData&)>& read)
    {
        PackedData out;
        out.bitMode = true;
        out.beginDeltaWrite(writerBase, false);
        write(out);
        out.endDeltaWrite(true);
        PackedDataObject::releaseToPool(writerBase);
        writerBase = out.takeObject();
        PackedData in(out);
        in.resetPosition();
        in.beginDeltaRead(readerBase, false);
        const bool ok = read(in);
        in.endDeltaRead();
        PackedDataObject* object = in.takeObject();
        if (!ok || in.hasFailed()) {
            PackedDataObject::releaseToPool(object);
            return false;
        }
        PackedDataObject::releaseToPool(readerBase);
        readerBase = object;
        return true;
    }
    PackedDataObject* writerBase = nullptr;
    PackedDataObject* readerBase = nullptr;
};
