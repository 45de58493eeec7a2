/*
 * Builds the list of jump gates from gWorld, looks records up by gate number or by level, and
 * moves their known flags to and from streams and other lists. Reading, sending and copying flags
 * first go through buildIfEmpty, while write and the lookups take the list as it stands. Both
 * readers parse the whole input into temporaries and change flags only once it has proved
 * complete. sectionMode must be set before the first build, because it decides which records exist
 * and which key finds them.
 */
#include "shared/GateInfoList.h"

#include <algorithm>
#include <cstdint>

#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/Section.h"
#include "shared/World.h"

namespace {

// The stream records values into an object against a baseline (snapshots).
bool isObjectMode(const PackedData& data)
{
    return data.deltaMode && !data.rawAccess && data.deltaObject;
}

// The fewest bits one saved record can take: two ints and a flag.
uint32_t minimumRecordBits(const PackedData& data)
{
    // In bit mode a record counts as at least 35 bits, so with 100 bits left read accepts a count
    // of 2 (70 bits) and refuses 3 (105 bits).
    return data.bitMode ? 17 + 17 + 1 : 3 * 32;
}

// Holds one record while read is still parsing, so that a stream that ends early leaves the flags
// in the list as they were.
struct StoredGate {
    int levelIndex = -1;
    int slot = 0;
    bool known = false;
};

} // namespace

String GateInfo::getName() const
{
    return gWorld ? gWorld->getLevelName(levelIndex) : String();
}

GateInfoList::~GateInfoList()
{
    records.deleteMembers();
}

void GateInfoList::clear()
{
    records.deleteMembers();
    records.clear();
    // Back to the unbuilt state, so the next buildIfEmpty builds again.
    filled = false;
    builtCount = -1;
}

void GateInfoList::append(int levelIndex, int gateNumber, bool known, int slot)
{
    records.push_back(new GateInfo{levelIndex, gateNumber, known, slot});
    // One appended record is enough to count as filled: buildIfEmpty then leaves the list alone
    // instead of clearing that record away.
    filled = true;
}

void GateInfoList::build()
{
    clear();
    if (!gWorld)
        return;
    if (sectionMode)
        buildSections(*gWorld);
    else
        buildLevels(*gWorld);
    // Taken before later calls can append, so records at this index and beyond came from setKnown
    // calls. A world without gates gives 0 here but leaves filled false, so buildIfEmpty builds
    // again next time.
    builtCount = getCount();
}

// Each section's chain runs north from its start Area while the Areas stay
// in the section and have a gated level. An Area met twice ends the chain:
// the walk would otherwise go round for ever.
void GateInfoList::buildSections(const World& world)
{
    // Runs on across slots, Areas and sections, so it equals the record's index: the first gated
    // Area gets 0 to 7, the second 8 to 15, and number 9 goes with slot 1.
    int gateNumber = 0;
    for (const Section* section : world.getSections()) {
        if (!section)
            continue;
        Array<const Area*> visited;
        const Area* area = section->getStartArea();
        while (area && area->section == section && visited.push_backUnique(area)) {
            const Level* gated = area->findGateLevel();
            if (!gated)
                break;
            for (int slot = 0; slot < sectionSlots; ++slot)
                append(gated->index, gateNumber++, false, slot);
            // The step north starts from the gated level, not from the Area; no level there ends
            // the chain.
            const Level* north = world.getLevel(world.getNeighborLevel(gated->index, 1));
            area = north ? north->area : nullptr;
        }
    }
}

void GateInfoList::buildLevels(const World& world)
{
    for (int i = 0; i < world.getNumLevels(); ++i) {
        const Level* level = world.getLevel(i);
        if (level && level->hasJumpGate)
            append(i, -1, false, world.getDifficulty());
    }
}

void GateInfoList::buildIfEmpty()
{
    if (!filled)
        build();
}

GateInfo* GateInfoList::findByNumber(int gateNumber, int slot) const
{
    for (GateInfo* record : records)
        if (record->gateNumber == gateNumber && record->slot == slot)
            return record;
    return nullptr;
}

GateInfo* GateInfoList::findByLevel(int levelIndex, int slot) const
{
    for (GateInfo* record : records)
        if (record->levelIndex == levelIndex && record->slot == slot)
            return record;
    return nullptr;
}

