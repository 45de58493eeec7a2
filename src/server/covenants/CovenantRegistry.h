#pragma once
// CovenantRegistry: the world's one covenant list, in index order, owning its
// covenants. The world founds its computer-run covenants first, so they are
// a leading run of the list; the covenants added later (the players') come
// after it. The win, loss and treaty tests and the world save look only at
// that run. Its length lives here with the list and is read against it, so
// it can never reach past the list's end.
#include "core/Containers.h"

class Covenant;

class CovenantRegistry {
  public:
    CovenantRegistry() = default;
    CovenantRegistry(const CovenantRegistry&) = delete;
    CovenantRegistry& operator=(const CovenantRegistry&) = delete;
    ~CovenantRegistry() { destroyAll(); }

    int size() const { return static_cast<int>(list.size()); }
    bool empty() const { return list.empty(); }
    Covenant* operator[](int index) const { return list[index]; }
    // Null outside the list.
    Covenant* at(int index) const { return index >= 0 && index < size() ? list[index] : nullptr; }
    Array<Covenant*>::const_iterator begin() const { return list.begin(); }
    Array<Covenant*>::const_iterator end() const { return list.end(); }
    const Array<Covenant*>& all() const { return list; }

    // Takes ownership; the caller gives the index.
    void push_back(Covenant* covenant) { list.push_back(covenant); }
    // Deletes every covenant; the list is empty before the first goes.
    void destroyAll() { list.deleteMembers(); }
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

  private:
    Array<Covenant*> list;
    int worldCount = 0;
};
