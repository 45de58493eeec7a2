/*
 * Keeps one snapshot of all covenants' power and influence per game minute, plus the lowest and
 * highest values noted so far. recordHistory turns the game time into a minute index, gets or
 * makes that minute's snapshot through getHistorySnapshotAt, fills it from the lookup and widens
 * the ranges. The position in the history list is the minute itself, so gaps are filled with
 * zeroed snapshots and all snapshots share one covenant count. write and read carry the same state
 * as a run of 32-bit values and must keep the same order; read builds a separate object and
 * replaces this one only at the end.
 */
#include "client/covenants/CovenantHistory.h"

#include "core/LogSystem.h"
#include "core/PackedData.h"

namespace {

const int valuesPerRecord = CovenantHistorySnapshot::powerCount + CovenantHistorySnapshot::influenceCount;
const int minutesPerDay = 1440;

// Day 1, 02:05 gives 1440 + 120 + 5 = 1565; seconds are dropped, so all calls within one minute
// share an index.
int minuteIndex(const Time& time)
{
    return time.days * minutesPerDay + time.hours * 60 + time.minutes;
}

} // namespace

// limitLogged is left alone, so clearing does not bring the warning about a full history back.
void CovenantHistory::clear()
{
    for (int i = 0; i < CovenantHistorySnapshot::powerCount; ++i)
        minPower[i] = maxPower[i] = 0;
    for (int i = 0; i < CovenantHistorySnapshot::influenceCount; ++i)
        minInfluence[i] = maxInfluence[i] = 0;
    history.clear();
    nextHistoryTime = Time();
}

const WorldHistorySnapshot* CovenantHistory::getHistorySnapshot(int index) const
{
    return index >= 0 && index < getHistoryCount() ? history[static_cast<size_t>(index)].get() : nullptr;
}

// covenantCount must not be negative, because the snapshot's constructor casts it to an unsigned
// size. The snapshots are held by pointer, so the result stays valid while the list grows, but not
// past a clear or a read.
WorldHistorySnapshot* CovenantHistory::getHistorySnapshotAt(const Time& time, int covenantCount)
{
    // All snapshots have the same size, so the first one speaks for the rest. This runs before the
    // minute is checked, so even a call that returns null can empty the list.
    if (!history.empty() && static_cast<int>(history.front()->covenants.size()) != covenantCount)
        history.clear();
    const int minute = minuteIndex(time);
    if (minute < 0)
        return nullptr;
    if (minute >= maxMinutes) {
        if (!limitLogged)
            logWarning(
                formatString("The covenant history is full at %d minutes; it records no more\n", maxMinutes));
        limitLogged = true;
        return nullptr;
    }
    // With 3 snapshots held and minute 5 asked for, this appends minutes 3, 4 and 5; the first two
    // stay zeroed unless they are recorded later.
    while (static_cast<int>(history.size()) <= minute)
        history.push_back(std::make_unique<WorldHistorySnapshot>(covenantCount));
    return history[static_cast<size_t>(minute)].get();
}

// One test excludes the other only while low <= high, which holds from the zeros set by clear.
// From that start the range also keeps 0 inside it.
void CovenantHistory::noteRange(int value, int& low, int& high)
{
    if (value < low)
        low = value;
    else if (value > high)
        high = value;
}

void CovenantHistory::recordHistory(const Time& now, int covenantCount, const CovenantLookup& lookup)
{
    // The wait counts only while the history is empty. After that each call rewrites the current
    // minute, so the last call within a minute is the one that stays.
    if (now < nextHistoryTime && history.empty())
        return;
    WorldHistorySnapshot* snapshot = getHistorySnapshotAt(now, covenantCount);
    if (!snapshot)
        return;
    for (int i = 0; i < covenantCount; ++i) {
        const CovenantBase* covenant = lookup ? lookup(i) : nullptr;
        CovenantHistorySnapshot& record = snapshot->covenants[static_cast<size_t>(i)];
        for (int p = 0; p < CovenantHistorySnapshot::powerCount; ++p) {
            record.power[p] = covenant ? covenant->getPower(static_cast<CovenantPower>(p)) : 0;
            noteRange(record.power[p], minPower[p], maxPower[p]);
        }
        for (int c = 0; c < CovenantHistorySnapshot::influenceCount; ++c) {
            record.influence[c] =
                covenant ? covenant->getInfluenceComponent(static_cast<CovenantInfluenceComponent>(c)) : 0;
            noteRange(record.influence[c], minInfluence[c], maxInfluence[c]);
        }
    }
    // The count is one past the last index: with minutes 0 to 7 stored, 8 is passed on.
    nextHistoryTime.set(0, 0, getHistoryCount(), 0.0f);
}

