#pragma once
// The integer statistics that items, skills, effects, creatures, players and
// covenants carry: one value per statistic index, sized by the owner to the
// number of statistics of its kind. Saves and messages carry the values
// through PackedData, with or without their count; a save written when the
// program had fewer or more statistics still loads.
//
// An index outside 0..count-1 is a caller's bug: it is reported, reads give
// 0 and writes are dropped.
#include "core/Containers.h"

class PackedData;

class Stats {
  public:
    Stats() = default;

    // New values are 0; values beyond n are dropped. A negative n gives 0.
    void setSize(int n);
    int getSize() const { return count; }

    // In the header: every recalculation and search reads statistics.
    int get(int index) const { return index >= 0 && index < count ? values[index] : reportBadIndex(index); }
    void set(int index, int value);
    void setAll(int value);

    // Without a cap; a sum past the int range stops at its end.
    void add(int index, int amount);
    // A negative max means no cap. A sum past the int range stops at the
    // cap, or at the end of the range when there is none.
    void add(int index, int amount, int max);
    // Not below min.
    void subtract(int index, int amount, int min);

    // Copies this array's count of values. When other holds fewer, only
    // those are copied and the rest stay.
    void copyFrom(const Stats& other);

    // Each value as a 32-bit int; the count is not written.
    void writePacked(PackedData& data) const;
    // n values (count when n is 0) into the first positions; values beyond
    // count are read and dropped. False when n is negative or the record is
    // short; the values are untouched then.
    bool readPacked(PackedData& data, int n = 0);
    void writePackedWithCount(PackedData& data) const;
    // False, with the stream marked failed and the values untouched, when
    // the stored count is negative or larger than the data can hold, or the
    // record is short.
    bool readPackedWithCount(PackedData& data);

  private:
    bool checkIndex(int index) const;
    // Reports the index as checkIndex does; 0.
    int reportBadIndex(int index) const;
    // Reads stored values, keeping the first count of them; all or nothing.
    bool readValues(PackedData& data, int stored);

    int count = 0;
    Array<int> values;
};
