/*
 * Saves and restores the record of a hired crew member, and answers a few values derived from it.
 * Database ids are written as entry names and looked up again on reading. Reading takes two steps:
 * readSaved fills a separate SavedRecord, and applySaved moves it into the live record only after
 * the whole of it was read.
 */
#include "shared/covenants/RecruitBase.h"

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/items/InventoryBase.h"

namespace {

// The least a zero-terminated string takes in the stream.
const uint32_t stringBits = 8;

String entryName(int id)
{
    DatabaseEntry* entry = gDatabase && id != -1 ? gDatabase->getEntry(id) : nullptr;
    return entry ? entry->getName() : String();
}

// The reverse of entryName: an id without an entry is written as an empty name and comes back as
// -1.
int entryId(const String& name)
{
    DatabaseEntry* entry = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    return entry ? gDatabase->getEntryId(entry) : -1;
}

void writeNames(PackedData& data, const Array<int>& ids)
{
    data.writeUnsigned(static_cast<unsigned>(ids.size()), 32);
    for (int id : ids)
        data.writeString(entryName(id));
}

// The count is checked against what the stream still holds before any
// name is read: a damaged count must never drive the loop.
bool readNames(PackedData& data, Array<int>& out)
{
    const unsigned count = data.readUnsigned(32);
    // The product needs 64 bits: a count of 536870912 times 8 is 2^32, which would wrap to 0 in 32
    // bits and pass the check.
    if (data.hasFailed() || static_cast<uint64_t>(count) * stringBits > data.getRemainingBits()) {
        data.markFailed();
        return false;
    }
    out.clear();
    // A name that is not found still adds -1, so later entries keep their positions.
    for (unsigned i = 0; i < count && !data.hasFailed(); ++i)
        out.push_back(entryId(data.readString()));
    return !data.hasFailed();
}

} // namespace

RecruitBase::RecruitBase()
{
    stats.setSize(RecordStatCount);
}

RecruitBase::~RecruitBase()
{
    delete inventory;
}

InventoryBase* RecruitBase::makeInventory() const
{
    return new InventoryBase();
}

// The field order here must match readSaved. A record without an inventory still writes an empty
// one, because the reader expects that part.
void RecruitBase::write(PackedData& data)
{
    data.writeString(entryName(monsterEntryId));
    stats.writePackedWithCount(data);
    if (inventory)
        inventory->writeData(data, true);
    else
        InventoryBase().writeData(data, true);
    writeNames(data, enhancements);
    data.writeUnsigned(static_cast<unsigned>(nameSeed), 32);
    writeNames(data, skills);
}

RecruitBase::SavedRecord::SavedRecord()
{
    stats.setSize(RecordStatCount);
}

RecruitBase::SavedRecord::~SavedRecord()
{
    delete inventory;
}

bool RecruitBase::readSaved(int version, PackedData& data, SavedRecord& saved) const
{
    saved.monsterName = data.readString();
    delete saved.inventory;
    saved.inventory = makeInventory();
    // The chain stops at the first part that fails, so later parts are not read from a stream
    // already out of step.
    bool whole = !data.hasFailed() && saved.stats.readPackedWithCount(data) &&
                 saved.inventory->readData(data, true, true, version) && readNames(data, saved.enhancements);
    // This runs even after a failure above, but whole is then false and the seed is never applied.
    saved.nameSeed = data.readUnsigned(32);
    whole = whole && !data.hasFailed() && readNames(data, saved.skills);
    if (!whole || data.hasFailed()) {
        data.markFailed();
        return false;
    }
    return true;
}

void RecruitBase::applySaved(SavedRecord& saved)
{
    // An unknown monster name gives -1 here and does not refuse the record.
    monsterEntryId = entryId(saved.monsterName);
    stats.copyFrom(saved.stats);
    delete inventory;
    inventory = saved.inventory;
    // Ownership has moved to the record; without this, the destructor of saved would delete the
    // inventory now in use.
    saved.inventory = nullptr;
    enhancements = saved.enhancements;
    nameSeed = static_cast<int>(saved.nameSeed);
    skills = saved.skills;
}

bool RecruitBase::read(int version, PackedData& data)
{
    // On refusal, its destructor frees the newly made inventory.
    SavedRecord saved;
    if (!readSaved(version, data, saved)) {
        logError("A recruit record is damaged; it is refused\n");
        return false;
    }
    applySaved(saved);
    return true;
}

MonsterType* RecruitBase::getMonsterType() const
{
    return gGameRules && monsterEntryId != -1 ? gGameRules->findMonsterTypeByEntry(monsterEntryId) : nullptr;
}

float RecruitBase::getDps() const
{
    const int minDamage = stats.get(StatMinDamage);
    const int maxDamage = stats.get(StatMaxDamage);
    const int attackSpeed = stats.get(StatAttackSpeed);
    if (minDamage <= 0 || maxDamage <= 0 || attackSpeed <= 0)
        return 0.0f;
    // Average damage over the attack time, taken as thousandths of a second: 10 and 20 at 1500
    // give 30 / (1.5 * 2) = 10.
    return static_cast<float>(minDamage + maxDamage) / (static_cast<float>(attackSpeed) / 1000.0f * 2.0f);
}

int RecruitBase::getSkillId(int index) const
{
    // A -1 can mean a bad index or a stored skill whose entry was not found.
    return index < 0 || index >= getNumSkills() ? -1 : skills[index];
}
