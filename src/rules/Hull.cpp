/*
 * Fills a hull from its database entry and answers questions about its equipment locations,
 * attribute bonuses and successor. Reading resets the slot and bonus tables first, then marks the
 * listed locations; the queries check their arguments and index those tables. getNextHull also
 * needs gGameRules and the index given through setIndex, which is -1 until then.
 */
#include "rules/Hull.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Tokenizer.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace {

const EntryField<Hull> hullFields[] = {
    field::integer("BaseStructure", &Hull::baseStructure),
    field::integer("Weight", &Hull::weight),
    field::integer("Defense", &Hull::defense),
    field::integer("MinCaptain", &Hull::minCaptain),
    field::text("Name", &Hull::name),
    field::text("ModelName", &Hull::modelName),
    field::real("Scale", &Hull::scale),
};

} // namespace

Hull::Hull() : slotPositions(EquipedLocationCount), bonuses(attributeCount, 0) {}

void Hull::processDatabaseEntry(DatabaseEntry* entry)
{
    // A cleared record reads nothing: every field goes back to its zero.
    readEntryFields(entry, *this, hullFields);
    for (bool& present : slotPresent)
        present = false;
    // Both arrays get their full size even for a null entry, because getSlotPosition and getBonus
    // check the argument only against constants, not against the array size.
    slotPositions.assign(EquipedLocationCount, Vector2());
    bonuses.assign(attributeCount, 0);
    if (!entry)
        return;

    // The two lists pair up by position; lists of different lengths cannot
    // be paired, so the hull then offers no slots at all.
    Array<int> slotIndex;
    Array<String> slotPosition;
    entry->getIntList("SlotIndex", slotIndex);
    entry->getStringList("SlotPosition", slotPosition);
    if (slotIndex.size() == slotPosition.size()) {
        for (size_t i = 0; i < slotIndex.size(); ++i) {
            int location = slotIndex[i];
            if (location < 0 || location >= EquipedLocationCount)
                continue;
            // With SlotIndex 3, 7 the second position text goes to location 7. A location listed
            // twice keeps the later position.
            slotPresent[location] = true;
            slotPositions[location] = parseVector2(slotPosition[i]);
        }
    }

    for (int i = 0; i < attributeCount; ++i)
        bonuses[i] = entry->getInt("Bonus" + characterStatNumToName(StatStrength + i, false), 0);
}

bool Hull::hasEquipLocation(int inventoryKind, int slot) const
{
    if (inventoryKind != equipmentInventory)
        return true;
    if (slot < 0 || slot >= EquipedLocationCount)
        return false;
    return slotPresent[slot];
}

Vector2 Hull::getSlotPosition(int inventoryKind, int slot) const
{
    if (inventoryKind != equipmentInventory && inventoryKind != otherShipEquipmentInventory)
        return Vector2();
    if (slot < 0 || slot >= EquipedLocationCount)
        return Vector2();
    return slotPositions[slot];
}

int Hull::getBonus(int stat) const
{
    // The table starts at Strength, so statistic 8 reads bonuses[2].
    if (stat < StatStrength || stat > StatCaptain)
        return 0;
    return bonuses[stat - StatStrength];
}

Hull* Hull::getNextHull() const
{
    // An index of -1 must stop here: adding 1 would turn it into 0 and return the first hull as
    // the successor.
    if (!gGameRules || index < 0)
        return nullptr;
    size_t next = static_cast<size_t>(index) + 1;
    if (next >= gGameRules->hulls.size())
        return nullptr;
    Hull* hull = gGameRules->hulls[next];
    // A drop in the captain rating ends the chain; an equal rating continues it.
    if (!hull || hull->minCaptain < minCaptain)
        return nullptr;
    return hull;
}

int Hull::countEquipLocationsOfSlotType(int slotType, const CharacterClass* characterClass,
                                        bool skipRaceSpecific) const
{
    int count = 0;
    for (int location = 0; location < EquipedLocationCount; ++location) {
        // Presence is tested before the class, so a location the hull lacks is not counted even if
        // the class could use it.
        if (!slotPresent[location] || getEquipedLocationSlotType(location) != slotType)
            continue;
        if (characterClass) {
            if (!characterClass->canUseEquipSlot(equipmentInventory, location, nullptr))
                continue;
            if (skipRaceSpecific && characterClass->getRaceSpecificEquipEntry(equipmentInventory, location))
                continue;
        }
        ++count;
    }
    return count;
}
