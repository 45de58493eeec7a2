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
// The covenant's inventory and its offered items (group 15, one item per
// slot) are InventoryClients; the destroyed sound plays through the sound
// hooks when a covenant seen alive falls.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "shared/covenants/CovenantBase.h"

class CovenantTrait;
class DatabaseEntry;
class InventoryClient;
class ItemClient;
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

    static constexpr int offeredItemGroup = 15;

    // Both inventories made, the destroyed sound loaded.
    CovenantClient();
    ~CovenantClient() override;

    // Reads one record and stores it; false (the stream marked failed and
    // the mirror unchanged) for a record that breaks a bound.
    bool readPackedData(PackedData& data);
    // The two halves: reading checks every count and index; apply stores.
    static bool readRecord(PackedData& data, CovenantClientRecord& out);
    void applyRecord(const CovenantClientRecord& record);

    // The server's tally of the covenant's influence.
    int getTotalInfluence() const override { return getStat(CovenantStatAbsoluteInfluence); }
    // As the server's covenant answers it: the route's value for the smaller
    // of both covenants' taxes and the client game's time since it opened;
    // 0 without a mirror of the other covenant.
    int getTradeRouteIncome(int taxes, int covenantIndex, TradeRoute route, const Time& openedAt) const override;
    // Mirrors decide nothing between snapshots.
    void think(float seconds) { (void)seconds; }

    // Null outside 0..9 or for an empty slot.
    ItemClient* getOfferedItem(int slot) const;
    // A new item of the entry in the slot. Nothing for a slot outside 0..9,
    // a missing entry or one that is no item (the slot keeps what it had),
    // nor when the slot already holds an item of the entry.
    void setOfferedItem(int slot, DatabaseEntry* entry);
    // The definition's "SmallCrestName" shader, loaded when first asked.
    const ResourceHandle& loadSmallCrest();
    // The n-th trait (with onlyWithText, counting only traits that have a
    // texture); null when there is none.
    CovenantTrait* getTrait(int n, bool onlyWithText) const;
    // An offered quest the local player could take: in the client game's
    // list, neither failed nor complete nor "StayHidden", not held by the
    // player; the second form only in that level.
    bool hasQuestForPlayer() const;
    bool hasQuestForPlayerInLevel(int level) const;
    // With a local player: an offered quest is complete.
    bool hasSolvedQuest() const;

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
    // The best technology of each research line, offered in trade: group
    // 15, one per slot. Owned.
    InventoryClient* offeredItems = nullptr;
    Array<CovenantThirdPartyTreaty> otherTreaties;
    ResourceHandle destroyedSound;
    ResourceHandle smallCrest;

  private:
    void applyRelations(const Array<CovenantClientRecord::Relation>& list);
    void playDestroyedSound() const;
    // With anyLevel, level is not asked.
    bool offersQuestToPlayer(bool anyLevel, int level) const;

    String smallCrestName;
};