void CovenantHistory::write(PackedData& data) const
{
    data.writeInt(fileVersion, 32);
    nextHistoryTime.writePacked(data);
    for (int i = 0; i < CovenantHistorySnapshot::powerCount; ++i) {
        data.writeInt(minPower[i], 32);
        data.writeInt(maxPower[i], 32);
    }
    for (int i = 0; i < CovenantHistorySnapshot::influenceCount; ++i) {
        data.writeInt(minInfluence[i], 32);
        data.writeInt(maxInfluence[i], 32);
    }
    const int count = getHistoryCount();
    // An empty history has no first snapshot to ask, so it is written with zero covenants.
    const int covenants = count > 0 ? static_cast<int>(history.front()->covenants.size()) : 0;
    data.writeInt(count, 32);
    data.writeInt(covenants, 32);
    for (const std::unique_ptr<WorldHistorySnapshot>& snapshot : history)
        for (const CovenantHistorySnapshot& record : snapshot->covenants) {
            for (int value : record.power)
                data.writeInt(value, 32);
            for (int value : record.influence)
                data.writeInt(value, 32);
        }
}

bool CovenantHistory::read(PackedData& data, String& why)
{
    const int version = data.readInt(32);
    if (data.hasFailed()) {
        why = "it is cut short";
        return false;
    }
    // Only a higher version is refused; lower ones are read with the same layout as the current
    // one.
    if (version > fileVersion) {
        why = formatString("its version %d is not one this program reads", version);
        return false;
    }
    // Everything goes into a local object, so each early return leaves the present history as it
    // was.
    CovenantHistory read;
    read.nextHistoryTime.readPacked(data);
    for (int i = 0; i < CovenantHistorySnapshot::powerCount; ++i) {
        read.minPower[i] = data.readInt(32);
        read.maxPower[i] = data.readInt(32);
    }
    for (int i = 0; i < CovenantHistorySnapshot::influenceCount; ++i) {
        read.minInfluence[i] = data.readInt(32);
        read.maxInfluence[i] = data.readInt(32);
    }
    const int count = data.readInt(32);
    const int covenants = data.readInt(32);
    if (data.hasFailed()) {
        why = "it is cut short";
        return false;
    }
    if (count < 0 || count > maxMinutes || covenants < 0 || covenants > CovenantBase::MaxCovenants) {
        why = "its snapshot counts are out of range";
        return false;
    }
    // The size is worked out in 64 bits and compared before any snapshot is made, so a false count
    // cannot cause a large allocation. 10 snapshots of 4 covenants need 40 * valuesPerRecord * 32
    // bits. With zero covenants the result is 0, and maxMinutes alone bounds the loop.
    const uint64_t needed =
        static_cast<uint64_t>(count) * static_cast<uint64_t>(covenants) * valuesPerRecord * 32u;
    if (needed > data.getRemainingBits()) {
        why = "its snapshots run past its end";
        return false;
    }
    for (int s = 0; s < count; ++s) {
        auto snapshot = std::make_unique<WorldHistorySnapshot>(covenants);
        for (CovenantHistorySnapshot& record : snapshot->covenants) {
            for (int& value : record.power)
                value = data.readInt(32);
            for (int& value : record.influence)
                value = data.readInt(32);
        }
        read.history.push_back(std::move(snapshot));
    }
    if (data.hasFailed()) {
        why = "it is cut short";
        return false;
    }
    // The loaded history may report its limit once again.
    read.limitLogged = false;
    *this = std::move(read);
    return true;
}
