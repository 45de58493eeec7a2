#pragma once
// Town: the town's NPC places. Each slot has a role (an NPC type name), the
// chance a new world fills it, whether it needs a house, and the NPC that
// holds it (none when empty or gone). Slots are visited in slot order; a
// slot stands at the World's NPC position of its number. The Game owns the
// one town of its world; what happens to the town's people (deaths, quests,
// banishment) is the world's.
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class Actor;
class Entity;
class Player;

class Town {
  public:
    int getNumTownNpcSlots() const { return static_cast<int>(townNpcTypes.size()); }
    // Null for an empty slot or one outside the town.
    Actor* getTownNpc(int slot) const;
    int getTownNpcSlotOfType(NpcType type) const;
    Actor* getTownNpcOfType(NpcType type) const;
    int getTownNpcSlot(const Entity* entity) const;
    // The NPC takes the slot and makes its place home.
    void setTownNpc(Actor* npc, int slot);
    void clearTownNpc(const Entity* entity);
    // The slot's place lies in the world (inside a house when it needs one).
    bool isTownNpcSlotUsable(int slot) const;
    bool hasUsableTownNpcSlot(NpcType type) const;
    int findReplaceableTownNpc(NpcType type) const;
    // Another slot whose place is on the entity's grid cell; -1 when none.
    int findTownNpcSlotAt(const Entity* entity) const;
    Actor* findTownNpc(bool flag, int value, NpcType type) const;
    int countLivingTownNpcs() const;
    // A draw on stream 0; null when nobody lives.
    Actor* getRandomLivingTownNpc() const;
    void raiseTownNpcsToLevel(const Player* player);

    // The slot table, read from the world's settings.
    Array<String> townNpcTypes;
    Array<float> townNpcChances;
    Array<bool> townNpcNeedsHouse;
    Array<SafePtr<Actor>> townNpcs;
};

// The running world's town; null while no server world runs.
Town* gameTown();
