#pragma once
// GameBase: the part of the world object that the authoritative server world
// (Game) and the client's copy share: the calendar and three world
// multipliers, and the order of their virtual operations. The virtual slots
// keep their order; both sides override them.
#include "core/String.h"

class DatabaseEntry;
class PackedDataObject;

// One baseline per replicated object type, 0 to 16.
const int NetworkObjectTypeCount = 17;

class GameBase {
  public:
    GameBase() = default;
    virtual ~GameBase() = default;
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    // ---- Virtual operations, in their fixed order ----
    // The baseline of a replicated object type; none here.
    virtual PackedDataObject* getBaseline(int networkObjectType);
    // The covenant's name in its colours; "" for an index without covenant.
    virtual String getCovenantName(int covenantIndex) = 0;
    // Passes an ambient object's chance through the world's modifiers;
    // leaves it here.
    virtual void applyWorldModifiers(DatabaseEntry* objectEntry, int levelIndex, float& chance);
    virtual float getCovenantCatchUpRatio(int covenantIndex) = 0;
    virtual void loadSettings() = 0;

    // The first quarter of the year is winter.
    bool isFreezing() const { return dayOfYear < 90; }
    // A yes/no answer turned round: 0 <-> 1, anything else 2.
    static int invertResponse(int response);

    // ---- Fields, in order ----
    int dayOfYear = 0;          // 0 to 359
    float worldScale1 = 1.0f;   // multiplies the NPC food cost
    float worldScale2 = 1.0f;   // for the clients only
    float worldScale3 = 1.0f;   // for the clients only
    int covenantDifficulty = 1; // set by world generation; sent in the snapshot
};
