#pragma once
// CovenantBase: the half of a covenant (a faction of the galaxy) that server
// and client share. It holds the statistics, name, definition, level and
// home, and one relationship record per other covenant index: the relation
// value, the treaty with the time it was made and the trade route with the
// time it was opened.
//
// Records are made on demand, in index order, for indices 0..31; an index
// outside that range reads as relation 0, treaty Peace, route None and zero
// times, and writes to it are dropped. Nothing here reports an error.
//
// The world reaches the server covenant through the virtual operations:
// the change hooks run when a treaty or route changes, and the server
// covenant answers the trade-route income and the influence total.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "rules/GameEnums.h"

class CovenantDefinition;
class DatabaseEntry;
class InventoryBase;
class PackedData;

enum CovenantInfluenceComponent : int {
    AdventureInfluence = 0,
    CompetitionInfluence = 1,
    WorldInfluence = 2,
    TransferredInfluence = 3,
    CovenantInfluenceComponentCount = 4
};

// What a covenant holds toward one other covenant.
struct CovenantRelationship {
    float relation = 50.0f;
    int treaty = CovenantTreatyUnknown;
    Time treatyTime;
    int tradeRoute = TradeRouteNone;
    Time tradeRouteTime;
};

// A treaty between two other covenants, as a computer-run covenant recalls it.
struct CovenantThirdPartyTreaty {
    int covenantA = -1;
    int covenantB = -1;
    int treaty = CovenantTreatyUnknown;
    Time time;
    bool known = false;
    bool paid = false;
};

class CovenantBase {
  public:
    // Records for indices 0..MaxCovenants-1 at most.
    static constexpr int MaxCovenants = 32;

    CovenantBase();
    virtual ~CovenantBase();
    CovenantBase(const CovenantBase&) = delete;
    CovenantBase& operator=(const CovenantBase&) = delete;

    // ---- Virtual operations ----
    // -1 (and no definition) for a name the rules do not know.
    virtual void setDefinition(const String& definitionName);
    virtual void setDefinitionIndex(int index);
    // A rise stops at getMaxRelation (a relation already above it stays);
    // a fall stops at 0.
    virtual void changeRelation(CovenantBase* other, float amount);
    virtual void onTreatyChanged(int covenantIndex, CovenantTreaty treaty);
    virtual void onTradeRouteChanged(int covenantIndex, TradeRoute route);
    virtual void setHealth(int value) { health = value; }
    virtual int getHealth() const { return health; }
    virtual void setMaxHealth(int value) { maxHealth = value; }
    virtual int getMaxHealth() const { return maxHealth; }
    virtual int getTotalInfluence() const { return 0; }
    // Taxes plus route incomes minus guard costs, while the rules use taxes.
    virtual int getIncome() const;
    virtual int getTradeRouteIncome(int taxes, int covenantIndex, TradeRoute route,
                                    const Time& openedAt) const;
    virtual int getLevel() const { return level; }

    // ---- Relations and treaties ----
    // Grows the records up to index; false outside 0..31.
    bool ensureRelation(int index) const;
    float getRelation(int index) const;
    // Clamped to 0..100.
    void setRelation(int index, float value);
    // The definition's mood word for the relation; "" when none fits.
    String getMood(int index) const;
    int getTreaty(int index) const;
    // By the other covenant's index; Peace for none.
    int getTreaty(const CovenantBase* other) const;
    Time getTreatyTime(int index) const;
    int getTradeRoute(int index) const;
    Time getTradeRouteTime(int index) const;
    // A change stores the treaty with a zero time and runs the hook.
    void setTreaty(int index, int treaty);
    // A change stores treaty and time; the hook runs unless silent.
    void setTreaty(int index, int treaty, const Time& time, bool silent);
    void setTradeRoute(int index, int route);
    void setTradeRoute(int index, int route, const Time& time);
    // Does not grow the records.
    bool hasMet(int index) const;
    bool hasMet(const CovenantBase* other) const;
    int getNumRelations() const { return static_cast<int>(relations.size()); }
    void clearRelations();
    bool isAllied(int index) const;
    bool hasPact(int index) const;
    bool hasPactOrTradeRoute(int index) const;
    bool isEnemy(int index, bool countCeasefire) const;
    // War or Raid toward other; false for none.
    bool isEnemy(const CovenantBase* other) const;
    bool isAtWar() const;
    // Whether a treaty passes an announcement filter (the least treaty that
    // passes); Unknown passes nothing.
    static bool treatyMeetsLevel(int treaty, int level);
    // What the relation toward other may rise to: bounded by what the next
    // pact needs plus the definition's margin.
    float getMaxRelation(const CovenantBase* other) const;

