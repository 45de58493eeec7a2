#pragma once
// The count of a list inside a snapshot record (a nested object whose id is
// the count). The count is outside input: it is checked before anything is
// sized from it.
#include "core/PackedData.h"

// Opens the list and answers its count; -1, with the stream marked failed,
// for a negative count, one above max, or (outside delta mode, where every
// element stands in the data) more elements than the data left can hold at
// minBits bits each in bit mode (four bytes each in byte mode).
inline int readRecordCount(PackedData& data, int max, uint32_t minBits)
{
    const int count = data.readObjectStart();
    bool fits = count >= 0 && count <= max && !data.hasFailed();
    if (fits && !data.deltaMode) {
        const uint64_t need = static_cast<uint64_t>(count) * (data.bitMode ? minBits : 32u);
        fits = need <= data.getRemainingBits();
    }
    if (!fits) {
        data.markFailed();
        return -1;
    }
    return count;
}