void GateInfoList::setKnownByNumber(int gateNumber, int slot, bool known, bool create)
{
    if (GateInfo* record = findByNumber(gateNumber, slot))
        record->known = known;
    else if (create)
        append(-1, gateNumber, known, slot);
}

void GateInfoList::setKnownByLevel(int levelIndex, int slot, bool known, bool create)
{
    if (GateInfo* record = findByLevel(levelIndex, slot))
        record->known = known;
    else if (create)
        append(levelIndex, -1, known, slot);
}

void GateInfoList::write(PackedData& data) const
{
    data.writeInt(getCount(), 32);
    for (const GateInfo* record : records) {
        data.writeInt(record->levelIndex, 32);
        data.writeInt(record->slot, 32);
        data.writeBool(record->known);
    }
}

// In section mode the stored level is not used: records match by place.
bool GateInfoList::read(PackedData& data)
{
    buildIfEmpty();
    const int count = data.readInt(32);
    // The sign is tested before the cast, and the product is taken in 64 bits so that a huge count
    // cannot wrap round and pass.
    if (data.hasFailed() || count < 0 ||
        static_cast<uint64_t>(count) * minimumRecordBits(data) > data.getRemainingBits()) {
        data.markFailed();
        logWarning(formatString("Known gates: %d records do not fit the data\n", count));
        return false;
    }
    Array<StoredGate> stored(static_cast<size_t>(count));
    for (StoredGate& gate : stored) {
        gate.levelIndex = data.readInt(32);
        gate.slot = data.readInt(32);
        gate.known = data.readBool();
    }
    if (data.hasFailed()) {
        logWarning("Known gates: the records end early\n");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const StoredGate& gate = stored[i];
        // The position in the stream serves as the gate number. Record 9 with slot 1 finds its
        // built record; with another slot it matches nothing and is appended with level -1.
        if (sectionMode)
            setKnownByNumber(i, gate.slot, gate.known, true);
        else
            setKnownByLevel(gate.levelIndex, gate.slot, gate.known, true);
    }
    return true;
}

void GateInfoList::writeKnown(PackedData& data)
{
    buildIfEmpty();
    const bool object = isObjectMode(data);
    const int count = object || builtCount < 0 ? getCount() : std::min(builtCount, getCount());
    if (object)
        data.writeObjectStart(count);
    for (int i = 0; i < count; ++i)
        data.writeBool(records[i]->known);
    if (object)
        data.writeObjectEnd();
}

// Flags past the list's own records are read and dropped. A count beyond
// what the list and the data left could hold is refused: each flag the
// list does not have must come from the stream.
bool GateInfoList::readKnown(PackedData& data)
{
    buildIfEmpty();
    const bool object = isObjectMode(data);
    const int count = object ? data.readObjectStart() : getCount();
    // Example: a list of 8 with 20 bits left accepts a count of up to 28. This bounds the array
    // before it is allocated.
    const bool fits =
        !data.hasFailed() && count >= 0 &&
        static_cast<uint64_t>(count) <= static_cast<uint64_t>(getCount()) + data.getRemainingBits();
    Array<bool> flags;
    if (fits) {
        flags.resize(static_cast<size_t>(count));
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i] = data.readBool();
    } else {
        data.markFailed();
    }
    if (object)
        data.readObjectEnd();
    if (data.hasFailed()) {
        logWarning(formatString("Known gates: %d flags do not fit the data\n", count));
        return false;
    }
    // Runs to the shorter of the two lengths; own records past the received count keep their
    // flags.
    for (int i = 0; i < count && i < getCount(); ++i)
        records[i]->known = flags[i];
    return true;
}

void GateInfoList::copyKnownFrom(const GateInfoList& other)
{
    buildIfEmpty();
    // Gate numbers compare only between two section lists; otherwise the level is the key. Nothing
    // is appended for a gate this list lacks.
    const bool byNumber = sectionMode && other.sectionMode;
    for (const GateInfo* record : other.records) {
        GateInfo* own = byNumber ? findByNumber(record->gateNumber, record->slot)
                                 : findByLevel(record->levelIndex, record->slot);
        if (own)
            own->known = record->known;
    }
}
