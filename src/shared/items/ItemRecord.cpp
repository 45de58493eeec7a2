// The item record: how an item leaves memory (snapshots, saves, copies).
// Records arrive from clients and files, so the reader takes every value
// into locals, refuses the whole record on the first bad one and only then
// touches the item.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "shared/items/ItemBase.h"

namespace {

// Older by-name layouts: up to these versions the row was not written.
const int lastVersionWithoutPowerLoad = 114;
const int lastVersionWithoutCrewHappiness = 105;

int randomModifierCount(int rarity)
{
    if (!gGameRules || rarity < 0 || rarity >= ItemRarityCount)
        return 0;
    return gGameRules->getItemRandomMagicModifiers(rarity);
}

int entryId(const DatabaseEntry* entry)
{
    return entry ? entry->getId() : -1;
}

void writeReference(PackedData& data, const DatabaseEntry* entry, bool byName)
{
    if (gGameRules)
        gGameRules->writeEntryReference(entryId(entry), byName, data);
    else if (byName)
        data.writeString(entry ? entry->getName() : String());
    else
        data.writeInt(entryId(entry), 32);
}

// One entry reference. named is false for "no entry" ("" or -1); a named
// reference the database does not hold reads as null with named true.
DatabaseEntry* readReference(PackedData& data, bool byName, bool& named)
{
    if (byName) {
        const String name = data.readString();
        named = !name.empty();
        return named && gDatabase ? gDatabase->findEntry(name) : nullptr;
    }
    const int id = data.readInt(32);
    named = id != -1;
    return named && gDatabase ? gDatabase->getEntry(id) : nullptr;
}

bool hasType(const DatabaseEntry* entry, DatabaseEntryType type)
{
    return entry && gDatabase && gDatabase->getEntryType(entry) == type;
}

// Everything a record carries, before any of it reaches the item.
struct Record {
    DatabaseEntry* definition = nullptr;
    uint32_t seed = 0;
    bool identified = false;
    Array<ItemModifier> modifiers;
    int armor = 0;
    int defense = 0;
    int load = 0;
    bool hasLoad = true;
    int minPhysical = 0;
    int maxPhysical = 0;
    int stack = 1;
    DatabaseEntry* source = nullptr;
    int durability = 0;
    int maxDurability = 0;
    bool broken = false;
    float crewHappiness = 0.0f;
    int egoLevel = 0;
    bool boarding = false;
};

bool refuse(PackedData& data, const char* why)
{
    logWarning(String("Item record refused: ") + why + "\n");
    data.markFailed();
    return false;
}

} // namespace

int ItemBase::maxRecordModifiers()
{
    int most = 0;
    for (int rarity = 0; rarity < ItemRarityCount; ++rarity)
        most = std::max(most, randomModifierCount(rarity));
    return most;
}

void ItemBase::writeRecord(PackedData& data, bool byName) const
{
    writeReference(data, entry, byName);
    data.writeUnsigned(randomSeed, 32);
    data.writeBool(byName ? identified : isIdentified());
    const int count = std::min(randomModifierCount(rarity), getNumModifiers());
    data.writeObjectStart(count);
    for (int i = getNumModifiers() - count; i < getNumModifiers(); ++i) {
        writeReference(data, modifiers[i].entry, byName);
        data.writeFloat(modifiers[i].quality);
    }
    data.writeObjectEnd();
    data.writeInt(baseArmor, 32);
    data.writeInt(baseDefense, 32);
    data.writeInt(powerLoad, 32);
    data.writeInt(minDamage[DamageTypePhysical], 32);
    data.writeInt(maxDamage[DamageTypePhysical], 32);
    data.writeInt(stackCount, 32);
    writeReference(data, sourceEntry, byName);
    data.writeInt(durability, 32);
    data.writeInt(maxDurability, 32);
    data.writeBool(brokenFlag);
    data.writeFloat(crewHappiness);
    data.writeInt(egoLevel, 32);
    if (!byName)
        data.writeBool(isBoarding());
}

