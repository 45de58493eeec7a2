#pragma once
// BehaviorAttackPlanet: while its covenant is at war or raiding, an attack
// ship flies at the planet its covenant names. Coming within sight of it,
// the attack is announced once per destination.
#include "server/creatures/BehaviorShipTravel.h"

class BehaviorAttackPlanet : public BehaviorShipTravel {
  public:
    void copyFrom(const BehaviorBase*) override {}
    ActorBehavior getType() const override { return ActorBehaviorAttackPlanet; }
    bool shouldRun() override;
    bool shouldContinue() override { return !done && shouldRun(); }
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    Position previousDestination;
    bool announced = false;

  private:
    void pickDestination();
    void announce();
};
