#pragma once
// The player covenant's per-minute record of every covenant's power and
// influence, for the relations screen: one snapshot per minute of game time
// from minute 0, and the lowest and highest value ever seen per component.
// Its file ("chars/<name>.his") is read and written here as a stream.
#include <functional>
#include <memory>

#include "core/Containers.h"
#include "core/Time.h"
#include "shared/covenants/CovenantBase.h"

class PackedData;

struct CovenantHistorySnapshot {
    static constexpr int powerCount = 5;
    static constexpr int influenceCount = CovenantInfluenceComponentCount;
    int power[powerCount] = {};
    int influence[influenceCount] = {};
};

// One minute: one record per covenant index.
struct WorldHistorySnapshot {
    explicit WorldHistorySnapshot(int covenantCount) : covenants(static_cast<size_t>(covenantCount)) {}
    Array<CovenantHistorySnapshot> covenants;
};

class CovenantHistory {
  public:
    static constexpr int fileVersion = 2;
    // 30 game days. A clock jump to a far day would otherwise append
    // millions of snapshots (36 bytes per covenant and minute).
    static constexpr int maxMinutes = 30 * 1440;

    // What one covenant index holds at the moment of recording; null
    // mirrors count as zero.
    using CovenantLookup = std::function<const CovenantBase*(int covenantIndex)>;

    void clear();
    int getHistoryCount() const { return static_cast<int>(history.size()); }
    // Null outside 0..count-1.
    const WorldHistorySnapshot* getHistorySnapshot(int index) const;
    // The snapshot of the minute of time, made (with zeroed ones for the
    // minutes between) as needed; a changed covenant count starts the
    // history over. Null past maxMinutes.
    WorldHistorySnapshot* getHistorySnapshotAt(const Time& time, int covenantCount);
    // One frame's recording at game time now (the game has started).
    void recordHistory(const Time& now, int covenantCount, const CovenantLookup& lookup);

    // The file's form; read checks every count against the data left and
    // refuses (false, nothing changed) a file newer than fileVersion or
    // holding more than maxMinutes.
    void write(PackedData& data) const;
    bool read(PackedData& data, String& why);

    int minPower[CovenantHistorySnapshot::powerCount] = {};
    int maxPower[CovenantHistorySnapshot::powerCount] = {};
    int minInfluence[CovenantHistorySnapshot::influenceCount] = {};
    int maxInfluence[CovenantHistorySnapshot::influenceCount] = {};
    Time nextHistoryTime;

  private:
    void noteRange(int value, int& low, int& high);

    Array<std::unique_ptr<WorldHistorySnapshot>> history;
    // The limit was reached this run: said once.
    bool limitLogged = false;
};
