#pragma once
// Small records the local player keeps: hot-bar slots, use-hint icons,
// waypoints and the kill and death tallies per definition.
#include "core/Position.h"
#include "core/String.h"
#include "core/Vector2.h"

class UIWidget;

// One hot-bar slot.
struct UseSlotInfo {
    static constexpr int KindItem = 0;
    static constexpr int KindSkill = 1;
    static constexpr int KindEmpty = 2;

    int kind = KindEmpty;
    int first = -1;  // item: inventory group; skill: tree index
    int second = -1; // item: slot; skill: index in the tree
    int third = -1;
    bool flag = false; // filled by the player or by the automatic filling

    bool operator==(const UseSlotInfo& other) const
    {
        return kind == other.kind && first == other.first && second == other.second && third == other.third &&
               flag == other.flag;
    }
    bool operator!=(const UseSlotInfo& other) const { return !(*this == other); }
};

// One hint icon shown around the player's ship.
struct UseHint {
    UIWidget* widget = nullptr; // null while the hint is free
    float alpha = 0.0f;
    bool fadingIn = false;
    Vector2 offset;
};

struct Waypoint {
    Position position; // level -1 while the slot is free
    String name;
    int color = 0;       // index into the interface's waypoint colours
    int questIndex = -1; // -1: belongs to no quest
};

// Kills of one definition (a monster type or the like).
struct KillData {
    int entryId = -1;
    int count = 0;
};

// Deaths by one definition.
struct DeathData {
    int entryId = -1;
    int count = 0;
};
