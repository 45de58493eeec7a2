#pragma once
// CovenantClient: the client's copy of one covenant. The client game keeps
// one per covenant index and fills it from the covenant record that the
// server's covenant writes into every game state (and into the covenant
// baseline of the join response). The interface reads it.
//
// The record is outside input: it is read whole into a CovenantClientRecord
// first, with every count and index checked, and only a whole record is
// stored, so a refused one changes nothing.
//
// Stand-ins until their subsystems exist: the destroyed sound (the sound
// system's client side) and the offered items' ItemClient objects (only
// their entries are kept).
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "shared/covenants/CovenantBase.h"

class CovenantTrait;
class DatabaseEntry;
class PackedData;

// One covenant record in the order the server's writer sends it.
struct CovenantClientRecord {
    static constexpr int offeredItemSlots = 10;

    struct Relation {
        float relation = 50.0f;
        int treaty = CovenantTreatyUnknown;
        int tradeRoute = TradeRouteNone;
        Time tradeRouteTime;
    };

    int definitionIndex = -1;
    String name;
    Position position;
    bool destroyed = false;
    int destroyedById = -1;
    int influence[CovenantInfluenceComponentCount] = {};
    int guardCosts = 0;
    int people = 0;
    int items = 0;
    int lifeStone = 0;
    int house = 0;
    int money = 0;
    int level = 1;
    int health = 0;
    int maxHealth = 0;
    Array<Relation> relations;
    int adventureLevelIndex = -1;
    Array<int> traits;
    int tradeMoney = 0;
    bool beingRaided = false;
    int raidTargetIndex = -1;
    Array<int> offeredQuests;
    int numPlanets = 0;
    int numOtherMembers = 0;
    int offeredItemIds[offeredItemSlots] = {};
    Array<CovenantThirdPartyTreaty> otherTreaties;
};

class CovenantClient final : public CovenantBase {
  public:
    static constexpr int offeredItemSlots = CovenantClientRecord::offeredItemSlots;
    // Bounds of the lists a record may carry.
    static constexpr int maxOfferedQuests = 4096;
    static constexpr int maxOtherTreaties = MaxCovenants * MaxCovenants;

    CovenantClient() = default;
    ~CovenantClient() override = default;

    // Reads one record and stores it; false (the stream marked failed and
    // the mirror unchanged) for a record that breaks a bound.
    bool readPackedData(PackedData& data);
    // The two halves: reading checks every count and index; apply stores.
    static bool readRecord(PackedData& data, CovenantClientRecord& out);
    void applyRecord(const CovenantClientRecord& record);

    // The server's tally of the covenant's influence.
    int getTotalInfluence() const override { return getStat(CovenantStatAbsoluteInfluence); }

    // Null outside 0..9 or for an empty slot.
    DatabaseEntry* getOfferedItemEntry(int slot) const;
    // Nothing for a slot outside 0..9 or a missing entry (the slot keeps
    // what it had).
    void setOfferedItem(int slot, DatabaseEntry* entry);

    int getNumOfferedQuests() const { return static_cast<int>(offeredQuests.size()); }
    // -1 out of range.
    int getOfferedQuest(int i) const;
    bool offersQuest(int questIndex) const;
    // Null out of range.
    const CovenantThirdPartyTreaty* getOtherTreaty(int i) const;
    int getNumTraits() const { return static_cast<int>(traits.size()); }

    // ---- Fields, in order ----
    // The level index of the covenant's shared adventure (-1 none).
    int adventureLevelIndex = -1;
    Array<CovenantTrait*> traits;
    bool initialized = false;
    // Tradeable money as the server reports it.
    int money = 0;
    bool beingRaided = false;
    Array<int> offeredQuests;
    int numPlanets = 0;
    int numOtherMembers = 0;
    // The best technology of each research line, offered in trade.
    DatabaseEntry* offeredItemEntries[offeredItemSlots] = {};
    Array<CovenantThirdPartyTreaty> otherTreaties;
    // Times the destroyed sound was asked for (it plays once the sound
    // system's client side exists).
    int destroyedSoundRequests = 0;

  private:
    void applyRelations(const Array<CovenantClientRecord::Relation>& list);
};
