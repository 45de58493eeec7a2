#pragma once
// BehaviorTransfer: a spare guard ship (role 11) flies to one of its
// covenant's planets short of guards and becomes that planet's guard.
#include "server/creatures/BehaviorShipTravel.h"

class BehaviorTransfer : public BehaviorShipTravel {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorTransfer; }
    bool shouldRun() override;
    bool shouldContinue() override { return !done && shouldRun(); }
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

  private:
    void arrive();
};
