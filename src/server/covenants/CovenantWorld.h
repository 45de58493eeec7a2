#pragma once
// CovenantWorld: what covenant code asks of the world it runs in beyond
// what entities ask (EntityWorld) and the covenant list (CovenantRegistry):
// the world's news and scores, sounds to every player, the quests' events
// about covenants, influence shares and gate prices (a covenant's end is the world story's). The
// Game answers it; covenantWorld() is null while no server world runs.
#include "core/Position.h"
#include "core/String.h"

class Covenant;
class Entity;
class PersistentGalaxy;
class VictoryState;
class WorldNews;

class CovenantWorld {
  public:
    virtual ~CovenantWorld() = default;

    virtual WorldNews& getNews() = 0;
    virtual VictoryState& getVictory() = 0;

    // A share of the covenant's influence drawn between the factors, taken
    // or given; answers the amount.
    virtual int loseInfluence(Covenant* covenant, float minFactor, float maxFactor) = 0;
    virtual int gainInfluence(Covenant* covenant, float minFactor, float maxFactor) = 0;
    // This world's persistent galaxy; null for none.
    virtual PersistentGalaxy* getPersistentGalaxy() const = 0;
};

CovenantWorld* covenantWorld();
