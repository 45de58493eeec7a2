#pragma once
// BehaviorColonize: a covenant's colony ship flies to a planet its covenant
// wants, and settles it; a planet taken meanwhile by someone else makes the
// covenant react, and the ship looks for another.
#include "server/creatures/BehaviorShipTravel.h"

class BehaviorColonize : public BehaviorShipTravel {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorColonize; }
    bool shouldRun() override { return canLaunch(ShipRoleColonyShip); }
    bool shouldContinue() override { return !done && shouldRun(); }
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

  private:
    void arrive();
};
