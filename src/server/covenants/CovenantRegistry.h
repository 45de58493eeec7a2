#pragma once
// CovenantRegistry: the world's one covenant list, in index order, owning its
// covenants. The world founds its computer-run covenants first, so they are
// a leading run of the list; the covenants added later (the players') come
// after it. The win, loss and treaty tests and the world save look only at
// that run. Its length lives here with the list and is read against it, so
// it can never reach past the list's end.
//
// A loaded world keeps the players' covenant's relations here until that
// covenant is added again (its player joins).
#include "core/Containers.h"
#include "core/String.h"
#include "core/Timer.h"
#include "shared/covenants/CovenantInfluence.h"

class Covenant;
class Entity;
class Quest;

// The players' covenant's relations read from a world save.
struct StoredCovenantRelations {
    bool pending = false; // read and not yet given to the covenant
    int influence[CovenantInfluenceComponentCount] = {};
    Array<int> treaties;
    Array<int> tradeRoutes;
    int raidTargetIndex = 0;

    // A world ends: nothing waits any longer. The raid target stays; it is
    // read again with the next pending record.
    void clear();
};

class CovenantRegistry {
  public:
    CovenantRegistry() = default;
    CovenantRegistry(const CovenantRegistry&) = delete;
    CovenantRegistry& operator=(const CovenantRegistry&) = delete;
    ~CovenantRegistry();

    int size() const { return static_cast<int>(list.size()); }
    bool empty() const { return list.empty(); }
    Covenant* operator[](int index) const { return list[index]; }
    // Null outside the list.
    Covenant* at(int index) const { return index >= 0 && index < size() ? list[index] : nullptr; }
    Array<Covenant*>::const_iterator begin() const { return list.begin(); }
    Array<Covenant*>::const_iterator end() const { return list.end(); }
    const Array<Covenant*>& all() const { return list; }
    // The surviving covenant made from the "Covenant" entry of that name.
    Covenant* findCovenantByDefinitionName(const String& name) const;
    // Covenants that are not destroyed, players' included.
    int countActiveCovenants() const;
    // Every computer-run covenant judges the entity that solved a quest
    // for target.
    void applyQuestJealousy(Entity* entity, Covenant* target);
    // The world ends: every covenant of the world's run is destroyed.
    void endAllCovenants();

    // The computer-run covenants' copies of the quest they consider.
    void clearCovenantQuestCopies();
    void copyQuestToCovenants(const Quest& quest);

    // Takes ownership; the caller gives the index.
    void push_back(Covenant* covenant) { list.push_back(covenant); }
    // Takes ownership and gives the next index; the players' covenant takes
    // the pending stored relations. Nothing for null.
    void addCovenant(Covenant* covenant);
    // Deletes every covenant; the list is empty before the first goes.
    void destroyAll();
    // The covenant's entry empties and the caller owns it (the index stays
    // taken).
    void release(Covenant* covenant);
    // Deletes the covenant when it is the newest entry (its index is free
    // again); false, nothing done, otherwise.
    bool destroyIfNewest(Covenant* covenant);

    // The length of the world's leading run, never past the list's end (an
    // entry in it may be empty).
    int getWorldCovenantCount() const { return worldCount < size() ? worldCount : size(); }
    // Every covenant listed now belongs to the world's run.
    void markWorldCovenants() { worldCount = size(); }
    // No covenant belongs to the run any longer (the world ends).
    void forgetWorldCovenants() { worldCount = 0; }

    StoredCovenantRelations& getStoredRelations() { return stored; }
    const StoredCovenantRelations& getStoredRelations() const { return stored; }

    // The wait until the covenants next pay their crystal upkeep; the world
    // update runs it.
    Timer& getUpkeepTimer() { return upkeepTimer; }
    const Timer& getUpkeepTimer() const { return upkeepTimer; }

  private:
    Array<Covenant*> list;
    int worldCount = 0;
    StoredCovenantRelations stored;
    Timer upkeepTimer;
};

// The running world's covenants; null while no server world runs.
CovenantRegistry* covenantRegistry();
