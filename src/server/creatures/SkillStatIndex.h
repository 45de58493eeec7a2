#pragma once
// A skill list indexed by statistic for one recalculation (the index is
// made in server/skills/SkillModifiers.cpp).
#include "core/Containers.h"

class SkillList;

// The positions of a list's skills that change each statistic flat, and of
// those that multiply it, in list order: a recalculation makes it once, so
// that its sums over the list pass over the skills that add nothing to a
// statistic (the sums come out the same).
class SkillStatIndex {
  public:
    struct Range {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
    };
    void build(const SkillList& list);
    Range changing(int stat) const { return range(changes, stat); }
    Range multiplying(int stat) const { return range(mults, stat); }

  private:
    struct Buckets {
        Array<int> offsets; // StatNum + 1 of them
        Array<int> positions;
    };
    static Range range(const Buckets& buckets, int stat);
    static void fill(Buckets& buckets, const SkillList& list, bool multipliers);

    Buckets changes;
    Buckets mults;
};
