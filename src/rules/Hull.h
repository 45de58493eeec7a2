#pragma once
// A ship hull a character can fly: its structure, weight and defence, the
// captain rating it asks for, its model, which of the 35 equipment locations
// it offers (and where each sits on the model) and its attribute bonuses.
// The game rules build one per Hull entry, in database order, and tell each
// its place in their list; nothing changes afterwards.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "rules/GameEnums.h"

class CharacterClass;

class Hull : public SimpleData {
  public:
    static constexpr int attributeCount = 6;
    // Inventory kind of a creature's equipped items: the only kind whose
    // locations a hull limits.
    static constexpr int equipmentInventory = 1;
    // Another ship's equipment as the interface shows it; it too has slot
    // positions.
    static constexpr int otherShipEquipmentInventory = 15;

    Hull();

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // Any kind other than the equipment always has the location.
    bool hasEquipLocation(int inventoryKind, int slot) const;
    // (0, 0) for another kind or a slot outside the hull's locations.
    Vector2 getSlotPosition(int inventoryKind, int slot) const;
    // The bonus of statistics 6 to 11 (Strength .. Captain), otherwise 0.
    int getBonus(int stat) const;
    // The next hull of the rules' list when it asks for at least this
    // hull's captain rating; null otherwise and at the end of the list.
    Hull* getNextHull() const;
    // Present locations of that slot type; with a class, only those the class
    // may use, and with skipRaceSpecific only those the class does not tie to
    // a race-specific entry.
    int countEquipLocationsOfSlotType(int slotType, const CharacterClass* characterClass,
                                      bool skipRaceSpecific) const;

    void setIndex(int value) { index = value; }
    int getIndex() const { return index; }

    int baseStructure = 0;                 // "BaseStructure"
    int weight = 0;                        // "Weight"
    int defense = 0;                       // "Defense"
    int minCaptain = 0;                    // "MinCaptain": captain rating needed to fly it
    String name;                           // "Name": display name
    int index = -1;                        // place in the rules' hull list
    String modelName;                      // "ModelName"
    bool slotPresent[EquipedLocationCount] = {}; // from "SlotIndex"
    Array<Vector2> slotPositions;          // from "SlotPosition", one per location
    Array<int> bonuses;                    // "Bonus" + attribute name
    float scale = 0.0f;                    // "Scale"
};
