#pragma once
// BehaviorDeliver: freighters, cruise liners and diplomat ships fly from
// their home planet to the destination their covenant names, deliver there
// (food, minerals, quest goods, tourists' money, better relations) and fade
// away. A foreign planet refuses food and minerals: the freighter keeps its
// cargo and picks another destination.
#include "server/creatures/BehaviorShipTravel.h"

class BehaviorDeliver : public BehaviorShipTravel {
  public:
    void copyFrom(const BehaviorBase* prototype) override;
    void processBehaviorData(DatabaseEntry* entry) override;
    ActorBehavior getType() const override { return ActorBehaviorDeliver; }
    bool shouldRun() override;
    // It never finishes by itself: without a destination it asks again.
    bool shouldContinue() override { return shouldRun(); }
    void think(float dt) override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

  private:
    void pickDestination();
    void arrive();
    // False when the planet refused the delivery.
    bool deliver(Actor& planet);
};
