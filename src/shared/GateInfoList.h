#pragma once
// GateInfoList: the jump gates a player has found. The list is built from
// the generated world, one record per gate the world offers, each with a
// known flag; the player objects own the lists, save them with the
// character, send the flags in snapshots and set a flag when the player
// finds a gate.
//
// Two modes, chosen by the owner after construction:
// - level mode: one record per level with a jump gate, keyed by level index
//   and the world's difficulty. Meaningful for the current world only.
// - section mode: eight records (one per difficulty tier) per gated Area
//   along each section's chain northwards, keyed by a running gate number
//   and the tier. Every world built from the same sections numbers them the
//   same, so the flags can be carried into another world.
//
// Save form (character file): count, then per record level, slot (32-bit
// ints) and the flag. Snapshot form: the flags only, inside an object whose
// id is the count when the stream records objects against a baseline.
// Readers refuse a count the data cannot hold before they touch the list.
#include "core/Containers.h"
#include "core/String.h"

class PackedData;
class World;

struct GateInfo {
    // The display name of the record's level.
    String getName() const;

    int levelIndex = -1; // -1: made by a section-mode read that matched nothing
    int gateNumber = -1; // section mode: the record's place in the list
    bool known = false;
    int slot = 0; // difficulty tier
};

class GateInfoList {
  public:
    static constexpr int sectionSlots = 8;

    GateInfoList() = default;
    GateInfoList(const GateInfoList&) = delete;
    GateInfoList& operator=(const GateInfoList&) = delete;
    ~GateInfoList();

    // Rebuilds the records from gWorld (empty without a world).
    void build();
    void clear();

    // The first record with both values; null when none.
    GateInfo* findByNumber(int gateNumber, int slot) const;
    GateInfo* findByLevel(int levelIndex, int slot) const;
    // Sets the flag of the record found; with create, a missing record is
    // appended (its other key -1).
    void setKnownByNumber(int gateNumber, int slot, bool known, bool create);
    void setKnownByLevel(int levelIndex, int slot, bool known, bool create);

    // The save form, written as the list stands.
    void write(PackedData& data) const;
    // False (logged, list untouched) when the record is damaged.
    bool read(PackedData& data);
    // The snapshot form. Without a count (outside object mode) a built
    // list sends only the records build made: one appended later, which
    // the reader's list lacks, would shift every value after the flags.
    void writeKnown(PackedData& data);
    // False (logged, list untouched) when the count cannot be right.
    bool readKnown(PackedData& data);
    // Takes the flag of every record of other that this list also has.
    void copyKnownFrom(const GateInfoList& other);

    int getCount() const { return static_cast<int>(records.size()); }
    const GateInfo* getRecord(int i) const { return i >= 0 && i < getCount() ? records[i] : nullptr; }
    bool isFilled() const { return filled; }

    Array<GateInfo*> records; // owned
    bool sectionMode = false;
    bool filled = false;
    // The records build made (they come first); -1 for a list not built.
    int builtCount = -1;

  private:
    void append(int levelIndex, int gateNumber, bool known, int slot);
    void buildSections(const World& world);
    void buildLevels(const World& world);
    void buildIfEmpty();
};