    // ---- Powers, statistics and money ----
    int getStat(int stat) const;
    void setStat(int stat, int value);
    int getPower(CovenantPower power) const;
    void setPower(CovenantPower power, int value);
    int getInfluenceComponent(CovenantInfluenceComponent component) const;
    void setInfluenceComponent(CovenantInfluenceComponent component, int value);
    // Sum of the powers weighted by the rules' multipliers, rounded.
    int getTotalPower() const;
    int getTaxes() const;
    int getGuardCosts() const { return getStat(CovenantStatGuardCosts); }
    void addMoney(int amount);
    int getMaxRecruits() const;
    int getTradeRouteIncomeWith(int index) const;

    // ---- Definition look-ups: false, 0 or "" without a definition ----
    const CovenantDefinition* getDefinition() const { return definition; }
    DatabaseEntry* getDefinitionEntry() const;
    int getColor() const;
    bool canGamble() const;
    bool canReducePowerLoad() const;
    bool canEnhanceItem() const;
    bool canIncreaseDurability() const;
    bool canCustomOrder() const;
    bool canOrderNewItem() const;
    bool canOrderNewGoodsItem() const;
    bool canOrderNewCrew() const;
    bool canOrderBomb() const;
    bool canHireSpy() const;
    bool canRetrain() const;
    bool hasUndeadInfection() const;
    float getRepairCostMult() const;
    bool isAncient() const;
    bool hasCovenantBehindBonuses() const;
    String getMusic() const;
    String getDefinitionName() const;
    String getDefinitionShortName() const;
    String getDescription() const;
    // False when the treaty needs a relation above 100.
    bool allowsTreaty(int treaty) const;
    // Own name, else the definition's.
    String getName() const;
    String getShortName() const;
    void setDestroyedBy(const CovenantBase* destroyer);

    // ---- Treaty and route lists (the host's relations in the world save) ----
    // The count, then the treaty (route) toward each covenant index below
    // it; an index without a record gives what a new record holds. Makes no
    // record.
    void writeTreatyList(PackedData& data, int count) const;
    void writeTradeRouteList(PackedData& data, int count) const;
    // A list so written. False, with the stream marked failed, for a count
    // the data cannot hold or a value that is no treaty (route).
    static bool readTreatyList(PackedData& data, Array<int>& treaties);
    static bool readTradeRouteList(PackedData& data, Array<int>& routes);

    int stats[CovenantStatCount] = {};
    InventoryBase* inventory = nullptr; // owned
    String name;
    Position position;
    int covenantIndex = -1;
    int definitionIndex = -1;
    // Looked up with the index; the lookups read it.
    const CovenantDefinition* definition = nullptr;
    bool destroyed = false;
    // Set for a covenant that players run (the player's covenant answers
    // true where the others answer false).
    bool playerControlled = false;
    int numRecruits = 0;
    // Owned; record i is toward covenant i. The read accessors make records
    // too, so the array is mutable.
    mutable Array<CovenantRelationship*> relations;
    int health = 0;
    int maxHealth = 0;
    int raidTargetIndex = -1;
    int level = 1;
    DatabaseEntry* destroyedByEntry = nullptr;

  private:
    // The record of a valid index, made on demand; null otherwise.
    CovenantRelationship* relationAt(int index) const;
};
