#pragma once
// The persistent galaxy's weighted choices among the world's covenants, the
// part the server world asks for events and pairings.
//
// Seam until the persistent galaxy's issue: the world holds none until then
// and its choices answer none. That issue implements these over its records.
#include "core/Containers.h"
#include "core/String.h"

class Covenant;
class Entity;
class Player;
class Quest;

class PersistentGalaxy {
  public:
    virtual ~PersistentGalaxy() = default;

    // Each answers a covenant of the list or null.
    virtual Covenant* pickCovenant(const Array<Covenant*>& covenants) = 0;
    virtual Covenant* pickRival(const Array<Covenant*>& covenants) = 0;
    // Both outputs start null.
    virtual void pickPairByHighMemory(const Array<Covenant*>& covenants, Covenant*& first,
                                      Covenant*& second) = 0;
    virtual void pickPairByLowMemory(const Array<Covenant*>& covenants, Covenant*& first,
                                     Covenant*& second) = 0;
    // A quest entered the world's list.
    virtual void onQuestAdded(const Quest&) {}
    // A player died; the galaxy remembers its fallen heroes.
    virtual void addFallenHero(const Player&, const Entity*) {}
    // The galaxy's name, which clients show with the world.
    virtual String getName() const { return String(); }
};