bool ItemBase::readRecord(PackedData& data, bool byName, int saveVersion, bool forceRebuild)
{
    Record record;
    bool named = false;
    record.definition = readReference(data, byName, named);
    record.seed = data.readUnsigned(32);
    record.identified = data.readBool();
    const int count = data.readObjectStart();
    if (data.hasFailed())
        return refuse(data, "short");
    if (!hasType(record.definition, DbTypeItem))
        return refuse(data, "the definition is no item");
    // Each modifier costs at least a bit for its reference and 32 for its
    // quality, so the count is checked before anything is reserved. Against
    // a baseline the values may come from the baseline, not the buffer.
    if (count < 0 || count > maxRecordModifiers() ||
        (!data.deltaMode && static_cast<uint64_t>(count) * 33 > data.getRemainingBits()))
        return refuse(data, "too many modifiers");
    for (int i = 0; i < count; ++i) {
        ItemModifier modifier;
        modifier.entry = readReference(data, byName, named);
        modifier.quality = data.readFloat();
        if (data.hasFailed())
            return refuse(data, "short");
        if (!std::isfinite(modifier.quality))
            return refuse(data, "a modifier quality is not a number");
        if (modifier.entry && !hasType(modifier.entry, DbTypeMagicModifier))
            return refuse(data, "a modifier is no MagicModifier");
        if (!modifier.entry) {
            // A save may name a modifier the data no longer has: it is left
            // off, as adding it would be. An unknown id is damage.
            if (!byName || !named)
                return refuse(data, "unknown modifier");
            continue;
        }
        record.modifiers.push_back(modifier);
    }
    data.readObjectEnd();
    record.armor = data.readInt(32);
    record.defense = data.readInt(32);
    record.hasLoad = !byName || saveVersion > lastVersionWithoutPowerLoad;
    if (record.hasLoad)
        record.load = data.readInt(32);
    record.minPhysical = data.readInt(32);
    record.maxPhysical = data.readInt(32);
    record.stack = data.readInt(32);
    record.source = readReference(data, byName, named);
    const bool unknownSource = named && !record.source;
    record.durability = data.readInt(32);
    record.maxDurability = data.readInt(32);
    record.broken = data.readBool();
    const bool hasHappiness = !byName || saveVersion > lastVersionWithoutCrewHappiness;
    record.crewHappiness =
        hasHappiness ? data.readFloat() : (gGameRules ? gGameRules->crewHappinessStart : 0.0f);
    record.egoLevel = data.readInt(32);
    if (!byName)
        record.boarding = data.readBool();
    if (data.hasFailed())
        return refuse(data, "short");
    if (unknownSource && !byName)
        return refuse(data, "unknown source entry");
    // Money, guards and quest-start items carry large stacks on purpose.
    if (record.stack < 1)
        return refuse(data, "a stack below one");
    if (record.durability < 0 || record.maxDurability < 0)
        return refuse(data, "a negative durability");
    if (record.egoLevel < 0)
        return refuse(data, "a negative ego level");
    if (!std::isfinite(record.crewHappiness))
        return refuse(data, "the crew happiness is not a number");

    if (forceRebuild ||
        differsFromRecord(record.definition->getId(), record.seed, record.modifiers, record.armor,
                          record.defense, record.minPhysical, record.maxPhysical, record.load)) {
        if (!setFromRecord(record.definition->getId(), record.seed, record.modifiers, record.armor,
                           record.defense, record.minPhysical, record.maxPhysical, record.load))
            return refuse(data, "the item does not rebuild");
    }
    identified = record.identified;
    if (record.stack != stackCount) {
        stackCount = record.stack;
        cachedValue = -1;
        cachedGuardTax = -1;
    }
    setSourceEntry(record.source);
    // An old record of an item that had no durability gets a full one.
    if (byName && record.maxDurability == 0 && getMaxDurability() > 0) {
        durability = getMaxDurability();
    } else {
        durability = record.durability;
        maxDurability = record.maxDurability;
    }
    brokenFlag = record.broken;
    crewHappiness = record.crewHappiness;
    // A recorded 0 keeps what the rebuild gave (an Ego modifier sets it).
    if (record.egoLevel != 0)
        egoLevel = record.egoLevel;
    if (!record.hasLoad)
        powerLoad = getStatChange(StatPowerLoad);
    if (!byName)
        setBoarding(record.boarding);
    return true;
}

bool ItemBase::differsFromRecord(int definitionId, uint32_t seed, const Array<ItemModifier>& list, int armor,
                                 int defense, int minPhysical, int maxPhysical, int load) const
{
    if (definitionId != getDatabaseId() || seed != randomSeed || armor != baseArmor ||
        defense != baseDefense || load != powerLoad || minPhysical != minDamage[DamageTypePhysical] ||
        maxPhysical != maxDamage[DamageTypePhysical])
        return true;
    const int count = static_cast<int>(list.size());
    if (count > getNumModifiers())
        return true;
    const bool plainRarity = rarity < ItemRaritySet;
    if (plainRarity && itemType != ItemTypeFood && !someSetAttributes && count != getNumModifiers())
        return true;
    const int first = getNumModifiers() - count;
    for (int i = 0; i < count; ++i) {
        const ItemModifier& mine = modifiers[first + i];
        if (mine.entry != list[i].entry || mine.quality != list[i].quality)
            return true;
    }
    return false;
}

bool ItemBase::copyFrom(const ItemBase& other)
{
    PackedData data;
    other.writeRecord(data, false);
    data.resetPosition();
    return readRecord(data, false, 0, false);
}
