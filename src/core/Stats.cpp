/*
 * Keeps an array of integers whose valid part is count long, and checks an index before touching
 * an element, so a bad one is logged and has no effect. Arithmetic is done in 64 bits and brought
 * back into the int range. Both ways of reading from a stream end in readValues, which checks the
 * claimed size, reads into a copy and commits only a complete record. A new object holds no
 * values, so setSize comes before any other use.
 */
#include "core/Stats.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/LogSystem.h"
#include "core/PackedData.h"

namespace {
int clampToInt(int64_t value)
{
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

// The fewest bits a 32-bit int can take in the stream's encoding: the short
// form in bit mode, a whole word in byte mode.
uint32_t minBitsPerValue(const PackedData& data)
{
    return data.bitMode ? 17u : 32u;
}

// Values read in delta mode may be answered from the baseline rather than
// the buffer, so the buffer's size bounds the count only outside it.
bool readsFromBuffer(const PackedData& data)
{
    return !data.deltaMode || data.rawAccess;
}
} // namespace

void Stats::setSize(int n)
{
    count = std::max(n, 0);
    values.resize(static_cast<size_t>(count), 0);
}

bool Stats::checkIndex(int index) const
{
    if (index >= 0 && index < count)
        return true;
    logError(formatString("Stats index %d out of range (%d values)\n", index, count));
    return false;
}

int Stats::reportBadIndex(int index) const
{
    // Called only for its log line; the 0 is what get hands back for a bad index.
    checkIndex(index);
    return 0;
}

void Stats::set(int index, int value)
{
    if (checkIndex(index))
        values[index] = value;
}

void Stats::setAll(int value)
{
    std::fill(values.begin(), values.begin() + count, value);
}

void Stats::add(int index, int amount)
{
    if (checkIndex(index))
        values[index] = clampToInt(static_cast<int64_t>(values[index]) + amount);
}

void Stats::add(int index, int amount, int max)
{
    if (!checkIndex(index))
        return;
    // Widened before adding: 2147483647 + 1 would overflow as an int, but here it is a plain sum
    // to be clamped.
    int64_t sum = static_cast<int64_t>(values[index]) + amount;
    // The cap binds the result, not the amount: 50 + 5 with a max of 40 gives 40.
    if (max >= 0 && sum > max)
        values[index] = max;
    else
        values[index] = clampToInt(sum);
}

void Stats::subtract(int index, int amount, int min)
{
    if (!checkIndex(index))
        return;
    int64_t difference = static_cast<int64_t>(values[index]) - amount;
    // The floor applies before the clamp, so 5 - 10 with a min of 0 gives 0. A value already below
    // min is raised to it.
    values[index] = clampToInt(std::max<int64_t>(difference, min));
}

void Stats::copyFrom(const Stats& other)
{
    int n = std::min(count, other.count);
    if (n < count)
        logError(formatString("Stats copy from %d values into %d\n", other.count, count));
    std::copy(other.values.begin(), other.values.begin() + n, values.begin());
}

void Stats::writePacked(PackedData& data) const
{
    for (int i = 0; i < count; ++i)
        data.writeInt(values[i], 32);
}

bool Stats::readPacked(PackedData& data, int n)
{
    if (n < 0) {
        logError(formatString("Stats read of %d values refused\n", n));
        return false;
    }
    return readValues(data, n == 0 ? count : n);
}

void Stats::writePackedWithCount(PackedData& data) const
{
    data.writeInt(count, 32);
    writePacked(data);
}

bool Stats::readPackedWithCount(PackedData& data)
{
    int stored = data.readInt(32);
    // A count from a failed read means nothing, so the stream is tested before the count is looked
    // at.
    if (data.hasFailed())
        return false;
    if (stored < 0) {
        data.markFailed();
        logError(formatString("Stats record with a count of %d refused\n", stored));
        return false;
    }
    return readValues(data, stored);
}

bool Stats::readValues(PackedData& data, int stored)
{
    // Refuses an impossible count before looping over it: in byte mode 10 values need 320 bits.
    // The product is 64-bit because a large count times 32 would wrap in 32 bits.
    if (readsFromBuffer(data) &&
        static_cast<uint64_t>(stored) * minBitsPerValue(data) > data.getRemainingBits()) {
        data.markFailed();
        logError(formatString("Stats record of %d values is longer than its data\n", stored));
        return false;
    }
    // Starts from the current values, so positions the record doesn't reach keep what they had.
    Array<int> read(values.begin(), values.begin() + count);
    for (int i = 0; i < stored && !data.hasFailed(); ++i) {
        // Surplus values are still read, which leaves the stream just after the record. With 5
        // stored and a count of 3, the last two are dropped.
        int value = data.readInt(32);
        if (i < count)
            read[i] = value;
    }
    if (data.hasFailed())
        return false;
    std::copy(read.begin(), read.end(), values.begin());
    return true;
}
