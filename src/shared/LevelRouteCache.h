#pragma once
// The World's memory of level routes: for a pair of levels, the next level
// on the way from the first to the second.
//
// A full table would be levels x levels (1.6 GB at the level limit), so the
// steps are kept in two hashed generations of at most generationLimit
// entries each: writes go to the newer one, and when it is full the older
// one is dropped and the full one takes its place. A step asked for again
// from the older generation moves into the newer, so the routes in use stay
// while those not asked for for a while go. A forgotten step is searched
// again, as on the first query.
//
// Level indices must lie in [0, maxLevel]. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

class LevelRouteCache {
  public:
    static constexpr int maxLevel = 0xfffe;
    // About 16 MB per generation at the full load.
    static constexpr size_t defaultGenerationLimit = size_t(1) << 20;

    explicit LevelRouteCache(size_t generationLimit = defaultGenerationLimit);

    // The stored next step, -1 when none is stored (or an index is out of
    // range).
    int get(int fromLevel, int toLevel);
    // Stores next for the pair; out-of-range indices are ignored.
    void set(int fromLevel, int toLevel, int next);
    void clear();

    // Steps held, both generations.
    size_t size() const { return newer.count + older.count; }
    bool empty() const { return size() == 0; }
    // Bytes of the tables.
    size_t getMemoryBytes() const;
    size_t getGenerationLimit() const { return generationLimit; }

  private:
    struct Slot {
        uint32_t key;
        int32_t next;
    };
    // Open addressing with linear probing, at most half full.
    struct Table {
        std::vector<Slot> slots; // a power of two of them, or none
        unsigned bits = 0;
        size_t count = 0;

        // The slot of key, or the empty slot where it would go; null when
        // the table has no slots.
        Slot* find(uint32_t key);
        void clear();
    };
    static constexpr uint32_t emptyKey = 0xffffffffu;

    static bool isValid(int level) { return level >= 0 && level <= maxLevel; }
    static uint32_t keyOf(int fromLevel, int toLevel)
    {
        return static_cast<uint32_t>(fromLevel) << 16 | static_cast<uint32_t>(toLevel);
    }
    void insert(uint32_t key, int next);
    // Doubles the newer table up to the size the limit needs.
    void grow();

    size_t generationLimit;
    Table newer;
    Table older;
};
