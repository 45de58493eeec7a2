#pragma once
// BehaviorScout: a covenant's scout ship flies to the places its covenant
// wants explored and reports each one visited.
#include "server/creatures/BehaviorShipTravel.h"

class BehaviorScout : public BehaviorShipTravel {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorScout; }
    bool shouldRun() override { return canLaunch(ShipRoleScout); }
    bool shouldContinue() override { return !done && shouldRun(); }
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

  private:
    void arrive();
};
